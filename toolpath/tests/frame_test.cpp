// The strategy frame: pass counts, effective tool diameters, failure reports and the dispatch
// of type codes.
#include <gtest/gtest.h>

#include <cmath>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "toolpath/strategy_frame.h"
#include "toolpath/tests/toolpath_checker.h"
#include "wire/Lintra.h"

using namespace vektrajet;

TEST(Frame, PassCountRoundsUpUnlessTheFractionIsTiny) {
  struct Case {
    double p, passe;
    int n;
  } cases[] = {
      {11, 4, 3},        // through contour: 10 + 1 overrun, 4 per pass
      {9.5, 3, 4},       // 3.1667 passes
      {3.005, 1, 3},     // fraction below 0.01
      {3.02, 1, 4},      // fraction above
      {12, 4, 3},        // exact
      {10, 0, 0},        // no depth of cut
      {-0.5, 1, 1},      // depth under the last pass: one pass above it
      {-0.005, 1, 0},    // tiny negative fraction
      {-1.5, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NombrePasses(c.p, c.passe), c.n) << c.p << "/" << c.passe;
  // A quotient the runtime cannot hold is an overflow, not an endless number of passes.
  EXPECT_THROW(NombrePasses(10, 1e-310), rt::RuntimeError);
  EXPECT_THROW(NombrePasses(1e6, 1e-3), rt::RuntimeError);  // beyond a 16-bit count
}

TEST(Frame, EffectiveDiameterOfPointedTools) {
  ModeleOutil out;
  out.Diametre = 10;
  for (double a : {0.0, 180.0}) {
    out.AnglePointe = a;
    const OutilEffectif e = OutilContournage(out);
    EXPECT_DOUBLE_EQ(e.D, 10);
    EXPECT_DOUBLE_EQ(e.dz, 0);
  }
  // 90 degrees, no tip, no gauge: cuts at 5 mm, 2.5 mm above the tip.
  out.AnglePointe = 90;
  OutilEffectif e = OutilContournage(out);
  EXPECT_DOUBLE_EQ(e.D, 5);
  EXPECT_NEAR(e.dz, 0.0025, 1e-12);
  // A gauge radius inside the cone decides.
  out.diam2 = 2;
  out.JaugeX = 3;
  e = OutilContournage(out);
  EXPECT_DOUBLE_EQ(e.D, 6);
  EXPECT_NEAR(e.dz, 0.002, 1e-12);
}

TEST(Frame, ChamferHoleDiameterOfType55) {
  ModeleOutil out;
  out.Diametre = 12;
  out.diam2 = 6;
  out.JaugeX = 4;
  EXPECT_DOUBLE_EQ(DiametreChanfreinTrou(out), 8);
  out.JaugeX = 0;
  EXPECT_DOUBLE_EQ(DiametreChanfreinTrou(out), 9);
  out.JaugeX = 2;  // inside the tip
  EXPECT_DOUBLE_EQ(DiametreChanfreinTrou(out), 9);
}

TEST(Frame, FailureAndRefusalReports) {
  rt::MsgBoxRecorder rec;
  ModeleOperation op;
  op.NomOper = "CONTOURNAGE";
  op.NomEU = "POCHE1";
  EchecStrategie(op, "Tracé de la trajectoire de contournage", "");
  EXPECT_EQ(op.Etat, -1);
  // Never the step alone: a failure with nothing to say says what did not work.
  EXPECT_EQ(rec.Last().text, std::string("Tracé de la trajectoire de contournage\r\n") + kTrajetNonConstruit);
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  op.Etat = 0;
  RefusStrategie(op, "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée");
  EXPECT_EQ(op.Etat, -1);
  EXPECT_EQ(rec.Last().style, rt::vbExclamation);
  EXPECT_EQ(rec.Last().title, "ARDEL  : CONTOURNAGE POCHE1");
}

TEST(Dispatch, TypeCodeTable) {
  struct Case {
    int code;
    Strategie s;
  } cases[] = {
      {0, Strategie::Aucune},           {5, Strategie::Aucune},
      {9, Strategie::Aucune},           {10, Strategie::Deplacer},
      {11, Strategie::Percer},          {12, Strategie::Surfacer},
      {15, Strategie::Contourner},      {16, Strategie::Contourner},
      {25, Strategie::Contourner},      {20, Strategie::Pocher},
      {22, Strategie::Pocher},          {23, Strategie::PocheOuverte},
      {40, Strategie::Percer},          {44, Strategie::PocherHelice},
      {74, Strategie::PocherHelice},    {45, Strategie::PocherCirc},
      {75, Strategie::PocherCirc},      {55, Strategie::InterpolerTrou},
      {65, Strategie::InterpolerTrou},  {64, Strategie::InterpolerHelice},
      {84, Strategie::InterpolerHelice}, {85, Strategie::InterpolerHelice},
      {99, Strategie::Percer},          {100, Strategie::TButee},
      {101, Strategie::TCharioter},     {102, Strategie::TDresser},
      {103, Strategie::TTronconner},    {104, Strategie::TPercer},
      {105, Strategie::TPercer},        {106, Strategie::Aucune},
      {109, Strategie::Aucune},         {110, Strategie::TEbaucher},
      {111, Strategie::TFinir},         {112, Strategie::TPocherR},
      {113, Strategie::TPocherF},       {114, Strategie::Aucune},
      {119, Strategie::Aucune},         {120, Strategie::TDefoncer1},
      {121, Strategie::TDefoncerR},     {122, Strategie::TDefoncerF},
      {123, Strategie::TFinirGR},       {124, Strategie::TFinirGF},
      {125, Strategie::Aucune},         {130, Strategie::TFileter},
      {131, Strategie::Aucune},         {135, Strategie::Aucune},
      {139, Strategie::Aucune},         {140, Strategie::TPercer},
      {250, Strategie::TPercer},
  };
  for (const Case& c : cases) EXPECT_EQ(StrategieDuType(c.code), c.s) << "code " << c.code;
}

TEST(Dispatch, CodesWithoutStrategyLeaveThePreparedOperation) {
  ClassTraj traj;
  auto geom = rt::NewValues();
  ModeleOutil out;
  for (int code : {5, 106, 135}) {
    ModeleOperation op;
    op.colTrajet->Add(1);
    op.colTrajet2->Add(2);
    op.Etat = -1;
    PreparerOperation(op);
    op.Typoper = static_cast<model::Integer>(code);
    EXPECT_EQ(CalculerTrajet(traj, op, geom, out, 10, {}), Strategie::Aucune);
    EXPECT_EQ(op.Etat, 0);
    EXPECT_EQ(op.colTrajet->Count(), 0);
    EXPECT_EQ(op.colTrajet2->Count(), 0);
    EXPECT_FALSE(op.FilTrajet);
    EXPECT_FALSE(op.FilTrajet2);
  }
}

TEST(Dispatch, StockRadiusOfEarlierHoleOperations) {
  // Drilling of cylinder 1 with a 6.5 mm tool, then a helical counterbore of cylinder 1.
  std::vector<LigneTrou> lines = {{40, 1, true, 6.5, 0, 0}};
  EXPECT_DOUBLE_EQ(RayonBrut({}, 1), 0);
  EXPECT_DOUBLE_EQ(RayonBrut(lines, 1), 0.00325);
  // A line of a smaller cylinder number is ignored; a deeper one counts.
  EXPECT_DOUBLE_EQ(RayonBrut(lines, 2), 0);
  lines.push_back({74, 3, true, 8, 20, 0.5});  // circular pocket: Diam - 2 SurepXY = 19
  EXPECT_DOUBLE_EQ(RayonBrut(lines, 1), 0.0095);
  // Other codes and lines whose tool is missing add nothing.
  std::vector<LigneTrou> others = {{15, 1, true, 30, 0, 0}, {41, 1, false, 30, 0, 0}};
  EXPECT_DOUBLE_EQ(RayonBrut(others, 1), 0);
}

TEST(Dispatch, FailureCountMessage) {
  rt::MsgBoxRecorder rec;
  SignalerEchecs(0);
  EXPECT_EQ(rec.Count(), 0u);
  SignalerEchecs(1);
  EXPECT_EQ(rec.Last().text,
            "Une erreur de calcul de trajectoire a été générée\r\n1 opération ne peut être simulée");
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(rec.Last().style, rt::vbExclamation);
  SignalerEchecs(2);
  EXPECT_EQ(rec.Last().text,
            "Des erreurs de calcul de trajectoire ont été générées\r\n2 opérations ne peuvent "
            "être simulées");
}

TEST(Dispatch, FailureReportNamesEachOperationItsEntityAndWhy) {
  // The system's count first, then one line per failed operation.
  EXPECT_EQ(LigneEchec("POCHE OUVERTE", "POCHE EBAUCHE", "TRAJECTOIRE D'EBAUCHE VIDE\r\nOpération non traitée"),
            "POCHE OUVERTE - POCHE EBAUCHE : TRAJECTOIRE D'EBAUCHE VIDE - Opération non traitée");
  EXPECT_EQ(LigneEchec("EU", "OP", ""), "EU - OP");
  rt::MsgBoxRecorder rec;
  SignalerEchecs(2, {"A - B : x", "A - C : y"});
  EXPECT_EQ(rec.Last().text,
            "Des erreurs de calcul de trajectoire ont été générées\r\n2 opérations ne peuvent être simulées"
            "\r\n\r\nA - B : x\r\nA - C : y");
}

TEST(Dispatch, TheFinishingAfterAFailedClearingSaysTheClearingsReason) {
  // A pocket's wall contour after its roughing failed: refused without computing, its box
  // titled with the operation and its entity, holding the system's text and the roughing's
  // reason.
  rt::MsgBoxRecorder rec;
  ClassTraj traj;
  ModeleOperation op;
  op.Typoper = 25;
  op.NomOper = "CONTOUR POCHE";
  op.NomEU = "POCHE OUVERTE";
  ModeleOutil out;
  ContexteCalcul ctx;
  ctx.ebaucheEchouee = "POCHE EBAUCHE";
  ctx.motifEbauche = "TRAJECTOIRE D'EBAUCHE VIDE\r\nOpération non traitée";
  std::string motif;
  CalculerTrajet(traj, op, rt::NewValues(), out, 10, ctx, &motif);
  EXPECT_EQ(op.Etat, -1);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ARDEL  : CONTOUR POCHE POCHE OUVERTE");
  EXPECT_EQ(rec.Last().text,
            "EBAUCHE POCHE EBAUCHE NON TRAITEE\r\nOpération non traitée\r\n(POCHE OUVERTE - POCHE EBAUCHE : "
            "TRAJECTOIRE D'EBAUCHE VIDE - Opération non traitée)");
  EXPECT_EQ(motif, rec.Last().text);
  // A computation that succeeds gives no reason.
  ModeleOperation vide;
  vide.Typoper = 5;
  CalculerTrajet(traj, vide, rt::NewValues(), out, 10, {}, &motif);
  EXPECT_EQ(vide.Etat, 0);
  EXPECT_EQ(motif, "");
}

TEST(Dispatch, AContourAfterAFailedRoughingOfItsEntityIsRefused) {
  // An outside contour's finishing (type 15, nothing left on the wall) after its roughing
  // contour failed, and a contour standing for an open pocket's finishing: refused without
  // computing, as a pocket's finishing after its clearing.
  for (int type : {15, 16}) {
    rt::MsgBoxRecorder rec;
    ClassTraj traj;
    ModeleOperation op;
    op.Typoper = static_cast<model::Integer>(type);
    op.NomOper = "CONTOUR FINITION";
    op.NomEU = "CONTOUR EXTERIEUR";
    ModeleOutil out;
    ContexteCalcul ctx;
    ctx.ebaucheEchouee = "CONTOUR EBAUCHE";
    ctx.motifEbauche = "OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE";
    CalculerTrajet(traj, op, rt::NewValues(), out, 10, ctx);
    EXPECT_EQ(op.Etat, -1) << type;
    ASSERT_EQ(rec.Count(), 1u) << type;
    EXPECT_EQ(rec.Last().text.rfind("EBAUCHE CONTOUR EBAUCHE NON TRAITEE\r\nOpération non traitée\r\n(CONTOUR EXTERIEUR - "
                                    "CONTOUR EBAUCHE : OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE - L'OUTIL "
                                    "ENTAILLE LA PIECE)",
                                    0),
              0u)
        << rec.Last().text;
  }
  // Which operations leave the rest of their entity to finish: a pocket's clearing, before or
  // after its fallback to a contour, and a contour that leaves an allowance on the wall.
  struct Cas {
    int avant, apres;
    double surep;
    bool ebauche;
  };
  for (const Cas& c : {Cas{20, 20, 0.3, true}, Cas{23, 15, 0.3, true}, Cas{23, 15, 0, true}, Cas{15, 15, 0.3, true},
                       Cas{15, 15, 0, false}, Cas{25, 25, 0, false}, Cas{12, 12, 0, false}}) {
    ModeleOperation op;
    op.Typoper = static_cast<model::Integer>(c.apres);
    op.SurepXY = c.surep;
    EXPECT_EQ(EbaucheDeLEntite(c.avant, op), c.ebauche) << c.avant << " " << c.apres << " " << c.surep;
  }
}

TEST(Dispatch, ContouringKeepsTwoPathsFreeMovesOne) {
  using namespace toolpath_check;
  rt::MsgBoxRecorder box;
  ClassTraj traj;
  ModeleOutil out;
  out.Diametre = 10;
  auto obround = Profile(1, {Line(0, 0), Arc(1, 0.02, 0, 0.02, 0.01), Line(0.02, 0.02),
                             Arc(1, 0, 0.02, 0, 0.01), Line(0, 0)});
  for (int code : {10, 15}) {
    ModeleOperation op;
    op.Typoper = static_cast<model::Integer>(code);
    op.Profondeur = 5;
    op.Passe = 5;
    op.GardeZ = 5;
    PreparerOperation(op);
    auto geom = Build(obround);
    EXPECT_EQ(CalculerTrajet(traj, op, geom, out, 10, {}),
              code == 10 ? Strategie::Deplacer : Strategie::Contourner);
    ASSERT_EQ(op.Etat, 0) << code;
    ASSERT_TRUE(op.FilTrajet && op.FilTrajet2);
    EXPECT_TRUE(CheckStructure(op).empty());
    if (code == 10) {
      EXPECT_EQ(op.FilTrajet, op.FilTrajet2);
      EXPECT_TRUE(SameValues(*op.colTrajet, *op.colTrajet2));
    } else {
      EXPECT_NE(op.FilTrajet, op.FilTrajet2);
      EXPECT_FALSE(SameValues(*op.colTrajet, *op.colTrajet2));
    }
  }
  EXPECT_EQ(box.Count(), 0u);
}
