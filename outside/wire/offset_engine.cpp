#include "wire/offset_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/errors.h"

namespace lintra::engine {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Two points closer than this are one point when pieces are split and stitched.
constexpr double kSnap = 1e-9;
constexpr double kStitch = 1e-8;
// A piece is kept when its distance to the source is at least |d| - kKeep.
constexpr double kKeep = 1e-7;
// Elements shorter than this are dropped by cleaning (micro-edges of the source, slivers).
constexpr double kMicro = 2e-7;
// An arc whose offset radius falls below this collapses.
constexpr double kCollapse = 1e-9;

V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, double k) { return {a.x * k, a.y * k}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
double Norm(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
double Dist(V2 a, V2 b) { return Norm(a - b); }
V2 Unit(V2 a) {
  double n = Norm(a);
  return n > 0 ? a * (1 / n) : V2{1, 0};
}
V2 Left(V2 t) { return {-t.y, t.x}; }
double Ang(V2 c, V2 p) { return std::atan2(p.y - c.y, p.x - c.x); }
double Mod2Pi(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

struct Box {
  double x0, y0, x1, y1;
};

// True when the direction w from an arc's centre falls within the arc's sweep (cross
// products only: the arc is run counter-clockwise from u to v).
bool InSweep(const Seg& s, V2 w) {
  if (std::fabs(s.sw) >= kTwoPi - 1e-12) return true;
  V2 u = s.sw > 0 ? s.a - s.c : s.b - s.c;
  V2 v = s.sw > 0 ? s.b - s.c : s.a - s.c;
  return std::fabs(s.sw) <= kPi ? (Cross(u, w) >= 0 && Cross(w, v) >= 0)
                                : !(Cross(v, w) > 0 && Cross(w, u) > 0);
}

Box BoxOf(const Seg& s) {
  Box b{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
        std::max(s.a.y, s.b.y)};
  if (s.IsArc()) {
    // Extreme points of the circle that the arc passes.
    if (InSweep(s, {1, 0})) b.x1 = std::max(b.x1, s.c.x + s.r);
    if (InSweep(s, {-1, 0})) b.x0 = std::min(b.x0, s.c.x - s.r);
    if (InSweep(s, {0, 1})) b.y1 = std::max(b.y1, s.c.y + s.r);
    if (InSweep(s, {0, -1})) b.y0 = std::min(b.y0, s.c.y - s.r);
  }
  return b;
}

// Parameter (0..1) of a point of the arc's circle along the arc, or -1 when outside it.
double ArcParam(const Seg& s, V2 p, double tolLen) {
  if (Dist(p, s.a) <= tolLen) return 0;
  if (Dist(p, s.b) <= tolLen) return 1;
  double delta = Ang(s.c, p) - Ang(s.c, s.a);
  delta = s.sw > 0 ? Mod2Pi(delta) : Mod2Pi(-delta);
  double sweep = std::fabs(s.sw);
  if (delta <= sweep) return delta / sweep;
  // Just before the start (rounding of the angle).
  if ((kTwoPi - delta) * s.r <= tolLen) return 0;
  return -1;
}

double LineParam(const Seg& s, V2 p) {
  V2 d = s.b - s.a;
  double l2 = Dot(d, d);
  return l2 > 0 ? Dot(p - s.a, d) / l2 : 0;
}

double ParamOf(const Seg& s, V2 p) { return s.IsArc() ? ArcParam(s, p, kSnap) : LineParam(s, p); }

struct Hit {
  double t1, t2;
  V2 p;
};

// Accepts a candidate point of both elements, snapped onto an end when it lies at one.
void Accept(const Seg& s1, const Seg& s2, V2 p, std::vector<Hit>& out) {
  // Snap to ends first: the end's own coordinates then serve both elements.
  const V2* ends[4] = {&s1.a, &s1.b, &s2.a, &s2.b};
  for (const V2* e : ends)
    if (Dist(p, *e) <= kSnap) {
      p = *e;
      break;
    }
  double t1, t2;
  if (Dist(p, s1.a) <= kSnap) t1 = 0;
  else if (Dist(p, s1.b) <= kSnap) t1 = 1;
  else t1 = ParamOf(s1, p);
  if (Dist(p, s2.a) <= kSnap) t2 = 0;
  else if (Dist(p, s2.b) <= kSnap) t2 = 1;
  else t2 = ParamOf(s2, p);
  if (!s1.IsArc()) {
    double l = SegLength(s1);
    double e = l > 0 ? kSnap / l : 0;
    if (t1 < -e || t1 > 1 + e) return;
    t1 = std::clamp(t1, 0.0, 1.0);
  } else if (t1 < 0) {
    return;
  }
  if (!s2.IsArc()) {
    double l = SegLength(s2);
    double e = l > 0 ? kSnap / l : 0;
    if (t2 < -e || t2 > 1 + e) return;
    t2 = std::clamp(t2, 0.0, 1.0);
  } else if (t2 < 0) {
    return;
  }
  out.push_back({t1, t2, p});
}

void OverlapEnds(const Seg& s1, const Seg& s2, std::vector<Hit>& out) {
  // Coincident elements: each end of one that lies on the other is a meeting point.
  for (V2 p : {s1.a, s1.b, s2.a, s2.b}) {
    if (DistanceToSeg(p, s1) <= kSnap && DistanceToSeg(p, s2) <= kSnap) Accept(s1, s2, p, out);
  }
}

void HitsLineLine(const Seg& s1, const Seg& s2, std::vector<Hit>& out) {
  V2 d1 = s1.b - s1.a, d2 = s2.b - s2.a;
  double den = Cross(d1, d2);
  double l1 = Norm(d1), l2 = Norm(d2);
  if (l1 == 0 || l2 == 0) return;
  if (std::fabs(den) <= 1e-14 * l1 * l2) {
    // Parallel: only coincident lines meet.
    if (std::fabs(Cross(s2.a - s1.a, d1)) / l1 <= kSnap) OverlapEnds(s1, s2, out);
    return;
  }
  double t = Cross(s2.a - s1.a, d2) / den;
  double e1 = kSnap / l1;
  double u = Cross(s2.a - s1.a, d1) / den;
  double e2 = kSnap / l2;
  if (t < -e1 || t > 1 + e1 || u < -e2 || u > 1 + e2) return;
  Accept(s1, s2, s1.a + d1 * t, out);
}

void HitsLineCircle(const Seg& line, const Seg& arc, bool swapped, std::vector<Hit>& out) {
  V2 d = line.b - line.a;
  double A = Dot(d, d);
  if (A == 0) return;
  double t0 = Dot(arc.c - line.a, d) / A;
  V2 f = line.a + d * t0;
  double h = Dist(f, arc.c);
  double diff = h - arc.r;
  if (diff > kSnap) return;
  double k2 = arc.r * arc.r - h * h;
  double dt = k2 > 0 ? std::sqrt(k2) / std::sqrt(A) : 0;
  std::vector<V2> pts;
  if (dt * std::sqrt(A) <= kSnap * 0.5) {
    pts.push_back(f);
  } else {
    pts.push_back(line.a + d * (t0 - dt));
    pts.push_back(line.a + d * (t0 + dt));
  }
  for (V2 p : pts) {
    if (swapped) {
      Accept(arc, line, p, out);  // the caller's order: the arc first
    } else {
      Accept(line, arc, p, out);
    }
  }
}

void HitsCircleCircle(const Seg& s1, const Seg& s2, std::vector<Hit>& out) {
  double d = Dist(s1.c, s2.c);
  if (d <= kSnap) {
    if (std::fabs(s1.r - s2.r) <= kSnap) OverlapEnds(s1, s2, out);
    return;
  }
  if (d > s1.r + s2.r + kSnap || d < std::fabs(s1.r - s2.r) - kSnap) return;
  double a = (s1.r * s1.r - s2.r * s2.r + d * d) / (2 * d);
  double h2 = s1.r * s1.r - a * a;
  double h = h2 > 0 ? std::sqrt(h2) : 0;
  V2 u = (s2.c - s1.c) * (1 / d);
  V2 m = s1.c + u * a;
  if (h <= kSnap * 0.5) {
    Accept(s1, s2, m, out);
  } else {
    Accept(s1, s2, m + Left(u) * h, out);
    Accept(s1, s2, m - Left(u) * h, out);
  }
}

void HitsOf(const Seg& s1, const Seg& s2, std::vector<Hit>& out) {
  if (!s1.IsArc() && !s2.IsArc()) HitsLineLine(s1, s2, out);
  else if (!s1.IsArc()) HitsLineCircle(s1, s2, false, out);
  else if (!s2.IsArc()) HitsLineCircle(s2, s1, true, out);
  else HitsCircleCircle(s1, s2, out);
}

// The part of an element between two of its parameters, with the given end points.
Seg SubSeg(const Seg& s, double t0, double t1, V2 p0, V2 p1) {
  Seg r = s;
  r.a = p0;
  r.b = p1;
  if (s.IsArc()) r.sw = s.sw * (t1 - t0);
  r.cornerMiddle = s.cornerMiddle && t1 >= 1;
  return r;
}

// Offset of one element to its left by d; false when an arc collapses.
bool OffsetSeg(const Seg& s, double d, Seg& out) {
  out = s;
  out.cornerMiddle = false;
  if (!s.IsArc()) {
    V2 n = Left(Unit(s.b - s.a)) * d;
    out.a = s.a + n;
    out.b = s.b + n;
    return true;
  }
  double r2 = s.r - (s.sw > 0 ? d : -d);
  if (r2 < kCollapse) return false;
  double k = r2 / s.r;
  out.r = r2;
  out.a = s.c + (s.a - s.c) * k;
  out.b = s.c + (s.b - s.c) * k;
  return true;
}

// ---- the distance grid over the source ----------------------------------------------------

class SourceGrid {
public:
  SourceGrid(const std::vector<Seg>& segs, double reach) : segs_(segs) {
    Box all{1e300, 1e300, -1e300, -1e300};
    boxes_.reserve(segs.size());
    for (const auto& s : segs) {
      Box b = BoxOf(s);
      boxes_.push_back(b);
      all.x0 = std::min(all.x0, b.x0);
      all.y0 = std::min(all.y0, b.y0);
      all.x1 = std::max(all.x1, b.x1);
      all.y1 = std::max(all.y1, b.y1);
    }
    if (segs.empty()) return;
    x0_ = all.x0 - reach;
    y0_ = all.y0 - reach;
    double w = all.x1 - all.x0 + 2 * reach, h = all.y1 - all.y0 + 2 * reach;
    double cell = std::max({reach, std::max(w, h) / 64, 1e-6});
    nx_ = std::clamp(static_cast<int>(w / cell) + 1, 1, 256);
    ny_ = std::clamp(static_cast<int>(h / cell) + 1, 1, 256);
    cw_ = w / nx_ + 1e-15;
    ch_ = h / ny_ + 1e-15;
    // Cells in one array: counts, offsets, then the element numbers.
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (size_t i = 0; i < segs.size(); ++i) {
      const Box& b = boxes_[i];
      for (int j = Cy(b.y0); j <= Cy(b.y1); ++j)
        for (int k = Cx(b.x0); k <= Cx(b.x1); ++k) ++start_[static_cast<size_t>(j) * nx_ + k + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(start_.back());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < segs.size(); ++i) {
      const Box& b = boxes_[i];
      for (int j = Cy(b.y0); j <= Cy(b.y1); ++j)
        for (int k = Cx(b.x0); k <= Cx(b.x1); ++k)
          items_[static_cast<size_t>(fill[static_cast<size_t>(j) * nx_ + k]++)] = static_cast<int>(i);
    }
    stamp_.assign(segs.size(), 0);
  }

  // True when some source point lies closer than `limit` to p.
  bool Closer(V2 p, double limit) {
    if (segs_.empty()) return false;
    ++tick_;
    int i0 = Cx(p.x - limit), i1 = Cx(p.x + limit), j0 = Cy(p.y - limit), j1 = Cy(p.y + limit);
    for (int j = j0; j <= j1; ++j)
      for (int k = i0; k <= i1; ++k)
        for (int c = start_[static_cast<size_t>(j) * nx_ + k], ce = start_[static_cast<size_t>(j) * nx_ + k + 1];
             c < ce; ++c) {
          int idx = items_[static_cast<size_t>(c)];
          if (stamp_[idx] == tick_) continue;
          stamp_[idx] = tick_;
          const Box& b = boxes_[idx];
          if (p.x < b.x0 - limit || p.x > b.x1 + limit || p.y < b.y0 - limit || p.y > b.y1 + limit)
            continue;
          if (DistanceToSeg(p, segs_[idx]) < limit) return true;
        }
    return false;
  }

private:
  int Cx(double x) const { return std::clamp(static_cast<int>((x - x0_) / cw_), 0, nx_ - 1); }
  int Cy(double y) const { return std::clamp(static_cast<int>((y - y0_) / ch_), 0, ny_ - 1); }
  const std::vector<Seg>& segs_;
  std::vector<Box> boxes_;
  std::vector<int> start_;
  std::vector<int> items_;
  std::vector<unsigned> stamp_;
  unsigned tick_ = 0;
  double x0_ = 0, y0_ = 0, cw_ = 1, ch_ = 1;
  int nx_ = 1, ny_ = 1;
};

// ---- pieces, splitting, filtering, stitching -----------------------------------------------

struct Piece {
  Seg s;
  bool emit = true;  // false: only cuts the others (open-chain ends and other side)
};

// Signed curvature of an element: 1/r for a counter-clockwise arc, -1/r clockwise, 0 a line.
double Curvature(const Seg& s) { return s.IsArc() ? (s.sw > 0 ? 1 : -1) / s.r : 0; }

// Turn at a vertex from the arriving to the leaving element, in [-pi, pi]. At a cusp (the
// leaving element goes straight back) the side is read from the curvatures: a leaving element
// that bends to the left of the way back leaves a crack on the right (a turn of -pi), one that
// bends to the right leaves a spike (+pi).
double TurnAt(const Seg& in, const Seg& out, V2 t1, V2 t2, double d) {
  double phi = std::atan2(Cross(t1, t2), Dot(t1, t2));
  if (kPi - std::fabs(phi) > 1e-9) return phi;
  double kOut = Curvature(out), kBack = -Curvature(in);
  if (std::fabs(kOut - kBack) <= 1e-12 * (std::fabs(kOut) + std::fabs(kBack)) || kOut == kBack)
    return d > 0 ? -kPi : kPi;  // two lines straight back: go round the end
  return kOut > kBack ? -kPi : kPi;
}

void AddJoin(std::vector<Piece>& pieces, V2 v, double phi, V2 t1, V2 t2, V2 p1, V2 p2, double d,
             double roundAbove, bool emit) {
  if (phi * d >= 0) return;                                    // concave: the offsets cross
  if (std::fabs(phi) * std::fabs(d) <= 1e-12) return;
  if (std::fabs(phi) <= roundAbove && std::fabs(phi) < kPi * 0.99) {
    double den = Cross(t1, t2);
    double lam = Cross(p2 - p1, t2) / den;
    if (lam >= 0 && lam < 1e3 * std::fabs(d)) {
      V2 m = p1 + t1 * lam;
      Seg l1;
      l1.a = p1;
      l1.b = m;
      Seg l2;
      l2.a = m;
      l2.b = p2;
      if (Dist(p1, m) > kSnap) pieces.push_back({l1, emit});
      if (Dist(m, p2) > kSnap) pieces.push_back({l2, emit});
      return;
    }
  }
  double r = std::fabs(d);
  double a1 = Ang(v, p1);
  V2 mid{v.x + r * std::cos(a1 + phi / 2), v.y + r * std::sin(a1 + phi / 2)};
  Seg h1;
  h1.a = p1;
  h1.b = mid;
  h1.c = v;
  h1.r = r;
  h1.sw = phi / 2;
  h1.cornerMiddle = true;
  Seg h2 = h1;
  h2.a = mid;
  h2.b = p2;
  h2.cornerMiddle = false;
  pieces.push_back({h1, emit});
  pieces.push_back({h2, emit});
}

// Raw offset pieces of one path (closed: joins at every vertex; open: interior ones only).
void RawPieces(const Path& p, double d, double roundAbove, bool emit, std::vector<Piece>& pieces) {
  const auto& s = p.segs;
  size_t n = s.size();
  if (n == 0) return;
  std::vector<Seg> off(n);
  std::vector<bool> ok(n);
  for (size_t i = 0; i < n; ++i) ok[i] = OffsetSeg(s[i], d, off[i]);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 || p.closed) {
      const Seg& prev = s[(i + n - 1) % n];
      V2 t1 = EndTangent(prev), t2 = StartTangent(s[i]);
      V2 v = s[i].a;
      size_t ip = (i + n - 1) % n;
      V2 p1 = ok[ip] ? off[ip].b : v + Left(t1) * d;
      V2 p2 = ok[i] ? off[i].a : v + Left(t2) * d;
      AddJoin(pieces, v, TurnAt(prev, s[i], t1, t2, d), t1, t2, p1, p2, d, roundAbove, emit);
    }
    if (ok[i]) pieces.push_back({off[i], emit});
  }
}

// A point where a piece is cut: the piece, the parameter along it, the point.
struct Cut {
  size_t piece;
  double t;
  V2 p;
};

// Scratch arrays of one thread, kept from call to call: offsets come in series (a pocket's
// passes, a profile's elements), and reusing the memory spares the system's page handling.
struct Workspace {
  std::vector<Piece> pieces;
  std::vector<Box> boxes;
  std::vector<size_t> order;
  std::vector<Cut> cuts;
  std::vector<Seg> kept;
};

Workspace& Work() {
  thread_local Workspace w;
  return w;
}

// Splits the pieces at their crossings and keeps the parts at |d| or more from the source;
// the parts are left in Work().kept.
const std::vector<Seg>& SplitAndFilter(std::vector<Piece>& pieces, const std::vector<Seg>& source,
                                       double d) {
  size_t n = pieces.size();
  auto& boxes = Work().boxes;
  auto& order = Work().order;
  boxes.resize(n);
  order.resize(n);
  for (size_t i = 0; i < n; ++i) {
    boxes[i] = BoxOf(pieces[i].s);
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
  auto& cuts = Work().cuts;
  cuts.clear();
  std::vector<Hit> hits;
  for (size_t oi = 0; oi < n; ++oi) {
    size_t i = order[oi];
    const Box& bi = boxes[i];
    for (size_t oj = oi + 1; oj < n; ++oj) {
      size_t j = order[oj];
      const Box& bj = boxes[j];
      if (bj.x0 > bi.x1 + kSnap) break;
      if (!pieces[i].emit && !pieces[j].emit) continue;
      if (bj.y0 > bi.y1 + kSnap || bj.y1 < bi.y0 - kSnap) continue;
      hits.clear();
      HitsOf(pieces[i].s, pieces[j].s, hits);
      for (const auto& h : hits) {
        if (pieces[i].emit && h.t1 > 0 && h.t1 < 1) cuts.push_back({i, h.t1, h.p});
        if (pieces[j].emit && h.t2 > 0 && h.t2 < 1) cuts.push_back({j, h.t2, h.p});
      }
    }
  }
  SourceGrid grid(source, std::fabs(d));
  double limit = std::fabs(d) - kKeep;
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) {
    return a.piece != b.piece ? a.piece < b.piece : a.t < b.t;
  });
  auto& kept = Work().kept;
  kept.clear();
  size_t ci = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!pieces[i].emit) continue;
    const Seg& s = pieces[i].s;
    while (ci < cuts.size() && cuts[ci].piece < i) ++ci;
    double t0 = 0;
    V2 p0 = s.a;
    auto emitPart = [&](double t1, V2 p1) {
      if (Dist(p0, p1) <= kSnap && !(s.IsArc() && t1 - t0 > 0.5)) return false;
      Seg part = SubSeg(s, t0, t1, p0, p1);
      V2 m = SegAt(part, 0.5);
      if (!grid.Closer(m, limit)) kept.push_back(part);
      return true;
    };
    for (; ci < cuts.size() && cuts[ci].piece == i; ++ci) {
      // A cut closer to an end of the piece than stitching tells points apart is that end: a
      // sliver cut there (where an end circle of an open chain touches the offset at its end)
      // would have its own ends taken as one point, and close on itself as a loop.
      if (Dist(cuts[ci].p, s.a) <= kStitch || Dist(cuts[ci].p, s.b) <= kStitch) continue;
      if (emitPart(cuts[ci].t, cuts[ci].p)) {
        t0 = cuts[ci].t;
        p0 = cuts[ci].p;
      }
    }
    emitPart(1, s.b);
  }
  return kept;
}

