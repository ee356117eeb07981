// The simple turning cycles: longitudinal turning, facing, parting off and the bar stop.
#include <gtest/gtest.h>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

void ExpectSound(const rt::Values& zx) {
  for (const auto& f : toolpath_check::CheckStructure(*ToXY(zx))) ADD_FAILURE() << f;
}
// Both toolpaths of the operation.
void ExpectSound(const ModeleOperation& op) {
  for (const auto& f : toolpath_check::CheckStructure(op, 1e-6, toolpath_check::Plan::ZX))
    ADD_FAILURE() << f;
}

// ---- longitudinal turning ----------------------------------------------------------------

const std::vector<ZX> kCylinder = {L(0.020, 0), L(0.020, -0.030)};

void SetCharioter(ModeleOperation& op) {
  op.GardeAccoste = 2;
  op.GardeDegage = 2;
  op.Passe = 1;
  op.SurepXY = 0.2;
  op.SurepZ = 0.1;
}

// Cylinder r 20 mm from Z0 to Z-30: two passes, at 21 mm and at the allowance 20.2 mm.
TEST(TurningCharioter, PassesDownToTheAllowance) {
  Case c;
  SetCharioter(*c.op);
  ClassTraj().TCharioter(*c.op, Geom(100, 101, 0, kCylinder), 0, *c.out);
  EXPECT_EQ(c.op->Etat, 0);
  ExpectPoints(*c.op->colTrajet, {{-2, 0.021, 0.002},
                                  {-2, 0.021, -0.0299},
                                  {-2, 0.022, -0.0289},
                                  {-5, 0.022, -0.0289},
                                  {-5, 0.022, 0.002},
                                  {-5, 0.0202, 0.002},
                                  {-2, 0.0202, 0.002},
                                  {-2, 0.0202, -0.0299},
                                  {-2, 0.0212, -0.0289},
                                  {-5, 0.0212, -0.0289},
                                  {-5, 0.0212, 0.002}});
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  ASSERT_TRUE(c.op->FilTrajet);
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
  EXPECT_FALSE(c.op->FilTrajet->Wire()->Empty());
  ExpectSound(*c.op);
  const auto part = PartUnder(kCylinder);
  for (const auto& f : CheckMaterial(*ToXY(c.op->colTrajet), part,
                                     *ToXY(Geom(100, 101, 0, kCylinder)), 0.1e-3))
    ADD_FAILURE() << f;
}

struct PlanCase {
  const char* name;
  double GardeAccoste, SurepXY;
  std::vector<double> radii;  // of the passes, m
};

TEST(TurningCharioter, PassPlan) {
  const std::vector<PlanCase> cases = {
      // Less than one depth of cut to remove: one pass at the final radius.
      {"within one pass", 0.5, 0.2, {0.0202}},
      // 2.05 passes: the remainder is under a tenth, two slightly deeper steps.
      {"tenth rule", 3.05, 0, {0.02205, 0.021025, 0.020}},
      // 2.5 passes: three steps of 0.8333 mm.
      {"rounded up", 3.5, 0, {0.0225, 0.0225 - 0.0025 / 3, 0.0225 - 0.005 / 3, 0.020}},
      // In all less than a tenth of a pass: the single pass still reaches the final radius.
      {"below a tenth", 2, 0.95, {0.02095}},
  };
  for (const PlanCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Case c;
    SetCharioter(*c.op);
    c.op->GardeAccoste = pc.GardeAccoste;
    c.op->SurepXY = pc.SurepXY;
    ClassTraj().TCharioter(*c.op, Geom(100, 101, 0, kCylinder), 0, *c.out);
    std::vector<double> cuts;
    for (const auto& p : Points(*c.op->colTrajet))
      if (p.run == -2 && p.z == 0.002) cuts.push_back(p.r);
    ASSERT_EQ(cuts.size(), pc.radii.size());
    for (size_t k = 0; k < cuts.size(); ++k) EXPECT_NEAR(cuts[k], pc.radii[k], 1e-12);
  }
}

