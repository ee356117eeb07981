// How deep a tool held as the shipped library holds its Ø10 two-flute cutter reaches beside a
// part, worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gui/snapins/PorteeTenue.h"
#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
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

// The same slab, its wall's foot at Z -80, the cutter along it at Z -60 as above. What the tool
// must be to reach the foot: each piece that stops it standing over the material it meets.
//  - FM2T-10 to y 20: the nose (62 above the tip) meets the slab's top, Z -10: the tip reaches
//    -72, 8 short of the foot: 62 + 8 = 70 out of the holder (the Ø63, 122 above the tip, over
//    the block's Z 0 reaches -122: nothing to add for it);
//  - to y 34.65: the nose meets the block's top, Z 0: 62 + 18 = 80;
//  - a body of Ø12 (r 6 > 5) from its 22 mm of flutes, 90 mm out, to y 20: the body reaches over
//    the slab's edge (x 9.3 < 10) and stops at -10 - 22 = -32, 48 short: flutes of 22 + 48 = 70;
//    the nose, 90 above the tip, reaches -100 there and needs nothing.
TEST(PorteeTenue, TheToolThatReachesTheFootIsWorkedFromEachPieceThatStopsIt) {
  const auto carte = Dalle();
  struct Cas {
    double yFin, corps, sortie, attenduSortie, attenduUtile;
  } cas[] = {{20, 0, 62, 70, 0}, {34.65, 0, 62, 80, 0}, {20, 12, 90, 0, 70}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.yFin);
    ModeleOutil fraise;
    Fm2t10(fraise);
    fraise.DiamCorps = c.corps;
    fraise.LongOutil = c.sortie;
    const nc::OutilTenu tenu = nc::OutilTenuDe(fraise);
    const auto p = corvane::PorteeLeLong(*carte, tenu, 5, {Droite(15.3, 5, 15.3, c.yFin, -60)});
    const auto b = corvane::OutilQuiAtteint(tenu, p, -80);
    EXPECT_NEAR(b.sortie, c.attenduSortie, 1e-3);
    EXPECT_NEAR(b.utile, c.attenduUtile, 1e-3);
  }
}

// The box names what stops the tool and the tool that would reach the foot: its length out of
// the holder, the length of its cutting part, or both.
TEST(PorteeTenue, TheWarningSaysHowLowWhatStopsTheToolAndWhatReachesTheFoot) {
  const std::string debut =
      "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -62, son pied "
      "est à Z -80 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -62 : plus bas, le nez du "
      "porte-outil (Ø16), à 62 mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z 0 "
      "au-dessus.\r\nPour finir la paroi jusqu'à son pied, prenez un outil ";
  struct Cas {
    corvane::OutilPourLePied besoin;
    const char* conseil;
  } cas[] = {{{80, 0}, "qui sort d'au moins 80 mm de son porte-outil."},
             {{0, 70.5}, "dont la partie coupante est longue d'au moins 70.5 mm."},
             {{80, 70}, "dont la partie coupante est longue d'au moins 70 mm et qui sort d'au moins 80 mm de son porte-outil."}};
  for (const auto& c : cas)
    EXPECT_EQ(corvane::TextePorteeTenue("CONTOUR", -62, -80, "FRAISE 2T D10", "le nez du porte-outil (Ø16)", 62, 0,
                                        c.besoin),
              debut + c.conseil);
}

namespace {

// A contour as the recognition writes it (metres): its marker, then two walls standing on the
// foot z 0, 0.08 high, and one on a step at z 0.01, 0.05 high.
rt::Values Contour() {
  auto g = rt::NewValues();
  for (double v : {-2.0, 1.0, 4.0, 1.0, 1.0, 0.0, 0.0, 0.0}) g->Add(v);
  for (double v : {0.0, 0.2, 0.12, 0.0, 0.08, 0.0, 0.0, 0.0}) g->Add(v);
  for (double v : {0.0, 0.21, 0.12, 0.0, 0.08, 0.0, 0.0, 0.0}) g->Add(v);
  for (double v : {0.0, 0.21, 0.09, 0.01, 0.05, 0.0, 0.0, 0.01}) g->Add(v);
  return g;
}

}  // namespace

