// The offset corpus: shapes whose offsets are worked out by hand (coordinates in mm, scaled to
// metres), each result also checked element by element against its source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "runtime/errors.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"
#include "wire/offset_engine.h"
#include "wire_fixtures.h"

using namespace wiretest;

namespace {

constexpr double mm = 0.001;

std::vector<V> Mm(std::vector<V> v) {
  for (auto& p : v) {
    p.x *= mm;
    p.y *= mm;
    p.cx *= mm;
    p.cy *= mm;
  }
  return v;
}

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

Box BoxOf(const lintra::Chain& c) {
  Box b;
  for (const auto& e : c.elements)
    for (int k = 0; k <= 64; ++k) {
      lintra::XYZ p = e.At(k / 64.0);
      b.x0 = std::min(b.x0, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x);
      b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

void ExpectBox(const lintra::Chain& c, double x0, double y0, double x1, double y1) {
  Box b = BoxOf(c);
  EXPECT_NEAR(b.x0, x0 * mm, 1e-6);
  EXPECT_NEAR(b.y0, y0 * mm, 1e-6);
  EXPECT_NEAR(b.x1, x1 * mm, 1e-6);
  EXPECT_NEAR(b.y1, y1 * mm, 1e-6);
}

double Area(const lintra::Chain& c) {
  double a = 0;
  for (const auto& e : c.elements) {
    a += (e.start.x * e.end.y - e.end.x * e.start.y) / 2;
    if (e.IsArc()) {
      double sw = e.SenseXY() * e.Sweep();
      a += 0.5 * e.radius * e.radius * (sw - std::sin(sw));
    }
  }
  return a;
}

// No arc over half a turn in the records, consecutive records meet, loops repeat their start.
void CheckRecords(const std::shared_ptr<LintraWire>& w) {
  auto v = UtilGeom().PointsDuWire(w);
  ASSERT_EQ(v.size() % 8, 0u);
  for (size_t i = 0; i + 8 < v.size(); i += 8) {
    if (v[i] == -2 || v[i + 8] == -2) continue;
    if (v[i] != 0) {
      double cx = v[i + 5], cy = v[i + 6];
      double a0 = std::atan2(v[i + 2] - cy, v[i + 1] - cx);
      double a1 = std::atan2(v[i + 10] - cy, v[i + 9] - cx);
      double sw = v[i] > 0 ? a1 - a0 : a0 - a1;
      while (sw < -1e-12) sw += 2 * kPi;
      EXPECT_LE(sw, kPi + 1e-9);
      EXPECT_GT(sw, 0);
    }
  }
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

}  // namespace

// Rectangle 100 x 60 in both senses, inward and outward: inward gives the rectangle moved in
// by d with sharp corners, outward four sides and four round corners of radius d centred on
// the corners, each corner in two halves meeting on its bisector.
TEST(OffsetCorpus, RectangleBothSensesInwardAndOutward) {
  for (bool ccw : {true, false}) {
    auto src = LoopWire({Mm(Rect(0, 0, 100, 60, ccw))});
    double in = (ccw ? 1 : -1) * 10 * mm;  // left of travel is inside for counter-clockwise
    auto r = LintraOffset().Offset(src, in, 0, 0);
    auto ch = r->Chains();
    ASSERT_EQ(ch.size(), 1u);
    EXPECT_EQ(ch[0].elements.size(), 4u);
    EXPECT_EQ(ArcCount(ch[0]), 0u);
    ExpectBox(ch[0], 10, 10, 90, 50);
    EXPECT_EQ(Area(ch[0]) > 0, ccw) << "same sense as the source";
    CheckOffset(*src, *r, in);
    CheckRecords(r);

    auto o = LintraOffset().Offset(src, -in, 0, 0);
    auto co = o->Chains();
    ASSERT_EQ(co.size(), 1u);
    EXPECT_EQ(co[0].elements.size(), 12u);
    EXPECT_EQ(ArcCount(co[0]), 8u);
    ExpectBox(co[0], -10, -10, 110, 70);
    EXPECT_EQ(Area(co[0]) > 0, ccw);
    CheckOffset(*src, *o, -in);
    for (size_t i = 0; i < co[0].elements.size(); ++i) {
      const auto& e = co[0].elements[i];
      if (!e.IsArc()) continue;
      EXPECT_NEAR(e.radius, 10 * mm, 1e-12);
      EXPECT_NEAR(e.Sweep(), kPi / 4, 1e-9) << "a corner is two eighth-turns";
      // The middle of a corner lies on its bisector: 45 degrees from the corner.
      const auto& mid = e.cornerMiddle ? e.end : e.start;
      EXPECT_NEAR(std::fabs(mid.x - e.centre.x), std::fabs(mid.y - e.centre.y), 1e-12);
    }
    // Sharp corners on request.
    auto s = LintraOffset().Offset(src, -in, -1, 0);
    auto cs = s->Chains();
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].elements.size(), 4u);
    ExpectBox(cs[0], -10, -10, 110, 70);
  }
}

// Obround (slot) 50 long between centres, radius 10: inward 4 keeps two lines and two half
// circles of radius 6, outward 4 gives radius 14 with no extra joins; inward 12 is nothing.
TEST(OffsetCorpus, ObroundBothSensesAndCollapse) {
  std::vector<V> ob = {{0, 0, 0}, {1, 50, 0, 50, 10}, {0, 50, 20}, {1, 0, 20, 0, 10}, {0, 0, 0}};
  for (bool ccw : {true, false}) {
    std::vector<V> v = ob;
    if (!ccw) v = {{-1, 0, 0, 0, 10}, {0, 0, 20}, {-1, 50, 20, 50, 10}, {0, 50, 0}, {0, 0, 0}};
    auto src = LoopWire({Mm(v)});
    double s = ccw ? 1 : -1;
    for (double d : {4.0, -4.0}) {
      auto r = LintraOffset().Offset(src, s * d * mm, 0, 0);
      auto ch = r->Chains();
      ASSERT_EQ(ch.size(), 1u);
      EXPECT_EQ(ch[0].elements.size(), 4u);
      EXPECT_EQ(ArcCount(ch[0]), 2u);
      for (const auto& e : ch[0].elements) {
        if (e.IsArc()) {
          EXPECT_NEAR(e.radius, (10 - d) * mm, 1e-12);
        }
      }
      ExpectBox(ch[0], -10 + d, d, 60 - d, 20 - d);
      CheckOffset(*src, *r, d * mm);
      CheckRecords(r);
    }
    EXPECT_TRUE(LintraOffset().Offset(src, s * 12 * mm, 0, 0)->Empty());
  }
}

// L-shape with a rounded inside corner of radius 3, 5 and 8, offset outward by 5: the corner
// becomes sharp at (25, 25) while its radius is not above the offset, else an arc of radius
// rf - 5 about the same centre.
TEST(OffsetCorpus, LShapeInsideCornerBelowEqualAndAboveTheOffset) {
  for (double rf : {3.0, 5.0, 8.0}) {
    auto src = LoopWire({Mm({{0, 0, 0},
                             {0, 60, 0},
                             {0, 60, 20},
                             {-1, 20 + rf, 20, 20 + rf, 20 + rf},
                             {0, 20, 20 + rf},
                             {0, 20, 60},
                             {0, 0, 60},
                             {0, 0, 0}})});
    auto r = LintraOffset().Offset(src, -5 * mm, 0, 0);
    auto ch = r->Chains();
    ASSERT_EQ(ch.size(), 1u) << rf;
    CheckOffset(*src, *r, -5 * mm);
    bool sharp = false, arc = false;
    for (const auto& e : ch[0].elements) {
      if (std::hypot(e.start.x - 25 * mm, e.start.y - 25 * mm) < 1e-9) sharp = true;
      if (e.IsArc() && std::hypot(e.centre.x - (20 + rf) * mm, e.centre.y - (20 + rf) * mm) < 1e-9) {
        arc = true;
        EXPECT_NEAR(e.radius, (rf - 5) * mm, 1e-12);
        EXPECT_NEAR(e.start.y, 25 * mm, 1e-12);
        EXPECT_NEAR(e.end.x, 25 * mm, 1e-12);
      }
    }
    EXPECT_EQ(sharp, rf <= 5) << rf;
    EXPECT_EQ(arc, rf > 5) << rf;
    // Outer corners: 5 of them, two halves each; the inside corner adds one arc when rf > 5.
    EXPECT_EQ(ArcCount(ch[0]), 10u + (rf > 5 ? 1u : 0u)) << rf;
  }
}

// A full circle given as one arc from a point back to itself.
TEST(OffsetCorpus, TwoRecordFullCircle) {
  for (bool ccw : {true, false}) {
    auto src = LoopWire({Mm(Circle(10, 20, 10, ccw))});
    double s = ccw ? 1 : -1;
    for (double d : {4.0, -4.0}) {
      auto r = LintraOffset().Offset(src, s * d * mm, 0, 0);
      auto ch = r->Chains();
      ASSERT_EQ(ch.size(), 1u);
      ASSERT_EQ(ch[0].elements.size(), 1u);
      EXPECT_TRUE(ch[0].elements[0].IsFullCircle());
      EXPECT_NEAR(ch[0].elements[0].radius, (10 - d) * mm, 1e-12);
      EXPECT_NEAR(ch[0].elements[0].centre.x, 10 * mm, 1e-15);
      EXPECT_EQ(ch[0].elements[0].SenseXY(), ccw ? 1 : -1);
      CheckOffset(*src, *r, d * mm);
      // Read back as two half circles.
      auto v = UtilGeom().PointsDuWire(r);
      ASSERT_EQ(v.size(), 32u);
      EXPECT_EQ(v[8], ccw ? 1 : -1);
      EXPECT_NEAR(v[9], (20 - d) * mm, 1e-12);
      EXPECT_NEAR(v[17], d * mm, 1e-12);
      EXPECT_EQ(v[25], v[9]);
      EXPECT_EQ(v[26], v[10]);
    }
    for (double d : {10.0, 12.0}) EXPECT_TRUE(LintraOffset().Offset(src, s * d * mm, 0, 0)->Empty());
  }
}

TEST(OffsetCorpus, CollapseToNothingIsAnEmptyWire) {
  auto src = LoopWire({Mm(Rect(0, 0, 20, 10))});
  auto r = LintraOffset().Offset(src, 6 * mm, 0, 0);
  EXPECT_TRUE(r->Empty());
  EXPECT_TRUE(UtilGeom().PointsDuWire(r).empty());
  EXPECT_TRUE(LintraOffset().Clean(r)->Empty());
}

// Two 40 x 40 squares joined by a neck 10 wide: offset inward by 7 the neck closes and two
// loops remain, each with the two corner arcs about the neck's inside corners meeting at
// x = 40 - sqrt(7^2 - 5^2).
TEST(OffsetCorpus, RegionThatSplitsInTwo) {
  auto src = LoopWire({Mm({{0, 0, 0},
                           {0, 40, 0},
                           {0, 40, 15},
                           {0, 80, 15},
                           {0, 80, 0},
                           {0, 120, 0},
                           {0, 120, 40},
                           {0, 80, 40},
                           {0, 80, 25},
                           {0, 40, 25},
                           {0, 40, 40},
                           {0, 0, 40},
                           {0, 0, 0}})});
  auto r = LintraOffset().Offset(src, 7 * mm, 0, 0);
  auto ch = r->Chains();
  ASSERT_EQ(ch.size(), 2u);
  CheckOffset(*src, *r, 7 * mm);
  double reach = 40 - std::sqrt(24.0);
  std::sort(ch.begin(), ch.end(), [](const auto& a, const auto& b) { return BoxOf(a).x0 < BoxOf(b).x0; });
  ExpectBox(ch[0], 7, 7, reach, 33);
  ExpectBox(ch[1], 120 - reach, 7, 113, 33);
  for (const auto& c : ch) EXPECT_GT(Area(c), 0);
}

// A 100 x 60 pocket with two round islands of radius 8 at (30,30) and (70,30).
TEST(OffsetCorpus, PocketWithTwoIslands) {
  auto src = LoopWire({Mm(Rect(0, 0, 100, 60)), Mm(Circle(30, 30, 8, false)), Mm(Circle(70, 30, 8, false))});
  // By 5: the pocket wall moves in, the islands grow to radius 13.
  auto r = LintraOffset().Offset(src, 5 * mm, 0, 0);
  auto ch = r->Chains();
  ASSERT_EQ(ch.size(), 3u);
  CheckOffset(*src, *r, 5 * mm);
  int circles = 0;
  for (const auto& c : ch) {
    if (c.elements.size() == 1) {
      ++circles;
      EXPECT_NEAR(c.elements[0].radius, 13 * mm, 1e-12);
      EXPECT_EQ(c.elements[0].SenseXY(), -1);
    } else {
      ExpectBox(c, 5, 5, 95, 55);
    }
  }
  EXPECT_EQ(circles, 2);
  // By 15 the grown islands cut the shrunk pocket into two small pieces between them, each a
  // line and two arcs of radius 23.
  auto r2 = LintraOffset().Offset(src, 15 * mm, 0, 0);
  auto c2 = r2->Chains();
  ASSERT_EQ(c2.size(), 2u);
  CheckOffset(*src, *r2, 15 * mm);
  for (const auto& c : c2) {
    EXPECT_EQ(c.elements.size(), 3u);
    EXPECT_EQ(ArcCount(c), 2u);
    Box b = BoxOf(c);
    EXPECT_NEAR(b.x0 + b.x1, 100 * mm, 1e-9);  // symmetric about x = 50
  }
}

// Open chains: end arcs smaller than the offset are dropped and the line trimmed where the
// end arcs' far ends stop touching it; an interior arc that collapses leaves its neighbours
// meeting at their intersection.
TEST(OffsetCorpus, OpenChainWithSmallEndAndInteriorArcs) {
  auto chain = ChainWire(Mm({{1, -2, 2, 0, 2}, {0, 0, 0}, {1, 50, 0, 50, 2}, {0, 52, 2}}));
  auto r = LintraOffset().OffsetEx(chain, 5 * mm, 0, 3);
  auto ch = r->Chains();
  ASSERT_EQ(ch.size(), 1u);
  ASSERT_EQ(ch[0].elements.size(), 1u);
  const auto& e = ch[0].elements[0];
  EXPECT_NEAR(e.start.x, 2 * mm, 1e-12);
  EXPECT_NEAR(e.start.y, 5 * mm, 1e-12);
  EXPECT_NEAR(e.end.x, 48 * mm, 1e-12);
  EXPECT_NEAR(e.end.y, 5 * mm, 1e-12);

  // The other side keeps everything: arcs of radius 7, ends along the end normals.
  auto o = LintraOffset().OffsetEx(chain, -5 * mm, 0, 3)->Chains();
  ASSERT_EQ(o.size(), 1u);
  ASSERT_EQ(o[0].elements.size(), 3u);
  EXPECT_NEAR(o[0].elements[0].start.x, -7 * mm, 1e-12);
  EXPECT_NEAR(o[0].elements[0].start.y, 2 * mm, 1e-12);
  EXPECT_NEAR(o[0].elements[0].radius, 7 * mm, 1e-12);
  EXPECT_NEAR(o[0].elements[2].end.x, 57 * mm, 1e-12);

  auto bend = ChainWire(Mm({{0, -50, 0}, {1, 0, 0, 0, 2}, {0, 2, 2}, {0, 2, 50}}));
  auto b = LintraOffset().OffsetEx(bend, 5 * mm, 0, 3)->Chains();
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].elements.size(), 2u);
  EXPECT_NEAR(b[0].elements[0].start.x, -50 * mm, 1e-12);
  EXPECT_NEAR(b[0].elements[0].start.y, 5 * mm, 1e-12);
  EXPECT_NEAR(b[0].elements[0].end.x, -3 * mm, 1e-12);
  EXPECT_NEAR(b[0].elements[0].end.y, 5 * mm, 1e-12);
  EXPECT_NEAR(b[0].elements[1].end.x, -3 * mm, 1e-12);
  EXPECT_NEAR(b[0].elements[1].end.y, 50 * mm, 1e-12);
}

