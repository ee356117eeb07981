// Clearing of one level of an open pocket by offset rings: a pocket with several openings or
// with islands, and a pocket whose single opening surrounds it. The passes come from the
// offset engine; each is entered from, and left to, a point outside the opening.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/wire_routines.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_pocket.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"
#include "wire/offset_engine.h"

namespace vektrajet {

namespace {

ClassPoint PointAt(rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i + 1), c.Item(i + 2), c.Item(i + 3));
}

// A step of the clearing that failed, and what failed (said after the procedure's step).
struct EchecVidage {
  std::string description;
};
constexpr const char* kNonVidee = " : la poche n'est pas vidée par décalages successifs";

namespace eng = lintra::engine;

// Distance along element s from its start to its point p.
double AbscisseSur(const eng::Seg& s, const eng::V2& p) {
  if (!s.IsArc()) return std::hypot(p.x - s.a.x, p.y - s.a.y);
  double a = std::atan2(p.y - s.c.y, p.x - s.c.x) - std::atan2(s.a.y - s.c.y, s.a.x - s.c.x);
  if (s.sw < 0) a = -a;
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  if (a > std::fabs(s.sw) + 1e-9) a = 0;  // rounding just before the start
  return a * s.r;
}

// Sense of the first profile by its area (arcs included): 1 counter-clockwise, -1 clockwise.
// The chains built here repeat points where walls meet openings, which the area ignores.
int SensParAire(ClassGeom& g) {
  const std::vector<double>& v = rt::Obj(g.colGeom).raw();
  const size_t n = v.size() / 8;
  size_t j = 1;
  while (j < n && v[8 * j] > -2) ++j;
  if (j < 3) return 1;
  return eng::SignedArea(eng::PathOfRecords(v.data() + 8, 8 * (j - 1))) < 0 ? -1 : 1;
}

// The opening elements as plane elements.
std::vector<eng::Seg> ElementsOuvertures(rt::ValueCollection& o) {
  std::vector<eng::Seg> out;
  const std::vector<double>& v = o.raw();
  size_t i = 0;
  const size_t n = v.size() / 8;
  while (i < n) {
    if (v[8 * i] > -2) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && v[8 * j] > -2) ++j;
    if (j - i >= 3) {
      const eng::Path p = eng::PathOfRecords(v.data() + 8 * (i + 1), 8 * (j - i - 1));
      out.insert(out.end(), p.segs.begin(), p.segs.end());
    }
    i = j;
  }
  return out;
}

// Where a point stands beyond an opening element, on the side away from the pocket (`cote`: 1
// when the pocket lies to the left of its openings), within `portee` of it: the foot of its
// perpendicular on the element, and the direction out of the pocket there (radians). False
// when the point lies on the pocket's side, on the element, farther than `portee`, or when its
// foot falls off the element's ends.
bool AuDelaDe(const eng::V2& p, const eng::Seg& s, int cote, double portee, eng::V2& pied, double& dir) {
  constexpr double kSur = 1e-7;  // metres: a point this near the element lies on it
  eng::V2 n{};
  if (!s.IsArc()) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
    if (l2 <= 0) return false;
    const double t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2;
    if (t <= 0 || t >= 1) return false;
    pied = {s.a.x + t * dx, s.a.y + t * dy};
    const double l = std::sqrt(l2);
    n = {cote * dy / l, -cote * dx / l};
  } else {
    const double rx = p.x - s.c.x, ry = p.y - s.c.y, rp = std::hypot(rx, ry);
    if (rp <= 0) return false;
    double a = std::atan2(ry, rx) - std::atan2(s.a.y - s.c.y, s.a.x - s.c.x);
    if (s.sw < 0) a = -a;
    a = std::fmod(a, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a <= 0 || a >= std::fabs(s.sw)) return false;
    pied = {s.c.x + s.r * rx / rp, s.c.y + s.r * ry / rp};
    // A counter-clockwise opening arc has the pocket towards its centre when the pocket lies
    // to its left.
    const double k = (s.sw > 0 ? 1 : -1) * cote;
    n = {k * rx / rp, k * ry / rp};
  }
  const double ex = p.x - pied.x, ey = p.y - pied.y, e = std::hypot(ex, ey);
  if (e <= kSur || e > portee || ex * n.x + ey * n.y <= 0) return false;
  dir = std::atan2(n.y, n.x);
  return true;
}

