// Line-profile and profile-profile intersections, extreme point.
#include <cmath>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;
using vektrajet::kPi;

namespace {
void ExpectPt(const ClassPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}
}  // namespace

TEST(LineProfile, PtExtreme) {
  ClassGeom sq, half;
  Square(sq);
  Profile(half, {{1, 1, 0}, {0, -1, 0}}, 3);
  struct Case {
    ClassGeom* g;
    double ang, x, y;
  } cases[] = {
      {&sq, 0, 1, 0}, {&sq, kPi / 2, 1, 1}, {&sq, 5 * kPi / 4, 0, 0}, {&sq, 7 * kPi / 4, 1, 0},
      {&half, kPi / 2, 0, 1}, {&half, kPi / 4, std::sqrt(0.5), std::sqrt(0.5)},
  };
  for (const auto& c : cases) {
    auto p = c.g->PtExtreme(c.ang, 1);
    ASSERT_TRUE(p);
    ExpectPt(*p, c.x, c.y);
  }
  // Downwards: the circle's bottom is not on the arc, so one of the ends (they tie but for
  // rounding of the direction).
  auto p = half.PtExtreme(3 * kPi / 2, 1);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(std::fabs(p->x), 1);
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(sq.PtExtreme(0, 2), nullptr);
  EXPECT_EQ(rec.Last().text, "Point extrême du profil\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

TEST(LineProfile, InterLP) {
  ClassGeom sq;
  Square(sq);
  ClassPoint i1(7, 7), i2(8, 8);
  EXPECT_EQ(sq.InterLP(ClassPoint(-1, 0.5), ClassPoint(3, 0.5), i1, i2, 1), 2);
  ExpectPt(i1, 0, 0.5);
  ExpectPt(i2, 1, 0.5);
  // Through the corner (1,1): counted for each of the two sides that end there.
  EXPECT_EQ(sq.InterLP(ClassPoint(0, 2), ClassPoint(1, 1), i1, i2, 1), 2);
  ExpectPt(i1, 1, 1);
  i1 = ClassPoint(7, 7);
  i2 = ClassPoint(8, 8);
  EXPECT_EQ(sq.InterLP(ClassPoint(-1, 5), ClassPoint(3, 5), i1, i2, 1), 0);
  ExpectPt(i1, 7, 7);
  ExpectPt(i2, 8, 8);
  // An arc crossed twice.
  ClassGeom half;
  Profile(half, {{1, 1, 0}, {0, -1, 0}}, 3);
  EXPECT_EQ(half.InterLP(ClassPoint(-3, 0.5), ClassPoint(3, 0.5), i1, i2, 1), 2);
  ExpectPt(i1, -std::sqrt(0.75), 0.5);
  ExpectPt(i2, std::sqrt(0.75), 0.5);
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(sq.InterLP(ClassPoint(0, 0), ClassPoint(1, 1), i1, i2, 2), -1);
  EXPECT_EQ(rec.Last().text, "Intersection droite-profil\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

TEST(LineProfile, InterLP1) {
  ClassGeom sq;
  Square(sq);
  ClassPoint p;
  // From a point of the first side out across the second.
  EXPECT_EQ(sq.InterLP1(ClassPoint(0.5, 0), ClassPoint(2, 0.75), p, 9), 17);
  ExpectPt(p, 1, 0.25);
  EXPECT_EQ(sq.InterLP1(ClassPoint(0.5, 0.5), ClassPoint(0.6, 0.6), p, 9), 0);
  EXPECT_EQ(sq.InterLP1(ClassPoint(-1, 0.5), ClassPoint(2, 0.5), p, 41), 0);  // last record

  ClassGeom half;
  Profile(half, {{1, 1, 0}, {0, -1, 0}}, 3);
  const double s = std::sqrt(0.75);
  EXPECT_EQ(half.InterLP1(ClassPoint(-2, 0.5), ClassPoint(2, 0.5), p, 9), 9);
  ExpectPt(p, -s, 0.5);
  EXPECT_EQ(half.InterLP1(ClassPoint(-s, 0.5), ClassPoint(2, 0.5), p, 9), 9);
  ExpectPt(p, s, 0.5);
}

TEST(ProfileProfile, InterPP) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
  };
  ClassGeom sq, shifted, cross, corner, arc, far, onlyMarker;
  Square(sq);
  Profile(shifted, {{0, 0.5, 0.5}, {0, 1.5, 0.5}, {0, 1.5, 1.5}, {0, 0.5, 1.5}, {0, 0.5, 0.5}});
  Profile(cross, {{0, 0.5, -1}, {0, 0.5, 0.5}}, 3);
  Profile(corner, {{0, 0.5, 1.5}, {0, 1.5, 0.5}}, 3);
  Profile(arc, {{1, 1.1, 0.5, 0.5, 0.5}, {0, -0.1, 0.5}}, 3);
  Profile(far, {{0, 5, 5}, {0, 6, 6}}, 3);
  onlyMarker.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  const double s = std::sqrt(0.11);
  struct {
    ClassGeom* other;
    std::vector<std::pair<double, double>> pts;
  } cases[] = {
      {&shifted, {{1, 0.5}, {0.5, 1}}},
      {&cross, {{0.5, 0}}},
      {&corner, {{1, 1}, {1, 1}}},
      {&arc, {{1, 0.5 + s}, {0.5 + s, 1}, {0.5 - s, 1}, {0, 0.5 + s}}},
      {&far, {}},
      {&onlyMarker, {}},
  };
  for (auto& c : cases) {
    auto col = rt::NewValues();
    EXPECT_EQ(sq.InterPP(*c.other, col), static_cast<int>(c.pts.size()));
    ASSERT_EQ(col->Count(), static_cast<long>(3 * c.pts.size()));
    for (size_t k = 0; k < c.pts.size(); ++k) {
      EXPECT_NEAR(col->Item(3 * k + 1), c.pts[k].first, 1e-9) << k;
      EXPECT_NEAR(col->Item(3 * k + 2), c.pts[k].second, 1e-9) << k;
    }
  }
  // The count includes what the collection already held.
  auto col = rt::NewValues();
  for (int k = 0; k < 6; ++k) col->Add(0);
  EXPECT_EQ(sq.InterPP(cross, col), 3);
}

TEST(ProfileProfile, InterPPReportsItsStep) {
  ClassGeom sq;
  Square(sq);
  rt::MsgBoxRecorder rec;
  // Against itself the first crossing is the shared corner of sides 1 and 2: appending it
  // to a missing collection fails.
  EXPECT_EQ(sq.InterPP(sq, nullptr), -1);
  EXPECT_EQ(rec.Last().text.rfind("Intersection de profils : erreur=5\r\n", 0), 0u);
  // A line against the arc fails at its own append, and with nothing crossing at the count.
  ClassGeom arc, far;
  Profile(arc, {{1, 1.1, 0.5, 0.5, 0.5}, {0, -0.1, 0.5}}, 3);
  EXPECT_EQ(sq.InterPP(arc, nullptr), -1);
  EXPECT_EQ(rec.Last().text.rfind("Intersection de profils : erreur=7\r\n", 0), 0u);
  EXPECT_EQ(arc.InterPP(sq, nullptr), -1);
  EXPECT_EQ(rec.Last().text.rfind("Intersection de profils : erreur=9\r\n", 0), 0u);
  Profile(far, {{0, 5, 5}, {0, 6, 6}}, 3);
  EXPECT_EQ(sq.InterPP(far, nullptr), -1);
  EXPECT_EQ(rec.Last().text.rfind("Intersection de profils : erreur=12\r\n", 0), 0u);
  EXPECT_EQ(rec.Count(), 4u);
}
