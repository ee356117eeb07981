// The generator's point class, profile reversal, line-profile search and groove bridging.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "nccode/Codage.h"
#include "nccode/EtatCodage.h"
#include "nccode/FormeOutil.h"
#include "nccode/PointCN.h"
#include "nccode/Profils.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

using nc::point;

namespace {

struct Procede {
  explicit Procede(const char* p) { nc::Etat().procede = p; }
  ~Procede() { nc::Etat().procede.clear(); }
};

rt::ValueCollection Liste(std::vector<std::vector<double>> records) {
  rt::ValueCollection l;
  for (auto& r : records) {
    r.resize(8, 0.0);
    l.Append(r.data(), 8);
  }
  return l;
}

std::vector<double> Valeurs(const rt::ValueCollection& l) { return l.raw(); }

}  // namespace

TEST(PointCN, AnglesFollowTheProcessPlane) {
  point o(0, 0, 0), p(5, 0, 0);
  {
    Procede t("T");
    EXPECT_NEAR(o.Angle(p), nc::kPi / 2, 1e-12);  // +x is the second axis in ZX
  }
  {
    Procede f("F");
    EXPECT_EQ(o.Angle(p), 0.0);
  }
  // The tolerance applies: a tiny du counts as none.
  Procede f("F");
  EXPECT_NEAR(o.Angle(point(0.0000005, 1, 0)), nc::kPi / 2, 1e-15);
  EXPECT_NEAR(o.Angle(point(-1, -1, 0)), 5 * nc::kPi / 4, 1e-12);
  EXPECT_NEAR(o.Angle(point(1, -1, 0)), 7 * nc::kPi / 4, 1e-12);
}

TEST(PointCN, DistancesAndPolar) {
  point a(0, 0, 0), b(0, 0, 5);
  EXPECT_EQ(a.Distance(b), 0.0);
  EXPECT_EQ(a.Distance3D(b), 5.0);
  Procede t("T");
  point p;
  p.Polar(point(2, 7, 10), nc::kPi, 3);
  EXPECT_NEAR(p.z, 7, 1e-12);
  EXPECT_NEAR(p.x, 2, 1e-12);
  EXPECT_EQ(p.y, 7);
  EXPECT_NEAR(point(0, 0, 0).AngleSommet(point(0, 0, 1), point(1, 0, 0)), nc::kPi / 2, 1e-12);
}

TEST(PointCN, IsOnLineIsStricterThanTheProfilePoint) {
  Procede f("F");
  point p1(0, 0, 0), p2(10, 0, 0);
  EXPECT_EQ(point(20, 0.0001, 0).IsOnLine(p1, p2), 0);
  EXPECT_EQ(point(20, 0, 0).IsOnLine(p1, p2), 2);
  EXPECT_EQ(point(-3, 0, 0).IsOnLine(p1, p2), -1);
  EXPECT_EQ(point(4, 0, 0).IsOnLine(p1, p2), 1);
}

TEST(PointCN, IsOnArcBySense) {
  Procede f("F");
  point c(0, 0, 0), a(1, 0, 0), b(0, 1, 0);
  point m(std::sqrt(0.5), std::sqrt(0.5), 0), n(-std::sqrt(0.5), -std::sqrt(0.5), 0);
  EXPECT_EQ(m.IsOnArc(a, b, c, 1), 1);
  EXPECT_EQ(n.IsOnArc(a, b, c, 1), 2);
  EXPECT_EQ(n.IsOnArc(a, b, c, -1), 1);
  EXPECT_EQ(point(2, 0, 0).IsOnArc(a, b, c, 1), 0);
}