// The nearest opening element beyond which p stands (see AuDelaDe); false when none.
bool AuDelaDesOuvertures(const eng::V2& p, const std::vector<eng::Seg>& ouv, int cote, double portee, eng::V2& pied,
                         double& dir) {
  double best = INFINITY;
  for (const eng::Seg& s : ouv) {
    eng::V2 f{};
    double d = 0;
    if (!AuDelaDe(p, s, cote, portee, f, d)) continue;
    const double e = std::hypot(p.x - f.x, p.y - f.y);
    if (e < best) {
      best = e;
      pied = f;
      dir = d;
    }
  }
  return best < INFINITY;
}

// The offset engine starts its rings anywhere. A closed pass that meets an opening is turned
// to start where it first meets it, so that it can be entered from outside the material.
// A closed pass that meets no opening but stands beyond one (the outermost rings of a pocket
// open all round, which keep outside its openings) is turned to start at its vertex nearest an
// opening it stands beyond, within `portee`: it is entered from there.
std::vector<double> DebutsSurOuvertures(const std::vector<double>& v, const std::vector<eng::Seg>& ouv, int cote,
                                        double portee) {
  std::vector<double> out;
  out.reserve(v.size() + 16);
  const size_t n = v.size() / 8;
  size_t i = 0;
  while (i < n) {
    size_t j = i + 1;
    while (j < n && v[8 * j] > -2) ++j;
    const double* m = v.data() + 8 * i;
    out.insert(out.end(), m, m + 8);
    const double* rec = m + 8;
    const size_t nr = j - i - 1;  // vertex records, the last repeating the first
    const eng::Path pass = nr >= 3 ? eng::PathOfRecords(rec, 8 * nr) : eng::Path{};
    long elem = -1;
    eng::V2 x{};
    double u = 0;
    for (size_t e = 0; pass.closed && e < pass.segs.size() && elem < 0; ++e) {
      double best = INFINITY;
      for (const eng::Seg& s : ouv) {
        if (eng::DistanceToSeg(pass.segs[e].a, s) < 1e-9) {
          best = 0;
          x = pass.segs[e].a;
          break;
        }
        for (const eng::V2& p : eng::Intersections(pass.segs[e], s)) {
          const double a = AbscisseSur(pass.segs[e], p);
          if (a < best) {
            best = a;
            x = p;
          }
        }
      }
      if (best < INFINITY) {
        elem = static_cast<long>(e);
        u = best;
      }
    }
    const size_t ne = nr - 1;  // elements
    auto record = [&](size_t k) { return rec + 8 * (k % ne); };
    if (elem < 0 && pass.closed) {
      double best = INFINITY;
      for (size_t k = 0; k < ne; ++k) {
        const eng::V2 q{record(k)[1], record(k)[2]};
        eng::V2 pied{};
        double dir = 0;
        if (!AuDelaDesOuvertures(q, ouv, cote, portee, pied, dir)) continue;
        const double e = std::hypot(q.x - pied.x, q.y - pied.y);
        if (e < best) {
          best = e;
          elem = static_cast<long>(k);
          x = q;
        }
      }
      u = 0;
    }
    if (elem < 0) {
      out.insert(out.end(), rec, rec + 8 * nr);
      i = j;
      continue;
    }
    const double z = rec[3];
    size_t first = static_cast<size_t>(elem);
    bool coupe = u > 1e-9;
    if (coupe && std::hypot(x.x - pass.segs[first].b.x, x.y - pass.segs[first].b.y) < 1e-9) {
      first = (first + 1) % ne;
      coupe = false;
    }
    if (!coupe) {
      for (size_t k = 0; k < ne; ++k)
        out.insert(out.end(), record(first + k), record(first + k) + 8);
      const double* s = record(first);
      out.insert(out.end(), {0.0, s[1], s[2], s[3], 0.0, 0.0, 0.0, 0.0});
    } else {
      const double* e = record(first);
      out.insert(out.end(), {e[0], x.x, x.y, z, e[4], e[5], e[6], e[7]});
      for (size_t k = 1; k <= ne; ++k)
        out.insert(out.end(), record(first + k), record(first + k) + 8);
      out.insert(out.end(), {0.0, x.x, x.y, z, 0.0, 0.0, 0.0, 0.0});
    }
    i = j;
  }
  return out;
}

