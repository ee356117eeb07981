#include "ui/qt_process.h"

#include <QProcess>
#include <QStringList>

#include "runtime/errors.h"

namespace ui {

rt::ProcessHandler QtProcessHandler(ProcessEnded ended) {
  return [ended](const rt::ProcessCall& call) {
    auto* p = new QProcess();
    QStringList args;
    for (const auto& a : call.args) args << QString::fromStdString(a);
    p->setProgram(QString::fromStdString(call.program));
    p->setArguments(args);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(p, &QProcess::finished, p, [p, call, ended](int code, QProcess::ExitStatus) {
      p->deleteLater();
      if (ended) ended(call, code);
    });
    p->start();
    // A program that is not found fails at once: report it to the caller as the default does.
    if (!p->waitForStarted(-1)) {
      delete p;
      rt::Raise(rt::errFileNotFound, rt::ErrorDescription(rt::errFileNotFound) + " : " + call.program);
    }
  };
}

void InstallQtProcessStarter(ProcessEnded ended) { rt::SetProcessHandler(QtProcessHandler(std::move(ended))); }

}  // namespace ui
