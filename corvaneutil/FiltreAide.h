#pragma once
// Dialog help suppression: a filter that keeps F1 away from a dialog. A dialog owns its filter
// through a FiltreAide member: installed at load, removed at OK, Cancel, when the window is closed
// and when the dialog is destroyed.

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace corvane {

// The window to filter, one per thread. Guarded: it goes back to null when its window is
// destroyed, so a dialog that forgets to clear it leaves no dangling window behind.
extern thread_local QPointer<QWidget> hWndDlg;

// Eats, in hWndDlg and its children, F1 presses, the F1 shortcut requests (so no shortcut on
// F1 fires) and help events. A second installation on the same window does nothing; the
// filter goes with its window when the window is destroyed.
void InstalleProcFenetre();
// Takes the filter off hWndDlg; the window's own handling of F1 is back.
void RetireProcFenetre();

// The help filter of one dialog. Installe records the dialog in hWndDlg and installs the
// filter; Retire takes the dialog's own filter off (whatever window hWndDlg names by then, as a
// nested dialog may have replaced it) and frees hWndDlg when it still names the dialog. Retire
// also runs when a QDialog finishes (OK, Cancel, Escape, the window's close button) and when
// the owner is destroyed; a second Retire does nothing.
class FiltreAide {
public:
  explicit FiltreAide(QWidget* dlg);
  ~FiltreAide();
  FiltreAide(const FiltreAide&) = delete;
  FiltreAide& operator=(const FiltreAide&) = delete;

  void Installe();
  void Retire();
  // Whether the dialog's filter is in place.
  bool Actif() const;

private:
  QWidget* dlg_;
  QMetaObject::Connection fin_;
};

}  // namespace corvane
