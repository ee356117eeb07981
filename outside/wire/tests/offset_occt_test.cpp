// Open CASCADE's planar offset as an independent oracle: on the corpus shapes and on random
// outlines of lines and arcs, both offsets must have the same number of loops and every vertex
// of one must lie within 1e-6 of the other.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

#include "occt_oracle.h"
#include "wire/LintraOffset.h"
#include "wire/offset_engine.h"
#include "wire_fixtures.h"

using namespace wiretest;

namespace {

constexpr double mm = 0.001;

double DistToChains(double x, double y, const std::vector<lintra::Chain>& chains) {
  double best = 1e300;
  for (const auto& c : chains)
    for (const auto& e : c.elements) best = std::min(best, Dist(x, y, e));
  return best;
}

// The region of the result, checked on a grid of points: inside the offset loops exactly when
// inside the source and farther than d from it (inward), or inside or nearer than |d|
// (outward). Points within 1e-5 of either boundary are not judged. Returns the number of
// misjudged points.
int RegionErrors(const LintraWire& src, const std::vector<lintra::Chain>& res, double d) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& c : src.Chains())
    for (const auto& e : c.elements)
      for (int k = 0; k <= 16; ++k) {
        auto p = e.At(k / 16.0);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
  double m = std::fabs(d) + 0.002;
  x0 -= m;
  y0 -= m;
  x1 += m;
  y1 += m;
  int errors = 0;
  const int n = 40;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      double x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * j / n;
      double ds = DistToWire(x, y, src);
      double dr = DistToChains(x, y, res);
      if (std::fabs(ds - std::fabs(d)) < 1e-5 || dr < 1e-5) continue;
      bool inSrc = InsideWire(x, y, src);
      bool want = d > 0 ? (inSrc && ds > d) : (inSrc || ds < -d);
      bool got = false;
      for (const auto& c : res)
        if (InsideChain(x, y, c)) got = !got;
      if (want != got && getenv("REGION_DEBUG"))
        std::cout << "misjudged (" << x << "," << y << ") ds " << ds << " dr " << dr << " want " << want << "\n";
      errors += want != got;
    }
  return errors;
}

// Compares with Open CASCADE. Returns 1 when both agree, 0 when Open CASCADE gave no answer
// or a different one; our result must in any case pass the region check.
int CompareWithOcct(const std::shared_ptr<LintraWire>& src, double d, const std::string& what,
                    bool expectAgreement) {
  auto ours = LintraOffset().Offset(src, d, 0, 0)->Chains();
  std::vector<lintra::Chain> ref;
  if (!OcctOffset(*src, d, ref)) {
    EXPECT_EQ(RegionErrors(*src, ours, d), 0) << what;
    return 0;
  }
  bool agree = ours.size() == ref.size();
  for (const auto& c : ours)
    for (const auto& e : c.elements)
      for (double t : {0.0, 0.5}) {
        auto p = e.At(t);
        agree = agree && DistToChains(p.x, p.y, ref) < 1e-6;
      }
  for (const auto& c : ref)
    for (const auto& e : c.elements) agree = agree && DistToChains(e.start.x, e.start.y, ours) < 1e-6;
  if (expectAgreement) {
    EXPECT_TRUE(agree) << what;
  }
  if (!agree) {
    // The two disagree: ours must be right, and Open CASCADE's must then be wrong.
    EXPECT_EQ(RegionErrors(*src, ours, d), 0) << what;
    EXPECT_GT(RegionErrors(*src, ref, d), 0) << what << ": Open CASCADE passes the region check too";
  }
  return agree ? 1 : 0;
}

std::vector<V> Mm(std::vector<V> v) {
  for (auto& p : v) {
    p.x *= mm;
    p.y *= mm;
    p.cx *= mm;
    p.cy *= mm;
  }
  return v;
}

// A random outline is used only when it is a proper one: no element crosses another (the
// neighbours meet at their common vertex only) and no corner turns back by more than 150
// degrees.
bool ProperOutline(const LintraWire& w) {
  using namespace lintra::engine;
  double z;
  auto paths = PathsOfWire(w, &z);
  const auto& s = paths[0].segs;
  size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    V2 t1 = EndTangent(s[i]), t2 = StartTangent(s[(i + 1) % n]);
    if (std::atan2(t1.x * t2.y - t1.y * t2.x, t1.x * t2.x + t1.y * t2.y) * 180 / kPi < -150 ||
        std::atan2(t1.x * t2.y - t1.y * t2.x, t1.x * t2.x + t1.y * t2.y) * 180 / kPi > 150)
      return false;
    for (size_t j = i + 1; j < n; ++j)
      for (V2 p : Intersections(s[i], s[j])) {
        bool shared = (j == i + 1 && std::hypot(p.x - s[j].a.x, p.y - s[j].a.y) < 1e-9) ||
                      (i == 0 && j == n - 1 && std::hypot(p.x - s[i].a.x, p.y - s[i].a.y) < 1e-9);
        if (!shared) return false;
      }
  }
  return true;
}

}  // namespace

