#include <gtest/gtest.h>

#include "mirel_fixture.h"
#include "setupdoc/arbre.h"

using namespace mirel;

namespace {

std::vector<std::string> Textes(const std::vector<NoeudArbre>& n) {
  std::vector<std::string> out;
  for (const auto& x : n) out.push_back(x.texte);
  return out;
}

TEST(PhaseTree, ThreePhasesAreNumberedByTenWhateverTheirNumbers) {
  ModeleDocument m;
  mireltest::Phase(m, 7, "Ebauche");
  mireltest::Phase(m, 3, "Finition");
  mireltest::Phase(m, 12, "");
  const auto a = ArbrePhases(m);
  EXPECT_EQ(Textes(a), (std::vector<std::string>{"Phase 10 - Ebauche", "Phase 20 - Finition", "Phase 30 - "}));
  for (const auto& p : a) {
    EXPECT_EQ(p.icone, kIconePhase);
    EXPECT_TRUE(p.enfants.empty());
  }
}

TEST(PhaseTree, ToolsByRankLaterOfEqualRanksRankZeroLeftOut) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  const auto a = ArbrePhases(m);
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(Textes(a[0].enfants), (std::vector<std::string>{"Fraise 2T D16", "Foret 8.5"}));
  EXPECT_EQ(a[0].enfants[0].icone, kIconeOutil);
  EXPECT_EQ(Textes(a[0].enfants[0].enfants), (std::vector<std::string>{"Surfaçage Face1", "Contournage MIREL"}));
  EXPECT_EQ(a[0].enfants[0].enfants[0].icone, kIconeOperation);
  EXPECT_EQ(Textes(a[0].enfants[1].enfants), (std::vector<std::string>{"Perçage Trous"}));
  EXPECT_TRUE(a[1].enfants.empty());
  ASSERT_EQ(Textes(a[2].enfants), (std::vector<std::string>{"*ND*"}));
  EXPECT_TRUE(a[3].enfants.empty());
}

TEST(PhaseTree, AnOperationFollowsItsToolWhateverItsPhase) {
  ModeleDocument m;
  mireltest::Phase(m, 1, "A");
  mireltest::Outil(m, 1, 50, 1, "Fraise");
  mireltest::Outil(m, 1, 51, -2, "Négatif");
  mireltest::Operation(m, 50, 3, "Op", "EU")->IDOper = 1;
  const auto a = ArbrePhases(m);
  ASSERT_EQ(a[0].enfants.size(), 1u);
  EXPECT_EQ(Textes(a[0].enfants[0].enfants), (std::vector<std::string>{"Op EU"}));
}

// A phase record missing after the first phase: the tree holds what was made before the error,
// the first phase with its tool and operation.
TEST(PhaseTree, AnErrorLeavesTheNodesMadeBeforeIt) {
  ModeleDocument m;
  mireltest::Phase(m, 1, "A");
  m.Phases->Add(nullptr);
  mireltest::Outil(m, 1, 50, 1, "Fraise");
  mireltest::Operation(m, 50, 1, "Op", "EU");
  std::vector<NoeudArbre> a;
  EXPECT_THROW(ArbrePhases(m, a), rt::RuntimeError);
  ASSERT_EQ(Textes(a), (std::vector<std::string>{"Phase 10 - A"}));
  ASSERT_EQ(Textes(a[0].enfants), (std::vector<std::string>{"Fraise"}));
  EXPECT_EQ(Textes(a[0].enfants[0].enfants), (std::vector<std::string>{"Op EU"}));
}

}  // namespace
