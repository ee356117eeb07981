// The tool as held along a floor's path: its pieces wider than its cutter against the part and
// against a declared stock as the moves kept cut it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "model/modele.h"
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

}  // namespace

