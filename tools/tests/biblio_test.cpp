// The library grid on a temporary installation folder with the shipped libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "tools/BiblioOutil.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

namespace {

class Biblio : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_biblio_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User" / "BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    for (const char* b : {"Fraisage.mdb", "Tournage.mdb"})
      fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil" / b, dir / "User/BiblioOutil" / b);
    corvane::DirInstall = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Texte(DlgOutil& d, const char* n) { return d.Champ(n)->text().toStdString(); }
  int Ligne(DlgOutil& d, const std::string& designation) {
    for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
      if (d.RsBiblio->index(r, 0).data().toString().toStdString() == designation) return r;
    return -1;
  }
  fs::path dir;
};

}  // namespace

TEST_F(Biblio, NewMillingToolFromTheLibrary) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  EXPECT_EQ(d.listBiblio->count(), 2);
  EXPECT_EQ(d.NomBiblio, "Fraisage");
  d.Doc = std::make_shared<ModeleDocument>();
  d.Doc->NumPhaseCour = 1;
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);  // opens the library
  ASSERT_EQ(d.RsBiblio->rowCount(), 7);  // the FM/2T rows
  for (int r = 0; r < d.RsBiblio->rowCount(); ++r) {
    EXPECT_EQ(d.RsBiblio->index(r, 13).data().toString(), "FM");
    EXPECT_EQ(d.RsBiblio->index(r, 14).data().toString(), "2T");
  }
  const int r = Ligne(d, "Fraise 2 tailles Ø10");
  ASSERT_GE(r, 0);
  d.DataGrid1->selectRow(r);
  d.AfficheOutilBiblio();
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø10");
  EXPECT_EQ(Texte(d, "tbRefOutil"), "FM2T-10");
  EXPECT_EQ(Texte(d, "tbDiam"), "10");
  EXPECT_EQ(Texte(d, "tbLongUtil"), "22");
  EXPECT_EQ(Texte(d, "tbNbDent"), "2");
  EXPECT_EQ(Texte(d, "tbVc"), "120");
  EXPECT_EQ(Texte(d, "tbFz"), "0.05");
  EXPECT_EQ(Texte(d, "tbFb"), "3820");  // 120 000 / (π 10) = 3819.7
  EXPECT_EQ(Texte(d, "tbVf"), "382");
  EXPECT_EQ(Texte(d, "tbNumOut"), "4");
  EXPECT_EQ(d.IndexBiblio, 4);
  d.bOK_Click();
  EXPECT_TRUE(d.Valid);
  ASSERT_EQ(d.Doc->Outils->Count(), 1);
  const auto& o = *d.Doc->Outils->Item(1);
  EXPECT_EQ(o.NumOrdre, 1);
  EXPECT_EQ(o.IdOutil, 1);
  EXPECT_EQ(o.Index, 4);
  EXPECT_EQ(o.Bibliotheque, "Fraisage");
  EXPECT_EQ(o.FamilOutil, "FM");
  EXPECT_EQ(o.SousFamilOutil, "2T");
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Biblio, CriteriaAreBoundLiteralAndIgnoreCase) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(6);  // all tools
  struct Cas {
    std::string designation;
    int lignes;
  } cas[] = {{"d'ébauche", 3}, {"D'ÉBAUCHE", 3}, {"%", 0}, {"_", 0}, {"Ø20", 5}, {"", 67}};
  for (const auto& c : cas) {
    d.RequeteBiblio = {};
    d.RequeteBiblio.designation = c.designation;
    d.OuvrirBiblio();
    EXPECT_EQ(d.RsBiblio->rowCount(), c.lignes) << c.designation;
  }
  d.RequeteBiblio = {};
  d.RequeteBiblio.limites.push_back({"Diamètre", ">=", 40});
  d.OuvrirBiblio();
  EXPECT_EQ(d.RsBiblio->rowCount(), 4);  // the three 45° face mills and the 90° one
  // A family holding a quote reads nothing and raises no SQL error.
  d.TousOutils = false;
  d.FamilleCour = "F'M";
  d.RequeteBiblio = {};
  d.OuvrirBiblio();
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_EQ(rec.Count(), 0u);
}

