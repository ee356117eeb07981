// Contouring: the side of the tool runs along every profile of the machining geometry, with the
// lead-in and lead-out moves and the Z passes the operation asks for. Two toolpaths are kept:
// the contour path (the line the cutting edge follows) in FilTrajet/colTrajet, and the tool
// centre path in FilTrajet2/colTrajet2, lowered for a pointed tool so that it cuts at its
// effective diameter.
#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/modele.h"
#include "geometry/marqueur.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/decalage_inverse.h"
#include "toolpath/leads.h"
#include "toolpath/milling_pocket.h"
#include "toolpath/records.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

bool DecalageInverse = false;

using namespace contour;

namespace {

// A step of the contouring that gave nothing: what failed, in the user's words, for the box.
struct EchecEtape {
  std::string description;
};

const char* const kProfilTropCourt =
    "PROFIL PLUS COURT QUE L'OUTIL\r\nLe profil finit contre la pièce à ses deux bouts, moins d'un diamètre d'outil "
    "et deux surépaisseurs l'un de l'autre : choisir un outil plus petit\r\nOpération non traitée";
// No lead of any kind or length (down to kGardeNormaleMini along the normal) brings the tool
// onto the profile without cutting into a wall of the entity.
std::string PasDEntree(double diametre) {
  return "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE\r\nOpération non traitée\r\nAucun accostage de l'outil D" +
         rt::TexteNombre(diametre) +
         ", même normal et raccourci, ne rejoint le profil sans entamer une paroi de l'entité : choisir un outil "
         "plus petit";
}
// The shortest normal lead tried (metres): a tenth of a millimetre off the centre path.
constexpr double kGardeNormaleMini = 1e-4;
// A round of the profile smaller than the tool's radius and the allowance: a tool whose radius
// and allowance fit in it follows it.
// An inner corner's round picked alone that the cutter, wider, never touches: the contour would
// cut the walls beside it and leave the round as it stands.
std::string CongePlusPetit(double rayonConge, double diametre) {
  auto mm = [](double m) { return rt::TexteNombre(m * 1000); };
  return "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon " + mm(rayonConge) + " mm : l'outil D" +
         rt::TexteNombre(diametre) + " tourne dans le coin à son rayon de " + mm(diametre / 2000) +
         " mm et ne la touche pas\r\nOpération non traitée\r\nSélectionner le fond ou la paroi que le congé "
         "raccorde, ou choisir un outil de rayon " + mm(rayonConge) + " mm au plus";
}
// Play (metres) on a cutter's radius equal to the round's: it touches the round.
constexpr double kJeuConge = 1e-6;
std::string ProfilTropPetit(double diametre) {
  return "PROFIL PLUS PETIT QUE L'OUTIL\r\nLe centre de l'outil ne peut suivre le profil décalé de son rayon et de "
         "la surépaisseur (un arc de rayon trop petit)\r\nOpération non traitée\r\nOutil D" +
         rt::TexteNombre(diametre) + " : choisir un outil plus petit";
}

// Metres: the height above the level below which the part is not looked at at an open profile's
// ends (the floor the wall stands on).
constexpr double kAuDessusDuNiveau = 1e-5;
// Metres: how finely the rounds' top is placed, where a closed pocket's section stops widening
// across the rounds at its floor.
constexpr double kPasSectionContour = 1e-4;
// The steepest a pocket's drafted walls are read as walls (tan 15 degrees), and how far (metres) a
// level's section may fall short of the line the walls above it draw: the part's map places a
// wall up to a step off (0.1 mm, 0.14 across a diagonal) at each level, and the line read from
// those levels is as rough.
constexpr double kPenteParoiMaxi = 0.27;
constexpr double kJeuDepouille = 0.25e-3;


// Metres: two levels closer than this are one.
constexpr double kJeuBande = 1e-6;

// Lead-in families: approach and retract pieces built apart (A), lead moves built into the
// profile (B), ramp entry (C), approach segment of a -4 profile (D).
enum class Famille { A, B, C, D };

// What failed, as the error box says it.
constexpr const char* kEchecSens =
    "Le sens ou le point de départ d'un profil n'a pu être fixé";
constexpr const char* kEchecSurep =
    "Le profil décalé de la surépaisseur est vide";
constexpr const char* kEchecCentre =
    "Aucune trajectoire du centre de l'outil ne tient le long du profil : choisir un outil plus petit";
constexpr const char* kEchecContact =
    "Le profil atteint par l'outil est vide : choisir un outil plus petit";
constexpr const char* kEchecRecouvrement =
    "Le recouvrement du profil fermé n'a pu être tracé";
constexpr const char* kEchecLead =
    "L'entrée ou la sortie de l'outil n'a pu être tracée : réduire les gardes d'accostage et de dégagement";
constexpr const char* kEchecFil =
    "La trajectoire n'a pu être convertie en fil";

void Exiger(bool ok, const char* description) {
  if (!ok) throw EchecEtape{description};
}

// Input copy: the profiles of geom whose -2 marker does not say "not machined" (kind 5); a -4
// profile goes with the -2 profile before it. A neighbouring outline of the floor (beside walls
// contoured alone) is copied as a closed profile of its own, its number set in voisins (from 1):
// offset with the others, it holds the leads clear of it, and is not contoured.
void CopieEntree(const rt::ValueCollection& g, ClassGeom& in, const ModeleOperation& op, std::vector<bool>& voisins) {
  const long n = g.Count();
  bool pris = false;
  voisins.assign(1, false);
  for (long i = 1; i <= n; i += 8) {
    double rec[8];
    for (int j = 0; j < 8; ++j) rec[j] = g.Item(i + j);
    if (rec[0] == -2) {
      const bool voisin = ProfilVoisin(g, i);
      pris = rec[2] != 5 || voisin;
      if (voisin) {
        rec[2] = 2;
        rec[5] = 0;
      }
      // Type 16 sets the kind of closed profiles from the lead-in code.
      if (op.Typoper == 16 && rec[2] < 3 && !voisin) rec[2] = op.Accostage > 3 ? 2 : 1;
      if (pris) voisins.push_back(voisin);
    }
    if (pris) rt::Obj(in.colGeom).Append(rec, 8);
  }
}


// How a closed profile is entered, for the room its lead-in needs beside a wall corner.
enum class Entree { Tangente, Normale, Rampe };

// A closed centre path that starts on a sharp corner has the tool sitting in a corner of the
// wall that it cannot reach, the contact path turning about it there: a tangent lead arc onto
// that start would cut the wall behind the tool, a normal lead into an acute corner would cut
// it too, and an overlap over that turn has no offset. Both paths then start further on,
// along the side that leaves the corner, where the lead-in stays inside the corner (a
// hundredth of a millimetre more, so that the overlap starts on the side itself).
void SortirDuCoin(ClassGeom& contact, ClassGeom& centre, Entree entree, double garde, double R,
                  int deport, int k) {
  if (deport == 0) return;  // no side for the tool: nothing to go round
  const long m = centre.IndexProfil(k);
  if (m == 0 || centre.TypeElem(1, k) != 0 || centre.NbPoints(k) < 3) return;
  const auto ang = centre.AngOnPt(1, k);
  const double aIn = AngleArrivee(centre, k), aOut = ang[1];
  const double tour = std::remainder(aOut - aIn, 2 * kPi);
  if (std::fabs(tour) < 1e-9) return;
  // Angle of the wall's corner on the tool's side. Swept back from the start, the tangent lead
  // arc comes garde·sin 45° behind it and garde·(1 − cos 45°) off the side; the normal lead
  // runs garde off the side.
  const double alpha = kPi - std::fabs(tour);
  if (alpha < 1e-6) return;
  const double cot = std::max(0.0, std::cos(alpha) / std::sin(alpha));
  double t = 1e-5;
  if (entree == Entree::Tangente)
    t += garde * (std::sin(kPi / 4) + cot * (1 - std::cos(kPi / 4)));
  else if (entree == Entree::Normale)
    t += garde * cot;
  ClassPoint V, V2;
  centre.Point(V, 1, k);
  centre.Point(V2, 2, k);
  if (V.Distance(V2) <= t + 1e-6) return;
  DemarrerLesDeux(contact, centre, PolarDe(V, aOut, t), aOut, R, deport, k);
}

// Leads a control's radius compensation can follow. The tangent lead's arc, an eighth of a turn
// reached along its radius, shrinks under compensation to the clearance itself; the tool's
// side line meets it within its eighth of a turn only when the clearance exceeds R √2. The
// straight leads of an open profile end in a side step of R, which the control can follow
// only from a clearance of (√2 − 1) R. Below, no control runs the program ("concave corner
// cannot be reached"): the clearance is enlarged to its bound and a hundredth of a millimetre
// more, and the operation says so.
struct GardesCompensees {
  double R = 0;
  // Metres: the clearance asked for and the one used, for the approach and the retract (0:
  // not enlarged).
  double demandee[3] = {0, 0, 0}, portee[3] = {0, 0, 0};
  double Tangente(double garde, int quelle) { return AuMoins(garde, R * std::sqrt(2.0), quelle); }
  double Ouverte(double garde, int quelle) { return AuMoins(garde, (std::sqrt(2.0) - 1) * R, quelle); }
  // The normal lead is the move that switches compensation on: it must be longer than R.
  double Normale(double garde, int quelle) { return AuMoins(garde, 0, quelle); }
  // A straight lead-out along the normal turns a right angle towards the tool's side: the
  // control stops the tool where the offsets meet, a radius before the lead-out's foot, which
  // must still lie on the overlap.
  double Recouvrement(double rec) { return AuMoins(rec, R, 2); }
  // A lead shortened so that it clears the part, approach and retract (metres; 0: none).
  double raccourcieDe[2] = {0, 0}, raccourcieA[2] = {0, 0};
  // A closed profile led in along the normal because no tangent lead clears.
  bool normaleAuLieuDeTangente = false;
  void Raccourcie(double de, double a, int quelle) {
    if (a >= de - 1e-9) return;
    raccourcieDe[quelle] = de;
    raccourcieA[quelle] = raccourcieA[quelle] > 0 ? std::min(raccourcieA[quelle], a) : a;
  }
  double AuMoins(double garde, double mini, int quelle) {
    if (garde > mini) return garde;
    const double g = mini + 1e-5;
    demandee[quelle] = garde;
    portee[quelle] = std::max(portee[quelle], g);
    return g;
  }
  // The message of the operation, empty when nothing was enlarged or shortened.
  std::string Message() const {
    std::string t;
    const char* const noms[3] = {"GARDE D'ACCOSTAGE PORTEE", "GARDE DE DEGAGEMENT PORTEE", "RECOUVREMENT PORTE"};
    for (int q = 0; q < 3; ++q)
      if (portee[q] > 0)
        t += std::string("\r\n") + noms[q] + " DE " + rt::TexteNombre(demandee[q] * 1000) + " A " +
             rt::TexteNombre(portee[q] * 1000) + " mm";
    const std::string phrase = "\r\nLa correction de rayon de la commande ne peut suivre un ";
    if (portee[0] > 0 || portee[1] > 0) t += phrase + "accostage plus court pour cet outil";
    if (portee[2] > 0) t += phrase + "recouvrement plus court pour cet outil";
    const char* const raccourcies[2] = {"GARDE D'ACCOSTAGE RACCOURCIE", "GARDE DE DEGAGEMENT RACCOURCIE"};
    for (int q = 0; q < 2; ++q)
      if (raccourcieA[q] > 0)
        t += std::string("\r\n") + raccourcies[q] + " DE " + rt::TexteNombre(raccourcieDe[q] * 1000) +
             " A " + rt::TexteNombre(raccourcieA[q] * 1000) + " mm";
    if (raccourcieA[0] > 0 || raccourcieA[1] > 0) t += "\r\nUn accostage plus long couperait la pièce";
    if (normaleAuLieuDeTangente)
      t += "\r\nACCOSTAGE NORMAL AU LIEU DE TANGENT\r\nAucun accostage tangent ne tient entre les parois de "
           "l'entité";
    return t;
  }
};

// An open profile of arcs alone (a round picked alone) that turn about the tool's side with a
// radius no larger than the tool's: the tool's centre cannot follow it, its offset turns
// inside out or shrinks to a point. The offset side is the right of travel for kinds 1 and 3,
// the left for 2 and 4; an arc turns about its left when counter-clockwise (1).
bool RondTropPetit(ClassGeom& g, double R, int k) {
  const int kind = g.typegeom(k);
  if (kind != 3 && kind != 4) return false;
  const double cote = kind == 3 ? -1 : 1;
  const long m = g.IndexProfil(k);
  const rt::ValueCollection& v = rt::Obj(g.colGeom);
  bool arc = false;
  for (long i = m + 8; m > 0 && i + 15 <= v.Count() && v.Item(i + 8) > -2; i += 8) {
    const double t = v.Item(i);
    if (t != cote) return false;
    const double r = std::hypot(v.Item(i + 1) - v.Item(i + 5), v.Item(i + 2) - v.Item(i + 6));
    if (r > R + 1e-6) return false;
    arc = true;
  }
  return arc;
}

// The contact path's end this far (metres) from the allowance contour's own end: the offset ate
// the end element, and the tool cannot reach that end.
constexpr double kBoutRogne = 1e-5;

}  // namespace

