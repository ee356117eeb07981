// The library grid on a temporary installation folder with the shipped libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>
#include <fstream>

#include "gui/snapins/util/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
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
  ASSERT_EQ(d.RsBiblio->rowCount(), 6);  // the FM/2T rows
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
  } cas[] = {{"d'ébauche", 3}, {"D'ÉBAUCHE", 3}, {"%", 0}, {"_", 0}, {"Ø20", 5}, {"", 46}};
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

TEST_F(Biblio, ForeignFileReportsAndKeepsTheGrid) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.OuvrirBiblio();
  const int avant = d.RsBiblio->rowCount();
  ASSERT_GT(avant, 0);
  std::ofstream(dir / "User/BiblioOutil/Essai.mdb") << "pas une base";
  d.NomBiblio = "Essai";
  d.OuvrirBiblio();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Ouverture de la bibliothèque", 0), 0u);
  EXPECT_EQ(d.RsBiblio->rowCount(), avant);
  // A name leaving its folder opens nothing.
  d.NomBiblio = "..\\Fraisage";
  rec.Clear();
  d.OuvrirBiblio();
  EXPECT_EQ(rec.Count(), 0u);
}
