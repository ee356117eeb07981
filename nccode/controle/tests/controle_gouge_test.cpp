// The gouge check on a plate of our own, built with Open CASCADE: a block 100 x 80 mm, top at
// Z 0, bottom at Z -20, with a square pocket 30..70 x 20..60 whose floor is at Z -8. Depths
// are worked by hand from that geometry and the tools' shapes.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <unistd.h>

#include "cad/cad.h"
#include "model/modele.h"
#include "nccode/controle/Balayage.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTrajet.h"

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
  // The same solid the wrong way out (its faces facing into it) holds the same heights: its
  // bottoms are not told from its tops by their faces' sides then.
  const auto envers = CartePiece::DepuisSolide(Plaque().Reversed(), {});
  EXPECT_NEAR(envers->Hauteur(10, 10), 0, 1e-6);
  EXPECT_NEAR(envers->Hauteur(50, 40), -8, 1e-6);
  // Turned over (the phase's Z down the part's): the bottom at Z -20 is now the top, at 20.
  const auto retourne = CartePiece::DepuisSolide(Plaque(), {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0});
  EXPECT_NEAR(retourne->Hauteur(50, -40), 0.02 * 1000, 1e-6);
  EXPECT_NEAR(retourne->Hauteur(10, -10), 0.02 * 1000, 1e-6);
}

// The digest of a map: the same triangles give the same; a corner raised a thousandth, a steep
// facet taken away, a facet seen edge on (a wall) moved a thousandth, each give another.
TEST(CarteGouge, TheDigestTellsMapsHoldingTheSameFromOthers) {
  using T = std::array<double, 9>;
  const std::vector<T> base = {{0, 0, 0, 10, 0, 0, 10, 10, 0},       // flat
                               {0, 0, 0, 10, 10, 0, 0, 10, 0},
                               {20, 0, 0, 21, 0, 0, 20.5, 5, 5},    // steep, facing up: 5 high over 0.5
                               {30, 0, 0, 30, 5, 0, 30, 0, 5}};     // on edge: a wall
  auto avec = [&](int k, int q, double v) {
    auto t = base;
    if (k >= 0) t[static_cast<std::size_t>(k)][static_cast<std::size_t>(q)] += v;
    return t;
  };
  const auto reference = CartePiece::DepuisTriangles(base)->Empreinte();
  EXPECT_EQ(CartePiece::DepuisTriangles(avec(-1, 0, 0))->Empreinte(), reference);
  auto sansPente = base;
  sansPente.erase(sansPente.begin() + 2);
  const std::vector<std::pair<const char*, std::vector<T>>> autres = {
      {"a corner raised", avec(0, 2, 0.001)}, {"no steep facet", sansPente}, {"the wall moved", avec(3, 0, 0.001)}};
  for (const auto& [nom, t] : autres) EXPECT_NE(CartePiece::DepuisTriangles(t)->Empreinte(), reference) << nom;
}

// A face under material already set on the nodes is not meshed, and the faces the nodes do not
// cover are: a plate 40 x 40, its top at Z 10 for x < 20 and Z 5 beyond, a pocket cut from below
// under the high part (10..30 in y, x 5..15, its ceiling at Z 6), a block on the low part (x 25..35,
// y 10..30, top at Z 8). The pocket and the block are B-spline faces, as a STEP file may give
// them: the mesher's. The ceiling faces down under the top at 10: left out. The block's top
// stands above the low part's top (5): meshed, and held at 8.
TEST(CarteGouge, AFaceUnderTheMaterialIsLeftOutAndTheOthersAreHeld) {
  const double mm = 0.001;
  TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(40 * mm, 40 * mm, 5 * mm)).Shape();
  plaque = BRepAlgoAPI_Fuse(plaque, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 5 * mm), gp_Pnt(20 * mm, 40 * mm, 10 * mm)).Shape()).Shape();
  const TopoDS_Shape poche =
      BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeBox(gp_Pnt(5 * mm, 10 * mm, -1 * mm), gp_Pnt(15 * mm, 30 * mm, 6 * mm)).Shape()).Shape();
  const TopoDS_Shape bloc =
      BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeBox(gp_Pnt(25 * mm, 10 * mm, 4 * mm), gp_Pnt(35 * mm, 30 * mm, 8 * mm)).Shape()).Shape();
  const TopoDS_Shape piece = BRepAlgoAPI_Fuse(BRepAlgoAPI_Cut(plaque, poche).Shape(), bloc).Shape();
  const auto carte = CartePiece::DepuisSolide(piece, {});
  EXPECT_NEAR(carte->Hauteur(10, 20), 10, 1e-5);
  EXPECT_NEAR(carte->Hauteur(30, 20), 8, 1e-5);
  EXPECT_NEAR(carte->Hauteur(30, 5), 5, 1e-5);
  EXPECT_NEAR(carte->Hauteur(2, 20), 10, 1e-5);
  // Which of the spline faces are meshed: the ceiling at Z 6 (facing down) is not, the block's
  // top at Z 8 is.
  int plafonds = 0, dessus = 0;
  for (TopExp_Explorer e(piece, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& f = TopoDS::Face(e.Current());
    if (BRepAdaptor_Surface(f).GetType() != GeomAbs_BSplineSurface) continue;
    TopLoc_Location l;
    const bool maillee = !BRep_Tool::Triangulation(f, l).IsNull();
    Bnd_Box b;
    BRepBndLib::Add(f, b, false);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    if (std::fabs(z0 - 6 * mm) < 1e-5 && std::fabs(z1 - 6 * mm) < 1e-5) {
      ++plafonds;
      EXPECT_FALSE(maillee) << "the ceiling under the top";
    } else if (std::fabs(z0 - 8 * mm) < 1e-5 && std::fabs(z1 - 8 * mm) < 1e-5) {
      ++dessus;
      EXPECT_TRUE(maillee) << "the block's top";
    }
  }
  EXPECT_EQ(plafonds, 1);
  EXPECT_EQ(dessus, 1);
}