class StartIndex {
public:
  explicit StartIndex(const std::vector<Seg>& segs) : segs_(segs) {
    idx_.resize(segs.size());
    for (size_t i = 0; i < segs.size(); ++i) idx_[i] = i;
    std::sort(idx_.begin(), idx_.end(), [&](size_t a, size_t b) { return segs[a].a.x < segs[b].a.x; });
    xs_.resize(idx_.size());
    for (size_t k = 0; k < idx_.size(); ++k) xs_[k] = segs[idx_[k]].a.x;
  }
  template <class F>
  void Near(V2 p, double tol, F f) const {
    auto lo = std::lower_bound(xs_.begin(), xs_.end(), p.x - tol);
    for (auto it = lo; it != xs_.end() && *it <= p.x + tol; ++it) {
      size_t i = idx_[static_cast<size_t>(it - xs_.begin())];
      if (Dist(segs_[i].a, p) <= tol) f(i);
    }
  }

private:
  const std::vector<Seg>& segs_;
  std::vector<size_t> idx_;
  std::vector<double> xs_;
};

// Turn from one direction to the next; going straight back counts as the sharpest turn to
// the side being sought (left for d > 0), so that where two loops touch each closes on itself.
double Turn(V2 t1, V2 t2, double d) {
  double t = std::atan2(Cross(t1, t2), Dot(t1, t2));
  if (kPi - std::fabs(t) < 1e-9) t = d > 0 ? kPi : -kPi;
  return t;
}

