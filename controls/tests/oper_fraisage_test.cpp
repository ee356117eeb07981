// The milling control driven offscreen through its named widgets, boxes recorded.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <clocale>
#include <locale>
#include <stdexcept>
#include <filesystem>
#include <unistd.h>

#include <QImage>

#include "controls/OperFraisage.h"
#include "controls/PetitsControles.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using vek::NomImage;
using vek::OperFraisage;

namespace {

// Values of one operation in the order SetPasses takes them.
struct Valeurs {
  // Each member's place in Tab() is also the index of the box that shows it: tbVal[0] is the
  // safety height, tbVal[2] the pass, tbVal[3] the last pass, tbVal[6] the diameter, tbVal[8] the
  // depth. With the defaults, pass and depth are 0, so a test sets only what it measures.
  double zsecu = 50, garde = 2, passe = 0, derpasse = 0, surepz = 0, surepxy = 0, diam = 0,
         depasse = 0, prof = 0, profBrut = 0, profForme = 0;
  // The order is the contract with SetPasses, which takes the values by position. Swapping two of
  // them would still compile and would fill the wrong boxes.
  std::vector<double> Tab() const {
    return {zsecu, garde, passe, derpasse, surepz, surepxy, diam, depasse, prof, profBrut, profForme};
  }
};

// Loads one operation the way the tests need it: the attributes first, then SetPasses, whose
// layout depends on the type and on blind or through. Calling it again on the same control is a
// reload, which several tests use to see what survives from the load before.
void Charge(OperFraisage& c, short type, bool debouchant, const Valeurs& v, short attr = 0,
            short extBrut = 0) {
  // No picture file can be found here, yet NomImage still gives the name the control chose, so the
  // tests check the choice of picture without needing the files.
  c.chbmp = "/nonexistent/VekOper\\";
  c.debouchant = debouchant;
  c.AttrImage = attr;
  c.Typoper = type;
  c.ExtBrut = extBrut;
  c.SetPasses("20", v.Tab());
}

}  // namespace

// Blind, the height to cut is depth less last pass less bottom allowance: 10 - 0.5 - 0.5 = 9, so
// three passes of 3. Through, it is depth plus overrun: 10 + 1 = 11, at most 4 each, so three of
// 3.667. The count is rounded up and the pass shrunk to fit, as 10 by 3 gives four of 2.5.
TEST(OperFraisagePasses, PassTable) {
  struct C {
    bool through;
    double depth, last, allowance, overrun, pass;
    const char* text;
    const char* warning;  // "" for none
  };
  // The edge rows: 6.02 by 3 stays at two passes of 3.010, so a slight excess over the asked pass
  // adds none. A pass of 0 gives an empty text. A height below zero (2 - 3, or 5 - 6) warns and
  // shows nothing, but a depth of 0 with an allowance of 3 stays silent.
  const C cases[] = {
      {false, 10, 0.5, 0.5, 0, 3, "3*3.000", ""},
      {false, 10, 0, 0, 0, 3, "4*2.500", ""},
      {false, 6.02, 0, 0, 0, 3, "2*3.010", ""},
      {true, 10, 0, 0, 1, 4, "3*3.667", ""},
      {false, 10, 0, 0, 0, 0, "", ""},
      {false, 2, 0, 3, 0, 1, "", "Surépaisseur de fond incorrecte : USINAGE IMPOSSIBLE"},
      {false, 0, 0, 3, 0, 1, "", ""},
      {true, 5, 0, 0, -6, 1, "", "Dépassement de fond incorrect : USINAGE IMPOSSIBLE"},
      {false, 1e6, 0, 0, 0, 1e-2, "100000000*0.010", ""},  // beyond 16 bits: counted whole
  };
  for (const C& c : cases) {
    rt::MsgBoxRecorder boxes;
    OperFraisage f;
    Valeurs v;
    v.prof = c.depth, v.derpasse = c.last, v.surepz = c.allowance, v.depasse = c.overrun;
    v.passe = c.pass;
    Charge(f, 15, c.through, v);
    // True even for the rows that warn or show no count, so the result does not tell whether a
    // count was found. CounterboreButtonFourMakesTheHelicalType shows the false case, a type that
    // has no passes.
    EXPECT_TRUE(f.AffPasses());
    EXPECT_EQ(f.tNbPasses->text().toStdString(), c.text) << c.depth << " " << c.pass;
    if (*c.warning) {
      // One box in total, for the load in Charge and the explicit AffPasses together.
      ASSERT_EQ(boxes.Count(), 1u) << c.depth;
      EXPECT_EQ(boxes.Last().text, c.warning);
      EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
      EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    } else {
      EXPECT_EQ(boxes.Count(), 0u) << c.depth;
    }
    if (c.through) {
      // The last pass has no box on a through operation, and its value takes no part in the count
      // there.
      EXPECT_TRUE(f.tbVal[3]->isHidden());
    }
  }
}

