// What the tools of an entity reach as they are held, for the proposals and the recalculation.
#include "gui/snapins/PorteeTenue.h"

#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTournage.h"
#include "nccode/controle/TenueLeLong.h"
#include "recognition/ClasRfSelInterface.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace corvane {

// Marker values 6 to 8 of a contour read again taken from the one it replaces (Recalcul.cpp).
void ReporteMarqueurs(rt::ValueCollection& geom, const rt::ValueCollection& ancien);

namespace {

std::string Mm(double mm) { return rt::TexteNombre(mm); }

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

// The moves of the tool's centre (mm) of the path `op` has on `geometrie`, its ends held clear of
// the part as the dialog holds them; empty when it cannot be computed. Quietly: what is wrong with
// it is told when the operation itself is computed.
std::vector<nc::MouvementCN> MouvementsCalcules(ModeleOperation& op, ModeleOutil& outil, const rt::Values& geometrie,
                                                const std::shared_ptr<const gouge::CartePiece>& carte,
                                                const std::array<double, 6>& extremes, double zMaxi, double zMini) {
  vektrajet::PreparerOperation(op);
  vektrajet::ContexteCalcul ctx;
  ctx.extremesComp = extremes;
  ctx.ZMaxiPiece = zMaxi;
  ctx.ZMiniPiece = zMini;
  ctx.MatiereAutour = gouge::MatiereDe(carte);
  const auto ancien = rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return rt::vbOK; });
  try {
    vektrajet::ClassTraj traj;
    vektrajet::CalculerTrajet(traj, op, geometrie, outil, outil.Diametre, ctx);
  } catch (const std::exception&) {
    op.Etat = -1;
  } catch (...) {
    rt::SetMsgBoxHandler(ancien);
    throw;
  }
  rt::SetMsgBoxHandler(ancien);
  const auto& trajet = nc::SousCompensation(op.Typoper) ? op.colTrajet2 : op.colTrajet;
  if (op.Etat != 0 || !trajet) return {};
  return nc::MouvementsCentre(*trajet);
}

}  // namespace

bool SuitLesParois(int t) { return t == 15 || t == 16 || (t >= 20 && t <= 25); }

PorteeOutilTenu PorteeLeLong(const gouge::CartePiece& carte, const nc::OutilTenu& outil, double rayon,
                             const std::vector<nc::MouvementCN>& mouvements, std::vector<gouge::CarteBrut>* bruts,
                             const gouge::FormeOutil* coupe) {
  PorteeOutilTenu p;
  const float rien = -std::numeric_limits<float>::infinity();
  // The stock as the moves' own cutter leaves it: a piece wider than the cutter reaches beyond
  // what the levels above cleared.
  if (bruts && coupe && coupe->rayon > 0)
    for (auto& b : *bruts) b.Abaisser(*coupe, mouvements.data(), mouvements.size());
  double bas = std::numeric_limits<double>::infinity();
  for (const auto& m : mouvements) bas = std::min({bas, m.z0, m.z1});
  for (const auto& t : outil.troncons) {
    if (!(t.rayon > rayon) || !std::isfinite(t.bas)) continue;
    double haut = -std::numeric_limits<double>::infinity();
    for (const auto& m : mouvements) {
      haut = std::max<double>(haut, carte.PlusHaut(&m, 1, t.rayon, rien, false));
      haut = std::max(haut, carte.MurPlusHaut(&m, 1, t.rayon, haut));
    }
    // The stock's highest within the piece's radius along the moves, to a micrometre: the least
    // height over which the piece, its bottom there, meets none of it.
    if (bruts && std::isfinite(bas))
      for (const auto& b : *bruts) {
        auto atteint = [&](double niveau) {
          for (const auto& m : mouvements) {
            nc::MouvementCN h = m;
            h.z0 = h.z1 = niveau;
            if (b.Atteint(h, t.rayon, niveau)) return true;
          }
          return false;
        };
        double dessous = std::max(haut, bas + t.bas), dessus = b.Sommet();
        if (!(dessus > dessous) || !atteint(dessous)) continue;
        while (dessus - dessous > 1e-3) {
          const double m = (dessous + dessus) / 2;
          (atteint(m) ? dessous : dessus) = m;
        }
        haut = std::max(haut, dessus);
      }
    if (!std::isfinite(haut)) continue;
    p.sommets.push_back({&t, haut});
    if (haut - t.bas > p.z) {
      p.z = haut - t.bas;
      p.troncon = &t;
      p.sommet = haut;
    }
  }
  return p;
}

