#include <gtest/gtest.h>

#include <clocale>

#include "gui/operation/OperationLogic.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "wire/Lintra.h"

using namespace oper;

TEST(LibelleOutil, NumberPaddedOrCutToThreeCharacters) {
  struct Cas { double n; const char* attendu; };
  for (const Cas& c : {Cas{5, "T5   - Fraise"}, Cas{12, "T12  - Fraise"}, Cas{123, "T123 - Fraise"},
                       Cas{1234, "T123 - Fraise"}})
    EXPECT_EQ(LibelleOutil(c.n, "Fraise"), c.attendu) << c.n;
}

TEST(FamilleOutil, MillingAndTurning) {
  ModeleOutil t;
  t.FamilOutil = "F";
  t.SousFamilOutil = "D";
  t.CodeTour = 3;
  t.TypePlaquette = "C";
  EXPECT_EQ(FamilleOutil(t, false), "FD");
  EXPECT_EQ(FamilleOutil(t, true), "3_FDC");
}

TEST(LitEntier, LeadingNumberTruncatedAndCheckedToSixteenBits) {
  EXPECT_EQ(LitEntier("2.9"), 2);
  EXPECT_EQ(LitEntier("-2.9"), -2);
  EXPECT_EQ(LitEntier("2,9"), 2);
  EXPECT_EQ(LitEntier(""), 0);
  EXPECT_EQ(LitEntier("32767"), 32767);
  EXPECT_EQ(LitEntier("-32768"), -32768);
  try {
    LitEntier("99999");
    FAIL() << "no overflow";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, rt::errOverflow);
  }
}

TEST(LitPas, HeldWithinOneAndHundred) {
  EXPECT_EQ(LitPas("0.5"), 1);
  EXPECT_EQ(LitPas("250"), 100);
  EXPECT_EQ(LitPas(""), 1);
  EXPECT_EQ(LitPas("37.5"), 37.5);
}

TEST(TexteNombre, PointUnderFrenchLocale) {
  const char* avant = std::setlocale(LC_NUMERIC, nullptr);
  std::string garde = avant ? avant : "C";
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) GTEST_SKIP() << "no French locale";
  EXPECT_EQ(TexteNombre(12.5), "12.5");
  EXPECT_EQ(LitReel(TexteNombre(12.5)), 12.5);
  std::setlocale(LC_NUMERIC, garde.c_str());
}

TEST(CopieOperation, FieldsCopiedButNoIdentifiersNorToolpath) {
  auto source = std::make_shared<ModeleOperation>();
  ModeleOperation& s = *source;
  s.IDOper = 7; s.IDEU = 3; s.OrdreOutil = 2;
  s.NumOutil = 4; s.Etat = 1; s.Zsecu = 12.5; s.NomOper = "Poche"; s.Vc = 100; s.NumOrigine = 2;
  s.colTrajet->Add(1.0);
  s.FilTrajet = std::make_shared<LintraPath>();
  auto c = CopieOperation(source);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->IDOper, 0);
  EXPECT_EQ(c->IDEU, 0);
  EXPECT_EQ(c->OrdreOutil, 0);
  EXPECT_EQ(c->NumOutil, 4);
  EXPECT_EQ(c->Etat, 1);
  EXPECT_EQ(c->Zsecu, 12.5);
  EXPECT_EQ(c->NomOper, "Poche");
  EXPECT_EQ(c->Vc, 100);
  EXPECT_EQ(c->NumOrigine, 2);
  EXPECT_EQ(c->colTrajet->Count(), 0);
  EXPECT_FALSE(c->FilTrajet);
}

// A source that is no object fails in the copy's own trap: its box, then no record.
TEST(CopieOperation, TrapsItsFailureAndGivesNoRecord) {
  rt::MsgBoxRecorder boites;
  EXPECT_EQ(CopieOperation(nullptr), nullptr);
  ASSERT_EQ(boites.Count(), 1u);
  EXPECT_EQ(boites.Last().text, "Copie d'une opération\r\n" + rt::ErrorDescription(rt::errObjectNotSet));
  EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boites.Last().Icon(), rt::vbCritical);
}

