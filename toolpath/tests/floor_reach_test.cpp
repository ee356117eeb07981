// A floor's path cut where the held tool does not reach, on paths written by hand: a column
// R15 on (0, 0) and a holder R31.5 whose axis must keep 15 + 31.5 = 46.5 from the column's
// (below Z 50, the column's top less the holder's height over the tip; above it, clear).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "toolpath/dispatch.h"
#include "toolpath/floor_reach.h"
#include "toolpath/progress.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"

namespace vektrajet {
namespace {

constexpr double kAxe = 46.5;  // mm

// The least distance (mm) of the segment p-q from the column's axis.
double Distance(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(-(x0 * dx + y0 * dy) / l, 0.0, 1.0) : 0;
  return std::hypot(x0 + t * dx, y0 + t * dy);
}

bool Libre(double x0, double y0, double z0, double x1, double y1, double z1) {
  return std::min(z0, z1) >= 50 || Distance(x0, y0, x1, y1) >= kAxe;
}

// The same beside a column whose top stands `haut` over the holder's height: clear above it.
TenuLibreLeLong LibreAuDessus(double haut) {
  return [haut](double x0, double y0, double z0, double x1, double y1, double z1) {
    return std::min(z0, z1) >= haut || Distance(x0, y0, x1, y1) >= kAxe;
  };
}

// Records in metres from points in mm: a marker, then vertices (type, x, y, z, centre x, y).
struct Chemin {
  std::vector<double> v;
  Chemin& Profil(double forme = 4) {
    v.insert(v.end(), {-2, forme, 3, 0, 0, 0, 0, 0});
    return *this;
  }
  Chemin& P(double t, double x, double y, double z, double cx = 0, double cy = 0) {
    v.insert(v.end(), {t, x / 1000, y / 1000, z / 1000, 0, cx / 1000, cy / 1000, z / 1000});
    return *this;
  }
};

std::shared_ptr<ModeleOperation> Operation(int type, const Chemin& c, const Chemin* centre = nullptr) {
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = type;
  op->colTrajet->Append(c.v.data(), c.v.size());
  const Chemin& c2 = centre ? *centre : c;
  op->colTrajet2->Append(c2.v.data(), c2.v.size());
  return op;
}

// The contour computed again at widening w as `chemins` draws it (contour, centre), counted.
template <typename Chemins>
ContourElargi Recalcule(Chemins chemins, int* calculs = nullptr) {
  ContourElargi e;
  e.calcul = [chemins, calculs](const Elargissements& w, rt::ValueCollection& c1, rt::ValueCollection& c2) {
    if (calculs) ++*calculs;
    Chemin a, b;
    chemins(w.front(), a, b);
    c1.Append(a.v.data(), a.v.size());
    c2.Append(b.v.data(), b.v.size());
    return true;
  };
  return e;
}

// The vertices of each profile (mm), markers left out.
std::vector<std::vector<std::array<double, 4>>> Profils(const rt::ValueCollection& c) {
  std::vector<std::vector<std::array<double, 4>>> r;
  const auto& v = c.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2) {
      r.emplace_back();
      continue;
    }
    r.back().push_back({v[i], v[i + 1] * 1000, v[i + 2] * 1000, v[i + 3] * 1000});
  }
  return r;
}

// One level at Z 0 across the column, from X -100 to X 100, come down from Z 5 and risen back,
// the held tool clear of the column from Z 4 up: kept from -100 to -46.5 and from 46.5 to 100,
// joined over the column at the path's top (no level above), up from the first stretch's end
// and down onto the second's start, in the same profile.
TEST(CouperALaPortee, ALevelAcrossTheColumnIsKeptOnEitherSideAndJoinedOverIt) {
  Chemin c;
  c.Profil().P(0, -100, 0, 5).P(0, -100, 0, 0).P(0, 100, 0, 0).P(0, 100, 0, 5);
  auto op = Operation(23, c);
  const PorteeCoupee r = CouperALaPortee(*op, LibreAuDessus(4));
  ASSERT_TRUE(r.coupee);
  EXPECT_DOUBLE_EQ(r.zFond, 0);
  // 53.5 of 200 each side.
  EXPECT_NEAR(r.gardee, 107.0 / 200, 0.001);
  EXPECT_NEAR(r.x0, -46.5, 0.02);
  EXPECT_NEAR(r.x1, 46.5, 0.02);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 1u);
  const std::vector<std::array<double, 2>> attendus{{-100, 5}, {-100, 0}, {-46.5, 0}, {-46.5, 5},
                                                    {46.5, 5},  {46.5, 0},  {100, 0},   {100, 5}};
  ASSERT_EQ(p[0].size(), attendus.size());
  for (size_t k = 0; k < attendus.size(); ++k) {
    EXPECT_NEAR(p[0][k][1], attendus[k][0], 0.02) << k;
    EXPECT_NEAR(p[0][k][3], attendus[k][1], 1e-9) << k;
    EXPECT_EQ(p[0][k][0], 0) << k;
  }
  // The stretches end clear of the column, within the 64th of a millimetre they are found to.
  EXPECT_LE(p[0][2][1], -kAxe);
  EXPECT_GE(p[0][5][1], kAxe);
  // The same in the centre's path, and its wire.
  EXPECT_EQ(op->colTrajet2->raw(), op->colTrajet->raw());
  EXPECT_TRUE(op->FilTrajet);
}

// Nowhere over the column is the held tool clear: the stretch beyond it is left out, for no
// move joins it.
TEST(CouperALaPortee, AStretchNoMoveCanJoinIsLeftOut) {
  Chemin c;
  c.Profil().P(0, -100, 0, 5).P(0, -100, 0, 0).P(0, 100, 0, 0).P(0, 100, 0, 5);
  auto op = Operation(23, c);
  const PorteeCoupee r = CouperALaPortee(*op, Libre);
  ASSERT_TRUE(r.coupee);
  EXPECT_NEAR(r.gardee, 53.5 / 200, 0.001);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].size(), 3u);
  EXPECT_NEAR(p[0][2][1], -kAxe, 0.02);
}

