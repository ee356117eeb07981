// Lead moves of contouring, on the contact profile and its tool-centre companion at once.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "toolpath/ClassTraj.h"
#include "toolpath/ClassTraj_contour_detail.h"
#include "toolpath/leads.h"
#include "toolpath/tests/toolpath_checker.h"
#include "toolpath/tests/traj_access.h"

using namespace vektrajet;
using namespace toolpath_check;

namespace {

ClassGeom De(const std::vector<Record>& recs) {
  ClassGeom g;
  g.colGeom = Build(recs);
  return g;
}

// A straight open profile from (0, y) to (0.05, y), kind 3.
ClassGeom Droite(double y, double x1 = 0.05) {
  return De(Profile(3, {Line(0, y), Line(x1, y)}));
}

Record Rec(ClassGeom& g, long k) {
  Record r;
  for (int j = 0; j < 8; ++j) r[j] = g.colGeom->Item(8 * (k - 1) + 1 + j);
  return r;
}

void ExpectPt(ClassGeom& g, long k, double x, double y, double tol = 5e-6) {
  const Record r = Rec(g, k);
  EXPECT_NEAR(r[1], x, tol) << "record " << k;
  EXPECT_NEAR(r[2], y, tol) << "record " << k;
}

long Records(ClassGeom& g) { return g.colGeom->Count() / 8; }

}  // namespace

TEST(ContAccostTg, CompanionArcsAboutTheSameCentres) {
  ClassTraj t;
  ClassGeom c = Droite(0, 0.02), s = Droite(0.005, 0.02), vide1, vide2;
  ClassTrajTestAccess::ContAccostTg(t, c, vide1, s, vide2, 0.002, 0.01, 1, 1);
  ASSERT_EQ(Records(c), 1 + 2 + 1 + 3);
  ASSERT_EQ(Records(s), 1 + 2 + 1 + 3);
  // Lead-in: both from the centre (0, 0.007), arcs of type 1 about it.
  ExpectPt(c, 2, 0, 0.007);
  ExpectPt(s, 2, 0, 0.007);
  ExpectPt(c, 3, -0.00495, 0.00205);
  ExpectPt(s, 3, -0.00141, 0.00559);
  for (ClassGeom* g : {&c, &s}) {
    EXPECT_EQ(Rec(*g, 3)[0], 1);
    EXPECT_NEAR(Rec(*g, 3)[5], 0, 1e-12);
    EXPECT_NEAR(Rec(*g, 3)[6], 0.007, 1e-12);
  }
  // Lead-out about (0.02, 0.007).
  ExpectPt(c, 5, 0.02, 0);
  ExpectPt(s, 5, 0.02, 0.005);
  EXPECT_NEAR(Rec(s, 5)[5], 0.02, 1e-12);
  ExpectPt(c, 6, 0.02495, 0.00205);
  ExpectPt(s, 6, 0.02141, 0.00559);
  ExpectPt(c, 7, 0.02, 0.007);
  ExpectPt(s, 7, 0.02, 0.007);
  // Both paths are sound and the centre stays half a diameter from the contact side.
  EXPECT_TRUE(CheckStructure(*c.colGeom).empty());
  EXPECT_TRUE(CheckStructure(*s.colGeom).empty());
  auto line = Build(Profile(3, {Line(0, 0), Line(0.02, 0)}));
  EXPECT_TRUE(CheckNoGouge(*s.colGeom, *line, 0.005, 1).empty());
}

