#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/operation/ChaineTrou.h"
#include "gui/operation/Fraisure.h"
#include "model/modele.h"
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

// The countersink at a hole's top as recognition writes it (a cone record, then the first
// cylinder), and what is none: a cone narrowing to the top, one that does not meet the bore, a
// drill's point below the cylinder, a counterbore.
TEST(Fraisure, IsTheConeWideningUpwardFromTheFirstCylinder) {
  using V = std::vector<double>;
  const V marqueur{-2, 6, 6, 1, 1, 0, 0, 0}, alesage{2, 0.02, 0.03, -0.003, 0.027, 0.007, 0.007, 0};
  struct Cas {
    const char* nom;
    V g;
    bool fraisure;
  } const cas[] = {
      {"90° Ø20 over Ø14", {4, 0.02, 0.03, 0, 0.003, 0.010, 0.007, M_PI / 4}, true},
      {"narrowing to the top", {4, 0.02, 0.03, 0, 0.003, 0.007, 0.010, M_PI / 4}, false},
      {"meeting no bore", {4, 0.02, 0.03, 0, 0.003, 0.010, 0.008, M_PI / 4}, false},
      {"a cylinder first", {2, 0.02, 0.03, 0.01, 0.01, 0.010, 0.010, 0}, false},
  };
  for (const Cas& c : cas) {
    rt::ValueCollection g;
    for (const V* v : {&marqueur, &c.g, &alesage})
      for (double x : *v) g.Add(x);
    Fraisure f;
    EXPECT_EQ(FraisureEnTete(g, f), c.fraisure) << c.nom;
    if (!c.fraisure) continue;
    EXPECT_NEAR(f.diametre, 20, 1e-9);
    EXPECT_NEAR(f.diametreTrou, 14, 1e-9);
    EXPECT_NEAR(f.angle, 90, 1e-9);
    EXPECT_NEAR(f.zHaut, 0, 1e-12);
    EXPECT_NEAR(f.zBas, -0.003, 1e-12);
  }
  // A drill's point under the bore: the cylinder comes first.
  rt::ValueCollection pointe;
  for (double x : marqueur) pointe.Add(x);
  for (double x : {2.0, 0.02, 0.03, 0.0, 0.02, 0.007, 0.007, 0.0}) pointe.Add(x);
  for (double x : {4.0, 0.02, 0.03, -0.02, 0.0042, 0.007, 0.0, 1.0297}) pointe.Add(x);
  Fraisure f;
  EXPECT_FALSE(FraisureEnTete(pointe, f));
}

// The tools that spot-chamfer the Ø20 90° countersink over a Ø14 bore: the point's angle within
// half a degree, at least Ø20, a flat tip no wider than the bore, flutes reaching from the tip to
// where the point is Ø20 ((20 - tip) / 2 / tan 45°), a spot drill or a chamfer mill.
TEST(Fraisure, IsMadeByAPointOfItsAngleAndWidth) {
  Fraisure f;
  f.diametre = 20;
  f.diametreTrou = 14;
  f.angle = 90;
  struct Cas {
    const char* nom;
    const char *famille, *sousFamille;
    double diametre, diam2, angle, longUtil;
    bool fait;
  } const cas[] = {
      {"spot drill Ø20", "FO", "PO", 20, 0, 90, 30, true},
      {"spot drill Ø25, 90.4°", "FO", "PO", 25, 0, 90.4, 30, true},
      {"spot drill Ø25, 91°", "FO", "PO", 25, 0, 91, 30, false},
      {"spot drill Ø19.9", "FO", "PO", 19.9, 0, 90, 30, false},
      {"flutes 9.9 (10 needed)", "FO", "PO", 20, 0, 90, 9.9, false},
      {"chamfer mill Ø25, tip Ø14, flutes 3", "FM", "CH", 25, 14, 90, 3, true},
      {"chamfer mill, tip Ø15", "FM", "CH1", 25, 15, 90, 10, false},
      {"twist drill Ø20 90°", "FO", "AC", 20, 0, 90, 100, false},
  };
  for (const Cas& c : cas) {
    ModeleOutil t;
    t.FamilOutil = c.famille;
    t.SousFamilOutil = c.sousFamille;
    t.Diametre = c.diametre;
    t.diam2 = c.diam2;
    t.AnglePointe = c.angle;
    t.LongUtil = c.longUtil;
    EXPECT_EQ(FaitLaFraisure(t, f), c.fait) << c.nom;
  }
}