// Two levels, Z -4 and Z -8, the held tool clear from Z -6 up: the lower level's stretches are
// joined over the level above plus 1 mm (Z -3), where that level cut; the level kept whole is
// left as it stands.
TEST(CouperALaPortee, StretchesAreJoinedOverTheLevelAbove) {
  Chemin c;
  c.Profil().P(0, 60, 0, 5).P(0, 60, 0, -4).P(0, 100, 0, -4).P(0, 100, 0, 5);
  c.Profil().P(0, -100, 0, 5).P(0, -100, 0, -8).P(0, 100, 0, -8).P(0, 100, 0, 5);
  auto op = Operation(20, c);
  const PorteeCoupee r = CouperALaPortee(*op, LibreAuDessus(-6));
  ASSERT_TRUE(r.coupee);
  EXPECT_DOUBLE_EQ(r.zFond, -8);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].size(), 4u);
  ASSERT_EQ(p[1].size(), 8u);
  EXPECT_NEAR(p[1][3][3], -3, 1e-9);
  EXPECT_NEAR(p[1][4][3], -3, 1e-9);
  EXPECT_EQ(p[1][5][3], -8);
}

// Whole moves down: a ramp that ends beside the column is left out whole, its level then
// entered straight down from the clearance.
TEST(CouperALaPortee, ARampIsKeptWholeOrLeftOut) {
  Chemin c;
  c.Profil().P(0, 20, 40, 5).P(0, 20, 80, 0).P(0, 20, 100, 0);
  auto op = Operation(20, c);
  const PorteeCoupee r = CouperALaPortee(*op, Libre);
  ASSERT_TRUE(r.coupee);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].size(), 3u);
  // sqrt(46.5² - 20²) = 41.98: the first point clear on the level.
  EXPECT_NEAR(p[0][1][2], 80, 1e-9);
  EXPECT_NEAR(p[0][0][2], 80, 1e-9);
  EXPECT_NEAR(p[0][0][3], 5, 1e-9);
}

// An arc about the column at R 60 is clear; at R 40 it is not: nothing of the floor stands
// within the held tool's reach, and the path is left whole for its check to refuse.
TEST(CouperALaPortee, NothingOfTheFloorWithinReachLeavesThePathWhole) {
  Chemin loin, pres;
  loin.Profil().P(0, 60, 0, 5).P(1, 60, 0, 0, 0, 0).P(0, -60, 0, 0).P(0, -60, 0, 5);
  pres.Profil().P(0, 40, 0, 5).P(1, 40, 0, 0, 0, 0).P(0, -40, 0, 0).P(0, -40, 0, 5);
  auto a = Operation(20, loin);
  EXPECT_FALSE(CouperALaPortee(*a, Libre).coupee);
  EXPECT_EQ(a->colTrajet->raw(), loin.v);
  auto b = Operation(20, pres);
  EXPECT_FALSE(CouperALaPortee(*b, Libre).coupee);
  EXPECT_EQ(b->colTrajet->raw(), pres.v);
}

// Under radius compensation: the contour round the column (its centre 20 from the axis) is left
// out whole in both paths, the outer wall's contour kept.
TEST(CouperALaPortee, ACompensatedContourIsLeftOutAProfileAtATime) {
  Chemin contour, centre;
  contour.Profil().P(0, 15, 0, 5).P(0, 15, 0, 0).P(1, 15, 0, 0, 0, 0).P(0, 15, 0, 0).P(0, 15, 0, 5);
  centre.Profil().P(0, 20, 0, 5).P(0, 20, 0, 0).P(1, 20, 0, 0, 0, 0).P(0, -20, 0, 0).P(0, -20, 0, 5);
  contour.Profil().P(0, 80, -80, 5).P(0, 80, -80, 0).P(0, 80, 80, 0).P(0, 80, 80, 5);
  centre.Profil().P(0, 75, -80, 5).P(0, 75, -80, 0).P(0, 75, 80, 0).P(0, 75, 80, 5);
  auto op = Operation(25, contour, &centre);
  const PorteeCoupee r = CouperALaPortee(*op, Libre);
  ASSERT_TRUE(r.coupee);
  const auto p = Profils(*op->colTrajet), q = Profils(*op->colTrajet2);
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(p[0][0][1], 80);
  EXPECT_EQ(q[0][0][1], 75);
}

// The same, the contour computable again further off its walls: the column's profile is run at
// the least widening that holds the holder clear, found to a tenth: 46.5 - 20 = 26.5 puts the
// centre's arc on the limit, and the arc is held along chords a millimetre long, which lie inside
// it (by 1 / (8 x 46.5) = 0.003): 26.6. The outer wall's profile is kept as it was.
TEST(CouperALaPortee, ACompensatedProfileLeftOutRunsFurtherOffItsWall) {
  auto chemins = [](double w, Chemin& contour, Chemin& centre) {
    const double rc = 15 + w, r = 20 + w;
    contour.Profil().P(0, rc, 0, 5).P(0, rc, 0, 0).P(1, rc, 0, 0, 0, 0).P(0, -rc, 0, 0).P(0, -rc, 0, 5);
    centre.Profil().P(0, r, 0, 5).P(0, r, 0, 0).P(1, r, 0, 0, 0, 0).P(0, -r, 0, 0).P(0, -r, 0, 5);
    contour.Profil().P(0, 80, -80, 5).P(0, 80, -80, 0).P(0, 80, 80, 0).P(0, 80, 80, 5);
    centre.Profil().P(0, 75, -80, 5).P(0, 75, -80, 0).P(0, 75, 80, 0).P(0, 75, 80, 5);
  };
  Chemin contour, centre;
  chemins(0, contour, centre);
  auto op = Operation(25, contour, &centre);
  int calculs = 0;
  const PorteeCoupee r = CouperALaPortee(*op, Libre, {}, Recalcule(chemins, &calculs));
  ASSERT_TRUE(r.coupee);
  EXPECT_NEAR(r.bande, 26.6, 1e-9);
  EXPECT_LE(calculs, 16);
  const auto p = Profils(*op->colTrajet), q = Profils(*op->colTrajet2);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(p[0][0][1], 41.6, 1e-9);
  EXPECT_NEAR(q[0][0][1], 46.6, 1e-9);
  EXPECT_EQ(q[1][0][1], 75);
  // Where the column's contour ran: the zone left.
  EXPECT_NEAR(r.x0, -20, 1e-9);
  EXPECT_NEAR(r.x1, 20, 1e-9);
}

