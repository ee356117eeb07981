// Profile-to-wire conversions and the wire routines they use.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "geometry/wire_routines.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"

using vektrajet::ClassGeom;
using vektrajet::ClassTraj;

namespace {

constexpr double kPi = 3.14159265358979;

void Marker(ClassGeom& g, double type = -2, double kind = 3) {
  g.AddVertex(type, 0, kind, 0, 0, 0, 0, 0);
}
void V(ClassGeom& g, double type, double x, double y, double z = 0, double h = 0, double cx = 0,
       double cy = 0, double cz = 0) {
  g.AddVertex(type, x, y, z, h, cx, cy, cz);
}

std::vector<lintra::Chain> Chains(const LintraWire& w) { return w.Chains(); }

void ExpectXYZ(const lintra::XYZ& p, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// Angular step of a helix of radius r for the chord height s, as the conversion takes it.
double HelixStep(double r, double s) {
  return 2 * std::atan(std::sqrt((2 * r - s) * s) / (r - s));
}

}  // namespace

TEST(WireConversion, LinesArcsAndProfilesBecomeCurves) {
  ClassGeom g;
  Marker(g);
  V(g, 0, 0, 0);
  V(g, 1, 1, 0, 0, 0, 1, 0.5);  // ccw arc about (1, 0.5) to (1, 1)
  V(g, -1, 1, 1, 0, 0, 0.5, 1);  // cw arc about (0.5, 1) to (0, 1): radius to the end, 0.5
  V(g, 0, 0, 1);
  Marker(g);
  V(g, 0, 5, 5, 0.1);
  V(g, 0, 6, 5, 0.2);
  rt::MsgBoxRecorder rec;
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWire(g, w));
  EXPECT_EQ(rec.Count(), 0u);
  auto chains = Chains(w);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_FALSE(chains[0].closed);
  ASSERT_EQ(chains[0].elements.size(), 3u);
  const auto& l = chains[0].elements[0];
  EXPECT_FALSE(l.IsArc());
  ExpectXYZ(l.start, 0, 0, 0);
  ExpectXYZ(l.end, 1, 0, 0);
  const auto& a1 = chains[0].elements[1];
  ASSERT_TRUE(a1.IsArc());
  EXPECT_FALSE(a1.clockwise);
  ExpectXYZ(a1.centre, 1, 0.5, 0);
  EXPECT_DOUBLE_EQ(a1.radius, 0.5);
  ExpectXYZ(a1.end, 1, 1, 0);
  const auto& a2 = chains[0].elements[2];
  EXPECT_TRUE(a2.clockwise);
  EXPECT_DOUBLE_EQ(a2.radius, 0.5);
  ASSERT_EQ(chains[1].elements.size(), 1u);
  ExpectXYZ(chains[1].elements[0].start, 5, 5, 0.1);
  ExpectXYZ(chains[1].elements[0].end, 6, 5, 0.2);
  // Red, the library's default width.
  ASSERT_TRUE(w.Display());
  EXPECT_DOUBLE_EQ(w.Display()->Color()[0], 1);
  EXPECT_DOUBLE_EQ(w.Display()->Color()[1], 0);
  EXPECT_DOUBLE_EQ(w.Display()->Tolerance(), 5e-05);
}

TEST(WireConversion, ArcRadiusIsMeasuredToTheEndPoint) {
  ClassGeom g;
  Marker(g);
  V(g, 1, 0, 0, 0, 0, 0, 1);  // start 1 from the centre, end 2 from it
  V(g, 0, 2, 1);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWire(g, w));
  EXPECT_DOUBLE_EQ(Chains(w)[0].elements[0].radius, 2);
}

TEST(WireConversion, UnknownTypes) {
  // Type 5 inside a profile adds nothing; as its first element it is an arc flagged clockwise.
  ClassGeom g;
  Marker(g);
  V(g, 0, 0, 0);
  V(g, 5, 1, 0, 0, 0, 9, 9);
  V(g, 0, 2, 0);
  V(g, 0, 2, 1);
  Marker(g);
  V(g, 5, 1, 0, 0, 0, 0, 0);
  V(g, 0, 0, 1);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWire(g, w));
  auto chains = Chains(w);
  ASSERT_EQ(chains.size(), 2u);
  ASSERT_EQ(chains[0].elements.size(), 2u);
  ExpectXYZ(chains[0].elements[1].start, 1, 0, 0);  // goes on from the previous end
  ExpectXYZ(chains[0].elements[1].end, 2, 1, 0);
  ASSERT_EQ(chains[1].elements.size(), 1u);
  EXPECT_TRUE(chains[1].elements[0].IsArc());
  EXPECT_TRUE(chains[1].elements[0].clockwise);
}

TEST(WireConversion, LastRecordAMarkerFails) {
  ClassGeom g;
  Marker(g);
  V(g, 0, 0, 0);
  V(g, 0, 1, 0);
  Marker(g);
  rt::MsgBoxRecorder rec;
  ClassTraj traj;
  LintraWire w;
  EXPECT_FALSE(traj.CreeWire(g, w));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(rec.Last().text.rfind("Création du Wire\r\n", 0), 0u);
  // The first profile's curve was already in the wire.
  EXPECT_EQ(Chains(w).size(), 1u);
}

