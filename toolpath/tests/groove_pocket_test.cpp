// Groove pocketing in levels, radial and face.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "toolpath/tests/groove_fixtures.h"

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;

void SetPocket(Case& c, double rayon, double angle) {
  c.out->RayonBec = rayon;
  c.op->AnglePlonge = angle;
  c.op->Passe = 1.5;
  c.op->GardeAccoste = 1;
  c.op->GardeDegage = 1;
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.1;
  c.op->SurepPlonge = 0.1;
}

// Levels (radii) of the cutting moves that run straight across the groove (along the axis).
std::set<long> LevelsAcross(const rt::ValueCollection& zx) {
  std::set<long> levels;
  const auto p = Points(zx);
  for (size_t k = 1; k < p.size(); ++k)
    if (p[k].run == -2 && p[k - 1].run == -2 && std::fabs(p[k].r - p[k - 1].r) < 1e-12 &&
        std::fabs(p[k].z - p[k - 1].z) > 1e-4)
      levels.insert(std::lround(p[k].r * 1e7));
  return levels;
}

// Flat groove, nose radius 0.4, plunge angle 90: straight radial plunge line at the entry
// flank's allowance, moved by dx = -(sin 45 + 1) x 0.4 mm = -0.00068284 m; levels 1.5 mm apart
// from the approach height r 21 down to the bottom allowance r 15.2; T on the far flank's
// allowance; the path ends back at S'.
TEST(GroovePocketRadial, LevelsOfAFlatGroove) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0.4, 90);
  ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(rec.Count(), 0u);
  const double dx = -(std::sin(90 * 3.14159265358979 / 360) + 1) * 0.4 / 1000;
  EXPECT_NEAR(dx, -0.00068284, 1e-8);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 3u);
  EXPECT_NEAR(p[0].z, -0.0101, 1e-12);
  EXPECT_NEAR(p[0].r, 0.021, 1e-12);
  EXPECT_NEAR(p[1].z, -0.0101 + dx, 1e-12);
  EXPECT_NEAR(p[1].r, 0.021, 1e-12);
  EXPECT_NEAR(p.back().z, -0.0101 + dx, 1e-12);
  EXPECT_NEAR(p.back().r, 0.021, 1e-12);
  EXPECT_EQ(p.back().run, -5);
  EXPECT_NEAR(c.op->Profondeur, -0.0139, 1e-12);
  // The approach height r 21 (the step from S to S'), then the levels.
  EXPECT_EQ(LevelsAcross(*c.op->colTrajet),
            (std::set<long>{210000, 195000, 180000, 165000, 152000}));
  // Every cut stays between the plunge line and the far flank's allowance, above the bottom's.
  for (const auto& q : p) {
    EXPECT_GE(q.z, -0.0139 - 1e-12);
    EXPECT_LE(q.z, -0.0101 + 1e-12);
    EXPECT_GE(q.r, 0.0152 - 1e-12);
  }
  ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
  EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
}

// A full-radius insert of sub-family "PR" pockets the profile offset by its radius: no nose
// shift, no S'.
TEST(GroovePocketRadial, FullRadiusInsertPocketsTheOffsetProfile) {
  Case c;
  SetPocket(c, 0.4, 90);
  c.out->TypePlaquette = "R";
  c.out->SousFamilOutil = "PR";
  ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet);
  // The centre stays 0.4 mm off the flank on top of the allowance (-10 - 0.4 - 0.1) and the
  // mouth moves out to r 20.4: approach r 21.4, first level r 19.9 straight below S (no S').
  EXPECT_NEAR(p[0].z, -0.0105, 1e-9);
  EXPECT_NEAR(p[0].r, 0.0214, 1e-9);
  EXPECT_NEAR(p[1].r, 0.0199, 1e-9);
  EXPECT_NEAR(p[1].z, -0.0105, 1e-9);
}

