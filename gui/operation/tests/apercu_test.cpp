// Approach previews: points, directions and objects worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/operation/ApercuAccostage.h"
#include "gui/operation/SdlgAccostage.h"
#include "runtime/msgbox.h"
#include "ui/VEKview.h"

using namespace oper;
using vektrajet::ClassGeom;

namespace {

constexpr double kPi = 3.14159265358979;
const double kR2 = 1 / std::sqrt(2.0);

// Square 0.1 m, counterclockwise from the origin: segments 1 east, 2 north, 3 west, 4 south.
ClassGeom Carre() {
  ClassGeom g;
  g.AddVertex(-2, 0, 1, 0, 0, 0, 0, 0);
  const double pts[][2] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}, {0, 0}};
  for (auto& p : pts) g.AddVertex(0, p[0], p[1], 0, 0, 0, 0, 0);
  return g;
}

// One whole circle of radius 0.01 about the origin, starting at (0.01, 0), in sense k.
ClassGeom Cercle(int k) {
  ClassGeom g;
  g.AddVertex(-2, 0, 1, 0, 0, 0, 0, 0);
  g.AddVertex(k, 0.01, 0, 0, 0, 0, 0, 0);
  g.AddVertex(0, 0.01, 0, 0, 0, 0, 0, 0);
  return g;
}

// Half circle from (0.01, 0) to (-0.01, 0) about the origin in sense k.
ClassGeom DemiCercle(int k) {
  ClassGeom g;
  g.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  g.AddVertex(k, 0.01, 0, 0, 0, 0, 0, 0);
  g.AddVertex(0, -0.01, 0, 0, 0, 0, 0, 0);
  return g;
}

double Angle(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// Record r (1 = the marker) of an object: x, y and kind.
struct Rec {
  double kind, x, y, cx, cy;
};
Rec At(const std::vector<double>& v, int r) {
  const size_t b = 8 * static_cast<size_t>(r - 1);
  return {v[b], v[b + 1], v[b + 2], v[b + 5], v[b + 6]};
}

void ExpectRec(const std::vector<double>& v, int r, Rec e, const std::string& what) {
  const Rec a = At(v, r);
  EXPECT_EQ(a.kind, e.kind) << what << " record " << r;
  EXPECT_NEAR(a.x, e.x, 1e-9) << what << " record " << r;
  EXPECT_NEAR(a.y, e.y, 1e-9) << what << " record " << r;
  EXPECT_NEAR(a.cx, e.cx, 1e-9) << what << " record " << r;
  EXPECT_NEAR(a.cy, e.cy, 1e-9) << what << " record " << r;
}

}  // namespace

