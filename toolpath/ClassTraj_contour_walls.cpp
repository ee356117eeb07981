// A contour run further off some walls of its outline than off others: the walls it runs along,
// and each element of a profile moved off its wall by that wall's own widening before the
// profile is offset by the allowance.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/marqueur.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

std::vector<ParoiDuContour> ParoisDuContour(const rt::ValueCollection& g) {
  std::vector<ParoiDuContour> parois;
  // The records up to the first text (names written after the geometry).
  std::vector<double> v;
  for (long i = 1; i <= g.Count() && !g.IsText(i); ++i) v.push_back(g.Item(i));
  v.resize(v.size() / 8 * 8);
  bool pris = false;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] == -2) {
      pris = v[i + 2] != 5 && !ProfilVoisin(g, static_cast<long>(i) + 1);
      continue;
    }
    if (v[i] == -4) {
      pris = false;
      continue;
    }
    if (!pris || i + 16 > v.size() || v[i + 8] <= -2) continue;
    const double t = v[i];
    if (t != 0 && t != 1 && t != -1) continue;
    ParoiDuContour p;
    p.x0 = v[i + 1], p.y0 = v[i + 2], p.x1 = v[i + 9], p.y1 = v[i + 10];
    if (t != 0) p.cx = v[i + 5], p.cy = v[i + 6], p.sens = static_cast<int>(t);
    parois.push_back(p);
  }
  return parois;
}

namespace {
// Radians: two walls whose directions where they meet differ by less run on into one another.
// Beyond it, lines moved off them by different amounts meet within ten times the difference.
constexpr double kSansCoin = 0.1;

// The direction of wall p at its start (debut) or its end.
std::array<double, 2> Direction(const ParoiDuContour& p, bool debut) {
  double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
  if (p.sens != 0) {
    const double x = debut ? p.x0 : p.x1, y = debut ? p.y0 : p.y1;
    dx = -p.sens * (y - p.cy), dy = p.sens * (x - p.cx);
  }
  const double l = std::hypot(dx, dy);
  return l > 0 ? std::array<double, 2>{dx / l, dy / l} : std::array<double, 2>{0, 0};
}
}  // namespace

std::vector<size_t> SuitesDeParois(const std::vector<ParoiDuContour>& parois) {
  const size_t n = parois.size();
  std::vector<size_t> suite(n);
  for (size_t j = 0; j < n; ++j) suite[j] = j;
  auto racine = [&](size_t j) {
    while (suite[j] != j) j = suite[j] = suite[suite[j]];
    return j;
  };
  for (size_t j = 0; j < n; ++j)
    for (size_t k = 0; k < n; ++k) {
      if (k == j || std::hypot(parois[k].x0 - parois[j].x1, parois[k].y0 - parois[j].y1) > 1e-6) continue;
      const auto a = Direction(parois[j], false), b = Direction(parois[k], true);
      if (std::atan2(std::fabs(a[0] * b[1] - a[1] * b[0]), a[0] * b[0] + a[1] * b[1]) < kSansCoin)
        suite[racine(k)] = racine(j);
    }
  // Numbered in the walls' order.
  std::vector<size_t> numero(n, n), r(n);
  size_t suivant = 0;
  for (size_t j = 0; j < n; ++j) {
    const size_t q = racine(j);
    if (numero[q] == n) numero[q] = suivant++;
    r[j] = numero[q];
  }
  return r;
}

