#include <gtest/gtest.h>

#include <cmath>

#include "util/PocheOuverteCalc.h"
#include "util_fixtures.h"
#include "wire/offset_engine.h"

using namespace utiltest;

namespace {

constexpr double mm = 0.001;

std::vector<double> Cat(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> a;
  for (const auto& p : parts) a.insert(a.end(), p.begin(), p.end());
  return a;
}

std::vector<R> Mm(std::vector<R> v) {
  for (auto& r : v) {
    r.x *= mm;
    r.y *= mm;
    r.cx *= mm;
    r.cy *= mm;
  }
  return v;
}

struct Pass {
  std::vector<std::vector<double>> rec;
};

std::vector<Pass> Passes(const std::vector<double>& t) {
  std::vector<Pass> out;
  for (size_t i = 0; i + 8 <= t.size(); i += 8) {
    std::vector<double> r(t.begin() + i, t.begin() + i + 8);
    if (r[0] == -2) out.push_back({});
    else out.back().rec.push_back(r);
  }
  return out;
}

// Distance from a point to the walls and islands given as profile arrays (kinds other than 5).
double DistToWalls(double x, double y, const std::vector<double>& profils) {
  using namespace lintra::engine;
  double best = 1e300;
  size_t n = profils.size() / 8;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && profils[8 * j] != -2) ++j;
    if (profils[8 * i + 2] != 5) {
      Path p = PathOfRecords(profils.data() + 8 * (i + 1), 8 * (j - i - 1));
      for (const auto& s : p.segs) best = std::min(best, DistanceToSeg({x, y}, s));
    }
    i = j;
  }
  return best;
}

}  // namespace

// A pocket 40 x 30 open on its right side, with a round island of radius 4 in the middle;
// tool 6, step 50 %, clearance 2: the passes keep 3 from the walls and the island, reach 2
// beyond the opening, and each is entered and left 5 beyond the opening.
TEST(PocheOuverteCalc, OneOpeningAndAnIsland) {
  auto walls = Profile(Mm({{0, 40, 0}, {0, 0, 0}, {0, 0, 30}, {0, 40, 30}}), 3);
  auto opening = Profile(Mm({{0, 40, 30}, {0, 40, 0}}), 5);
  auto island = Profile(Mm({{1, 24, 15, 20, 15}, {0, 24, 15}}), 1);
  auto all = Cat({opening, walls, island});
  PocheOuverteCalc calc;
  long n = calc.Calculer(all, 6 * mm, 0, 50, 2 * mm, 5 * mm, 0);
  ASSERT_GT(n, 0);
  auto passes = Passes(calc.Trajet());
  ASSERT_EQ(static_cast<long>(passes.size()), n);
  double maxX = -1e300;
  for (const auto& p : passes) {
    ASSERT_GE(p.rec.size(), 4u);
    const auto& in = p.rec.front();
    const auto& out = p.rec.back();
    EXPECT_NEAR(in[1], 45 * mm, 1e-9) << "entry 5 beyond the opening";
    EXPECT_EQ(in[1], out[1]);
    EXPECT_EQ(in[2], out[2]);
    // The pass itself: from record 1 to the record before the exit, closed.
    const auto& first = p.rec[1];
    const auto& last = p.rec[p.rec.size() - 2];
    EXPECT_EQ(first[1], last[1]);
    EXPECT_EQ(first[2], last[2]);
    for (size_t k = 1; k + 1 < p.rec.size(); ++k) {
      EXPECT_GT(DistToWalls(p.rec[k][1], p.rec[k][2], all), 3 * mm - 1e-9);
      maxX = std::max(maxX, p.rec[k][1]);
    }
  }
  EXPECT_NEAR(maxX, 42 * mm, 1e-9);
}

