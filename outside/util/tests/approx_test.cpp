// Sketch curve approximators on hand-made B-curves and ellipses, and the bad inputs.
#include <cstdint>
#include <cstring>

#include "approx_check.h"
#include "util/ApproxEsquisse.h"

namespace {

using approxtest::CheckApprox;
using approxtest::P;

double Pack(std::int32_t low, std::int32_t high) {
  std::int32_t w[2] = {low, high};
  double d;
  std::memcpy(&d, w, sizeof d);
  return d;
}

// A clamped cubic: knots 0 0 0 0 .5 1 1 1 1, five control points (an S in the XY plane).
std::vector<double> SCurve() {
  std::vector<double> v{Pack(3, 4), Pack(5, 0), 0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  for (double c : {0.0, 0.0, 0.0, 0.01, 0.02, 0.0, 0.02, 0.0, 0.0, 0.03, -0.02, 0.0, 0.04, 0.0, 0.0}) v.push_back(c);
  return v;
}

// Cubic B-spline basis by the Cox-de Boor recursion, independent of the de Boor evaluation.
double Basis(const std::vector<double>& k, int i, int p, double t) {
  if (p == 0) return (k[i] <= t && t < k[i + 1]) || (t == k.back() && k[i] < t && t <= k[i + 1]) ? 1 : 0;
  double a = 0, b = 0;
  if (k[i + p] > k[i]) a = (t - k[i]) / (k[i + p] - k[i]) * Basis(k, i, p - 1, t);
  if (k[i + p + 1] > k[i + 1]) b = (k[i + p + 1] - t) / (k[i + p + 1] - k[i + 1]) * Basis(k, i + 1, p - 1, t);
  return a + b;
}

std::vector<P> Dense(const std::vector<double>& v) {
  const std::vector<double> k(v.begin() + 2, v.begin() + 11);
  std::vector<P> out;
  for (int s = 0; s <= 4000; ++s) {
    const double t = s / 4000.0;
    P p{0, 0, 0};
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) p[c] += Basis(k, i, 3, t) * v[11 + 3 * i + c];
    out.push_back(p);
  }
  return out;
}

TEST(ApproxEsquisse, SCurveByArcsAndByLines) {
  const auto curve = Dense(SCurve());
  for (double dev : {0.0005, 0.0001}) {
    std::vector<double> r;
    ASSERT_TRUE(ApproxEsquisse().ApproxArcs(SCurve(), dev, 0.002, r));
    CheckApprox(r, curve, dev, 0.002, false, false);
    bool anyArc = false;
    for (size_t i = 0; i + 8 < r.size(); i += 8) anyArc |= r[i] != 0;
    EXPECT_TRUE(anyArc);
    ASSERT_TRUE(ApproxEsquisse().ApproxSegments(SCurve(), dev, 0.002, r));
    CheckApprox(r, curve, dev, 0.002, true, false);
  }
}

TEST(ApproxEsquisse2, QuarterOfAnEllipseBothSenses) {
  // Centre (0.01, 0.02, 0.005), a = 0.008 along x, b = 0.004; from the major point to the
  // minor point counter-clockwise, whichever side the minor point given lies.
  for (double side : {1.0, -1.0}) {
    const std::vector<double> e{0.018, 0.02, 0.01, 0.024, 0.018, 0.02, 0.01, 0.02 + side * 0.004, 0.01, 0.02, 0.005, 1};
    std::vector<P> curve;
    for (int k = 0; k <= 4000; ++k) {
      const double t = 1.5707963267948966 * k / 4000;
      curve.push_back({0.01 + 0.008 * std::cos(t), 0.02 + 0.004 * std::sin(t), 0.005});
    }
    std::vector<double> r;
    ASSERT_TRUE(ApproxEsquisse2().ApproxArcs(e, 0.0001, 0.002, r));
    CheckApprox(r, curve, 0.0001, 0.002, false, false);
    for (size_t i = 0; i + 8 < r.size(); i += 8)
      if (r[i] != 0) EXPECT_EQ(r[i], 1.0);  // counter-clockwise
  }
}

TEST(ApproxEsquisse, BadInputsLeaveTheResult) {
  const auto good = SCurve();
  auto shortArray = good;
  shortArray.pop_back();
  auto decreasing = good;
  decreasing[6] = 2;
  auto dim2 = good;
  dim2[0] = Pack(2, 4);
  auto huge = good;
  huge[0] = Pack(3, 1 << 30);
  huge[1] = Pack(1 << 30, 0);
  const std::vector<double> ellipse{0.018, 0.02, 0.018, 0.02, 0.018, 0.02, 0.01, 0.024, 0.01, 0.02, 0, 1};
  auto flat = ellipse;
  flat[7] = 0.02;  // minor point on the centre
  struct Case {
    const char* what;
    bool bcurve;
    std::vector<double> v;
    double dev, minLen;
  };
  const std::vector<Case> cases{
      {"deviation 0", true, good, 0, 0.002},          {"negative deviation", true, good, -0.1, 0.002},
      {"negative minimum", true, good, 0.001, -1},    {"short array", true, shortArray, 0.001, 0.002},
      {"knots decreasing", true, decreasing, 0.001, 0.002}, {"dimension 2", true, dim2, 0.001, 0.002},
      {"order and count out of reach", true, huge, 0.001, 0.002},
      {"empty", true, {}, 0.001, 0.002},              {"ellipse deviation 0", false, ellipse, 0, 0.002},
      {"ellipse 11 values", false, {ellipse.begin(), ellipse.end() - 1}, 0.001, 0.002},
      {"flat ellipse", false, flat, 0.001, 0.002},
  };
  for (const auto& c : cases)
    for (bool arcs : {true, false}) {
      std::vector<double> r{42};
      bool ok;
      if (c.bcurve) ok = arcs ? ApproxEsquisse().ApproxArcs(c.v, c.dev, c.minLen, r) : ApproxEsquisse().ApproxSegments(c.v, c.dev, c.minLen, r);
      else ok = arcs ? ApproxEsquisse2().ApproxArcs(c.v, c.dev, c.minLen, r) : ApproxEsquisse2().ApproxSegments(c.v, c.dev, c.minLen, r);
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(r, std::vector<double>{42}) << c.what;
    }
}

TEST(ApproxEsquisse, PeriodicCurveClosesOnItself) {
  // Periodic cubic over 4 control points of a square (knots 0 1 2 3 4): a closed curve.
  std::vector<double> v{Pack(3, 4), Pack(4, 1), 0, 1, 2, 3, 4};
  for (double c : {0.0, 0.0, 0.0, 0.02, 0.0, 0.0, 0.02, 0.02, 0.0, 0.0, 0.02, 0.0}) v.push_back(c);
  std::vector<double> r;
  ASSERT_TRUE(ApproxEsquisse().ApproxArcs(v, 0.0001, 0.002, r));
  EXPECT_NEAR(r[1], r[r.size() - 7], 1e-12);
  EXPECT_NEAR(r[2], r[r.size() - 6], 1e-12);
  // Uniform cubic over a square: every point within the square's inner region.
  for (size_t i = 0; i < r.size(); i += 8) {
    EXPECT_GT(r[i + 1], 0.0);
    EXPECT_LT(r[i + 1], 0.02);
  }
}

}  // namespace
