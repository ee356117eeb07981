// A closed pocket whose floor meets its walls across the rounds at its foot: the floor's own edge
// is the profile, and each level is cleared within the section the part leaves there.
//
// The fixture, as the part's map tells it (mm): a floor at Z -12, its edge the rectangle
// x 25..75, y 20..60; beyond it a round R5 rises to vertical walls 5 mm out (x 20..80,
// y 15..65, their corners R5), up to the top at Z 0. At a height h above the floor the section
// lies sqrt(25 - (5 - h)^2) beyond the floor's edge, 5 once h reaches 5 (Z -7). The section is
// read 0.15 short of the part (a step of the part's map and a half), but where the material met is
// a face along Z that the map holds exactly (the walls from Z -7 up, when the map says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "toolpath/milling_pocket.h"
#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

constexpr double kFond = -12, kRayon = 5;

// Signed distance (mm) from (x, y) to the floor's edge, negative inside.
double AuBord(double x, double y) {
  const double dx = std::max(25 - x, x - 75), dy = std::max(20 - y, y - 60);
  if (dx <= 0 && dy <= 0) return std::max(dx, dy);
  return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
}
// Height of the part (mm) at that distance from the floor's edge.
double Hauteur(double e) {
  if (e <= 0) return kFond;
  if (e >= kRayon) return 0;
  return kFond + kRayon - std::sqrt(kRayon * kRayon - e * e);
}
// Material above z within rayon of (x, y): the height only rises away from the floor's edge.
bool Matiere(double x, double y, double rayon, double z) { return Hauteur(AuBord(x, y) + rayon) > z; }
// The section's widening (mm) at h above the floor.
double Section(double h) { return h >= kRayon ? kRayon : std::sqrt(kRayon * kRayon - (kRayon - h) * (kRayon - h)); }

rt::Values Plancher() {
  const double z = kFond / 1000;
  return tc::Build(tc::Profile(3, {tc::Line(0.025, 0.020, z), tc::Line(0.075, 0.020, z), tc::Line(0.075, 0.060, z),
                                   tc::Line(0.025, 0.060, z), tc::Line(0.025, 0.020, z)}));
}

// The pocket's roughing: 12 deep in passes of 4, 2 over the top, 0.3 left on the walls.
std::shared_ptr<ModeleOperation> Roughing() {
  auto op = NewOperation(20);
  op->Profondeur = 12;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  op->SurepXY = 0.3;
  return op;
}

}  // namespace

// The widening read from the part at heights worked by hand: sqrt(25 - (5 - h)^2), kept 0.15
// short of the material; a wall standing on the profile widens nothing, nor walls off a profile
// with nothing beside it at its height; over the part, nothing stands near.
TEST(SectionDePoche, WideningAtEachHeightFollowsTheRoundThenTheWall) {
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, Plancher()));
  const ClassTraj::MatiereAutour matiere = Matiere;
  const struct {
    double h, attendu;
  } cas[] = {{1, 3.0}, {2.5, 4.330127}, {4, 4.898979}, {5, 5}, {9, 5}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.h);
    EXPECT_NEAR(ElargissementSection(profils, (kFond + c.h) / 1000, matiere) * 1000, c.attendu - 0.15, 0.01);
  }
  // On the floor the round's first rise stands on the profile.
  EXPECT_EQ(ElargissementSection(profils, kFond / 1000, matiere), 0);
  // A wall straight on the floor's edge.
  const ClassTraj::MatiereAutour droite = [](double x, double y, double r, double z) {
    return AuBord(x, y) + r > 0 && z < 0;
  };
  EXPECT_EQ(ElargissementSection(profils, -0.006, droite), 0);
  // A profile drawn within a wider hollow: walls 10 mm out, nothing beside the profile at its
  // height. The profile bounds the pocket.
  const ClassTraj::MatiereAutour creux = [](double x, double y, double r, double z) {
    return AuBord(x, y) + r > 10 && z < 0;
  };
  EXPECT_EQ(ElargissementSection(profils, -0.006, creux), 0);
  // Above the part's top.
  EXPECT_EQ(ElargissementSection(profils, 0.001, matiere), -1);
  EXPECT_EQ(ElargissementSection(profils, -0.006, {}), 0);
}