// The passes of a level run one after the other, each entered where it starts: from outside
// an opening when it starts on one, else straight down where it starts, which is safe only
// over stock an earlier pass has cut all round, inside that pass's ring. A pass that neither
// starts on an opening nor lies inside a ring kept before it (a corner of the pocket wide
// enough for the tool, or a chamber beyond a stretch too narrow for it, cut off from every
// opening) would be plunged into material not yet cut, and is left out with the material it
// would clear: no entry from an opening reaches it. A pass that starts beyond an opening, within
// `portee` of it (the outermost rings of a pocket open all round), is reached from outside as
// one on it. Nothing is left when no pass starts on or beyond an opening.
std::vector<double> PassesAtteintes(const std::vector<double>& v, const std::vector<eng::Seg>& ouv, int cote,
                                    double portee) {
  std::vector<double> out;
  std::vector<eng::Path> anneaux;  // the closed passes kept
  const size_t n = v.size() / 8;
  size_t i = 0;
  while (i < n) {
    size_t j = i + 1;
    while (j < n && v[8 * j] > -2) ++j;
    if (j - i >= 2) {
      const eng::V2 P0{v[8 * (i + 1) + 1], v[8 * (i + 1) + 2]};
      bool atteinte = false;
      for (const eng::Seg& s : ouv) atteinte = atteinte || eng::DistanceToSeg(P0, s) < 1e-7;
      eng::V2 pied{};
      double dir = 0;
      atteinte = atteinte || AuDelaDesOuvertures(P0, ouv, cote, portee, pied, dir);
      for (const eng::Path& a : anneaux) atteinte = atteinte || eng::Inside(P0, a);
      if (atteinte) {
        out.insert(out.end(), v.begin() + static_cast<long>(8 * i), v.begin() + static_cast<long>(8 * j));
        if (j - i >= 4) {
          eng::Path p = eng::PathOfRecords(v.data() + 8 * (i + 1), 8 * (j - i - 1));
          if (p.closed) anneaux.push_back(std::move(p));
        }
      }
    }
    i = j;
  }
  return out;
}