bool RefusCongeChoisi(ModeleOperation& op, const rt::Values& geom, double diametre) {
  const auto& g = rt::Obj(geom);
  for (long i = 1; i + 7 <= g.Count(); i += 8) {
    if (g.Item(i) != -2) continue;
    const double conge = RayonCongeChoisi(g, i);
    if (conge > 0 && diametre / 2000 > conge + kJeuConge) {
      RefusStrategie(op, CongePlusPetit(conge, diametre));
      return true;
    }
  }
  return false;
}

namespace {
// Whether every profile of `parois` runs straight, one line after another in one direction: an
// open pocket's walls pushed out to their section are run so. At a corner, the section's corner
// rounded about the floor edge's own is not the corner the control's compensation turns along
// the walls, and the two paths part there.
bool ParoisDroites(ClassGeom& parois) {
  const std::vector<double>& v = rt::Obj(parois.colGeom).raw();
  double dx = 0, dy = 0;
  for (size_t i = 8; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2 || v[i - 8] <= -2) {
      dx = dy = 0;
      continue;
    }
    if (v[i - 8] != 0) return false;  // an arc
    const double ex = v[i + 1] - v[i - 7], ey = v[i + 2] - v[i - 6], l = std::hypot(ex, ey);
    if (l < 1e-9) continue;
    if ((dx != 0 || dy != 0) && std::fabs(dx * ey - dy * ex) / l > 1e-6) return false;
    dx = ex / l, dy = ey / l;
  }
  return true;
}
}  // namespace

