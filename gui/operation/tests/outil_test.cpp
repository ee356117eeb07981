#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/operation/ChaineTrou.h"
#include "gui/operation/OperationLogic.h"
#include "gui/operation/RechercheOutil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<ModeleOutil> Outil(long id, const char* fam, const char* sf, double d, long phase = 1) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumOutil = static_cast<::model::Integer>(id);
  t->FamilOutil = fam;
  t->SousFamilOutil = sf;
  t->Diametre = d;
  t->NumPhase = phase;
  t->Designation = std::string(fam) + " " + std::to_string(id);
  return t;
}

struct Recherche {
  ModeleDocument doc, docOper;
  ModeleOperation op;
  Recherche() {
    doc.NumPhaseCour = 1;
    docOper.Outils->Add(Outil(50, "FO", "", 8));
    op.NumOutil = 50;
  }
};

}  // namespace

TEST(ChoixOutilEU, CriteriaAndHoleConstraints) {
  struct Cas { int euOut; double candidat, E, M; bool trouve; };
  for (const Cas& c : {Cas{0, 3, 0, 0, true}, Cas{5, 8.0005, 0, 0, true}, Cas{5, 8.002, 0, 0, false},
                       Cas{0, 8.5, 8.5, 0, true}, Cas{0, 8.502, 8.5, 0, false}, Cas{0, 16, 0, 20, true},
                       Cas{0, 20.0005, 0, 20, true}, Cas{0, 20.01, 0, 20, false}}) {
    Recherche r;
    r.op.EUout = static_cast<::model::Integer>(c.euOut);
    r.doc.Outils->Add(Outil(1, "FO", "", c.candidat, 2));  // another phase: never
    r.doc.Outils->Add(Outil(2, "FO", "", c.candidat));
    ClassEU eu = ChoixOutilEU(r.doc, r.docOper, r.op, 3, c.E, c.M, false, "/nonexistent/Outil.LST");
    EXPECT_EQ(eu.OpPos, 3);
    if (c.trouve) {
      EXPECT_EQ(eu.OutEu, 0) << c.candidat;
      EXPECT_EQ(eu.OutID, 2);
      EXPECT_EQ(eu.OutPos, 2);
      EXPECT_EQ(eu.OutNom, "T2   - FO 2");
    } else {
      EXPECT_EQ(eu.OutEu, 1) << c.candidat;
      EXPECT_EQ(eu.OutID, 50);
    }
  }
}

TEST(ChoixOutilEU, NoToolFittingTheHole) {
  Recherche r;
  ClassEU eu = ChoixOutilEU(r.doc, r.docOper, r.op, 1, 8.5, 0, false, "/nonexistent/Outil.LST");
  EXPECT_EQ(eu.OutNom, "*ND* OUTIL diam=8.5");
  EXPECT_EQ(eu.OutPos, -1);
  EXPECT_EQ(eu.OutNbDent, 1);
  EXPECT_EQ(eu.OutDiam, 8.5);
  // The template's own drill fits a hole of its diameter.
  ClassEU modele = ChoixOutilEU(r.doc, r.docOper, r.op, 1, 8, 0, false, "/nonexistent/Outil.LST");
  EXPECT_EQ(modele.OutNom, "*EU* FO 50");
  EXPECT_EQ(modele.OutPos, 1);
  // A template tool missing from the working document is an error.
  r.op.NumOutil = 99;
  EXPECT_THROW(ChoixOutilEU(r.doc, r.docOper, r.op, 1, 0, 0, false, ""), rt::RuntimeError);
}