// A face along Z is held exactly by the part's map (asked with a negative radius): a level that
// meets the walls where they stand (from Z -7 up) is widened to them, 5 mm, to the precision of the
// march; a level within the round, whose surface the map's nodes only sample, is kept 0.15 short,
// as is a level just under the walls' foot, where the walls' edges met stand above it.
TEST(SectionDePoche, AWallHeldExactlyIsReachedWithoutTheMapsMargin) {
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, Plancher()));
  const ClassTraj::MatiereAutour exacte = [](double x, double y, double r, double z) {
    if (r >= 0) return Matiere(x, y, r, z);
    // The walls 5 mm beyond the edge, from Z -7 to Z 0: within -r of the point, across z.
    return std::fabs(AuBord(x, y) - kRayon) <= -r && z >= kFond + kRayon - 1e-6 && z < 0;
  };
  const struct {
    double h, attendu;
  } cas[] = {{9, 5}, {5.5, 5}, {4, 4.898979 - 0.15}, {4.99, std::sqrt(25 - 0.01 * 0.01) - 0.15}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.h);
    EXPECT_NEAR(ElargissementSection(profils, (kFond + c.h) / 1000, exacte) * 1000, c.attendu, 0.005);
    // Element by element too: every element stands before its wall.
    const auto e = ElargissementsParElement(profils, (kFond + c.h) / 1000, exacte);
    ASSERT_FALSE(e.empty());
    for (const double v : e)
      if (!std::isnan(v)) EXPECT_NEAR(v * 1000, c.attendu, 0.005);
  }
}

// Levels are put half-way between two whose sections differ by more than the gap asked, down to
// levels that far apart; a level over the part's top takes the section below it.
TEST(SectionDePoche, LevelsPutWhereTheSectionChanges) {
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, Plancher()));
  // Z +2 (in a block over the part), -4, -8, -12.
  std::vector<double> zs = {0.002, -0.004, -0.008, -0.012};
  const auto d = SectionsDesNiveaux(zs, profils, Matiere, 0.001, 0.001);
  // Between -8 (4.75) and -12 (0): -10 (3.85), then -11 (2.85); -10 to -8 differ by 0.9.
  const std::vector<double> attendus = {0.002, -0.004, -0.008, -0.010, -0.011, -0.012};
  ASSERT_EQ(zs.size(), attendus.size());
  for (size_t k = 0; k < zs.size(); ++k) EXPECT_NEAR(zs[k], attendus[k], 1e-12) << k;
  EXPECT_NEAR(d.at(zs[0]) * 1000, 4.85, 0.01);
  EXPECT_NEAR(d.at(zs[1]) * 1000, 4.85, 0.01);
  EXPECT_NEAR(d.at(zs[3]) * 1000, 3.85, 0.01);
  EXPECT_EQ(d.at(zs[5]), 0);
}