// An entity's contour raised to its tools' reach, z 0.018, is told from the same contour read
// down to its foot: the walls on the foot stand at 0.018, 0.062 high; the wall on the step
// (z 0.01) stays there, its height less by as much, 0.032, as the raise leaves it. Any other
// difference is no raise.
TEST(PorteeTenue, AContourKeptRaisedIsToldFromTheSameReadDownToItsFoot) {
  const auto lue = Contour();
  EXPECT_EQ(corvane::LeveeDepuis(*lue, *Contour()), 0);
  auto levee = Contour();
  for (long p : {9L, 17L}) {
    levee->Set(p + 3, 0.018);
    levee->Set(p + 4, 0.062);
    levee->Set(p + 7, 0.018);
  }
  levee->Set(29, 0.032);
  EXPECT_NEAR(corvane::LeveeDepuis(*lue, *levee), 0.018, 1e-12);
  struct Autre {
    long k;
    double v;
  } autres[] = {{10, 0.201}, {28, 0.018}, {20, 0.07}, {3, 2}};
  for (const auto& a : autres) {
    SCOPED_TRACE(a.k);
    auto autre = Contour();
    for (long k = 1; k <= levee->Count(); ++k) autre->Set(k, levee->Item(k));
    autre->Set(a.k, a.v);
    EXPECT_EQ(corvane::LeveeDepuis(*lue, *autre), -1);
  }
  auto courte = Contour();
  courte->Remove(32);
  EXPECT_EQ(corvane::LeveeDepuis(*lue, *courte), -1);
}

// The floor's box: what each tool leaves, where, and what takes it.
TEST(PorteeTenue, TheFloorsBoxNamesWhatEachToolLeavesWhere) {
  struct Cas {
    corvane::FondCoupe coupe;
    const char* ligne;
  };
  corvane::FondCoupe bande;
  bande.outil = "FRAISE 2T D10";
  bande.bande = 23.1;
  bande.troncon = "le porte-outil (Ø63)";
  bande.hauteur = 122;
  corvane::FondCoupe fond;
  fond.outil = "FRAISE D'EBAUCHE D12";
  fond.gardee = 0.594;
  fond.x0 = 19.7934, fond.x1 = 285.925, fond.y0 = -199.969, fond.y1 = -22.737;
  // Every pass of the floor kept, stock left along the walls from 40 to 100 above it (Z -250
  // to Z -190 over a floor at Z -290).
  corvane::FondCoupe dessus = fond;
  dessus.gardee = 1;
  dessus.dessus0 = 40, dessus.dessus1 = 100;
  // The contour's walls finished down to Z -16.588, the levels below run 1 to 46.9 mm off them.
  corvane::FondCoupe parois = bande;
  parois.bande = 46.9;
  parois.bandeMini = 1;
  parois.zParoisFinies = -16.588;
  // Walls run off by bands of their own (FTC 07's open floor): the widest named, then each wall's.
  corvane::FondCoupe parParoi = bande;
  parParoi.bande = 2.1;
  parParoi.troncon = "le nez du porte-outil (Ø16)";
  parParoi.hauteur = 62;
  auto paroi = [](double x0, double y0, double x1, double y1, double b) {
    vektrajet::BandeDeParoi p;
    p.paroi.x0 = x0, p.paroi.y0 = y0, p.paroi.x1 = x1, p.paroi.y1 = y1;
    p.bande = b;
    return p;
  };
  parParoi.parBande = {paroi(292.425, -40.005, 292.425, -37.447, 2.1), paroi(271.215, -16.237, 249.607, -16.237, 0.6),
                       paroi(292.425, -37.447, 271.215, -16.237, 2.1)};
  // Ten walls: eight named, the widest first, the two others summed up.
  corvane::FondCoupe dix = parParoi;
  dix.parBande.clear();
  for (int k = 0; k < 10; ++k) dix.parBande.push_back(paroi(k, 0, k + 1, 0, k < 3 ? 2.1 : 0));
  const Cas cas[] = {
      {parParoi, "L'outil FRAISE 2T D10 laisse une bande de 2.1 mm au plus le long des parois : plus près, le nez du "
                 "porte-outil (Ø16), à 62 mm au-dessus de sa pointe, entrerait dans une paroi.\r\nBande laissée par "
                 "l'outil FRAISE 2T D10, paroi par paroi : 2.1 mm le long de la paroi de X 292.425 Y -40.005 à X "
                 "292.425 Y -37.447 ; 2.1 mm le long de la paroi de X 292.425 Y -37.447 à X 271.215 Y -16.237 ; 0.6 mm "
                 "le long de la paroi de X 271.215 Y -16.237 à X 249.607 Y -16.237."},
      {dix, "paroi par paroi : 2.1 mm le long de la paroi de X 0 Y 0 à X 1 Y 0 ; 2.1 mm le long de la paroi de X 1 Y 0 "
            "à X 2 Y 0 ; 2.1 mm le long de la paroi de X 2 Y 0 à X 3 Y 0 ; 0 mm le long de la paroi de X 3 Y 0 à X 4 Y "
            "0 ; 0 mm le long de la paroi de X 4 Y 0 à X 5 Y 0 ; 0 mm le long de la paroi de X 5 Y 0 à X 6 Y 0 ; 0 mm "
            "le long de la paroi de X 6 Y 0 à X 7 Y 0 ; 0 mm le long de la paroi de X 7 Y 0 à X 8 Y 0 ; 0 mm le long "
            "des 2 autres."},
      {parois, "L'outil FRAISE 2T D10 laisse une bande de 46.9 mm le long des parois, qu'il ne finit que jusqu'à "
               "Z -16.588 (plus bas, il passe de 1 à 46.9 mm d'elles) : plus près, le porte-outil (Ø63), à 122 mm "
               "au-dessus de sa pointe, entrerait dans une paroi."},
      {bande, "L'outil FRAISE 2T D10 laisse une bande de 23.1 mm le long des parois : plus près, le porte-outil "
              "(Ø63), à 122 mm au-dessus de sa pointe, entrerait dans une paroi."},
      {fond, "L'outil FRAISE D'EBAUCHE D12 laisse le fond non usiné le long des parois entre X 19.793 et X 285.925, "
             "Y -199.969 et Y -22.737 (ses passes en usinent 59 %)."},
      {dessus, "L'outil FRAISE D'EBAUCHE D12 laisse de la matière le long des parois de Z -250 à Z -190, entre "
               "X 19.793 et X 285.925, Y -199.969 et Y -22.737 (ses passes usinent 100 % du fond)."},
  };
  for (const auto& c : cas) {
    const std::string texte = corvane::TexteFondALaPortee("POCHE", -290, {c.coupe});
    const bool dePlusieurs = c.coupe.parBande.size() > 8;
    EXPECT_NE(texte.find((dePlusieurs ? std::string() : std::string("\r\n")) + c.ligne + "\r\n"), std::string::npos)
        << texte;
    EXPECT_EQ(texte.find("FOND USINE A DISTANCE DE SES PAROIS\r\nPOCHE : le fond à Z -290 "), 0u) << texte;
    // The advice names the walls where some are left above the floor's band.
    EXPECT_EQ(texte.find("\r\nPour finir les parois et usiner le fond jusqu'à elles, prenez ") != std::string::npos,
              std::isfinite(c.coupe.zParoisFinies))
        << texte;
  }
}