// A bore groove (kind 103): the approach lies at a smaller radius than the mouth and the
// levels go towards larger radii.
TEST(GroovePocketRadial, BoreGroove) {
  Case c;
  SetPocket(c, 0, 90);
  ClassTraj().TPocherR(*c.op, Geom(112, 103, 0, FlipRadius(FlatRadial(), 0.020)), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  const auto p = Points(*c.op->colTrajet);
  EXPECT_NEAR(p[0].r, 0.019, 1e-12);
  EXPECT_EQ(LevelsAcross(*c.op->colTrajet), (std::set<long>{205000, 220000, 235000, 248000}));
}

// A bore groove run towards +Z (kind 104): mouth r 20 between Z 10 and Z 14, bottom r 25.
// Pocketed from the first flank (TypeEbauche 0) the entry flank is the one at Z 14: the plunge
// line at Z 13.9 (SurepPlonge 0.1) goes towards larger radii (theta 180 - 90 = 90 degrees)
// from the approach height r 19 (GardeAccoste 1 towards the axis); the nose shift dx = -(sin
// 45 + 1) x 0.4 mm moves it to Z 13.21716 towards the far flank, which lies at Z 10.1
// (SurepZ 0.1) over the bottom allowance r 24.8 (SurepXY 0.2). Levels 1.5 mm apart: r 20.5,
// 22, 23.5, then the bottom pass at r 24.8.
TEST(GroovePocketRadial, BoreGrooveRunTowardsPlusZ) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0.4, 90);
  c.op->SurepZ = 0.1;
  ClassTraj().TPocherR(*c.op, Geom(112, 104, 0, MirrorRecs(FlipRadius(FlatRadial(), 0.020))),
                       *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(rec.Count(), 0u);
  const double sp = 0.0139 - 0.00068284271247;
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[0].run, -2);
  EXPECT_NEAR(p[0].z, 0.0139, 1e-12);
  EXPECT_NEAR(p[0].r, 0.019, 1e-12);
  EXPECT_NEAR(p[1].z, sp, 1e-11);
  EXPECT_NEAR(p[1].r, 0.019, 1e-12);
  // Down the plunge line to the first level, across to the far flank, back up to T.
  EXPECT_NEAR(p[2].z, sp, 1e-11);
  EXPECT_NEAR(p[2].r, 0.0205, 1e-12);
  EXPECT_NEAR(p[3].z, 0.0101, 1e-12);
  EXPECT_NEAR(p[3].r, 0.0205, 1e-12);
  EXPECT_NEAR(p.back().z, sp, 1e-11);
  EXPECT_NEAR(p.back().r, 0.019, 1e-12);
  EXPECT_EQ(p.back().run, -5);
  EXPECT_NEAR(c.op->Profondeur, 0.0101, 1e-12);
  EXPECT_EQ(LevelsAcross(*c.op->colTrajet),
            (std::set<long>{190000, 205000, 220000, 235000, 248000}));
  for (const auto& q : p) {
    EXPECT_GE(q.z, 0.0101 - 1e-12);
    EXPECT_LE(q.z, 0.0139 + 1e-12);
    EXPECT_GE(q.r, 0.019 - 1e-12);
    EXPECT_LE(q.r, 0.0248 + 1e-12);
  }
}

// The bore groove run towards +Z is the axial mirror of the bore groove run towards -Z
// (kind 103), pocketed from the mirrored side: mirrored paths.
TEST(GroovePocketRadial, BoreGrooveMirrorGivesMirroredPath) {
  for (int usine : {0, 1}) {
    SCOPED_TRACE(usine);
    Case a, b;
    SetPocket(a, 0.4, 80);
    SetPocket(b, 0.4, 80);
    a.op->UsineGorge = b.op->UsineGorge = static_cast<model::Integer>(usine);
    a.op->TypeEbauche = 0;
    b.op->TypeEbauche = 1;
    const auto bore = FlipRadius(SlopedRadial(), 0.020);
    ClassTraj().TPocherR(*a.op, Geom(112, 103, 0, bore), *a.out);
    ClassTraj().TPocherR(*b.op, Geom(112, 104, 0, MirrorRecs(bore)), *b.out);
    ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
    ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
    ExpectSameValues(*b.op->colTrajet, *MirrorZ(*a.op->colTrajet), 1e-9);
    EXPECT_NEAR(b.op->Profondeur, -a.op->Profondeur, 1e-12);
  }
}