// The roughing D12 with 0.3 on the walls: above the rounds its outer ring runs 6.3 off the walls
// (x 26.45 to 26.46: the section 0.15 short, to the hundredth), at the floor 6.3 inside the floor's edge (x 31.3); at no level
// does the tool come nearer than its allowance to the section there.
TEST(SectionDePoche, RoughingClearsToTheWallsAboveTheRoundsAndToTheFloorsEdgeOnIt) {
  auto op = Roughing();
  ClassTraj t;
  rt::MsgBoxRecorder boxes;
  t.Pocher(*op, Plancher(), 12, 3, Matiere);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Join(tc::CheckStructure(*op->colTrajet)), "");
  const auto lv = Levels(*op->colTrajet);
  ASSERT_GE(lv.size(), 4u);
  auto xMin = [&](double z) {
    double x = INFINITY;
    for (const auto& p : tc::SamplePath(*Niveau(*op->colTrajet, z), 1e-4)) x = std::min(x, p.x);
    return x * 1000;
  };
  EXPECT_NEAR(lv.front() * 1000, -4, 1e-6);
  // 20 + 6.3, the section read 0.15 short of the wall and taken to the hundredth below.
  EXPECT_NEAR(xMin(lv.front()), 26.455, 0.0101);
  EXPECT_NEAR(lv.back() * 1000, -12, 1e-6);
  EXPECT_NEAR(xMin(lv.back()), 31.3, 1e-6);
  // Every feed keeps the tool's side 0.3 inside the section at its level (0.01 for the probing).
  for (const auto& p : tc::SamplePath(*op->colTrajet, 2e-4)) {
    const double h = p.z * 1000 - kFond;
    if (h > 12 - 1e-6) continue;
    EXPECT_LE(AuBord(p.x * 1000, p.y * 1000) + 6.3, Section(std::max(0.0, h)) + 0.01)
        << p.x * 1000 << " " << p.y * 1000 << " " << p.z * 1000;
  }
  // The same pocket without the part's map: its floor's edge at every level, as before.
  auto seul = Roughing();
  t.Pocher(*seul, Plancher(), 12, 3);
  ASSERT_EQ(seul->Etat, 0);
  for (const double z : Levels(*seul->colTrajet)) {
    double x = INFINITY;
    for (const auto& p : tc::SamplePath(*Niveau(*seul->colTrajet, z), 1e-4)) x = std::min(x, p.x);
    EXPECT_NEAR(x * 1000, 31.3, 1e-6);
  }
}

