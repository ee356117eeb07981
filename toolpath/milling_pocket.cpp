// Closed pockets: an exterior profile and its islands cleared by inward offset rings of the
// offset engine, level by level, with straight, helical or ramp plunges. A pocket exactly as
// wide as the tool gets one pass (or one plunge) instead.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_pocket.h"
#include "toolpath/strategy_frame.h"
#include "geometry/wire_routines.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"

namespace vektrajet {

namespace {
constexpr const char* kEtapePoche = "Création du trajet poche";

ClassPoint PointAt(rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i + 1), c.Item(i + 2), c.Item(i + 3));
}
void AddPoint(ClassGeom& cg, const ClassPoint& p) { cg.AddVertex(0, p.x, p.y, p.z, 0, 0, 0, 0); }
double DistanceLigne(const ClassPoint& p, const ClassPoint& a, const ClassPoint& b) {
  ClassPoint h = p;
  h.Project(p, a, b);
  return p.Distance(h);
}

// Inserts the values of rec right after position pos (0: at the front).
void InsereApres(rt::ValueCollection& c, long pos, const std::vector<double>& rec) {
  for (size_t k = 0; k < rec.size(); ++k) {
    if (pos + static_cast<long>(k) >= c.Count())
      c.Add(rec[k]);
    else
      c.Add(rec[k], rt::Before{pos + static_cast<long>(k) + 1});
  }
}

// Step 5: whether the tool goes into the oriented profile set, its loop in `loop`: one inward
// offset by the tool's radius and the allowance leaves something (a full circle against its
// radius); creee is false when the set makes no loop.
bool OutilEntre(ClassGeom& travail, double diam, double surepXY, std::shared_ptr<LintraWire>& loop, bool& creee) {
  const double rOutil = diam / 2000;
  const double surep = surepXY / 1000;
  ClassTraj conv;
  loop = std::make_shared<LintraWire>();
  creee = conv.CreeLoop(travail, *loop);
  if (!creee) return false;
  DeplaceWire(*loop, 0, 0, 0);
  if (travail.NbPoints(1) == 2) {
    ClassPoint pc, pt;
    if (travail.Centre(pc, 1, 1) && travail.Point(pt, 1, 1)) {
      const double R = pc.Distance(pt);
      return !(surepXY / 500 + diam / 2000 - R > 1e-6);
    }
    return false;
  }
  LintraOffset moteur;
  UtilGeom util;
  auto off = moteur.Offset(loop, surep + rOutil, -1, 0);
  auto net = moteur.Clean(off);
  return !util.PointsDuWire(net).empty();
}

// Steps 5 and 6 without their reports: the points of the clearing rings of the oriented
// profile set, empty when the tool does not fit; creee is false when the set makes no loop.
std::vector<double> PointsDeVidage(ClassGeom& travail, double diam, double surepXY, double pas, bool& creee) {
  const double surep = surepXY / 1000;
  std::shared_ptr<LintraWire> loop;
  // 5. Does the tool fit?
  if (!OutilEntre(travail, diam, surepXY, loop, creee)) return {};
  // 6. Clearing passes.
  LintraOffset moteur;
  UtilGeom util;
  return util.PointsDuWire(moteur.MultiOffset(loop, diam / 1000, surep, 100 - pas));
}

// Steps 5 and 6: the clearing rings of the oriented profile set, or nullptr once the failure or
// the refusal is reported.
std::shared_ptr<ClassGeom> PassesDeVidage(ModeleOperation& op, ClassGeom& travail, double diam) {
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  bool creee = true;
  std::vector<double> pts = PointsDeVidage(travail, diam, op.SurepXY, op.Pas, creee);
  if (!creee) {
    EchecStrategie(op, kEtapePoche, "");
    return nullptr;
  }
  if (pts.empty()) {
    RefusOutilTropGrand(op, diam);
    return nullptr;
  }
  for (long k = 1; k <= 4 && k < static_cast<long>(pts.size()); ++k) pts[k] = w.Item(k + 1);
  ClassTraj conv;
  auto passe = conv.CreeCGeom(pts);
  if (!passe) EchecStrategie(op, kEtapePoche, "");
  return passe;
}

// Steps 1 to 3: the working copy with its exterior profile first, counter-clockwise, and its
// islands clockwise; false when every profile lies inside another. nbProfils: the number of
// profiles when the exterior had to be moved to the front, else 0.
bool PreparerPoche(ClassGeom& travail, const rt::Values& geom, int& nbProfils) {
  const rt::ValueCollection& g = rt::Obj(geom);
  // 1. Working copy.
  for (long k = 1; k <= g.Count(); ++k) travail.Add(g.Item(k));
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  // 2. Exterior profile first.
  nbProfils = 0;
  if (travail.ProfilEstExter(1) == -1) {
    nbProfils = travail.NbProfil();
    int ext = 0;
    for (int p = 2; p <= nbProfils && ext == 0; ++p)
      if (travail.ProfilEstExter(p) == 1) ext = p;
    if (ext == 0) return false;
    const long debut = travail.IndexProfil(ext);
    const long fin = ext < nbProfils ? travail.IndexProfil(ext + 1) - 1 : w.Count();
    std::vector<double> vals;
    for (long k = debut; k <= fin; ++k) vals.push_back(w.Item(k));
    for (long k = fin; k >= debut; --k) w.Remove(k);
    InsereApres(w, 0, vals);
  }
  // 3. Exterior counter-clockwise, islands clockwise.
  if (travail.sens(1) == -1) travail.Reverse(1);
  const int np = travail.NbProfil();
  for (int p = 2; p <= np; ++p)
    if (travail.sens(p) == 1) travail.Reverse(p);
  return true;
}

// Metres: two levels closer than this are one.
constexpr double kJeuNiveau = 1e-6;
// Metres: the band a roughing level may leave on a wall above the one below it, beside its
// allowance, where the section widens across the rounds at the floor; and the least height
// between two levels put in for it.
constexpr double kEcartSection = 1e-3;

// The profile set with its section widened by d (metres): the exterior pushed out, the islands
// in (the offset engine's distances are to the left: the pocket lies left of every profile).
// Nothing when the offset fails.
std::shared_ptr<ClassGeom> SectionElargie(ClassGeom& travail, double d) {
  ClassTraj conv;
  auto loop = std::make_shared<LintraWire>();
  if (!conv.CreeLoop(travail, *loop)) return nullptr;
  DeplaceWire(*loop, 0, 0, 0);
  LintraOffset moteur;
  UtilGeom util;
  std::vector<double> pts = util.PointsDuWire(moteur.Clean(moteur.Offset(loop, -d, 0, 0)));
  if (pts.size() < 24) return nullptr;
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  for (long k = 1; k <= 4 && k < static_cast<long>(pts.size()); ++k) pts[k] = w.Item(k + 1);
  return conv.CreeCGeom(pts);
}

// The profile set with each element pushed out by its own widening e (metres, indexed by the
// record that starts it, as ElargissementsParElement gives them): a line along its normal, an
// arc about its centre; where two neighbours moved apart, a line joins them, or at a corner
// widened more than `outil` (the tool's radius and allowance, metres) a round about it. The result is cleaned
// by the offset engine as SectionElargie's. Nothing when it fails.
// Radians: a profile turning more than this at a vertex has a corner there, not a curve cut
// into lines.
constexpr double kCoinVif = 20 * kPi / 180;

