// The stretches a turning finishing leaves: a relief undercut the pass bridges, said unless an
// operation of the phase reaches its floor. (A fall the finishing's own strategy stops at the top
// of is in integration_tournage_test.cpp, its path computed.)
#include <gtest/gtest.h>

#include "model/modele.h"
#include "nccode/FinitionLaissee.h"

namespace {

constexpr double mm = 0.001;

void R(rt::ValueCollection& c, double x, double z) {
  for (double v : {0.0, x * mm, 0.0, z * mm, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}
void Marqueur(rt::ValueCollection& c, double type, double genre, double orientation) {
  for (double v : {type, genre, orientation, 0.0, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}

// A Ø40 shaft from Z0 to Z-30 (origin at z 50) with a relief undercut Ø39.675 from Z-10 to Z-12;
// the finishing with the shaft template's insert (angles 0) passes at Ø40 over it.
std::shared_ptr<ModeleDocument> Arbre() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumPhase = 1;
  outil->Designation = "OUTIL A COPIER";
  doc->Outils->Add(outil);
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  Marqueur(*e->colProfils, -2, 112, 101);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{
           {20, 50}, {20, 40}, {19.8375, 40}, {19.8375, 38}, {20, 38}, {20, 20}})
    R(*e->colProfils, x, z);
  doc->Entites->Add(e);
  auto op = std::make_shared<ModeleOperation>();
  op->IDEU = 7;
  op->NumOutil = 1;
  op->Typoper = 111;
  op->NomEU = "ARBRE";
  op->NomOper = "FINITION";
  Marqueur(*op->colTrajet, -2, 0, 0);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{{20, 52}, {20, 20}, {21, 20}})
    R(*op->colTrajet, x, z);
  doc->Operations->Add(op);
  return doc;
}

}  // namespace

TEST(FinitionLaissee, AReliefUndercutBridgedIsSaidNamingTheOperationAndTheStretch) {
  auto doc = Arbre();
  const auto& op = *doc->Operations->Item(1);
  const auto t = nc::TronconsLaisses(*doc, op);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0].z0, 40, 1e-9);
  EXPECT_NEAR(t[0].z1, 38, 1e-9);
  EXPECT_NEAR(t[0].diametre, 39.675, 1e-9);
  EXPECT_EQ(nc::AvertissementTronconsLaisses(*doc, op, 50),
            "OPERATION ARBRE FINITION : TRONCON NON FINI\r\n"
            "De Z-10 à Z-12 : fond Ø39.675 non atteint\r\n"
            "L'outil OUTIL A COPIER (angle de pointe 0°, d'attaque 0°, de plongée 0°) n'y entre pas et les gorges ne "
            "sont pas demandées à l'opération : choisir un outil qui y plonge et demander les gorges, ou usiner ce "
            "tronçon par une opération de gorge");
}

// The same undercut finished by the pass (it follows the floor), or reached by another
// operation of the phase (a groove's finishing on its floor): nothing is left. A step down to a
// smaller diameter at the end is no stretch of its own.
TEST(FinitionLaissee, NothingLeftWhereAPassReachesTheFloor) {
  {
    auto doc = Arbre();
    auto& c = *doc->Operations->Item(1)->colTrajet;
    c.Clear();
    Marqueur(c, -2, 0, 0);
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{
             {20, 52}, {20, 40}, {19.8375, 40}, {19.8375, 38}, {20, 38}, {20, 20}})
      R(c, x, z);
    EXPECT_TRUE(nc::TronconsLaisses(*doc, *doc->Operations->Item(1)).empty());
  }
  {
    auto doc = Arbre();
    auto gorge = std::make_shared<ModeleOperation>();
    gorge->IDEU = 8;
    gorge->NumOutil = 1;
    gorge->Typoper = 123;
    Marqueur(*gorge->colTrajet, -2, 0, 0);
    R(*gorge->colTrajet, 21, 39);
    R(*gorge->colTrajet, 19.8375, 39);
    R(*gorge->colTrajet, 21, 39);
    doc->Operations->Add(gorge);
    EXPECT_TRUE(nc::TronconsLaisses(*doc, *doc->Operations->Item(1)).empty());
  }
  {
    auto doc = Arbre();
    auto& p = *doc->Entites->Item(1)->colProfils;
    p.Clear();
    Marqueur(p, -2, 110, 101);
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{20, 50}, {20, 30}, {15, 30}, {15, 20}})
      R(p, x, z);
    EXPECT_TRUE(nc::TronconsLaisses(*doc, *doc->Operations->Item(1)).empty());
  }
}

