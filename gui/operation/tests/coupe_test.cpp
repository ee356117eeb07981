// The cutting-data boxes typed into through the dialog: the box that got the focus drives the
// others, whatever the locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <QComboBox>

#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using namespace oper;

namespace {

// An operation with fz 0.05 whose row holds a tool of diameter D with Z teeth (no tool: D 0).
struct Coupe {
  DlgOperationForm f;
  Coupe(double D, int Z, bool outil = true) {
    f.doc = std::make_shared<ModeleDocument>();
    f.TypePhase = "F";
    for (double v : {-2.0, 20.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.010, 0.008, 0.0, 0.0, 0.0})
      f.doc->GeomCour->Add(v);
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = 1;
    t->NumOutil = 1;
    t->Designation = "Fraise";
    t->FamilOutil = "FP";
    t->Diametre = D;
    t->NbDents = static_cast<::model::Integer>(Z);
    f.doc->Outils->Add(t);
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 20;
    op->Fz = 0.05;
    op->Fb = 500;
    op->Vf = 77;
    op->Pas = 50;
    f.DocOper().Operations->Add(op);
    ClassEU eu;
    if (outil) eu = EnregistrementOutil(*t, 1, false);
    else eu.OutNom = "*ND*", eu.OutNbDent = static_cast<std::int16_t>(Z);
    eu.OpPos = 1;
    f.LignesOper->Add(eu);
    std::int16_t r = 1;
    f.InitListeOperations(r);
    f.AfficheOperation();
  }
  // The user enters box b and types a text over its content.
  void Entre(QLineEdit* b) {
    QFocusEvent entree(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(b, &entree);
  }
  void Tape(QLineEdit* b, const QString& texte) {
    Entre(b);
    b->selectAll();
    QTest::keyClicks(b, texte);
  }
  std::vector<std::string> Boites() {
    return {f.tbVc->text().toStdString(), f.tbFb->text().toStdString(), f.tbFz->text().toStdString(),
            f.tbVf->text().toStdString()};
  }
};

using Boites = std::vector<std::string>;

}  // namespace

TEST(DonneesCoupe, WorkedValuesWithAPointUnderEveryLocale) {
  const QLocale garde;
  for (QLocale locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
    QLocale::setDefault(locale);
    Coupe c(10, 2);
    // Showing writes the boxes without recomputing anything.
    EXPECT_EQ(c.f.ChampCoupeCour, 0);
    EXPECT_EQ(c.Boites(), (Boites{"0", "500", "0.05", "77"}));
    struct Etape {
      QLineEdit* boite;
      const char* texte;
      Boites attendu;  // Vc, N, fz, Vf
    } etapes[] = {
        {c.f.tbVc, "100", {"100", "3183", "0.05", "318"}},    // N 3183.099, Vf 318.310
        {c.f.tbFb, "1000", {"31.42", "1000", "0.05", "100"}},  // Vc 31.4159
        {c.f.tbFb, "3183", {"100", "3183", "0.05", "318"}},    // Vc 99.9969
        {c.f.tbVf, "400", {"100", "3183", "0.06", "400"}},     // fz 0.0628
        {c.f.tbFz, "0.125", {"100", "3183", "0.125", "796"}},  // Vf 795.75
        {c.f.tbVf, "250", {"100", "3183", "0.04", "250"}},     // fz 0.03927
        {c.f.tbFz, "abc", {"100", "3183", "abc", "0"}},         // letters read 0
    };
    for (const Etape& e : etapes) {
      c.Tape(e.boite, e.texte);
      EXPECT_EQ(c.Boites(), e.attendu) << e.boite->objectName().toStdString() << " " << e.texte << " "
                                       << locale.name().toStdString();
    }
    // Stored back, the boxes give the numbers shown.
    c.Tape(c.f.tbFb, "1000");
    c.f.MemoOperation();
    const ModeleOperation& op = *c.f.DocOper().Operations->Item(1);
    EXPECT_EQ(op.Vc, 31.42) << locale.name().toStdString();
    EXPECT_EQ(op.Fb, 1000);
  }
  QLocale::setDefault(garde);
}

TEST(DonneesCoupe, NoToolOrNoTeeth) {
  {
    Coupe c(0, 2, false);  // no tool: D 0
    c.Tape(c.f.tbVc, "100");
    EXPECT_EQ(c.Boites(), (Boites{"100", "500", "0.05", "77"}));
    c.Tape(c.f.tbFb, "3183");
    EXPECT_EQ(c.Boites(), (Boites{"0", "3183", "0.05", "318"}));
  }
  {
    // No teeth (a turning tool): the feed is per turn, Vf = f x N. Vf 400 at N 500 is f 0.8;
    // N 3183 then gives Vf 0.8 x 3183 = 2546; f 0.1 gives 318.
    Coupe c(10, 0);
    c.Tape(c.f.tbVf, "400");
    EXPECT_EQ(c.Boites(), (Boites{"0", "500", "0.8", "400"}));
    c.Tape(c.f.tbFb, "3183");
    EXPECT_EQ(c.Boites(), (Boites{"100", "3183", "0.8", "2546"}));
    c.Tape(c.f.tbVf, "99");
    c.Tape(c.f.tbFz, "0.1");
    EXPECT_EQ(c.Boites(), (Boites{"100", "3183", "0.1", "318"}));
  }
}

TEST(DonneesCoupe, ShowingAgainStopsTheRecomputation) {
  Coupe c(10, 2);
  c.Tape(c.f.tbVc, "100");
  EXPECT_EQ(c.f.ChampCoupeCour, 1);
  c.f.AfficheOperation();
  EXPECT_EQ(c.f.ChampCoupeCour, 0);
  // Text written by code into tbVc, with no box entered since, recomputes nothing.
  c.f.tbVc->setText("200");
  EXPECT_EQ(c.f.tbFb->text(), "500");
}

TEST(DonneesCoupe, TooLargeANumberLeavesTheBoxes) {
  Coupe c(10, 2);
  c.Tape(c.f.tbVc, "100");
  rt::MsgBoxRecorder rec;
  c.f.tbVc->setText("1e308");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Modification de la Vitesse de coupe\r\nDépassement de capacité");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(c.Boites(), (Boites{"1e308", "3183", "0.05", "318"}));
  // N too large for Vc, then fz over that N too large for Vf.
  rec.Clear();
  c.Entre(c.f.tbFb);
  c.f.tbFb->setText("1e308");  // pasted
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Modification de la Fréquence de broche\r\nDépassement de capacité");
  EXPECT_EQ(c.f.tbVf->text(), "318");
  rec.Clear();
  c.Tape(c.f.tbFz, "9");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Modification de l'avance\r\nDépassement de capacité");
  EXPECT_EQ(c.f.tbVf->text(), "318");
}

// A thread on the Ø20 cylinder of its entity, its stored f and Vf those of a pitch of 1.5 and its
// tool set for constant cutting speed: the tab shows what its program cuts with, at a fixed
// speed, and follows its pitch and starts. N = 1000 × 100 / (π 20) = 1591.55, shown 1592.
namespace {
// A thread on the Ø20 cylinder of its entity (row 1), its stored f and Vf those of a pitch of
// 1.5 and its tool set for constant cutting speed; pas is the pitch it has when shown.
std::shared_ptr<ModeleOperation> Filetage(DlgOperationForm& f, double pas) {
  f.doc = std::make_shared<ModeleDocument>();
  f.TypePhase = "T";
  // The installation's thread tables and pictures.
  f.OperTournage1->DirSld = std::string(ARDEL_DIST_DIR) + "/";
  f.OperTournage1->chbmp = std::string(ARDEL_DIST_DIR) + "/VekOper\\Tournage\\";
  // One outside cylinder, radius 10 mm, from z -2 to z -12 (metres).
  for (double v : {-2.0, 102.0, 101.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.010, 0.0, -0.002, 0.0, 0.0, 0.0, 0.0, 0.0, 0.010,
                   0.0, -0.012, 0.0, 0.0, 0.0, 0.0})
    f.doc->GeomCour->Add(v);
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 1;
  t->NumOutil = 1;
  t->Designation = "OUTIL FILETAGE";
  t->FamilOutil = "TE";
  t->SousFamilOutil = "FI";
  t->FreqMax = 2000;
  t->VcConstante = 1;
  f.doc->Outils->Add(t);
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = 130;
  op->Vc = 100;
  op->Pas = 1.5;
  op->Fz = 1.5;
  op->Vf = 2387;
  op->UsineGorge = 1;
  op->TypeFilet = "M";
  f.DocOper().Operations->Add(op);
  ClassEU eu = EnregistrementOutil(*t, 1, false);
  eu.OpPos = 1;
  f.LignesOper->Add(eu);
  std::int16_t r = 1;
  f.InitListeOperations(r);
  op->Pas = pas;
  f.AfficheOperation();
  return op;
}
}  // namespace

TEST(DonneesCoupe, AThreadsFeedIsItsLead) {
  rt::MsgBoxRecorder rec;
  DlgOperationForm f;
  Filetage(f, 2.5);  // a pitch changed since its cutting data were stored
  auto boites = [&] {
    return Boites{f.tbVc->text().toStdString(), f.tbFb->text().toStdString(), f.tbFz->text().toStdString(),
                  f.tbVf->text().toStdString()};
  };
  EXPECT_EQ(boites(), (Boites{"100", "1592", "2.5", "3979"}));  // 1591.55 × 2.5 = 3978.87
  EXPECT_FALSE(f.tbVf->isHidden());
  EXPECT_FALSE(f.tbFb->isHidden());
  struct Etape {
    const char *pas, *filets;
    Boites attendu;
  } etapes[] = {
      {"1.5", "1", {"100", "1592", "1.5", "2387"}},  // 2387.32
      {"2", "1", {"100", "1592", "2", "3183"}},      // 3183.10
      {"1.5", "2", {"100", "1592", "3", "4775"}},    // a lead of 2 × 1.5: 4774.65
  };
  for (const Etape& e : etapes) {
    f.OperTournage1->tbNbFilet->setText(e.filets);
    f.OperTournage1->cbPas->setEditText(e.pas);
    EXPECT_EQ(boites(), e.attendu) << e.pas << " " << e.filets;
  }
  // N given, no Vc: Vf = 2.5 × 800.
  f.OperTournage1->tbNbFilet->setText("1");
  f.tbVc->setText("0");
  f.tbFb->setText("800");
  f.OperTournage1->cbPas->setEditText("2.5");
  EXPECT_EQ(boites(), (Boites{"0", "800", "2.5", "2000"}));
  f.MemoOperation();
  const ModeleOperation& stocke = *f.DocOper().Operations->Item(1);
  EXPECT_EQ(stocke.Pas, 2.5);
  EXPECT_EQ(stocke.Fz, 2.5);
  EXPECT_EQ(stocke.Vf, 2000);
  for (const auto& b : rec.calls) ADD_FAILURE() << b.title << ": " << b.text;
}

// A value the turning control cannot read (error 6, a number beyond range) reaches the dialog's
// own boxes: the pitch typed in the thread's list at the cutting-data rule, the radial safety
// retract at the store, which then leaves the operation on show as it was.
TEST(DonneesCoupe, AFailedTurningReadingReachesTheDialogsBox) {
  rt::MsgBoxRecorder rec;
  DlgOperationForm f;
  auto op = Filetage(f, 1.5);
  rec.Clear();
  f.OperTournage1->cbPas->setEditText("&H1FFFFFFFF");
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Modification du pas du filetage\r\n" + rt::ErrorDescription(rt::errOverflow));
  f.OperTournage1->cbPas->setEditText("1.5");
  f.OperTournage1->tbXsecu->setText("&H1FFFFFFFF");
  rec.Clear();
  f.MemoOperation();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Mémorisation opération\r\n" + rt::ErrorDescription(rt::errOverflow));
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(f.DocOper().Operations->Item(1), op);
  EXPECT_EQ(op->Pas, 1.5);
  // Read again, the same boxes store.
  f.OperTournage1->tbXsecu->setText("3");
  rec.Clear();
  f.MemoOperation();
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_NE(f.DocOper().Operations->Item(1), op);
  EXPECT_EQ(f.DocOper().Operations->Item(1)->Xsecu, 3);
}
