// The tool query dialog alone, then through the tool dialog on a copy of the shipped libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <cstdlib>
#include <functional>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"
#include "tools/DlgRequete.h"

namespace fs = std::filesystem;

namespace {

std::string Icone(QPushButton* b) { return b->property("icone").toString().toStdString(); }

void Clic(QDialog& d, const QString& nom) {
  auto* b = d.findChild<QPushButton*>(nom);
  ASSERT_TRUE(b) << nom.toStdString();
  QTest::mouseClick(b, Qt::LeftButton);
}

void Tape(QDialog& d, const QString& nom, const QString& texte) {
  auto* e = d.findChild<QLineEdit*>(nom);
  ASSERT_TRUE(e) << nom.toStdString();
  e->setText(texte);
}

}  // namespace

TEST(SdlgRequete, ThePartsExampleThroughItsControls) {
  corvane::DirInstall = std::string(ARDEL_DIST_DIR) + "/";
  rt::MsgBoxRecorder rec;
  SdlgRequete d;
  EXPECT_EQ(d.windowTitle(), " ARDEL SW - Requête de tri d'outils");
  EXPECT_EQ(d.Requete, "");
  EXPECT_EQ(d.Label1->text(), "Désignation contient");
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Icone(d.bPlaquette[i]), "PLAQ_" + d.LettrePlaquette[i] + "_0");
    EXPECT_EQ(d.bPlaquette[i]->toolTip().toStdString(), "Choix de la plaquette " + d.LettrePlaquette[i]);
  }
  EXPECT_EQ(d.LettrePlaquette[8], "W");
  Tape(d, "Text1", "FRAISE");
  Tape(d, "tbLimMin_0", "10");
  Tape(d, "tbLimMax_0", "20");
  Clic(d, "bLimMax_0");  // "<=" → "=": the lower box goes
  EXPECT_EQ(d.bLimMax[0]->text(), "=");
  EXPECT_TRUE(d.tbLimMin[0]->isHidden());
  EXPECT_TRUE(d.bLimMin[0]->isHidden());
  Clic(d, "bLimMax_0");  // "=" → "<": it comes back
  EXPECT_EQ(d.bLimMax[0]->text(), "<");
  EXPECT_FALSE(d.tbLimMin[0]->isHidden());
  Clic(d, "bLimMin_1");
  EXPECT_EQ(d.bLimMin[1]->text(), "<");
  Clic(d, "bLimMin_1");
  EXPECT_EQ(d.bLimMin[1]->text(), "<=");
  // T, then C, then K twice: listed C, T.
  for (const char* b : {"bPlaquette_6", "bPlaquette_0", "bPlaquette_2", "bPlaquette_2"}) Clic(d, b);
  EXPECT_EQ(Icone(d.bPlaquette[6]), "PLAQ_T_1");
  EXPECT_EQ(Icone(d.bPlaquette[2]), "PLAQ_K_0");
  if (const char* dossier = std::getenv("VEKOUTIL_PNG")) {
    d.show();
    d.grab().save(QString(dossier) + "/requete.png");
  }
  Clic(d, "bOK");
  EXPECT_EQ(d.Requete,
            " and Désignation Like '%FRAISE%' and Diamètre <20 and Diamètre >=10 and (TypePlaquette='C' or "
            "TypePlaquette='T')");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(SdlgRequete, ARefusedOkKeepsTheDialogThenCancel) {
  corvane::DirInstall = std::string(ARDEL_DIST_DIR) + "/";
  rt::MsgBoxRecorder rec;
  SdlgRequete d;
  d.show();
  Tape(d, "tbLimMin_0", "30");
  Tape(d, "tbLimMin_3", "12");  // upper boxes empty: both rows fail, the last names the message
  Clic(d, "bOK");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Limites de 'Section du Corps' incorrectes");
  EXPECT_EQ(rec.Last().style, rt::vbOKOnly);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.Requete, "");
  Clic(d, "bCancel");
  EXPECT_EQ(d.Requete, "Cancel");
  EXPECT_FALSE(d.isVisible());
}

namespace {

class RequeteOutil : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_requete_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User/BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Fraisage.mdb", dir / "User/BiblioOutil/Fraisage.mdb");
    corvane::DirInstall = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  // bRequete pressed; the query dialog filled by `remplit`, which presses its own button.
  void Requete(DlgOutil& d, std::function<void(SdlgRequete&)> remplit) {
    rt::ScopedModalRunner run([&](QDialog& q) {
      auto& r = dynamic_cast<SdlgRequete&>(q);
      remplit(r);
      return r.result();
    });
    QTest::mouseClick(d.bRequete, Qt::LeftButton);
  }
  std::vector<std::string> Designations(DlgOutil& d) {
    std::vector<std::string> v;
    for (int r = 0; r < d.RsBiblio->rowCount(); ++r) v.push_back(d.RsBiblio->index(r, 0).data().toString().toStdString());
    return v;
  }
  fs::path dir;
};

}  // namespace

