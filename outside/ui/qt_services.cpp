#include "ui/qt_services.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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
  // A message box sizes itself to its text: a spacer across it keeps the title whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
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

class TitleFitter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w)) FitTitle(*w);
    }
    return false;
  }
};

}  // namespace

int TitleWidth(const QString& title) {
  const QFont font = QApplication::font("QMdiSubWindowTitleBar");
  QFont bold = font;
  bold.setBold(true);  // most title bars draw it bold
  // Icon and margin on the left, close/maximise/minimise buttons on the right.
  constexpr int kFrame = 140;
  return QFontMetrics(bold).horizontalAdvance(title) + kFrame;
}

bool FitTitle(QWidget& window) {
  if (window.windowTitle().isEmpty()) return false;
  const int need = TitleWidth(window.windowTitle());
  if (window.width() >= need) return false;
  const bool fixed = window.minimumWidth() == window.maximumWidth();
  if (window.maximumWidth() < need) window.setMaximumWidth(need);
  if (fixed) window.setMinimumWidth(need);
  window.resize(need, window.height());
  return true;
}

namespace {
QString& StatusKept() {
  static QString s;
  return s;
}
}  // namespace

bool ShowStatus(const QString& text) {
  StatusKept() = text;
  if (!qApp) return false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w)) {
      m->statusBar()->showMessage(text, 15000);
      return true;
    }
  return false;
}

QString LastStatus() { return StatusKept(); }

void InstallTitleFitter() {
  static TitleFitter* fitter = nullptr;
  if (fitter || !qApp) return;
  fitter = new TitleFitter(qApp);
  qApp->installEventFilter(fitter);
}

void InstallQtMessageBox() {
  rt::SetMsgBoxHandler(ShowQtBox);
  rt::SetBeepHandler([] { QApplication::beep(); });
}

void InstallQtModalRunner() {
  rt::SetModalRunner([](QDialog& d) { return d.exec(); });
}

}  // namespace ui
