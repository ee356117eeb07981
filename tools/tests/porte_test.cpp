// The holder drawing with its boxes, the coolant and the rotation buttons of the tool dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own install folder under the system temp directory, filled with copied
// drawings and icons, and points corvane::DirInstall at it. SetUp must have run before a DlgOutil
// is built, so the tests create the dialog in their own bodies. DirInstall is a global that
// TearDown leaves alone, so it names a deleted folder until the next SetUp.
class Porte : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_porte_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left; copy_file throws when
    // its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil/Jpeg");
    fs::create_directories(dir / "VEKOutil/Icones");
    // The installed pictures but one, so that a missing drawing shows too.
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_DIST_DIR) / "VEKOutil/Jpeg"))
      if (e.path().filename().string().rfind("Attache_", 0) == 0 && e.path().filename() != "Attache_12.jpg")
        fs::copy_file(e.path(), dir / "VEKOutil/Jpeg" / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_DIST_DIR) / "VEKOutil/Icones"))
      fs::copy_file(e.path(), dir / "VEKOutil/Icones" / e.path().filename());
    corvane::DirInstall = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  // A click on an option's round box (the rest of its row is no hit).
  static void Option(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
  // A QIcon does not tell which picture it came from, so the checks read the name from the
  // button's "icone" property. A property that was not set gives an empty string.
  static std::string Icone(QPushButton* b) { return b->property("icone").toString().toStdString(); }
  // A grab of the dialog on a tab, when VEKOUTIL_PNG names a folder to keep it in.
  static void Photo(DlgOutil& d, int onglet, const char* nom) {
    // Without the variable the dialog is left untouched. With it, the dialog comes back resized,
    // on another tab and hidden.
    const char* dossier = std::getenv("VEKOUTIL_PNG");
    if (!dossier) return;
    d.resize(900, 720);
    d.SSTab1->setCurrentIndex(onglet);
    d.show();
    d.grab().save(QString(dossier) + "/" + nom);
    d.hide();
  }
  fs::path dir;
};

}  // namespace

