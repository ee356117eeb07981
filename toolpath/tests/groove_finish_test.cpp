// Groove finishing, radial and face: single plunge, one pass, two passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolpath/tests/groove_fixtures.h"

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;

void SetFinish(Case& c, int code, double dim, double rayon, const char* insert, int te) {
  c.out->CodeTour = code;
  c.out->DimPlaquette = dim;
  c.out->RayonBec = rayon;
  c.out->TypePlaquette = insert;
  c.out->AnglePlonge = 90;
  c.op->TypeEbauche = static_cast<model::Integer>(te);
  c.op->GardeAccoste = 1;
  c.op->GardeDegage = 1;
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.1;
}

// The points of a path without its markers' values, for comparisons across kinds.
void ExpectSamePoints(const rt::ValueCollection& a, const rt::ValueCollection& b, double tol) {
  const auto pa = Points(a), pb = Points(b);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t k = 0; k < pa.size(); ++k) {
    EXPECT_EQ(pa[k].run, pb[k].run) << "point " << k;
    EXPECT_NEAR(pa[k].r, pb[k].r, tol) << "point " << k;
    EXPECT_NEAR(pa[k].z, pb[k].z, tol) << "point " << k;
  }
}

// Groove 4 wide, SurepZ 0.5, insert 3: the insert fills the groove. The plunge keeps the
// allowance on both flanks: the corner of code 10 on the -Z flank plus 0.5, code 11 on the +Z
// flank less 0.5, a code above 29 in the middle (it used to go at the mouth itself, leaving no
// allowance on one flank and twice the allowance on the other).
TEST(GrooveFinishRadial, SinglePlungeKeepsTheAllowanceOnBothFlanks) {
  for (auto [code, z] : {std::pair{10, -0.0135}, {11, -0.0105}, {30, -0.012}}) {
    SCOPED_TRACE(code);
    Case c;
    SetFinish(c, code, 3, 0.2, "", 1);
    c.op->SurepZ = 0.5;
    c.op->Deport = 5;
    ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    ExpectPoints(*c.op->colTrajet, {{-2, 0.021, z}, {-2, 0.0152, z}, {-2, 0.021, z}}, 1e-12);
    ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
    EXPECT_EQ(c.op->Deport, 0);
  }
  Case c;
  SetFinish(c, 10, 3, 0.2, "", 1);
  c.op->SurepZ = 0.5;
  c.out->AnglePlonge = 89.999;
  ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  EXPECT_GT(Points(*c.op->colTrajet).size(), 3u);
  EXPECT_EQ(c.op->Deport, -1);
}

// One pass: in at the approach level r 21 from N (1.2 mm inside the first mouth: r 0.2 + 1),
// down the +Z flank at its allowance, across the bottom at r 15.2, up the -Z flank, out to X.
// TypeEbauche 2 runs the same pass the other way, with the other offset side.
TEST(GrooveFinishRadial, OnePassBothWays) {
  Case a, b;
  SetFinish(a, 10, 3, 0.2, "", 1);
  SetFinish(b, 10, 3, 0.2, "", 2);
  ClassTraj().TFinirGR(*a.op, Geom(112, 101, 0, FlatRadial()), *a.out);
  ClassTraj().TFinirGR(*b.op, Geom(112, 101, 0, FlatRadial()), *b.out);
  ASSERT_EQ(a.op->Etat, 0);
  ASSERT_EQ(b.op->Etat, 0);
  const std::vector<P> pass = {{-2, 0.021, -0.0113}, {-2, 0.021, -0.0101},
                               {-2, 0.0201, -0.0101}, {-2, 0.0152, -0.0101},
                               {-2, 0.0152, -0.0139}, {-2, 0.0201, -0.0139},
                               {-2, 0.021, -0.0139},  {-2, 0.021, -0.0127}};
  ExpectPoints(*a.op->colTrajet, pass, 1e-12);
  std::vector<P> back(pass.rbegin(), pass.rend());
  ExpectPoints(*b.op->colTrajet, back, 1e-12);
  EXPECT_EQ(a.op->Deport, -1);
  EXPECT_EQ(b.op->Deport, 1);
  // The 3 mm blade of code 10 is referenced on its -Z corner: down the +Z flank that corner
  // runs at -10.1 - 3 = -13.1, its other corner on the flank's allowance (it used to run on the
  // contact path, the blade 3 mm into the land beyond -10); up the -Z flank it is the contact
  // path itself. Entry and exit stay on the approach level.
  const std::vector<P> coin = {{-2, 0.021, -0.0113}, {-2, 0.021, -0.0131},
                               {-2, 0.0201, -0.0131}, {-2, 0.0152, -0.0131},
                               {-2, 0.0152, -0.0139}, {-2, 0.0201, -0.0139},
                               {-2, 0.021, -0.0139},  {-2, 0.021, -0.0127}};
  ExpectPoints(*a.op->colTrajet2, coin, 1e-12);
  std::vector<P> coinRetour(coin.rbegin(), coin.rend());
  ExpectPoints(*b.op->colTrajet2, coinRetour, 1e-12);
}