// Under a declared block, the stock beside the wall is material the held tool meets too, where
// the moves' own cutter leaves it. The slab as above, the block beyond its wall (x 10..40,
// y 0..50) up to Z 2; the cutter along the wall at x 15.3, Z -70, from y 5 to 20:
//  - the block as declared: the cutter clears x 10.3..20.3 down to Z -70, the nose (r 8) reaches
//    x 23.3, over the block's top, Z 2: the tip goes no lower than 2 - 62 = -60 (the slab alone:
//    -72);
//  - the block cleared down to Z -70 over x 10..40 beforehand (a cutter R15 along x 25): only the
//    slab's top stops the nose: -72;
//  - no block given: -72.
TEST(PorteeTenue, ADeclaredBlockStopsThePiecesWiderThanTheCutterWhereItsCutterLeavesIt) {
  const auto carte = Dalle();
  ModeleOutil fraise;
  Fm2t10(fraise);
  const nc::OutilTenu tenu = nc::OutilTenuDe(fraise);
  const gouge::FormeOutil coupe = gouge::OutilDe(fraise);
  const std::vector<nc::MouvementCN> passe{Droite(15.3, 5, 15.3, 20, -70)};
  struct Cas {
    const char* nom;
    bool bloc, degage;
    double z, sommet;
  } cas[] = {{"bloc", true, false, -60, 2}, {"bloc degage", true, true, -72, -10}, {"sans bloc", false, false, -72, -10}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<gouge::CarteBrut> bruts;
    if (c.bloc) bruts.push_back(gouge::CarteBrut::Bloc(10, 0, 40, 50, 2));
    if (c.degage) {
      gouge::FormeOutil large;
      large.rayon = 15;
      bruts[0].Abaisser(large, Droite(25, -10, 25, 60, -70));
    }
    const auto p = corvane::PorteeLeLong(*carte, tenu, 5, passe, c.bloc ? &bruts : nullptr, &coupe);
    ASSERT_NE(p.troncon, nullptr);
    EXPECT_NEAR(p.z, c.z, 2e-3);
    EXPECT_NEAR(p.sommet, c.sommet, 2e-3);
    EXPECT_EQ(nc::NomTroncon(tenu, *p.troncon), "le nez du porte-outil (Ø16)");
  }
}
