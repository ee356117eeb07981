#include "step_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>

#include "runtime/paths.h"

namespace cad {

namespace {

constexpr int kStartMs = 10000;
constexpr int kKilledMs = 5000;
constexpr const char* kProgram = "ardelstep";

}  // namespace

std::string DefaultStepTranslatorProgram() {
  if (QCoreApplication::instance()) {
    const QString beside = QCoreApplication::applicationDirPath() + "/" + kProgram;
    if (QFileInfo(beside).isExecutable()) return beside.toStdString();
  }
  return (rt::NativePath(rt::DirInstall()) / "bin" / kProgram).string();
}

namespace {

std::unique_ptr<QProcess> Start(const std::string& program, const QStringList& arguments) {
  auto p = std::make_unique<QProcess>();
  p->setProgram(QString::fromStdString(program));
  // The translator fills some hundred megabytes of fresh memory as it reads: its allocator is
  // asked for large pages (where the system gives them), which spares most of the page faults
  // that otherwise cost a fresh process about a tenth of its time.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString reglages = env.value("GLIBC_TUNABLES");
  env.insert("GLIBC_TUNABLES", (reglages.isEmpty() ? QString() : reglages + ":") + "glibc.malloc.hugetlb=1");
  p->setProcessEnvironment(env);
  p->setArguments(arguments);
  p->setProcessChannelMode(QProcess::MergedChannels);
  p->start();
  return p;
}

// The process started ahead for the next file, with the thread it belongs to (a process is
// driven from the thread that started it).
struct Ahead {
  std::mutex guard;
  std::unique_ptr<QProcess> process;
  QThread* thread = nullptr;
  // Given no file, the process ends by itself.
  ~Ahead() {
    if (process && thread == QThread::currentThread()) {
      process->closeWriteChannel();
      process->waitForFinished(kKilledMs);
    }
  }
};

// Gives the process started ahead its file; false when it is gone or will not take it.
bool Hand(QProcess& p, const std::string& step, const std::string& out) {
  if (p.state() == QProcess::Starting && !p.waitForStarted(kStartMs)) return false;
  if (p.state() != QProcess::Running) return false;
  QByteArray request = QByteArray::fromStdString(step);
  request.append('\0').append(QByteArray::fromStdString(out)).append('\0');
  if (p.write(request) != request.size()) return false;
  while (p.bytesToWrite() > 0)
    if (!p.waitForBytesWritten(kStartMs)) return false;
  p.closeWriteChannel();
  return true;
}

}  // namespace

StepTranslator ProcessStepTranslator(const std::string& program, int timeoutMs, bool ahead) {
  auto next = ahead ? std::make_shared<Ahead>() : nullptr;
  return [program, timeoutMs, next](const std::string& step, const std::string& out, std::string& printed) -> std::string {
    std::unique_ptr<QProcess> p;
    if (next) {
      std::lock_guard<std::mutex> l(next->guard);
      if (next->process && next->thread == QThread::currentThread()) p = std::move(next->process);
    }
    if (p && !Hand(*p, step, out)) p.reset();
    if (!p) {
      p = Start(program, {QString::fromStdString(step), QString::fromStdString(out)});
      if (!p->waitForStarted(kStartMs)) return "le traducteur STEP ne démarre pas (" + program + ")";
    }
    if (next) {
      // The next file's process starts while this one is read (unless another thread's waits).
      std::lock_guard<std::mutex> l(next->guard);
      if (!next->process) {
        next->process = Start(program, {"--attendre"});
        next->thread = QThread::currentThread();
      }
    }
    if (!p->waitForFinished(timeoutMs)) {
      p->kill();
      p->waitForFinished(kKilledMs);
      printed = p->readAll().toStdString();
      return "traduction interrompue après " + std::to_string(timeoutMs / 1000) + " s";
    }
    printed = p->readAll().toStdString();
    if (p->exitStatus() == QProcess::CrashExit) return "le traducteur STEP s'est arrêté sur une erreur";
    if (p->exitCode() != 0) return "le traducteur STEP a refusé le fichier (code " + std::to_string(p->exitCode()) + ")";
    return "";
  };
}

void InstallDefaultStepTranslator() {
  if (!GetStepTranslator()) SetStepTranslator(ProcessStepTranslator(DefaultStepTranslatorProgram(), kStepTranslatorTimeoutMs, true));
}

}  // namespace cad