// A groove and its axial mirror, pocketed from the mirrored side, give mirrored paths.
TEST(GroovePocketRadial, MirrorGivesMirroredPath) {
  struct MirrorCase {
    const char* name;
    std::vector<ZX> recs;
    double angle, rayon;
    int usine;
  };
  for (const MirrorCase& m : {MirrorCase{"flat", FlatRadial(), 90, 0.4, 0},
                              MirrorCase{"sloped", SlopedRadial(), 80, 0.4, 1},
                              MirrorCase{"arc bottom", ArcBottomRadial(), 85, 0, 1}}) {
    SCOPED_TRACE(m.name);
    Case a, b;
    SetPocket(a, m.rayon, m.angle);
    SetPocket(b, m.rayon, m.angle);
    a.op->UsineGorge = b.op->UsineGorge = static_cast<model::Integer>(m.usine);
    a.op->TypeEbauche = 0;
    b.op->TypeEbauche = 1;
    ClassTraj().TPocherR(*a.op, Geom(112, 101, 0, m.recs), *a.out);
    ClassTraj().TPocherR(*b.op, Geom(112, 102, 0, MirrorRecs(m.recs)), *b.out);
    ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
    ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
    ExpectSameValues(*b.op->colTrajet, *MirrorZ(*a.op->colTrajet), 1e-9);
    EXPECT_NEAR(b.op->Profondeur, -a.op->Profondeur, 1e-12);
  }
}

TEST(GroovePocketRadial, Refusals) {
  struct Refusal {
    const char* name;
    std::vector<ZX> recs;
    double passe, garde;
    int etat;
  };
  for (const Refusal& r : {Refusal{"no groove", {L(0.020, 0), L(0.020, -0.030)}, 1.5, 1, -2},
                           // A depth of cut of 0 would never leave the first level.
                           Refusal{"Passe 0", FlatRadial(), 0, 1, -1},
                           Refusal{"negative Passe", FlatRadial(), -1, 1, -1},
                           // An approach beyond the far flank's 1 m run-out: no crossing T,
                           // which used to leave T at the origin.
                           Refusal{"no crossing on the approach line", FlatRadial(), 1.5, 2000,
                                   -1}}) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder rec;
    Case c;
    SetPocket(c, 0.4, 90);
    c.op->Passe = r.passe;
    c.op->GardeAccoste = r.garde;
    ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, r.recs), *c.out);
    EXPECT_EQ(c.op->Etat, r.etat);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_FALSE(c.op->FilTrajet);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// UsineGorge not 0: the entry side follows the flank and the tool leaves radially from its
// last point.
TEST(GroovePocketRadial, FollowingTheFlankEndsRadially) {
  Case c;
  SetPocket(c, 0, 90);
  c.op->UsineGorge = 1;
  ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p.back().run, -5);
  EXPECT_NEAR(p.back().z, p[p.size() - 2].z, 1e-12);
  EXPECT_NEAR(p.back().r, 0.021, 1e-12);
}

// Face groove r 20 to r 24, bottom Z -5, approach line GardeDegage 1 mm in front of the face:
// axial plunge (theta 180 for A 90), levels 1.5 mm apart down to the bottom allowance Z -4.9,
// Profondeur the approach line's position.
TEST(GroovePocketFace, LevelsOfAFaceGroove) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0, 90);
  ClassTraj().TPocherF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_NEAR(c.op->Profondeur, 0.001, 1e-12);
  std::set<long> levels;
  const auto p = Points(*c.op->colTrajet);
  for (size_t k = 1; k < p.size(); ++k)
    if (p[k].run == -2 && p[k - 1].run == -2 && std::fabs(p[k].z - p[k - 1].z) < 1e-12 &&
        std::fabs(p[k].r - p[k - 1].r) > 1e-4)
      levels.insert(std::lround(p[k].z * 1e7));
  EXPECT_EQ(levels, (std::set<long>{-5000, -20000, -35000, -49000}));
  for (const auto& q : p) {
    EXPECT_GE(q.r, 0.0201 - 1e-12);
    EXPECT_LE(q.r, 0.0238 + 1e-12);
    EXPECT_GE(q.z, -0.0049 - 1e-12);
  }
}

