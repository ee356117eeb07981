// Roughing: stock outline, passes down the levels, contour followed back up, retract.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;
using vektrajet::GeomPtr;

// A shaft seen from its face (kind 101, run toward -Z): chamfer, cylinder r 10, shoulder,
// a convex round of 5 mm, cylinder r 20 to Z-30.
const std::vector<ZX> kShaft = {L(0.008, 0),         L(0.010, -0.002), L(0.010, -0.015),
                                A(1, 0.015, -0.015, 0.015, -0.020), L(0.020, -0.020),
                                L(0.020, -0.030)};

void SetRough(ModeleOperation& op) {
  op.Passe = 1;
  op.SurepXY = 0.2;
  op.SurepZ = 0.1;
  op.GardeDegage = 2;
  op.GardeAccoste = 2;
}

// The contour moved by the allowances, in the working plane.
GeomPtr OffsetContour(const rt::Values& g, double sxy, double sz) {
  ClassGeom w, c;
  w.GeomZX2cgXY(g, false);
  w.ProfilSansGorge(c);
  GeomPtr off;
  c.DeplaceProfil(off, sxy / 1000, sz / 1000);
  return off;
}

// Positioning moves of longitudinal roughing of an outside contour stay out of the stock not
// yet removed: inside the outline (axial range zEnd..zSide), stock remains below the level of
// the last cut, outside the part.
void ExpectRapidsOutOfTheStock(const rt::ValueCollection& zx,
                               const std::vector<std::pair<double, double>>& part, double zSide,
                               double zEnd) {
  const auto p = Points(zx);
  double level = 1;
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k].run == -2 && (k == 0 || p[k - 1].run != -2)) level = p[k].r;
    if (p[k].run != -5 || k + 1 >= p.size() || p[k + 1].run != -5) continue;
    for (int j = 0; j <= 20; ++j) {
      const double z = p[k].z + (p[k + 1].z - p[k].z) * j / 20;
      const double r = p[k].r + (p[k + 1].r - p[k].r) * j / 20;
      const bool inStock = z < zSide - 1e-9 && z > zEnd + 1e-9 && r < level - 1e-9 &&
                           !InPolygon(part, z, r);
      EXPECT_FALSE(inStock) << "positioning move through the stock at (" << r << ", " << z
                            << "), level " << level;
    }
  }
}

void ExpectSoundRoughing(const ModeleOperation& op, const rt::Values& g,
                         const std::vector<std::pair<double, double>>& part, double sxy,
                         double sz) {
  const auto xy = ToXY(op.colTrajet2);
  for (const auto& f : toolpath_check::CheckStructure(op, 1e-6, toolpath_check::Plan::ZX))
    ADD_FAILURE() << f;
  for (const auto& f : CheckMaterial(*xy, part, *ToXY(g), std::min(sxy, sz) / 1000 - 1e-9))
    ADD_FAILURE() << f;
  // Every point of the contour at the allowances is reached: no step is left on it.
  const GeomPtr off = OffsetContour(g, sxy, sz);
  ASSERT_TRUE(off);
  EXPECT_LT(toolpath_check::MaxGap(*off->colGeom, *xy, 0), 1e-6);
}

