#pragma once
// Qt implementations of the runtime's user-facing services: the message box and the modal
// dialog runner. A program with a user interface installs them once, after creating its
// QApplication.

namespace ui {

// MsgBox through QMessageBox (buttons, icon and default button from the style code).
void InstallQtMessageBox();
// RunModal through QDialog::exec.
void InstallQtModalRunner();
// Every dialog and message box of the application, when it is shown, is made wide enough for
// its whole title (a cut title, "Insérer un systè…", tells the user nothing).
void InstallTitleFitter();
inline void InstallQtServices() {
  InstallQtMessageBox();
  InstallQtModalRunner();
  InstallTitleFitter();
}

}  // namespace ui

class QWidget;
class QString;
namespace ui {
// The width a window needs for its title bar to show the title whole: the title's text in the
// title bar's font, the window icon and the frame's buttons.
int TitleWidth(const QString& title);
// Widens a top-level window (a fixed-size one too) to its title's width; true when it changed.
bool FitTitle(QWidget& window);
// Says in the main window's status bar what a command did (for a few seconds); false when the
// application has no main window. The last text shown is kept for the tests.
bool ShowStatus(const QString& text);
QString LastStatus();

}  // namespace ui
