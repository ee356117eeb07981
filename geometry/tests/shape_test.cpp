// Closure, containment, sense and shape tests of profiles.
#include <cmath>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;

namespace {
// A square of side s at (x0, y0), counterclockwise.
void SquareAt(ClassGeom& g, double x0, double y0, double s, double kind = 1) {
  Profile(g, {{0, x0, y0}, {0, x0 + s, y0}, {0, x0 + s, y0 + s}, {0, x0, y0 + s}, {0, x0, y0}}, kind);
}
}  // namespace

TEST(Closure, IsCloseTolerance) {
  struct Case {
    double dx, dz;
    bool closed;
  } cases[] = {{5e-7, 0, true}, {1e-6, 0, false}, {0, 3, true}};
  for (const auto& c : cases) {
    ClassGeom g;
    Profile(g, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, c.dx, 0, 0, 0, c.dz}});
    EXPECT_EQ(g.IsClose(1), c.closed) << c.dx;
  }
  ClassGeom empty;
  EXPECT_FALSE(empty.IsClose(1));
}

TEST(Closure, IsInCases) {
  ClassGeom ccw, cw, open, circle, circleCw, half;
  Square(ccw);
  Square(cw, true);
  Square(open, false, false);
  Profile(circle, {{1, 1, 0}, {0, 1, 0}});
  Profile(circleCw, {{-1, 1, 0}, {0, 1, 0}});
  Profile(half, {{1, 1, 0}, {0, -1, 0}, {0, 1, 0}});  // upper half disc
  struct Case {
    ClassGeom* g;
    double x, y;
    int expected;
  } cases[] = {
      {&ccw, 0.5, 0.5, 1},  {&cw, 0.5, 0.5, -1},   {&ccw, 2, 0.5, 0},     {&cw, -1, -1, 0},
      {&ccw, 0.5, 0, 1},    {&cw, 0.5, 0, 0},      {&ccw, 1, 1, -1},      {&cw, 1, 1, -1},
      {&open, 0.5, 0.5, -2}, {&circle, 0, 0, 1},   {&circleCw, 0, 0, -1}, {&circle, 0, 1, 0},
      {&half, 0, 0.9, 1},   {&half, 0, -0.1, 0},   {&half, 0.9, 0.3, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.g->IsIn(ClassPoint(c.x, c.y), 1), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(ccw.IsIn(ClassPoint(0.5, 0.5), 2), -2);
}

TEST(Closure, VerifProfilStopsOnNo) {
  ClassGeom g;
  Square(g);
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbYes);
  rec.Answer(rt::vbNo);
  g.VerifProfil();
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.calls[0].text, "-2\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0");
  EXPECT_EQ(rec.calls[0].title, "Suite vérification?");
  EXPECT_EQ(rec.calls[0].Buttons(), rt::vbYesNo);
  ClassGeom empty;
  empty.VerifProfil();
  EXPECT_EQ(rec.Count(), 2u);
}

TEST(Shape, Sens) {
  ClassGeom sq, line, open, circle, circleCw, arc, arcCw;
  Square(sq);
  Profile(line, {{0, 0, 0}, {0, 1, 0}}, 3);
  Square(open, false, false);
  Profile(circle, {{1, 1, 0}, {0, 1, 0}});
  Profile(circleCw, {{-1, 1, 0}, {0, 1, 0}});
  Profile(arc, {{1, 1, 0}, {0, -1, 0}}, 3);
  Profile(arcCw, {{-1, 1, 0}, {0, -1, 0}}, 3);
  EXPECT_EQ(ClassGeom().sens(1), 0);
  EXPECT_EQ(line.sens(1), 0);
  EXPECT_EQ(sq.sens(1), 1);
  EXPECT_EQ(open.sens(1), 11);
  EXPECT_EQ(open.colGeom->Count(), 40);  // the caller's profile stays open
  EXPECT_EQ(circle.sens(1), 1);
  EXPECT_EQ(circleCw.sens(1), -1);
  EXPECT_EQ(arc.sens(1), 11);
  EXPECT_EQ(arcCw.sens(1), -11);
  // A circle of two half turns, R152.4 about (279.5, 178) mm (a boss's wall written as two half
  // cylinders), either way round: the middle of the first half was taken from its chord's, which
  // rounding puts a hair off the centre, anywhere round it (the clockwise one had no sense).
  ClassGeom deuxDemis, deuxDemisCw;
  Profile(deuxDemis, {{1, 0.4319, 0.178, 0.2795, 0.178}, {1, 0.1271, 0.178, 0.2795, 0.178}, {0, 0.4319, 0.178}});
  Profile(deuxDemisCw, {{-1, 0.4319, 0.178, 0.2795, 0.178}, {-1, 0.1271, 0.178, 0.2795, 0.178}, {0, 0.4319, 0.178}});
  EXPECT_EQ(deuxDemis.sens(1), 1);
  EXPECT_EQ(deuxDemisCw.sens(1), -1);
  ASSERT_TRUE(sq.Reverse(1));
  EXPECT_EQ(sq.sens(1), -1);
  ASSERT_TRUE(open.Reverse(1));
  EXPECT_EQ(open.sens(1), -11);
}