TEST(WireConversion, HelixOfTwoAndAHalfTurns) {
  ClassGeom g;
  Marker(g);
  V(g, 7, 0.01, 0, 0, 0.002, 0, 0, 0);
  V(g, 0, 0.01, 0, -0.005);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWire(g, w));
  const auto els = Chains(w)[0].elements;
  ASSERT_EQ(els.size(), 56u);
  ExpectXYZ(els[0].start, 0.01, 0, 0);
  const double step = 2 * kPi * 2.5 / 56;
  double prevAngle = 0;
  for (size_t k = 0; k < els.size(); ++k) {
    const auto& p = els[k].end;
    EXPECT_NEAR(p.z, -0.005 * (k + 1) / 56, 1e-15);
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.01, 1e-15);
    double a = std::atan2(p.y, p.x);
    // Counter-clockwise by one even step each time.
    double da = std::remainder(a - prevAngle, 2 * kPi);
    EXPECT_NEAR(da, step, 1e-9);
    prevAngle = a;
  }
  ExpectXYZ(els.back().end, -0.01, 0, -0.005, 1e-12);
}

TEST(WireConversion, HelixNegativePitchTurnsClockwise) {
  ClassGeom g;
  Marker(g);
  V(g, 7, 0.01, 0, 0, -0.002, 0, 0, 0);
  V(g, 0, 0.01, 0, -0.002);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWire(g, w));
  const auto els = Chains(w)[0].elements;
  // One turn: Fix(2*pi / step) + 1 segments.
  EXPECT_EQ(els.size(), static_cast<size_t>(std::trunc(2 * kPi / HelixStep(0.01, 0.0001)) + 1));
  EXPECT_LT(els[0].end.y, 0);  // first step goes clockwise
  ExpectXYZ(els.back().end, 0.01, 0, -0.002, 1e-12);
}

TEST(WireConversion, ClimbingHelix) {
  const double delta = HelixStep(0.01, 0.0001);
  struct Case {
    double ratio;  // 2*pi*turns / step
    size_t points;
    size_t boxes;
  };
  for (const Case c : {Case{-0.5, 1, 0}, Case{-1.5, 0, 1}, Case{-3.0, 0, 0}}) {
    SCOPED_TRACE(c.ratio);
    const double turns = c.ratio * delta / (2 * kPi);
    const double endZ = -turns * 0.002;  // above the start
    ClassGeom g;
    Marker(g);
    V(g, 0, 0.02, 0, 0);
    V(g, 7, 0.01, 0, 0, 0.002, 0, 0, 0);
    V(g, 0, 0.01, 0, endZ);
    rt::MsgBoxRecorder rec;
    ClassTraj traj;
    LintraWire w;
    ASSERT_TRUE(traj.CreeWire(g, w));
    EXPECT_EQ(Chains(w)[0].elements.size(), 1 + c.points);
    ASSERT_EQ(rec.Count(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(rec.Last().text.rfind("Hélice\r\n", 0), 0u);
    }
    if (c.points == 1) {
      // The one point lies a whole (negative) helix sweep away, at the end height.
      const auto chains = Chains(w);  // returned by value: keep it while p is read
      const auto& p = chains[0].elements[1].end;
      ExpectXYZ(p, 0.01 * std::cos(2 * kPi * turns), 0.01 * std::sin(2 * kPi * turns), endZ,
                1e-12);
    }
  }
}

TEST(WireConversion, HelixOfPitchZeroIsReportedAndSkipped) {
  ClassGeom g;
  Marker(g);
  V(g, 0, 0.02, 0, 0);
  V(g, 7, 0.01, 0, 0, 0, 0, 0, 0);
  V(g, 0, 0.01, 0, -0.001);
  V(g, 0, 0.01, 0.01, -0.001);
  rt::MsgBoxRecorder rec;
  ClassTraj traj;
  LintraWire w;
  EXPECT_TRUE(traj.CreeWire(g, w));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Hélice\r\n", 0), 0u);
  const auto els = Chains(w)[0].elements;
  ASSERT_EQ(els.size(), 2u);
  ExpectXYZ(els[1].start, 0.01, 0, 0);  // goes on from the end of the first line
  ExpectXYZ(els[1].end, 0.01, 0.01, -0.001);
}

TEST(WireConversion, LoopsEndAtMinusTwoMarkersOnly) {
  ClassGeom g;
  Marker(g, -2, 1);
  V(g, 0, 0, 0);
  V(g, 0, 1, 0);
  V(g, 1, 1, 1, 0, 0, 0.5, 1);
  V(g, 0, 0, 1);
  V(g, 0, 0, 0);
  Marker(g, -2, 1);
  V(g, 0, 5, 5);
  V(g, 0, 6, 5);
  V(g, 0, 6, 6);
  V(g, 0, 5, 5);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeLoop(g, w));
  auto chains = Chains(w);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_TRUE(chains[0].closed);
  ASSERT_EQ(chains[0].elements.size(), 4u);
  EXPECT_TRUE(chains[0].elements[2].IsArc());
  EXPECT_FALSE(chains[0].elements[2].clockwise);
  EXPECT_EQ(chains[1].elements.size(), 3u);

  // A -4 marker is read as a vertex: both profiles make one loop.
  ClassGeom g2;
  Marker(g2, -2, 1);
  V(g2, 0, 0, 0);
  V(g2, 0, 1, 0);
  V(g2, 0, 0, 0);
  g2.AddVertex(-4, 3, 3, 0, 0, 0, 0, 0);
  V(g2, 0, 5, 5);
  V(g2, 0, 6, 5);
  LintraWire w2;
  ASSERT_TRUE(traj.CreeLoop(g2, w2));
  ASSERT_EQ(Chains(w2).size(), 1u);
  ExpectXYZ(Chains(w2)[0].elements[2].end, 3, 3, 0);
}

