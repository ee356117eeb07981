// The template button: the entity's operations and their tools copied into a template
// document, named and recorded by SdlgSauveEU.
#include <QLineEdit>
#include <QListWidget>
#include <map>

#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/SdlgSauveEU.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace oper {

void DlgOperationForm::bSauveEU_Click() {
  try {
    if (LignesOper->Count() == 0) {
      rt::MsgBox("Aucune Opération à sauvegarder", rt::vbExclamation, "AVERTISSEMENT ARDEL");
      return;
    }
    MemoOperation();
    auto D = std::make_shared<ModeleDocument>();
    // A tool is found by its row in the tool list (a phase tool and a template tool may carry
    // the same identifier); a tool without a row keeps an identifier of its own.
    std::map<std::int32_t, std::int32_t> cles;
    std::int32_t sansLigne = 0;
    std::int32_t n = 0;
    const std::string nomEU = tbEU->text().toStdString();
    for (const ClassEU& R : *LignesOper) {
      if (R.OutPos <= 0) {
        rt::MsgBox("Outil Non Défini", rt::vbExclamation, "AVERTISSEMENT ARDEL");
        return;
      }
      const bool eu = R.OutEu != 0;
      std::int32_t id0 = R.OutID;
      std::int16_t flag = R.OutEu;
      std::int32_t cle = RechercheLigneOutil(id0, flag);
      if (cle == 0) cle = --sansLigne;
      std::int32_t id;
      auto it = cles.find(cle);
      if (it != cles.end()) {
        id = it->second;
      } else {
        const auto& src = eu ? *DocOper().Outils->Item(R.OutPos) : *doc->Outils->Item(R.OutPos);
        auto C = CopieOutil(src, src.NumPhase);
        id = static_cast<std::int32_t>(cles.size()) + 1;
        cles[cle] = id;
        C->IdOutil = id;
        D->Outils->Add(C);
      }
      ++n;
      auto O = CopieOperation(DocOper().Operations->Item(R.OpPos));
      if (!O) rt::Raise(rt::errObjectNotSet);
      O->IDOper = n;
      O->NumOutil = id;
      O->NomEU = nomEU;
      D->Operations->Add(O);
    }
    auto e = std::make_shared<ModeleEntite>();
    e->NomEU = nomEU;
    e->TypeEU = TypeEUCour;
    const auto& g = *doc->GeomCour;
    auto val = [&](long i) { return g.Count() >= i && !g.IsText(i) ? g(i) : 0.0; };
    for (double v : {-2.0, static_cast<double>(TypeEUCour), val(3), val(4), 0.0, 1.0, val(7), 0.0})
      e->colProfils->Add(v);
    D->Entites->Add(e);

    SdlgSauveEU s;
    s.docEU = D;
    s.nomfich = ListEU->currentRow() >= 0 && !ListEU->selectedItems().isEmpty()
                    ? ListEU->currentItem()->data(Qt::UserRole).toString().toStdString()
                    : std::string();
    s.Typeu = TypeEUCour;
    s.NomEU = nomEU;
    rt::RunModal(s);
    ListeEU();
  } catch (const std::exception& e) {
    rt::ErrorBox("Sauvegarde entité d'usinage", rt::CurrentError().Description);
  }
}

}  // namespace oper