// A library that cannot be read is reported with the step of the opening, and the grid no
// longer shows the records of the library shown before: the grid and the name agree.
TEST_F(Biblio, ForeignFileReportsAndEmptiesTheGrid) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.OuvrirBiblio();
  ASSERT_GT(d.RsBiblio->rowCount(), 0);
  std::ofstream(dir / "User/BiblioOutil/Essai.mdb") << "pas une base";
  d.NomBiblio = "Essai";
  d.OuvrirBiblio();
  ASSERT_EQ(rec.Count(), 1u);
  // The file opens; its statement cannot be made ready (step 6).
  EXPECT_EQ(rec.Last().text.rfind("Affichage de la base de données outil - Erreur=6\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_FALSE(d.DataGrid1->isEnabled());
  EXPECT_EQ(d.IndexBiblio, 0);
  EXPECT_FALSE(d.ChargementGrille);
  // A name leaving its folder opens nothing.
  d.NomBiblio = "..\\Fraisage";
  rec.Clear();
  d.OuvrirBiblio();
  EXPECT_EQ(rec.Count(), 0u);
}

// The drill sub-families of the tool-type list select library tools of their own kind: the
// centre drills are "CE" (the code the centring operation and the tool-part insertion test),
// the stepped drill a stepped code of more than two letters, and "AC" holds no centre drill.
TEST_F(Biblio, DrillSubFamiliesSelectTheirOwnKindOfTool) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(2);  // drills
  std::map<std::string, std::vector<std::string>> outils;  // sub-family -> designations
  std::map<std::string, std::string> libelles;
  for (int r = 0; r < d.lSousFamille->count(); ++r) {
    d.lSousFamille->setCurrentRow(r);
    d.lSousFamille_Click();
    libelles[d.SousFamilleCour] = d.lSousFamille->item(r)->text().toStdString();
    d.OuvrirBiblio();
    for (int l = 0; l < d.RsBiblio->rowCount(); ++l) {
      EXPECT_EQ(d.RsBiblio->index(l, 14).data().toString().toStdString(), d.SousFamilleCour);
      outils[d.SousFamilleCour].push_back(d.RsBiblio->index(l, 0).data().toString().toStdString());
    }
  }
  EXPECT_EQ(libelles["CE"], "Foret à centrer");
  EXPECT_EQ(libelles["ETLA"], "Foret étagé");
  EXPECT_EQ(outils["CE"], (std::vector<std::string>{"Foret à centrer Ø10", "Foret à centrer Ø4"}));
  EXPECT_EQ(outils["ETLA"], std::vector<std::string>{"Foret étagé Ø6.6/11"});
  for (const auto& [sf, noms] : outils)
    for (const auto& n : noms) EXPECT_EQ(n.rfind("Foret à centrer", 0) == 0, sf == "CE") << sf << " " << n;
  EXPECT_EQ(rec.Count(), 0u);
}

// The shipped cutting-data banks agree: their centre-drill rows are "CE", their "CE" rows centre
// drills, and the stepped drill's rows carry its stepped code.
TEST_F(Biblio, CuttingDataBanksNameCentreDrillsCE) {
  for (const char* banque : {"VEKOutil/BanqueCoupe.mdb", "User/BanqueCoupe/BC_Fraisage.mdb"}) {
    const QString nom = QString("verif_banque_%1").arg(getpid());
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
      db.setDatabaseName(QString::fromStdString((fs::path(ARDEL_DIST_DIR) / banque).string()));
      db.setConnectOptions("QSQLITE_OPEN_READONLY");
      ASSERT_TRUE(db.open()) << banque;
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("SELECT Commentaire, SousFamille FROM CondCoupe WHERE Famille = 'FO'")) << banque;
      int centre = 0, etage = 0;
      while (q.next()) {
        const std::string comm = q.value(0).toString().toStdString(), sf = q.value(1).toString().toStdString();
        EXPECT_EQ(comm.rfind("Foret à centrer", 0) == 0, sf == "CE") << banque << " " << comm << " " << sf;
        if (sf == "CE") ++centre;
        if (comm.rfind("Foret étagé", 0) == 0) {
          EXPECT_EQ(sf, "ETLA") << banque;
          ++etage;
        }
      }
      EXPECT_EQ(centre, 5) << banque;  // the row the libraries name, one per material
      EXPECT_EQ(etage, 4) << banque;
    }
    QSqlDatabase::removeDatabase(nom);
  }
}

