// Point on profile and tangent directions.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;
using vektrajet::kPi;

namespace {
// Heading of the square's closing side, which runs down from (0,1) to (0,0).
const double k3PiSur2 = 9.42477796076937 / 2;
}

// A hit returns the position of the record that starts the segment: records are eight values long
// and the first vertex sits at 9, so (1, 0.5) on the second side gives 17. A vertex belongs to the
// side it starts, and (0,0) gives 9 rather than the closing vertex's 41.
TEST(Tangent, IsOnProfilOnTheSquare) {
  ClassGeom g;
  Square(g);
  struct Case {
    double x, y;
    long expected;
  } cases[] = {{0, 0, 9}, {0.5, 0, 9}, {1, 0, 17}, {1, 0.5, 17}, {0, 0.5, 33}, {2, 2, 0}};
  rt::MsgBoxRecorder rec;
  for (const auto& c : cases) EXPECT_EQ(g.IsOnProfil(ClassPoint(c.x, c.y), 1), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(rec.Count(), 0u);
  // A missing profile also returns 0, so only the message tells it from a point off the profile.
  EXPECT_EQ(g.IsOnProfil(ClassPoint(0, 0), 2), 0);
  EXPECT_EQ(rec.Last().text, "Point sur profil\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

// Entry 0 is the arriving direction, entry 1 the leaving one, and 1000 means there is none. On the
// closed square points 1 and 5 coincide, so both arrive along the closing side and leave along the
// first; an open end lacks one of the two.
TEST(Tangent, AngOnPtClosedAndOpen) {
  ClassGeom closed, open;
  Square(closed);
  Square(open, false, false);
  struct Case {
    ClassGeom* g;
    int elem;
    double in, out;
  } cases[] = {
      {&closed, 2, 0, kPi / 2},       {&closed, 1, k3PiSur2, 0}, {&closed, 5, k3PiSur2, 0},
      {&closed, 3, kPi / 2, kPi},     {&open, 1, 1000, 0},       {&open, 4, kPi, 1000},
  };
  for (const auto& c : cases) {
    const auto a = c.g->AngOnPt(c.elem, 1);
    EXPECT_NEAR(a[0], c.in, 1e-12) << c.elem;
    EXPECT_NEAR(a[1], c.out, 1e-12) << c.elem;
  }
}

TEST(Tangent, AngOnPtBeyondTheProfileReportsStep5) {
  ClassGeom g;
  Square(g);
  rt::MsgBoxRecorder rec;
  const auto a = g.AngOnPt(6, 1);
  EXPECT_EQ(a[0], 1000);
  EXPECT_EQ(a[1], 1000);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Angle au point :  erreur=5\r\nLe profil 1 n'a pas de point 6");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  g.AngOnPt(1, 3);
  EXPECT_EQ(rec.Last().text, "Angle au point :  erreur=1\r\nLa géométrie ne contient pas de profil 3 : elle n'en contient qu'un");
}

// On an arc the direction is the radius angle plus or minus a quarter turn by sense. Clockwise at
// (1,0) that is 0 - pi/2.
TEST(Tangent, ArcDirections) {
  ClassGeom ccw, cw;
  Profile(ccw, {{1, 1, 0}, {0, 0, 1}}, 3);
  Profile(cw, {{-1, 0, 1}, {0, 1, 0}}, 3);
  auto a = ccw.AngOnPt(1, 1);
  EXPECT_NEAR(a[1], kPi / 2, 1e-12);
  a = ccw.AngOnPt(2, 1);
  EXPECT_NEAR(a[0], kPi, 1e-12);
  a = cw.AngOnPt(1, 1);
  EXPECT_NEAR(a[1], 0, 1e-12);
  a = cw.AngOnPt(2, 1);
  EXPECT_NEAR(a[0], -kPi / 2, 1e-12);  // not brought back to [0, 2pi)
  // Inside the arc both entries hold the direction at the point.
  const double s = std::sqrt(0.5);
  a = ccw.AngleAuPoint(ClassPoint(s, s), 1);
  EXPECT_NEAR(a[0], 3 * kPi / 4, 1e-9);
  EXPECT_NEAR(a[1], 3 * kPi / 4, 1e-9);
}

TEST(Tangent, ContinuationRecordIsNoVertex) {
  // (0,0) -> (1,0), then a continuation and the piece (1,0) -> (1,1): vertex 3 is (1,1).
  ClassGeom g;
  Profile(g, {{0, 0, 0}, {0, 1, 0}}, 3);
  g.AddVertex(-3, 0, 3, 0, 0, 0, 0, 0);
  g.AddVertex(0, 1, 0, 0, 0, 0, 0, 0);
  g.AddVertex(0, 1, 1, 0, 0, 0, 0, 0);
  // The new piece repeats (1,0). If the continuation or that repeat counted as a vertex, point 3
  // would not be (1,1).
  const auto a = g.AngOnPt(3, 1);
  EXPECT_NEAR(a[0], kPi / 2, 1e-12);
  EXPECT_EQ(a[1], 1000);
}

// Unlike AngOnPt with a missing number, a point off the profile gives 1000 twice without a
// message.
TEST(Tangent, AngleAuPointOnTheSquare) {
  ClassGeom g;
  Square(g);
  struct Case {
    double x, y, in, out;
  } cases[] = {{0.5, 0, 0, 0}, {1, 0, 0, kPi / 2}, {0, 0, k3PiSur2, 0}, {5, 5, 1000, 1000}};
  rt::MsgBoxRecorder rec;
  for (const auto& c : cases) {
    const auto a = g.AngleAuPoint(ClassPoint(c.x, c.y), 1);
    EXPECT_NEAR(a[0], c.in, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(a[1], c.out, 1e-12) << c.x << "," << c.y;
  }
  EXPECT_EQ(rec.Count(), 0u);
}