// The blade's reference path of a two-pass finish keeps the blade between the walls: the
// turning example's groove (Z-24 to Z-27, Ø40 to Ø34) with a 2 mm blade of code 10 and no
// allowance. The first pass has the -Z corner at Z-26 (-24 - 2) down to r 17 and along the
// bottom to the junction, the second at Z-27 down and along to the same junction; a blade
// without "P" used to run its -Z corner down Z-24, 2 mm into the Ø40 land.
TEST(GrooveFinishRadial, TwoPassesOfABladeStayBetweenTheWalls) {
  Case c;
  SetFinish(c, 10, 2, 0.2, "", 0);
  c.op->SurepXY = 0;
  c.op->SurepZ = 0;
  const std::vector<ZX> gorge = {L(0.020, -0.020), L(0.020, -0.024), L(0.017, -0.024), L(0.017, -0.027),
                                 L(0.020, -0.027), L(0.020, -0.060)};
  ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, gorge), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  const auto ref = Points(*c.op->colTrajet2);
  ASSERT_FALSE(ref.empty()) << Dump(*c.op->colTrajet2);
  for (const auto& q : ref) {
    // The blade over [z, z + 2 mm] below r 20 lies within the groove.
    if (q.r < 0.020 - 1e-9) {
      EXPECT_GE(q.z, -0.027 - 1e-9) << Dump(*c.op->colTrajet2);
      EXPECT_LE(q.z + 0.002, -0.024 + 1e-9) << Dump(*c.op->colTrajet2);
    }
  }
  double zMin = 1, zMax = -1, rMin = 1;
  for (const auto& q : ref) {
    zMin = std::min(zMin, q.z);
    zMax = std::max(zMax, q.z);
    rMin = std::min(rMin, q.r);
  }
  EXPECT_NEAR(zMin, -0.027, 1e-9);
  EXPECT_NEAR(rMin, 0.017, 1e-9);
  // The first pass: in at the approach level r 21 and down Z-26.
  EXPECT_NEAR(ref[1].z, -0.026, 1e-9);
  EXPECT_NEAR(ref[1].r, 0.021, 1e-9);
}