// Down in the grid shows the tool of the row it moves to, as a click does; OK writes that tool.
TEST_F(Biblio, KeyboardInTheGridShowsTheCurrentRowsTool) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.Doc->NumPhaseCour = 1;
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.show();
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(Ligne(d, "Fraise 2 tailles Ø4"), 0);
  ASSERT_EQ(Ligne(d, "Fraise 2 tailles Ø8"), 2);
  // Away from row 0 first, so that the click on it is a change of row.
  d.DataGrid1->setCurrentIndex(d.RsBiblio->index(4, 0));
  QTest::mouseClick(d.DataGrid1->viewport(), Qt::LeftButton, {},
                    d.DataGrid1->visualRect(d.RsBiblio->index(0, 0)).center());
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø4");
  EXPECT_EQ(d.IndexBiblio, 1);
  QTest::keyClick(d.DataGrid1, Qt::Key_Down);
  QTest::keyClick(d.DataGrid1, Qt::Key_Down);
  ASSERT_EQ(d.DataGrid1->currentIndex().row(), 2);
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø8");
  EXPECT_EQ(Texte(d, "tbRefOutil"), "FM2T-08");
  EXPECT_EQ(Texte(d, "tbDiam"), "8");
  EXPECT_EQ(Texte(d, "tbIndex"), " 3");
  EXPECT_EQ(d.IndexBiblio, 3);  // the third record of the library
  d.bOK_Click();
  EXPECT_TRUE(d.Valid);
  ASSERT_EQ(d.Doc->Outils->Count(), 1);
  const auto& o = *d.Doc->Outils->Item(1);
  EXPECT_EQ(o.Designation, "Fraise 2 tailles Ø8");
  EXPECT_EQ(o.Diametre, 8);
  EXPECT_EQ(o.Index, 3);
  EXPECT_EQ(o.Bibliotheque, "Fraisage");
  EXPECT_EQ(rec.Count(), 0u);
}

// Choosing a library drops the query in force and, with all tools chosen, comes back to them
// even after a tool of another family was shown.
TEST_F(Biblio, ChoosingALibraryClearsTheQueryAndComesBackToAllTools) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(6);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(d.RsBiblio->rowCount(), 67);
  d.RequeteBiblio.designation = "Ø20";
  d.OuvrirBiblio();
  ASSERT_EQ(d.RsBiblio->rowCount(), 5);
  const int foret = Ligne(d, "Foret à plaquettes Ø20");
  ASSERT_GE(foret, 0);
  d.DataGrid1->setCurrentIndex(d.RsBiblio->index(foret, 0));
  ASSERT_EQ(d.FamilleCour, "FO");
  d.SSTab1->setCurrentIndex(0);
  d.BCEnAttente = false;
  d.RelireBiblio = false;
  d.listBiblio->setCurrentRow(0);
  d.listBiblio_Click();
  EXPECT_EQ(d.NomBiblio, "Fraisage");
  EXPECT_EQ(d.FamilleCour, "BP");
  EXPECT_EQ(d.SousFamilleCour, "");
  EXPECT_EQ(d.CodeTour, 0);
  EXPECT_TRUE(d.BCEnAttente);
  EXPECT_TRUE(d.RelireBiblio);
  EXPECT_TRUE(d.RequeteBiblio.Vide());
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(d.RsBiblio->rowCount(), 67);
  EXPECT_EQ(rec.Count(), 0u);
}

// A listed library whose file has gone: reported once at its choice, then the prototype's
// (empty) table is shown; with no prototype either, the grid is hidden and holds nothing.
TEST_F(Biblio, MissingLibraryFallsBackToThePrototype) {
  fs::copy_file(fs::path(ARDEL_DIST_DIR) / "VEKOutil/BiblioOutil.mdb", dir / "VEKOutil/BiblioOutil.mdb");
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(d.RsBiblio->rowCount(), 7);
  fs::remove(dir / "User/BiblioOutil/Tournage.mdb");
  d.SSTab1->setCurrentIndex(0);
  d.listBiblio->setCurrentRow(1);
  d.listBiblio_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Bibliothèque outil non trouvée");
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
  EXPECT_EQ(d.NomBiblio, "Tournage");
  EXPECT_EQ(d.listBiblioD->currentRow(), 1);
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_EQ(d.RsBiblio->columnCount(), 60);  // the prototype's table
  EXPECT_FALSE(d.DataGrid1->isEnabled());
  EXPECT_FALSE(d.DataGrid1->isHidden());
  // Without the prototype: the grid is hidden, and the tool tab shows no tool of Fraisage
  // under the name Tournage.
  d.SSTab1->setCurrentIndex(0);
  d.listBiblio->setCurrentRow(0);
  d.listBiblio_Click();
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(d.RsBiblio->rowCount(), 7);
  fs::remove(dir / "VEKOutil/BiblioOutil.mdb");
  d.SSTab1->setCurrentIndex(0);
  d.listBiblio->setCurrentRow(1);
  rec.Clear();
  d.listBiblio_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Bibliothèque outil non trouvée");
  EXPECT_TRUE(d.DataGrid1->isHidden());
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(Texte(d, "tbNomOutil"), "");
  EXPECT_EQ(Texte(d, "tbIndex"), "0");
}

