// What the proposal's tools reach as they are held, and the levels of a wall or floor under a
// declared stock: the operations made from a template are right for the tools they are given,
// rather than refused when they are coded.
#include "gui/operation/PorteeTenue.h"

#include <TopoDS_Shape.hxx>

#include <cmath>
#include <deque>
#include <mutex>

#include "cad/cad.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTournage.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace oper {

namespace {

std::string Mm(double mm) { return rt::CStr(std::round(mm * 1000) / 1000 + 0.0); }

// The map of the part as placed in the assembly, kept for the next proposal on the same part:
// each template loaded asks it again.
std::shared_ptr<const gouge::CartePiece> CartePlacee(const std::shared_ptr<cad::AssemblyDoc>& a,
                                                    const std::string& composant) {
  TopoDS_Shape forme;
  std::vector<double> placement;
  if (!gouge::SolideDuComposant(a, composant, forme, placement)) return nullptr;
  struct Entree {
    TopoDS_Shape forme;  // held, so that no other shape takes its place in memory
    std::vector<double> placement;
    std::shared_ptr<const gouge::CartePiece> carte;
  };
  static std::mutex garde;
  static std::deque<Entree> cache;
  {
    std::lock_guard<std::mutex> l(garde);
    for (const auto& e : cache)
      if (e.forme.IsSame(forme) && e.placement == placement) return e.carte;
  }
  auto carte = gouge::CartePiece::DepuisSolide(forme, placement);
  std::lock_guard<std::mutex> l(garde);
  cache.push_front({forme, placement, carte});
  if (cache.size() > 2) cache.pop_back();
  return carte;
}

// Operations whose path runs along the entity's walls, the tool's own: contours and pockets.
bool SuitLesParois(int t) { return t == 15 || t == 16 || (t >= 20 && t <= 25); }

// A height of the general frame (metres) less the current origin's, in mm, as the program counts it.
double ZProgramme(const ModeleDocument& doc, double metres) {
  for (const auto& o : *doc.Origines)
    if (o && o->NumOrigine == doc.OrigineCour) return (metres - o->DecalZ) * 1000;
  return metres * 1000;
}

}  // namespace

PorteeOutilTenu PorteeLeLong(const gouge::CartePiece& carte, const nc::OutilTenu& outil, double rayon,
                             const std::vector<nc::MouvementCN>& mouvements) {
  PorteeOutilTenu p;
  const float rien = -std::numeric_limits<float>::infinity();
  for (const auto& t : outil.troncons) {
    if (!(t.rayon > rayon) || !std::isfinite(t.bas)) continue;
    double haut = -std::numeric_limits<double>::infinity();
    for (const auto& m : mouvements) {
      haut = std::max<double>(haut, carte.PlusHaut(&m, 1, t.rayon, rien, false));
      haut = std::max(haut, carte.MurPlusHaut(&m, 1, t.rayon, haut));
    }
    if (!std::isfinite(haut)) continue;
    if (haut - t.bas > p.z) {
      p.z = haut - t.bas;
      p.troncon = &t;
      p.sommet = haut;
    }
  }
  return p;
}

std::string TextePorteeTenue(const std::string& entite, double zCoupe, double zPied, const std::string& outil,
                             const std::string& troncon, double hauteur, double zSommet) {
  return "PAROI USINEE AU-DESSUS DE SON PIED\r\n" + entite + " : une paroi du contour est usinée jusqu'à Z " +
         Mm(zCoupe) + ", son pied est à Z " + Mm(zPied) + " : l'outil " + outil + ", tel qu'il est tenu, n'atteint que Z " +
         Mm(zCoupe) + " : plus bas, " + troncon + ", à " + Mm(hauteur) +
         " mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z " + Mm(zSommet) +
         " au-dessus.\r\nPour finir la paroi plus bas, prenez un outil qui sort davantage de son porte-outil.";
}

