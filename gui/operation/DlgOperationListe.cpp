// Editing the operation list (selecting, moving, deleting, naming a row) and the recomputation
// of the hole depths over the list.
#include <QLineEdit>
#include <QPushButton>

#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OutilsCoupe.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "corvaneutil/CorvaneUtil.h"

namespace oper {

namespace {

// Called in a handler: the error caught is described under the step.
void Erreur(const char* etape) { rt::ErrorBox(etape, rt::CurrentError().Description); }

}  // namespace

void DlgOperationForm::flexLop_SelChange() {
  try {
    if (flexLop->Rows() <= 1) return;
    // An emptied list keeps one blank row that stands for no operation.
    const int r = flexLop->Row();
    if (r < 1 || r > LignesOper->Count()) return;
    if (!ChargementEU && NumOper >= 1) MemoOperation();
    NumOper = r;
    AfficheOperation();
  } catch (const std::exception&) {
    Erreur("Sélection d'une opération");
  }
}

void DlgOperationForm::bOpUp_Click() {
  try {
    if (LignesOper->Count() == 0 || NumOper == 1) return;
    const int r = flexLop->Row();
    if (r >= 1 && r <= LignesOper->Count()) NumOper = r;
    if (NumOper < 2) return;
    MemoOperation();
    LignesOper->Add(LignesOper->Item(NumOper), rt::Before{NumOper - 1});
    LignesOper->Remove(NumOper + 1);
    NumOper -= 1;
    std::int16_t row = static_cast<std::int16_t>(NumOper);
    InitListeOperations(row);
    // A hole operation's depth depends on the operations before it.
    if (NbCyl > 0) CalculProfondeursTrous();
  } catch (const std::exception&) {
    Erreur("Déplacement de l'opération vers le haut");
  }
}

void DlgOperationForm::bOpDown_Click() {
  try {
    if (LignesOper->Count() == 0 || NumOper == flexLop->Rows() - 1) return;
    const int r = flexLop->Row();
    if (r >= 1 && r <= LignesOper->Count()) NumOper = r;
    if (NumOper < 1 || NumOper >= LignesOper->Count()) return;
    MemoOperation();
    LignesOper->Add(LignesOper->Item(NumOper), rt::After{NumOper + 1});
    LignesOper->Remove(NumOper);
    NumOper += 1;
    std::int16_t row = static_cast<std::int16_t>(NumOper);
    InitListeOperations(row);
    if (NbCyl > 0) CalculProfondeursTrous();
  } catch (const std::exception&) {
    Erreur("Déplacement de l'opération vers le bas");
  }
}

void DlgOperationForm::bOpSup_Click() {
  try {
    if (LignesOper->Count() == 0) return;
    if (rt::MsgBox("Etes-vous sûr de vouloir supprimer cette opération ?",
                   rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2,
                   "CONFIRMATION DE SUPPRESSION") != rt::vbYes)
      return;
    const int r = flexLop->Row();
    if (r >= 1 && r <= LignesOper->Count()) NumOper = r;
    const int suivante = NumOper == LignesOper->Count() ? NumOper - 1 : NumOper;
    // The operation stays in docOper, listed by no row: confirming drops it.
    LignesOper->Remove(NumOper);
    NumOper = suivante;
    if (NumOper >= 1) {
      std::int16_t row = static_cast<std::int16_t>(NumOper);
      InitListeOperations(row);
      if (NbCyl > 0) {
        // The controls still show the deleted operation: nothing is stored from them.
        const bool avant = ChargementEU;
        ChargementEU = true;
        CalculProfondeursTrous();
        ChargementEU = avant;
      } else {
        AfficheOperation();
      }
      return;
    }
    // The grid cannot lose its last row: it keeps a blank one, disabled.
    flexLop->SetRow(1);
    flexLop->AddItem(" \t ");
    flexLop->RemoveItem(1);
    flexLop->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{OperFraisage1, OperTournage1, bAccostage, bDeport})
      w->setVisible(false);
  } catch (const std::exception&) {
    Erreur("Suppression opération");
  }
}

void DlgOperationForm::tbNomOper_Change() {
  if (ChargementEU) return;
  flexLop->SetCol(0);
  const int r = flexLop->Row();
  if (r >= 1 && r < flexLop->Rows()) flexLop->SetTextMatrix(r, 0, tbNomOper->text().toStdString());
}

std::int32_t DlgOperationForm::RechercheLigneOutil(std::int32_t& id, std::int16_t& flag) {
  return ChercheLigneOutil(*colOutils, id, flag);
}

void DlgOperationForm::CalculProfondeursTrous() {
  try {
    const bool ligneValide = NumOper >= 1 && NumOper <= LignesOper->Count();
    if (!ChargementEU && ligneValide) MemoOperation();
    const auto& g = *doc->GeomCour;
    const double typeProfil = g.Count() >= 3 ? g(3) : 0;
    for (long k = 1; k <= LignesOper->Count(); ++k) {
      const ClassEU& eu = LignesOper->Item(k);
      if (eu.OpPos < 1) continue;
      auto& op = *DocOper().Operations->Item(eu.OpPos);
      const int t = op.Typoper;
      op.Profondeur = CalculProfondeurTrou(t, op.NumCyl, static_cast<int>(k));
      if (TypePhase != "T") {
        op.ProfFilet = ProfTrou;
        op.Xsecu = ProfSousBrut;
      }
      if (t / 10 == 7) op.Ferme = LamageSansPercage(static_cast<int>(k), op.NumCyl);
      if (ChargementEU && ((t > 30 && t < 100) || (t > 139 && typeProfil == 105)))
        op.Diam = RechercheDiamTrou(t, op.NumCyl);
    }
    if (ligneValide) AfficheOperation();
  } catch (const std::exception& e) {
    rt::ErrorBox("Calcul des profondeurs de trou", corvane::DescriptionErreur(e));
  }
}

}  // namespace oper
