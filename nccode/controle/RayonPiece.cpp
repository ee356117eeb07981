#include "nccode/controle/RayonPiece.h"

#include <TopoDS_Shape.hxx>
#include <vector>

#include "nccode/controle/ControleTournage.h"
#include "runtime/errors.h"

namespace gouge {

std::function<double(double)> RayonExterieurDuComposant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                                        const std::string& composant) {
  if (!assemblage || composant.empty()) return {};
  TopoDS_Shape forme;
  std::vector<double> placement;
  try {
    if (!SolideDuComposant(assemblage, composant, forme, placement)) return {};
  } catch (const rt::RuntimeError&) {
    return {};
  }
  // Cut once, when a strategy first asks; a part that cannot be cut reads as nothing in the way.
  auto section = std::make_shared<std::shared_ptr<const SectionTournee>>();
  auto fait = std::make_shared<bool>(false);
  return [forme, placement, section, fait](double z) -> double {
    if (!*fait) {
      *fait = true;
      *section = SectionTournee::DepuisSolide(forme, placement);
    }
    return *section && !(*section)->Vide() ? (*section)->RayonExterieur(z) : 0.0;
  };
}

}  // namespace gouge
