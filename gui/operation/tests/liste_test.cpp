// Editing the operation list through the dialog's widgets, and the hole depths recomputed over
// the list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

using namespace oper;

namespace {

// A milling entity whose operations are listed in the order given; the geometry's first element
// has a height of 8 mm.
struct Liste {
  // Held by value, so each fixture has its own form and working document and nothing carries over
  // between tests.
  DlgOperationForm f;
  explicit Liste(std::vector<std::pair<const char*, int>> ops = {{"A", 20}, {"B", 21}, {"C", 22}}) {
    f.doc = std::make_shared<ModeleDocument>();
    f.TypePhase = "F";
    f.ExtremesComp[0] = 1;
    f.ExtremesComp[6] = 0.012;
    // Two records of eight doubles with lengths in metres: the 0.008 in the second is the 8 mm
    // height that the depth tests expect for operations on cylinder 0.
    for (double v : {-2.0, 20.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.010, 0.008, 0.0, 0.0, 0.0})
      f.doc->GeomCour->Add(v);
    for (auto [nom, type] : ops) Ajoute(nom, type, 0);
    // Cleared once the rows exist: while the flag is set, leaving a row does not store the
    // controls and a typed name is not echoed.
    f.ChargementEU = false;
    // An empty list shows nothing here; Trou relies on this to put its own geometry and rows in
    // place before the first display.
    if (!ops.empty()) Affiche(1);
  }
  // Adds an operation to the working document and a row that points to it. The depth of 3 is a
  // marker: a recomputation replaces it, and a row that was not reached keeps it.
  void Ajoute(const char* nom, int type, int cyl) {
    auto op = std::make_shared<ModeleOperation>();
    op->NomOper = nom;
    op->Typoper = static_cast<::model::Integer>(type);
    op->NumCyl = static_cast<::model::Integer>(cyl);
    op->Profondeur = 3;
    op->Pas = 50;
    f.DocOper().Operations->Add(op);
    ClassEU eu;
    eu.OutNom = std::string("T") + nom;
    // Positions are 1-based and the count is read after the Add, so the first operation gets 1. A
    // row added without its operation would point at the wrong record.
    eu.OpPos = static_cast<std::int32_t>(f.DocOper().Operations->Count());
    f.LignesOper->Add(eu);
  }
  void Affiche(int row) {
    std::int16_t r = static_cast<std::int16_t>(row);
    f.InitListeOperations(r);
    f.AfficheOperation();
  }
  // The user picks row r of the grid.
  void Choisit(int r) {
    // Grid rows count from 1 because row 0 is the header, while the signal counts from 0: picking
    // row 2 emits cellClicked(1, 0).
    f.flexLop->SetRow(r);
    emit f.flexLop->cellClicked(r - 1, 0);
  }
  // Goes through the row's OpPos, so it follows the order of the list and not that of the
  // document. Storing the controls may put another record in that place, so look it up again after
  // a selection instead of keeping the reference.
  ModeleOperation& OpLigne(int r) { return *f.DocOper().Operations->Item(f.LignesOper->Item(r).OpPos); }
  // Reads the names from the records, whereas Grille reads them from the widget; comparing both
  // catches a list that changed without the grid being redrawn, or the reverse.
  std::vector<std::string> Noms() {
    std::vector<std::string> n;
    for (int r = 1; r <= f.LignesOper->Count(); ++r) n.push_back(OpLigne(r).NomOper);
    return n;
  }
  std::vector<std::string> Grille() {
    std::vector<std::string> n;
    for (int r = 1; r < f.flexLop->Rows(); ++r) n.push_back(f.flexLop->TextMatrix(r, 0));
    return n;
  }
};

using Noms = std::vector<std::string>;

}  // namespace