OutilPourLePied OutilQuiAtteint(const nc::OutilTenu& outil, const PorteeOutilTenu& p, double zPied) {
  OutilPourLePied b;
  auto auMillieme = [](double mm) { return std::ceil(mm * 1000 - 1e-6) / 1000; };
  for (const auto& [t, haut] : p.sommets) {
    // How much higher above the tip the piece must stand for the tip to reach the foot.
    const double manque = haut - t->bas - zPied;
    if (!(manque > 1e-6)) continue;
    if (t->genre == nc::TronconOutil::Corps)
      b.utile = std::max(b.utile, auMillieme(outil.LongueurUtile() + manque));
    else if (t->genre != nc::TronconOutil::Goujures)
      b.sortie = std::max(b.sortie, auMillieme(outil.HorsBroche() + manque));
  }
  // Longer flutes come out of the holder with the tool.
  if (b.utile > 0 && b.sortie > 0) b.sortie = std::max(b.sortie, b.utile);
  return b;
}

std::string TextePorteeTenue(const std::string& entite, double zCoupe, double zPied, const std::string& outil,
                             const std::string& troncon, double hauteur, double zSommet,
                             const OutilPourLePied& besoin) {
  std::string conseil;
  if (besoin.utile > 0) conseil = "dont la partie coupante est longue d'au moins " + Mm(besoin.utile) + " mm";
  if (besoin.sortie > 0)
    conseil += (conseil.empty() ? "" : " et ") + std::string("qui sort d'au moins ") + Mm(besoin.sortie) +
               " mm de son porte-outil";
  if (conseil.empty()) conseil = "qui sort davantage de son porte-outil";
  return "PAROI USINEE AU-DESSUS DE SON PIED\r\n" + entite + " : une paroi du contour est usinée jusqu'à Z " +
         Mm(zCoupe) + ", son pied est à Z " + Mm(zPied) + " : l'outil " + outil + ", tel qu'il est tenu, n'atteint que Z " +
         Mm(zCoupe) + " : plus bas, " + troncon + ", à " + Mm(hauteur) +
         " mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z " + Mm(zSommet) +
         " au-dessus.\r\nPour finir la paroi jusqu'à son pied, prenez un outil " + conseil + ".";
}