// Numbers must be written and read with a point whatever the settings of the machine. The three
// sources of a decimal comma (Qt's default locale, the C locale, the C++ global locale) are
// switched together, since each can affect a different conversion.
TEST(OperFraisagePasses, DecimalCommaSettingsLeaveThePoint) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // The C and C++ locales take a decimal comma: the French locale must take effect (./test
  // installs it), or the test would check nothing.
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // A default-built std::locale copies the global one, so this keeps the state to put back and
  // must come before the call to global.
  const std::locale cpp;
  std::locale::global(std::locale("fr_FR.UTF-8"));
  ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
  {
    // The control is built, used and destroyed inside this block, so the locales are put back only
    // once it is gone.
    rt::MsgBoxRecorder boxes;
    OperFraisage f;
    Valeurs v;
    v.prof = 10, v.passe = 3;
    Charge(f, 15, false, v);
    EXPECT_EQ(f.tNbPasses->text(), "4*2.500");
    // Reading stops at the comma, so the pass is 2 and 10 / 2 gives five passes.
    f.tbVal[2]->setText("2,5");  // read as 2: five passes of 2
    EXPECT_EQ(f.tNbPasses->text(), "5*2.000");
    f.tbVal[8]->setText("7.5");
    EXPECT_EQ(f.tbVal[8]->text(), "7.5");
    // The pass is still 2 from the text typed above: 7.5 / 2 = 3.75, rounded up to four passes of
    // 1.875.
    EXPECT_EQ(f.tNbPasses->text(), "4*1.875");
  }
  std::locale::global(cpp);
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(before);
}

TEST(OperFraisagePasses, TypedTextsRecomputeOnlyForPassFields) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Valeurs v;
  v.prof = 10, v.passe = 3;
  Charge(f, 15, false, v);
  f.tbVal[6]->setText("99");  // diameter: no recomputation
  EXPECT_EQ(f.tNbPasses->text(), "4*2.500");
  // With the blank dropped the pass is 15, more than the depth of 10, which leaves a single pass
  // of the whole depth.
  f.tbVal[2]->setText("1 5");  // blanks vanish: 15
  EXPECT_EQ(f.tNbPasses->text(), "1*10.000");
}

