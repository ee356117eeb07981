#pragma once
// The checks OK runs over the operation list before writing anything: parameters against the
// type code, the geometry and the tool, with questions on tools wider than the hole or than an
// inside radius.
#include <string>
#include <vector>

#include "model/modele.h"
#include "runtime/values.h"

namespace oper {

struct LigneVerif {
  ModeleOperation* op = nullptr;
  double OutDiam = 0;            // mm
  double OutRbec = 0;            // mm
  const ModeleOutil* outil = nullptr;  // the row's tool, for the centre drill check
};

// The empty text when every operation passes; else the refusal text to show.
// hauteurOrigine: DecalZ of the current origin in mm.
std::string VerifOperations(std::vector<LigneVerif>& lignes, const rt::ValueCollection& geom,
                            const std::string& typePhase, double hauteurOrigine, double diamBrut);

}  // namespace oper
