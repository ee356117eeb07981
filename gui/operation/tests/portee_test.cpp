// How deep a tool held as the shipped library holds its Ø10 two-flute cutter reaches beside a
// part, worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gui/snapins/PorteeTenue.h"
#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"

namespace {

// The library's FM2T-10: 22 mm of flutes, 62 mm out of an HSK63A holder whose nose is Ø16 for
// 60 mm, then Ø63 for 32.
void Fm2t10(ModeleOutil& o) {
  o.Diametre = 10;
  o.LongUtil = 22;
  o.LongOutil = 62;
  o.LongTotale = 92;
  o.Attachement = "HSK63A";
  o.AttacheD1 = 63;
  o.AttacheL1 = 32;
  o.AttacheD2 = 16;
  o.AttacheL2 = 60;
  o.OptAttache = 1;
}

// A slab x 0..10, y 0..40, its top at Z -10, and a block y 40..50 over x 0..30 rising to Z 0
// (tops only: the map holds the highest material over each node).
std::shared_ptr<const gouge::CartePiece> Dalle() {
  std::vector<std::array<double, 9>> t;
  auto rect = [&](double xa, double ya, double xb, double yb, double z) {
    t.push_back({xa, ya, z, xb, ya, z, xb, yb, z});
    t.push_back({xa, ya, z, xb, yb, z, xa, yb, z});
  };
  rect(0, 0, 10, 40, -10);
  rect(0, 40, 30, 50, 0);
  return gouge::CartePiece::DepuisTriangles(t);
}

nc::MouvementCN Droite(double x0, double y0, double x1, double y1, double z) {
  nc::MouvementCN m;
  m.x0 = x0, m.y0 = y0, m.z0 = z, m.x1 = x1, m.y1 = y1, m.z1 = z;
  return m;
}

}  // namespace

// The cutter along the slab's wall x 10, its axis 5.3 off at x 15.3, at Z -60:
//  - from y 5 to y 20: the nose (r 8, 62 above the tip) reaches over the slab to x 7.3, whose
//    top is Z -10: the tip goes no lower than -10 - 62 = -72 (the Ø63 at 122 over the block,
//    0 - 122 = -122, is lower);
//  - on to y 34.65, 5.35 from the block: the nose over the block's top, Z 0: 0 - 62 = -62;
//  - a tool whose record gives no length is known only by its cutting end: nothing stops it.
TEST(PorteeTenue, TheHighestMaterialUnderEachPieceWiderThanTheCutterLessItsHeight) {
  const auto carte = Dalle();
  ModeleOutil fraise;
  Fm2t10(fraise);
  const nc::OutilTenu tenu = nc::OutilTenuDe(fraise);
  struct Cas {
    double yFin, z, sommet;
  } cas[] = {{20, -72, -10}, {34.65, -62, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.yFin);
    const auto p = corvane::PorteeLeLong(*carte, tenu, 5, {Droite(15.3, 5, 15.3, c.yFin, -60)});
    ASSERT_NE(p.troncon, nullptr);
    EXPECT_NEAR(p.z, c.z, 1e-4);
    EXPECT_NEAR(p.sommet, c.sommet, 1e-4);
    EXPECT_EQ(p.troncon->bas, 62);
    EXPECT_EQ(nc::NomTroncon(tenu, *p.troncon), "le nez du porte-outil (Ø16)");
  }
  ModeleOutil nu;
  nu.Diametre = 10;
  const auto p = corvane::PorteeLeLong(*carte, nc::OutilTenuDe(nu), 5, {Droite(15.3, 5, 15.3, 34.65, -60)});
  EXPECT_EQ(p.troncon, nullptr);
  EXPECT_FALSE(std::isfinite(p.z));
}

TEST(PorteeTenue, TheWarningSaysHowLowWhatStopsTheToolAndWhatToDo) {
  EXPECT_EQ(corvane::TextePorteeTenue("CONTOUR", -62, -80, "FRAISE 2T D10", "le nez du porte-outil (Ø16)", 62, 0),
            "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -62, son pied "
            "est à Z -80 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -62 : plus bas, le nez du "
            "porte-outil (Ø16), à 62 mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z 0 "
            "au-dessus.\r\nPour finir la paroi plus bas, prenez un outil qui sort davantage de son porte-outil.");
}