// Stitches the kept pieces end to start. Closed loops come out as closed paths; with `open`
// the chains that start where no piece ends come out first, as open paths.
std::vector<Path> Stitch(const std::vector<Seg>& kept, double d, bool open) {
  std::vector<Path> out;
  size_t n = kept.size();
  if (n == 0) return out;
  StartIndex starts(kept);
  std::vector<bool> used(n, false);
  auto next = [&](size_t cur, const Path& path, bool& closes) -> long {
    V2 e = kept[cur].b;
    V2 te = EndTangent(kept[cur]);
    long best = -1;
    double bestTurn = 0;
    closes = false;
    for (double tol : {kStitch, 1e-6}) {
      starts.Near(e, tol, [&](size_t i) {
        if (used[i]) return;
        double t = Turn(te, StartTangent(kept[i]), d);
        if (best < 0 || (d > 0 ? t > bestTurn : t < bestTurn)) {
          best = static_cast<long>(i);
          bestTurn = t;
        }
      });
      if (!path.segs.empty() && Dist(path.segs.front().a, e) <= tol) {
        double t = Turn(te, StartTangent(path.segs.front()), d);
        if (best < 0 || (d > 0 ? t >= bestTurn : t <= bestTurn)) {
          closes = true;
          return -1;
        }
      }
      if (best >= 0) return best;
    }
    return -1;
  };
  auto walk = [&](size_t first, bool wantClosed) {
    Path path;
    size_t cur = first;
    used[cur] = true;
    path.segs.push_back(kept[cur]);
    for (;;) {
      bool closes = false;
      long nx = next(cur, path, closes);
      if (closes) {
        path.closed = true;
        path.segs.back().b = path.segs.front().a;
        break;
      }
      if (nx < 0) break;
      cur = static_cast<size_t>(nx);
      used[cur] = true;
      Seg s = kept[cur];
      s.a = path.segs.back().b;  // meet exactly
      path.segs.push_back(s);
    }
    if (path.closed || (open && !wantClosed)) out.push_back(std::move(path));
  };
  if (open) {
    // Pieces with no kept piece ending at their start begin the open chains.
    std::vector<bool> hasPred(n, false);
    for (size_t i = 0; i < n; ++i)
      starts.Near(kept[i].b, kStitch, [&](size_t j) {
        if (j != i) hasPred[j] = true;
      });
    for (size_t i = 0; i < n; ++i)
      if (!used[i] && !hasPred[i]) walk(i, false);
  }
  for (size_t i = 0; i < n; ++i)
    if (!used[i]) walk(i, true);
  return out;
}

