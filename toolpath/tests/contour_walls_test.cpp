// A contour's outline moved off its walls, each wall by its own amount, before the allowance is
// taken off them all: values worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "geometry/ClassGeom.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/strategy_frame.h"
#include "toolpath/tests/toolpath_checker.h"

namespace vektrajet {
namespace {

using toolpath_check::Arc;
using toolpath_check::Line;
using toolpath_check::Record;

// Millimetres to metres.
Record L(double x, double y) { return Line(x / 1000, y / 1000); }
Record A(int sens, double x, double y, double cx, double cy) { return Arc(sens, x / 1000, y / 1000, cx / 1000, cy / 1000); }

struct Cas {
  const char* nom;
  int genre;                                   // the profile's kind: 3 offset to the right, 4 to the left
  std::vector<Record> sommets;                 // mm
  std::vector<double> ecarts;                  // mm, one per wall (element) in order
  std::vector<std::array<double, 4>> attendus;  // type, x, y (mm), and the arc's centre x (mm, 0 for a line);
                                               // none: the profile cannot be moved so
};

// The walls of an open floor as its contour runs them, the floor on their right: y = 60 from
// x 0 to 60, the 45 degree wall on to (90, 30), the wall x = 90 down to y 27.44 where the opening
// starts.
// - Straight wall 1, 45 degree wall 3: the line y = 59 meets x + y = 120 - 3 sqrt 2 = 115.7574 at
//   x 56.7574; the 45 degree wall ends 3 / sqrt 2 = 2.1213 further in each way, (87.8787, 27.8787).
// - The same with the wall x = 90 left where it is: x + y = 115.7574 meets x = 90 at y 25.7574,
//   below that wall's end (27.44): it would run backwards, and is left out; the 45 degree wall
//   ends where it was moved to.
// - A line y = 0 from x 0 to 50 and on, tangent, a counter-clockwise arc R20 about (50, 20) to
//   (70, 20), the floor on their left; the arc 2 further off, the line not: R18 no longer meets
//   y = 0. A step across from (50, 0) to (50, 2), 2 long, is a corner no tool of radius over 2
//   under radius compensation follows: refused (it was made so, and FTC 07's cavity refused at
//   coding where its rounded corners' walls stood off by other amounts than the walls they join).
// - Every wall moved by nothing: as it was.
const Cas kCas[] = {
    {"DeuxParois", 3, {L(0, 60), L(60, 60), L(90, 30)}, {1, 3},
     {{0, 0, 59, 0}, {0, 56.7574, 59, 0}, {0, 87.8787, 27.8787, 0}}},
    {"ParoiCourteMangee", 3, {L(0, 60), L(60, 60), L(90, 30), L(90, 27.44)}, {1, 3, 0},
     {{0, 0, 59, 0}, {0, 56.7574, 59, 0}, {0, 87.8787, 27.8787, 0}}},
    {"ArcTangent", 4, {L(0, 0), A(1, 50, 0, 50, 20), L(70, 20)}, {0, 2}, {}},
    {"Rien", 3, {L(0, 60), L(60, 60), L(90, 30)}, {0, 0}, {{0, 0, 60, 0}, {0, 60, 60, 0}, {0, 90, 30, 0}}},
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class EcarterParParoi : public ::testing::TestWithParam<Cas> {};

TEST_P(EcarterParParoi, EachElementStandsOffItsOwnWallAndMeetsTheNext) {
  const Cas& c = GetParam();
  ClassGeom g;
  g.colGeom = toolpath_check::Build(toolpath_check::Profile(c.genre, c.sommets));
  const auto parois = ParoisDuContour(*g.colGeom);
  ASSERT_EQ(parois.size(), c.ecarts.size());
  std::vector<double> ecarts;
  for (const double e : c.ecarts) ecarts.push_back(e / 1000);
  if (c.attendus.empty()) {
    EXPECT_FALSE(contour::EcarterParParoi(g, 1, parois, ecarts));
    return;
  }
  ASSERT_TRUE(contour::EcarterParParoi(g, 1, parois, ecarts));
  const auto& v = g.colGeom->raw();
  ASSERT_EQ(v.size(), 8 * (c.attendus.size() + 1));
  EXPECT_EQ(v[0], -2);
  EXPECT_EQ(v[2], c.genre);
  for (size_t i = 0; i < c.attendus.size(); ++i) {
    const double* r = &v[8 * (i + 1)];
    EXPECT_EQ(r[0], c.attendus[i][0]) << i;
    EXPECT_NEAR(r[1] * 1000, c.attendus[i][1], 1e-4) << i;
    EXPECT_NEAR(r[2] * 1000, c.attendus[i][2], 1e-4) << i;
    EXPECT_NEAR(r[5] * 1000, c.attendus[i][3], 1e-9) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Parois, EcarterParParoi, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// The walls are the machined profiles' elements: the opening (kind 5) and an approach segment's
// profile (-4) are none.
TEST(ParoisDuContour, AreTheElementsOfTheMachinedProfilesAlone) {
  auto recs = toolpath_check::Profile(4, {L(90, 20), L(90, 30), L(60, 60), L(0, 60)});
  for (const auto& r : toolpath_check::Profile(5, {L(0, 60), L(0, 20), L(90, 20)})) recs.push_back(r);
  auto approche = toolpath_check::Profile(4, {L(-10, 60), L(0, 60)});
  approche[0][0] = -4;
  for (const auto& r : approche) recs.push_back(r);
  const auto parois = ParoisDuContour(*toolpath_check::Build(recs));
  ASSERT_EQ(parois.size(), 3u);
  EXPECT_NEAR(parois[1].x0 * 1000, 90, 1e-9);
  EXPECT_NEAR(parois[1].y0 * 1000, 30, 1e-9);
  EXPECT_NEAR(parois[1].x1 * 1000, 60, 1e-9);
  EXPECT_NEAR(parois[1].y1 * 1000, 60, 1e-9);
  EXPECT_EQ(parois[1].sens, 0);
}

// Runs of walls: a corner of FTC 07's cavity as its outline reads it, the floor on the walls'
// right: the wall x -93.5529 down to y 82.55, the R14.4 round about (-107.95, 82.55) turning
// clockwise from its east point to its south point, tangent to both walls, the wall y 68.1529 on
// to x -139.3664, square to the next, x -139.3664 down to y -68.1529 (closed back to the first
// wall by a line from there, square to both). Then an open chain of three lines turning 5° (a
// run: under 0.1 rad) and then 6° (two runs: 0.105 rad).
TEST(SuitesDeParois, WallsRunningOnWithoutACornerAreOneRun) {
  auto recs = toolpath_check::Profile(3, {L(-93.5529, 94.9164), A(-1, -93.5529, 82.55, -107.95, 82.55),
                                          L(-107.95, 68.1529), L(-139.3664, 68.1529), L(-139.3664, -68.1529),
                                          L(-93.5529, 94.9164)});
  const double a5 = 5 * kPi / 180, a11 = 11 * kPi / 180;
  for (const auto& r : toolpath_check::Profile(
           3, {L(0, 200), L(100, 200), L(100 + 100 * std::cos(a5), 200 + 100 * std::sin(a5)),
               L(100 + 100 * std::cos(a5) + 100 * std::cos(a11), 200 + 100 * std::sin(a5) + 100 * std::sin(a11))}))
    recs.push_back(r);
  const auto parois = ParoisDuContour(*toolpath_check::Build(recs));
  ASSERT_EQ(parois.size(), 8u);
  const std::vector<size_t> attendues = {0, 0, 0, 1, 2, 3, 3, 4};
  EXPECT_EQ(SuitesDeParois(parois), attendues);
}

}  // namespace
}  // namespace vektrajet