// With no library in the user's folder no name is chosen, and the tool tab lists the tools of
// the prototype library.
TEST_F(Biblio, NoLibraryChosenShowsThePrototypesTools) {
  fs::remove(dir / "User/BiblioOutil/Fraisage.mdb");
  fs::remove(dir / "User/BiblioOutil/Tournage.mdb");
  // A prototype holding tools, so that what it lists shows.
  fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Fraisage.mdb", dir / "VEKOutil/BiblioOutil.mdb");
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  EXPECT_EQ(d.listBiblio->count(), 0);
  EXPECT_EQ(d.NomBiblio, "");
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(d.RsBiblio->rowCount(), 7);  // the FM/2T rows
  EXPECT_TRUE(d.DataGrid1->isEnabled());
  EXPECT_EQ(d.IndexBiblio, 1);
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø4");
  EXPECT_EQ(rec.Count(), 0u);
}

// A library that fails to open after another was shown: nothing of the first can be written
// under the second's name.
TEST_F(Biblio, FailedOpeningWritesNoToolOfThePreviousLibrary) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.Doc->NumPhaseCour = 1;
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  d.DataGrid1->setCurrentIndex(d.RsBiblio->index(Ligne(d, "Fraise 2 tailles Ø10"), 0));
  ASSERT_EQ(Texte(d, "tbIndex"), " 4");
  {
    std::ofstream f(dir / "User/BiblioOutil/Tournage.mdb", std::ios::trunc);
    f << "pas une base";
  }
  d.SSTab1->setCurrentIndex(0);
  d.listBiblio->setCurrentRow(1);
  d.listBiblio_Click();
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Affichage de la base de données outil - Erreur=6\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(d.NomBiblio, "Tournage");
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_FALSE(d.DataGrid1->isEnabled());
  EXPECT_EQ(Texte(d, "tbIndex"), "0");
  d.bOK_Click();
  EXPECT_FALSE(d.Valid);
  EXPECT_EQ(d.Doc->Outils->Count(), 0);
  // The check's own text, then where to take a tool: nothing was taken from a library.
  EXPECT_EQ(rec.Last().text,
            "Dimensions de l'outil incorrectes\r\nChoisissez un outil de la bibliothèque dans l'onglet OUTIL");
  // The library list still answers.
  d.SSTab1->setCurrentIndex(0);
  d.listBiblio->setCurrentRow(0);
  d.listBiblio_Click();
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(d.RsBiblio->rowCount(), 7);
}

// A record with an empty cell where a number is read: the display stops with its step.
TEST_F(Biblio, UnreadableCellReportsTheStepOfTheDisplay) {
  {
    const QString nom = QString("vide_%1").arg(getpid());
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
      db.setDatabaseName(QString::fromStdString((dir / "User/BiblioOutil/Fraisage.mdb").string()));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // A copy of the table without its NOT NULL constraints, then two empty cells.
      for (const char* sql : {"CREATE TABLE t AS SELECT * FROM Outils", "DROP TABLE Outils",
                              "ALTER TABLE t RENAME TO Outils",
                              "UPDATE Outils SET \"Longueur\" = NULL WHERE \"Index\" = 1",
                              "UPDATE Outils SET \"Vc\" = NULL WHERE \"Index\" = 2",
                              "UPDATE Outils SET \"SensRot\" = NULL WHERE \"Index\" = 3"})
        ASSERT_TRUE(q.exec(sql)) << sql;
    }
    QSqlDatabase::removeDatabase(nom);
  }
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  const struct {
    int index;
    const char* texte;
  } cas[] = {{2, "Affichage des données de l'outil - erreur=5\r\n"},   // cutting speed
             {3, "Affichage des données de l'outil - erreur=6\r\n"},   // sense of rotation
             {1, "Affichage des données de l'outil - erreur=0\r\n"}};  // useful length
  for (const auto& c : cas) {
    rec.Clear();
    for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
      if (d.RsBiblio->index(r, 37).data().toInt() == c.index) d.DataGrid1->setCurrentIndex(d.RsBiblio->index(r, 0));
    ASSERT_GE(rec.Count(), 1u) << c.index;
    EXPECT_EQ(rec.Last().text.rfind(c.texte, 0), 0u) << rec.Last().text;
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  }
  // The steps before the failing one stay done: the Ø4 cutter's name and diameter are shown.
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø4");
  EXPECT_EQ(Texte(d, "tbDiam"), "4");
}

namespace {

// Runs SQL statements on the temporary copy of a shipped library.
void Modifie(const fs::path& base, const std::vector<std::string>& sql) {
  const QString nom = QString("modif_%1").arg(getpid());
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
    db.setDatabaseName(QString::fromStdString(base.string()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const auto& s : sql) ASSERT_TRUE(q.exec(QString::fromStdString(s))) << s;
  }
  QSqlDatabase::removeDatabase(nom);
}

}  // namespace