std::vector<Seg> AllSegs(const std::vector<Path>& paths) {
  std::vector<Seg> all;
  for (const auto& p : paths) all.insert(all.end(), p.segs.begin(), p.segs.end());
  return all;
}

// Light cleaning of an input path: micro-edges and merges, no loop removal.
Path Prepare(Path p);

}  // namespace

// ---- geometry helpers ----------------------------------------------------------------------

double SegLength(const Seg& s) { return s.IsArc() ? s.r * std::fabs(s.sw) : Dist(s.a, s.b); }

V2 SegAt(const Seg& s, double t) {
  if (t <= 0) return s.a;
  if (t >= 1) return s.b;
  if (!s.IsArc()) return s.a + (s.b - s.a) * t;
  double a = Ang(s.c, s.a) + s.sw * t;
  return {s.c.x + s.r * std::cos(a), s.c.y + s.r * std::sin(a)};
}

V2 StartTangent(const Seg& s) {
  if (!s.IsArc()) return Unit(s.b - s.a);
  V2 u = Unit(s.a - s.c);
  return s.sw > 0 ? Left(u) : Left(u) * -1;
}

V2 EndTangent(const Seg& s) {
  if (!s.IsArc()) return Unit(s.b - s.a);
  V2 u = Unit(s.b - s.c);
  return s.sw > 0 ? Left(u) : Left(u) * -1;
}

