// The expert's process: started from a program and one argument, never through a shell, and
// polled by the tool dialog's timer without ever blocking on it.
#include <QProcess>
#include <QString>
#include <QStringList>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/ToolLight.h"

namespace toollight {

namespace {

// The started expert and earlier ones still running when a new one was started (a dialog
// closed meanwhile): they are kept, never killed, and released when they end.
thread_local QProcess* processus = nullptr;

void Libere(QProcess* p) {
  if (!p) return;
  if (p->state() == QProcess::NotRunning) {
    delete p;
    return;
  }
  QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
}

}  // namespace

QProcess* ProcessusExpert() { return processus; }

long LanceProcessus(const std::string& programme, const std::string& argument) {
  long r = 0;
  try {
    Libere(processus);
    processus = nullptr;
    auto* p = new QProcess();
    p->setProgram(QString::fromStdString(rt::NativePath(programme).string()));
    p->setArguments(QStringList{QString::fromStdString(argument)});
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    // Only the start is awaited (the program found and run), never the program's work.
    if (!p->waitForStarted(-1)) {
      delete p;
      return 0;
    }
    processus = p;
    r = 1;
  } catch (const rt::RuntimeError& e) {
    // A failure of our own starts nothing: the dialog then stays as it was.
    rt::ErrorBox("TOOLLight : lancement", e.Description);
    r = 0;
  } catch (const std::exception& e) {
    rt::ErrorBox("TOOLLight : lancement", e.what());
    r = 0;
  }
  return r;
}

bool ProcessusTermine() {
  QProcess* p = processus;
  if (!p) return true;
  // The analogue of a wait with a zero time-out: reaps the program when it has ended.
  const bool fini = p->state() == QProcess::NotRunning || p->waitForFinished(0) ||
                    p->state() == QProcess::NotRunning;
  if (!fini) return false;
  processus = nullptr;
  delete p;
  return true;
}

}  // namespace toollight