ArretPortee ArreterALaPortee(const rt::Values& geometrie,
                             const std::vector<std::pair<const ModeleOperation*, ModeleOutil*>>& operations,
                             const std::shared_ptr<cad::AssemblyDoc>& assemblage, const std::string& composant,
                             const std::array<double, 6>& extremes, double zMaxi, double zMini,
                             const ModeleDocument* doc) {
  ArretPortee r;
  if (!geometrie) return r;
  rt::ValueCollection& g = *geometrie;
  if (g.Count() < 16 || g.IsText(1) || g(1) != -2 || g(2) != 1 || g.IsText(12) || g.IsText(13)) return r;
  // The contour's floor and top (metres, general frame), from its first element.
  const double zPied = g(12), zHaut = g(12) + g(13);
  if (!(g(13) > 0)) return r;
  std::shared_ptr<const gouge::CartePiece> carte;
  // The stock the phase declares, cut by each operation's cutter in turn.
  std::optional<std::vector<gouge::CarteBrut>> bruts;
  // The shallowest reach of the operations' tools (mm).
  double portee = -std::numeric_limits<double>::infinity();
  for (const auto& [source, outil] : operations) {
    if (!source || !outil || !SuitLesParois(source->Typoper)) continue;
    const nc::OutilTenu tenu = nc::OutilTenuDe(*outil);
    const double rayon = outil->Diametre / 2;
    if (!tenu.longueursConnues || !std::isfinite(tenu.BasAuRayon(rayon))) continue;
    if (!carte) carte = CartePlacee(assemblage, composant);
    if (!carte) return r;
    if (!bruts) bruts = doc ? gouge::BrutsDeLaPhaseCourante(*doc, assemblage) : std::vector<gouge::CarteBrut>{};
    auto op = std::make_shared<ModeleOperation>();
    model::CopyFields(*source, *op);
    const auto mouvements = MouvementsCalcules(*op, *outil, geometrie, carte, extremes, zMaxi, zMini);
    if (mouvements.empty()) continue;
    // The moves down beside the walls: those above their top run over the part to reach them.
    std::vector<nc::MouvementCN> bas;
    for (const auto& m : mouvements)
      if (std::min(m.z0, m.z1) < zHaut * 1000 - 1e-3) bas.push_back(m);
    const gouge::FormeOutil coupe = gouge::OutilDe(*outil);
    const PorteeOutilTenu p = PorteeLeLong(*carte, tenu, rayon, bas, bruts->empty() ? nullptr : &*bruts, &coupe);
    if (p.troncon && p.z > portee) {
      portee = p.z;
      r.hauteur = p.troncon->bas;
      r.sommet = p.sommet;
      r.outil = outil->Designation;
      r.troncon = nc::NomTroncon(tenu, *p.troncon);
      r.besoin = OutilQuiAtteint(tenu, p, zPied * 1000);
    }
  }
  // Rounded up to the thousandth the program writes (metres): the holder then stays clear of
  // the top.
  const double zPortee = std::ceil(portee * 1000 - 1e-6) / 1e6;
  if (!std::isfinite(portee) || !(zPortee > zPied + 1e-8) || !(zPortee < zHaut - 1e-8)) return r;
  // Every element of the contour stands on its floor: raised to the reach, its height less.
  const double leve = zPortee - zPied;
  for (long p = 1; p + 7 <= g.Count(); p += 8) {
    if (g.IsText(p) || g(p) == -2) continue;
    for (long k : {p + 3, p + 7})
      if (!g.IsText(k) && std::fabs(g(k) - zPied) < 1e-9) {
        r.anciens.push_back({k, g(k)});
        g.Set(k, zPortee);
      }
    if (!g.IsText(p + 4) && g(p + 4) > 0) {
      r.anciens.push_back({p + 4, g(p + 4)});
      g.Set(p + 4, std::max(0.0, g(p + 4) - leve));
    }
  }
  r.leve = true;
  r.zPied = zPied;
  r.zPortee = zPortee;
  return r;
}

void PorteeDuFond::Regler(vektrajet::ContexteCalcul& ctx, const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                          const std::string& composant, const ModeleOperation& op, const ModeleOutil& outil,
                          const ModeleDocument* doc, std::shared_ptr<std::vector<gouge::CarteBrut>>& bruts) {
  portee_ = {};
  outil_ = outil.Designation;
  tenue_ = vektrajet::CoupeeALaPortee(op.Typoper) ? gouge::TenueDuComposant(assemblage, composant, outil, doc, &bruts)
                                                  : nullptr;
  if (!tenue_) return;
  const auto t = tenue_;
  ctx.TenuLibre = [t](double x0, double y0, double z0, double x1, double y1, double z1) {
    return t->Libre(x0, y0, z0, x1, y1, z1);
  };
  ctx.TenuCoupe = [t](double x0, double y0, double z0, double x1, double y1, double z1) {
    t->Coupe(x0, y0, z0, x1, y1, z1);
  };
  ctx.portee = &portee_;
}