// With no clearance the companion's lead arcs have no radius: the tool centre stays on the
// lead centre, written as straight records (points of the path) while the contact profile
// keeps its arcs of radius diam/2.
TEST(ContAccostTg, NoClearanceLeavesTheCentreOnTheLeadCentre) {
  ClassTraj t;
  ClassGeom c = Droite(0, 0.02), s = Droite(0.005, 0.02), vide1, vide2;
  ClassTrajTestAccess::ContAccostTg(t, c, vide1, s, vide2, 0, 0.01, 1, 1);
  ASSERT_EQ(Records(c), 1 + 2 + 1 + 3);
  ASSERT_EQ(Records(s), 1 + 2 + 1 + 3);
  EXPECT_EQ(Rec(c, 3)[0], 1);
  EXPECT_EQ(Rec(c, 5)[0], 1);
  for (long k : {2, 3}) ExpectPt(s, k, 0, 0.005);
  for (long k : {5, 6, 7}) ExpectPt(s, k, 0.02, 0.005);
  EXPECT_EQ(Rec(s, 3)[0], 0);
  EXPECT_EQ(Rec(s, 5)[0], 0);
  EXPECT_TRUE(CheckStructure(*c.colGeom).empty());
  EXPECT_TRUE(CheckStructure(*s.colGeom).empty());
}

TEST(ContAccostArcTg, RunLengthPutsAStraightRunBeforeTheArc) {
  ClassTraj t;
  // Run length 0: the same as the tangent lead-in without overlap.
  ClassGeom c0 = Droite(0), s0 = Droite(0.005), c1 = Droite(0), s1 = Droite(0.005), v1, v2;
  ClassTrajTestAccess::ContAccostArcTg(t, c0, s0, 0.002, 0, 0.01, 1, 1);
  ClassTrajTestAccess::ContAccostTg(t, c1, v1, s1, v2, 0.002, 0.01, 1, 1);
  EXPECT_EQ(c0.colGeom->raw(), c1.colGeom->raw());
  EXPECT_EQ(s0.colGeom->raw(), s1.colGeom->raw());

  ClassGeom c = Droite(0), s = Droite(0.005);
  ClassTrajTestAccess::ContAccostArcTg(t, c, s, 0.002, 0.003, 0.01, 1, 1);
  // Centre, arc start, then (-0.003, 0) and P1.
  ExpectPt(c, 2, -0.003, 0.007);
  EXPECT_NEAR(Rec(c, 3)[5], -0.003, 1e-12);
  EXPECT_NEAR(Rec(c, 3)[6], 0.007, 1e-12);
  ExpectPt(c, 4, -0.003, 0);
  ExpectPt(c, 5, 0, 0);
  ExpectPt(s, 4, -0.003, 0.005);
  // The lead-out runs 0.003 beyond the end before its arc.
  ExpectPt(c, 7, 0.053, 0);
  EXPECT_NEAR(Rec(c, 7)[5], 0.053, 1e-12);
  ExpectPt(s, 7, 0.053, 0.005);
  EXPECT_TRUE(CheckStructure(*c.colGeom).empty());
  EXPECT_TRUE(CheckStructure(*s.colGeom).empty());
}

TEST(ContAccostNormal, BothProfilesShareTheEndsOfTheLeads) {
  ClassTraj t;
  ClassGeom c = Droite(0), s = Droite(0.005), v1, v2;
  ClassTrajTestAccess::ContAccostNormal(t, c, v1, s, v2, 0.002, 0.01, 1, 1);
  ExpectPt(c, 2, 0, 0.007);
  ExpectPt(s, 2, 0, 0.007);
  const long n = Records(c);
  ExpectPt(c, n, 0.05, 0.007);
  ExpectPt(s, n, 0.05, 0.007);
  ExpectPt(s, n - 1, 0.05, 0.005);
}

