// The reference normal and orienter builders: points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/numtext.h"
#include "setupdoc/symbols/constructeurs.h"

using namespace mirel;

namespace {
constexpr double kTol = 1e-9;

void Point(const ClassPoint& p, double x, double y, const char* quoi) {
  EXPECT_NEAR(p.x, x, kTol) << quoi;
  EXPECT_NEAR(p.y, y, kTol) << quoi;
}
}  // namespace

TEST(SymboleNormale, FrontAtAngleZero) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.onglet = 1;
  e.AngSymb = 0;
  ASSERT_TRUE(TraceNormale(e, a, in));
  Point(e.colSeg[0].pDeb, -0.005, 0, "shaft start");
  Point(e.colSeg[0].pFin, -0.015, 0, "shaft end");
  Point(e.colSeg[1].pDeb, -0.005, -0.002707, "P2");
  Point(e.colSeg[1].pFin, -0.005, 0.002707, "P1");
  EXPECT_EQ(e.colSeg[4].TypeSegment, "A");
  Point(e.colSeg[4].pCen, -0.0049, 0.002707, "C1");
  Point(e.colSeg[6].pCen, -0.0002004, 0, "C3");
  // Filling: d from 4.7 mm in 0.3 mm steps; the repeated subtraction leaves d just above
  // 0.5 mm after 15 strokes, so a 16th stands at 0.2 mm. Width d / 1.73205 on each side.
  ASSERT_EQ(e.colSeg.size(), 7u + 16);
  Point(e.colSeg[7].pDeb, -0.0047, -0.0047 / 1.73205, "first stroke");
  Point(e.colSeg[7].pFin, -0.0047, 0.0047 / 1.73205, "first stroke");
  EXPECT_NEAR(e.colSeg.back().pDeb.x, -0.0002, 1e-12);
  for (const auto& s : e.colSeg) {
    EXPECT_EQ(s.Color, 1);
    EXPECT_EQ(s.Width, 2);
  }
  ASSERT_EQ(a.size(), 1u);
  Point(ClassPoint(a[0]->x, a[0]->Y), -0.015, 0.006, "label");
  EXPECT_EQ(a[0]->Justification, "C");
  EXPECT_DOUBLE_EQ(a[0]->Hauteur, 0.003);
  // A direction from the pick and the angle box hidden: the invert button shows.
  EXPECT_EQ(e.InverserDirVisible, 1);
}

TEST(SymboleNormale, NoFillingAtScaleTenthNoLabelWhenEmpty) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.onglet = 1;
  in.tbEchelle = "0.1";
  in.tbNormale = "";
  in.tbAngleVisible = true;
  ASSERT_TRUE(TraceNormale(e, a, in));
  EXPECT_EQ(e.colSeg.size(), 7u);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(e.InverserDirVisible, 0);
}

TEST(SymboleNormale, EndOnOnBothTabs) {
  {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 1;
    ASSERT_TRUE(TraceNormaleBout(e, a, in));
    ASSERT_EQ(e.colSeg.size(), 7u);
    EXPECT_EQ(e.colSeg[0].TypeSegment, "C");
    EXPECT_EQ(e.colSeg[0].Width, 1);
    const double c = 0.0025 * std::cos(kPiSymb / 4);
    Point(e.colSeg[1].pDeb, c, c, "cross");
    Point(e.colSeg[1].pFin, -c, -c, "cross");
    Point(e.colSeg[3].pDeb, 0.0023, 0, "Q1");
    Point(e.colSeg[3].pFin, 0, 0.0023, "Q2");
    ASSERT_EQ(a.size(), 1u);
    Point(ClassPoint(a[0]->x, a[0]->Y), -0.0025, 0.005, "label");
    EXPECT_EQ(a[0]->Justification, "D");
  }
  {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 2;
    in.tbNormale = "7";
    ASSERT_TRUE(TraceNormaleBout(e, a, in));
    EXPECT_EQ(e.colSeg.size(), 3u);
    EXPECT_TRUE(a.empty());
  }
}

TEST(SymboleOrienteur, HeadSizeFollowsScaleInSteps) {
  // s' = 1.5 at s 4, 1 at s 1, 0.5 at s 0.25: the head's first side is 2 mm * s'.
  struct Cas { const char* s; double sp; };
  for (const Cas c : {Cas{"4", 1.5}, Cas{"1", 1}, Cas{"0.25", 0.5}}) {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 1;
    in.tbSymbole = "4";
    in.tbEchelle = c.s;
    in.tbAngleVisible = true;
    e.AngSymb = 0;
    ASSERT_TRUE(TraceOrienteur(e, a, in));
    ASSERT_EQ(e.colSeg.size(), 8u);
    const double R = 0.005 * rt::Val(c.s);
    EXPECT_EQ(e.colSeg[0].TypeSegment, "C");
    Point(e.colSeg[0].pDeb, R, 0, "P0");
    Point(e.colSeg[2].pDeb, 0, R, "P1");
    Point(e.colSeg[2].pFin, 0, -R, "P3");
    // Code 4: the head points outwards along theta, its sides leave P0 at pi +- pi/10.
    const ClassPoint& a1 = e.colSeg[3].pFin;
    EXPECT_NEAR(std::hypot(a1.x - R, a1.y), 0.002 * c.sp, kTol) << c.s;
    EXPECT_NEAR(a1.x, R + 0.002 * c.sp * std::cos(kPiSymb + kPiSymb / 10), kTol);
    Point(e.colSeg[6].pDeb, R - 0.001 * c.sp, 0, "inner V");
    EXPECT_EQ(e.InverserDirVisible, 1);
  }
}

TEST(SymboleOrienteur, HiddenAngleBoxTurnsByMinusQuarterAndSideHeadAtCentre) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.onglet = 1;
  in.tbSymbole = "3";
  e.AngSymb = kPiSymb / 2;
  ASSERT_TRUE(TraceOrienteur(e, a, in));
  EXPECT_NEAR(e.AngSymb, 0, 1e-15);
  EXPECT_EQ(e.colSeg[0].TypeSegment, "A");
  Point(e.colSeg[0].pDeb, 0.005, 0, "P0");
  Point(e.colSeg[0].pFin, -0.005, 0, "P2");
  Point(e.colSeg[2].pDeb, 0, 0, "radius from O");
  Point(e.colSeg[3].pDeb, 0, 0, "side head tip at O");
  ASSERT_EQ(a.size(), 1u);
  Point(ClassPoint(a[0]->x, a[0]->Y), -0.005, 0.0075, "label");
}