// A library tool shown in the dialog, field by field as the machinist reads it, with values
// worked by hand: the X gauge derived from the diameters when its column holds 0 (in milling),
// the length gauge in both its fields, one tooth for the families other than milling cutters,
// the tool length and the body diameter taken from what the record has, the bank named after
// the library when the record names none, and the plain number form of columns 7 to 12 and 35
// to 37 (a blank before a number that is not negative).
TEST_F(Biblio, LibraryToolShownWithItsDerivedValues) {
  Modifie(dir / "User/BiblioOutil/Fraisage.mdb",
          {"CREATE TABLE t AS SELECT * FROM Outils", "DROP TABLE Outils", "ALTER TABLE t RENAME TO Outils",
           // Ø10 cutter: no tool length, a total length of 120, a body of 0, no bank.
           "UPDATE Outils SET LongOutil = 0, LongTotale = 120, DiamCorps = 0, BanqueCoupe = NULL, "
           "IndexBC = NULL WHERE \"Référence\" = 'FM2T-10'",
           // Ø8 cutter: no tool length and no total length, a body of 12.5.
           "UPDATE Outils SET LongOutil = 0, LongTotale = NULL, DiamCorps = 12.5 WHERE \"Référence\" = 'FM2T-08'"});
  struct Cas {
    const char* phase;
    int famille;  // family button
    const char* reference;
    std::map<std::string, std::string> champs;
    bool dents;  // the teeth field shown
    const char* banque;
  };
  const Cas cas[] = {
      // X gauge 10 / 2; tool length from the total length; body 0: the diameter's text.
      {"F", 0, "FM2T-10",
       {{"tbJaugeX", "5"}, {"tbJaugeZ", "82"}, {"tbJaugeZ2", "82"}, {"tbNbDent", "2"}, {"tbLongTotale", "120"},
        {"tbLongOutil", "120"}, {"tbDiamCorps", "10"}, {"tbDiam2", " 0"}, {"tbK", "-2"}, {"tbT", " 15"},
        {"tbIndex", " 4"}, {"tbHauteurCorps", "0"}},
       true, "BC_Fraisage"},
      // No length but the useful one: 19; its own body of 12.5.
      {"F", 0, "FM2T-08", {{"tbJaugeX", "4"}, {"tbLongTotale", "0"}, {"tbLongOutil", "19"}, {"tbDiamCorps", "12.5"}},
       true, "BC_Fraisage"},
      // Chamfer cutter Ø12, tip Ø2: (12 + 2) / 4 = 3.5.
      {"F", 0, "FMCH-12", {{"tbJaugeX", "3.5"}, {"tbDiam2", " 2"}, {"tbAnglePointe", " 90"}, {"tbLongOutil", "50"}},
       true, "BC_Fraisage"},
      // A drill: one tooth, hidden; X gauge 6 / 2; length 117 of its own; no body: its diameter.
      {"F", 2, "FOAC-6", {{"tbJaugeX", "3"}, {"tbNbDent", "1"}, {"tbLongOutil", "97"}, {"tbDiamCorps", "6"}}, false,
       "BC_Fraisage"},
      // In a turning phase the 0 of the column is shown as it is.
      {"T", 0, "FM2T-10", {{"tbJaugeX", "0"}}, true, "BC_Fraisage"},
  };
  for (const Cas& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    d.Form_Load();
    d.TypePhase = c.phase;
    d.bFamille_Click(c.famille);
    for (int r = 0; r < d.lSousFamille->count(); ++r) {
      d.lSousFamille->setCurrentRow(r);
      d.lSousFamille_Click();
      d.OuvrirBiblio();
      bool trouve = false;
      for (int l = 0; l < d.RsBiblio->rowCount() && !trouve; ++l)
        if (d.RsBiblio->index(l, 1).data().toString() == c.reference) {
          d.DataGrid1->selectRow(l);
          trouve = true;
        }
      if (trouve) break;
    }
    d.AfficheOutilBiblio();
    for (const auto& [champ, texte] : c.champs) EXPECT_EQ(Texte(d, champ.c_str()), texte) << c.reference << " " << champ;
    EXPECT_EQ(!d.Champ("tbNbDent")->isHidden(), c.dents) << c.reference;
    EXPECT_EQ(d.BanqueCoupe, c.banque) << c.reference;
    EXPECT_EQ(rec.Count(), 0u) << c.reference << (rec.Count() ? rec.Last().text : "");
  }
}

