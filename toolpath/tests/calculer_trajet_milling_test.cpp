// The milling strategies reached through the dispatch entry that the operation dialog and the
// recalculation of an entity call: which tool values and caller values each one receives.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "toolpath/dispatch.h"
#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

// Expected vertex: x, y, z and type.
struct V {
  double x, y, z;
  double type = 0;
};

void ExpectVertices(const rt::ValueCollection& c, const std::vector<V>& want) {
  const auto got = Vertices(c);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(got[k][1], want[k].x, 1e-9);
    EXPECT_NEAR(got[k][2], want[k].y, 1e-9);
    EXPECT_NEAR(got[k][3], want[k].z, 1e-9);
    EXPECT_EQ(got[k][0], want[k].type);
  }
}

size_t Markers(const rt::ValueCollection& c) {
  size_t n = 0;
  for (const Record& r : Records(c)) n += r[0] == -2;
  return n;
}

// What the dialog does for one line: prepare the operation, then dispatch it. The operation
// holds a stale toolpath of an earlier pass, which must not survive.
Strategie Calculer(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double diam,
                   const ContexteCalcul& ctx = {}) {
  op.Etat = -1;
  for (double v : {-2.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0}) {
    op.colTrajet->Add(v);
    op.colTrajet2->Add(v);
  }
  PreparerOperation(op);
  ClassTraj t;
  return CalculerTrajet(t, op, geom, out, diam, ctx);
}

}  // namespace

TEST(CalculerTrajetFraisage, FaceMillingOfTheStockBox) {
  // TypeEbauche 2: the rectangle of the component's extreme box (values 1, 2, 4 and 5) at the
  // height of the selected outline's first point, whatever that outline is.
  auto geom = tc::Build(tc::Profile(1, {tc::Line(0.01, 0.01, -0.005), tc::Line(0.02, 0.01, -0.005),
                                        tc::Line(0.02, 0.02, -0.005), tc::Line(0.01, 0.02, -0.005),
                                        tc::Line(0.01, 0.01, -0.005)}));
  auto op = NewOperation(12);
  op->TypeEbauche = 2;
  op->Profondeur = 2;
  op->GardeZ = 2;
  op->Passe = 1;
  op->Pas = 70;
  op->Balayage = 2;
  op->AngBal = 0;
  op->GardeDegage = 999;
  ModeleOutil out;
  out.Diametre = 10;
  ContexteCalcul ctx;
  ctx.extremesComp = {0, 0, -0.02, 0.05, 0.03, 0.01};
  ASSERT_EQ(Calculer(*op, geom, out, 10, ctx), Strategie::Surfacer);
  ASSERT_EQ(op->Etat, 0);
  const rt::ValueCollection& c = *op->colTrajet;
  EXPECT_EQ(Join(tc::CheckStructure(c)), "");
  EXPECT_TRUE(tc::SameValues(c, *op->colTrajet2));
  EXPECT_EQ(op->FilTrajet, op->FilTrajet2);
  ASSERT_NE(op->FilTrajet, nullptr);
  // The box is 30 mm across the passes; steps of 7 mm give 5 passes covering 38 mm, 4 mm over
  // each side: tool centres at y = 30 + 4 - 5 = 29, 22, 15, 8 and 1 mm, clipped 5 mm (the
  // radius) outside the box, x -5 .. 55, in zigzag from -X.
  // Depth 2 in passes of 1: a level 1 mm above the face, plunged and left 3 mm above it (GardeZ
  // plus a step), then the face, plunged 3 mm above and left to the clearance plane, 4 mm.
  const double zf = -0.005;
  std::vector<V> want;
  for (double level : {0.001, 0.0}) {
    const double z = zf + level;
    want.push_back({-0.005, 0.029, z + 0.003});
    for (int k = 0; k < 5; ++k) {
      const double y = 0.029 - 0.007 * k;
      const bool aller = k % 2 == 0;
      want.push_back({aller ? -0.005 : 0.055, y, z});
      want.push_back({aller ? 0.055 : -0.005, y, z});
    }
    want.push_back({0.055, 0.001, level > 0 ? z + 0.003 : zf + 0.004});
  }
  ExpectVertices(c, want);
  EXPECT_EQ(Markers(c), 2u);
}

TEST(CalculerTrajetFraisage, OpenPocketTakesTheToolsDiameter) {
  // A groove 22 mm wide between two walls 50 mm long, open at both ends. The open-pocket
  // strategy reads the diameter of the line's tool (10 mm), not the caller's number.
  // e = 22 - 10 = 12 mm, steps of 50 % = 5 mm: 2.4 taken up to 3, evened to 4 mm: four passes
  // at y = 5, 9, 13 and 17 mm, from 5 mm before the groove to 5 mm after it, back and forth.
  auto geom = tc::Build([] {
    auto a = tc::Profile(3, {tc::Line(0, 0), tc::Line(0.05, 0)});
    auto b = tc::Profile(3, {tc::Line(0.05, 0.022), tc::Line(0, 0.022)});
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }());
  auto op = NewOperation(23);
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  op->GardeAccoste = 2;
  ModeleOutil out;
  out.Diametre = 10;
  ASSERT_EQ(Calculer(*op, geom, out, 99), Strategie::PocheOuverte);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Typoper, 23);
  const rt::ValueCollection& c = *op->colTrajet;
  EXPECT_EQ(Join(tc::CheckStructure(c)), "");
  EXPECT_TRUE(tc::SameValues(c, *op->colTrajet2));
  // Depth 10 in passes of 4: 3 levels of 10/3 mm, the last one the bottom. Roughing levels are
  // entered from and left to GardeZ plus a step above them, the last one left to the
  // clearance height, 12 mm.
  const double step = 0.01 / 3;
  std::vector<V> want;
  for (int k = 0; k < 3; ++k) {
    const double z = (2 - k) * step;
    const double plonge = z + 0.002 + step;
    want.push_back({-0.005, 0.005, plonge});
    const std::array<double, 4> ys = {0.005, 0.009, 0.013, 0.017};
    for (int p = 0; p < 4; ++p) {
      const bool aller = p % 2 == 0;
      want.push_back({aller ? -0.005 : 0.055, ys[p], z});
      want.push_back({aller ? 0.055 : -0.005, ys[p], z});
    }
    want.push_back({-0.005, 0.017, k < 2 ? plonge : 0.012});
  }
  ExpectVertices(c, want);
  EXPECT_EQ(Markers(c), 3u);
}