TEST(OffsetCorpus, OpenChainThatVanishesRaisesInStrictModeOnly) {
  // A slot end 4 wide offset inside by 3: nothing stays.
  auto u = ChainWire(Mm({{0, -50, 0}, {1, 0, 0, 0, 2}, {0, 0, 4}, {0, -50, 4}}));
  EXPECT_EQ(ErrorOf([&] { LintraOffset().OffsetEx(u, 3 * mm, 0, 3); }), 5);
  EXPECT_TRUE(LintraOffset().OffsetEx(u, 3 * mm, 0, 0)->Empty());
  // By 1 the half circle stays, radius 1.
  auto r = LintraOffset().OffsetEx(u, 1 * mm, 0, 3)->Chains();
  ASSERT_EQ(r.size(), 1u);
  ASSERT_EQ(r[0].elements.size(), 3u);
  EXPECT_NEAR(r[0].elements[1].radius, 1 * mm, 1e-12);
}

// Micro-edges of 1e-7 m (a tiny chamfer at a corner, a tiny step in a side) change nothing
// visible: the offsets have no sliver elements and keep to the distance.
TEST(OffsetCorpus, SourcesWithMicroEdges) {
  const double u = 1e-7 / mm;  // 1e-7 m in mm
  auto src = LoopWire({Mm({{0, 0, 0},
                           {0, 50, 0},
                           {0, 50, u},  // a step of 1e-7 m across the bottom side
                           {0, 100 - u, u},
                           {0, 100, 2 * u},  // a chamfer of 1e-7 m at the corner
                           {0, 100, 60},
                           {0, 0, 60},
                           {0, 0, 0}})});
  for (double d : {10.0, -10.0}) {
    auto r = LintraOffset().Offset(src, d * mm, 0, 0);
    auto ch = r->Chains();
    ASSERT_EQ(ch.size(), 1u);
    for (const auto& e : ch[0].elements) EXPECT_GT(e.Length(), 2e-7);
    if (d > 0) {
      EXPECT_EQ(ch[0].elements.size(), 4u);
      ExpectBox(ch[0], 10, 10, 90, 50);
    } else {
      ExpectBox(ch[0], -10, -10, 110, 70);
    }
    for (const auto& e : ch[0].elements)
      for (double t : {0.0, 0.5}) {
        lintra::XYZ p = e.At(t);
        EXPECT_NEAR(DistToWire(p.x, p.y, *src), 10 * mm, 1e-6);
      }
  }
}

