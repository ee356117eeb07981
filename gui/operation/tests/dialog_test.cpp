#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/OperFraisage.h"
#include "gui/operation/DlgOperationForm.h"
#include "host/ClassRegistry.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using namespace oper;

TEST(DlgOperationForm, LoadedStateBeforeFirstActivation) {
  DlgOperationForm f;
  EXPECT_TRUE(f.ChargementEU);
  EXPECT_FALSE(f.ValidOK);
  EXPECT_EQ(f.Onglet->currentIndex(), 1);
  EXPECT_EQ(f.Onglet->tabText(0), "PROCESSUS");
  EXPECT_EQ(f.Onglet->tabText(2), "TECHNOLOGIE");
  EXPECT_EQ(f.HelpContextID, 6000);
  EXPECT_EQ(f.flexLop->TextMatrix(0, 0), "Opérations");
  EXPECT_EQ(f.flexLop->TextMatrix(0, 1), "Outils");
  EXPECT_EQ(f.windowTitle().toStdString(), " ARDEL SW - Entité d'usinage");
  EXPECT_EQ(f.bOpSup->toolTip().toStdString(), "Supprime l'opération");
  for (const char* name : {"bOpSup", "bOpUp", "bOpDown", "bDeport", "OperFraisage1", "OperTournage1", "bAccostage"}) {
    auto* w = f.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->isHidden()) << name;
  }
  for (const char* name : {"tbNumCyl", "tbFerme", "tbEUordre", "tbEUout", "tbVcc", "tbVc", "tbPas", "tbEU",
                           "ListNewOPer", "ListOut", "ListEU", "ListEUins", "chkSimul", "chkAppliquerEU"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
}

TEST(FlexGrid, RowsCountTheHeaderAndTheLastRowStays) {
  FlexGrid g;
  EXPECT_EQ(g.Rows(), 2);
  g.SetTextMatrix(1, 0, "Perçage");
  g.AddItem("Taraudage\tT2   - Taraud");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 1), "T2   - Taraud");
  g.SetRow(2);
  EXPECT_EQ(g.Row(), 2);
  g.RemoveItem(1);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.TextMatrix(1, 0), "Taraudage");
  EXPECT_THROW(g.RemoveItem(1), rt::RuntimeError);
  EXPECT_EQ(g.Rows(), 2);
}

TEST(DlgOperationForm, RegisteredAndCancelledThroughTheModalRunner) {
  RegisterCorvaneOperation();
  auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
  ASSERT_TRUE(dlg);
  auto* form = dynamic_cast<DlgOperationForm*>(dlg.get());
  ASSERT_NE(form, nullptr);
  int runs = 0;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    ++runs;
    auto* c = d.findChild<QCheckBox*>("chkSimul");
    c->setChecked(true);
    d.findChild<QPushButton*>("Annuler")->click();
    return d.result();
  });
  dlg->Show(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(dlg->ValidOK);
  host::UnregisterClass(kDlgOperationProgId);
}
