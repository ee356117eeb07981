// Contouring: the side of the tool runs along every profile of the machining geometry, with the
// lead-in and lead-out moves and the Z passes the operation asks for. Two toolpaths are kept:
// the contour path (the line the cutting edge follows) in FilTrajet/colTrajet, and the tool
// centre path in FilTrajet2/colTrajet2, lowered for a pointed tool so that it cuts at its
// effective diameter.
#include <algorithm>
#include <array>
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
#include "toolpath/decalage_inverse.h"
#include "toolpath/leads.h"
#include "toolpath/milling_pocket.h"
#include "toolpath/records.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

bool DecalageInverse = false;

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
         rt::CStr(diametre) +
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
  auto mm = [](double m) { return rt::CStr(std::round(m * 1e6) / 1000 + 0.0); };
  return "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon " + mm(rayonConge) + " mm : l'outil D" +
         rt::CStr(diametre) + " tourne dans le coin à son rayon de " + mm(diametre / 2000) +
         " mm et ne la touche pas\r\nOpération non traitée\r\nSélectionner le fond ou la paroi que le congé "
         "raccorde, ou choisir un outil de rayon " + mm(rayonConge) + " mm au plus";
}
// Play (metres) on a cutter's radius equal to the round's: it touches the round.
constexpr double kJeuConge = 1e-6;
std::string ProfilTropPetit(double diametre) {
  return "PROFIL PLUS PETIT QUE L'OUTIL\r\nLe centre de l'outil ne peut suivre le profil décalé de son rayon et de "
         "la surépaisseur (un arc de rayon trop petit)\r\nOpération non traitée\r\nOutil D" +
         rt::CStr(diametre) + " : choisir un outil plus petit";
}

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

// Angle swept from a to b about c in the sense t of an arc (1 counter-clockwise), in (0, 2π]
// (a whole turn when a and b meet).
double Balayage(const ClassPoint& a, const ClassPoint& b, const ClassPoint& c, double t) {
  double s = std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x);
  if (t < 0) s = -s;
  while (s <= 1e-12) s += 2 * kPi;
  while (s > 2 * kPi) s -= 2 * kPi;
  return s;
}

// Makes p a vertex of profile k, cutting the element it lies on (within 1e-6), and starts the
// closed profile there. False when p lies on no element of the profile.
bool DemarrerSur(ClassGeom& g, const ClassPoint& p, int k) {
  rt::ValueCollection& c = rt::Obj(g.colGeom);
  const long m = g.IndexProfil(k);
  if (m == 0) return false;
  for (long i = m + 8; i + 15 <= c.Count() && c.Item(i + 8) > -2; i += 8) {
    const double t = c.Item(i);
    if (t == 1 || t == -1) {
      // An arc: p at its radius from its centre, strictly inside its sweep.
      const ClassPoint a(c.Item(i + 1), c.Item(i + 2)), b(c.Item(i + 9), c.Item(i + 10));
      const ClassPoint o(c.Item(i + 5), c.Item(i + 6));
      if (std::fabs(p.Distance(o) - a.Distance(o)) > 1e-6 || p.Distance(a) < 1e-6 || p.Distance(b) < 1e-6)
        continue;
      if (Balayage(a, p, o, t) >= Balayage(a, b, o, t)) continue;
      InsererApres(g, i + 7, {t, p.x, p.y, c.Item(i + 3), c.Item(i + 4), o.x, o.y, c.Item(i + 7)});
      return g.OrigineSurSommet(p, k);
    }
    if (t != 0) continue;
    const double ax = c.Item(i + 1), ay = c.Item(i + 2);
    const double dx = c.Item(i + 9) - ax, dy = c.Item(i + 10) - ay, l2 = dx * dx + dy * dy;
    if (l2 <= 0) continue;
    const double u = ((p.x - ax) * dx + (p.y - ay) * dy) / l2;
    if (u <= 0 || u >= 1 || std::hypot(p.x - ax - u * dx, p.y - ay - u * dy) > 1e-6) continue;
    InsererApres(g, i + 7, {0, p.x, p.y, c.Item(i + 3), c.Item(i + 4), 0, 0, 0});
    return g.OrigineSurSommet(p, k);
  }
  return false;
}

// Starts both closed paths anew: the centre path at Pc, on an element running in the direction
// dir there, the contact path where it runs a radius beside it, on the side away from the
// tool. Nothing changes when either point lies on no element.
void DemarrerLesDeux(ClassGeom& contact, ClassGeom& centre, const ClassPoint& Pc, double dir, double R,
                     int deport, int k) {
  for (const double cote : {-1.0, 1.0}) {
    const ClassPoint Pk = PolarDe(Pc, dir + cote * deport * kPiSur2, R);
    ClassGeom essai;
    rt::Obj(essai.colGeom) = rt::Obj(contact.colGeom);
    if (!DemarrerSur(essai, Pk, k)) continue;
    if (!DemarrerSur(centre, Pc, k)) return;
    rt::Obj(contact.colGeom) = rt::Obj(essai.colGeom);
    return;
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
        t += std::string("\r\n") + noms[q] + " DE " + rt::CStr(std::round(demandee[q] * 1e6) / 1000) + " A " +
             rt::CStr(std::round(portee[q] * 1e6) / 1000) + " mm";
    const std::string phrase = "\r\nLa correction de rayon de la commande ne peut suivre un ";
    if (portee[0] > 0 || portee[1] > 0) t += phrase + "accostage plus court pour cet outil";
    if (portee[2] > 0) t += phrase + "recouvrement plus court pour cet outil";
    const char* const raccourcies[2] = {"GARDE D'ACCOSTAGE RACCOURCIE", "GARDE DE DEGAGEMENT RACCOURCIE"};
    for (int q = 0; q < 2; ++q)
      if (raccourcieA[q] > 0)
        t += std::string("\r\n") + raccourcies[q] + " DE " + rt::CStr(std::round(raccourcieDe[q] * 1e6) / 1000) +
             " A " + rt::CStr(std::round(raccourcieA[q] * 1e6) / 1000) + " mm";
    if (raccourcieA[0] > 0 || raccourcieA[1] > 0) t += "\r\nUn accostage plus long couperait la pièce";
    if (normaleAuLieuDeTangente)
      t += "\r\nACCOSTAGE NORMAL AU LIEU DE TANGENT\r\nAucun accostage tangent ne tient entre les parois de "
           "l'entité";
    return t;
  }
};

