// Moves under a control's radius compensation, run as the RS274/NGC interpreter runs them: the
// move it stops on where the offsets of two moves do not meet, worked by hand (each case also
// run through rs274 when it was written: it stops on the same block, or runs to its end).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "nccode/Compensation.h"

namespace {

using nc::ArretCompensation;
using nc::MouvementCN;

// A straight move to (x, y), or an arc about (cx, cy) (sens 1 counter-clockwise, -1 clockwise),
// from where the one before ends (the first from `depart`).
struct Pas {
  double x, y;
  int sens = 0;
  double cx = 0, cy = 0;
};
std::vector<MouvementCN> Suite(double x0, double y0, const std::vector<Pas>& pas) {
  std::vector<MouvementCN> v;
  for (const Pas& p : pas) {
    MouvementCN m;
    m.x0 = x0, m.y0 = y0, m.z0 = -5;
    m.x1 = p.x, m.y1 = p.y, m.z1 = -5;
    m.sens = p.sens, m.cx = p.cx, m.cy = p.cy;
    v.push_back(m);
    x0 = p.x, y0 = p.y;
  }
  return v;
}

struct Cas {
  const char* nom;
  std::vector<MouvementCN> mouvements;
  int cote;
  std::optional<ArretCompensation::Genre> genre;  // none: the control runs them all
  std::size_t mouvement = 0;
};

// A wall along +X under G42 with a Ø10 (R 5): entered across it from (0, -5.05), run on past
// its end at X 20, then left square to it on the tool's side, 5.05 long. The control backs the
// tool off the corner by R tan 45° = 5 along the move before it: a run-on of 1.74 (the lever's)
// or 4.99 is too short, 5.01 is long enough, and so is the run-on written as one move with the wall.
// A round pocket R 11 about (0, 0) under G42, run clockwise from (0, 11), once round and on over
// the overlap to -22.9° (10.134, -4.278), then left 9 mm towards its centre: the lead-out's offset
// (5 beside it) meets the tool's circle (R 11 - 5 = 6) asin(5 / 6) = 56.4° back from the
// overlap's end, beyond the start of its last piece (22.9°): the control stops; the overlap
// written as one arc of 112.9° holds that meeting.
const Cas kCas[] = {
    {"RunOnTropCourt", Suite(0, -5.05, {{0, 0}, {20, 0}, {21.74, 0}, {21.74, -5.05}}), -1, ArretCompensation::Coin, 3},
    {"RunOnJusteTropCourt", Suite(0, -5.05, {{0, 0}, {20, 0}, {24.99, 0}, {24.99, -5.05}}), -1, ArretCompensation::Coin,
     3},
    {"RunOnAssezLong", Suite(0, -5.05, {{0, 0}, {20, 0}, {25.01, 0}, {25.01, -5.05}}), -1, std::nullopt},
    {"RunOnAvecLaParoi", Suite(0, -5.05, {{0, 0}, {21.74, 0}, {21.74, -5.05}}), -1, std::nullopt},
    // The same wall under G41, left on the side away from the tool: an outer corner, gone round.
    {"SortieCoteMatiere", Suite(0, 5.05, {{0, 0}, {20, 0}, {21.74, 0}, {21.74, -5.05}}), 1, std::nullopt},
    {"PocheRecouvrementEnMorceaux",
     Suite(0, 2, {{0, 11},
                  {11, 0, -1, 0, 0},
                  {-11, 0, -1, 0, 0},
                  {0, 11, -1, 0, 0},
                  {11, 0, -1, 0, 0},
                  {10.134, -4.278, -1, 0, 0},
                  {1.843, -0.778}}),
     -1, ArretCompensation::Coin, 6},
    {"PocheRecouvrementDUnTenant",
     Suite(0, 2, {{0, 11},
                  {11, 0, -1, 0, 0},
                  {-11, 0, -1, 0, 0},
                  {0, 11, -1, 0, 0},
                  {10.134, -4.278, -1, 0, 0},
                  {1.843, -0.778}}),
     -1, std::nullopt},
    // A round pocket R 10 about (0, 0), entered from its centre along the normal and left back to
    // it after half a turn of overlap: the lead's offset, 5 beside it, just touches the tool's
    // circle (R 10 - 5 = 5) at the lead's foot, where the control meets it.
    {"PocheRondeTangente",
     Suite(0, 0, {{0, 10}, {10, 0, -1, 0, 0}, {-10, 0, -1, 0, 0}, {0, 10, -1, 0, 0}, {10, 0, -1, 0, 0}, {0, -10, -1, 0, 0},
                  {0, 0}}),
     -1, std::nullopt},
    // A wall x 69.3 run towards -Y under G42 from where it stands against material, 2.8 long,
    // entered across it from 5.05 off and left the other way: the control backs the tool 5 along
    // the entry's corner onto the wall, past the wall's end, and stops on the next move
    // (`G42 D1 / G1 X69.3 / Y-1.8 / X74.35`). Entered instead on a half circle R 5.05 tangent to
    // the wall, from along it the other way: no corner to back off.
    {"ParoiCourteApresEntree", Suite(64.25, 1, {{69.3, 1}, {69.3, -1.8}, {74.35, -1.8}}), -1, ArretCompensation::Coin, 2},
    {"ParoiCourteEntreeEnDemiCercle", Suite(59.2, -4.05, {{59.2, 1}, {69.3, 1, -1, 64.25, 1}, {69.3, -1.8}, {74.35, -1.8}}),
     -1, std::nullopt},
    // The move that switches the compensation on, 4.9 long for a radius of 5.
    {"EntreeTropCourte", Suite(0, -4.9, {{0, 0}, {20, 0}}), -1, ArretCompensation::Entree, 0},
    // A round R 4.9 of the contour, the tool inside it.
    {"ArcPlusPetitQueLOutil", Suite(0, -10, {{0, 0}, {10, 0}, {14.9, -4.9, -1, 10, -4.9}}), -1,
     ArretCompensation::ArcTropPetit, 2},
    // The play the check allows is the nanometre of the tool table, not more: an entry exactly
    // the radius long (5) is met; one half a micron short (4.9995) is not. A round half a micron
    // under the radius (4.9995), the tool inside it, stops the control; half a micron over
    // (5.0005) leaves the tool a centre path of 0.0005 and runs.
    {"EntreeDuRayon", Suite(0, -5, {{0, 0}, {20, 0}}), -1, std::nullopt},
    {"EntreeUnDemiMicronCourte", Suite(0, -4.9995, {{0, 0}, {20, 0}}), -1, ArretCompensation::Entree, 0},
    {"ArcUnDemiMicronSousLeRayon", Suite(0, -10, {{0, 0}, {10, 0}, {14.9995, -4.9995, -1, 10, -4.9995}}), -1,
     ArretCompensation::ArcTropPetit, 2},
    {"ArcUnDemiMicronSurLeRayon", Suite(0, -10, {{0, 0}, {10, 0}, {15.0005, -5.0005, -1, 10, -5.0005}}), -1,
     std::nullopt},
    // A tangent arc lead-out of radius 5.05 turning to the tool's side after the short run-on:
    // no corner, nothing to reach.
    {"SortieEnArcTangent", Suite(0, -5.05, {{0, 0}, {20, 0}, {21.74, 0}, {26.79, -5.05, -1, 21.74, -5.05}}), -1,
     std::nullopt},
};

class Compensation : public ::testing::TestWithParam<Cas> {};

TEST_P(Compensation, TheControlStopsWhereTheOffsetsOfTwoMovesDoNotMeet) {
  const Cas& c = GetParam();
  const auto arret = nc::ArretSousCompensation(c.mouvements, 5, c.cote);
  ASSERT_EQ(arret.has_value(), c.genre.has_value());
  if (!arret) return;
  EXPECT_EQ(arret->genre, *c.genre);
  EXPECT_EQ(arret->mouvement, c.mouvement);
}

INSTANTIATE_TEST_SUITE_P(Cas, Compensation, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Moves that stay in the plane's place (a plunge before the first move, a rise at the end)
// change nothing.
TEST(CompensationPlan, RisesAndPlungesArePassedThrough) {
  auto v = Suite(0, -5.05, {{0, 0}, {20, 0}, {21.74, 0}, {21.74, -5.05}});
  MouvementCN descente = v.front();
  descente.x1 = descente.x0, descente.y1 = descente.y0, descente.z0 = 5;
  v.insert(v.begin(), descente);
  MouvementCN montee = v.back();
  montee.x0 = montee.x1, montee.y0 = montee.y1, montee.z1 = 2;
  v.push_back(montee);
  const auto arret = nc::ArretSousCompensation(v, 5, -1);
  ASSERT_TRUE(arret);
  EXPECT_EQ(arret->mouvement, 4u);
}

// ---- the centre's moves as the control makes them ----------------------------------------

// One centre move as expected: from (x0, y0) to (x1, y1) at z0 to z1, straight or an arc about
// (cx, cy).
struct Centre {
  double x0, y0, z0, x1, y1, z1;
  int sens = 0;
  double cx = 0, cy = 0;
};

void Comparer(const std::vector<std::vector<MouvementCN>>& chemin, const std::vector<std::vector<Centre>>& attendu) {
  ASSERT_EQ(chemin.size(), attendu.size());
  for (std::size_t k = 0; k < attendu.size(); ++k) {
    SCOPED_TRACE("move " + std::to_string(k));
    ASSERT_EQ(chemin[k].size(), attendu[k].size());
    for (std::size_t j = 0; j < attendu[k].size(); ++j) {
      const MouvementCN& m = chemin[k][j];
      const Centre& a = attendu[k][j];
      EXPECT_NEAR(m.x0, a.x0, 1e-3);
      EXPECT_NEAR(m.y0, a.y0, 1e-3);
      EXPECT_NEAR(m.z0, a.z0, 1e-9);
      EXPECT_NEAR(m.x1, a.x1, 1e-3);
      EXPECT_NEAR(m.y1, a.y1, 1e-3);
      EXPECT_NEAR(m.z1, a.z1, 1e-9);
      EXPECT_EQ(m.sens, a.sens);
      if (a.sens != 0) {
        EXPECT_NEAR(m.cx, a.cx, 1e-9);
        EXPECT_NEAR(m.cy, a.cy, 1e-9);
      }
    }
  }
}

// A contour's level left on a lead into a point and the next level entered from it, under G42
// with R 5, as a contour's levels are chained: along +X from (0, 0) to (20, 0), out to (30, -10)
// (along (1, -1) / √2), down there from Z -5 to Z -10, back in to (20, -20) (along (-1, -1) / √2),
// then the cancel. Both corners are inside ones (the path turns right, the tool on its right):
// - at (20, 0), 45°: the offsets y = -5 and the lead-out's cross 5 tan 22.5° = 2.071 before the
//   corner, at (17.929, -5);
// - at (30, -10), 90°: the offsets cross 5 √2 = 7.071 from the corner along its bisector, at
//   (22.929, -10). The control goes down there, not at (30, -10): a Ø10 there reaches X 27.929
//   at most, where one at (30, -10) would reach X 35.
// The last move ends one radius square to its end: (20, -20) + 5 (-1, 1) / √2 = (16.464, -16.464).
TEST(CheminSousCompensation, ALevelsDescentIsMadeWhereTheLeadsOffsetsCross) {
  auto v = Suite(0, 0, {{20, 0}, {30, -10}, {20, -20}});
  MouvementCN descente = v[1];
  descente.x0 = 30, descente.y0 = -10, descente.z0 = -5, descente.z1 = -10;
  v.insert(v.begin() + 2, descente);
  v[3].z0 = v[3].z1 = -10;
  const auto chemin = nc::CheminSousCompensation(v, 5, -1);
  ASSERT_TRUE(chemin);
  Comparer(*chemin, {{{0, 0, -5, 17.929, -5, -5}},
                     {{17.929, -5, -5, 22.929, -10, -5}},
                     {{22.929, -10, -5, 22.929, -10, -10}},
                     {{22.929, -10, -10, 16.464, -16.464, -10}}});
}

// The same wall along +X from (0, 0) to (20, 0), then down -Y to (20, -20), under G41 (the tool
// on the left): the entry ends square to its end at (20, 5); the corner is an outside one, gone
// round clockwise about (20, 0) from (20, 5) to (25, 0), made with the move after it, which runs
// on to (25, -20).
TEST(CheminSousCompensation, AnOutsideCornerIsGoneRoundOnAnArcOfTheRadius) {
  const auto chemin = nc::CheminSousCompensation(Suite(0, 0, {{20, 0}, {20, -20}}), 5, 1);
  ASSERT_TRUE(chemin);
  Comparer(*chemin, {{{0, 0, -5, 20, 5, -5}}, {{20, 5, -5, 25, 0, -5, -1, 20, 0}, {25, 0, -5, 25, -20, -5}}});
}

// Where the control stops, or a run that starts on an arc, no path is given.
TEST(CheminSousCompensation, NoPathWhereTheControlStops) {
  EXPECT_FALSE(nc::CheminSousCompensation(Suite(0, -5.05, {{0, 0}, {20, 0}, {21.74, 0}, {21.74, -5.05}}), 5, -1));
  EXPECT_FALSE(nc::CheminSousCompensation(Suite(0, 10, {{10, 0, -1, 0, 0}, {10, -20}}), 5, -1));
}

}  // namespace
