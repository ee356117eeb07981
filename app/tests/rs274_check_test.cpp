// The interpreter check's model of an open pocket, on a pocket of our own drawn by hand: where it
// counts a tool centre in the material, and how far beyond the openings it counts it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "app/tests/rs274_check.h"
#include "model/modele.h"

namespace {

// A profile of straight elements through the points (mm), of the given kind (5: an opening).
void Profil(ModeleEntite& eu, double kind, std::initializer_list<std::array<double, 2>> pts) {
  for (double v : {-2.0, 0.0, kind, 1.0, 0.0, 0.0, 0.0, 0.0}) eu.colProfils->Add(v);
  for (const auto& p : pts)
    for (double v : {0.0, p[0] / 1000, p[1] / 1000, 0.0, 0.0, 0.0, 0.0, 0.0}) eu.colProfils->Add(v);
}

}  // namespace

// A 40 x 40 pocket, walls along y 0 and y 40, open on its left side x 0 and on its right, where
// the part's edge bends: from (40, 0) in to (36, 10), out to (50, 25) and back to (40, 40). A
// tool centre just outside that edge's first side stands beyond the opening, though on the
// pocket's side of the line joining the opening's ends (x 40), which the check took the opening
// for. Behind the walls it stays in the material, and past the corner (50, 25) it lies beyond by
// its distance from the corner.
TEST(OuvertureDuControle, AnOpeningIsJudgedSideBySide) {
  ModeleEntite eu;
  Profil(eu, 4, {{0, 0}, {40, 0}});
  Profil(eu, 5, {{40, 0}, {36, 10}, {50, 25}, {40, 40}});
  Profil(eu, 4, {{40, 40}, {0, 40}});
  Profil(eu, 5, {{0, 40}, {0, 0}});
  ModeleOperation op;
  op.Profondeur = 10;
  // 1 mm out from the middle (38, 5) of the side (40, 0) - (36, 10), along its outward normal
  // (10, 4) / sqrt(116).
  const double n = std::sqrt(116.0);
  struct Cas {
    double x, y;
    bool matiere;
    double auDela;
  };
  const Cas cas[] = {
      {38 + 10 / n, 5 + 4 / n, false, 1},
      // Under the wall y 0: 19.69 mm on the pocket's side of the line of the side from (40, 0)
      // ((20, -3) - (40, 0) = (-20, -3); (-200 - 12) / sqrt(116)), 20 from the opening x 0.
      {20, -3, true, -212 / n},
      // Past the corner (50, 25), 5 mm out.
      {55, 25, false, 5},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    const auto j = rs274_check::JugeOuverture(eu, op, c.x, c.y);
    ASSERT_TRUE(j.ouverte);
    EXPECT_EQ(j.matiere, c.matiere);
    EXPECT_NEAR(j.auDela, c.auDela, 1e-9);
  }
}
