#include <gtest/gtest.h>

#include <cmath>

#include "runtime/errors.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"
#include "wire/Lintra.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

LintraAxis Axis(double cx, double cy, double r, double z = 0) {
  LintraAxis a;
  a.Origin({cx, cy, z});
  a.Radius = r;
  return a;
}

}  // namespace

// An open curve (a line, then three quarters of a circle counter-clockwise) and a clockwise
// square loop: marker, vertices, the long arc in two halves, the end vertex; the loop repeats
// its start exactly.
TEST(PointsDuWire, RecordsOfCurvesAndLoops) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine({0, 0, 0.5}, {1, 0, 0.5});
  c.ArcTo(Axis(1, 1, 1, 0.5), {0, 1, 0.5}, false);  // from angle -90 to 180, counter-clockwise
  w->Add(c);
  LintraCurve sq;
  sq.AddLine({0, 0, 0}, {0, 2, 0});
  sq.LineTo({2, 2, 0});
  sq.LineTo({2, 0, 0});
  sq.LineTo({0, 0, 0});
  w->AddLoop(sq.Loop());
  auto v = UtilGeom().PointsDuWire(w);
  std::vector<double> expectCurve = {-2, 0, 3, 0, 0, 0, 0, 0,                  //
                                     0, 0, 0, 0.5, 0, 0, 0, 0,                 //
                                     1, 1, 0, 0.5, 0, 1, 1, 0.5,               //
                                     1, 1 + std::cos(kPi / 4), 1 + std::sin(kPi / 4), 0.5, 0, 1, 1, 0.5,
                                     0, 0, 1, 0.5, 0, 0, 0, 0};
  ASSERT_EQ(v.size(), expectCurve.size() + 8 * 6);
  for (size_t i = 0; i < expectCurve.size(); ++i) EXPECT_NEAR(v[i], expectCurve[i], 1e-12) << i;
  size_t m = expectCurve.size();
  EXPECT_EQ(v[m], -2);
  EXPECT_EQ(v[m + 2], 2);  // run clockwise
  EXPECT_EQ(v[m + 8 + 1], 0);
  EXPECT_EQ(v[m + 8 * 5 + 1], v[m + 8 + 1]);
  EXPECT_EQ(v[m + 8 * 5 + 2], v[m + 8 + 2]);
  EXPECT_TRUE(UtilGeom().PointsDuWire(std::make_shared<LintraWire>()).empty());
}

TEST(DiscretiserWire, SamplesAtTheStepWithStopMarkers) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine({0, 0, 0}, {0.01, 0, 0});
  c.ArcTo(Axis(0.01, 0.005, 0.005), {0.01, 0.01, 0}, false);
  w->Add(c);
  auto s = UtilGeom().DiscretiserWire(w, 0.003);
  // Line: 4 samples from its start; arc (15.7 mm): 6 samples; then the end.
  ASSERT_EQ(s.size(), 4u * (4 + 6 + 1));
  EXPECT_EQ(s[3], -1);
  EXPECT_DOUBLE_EQ(s[4], 0.0025);
  EXPECT_EQ(s[7], 0);
  EXPECT_DOUBLE_EQ(s[16], 0.01);
  EXPECT_EQ(s[19], 0.005);  // the arc's first sample carries its radius
  EXPECT_DOUBLE_EQ(s[s.size() - 3], 0.01);
  EXPECT_EQ(s.back(), -1);
  int err = 0;
  try {
    UtilGeom().DiscretiserWire(w, 0);
  } catch (const rt::RuntimeError& e) {
    err = e.Number;
  }
  EXPECT_EQ(err, 5);
}

// The profile offset moves the start of a closed result to the vertex nearest a point between
// the source start's two normals, and with the tool radius turns a round corner centred on the
// start into an open end: a square started at a corner and offset outward must keep its four
// sides through those two steps. Round corners come out as two half-arcs meeting on the
// bisector, so that the start lands on a corner's middle.
TEST(PointsDuWire, SquareOffsetOutwardKeepsItsFourSidesThroughTheStartSteps) {
  LintraCurve sq;
  sq.AddLine({0, 0, 0}, {0.1, 0, 0});
  sq.LineTo({0.1, 0.1, 0});
  sq.LineTo({0, 0.1, 0});
  sq.LineTo({0, 0, 0});
  auto w = std::make_shared<LintraWire>();
  w->AddLoop(sq.Loop());
  const double dec = 0.005, s = -1;  // profile kind 1: the tool runs outside
  LintraOffset eng;
  auto v = UtilGeom().PointsDuWire(eng.Clean(eng.Offset(w, dec * s, 0, 0)));
  std::vector<std::vector<double>> rec;
  for (size_t i = 8; i < v.size(); i += 8) rec.emplace_back(v.begin() + i, v.begin() + i + 8);
  ASSERT_EQ(rec.size(), 13u);  // 4 sides, 8 half corners, the closing vertex
  // Start point: q between the normals, 3 to 2 towards the leaving tangent.
  double a0 = 3 * kPi / 2, a1 = 0 + 2 * kPi;
  double alpha = (1.5 * a1 + a0) / 2.5 + s * kPi / 2;
  double qx = dec * std::cos(alpha), qy = dec * std::sin(alpha);
  size_t k = 0;
  double best = 1e300;
  for (size_t i = 0; i + 1 < rec.size(); ++i) {
    double dd = std::hypot(rec[i][1] - qx, rec[i][2] - qy);
    if (dd < best) {
      best = dd;
      k = i;
    }
  }
  // The corner's middle (-dec/sqrt2, -dec/sqrt2) is the nearest vertex.
  EXPECT_NEAR(rec[k][1], -dec / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(rec[k][2], -dec / std::sqrt(2.0), 1e-12);
  std::vector<std::vector<double>> r2;
  for (size_t i = k; i + 1 < rec.size(); ++i) r2.push_back(rec[i]);
  for (size_t i = 0; i < k; ++i) r2.push_back(rec[i]);
  r2.push_back({0, rec[k][1], rec[k][2], 0, 0, 0, 0, 0});
  // The last element is the corner's first half, an arc about the source start: it becomes a
  // line and the first record goes.
  auto& last = r2[r2.size() - 2];
  ASSERT_EQ(last[0], 1);
  ASSERT_LT(std::hypot(last[5], last[6]), 1e-6);
  last[0] = 0;
  r2.erase(r2.begin());
  int sides = 0;
  for (size_t i = 0; i + 1 < r2.size(); ++i)
    if (r2[i][0] == 0 && std::hypot(r2[i + 1][1] - r2[i][1], r2[i + 1][2] - r2[i][2]) > 0.1 - 1e-9) ++sides;
  EXPECT_EQ(sides, 4);
}