TEST(ContAccostNormal, OverlapPiecesGoInBeforeTheLeadOut) {
  ClassTraj t;
  ClassGeom c = De(Profile(1, {Line(0, 0), Line(0.02, 0), Line(0.02, 0.02), Line(0, 0)}));
  ClassGeom s = De(Profile(1, {Line(0, -0.005), Line(0.02, -0.005), Line(0.025, 0.02),
                               Line(0, -0.005)}));
  ClassGeom rc = De({{-3, 0, 1, 0, 0, 0, 0, 0}, Line(0, 0), Line(0.003, 0)});
  ClassGeom rs = De({{-3, 0, 1, 0, 0, 0, 0, 0}, Line(0, -0.005), Line(0.003, -0.005)});
  ClassTrajTestAccess::ContAccostNormal(t, c, rc, s, rs, 0.002, 0.01, -1, 1);
  const long n = Records(c);
  ExpectPt(c, n - 1, 0.003, 0);
  ExpectPt(c, n, 0.003, -0.007);
  ExpectPt(s, n - 1, 0.003, -0.005);
  EXPECT_TRUE(CheckJoins(*c.colGeom).empty());
}

TEST(ContAccostTgOuv, StraightProlongationsWithASideStep) {
  ClassTraj t;
  ClassGeom c = Droite(0), s = Droite(0.005);
  t.ContAccostTgOuv(c, s, 0.005, 0.003, 0.01, 1, 1);
  // Contact side (-10, 5) -> (-5, 0) -> (0, 0) ... (50, 0) -> (53, 0) -> (58, 5), in mm.
  ASSERT_EQ(Records(c), 1 + 2 + 2 + 2);
  ExpectPt(c, 2, -0.010, 0.005);
  ExpectPt(c, 3, -0.005, 0);
  ExpectPt(c, 4, 0, 0);
  ExpectPt(c, 5, 0.05, 0);
  ExpectPt(c, 6, 0.053, 0);
  ExpectPt(c, 7, 0.058, 0.005);
  // Centre side (-10, 5) -> (-5, 5) -> (0, 5) ... (50, 5) -> (53, 5) -> (58, 5).
  ExpectPt(s, 2, -0.010, 0.005);
  ExpectPt(s, 3, -0.005, 0.005);
  ExpectPt(s, 5, 0.05, 0.005);
  ExpectPt(s, 6, 0.053, 0.005);
  ExpectPt(s, 7, 0.058, 0.005);
  auto line = Build(Profile(3, {Line(0, 0), Line(0.05, 0)}));
  EXPECT_TRUE(CheckNoGouge(*s.colGeom, *line, 0.005, 1).empty());
  EXPECT_TRUE(CheckStructure(*c.colGeom).empty());
  EXPECT_TRUE(CheckStructure(*s.colGeom).empty());
}

TEST(ContAccostTgOuv, NoSideMakesStraightLeads) {
  ClassTraj t;
  ClassGeom c = Droite(0), s = Droite(0);
  t.ContAccostTgOuv(c, s, 0.005, 0.003, 0.01, 0, 1);
  // The side points fall on the prolongation, onto their neighbours.
  ExpectPt(c, 2, -0.005, 0);
  ExpectPt(c, 3, -0.005, 0);
  ExpectPt(s, 2, -0.005, 0);
  ExpectPt(s, 3, 0, 0);
  ExpectPt(c, 6, 0.053, 0);
  ExpectPt(c, 7, 0.063, 0);
  ExpectPt(s, 6, 0.058, 0);
  ExpectPt(s, 7, 0.063, 0);
}

