#pragma once
// Runs `ardel --session` as the tests drive it: the script dir/session.txt, off screen, with the
// build's installation and a configuration of the test's own (dir/config), run in dir; its log
// is dir/session.log. Each test target defines ARDEL_PROGRAM and ARDEL_DIST_DIR.

#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ardel_session {

// A file's bytes as they stand (empty when it cannot be read).
inline std::string Read(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A program's blocks, without their line ends.
inline std::vector<std::string> Blocs(const std::filesystem::path& programme) {
  std::vector<std::string> blocs;
  std::istringstream in(Read(programme));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    blocs.push_back(l);
  }
  return blocs;
}

// A value as a session script writes it: 10 significant digits, no "-0".
inline std::string Num(double v) {
  std::ostringstream o;
  o.precision(10);
  o << (std::fabs(v) < 1e-12 ? 0.0 : v);
  return o.str();
}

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
  fin.log = Read(dir / "session.log");
  return fin;
}

}  // namespace ardel_session
