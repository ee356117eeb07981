// Contouring, the start and the ends of a profile: where a closed path starts, the ends of an
// open profile that stand against material, and the leads the tool comes in and goes out by.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/errors.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/leads.h"
#include "toolpath/milling_pocket.h"
#include "toolpath/records.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet::contour {

// Angle swept from a to b about c in the sense t of an arc (1 counter-clockwise), in (0, 2π]
// (a whole turn when a and b meet).
double Balayage(const ClassPoint& a, const ClassPoint& b, const ClassPoint& c, double t) {
  double s = std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x);
  if (t < 0) s = -s;
  while (s <= 1e-12) s += 2 * kPi;
  while (s > 2 * kPi) s -= 2 * kPi;
  return s;
}

namespace {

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

}  // namespace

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

// Profile k of a centre path comes nearer than R to the allowance contour somewhere (samples
// every 0.2 mm).
bool CheminEntame(ClassGeom& s, ClassGeom& paroi, double R, int k) {
  const ProfilsLus murs(paroi);
  return CheminEntame(s, murs, R, k);
}

bool CheminEntame(ClassGeom& s, const ProfilsLus& paroi, double R, int k) {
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
    if (t == 0) {
      if (paroi.SegmentPlusPres(A.x, A.y, B.x, B.y, nb, R - 1e-6)) return true;
      continue;
    }
    // Along the arc (its whole circle's box; a chord no longer than its arc).
    const double ra = A.Distance(C);
    const bool pres = paroi.PlusPres(C.x - ra, C.y - ra, C.x + ra, C.y + ra, nb, l / nb, R - 1e-6, [&](int j) {
      const ClassPoint q = PolarDe(C, std::atan2(A.y - C.y, A.x - C.x) + balayage * j / nb, ra);
      return std::pair{q.x, q.y};
    });
    if (pres) return true;
  }
  return false;
}

// ---- ends of an open profile that stand against material ----------------------------------

namespace {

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

}  // namespace

// Length of the element that leaves record a for record b.
double LongueurElement(const std::array<double, 8>& a, const std::array<double, 8>& b) {
  const ClassPoint A(a[1], a[2]), B(b[1], b[2]);
  if (a[0] != 1 && a[0] != -1) return A.Distance(B);
  const ClassPoint C(a[5], a[6]);
  return A.Distance(C) * Balayage(A, B, C, a[0]);
}

namespace {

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

}  // namespace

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

namespace {

// Metres: the steps at which a path is followed for where the tool meets the part, and how
// closely that place is then sought.
constexpr double kPasSonde = 1e-4;
constexpr double kPasRetenue = 5e-6;

// Length, along open profile k of g from its start (debut) or its end, of its first j elements
// and the fraction f of the next (elements counted from that end).
double LongueurDepuisLeBout(ClassGeom& g, int k, bool debut, size_t j, double f) {
  const Enregistrements e = LireProfil(g, k);
  const size_t n = e.v.size() - 1;
  double l = 0;
  for (size_t q = 0; q <= j && q < n; ++q) {
    const size_t i = debut ? q : n - 1 - q;
    l += LongueurElement(e.v[i], e.v[i + 1]) * (q == j ? f : 1);
  }
  return l;
}

}  // namespace