// The shaft roughed alone across the axis, 0.3 left on the radius (its passes at Ø40.6 over the Ø40 and the
// undercut, its stock outline behind them at Ø39.675 along the undercut, as an outline may run
// anywhere): nothing finishes the profile, and the roughing names the undercut it passes over,
// 0.4625 from its floor, beyond its allowance (0.31), and its stock outline does not count as a
// pass. With the shaft's finishing in the phase, the finishing says what is left, not the
// roughing.
TEST(FinitionLaissee, ARoughingNothingFinishesNamesWhatItPassesOver) {
  auto doc = Arbre();
  auto& op = *doc->Operations->Item(1);
  op.Typoper = 110;
  op.NomOper = "EBAUCHE";
  op.SurepXY = 0.3;
  // Roughed across the axis: held by its passes, not by a cycle's contour.
  op.TypeEbauche = 1;
  auto& c = *op.colTrajet;
  c.Clear();
  Marqueur(c, -2, 0, 0);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{{20.3, 52}, {20.3, 20}, {21, 20}}) R(c, x, z);
  Marqueur(c, -6, 0, 0);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{{19.8375, 40}, {19.8375, 38}}) R(c, x, z);
  const auto t = nc::TronconsLaisses(*doc, op);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0].z0, 40, 1e-9);
  EXPECT_NEAR(t[0].z1, 38, 1e-9);
  EXPECT_NEAR(t[0].diametre, 39.675, 1e-9);
  EXPECT_EQ(nc::AvertissementTronconsLaisses(*doc, op, 50),
            "OPERATION ARBRE EBAUCHE : TRONCON NON FINI\r\n"
            "De Z-10 à Z-12 : fond Ø39.675 non atteint\r\n"
            "L'ébauche passe au-dessus et aucune finition ne suit : finir ce tronçon par une finition qui y plonge "
            "(gorges demandées), ou par une opération de gorge");
  auto finition = std::make_shared<ModeleOperation>();
  finition->IDEU = 7;
  finition->NumOutil = 1;
  finition->Typoper = 111;
  doc->Operations->Add(finition);
  EXPECT_TRUE(nc::TronconsLaisses(*doc, op).empty());
}

// The phase's roughing follows the undercut with its allowance (0.3 on the radius: U0.6 on the
// diameter), its insert's nose 0.8: it comes down to Ø39.675 + 0.6 = Ø40.275, over the Ø40
// itself, and does not reach the floor; the finishing bridges it: the stretch is left. A roughing
// that runs 0.015 mm over the floor (within 0.02) reaches it; one 0.05 over it does not.
TEST(FinitionLaissee, ARoughingThatFollowsTheUndercutWithItsAllowanceDoesNotReachItsFloor) {
  for (const auto& [surep, laisse] : std::vector<std::pair<double, bool>>{{0.3, true}, {0.015, false}, {0.05, true}}) {
    SCOPED_TRACE(surep);
    auto doc = Arbre();
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = 2;
    outil->NumPhase = 1;
    outil->RayonBec = 0.8;
    outil->SousFamilOutil = "E";
    doc->Outils->Add(outil);
    auto ebauche = std::make_shared<ModeleOperation>();
    ebauche->IDEU = 7;
    ebauche->NumOutil = 2;
    ebauche->Typoper = 110;
    ebauche->SurepXY = 2 * surep;
    ebauche->SurepZ = 0.1;
    Marqueur(*ebauche->colTrajet, -2, 0, 0);
    const double r = 19.8375 + surep;
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{
             {20 + surep, 52}, {20 + surep, 40 + surep}, {r, 40 + surep}, {r, 38 - surep}, {20 + surep, 38 - surep}, {20 + surep, 20}})
      R(*ebauche->colTrajet, x, z);
    doc->Operations->Add(ebauche);
    EXPECT_EQ(nc::TronconsLaisses(*doc, *doc->Operations->Item(1)).size(), laisse ? 1u : 0u);
  }
}

namespace {

// A flange's bore (origin at z 50): Ø40 from Z0 to Z-10, a neck Ø30 to Z-15, a recess Ø36 to
// Z-20, then a 7:24 taper from Ø32 widening to Ø35.5 at Z-32. The finishing stops at the neck's
// end (the tool goes no farther): the recess and the taper beyond the neck are not passed over.
std::shared_ptr<ModeleDocument> Alesage(const char* plaquette, double pointe, double kr, double taille) {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumPhase = 1;
  outil->Designation = "OUTIL A ALESER";
  outil->TypePlaquette = plaquette;
  outil->AnglePointe = pointe;
  outil->Kr = kr;
  outil->AnglePlonge = 180 - kr - pointe - 2;
  outil->DimPlaquette = taille;
  outil->RayonBec = 0.4;
  doc->Outils->Add(outil);
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  Marqueur(*e->colProfils, -2, 112, 103);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{
           {20, 50}, {20, 40}, {15, 40}, {15, 35}, {18, 35}, {18, 30}, {16, 30}, {17.75, 18}})
    R(*e->colProfils, x, z);
  doc->Entites->Add(e);
  auto op = std::make_shared<ModeleOperation>();
  op->IDEU = 7;
  op->NumOutil = 1;
  op->Typoper = 111;
  op->UsineGorge = 1;
  op->NomEU = "ALESAGE";
  op->NomOper = "FINITION";
  Marqueur(*op->colTrajet, -2, 0, 0);
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{{20, 52}, {20, 40}, {15, 40}, {15, 35}, {14, 35}})
    R(*op->colTrajet, x, z);
  doc->Operations->Add(op);
  return doc;
}

}  // namespace

