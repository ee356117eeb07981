#pragma once
// Checks of an approximation result against dense points of the curve it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace approxtest {

using P = std::array<double, 3>;

inline double SegDist(const P& p, const P& a, const P& b) {
  const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double u = l2 > 0 ? ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / l2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(p[0] - a[0] - u * ab[0], p[1] - a[1] - u * ab[1], p[2] - a[2] - u * ab[2]);
}

// Points along the elements of the records, each element `per` points (ends included).
inline std::vector<std::vector<P>> ElementPoints(const std::vector<double>& r, int per) {
  std::vector<std::vector<P>> out;
  for (size_t i = 0; i + 15 < r.size(); i += 8) {
    const P s{r[i + 1], r[i + 2], r[i + 3]}, e{r[i + 9], r[i + 10], r[i + 11]};
    std::vector<P> pts;
    if (r[i] == 0) {
      for (int k = 0; k <= per; ++k)
        pts.push_back({s[0] + (e[0] - s[0]) * k / per, s[1] + (e[1] - s[1]) * k / per, s[2] + (e[2] - s[2]) * k / per});
    } else {
      const double cx = r[i + 5], cy = r[i + 6];
      const double rad = std::hypot(s[0] - cx, s[1] - cy);
      const double a0 = std::atan2(s[1] - cy, s[0] - cx);
      double sw = std::atan2(e[1] - cy, e[0] - cx) - a0;
      const double pi = 3.14159265358979323846;
      if (r[i] > 0) while (sw <= 0) sw += 2 * pi;
      else while (sw >= 0) sw -= 2 * pi;
      for (int k = 0; k <= per; ++k) {
        const double a = a0 + sw * k / per;
        pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a), s[2] + (e[2] - s[2]) * k / per});
      }
    }
    out.push_back(pts);
  }
  return out;
}

// Records joined head to tail from the curve's start to its end, both ways within the
// deviation, arcs of at most half a turn with their centre equidistant from their ends,
// lines only when asked; with minLengthHolds, no element shorter than the minimum length.
inline void CheckApprox(const std::vector<double>& r, const std::vector<P>& curve, double deviation, double minLength,
                        bool linesOnly, bool minLengthHolds) {
  ASSERT_EQ(r.size() % 8, 0u);
  ASSERT_GE(r.size(), 16u);
  const P& start = curve.front();
  const P& end = curve.back();
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(r[1 + c], start[c], 1e-9);
    EXPECT_NEAR(r[r.size() - 7 + c], end[c], 1e-9);
  }
  EXPECT_EQ(r[r.size() - 8], 0.0);  // the end record
  const double pi = 3.14159265358979323846;
  for (size_t i = 0; i + 15 < r.size(); i += 8) {
    const double type = r[i];
    EXPECT_TRUE(type == 0 || type == 1 || type == -1) << i;
    EXPECT_EQ(r[i + 4], 0.0);
    if (linesOnly) EXPECT_EQ(type, 0.0) << i;
    const double len = std::hypot(r[i + 9] - r[i + 1], r[i + 10] - r[i + 2]);
    if (minLengthHolds) EXPECT_GE(len + 1e-12, minLength) << i;  // the last one too, when it can
    if (type == 0) {
      EXPECT_EQ(r[i + 5], 0.0);
    } else {
      const double r0 = std::hypot(r[i + 1] - r[i + 5], r[i + 2] - r[i + 6]);
      const double r1 = std::hypot(r[i + 9] - r[i + 5], r[i + 10] - r[i + 6]);
      EXPECT_NEAR(r0, r1, 1e-9) << i;
      const double a0 = std::atan2(r[i + 2] - r[i + 6], r[i + 1] - r[i + 5]);
      double sw = std::atan2(r[i + 10] - r[i + 6], r[i + 9] - r[i + 5]) - a0;
      if (type > 0) while (sw <= 0) sw += 2 * pi;
      else while (sw >= 0) sw -= 2 * pi;
      EXPECT_LE(std::fabs(sw), pi + 1e-9) << i;
    }
  }
  const auto elems = ElementPoints(r, 64);
  // Elements near the curve.
  double worst = 0;
  for (const auto& e : elems)
    for (const auto& p : e) {
      double best = 1e300;
      for (size_t k = 1; k < curve.size(); ++k) best = std::min(best, SegDist(p, curve[k - 1], curve[k]));
      worst = std::max(worst, best);
    }
  EXPECT_LE(worst, deviation) << "element away from the curve";
  // The curve near the elements.
  worst = 0;
  for (const auto& p : curve) {
    double best = 1e300;
    for (const auto& e : elems)
      for (size_t k = 1; k < e.size(); ++k) best = std::min(best, SegDist(p, e[k - 1], e[k]));
    worst = std::max(worst, best);
  }
  EXPECT_LE(worst, deviation) << "curve away from the elements";
}

}  // namespace approxtest
