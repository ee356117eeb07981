#include "ui/qt_services.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace ui {

namespace {

struct ButtonDef {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonDef> ButtonsOf(int set) {
  switch (set) {
    case rt::vbOKCancel: return {{QMessageBox::Ok, rt::vbOK}, {QMessageBox::Cancel, rt::vbCancel}};
    case rt::vbAbortRetryIgnore:
      return {{QMessageBox::Abort, rt::vbAbort}, {QMessageBox::Retry, rt::vbRetry}, {QMessageBox::Ignore, rt::vbIgnore}};
    case rt::vbYesNoCancel:
      return {{QMessageBox::Yes, rt::vbYes}, {QMessageBox::No, rt::vbNo}, {QMessageBox::Cancel, rt::vbCancel}};
    case rt::vbYesNo: return {{QMessageBox::Yes, rt::vbYes}, {QMessageBox::No, rt::vbNo}};
    case rt::vbRetryCancel: return {{QMessageBox::Retry, rt::vbRetry}, {QMessageBox::Cancel, rt::vbCancel}};
    default: return {{QMessageBox::Ok, rt::vbOK}};
  }
}

QMessageBox::Icon IconOf(int icon) {
  switch (icon) {
    case rt::vbCritical: return QMessageBox::Critical;
    case rt::vbQuestion: return QMessageBox::Question;
    case rt::vbExclamation: return QMessageBox::Warning;
    case rt::vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowQtBox(const rt::MessageBoxCall& c) {
  QMessageBox box;
  box.setIcon(IconOf(c.Icon()));
  box.setWindowTitle(QString::fromStdString(c.title));
  // The system ends lines with CR LF.
  box.setText(QString::fromStdString(c.text).replace("\r\n", "\n"));
  const auto defs = ButtonsOf(c.Buttons());
  const int def = (c.style >> 8) & 3;
  for (size_t i = 0; i < defs.size(); ++i) {
    QPushButton* b = box.addButton(defs[i].button);
    if (static_cast<int>(i) == def) box.setDefaultButton(b);
  }
  box.exec();
  const auto clicked = box.standardButton(box.clickedButton());
  for (const auto& d : defs)
    if (d.button == clicked) return d.answer;
  // Closed without a button (Escape): the cancel answer when there is one, else the default.
  for (const auto& d : defs)
    if (d.answer == rt::vbCancel) return rt::vbCancel;
  return c.DefaultAnswer();
}

}  // namespace

void InstallQtMessageBox() {
  rt::SetMsgBoxHandler(ShowQtBox);
  rt::SetBeepHandler([] { QApplication::beep(); });
}

void InstallQtModalRunner() {
  rt::SetModalRunner([](QDialog& d) { return d.exec(); });
}

}  // namespace ui