TEST(WireConversion, LoopCutShortFails) {
  ClassGeom g;
  Marker(g, -2, 1);
  V(g, 0, 0, 0);
  V(g, 0, 1, 0);
  V(g, 0, 0, 0);
  Marker(g, -2, 1);
  V(g, 0, 5, 5);  // a loop of one vertex: its second vertex is missing
  rt::MsgBoxRecorder rec;
  ClassTraj traj;
  LintraWire w;
  EXPECT_FALSE(traj.CreeLoop(g, w));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Création d'une Loop\r\n", 0), 0u);
  EXPECT_EQ(Chains(w).size(), 1u);
}

TEST(WireConversion, CreeCGeom) {
  ClassTraj traj;
  auto empty = traj.CreeCGeom({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->colGeom->Count(), 0);
  auto g = traj.CreeCGeom({-2, 0, 3, 0, 0, 0, 0, 0, 0, 1.5, 2.5});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->colGeom->raw(), (std::vector<double>{-2, 0, 3, 0, 0, 0, 0, 0, 0, 1.5, 2.5}));
}

TEST(WireConversion, TurningWireSwapsAxes) {
  // Record (x axial, y radial, z 0) becomes wire (y, z, x).
  ClassGeom g;
  Marker(g);
  V(g, 0, -0.01, 0.02);
  V(g, 1, -0.02, 0.02, 0, 0, -0.02, 0.015);  // ccw about (-0.02, 0.015), radius 0.005
  V(g, 0, -0.025, 0.015);
  ClassTraj traj;
  LintraWire w;
  ASSERT_TRUE(traj.CreeWireTour(g, w));
  auto els = Chains(w)[0].elements;
  ASSERT_EQ(els.size(), 2u);
  ExpectXYZ(els[0].start, 0.02, 0, -0.01);
  ExpectXYZ(els[0].end, 0.02, 0, -0.02);
  ASSERT_TRUE(els[1].IsArc());
  ExpectXYZ(els[1].centre, 0.015, 0, -0.02);
  ExpectXYZ(els[1].axis, 0, 1, 0);
  EXPECT_DOUBLE_EQ(els[1].radius, 0.005);
  EXPECT_FALSE(els[1].clockwise);
  ExpectXYZ(els[1].end, 0.015, 0, -0.025);
  ExpectXYZ(w.StdPlane(), 0, kPi / 2, kPi / 2);
  ASSERT_TRUE(w.Display());
}

TEST(WireRoutines, CreeAxeZAndCouleurWire) {
  LintraPoint c(1, 2, 3);
  double r = 0.5;
  auto axis = vektrajet::CreeAxeZ(c, r);
  ExpectXYZ(axis->Origin(), 1, 2, 3);
  EXPECT_EQ(axis->DirectionZ, 1);
  EXPECT_EQ(axis->DirectionX, 0);
  EXPECT_EQ(axis->Radius, 0.5);

  LintraWire w;
  vektrajet::CouleurWire(w, 0, 1, 0, 0);
  ASSERT_TRUE(w.Display());
  EXPECT_DOUBLE_EQ(w.Display()->Width(), LintraDisplay().Width());  // width left unset
  EXPECT_EQ(w.Display()->Color(), (std::array<double, 4>{0, 1, 0, 0}));
  vektrajet::CouleurWire(w, 0, 0, 1, 3);
  EXPECT_DOUBLE_EQ(w.Display()->Width(), 3);
}

TEST(WireRoutines, DeplaceWireMovesCurvesAndNestedWiresOnly) {
  LintraWire w;
  LintraCurve c;
  c.AddLine({0, 0, 0}, {1, 0, 0});
  w.Add(c);
  w.AddWire(std::make_shared<LintraWire>());
  auto other = std::make_shared<LintraWireItem>();
  w.AddItem(other);
  vektrajet::DeplaceWire(w, 0, 0, 0);
  const auto& items = w.Items()->items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->Moves().size(), 1u);  // the zero vector is still applied
  EXPECT_EQ(items[1]->Moves().size(), 1u);
  EXPECT_EQ(items[2]->Moves().size(), 0u);
  vektrajet::DeplaceWire(w, 1, 2, 3);
  ExpectXYZ(items[0]->Moves().back(), 1, 2, 3);
  ExpectXYZ(w.StdPlane(), 1, 2, 3);
}
