// Turning profiles that are not what the strategies expect: a chain of faces written the wrong
// way round for its kind, and a profile that comes down to a point. Roughed and finished the way
// the kind says, or refused once in a turner's words, never with the offset's internal errors.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// A small shaft's collar and Ø3 (the pin Ø1.9 × 3 in front, Ø3 to Z-17.1, Ø4 to Z-21.6, Ø5
// head), chained from the head's shoulder to the pin's as the recognition wrote it when the
// slot split the head's end face: an outside profile (kind 101, run towards -Z) written
// towards +Z. Its grooves were bridged the wrong way down to a profile of no length, whose
// offset raised "Décaler profil : erreur=9" followed by two errors of a missing object.
const std::vector<ZX> kCollierALEnvers = {L(0.0025, -0.0216), L(0.002, -0.0216), L(0.002, -0.0171),
                                          L(0.0015, -0.0171), L(0.0015, -0.003)};
// The part under it, worked from the shaft: the Ø3 from the pin's shoulder, the collar, the head.
const std::vector<ZX> kCollier = {L(0.0015, -0.003), L(0.0015, -0.0171), L(0.002, -0.0171), L(0.002, -0.0216),
                                  L(0.0025, -0.0216)};

void SetRough(ModeleOperation& op) {
  op.Passe = 2;
  op.SurepXY = 0.3;
  op.SurepZ = 0.1;
  op.GardeAccoste = 5;
  op.GardeDegage = 2;
}

}  // namespace

// The shaft's template roughing on a Ø6 bar faced at Z1. Worked by hand on the profile taken
// towards -Z: the offset moves the faces 0.1 towards the front (Z-17, Z-21.5) and the diameters
// out by 0.3 (r 1.8, r 2.3); the stock outline starts 2 in front of the bar's face (Z3, the
// clearance over the profile's start at Z-3 would leave it at Z-1, on the bar) and 5 above the
// bar's radius (r 8). Levels r 6, 4 and 2 from Z3, the first two to the head's face at Z-21.5,
// the third to the Ø4's face at Z-17 and along the collar at r 2.3; the last pass at r 1.8 from
// Z3 to Z-17 and up that face to the level above.
TEST(TurningProfil, ChainWrittenAgainstItsKindIsRoughedTheWayItsKindSays) {
  rt::MsgBoxRecorder boxes;
  Case c;
  SetRough(*c.op);
  const auto g = Geom(112, 101, 0, kCollierALEnvers);
  ClassTraj().TEbaucher(*c.op, g, *c.out, 6, 1);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(c.op->Etat, 0);
  std::vector<std::array<double, 3>> coupes;  // level, from Z, to Z of every straight cut
  const auto p = Points(*c.op->colTrajet2);
  for (size_t k = 0; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && p[k + 1].run == -2 && p[k].type == 0 && std::fabs(p[k].r - p[k + 1].r) < 1e-12 &&
        std::fabs(p[k].z - 0.003) < 1e-12)
      coupes.push_back({p[k].r, p[k].z, p[k + 1].z});
  const std::vector<std::array<double, 3>> attendues = {
      {0.006, 0.003, -0.0215}, {0.004, 0.003, -0.0215}, {0.002, 0.003, -0.017}, {0.0018, 0.003, -0.003}};
  ASSERT_EQ(coupes.size(), attendues.size());
  for (size_t k = 0; k < coupes.size(); ++k)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(coupes[k][j], attendues[k][j], 1e-9) << k << " " << j;
  // The collar at r 2.3 from Z-17.1 to the head's face.
  bool collier = false;
  for (size_t k = 0; k + 1 < p.size(); ++k)
    collier = collier || (std::fabs(p[k].r - 0.0023) < 1e-9 && std::fabs(p[k].z + 0.0171) < 1e-9 &&
                          std::fabs(p[k + 1].r - 0.0023) < 1e-9 && std::fabs(p[k + 1].z + 0.0215) < 1e-9);
  EXPECT_TRUE(collier);
  for (const auto& f : CheckMaterial(*ToXY(c.op->colTrajet2), PartUnder(kCollier), *ToXY(Geom(112, 101, 0, kCollier)),
                                     0.1 / 1000 - 1e-9))
    ADD_FAILURE() << f;
}