// Bore grooves: mouth r 20, bottom r 25, approach level r 19 (GardeAccoste 1 towards the
// axis), flanks at their allowance 0.1 inside, bottom at r 24.8. TypeEbauche 1 runs the pass
// along the bottom towards -Z, 2 towards +Z, whichever way the profile runs: a bore run
// towards +Z (kind 104) is reversed for 1 and becomes a bore run towards -Z (103), a bore run
// towards -Z is reversed for 2 and becomes one of kind 104. Entry 1.2 mm inside the first
// mouth's allowance (nose radius 0.2 + 1), the corner of the run-out onto the flank 0.1 inside
// the mouth.
TEST(GrooveFinishRadial, BoreGroovesEitherWayAlongTheAxis) {
  // Groove between Z 10 and Z 14 (kind 104) or Z -14 and Z -10 (kind 103).
  auto pass = [](double zFirst, double zSecond, double in) {
    return std::vector<P>{{-2, 0.019, zFirst - in}, {-2, 0.019, zFirst},
                          {-2, 0.0199, zFirst},     {-2, 0.0248, zFirst},
                          {-2, 0.0248, zSecond},    {-2, 0.0199, zSecond},
                          {-2, 0.019, zSecond},     {-2, 0.019, zSecond + in}};
  };
  struct BoreCase {
    const char* name;
    double kind;
    int te;
    std::vector<P> want;
    int deport;
  };
  const auto bore = FlipRadius(FlatRadial(), 0.020);
  const std::vector<BoreCase> cases = {
      {"kind 104, towards -Z", 104, 1, pass(0.0139, 0.0101, 0.0012), 1},
      {"kind 104, towards +Z", 104, 2, pass(0.0101, 0.0139, -0.0012), -1},
      {"kind 103, towards -Z", 103, 1, pass(-0.0101, -0.0139, 0.0012), 1},
      {"kind 103, towards +Z", 103, 2, pass(-0.0139, -0.0101, -0.0012), -1},
  };
  for (const BoreCase& bc : cases) {
    SCOPED_TRACE(bc.name);
    rt::MsgBoxRecorder rec;
    Case c;
    SetFinish(c, 10, 3, 0.2, "", bc.te);
    ClassTraj().TFinirGR(*c.op, Geom(112, bc.kind, 0, bc.kind == 104 ? MirrorRecs(bore) : bore),
                         *c.out);
    ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
    EXPECT_EQ(rec.Count(), 0u);
    ExpectPoints(*c.op->colTrajet, bc.want, 1e-12);
    EXPECT_EQ(c.op->Deport, bc.deport);
    // The -Z corner of the 3 mm blade runs down the +Z flank 3 mm back from the contact path.
    const double zPlus = std::max(bc.want[1].z, bc.want[6].z);
    std::vector<P> coin = bc.want;
    for (auto& q : coin)
      if (std::fabs(q.z - zPlus) < 1e-9) q.z -= 0.003;
    ExpectPoints(*c.op->colTrajet2, coin, 1e-12);
  }
}

// Round insert 2 wide (radius 1): entry and exit along the approach level, which a code of
// 30 raises by the radius. Corner class 0 enters and leaves half the insert plus 1 mm inside
// the mouths; class 1 (code 10) enters the width plus 1 mm in and leaves 1 mm in, class -1
// (code 11) the other way round. The reference path is the insert's centre (offset by the
// radius), moved to the corner of its class.
TEST(GrooveFinishRadial, RoundInsertEntryAndReference) {
  struct RoundCase {
    int code;
    double yA, zN, zX, refBottom;
  };
  for (const RoundCase& rc : {RoundCase{30, 0.022, -0.0121, -0.0119, 0.0162},
                              RoundCase{10, 0.021, -0.0131, -0.0129, 0.0152},
                              RoundCase{11, 0.021, -0.0111, -0.0109, 0.0152}}) {
    SCOPED_TRACE(rc.code);
    Case c;
    SetFinish(c, rc.code, 2, 0.7, "R", 1);
    ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_NEAR(p.front().r, rc.yA, 1e-12);
    EXPECT_NEAR(p.front().z, rc.zN, 1e-12);
    EXPECT_NEAR(p.back().z, rc.zX, 1e-12);
    EXPECT_NEAR(p[3].r, 0.0152, 1e-12);  // the contact path on the bottom allowance
    double bottom = 1;
    for (const auto& q : Points(*c.op->colTrajet2)) bottom = std::min(bottom, q.r);
    EXPECT_NEAR(bottom, rc.refBottom, 1e-9);
  }
}

