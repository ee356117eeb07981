// The holding-tab builders: relieved centring, probes, support areas, contacts, technology
// marks, arrow and two-support contacts, with points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "setupdoc/symbols/constructeurs.h"

using namespace mirel;

namespace {
// Coordinates are in metres and the expected points are worked out by hand to seven decimals, so
// their rounding error of up to 5e-8 stays inside this tolerance of 0.1 micrometre.
constexpr double kTol = 1e-7;

// Holds the three arguments that most builders take. A fresh one is made for each scenario because
// builders append to e.colSeg, and the checks below address segments by their index. Inputs a test
// does not set keep their defaults, and several expected values depend on those.
struct Cas {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  Cas() { in.onglet = 2; }
};

// Checks x and y separately without stopping the test, so a wrong point reports both coordinates.
// It does not guard the index used to fetch the point.
void Point(const ClassPoint& p, double x, double y, const std::string& quoi) {
  EXPECT_NEAR(p.x, x, kTol) << quoi;
  EXPECT_NEAR(p.y, y, kTol) << quoi;
}

// Straight distance between the two ends; for an arc this is the chord, not the length along the
// curve.
double Longueur(const ClassSegment& s) { return s.pDeb.Distance(s.pFin); }
}  // namespace

TEST(SymboleMaintien, RelievedCentringBandOffsets) {
  Cas c;
  c.in.tbSymbole = "3";
  c.in.tbDiam = "20";
  c.in.tbAngle = "0";
  ASSERT_TRUE(TraceCentreurDegage(c.e, c.a, c.in));
  // rho 10 mm, h 2.5 mm: strokes at -2.5, -2.2, ..., 2.6, 2.9 mm (19), full chords along x.
  ASSERT_EQ(c.e.colSeg.size(), 1u + 19);
  for (int i = 0; i < 19; ++i) {
    const double t = -0.0025 + 0.0003 * i;
    const auto& s = c.e.colSeg[1 + i];
    EXPECT_NEAR(s.pDeb.y, t, 1e-9);
    // Half the chord at offset t: for t = -2.5 mm it is sqrt(100 - 6.25) = 9.682 mm. The next
    // check needs the start to be its mirror image, which holds because the band is at angle 0.
    EXPECT_NEAR(s.pFin.x, std::sqrt(0.01 * 0.01 - t * t), 1e-9);
    EXPECT_NEAR(s.pDeb.x, -s.pFin.x, 1e-9);
  }
}

// The band turns with the typed angle. At 90 degrees the strokes are the vertical chords x = -t;
// at other angles each stroke is a chord of the circle along the angle, t from the centre on the
// side of angle + 90 degrees.
TEST(SymboleMaintien, RelievedCentringBandAtOtherAngles) {
  const double rho = 0.01;
  // 90 gives ends that can be written down directly; the others put the stroke direction in each
  // of the four quadrants, so a lost sign or a reversed stroke shows up.
  for (const char* angle : {"90", "30", "135", "225", "300"}) {
    Cas c;
    c.in.tbSymbole = "3";
    c.in.tbDiam = "20";
    c.in.tbAngle = angle;
    ASSERT_TRUE(TraceCentreurDegage(c.e, c.a, c.in)) << angle;
    ASSERT_EQ(c.e.colSeg.size(), 1u + 19) << angle;
    const double phi = std::stod(angle) * 3.14159265358979 / 180;
    for (int i = 0; i < 19; ++i) {
      const double t = -0.0025 + 0.0003 * i, w = std::sqrt(rho * rho - t * t);
      const auto& s = c.e.colSeg[1 + i];
      if (std::string(angle) == "90") {
        Point(s.pDeb, -t, -w, "start");
        Point(s.pFin, -t, w, "end");
        continue;
      }
      EXPECT_NEAR(std::hypot(s.pDeb.x, s.pDeb.y), rho, 1e-12) << angle << " " << i;
      EXPECT_NEAR(std::hypot(s.pFin.x, s.pFin.y), rho, 1e-12) << angle << " " << i;
      // Passing phi through sin and cos wraps it into the range of atan2, so 225 is compared as
      // -135 and 300 as -60. The check also fixes which end is the start.
      EXPECT_NEAR(std::atan2(s.pFin.y - s.pDeb.y, s.pFin.x - s.pDeb.x), std::atan2(std::sin(phi), std::cos(phi)), 1e-9)
          << angle << " " << i;
      const double mx = (s.pDeb.x + s.pFin.x) / 2, my = (s.pDeb.y + s.pFin.y) / 2;
      // Projects the chord's midpoint on the direction angle + 90 degrees, which gives the signed
      // offset. At 30 degrees and t = -2.5 mm the midpoint is (1.25, -2.165) mm, and -0.625 -
      // 1.875 = -2.5.
      EXPECT_NEAR(-mx * std::sin(phi) + my * std::cos(phi), t, 1e-12) << angle << " " << i;
    }
  }
}