// A slot open at both ends.
TEST(PocheOuverteCalc, TwoOpenings) {
  auto all = Cat({Profile(Mm({{0, 0, 0}, {0, 60, 0}}), 3), Profile(Mm({{0, 60, 20}, {0, 0, 20}}), 4),
                  Profile(Mm({{0, 60, 0}, {0, 60, 20}}), 5), Profile(Mm({{0, 0, 20}, {0, 0, 0}}), 5)});
  PocheOuverteCalc calc;
  ASSERT_GT(calc.Calculer(all, 6 * mm, 0.5 * mm, 50, 1 * mm, 4 * mm, 0), 0);
  for (const auto& p : Passes(calc.Trajet()))
    for (size_t k = 1; k + 1 < p.rec.size(); ++k) {
      EXPECT_GT(p.rec[k][2], 3.5 * mm - 1e-9);
      EXPECT_LT(p.rec[k][2], 16.5 * mm + 1e-9);
    }
}

TEST(PocheOuverteCalc, NoPathGivesZero) {
  PocheOuverteCalc calc;
  // Walls 4 apart for a tool of 6.
  auto narrow = Cat({Profile(Mm({{0, 0, 0}, {0, 60, 0}}), 3), Profile(Mm({{0, 60, 4}, {0, 0, 4}}), 3),
                     Profile(Mm({{0, 60, 0}, {0, 60, 4}}), 5), Profile(Mm({{0, 0, 4}, {0, 0, 0}}), 5)});
  EXPECT_EQ(calc.Calculer(narrow, 6 * mm, 0, 50, 1 * mm, 4 * mm, 0), 0);
  EXPECT_TRUE(calc.Trajet().empty());
  // Walls that do not close.
  auto gap = Cat({Profile(Mm({{0, 0, 0}, {0, 60, 0}}), 3), Profile(Mm({{0, 60, 20}, {0, 10, 20}}), 3)});
  EXPECT_EQ(calc.Calculer(gap, 6 * mm, 0, 50, 1 * mm, 4 * mm, 0), 0);
}

// A pocket open all round (its only opening a closed outline) with an island: the passes run
// out to the clearance beyond the outline and keep the tool's radius from the island.
TEST(PocheOuverteCalc, ClosedOpeningWithAnIsland) {
  auto all = Cat({Profile(Mm({{0, 0, 0}, {0, 40, 0}, {0, 40, 40}, {0, 0, 40}, {0, 0, 0}}), 5),
                  Profile(Mm({{1, 25, 20, 20, 20}, {0, 25, 20}}), 1)});
  PocheOuverteCalc calc;
  ASSERT_GT(calc.Calculer(all, 6 * mm, 0, 50, 1 * mm, 4 * mm, 0), 0);
  double x0 = 1e300, x1 = -1e300;
  for (const auto& p : Passes(calc.Trajet()))
    for (size_t k = 1; k + 1 < p.rec.size(); ++k) {
      EXPECT_GT(std::hypot(p.rec[k][1] - 0.02, p.rec[k][2] - 0.02), 8 * mm - 1e-9);
      x0 = std::min(x0, p.rec[k][1]);
      x1 = std::max(x1, p.rec[k][1]);
    }
  EXPECT_NEAR(x0, -1 * mm, 1e-9);
  EXPECT_NEAR(x1, 41 * mm, 1e-9);
}