// A groove and its axial mirror give mirrored paths. The mirror (kind 102, worked without
// reversal) takes the penetration direction 360 - a; 540 - a pointed out of the groove and
// failed every such groove.
TEST(GrooveFinishRadial, MirrorGivesMirroredPaths) {
  struct MirrorCase {
    const char* name;
    std::vector<ZX> recs;
    double angle;
    const char* insert;
    int code, te;
  };
  for (const MirrorCase& m : {MirrorCase{"flat, one pass", FlatRadial(), 90, "", 10, 1},
                              MirrorCase{"sloped, a 85", SlopedRadial(), 85, "", 30, 1},
                              MirrorCase{"arc bottom, round insert", ArcBottomRadial(), 90, "R",
                                         30, 1}}) {
    SCOPED_TRACE(m.name);
    Case a, b;
    SetFinish(a, m.code, 2, 0.2, m.insert, m.te);
    SetFinish(b, m.code, 2, 0.2, m.insert, m.te == 1 ? 2 : 1);
    a.out->AnglePlonge = b.out->AnglePlonge = m.angle;
    ClassTraj().TFinirGR(*a.op, Geom(112, 101, 0, m.recs), *a.out);
    ClassTraj().TFinirGR(*b.op, Geom(112, 102, 0, MirrorRecs(m.recs)), *b.out);
    ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
    ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
    ExpectSamePoints(*b.op->colTrajet, *MirrorZ(*a.op->colTrajet), 1e-9);
    EXPECT_EQ(b.op->Deport, -a.op->Deport);
  }
}

// Two passes with a "P" insert of code 10: the first flank first; the junction is found with
// the first flank's path moved by the insert width and lies at the flat bottom's middle: the
// first pass ends at -10.5 (its far corner at -13.5), the second at -13.5.
TEST(GrooveFinishRadial, TwoPassesShareAFlatBottom) {
  Case c;
  SetFinish(c, 10, 3, 0, "P", 0);
  ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(c.op->Deport, 1);
  ExpectPoints(*c.op->colTrajet, {{-2, 0.021, -0.0141},
                                  {-2, 0.021, -0.0101},
                                  {-2, 0.0201, -0.0101},
                                  {-2, 0.0152, -0.0101},
                                  {-2, 0.0152, -0.0105},
                                  {-2, 0.021, -0.0105},
                                  {-2, 0.021, -0.0129},
                                  {-2, 0.021, -0.0139},
                                  {-2, 0.0201, -0.0139},
                                  {-2, 0.0152, -0.0139},
                                  {-2, 0.0152, -0.0135},
                                  {-2, 0.021, -0.0135}},
               1e-12);
  ASSERT_EQ(rt::Obj(c.op->colTrajet).Item(1 + 7 * 8), -2);  // two profiles
  // The reference path: the first pass moved by the insert width to the reference corner.
  const auto ref = Points(*c.op->colTrajet2);
  ASSERT_EQ(ref.size(), 12u);
  EXPECT_NEAR(ref[1].z, -0.0131, 1e-12);
  EXPECT_NEAR(ref[5].z, -0.0135, 1e-12);
  EXPECT_NEAR(ref[7].z, -0.0139, 1e-12);
}

TEST(GrooveFinishRadial, Refusals) {
  struct Refusal {
    const char* name;
    std::vector<ZX> recs;
    double dim, angle;
    int etat;
  };
  for (const Refusal& r : {Refusal{"no groove", {L(0.020, 0), L(0.020, -0.030)}, 3, 90, -2},
                           Refusal{"insert wider than the groove", FlatRadial(), 4.5, 90, -1}}) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder rec;
    Case c;
    SetFinish(c, 10, r.dim, 0, "", 1);
    c.out->AnglePlonge = r.angle;
    ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, r.recs), *c.out);
    EXPECT_EQ(c.op->Etat, r.etat);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_FALSE(c.op->FilTrajet);
    EXPECT_EQ(rec.Count(), 0u);
  }
  // The same wide insert with a plunge angle under 90 goes on.
  Case c;
  SetFinish(c, 10, 4.5, 0, "", 1);
  c.out->AnglePlonge = 85;
  ClassTraj().TFinirGR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  EXPECT_EQ(c.op->Etat, 0);
}