// The units digit of a hole type is the index of its button: 43 lights button 3 of the TROU_4x
// row. The diameter is shown in tDiamTrou because its box, tbVal[6], is hidden for this type. The
// count is 20 / 5 = 4 passes.
TEST(OperFraisageTrous, DrillingWithChipBreaking) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Valeurs v;
  v.prof = 20, v.passe = 5, v.diam = 8.5;
  Charge(f, 43, false, v);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(f.pTrou->isHidden());
  EXPECT_EQ(f.tTrou->text(), "PERCER");
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(NomImage(f.bTrou[i]), "TROU_4" + std::to_string(i) + (i == 3 ? "_ON" : "_OFF"));
  for (int i : {1, 2, 3}) EXPECT_FALSE(f.tbVal[i]->isHidden()) << i;
  for (int i : {4, 5, 6, 7}) EXPECT_TRUE(f.tbVal[i]->isHidden()) << i;
  EXPECT_FALSE(f.tDiamTrou->isHidden());
  EXPECT_EQ(f.tDiamTrou->text(), "8.5");
  EXPECT_FALSE(f.tNbPasses->isHidden());
  EXPECT_EQ(f.tNbPasses->text(), "4*5.000");
  EXPECT_TRUE(f.Avalant1->isHidden());
  EXPECT_EQ(NomImage(f.pPasses), "PERCER_D_B");
  EXPECT_EQ(NomImage(f.pOutil), "OP_20");
  EXPECT_EQ(f.bTrou[3]->toolTip(), QString::fromUtf8("Percer avec Débourrage"));
  EXPECT_EQ(f.Typoper, 43);
}

// A click keeps the tens of the type and replaces its units: 70 with button 4 becomes 74. The new
// type brings the pass count with it, 5 / 2 = 2.5 rounded up to three passes of 1.667. Attribute 4
// changes only the picture's name.
TEST(OperFraisageTrous, CounterboreButtonFourMakesTheHelicalType) {
  for (short attr : {0, 4}) {
    rt::MsgBoxRecorder boxes;
    OperFraisage f;
    Valeurs v;
    v.prof = 5, v.passe = 2;
    Charge(f, 70, false, v, attr);
    EXPECT_FALSE(f.AffPasses());
    EXPECT_TRUE(f.tNbPasses->isHidden());
    f.bTrou[4]->click();
    EXPECT_EQ(f.Typoper, 74);
    EXPECT_EQ(NomImage(f.bTrou[4]), "TROU_74_ON");
    EXPECT_EQ(NomImage(f.bTrou[0]), "TROU_70_OFF");
    EXPECT_EQ(NomImage(f.pPasses), attr == 4 ? "LAMERSP_H" : "LAMER_H");
    EXPECT_TRUE(f.AffPasses());
    EXPECT_FALSE(f.tNbPasses->isHidden());
    EXPECT_EQ(f.tNbPasses->text(), "3*1.667");
    EXPECT_FALSE(f.Avalant1->isHidden());
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST(OperFraisageTrous, ButtonWithoutIconChangesNoType) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 70, false, Valeurs{});
  // Called directly, as a button without an icon would receive it. The type stays 70, and
  // afterwards no button is lit, not even button 0, which stands for type 70.
  f.bTrou_Click(2);
  EXPECT_EQ(f.Typoper, 70);
  for (int i : {0, 1, 4, 5}) EXPECT_EQ(NomImage(f.bTrou[i]), "TROU_7" + std::to_string(i) + "_OFF");
  for (int i : {2, 3}) EXPECT_EQ(NomImage(f.bTrou[i]), "");
}

// Types 72 and 73 share the seventies with the counterbores but show only their own two icons, and
// no click can leave them since the buttons are disabled.
TEST(OperFraisageTrous, BossTypesDisableEveryButton) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 72, false, Valeurs{});
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(f.bTrou[i]->isEnabled()) << i;
  EXPECT_EQ(NomImage(f.bTrou[2]), "TROU_72_ON");
  EXPECT_EQ(NomImage(f.bTrou[3]), "TROU_73_OFF");
  for (int i : {0, 1, 4, 5}) EXPECT_EQ(NomImage(f.bTrou[i]), "");
  EXPECT_EQ(NomImage(f.pPasses), "LAMER_BOSSAGE");
  EXPECT_FALSE(f.tbVal[8]->isHidden());
  EXPECT_EQ(f.tProf->text(), "");
}