TEST(ContAccostRampeOuv, ApproachAndRetractPairsAtTheClearance) {
  ClassTraj t;
  ClassGeom c = Droite(0), s = Droite(0.005), a, as, r, rs;
  t.ContAccostRampeOuv(c, s, a, as, r, rs, 3, 0.005, 0.003, 0.02, 0.002, 0.01, 1, 1);
  // Code 3: the prolongations climb one pass depth away from the profile.
  ExpectPt(c, 2, -0.005, 0);
  EXPECT_NEAR(Rec(c, 2)[3], 0.002, 1e-12);
  const long n = Records(c);
  ExpectPt(c, n, 0.053, 0);
  EXPECT_NEAR(Rec(c, n)[3], 0.002, 1e-12);
  ExpectPt(s, 2, -0.005, 0.005);
  // Approach pair: marker, then 1 mm + R back, 1 mm back, above the run-in start.
  ASSERT_EQ(Records(a), 4);
  EXPECT_EQ(Rec(a, 1)[0], -2);
  EXPECT_EQ(Rec(a, 1)[2], 3);
  ExpectPt(a, 2, -0.011, 0);
  ExpectPt(a, 3, -0.006, 0);
  ExpectPt(a, 4, -0.005, 0);
  EXPECT_NEAR(Rec(a, 4)[3], 0.02, 1e-12);
  ExpectPt(as, 2, -0.011, 0);
  ExpectPt(as, 3, -0.006, 0.005);
  ExpectPt(as, 4, -0.005, 0.005);
  // Retract pair, no marker.
  ASSERT_EQ(Records(r), 3);
  ExpectPt(r, 1, 0.053, 0);
  ExpectPt(r, 2, 0.054, 0);
  ExpectPt(r, 3, 0.059, 0);
  ExpectPt(rs, 1, 0.053, 0.005);
  ExpectPt(rs, 2, 0.054, 0.005);
  ExpectPt(rs, 3, 0.059, 0);

  // Other codes keep the prolongations at the profile's Z.
  for (int code : {2, 6, 7}) {
    ClassGeom c2 = Droite(0), s2 = Droite(0.005), a2, as2, r2, rs2;
    t.ContAccostRampeOuv(c2, s2, a2, as2, r2, rs2, code, 0.005, 0.003, 0.02, 0.002, 0.01, 1, 1);
    EXPECT_NEAR(Rec(c2, 2)[3], 0, 1e-12) << code;
  }
}

TEST(ContAccostRampeOuv, NoClearanceKeepsTheEnds) {
  ClassTraj t;
  ClassGeom c = Droite(0), s = Droite(0.005), a, as, r, rs;
  t.ContAccostRampeOuv(c, s, a, as, r, rs, 2, 0, 0, 0.02, 0.002, 0.01, 1, 1);
  EXPECT_EQ(Records(c), 3);
  EXPECT_EQ(Records(s), 3);
  ExpectPt(a, 4, 0, 0);  // straight above the first point
  ExpectPt(r, 1, 0.05, 0);
}

TEST(ContAccostRampeOuv, SecondProfileReplacesTheApproachAndAddsToTheRetract) {
  ClassTraj t;
  auto recs = Profile(3, {Line(0, 0), Line(0.05, 0)});
  auto second = Profile(4, {Line(0, 0.03), Line(0.05, 0.03)});
  recs.insert(recs.end(), second.begin(), second.end());
  ClassGeom c = De(recs), s = De(recs), a, as, r, rs;
  t.ContAccostRampeOuv(c, s, a, as, r, rs, 2, 0.005, 0.003, 0.02, 0.002, 0.01, 1, 1);
  t.ContAccostRampeOuv(c, s, a, as, r, rs, 2, 0.005, 0.003, 0.02, 0.002, 0.01, 1, 2);
  EXPECT_EQ(Records(a), 4);
  EXPECT_EQ(Rec(a, 1)[2], 3);  // the first profile's marker values
  ExpectPt(a, 4, -0.005, 0.03);
  EXPECT_EQ(Records(r), 6);
}