// A family key on the list's last line has no name line: the generic name reports it and is
// empty, and the row without tool is still made.
TEST(ChoixOutilEU, GenericNameFailingLeavesTheRowWithoutIt) {
  const fs::path dir = fs::temp_directory_path() / ("oper_outil_nd_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path liste = dir / "Outil.LST";
  std::ofstream(liste) << "FM\r\nFraise\r\nFO\r\n";
  Recherche r;
  rt::MsgBoxRecorder boxes;
  ClassEU eu = ChoixOutilEU(r.doc, r.docOper, r.op, 1, 8.5, 0, false, liste.string());
  EXPECT_EQ(eu.OutNom, "*ND*  diam=8.5");
  EXPECT_EQ(eu.OutPos, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  // The list ends after the key: its name is read past the end of the file.
  EXPECT_EQ(boxes.Last().text, "Recherche nom outil générique\r\nL'entrée dépasse la fin de fichier");
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  fs::remove_all(dir);
}

TEST(NomOutilGenerique, ListThenBuiltInNames) {
  const fs::path dir = fs::temp_directory_path() / ("oper_outil_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path liste = dir / "Outil.LST";
  std::ofstream(liste) << "FO\r\nForet hélicoïdal\r\n10_TETRP\r\nOutil à tronçonner\r\nFM\r\n";
  EXPECT_EQ(NomOutilGenerique("FO", liste.string()), "Foret hélicoïdal");
  EXPECT_EQ(NomOutilGenerique("10_TETRP", liste.string()), "Outil à tronçonner");
  EXPECT_EQ(NomOutilGenerique("TAM", liste.string()), "Taraud");
  EXPECT_EQ(NomOutilGenerique("10_TEC", liste.string()), "");
  EXPECT_THROW(NomOutilGenerique("FM", liste.string()), rt::RuntimeError);  // no name line
  EXPECT_EQ(NomOutilGenerique("FO", (dir / "absent.LST").string()), "OUTIL");
  fs::remove_all(dir);
}

namespace {

rt::ValueCollection Geometrie(std::initializer_list<double> v) {
  rt::ValueCollection g;
  for (double x : v) g.Add(x);
  return g;
}

}  // namespace

// Which operations' tools are held to the hole: milling hole codes on any geometry; a turned
// hole's (kind 105) operations from 140; an axial drilling (140 to 149) of a bore on the lathe
// axis (kind 103), whose diameter its profile gives.
TEST(ContrainteOutilTrou, HoleCodesAndTurnedHoles) {
  const auto trou = Geometrie({-2, 6, 6, 1, 1, 0, 0, 0});
  const auto tourne = Geometrie({-2, 106, 105, 1, 0, 0, 0, 0});
  const auto alesage = Geometrie({-2, 103, 103, 1, 0, 0, 0, 0});
  const auto profil = Geometrie({-2, 110, 101, 1, 0, 0, 0, 0});
  struct Cas { int t; const rt::ValueCollection* g; ContrainteTrou attendu; };
  const Cas cas[] = {
      {40, &trou, ContrainteTrou::Diametre},        {80, &trou, ContrainteTrou::Diametre},
      {44, &trou, ContrainteTrou::DiametreMaxi},    {30, &trou, ContrainteTrou::Aucune},
      {20, &trou, ContrainteTrou::Aucune},          {140, &tourne, ContrainteTrou::Diametre},
      {180, &tourne, ContrainteTrou::Diametre},     {140, &alesage, ContrainteTrou::Diametre},
      {143, &alesage, ContrainteTrou::Diametre},    {150, &alesage, ContrainteTrou::Aucune},
      {110, &alesage, ContrainteTrou::Aucune},      {140, &profil, ContrainteTrou::Aucune},
  };
  for (const Cas& c : cas) EXPECT_EQ(ContrainteOutilTrou(c.t, *c.g), c.attendu) << c.t << " on kind " << (*c.g)(3);
  EXPECT_TRUE(AlesageAxial(140, alesage));
  EXPECT_FALSE(AlesageAxial(140, tourne));
}

// A bore's diameter from its profile (radius x, z in metres): its narrowest wall, the points on
// the axis where a blind bore closes left out.
TEST(DiamAlesageTourne, NarrowestWallOffTheAxis) {
  // The shaft's Ø4 centre hole, 5 deep.
  EXPECT_NEAR(DiamAlesageTourne(Geometrie({-2, 103, 103, 1, 0, 0, 0, 0,  //
                                           0, 0.002, 0, 0, 0, 0, 0, 0,    //
                                           0, 0.002, 0, -0.005, 0, 0, 0, 0})),
              4, 1e-9);
  // A Ø36 bore through a flange behind a 1 mm chamfer (Ø38 at the entry).
  EXPECT_NEAR(DiamAlesageTourne(Geometrie({-2, 103, 103, 1, 0, 0, 0, 0,  //
                                           0, 0.019, 0, 0, 0, 0, 0, 0,    //
                                           0, 0.018, 0, -0.001, 0, 0, 0, 0, //
                                           0, 0.018, 0, -0.03, 0, 0, 0, 0})),
              36, 1e-9);
  // Blind Ø12, closed on the axis.
  EXPECT_NEAR(DiamAlesageTourne(Geometrie({-2, 103, 103, 1, 0, 0, 0, 0,  //
                                           0, 0.006, 0, 0, 0, 0, 0, 0,    //
                                           0, 0.006, 0, -0.03, 0, 0, 0, 0, //
                                           0, 0, 0, -0.03, 0, 0, 0, 0})),
              12, 1e-9);
  EXPECT_EQ(DiamAlesageTourne(Geometrie({-2, 103, 103, 1, 0, 0, 0, 0})), 0);
}

// OK's refusals say what is missing, for which operation or kind, and what to do.
TEST(TextesRefus, RowWithoutToolAndEmptyList) {
  EXPECT_EQ(TexteOutilNonDefini("PERCAGE", 40),
            "Outil Non Défini\r\nOpération PERCAGE (trou de diamètre 40) : aucun outil\r\n"
            "Créer l'outil avec « Nouvel outil », le choisir dans « Outils existants » et le donner à cette "
            "opération, une fois affichée, avec « Remplacer ».");
  EXPECT_EQ(TexteOutilNonDefini("CONTOUR", 0).rfind("Outil Non Défini\r\nOpération CONTOUR : aucun outil\r\n", 0), 0u);
  EXPECT_NE(TexteOutilNonDefini("PERCAGE", 12.5).find("PERCAGE (trou de diamètre 12.5) : "), std::string::npos);
  struct Cas { const char* designation; int type; bool modeles, nouvelles; const char* attendu; } const cas[] = {
      {"GORGE INTERIEURE", 113, false, true,
       "Aucune opération n'est définie\r\nEntité reconnue : GORGE INTERIEURE (type 113)\r\n"
       "Aucun modèle d'entité d'usinage n'est livré pour ce type : ajouter ses opérations depuis « Nouvelles "
       "Opérations »."},
      {"POCHE", 3, true, true,
       "Aucune opération n'est définie\r\nEntité reconnue : POCHE (type 3)\r\n"
       "Choisir un modèle dans « Entités d'Usinage » ou ajouter les opérations depuis « Nouvelles Opérations »."},
      {"", 99, false, false,
       "Aucune opération n'est définie\r\nEntité reconnue : type 99\r\n"
       "Aucun modèle d'entité d'usinage n'est livré pour ce type, et aucune opération n'est prévue pour lui."},
  };
  for (const Cas& c : cas) EXPECT_EQ(TexteAucuneOperation(c.designation, c.type, c.modeles, c.nouvelles), c.attendu);
}
