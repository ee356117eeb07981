// The cutting conditions of the tool dialog as a user types them: each field entered (a focus
// event) and typed, the linked fields read back. Values worked out by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"

namespace {

using Champs = std::vector<std::pair<std::string, std::string>>;

// The user enters a field and types a text.
void Tape(DlgOutil& d, const std::string& nom, const std::string& texte) {
  QFocusEvent e(QEvent::FocusIn);
  QApplication::sendEvent(d.Champ(nom), &e);
  d.Champ(nom)->setText(QString::fromStdString(texte));
}

// A dialog on a tool of the family's first sub-family, its fields filled as a loaded tool's.
void Prepare(DlgOutil& d, int famille, const std::string& phase, const Champs& champs) {
  corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
  d.Form_Load();
  d.TypePhase = phase;
  d.bFamille_Click(famille);
  d.ChampActif = 0;
  for (const auto& [n, v] : champs) d.Champ(n)->setText(QString::fromStdString(v));
}

std::string T(const DlgOutil& d, const std::string& nom) { return d.Champ(nom)->text().toStdString(); }

}  // namespace

TEST(Conditions, FieldsFollowWhatTheUserTypes) {
  const Champs fraise = {{"tbDiam", "20"}, {"tbNbDent", "4"}, {"tbFz", "0.1"}, {"tbFRugo", "0.1"}};
  struct Cas {
    const char* quoi;
    int famille;  // 0 FM, 7 TE
    std::string phase;
    Champs avant;
    Champs saisies;  // typed in order, each after entering its field
    Champs attendus;
  } cas[] = {
      {"Vc gives N and Vf", 0, "F", fraise, {{"tbVc", "200"}}, {{"tbFb", "3183"}, {"tbVf", "1273"}, {"tbBCVc", "200"}}},
      {"then N gives Vc and Vf", 0, "F", fraise, {{"tbVc", "200"}, {"tbFb", "3000"}},
       {{"tbVc", "188.5"}, {"tbVf", "1200"}, {"tbBCVc", "188.5"}}},
      {"Vf gives f twice", 0, "F", {{"tbDiam", "20"}, {"tbNbDent", "4"}, {"tbFb", "2500"}, {"tbFz", "0.3"}},
       {{"tbVf", "1000"}}, {{"tbFz", "0.1"}, {"tbFRugo", "0.1"}, {"tbBCf", "0.1"}}},
      {"Vf with Z 0 changes nothing", 0, "F", {{"tbNbDent", "0"}, {"tbFb", "2500"}, {"tbFz", "0.3"}, {"tbFRugo", "0.3"}},
       {{"tbVf", "1000"}}, {{"tbFz", "0.3"}, {"tbFRugo", "0.3"}}},
      {"a turning tool takes the workpiece diameter", 7, "T", {{"tbDiam", "0"}, {"tbDiamPiece", "50"}},
       {{"tbVc", "180"}}, {{"tbFb", "1146"}}},
      {"a negative speed counts by its size", 0, "F", fraise, {{"tbVc", "-200"}}, {{"tbFb", "3183"}, {"tbVf", "1273"}}},
      {"f and Z give Vf", 0, "F", {{"tbDiam", "20"}, {"tbFb", "1000"}, {"tbFz", "0.1"}}, {{"tbNbDent", "3"}},
       {{"tbVf", "300"}, {"tbFRugo", "0.1"}}},
      {"a new diameter gives N and the X gauge", 0, "F", {{"tbVc", "100"}, {"tbNbDent", "2"}, {"tbFz", "0.05"}},
       {{"tbDiam", "10"}}, {{"tbFb", "3183"}, {"tbVf", "318"}, {"tbJaugeX", "5"}}},
      {"the calculator: N gives the diameter", 7, "T", {{"tbVc", "200"}}, {{"tbFreqVcc", "1000"}},
       {{"tbDvcc", "63.66"}}},
      {"the calculator: the diameter gives N", 7, "T", {{"tbVc", "200"}}, {{"tbDvcc", "50"}}, {{"tbFreqVcc", "1273"}}},
      {"the calculator emptied by a zero", 7, "T", {{"tbVc", "200"}, {"tbDvcc", "12"}}, {{"tbFreqVcc", "0"}},
       {{"tbDvcc", ""}}},
      {"the feed of the roughness gives f", 0, "F", fraise, {{"tbFRugo", "0.2"}}, {{"tbFz", "0.2"}}},
  };
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    Prepare(d, c.famille, c.phase, c.avant);
    for (const auto& [n, v] : c.saisies) Tape(d, n, v);
    for (const auto& [n, v] : c.attendus) EXPECT_EQ(T(d, n), v) << c.quoi << ": " << n;
    EXPECT_EQ(rec.Count(), 0u) << c.quoi;
  }
}

// Entering a field holding "0" empties it first, under the previous focus code: with code 1,
// N and Vf drop to 0 and the empty text reaches the bank's proposal box.
TEST(Conditions, EnteringZeroSpeedRunsUnderThePreviousCode) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, 0, "F", {{"tbDiam", "20"}, {"tbNbDent", "4"}, {"tbFz", "0.1"}});
  Tape(d, "tbVc", "200");
  d.ChampActif = 0;
  d.Champ("tbVc")->setText("0");
  d.ChampActif = 1;
  QFocusEvent e(QEvent::FocusIn);
  QApplication::sendEvent(d.Champ("tbVc"), &e);
  EXPECT_EQ(T(d, "tbVc"), "");
  EXPECT_EQ(T(d, "tbFb"), "0");
  EXPECT_EQ(T(d, "tbVf"), "0");
  EXPECT_EQ(d.tbBCVc->text().toStdString(), "");
  EXPECT_EQ(d.ChampActif, 1);
}

