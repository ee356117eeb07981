// The small controls driven offscreen through their named widgets.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "controls/Icones.h"
#include "controls/PetitsControles.h"
#include "controls/VekUtil.h"

using vek::NomImage;

// At most three decimals are kept and trailing zeros go: 1.23456 gives "1.235" and 2.5 stays
// "2.5". A value that rounds to zero also loses its sign, so -0.0004 gives "0", not "-0".
TEST(VekUtil, FormatNombreIsTheSharedNumberText) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {12, "12"}, {0.5, "0.5"}, {-0.5, "-0.5"}, {1.23456, "1.235"},
      {1234.5678, "1234.568"}, {-0.0004, "0"}, {2.5, "2.5"}};
  for (auto [v, s] : cases) EXPECT_EQ(vek::FormatNombre(v), s) << v;
}

// Reading stops at the first character that cannot belong to the number, and a comma is one:
// "12,5" gives 12. Spaces are skipped, so "1 5" gives 15; text with no leading number gives 0
// instead of an error.
TEST(VekUtil, NumberReadingIsLenient) {
  const std::pair<const char*, double> cases[] = {
      {"12,5", 12}, {"1 5", 15}, {"abc", 0}, {"", 0}, {"&H10", 16}, {"&O10", 8}, {"-2.5E1", -25}};
  for (auto [s, v] : cases) EXPECT_DOUBLE_EQ(vek::Nombre(QString::fromUtf8(s)), v) << s;
}

TEST(Avalant, SetAndClick) {
  vek::Avalant a;
  EXPECT_EQ(a.GetAvalant(), 1);
  EXPECT_EQ(NomImage(a.bAval), "AVALANT");
  EXPECT_EQ(a.lAval->text(), "Avalant");
  a.SetAvalant(0);
  EXPECT_EQ(a.lAval->text(), "Opposition");
  EXPECT_EQ(NomImage(a.bAval), "OPPOSITION");
  EXPECT_EQ(a.GetAvalant(), 0);
  a.SetAvalant(1);
  EXPECT_EQ(a.lAval->text(), "Avalant");
  EXPECT_EQ(a.GetAvalant(), 1);
  a.SetAvalant(-1);
  // The test never shows the control, so isVisible() would be false in every case; isHidden()
  // tells whether the widget itself was hidden.
  EXPECT_TRUE(a.bAval->isHidden());
  EXPECT_TRUE(a.lAval->isHidden());
  // A value outside 0 and 1 hides the pair but leaves the stored choice as it was, here the 1 set
  // before.
  EXPECT_EQ(a.GetAvalant(), 1);
  a.SetAvalant(7);
  EXPECT_TRUE(a.bAval->isHidden());
  EXPECT_EQ(a.GetAvalant(), 1);
  // click() works on a hidden button as long as it is enabled, so the toggle starts from the kept
  // 1 and gives 0.
  a.bAval->click();
  EXPECT_EQ(a.GetAvalant(), 0);
}

TEST(SensRot, ClampedSenseAndModeThree) {
  vek::SensRot s;
  // Both arguments are clamped to their upper bounds: sense 5 becomes 1 and mode 9 becomes 3.
  s.SetSensRot(5, 9);
  EXPECT_EQ(s.GetSensRot(), 1);
  EXPECT_EQ(s.GetTournant(), 3);
  EXPECT_FALSE(s.bSens[0]->isHidden());
  EXPECT_FALSE(s.bSens[1]->isHidden());
  EXPECT_EQ(NomImage(s.bSens[0]), "SROT_T_OFF");
  EXPECT_EQ(s.lSens[0]->text(), QString::fromUtf8("Arrêt"));
  EXPECT_EQ(NomImage(s.bSens[1]), "SROT_F_T");
  EXPECT_EQ(s.lSens[1]->text(), "Trigo");
}

TEST(SensRot, ModeOneClicksCycleTheSense) {
  vek::SensRot s;
  s.SetSensRot(-1, 1);
  EXPECT_EQ(NomImage(s.bSens[0]), "SROT_F_H");
  EXPECT_EQ(s.bSens[0]->toolTip(), "Sens de Rotation de l'outil");
  EXPECT_TRUE(s.bSens[1]->isHidden());
  const char* words[] = {"Arrêt", "Trigo", "Horaire"};
  // The senses follow the start value -1: the clicks give 0, then 1, then -1 again. Each entry
  // pairs with the caption at the same index in words.
  const short senses[] = {0, 1, -1};
  for (int k = 0; k < 3; ++k) {
    s.bSens[0]->click();
    EXPECT_EQ(s.lSens[0]->text(), QString::fromUtf8(words[k]));
    EXPECT_EQ(s.GetSensRot(), senses[k]);
  }
}