TEST(SymboleMaintien, SmallRelievedCentringDrawsOnlyChordsInside) {
  // rho 0.5 mm: the band runs to offsets beyond the circle; those strokes are left out
  // instead of taking the root of a negative number.
  Cas c;
  c.in.tbDiam = "1";
  ASSERT_TRUE(TraceCentreurDegage(c.e, c.a, c.in));
  // At least one stroke must remain after segment 0, otherwise the loop below would pass without
  // checking anything.
  ASSERT_GT(c.e.colSeg.size(), 1u);
  for (std::size_t i = 1; i < c.e.colSeg.size(); ++i) EXPECT_LT(std::fabs(c.e.colSeg[i].pDeb.y), 0.0005);
}

TEST(SymboleMaintien, Probes) {
  {
    Cas c;
    c.in.tbSymbole = "7";
    ASSERT_TRUE(TracePalpeur(c.e, c.a, c.in));
    ASSERT_EQ(c.e.colSeg.size(), 4u);
    const double r[4] = {0.001, 0.0007, 0.0004, 0.0001};
    // Each ring is a circle segment whose start point lies on its circumference, so with the
    // centre at the origin the start's x is the radius. The radii fall by 0.3 mm.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.e.colSeg[i].TypeSegment, "C");
      Point(c.e.colSeg[i].pDeb, r[i], 0, "ring");
      Point(c.e.colSeg[i].pCen, 0, 0, "centre");
    }
    EXPECT_EQ(c.e.InverserDirVisible, 0);
  }
  {
    Cas c;
    c.in.tbSymbole = "6";
    ASSERT_TRUE(TracePalpeur(c.e, c.a, c.in));
    ASSERT_EQ(c.e.colSeg.size(), 5u);
    Point(c.e.colSeg[0].pFin, -0.01, 0, "stem");
    Point(c.e.colSeg[1].pCen, -0.001, 0, "disc centre");
    Point(c.e.colSeg[1].pDeb, 0, 0, "largest ring through the anchor");
    EXPECT_EQ(c.e.InverserDirVisible, 1);
  }
}

// For each distance in d the builder must add four chords after the first three segments, so 6 mm
// gives 7 segments and 20 mm gives 15.
TEST(SymboleMaintien, CircularAreaChordSets) {
  struct T { const char* diam; std::vector<double> d; };
  for (const T& t : {T{"6", {0.002}}, T{"20", {0.0025, 0.005, 0.0075}}}) {
    Cas c;
    c.in.tbDiam = t.diam;
    ASSERT_TRUE(TraceAppuiCirculaire(c.e, c.a, c.in));
    ASSERT_EQ(c.e.colSeg.size(), 3 + 4 * t.d.size()) << t.diam;
    const double rho = rt::Val(t.diam) / 2000;
    for (std::size_t i = 0; i < t.d.size(); ++i) {
      for (int j = 0; j < 4; ++j) {
        const auto& s = c.e.colSeg[3 + 4 * i + j];
        // Both ends on the circle, the chord at distance d from the centre.
        EXPECT_NEAR(std::hypot(s.pDeb.x, s.pDeb.y), rho, 1e-9);
        EXPECT_NEAR(std::hypot(s.pFin.x, s.pFin.y), rho, 1e-9);
        // Recovers the distance from the centre out of the chord length, whatever the chord's
        // direction. For rho 10 mm and a chord of 17.32 mm it is sqrt(100 - 75) = 5 mm.
        EXPECT_NEAR(std::sqrt(rho * rho - Longueur(s) * Longueur(s) / 4), t.d[i], 1e-9);
      }
    }
  }
}

