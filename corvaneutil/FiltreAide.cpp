#include "corvaneutil/FiltreAide.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace corvane {

thread_local QPointer<QWidget> hWndDlg;

namespace {

constexpr const char* kFilterName = "ProcFenetre";

// Installed on the application, so that it sees the events of the dialog's children too
// (key presses go to the focus widget); a child of the dialog, so it dies with it.
class ProcFenetre : public QObject {
public:
  explicit ProcFenetre(QWidget* dlg) : QObject(dlg), dlg_(dlg) { setObjectName(kFilterName); }

  bool eventFilter(QObject* obj, QEvent* e) override {
    const auto t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride &&
        t != QEvent::WhatsThis && t != QEvent::Shortcut)
      return false;
    if (!Inside(obj)) return false;
    if (t == QEvent::WhatsThis) return true;
    if (t == QEvent::Shortcut) {
      auto* se = static_cast<QShortcutEvent*>(e);
      return se->key() == QKeySequence(Qt::Key_F1);
    }
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() != Qt::Key_F1) return false;
    // An accepted override keeps the shortcut map from firing a shortcut on F1. F1 opens no
    // help while the dialog is filtered: the help is the "Aide ARDEL SW" command's.
    if (t == QEvent::ShortcutOverride) e->accept();
    return true;
  }

private:
  bool Inside(QObject* obj) const {
    if (!dlg_) return false;
    for (QObject* o = obj; o; o = o->parent())
      if (o == dlg_) return true;
    return false;
  }

  QPointer<QWidget> dlg_;
};

ProcFenetre* FilterOf(QWidget* w) {
  return w ? w->findChild<ProcFenetre*>(kFilterName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void InstalleProcFenetre() {
  QWidget* w = hWndDlg;
  if (!w || !qApp || FilterOf(w)) return;
  qApp->installEventFilter(new ProcFenetre(w));
}

void RetireProcFenetre() {
  if (auto* f = FilterOf(hWndDlg)) delete f;  // deleting a filter also uninstalls it
}

FiltreAide::FiltreAide(QWidget* dlg) : dlg_(dlg) {
  if (auto* d = qobject_cast<QDialog*>(dlg))
    fin_ = QObject::connect(d, &QDialog::finished, d, [this] { Retire(); });
}

FiltreAide::~FiltreAide() {
  QObject::disconnect(fin_);
  Retire();
}

void FiltreAide::Installe() {
  hWndDlg = dlg_;
  InstalleProcFenetre();
}

void FiltreAide::Retire() {
  if (auto* f = FilterOf(dlg_)) delete f;
  if (hWndDlg == dlg_) hWndDlg = nullptr;
}

bool FiltreAide::Actif() const { return FilterOf(dlg_) != nullptr; }

}  // namespace corvane
