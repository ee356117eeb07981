// The gouge check on a plate of our own, built with Open CASCADE: a block 100 x 80 mm, top at
// Z 0, bottom at Z -20, with a square pocket 30..70 x 20..60 whose floor is at Z -8. Depths
// are worked by hand from that geometry and the tools' shapes.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <algorithm>
#include <cmath>

#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"

namespace {

using gouge::CartePiece;
using gouge::FormeOutil;
using nc::MouvementCN;

TopoDS_Shape Plaque() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  const TopoDS_Shape poche = BRepPrimAPI_MakeBox(gp_Pnt(0.03, 0.02, -0.008), gp_Pnt(0.07, 0.06, 0.01)).Shape();
  return BRepAlgoAPI_Cut(bloc, poche).Shape();
}

const CartePiece& Carte() {
  static const auto c = CartePiece::DepuisSolide(Plaque(), {});
  return *c;
}

MouvementCN Droite(double x0, double y0, double z0, double x1, double y1, double z1, bool rapide = false) {
  MouvementCN m;
  m.rapide = rapide;
  m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
  m.bloc = "N" + std::to_string(static_cast<int>(x1)) + "-" + std::to_string(static_cast<int>(y1));
  return m;
}

MouvementCN Arc(double x0, double y0, double x1, double y1, double cx, double cy, int sens, double z) {
  MouvementCN m = Droite(x0, y0, z, x1, y1, z);
  m.sens = sens, m.cx = cx, m.cy = cy;
  return m;
}

FormeOutil Plat(double d) {
  FormeOutil f;
  f.rayon = d / 2;
  return f;
}

// A Ø10 flat end mill's program, all of it clear of the plate: from above, down beside it, a
// climb contour round the outside at Z -10 with its centre 5 mm off the walls (arcs of R5 about
// the corners), up, then the pocket's floor and walls finished at Z -8, the centre 5 mm off
// the walls, and out.
std::vector<MouvementCN> Programme() {
  std::vector<MouvementCN> p;
  p.push_back(Droite(-5, -20, 50, -5, -20, 5, true));
  p.push_back(Droite(-5, -20, 5, -5, -20, -10));
  p.push_back(Droite(-5, -20, -10, -5, 80, -10));
  p.push_back(Arc(-5, 80, 0, 85, 0, 80, -1, -10));
  p.push_back(Droite(0, 85, -10, 100, 85, -10));
  p.push_back(Arc(100, 85, 105, 80, 100, 80, -1, -10));
  p.push_back(Droite(105, 80, -10, 105, 0, -10));
  p.push_back(Arc(105, 0, 100, -5, 100, 0, -1, -10));
  p.push_back(Droite(100, -5, -10, 0, -5, -10));
  p.push_back(Droite(0, -5, -10, 0, -5, 5));
  p.push_back(Droite(0, -5, 5, 50, 40, 5, true));
  p.push_back(Droite(50, 40, 5, 50, 40, -8));
  p.push_back(Droite(50, 40, -8, 35, 25, -8));
  p.push_back(Droite(35, 25, -8, 65, 25, -8));
  p.push_back(Droite(65, 25, -8, 65, 55, -8));
  p.push_back(Droite(65, 55, -8, 35, 55, -8));
  p.push_back(Droite(35, 55, -8, 35, 25, -8));
  p.push_back(Droite(35, 25, -8, 35, 25, 5));
  return p;
}

std::vector<MouvementCN> Decale(std::vector<MouvementCN> p, double dx, double dy, double dz) {
  for (auto& m : p) {
    m.x0 += dx, m.x1 += dx, m.cx += dx;
    m.y0 += dy, m.y1 += dy, m.cy += dy;
    m.z0 += dz, m.z1 += dz;
  }
  return p;
}

TEST(CarteGouge, HoldsTheTopOfTheMaterialAboveEachPoint) {
  EXPECT_NEAR(Carte().Hauteur(10, 10), 0, 1e-6);
  EXPECT_NEAR(Carte().Hauteur(50, 40), -8, 1e-6);
  EXPECT_TRUE(std::isinf(Carte().Hauteur(-3, 10)));
  // A wall's top edge keeps the top's height.
  EXPECT_NEAR(Carte().Hauteur(30, 40), 0, 1e-6);
}

