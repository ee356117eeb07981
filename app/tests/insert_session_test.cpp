// An assembly whose part file is damaged (the vice's fixed jaw "Mors_fixe.sldprt" cut short),
// brought into ardel's scripted session every way a person brings it: opened, inserted into a
// new assembly (the part one level down), inside an inserted assembly (two levels down), and
// inserted once it is already loaded. Each time one box names the part file and why, as opening
// it does; before, an inserted assembly came in without a word and the jaw was simply not drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Entries;

struct Cas {
  const char* nom;
  const char* script;
  // In order, the file each box about the jaw is titled with (the one opened or inserted).
  std::vector<std::string> boites;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class InsertSession : public ::testing::TestWithParam<Cas> {};

TEST_P(InsertSession, TheDamagedPartIsNamedInABoxEachTimeItsAssemblyComesIn) {
  const Cas& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("insert session " + std::to_string(getpid()) + " " + c.nom);
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
  }
  fs::resize_file(dir / "Mors_fixe.sldprt", fs::file_size(dir / "Mors_fixe.sldprt") / 2);
  std::ofstream(dir / "session.txt", std::ios::binary) << c.script;

  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  // No failure told on the way (a critical box).
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;

  std::vector<std::string> boites;
  for (const auto& e : Entries(fin.log))
    if (e.rfind("box: ", 0) == 0) boites.push_back(e.substr(5));
  ASSERT_EQ(boites.size(), c.boites.size()) << fin.log;
  for (size_t i = 0; i < boites.size(); ++i) {
    SCOPED_TRACE(i);
    // The file brought in, what is left out of it, and why: the jaw alone, named once.
    const std::string attendu = (dir / c.boites[i]).string() +
                                "\r\nPièces illisibles, laissées de côté (l'assemblage est affiché sans elles) :\r\n" +
                                (dir / "Mors_fixe.sldprt").string() + " : fichier endommagé (";
    EXPECT_EQ(boites[i].substr(0, attendu.size()), attendu) << boites[i];
    EXPECT_EQ(boites[i].find("\r\n", attendu.size()), std::string::npos) << boites[i];
    const std::string style = " | 48 | ARDEL";  // an exclamation, with OK alone
    EXPECT_EQ(boites[i].substr(boites[i].size() - std::min(boites[i].size(), style.size())), style);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Vice, InsertSession,
    ::testing::Values(
        Cas{"un niveau", "new assembly\ninsert component Etau.SLDASM\nexpect inserted: Etau-1\n", {"Etau.SLDASM"}},
        Cas{"deux niveaux", "new assembly\ninsert component exemple.SLDASM\nexpect inserted: exemple-1\n",
            {"exemple.SLDASM"}},
        // The vice read once, by the open: inserting it, and the assembly that holds it, read
        // nothing again and still say what is missing.
        Cas{"deja ouvert",
            "open Etau.SLDASM\nnew assembly\ninsert component Etau.SLDASM\nnew assembly\n"
            "insert component exemple.SLDASM\ninsert component exemple.SLDASM\nexpect inserted: exemple-2\n",
            {"Etau.SLDASM", "Etau.SLDASM", "exemple.SLDASM", "exemple.SLDASM"}},
        // The vice first inside the example: the example opened later says it as well.
        Cas{"ouvert apres insertion",
            "new assembly\ninsert component exemple.SLDASM\nopen exemple.SLDASM\nopen Etau.SLDASM\n",
            {"exemple.SLDASM", "exemple.SLDASM", "Etau.SLDASM"}}),
    [](const ::testing::TestParamInfo<Cas>& i) {
      std::string n = i.param.nom;
      for (auto& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