// How far a wall's end runs on out through an open pocket's open side, here the X axis from
// (0, 0) to (0.03, 0) with the pocket on +Y, for a clearance of 0.013 (metres).
TEST(RunOutThroughOpening, RunsFarEnoughForTheLeadToStandBeyondTheOpening) {
  ClassGeom g = De(Profile(5, {Line(0, 0), Line(0.03, 0)}));
  auto v = g.colGeom;
  Record autre = Rec(g, 1);
  autre[2] = 4;  // the same element in a wall profile: no opening
  ClassGeom mur = De({autre, Rec(g, 2), Rec(g, 3)});
  const auto openings = leads::OpeningsOf(*v);
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_TRUE(leads::OpeningsOf(*mur.colGeom).empty());
  const ClassPoint O(0, 0), Q(0.01, 0), loin(0.01, 0.001);
  const double a60 = 60 * kPi / 180;
  struct Cas {
    ClassPoint bout, P;
    double dir, lateral, cote, attendu;
  };
  const Cas cas[] = {
      // A wall square to the opening, a lead beside it along the opening: 0.013 straight out.
      {Q, Q, -kPiSur2, 0.013, 0, 0.013},
      // The wall leaves (0.01, 0) at 60°: the run goes out at 240°, 0.013 / sin 60° = 0.015011;
      // a lead on its right (at -30°) leans out of the pocket and asks no more, one on its left
      // (at 150°) leans back by 0.013 sin 30° = 0.0065: (0.013 + 0.0065) / sin 60° = 0.022517.
      {Q, Q, a60 + kPi, 0.013, a60 - kPiSur2, 0.0150111},
      {Q, Q, a60 + kPi, 0.013, a60 + kPiSur2, 0.0225167},
      // The end of the contact path already 0.004 beyond: 0.009 to go.
      {Q, ClassPoint(0.01, -0.004), -kPiSur2, 0, 0, 0.009},
      // Already far enough beyond, a wall's end on no opening, a run along the opening: none.
      {O, ClassPoint(0, -0.02), -kPiSur2, 0, 0, 0},
      {loin, loin, -kPiSur2, 0, 0, 0},
      {Q, Q, kPi + 0.05, 0, 0, 0},
  };
  for (const Cas& c : cas)
    EXPECT_NEAR(leads::RunOutThroughOpening(openings, c.bout, c.P, c.dir, c.lateral, c.cote, 0.013), c.attendu, 1e-7)
        << c.bout.x << " " << c.bout.y << " " << c.dir;
}

// The run goes on before the first point or past the last one, on the contact path and on the
// centre path alike, in the end element's direction.
TEST(RunOn, BothPathsRunOnInTheirEndElementsDirection) {
  ClassGeom c = Droite(0), s = Droite(0.005);
  leads::RunOn(c, s, 0.013, true, 1);
  leads::RunOn(c, s, 0.002, false, 1);
  ASSERT_EQ(Records(c), 5);
  ASSERT_EQ(Records(s), 5);
  for (const auto& [g, y] : {std::pair{&c, 0.0}, std::pair{&s, 0.005}}) {
    ExpectPt(*g, 2, -0.013, y);
    ExpectPt(*g, 3, 0, y);
    ExpectPt(*g, 4, 0.05, y);
    ExpectPt(*g, 5, 0.052, y);
  }
  leads::RunOn(c, s, 0, true, 1);
  EXPECT_EQ(Records(c), 5);
}