// The cutting data are read again only when what they depend on changes: the diameter, the
// family, the sub-family or the insert type of the tool shown.
TEST_F(Biblio, CuttingDataDueOnlyWhenTheToolChangesKind) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  const int d10 = Ligne(d, "Fraise 2 tailles Ø10"), d8 = Ligne(d, "Fraise 2 tailles Ø8");
  ASSERT_GE(d10, 0);
  ASSERT_GE(d8, 0);
  d.DataGrid1->selectRow(d10);
  d.AfficheOutilBiblio();
  d.BCEnAttente = false;
  d.AfficheOutilBiblio();  // the same tool again
  EXPECT_FALSE(d.BCEnAttente);
  d.DataGrid1->selectRow(d8);
  d.AfficheOutilBiblio();  // another diameter
  EXPECT_TRUE(d.BCEnAttente);
  EXPECT_EQ(rec.Count(), 0u);
}

namespace {

// Runs SQL statements on the test's copy of a library.
void SqlBiblio(const fs::path& fichier, const std::vector<std::string>& sql) {
  const QString nom = QString("sql_%1").arg(getpid());
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
    db.setDatabaseName(QString::fromStdString(fichier.string()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const auto& s : sql) ASSERT_TRUE(q.exec(QString::fromStdString(s))) << s;
  }
  QSqlDatabase::removeDatabase(nom);
}

}  // namespace

// The columns are read and written by position: a library whose free columns (those no query
// names) carry other names shows and takes the same tool; a diameter that holds no number stops
// the display at its step, a negative one is shown as it stands.
TEST_F(Biblio, FreeColumnsReadAndWrittenByPosition) {
  const fs::path fichier = dir / "User/BiblioOutil/Fraisage.mdb";
  SqlBiblio(fichier, {"ALTER TABLE Outils RENAME COLUMN \"NbDents\" TO \"Z\"",
                      "ALTER TABLE Outils RENAME COLUMN \"Vc\" TO \"VitesseCoupe\"",
                      "ALTER TABLE Outils RENAME COLUMN \"Attachement\" TO \"Cone\"",
                      "ALTER TABLE Outils RENAME COLUMN \"IndexBC\" TO \"NumBC\"",
                      "UPDATE Outils SET \"Diamètre\" = 'douze' WHERE \"Index\" = 2",
                      "UPDATE Outils SET \"Diamètre\" = -4 WHERE \"Index\" = 3"});
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.Doc->NumPhaseCour = 1;
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(d.RsBiblio->rowCount(), 7);
  d.DataGrid1->selectRow(Ligne(d, "Fraise 2 tailles Ø10"));
  d.AfficheOutilBiblio();
  EXPECT_EQ(Texte(d, "tbDiam"), "10");
  EXPECT_EQ(Texte(d, "tbLongUtil"), "22");
  EXPECT_EQ(Texte(d, "tbNbDent"), "2");
  EXPECT_EQ(Texte(d, "tbVc"), "120");
  EXPECT_EQ(Texte(d, "tbAttachement"), "HSK63A");
  EXPECT_EQ(d.tBCindex->text().trimmed().toStdString(), "1");  // the bank record, position 59
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  // A diameter that holds no number stops the display at its step, the designation already
  // shown; a negative one is shown as it stands.
  rec.Clear();
  d.DataGrid1->selectRow(Ligne(d, "Fraise 2 tailles Ø6"));
  d.AfficheOutilBiblio();
  ASSERT_GE(rec.Count(), 1u);  // the row change shows it too
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().text.rfind("Affichage des données de l'outil - erreur=0\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(Texte(d, "tbNomOutil"), "Fraise 2 tailles Ø6");
  rec.Clear();
  d.DataGrid1->selectRow(Ligne(d, "Fraise 2 tailles Ø8"));
  d.AfficheOutilBiblio();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  EXPECT_EQ(Texte(d, "tbDiam"), "-4");
  // The dialog's tool is written by position as well, into the renamed columns.
  d.DataGrid1->selectRow(Ligne(d, "Fraise 2 tailles Ø10"));
  d.AfficheOutilBiblio();
  d.Champ("tbNomOutil")->setText("Copie Ø10");
  d.Champ("tbNbDent")->setText("3");
  vekoutil::AjouteOutil(fichier.string(), d.LectureOutilCourant());
  const QString nom = QString("lit_%1").arg(getpid());
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
    db.setDatabaseName(QString::fromStdString(fichier.string()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT \"Diamètre\", \"Longueur\", \"Z\", \"VitesseCoupe\", \"Cone\", \"NumBC\" FROM Outils "
                       "WHERE \"Désignation\" = 'Copie Ø10'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 10);
    EXPECT_EQ(q.value(1).toDouble(), 22);
    EXPECT_EQ(q.value(2).toDouble(), 3);
    EXPECT_EQ(q.value(3).toDouble(), 120);
    EXPECT_EQ(q.value(4).toString(), "HSK63A");
    EXPECT_EQ(q.value(5).toDouble(), 1);
  }
  QSqlDatabase::removeDatabase(nom);
}

// A library whose table lacks a column that the query names (Famille) shows the opening's
// error and an empty grid; one too short for a written position stores nothing.
TEST_F(Biblio, MissingColumnShowsTheErrorAndStoresNothing) {
  const fs::path fichier = dir / "User/BiblioOutil/Fraisage.mdb";
  const fs::path court = dir / "User/BiblioOutil/Tournage.mdb";
  SqlBiblio(fichier, {"ALTER TABLE Outils RENAME COLUMN \"Famille\" TO \"Fam\""});
  SqlBiblio(court, {"ALTER TABLE Outils DROP COLUMN \"IndexBC\"", "ALTER TABLE Outils DROP COLUMN \"BanqueCoupe\"",
                    "ALTER TABLE Outils DROP COLUMN \"DiamCorps\""});
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().text.rfind("Affichage de la base de données outil - Erreur=", 0), 0u) << rec.Last().text;
  EXPECT_NE(rec.Last().text.find("Famille"), std::string::npos) << rec.Last().text;
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  auto lignes = [&] {
    const QString nom = QString("compte_%1").arg(getpid());
    long long n = -1;
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
      db.setDatabaseName(QString::fromStdString(court.string()));
      if (db.open()) {
        QSqlQuery q(db);
        if (q.exec("SELECT COUNT(*) FROM Outils") && q.next()) n = q.value(0).toLongLong();
      }
    }
    QSqlDatabase::removeDatabase(nom);
    return n;
  };
  const long long avant = lignes();
  ASSERT_GT(avant, 0);
  std::vector<vekoutil::ValeurColonne> v(vekoutil::kColonnesCompletes);
  v[0] = {vekoutil::ValeurColonne::Texte, "Outil", 0};
  try {
    vekoutil::AjouteOutil(court.string(), v);
    ADD_FAILURE() << "a 57-column table took a record";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 3265);
  }
  EXPECT_EQ(lignes(), avant);
  EXPECT_THROW(vekoutil::LitBibliotheque(court.string()), rt::RuntimeError);
}

