#include "step_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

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

StepTranslator ProcessStepTranslator(const std::string& program, int timeoutMs) {
  return [program, timeoutMs](const std::string& step, const std::string& out, std::string& printed) -> std::string {
    QProcess p;
    p.setProgram(QString::fromStdString(program));
    // The translator fills some hundred megabytes of fresh memory as it reads: its allocator is
    // asked for large pages (where the system gives them), which spares most of the page faults
    // that otherwise cost a fresh process about a tenth of its time.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString reglages = env.value("GLIBC_TUNABLES");
    env.insert("GLIBC_TUNABLES", (reglages.isEmpty() ? QString() : reglages + ":") + "glibc.malloc.hugetlb=1");
    p.setProcessEnvironment(env);
    p.setArguments({QString::fromStdString(step), QString::fromStdString(out)});
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted(kStartMs)) return "le traducteur STEP ne démarre pas (" + program + ")";
    if (!p.waitForFinished(timeoutMs)) {
      p.kill();
      p.waitForFinished(kKilledMs);
      printed = p.readAll().toStdString();
      return "traduction interrompue après " + std::to_string(timeoutMs / 1000) + " s";
    }
    printed = p.readAll().toStdString();
    if (p.exitStatus() == QProcess::CrashExit) return "le traducteur STEP s'est arrêté sur une erreur";
    if (p.exitCode() != 0) return "le traducteur STEP a refusé le fichier (code " + std::to_string(p.exitCode()) + ")";
    return "";
  };
}

void InstallDefaultStepTranslator() {
  if (!GetStepTranslator()) SetStepTranslator(ProcessStepTranslator(DefaultStepTranslatorProgram()));
}

}  // namespace cad
