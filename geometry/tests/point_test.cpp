// Point measurements, constructions, position tests and intersections.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/ClassPoint.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using vektrajet::ClassPoint;
using vektrajet::k2Pi;
using vektrajet::kPi;

namespace {
const double s2 = std::sqrt(2.0) / 2;
const double s75 = std::sqrt(0.75);

void ExpectAt(const ClassPoint& p, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}
}  // namespace

TEST(Point, AngleDirections) {
  struct Case {
    double x, y, expected;
  } cases[] = {
      {0, 0, 9.42477796076937 / 2}, {0, 1, kPi / 2},        {-1, 0, kPi},
      {1, 0, 0},                    {1, -1, 7 * kPi / 4},   {-1, 1, 3 * kPi / 4},
      {-1, -1, 5 * kPi / 4},        {1, -1e-9, k2Pi - 1e-9},
  };
  const ClassPoint o;
  for (const auto& c : cases) EXPECT_NEAR(o.Angle(ClassPoint(c.x, c.y)), c.expected, 1e-13) << c.x << "," << c.y;
}

TEST(Point, AngleSommetSweeps) {
  const ClassPoint o;
  EXPECT_NEAR(o.AngleSommet({1, 0}, {0, 1}), kPi / 2, 1e-13);
  EXPECT_NEAR(o.AngleSommet({0, 1}, {1, 0}), 3 * kPi / 2, 1e-13);
  EXPECT_EQ(o.AngleSommet({1, 0}, {1, 1e-13}), 0);
  EXPECT_NEAR(o.AngleSommet({1, 0}, {-1, 0}), kPi, 1e-13);
  EXPECT_NEAR(o.AngleSommet({1, 0}, {1, -1}), 7 * kPi / 4, 1e-13);
}

TEST(Point, DistancePolarMilieu) {
  EXPECT_DOUBLE_EQ(ClassPoint(0, 0, 0).Distance(ClassPoint(3, 4, 100)), 5);
  ClassPoint p;
  p.Polar(ClassPoint(1, 2, 5), kPi / 2, 3);
  EXPECT_NEAR(p.x, 1, 1e-14);
  EXPECT_DOUBLE_EQ(p.y, 5);
  EXPECT_EQ(p.z, 5);
  // Angle and Polar are inverse to each other.
  const ClassPoint a(2, 3), b(-4, 7);
  p.Polar(a, a.Angle(b), a.Distance(b));
  ExpectAt(p, -4, 7);
  p.Milieu(ClassPoint(0, 0, 2), ClassPoint(4, 2, 4));
  ExpectAt(p, 2, 1);
  EXPECT_EQ(p.z, 3);
}

TEST(Point, MilieuArc) {
  struct Case {
    ClassPoint p1, p2;
    int sens;
    double x, y;
  } cases[] = {
      {{1, 0}, {0, 1}, 1, s2, s2},
      {{1, 0}, {0, 1}, -1, -s2, -s2},
      // Half turns, the chord's middle on the centre: counterclockwise over the top, clockwise
      // under it (the counterclockwise one was put under it too).
      {{1, 0}, {-1, 0}, 1, 0, 1},
      {{1, 0}, {-1, 0}, -1, 0, -1},
      {{0, -1}, {0, 1}, 1, 1, 0},
      {{0, -1}, {0, 1}, -1, -1, 0},
      {{0, 1}, {1, 0}, 1, -s2, -s2},  // three quarters counterclockwise
  };
  for (const auto& c : cases) {
    ClassPoint m;
    m.MilieuArc(c.p1, c.p2, ClassPoint(0, 0, 7), c.sens);
    ExpectAt(m, c.x, c.y, 1e-12);
    EXPECT_EQ(m.z, 7);
  }
}

TEST(Point, TranslateRotateXX) {
  ClassPoint p;
  p.Rotate(ClassPoint(2, 1, 4), ClassPoint(1, 1), kPi / 2);
  ExpectAt(p, 1, 2);
  EXPECT_EQ(p.z, 4);
  p.Translate(p, 1, -1, 1);
  ExpectAt(p, 2, 1);
  EXPECT_EQ(p.z, 5);
  ClassPoint d;
  d.XX(10);
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 5);
  EXPECT_EQ(d.XX(), 10);
}