// A closed profile whose end meets its start on a tangent, as read from a part: a stadium 50 x 20
// run counter-clockwise from the middle of its side y 0, its last side ending 3 pm and 2 pm off
// the start. Worked from the start, the lead point is (0.025, 0.007) (the lead's radius 2 + 5 mm
// to the left); from the end it would fall a few picometres away, a move too short for the
// program to write between the lead-out and the next level's lead-in, on which the control's
// radius compensation stops. Both leads end on the lead-in's own point, to the bit; a profile
// ending a millimetre off its start keeps its own lead-out.
TEST(ContAccostClosed, TheLeadOutComesBackToTheLeadInsOwnPoint) {
  auto stade = [](double dx, double dy) {
    return De(Profile(1, {Line(0.025, 0), Arc(1, 0.05, 0, 0.05, 0.01), Line(0.05, 0.02), Arc(1, 0, 0.02, 0, 0.01),
                          Line(0, 0), Line(0.025 + dx, dy)}));
  };
  auto centre = [](double dx, double dy) {
    return De(Profile(1, {Line(0.025, 0.005), Arc(1, 0.05, 0.005, 0.05, 0.01), Line(0.05, 0.015),
                          Arc(1, 0, 0.015, 0, 0.01), Line(0, 0.005), Line(0.025 + dx, 0.005 + dy)}));
  };
  struct Cas {
    const char* what;
    bool normal;
    double dx, dy;   // how far the profile's end stands off its start
    double xFin;     // where the lead-out ends
  };
  const Cas cas[] = {
      {"tangent, a few picometres off", false, 3e-12, 2e-12, 0.025},
      {"normal, a few picometres off", true, 3e-12, 2e-12, 0.025},
      {"tangent, a millimetre short", false, -0.001, 0, 0.024},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.what);
    ClassTraj t;
    ClassGeom c = stade(k.dx, k.dy), s = centre(k.dx, k.dy), v1, v2;
    if (k.normal) ClassTrajTestAccess::ContAccostNormal(t, c, v1, s, v2, 0.002, 0.01, 1, 1);
    else ClassTrajTestAccess::ContAccostTg(t, c, v1, s, v2, 0.002, 0.01, 1, 1);
    ExpectPt(c, 2, 0.025, 0.007, 1e-12);
    for (ClassGeom* g : {&c, &s}) {
      const Record fin = Rec(*g, Records(*g));
      if (k.xFin == 0.025) {
        EXPECT_EQ(fin[1], Rec(c, 2)[1]);
        EXPECT_EQ(fin[2], Rec(c, 2)[2]);
      } else {
        EXPECT_NEAR(fin[1], k.xFin, 1e-12);
        EXPECT_NEAR(fin[2], 0.007, 1e-12);
      }
    }
    EXPECT_TRUE(CheckStructure(*c.colGeom).empty());
    EXPECT_TRUE(CheckStructure(*s.colGeom).empty());
  }
}

// A wall along +X from (0, 0), the tool on its left (+Y), its end against material at X 20.5,
// split a little before that end where the contour's offset changes along it (the allowance, the
// held tool's reach): the end piece, 0.5 or 0.2 mm long, stands in line with the wall. Ø10 (R 5):
// the piece alone is shorter than what the control backs the tool off a corner by; written as one
// with the wall, the wall ends on one element from X 0 to X 20.5 and the tool leaves it straight
// across, to 0.05 beyond its radius off the end, (20.5, 5.05), on both paths; no half circle. (A
// half circle after the piece alone meets it, once the program's digits are rounded, at a corner
// the control cannot reach.) Worked by hand.
TEST(LeadsAuxBoutsContreMatiere, AnEndPieceUnderAMillimetreInLineWithItsWallIsLedAcrossAsOne) {
  for (const double piece : {0.0005, 0.0002}) {
    SCOPED_TRACE(piece);
    const double x = 0.0205;
    ClassGeom c = De(Profile(3, {Line(0, 0), Line(x - piece, 0), Line(x, 0)}));
    ClassGeom s = De(Profile(3, {Line(0, 0.005), Line(x - piece, 0.005), Line(x, 0.005)}));
    const std::array<ClassPoint, 2> pc = {ClassPoint(0, 0), ClassPoint(x, 0)};
    const std::array<ClassPoint, 2> ps = {ClassPoint(0, 0.005), ClassPoint(x, 0.005)};
    contour::LeadsAuxBoutsContreMatiere(c, s, {false, true}, pc, ps, {0.003, 0.003}, 0.005, 1, 1);
    for (ClassGeom* g : {&c, &s}) {
      ASSERT_EQ(Records(*g), 1 + 3);
      for (long k = 2; k <= Records(*g); ++k) EXPECT_EQ(Rec(*g, k)[0], 0) << "record " << k;
      ExpectPt(*g, 3, x, g == &c ? 0 : 0.005, 1e-9);
      ExpectPt(*g, 4, x, 0.00505, 1e-9);
    }
    ExpectPt(c, 2, 0, 0, 1e-9);
    ExpectPt(s, 2, 0, 0.005, 1e-9);
  }
}