FondCoupe PorteeDuFond::Bilan(double dx, double dy) const {
  FondCoupe f;
  f.outil = outil_;
  f.gardee = portee_.gardee;
  f.bande = portee_.bande;
  f.zParoisFinies = portee_.zParoisFinies;
  f.bandeMini = portee_.bandeMini;
  f.x0 = portee_.x0 - dx, f.y0 = portee_.y0 - dy, f.x1 = portee_.x1 - dx, f.y1 = portee_.y1 - dy;
  f.parBande = portee_.parBande;
  for (auto& b : f.parBande) {
    b.paroi.x0 -= dx, b.paroi.x1 -= dx, b.paroi.cx -= dx;
    b.paroi.y0 -= dy, b.paroi.y1 -= dy, b.paroi.cy -= dy;
  }
  if (portee_.auDessus)
    f.dessus0 = portee_.zLaisseBas - portee_.zFond, f.dessus1 = portee_.zLaisseHaut - portee_.zFond;
  if (tenue_) {
    const auto a = tenue_->ArretAu(portee_.zFond);
    f.troncon = a.troncon;
    f.hauteur = a.hauteur;
    f.brut = a.brut;
    f.sortie = a.sortie;
  }
  return f;
}

bool FondALaPorteeEnJeu(const rt::ValueCollection& g,
                        const std::vector<std::pair<const ModeleOperation*, const ModeleOutil*>>& operations) {
  if (g.Count() < 16 || g.IsText(1) || g.IsText(2) || g(1) != -2 || (g(2) != 3 && g(2) != 4)) return false;
  double hauteur = 0;
  for (long p = 1; p + 7 <= g.Count(); p += 8)
    if (!g.IsText(p) && g(p) > -2 && !g.IsText(p + 4)) hauteur = std::max(hauteur, g(p + 4) * 1000);
  const double fond = g.IsText(12) ? 0 : g(12);
  for (const auto& [op, outil] : operations) {
    if (!op || !outil || !vektrajet::CoupeeALaPortee(op->Typoper)) continue;
    const nc::OutilTenu tenu = nc::OutilTenuDe(*outil);
    if (tenu.longueursConnues && tenu.BasAuRayon(outil->Diametre / 2) < std::max(hauteur, op->Profondeur))
      return true;
    // A path that no longer comes down to the floor (a contour whose lower levels the tool it was
    // worked out for did not reach) is worked out again for the tool it has now.
    if (!tenu.longueursConnues || !op->colTrajet || op->colTrajet->HasTexts()) continue;
    const auto& v = op->colTrajet->raw();
    double bas = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 8 <= v.size(); i += 8)
      if (v[i] > -2) bas = std::min(bas, v[i + 3]);
    if (std::isfinite(bas) && bas > fond + std::max(0.0, op->SurepZ) / 1000 + 1e-6) return true;
  }
  return false;
}

namespace {
// A contour's walls finished from their top down to a level only: where, and how far off them it
// runs below.
std::string ParoisFinies(const FondCoupe& c) {
  if (!std::isfinite(c.zParoisFinies)) return "";
  const std::string ecart = c.bandeMini > 0 && c.bandeMini < c.bande ? Mm(c.bandeMini) + " à " + Mm(c.bande)
                                                                      : Mm(c.bande);
  return ", qu'il ne finit que jusqu'à Z " + Mm(std::round(c.zParoisFinies * 1000) / 1000) +
         " (plus bas, il passe de " + ecart + " mm d'elles)";
}

// The band a contour left along each of its walls, the widest first: "2.1 mm le long de la paroi de
// X .. Y .. à X .. Y .. ; ...".
std::string BandesParParoi(const FondCoupe& c) {
  constexpr size_t kNommees = 8;
  auto arrondi = [](double mm) { return Mm(std::round(mm * 1000) / 1000); };
  std::vector<vektrajet::BandeDeParoi> b = c.parBande;
  std::stable_sort(b.begin(), b.end(), [](const auto& p, const auto& q) { return p.bande > q.bande; });
  std::string t;
  for (size_t i = 0; i < b.size() && i < kNommees; ++i) {
    const auto& p = b[i].paroi;
    t += (i == 0 ? "" : " ; ") + Mm(b[i].bande) + " mm le long de la paroi de X " + arrondi(p.x0) + " Y " + arrondi(p.y0) +
         " à X " + arrondi(p.x1) + " Y " + arrondi(p.y1);
  }
  if (b.size() > kNommees)
    t += " ; " + (b.back().bande < b[kNommees].bande ? "de " + Mm(b.back().bande) + " à " : std::string()) +
         Mm(b[kNommees].bande) + " mm le long des " + std::to_string(b.size() - kNommees) + " autres";
  return t;
}
}  // namespace

