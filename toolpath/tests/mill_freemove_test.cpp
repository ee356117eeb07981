// Free moves: the tool centre along the profiles themselves, at Z levels down to the profile.
#include <gtest/gtest.h>

#include <cmath>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"
#include "wire/Lintra.h"

using namespace vektrajet;
using namespace toolpath_check;

namespace {

struct FreeMove : ::testing::Test {
  ModeleOperation op;
  rt::MsgBoxRecorder box;
  ClassTraj traj;
  rt::Values geom;

  void SetUp() override {
    op.Typoper = 10;
    op.Profondeur = 10;
    op.Passe = 5;
    op.GardeZ = 5;
    op.GardeAccoste = 2;
    op.GardeDegage = 3;
  }
  void Run(const std::vector<Record>& recs) {
    geom = Build(recs);
    traj.Deplacer(op, geom, 10);
  }
  // The vertex records, in order.
  std::vector<Record> Vertices() const {
    std::vector<Record> out;
    const auto& v = op.colTrajet->raw();
    for (size_t i = 0; i < v.size(); i += 8) {
      Record r;
      std::copy(v.begin() + i, v.begin() + i + 8, r.begin());
      out.push_back(r);
    }
    return out;
  }
};

std::vector<Record> Ligne() { return Profile(3, {Line(0, 0), Line(0.05, 0)}); }
std::vector<Record> Carre(int kind = 1, double x0 = 0) {
  return Profile(kind, {Line(x0, 0), Line(x0 + 0.02, 0), Line(x0 + 0.02, 0.02), Line(x0, 0.02),
                        Line(x0, 0)});
}

}  // namespace

TEST_F(FreeMove, OpenProfileAxialStaysOnTheProfile) {
  op.Accostage = 1;
  Run(Ligne());
  ASSERT_EQ(op.Etat, 0);
  // Two levels (5 then 0), plunges 10 above, the last retract at the clearance 15.
  const std::vector<Record> want = {
      {-2, 0, 3, 0, 0, 0, 0, 0}, Line(0, 0, 0.015), Line(0, 0, 0.005), Line(0.05, 0, 0.005),
      Line(0.05, 0, 0.015),      {-2, 0, 3, 0, 0, 0, 0, 0}, Line(0, 0, 0.010), Line(0, 0, 0),
      Line(0.05, 0, 0),          Line(0.05, 0, 0.015)};
  const auto got = Vertices();
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k)
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(got[k][j], want[k][j], 1e-12) << k << "," << j;
  // One path: the same object and values in both slots.
  EXPECT_EQ(op.FilTrajet, op.FilTrajet2);
  EXPECT_TRUE(SameValues(*op.colTrajet, *op.colTrajet2));
  EXPECT_TRUE(CheckStructure(op).empty());
  PassInput in;
  in.profondeur = 10;
  in.passe = 5;
  const auto levels = ExpectedLevels(in);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NEAR(got[2][3], levels[0], 1e-12);
  EXPECT_NEAR(got[7][3], levels[1], 1e-12);
}

TEST_F(FreeMove, OpenProfilePlaneAndRampEntries) {
  op.Accostage = 0;
  Run(Ligne());
  ASSERT_EQ(op.Etat, 0);
  auto v = Vertices();
  // Behind the start by D/2 + GardeAccoste, beyond the end by D/2 + GardeDegage, at the level.
  EXPECT_NEAR(v[2][1], -0.007, 1e-12);
  EXPECT_NEAR(v[2][3], 0.005, 1e-12);
  EXPECT_NEAR(v[5][1], 0.058, 1e-12);
  EXPECT_NEAR(v[5][3], 0.005, 1e-12);

  op.Accostage = 2;
  op.colTrajet->Clear();
  op.colTrajet2->Clear();
  Run(Ligne());
  ASSERT_EQ(op.Etat, 0);
  v = Vertices();
  // Along the first element by GardeAccoste, back along the last by GardeDegage, one step up.
  EXPECT_NEAR(v[2][1], 0.002, 1e-12);
  EXPECT_NEAR(v[2][3], 0.010, 1e-12);
  EXPECT_NEAR(v[5][1], 0.047, 1e-12);
  EXPECT_NEAR(v[5][3], 0.010, 1e-12);
}

TEST_F(FreeMove, ClosedAxialRunsOnOverTheOverlap) {
  op.Accostage = 2;
  op.Recouvre = 5;
  Run(Carre());
  ASSERT_EQ(op.Etat, 0);
  const auto v = Vertices();
  // Every level: the square, then on along its first side to (5, 0) after a -3 record.
  int pieces = 0;
  for (size_t k = 0; k + 2 < v.size(); ++k) {
    if (v[k][0] != -3) continue;
    ++pieces;
    EXPECT_NEAR(v[k + 1][1], 0, 1e-12);
    EXPECT_NEAR(v[k + 2][1], 0.005, 1e-12);
    EXPECT_NEAR(v[k + 2][2], 0, 1e-12);
  }
  EXPECT_EQ(pieces, 2);
  EXPECT_TRUE(CheckStructure(op).empty());
}

