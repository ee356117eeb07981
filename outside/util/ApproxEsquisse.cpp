// Approximation of B-curves (de Boor evaluation) and ellipses by arcs and lines: a greedy walk
// along a dense sampling of the curve takes, from each point, the longest element that stays
// within the deviation.
#include "util/ApproxEsquisse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

using P = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 4000;       // dense sampling of the whole curve
constexpr double kFitShare = 0.9;    // share of the deviation the samples may use
constexpr int kMaxOrder = 26;        // degree 25, the most a CAD curve carries
constexpr int kMaxCount = 100000;

void Unpack(double packed, std::int32_t& low, std::int32_t& high) {
  std::int32_t w[2];
  std::memcpy(w, &packed, sizeof packed);
  low = w[0];
  high = w[1];
}

double Dist(const P& a, const P& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

double DistToSegment(const P& p, const P& a, const P& b) {
  const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double u = l2 > 0 ? ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / l2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return Dist(p, {a[0] + u * ab[0], a[1] + u * ab[1], a[2] + u * ab[2]});
}

// A B-curve evaluated by de Boor's algorithm over its knot vector (a periodic one unwrapped).
struct BCurve {
  int degree = 0;
  std::vector<double> knots;
  std::vector<P> poles;
  double t0 = 0, t1 = 0;

  bool Read(const std::vector<double>& v) {
    if (v.size() < 2) return false;
    std::int32_t dim, order, count, periodic;
    Unpack(v[0], dim, order);
    Unpack(v[1], count, periodic);
    if (dim != 3 || order < 2 || order > kMaxOrder || count < order || count > kMaxCount) return false;
    degree = order - 1;
    const size_t nk = periodic ? count + 1 : count + order;
    if (v.size() != 2 + nk + 3 * static_cast<size_t>(count)) return false;
    std::vector<double> k(v.begin() + 2, v.begin() + 2 + nk);
    for (size_t i = 0; i < v.size(); ++i)
      if (!std::isfinite(v[i]) && i >= 2) return false;
    for (size_t i = 1; i < k.size(); ++i)
      if (k[i] < k[i - 1]) return false;
    std::vector<P> cp;
    for (int i = 0; i < count; ++i) cp.push_back({v[2 + nk + 3 * i], v[3 + nk + 3 * i], v[4 + nk + 3 * i]});
    if (!periodic) {
      knots = k;
      poles = cp;
    } else {
      // Knots u_j for j = -p .. n + p from the period, poles wrapped.
      const double period = k[count] - k[0];
      if (!(period > 0)) return false;
      const int n = count, p = degree;
      for (int j = -p; j <= n + p; ++j) {
        const int jj = ((j % n) + n) % n;
        const int turns = (j - jj) / n;
        knots.push_back(k[jj] + turns * period);
      }
      for (int i = 0; i < n + p; ++i) poles.push_back(cp[i % n]);
    }
    t0 = knots[degree];
    t1 = knots[poles.size()];
    return t1 > t0;
  }

  P At(double t) const {
    const int n = static_cast<int>(poles.size());
    int k = degree;
    while (k < n - 1 && t >= knots[k + 1]) ++k;
    std::vector<P> d(degree + 1);
    for (int j = 0; j <= degree; ++j) d[j] = poles[k - degree + j];
    for (int r = 1; r <= degree; ++r)
      for (int j = degree; j >= r; --j) {
        const int i = k - degree + j;
        const double den = knots[i + degree - r + 1] - knots[i];
        const double a = den > 0 ? (t - knots[i]) / den : 0;
        for (int c = 0; c < 3; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
      }
    return d[degree];
  }
};

struct Arc {
  P c;
  double r = 0;
  double a0 = 0, sweep = 0;  // start angle, signed sweep (positive counter-clockwise)
};

double Angle(const P& p, const P& c) { return std::atan2(p[1] - c[1], p[0] - c[0]); }

// The arc from a through m to b (x, y), false when the three points are in line.
bool ArcThrough(const P& a, const P& m, const P& b, Arc& arc) {
  const double ax = a[0], ay = a[1], bx = m[0], by = m[1], cx = b[0], cy = b[1];
  const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  const double scale = std::max({Dist(a, m), Dist(m, b), 1e-300});
  if (std::fabs(d) < 1e-12 * scale * scale) return false;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  arc.c = {(a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d, (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d,
           0.5 * (a[2] + b[2])};
  arc.r = std::hypot(ax - arc.c[0], ay - arc.c[1]);
  const bool ccw = d > 0;  // a, m, b turn counter-clockwise
  arc.a0 = Angle(a, arc.c);
  double s = Angle(b, arc.c) - arc.a0;
  if (ccw) {
    while (s <= 0) s += 2 * kPi;
  } else {
    while (s >= 0) s -= 2 * kPi;
  }
  arc.sweep = s;
  return true;
}

double DistToArc(const P& p, const Arc& arc, const P& a, const P& b) {
  double u = Angle(p, arc.c) - arc.a0;
  if (arc.sweep > 0) {
    while (u < 0) u += 2 * kPi;
    while (u >= 2 * kPi) u -= 2 * kPi;
  } else {
    while (u > 0) u -= 2 * kPi;
    while (u <= -2 * kPi) u += 2 * kPi;
  }
  if (std::fabs(u) <= std::fabs(arc.sweep)) return std::hypot(std::hypot(p[0] - arc.c[0], p[1] - arc.c[1]) - arc.r, p[2] - arc.c[2]);
  return std::min(Dist(p, a), Dist(p, b));
}

struct Approximator {
  std::vector<P> pts;  // dense samples from the curve's start to its end
  double tol;
  bool arcs;

  // Element from sample i to sample j: 0 a line, 1 an arc, -1 none fits.
  int Fit(int i, int j, Arc& arc) const {
    const double limit = kFitShare * tol;
    bool line = true;
    for (int k = i + 1; k < j && line; ++k) line = DistToSegment(pts[k], pts[i], pts[j]) <= limit;
    if (line && Dist(pts[i], pts[j]) > 0) return 0;
    if (!arcs || j - i < 2) return -1;
    // Through the sample halfway along the element's length.
    double total = 0;
    for (int k = i + 1; k <= j; ++k) total += Dist(pts[k - 1], pts[k]);
    double run = 0;
    int m = i + 1;
    for (int k = i + 1; k < j; ++k) {
      run += Dist(pts[k - 1], pts[k]);
      m = k;
      if (run >= total / 2) break;
    }
    if (!ArcThrough(pts[i], pts[m], pts[j], arc) || std::fabs(arc.sweep) > kPi) return -1;
    for (int k = i + 1; k < j; ++k)
      if (DistToArc(pts[k], arc, pts[i], pts[j]) > limit) return -1;
    // And the arc near the curve: its points between the samples.
    for (int q = 1; q < 16; ++q) {
      const double ang = arc.a0 + arc.sweep * q / 16;
      const P on{arc.c[0] + arc.r * std::cos(ang), arc.c[1] + arc.r * std::sin(ang), arc.c[2]};
      double best = 1e300;
      for (int k = i + 1; k <= j; ++k) best = std::min(best, DistToSegment(on, pts[k - 1], pts[k]));
      if (best > limit) return -1;
    }
    return 1;
  }

  // The longest element from sample i: doubling, then halving between the last fit and the
  // first miss.
  int Longest(int i) const {
    const int last = static_cast<int>(pts.size()) - 1;
    Arc arc;
    int good = i + 1, step = 1, bad = -1;
    while (true) {
      const int j = std::min(last, i + step);
      if (Fit(i, j, arc) >= 0) {
        good = j;
        if (j == last) break;
        step *= 2;
      } else {
        bad = j;
        break;
      }
    }
    if (bad > 0) {
      while (bad - good > 1) {
        const int j = (good + bad) / 2;
        if (Fit(i, j, arc) >= 0) good = j;
        else bad = j;
      }
    }
    return good;
  }

  bool Run(double minLength, std::vector<double>& out) const {
    const int last = static_cast<int>(pts.size()) - 1;
    std::vector<int> cuts{0};
    while (cuts.back() < last) cuts.push_back(Longest(cuts.back()));
    // A last element shorter than the minimum length: the cut before it moved back until the
    // last element is long enough, when both elements still fit there.
    const size_t n = cuts.size();
    Arc arc;
    if (n >= 3 && Dist(pts[cuts[n - 2]], pts[last]) < minLength) {
      for (int k = cuts[n - 2] - 1; k > cuts[n - 3]; --k) {
        if (Fit(k, last, arc) < 0) break;
        if (Dist(pts[k], pts[last]) >= minLength) {
          if (Fit(cuts[n - 3], k, arc) >= 0 && Dist(pts[cuts[n - 3]], pts[k]) >= minLength) cuts[n - 2] = k;
          break;
        }
      }
    }
    std::vector<double> rec;
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const int kind = Fit(cuts[c], cuts[c + 1], arc);
      const P& s = pts[cuts[c]];
      if (kind == 1) {
        rec.insert(rec.end(), {arc.sweep > 0 ? 1.0 : -1.0, s[0], s[1], s[2], 0, arc.c[0], arc.c[1], arc.c[2]});
      } else {
        rec.insert(rec.end(), {0, s[0], s[1], s[2], 0, 0, 0, 0});
      }
    }
    const P& e = pts[last];
    rec.insert(rec.end(), {0, e[0], e[1], e[2], 0, 0, 0, 0});
    for (double v : rec)
      if (!std::isfinite(v)) return false;
    out = std::move(rec);
    return true;
  }
};

bool Approximate(const std::function<P(double)>& curve, double t0, double t1, double deviation, double minLength,
                 bool arcs, std::vector<double>& result) {
  Approximator a{{}, deviation, arcs};
  for (int k = 0; k <= kSamples; ++k) a.pts.push_back(curve(t0 + (t1 - t0) * k / kSamples));
  // Each element is the longest the deviation allows, so one shorter than the minimum length
  // is one the deviation forbids to lengthen, or the last.
  return a.Run(minLength, result);
}

bool BadSettings(double deviation, double minLength) {
  return !(deviation > 0) || !(minLength >= 0) || !std::isfinite(deviation) || !std::isfinite(minLength);
}

bool FromBCurve(const std::vector<double>& v, double deviation, double minLength, bool arcs, std::vector<double>& result) {
  if (BadSettings(deviation, minLength)) return false;
  BCurve c;
  if (!c.Read(v)) return false;
  return Approximate([&](double t) { return c.At(t); }, c.t0, c.t1, deviation, minLength, arcs, result);
}

bool FromEllipse(const std::vector<double>& v, double deviation, double minLength, bool arcs, std::vector<double>& result) {
  if (BadSettings(deviation, minLength) || v.size() != 12) return false;
  for (double x : v)
    if (!std::isfinite(x)) return false;
  const P c{v[8], v[9], v[10]};
  const double ux = v[4] - c[0], uy = v[5] - c[1], vx = v[6] - c[0], vy = v[7] - c[1];
  const double a = std::hypot(ux, uy), b = std::hypot(vx, vy);
  if (!(a > 0) || !(b > 0) || std::fabs(ux * vx + uy * vy) > 1e-6 * a * b) return false;
  // Angle of a point in the ellipse's own parameter, and the sense of that parameter.
  const double s = ux * vy - uy * vx > 0 ? 1 : -1;
  auto param = [&](double x, double y) {
    const double dx = x - c[0], dy = y - c[1];
    return std::atan2((dx * vx + dy * vy) / (b * b), (dx * ux + dy * uy) / (a * a));
  };
  const double ts = param(v[0], v[1]), te = param(v[2], v[3]);
  // Counter-clockwise about +Z: the parameter runs with s.
  double sweep = s * (te - ts);
  while (sweep <= 1e-12) sweep += 2 * kPi;
  if (std::hypot(v[0] - v[2], v[1] - v[3]) < 1e-9) sweep = 2 * kPi;
  auto at = [&](double t) {
    const double th = ts + s * t;
    return P{c[0] + std::cos(th) * ux + std::sin(th) * vx, c[1] + std::cos(th) * uy + std::sin(th) * vy, c[2]};
  };
  return Approximate(at, 0, sweep, deviation, minLength, arcs, result);
}

}  // namespace

bool ApproxEsquisse::ApproxArcs(const std::vector<double>& v, double d, double m, std::vector<double>& r) const {
  return FromBCurve(v, d, m, true, r);
}
bool ApproxEsquisse::ApproxSegments(const std::vector<double>& v, double d, double m, std::vector<double>& r) const {
  return FromBCurve(v, d, m, false, r);
}
bool ApproxEsquisse2::ApproxArcs(const std::vector<double>& v, double d, double m, std::vector<double>& r) const {
  return FromEllipse(v, d, m, true, r);
}
bool ApproxEsquisse2::ApproxSegments(const std::vector<double>& v, double d, double m, std::vector<double>& r) const {
  return FromEllipse(v, d, m, false, r);
}