// A square pocket, walls at x, y = ±50, contoured at Z -10, -20 and -30 by a Ø10 under
// compensation, each level a ring round it (the centre's half side 45 - w at widening w). The
// held tool stands clear with its axis 5 off the walls at Z -10, 15.27 at Z -20 and 14.57 at
// Z -30: widenings 10.3 and 9.6 found to the tenth. Run so, the ring at Z -30 would stand 0.7
// further out than the one above, into the stock that level left beyond it, the whole height up
// to it: it runs at 10.3 too, no further out. The walls are finished down to Z -10.
TEST(CouperALaPortee, AWidenedLevelRunsNoFurtherOutThanTheWidenedLevelAboveIt) {
  auto garde = [](double z) { return z > -15 ? 5.0 : z > -25 ? 15.27 : 14.57; };
  const TenuLibreLeLong libre = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double z = std::min(z0, z1);
    if (z > -5) return true;
    return 50 - std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) >= garde(z) - 1e-9;
  };
  auto chemins = [](double w, Chemin& contour, Chemin& centre) {
    for (const double z : {-10.0, -20.0, -30.0})
      for (auto [c, h] : {std::pair<Chemin*, double>{&contour, 50 - w}, std::pair<Chemin*, double>{&centre, 45 - w}})
        c->Profil().P(0, 0, -h, z + 5).P(0, 0, -h, z).P(0, h, -h, z).P(0, h, h, z).P(0, -h, h, z).P(0, -h, -h, z)
            .P(0, 0, -h, z).P(0, 0, -h, z + 5);
  };
  Chemin contour, centre;
  chemins(0, contour, centre);
  auto op = Operation(25, contour, &centre);
  const PorteeCoupee r = CouperALaPortee(*op, libre, {}, Recalcule(chemins));
  ASSERT_TRUE(r.coupee);
  const auto q = Profils(*op->colTrajet2);
  ASSERT_EQ(q.size(), 3u);
  double demiCote[3] = {};
  for (size_t i = 0; i < 3; ++i)
    for (const auto& p : q[i]) demiCote[i] = std::max(demiCote[i], p[1]);
  EXPECT_NEAR(demiCote[0], 45, 1e-9);
  EXPECT_NEAR(demiCote[1], 34.7, 1e-9);
  EXPECT_NEAR(demiCote[2], 34.7, 1e-9);
  EXPECT_NEAR(r.bande, 10.3, 1e-9);
  EXPECT_NEAR(r.bandeMini, 10.3, 1e-9);
  EXPECT_NEAR(r.zParoisFinies, -10, 1e-6);
}

// Under radius compensation, a contour of a wall beside a band of block the roughing left: its
// levels at Z 40, 30, 20, 10 and the floor's, Z 0 (the path's top Z 45), each a profile of its
// own along the wall x 80, its centre at x 75. The held tool stands clear from Z 30 up (its
// holder's nose over the band's top from there): the levels at Z 40 and 30 are kept, those at
// Z 20, 10 and 0 left out, the floor's among them, and named: the walls left from Z 0 to Z 20
// along x 75, y -80..80; none of the floor's passes kept. Before, a contour that kept nothing of
// its floor's level was left whole, and the coder refused it for the holder in the band.
TEST(CouperALaPortee, AContoursLevelsAreKeptWhereTheHeldToolStandsClearTheFloorsOrNot) {
  Chemin contour, centre;
  for (double z : {40, 30, 20, 10, 0}) {
    contour.Profil().P(0, 80, -80, z + 5).P(0, 80, -80, z).P(0, 80, 80, z).P(0, 80, 80, 45);
    centre.Profil().P(0, 75, -80, z + 5).P(0, 75, -80, z).P(0, 75, 80, z).P(0, 75, 80, 45);
  }
  auto op = Operation(25, contour, &centre);
  const PorteeCoupee r = CouperALaPortee(*op, [](double, double, double z0, double, double, double z1) {
    return std::min(z0, z1) >= 30;
  });
  ASSERT_TRUE(r.coupee);
  const auto p = Profils(*op->colTrajet), q = Profils(*op->colTrajet2);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0][1][3], 40);
  EXPECT_EQ(q[1][1][3], 30);
  EXPECT_EQ(p[1][1][1], 80);
  EXPECT_NEAR(r.zFond, 0, 1e-9);
  EXPECT_NEAR(r.gardee, 0, 1e-9);
  EXPECT_TRUE(r.auDessus);
  EXPECT_NEAR(r.zLaisseBas, 0, 1e-9);
  EXPECT_NEAR(r.zLaisseHaut, 20, 1e-9);
  EXPECT_NEAR(r.x0, 75, 1e-9);
  EXPECT_NEAR(r.x1, 75, 1e-9);
  EXPECT_NEAR(r.y0, -80, 1e-9);
  EXPECT_NEAR(r.y1, 80, 1e-9);
  // Nothing clear at all: left whole, for its check to refuse.
  auto tout = Operation(25, contour, &centre);
  EXPECT_FALSE(CouperALaPortee(*tout, [](double, double, double, double, double, double) { return false; }).coupee);
  EXPECT_EQ(tout->colTrajet2->raw(), centre.v);
}

// The moves kept are told in order, the stretches left out never.
TEST(CouperALaPortee, TheMovesKeptAreToldToTheStock) {
  Chemin c;
  c.Profil().P(0, -100, 0, 5).P(0, -100, 0, 0).P(0, 100, 0, 0).P(0, 100, 0, 5);
  auto op = Operation(23, c);
  double longueur = 0;
  bool dedans = false;
  CouperALaPortee(*op, LibreAuDessus(4), [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    longueur += std::hypot(x1 - x0, y1 - y0, z1 - z0);
    dedans = dedans || (std::min(z0, z1) < 4 && Distance(x0, y0, x1, y1) < kAxe);
  });
  EXPECT_FALSE(dedans);
  // 5 down, 53.5 along, 5 up, 93 across at Z 5, 5 down, 53.5 along and the path's own 5 up.
  EXPECT_NEAR(longueur, 5 + 53.5 + 5 + 93 + 5 + 53.5 + 5, 0.05);
}

