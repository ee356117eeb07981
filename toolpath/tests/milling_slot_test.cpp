// Grooves of open pockets cut by straight passes.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

// Coordinates are in metres, while the approach, allowance and diameter handed to PocherRainure
// are in millimetres, so this tolerance is a nanometre.
constexpr double kTol = 1e-9;

// Two straight walls: A from (0, 0) to (len, 0), B from (x1, w) back to (x0, w).
ClassGeom Rainure(double w, double len = 0.05, double x1 = 0.05, double x0 = 0) {
  ClassGeom g;
  // B runs against A, so the two walls follow each other like the sides of one contour. Each wall
  // stays a profile of its own: B's records are appended to A's before the collection is built.
  auto vals = tc::Build([&] {
    auto a = tc::Profile(3, {tc::Line(0, 0), tc::Line(len, 0)});
    auto b = tc::Profile(3, {tc::Line(x1, w), tc::Line(x0, w)});
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }());
  g.colGeom = vals;
  return g;
}

// Markers are dropped and path order is kept, so with two vertices to a pass, entries 2k and 2k +
// 1 are the start and end of pass k.
std::vector<std::pair<double, double>> Points(ClassGeom& passes) {
  std::vector<std::pair<double, double>> out;
  for (const Record& r : Vertices(*passes.colGeom)) out.push_back({r[1], r[2]});
  return out;
}

}  // namespace

TEST(PocherRainure, TwentyTwoMillimetreGrooveTakesFourPasses) {
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  ClassGeom g = Rainure(0.022), passes;
  // The result is -1 when passes were made and 0 when the shape was refused. The last argument is
  // a percentage of the diameter: 50 of 10 mm gives the 5 mm step limit used below.
  ASSERT_EQ(MillingTestAccess::PocherRainure(t, g, passes, 2, 0, 10, 50), -1);
  EXPECT_EQ(boxes.Count(), 0u);
  const auto recs = Records(*passes.colGeom);
  // One marker plus two vertices for each of the four passes: the passes form a single linked
  // profile.
  ASSERT_EQ(recs.size(), 9u);
  EXPECT_EQ(recs[0], (Record{-2, 0, 0, 0, 0, 0, 0, 0}));
  // e = 12, s = 5, n = 2.4 -> 3, s' = 4 mm: passes at 5, 9, 13 and 17 mm, alternating.
  const double ys[] = {0.005, 0.009, 0.013, 0.017};
  for (int k = 0; k < 4; ++k) {
    const Record& a = recs[1 + 2 * k];
    const Record& b = recs[2 + 2 * k];
    EXPECT_NEAR(a[2], ys[k], kTol);
    EXPECT_NEAR(b[2], ys[k], kTol);
    // Even passes run towards +x and odd ones back. Each overruns the 50 mm wall by the 5 mm
    // radius at both ends, so the other end is 0.05 - xa: -0.005 pairs with 0.055.
    const double xa = k % 2 == 0 ? -0.005 : 0.055;
    EXPECT_NEAR(a[1], xa, kTol) << k;
    EXPECT_NEAR(b[1], 0.05 - xa, kTol) << k;
    EXPECT_EQ(a[0], 0);
  }
  EXPECT_EQ(Join(tc::CheckStructure(*passes.colGeom)), "");
}