// After a deletion the row that takes over the deleted number is shown, or the new last row if
// there is none. Deleting row 2 of A, B, C shows row 2, now C; deleting row 3 leaves two rows and
// shows row 2, B.
TEST(SuppressionOperation, WhichRowIsShownNext) {
  struct Cas {
    std::vector<std::pair<const char*, int>> ops;
    int supprime;
    Noms restent;
    int numOper;
    std::string montre;
  } cas[] = {
      {{{"A", 20}, {"B", 21}, {"C", 22}}, 2, {"A", "C"}, 2, "C"},
      {{{"A", 20}, {"B", 21}, {"C", 22}}, 3, {"A", "B"}, 2, "B"},
      {{{"A", 20}, {"B", 21}, {"C", 22}}, 1, {"B", "C"}, 1, "B"},
  };
  for (const Cas& c : cas) {
    Liste l(c.ops);
    l.Choisit(c.supprime);
    rt::MsgBoxRecorder rec;
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    rec.Answer(rt::vbYes);
    l.f.bOpSup->click();
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "Etes-vous sûr de vouloir supprimer cette opération ?");
    EXPECT_EQ(rec.Last().title, "CONFIRMATION DE SUPPRESSION");
    // The second button, No, is the default, so pressing Enter keeps the operation.
    EXPECT_EQ(rec.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
    EXPECT_EQ(l.Noms(), c.restent) << c.supprime;
    EXPECT_EQ(l.Grille(), c.restent) << c.supprime;
    EXPECT_EQ(l.f.NumOper, c.numOper) << c.supprime;
    EXPECT_EQ(l.f.flexLop->Row(), c.numOper) << c.supprime;
    EXPECT_EQ(l.f.tbNomOper->text().toStdString(), c.montre) << c.supprime;
    // The operation stays in the working document, listed by no row.
    EXPECT_EQ(l.f.DocOper().Operations->Count(), 3);
  }
}

TEST(SuppressionOperation, TheOnlyOneLeavesADisabledBlankGrid) {
  Liste l({{"A", 15}});
  l.f.DocOper().Operations->Item(1)->Ferme = 1;
  // The constructor showed the row before Ferme was set, so it is shown again for the buttons to
  // follow the new value.
  l.Affiche(1);
  // Checked first, since finding these widgets hidden after the deletion would otherwise prove
  // nothing. isHidden is used because the form is never shown here, and isVisible would be false
  // for every child.
  ASSERT_FALSE(l.f.bAccostage->isHidden());
  ASSERT_FALSE(l.f.OperFraisage1->isHidden());
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbYes);
  l.f.bOpSup->click();
  EXPECT_EQ(l.f.NumOper, 0);
  EXPECT_EQ(l.f.LignesOper->Count(), 0);
  // The header and one blank row remain, its cells holding a space.
  EXPECT_EQ(l.f.flexLop->Rows(), 2);
  EXPECT_EQ(l.f.flexLop->TextMatrix(1, 0), " ");
  EXPECT_EQ(l.f.flexLop->TextMatrix(1, 1), " ");
  EXPECT_FALSE(l.f.flexLop->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{l.f.OperFraisage1, l.f.OperTournage1, l.f.bAccostage, l.f.bDeport})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  // Nothing left to delete, move or pick.
  l.f.bOpSup->click();
  l.f.bOpUp->click();
  l.f.bOpDown->click();
  l.Choisit(1);
  // Still the single question of the real deletion: with an empty list the button asks nothing.
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(l.f.NumOper, 0);
}

TEST(SuppressionOperation, AnsweringNoChangesNothing) {
  Liste l;
  l.Choisit(2);
  auto op = l.f.DocOper().Operations->Item(2);
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbNo);
  l.f.bOpSup->click();
  EXPECT_EQ(l.Noms(), (Noms{"A", "B", "C"}));
  EXPECT_EQ(l.Grille(), (Noms{"A", "B", "C"}));
  EXPECT_EQ(l.f.NumOper, 2);
  // The same object and not just equal values: refusing does not even store the controls into a
  // new record.
  EXPECT_EQ(l.f.DocOper().Operations->Item(2), op);
}