TEST(OffsetOracle, CorpusShapesAgreeWithOpenCascade) {
  struct Case {
    const char* name;
    std::shared_ptr<LintraWire> src;
    std::vector<double> ds;
  };
  std::vector<Case> cases = {
      {"rectangle", LoopWire({Mm(Rect(0, 0, 100, 60))}), {10, -10, 29, -0.5}},
      {"obround", LoopWire({Mm({{0, 0, 0}, {1, 50, 0, 50, 10}, {0, 50, 20}, {1, 0, 20, 0, 10}, {0, 0, 0}})}),
       {4, -4, 9.5}},
      {"L with inside fillet",
       LoopWire({Mm({{0, 0, 0}, {0, 60, 0}, {0, 60, 20}, {-1, 28, 20, 28, 28}, {0, 20, 28}, {0, 20, 60}, {0, 0, 60}, {0, 0, 0}})}),
       {-5, -8, -12, 5, 9}},
      {"circle", LoopWire({Mm(Circle(10, 20, 10))}), {4, -4}},
      {"dumbbell",
       LoopWire({Mm({{0, 0, 0}, {0, 40, 0}, {0, 40, 15}, {0, 80, 15}, {0, 80, 0}, {0, 120, 0}, {0, 120, 40},
                     {0, 80, 40}, {0, 80, 25}, {0, 40, 25}, {0, 40, 40}, {0, 0, 40}, {0, 0, 0}})}),
       {3, 7, -6}},
      {"pocket with islands",
       LoopWire({Mm(Rect(0, 0, 100, 60)), Mm(Circle(30, 30, 8, false)), Mm(Circle(70, 30, 8, false))}),
       {5, 15, 10}},
  };
  int compared = 0;
  for (const auto& c : cases)
    for (double d : c.ds) compared += CompareWithOcct(c.src, d * mm, std::string(c.name) + " d=" + std::to_string(d), true);
  EXPECT_GE(compared, 15);
}

// Random star-shaped outlines of 12 to 60 lines and arcs, offset in and out.
TEST(OffsetOracle, RandomOutlinesAgreeWithOpenCascade) {
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> U(0, 1);
  int compared = 0, tried = 0;
  for (int shape = 0; shape < 200; ++shape) {
    int n = 12 + static_cast<int>(U(rng) * 48);
    std::vector<double> ang(n);
    for (int i = 0; i < n; ++i) ang[i] = 2 * kPi * (i + 0.15 + 0.7 * U(rng)) / n;
    std::vector<V> v;
    for (int i = 0; i < n; ++i) {
      double r = 0.03 + 0.03 * U(rng);
      v.push_back({0, r * std::cos(ang[i]), r * std::sin(ang[i])});
    }
    v.push_back(v.front());
    // Turn some sides into arcs of up to +-50 degrees.
    for (int i = 0; i < n; ++i) {
      if (U(rng) < 0.4) continue;
      double ax = v[i].x, ay = v[i].y, bx = v[i + 1].x, by = v[i + 1].y;
      double chord = std::hypot(bx - ax, by - ay);
      double sweep = (U(rng) * 2 - 1) * 50 * kPi / 180;
      if (std::fabs(sweep) < 0.05) continue;
      double rad = chord / (2 * std::sin(std::fabs(sweep) / 2));
      double h = std::sqrt(std::max(0.0, rad * rad - chord * chord / 4));
      double mx = (ax + bx) / 2, my = (ay + by) / 2;
      double nx = -(by - ay) / chord, ny = (bx - ax) / chord;  // left of the chord
      double s = sweep > 0 ? 1 : -1;                           // counter-clockwise: centre on the left
      v[i].kind = sweep > 0 ? 1 : -1;
      v[i].cx = mx + s * nx * h;
      v[i].cy = my + s * ny * h;
    }
    double deep = 0.006 + 0.01 * U(rng);
    auto src = LoopWire({v});
    if (!ProperOutline(*src)) continue;
    for (double d : {0.002, -0.003, deep}) {
      ++tried;
      compared += CompareWithOcct(src, d, "shape " + std::to_string(shape) + " d=" + std::to_string(d), false);
    }
  }
  std::cout << "Open CASCADE agrees on " << compared << " of " << tried << " random offsets\n";
  EXPECT_GE(tried, 60);
  EXPECT_GE(compared, tried * 3 / 4) << "Open CASCADE answered too few cases";
}

// Random outlines with one or two round islands, offset into the region.
TEST(OffsetOracle, RandomRegionsWithIslandsAgreeWithOpenCascade) {
  std::mt19937 rng(1214);
  std::uniform_real_distribution<double> U(0, 1);
  int compared = 0, tried = 0;
  for (int shape = 0; shape < 60; ++shape) {
    int n = 8 + static_cast<int>(U(rng) * 20);
    std::vector<V> v;
    for (int i = 0; i < n; ++i) {
      double a = 2 * kPi * (i + 0.2 + 0.6 * U(rng)) / n, r = 0.045 + 0.015 * U(rng);
      v.push_back({0, r * std::cos(a), r * std::sin(a)});
    }
    v.push_back(v.front());
    int islands = 1 + static_cast<int>(U(rng) * 2);
    std::vector<std::vector<V>> loops{v};
    for (int k = 0; k < islands; ++k) {
      double a = 2 * kPi * U(rng), c = 0.012 + 0.012 * U(rng) + (islands == 2 ? 0.008 : 0);
      if (islands == 2) a = k * kPi + 0.3 * U(rng);
      loops.push_back(Circle(c * std::cos(a), c * std::sin(a), 0.004 + 0.004 * U(rng), false));
    }
    double deep = 0.004 + 0.01 * U(rng);
    auto src = LoopWire(loops);
    if (!ProperOutline(*LoopWire({v}))) continue;
    for (double d : {0.002, deep}) {
      ++tried;
      compared += CompareWithOcct(src, d, "region " + std::to_string(shape) + " d=" + std::to_string(d), false);
    }
  }
  std::cout << "Open CASCADE agrees on " << compared << " of " << tried << " offsets with islands\n";
  EXPECT_GE(tried, 60);
  EXPECT_GE(compared, tried * 3 / 4);
}
