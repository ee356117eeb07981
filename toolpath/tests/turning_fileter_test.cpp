// Threading: support cylinder, depth plans, the moves of a pass and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

const std::vector<ZX> kShaft = {L(0.010, 0), L(0.010, -0.020)};

void SetThread(ModeleOperation& op) {
  op.Profondeur = 15;
  op.Depasse = 1;
  op.GardeDegage = 3;
  op.GardeAccoste = 1;
  op.SurepZ = 0.5;
  op.DerPasse = 0.1;
  op.NbPasse = 5;
  op.ProfFilet = 0.92;
  op.Pas = 1.5;
  op.TypeFilet = "G";
}

// Depth of every pass (mm): the radius of the cut point D, the fourth point of a pass.
std::vector<double> Depths(const rt::ValueCollection& c, double r, double sR = 1) {
  std::vector<double> d;
  const auto p = Points(c);
  for (size_t k = 0; k + 3 < p.size(); k += 8) d.push_back((r - p[k + 3].r) * sR * 1000);
  return d;
}

struct PlanCase {
  const char* name;
  const char* type;
  double DerPasse;
  std::vector<double> depths;
};

TEST(TurningFileter, DepthPlans) {
  const double h = 0.82;  // ProfFilet - DerPasse
  const double b = 0.75 - (0.92 - 0.375) * 0.535898;
  const double A = (h * 0.267949 + b) * h;
  auto trapeze = [&](double i) {
    return (std::sqrt(1.071796 * A * i / 4 + b * b) - b) / 0.535898;
  };
  const std::vector<PlanCase> cases = {
      // Equal sections of a triangle: the first increment is the largest, d_N = h exactly.
      {"G", "G", 0.1, {h * 0.5, h * std::sqrt(0.5), h * std::sqrt(0.75), h, 0.92}},
      {"M", "M", 0.1, {h * 0.5, h * std::sqrt(0.5), h * std::sqrt(0.75), h, 0.92}},
      // Trapezoid of bottom width b with 15 degree flanks; d_1 worked by hand, d_N = h.
      {"T", "T", 0.1, {0.2629135, trapeze(2), trapeze(3), h, 0.92}},
      // Without a last roughing pass: three section passes to ProfFilet - 0.05, then two
      // passes at the full depth.
      {"G spring pass", "G", 0, {0.87 * std::sqrt(1.0 / 3), 0.87 * std::sqrt(2.0 / 3), 0.87, 0.92,
                                 0.92}},
  };
  for (const PlanCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Case c;
    SetThread(*c.op);
    c.op->TypeFilet = pc.type;
    c.op->DerPasse = pc.DerPasse;
    ClassTraj().TFileter(*c.op, Geom(100, 101, 0, kShaft), *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    const auto d = Depths(*c.op->colTrajet, 0.010);
    ASSERT_EQ(d.size(), pc.depths.size());
    for (size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], pc.depths[k], 1e-6) << k;
    // The last section pass reaches h itself.
    EXPECT_NEAR(d[d.size() - (pc.DerPasse == 0 ? 3 : 2)], pc.DerPasse == 0 ? 0.87 : h, 1e-12);
  }
}

TEST(TurningFileter, MovesOfAPass) {
  Case c;
  SetThread(*c.op);
  ClassTraj().TFileter(*c.op, Geom(100, 101, 0, kShaft), *c.out);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_EQ(p.size(), 5u * 8);
  // Last pass at 0.92 mm: zE = -16, zA = 3, rA = 11, zX = -16.5 mm.
  const double d = 0.92e-3;
  const std::vector<P> want = {{-2, 0.011, 0.003},     {-2, 0.010, 0.003},
                                {-2, 0.010 - d, 0.003}, {-2, 0.010 - d, -0.016},
                                {-2, 0.010, -0.0165},   {-5, 0.010, -0.0165},
                                {-5, 0.011, -0.0165},   {-5, 0.011, 0.003}};
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(p[32 + k].run, want[k].run) << k;
    EXPECT_NEAR(p[32 + k].r, want[k].r, 1e-12) << k;
    EXPECT_NEAR(p[32 + k].z, want[k].z, 1e-12) << k;
  }
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  for (const auto& f : toolpath_check::CheckStructure(*c.op, 1e-6, toolpath_check::Plan::ZX))
    ADD_FAILURE() << f;
  // Positioning moves stay on or outside the cylinder.
  for (const auto& q : p)
    if (q.run == -5) EXPECT_GE(q.r, 0.010 - 1e-12);
}

