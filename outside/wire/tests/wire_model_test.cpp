/*
 * Exercises the wire model through its public calls: curves are built element by element, put into
 * wires as open curves, closed loops or nested wires, then read back as items, chains or sample
 * points. Each test builds its own objects, so the tests share no state and can run in any order.
 * Expected failures are checked by error number, through a helper that turns a raised runtime
 * error into an integer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/errors.h"
#include "wire/Lintra.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Gives 0 when f returns normally, so a call that wrongly succeeds shows up as a mismatch with the
// expected number. An exception of another type is not caught here and fails the test itself.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

LintraAxis AxisZ(double cx, double cy, double r) {
  LintraAxis ax;
  ax.Origin(LintraPoint(cx, cy, 0).Value());
  ax.DirectionX = 0;
  ax.DirectionY = 0;
  ax.DirectionZ = 1;
  ax.Radius = r;
  return ax;
}

}  // namespace

TEST(LintraCurve, LinesAndArcsReadBackWithTheirSense) {
  LintraCurve c;
  c.AddLine({0, 0, 0}, {1, 0, 0});
  // Flag false: counter-clockwise about +Z, a quarter from (1,0) to (2,1) about (1,1).
  c.ArcTo(AxisZ(1, 1, 1), {2, 1, 0}, false);
  c.LineTo({2, 3, 0});
  // Flag true: clockwise, a half circle about (2,4) from (2,3) to (2,5) through (1,4)? no:
  // clockwise from angle -90 goes through 180 to 90, i.e. through (1,4).
  c.ArcTo(AxisZ(2, 4, 1), {2, 5, 0}, true);
  const auto& e = c.Elements();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].SenseXY(), 1);
  EXPECT_NEAR(e[1].Sweep(), kPi / 2, 1e-12);
  EXPECT_NEAR(e[1].Length(), kPi / 2, 1e-12);
  // Seen from the centre (1,1), the start (1,0) lies at -90 degrees and the end (2,1) at 0, so
  // halfway along is -45 degrees.
  lintra::XYZ mid = e[1].At(0.5);
  EXPECT_NEAR(mid.x, 1 + std::cos(-kPi / 4), 1e-12);
  EXPECT_NEAR(mid.y, 1 + std::sin(-kPi / 4), 1e-12);
  EXPECT_EQ(e[3].SenseXY(), -1);
  lintra::XYZ m3 = e[3].At(0.5);
  EXPECT_NEAR(m3.x, 1, 1e-12);
  EXPECT_NEAR(m3.y, 4, 1e-12);
}

TEST(LintraCurve, AxisPointingDownReversesTheSenseSeenFromAbove) {
  LintraCurve c;
  LintraAxis ax = AxisZ(0, 0, 1);
  ax.DirectionZ = -1;
  c.AddArc(ax, {1, 0, 0}, {0, 1, 0}, false);  // counter-clockwise about -Z
  EXPECT_EQ(c.Elements()[0].SenseXY(), -1);
  // Seen from above the arc runs clockwise from 0 to 90 degrees, the long way round: 270 degrees,
  // not 90.
  EXPECT_NEAR(c.Elements()[0].Sweep(), 3 * kPi / 2, 1e-12);
}

TEST(LintraCurve, ArcFromAPointBackToItIsAFullCircle) {
  LintraCurve c;
  c.AddArc(AxisZ(0, 0, 2), {2, 0, 0}, {2, 0, 0}, false);
  EXPECT_TRUE(c.Elements()[0].IsFullCircle());
  EXPECT_NEAR(c.Elements()[0].Length(), 4 * kPi, 1e-12);
  // The ends already meet, so closing the loop must not add a line of zero length.
  auto loop = c.Loop();
  EXPECT_EQ(loop->chain.elements.size(), 1u);
}

TEST(LintraCurve, ContinuingAnEmptyCurveOrAZeroRadiusFails) {
  EXPECT_EQ(ErrorOf([] { LintraCurve().LineTo({1, 0, 0}); }), 91);
  EXPECT_EQ(ErrorOf([] { LintraWire().Translate(std::shared_ptr<LintraPoint>()); }), 91);
  EXPECT_EQ(ErrorOf([] { LintraCurve().AddArc(AxisZ(0, 0, 0), {0, 0, 0}, {1, 0, 0}, false); }), 5);
}

TEST(LintraWire, CurvesAndLoopsAreItemsInOrder) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve open;
  open.AddLine({0, 0, 0}, {1, 0, 0});
  w->Add(open);
  LintraCurve sq;
  sq.AddLine({0, 0, 1}, {1, 0, 1});
  sq.LineTo({1, 1, 1});
  sq.LineTo({0, 1, 1});  // the loop closes itself back to (0,0,1)
  w->AddLoop(sq.Loop());
  LintraMove mv;
  EXPECT_EQ(mv.Count(w->Items()), 2);
  EXPECT_EQ(mv.Item(w->Items(), 1)->ItemKind(), LintraWireItem::Kind::SubCurve);
  // Items are numbered from 1: with two of them, both 3 and 0 are out of range and raise error 9.
  EXPECT_EQ(ErrorOf([&] { mv.Item(w->Items(), 3); }), 9);
  EXPECT_EQ(ErrorOf([&] { mv.Item(w->Items(), 0); }), 9);
  auto chains = w->Chains();
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_FALSE(chains[0].closed);
  EXPECT_TRUE(chains[1].closed);
  // Three lines were drawn; the fourth is the closing one, which ends at the loop's first point.
  EXPECT_EQ(chains[1].elements.size(), 4u);
  EXPECT_DOUBLE_EQ(chains[1].elements.back().end.y, 0);
}

TEST(LintraWire, TranslateRecordsTheStandardPlaneAndMovesNothing) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine({0.01, 0, 0.02}, {0.03, 0, 0.02});
  w->Add(c);
  auto nested = std::make_shared<LintraWire>();
  nested->Add(c);
  w->AddWire(nested);
  LintraPoint v(0, kPi / 2, kPi / 2);
  w->Translate(v);
  LintraMove mv;
  // The wire's own Translate must leave the items' move lists alone: item 2 ends with the single
  // move made here.
  for (long i = 1; i <= mv.Count(w->Items()); ++i) mv.Item(w->Items(), i)->Move(v);
  EXPECT_DOUBLE_EQ(w->StdPlane().y, kPi / 2);
  auto chains = w->Chains();
  ASSERT_EQ(chains.size(), 2u);  // the nested wire's curve is read in its place
  EXPECT_DOUBLE_EQ(chains[0].elements[0].start.x, 0.01);
  EXPECT_DOUBLE_EQ(chains[1].elements[0].start.z, 0.02);
  EXPECT_EQ(mv.Item(w->Items(), 2)->ItemKind(), LintraWireItem::Kind::SubWire);
  EXPECT_EQ(mv.Item(w->Items(), 2)->Moves().size(), 1u);
}

TEST(LintraDisplay, ColourComponentsOfEitherScaleReadBackFromZeroToOne) {
  LintraDisplay d;
  d.Color({255, 0, 0, 0});
  // 255 is scaled down to 1, while components already between 0 and 1 come back unchanged. A
  // colour given with three components reads back with 0 as its fourth.
  EXPECT_EQ(d.Color(), (std::array<double, 4>{1, 0, 0, 0}));
  d.Couleur({1, 0.5, 1, 0});
  EXPECT_EQ(d.Color(), (std::array<double, 4>{1, 0.5, 1, 0}));
  d.Colour({0, 0.6, 0});
  EXPECT_EQ(d.Color(), (std::array<double, 4>{0, 0.6, 0, 0}));
  d.Epaisseur(7);
  d.Motif(0x5555);
  d.Tolerance(5e-05);
  EXPECT_EQ(d.Width(), 7);
  EXPECT_EQ(d.Pattern(), 21845);
  auto w = std::make_shared<LintraShown>();
  EXPECT_EQ(w->Display(), nullptr);
  auto disp = std::make_shared<LintraDisplay>(d);
  w->Display(disp);
  EXPECT_EQ(w->Display(), disp);
}

TEST(LintraWire, SampleKeepsElementEndsAndTheStep) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine({0, 0, 0}, {0.01, 0, 0});
  c.ArcTo(AxisZ(0.01, 0.005, 0.005), {0.01, 0.01, 0}, false);  // half circle, length pi*5mm
  w->Add(c);
  // Step counts round up: 10 / 3 gives 4 and 15.7 / 3 gives 6. The joint between line and arc is
  // stored once, at index 4, so the arc's own points start at 5.
  auto pts = w->Sample(0.003);
  ASSERT_EQ(pts.size(), 1u);
  // Line: 10 mm in 4 steps of 2.5 mm; arc: 15.7 mm in 6 steps.
  ASSERT_EQ(pts[0].size(), 1u + 4 + 6);
  EXPECT_DOUBLE_EQ(pts[0][4].x, 0.01);
  for (size_t i = 5; i < pts[0].size(); ++i)
    EXPECT_NEAR(std::hypot(pts[0][i].x - 0.01, pts[0][i].y - 0.005), 0.005, 1e-12);
  EXPECT_DOUBLE_EQ(pts[0].back().y, 0.01);
  EXPECT_EQ(ErrorOf([&] { w->Sample(0); }), 5);
}

TEST(LintraPath, GivesTheWirePutIntoIt) {
  auto w = std::make_shared<LintraWire>();
  auto path = std::make_shared<LintraPathEdit>();
  path->SetWire(w);
  std::shared_ptr<LintraPath> p = path;
  // Compares pointers: the base class must hand back the same wire object, not an equal copy.
  EXPECT_EQ(p->Wire(), w);
}
