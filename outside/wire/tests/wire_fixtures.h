#pragma once
// Test helpers: wires from compact vertex lists, and an independent check of offset results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "wire/Lintra.h"

namespace wiretest {

constexpr double kPi = 3.14159265358979323846;

// One vertex of a profile: the element that leaves it (0 line, 1 counter-clockwise arc,
// -1 clockwise arc about (cx, cy)), as in the profile records.
struct V {
  int kind;
  double x, y;
  double cx = 0, cy = 0;
};

// A curve through the vertices; the last vertex is the end of the last element.
inline LintraCurve CurveOf(const std::vector<V>& v, double z = 0) {
  LintraCurve c;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    lintra::XYZ a{v[i].x, v[i].y, z}, b{v[i + 1].x, v[i + 1].y, z};
    if (v[i].kind == 0) {
      if (i == 0) c.AddLine(a, b);
      else c.LineTo(b);
    } else {
      LintraAxis ax;
      ax.Origin({v[i].cx, v[i].cy, z});
      ax.Radius = std::hypot(v[i].x - v[i].cx, v[i].y - v[i].cy);
      if (i == 0) c.AddArc(ax, a, b, v[i].kind != 1);
      else c.ArcTo(ax, b, v[i].kind != 1);
    }
  }
  return c;
}

inline std::shared_ptr<LintraWire> LoopWire(const std::vector<std::vector<V>>& loops, double z = 0) {
  auto w = std::make_shared<LintraWire>();
  for (const auto& l : loops) w->AddLoop(CurveOf(l, z).Loop());
  return w;
}

inline std::shared_ptr<LintraWire> ChainWire(const std::vector<V>& v, double z = 0) {
  auto w = std::make_shared<LintraWire>();
  w->Add(CurveOf(v, z));
  return w;
}

// Rectangle (x0,y0)-(x1,y1) counter-clockwise from (x0,y0), or clockwise.
inline std::vector<V> Rect(double x0, double y0, double x1, double y1, bool ccw = true) {
  if (ccw) return {{0, x0, y0}, {0, x1, y0}, {0, x1, y1}, {0, x0, y1}, {0, x0, y0}};
  return {{0, x0, y0}, {0, x0, y1}, {0, x1, y1}, {0, x1, y0}, {0, x0, y0}};
}

inline std::vector<V> Circle(double cx, double cy, double r, bool ccw = true) {
  return {{ccw ? 1 : -1, cx + r, cy, cx, cy}, {0, cx + r, cy}};
}

// Plane distance from p to an element of a wire, computed on its own.
inline double Dist(double px, double py, const lintra::Element& e) {
  if (!e.IsArc()) {
    double dx = e.end.x - e.start.x, dy = e.end.y - e.start.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - e.start.x) * dx + (py - e.start.y) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - e.start.x - t * dx, py - e.start.y - t * dy);
  }
  double sw = e.Sweep();
  double a0 = std::atan2(e.start.y - e.centre.y, e.start.x - e.centre.x);
  double ap = std::atan2(py - e.centre.y, px - e.centre.x);
  double delta = e.SenseXY() > 0 ? ap - a0 : a0 - ap;
  delta = std::fmod(delta, 2 * kPi);
  if (delta < 0) delta += 2 * kPi;
  double rc = std::hypot(px - e.centre.x, py - e.centre.y);
  if (delta <= sw + 1e-12 || sw >= 2 * kPi - 1e-12) return std::fabs(rc - e.radius);
  return std::min(std::hypot(px - e.start.x, py - e.start.y), std::hypot(px - e.end.x, py - e.end.y));
}

inline double DistToWire(double px, double py, const LintraWire& w) {
  double best = 1e300;
  for (const auto& c : w.Chains())
    for (const auto& e : c.elements) best = std::min(best, Dist(px, py, e));
  return best;
}

// Winding test against a closed chain (arcs followed in fine chords).
inline bool InsideChain(double px, double py, const lintra::Chain& c) {
  int cross = 0;
  for (const auto& e : c.elements) {
    // Chords with a sagitta under 1e-6.
    int n = 1;
    if (e.IsArc()) n = std::max(8, static_cast<int>(e.Sweep() / (2 * std::sqrt(2e-6 / e.radius))) + 1);
    lintra::XYZ a = e.start;
    for (int k = 1; k <= n; ++k) {
      lintra::XYZ b = e.At(static_cast<double>(k) / n);
      if ((a.y > py) != (b.y > py) && a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y) > px) ++cross;
      a = b;
    }
  }
  return cross % 2 == 1;
}

inline bool InsideWire(double px, double py, const LintraWire& w) {
  bool in = false;
  for (const auto& c : w.Chains())
    if (InsideChain(px, py, c)) in = !in;
  return in;
}

// Checks an offset result against its source: elements meet within 1e-6 (loops close), arcs
// have exact radii (centre equidistant from both ends) centred on a source arc centre or a
// source vertex, every vertex and every element middle lies |d| from the source within 1e-6.
inline void CheckOffset(const LintraWire& src, const LintraWire& res, double d, bool round = true) {
  std::vector<lintra::XYZ> centres;
  for (const auto& c : src.Chains())
    for (const auto& e : c.elements) {
      centres.push_back(e.start);
      centres.push_back(e.end);
      if (e.IsArc()) centres.push_back(e.centre);
    }
  double ad = std::fabs(d);
  for (const auto& c : res.Chains()) {
    ASSERT_FALSE(c.elements.empty());
    for (size_t i = 0; i < c.elements.size(); ++i) {
      const auto& e = c.elements[i];
      if (i + 1 < c.elements.size()) {
        const auto& n = c.elements[i + 1];
        EXPECT_LT(std::hypot(e.end.x - n.start.x, e.end.y - n.start.y), 1e-6) << "gap after " << i;
      }
      if (e.IsArc()) {
        double r0 = std::hypot(e.start.x - e.centre.x, e.start.y - e.centre.y);
        double r1 = std::hypot(e.end.x - e.centre.x, e.end.y - e.centre.y);
        EXPECT_NEAR(r0, e.radius, 1e-9);
        EXPECT_NEAR(r1, e.radius, 1e-9);
        EXPECT_LE(e.Sweep(), 2 * kPi);
        double best = 1e300;
        for (const auto& p : centres) best = std::min(best, std::hypot(p.x - e.centre.x, p.y - e.centre.y));
        EXPECT_LT(best, 1e-6) << "arc centre on no source point";
      }
      for (double t : {0.0, 0.5}) {
        lintra::XYZ p = e.At(t);
        double dist = DistToWire(p.x, p.y, src);
        if (round) EXPECT_NEAR(dist, ad, 1e-6) << "element " << i << " t " << t;
        else EXPECT_GT(dist, ad - 1e-6);
      }
    }
    if (c.closed) {
      const auto& a = c.elements.front().start;
      const auto& b = c.elements.back().end;
      EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 1e-6);
    }
  }
}

inline size_t ArcCount(const lintra::Chain& c) {
  size_t n = 0;
  for (const auto& e : c.elements) n += e.IsArc();
  return n;
}

}  // namespace wiretest