std::shared_ptr<ClassGeom> SectionElargieParElement(ClassGeom& travail, const std::vector<double>& e, double outil) {
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  const long n = w.Count();
  if (static_cast<long>(e.size()) != n + 1) return nullptr;
  struct Sommet {
    double x, y;
    long source;  // the record whose type, heights and centre the vertex keeps
    bool jonction;
    // The element's point on the profile and the unit normal towards the part there: the
    // start's for its first vertex, the end's for its last.
    double px = 0, py = 0, nx = 0, ny = 0;
    double d = 0;  // its widening
    bool arc = false;  // the join about the corner (px, py) starts here
  };
  auto marqueur = [&](long k) { return !w.IsText(k) && (w.Item(k) == -2 || w.Item(k) == -4); };
  ClassGeom brut;
  auto ajouter = [&](long source, double x, double y, bool ligne) {
    for (long k = 0; k < 8; ++k) {
      double v = w.Item(source + k);
      if (k == 1) v = x;
      if (k == 2) v = y;
      if (ligne && (k == 0 || k >= 5)) v = 0;
      brut.Add(v);
    }
  };
  long i = 1;
  while (i <= n) {
    if (!marqueur(i)) {
      ajouter(i, w.Item(i + 1), w.Item(i + 2), false);
      i += 8;
      continue;
    }
    for (long k = 0; k < 8; ++k) brut.Add(w.Item(i + k));
    // The profile's vertices, up to the next marker.
    long fin = i + 8;
    while (fin + 7 <= n && !marqueur(fin)) fin += 8;
    std::vector<Sommet> sommets;
    for (long v = i + 8; v + 8 < fin; v += 8) {
      const double t = w.Item(v);
      const double ax = w.Item(v + 1), ay = w.Item(v + 2), bx = w.Item(v + 9), by = w.Item(v + 10);
      const double d = std::isnan(e[static_cast<size_t>(v)]) ? 0 : e[static_cast<size_t>(v)];
      double sx = ax, sy = ay, fx = bx, fy = by;
      double nax = 0, nay = 0, nbx = 0, nby = 0;
      if (t == 0) {
        const double l = std::hypot(bx - ax, by - ay);
        if (l > 1e-9) {
          // The part lies right of every profile.
          const double nx = (by - ay) / l, ny = -(bx - ax) / l;
          sx += d * nx, sy += d * ny, fx += d * nx, fy += d * ny;
          nax = nbx = nx, nay = nby = ny;
        }
      } else {
        const double cx = w.Item(v + 5), cy = w.Item(v + 6);
        const double r = std::hypot(ax - cx, ay - cy);
        // Counter-clockwise, the centre is on the left: the part beyond the arc, away from it.
        const double r2 = r + (t > 0 ? d : -d);
        if (r > 1e-9) {
          const double sens = t > 0 ? 1 : -1;
          nax = sens * (ax - cx) / r, nay = sens * (ay - cy) / r;
          const double rb = std::hypot(bx - cx, by - cy);
          if (rb > 1e-9) nbx = sens * (bx - cx) / rb, nby = sens * (by - cy) / rb;
        }
        if (r < 1e-9 || r2 < 1e-7) {
          sx = fx = cx, sy = fy = cy;
        } else {
          const double k = r2 / r;
          sx = cx + (ax - cx) * k, sy = cy + (ay - cy) * k, fx = cx + (bx - cx) * k, fy = cy + (by - cy) * k;
        }
      }
      sommets.push_back({sx, sy, v, false, ax, ay, nax, nay, d});
      sommets.push_back({fx, fy, v, true, bx, by, nbx, nby, d});
    }
    if (sommets.empty()) {
      i = fin;
      continue;
    }
    // Each element's start, then, where it ends away from the next one's start, a join to it;
    // elements of no length left out; the profile closed on its first vertex.
    // Where the profile turns towards the pocket at the join (a corner the widening opens), the
    // join rounds the corner as a widening of the least of the two would: back along the first's
    // normal to that widening, about the corner to the second's normal, out along it. A straight
    // line from one to the other would cut across the corner inside what either element clears,
    // where the levels widened alike on both (below it, say) clear round it.
    std::vector<Sommet> ordre;
    for (size_t k = 0; k < sommets.size(); k += 2) {
      const Sommet& debut = sommets[k];
      const Sommet& bout = sommets[k + 1];
      const Sommet& suivant = sommets[(k + 2) % sommets.size()];
      if (std::hypot(bout.x - debut.x, bout.y - debut.y) > 1e-8) ordre.push_back(debut);
      if (std::hypot(suivant.x - bout.x, suivant.y - bout.y) <= 1e-8) continue;
      ordre.push_back(bout);
      const double croix = bout.nx * suivant.ny - bout.ny * suivant.nx;
      const double point = bout.nx * suivant.nx + bout.ny * suivant.ny;
      const double moindre = std::min(bout.d, suivant.d);
      const bool coin = std::hypot(suivant.px - bout.px, suivant.py - bout.py) < 1e-7 && croix > 1e-9 && moindre > 1e-7;
      // A curve cut into short lines turns a little at each: its elements' widenings differ by the
      // map's noise, and rounding each vertex would leave a saw of steps. A line joins them there,
      // a few tenths at most inside the round.
      // A round no wider than the tool's radius and allowance has no offset at the tool's centre:
      // beside the steps back to it, the offset engine's sharp corners about such a round leave
      // pieces inside the region that do not close, and the tool is found not to fit. The line
      // is kept there: it cuts the corner by at most 0.3 of the round.
      if (!coin || std::atan2(croix, point) < kCoinVif || moindre <= outil) continue;
      Sommet a = bout, b = bout;
      a.x = bout.px + moindre * bout.nx, a.y = bout.py + moindre * bout.ny;
      b.x = bout.px + moindre * suivant.nx, b.y = bout.py + moindre * suivant.ny;
      // About the corner, counter-clockwise: the arc starts at a.
      a.arc = true;
      if (std::hypot(a.x - bout.x, a.y - bout.y) > 1e-8) ordre.push_back(a);
      else ordre.back() = a;
      if (std::hypot(suivant.x - b.x, suivant.y - b.y) > 1e-8) ordre.push_back(b);
    }
    if (ordre.size() < 2) return nullptr;
    for (const Sommet& s : ordre) {
      ajouter(s.source, s.x, s.y, s.jonction);
      if (!s.arc) continue;
      const long r = static_cast<long>(rt::Obj(brut.colGeom).Count()) - 7;
      brut.Modif(r, 1);
      brut.Modif(r + 5, s.px);
      brut.Modif(r + 6, s.py);
      brut.Modif(r + 7, w.Item(s.source + 3));
    }
    ajouter(fin - 8, ordre.front().x, ordre.front().y, false);
    i = fin;
  }
  return SectionElargie(brut, 1e-7);
}

// An island whose top stands below the pocket's top: its profile number in the working set
// and its height above the pocket's bottom.
struct IlotBas {
  int profil = 0;
  double hauteur = 0;
};

// The working set without the low islands that are not among the obstacles.
ClassGeom SansIlots(ClassGeom& travail, const std::vector<IlotBas>& bas, const std::vector<int>& obstacles) {
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  const int np = travail.NbProfil();
  ClassGeom out;
  for (int p = 1; p <= np; ++p) {
    const bool ote = std::any_of(bas.begin(), bas.end(), [&](const IlotBas& i) { return i.profil == p; }) &&
                     std::find(obstacles.begin(), obstacles.end(), p) == obstacles.end();
    if (ote) continue;
    const long debut = travail.IndexProfil(p);
    const long fin = p < np ? travail.IndexProfil(p + 1) - 1 : w.Count();
    for (long k = debut; k <= fin; ++k) out.Add(w.Item(k));
  }
  return out;
}
}  // namespace