// Two levels along X from -100 to 100, Z 5 and Z 0 (the path's top Z 10), a cutter Ø10. The held
// tool is stopped at Z 5 over |X| < 20 (stock standing over the level there, say) but clear at
// Z 0 and from Z 8 up. The level at Z 5 is kept up to X -20 and from X 20 on, so it cleared the
// stock to X -15 and from X 15 (its cutter's radius on). The level at Z 0 goes no nearer than
// its cutter's edge, less the 0.5 mm skin it may take beside what was cleared: its centre stops
// at X -15 - 4.5 = -19.5 (to the next cell of the stock's grid, 0.3125 mm, beyond). East of the
// stock it is not entered straight down into its own level's stock (the operation enters by a
// helix and its profile turns none): it is joined over the path's top (Z 10) and comes down a
// ramp along its pass, 1 in 10. Its first place T is a millimetre's step on from where the pass
// is clear again (X 19.5, to the grid): there the held tool stands clear down to Z 5 (T >= 20)
// and its whole cutter over what Z 5 cleared (T - 5 >= 15, and a cell more): T within 20..20.5.
// Straight down to Z 5 at T, down the ramp to Z 0 at T + 5 / 0.1 = T + 50, back along the floor
// to T and on to X 100: the floor kept up to the stock's edge and from T, what is left named
// from the stock's edge to T. Without the cutter's size it crosses the stock two passes deep.
TEST(CouperALaPortee, ALevelBelowOneCutShortIsHeldToWhatItCleared) {
  Chemin c;
  c.Profil().P(0, -100, 0, 10).P(0, -100, 0, 5).P(0, 100, 0, 5).P(0, 100, 0, 10);
  c.Profil().P(0, -100, 0, 10).P(0, -100, 0, 0).P(0, 100, 0, 0).P(0, 100, 0, 10);
  const TenuLibreLeLong libre = [](double x0, double, double z0, double x1, double, double z1) {
    const double z = std::min(z0, z1);
    return z < 4 || z >= 8 || std::min(x0, x1) >= 20 || std::max(x0, x1) <= -20;
  };
  auto sans = Operation(20, c);
  ASSERT_TRUE(CouperALaPortee(*sans, libre).coupee);
  const auto p0 = Profils(*sans->colTrajet);
  ASSERT_EQ(p0.size(), 2u);
  ASSERT_EQ(p0[1].size(), 4u);
  EXPECT_NEAR(p0[1][2][1], 100, 1e-9);

  auto op = Operation(20, c);
  op->Accostage = 2;
  const PorteeCoupee r = CouperALaPortee(*op, libre, {}, {}, 10);
  ASSERT_TRUE(r.coupee);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 2u);
  // The upper level as before: up to X -20, over at Z 6, down at X 20.
  EXPECT_NEAR(p[0][2][1], -20, 0.02);
  // The floor: down at X -100, along to the stock's edge, up and over, down the ramp and back.
  const auto& f = p[1];
  ASSERT_EQ(f.size(), 10u);
  EXPECT_NEAR(f[1][1], -100, 1e-9);
  EXPECT_NEAR(f[1][3], 0, 1e-9);
  EXPECT_GE(f[2][1], -19.5 - 0.02);
  EXPECT_LE(f[2][1], -19.5 + 0.45);
  EXPECT_NEAR(f[2][3], 0, 1e-9);
  const double t = f[4][1];
  EXPECT_GE(t, 20);
  EXPECT_LE(t, 20.5);
  const std::vector<std::array<double, 2>> reprise{{f[2][1], 10}, {t, 10}, {t, 5}, {t + 50, 0},
                                                   {t, 0},        {100, 0}, {100, 10}};
  for (size_t k = 0; k < reprise.size(); ++k) {
    EXPECT_NEAR(f[3 + k][1], reprise[k][0], 1e-9) << k;
    EXPECT_NEAR(f[3 + k][2], 0, 1e-9) << k;
    EXPECT_NEAR(f[3 + k][3], reprise[k][1], 1e-9) << k;
    EXPECT_EQ(f[3 + k][0], 0) << k;
  }
  EXPECT_NEAR(r.gardee, (f[2][1] + 100 + 100 - t) / 200, 1e-9);
  // What is left of the floor, named: from the stock's edge to where the ramp comes down.
  EXPECT_FALSE(r.auDessus);
  EXPECT_NEAR(r.x0, f[2][1], 1e-6);
  EXPECT_NEAR(r.x1, t, 1e-6);
}

// A level at Z 5 running to and fro along X from -60 to 60 at Y -8, -4, 0, 4 and 8, and the
// floor at Z 0 entered from Z 6 on a helix R3 (1 mm a turn) about (centre, 0), then along Y 0 to
// X 60.
Chemin NiveauEtFondEnHelice(double centre) {
  Chemin c;
  c.Profil().P(0, -60, -8, 10).P(0, -60, -8, 5);
  for (int i = 0; i < 5; ++i) {
    const double y = -8 + 4 * i, x0 = i % 2 ? 60 : -60;
    if (i > 0) c.P(0, x0, y, 5);
    c.P(0, -x0, y, 5);
  }
  c.P(0, 60, 8, 10);
  c.Profil().P(7, centre + 3, 0, 6, centre, 0).P(0, centre + 3, 0, 0).P(0, 60, 0, 0).P(0, 60, 0, 10);
  const size_t helice = c.v.size() / 8 - 4;
  c.v[8 * helice + 4] = 0.001;  // the helix's pitch (m a turn)
  return c;
}
// The held tool stopped along Z 5 west of X -40; moves down pass.
bool ArreteAOuestSurZ5(double x0, double, double z0, double x1, double, double z1) {
  return std::fabs(z0 - z1) > 1e-6 || std::fabs(z0 - 5) > 0.1 || std::min(x0, x1) >= -40;
}

// A level under one cut short, entered on its helix (R3 about (-60, 0), 1 mm a turn) where the
// levels above never came. The level at Z 5 runs to and fro along X from -60 to 60 at Y -8, -4,
// 0, 4 and 8; the held tool is stopped along it west of X -40 (moves down pass), clear elsewhere:
// it cleared from X -45 on (its Ø10's edge beyond X -40), less the scallops between its passes.
// The floor's helix would take the cutter 5 mm into stock no level cleared: it is left out. The
// floor's pass along Y 0 is kept from X -45 + 4.5 = -40.5 (its cutter's edge at what Z 5
// cleared, less 0.5), or a little further where its way in fits: down from the path's top, over
// which it joins the level above, on a helix like the profile's, turned within what Z 5 cleared.
// Nothing of the floor stands west of X -40.5.
TEST(CouperALaPortee, AHelixIntoStockNoLevelClearedIsLeftOut) {
  const Chemin c = NiveauEtFondEnHelice(-60);
  const TenuLibreLeLong libre = ArreteAOuestSurZ5;
  auto sans = Operation(20, c);
  const PorteeCoupee r0 = CouperALaPortee(*sans, libre);
  ASSERT_TRUE(r0.coupee);
  const auto p0 = Profils(*sans->colTrajet);
  ASSERT_EQ(p0.size(), 2u);
  EXPECT_EQ(p0[1][0][0], 7);
  // Nothing of the floor left out: the zone named is what Z 5 left, X -60 to -40 over its five
  // passes.
  EXPECT_NEAR(r0.gardee, 1, 1e-9);
  EXPECT_TRUE(r0.auDessus);
  EXPECT_NEAR(r0.zLaisseBas, 5, 1e-9);
  EXPECT_NEAR(r0.zLaisseHaut, 5, 1e-9);
  EXPECT_NEAR(r0.x0, -60, 1e-9);
  EXPECT_NEAR(r0.x1, -40, 0.02);
  EXPECT_NEAR(r0.y0, -8, 1e-9);
  EXPECT_NEAR(r0.y1, 8, 1e-9);

  auto op = Operation(20, c);
  const PorteeCoupee r = CouperALaPortee(*op, libre, {}, {}, 10);
  ASSERT_TRUE(r.coupee);
  // The floor left out west of where it is kept: the zone is the floor's.
  EXPECT_FALSE(r.auDessus);
  EXPECT_NEAR(r.x0, -57, 1e-9);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 1u);
  int helices = 0;
  double debut = 1e9;
  for (size_t k = 0; k < p[0].size(); ++k) {
    const auto& r = p[0][k];
    if (r[0] == 7) ++helices;
    if (r[3] > 5 - 1e-9) continue;
    if (r[3] < 1e-9) debut = std::min(debut, r[1]);
    EXPECT_GE(r[1], -40.5 - 0.02) << k << ": " << r[1] << " " << r[3];
  }
  EXPECT_EQ(helices, 1);
  EXPECT_LE(debut, -40.5 + 12);
  EXPECT_NEAR(p[0][p[0].size() - 2][1], 60, 1e-9);
  EXPECT_NEAR(p[0][p[0].size() - 2][3], 0, 1e-9);
}