double DistanceToSeg(const V2& p, const Seg& s) {
  if (!s.IsArc()) {
    V2 d = s.b - s.a;
    double l2 = Dot(d, d);
    double t = l2 > 0 ? std::clamp(Dot(p - s.a, d) / l2, 0.0, 1.0) : 0;
    return Dist(p, s.a + d * t);
  }
  double rc = Dist(p, s.c);
  if (std::fabs(s.sw) >= kTwoPi - 1e-12) return std::fabs(rc - s.r);
  if (rc > 0 && InSweep(s, p - s.c)) return std::fabs(rc - s.r);
  return std::min(Dist(p, s.a), Dist(p, s.b));
}

double SignedArea(const Path& p) {
  double a = 0;
  for (const auto& s : p.segs) {
    a += Cross(s.a, s.b) / 2;
    if (s.IsArc()) {
      // Circular segment between the chord and the arc.
      a += 0.5 * s.r * s.r * (s.sw - std::sin(s.sw));
    }
  }
  return a;
}

bool Inside(const V2& p, const Path& loop) {
  // Crossings of the ray from p towards +x, half-open in y; arcs are cut at their highest and
  // lowest points so that each piece crosses a horizontal line once at most.
  int crossings = 0;
  auto edge = [&](V2 a, V2 b) {
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) ++crossings;
    }
  };
  for (const auto& s : loop.segs) {
    if (!s.IsArc()) {
      edge(s.a, s.b);
      continue;
    }
    double a0 = Ang(s.c, s.a);
    // Parameters of the arc where it passes the top and the bottom of its circle.
    std::vector<double> cuts{0.0};
    for (double q : {kPi / 2, -kPi / 2}) {
      double delta = s.sw > 0 ? Mod2Pi(q - a0) : Mod2Pi(a0 - q);
      if (delta > 0 && delta < std::fabs(s.sw)) cuts.push_back(delta / std::fabs(s.sw));
    }
    cuts.push_back(1.0);
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      V2 a = SegAt(s, cuts[k]), b = SegAt(s, cuts[k + 1]);
      if ((a.y > p.y) == (b.y > p.y)) continue;
      double dy = p.y - s.c.y;
      double h = std::sqrt(std::max(0.0, s.r * s.r - dy * dy));
      V2 m = SegAt(s, (cuts[k] + cuts[k + 1]) / 2);
      double x = m.x >= s.c.x ? s.c.x + h : s.c.x - h;
      if (x > p.x) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

Path RawOffset(const Path& p, double d, double roundAbove) {
  std::vector<Piece> pieces;
  RawPieces(p, d, roundAbove, true, pieces);
  Path out;
  out.closed = p.closed;
  for (const auto& pc : pieces) {
    if (!out.segs.empty() && Dist(out.segs.back().b, pc.s.a) > kSnap) {
      Seg link;
      link.a = out.segs.back().b;
      link.b = pc.s.a;
      out.segs.push_back(link);
    }
    out.segs.push_back(pc.s);
  }
  if (p.closed && !out.segs.empty() && Dist(out.segs.back().b, out.segs.front().a) > kSnap) {
    Seg link;
    link.a = out.segs.back().b;
    link.b = out.segs.front().a;
    out.segs.push_back(link);
  }
  return out;
}

void AppendRecords(const Path& p, double z, std::vector<double>& out) {
  if (p.segs.empty()) return;
  for (const auto& s : p.segs) {
    if (!s.IsArc()) {
      out.insert(out.end(), {0.0, s.a.x, s.a.y, z, 0.0, 0.0, 0.0, 0.0});
      continue;
    }
    int parts = std::fabs(s.sw) > kPi + 1e-12 ? static_cast<int>(std::ceil(std::fabs(s.sw) / kPi - 1e-12)) : 1;
    double kind = s.sw > 0 ? 1 : -1;
    for (int k = 0; k < parts; ++k) {
      V2 q = k == 0 ? s.a : SegAt(s, static_cast<double>(k) / parts);
      out.insert(out.end(), {kind, q.x, q.y, z, 0.0, s.c.x, s.c.y, z});
    }
  }
  V2 e = p.closed ? p.segs.front().a : p.segs.back().b;
  out.insert(out.end(), {0.0, e.x, e.y, z, 0.0, 0.0, 0.0, 0.0});
}

Path PathOfRecords(const double* rec, size_t count) {
  Path p;
  size_t n = count / 8;
  for (size_t k = 0; k + 1 < n; ++k) {
    const double* r = rec + 8 * k;
    const double* q = r + 8;
    Seg s;
    s.a = {r[1], r[2]};
    s.b = {q[1], q[2]};
    if (r[0] != 0) {
      s.c = {r[5], r[6]};
      s.r = Dist(s.a, s.c);
      double delta = Ang(s.c, s.b) - Ang(s.c, s.a);
      if (r[0] > 0) {
        delta = Mod2Pi(delta);
        if (delta * s.r < 1e-12) delta = kTwoPi;
        s.sw = delta;
      } else {
        delta = Mod2Pi(-delta);
        if (delta * s.r < 1e-12) delta = kTwoPi;
        s.sw = -delta;
      }
      if (!(s.r > 0)) s.sw = 0;
    }
    p.segs.push_back(s);
  }
  if (n >= 2) {
    const double* f = rec;
    const double* l = rec + 8 * (n - 1);
    p.closed = std::hypot(f[1] - l[1], f[2] - l[2]) <= 1e-9;
  }
  return p;
}

Path Reversed(const Path& p) {
  Path r;
  r.closed = p.closed;
  size_t n = p.segs.size();
  for (size_t k = 0; k < n; ++k) {
    const Seg& o = p.segs[n - 1 - k];
    Seg s = o;
    s.a = o.b;
    s.b = o.a;
    s.sw = -o.sw;
    // The mark sits on the element that ends at a corner's middle.
    size_t before = n - 1 - k;
    s.cornerMiddle = (before > 0 || p.closed) && p.segs[(before + n - 1) % n].cornerMiddle;
    r.segs.push_back(s);
  }
  return r;
}

std::vector<V2> Intersections(const Seg& s1, const Seg& s2) {
  std::vector<Hit> hits;
  HitsOf(s1, s2, hits);
  std::vector<V2> pts;
  for (const auto& h : hits) pts.push_back(h.p);
  return pts;
}

// ---- wire conversion -----------------------------------------------------------------------

std::vector<Path> PathsOfWire(const LintraWire& w, double* z) {
  std::vector<Path> out;
  bool haveZ = false;
  if (z) *z = 0;
  w.VisitChains([&](const lintra::Chain& c) {
    Path p;
    p.closed = c.closed;
    p.segs.reserve(c.elements.size());
    for (const auto& e : c.elements) {
      if (!haveZ) {
        if (z) *z = e.start.z;
        haveZ = true;
      }
      Seg s;
      s.a = {e.start.x, e.start.y};
      s.b = {e.end.x, e.end.y};
      s.cornerMiddle = e.cornerMiddle;
      if (e.IsArc()) {
        s.c = {e.centre.x, e.centre.y};
        s.r = e.radius;
        s.sw = e.SenseXY() * e.Sweep();
      }
      p.segs.push_back(s);
    }
    if (!p.segs.empty()) out.push_back(std::move(p));
  });
  return out;
}

std::shared_ptr<LintraWire> WireOfPaths(const std::vector<Path>& paths, double z) {
  auto w = std::make_shared<LintraWire>();
  for (const auto& p : paths) {
    if (p.segs.empty()) continue;
    auto item = std::make_shared<LintraSubCurve>();
    item->chain.closed = p.closed;
    auto& els = item->chain.elements;
    els.reserve(p.segs.size());
    for (const auto& s : p.segs) {
      Element e;
      e.start = {s.a.x, s.a.y, z};
      e.end = {s.b.x, s.b.y, z};
      e.cornerMiddle = s.cornerMiddle;
      if (s.IsArc()) {
        e.kind = ElementKind::Arc;
        e.centre = {s.c.x, s.c.y, z};
        e.radius = s.r;
        e.clockwise = s.sw < 0;
      }
      els.push_back(e);
    }
    if (p.closed) els.back().end = els.front().start;
    w->AddItem(item);
  }
  return w;
}

// ---- offsets -------------------------------------------------------------------------------

std::vector<Path> OffsetLoops(const std::vector<Path>& loopsIn, double d, double roundAbove) {
  std::vector<Path> loops;
  for (const auto& l : loopsIn) {
    Path p = Prepare(l);
    if (p.segs.empty()) continue;
    // A loop given open is closed by a straight element.
    if (Dist(p.segs.back().b, p.segs.front().a) > 1e-6) {
      Seg s;
      s.a = p.segs.back().b;
      s.b = p.segs.front().a;
      p.segs.push_back(s);
    } else {
      p.segs.back().b = p.segs.front().a;
    }
    p.closed = true;
    loops.push_back(std::move(p));
  }
  if (loops.empty()) return {};
  if (d == 0) return loops;
  auto& pieces = Work().pieces;
  pieces.clear();
  for (const auto& l : loops) RawPieces(l, d, roundAbove, true, pieces);
  std::vector<Seg> source = AllSegs(loops);
  const std::vector<Seg>& kept = SplitAndFilter(pieces, source, d);
  std::vector<Path> out = Stitch(kept, d, false);
  for (auto& p : out) p = CleanPath(std::move(p));
  // Loops of no width (two arcs that cross by a hair, rounding at a touch) are no region.
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](const Path& p) {
                             if (p.segs.empty()) return true;
                             double perimeter = 0;
                             for (const auto& s : p.segs) perimeter += SegLength(s);
                             return std::fabs(SignedArea(p)) < kKeep * perimeter / 2;
                           }),
            out.end());
  return out;
}