TEST(SymboleMaintien, RectangleSnapsAndHatchesSideToSide) {
  Cas c;
  // The side is placed at 33 degrees so that the builder has to snap it; the checks below expect
  // 35 degrees with the 20 mm length unchanged.
  c.e.PtSommet2 = ClassPoint(0.02 * std::cos(33 * kPiSymb / 180), 0.02 * std::sin(33 * kPiSymb / 180));
  c.e.PtSommet3 = ClassPoint(0.0, 0.03);
  c.e.EtapeSaisie = 3;
  c.e.Message("Appuyer sur le bouton Appliquer");
  // Setting the prompt may itself raise this flag, so it is lowered here; a true value afterwards
  // can then come only from the builder.
  c.e.tMessageChange = false;
  ASSERT_TRUE(TraceAppuiRectangulaire(c.e, c.a, c.in));
  // The pick prompt is cleared by the builder itself.
  EXPECT_TRUE(c.e.tMessageChange);
  EXPECT_EQ(c.e.tMessage, "");
  EXPECT_NEAR(std::atan2(c.e.PtSommet2.y, c.e.PtSommet2.x), 35 * kPiSymb / 180, 1e-12);
  EXPECT_NEAR(std::hypot(c.e.PtSommet2.x, c.e.PtSommet2.y), 0.02, 1e-12);
  EXPECT_EQ(c.e.EtapeSaisie, 0);
  ASSERT_GT(c.e.colSeg.size(), 4u);
  // The corners are read back from the drawn sides, since snapping moves them from the picked
  // points. Segment 3 ends at D4, not at O, so its end gives the fourth corner.
  const ClassPoint O, S2 = c.e.colSeg[0].pFin, C3 = c.e.colSeg[1].pFin, D4 = c.e.colSeg[3].pFin;
  EXPECT_NEAR(S2.Distance(C3), O.Distance(D4), 1e-9);
  // Every hatch line ends on two sides of the rectangle.
  auto surCote = [&](const ClassPoint& p) {
    const ClassPoint cotes[4][2] = {{O, S2}, {S2, C3}, {C3, D4}, {D4, O}};
    // A point is on a side when its distances to the two ends add up to the side's length; a point
    // off the side gives a larger sum.
    for (const auto& k : cotes)
      if (std::fabs(p.Distance(k[0]) + p.Distance(k[1]) - k[0].Distance(k[1])) < 1e-9) return true;
    return false;
  };
  for (std::size_t i = 4; i < c.e.colSeg.size(); ++i) {
    EXPECT_TRUE(surCote(c.e.colSeg[i].pDeb)) << i;
    EXPECT_TRUE(surCote(c.e.colSeg[i].pFin)) << i;
  }
}

