#pragma once
// The programs' application object. Members trap their own errors; an exception that one lets
// through anyway (a C++ library failure, an Open CASCADE failure, a signal Open CASCADE turned
// into one) ends the event it came from with the system's error box, instead of crossing Qt and
// ending the program with the user's work.
#include <QApplication>

#include <string>

namespace ui {

class GuardedApplication : public QApplication {
public:
  // `step` names the program in the box ("ARDEL", "MIREL").
  GuardedApplication(int& argc, char** argv, std::string step);
  bool notify(QObject* receiver, QEvent* event) override;

private:
  std::string step_;
};

// For a program's last catch (...): the exception being handled reported as a run-time error,
// in the error box (through the installed box handler) and on the standard error.
void ReportUncaught(const std::string& step);

}  // namespace ui
