// Preview wires: the tool circle at the start of a profile and the approach and retract moves.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"
#include "wire/Lintra.h"

using namespace vektrajet;
using namespace toolpath_check;

namespace {

ClassGeom De(const std::vector<Record>& recs) {
  ClassGeom g;
  g.colGeom = Build(recs);
  return g;
}

// Four vertices: (0,0) -> (0.02,0) -> (0.02,0.02) -> (0,0.02), open.
ClassGeom Trois() {
  return De(Profile(3, {Line(0, 0), Line(0.02, 0), Line(0.02, 0.02), Line(0, 0.02)}));
}

std::vector<lintra::Element> Elements(const std::shared_ptr<LintraWire>& w) {
  std::vector<lintra::Element> out;
  for (const auto& c : w->Chains()) out.insert(out.end(), c.elements.begin(), c.elements.end());
  return out;
}

}  // namespace

TEST(WOutil, SixteenChordsAroundTheToolCentre) {
  ClassTraj t;
  ClassGeom g = Trois();
  struct Case {
    int deport;
    double cx, cy;
  } cases[] = {{1, 0, 0.01}, {0, 0.01, 0}, {-1, 0, -0.01}};
  for (const Case& c : cases) {
    auto w = t.WOutil(g, 0.02, c.deport, 1);
    ASSERT_TRUE(w);
    const auto el = Elements(w);
    ASSERT_EQ(el.size(), 16u);
    for (const auto& e : el) {
      EXPECT_EQ(e.kind, lintra::ElementKind::Line);
      EXPECT_NEAR(std::hypot(e.start.x - c.cx, e.start.y - c.cy), 0.01, 1e-12);
      EXPECT_NEAR(std::hypot(e.end.x - e.start.x, e.end.y - e.start.y),
                  2 * 0.01 * std::sin(3.14159265358979 / 16), 1e-9);
    }
    // From the +X side of the circle, counter-clockwise, and closed.
    EXPECT_NEAR(el.front().start.x, c.cx + 0.01, 1e-12);
    EXPECT_NEAR(el.back().end.x, c.cx + 0.01, 1e-9);
    EXPECT_NEAR(el.back().end.y, c.cy, 1e-9);
  }
}

TEST(WAccostNormal, ElementEndsMoveToTheNeighbourElement) {
  ClassTraj t;
  ClassGeom g = Trois();
  // Approach at the end of element 2 previews the start of element 3: (0.02, 0.02), heading -X,
  // the normal to the left is -Y.
  auto w = t.WAccostNormal(g, 2, 100, 0.002, 0.01, 1, 1, true);
  ASSERT_TRUE(w);
  auto el = Elements(w);
  ASSERT_EQ(el.size(), 1u);
  EXPECT_NEAR(el[0].start.x, 0.02, 1e-12);
  EXPECT_NEAR(el[0].start.y, 0.02, 1e-12);
  EXPECT_NEAR(el[0].end.x, 0.02, 1e-12);
  EXPECT_NEAR(el[0].end.y, 0.013, 1e-12);
  // The end of the last element wraps round to the start of element 1.
  el = Elements(t.WAccostNormal(g, 3, 100, 0.002, 0.01, 1, 1, true));
  EXPECT_NEAR(el[0].start.x, 0, 1e-12);
  EXPECT_NEAR(el[0].start.y, 0, 1e-12);
  EXPECT_NEAR(el[0].end.y, 0.007, 1e-12);
  // A retract at the start of element 1 previews the end of the last element.
  el = Elements(t.WAccostNormal(g, 1, 0, 0.002, 0.01, 1, 1, false));
  EXPECT_NEAR(el[0].start.x, 0, 1e-12);
  EXPECT_NEAR(el[0].start.y, 0.02, 1e-12);
  // No diameter and no clearance: a 0.005 segment.
  el = Elements(t.WAccostNormal(g, 1, 50, 0, 0, 1, 1, true));
  EXPECT_NEAR(el[0].Length(), 0.005, 1e-12);
  EXPECT_NEAR(el[0].start.x, 0.01, 1e-12);
}

TEST(WAccostTg, EighthOfATurnOntoTheContactPoint) {
  ClassTraj t;
  ClassGeom g = Trois();
  auto el = Elements(t.WAccostTg(g, 1, 50, 0.002, 0.01, 1, 1));
  ASSERT_EQ(el.size(), 2u);
  // Radius line from M = (0.01, 0.007) to S, then the arc to Q = (0.01, 0).
  EXPECT_NEAR(el[0].start.x, 0.01, 1e-12);
  EXPECT_NEAR(el[0].start.y, 0.007, 1e-12);
  EXPECT_NEAR(el[0].end.x, 0.01 - 0.007 * std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(el[0].end.y, 0.007 - 0.007 * std::sqrt(0.5), 1e-9);
  EXPECT_TRUE(el[1].IsArc());
  EXPECT_FALSE(el[1].clockwise);
  EXPECT_NEAR(el[1].Sweep(), 3.14159265358979 / 4, 1e-9);
  EXPECT_NEAR(el[1].end.x, 0.01, 1e-12);
  EXPECT_NEAR(el[1].end.y, 0, 1e-12);
  // The retract leaves Q the other way round, clockwise for the left side.
  el = Elements(t.WDegageTg(g, 1, 50, 0.002, 0.01, 1, 1));
  ASSERT_EQ(el.size(), 2u);
  EXPECT_NEAR(el[0].end.x, 0.01 + 0.007 * std::sqrt(0.5), 1e-9);
  EXPECT_TRUE(el[1].clockwise);
  // Along the travel: the arc starts and ends at Q.
  el = Elements(t.WAccostTg(g, 1, 50, 0.002, 0.01, 0, 1));
  ASSERT_EQ(el.size(), 2u);
  EXPECT_NEAR(el[0].end.x, 0.01, 1e-12);
  EXPECT_NEAR(el[0].end.y, 0, 1e-12);
}

TEST(WAccostNormal, FullCircleMeasuredFromPlusX) {
  ClassTraj t;
  // A counter-clockwise circle of radius 0.01 about (0, 0) starting at -X.
  ClassGeom g = De(Profile(1, {Arc(1, -0.01, 0, 0, 0), Line(-0.01, 0)}));
  auto el = Elements(t.WAccostNormal(g, 1, 25, 0.002, 0.01, 1, 1, true));
  ASSERT_EQ(el.size(), 1u);
  EXPECT_NEAR(el[0].start.x, 0, 1e-12);
  EXPECT_NEAR(el[0].start.y, 0.01, 1e-12);
}

TEST(Preview, ErrorsGiveNoWire) {
  ClassTraj t;
  rt::MsgBoxRecorder box;
  ClassGeom g = Trois();
  EXPECT_FALSE(t.WOutil(g, 0.02, 1, 2));
  EXPECT_EQ(box.Last().text.rfind("Affichage de l'outil\r\n", 0), 0u);
  EXPECT_FALSE(t.WAccostNormal(g, 1, 0, 0.002, 0.01, 1, 2, true));
  EXPECT_EQ(box.Last().text.rfind("Création de l'accostage normal\r\n", 0), 0u);
  EXPECT_FALSE(t.WDegageTg(g, 1, 0, 0.002, 0.01, 1, 2));
  EXPECT_EQ(box.Last().text.rfind("Création de l'accostage tangent\r\n", 0), 0u);
}