TEST(SensRot, SwitchingTheActivePairKeepsTheSense) {
  vek::SensRot s;
  s.SetSensRot(-1, 2);
  EXPECT_EQ(NomImage(s.bSens[0]), "SROT_T_H");
  EXPECT_EQ(NomImage(s.bSens[1]), "SROT_F_OFF");
  EXPECT_EQ(s.lSens[1]->text(), "Fixe");
  // In mode 2 the second pair is the inactive one. Clicking it makes it active, mode 3, and
  // carries the sense -1 over instead of advancing the cycle.
  s.bSens_Click(1);
  EXPECT_EQ(s.GetTournant(), 3);
  EXPECT_EQ(s.GetSensRot(), -1);
  EXPECT_EQ(NomImage(s.bSens[0]), "SROT_T_OFF");
  EXPECT_EQ(s.lSens[0]->text(), QString::fromUtf8("Arrêt"));
  EXPECT_EQ(NomImage(s.bSens[1]), "SROT_F_H");
  s.bSens_Click(0);
  EXPECT_EQ(s.GetTournant(), 2);
  EXPECT_EQ(NomImage(s.bSens[1]), "SROT_F_OFF");
  EXPECT_EQ(s.lSens[1]->text(), "Fixe");
  EXPECT_EQ(NomImage(s.bSens[0]), "SROT_T_H");
}

TEST(SensRot, HiddenModeAndRotationTooLowToShow) {
  vek::SensRot s;
  s.SetSensRot(0, -1);
  EXPECT_TRUE(s.bSens[0]->isHidden());
  EXPECT_TRUE(s.lSens[1]->isHidden());
  EXPECT_EQ(s.GetTournant(), -1);
  EXPECT_EQ(s.GetSensRot(), 0);
  s.SetSensRot(-3, 0);  // a sense of -2 or lower stores -1 but shows no icon
  EXPECT_EQ(s.GetSensRot(), -1);
  EXPECT_EQ(NomImage(s.bSens[0]), "");
  EXPECT_EQ(s.bSens[0]->toolTip(), "Sens de Rotation de la broche");
}

TEST(Arrosage, SetClampsAndHides) {
  vek::Arrosage a;
  EXPECT_EQ(a.lArro->text(), QString::fromUtf8("Arrêt Arrosage"));
  a.SetArrosage(9);
  EXPECT_EQ(a.lArro->text(), "Arrosage 1 et 2");
  EXPECT_EQ(NomImage(a.bArro), "ARRO_3");
  EXPECT_EQ(a.GetArrosage(), 3);
  a.bArro->click();
  EXPECT_EQ(a.GetArrosage(), 0);
  EXPECT_EQ(NomImage(a.bArro), "ARRO_0");
  EXPECT_EQ(a.lArro->text(), QString::fromUtf8("Arrêt arrosage"));
  // Unlike SetAvalant, a negative value is stored, clamped to -1, as well as hiding the pair.
  a.SetArrosage(-4);
  EXPECT_TRUE(a.bArro->isHidden());
  EXPECT_TRUE(a.lArro->isHidden());
  EXPECT_EQ(a.GetArrosage(), -1);
  EXPECT_EQ(NomImage(a.bArro), "ARRO_0");  // a hidden pair keeps its icon
}

TEST(Icones, UnknownNamesRaiseAndNamesIgnoreCase) {
  EXPECT_TRUE(vek::EstIcone("srot_f_t"));
  for (const char* n : {"TROU_91_OFF", "SURF_4", "T_DEG_E2", "ARRO_4"}) EXPECT_FALSE(vek::EstIcone(n)) << n;
  EXPECT_THROW(vek::Icone("SURF_4"), std::exception);
  EXPECT_EQ(vek::Icone("surf_1").size(), QSize(32, 32));
}

// An icon's caption stands whole inside it: no ink just inside its frame, left and right, where
// the caption runs (a long one such as "ZSECU+" or "OPPOSIT" once lost its ends).
TEST(Icones, CaptionsStayInsideTheIcon) {
  for (const std::string& nom : vek::NomsIconesListe()) {
    // Icone throws for a name EstIcone refuses, so such names in the list are passed over.
    if (!vek::EstIcone(nom)) continue;
    const QImage im = vek::Icone(nom).toImage().convertToFormat(QImage::Format_ARGB32);
    // A fatal check, since the pixel reads below reach column 29 and row 30 and need the full 32
    // by 32 image.
    ASSERT_EQ(im.size(), QSize(32, 32)) << nom;
    for (int x : {2, 29})
      for (int y = 21; y <= 30; ++y) {
        const QRgb p = im.pixel(x, y);
        // Ink means a pixel both more than half opaque and dark: opaque black (alpha 255, gray 0)
        // counts, a pale smoothed edge does not.
        EXPECT_FALSE(qAlpha(p) > 128 && qGray(p) < 80) << nom << " at " << x << "," << y;
      }
  }
}
