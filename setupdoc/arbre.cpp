#include "setupdoc/arbre.h"

#include <algorithm>

#include "model/modele.h"
#include "runtime/errors.h"
#include "setupdoc/Util.h"

namespace mirel {

std::vector<NoeudArbre> ArbrePhases(const ModeleDocument& m) {
  std::vector<NoeudArbre> arbre;
  ArbrePhases(m, arbre);
  return arbre;
}

void ArbrePhases(const ModeleDocument& m, std::vector<NoeudArbre>& arbre) {
  long maxOut = 0, maxOp = 0;
  for (long i = 1; i <= m.Outils->Count(); ++i) maxOut = std::max<long>(maxOut, rt::Obj(m.Outils->Item(i)).NumOrdre);
  for (long i = 1; i <= m.Operations->Count(); ++i)
    maxOp = std::max<long>(maxOp, rt::Obj(m.Operations->Item(i)).OrdreOutil);
  std::vector<long> outils(static_cast<size_t>(maxOut) + 1), ops(static_cast<size_t>(maxOp) + 1);

  double k = 0;
  for (long ip = 1; ip <= m.Phases->Count(); ++ip) {
    const ModelePhase& ph = rt::Obj(m.Phases->Item(ip));
    k += 10;
    arbre.push_back({"Phase " + NombreTexte(k) + " - " + ph.DesignPhase, kIconePhase, {}});
    std::fill(outils.begin(), outils.end(), 0);
    for (long i = 1; i <= m.Outils->Count(); ++i) {
      const ModeleOutil& o = rt::Obj(m.Outils->Item(i));
      if (o.NumPhase == ph.NumPhase && o.NumOrdre >= 1) outils[static_cast<size_t>(o.NumOrdre)] = i;
    }
    for (size_t r = 1; r < outils.size(); ++r) {
      if (outils[r] < 1) continue;
      const ModeleOutil& o = rt::Obj(m.Outils->Item(outils[r]));
      auto& np = arbre.back().enfants;
      np.push_back({o.Designation, kIconeOutil, {}});
      std::fill(ops.begin(), ops.end(), 0);
      for (long i = 1; i <= m.Operations->Count(); ++i) {
        const ModeleOperation& op = rt::Obj(m.Operations->Item(i));
        if (op.NumOutil == o.IdOutil && op.OrdreOutil >= 1) ops[static_cast<size_t>(op.OrdreOutil)] = i;
      }
      for (size_t q = 1; q < ops.size(); ++q) {
        if (ops[q] < 1) continue;
        const ModeleOperation& op = rt::Obj(m.Operations->Item(ops[q]));
        np.back().enfants.push_back({op.NomOper + " " + op.NomEU, kIconeOperation, {}});
      }
    }
  }
}

}  // namespace mirel