// A floor met by both kinds of wall: the side x 25 a wall standing straight on the floor's edge,
// the three others rising from the R5 round as above. The least widening over the outline is
// nothing (the straight side), though the round sides find their room (4.85 over the rounds).
// Element by element, the straight side widens nothing and each round side by its own room: the
// roughing's outer ring keeps 6.3 off the straight wall at every level (x 31.3) and 6.3 inside
// the section on the round sides, y 26.3 - (sqrt(25 - (5 - h)^2) - 0.15) at h above the floor:
// 21.45 at h 8 (the wall), 21.551 at h 4, 22.45 at h 2, 23.45 at h 1, 26.3 on the floor.
TEST(SectionDePoche, AStraightWallOnOneSideWidensNothingAndTheRoundSidesTheirOwn) {
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, Plancher()));
  // The round's height beyond the sides x 75, y 20 and y 60; beyond x 25 the wall at once.
  const ClassTraj::MatiereAutour mixte = [](double x, double y, double r, double z) {
    if (x - r < 25 && z < 0) return true;
    return Matiere(std::max(x, 25.0 + r), y, r, z);
  };
  // The same with the round's room found: the side x 25 left out (material nowhere beyond it).
  const ClassTraj::MatiereAutour sansDroite = [](double x, double y, double r, double z) {
    return Matiere(std::max(x, 25.0 + r), y, r, z);
  };
  for (const double h : {1.0, 2.5, 5.0, 9.0}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(ElargissementSection(profils, (kFond + h) / 1000, mixte), 0);
    EXPECT_NEAR(ElargissementSection(profils, (kFond + h) / 1000, sansDroite) * 1000, Section(h) - 0.15, 0.01);
  }
  std::vector<double> zs = {0.002, -0.004, -0.008, -0.012};
  const auto d = SectionsDesNiveaux(zs, profils, mixte, 0.001, 0.001);
  EXPECT_EQ(zs, (std::vector<double>{0.002, -0.004, -0.008, -0.012}));
  for (const auto& [z, e] : d) EXPECT_LE(e, 0) << z;
  // Element by element: the straight side 0, the round sides their room; the levels put in where
  // the widest changes by more than a millimetre (-10 and -11, between -8 and -12).
  {
    const auto es = ElargissementsParElement(profils, (kFond + 2) / 1000, mixte);
    ASSERT_FALSE(es.empty());
    std::vector<double> vus;
    for (const double v : es)
      if (!std::isnan(v)) vus.push_back(v * 1000);
    std::sort(vus.begin(), vus.end());
    ASSERT_EQ(vus.size(), 4u);
    EXPECT_EQ(vus[0], 0);
    for (size_t k = 1; k < 4; ++k) EXPECT_NEAR(vus[k], Section(2) - 0.15, 0.01);
    std::vector<double> zp = {0.002, -0.004, -0.008, -0.012};
    bool diverses = false;
    const auto dp = SectionsDesNiveaux(zp, profils, mixte, 0.001, 0.001, &diverses);
    EXPECT_TRUE(diverses);
    ASSERT_EQ(zp.size(), 6u);
    EXPECT_NEAR(zp[3] * 1000, -10, 1e-9);
    EXPECT_NEAR(zp[4] * 1000, -11, 1e-9);
    // The least over the outline stays the straight side's.
    for (const auto& [z, e] : dp) EXPECT_LE(e, 0) << z;
  }

  auto op = Roughing();
  ClassTraj t;
  rt::MsgBoxRecorder boxes;
  t.Pocher(*op, Plancher(), 12, 3, mixte);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(boxes.Count(), 0u);
  const auto lv = Levels(*op->colTrajet);
  ASSERT_EQ(lv.size(), 5u);
  const double yAttendu[] = {21.45, 21.551, 22.45, 23.45, 26.3};
  for (size_t k = 0; k < lv.size(); ++k) {
    SCOPED_TRACE(lv[k]);
    double x = INFINITY, y = INFINITY;
    for (const auto& p : tc::SamplePath(*Niveau(*op->colTrajet, lv[k]), 1e-4)) {
      x = std::min(x, p.x);
      y = std::min(y, p.y);
    }
    EXPECT_NEAR(x * 1000, 31.3, 0.001);
    EXPECT_NEAR(y * 1000, yAttendu[k], 0.011);
  }
  EXPECT_NEAR(lv[0] * 1000, -4, 1e-6);
  EXPECT_NEAR(lv[2] * 1000, -10, 1e-6);
  EXPECT_NEAR(lv[3] * 1000, -11, 1e-6);
  // Every feed keeps the tool's side 0.3 off the straight wall and inside the section beyond the
  // round sides (0.01 for the probing).
  for (const auto& p : tc::SamplePath(*op->colTrajet, 2e-4)) {
    const double h = p.z * 1000 - kFond;
    if (h > 12 - 1e-6) continue;
    EXPECT_GE(p.x * 1000, 31.3 - 0.001) << p.y * 1000 << " " << p.z * 1000;
    EXPECT_LE(AuBord(p.x * 1000, p.y * 1000) + 6.3, Section(std::max(0.0, h)) + 0.01)
        << p.x * 1000 << " " << p.y * 1000 << " " << p.z * 1000;
  }
}