TEST(Shape, EstDroite) {
  ClassGeom arcFirst, straight, ell, two;
  Profile(arcFirst, {{1, 1, 0}, {0, -1, 0}, {0, -2, 0}}, 3);
  Profile(straight, {{0, 0, 0}, {0, 1, 1}, {0, 3, 3}}, 3);
  Profile(ell, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, 3);
  Profile(two, {{0, 0, 0}, {0, 1, 0}}, 3);
  EXPECT_FALSE(arcFirst.EstDroite(1));
  EXPECT_TRUE(straight.EstDroite(1));
  EXPECT_FALSE(ell.EstDroite(1));
  EXPECT_TRUE(two.EstDroite(1));
  EXPECT_FALSE(two.EstDroite(2));
}

TEST(Shape, ScinderArcSplitsLargeArcs) {
  const double s = std::sqrt(0.5);
  ClassGeom g;
  Profile(g, {{1, 1, 0}, {0, 0, -1}, {0, 1, 0}});  // 270 degrees, then the closing line
  g.ScinderArc(0);
  ASSERT_EQ(g.NbPoints(1), 4);
  ClassPoint p, c;
  g.Point(p, 2, 1);
  EXPECT_NEAR(p.x, -s, 1e-12);
  EXPECT_NEAR(p.y, s, 1e-12);
  EXPECT_EQ(g.TypeElem(2, 1), 1);
  EXPECT_TRUE(g.Centre(c, 2, 1));
  EXPECT_EQ(c.x, 0);

  ClassGeom keep;  // 180 degrees ccw, and 90 degrees cw, in a profile of several elements
  Profile(keep, {{1, 1, 0}, {-1, -1, 0, -1, 1}, {0, -2, 1}}, 3);
  keep.ScinderArc(1);
  EXPECT_EQ(keep.NbPoints(1), 3);

  ClassGeom three;
  Profile(three, {{1, 1, 0}, {1, 0, -1, 0, -2}, {1, 1, -2, 2, -2}, {0, 2, -1}}, 3);
  three.ScinderArc(1);
  EXPECT_EQ(three.NbPoints(1), 7);
  three.Point(p, 7, 1);
  EXPECT_NEAR(p.x, 2, 1e-12);
  EXPECT_NEAR(p.y, -1, 1e-12);

  ClassGeom circle;
  Profile(circle, {{1, 1, 0}, {0, 1, 0}});
  circle.ScinderArc(1);
  ASSERT_EQ(circle.NbPoints(1), 3);
  circle.Point(p, 2, 1);
  EXPECT_NEAR(p.x, -1, 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
}

// A one-element open arc of at most a half turn is split at a point of the arc itself.
TEST(Shape, ScinderArcSingleSmallArcSplitsOnTheArc) {
  const double s = std::sqrt(0.5);
  struct Case {
    double kind, x1, y1, x2, y2, mx, my;
  } cases[] = {
      {1, 1, 0, 0, 1, s, s},      // quarter counterclockwise
      {-1, 0, 1, 1, 0, s, s},     // quarter clockwise
      {1, 1, 0, -1, 0, 0, 1},     // upper half counterclockwise
      {-1, 1, 0, -1, 0, 0, -1},   // lower half clockwise
  };
  for (const auto& c : cases) {
    ClassGeom g;
    Profile(g, {{c.kind, c.x1, c.y1}, {0, c.x2, c.y2}}, 3);
    g.ScinderArc(1);
    ASSERT_EQ(g.NbPoints(1), 3);
    ClassPoint m, a, b, ctr;
    g.Point(m, 2, 1);
    EXPECT_NEAR(m.x, c.mx, 1e-12);
    EXPECT_NEAR(m.y, c.my, 1e-12);
    g.Point(a, 1, 1);
    g.Point(b, 3, 1);
    EXPECT_EQ(m.IsOnArc(a, b, ctr, static_cast<int>(c.kind)), 1);
  }
}

TEST(Shape, ProfilEstExter) {
  ClassGeom one, openOne, set, withOpen;
  Square(one);
  Square(openOne, false, false);
  SquareAt(set, 0, 0, 10);
  SquareAt(set, 2, 2, 1, 2);
  SquareAt(withOpen, 0, 0, 10);
  Profile(withOpen, {{0, 20, 20}, {0, 21, 20}}, 3);
  SquareAt(withOpen, 2, 2, 1);
  EXPECT_EQ(one.ProfilEstExter(1), 1);
  EXPECT_EQ(openOne.ProfilEstExter(1), -2);
  EXPECT_EQ(set.ProfilEstExter(1), 1);
  EXPECT_EQ(set.ProfilEstExter(2), -1);
  EXPECT_EQ(withOpen.ProfilEstExter(3), -1);  // the first profile holds it already
  EXPECT_EQ(withOpen.ProfilEstExter(1), -2);  // the open one is met first
}

// The last record's kind describes no element: a stray arc kind there must not split anything
// (nor read the next profile's marker as the arc's end).
TEST(Shape, ScinderArcIgnoresTheLastRecordsKind) {
  ClassGeom g;
  Profile(g, {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}}, 3);
  Square(g);
  const auto before = g.colGeom->raw();
  rt::MsgBoxRecorder rec;
  g.ScinderArc(1);
  EXPECT_EQ(g.colGeom->raw(), before);
  EXPECT_EQ(rec.Count(), 0u);
}