// Faces of revolution about Z read at their height, worked by hand at each node's distance r
// from the axis (mm). The map's point (r, Z) must lie within the chord height (5 um, and a
// float's rounding) of the face's profile, measured square to it (on a steep face a small step
// across is a large one in Z):
// - a 90 degree countersink, Ø20 at the top (Z 0) down to a Ø10 through hole: Z = r - 10;
// - the same countersink cut in half by the plate's side (its face half a cone);
// - a Ø20 boss 10 high on the plate, its top edge rounded R2 (a torus): the circle of R2
//   about (r 8, Z 8);
// - a hemispherical pocket R8 under the top: the circle of R8 about (0, 0).
TEST(CarteGouge, ConesToriAndSpheresHoldTheirHeightsWorkedByHand) {
  auto plaque = [] { return BRepPrimAPI_MakeBox(gp_Pnt(-0.03, -0.03, -0.02), gp_Pnt(0.03, 0.03, 0)).Shape(); };
  auto fraisure = [](const TopoDS_Shape& s, double cx) {
    const TopoDS_Shape cone =
        BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(cx, 0, -0.005), gp::DZ()), 0.005, 0.010, 0.005).Shape();
    const TopoDS_Shape trou =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(cx, 0, -0.021), gp::DZ()), 0.005, 0.022).Shape();
    return BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(s, cone).Shape(), trou).Shape();
  };
  auto bossage = [&] {
    const TopoDS_Shape b = BRepAlgoAPI_Fuse(
        plaque(), BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.001), gp::DZ()), 0.010, 0.011).Shape()).Shape();
    BRepFilletAPI_MakeFillet conge(b);
    for (TopExp_Explorer e(b, TopAbs_EDGE); e.More(); e.Next()) {
      BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
      if (c.GetType() == GeomAbs_Circle && std::fabs(c.Circle().Location().Z() - 0.010) < 1e-9)
        conge.Add(0.002, TopoDS::Edge(e.Current()));
    }
    return conge.Shape();
  };
  auto calotte = [&] {
    return BRepAlgoAPI_Cut(plaque(), BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 0.008).Shape()).Shape();
  };
  struct Cas {
    const char* nom;
    TopoDS_Shape forme;
    double rMin, rMax;                 // the face of revolution lies over these distances
    double (*ecart)(double r, double z);  // how far (r, z) lies from its profile
    bool demi;                         // only x >= -30 holds material
  };
  const Cas cas[] = {
      {"countersink", fraisure(plaque(), 0), 5.05, 9.95,
       [](double r, double z) { return std::fabs(z - (r - 10)) / std::sqrt(2.0); }, false},
      {"half countersink", fraisure(plaque(), -0.03), 5.05, 9.95,
       [](double r, double z) { return std::fabs(z - (r - 10)) / std::sqrt(2.0); }, true},
      {"rounded boss", bossage(), 8.0, 9.95,
       [](double r, double z) { return std::fabs(std::hypot(r - 8, z - 8) - 2); }, false},
      {"spherical pocket", calotte(), 0.0, 7.95,
       [](double r, double z) { return std::fabs(std::hypot(r, z) - 8); }, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto carte = CartePiece::DepuisSolide(c.forme, {});
    const double cx = c.demi ? -30 : 0;
    int lus = 0;
    double pire = 0;
    for (int i = -120; i <= 120; ++i)
      for (int j = -120; j <= 120; ++j) {
        const double x = cx + i * 0.1, y = j * 0.1;
        const double r = std::hypot(x - cx, y);
        if (r < c.rMin || r > c.rMax || (c.demi && i <= 0)) continue;
        pire = std::max(pire, c.ecart(r, carte->Hauteur(x, y)));
        ++lus;
      }
    EXPECT_GT(lus, 1000);
    EXPECT_LT(pire, 0.0055);
  }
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

// Where the tool is deepest along the move found, its tip as the refusal names it, worked by
// hand for a Ø10 flat end mill: across the plate's outside corner at Z -10 on the line
// x + y = -5, nearest the corner at (-2.5, -2.5), 2.5√2 from it, so 5 - 3.536 = 1.464 in (the
// samples, 0.49 mm apart, straddle that point: within 0.25 mm of it); straight down the pocket's
// middle to Z -8.3, 0.3 below its floor, at its lowest; sloping from Z -7 to Z -9 along the
// floor, deepest at its end, 1 below; turning about the pocket's centre (50, 40) at r 16 from
// -45° to 45°, deepest where it faces the wall X 70 at (66, 40), 1 mm into it.
TEST(ControleGouge, TheDeepestPointOfTheMoveIsWhereItsTipStands) {
  const double c45 = 16 / std::sqrt(2.0);
  struct Cas {
    const char* nom;
    MouvementCN m;
    double x, y, z, profondeur, ecart;  // ecart: how far from (x, y) the samples may fall
  } const cas[] = {
      {"across the corner", Droite(-10, 5, -10, 5, -10, -10), -2.5, -2.5, -10, 5 - 2.5 * std::sqrt(2.0), 0.25},
      {"straight down", Droite(50, 40, 1, 50, 40, -8.3), 50, 40, -8.3, 0.3, 1e-9},
      {"sloping down", Droite(40, 40, -7, 60, 40, -9), 60, 40, -9, 1, 1e-9},
      {"turning", Arc(50 + c45, 40 - c45, 50 + c45, 40 + c45, 50, 40, 1, -8), 66, 40, -8, 1, 0.25},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto p = gouge::Verifier(Carte(), Plat(10), {c.m});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->profondeur, c.profondeur, 0.01);
    ASSERT_TRUE(p->place);
    EXPECT_LE(std::hypot(p->x - c.x, p->y - c.y), c.ecart) << p->x << " " << p->y;
    EXPECT_NEAR(p->z, c.z, 1e-9);
  }
}

// Shallow faults are found as deep as they are: 0.02 mm into a wall or the floor, while 0.005
// mm is within the check's 0.01 mm.
// A path run again at several depths is judged at each: the Ø10 tool's centre 5 mm off the
// pocket's walls touches them, and its floor at Z -8. Passes at -2, -4, -6 and -8 are clear;
// one more at -8.5 (or pecks down the pocket's middle to -8.3) goes 0.5 (0.3) into the floor,
// whatever order the passes come in.
TEST(ControleGouge, PathsRunAgainAtOtherDepthsAreEachJudged) {
  auto passe = [](double z) {
    return std::vector<MouvementCN>{Droite(35, 25, z, 65, 25, z), Droite(65, 25, z, 65, 55, z),
                                    Droite(65, 55, z, 35, 55, z), Droite(35, 55, z, 35, 25, z)};
  };
  struct Cas {
    const char* nom;
    std::vector<double> niveaux;
    std::size_t premierEntaille;  // index of the first move of the pass that cuts the floor
    double profondeur;
  };
  const Cas cas[] = {
      {"down to the floor", {-2, -4, -6, -8}, 0, 0},
      {"below it last", {-2, -4, -6, -8, -8.5}, 16, 0.5},
      {"below it first", {-8.5, -2, -4, -8}, 0, 0.5},
      {"below it between", {-2, -8.5, -4}, 4, 0.5},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<MouvementCN> p;
    for (const double z : c.niveaux)
      for (const auto& m : passe(z)) p.push_back(m);
    const auto r = gouge::Verifier(Carte(), Plat(10), p);
    if (c.profondeur == 0) {
      EXPECT_FALSE(r.has_value());
      continue;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mouvement, c.premierEntaille);
    EXPECT_NEAR(r->profondeur, c.profondeur, 1e-3);
  }
  // Pecks at the pocket's middle: down, up, and down again deeper each time.
  std::vector<MouvementCN> pecks;
  for (const double z : {-6.0, -7.9, -8.3}) {
    pecks.push_back(Droite(50, 40, 1, 50, 40, z));
    pecks.push_back(Droite(50, 40, z, 50, 40, 1, true));
  }
  const auto r = gouge::Verifier(Carte(), Plat(10), pecks);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->mouvement, 4u);
  EXPECT_NEAR(r->profondeur, 0.3, 1e-3);
}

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

// ---- the sweep read along the map's lines --------------------------------------------------

// A part of triangles (mm): a step, top at Z 0 over x 0..50, floor at Z -10 over x 50..100, then
// a slope rising from Z -10 at x = 100 to Z 0 at x = 150 (0.2 mm per mm); y 0..100. The map's
// nodes are every 0.1 mm from x = -0.1, y = -0.1: the wall's top edge x = 50 is a row of nodes.
const CartePiece& Gradins() {
  static const auto c = [] {
    std::vector<std::array<double, 9>> t;
    auto rect = [&](double xa, double za, double xb, double zb) {
      t.push_back({xa, 0, za, xb, 0, zb, xb, 100, zb});
      t.push_back({xa, 0, za, xb, 100, zb, xa, 100, za});
    };
    rect(0, 0, 50, 0);
    rect(50, -10, 100, -10);
    rect(100, -10, 150, 0);
    return CartePiece::DepuisTriangles(t);
  }();
  return *c;
}