std::vector<Path> OffsetChains(const std::vector<Path>& chainsIn, double d, double roundAbove) {
  std::vector<Path> chains;
  for (const auto& c : chainsIn) {
    Path p = Prepare(c);
    p.closed = false;
    if (!p.segs.empty()) chains.push_back(std::move(p));
  }
  if (chains.empty()) return {};
  if (d == 0) return chains;
  auto& pieces = Work().pieces;
  pieces.clear();
  for (const auto& c : chains) {
    RawPieces(c, d, roundAbove, true, pieces);
    RawPieces(c, -d, 0, false, pieces);
    for (V2 v : {c.segs.front().a, c.segs.back().b}) {
      Seg circle;
      circle.a = circle.b = {v.x + std::fabs(d), v.y};
      circle.c = v;
      circle.r = std::fabs(d);
      circle.sw = kTwoPi;
      pieces.push_back({circle, false});
    }
  }
  std::vector<Seg> source = AllSegs(chains);
  const std::vector<Seg>& kept = SplitAndFilter(pieces, source, d);
  std::vector<Path> out = Stitch(kept, d, true);
  for (auto& p : out) p = CleanPath(std::move(p));
  out.erase(std::remove_if(out.begin(), out.end(), [](const Path& p) { return p.segs.empty(); }),
            out.end());
  return out;
}

