// The proposal's operations made from a template are right for the tools they are given: a
// contour no deeper than its tools reach as held, a floor cleared no nearer its walls than they
// stand clear of them (its box), and levels from the top of a declared block.
#include <array>
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "gui/snapins/PorteeTenue.h"
#include "model/modele.h"
#include "nccode/controle/ControleTournage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace {

// A height of the general frame (metres) less the current origin's, in mm, as the program counts it.
double ZProgramme(const ModeleDocument& doc, double metres) {
  for (const auto& o : *doc.Origines)
    if (o && o->NumOrigine == doc.OrigineCour) return (metres - o->DecalZ) * 1000;
  return metres * 1000;
}

// Each row's operation on a copy, with the side its tool keeps and its retract as the dialog
// writes them, and the tool of its row; `positions` the operation's place among the dialog's.
struct LignesCopiees {
  std::vector<std::shared_ptr<ModeleOperation>> copies;
  std::vector<std::pair<const ModeleOperation*, ModeleOutil*>> operations;
  std::vector<long> positions;
};

LignesCopiees CopierLesLignes(rt::Collection<oper::ClassEU>& lignes, ModeleDocument& docOper, ModeleDocument& doc) {
  LignesCopiees l;
  auto& ops = *docOper.Operations;
  for (long r = 1; r <= lignes.Count(); ++r) {
    const oper::ClassEU& ligne = lignes.Item(r);
    if (ligne.OpPos < 1 || ligne.OpPos > ops.Count() || ligne.OutPos < 1) continue;
    const auto& outils = ligne.OutEu == 1 ? *docOper.Outils : *doc.Outils;
    if (ligne.OutPos > outils.Count()) continue;
    auto op = oper::CopieOperation(ops.Item(ligne.OpPos));
    if (!op) rt::Raise(rt::errObjectNotSet);
    op->Deport = oper::DeportFraisage(op->Typoper, op->SensRot, op->Aval);
    op->Degagement = op->Approche;
    l.copies.push_back(op);
    l.operations.push_back({op.get(), outils.Item(ligne.OutPos).get()});
    l.positions.push_back(ligne.OpPos);
  }
  return l;
}

}  // namespace

namespace oper {

corvane::ArretPortee DlgOperationForm::PorteeDesLignes() {
  if (TypePhase == "T") return {};
  const LignesCopiees l = CopierLesLignes(*LignesOper, DocOper(), *doc);
  std::array<double, 6> extremes{};
  for (int k = 0; k < 6; ++k) extremes[static_cast<size_t>(k)] = ExtremesComp[static_cast<size_t>(k) + 1];
  const auto assemblage = pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr;
  return corvane::ArreterALaPortee(doc->GeomCour, l.operations, assemblage, Composant, extremes, corvane::ZMaxi,
                                   corvane::ZMini, doc.get());
}

void DlgOperationForm::DireFondALaPortee() {
  if (FondsCoupes.empty()) return;
  const std::string texte = corvane::TexteFondALaPortee(DesignationTypeEU.empty() ? std::string("POCHE") : DesignationTypeEU,
                                                        ZProgramme(*doc, ZFondCoupe / 1000), FondsCoupes);
  FondsCoupes.clear();
  rt::MsgBox(texte, rt::vbExclamation, "ARDEL");
}

void DlgOperationForm::DirePortee(const corvane::ArretPortee& a) {
  const std::string texte = corvane::TextePorteeTenue(
      DesignationTypeEU.empty() ? std::string("CONTOUR") : DesignationTypeEU, ZProgramme(*doc, a.zPortee),
      ZProgramme(*doc, a.zPied), a.outil, a.troncon, a.hauteur, ZProgramme(*doc, a.sommet / 1000), a.besoin);
  // Told once while the dialog is open: OK tells it again only when the tools changed it.
  if (texte == PorteeDite) return;
  PorteeDite = texte;
  rt::MsgBox(texte, rt::vbExclamation, "ARDEL");
}

void DlgOperationForm::ArretALaPortee() {
  // The geometry stays as recognised while the dialog is open, the depths counted from its foot:
  // OK stops it where the tools of the rows then reach (ArretAuCalcul). Told now, with the
  // template's tools.
  PorteeDite.clear();
  corvane::ArretPortee a = PorteeDesLignes();
  if (!a.leve) return;
  auto& g = *doc->GeomCour;
  for (auto it = a.anciens.rbegin(); it != a.anciens.rend(); ++it) g.Set(it->first, it->second);
  DirePortee(a);
}

double DlgOperationForm::ArretAuCalcul() {
  const corvane::ArretPortee a = PorteeDesLignes();
  if (!a.leve) return 0;
  DirePortee(a);
  return (a.zPortee - a.zPied) * 1000;
}

void DlgOperationForm::ContourAuPiedALOuverture(const ModeleEntite& e) {
  LeveOuverture = 0;
  GeomGardee.clear();
  if (TypePhase == "T") return;
  rt::Values lue = rt::NewValues();
  const double leve = corvane::ContourAuPied(pap, padin, *doc, e, *lue);
  if (!(leve > 0)) return;
  // The depths the dialog shows count from the wall's foot, as for a new entity: OK stops the
  // contour again where the tools it is then given reach.
  auto& g = *doc->GeomCour;
  for (long i = 1; i <= g.Count(); ++i) GeomGardee.push_back(g.ItemVariant(i));
  g.Clear();
  for (long i = 1; i <= lue->Count(); ++i) g.Add(lue->Item(i));
  LeveOuverture = leve * 1000;
  for (const auto& op : *DocOper().Operations) corvane::ProfondeursALaPortee(*op, -LeveOuverture);
}

void DlgOperationForm::RendProfondeursOuverture() {
  if (!(LeveOuverture > 0)) return;
  for (const auto& op : *DocOper().Operations) corvane::ProfondeursALaPortee(*op, LeveOuverture);
  LeveOuverture = 0;
  auto& g = *doc->GeomCour;
  g.Clear();
  for (const auto& v : GeomGardee) g.AddVariant(v);
  GeomGardee.clear();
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