TEST_F(Porte, BoxesFollowTheChosenParts) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.show();
  // The isVisible checks in the loop need the dialog shown and this page current. isHidden reads
  // only the widget's own flag.
  d.SSTab1->setCurrentIndex(2);
  ASSERT_TRUE(d.picCorpsOutil);
  EXPECT_EQ(d.frmAttache->objectName(), "frmAttache");
  EXPECT_EQ(d.frmAdapt->objectName(), "frmAdapt");
  EXPECT_LT(d.frmAttache->x(), d.frmAdapt->x());  // the attachment's frame at the left
  // Rows in twips, 15 a pixel; -1 hidden.
  struct Cas {
    // Indexes of the buttons to click; 0 hides that part's boxes. The picture name puts adapt
    // first: attache 1 with adapt 2 gives Attache_21.jpg.
    int attache, adapt;
    // Each part shown pushes what stands below it down by 840 twips: with both, the body row is
    // 2640 + 840 + 840 = 4320.
    int attache1, adapt1, adapt2, corps;
    const char* image;
  } cas[] = {{0, 0, -1, -1, -1, 2640, "Attache_00.jpg"},
             {2, 0, 2640, -1, -1, 3480, "Attache_02.jpg"},
             {0, 1, -1, 2640, 3000, 3480, "Attache_10.jpg"},
             {1, 2, 2640, 3480, 3840, 4320, "Attache_21.jpg"},
             {2, 1, 2640, 3480, 3840, 4320, ""}};  // Attache_12.jpg missing: empty drawing, boxes arranged
  // One dialog goes through the cases in order, so each row also tests the change from the
  // arrangement before it.
  for (const auto& c : cas) {
    Option(d.opAttache[c.attache]);
    Option(d.opAdapt[c.adapt]);
    // Turns pixels into twips: a box at y = 176 gives 2640.
    auto y = [&](const char* n) { return !d.Champ(n)->isHidden() ? d.Champ(n)->y() * 15 : -1; };
    EXPECT_EQ(y("tbAttacheD1"), c.attache1) << c.attache << c.adapt;
    // The attachment comes first, so its second row stays at 3000 whenever it is shown and needs
    // no column of its own.
    EXPECT_EQ(y("tbAttacheL2"), c.attache1 < 0 ? -1 : 3000) << c.attache << c.adapt;
    EXPECT_EQ(y("tbAdaptD1"), c.adapt1) << c.attache << c.adapt;
    EXPECT_EQ(y("tbAdaptL1"), c.adapt1) << c.attache << c.adapt;
    EXPECT_EQ(y("tbAdaptD2"), c.adapt2) << c.attache << c.adapt;
    EXPECT_EQ(y("tbDiamCorps"), c.corps) << c.attache << c.adapt;
    EXPECT_EQ(y("tbLongOutil"), c.corps) << c.attache << c.adapt;
    EXPECT_LT(d.Champ("tbDiamCorps")->x(), d.Champ("tbLongOutil")->x());
    const std::string image = d.imgCorpsOutil->property("image").toString().toStdString();
    if (*c.image) {
      EXPECT_NE(image.find(c.image), std::string::npos) << image;
      EXPECT_FALSE(d.imgCorpsOutil->pixmap().isNull());
    } else {
      EXPECT_EQ(image, "");
      EXPECT_TRUE(d.imgCorpsOutil->pixmap().isNull());
    }
    EXPECT_TRUE(d.Champ("tbJaugeZ2")->isVisible());
    EXPECT_TRUE(d.imgCorpsOutil->isVisible());
  }
  // The values left by the last case, attache 2 and adapt 1.
  EXPECT_EQ(d.OptAdapt, 1);
  EXPECT_EQ(d.OptAttache, 2);
  // Hidden boxes keep their texts.
  Option(d.opAttache[2]);
  d.Champ("tbAttacheD1")->setText("63");
  Option(d.opAttache[0]);
  EXPECT_TRUE(d.Champ("tbAttacheD1")->isHidden());
  Option(d.opAttache[2]);
  EXPECT_EQ(d.Champ("tbAttacheD1")->text(), "63");
  // The missing drawing raised no message box either.
  EXPECT_EQ(rec.Count(), 0u);
  Option(d.opAdapt[2]);
  Photo(d, 2, "plus.png");
}

// Modes run from 0 to 3 and match the digit in the icon name. A value above the range ends at 3, a
// negative one hides both button and label.
TEST_F(Porte, CoolantStepsThroughItsModes) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.show();
  int m = 7;
  d.SetArrosage(m);
  EXPECT_EQ(m, 7);  // the caller's variable is not changed
  EXPECT_EQ(d.ArrosageCour, 3);
  EXPECT_EQ(d.tArro->text(), "Arrosage 1 et 2");
  EXPECT_EQ(Icone(d.bArro), "ARRO_3");
  EXPECT_FALSE(d.bArro->icon().isNull());
  m = -4;
  d.SetArrosage(m);
  EXPECT_TRUE(d.bArro->isHidden());
  EXPECT_TRUE(d.tArro->isHidden());
  m = 1;
  d.SetArrosage(m);
  // What each click should give, starting from mode 1: 2, 3, 0, then 1 again, so the fourth click
  // proves the wrap.
  const char* suite[4][2] = {{"Arrosage 2", "ARRO_2"}, {"Arrosage 1 et 2", "ARRO_3"}, {"Arrêt arrosage", "ARRO_0"},
                             {"Arrosage 1", "ARRO_1"}};
  for (const auto& s : suite) {
    QTest::mouseClick(d.bArro, Qt::LeftButton);
    EXPECT_EQ(d.tArro->text().toStdString(), s[0]);
    EXPECT_EQ(Icone(d.bArro), s[1]);
  }
  EXPECT_EQ(rec.Count(), 0u);
}