// ---- cleaning ------------------------------------------------------------------------------

namespace {

// Drops elements shorter than kMicro and arcs of no radius; the neighbours are made to meet
// again, moving a line end rather than an arc end so that arcs stay exact.
void DropMicro(Path& p) {
  auto& s = p.segs;
  for (auto& e : s)
    if (e.IsArc() && e.r < kMicro) e.sw = 0;  // an arc of no radius is its chord
  bool changed = true;
  while (changed && !s.empty()) {
    changed = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (SegLength(s[i]) >= kMicro && !(s[i].IsArc() && std::fabs(s[i].sw) < 1e-15)) continue;
      if (s.size() == 1) {
        s.clear();
        changed = true;
        break;
      }
      bool hasPrev = p.closed || i > 0;
      bool hasNext = p.closed || i + 1 < s.size();
      size_t ip = (i + s.size() - 1) % s.size(), in = (i + 1) % s.size();
      if (hasPrev && hasNext) {
        Seg& a = s[ip];
        Seg& b = s[in];
        if (!a.IsArc()) a.b = b.a;
        else if (!b.IsArc()) b.a = a.b;
        else {
          V2 m = (a.b + b.a) * 0.5;
          a.b = m;
          b.a = m;
        }
        // The removed element's corner mark passes to the element before it.
        a.cornerMiddle = a.cornerMiddle || s[i].cornerMiddle;
      } else if (hasNext) {
        s[in].a = s[i].a;
        if (s[in].IsArc() || SegLength(s[in]) < kMicro) s[in].a = s[i].b;
      } else if (hasPrev) {
        s[ip].b = s[i].b;
        if (s[ip].IsArc() || SegLength(s[ip]) < kMicro) s[ip].b = s[i].a;
      }
      s.erase(s.begin() + static_cast<long>(i));
      changed = true;
      break;
    }
  }
}