// A floor at Z 0 (the path's top Z 10), a cutter Ø10: entered on a helix R3 (1 mm a turn) about
// (-100, 0), along Y 0 to X -30, up to Z 3, down a ramp to (20, 0, 0), along to X 100 and up.
// Below Z 4 the held tool is stopped over |X| < 10; beyond it, it stands clear only along a slot
// |Y| <= 1 and in a round recess R3.5 about (23, 0); from Z 4 up, everywhere. The ramp is left out
// whole, and the floor entered again at X 20 from Z 10 (the move across is clear only there),
// into its own stock: on a helix like the profile's, R3, whose only place is about (23, 0), within
// the recess. Held with a side allowance of 0.4, it turns 3.4 from there at most: kept, and the
// floor run on to X 100 (all 67 + 80 mm of it kept). With 1 mm it would turn 4 out, beyond the
// recess: no helix has room, and the floor beyond X 20 is left out, not plunged into straight
// (67 of 147 mm kept).
TEST(CouperALaPortee, AReEntryWithNoRoomForItsHelixWithTheAllowanceIsLeftOut) {
  auto dehors = [](double x0, double x1) { return std::min(x0, x1) >= 10 || std::max(x0, x1) <= -10; };
  auto dansRenfoncement = [](double x, double y) { return std::hypot(x - 23, y) <= 3.5; };
  const TenuLibreLeLong libre = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    if (std::max(x0, x1) <= -90 || std::min(z0, z1) >= 4) return true;
    if (!dehors(x0, x1)) return false;
    if (dansRenfoncement(x0, y0) && dansRenfoncement(x1, y1)) return true;
    return std::max(std::fabs(y0), std::fabs(y1)) <= 1;
  };
  Chemin c;
  c.Profil()
      .P(7, -97, 0, 6, -100, 0)
      .P(0, -97, 0, 0)
      .P(0, -30, 0, 0)
      .P(0, -30, 0, 3)
      .P(0, 20, 0, 0)
      .P(0, 100, 0, 0)
      .P(0, 100, 0, 10);
  c.v[8 + 4] = 0.001;  // the helix's pitch (m a turn)
  const struct {
    double surep;
    bool helice;
  } cas[] = {{0.4, true}, {1, false}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.surep);
    auto op = Operation(20, c);
    op->SurepXY = k.surep;
    const PorteeCoupee r = CouperALaPortee(*op, libre, {}, {}, 10);
    ASSERT_TRUE(r.coupee);
    int helices = 0;
    double xMaxFond = -1e9;
    const auto& w = op->colTrajet->raw();
    for (size_t i = 0; i + 8 <= w.size(); i += 8) {
      if (w[i] <= -2) continue;
      if (w[i] == 7) {
        ++helices;
        if (w[i + 1] > 0) {
          // The re-entry's, about the recess's centre.
          EXPECT_NEAR(w[i + 5] * 1000, 23, 1e-6);
          EXPECT_NEAR(w[i + 6] * 1000, 0, 1e-6);
        }
      }
      if (w[i + 3] * 1000 < 1e-6) xMaxFond = std::max(xMaxFond, w[i + 1] * 1000);
    }
    EXPECT_EQ(helices, k.helice ? 2 : 1);
    if (k.helice) {
      EXPECT_NEAR(xMaxFond, 100, 1e-9);
      EXPECT_NEAR(r.gardee, 1, 1e-9);
    } else {
      // Nothing of the floor east of the stop.
      EXPECT_NEAR(xMaxFond, -30, 1e-9);
      EXPECT_NEAR(r.gardee, 67.0 / 147, 1e-9);
      EXPECT_NEAR(r.x0, 20, 1e-9);
      EXPECT_NEAR(r.x1, 100, 1e-9);
    }
  }
}

