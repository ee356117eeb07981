// The values an operation takes from its entity and its tool when it is shown and stored,
// given to the operations OK writes without the user ever having shown them: a template's,
// a copied entity's or a new line's. Without them a finishing contour nobody looked at keeps
// Deport 0 and runs with the tool centre on the wall. A line new to the dialog is shown and
// stored as a pick of its row would; a line of the entity being edited, written by an earlier
// OK, gets the values worked out below, which never undo what the user typed since.
#include <cmath>

#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"

namespace oper {

namespace {

double GC(const rt::ValueCollection& gc, long k) { return k <= gc.Count() ? gc(k) : 0.0; }

bool Tournage(const ModeleOutil& t) { return t.FamilOutil == "TI" || t.FamilOutil == "TE"; }

}  // namespace

void DlgOperationForm::NoteStoredOperation(const std::shared_ptr<ModeleOperation>& op) {
  operationsStored_.push_back(op);
}

void DlgOperationForm::NoteLoadedOperation(const std::shared_ptr<ModeleOperation>& op) {
  operationsLoaded_.push_back(op);
}

namespace {
bool Parmi(const std::vector<std::shared_ptr<ModeleOperation>>& v, const ModeleOperation& op) {
  for (const auto& o : v)
    if (o.get() == &op) return true;
  return false;
}
}  // namespace

bool DlgOperationForm::OperationWasStored(const ModeleOperation& op) const { return Parmi(operationsStored_, op); }

void DlgOperationForm::DeriveEveryUnshownOperation() {
  const std::int16_t montree = NumOper;
  bool montrees = false;
  for (long r = 1; r <= LignesOper->Count(); ++r) {
    const ClassEU& eu = LignesOper->Item(r);
    if (eu.OpPos < 1 || eu.OpPos > DocOper().Operations->Count()) continue;
    const auto op = DocOper().Operations->Item(eu.OpPos);
    if (OperationWasStored(*op)) continue;
    if (Parmi(operationsLoaded_, *op)) {
      // On a copy in the working list: the document's record changes only when OK writes.
      auto copie = CopieOperation(op);
      if (!copie) rt::Raise(rt::errObjectNotSet);
      DeriveFromEntityAndTool(*copie, eu, true);
      auto& ops = *DocOper().Operations;
      ops.Add(copie, rt::Before{eu.OpPos});
      ops.Remove(eu.OpPos + 1);
      continue;
    }
    // Shown and stored exactly as the user would by picking its row; what the store does not
    // own (free texts and values for the program, extensions) stays the line's.
    NumOper = static_cast<std::int16_t>(r);
    AfficheOperation();
    MemoOperation();
    montrees = true;
    auto& stockee = *DocOper().Operations->Item(eu.OpPos);
    if (&stockee == op.get()) continue;
    stockee.TexteLibre1 = op->TexteLibre1;
    stockee.TexteLibre2 = op->TexteLibre2;
    stockee.ValeurCN = op->ValeurCN;
    stockee.ValeurCN1 = op->ValeurCN1;
    stockee.ValeurCN2 = op->ValeurCN2;
    stockee.ValeurCN3 = op->ValeurCN3;
    stockee.ProlongDebut = op->ProlongDebut;
    stockee.ProlongFin = op->ProlongFin;
    stockee.GardeAccoste2 = op->GardeAccoste2;
    stockee.GardeDegage2 = op->GardeDegage2;
  }
  if (!montrees) return;
  NumOper = montree;
  if (NumOper >= 1 && NumOper <= LignesOper->Count()) AfficheOperation();
}

void DlgOperationForm::DeriveFromEntityAndTool(ModeleOperation& op, const ClassEU& eu, bool written) {
  const auto outil = OutilLigne(eu);
  const rt::ValueCollection& gc = *doc->GeomCour;
  const int t = op.Typoper;
  if (outil) op.Vcc = outil->VcConstante;

  if (TypePhase != "T") {
    if ((t == 72 && !written) || (t == 73 && op.Diam == 0)) op.Diam = GC(gc, 8) * 2000;
    if (ExtremesComp[0] != 0) {
      if (op.TypeEbauche == 0) op.TypeEbauche = 1;
    } else {
      op.TypeEbauche = 0;
      op.Xsecu = op.ProfFilet;
    }
    const bool debouchant = GC(gc, 5) == 1 && (op.NumCyl == NbCyl || t == 30 || t == 31);
    op.CercleFinal = CercleFinal(t, debouchant, op.Depasse, op.Passe);
    op.Deport = DeportFraisage(t, op.SensRot, op.Aval);
    op.Degagement = op.Approche;
    return;
  }

  // Turning: what the turning control gives back for the values the display works out.
  const int g = static_cast<int>(GC(gc, 3));
  double R = 0, W = 0;
  if (outil) {
    if (Tournage(*outil)) R = outil->RayonBec;
    const std::string& sf = outil->SousFamilOutil;
    if (sf.rfind("G", 0) == 0 || sf.rfind("TR", 0) == 0) W = outil->DimPlaquette - 2 * outil->RayonBec;
  }
  const bool sansDepasse = op.Depasse == 0;
  // Outside facing, parting off and profile turning, the sense box shows the tool's rotation
  // and gives it back.
  if (outil && t != 102 && t != 103 && t != 110 && t != 111) op.SensFilet = outil->SensRot == 1 ? 1 : 0;
  switch (t) {
    case 101:
      // Without a profile one box shows the turning length and gives it back as both fields.
      if (g == 0) op.AnglePlonge = op.Profondeur;
      break;
    case 102: {
      op.DerPasse = 0;
      bool sens = false;
      if (g == 0) {
        if (sansDepasse) op.Depasse = R;
      } else if (GC(gc, 5) != 0 && g == 101) {
        if (std::fabs(GC(gc, 10)) < 1e-6 || std::fabs(GC(gc, 18)) < 1e-6) {
          if (sansDepasse) op.Depasse = R;
        } else {
          sens = true;
        }
      }
      op.SensFilet = sens && op.SensFilet == 1 ? 1 : 0;
      break;
    }
    case 103: {
      op.DerPasse = 0;
      bool sens = false;
      if (g == 0 || std::fabs(GC(gc, 18)) < 1e-6) {
        if (sansDepasse) op.Depasse = R;
      } else {
        sens = op.SensFilet == 1;
        if (sansDepasse && op.SensFilet + 2 == 3) op.Depasse = R;
      }
      op.SensFilet = sens ? 1 : 0;
      break;
    }
    case 110:
    case 111: {
      const bool sens = g == 101 && std::fabs(corvane::ZMaxi - 1000 * GC(gc, 12)) < 1e-6 && GC(gc, 10) > 0;
      op.SensFilet = sens && op.SensFilet == 1 ? 1 : 0;
      break;
    }
    case 121:
    case 122:
      if (op.Passe == 0) op.Passe = W;
      break;
    default:
      break;
  }
}

}  // namespace oper