TEST_F(RequeteOutil, DesignationBoxNarrowsTheShippedLibrary) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(6);  // all the tools of the library
  d.SSTab1->setCurrentIndex(1);
  ASSERT_EQ(d.RsBiblio->rowCount(), 67);
  EXPECT_EQ(d.bRequete->toolTip(), "Requête de tri d'outils");
  Requete(d, [](SdlgRequete& r) {
    Tape(r, "Text1", "d'ébauche");
    Clic(r, "bOK");
  });
  EXPECT_EQ(Designations(d), (std::vector<std::string>{"Fraise d'ébauche Ø10", "Fraise d'ébauche Ø16",
                                                        "Fraise d'ébauche Ø20"}));
  EXPECT_EQ(d.Champ("tbNomOutil")->text(), "Fraise d'ébauche Ø10");  // the first row's tool shown
  EXPECT_EQ(d.IndexBiblio, 11);
  EXPECT_TRUE(d.SauterActivation);
  // Capitals and a diameter limit.
  Requete(d, [](SdlgRequete& r) {
    Tape(r, "Text1", "D'ÉBAUCHE");
    Tape(r, "tbLimMin_0", "12");
    Tape(r, "tbLimMax_0", "20");
    Clic(r, "bOK");
  });
  EXPECT_EQ(Designations(d), (std::vector<std::string>{"Fraise d'ébauche Ø16", "Fraise d'ébauche Ø20"}));
  // "%" is a character to find, not a wildcard: no designation holds one.
  Requete(d, [](SdlgRequete& r) {
    Tape(r, "Text1", "%");
    Clic(r, "bOK");
  });
  EXPECT_TRUE(Designations(d).empty());
  EXPECT_FALSE(d.DataGrid1->isEnabled());
  EXPECT_TRUE(d.bRequete->isEnabled());  // a criterion in force keeps the query at hand
  EXPECT_EQ(d.Champ("tbNomOutil")->text(), "Fraise d'ébauche Ø16");  // the fields keep their values
  // Cancel keeps the criterion; an empty OK lifts it.
  Requete(d, [](SdlgRequete& r) { Clic(r, "bCancel"); });
  EXPECT_EQ(d.RequeteBiblio.designation, "%");
  Requete(d, [](SdlgRequete& r) { Clic(r, "bOK"); });
  EXPECT_EQ(d.RsBiblio->rowCount(), 67);
  EXPECT_TRUE(d.DataGrid1->isEnabled());
  // Insert shapes and a reference.
  Requete(d, [](SdlgRequete& r) {
    Tape(r, "Text2", "fm2t");
    Tape(r, "tbLimMax_0", "8");
    Clic(r, "bOK");
  });
  EXPECT_EQ(Designations(d), (std::vector<std::string>{"Fraise 2 tailles Ø4", "Fraise 2 tailles Ø6",
                                                        "Fraise 2 tailles Ø8"}));
  // A family without tools and no criterion: nothing to narrow.
  d.SSTab1->setCurrentIndex(0);
  d.bFamille_Click(7);  // outside turning: none in the milling library
  d.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(d.RsBiblio->rowCount(), 0);
  EXPECT_FALSE(d.bRequete->isEnabled());
  EXPECT_EQ(rec.Count(), 0u);
}

// In multiple selection a query narrows the list without recording a current tool.
TEST_F(RequeteOutil, QueryInMultipleSelectionRecordsNoIndex) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(6);
  d.SSTab1->setCurrentIndex(1);
  d.bSelectMult_Click();
  ASSERT_TRUE(d.SelMultiple);
  rt::ScopedModalRunner run([](QDialog& q) {
    auto& r = dynamic_cast<SdlgRequete&>(q);
    Tape(r, "Text1", "d'ébauche");
    Clic(r, "bOK");
    return r.result();
  });
  d.bRequete_Click();
  EXPECT_EQ(Designations(d), (std::vector<std::string>{"Fraise d'ébauche Ø10", "Fraise d'ébauche Ø16",
                                                        "Fraise d'ébauche Ø20"}));
  EXPECT_EQ(d.IndexBiblio, 0);
  EXPECT_EQ(rec.Count(), 0u);
}