// Profile k of a centre path comes nearer than R to the allowance contour somewhere (samples
// every 0.2 mm).
bool CheminEntame(ClassGeom& s, ClassGeom& paroi, double R, int k) {
  const long m = s.IndexProfil(k);
  const rt::ValueCollection& v = rt::Obj(s.colGeom);
  for (long i = m + 8; m > 0 && i + 15 <= v.Count() && v.Item(i + 8) > -2; i += 8) {
    const double t = v.Item(i);
    const ClassPoint A(v.Item(i + 1), v.Item(i + 2)), B(v.Item(i + 9), v.Item(i + 10));
    const ClassPoint C(v.Item(i + 5), v.Item(i + 6));
    double balayage = 0;
    if (t == 1 || t == -1) {
      balayage = std::atan2(B.y - C.y, B.x - C.x) - std::atan2(A.y - C.y, A.x - C.x);
      if (t > 0) {
        while (balayage < 0) balayage += 2 * kPi;
      } else {
        while (balayage > 0) balayage -= 2 * kPi;
      }
    } else if (t != 0) {
      continue;
    }
    const double l = t == 0 ? A.Distance(B) : A.Distance(C) * std::fabs(balayage);
    const int nb = std::max(1, static_cast<int>(std::ceil(l / 0.0002)));
    for (int j = 0; j <= nb; ++j) {
      ClassPoint q;
      if (t == 0) {
        q = ClassPoint(A.x + (B.x - A.x) * j / nb, A.y + (B.y - A.y) * j / nb);
      } else {
        const double a0 = std::atan2(A.y - C.y, A.x - C.x) + balayage * j / nb;
        q = PolarDe(C, a0, A.Distance(C));
      }
      if (DistanceAuxProfils(paroi, q.x, q.y) < R - 1e-6) return true;
    }
  }
  return false;
}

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

// ---- ends of an open profile that stand against material ----------------------------------

// The element records of profile k, and the first and past-the-last values of the collection
// they occupy (1-based).
struct Enregistrements {
  std::vector<std::array<double, 8>> v;
  long debut = 0, fin = 0;
};
Enregistrements LireProfil(ClassGeom& g, int k) {
  Enregistrements e;
  const long m = g.IndexProfil(k);
  if (m == 0) return e;
  const std::vector<double>& all = rt::Obj(g.colGeom).raw();
  e.debut = m + 8;
  e.fin = e.debut;
  while (e.fin + 7 <= static_cast<long>(all.size()) && all[static_cast<size_t>(e.fin - 1)] > -2) {
    std::array<double, 8> r;
    for (int j = 0; j < 8; ++j) r[static_cast<size_t>(j)] = all[static_cast<size_t>(e.fin - 1 + j)];
    e.v.push_back(r);
    e.fin += 8;
  }
  return e;
}
void EcrireProfil(ClassGeom& g, const Enregistrements& e) {
  rt::ValueCollection& c = rt::Obj(g.colGeom);
  const std::vector<double>& all = c.raw();
  std::vector<double> out(all.begin(), all.begin() + (e.debut - 1));
  for (const auto& r : e.v) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), all.begin() + (e.fin - 1), all.end());
  c.Clear();
  c.Append(out.data(), out.size());
}

// Length of the element that leaves record a for record b.
double LongueurElement(const std::array<double, 8>& a, const std::array<double, 8>& b) {
  const ClassPoint A(a[1], a[2]), B(b[1], b[2]);
  if (a[0] != 1 && a[0] != -1) return A.Distance(B);
  const ClassPoint C(a[5], a[6]);
  return A.Distance(C) * Balayage(A, B, C, a[0]);
}

// The point l along the element that leaves a for b (within it).
ClassPoint SurElement(const std::array<double, 8>& a, const std::array<double, 8>& b, double l) {
  const ClassPoint A(a[1], a[2]), B(b[1], b[2]);
  const double L = LongueurElement(a, b);
  const double f = L > 0 ? l / L : 0;
  if (a[0] != 1 && a[0] != -1) return ClassPoint(A.x + (B.x - A.x) * f, A.y + (B.y - A.y) * f);
  const ClassPoint C(a[5], a[6]);
  const double ang = std::atan2(A.y - C.y, A.x - C.x) + a[0] * Balayage(A, B, C, a[0]) * f;
  return PolarDe(C, ang, A.Distance(C));
}

// Takes l off the start (debut) or the end of open profile k, along its elements. False when
// the profile is not longer than l.
bool Raccourcir(ClassGeom& g, int k, double l, bool debut) {
  Enregistrements e = LireProfil(g, k);
  auto& v = e.v;
  if (v.size() < 2) return false;
  if (debut) {
    while (v.size() >= 2) {
      const double L = LongueurElement(v[0], v[1]);
      if (l < L - 1e-9) {
        const ClassPoint P = SurElement(v[0], v[1], l);
        v[0][1] = P.x;
        v[0][2] = P.y;
        break;
      }
      l -= L;
      v.erase(v.begin());
    }
  } else {
    while (v.size() >= 2) {
      const size_t i = v.size() - 2;
      const double L = LongueurElement(v[i], v[i + 1]);
      if (l < L - 1e-9) {
        const ClassPoint P = SurElement(v[i], v[i + 1], L - l);
        v[i + 1][1] = P.x;
        v[i + 1][2] = P.y;
        break;
      }
      l -= L;
      v.pop_back();
      // The new last record leads nowhere.
      v.back() = {0, v.back()[1], v.back()[2], v.back()[3], v.back()[4], 0, 0, 0};
    }
  }
  if (v.size() < 2) return false;
  EcrireProfil(g, e);
  return true;
}

// Clearance of the lead across the wall at an end against material (metres): what lies in
// front of the wall there is not known (a rib, the wall across a narrow pocket), so the tool
// comes down barely off the place it cuts from. The lead is then a hair longer than the tool's
// radius, as the control's radius compensation needs, also once rounded to the program's
// thousandths of a millimetre.
constexpr double kGardeTravers = 5e-5;

