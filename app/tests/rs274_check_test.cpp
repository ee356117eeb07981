// The interpreter check's model of an open pocket, on a pocket of our own drawn by hand: where it
// counts a tool centre in the material, and how far beyond the openings it counts it; and the
// machine it runs programs on, whose tool changer stands above the parts.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <unistd.h>

#include "app/tests/rs274_check.h"
#include "model/modele.h"
#include "runtime/textfile.h"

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

// A round plate's top beside a round boss, as an open pocket: walls along y 0 from x -100 to
// -50 and from 50 to 100 with the boss's arc R50 over the top between them; open along the
// plate's sides x ±100 up to y 10 and its round edge, an arc about the origin through
// (±100, 10), of radius sqrt(100² + 10²) = 100.499. The boss's arc rises above the chord y 10 of
// the plate's edge: judged by that chord, the air beyond the round edge lay on the pocket's side
// of the opening, outside the outline the walls and the chord close: "in the material".
TEST(OuvertureDuControle, ARoundEdgeIsJudgedAlongItsArc) {
  ModeleEntite eu;
  auto point = [&](double kind, double x, double y, double cx, double cy) {
    for (double v : {kind, x / 1000, y / 1000, 0.0, 0.0, cx / 1000, cy / 1000, 0.0}) eu.colProfils->Add(v);
  };
  for (double v : {-2.0, 0.0, 4.0, 1.0, 0.0, 0.0, 0.0, 0.0}) eu.colProfils->Add(v);
  point(0, -100, 0, 0, 0);
  point(-1, -50, 0, 0, 0);  // the boss's arc, clockwise over (0, 50)
  point(0, 50, 0, 0, 0);
  point(0, 100, 0, 0, 0);
  for (double v : {-2.0, 0.0, 5.0, 1.0, 0.0, 0.0, 0.0, 0.0}) eu.colProfils->Add(v);
  point(0, 100, 0, 0, 0);
  point(1, 100, 10, 0, 0);  // the plate's edge, counter-clockwise over (0, 100.499)
  point(0, -100, 10, 0, 0);
  point(0, -100, 0, 0, 0);
  ModeleOperation op;
  op.Profondeur = 10;
  struct Cas {
    double x, y;
    bool matiere;
  };
  const Cas cas[] = {
      {-75, 75, false},  // beyond the round edge: r 106.066, 5.567 out
      {0, 75, false},    // between the boss (r 50) and the edge (r 100.499): in the pocket
      {-75, -5, true},   // behind the wall y 0
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    const auto j = rs274_check::JugeOuverture(eu, op, c.x, c.y);
    ASSERT_TRUE(j.ouverte);
    EXPECT_EQ(j.matiere, c.matiere);
  }
  EXPECT_NEAR(rs274_check::JugeOuverture(eu, op, -75, 75).auDela, std::hypot(75.0, 75.0) - std::hypot(100.0, 10.0), 0.05);
}

// A tall part's program rises over the part (Z488 in G54, whose origin is 25.4 above the
// machine's zero) before its tool change: the interpreter's move to the changer leaves that
// height upwards, never down through the part that stands up to G54 Z457.8.
TEST(ChangeurDOutil, TheMoveToTheChangerRisesAboveATallPart) {
  if (!rs274_check::Available()) GTEST_SKIP() << "rs274 not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("changeur_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream p(dir / "p.ngc");
    p << "G21 G90 G54\nT1 M6\nG0 X0 Y0 Z488\nG1 Z457 F100\nG0 Z488\nT2 M6\nG0 X10 Y10\nG0 Z488\nM30\n";
    std::ofstream t(dir / "tools.tbl");
    t << "T1 P1 Z0 D0.3937 ;\nT2 P2 Z0 D0.3937 ;\n";
  }
  const int status = rs274_check::Run(dir / "p.ngc", dir / "tools.tbl", dir, dir / "canon.txt", dir / "log.txt",
                                      {{1, 0, 0, 25.4}});
  ASSERT_EQ(status, 0);
  const auto lines = rt::ReadLines((dir / "canon.txt").string());
  static const std::regex traverse(R"(STRAIGHT_TRAVERSE\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  int changes = 0, checked = 0;
  for (const auto& l : lines) {
    std::smatch m;
    if (l.find("CHANGE_TOOL(") != std::string::npos) ++changes;
    if (!std::regex_search(l, m, traverse)) continue;
    // Between the two changes, a traverse away from the part's own position (X0 Y0) is the
    // move to the changer: it ends no lower than the program's Z488.
    const bool surLaPiece = std::fabs(std::stod(m[1])) < 20 && std::fabs(std::stod(m[2])) < 20;
    if (changes == 1 && !surLaPiece) {
      EXPECT_GE(std::stod(m[3]), 488 - 1e-3) << l;
      ++checked;
    }
  }
  EXPECT_EQ(changes, 2);
  EXPECT_GE(checked, 1);
  std::filesystem::remove_all(dir);
}