bool Mergeable(const Seg& a, const Seg& b) {
  if (a.cornerMiddle) return false;
  if (a.IsArc() != b.IsArc()) return false;
  if (!a.IsArc()) {
    V2 t1 = Unit(a.b - a.a), t2 = Unit(b.b - b.a);
    if (Dot(t1, t2) <= 0) return false;
    // b's far end within 1e-9 of a's line.
    return std::fabs(Cross(t1, b.b - a.a)) <= 1e-9 && std::fabs(Cross(t2, a.a - b.b)) <= 1e-9;
  }
  return (a.sw > 0) == (b.sw > 0) && Dist(a.c, b.c) <= 1e-9 && std::fabs(a.r - b.r) <= 1e-9 &&
         std::fabs(a.sw + b.sw) <= kTwoPi + 1e-12;
}

Seg Merge(const Seg& a, const Seg& b) {
  Seg m = a;
  m.b = b.b;
  m.cornerMiddle = b.cornerMiddle;
  if (a.IsArc()) m.sw = a.sw + b.sw;
  return m;
}

void MergeRuns(Path& p) {
  auto& s = p.segs;
  size_t w = 0;
  for (size_t r = 0; r < s.size(); ++r) {
    if (w > 0 && Mergeable(s[w - 1], s[r])) s[w - 1] = Merge(s[w - 1], s[r]);
    else s[w++] = s[r];
  }
  s.resize(w);
  if (p.closed) {
    while (s.size() > 1 && Mergeable(s.back(), s.front())) {
      Seg m = Merge(s.back(), s.front());
      s.front() = m;
      s.pop_back();
    }
  }
}

// Removes the loops a chain makes by crossing itself: the smaller side for a closed chain,
// the loop itself for an open one.
void DropLocalLoops(Path& p) {
  for (int guard = 0; guard < 64; ++guard) {
    auto& s = p.segs;
    size_t n = s.size();
    if (n < 2) return;
    auto& boxes = Work().boxes;
    auto& order = Work().order;
    boxes.resize(n);
    order.resize(n);
    for (size_t i = 0; i < n; ++i) {
      boxes[i] = BoxOf(s[i]);
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
    bool found = false;
    size_t fi = 0, fj = 0;
    Hit fh{};
    std::vector<Hit> hits;
    for (size_t oi = 0; oi < n; ++oi) {
      for (size_t oj = oi + 1; oj < n; ++oj) {
        size_t i = order[oi], j = order[oj];
        if (boxes[j].x0 > boxes[i].x1 + kSnap) break;
        if (boxes[j].y0 > boxes[i].y1 + kSnap || boxes[j].y1 < boxes[i].y0 - kSnap) continue;
        if (i > j) std::swap(i, j);
        hits.clear();
        HitsOf(s[i], s[j], hits);
        for (const auto& h : hits) {
          bool adjacent = (j == i + 1 && h.t1 >= 1 - 1e-9 && h.t2 <= 1e-9) ||
                          (p.closed && i == 0 && j == n - 1 && h.t1 <= 1e-9 && h.t2 >= 1 - 1e-9);
          if (adjacent) continue;
          // Keep the first crossing along the chain, so that cutting is stable.
          if (!found || i < fi || (i == fi && h.t1 < fh.t1)) {
            found = true;
            fi = i;
            fj = j;
            fh = h;
          }
        }
      }
    }
    if (!found) return;
    // inner: from the crossing on element fi to the crossing on element fj.
    Path inner, outer;
    inner.closed = outer.closed = p.closed;
    {
      Seg a = SubSeg(s[fi], fh.t1, 1, fh.p, s[fi].b);
      if (SegLength(a) > 0) inner.segs.push_back(a);
      for (size_t k = fi + 1; k < fj; ++k) inner.segs.push_back(s[k]);
      Seg b = SubSeg(s[fj], 0, fh.t2, s[fj].a, fh.p);
      if (SegLength(b) > 0) inner.segs.push_back(b);
    }
    {
      for (size_t k = 0; k < fi; ++k) outer.segs.push_back(s[k]);
      Seg a = SubSeg(s[fi], 0, fh.t1, s[fi].a, fh.p);
      if (SegLength(a) > 0) outer.segs.push_back(a);
      Seg b = SubSeg(s[fj], fh.t2, 1, fh.p, s[fj].b);
      if (SegLength(b) > 0) outer.segs.push_back(b);
      for (size_t k = fj + 1; k < n; ++k) outer.segs.push_back(s[k]);
    }
    if (p.closed && std::fabs(SignedArea(inner)) > std::fabs(SignedArea(outer))) {
      // Keep the inner part; it starts at the crossing.
      p.segs = inner.segs;
    } else {
      p.segs = outer.segs;
    }
    if (p.segs.empty()) return;
  }
}

Path Prepare(Path p) {
  DropMicro(p);
  MergeRuns(p);
  return p;
}

}  // namespace

Path CleanPath(Path p) {
  DropMicro(p);
  MergeRuns(p);
  DropLocalLoops(p);
  DropMicro(p);
  MergeRuns(p);
  if (p.closed && !p.segs.empty()) p.segs.back().b = p.segs.front().a;
  return p;
}

}  // namespace lintra::engine