// The face groove and its axial mirror (kind 102), pocketed from the same flank: the paths
// are mirrored. From the other flank the mirror takes the plunge direction A + 270. Both
// allowances are kept whichever is the larger (the far flank of kind 102 used to be moved into
// the material).
TEST(GroovePocketFace, MirrorGivesMirroredPath) {
  struct MirrorCase {
    int typeEbauche;
    double angle, xy, z;
  };
  for (const MirrorCase& m : {MirrorCase{1, 90, 0.2, 0.1}, {1, 80, 0.1, 0.3},
                              {0, 90, 0.2, 0.1}, {0, 80, 0.1, 0.3}}) {
    SCOPED_TRACE(testing::Message() << "TypeEbauche " << m.typeEbauche << " A " << m.angle
                                    << " SurepZ " << m.z);
    Case a, b;
    for (Case* c : {&a, &b}) {
      SetPocket(*c, 0.4, m.angle);
      c->op->TypeEbauche = static_cast<model::Integer>(m.typeEbauche);
      c->op->SurepXY = m.xy;
      c->op->SurepZ = m.z;
    }
    ClassTraj().TPocherF(*a.op, Geom(113, 101, 0, FlatFace()), *a.out);
    ClassTraj().TPocherF(*b.op, Geom(113, 102, 0, MirrorRecs(FlatFace())), *b.out);
    ASSERT_EQ(a.op->Etat, 0) << Dump(*a.op->colTrajet);
    ASSERT_EQ(b.op->Etat, 0) << Dump(*b.op->colTrajet);
    ExpectSameValues(*b.op->colTrajet, *MirrorZ(*a.op->colTrajet), 1e-9);
    // The far flank and the bottom keep their allowances.
    const double farR = m.typeEbauche == 0 ? 0.024 - m.xy / 1000 : 0.020 + m.xy / 1000;
    double reach = 0, bottom = 1;
    for (const auto& q : Points(*a.op->colTrajet)) {
      EXPECT_GE(q.z, -0.005 + m.z / 1000 - 1e-12);
      if (q.z < 0) {  // inside the groove; the approach line lies in front of the face
        EXPECT_GE(q.r, 0.020 + std::min(m.xy, 0.1) / 1000 - 1e-12);
        EXPECT_LE(q.r, 0.024 - std::min(m.xy, 0.1) / 1000 + 1e-12);
      }
      bottom = std::min(bottom, q.z);
      if (std::fabs(q.r - farR) < 1e-9) reach = 1;
    }
    EXPECT_NEAR(bottom, -0.005 + m.z / 1000, 1e-12);
    EXPECT_EQ(reach, 1) << Dump(*a.op->colTrajet);
  }
}

// A face groove of a bore profile run towards +Z (kind 104): face at Z 0 from r 50 down to
// r 30, groove r 36 to r 40 going towards +Z, bottom Z 5. The approach line lies 1 mm in
// front of the face at Z -1 (Profondeur); from the first flank (TypeEbauche 0) the entry
// side is the smaller radius, as for an outside face groove: r 36.1 (SurepPlonge 0.1), the far
// flank r 39.8 (SurepXY 0.2); levels 1.5 mm apart towards +Z down to the bottom allowance Z
// 4.9 (SurepZ 0.1).
TEST(GroovePocketFace, BoreFaceGrooveRunTowardsPlusZ) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0, 90);
  ClassTraj().TPocherF(*c.op, Geom(113, 104, 0, MirrorRecs(FlipRadius(FlatFace(), 0.030))),
                       *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_NEAR(c.op->Profondeur, -0.001, 1e-12);
  std::set<long> levels;
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 2u);
  EXPECT_NEAR(p[0].r, 0.0361, 1e-12);
  EXPECT_NEAR(p[0].z, -0.001, 1e-12);
  for (size_t k = 1; k < p.size(); ++k)
    if (p[k].run == -2 && p[k - 1].run == -2 && std::fabs(p[k].z - p[k - 1].z) < 1e-12 &&
        std::fabs(p[k].r - p[k - 1].r) > 1e-4)
      levels.insert(std::lround(p[k].z * 1e7));
  EXPECT_EQ(levels, (std::set<long>{5000, 20000, 35000, 49000}));
  for (const auto& q : p) {
    EXPECT_GE(q.r, 0.0361 - 1e-12);
    EXPECT_LE(q.r, 0.0398 + 1e-12);
    EXPECT_LE(q.z, 0.0049 + 1e-12);
    EXPECT_GE(q.z, -0.001 - 1e-12);
  }
  // The bottom pass runs along the bottom allowance from the entry side to the far flank.
  bool bottomAcross = false;
  for (size_t k = 1; k < p.size(); ++k)
    bottomAcross |= p[k].run == -2 && std::fabs(p[k - 1].z - 0.0049) < 1e-12 &&
                    std::fabs(p[k].z - 0.0049) < 1e-12 &&
                    std::fabs(p[k - 1].r - 0.0361) < 1e-12 && std::fabs(p[k].r - 0.0398) < 1e-12;
  EXPECT_TRUE(bottomAcross) << Dump(*c.op->colTrajet);
}

