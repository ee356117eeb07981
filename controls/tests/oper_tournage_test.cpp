// The turning control driven offscreen through its named widgets, boxes recorded.

#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "controls/OperTournage.h"
#include "controls/TourneLayout.h"
#include "controls/VekUtil.h"
#include "fixture_tournage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

using fixture::Header;
using fixture::Installation;
using fixture::Record;
using vek::NomImage;
using vek::OperTournage;

namespace {

// The real and short arrays an operation is loaded from, zero unless a test sets an entry. Loading
// takes them by reference and can write corrected values back, such as a replaced centring angle
// in td[11] or a narrowed direction in ti[5], so tests keep the Op and read it again after Load.
struct Op {
  std::vector<double> td = std::vector<double>(16, 0.0);
  std::vector<short> ti = std::vector<short>(8, 0);
  // Approach codes here start at 11: 12 lights bAppro[2] and 13 lights bAppro[3]. Retract 0 is the
  // first picture of the cycle on both sides.
  Op(short type, short appro = 11, short degage = 0) {
    ti[0] = type;
    ti[1] = appro;
    ti[2] = degage;
  }
};

// The two diameter ranges meet at 11, which lets the tests check that an upper bound is excluded
// and a lower bound included: diameter 11 belongs to M12, not to M10.
const std::string kMetrique = Header() + Record("M10", "1.5", "0.92", "8", "0.05", "9", "11") +
                              Record("M12", "1.75", "1.07", "9", "0.05", "11", "13");

// Builds a fresh installation and control for each test, with the same metric table for outside
// and inside threads, so a difference between the two sides comes from the control and not from
// the data.
struct Tournage : ::testing::Test {
  std::unique_ptr<Installation> inst;
  std::unique_ptr<OperTournage> c;
  rt::MsgBoxRecorder boxes;
  void SetUp() override {
    inst = std::make_unique<Installation>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    inst->Table('E', kMetrique);
    inst->Table('I', kMetrique);
    // The control gets its picture and data folders before any load, because loading a threading
    // operation reads the tables written just above.
    c = std::make_unique<OperTournage>();
    c->chbmp = inst->chbmp();
    c->DirSld = inst->DirSld();
  }
  // The control goes before the installation whose folders it was given. The install directory is
  // set through a free function, so it outlives the fixture and is cleared here to keep it from
  // reaching the next test.
  void TearDown() override {
    c.reset();
    inst.reset();
    rt::SetDirInstall("");
  }
  // The argument order differs from SetOperTour's: profile first here because tests vary it most
  // simply, tool code first there. Swapping two of these strings would still compile.
  void Load(Op& op, const std::string& profil = "E", const std::string& outil = "10_TETRP",
            const std::string& filet = "") {
    c->SetOperTour(outil, profil, filet, op.td, op.ti);
  }
  std::string Field(int i) const { return c->tbPara[i]->text().toStdString(); }
  // Asks isHidden rather than isVisible: the control is never shown, and Qt reports a child of an
  // unshown parent as not visible even when nobody hid it.
  bool Shown(int i) const { return !c->tbPara[i]->isHidden(); }
};

}  // namespace

// An angle that is zero, negative or above 179 is replaced by 60 in td[11] itself; 179 is the
// largest value seen to be kept.
TEST_F(Tournage, CentringAngleDefaultsAndFields) {
  struct C { double angle, kept; };
  for (C k : {C{0, 60}, C{179, 179}, C{179.5, 60}, C{-5, 60}}) {
    Op op(104);
    op.td[11] = k.angle;
    op.td[13] = 8;
    op.td[14] = 20;
    op.td[15] = 4;
    Load(op, "F");
    EXPECT_EQ(op.td[11], k.kept) << k.angle;
    // With 60 degrees the half angle is 30: growth per unit of depth is 2 x tan 30 = 1.155, and
    // the cone from diameter 8 to 20 is (20 - 8) / 2 / tan 30 = 10.392 deep. At 179 these figures
    // differ, hence the condition.
    if (k.kept == 60) {
      EXPECT_EQ(Field(7), "1.155");
      EXPECT_EQ(Field(0), "10.392");
    }
  }
  // These read the last load of the loop, which is enough because td[13], td[14] and td[15] are
  // the same in all four cases.
  EXPECT_EQ(Field(2), "4");
  EXPECT_EQ(Field(4), "20");
  EXPECT_EQ(Field(6), "8");
  EXPECT_EQ(c->tDiamBrut->text(), "8-20");
  EXPECT_FALSE(c->tDiamBrut->isHidden());
  EXPECT_EQ(boxes.Count(), 0u);
}

// The radial stock is half the difference between the two diameters: (102 - 50) / 2 = 26.
TEST_F(Tournage, RadialStockOfLongitudinalTurning) {
  Op op(101);
  op.td[2] = 102;
  op.td[12] = 50;
  Load(op);
  EXPECT_EQ(c->tXBrut->text(), "26");
  EXPECT_FALSE(c->tXBrut->isHidden());
  Op op2(101);
  op2.td[2] = 102;
  // Half of the remaining difference is about 0.00000005, which must leave the label blank rather
  // than show a tiny number.
  op2.td[12] = 101.9999999;
  Load(op2);
  EXPECT_EQ(c->tXBrut->text(), "");
}

// The profile is not simply what the caller passed: this variant and tool code turn "E" into "B"
// during the load. The direction button is hidden, and the axial stock label's place is checked in
// twips.
TEST_F(Tournage, LongitudinalVariantTwoWithTool11IsMachinedTowardsZPlus) {
  Op op(101);
  op.ti[7] = 2;
  Load(op, "E", "11_ABCDE");
  EXPECT_EQ(c->Profil(), "B");
  EXPECT_TRUE(c->bSens->isHidden());
  EXPECT_EQ(vek::TwipsLeft(c->tZBrut), 990);
  EXPECT_EQ(vek::TwipsTop(c->tZBrut), 3360);
}

TEST_F(Tournage, FacingVariantZero) {
  Op op(102);
  Load(op, "E");
  EXPECT_EQ(c->tbPara[0]->toolTip(), "Rayon d'approche");
  Op op2(102);
  // A stock diameter in td[2] turns variant 0 into "0B", which shows the diameter label and drops
  // the radial stock label. Without it the first field is an approach radius.
  op2.td[2] = 40;
  Load(op2, "E");
  EXPECT_EQ(c->Variante(), "0B");
  EXPECT_FALSE(c->tDiamBrut->isHidden());
  EXPECT_TRUE(c->tXBrut->isHidden());
}

// The load writes ti[7] back as 0 although the variant becomes "G1", so the caller's array
// changes. The axis button takes its picture number from ti[3], here 3.
TEST_F(Tournage, RoughingOutsideG1DropsTheDirectionAndShowsTheAxisButton) {
  Op op(110);
  op.ti[7] = 1;
  op.ti[6] = 1;
  op.ti[3] = 3;
  Load(op, "E");
  EXPECT_EQ(op.ti[7], 0);
  EXPECT_EQ(c->Variante(), "G1");
  EXPECT_TRUE(c->bSens->isHidden());
  EXPECT_FALSE(c->bUsAxe->isHidden());
  EXPECT_EQ(NomImage(c->bUsAxe), "T_DRESSER_3");
  EXPECT_EQ(vek::TwipsLeft(c->bUsAxe), 5040);
  EXPECT_EQ(vek::TwipsTop(c->bUsAxe), 3000);
}

// Equal clearances at load time (2 and 2) link the two fields, so typing in the first rewrites the
// second. The link lasts until the second field loses focus.
TEST_F(Tournage, FinishingWithEqualClearancesLinksThem) {
  Op op(111);
  op.td[4] = 2;
  op.td[5] = 2;
  Load(op, "E");
  EXPECT_TRUE(c->GardesLiees());
  c->tbPara[0]->setText("3");
  EXPECT_EQ(Field(1), "3");
  // The focus event is sent by hand because an offscreen control does not receive real focus
  // changes. It breaks the link even though the text of field 1 was not edited by a user, so the
  // later "4" no longer reaches it.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(c->tbPara[1], &out);
  EXPECT_FALSE(c->GardesLiees());
  c->tbPara[0]->setText("4");
  EXPECT_EQ(Field(1), "3");
}