// Face groove r 20 to r 24, SurepZ 0.5, insert 3: single plunge from GardeDegage 1 mm in front
// of the face to the bottom allowance. Codes 12 and 25 hold the insert by the corner on the
// larger radius, 10 and 26 on the smaller one (the same rule as face plunge roughing and the
// form groove), 14 and 30 in the middle; a round insert of code 35 moves by its radius along
// the axis.
TEST(GrooveFinishFace, SinglePlungeReferenceCorner) {
  struct Plunge {
    int code;
    const char* insert;
    double r, dz;
  };
  for (const Plunge& p : {Plunge{12, "", 0.0235, 0}, {25, "", 0.0235, 0}, {10, "", 0.0205, 0},
                          {26, "", 0.0205, 0}, {14, "", 0.022, 0}, {30, "", 0.022, 0},
                          {35, "R", 0.022, 0.0005}}) {
    SCOPED_TRACE(p.code);
    Case c;
    SetFinish(c, p.code, 3, 0.5, p.insert, 1);
    c.op->SurepZ = 0.5;
    ClassTraj().TFinirGF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    ExpectPoints(*c.op->colTrajet,
                 {{-2, p.r, 0.001 + p.dz}, {-2, p.r, -0.0045 + p.dz}, {-2, p.r, 0.001 + p.dz}},
                 1e-12);
    ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
    EXPECT_EQ(c.op->Deport, 0);
  }
}

// One pass: entry and exit 2.1 x r inside the mouths; TypeEbauche 2 runs it the other way with
// the other offset side; the reference path of code 12 (corner on the larger radius) is the
// nose-centre path moved by (-r, +r).
TEST(GrooveFinishFace, OnePassBothWays) {
  Case a, b;
  SetFinish(a, 12, 3, 0.2, "", 1);
  SetFinish(b, 12, 3, 0.2, "", 2);
  ClassTraj().TFinirGF(*a.op, Geom(113, 101, 0, FlatFace()), *a.out);
  ClassTraj().TFinirGF(*b.op, Geom(113, 101, 0, FlatFace()), *b.out);
  ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
  ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
  const std::vector<P> pass = {{-2, 0.02062, 0.001},  {-2, 0.0202, 0.001},
                               {-2, 0.0202, 0},       {-2, 0.0202, -0.0049},
                               {-2, 0.0238, -0.0049}, {-2, 0.0238, 0},
                               {-2, 0.0238, 0.001},   {-2, 0.02338, 0.001}};
  ExpectPoints(*a.op->colTrajet, pass, 1e-12);
  std::vector<P> back(pass.rbegin(), pass.rend());
  ExpectPoints(*b.op->colTrajet, back, 1e-12);
  EXPECT_EQ(a.op->Deport, 1);
  EXPECT_EQ(b.op->Deport, -1);
  // Reference: the 3 mm blade is held by its corner on the larger radius. Down the inner flank
  // that corner runs the width out from the contact path, r 20.2 + 3 = 23.2, the blade over
  // r 20.2 to 23.2 (it ran at r 20.6, the nose centre moved to the corner, the blade 2.4 mm
  // into the inner wall); along the bottom and up the outer flank, its own, at r 23.8.
  ExpectPoints(*a.op->colTrajet2,
               {{-2, 0.02062, 0.001}, {-2, 0.0232, 0.001}, {-2, 0.0232, 0}, {-2, 0.0232, -0.0049},
                {-2, 0.0238, -0.0049}, {-2, 0.0238, 0}, {-2, 0.0238, 0.001}, {-2, 0.02338, 0.001}},
               1e-12);
}