// The contact path's end this far (metres) from the allowance contour's own end: the offset ate
// the end element, and the tool cannot reach that end.
constexpr double kBoutRogne = 1e-5;

// The clearance that the lead across the wall needs at an end of open profile k (debut its
// start) that lies on an arc turning away from the tool's side u (a convex wall, the tool
// outside it): 0 elsewhere. Switching its radius compensation on along the lead, the control
// takes the tool straight from the lead's start to where the lead's offset meets the arc's
// offset, ahead along the arc by asin(R / rc) (rc the centre path's radius there): that chord
// dips inside the centre path, and the tool into the wall, unless the lead starts at least
// rc / cos(asin(R / rc)) from the arc's centre.
double GardeArcConvexe(ClassGeom& cc, int k, bool debut, const ClassPoint& Pk, double ux, double uy, double R) {
  const Enregistrements e = LireProfil(cc, k);
  if (e.v.size() < 2) return 0;
  const auto& r = debut ? e.v.front() : e.v[e.v.size() - 2];
  if (r[0] != 1 && r[0] != -1) return 0;
  const double ox = Pk.x - r[5], oy = Pk.y - r[6];
  if (ox * ux + oy * uy <= 0) return 0;  // the tool inside the arc
  const double rc = std::hypot(ox, oy) + R;
  if (rc * rc - R * R <= R * R * 1e-6) return 0;
  return rc * rc / std::sqrt(rc * rc - R * R) - rc;
}

// Metres: what a move under the control's radius compensation must have beyond what the tool
// backs off a corner along it, so that the offsets still meet once the program's values are
// rounded to the thousandth of a millimetre.
constexpr double kMargeCompensation = 1e-5;

// Straight elements in line at an end of open profile k (debut its start) written as one, on the
// contact path cc and the centre path cs alike (their records go in pairs): a run-on or a
// prolongation that goes on along the wall's line past its end (a vertex only where the wall
// stops) makes with the wall's last piece one straight element, which the control's radius
// compensation can follow where the piece alone is shorter than the tool's radius.
void FusionnerDroitesAuBout(ClassGeom& cc, ClassGeom& cs, int k, bool debut) {
  Enregistrements ec = LireProfil(cc, k), es = LireProfil(cs, k);
  auto& vc = ec.v;
  auto& vs = es.v;
  // Records i, i + 1, i + 2 of v: two straight elements in line, the same way, at one height.
  auto enLigne = [](const std::vector<std::array<double, 8>>& v, size_t i) {
    const auto &a = v[i], &b = v[i + 1], &c = v[i + 2];
    if (a[0] != 0 || b[0] != 0) return false;
    const double ux = b[1] - a[1], uy = b[2] - a[2], wx = c[1] - b[1], wy = c[2] - b[2];
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    if (lu < 1e-9 || lw < 1e-9) return false;
    if (std::fabs(ux * wy - uy * wx) > 1e-9 * (lu + lw) || ux * wx + uy * wy <= 0) return false;
    return std::fabs(b[3] - a[3]) < 1e-9 && std::fabs(c[3] - b[3]) < 1e-9;
  };
  bool change = false;
  while (vc.size() >= 3 && vs.size() == vc.size()) {
    const size_t i = debut ? 0 : vc.size() - 3;
    if (!enLigne(vc, i) || !enLigne(vs, i)) break;
    vc.erase(vc.begin() + static_cast<std::ptrdiff_t>(i + 1));
    vs.erase(vs.begin() + static_cast<std::ptrdiff_t>(i + 1));
    change = true;
  }
  if (!change) return;
  EcrireProfil(cc, ec);
  EcrireProfil(cs, es);
}

// The straight lead across the wall at an end of open profile k (debut its start) turns square to
// the tool's side: under radius compensation the control backs the tool off that corner by its
// radius along the profile's end element, and stops the program where that element, straight, is
// no longer (a short run-on past the wall's end, a short end shoulder): the offsets of the two
// moves do not meet. There the lead turns instead on a half circle of radius R + g tangent to the
// element, about the point R + g off the end on the tool's side: no corner for the control, and
// the tool runs the element to its end. A half circle, so that the lead's last move runs back
// along the wall and the move that cancels the compensation takes the tool away from the wall, not
// on past the end towards the material there (a lead-in, likewise, comes along the wall the other
// way onto the half circle, the tool switching its compensation on ahead of the end, off the
// wall). The tool's centre goes round the half circle g beyond the end, so both paths are first
// taken g short of it. False (nothing changed) where the straight lead is followed. autreBout:
// the contact path's other end as it was before its leads.
bool TourneSurArc(ClassGeom& cc, ClassGeom& cs, bool debut, double a, double u, double g, double R, int deport,
                  int k, const ClassPoint& autreBout) {
  // Whether the end element is a straight element shorter than the control follows; its far
  // point in fin.
  ClassPoint fin;
  auto court = [&] {
    const Enregistrements e = LireProfil(cc, k);
    if (e.v.size() < 2) return false;
    const auto& r0 = debut ? e.v[0] : e.v[e.v.size() - 2];
    const auto& r1 = debut ? e.v[1] : e.v.back();
    fin = ClassPoint(r1[1], r1[2]);
    return r0[0] == 0 && LongueurElement(r0, r1) < R + kMargeCompensation;
  };
  if (!court()) return false;
  // A wall whose whole profile is that short element (the offset ate the rest), run on in line
  // past its other end: the half circle would take the tool twice its radius off the wall, where
  // what stands in front of it is not known (a block across a narrow gap); written as one element
  // with the run-on, the wall is long enough for the control and the straight lead, which needs
  // no room beyond the tool's, is kept.
  if (std::hypot(fin.x - autreBout.x, fin.y - autreBout.y) < 1e-9) {
    FusionnerDroitesAuBout(cc, cs, k, debut);
    if (!court()) return false;
  }
  if (!Raccourcir(cc, k, g, debut) || !Raccourcir(cs, k, g, debut)) return false;
  const ClassPoint Pk = debut ? PremierPoint(cc, k) : DernierPoint(cc, k);
  const ClassPoint Ps = debut ? PremierPoint(cs, k) : DernierPoint(cs, k);
  const double rho = R + g;
  const ClassPoint C = AvecZ(PolarDe(Pk, u, rho), Pk.z);
  // The half circle turns towards the tool's side: counter-clockwise with the tool on the left.
  const double sens = deport > 0 ? 1 : -1;
  // Its far end, on each path.
  const ClassPoint D = AvecZ(PolarDe(C, u, rho), Pk.z), Ds = AvecZ(PolarDe(C, u, g), Ps.z);
  if (debut) {
    // Back along the wall onto the half circle, from the radius and g ahead, then round onto the
    // start.
    const ClassPoint A = AvecZ(PolarDe(D, a, R + g), Pk.z);
    for (const auto& [chemin, depart] : {std::pair<ClassGeom*, ClassPoint>{&cc, D}, {&cs, Ds}}) {
      std::vector<double> tb;
      Droite(tb, A);
      ArcDe(tb, sens, depart, C);
      chemin->AddStart(tb, k);
    }
    return true;
  }
  for (const auto& [chemin, fin] : {std::pair<ClassGeom*, ClassPoint>{&cc, D}, {&cs, Ds}}) {
    Enregistrements v = LireProfil(*chemin, k);
    auto& r = v.v.back();
    r[0] = sens;
    r[5] = C.x, r[6] = C.y, r[7] = C.z;
    v.v.push_back({0, fin.x, fin.y, fin.z, 0, 0, 0, 0});
    EcrireProfil(*chemin, v);
  }
  return true;
}