// What both procedures do once their boundary is built: the clearing passes of the offset
// engine, their marker values taken from `source`, and an approach and retract point outside
// the opening for every pass. kVidageVide when no pass of the tool fits (the caller contours the
// walls instead, and says so once they are contoured); EchecVidage for a failure.
// cote: 1 when the pocket lies to the left of its openings (profiles counter-clockwise round
// it), -1 when to their right; outside the opening is the other side.
int VidageDeFrontiere(ClassTraj& /*self*/, ClassGeom& frontiere, ClassGeom& ouvertures,
                      rt::ValueCollection& source, GeomPtr& vidage, double GardeAccoste,
                      double SurepXY, double D, double Pas, int cote) {
  double marque[4];
  for (long k = 0; k < 4; ++k) marque[k] = source.Item(k + 2);
  // The offset engine offsets to the left of travel: the boundary runs counter-clockwise and
  // the islands clockwise, so that inward is the same side for all.
  if (frontiere.sens(1) < 0) frontiere.Reverse(1);
  for (int p = 2; p <= frontiere.NbProfil(); ++p)
    if (frontiere.sens(p) > 0) frontiere.Reverse(p);
  auto loop = std::make_shared<LintraWire>();
  ClassTraj conv;
  if (!conv.CreeLoop(frontiere, *loop))
    throw EchecVidage{std::string("Le contour de la poche, ouvertures repoussées, n'a pu être converti en boucle") + kNonVidee};
  DeplaceWire(*loop, 0, 0, 0);
  loop->Update();

  LintraOffset moteur;
  UtilGeom util;
  // The probe: is there room for the tool and its allowance at all?
  auto sonde = moteur.Clean(moteur.Offset(loop, SurepXY / 1000 + D / 2010, 0, -1));
  if (util.PointsDuWire(sonde).empty()) return ClassTraj::kVidageVide;
  std::vector<double> pts =
      util.PointsDuWire(moteur.MultiOffset(loop, D / 1000, SurepXY / 1000, 100 - Pas));
  if (pts.empty()) return ClassTraj::kVidageVide;
  rt::ValueCollection& o = rt::Obj(ouvertures.colGeom);
  // Out of the pocket, the tool clear of its openings: where each pass is entered from.
  const double garde = GardeAccoste / 1000 + D / 2000;
  const std::vector<eng::Seg> ouv = ElementsOuvertures(o);
  pts = PassesAtteintes(DebutsSurOuvertures(pts, ouv, cote, garde), ouv, cote, garde);
  if (pts.empty()) return ClassTraj::kVidageVide;
  for (size_t k = 1; k <= 4 && k < pts.size(); ++k) pts[k] = marque[k - 1];
  GeomPtr passes = conv.CreeCGeom(pts);
  if (!passes) throw EchecVidage{std::string("Les passes de vidage n'ont pu être construites") + kNonVidee};
  vidage = passes;

  rt::ValueCollection& c = rt::Obj(vidage->colGeom);
  int profil = 0;
  for (long i = 1; i <= c.Count(); i += 8) {
    if (c.Item(i) != -2) continue;
    ++profil;
    vidage->Reverse(profil);
    ClassPoint P0;
    if (!vidage->Point(P0, 1, profil)) continue;
    // The opening element on which the pass starts.
    bool trouve = false;
    double dir = 0;
    for (long k = 17; k + 3 <= o.Count(); k += 8) {
      if (o.Item(k) <= -2 || o.Item(k - 8) <= -2) continue;
      const ClassPoint A = PointAt(o, k - 8), B = PointAt(o, k);
      const double t = o.Item(k - 8);
      const ClassPoint C(o.Item(k - 3), o.Item(k - 2), o.Item(k - 1));
      const int sur = t == 0 ? P0.IsOnLine(A, B) : P0.IsOnArc(A, B, C, static_cast<int>(t));
      if (sur != 1) continue;
      if (t == 0)
        dir = A.Angle(B) - kPi / 2;
      else if (t == 1)
        dir = C.Angle(P0);
      else
        dir = P0.Angle(C);
      if (cote < 0) dir += kPi;
      trouve = true;
      break;
    }
    ClassPoint Q;
    if (trouve) {
      Q.Polar(P0, dir, garde);
    } else {
      // A pass beyond an opening: entered square to it, from as far out as a pass on it.
      eng::V2 pied{};
      if (!AuDelaDesOuvertures({P0.x, P0.y}, ouv, cote, garde, pied, dir)) continue;
      Q.Polar(ClassPoint(pied.x, pied.y, P0.z), dir, garde);
    }
    ClassPoint fin;
    vidage->DerPoint(fin, profil);
    vidage->AddStart({0, Q.x, Q.y, Q.z, 0, 0, 0, 0}, profil);
    if (fin.Distance(P0) < 1e-6)
      vidage->AddEnd({0, P0.x, P0.y, P0.z, 0, 0, 0, 0, 0, Q.x, Q.y, Q.z, 0, 0, 0, 0}, profil);
  }
  return -1;
}