// The face groove of a bore profile run towards +Z (kind 104): face at Z 0 from r 50 down to
// r 30, groove r 36 to r 40 going towards +Z, bottom Z 5. Retract level GardeDegage 1 mm in
// front of the face at Z -1; flanks at SurepXY 0.2 inside (r 36.2, r 39.8), bottom at SurepZ
// 0.1 (Z 4.9); entry and exit 2.1 x 0.2 mm inside the flanks' allowances. TypeEbauche 1
// starts on the smaller radius, 2 on the larger; the offset side is the mirror of the outside
// face groove's.
TEST(GrooveFinishFace, BoreFaceGrooveRunTowardsPlusZ) {
  Case a, b;
  SetFinish(a, 12, 3, 0.2, "", 1);
  SetFinish(b, 12, 3, 0.2, "", 2);
  const auto g = Geom(113, 104, 0, MirrorRecs(FlipRadius(FlatFace(), 0.030)));
  ClassTraj().TFinirGF(*a.op, g, *a.out);
  ClassTraj().TFinirGF(*b.op, g, *b.out);
  ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
  ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
  const std::vector<P> pass = {{-2, 0.03662, -0.001}, {-2, 0.0362, -0.001},
                               {-2, 0.0362, 0},       {-2, 0.0362, 0.0049},
                               {-2, 0.0398, 0.0049},  {-2, 0.0398, 0},
                               {-2, 0.0398, -0.001},  {-2, 0.03938, -0.001}};
  ExpectPoints(*a.op->colTrajet, pass, 1e-12);
  std::vector<P> back(pass.rbegin(), pass.rend());
  ExpectPoints(*b.op->colTrajet, back, 1e-12);
  EXPECT_EQ(a.op->Deport, -1);
  EXPECT_EQ(b.op->Deport, 1);
  // Reference: down the inner flank the corner on the larger radius runs at r 36.2 + 3 = 39.2,
  // the blade over r 36.2 to 39.2; the outer flank is its own, r 39.8.
  ExpectPoints(*a.op->colTrajet2,
               {{-2, 0.03662, -0.001}, {-2, 0.0392, -0.001}, {-2, 0.0392, 0}, {-2, 0.0392, 0.0049},
                {-2, 0.0398, 0.0049}, {-2, 0.0398, 0}, {-2, 0.0398, -0.001}, {-2, 0.03938, -0.001}},
               1e-12);
}

// Two passes on a flat bottom: the junction is found with the first pass moved by the insert
// width; the passes end half-way along the stretch of bottom between the crossing and the
// second flank (r 20.5 and r 23.5).
TEST(GrooveFinishFace, TwoPassesShareAFlatBottom) {
  Case c;
  SetFinish(c, 15, 3, 0, "", 0);
  ClassTraj().TFinirGF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  ExpectPoints(*c.op->colTrajet, {{-2, 0.0212, 0.001},
                                  {-2, 0.0202, 0.001},
                                  {-2, 0.0202, 0},
                                  {-2, 0.0202, -0.0049},
                                  {-2, 0.0205, -0.0049},
                                  {-2, 0.0205, 0.001},
                                  {-2, 0.0228, 0.001},
                                  {-2, 0.0238, 0.001},
                                  {-2, 0.0238, 0},
                                  {-2, 0.0238, -0.0049},
                                  {-2, 0.0235, -0.0049},
                                  {-2, 0.0235, 0.001}},
               1e-12);
  EXPECT_EQ(c.op->Deport, 1);
}