std::string TexteFondALaPortee(const std::string& entite, double zFond, const std::vector<FondCoupe>& coupes) {
  bool brut = false;
  for (const auto& c : coupes) brut = brut || c.brut;
  const std::string dans = brut ? "dans une paroi ou dans le brut laissé le long d'elle" : "dans une paroi";
  std::string texte = "FOND USINE A DISTANCE DE SES PAROIS\r\n" + entite + " : le fond à Z " + Mm(zFond) +
                      " n'est pas usiné jusqu'à ses parois : les outils, tels qu'ils sont tenus, n'en approchent pas "
                      "plus près sans entrer dans les parois qui s'élèvent au-dessus" +
                      (brut ? std::string(" ou dans le brut laissé le long d'elles") : std::string()) + ".";
  auto arrondi = [](double mm) { return Mm(std::round(mm * 1000) / 1000); };
  std::string conseil;
  for (const auto& c : coupes) {
    const long pourcent = std::lround(std::clamp(c.gardee, 0.0, 1.0) * 100);
    // A contour run further off its walls leaves a band of that width; passes cut short, a zone:
    // on the floor, or where the floor's passes were all kept, on the levels above it.
    const std::string zone = " entre X " + arrondi(c.x0) + " et X " + arrondi(c.x1) + ", Y " + arrondi(c.y0) +
                             " et Y " + arrondi(c.y1);
    texte += "\r\nL'outil " + c.outil +
             (c.bande > 0     ? " laisse une bande de " + Mm(c.bande) + " mm" +
                                    (c.parBande.empty() ? std::string() : std::string(" au plus")) +
                                    " le long des parois" + ParoisFinies(c)
              : c.dessus1 > 0 ? " laisse de la matière le long des parois de Z " + arrondi(zFond + c.dessus0) +
                                    " à Z " + arrondi(zFond + c.dessus1) + "," + zone + " (ses passes usinent " +
                                    std::to_string(pourcent) + " % du fond)"
                              : " laisse le fond non usiné le long des parois" + zone + " (ses passes en usinent " +
                                    std::to_string(pourcent) + " %)") +
             (c.troncon.empty() ? std::string(".")
                                : " : plus près, " + c.troncon +
                                      (c.hauteur > 0 ? ", à " + Mm(c.hauteur) + " mm au-dessus de sa pointe," : std::string()) +
                                      " entrerait " + dans + ".");
    if (c.bande > 0 && !c.parBande.empty())
      texte += "\r\nBande laissée par l'outil " + c.outil + ", paroi par paroi : " + BandesParParoi(c) + ".";
    if (c.sortie > 0 && conseil.find(c.outil) == std::string::npos)
      conseil += (conseil.empty() ? "" : ", ") + c.outil + " sorti d'au moins " + Mm(c.sortie) + " mm de son porte-outil";
  }
  bool parois = false;
  for (const auto& c : coupes) parois = parois || (c.bande > 0 && std::isfinite(c.zParoisFinies));
  texte += std::string(parois ? "\r\nPour finir les parois et usiner le fond jusqu'à elles, prenez "
                              : "\r\nPour usiner le fond jusqu'à ses parois, prenez ") +
           (conseil.empty() ? std::string("un outil qui sort davantage de son porte-outil") : "l'outil " + conseil) +
           ", ou usinez cette zone depuis une autre phase.";
  return texte;
}

namespace {
bool QueDesNombres(const rt::ValueCollection& v) {
  for (long i = 1; i <= v.Count(); ++i)
    if (v.IsText(i)) return false;
  return true;
}
}  // namespace