// The boundary the clearing of a pocket with several openings or islands works in: each wall,
// then the opening that starts where it ends pushed out of the pocket by `d` (metres), the
// islands (the closed wall profiles, which leave `parois`) after it. `cote`: 1 when the pocket
// lies to the left of the chain, -1 to its right.
ClassGeom FrontiereMultiple(ClassGeom& ouvertures, ClassGeom& parois, double d, int& cote) {
  rt::ValueCollection& w = rt::Obj(parois.colGeom);

  // Islands: the closed wall profiles leave the chain.
  ClassGeom ilots;
  std::vector<int> fermes;
  int profil = 0;
  bool ferme = false;
  for (long i = 1; i + 7 <= w.Count(); i += 8) {
    if (w.Item(i) == -2) {
      ++profil;
      ferme = parois.IsClose(profil);
      if (ferme) fermes.push_back(profil);
    }
    if (ferme)
      for (long k = i; k < i + 8; ++k) ilots.Add(w.Item(k));
  }
  for (auto it = fermes.rbegin(); it != fermes.rend(); ++it) parois.Supprime(*it);

  rt::ValueCollection& o = rt::Obj(ouvertures.colGeom);
  if (w.Count() < 16) {
    // No open wall left: a floor open all round whose outline the recognition gives as openings
    // only (the stretches between them, walls of a kind it does not keep, left out), with or
    // without islands. The openings, each pushed out of the pocket, follow one another in the
    // outline's order, the gap from one to the next closed by a straight line (where the wall
    // left out stands).
    if (o.Count() < 16)
      throw EchecVidage{std::string("La poche n'a ni paroi ni ouverture à suivre") + kNonVidee};
    auto suite = [&](ClassGeom& frontiere, double dec) {
      int num = 0;
      for (long k = 1; k + 7 <= o.Count(); k += 8) {
        if (o.Item(k) != -2) continue;
        ++num;
        if (num == 1)
          for (long j = k; j < k + 8; ++j) frontiere.Add(o.Item(j));
        if (dec == 0) {
          for (long j = k + 8; j + 7 <= o.Count() && o.Item(j) != -2; j += 8)
            for (long i = j; i < j + 8; ++i) frontiere.Add(o.Item(i));
          continue;
        }
        GeomPtr off = ouvertures.Decale(dec, num, false);
        if (!off)
          throw EchecVidage{"L'ouverture " + std::to_string(num) + " n'a pu être décalée de " + rt::TexteNombre(std::fabs(dec) * 1000) +
                            " mm hors de la poche" + kNonVidee};
        rt::ValueCollection& oc = rt::Obj(off->colGeom);
        for (long j = 9; j <= oc.Count(); ++j) frontiere.Add(oc.Item(j));
      }
      // Closed back onto its first point, as a line.
      rt::ValueCollection& f = rt::Obj(frontiere.colGeom);
      frontiere.AddVertex(0, f.Item(10), f.Item(11), f.Item(12), 0, 0, 0, 0);
      // The passes take their markers from the boundary's first: an open profile of walls.
      f.Set(3, 4);
    };
    ClassGeom brute;
    suite(brute, 0);
    cote = SensParAire(brute);
    ClassGeom frontiere;
    suite(frontiere, -d * cote);
    rt::ValueCollection& il = rt::Obj(ilots.colGeom);
    for (long k = 1; k <= il.Count(); ++k) frontiere.Add(il.Item(k));
    return frontiere;
  }

  const ClassPoint P(w.Item(10), w.Item(11), w.Item(12));
  // The chain: each wall, then the opening that starts where it ends offset by `dec`.
  auto chaine = [&](ClassGeom& frontiere, double dec) {
    auto ouvertureApres = [&](const ClassPoint& E) {
      int num = 0;
      for (long k = 1; k + 11 <= o.Count(); k += 8) {
        if (o.Item(k) != -2) continue;
        ++num;
        if (PointAt(o, k + 8).Distance(E) < 1e-6) {
          GeomPtr off = ouvertures.Decale(dec, num, false);
          if (!off)
            throw EchecVidage{"L'ouverture " + std::to_string(num) + " n'a pu être décalée de " + rt::TexteNombre(std::fabs(dec) * 1000) +
                              " mm hors de la poche" + kNonVidee};
          rt::ValueCollection& oc = rt::Obj(off->colGeom);
          for (long j = 9; j <= oc.Count(); ++j) frontiere.Add(oc.Item(j));
          return;
        }
      }
    };
    const long n = w.Count();
    for (long i = 1; i + 7 <= n; i += 8) {
      if (w.Item(i) == -2 && i > 1) {
        ouvertureApres(PointAt(w, i - 8));
        continue;
      }
      for (long k = i; k < i + 8; ++k) frontiere.Add(w.Item(k));
    }
    ouvertureApres(ClassPoint(w.Item(n - 6), w.Item(n - 5), w.Item(n - 4)));
    frontiere.AddVertex(0, P.x, P.y, P.z, 0, 0, 0, 0);
  };
  // The openings are pushed out of the pocket: to their right when the chain runs
  // counter-clockwise, to their left when it runs clockwise.
  ClassGeom brute;
  chaine(brute, 0);
  cote = SensParAire(brute);
  ClassGeom frontiere;
  chaine(frontiere, -d * cote);
  rt::ValueCollection& il = rt::Obj(ilots.colGeom);
  for (long k = 1; k <= il.Count(); ++k) frontiere.Add(il.Item(k));
  return frontiere;
}

