#pragma once
// The recalculation of the tests with a floor's passes cut where the tool as held does not
// reach, as the window cuts them: the product's held tool (gouge::TenueLeLong) over the part's
// map and, where the phase declares one, the stock's.

#include <memory>
#include <vector>

#include "app/job.h"
#include "nccode/controle/TenueLeLong.h"

namespace held_reach {

// The stock is one for every operation, cut by each in turn as the program cuts it.
inline app::PorteeTenue Portee(std::shared_ptr<const gouge::CartePiece> carte,
                               std::vector<gouge::CarteBrut> stock = {}) {
  auto bruts = std::make_shared<std::vector<gouge::CarteBrut>>(std::move(stock));
  return [carte, bruts](const ModeleEntite&, const ModeleOperation&, const ModeleOutil& outil) {
    auto t = std::make_shared<gouge::TenueLeLong>(carte, outil, bruts);
    app::TenueDuTrajet r;
    r.libre = [t](double a, double b, double c, double d, double e, double f) { return t->Libre(a, b, c, d, e, f); };
    r.coupe = [t](double a, double b, double c, double d, double e, double f) { t->Coupe(a, b, c, d, e, f); };
    return r;
  };
}

}  // namespace held_reach