bool ProfilsDePoche(ClassGeom& travail, const rt::Values& geom) {
  int nbProfils = 0;
  return PreparerPoche(travail, geom, nbProfils);
}

bool ParoisDePocheOuverte(ClassGeom& parois, const rt::Values& geom) {
  ClassGeom entree;
  const rt::ValueCollection& g = rt::Obj(geom);
  for (long k = 1; k <= g.Count(); ++k) entree.Add(g.Item(k));
  const rt::ValueCollection& v = rt::Obj(entree.colGeom);
  const int n = entree.NbProfil();
  for (int k = 1; k <= n; ++k) {
    if (entree.typegeom(k) != 4) continue;
    const long debut = entree.IndexProfil(k);
    const long fin = k < n ? entree.IndexProfil(k + 1) - 1 : v.Count();
    for (long i = debut; i <= fin; ++i) parois.Add(v.Item(i));
  }
  return parois.NbProfil() >= 1;
}

std::vector<double> CoinsBas(ClassGeom& travail, double hPoche) {
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  const long debut = travail.IndexProfil(1);
  const long fin = travail.NbProfil() > 1 ? travail.IndexProfil(2) - 1 : w.Count();
  std::vector<double> out;
  for (long i = debut + 8; i + 7 <= fin; i += 8) {
    const double h = w.Item(i + 4);
    if (!(h > kJeuNiveau && h < hPoche - kJeuNiveau)) continue;
    if (i == debut + 8 || i + 15 > fin) return {};
    out.push_back(h);
  }
  return out;
}

ClassGeom SansCoinsBas(ClassGeom& travail, double hPoche, double haut) {
  rt::ValueCollection& w = rt::Obj(travail.colGeom);
  const long debut = travail.IndexProfil(1);
  const long fin = travail.NbProfil() > 1 ? travail.IndexProfil(2) - 1 : w.Count();
  ClassGeom out;
  long garde = 0;  // position in out of the last corner kept
  for (long i = 1; i <= w.Count(); i += 8) {
    const bool coin = i > debut && i + 7 <= fin;
    const double h = coin ? w.Item(i + 4) : 0;
    if (coin && h > kJeuNiveau && h < hPoche - kJeuNiveau && h <= haut + kJeuNiveau) {
      // Passed by: the corner kept before it runs straight on to the next one kept.
      out.Modif(garde, 0);
      for (long k = 5; k <= 7; ++k) out.Modif(garde + k, 0);
      continue;
    }
    if (coin) garde = rt::Obj(out.colGeom).Count() + 1;
    for (long k = 0; k < 8; ++k) out.Add(w.Item(i + k));
  }
  return out;
}

double DistanceAuxProfils(ClassGeom& profils, double x, double y) { return ProfilsLus(profils).Distance(x, y); }

namespace {

// Metres a box is widened by against rounding: an element is never left out for it.
constexpr double kMargeBoite = 1e-9;
// Metres: the farthest a sample's distance lets the samples after it be passed by.
constexpr double kFoulee = 2e-3;

// An angle brought into [0, 2π).
double Norme(double a) {
  while (a < 0) a += 2 * kPi;
  while (a >= 2 * kPi) a -= 2 * kPi;
  return a;
}

// Whether two boxes stand at least d apart (d > 0). Squared, without a square root: asked of
// every element for every sample, it only spares measuring those that cannot come nearer.
bool AuMoins(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1, double by1, double d) {
  const double hx = std::max({bx0 - ax1, ax0 - bx1, 0.0}), hy = std::max({by0 - ay1, ay0 - by1, 0.0});
  return hx * hx + hy * hy >= d * d;
}

}  // namespace

ProfilsLus::ProfilsLus(ClassGeom& profils) {
  const rt::ValueCollection& c = rt::Obj(profils.colGeom);
  const long n = c.Count();
  std::vector<double> v(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) v[static_cast<size_t>(i - 1)] = c.Item(i);
  // v[i - 1] is the collection's item i.
  auto item = [&](long i) { return v[static_cast<size_t>(i - 1)]; };
  for (long i = 9; i + 7 <= n; i += 8) {
    const double t = item(i - 8);
    const double u = item(i);
    if (t <= -2 || u <= -2 || (t != 0 && t != 1 && t != -1)) continue;
    // Element from the record before i to the record at i.
    Element e{t, item(i - 7), item(i - 6), item(i + 1), item(i + 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (t == 0) {
      e.x0 = std::min(e.ax, e.bx), e.x1 = std::max(e.ax, e.bx);
      e.y0 = std::min(e.ay, e.by), e.y1 = std::max(e.ay, e.by);
    } else {
      e.cx = item(i - 3), e.cy = item(i - 2);
      e.ra = std::hypot(e.bx - e.cx, e.by - e.cy);
      e.a0 = std::atan2(e.ay - e.cy, e.ax - e.cx);
      const double a1 = std::atan2(e.by - e.cy, e.bx - e.cx);
      // Sweep measured in the arc's own sense; a full turn where its ends meet.
      e.sweep = t > 0 ? Norme(a1 - e.a0) : Norme(e.a0 - a1);
      if (e.sweep == 0) e.sweep = 2 * kPi;
      e.x0 = std::min({e.cx - e.ra, e.ax, e.bx}), e.x1 = std::max({e.cx + e.ra, e.ax, e.bx});
      e.y0 = std::min({e.cy - e.ra, e.ay, e.by}), e.y1 = std::max({e.cy + e.ra, e.ay, e.by});
    }
    elements_.push_back(e);
  }
}

double ProfilsLus::Mesure(const Element& e, double x, double y) const {
  const double ax = e.ax, ay = e.ay, bx = e.bx, by = e.by;
  if (e.t == 0) {
    const double vx = bx - ax, vy = by - ay;
    const double l2 = vx * vx + vy * vy;
    double k = l2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / l2 : 0;
    k = k < 0 ? 0 : (k > 1 ? 1 : k);
    return std::hypot(x - ax - k * vx, y - ay - k * vy);
  }
  const double ap = std::atan2(y - e.cy, x - e.cx);
  const double pos = e.t > 0 ? Norme(ap - e.a0) : Norme(e.a0 - ap);
  if (pos <= e.sweep) return std::fabs(std::hypot(x - e.cx, y - e.cy) - e.ra);
  return std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by));
}

double ProfilsLus::Distance(double x, double y) const {
  double best = 1e300;
  for (const Element& e : elements_) {
    // The box's distance first: no point of the element stands nearer than it.
    if (AuMoins(x, y, x, y, e.x0, e.y0, e.x1, e.y1, best + kMargeBoite)) continue;
    best = std::min(best, Mesure(e, x, y));
  }
  return best;
}

double ProfilsLus::Proches(double x0, double y0, double x1, double y1, double seuil,
                           std::vector<int>& proches) const {
  const double plafond = seuil + kFoulee;
  proches.clear();
  for (size_t i = 0; i < elements_.size(); ++i) {
    const Element& e = elements_[i];
    if (!AuMoins(x0, y0, x1, y1, e.x0, e.y0, e.x1, e.y1, plafond + kMargeBoite)) proches.push_back(static_cast<int>(i));
  }
  return plafond;
}

