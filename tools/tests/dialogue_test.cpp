#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

// The family display from the installed tool-type list.
TEST(DlgOutil, FamilyButtonsFillSubFamilies) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  EXPECT_EQ(d.FamilleCour, "FM");
  EXPECT_EQ(d.SousFamilleCour, "2T");
  ASSERT_GT(d.lSousFamille->count(), 0);
  EXPECT_EQ(d.lSousFamille->item(0)->text().toStdString(), "Fraise 2 tailles");
  EXPECT_TRUE(d.bFamille[7]->isHidden());
  EXPECT_EQ(d.VcConstante, 0);
  d.bFamille_Click(6);
  EXPECT_TRUE(d.TousOutils);
  EXPECT_FALSE(d.bSelectMult->isHidden());
  d.TypePhase = "T";
  d.bFamille_Click(7);
  EXPECT_EQ(d.CodeTour, 10);
  EXPECT_EQ(d.VcConstante, 1);
  d.bPositOutil_Click(0);
  EXPECT_EQ(d.CodeTour, 11);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(DlgOutil, OkRefusesAnEmptyToolAndKeepsTheDialog) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.Doc = std::make_shared<ModeleDocument>();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  d.Champ("tbNomOutil")->setText("Fraise");
  d.bOK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_FALSE(d.Valid);
  EXPECT_EQ(d.Doc->Outils->Count(), 0);
  for (auto [n, v] : {std::pair{"tbVc", "100"}, {"tbFz", "0.1"}, {"tbFb", "1000"}, {"tbVf", "200"}, {"tbCor1", "1"},
                      {"tbNumOut", "1"}, {"tbDiam", "10"}, {"tbLongUtil", "20"}, {"tbNbDent", "2"}})
    d.Champ(n)->setText(v);
  // A diameter of -10 (coded as typed: S1, the outline gouged) is refused with its box.
  d.Champ("tbDiam")->setText("-10");
  d.bOK_Click();
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.Last().text,
            "Dimensions de l'outil incorrectes\r\nLe diamètre doit être > 0\r\n(case « Diamètre » de l'onglet OUTIL)");
  EXPECT_FALSE(d.Valid);
  EXPECT_EQ(d.Doc->Outils->Count(), 0);
  d.Champ("tbDiam")->setText("10");
  d.bOK_Click();
  EXPECT_TRUE(d.Valid);
  ASSERT_EQ(d.Doc->Outils->Count(), 1);
  EXPECT_EQ(d.Doc->Outils->Item(1)->IdOutil, 1);
  EXPECT_EQ(d.Doc->Outils->Item(1)->FamilOutil, "FM");
}

// An installation of the test's own holding the tool list and the given dimension pictures
// (VEKOutil/Jpeg), made the current one.
static fs::path InstallationImages(const std::string& nom, std::initializer_list<const char*> images) {
  const fs::path dir = fs::temp_directory_path() / (nom + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "VEKOutil" / "Jpeg");
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
  for (const char* n : images) std::ofstream(dir / "VEKOutil" / "Jpeg" / n) << "x";
  corvane::DirInstall = dir.string() + "/";
  return dir;
}

// The dimension picture of a turning tool: its own picture, the insert size in the length place;
// without it, the generic picture of its kind; a milling tool keeps its useful length.
TEST(DlgOutil, DimensionPictureAndPlaces) {
  const fs::path dir = InstallationImages("vekoutil_dim_", {"Dim15_TIPRC.jpg", "Dim5_TI.jpg"});
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.FamilleCour = "TI";
  d.SousFamilleCour = "PR";
  d.CodeTour = 15;
  d.Champ("tbTypePlaq")->setText("C");
  d.AfficheDimensions();
  const auto image = d.picDim->property("image").toString().toStdString();
  EXPECT_EQ(image, corvane::DirInstall + "VEKOutil\\Jpeg\\Dim15_TIPRC.jpg");
  EXPECT_FALSE(d.Champ("tbDimPlaquette")->isHidden());
  EXPECT_TRUE(d.Champ("tbLongUtil")->isHidden());
  EXPECT_EQ(d.Champ("tbDimPlaquette")->pos(), QPoint(40 / 15, 1200 / 15));
  EXPECT_TRUE(d.Champ("tbDiam")->isHidden());
  d.Champ("tbTypePlaq")->setText("D");
  d.AfficheDimensions();
  EXPECT_EQ(d.picDim->property("image").toString().toStdString(),
            corvane::DirInstall + "VEKOutil\\Jpeg\\Dim5_TI.jpg");
  d.FamilleCour = "FM";
  d.SousFamilleCour = "2T";
  d.CodeTour = 0;
  d.AfficheDimensions();
  EXPECT_TRUE(d.picDim->property("image").toString().isEmpty());
  EXPECT_FALSE(d.Champ("tbLongUtil")->isHidden());
  EXPECT_TRUE(d.Champ("tbDimPlaquette")->isHidden());
  EXPECT_TRUE(d.Champ("tbJaugeX")->isHidden());
  EXPECT_EQ(d.Champ("tbDiam")->pos(), QPoint(1470 / 15, 2640 / 15));
  EXPECT_EQ(rec.Count(), 0u);
  fs::remove_all(dir);
}

