// Full circles given as two records become three arcs of a third of a turn.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/msgbox.h"
#include "toolpath/tests/toolpath_checker.h"
#include "toolpath/tests/traj_access.h"

using namespace vektrajet;
using toolpath_check::Build;
using toolpath_check::Record;

namespace {

// A circle of radius r about (cx, cy) as the selection gives it: the arc record and its closing
// record on the same point; p = the start in percent of a turn.
std::vector<Record> Circle(int sense, double cx, double cy, double r, double p, double z = 0,
                           double zPoint = 0) {
  return {{-2, 0, 1, 0, 0, 0, p, 0},
          {static_cast<double>(sense), cx + r, cy, zPoint, 0, cx, cy, z},
          {0, cx + r, cy, zPoint, 0, 0, 0, 0}};
}

void Prep(const rt::Values& g) {
  ClassTraj t;
  ClassTrajTestAccess::TraiterProfilsCirculaires(t, g);
}

void ExpectPoint(const rt::Values& g, long i, double x, double y, double z = 0) {
  EXPECT_NEAR(g->Item(i), x, 1e-12) << "x at " << i;
  EXPECT_NEAR(g->Item(i + 1), y, 1e-12) << "y at " << i;
  EXPECT_NEAR(g->Item(i + 2), z, 1e-12) << "z at " << i;
}

const double kS3 = std::sqrt(3.0) / 2;

}  // namespace

TEST(TraiterProfilsCirculaires, CounterClockwiseCircleBecomesThreeArcs) {
  auto g = Build(Circle(1, 0, 0, 0.01, 0));
  Prep(g);
  ASSERT_EQ(g->Count(), 40);
  // A at +X, B at 120 degrees, D at 240 degrees, then back to A.
  EXPECT_EQ(g->Item(9), 1);
  ExpectPoint(g, 10, 0.01, 0);
  EXPECT_EQ(g->Item(17), 1);
  ExpectPoint(g, 18, -0.005, 0.01 * kS3);
  ExpectPoint(g, 22, 0, 0);
  EXPECT_EQ(g->Item(25), 1);
  ExpectPoint(g, 26, -0.005, -0.01 * kS3);
  EXPECT_EQ(g->Item(29), 0);  // Hauteur of the new record
  ExpectPoint(g, 30, 0, 0);
  EXPECT_EQ(g->Item(33), 0);
  ExpectPoint(g, 34, 0.01, 0);
  EXPECT_TRUE(toolpath_check::CheckStructure(*g).empty());
}

TEST(TraiterProfilsCirculaires, ClockwiseCircleTurnsTheOtherWay) {
  auto g = Build(Circle(-1, 0, 0, 0.01, 0));
  Prep(g);
  ASSERT_EQ(g->Count(), 40);
  EXPECT_EQ(g->Item(17), -1);
  ExpectPoint(g, 18, -0.005, -0.01 * kS3);
  EXPECT_EQ(g->Item(25), -1);
  ExpectPoint(g, 26, -0.005, 0.01 * kS3);
  EXPECT_TRUE(toolpath_check::CheckStructure(*g).empty());
}

TEST(TraiterProfilsCirculaires, StartTakenFromTheMarkerAndConsumed) {
  auto g = Build(Circle(1, 0.02, 0.03, 0.01, 25));
  Prep(g);
  ExpectPoint(g, 10, 0.02, 0.04);
  ExpectPoint(g, 34, 0.02, 0.04);
  EXPECT_EQ(g->Item(7), 0);
}

TEST(TraiterProfilsCirculaires, SecondCallChangesNothing) {
  auto g = Build(Circle(1, 0, 0, 0.01, 10));
  Prep(g);
  const auto once = g->raw();
  Prep(g);
  EXPECT_EQ(g->raw(), once);
}

TEST(TraiterProfilsCirculaires, OtherProfilesPassUnchanged) {
  std::vector<std::vector<Record>> cases = {
      // a -4 profile
      {{-4, 0, 1, 0, 0, 0, 0, 0}, {1, 0.01, 0, 0, 0, 0, 0, 0}, {0, 0.01, 0, 0, 0, 0, 0, 0}},
      // a first record that is a line
      {{-2, 0, 1, 0, 0, 0, 0, 0}, {0, 0.01, 0, 0, 0, 0, 0, 0}, {0, 0.01, 0, 0, 0, 0, 0, 0}},
      // an arc whose end lies 2e-6 from its start
      {{-2, 0, 1, 0, 0, 0, 0, 0}, {1, 0.01, 0, 0, 0, 0, 0, 0}, {0, 0.01, 2e-6, 0, 0, 0, 0, 0}},
      // a circle followed by a -4 profile
      {{-2, 0, 1, 0, 0, 0, 0, 0}, {1, 0.01, 0, 0, 0, 0, 0, 0}, {0, 0.01, 0, 0, 0, 0, 0, 0},
       {-4, 0, 3, 0, 0, 0, 0, 0}, {0, 0.05, 0, 0, 0, 0, 0, 0}, {0, 0.06, 0, 0, 0, 0, 0, 0}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    auto g = Build(cases[k]);
    const auto before = g->raw();
    Prep(g);
    EXPECT_EQ(g->raw(), before) << "case " << k;
  }
}

TEST(TraiterProfilsCirculaires, EndWithinOneMicronStillCounts) {
  auto g = Build({{-2, 0, 1, 0, 0, 0, 0, 0}, {1, 0.01, 0, 0, 0, 0, 0, 0},
                  {0, 0.01, 0.5e-6, 0, 0, 0, 0, 0}});
  Prep(g);
  EXPECT_EQ(g->Count(), 40);
}

TEST(TraiterProfilsCirculaires, EveryCircleOfTheCollectionIsConverted) {
  std::vector<Record> recs;
  for (int k = 0; k < 3; ++k) {
    auto c = Circle(1, 0.1 * k, 0, 0.01, 0);
    recs.insert(recs.end(), c.begin(), c.end());
  }
  auto g = Build(recs);
  Prep(g);
  ASSERT_EQ(g->Count(), 120);
  // The third marker started at 49 and moved by two inserted records per circle before it.
  EXPECT_EQ(g->Item(81), -2);
  ExpectPoint(g, 90, 0.21, 0);
  EXPECT_TRUE(toolpath_check::CheckStructure(*g).empty());
}

TEST(TraiterProfilsCirculaires, PointsTakeTheCentreZ) {
  auto g = Build(Circle(1, 0, 0, 0.01, 0, -0.005, 0.002));
  Prep(g);
  for (long i : {10L, 18L, 26L, 34L}) EXPECT_DOUBLE_EQ(g->Item(i + 2), -0.005) << i;
}

TEST(TraiterProfilsCirculaires, MissingSecondRecordIsReported) {
  auto g = Build({{-2, 0, 1, 0, 0, 0, 0, 0}, {1, 0.01, 0, 0, 0, 0, 0, 0}});
  rt::MsgBoxRecorder rec;
  Prep(g);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().text.rfind("Traitement des profils circulaires\r\n", 0), 0u);
  EXPECT_EQ(g->Count(), 16);
}