double ProfilsLus::DistanceParmi(double x, double y, const std::vector<int>& proches, double plafond) const {
  double best = plafond;
  for (const int i : proches) {
    const Element& e = elements_[static_cast<size_t>(i)];
    if (AuMoins(x, y, x, y, e.x0, e.y0, e.x1, e.y1, best + kMargeBoite)) continue;
    best = std::min(best, Mesure(e, x, y));
  }
  return best;
}

int ProfilsLus::Passes(double ecart, double pas, int nb) {
  if (!(pas > 0) || !(ecart > kMargeBoite)) return 0;
  return static_cast<int>(std::min(std::floor((ecart - kMargeBoite) / pas), static_cast<double>(nb)));
}

bool ProfilsLus::SegmentPlusPres(double ax, double ay, double bx, double by, int nb, double seuil) const {
  const double pas = std::hypot(bx - ax, by - ay) / nb;
  auto point = [&](int j) { return std::pair{ax + (bx - ax) * j / nb, ay + (by - ay) * j / nb}; };
  std::vector<int> proches;
  const double plafond = Proches(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), seuil, proches);
  // A long line beside a wall of many elements (a contour run its radius off its wall, whose
  // samples pass none by): each stretch of samples measured only against the elements within
  // reach of its own box.
  constexpr int kTroncon = 128;
  std::vector<int> dansLeTroncon;
  int troncon = -1;
  for (int j = 0; j <= nb;) {
    if (nb > kTroncon && j / kTroncon != troncon) {
      troncon = j / kTroncon;
      const auto [x0, y0] = point(troncon * kTroncon);
      const auto [x1, y1] = point(std::min(nb, (troncon + 1) * kTroncon));
      const double bx0 = std::min(x0, x1), by0 = std::min(y0, y1), bx1 = std::max(x0, x1), by1 = std::max(y0, y1);
      dansLeTroncon.clear();
      for (const int i : proches) {
        const Element& e = elements_[static_cast<size_t>(i)];
        if (!AuMoins(bx0, by0, bx1, by1, e.x0, e.y0, e.x1, e.y1, plafond + 2 * kMargeBoite)) dansLeTroncon.push_back(i);
      }
    }
    const auto [x, y] = point(j);
    const double d = DistanceParmi(x, y, nb > kTroncon ? dansLeTroncon : proches, plafond);
    if (d < seuil) return true;
    j += 1 + Passes(d - seuil, pas, nb);
  }
  return false;
}

bool ClassTraj::OutilEntreDansPoche(const rt::Values& geom, double diam, double surepXY) {
  try {
    ClassGeom travail;
    int nbProfils = 0;
    if (!PreparerPoche(travail, geom, nbProfils)) return false;
    ClassGeom passe;
    if (PocherPasseUnique(travail, passe, surepXY, diam) != 0) return true;
    // Whether it goes in is the first of the clearing's steps alone, not the whole clearing.
    bool creee = true;
    std::shared_ptr<LintraWire> loop;
    return OutilEntre(travail, diam, surepXY, loop, creee);
  } catch (const std::exception&) {
    return false;
  }
}