// An open floor's passes under a block band, as an open pocket's roughing runs them: along X from
// X -20 (beyond the opening) to X 100, at Y 0 and Y 10, each its own profile come down from 2 mm
// over its level, at Z 8, 4 and 0 (the path's top Z 10), a D12. Below Z 6 the held tool stands
// clear only from X 10 on (its holder meets what rises beyond the opening): Z 8 is kept whole,
// each pass of Z 4 and Z 0 from X 10, its way down at X -20 left out. Each is entered again at
// X 10, where Z 8 (then Z 4) cleared the stock over the whole cutter but nothing has yet cut its
// own level: straight down it would take a whole pass (4 mm) of stock no move cut, under a level
// cut short. It comes down instead, over the move across, straight only to the level above, then
// down a ramp along its pass, 1 in 10, to its level 40 mm on (X 50), and back along it to X 10:
//   Z 4, Y 0: from the end of Z 8's Y 10 pass (100, 10, 10), across at Z 10 (the path's top, the
//     first height the move is clear at) to X 10, down to Z 8, the ramp to (50, 0, 4), back;
//   Z 4, Y 10: from (100, 0, 6), up to Z 9 (at Z 7 the move across meets Z 8's stock round
//     (10, 10), cut at Y 0 only within 6 of it; 1 mm over Z 8 clears it), across, down to Z 8,
//     the ramp to (50, 10, 4), back;
//   Z 0, Y 0: from (100, 10, 6), up to Z 7 (over what Z 4 cleared), across, down to Z 4, the ramp
//     to (50, 0, 0), back;
//   Z 0, Y 10: from (100, 0, 2), up to Z 5 (at Z 3 the move meets Z 4's stock), across, down to
//     Z 4, the ramp to (50, 10, 0), back.
// The floor's passes are kept from X 10 to 100: 180 of 240 mm; what is left, X -20 to 10 at Y 0
// to 10, is named. No move goes straight down below the level above the level it enters.
TEST(CouperALaPortee, APassCutShortUnderABlockComesBackDownARampNotAWholePass) {
  Chemin c;
  for (double z : {8.0, 4.0, 0.0})
    for (double y : {0.0, 10.0}) c.Profil().P(0, -20, y, z + 2).P(0, -20, y, z).P(0, 100, y, z).P(0, 100, y, z + 2);
  const TenuLibreLeLong libre = [](double x0, double, double z0, double x1, double, double z1) {
    return std::min(z0, z1) >= 6 || std::min(x0, x1) >= 10;
  };
  auto op = Operation(23, c);
  const PorteeCoupee r = CouperALaPortee(*op, libre, {}, {}, 12);
  ASSERT_TRUE(r.coupee);
  EXPECT_DOUBLE_EQ(r.zFond, 0);
  EXPECT_NEAR(r.gardee, 180.0 / 240, 1e-9);
  EXPECT_FALSE(r.auDessus);
  EXPECT_NEAR(r.x0, -20, 1e-9);
  EXPECT_NEAR(r.x1, 10, 1e-9);
  EXPECT_NEAR(r.y0, 0, 1e-9);
  EXPECT_NEAR(r.y1, 10, 1e-9);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].size(), 4u);
  const std::vector<std::array<double, 3>> attendus{
      {-20, 10, 10}, {-20, 10, 8}, {100, 10, 8}, {100, 10, 10},                                          // Z 8, Y 10
      {10, 0, 10},   {10, 0, 8},   {50, 0, 4},   {10, 0, 4},    {100, 0, 4},  {100, 0, 6},              // Z 4, Y 0
      {100, 0, 9},   {10, 10, 9},  {10, 10, 8},  {50, 10, 4},   {10, 10, 4},  {100, 10, 4}, {100, 10, 6},  // Y 10
      {100, 10, 7},  {10, 0, 7},   {10, 0, 4},   {50, 0, 0},    {10, 0, 0},   {100, 0, 0},  {100, 0, 2},   // Z 0, Y 0
      {100, 0, 5},   {10, 10, 5},  {10, 10, 4},  {50, 10, 0},   {10, 10, 0},  {100, 10, 0}, {100, 10, 2}}; // Y 10
  const auto& q = p[1];
  ASSERT_EQ(q.size(), attendus.size());
  for (size_t k = 0; k < attendus.size(); ++k) {
    EXPECT_EQ(q[k][0], 0) << k;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[k][1 + i], attendus[k][i], 1e-9) << k << " " << i;
  }
  EXPECT_EQ(op->colTrajet2->raw(), op->colTrajet->raw());
}

// The same passes ending short of the ramp's 40 (4 down at 1 in 10). The stretch kept at Z 4
// starts at x0, where the held tool stands clear, X 10 found to a 64th of the reach's 1 mm step
// (10 <= x0 <= 10.02), and runs to the pass's end. Shorter than the ramp, it is ramped to and
// fro, each leg the stretch's length and as many as 40 needs at 1 in 10, each going down as much.
// To X 35 (24.98): two legs, Z 8 to 6 at X 35, to 4 back at x0, where the stretch runs on. To
// X 30 (19.98, just short of 20) and to X 25 (14.98): three, Z 8 to 6.667 at the end, 5.333 at
// x0, 4 at the end, then back along the level to x0. To X 21 (10.98, shorter than the D12): no
// ramp fits; entering straight, it comes straight down from the join at Z 10 over what Z 8
// cleared; entering on a ramp, it is left out, and so is every floor pass under it: nothing of
// the floor is kept, and the path is left whole for its check to refuse.
TEST(CouperALaPortee, AStretchShorterThanItsRampIsRampedToAndFro) {
  constexpr double x0 = -1;  // the stretch's start
  struct Cas {
    double fin;
    int accostage;
    std::vector<std::array<double, 2>> entree;  // Y 0's way in at Z 4 from the join at Z 10 (X, Z)
  };
  const Cas cas[] = {{35, 0, {{x0, 10}, {x0, 8}, {35, 6}, {x0, 4}, {35, 4}}},
                     {30, 0, {{x0, 10}, {x0, 8}, {30, 8 - 4.0 / 3}, {x0, 8 - 8.0 / 3}, {30, 4}, {x0, 4}, {30, 4}}},
                     {25, 0, {{x0, 10}, {x0, 8}, {25, 8 - 4.0 / 3}, {x0, 8 - 8.0 / 3}, {25, 4}, {x0, 4}, {25, 4}}},
                     {21, 0, {{x0, 10}, {x0, 4}, {21, 4}}},
                     {21, 1, {}}};
  for (const auto& k : cas) {
    Chemin c;
    for (double z : {8.0, 4.0, 0.0})
      for (double y : {0.0, 10.0}) c.Profil().P(0, -20, y, z + 2).P(0, -20, y, z).P(0, k.fin, y, z).P(0, k.fin, y, z + 2);
    const TenuLibreLeLong libre = [](double x0, double, double z0, double x1, double, double z1) {
      return std::min(z0, z1) >= 6 || std::min(x0, x1) >= 10;
    };
    auto op = Operation(23, c);
    op->Accostage = k.accostage;
    const PorteeCoupee r = CouperALaPortee(*op, libre, {}, {}, 12);
    if (k.entree.empty()) {
      EXPECT_FALSE(r.coupee) << k.fin;
      EXPECT_EQ(op->colTrajet->raw(), c.v) << k.fin;
      continue;
    }
    ASSERT_TRUE(r.coupee) << k.fin;
    const auto p = Profils(*op->colTrajet);
    ASSERT_EQ(p.size(), 2u) << k.fin;
    // Z 8 is clear: Y 0 whole on its own, Y 10 whole opening the second profile, which every
    // stretch kept below joins.
    const std::vector<std::array<double, 3>> z8{{-20, 0, 10}, {-20, 0, 8}, {k.fin, 0, 8}, {k.fin, 0, 10},
                                                {-20, 10, 10}, {-20, 10, 8}, {k.fin, 10, 8}, {k.fin, 10, 10}};
    ASSERT_EQ(p[0].size(), 4u) << k.fin;
    const auto& q = p[1];
    ASSERT_GE(q.size(), 4 + k.entree.size()) << k.fin;
    for (size_t j = 0; j < z8.size(); ++j)
      for (int a = 0; a < 3; ++a) EXPECT_NEAR((j < 4 ? p[0][j] : q[j - 4])[1 + a], z8[j][a], 1e-9) << k.fin << " " << j;
    const double debut = q[4][1];
    EXPECT_GE(debut, 10) << k.fin;
    EXPECT_LE(debut, 10.02) << k.fin;
    for (size_t j = 0; j < k.entree.size(); ++j) {
      const auto& e = q[4 + j];
      EXPECT_NEAR(e[1], k.entree[j][0] == x0 ? debut : k.entree[j][0], 1e-9) << k.fin << " " << j;
      EXPECT_NEAR(e[2], 0, 1e-9) << k.fin << " " << j;
      EXPECT_NEAR(e[3], k.entree[j][1], 1e-9) << k.fin << " " << j;
    }
    // Every move down along a pass, at every level: no steeper than 1 in 10, no shorter than the
    // cutter's diameter.
    for (size_t j = 0; j + 1 < q.size(); ++j) {
      const double dz = q[j][3] - q[j + 1][3], dx = std::fabs(q[j + 1][1] - q[j][1]);
      if (dz > 1e-9 && dx > 1e-9) {
        EXPECT_LE(dz, 0.1 * dx + 1e-9) << k.fin << " " << j;
        EXPECT_GE(dx, 12) << k.fin << " " << j;
      }
    }
  }
}