TEST(Point, ProjectFootAndDegenerateLine) {
  ClassPoint p;
  EXPECT_TRUE(p.Project({5, 3, 0}, {0, 0, 0}, {10, 0, 0}));
  ExpectAt(p, 5, 0);
  EXPECT_FALSE(p.Project({12, 3, 0}, {0, 0, 0}, {10, 0, 0}));
  ExpectAt(p, 12, 0);
  EXPECT_TRUE(p.Project({4, 4, 0}, {2, 2, 1}, {2, 2, 1}));
  ExpectAt(p, 2, 2);
  EXPECT_EQ(p.z, 1);
}

TEST(Point, IsOnLineIsOnArc) {
  const ClassPoint a(0, 0), b(10, 0);
  struct L {
    double x, y;
    int expected;
  } lines[] = {{5, 0, 1}, {12, 0, 2}, {-3, 0, -1}, {5, 1, 0}, {0, 0, 1}, {10, 0, 1}};
  for (const auto& c : lines) EXPECT_EQ(ClassPoint(c.x, c.y).IsOnLine(a, b), c.expected) << c.x;
  // On a line a metre long, a point 0.1 mm off it 72 mm from its end is off it (d1 + d2 exceeds
  // the length by less than 1e-7 there); 0.5 um off it, it is on it.
  const ClassPoint m0(-1, 0.03995), m1(0.0637, 0.03995);
  EXPECT_EQ(ClassPoint(-0.008, 0.04005).IsOnLine(m0, m1), 0);
  EXPECT_EQ(ClassPoint(-0.008, 0.0399505).IsOnLine(m0, m1), 1);

  const ClassPoint s(1, 0), e(-1, 0), o;
  struct A {
    double x, y;
    int sens, expected;
  } arcs[] = {{0, 1, 1, 1},   {0, 1, -1, 2}, {0, -1, 1, 2}, {0, -1, -1, 1},
              {0, 2, 1, 0},   {1, 0, 1, 1},  {1, 0, -1, 1}, {-1, 0, -1, 1}};
  for (const auto& c : arcs)
    EXPECT_EQ(ClassPoint(c.x, c.y).IsOnArc(s, e, o, c.sens), c.expected) << c.x << "," << c.y;
}

TEST(Point, SideTests) {
  const ClassPoint o, ux(1, 0), uy(0, 1);
  EXPECT_EQ(ClassPoint(0, 1).DeportL(o, ux), 1);
  EXPECT_EQ(ClassPoint(0, -1).DeportL(o, ux), -1);
  EXPECT_EQ(ClassPoint(5, 0).DeportL(o, ux), 0);
  EXPECT_EQ(ClassPoint(0.2, 0.2).DeportA(ux, uy, o, 1), 1);
  EXPECT_EQ(ClassPoint(2, 2).DeportA(ux, uy, o, 1), -1);
  EXPECT_EQ(ClassPoint(s2, s2).DeportA(ux, uy, o, 1), 0);
  // The same quarter run clockwise from (0,1) to (1,0): the inside is on the right.
  EXPECT_EQ(ClassPoint(0.2, 0.2).DeportA(uy, ux, o, -1), -1);
  EXPECT_EQ(ClassPoint(2, 2).DeportA(uy, ux, o, -1), 1);
}

TEST(Point, InterLL) {
  struct Case {
    ClassPoint p1, p2, p3, p4;
    int expected;
    double x, y;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 11, 1, 1},
      {{0, 0}, {1, 1}, {3, 0}, {4, -1}, 10, 1.5, 1.5},
      {{1, 0}, {1, 5}, {0, 0}, {2, 2}, 11, 1, 1},
      {{0, 0}, {2, 2}, {1, 0}, {1, 5}, 11, 1, 1},
  };
  for (const auto& c : cases) {
    ClassPoint p;
    EXPECT_EQ(p.InterLL(c.p1, c.p2, c.p3, c.p4), c.expected);
    ExpectAt(p, c.x, c.y);
  }
  ClassPoint p(9, 9);
  EXPECT_EQ(p.InterLL({0, 0}, {1, 1}, {0, 1}, {1, 2}), 0);
  EXPECT_EQ(p.InterLL({0, 0}, {0, 1}, {1, 0}, {1, 2}), 0);
  ExpectAt(p, 9, 9);
}

