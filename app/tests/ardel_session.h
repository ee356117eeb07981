#pragma once
// Runs `ardel --session` as the tests drive it: the script dir/session.txt, off screen, with the
// build's installation and a configuration of the test's own (dir/config), run in dir; its log
// is dir/session.log. Each test target defines ARDEL_PROGRAM and ARDEL_DIST_DIR.

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <initializer_list>
#include <string>
#include <system_error>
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

// The start of a session on one part: a new assembly holding `fichier` (in the session's folder),
// the face through (x, y, z) (metres, the part's frame) named "Choisie", a coordinate system typed
// at (ox, oy, oz) (mm, no rotation), a phase on it with a block stock 2 mm over the part on every
// side, then that face picked alone and its proposal accepted; `comp` is the component's name.
inline std::string DebutFaceSousBloc(const std::string& fichier, const std::string& comp, double x, double y,
                                     double z, double ox, double oy, double oz) {
  std::ostringstream s;
  s << "new assembly\n"
    << "insert component " << fichier << "\n"
    << "name face " << comp << " " << Num(x) << " " << Num(y) << " " << Num(z) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(ox) << " tbY=" << Num(oy) << " tbZ=" << Num(oz) << " button bOK\n"
    << "insert coordsys\n"
    << "save as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=" << comp
    << " button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 tbSurepZm=2 tbSurepZp=2 button bOK\n"
    << "command Gestion des Phases\n"
    << "select face " << comp << " Choisie\n"
    << "dialog button bOK\ndialog button OK\n";
  return s.str();
}

// The value of a word of a block (its letter not after another letter); false when absent.
inline bool Mot(const std::string& b, char lettre, double& v) {
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] != lettre || (i > 0 && std::isalpha(static_cast<unsigned char>(b[i - 1])))) continue;
    // from_chars keeps the point whatever the locale; a word's own '+' is skipped.
    const char* debut = b.c_str() + i + 1;
    if (*debut == '+') ++debut;
    if (std::from_chars(debut, b.c_str() + b.size(), v).ec == std::errc()) return true;
  }
  return false;
}

// How deep (mm) a point (radius r, z) lies inside a turned part's section, a closed polygon of
// (radius, z) points: 0 outside it or on it.
inline double DansLaSection(const std::vector<std::array<double, 2>>& poly, double r, double z) {
  bool dedans = false;
  double d = 1e9;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto &a = poly[i], &b = poly[j];
    if ((a[1] > z) != (b[1] > z) && r < (b[0] - a[0]) * (z - a[1]) / (b[1] - a[1]) + a[0]) dedans = !dedans;
    const double er = b[0] - a[0], ez = b[1] - a[1], l2 = er * er + ez * ez;
    const double t = l2 > 0 ? std::clamp(((r - a[0]) * er + (z - a[1]) * ez) / l2, 0.0, 1.0) : 0;
    d = std::min(d, std::hypot(r - a[0] - t * er, z - a[1] - t * ez));
  }
  return dedans ? d : 0;
}

// The numbers of a box's "Position : X … Y … Z …" line, read with a point whatever the test's
// locale; false when the line does not hold the three.
inline bool LirePosition(const std::string& texte, double& x, double& y, double& z) {
  const size_t p = texte.find("Position : X ");
  if (p == std::string::npos) return false;
  std::istringstream in(texte.substr(p + 13));
  in.imbue(std::locale::classic());
  std::string lettreY, lettreZ;
  return static_cast<bool>(in >> x >> lettreY >> y >> lettreZ >> z) && lettreY == "Y" && lettreZ == "Z";
}

// The log's entries: an entry ends at a line break that is not part of a box's CR LF.
inline std::vector<std::string> Entries(const std::string& log) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\n' && (i == 0 || log[i - 1] != '\r')) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += log[i];
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The first n characters of t on one line (line breaks and tabs made spaces).
inline std::string UneLigne(std::string t, size_t n = 300) {
  t = t.substr(0, n);
  for (char& ch : t)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  return t;
}

// The log's boxes ("box: <text> | <icon> | <title>"): the first whose icon is among `icons` (any
// when empty), as "[icon] text" on one line of at most n characters; empty when none.
inline std::string PremiereBoite(const std::string& log, std::initializer_list<int> icons, size_t n = 300) {
  for (size_t a = log.find("box: "); a != std::string::npos; a = log.find("\nbox: ", a + 1)) {
    if (log[a] == '\n') ++a;
    const size_t end = log.find("\nbox: ", a + 1);
    const std::string box = log.substr(a + 5, end == std::string::npos ? std::string::npos : end - a - 5);
    const size_t bar = box.find(" | ");
    if (bar == std::string::npos) continue;
    const int icon = std::atoi(box.c_str() + bar + 3);
    bool wanted = icons.size() == 0;
    for (int i : icons) wanted = wanted || i == icon;
    if (wanted) return "[" + std::to_string(icon) + "] " + UneLigne(box.substr(0, bar), n);
  }
  return "";
}

struct Fin {
  bool finie = false;    // the process ended (not stuck, not failed to start)
  bool normale = false;  // ended by itself, not by a crash
  int code = -1;
  std::string erreurs;   // its standard error
  std::string log;       // dir/session.log
};

// Runs dir/session.txt on the installation folder `install` (one of the test's own making).
inline Fin LancerSur(const std::filesystem::path& dir, const std::filesystem::path& install) {
  QProcess ardel;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ARDEL_DIR_INSTALL", QString::fromStdString(install.string() + "/"));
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

inline Fin Lancer(const std::filesystem::path& dir) { return LancerSur(dir, ARDEL_DIST_DIR); }

// Writes the script as dir/session.txt and runs it.
inline Fin Lancer(const std::filesystem::path& dir, const std::string& script) {
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << script;
  }
  return Lancer(dir);
}

}  // namespace ardel_session