FormeOutil Forme(FormeOutil::Genre g, double d, double coin = 0) {
  FormeOutil f = Plat(d);
  f.genre = g;
  f.rayonCoin = coin;
  if (g == FormeOutil::Pointe) f.demiAngle = 59 * 3.14159265358979323846 / 180;
  return f;
}

// Each case, a long feed (read as one sweep, not point by point), with the depth worked by hand:
// the largest over the nodes under the tool of min(H - tip - end(r), R - r), r the node's
// distance from the axis; 0: within the check's 0.01 mm, the move is clear.
//  - Flat Ø10 along the wall's foot 1 mm in (axis at x = 54, wall at 50): 5 - 4 = 1. At x = 55 it
//    only touches; at x = 54.98 it is 0.02 in.
//  - Ball Ø10, tip 1 below the top, axis 2 from the wall: the ball stands 5 - sqrt(21) above
//    its tip at r = 2, so 1 - (5 - sqrt(21)) = sqrt(21) - 4. With its tip at Z -0.41 it is
//    0.41 - 0.4174 clear.
//  - Torus Ø10 corner R2, tip 1 below the top, axis 4 from the wall: 1 into the corner, which
//    stands 2 - sqrt(3) above the tip there: 1 - (2 - sqrt(3)) = sqrt(3) - 1.
//  - Drill Ø10 118°, tip 2 below the top, axis 3 from the wall: the cone stands 3 / tan 59° =
//    1.802584 above its tip there: 0.197416. Its tip 0.5 below the floor: 0.5.
//  - Flat Ø10 across the step, 0.3 below the top: 0.3.
//  - On the slope, tip at Z -5 over x = 125 where the slope is at -5, nodes dx from the axis
//    stand 0.2 dx higher. Flat: min(0.2 dx, 5 - dx) is largest at dx = 4.1667 between nodes;
//    at the node dx = 4.1, 0.82 (4.2: 0.80). Ball: 0.2 dx - (5 - sqrt(25 - dx^2)) is largest
//    near dx = 0.98; at the node dx = 1.0, 0.2 - 0.101021 = 0.098979 (0.9: 0.098333). Torus R2:
//    0.2 dx - (2 - sqrt(4 - (dx - 3)^2)) past dx = 3; at the node 3.4, 0.68 - 0.040408 =
//    0.639592 (3.3: 0.637371; 3.5: 0.636492).
TEST(ControleGouge, SweptMovesFindTheDepthWorkedByHand) {
  const double r21 = std::sqrt(21.0), r3 = std::sqrt(3.0);
  struct Cas {
    const char* nom;
    FormeOutil outil;
    MouvementCN m;
    double profondeur;
  } const cas[] = {
      {"flat in the wall", Plat(10), Droite(54, 20, -10, 54, 80, -10), 1},
      {"flat touching the wall", Plat(10), Droite(55, 20, -10, 55, 80, -10), 0},
      {"flat 0.02 in", Plat(10), Droite(54.98, 20, -10, 54.98, 80, -10), 0.02},
      {"ball below the top", Forme(FormeOutil::Bille, 10), Droite(52, 20, -1, 52, 80, -1), r21 - 4},
      {"ball just clear", Forme(FormeOutil::Bille, 10), Droite(52, 20, -0.41, 52, 80, -0.41), 0},
      {"torus in its corner", Forme(FormeOutil::Torique, 10, 2), Droite(54, 20, -1, 54, 80, -1), r3 - 1},
      {"drill tip by the wall", Forme(FormeOutil::Pointe, 10), Droite(53, 20, -2, 53, 80, -2),
       2 - 3 / std::tan(59 * 3.14159265358979323846 / 180)},
      {"drill tip in the floor", Forme(FormeOutil::Pointe, 10), Droite(75, 20, -10.5, 75, 80, -10.5), 0.5},
      {"flat across the step", Plat(10), Droite(80, 50, -0.3, 20, 50, -0.3), 0.3},
      {"flat on the slope", Plat(10), Droite(125, 20, -5, 125, 80, -5), 0.82},
      {"ball on the slope", Forme(FormeOutil::Bille, 10), Droite(125, 20, -5, 125, 80, -5), 0.2 - (5 - std::sqrt(24.0))},
      {"torus on the slope", Forme(FormeOutil::Torique, 10, 2), Droite(125, 20, -5, 125, 80, -5),
       0.68 - (2 - std::sqrt(3.84))},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto p = gouge::Verifier(Gradins(), c.outil, {c.m});
    if (c.profondeur == 0) {
      EXPECT_FALSE(p.has_value()) << p->profondeur;
      continue;
    }
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->profondeur, c.profondeur, 1e-5);
    // The sweep says the move reaches material; the point on it says as deep.
    EXPECT_TRUE(Gradins().Atteint(&c.m, 1, c.outil.rayon - 0.01, std::min(c.m.z0, c.m.z1) + 0.01));
    EXPECT_NEAR(Gradins().Profondeur(c.outil, 0.5 * (c.m.x0 + c.m.x1), 0.5 * (c.m.y0 + c.m.y1), c.m.z0, 0.01),
                c.profondeur, 1e-5);
  }
}

// Walls between the map's nodes (every 0.1 mm from x = -0.1 and y = -0.1 here) are found as
// deep as the tool goes into them. A block 0..W x 0..H, top at Z 0, bottom at -20, its side
// x = W (and y = H) at fractions of the step past a node; a Ø10 flat end mill 5 below the top,
// its side d into the wall (its axis at W + 5 - d): in by d, wherever the wall lies. A ball of
// Ø10 whose tip is 1 below the top, its axis 2 from the wall: in by sqrt(21) - 4 (as by a wall
// on a node). A boss of radius 10.035 standing 10 high on the block (its side cut in chords
// within 5 um), the tool's axis round it at 15.035 - d: in by d, less the chords' 5 um at most.
TEST(ControleGouge, WallsBetweenTheNodesAreFoundAsDeepAsTheToolGoes) {
  const double r21 = std::sqrt(21.0);
  for (const double f : {0.0, 0.25, 0.5, 0.7, 0.95}) {
    const double w = 30 + 0.1 * f, h = 40 + 0.1 * f;
    const auto carte = CartePiece::DepuisSolide(
        BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(w / 1000, h / 1000, 0)).Shape(), {});
    for (const double d : {0.005, 0.025, 0.03, 0.08}) {
      SCOPED_TRACE("wall past the node by " + std::to_string(f) + " step, tool " + std::to_string(d) + " in");
      const auto x = gouge::Verifier(*carte, Plat(10), {Droite(w + 5 - d, 5, -5, w + 5 - d, 35, -5)});
      const auto y = gouge::Verifier(*carte, Plat(10), {Droite(5, h + 5 - d, -5, 25, h + 5 - d, -5)});
      const auto bas = gouge::Verifier(*carte, Plat(10), {Droite(w + 5 - d, 20, 10, w + 5 - d, 20, -5, true)});
      if (d < 0.01) {
        EXPECT_FALSE(x.has_value());
        EXPECT_FALSE(y.has_value());
        EXPECT_FALSE(bas.has_value());
        continue;
      }
      for (const auto& p : {x, y, bas}) {
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->profondeur, d, 1e-6);
      }
    }
    const auto bille = gouge::Verifier(*carte, Forme(FormeOutil::Bille, 10), {Droite(w + 2, 5, -1, w + 2, 35, -1)});
    ASSERT_TRUE(bille.has_value());
    EXPECT_NEAR(bille->profondeur, r21 - 4, 1e-6);
  }
  const double rb = 10.035;
  const TopoDS_Shape bossage = BRepAlgoAPI_Fuse(
      BRepPrimAPI_MakeBox(gp_Pnt(-0.03, -0.03, -0.02), gp_Pnt(0.03, 0.03, 0)).Shape(),
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.001), gp::DZ()), rb / 1000, 0.011).Shape()).Shape();
  const auto carte = CartePiece::DepuisSolide(bossage, {});
  for (const double d : {0.025, 0.03, 0.08}) {
    SCOPED_TRACE("round the boss " + std::to_string(d) + " in");
    const double r = rb + 5 - d;
    std::vector<MouvementCN> tour;
    for (int k = 0; k < 4; ++k) {
      const double a = k * 3.14159265358979323846 / 2, b = a + 3.14159265358979323846 / 2;
      tour.push_back(Arc(r * std::cos(a), r * std::sin(a), r * std::cos(b), r * std::sin(b), 0, 0, 1, 5));
    }
    const auto p = gouge::Verifier(*carte, Plat(10), tour);
    ASSERT_TRUE(p.has_value());
    EXPECT_LE(p->profondeur, d + 1e-6);
    EXPECT_GE(p->profondeur, d - 0.0055);
  }
}