TEST(Point, InterLLReportsOverflow) {
  rt::MsgBoxRecorder rec;
  ClassPoint p;
  EXPECT_EQ(p.InterLL({0, 0}, {1e-300, 1e300}, {0, 1}, {1, 1}), -1);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(rec.Last().text.rfind("Intersection Ligne/Ligne\r\n", 0), 0u);
}

TEST(Point, InterLA) {
  const ClassPoint s(1, 0), e(-1, 0), o;
  struct Case {
    double y;
    int expected;
    double x1, y1, x2, y2;
  } cases[] = {
      {0, 23, -1, 0, 1, 0},
      {0.5, 23, -s75, 0.5, s75, 0.5},
      {1, 11, 0, 1, 0, 1},
      {-1, 10, 0, -1, 0, -1},
      {-0.5, 20, -s75, -0.5, s75, -0.5},
  };
  for (const auto& c : cases) {
    ClassPoint p, p2;
    EXPECT_EQ(p.InterLA(p2, {-2, c.y}, {2, c.y}, s, e, o, 1), c.expected) << c.y;
    ExpectAt(p, c.x1, c.y1, 1e-9);
    ExpectAt(p2, c.x2, c.y2, 1e-9);
  }
  ClassPoint p(7, 7), p2(8, 8);
  EXPECT_EQ(p.InterLA(p2, {-2, 2}, {2, 2}, s, e, o, 1), 0);
  ExpectAt(p, 7, 7);
  ExpectAt(p2, 8, 8);
  // Segment from (0,-2) up to (0,0.5): meets the upper arc only beyond pt2.
  EXPECT_EQ(p.InterLA(p2, {0, -2}, {0, 0.5}, s, e, o, 1), 20);
  ExpectAt(p, 0, -1);
  ExpectAt(p2, 0, 1);
}

TEST(Point, InterAA) {
  ClassPoint p, p2;
  // Two full-ish unit arcs: upper half about (0,0) from (1,0) to (-1,0), and the upper half
  // about (1,0) from (2,0) to (0,0).
  EXPECT_EQ(p.InterAA(p2, {1, 0}, {-1, 0}, {0, 0}, 1, {2, 0}, {0, 0}, {1, 0}, 1), 21);
  ExpectAt(p, 0.5, s75);
  ExpectAt(p2, 0.5, -s75);
  // Touching from outside at (1, 0).
  int r = p.InterAA(p2, {0, 1}, {0, -1}, {0, 0}, -1, {1, 0}, {5, 0}, {3, 0}, 1);
  EXPECT_EQ(r, 11);
  ExpectAt(p, 1, 0);
  ExpectAt(p2, 1, 0);
  EXPECT_EQ(p.InterAA(p2, {1, 0}, {-1, 0}, {0, 0}, 1, {6, 0}, {4, 0}, {5, 0}, 1), 0);
  // Same circle: arc 1 the upper half, arc 2 from (0,1) counterclockwise to (0,-1).
  r = p.InterAA(p2, {1, 0}, {-1, 0}, {0, 0}, 1, {0, 1}, {0, -1}, {0, 0}, 1);
  EXPECT_EQ(r, 23);
  ExpectAt(p, 0, 1);   // pt3 lies on arc 1
  ExpectAt(p2, -1, 0);  // pt2 lies on arc 2
}

// Circle 1 inside circle 2, touching: the contact lies on both circles.
TEST(Point, InterAAInnerTouchLiesOnBothCircles) {
  ClassPoint p, p2;
  const ClassPoint c1(0, 0), c2(1, 0);
  const int r = p.InterAA(p2, {0, 1}, {0, -1}, c1, 1, {1, 2}, {1, -2}, c2, 1);
  EXPECT_EQ(r, 11);
  ExpectAt(p, -1, 0);
  EXPECT_NEAR(p.Distance(c1), 1, 1e-12);
  EXPECT_NEAR(p.Distance(c2), 2, 1e-12);
}

TEST(Point, FloatingFaultsRaise) {
  ClassPoint p;
  EXPECT_THROW(p.Polar(ClassPoint(1e308, 0), 0, 1e308), rt::RuntimeError);
}