// After the leads of open profile k were built on both paths: at an end that stands against
// material (bouts[0] the start, bouts[1] the end) the lead built there, which would run along
// the profile into that material, is taken off both paths, down to the point the path had
// there before (p[0] start, p[1] end, contact then centre); with a side for the tool, a straight
// lead across the wall takes its place, out to the clearance (the lead's own when smaller) beyond
// the tool's radius, on the tool's side: the move that switches the control's radius
// compensation on or off, the tool coming down and going up clear of both walls.
void LeadsAuxBoutsContreMatiere(ClassGeom& cc, ClassGeom& cs, const std::array<bool, 2>& bouts,
                                const std::array<ClassPoint, 2>& pc, const std::array<ClassPoint, 2>& ps,
                                const std::array<double, 2>& garde, double R, int deport, int k) {
  for (int b = 0; b < 2; ++b) {
    if (!bouts[static_cast<size_t>(b)]) continue;
    ClassGeom* const chemins[2] = {&cc, &cs};
    const ClassPoint* const points[2] = {&pc[static_cast<size_t>(b)], &ps[static_cast<size_t>(b)]};
    for (int c = 0; c < 2; ++c) {
      Enregistrements e = LireProfil(*chemins[c], k);
      auto& v = e.v;
      const ClassPoint& P = *points[c];
      auto ici = [&](const std::array<double, 8>& r) { return std::hypot(r[1] - P.x, r[2] - P.y) < 1e-9; };
      if (b == 0) {
        auto it = std::find_if(v.begin(), v.end(), ici);
        if (it == v.end()) continue;
        v.erase(v.begin(), it);
      } else {
        auto it = std::find_if(v.rbegin(), v.rend(), ici);
        if (it == v.rend()) continue;
        v.erase(it.base(), v.end());
        v.back() = {0, v.back()[1], v.back()[2], v.back()[3], v.back()[4], 0, 0, 0};
      }
      EcrireProfil(*chemins[c], e);
    }
    if (deport == 0) continue;
    // Across the wall from the contact path's end, as the normal lead of a closed profile.
    const double a = b == 0 ? AngleDepart(cc, k) : AngleArrivee(cc, k);
    const ClassPoint Pk = b == 0 ? PremierPoint(cc, k) : DernierPoint(cc, k);
    // On a convex arc, out as far as the chord needs, within the lead's own clearance (the check
    // against the part refuses what is left).
    const double u = a + deport * kPiSur2;
    const double demandee = garde[static_cast<size_t>(b)];
    const double convexe = GardeArcConvexe(cc, k, b == 0, Pk, std::cos(u), std::sin(u), R);
    const double g = std::max(std::clamp(demandee, 1e-5, kGardeTravers),
                              convexe > 0 ? std::min(convexe + kGardeTravers, demandee) : 0.0);
    if (TourneSurArc(cc, cs, b == 0, a, u, g, R, deport, k, pc[static_cast<size_t>(1 - b)])) continue;
    const ClassPoint A = PolarDe(Pk, u, g + R);
    for (ClassGeom* g : {&cc, &cs}) {
      std::vector<double> tb;
      Droite(tb, AvecZ(A, Pk.z));
      if (b == 0) {
        g->AddStart(tb, k);
      } else {
        Enregistrements e = LireProfil(*g, k);
        e.v.push_back({tb[0], tb[1], tb[2], tb[3], tb[4], tb[5], tb[6], tb[7]});
        EcrireProfil(*g, e);
      }
    }
  }
}