// A face along Z is told where it stands across a height: a block 0..30.05 x 0..40, 20 high (top
// Z 0), with a step 30.05..40 x 0..40 whose top is Z -12 (the upper side's face x = 30.05 stands
// from Z -12 to Z 0, between two nodes). Within 0.1 of x = 30.1, at Z -5 the face is there; at
// Z -15 only the step's own face below (x = 40) might be, which is too far; at Z 1 nothing stands;
// 0.2 off the face finds nothing. Asked through the strategies' question (a negative radius).
TEST(CarteGouge, AFaceAlongZIsToldWhereItStandsAcrossAHeight) {
  TopoDS_Shape s = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.03005, 0.04, 0)).Shape(),
                                    BRepPrimAPI_MakeBox(gp_Pnt(0.03005, 0, -0.02), gp_Pnt(0.04, 0.04, -0.012)).Shape())
                       .Shape();
  const auto carte = CartePiece::DepuisSolide(s, {});
  const auto matiere = gouge::MatiereDe(carte);
  const struct {
    double x, r, z;
    bool mur;
  } cas[] = {{30.1, 0.1, -5, true},   {30.1, 0.1, -11.9, true}, {30.1, 0.1, -12.5, false},
             {30.1, 0.1, 1, false},   {30.25, 0.1, -5, false},  {39.95, 0.1, -15, true},
             {39.95, 0.1, -11, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z));
    EXPECT_EQ(carte->MurTraverse(c.x, 20, c.r, c.z), c.mur);
    EXPECT_EQ(matiere(c.x, 20, -c.r, c.z), c.mur);
  }
  // Asked with a positive radius, the question is the map's own: material within it over z.
  EXPECT_TRUE(matiere(30.1, 20, 0.1, -5));
  EXPECT_FALSE(matiere(30.2, 20, 0.1, -5));
}

// An arc is held against a wall within the angles it turns through, not its whole circle. A
// block 0..30.05 x 0..40 (top Z 0; its side at x = 30.05 lies between the nodes at 30.0 and 30.1,
// so only the wall can find it), a Ø10 flat end mill at Z -5 turning at r 3.03 about (38.05, 20):
// where it faces the side (angle pi) its axis stands 4.97 from it, 0.03 in; turned only through
// the angles away from the side (each way round, less or more than half a turn), it is clear.
TEST(ControleGouge, ArcsAreHeldAgainstWallsWithinTheAnglesTheyTurn) {
  const double w = 30.05, cx = w + 8, cy = 20, r = 3.03, pi = 3.14159265358979323846;
  const auto carte = CartePiece::DepuisSolide(
      BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(w / 1000, 0.04, 0)).Shape(), {});
  struct Cas {
    const char* nom;
    double a0, a1;
    int sens;
    double profondeur;  // 0: clear
  };
  const Cas cas[] = {
      {"away from the side", -pi / 4, pi / 4, 1, 0},
      {"facing it", 3 * pi / 4, 5 * pi / 4, 1, 0.03},
      {"facing it, clockwise", 5 * pi / 4, 3 * pi / 4, -1, 0.03},
      {"three quarters round, away", 5 * pi / 4, 3 * pi / 4, 1, 0},
      {"three quarters round, away, clockwise", 3 * pi / 4, 5 * pi / 4, -1, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto p = gouge::Verifier(
        *carte, Plat(10),
        {Arc(cx + r * std::cos(c.a0), cy + r * std::sin(c.a0), cx + r * std::cos(c.a1), cy + r * std::sin(c.a1), cx, cy, c.sens, -5)});
    if (c.profondeur == 0) {
      EXPECT_FALSE(p.has_value());
      continue;
    }
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->profondeur, c.profondeur, 1e-6);
    EXPECT_NEAR(p->x, cx - r, 1e-6);
  }
}

// The blocks of nodes and the cells of walls that a tool's side cannot reach deeper than the
// check allows are passed by unread: found by where they lie nearest the axis, so a wall at a
// block's or a cell's edge tells how exact that is. The map's nodes are every 0.1 mm from
// x = -0.1 (the parts start at x = 0), blocks of 8 nodes, cells of 64: x = 31.9 is the edge of
// both, and a node.
//  - Nodes: a step (triangles, no wall kept), floor at Z -10 over x 0..31.9, top at Z 0 beyond;
//    a Ø10 flat end mill on the floor side, 5 below the top, its axis at 26.9 + d: in by d, the
//    node at 31.9 the block's nearest to the axis.
//  - Walls: a block 0..60 x 0..40 (top Z 0) with a pocket 5..31.93 x 5..35, 10 deep; the tool
//    in the pocket along its wall at x = 31.93, 5 below the top, its axis at 26.93 + d: in by d,
//    the nearest node of the wall's side at 32.0 out of reach, the cell holding the wall 0.03
//    nearer the axis than the wall.
TEST(ControleGouge, SkippedBlocksAndCellsHoldNothingDeeperThanFound) {
  std::vector<std::array<double, 9>> t;
  auto rect = [&](double xa, double xb, double z) {
    t.push_back({xa, 0, z, xb, 0, z, xb, 40, z});
    t.push_back({xa, 0, z, xb, 40, z, xa, 40, z});
  };
  rect(0, 31.9, -10);
  rect(31.9, 60, 0);
  const auto marche = CartePiece::DepuisTriangles(t);
  const TopoDS_Shape poche =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.06, 0.04, 0)).Shape(),
                      BRepPrimAPI_MakeBox(gp_Pnt(0.005, 0.005, -0.01), gp_Pnt(0.03193, 0.035, 0.001)).Shape())
          .Shape();
  const auto piece = CartePiece::DepuisSolide(poche, {});
  for (const double d : {0.025, 0.03, 0.04}) {
    SCOPED_TRACE(std::to_string(d) + " in");
    const auto noeuds = gouge::Verifier(*marche, Plat(10), {Droite(26.9 + d, 10, -5, 26.9 + d, 30, -5)});
    const auto murs = gouge::Verifier(*piece, Plat(10), {Droite(26.93 + d, 10, -5, 26.93 + d, 30, -5)});
    ASSERT_TRUE(noeuds.has_value());
    EXPECT_NEAR(noeuds->profondeur, d, 1e-6);
    ASSERT_TRUE(murs.has_value());
    EXPECT_NEAR(murs->profondeur, d, 1e-6);
  }
}