void ClassTraj::Pocher(ModeleOperation& op, const rt::Values& geom, double diam,
                       double AngPlonge, const MatiereAutour& matiere) {
  try {
    ClassGeom travail;
    int nbProfils = 0;
    if (!PreparerPoche(travail, geom, nbProfils)) {
      // Every profile lies inside another: no exterior, no pocket.
      RefusStrategie(op, std::string("PROFIL EXTERIEUR DE LA POCHE INTROUVABLE\r\n") +
                             "Opération non traitée");
      return;
    }
    const int np = travail.NbProfil();

    const double rOutil = diam / 2000;
    const double surep = op.SurepXY / 1000;

    // Islands whose height above the bottom is below the pocket's: their tops lie inside the
    // pocket. A height of 0 says nothing of the island's top.
    std::vector<IlotBas> ilotsBas;
    const double hPoche = travail.Hauteur(1, 1);
    for (int p = 2; p <= np; ++p) {
      const double h = travail.Hauteur(1, p);
      if (hPoche > kJeuNiveau && h > kJeuNiveau && h < hPoche - kJeuNiveau) ilotsBas.push_back({p, h});
    }
    // The exterior's corners lower than the pocket (a rib's): the levels above them run past.
    const std::vector<double> coinsBas = hPoche > kJeuNiveau ? CoinsBas(travail, hPoche) : std::vector<double>{};
    // The bottom: the profile lies on it, or on the top when the depth is negative.
    const double zFond = travail.item(12) + std::min(0.0, op.Profondeur / 1000);

    // 4. Pocket as wide as the tool.
    auto passe = std::make_shared<ClassGeom>();
    if (PocherPasseUnique(travail, *passe, op.SurepXY, diam) == 0) {
      passe = PassesDeVidage(op, travail, diam);
      if (!passe) return;
    }
    ClassGeom& pg = *passe;

    // 7. Levels.
    double z0 = pg.item(12);
    double p = op.Profondeur / 1000;
    if (p < 0) {
      z0 += p;
      p = -p;
    }
    const double zStart = z0 + p + op.GardeZ / 1000;
    double last = 0;
    if (pg.item(5) != 1) {
      z0 += op.SurepZ / 1000;
      last = op.DerPasse / 1000;
      p = p - op.SurepZ / 1000 - last;
    } else {
      z0 -= op.Depasse / 1000;
      p += op.Depasse / 1000;
      last = 0;
    }
    int n = NombrePasses(p * 1000, op.Passe);
    const double step = n > 0 ? p / n : 0;
    if (pg.item(12) != z0) pg.DeplZ(z0, 0);
    if (last == 0) {
      last = step;
      n -= 1;
    }
    double plunge = op.GardeZ / 1000 + step;
    double plungeLast = op.GardeZ / 1000 + last;
    if (n == 0) plunge = plungeLast = zStart - z0;
    const double retract = plunge;
    const double height = zStart - z0;
    double dz = (n - 1) * step + last;

    // The levels from the top down: every step, then the finishing level.
    const double zHaut = zStart - op.GardeZ / 1000;
    std::vector<double> zs;
    for (int k = 1; k <= n; ++k) zs.push_back(z0 + (n - k) * step + last);
    zs.push_back(z0);
    // An island that stops below the pocket's top is no obstacle above it: the levels above
    // its top clear the area over it, down to a level on its top. So does a rib lower than the
    // pocket, standing from its wall: above it the outline runs along the wall behind.
    if ((!ilotsBas.empty() || !coinsBas.empty()) && pg.item(5) != 1) {
      std::vector<double> hauts = coinsBas;
      for (const IlotBas& il : ilotsBas) hauts.push_back(il.hauteur);
      for (const double h : hauts) {
        const double zt = zFond + h + op.SurepZ / 1000;
        if (zt >= zHaut - kJeuNiveau || zt <= z0 + kJeuNiveau) continue;
        if (std::none_of(zs.begin(), zs.end(), [&](double z) { return std::fabs(z - zt) <= kJeuNiveau; }))
          zs.push_back(zt);
      }
      std::sort(zs.begin(), zs.end(), std::greater<double>());
    }
    // The section the part leaves at each level: a floor that meets its walls across the rounds
    // at its foot is the profile, and the levels above it clear out to the rounds and the walls.
    // Where two levels' sections differ by more than this, a level between them takes the band
    // the lower would leave on the wall.
    std::map<double, double> sections;
    bool diverses = false;
    if (pg.item(5) != 1 && travail.IsClose(1))
      sections = SectionsDesNiveaux(zs, travail, matiere, std::max(kEcartSection, surep), kEcartSection, &diverses);
    const bool elargie =
        diverses || std::any_of(sections.begin(), sections.end(), [](const auto& e) { return e.second > 0; });

    if ((!ilotsBas.empty() || !coinsBas.empty() || elargie) && pg.item(5) != 1) {
      ClassGeom niveaux;
      double avant = zHaut;
      // The clearing of the level before, kept for the next whose section and obstacles match.
      std::shared_ptr<ClassGeom> basePrecedente;
      std::vector<int> obstaclesPrecedents;
      bool passePrecedente = false;
      double largePrecedent = -1;
      std::vector<double> parElementPrecedent;
      // The outline cleared at each level: the islands whose top, allowance included, stands above
      // it, and whether the rib's corners whose top, allowance included, stands no higher are
      // passed. And its section: the profiles pushed out to the part, each element to its own
      // where they differ (a wall standing on some of the profile, rounds beyond the rest), read as
      // far below the level as the allowance keeps the tool over what stands under it (an island
      // whose top lies within it is a wall). Read from the bottom up, so that an element with
      // nothing beyond it at a level over the part's top there takes the level below's.
      struct NiveauPoche {
        std::vector<int> obstacles;
        bool passe = false;
        ClassGeom poche;
        std::vector<double> parElement;
      };
      std::vector<NiveauPoche> niveauxPoche(zs.size());
      for (size_t k = zs.size(); k-- > 0;) {
        NiveauPoche& nv = niveauxPoche[k];
        for (const IlotBas& il : ilotsBas)
          if (zFond + il.hauteur + op.SurepZ / 1000 > zs[k] + kJeuNiveau) nv.obstacles.push_back(il.profil);
        const double hPassee = zs[k] - zFond - op.SurepZ / 1000;
        nv.passe = std::any_of(coinsBas.begin(), coinsBas.end(), [&](double h) { return h <= hPassee + kJeuNiveau; });
        ClassGeom sansIlots = SansIlots(travail, ilotsBas, nv.obstacles);
        nv.poche = nv.passe ? SansCoinsBas(sansIlots, hPoche, hPassee) : sansIlots;
        if (diverses)
          nv.parElement = ElargissementsParElement(nv.poche, zs[k] - op.SurepZ / 1000 - kJeuNiveau, matiere,
                                                   k + 1 < zs.size() ? &niveauxPoche[k + 1].parElement : nullptr);
      }
      for (size_t k = 0; k < zs.size(); ++k) {
        const double z = zs[k];
        NiveauPoche& nv = niveauxPoche[k];
        const std::vector<int>& obstacles = nv.obstacles;
        const bool passe = nv.passe;
        const auto it = sections.find(z);
        // To the hundredth of a millimetre, so that the levels over one wall share their clearing.
        const double large = it == sections.end() ? 0 : std::floor(it->second * 1e5) / 1e5;
        ClassGeom& poche = nv.poche;
        std::vector<double> parElement = nv.parElement;
        for (double& v : parElement)
          if (!std::isnan(v)) v = std::floor(v * 1e5) / 1e5;
        {
          const auto [moins, plus] = Etendue(parElement);
          if (plus - moins <= kSectionsDiverses) parElement.clear();
        }
        std::shared_ptr<ClassGeom> elargi = !parElement.empty() ? SectionElargieParElement(poche, parElement, surep + rOutil) : nullptr;
        if (!elargi) parElement.clear();
        if (!elargi && large > 0) elargi = SectionElargie(poche, large);
        ClassGeom& section = elargi ? *elargi : poche;
        std::shared_ptr<ClassGeom> base;
        // The level above's clearing where its section is this one's as the map tells it (over one
        // wall): no wider by more than the map's noise, well within the margin the section keeps.
        auto memesElements = [&] {
          if (parElement.size() != parElementPrecedent.size()) return false;
          for (size_t q = 0; q < parElement.size(); ++q)
            if (std::isnan(parElement[q]) != std::isnan(parElementPrecedent[q]) ||
                (!std::isnan(parElement[q]) && std::fabs(parElement[q] - parElementPrecedent[q]) >= kMemeSection))
              return false;
          return true;
        };
        if (basePrecedente && obstacles == obstaclesPrecedents && passe == passePrecedente &&
            std::fabs(large - largePrecedent) < kMemeSection && memesElements()) {
          base = std::make_shared<ClassGeom>();
          for (long i = 1; i <= static_cast<long>(rt::Obj(basePrecedente->colGeom).Count()); ++i)
            base->Add(basePrecedente->item(i));
          base->DeplZ(z0, 0);
        } else if (obstacles.size() == ilotsBas.size() && !passe && !elargi) {
          base = std::make_shared<ClassGeom>();
          for (long i = 1; i <= static_cast<long>(rt::Obj(pg.colGeom).Count()); ++i) base->Add(pg.item(i));
        } else {
          base = PassesDeVidage(op, section, diam);
          if (!base) return;
          if (base->item(12) != z0) base->DeplZ(z0, 0);
        }
        basePrecedente = std::make_shared<ClassGeom>();
        for (long i = 1; i <= static_cast<long>(rt::Obj(base->colGeom).Count()); ++i) basePrecedente->Add(base->item(i));
        obstaclesPrecedents = obstacles;
        passePrecedente = passe;
        largePrecedent = large;
        parElementPrecedent = parElement;
        base->ScinderArc(nbProfils == 0 ? 1 : nbProfils);
        const double descente = avant - z;
        double entree = op.GardeZ / 1000 + descente;
        if (op.Accostage == 2) {
          PlongeHelice(*base, descente, AngPlonge, op.Pas * diam / 100000, &section, surep + rOutil);
          entree = op.GardeZ / 1000;
        } else if (op.Accostage == 1) {
          PlongeZigzag(*base, descente, op.GardeAccoste / 1000, &section, surep + rOutil);
          entree = op.GardeZ / 1000;
        }
        const bool fin = k + 1 == zs.size();
        niveaux.copie(*base, entree, fin ? height : op.GardeZ / 1000 + descente, z - z0, true, 0);
        avant = z;
      }
      if (!StockerTrajetUnique(op, niveaux)) EchecStrategie(op, kEtapePoche, "");
      return;
    }

    // 8. Plunges.
    pg.ScinderArc(nbProfils == 0 ? 1 : nbProfils);
    // Each entry descends from the level above: one step, the finishing pass when that is
    // deeper, and the whole depth below the top when the finishing level is the only one.
    const double descente = n <= 0 ? height - op.GardeZ / 1000 : std::max(step, last);
    if (op.Accostage == 2) {
      PlongeHelice(pg, descente, AngPlonge, op.Pas * diam / 100000, &travail, surep + rOutil);
      plunge = plungeLast = op.GardeZ / 1000;
    } else if (op.Accostage == 1) {
      PlongeZigzag(pg, descente, op.GardeAccoste / 1000, &travail, surep + rOutil);
      plunge = plungeLast = op.GardeZ / 1000;
    }

    // 9. Every level from the top down, then the finishing level.
    ClassGeom niveaux;
    for (int k = 1; k <= n; ++k) {
      niveaux.copie(pg, plunge, retract, dz, true, 0);
      dz -= step;
    }
    niveaux.copie(pg, plungeLast, height, 0, true, 0);

    // 10. Output.
    if (!StockerTrajetUnique(op, niveaux)) EchecStrategie(op, kEtapePoche, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapePoche, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapePoche, e.what());
  }
}