namespace contour {

namespace {

using Rec = std::array<double, 8>;
constexpr double kSur = 1e-6;  // metres: a point on a line or a circle

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether the element from a to b of type t lies on the wall p (on its line within its ends, or
// on its circle within its sweep, run either way).
bool SurLaParoi(const Rec& a, const Rec& b, const ParoiDuContour& p) {
  auto surSegment = [&](double x, double y) {
    const double dx = p.x1 - p.x0, dy = p.y1 - p.y0, l = std::hypot(dx, dy);
    if (l < kSur) return false;
    const double s = ((x - p.x0) * dx + (y - p.y0) * dy) / l;
    return std::fabs(Cross(dx, dy, x - p.x0, y - p.y0)) / l < kSur && s > -kSur && s < l + kSur;
  };
  if (a[0] == 0) return p.sens == 0 && surSegment(a[1], a[2]) && surSegment(b[1], b[2]);
  if (p.sens == 0 || std::hypot(a[5] - p.cx, a[6] - p.cy) > kSur) return false;
  const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
  if (std::fabs(std::hypot(a[1] - p.cx, a[2] - p.cy) - r) > kSur) return false;
  // The element's middle within the wall's sweep.
  ClassPoint A(a[1], a[2]), B(b[1], b[2]), C(a[5], a[6]), M;
  M.MilieuArc(A, B, C, static_cast<int>(a[0]));
  const ClassPoint P0(p.x0, p.y0), P1(p.x1, p.y1), Pc(p.cx, p.cy);
  return M.IsOnArc(P0, P1, Pc, p.sens) == 1;
}

// An element moved off its wall: a line through (ax, ay) along (ux, uy), or a circle.
struct Porteur {
  bool arc = false;
  double ax = 0, ay = 0, bx = 0, by = 0;  // its ends once moved
  double ux = 0, uy = 0;                  // a line's direction
  double cx = 0, cy = 0, r = 0;           // a circle
  int sens = 0;
  double balayage = 0;                    // the arc's sweep before it was moved
};

// The points where two elements' lines or circles meet.
std::vector<std::array<double, 2>> Rencontres(const Porteur& e, const Porteur& f) {
  std::vector<std::array<double, 2>> r;
  if (!e.arc && !f.arc) {
    const double d = Cross(e.ux, e.uy, f.ux, f.uy);
    if (std::fabs(d) < 1e-9) return r;
    const double s = Cross(f.ax - e.ax, f.ay - e.ay, f.ux, f.uy) / d;
    r.push_back({e.ax + s * e.ux, e.ay + s * e.uy});
    return r;
  }
  if (e.arc != f.arc) {
    const Porteur& l = e.arc ? f : e;
    const Porteur& c = e.arc ? e : f;
    // |a + s u - c|² = r², u unit.
    const double px = l.ax - c.cx, py = l.ay - c.cy;
    const double b = px * l.ux + py * l.uy, q = px * px + py * py - c.r * c.r, delta = b * b - q;
    if (delta < 0) return r;
    for (const double s : {-b - std::sqrt(delta), -b + std::sqrt(delta)}) r.push_back({l.ax + s * l.ux, l.ay + s * l.uy});
    return r;
  }
  const double dx = f.cx - e.cx, dy = f.cy - e.cy, d = std::hypot(dx, dy);
  if (d < 1e-12 || d > e.r + f.r || d < std::fabs(e.r - f.r)) return r;
  const double a = (e.r * e.r - f.r * f.r + d * d) / (2 * d), h = std::sqrt(std::max(0.0, e.r * e.r - a * a));
  const double mx = e.cx + a * dx / d, my = e.cy + a * dy / d;
  r.push_back({mx - h * dy / d, my + h * dx / d});
  r.push_back({mx + h * dy / d, my - h * dx / d});
  return r;
}

// Whether the element, its ends set to a and b, still runs the way it ran before it was moved.
bool MemeSens(const Porteur& e, double ax, double ay, double bx, double by) {
  if (!e.arc) return (bx - ax) * e.ux + (by - ay) * e.uy > 1e-9;
  const double a0 = std::atan2(ay - e.cy, ax - e.cx), a1 = std::atan2(by - e.cy, bx - e.cx);
  double d = e.sens * (a1 - a0);
  while (d <= 0) d += 2 * kPi;
  while (d > 2 * kPi) d -= 2 * kPi;
  // Widened, an arc sweeps no more than before but what its neighbours' meeting adds on.
  return std::hypot(bx - ax, by - ay) > 1e-9 && d < std::min(2 * kPi - 1e-6, e.balayage + kPi / 2);
}

}  // namespace

bool EcarterParParoi(ClassGeom& g, int k, const std::vector<ParoiDuContour>& parois, const std::vector<double>& ecarts,
                     std::array<double, 2>* bouts) {
  if (ecarts.size() != parois.size() || parois.empty()) return true;
  rt::ValueCollection& c = rt::Obj(g.colGeom);
  const long m = g.IndexProfil(k);
  if (m == 0) return true;
  long fin = m + 8;
  while (fin + 7 <= c.Count() && c.Item(fin) > -2) fin += 8;
  std::vector<Rec> recs;
  for (long i = m + 8; i < fin; i += 8) {
    Rec r;
    for (int j = 0; j < 8; ++j) r[static_cast<size_t>(j)] = c.Item(i + j);
    recs.push_back(r);
  }
  if (recs.size() < 2) return true;
  // The offset's side: the right of travel for kinds 1 and 3, the left for 2 and 4.
  const int kind = g.typegeom(k);
  const double gauche = kind == 2 || kind == 4 ? 1 : -1;
  const bool ferme = kind < 3 && std::hypot(recs.front()[1] - recs.back()[1], recs.front()[2] - recs.back()[2]) < kSur;

  // Each element moved by its wall's widening.
  struct Element {
    Rec debut;
    Porteur p;
    double ecart = 0;
  };
  std::vector<Element> els;
  bool ecarte = false;
  // An element on none of the walls (a bridge the outline runs across) stands back as the least.
  const double moindre = *std::min_element(ecarts.begin(), ecarts.end());
  for (size_t i = 0; i + 1 < recs.size(); ++i) {
    const Rec& a = recs[i];
    const Rec& b = recs[i + 1];
    const double t = a[0];
    if (t != 0 && t != 1 && t != -1) return false;
    double d = moindre;
    for (size_t j = 0; j < parois.size(); ++j)
      if (SurLaParoi(a, b, parois[j])) {
        d = ecarts[j];
        break;
      }
    ecarte = ecarte || d > 0;
    Porteur p;
    if (t == 0) {
      const double l = std::hypot(b[1] - a[1], b[2] - a[2]);
      if (l < 1e-12) continue;
      p.ux = (b[1] - a[1]) / l, p.uy = (b[2] - a[2]) / l;
      // The side's normal: left of travel is (-uy, ux).
      const double nx = -p.uy * gauche, ny = p.ux * gauche;
      p.ax = a[1] + d * nx, p.ay = a[2] + d * ny, p.bx = b[1] + d * nx, p.by = b[2] + d * ny;
    } else {
      p.arc = true;
      p.sens = static_cast<int>(t);
      p.cx = a[5], p.cy = a[6];
      const double r = std::hypot(a[1] - p.cx, a[2] - p.cy);
      // A counter-clockwise arc has its centre on its left.
      p.r = r - d * (t * gauche);
      if (!(p.r > 1e-7)) return false;
      const ClassPoint A(a[1], a[2]), B(b[1], b[2]), C(p.cx, p.cy);
      p.balayage = Balayage(A, B, C, t);
      p.ax = p.cx + (a[1] - p.cx) * p.r / r, p.ay = p.cy + (a[2] - p.cy) * p.r / r;
      p.bx = p.cx + (b[1] - p.cx) * p.r / r, p.by = p.cy + (b[2] - p.cy) * p.r / r;
    }
    els.push_back({a, p, d});
  }
  if (!ecarte) return true;

  // The elements joined where their lines meet, the meeting nearest where they ended and started
  // once moved. Where they meet nowhere near, the profile cannot be moved so: a step across from
  // one to the next, shorter than the tool's radius, is a corner the radius compensation cannot
  // follow. An element its neighbours' meeting turns inside out is left out, and they are joined
  // again.
  const Rec dernier = recs.back();
  for (int essai = 0; essai < 64; ++essai) {
    const size_t n = els.size();
    if (n == 0) return false;
    // The join after element i.
    std::vector<std::array<double, 2>> joint(n);
    for (size_t i = 0; i < n; ++i) {
      if (i + 1 == n && !ferme) continue;
      const Porteur& e = els[i].p;
      const Porteur& f = els[(i + 1) % n].p;
      const double mx = (e.bx + f.ax) / 2, my = (e.by + f.ay) / 2, ecart = std::hypot(f.ax - e.bx, f.ay - e.by);
      if (ecart < 1e-9) {
        joint[i] = {mx, my};
        continue;
      }
      double meilleure = 1e300;
      for (const auto& q : Rencontres(e, f)) {
        const double dq = std::hypot(q[0] - mx, q[1] - my);
        if (dq < meilleure) meilleure = dq, joint[i] = q;
      }
      // Lines that meet far beyond the widening (nearly parallel), or not at all.
      if (meilleure > 20 * ecart + 1e-6) return false;
    }
    // Where element i starts and ends: at the joins, or an open profile's ends where they were
    // moved to.
    auto debut = [&](size_t i) {
      return i == 0 && !ferme ? std::array<double, 2>{els[i].p.ax, els[i].p.ay} : joint[(i + n - 1) % n];
    };
    auto finDe = [&](size_t i) {
      return i + 1 == n && !ferme ? std::array<double, 2>{els[i].p.bx, els[i].p.by} : joint[i];
    };
    size_t retourne = n;
    for (size_t i = 0; i < n && retourne == n; ++i) {
      const auto a = debut(i), b = finDe(i);
      if (!MemeSens(els[i].p, a[0], a[1], b[0], b[1])) retourne = i;
    }
    if (retourne < n) {
      els.erase(els.begin() + static_cast<long>(retourne));
      continue;
    }
    std::vector<double> out;
    auto ajouter = [&](const Rec& modele, double type, const std::array<double, 2>& q, const Porteur* arc) {
      out.insert(out.end(), {type, q[0], q[1], modele[3], modele[4], arc ? arc->cx : 0, arc ? arc->cy : 0,
                             arc ? modele[7] : 0});
    };
    for (size_t i = 0; i < n; ++i) {
      const auto& e = els[i];
      ajouter(e.debut, e.debut[0], debut(i), e.p.arc ? &e.p : nullptr);
    }
    ajouter(dernier, dernier[0], ferme ? debut(0) : finDe(n - 1), nullptr);
    std::vector<double> tout(c.raw().begin(), c.raw().begin() + (m + 7));
    tout.insert(tout.end(), out.begin(), out.end());
    tout.insert(tout.end(), c.raw().begin() + (fin - 1), c.raw().end());
    c.Clear();
    c.Append(tout.data(), tout.size());
    if (bouts) *bouts = {els.front().ecart, els.back().ecart};
    return true;
  }
  return false;
}

}  // namespace contour
}  // namespace vektrajet