// A square boss 40 x 40 turned 30° about (50, 50), top at Z 0, on a floor at Z -10 (0..100):
// walls across the map's rows and columns.
const double kBiais = 30 * 3.14159265358979323846 / 180;
const CartePiece& Losange() {
  static const auto c = [] {
    std::vector<std::array<double, 9>> t;
    t.push_back({0, 0, -10, 100, 0, -10, 100, 100, -10});
    t.push_back({0, 0, -10, 100, 100, -10, 0, 100, -10});
    double p[4][2];
    for (int k = 0; k < 4; ++k) {
      const double a = kBiais + 3.14159265358979323846 / 4 + k * 3.14159265358979323846 / 2;
      p[k][0] = 50 + 20 * std::sqrt(2.0) * std::cos(a), p[k][1] = 50 + 20 * std::sqrt(2.0) * std::sin(a);
    }
    t.push_back({p[0][0], p[0][1], 0, p[1][0], p[1][1], 0, p[2][0], p[2][1], 0});
    t.push_back({p[0][0], p[0][1], 0, p[2][0], p[2][1], 0, p[3][0], p[3][1], 0});
    return CartePiece::DepuisTriangles(t);
  }();
  return *c;
}

// A move the sweep clears has no point where the tool is in the part deeper than the check
// allows: moves and chains of arcs drawn at random over the step, the slope, the pocketed
// plate and the turned boss, many of them grazing a wall, each cleared one sampled every
// 0.05 mm.
TEST(ControleGouge, NoMoveClearedByItsSweepHasAPointInThePart) {
  std::mt19937 aleas(20261215);
  auto entre = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(aleas); };
  const FormeOutil outils[] = {Plat(10), Plat(6), Forme(FormeOutil::Bille, 8), Forme(FormeOutil::Torique, 12, 3),
                               Forme(FormeOutil::Pointe, 8.5), Plat(2)};
  const double seuil = 0.01;
  int libres = 0, atteints = 0;
  for (int essai = 0; essai < 2000; ++essai) {
    const CartePiece& carte = essai / 2 % 4 == 0 && essai % 3 == 0 ? Losange() : essai % 2 == 0 ? Gradins() : Carte();
    const FormeOutil& f = outils[essai % 6];
    const double R = f.rayon;
    std::vector<MouvementCN> m;
    const int genre = essai / 2 % 4;
    if (genre == 0 && essai % 3 == 0) {
      // Along a side of the turned boss, grazing it.
      const double a = kBiais + (essai / 3 % 4) * 3.14159265358979323846 / 2;
      const double d = 20 + R + entre(-0.03, 0.03), ux = std::cos(a), uy = std::sin(a);
      const double t0 = entre(-25, 0), t1 = entre(0, 25), z = entre(-10.02, -9.5);
      m.push_back(Droite(50 + d * ux - t0 * uy, 50 + d * uy + t0 * ux, z, 50 + d * ux - t1 * uy, 50 + d * uy + t1 * ux, z));
    } else if (genre == 0) {
      // Along a wall, grazing it: the step's at x = 50, the pocket's at x = 30 and 70.
      const double x = essai % 2 == 0 ? 50 + R + entre(-0.03, 0.03) : (essai % 4 == 1 ? 30 + R : 70 - R) + entre(-0.03, 0.03);
      const double z = essai % 2 == 0 ? entre(-10.02, -9.5) : entre(-8.02, -7.5);
      m.push_back(Droite(x, entre(22, 40), z, x + entre(-0.2, 0.2), entre(40, 58), z + entre(-0.01, 0.01)));
    } else if (genre == 1) {
      m.push_back(Droite(entre(-5, 155), entre(-5, 105), entre(-11, 1), entre(-5, 155), entre(-5, 105), entre(-11, 1)));
      if (std::hypot(m[0].x1 - m[0].x0, m[0].y1 - m[0].y0) > 25) m[0].x1 = m[0].x0 + entre(-10, 10), m[0].y1 = m[0].y0 + entre(-10, 10);
    } else {
      // Arcs: one, or a chain about one centre (a helix going down).
      const double cx = entre(20, 130), cy = entre(20, 80), r = entre(0.2, 12);
      const int sens = essai % 3 == 0 ? -1 : 1;
      const int n = genre == 2 ? 1 : 2 + essai % 6;
      double a = entre(0, 6.28), z = entre(-10.5, 0.5);
      for (int k = 0; k < n; ++k) {
        const double s = entre(0.05, 2.5), dz = genre == 3 ? -entre(0, 0.3) : 0;
        const double b = a + sens * s;
        m.push_back(Arc(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), cx, cy,
                        sens, z));
        m.back().z1 = z + dz;
        a = b, z += dz;
      }
    }
    double zmin = 1e300;
    for (const auto& x : m) zmin = std::min({zmin, x.z0, x.z1});
    // Read along the rows or along the columns, the sweep finds the same.
    const bool rangees = carte.Atteint(m.data(), m.size(), R - seuil, zmin + seuil, 0);
    ASSERT_EQ(carte.Atteint(m.data(), m.size(), R - seuil, zmin + seuil, 1), rangees) << "essai " << essai;
    if (carte.Atteint(m.data(), m.size(), R - seuil, zmin + seuil)) {
      ++atteints;
      continue;
    }
    ++libres;
    for (const auto& x : m) {
      double s = 0;  // the angle swept, as the arc's sense says
      if (x.sens != 0) {
        s = std::atan2(x.y1 - x.cy, x.x1 - x.cx) - std::atan2(x.y0 - x.cy, x.x0 - x.cx);
        if (x.sens < 0) s = -s;
        while (s < 0) s += 2 * 3.14159265358979323846;
      }
      const double r = std::hypot(x.x0 - x.cx, x.y0 - x.cy), a0 = std::atan2(x.y0 - x.cy, x.x0 - x.cx);
      const double l = x.sens != 0 ? r * s : std::hypot(x.x1 - x.x0, x.y1 - x.y0);
      const int n = std::max(1, static_cast<int>(std::ceil(l / 0.05)));
      for (int k = 0; k <= n; ++k) {
        const double u = static_cast<double>(k) / n;
        const double px = x.sens != 0 ? x.cx + r * std::cos(a0 + x.sens * s * u) : x.x0 + u * (x.x1 - x.x0);
        const double py = x.sens != 0 ? x.cy + r * std::sin(a0 + x.sens * s * u) : x.y0 + u * (x.y1 - x.y0);
        const double d = carte.Profondeur(f, px, py, x.z0 + u * (x.z1 - x.z0), seuil);
        ASSERT_LE(d, seuil) << "essai " << essai << " point " << px << " " << py;
      }
    }
  }
  // Both answers were given often enough for the test to mean something.
  EXPECT_GT(libres, 300);
  EXPECT_GT(atteints, 300);
}