int ClassTraj::PocherPasseUnique(ClassGeom& travail, ClassGeom& passe, double surep,
                                 double diametre) {
  try {
    rt::ValueCollection& c = rt::Obj(travail.colGeom);
    const long n = c.Count();
    for (long i = 9; i <= n; i += 8)
      if (c.Item(i) == -2) return 0;
    if (n != 48) return 0;
    const double t1 = c.Item(9), t2 = c.Item(17), t3 = c.Item(25), t4 = c.Item(33);
    enum { Oblong, Quadrilatere } forme;
    long premier = 9;  // type value of the first of the four points
    if (t1 == 0 && t2 == 1 && t3 == 0 && t4 == 1) {
      forme = Oblong;
    } else if (t1 == 1 && t2 == 0 && t3 == 1 && t4 == 0) {
      forme = Oblong;
      premier = 17;
    } else if (t1 == 0 && t2 == 0 && t3 == 0 && t4 == 0) {
      forme = Quadrilatere;
    } else {
      return 0;
    }
    ClassPoint P[4];
    auto prendre = [&](long debut) {
      for (int k = 0; k < 4; ++k) P[k] = PointAt(c, debut + 8 * k);
    };
    prendre(premier);
    const double w1 = DistanceLigne(P[0], P[2], P[3]);
    const double w1b = DistanceLigne(P[1], P[2], P[3]);
    double largeur = 0;
    bool carre = false;
    if (forme == Oblong) {
      if (std::fabs(w1 - w1b) > 1e-6) return 0;
      largeur = w1;
    } else {
      const double w2 = DistanceLigne(P[1], P[3], P[0]);
      const double w2b = DistanceLigne(P[2], P[3], P[0]);
      const bool paire1 = std::fabs(w1 - w1b) <= 1e-6;
      const bool paire2 = std::fabs(w2 - w2b) <= 1e-6;
      if (!paire1 && !paire2) return 0;
      if (!paire1) {
        prendre(17);
        largeur = w2;
      } else if (paire2 && std::fabs(w1 - w2) >= 1e-6) {
        largeur = std::min(w1, w2);
        if (w2 < w1) prendre(17);
      } else if (paire2) {
        carre = true;
        largeur = w1;
      } else {
        largeur = w1;
      }
    }
    if (2 * surep + diametre - 1000 * largeur > 1e-6) return 0;
    if (1000 * largeur - 2 * surep - diametre > 1e-6) return 0;

    passe.AddVertex(-2, 0, 0, 0, 0, 0, 0, 0);
    if (carre) {
      ClassPoint m;
      m.Milieu(P[0], P[2]);
      AddPoint(passe, m);
      return -1;
    }
    ClassPoint A, B;
    if (forme == Oblong) {
      A.Milieu(P[0], P[3]);
      B.Milieu(P[1], P[2]);
    } else {
      const double d = surep / 1000 + diametre / 2000;
      auto gauche = [&](const ClassPoint& a, const ClassPoint& b, ClassPoint& a2, ClassPoint& b2) {
        const double ang = a.Angle(b) + kPi / 2;
        a2.Polar(a, ang, d);
        b2.Polar(b, ang, d);
      };
      ClassPoint Ap, Bp, Cp, Dp, Ep, Fp;
      gauche(P[0], P[1], Ap, Bp);
      gauche(P[3], P[0], Cp, Dp);
      gauche(P[1], P[2], Ep, Fp);
      A.InterLL(Ap, Bp, Cp, Dp);
      B.InterLL(A, Bp, Ep, Fp);
      A.z = P[0].z;
      B.z = P[1].z;
    }
    AddPoint(passe, A);
    AddPoint(passe, B);
    return -1;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Rainure Oblongue", e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox("Rainure Oblongue", e.what());
  }
  return 0;
}

