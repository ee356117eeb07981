// The toolpath checker itself: it must catch each kind of fault it claims to.
#include <gtest/gtest.h>

#include "model/modele.h"
#include "toolpath/tests/toolpath_checker.h"

using namespace toolpath_check;

TEST(Checker, SoundProfilePasses) {
  // A 20 mm square with a rounded corner, counter-clockwise.
  auto c = Build(Profile(1, {Line(0, 0), Line(0.02, 0), Arc(1, 0.025, 0.005, 0.02, 0.005),
                             Line(0.025, 0.02), Line(0, 0.02), Line(0, 0)}));
  // the arc record leaves (0.02, 0) for (0.025, 0.005): a quarter turn about (0.02, 0.005)
  auto fixed = Build(Profile(1, {Line(0, 0), Arc(1, 0.02, 0, 0.02, 0.005), Line(0.025, 0.005),
                                 Line(0.025, 0.02), Line(0, 0.02), Line(0, 0)}));
  EXPECT_TRUE(CheckStructure(*fixed).empty());
  EXPECT_FALSE(CheckStructure(*c).empty());  // the first fixture has its arc on the wrong record
}

TEST(Checker, CatchesEachFault) {
  // no marker first
  EXPECT_FALSE(CheckStructure(*Build({Line(0, 0), Line(1, 0)})).empty());
  // not whole records
  auto c = Build(Profile(1, {Line(0, 0), Line(1, 0)}));
  c->Add(0);
  EXPECT_FALSE(CheckStructure(*c).empty());
  // centre not equidistant
  EXPECT_FALSE(CheckStructure(*Build(Profile(1, {Arc(1, 0.01, 0, 0, 0), Line(0, 0.011)}))).empty());
  // three quarters of a turn
  EXPECT_FALSE(CheckStructure(*Build(Profile(1, {Arc(1, 0.01, 0, 0, 0), Line(0, -0.01)}))).empty());
  // the same end clockwise is a quarter turn
  EXPECT_TRUE(CheckStructure(*Build(Profile(1, {Arc(-1, 0.01, 0, 0, 0), Line(0, -0.01)}))).empty());
  // a continuation piece that does not start at the end of the path
  auto j = Build({{-2, 0, 1, 0, 0, 0, 0, 0}, Line(0, 0), Line(1, 0), {-3, 0, 1, 0, 0, 0, 0, 0},
                  Line(1, 0.5), Line(2, 0.5)});
  EXPECT_FALSE(CheckJoins(*j).empty());
}

TEST(Checker, LevelsFollowThePassFormula) {
  // The profile lies at the bottom of the cut (Z 0). Through, depth 10, overrun 1, 4 per pass:
  // 7.333 and 3.667 above the final level, 1 below the profile.
  PassInput in;
  in.profondeur = 10;
  in.depasse = 1;
  in.passe = 4;
  in.through = true;
  auto l = ExpectedLevels(in);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NEAR(l[0], -0.001 + 0.022 / 3, 1e-12);
  EXPECT_NEAR(l[1], -0.001 + 0.011 / 3, 1e-12);
  EXPECT_NEAR(l[2], -0.001, 1e-12);
  // Not through, last pass 0.5, 3 per pass: four passes of 2.375 above the last pass.
  in = PassInput{};
  in.profondeur = 10;
  in.derPasse = 0.5;
  in.passe = 3;
  l = ExpectedLevels(in);
  ASSERT_EQ(l.size(), 5u);
  EXPECT_NEAR(l[0], 0.0005 + 3 * 0.002375, 1e-12);
  EXPECT_NEAR(l[3], 0.0005, 1e-12);
  EXPECT_NEAR(l[4], 0, 1e-12);
  // A negative depth puts the profile at the top: the final level 8 below it.
  in = PassInput{};
  in.profondeur = -8;
  l = ExpectedLevels(in);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0], -0.008, 1e-12);
}

TEST(Checker, GougeAndReach) {
  auto square = Build(Profile(1, {Line(0, 0), Line(0.02, 0), Line(0.02, 0.02), Line(0, 0.02),
                                  Line(0, 0)}));
  // Centre path 5 mm outside with round corners.
  auto centre = Build(Profile(1, {Line(0, -0.005), Arc(1, 0.02, -0.005, 0.02, 0),
                                  Line(0.025, 0), Arc(1, 0.025, 0.02, 0.02, 0.02),
                                  Line(0.02, 0.025), Arc(1, 0, 0.025, 0, 0.02),
                                  Line(-0.005, 0.02), Arc(1, -0.005, 0, 0, 0), Line(0, -0.005)}));
  EXPECT_TRUE(CheckStructure(*centre).empty());
  EXPECT_TRUE(CheckNoGouge(*centre, *square, 0.005, 1).empty());
  EXPECT_NEAR(MaxGap(*square, *centre, 0.005), 0, 1e-6);
  // A centre path 4 mm out gouges a 5 mm tool; one 6 mm out does not reach the profile.
  auto near = Build(Profile(1, {Line(-0.004, -0.004), Line(0.024, -0.004)}));
  EXPECT_FALSE(CheckNoGouge(*near, *square, 0.005, 1).empty());
  EXPECT_GT(MaxGap(*square, *near, 0.005), 0.0009);
  // Moves above zMax are not judged.
  EXPECT_TRUE(CheckNoGouge(*near, *square, 0.005, -1).empty());
}