TEST_F(Tournage, GroovePocketingAngleIsWrittenBack) {
  // -20 is brought into the positive range as -20 + 360 = 340 and written back to td[12]. The
  // label shows 340 - 180 = 160 for the TE tool and the same value with its sign reversed for the
  // TI tool.
  for (auto [outil, texte] : {std::pair{"10_TEGAP", "160"}, std::pair{"10_TIGAP", "-160"}}) {
    Op op(112);
    op.td[12] = -20;
    Load(op, "E", outil);
    EXPECT_EQ(op.td[12], 340);
    EXPECT_EQ(c->tZBrut->text().toStdString(), texte);
    EXPECT_EQ(Field(7), texte);  // td(11) was 0
    EXPECT_EQ(NomImage(c->bGorge), "T_POCHE_0");
    EXPECT_EQ(NomImage(c->picFilet), "T_POCHE_P0.bmp");
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The tool code restricts the directions on offer. With tool 12, entries 0 and 2 are emptied, so
// the stored index 0 moves to 1; with tool 11 it moves to 2. The corrected index is written back
// to ti[5], and GetTypeEbauche returns the same value.
TEST_F(Tournage, GrooveFinishingNarrowsTheDirections) {
  Op op(123);
  op.ti[5] = 0;
  Load(op, "E", "12_ABCDE");
  EXPECT_EQ(op.ti[5], 1);
  EXPECT_EQ(c->SensCourant(), "Sens_XmZmXp");
  EXPECT_EQ(c->SensChoix(0), "");
  EXPECT_EQ(c->SensChoix(2), "");
  Op op2(123);
  Load(op2, "E", "11_ABCDE");
  EXPECT_EQ(op2.ti[5], 2);
  EXPECT_EQ(c->SensCourant(), "Sens_XmZpXp");
  EXPECT_EQ(c->GetTypeEbauche(), 2);
}

TEST_F(Tournage, ThreadingHandPitchAndClearances) {
  Op op(130);
  // ti[3] chooses the hand of the thread: 1 is left, and the zero of the second operation below is
  // right.
  op.ti[3] = 1;
  op.td[13] = 1.5;
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(c->tSensFilet->text(), QString::fromUtf8("Filet à GAUCHE"));
  EXPECT_EQ(c->cbPas->currentText(), "1.5");
  EXPECT_EQ(Field(0), "1.5");
  // The clearance was loaded as 0 and comes out as twice the pitch: 2 x 1.5 = 3.
  EXPECT_EQ(Field(1), "3");
  EXPECT_EQ(c->TypeFilet(), "M");
  EXPECT_EQ(NomImage(c->picFilet), "Filet_M_Xm.bmp");
  Op op2(130);
  // The second direction changes the end of the picture's name from Xm to O3, while the M of the
  // thread type stays.
  op2.ti[5] = 1;
  Load(op2, "E", "50_ABCDE");
  EXPECT_EQ(NomImage(c->picFilet), "Filet_M_O3.bmp");
  EXPECT_EQ(c->tSensFilet->text(), QString::fromUtf8("Filet à DROITE"));
}

// A failed load reports one critical box and stops where it failed, so later steps such as the
// picture do not run. Both causes, a bad direction index and an array that is too short, end in
// the same box.
TEST_F(Tournage, DirectionIndexOutOfRangeStopsTheLoad) {
  Op op(110);
  op.ti[5] = 3;
  Load(op, "E");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  // Finding the text at position 0 with rfind is a prefix test: the heading is fixed and the error
  // detail after it is left open.
  EXPECT_EQ(boxes.Last().text.rfind("Initialisation opération Tournage\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(NomImage(c->picOper), "");  // the picture step never ran
  boxes.Clear();
  Op court(110);
  // Twelve entries leave indexes 0 to 11, so a read of td[12] or beyond fails inside the load and
  // has to be reported, not let out to the caller.
  court.td.resize(12);
  Load(court, "E");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Initialisation opération Tournage\r\n", 0), 0u);
}

// The retract codes depend on the side. Outside the button goes 0, 3, 4 and back to 0; on the face
// it goes 0, 1, 2 and back to 0. The code is part of the picture's name, so a code from the wrong
// side would name a missing picture.
TEST_F(Tournage, RetractCycles) {
  Op op(110);
  Load(op, "E");
  EXPECT_EQ(NomImage(c->bDegage), "T_DEG_E0");
  for (const char* n : {"T_DEG_E3", "T_DEG_E4", "T_DEG_E0"}) {
    c->bDegage->click();
    EXPECT_EQ(NomImage(c->bDegage), n);
  }
  Op face(120);
  Load(face, "F");
  EXPECT_EQ(NomImage(c->bDegage), "T_DEG_I0");
  for (const char* n : {"T_DEG_I1", "T_DEG_I2", "T_DEG_I0"}) {
    c->bDegage_Click();
    EXPECT_EQ(NomImage(c->bDegage), n);
  }
  // A retract stored for the other side (the facing template's retract to both clearances, 4,
  // on a bore's bottom face) is loaded as its counterpart on this side, never as a picture
  // that does not exist ("T_DEG_I4": a critical box on every opening).
  struct Cote {
    const char* profil;
    short stocke;
    const char* image;
    int degagement;
  };
  // Codes differ by 2 between the sides: 4 becomes 2 and 3 becomes 1 on "F" or "I", while 2
  // becomes 4 and 1 becomes 3 on "E". The last case, 4 on "E", already belongs to its side and
  // stays.
  for (const Cote& k : {Cote{"F", 4, "T_DEG_I2", 2}, Cote{"F", 3, "T_DEG_I1", 1}, Cote{"I", 4, "T_DEG_I2", 2},
                        Cote{"E", 2, "T_DEG_E4", 4}, Cote{"E", 1, "T_DEG_E3", 3}, Cote{"E", 4, "T_DEG_E4", 4}}) {
    SCOPED_TRACE(std::string(k.profil) + std::to_string(k.stocke));
    Op autre(120, 11, k.stocke);
    Load(autre, k.profil);
    EXPECT_EQ(NomImage(c->bDegage), k.image);
    EXPECT_EQ(c->GetDegZsecu(), k.degagement);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  // Codes that already fit their side come back unchanged from the getter: 3 outside and 2 inside.
  Op op3(110, 11, 3);
  Load(op3, "E");
  EXPECT_EQ(c->GetDegZsecu(), 3);
  Op op4(110, 11, 2);
  Load(op4, "I");
  EXPECT_EQ(c->GetDegZsecu(), 2);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The two safety fields depend on approach and retract together. Retract 3 needs the X field,
// retract 4 needs both, and approach 13 keeps the X field in sight even with retract 0.
TEST_F(Tournage, SafetyFieldsFollowApproachAndRetract) {
  Op op(110, 12, 3);  // retract 3
  Load(op, "E");
  EXPECT_FALSE(c->tbXsecu->isHidden());
  EXPECT_TRUE(c->tbZsecu->isHidden());
  c->bDegage_Click();  // 4
  EXPECT_FALSE(c->tbXsecu->isHidden());
  EXPECT_FALSE(c->tbZsecu->isHidden());
  Op op2(110, 13, 0);
  Load(op2, "E");
  EXPECT_FALSE(c->tbXsecu->isHidden());
  EXPECT_TRUE(c->tbZsecu->isHidden());
  EXPECT_EQ(NomImage(c->bAppro[3]), "T_APPRO_3_ON");
  Op op3(110, 12, 0);
  // An inside profile hides approach buttons 0 and 3, leaving the stored approach 12 lit on button
  // 2.
  Load(op3, "I");
  EXPECT_TRUE(c->bAppro[0]->isHidden());
  EXPECT_TRUE(c->bAppro[3]->isHidden());
  EXPECT_EQ(NomImage(c->bAppro[2]), "T_APPRO_2_ON");
}

TEST_F(Tournage, PitchesOfferedByDiameterAndSide) {
  struct C { const char* profil; double d; const char* pitches; };
  // Outside, the diameter itself is compared with the range. Inside, 1.0825 x pitch is added
  // first: 7.37625 + 1.62375 = 9, the included lower bound of M10. 9.37625 + 1.62375 = 11 is
  // excluded from M10, but with M12's pitch it gives 11.270625, inside [11, 13). Outside, 13 is
  // past the last range and offers nothing.
  const C cases[] = {{"E", 10, "1.5"}, {"I", 7.37625, "1.5"}, {"I", 9.37625, "1.75"},
                     {"E", 11, "1.75"}, {"E", 9, "1.5"}, {"E", 13, ""},
                     // 8.5 + 1.0825 x 1.5 = 10.12375 in [9, 11); 8.5 + 1.0825 x 1.75 = 10.394375 below 11
                     {"I", 8.5, "1.5"}};
  for (const C& k : cases) {
    Op op(130);
    op.td[12] = 10;
    Load(op, k.profil, "50_ABCDE");
    // The diameter is read from the label; a load writes it with three decimals at most.
    c->tDiamBrut->setText(QString::number(k.d, 'g', 10));
    // Zero pitch and depth mean that no explicit value is imposed, so the choice comes from the
    // diameter label set just above. That is why the label has to be written after Load and before
    // this call.
    c->ChargeFilets(k.profil, 0, 0, 0);
    std::string got;
    for (int i = 0; i < c->cbPas->count(); ++i) got += (i ? " " : "") + c->cbPas->itemText(i).toStdString();
    EXPECT_EQ(got, k.pitches) << k.profil << " " << k.d;
    if (*k.pitches) {
      EXPECT_EQ(c->cbPas->currentText().toStdString(), k.pitches);
    }
  }
}

// The bore diameter plus k times the pitch is the diameter a bore thread is cut to.
TEST(TourneFilets, FactorByThreadType) {
  // The type letter is case sensitive: "m" gets factor 0 like an empty type, so an unknown type
  // adds nothing to the bore diameter.
  struct C { const char* type; double k; };
  for (const C& t : {C{"M", 1.0825}, C{"G", 1.280654}, C{"T", 1.0}, C{"R", 0.9}, C{"m", 0}, C{"", 0}})
    EXPECT_DOUBLE_EQ(vek::FacteurFilet(t.type), t.k) << t.type;
}

// The thread page reuses the approach buttons to choose the thread type, then gives them back on
// leaving. The test goes in, changes the type and comes out, checking that both roles show the
// right pictures.
TEST_F(Tournage, ThreadPageListsTheTypeAndKeepsThePitches) {
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  // Diameter 10 falls in M10's range, so the pass count 8 and the depth 0.92 come from that
  // record.
  EXPECT_EQ(c->tbNbPasseFilet->text(), "8");
  EXPECT_EQ(Field(2), "0.92");
  c->bFiletage->click();
  EXPECT_TRUE(c->picOper->isHidden());
  // The thread's picture stays in sight on the page, the type's and the direction's.
  EXPECT_FALSE(c->picFilet->isHidden());
  EXPECT_EQ(NomImage(c->picFilet), "FILET_M_Xm.BMP");
  EXPECT_EQ(c->bFiletage->text(), QString::fromUtf8("<< Généralités Opération"));
  // The list shows both metric records of the table, whereas the pitch box holds just the one
  // whose range contains diameter 10.
  ASSERT_EQ(c->lPasFilet->count(), 2);
  EXPECT_EQ(c->lPasFilet->item(0)->text(), "M10\tpas=1.5          \t9 <=D< 11");
  EXPECT_EQ(c->cbPas->count(), 1);
  EXPECT_EQ(c->tFiletage->text(), QString::fromUtf8("FILETAGE ISO Métrique"));
  c->bAppro[1]->click();  // gas type
  EXPECT_EQ(c->TypeFilet(), "G");
  // 27.5 is half of the 55 degree angle of a gas thread. The table has no G record, so the pitch
  // box is emptied below.
  EXPECT_EQ(Field(7), "27.5");
  EXPECT_EQ(c->tFiletage->text(), "FILET GAZ");
  EXPECT_EQ(NomImage(c->bAppro[1]), "FILET_G_ON");
  EXPECT_EQ(NomImage(c->picFilet), "FILET_G_Xm.BMP");
  EXPECT_FALSE(c->picFilet->isHidden());
  EXPECT_EQ(c->cbPas->count(), 0);
  c->bFiletage_Click();
  EXPECT_FALSE(c->picOper->isHidden());
  EXPECT_FALSE(c->picFilet->isHidden());
  // Back on the main page the same button shows its approach picture again, lit because the
  // operation was loaded with approach 11.
  EXPECT_EQ(NomImage(c->bAppro[1]), "T_APPRO_1_ON");
  EXPECT_EQ(c->bAppro[0]->toolTip(), "Approche rapide Z puis X");
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// The list holds the metric threads alone, so its row numbers are not positions in the collection.
// The first M record is item 2, after G1/2; row 1 is therefore item 2 + 1 = 3, which is M10.
TEST_F(Tournage, ThreadListClickChoosesByOffsetFromTheFirstOfTheType) {
  inst->Table('E', Header() + Record("G1/2", "1.814", "1.162", "10", "0.05", "20", "22") +
                       Record("M8", "1.25", "0.77", "7", "0.05", "7", "9") +
                       Record("M10", "1.5", "0.92", "8", "0.04", "9", "11"));
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  c->bFiletage_Click();
  ASSERT_EQ(c->lPasFilet->count(), 2);
  c->lPasFilet->setCurrentRow(1);
  c->lPasFilet_Click();
  EXPECT_EQ(c->cbPas->currentText(), "1.5");
  EXPECT_EQ(Field(2), "0.92");
  // The last pass of 0.04 is particular to this table's M10 record; the fixture's own table has
  // 0.05, so this shows that the new table was read.
  EXPECT_EQ(Field(3), "0.04");
  EXPECT_EQ(c->tbNbPasseFilet->text(), "8");
  EXPECT_EQ(c->colFilets().Count(), 3);
}

// A damaged table must be reported without losing the records already read. The kept column is the
// number of threads expected in the collection after the failure.
TEST_F(Tournage, ThreadTableFailures) {
  struct C { std::string text; long kept; };
  const C cases[] = {
      {"", 0},
      {Header() + Record("M10", "1.5", "0.92", "", "0.05", "9", "11"), 0},
      {Header() + Record("M10", "1.5", "0.92", "huit", "0.05", "9", "11"), 0},
      // Cut short: the records read before the cut stay, the last one included when only its
      // separator line is missing.
      {Header() + Record("M10", "1.5", "0.92", "8", "0.05", "9", "11") +
           Record("M12", "1.75", "1.07", "9", "0.05", "11", "13", false), 2},
      {Header() + Record("M10", "1.5", "0.92", "8", "0.05", "9", "11") + "M12\r\n1.75\r\n", 1},
  };
  for (const C& k : cases) {
    inst->Table('E', k.text);
    boxes.Clear();
    Op op(130);
    op.td[12] = 10;
    Load(op, "E", "50_ABCDE");
    ASSERT_GE(boxes.Count(), 1u) << k.text;
    // The first recorded box is the one checked, since the load may add others after the reading
    // failure.
    EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.calls[0].text.rfind("Lecture du fichier FILET_E.DAT\r\n", 0), 0u) << boxes.calls[0].text;
    EXPECT_EQ(c->colFilets().Count(), k.kept);
    // The pitches of the records kept are offered; none is chosen.
    EXPECT_EQ(c->cbPas->count(), k.kept > 0 ? 1 : 0);
  }
  // 7.5 passes become 8, a case where rounding halves up and rounding halves to even agree.
  inst->Table('E', Header() + Record("M10", "1.5", "0.92", "7.5", "0.05", "9", "11"));
  boxes.Clear();
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(c->colFilets().Item(1)->NbPasses, 8);  // a fraction is rounded
}

// Every line end reads the same table; anything else is refused with the file and its line.
TEST_F(Tournage, ThreadTableLineEndsAndDamagedValues) {
  const std::string table = Header() + Record("M10", "1.5", "0.92", "8", "0.05", "9", "11") +
                            Record("M20", "2.5", "1.53", "12", "0.05", "19", "21");
  // Rewrites each CR LF pair of the text with another line end. The extra increment skips the LF
  // of the pair, which would otherwise be copied after the replacement.
  auto avec = [](std::string t, const std::string& fin) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t.compare(i, 2, "\r\n") == 0) {
        r += fin;
        ++i;
      } else {
        r += t[i];
      }
    }
    return r;
  };
  for (const char* fin : {"\r\n", "\n", "\r"}) {
    inst->Table('E', avec(table, fin));
    boxes.Clear();
    c->ChargeFilets("E", 0, 0, 0);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    // The second character of a one-character literal is its terminating zero, so testing it tells
    // CR LF from a lone CR or LF in the failure message.
    ASSERT_EQ(c->colFilets().Count(), 2) << (fin[1] ? "CR LF" : fin[0] == '\r' ? "CR" : "LF");
    EXPECT_EQ(c->colFilets().Item(2)->nom, "M20");
    EXPECT_EQ(c->colFilets().Item(2)->Profondeur, 1.53);
  }
  const std::string m10 = Record("M10", "1.5", "0.92", "8", "0.05", "9", "11");
  // The threads read before the damage stay (M20 too when only its separator is missing).
  struct C { std::string text, faute; long gardes; };
  const C cases[] = {
      {Header() + m10 + Record("M20", "abc", "1.53", "12", "0.05", "19", "21"), "ligne 13 : pas du filet M20 illisible (abc)", 1},
      {Header() + m10 + Record("M20", "2.5", "-1.5", "12", "0.05", "19", "21"), "ligne 14 : profondeur du filet M20 hors limites (-1.5)", 1},
      {Header() + m10 + "M20\r\n2.5\r\n1.53\r\n12\r\n0.05\r\n19\r\n21", "ligne 19 : filet M20 incomplet (séparateur absent)", 2},
      {Header() + m10 + "M20\r\n2.5\r\n1.5", "ligne 15 : filet M20 incomplet (nombre de passes absent)", 1},
      {Header() + m10 + "M20\r\n2.5\r\n", "ligne 14 : filet M20 incomplet (profondeur absent)", 1},
      {Header() + m10 + Record("M20", "2.5", "1.53", "12", "0.05", "21", "19"), "ligne 18 : diamètre maxi du filet M20 inférieur au diamètre mini (19)", 1},
      {"", "ligne 1 : fichier vide", 0},
      {std::string("\xFF\xFE;\0\r\0\n\0", 8), "ligne 1 : encodage UTF-16", 0},
  };
  // The UTF-16 case is built with an explicit length of 8 because its text contains zero bytes, at
  // which a string made from a plain literal would stop.
  for (const C& k : cases) {
    inst->Table('E', k.text);
    boxes.Clear();
    c->ChargeFilets("E", 0, 0, 0);
    ASSERT_EQ(boxes.Count(), 1u) << k.faute;
    EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
    // Looks for the file path, line and fault as one run of text anywhere in the box, so the
    // wording around them may vary.
    EXPECT_NE(boxes.Last().text.find(inst->DirSld() + "user\\Filet_E.dat : " + k.faute), std::string::npos)
        << boxes.Last().text;
    EXPECT_EQ(c->colFilets().Count(), k.gardes) << k.faute;
    // No operation is loaded in this test, so no diameter is set up and the exact number of
    // pitches is not asserted, just that it cannot exceed the records kept.
    EXPECT_LE(c->cbPas->count(), k.gardes) << k.faute;
  }
}

// A table of comments alone holds no thread: nothing is offered and nothing is reported.
TEST_F(Tournage, CommentsOnlyTableOffersNoPitch) {
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  // Loads a usable table first, so that the empty pitch box at the end shows it was cleared and
  // was not simply never filled.
  ASSERT_EQ(c->cbPas->count(), 1);
  inst->Table('E', ";seul commentaire\r\n;second\r\n");
  boxes.Clear();
  c->ChargeFilets("E", 0, 0, 0);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(c->colFilets().Count(), 0);
  EXPECT_EQ(c->cbPas->count(), 0);
}

// A missing file is treated differently from an empty table: the records are dropped, but the
// pitch box keeps what it offered. The box is a plain notice with its own title, not the critical
// one used for a damaged table.
TEST_F(Tournage, MissingThreadTableKeepsThePitchList) {
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  ASSERT_EQ(c->cbPas->count(), 1);
  std::filesystem::remove(inst->dir / "User" / "Filet_E.dat");
  boxes.Clear();
  c->ChargeFilets("E", 0, 0, 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Fichier " + inst->DirSld() + "user\\Filet_E.dat non trouvé");
  EXPECT_EQ(boxes.Last().style, rt::vbOKOnly);
  EXPECT_EQ(boxes.Last().title, "VEK_Roza");
  EXPECT_EQ(c->cbPas->count(), 1);
  EXPECT_EQ(c->colFilets().Count(), 0);
}

TEST_F(Tournage, Windows1252TableIsRead) {
  // The literal is split after \xe9 because the c that follows is a hexadecimal digit and would be
  // taken into the escape. The name is expected back as UTF-8, so the single byte 0xE9 has to be
  // converted on reading.
  inst->Table('E', ";\xe9" "crous\r\nTITRE\r\n" + Record("M10 pas \xe9troit", "1.5", "0.92", "8", "0.05", "9", "11"));
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  ASSERT_EQ(c->colFilets().Count(), 1);
  EXPECT_EQ(c->colFilets().Item(1)->nom, "M10 pas étroit");
}

TEST_F(Tournage, ExplicitPitchAndDepth) {
  c->tDiamBrut->setText("10");
  c->ChargeFilets("E", 1.5, 0.92, 0);
  EXPECT_EQ(c->cbPas->currentText(), "1.5");
  EXPECT_EQ(Field(2), "0.92");
  // No record has a pitch of 2.25, yet it becomes the current text. With the last argument at 1
  // the depth 0.5 is not taken and the field keeps 0.92 from the call before.
  c->ChargeFilets("E", 2.25, 0.5, 1);
  EXPECT_EQ(c->cbPas->currentText(), "2.25");
  EXPECT_EQ(Field(2), "0.92");
}

// The option button switches the last digit of the drilling variant, 111 to 110 and back, and its
// picture follows. The hole buttons change the operation's type itself.
TEST_F(Tournage, DrillingOptionAndCycle) {
  Op op(140);
  op.ti[7] = 111;
  Load(op, "E", "30_FORET1");
  EXPECT_EQ(NomImage(c->bGorge), "T_PERCER_EB");
  c->bGorge->click();
  EXPECT_EQ(c->Variante(), "110");
  EXPECT_EQ(NomImage(c->bGorge), "T_PERCER_ED");
  c->bGorge->click();
  EXPECT_EQ(c->Variante(), "111");
  EXPECT_EQ(NomImage(c->bGorge), "T_PERCER_EB");

  Op op2(146);
  op2.ti[7] = 111;
  Load(op2, "E", "30_FORET1");
  // Button 2 turns type 146 into 147, which changes the fields on show as well as the number.
  // Field 3 appears for variant 111 and stays hidden for 110 below.
  c->bTrou[2]->click();
  EXPECT_EQ(c->NumOp, 147);
  EXPECT_EQ(NomImage(c->bTrou[2]), "TROU_42_ON");
  EXPECT_TRUE(Shown(2));
  EXPECT_TRUE(Shown(3));
  EXPECT_EQ(NomImage(c->picOper), "T_PERCERMP_E111");
  Op op3(146);
  op3.ti[7] = 110;
  Load(op3, "E", "30_FORET1");
  c->bTrou_Click(2);
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  // For type 142 with variant 2 there is no option to choose, so the button is hidden.
  Op op4(142);
  op4.ti[7] = 2;
  Load(op4, "E", "30_FORET1");
  EXPECT_TRUE(c->bGorge->isHidden());
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// Going from G0 to G1 makes both allowances equal. They were loaded as 0.5 and 0.3, and both
// become 0.3. From then on an edit of field 4 is copied to field 5, as the 0.2 below shows.
TEST_F(Tournage, FinishingGrooveOptionEqualsTheAllowances) {
  Op op(111);
  op.ti[7] = 1;  // variant G0
  op.td[8] = 0.5;
  op.td[9] = 0.3;
  Load(op, "E");
  EXPECT_EQ(c->Variante(), "G0");
  EXPECT_EQ(NomImage(c->bGorge), "T_GORGE_G0");
  c->bGorge->click();
  EXPECT_EQ(c->Variante(), "G1");
  EXPECT_EQ(Field(4), "0.3");
  EXPECT_EQ(Field(5), "0.3");
  c->tbPara[4]->setText("0.2");
  EXPECT_EQ(Field(5), "0.2");
  EXPECT_EQ(c->GetUsineGorge(), 1);
}

// The first click, from variant 3 to 4, copies the 12 of td[7] into field 6. The click back must
// not copy again, or it would overwrite the 1 typed in between.
TEST_F(Tournage, FacingAxisButtonCopiesOnce) {
  Op op(102);
  op.ti[7] = 3;
  op.td[7] = 12;
  Load(op, "E");
  EXPECT_EQ(NomImage(c->bUsAxe), "T_DRESSER_3");
  c->bUsAxe->click();
  EXPECT_EQ(c->Variante(), "4");
  EXPECT_EQ(Field(6), "12");
  EXPECT_EQ(c->GetSensFilet(), 1);
  c->tbPara[6]->setText("1");
  c->bUsAxe->click();
  EXPECT_EQ(c->Variante(), "3");
  EXPECT_EQ(Field(6), "1");
}

// The direction list of this variant has gaps. The button passes over the empty entries, so two
// clicks return to the start and no click leaves the picture without a name.
TEST_F(Tournage, DirectionCycleSkipsEmptyEntries) {
  Op op(101);
  op.ti[7] = 1;
  Load(op, "E");
  EXPECT_EQ(c->SensCourant(), "Sens_ZmO1");
  c->bSens->click();
  EXPECT_EQ(c->SensCourant(), "Sens_ZmXp");
  EXPECT_EQ(NomImage(c->bSens), "T_Sens_ZmXp");
  c->bSens->click();
  EXPECT_EQ(c->SensCourant(), "Sens_ZmO1");
}

TEST_F(Tournage, PicturesAndTheirFallback) {
  // MiseEnPageTournage computes the picture key and the places of the fields from a plain state,
  // without a widget, so the layout can be checked here before the control is involved.
  vek::EtatDessin butee;
  butee.NumOp = 100, butee.Profil = "E", butee.Variante = "0";
  EXPECT_EQ(vek::MiseEnPageTournage(butee).cle, "T_BUTEE_E0");
  vek::EtatDessin r;
  r.NumOp = 110, r.Profil = "I", r.Variante = "G1", r.second = true, r.sensFilet = "4";
  const auto m = vek::MiseEnPageTournage(r);
  EXPECT_EQ(m.cle, "T_EBAUCHER_A_IXG1");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.champs[i].visible, i != 3 && i != 7) << i;
  inst->Picture("T_BUTEE_F.bmp");
  Op op(100);
  Load(op, "F", "55_BUTE");
  EXPECT_EQ(NomImage(c->picOper), "T_BUTEE_F");
  // The picture's name is held without its extension, while the "fichier" property keeps the path
  // of the file that was loaded.
  EXPECT_NE(c->picOper->property("fichier").toString().toStdString().find("T_BUTEE_F.bmp"), std::string::npos);
  EXPECT_FALSE(c->picOper->pixmap().isNull());
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(vek::TwipsLeft(c->tbPara[0]), 3260);
  EXPECT_EQ(vek::TwipsTop(c->tbPara[1]), 1890);

  // Loads through the control what the state r described directly, and expects the same key: ti[3]
  // gives the 4 of sensFilet and ti[5] the second direction. The name is kept even though no file
  // is found and the pixmap is empty.
  Op rough(110);
  rough.ti[7] = 1;
  rough.ti[6] = 1;
  rough.ti[3] = 4;
  rough.ti[5] = 1;
  Load(rough, "I");
  EXPECT_EQ(NomImage(c->picOper), "T_EBAUCHER_A_IXG1");
  EXPECT_FALSE(Shown(3));
  EXPECT_TRUE(Shown(6));
  EXPECT_TRUE(c->picOper->pixmap().isNull());  // no such file: emptied
}

// The tool picture moves by 1560 twips with the direction. The first direction adds 1560 when the
// top is below 1000; the second takes it off unless the result would be negative. So 400 becomes
// 1960, then 1960 - 1560 = 400 again.
TEST_F(Tournage, FaceGrooveToolAlternatesBetweenTwoHeights) {
  Op op(113);
  Load(op, "F", "30_ABCDE");
  c->SetTopOutil(400);
  c->DessineOperation();
  EXPECT_EQ(NomImage(c->picOper), "T_POCHER_Fp");
  EXPECT_EQ(c->TopOutil(), 1960);
  c->bSens_Click();
  EXPECT_EQ(NomImage(c->picOper), "T_POCHER_Fm");
  EXPECT_EQ(c->TopOutil(), 400);
  // 1000 stays put in both directions: 1000 - 1560 is negative, and on the way back 1000 is no
  // longer below the limit.
  c->SetTopOutil(1000);
  c->DessineOperation();
  EXPECT_EQ(c->TopOutil(), 1000);
  c->bSens_Click();  // first direction again
  EXPECT_EQ(c->TopOutil(), 1000);
  // The limit is compared before rounding: 999.5 is below 1000, so it becomes 2559.5, read back as
  // 2560. A top rounded first would count as 1000 and not move.
  c->SetTopOutil(999.5);
  c->DessineOperation();
  EXPECT_EQ(c->TopOutil(), 2560);
  c->bSens_Click();
  // In the second direction 999.5 cannot lose 1560, so it stays where it is and reads back as
  // 1000.
  c->SetTopOutil(999.5);
  c->DessineOperation();
  EXPECT_EQ(c->TopOutil(), 1000);
  // From the outside tool's 1080, 1080 - 1560 = -480 would put the picture above the control,
  // cut in half: it stays where it is, in both directions.
  ASSERT_EQ(NomImage(c->picOper), "T_POCHER_Fm");
  c->SetTopOutil(1080);
  c->DessineOperation();
  EXPECT_EQ(c->TopOutil(), 1080);
  c->bSens_Click();
  EXPECT_EQ(NomImage(c->picOper), "T_POCHER_Fp");
  EXPECT_EQ(c->TopOutil(), 1080);
  EXPECT_EQ(vek::TwipsLeft(c->picOutilTI), 4515);
}

// A tool picture is looked for under the full code, then under its first 5 characters. The code
// also decides which of the two holders is shown; the other is hidden and emptied.
TEST_F(Tournage, ToolPictures) {
  // Tool pictures of the installation, each of its own width to tell them apart: a full code,
  // and the 5 first characters of another.
  const auto outils = inst->dir / "VekOper" / "Tournage" / "Outils";
  std::filesystem::create_directories(outils);
  for (auto [nom, w] : {std::pair{"10_TETRP", 11}, std::pair{"55_BUTE", 12}, std::pair{"50_AB", 13}}) {
    QImage img(w, 9, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString((outils / (std::string(nom) + ".png")).string()), "PNG"));
  }
  // Has to come before the first ImageOutil call, since the pictures just saved are found from
  // this directory.
  rt::SetDirInstall(inst->DirSld());
  c->ImageOutil("10_TETRP");
  EXPECT_FALSE(c->picOutilTE->isHidden());
  EXPECT_TRUE(c->picOutilTI->isHidden());
  EXPECT_EQ(c->picOutilTE->pixmap().width(), 11);
  c->ImageOutil("55_BUTE");
  EXPECT_TRUE(c->picOutilTE->isHidden());
  EXPECT_FALSE(c->picOutilTI->isHidden());
  EXPECT_EQ(c->picOutilTI->pixmap().width(), 12);
  EXPECT_TRUE(c->picOutilTE->pixmap().isNull());
  c->ImageOutil("50_ABCDE");
  EXPECT_FALSE(c->picOutilTE->isHidden());
  // The holder is named after the code asked for, not after the 50_AB file that was found. The
  // width of 13 is what proves the shorter name was used.
  EXPECT_EQ(NomImage(c->picOutilTE), "50_ABCDE");
  EXPECT_EQ(c->picOutilTE->pixmap().width(), 13);
  // No picture for the code: the holder of its side is shown empty, and that is no error.
  c->ImageOutil("11_TECHC");
  EXPECT_FALSE(c->picOutilTE->isHidden());
  EXPECT_TRUE(c->picOutilTE->pixmap().isNull());
  EXPECT_EQ(NomImage(c->picOutilTE), "");
  EXPECT_EQ(boxes.Count(), 0u);
  // A code that does not begin with a tool number is an error and gets a box, unlike a well-formed
  // code that has no picture.
  c->ImageOutil("ABCDEFG");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR VEKRoza");
  EXPECT_EQ(boxes.Last().text.rfind("Initialisation image outil\r\n", 0), 0u);
  // A code cut to 4 characters shows neither holder, so the picture of the previous tool does not
  // remain.
  c->ImageOutil("10_T");
  EXPECT_TRUE(c->picOutilTE->isHidden());
  EXPECT_TRUE(c->picOutilTI->isHidden());
}

// The display splits the stock left after the allowance. 5 - 0.5 = 4.5 with a pass of 2 gives a
// first pass of 2, then 2.5 shared between 2 passes of 1.25. With a pass of 1.5 it divides evenly
// into 3. A pass of 0 gives "0 passe" and must not divide.
TEST_F(Tournage, PassDisplay) {
  Op op(101);
  op.ti[7] = 1;
  op.td[4] = 5;
  op.td[8] = 0.5;
  op.td[6] = 2;
  Load(op, "E");
  EXPECT_FALSE(c->tPasses->isHidden());
  EXPECT_EQ(c->tPasses->text(), QString::fromUtf8("1° passe=2 + 2 passes=1.25"));
  c->tbPara[2]->setText("1.5");
  EXPECT_EQ(c->tPasses->text(), "3 passes=1.5");
  c->tbPara[2]->setText("0");
  EXPECT_EQ(c->tPasses->text(), "0 passe");
  c->tbPara[4]->setText("0");
  c->tbPara[0]->setText("5");
  // The first pass is shown as typed, "2.0", while computed values are formatted: (5 - 2) / 2 =
  // 1.5. With 3.5 a single pass of 1.5 remains and the word loses its plural.
  c->tbPara[2]->setText("2.0");
  EXPECT_EQ(c->tPasses->text(), QString::fromUtf8("1° passe=2.0 + 2 passes=1.5"));
  c->tbPara[0]->setText("3.5");
  EXPECT_EQ(c->tPasses->text(), QString::fromUtf8("1° passe=2.0 + 1 passe=1.5"));
  // 10 / 0.0001 = 100000 passes; the depth of one pass is too small for the decimals shown and
  // appears as 0.
  c->tbPara[2]->setText("0.0001");
  c->tbPara[0]->setText("10");
  EXPECT_EQ(c->tPasses->text(), "100000 passes=0");  // counted beyond 16 bits

  // Facing works along the axis, with fields 1 and 5: 3 - 0.2 = 2.8 is less than the pass of 3, so
  // one pass takes it.
  Op f(102);
  f.td[5] = 3;
  f.td[9] = 0.2;
  f.td[6] = 3;
  Load(f, "E");
  EXPECT_EQ(c->tPasses->text(), "1 passe=2.8");
  EXPECT_EQ(c->GetDerPasseZ(), 0);
}

// Typing the diameter to turn recomputes the stock from the raw diameter: (50 - 40) / 2 = 5, in
// the label and in field 0. Without a raw diameter, as in the second operation, the typed
// thickness of 7 is left alone.
TEST_F(Tournage, LongitudinalStockFromTheTurnedDiameter) {
  Op op(101);
  op.td[2] = 50;
  Load(op, "E");
  c->tbPara[3]->setText("40");
  EXPECT_EQ(c->tXBrut->text(), "5");
  EXPECT_EQ(Field(0), "5");
  Op op2(101);
  op2.td[4] = 7;
  Load(op2, "E");
  c->tbPara[3]->setText("40");
  EXPECT_EQ(Field(0), "7");
}

// A number the reading refuses (a hexadecimal literal past 32 bits: overflow, error 6) stops the
// rule it triggers: the fields and the pass display stay as they were, no box, and the next
// entry runs the rules again. Left to the widget library the error would end the program.
TEST_F(Tournage, ANumberBeyondRangeStopsItsRuleQuietly) {
  Op op(101);
  op.ti[7] = 1;
  op.td[4] = 5;
  op.td[8] = 0.5;
  op.td[6] = 2;
  Load(op, "E");
  const QString avant = c->tPasses->text();
  EXPECT_NO_THROW(c->tbPara[0]->setText("&H100000000"));
  EXPECT_EQ(c->tPasses->text(), avant);
  c->tbPara[0]->setText("6.5");  // R = 6.5 - 0.5 = 6, P = 2
  EXPECT_EQ(c->tPasses->text(), "3 passes=2");

  // The centring rule writes under EnChargement: a failure inside it must not leave it set.
  Op centre(104);
  Load(centre, "F");
  // Field 3 is set last because changes to the other fields can recompute it. The 9 is then a
  // known value, and finding it unchanged shows that the failed rule wrote nothing.
  for (auto [i, v] : {std::pair{4, "10"}, {6, "3"}, {7, "2"}, {0, "3.5"}, {2, "6"}, {3, "9"}})
    c->tbPara[i]->setText(v);
  EXPECT_NO_THROW(c->tbPara[5]->setText("&H100000000"));
  EXPECT_EQ(Field(3), "9");
  c->tbPara[5]->setText("1");  // 10 - 2 x 1
  EXPECT_EQ(Field(3), "8");
  EXPECT_EQ(boxes.Count(), 0u);
}

// Diameter and distance are computed from each other. The writes go both ways between fields 3 and
// 5, so the rule must not answer its own changes.
TEST_F(Tournage, CentringRule) {
  Op op(104);
  Load(op, "F");
  c->tbPara[4]->setText("10");
  c->tbPara[6]->setText("3");
  c->tbPara[7]->setText("2");
  c->tbPara[0]->setText("3.5");
  c->tbPara[2]->setText("6");
  // Cone 10 to 3, growth 2, cone depth 3.5, total depth 6. At distance 1 the diameter is 10 - 2 x
  // 1 = 8; at 4 it is past the cone and equals the tip's 3; at 0 it is the full 10; at 7 it is
  // beyond the total depth and gives 0.
  const std::pair<const char*, const char*> cinq[] = {{"1", "8"}, {"4", "3"}, {"0", "10"}, {"7", "0"}};
  for (auto [d5, d3] : cinq) {
    c->tbPara[5]->setText(d5);
    EXPECT_EQ(Field(3), d3) << d5;
  }
  // The other way round: (10 - 6) / 2 = 2. A diameter of 12 is larger than the cone's 10, so there
  // is no distance and the field says so.
  c->tbPara[3]->setText("6");
  EXPECT_EQ(Field(5), "2");
  c->tbPara[3]->setText("12");
  EXPECT_EQ(Field(5), "erreur");
  c->tbPara[7]->setText("0");  // no growth: no distance to compute
  c->tbPara[3]->setText("6");
  EXPECT_EQ(Field(5), "erreur");
  EXPECT_EQ(boxes.Count(), 0u);
}

// The tapped and untapped lengths add up to the depth of 30: 22 leaves 8, and 10 leaves 20. In
// variant 1 field 5 is an axial allowance instead, so it stays 0 when the length changes.
TEST_F(Tournage, TappingRule) {
  Op op(180);
  op.td[15] = 30;
  Load(op, "E", "60_TARAU1", "M");
  EXPECT_EQ(c->tZBrut->text(), "30");
  c->tbPara[4]->setText("22");
  EXPECT_EQ(Field(5), "8");
  c->tbPara[5]->setText("10");
  EXPECT_EQ(Field(4), "20");
  Op op1(180);
  op1.td[15] = 30;
  op1.ti[7] = 1;
  Load(op1, "E", "60_TARAU1", "M");
  c->tbPara[4]->setText("22");
  EXPECT_EQ(Field(5), "0");
  EXPECT_EQ(NomImage(c->bGorge), "T_TARAUDER_ED");
  EXPECT_EQ(c->GetProfondeur(), 30);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// Field getters return 0 for a hidden field, so a value left from another operation is not used;
// threading is the exception. The number of threads is never returned below 1, even when its box
// is empty or holds 0.
TEST_F(Tournage, Getters) {
  Op op(130);
  op.td[12] = 10;
  op.td[6] = 0.92;
  Load(op, "E", "50_ABCDE");
  c->tbPara[3]->hide();
  c->tbPara[3]->setText("0.05");
  EXPECT_EQ(c->GetDerPasseZ(), 0.05);  // threading reads hidden fields
  c->tbNbFilet->setText("0");
  EXPECT_EQ(c->GetUsineGorge(), 1);
  c->tbNbFilet->setText("");
  EXPECT_EQ(c->GetUsineGorge(), 1);
  EXPECT_EQ(c->GetPas(), 1.5);
  EXPECT_EQ(c->GetTypeFilet(), "M");
  Op op2(110);
  op2.td[6] = 3;
  Load(op2, "E");
  c->tbPara[2]->hide();
  EXPECT_EQ(c->GetPasseZ(), 0);
  EXPECT_EQ(c->GetPas(), 0);
  Op op3(140);
  op3.ti[7] = 1;
  op3.td[3] = 0;
  op3.td[15] = 0;
  op3.td[4] = 4;
  Load(op3, "E", "30_FORET1");
  // The depth getter for drilling returns the 4 that td[4] loaded into field 0.
  EXPECT_EQ(c->GetProfFilet(), 4);
  EXPECT_EQ(c->GetDepasseZ(), 0);
}

// A value too large for a number fails with error 6 (overflow). The getters that read a box or
// a label directly pass that failure to their caller, with no box of their own; a field read
// through ValeurPara reports it in the control's box and gives 0. A whole part beyond the
// 16-bit range fails the same way; within it the fraction is dropped towards zero.
TEST_F(Tournage, GettersPassAFailedReadingBack) {
  const QString tropGrand = "&H1FFFFFFFF";
  // Each action writes the bad text and then calls the getter. It has to run after Load, which
  // would otherwise overwrite that text.
  struct Cas {
    const char* quoi;
    short type;
    std::function<void()> lire;
  };
  const std::vector<Cas> cas = {
      {"GetXsecu", 130, [&] { c->tbXsecu->setText(tropGrand), c->GetXsecu(); }},
      {"GetZsecu", 130, [&] { c->tbZsecu->setText(tropGrand), c->GetZsecu(); }},
      {"GetPas", 130, [&] { c->cbPas->setEditText(tropGrand), c->GetPas(); }},
      {"GetNbPasse", 130, [&] { c->tbNbPasseFilet->setText(tropGrand), c->GetNbPasse(); }},
      {"GetNbPasse 40000", 130, [&] { c->tbNbPasseFilet->setText("40000"), c->GetNbPasse(); }},
      {"GetUsineGorge", 130, [&] { c->tbNbFilet->setText("32768"), c->GetUsineGorge(); }},
      {"GetDiamChanf", 110, [&] { c->tbXsecu->setText(tropGrand), c->GetDiamChanf(); }},
      {"GetProfFilet", 140, [&] { c->tbPara[0]->setText(tropGrand), c->GetProfFilet(); }},
      {"GetProfondeur", 140, [&] { c->tZBrut->setText(tropGrand), c->GetProfondeur(); }},
  };
  for (const Cas& k : cas) {
    Op op(k.type);
    op.td[12] = 10;
    if (k.type == 140) Load(op, "E", "30_FORET1");
    else if (k.type == 130) Load(op, "E", "50_ABCDE");
    else Load(op, "E");
    // Catches by hand rather than with a throw macro in order to check the error number too, and
    // to name the getter that let the failure pass unnoticed.
    try {
      k.lire();
      ADD_FAILURE() << k.quoi << " kept its failure";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, rt::errOverflow) << k.quoi;
    }
    EXPECT_EQ(boxes.Count(), 0u) << k.quoi;
  }
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  // The fraction goes before the range is checked, so 32767.9 still fits as 32767, whereas 32768
  // above fails.
  c->tbNbPasseFilet->setText("32767.9");
  EXPECT_EQ(c->GetNbPasse(), 32767);
  c->tbNbFilet->setText("2.7");
  EXPECT_EQ(c->GetUsineGorge(), 2);
  c->tbNbFilet->setText("-3");
  EXPECT_EQ(c->GetUsineGorge(), 1);
  // The number in the box's text is the index of the field that could not be read.
  c->tbPara[2]->setText(tropGrand);
  EXPECT_EQ(c->GetProfFilet(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR VEKRoza");
  EXPECT_EQ(boxes.Last().text, "Retour de valeur 2");
}

// The thread type becomes part of a picture's file name. One that climbs out of the folder stops
// the load with the usual box, and no picture name is set.
TEST_F(Tournage, ThreadTypeThatLeavesTheFolderLoadsNothing) {
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE", "..\\..\\M");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Initialisation opération Tournage\r\n", 0), 0u);
  EXPECT_EQ(NomImage(c->picFilet), "");
}

// A load made while the thread page is open must restore the main page, its button text and its
// hidden widgets, and must end with the loading flag cleared so that later edits run their rules.
TEST_F(Tournage, ANewLoadClosesTheThreadPage) {
  Op op(130);
  op.td[12] = 10;
  Load(op, "E", "50_ABCDE");
  c->bFiletage_Click();
  EXPECT_TRUE(c->bDegage->isHidden());
  EXPECT_FALSE(c->lPasFilet->isHidden());
  Load(op, "E", "50_ABCDE");
  EXPECT_FALSE(c->picOper->isHidden());
  EXPECT_FALSE(c->bDegage->isHidden());
  EXPECT_TRUE(c->lPasFilet->isHidden());
  EXPECT_EQ(c->bFiletage->text(), QString::fromUtf8("Détails Filetage >>"));
  EXPECT_FALSE(c->EnChargement());
}

// The field tooltips a loaded operation shows, per type, variant and stock.
TEST_F(Tournage, FieldTooltipsByType) {
  struct C {
    short type, variante;
    double diamBrut;
    int field;
    const char* tooltip;
  };
  const C cases[] = {
      {110, 0, 0, 0, "Garde Radiale"},
      {110, 0, 0, 1, "Garde Axiale"},
      {110, 0, 0, 2, "Profondeur de Passe"},
      {110, 0, 0, 3, "Profondeur de Passe dans la gorge"},
      {110, 0, 0, 4, "Surépaisseur Radiale"},
      {110, 0, 0, 5, "Surépaisseur Axiale"},
      {110, 0, 0, 6, "Dépassement"},
      {110, 0, 0, 7, "Angle de Pénétration"},
      {101, 0, 0, 0, "Epaisseur Totale"},
      {101, 0, 0, 3, "Diamètre à Charioter"},
      {101, 0, 0, 7, "Longueur à Charioter"},
      {101, 1, 0, 7, "Angle de Pénétration"},
      {102, 0, 0, 1, "Longueur Totale à usiner"},
      {102, 0, 40, 0, "Garde Radiale"},
      {103, 0, 0, 0, "Rayon d'approche"},
      {103, 2, 0, 0, "Garde Radiale"},
      {104, 0, 0, 3, "Diamètre de Centrage"},
      {105, 0, 0, 3, "Diamètre de Pointage"},
      {111, 0, 0, 0, "Garde d'Accostage"},
      {111, 0, 0, 1, "Garde de Dégagement"},
      {112, 0, 0, 3, "Surépaisseur sur la droite de pénétration"},
      {130, 0, 0, 2, "Profondeur du Filet"},
      {130, 0, 0, 3, "Profondeur de  la Dernière Passe"},
      {130, 0, 0, 4, "Longueur du Filetage"},
      {130, 0, 0, 5, "Longueur du Cône de Dégagement"},
      {143, 0, 0, 3, "Profondeur de la Dernière Passe"},
      {143, 0, 0, 7, "Longueur du Perçage"},
      {150, 0, 0, 3, "Diamètre du Chanfrein"},
      {170, 0, 0, 3, "Profondeur de Passe dans la gorge"},
      {180, 0, 0, 2, "Pas du Taraudage"},
      {180, 0, 0, 4, "Longueur du Taraudage"},
      {180, 0, 0, 5, "Longueur non Taraudée"},
      {180, 1, 0, 5, "Surépaisseur Axiale"},
  };
  // One tool code serves for the whole table, so the tooltips differ by type, variant and stock
  // diameter alone. The two rows for type 102 and those for 101 field 7 isolate the stock and the
  // variant.
  for (const C& k : cases) {
    Op op(k.type);
    op.ti[7] = k.variante;
    op.td[2] = k.diamBrut;
    Load(op, "E", "12_TEGDR");
    EXPECT_EQ(c->tbPara[k.field]->toolTip().toStdString(), k.tooltip)
        << k.type << " variant " << k.variante << " field " << k.field;
  }
  // A code from 140 on that no cycle names is labelled as a drilling cycle.
  EXPECT_STREQ(vek::LegendeChampTour(160, 0, false, 7), "Longueur du Perçage");
  // The stock labels' tooltips come back after a threading operation changed them.
  Op filet(130);
  Load(filet, "E", "12_TEFIL");
  EXPECT_EQ(c->tDiamBrut->toolTip().toStdString(), "Diamètre du Filetage");
  Op chariot(101);
  Load(chariot);
  EXPECT_EQ(c->tDiamBrut->toolTip().toStdString(), "Diamètre du Brut");
  EXPECT_EQ(c->tZBrut->toolTip().toStdString(), "Distance Axiale au brut");
  EXPECT_EQ(c->bSens->toolTip().toStdString(), "Sens de Pénétration");
}

// The table lists just the fields expected in sight. Comparing the number shown with the size of
// that list also proves that the unlisted ones are hidden.
TEST(TourneLayout, GivenLayouts) {
  struct Place { int i, left, top; };
  struct C {
    int type;
    const char* profil;
    const char* variante;
    double outilLeft, outilTop;
    std::vector<Place> champs;
    int passLeft, passTop;
  };
  const C cases[] = {
      {100, "F", "", 4710, 2570, {{0, 3260, 2280}, {1, 4920, 1890}}, 0, 0},
      {104, "F", "", 4710, 3090, {{1, 4920, 1890}, {3, 2550, 3540}, {5, 3240, 2240}}, 0, 0},
      {101, "E", "0", 4420, 720,
       {{0, 20, 2040}, {1, 4920, 3135}, {2, 4920, 2430}, {3, 20, 3490}, {7, 2880, 3135}}, 5760, 2460},
      {101, "I", "0", 4420, 2880,
       {{0, 20, 2040}, {1, 4920, 3135}, {2, 4920, 2430}, {3, 20, 3490}, {7, 2880, 3135}}, 5760, 2460},
      {170, "E", "0", 2770, 0, {{1, 5040, 1470}}, 0, 0},
      {170, "I", "0", 2770, 0, {{1, 5040, 1470}}, 0, 0},
      {170, "F", "0", 4710, 3090, {{1, 4920, 1890}}, 0, 0},
  };
  for (const C& k : cases) {
    vek::EtatDessin e;
    e.NumOp = k.type, e.Profil = k.profil, e.Variante = k.variante;
    const auto m = vek::MiseEnPageTournage(e);
    EXPECT_TRUE(m.definie);
    EXPECT_EQ(m.outilLeft, k.outilLeft) << k.type << k.profil;
    EXPECT_EQ(m.outilTop, k.outilTop) << k.type << k.profil;
    int shown = 0;
    for (const auto& c : m.champs) shown += c.visible;
    EXPECT_EQ(shown, static_cast<int>(k.champs.size())) << k.type;
    for (const Place& p : k.champs) {
      EXPECT_TRUE(m.champs[p.i].visible) << k.type << " " << p.i;
      EXPECT_EQ(m.champs[p.i].left, p.left) << k.type << " " << p.i;
      EXPECT_EQ(m.champs[p.i].top, p.top) << k.type << " " << p.i;
    }
    // A zero here means that the row makes no claim about the pass display, not that it stands at
    // 0.
    if (k.passLeft) {
      EXPECT_TRUE(m.passes);
      EXPECT_EQ(m.passLeft, k.passLeft);
      EXPECT_EQ(m.passTop, k.passTop);
    }
  }
  // A type without a layout gives a key made of the variant alone and leaves places at 0 with the
  // fields hidden.
  vek::EtatDessin autre;
  autre.NumOp = 106, autre.Variante = "0";
  const auto m = vek::MiseEnPageTournage(autre);
  EXPECT_EQ(m.cle, "0");
  EXPECT_EQ(m.outilLeft, 0);
  EXPECT_EQ(m.outilTop, 0);
  for (const auto& c : m.champs) {
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
  }
  vek::EtatDessin p1;
  p1.NumOp = 142, p1.Profil = "E", p1.Variante = "1";
  EXPECT_EQ(vek::MiseEnPageTournage(p1).cle, "T_PERCERMP_E1");
  vek::EtatDessin t130;
  t130.NumOp = 130, t130.Profil = "E", t130.Variante = "1";
  auto f = vek::MiseEnPageTournage(t130);
  // Writes the visible fields as digits and the hidden ones as dots, so one comparison covers all
  // eight and a failure shows which one differs.
  std::string vis;
  for (int i = 0; i < 8; ++i) vis += f.champs[i].visible ? char('0' + i) : '.';
  EXPECT_EQ(vis, "012.4.6.");
  // Opening the thread list adds field 3, the depth of the last pass, to the fields in sight.
  t130.listeFilets = true;
  f = vek::MiseEnPageTournage(t130);
  EXPECT_TRUE(f.champs[3].visible);
}

// Finishing on the face has a picture but no layout. The picture is loaded before the missing
// layout is reported, and the fields are not moved to 0.
TEST_F(Tournage, UndefinedLayoutLoadsThePictureAndReports) {
  inst->Picture("T_FINIR_F.bmp");
  Op op(104);
  Load(op, "F");
  // The centring load gives field 1 a known place first, so the last check can tell a kept
  // position from one that was never set.
  const int left = vek::TwipsLeft(c->tbPara[1]);
  boxes.Clear();
  Op fin(111);
  Load(fin, "F");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Affichage opération TOURNAGE\r\n", 0), 0u);
  EXPECT_EQ(NomImage(c->picOper), "T_FINIR_F");
  EXPECT_FALSE(c->picOper->pixmap().isNull());
  EXPECT_EQ(vek::TwipsLeft(c->tbPara[1]), left);  // the fields keep their places
}
