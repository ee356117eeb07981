// The current tool's component: the only tool shown, unfixed, resolved and sized to the tool.
#include <QTimer>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/DlgSimul.h"

namespace veksimul {

void DlgSimul::AfficheOutil(long idx) {
  try {
    auto ad = cad::Cast<cad::AssemblyDoc>(DocActif());
    auto& d = rt::Obj(ad);
    const std::string nomDoc = corvane::NomDocument(d.GetPathName());
    const bool ancien = ValeurRevision(RevisionSW()) < 8.4;
    auto& doc = rt::Obj(docSim);
    for (long i = 1; i <= doc.Outils->Count(); ++i) {
      const std::string nom = doc.Outils->Item(i)->NomComposant;
      if (nom.empty()) continue;
      d.ClearSelection();
      if (d.SelectByID(nom + "@" + nomDoc, "COMPONENT", 0, 0, 0)) {
        if (ancien) d.HideComponent();
        else d.HideComponent2();
      }
    }
    auto outil = doc.Outils->Item(idx);
    IndexOutPrec = IndexOut;
    d.ClearSelection();
    const std::string nom = outil->NomComposant;
    CompOutil = nullptr;
    if (!nom.empty() && d.SelectByID(nom + "@" + nomDoc, "COMPONENT", 0, 0, 0))
      CompOutil = cad::Cast<cad::Component>(rt::Obj(d.SelectionManager()).GetSelectedObject3(1));
    if (!CompOutil) {
      Timer1->stop();
      rt::MsgBox("Outil non trouvé");
      return;
    }
    if (ancien) d.ShowComponent();
    else d.ShowComponent2();
    if (CompOutil->IsFixed()) d.UnfixComponent();
    d.ClearSelection();
    const int etat = CompOutil->GetSuppression();
    if (etat == 1) {
      CompOutil->SetSuppression(2);
    } else if (etat == 0) {
      rt::MsgBox("SIMULATION IMPOSSIBLE\r\nLe composant outil " + nom + " est supprimé", rt::vbExclamation, "ARDEL");
      CompOutil = nullptr;
      return;
    }
    if (nom.rfind("VEKoutilF1", 0) == 0)
      corvane::ParamFraise(pap, nom, outil->FamilOutil, outil->SousFamilOutil, outil->Diametre, outil->diam2,
                           outil->LongUtil, outil->AnglePointe);
    else if (nom.rfind("VEKoutilF2", 0) == 0)
      corvane::ParamFraiseSpherique(pap, nom, outil->SousFamilOutil, outil->Diametre, outil->RayonBec, outil->LongUtil);
  } catch (const std::exception& e) {
    rt::ErrorBox("Affichage de l'outil", corvane::DescriptionErreur(e));
  }
}

}  // namespace veksimul
