// The simple turning cycles reached through CalculerTrajet, the entry that the operation dialog
// and the recalculation call: bar stop, facing and parting off take the workpiece's Z and the
// stock diameter from the caller's context.
#include <gtest/gtest.h>

#include "toolpath/dispatch.h"
#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::CalculerTrajet;
using vektrajet::ClassTraj;
using vektrajet::ContexteCalcul;
using vektrajet::Strategie;

// A workpiece from Z -50 to Z 100 in a stock 40 in diameter; each value is one the cycles must
// not mix up with another.
ContexteCalcul Workpiece() {
  ContexteCalcul ctx;
  ctx.ZMaxiPiece = 100;
  ctx.ZMiniPiece = -50;
  ctx.DiamBrut = 40;
  ctx.rayonBrut = 0.007;
  return ctx;
}

// What an earlier computation left in the operation: the caller prepares it before the call.
void Stale(ModeleOperation& op) {
  op.Etat = -1;
  for (double v : {-2.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) {
    op.colTrajet->Add(v);
    op.colTrajet2->Add(v);
  }
}

// Cylinder r 10 from Z 0 to Z -20 and a shoulder up to r 15 (kind 101).
const std::vector<ZX> kStep = {L(0.010, 0), L(0.010, -0.020), L(0.015, -0.020)};

// Type 100: the stop at X 2 (GardeAccoste, a coordinate) and 5 mm in front of the workpiece's
// greatest Z: from Z 106 onto Z 105, in machine coordinates after the entity's own marker.
TEST(CalculerTrajetTournage, BarStop) {
  rt::MsgBoxRecorder rec;
  Case c;
  c.op->Typoper = 100;
  c.op->GardeAccoste = 2;
  c.op->GardeDegage = 5;
  Stale(*c.op);
  vektrajet::PreparerOperation(*c.op);
  ClassTraj traj;
  EXPECT_EQ(CalculerTrajet(traj, *c.op, Geom(100, 101, 0, kStep), *c.out, 0, Workpiece()),
            Strategie::TButee);
  EXPECT_EQ(c.op->Etat, 0);
  EXPECT_EQ(rec.Count(), 0u);
  const std::vector<double> want = {-2, 100, 101, 0, 0, 0, 0, 0,      //
                                    0,  0.002, 0, 0.106, 0, 0, 0, 0,  //
                                    0,  0.002, 0, 0.105, 0, 0, 0, 0};
  for (const auto& col : {c.op->colTrajet, c.op->colTrajet2}) {
    ASSERT_EQ(col->Count(), 24);
    for (long i = 1; i <= 24; ++i) EXPECT_NEAR(col->Item(i), want[i - 1], 1e-12) << "value " << i;
  }
  ASSERT_TRUE(c.op->FilTrajet);
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
}

// Type 102 on an entity without profile (kind 0): the face at the workpiece's greatest Z
// (100), cut from the stock radius 20 plus GardeAccoste 2 down to Depasse 0.5 past the axis.
// Axial stock GardeDegage 3, Passe 1.2, SurepZ 0.2: first cut at 100 + 3 - 1.2 = 101.8, last at
// 100.2; 1.6 / 1.2 = 1.33 gives 2 steps of 0.8 and three passes, each retracted 1 mm up and
// out (TypeEbauche 0). A grooving insert 3 wide of orientation 11 on another corrector shifts
// the second path by the width towards +Z.
TEST(CalculerTrajetTournage, Facing) {
  rt::MsgBoxRecorder rec;
  Case c;
  c.op->Typoper = 102;
  c.op->GardeAccoste = 2;
  c.op->GardeDegage = 3;
  c.op->Passe = 1.2;
  c.op->SurepZ = 0.2;
  c.op->SurepXY = 0.3;  // a face without profile runs past the axis: no radial allowance
  c.op->Depasse = 0.5;
  c.op->Cor1 = 1;
  c.out->SousFamilOutil = "G";
  c.out->DimPlaquette = 3;
  c.out->CodeTour = 11;
  c.out->Cor1 = 2;
  Stale(*c.op);
  vektrajet::PreparerOperation(*c.op);
  ClassTraj traj;
  EXPECT_EQ(CalculerTrajet(traj, *c.op, Geom(100, 0, 0, {}), *c.out, 0, Workpiece()),
            Strategie::TDresser);
  EXPECT_EQ(c.op->Etat, 0);
  EXPECT_EQ(rec.Count(), 0u);
  auto passes = [](double e) {
    std::vector<P> p;
    const double levels[3] = {0.1018, 0.1010, 0.1002};
    for (int i = 0; i < 3; ++i) {
      const double z = levels[i] + e, zR = z + 0.001;
      p.push_back({-2, 0.022, z});
      p.push_back({-2, -0.0005, z});
      p.push_back({-2, 0.0005, zR});
      p.push_back({-5, 0.0005, zR});
      p.push_back({-5, 0.022, zR});
      if (i < 2) p.push_back({-5, 0.022, levels[i + 1] + e});
    }
    return p;
  };
  ExpectPoints(*c.op->colTrajet, passes(0), 1e-12);
  ExpectPoints(*c.op->colTrajet2, passes(0.003), 1e-12);
  ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
  EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
}

// The face of a bore from r 15 out to r 25 at Z 0: kind 103 looks towards +Z and is faced from
// the axis side outwards, starting GardeDegage 2 in front of it: the first cut at Z 2 - 1.5
// = 0.5, the last at SurepZ 0.2, from r 15 - 1 (GardeAccoste) out to r 25 - 0.3 (SurepXY). The
// same face of a bore run towards +Z (kind 104, the axial mirror) gets the mirrored path: it
// used to be faced from inside the part, from r 26 inwards.
TEST(CalculerTrajetTournage, FacingABoreFaceEitherWay) {
  const auto face = Geom(100, 103, 0, {L(0.015, 0), L(0.025, 0)});
  Case a, b;
  for (Case* c : {&a, &b}) {
    c->op->Typoper = 102;
    c->op->GardeAccoste = 1;
    c->op->GardeDegage = 2;
    c->op->Passe = 1.5;
    c->op->SurepZ = 0.2;
    c->op->SurepXY = 0.3;
    c->op->TypeEbauche = 1;
    vektrajet::PreparerOperation(*c->op);
  }
  ClassTraj traj;
  CalculerTrajet(traj, *a.op, face, *a.out, 0, Workpiece());
  CalculerTrajet(traj, *b.op, MirrorZ(*face), *b.out, 0, Workpiece());
  ASSERT_EQ(a.op->Etat, 0);
  ASSERT_EQ(b.op->Etat, 0);
  // 0.3 / 1.5 = 0.2 rounds to one step: passes at Z 0.5 and 0.2, each retracted by Passe
  // along the axis (TypeEbauche 1).
  const std::vector<P> want = {{-2, 0.014, 0.0005},  {-2, 0.0247, 0.0005}, {-2, 0.0247, 0.002},
                               {-5, 0.0247, 0.002},  {-5, 0.014, 0.002},   {-5, 0.014, 0.0002},
                               {-2, 0.014, 0.0002},  {-2, 0.0247, 0.0002}, {-2, 0.0247, 0.0017},
                               {-5, 0.0247, 0.0017}, {-5, 0.014, 0.0017}};
  ExpectPoints(*a.op->colTrajet, want, 1e-12);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet2), *b.op->colTrajet2);
}