// The part beyond the side x 75 stops at Z -6 (a rim lower there than elsewhere, the stock over
// it): over it, at Z -4, nothing stands beyond that side within reach. The level is cleared there
// as wide as the level below it (4.75 at Z -8, the round's room 4.9 less 0.15), not on the floor's
// edge: else the levels below come down under stock no level above cleared.
TEST(SectionDePoche, ALevelOverARimLowerOnOneSideClearsThereAsWideAsTheLevelBelow) {
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, Plancher()));
  const ClassTraj::MatiereAutour rimBas = [](double x, double y, double r, double z) {
    return Matiere(x, y, r, z) && (z < -6 || x - r < 75);
  };
  auto cote = [&](const std::vector<double>& es, double xCote) {
    rt::ValueCollection& c = rt::Obj(profils.colGeom);
    for (long i = 9; i + 7 <= c.Count(); i += 8)
      if (c.Item(i - 8) == 0 && std::fabs(c.Item(i - 7) * 1000 - xCote) < 1e-6 &&
          std::fabs(c.Item(i + 1) * 1000 - xCote) < 1e-6)
        return es[static_cast<size_t>(i - 8)] * 1000;
    return -1.0;
  };
  const auto dessous = ElargissementsParElement(profils, -0.008, rimBas);
  ASSERT_FALSE(dessous.empty());
  EXPECT_NEAR(cote(dessous, 75), Section(4) - 0.15, 0.01);
  const auto seul = ElargissementsParElement(profils, -0.004, rimBas);
  ASSERT_FALSE(seul.empty());
  EXPECT_EQ(cote(seul, 75), 0);
  EXPECT_NEAR(cote(seul, 25), 4.85, 0.01);
  const auto avec = ElargissementsParElement(profils, -0.004, rimBas, &dessous);
  EXPECT_NEAR(cote(avec, 75), Section(4) - 0.15, 0.01);
  EXPECT_NEAR(cote(avec, 25), 4.85, 0.01);

  // The level's section as one: no wider than the level's below, 4.75 (the others' 4.85 was
  // the least found where the east side has nothing within reach).
  bool rien = false;
  EXPECT_NEAR(ElargissementSection(profils, -0.004, rimBas, &rien) * 1000, 4.85, 0.01);
  EXPECT_TRUE(rien);
  EXPECT_NEAR(ElargissementSection(profils, -0.008, rimBas, &rien) * 1000, Section(4) - 0.15, 0.01);
  EXPECT_FALSE(rien);
  std::vector<double> zs = {-0.004, -0.008, -0.012};
  const auto d = SectionsDesNiveaux(zs, profils, rimBas, 0.001, 0.001);
  EXPECT_NEAR(d.at(-0.004) * 1000, Section(4) - 0.15, 0.01);

  // The roughing: Z -4's sides then differ by a tenth, and it is cleared within its section,
  // 4.75: its outer ring reaches x 75 + 4.75 - 6.3 = 73.45, to the hundredth below, as Z -8's.
  // Read as before, the east side at Z -4 stays on the floor's edge, x 68.7.
  auto op = Roughing();
  ClassTraj t;
  rt::MsgBoxRecorder boxes;
  t.Pocher(*op, Plancher(), 12, 3, rimBas);
  ASSERT_EQ(op->Etat, 0);
  auto xMax = [&](double z) {
    double x = -INFINITY;
    for (const auto& p : tc::SamplePath(*Niveau(*op->colTrajet, z), 1e-4)) x = std::max(x, p.x);
    return x * 1000;
  };
  const auto lv = Levels(*op->colTrajet);
  ASSERT_GE(lv.size(), 3u);
  EXPECT_NEAR(lv[0] * 1000, -4, 1e-6);
  EXPECT_NEAR(lv[1] * 1000, -8, 1e-6);
  EXPECT_NEAR(xMax(lv[0]), 73.45, 0.011);
  EXPECT_NEAR(xMax(lv[1]), 73.45, 0.011);
}

// Walls 20 out beyond the south side, 10 beyond the others, the ground rising gently from the
// floor's edge to them: each level's sides widen by their own room, 19.85 south and 9.85 east
// (0.15 short of the walls). At the corner (75, 20) the section turns about the corner as a
// widening of 9.85 all round would, the least of the two: the D12 with 0.3 turns there at most
// 9.85 - 6.3 = 3.55 from the corner. A straight line from the south side's end (75, 0.15) to the east
// side's start (84.85, 20) would pass 8.82 from the corner, and the tool only 2.66 out along the
// corner's bisector.
TEST(SectionDePoche, ACornerBetweenSidesWidenedApartTurnsAboutItAsTheLeastWidening) {
  const ClassTraj::MatiereAutour murs = [](double x, double y, double r, double z) {
    auto h = [&](double au, double mur) {
      au += r;
      if (au <= 0) return kFond;
      return au >= mur ? 0.0 : kFond + 0.01 * au;
    };
    const double haut = std::max({h(20 - y, 20), h(x - 75, 10), h(25 - x, 10), h(y - 60, 10)});
    return haut > z;
  };
  auto op = Roughing();
  ClassTraj t;
  rt::MsgBoxRecorder boxes;
  t.Pocher(*op, Plancher(), 12, 3, murs);
  ASSERT_EQ(op->Etat, 0);
  const auto lv = Levels(*op->colTrajet);
  ASSERT_GE(lv.size(), 2u);
  EXPECT_NEAR(lv[0] * 1000, -4, 1e-6);
  // Beyond the corner (x > 75, y < 20): how far from it, everywhere and along its bisector.
  double loin = 0, bissectrice = 0, yMin = INFINITY;
  for (const auto& p : tc::SamplePath(*Niveau(*op->colTrajet, lv[0]), 1e-4)) {
    const double x = p.x * 1000 - 75, y = p.y * 1000 - 20;
    yMin = std::min(yMin, p.y * 1000);
    if (x <= 0 || y >= 0) continue;
    loin = std::max(loin, std::hypot(x, y));
    if (std::fabs(x + y) < 0.1) bissectrice = std::max(bissectrice, std::hypot(x, y));
  }
  // The south side's own room: y 20 - 19.85 + 6.3 = 6.45.
  EXPECT_NEAR(yMin, 6.45, 0.011);
  // The widening taken to the hundredth below (9.84 to 9.85): 3.54 to 3.55.
  EXPECT_NEAR(bissectrice, 3.545, 0.011);
  EXPECT_LT(loin, 3.56);
}