namespace {

// Metres. How far an entry move may come short of its clearance (rounding only), and the
// length below which an element or a distance along it counts as none.
constexpr double kJeuEntree = 1e-9;
constexpr double kLongueurNulle = 1e-12;
// The least radius of a helix turned on a profile's own arc (m): below it, straight down.
constexpr double kRayonHeliceMini = 1e-4;
// A descent shorter than the program's last digit (m): none.
constexpr double kDescenteNulle = 1e-6;
// Step at which a straight ramp is checked against the walls and islands.
constexpr double kPasControle = 2e-5;

// One element of a pass profile, from a to b: straight (t 0) or an arc about c in the sense t.
struct Troncon {
  ClassPoint a, b, c;
  double t = 0;
  double rayon = 0;  // arcs
  double longueur = 0;
};

// The elements of the profile whose first vertex record is at position i (1-based) of src,
// up to its next marker or to the first element that is neither straight nor an arc.
std::vector<Troncon> TronconsDuProfil(const std::vector<double>& src, long i) {
  std::vector<Troncon> out;
  const long n = static_cast<long>(src.size());
  auto v = [&](long k) { return src[k - 1]; };
  for (long k = i; k + 15 <= n && v(k) > -2 && v(k + 8) > -2; k += 8) {
    Troncon e;
    e.t = v(k);
    e.a = ClassPoint(v(k + 1), v(k + 2), v(k + 3));
    e.b = ClassPoint(v(k + 9), v(k + 10), v(k + 11));
    if (e.t == 1 || e.t == -1) {
      e.c = ClassPoint(v(k + 5), v(k + 6), v(k + 7));
      e.rayon = std::hypot(e.a.x - e.c.x, e.a.y - e.c.y);
      double sw = e.t * (std::atan2(e.b.y - e.c.y, e.b.x - e.c.x) -
                         std::atan2(e.a.y - e.c.y, e.a.x - e.c.x));
      while (sw < 0) sw += 2 * kPi;
      while (sw > 2 * kPi) sw -= 2 * kPi;
      // A start on the end is a full turn.
      if (e.a.Distance(e.b) < 1e-9) sw = 2 * kPi;
      e.longueur = e.rayon * sw;
    } else if (e.t == 0) {
      e.longueur = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    } else {
      break;
    }
    out.push_back(e);
  }
  return out;
}

// The point at length s from the element's start, and the unit direction of travel there.
ClassPoint PointSur(const Troncon& e, double s, double& tx, double& ty) {
  ClassPoint q;
  if (e.t == 0) {
    const double l = e.longueur > 0 ? e.longueur : 1;
    tx = (e.b.x - e.a.x) / l;
    ty = (e.b.y - e.a.y) / l;
    q = ClassPoint(e.a.x + s * tx, e.a.y + s * ty, e.a.z);
  } else {
    const double ang = std::atan2(e.a.y - e.c.y, e.a.x - e.c.x) + e.t * s / e.rayon;
    q = ClassPoint(e.c.x + e.rayon * std::cos(ang), e.c.y + e.rayon * std::sin(ang), e.a.z);
    tx = -e.t * std::sin(ang);
    ty = e.t * std::cos(ang);
  }
  return q;
}

// Where the entry helix of a pass profile goes: its centre K and the point Q where it ends,
// either the profile's first point (elem = -1) or the point at length s along element elem,
// from which the tool goes back along the profile to its first point.
struct PlaceHelice {
  bool trouvee = false;
  ClassPoint K, Q;
  long elem = -1;
  double s = 0;
};

// The nearest place to the profile's first point P where a helix of radius r fits (libre(K)
// says that the whole circle about K does): a circle through P first, centred on a normal of
// the first or the last element when one fits; else a circle touching the profile further
// along it, at the first length that fits.
template <class F>
PlaceHelice ChercheHelice(const std::vector<Troncon>& el, const ClassPoint& P, double r,
                          F libre) {
  PlaceHelice res;
  std::vector<double> dirs;
  double tx = 0, ty = 0;
  if (!el.empty()) {
    PointSur(el.front(), 0, tx, ty);
    const double f = std::atan2(ty, tx);
    PointSur(el.back(), el.back().longueur, tx, ty);
    const double l = std::atan2(ty, tx);
    dirs = {f + kPi / 2, f - kPi / 2, l + kPi / 2, l - kPi / 2};
  }
  for (int k = 0; k < 72; ++k) dirs.push_back(k * kPi / 36);
  for (double d : dirs) {
    ClassPoint K;
    K.Polar(P, d, r);
    if (libre(K)) {
      res.trouvee = true;
      res.K = K;
      res.Q = P;
      return res;
    }
  }
  auto centre = [&](const Troncon& e, double s, int cote, ClassPoint& q) {
    q = PointSur(e, s, tx, ty);
    return ClassPoint(q.x - cote * r * ty, q.y + cote * r * tx, q.z);
  };
  for (size_t j = 0; j < el.size(); ++j) {
    const Troncon& e = el[j];
    if (e.longueur < kLongueurNulle) continue;
    const int nb = std::clamp(static_cast<int>(std::ceil(e.longueur / (r / 8))), 1, 4096);
    for (int k = 1; k <= nb; ++k) {
      const double s = e.longueur * k / nb;
      for (int cote : {1, -1}) {
        ClassPoint q;
        if (!libre(centre(e, s, cote, q))) continue;
        // The first length that fits, to well below a micrometre.
        double lo = e.longueur * (k - 1) / nb, hi = s;
        for (int it = 0; it < 60 && hi - lo > kLongueurNulle; ++it) {
          const double m = (lo + hi) / 2;
          if (libre(centre(e, m, cote, q)))
            hi = m;
          else
            lo = m;
        }
        res.trouvee = true;
        res.K = centre(e, hi, cote, res.Q);
        res.elem = static_cast<long>(j);
        res.s = hi;
        return res;
      }
    }
  }
  return res;
}

// The straight move of length l from p in direction d keeps the tool centre at least garde
// from the pocket's profiles.
bool SegmentLibre(ClassGeom& poche, const ClassPoint& p, double d, double l, double garde) {
  const int nb = std::max(1, static_cast<int>(std::ceil(l / kPasControle)));
  const ProfilsLus profils(poche);
  for (int k = 0; k <= nb; ++k) {
    const double s = l * k / nb;
    const double x = p.x + s * std::cos(d), y = p.y + s * std::sin(d);
    if (profils.Distance(x, y) < garde - kJeuEntree) return false;
  }
  return true;
}

void Ajoute(std::vector<double>& out, std::initializer_list<double> rec) {
  out.insert(out.end(), rec);
}

// The descent of h onto the profile's first point P along a slope g long, as straight legs to
// and fro between P and a point along the profile's first element, or back along its last
// element when that ends on P, either of them straight: the records from the top of the
// descent, the last leg ending where the profile's own first record takes the tool onto P.
// False, writing nothing, without such an element.
bool RampeLeLongDuProfil(std::vector<double>& out, const std::vector<Troncon>& el, const ClassPoint& P, double h,
                         double g) {
  if (el.empty() || g <= 0 || h <= 0) return false;
  double dx = 0, dy = 0, l = 0;
  const Troncon &premier = el.front(), &dernier = el.back();
  if (premier.t == 0 && premier.longueur > kLongueurNulle) {
    dx = (premier.b.x - premier.a.x) / premier.longueur;
    dy = (premier.b.y - premier.a.y) / premier.longueur;
    l = premier.longueur;
  } else if (dernier.t == 0 && dernier.longueur > kLongueurNulle && dernier.b.Distance(P) < 1e-9) {
    dx = (dernier.a.x - dernier.b.x) / dernier.longueur;
    dy = (dernier.a.y - dernier.b.y) / dernier.longueur;
    l = dernier.longueur;
  } else {
    return false;
  }
  // The slope in an even number of legs no longer than the element: the first leg goes out
  // from above P, the last comes back onto it.
  const int legs = 2 * std::max(1, static_cast<int>(std::ceil(g / (2 * l) - 1e-9)));
  const double leg = g / legs, dh = h / legs;
  const ClassPoint Q(P.x + leg * dx, P.y + leg * dy, P.z);
  Ajoute(out, {0, P.x, P.y, P.z + h, 0, 0, 0, 0});
  for (int k = 1; k < legs; ++k) {
    const ClassPoint& q = k % 2 == 1 ? Q : P;
    Ajoute(out, {0, q.x, q.y, P.z + h - k * dh, 0, 0, 0, 0});
  }
  return true;
}

}  // namespace

