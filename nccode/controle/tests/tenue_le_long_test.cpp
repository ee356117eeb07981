// The tool as held along a floor's path: its pieces wider than its cutter against the part and
// against a declared stock as the moves kept cut it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/TenueLeLong.h"

namespace {

using gouge::CarteBrut;
using gouge::CartePiece;
using gouge::TenueLeLong;

// A floor at Z 0 over 0..200 x 0..200 (mm).
std::shared_ptr<const CartePiece> Plancher() {
  std::vector<std::array<double, 9>> t;
  t.push_back({0, 0, 0, 200, 0, 0, 200, 200, 0});
  t.push_back({0, 0, 0, 200, 200, 0, 0, 200, 0});
  return CartePiece::DepuisTriangles(t);
}

// The proposal's D10: 22 of flutes, 62 out of its holder, whose nose is Ø16 for 60, then Ø63.
const ModeleOutil& Fm2t10() {
  static ModeleOutil o;
  o.FamilOutil = "FM";
  o.Diametre = 10;
  o.LongUtil = 22;
  o.LongOutil = 62;
  o.OptAttache = 1;
  o.AttacheD2 = 16, o.AttacheL2 = 60;
  o.AttacheD1 = 63, o.AttacheL1 = 32;
  return o;
}

// A block of stock over the floor up to Z 100: the nose's bottom, 62 over the tip at Z 0, stands
// in it, and it is named; cut by the cutter along X at Y 100, the nodes within its radius 5 of the
// pass come down, not those out to the nose's 8: still in it. Cut by passes every 5 from Y 50 to
// 150 over X 20..180, no node of the stock within 8 + 31.5 of (100, 100) stands over Z 62: clear,
// and the Ø63 holder's bottom, 122 over the tip, stands over the block.
TEST(TenueLeLong, TheStockLeftStopsTheHeldToolUntilTheCutterHasClearedIt) {
  TenueLeLong t(Plancher(), Fm2t10(),
                std::make_shared<std::vector<CarteBrut>>(std::vector<CarteBrut>{CarteBrut::Bloc(0, 0, 200, 200, 100, 0.5)}));
  EXPECT_FALSE(t.Libre(100, 100, 0, 100, 100, 0));
  const auto a = t.ArretAu(0);
  EXPECT_TRUE(a.arrete);
  EXPECT_TRUE(a.brut);
  EXPECT_EQ(a.troncon, "le nez du porte-outil (Ø16)");
  EXPECT_EQ(a.hauteur, 62);
  // The nose over the block's top from 100 - 0 out of the holder.
  EXPECT_NEAR(a.sortie, 100, 0.01);
  t.Coupe(20, 100, 0, 180, 100, 0);
  EXPECT_FALSE(t.Libre(100, 100, 0, 100, 100, 0));
  for (double y = 50; y <= 150; y += 5) t.Coupe(20, y, 0, 180, y, 0);
  EXPECT_TRUE(t.Libre(100, 100, 0, 100, 100, 0));
  // Without a stock, the floor alone: clear.
  TenueLeLong nu(Plancher(), Fm2t10(), nullptr);
  EXPECT_TRUE(nu.Libre(100, 100, 0, 150, 100, 0));
  EXPECT_FALSE(nu.ArretAu(0).arrete);
}

// The cutter itself is held too, less a touch: a move across a wall standing over the floor is
// not clear, one 5 mm off it (the cutter's radius) is.
TEST(TenueLeLong, TheCutterIsHeldAgainstThePartLessATouch) {
  std::vector<std::array<double, 9>> tr;
  tr.push_back({0, 0, 0, 200, 0, 0, 200, 200, 0});
  tr.push_back({0, 0, 0, 200, 200, 0, 0, 200, 0});
  tr.push_back({100, 0, 0, 100, 200, 0, 100, 200, 10});
  tr.push_back({100, 0, 0, 100, 200, 10, 100, 0, 10});
  TenueLeLong t(CartePiece::DepuisTriangles(tr), Fm2t10(), nullptr);
  EXPECT_FALSE(t.Libre(90, 50, 1, 110, 50, 1));
  EXPECT_TRUE(t.Libre(95, 50, 1, 95, 150, 1));
}

// A floor at Z 0 over x 0..200 bending up at x 0 through a round R6.35 (the surface
// z = 6.35 - sqrt(6.35² - x²) for x from 0 down to -6.35), cut in strips 0.01 wide over its first
// millimetre, the flange's top beyond it flat out to x -6.4 (the map's nodes then fall on tenths
// of a millimetre). The D12's cutter at Z 0 beside it, its centre at x c: the round stands d²/12.7 high
// (nearly) d past its start. Held less 0.05 at its side, the cutter meets no more than 0.005 of it
// where the circle 5.95 about its centre reaches no node higher: at c 5.5 it reaches x -0.45, the
// node x -0.4 stands 0.0126 high, not clear (the check reads min(0.0126, 6 - 5.9) = 0.0126 there
// and refuses it, over 0.01); at c 5.8 it reaches x -0.15, the node x -0.1 stands 0.0008 high:
// clear, and the check's deepest is the same node's 0.0008. At c 5 the node x -0.9 stands 0.0641
// high within both; at c 6 the cutter's side touches the round's start, nothing above its tip. Before, a graze up to 0.05 high was
// let through: c 5.5 was clear, and its stretch refused by the check.
TEST(TenueLeLong, TheCutterKeepsOffTheStartOfARoundABendRisesThrough) {
  constexpr double R = 6.35;
  std::vector<std::array<double, 9>> tr;
  auto bande = [&](double xa, double za, double xb, double zb) {
    tr.push_back({xa, 0, za, xb, 0, zb, xb, 200, zb});
    tr.push_back({xa, 0, za, xb, 200, zb, xa, 200, za});
  };
  bande(0, 0, 200, 0);
  bande(-6.4, R, -R, R);
  auto haut = [&](double d) { return R - std::sqrt(R * R - d * d); };
  for (double d = 0; d < 1 - 1e-9; d += 0.01) bande(-d - 0.01, haut(d + 0.01), -d, haut(d));
  for (double d = 1; d < R - 1e-9; d += 0.05) bande(-std::min(R, d + 0.05), haut(std::min(R, d + 0.05)), -d, haut(d));
  const auto carte = CartePiece::DepuisTriangles(tr);
  ModeleOutil d12;
  d12.FamilOutil = "FM";
  d12.Diametre = 12;
  d12.LongUtil = 30;
  d12.LongOutil = 64;
  TenueLeLong t(carte, d12, nullptr);
  gouge::FormeOutil fraise;
  fraise.rayon = 6;
  auto profondeur = [&](double c) {
    nc::MouvementCN m;
    m.x0 = m.x1 = c, m.y0 = 50, m.y1 = 150, m.z0 = m.z1 = 0;
    const auto p = gouge::Verifier(*carte, fraise, {m}, 0.0001);
    return p ? p->profondeur : 0.0;
  };
  struct Cas {
    double c;
    bool libre;
    double profondeur;  // the check's, by hand
  };
  for (const Cas& c : {Cas{5.0, false, 0.0641}, Cas{5.5, false, 0.0126}, Cas{5.8, true, 0.0008}, Cas{6.0, true, 0}}) {
    EXPECT_EQ(t.Libre(c.c, 50, 0, c.c, 150, 0), c.libre) << c.c;
    EXPECT_NEAR(profondeur(c.c), c.profondeur, 0.002) << c.c;
    // What is clear, the check lets through; what is not, it refuses.
    EXPECT_EQ(profondeur(c.c) <= 0.01, c.libre) << c.c;
  }
}

}  // namespace