// A tool opened for modification shows the picture of its own insert: the picture is chosen once
// the insert type is in its field, not with the field still empty (the sub-family's default insert).
TEST(DlgOutil, ModifiedToolShowsThePictureOfItsOwnInsert) {
  const fs::path dir = InstallationImages("vekoutil_dimmodif_", {"Dim45_TIPRC.jpg", "Dim45_TIPRV.jpg"});
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Doc = std::make_shared<ModeleDocument>();
  auto o = std::make_shared<ModeleOutil>();
  o->FamilOutil = "TI";
  o->SousFamilOutil = "PR";
  o->TypePlaquette = "C";
  o->CodeTour = 45;
  o->NumPhase = 1;
  d.Doc->Outils->Add(o);
  d.Form_Load();
  d.TypePhase = "T";
  d.Modif = 1;
  d.ChargeOutil();
  EXPECT_EQ(d.Champ("tbTypePlaq")->text().toStdString(), "C");
  EXPECT_EQ(d.CodeTour, 45);
  EXPECT_EQ(d.picDim->property("image").toString().toStdString(),
            corvane::DirInstall + "VEKOutil\\Jpeg\\Dim45_TIPRC.jpg");
  for (const auto& b : rec.calls) ADD_FAILURE() << b.title << ": " << b.text;
  fs::remove_all(dir);
}

// The fields, labels and buttons each kind of tool shows.
TEST(DlgOutil, ButtonsAndPicturesByKindOfTool) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  struct Cas {
    const char *famille, *sousFamille, *phase, *tFz;
    bool dents, rayPlaq, rayonBec, vcc, taylor, tourelle, coupe;
    int vcConstante;
  };
  const Cas cas[] = {
      {"FM", "2T", "F", "fz mm/dent", true, true, false, false, true, false, true, 0},
      {"TE", "CH", "T", "f mm/tr", false, true, true, true, true, true, true, 1},
      {"TE", "BUTE", "T", "f mm/tr", false, false, false, false, false, false, false, 1},
      {"BA", "AL", "T", "f mm/tr", false, true, true, false, true, true, true, 0},
      {"FO", "AC", "T", "f mm/tr", false, false, false, false, false, true, true, 0},
  };
  for (const auto& c : cas) {
    DlgOutil d;
    d.Form_Load();
    d.TypePhase = c.phase;
    d.FamilleCour = c.famille;
    d.SousFamilleCour = c.sousFamille;
    d.imgRugo->setPixmap(QPixmap(4, 4));
    d.GereBoutonsImages();
    const std::string cle = std::string(c.famille) + " " + c.sousFamille;
    auto vu = [&](const char* nom) {
      auto* w = d.findChild<QWidget*>(nom);
      if (!w) ADD_FAILURE() << nom << " absent";
      return w && !w->isHidden();
    };
    EXPECT_EQ(d.tFz->text().toStdString(), c.tFz) << cle;
    EXPECT_EQ(d.Champ("tbFRugo")->toolTip().toStdString(), c.dents ? "Avance en mm/dent" : "Avance en mm/tr") << cle;
    EXPECT_EQ(vu("tbNbDent"), c.dents) << cle;
    EXPECT_EQ(vu("tNbDent"), c.dents) << cle;
    EXPECT_EQ(vu("tbRayPlaq"), c.rayPlaq) << cle;
    EXPECT_EQ(vu("tRayPlaq"), c.rayPlaq) << cle;
    EXPECT_EQ(vu("tbRayonBec"), c.rayonBec) << cle;
    EXPECT_EQ(vu("bVcc"), c.vcc) << cle;
    EXPECT_EQ(d.VcConstante, c.vcConstante) << cle;
    EXPECT_EQ(vu("bTaylor"), c.taylor) << cle;
    EXPECT_EQ(vu("bTourelle"), c.tourelle) << cle;
    for (const char* n : {"tbFz", "tbVc", "tFz", "tVc"}) EXPECT_EQ(vu(n), c.coupe) << cle << " " << n;
    const bool tournage = std::string(c.famille) == "TE" || std::string(c.famille) == "TI";
    if (!tournage) EXPECT_FALSE(vu("tbDiamPiece")) << cle;  // turning tools: the speed mode decides
    // A drill hides the roughness picture and leaves it as it was.
    if (std::string(c.famille) == "FO") EXPECT_FALSE(d.imgRugo->pixmap().isNull()) << cle;
  }
  for (const auto& b : rec.calls) ADD_FAILURE() << b.title << ": " << b.text;
}

