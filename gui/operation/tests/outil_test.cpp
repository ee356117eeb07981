#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/operation/RechercheOutil.h"
#include "runtime/errors.h"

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