// A library cut short (SQLite's quick check fails) is refused whole, naming the file, rather than
// listed with blank tools of D0 (the library of the fuzz corpus: the shipped milling tools, the
// file cut at two thirds).
TEST_F(Biblio, LibraryCutShortIsRefusedNamingTheFile) {
  const fs::path fichier = dir / "User/BiblioOutil/Fraisage.mdb";
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "fuzz/corpus/biblio/tronquee.mdb", fichier,
                fs::copy_options::overwrite_existing);
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_NE(rec.Last().text.find("Fraisage.mdb : bibliothèque endommagée ("), std::string::npos) << rec.Last().text;
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
}

// The shipped milling library with Diamètre and Longueur exchanged and BanqueCoupe removed: read
// by position, every cutter came in with its diameter and length exchanged, and IndexBC read
// where BanqueCoupe stood. The columns are held against the prototype's before anything is read
// or written: the grid, the reader and the writer refuse the library, naming the file and the
// first column out of place.
TEST_F(Biblio, LibraryWithItsColumnsOutOfOrderIsRefusedNamingTheColumn) {
  const fs::path fichier = dir / "User/BiblioOutil/Fraisage.mdb";
  std::vector<std::string> ordre(vekoutil::kNomsColonnes, vekoutil::kNomsColonnes + vekoutil::kColonnesCompletes);
  std::swap(ordre[2], ordre[3]);
  ordre.erase(ordre.begin() + 58);  // BanqueCoupe
  std::string colonnes;
  for (const auto& c : ordre) colonnes += (colonnes.empty() ? "\"" : ", \"") + c + "\"";
  SqlBiblio(fichier, {"CREATE TABLE t AS SELECT " + colonnes + " FROM Outils", "DROP TABLE Outils",
                      "ALTER TABLE t RENAME TO Outils"});
  ASSERT_EQ(vekoutil::ColonnesOutils(fichier.string()), ordre);
  const std::string faute =
      "Fraisage.mdb : table Outils : colonne « Diamètre » attendue en position 2, « Longueur » trouvée\r\n"
      "Ses colonnes ne suivent pas l'ordre de la bibliothèque prototype (VekOutil\\BiblioOutil.mdb) : bibliothèque "
      "non lue. Remettre ses colonnes dans cet ordre, ou créer une bibliothèque et y reporter ses outils.";

  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.Doc->NumPhaseCour = 1;
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.SSTab1->setCurrentIndex(1);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().text, "Affichage de la base de données outil - Erreur=6\r\n" + faute);
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_FALSE(d.DataGrid1->isEnabled());

  try {
    vekoutil::LitBibliotheque(fichier.string());
    ADD_FAILURE() << "the library was read";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Description, faute);
  }
  std::vector<vekoutil::ValeurColonne> v(vekoutil::kColonnesCompletes);
  v[0] = {vekoutil::ValeurColonne::Texte, "Outil", 0};
  EXPECT_THROW(vekoutil::AjouteOutil(fichier.string(), v), rt::RuntimeError);
  EXPECT_THROW(vekoutil::ModifieOutil(fichier.string(), 1, v), rt::RuntimeError);
  // Nothing written: the record 1 keeps its designation, no tool "Outil".
  const QString nom = QString("ordre_%1").arg(getpid());
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
    db.setDatabaseName(QString::fromStdString(fichier.string()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Outils WHERE \"Désignation\" = 'Outil'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
  }
  QSqlDatabase::removeDatabase(nom);
}