// The point and the direction of travel at (segment, percent).
TEST(ApercuAccostage, PointAndTravelDirection) {
  struct Case {
    const char* what;
    ClassGeom g;
    int s, p;
    double x, y, theta;
  };
  Case cases[] = {
      {"square, start of segment 1", Carre(), 1, 0, 0, 0, 0},
      {"square, 30 % of segment 1", Carre(), 1, 30, 0.03, 0, 0},
      {"square, 50 % of segment 2", Carre(), 2, 50, 0.1, 0.05, kPi / 2},
      {"square, 100 % of segment 4 (arrives going south)", Carre(), 4, 100, 0, 0, 3 * kPi / 2},
      {"ccw circle, 0 %", Cercle(1), 1, 0, 0.01, 0, kPi / 2},
      {"ccw circle, 25 %: a quarter turn on", Cercle(1), 1, 25, 0, 0.01, kPi},
      {"cw circle, 25 %: a quarter turn the other way", Cercle(-1), 1, 25, 0, -0.01, kPi},
      {"cw half circle, 50 %: its middle, below", DemiCercle(-1), 1, 50, 0, -0.01, kPi},
      {"ccw half circle, 50 %: its middle, above", DemiCercle(1), 1, 50, 0, 0.01, kPi},
      {"cw half circle, 100 %: going north", DemiCercle(-1), 1, 100, -0.01, 0, kPi / 2},
  };
  for (Case& c : cases) {
    const PointDeProfil r = PointSurSegment(c.g, c.s, c.p, 1);
    EXPECT_NEAR(r.M.x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(r.M.y, c.y, 1e-12) << c.what;
    EXPECT_NEAR(Angle(r.theta), c.theta, 1e-9) << c.what;
  }
}

TEST(ApercuAccostage, PositionRuleMovesVertexPointsOntoTheRightSegment) {
  struct Case {
    bool approche;
    int s, p, s2, p2;
  } cases[] = {
      {true, 4, 100, 1, 0},   // the last segment's end is the start of segment 1
      {true, 2, 100, 3, 0},
      {true, 7, 100, 1, 0},   // beyond the last
      {true, 2, 40, 2, 40},
      {false, 1, 0, 4, 100},  // the start of segment 1 is the end of the last segment
      {false, 3, 0, 2, 100},
      {false, 3, 60, 3, 60},
  };
  for (const Case& c : cases) {
    int s = c.s, p = c.p;
    if (c.approche) RegleApproche(s, p, 5);
    else RegleDegagement(s, p, 5);
    EXPECT_EQ(s, c.s2) << c.approche << " " << c.s << " " << c.p;
    EXPECT_EQ(p, c.p2) << c.approche << " " << c.s << " " << c.p;
  }
}

// Normal previews on the square; radius = 0.01 / 2 + 0.002 = 0.007 unless said.
TEST(ApercuAccostage, NormalPreviewGoesOutOnTheOffsetSide) {
  struct Case {
    const char* what;
    int s, p;
    double garde, diam;
    int deport;
    bool accostage;
    double mx, my, qx, qy;
  } cases[] = {
      {"approach at 100 % of the last segment: 0 % of segment 1, going east", 4, 100, 0.002, 0.01, 1, true,
       0, 0, 0, 0.007},
      {"retract at 0 % of segment 1: 100 % of the last, going south", 1, 0, 0.002, 0.01, 1, false, 0, 0, 0.007, 0},
      {"deport 1: left of travel north", 2, 50, 0.002, 0.01, 1, true, 0.1, 0.05, 0.093, 0.05},
      {"deport -1: right of travel north", 2, 50, 0.002, 0.01, -1, true, 0.1, 0.05, 0.107, 0.05},
      {"deport -1: right of travel west", 3, 50, 0.002, 0.01, -1, false, 0.05, 0.1, 0.05, 0.107},
      {"no tool, no clearance: the 0.005 floor", 1, 50, 0, 0, 1, true, 0.05, 0, 0.05, 0.005},
      {"no tool, no clearance, deport -1", 1, 50, 0, 0, -1, true, 0.05, 0, 0.05, -0.005},
  };
  for (const Case& c : cases) {
    ClassGeom g = Carre();
    const auto v = ObjetAccostNormal(g, c.s, c.p, c.garde, c.diam, c.deport, 1, c.accostage);
    ASSERT_EQ(v.size(), 24u) << c.what;
    EXPECT_EQ(v[0], -2) << c.what;
    for (int i = 1; i < 8; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], 0) << c.what;
    ExpectRec(v, 2, {0, c.mx, c.my, 0, 0}, c.what);
    ExpectRec(v, 3, {0, c.qx, c.qy, 0, 0}, c.what);
  }
}

// Tangent previews at 50 % of segment 1 (M = (0.05, 0), travel east), radius 0.007:
// centre O on the offset side, S and E an eighth of a turn either side of M about O.
TEST(ApercuAccostage, TangentPreviewsArriveAndLeaveAlongTheTravel) {
  const double r = 0.007, h = r * kR2;
  struct Case {
    const char* what;
    int deport;
    bool approche;
    Rec o, arc;
  } cases[] = {
      {"approach, deport 1", 1, true, {0, 0.05, r, 0, 0}, {1, 0.05 - h, r - h, 0.05, r}},
      {"retract, deport 1", 1, false, {0, 0.05, r, 0, 0}, {-1, 0.05 + h, r - h, 0.05, r}},
      {"approach, deport -1", -1, true, {0, 0.05, -r, 0, 0}, {-1, 0.05 - h, -r + h, 0.05, -r}},
      {"retract, deport -1", -1, false, {0, 0.05, -r, 0, 0}, {1, 0.05 + h, -r + h, 0.05, -r}},
  };
  for (const Case& c : cases) {
    ClassGeom g = Carre();
    const auto v = c.approche ? ObjetAccostTg(g, 1, 50, 0.002, 0.01, c.deport, 1)
                              : ObjetDegageTg(g, 1, 50, 0.002, 0.01, c.deport, 1);
    ASSERT_EQ(v.size(), 32u) << c.what;
    ExpectRec(v, 2, c.o, c.what);
    ExpectRec(v, 3, c.arc, c.what);
    ExpectRec(v, 4, {0, 0.05, 0, 0, 0}, c.what);
  }
}

TEST(ApercuAccostage, TangentPreviewsCollapseWithoutToolOrClearance) {
  ClassGeom g = Carre();
  for (const auto& v : {ObjetAccostTg(g, 2, 50, 0, 0, 1, 1), ObjetDegageTg(g, 2, 50, 0, 0, -1, 1)})
    for (int r = 2; r <= 4; ++r) {
      EXPECT_NEAR(At(v, r).x, 0.1, 1e-12);
      EXPECT_NEAR(At(v, r).y, 0.05, 1e-12);
    }
}