TEST(DeplacementOperation, EndsDoNothingAndUpThenDownRestores) {
  Liste l;
  // Up on row 1, down on the last row: not even the controls are stored (the record stays).
  auto premiere = l.f.DocOper().Operations->Item(1);
  l.f.bOpUp->click();
  EXPECT_EQ(l.f.DocOper().Operations->Item(1), premiere);
  l.Choisit(3);
  auto derniere = l.f.DocOper().Operations->Item(3);
  l.f.bOpDown->click();
  EXPECT_EQ(l.f.DocOper().Operations->Item(3), derniere);
  EXPECT_EQ(l.Grille(), (Noms{"A", "B", "C"}));

  l.Choisit(2);
  l.f.bOpUp->click();
  EXPECT_EQ(l.Noms(), (Noms{"B", "A", "C"}));
  EXPECT_EQ(l.Grille(), (Noms{"B", "A", "C"}));
  // Column 1 holds the tool name, so this shows that the whole row moved and not only the
  // operation's name.
  EXPECT_EQ(l.f.flexLop->TextMatrix(1, 1), "TB");
  EXPECT_EQ(l.f.NumOper, 1);
  l.f.bOpDown->click();
  EXPECT_EQ(l.Grille(), (Noms{"A", "B", "C"}));
  EXPECT_EQ(l.f.NumOper, 2);
  EXPECT_EQ(l.f.LignesOper->Item(2).OpPos, 2);
  // Operations keep their places in the working document: only the rows moved.
  EXPECT_EQ(l.f.DocOper().Operations->Item(2)->NomOper, "B");
}

TEST(SelectionOperation, StoresTheRowLeftUnlessLoading) {
  Liste l;
  // Typed while row 1 is on show; the value reaches the record only when row 2 is picked.
  l.f.tbVc->setText("55");
  l.Choisit(2);
  EXPECT_EQ(l.OpLigne(1).Vc, 55);
  EXPECT_EQ(l.f.NumOper, 2);
  EXPECT_EQ(l.f.tbNomOper->text(), "B");
  EXPECT_EQ(l.f.TypeOperCour, 21);

  l.f.ChargementEU = true;
  l.f.tbVc->setText("77");
  l.Choisit(3);
  // The 77 typed during loading is dropped, so row 2 keeps its initial 0, yet row 3 is still
  // displayed.
  EXPECT_EQ(l.OpLigne(2).Vc, 0);
  EXPECT_EQ(l.f.tbNomOper->text(), "C");
}

