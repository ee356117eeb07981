#pragma once
// Runs `ardel --session` as the tests drive it: the script dir/session.txt, off screen, with the
// build's installation and a configuration of the test's own (dir/config), run in dir; its log
// is dir/session.log. Each test target defines ARDEL_PROGRAM and ARDEL_DIST_DIR.

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ardel_session {

struct Fin {
  bool finie = false;    // the process ended (not stuck, not failed to start)
  bool normale = false;  // ended by itself, not by a crash
  int code = -1;
  std::string erreurs;   // its standard error
  std::string log;       // dir/session.log
};

inline Fin Lancer(const std::filesystem::path& dir) {
  QProcess ardel;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ARDEL_DIR_INSTALL", ARDEL_DIST_DIR "/");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
  ardel.setProcessEnvironment(env);
  ardel.setWorkingDirectory(QString::fromStdString(dir.string()));
  ardel.start(ARDEL_PROGRAM, {"--session", QString::fromStdString((dir / "session.txt").string()), "--log",
                              QString::fromStdString((dir / "session.log").string())});
  Fin fin;
  fin.finie = ardel.waitForFinished(-1);
  fin.normale = fin.finie && ardel.exitStatus() == QProcess::NormalExit;
  fin.code = ardel.exitCode();
  fin.erreurs = ardel.readAllStandardError().toStdString();
  std::ifstream f(dir / "session.log", std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  fin.log = s.str();
  return fin;
}

}  // namespace ardel_session
