// A new pocket through the dialog's widgets: the operation added from ListNewOPer, its tool
// given from ListOut, its cutting speed typed, OK; the document holds what was typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "controls/OperFraisage.h"
#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

using namespace oper;
namespace fs = std::filesystem;

// Drives the operation dialog from an empty phase to a stored pocket. It first builds a document
// with one phase, one origin, one tool and a closed contour, then hands it to the form along with
// the matching tool and operation lists. Widget actions follow in the order a user would take
// them: the operation comes first because the tool and cutting data are given to its row. After
// OK, the checks move from the boxes to the document.
TEST(ConfirmationOutil, ToolFromTheListAndTypedCuttingSpeedReachTheDocument) {
  const fs::path dir = fs::temp_directory_path() / ("oper_confirmation_outil_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The process id in the directory name keeps the settings of concurrent runs apart.
  rt::SetSettingsFile((dir / "registre.txt").string());

  auto doc = std::make_shared<ModeleDocument>();
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  doc->Phases->Add(ph);
  doc->NumPhaseCour = 1;
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  doc->Origines->Add(o);
  doc->NumOrigineCour = 1;
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 1;
  t->NumOutil = 1;
  t->NumOrdre = 1;
  t->NumPhase = 1;
  t->Designation = "Fraise D6";
  t->FamilOutil = "FP";
  t->SousFamilOutil = "2T";
  t->Diametre = 6;
  t->NbDents = 2;
  t->Fz = 0.05;
  t->Vc = 80;
  doc->Outils->Add(t);
  // A closed 60 x 40 mm pocket run counter-clockwise, its floor 5 mm below z 10 mm.
  for (double v : {-2.0, 20.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) doc->GeomCour->Add(v);
  // Coordinates are in metres, and the fifth point repeats the first to close the contour.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.06, 0.0}, {0.06, 0.04}, {0.0, 0.04}, {0.0, 0.0}})
    for (double v : {0.0, x, y, 0.010, 0.005, 0.0, 0.0, 0.0}) doc->GeomCour->Add(v);

  DlgOperationForm f;
  f.doc = doc;
  f.TypePhase = "F";
  f.TypeEUCour = 20;
  f.ModifEU = 0;
  // Element 0 marks the stock as measured and element 6 is its top in metres, here level with the
  // contour's z.
  f.ExtremesComp[0] = 1;
  f.ExtremesComp[6] = 0.010;
  f.colOutils->Add(EnregistrementOutil(*t, 1, false));
  f.RemplitListeOutils();
  f.ListNewOPer->addItem("Poche");
  // Indexed like the rows of ListNewOPer, so row 0 creates an operation of type 20.
  f.TypesNouvOper[0] = 20;
  f.ChargementEU = false;
  f.tbEU->setText("Poche 60x40");
  f.chkSimul->setChecked(true);

  rt::MsgBoxRecorder rec;
  f.ListNewOPer->setCurrentRow(0);
  f.bNewOper->click();
  f.OperFraisage1->tbVal[0]->setText("30");  // safety Z
  f.OperFraisage1->tbVal[1]->setText("2");   // clearance
  f.OperFraisage1->tbVal[2]->setText("2");   // pass depth
  f.ListOut->setCurrentRow(0);
  f.bRemplaceOut->click();
  EXPECT_EQ(f.flexLop->TextMatrix(1, 1), "T1   - Fraise D6");
  // The box takes the tool's own Vc until something is typed.
  EXPECT_EQ(f.tbVc->text(), "80");
  // Entering the box makes it the one that drives the others; without this event the typed text
  // would recompute nothing.
  QFocusEvent entree(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(f.tbVc, &entree);
  // Selected text is replaced, so the box reads 100 rather than a mix with the old 80.
  f.tbVc->selectAll();
  QTest::keyClicks(f.tbVc, "100");
  EXPECT_EQ(f.tbFb->text(), "5305");  // 100000 / (6 pi) = 5305.16
  EXPECT_EQ(f.tbVf->text(), "531");   // 2 x 0.05 x 5305.16
  f.OK->click();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  EXPECT_TRUE(f.ValidOK);

  ASSERT_EQ(doc->Entites->Count(), 1);
  ASSERT_EQ(doc->Operations->Count(), 1);
  const ModeleOperation& op = *doc->Operations->Item(1);
  EXPECT_EQ(op.NumOutil, 1);
  EXPECT_EQ(op.Vc, 100);
  // The rounded number on show is stored, not 5305.16.
  EXPECT_EQ(op.Fb, 5305);
  EXPECT_EQ(op.Vf, 531);
  EXPECT_EQ(op.Fz, 0.05);
  EXPECT_EQ(op.Passe, 2);
  EXPECT_EQ(op.Zsecu, 30);
  EXPECT_NEAR(op.Profondeur, 5, 1e-9);
  EXPECT_EQ(op.Etat, 0);
  EXPECT_TRUE(op.FilTrajet);
  EXPECT_EQ(op.IDEU, doc->Entites->Item(1)->IDEU);
  EXPECT_EQ(doc->Outils->Count(), 1);  // the tool in use, no copy
  rt::SetSettingsFile("");
  fs::remove_all(dir);
}