// A tangent lead arc touches the centre path at its start: beside a round of the centre path
// that turns towards the lead's side more tightly than the lead (a pocket's corner smaller than
// the clearance, a clearance enlarged for the control's compensation), the lead arc runs
// outside that round and cuts the wall. A lead of any kind that starts beside another profile
// of the contour (an island near the pocket's wall, two outlines a few millimetres apart, an
// open wall's end beside an outline) cuts that profile's wall. The leads are tried on copies
// of both paths, and the centre path kept at the tool's radius from the allowance contour.
bool LeadsEntament(const ClassGeom& contact, const ClassGeom& centre, ClassGeom& paroi, int accost, bool ouvert,
                   bool demiTour, double gardeAcc, double gardeDeg, double D, int deport, int k,
                   const std::array<bool, 2>& bouts = {false, false}) {
  ClassGeom c, s, vide1, vide2;
  rt::Obj(c.colGeom) = rt::Obj(contact.colGeom);
  rt::Obj(s.colGeom) = rt::Obj(centre.colGeom);
  const std::array<ClassPoint, 2> pc = {PremierPoint(c, k), DernierPoint(c, k)};
  const std::array<ClassPoint, 2> ps = {PremierPoint(s, k), DernierPoint(s, k)};
  // The leads of contouring: along the normal (1, 5), tangent arcs on a closed profile (0, 4),
  // on an open one straight prolongations (0) or arcs after straight runs (4).
  const bool normale = accost == 1 || accost == 5;
  bool construits = false;
  if (normale)
    construits = leads::ContAccostNormal(c, vide1, s, vide2, gardeAcc, D, deport, k);
  else if (!ouvert)
    construits = leads::ContAccostTg(c, vide1, s, vide2, gardeAcc, D, deport, k);
  else if (accost == 0)
    construits = leads::ContAccostTgOuv(c, s, gardeAcc, gardeDeg, D, deport, k);
  else if (accost == 4)
    construits = leads::ContAccostArcTg(c, s, gardeAcc, gardeDeg, D, deport, k);
  if (!construits) return false;
  const double R = D / 2;
  if (ouvert) LeadsAuxBoutsContreMatiere(c, s, bouts, pc, ps, {gardeAcc, gardeDeg}, R, deport, k);
  if (CheminEntame(s, paroi, R, k)) return true;
  if (!normale) return false;
  // Under the control's radius compensation the tool runs a radius beside a straight lead, and
  // where the lead-out of one level and the lead-in of the next meet at one point (demiTour:
  // several levels joined by a plunge), it turns round that point on a half circle of its
  // radius, on the side away from the profile: the tool's centre sweeps a radius further than
  // the lead's end.
  const int n = s.NbPoints(k);
  ClassPoint debut, apresDebut, fin, avantFin;
  if (n < 3 || !s.Point(debut, 1, k) || !s.Point(apresDebut, 2, k) || !s.Point(avantFin, n - 1, k) ||
      !s.Point(fin, n, k))
    return false;
  const std::pair<ClassPoint, ClassPoint> leads[] = {{debut, apresDebut}, {fin, avantFin}};
  for (int b = 0; b < 2; ++b) {
    const auto& [bout, pied] = leads[b];
    // A lead across the wall at an end against material: the tool beside it stands the
    // allowance off that material, which the allowance contour does not hold.
    if (ouvert && bouts[static_cast<size_t>(b)]) continue;
    if (bout.Distance(pied) < 1e-9) continue;
    const double u = pied.Angle(bout);
    // The element of the centre path the lead joins at its foot.
    const int e = b == 0 ? 2 : n - 2;
    ClassPoint o;
    const double te = e >= 1 && e < n ? s.TypeElem(e, k) : 0;
    const bool arc = (te == 1 || te == -1) && s.Centre(o, e, k);
    for (const double cote : {-1.0, 1.0}) {
      const ClassPoint p0 = PolarDe(pied, u + cote * kPiSur2, R), p1 = PolarDe(bout, u + cote * kPiSur2, R);
      // The control stops the tool where the lead's side line meets the centre path: on a straight
      // element at the lead's foot, on an arc that the tool runs inside (a round pocket) before it,
      // nearer the lead's end. The tool runs beside the lead from there on only.
      const double L = p0.Distance(p1);
      double jusque = L;
      if (arc && L > 0) {
        const double ux = (p0.x - p1.x) / L, uy = (p0.y - p1.y) / L;
        const double fx = p1.x - o.x, fy = p1.y - o.y, rc = pied.Distance(o);
        const double bb = fx * ux + fy * uy, disc = bb * bb - (fx * fx + fy * fy - rc * rc);
        // The meeting nearest the foot, within the lead.
        if (disc >= -1e-12) {
          double t = -1;
          for (const double r : {-bb - std::sqrt(std::max(0.0, disc)), -bb + std::sqrt(std::max(0.0, disc))})
            if (r >= -1e-9 && r <= L + 1e-9) t = std::max(t, r);
          if (t >= -1e-9) jusque = std::clamp(t, 0.0, L);
        }
      }
      const ClassPoint p2(p1.x + (p0.x - p1.x) * jusque / std::max(L, 1e-12), p1.y + (p0.y - p1.y) * jusque / std::max(L, 1e-12));
      const int nb = std::max(1, static_cast<int>(std::ceil(jusque / 0.0002)));
      for (int j = 0; j <= nb; ++j)
        if (DistanceAuxProfils(paroi, p1.x + (p2.x - p1.x) * j / nb, p1.y + (p2.y - p1.y) * j / nb) < R - 1e-6)
          return true;
    }
    const int nb = std::max(2, static_cast<int>(std::ceil(kPi * R / 0.0002)));
    for (int j = 0; demiTour && j <= nb; ++j) {
      const ClassPoint q = PolarDe(bout, u - kPiSur2 + kPi * j / nb, R);
      if (DistanceAuxProfils(paroi, q.x, q.y) < R - 1e-6) return true;
    }
  }
  return false;
}