// The copy is the same tool in the same holder (the library's FM2T-10 here): its lengths out of
// the holder and its attachment go with it, or the checks would hold it otherwise; the
// cutting-bank link does not.
TEST(CopieOutil, SharesObjetTakesCurrentPhaseAndKeepsItsHolder) {
  ModeleOutil s;
  s.IdOutil = 9; s.NumOrdre = 3; s.NumPhase = 1; s.Diametre = 10; s.Designation = "Foret";
  s.NomComposant = "Outil-9"; s.Plaquette = "CNMG"; s.Adaptateur1 = "HSK"; s.LongTotale = 92;
  s.LongUtil = 22; s.LongOutil = 62; s.Attachement = "HSK63A"; s.AttacheD1 = 63; s.AttacheL1 = 32;
  s.AttacheD2 = 16; s.AttacheL2 = 60; s.OptAttache = 1; s.DiamCorps = 9.5; s.AdaptD2 = 20; s.AdaptL2 = 15;
  s.OptAdapt = 1; s.BanqueCoupe = "BC_Fraisage"; s.IndexBC = 4;
  auto objet = std::make_shared<int>(1);
  s.Objet = objet;
  auto c = CopieOutil(s, 2);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->IdOutil, 9);
  EXPECT_EQ(c->NumOrdre, 3);
  EXPECT_EQ(c->NumPhase, 2);
  EXPECT_EQ(c->Diametre, 10);
  EXPECT_EQ(c->NomComposant, "Outil-9");
  EXPECT_EQ(c->Plaquette, "CNMG");
  EXPECT_EQ(c->Adaptateur1, "HSK");
  EXPECT_EQ(c->LongTotale, 92);
  EXPECT_EQ(c->LongUtil, 22);
  EXPECT_EQ(c->LongOutil, 62);
  EXPECT_EQ(c->Attachement, "HSK63A");
  EXPECT_EQ(c->AttacheD1, 63);
  EXPECT_EQ(c->AttacheL1, 32);
  EXPECT_EQ(c->AttacheD2, 16);
  EXPECT_EQ(c->AttacheL2, 60);
  EXPECT_EQ(c->OptAttache, 1);
  EXPECT_EQ(c->DiamCorps, 9.5);
  EXPECT_EQ(c->AdaptD2, 20);
  EXPECT_EQ(c->AdaptL2, 15);
  EXPECT_EQ(c->OptAdapt, 1);
  EXPECT_EQ(c->BanqueCoupe, "");
  EXPECT_EQ(c->IndexBC, 0);
  *static_cast<int*>(c->Objet.get()) = 5;
  EXPECT_EQ(*objet, 5);
}

TEST(CercleFinal, HoleCyclesByCodeAndThroughHole) {
  struct Cas { int t; bool deb; double depasse, passe; int attendu; };
  for (const Cas& c : {Cas{44, true, 3, 2, 0}, Cas{44, true, 2, 2, 1}, Cas{44, false, 3, 2, 1},
                       Cas{64, true, 3, 2, 0}, Cas{74, true, 3, 2, 1}, Cas{45, false, 0, 0, 0}})
    EXPECT_EQ(CercleFinal(c.t, c.deb, c.depasse, c.passe), c.attendu) << c.t << " " << c.depasse;
}

TEST(DeportFraisage, SideFromCodeRotationAndClimb) {
  struct Cas { int t, sens, aval, attendu; };
  for (const Cas& c : {Cas{16, 1, 0, 1}, Cas{16, 1, 1, -1}, Cas{16, -1, 1, 1}, Cas{16, -1, 0, -1},
                       Cas{12, 1, 0, 0}, Cas{23, 1, 0, 0}, Cas{40, 1, 0, 0}, Cas{72, 1, 0, 0},
                       Cas{84, -1, 0, 1}, Cas{85, 1, 0, -1}})
    EXPECT_EQ(DeportFraisage(c.t, c.sens, c.aval), c.attendu) << c.t;
}

TEST(Maxi3Mini3, ThreeValues) {
  EXPECT_EQ(Maxi3(1, 5, 3), 5);
  EXPECT_EQ(Maxi3(7, 5, 9), 9);
  EXPECT_EQ(Mini3(1, 5, 3), 1);
  EXPECT_EQ(Mini3(7, 5, -2), -2);
}

