#include "setupdoc/arbre.h"

#include <algorithm>

#include "model/modele.h"
#include "runtime/errors.h"
#include "setupdoc/Util.h"

namespace mirel {

std::vector<NoeudArbre> ArbrePhases(const ModeleDocument& m) {
  long maxOut = 0, maxOp = 0;
  for (long i = 1; i <= m.Outils->Count(); ++i) maxOut = std::max<long>(maxOut, rt::Obj(m.Outils->Item(i)).NumOrdre);
  for (long i = 1; i <= m.Operations->Count(); ++i)
    maxOp = std::max<long>(maxOp, rt::Obj(m.Operations->Item(i)).OrdreOutil);
  std::vector<long> outils(static_cast<size_t>(maxOut) + 1), ops(static_cast<size_t>(maxOp) + 1);

  std::vector<NoeudArbre> arbre;
  double k = 0;
  for (long ip = 1; ip <= m.Phases->Count(); ++ip) {
    const ModelePhase& ph = rt::Obj(m.Phases->Item(ip));
    k += 10;
    NoeudArbre np{"Phase " + NombreTexte(k) + " - " + ph.DesignPhase, kIconePhase, {}};
    std::fill(outils.begin(), outils.end(), 0);
    for (long i = 1; i <= m.Outils->Count(); ++i) {
      const ModeleOutil& o = rt::Obj(m.Outils->Item(i));
      if (o.NumPhase == ph.NumPhase && o.NumOrdre >= 1) outils[static_cast<size_t>(o.NumOrdre)] = i;
    }
    for (size_t r = 1; r < outils.size(); ++r) {
      if (outils[r] < 1) continue;
      const ModeleOutil& o = rt::Obj(m.Outils->Item(outils[r]));
      NoeudArbre no{o.Designation, kIconeOutil, {}};
      std::fill(ops.begin(), ops.end(), 0);
      for (long i = 1; i <= m.Operations->Count(); ++i) {
        const ModeleOperation& op = rt::Obj(m.Operations->Item(i));
        if (op.NumOutil == o.IdOutil && op.OrdreOutil >= 1) ops[static_cast<size_t>(op.OrdreOutil)] = i;
      }
      for (size_t q = 1; q < ops.size(); ++q) {
        if (ops[q] < 1) continue;
        const ModeleOperation& op = rt::Obj(m.Operations->Item(ops[q]));
        no.enfants.push_back({op.NomOper + " " + op.NomEU, kIconeOperation, {}});
      }
      np.enfants.push_back(std::move(no));
    }
    arbre.push_back(std::move(np));
  }
  return arbre;
}

}  // namespace mirel