// The shaft's template finishing (a 55° insert, nose 0.4, no allowance) on the same chain: it
// runs from the pin's side towards the head along the Ø3 and the Ø4, its nose in the inner
// corners, and leaves by the head's face; taken as written it ended on a side step to r 0.5 at
// Z-1, inside the Ø1.9 pin, and with the grooves bridged it plunged to r 0.5 at Z-3.
TEST(TurningProfil, ChainWrittenAgainstItsKindIsFinishedTheWayItsKindSays) {
  for (const double code : {110.0, 112.0}) {
    SCOPED_TRACE(code);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->GardeAccoste = 5;
    c.op->GardeDegage = 2;
    c.out->TypePlaquette = "D";
    c.out->RayonBec = 0.4;
    c.out->CodeTour = 11;
    ClassTraj().TFinir(*c.op, Geom(code, 101, 0, kCollierALEnvers), *c.out, 6, 1);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 4u);
    // Along the Ø3 towards -Z, then the Ø4, then up the head's face past Ø5.
    auto passe = [&](double r, double z) {
      for (size_t k = 0; k + 1 < p.size(); ++k)
        if (std::fabs(p[k].r - r) < 1e-9 && std::fabs(p[k + 1].r - r) < 1e-9 && p[k].z > z && p[k + 1].z < z)
          return true;
      return false;
    };
    EXPECT_TRUE(passe(0.0015, -0.010));
    EXPECT_TRUE(passe(0.002, -0.01935));
    EXPECT_GT(p.front().z, 0.001);  // in front of the bar's face
    EXPECT_NEAR(p.back().z, -0.0206, 1e-9);
    EXPECT_GT(p.back().r, 0.0025);
    for (const auto& f : CheckMaterial(*ToXY(c.op->colTrajet), PartUnder(kCollier), *ToXY(Geom(110, 101, 0, kCollier)), 0))
      ADD_FAILURE() << f;
  }
}

// A profile that comes down to a point (a face split by a slot read as a ring of no width at
// its rim): nothing to rough or to finish, refused once, in words that say what to do, where
// the offset raised "erreur=9" and two follow-on errors of a missing object. The operation
// fails: the recalculation counts it.
TEST(TurningProfil, ProfileOfNoLengthIsRefusedOnce) {
  const std::vector<ZX> point = {L(0.0025, -0.0241), L(0.0025, -0.0241)};
  struct Cas {
    bool finition;
    double surep;
    std::string texte;
  };
  const std::string sansLongueur =
      "PROFIL SANS LONGUEUR\r\nOpération non traitée\r\nLe profil à finir se réduit à un point : reprendre la sélection "
      "des faces du profil";
  const Cas cas[] = {
      {false, 0.3,
       "PROFIL SANS MATIERE A EBAUCHER\r\nOpération non traitée\r\nLe profil décalé des surépaisseurs (radiale 0.3, "
       "axiale 0.1) ne laisse rien à ébaucher : reprendre la sélection des faces du profil"},
      // Without allowance the nose's offset finds nothing; with one, the allowance's.
      {true, 0, sansLongueur},
      {true, 0.3, sansLongueur},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(std::to_string(k.finition) + " " + std::to_string(k.surep));
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->NomOper = k.finition ? "FINITION" : "EBAUCHE";
    c.op->NomEU = "ARBRE";
    c.op->Passe = 2;
    c.op->SurepXY = k.surep;
    c.op->SurepZ = k.surep / 3;
    c.out->TypePlaquette = "C";
    c.out->RayonBec = 0.8;
    if (k.finition)
      ClassTraj().TFinir(*c.op, Geom(110, 101, 0, point), *c.out, 0, 0);
    else
      ClassTraj().TEbaucher(*c.op, Geom(110, 101, 0, point), *c.out, 0, 0);
    EXPECT_EQ(c.op->Etat, -1);
    EXPECT_FALSE(c.op->FilTrajet);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, k.texte);
    EXPECT_EQ(boxes.Last().title, "ARDEL  : " + c.op->NomOper + " ARBRE");
    EXPECT_EQ(boxes.Last().style, rt::vbExclamation);
  }
}

// A profile that is a V 0.4 wide and 0.5 deep (from r 2.5 down to r 2 and back up, 0.4 along
// Z), not a groove its kind would have the finishing bridge: a nose of radius 0.8 cannot follow
// it (rolled round it and back, nothing is left), refused once saying so; a nose of 0.1 finishes it.
TEST(TurningProfil, ProfileTheNoseCannotFollowIsRefusedInATurnersWords) {
  const std::vector<ZX> v = {L(0.0025, -0.0241), L(0.002, -0.0239), L(0.0025, -0.0237)};
  for (const double bec : {0.8, 0.1}) {
    SCOPED_TRACE(bec);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->NomOper = "FINITION";
    c.op->NomEU = "ARBRE";
    c.out->TypePlaquette = "C";
    c.out->RayonBec = bec;
    ClassTraj().TFinir(*c.op, Geom(110, 101, 0, v), *c.out, 0, 0);
    if (bec > 0.5) {
      EXPECT_EQ(c.op->Etat, -1);
      EXPECT_FALSE(c.op->FilTrajet);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text,
                "LE BEC DE L'OUTIL NE PEUT SUIVRE LE PROFIL\r\nOpération non traitée\r\nRayon de bec 0.8 : choisir un "
                "rayon de bec plus petit ou un outil d'un autre angle");
    } else {
      EXPECT_EQ(c.op->Etat, 0);
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_TRUE(c.op->FilTrajet);
    }
  }
}