TEST(TurningCharioter, VariantsOfTheMoves) {
  {
    SCOPED_TRACE("radial retract, run-out past the end");
    Case c;
    SetCharioter(*c.op);
    c.op->TypeEbauche = 1;
    c.op->Depasse = 0.5;
    ClassTraj().TCharioter(*c.op, Geom(100, 101, 1, kCylinder), 0, *c.out);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[1].z, -0.0305, 1e-12);
    EXPECT_NEAR(p[2].z, -0.0305, 1e-12);
    EXPECT_NEAR(p[2].r, 0.022, 1e-12);
  }
  {
    SCOPED_TRACE("bore: works outward");
    Case c;
    SetCharioter(*c.op);
    ClassTraj().TCharioter(*c.op, Geom(100, 103, 0, kCylinder), 0, *c.out);
    ExpectPoints(*c.op->colTrajet, {{-2, 0.019, 0.002},
                                    {-2, 0.019, -0.0299},
                                    {-2, 0.018, -0.0289},
                                    {-5, 0.018, -0.0289},
                                    {-5, 0.018, 0.002},
                                    {-5, 0.0198, 0.002},
                                    {-2, 0.0198, 0.002},
                                    {-2, 0.0198, -0.0299},
                                    {-2, 0.0188, -0.0289},
                                    {-5, 0.0188, -0.0289},
                                    {-5, 0.0188, 0.002}});
  }
  {
    SCOPED_TRACE("no profile: the cylinder of the operation");
    Case c;
    SetCharioter(*c.op);
    c.op->DerPasse = 40;     // diameter
    c.op->AnglePlonge = 30;  // length
    c.op->GardeAccoste = 1;
    ClassTraj().TCharioter(*c.op, Geom(0, 0, 0, {}), 100, *c.out);
    ExpectPoints(*c.op->colTrajet, {{-2, 0.020, 0.102},
                                    {-2, 0.020, 0.0701},
                                    {-2, 0.021, 0.0711},
                                    {-5, 0.021, 0.0711},
                                    {-5, 0.021, 0.102}});
  }
}

// Reflected axially, a kind-101 cylinder becomes kind 102 and the passes are reflected.
TEST(TurningCharioter, MirroredProfileGivesTheMirroredPath) {
  Case a, b;
  SetCharioter(*a.op);
  SetCharioter(*b.op);
  const auto g = Geom(100, 101, 0, kCylinder);
  ClassTraj().TCharioter(*a.op, g, 0, *a.out);
  ClassTraj().TCharioter(*b.op, MirrorZ(*g), 0, *b.out);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet);
}