TEST_F(FreeMove, ClosedWithoutOverlapGoesStraightDownBetweenLevels) {
  op.Accostage = 0;
  Run(Carre());
  ASSERT_EQ(op.Etat, 0);
  const auto v = Vertices();
  // Level 1: plunge 10 above, no retract; level 2 starts 5 above its level (the level above).
  ASSERT_EQ(v[0][0], -2);
  EXPECT_NEAR(v[1][3], 0.015, 1e-12);
  size_t second = 0;
  for (size_t k = 1; k < v.size(); ++k)
    if (v[k][0] == -2) second = k;
  ASSERT_GT(second, 0u);
  EXPECT_NEAR(v[second - 1][3], 0.005, 1e-12);  // the first level ends at its own level
  EXPECT_NEAR(v[second + 1][3], 0.005, 1e-12);  // the next one starts there
  EXPECT_NEAR(v[second + 2][3], 0, 1e-12);
  EXPECT_NEAR(v.back()[3], 0.015, 1e-12);  // one retract at the end
}

TEST_F(FreeMove, NormalApproachSideFollowsModeAndKind) {
  struct Case {
    int kind, accostage;
    double y;
  } cases[] = {{1, 0, -0.007}, {1, 1, 0.007}, {2, 0, 0.007}, {2, 1, -0.007}};
  for (const Case& c : cases) {
    op.Accostage = static_cast<model::Integer>(c.accostage);
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Carre(c.kind));
    ASSERT_EQ(op.Etat, 0);
    const auto v = Vertices();
    // After the plunge record above it, the approach point on the normal at (0, 0).
    EXPECT_NEAR(v[2][1], 0, 1e-12);
    EXPECT_NEAR(v[2][2], c.y, 1e-12) << c.kind << " " << c.accostage;
  }
}

TEST_F(FreeMove, NoDepthOfCutGivesOneLevel) {
  op.Passe = 0;
  op.SurepZ = 0.5;
  op.Accostage = 1;
  Run(Ligne());
  ASSERT_EQ(op.Etat, 0);
  auto v = Vertices();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR(v[2][3], 0.0005, 1e-12);
  // Through: lowered by the overrun.
  op.Depasse = 1;
  op.colTrajet->Clear();
  op.colTrajet2->Clear();
  auto through = Ligne();
  through[0][4] = 1;
  Run(through);
  ASSERT_EQ(op.Etat, 0);
  v = Vertices();
  EXPECT_NEAR(v[2][3], -0.001, 1e-12);
}

TEST_F(FreeMove, RampOnACircleEndsAtTheClearance) {
  // A ramp entry without overlap (the circle's first element is an arc) used to leave a
  // retract piece of a single point, which made no element and failed the wire.
  op.Accostage = 3;
  Run({{-2, 0, 1, 0, 0, 0, 0, 0}, Arc(1, 0.01, 0, 0, 0), Line(0.01, 0)});
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  EXPECT_TRUE(CheckStructure(op).empty());
  const auto v = Vertices();
  EXPECT_NEAR(v.back()[1], 0.01, 1e-9);
  EXPECT_NEAR(v.back()[3], 0.015, 1e-12);
  // The vertical approach comes first: clearance, then GardeZ lower, above the start.
  EXPECT_NEAR(v[1][3], 0.015, 1e-12);
  EXPECT_NEAR(v[2][3], 0.010, 1e-12);
}

TEST_F(FreeMove, RampApproachGoesIntoItsOwnProfile) {
  // An open line (two level profiles) before a closed square with a ramp entry: the square's
  // vertical approach goes ahead of the square's levels, not into the line's second level.
  op.Accostage = 3;
  auto recs = Ligne();
  auto sq = Carre(1, 0.1);
  recs.insert(recs.end(), sq.begin(), sq.end());
  Run(recs);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  const auto v = Vertices();
  std::vector<size_t> markers;
  for (size_t k = 0; k < v.size(); ++k)
    if (v[k][0] == -2) markers.push_back(k);
  ASSERT_EQ(markers.size(), 3u);
  // The line's levels keep to the line.
  for (size_t k = markers[0]; k < markers[2]; ++k) EXPECT_LT(v[k][1], 0.06) << k;
  // The square's profile opens with its approach above (0.1, 0): clearance, then GardeZ lower.
  EXPECT_NEAR(v[markers[2] + 1][1], 0.1, 1e-12);
  EXPECT_NEAR(v[markers[2] + 1][3], 0.015, 1e-12);
  EXPECT_NEAR(v[markers[2] + 2][3], 0.010, 1e-12);
}

TEST_F(FreeMove, FailureOfTheWireFailsTheOperation) {
  // A collection that ends on a marker cannot become a wire.
  op.Accostage = 1;
  auto recs = Ligne();
  Run(recs);
  ASSERT_EQ(op.Etat, 0);
  op.colTrajet->Clear();
  op.colTrajet2->Clear();
  op.FilTrajet = op.FilTrajet2 = nullptr;
  // A profile reduced to its marker: nothing to move along.
  Run({{-2, 0, 3, 0, 0, 0, 0, 0}});
  EXPECT_EQ(op.Etat, -1);
  ASSERT_GE(box.Count(), 1u);
  EXPECT_EQ(box.Last().text.rfind("Tracé de la trajectoire de déplacement\r\n", 0), 0u);
  EXPECT_FALSE(op.FilTrajet);
}

TEST_F(FreeMove, TooManyLevelsOverflowInsteadOfRunningAway) {
  op.Accostage = 1;
  op.Passe = 1e-310;
  Run(Ligne());
  EXPECT_EQ(op.Etat, -1);
  ASSERT_EQ(box.Count(), 1u);
  EXPECT_EQ(box.Last().text.rfind("Tracé de la trajectoire de déplacement\r\n", 0), 0u);
  EXPECT_EQ(op.colTrajet->Count(), 0);
}
