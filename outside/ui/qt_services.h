#pragma once
// Qt implementations of the runtime's user-facing services: the message box and the modal
// dialog runner. A program with a user interface installs them once, after creating its
// QApplication.

namespace ui {

// MsgBox through QMessageBox (buttons, icon and default button from the style code).
void InstallQtMessageBox();
// RunModal through QDialog::exec.
void InstallQtModalRunner();
inline void InstallQtServices() {
  InstallQtMessageBox();
  InstallQtModalRunner();
}

}  // namespace ui