// An island 2 mm high (x 45..55, y 35..45, straight sides, top at Z -10) stands on the floor.
// At Z -8, above it, the march from each of its sides goes across it and comes back out over the
// floor: the island's sides have nothing beyond them at that level and widen nothing. Marched on
// across the floor, they would reach the far rounds (south side to y 64.90: 29.75 beyond it, 0.15
// short; east and west sides 34.75) and the island would shrink to nothing. The outer sides widen
// by the round's section at h 4: sqrt(25 - 1) - 0.15 = 4.749.
TEST(SectionDePoche, AnIslandLowerThanTheLevelWidensNothingAcrossTheFloorBeyondIt) {
  auto ilot = [](double x, double y) {
    const double dx = std::max(45 - x, x - 55), dy = std::max(35 - y, y - 45);
    if (dx <= 0 && dy <= 0) return std::max(dx, dy);
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  };
  const ClassTraj::MatiereAutour matiere = [&](double x, double y, double r, double z) {
    return Matiere(x, y, r, z) || (ilot(x, y) <= r && z < -10);
  };
  const double z = kFond / 1000;
  auto contour = tc::Profile(3, {tc::Line(0.025, 0.020, z), tc::Line(0.075, 0.020, z), tc::Line(0.075, 0.060, z),
                                 tc::Line(0.025, 0.060, z), tc::Line(0.025, 0.020, z)});
  const auto ile = tc::Profile(3, {tc::Line(0.045, 0.035, z), tc::Line(0.045, 0.045, z), tc::Line(0.055, 0.045, z),
                                   tc::Line(0.055, 0.035, z), tc::Line(0.045, 0.035, z)});
  contour.insert(contour.end(), ile.begin(), ile.end());
  ClassGeom profils;
  ASSERT_TRUE(ProfilsDePoche(profils, tc::Build(contour)));
  ASSERT_EQ(profils.NbProfil(), 2);
  const long debutIle = profils.IndexProfil(2);
  const auto e = ElargissementsParElement(profils, -0.008, matiere);
  ASSERT_FALSE(e.empty());
  rt::ValueCollection& c = rt::Obj(profils.colGeom);
  int exterieurs = 0, ilots = 0;
  for (long i = 9; i + 7 <= c.Count(); i += 8) {
    const double v = e[static_cast<size_t>(i - 8)];
    if (std::isnan(v) || c.Item(i - 8) <= -2 || c.Item(i) <= -2) continue;
    if (i - 8 < debutIle) {
      ++exterieurs;
      EXPECT_NEAR(v * 1000, Section(4) - 0.15, 0.01) << i;
    } else {
      ++ilots;
      EXPECT_EQ(v, 0) << "island side from record " << i - 8 << ": " << v * 1000 << " mm";
    }
  }
  EXPECT_EQ(exterieurs, 4);
  EXPECT_EQ(ilots, 4);
}
