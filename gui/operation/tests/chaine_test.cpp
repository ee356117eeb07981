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
