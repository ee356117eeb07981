#include "ui/qt_process.h"

#include <QFileSystemWatcher>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>

#include "runtime/errors.h"
#include "runtime/userfiles.h"

namespace ui {

namespace {

// Watches the files the arguments name (their folders too: a file saved by renaming a temporary
// over it is a new file) while the program runs.
void WatchArguments(QProcess* p, const rt::ProcessCall& call, const FileWritten& written) {
  namespace fs = std::filesystem;
  auto stamps = std::make_shared<std::map<std::string, rt::FileStamp>>();
  auto* w = new QFileSystemWatcher(p);
  for (const auto& a : call.args) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec)) continue;
    (*stamps)[a] = rt::StampOf(a);
    w->addPath(QString::fromStdString(a));
    w->addPath(QString::fromStdString(fs::absolute(a, ec).parent_path().string()));
  }
  if (stamps->empty()) return;
  auto check = [w, stamps, call, written](const QString&) {
    for (auto& [file, stamp] : *stamps) {
      const rt::FileStamp now = rt::StampOf(file);
      if (!now.exists || now == stamp) continue;
      stamp = now;
      w->addPath(QString::fromStdString(file));  // a replaced file is watched afresh
      written(call, file);
    }
  };
  QObject::connect(w, &QFileSystemWatcher::fileChanged, w, check);
  QObject::connect(w, &QFileSystemWatcher::directoryChanged, w, check);
}

}  // namespace

rt::ProcessHandler QtProcessHandler(ProcessEnded ended, FileWritten written) {
  return [ended, written](const rt::ProcessCall& call) {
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
    if (written) WatchArguments(p, call, written);
    p->start();
    // A program that is not found fails at once: report it to the caller as the default does.
    if (!p->waitForStarted(-1)) {
      delete p;
      rt::Raise(rt::errFileNotFound, rt::ErrorDescription(rt::errFileNotFound) + " : " + call.program);
    }
  };
}

void InstallQtProcessStarter(ProcessEnded ended, FileWritten written) {
  rt::SetProcessHandler(QtProcessHandler(std::move(ended), std::move(written)));
}

}  // namespace ui