TEST(ControleGouge, KnownGoodProgramIsClear) {
  EXPECT_FALSE(gouge::Verifier(Carte(), Plat(10), Programme()).has_value());
}

// The same program shifted 1 mm: +X takes the outside contour's first wall pass (x = -5 to -4,
// the wall at x = 0) and the pocket's pass along its wall at x = 70 (centre 65 to 66) 1 mm into
// the plate; -Y the pass along the top wall (y = 85 to 84, the wall at y = 80) and the pocket's
// pass along its wall at y = 20; -Z leaves the outside contour beside the plate and takes the
// pocket's plunge and floor passes 1 mm below the floor. Each is 1 mm deep, no more.
TEST(ControleGouge, ProgramShiftedOneMillimetreIsFoundWithItsDepth) {
  struct Cas {
    double dx, dy, dz;
    std::vector<std::size_t> mouvements;  // the moves that go 1 mm in
  } const cas[] = {
      {1, 0, 0, {2, 14}},
      {0, -1, 0, {3, 4, 5, 13}},
      {0, 0, -1, {11, 12, 13, 14, 15, 16}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy) + " " + std::to_string(c.dz));
    const auto p = gouge::Verifier(Carte(), Plat(10), Decale(Programme(), c.dx, c.dy, c.dz));
    ASSERT_TRUE(p.has_value());
    EXPECT_NE(std::find(c.mouvements.begin(), c.mouvements.end(), p->mouvement), c.mouvements.end())
        << p->mouvement;
    EXPECT_NEAR(p->profondeur, 1.0, 1e-3);
    EXPECT_FALSE(p->matiere);
  }
}

// Shallow faults are found as deep as they are: 0.02 mm into a wall or the floor, while 0.005
// mm is within the check's 0.01 mm.
TEST(ControleGouge, DepthsJustAboveTheLimitAreFound) {
  const auto mur = Decale(Programme(), 0.02, 0, 0);
  const auto p = gouge::Verifier(Carte(), Plat(10), mur);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->profondeur, 0.02, 1e-3);
  EXPECT_FALSE(gouge::Verifier(Carte(), Plat(10), Decale(Programme(), 0.005, 0, 0)).has_value());
  const auto fond = gouge::Verifier(Carte(), Plat(10), Decale(Programme(), 0, 0, -0.02));
  ASSERT_TRUE(fond.has_value());
  EXPECT_NEAR(fond->profondeur, 0.02, 1e-3);
}

// A rapid straight down into the plate at (10, 10) to Z -10 with a Ø10 tool: every node under
// the tool is 10 below the top; the tool is in by min(10, 5 - r), 5 at its axis.
TEST(ControleGouge, RapidIntoThePartIsFound) {
  const std::vector<MouvementCN> p = {Droite(10, 10, 50, 10, 10, -10, true)};
  const auto r = gouge::Verifier(Carte(), Plat(10), p);
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->profondeur, 5, 1e-3);
}