// The straight line by which a pass is entered from beyond the opening keeps the tool clear of
// the walls and the island, as the pass does. The opening (60, 0) to (90, 0), walls leaning
// in to (82, 30) and (68, 30), an island of radius 3 at (75, 12); tool 4, 0.3 on the walls,
// clearance 2 (entries 4 beyond the opening, y -4). One pass runs in the gap between the
// island and the back wall, its lowest points (72.074, 20.828) and (77.926, 20.828). Straight
// up from the opening to its first, the tool centre would run 0.074 from the island (x 72):
// 2.2 mm into it. From (64, -4), the nearest whole millimetre of the opening from which the
// line clears the island's centre by 3 + 2.3 = 5.3 (or its mirror image (86, -4)), the line to (72.074, 20.828), direction
// (8.074, 24.828), passes it at |8.074 * 16 - 24.828 * 11| / 26.108 = 5.51; from (65, -4)
// at 5.23, too near. With the walls leaning out to (110, 30) and (40, 30) the pass between the
// island and a wall, lowest at (87.866, 15.368), would be entered 2.13 from the wall's end
// (90, 0) straight up; the line comes in beside it instead. Every pass is kept.
TEST(PocheOuverteCalc, EntriesKeepClearOfWallsAndIslands) {
  struct Cas {
    double evase;
    std::vector<double> entree, debut;  // the entry and the pass's first point (mm), or none
  };
  for (const Cas& c : {Cas{-8, {64, -4}, {72.074, 20.828}}, Cas{20, {}, {}}}) {
    SCOPED_TRACE(c.evase);
    auto walls = Profile(Mm({{0, 90, 0}, {0, 90 + c.evase, 30}, {0, 60 - c.evase, 30}, {0, 60, 0}}), 4);
    auto opening = Profile(Mm({{0, 60, 0}, {0, 90, 0}}), 5);
    auto island = Profile(Mm({{-1, 78, 12, 75, 12}, {-1, 72, 12, 75, 12}, {0, 78, 12}}), 2);
    auto all = Cat({opening, walls, island});
    PocheOuverteCalc calc;
    const long n = calc.Calculer(all, 4 * mm, 0.3 * mm, 50, 2 * mm, 4 * mm, 0);
    ASSERT_GT(n, 0);
    const auto passes = Passes(calc.Trajet());
    ASSERT_EQ(static_cast<long>(passes.size()), n);
    bool trouve = c.entree.empty();
    for (const auto& p : passes) {
      ASSERT_GE(p.rec.size(), 4u);
      const auto& in = p.rec[0];
      const auto& a = p.rec[1];
      EXPECT_NEAR(in[2], -4 * mm, 1e-9);
      for (int k = 0; k <= 1000; ++k) {
        const double x = in[1] + (a[1] - in[1]) * k / 1000, y = in[2] + (a[2] - in[2]) * k / 1000;
        ASSERT_GE(DistToWalls(x, y, all), 2.3 * mm - 1e-6) << x / mm << " " << y / mm;
      }
      // The pocket is symmetric about x 75: the pass may be entered on either side.
      for (double cote : {1.0, -1.0}) {
        if (c.entree.empty() || std::fabs(a[1] - (75 + cote * (c.debut[0] - 75)) * mm) > 1e-6 ||
            std::fabs(a[2] - c.debut[1] * mm) > 1e-6)
          continue;
        trouve = true;
        EXPECT_NEAR(in[1], (75 + cote * (c.entree[0] - 75)) * mm, 1e-9);
      }
    }
    EXPECT_TRUE(trouve);
  }
}