TEST(OperFraisageTrous, NinetiesStopAtTheIconOfButtonOne) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 91, false, Valeurs{});
  // Further boxes may follow, so only the first is examined.
  ASSERT_GE(boxes.Count(), 1u);
  const auto& b = boxes.calls[0];
  EXPECT_EQ(b.title, "ERREUR VEKRoza");
  EXPECT_EQ(b.Icon(), rt::vbCritical);
  // rfind from position 0 is a prefix test. The lines after the prefix are not fixed here, only
  // that there are some.
  EXPECT_EQ(b.text.rfind("Sélection d'un trou : erreur=2\r\n", 0), 0u) << b.text;
  EXPECT_GT(b.text.size(), std::string("Sélection d'un trou : erreur=2\r\n").size());
  EXPECT_EQ(f.Typoper, 91);
  // The caption is set before the failure, so it is already that of the new type.
  EXPECT_EQ(f.tTrou->text(), "CHANFREINER");
}

// Loading 43 first gives the control a layout that can be recognised, with tDiamTrou shown. If it
// is still shown after the failed load of 13, the layout was left untouched.
TEST(OperFraisageTrous, TypeOutsideTheVocabularyStopsThePassLayout) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Valeurs v;
  v.prof = 10, v.passe = 3;
  Charge(f, 43, false, v);
  boxes.Clear();
  Charge(f, 13, false, v);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Initialisation des passes");
  EXPECT_EQ(boxes.Last().title, "ERREUR VEKRoza");
  EXPECT_FALSE(f.tDiamTrou->isHidden());  // the previous type's layout stays
}

// ExtBrut 1 takes the depth of the shape and 2 that of the raw stock. The button swaps them and
// rewrites the depth box, which recounts the passes: 12 / 5 = 2.4, so three of 4.
TEST(OperFraisagePasses, RawStockExtensionToggle) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Valeurs v;
  v.prof = 10, v.profBrut = 12, v.profForme = 10, v.passe = 5;
  Charge(f, 15, false, v, 0, 1);
  EXPECT_FALSE(f.bExtBrut->isHidden());
  EXPECT_EQ(NomImage(f.bExtBrut), "EXTBRUT_PROFIL_OFF");
  EXPECT_EQ(f.tProf->text(), "10");
  f.bExtBrut->click();
  EXPECT_EQ(f.ExtBrut, 2);
  EXPECT_EQ(NomImage(f.bExtBrut), "EXTBRUT_PROFIL_ON");
  EXPECT_EQ(f.tbVal[8]->text(), "12");
  EXPECT_EQ(f.tNbPasses->text(), "3*4.000");
  f.bExtBrut->click();
  EXPECT_EQ(f.tbVal[8]->text(), "10");
  EXPECT_EQ(f.ExtBrut, 1);

  // Type 55 offers no choice: the button stays hidden even when the load asks for 2.
  OperFraisage g;
  Charge(g, 55, false, v, 0, 2);
  EXPECT_TRUE(g.bExtBrut->isHidden());
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(OperFraisagePasses, HighestZIsAddedToTheTooltipOnce) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  f.sZmaxi = "85";
  Charge(f, 15, false, Valeurs{});
  Charge(f, 15, false, Valeurs{});
  EXPECT_EQ(f.tbVal[0]->toolTip(), QString::fromUtf8("Z de sécurité > 85"));
  // Each assignment of sZmaxi is good for one addition. The two loads above added it once;
  // assigning it again, even with the same value, adds it a second time.
  f.sZmaxi = "85";
  Charge(f, 15, false, Valeurs{});
  EXPECT_EQ(f.tbVal[0]->toolTip(), QString::fromUtf8("Z de sécurité > 85 > 85"));
}

// A hidden box reads as 0, so a value left from the load cannot reach the caller: the last pass of
// 0.5 comes back as 0. The safety height is the exception and is read whether shown or not.
TEST(OperFraisagePasses, GettersReadVisibleFields) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Valeurs v;
  v.zsecu = 40, v.garde = 5, v.derpasse = 0.5, v.diam = 6;
  Charge(f, 30, false, v);
  EXPECT_EQ(f.GetGardeZ(), 5);
  EXPECT_EQ(f.GetDerpasse(), 0);  // hidden on spot drilling
  EXPECT_TRUE(f.tbVal[8]->isHidden());
  f.tbVal[0]->hide();
  EXPECT_EQ(f.GetZsecu(), 40);  // read even while hidden
  EXPECT_EQ(f.GetDiam(), 6);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A value too large for a number fails with error 6 (overflow): the safety height, the diameter
