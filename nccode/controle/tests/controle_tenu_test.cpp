// The tool as it is held, against the part: its body and holder above the flutes, each a flat
// cylinder from its bottom up, held against the part's height map. Depths worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/modele.h"
#include "nccode/OutilTenu.h"
#include "nccode/controle/ControleGouge.h"

namespace {

using gouge::CartePiece;
using nc::MouvementCN;

// A wall: material over x 150..210, y 0..100, standing from Z -100 up to Z -10, its face x = 210
// held as a wall (exact wherever it falls between the nodes).
const CartePiece& Paroi() {
  static const auto c = [] {
    std::vector<std::array<double, 9>> t;
    t.push_back({150, 0, -10, 210, 0, -10, 210, 100, -10});
    t.push_back({150, 0, -10, 210, 100, -10, 150, 100, -10});
    t.push_back({210, 0, -100, 210, 100, -100, 210, 100, -10});
    t.push_back({210, 0, -100, 210, 100, -10, 210, 0, -10});
    return CartePiece::DepuisTriangles(t);
  }();
  return *c;
}

// The library's FM2T-10: Ø10, 22 mm of flutes, 62 mm out of its HSK63A holder, whose nose is
// Ø16 for 60 mm (AttacheD2/L2), then Ø63 for 32 (AttacheD1/L1).
void Fm2t10(ModeleOutil& o) {
  o.FamilOutil = "FM";
  o.Diametre = 10;
  o.LongUtil = 22;
  o.LongOutil = 62;
  o.OptAttache = 1;
  o.AttacheD2 = 16, o.AttacheL2 = 60;
  o.AttacheD1 = 63, o.AttacheL1 = 32;
}

MouvementCN Droite(double x0, double y0, double z0, double x1, double y1, double z1, bool rapide = false) {
  MouvementCN m;
  m.rapide = rapide;
  m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
  return m;
}

// Each case a feed along the wall (y 20 to 80) or a rapid straight down beside it, the axis at
// plan distance d = x - 210 from the wall's face. A piece of radius rho whose bottom stands at
// tip + bas is in the wall by min(-10 - (tip + bas), rho - d); the cutter (radius 5) only touches
// at d = 5 and is not the business of this check.
//  - FM2T-10 at d 5, tip Z -80: the nose (Ø16 from 62) has its bottom at -18, 8 under the wall's
//    top, and 8 - 5 = 3 of it across the face: 3. The length out that keeps it over the wall
//    along the move: 62 + 8 = 70; the lowest the tip reaches there: -10 - 62 = -72. The same
//    rapid straight down from Z 50 to Z -80: its lowest point, 3.
//  - Tip Z -73.5: the nose's bottom at -11.5, 1.5 under the top: 1.5. Tip Z -72: on the top, clear.
//  - d 6.5, tip -80: 8 - 6.5 = 1.5 across. d 8.01: clear.
//  - d 30, tip -140: the nose clear (30 > 8); the Ø63 (bottom 62 + 60 = 122 over the tip, -18)
//    31.5 - 30 = 1.5 across: 1.5, length out 62 + 8 = 70, lowest tip -10 - 122 = -132.
//  - Its body Ø12 (DiamCorps) from the flutes' end (22) up, d 5, tip -40: its bottom at -18,
//    6 - 5 = 1 across: 1; the flutes would have to be 22 + 8 = 30 long; lowest tip -10 - 22 = -32.
//  - A Ø10 with 40 mm of useful length and nothing else: held in the default holder, a nose of
//    Ø16 from 40: tip -58, its bottom at -18: 3, length out 40 + 8 = 48, lowest tip -50.
//  - The same at d 30, tip -115: the nose clear; the default holder's Ø63 above its 60 mm nose,
//    its bottom 40 + 60 = 100 over the tip (-15), 31.5 - 30 = 1.5 across: 1.5, length out
//    40 + 5 = 45, lowest tip -10 - 100 = -110.
//  - FM2T-10 with no length known: held by its cutting end alone, nothing to say.
TEST(OutilTenu, BodyAndHolderAreHeldAgainstThePartAsDeepAsWorkedByHand) {
  ModeleOutil fm2t, corps, defaut, inconnu;
  Fm2t10(fm2t);
  Fm2t10(corps);
  corps.DiamCorps = 12;
  defaut.FamilOutil = "FM";
  defaut.Diametre = 10;
  defaut.LongUtil = 40;
  Fm2t10(inconnu);
  inconnu.LongUtil = inconnu.LongOutil = inconnu.LongTotale = 0;
  struct Cas {
    const char* nom;
    const ModeleOutil* outil;
    MouvementCN m;
    double profondeur;  // 0: clear
    const char* troncon;
    double horsBroche, utile, zAtteint;
  };
  auto long_de = [](double d, double z) { return Droite(210 + d, 20, z, 210 + d, 80, z); };
  const Cas cas[] = {
      {"nose 3 across", &fm2t, long_de(5, -80), 3, "le nez du porte-outil (Ø16)", 70, 0, -72},
      {"nose at rapid", &fm2t, Droite(215, 50, 50, 215, 50, -80, true), 3, "le nez du porte-outil (Ø16)", 70, 0, -72},
      {"nose 1.5 under the top", &fm2t, long_de(5, -73.5), 1.5, "le nez du porte-outil (Ø16)", 63.5, 0, -72},
      {"nose on the top", &fm2t, long_de(5, -72), 0, "", 0, 0, 0},
      {"nose 1.5 across", &fm2t, long_de(6.5, -80), 1.5, "le nez du porte-outil (Ø16)", 70, 0, -72},
      {"nose beside", &fm2t, long_de(8.01, -80), 0, "", 0, 0, 0},
      {"holder 1.5 across", &fm2t, long_de(30, -140), 1.5, "le porte-outil (Ø63)", 70, 0, -132},
      {"body 1 across", &corps, long_de(5, -40), 1, "le corps de l'outil (Ø12)", 0, 30, -32},
      {"default holder", &defaut, long_de(5, -58), 3, "le nez du porte-outil (Ø16), porte-outil par défaut", 48, 0, -50},
      {"default holder's Ø63", &defaut, long_de(30, -115), 1.5, "le porte-outil (Ø63), porte-outil par défaut", 45, 0,
       -110},
      {"lengths unknown", &inconnu, long_de(5, -80), 0, "", 0, 0, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto tenu = nc::OutilTenuDe(*c.outil);
    const auto p = gouge::VerifierTenu(Paroi(), tenu, c.outil->Diametre / 2, {c.m});
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << p->profondeur;
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tenu, nc::Penetration::Tenu::Piece);
    EXPECT_NEAR(p->profondeur, c.profondeur, 0.005);
    EXPECT_EQ(p->troncon, c.troncon);
    EXPECT_NEAR(p->horsBrocheVoulue, c.horsBroche, 0.005);
    EXPECT_NEAR(p->utileVoulue, c.utile, 0.005);
    ASSERT_TRUE(p->atteint);
    EXPECT_NEAR(p->zAtteint, c.zAtteint, 0.005);
    // Where: the tip of the move's deepest point.
    EXPECT_TRUE(p->place);
    EXPECT_NEAR(p->x, c.m.x1, 1e-9);
    EXPECT_NEAR(p->z, std::min(c.m.z0, c.m.z1), 1e-9);
  }
}

}  // namespace