// A pocket 60 x 40 open on y 0, a block 50 x 25 standing in it (x 5 to 55, y 5 to 30): gaps of
// 5 beside it, 10 behind it. Tool 4, 0.3 on the walls: the rings 2.3 inside the walls and round
// the block pass the side gaps (5 > 2 * 2.3); the next, 4.3 from both, does not (5 < 8.6) and
// leaves behind the block a thin loop (y 34.3 to 35.7) that no straight line from beyond the
// opening reaches clear of the block. It is entered from a ring already cut, 2 mm away (y 37.7
// along the back wall or y 32.3 along the block), instead of being left out or reached through
// the block.
TEST(PocheOuverteCalc, PassShutInBehindAnIslandIsEnteredFromACutPass) {
  auto walls = Profile(Mm({{0, 60, 0}, {0, 60, 40}, {0, 0, 40}, {0, 0, 0}}), 4);
  auto opening = Profile(Mm({{0, 0, 0}, {0, 60, 0}}), 5);
  auto island = Profile(Mm({{0, 5, 5}, {0, 55, 5}, {0, 55, 30}, {0, 5, 30}, {0, 5, 5}}), 1);
  auto all = Cat({opening, walls, island});
  PocheOuverteCalc calc;
  const long n = calc.Calculer(all, 4 * mm, 0.3 * mm, 50, 2 * mm, 4 * mm, 0);
  ASSERT_GT(n, 0);
  const auto passes = Passes(calc.Trajet());
  ASSERT_EQ(static_cast<long>(passes.size()), n);
  int derriere = 0;
  for (const auto& p : passes) {
    ASSERT_GE(p.rec.size(), 4u);
    const auto& in = p.rec[0];
    const auto& a = p.rec[1];
    for (int k = 0; k <= 1000; ++k) {
      const double x = in[1] + (a[1] - in[1]) * k / 1000, y = in[2] + (a[2] - in[2]) * k / 1000;
      ASSERT_GE(DistToWalls(x, y, all), 2.3 * mm - 1e-6) << x / mm << " " << y / mm;
    }
    if (std::fabs(in[2] + 4 * mm) < 1e-9) continue;  // from beyond the opening
    ++derriere;
    EXPECT_TRUE(std::fabs(in[2] - 37.7 * mm) < 1e-6 || std::fabs(in[2] - 32.3 * mm) < 1e-6) << in[2] / mm;
    EXPECT_NEAR(std::hypot(a[1] - in[1], a[2] - in[2]), 2 * mm, 1e-6);
    EXPECT_GT(a[2], 34.3 * mm - 1e-6);
    EXPECT_LT(a[2], 35.7 * mm + 1e-6);
  }
  EXPECT_EQ(derriere, 1);
}

// A slot 14.8 wide and 54 long (x 0 to 14.8), open at its foot (y 0) and at its head, where the
// opening turns round the end of the right wall: along y 54 from x 0 to 15, down x 15 to y 48.5,
// then round a quarter of R1.5 (centre (16.5, 48.5)) onto a step of the wall at y 47 that runs
// back to x 14.8. Tool 12, 0.3 on the walls, entered 8 beyond the openings (radius and
// clearance). The ring round the head comes nearest the openings at its turn round the corner
// (15, 54): pushed square from the quarter's start (16.5, 47) the entry would stand at (16.5, 55),
// sqrt(1.5^2 + 1^2) = 1.803 from that corner, the cutter 4.2 over the slot's head still uncut at
// the level. Every entry stands out of the slot, at least 6.3 from its openings, its line to
// the pass 6.3 clear of the walls.
TEST(PocheOuverteCalc, EntriesStandWhollyOutOfThePocket) {
  auto gauche = Profile(Mm({{0, 0, 54}, {0, 0, 0}}), 4);
  auto pied = Profile(Mm({{0, 0, 0}, {0, 14.8, 0}}), 5);
  auto droite = Profile(Mm({{0, 14.8, 0}, {0, 14.8, 47}, {0, 16.5, 47}}), 4);
  auto tete = Profile(Mm({{-1, 16.5, 47, 16.5, 48.5}, {0, 15, 48.5}, {0, 15, 54}, {0, 0, 54}}), 5);
  auto all = Cat({gauche, pied, droite, tete});
  PocheOuverteCalc calc;
  const long n = calc.Calculer(all, 12 * mm, 0.3 * mm, 50, 2 * mm, 8 * mm, 0);
  ASSERT_GT(n, 0);
  const auto passes = Passes(calc.Trajet());
  ASSERT_EQ(static_cast<long>(passes.size()), n);
  using namespace lintra::engine;
  std::vector<Seg> ouvertures;
  for (const auto* o : {&pied, &tete}) {
    const Path p = PathOfRecords(o->data() + 8, o->size() - 8);
    ouvertures.insert(ouvertures.end(), p.segs.begin(), p.segs.end());
  }
  for (const auto& p : passes) {
    ASSERT_GE(p.rec.size(), 4u);
    const auto& in = p.rec.front();
    const auto& a = p.rec[1];
    SCOPED_TRACE(std::to_string(in[1] / mm) + " " + std::to_string(in[2] / mm));
    EXPECT_FALSE(in[1] > 0 && in[1] < 14.8 * mm && in[2] > 0 && in[2] < 54 * mm);
    for (const Seg& s : ouvertures) EXPECT_GE(DistanceToSeg({in[1], in[2]}, s), 6.3 * mm - 1e-9);
    EXPECT_GE(std::hypot(in[1] - 15 * mm, in[2] - 54 * mm), 6.3 * mm - 1e-9);
    for (int k = 0; k <= 1000; ++k) {
      const double x = in[1] + (a[1] - in[1]) * k / 1000, y = in[2] + (a[2] - in[2]) * k / 1000;
      ASSERT_GE(DistToWalls(x, y, all), 6.3 * mm - 1e-6) << x / mm << " " << y / mm;
    }
  }
}