// Both paths then start on an element of the centre path where the leads clear every profile
// of the contour (the wall beside an island too): tried along each straight element long
// enough for the lead arcs (each garde·sin 45° along it), at its middle first, then at a
// quarter and three quarters of it, the longest elements first; then along the arcs in the
// same order, for a profile whose sides give no such place (a round island near the wall).
// The start the operation chose is kept when no place clears.
void DemarrerSurUnCote(ClassGeom& contact, ClassGeom& centre, ClassGeom& paroi, int accost, bool demiTour,
                       double garde, double R, int deport, int k) {
  const int n = centre.NbPoints(k);
  if (n < 3 || deport == 0) return;
  std::vector<std::pair<double, int>> cotes, arcs;
  for (int e = 1; e < n; ++e) {
    const double t = centre.TypeElem(e, k);
    ClassPoint a, b;
    centre.Point(a, e, k);
    centre.Point(b, e + 1, k);
    if (t == 0) {
      if (a.Distance(b) > 2 * garde) cotes.emplace_back(-a.Distance(b), e);
    } else if (t == 1 || t == -1) {
      ClassPoint o;
      if (!centre.Centre(o, e, k)) continue;
      const double l = a.Distance(o) * Balayage(a, b, o, t);
      if (l > 2 * garde) arcs.emplace_back(-l, e);
    }
  }
  std::sort(cotes.begin(), cotes.end());
  std::sort(arcs.begin(), arcs.end());
  // The point a fraction f along element e and the direction the path runs there.
  auto placer = [&](int e, double f, ClassPoint& P, double& dir) {
    ClassPoint a, b;
    centre.Point(a, e, k);
    centre.Point(b, e + 1, k);
    const double t = centre.TypeElem(e, k);
    if (t == 0) {
      P = AvecZ(ClassPoint(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f), a.z);
      dir = a.Angle(b);
      return;
    }
    ClassPoint o;
    centre.Centre(o, e, k);
    const double ang = std::atan2(a.y - o.y, a.x - o.x) + t * Balayage(a, b, o, t) * f;
    P = AvecZ(PolarDe(o, ang, a.Distance(o)), a.z);
    dir = ang + t * kPiSur2;
  };
  for (const auto* liste : {&cotes, &arcs}) {
    for (const double f : {0.5, 0.25, 0.75}) {
      for (const auto& [moinsL, e] : *liste) {
        ClassPoint P;
        double dir = 0;
        placer(e, f, P, dir);
        ClassGeom c, s;
        rt::Obj(c.colGeom) = rt::Obj(contact.colGeom);
        rt::Obj(s.colGeom) = rt::Obj(centre.colGeom);
        DemarrerLesDeux(c, s, P, dir, R, deport, k);
        if (LeadsEntament(c, s, paroi, accost, false, demiTour, garde, garde, 2 * R, deport, k)) continue;
        rt::Obj(contact.colGeom) = rt::Obj(c.colGeom);
        rt::Obj(centre.colGeom) = rt::Obj(s.colGeom);
        return;
      }
    }
  }
}

// Where the supports of two elements meet (a line through its ends, an arc's whole circle), the
// meeting nearest to both a and b; false when they do not meet.
struct Support {
  bool droite;
  double x, y, ux, uy;  // a line: a point and its unit direction; a circle: its centre, ux the radius
};
bool Rencontre(const Support& p, const Support& q, double ax, double ay, double bx, double by,
               double& rx, double& ry) {
  std::vector<std::pair<double, double>> cands;
  auto droiteCercle = [&](const Support& d, const Support& c) {
    const double fx = d.x - c.x, fy = d.y - c.y;
    const double b = fx * d.ux + fy * d.uy, cc = fx * fx + fy * fy - c.ux * c.ux;
    const double disc = b * b - cc;
    if (disc < -1e-12) return;
    const double r = std::sqrt(std::max(0.0, disc));
    for (const double t : {-b - r, -b + r}) cands.emplace_back(d.x + t * d.ux, d.y + t * d.uy);
  };
  if (p.droite && q.droite) {
    const double den = p.ux * q.uy - p.uy * q.ux;
    if (std::fabs(den) < 1e-9) return false;
    const double t = ((q.x - p.x) * q.uy - (q.y - p.y) * q.ux) / den;
    cands.emplace_back(p.x + t * p.ux, p.y + t * p.uy);
  } else if (p.droite || q.droite) {
    droiteCercle(p.droite ? p : q, p.droite ? q : p);
  } else {
    const double dx = q.x - p.x, dy = q.y - p.y, d = std::hypot(dx, dy);
    if (d < 1e-12 || d > p.ux + q.ux + 1e-12 || d < std::fabs(p.ux - q.ux) - 1e-12) return false;
    const double a = (p.ux * p.ux - q.ux * q.ux + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.ux * p.ux - a * a));
    const double mx = p.x + a * dx / d, my = p.y + a * dy / d;
    cands.emplace_back(mx - h * dy / d, my + h * dx / d);
    cands.emplace_back(mx + h * dy / d, my - h * dx / d);
  }
  double best = 1e9;
  for (const auto& [x, y] : cands) {
    const double e = std::hypot(x - ax, y - ay) + std::hypot(x - bx, y - by);
    if (e < best) {
      best = e;
      rx = x;
      ry = y;
    }
  }
  return best < 1e9;
}