void ClassTraj::Contourner(ModeleOperation& op, const rt::Values& geomEntree, ModeleOutil& out,
                           const MatiereAutour& matiere, const std::vector<double>& elargiParParoi) {
  const char* const kEtape = "Tracé de la trajectoire de contournage";
  try {
    const OutilEffectif outil = OutilContournage(out);
    const double R = outil.D / 2000;
    const double Dm = outil.D / 1000;
    const double dzPointe = outil.dz;
    const double gardeAccDemandee = op.GardeAccoste / 1000;
    const double gardeDegDemandee = op.GardeDegage / 1000;
    const int deport = op.Deport;
    GardesCompensees compense;
    compense.R = R;
    const int accostDemande = op.Accostage;
    TraiterProfilsCirculaires(geomEntree);
    ClassGeom tc, tcs;  // contour toolpath, centre toolpath
    // How far the band's profiles are pushed out to the part: a closed pocket's section at its
    // levels, wider than its floor's edge across the rounds at its foot (metres).
    double elargiBande = 0;
    // Whether an open profile pushed out so met the part at one of its ends (it then stops short
    // of it and is led across the wall there, from inside the pocket).
    bool boutContreLaPiece = false;
    // The walls run further off than the allowance, each by its own amount (metres).
    const std::vector<ParoiDuContour> parois =
        elargiParParoi.empty() ? std::vector<ParoiDuContour>{} : ParoisDuContour(rt::Obj(geomEntree));
    std::vector<double> ecartsParParoi;
    if (parois.size() == elargiParParoi.size())
      for (const double e : elargiParParoi) ecartsParParoi.push_back(std::max(0.0, e) / 1000);

    // The contour of the profiles of geom at the levels asked (heights above the bottom level,
    // from the top down; all the operation's levels when none are given), added to tc and tcs.
    // False once the operation is refused.
    auto bande = [&](const rt::Values& geom, const std::vector<double>* niveauxChoisis) -> bool {
      ClassGeom in;
      std::vector<bool> voisins;
      CopieEntree(rt::Obj(geom), in, op, voisins);
      auto voisin = [&](int k) { return k >= 0 && k < static_cast<int>(voisins.size()) && voisins[static_cast<size_t>(k)]; };
      const std::vector<leads::Opening> ouvertures = leads::OpeningsOf(rt::Obj(geom));

      // Preparation: sense, start point and arcs of each machined profile.
      int nb = in.NbProfil();
      std::vector<bool> retourneApres(static_cast<size_t>(nb) + 1, false);
      // The ends of each open profile that stand against material, in the direction it is run.
      std::vector<std::array<bool, 2>> contreMatiere(static_cast<size_t>(nb) + 1, {false, false});
      // How far beyond each such end the material starts (metres).
      std::vector<std::array<double, 2>> ecarts(static_cast<size_t>(nb) + 1, {0.0, 0.0});
      for (int k = 1; k <= nb; ++k) {
        const int kind = in.typegeom(k);
        if (kind == 5) {
          in.Supprime(k);
          if (k < static_cast<int>(voisins.size())) voisins.erase(voisins.begin() + k);
          --nb;
          --k;
          continue;
        }
        if (kind == 3 || kind == 4) {
          // Read, then cleared: the offsets and the toolpath carry no such mark.
          rt::ValueCollection& v = rt::Obj(in.colGeom);
          const long m = in.IndexProfil(k);
          auto& b = contreMatiere[static_cast<size_t>(k)];
          b = {BoutContreMatiere(v, m, 0), BoutContreMatiere(v, m, 1)};
          auto& e = ecarts[static_cast<size_t>(k)];
          for (int j = 0; j < 2; ++j)
            if (b[static_cast<size_t>(j)]) {
              e[static_cast<size_t>(j)] = EcartContreMatiere(v, m, j);
              v.Set(m + 5 + j, 0);
            }
          // Run the other way, its start is its end.
          if ((kind == 3 && deport == 1) || (kind == 4 && deport == -1)) {
            std::swap(b[0], b[1]);
            std::swap(e[0], e[1]);
          }
        }
        if (kind == 1 || kind == 2) {
          const int s = in.sens(k);
          bool retourne = false;
          if (s == -1) {
            Exiger(in.Reverse(k), kEchecSens);
            retourne = true;
          }
          retourneApres[k] = (deport * s == 1 && kind == 1) || (deport * s == -1 && kind == 2);
          Exiger(in.Origine(retourne, k), kEchecSens);
        } else if (kind == 3 || kind == 4) {
          if ((kind == 3 && deport == 1) || (kind == 4 && deport == -1)) Exiger(in.Reverse(k), kEchecSens);
        }
        in.ScinderArc(k);
      }
      // Each wall stands back by its own widening before the allowance is taken off them all. At
      // an open profile's ends the tool keeps off the part beyond them, and runs out through the
      // openings, by the allowance and the widening of the wall it starts or ends along.
      std::vector<std::array<double, 2>> ecartsAuxBouts(static_cast<size_t>(nb) + 1, {0.0, 0.0});
      if (!ecartsParParoi.empty())
        for (int k = 1; k <= nb; ++k)
          if (!voisin(k))
            Exiger(EcarterParParoi(in, k, parois, ecartsParParoi, &ecartsAuxBouts[static_cast<size_t>(k)]), kEchecSurep);

      // Allowance contour, centre path, and the reachable contour (the centre path brought back
      // by the tool radius: the allowance contour with a tool-radius arc in every corner the
      // tool cannot reach).
      DecalageInverse = false;
      GeomPtr surep;
      if (elargiBande > 0) {
        // The section the part leaves at the band's levels, as the roughing clears it: the
        // floor's edge pushed out with its corners rounded about the edge's own. Pushed out
        // square, a corner would run past the walls' upright round wider than the floor's.
        // (Inverse: a closed profile stays closed at a corner where it starts.)
        DecalageInverse = true;
        GeomPtr section = in.Decale(-elargiBande, 0, true);
        DecalageInverse = false;
        Exiger(section != nullptr, kEchecSurep);
        surep = section->Decale(op.SurepXY / 1000, 0, false);
      } else {
        surep = in.Decale(op.SurepXY / 1000, 0, false);
      }
      Exiger(surep != nullptr, kEchecSurep);
      GeomPtr centre = surep->Decale(R, 0, true);
      // Nothing left of a contour of arcs offset by the tool's radius: a round the tool cannot
      // follow.
      if (!centre) {
        bool arc = false;
        for (long i = 9; i <= rt::Obj(surep->colGeom).Count(); i += 8) {
          const double t = surep->item(i);
          arc = arc || t == 1 || t == -1;
        }
        if (arc) {
          RefusStrategie(op, ProfilTropPetit(outil.D));
          return false;
        }
      }
      Exiger(centre != nullptr, kEchecCentre);
      // Under the control's radius compensation the program is the contour, which the control
      // offsets itself: a profile that the tool cannot follow (a round no larger than the tool and
      // the allowance, picked alone, whose offset turns inside out or leaves only a plunge of the
      // tool's centre) would be cut into by the control's own offset. Such an operation is
      // refused, not coded.
      if (deport != 0) {
        for (int k = 1; k <= surep->NbProfil(); ++k)
          if (!voisin(k) && RondTropPetit(*surep, R, k)) {
            DecalageInverse = false;
            RefusStrategie(op, ProfilTropPetit(outil.D));
            return false;
          }
        for (int k = 1; k <= centre->NbProfil() && k <= in.NbProfil(); ++k) {
          if (!voisin(k) && centre->item(centre->IndexProfil(k)) == -4 && in.item(in.IndexProfil(k)) == -2) {
            DecalageInverse = false;
            RefusStrategie(op, ProfilTropPetit(outil.D));
            return false;
          }
        }
      }
      DecalageInverse = true;
      GeomPtr contact = centre->Decale(-R, 0, true);
      DecalageInverse = false;
      Exiger(contact != nullptr, kEchecContact);
      Exiger(rt::Obj(contact->colGeom).Count() >= 24, kEchecContact);
      ClassGeom& cc = *contact;
      ClassGeom& cs = *centre;

      // Z levels (metres): n roughing passes spaced by pas above a last pass of depth last at z0.
      const NiveauxZ niv = PlanNiveaux(op, cc.item(12), cc.item(5) == 1);
      const double z0 = niv.zBas;
      // The ends are held against the part at the lowest level the band runs: a band pushed out
      // to the walls' section runs over the rounds at their foot, which it does not meet.
      double zBouts = z0;
      if (elargiBande > 0 && niveauxChoisis && !niveauxChoisis->empty())
        zBouts = z0 + *std::min_element(niveauxChoisis->begin(), niveauxChoisis->end());
      const double zC = niv.zDegage + dzPointe;
      int n = niv.n;
      const double pas = niv.pas;
      const double last = niv.derniere;
      if (cc.item(12) != z0) {
        cc.DeplZ(z0, 0);
        cs.DeplZ(z0, 0);
      }

      const int nbProfils = cc.NbProfil();
      for (int k = 1; k <= nbProfils; ++k) {
        if (voisin(k)) continue;
        // The lead asked, which a closed profile too narrow for it may change for a normal one.
        int accost = accostDemande;
        if (k < static_cast<int>(retourneApres.size()) && retourneApres[k]) {
          Exiger(surep->Reverse(k), kEchecSens);
          Exiger(cc.Reverse(k), kEchecSens);
          Exiger(cs.Reverse(k), kEchecSens);
        }
        if (deport != 0) CoinsAuRayonOutil(cc, cs, R, k);
        auto surepAuBout = [&](int b) {
          return op.SurepXY / 1000 +
                 (k < static_cast<int>(ecartsAuxBouts.size()) ? ecartsAuxBouts[static_cast<size_t>(k)][static_cast<size_t>(b)] : 0);
        };
        const long m = cc.IndexProfil(k);
        const double marqueur = cc.item(m);

        // An end of an open profile that stands against material: both paths stop the tool's
        // radius and the allowance short of it, so that the tool's side stays the allowance off
        // that material, as off the profile's own wall.
        std::array<bool, 2> bouts = {false, false};
        if (k < static_cast<int>(contreMatiere.size()) && marqueur == -2 && !cc.IsClose(k) &&
            cc.item(m + 7) != 999)
          bouts = contreMatiere[static_cast<size_t>(k)];
        for (int b = 0; b < 2; ++b) {
          if (!bouts[static_cast<size_t>(b)]) continue;
          // Material beside the line that starts beyond the end leaves that much more room.
          const double ecart = k < static_cast<int>(ecarts.size()) ? ecarts[static_cast<size_t>(k)][static_cast<size_t>(b)] : 0;
          const double court = R + surepAuBout(b) - ecart;
          // Material that far past the end leaves the tool room at the end itself, not for a
          // run-on and a lead of any length: the run-on goes on along the line as far as it was
          // asked, stopping the tool its radius and the allowance short of that material, and
          // leaves the wall across it there, as at an end against material (the tool keeping to
          // the band beside the line where nothing stands nearer).
          if (court <= 1e-9) {
            // An end element that the offset ate (a shoulder shorter than the tool's radius past
            // an inner corner) leaves the tool on the wall before it: its line there runs on into
            // the part beyond the shoulder. The tool stops where it stands and leaves across the
            // wall, as at an end against material.
            const ClassPoint bout = b == 0 ? PremierPoint(*surep, k) : DernierPoint(*surep, k);
            const ClassPoint atteint = b == 0 ? PremierPoint(cc, k) : DernierPoint(cc, k);
            if (std::hypot(bout.x - atteint.x, bout.y - atteint.y) > kBoutRogne) continue;
            const double demande = b == 0 ? gardeAccDemandee : gardeDegDemandee;
            leads::RunOn(cc, cs, std::min(demande, -court), b == 0, k);
            continue;
          }
          if (!Raccourcir(cc, k, court, b == 0) || !Raccourcir(cs, k, court, b == 0)) {
            DecalageInverse = false;
            RefusStrategie(op, kProfilTropCourt);
            return false;
          }
        }

        // What the part beside the wall leaves the tool at the profile's ends, the part known: the
        // tool at the lowest level, its radius and allowance off the part. An end where it meets
        // the part (the wall its end runs on into, past a round of the corner narrower than the
        // tool) is drawn back along the path to where it stands clear, and led across the wall
        // there; the run-on and lead past an end go only as far as it stays clear (material
        // beside a short wall's end, a round wall's own curve running on past its tangent),
        // then across the wall.
        if (matiere && marqueur == -2 && !cc.IsClose(k) && cc.item(m + 7) != 999) {
          double rayon = 0;
          const OutilLibre libre = [&](const ClassPoint& p) {
            return !matiere(p.x * 1000, p.y * 1000, rayon * 1000, (zBouts + kAuDessusDuNiveau) * 1000);
          };
          for (int b = 0; b < 2; ++b) {
            rayon = R + std::max(0.0, surepAuBout(b)) - kJeuMatiere;
            const int recul = ReculerHorsMatiere(cc, cs, k, b == 0, libre);
            if (recul != 0) {
              if (recul > 0) bouts[static_cast<size_t>(b)] = true;
              boutContreLaPiece = boutContreLaPiece || elargiBande > 0;
              continue;
            }
            // A lead along the normal leaves the wall at its end, across it.
            if (bouts[static_cast<size_t>(b)] || accost == 1 || accost == 5) continue;
            const double demande = b == 0 ? gardeAccDemandee : gardeDegDemandee;
            const double dir = b == 0 ? AngleDepart(cs, k) + kPi : AngleArrivee(cs, k);
            const ClassPoint bout = b == 0 ? PremierPoint(cs, k) : DernierPoint(cs, k);
            const double course = CourseLibre(bout, dir, demande + R, libre);
            if (course >= demande + R) continue;
            bouts[static_cast<size_t>(b)] = true;
            boutContreLaPiece = boutContreLaPiece || elargiBande > 0;
            if (course > kJeuMatiere) leads::RunOn(cc, cs, std::min(demande, course), b == 0, k);
          }
        }

        // End arcs of an open profile: the contour path starts and ends at the allowance
        // contour's own end points, about the centre path's ends (not at an end that stops
        // short of material). Where the tool cannot reach that end point (the end element,
        // shorter than the tool's radius past an inner corner, is eaten by the offset: a short
        // shoulder at the end of the chain), the profile beyond the tool stands in the way of a
        // run-on along that end, whose direction the pivot would turn towards the part: the end
        // is left where the tool stops, and led across the wall as an end against material.
        if ((accost < 2 || accost == 4 || accost == 5) && marqueur == -2 && !cc.IsClose(k)) {
          const double h = cc.Hauteur(1, k);
          ClassPoint P2 = PremierPoint(cc, k);
          ClassPoint P1 = AvecZ(PremierPoint(*surep, k), P2.z);
          ClassPoint P3 = PremierPoint(cs, k);
          const bool rogneDebut = !bouts[0] && P1.Distance(P2) > kBoutRogne;
          if (!bouts[0] && !rogneDebut && P1.Distance(P2) > 1e-6)
            InsererApres(cc, m + 7, {1, P1.x, P1.y, P1.z, h, P3.x, P3.y, P3.z});
          ClassPoint Pl;
          const long il = cc.DerPoint(Pl, k);
          P1 = AvecZ(DernierPoint(*surep, k), Pl.z);
          P3 = DernierPoint(cs, k);
          const bool rogneFin = !bouts[1] && P1.Distance(Pl) > kBoutRogne;
          if (rogneDebut) bouts[0] = true;
          if (rogneFin) bouts[1] = true;
          if (!bouts[1] && P1.Distance(Pl) > 1e-6) {
            cc.Modif(il, 1);
            cc.Modif(il + 5, P3.x);
            cc.Modif(il + 6, P3.y);
            cc.Modif(il + 7, P3.z);
            InsererApres(cc, il + 7, {0, P1.x, P1.y, P1.z, h, 0, 0, 0});
          }
        }

        // Under the control's radius compensation (a side given) the tangent leads and the
        // straight leads of an open profile need room for the tool's radius.
        const bool lead = deport != 0 && marqueur == -2 && cc.item(m + 7) != 999;
        const bool tangente = lead && (accost == 0 || accost == 4) && (cc.typegeom(k) < 3 || accost == 4);
        const bool ouverte = lead && accost == 0 && cc.typegeom(k) >= 3;
        double gardeAcc = gardeAccDemandee, gardeDeg = gardeDegDemandee;
        if (tangente) gardeAcc = compense.Tangente(gardeAcc, 0);
        if (lead && (accost == 1 || accost == 5)) gardeAcc = compense.Normale(gardeAcc, 0);
        if (ouverte) {
          gardeAcc = compense.Ouverte(gardeAcc, 0);
          gardeDeg = compense.Ouverte(gardeDeg, 1);
        }

        bool remonter = false;
        if (marqueur == -2 && cc.typegeom(k) < 3 && cc.item(m + 7) != 999) {
          const Entree e = (accost == 0 || accost == 4) ? Entree::Tangente
                           : (accost == 1 || accost == 5) ? Entree::Normale
                                                           : Entree::Rampe;
          SortirDuCoin(cc, cs, e, gardeAcc, R, deport, k);
          // The tangent and normal leads leave the profile's own line: they must clear the
          // other profiles as well as this one's corners. Levels joined by a plunge at the
          // lead's end (no overlap) turn round that end.
          const bool auBout = n > 0 && op.Recouvre / 1000 <= 0.0001;
          // Walls contoured alone whose own path passes nearer a neighbouring outline of the floor
          // than the tool's radius (an island closer to the wall than the tool is wide): no lead
          // helps; the check against the part refuses the path, naming where it cuts.
          const bool serre = std::any_of(voisins.begin(), voisins.end(), [](bool v) { return v; }) &&
                             CheminEntame(cs, *surep, R, k);
          // Finds leads that clear the part, with the turn between levels joined at the lead's end
          // (demiTour) or without; false when none does, the leads and their messages then left
          // as they were.
          auto trouver = [&](const bool demiTour) {
            if (!LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k)) return true;
            DemarrerSurUnCote(cc, cs, *surep, accost, demiTour, gardeAcc, R, deport, k);
            // Nowhere clear (an island too close to the wall all round for the lead asked, a
            // pocket too small for it): the lead is shortened until it clears, a normal lead to
            // any length (a control follows it whatever its length), a tangent one not below the
            // least the control's compensation follows.
            const bool libre =
                !LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k);
            const double mini = e == Entree::Tangente ? R * std::sqrt(2.0) + 1e-5 : 0;
            double essayee = gardeAcc;
            for (const double f : {0.75, 0.5, 0.25}) {
              const double g = std::max(gardeAcc * f, mini);
              if (libre || g >= essayee - 1e-9) break;
              essayee = g;
              DemarrerSurUnCote(cc, cs, *surep, accost, demiTour, g, R, deport, k);
              if (LeadsEntament(cc, cs, *surep, accost, false, demiTour, g, g, Dm, deport, k)) continue;
              compense.Raccourcie(gardeAcc, g, 0);
              gardeAcc = g;
              break;
            }
            // Still nowhere clear (a slot hardly wider than the tool, whose centre path leaves a
            // millimetre or less beside it): a normal lead, which the control follows at any
            // length, goes on shortening by halves; a tangent one, which cannot be that short
            // under compensation, is replaced by a normal one, from its own length down.
            if (LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k)) {
              const bool normale = e == Entree::Normale;
              const int acc = normale ? accost : (accost == 4 ? 5 : 1);
              std::vector<double> essais;
              for (double g = normale ? essayee / 2 : gardeAcc; g >= kGardeNormaleMini; g /= 2) essais.push_back(g);
              // On a round of the centre path of radius rc that the tool runs inside, the side line
              // of a normal lead meets the round sqrt(rc² - R²) from its centre: the shortest lead
              // whose end lies no nearer the round than that meeting.
              ClassPoint o, P1;
              const double t1 = cs.TypeElem(1, k);
              if ((t1 == 1 || t1 == -1) && cs.Centre(o, 1, k) && cs.Point(P1, 1, k)) {
                const double rc = P1.Distance(o);
                const double g = rc - std::sqrt(std::max(0.0, rc * rc - R * R));
                if (g >= kGardeNormaleMini && g < essais.front() - 1e-9) essais.push_back(g);
              }
              std::sort(essais.begin(), essais.end(), std::greater<double>());
              for (const double g : essais) {
                DemarrerSurUnCote(cc, cs, *surep, acc, demiTour, g, R, deport, k);
                if (LeadsEntament(cc, cs, *surep, acc, false, demiTour, g, g, Dm, deport, k)) continue;
                if (!normale) {
                  // The tangent lead's least length for the control no longer applies.
                  compense.portee[0] = 0;
                  compense.normaleAuLieuDeTangente = true;
                }
                compense.Raccourcie(gardeAccDemandee, g, 0);
                gardeAcc = g;
                accost = acc;
                break;
              }
            }
            return !LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k);
          };
          if (lead && e != Entree::Rampe && !serre && !trouver(auBout)) {
            // No lead clears the half turn a radius past its end (a slot a little wider than the
            // tool, several levels deep: the turn reaches the far wall whatever the lead's
            // length): the levels are not joined there. Each is left up its lead-out and entered
            // down its lead-in from above, as a single level is, with no turn between them.
            if (!auBout || !trouver(false)) {
              DecalageInverse = false;
              RefusStrategie(op, PasDEntree(outil.D));
              return false;
            }
            remonter = true;
          }
        }
        if (lead && cc.typegeom(k) >= 3 &&
            LeadsEntament(cc, cs, *surep, accost, true, false, gardeAcc, gardeDeg, Dm, deport, k, bouts)) {
          // An open profile's ends are its own: its leads shorten instead, the approach alone,
          // the retract alone, then both, not below what the control's compensation follows.
          // (Leads along the normal have no retract clearance of their own.)
          const double miniAcc = accost == 0   ? (std::sqrt(2.0) - 1) * R + 1e-5
                                 : accost == 4 ? R * std::sqrt(2.0) + 1e-5
                                               : 0;
          const double miniDeg = accost == 0 ? miniAcc : accost == 4 ? 0 : gardeDeg;
          for (const double f : {0.75, 0.5, 0.25}) {
            const double ga = std::max(gardeAcc * f, miniAcc), gd = std::max(gardeDeg * f, miniDeg);
            const std::pair<double, double> essais[] = {{ga, gardeDeg}, {gardeAcc, gd}, {ga, gd}};
            bool trouve = false;
            for (const auto& [a, b] : essais) {
              if (a >= gardeAcc - 1e-9 && b >= gardeDeg - 1e-9) continue;
              if (LeadsEntament(cc, cs, *surep, accost, true, false, a, b, Dm, deport, k, bouts)) continue;
              compense.Raccourcie(gardeAcc, a, 0);
              compense.Raccourcie(gardeDeg, b, 1);
              gardeAcc = a;
              gardeDeg = b;
              trouve = true;
              break;
            }
            if (trouve) break;
          }
        }

        // Overlap past the start of a closed profile.
        const bool ferme = cc.typegeom(k) < 3;
        double rec = op.Recouvre / 1000;
        // A normal lead onto a round that the tool runs inside, of radius rc on the centre path,
        // put in place of the tangent lead asked: under compensation the tool joins the round
        // asin(R / rc) past the lead's foot and leaves it as far before the lead-out's. The
        // contour runs on past its start over both, so that the whole wall is cut. A normal lead
        // the user chose keeps the overlap the user asked, as on a straight side.
        if (lead && ferme && (accost == 1 || accost == 5)) {
          ClassPoint oc, os, Pc, Ps;
          const double tc = cc.TypeElem(1, k), ts = cs.TypeElem(1, k);
          if (compense.normaleAuLieuDeTangente && (tc == 1 || tc == -1) && ts == tc && cc.Centre(oc, 1, k) && cs.Centre(os, 1, k) && oc.Distance(os) < 1e-9 &&
              cc.Point(Pc, 1, k) && cs.Point(Ps, 1, k)) {
            const double rw = Pc.Distance(oc), rc = Ps.Distance(os);
            if (rw > rc + 1e-9 && rc > 1e-9) rec = std::max(rec, 2 * rw * std::asin(std::min(1.0, R / rc)));
          }
          // A straight side entered along its normal because no tangent lead fits: the control
          // joins the side a radius past the lead's foot and leaves it a radius before the
          // lead-out's, so 2R of it are run over again. Not past the first corner of the centre
          // path, where the overlap, offset on its own, would cut the next side; and only where
          // that leaves more than the radius, the least the control's lead-out follows (a start
          // nearer the corner keeps what the lead gave it).
          ClassPoint Q;
          if (compense.normaleAuLieuDeTangente && tc == 0 && ts == 0 && cc.Point(Pc, 1, k) && cs.Point(Ps, 1, k) &&
              std::fabs(std::hypot(Pc.x - Ps.x, Pc.y - Ps.y) - R) < 1e-7 && cs.Point(Q, 2, k)) {
            const double cote = std::min(2 * R, std::hypot(Q.x - Ps.x, Q.y - Ps.y));
            if (cote > R + 1e-5) rec = std::max(rec, cote);
          }
        }
        if ((accost == 3 || accost == 7) && ferme && cc.TypeElem(1, k) == 0) {
          ClassPoint A, B;
          cc.Point(A, 1, k);
          cc.Point(B, 2, k);
          const double AB = A.Distance(B);
          rec += AB >= gardeAcc + R ? gardeAcc : AB;
        }
        if (lead && ferme && (accost == 1 || accost == 5) && rec > 0.0001) rec = compense.Recouvrement(rec);
        GeomPtr recC = std::make_shared<ClassGeom>();
        GeomPtr recS = std::make_shared<ClassGeom>();
        ClassPoint suivant;
        bool recouvrement = false;
        if (ferme && rec > 0.0001) {
          recC = cc.Recouvre(rec, suivant, k);
          Exiger(recC != nullptr, kEchecRecouvrement);
          recS = rt::Obj(recC->colGeom).Count() == 24 ? recC->Decale1Seg(R)
                                                        : recC->Decale(R, 1, false);
          Exiger(recS != nullptr, kEchecRecouvrement);
          recouvrement = rt::Obj(recC->colGeom).Count() > 0;
        } else {
          cc.Point(suivant, 2, k);
        }

        // The walls of an open pocket end on its open side: a normal lead there runs along the
        // open side, and the tool, brought down at its start, comes down inside the pocket; an
        // axial approach or an arc lead with a short run comes down partly inside. For the normal
        // lead the walls are run on out through the open side first, so that the tool comes down
        // beyond it, clear of it by the tool radius, the allowance and the lead's clearance, and
        // feeds in from there, finishing the wall's end on the way; the runs of the others are
        // made long enough for the tool to come down wholly beyond it.
        if (!ferme && marqueur == -2 && !ouvertures.empty() && cc.item(m + 7) != 999) {
          const double a1 = AngleDepart(cc, k), aN = AngleArrivee(cc, k);
          const double marge = R + surepAuBout(0), margeFin = R + surepAuBout(1);
          if (accost == 1 || accost == 5) {
            const double r = gardeAcc + R;
            const double avant = leads::RunOutThroughOpening(ouvertures, PremierPoint(in, k), PremierPoint(cc, k),
                                                            a1 + kPi, r, a1 + deport * kPiSur2, marge + gardeAcc);
            const double apres = leads::RunOutThroughOpening(ouvertures, DernierPoint(in, k), DernierPoint(cc, k), aN,
                                                            r, aN + deport * kPiSur2, margeFin + gardeDeg);
            leads::RunOn(cc, cs, bouts[0] ? 0 : avant, true, k);
            leads::RunOn(cc, cs, bouts[1] ? 0 : apres, false, k);
          } else if (accost == 4) {
            // The arc lead's centre, where the tool comes down, stands beside the end of the run.
            gardeDeg = std::max(gardeDeg,
                                leads::RunOutThroughOpening(ouvertures, PremierPoint(in, k), PremierPoint(cc, k),
                                                            a1 + kPi, gardeAcc + R, a1 + deport * kPiSur2, marge));
          } else if (accost != 0) {
            gardeAcc = std::max(gardeAcc,
                                leads::RunOutThroughOpening(ouvertures, PremierPoint(in, k), PremierPoint(cc, k),
                                                            a1 + kPi, R, a1 + deport * kPiSur2, marge));
          }
        }

        // Lead-in, by the first matching case; a move that cannot be built fails the operation.
        const std::array<ClassPoint, 2> bornesC = {PremierPoint(cc, k), DernierPoint(cc, k)};
        const std::array<ClassPoint, 2> bornesS = {PremierPoint(cs, k), DernierPoint(cs, k)};
        Famille fam;
        ClassGeom apC, apS;  // approach pair
        ClassPoint A;        // approach point of a -4 profile
        if (marqueur == -4) {
          ClassPoint B;
          A = AvecZ(PremierPoint(cc, k), zC);
          cc.Point(B, 2, k);
          B.z = zC;
          A = PolarDe(B, B.Angle(A), gardeAcc + op.SurepZ / 1000);
          const long f = cc.IndexProfil(k) + 8;
          cc.Modif(f + 1, A.x);
          cc.Modif(f + 2, A.y);
          const long fs = cs.IndexProfil(k) + 8;
          cs.Modif(fs + 1, A.x);
          cs.Modif(fs + 2, A.y);
          fam = Famille::D;
        } else if (cc.item(m + 7) == 999) {
          Exiger(leads::PlongeRampe(cc, apC, apS, zC, 0, Dm, deport, k), kEchecLead);
          Exiger(leads::DegageRampe(cc, *recC, *recS, 0, zC, Dm, deport, suivant, k), kEchecLead);
          Exiger(leads::AccostRampeF(cc, 0, R, k) && leads::AccostRampeF(cs, 0, R, k), kEchecLead);
          fam = Famille::C;
        } else if ((accost == 0 || accost == 4) && ferme) {
          Exiger(leads::ContAccostTg(cc, *recC, cs, *recS, gardeAcc, Dm, deport, k), kEchecLead);
          fam = Famille::B;
        } else if (accost == 1 || accost == 5) {
          Exiger(leads::ContAccostNormal(cc, *recC, cs, *recS, gardeAcc, Dm, deport, k), kEchecLead);
          if (!ferme) LeadsAuxBoutsContreMatiere(cc, cs, bouts, bornesC, bornesS, {gardeAcc, gardeDeg}, R, deport, k);
          if (ferme && deport != 0) JoindreAvantSortieNormale(cc, cs, R, k);
          fam = Famille::B;
        } else if (accost == 0) {
          Exiger(leads::ContAccostTgOuv(cc, cs, gardeAcc, gardeDeg, Dm, deport, k), kEchecLead);
          LeadsAuxBoutsContreMatiere(cc, cs, bouts, bornesC, bornesS, {gardeAcc, gardeDeg}, R, deport, k);
          fam = Famille::B;
        } else if (accost == 4) {
          Exiger(leads::ContAccostArcTg(cc, cs, gardeAcc, gardeDeg, Dm, deport, k), kEchecLead);
          LeadsAuxBoutsContreMatiere(cc, cs, bouts, bornesC, bornesS, {gardeAcc, gardeDeg}, R, deport, k);
          fam = Famille::B;
        } else if (ferme) {
          Exiger(leads::PlongeRampe(cc, apC, apS, zC, recouvrement ? op.GardeZ / 1000 : 0, Dm,
                                    deport, k), kEchecLead);
          Exiger(leads::DegageRampe(cc, *recC, *recS, gardeDeg, zC, Dm, deport, suivant, k), kEchecLead);
          Exiger(leads::AccostRampeF(cc, gardeAcc, R, k) && leads::AccostRampeF(cs, gardeAcc, R, k), kEchecLead);
          fam = Famille::C;
        } else {
          // At an end against material the pass comes down and goes up where it stops, with no
          // run along the profile into that material.
          Exiger(leads::ContAccostRampeOuv(cc, cs, apC, apS, *recC, *recS, accost, bouts[0] ? 0 : gardeAcc,
                                           bouts[1] ? 0 : gardeDeg, zC, pas, Dm, deport, k, bouts), kEchecLead);
          // The approach pair's first move switches the control's radius compensation on, and a
          // control runs it only when it is longer than the tool radius, which it is exactly: once
          // its ends are rounded in the program it may fall short. A hundredth of a millimetre
          // more.
          rt::ValueCollection& ap = rt::Obj(apC.colGeom);
          rt::ValueCollection& aps = rt::Obj(apS.colGeom);
          if (deport != 0 && ap.Count() >= 32 && aps.Count() >= 16) {
            const ClassPoint PU(ap.Item(10), ap.Item(11)), PT(ap.Item(18), ap.Item(19));
            const ClassPoint Q = PolarDe(PT, PT.Angle(PU), R + 1e-5);
            for (rt::ValueCollection* v : {&ap, &aps}) {
              v->Set(10, Q.x);
              v->Set(11, Q.y);
            }
          }
          fam = Famille::A;
        }

        // The profile before ended at its level beside its own wall, the next one starts beside
        // another, anywhere: the tool rises to the clearance height before it goes across, and
        // is brought down onto the next start by the approach, as onto the first profile's.
        if (fam != Famille::D) {
          MonterAuDegagement(tc, zC);
          MonterAuDegagement(tcs, zC);
        }

        // Passes of profile k, from the top down.
        // A -4 profile continues the toolpath profile that stands last; when it is the first one
        // machined it opens the toolpath with its own marker, so that the path can be read.
        bool nouveau = fam == Famille::B || fam == Famille::C ||
                       (fam == Famille::D && rt::Obj(tc.colGeom).Count() == 0);
        const bool plonge = fam == Famille::B && ferme && !recouvrement && !remonter;
        const double plongeEbauche = plonge ? pas : 0;
        const double plongeFinition = plonge ? last : 0;
        // A pocket's contour comes down inside the pocket, where the roughing may have left
        // stock on the floor: a level entered from the clearance height starts its lead the
        // clearance above the level, so that the rapid stops there and the lead's first move
        // feeds down the rest of the way. (Not a plunge of its own: under the control's radius
        // compensation that first move must go across.)
        // Any other contour run inside a closed profile (a pocket's walls contoured alone) comes
        // down where nothing of the pocket may have been cut but by its own levels: its rapid
        // stops the clearance above the top, or above the level it cut last, and its lead feeds
        // down from there.
        const bool dansLeProfil = fam == Famille::B && ferme && op.Typoper != 25 && in.typegeom(k) == 2;
        const double descenteAvancee =
            (fam == Famille::B && ferme && op.Typoper == 25) || dansLeProfil ? op.GardeZ / 1000 : 0;
        const int premier = tc.NbProfil() + 1;
        double zs = (n - 1) * pas + last;
        double dzCoupe = zs + (n > 0 ? pas : last);  // the top of the profile's walls, above z0
        auto passe = [&](double plongee, double dz, bool depuisDegagement) {
          if (fam == Famille::A) {
            tc.copie(apC, 0, 0, 0, true, 1);
            tcs.copie(apS, 0, 0, 0, true, 1);
          }
          // A level that does not start where the one before ended (an overlap carried the
          // lead-out further on), or whose leads leave no room for the turn round their end, is
          // reached like a new profile: up, across and down.
          if (fam == Famille::B && (remonter || !PartDuDernierPoint(tc, PremierPoint(cc, k)))) {
            MonterAuDegagement(tc, zC);
            MonterAuDegagement(tcs, zC);
            depuisDegagement = true;
          }
          tc.copie(cc, plongee, 0, dz, nouveau, k);
          tcs.copie(cs, plongee, 0, dz, nouveau, k);
          if (depuisDegagement && plongee == 0 && descenteAvancee > 0) {
            const double h = descenteAvancee + (dansLeProfil ? std::max(0.0, dzCoupe - dz) : 0);
            ReleverDebut(tc, h);
            ReleverDebut(tcs, h);
          }
          dzCoupe = std::min(dzCoupe, dz);
          if (fam == Famille::A) {
            AjouterTout(tc, *recC);
            AjouterTout(tcs, *recS);
          }
        };
        if (niveauxChoisis) {
          // The levels asked, each entered from the one before (the first from the clearance).
          for (size_t q = 0; q < niveauxChoisis->size(); ++q) {
            const double dz = (*niveauxChoisis)[q];
            passe(q == 0 ? 0 : (plonge ? (*niveauxChoisis)[q - 1] - dz : 0), dz, q == 0);
            if (fam == Famille::C || fam == Famille::D) nouveau = false;
          }
        } else {
          for (int q = 1; q <= n; ++q) {
            passe(q == 1 ? 0 : plongeEbauche, zs, q == 1);
            zs -= pas;
            if (fam == Famille::C) nouveau = false;
            if (fam == Famille::D) nouveau = false;
          }
          // Without a roughing pass the last pass is the first: it starts at its own level.
          passe(n > 0 ? plongeFinition : 0, 0, n == 0);
        }
        if (fam == Famille::C) {
          tc.Insere(apC, premier);
          tcs.Insere(apS, premier);
          // Without an overlap the retract starts a clearance past the profile's end, on its
          // first element, at the level of the last pass: the path runs on to it there (it
          // finishes the wall the entry ramp left), so that the retract piece starts where the
          // path stops.
          JoindreRetrait(tc, *recC);
          JoindreRetrait(tcs, *recS);
          tc.copie(*recC, 0, 0, 0, nouveau, 1);
          tcs.copie(*recS, 0, 0, 0, nouveau, 1);
        } else if (fam == Famille::D) {
          std::vector<double> tb;
          Droite(tb, A);
          rt::Obj(tc.colGeom).Append(tb.data(), tb.size());
          rt::Obj(tcs.colGeom).Append(tb.data(), tb.size());
        }
      }
      return true;
    };

    // A pocket's outline round a rib lower than it: above the rib's top (and on it) the outline
    // runs straight along the wall behind, and the walls there are contoured along it; the rib's
    // sides and end only from its top down. A level is added on the rib's top, so that the wall
    // behind is finished down to it.
    ClassGeom entree;
    for (long k = 1; k <= rt::Obj(geomEntree).Count(); ++k) entree.Add(rt::Obj(geomEntree).Item(k));
    const double hPoche = entree.NbProfil() >= 1 ? entree.Hauteur(1, 1) : 0;
    const bool debouchant = rt::Obj(geomEntree).Count() >= 5 && entree.item(5) == 1;
    std::vector<double> coins = hPoche > 0 && !debouchant ? CoinsBas(entree, hPoche) : std::vector<double>{};
    // A pocket whose floor meets its walls across the rounds at its foot has the floor's edge for
    // profile: the levels up the walls are contoured along the walls, as the part leaves them,
    // down to the rounds' top; those below, within the rounds, along the floor's edge. A closed
    // pocket's section is read all round its outline, an open pocket's along its walls alone.
    // (height above the lowest level, widening) of each band's levels, from the top down.
    std::vector<std::pair<double, double>> niveauxSection;
    const bool fermee = entree.item(2) == 3 && entree.NbProfil() >= 1 && entree.IsClose(1);
    const bool ouverte = entree.item(2) == 4;
    if (coins.empty() && matiere && !debouchant && dzPointe == 0 && (fermee || ouverte)) {
      const NiveauxZ niv = PlanNiveaux(op, entree.item(12), false);
      std::vector<double> zs;
      for (int q = 1; q <= niv.n; ++q) zs.push_back(niv.zBas + (niv.n - q) * niv.pas + niv.derniere);
      zs.push_back(niv.zBas);
      ClassGeom profils;
      if (fermee ? ProfilsDePoche(profils, geomEntree)
                 : ParoisDePocheOuverte(profils, geomEntree) && ParoisDroites(profils)) {
        // No level put in: the levels as planned, each with its section.
        const std::map<double, double> sections = SectionsDesNiveaux(zs, profils, matiere, 1, 1);
        double plusLarge = 0;
        for (const auto& e : sections) plusLarge = std::max(plusLarge, e.second);
        if (plusLarge > 0) {
          // The walls' levels: those whose section is the widest; the lowest of them brought down to
          // where the section stops widening (the rounds' top), so that the walls are finished
          // down to it. Below it the contour runs on the floor's edge, as the rounds leave it.
          auto auxParois = [&](double e) { return e >= plusLarge - kMemeSection; };
          size_t bas = 0;
          while (bas + 1 < zs.size() && auxParois(sections.at(zs[bas + 1]))) ++bas;
          // Walls drafted, the pocket narrowing going down: each level's section is less than the
          // one above it by what the draft takes over the height between them. The walls go on
          // down as long as each level's section stays on the line the levels above it draw (at
          // least three levels on one line: two alone may be a wall's and a round's); their slope
          // is read from the lowest level of the widest section down to the last of them. Levels
          // over the part's top (in a block) take the section of the level below them: the widest,
          // from where the walls start down.
          double pente = 0;
          auto section = [&](size_t k) { return sections.at(zs[k]); };
          if (bas + 2 < zs.size()) {
            const size_t b0 = bas;
            double p = (section(b0) - section(b0 + 1)) / (zs[b0] - zs[b0 + 1]);
            if (p > 0 && p <= kPenteParoiMaxi) {
              size_t k = b0 + 1;
              while (k + 1 < zs.size() && section(k + 1) >= section(k) - p * (zs[k] - zs[k + 1]) - kJeuDepouille) {
                ++k;
                p = (section(b0) - section(k)) / (zs[b0] - zs[k]);
              }
              if (k >= b0 + 2 && p > 0) {
                bas = k;
                pente = p;
              }
            }
          }
          auto surLesParois = [&](double z, double e) {
            return pente > 0 ? e >= section(bas) - pente * (zs[bas] - z) - kJeuDepouille : auxParois(e);
          };
          double haut = zs[bas], dessous = bas + 1 < zs.size() ? zs[bas + 1] : zs[bas];
          if (bas + 1 < zs.size() && surLesParois(zs[bas], section(bas))) {
            for (int k = 0; k < 24 && haut - dessous > kPasSectionContour; ++k) {
              const double m = (haut + dessous) / 2;
              (surLesParois(m, ElargissementSection(profils, m, matiere)) ? haut : dessous) = m;
            }
          }
          const bool enBas = zs[bas] - haut > kPasSectionContour;
          if (pente > 0) {
            // Each level of the drafted walls contoured on its own section (down to the
            // thousandth: the part's map holds a drafted wall's line at a height as its facets
            // draw it), the walls' foot on the section found there.
            auto auMillieme = [](double e) { return std::floor(std::max(0.0, e) * 1e6) / 1e6; };
            for (size_t k = 0; k <= bas; ++k) niveauxSection.push_back({zs[k] - niv.zBas, auMillieme(section(k))});
            if (enBas)
              niveauxSection.push_back({haut - niv.zBas, auMillieme(ElargissementSection(profils, haut, matiere))});
            for (size_t k = bas + 1; k < zs.size(); ++k) niveauxSection.push_back({zs[k] - niv.zBas, 0.0});
          } else {
            double large = plusLarge;
            for (size_t k = 0; k <= bas; ++k) large = std::min(large, std::max(0.0, section(k)));
            if (enBas) large = std::min(large, ElargissementSection(profils, haut, matiere));
            if (auxParois(large)) {
              for (size_t k = 0; k <= bas; ++k) niveauxSection.push_back({zs[k] - niv.zBas, large});
              if (enBas) niveauxSection.push_back({haut - niv.zBas, large});
              for (size_t k = bas + 1; k < zs.size(); ++k) niveauxSection.push_back({zs[k] - niv.zBas, 0.0});
            }
          }
        }
      }
    }
    if (!niveauxSection.empty()) {
      for (size_t q = 0; q < niveauxSection.size();) {
        const double cle = niveauxSection[q].second;
        std::vector<double> groupe;
        for (; q < niveauxSection.size() && niveauxSection[q].second == cle; ++q) groupe.push_back(niveauxSection[q].first);
        elargiBande = cle;
        if (!ouverte || cle <= 0) {
          if (!bande(geomEntree, &groupe)) return;
          continue;
        }
        // An open pocket's walls pushed out to their section run on past their ends as the floor's
        // edge does; one whose end meets the part there would be led in across the wall from inside
        // the pocket, through the band its roughing (held to the floor's edge) left along the wall:
        // those levels keep to the floor's edge. What the attempt said is told only once kept.
        ClassGeom tcAvant, tcsAvant;
        rt::Obj(tcAvant.colGeom) = rt::Obj(tc.colGeom);
        rt::Obj(tcsAvant.colGeom) = rt::Obj(tcs.colGeom);
        std::vector<rt::MessageBoxCall> dits;
        const auto ancien = rt::SetMsgBoxHandler([&dits](const rt::MessageBoxCall& c) {
          dits.push_back(c);
          return c.DefaultAnswer();
        });
        boutContreLaPiece = false;
        bool fait = false;
        try {
          fait = bande(geomEntree, &groupe);
        } catch (...) {
          rt::SetMsgBoxHandler(ancien);
          throw;
        }
        rt::SetMsgBoxHandler(ancien);
        if (fait && !boutContreLaPiece) {
          for (const auto& c : dits) rt::MsgBox(c.text, c.style, c.title);
          continue;
        }
        rt::Obj(tc.colGeom) = rt::Obj(tcAvant.colGeom);
        rt::Obj(tcs.colGeom) = rt::Obj(tcsAvant.colGeom);
        op.Etat = 0;
        elargiBande = 0;
        if (!bande(geomEntree, &groupe)) return;
      }
      elargiBande = 0;
    } else if (coins.empty()) {
      if (!bande(geomEntree, nullptr)) return;
    } else {
      const double zFond = entree.item(12);
      const NiveauxZ niv = PlanNiveaux(op, zFond, false);
      const double haut = niv.zDegage - op.GardeZ / 1000 - niv.zBas;
      std::vector<double> niveaux;
      for (int q = 1; q <= niv.n; ++q) niveaux.push_back((niv.n - q) * niv.pas + niv.derniere);
      niveaux.push_back(0);
      for (const double h : coins) {
        const double dz = zFond + h + op.SurepZ / 1000 - niv.zBas;
        if (dz <= kJeuBande || dz >= haut - kJeuBande) continue;
        if (std::none_of(niveaux.begin(), niveaux.end(), [&](double z) { return std::fabs(z - dz) <= kJeuBande; }))
          niveaux.push_back(dz);
      }
      std::sort(niveaux.begin(), niveaux.end(), std::greater<double>());
      // The highest of the rib's corners that a level passes (-1: none).
      auto passee = [&](double dz) {
        const double h = dz + niv.zBas - zFond - op.SurepZ / 1000;
        double m = -1;
        for (const double c : coins)
          if (c <= h + kJeuBande) m = std::max(m, c);
        return m;
      };
      for (size_t q = 0; q < niveaux.size();) {
        const double cle = passee(niveaux[q]);
        std::vector<double> groupe;
        for (; q < niveaux.size() && passee(niveaux[q]) == cle; ++q) groupe.push_back(niveaux[q]);
        if (cle < 0) {
          if (!bande(geomEntree, &groupe)) return;
        } else {
          ClassGeom pontee = SansCoinsBas(entree, hPoche, cle);
          if (!bande(pontee.colGeom, &groupe)) return;
        }
      }
    }

    // A pointed tool's centre runs lower than its cutting diameter.
    if (dzPointe > 0) {
      rt::ValueCollection& v = rt::Obj(tcs.colGeom);
      for (long i = 9; i <= v.Count(); i += 8) {
        const double t = v.Item(i);
        if (t < -1) continue;
        v.Set(i + 3, v.Item(i + 3) - dzPointe);
        if (t == 1 || t == -1) v.Set(i + 7, v.Item(i + 7) - dzPointe);
      }
    }

    const std::string message = compense.Message();
    if (!message.empty()) {
      rt::MsgBox(op.NomOper + " " + op.NomEU + message, rt::vbExclamation, "AVERTISSEMENT ARDEL");
    }

    ClassTraj conv;
    auto chemin = CheminDe(conv, tc);
    Exiger(chemin != nullptr, kEchecFil);
    op.FilTrajet = chemin;
    auto chemin2 = CheminDe(conv, tcs);
    Exiger(chemin2 != nullptr, kEchecFil);
    op.FilTrajet2 = chemin2;
    CopierValeurs(tc, rt::Obj(op.colTrajet));
    CopierValeurs(tcs, rt::Obj(op.colTrajet2));
  } catch (const EchecEtape& e) {
    DecalageInverse = false;
    EchecStrategie(op, kEtape, e.description);
  } catch (const rt::RuntimeError& e) {
    DecalageInverse = false;
    EchecStrategie(op, kEtape, e.Description);
  }
}

}  // namespace vektrajet