TEST(TurningCharioter, DepthOfCutNotAboveZeroFails) {
  for (const auto& [passe, description] :
       std::vector<std::pair<double, std::string>>{
           {0, "Division par zéro"}, {-1, "Argument ou appel de procédure incorrect"}}) {
    SCOPED_TRACE(passe);
    rt::MsgBoxRecorder boxes;
    Case c;
    SetCharioter(*c.op);
    c.op->Passe = passe;
    ClassTraj().TCharioter(*c.op, Geom(100, 101, 0, kCylinder), 0, *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tracé des passes de chariotage\r\n" + description);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
  }
  // Facing plans its passes the same way.
  rt::MsgBoxRecorder boxes;
  Case c;
  c.op->Passe = -1;
  ClassTraj().TDresser(*c.op, Geom(100, 101, 0, {L(0.020, 0), L(0, 0)}), 0, 0, *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Tracé des passes de dressage\r\nArgument ou appel de procédure incorrect");
}

// ---- facing ----------------------------------------------------------------------------

const std::vector<ZX> kFace = {L(0.020, 0), L(0, 0)};

void SetDresser(ModeleOperation& op) {
  op.GardeAccoste = 2;
  op.GardeDegage = 2;
  op.Passe = 1;
  op.SurepXY = 0.2;
  op.SurepZ = 0.1;
  op.Depasse = 0.5;
}

TEST(TurningDresser, PassesDownToTheAllowance) {
  Case c;
  SetDresser(*c.op);
  ClassTraj().TDresser(*c.op, Geom(100, 101, 0, kFace), 0, 0, *c.out);
  EXPECT_EQ(c.op->Etat, 0);
  // Face at Z0 from r 20 to the axis: passes at Z 1 mm and at the allowance 0.1 mm.
  ExpectPoints(*c.op->colTrajet, {{-2, 0.022, 0.001},
                                  {-2, 0.0002, 0.001},
                                  {-2, 0.0012, 0.002},
                                  {-5, 0.0012, 0.002},
                                  {-5, 0.022, 0.002},
                                  {-5, 0.022, 0.0001},
                                  {-2, 0.022, 0.0001},
                                  {-2, 0.0002, 0.0001},
                                  {-2, 0.0012, 0.0011},
                                  {-5, 0.0012, 0.0011},
                                  {-5, 0.022, 0.0011}});
  // A turning tool: both paths alike, in two toolpath objects.
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
  EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
  ExpectSound(*c.op);
  // The part lies behind the face (Z < 0): no move comes nearer than the axial allowance.
  const std::vector<std::pair<double, double>> part = {
      {0, 0.020}, {0, 0}, {-0.050, 0}, {-0.050, 0.020}};
  for (const auto& f : CheckMaterial(*ToXY(c.op->colTrajet), part,
                                     *ToXY(Geom(100, 101, 0, kFace)), 0.1e-3))
    ADD_FAILURE() << f;
}

TEST(TurningDresser, NoProfileFacesPastTheAxis) {
  Case c;
  SetDresser(*c.op);
  c.op->GardeDegage = 0.5;
  ClassTraj().TDresser(*c.op, Geom(0, 0, 0, {}), 100, 50, *c.out);
  // Less stock than a pass: one pass at the allowance, from r 27 to 0.5 mm past the axis.
  ExpectPoints(*c.op->colTrajet, {{-2, 0.027, 0.1001},
                                  {-2, -0.0005, 0.1001},
                                  {-2, 0.0005, 0.1011},
                                  {-5, 0.0005, 0.1011},
                                  {-5, 0.027, 0.1011}});
}

// A blind bore's bottom, Ø16 at Z-20, faced from the axis out to its wall with 3 mm of clearance
// in front: passes at Z-18, Z-18.95 and the allowance Z-19.9 (1.9 mm in two steps of 0.95), out
// to the wall less its allowance, r 7.8. Its 2 mm clearance at the axis side would start each
// pass at r -2, across the axis on the other side of the spindle: the passes start at the axis,
// and there being no hole there, each goes down to its level at the feed from 1 mm above the
// level before, where the rapid back along the face left it.
TEST(TurningDresser, ABoresBottomIsFacedFromTheAxisGoingDownAtTheFeed) {
  Case c;
  SetDresser(*c.op);
  c.op->GardeDegage = 3;
  const std::vector<ZX> fond = {L(0.008, -0.020), L(0, -0.020)};
  ClassTraj().TDresser(*c.op, Geom(100, 103, 0, fond), 0, 0, *c.out);
  EXPECT_EQ(c.op->Etat, 0);
  ExpectPoints(*c.op->colTrajet, {{-2, 0, -0.018},
                                  {-2, 0.0078, -0.018},
                                  {-2, 0.0068, -0.017},
                                  {-5, 0.0068, -0.017},
                                  {-5, 0, -0.017},
                                  {-2, 0, -0.017},
                                  {-2, 0, -0.01895},
                                  {-2, 0.0078, -0.01895},
                                  {-2, 0.0068, -0.01795},
                                  {-5, 0.0068, -0.01795},
                                  {-5, 0, -0.01795},
                                  {-2, 0, -0.01795},
                                  {-2, 0, -0.0199},
                                  {-2, 0.0078, -0.0199},
                                  {-2, 0.0068, -0.0189},
                                  {-5, 0.0068, -0.0189},
                                  {-5, 0, -0.0189}});
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  ExpectSound(*c.op);
  // The part: below the bottom, and the wall round the bore.
  const std::vector<std::pair<double, double>> part = {{-0.020, 0},     {-0.020, 0.008}, {0, 0.008},
                                                       {0, 0.030},      {-0.050, 0.030}, {-0.050, 0}};
  for (const auto& f : CheckMaterial(*ToXY(c.op->colTrajet), part, *ToXY(Geom(100, 103, 0, fond)), 0.1e-3))
    ADD_FAILURE() << f;
  // A shoulder round a Ø10 bore (r 5 to 8) keeps its clearance in the hole and steps down in
  // it at the rapid.
  Case e;
  SetDresser(*e.op);
  ClassTraj().TDresser(*e.op, Geom(100, 103, 0, {L(0.008, -0.020), L(0.005, -0.020)}), 0, 0, *e.out);
  const auto p = Points(*e.op->colTrajet);
  ASSERT_EQ(p.size(), 11u);
  EXPECT_NEAR(p[0].r, 0.003, 1e-12);
  EXPECT_EQ(p[5].run, -5);
  EXPECT_NEAR(p[5].r, 0.003, 1e-12);
  EXPECT_NEAR(p[5].z, -0.0199, 1e-12);
}

struct ShiftCase {
  const char* name;
  const char* sousFamille;
  int codeTour;
  bool sameCor;
  double kind;
  double e1, e2;  // mm
};

TEST(TurningDresser, InsertWidthShifts) {
  const std::vector<ShiftCase> cases = {
      {"same corrector, matching", "GR", 11, true, 101, 3, 3},
      {"same corrector, other", "GR", 10, true, 101, 0, 0},
      {"other corrector, matching", "TRO", 11, false, 101, 0, 3},
      {"other corrector, opposite", "G", 10, false, 101, 3, 0},
      {"other corrector, neither", "G", 12, false, 101, 0, 0},
      {"kind 102 matches code 10", "G", 10, true, 102, -3, -3},
      {"turning tool", "T", 11, true, 101, 0, 0},
  };
  for (const ShiftCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    Case c;
    SetDresser(*c.op);
    c.out->SousFamilOutil = sc.sousFamille;
    c.out->CodeTour = sc.codeTour;
    c.out->DimPlaquette = 3;
    c.out->Cor1 = 1;
    c.op->Cor1 = sc.sameCor ? 1 : 2;
    const double sZ = sc.kind == 102 ? -1 : 1;
    ClassTraj().TDresser(*c.op, Geom(100, sc.kind, 0, kFace), 0, 0, *c.out);
    const auto p1 = Points(*c.op->colTrajet);
    const auto p2 = Points(*c.op->colTrajet2);
    ASSERT_FALSE(p1.empty());
    ASSERT_FALSE(p2.empty());
    EXPECT_NEAR(p1[0].z, sZ * 0.001 + sc.e1 / 1000, 1e-12);
    EXPECT_NEAR(p2[0].z, sZ * 0.001 + sc.e2 / 1000, 1e-12);
  }
}

TEST(TurningDresser, MirroredProfileGivesTheMirroredPath) {
  Case a, b;
  SetDresser(*a.op);
  SetDresser(*b.op);
  const auto g = Geom(100, 101, 0, kFace);
  ClassTraj().TDresser(*a.op, g, 0, 0, *a.out);
  ClassTraj().TDresser(*b.op, MirrorZ(*g), 0, 0, *b.out);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet);
  ExpectSameValues(*MirrorZ(*a.op->colTrajet2), *b.op->colTrajet2);
}

// ---- parting off ---------------------------------------------------------------------------

struct PartCase {
  const char* name;
  bool sameCor;
  int codeTour;
  double e1, e2;  // mm
};

TEST(TurningTronconner, PlungeAndShifts) {
  const std::vector<PartCase> cases = {
      {"same corrector, code 10", true, 10, -3, -3},
      {"same corrector, code 11", true, 11, 0, 0},
      {"other corrector, code 11", false, 11, -3, 0},
      {"other corrector, code 12", false, 12, 0, -3},
  };
  for (const PartCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Case c;
    c.op->GardeAccoste = 2;
    c.op->Depasse = 0.5;
    c.op->SurepZ = 0.1;
    c.op->Cor1 = pc.sameCor ? 1 : 2;
    c.out->Cor1 = 1;
    c.out->CodeTour = pc.codeTour;
    c.out->DimPlaquette = 3;
    // The points in either order: the plunge starts at the larger radius.
    ClassTraj().TTronconner(*c.op, Geom(100, 101, 0, {L(0.005, -0.040), L(0.020, -0.040)}), 0,
                            0, *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    const double z1 = -0.0401 + pc.e1 / 1000, z2 = -0.0401 + pc.e2 / 1000;
    ExpectPoints(*c.op->colTrajet, {{-2, 0.022, z1}, {-2, 0.0045, z1}, {-2, 0.022, z1}});
    ExpectPoints(*c.op->colTrajet2, {{-2, 0.022, z2}, {-2, 0.0045, z2}, {-2, 0.022, z2}});
    ExpectSound(c.op->colTrajet);
    ExpectSound(c.op->colTrajet2);
    ExpectSound(*c.op);
  }
}

TEST(TurningTronconner, NoProfilePartsOffPastTheAxis) {
  Case c;
  c.op->GardeAccoste = 2;
  c.op->Depasse = 0.5;
  c.op->SurepZ = 0.1;
  c.op->Cor1 = 1;
  c.out->Cor1 = 1;
  ClassTraj().TTronconner(*c.op, Geom(0, 0, 0, {}), -50, 40, *c.out);
  ExpectPoints(*c.op->colTrajet,
               {{-2, 0.022, -0.0501}, {-2, -0.0005, -0.0501}, {-2, 0.022, -0.0501}});
}

// ---- bar stop ----------------------------------------------------------------------------

TEST(TurningButee, StopRecordsAppended) {
  Case c;
  c.op->GardeAccoste = 0;
  c.op->GardeDegage = 5;
  const auto g = Geom(100, 101, 0, kCylinder);
  ClassTraj().TButee(*c.op, g, 100);
  EXPECT_EQ(c.op->Etat, 0);
  const std::vector<double> want = {-2, 100, 101, 0, 0, 0, 0, 0,  // the entity's marker
                                    0,  0,   0,   0.106, 0, 0, 0, 0,
                                    0,  0,   0,   0.105, 0, 0, 0, 0};
  ASSERT_EQ(c.op->colTrajet->Count(), 24);
  for (long i = 1; i <= 24; ++i) EXPECT_NEAR(c.op->colTrajet->Item(i), want[i - 1], 1e-12) << i;
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
  for (const auto& f : toolpath_check::CheckStructure(*c.op)) ADD_FAILURE() << f;
  // The caller empties the collections: a second call appends.
  ClassTraj().TButee(*c.op, g, 100);
  EXPECT_EQ(c.op->colTrajet->Count(), 48);
}

}  // namespace