// The source's z: the offset lies in the plane of the first vertex.
TEST(OffsetCorpus, ResultLiesInThePlaneOfTheFirstVertex) {
  // Vertices at different heights: the first one's z wins.
  LintraCurve c;
  c.AddLine({0, 0, 0.02}, {0.01, 0, 0.03});
  c.LineTo({0.01, 0.01, 0.01});
  c.LineTo({0, 0.01, 0.05});
  c.LineTo({0, 0, 0.02});
  auto w = std::make_shared<LintraWire>();
  w->AddLoop(c.Loop());
  auto r = LintraOffset().Offset(w, 1 * mm, 0, 0);
  for (const auto& ch : r->Chains())
    for (const auto& e : ch.elements) {
      EXPECT_EQ(e.start.z, 0.02);
      EXPECT_EQ(e.end.z, 0.02);
    }
}

TEST(OffsetCorpus, NonFiniteCoordinatesRaiseOverflow) {
  auto w = LoopWire({{{0, 0, 0}, {0, NAN, 0}, {0, 1, 1}, {0, 0, 0}}});
  EXPECT_EQ(ErrorOf([&] { LintraOffset().Offset(w, 0.1, 0, 0); }), 6);
  EXPECT_EQ(ErrorOf([&] { LintraOffset().Clean(w); }), 6);
  EXPECT_EQ(ErrorOf([&] { LintraOffset().Offset(LoopWire({Mm(Rect(0, 0, 1, 1))}), INFINITY, 0, 0); }), 6);
  EXPECT_EQ(ErrorOf([&] { LintraOffset().Offset(nullptr, 0.1, 0, 0); }), 91);
}

