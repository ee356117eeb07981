#include "setupdoc/symbols/entree.h"

#include "setupdoc/MirelMIP.h"
#include "setupdoc/symbols/page.h"

namespace mirel {

PageSymboles* Page(MirelMIP& w) {
  if (!w.symboles) w.symboles = new PageSymboles(w);
  return w.symboles;
}

void DemarrageSymboles(MirelMIP& w, EtapeSymboles etape) {
  PageSymboles* p = Page(w);
  switch (etape) {
    case EtapeSymboles::PremiereOrigine: p->Premiere(); break;
    case EtapeSymboles::PremiereFamille: PremiereFamilleOutil(w); break;
    case EtapeSymboles::TextesEtListes: p->TextesEtListes(); break;
    case EtapeSymboles::EtatInitial: p->EtatInitial(); break;
  }
}

void EditerAnnotation(MirelMIP& w) { Page(w)->EditerAnnotation(); }
void NouvelleSelection(MirelMIP& w) { Page(w)->NouvelleSelection(); }

}  // namespace mirel