// What the insert's shape reaches from the front, worked by hand. A C insert (80°) on a Kr 95°
// boring bar trails its back edge 5° towards the axis: from the recess's floor it meets the neck
// (Ø30, 15 over the axis) within 3/tan 5° = 34 mm, and from the taper (8.3° over the axis) it goes
// into the taper itself: neither can be reached from this end, the taper whole from Z-20 to Z-32.
// A D insert (55°) on a Kr 93° bar trails it at 32°: from the recess's floor at its back end it
// passes under the neck (at Z-15, 5 tan 32° = 3.12 nearer the axis than the floor: 0.12 inside
// Ø30): the recess is a floor the finishing did not reach; the taper it reaches, and the
// finishing not going there is no stretch this warning judges.
TEST(FinitionLaissee, WhatTheInsertsShapeCannotReachFromTheFrontIsSaidSo) {
  {
    auto doc = Alesage("C", 80, 95, 9);
    const auto& op = *doc->Operations->Item(1);
    const auto t = nc::TronconsLaisses(*doc, op);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_FALSE(t[0].atteignable);
    EXPECT_NEAR(t[0].diametre, 36, 1e-9);
    EXPECT_FALSE(t[1].atteignable);
    EXPECT_NEAR(t[1].z0, 30, 1e-9);
    EXPECT_NEAR(t[1].z1, 18, 1e-9);
    EXPECT_NEAR(t[1].diametre, 35.5, 1e-9);
    EXPECT_EQ(nc::AvertissementTronconsLaisses(*doc, op, 50),
              "OPERATION ALESAGE FINITION : TRONCON NON FINI\r\n"
              "De Z-15 à Z-20 : Ø36 hors d'atteinte de ce côté\r\n"
              "De Z-20 à Z-32 : Ø35.5 hors d'atteinte de ce côté\r\n"
              "L'outil OUTIL A ALESER (angle de pointe 80°, d'attaque 95°, de plongée 3°) ne peut l'atteindre depuis "
              "cette extrémité, ses arêtes entreraient dans la pièce : usiner ce tronçon depuis l'autre extrémité de "
              "la pièce, par une opération de gorge, ou avec un outil dont les angles y entrent");
  }
  {
    auto doc = Alesage("D", 55, 93, 11);
    const auto t = nc::TronconsLaisses(*doc, *doc->Operations->Item(1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].atteignable);
    EXPECT_NEAR(t[0].diametre, 36, 1e-9);
  }
}

// The relief undercut (0.1625 deep, 2 wide) with a C insert (80°, nose 0.8) on a Kr 95° holder:
// its back edge rises 2 tan 5° = 0.175 over the floor's back end by the undercut's front wall,
// clear of it: the floor is within the insert's reach there, and the stretch is said as a floor
// the finishing did not reach. A 0.25 deep undercut is out of its reach.
TEST(FinitionLaissee, AnUndercutTheInsertReachesAtItsBackEndIsAFloorNotReached) {
  for (const auto& [profondeur, atteignable] : std::vector<std::pair<double, bool>>{{0.1625, true}, {0.25, false}}) {
    SCOPED_TRACE(profondeur);
    auto doc = Arbre();
    auto& o = *doc->Outils->Item(1);
    o.TypePlaquette = "C";
    o.AnglePointe = 80;
    o.Kr = 95;
    o.DimPlaquette = 12;
    o.RayonBec = 0.8;
    auto& p = *doc->Entites->Item(1)->colProfils;
    p.Set(24 + 2, (20 - profondeur) * mm);
    p.Set(32 + 2, (20 - profondeur) * mm);
    const auto t = nc::TronconsLaisses(*doc, *doc->Operations->Item(1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].atteignable, atteignable);
  }
}

// The same 0.25 deep undercut cut by a groove operation down to its floor: it is that
// operation's, and no point of it is said out of the insert's reach either.
TEST(FinitionLaissee, AnUndercutAnotherOperationCutsIsNotSaidOutOfReach) {
  auto doc = Arbre();
  auto& o = *doc->Outils->Item(1);
  o.TypePlaquette = "C";
  o.AnglePointe = 80;
  o.Kr = 95;
  o.DimPlaquette = 12;
  o.RayonBec = 0.8;
  auto& p = *doc->Entites->Item(1)->colProfils;
  p.Set(24 + 2, 19.75 * mm);
  p.Set(32 + 2, 19.75 * mm);
  auto gorge = std::make_shared<ModeleOperation>();
  gorge->IDEU = 8;
  gorge->NumOutil = 1;
  gorge->Typoper = 123;
  Marqueur(*gorge->colTrajet, -2, 0, 0);
  R(*gorge->colTrajet, 21, 39);
  R(*gorge->colTrajet, 19.75, 39);
  R(*gorge->colTrajet, 21, 39);
  doc->Operations->Add(gorge);
  EXPECT_TRUE(nc::TronconsLaisses(*doc, *doc->Operations->Item(1)).empty());
}