TEST(OffsetCorpus, CleanRemovesSliversLoopsAndMergesRuns) {
  // Bottom side in two collinear pieces with a zero-length line between them, the right side a
  // half circle in two co-circular quarters, and a small local loop on the left side: down to
  // (0,28), across to (2,30), back over the side to (-2,30) and down to (0,28) again.
  auto w = LoopWire({Mm({{0, 0, 0},
                         {0, 40, 0},
                         {0, 40, 0},
                         {1, 100, 0, 100, 30},
                         {1, 130, 30, 100, 30},
                         {0, 100, 60},
                         {0, 0, 60},
                         {0, 0, 28},
                         {0, 2, 30},
                         {0, -2, 30},
                         {0, 0, 28},
                         {0, 0, 0}})});
  auto c = LintraOffset().Clean(w)->Chains();
  ASSERT_EQ(c.size(), 1u);
  ASSERT_TRUE(c[0].closed);
  ASSERT_EQ(c[0].elements.size(), 7u);
  EXPECT_NEAR(c[0].elements[0].end.x, 100 * mm, 1e-12);
  EXPECT_TRUE(c[0].elements[1].IsArc());
  EXPECT_NEAR(c[0].elements[1].Sweep(), kPi, 1e-12);
  // The loop's corner (2,30) is gone; the side runs from (0,60) to the crossing (0,30).
  for (const auto& e : c[0].elements) EXPECT_GT(std::hypot(e.end.x - 2 * mm, e.end.y - 30 * mm), 1e-3);
  EXPECT_NEAR(c[0].elements[3].end.y, 30 * mm, 1e-12);
}