TEST(XMaxiProfil, FirstProfileOnly) {
  // marker, two points (x 0.01, 0.02), then a second profile whose point x 0.05 is ignored.
  rt::ValueCollection gc;
  auto rec = [&](double a, double b) { gc.Add(a); gc.Add(b); for (int k = 0; k < 6; ++k) gc.Add(0); };
  rec(101, 110);
  rec(1, 0.01);
  rec(1, 0.02);
  rec(101, 110);
  rec(1, 0.05);
  EXPECT_NEAR(XMaxiProfil(gc), 40, 1e-9);
  rt::ValueCollection neg;
  neg.Add(101); for (int k = 0; k < 7; ++k) neg.Add(0);
  neg.Add(1); neg.Add(-0.01); for (int k = 0; k < 6; ++k) neg.Add(0);
  EXPECT_EQ(XMaxiProfil(neg), 0);
}

// The example shaft's profile from the chamfer (r 8 at Z 0) to the Ø40 (r 20 at Z -20), cut
// from a bar: the first pass, one depth of cut Passe inside the stock outline, starts 1 mm clear
// of the bar. Bar Ø42, Passe 2: 21 + 1 - 20 + 2 = 4 mm above the profile's last point; bar
// Ø50: 25 + 1 - 20 + 2 = 8; a bar within the profile's reach still needs the depth of cut
// and the 1 mm: bar Ø30, 15 + 1 - 20 + 2 < 0 gives 0. No bar, a bore or no profile: 0.
TEST(GardeEbaucheBrut, FirstPassClearOfTheBar) {
  auto profil = [](double kind) {
    rt::ValueCollection gc;
    auto rec = [&](std::initializer_list<double> v) { for (double x : v) gc.Add(x); };
    rec({-2, 110, kind, 1, 0, 0, 0, 0});
    rec({0, 0.008, 0, 0, 0, 0, 0, 0});
    rec({0, 0.010, 0, -0.002, 0, 0, 0, 0});
    rec({0, 0.020, 0, -0.020, 0, 0, 0, 0});
    return gc;
  };
  EXPECT_NEAR(GardeEbaucheBrut(profil(101), 42, 2), 4, 1e-9);
  EXPECT_NEAR(GardeEbaucheBrut(profil(101), 50, 2), 8, 1e-9);
  EXPECT_NEAR(GardeEbaucheBrut(profil(102), 42, 1.5), 3.5, 1e-9);
  EXPECT_EQ(GardeEbaucheBrut(profil(101), 30, 2), 0);
  EXPECT_EQ(GardeEbaucheBrut(profil(101), 0, 2), 0);
  EXPECT_EQ(GardeEbaucheBrut(profil(103), 42, 2), 0);
  // A second profile after the first: the first one's last point counts.
  auto deux = profil(101);
  for (double x : {-2.0, 110.0, 101.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.030, 0.0, -0.030, 0.0, 0.0, 0.0, 0.0})
    deux.Add(x);
  EXPECT_NEAR(GardeEbaucheBrut(deux, 42, 2), 4, 1e-9);
  rt::ValueCollection marqueur = {-2, 100, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(GardeEbaucheBrut(marqueur, 42, 2), 0);
}

// A profile whose radius falls to its end is roughed with its fall bridged, from its top. The
// countersunk screw: the cone to Ø20 at Z-40, then the dome about (radius -8.25, Z 11.75) down
// to Ø2.5 at Z-42.295. Bar Ø22, Passe 2: 11 + 1 - 10 + 2 = 4 above its top (radius 10), not
// 12.75 above its end. An arc whose crest lies between its ends: a quarter round of radius 3
// about (17, -10) from (17, -7) to (17, -13) over (20, -10), the crest 20: bar Ø42, 21 + 1 - 20
// + 2 = 4.
TEST(GardeEbaucheBrut, FromTheTopOfAProfileThatFallsToItsEnd) {
  rt::ValueCollection vis;
  for (double x : {-2.0, 112.0, 101.0, 1.0, 0.0, 0.0, 0.0, 0.0,  //
                   0.0, 0.005, 0.0, -0.035, 0.0, 0.0, 0.0, 0.0,  //
                   1.0, 0.010, 0.0, -0.040, 0.0, -0.00825, 0.0, 0.01175,  //
                   0.0, 0.00125, 0.0, -0.0422951200387, 0.0, 0.0, 0.0, 0.0})
    vis.Add(x);
  EXPECT_NEAR(GardeEbaucheBrut(vis, 22, 2), 4, 1e-9);
  rt::ValueCollection bosse;
  for (double x : {-2.0, 112.0, 101.0, 1.0, 0.0, 0.0, 0.0, 0.0,  //
                   1.0, 0.017, 0.0, -0.007, 0.0, 0.017, 0.0, -0.010,  //
                   0.0, 0.017, 0.0, -0.013, 0.0, 0.0, 0.0, 0.0})
    bosse.Add(x);
  EXPECT_NEAR(GardeEbaucheBrut(bosse, 42, 2), 4, 1e-9);
}

// A face across the axis, faced from 1 mm outside the bar: the front face of the stepped shaft
// (r 2 to r 7, kind 104) from a Ø26 bar needs 13 + 1 - 7 = 7 mm beyond its outer edge; the same
// face read the other way round (its outer edge first) the same; a face already reaching the
// bar (r 14) or a bar narrower than it, none; no bar, or a geometry other than a face, none.
TEST(GardeDressageBrut, PassesStartClearOfTheBar) {
  auto face = [](double kind, double r1, double r2) {
    return rt::ValueCollection{-2, kind, 101, 1, 1, 0, 0, 0, 0, r1, 0, 0, 0, 0, 0, 0, 0, r2, 0, 0, 0, 0, 0, 0};
  };
  struct Cas { double kind, r1, r2, bar, attendu; };
  for (const Cas& c : {Cas{104, 0.002, 0.007, 26, 7}, Cas{104, 0.007, 0.002, 26, 7}, Cas{105, 0, 0.012, 30, 4},
                       Cas{104, 0.002, 0.014, 26, 0}, Cas{104, 0.002, 0.007, 10, 0}, Cas{104, 0.002, 0.007, 0, 0},
                       Cas{102, 0.008, 0.008, 26, 0}})
    EXPECT_NEAR(GardeDressageBrut(face(c.kind, c.r1, c.r2), c.bar), c.attendu, 1e-9) << c.kind << " " << c.r2;
}

// A profile whose radius falls: a groove on its own has both ends on its extreme radius (the
// shaft's groove Ø16 / Ø13 / Ø16; the same inside, ends on the smallest radius), a widened
// profile starts or ends inside it (the shaft from its chamfer at r 7 to the Ø24; the screw down
// its dome to r 2). Names before the marker are skipped; other kinds are no groove.
TEST(GorgeSeule, BothEndsOnTheExtremeRadius) {
  auto profil = [](double kind, std::initializer_list<double> rayons, bool noms = false) {
    rt::ValueCollection gc;
    if (noms) gc.AddText("F1");
    for (double v : {-2.0, kind, 101.0, 1.0, 0.0, 0.0, 0.0, 0.0}) gc.Add(v);
    double z = 0;
    for (double r : rayons) {
      for (double v : {0.0, r, 0.0, z, 0.0, 0.0, 0.0, 0.0}) gc.Add(v);
      z -= 0.001;
    }
    return gc;
  };
  EXPECT_TRUE(GorgeSeule(profil(112, {0.008, 0.0065, 0.0065, 0.008})));
  EXPECT_TRUE(GorgeSeule(profil(112, {0.008, 0.0065, 0.0065, 0.008}, true)));
  EXPECT_TRUE(GorgeSeule(profil(113, {0.005, 0.008, 0.008, 0.005})));
  EXPECT_FALSE(GorgeSeule(profil(112, {0.007, 0.008, 0.008, 0.0065, 0.0065, 0.008, 0.012, 0.012})));
  EXPECT_FALSE(GorgeSeule(profil(112, {0.004, 0.005, 0.010, 0.010, 0.002})));
  EXPECT_FALSE(GorgeSeule(profil(113, {0.008, 0.005, 0.005, 0.008})));
  EXPECT_FALSE(GorgeSeule(profil(110, {0.008, 0.0065, 0.0065, 0.008})));
  EXPECT_FALSE(GorgeSeule(rt::ValueCollection{-2, 112, 101, 1, 0, 0, 0, 0}));
}

TEST(ProfilTournage, SideLetterByKindThenCode) {
  struct Cas { int g, t; double gc2; const char* attendu; };
  for (const Cas& c : {Cas{101, 101, 110, "E"}, Cas{102, 101, 110, "B"}, Cas{103, 110, 110, "I"},
                       Cas{105, 111, 110, "F"}, Cas{0, 105, 110, "F"}, Cas{0, 101, 110, "E"},
                       Cas{107, 101, 110, ""}, Cas{103, 100, 110, "F"}, Cas{101, 103, 110, "B"},
                       Cas{101, 105, 110, "E"}, Cas{103, 105, 110, "F"}, Cas{103, 120, 114, "F"},
                       Cas{103, 120, 113, "I"}, Cas{101, 140, 110, "E"}, Cas{102, 150, 110, "F"}})
    EXPECT_EQ(ProfilTournage(c.g, c.t, c.gc2), c.attendu) << c.g << " " << c.t;
}

// Phase 1 numbers 1, 2, 3 and 5; phase 2 has 4 and 6.
TEST(NumeroOutilLibre, FirstFreeNumberAboveATakenOneInThePhase) {
  rt::Collection<std::shared_ptr<ModeleOutil>> outils;
  const int tools[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {2, 4}, {2, 6}};
  for (const auto& t : tools) {
    auto o = std::make_shared<ModeleOutil>();
    o->NumPhase = t[0];
    o->NumOutil = static_cast<std::int16_t>(t[1]);
    outils.Add(o);
  }
  struct Cas { long phase; int numero, attendu; };
  for (const Cas& c : {Cas{1, 1, 4}, Cas{1, 4, 4}, Cas{1, 5, 6}, Cas{1, 30, 30}, Cas{2, 4, 5}, Cas{2, 1, 1},
                       Cas{3, 1, 1}})
    EXPECT_EQ(NumeroOutilLibre(outils, c.phase, static_cast<std::int16_t>(c.numero)), c.attendu)
        << "phase " << c.phase << " T" << c.numero;
}

// A copy made for the ranking or by the tree (renamed " *") is the same tool; another diameter
// is another.
TEST(NumerosOutilsEnDouble, OnlyDifferentToolsSharingANumber) {
  rt::Collection<std::shared_ptr<ModeleOutil>> outils;
  auto ajoute = [&](long phase, int numero, const std::string& nom, double d) {
    auto o = std::make_shared<ModeleOutil>();
    o->NumPhase = phase;
    o->NumOutil = static_cast<std::int16_t>(numero);
    o->Designation = nom;
    o->Diametre = d;
    outils.Add(o);
    return o;
  };
  ajoute(1, 1, "FRAISE D'EBAUCHE D12", 12);
  ajoute(1, 1, "FRAISE D'EBAUCHE D12", 12);  // the same tool ranked twice
  ajoute(2, 2, "FORET D8", 8);
  ajoute(1, 2, "FORET D8", 8);  // the same number in another phase
  ajoute(1, 1, "FRAISE D'EBAUCHE D12 *", 12);  // the tree's copy: renamed, the same tool
  EXPECT_EQ(NumerosOutilsEnDouble(outils, 1), "");
  auto autre = ajoute(1, 2, "FORET D8", 8.5);
  EXPECT_EQ(NumerosOutilsEnDouble(outils, 1),
            "Deux outils différents de la phase ont le numéro T2 :\r\nFORET D8\r\nFORET D8\r\n"
            "Changer le numéro de l'un d'eux");
  autre->NumOutil = 3;
  ajoute(1, 1, "FORET A POINTER D10", 10);
  EXPECT_EQ(NumerosOutilsEnDouble(outils, 1),
            "Deux outils différents de la phase ont le numéro T1 :\r\nFRAISE D'EBAUCHE D12\r\nFORET A POINTER D10\r\n"
            "Changer le numéro de l'un d'eux");
}

// A thread's cutting data from its toolpath: the start of its first pass on the cylinder (record
// 3, radius 8 mm: Ø16) gives N = 1000 × 100 / (π 16) = 1989.44, shown 1989; f the pitch 2;
// Vf = 1989.44 × 2 = 3978.87, shown 3979. The tool's maximum bounds N; a failed toolpath leaves
// the diameter given (Ø20: 1591.55); another operation is left as it is.
TEST(OperationLogic, ThreadCuttingDataFromItsToolpath) {
  auto filet = [](double etat) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 130;
    op->Etat = static_cast<std::int16_t>(etat);
    op->Vc = 100;
    op->Pas = 2;
    op->UsineGorge = 1;
    op->Fz = 0.1;
    op->Vf = 159;
    op->Vcc = 1;
    for (double r : {-2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.010, 0.0, 0.003, 0.0, 0.0, 0.0, 0.0, 0.0, 0.008,
                     0.0, 0.003, 0.0, 0.0, 0.0, 0.0})
      op->colTrajet->Add(r);
    return op;
  };
  struct Cas {
    double etat, freqMax, diametre, n, f, vf;
  } cas[] = {
      {0, 2000, 0, 1989, 2, 3979},
      {0, 1500, 0, 1500, 2, 3000},
      {-1, 2000, 20, 1592, 2, 3183},  // 1591.55 × 2 = 3183.10
  };
  for (const auto& k : cas) {
    auto op = filet(k.etat);
    DeriveCoupeFiletage(*op, k.freqMax, k.diametre);
    EXPECT_EQ(op->Fb, k.n) << k.freqMax;
    EXPECT_EQ(op->Fz, k.f) << k.freqMax;
    EXPECT_EQ(op->Vf, k.vf) << k.freqMax;
    EXPECT_EQ(op->Vcc, 0);
  }
  auto autre = filet(0);
  autre->Typoper = 111;
  DeriveCoupeFiletage(*autre, 2000, 20);
  EXPECT_EQ(autre->Fz, 0.1);
  EXPECT_EQ(autre->Vf, 159);
}