// A thread in a bore: the passes cut outward from the bore's radius, the positioning moves
// stay inside it.
TEST(TurningFileter, ThreadInABore) {
  Case c;
  SetThread(*c.op);
  ClassTraj().TFileter(*c.op, Geom(100, 103, 0, kShaft), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto d = Depths(*c.op->colTrajet, 0.010, -1);
  ASSERT_EQ(d.size(), 5u);
  EXPECT_NEAR(d[3], 0.82, 1e-9);
  EXPECT_NEAR(d[4], 0.92, 1e-9);
  const auto p = Points(*c.op->colTrajet);
  const double dd = 0.92e-3;
  const std::vector<P> want = {{-2, 0.009, 0.003},     {-2, 0.010, 0.003},
                               {-2, 0.010 + dd, 0.003}, {-2, 0.010 + dd, -0.016},
                               {-2, 0.010, -0.0165},   {-5, 0.010, -0.0165},
                               {-5, 0.009, -0.0165},   {-5, 0.009, 0.003}};
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(p[32 + k].run, want[k].run) << k;
    EXPECT_NEAR(p[32 + k].r, want[k].r, 1e-12) << k;
    EXPECT_NEAR(p[32 + k].z, want[k].z, 1e-12) << k;
  }
}

// Oblique infeed along the flank: the infeed point lies d tan 30 behind the start.
TEST(TurningFileter, ObliqueInfeed) {
  Case c;
  SetThread(*c.op);
  c.op->TypeEbauche = 1;
  c.op->AnglePlonge = 30;
  ClassTraj().TFileter(*c.op, Geom(100, 101, 0, kShaft), *c.out);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_EQ(p.size(), 40u);
  for (size_t k = 0; k < p.size(); k += 8) {
    const double d = 0.010 - p[k + 2].r;
    EXPECT_NEAR(p[k + 2].z, 0.003 - d * std::tan(M_PI / 6), 1e-9) << k;
  }
}

// The profile reflected axially (kind 101 to 102), with an oblique infeed: the passes are
// reflected.
TEST(TurningFileter, MirroredProfileGivesTheMirroredPath) {
  Case a, b;
  SetThread(*a.op);
  SetThread(*b.op);
  a.op->TypeEbauche = b.op->TypeEbauche = 1;
  a.op->AnglePlonge = b.op->AnglePlonge = 29;
  const auto g = Geom(100, 101, 0, kShaft);
  ClassTraj().TFileter(*a.op, g, *a.out);
  ClassTraj().TFileter(*b.op, MirrorZ(*g), *b.out);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet, 1e-12);
}

TEST(TurningFileter, SupportCylinderByNumber) {
  // Entity codes from 110 on look the cylinder up by NumCyl.
  const std::vector<ZX> recs = {L(0.010, 0), L(0.010, -0.010), L(0.008, -0.012),
                                L(0.008, -0.030), L(0.012, -0.030)};
  Case c;
  SetThread(*c.op);
  c.op->NumCyl = 2;
  c.op->Profondeur = 10;
  c.op->Depasse = 0;
  ClassTraj().TFileter(*c.op, Geom(120, 101, 0, recs), *c.out);
  EXPECT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_FALSE(p.empty());
  EXPECT_NEAR(p[1].r, 0.008, 1e-12);     // T on the second cylinder
  EXPECT_NEAR(p[1].z, -0.009, 1e-12);    // 3 mm before its start
  EXPECT_NEAR(p[3].z, -0.022, 1e-12);    // 10 mm along it

  rt::MsgBoxRecorder boxes;
  Case m;
  SetThread(*m.op);
  m.op->NumCyl = 3;
  ClassTraj().TFileter(*m.op, Geom(120, 101, 0, recs), *m.out);
  EXPECT_EQ(m.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Cylindre support de filetage non trouvé");
  EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
  EXPECT_EQ(boxes.Last().title, "ARDEL SW");
  EXPECT_FALSE(m.op->FilTrajet);
  EXPECT_EQ(m.op->colTrajet->Count(), 0);
}

// Pass counts the plan cannot honour and unknown thread types are refused instead of giving
// passes in the air with a valid status.
TEST(TurningFileter, RefusesPlansWithoutPassesAndUnknownTypes) {
  struct R {
    const char* name;
    int NbPasse;
    double DerPasse;
    const char* type;
  };
  for (const R& r : std::vector<R>{{"one pass, spring pass", 1, 0, "G"},
                                   {"no pass", 0, 0, "T"},
                                   {"unknown type", 5, 0.1, "X"},
                                   {"empty type", 5, 0.1, ""}}) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder boxes;
    Case c;
    SetThread(*c.op);
    c.op->NbPasse = static_cast<model::Integer>(r.NbPasse);
    c.op->DerPasse = r.DerPasse;
    c.op->TypeFilet = r.type;
    ClassTraj().TFileter(*c.op, Geom(100, 101, 0, kShaft), *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              "Tracé des passes de filetage\r\nArgument ou appel de procédure incorrect");
    EXPECT_FALSE(c.op->FilTrajet);
  }
  // Two passes without a last roughing pass: just the two full-depth passes.
  Case c;
  SetThread(*c.op);
  c.op->NbPasse = 2;
  c.op->DerPasse = 0;
  ClassTraj().TFileter(*c.op, Geom(100, 101, 0, kShaft), *c.out);
  EXPECT_EQ(c.op->Etat, 0);
  const auto d = Depths(*c.op->colTrajet, 0.010);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(d[0], 0.92, 1e-9);
  EXPECT_NEAR(d[1], 0.92, 1e-9);
}

}  // namespace
