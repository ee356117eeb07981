// The proposal's operations made from a template are right for the tools they are given: a
// contour no deeper than its tools reach as held, and levels from the top of a declared block.
#include <array>
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "gui/snapins/PorteeTenue.h"
#include "model/modele.h"
#include "nccode/controle/ControleTournage.h"
#include "runtime/msgbox.h"

namespace {

// A height of the general frame (metres) less the current origin's, in mm, as the program counts it.
double ZProgramme(const ModeleDocument& doc, double metres) {
  for (const auto& o : *doc.Origines)
    if (o && o->NumOrigine == doc.OrigineCour) return (metres - o->DecalZ) * 1000;
  return metres * 1000;
}

}  // namespace

namespace oper {

void DlgOperationForm::ArretALaPortee() {
  auto& g = *doc->GeomCour;
  // The geometry as recognised: a template loaded before may have raised its floor.
  for (const auto& [k, v] : GeomAvantPortee) g.Set(k, v);
  GeomAvantPortee.clear();
  if (TypePhase == "T") return;
  // Each operation on a copy, with the side its tool keeps and its retract as the dialog writes
  // them, and the tool of its row.
  std::vector<std::shared_ptr<ModeleOperation>> copies;
  std::vector<std::pair<const ModeleOperation*, ModeleOutil*>> operations;
  auto& ops = *DocOper().Operations;
  for (long r = 1; r <= LignesOper->Count(); ++r) {
    const ClassEU& ligne = LignesOper->Item(r);
    if (ligne.OpPos < 1 || ligne.OpPos > ops.Count() || ligne.OutPos < 1) continue;
    const auto& outils = ligne.OutEu == 1 ? *DocOper().Outils : *doc->Outils;
    if (ligne.OutPos > outils.Count()) continue;
    auto op = CopieOperation(*ops.Item(ligne.OpPos));
    op->Deport = DeportFraisage(op->Typoper, op->SensRot, op->Aval);
    op->Degagement = op->Approche;
    copies.push_back(op);
    operations.push_back({op.get(), outils.Item(ligne.OutPos).get()});
  }
  std::array<double, 6> extremes{};
  for (int k = 0; k < 6; ++k) extremes[static_cast<size_t>(k)] = ExtremesComp[static_cast<size_t>(k) + 1];
  const auto assemblage = pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr;
  const corvane::ArretPortee a = corvane::ArreterALaPortee(doc->GeomCour, operations, assemblage, Composant, extremes,
                                                           corvane::ZMaxi, corvane::ZMini);
  if (!a.leve) return;
  GeomAvantPortee = a.anciens;
  rt::MsgBox(corvane::TextePorteeTenue(DesignationTypeEU.empty() ? std::string("CONTOUR") : DesignationTypeEU,
                                       ZProgramme(*doc, a.zPortee), ZProgramme(*doc, a.zPied), a.outil, a.troncon,
                                       a.hauteur, ZProgramme(*doc, a.sommet / 1000)),
             rt::vbExclamation, "ARDEL");
}

void DlgOperationForm::NiveauxDepuisLeBrut() {
  if (TypePhase == "T" || ExtremesComp[0] == 0 || !doc->Composants) return;
  // A block: what stands inside it, over the part, is stock up to its top (ExtremesComp[6],
  // from which the operations' depth under the stock, Xsecu, is counted).
  bool bloc = false;
  for (const auto& c : *doc->Composants)
    if (c && c->NumPhase == doc->NumPhaseCour && gouge::MemeNom(c->NomComposant, Composant) && c->TypeBrut == "P")
      bloc = true;
  if (!bloc) return;
  for (const auto& op : *DocOper().Operations) {
    const int t = op->Typoper;
    // The tops' codes (16, 22 among them) are counted from the stock already.
    if (!corvane::SuitLesParois(t) || t == 16 || t == 22) continue;
    if (op->Xsecu > op->Profondeur + 1e-3) op->Profondeur = op->Xsecu;
  }
}

}  // namespace oper