// Every move sampled as the check samples it, each sample's depth read from the map: what the
// check finds when no sweep clears a move first (the deepest move, the first of equals, and the
// first of its deepest samples).
std::optional<nc::Penetration> ToutEchantillonne(const CartePiece& carte, const FormeOutil& outil,
                                                 const std::vector<MouvementCN>& mouvements) {
  const double seuil = 0.01, pas = 0.5;
  std::optional<nc::Penetration> pire;
  for (std::size_t k = 0; k < mouvements.size(); ++k) {
    const MouvementCN& m = mouvements[k];
    double p = 0, px = 0, py = 0, pz = 0;
    auto point = [&](double x, double y, double z) {
      const double q = carte.Profondeur(outil, x, y, z, seuil);
      if (q > p) p = q, px = x, py = y, pz = z;
    };
    if (m.sens == 0 && m.x0 == m.x1 && m.y0 == m.y1) {
      point(m.x0, m.y0, std::min(m.z0, m.z1));
    } else if (m.sens == 0) {
      const double l = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0) + (m.z1 - m.z0) * (m.z1 - m.z0));
      const int n = std::max(1, static_cast<int>(std::ceil(l / pas)));
      for (int i = 0; i <= n; ++i) {
        const double u = static_cast<double>(i) / n;
        point(m.x0 + u * (m.x1 - m.x0), m.y0 + u * (m.y1 - m.y0), m.z0 + u * (m.z1 - m.z0));
      }
    } else {
      // Points turned from the last by one angle, taken afresh every 64.
      const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy), a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
      const double s = gouge::BalayageArc(m);
      const int n = std::max(1, static_cast<int>(std::ceil(std::max(r * s, std::fabs(m.z1 - m.z0)) / pas)));
      const double d = m.sens * s / n, cd = std::cos(d), sd = std::sin(d);
      double c = 0, sn = 0;
      for (int i = 0; i <= n; ++i) {
        const double u = static_cast<double>(i) / n;
        if (i % 64 == 0) {
          c = std::cos(a0 + m.sens * s * u), sn = std::sin(a0 + m.sens * s * u);
        } else {
          const double c1 = c * cd - sn * sd;
          sn = sn * cd + c * sd, c = c1;
        }
        point(i == n ? m.x1 : m.cx + r * c, i == n ? m.y1 : m.cy + r * sn, m.z0 + u * (m.z1 - m.z0));
      }
    }
    if (p > seuil && (!pire || p > pire->profondeur + 1e-6)) {
      pire = nc::Penetration{k, p, false};
      pire->place = true;
      pire->x = px, pire->y = py, pire->z = pz;
    }
  }
  return pire;
}

// A square boss 0..20 x 0..20, 10 high, on a floor at Z 0 (-20.05..40 x -20.05..40), made of
// triangles: its four sides stand along Z and are kept as walls. The map's nodes are every 0.1
// mm from -20.15: the sides lie halfway between two nodes, where only the walls hold them.
const CartePiece& Bossage() {
  static const auto c = [] {
    std::vector<std::array<double, 9>> t;
    auto carre = [&](double a, double b, double z) {
      t.push_back({a, a, z, b, a, z, b, b, z});
      t.push_back({a, a, z, b, b, z, a, b, z});
    };
    carre(-20.05, 40, 0);
    carre(0, 20, 10);
    const double coins[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
      const double ax = coins[k][0], ay = coins[k][1], bx = coins[k + 1][0], by = coins[k + 1][1];
      t.push_back({ax, ay, 0, bx, by, 0, bx, by, 10});
      t.push_back({ax, ay, 0, bx, by, 10, ax, ay, 10});
    }
    return CartePiece::DepuisTriangles(t);
  }();
  return *c;
}

