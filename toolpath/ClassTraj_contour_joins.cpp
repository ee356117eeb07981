// Contouring, where the pieces meet: the corners a control's radius compensation cannot follow,
// the elements joined before a lead-out, and the retract joined to the path.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/errors.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/leads.h"
#include "toolpath/records.h"

namespace vektrajet::contour {

namespace {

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

}  // namespace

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

}  // namespace vektrajet::contour