// Pocket 100 x 60 with islands of radius 8 at (30,30) and (70,30), tool 10, step 50 %: loops
// at 5, 10 and 15 from the walls: three, three, then the two pieces left between the grown
// islands; at 20 nothing is left. Every loop runs counter-clockwise, the boundary first. The
// islands may be given in either sense.
TEST(OffsetCorpus, MultiOffsetOfAPocketWithTwoIslands) {
  for (bool islandsCcw : {false, true}) {
    auto src = LoopWire({Mm(Rect(0, 0, 100, 60)), Mm(Circle(30, 30, 8, islandsCcw)), Mm(Circle(70, 30, 8, islandsCcw))});
    auto w = LintraOffset().MultiOffset(src, 10 * mm, 0, 50);
    auto ch = w->Chains();
    ASSERT_EQ(ch.size(), 8u);
    for (const auto& c : ch) {
      EXPECT_TRUE(c.closed);
      EXPECT_GT(Area(c), 0);
    }
    ExpectBox(ch[0], 5, 5, 95, 55);
    EXPECT_NEAR(ch[1].elements[0].radius, 13 * mm, 1e-12);
    EXPECT_NEAR(ch[2].elements[0].radius, 13 * mm, 1e-12);
    ExpectBox(ch[3], 10, 10, 90, 50);
    EXPECT_NEAR(ch[4].elements[0].radius, 18 * mm, 1e-12);
    for (size_t i = 6; i < 8; ++i) {
      EXPECT_EQ(ch[i].elements.size(), 3u);
      for (const auto& e : ch[i].elements)
        for (double t : {0.0, 0.5}) {
          auto p = e.At(t);
          EXPECT_NEAR(DistToWire(p.x, p.y, *src), 15 * mm, 1e-9);
        }
    }
    // An allowance moves every loop further in.
    auto a = LintraOffset().MultiOffset(src, 10 * mm, 1 * mm, 50)->Chains();
    ASSERT_FALSE(a.empty());
    ExpectBox(a[0], 6, 6, 94, 54);
  }
  EXPECT_TRUE(LintraOffset().MultiOffset(LoopWire({Mm(Rect(0, 0, 8, 8))}), 10 * mm, 0, 50)->Empty());
  // Square 40, tool 10, step 80 %: passes at 5 and 13 reach 18 from the walls; the middle up
  // to 20 gets a last pass at 18.
  auto wide = LintraOffset().MultiOffset(LoopWire({Mm(Rect(0, 0, 40, 40))}), 10 * mm, 0, 20)->Chains();
  ASSERT_EQ(wide.size(), 3u);
  ExpectBox(wide[1], 13, 13, 27, 27);
  ExpectBox(wide[2], 18, 18, 22, 22);
  // Square 36: the passes at 5 and 13 reach the middle; nothing more.
  EXPECT_EQ(LintraOffset().MultiOffset(LoopWire({Mm(Rect(0, 0, 36, 36))}), 10 * mm, 0, 20)->Chains().size(), 2u);
  EXPECT_EQ(ErrorOf([] { LintraOffset().MultiOffset(LoopWire({Mm(Rect(0, 0, 8, 8))}), 10 * mm, 0, 100); }), 5);
}

