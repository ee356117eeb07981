/*
 * Reports an exception that escapes an event handler on the standard error and in a box, then lets
 * the event loop go on.
 */
#include "ui/guarded_application.h"

#include <iostream>

#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace ui {

GuardedApplication::GuardedApplication(int& argc, char** argv, std::string step)
    : QApplication(argc, argv), step_(std::move(step)) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportUncaught(step_);
    return false;
  }
}

void ReportUncaught(const std::string& step) {
  const rt::RuntimeError e = rt::CurrentError();
  // Written before the box is tried, so a report exists even when the box fails.
  std::cerr << step << " : erreur " << e.Number << " : " << e.Description << "\n";
  try {
    rt::ErrorBox(step, e.Description);
  } catch (...) {
    // The box itself failed: the line above is the report.
  }
}

}  // namespace ui