// Through the dispatch, an open groove 22 x 50 (X 0 to 50), 10 deep, its passes of a D10 at
// Y 5, 9, 13, 17 from X -5 to 55 at Z 6.667, 3.333 and 0 (as the open pocket's own test works
// them out), beside a wall beyond X 30 that the held tool reaches less far as it goes down: clear
// up to X 30 + 10 z. The upper levels are kept whole; the floor's passes end at X 30, each joined
// to the next there across the floor. The same
// passes on a wall's contour geometry (kind 1) are not cut.
TEST(CouperALaPortee, AnOpenPocketsFloorIsCutThroughTheDispatch) {
  auto groove = [](double genre) {
    auto geom = toolpath_check::Build([] {
      auto a = toolpath_check::Profile(3, {toolpath_check::Line(0, 0), toolpath_check::Line(0.05, 0)});
      auto b = toolpath_check::Profile(3, {toolpath_check::Line(0.05, 0.022), toolpath_check::Line(0, 0.022)});
      a.insert(a.end(), b.begin(), b.end());
      return a;
    }());
    geom->Set(2, genre);
    return geom;
  };
  auto calculer = [](const rt::Values& geom, PorteeCoupee& r) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 23;
    op->Profondeur = 10;
    op->GardeZ = 2;
    op->Passe = 4;
    op->Pas = 50;
    op->GardeAccoste = 2;
    ModeleOutil out;
    out.Diametre = 10;
    ContexteCalcul ctx;
    ctx.TenuLibre = [](double x0, double, double z0, double x1, double, double z1) {
      return std::max(x0, x1) <= 30 + 10 * std::min(z0, z1) + 1e-9;
    };
    ctx.portee = &r;
    PreparerOperation(*op);
    ClassTraj t;
    CalculerTrajet(t, *op, geom, out, 10, ctx);
    EXPECT_EQ(op->Etat, 0);
    return op;
  };
  PorteeCoupee r;
  auto op = calculer(groove(4), r);
  ASSERT_TRUE(r.coupee);
  EXPECT_NEAR(r.zFond, 0, 1e-9);
  // Of the floor's 4 x 60 of passes and 3 x 4 of steps between them, 4 x 35 and the step at
  // X -5 kept.
  EXPECT_NEAR(r.gardee, 144.0 / 252, 0.001);
  EXPECT_NEAR(r.x0, 30, 0.02);
  EXPECT_NEAR(r.x1, 55, 1e-6);
  EXPECT_NEAR(r.y0, 5, 1e-6);
  EXPECT_NEAR(r.y1, 17, 1e-6);
  const auto p = Profils(*op->colTrajet);
  ASSERT_EQ(p.size(), 3u);
  // On the floor, nothing beyond X 30; the stretches joined across at X 30 on the floor itself,
  // where the held tool stands clear: the floor's profile leaves Z 0 only to come and go.
  const auto& fond = p[2];
  for (size_t k = 0; k + 1 < fond.size(); ++k)
    if (std::fabs(fond[k][3]) < 1e-9 && std::fabs(fond[k + 1][3]) < 1e-9) {
      EXPECT_LE(std::max(fond[k][1], fond[k + 1][1]), 30 + 1e-9) << k;
    }
  for (size_t k = 1; k + 1 < fond.size(); ++k) EXPECT_NEAR(fond[k][3], 0, 1e-9) << k;
  PorteeCoupee rien;
  const auto paroi = calculer(groove(1), rien);
  EXPECT_FALSE(rien.coupee);
}

}  // namespace
// An open floor at Z 0 (x 0..90, y 20..60), open along x 0 and y 20, its walls 20 high: y 60 from
// x 0 to 60, a 45 degree wall on to (90, 30) and x 90 down to y 20. Behind the walls, 0.95 mm
// behind the 45 degree one and 2.45 mm behind the straight one, the part rises to Z 50; the D10's
// holder, R8 from 30 mm above its tip, meets it at every level of the contour (Z 10 and Z 0): its
// axis must keep 8 from it, the tool's centre 5 + w off the wall, so w >= 2.05 along the 45 degree
// wall and 0.55 along the straight one; nothing stands behind x 90. Found to the tenth: the contour
// runs 2.1 off the 45 degree wall, 0.6 off the straight one, on x 90 itself; before, 2.1 off
// every wall, 1.5 further than the held tool needs along the straight one.
TEST(CouperALaPortee, EachWallOfAnOpenFloorIsRunAsNearAsTheHeldToolStandsClearAlongIt) {
  using toolpath_check::Line;
  const double r2 = std::sqrt(2.0);
  auto m = [](double x, double y) {
    auto r = Line(x / 1000, y / 1000);
    r[4] = 0.02;
    return r;
  };
  auto recs = toolpath_check::Profile(4, {m(90, 20), m(90, 30), m(60, 60), m(0, 60)});
  for (const auto& r : toolpath_check::Profile(5, {m(0, 60), m(0, 20), m(90, 20)})) recs.push_back(r);
  auto geom = toolpath_check::Build(recs);
  geom->Set(2, 4);  // an open pocket's
  const TenuLibreLeLong libre = [r2](double x0, double y0, double z0, double x1, double y1, double z1) {
    if (std::min(z0, z1) + 30 >= 50) return true;
    const double derriereDroite = 62.45 - std::max(y0, y1);
    const double derriere45 = (120 + 0.95 * r2 - std::max(x0 + y0, x1 + y1)) / r2;
    return derriereDroite >= 8 - 1e-9 && derriere45 >= 8 - 1e-9;
  };
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = 25;
  op->Profondeur = 20;
  op->Passe = 10;
  op->GardeZ = 2;
  op->Deport = -1;
  op->GardeAccoste = 8;
  op->GardeDegage = 8;
  ModeleOutil out;
  out.Diametre = 10;
  ContexteCalcul ctx;
  ctx.TenuLibre = libre;
  PorteeCoupee r;
  ctx.portee = &r;
  PreparerOperation(*op);
  ClassTraj t;
  CalculerTrajet(t, *op, geom, out, 10, ctx);
  ASSERT_EQ(op->Etat, 0);
  ASSERT_TRUE(r.coupee);
  EXPECT_NEAR(r.bande, 2.1, 1e-9);
  // The walls in the entity's order: x 90, the 45 degree wall, the straight one.
  ASSERT_EQ(r.parBande.size(), 3u);
  const double attendues[3] = {0, 2.1, 0.6};
  for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(r.parBande[j].bande, attendues[j], 1e-9) << j;
  EXPECT_NEAR(r.parBande[2].paroi.x0, 60, 1e-9);
  EXPECT_NEAR(r.parBande[2].paroi.y1, 60, 1e-9);
  // Along the walls, at each level, the cutting edge's path: nearest 0.6 to y 60, 2.1 to the 45
  // degree wall, on x 90.
  std::map<double, std::array<double, 3>> parNiveau;
  for (const auto& p : Profils(*op->colTrajet))
    for (const auto& q : p) {
      if (q[3] > 10 + 1e-9) continue;
      auto it = parNiveau.try_emplace(q[3], std::array<double, 3>{1e9, 1e9, -1e9}).first;
      auto& n = it->second;
      n[0] = std::min(n[0], 60 - q[2]);
      n[1] = std::min(n[1], (120 - q[1] - q[2]) / r2);
      n[2] = std::max(n[2], q[1]);
    }
  ASSERT_EQ(parNiveau.size(), 2u);
  for (const auto& [z, n] : parNiveau) {
    EXPECT_NEAR(n[0], 0.6, 1e-6) << z;
    EXPECT_NEAR(n[1], 2.1, 1e-6) << z;
    EXPECT_NEAR(n[2], 90, 1e-6) << z;
  }
  // The tool's centre stands clear along every move kept.
  for (const auto& p : Profils(*op->colTrajet2))
    for (size_t k = 0; k + 1 < p.size(); ++k)
      EXPECT_TRUE(libre(p[k][1], p[k][2], p[k][3], p[k + 1][1], p[k + 1][2], p[k + 1][3])) << k;
}

