#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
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

// A title is never cut: message boxes and dialogs are as wide as their title needs.
TEST(QtServices, WindowsAreWideEnoughForTheirTitles) {
  ui::InstallQtMessageBox();
  ui::InstallTitleFitter();
  const QString longTitle = "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES";
  QString title, text;
  int icon = -1;
  int width = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) width = box->width();
  });
  ClickWhenShown(QMessageBox::Ok, &title, &text, &icon);
  rt::MsgBox("\r\n0 erreur(s)", rt::vbInformation, longTitle.toStdString());
  EXPECT_GE(width, ui::TitleWidth(longTitle));
  EXPECT_GT(ui::TitleWidth(longTitle), ui::TitleWidth("ARDEL"));
  rt::SetMsgBoxHandler(nullptr);

  // A small fixed-size dialog is widened when shown; a wide one is left alone.
  QDialog d;
  d.setWindowTitle("Insérer un système de coordonnées");
  d.setFixedSize(120, 80);
  d.show();
  EXPECT_GE(d.width(), ui::TitleWidth(d.windowTitle()));
  EXPECT_EQ(d.height(), 80);
  d.hide();
  QDialog large;
  large.setWindowTitle("A");
  large.resize(600, 100);
  large.show();
  EXPECT_EQ(large.width(), 600);
}

TEST(QtServices, StatusTextGoesToTheMainWindow) {
  EXPECT_FALSE(ui::ShowStatus("sans fenêtre"));
  EXPECT_EQ(ui::LastStatus(), "sans fenêtre");
  QMainWindow w;
  w.show();
  EXPECT_TRUE(ui::ShowStatus("Programme CN enregistré : /tmp/P.ngc"));
  EXPECT_EQ(w.statusBar()->currentMessage(), "Programme CN enregistré : /tmp/P.ngc");
}