// The tool's end: a Ø10 ball or a Ø10 torus of corner R2 at the pocket's floor level, 3 mm from
// a wall (centre at y = 23, wall at y = 20): the ball's sphere at r = 3 stands 5 - 4 = 1 above
// its tip, the torus's corner circle at r = 3 (3 - 3 = 0 into its corner) is at its tip: both
// 2 mm into the wall sideways (5 - 3), below the top by 8. Their tips 0.5 below the floor: 0.5.
TEST(ControleGouge, ToolEndsAsTheirShapes) {
  FormeOutil bille = Plat(10);
  bille.genre = FormeOutil::Bille;
  FormeOutil tore = Plat(10);
  tore.genre = FormeOutil::Torique;
  tore.rayonCoin = 2;
  FormeOutil foret = Plat(10);
  foret.genre = FormeOutil::Pointe;
  foret.demiAngle = 59 * 3.14159265358979323846 / 180;
  EXPECT_NEAR(bille.Bas(3), 1, 1e-9);
  EXPECT_NEAR(tore.Bas(3), 0, 1e-9);
  EXPECT_NEAR(tore.Bas(5), 2, 1e-9);
  EXPECT_NEAR(foret.Bas(5), 5 / std::tan(59 * 3.14159265358979323846 / 180), 1e-9);
  for (const FormeOutil& f : {bille, tore}) {
    EXPECT_NEAR(Carte().Profondeur(f, 50, 23, -8, 0.01), 2, 1e-3);
    EXPECT_NEAR(Carte().Profondeur(f, 50, 40, -8.5, 0.01), 0.5, 1e-3);
    EXPECT_NEAR(Carte().Profondeur(f, 50, 40, -8, 0.01), 0, 1e-9);
  }
  // A ball whose tip rests on the floor 4 mm from the wall (y = 24): at r = 4 its sphere is
  // 5 - 3 = 2 above the tip, below the top: 1 mm into the wall sideways.
  EXPECT_NEAR(Carte().Profondeur(bille, 50, 24, -8, 0.01), 1, 1e-3);
}

TEST(ControleGouge, ToolShapesFromTheirFamilies) {
  ModeleOutil o;
  o.Diametre = 10;
  o.FamilOutil = "FM";
  o.SousFamilOutil = "2T";
  EXPECT_EQ(gouge::OutilDe(o).genre, FormeOutil::Plat);
  o.SousFamilOutil = "SPH";
  EXPECT_EQ(gouge::OutilDe(o).genre, FormeOutil::Bille);
  o.SousFamilOutil = "RA";
  o.RayonBec = 1;
  EXPECT_EQ(gouge::OutilDe(o).genre, FormeOutil::Torique);
  EXPECT_EQ(gouge::OutilDe(o).rayonCoin, 1);
  o.FamilOutil = "FO";
  o.AnglePointe = 118;
  EXPECT_EQ(gouge::OutilDe(o).genre, FormeOutil::Pointe);
  EXPECT_NEAR(gouge::OutilDe(o).rayon, 5, 1e-12);
}

// Stock still to be removed: the pocket's entity (its outline at the floor, Z -8, 8 high, top
// at 0). A rapid down inside it to Z -3 before anything is cut there is 3 mm into the stock; once
// the operation has cut at Z -4 inside it, a rapid down to Z -3.5 is over cut ground.
TEST(ControleGouge, RapidIntoStockStillToBeRemovedIsFound) {
  ModeleEntite eu;
  auto rec = [&](double t, double x, double y) {
    for (double v : {t, x / 1000, y / 1000, -0.008, 0.008, 0.0, 0.0, 0.0}) eu.colProfils->Add(v);
  };
  rec(-2, 0, 0);
  rec(0, 30, 20);
  rec(0, 70, 20);
  rec(0, 70, 60);
  rec(0, 30, 60);
  rec(0, 30, 20);
  double plusBas = 1e300;
  const std::vector<MouvementCN> dedans = {Droite(50, 40, 5, 50, 40, -3, true)};
  const auto p = gouge::VerifierMatiere(eu, dedans, plusBas);
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->matiere);
  EXPECT_NEAR(p->profondeur, 3, 1e-9);

  plusBas = 1e300;
  const std::vector<MouvementCN> apres = {Droite(50, 40, 5, 50, 40, -4), Droite(50, 40, -4, 40, 40, -4),
                                          Droite(40, 40, -4, 40, 40, 5, true),
                                          Droite(40, 40, 5, 60, 40, 5, true),
                                          Droite(60, 40, 5, 60, 40, -3.5, true)};
  EXPECT_FALSE(gouge::VerifierMatiere(eu, apres, plusBas).has_value());
  EXPECT_NEAR(plusBas, -4, 1e-9);
  // Outside the outline, a rapid at any height is not this check's concern.
  plusBas = 1e300;
  EXPECT_FALSE(gouge::VerifierMatiere(eu, {Droite(10, 10, 5, 10, 10, -3, true)}, plusBas).has_value());
}

}  // namespace