TEST(PointCN, InterLLInTheZXPlane) {
  Procede t("T");
  point f;
  // Lines given as (x, y, z).
  EXPECT_EQ(f.InterLL(point(0, 0, 0), point(10, 0, 10), point(10, 0, 0), point(0, 0, 10)), 11);
  EXPECT_NEAR(f.z, 5, 1e-12);
  EXPECT_NEAR(f.x, 5, 1e-12);
  point g;
  EXPECT_EQ(g.InterLL(point(0, 0, 0), point(10, 0, 10), point(10, 0, 0), point(8, 0, 2)), 10);
  EXPECT_NEAR(g.z, 5, 1e-12);
  EXPECT_NEAR(g.x, 5, 1e-12);
  // Both of constant x within 0.001: no crossing, point unchanged.
  point h(1, 2, 3);
  EXPECT_EQ(h.InterLL(point(0, 0, 0), point(0.0005, 0, 10), point(1, 0, 0), point(1, 0, 5)), 0);
  EXPECT_EQ(h.x, 1);
  EXPECT_EQ(h.z, 3);
  // Parallel slopes.
  EXPECT_EQ(h.InterLL(point(0, 0, 0), point(1, 0, 1), point(2, 0, 0), point(3, 0, 1)), 0);
}

// In turning the crossings of a line and an arc are found in the ZX plane, so they pass the
// on-arc test (measured in the XY plane they would be placed off the circle).
TEST(PointCN, InterLAInTurningMeasuresInTheZXPlane) {
  Procede t("T");
  // Arc of radius 5 about (x 0, z 0) from z 5 (x 0) to z -5 (x 0) through x 5: clockwise in ZX?
  point c(0, 0, 0), a(0, 0, 5), b(0, 0, -5);
  // Line x = 3 along z, from z 10 to z -10.
  point p1(3, 0, 10), p2(3, 0, -10), f, q;
  // Counter-clockwise from +z toward +x is sense 1.
  const auto code = f.InterLA(q, p1, p2, a, b, c, 1);
  EXPECT_EQ(code, 23);
  EXPECT_NEAR(f.z, 4, 1e-9);  // P1's side
  EXPECT_NEAR(f.x, 3, 1e-9);
  EXPECT_NEAR(q.z, -4, 1e-9);
  EXPECT_NEAR(q.x, 3, 1e-9);
  // A line that misses the circle.
  point g;
  EXPECT_EQ(g.InterLA(q, point(6, 0, 10), point(6, 0, -10), a, b, c, 1), 0);
}