// Under the control's radius compensation an arc of the programmed contour whose radius is the
// tool's own, with the tool inside it (the reachable contour's arc round a corner the tool
// cannot reach, a wall's round of exactly the tool's radius), leaves the control an offset arc
// of no radius, which it refuses ("Tool radius not less than arc radius with comp"). The
// contour is programmed through the corner itself instead, where the supports of the elements
// either side meet: the control then stops the tool centre on the arc's centre, as the centre
// path does.
void CoinsAuRayonOutil(ClassGeom& contact, ClassGeom& centre, double R, int k) {
  rt::ValueCollection& c = rt::Obj(contact.colGeom);
  const long m = contact.IndexProfil(k);
  if (m == 0) return;
  const std::vector<double>& all = c.raw();
  long fin = m + 8;
  while (fin + 7 <= c.Count() && all[fin - 1] > -2) fin += 8;  // first index past the profile
  std::vector<std::array<double, 8>> v;
  for (long i = m + 8; i < fin; i += 8) {
    std::array<double, 8> r;
    for (int j = 0; j < 8; ++j) r[j] = all[i - 1 + j];
    v.push_back(r);
  }
  // Vertices of the centre path of the same profile.
  std::vector<std::pair<double, double>> sommets;
  const rt::ValueCollection& s = rt::Obj(centre.colGeom);
  const long ms = centre.IndexProfil(k);
  for (long i = ms + 8; ms > 0 && i + 7 <= s.Count() && s.Item(i) > -2; i += 8)
    sommets.emplace_back(s.Item(i + 1), s.Item(i + 2));
  auto surCentre = [&](double x, double y) {
    for (const auto& [sx, sy] : sommets)
      if (std::hypot(sx - x, sy - y) < 1e-6) return true;
    return false;
  };
  const bool ferme = v.size() >= 3 && std::hypot(v.front()[1] - v.back()[1], v.front()[2] - v.back()[2]) < 1e-9;
  auto support = [&](size_t j) {
    const auto& a = v[j];
    const auto& b = v[j + 1];
    Support sp{};
    if (a[0] == 0) {
      const double l = std::hypot(b[1] - a[1], b[2] - a[2]);
      sp = {true, a[1], a[2], l > 0 ? (b[1] - a[1]) / l : 0, l > 0 ? (b[2] - a[2]) / l : 0};
    } else {
      sp = {false, a[5], a[6], std::hypot(a[1] - a[5], a[2] - a[6]), 0};
    }
    return sp;
  };
  bool change = false;
  for (size_t i = 0; v.size() >= 3 && i + 1 < v.size(); ++i) {
    const auto& e = v[i];
    if (e[0] != 1 && e[0] != -1) continue;
    if (std::fabs(std::hypot(e[1] - e[5], e[2] - e[6]) - R) > 1e-6 || !surCentre(e[5], e[6])) continue;
    const size_t n = v.size();
    const bool premier = i == 0, dernier = i + 2 == n;
    if ((premier || dernier) && !ferme) continue;
    const size_t ip = premier ? n - 2 : i - 1, in = dernier ? 0 : i + 1;
    if (ip == i || in == i) continue;
    const Support sp = support(ip), sn = support(in);
    double x = 0, y = 0;
    if (!Rencontre(sp, sn, e[1], e[2], v[i + 1][1], v[i + 1][2], x, y)) continue;
    if (std::hypot(x - e[5], y - e[6]) > 4 * R) continue;
    auto place = [&](std::array<double, 8>& r, const std::array<double, 8>& genre) {
      r[0] = genre[0];
      r[1] = x;
      r[2] = y;
      r[5] = genre[5];
      r[6] = genre[6];
      r[7] = genre[7];
    };
    if (dernier) {
      // The arc closes the profile: the profile starts and ends on the corner.
      place(v[i], {0, 0, 0, 0, 0, 0, 0, 0});
      v.pop_back();
      place(v[0], v[0]);
    } else {
      place(v[i], v[i + 1]);
      v.erase(v.begin() + static_cast<long>(i) + 1);
      if (premier) place(v.back(), {0, 0, 0, 0, 0, 0, 0, 0});
    }
    change = true;
    --i;
  }
  if (!change) return;
  std::vector<double> out(all.begin(), all.begin() + (m + 7));
  for (const auto& r : v) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), all.begin() + (fin - 1), all.end());
  c.Clear();
  c.Append(out.data(), out.size());
}

// A straight lead-out along the normal turns square off the profile's last element: under radius
// compensation the control stops the tool where the lead's offset meets that element's, a radius
// (a straight element) or asin(R / rc) (an arc, rc its radius on the centre path) back from its
// end, and stops the program where the element is shorter than that. The overlap over a closed
// profile's start is long enough for it, but it may end in a short piece of an arc or side that
// the profile's own vertices split: the pieces of one arc (one centre, one sense, less than a turn)
// or one side are then written as one element, on each path (the centre path's offset may hold
// them as one already).
void JoindreAvantSortieNormale(ClassGeom& cc, ClassGeom& cs, double R, int k) {
  // The records of profile k, its pieces (-3) included, and the values they take (first, past).
  struct Profil {
    std::vector<std::array<double, 8>> v;
    long debut = 0, fin = 0;
  };
  auto lire = [k](ClassGeom& g) {
    Profil p;
    p.debut = g.IndexProfil(k);
    if (p.debut == 0) return p;
    const std::vector<double>& all = rt::Obj(g.colGeom).raw();
    p.fin = p.debut + 8;
    while (p.fin + 7 <= static_cast<long>(all.size()) && all[static_cast<size_t>(p.fin - 1)] != -2 &&
           all[static_cast<size_t>(p.fin - 1)] != -4)
      p.fin += 8;
    for (long i = p.debut + 8; i < p.fin; i += 8) {
      std::array<double, 8> r;
      for (int j = 0; j < 8; ++j) r[static_cast<size_t>(j)] = all[static_cast<size_t>(i - 1 + j)];
      p.v.push_back(r);
    }
    return p;
  };
  // Record i leads to record i + 1 and continues the element that record i - 1 leads along.
  auto suite = [](const std::vector<std::array<double, 8>>& v, size_t i) {
    const auto &p = v[i - 1], &q = v[i], &n = v[i + 1];
    if (p[0] != q[0] || p[0] < -1 || std::fabs(p[3] - q[3]) > 1e-9 || std::fabs(q[3] - n[3]) > 1e-9) return false;
    if (p[0] == 0) {
      const double a = std::atan2(q[2] - p[2], q[1] - p[1]), b = std::atan2(n[2] - q[2], n[1] - q[1]);
      return std::fabs(std::remainder(a - b, 2 * kPi)) < 1e-9;
    }
    const ClassPoint c(p[5], p[6]), P(p[1], p[2]), Q(q[1], q[2]), N(n[1], n[2]);
    return std::hypot(p[5] - q[5], p[6] - q[6]) < 1e-9 && std::fabs(P.Distance(c) - N.Distance(c)) < 1e-9 &&
           Balayage(P, Q, c, p[0]) + Balayage(Q, N, c, p[0]) < 2 * kPi - 1e-6;
  };
  Profil centre = lire(cs);
  if (centre.v.size() < 3) return;
  // What the tool backs off the lead-out's corner along the element before it, from the centre
  // path's: a length along a side, an angle round an arc.
  const auto& d = centre.v[centre.v.size() - 3];
  const double rc = d[0] != 0 ? std::hypot(d[1] - d[5], d[2] - d[6]) : 0;
  // (The control lets an arc be brought round a thousandth of a radian further than it turns.)
  const double angle = rc > 0 ? std::asin(std::min(1.0, R / rc)) - 0.001 : 0;
  for (ClassGeom* g : {&cc, &cs}) {
    Profil p = lire(*g);
    bool change = false;
    // The lead-out is the last element: the one before it ends at record n - 2.
    while (p.v.size() >= 4) {
      const size_t i = p.v.size() - 3;
      if (!suite(p.v, i)) break;
      const auto &e = p.v[i], &f = p.v[i + 1];
      const bool court = e[0] == 0 ? LongueurElement(e, f) < R + kMargeCompensation
                                   : Balayage(ClassPoint(e[1], e[2]), ClassPoint(f[1], f[2]), ClassPoint(e[5], e[6]),
                                              e[0]) < angle;
      if (!court) break;
      p.v.erase(p.v.begin() + static_cast<long>(i));
      change = true;
    }
    if (!change) continue;
    rt::ValueCollection& c = rt::Obj(g->colGeom);
    const std::vector<double>& all = c.raw();
    std::vector<double> out(all.begin(), all.begin() + (p.debut + 7));
    for (const auto& r : p.v) out.insert(out.end(), r.begin(), r.end());
    out.insert(out.end(), all.begin() + (p.fin - 1), all.end());
    c.Clear();
    c.Append(out.data(), out.size());
  }
}