void DlgOperationForm::ArretALaPortee() {
  auto& g = *doc->GeomCour;
  // The geometry as recognised: a template loaded before may have raised its floor.
  for (const auto& [k, v] : GeomAvantPortee) g.Set(k, v);
  GeomAvantPortee.clear();
  if (TypePhase == "T" || g.Count() < 16 || g.IsText(1) || g(1) != -2 || g(2) != 1) return;
  // The contour's floor and top (metres, general frame), from its first element.
  const double zPied = g(12), zHaut = g(12) + g(13);
  if (!(g(13) > 0)) return;
  const auto assemblage = pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr;
  std::shared_ptr<const gouge::CartePiece> carte;
  // The shallowest reach of the operations' tools (mm), the tool, the piece that stops it, its
  // height above the tip and the top it would meet.
  double portee = -std::numeric_limits<double>::infinity(), hauteur = 0, sommet = 0;
  std::string nomOutil, nomTroncon;
  auto& ops = *DocOper().Operations;
  for (long r = 1; r <= LignesOper->Count(); ++r) {
    const ClassEU& ligne = LignesOper->Item(r);
    if (ligne.OpPos < 1 || ligne.OpPos > ops.Count() || ligne.OutPos < 1) continue;
    const ModeleOperation& source = *ops.Item(ligne.OpPos);
    if (!SuitLesParois(source.Typoper)) continue;
    const auto& outils = ligne.OutEu == 1 ? *DocOper().Outils : *doc->Outils;
    if (ligne.OutPos > outils.Count()) continue;
    ModeleOutil& outil = *outils.Item(ligne.OutPos);
    const nc::OutilTenu tenu = nc::OutilTenuDe(outil);
    const double rayon = outil.Diametre / 2;
    if (!tenu.longueursConnues || !std::isfinite(tenu.BasAuRayon(rayon))) continue;
    if (!carte) carte = CartePlacee(assemblage, Composant);
    if (!carte) return;
    // The path at the whole depth, worked out quietly: what is wrong with it is told when the
    // proposal is confirmed.
    auto op = CopieOperation(source);
    vektrajet::PreparerOperation(*op);
    // The side the tool keeps and the retract, as the dialog writes them for each operation.
    op->Deport = DeportFraisage(op->Typoper, op->SensRot, op->Aval);
    op->Degagement = op->Approche;
    vektrajet::ContexteCalcul ctx;
    for (int k = 0; k < 6; ++k) ctx.extremesComp[k] = ExtremesComp[k + 1];
    ctx.ZMaxiPiece = corvane::ZMaxi;
    ctx.ZMiniPiece = corvane::ZMini;
    {
      const auto ancien = rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return rt::vbOK; });
      try {
        vektrajet::ClassTraj traj;
        vektrajet::CalculerTrajet(traj, *op, doc->GeomCour, outil, ligne.OutDiam, ctx);
      } catch (const std::exception&) {
        op->Etat = -1;
      }
      rt::SetMsgBoxHandler(ancien);
    }
    const auto& trajet = nc::SousCompensation(op->Typoper) ? op->colTrajet2 : op->colTrajet;
    if (op->Etat != 0 || !trajet) continue;
    // The moves down beside the walls: those above their top run over the part to reach them.
    std::vector<nc::MouvementCN> bas;
    for (const auto& m : nc::MouvementsCentre(*trajet))
      if (std::min(m.z0, m.z1) < zHaut * 1000 - 1e-3) bas.push_back(m);
    const PorteeOutilTenu p = PorteeLeLong(*carte, tenu, rayon, bas);
    if (p.troncon && p.z > portee) {
      portee = p.z;
      hauteur = p.troncon->bas;
      sommet = p.sommet;
      nomOutil = outil.Designation;
      nomTroncon = nc::NomTroncon(tenu, *p.troncon);
    }
  }
  // Rounded up to the thousandth the program writes (metres): the holder then stays clear of
  // the top.
  const double zPortee = std::ceil(portee * 1000 - 1e-6) / 1e6;
  if (!std::isfinite(portee) || !(zPortee > zPied + 1e-8) || !(zPortee < zHaut - 1e-8)) return;
  // Every element of the contour stands on its floor: raised to the reach, its height less.
  const double leve = zPortee - zPied;
  for (long p = 1; p + 7 <= g.Count(); p += 8) {
    if (g.IsText(p) || g(p) == -2) continue;
    for (long k : {p + 3, p + 7})
      if (!g.IsText(k) && std::fabs(g(k) - zPied) < 1e-9) {
        GeomAvantPortee.push_back({k, g(k)});
        g.Set(k, zPortee);
      }
    if (!g.IsText(p + 4) && g(p + 4) > 0) {
      GeomAvantPortee.push_back({p + 4, g(p + 4)});
      g.Set(p + 4, std::max(0.0, g(p + 4) - leve));
    }
  }
  rt::MsgBox(TextePorteeTenue(DesignationTypeEU.empty() ? std::string("CONTOUR") : DesignationTypeEU,
                              ZProgramme(*doc, zPortee), ZProgramme(*doc, zPied), nomOutil, nomTroncon, hauteur,
                              ZProgramme(*doc, sommet / 1000)),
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
    if (!SuitLesParois(t) || t == 16 || t == 22) continue;
    if (op->Xsecu > op->Profondeur + 1e-3) op->Profondeur = op->Xsecu;
  }
}

}  // namespace oper
