// ardel on a read-only installation: a session runs every command on the examples with the
// installation folder copied from the build and made read-only, and the folder comes out as it
// went in (no file added, removed, rewritten or given other permissions). What the session
// writes for itself goes to the user's folder or beside the assemblies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/settings.h"

namespace fs = std::filesystem;

namespace {

std::string Lit(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// What a folder holds: for each entry, its kind, permissions, size, time and content.
std::map<std::string, std::string> Etat(const fs::path& racine) {
  std::map<std::string, std::string> e;
  for (const auto& x : fs::recursive_directory_iterator(racine)) {
    std::ostringstream s;
    s << (x.is_directory() ? "d " : "f ") << std::oct << static_cast<unsigned>(x.status().permissions()) << std::dec;
    if (x.is_regular_file()) {
      s << " " << x.file_size() << " " << x.last_write_time().time_since_epoch().count() << " "
        << std::hash<std::string>{}(Lit(x.path()));
    }
    e[fs::relative(x.path(), racine).generic_string()] = s.str();
  }
  return e;
}

void Permissions(const fs::path& racine, bool ecriture) {
  const auto w = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto opt = ecriture ? fs::perm_options::add : fs::perm_options::remove;
  for (const auto& x : fs::recursive_directory_iterator(racine)) fs::permissions(x.path(), w, opt);
  fs::permissions(racine, w, opt);
}

// The test's own folder, made writable again and removed however the test ends.
struct Dossier {
  fs::path p;
  explicit Dossier(fs::path x) : p(std::move(x)) {
    Nettoie();
    fs::create_directories(p);
  }
  ~Dossier() { Nettoie(); }
  void Nettoie() {
    std::error_code ec;
    if (fs::exists(p / "Installation")) Permissions(p / "Installation", true);
    fs::remove_all(p, ec);
  }
};

}  // namespace

TEST(ReadOnlyInstallation, EveryCommandLeavesTheInstallationAsItWas) {
  const Dossier dossier(fs::temp_directory_path() / ("ardel_lecture_seule_" + std::to_string(getpid())));
  const fs::path& dir = dossier.p;
  const fs::path install = dir / "Installation";
  fs::create_directories(install);
  for (const auto& x : fs::directory_iterator(ARDEL_DIST_DIR))
    if (x.path().filename() != "bin") fs::copy(x.path(), install / x.path().filename(), fs::copy_options::recursive);
  const fs::path travail = dir / "travail";
  fs::create_directories(travail);
  const fs::path exemples = fs::path(ARDEL_SOURCE_DIR) / "examples";
  for (const auto& e : fs::directory_iterator(exemples)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy_file(e.path(), travail / e.path().filename());
  }
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "app/tests/data/session_lecture_seule.txt", travail / "session.txt");
  // The user's settings: the printer is a PDF file of the user's.
  const fs::path config = dir / "config";
  rt::SetSettingsFile((config / "ardel" / "registre.txt").string());
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, "Software\\CORVANE\\ARDEL_SW\\Settings", "Imprimante",
                   "PDF:" + (dir / "impression.pdf").string());
  rt::SetSettingsFile("");

  Permissions(install, false);
  const auto avant = Etat(install);
  ASSERT_GT(avant.size(), 20u);

  QProcess ardel;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ARDEL_DIR_INSTALL", QString::fromStdString(install.string() + "/"));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
  env.insert("HOME", QString::fromStdString((dir / "home").string()));
  ardel.setProcessEnvironment(env);
  ardel.setWorkingDirectory(QString::fromStdString(travail.string()));
  ardel.start(ARDEL_PROGRAM, {"--session", QString::fromStdString((travail / "session.txt").string()), "--log",
                              QString::fromStdString((travail / "session.log").string())});
  ASSERT_TRUE(ardel.waitForFinished(-1));
  const std::string log = Lit(travail / "session.log");
  ASSERT_EQ(ardel.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ardel.exitCode(), 0) << ardel.readAllStandardError().toStdString() << log;
  // No error on the way: a failed write would be a box with the critical icon (16).
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;

  const auto apres = Etat(install);
  for (const auto& [nom, e] : apres) {
    auto it = avant.find(nom);
    if (it == avant.end()) ADD_FAILURE() << "written into the installation: " << nom;
    else EXPECT_EQ(e, it->second) << "changed in the installation: " << nom;
  }
  for (const auto& [nom, e] : avant)
    if (!apres.count(nom)) ADD_FAILURE() << "removed from the installation: " << nom;

  // What the session wrote went to the user: the resized cutter beside the assembly, the
  // document for the setup documentation in the user's folder, the printouts to the PDF file.
  EXPECT_TRUE(fs::exists(travail / "VEKoutilF1.sldprt"));
  EXPECT_TRUE(fs::exists(config / "ardel" / "MirelTemp.Vek"));
  EXPECT_TRUE(fs::exists(dir / "impression.pdf"));
}