TEST(CalculerTrajetFraisage, CircularPocketStartsFromTheHoleAlreadyMade) {
  // Cylinder of radius 20 at (30, 20), top 0, 10 deep; an earlier drilling with a 16 mm tool.
  // The caller works out the hole already made and passes it on: rb = 8 mm, so with a 10 mm
  // tool and steps of 50 % there are 2.4 -> 3 circles 4 mm apart: 7, 11 and 15 mm.
  auto geom = Trou(false, {{0.03, 0.02, 0, 0.01, 0.02}});
  auto op = NewOperation(75);
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  op->Deport = 1;
  ModeleOutil out;
  out.Diametre = 10;
  LigneTrou perce;
  perce.Typoper = 40;
  perce.NumCyl = 1;
  perce.DiametreOutil = 16;
  ContexteCalcul ctx;
  ctx.rayonBrut = RayonBrut({perce}, op->NumCyl);
  ASSERT_NEAR(ctx.rayonBrut, 0.008, 1e-15);
  ASSERT_EQ(Calculer(*op, geom, out, 10, ctx), Strategie::PocherCirc);
  ASSERT_EQ(op->Etat, 0);
  const rt::ValueCollection& c = *op->colTrajet;
  EXPECT_EQ(Join(tc::CheckStructure(c)), "");
  EXPECT_TRUE(tc::SameValues(c, *op->colTrajet2));
  // Levels of 10/3 mm from one step below the top down to the bottom, each plunged on the
  // axis from the start height 2 mm above the top.
  const double cx = 0.03, cy = 0.02;
  std::vector<V> want{{cx, cy, 0.002}};
  for (int k = 1; k <= 3; ++k) {
    const double z = -0.01 * k / 3;
    want.push_back({cx, cy, z});
    for (double rho : {0.007, 0.011, 0.015}) {
      want.push_back({cx + rho, cy, z, 1});
      want.push_back({cx - rho, cy, z, 1});
      want.push_back({cx + rho, cy, z});
    }
    want.push_back({cx, cy, z});
  }
  want.push_back({cx, cy, 0.002});
  ExpectVertices(c, want);
  for (const Record& r : Vertices(c))
    if (r[0] == 1) {
      EXPECT_NEAR(r[5], cx, 1e-12);
      EXPECT_NEAR(r[6], cy, 1e-12);
    }
}

TEST(CalculerTrajetFraisage, ChamferByContouringCutsAtTheGaugeDiameter) {
  // Type 55: the caller passes the diameter at which the cone cuts, here twice the gauge
  // (JaugeX 4 > diam2/2 = 3): 8 mm, r = 4 mm. Point angle 90: the tip lies
  // (8 - 6) / 2 / tan 45 = 1 mm below the cutting diameter. The chamfer is made at the top
  // edge (z 0) with R = Diam / 2 = 6 mm; the tool centre runs at 6 - 4 = 2 mm, 1 mm lower.
  auto geom = Trou(false, {{0.03, 0.02, 0, 0.01, 0.004, true, 0}});
  auto op = NewOperation(55);
  op->Diam = 12;
  op->GardeZ = 2;
  op->Profondeur = 10;
  op->Passe = 5;
  op->Deport = 1;
  op->Accostage = 0;
  ModeleOutil out;
  out.Diametre = 12;
  out.diam2 = 6;
  out.AnglePointe = 90;
  out.JaugeX = 4;
  ASSERT_EQ(Calculer(*op, geom, out, 12), Strategie::InterpolerTrou);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet2)), "");
  ASSERT_NE(op->FilTrajet, nullptr);
  ASSERT_NE(op->FilTrajet2, nullptr);
  EXPECT_NE(op->FilTrajet, op->FilTrajet2);
  const double cx = 0.03, cy = 0.02;
  // Start 2 mm above the edge plus the 1 mm of cone: 3 mm; one level at the edge, entered from
  // the axis along the radius, two half circles counter-clockwise.
  ExpectVertices(*op->colTrajet, {{cx, cy, 0.003},
                                  {cx, cy, 0},
                                  {cx + 0.006, cy, 0, 1},
                                  {cx - 0.006, cy, 0, 1},
                                  {cx + 0.006, cy, 0},
                                  {cx, cy, 0},
                                  {cx, cy, 0.003}});
  ExpectVertices(*op->colTrajet2, {{cx, cy, 0.002},
                                   {cx, cy, -0.001},
                                   {cx + 0.002, cy, -0.001, 1},
                                   {cx - 0.002, cy, -0.001, 1},
                                   {cx + 0.002, cy, -0.001},
                                   {cx, cy, -0.001},
                                   {cx, cy, 0.002}});
}