// The boundary the clearing of a pocket whose single opening surrounds it works in: the
// opening pushed out by the tool's radius and the allowance, the walls (islands) grown by the
// allowance (mm).
ClassGeom FrontiereTotale(ClassGeom& ouvertures, ClassGeom& parois, double SurepXY, double D, int& cote) {
  // Outside the opening: to its right when it runs counter-clockwise, else to its left.
  cote = SensParAire(ouvertures);
  GeomPtr ext = ouvertures.Decale(-cote * (D / 2 + SurepXY) / 1000, 1, true);
  GeomPtr murs = parois.Decale(SurepXY / 1000, 0, false);
  if (!ext) throw EchecVidage{std::string("L'ouverture n'a pu être décalée hors de la poche") + kNonVidee};
  if (!murs)
    throw EchecVidage{(parois.NbProfil() == 0 ? std::string("La poche n'a aucune paroi à décaler")
                                              : "Les parois n'ont pu être décalées de la surépaisseur de " + rt::TexteNombre(SurepXY) + " mm") +
                      kNonVidee};
  ClassGeom frontiere;
  for (GeomPtr g : {ext, murs}) {
    rt::ValueCollection& c = rt::Obj(g->colGeom);
    for (long k = 1; k <= c.Count(); ++k) frontiere.Add(c.Item(k));
  }
  return frontiere;
}

// The extent of a closed path, arcs by their farthest points.
ZoneLaissee Etendue(const eng::Path& p) {
  ZoneLaissee z{INFINITY, INFINITY, -INFINITY, -INFINITY};
  auto prend = [&](const eng::V2& v) {
    z.xMin = std::min(z.xMin, v.x), z.yMin = std::min(z.yMin, v.y);
    z.xMax = std::max(z.xMax, v.x), z.yMax = std::max(z.yMax, v.y);
  };
  for (const eng::Seg& s : p.segs) {
    prend(s.a);
    prend(s.b);
    if (!s.IsArc()) continue;
    // The quarter points the arc sweeps over.
    const double a0 = std::atan2(s.a.y - s.c.y, s.a.x - s.c.x);
    for (int k = -4; k <= 4; ++k) {
      double u = k * kPi / 2 - a0;
      if (s.sw < 0) u = -u;
      u = std::fmod(u, 2 * kPi);
      if (u < 0) u += 2 * kPi;
      if (u <= std::fabs(s.sw)) prend({s.c.x + s.r * std::cos(k * kPi / 2), s.c.y + s.r * std::sin(k * kPi / 2)});
    }
  }
  return z;
}

}  // namespace