// The same level at Z 5, clear from X -45 on; the floor entered on a helix R3 about (-37.3, 0):
// its Ø10 reaches X -45.3, a few tenths into the stock Z 5 left west of -45, which stands 5 mm
// over the floor and the whole of it ahead of the flutes as the helix goes down. A move going
// down is held over its whole cutter: that helix is left out, and the floor entered where its
// helix's cutter stays within X -45 (a cell's half diagonal, 0.22, aside). A helix about
// (-36.5, 0), its cutter to -44.5, is kept as it is.
TEST(CouperALaPortee, AHelixAFewTenthsIntoTheStockBesideWhatWasClearedIsLeftOut) {
  for (const double centre : {-37.3, -36.5}) {
    SCOPED_TRACE(centre);
    auto op = Operation(20, NiveauEtFondEnHelice(centre));
    const PorteeCoupee r = CouperALaPortee(*op, ArreteAOuestSurZ5, {}, {}, 10);
    ASSERT_TRUE(r.coupee);
    // Each helix: its start and its centre (mm), as the records hold them.
    int helices = 0;
    bool sienne = false;
    const auto& v = op->colTrajet->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] != 7) continue;
      ++helices;
      const double cx = v[i + 5] * 1000, cy = v[i + 6] * 1000;
      const double rayon = std::hypot(v[i + 1] * 1000 - cx, v[i + 2] * 1000 - cy);
      EXPECT_GE(cx - rayon - 5, -45 - 0.22) << cx << " " << cy;
      if (std::fabs(cx - centre) < 1e-9 && std::fabs(cy) < 1e-9) sienne = true;
    }
    EXPECT_GE(helices, 1);
    EXPECT_EQ(sienne, centre > -37);
  }
}

// The cut tells each pass it starts to what shows the wait, which may stop it there: the stop
// goes through the strategies (no refusal made of it) and puts back the message boxes they
// silenced; the path is left as it was.
TEST(CouperALaPortee, EachPassIsToldAndTheCutStopsWhereAsked) {
  Chemin c;
  c.Profil().P(0, -100, 0, 5).P(0, -100, 0, 0).P(0, 100, 0, 0).P(0, 100, 0, 5);
  c.Profil().P(0, -100, 20, 5).P(0, -100, 20, 0).P(0, 100, 20, 0).P(0, 100, 20, 5);
  std::vector<std::string> etapes;
  {
    AvancementInstalle suivi([&](const std::string& e) { etapes.push_back(e); });
    auto op = Operation(23, c);
    ASSERT_TRUE(CouperALaPortee(*op, LibreAuDessus(4)).coupee);
  }
  EXPECT_EQ(etapes, (std::vector<std::string>{"Passe 1 / 2", "Passe 2 / 2"}));
  // No longer installed: nothing told.
  Avancer("Passe 3 / 2");
  EXPECT_EQ(etapes.size(), 2u);

  auto op = Operation(23, c);
  const auto avant = op->colTrajet->raw();
  bool arrete = false;
  {
    AvancementInstalle suivi([&](const std::string& e) {
      if (e == "Passe 2 / 2") throw CalculArrete();
    });
    try {
      CouperALaPortee(*op, LibreAuDessus(4));
    } catch (const CalculArrete&) {
      arrete = true;
    }
  }
  EXPECT_TRUE(arrete);
  EXPECT_EQ(op->colTrajet->raw(), avant);
}

// An installed step shower is put back as it was when the one installed over it goes.
TEST(Avancement, OneInstalledOverAnotherGivesItBack) {
  std::vector<std::string> dehors, dedans;
  AvancementInstalle a([&](const std::string& e) { dehors.push_back(e); });
  {
    AvancementInstalle b([&](const std::string& e) { dedans.push_back(e); });
    Avancer("un");
  }
  Avancer("deux");
  EXPECT_EQ(dedans, std::vector<std::string>{"un"});
  EXPECT_EQ(dehors, std::vector<std::string>{"deux"});
}

}  // namespace vektrajet