// Random open chains of lines and arcs that do not cross themselves, offset to either side:
// every result point lies |d| from the chain, and every point of an element's own offset that
// lies |d| from the whole chain (a point the offset must pass through) is on the result.
TEST(OffsetCorpus, RandomOpenChainsKeepEveryPointAtTheDistance) {
  using namespace lintra::engine;
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> U(0, 1);
  int checked = 0;
  for (int shape = 0; shape < 120; ++shape) {
    std::vector<V> v;
    double x = 0, y = 0, a = 0;
    int n = 3 + static_cast<int>(U(rng) * 20);
    for (int i = 0; i <= n; ++i) {
      v.push_back({0, x, y});
      a += (U(rng) - 0.5) * 2.2;
      double len = (2 + 8 * U(rng)) * mm;
      x += len * std::cos(a);
      y += len * std::sin(a);
    }
    for (int i = 0; i < n; ++i) {
      if (U(rng) < 0.5) continue;
      double sweep = (U(rng) - 0.5) * 2.4;
      if (std::fabs(sweep) < 0.1) continue;
      double ax = v[i].x, ay = v[i].y, bx = v[i + 1].x, by = v[i + 1].y;
      double chord = std::hypot(bx - ax, by - ay);
      double rad = chord / (2 * std::sin(std::fabs(sweep) / 2));
      double h = std::sqrt(std::max(0.0, rad * rad - chord * chord / 4));
      double s = sweep > 0 ? 1 : -1;
      v[i].kind = sweep > 0 ? 1 : -1;
      v[i].cx = (ax + bx) / 2 - s * (by - ay) / chord * h;
      v[i].cy = (ay + by) / 2 + s * (bx - ax) / chord * h;
    }
    auto src = ChainWire(v);
    double z;
    auto path = PathsOfWire(*src, &z)[0];
    bool proper = true;
    for (size_t i = 0; i < path.segs.size() && proper; ++i)
      for (size_t j = i + 1; j < path.segs.size() && proper; ++j)
        for (V2 p : Intersections(path.segs[i], path.segs[j]))
          if (!(j == i + 1 && std::hypot(p.x - path.segs[j].a.x, p.y - path.segs[j].a.y) < 1e-9)) proper = false;
    if (!proper) continue;
    for (double d : {1.5 * mm, -2.5 * mm}) {
      auto res = LintraOffset().OffsetEx(src, d, 0, 0);
      for (const auto& c : res->Chains())
        for (const auto& e : c.elements)
          for (double t : {0.0, 0.5, 1.0}) {
            auto p = e.At(t);
            ASSERT_NEAR(DistToWire(p.x, p.y, *src), std::fabs(d), 1e-6) << shape;
          }
      for (const auto& s : path.segs) {
        for (double t : {0.2, 0.5, 0.8}) {
          V2 q = SegAt(s, t);
          V2 tg = s.IsArc() ? V2{-(q.y - s.c.y) / s.r * (s.sw > 0 ? 1 : -1), (q.x - s.c.x) / s.r * (s.sw > 0 ? 1 : -1)}
                            : V2{(s.b.x - s.a.x) / SegLength(s), (s.b.y - s.a.y) / SegLength(s)};
          V2 o{q.x - tg.y * d, q.y + tg.x * d};
          if (DistToWire(o.x, o.y, *src) < std::fabs(d) - 1e-7) continue;
          EXPECT_LT(DistToWire(o.x, o.y, *res), 1e-6) << shape << " d " << d;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 300);
}

// Islands of radius 8, 40 apart, grown by 12 touch at (50,30), and by a hair more overlap by
// nanometres: either way the pocket leaves four corner pieces and two middle pieces, above
// and below the touching point; no piece is lost at the touch and no sliver loop is made.
TEST(OffsetCorpus, IslandsGrownUntilTheyTouch) {
  auto src = LoopWire({Mm(Rect(0, 0, 100, 60)), Mm(Circle(30, 30, 8, false)), Mm(Circle(70, 30, 8, false))});
  for (double d : {12.0, 12.000001, 11.999999}) {
    auto r = LintraOffset().Offset(src, d * mm, 0, 0);
    auto ch = r->Chains();
    ASSERT_EQ(ch.size(), d > 11.9999995 ? 6u : 5u) << d;
    CheckOffset(*src, *r, d * mm);
    int middle = 0;
    for (const auto& c : ch) {
      Box b = BoxOf(c);
      if (b.x0 > 30 * mm && b.x1 < 70 * mm) {
        ++middle;
        EXPECT_NEAR(b.x0 + b.x1, 100 * mm, 1e-9);
      }
      EXPECT_GT(Area(c), 0);
    }
    EXPECT_EQ(middle, d > 11.9999995 ? 2 : 1) << d;
  }
}

// A plate's round side R279.4 about (0, 0), cut off by the plate's sides x = ±263.525: an arc of
// 141.2° from (263.525, 92.838) to (-263.525, 92.838) through its top, written as two arcs
// split there, and its mirror under the X axis. Offset 5 mm outward (right of travel), each
// gives one arc of R284.4 whose ends lie on the radii through the source's: x = 263.525 *
// 284.4 / 279.4 = 268.240909, y = 92.838216 * 284.4 / 279.4 = 94.499602. The circle of 5 about
// each end touches the offset from inside at its end: where rounding made it cut the offset
// 5e-9 from its start, that sliver closed on itself and the whole offset of the +Y half was lost.
TEST(OffsetCorpus, ConvexRoundSideWhoseEndCirclesTouchTheOffsetAtItsEnds) {
  const double r = 279.4, x = 263.525, y = std::sqrt(r * r - x * x);
  const double ex = x * 284.4 / r, ey = y * 284.4 / r;
  for (double s : {1.0, -1.0}) {
    const double a0 = std::atan2(s * y, s * x), sweep = kPi - 2 * std::atan2(y, x);
    const double am = a0 + sweep / 2;
    auto chain = ChainWire(Mm({{1, s * x, s * y, 0, 0}, {1, r * std::cos(am), r * std::sin(am), 0, 0}, {0, -s * x, s * y}}));
    auto o = LintraOffset().OffsetEx(chain, -5 * mm, 0, 3)->Chains();
    ASSERT_EQ(o.size(), 1u) << s;
    ASSERT_EQ(o[0].elements.size(), 1u) << s;
    const auto& e = o[0].elements[0];
    EXPECT_NEAR(e.radius, 284.4 * mm, 1e-12) << s;
    EXPECT_NEAR(e.start.x, s * ex * mm, 1e-12) << s;
    EXPECT_NEAR(e.start.y, s * ey * mm, 1e-12) << s;
    EXPECT_NEAR(e.end.x, -s * ex * mm, 1e-12) << s;
    EXPECT_NEAR(e.end.y, s * ey * mm, 1e-12) << s;
  }
}
