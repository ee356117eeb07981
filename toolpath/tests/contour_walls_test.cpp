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
  std::vector<std::array<double, 4>> attendus;  // type, x, y (mm), and the arc's centre x (mm, 0 for a line)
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
//   y = 0, a step across from (50, 0) to (50, 2), then the arc R18 to (68, 20).
// - Every wall moved by nothing: as it was.
const Cas kCas[] = {
    {"DeuxParois", 3, {L(0, 60), L(60, 60), L(90, 30)}, {1, 3},
     {{0, 0, 59, 0}, {0, 56.7574, 59, 0}, {0, 87.8787, 27.8787, 0}}},
    {"ParoiCourteMangee", 3, {L(0, 60), L(60, 60), L(90, 30), L(90, 27.44)}, {1, 3, 0},
     {{0, 0, 59, 0}, {0, 56.7574, 59, 0}, {0, 87.8787, 27.8787, 0}}},
    {"ArcTangent", 4, {L(0, 0), A(1, 50, 0, 50, 20), L(70, 20)}, {0, 2},
     {{0, 0, 0, 0}, {0, 50, 0, 0}, {1, 50, 2, 50}, {0, 68, 20, 0}}},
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

}  // namespace
}  // namespace vektrajet