TEST(Checker, TurningValuesInTheZXPlane) {
  // A quarter arc of radius 5 mm in ZX form (x the radius, z the axis): from (x 10, z 0) about
  // (x 10, z -5) to (x 15, z -5), counter-clockwise in the (z, x) working plane.
  auto c = Build({{-2, 0, 101, 0, 0, 0, 0, 0}, {1, 0.010, 0, 0, 0, 0.010, 0, -0.005},
                  {0, 0.015, 0, -0.005, 0, 0, 0, 0}, {0, 0.015, 0, -0.02, 0, 0, 0, 0}});
  EXPECT_TRUE(CheckStructure(*c, 1e-6, Plan::ZX).empty());
  EXPECT_FALSE(CheckStructure(*c).empty());  // read in XY the centre is nowhere near
  // Distances are measured in the same plane: the point (z -5, x 10) is 5 mm from the arc.
  EXPECT_NEAR(DistanceToPath(*c, -0.005, 0.010, Plan::ZX), 0.005, 1e-12);
  // Clockwise the same ends are three quarters of a turn.
  auto cw = Build({{-2, 0, 101, 0, 0, 0, 0, 0}, {-1, 0.010, 0, 0, 0, 0.010, 0, -0.005},
                   {0, 0.015, 0, -0.005, 0, 0, 0, 0}});
  EXPECT_FALSE(CheckStructure(*cw, 1e-6, Plan::ZX).empty());
}

// The checks of an operation judge both of its toolpaths: a fault of the tool-centre path
// (colTrajet2) is caught though the coded path (colTrajet) is sound.
TEST(Checker, OperationChecksBothToolpaths) {
  auto sound = Profile(1, {Arc(1, 0.01, 0, 0, 0), Arc(1, -0.01, 0, 0, 0), Line(0.01, 0)});
  ModeleOperation op;
  op.Typoper = 15;
  op.colTrajet = Build(sound);
  op.colTrajet2 = Build(sound);
  EXPECT_TRUE(CheckStructure(op).empty());
  // A lead arc of the centre path 10.58 mm from its centre at its start, 8 at its end.
  op.colTrajet2 = Build(Profile(1, {Arc(-1, 0.01058, 0, 0, 0), Line(0, -0.008)}));
  auto f = CheckStructure(op);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].rfind("colTrajet2: ", 0), 0u) << f[0];
  // An empty centre path, and a centre path with a profile less.
  op.colTrajet2 = rt::NewValues();
  EXPECT_EQ(CheckStructure(op), std::vector<std::string>{"colTrajet2: empty"});
  auto two = sound;
  two.insert(two.end(), sound.begin(), sound.end());
  op.colTrajet = Build(two);
  op.colTrajet2 = Build(sound);
  EXPECT_EQ(CheckStructure(op).size(), 1u);
  // A piece of the centre path that starts away from the path's end.
  op.colTrajet = Build(sound);
  auto broken = sound;
  broken.push_back({-3, 0, 1, 0, 0, 0, 0, 0});
  broken.push_back(Line(0.012, 0));
  broken.push_back(Line(0.012, 0.01));
  op.colTrajet2 = Build(broken);
  EXPECT_EQ(CheckStructure(op).size(), 1u);
}

// Gouges: the centre path always; colTrajet too unless the operation codes the contour there.
TEST(Checker, OperationGougeByType) {
  auto part = Build(Profile(1, {Line(0, 0), Line(0.02, 0), Line(0.02, 0.02), Line(0, 0.02),
                                Line(0, 0)}));
  // The centre 5 mm out of the bottom side, the contour on it.
  auto centre = Build(Profile(3, {Line(0, -0.005), Line(0.02, -0.005)}));
  auto contour = Build(Profile(3, {Line(0, 0), Line(0.02, 0)}));
  ModeleOperation op;
  op.colTrajet = contour;
  op.colTrajet2 = centre;
  for (int t : {15, 16, 25, 55, 65, 64, 84, 85}) {
    op.Typoper = static_cast<model::Integer>(t);
    EXPECT_TRUE(CheckNoGouge(op, *part, 0.005, 1).empty()) << t;
  }
  op.Typoper = 20;  // a pocket stores the centre path in both
  EXPECT_FALSE(CheckNoGouge(op, *part, 0.005, 1).empty());
  op.colTrajet = centre;
  op.colTrajet2 = contour;
  op.Typoper = 15;
  EXPECT_FALSE(CheckNoGouge(op, *part, 0.005, 1).empty());
}