// and the depth pass that failure to their caller, with no box of their own; the other getters
// report it in the control's box and give 0.
TEST(OperFraisagePasses, ThreeGettersPassTheirFailureBack) {
  OperFraisage f;
  Valeurs v;
  v.passe = 2, v.prof = 10, v.diam = 6;
  Charge(f, 15, false, v);
  // A hexadecimal text of 33 bits, more than a 32-bit integer can hold. It goes into the safety
  // height, the clearance, the diameter and the depth.
  for (int champ : {0, 1, 6, 8}) f.tbVal[champ]->setText("&H1FFFFFFFF");
  // Created after the texts are typed, so the boxes counted below come from the getters alone.
  rt::MsgBoxRecorder boxes;
  struct Cas {
    const char* quoi;
    double (OperFraisage::*lire)();
  } cas[] = {{"GetZsecu", &OperFraisage::GetZsecu},
             {"GetDiam", &OperFraisage::GetDiam},
             {"GetProfondeur", &OperFraisage::GetProfondeur}};
  for (const auto& c : cas) {
    try {
      (f.*c.lire)();
      ADD_FAILURE() << c.quoi << " kept its failure";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, rt::errOverflow) << c.quoi;
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(f.GetGardeZ(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR VEKRoza");
}

// The values are placed one by one, so the three given are already in their boxes when the fourth
// is found missing: the load is left half done, with one message.
TEST(OperFraisagePasses, ShortValueArrayStopsWithItsMessage) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  f.Typoper = 15;
  f.SetPasses("20", {1, 2, 3});
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Affectation des passes");
  EXPECT_EQ(f.tbVal[2]->text(), "3");
  EXPECT_EQ(f.tbVal[3]->text(), "");
}

TEST(OperFraisagePasses, ToolKeyThatLeavesTheFolderLoadsNothing) {
  OperFraisage f;
  f.chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\";
  f.SetOutil("..\\..\\x");
  EXPECT_EQ(f.pOutil->property("fichier").toString(), "");
  EXPECT_TRUE(f.pOutil->pixmap().isNull());
}

// ---- approach, retract, lead-in ------------------------------------------------------------

TEST(OperFraisageAccostage, ApproachAndRetractDecideTheSafetyField) {
  OperFraisage f;
  f.SetApproche(2);
  f.SetDegageZ(0);
  EXPECT_EQ(NomImage(f.bApproZXY), "APPRO_Z_XY_ON");
  EXPECT_EQ(NomImage(f.bApproZsecu), "APPRO_ZSECU_OFF");
  EXPECT_EQ(NomImage(f.bDegageZsecu), "DEG_ZSECU_OFF");
  EXPECT_TRUE(f.tbVal[0]->isHidden());
  f.bDegageZsecu->click();
  EXPECT_EQ(NomImage(f.bDegageZsecu), "DEG_ZSECU_ON");
  EXPECT_FALSE(f.tbVal[0]->isHidden());
  f.bDegageZsecu->click();
  EXPECT_TRUE(f.tbVal[0]->isHidden());
  f.bApproZsecu->click();
  EXPECT_FALSE(f.tbVal[0]->isHidden());
  EXPECT_EQ(f.GetApproche(), 0);
  // An approach of 7 does not exist; the control still answers 0.
  f.SetApproche(7);
  EXPECT_EQ(f.GetApproche(), 0);
  f.SetDegageZ(-1);
  EXPECT_TRUE(f.bDegageZsecu->isHidden());
  EXPECT_EQ(f.GetDegageZ(), -1);
  f.SetApproche(1);
  EXPECT_TRUE(f.tbVal[0]->isHidden());
}

TEST(OperFraisageAccostage, ClosedContourTurnsFourIntoZero) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 15, false, Valeurs{});
  // The arguments are the lead-in, the approach and retract clearances, the overlap, the sweep
  // angle, the sweep direction and whether the contour is closed. A closed contour has four
  // lead-ins, 0 to 3, so the 4 of an open one falls back to 0 without a message.
  f.SetAccostage(4, 3, 4, 1.5, 0, 0, 1);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(f.cAccostage->count(), 4);
  EXPECT_EQ(f.cAccostage->currentText(), "Accostage Tangent");
  EXPECT_EQ(NomImage(f.imgAccoste), "CONT_F_0");
  EXPECT_FALSE(f.tbRecouvre->isHidden());
  EXPECT_EQ(f.GetAccostage(), 0);
  EXPECT_EQ(f.GetRecouvre(), 1.5);
  EXPECT_EQ(f.GetGardeAccoste(), 3);
  EXPECT_EQ(f.GetGardeDegage(), 4);
  EXPECT_EQ(vek::TwipsLeft(f.pAccoste), 0);
  EXPECT_EQ(vek::TwipsWidth(f.pAccoste), 5055);
  EXPECT_EQ(vek::TwipsLeft(f.tbGardeDeg), 4450);
}

