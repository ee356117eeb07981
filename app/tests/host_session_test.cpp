// The host's own steps in ardel's scripted session on the shipped examples: closing and quitting
// ask about every change that would be lost (a part or a coordinate system inserted, a
// component moved), not only a changed CAM document; and each document shows its own machining
// tree, a new one only the root and its folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "cad/cad.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Entries;

// The boxes of the log, each as "text | style | title".
std::vector<std::string> Boxes(const std::string& log) {
  std::vector<std::string> out;
  for (const auto& e : Entries(log))
    if (e.rfind("box: ", 0) == 0) out.push_back(e.substr(5));
  return out;
}

// The tree of each "tree" step, in order: its items as logged (level by two blanks), each tree
// from its root (the one item at level 0).
std::vector<std::vector<std::string>> Trees(const std::string& log) {
  std::vector<std::vector<std::string>> out;
  for (const auto& e : Entries(log)) {
    if (e.rfind("tree: ", 0) != 0) continue;
    const std::string item = e.substr(6);
    if (item.rfind("  ", 0) != 0 || out.empty()) out.emplace_back();
    out.back().push_back(item);
  }
  return out;
}

class HostSession : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("host session " + std::to_string(getpid()) + " " +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy_file(e.path(), dir / e.path().filename());
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

const std::string kQuestion = " | 35 | ARDEL";  // Yes, No, Cancel and the question mark

}  // namespace

// Each change a person makes to an assembly is asked about on closing: a part inserted into a
// new assembly, a coordinate system typed into one, a component of the milling example moved
// (saved on Yes: it comes back moved); an example opened and closed untouched is not asked about.
TEST_F(HostSession, ClosingAsksAboutEveryChangeOfTheAssembly) {
  const auto fin = ardel_session::Lancer(dir,
                                         "open exemple.SLDASM\n"
                                         "close\n"
                                         "new assembly\n"
                                         "insert component Plaque.sldprt\n"
                                         "answer No\n"
                                         "close\n"
                                         "new assembly\n"
                                         "dialog optSaisie=1 tbX=10 button bOK\n"
                                         "insert coordsys\n"
                                         "answer No\n"
                                         "close\n"
                                         "open exemple.SLDASM\n"
                                         "transform Plaque-1 1 0 0 0 1 0 0 0 1 0.25 0 0 1 0 0 0\n"
                                         "answer Yes\n"
                                         "close\n"
                                         "open exemple.SLDASM\n"
                                         "close\n");
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(Boxes(fin.log), (std::vector<std::string>{"Enregistrer les modifications de Assemblage1 ?" + kQuestion,
                                                      "Enregistrer les modifications de Assemblage2 ?" + kQuestion,
                                                      "Enregistrer les modifications de exemple.SLDASM ?" + kQuestion}))
      << fin.log;
  // Saved on Yes: the plate stands where it was moved to.
  cad::Application app;
  int errors = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      app.OpenDoc3((dir / "exemple.SLDASM").string(), 2, false, false, false, true, errors));
  ASSERT_TRUE(a);
  auto plate = a->ComponentByPath("Plaque-1");
  ASSERT_TRUE(plate);
  EXPECT_NEAR(plate->GetXform()[9], 0.25, 1e-12);
}

// "Quitter" asks the same: Cancel keeps the changed assembly open and stops the quitting; No
// closes everything.
TEST_F(HostSession, QuittingAsksAboutAChangedAssemblyAndCancelKeepsItOpen) {
  const auto garde = ardel_session::Lancer(dir,
                                           "new assembly\n"
                                           "insert component Plaque.sldprt\n"
                                           "answer Cancel\n"
                                           "quit\n");
  ASSERT_TRUE(garde.finie);
  ASSERT_TRUE(garde.normale);
  EXPECT_EQ(garde.code, 1) << garde.log;
  EXPECT_NE(garde.log.find("error: line 4: quit did not happen"), std::string::npos) << garde.log;
  EXPECT_EQ(Boxes(garde.log), std::vector<std::string>{"Enregistrer les modifications de Assemblage1 ?" + kQuestion})
      << garde.log;

  const auto quitte = ardel_session::Lancer(dir,
                                            "open exemple.SLDASM\n"
                                            "new assembly\n"
                                            "insert component Plaque.sldprt\n"
                                            "answer No\n"
                                            "quit\n"
                                            "expect quit\n");
  ASSERT_TRUE(quitte.finie);
  ASSERT_EQ(quitte.code, 0) << quitte.erreurs << quitte.log;
  // The example, untouched, is closed without a word.
  EXPECT_EQ(Boxes(quitte.log), std::vector<std::string>{"Enregistrer les modifications de Assemblage1 ?" + kQuestion})
      << quitte.log;
}

// After "Nouvel assemblage" the dock shows the new document's own tree, the root and its folders,
// not the milling example's phase; each document shows its own again when made active. Once the
// new assembly has a phase, "Recalculer toutes les trajectoires d'usinage" answers with its
// summary.
TEST_F(HostSession, EachDocumentShowsItsOwnTree) {
  const auto fin = ardel_session::Lancer(dir,
                                         "open exemple.SLDASM\n"
                                         "tree\n"
                                         "new assembly\n"
                                         "tree\n"
                                         "insert component Plaque.sldprt\n"
                                         "dialog optSaisie=1 button bOK\n"
                                         "insert coordsys\n"
                                         "save as essai.SLDASM\n"
                                         "tree\n"
                                         "activate exemple.SLDASM\n"
                                         "tree\n"
                                         "activate essai.SLDASM\n"
                                         "tree\n"
                                         "dialog button bPhase_0 button bOK\n"
                                         "command Gestion des Phases\n"
                                         "activate essai.SLDASM\n"
                                         "tree\n"
                                         "call SnapInOper RecalculerTout 0\n");
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  const auto trees = Trees(fin.log);
  ASSERT_EQ(trees.size(), 6u) << fin.log;
  const std::vector<std::string> vide = {"", "  Origines", "  Entités d'usinage"};
  const std::vector<std::string> exemple = {"Fraisage dessus   (Phase 10)", "  Origines", "    G54",
                                            "  T1 - FRAISE 2T D10"};
  auto begins = [](const std::vector<std::string>& t, const std::vector<std::string>& head) {
    return t.size() >= head.size() && std::equal(head.begin(), head.end(), t.begin());
  };
  EXPECT_TRUE(begins(trees[0], exemple)) << ::testing::PrintToString(trees[0]);
  EXPECT_EQ(trees[1], vide);
  EXPECT_EQ(trees[2], vide);
  EXPECT_TRUE(begins(trees[3], exemple)) << ::testing::PrintToString(trees[3]);
  EXPECT_EQ(trees[4], vide);
  // The new phase, of the new document.
  ASSERT_FALSE(trees[5].empty());
  EXPECT_NE(trees[5][0].find("(Phase 10)"), std::string::npos) << ::testing::PrintToString(trees[5]);
  EXPECT_NE(trees[5][0], exemple[0]);
  for (const auto& item : trees[5]) EXPECT_EQ(item.find("FRAISE 2T D10"), std::string::npos) << item;
  // The recalculation of the new phase: its summary, no error.
  const auto boxes = Boxes(fin.log);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(fin.log.find("Variable objet"), std::string::npos) << fin.log;
  EXPECT_EQ(boxes.back().rfind("\r\n0 erreur(s)\r\n", 0), 0u) << boxes.back();
}
