// Slot test, cleaning and the ZX / XY conversion.
#include <cmath>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;
using vektrajet::kPi;

namespace {
// Closed oblong: line, arc, line, arc (kinds k), side lengths a and b.
void Oblong(ClassGeom& g, double k, double a, double b) {
  // The lower side runs from (0, 0) to (a, 0) and the upper one back from (a, 1) to (a - b, 1), so
  // the ends line up when a equals b. The corners keep their order whatever k is: with -1 the arcs
  // bulge inwards.
  Profile(g, {{0, 0, 0}, {k, a, 0, a, 0.5}, {0, a, 1}, {k, a - b, 1, a - b, 0.5}, {0, 0, 0}}, 1,
          -2, 3);
}
// Open slot end: line, arc of the given sweep, line.
void SlotEnd(ClassGeom& g, double sweepDeg, double kind = 3, double code = 4) {
  // The arc starts at the bottom of a circle of radius 0.006. A sweep of 180 degrees ends at
  // (0.02, 0.012), directly above the start. The last line runs parallel to the first for other
  // sweeps too, so 170 degrees tests the arc and not the direction of the sides.
  const double r = 0.006, a = sweepDeg * kPi / 180;
  ClassPoint c(0.02, r), start(0.02, 0), end;
  end.Rotate(start, c, a);
  Profile(g, {{0, 0, 0}, {1, 0.02, 0, 0.02, r}, {0, end.x, end.y}, {0, end.x - 0.02, end.y}}, kind,
          -2, code);
}
}  // namespace

// An open end answers 1.012, which is 1 plus its width 2 * 0.006, and two separate sides answer
// 3.008, which is 3 plus their distance 0.008. An answer of 0 means no slot was recognised.
TEST(Slot, EstRainureAnswers) {
  ClassGeom closed, closedCw, closedUneven, twoInOne, end, end170, endThenPlunge, sides, skew,
      three, lowKind, otherCode;
  Oblong(closed, 1, 2, 2);
  Oblong(closedCw, -1, 2, 2);
  Oblong(closedUneven, 1, 2, 3);
  // Two markers and four vertices make 48 values, as many as one oblong with its marker and five
  // vertices. The number of values alone must not pass for a slot.
  Profile(twoInOne, {{0, 0, 0}, {0, 1, 0}}, 1, -2, 3);
  Profile(twoInOne, {{0, 0, 0}, {0, 1, 0}}, 1);
  SlotEnd(end, 180);
  SlotEnd(end170, 170);
  SlotEnd(endThenPlunge, 180);
  Profile(endThenPlunge, {{0, 0, 0}, {0, 1, 0}}, 3, -4);
  // The two sides run in opposite directions and carry kinds 3 and 4.
  Profile(sides, {{0, 0, 0}, {0, 0.05, 0}}, 3, -2, 4);
  Profile(sides, {{0, 0.05, 0.008}, {0, 0, 0.008}}, 4);
  Profile(skew, {{0, 0, 0}, {0, 0.05, 0}}, 3, -2, 4);
  // One end is 0.009 away and the other 0.008, so the sides are not parallel.
  Profile(skew, {{0, 0.05, 0.009}, {0, 0, 0.008}}, 4);
  Profile(three, {{0, 0, 0}, {0, 1, 0}}, 3, -2, 4);
  Profile(three, {{0, 0, 1}, {0, 1, 1}}, 3);
  Profile(three, {{0, 0, 2}, {0, 1, 2}}, 3);
  SlotEnd(lowKind, 180, 2);
  SlotEnd(otherCode, 180, 3, 5);
  struct Case {
    const char* name;
    ClassGeom* g;
    double expected;
  } cases[] = {
      {"closed", &closed, 2},          {"closed cw", &closedCw, 0},   {"uneven", &closedUneven, 0},
      {"two in 48", &twoInOne, 0},     {"end", &end, 1.012},          {"end 170", &end170, 0},
      {"end + -4", &endThenPlunge, 0}, {"sides", &sides, 3.008},      {"skew", &skew, 0},
      {"three", &three, 0},            {"low kind", &lowKind, 0},     {"other code", &otherCode, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.g->EstRainure(), c.expected, 1e-12) << c.name;

  // A turning profile (kind 5 or more) is passed over.
  ClassGeom withTurning;
  SlotEnd(withTurning, 180);
  Profile(withTurning, {{0, 0, 0}, {0, 1, 0}}, 101);
  EXPECT_NEAR(withTurning.EstRainure(), 1.012, 1e-12);
  rt::MsgBoxRecorder rec;
  // An empty geometry answers -1 and shows a box, which keeps it apart from the 0 of a geometry
  // without a slot.
  EXPECT_EQ(ClassGeom().EstRainure(), -1);
  // Searching back from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(rec.Last().text.rfind("Vérification Rainure\r\n", 0), 0u);
}

// A middle point goes when its neighbours are on the same line, even if the path turns back there,
// or when it joins two arcs of the same circle and sense: two quarter turns about (0, 0) become
// one half turn. Arcs of different centre and sense keep their joint.
TEST(Clean, MergesAlignedAndConcyclic) {
  struct Case {
    const char* name;
    std::vector<V> in;
    XY expected;
  } cases[] = {
      {"collinear", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 1}}, {{0, 0}, {2, 0}, {3, 1}}},
      {"back-track", {{0, 0, 0}, {0, 2, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}}},
      {"arcs", {{1, 1, 0}, {1, 0, 1}, {0, -1, 0}}, {{1, 0}, {-1, 0}}},
      {"arc then line", {{1, 1, 0}, {0, 0, 1}, {0, -1, 1}}, {{1, 0}, {0, 1}, {-1, 1}}},
      {"duplicate", {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}, {0, 2, 0}}, {{0, 0}, {1, 1}, {2, 0}}},
      {"opposite arcs", {{1, 1, 0}, {-1, 0, 1, 0, 2}, {0, -1, 2}}, {{1, 0}, {0, 1}, {-1, 2}}},
  };
  for (const auto& c : cases) {
    ClassGeom g;
    g.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
    for (const V& v : c.in) g.AddVertex(v.kind, v.x, v.y, 0, 0, v.cx, v.cy, 0);
    g.Clean();
    EXPECT_EQ(Vertices(g), c.expected) << c.name;
  }
}