TEST(TurningEbaucher, LongitudinalPassesAndStockOutline) {
  Case c;
  SetRough(*c.op);
  const auto g = Geom(100, 101, 0, kShaft);
  ClassTraj().TEbaucher(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  ASSERT_TRUE(c.op->FilTrajet);
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);

  // colTrajet: the passes, a -6 marker with kind 201 and the outline; colTrajet2: the passes.
  const rt::ValueCollection& c1 = *c.op->colTrajet;
  const rt::ValueCollection& c2 = *c.op->colTrajet2;
  ASSERT_EQ(c1.Count(), c2.Count() + 32);
  for (long i = 1; i <= c2.Count(); ++i) ASSERT_EQ(c1.Item(i), c2.Item(i)) << i;
  const long m = c2.Count() + 1;
  const std::vector<double> outline = {-6, 100, 201, 0, 0, 0, 0, 0,
                                       0, 0.008, 0, 0.002, 0, 0, 0, 0,
                                       0, 0.022, 0, 0.002, 0, 0, 0, 0,
                                       0, 0.022, 0, -0.030, 0, 0, 0, 0};
  for (long k = 0; k < 32; ++k) EXPECT_NEAR(c1.Item(m + k), outline[k], 1e-15) << k;
  for (long i = 1; i <= c2.Count(); i += 8) EXPECT_NE(c2.Item(i), -6);

  // The straight cuts: from the side line at Z 2 mm, one per level 21, 20, ... mm.
  std::vector<double> levels;
  const auto p = Points(c2);
  for (size_t k = 0; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && std::fabs(p[k].z - 0.002) < 1e-12 &&
        std::fabs(p[k + 1].r - p[k].r) < 1e-12) levels.push_back(p[k].r);
  // Levels 21 to 9 mm, then the last pass along the rest of the contour from its first point:
  // the chamfer's start moved 0.1 mm along its normal and the remaining 0.1 mm radially.
  ASSERT_EQ(levels.size(), 14u);
  for (size_t k = 0; k + 1 < levels.size(); ++k)
    EXPECT_NEAR(levels[k], 0.021 - 0.001 * k, 1e-12);
  EXPECT_NEAR(levels.back(), 0.008 + 0.0001 / std::sqrt(2.0) + 0.0001, 1e-12);

  // Retract: one depth of cut inside the top line, on the side line.
  EXPECT_NEAR(p.back().z, 0.002, 1e-12);
  EXPECT_NEAR(p.back().r, 0.021, 1e-12);

  ExpectSoundRoughing(*c.op, g, PartUnder(kShaft), 0.2, 0.1);
  ExpectRapidsOutOfTheStock(c2, PartUnder(kShaft), 0.002, -0.030);
}

TEST(TurningEbaucher, TransverseLevelsOnTheReversedContour) {
  Case c;
  SetRough(*c.op);
  c.op->TypeEbauche = 1;
  const auto g = Geom(100, 101, 0, kShaft);
  ClassTraj().TEbaucher(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  // Cuts come down from the top line at Z 1, 0, -1 ... mm.
  std::vector<double> levels;
  const auto p = Points(*c.op->colTrajet2);
  for (size_t k = 0; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && std::fabs(p[k].r - 0.022) < 1e-12 &&
        std::fabs(p[k + 1].z - p[k].z) < 1e-12)
      levels.push_back(p[k].z);
  // Levels Z 1 to -30 mm (the last one on the contour's end), then the last pass from the
  // contour's end on the top line.
  ASSERT_EQ(levels.size(), 33u);
  for (size_t k = 0; k + 1 < levels.size(); ++k)
    EXPECT_NEAR(levels[k], 0.001 - 0.001 * k, 1e-12);
  EXPECT_NEAR(levels.back(), -0.030, 1e-12);
  ExpectSoundRoughing(*c.op, g, PartUnder(kShaft), 0.2, 0.1);
}

TEST(TurningEbaucher, MirroredProfileGivesTheMirroredPath) {
  for (int te : {0, 1}) {
    SCOPED_TRACE(te);
    Case a, b;
    SetRough(*a.op);
    SetRough(*b.op);
    a.op->TypeEbauche = b.op->TypeEbauche = static_cast<model::Integer>(te);
    a.op->Depasse = b.op->Depasse = 1;
    const auto g = Geom(100, 101, 0, kShaft);
    ClassTraj().TEbaucher(*a.op, g, *a.out);
    ClassTraj().TEbaucher(*b.op, MirrorZ(*g), *b.out);
    ASSERT_EQ(a.op->Etat, 0);
    ASSERT_EQ(b.op->Etat, 0);
    ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet, 1e-9);
  }
}