// The reset of the tool fields: the rotation by the kind of tool, the teeth shown for milling
// cutters only, and the defaults of a bar stop.
TEST(DlgOutil, ResetFieldsByKindOfTool) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  struct Cas {
    const char *famille, *sousFamille, *phase;
    int sens, code;
    bool dents;
  };
  const Cas cas[] = {{"TI", "BUTE", "T", 0, -1, false}, {"TE", "CD", "T", 1, 0, false},
                     {"FM", "2T", "F", -1, 1, true},    {"FP", "SU", "T", -1, 3, true},
                     {"FO", "HS", "F", -1, 1, false}};
  for (const auto& c : cas) {
    DlgOutil d;
    d.Form_Load();
    d.TypePhase = c.phase;
    d.FamilleCour = c.famille;
    d.SousFamilleCour = c.sousFamille;
    d.Champ("tbNomOutil")->setText("ancien");
    d.Champ("tbVc")->setText("250");
    d.Champ("tbNbDent")->setText("4");
    d.RemetChamps();
    EXPECT_EQ(d.SensRotCour, c.sens) << c.famille << c.sousFamille;
    EXPECT_EQ(d.OutilTournantCour, c.code) << c.famille << c.sousFamille;
    EXPECT_EQ(d.Champ("tbNbDent")->text(), "1");
    EXPECT_EQ(!d.Champ("tbNbDent")->isHidden(), c.dents) << c.famille;
    const bool bute = std::string(c.sousFamille) == "BUTE";
    const std::pair<const char*, const char*> attendu[] = {
        {"tbNomOutil", bute ? "Butée" : ""}, {"tbDiam", bute ? "10" : "0"}, {"tbLongUtil", bute ? "20" : "0"},
        {"tbVc", bute ? "100" : "0"},        {"tbFb", bute ? "1000" : "0"}, {"tbFz", bute ? "0.1" : "0"},
        {"tbVf", bute ? "100" : "0"},        {"tbDimPlaquette", bute ? "10" : "0"}, {"tbCor1", "0"}};
    for (const auto& [n, v] : attendu) EXPECT_EQ(d.Champ(n)->text(), QString::fromUtf8(v)) << n;
  }
  EXPECT_EQ(rec.Count(), 0u);
}

// The holder options and the roughness labels, found by their names as the form gives them.
TEST(DlgOutil, HolderOptionsAndRoughnessWiring) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.Form_Load();
  d.TypePhase = "F";
  d.bFamille_Click(0);
  auto* b = d.findChild<QRadioButton*>("opAdapt_2");
  ASSERT_NE(b, nullptr);
  b->click();
  EXPECT_EQ(d.OptAdapt, 2);
  d.findChild<QRadioButton*>("opAttache_1")->click();
  EXPECT_EQ(d.OptAttache, 1);
  d.Champ("tbFRugo")->setText("0.1");
  d.Champ("tbNbDent")->setText("4");
  d.Champ("tbDiam")->setText("20");
  d.CalculRugosite();
  EXPECT_EQ(d.findChild<QLabel*>("tRugoFval")->text().toStdString(), "2\r\n\r\n0.13\r\n0.12");
  d.FamilleCour = "TE";
  d.Champ("tbRayPlaq")->setText("0.8");
  d.Champ("tbFRugo")->setText("0.2");
  d.CalculRugosite();
  EXPECT_EQ(d.tRugoT->text().toStdString(), "6.25");
  auto* tb = d.findChild<QToolBar*>("Toolbar1");
  ASSERT_NE(tb, nullptr);
  ASSERT_EQ(tb->actions().size(), 5);
  EXPECT_TRUE(tb->actions()[1]->isSeparator());
  EXPECT_EQ(tb->actions()[3]->objectName().toStdString(), "BibSave");
  EXPECT_EQ(tb->actions()[4]->toolTip().toStdString(), "Supprime l'outil courant de la bibliothèque");
  EXPECT_EQ(rec.Count(), 0u);
}

// F1 is kept from the tool dialog from its load: OK gives it back at once, even when the tool is
// refused and the dialog stays; Cancel gives it back, but not while it only leaves the multiple
// selection.
TEST(DlgOutil, HelpKeyIgnoredFromTheLoadToOkOrCancel) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  rt::MsgBoxRecorder rec;
  for (const char* fin : {"OK", "Annuler"}) {
    SCOPED_TRACE(fin);
    DlgOutil d;
    int aides = 0;
    auto* raccourci = new QShortcut(QKeySequence(Qt::Key_F1), &d);
    QObject::connect(raccourci, &QShortcut::activated, [&] { ++aides; });
    auto f1 = [&] {
      d.show();
      QApplication::setActiveWindow(&d);
      QTest::keyClick(d.lSousFamille, Qt::Key_F1);
    };
    d.Form_Load();
    d.Doc = std::make_shared<ModeleDocument>();
    d.TypePhase = "F";
    d.bFamille_Click(6);
    f1();
    EXPECT_EQ(aides, 0);
    if (std::string(fin) == "OK") {
      d.bOK_Click();  // an empty tool: refused, the dialog stays open
      EXPECT_FALSE(d.Valid);
      EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
    } else {
      d.bSelectMult_Click();
      d.bCancel_Click();  // leaves the multiple selection only
      f1();
      EXPECT_EQ(aides, 0);
      d.bCancel_Click();
    }
    f1();
    EXPECT_EQ(aides, 1);
  }
}