// The second argument of SetSensRot picks the layout: 0 spindle alone, 1 tool alone, 2 both with
// the spindle active, 3 both with the tool active, negative none. The first is the sense, 1 for
// Trigo and -1 for Horaire.
TEST_F(Porte, RotationOfTheSpindleAndTheTool) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.show();
  // Sums up a button and its label as "icon text", or "-" when hidden, and checks on each call
  // that the two are hidden together.
  auto etat = [&](int i) {
    EXPECT_EQ(d.bSensRot[i]->isHidden(), d.tSensRot[i]->isHidden());
    return !d.bSensRot[i]->isHidden() ? Icone(d.bSensRot[i]) + " " + d.tSensRot[i]->text().toStdString() : "-";
  };
  int s = 1, m = 2;
  d.SetSensRot(s, m);
  EXPECT_EQ(etat(0), "SROT_T_T Trigo");
  EXPECT_EQ(etat(1), "SROT_F_OFF Fixe");
  EXPECT_EQ(d.bSensRot[0]->toolTip(), "Sens de Rotation de la broche");
  EXPECT_EQ(d.bSensRot[1]->toolTip(), "Sens de Rotation de l'outil");
  QTest::mouseClick(d.bSensRot[1], Qt::LeftButton);  // the tool turns, the spindle stops
  // The inactive side differs by part: the spindle reads "Arrêt", the tool "Fixe".
  EXPECT_EQ(etat(0), "SROT_T_OFF Arrêt");
  EXPECT_EQ(etat(1), "SROT_F_T Trigo");
  EXPECT_EQ(d.OutilTournantCour, 3);
  Photo(d, 1, "outil.png");
  QTest::mouseClick(d.bSensRot[1], Qt::LeftButton);  // the active button steps the sense
  EXPECT_EQ(etat(1), "SROT_F_H Horaire");
  EXPECT_EQ(d.SensRotCour, -1);
  QTest::mouseClick(d.bSensRot[0], Qt::LeftButton);  // back to the spindle, sense kept
  EXPECT_EQ(d.OutilTournantCour, 2);
  EXPECT_EQ(etat(0), "SROT_T_H Horaire");
  EXPECT_EQ(etat(1), "SROT_F_OFF Fixe");
  // The tool alone: one button whose clicks cycle the senses.
  s = -1;
  // With the tool alone, button 0 takes over the tool's icons and tooltip, and button 1 goes.
  m = 1;
  d.SetSensRot(s, m);
  EXPECT_EQ(etat(0), "SROT_F_H Horaire");
  EXPECT_EQ(etat(1), "-");
  EXPECT_EQ(d.bSensRot[0]->toolTip(), "Sens de Rotation de l'outil");
  // Starts from Horaire, so the third click closes the cycle.
  for (const char* attendu : {"SROT_F_A Arrêt", "SROT_F_T Trigo", "SROT_F_H Horaire"}) {
    QTest::mouseClick(d.bSensRot[0], Qt::LeftButton);
    EXPECT_EQ(etat(0), attendu);
  }
  // No rotation control: all four hidden, no icon changed.
  s = 1;
  m = -1;
  d.SetSensRot(s, m);
  EXPECT_EQ(etat(0), "-");
  EXPECT_EQ(etat(1), "-");
  // The icon is still the one from the last click, while the stored sense has already moved to 1.
  EXPECT_EQ(Icone(d.bSensRot[0]), "SROT_F_H");
  EXPECT_EQ(d.SensRotCour, 1);
  // Out of range: brought into range.
  s = -5;
  // The sense -5 becomes -1, and layout 0 brings button 0 back with the spindle's icons and
  // tooltip.
  m = 0;
  d.SetSensRot(s, m);
  EXPECT_EQ(etat(0), "SROT_T_H Horaire");
  EXPECT_EQ(etat(1), "-");
  EXPECT_EQ(d.SensRotCour, -1);
  EXPECT_EQ(d.bSensRot[0]->toolTip(), "Sens de Rotation de la broche");
  EXPECT_FALSE(d.bSensRot[0]->icon().isNull());
  EXPECT_EQ(rec.Count(), 0u);
}