// The check clears most moves by their sweep without sampling them; what it reports must be
// what sampling every move finds: depth, move and place, the same to the last bit. Moves beside
// the boss above, each alone and all in one program, with depths worked by hand:
//  - a flat Ø10 level at Z 0, 4 mm from the side X 20 (axis at x = 24): 5 - 4 = 1 into it; 5
//    from it it only touches;
//  - round the corner (20, 20) at r 5.2 (a finishing pass 0.2 off, whose circle about the corner
//    crosses both sides' lines) clear; at r 4, 1 into the corner;
//  - a Ø10 ball, tip at Z 8, axis 2 from the side: its sphere stands 5 - sqrt(21) above the tip
//    there, 2 below the top: 2 - (5 - sqrt(21)) = sqrt(21) - 3;
//  - a flat Ø10 over the top at Z 9.5: 0.5; at Z 10.5: clear;
//  - straight down beside the side, axis 4 from it, to Z 0: 1;
//  - a level turn about the boss's middle at r 19.2 (four quarters, one chain): its corners
//    14.142 from the middle, 5.058 from the axis: clear; at r 19 they are 4.858 from it, 0.142
//    in where the turn faces a corner (less between samples 0.5 mm apart).
TEST(ControleGouge, MovesClearedByTheirSweepChangeNothingSamplingFinds) {
  const double r21 = std::sqrt(21.0), pi = 3.14159265358979323846;
  auto tour = [&](double r) {
    std::vector<MouvementCN> t;
    for (int k = 0; k < 4; ++k) {
      const double a = k * pi / 2, b = a + pi / 2;
      t.push_back(Arc(10 + r * std::cos(a), 10 + r * std::sin(a), 10 + r * std::cos(b), 10 + r * std::sin(b), 10, 10, 1, 0));
    }
    return t;
  };
  struct Cas {
    const char* nom;
    FormeOutil outil;
    std::vector<MouvementCN> m;
    double profondeur, ecart;  // worked by hand, and how far the samples may stand from it
  };
  const std::vector<Cas> cas = {
      {"flat 4 from the side", Plat(10), {Droite(24, 2, 0, 24, 18, 0)}, 1, 1e-9},
      {"flat 5 from the side", Plat(10), {Droite(25, 2, 0, 25, 18, 0)}, 0, 0},
      {"round the corner at 5.2", Plat(10), {Arc(25.2, 20, 20, 25.2, 20, 20, 1, 0)}, 0, 0},
      {"round the corner at 4", Plat(10), {Arc(24, 20, 20, 24, 20, 20, 1, 0)}, 1, 1e-9},
      {"ball 2 from the side", Forme(FormeOutil::Bille, 10), {Droite(22, 2, 8, 22, 18, 8)}, r21 - 3, 1e-9},
      {"over the top", Plat(10), {Droite(5, 10, 9.5, 15, 10, 9.5)}, 0.5, 1e-6},
      {"above the top", Plat(10), {Droite(5, 10, 10.5, 15, 10, 10.5)}, 0, 0},
      {"down beside the side", Plat(10), {Droite(24, 10, 20, 24, 10, 0, true)}, 1, 1e-9},
      {"round the boss at 19.2", Plat(10), tour(19.2), 0, 0},
      {"round the boss at 19", Plat(10), tour(19), 5 - (19 - 10 * std::sqrt(2.0)), 0.006},
  };
  std::vector<MouvementCN> programme;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    if (c.outil.genre == FormeOutil::Plat) programme.insert(programme.end(), c.m.begin(), c.m.end());
    const auto vite = gouge::Verifier(Bossage(), c.outil, c.m);
    const auto lent = ToutEchantillonne(Bossage(), c.outil, c.m);
    ASSERT_EQ(vite.has_value(), lent.has_value());
    if (c.profondeur == 0) {
      EXPECT_FALSE(vite.has_value()) << vite->profondeur;
      continue;
    }
    ASSERT_TRUE(vite.has_value());
    EXPECT_LE(vite->profondeur, c.profondeur + 1e-9);
    EXPECT_GE(vite->profondeur, c.profondeur - c.ecart);
    EXPECT_EQ(vite->mouvement, lent->mouvement);
    EXPECT_EQ(vite->profondeur, lent->profondeur);
    EXPECT_EQ(vite->x, lent->x);
    EXPECT_EQ(vite->y, lent->y);
    EXPECT_EQ(vite->z, lent->z);
  }
  // All in one program (the flat tool's): the deepest is the first 1 mm deep.
  const auto vite = gouge::Verifier(Bossage(), Plat(10), programme);
  const auto lent = ToutEchantillonne(Bossage(), Plat(10), programme);
  ASSERT_TRUE(vite.has_value() && lent.has_value());
  EXPECT_EQ(vite->mouvement, 0u);
  EXPECT_EQ(vite->mouvement, lent->mouvement);
  EXPECT_EQ(vite->profondeur, lent->profondeur);
  EXPECT_EQ(vite->x, lent->x);
  EXPECT_EQ(vite->y, lent->y);

  // Passes grazing the sides and corners, and turns about the middle, drawn at random: each
  // one as sampling finds it.
  std::mt19937 aleas(20261216);
  auto entre = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(aleas); };
  const FormeOutil outils[] = {Plat(10), Forme(FormeOutil::Bille, 8), Forme(FormeOutil::Torique, 12, 3), Plat(4)};
  int entaillants = 0;
  for (int essai = 0; essai < 600; ++essai) {
    const FormeOutil& f = outils[essai % 4];
    const double R = f.rayon, z = entre(-0.05, 10.05);
    std::vector<MouvementCN> m;
    if (essai % 3 == 0) {
      // Along a side, its axis R off it, give or take 0.05.
      const double d = R + entre(-0.05, 0.05), a = entre(-8, 10), b = entre(10, 28);
      switch (essai / 3 % 4) {
        case 0: m.push_back(Droite(20 + d, a, z, 20 + d, b, z)); break;
        case 1: m.push_back(Droite(b, 20 + d, z, a, 20 + d, z)); break;
        case 2: m.push_back(Droite(-d, b, z, -d, a, z)); break;
        default: m.push_back(Droite(a, -d, z, b, -d, z)); break;
      }
    } else if (essai % 3 == 1) {
      // Round a corner at about the radius, part of a turn.
      const double cx = essai / 3 % 2 == 0 ? 20 : 0, cy = essai / 3 % 4 < 2 ? 20 : 0, r = R + entre(-0.05, 0.3);
      const double a = entre(0, 2 * pi), b = a + entre(0.1, 3);
      const int sens = essai % 2 == 0 ? 1 : -1;
      m.push_back(Arc(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(sens * b), cy + r * std::sin(sens * b),
                      cx, cy, sens, z));
    } else {
      // Round the middle in a chain of arcs, about as far as the corners allow.
      const double r = 10 * std::sqrt(2.0) + R + entre(-0.1, 0.1);
      double a = entre(0, 2 * pi);
      for (int k = 0; k < 3; ++k) {
        const double b = a + entre(0.2, 1.5);
        m.push_back(Arc(10 + r * std::cos(a), 10 + r * std::sin(a), 10 + r * std::cos(b), 10 + r * std::sin(b), 10, 10, 1, z));
        a = b;
      }
    }
    const auto v = gouge::Verifier(Bossage(), f, m);
    const auto l = ToutEchantillonne(Bossage(), f, m);
    ASSERT_EQ(v.has_value(), l.has_value()) << "essai " << essai;
    if (!v) continue;
    ++entaillants;
    EXPECT_EQ(v->mouvement, l->mouvement) << "essai " << essai;
    EXPECT_EQ(v->profondeur, l->profondeur) << "essai " << essai;
    EXPECT_EQ(v->x, l->x) << "essai " << essai;
    EXPECT_EQ(v->y, l->y) << "essai " << essai;
  }
  // Both answers given often enough for the draw to mean something.
  EXPECT_GT(entaillants, 100);
  EXPECT_LT(entaillants, 500);
}

// ---- the maps the host's check keeps ------------------------------------------------------

// A box part 100 x 80 x 20 (top at Z 0), saved, placed where it stands in a new assembly.
class ControleGougeAssemblage : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("controle_gouge_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    auto part = app.NewPart();
    part->SetSolid(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape(), "Bloc");
    ASSERT_EQ(part->SaveAs2((dir / "Bloc.sldprt").string(), 0, false, true), 0);
    ensemble = app.NewAssembly();
    comps = ensemble->AddComponents({(dir / "Bloc.sldprt").string()}, ici);
    ASSERT_EQ(comps.size(), 1u);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  const std::vector<double> ici = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::filesystem::path dir;
  cad::Application app;
  std::shared_ptr<cad::AssemblyDoc> ensemble;
  std::vector<std::shared_ptr<cad::Component>> comps;
};

// A box part 100 x 80 x 20 (top at Z 0) in an assembly, and a Ø10 flat end mill running along
// its side at x = 105, 0.5 below the top: clear. The component moved 1 mm toward the tool, or
// the part made 1 mm wider, the tool's side is 1 mm into the part and its tip 0.5 below the top:
// 0.5 in. Neither may be judged on the map of the part as it was. Put back, it is clear again.
TEST_F(ControleGougeAssemblage, AMovedOrChangedPartIsJudgedAsItNowIs) {
  auto bloc = std::dynamic_pointer_cast<cad::PartDoc>(comps[0]->GetModelDoc());
  ASSERT_TRUE(bloc);

  ModeleDocument doc;
  auto eu = std::make_shared<ModeleEntite>();
  eu->IDEU = 1;
  eu->NomComposant = comps[0]->Name();
  doc.Entites->Add(eu);
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->FamilOutil = "FM";
  outil->Diametre = 10;
  doc.Outils->Add(outil);
  ModeleOperation op;
  op.IDEU = 1;
  op.NumOutil = 1;
  const std::vector<MouvementCN> cote = {Droite(105, 10, -0.5, 105, 70, -0.5)};

  auto controle = gouge::ControleAssemblage([e = ensemble] { return e; });
  auto juger = [&] {
    controle->DebutProgramme(doc);
    const auto p = controle->Controler(doc, op, cote);
    return p ? p->profondeur : 0.0;
  };
  EXPECT_EQ(juger(), 0);
  EXPECT_EQ(juger(), 0);  // coded again, as it was

  std::vector<double> pousse = ici;
  pousse[9] = 0.001;  // 1 mm along X
  ASSERT_TRUE(comps[0]->SetXform(pousse));
  EXPECT_NEAR(juger(), 0.5, 1e-3);
  ASSERT_TRUE(comps[0]->SetXform(ici));
  EXPECT_EQ(juger(), 0);

  bloc->SetSolid(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.101, 0.08, 0)).Shape(), "Bloc");
  EXPECT_NEAR(juger(), 0.5, 1e-3);
}