TEST(OperFraisageAccostage, OpenContourArcTangent) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 15, false, Valeurs{});
  f.SetAccostage(0, 2, 2, 1, 0, 0, 0);
  ASSERT_EQ(f.cAccostage->count(), 5);
  EXPECT_TRUE(f.tbRecouvre->isHidden());
  f.cAccostage->setCurrentIndex(4);
  EXPECT_EQ(f.cAccostage->currentText(), "Accostage Arc Tangent");
  EXPECT_EQ(NomImage(f.imgAccoste), "CONT_O_4");
  EXPECT_FALSE(f.tbGardeAcc->isHidden());
  EXPECT_FALSE(f.tbGardeDeg->isHidden());
  // The overlap of 1 was loaded, but its box is hidden on an open contour and so reads as 0.
  EXPECT_EQ(f.GetRecouvre(), 0);
}

TEST(OperFraisageAccostage, PocketAxialAndRamp) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 20, false, Valeurs{});
  // The sign of a loaded clearance is dropped. Lead-in 0 hides both boxes, which read as 0;
  // lead-in 1 shows them again with 3 and 4.
  f.SetAccostage(0, -3, -4, 0, 0, 0, 0);
  EXPECT_TRUE(f.tbGardeAcc->isHidden());
  EXPECT_TRUE(f.tbGardeDeg->isHidden());
  EXPECT_EQ(f.GetGardeAccoste(), 0);
  EXPECT_EQ(f.GetGardeDegage(), 0);
  f.cAccostage->setCurrentIndex(1);
  EXPECT_EQ(NomImage(f.imgAccoste), "POCHE_E_1");
  EXPECT_EQ(f.GetGardeAccoste(), 3);
  EXPECT_EQ(f.GetGardeDegage(), 4);
}

// Type 60 has no lead-in, so the panel is hidden and the getter gives -1. Button 5 makes it 65,
// which has one: the panel appears with the first item chosen, though -1 was loaded.
TEST(OperFraisageAccostage, HolePanelFollowsTheCycleButton) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 60, false, Valeurs{});
  f.SetAccostage(-1, 2, 2, 0, 0, 0, 0);
  EXPECT_TRUE(f.pAccoste->isHidden());
  EXPECT_TRUE(f.cAccostage->isHidden());
  EXPECT_EQ(f.GetAccostage(), -1);
  EXPECT_EQ(f.GetGardeAccoste(), 0);
  EXPECT_EQ(f.GetGardeDegage(), 0);
  EXPECT_EQ(vek::TwipsLeft(f.pAccoste), 2615);
  f.bTrou[5]->click();
  EXPECT_EQ(f.Typoper, 65);
  EXPECT_FALSE(f.pAccoste->isHidden());
  EXPECT_FALSE(f.cAccostage->isHidden());
  EXPECT_EQ(f.GetAccostage(), 0);
  EXPECT_EQ(f.cAccostage->currentText(), "Approche au centre - Accostage Normal");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(OperFraisageAccostage, TappingHidesThePanel) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 80, false, Valeurs{});
  f.SetAccostage(1, 2, 2, 0, 0, 0, 0);
  // The list is filled and an item was asked for, but a hidden panel still answers -1.
  EXPECT_EQ(f.cAccostage->count(), 2);
  EXPECT_TRUE(f.pAccoste->isHidden());
  EXPECT_TRUE(f.cAccostage->isHidden());
  EXPECT_EQ(f.GetAccostage(), -1);
}