TEST(SelectionOperation, MouseAndKeyboardOnTheGrid) {
  Liste l;
  l.f.show();
  l.f.Onglet->setCurrentIndex(0);
  // Item indices leave out the header, so item 1 is the second operation, row 2 for the form.
  const QRect rect = l.f.flexLop->visualItemRect(l.f.flexLop->item(1, 0));
  QTest::mouseClick(l.f.flexLop->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(l.f.NumOper, 2);
  EXPECT_EQ(l.f.tbNomOper->text(), "B");
  // An arrow key emits no cellClicked, so the form also has to follow the grid's current cell.
  QTest::keyClick(l.f.flexLop, Qt::Key_Down);
  EXPECT_EQ(l.f.NumOper, 3);
  EXPECT_EQ(l.f.tbNomOper->text(), "C");
  l.f.hide();
}

TEST(NomOperation, EchoedIntoTheGridUntilStored) {
  Liste l;
  l.Choisit(2);
  l.f.tbNomOper->setText("Ebauche");
  EXPECT_EQ(l.f.flexLop->TextMatrix(2, 0), "Ebauche");
  EXPECT_EQ(l.OpLigne(2).NomOper, "B");
  l.Choisit(1);
  EXPECT_EQ(l.OpLigne(2).NomOper, "Ebauche");
  l.f.ChargementEU = true;
  l.f.tbNomOper->setText("Autre");
  // During loading the name is not echoed, and the cell keeps the stored A.
  EXPECT_EQ(l.f.flexLop->TextMatrix(1, 0), "A");
}

// Two rows share the id 4 and differ only in OutEu, so a search on the id alone would return 1
// instead of 2.
TEST(RechercheLigneOutil, NoRowGivesZero) {
  Liste l;
  for (auto [id, eu] : {std::pair{4, 0}, {4, 1}}) {
    ClassEU r;
    r.OutID = id;
    r.OutEu = static_cast<std::int16_t>(eu);
    l.f.colOutils->Add(r);
  }
  // Variables instead of literals, so that the end of the test can check that the search left both
  // arguments as they were.
  std::int32_t id = 4;
  std::int16_t flag = 1;
  EXPECT_EQ(l.f.RechercheLigneOutil(id, flag), 2);
  id = 9;
  EXPECT_EQ(l.f.RechercheLigneOutil(id, flag), 0);
  l.f.colOutils->Clear();
  id = 4;
  EXPECT_EQ(l.f.RechercheLigneOutil(id, flag), 0);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(flag, 1);
}

namespace {

// The counterbored hole: cylinder 1 at z 20 mm, 6 deep, radius 6.5; cylinder 2 at z 14 mm,
// 14 deep, radius 3.25; the stock's top at z 20 mm. Counterbore (70, cylinder 1) in row 1,
// drilling (40, cylinder 2) in row 2.
struct Trou : Liste {
  Trou() : Liste(std::vector<std::pair<const char*, int>>{}) {
    f.doc->GeomCour->Clear();
    for (double v : {-2.0, 40.0, 6.0, 0.0, 0.0, 0.0, 0.0, 0.0,           //
                     2.0, 0.0, 0.0, 0.020, 0.006, 0.0065, 0.0, 0.0,     //
                     2.0, 0.0, 0.0, 0.014, 0.014, 0.00325, 0.0, 0.0})
      f.doc->GeomCour->Add(v);
    f.NbCyl = 2;
    f.ExtremesComp[6] = 0.020;
    Ajoute("Lamage", 70, 1);
    Ajoute("Perçage", 40, 2);
    // 7 is neither 13 nor 6.5, the diameters given by the geometry, so any overwriting shows.
    for (auto& op : *f.DocOper().Operations) op->Diam = 7;
    f.ChargementEU = false;
    Affiche(1);
  }
};

}  // namespace

TEST(CalculProfondeursTrous, DepthsFollowTheOrderOfTheList) {
  Trou t;
  t.f.CalculProfondeursTrous();
  struct Attendu {
    double profondeur, profSousBrut;
    int ferme;
  };
  auto verifie = [&](int row, Attendu a) {
    const ModeleOperation& op = t.OpLigne(row);
    EXPECT_NEAR(op.Profondeur, a.profondeur, 1e-9) << op.NomOper;
    EXPECT_NEAR(op.ProfFilet, a.profondeur, 1e-9) << op.NomOper;
    EXPECT_NEAR(op.Xsecu, a.profSousBrut, 1e-9) << op.NomOper;
    // Ferme is compared for the counterbore only; the 0 given for the drilling is not checked.
    if (op.Typoper == 70) EXPECT_EQ(op.Ferme, a.ferme);
  };
  verifie(1, {6, 6, 4});    // counterbore into solid material
  verifie(2, {14, 20, 0});  // drilling from the counterbore's floor
  // A depth typed into the counterbore goes at the next recomputation: moving the drilling up.
  t.f.OperFraisage1->tbVal[8]->setText("99");
  // Leaving row 1 stores the typed 99, which the recomputation started by the move then replaces
  // with 6.
  t.Choisit(2);
  EXPECT_EQ(t.OpLigne(1).Profondeur, 99);
  t.f.bOpUp->click();
  EXPECT_EQ(t.Noms(), (Noms{"Perçage", "Lamage"}));
  // Drilled first, the hole starts at the entry, z 20, and goes down to z 0: 6 + 14 = 20. Behind
  // the counterbore it started at z 14 and was only 14 deep.
  verifie(1, {20, 20, 0});  // drilling from the entry
  verifie(2, {6, 6, 2});    // the hole is drilled before the counterbore
  // The operation on show is shown again with its new depth.
  EXPECT_EQ(t.f.NumOper, 1);
  EXPECT_EQ(t.f.OperFraisage1->tbVal[8]->text(), "20");
  // After loading, the diameters stay as the user set them.
  EXPECT_EQ(t.OpLigne(1).Diam, 7);
  EXPECT_EQ(t.OpLigne(2).Diam, 7);
}

TEST(CalculProfondeursTrous, DiametersFromTheGeometryOnlyWhileLoading) {
  Trou t;
  t.f.ChargementEU = true;
  t.f.CalculProfondeursTrous();
  // Twice the radius, in millimetres: 2 x 6.5 = 13 here and 2 x 3.25 = 6.5 for the drilling.
  EXPECT_NEAR(t.OpLigne(1).Diam, 13, 1e-9);
  EXPECT_NEAR(t.OpLigne(2).Diam, 6.5, 1e-9);
}

TEST(CalculProfondeursTrous, DeletingRecomputesWithoutStoringTheDeletedOne) {
  Trou t;
  t.f.CalculProfondeursTrous();
  t.Choisit(1);
  t.f.OperFraisage1->tbVal[8]->setText("99");  // typed into the counterbore, then deleted
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbYes);
  t.f.bOpSup->click();
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(t.Noms(), (Noms{"Perçage"}));
  // With the counterbore gone, the drilling starts from the entry again, 20 deep instead of 14.
  EXPECT_NEAR(t.OpLigne(1).Profondeur, 20, 1e-9);
  EXPECT_EQ(t.f.DocOper().Operations->Item(1)->Profondeur, 6);  // the deleted one, untouched
  // A flag left on would make later edits get lost when their row is left.
  EXPECT_FALSE(t.f.ChargementEU);
  EXPECT_EQ(t.f.tbNomOper->text(), "Perçage");
}