TEST(Reverse, OrientationCodes) {
  rt::MsgBoxRecorder boxes;
  for (auto [avant, apres] : std::vector<std::pair<double, double>>{
           {1, 2}, {2, 1}, {3, 4}, {4, 3}, {101, 101}, {0, 0}}) {
    auto l = Liste({{-2, 0, avant}, {0, 1, 0, 0}, {0, 2, 0, 0}});
    ASSERT_TRUE(nc::Reverse(l));
    EXPECT_EQ(l.Item(3), apres) << avant;
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(Reverse, PointsCentresAndSensesRunBackward) {
  // marker, P (line), Q (arc type 1 about K), R.
  auto l = Liste({{-2, 7, 1},
                  {0, 1, 1, 1, 0.1},
                  {1, 2, 2, 2, 0.2, 9, 9, 9},
                  {0, 3, 3, 3, 0.3}});
  ASSERT_TRUE(nc::Reverse(l));
  const auto attendu = Valeurs(Liste({{-2, 7, 2},
                                      {-1, 3, 3, 3, 0.3, 9, 9, 9},
                                      {0, 2, 2, 2, 0.2},
                                      {0, 1, 1, 1, 0.1}}));
  EXPECT_EQ(Valeurs(l), attendu);
  EXPECT_FALSE(std::signbit(l.Item(17)));  // a line stays +0
}

TEST(Reverse, OnlyTheFirstProfileAndSinglePoints) {
  auto l = Liste({{-2, 0, 3}, {0, 5, 0, 1, 0.5}, {-4, 0, 1}, {0, 7, 0, 7}, {0, 8, 0, 8}});
  const auto avant = Valeurs(l);
  ASSERT_TRUE(nc::Reverse(l));
  const auto apres = Valeurs(l);
  EXPECT_EQ(apres[2], 4);
  EXPECT_EQ(std::vector<double>(apres.begin() + 8, apres.begin() + 16),
            (std::vector<double>{0, 5, 0, 1, 0.5, 0, 0, 0}));
  EXPECT_EQ(std::vector<double>(apres.begin() + 16, apres.end()),
            std::vector<double>(avant.begin() + 16, avant.end()));
}

TEST(Reverse, ListEndingInsideARecordIsRefused) {
  rt::MsgBoxRecorder boxes;
  auto l = Liste({{-2, 0, 1}, {0, 1}, {0, 2}});
  l.Add(5);
  l.Add(6);
  l.Add(7);
  EXPECT_FALSE(nc::Reverse(l));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_EQ(boxes.Last().text.rfind("Retournement de profil\r\n", 0), 0u);
}

TEST(InterDroiteProfil, FindsTheFirstElementMet) {
  Procede t("T");
  // Profile in ZX (x, y, z): (20,-,0) -> (20,-,-10) -> (15,-,-10) -> (15,-,-20) -> (25,-,-20).
  auto l = Liste({{-2, 112, 101}, {0, 20, 0, 0}, {0, 20, 0, -10}, {0, 15, 0, -10},
                  {0, 15, 0, -20}, {0, 25, 0, -20}});
  point f;
  // Ray along -z at x 20 from just past (20, -10).
  const point p1(20, 0, -10.0001), p2(20, 0, -10000);
  EXPECT_EQ(nc::InterDroiteProfil(l, p1, p2, f, 17), 33);
  EXPECT_NEAR(f.x, 20, 1e-9);
  EXPECT_NEAR(f.z, -20, 1e-9);
  // From the last point record nothing is tested.
  EXPECT_EQ(nc::InterDroiteProfil(l, p1, p2, f, 41), 0);
  // A segment that starts on the element it meets, and meets nothing else.
  auto ligne = Liste({{-2, 112, 101}, {0, 0, 0, 0}, {0, 10, 0, 10}});
  EXPECT_EQ(nc::InterDroiteProfil(ligne, point(5, 0, 5), point(0, 0, 10), f, 9), 0);
}

TEST(InterDroiteProfil, ArcCrossedTwiceFromItsOwnPoint) {
  Procede t("T");
  // Half circle of radius 5 about (x 0, z 0), from z 5 to z -5 through x 5, sense 1.
  auto l = Liste({{-2, 112, 101}, {1, 0, 0, 5, 0, 0, 0, 0}, {0, 0, 0, -5}});
  point f;
  // Line x = 3 that starts on the arc at z 4: code 23, F takes the other crossing.
  EXPECT_EQ(nc::InterDroiteProfil(l, point(3, 0, 4), point(3, 0, -10), f, 9), 9);
  EXPECT_NEAR(f.z, -4, 1e-9);
}

TEST(ProfilSansGorge, KindsBelow112AreCopied) {
  nc::Etat().L(8568) = -1;
  auto l = Liste({{-2, 110, 101}, {0, 20, 3, 0, 0.5}, {0, 15, 0, -10}, {0, 25, 0, -20}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(Valeurs(sg), Valeurs(l));
  nc::Etat().L(8568) = 0;
}

TEST(ProfilSansGorge, GrooveIsBridgedAndTheFlankSplit) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  rt::MsgBoxRecorder boxes;
  const double mm = 0.001;
  auto l = Liste({{-2, 112, 101},
                  {0, 20 * mm, 0, 0},
                  {0, 20 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -20 * mm},
                  {0, 25 * mm, 0, -20 * mm},
                  {0, 25 * mm, 0, -30 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(boxes.Count(), 0u);
  // Points: (20,0) (20,-10) bridge to (20,-20) (25,-20) (25,-30).
  const std::vector<std::pair<double, double>> attendu = {
      {20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}};
  ASSERT_EQ(sg.Count(), 8 * 6);
  EXPECT_EQ(sg.Item(3), 101);
  for (size_t i = 0; i < attendu.size(); ++i) {
    const long k = 8 * static_cast<long>(i + 1);
    EXPECT_NEAR(sg.Item(k + 2) / mm, attendu[i].first, 1e-9) << i;
    EXPECT_NEAR(sg.Item(k + 4) / mm, attendu[i].second, 1e-9) << i;
    EXPECT_EQ(sg.Item(k + 1), 0);
  }
  // The climbing flank of the input is split at the bridge's end.
  ASSERT_EQ(l.Count(), 8 * 8);
  EXPECT_NEAR(l.Item(8 * 5 + 2) / mm, 20, 1e-9);
  EXPECT_NEAR(l.Item(8 * 5 + 4) / mm, -20, 1e-9);
  nc::Etat().L(8568) = 0;
}

// A profile of kind 115 is given back unchanged, as those below 112 are: the groove of the
// profile above (Ø40 down to Ø30 between Z-10 and Z-20) stays, no flank is split.
TEST(ProfilSansGorge, Kind115IsCopied) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  const double mm = 0.001;
  auto l = Liste({{-2, 115, 101},
                  {0, 20 * mm, 0, 0},
                  {0, 20 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -20 * mm},
                  {0, 25 * mm, 0, -20 * mm},
                  {0, 25 * mm, 0, -30 * mm}});
  const auto avant = Valeurs(l);
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(Valeurs(sg), avant);
  EXPECT_EQ(Valeurs(l), avant);
  nc::Etat().L(8568) = 0;
}

// Bored profiles (orientation 104, toward +z and inward) have their grooves bridged too.
TEST(ProfilSansGorge, Orientation104IsBridged) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  rt::MsgBoxRecorder boxes;
  const double mm = 0.001;
  // Bore at radius 10 running toward +z, groove out to 14, back to 8.
  auto l = Liste({{-2, 112, 104},
                  {0, 10 * mm, 0, 0},
                  {0, 10 * mm, 0, 10 * mm},
                  {0, 14 * mm, 0, 10 * mm},
                  {0, 14 * mm, 0, 20 * mm},
                  {0, 8 * mm, 0, 20 * mm},
                  {0, 8 * mm, 0, 30 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(boxes.Count(), 0u);
  const std::vector<std::pair<double, double>> attendu = {
      {10, 0}, {10, 10}, {10, 20}, {8, 20}, {8, 30}};
  ASSERT_EQ(sg.Count(), 8 * 6);
  for (size_t i = 0; i < attendu.size(); ++i) {
    const long k = 8 * static_cast<long>(i + 1);
    EXPECT_NEAR(sg.Item(k + 2) / mm, attendu[i].first, 1e-9) << i;
    EXPECT_NEAR(sg.Item(k + 4) / mm, attendu[i].second, 1e-9) << i;
  }
  nc::Etat().L(8568) = 0;
}

TEST(ProfilSansGorge, OpenGrooveRunsToTheLastZ) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  const double mm = 0.001;
  auto l = Liste({{-2, 112, 101},
                  {0, 20 * mm, 0, 0},
                  {0, 20 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -30 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  // (20,0) (20,-10) then the bridge to (20,-30); no closing point at the end of pass 1.
  ASSERT_EQ(sg.Count(), 8 * 4);
  EXPECT_NEAR(sg.Item(8 * 3 + 2) / mm, 20, 1e-9);
  EXPECT_NEAR(sg.Item(8 * 3 + 4) / mm, -30, 1e-9);
  nc::Etat().L(8568) = 0;
}

TEST(ProfilSansGorge, NoGrooveKeepsThePointsWithZeroHeightAndY) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  const double mm = 0.001;
  auto l = Liste({{-2, 112, 101},
                  {0, 20 * mm, 0.5, 0, 0.3},
                  {0, 22 * mm, 0.5, -10 * mm, 0.3},
                  {0, 25 * mm, 0, -20 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  const auto attendu = Valeurs(Liste({{-2, 112, 101},
                                      {0, 20 * mm, 0, 0},
                                      {0, 22 * mm, 0, -10 * mm},
                                      {0, 25 * mm, 0, -20 * mm}}));
  ASSERT_EQ(sg.Count(), 32);
  for (long i = 1; i <= 32; ++i) EXPECT_NEAR(sg.Item(i), attendu[i - 1], 1e-15) << i;
  nc::Etat().L(8568) = 0;
}

TEST(Codage, ProfileServicesThroughThePublicClass) {
  Codage c;
  auto l = rt::NewValues();
  *l = Liste({{-2, 0, 1}, {0, 1, 0, 0}, {0, 2, 0, 0}});
  ASSERT_TRUE(c.Reverse(l));
  EXPECT_EQ(l->Item(3), 2);
  EXPECT_EQ(l->Item(10), 2);
  auto sg = rt::NewValues();
  ASSERT_TRUE(c.ProfilSansGorge(l, sg));
  EXPECT_EQ(sg->raw(), l->raw());  // kind below 112: copied
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(c.Reverse(nullptr));
  EXPECT_FALSE(c.ProfilSansGorge(l, nullptr));
  EXPECT_EQ(boxes.Count(), 2u);
}

// An arc that bulges out before a groove keeps its part up to its farthest point, and the
// bridge starts there.
TEST(ProfilSansGorge, BulgingArcKeepsItsRisingHalf) {
  Procede t("T");
  nc::Etat().L(8568) = -1;
  rt::MsgBoxRecorder boxes;
  const double mm = 0.001;
  auto l = Liste({{-2, 112, 101},
                  {0, 20 * mm, 0, 0},
                  {1, 20 * mm, 0, -5 * mm, 0, 20 * mm, 0, -10 * mm},
                  {0, 20 * mm, 0, -15 * mm},
                  {0, 20 * mm, 0, -20 * mm},
                  {0, 30 * mm, 0, -20 * mm},
                  {0, 30 * mm, 0, -30 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(boxes.Count(), 0u);
  struct P {
    double type, x, z, cx, cz;
  };
  const std::vector<P> attendu = {{0, 20, 0, 0, 0},      {1, 20, -5, 20, -10},
                                  {0, 25, -10, 0, 0},    {0, 25, -20, 0, 0},
                                  {0, 30, -20, 0, 0},    {0, 30, -30, 0, 0}};
  ASSERT_EQ(sg.Count(), 8 * 7);
  for (size_t i = 0; i < attendu.size(); ++i) {
    const long k = 8 * static_cast<long>(i + 1);
    EXPECT_EQ(sg.Item(k + 1), attendu[i].type) << i;
    EXPECT_NEAR(sg.Item(k + 2) / mm, attendu[i].x, 1e-9) << i;
    EXPECT_NEAR(sg.Item(k + 4) / mm, attendu[i].z, 1e-9) << i;
    EXPECT_NEAR(sg.Item(k + 6) / mm, attendu[i].cx, 1e-9) << i;
    EXPECT_NEAR(sg.Item(k + 8) / mm, attendu[i].cz, 1e-9) << i;
  }
  nc::Etat().L(8568) = 0;
}

// Without the post-processor's bridging, a roughing contour is bridged over the dips its tool
// cannot go down and keeps those it follows, the tool judged by its insert's angles: the C
// insert (80°) on a Kr 95° holder trails its back edge 5° over the axis and leans its cutting
// edge 5° back from the radial; the V insert (35°) on a Kr 93° holder trails at 180 - 93 - 35 =
// 52°. Points in mm (x the radius), each case worked by hand.
namespace {

enum class Outil { C95, V93, Rond };

struct CasPassage {
  const char* nom;
  Outil outil;
  bool pontDuPost;  // the post-processor's own bridging (variable 8568)
  double orientation;
  std::vector<std::vector<double>> profil;  // x, z [, type, centre x, centre z]
  std::vector<std::vector<double>> attendu;
};
void PrintTo(const CasPassage& c, std::ostream* os) { *os << c.nom; }

const CasPassage kPassages[] = {
    // A square groove: entered by no roughing insert, whatever its shape.
    {"RainureCarreeC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {15, -10}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}}},
    {"RainureCarreeRond", Outil::Rond, false, 101,
     {{20, 0}, {20, -10}, {15, -10}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}}},
    // Run towards +z (102): the same groove mirrored along the axis.
    {"RainureCarree102", Outil::C95, false, 102,
     {{20, -30}, {20, -20}, {15, -20}, {15, -10}, {25, -10}, {25, 0}},
     {{20, -30}, {20, -20}, {20, -10}, {25, -10}, {25, 0}}},
    // A bore (104, towards +z) widening into a groove.
    {"RainureAlesage", Outil::C95, false, 104,
     {{10, 0}, {10, 10}, {14, 10}, {14, 20}, {8, 20}, {8, 30}},
     {{10, 0}, {10, 10}, {10, 20}, {8, 20}, {8, 30}}},
    // A cone falling 0.1 over 10 (0.57°), within the C insert's 5°, and the square wall after
    // it, which the insert's cutting edge (leaning 5° back) climbs: kept.
    {"ConeDouxC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {19.9, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {19.9, -20}, {25, -20}, {25, -30}}},
    // Run towards +z, the same insert (its edges both towards +z from its tip) leads with its
    // back edge, 5° over the axis: it goes straight down a wall behind it and climbs out of the
    // dip along a cone rising 1 over 20 (2.86°), both edges above them: kept. Its square back
    // wall (above) it cannot climb.
    {"PlongeeVers102", Outil::C95, false, 102,
     {{20, -30}, {20, -20}, {19, -20}, {20, 0}, {20, 5}},
     {{20, -30}, {20, -20}, {19, -20}, {20, 0}, {20, 5}}},
    // A 30° cone down to a floor: beyond the C insert's 5°.
    {"Cone30Vers101", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {15, -18.66025}, {15, -25}, {25, -25}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -25}, {25, -25}, {25, -30}}},
    // The post-processor's bridging takes it all the same: the line at 20 from z -10 meets the
    // rise at z -20 (the cone lies under it).
    {"ConeDouxPontDuPost", Outil::C95, true, 101,
     {{20, 0}, {20, -10}, {19.9, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}}},
    // A 45° chamfer down to a floor: beyond the C insert's 5°, within the V insert's 52° and
    // a tool of unknown angles (it runs on along the axis).
    {"Chanfrein45C", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}}},
    {"Chanfrein45V", Outil::V93, false, 101,
     {{20, 0}, {20, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}}},
    {"Chanfrein45Rond", Outil::Rond, false, 101,
     {{20, 0}, {20, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}}},
    // A groove whose front wall is a quarter round of radius 5 about (15, -10), from the Ø40
    // down to its floor at 15: its chord falls at 45°, within the V insert's 52°, but it ends
    // falling square to the axis: bridged at 20 to the back wall.
    {"ArrondiV", Outil::V93, false, 101,
     {{20, 0}, {20, -10, 1, 15, -10}, {15, -15}, {15, -20}, {25, -20}, {25, -30}},
     {{20, 0}, {20, -10}, {20, -20}, {25, -20}, {25, -30}}},
    // A fall that never comes back (a step down to the end, a dome down to the end face) is
    // followed element by element as far as the insert goes down it; from the first it cannot,
    // the contour runs on at that element's top to the profile's end, as over a dip. A square
    // step down: no insert from the front.
    {"MarcheFinaleC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {15, -10}, {15, -20}},
     {{20, 0}, {20, -10}, {20, -20}}},
    // A dome of radius 8 about (2, -37) down to its flat end: it ends falling square to the axis,
    // beyond the V insert's 52°.
    {"DomeV", Outil::V93, false, 101,
     {{10, -30}, {10, -37, 1, 2, -37}, {2, -45}},
     {{10, -30}, {10, -37}, {10, -45}}},
    // A screw's dome about (-8.25, 11.75) across the axis, from (10, -40) to the slot's edge
    // (1.25, -42.295): it starts falling atan(51.75 / 18.25) = 70.6° (its radius from the centre
    // is (18.25, -51.75)) and ends at atan(54.12 / 9.5) = 80°: beyond the C insert's 5°.
    {"DomeDeVisC", Outil::C95, false, 101,
     {{5, -35}, {10, -40, 1, -8.25, 11.75}, {1.25, -42.2951200387}},
     {{5, -35}, {10, -40}, {10, -42.2951200387}}},
    // A 45° chamfer down to the end: within the V insert's 52°, kept; beyond the C insert's 5°.
    {"ChanfreinFinalV", Outil::V93, false, 101,
     {{20, 0}, {20, -10}, {15, -15}},
     {{20, 0}, {20, -10}, {15, -15}}},
    {"ChanfreinFinalC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {15, -15}},
     {{20, 0}, {20, -10}, {20, -15}}},
    // The cone falling 0.57° is followed, the square step after it bridged from its foot.
    {"ConeDouxPuisMarcheC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {19.9, -20}, {15, -20}, {15, -30}},
     {{20, 0}, {20, -10}, {19.9, -20}, {19.9, -30}}},
    // A face leaning back 2 over its 5 (21.8°), beyond the C insert's cutting edge's 5°:
    // bridged across the axis from its top (25, -8) to the Ø40 at z -8.
    {"FaceEnDepouilleC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {25, -8}, {25, -20}},
     {{20, 0}, {20, -8}, {25, -8}, {25, -20}}},
    {"FaceEnDepouilleRond", Outil::Rond, false, 101,
     {{20, 0}, {20, -10}, {25, -8}, {25, -20}},
     {{20, 0}, {20, -8}, {25, -8}, {25, -20}}},
    // Leaning back 3° (5 tan 3° = 0.262), within it: kept.
    {"FaceA3DegresC", Outil::C95, false, 101,
     {{20, 0}, {20, -10}, {25, -9.73796}, {25, -20}},
     {{20, 0}, {20, -10}, {25, -9.73796}, {25, -20}}},
};

class PassageDeLOutil : public ::testing::TestWithParam<CasPassage> {};

}  // namespace

TEST_P(PassageDeLOutil, TheRoughingContourPassesOverWhatItsToolCannotGoDown) {
  const CasPassage& c = GetParam();
  Procede t("T");
  nc::Etat().L(8568) = c.pontDuPost ? -1 : 0;
  rt::MsgBoxRecorder boxes;
  ModeleOutil o;
  o.TypePlaquette = c.outil == Outil::C95 ? "C" : c.outil == Outil::V93 ? "V" : "R";
  o.AnglePointe = c.outil == Outil::V93 ? 35 : 80;
  o.Kr = c.outil == Outil::V93 ? 93 : 95;
  o.RayonBec = 0.8;
  o.DimPlaquette = 12;
  const nc::FormeOutil forme = nc::FormeDe(o);
  ASSERT_EQ(forme.connue, c.outil != Outil::Rond);
  const double mm = 0.001;
  std::vector<std::vector<double>> recs = {{-2, 112, c.orientation}};
  for (const auto& p : c.profil)
    recs.push_back(p.size() == 2 ? std::vector<double>{0, p[0] * mm, 0, p[1] * mm}
                                 : std::vector<double>{p[2], p[0] * mm, 0, p[1] * mm, 0, p[3] * mm, 0, p[4] * mm});
  auto l = Liste(recs);
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg, &forme));
  EXPECT_EQ(boxes.Count(), 0u);
  nc::Etat().L(8568) = 0;
  std::ostringstream lu;
  for (long k = 9; k + 7 <= sg.Count(); k += 8) lu << " (" << sg.Item(k + 1) / mm << ", " << sg.Item(k + 3) / mm << ")";
  ASSERT_EQ(sg.Count(), 8 * static_cast<long>(c.attendu.size() + 1)) << lu.str();
  EXPECT_EQ(sg.Item(3), c.orientation);
  for (size_t i = 0; i < c.attendu.size(); ++i) {
    const long k = 8 * static_cast<long>(i + 1);
    EXPECT_NEAR(sg.Item(k + 2) / mm, c.attendu[i][0], 1e-9) << i << lu.str();
    EXPECT_NEAR(sg.Item(k + 4) / mm, c.attendu[i][1], 1e-9) << i << lu.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, PassageDeLOutil, ::testing::ValuesIn(kPassages),
                         [](const ::testing::TestParamInfo<CasPassage>& i) { return std::string(i.param.nom); });

// Without a tool (a groove's own contour) and without the post-processor's bridging, the groove
// stays in the contour.
TEST(ProfilSansGorge, WithoutToolNorPostBridgingTheGrooveStays) {
  Procede t("T");
  nc::Etat().L(8568) = 0;
  const double mm = 0.001;
  auto l = Liste({{-2, 112, 101},
                  {0, 20 * mm, 0, 0},
                  {0, 20 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -10 * mm},
                  {0, 15 * mm, 0, -20 * mm}});
  rt::ValueCollection sg;
  ASSERT_TRUE(nc::ProfilSansGorge(l, sg));
  EXPECT_EQ(Valeurs(sg), Valeurs(l));
}