std::vector<ZoneLaissee> ZonesNonAtteintes(ClassGeom& ouvertures, ClassGeom& parois, const rt::ValueCollection& passes,
                                           double GardeAccoste, double SurepXY, double D) {
  std::vector<ZoneLaissee> zones;
  try {
    ClassGeom o, w;
    for (long k = 1; k <= rt::Obj(ouvertures.colGeom).Count(); ++k) o.Add(rt::Obj(ouvertures.colGeom).Item(k));
    for (long k = 1; k <= rt::Obj(parois.colGeom).Count(); ++k) w.Add(rt::Obj(parois.colGeom).Item(k));
    int cote = 1;
    ClassGeom frontiere = o.NbProfil() == 1 && o.IsClose(1) ? FrontiereTotale(o, w, SurepXY, D, cote)
                                                            : FrontiereMultiple(o, w, (D / 2 + GardeAccoste) / 1000, cote);
    // Counter-clockwise round the pocket, clockwise round the islands, as the clearing has them:
    // inward is then the left of every profile.
    if (frontiere.sens(1) < 0) frontiere.Reverse(1);
    for (int p = 2; p <= frontiere.NbProfil(); ++p)
      if (frontiere.sens(p) > 0) frontiere.Reverse(p);
    std::vector<eng::Path> bords;
    const std::vector<double>& f = rt::Obj(frontiere.colGeom).raw();
    for (size_t i = 0; i + 8 <= f.size();) {
      size_t j = i + 8;
      while (j + 8 <= f.size() && f[j] > -2) j += 8;
      if (j - i >= 32) {
        eng::Path p = eng::PathOfRecords(f.data() + i + 8, j - i - 8);
        p.closed = true;
        bords.push_back(std::move(p));
      }
      i = j;
    }
    // Where the tool's centre may stand: one loop round each region of the pocket the tool
    // fits in (a hair less than its radius and allowance, so that a region exactly its width
    // counts).
    const double r = SurepXY / 1000 + D / 2000 - 1e-8;
    if (bords.empty() || !(r > 0)) return zones;
    // The passes' elements: a pass enters a region when one of its points lies inside it or
    // when it crosses its outline (a straight pass run out through the openings at both ends has
    // no vertex inside).
    std::vector<eng::Seg> elements;
    const std::vector<double>& v = passes.raw();
    for (size_t i = 0; i + 8 <= v.size();) {
      size_t j = i + 8;
      while (j + 8 <= v.size() && v[j] > -2) j += 8;
      const size_t n = (j - i) / 8 - 1;
      if (n == 1) {
        eng::Seg point;
        point.a = point.b = {v[i + 9], v[i + 10]};
        elements.push_back(point);
      } else if (n >= 2) {
        const eng::Path p = eng::PathOfRecords(v.data() + i + 8, j - i - 8);
        elements.insert(elements.end(), p.segs.begin(), p.segs.end());
      }
      i = j;
    }
    for (const eng::Path& l : eng::OffsetLoops(bords, r)) {
      if (l.segs.empty() || eng::SignedArea(l) <= 0) continue;  // round an island
      bool entree = false;
      for (size_t k = 0; k < elements.size() && !entree; ++k) {
        entree = eng::Inside(elements[k].a, l) || eng::Inside(elements[k].b, l);
        const bool point = !elements[k].IsArc() && elements[k].a.x == elements[k].b.x && elements[k].a.y == elements[k].b.y;
        for (size_t m = 0; m < l.segs.size() && !entree && !point; ++m)
          entree = !eng::Intersections(elements[k], l.segs[m]).empty();
      }
      if (entree) continue;
      // What the tool would clear there: the region grown back by the same distance.
      ZoneLaissee z = Etendue(l);
      z.xMin -= r, z.yMin -= r, z.xMax += r, z.yMax += r;
      zones.push_back(z);
    }
  } catch (const EchecVidage&) {
    // A boundary that cannot be built says nothing of what the passes leave.
    zones.clear();
  } catch (const std::exception&) {
    zones.clear();
  }
  return zones;
}

int ClassTraj::PocheOuverturesMultiples(ClassGeom& ouvertures, ClassGeom& parois,
                                        GeomPtr& vidage, double GardeAccoste, double SurepXY,
                                        double D, double Pas) {
  const std::string etape = "Poche à Ouvertures Multiples";
  try {
    int cote = 1;
    ClassGeom frontiere = FrontiereMultiple(ouvertures, parois, (D / 2 + GardeAccoste) / 1000, cote);
    return VidageDeFrontiere(*this, frontiere, ouvertures, rt::Obj(frontiere.colGeom), vidage,
                             GardeAccoste, SurepXY, D, Pas, cote);
  } catch (const EchecVidage& e) {
    rt::ErrorBox(etape, e.description);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
  return 0;
}

int ClassTraj::PocheOuvertureTotale(ClassGeom& ouvertures, ClassGeom& parois, GeomPtr& vidage,
                                    double GardeAccoste, double SurepXY, double D, double Pas) {
  const std::string etape = "Poche à Ouverture Totale";
  try {
    int cote = 1;
    ClassGeom frontiere = FrontiereTotale(ouvertures, parois, SurepXY, D, cote);
    return VidageDeFrontiere(*this, frontiere, ouvertures, rt::Obj(ouvertures.colGeom), vidage,
                             GardeAccoste, SurepXY, D, Pas, cote);
  } catch (const EchecVidage& e) {
    rt::ErrorBox(etape, e.description);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
  return 0;
}

}  // namespace vektrajet