TEST(SymboleMaintien, RectangleSpacingSmallAndLong) {
  // 3 mm x 3.4 mm: g = 3 / 1.4 mm; the first stroke stands g along the bisector from O.
  Cas c;
  c.e.PtSommet2 = ClassPoint(0.003, 0);
  c.e.PtSommet3 = ClassPoint(0.003, 0.0034);
  ASSERT_TRUE(TraceAppuiRectangulaire(c.e, c.a, c.in));
  const double g = 0.003 / 1.4;
  ASSERT_GT(c.e.colSeg.size(), 4u);
  const auto& h = c.e.colSeg[4];
  // Perpendicular to 45 degrees through (g cos45, g sin45): x + y = g * sqrt(2).
  EXPECT_NEAR(h.pDeb.x + h.pDeb.y, g * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(h.pFin.x + h.pFin.y, g * std::sqrt(2.0), 1e-9);
  Cas l;
  l.e.PtSommet2 = ClassPoint(0.003, 0);
  l.e.PtSommet3 = ClassPoint(0.003, 0.04);
  ASSERT_TRUE(TraceAppuiRectangulaire(l.e, l.a, l.in));
  // Only the second side has grown, to 40 mm, and the first stroke now stands 2.5 mm from O
  // instead of 3 / 1.4 = 2.143 mm, so x + y is 3.536 mm.
  EXPECT_NEAR(l.e.colSeg[4].pDeb.x + l.e.colSeg[4].pDeb.y, 0.0025 * std::sqrt(2.0), 1e-9);
}

TEST(SymboleContact, TouchesAtScaleOne) {
  {
    Cas c;
    TraceContactPonctuel(c.e, c.in, 0, 0);
    ASSERT_EQ(c.e.colSeg.size(), 1u);
    // Both ends are 4.9497 mm from the centre in x and in y, so the radius is 7 mm and the arc
    // runs from -45 to 45 degrees. Its foremost point, -7 + 7, is the anchor.
    Point(c.e.colSeg[0].pDeb, -0.0020503, -0.0049497, "start");
    Point(c.e.colSeg[0].pFin, -0.0020503, 0.0049497, "end");
    Point(c.e.colSeg[0].pCen, -0.007, 0, "centre");
  }
  {
    Cas c;
    c.in.tbEchelle = "2";
    TraceContactSurfacique(c.e, c.in, 0, 0);
    ASSERT_EQ(c.e.colSeg.size(), 5u);
    Point(c.e.colSeg[0].pDeb, -0.004, 0.01, "20 mm wide, 4 mm edges");
    Point(c.e.colSeg[1].pCen, -0.0002, 0.0098, "corner radius 0.2 mm");
  }
  {
    Cas c;
    TraceContactStrie(c.e, c.in, 0, 0);
    ASSERT_EQ(c.e.colSeg.size(), 8u);
    // The labels count segments from one: "4" is colSeg[3] and "8" is colSeg[7].
    Point(c.e.colSeg[3].pDeb, -0.003, -0.006, "4");
    Point(c.e.colSeg[7].pFin, 0, 0.0045, "8");
  }
  {
    Cas c;
    TracePointeFixe(c.e, c.in);
    // The flanks lean 30 degrees from the axis and would meet at 4.1340 + 0.5 * sqrt(3) = 5 mm.
    // The other flank ends 7 mm further out, at 4.1340 - 7 * sqrt(3) = -7.9904 mm.
    Point(c.e.colSeg[0].pDeb, 0.0041340, 0.0005, "flank");
    Point(c.e.colSeg[1].pFin, -0.0079904, -0.0075, "flank");
  }
  {
    Cas c;
    TracePointeTournante(c.e, c.in);
    ASSERT_EQ(c.e.colSeg.size(), 4u);
    // Q1 stands 0.1 mm from (4.9, 0) in the direction of 60 degrees, square to the flank. The
    // flank is 15 mm long: 4.95 - 15 * cos 30 = -8.0404 and 0.0866 + 7.5 = 7.5866 mm.
    Point(c.e.colSeg[0].pDeb, 0.00495, 0.0000866, "Q1");
    Point(c.e.colSeg[0].pFin, -0.0080404, 0.0075866, "far end");
    Point(c.e.colSeg[1].pFin, -0.0080404, -0.0075866, "far end");
    Point(c.e.colSeg[3].pCen, 0.0015, 0, "rotation circle");
  }
  {
    Cas c;
    TraceContactDegage(c.e, c.in, 0.015);
    ASSERT_EQ(c.e.colSeg.size(), 13u);
    // Both ends of the pad's face stop 0.1 mm short of its limits, which leaves the room for the
    // corners.
    Point(c.e.colSeg[2].pDeb, 0, 0.005 + 0.0001, "pad from 5 mm");
    Point(c.e.colSeg[2].pFin, 0, 0.015 - 0.0001, "to 15 mm");
    Point(c.e.colSeg[12].pDeb, -0.0025, -0.015, "last edge");
  }
  {
    Cas c;
    TraceContactCuvette(c.e, c.in, 0.0025);
    // The bottom stays in the list even with no length, so the indices of the segments after it do
    // not shift. The flank checked below starts 5 mm from this point at 45 degrees: -2.5 + 3.5355
    // = 1.0355 mm.
    Point(c.e.colSeg[1].pDeb, -0.0025, 0, "bottom of zero length");
    Point(c.e.colSeg[1].pFin, -0.0025, 0, "bottom of zero length");
    Point(c.e.colSeg[0].pDeb, 0.0010355, 0.0035355, "flank");
  }
}

TEST(SymboleContact, VBlockDepthsAndMoveToCentre) {
  struct T { const char* diam; double h, k, m; };
  // h is r * sqrt(2), the depth at which 45 degree flanks touch a circle of radius r about the
  // origin. For 10 mm, k is h / 4 = 1.7678 mm; for 40 mm a quarter would be 7.07 mm and k is 2.5
  // mm.
  for (const T& t : {T{"10", 0.007071, 0.0017678, 0.0075}, T{"40", 0.028284, 0.0025, 0.027}}) {
    Cas c;
    c.in.tbEchelle = "3";  // the V does not follow s
    const double r = rt::Val(t.diam) / 2000;
    EXPECT_NEAR(TraceContactVe(c.e, c.in, r), t.h, 1e-6);
    ASSERT_EQ(c.e.colSeg.size(), 7u);
    Point(c.e.colSeg[0].pFin, -t.h + t.k, t.k, std::string("C ") + t.diam);
    EXPECT_NEAR(Longueur(c.e.colSeg[0]), t.m, 1e-7);
    Point(c.e.colSeg[3].pDeb, -t.h, t.k - 0.0001, "slot");
  }
  Cas c;
  c.e.Rayon = 0.01;
  c.e.PtCentre = ClassPoint(0.1, 0.1);
  // PtSymb is not set beforehand, so the value checked next has to be written by this call from
  // PtCentre.
  TraceContactVe(c.e, c.in, 0.01);
  Point(c.e.PtSymb, 0.1, 0.1, "anchor on the centre");
}

TEST(SymboleTechno, MarksAndDepths) {
  // (technology, depth, segment, point of it, expected) at s = 1, theta 0.
  {
    Cas c;
    TraceAppuiFixe(c.e, c.in, 0);
    Point(c.e.colSeg[0].pDeb, -0.015, 0.00225, "rough");
    c.in.opSurfaceBrute = false;
    // The last argument pushes the mark back along the axis: -15 - 3 = -18 mm. Calls append to the
    // same list, so this mark is segment 1 and the next one segment 2.
    TraceAppuiFixe(c.e, c.in, 0.003);
    Point(c.e.colSeg[1].pDeb, -0.018, 0.0015, "machined, striated depth");
    TraceAppuiFixe(c.e, c.in, 1.4142 * 0.005);
    EXPECT_NEAR(c.e.colSeg[2].pDeb.x, -0.015 - 0.007071, 1e-9);
  }
  {
    Cas c;
    TraceCentrageFixe(c.e, c.in, 0);
    Point(c.e.colSeg[0].pCen, -0.0165, 0, "fixed centring");
    TraceCentrageIrreversible(c.e, c.in, 0);
    EXPECT_EQ(c.e.colSeg.size(), 1u + 7);
    Point(c.e.colSeg[7].pDeb, -0.0207, 0, "spring end");
    TraceSystemeSerrage(c.e, c.in, 0);
    // The clamping marks start at index 8, after one segment of fixed centring and seven of
    // irreversible centring. T1 and T2 mirror each other through (-14.5, 0) mm.
    Point(c.e.colSeg[8 + 2].pDeb, -0.0142805, 0.0010365, "T1");
    Point(c.e.colSeg[8 + 2].pFin, -0.0147195, -0.0010365, "T2");
  }
  {
    Cas c;
    TraceSerrageConcentrique(c.e, c.in, 0);
    ASSERT_EQ(c.e.colSeg.size(), 2u);
    Point(c.e.colSeg[0].pDeb, -0.0194625, 0.0017610, "Q");
    Point(c.e.colSeg[1].pCen, -0.0161138, 0.0004395, "N");
  }
  {
    Cas c;
    TraceSoutienIrreversible(c.e, c.in, 0);
    Point(c.e.colSeg[1].pFin, -0.015, 0.0025, "slant");
    TraceSoutienReversible(c.e, c.in, 0);
    // Segments 0 and 1 belong to the irreversible support, 2 to 7 to the rough reversible one, so
    // the machined one starts at 8.
    Point(c.e.colSeg[2].pDeb, -0.0122188, -0.00075, "rough first stroke");
    c.in.opSurfaceBrute = false;
    TraceSoutienReversible(c.e, c.in, 0);
    Point(c.e.colSeg[8].pDeb, -0.0125, 0, "machined first stroke");
  }
}

TEST(SymboleFleche, StrokesAndShafts) {
  struct T { const char* s; std::size_t traits; };
  for (const T& t : {T{"1", 16}, T{"2", 32}, T{"0.5", 7}}) {
    Cas c;
    c.in.tbEchelle = t.s;
    c.in.opSurfaceBrute = false;
    TraceFleche(c.e, c.in, 0);
    // A machined surface gives one shaft where a rough one gives two; the 6 is the same at each
    // scale and only the number of strokes changes with it.
    EXPECT_EQ(c.e.colSeg.size(), 1 + 6 + t.traits) << t.s;
  }
  Cas c;
  c.in.cbTechno = 5;
  TraceFleche(c.e, c.in, 0);
  EXPECT_NEAR(Longueur(c.e.colSeg[0]), 0.009962, 1e-12);
  EXPECT_NEAR(Longueur(c.e.colSeg[1]), 0.010476, 1e-12);
  Point(c.e.colSeg[0].pDeb, -0.005, 0.00075, "left shaft");
  Cas m;
  m.in.opPosition = false;
  m.in.cbTechno = -1;
  TraceFleche(m.e, m.in, 0.002);
  ASSERT_EQ(m.e.colSeg.size(), 2u + 6);
  // With a depth of 2 mm and no technology selected the shafts have no length but are still
  // stored, so the head keeps starting at segment 2. Its base moves from -5 to -7 mm.
  EXPECT_NEAR(Longueur(m.e.colSeg[0]), 0, 1e-15);
  Point(m.e.colSeg[2].pDeb, -0.007, 0.002707, "head base behind the depth");
}

TEST(SymbolePalonnier, RockerAndRefusals) {
  // Has to exist before the builders run, since the refusals below are read back from its recorded
  // calls.
  rt::MsgBoxRecorder boites;
  {
    Cas c;
    c.in.cbContact = 9;
    c.e.AngSymb = 3 * kPiSymb / 2;  // 270 typed: turned towards the supports
    // Supports and anchor are given in drawing coordinates while segments are relative to the
    // anchor: support 1 at (0.09, 0.12) becomes A1 at (-0.01, 0.02).
    c.e.PtSymb = ClassPoint(0.1, 0.1);
    c.e.PtAppui1 = ClassPoint(0.09, 0.12);
    c.e.PtAppui2 = ClassPoint(0.11, 0.12);
    EXPECT_NEAR(TraceContactPalonnier(c.e, c.in, true), 0.0015, 1e-15);
    EXPECT_NEAR(c.e.AngSymb, kPiSymb / 2, 1e-9);
    EXPECT_EQ(c.e.EtapeSaisie, 0);
    EXPECT_TRUE(c.e.ContactAZero);
    // Two domed touches, then the arms: arm 1 ends by the cross line through O at v 10 mm.
    ASSERT_EQ(c.e.colSeg.size(), 2u + 4 + 3);
    Point(c.e.colSeg[2].pDeb, -0.01, 0.02, "A1");
    Point(c.e.colSeg[2].pFin, -0.01, 0.0001, "S1 + 0.1 mm along theta");
    Point(c.e.colSeg[6].pCen, 0, 0, "pivot at O");
  }
  {
    // At s = 2 the arms' corners are 0.2 mm: arm 1 ends 0.2 mm ahead of the cross line, its
    // corner arc turning 0.2 mm towards -v (theta = pi/2: towards +x).
    Cas c;
    c.in.cbContact = 9;
    c.in.tbEchelle = "2";
    c.e.AngSymb = kPiSymb / 2;
    c.e.PtAppui1 = ClassPoint(-0.01, 0.03);
    c.e.PtAppui2 = ClassPoint(0.01, 0.03);
    EXPECT_NEAR(TraceContactPalonnier(c.e, c.in, true), 0.003, 1e-15);
    ASSERT_EQ(c.e.colSeg.size(), 2u + 4 + 3);
    Point(c.e.colSeg[2].pFin, -0.01, 0.0002, "S1 + 0.2 mm along theta");
    Point(c.e.colSeg[3].pFin, -0.0098, 0, "E1 = S1 + 0.2 mm to the right");
  }
  {
    Cas c;
    c.in.cbContact = 10;
    c.e.AngSymb = kPiSymb / 2;
    c.e.PtAppui1 = ClassPoint(-0.01, 0.003);
    c.e.PtAppui2 = ClassPoint(0.01, 0.02);
    TraceContactPalonnier(c.e, c.in, true);
    // Pivot moved back to 6.5 mm behind the nearer projection (3 mm ahead).
    bool cercle = false;
    // The pivot is looked up by its type rather than by a fixed index, and the flag makes the test
    // fail if no circle was drawn at all.
    for (const auto& s : c.e.colSeg)
      if (s.TypeSegment == "C") {
        Point(s.pCen, 0, 0.003 - 0.0065, "pivot");
        cercle = true;
      }
    EXPECT_TRUE(cercle);
  }
  {
    Cas c;
    c.in.cbContact = 9;
    c.e.AngSymb = kPiSymb / 2;
    // Along the arrow the supports project to +20 and -20 mm, so the anchor lies between them. The
    // refusal must return false, go to step 12, show one box and draw nothing.
    c.e.PtAppui1 = ClassPoint(-0.01, 0.02);
    c.e.PtAppui2 = ClassPoint(0.01, -0.02);
    boites.calls.clear();
    EXPECT_FALSE(TraceMipMap(c.e, c.a, c.in));
    EXPECT_EQ(c.e.EtapeSaisie, 12);
    EXPECT_EQ(c.e.tMessage, "Repositionner la Flèche");
    ASSERT_EQ(boites.calls.size(), 1u);
    EXPECT_EQ(boites.calls[0].text, "Le point d'insertion de la flèche ne doit pas être entre les appuis");
    EXPECT_TRUE(c.e.colSeg.empty());
  }
  {
    Cas c;
    c.in.cbContact = 12;
    c.e.AngSymb = kPiSymb / 2;
    // Both supports are on the same side of the arrow's axis, at 10 and 20 mm, so the anchor is
    // outside them and the other message is due.
    c.e.PtAppui1 = ClassPoint(0.01, 0.02);
    c.e.PtAppui2 = ClassPoint(0.02, 0.02);
    boites.calls.clear();
    EXPECT_FALSE(TraceMipMap(c.e, c.a, c.in));
    ASSERT_EQ(boites.calls.size(), 1u);
    EXPECT_EQ(boites.calls[0].text, "Le point d'insertion de la flèche ne doit pas être extérieur aux appuis");
    EXPECT_EQ(c.e.EtapeSaisie, 12);
  }
}

TEST(SymboleMipMap, CompositeChainsAndDiameterRefusal) {
  rt::MsgBoxRecorder boites;
  {
    Cas c;
    ASSERT_TRUE(TraceMipMap(c.e, c.a, c.in));
    EXPECT_EQ(c.e.colSeg.size(), 2u + 6 + 16);  // only the arrow
    EXPECT_EQ(c.e.InverserDirVisible, 1);
  }
  {
    Cas c;
    c.in.cbContact = 8;
    c.in.tbDiam = "";
    EXPECT_FALSE(TraceMipMap(c.e, c.a, c.in));
    // The recorder is not cleared after the scenario above, so a count of one also shows that the
    // plain arrow raised no box.
    ASSERT_EQ(boites.calls.size(), 1u);
    EXPECT_EQ(boites.calls[0].text, "Le diamètre doit être > 0");
    EXPECT_TRUE(c.e.colSeg.empty());
  }
  {
    Cas c;
    c.in.cbContact = 3;
    c.in.cbTechno = 1;
    ASSERT_TRUE(TraceMipMap(c.e, c.a, c.in));
    // Striated: the arrow tip and the mark 3 mm back.
    Point(c.e.colSeg.back().pDeb, -0.018, 0.00225, "fixed support behind the teeth");
  }
}