TEST(OperFraisageAccostage, RetractOnlyItemServesAsApproach) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 64, false, Valeurs{});
  f.SetAccostage(1, 2, -5, 0, 0, 0, 0);
  EXPECT_TRUE(f.tbGardeAcc->isHidden());
  // Only the retract box is shown for this item, so its 5 is given for the approach as well, in
  // place of the 2 that was loaded.
  EXPECT_EQ(f.GetGardeAccoste(), 5);
  EXPECT_EQ(f.GetGardeDegage(), 5);
}

// The approach clearance is copied into the retract until the user leaves the retract box; from
// then on the two are independent, until the next SetAccostage. A loaded 999 stands for no value:
// the box is empty and the getter gives 1000.
TEST(OperFraisageAccostage, RetractFollowsApproachUntilFocusLost) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 12, false, Valeurs{});
  f.SetAccostage(0, 2, 999, 0, 30, 2, 0);
  EXPECT_EQ(f.tbGardeDeg->text(), "");
  EXPECT_EQ(f.GetGardeDegage(), 1000);
  f.tbGardeAcc->setText("3");
  EXPECT_EQ(f.tbGardeDeg->text(), "3");
  QFocusEvent out(QEvent::FocusOut);
  // sendEvent runs the handler before it returns, so the box needs neither a window nor the real
  // focus.
  QCoreApplication::sendEvent(f.tbGardeDeg, &out);
  f.tbGardeAcc->setText("4");
  EXPECT_EQ(f.tbGardeDeg->text(), "3");
  f.SetAccostage(0, 2, 5, 0, 30, 2, 0);  // a new load copies again
  f.tbGardeAcc->setText("6");
  EXPECT_EQ(f.tbGardeDeg->text(), "6");
  f.tbGardeDeg->setText("  -2");
  EXPECT_EQ(f.GetGardeDegage(), -2);
}