int ReculerHorsMatiere(ClassGeom& cc, ClassGeom& cs, int k, bool debut, const OutilLibre& libre) {
  const Enregistrements es = LireProfil(cs, k);
  const auto& v = es.v;
  if (v.size() < 2 || LireProfil(cc, k).v.size() != v.size()) return 0;
  const size_t n = v.size() - 1;
  // The point of element j (counted from the end) a fraction t of it in from the end.
  auto point = [&](size_t j, double t) {
    const size_t i = debut ? j : n - 1 - j;
    const double L = LongueurElement(v[i], v[i + 1]);
    return SurElement(v[i], v[i + 1], (debut ? t : 1 - t) * L);
  };
  if (libre(point(0, 0))) return 0;
  for (size_t j = 0; j < n; ++j) {
    const size_t i = debut ? j : n - 1 - j;
    const double L = LongueurElement(v[i], v[i + 1]);
    const int pas = std::max(1, static_cast<int>(std::ceil(L / kPasSonde)));
    double dedans = 0;  // the tool in the part a fraction `dedans` in
    for (int q = 1; q <= pas; ++q) {
      const double t = static_cast<double>(q) / pas;
      if (!libre(point(j, t))) {
        dedans = t;
        continue;
      }
      double a = dedans, b = t;  // in the part at a, clear at b
      while ((b - a) * L > kPasRetenue) {
        const double c = (a + b) / 2;
        (libre(point(j, c)) ? b : a) = c;
      }
      // The tool was asked about a hair narrower than it is, so that the wall it runs along is no
      // obstacle: as much again is drawn back, so that it stands clear of what it meets beyond.
      b = std::min(1.0, b + kJeuMatiere / L);
      // The contact path's records pair the centre path's: cut on the same element, where the tool
      // stands when its centre is cut. Along an arc, at the same angle about their common centre
      // (the same fraction); along a line, square to the centre's point: the two lines run side by
      // side but need not start or end abreast (the contact's runs on to the corner the tool
      // turns short of), and the same fraction of each would stand the tool elsewhere.
      double bc = b;
      {
        const auto ec = LireProfil(cc, k).v;
        const size_t i = debut ? j : n - 1 - j;
        if (ec[i][0] != 1 && ec[i][0] != -1) {
          const ClassPoint P = point(j, b);
          const double ax = ec[i][1], ay = ec[i][2], dx = ec[i + 1][1] - ax, dy = ec[i + 1][2] - ay;
          const double l2 = dx * dx + dy * dy;
          if (l2 > 1e-18) {
            const double u = std::clamp(((P.x - ax) * dx + (P.y - ay) * dy) / l2, 0.0, 1.0);
            bc = debut ? u : 1 - u;
          }
        }
      }
      const double lc = LongueurDepuisLeBout(cc, k, debut, j, bc), ls = LongueurDepuisLeBout(cs, k, debut, j, b);
      ClassGeom c, s;
      rt::Obj(c.colGeom) = rt::Obj(cc.colGeom);
      rt::Obj(s.colGeom) = rt::Obj(cs.colGeom);
      if (!Raccourcir(c, k, lc, debut) || !Raccourcir(s, k, ls, debut)) return -1;
      rt::Obj(cc.colGeom) = rt::Obj(c.colGeom);
      rt::Obj(cs.colGeom) = rt::Obj(s.colGeom);
      return 1;
    }
  }
  return -1;
}

double CourseLibre(const ClassPoint& P, double dir, double longueur, const OutilLibre& libre) {
  const int pas = std::max(1, static_cast<int>(std::ceil(longueur / kPasSonde)));
  double a = 0;  // clear as far as a
  for (int q = 1; q <= pas; ++q) {
    const double t = longueur * q / pas;
    if (libre(PolarDe(P, dir, t))) {
      a = t;
      continue;
    }
    double b = t;
    while (b - a > kPasRetenue) {
      const double c = (a + b) / 2;
      (libre(PolarDe(P, dir, c)) ? a : b) = c;
    }
    // Short of where the tool, asked about a hair narrower than it is, meets the part.
    return std::max(0.0, a - kJeuMatiere);
  }
  return longueur;
}

namespace {

// Clearance of the lead across the wall at an end against material (metres): what lies in
// front of the wall there is not known (a rib, the wall across a narrow pocket), so the tool
// comes down barely off the place it cuts from. The lead is then a hair longer than the tool's
// radius, as the control's radius compensation needs, also once rounded to the program's
// thousandths of a millimetre.
constexpr double kGardeTravers = 5e-5;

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
// Metres: an end piece shorter than this, in line with the element before it, is a wall split.
constexpr double kPieceFendue = 1e-3;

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
  // A piece under a millimetre in line with the element before it (a wall split where its offset
  // or the held tool's reach changes) is no end element of its own: written as one with it, the
  // control follows it, where a half circle after the piece alone, rounded to the program's
  // digits, meets it at a corner the control cannot reach. (A run-on, longer, keeps its half
  // circle.)
  {
    const Enregistrements e = LireProfil(cc, k);
    const auto& r0 = debut ? e.v[0] : e.v[e.v.size() - 2];
    const auto& r1 = debut ? e.v[1] : e.v.back();
    if (LongueurElement(r0, r1) < kPieceFendue) {
      FusionnerDroitesAuBout(cc, cs, k, debut);
      if (!court()) return false;
    }
  }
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

}  // namespace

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
  // Both ends' leads come off before either end is led across the wall: a lead still standing at
  // the other end would be taken, on a short wall, for a run-on in line with it (and kept).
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
  }
  for (int b = 0; b < 2; ++b) {
    if (!bouts[static_cast<size_t>(b)] || deport == 0) continue;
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
                   const std::array<bool, 2>& bouts) {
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
  const ProfilsLus murs(paroi);
  if (CheminEntame(s, murs, R, k)) return true;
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
      if (murs.SegmentPlusPres(p1.x, p1.y, p2.x, p2.y, nb, R - 1e-6)) return true;
    }
    const int nb = std::max(2, static_cast<int>(std::ceil(kPi * R / 0.0002)));
    const bool pres = demiTour && murs.PlusPres(bout.x - R, bout.y - R, bout.x + R, bout.y + R, nb, kPi * R / nb,
                                                R - 1e-6, [&](int j) {
                                                  const ClassPoint q = PolarDe(bout, u - kPiSur2 + kPi * j / nb, R);
                                                  return std::pair{q.x, q.y};
                                                });
    if (pres) return true;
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

}  // namespace vektrajet::contour