// A finishing after a roughing with Depasse 0.5, GardeAccoste 2 and GardeDegage 1: with no
// clearance of its own it takes Depasse 0.5, ProlongFin 2 and ProlongDebut 1; run the other way,
// no start extension; with clearances of its own, nothing; with no roughing before it, zeros.
TEST(PrepareFinitionTour, FromTheRoughingComputedBefore) {
  struct Cas {
    int te;
    double accoste, degage;
    int sens;
    double depasse, ebAccoste, ebDegage;
    double attDepasse, attFin, attDebut;
  };
  const Cas cas[] = {
      {0, 0, 0, 0, 0.5, 2, 1, 0.5, 2, 1},
      {0, 0, 0, 1, 0.5, 2, 1, 0.5, 2, 0},
      {1, 0, 0, 0, 0.5, 2, 1, 0.5, 2, 1},
      {0, 3, 0, 0, 0.5, 2, 1, 0.5, 2, 0},  // its own approach clearance: no start extension
      {0, 0, 3, 0, 0.5, 2, 1, 0, 0, 1},    // its own retract clearance: no overrun, no end extension
      {1, 3, 0, 0, 0.5, 2, 1, 0, 0, 1},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},      // no roughing before it
  };
  for (const Cas& c : cas) {
    ModeleOperation op;
    op.Typoper = 111;
    op.TypeEbauche = static_cast<std::int16_t>(c.te);
    op.GardeAccoste = c.accoste;
    op.GardeDegage = c.degage;
    op.SensFilet = static_cast<std::int16_t>(c.sens);
    op.Depasse = op.ProlongFin = op.ProlongDebut = 9;
    PrepareFinitionTour(op, c.depasse, c.ebAccoste, c.ebDegage, 0);
    EXPECT_EQ(op.Depasse, c.attDepasse) << c.te << " " << c.accoste << " " << c.degage << " " << c.sens;
    EXPECT_EQ(op.ProlongFin, c.attFin) << c.te << " " << c.accoste << " " << c.degage << " " << c.sens;
    EXPECT_EQ(op.ProlongDebut, c.attDebut) << c.te << " " << c.accoste << " " << c.degage << " " << c.sens;
  }
}