// The button steps the sweep 2, 3, 1. Sweep 3 has no angle: the box is hidden and reads 0, but its
// text is kept, so 30 is back at sweep 1. The picture's name joins the sweep and the lead-in, as
// SURF_2_0.
TEST(OperFraisageAccostage, FacingSweep) {
  rt::MsgBoxRecorder boxes;
  OperFraisage f;
  Charge(f, 12, false, Valeurs{});
  f.SetAccostage(0, 2, 2, 0, 30, 2, 0);
  EXPECT_FALSE(f.bSurf->isHidden());
  EXPECT_EQ(NomImage(f.bSurf), "SURF_2");
  EXPECT_EQ(NomImage(f.imgAccoste), "SURF_2_0");
  EXPECT_EQ(f.tbAngBal->text(), "30");
  f.bSurf->click();
  EXPECT_EQ(f.GetBalayage(), 3);
  EXPECT_TRUE(f.tbAngBal->isHidden());
  EXPECT_EQ(f.GetAngBal(), 0);
  EXPECT_EQ(NomImage(f.imgAccoste), "SURF_3_0");
  f.bSurf->click();
  EXPECT_EQ(f.GetBalayage(), 1);
  EXPECT_FALSE(f.tbAngBal->isHidden());
  EXPECT_EQ(f.GetAngBal(), 30);
  // The type is changed without a reload: the getter looks at the current type, and only facing
  // has a sweep.
  f.Typoper = 15;
  EXPECT_EQ(f.GetBalayage(), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(OperFraisageAccostage, SweepAngleToTheNearestTenthHalfToEven) {
  // 2.25 and 2.75 are exact in binary, so they are true ties: 22.5 tenths goes to the even 22, and
  // 27.5 to 28.
  const std::pair<double, const char*> cases[] = {{2.25, "2.2"}, {2.75, "2.8"}, {12.34, "12.3"}, {-2.25, "-2.2"}};
  for (auto [a, s] : cases) {
    OperFraisage f;
    Charge(f, 12, false, Valeurs{});
    f.SetAccostage(0, 0, 0, 0, a, 1, 0);
    EXPECT_EQ(f.tbAngBal->text().toStdString(), s) << a;
  }
}

TEST(OperFraisageAccostage, BadLoadsStopWithTheirMessage) {
  {
    rt::MsgBoxRecorder boxes;
    OperFraisage f;
    Charge(f, 20, false, Valeurs{});
    f.SetAccostage(5, 2, 2, 0, 0, 0, 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Initialisation accostage");
    EXPECT_EQ(boxes.Last().title, "ERREUR VEKRoza");
  }
  {
    rt::MsgBoxRecorder boxes;
    OperFraisage f;
    Charge(f, 12, false, Valeurs{});
    // Sweep 4 does not exist. The list already has its two items when the load stops, but nothing
    // is selected and the clearances of 7 are not written.
    f.SetAccostage(0, 7, 7, 0, 0, 4, 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Initialisation accostage");
    EXPECT_EQ(f.cAccostage->count(), 2);
    EXPECT_EQ(f.cAccostage->currentIndex(), -1);
    EXPECT_NE(f.tbGardeAcc->text(), "7");
  }
}

TEST(OperFraisageAccostage, ClimbControlThroughSetAval) {
  OperFraisage f;
  f.SetAval(0);
  EXPECT_EQ(f.GetAval(), 0);
  EXPECT_EQ(f.Avalant1->lAval->text(), "Opposition");
  // -1 hides the button, yet the getter answers 0 and not -1.
  f.SetAval(-1);
  EXPECT_TRUE(f.Avalant1->bAval->isHidden());
  EXPECT_EQ(f.GetAval(), 0);
}

TEST(OperFraisagePictures, JpegFirstThenBmpElseCleared) {
  namespace fs = std::filesystem;
  // The process number keeps two runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vekroza_" + std::to_string(getpid()) + "_bmp");
  fs::remove_all(dir);
  fs::create_directories(dir / "bmp");
  fs::create_directories(dir / "jpeg");
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(QString::fromStdString((dir / "bmp" / "OP_FMFT.bmp").string()), "BMP"));
  ASSERT_TRUE(img.save(QString::fromStdString((dir / "bmp" / "OP_FMFR.bmp").string()), "BMP"));
  // FMFR exists in both formats and FMFT only as BMP, so the two loads below tell the preferred
  // format from the fallback.
  ASSERT_TRUE(img.save(QString::fromStdString((dir / "jpeg" / "OP_FMFR.jpg").string()), "JPG"));
  OperFraisage f;
  f.chbmp = dir.string() + "/";
  f.SetOutil("FMFT");
  EXPECT_NE(f.pOutil->property("fichier").toString().toStdString().find("OP_FMFT.bmp"), std::string::npos);
  f.SetOutil("FMFR");
  EXPECT_NE(f.pOutil->property("fichier").toString().toStdString().find("OP_FMFR.jpg"), std::string::npos);
  // Neither format exists for this key. A picture is still shown from the load before, so the
  // empty result proves that it was cleared.
  f.SetOutil("FMXX");
  EXPECT_EQ(f.pOutil->property("fichier").toString(), "");
  EXPECT_TRUE(f.pOutil->pixmap().isNull());
  fs::remove_all(dir);
}
