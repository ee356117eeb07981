// Bounding box, nearest point and trimming.
#include <cmath>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;

namespace {
void ExpectPt(const ClassPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}
using Rec = std::vector<double>;
Rec RecordAt(ClassGeom& g, long i) {
  Rec r;
  for (long k = 0; k < 8; ++k) r.push_back(g.item(i + k));
  return r;
}
}  // namespace

TEST(Box, GetBox) {
  ClassGeom g;
  Profile(g, {{0, 2, 3}});
  Profile(g, {{1, 1, 0}, {0, -1, 0}}, 3);  // upper half circle
  Profile(g, {{-1, 1, 0}, {0, -1, 0}}, 3);  // lower half, clockwise
  Square(g);
  struct Case {
    long ideb;
    std::array<double, 4> box;
  } cases[] = {{1, {2, 3, 2, 3}}, {17, {-1, 0, 1, 1}}, {41, {-1, -1, 1, 0}}, {65, {0, 0, 1, 1}}};
  for (const auto& c : cases) {
    const auto b = g.GetBox(c.ideb);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], c.box[k], 1e-12) << c.ideb << " " << k;
  }
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(ClassGeom().GetBox(1), (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(rec.Last().text.rfind("Boite Profil\r\n", 0), 0u);
}

TEST(Box, Proche) {
  ClassGeom rect, seg, arcSeg;
  Profile(rect, {{0, 0, 0}, {0, 4, 0}, {0, 4, 2}, {0, 0, 2}, {0, 0, 0}});
  Profile(seg, {{0, 0, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 3}}, 3);
  ClassPoint q(9, 9);
  // Only the second and third sides are examined.
  EXPECT_TRUE(rect.Proche(ClassPoint(2, -1, 50), q, 1));
  ExpectPt(q, 2, 2);  // the foot on the top side, not on the (skipped) bottom one
  EXPECT_TRUE(rect.Proche(ClassPoint(5, 1), q, 1));
  ExpectPt(q, 4, 1);
  q = ClassPoint(9, 9);
  EXPECT_FALSE(rect.Proche(ClassPoint(-1, 3), q, 1));
  ExpectPt(q, 9, 9);
  EXPECT_TRUE(seg.Proche(ClassPoint(100, 100), q, 1));
  ExpectPt(q, 1, 0);
  EXPECT_EQ(q.z, 2);
  // An arc side: the point of the circle towards the given point.
  Profile(arcSeg, {{0, 2, -1}, {1, 1, 0, 0, 0}, {0, 0, 1}, {0, -1, 1}}, 3);
  EXPECT_TRUE(arcSeg.Proche(ClassPoint(3, 3), q, 1));
  ExpectPt(q, std::sqrt(0.5), std::sqrt(0.5));
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(rect.Proche(ClassPoint(), q, 2));
  EXPECT_EQ(rec.Last().text, "Point le plus proche\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

TEST(Trim, CouperApres) {
  struct Case {
    double x, y;
    std::vector<std::pair<double, double>> expected;
  } cases[] = {
      {0.5, 0, {{0, 0}, {0.5, 0}}},
      {1, 0, {{0, 0}, {1, 0}}},
      {0, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {0, 0, {{0, 0}}},  // the first element holds the start (and closing) vertex
      {5, 5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
  };
  for (const auto& c : cases) {
    ClassGeom g;
    Square(g);
    Square(g);
    EXPECT_TRUE(g.CouperApres(ClassPoint(c.x, c.y, 4), 1));
    EXPECT_EQ(Vertices(g, 1), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(g.NbPoints(2), 5);
  }
  ClassGeom g;
  Square(g);
  g.CouperApres(ClassPoint(1, 0.5, 4), 1);
  EXPECT_EQ(RecordAt(g, 25), (Rec{0, 1, 0.5, 4, 0, 0, 0, 0}));
  ClassGeom empty;
  EXPECT_TRUE(empty.CouperApres(ClassPoint(), 1));
}

TEST(Trim, CouperAvant) {
  struct Case {
    double x, y;
    std::vector<std::pair<double, double>> expected;
  } cases[] = {
      {0.5, 0, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {1, 0, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {0, 0.5, {{0, 0.5}, {0, 0}}},
      {5, 5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
  };
  for (const auto& c : cases) {
    ClassGeom g;
    Square(g);
    Square(g);
    EXPECT_TRUE(g.CouperAvant(ClassPoint(c.x, c.y), 1));
    EXPECT_EQ(Vertices(g, 1), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(g.NbPoints(2), 5);
  }
  // Inside an arc: the arc starts at the point with its centre, sense and Hauteur.
  ClassGeom arc;
  Profile(arc, {{1, 1, 0, 0, 0, 0, 0.3}, {0, -1, 0}}, 3);
  const double s = std::sqrt(0.5);
  EXPECT_TRUE(arc.CouperAvant(ClassPoint(s, s), 1));
  EXPECT_EQ(RecordAt(arc, 9), (Rec{1, s, s, 0, 0.3, 0, 0, 0}));
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(ClassGeom().CouperAvant(ClassPoint(), 1));
  EXPECT_EQ(rec.Last().text.rfind("Couper profil en début\r\n", 0), 0u);
  EXPECT_GT(rec.Last().text.size(), std::string("Couper profil en début\r\n").size());
}

// The marker's shape code, kind and origin are no point: a cut point that happens to equal
// them is still a cut point.
TEST(Trim, CouperAvantIgnoresMarkerValues) {
  ClassGeom g;
  // Marker values [1], [2], [3] = 0, 1, 0: the same numbers as the point (0, 1, 0).
  Square(g);
  ASSERT_TRUE(g.CouperAvant(ClassPoint(0, 1, 0), 1));
  EXPECT_EQ(Vertices(g, 1), (XY{{0, 1}, {0, 0}}));
}