// Without a depth of cut the levels would never move: refused.
TEST(TurningEbaucher, ZeroDepthOfCutIsRefused) {
  rt::MsgBoxRecorder boxes;
  Case c;
  SetRough(*c.op);
  c.op->Passe = 0;
  ClassTraj().TEbaucher(*c.op, Geom(100, 101, 0, kShaft), *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Tracé des passes d'ébauche\r\nLa profondeur de passe doit être > 0");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_FALSE(c.op->FilTrajet);
}

// A profile whose arcs cannot be split (an arc with no end point): the splitter reports it,
// the operation fails without a toolpath.
TEST(TurningEbaucher, FailedSplitFailsTheOperation) {
  rt::MsgBoxRecorder boxes;
  Case c;
  SetRough(*c.op);
  ClassTraj().TEbaucher(*c.op, Geom(100, 101, 0, {L(0.010, 0), A(1, 0.010, -0.010, 0.005, -0.010)}),
                        *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Ajoute les quadrans aux arcs\r\n", 0), 0u);
  EXPECT_FALSE(c.op->FilTrajet);
  EXPECT_EQ(c.op->colTrajet->Count(), 0);
}

// A bore (kind 103) widened from r 8 mm: the levels climb toward the contour.
const std::vector<ZX> kBore = {L(0.015, 0), L(0.015, -0.010), L(0.010, -0.010), L(0.010, -0.025)};
const std::vector<std::pair<double, double>> kBoreWall = {
    {0, 0.015}, {-0.010, 0.015}, {-0.010, 0.010}, {-0.025, 0.010}, {-0.025, 0.030}, {0, 0.030}};

TEST(TurningEbaucher, BoreLongitudinal) {
  Case c;
  SetRough(*c.op);
  const auto g = Geom(100, 103, 0, kBore);
  ClassTraj().TEbaucher(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  std::vector<double> levels;
  const auto p = Points(*c.op->colTrajet2);
  for (size_t k = 0; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && std::fabs(p[k].z - 0.002) < 1e-12 &&
        std::fabs(p[k + 1].r - p[k].r) < 1e-12)
      levels.push_back(p[k].r);
  ASSERT_GE(levels.size(), 5u);
  for (size_t k = 0; k + 1 < levels.size(); ++k) EXPECT_NEAR(levels[k], 0.009 + 0.001 * k, 1e-12);
  // The outline's marker carries kind 203; its top line lies 2 mm inside the last point.
  const long m = c.op->colTrajet2->Count() + 1;
  EXPECT_EQ(c.op->colTrajet->Item(m), -6);
  EXPECT_EQ(c.op->colTrajet->Item(m + 2), 203);
  EXPECT_NEAR(c.op->colTrajet->Item(m + 17), 0.008, 1e-15);
  ExpectSoundRoughing(*c.op, g, kBoreWall, 0.2, 0.1);
}

// Transverse levels from the contour's end miss the outline: only the final pass along the
// whole contour, and a bore retracts onto the side line itself.
TEST(TurningEbaucher, LevelsMissingTheOutlineLeaveTheFinalPass) {
  Case c;
  SetRough(*c.op);
  c.op->TypeEbauche = 2;
  const auto g = Geom(100, 103, 0, kBore);
  ClassTraj().TEbaucher(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet2);
  int cuts = 0, rapids = 0;
  for (long i = 1; i <= c.op->colTrajet2->Count(); i += 8) {
    cuts += c.op->colTrajet2->Item(i) == -2;
    rapids += c.op->colTrajet2->Item(i) == -5;
  }
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(rapids, 1);
  EXPECT_NEAR(p.back().z, 0.002, 1e-12);
  EXPECT_NEAR(p.back().r, 0.008, 1e-12);
  ExpectSoundRoughing(*c.op, g, kBoreWall, 0.2, 0.1);
}

}  // namespace

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// A roughing added by hand has no clearances to set (0): on a Ø44 bar whose front face stands
// 1 mm in front of the shaft's (Z1), the cycle still starts clear of the bar, by 1 mm at least:
// its stock outline 1 above the bar's radius put its first pass, where the program's cycle
// starts, one depth of cut (1) under it, on the bar's skin (22); raised, the first pass stands
// 1 above the bar's radius (23) from 1 in front of its face (Z2), the outline one depth of cut
// over that (24). Without the bar known, the outline is the profile's end radius with its
// allowance (20.2) and the face (Z0): the first pass at r 19.2.
TEST(TurningEbaucher, StartsClearOfTheBarWhateverItsClearances) {
  struct Cas {
    double diamBarre, zBarre, r, z;
  };
  for (const Cas& k : {Cas{44, 1, 0.023, 0.002}, Cas{0, 0, 0.0192, 0}}) {
    Case c;
    SetRough(*c.op);
    c.op->GardeAccoste = 0;
    c.op->GardeDegage = 0;
    ClassTraj().TEbaucher(*c.op, Geom(100, 101, 0, kShaft), *c.out, k.diamBarre, k.zBarre);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p[0].r, k.r, 1e-12) << k.diamBarre;
    EXPECT_NEAR(p[0].z, k.z, 1e-12) << k.diamBarre;
  }
}

}  // namespace