// Continues the path to the first point of the retract piece when it stops elsewhere.
void JoindreRetrait(ClassGeom& trajet, ClassGeom& retrait) {
  const rt::ValueCollection& r = rt::Obj(retrait.colGeom);
  rt::ValueCollection& t = rt::Obj(trajet.colGeom);
  if (r.Count() < 16 || t.Count() < 8 || r.Item(9) < -1) return;
  const ClassPoint Q(r.Item(10), r.Item(11), r.Item(12));
  const long l = t.Count() - 7;
  const ClassPoint P(t.Item(l + 1), t.Item(l + 2), t.Item(l + 3));
  if (P.Distance(Q) <= 1e-6 && std::fabs(P.z - Q.z) <= 1e-6) return;
  std::vector<double> tb;
  Droite(tb, Q);
  t.Append(tb.data(), tb.size());
}

// The path stops over p (in the plane), or holds nothing yet.
bool PartDuDernierPoint(ClassGeom& trajet, const ClassPoint& p) {
  const rt::ValueCollection& t = rt::Obj(trajet.colGeom);
  if (t.Count() < 16) return true;
  const long l = t.Count() - 7;
  return std::hypot(t.Item(l + 1) - p.x, t.Item(l + 2) - p.y) <= 1e-6;
}

// Ends the path straight above its last point at height z when it stops below it.
void MonterAuDegagement(ClassGeom& trajet, double z) {
  rt::ValueCollection& t = rt::Obj(trajet.colGeom);
  if (t.Count() < 16) return;
  const long l = t.Count() - 7;
  if (t.Item(l) < -1 || t.Item(l + 3) >= z - 1e-9) return;
  // The path's last record leads nowhere: its move up is straight.
  for (const long j : {l, l + 5, l + 6, l + 7}) t.Set(j, 0);
  std::vector<double> tb;
  Droite(tb, ClassPoint(t.Item(l + 1), t.Item(l + 2), z));
  t.Append(tb.data(), tb.size());
}

// Raises the first point of the path's last profile by h.
void ReleverDebut(ClassGeom& trajet, double h) {
  const long i = trajet.IndexProfil(trajet.NbProfil()) + 8;
  trajet.Modif(i + 3, trajet.item(i + 3) + h);
}

}  // namespace

void ClassTraj::Contourner(ModeleOperation& op, const rt::Values& geomEntree, ModeleOutil& out) {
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
    {
      const auto& g = rt::Obj(geomEntree);
      for (long i = 1; i + 7 <= g.Count(); i += 8) {
        if (g.Item(i) != -2) continue;
        const double conge = RayonCongeChoisi(g, i);
        if (conge > 0 && R > conge + kJeuConge) {
          RefusStrategie(op, CongePlusPetit(conge, outil.D));
          return;
        }
      }
    }
    TraiterProfilsCirculaires(geomEntree);
    ClassGeom tc, tcs;  // contour toolpath, centre toolpath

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

      // Allowance contour, centre path, and the reachable contour (the centre path brought back
      // by the tool radius: the allowance contour with a tool-radius arc in every corner the
      // tool cannot reach).
      DecalageInverse = false;
      GeomPtr surep = in.Decale(op.SurepXY / 1000, 0, false);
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
          const double court = R + op.SurepXY / 1000 - ecart;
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

        if (marqueur == -2 && cc.typegeom(k) < 3 && cc.item(m + 7) != 999) {
          const Entree e = (accost == 0 || accost == 4) ? Entree::Tangente
                           : (accost == 1 || accost == 5) ? Entree::Normale
                                                           : Entree::Rampe;
          SortirDuCoin(cc, cs, e, gardeAcc, R, deport, k);
          // The tangent and normal leads leave the profile's own line: they must clear the
          // other profiles as well as this one's corners. Levels joined by a plunge at the
          // lead's end (no overlap) turn round that end.
          const bool demiTour = n > 0 && op.Recouvre / 1000 <= 0.0001;
          // Walls contoured alone whose own path passes nearer a neighbouring outline of the floor
          // than the tool's radius (an island closer to the wall than the tool is wide): no lead
          // helps; the check against the part refuses the path, naming where it cuts.
          const bool serre = std::any_of(voisins.begin(), voisins.end(), [](bool v) { return v; }) &&
                             CheminEntame(cs, *surep, R, k);
          if (lead && e != Entree::Rampe && !serre &&
              LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k)) {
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
            // No lead clears the part: the tool would come down or run into it.
            if (LeadsEntament(cc, cs, *surep, accost, false, demiTour, gardeAcc, gardeAcc, Dm, deport, k)) {
              DecalageInverse = false;
              RefusStrategie(op, PasDEntree(outil.D));
              return false;
            }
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
          const double marge = R + op.SurepXY / 1000;
          if (accost == 1 || accost == 5) {
            const double r = gardeAcc + R;
            const double avant = leads::RunOutThroughOpening(ouvertures, PremierPoint(in, k), PremierPoint(cc, k),
                                                            a1 + kPi, r, a1 + deport * kPiSur2, marge + gardeAcc);
            const double apres = leads::RunOutThroughOpening(ouvertures, DernierPoint(in, k), DernierPoint(cc, k), aN,
                                                            r, aN + deport * kPiSur2, marge + gardeDeg);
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
        const bool plonge = fam == Famille::B && ferme && !recouvrement;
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
          // lead-out further on) is reached like a new profile: up, across and down.
          if (fam == Famille::B && !PartDuDernierPoint(tc, PremierPoint(cc, k))) {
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
    if (coins.empty()) {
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
