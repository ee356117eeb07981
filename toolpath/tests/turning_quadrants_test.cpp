// Splitting of arcs at the quarter turns.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"

namespace vektrajet {

struct TurningTestAccess {
  static bool Scinder(ClassTraj& t, ClassGeom& g) { return t.ScinderArcsQuadrants(g); }
};

namespace {

constexpr double kS = 0.70710678118654752;  // cos 45 degrees

// Working-plane profile: marker, then records (type, x, y, centre x, centre y).
struct Rec {
  double t, x, y, cx, cy;
};
ClassGeom Profile(const std::vector<Rec>& recs) {
  ClassGeom g;
  g.AddVertex(-2, 0, 101, 0, 0, 0, 0, 0);
  for (const Rec& r : recs) g.AddVertex(r.t, r.x, r.y, 0, 0, r.cx, r.cy, 0);
  return g;
}
std::vector<Rec> Records(ClassGeom& g) {
  std::vector<Rec> out;
  for (long i = 9; i + 7 <= g.colGeom->Count(); i += 8)
    out.push_back({g.item(i), g.item(i + 1), g.item(i + 2), g.item(i + 5), g.item(i + 6)});
  return out;
}

void ExpectRecords(ClassGeom& g, const std::vector<Rec>& want) {
  const auto got = Records(g);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].t, want[k].t) << "record " << k;
    EXPECT_NEAR(got[k].x, want[k].x, 1e-12) << "record " << k;
    EXPECT_NEAR(got[k].y, want[k].y, 1e-12) << "record " << k;
    EXPECT_NEAR(got[k].cx, want[k].cx, 1e-12) << "record " << k;
    EXPECT_NEAR(got[k].cy, want[k].cy, 1e-12) << "record " << k;
  }
}

struct SplitCase {
  const char* name;
  std::vector<Rec> in;
  std::vector<Rec> out;
};

TEST(TurningQuadrants, SplitsArcsAtQuarterTurns) {
  const std::vector<SplitCase> cases = {
      {"ccw quarter 0 to pi/2 stays whole",
       {{1, 1, 0, 0, 0}, {0, 0, 1, 0, 0}},
       {{1, 1, 0, 0, 0}, {0, 0, 1, 0, 0}}},
      {"ccw half pi/4 to 5pi/4: points at pi/2 and pi",
       {{1, kS, kS, 0, 0}, {0, -kS, -kS, 0, 0}},
       {{1, kS, kS, 0, 0}, {1, 0, 1, 0, 0}, {1, -1, 0, 0, 0}, {0, -kS, -kS, 0, 0}}},
      {"cw pi/4 to -pi/4: point at 0",
       {{-1, kS, kS, 0, 0}, {0, kS, -kS, 0, 0}},
       {{-1, kS, kS, 0, 0}, {-1, 1, 0, 0, 0}, {0, kS, -kS, 0, 0}}},
      {"end on start: not split",
       {{1, kS, kS, 0, 0}, {0, kS, kS, 0, 0}},
       {{1, kS, kS, 0, 0}, {0, kS, kS, 0, 0}}},
      {"almost a full turn: four points at most",
       {{1, std::cos(0.1), std::sin(0.1), 0, 0}, {0, std::cos(0.05), std::sin(0.05), 0, 0}},
       {{1, std::cos(0.1), std::sin(0.1), 0, 0},
        {1, 0, 1, 0, 0},
        {1, -1, 0, 0, 0},
        {1, 0, -1, 0, 0},
        {1, 1, 0, 0, 0},
        {0, std::cos(0.05), std::sin(0.05), 0, 0}}},
      {"lines untouched, centre kept off the origin",
       {{0, 5, 0, 0, 0}, {1, 3, 0, 2, 0}, {0, 1, 0, 0, 0}},
       {{0, 5, 0, 0, 0}, {1, 3, 0, 2, 0}, {1, 2, 1, 2, 0}, {0, 1, 0, 0, 0}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClassTraj traj;
    ClassGeom g = Profile(c.in);
    EXPECT_TRUE(TurningTestAccess::Scinder(traj, g));
    ExpectRecords(g, c.out);
  }
}

// Two half circles in a row: the insertions into the first push the second past the value
// count read before the scan; it is split all the same.
TEST(TurningQuadrants, SplitsTheLastArcsAfterEarlierInsertions) {
  const double c2 = -2 * kS;  // centre of the second arc
  ClassGeom g = Profile({{1, kS, kS, 0, 0},
                         {1, -kS, -kS, c2, c2},
                         {0, c2 - kS, c2 - kS, 0, 0}});
  ClassTraj traj;
  ASSERT_TRUE(TurningTestAccess::Scinder(traj, g));
  ExpectRecords(g, {{1, kS, kS, 0, 0},
                    {1, 0, 1, 0, 0},
                    {1, -1, 0, 0, 0},
                    {1, -kS, -kS, c2, c2},
                    {1, c2, c2 + 1, c2, c2},
                    {1, c2 - 1, c2, c2, c2},
                    {0, c2 - kS, c2 - kS, 0, 0}});
}

// An arc with no record after it cannot be read: the splitter reports it and answers False.
TEST(TurningQuadrants, ReportsARunTimeError) {
  rt::MsgBoxRecorder boxes;
  ClassGeom g = Profile({{0, 2, 0, 0, 0}, {1, 1, 0, 0, 0}});
  ClassTraj traj;
  EXPECT_FALSE(TurningTestAccess::Scinder(traj, g));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Ajoute les quadrans aux arcs\r\nL'indice n'appartient pas à la sélection");
  EXPECT_EQ(boxes.Last().style, 16);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
}

}  // namespace
}  // namespace vektrajet