TEST(Conditions, Roughness) {
  rt::MsgBoxRecorder rec;
  DlgOutil t;
  Prepare(t, 7, "T", {{"tbRayonBec", "0.8"}});
  EXPECT_EQ(T(t, "tbRayPlaq"), "0.8");
  Tape(t, "tbFz", "0.2");
  EXPECT_EQ(t.tRugoT->text().toStdString(), "6.25");
  // A radius typed negative counts by its size, as every field the recomputations read.
  Tape(t, "tbRayonBec", "-0.8");
  EXPECT_EQ(t.tRugoT->text().toStdString(), "6.25");
  Tape(t, "tbRayonBec", "0");
  EXPECT_EQ(t.tRugoT->text().toStdString(), "");

  DlgOutil f;
  Prepare(f, 0, "F", {{"tbDiam", "20"}, {"tbNbDent", "4"}});
  Tape(f, "tbFz", "0.1");
  EXPECT_EQ(f.tRugoFval->text().toStdString(), "2\r\n\r\n0.13\r\n0.12");
  EXPECT_EQ(rec.Count(), 0u);
  // D/2 equal to Z·f/π divides by zero: the step is reported and the label keeps its text.
  f.ChampActif = 0;
  f.Champ("tbNbDent")->setText("1");
  rec.Clear();
  f.Champ("tbDiam")->setText("2");
  Tape(f, "tbFRugo", "3.14159265358979");
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.substr(0, rec.Last().text.find('\r')), "Calcul de la rugosité");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
}

// The speed mode: constant cutting speed hides N and Vf; back to constant spindle speed with
// Vc 200 and N 1000 the workpiece diameter is 63.7.
TEST(Conditions, SpeedModeAndLimitDiameter) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, 7, "T", {});
  ASSERT_EQ(d.VcConstante, 1);
  EXPECT_EQ(d.tVcc->text().toStdString(), "Vc constante");
  EXPECT_TRUE(d.Champ("tbFb")->isHidden());
  EXPECT_TRUE(d.findChild<QLabel*>("tVf")->isHidden());
  EXPECT_FALSE(d.pFreqVcc->isHidden());
  // The limit diameter follows the maximum spindle speed in this mode only.
  Tape(d, "tbVc", "200");
  Tape(d, "tbFreqMax", "2000");
  EXPECT_EQ(d.tNLimite->text().toStdString(), "2000");
  EXPECT_EQ(d.tDLimite->text().toStdString(), "31.83");
  d.ChampActif = 0;
  d.Champ("tbFb")->setText("1000");
  d.bVcc_Click();
  EXPECT_EQ(d.VcConstante, 0);
  EXPECT_EQ(d.tVcc->text().toStdString(), "N constante");
  EXPECT_EQ(d.bVcc->property("icone").toString().toStdString(), "VCC_0");
  EXPECT_EQ(T(d, "tbDiamPiece"), "63.7");
  EXPECT_FALSE(d.Champ("tbFb")->isHidden());
  EXPECT_FALSE(d.Champ("tbDiamPiece")->isHidden());
  EXPECT_TRUE(d.pFreqVcc->isHidden());
  Tape(d, "tbFreqMax", "3000");
  EXPECT_EQ(d.tNLimite->text().toStdString(), "2000");
  EXPECT_EQ(rec.Count(), 0u);
}

// The corrector follows the tool number until the user makes it differ, and again once equal.
TEST(Conditions, CorrectorFollowsTheToolNumber) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, 0, "F", {{"tbNumOut", "1"}, {"tbCor1", "1"}});
  const std::vector<std::tuple<const char*, const char*, const char*>> pas = {
      {"tbNumOut", "5", "5"}, {"tbCor1", "7", "7"}, {"tbNumOut", "6", "7"}, {"tbCor1", "6", "6"},
      {"tbNumOut", "8", "8"}};
  for (const auto& [champ, texte, cor] : pas) {
    Tape(d, champ, texte);
    EXPECT_EQ(T(d, "tbCor1"), cor) << champ << " " << texte;
  }
  // The Z gauge is shown in two boxes: the one entered leads.
  Tape(d, "tbJaugeZ", "120");
  EXPECT_EQ(T(d, "tbJaugeZ2"), "120");
  Tape(d, "tbJaugeZ2", "95");
  EXPECT_EQ(T(d, "tbJaugeZ"), "95");
  EXPECT_EQ(rec.Count(), 0u);
}

// An overflow is the step's error; the fields written before it keep their text.
TEST(Conditions, OverflowIsReported) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, 0, "F", {{"tbDiam", "1e-300"}, {"tbNbDent", "4"}, {"tbFz", "0.1"}, {"tbFb", "10"}});
  Tape(d, "tbVc", "1e300");
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.calls[0].text.substr(0, rec.calls[0].text.find('\r')), "Modification de la Vitesse de coupe");
  EXPECT_EQ(T(d, "tbFb"), "10");
}