TEST(ApercuAccostage, ToolOutlineSitsOnTheOffsetSideOfTheFirstPoint) {
  for (int deport : {1, -1}) {
    ClassGeom g = Carre();
    const auto v = ObjetOutil(g, 0.01, deport, 1);
    ASSERT_EQ(v.size(), 24u);
    // Leaving (0, 0) eastwards: the tool's centre 0.005 to the left (deport 1) or right.
    ExpectRec(v, 2, {1, 0, 0, 0, 0.005 * deport}, "tool");
    ExpectRec(v, 3, {0, 0, 0, 0, 0}, "tool");
  }
}

TEST(ApercuAccostage, SegmentOutsideTheProfileRaises) {
  ClassGeom g = Carre();
  EXPECT_THROW(PointSurSegment(g, 5, 10, 1), rt::RuntimeError);
  EXPECT_THROW(PointSurSegment(g, 0, 10, 1), rt::RuntimeError);
  EXPECT_THROW(PointSurSegment(g, 1, 10, 2), rt::RuntimeError);  // no profile 2
}

// The dialog's procedures hand the objects to its view: adding makes a grey object, replacing
// keeps the number and turns it red; the tool outline is drawn wide and on top.
TEST(SdlgAccostagePreviews, AddGreyReplaceRed) {
  SdlgAccostage d;
  ClassGeom g = Carre();
  ui::VEKview& v = *d.VEKview1;
  EXPECT_TRUE(d.WAccostNormal(g, 1, 50, 0.002, 0.01, 1, 1, true, 0));
  ASSERT_EQ(v.NbObjets(), 1);
  EXPECT_FLOAT_EQ(v.Object(1).r, 0.7f);
  EXPECT_FLOAT_EQ(v.Object(1).g, 0.7f);
  EXPECT_FLOAT_EQ(v.Object(1).b, 0.7f);
  EXPECT_TRUE(d.WAccostTg(g, 2, 50, 0.002, 0.01, 1, 1, 1));
  ASSERT_EQ(v.NbObjets(), 1);
  EXPECT_EQ(v.Object(1).values.size(), 32u);
  EXPECT_FLOAT_EQ(v.Object(1).r, 1);
  EXPECT_FLOAT_EQ(v.Object(1).g, 0);
  EXPECT_FLOAT_EQ(v.Object(1).b, 0);
  EXPECT_TRUE(d.WDegageTg(g, 2, 50, 0.002, 0.01, 1, 1, 0));
  EXPECT_TRUE(d.WOutil(g, 0.01, 1, 1, 0));
  ASSERT_EQ(v.NbObjets(), 3);
  EXPECT_FLOAT_EQ(v.Object(3).r, 0.7f);
  EXPECT_FLOAT_EQ(v.Object(3).width, 3);
  EXPECT_EQ(v.Object(3).style, 0);
  EXPECT_EQ(v.Object(3).onTop, 1);
  EXPECT_FLOAT_EQ(v.Object(2).width, 1);  // the other previews set no line attribute
  EXPECT_TRUE(d.WOutil(g, 0.01, -1, 1, 2));
  EXPECT_FLOAT_EQ(v.Object(2).r, 1);
  EXPECT_FLOAT_EQ(v.Object(2).width, 3);
  EXPECT_NEAR(v.Object(2).values[14], -0.005, 1e-12);  // centre y of the new tool outline
}

TEST(SdlgAccostagePreviews, FailureIsReportedAndDrawsNothing) {
  rt::MsgBoxRecorder rec;
  SdlgAccostage d;
  ClassGeom g = Carre();
  struct Case {
    bool ok;
    const char* step;
  } cases[] = {
      {d.WAccostNormal(g, 9, 50, 0, 0.01, 1, 1, true, 0), "Création de l'accostage normal"},
      {d.WAccostTg(g, 9, 50, 0, 0.01, 1, 1, 0), "Création de l'accostage tangent"},
      {d.WDegageTg(g, 9, 50, 0, 0.01, 1, 1, 0), "Création de l'accostage tangent"},
      {d.WOutil(g, 0.01, 1, 3, 0), "Affichage de l'outil"},
      {d.WAccostTg(g, 2, 50, 0, 0.01, 1, 1, 7), "Création de l'accostage tangent"},  // no object 7
  };
  ASSERT_EQ(rec.Count(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(cases[i].ok) << i;
    EXPECT_EQ(rec.calls[i].title, "ERREUR ARDEL");
    EXPECT_EQ(rec.calls[i].Icon(), rt::vbCritical);
    EXPECT_EQ(rec.calls[i].text, rt::ErrorDescription(9) + "\r\n" + cases[i].step) << i;
  }
  EXPECT_EQ(d.VEKview1->NbObjets(), 0);
}