// The same groove (walls at r 20 and r 24, bottom at Z -5) finished by a 3 mm blade held by
// its corner on the smaller radius (code 15) on one corrector: the second pass, cut along the
// r 24 wall by the blade's other corner, is that corner's path moved back by the width, r 23.8
// - 3 = 20.8 down to Z -4.9 and along the bottom to the junction at r 23.5 - 3 = 20.5, so the
// blade spans r 20.8 to 23.8 (the reference corner on the contact path took it to r 26.8, 2.8
// mm into the outer wall). The first pass is the reference corner's own.
TEST(GrooveFinishFace, TwoPassesOfABladeByItsReferenceCorner) {
  Case c;
  SetFinish(c, 15, 3, 0, "", 0);
  ClassTraj().TFinirGF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  ExpectPoints(*c.op->colTrajet2, {{-2, 0.0212, 0.001},
                                   {-2, 0.0202, 0.001},
                                   {-2, 0.0202, 0},
                                   {-2, 0.0202, -0.0049},
                                   {-2, 0.0205, -0.0049},
                                   {-2, 0.0205, 0.001},
                                   {-2, 0.0228, 0.001},
                                   {-2, 0.0208, 0.001},
                                   {-2, 0.0208, 0},
                                   {-2, 0.0208, -0.0049},
                                   {-2, 0.0205, -0.0049},
                                   {-2, 0.0205, 0.001}},
               1e-12);
  // Held by its corner on the larger radius (code 17), the first pass moves out instead:
  // r 20.2 + 3 = 23.2 down the inner wall's pass.
  Case d;
  SetFinish(d, 17, 3, 0, "", 0);
  ClassTraj().TFinirGF(*d.op, Geom(113, 101, 0, FlatFace()), *d.out);
  ASSERT_EQ(d.op->Etat, 0) << Dump(*d.op->colTrajet);
  const auto ref = Points(*d.op->colTrajet2);
  ASSERT_EQ(ref.size(), 12u) << Dump(*d.op->colTrajet2);
  EXPECT_NEAR(ref[2].r, 0.0232, 1e-12);
  EXPECT_NEAR(ref[3].r, 0.0232, 1e-12);
  EXPECT_NEAR(ref[9].r, 0.0238, 1e-12);
}

// On a sloped bottom the passes do not share it: the second pass ends where the crossing lies,
// on the bottom at its allowance (moving only the end's radius used to leave it off the
// bottom).
TEST(GrooveFinishFace, TwoPassesOnASlopedBottomEndOnIt) {
  const std::vector<ZX> sloped = {L(0.010, 0),       L(0.020, 0), L(0.020, -0.005),
                                  L(0.024, -0.004), L(0.024, 0), L(0.030, 0)};
  Case c;
  SetFinish(c, 15, 3, 0, "", 0);
  ClassTraj().TFinirGF(*c.op, Geom(113, 101, 0, sloped), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_EQ(p.size(), 11u);
  const auto end = p[9];  // the second pass's last cut, before its retract
  // Distance to the bottom line from (Z -5, r 20) to (Z -4, r 24): the allowance 0.1 and the
  // rest of the radial one along the slope, 0.1 / sqrt(17).
  const double d = std::fabs((end.z + 0.005) * 4 - (end.r - 0.020) * 1) / std::sqrt(17.0);
  EXPECT_NEAR(d, 0.0001 + 0.0001 / std::sqrt(17.0), 1e-9);
  EXPECT_NEAR(end.r, p[4].r + 0.003, 1e-9);  // the first pass's end moved by the insert width
}

TEST(GrooveFinishFace, Refusals) {
  struct Refusal {
    const char* name;
    std::vector<ZX> recs;
    double dim, angle;
    int etat;
  };
  for (const Refusal& r : {Refusal{"no face groove", {L(0.010, 0), L(0.030, 0)}, 3, 90, -2},
                           Refusal{"insert wider than the groove", FlatFace(), 4, 90, -1}}) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder rec;
    Case c;
    SetFinish(c, 15, r.dim, 0, "", 1);
    c.out->AnglePlonge = r.angle;
    ClassTraj().TFinirGF(*c.op, Geom(113, 101, 0, r.recs), *c.out);
    EXPECT_EQ(c.op->Etat, r.etat);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_FALSE(c.op->FilTrajet);
  }
}

}  // namespace