// Type 103 on an entity without profile: the cut at the workpiece's smallest Z (-50) less
// SurepZ 0.2, from the stock radius 20 plus GardeAccoste 2 down to Depasse 0.5 past the axis
// and back out. Another corrector with orientation 11 shifts the first path by the insert
// width (3) towards smaller Z.
TEST(CalculerTrajetTournage, PartingOff) {
  rt::MsgBoxRecorder rec;
  Case c;
  c.op->Typoper = 103;
  c.op->GardeAccoste = 2;
  c.op->Depasse = 0.5;
  c.op->SurepZ = 0.2;
  c.op->Cor1 = 1;
  c.out->DimPlaquette = 3;
  c.out->CodeTour = 11;
  c.out->Cor1 = 2;
  Stale(*c.op);
  vektrajet::PreparerOperation(*c.op);
  ClassTraj traj;
  EXPECT_EQ(CalculerTrajet(traj, *c.op, Geom(100, 0, 0, {}), *c.out, 0, Workpiece()),
            Strategie::TTronconner);
  EXPECT_EQ(c.op->Etat, 0);
  EXPECT_EQ(rec.Count(), 0u);
  ExpectPoints(*c.op->colTrajet,
               {{-2, 0.022, -0.0532}, {-2, -0.0005, -0.0532}, {-2, 0.022, -0.0532}}, 1e-12);
  ExpectPoints(*c.op->colTrajet2,
               {{-2, 0.022, -0.0502}, {-2, -0.0005, -0.0502}, {-2, 0.022, -0.0502}}, 1e-12);
  ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
  EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
}

}  // namespace

// Threading 20 mm of the shaft with an overrun of 2.5: ending at a shoulder (no run-out,
// value 5 of the geometry 0) the passes stop at Z -20, whatever the overrun says; with a
// run-out they go on to Z -22.5. The operation keeps the overrun it was computed with.
TEST(CalculerTrajetTournage, ThreadAtAShoulderHasNoOverrun) {
  struct Cas {
    double runOut, zFin, depasse;
  };
  for (const Cas& k : {Cas{0, -0.020, 0}, Cas{1, -0.0225, 2.5}}) {
    Case c;
    c.op->Typoper = 130;
    c.op->Profondeur = 20;
    c.op->Depasse = 2.5;
    c.op->GardeDegage = 3;
    c.op->GardeAccoste = 1;
    c.op->DerPasse = 0.1;
    c.op->NbPasse = 5;
    c.op->ProfFilet = 0.92;
    c.op->Pas = 1.5;
    c.op->TypeFilet = "M";
    vektrajet::PreparerOperation(*c.op);
    ClassTraj traj;
    const std::vector<ZX> arbre = {L(0.010, 0), L(0.010, -0.030), L(0.015, -0.030)};
    EXPECT_EQ(CalculerTrajet(traj, *c.op, Geom(100, 101, k.runOut, arbre), *c.out, 0, Workpiece()),
              Strategie::TFileter);
    ASSERT_EQ(c.op->Etat, 0);
    double zMin = 1;
    for (const auto& p : Points(*c.op->colTrajet)) zMin = std::min(zMin, p.z);
    EXPECT_NEAR(zMin, k.zFin, 1e-12) << "run-out " << k.runOut;
    EXPECT_EQ(c.op->Depasse, k.depasse);
  }
}
