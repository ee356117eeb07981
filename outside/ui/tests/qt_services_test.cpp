#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "ui/qt_services.h"

namespace {
// Clicks a button of the next message box once it is shown (offscreen).
void ClickWhenShown(QMessageBox::StandardButton which, QString* title, QString* text, int* icon) {
  QTimer::singleShot(0, [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      *title = box->windowTitle();
      *text = box->text();
      *icon = box->icon();
      box->button(which)->click();
      return;
    }
  });
}
}  // namespace

TEST(QtServices, MessageBoxShowsTheSystemTextAndReturnsTheAnswerCode) {
  ui::InstallQtMessageBox();
  QString title, text;
  int icon = -1;
  ClickWhenShown(QMessageBox::No, &title, &text, &icon);
  EXPECT_EQ(rt::MsgBox("SUPPRIMER L'OUTIL ?\r\nT1", rt::vbYesNo + rt::vbQuestion, "ARDEL SW"), rt::vbNo);
  EXPECT_EQ(title, "ARDEL SW");
  EXPECT_EQ(text, "SUPPRIMER L'OUTIL ?\nT1");
  EXPECT_EQ(icon, QMessageBox::Question);

  ClickWhenShown(QMessageBox::Ok, &title, &text, &icon);
  EXPECT_EQ(rt::MsgBox("Division par zéro", rt::vbCritical, "ERREUR ARDEL"), rt::vbOK);
  EXPECT_EQ(icon, QMessageBox::Critical);
  rt::SetMsgBoxHandler(nullptr);
}

TEST(QtServices, ModalRunnerRunsTheDialogLoopAndScriptsReplaceIt) {
  ui::InstallQtModalRunner();
  QDialog d;
  QTimer::singleShot(0, &d, &QDialog::accept);
  EXPECT_EQ(rt::RunModal(d), QDialog::Accepted);
  {
    rt::ScopedModalRunner script([](QDialog& dlg) {
      dlg.setObjectName("vu");
      return 0;
    });
    EXPECT_EQ(rt::RunModal(d), 0);
    EXPECT_EQ(d.objectName(), "vu");
  }
  rt::SetModalRunner(nullptr);
  EXPECT_THROW(rt::RunModal(d), rt::RuntimeError);
}