TEST(CalculProfondeursTrous, EveryDepthRewrittenEvenWithoutHoles) {
  Liste l;
  l.f.OperFraisage1->tbVal[8]->setText("42");
  // Run outside loading, so row 1, which is on show, has its typed 42 replaced in the record and
  // in the control.
  l.f.CalculProfondeursTrous();
  // Cylinder 0: the height of the geometry's first element, 8 mm, the typed 42 included.
  for (int r = 1; r <= 3; ++r) EXPECT_NEAR(l.OpLigne(r).Profondeur, 8, 1e-9) << r;
  EXPECT_EQ(l.f.OperFraisage1->tbVal[8]->text(), "8");
}

TEST(CalculProfondeursTrous, TurningDepthsZeroOffTheHoleKind) {
  Liste l({{"Chariotage", 101}});
  l.f.TypePhase = "T";
  // Both starting values are non-zero, so a reset to 0 can be told from a field that was left
  // alone.
  l.OpLigne(1).Profondeur = 5;
  l.OpLigne(1).Xsecu = 30;
  l.f.ChargementEU = true;
  l.f.CalculProfondeursTrous();
  EXPECT_EQ(l.OpLigne(1).Profondeur, 0);
  EXPECT_EQ(l.OpLigne(1).Xsecu, 30);  // only milling writes the hole values back
}

TEST(CalculProfondeursTrous, FailureNamesTheStepAndStops) {
  Liste l;
  // Only three operations exist, so position 9 makes the pass fail on the second row.
  l.f.LignesOper->Item(2).OpPos = 9;
  l.f.ChargementEU = true;
  rt::MsgBoxRecorder rec;
  l.f.CalculProfondeursTrous();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Calcul des profondeurs de trou\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  // The pass does not roll back: row 1 keeps its new depth of 8, while the third operation, never
  // reached, still has its initial 3.
  EXPECT_NEAR(l.OpLigne(1).Profondeur, 8, 1e-9);
  EXPECT_EQ(l.f.DocOper().Operations->Item(3)->Profondeur, 3);
}
