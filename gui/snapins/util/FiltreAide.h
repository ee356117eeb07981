#pragma once
// Dialog help suppression: a filter that keeps F1 away from a dialog. The caller stores its
// window in hWndDlg, then installs the filter; its OK and Cancel handlers remove it.

class QWidget;

namespace corvane {

// The window to filter, one per thread.
extern thread_local QWidget* hWndDlg;

// Eats, in hWndDlg and its children, F1 presses, the F1 shortcut requests (so no shortcut on
// F1 fires) and help events. A second installation on the same window does nothing; the
// filter goes with its window when the window is destroyed.
void InstalleProcFenetre();
// Takes the filter off hWndDlg; the window's own handling of F1 is back.
void RetireProcFenetre();

}  // namespace corvane
