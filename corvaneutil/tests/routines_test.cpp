#include <gtest/gtest.h>

#include <cmath>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("corvaneutil_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

}  // namespace

TEST(NomDocument, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"C:\\x\\Piece.sldasm", "Piece"},
      {"C:\\x\\Piece.SLDDRW", "Piece.SLDDRW"},
      {"Piece.SLDASM", "Piece"},
      {"/u/P.SLDASM", "P"},
      {"\\atelier\\exemple.SLDASM", "exemple"},
      {"C:\\x\\", ""},
      {"/u/dossier/", ""},
      {".SLDASM", ".SLDASM"},  // not longer than 7 characters: kept
      {"a/b\\c.SlDaSm", "c"},
      {"nom", "nom"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(NomDocument(in), out) << in;
}

// A quarter turn: about Y for milling (x goes to z), about Z for turning (x goes to -y in the
// row-by-row convention), each with its reverse.
TEST(Matrices, RotationOfAPlacement) {
  std::vector<double> d, r;
  auto arrondi = [](std::vector<double> m) {
    for (double& v : m) v = std::round(v * 1e12) / 1e12 + 0.0;
    return m;
  };
  MatricesRotation(true, std::acos(-1.0) / 2, d, r);
  EXPECT_EQ(arrondi(d), (std::vector<double>{0, 0, -1, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(arrondi(r), (std::vector<double>{0, 0, 1, 0, 1, 0, -1, 0, 0}));
  MatricesRotation(false, std::acos(-1.0) / 2, d, r);
  EXPECT_EQ(arrondi(d), (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(arrondi(ProduitMatrices(d, r)), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(Matrices, ProductsInRowOrder) {
  // A rotation of 90 degrees about z, row by row, and a scale along x.
  const std::vector<double> rz = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const std::vector<double> sx = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(ProduitMatrices(rz, sx), (std::vector<double>{0, 1, 0, -2, 0, 0, 0, 0, 1}));
  EXPECT_EQ(ProduitMatrices(sx, rz), (std::vector<double>{0, 2, 0, -1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(ProduitMatriceVecteur(rz, {1, 2, 3}), (std::vector<double>{2, -1, 3}));
  for (auto bad : {std::vector<double>{1, 2, 3}, std::vector<double>{}}) {
    try {
      ProduitMatrices(rz, bad);
      ADD_FAILURE();
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 9);
    }
  }
  try {
    ProduitMatriceVecteur(rz, {1, 2});
    ADD_FAILURE();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 9);
  }
}

TEST(FichierExiste, AnswersAndReadOnlyFlag) {
  TempDir d("fichier");
  Touch(d.path / "Piece.TXT");
  fs::create_directories(d.path / "Sous");
  const std::string base = d.path.string();
  // Missing: 0 and nothing created; a folder is not a file; the path goes through NativePath
  // (Windows separators, any case).
  EXPECT_EQ(FichierExiste(base + "/absent.txt", 1), 0);
  EXPECT_FALSE(fs::exists(d.path / "absent.txt"));
  EXPECT_EQ(FichierExiste(base + "/Sous", 0), 0);
  EXPECT_EQ(FichierExiste(base + "\\piece.txt", 0), 1);
  EXPECT_EQ(FichierExiste(base + "/Piece.TXT/x", 0), 0);
  EXPECT_EQ(FichierExiste(base + "/" + std::string(300, 'a'), 0), -1);  // invalid name

  // Read-only: flag 0 leaves it so, flag 1 gives the owner's write right back.
  fs::permissions(d.path / "Piece.TXT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(FichierExiste(base + "/Piece.TXT", 0), 1);
  EXPECT_EQ(fs::status(d.path / "Piece.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(FichierExiste(base + "/Piece.TXT", 1), 1);
  EXPECT_NE(fs::status(d.path / "Piece.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
}

// The check runs in a child process without the super-user's rights (who reads every folder):
// as root the child becomes "nobody" first, so the test checks something wherever it runs.
TEST(FichierExiste, UnreadableFolderGivesMinusOne) {
  TempDir d("illisible");
  fs::create_directories(d.path / "f");
  Touch(d.path / "f" / "a.txt");
  // Everyone may walk to the folder; only the folder itself is closed.
  for (fs::path p = d.path; !p.empty() && p != p.root_path() && p != fs::temp_directory_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  fs::permissions(d.path / "f", fs::perms::none);
  const std::string fichier = (d.path / "f" / "a.txt").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    if (geteuid() == 0) _exit(101);
    _exit(FichierExiste(fichier, 0) + 10);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 100) << "the child could not leave the super-user's rights";
  EXPECT_EQ(WEXITSTATUS(status) - 10, -1);
  fs::permissions(d.path / "f", fs::perms::owner_all);
}