TEST(PocherRainure, WidthAgainstToolAndAllowance) {
  // Tool 10 mm, allowance 0.5 mm: 11 mm exactly gives one pass along the middle, 2 um wider
  // two passes 2 um apart, 2 um narrower the refusal.
  struct Case {
    double w;
    int result;
    std::vector<double> ys;
    size_t boxes;
  };
  const std::vector<Case> cases = {
      {0.011, -1, {0.0055, 0.0055}, 0},
      {0.011002, -1, {0.0055, 0.0055, 0.005502, 0.005502}, 0},
      {0.010998, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    ClassGeom g = Rainure(c.w), passes;
    EXPECT_EQ(MillingTestAccess::PocherRainure(t, g, passes, 2, 0.5, 10, 50), c.result);
    const auto pts = Points(passes);
    // The loop below indexes c.ys by the number of points, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(pts.size(), c.ys.size());
    for (size_t k = 0; k < pts.size(); ++k) EXPECT_NEAR(pts[k].second, c.ys[k], 1e-10);
    // Stops the test before Last() is read when the expected box was not recorded.
    ASSERT_EQ(boxes.Count(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.Last().text,
                "USINAGE IMPOSSIBLE\r\nDiamètre de l'outil > Largeur de la rainure");
      EXPECT_EQ(boxes.Last().title, "ARDEL");
      EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    }
  }
}

TEST(PocherRainure, UnequalWallsSpanTheOutermostEnds) {
  ClassTraj t;
  // Neither wall gives both ends: A alone would stop the pass at 0.0555, B alone would start it at
  // 0.0045.
  ClassGeom g = Rainure(0.011, 0.05, 0.06, 0.01), passes;
  ASSERT_EQ(MillingTestAccess::PocherRainure(t, g, passes, 2, 0.5, 10, 50), -1);
  const auto pts = Points(passes);
  ASSERT_EQ(pts.size(), 2u);
  // From x = 0 (wall A) to x = 0.06 (wall B), plus allowance and radius beyond each end.
  EXPECT_NEAR(pts[0].first, -0.0055, kTol);
  EXPECT_NEAR(pts[1].first, 0.0655, kTol);
}

TEST(PocherRainure, ShapesThatAreNoGroove) {
  ClassTraj t;
  auto make = [](std::vector<std::vector<Record>> profiles) {
    std::vector<Record> all;
    for (auto& p : profiles) all.insert(all.end(), p.begin(), p.end());
    ClassGeom g;
    g.colGeom = tc::Build(all);
    return g;
  };
  auto wallA = tc::Profile(3, {tc::Line(0, 0), tc::Line(0.05, 0)});
  // Kind 4 here against 3 for wall A: the last case below needs the two accepted together as a
  // pair. The 11 mm gap is exactly tool plus two allowances, so width is no reason for a refusal.
  auto wallB = tc::Profile(4, {tc::Line(0.05, 0.011), tc::Line(0, 0.011)});
  auto wallC = tc::Profile(3, {tc::Line(0, 0.03), tc::Line(0.05, 0.03)});
  // Out of parallel by 0.1 mm over the 50 mm length.
  auto skew = tc::Profile(3, {tc::Line(0.05, 0.011), tc::Line(0, 0.0111)});
  auto island = tc::Profile(1, {tc::Line(0.02, 0.004), tc::Line(0.03, 0.004),
                                tc::Line(0.03, 0.006), tc::Line(0.02, 0.004)});
  auto opening = tc::Profile(5, {tc::Line(0, 0), tc::Line(0, 0.011)});
  struct Case {
    const char* name;
    ClassGeom g;
    int result;
  };
  std::vector<Case> cases;
  cases.push_back({"closed profile", make({wallA, island, wallB}), 0});
  cases.push_back({"three walls", make({wallA, wallB, wallC}), 0});
  cases.push_back({"not parallel", make({wallA, skew}), 0});
  // The kind 5 profile is not counted as a third wall, so A and B remain and the groove is cut.
  cases.push_back({"opening ignored", make({wallA, opening, wallB}), -1});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::MsgBoxRecorder boxes;
    ClassGeom passes;
    EXPECT_EQ(MillingTestAccess::PocherRainure(t, c.g, passes, 2, 0.5, 10, 50), c.result);
    // These refusals show no message, unlike the groove that is too narrow for the tool.
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST(PocherRainure, ClosedEndSlotOfTheToolWidth) {
  // Side from (0.03, 0) to (0, 0), half circle about (0, 0.005) to (0, 0.01), side back out.
  auto slot = [](double w) {
    ClassGeom g;
    // The arc turns clockwise from (0, 0) to (0, w), bulging towards -x, so for w = 0.01 the slot
    // is closed at x = -0.005 and open at x = 0.03.
    g.colGeom = tc::Build(tc::Profile(3, {tc::Line(0.03, 0), tc::Arc(-1, 0, 0, 0, w / 2),
                                          tc::Line(0, w), tc::Line(0.03, w)}));
    return g;
  };
  ClassTraj t;
  ClassGeom g = slot(0.01), passes;
  ASSERT_EQ(MillingTestAccess::PocherRainure(t, g, passes, 2, 0, 10, 50), -1);
  const auto pts = Points(passes);
  ASSERT_EQ(pts.size(), 2u);
  // The approach distance counts here, whereas passes between two separate walls overrun by radius
  // and allowance only.
  EXPECT_NEAR(pts[0].first, 0.037, kTol);  // 30 mm side + radius 5 + approach 2
  EXPECT_NEAR(pts[0].second, 0.005, kTol);
  // The pass ends on the arc's centre, where the 5 mm tool radius just fills the half circle.
  EXPECT_NEAR(pts[1].first, 0, kTol);
  EXPECT_NEAR(pts[1].second, 0.005, kTol);
  // 0.01 mm wider: not handled, silently.
  rt::MsgBoxRecorder boxes;
  ClassGeom g2 = slot(0.01001), passes2;
  EXPECT_EQ(MillingTestAccess::PocherRainure(t, g2, passes2, 2, 0, 10, 50), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}