// A toolpath computed into the part is refused naming the entity and the operation, how deep
// the tool goes, where (its tip, in the frame the part stands in) and what can be done. The box
// part 100 x 80 x 20 (top at Z 0) in an assembly, a Ø10 flat end mill's centre path sloping
// from x = 106 to x = 103 along the side X 100 at Z -5: the tool goes in deepest at its end,
// 5 - 3 = 2 mm, at (103, 70, -5). A contour (the wall picked alone) may also be taken from the
// pocket's floor; a pocket's roughing may not; nor a contour of outer walls standing on no floor
// (its profile's marker says so: no floor under the entity).
TEST_F(ControleGougeAssemblage, ARefusedToolpathSaysHowDeepWhereAndWhatToDo) {
  ModeleOutil outil;
  outil.FamilOutil = "FM";
  outil.Diametre = 10;
  struct Cas {
    int typoper;
    double sansFond;
    const char* queFaire;
  } const cas[] = {
      {16, 0, "Outil D10 : choisir un outil plus petit, limiter la profondeur, ou sélectionner le fond de la poche pour "
              "que ses îlots et ses parois soient évités"},
      {16, 1, "Outil D10 : choisir un outil plus petit ou limiter la profondeur"},
      {15, 1, "Outil D10 : choisir un outil plus petit ou limiter la profondeur"},
      {21, 0, "Outil D10 : choisir un outil plus petit ou limiter la profondeur"},
      {12, 0, "Outil D10 : de la matière se dresse au-dessus de la face, à portée de l'outil qui la balaie au-delà de "
              "son contour : choisir un outil plus petit, ou une autre opération depuis « Nouvelles Opérations »"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.typoper);
    ModeleOperation op;
    op.Typoper = c.typoper;
    op.NomOper = "FINITION";
    for (auto* col : {op.colTrajet.get(), op.colTrajet2.get()})
      for (const auto& r : std::vector<std::vector<double>>{
               {-2, 0, 0, 0, c.sansFond, 0, 0, 0}, {0, 0.106, 0.01, -0.005, 0, 0, 0, 0}, {0, 0.103, 0.07, -0.005, 0, 0, 0, 0}})
        for (const double v : r) col->Add(v);
    EXPECT_EQ(gouge::RefuserTrajetEntaillant(ensemble, comps[0]->Name(), "MUR", op, outil),
              std::string("OPERATION MUR FINITION NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : 2.000 mm\r\n"
                          "Position : X 103 Y 70 Z -5\r\n") +
                  c.queFaire);
    EXPECT_EQ(op.Etat, -1);
  }
}

// The toolpath held as the tool is held: the same box part, the library's FM2T-10 (Ø10, 22 mm
// of flutes, 62 out of its holder, whose nose is Ø16 for 60 mm then Ø63) contouring its side
// X 100 with its centre at x = 105 (the cutter only touches) from y 10 to 70 at Z -70. The
// holder's nose, its bottom at -70 + 62 = -8, is 8 - 5 = 3 across the side and 8 under the top:
// 3 deep, at the path's start (105, 10, -70). The tool would have to stand 62 + 8 = 70 out of its
// holder, or its tip stay at 0 - 62 = Z -62. At Z -62 the path is clear.
TEST_F(ControleGougeAssemblage, AToolpathBringingTheHolderIntoThePartIsRefusedSayingWhatToDo) {
  ModeleOutil outil;
  outil.FamilOutil = "FM";
  outil.Diametre = 10;
  outil.LongUtil = 22;
  outil.LongOutil = 62;
  outil.OptAttache = 1;
  outil.AttacheD2 = 16, outil.AttacheL2 = 60;
  outil.AttacheD1 = 63, outil.AttacheL1 = 32;
  for (const double z : {-70.0, -62.0}) {
    SCOPED_TRACE(z);
    ModeleOperation op;
    op.Typoper = 16;
    op.NomOper = "FINITION";
    for (auto* col : {op.colTrajet.get(), op.colTrajet2.get()})
      for (const auto& r : std::vector<std::vector<double>>{
               {-2, 0, 0, 0, 1, 0, 0, 0}, {0, 0.105, 0.01, z / 1000, 0, 0, 0, 0}, {0, 0.105, 0.07, z / 1000, 0, 0, 0, 0}})
        for (const double v : r) col->Add(v);
    const std::string refus = gouge::RefuserTrajetEntaillant(ensemble, comps[0]->Name(), "MUR", op, outil);
    if (z > -65) {
      EXPECT_EQ(refus, "");
      EXPECT_EQ(op.Etat, 0);
      continue;
    }
    EXPECT_EQ(refus,
              "OPERATION MUR FINITION NON TRAITEE\r\nLE PORTE-OUTIL ENTRE DANS LA PIECE\r\nLe nez du porte-outil (Ø16) "
              "entre dans la pièce\r\nProfondeur : 3.000 mm\r\nPosition : X 105 Y 10 Z -70\r\nOutil D10 sorti de 62 mm : "
              "choisir un outil sorti d'au moins 70 mm de son porte-outil (Longueur de l'outil hors broche), ou limiter "
              "la profondeur à Z-62 à cet endroit");
    EXPECT_EQ(op.Etat, -1);
  }
}

}  // namespace

// A steep face facing up is told where it crosses a height, where the nodes only sample it: a
// block 40 x 40, 20 high (top Z 0), with a conical hole about (20, 20) narrowing going down, R10
// at its floor (Z -20) and R11 at the top, its wall leaning 1 in 20. At Z -9 the wall stands
// 10 + 11 / 20 = 10.55 from the axis, between the nodes 10.5 and 10.6 out (x 30.5, 30.6: the
// first below Z -9, at Z -10, the second over it): from x 30.451 the face is within 0.1, which
// the map's own probe does not see; from x 30.44 it is not. Over the top and under the floor no
// face crosses. A hole widening going down (R10 at the top, R11 at its floor) hangs over its
// floor: its face looks down and is not held so.
TEST(CarteGouge, ASteepFaceFacingUpIsToldWhereItCrossesAHeight) {
  auto trou = [](double rBas, double rHaut) {
    const gp_Ax2 axe(gp_Pnt(0.02, 0.02, -0.02), gp_Dir(0, 0, 1));
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.04, 0.04, 0)).Shape(),
                           BRepPrimAPI_MakeCone(axe, rBas, rHaut, 0.02).Shape())
        .Shape();
  };
  const auto carte = CartePiece::DepuisSolide(trou(0.010, 0.011), {});
  const auto matiere = gouge::MatiereDe(carte);
  const struct {
    double x, r, z;
    bool pente;
  } cas[] = {{30.451, 0.1, -9, true}, {30.44, 0.1, -9, false}, {30.2, 0.36, -9, true},
             {30.451, 0.1, 0.5, false}, {30.451, 0.1, -20.5, false}, {20 - 10.451, 0.1, -9, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.r) + " " + std::to_string(c.z));
    EXPECT_EQ(carte->PenteTraverse(c.x, 20, c.r, c.z), c.pente);
    EXPECT_EQ(matiere(c.x, 20, -c.r, c.z), c.pente);
  }
  // The map's own probe finds nothing within 0.1 of x 30.451 over Z -9.
  EXPECT_FALSE(matiere(30.451, 20, 0.1, -9));
  const auto surplomb = CartePiece::DepuisSolide(trou(0.011, 0.010), {});
  EXPECT_FALSE(surplomb->PenteTraverse(30.451, 20, 0.2, -9));
}
