// The process catalogue as the documentation-phase form reads it.
#include <gtest/gtest.h>

#include "gui/program/Mirel.h"

using namespace progcn;

namespace {

// Two processes; machine 30 under phase 114 and again under 120 of the same process.
const std::vector<std::string> kCatalogue = {
    "en-tete", "***", "TOURNAGE", "114", "TOURNAGE CONVENTIONNEL", "30", "Tour parallèle", "40", "Tour à copier", "*",
    "120", "REPRISE", "50", "Tour vertical", "30", "Tour parallèle", "*",
    "***", "FRAISAGE", "210", "FRAISAGE", "10", "Fraiseuse", "*", "***"};

TEST(Mirel, LitLeCatalogue) {
  auto c = LitProcessus(kCatalogue);
  EXPECT_FALSE(c.erreur);
  EXPECT_EQ(c.procedes, (std::vector<std::string>{"TOURNAGE", "FRAISAGE"}));
  ASSERT_EQ(c.records.size(), 8u);
  EXPECT_EQ(c.records[0].numero, 0);
  EXPECT_EQ(c.records[0].code, 114);
  EXPECT_EQ(c.records[1].numero, 114);
  EXPECT_EQ(c.records[1].code, 30);
  EXPECT_EQ(c.records[6].numero, 1);
  EXPECT_EQ(PhasesDuProcede(c, 0), (std::vector<std::string>{"TOURNAGE CONVENTIONNEL", "REPRISE"}));
  auto ch = ChoisitPhase(c, 0, 1);
  EXPECT_EQ(ch.procede, 120);
  EXPECT_EQ(ch.machines, (std::vector<std::string>{"Tour vertical", "Tour parallèle"}));
  EXPECT_EQ(CodeMachine(c, 120, 1), 30);
  EXPECT_EQ(CodeMachine(c, 120, 5), 0);
}

TEST(Mirel, PreselectionDeLaMachineDeLaPhaseEditee) {
  auto c = LitProcessus(kCatalogue);
  auto s = Preselection(c, 120, 30);  // 30 sits under 114 too
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.machine, 1);
  s = Preselection(c, 120, 99);  // not a machine of the phase
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.machine, -1);
}

TEST(Mirel, FinsDeFichier) {
  struct Cas {
    size_t garde;  // lines kept
    bool erreur;
  };
  // Cut after: the last "*" (error), the final "***" kept (fine), inside a machine (error),
  // a process name (error), the line after the last process name (fine), nothing (error).
  const Cas cas[] = {{24, true}, {25, false}, {6, true}, {3, true}, {19, true}, {20, false}, {0, true}};
  for (const auto& k : cas) {
    std::vector<std::string> l(kCatalogue.begin(), kCatalogue.begin() + k.garde);
    EXPECT_EQ(LitProcessus(l).erreur, k.erreur) << k.garde;
  }
  auto c = LitProcessus(std::vector<std::string>(kCatalogue.begin(), kCatalogue.begin() + 24));
  EXPECT_EQ(c.procedes.size(), 2u);  // what was read is kept
  EXPECT_EQ(c.records.size(), 8u);
  // the last line after a process name is not read as a phase
  c = LitProcessus(std::vector<std::string>(kCatalogue.begin(), kCatalogue.begin() + 20));
  EXPECT_EQ(c.procedes.size(), 2u);
  EXPECT_EQ(c.records.size(), 6u);
}

}  // namespace