// The raise as ArreterALaPortee makes it: the z on the foot to the reach, every height less.
double LeveeDepuis(const rt::ValueCollection& lue, const rt::ValueCollection& gardee) {
  const long n = lue.Count();
  if (n < 16 || n != gardee.Count() || !QueDesNombres(lue) || !QueDesNombres(gardee)) return -1;
  auto pareil = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
  const double zPied = lue(12), zPortee = gardee(12), leve = zPortee - zPied;
  if (leve < -1e-9) return -1;
  const bool levee = leve > 1e-9;
  for (long p = 1; p + 7 <= n; p += 8) {
    const bool marqueur = lue(p) == -2;
    for (long k = p; k < p + 8; ++k) {
      const long j = k - p;
      if (levee && !marqueur && (j == 3 || j == 7) && pareil(lue(k), zPied)) {
        if (!pareil(gardee(k), zPortee)) return -1;
      } else if (levee && !marqueur && j == 4 && lue(k) > 0) {
        if (!pareil(gardee(k), std::max(0.0, lue(k) - leve))) return -1;
      } else if (!pareil(lue(k), gardee(k))) {
        return -1;
      }
    }
  }
  return levee ? leve : 0;
}

double ContourAuPied(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                     ModeleDocument& doc, const ModeleEntite& entite, rt::ValueCollection& lue) {
  lue.Clear();
  if (!app || !addIns || !doc.GeomCour || !entite.colProfils || !entite.colFace) return 0;
  const rt::ValueCollection& gardee = *entite.colProfils;
  if (entite.TypeEU != 1 || gardee.Count() < 16 || entite.colFace->Count() == 0) return 0;
  auto& geom = *doc.GeomCour;
  std::vector<rt::Variant> avant;
  for (long i = 1; i <= geom.Count(); ++i) avant.push_back(geom.ItemVariant(i));
  // The faces shown picked in the assembly, which the reading leaves unpicked.
  const auto actif = app->ActiveDoc();
  std::vector<std::shared_ptr<cad::Face>> choisies;
  if (actif && actif->SelectionManager())
    for (int i = 1; i <= actif->SelectionManager()->GetSelectedObjectCount(); ++i)
      if (auto f = std::dynamic_pointer_cast<cad::Face>(actif->SelectionManager()->GetSelectedObject3(i)))
        choisies.push_back(f);
  const auto ancien = rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return rt::vbOK; });
  bool lu = false;
  try {
    // The faces by their names, read as the recalculation reads them.
    geom.Clear();
    for (const auto& nom : *entite.colFace) geom.AddText(nom);
    auto sel = host::CreateObjectAs<::ClasRfSel>(kClasRfSelProgId);
    sel->phase = "F";
    sel->TypeEU0 = static_cast<short>(gardee.Item(3) > 2 ? -1 : 1);
    sel->NomComp = entite.NomComposant;
    lu = sel->SelectFace(actif, addIns);
    while (lu && geom.Count() > 0 && geom.IsText(1)) geom.Remove(1);
    lu = lu && geom.Count() >= 16 && QueDesNombres(geom) && geom.Item(2) == 1;
    if (lu) {
      ReporteMarqueurs(geom, gardee);
      for (long i = 1; i <= geom.Count(); ++i) lue.Add(geom.Item(i));
    }
  } catch (const std::exception&) {
    lu = false;
  }
  rt::SetMsgBoxHandler(ancien);
  geom.Clear();
  for (const auto& v : avant) geom.AddVariant(v);
  if (actif && !choisies.empty()) {
    actif->ClearSelection();
    for (size_t i = 0; i < choisies.size(); ++i) choisies[i]->Select(i != 0);
  }
  const double leve = lu ? LeveeDepuis(lue, gardee) : -1;
  if (!(leve > 0)) {
    lue.Clear();
    return 0;
  }
  return leve;
}

void ProfondeursALaPortee(ModeleOperation& op, double leve) {
  if (!SuitLesParois(op.Typoper) || leve == 0) return;
  op.Profondeur = std::max(0.0, op.Profondeur - leve);
  op.Xsecu = std::max(0.0, op.Xsecu - leve);
  op.ProfFilet = std::max(0.0, op.ProfFilet - leve);
}

}  // namespace corvane
