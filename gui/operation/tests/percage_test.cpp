#include <gtest/gtest.h>

#include <cmath>

#include "gui/operation/ProfondeurPercage.h"
#include "runtime/errors.h"

using namespace oper;

namespace {

// Marker then one record per point (x radius, z axial), straight elements.
rt::ValueCollection Alesage(std::initializer_list<std::pair<double, double>> pts, double kind = 101) {
  rt::ValueCollection g;
  for (double v : {-2.0, 140.0, kind, 0.0, 0.0, 0.0, 0.0, 0.0}) g.Add(v);
  for (auto [x, z] : pts)
    for (double v : {0.0, x, 0.0, z, 0.0, 0.0, 0.0, 0.0}) g.Add(v);
  return g;
}

}  // namespace

TEST(ProfondeurPercage, WorkedBores) {
  struct Cas { double r, fond; double D, A; double diam, prof, filet; int code; };
  for (const Cas& c : {Cas{0.006, -0.03, 10, 0, 12, 30, 30, 112}, Cas{0.006, -0.03, 10, 118, 12, 30, 26.9957, 122}}) {
    auto g = Alesage({{c.r, 0}, {c.r, c.fond}, {0, c.fond}});
    ModeleOperation op;
    EXPECT_EQ(ProfondeurPercage(g, op, c.D, 0, c.A), c.code) << c.A;
    EXPECT_NEAR(op.Diam, c.diam, 1e-9);
    EXPECT_NEAR(op.Profondeur, c.prof, 1e-9);
    EXPECT_NEAR(op.ProfFilet, c.filet, 1e-4);
  }
  auto ouvert = Alesage({{0.004, 0}, {0.004, -0.02}});
  ModeleOperation op;
  EXPECT_EQ(ProfondeurPercage(ouvert, op, 10, 0, 0), 113);
  EXPECT_NEAR(op.Diam, 8, 1e-9);
  EXPECT_NEAR(op.Profondeur, 0, 1e-9);
  EXPECT_NEAR(op.ProfFilet, 0, 1e-9);
}

TEST(ProfondeurPercage, ConeLengthAndBases) {
  auto g = Alesage({{0.006, 0}, {0.006, -0.03}, {0, -0.03}});
  ModeleOperation op;
  ProfondeurPercage(g, op, 10, 0, 118);
  EXPECT_NEAR(op.SurepPlonge, 0.0030043, 1e-7);
  EXPECT_EQ(ProfondeurPercage(g, op, 10, 0, 180) / 10, 11);
  EXPECT_EQ(op.SurepPlonge, 0);
  EXPECT_EQ(ProfondeurPercage(g, op, 10, 9.999, 118) / 10, 13);  // flat end treated as none, base kept
  // No tool on a bore closed on the axis: the lowest point's depth.
  EXPECT_EQ(ProfondeurPercage(g, op, 0, 0, 0), 112);
  EXPECT_EQ(op.Diam, 0);
  EXPECT_NEAR(op.Profondeur, 30, 1e-9);
  // An open bore at the tool's radius, and wider than the tool.
  auto juste = Alesage({{0.005, 0}, {0.005, -0.02}});
  op.SurepZ = 0.2;
  EXPECT_EQ(ProfondeurPercage(juste, op, 10, 0, 0), 211);
  EXPECT_EQ(op.Diam, 10);
  EXPECT_NEAR(op.ProfFilet, 20, 1e-9);
  auto large = Alesage({{0.008, 0}, {0.008, -0.02}});
  op.SurepZ = 0;
  EXPECT_EQ(ProfondeurPercage(large, op, 10, 0, 118), 120);
  EXPECT_NEAR(op.Diam, 16, 1e-9);
}

TEST(ProfondeurPercage, TurnedHoleRecordsAndQuarterPoint) {
  // Kind 105: one record, centre x 0.004, centre y 0, z 0, height 0.015 -> (0.004, 0), (0, -0.015).
  rt::ValueCollection g;
  for (double v : {-2.0, 140.0, 105.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.015, 0.004, 0.0, 0.0}) g.Add(v);
  ModeleOperation op;
  EXPECT_EQ(ProfondeurPercage(g, op, 0, 0, 0), 112);
  EXPECT_NEAR(op.Profondeur, 15, 1e-9);
  // An arc of sense 1 from (0.003, 0) to (0.003, -0.004) centred at (0.003, -0.002): its quarter
  // point (0.005, -0.002) is the bore's widest, so xMin stays 0.003 and the lowest z -0.004.
  rt::ValueCollection arc;
  for (double v : {-2.0, 140.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) arc.Add(v);
  for (double v : {1.0, 0.003, 0.0, 0.0, 0.0, 0.003, 0.0, -0.002}) arc.Add(v);
  for (double v : {0.0, 0.003, 0.0, -0.004, 0.0, 0.0, 0.0, 0.0}) arc.Add(v);
  EXPECT_EQ(ProfondeurPercage(arc, op, 4, 0, 0), 110);  // open, wider than a 4 mm tool
  EXPECT_NEAR(op.Diam, 6, 1e-9);
}

TEST(ProfondeurPercage, ShortSelectionRaises) {
  rt::ValueCollection g;
  for (int i = 0; i < 11; ++i) g.Add(0);
  ModeleOperation op;
  op.SurepPlonge = 7;
  EXPECT_THROW(ProfondeurPercage(g, op, 10, 0, 118), rt::RuntimeError);
  EXPECT_EQ(op.SurepPlonge, 7);
}