// Which layouts are out of order: each exchange of neighbouring columns, a column removed, one
// added before the last; not the two layouts nor free columns renamed in their place.
TEST(ColonnesBiblio, FirstColumnOutOfPlace) {
  const std::vector<std::string> complet(vekoutil::kNomsColonnes, vekoutil::kNomsColonnes + vekoutil::kColonnesCompletes);
  EXPECT_EQ(vekoutil::ColonneDeplacee(complet), "");
  EXPECT_EQ(vekoutil::ColonneDeplacee({complet.begin(), complet.begin() + 58}), "");
  auto renomme = complet;
  renomme[6] = "Z";
  renomme[59] = "NumBC";
  renomme[13] = "FAMILLE";  // the same name to the database
  EXPECT_EQ(vekoutil::ColonneDeplacee(renomme), "");
  for (int p = 0; p + 1 < vekoutil::kColonnesCompletes; ++p) {
    auto t = complet;
    std::swap(t[p], t[p + 1]);
    EXPECT_EQ(vekoutil::ColonneDeplacee(t), "colonne « " + complet[p] + " » attendue en position " + std::to_string(p) +
                                                ", « " + complet[p + 1] + " » trouvée")
        << p;
  }
  auto sansIndexBC = complet;
  sansIndexBC.pop_back();
  EXPECT_EQ(vekoutil::ColonneDeplacee(sansIndexBC), "colonne « IndexBC » attendue en position 59, absente");
  auto ajout = complet;
  ajout.insert(ajout.begin() + 40, "Remarque");
  EXPECT_EQ(vekoutil::ColonneDeplacee(ajout), "colonne « Adaptateur1 » attendue en position 40, « Remarque » trouvée");
}
// The shipped turning library's inserts carry their own angles: the point angle of their shape
// (C 80°, D 55°, V 35°), their holder's Kr, and the plunge angle the two leave behind the tip
// less 2° of clearance (180 - Kr - point angle - 2): a CNMG on a Kr 95° holder 3°, a DNMG on
// Kr 93° 30°, a VBMT on Kr 93° 50° and on a neutral Kr 72.5° holder 70.5°.
TEST(BiblioTournage, ShippedInsertsCarryTheirAngles) {
  const QString nom = QString("verif_tournage_%1").arg(getpid());
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", nom);
    db.setDatabaseName(QString::fromStdString((fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Tournage.mdb").string()));
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT \"Référence\", TypePlaquette, AnglePointe, Kr, AnglePlonge FROM Outils"));
    struct Attendu {
      double pointe, kr, plonge;
    };
    const std::map<std::string, Attendu> attendus = {
        {"PCLNR2525M12", {80, 95, 3}},  {"PDJNR2525M15", {55, 93, 30}}, {"SVJBR2525M16", {35, 93, 50}},
        {"SVVBN2525M16", {35, 72.5, 70.5}}, {"S16R-SCLCR09", {80, 95, 3}},  {"S20S-SDUCR11", {55, 93, 30}}};
    int vus = 0, plaquettes = 0;
    while (q.next()) {
      const std::string ref = q.value(0).toString().toStdString(), forme = q.value(1).toString().toStdString();
      if (forme == "C" || forme == "D" || forme == "V" || forme == "W") {
        ++plaquettes;
        EXPECT_GT(q.value(2).toDouble(), 0) << ref;
        EXPECT_GT(q.value(4).toDouble(), 0) << ref;
      }
      const auto it = attendus.find(ref);
      if (it == attendus.end()) continue;
      ++vus;
      EXPECT_EQ(q.value(2).toDouble(), it->second.pointe) << ref;
      EXPECT_EQ(q.value(3).toDouble(), it->second.kr) << ref;
      EXPECT_EQ(q.value(4).toDouble(), it->second.plonge) << ref;
    }
    EXPECT_EQ(vus, 6);
    EXPECT_EQ(plaquettes, 9);
  }
  QSqlDatabase::removeDatabase(nom);
}