// A pocket 40 x 30 (x 0 to 40, y 0 to 30) open along y 0, and beyond its opening a ledge of the
// part rising above its floor from y -6.4 down, for x up to 16. Tool 12, 0.3 on the walls, 2 of
// clearance: the opening pushed out 8, entries 8 beyond it. Not told of the ledge, the outermost
// ring runs 1.7 beyond the opening (8 - 6.3) all along it: 4.7 from the ledge, the tool 1.3 into
// it. Told of it, the rings keep 6.3 off the ledge and still run 1.7 beyond the opening past it
// (x from 22.3 on), and the tool comes in at y -8 no nearer the ledge's corner (16, -6.4) than
// 6.3: from x 16 + sqrt(6.3^2 - 1.6^2) = 22.093 on.
TEST(PocheOuverteCalc, ThePartBeyondAnOpeningIsKeptOutOf) {
  auto walls = Profile(Mm({{0, 0, 0}, {0, 0, 30}, {0, 40, 30}, {0, 40, 0}}), 4);
  auto opening = Profile(Mm({{0, 40, 0}, {0, 0, 0}}), 5);
  auto all = Cat({opening, walls});
  auto rebord = [](double x, double y) { return std::hypot(std::max(0.0, x - 16 * mm), std::max(0.0, y + 6.4 * mm)); };
  struct Cas {
    bool dit;
    double pres;  // mm: the rings' nearest to the ledge
  };
  for (const Cas& c : {Cas{false, 4.7}, Cas{true, 6.3}}) {
    SCOPED_TRACE(c.dit);
    PocheOuverteCalc calc;
    if (c.dit) calc.MatiereAuDela([&](double x, double y, double r) { return rebord(x, y) <= r + 1e-9; });
    const long n = calc.Calculer(all, 12 * mm, 0.3 * mm, 50, 2 * mm, 8 * mm, 0);
    ASSERT_GT(n, 0);
    const auto passes = Passes(calc.Trajet());
    double yMin = 1e300, pres = 1e300;
    for (const auto& p : passes) {
      ASSERT_GE(p.rec.size(), 4u);
      const auto& in = p.rec.front();
      EXPECT_NEAR(in[2], -8 * mm, 1e-7);
      for (size_t k = 1; k + 1 < p.rec.size(); ++k) {
        yMin = std::min(yMin, p.rec[k][2]);
        pres = std::min(pres, rebord(p.rec[k][1], p.rec[k][2]));
      }
      if (!c.dit) continue;
      // The entry and its line to the pass, 6.3 off the ledge.
      const auto& a = p.rec[1];
      EXPECT_GE(in[1], 22.093 * mm);
      for (int k = 0; k <= 1000; ++k)
        ASSERT_GE(rebord(in[1] + (a[1] - in[1]) * k / 1000, in[2] + (a[2] - in[2]) * k / 1000), 6.3 * mm - 1e-6);
    }
    EXPECT_NEAR(yMin, -1.7 * mm, 1e-7);
    if (c.dit)
      EXPECT_GE(pres, c.pres * mm - 1e-6);
    else
      EXPECT_NEAR(pres, c.pres * mm, 1e-7);
  }
}