// The two profiles are cleaned separately, so the last point of the first and the first point of
// the second both stay.
TEST(Clean, EveryProfileOnItsOwn) {
  ClassGeom g;
  Profile(g, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}});
  Profile(g, {{0, 5, 5}, {0, 6, 6}, {0, 7, 7}});
  g.Clean();
  EXPECT_EQ(g.NbProfil(), 2);
  EXPECT_EQ(Vertices(g, 1), (XY{{0, 0}, {2, 0}, {2, 1}}));
  EXPECT_EQ(Vertices(g, 2), (XY{{5, 5}, {7, 7}}));

  ClassGeom square;
  Square(square);
  // Comparing the raw values also shows that kinds, centres and the marker are unchanged, which a
  // list of vertices would not.
  const auto before = square.colGeom->raw();
  square.Clean();
  EXPECT_EQ(square.colGeom->raw(), before);

  rt::MsgBoxRecorder rec;
  ClassGeom empty;
  empty.Clean();
  EXPECT_EQ(rec.Last().text.rfind("Suppression des points alignés\r\n", 0), 0u);
}

// In vertex records the fourth value moves to second place and the second and third move up by
// one; the centre's three values turn the same way. The kind and the fifth value keep their place,
// and markers -2 and -3 are copied as they are.
TEST(ZX, Permutation) {
  auto zx = rt::NewValues();
  for (double d : {-2, 11, 12, 13, 14, 15, 16, 17}) zx->Add(d);
  for (double d : {0, 1, 2, 3, 4, 5, 6, 7}) zx->Add(d);
  for (double d : {-3, 1, 2, 3, 4, 5, 6, 7}) zx->Add(d);
  for (double d : {-1, 1, 2, 3, 4, 5, 6, 7}) zx->Add(d);
  ClassGeom g;
  // This value must disappear, since false replaces the target's contents. With true the result is
  // appended, so 32 values become 64 further down.
  g.Add(99);
  g.GeomZX2cgXY(zx, false);
  EXPECT_EQ(g.colGeom->raw(), (std::vector<double>{-2, 11, 12, 13, 14, 15, 16, 17,  //
                                                   0, 3, 1, 2, 4, 7, 5, 6,          //
                                                   -3, 1, 2, 3, 4, 5, 6, 7,         //
                                                   -1, 3, 1, 2, 4, 7, 5, 6}));
  auto back = rt::NewValues();
  back->Add(42);
  g.CgXY2GeomZX(back, false);
  EXPECT_EQ(*back, *zx);
  g.CgXY2GeomZX(back, true);
  EXPECT_EQ(back->Count(), 64);
  // An empty source appends nothing, but without appending it still clears the target.
  g.GeomZX2cgXY(rt::NewValues(), true);
  EXPECT_EQ(g.colGeom->Count(), 32);
  g.GeomZX2cgXY(rt::NewValues(), false);
  EXPECT_EQ(g.colGeom->Count(), 0);
}

// Eleven values are one whole record and three values of a second. Towards XY, the second record
// writes its kind, then needs its fourth value, which is missing: 8 + 1 = 9 values remain and a
// box appears.
TEST(ZX, IncompleteRecords) {
  auto zx = rt::NewValues();
  for (double d : {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}) zx->Add(d);
  ClassGeom g;
  rt::MsgBoxRecorder rec;
  g.GeomZX2cgXY(zx, false);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Conversion ZX -> XY\r\n", 0), 0u);
  EXPECT_EQ(g.colGeom->Count(), 9);  // the incomplete record stops at its first missing value

  ClassGeom h;
  for (double d : {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}) h.Add(d);
  auto out = rt::NewValues();
  // In this direction missing values count as 0 and no box is added. The partial record 0, 1, 2 is
  // completed to eight values and becomes 0, 2, 0, 1 followed by zeros.
  h.CgXY2GeomZX(out, false);
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(out->raw(), (std::vector<double>{0, 2, 3, 1, 4, 6, 7, 5, 0, 2, 0, 1, 0, 0, 0, 0}));
}

// Converting the receiver's own collection must not empty it before it is read.
TEST(ZX, OwnCollectionIsNotLost) {
  ClassGeom g;
  for (double d : {-2, 0, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}) g.Add(d);
  g.GeomZX2cgXY(g.colGeom, false);
  EXPECT_EQ(g.colGeom->raw(), (std::vector<double>{-2, 0, 3, 0, 0, 0, 0, 0, 0, 3, 1, 2, 4, 7, 5, 6}));
  // Converting back in place must restore the starting values.
  g.CgXY2GeomZX(g.colGeom, false);
  EXPECT_EQ(g.colGeom->raw(), (std::vector<double>{-2, 0, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
}
