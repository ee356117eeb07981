#include <gtest/gtest.h>

#include "gui/operation/ChaineTrou.h"
#include "runtime/errors.h"

using namespace oper;

namespace {

// Marker, cylinder 1 (z 0.020, height 0.006, r 0.0065), cylinder 2 (z 0.014, height 0.014,
// r 0.00325): a counterbored hole, the stock's top at 0.020.
rt::ValueCollection Lamage() {
  rt::ValueCollection g;
  for (double v : {-2.0, 30.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0}) g.Add(v);
  for (double v : {2.0, 0.0, 0.0, 0.020, 0.006, 0.0065, 0.0, 0.0}) g.Add(v);
  for (double v : {2.0, 0.0, 0.0, 0.014, 0.014, 0.00325, 0.0, 0.0}) g.Add(v);
  return g;
}

}  // namespace

TEST(ChaineTrou, CounterboreThenDrilling) {
  auto g = Lamage();
  double prof = -1, sous = -1;
  EXPECT_DOUBLE_EQ(ProfondeurTrou(g, 70, 1, {}, 0.020, prof, sous), 6);
  EXPECT_DOUBLE_EQ(sous, 6);
  EXPECT_NEAR(ProfondeurTrou(g, 40, 2, {{70, 1}}, 0.020, prof, sous), 14, 1e-9);
  EXPECT_NEAR(prof, 14, 1e-9);
  EXPECT_NEAR(sous, 20, 1e-9);
  EXPECT_EQ(LamageSansPercage({}, 2, 1), 4);
}

TEST(ChaineTrou, DrillingThenCounterbore) {
  auto g = Lamage();
  double prof = -1, sous = -1;
  EXPECT_NEAR(ProfondeurTrou(g, 40, 2, {}, 0.020, prof, sous), 20, 1e-9);
  EXPECT_NEAR(ProfondeurTrou(g, 70, 1, {{40, 2}}, 0.020, prof, sous), 6, 1e-9);
  EXPECT_EQ(LamageSansPercage({{40, 2}}, 2, 1), 2);
  EXPECT_EQ(LamageSansPercage({}, 1, 1), 4);
}

TEST(ChaineTrou, Diameters) {
  auto g = Lamage();
  EXPECT_NEAR(DiamTrou(g, 70, 1), 13, 1e-9);
  EXPECT_NEAR(DiamTrou(g, 40, 2), 6.5, 1e-9);
  EXPECT_EQ(DiamTrou(g, 30, 2), 0);
  EXPECT_EQ(DiamTrou(g, 20, 1), 0);
}

TEST(ChaineTrou, SpotDrillingChamferAndMissingCylinder) {
  auto g = Lamage();
  double prof = -1, sous = -1;
  for (int t : {30, 31, 51, 55}) {
    EXPECT_EQ(ProfondeurTrou(g, t, 1, {}, 0.020, prof, sous), 0) << t;
    EXPECT_EQ(prof, 0);
    EXPECT_EQ(sous, 0);
  }
  EXPECT_THROW(ProfondeurTrou(g, 40, 3, {}, 0.020, prof, sous), rt::RuntimeError);
}

// A tap for a plain hole: the template's M10 x 1.5 tap fits the Ø8.5 hole drilled for it
// (10 - 1.5 = 8.5), not a Ø11 hole nor, at 1.25 pitch (tap drill 8.75, 0.25 from 8.5 for a
// window of 0.1875), the Ø8.5; a hole that describes its thread (radius 6: M12) asks for it.
TEST(ChaineTrou, TapForAPlainHoleIsTheTemplatesWhenTheHoleIsItsDrillSize) {
  auto trou = [](double r, double filet) {
    rt::ValueCollection g;
    for (double v : {-2.0, 6.0, 6.0, 0.0, 1.0, 0.0, 0.0, 0.0}) g.Add(v);
    for (double v : {2.0, 0.0, 0.0, 0.0, 0.02, r, r, 0.0}) g.Add(v);
    if (filet > 0)
      for (double v : {7.0, 0.0, 0.0, 0.0, 0.02, filet, filet, 0.0}) g.Add(v);
    return g;
  };
  EXPECT_NEAR(DiamTaraudage(trou(0.00425, 0), 1, 10, 1.5), 10, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.00425, 0), 1, 10, 1.25), 8.5, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.0055, 0), 1, 10, 1.5), 11, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.00425, 0), 1, 10, 0), 8.5, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.00425, 0.006), 1, 10, 1.5), 12, 1e-9);
  // The window's edges: 8.275 and 8.725 fit an M10 x 1.5 tap, 8.25 does not.
  EXPECT_NEAR(DiamTaraudage(trou(0.0041375, 0), 1, 10, 1.5), 10, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.0043625, 0), 1, 10, 1.5), 10, 1e-9);
  EXPECT_NEAR(DiamTaraudage(trou(0.004125, 0), 1, 10, 1.5), 8.25, 1e-9);
}