void ClassTraj::PlongeHelice(ClassGeom& passe, double h, double a, double w, ClassGeom* poche,
                             double garde) {
  try {
    rt::ValueCollection& c = rt::Obj(passe.colGeom);
    double r = w / 2;
    double drop = h, sweep = 0;
    if (a > 0) {
      const double t = std::tan(a * kPi / 180);
      sweep = rt::Div(h, r * t);
      const double turns = sweep / (2 * kPi);
      drop = rt::Div(h, turns);
    }
    // The whole circle of the helix keeps the tool off the walls and the islands, allowance
    // included.
    auto libre = [&](const ClassPoint& k) {
      return DistanceAuxProfils(*poche, k.x, k.y) >= garde + r - kJeuEntree;
    };
    // The records are rebuilt once with the plunge records after every marker.
    const std::vector<double> src = c.raw();
    std::vector<double> out;
    out.reserve(src.size() + 64);
    const long n = static_cast<long>(src.size());
    for (long i = 1; i <= n; i += 8) {
      for (long k = i; k < i + 8 && k <= n; ++k) out.push_back(src[k - 1]);
      if (src[i - 1] != -2 || i + 11 > n || src[i + 7] <= -2) continue;
      // Nothing to go down (a pocket of no depth, whose top and bottom differ by rounding): no
      // helix, whose turn of no drop would be coded as a flat full circle about the first point.
      if (h < kDescenteNulle) continue;
      const ClassPoint P = PointAt(c, i + 8);
      if (poche == nullptr || r <= 0 || libre(P)) {
        // About the first point, then straight onto it.
        ClassPoint S, E;
        S.Polar(P, 0, r);
        S.z = P.z + h;
        E.Polar(P, sweep, r);
        E.z = P.z;
        Ajoute(out, {7, S.x, S.y, S.z, drop, P.x, P.y, S.z, 0, E.x, E.y, E.z, 0, 0, 0, 0});
        continue;
      }
      // The first point lies too close to a wall (the outermost ring, the rings about the
      // islands): the helix is moved inwards so that it ends on the profile.
      const std::vector<Troncon> el = TronconsDuProfil(src, i + 8);
      const PlaceHelice pl = ChercheHelice(el, P, r, libre);
      if (!pl.trouvee) {
        // No room for a helix anywhere along the profile (a slot hardly wider than the tool):
        // down at the helix's slope (the whole descent in its one turn when no angle is given)
        // to and fro along the profile's straight first element, or its last one back from the
        // first point, which keep the tool where the pass runs.
        const double pente = sweep > 0 ? sweep * r : 2 * kPi * r;
        if (RampeLeLongDuProfil(out, el, P, h, pente)) continue;
        // A profile that starts on an arc whose whole circle keeps clear of the walls and the
        // islands (the ring of a round pocket hardly wider than the tool, a ring's corner):
        // the helix turns on that circle, the profile's own path, at the same slope.
        if (!el.empty() && (el.front().t == 1 || el.front().t == -1) && el.front().rayon >= kRayonHeliceMini &&
            DistanceAuxProfils(*poche, el.front().c.x, el.front().c.y) >= garde + el.front().rayon - kJeuEntree) {
          const double rho = el.front().rayon;
          const double tours = std::max(1.0, std::ceil(pente / (2 * kPi * rho) - 1e-9));
          Ajoute(out, {7, P.x, P.y, P.z + h, h / tours, el.front().c.x, el.front().c.y, P.z + h});
          continue;
        }
        Ajoute(out, {0, P.x, P.y, P.z + h, 0, 0, 0, 0});
        continue;
      }
      const double fin = std::atan2(pl.Q.y - pl.K.y, pl.Q.x - pl.K.x);
      ClassPoint S;
      S.Polar(pl.K, fin - sweep, r);
      S.z = P.z + h;
      Ajoute(out, {7, S.x, S.y, S.z, drop, pl.K.x, pl.K.y, S.z});
      const bool ferme = !el.empty() && el.front().a.Distance(el.back().b) < 1e-9;
      if (pl.elem >= 0 && ferme) {
        // A closed ring starts where the helix ends: from Q once round back to Q, so that
        // nothing is cut twice at once (a corner arc run back to the ring's first point and
        // then forward again).
        const long m = static_cast<long>(el.size());
        const long premier = i + 8;  // the ring's first vertex record
        auto recopie = [&](long j) {
          for (long k = premier + 8 * j; k < premier + 8 * j + 8; ++k) out.push_back(src[k - 1]);
        };
        const Troncon& e = el[static_cast<size_t>(pl.elem)];
        const bool auDebut = pl.s < kLongueurNulle, aLaFin = e.longueur - pl.s < kLongueurNulle;
        if (auDebut) {
          recopie(pl.elem);
        } else if (!aLaFin) {
          if (e.t == 0)
            Ajoute(out, {0, pl.Q.x, pl.Q.y, P.z, 0, 0, 0, 0});
          else
            Ajoute(out, {e.t, pl.Q.x, pl.Q.y, P.z, 0, e.c.x, e.c.y, P.z});
        }
        for (long j = pl.elem + 1; j < m; ++j) recopie(j);
        for (long j = 0; j < pl.elem; ++j) recopie(j);
        if (!auDebut) recopie(pl.elem);
        Ajoute(out, {0, pl.Q.x, pl.Q.y, P.z, 0, 0, 0, 0});
        i = premier + 8 * m;  // the ring's closing record is written: go on after it
        continue;
      }
      // Back along the profile from the helix's end to the first point.
      for (long j = pl.elem; j >= 0; --j) {
        const Troncon& e = el[static_cast<size_t>(j)];
        const ClassPoint& q = j == pl.elem ? pl.Q : e.b;
        if (j == pl.elem && pl.s < kLongueurNulle) continue;
        if (e.t == 0)
          Ajoute(out, {0, q.x, q.y, P.z, 0, 0, 0, 0});
        else
          Ajoute(out, {-e.t, q.x, q.y, P.z, 0, e.c.x, e.c.y, P.z});
      }
    }
    c.Clear();
    c.Append(out.data(), out.size());
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Plongée hélice" + e.Description, rt::vbCritical, "ERREUR ARDEL");
  } catch (const std::exception& e) {
    rt::MsgBox(std::string("Plongée hélice") + e.what(), rt::vbCritical, "ERREUR ARDEL");
  }
}

void ClassTraj::PlongeZigzag(ClassGeom& passe, double h, double g, ClassGeom* poche,
                             double garde) {
  try {
    rt::ValueCollection& c = rt::Obj(passe.colGeom);
    const std::vector<double> src = c.raw();
    std::vector<double> out;
    out.reserve(src.size() + 64);
    const long n = static_cast<long>(src.size());
    auto estMarqueur = [&](long k) { return src[k - 1] <= -2; };
    for (long i = 1; i <= n; i += 8) {
      for (long k = i; k < i + 8 && k <= n; ++k) out.push_back(src[k - 1]);
      if (src[i - 1] != -2 || i + 11 > n || estMarqueur(i + 8)) continue;
      const ClassPoint P1 = PointAt(c, i + 8);
      ClassPoint P2 = i + 19 <= n && !estMarqueur(i + 16) ? PointAt(c, i + 16) : P1;
      double t = src[i + 7];
      double L = 0, N = 0;
      bool fermeParUnArc = false;
      if (t != 0) {
        // A profile that starts with an arc ramps back along its last element when that is
        // straight; with no record closing it, it is entered by a straight plunge.
        for (long k = i + 24; k + 3 <= n; k += 8) {
          if (estMarqueur(k)) continue;
          if (PointAt(c, k).Distance(P1) < 1e-6) {
            if (src[k - 9] == 0) {
              P2.x = src[k - 8];
              P2.y = src[k - 7];
              t = 0;
            } else {
              fermeParUnArc = true;
            }
            break;
          }
        }
      }
      if (t != 0 && fermeParUnArc && poche != nullptr && g > 1e-9) {
        // Arcs at both ends: the ramp runs straight from the first point, along the first
        // arc's tangent when that keeps clear of the walls and islands, else along the first
        // direction that does, in as few legs of the same slope as fit.
        const std::vector<Troncon> el = TronconsDuProfil(src, i + 8);
        std::vector<double> dirs;
        if (!el.empty()) {
          double tx, ty;
          PointSur(el.front(), 0, tx, ty);
          dirs = {std::atan2(-ty, -tx), std::atan2(ty, tx)};
        }
        for (int k = 0; k < 72; ++k) dirs.push_back(k * kPi / 36);
        bool place = false;
        for (int nb = 1; nb <= 8 && !place; ++nb) {
          const double leg = g / nb;
          for (double d : dirs) {
            if (!SegmentLibre(*poche, P1, d, leg, garde)) continue;
            P2.Polar(P1, d, leg);
            N = nb;
            t = 0;
            place = true;
            break;
          }
        }
      }
      L = P1.Distance(P2);
      if (t != 0 || L < 1e-9) {
        // No element to ramp along: a straight plunge onto the pass.
        out.insert(out.end(), {0, P1.x, P1.y, P1.z + h, 0, 0, 0, 0});
        continue;
      }
      if (N == 0) N = rt::Fix(g / L) + 1;
      const double leg = g / N, dh = h / N;
      ClassPoint P3;
      P3.Polar(P1, P1.Angle(P2), leg);
      out.insert(out.end(), {0, P3.x, P3.y, P1.z + h, 0, 0, 0, 0});
      const int nb = rt::CInt(N);
      for (int k = 1; k <= nb - 1; ++k) {
        const double zk = P1.z + h - k * dh;
        out.insert(out.end(), {0, P1.x, P1.y, zk, 0, 0, 0, 0, 0, P3.x, P3.y, zk, 0, 0, 0, 0});
      }
    }
    c.Clear();
    c.Append(out.data(), out.size());
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Plongée rampe" + e.Description, rt::vbCritical, "ERREUR ARDEL");
  } catch (const std::exception& e) {
    rt::MsgBox(std::string("Plongée rampe") + e.what(), rt::vbCritical, "ERREUR ARDEL");
  }
}

}  // namespace vektrajet
