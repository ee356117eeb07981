#include "corvaneutil/FiltreAide.h"

#include <QTabWidget>

#include "corvaneutil/Aide.h"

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
    // An accepted override keeps the shortcut map from firing a shortcut on F1.
    if (t == QEvent::ShortcutOverride) e->accept();
    // The dialog's own handling of F1 stays off; the shipped help opens on its page instead.
    if (t == QEvent::KeyPress && !ke->isAutoRepeat()) OuvrePage();
    return true;
  }

private:
  void OuvrePage() const {
    if (!dlg_) return;
    std::string onglet;
    if (auto* tabs = dlg_->findChild<QTabWidget*>("SSTab1")) onglet = tabs->tabText(tabs->currentIndex()).toStdString();
    try {
      OuvreAide(PageAide(dlg_->objectName().toStdString(), onglet));
    } catch (const std::exception&) {
      // No browser to start: F1 does nothing, as before.
    }
  }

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