TEST(GroovePocketFace, DepthOfCutZeroRefused) {
  {
    rt::MsgBoxRecorder rec;
    Case c;
    SetPocket(c, 0, 90);
    c.op->Passe = 0;
    ClassTraj().TPocherF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

}  // namespace

namespace {

// A run-time error reports the step reached: here the offset of the plunge side fails (an
// allowance no number can hold) and its missing result stops the strategy at step 11.
TEST(GroovePocketFace, ErrorReportCarriesTheStepNumber) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0, 90);
  c.op->SurepPlonge = 1e300;
  ClassTraj().TPocherF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  EXPECT_EQ(c.op->colTrajet->Count(), 0);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(rec.Last().text.rfind("Tracé de la trajectoire de pochage frontal - erreur=11\r\n", 0),
            0u);
}

}  // namespace


// A grooving blade's path is its reference corner's (orientation 10: the corner on the -Z side,
// 11: on the +Z side) and the blade reaches its insert's width beyond it. The example's groove,
// 3 wide between Z -24 (entry flank) and Z -27 (far flank), 3 deep: the blade's far flank comes
// to the far wall less the axial allowance, its entry flank to the entry wall less the plunge
// allowance, whichever corner is the reference, for blades of 2 and 3 (the groove's own width,
// without allowances: one plunge). Z of the blade's flanks: -27 + 0.1 and -24 - 0.1 with the
// allowances, -27 and -24 without.
TEST(GroovePocketRadial, BladeWidthKeepsBothFlanks) {
  const std::vector<ZX> gorge = {L(0.020, -0.020), L(0.020, -0.024), L(0.017, -0.024),
                                 L(0.017, -0.027), L(0.020, -0.027), L(0.020, -0.030)};
  struct Cas {
    int code;
    double largeur, surep;
  };
  for (const Cas k : {Cas{10, 2, 0.1}, {11, 2, 0.1}, {10, 2, 0}, {11, 2, 0}, {10, 3, 0}, {11, 3, 0}}) {
    SCOPED_TRACE("code " + std::to_string(k.code) + " width " + std::to_string(k.largeur) + " allowance " +
                 std::to_string(k.surep));
    rt::MsgBoxRecorder rec;
    Case c;
    SetPocket(c, 0.2, 90);
    c.op->SurepZ = c.op->SurepPlonge = k.surep;
    c.out->CodeTour = k.code;
    c.out->DimPlaquette = k.largeur;
    c.out->SousFamilOutil = "GR";
    ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, gorge), *c.out);
    ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
    EXPECT_EQ(rec.Count(), 0u);
    double zmin = 1, zmax = -1;
    for (const auto& p : Points(*c.op->colTrajet))
      if (p.r < 0.020) {
        zmin = std::min(zmin, p.z);
        zmax = std::max(zmax, p.z);
      }
    const double w = k.largeur / 1000;
    const double loin = k.code == 10 ? zmin : zmin - w, entree = k.code == 10 ? zmax + w : zmax;
    EXPECT_NEAR(loin, -0.027 + k.surep / 1000, 1e-5);
    EXPECT_NEAR(entree, -0.024 - k.surep / 1000, 1e-5);
  }
  // A blade wider than the opening the allowances leave (2.8 mm) is refused, with a message.
  rt::MsgBoxRecorder rec;
  Case c;
  SetPocket(c, 0.2, 90);
  c.out->CodeTour = 11;
  c.out->DimPlaquette = 3;
  ClassTraj().TPocherR(*c.op, Geom(112, 101, 0, gorge), *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text,
            "LA LARGEUR DE LA PLAQUETTE (3 mm) DEPASSE CELLE DE LA GORGE\r\nOpération non traitée\r\n"
            "Choisir une plaquette plus étroite que la gorge moins ses surépaisseurs");
}
