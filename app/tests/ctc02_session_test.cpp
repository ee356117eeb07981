// Faces of the tub NIST CTC 02 and of piattello (the shared parts) and of a bent plate of our own,
// each picked alone in ardel's scripted session as a user does it (the part inserted, an origin typed, a
// milling phase, the face picked, the proposal confirmed, the phase coded): each program runs
// through rs274 at the tools' real radii to its end, cuts nothing of the part, and is held with
// each tool as it stands in the spindle (flutes, body, holder); a face refused gets a box that
// says what to do.
//
// - The tub (680 x 860 x 400): its rim top at z 0, a 290 deep cavity, side bosses whose end
//   faces stand upright at x ±265 (z -275..-95) and y -40, 820 (z -240..-40), an underside at
//   z -330 with bosses standing to z -360. Set up from the top: the origin typed on the rim's
//   vertex (-225.015, 0, 0), no rotation; turned over: on the underside's vertex (-214.334,
//   35.666, -330), turned 180° about X (the program's Z the part's -Z, its Y the part's -Y).
// - The bent plate: a plate 2 thick whose top, the floor, lies at Z 0 over x 0..100,
//   y 0..60 and bends up on both long sides through R6.35 rounds into flanges whose inner
//   faces stand at y -6.35 and 66.35 up to Z 20; open at its ends x 0 and x 100. The origin
//   at the floor's corner (0, 0, 0). Its rounds written as quarter ellipses, whose surface
//   tells nothing of which way they turn, were read as openings (a pocket open all round,
//   cleared out to the floor's edges, into the rounds) or left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Elips.hxx>
#include <gp_Circ.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/held_tool.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

gp_Pnt YZ(double y, double z) { return gp_Pnt(0, y * mm, z * mm); }

// The bent plate: its section in the plane x 0 (y, z; mm), run along X for 100. The rounds of
// its top are quarter circles R6.35, or quarter ellipses 6.35 across and `rz` high (a surface of
// no kind a cutter knows, as some CAD systems write a sheet's bends), run about +X (`versX`) or
// -X: the surfaces' own sense one way or the other under the faces.
TopoDS_Shape PlaquePliee(bool versX, double rz = 6.35) {
  constexpr double r = 6.35, e = 2, h = 20, l = 60;
  const double c45 = std::sqrt(0.5);
  BRepBuilderAPI_MakeWire w;
  auto ligne = [&](gp_Pnt a, gp_Pnt b) { w.Add(BRepBuilderAPI_MakeEdge(a, b).Edge()); };
  // The arc from a through m to b.
  auto arc = [&](gp_Pnt a, gp_Pnt m, gp_Pnt b) {
    const gp_Circ c = Handle(Geom_Circle)::DownCast(GC_MakeArcOfCircle(a, m, b).Value()->BasisCurve())->Circ();
    const gp_Circ d(gp_Ax2(c.Location(), versX ? gp::DX() : -gp::DX()), c.Radius());
    // Along the circle's own sense from a, m comes before b: the edge runs from a to b; else
    // from b to a.
    auto u = [&](gp_Pnt q) { return std::fmod(ElCLib::Parameter(d, q) - ElCLib::Parameter(d, a) + 4 * M_PI, 2 * M_PI); };
    const Handle(Geom_Circle) k = new Geom_Circle(d);
    w.Add(u(m) < u(b) ? BRepBuilderAPI_MakeEdge(k, a, b).Edge() : BRepBuilderAPI_MakeEdge(k, b, a).Edge());
  };
  // A round of the top: the quarter about `centre` from a to b.
  auto quart = [&](gp_Pnt a, gp_Pnt centre, gp_Pnt b) {
    if (std::fabs(rz - r) < 1e-12) {
      const gp_Vec ca(centre, a), cb(centre, b);
      arc(a, centre.Translated((ca + cb).Normalized() * r * mm), b);
      return;
    }
    const gp_Elips el(gp_Ax2(centre, versX ? gp::DX() : -gp::DX(), gp::DZ()), rz * mm, r * mm);
    const Handle(Geom_Ellipse) k = new Geom_Ellipse(el);
    auto u = [&](gp_Pnt q) { return std::fmod(ElCLib::Parameter(el, q) - ElCLib::Parameter(el, a) + 4 * M_PI, 2 * M_PI); };
    w.Add(u(b) < M_PI ? BRepBuilderAPI_MakeEdge(k, a, b).Edge() : BRepBuilderAPI_MakeEdge(k, b, a).Edge());
  };
  // The floor, the round up to the far flange's inner face, its top, its outer face and bend,
  // the underside, the near bend and flange back to the floor.
  ligne(YZ(0, 0), YZ(l, 0));
  quart(YZ(l, 0), YZ(l, rz), YZ(l + r, rz));
  ligne(YZ(l + r, rz), YZ(l + r, h));
  ligne(YZ(l + r, h), YZ(l + r + e, h));
  ligne(YZ(l + r + e, h), YZ(l + r + e, r));
  arc(YZ(l + r + e, r), YZ(l + (r + e) * c45, r - (r + e) * c45), YZ(l, -e));
  ligne(YZ(l, -e), YZ(0, -e));
  arc(YZ(0, -e), YZ(-(r + e) * c45, r - (r + e) * c45), YZ(-r - e, r));
  ligne(YZ(-r - e, r), YZ(-r - e, h));
  ligne(YZ(-r - e, h), YZ(-r, h));
  ligne(YZ(-r, h), YZ(-r, rz));
  quart(YZ(-r, rz), YZ(0, rz), YZ(0, 0));
  const TopoDS_Shape section = BRepBuilderAPI_MakeFace(w.Wire()).Face();
  return BRepPrimAPI_MakePrism(section, gp_Vec(100 * mm, 0, 0)).Shape();
}


// The origin as typed (mm, degrees about X, Y, Z): its frame in the part's (metres).
gp_Trsf RepereOrigine(const double o[6]) {
  gp_Trsf rx, ry, rz, t;
  rx.SetRotation(gp::OX(), o[3] * M_PI / 180);
  ry.SetRotation(gp::OY(), o[4] * M_PI / 180);
  rz.SetRotation(gp::OZ(), o[5] * M_PI / 180);
  t.SetTranslation(gp_Vec(o[0] * mm, o[1] * mm, o[2] * mm));
  return t * rz * ry * rx;
}

// A session of one face picked alone: the part, the origin typed, the face's point.
struct Seance {
  std::string nom, fichier;  // the shared part's file, or "" for the bent plate
  double o[6];               // the origin typed
  double x, y, z;            // a point of the face, mm, the part's frame
  std::string operations;    // the operation dialog's answer and what it opens ("": accepted as proposed)
};

struct Resultat {
  fs::path dir;
  std::string log;
  TopoDS_Shape piece;  // as it stands in the machine, metres
  std::shared_ptr<ModeleDocument> doc;
  fs::path programme;
  double dx = 0, dy = 0, dz = 0;  // G54's shift, mm
};

// Runs the session: the phase coded when `coder`; a face refused at its pick (`refus`) shows
// neither the selection nor the operation dialog.
Resultat Lancer(const Seance& s, bool coder = true, bool refus = false) {
  Resultat r;
  r.dir = fs::temp_directory_path() / ("ctc02 " + s.nom + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  TopoDS_Shape forme;
  std::string fichier;
  if (!s.fichier.empty()) {
    const fs::path source = userparts::SharedPart(ARDEL_SOURCE_DIR, s.fichier);
    if (source.empty()) return r;
    fichier = s.fichier;
    fs::copy_file(source, r.dir / fichier);
    forme = part_check::ReadStep(r.dir / fichier);
  } else {
    fichier = "plaque.step";
    // "Ellipse": the rounds quarter ellipses 6.5 high; "X": run about +X.
    const bool ellipse = s.nom.find("Ellipse") != std::string::npos;
    forme = userparts::WriteStep(PlaquePliee(ellipse && s.nom.find("EllipseX") != std::string::npos, ellipse ? 6.5 : 6.35),
                                 (r.dir / fichier).string());
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream t;
  t << "new assembly\ninsert component " << fichier << "\nname face " << comp << " " << Num(s.x * mm) << " "
    << Num(s.y * mm) << " " << Num(s.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(s.o[0]) << " tbY=" << Num(s.o[1]) << " tbZ=" << Num(s.o[2])
    << " tbA=" << Num(s.o[3]) << " tbB=" << Num(s.o[4]) << " tbC=" << Num(s.o[5]) << " button bOK\ninsert coordsys\n"
    << "save as essai.SLDASM\ndialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "select face " << comp << " Choisie\n"
    << (refus ? "" : "dialog button bOK\n" + (s.operations.empty() ? std::string("dialog button OK\n") : s.operations))
    << "command Opérations d'usinage\n";
  if (coder && !refus)
    t << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(r.dir, t.str());
  EXPECT_TRUE(fin.finie && fin.normale) << fin.log;
  EXPECT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  r.log = fin.log;
  r.programme = r.dir / "essai_F10.ngc";
  if (!fs::exists(r.dir / "essai.Vek")) return r;
  r.doc = std::make_shared<ModeleDocument>();
  r.doc->Charger((r.dir / "essai.Vek").string());
  for (const auto& og : *r.doc->Origines)
    if (og && og->Nom == "G54") r.dx = og->DecalX * 1000, r.dy = og->DecalY * 1000, r.dz = og->DecalZ * 1000;
  gp_Trsf decal;
  decal.SetTranslation(gp_Vec(r.dx * mm, r.dy * mm, r.dz * mm));
  r.piece = BRepBuilderAPI_Copy(forme, true, false).Shape().Moved(TopLoc_Location(decal * RepereOrigine(s.o).Inverted()));
  return r;
}

// The coded program through rs274 to its end, held against the part by the gouge check and with
// each tool as the shipped library holds it.
void ControlerProgramme(const Resultat& r) {
  ASSERT_TRUE(fs::exists(r.programme)) << r.log;
  ModeleDocument& d = *r.doc;
  // The part where the document's toolpaths stand: a pocket's walls are held where the part
  // leaves its section at each level, as its strategy reads it.
  const auto carte = gouge::CartePiece::DepuisSolide(r.piece, {});
  const auto rep = rs274_check::Check(d, r.programme, r.dir, gouge::MatiereDe(carte));
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  for (const auto& f : part_check::Gouges(d, r.dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  for (const auto& f : held_tool::HoldAgainstPart(d, r.piece, ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb",
                                                   r.dir / "canon.txt", r.programme, r.dx, r.dy, r.dz))
    ADD_FAILURE() << f;
}

void Nettoyer(const Resultat& r) {
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The feeds of the interpreted program, in the program's frame (mm).
std::vector<rs274_check::Motion> Avances(const Resultat& r) {
  return rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "", r.dx, r.dy, r.dz);
}

constexpr double kHaut[6] = {-225.015, 0, 0, 0, 0, 0};
constexpr double kRetourne[6] = {-214.334, 35.666, -330, 180, 0, 0};

}  // namespace

namespace {

// ---- the side bosses' end faces --------------------------------------------------------------
//
// Flat ends of round or oval bosses: upright planes whose outlines are circles across Z or
// splines, seen from the tool as a stretch of their plane. The proposal's contour runs that
// stretch from the top of the face down to its foot, its safety Z clear of the part's top.

struct Bout {
  const char* nom;
  bool retourne;
  double x, y, z;      // a point of the face, mm, the part's frame
  const char* boite;   // the start of the first box
  double pied, atteint;  // coded: the foot's Z and the lowest Z the tool as held reaches (mm)
};

void PrintTo(const Bout& b, std::ostream* os) { *os << b.nom; }

// From the top, the end y -40 (the disk R100 about (0, -40, -140)) is Z -40 .. -240. The
// finishing D10 runs at y -45; 62 mm above its tip, the holder's nose (Ø16) reaches y -37,
// where the boss's side (a cone from R100 at y -40 to R102.06 at y -0.68) stands
// R = 100 + 3 x 2.06 / 39.32 = 100.157 from the axis: its top at Z -140 + 100.157 = -39.843, the
// tip no lower than -39.843 - 62 = -101.843. Turned over (Z = -z - 330), the foot z -40 is
// Z -290, the cone's lowest point there z -240.157 is Z -89.843: the tip no lower than -151.843.
// The end x 265 (z -95 .. -275) lies under the ear's flange (x up to 327 from z -47 up) from
// the top: out of reach; turned over, its foot z -95 is Z -235.
const Bout kBouts[] = {
    {"DisqueDessus", false, 0, -40, -60, "PAROI USINEE AU-DESSUS DE SON PIED", -240, -101.843},
    {"OvaleDessus", false, 265, 200, -100, "ENTITE HORS DE PORTEE DE L'OUTIL", 0, 0},
    {"DisqueRetourne", true, 0, -40, -60, "PAROI USINEE AU-DESSUS DE SON PIED", -290, -151.843},
    {"OvaleRetourne", true, 265, 200, -100, "PAROI USINEE AU-DESSUS DE SON PIED", -235, -116.85},
};

class BoutDeBossage : public ::testing::TestWithParam<Bout> {};

TEST_P(BoutDeBossage, TheProposalPassesItsOwnChecks) {
  RS274_REQUIRE_OR_SKIP();
  const Bout& b = GetParam();
  Seance s{b.nom, "ctc02.stp", {}, b.x, b.y, b.z, ""};
  std::copy(b.retourne ? kRetourne : kHaut, (b.retourne ? kRetourne : kHaut) + 6, s.o);
  const Resultat r = Lancer(s, true, b.pied == 0);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc02.stp not found";
  EXPECT_EQ(r.log.find("Z sécurité doit être > Z approche"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("ERREUR ARDEL"), std::string::npos) << r.log;
  const std::string premiere = ardel_session::PremiereBoite(r.log, {}, 1000);
  EXPECT_EQ(premiere.find(b.boite), 5u) << premiere;
  if (b.pied == 0) {
    EXPECT_FALSE(fs::exists(r.programme));
    return Nettoyer(r);
  }
  // The box names the foot and the lowest Z the tool as held reaches.
  EXPECT_NE(r.log.find("son pied est à Z " + Num(b.pied)), std::string::npos) << r.log;
  double atteint = 0;
  const size_t a = r.log.find("n'atteint que Z ");
  ASSERT_NE(a, std::string::npos) << r.log;
  atteint = std::atof(r.log.c_str() + a + 16);
  EXPECT_NEAR(atteint, b.atteint, 0.05);
  ASSERT_TRUE(r.doc);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  ControlerProgramme(r);
  // Down to what the tool reaches, no lower.
  double bas = 1e9;
  for (const auto& m : Avances(r)) bas = std::min({bas, m.start.z, m.end.z});
  EXPECT_NEAR(bas, atteint, 1e-3);
  Nettoyer(r);
}

INSTANTIATE_TEST_SUITE_P(Ctc02, BoutDeBossage, ::testing::ValuesIn(kBouts),
                         [](const ::testing::TestParamInfo<Bout>& i) { return std::string(i.param.nom); });

// ---- the underside among its bosses -------------------------------------------------------------
//
// Turned over, the underside z -330 is the program's Z 0: x -214.334 .. 214.334 is X 0 ..
// 428.668, y 35.666 .. 744.334 is Y 0 .. -708.668. Its outline is openings (the tub's sides fall
// away through R25 rounds) round one island, the big boss's foot (x ±146.062, y 103.938 ..
// 476.062: X 68.272 .. 360.396, Y -68.272 .. -440.396, its corners cut). The roughing D12 at
// 0.3 from the walls: its outermost ring keeps R 6 + 2 (its approach distance) beyond the
// openings less 6.3, 1.7 mm outside them (Y 1.7 along the side y 35.666, Y -710.368 along the
// one y 744.334), and is entered from 8 beyond. Before, no ring started on an opening: none was
// kept, the roughing was replaced by a contour of the island.
TEST(Ctc02Dessous, TheUndersideIsRoughedWhereTheToolFits) {
  RS274_REQUIRE_OR_SKIP();
  Seance s{"Dessous", "ctc02.stp", {}, 0, 600, -330, ""};
  std::copy(kRetourne, kRetourne + 6, s.o);
  const Resultat r = Lancer(s);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc02.stp not found";
  EXPECT_EQ(r.log.find("TRAJECTOIRE D'EBAUCHE VIDE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("box: "), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ControlerProgramme(r);
  std::vector<rs274_check::Motion> ebauche;
  for (const auto& m : Avances(r))
    if (m.operation.find("EBAUCHE") != std::string::npos && std::fabs(m.end.z) < 1e-6 && std::fabs(m.start.z) < 1e-6)
      ebauche.push_back(m);
  ASSERT_FALSE(ebauche.empty());
  double x0 = 1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& m : ebauche)
    for (const auto* p : {&m.start, &m.end}) x0 = std::min(x0, p->x), y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
  // Entered square to the side X 0 from 6 + 2 beyond it.
  EXPECT_NEAR(x0, -8, 0.01);
  EXPECT_NEAR(y1, 1.7, 0.01);
  EXPECT_NEAR(y0, -710.368, 0.01);
  // The floor between the island and the sides is cut: every point of the band along Y 0 (Y
  // -10 .. -60) and of the one along X 0 (X 10 .. 60, down to Y -350 where the side, x -214.334
  // up to y 390.449, turns in) within the tool's radius of a feed.
  auto coupe = [&](double x, double y) {
    for (const auto& m : ebauche)
      for (const auto& q : rs274_check::Sample(m, 2))
        if (std::hypot(q.x - x, q.y - y) <= 6 + 1e-6) return true;
    return false;
  };
  int manque = 0;
  for (double x = 10; x <= 418; x += 8)
    for (double y = -60; y <= -10; y += 10) manque += !coupe(x, y);
  for (double x = 10; x <= 60; x += 10)
    for (double y = -350; y <= -60; y += 10) manque += !coupe(x, y);
  EXPECT_EQ(manque, 0);
  Nettoyer(r);
}

// ---- a plate's floor bending up into flanges -----------------------------------------------------
//
// The floor x 0..100, y 0..60 at Z 0, its long sides rising through the rounds into flanges up to
// Z 20, open at its ends. Its walls are the rounds' feet, y 0 and y 60: the roughing D12 at 0.3
// keeps its centre within y 6.3 .. 53.7 at every level; the finishing D10 runs its centre at y 5
// and 55 down to Z 0. Rounds written as circles, as quarter ellipses 6.35 across and 6.5 high
// (of no kind a cutter knows) run either way round.
struct Pli {
  const char* nom;
};
void PrintTo(const Pli& p, std::ostream* os) { *os << p.nom; }
const Pli kPlis[] = {{"Plaque"}, {"PlaqueEllipse"}, {"PlaqueEllipseX"}};

class PlancherPlie : public ::testing::TestWithParam<Pli> {};

TEST_P(PlancherPlie, TheFloorIsClearedInsideItsRounds) {
  RS274_REQUIRE_OR_SKIP();
  Seance s{GetParam().nom, "", {0, 0, 0, 0, 0, 0}, 50, 30, 0, ""};
  const Resultat r = Lancer(s);
  EXPECT_EQ(r.log.find("box: "), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ASSERT_EQ(r.doc->Operations->Count(), 2);
  ControlerProgramme(r);
  double yMin = 1e9, yMax = -1e9, bas = 1e9;
  double fMin = 1e9, fMax = -1e9;
  for (const auto& m : Avances(r)) {
    bas = std::min({bas, m.start.z, m.end.z});
    const bool ebauche = m.operation.find("EBAUCHE") != std::string::npos;
    // The finishing's leads turn past the floor's open ends, in the air.
    if (!ebauche && (m.end.x < 0 || m.end.x > 100 || m.start.x < 0 || m.start.x > 100)) continue;
    for (const auto* p : {&m.start, &m.end}) {
      if (ebauche) yMin = std::min(yMin, p->y), yMax = std::max(yMax, p->y);
      else if (p->z < 1e-6) fMin = std::min(fMin, p->y), fMax = std::max(fMax, p->y);
    }
  }
  EXPECT_NEAR(bas, 0, 1e-6);
  EXPECT_NEAR(yMin, 6.3, 1e-3);
  EXPECT_NEAR(yMax, 53.7, 1e-3);
  EXPECT_NEAR(fMin, 5, 1e-3);
  EXPECT_NEAR(fMax, 55, 1e-3);
  Nettoyer(r);
}

INSTANTIATE_TEST_SUITE_P(Plis, PlancherPlie, ::testing::ValuesIn(kPlis),
                         [](const ::testing::TestParamInfo<Pli>& i) { return std::string(i.param.nom); });

}  // namespace

namespace {

// ---- piattello's upright round R0.4 in the corner x 16.6 / y -4 -----------------------------

// The shared part piattello (no stock, the origin typed at (0, 0, 132.5), no rotation: its top is
// Z 0). The round (16.7172, -3.8828, 77.325), R0.4 about (17, -3.6), from Z -67.35 up to Z -43,
// picked alone: nothing stands over it, but its contour runs on past its corners along the walls
// to the R1 round at (28.4, -3) and beyond. It was refused "ENTITE HORS DE PORTEE … de la matière
// la recouvre" for material the rays found over that other round. The Ø10 of the proposal turns
// in the corner at its radius of 5 and never touches a round of 0.4: that is the reason now given,
// with its advice; followed (the wall y = -4 the round joins, picked alone), the wall is coded.
TEST(PiattelloCongeChoisi, ItIsRefusedAsSmallerThanTheCutterAndTheWallItJoinsIsCoded) {
  RS274_REQUIRE_OR_SKIP();
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, "piattello.stp").empty())
    GTEST_SKIP() << "shared part piattello.stp not found";
  const Resultat r = Lancer({"piattello conge", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 16.7172, -3.8828, 77.325, ""});
  EXPECT_EQ(r.log.find("HORS DE PORTEE"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("box: CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 0.4 mm : l'outil D10 "
                       "tourne dans le coin à son rayon de 5 mm et ne la touche pas\r\nOpération non traitée\r\n"
                       "Sélectionner le fond ou la paroi que le congé raccorde, ou choisir un outil de rayon 0.4 mm au "
                       "plus"),
            std::string::npos)
      << r.log;
  EXPECT_FALSE(fs::exists(r.programme)) << r.log;
  Nettoyer(r);

  // The wall y = -4 that the round joins, picked alone: coded, held against the part.
  const Resultat p = Lancer({"piattello paroi", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 27.52, -4, 95.25, ""});
  EXPECT_EQ(p.log.find("NON TRAITEE"), std::string::npos) << p.log;
  EXPECT_EQ(p.log.find("NON CODEE"), std::string::npos) << p.log;
  ControlerProgramme(p);
  Nettoyer(p);
}

}  // namespace

namespace {

// ---- piattello's open floor beside a ledge ------------------------------------------------------

// The open floor (25.325, 24.9261, 86.5) (Z -46, 6 deep), open along y 4 from x 12.9 to 29.4;
// beyond that opening a ledge of the part rises to z 89 (Z -43.5): its top the strip x 13.1..16.6,
// y -3.5..-2.4, its edge y -2.4 up to x 16, then a chamfer to (16.6, -3). The D12's outermost ring
// ran 1.7 beyond the opening (y 2.3) and at (19.657, 2.3) stood 5.955 from the ledge's corner
// (16, -2.4): refused "L'OUTIL ENTAILLE LA PIECE / Profondeur : 0.045 mm / Position : X 19.657 Y 2.3
// Z -46". The ring now keeps its 0.3 off the ledge as off a wall: below the ledge's top every
// point it passes stands at least 6 + 0.3 from the ledge (its nearest end of a move, (20.237,
// 2.509), sqrt(4.237^2 + 4.909^2) = 6.485 from the corner); the floor codes, roughing and contour,
// and the program is held against the part.
TEST(PiattelloFondOuvert, TheRoughingKeepsOffTheLedgeBeyondTheOpeningAndCodes) {
  RS274_REQUIRE_OR_SKIP();
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, "piattello.stp").empty())
    GTEST_SKIP() << "shared part piattello.stp not found";
  const Resultat r = Lancer({"piattello rebord", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 25.325, 24.9261, 86.5, ""});
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ControlerProgramme(r);
  auto rebord = [](double x, double y) {
    auto seg = [&](double ax, double ay, double bx, double by) {
      const double dx = bx - ax, dy = by - ay;
      const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(x - ax - t * dx, y - ay - t * dy);
    };
    return std::min({seg(13.1, -2.4, 16, -2.4), seg(16, -2.4, 16.6, -3), seg(16.6, -3, 16.6, -3.5)});
  };
  double pres = 1e300, bas = 1e300;
  for (const auto& m : rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "POCHE EBAUCHE", r.dx, r.dy, r.dz))
    for (const auto& p : {m.start, m.end}) {
      bas = std::min(bas, p.z);
      if (p.z < -43.5 - 1e-3) pres = std::min(pres, rebord(p.x, p.y));
    }
  EXPECT_NEAR(bas, -46, 1e-3);
  EXPECT_GE(pres, 6.3 - 0.01);
  Nettoyer(r);
}

}  // namespace

namespace {

// ---- piattello's counterbore over the slot -------------------------------------------------

// The counterbore R5.5 about (38.007, -38.007) from the top (Z 0) down to Z -25, over a closed
// slot 14 wide (Z -50 .. -25) whose section is rounded R3: the top of one of its upper rounds lies
// 3.12 from the counterbore's axis, at Z -25, where the round is tangent to the counterbore's
// floor. The floor is left as a sliver of 15 mm² beyond it, (41.2116, -36.6899, 107.5), whose
// edge over the slot is a knife edge. Picked alone, it was made an outside contour along the
// slot's wall, whose finishing went 4.992 mm into the material, with the advice to pick the
// pocket's floor.
// The counterbore's wall stands all round above the slot: the floor asks for the whole
// counterbore, a closed pocket, one full turn of R5.5 about the axis at Z -25 (z 107.5), 25 deep. The
// proposal's roughing D12 does not go into it, and says so with the advice to take a smaller
// cutter; nothing cuts the part, no program is written.
TEST(PiattelloLamage, ItsFloorLeftOverTheSlotIsTheWholeCounterbore) {
  RS274_REQUIRE_OR_SKIP();
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, "piattello.stp").empty())
    GTEST_SKIP() << "shared part piattello.stp not found";
  const Resultat r = Lancer({"piattello lamage", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 41.2116, -36.6899, 107.5, ""});
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("fond de la poche"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("box: DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Outil D12 : choisir un outil plus petit"), std::string::npos) << r.log;
  EXPECT_FALSE(fs::exists(r.programme)) << r.log;
  ASSERT_TRUE(r.doc);
  ASSERT_EQ(r.doc->Entites->Count(), 1);
  const auto& eu = *r.doc->Entites->Item(1);
  EXPECT_EQ(eu.NomEU, "POCHE");
  const auto& g = *eu.colProfils;
  ASSERT_EQ(g.Count(), 24) << eu.NomEU;
  EXPECT_EQ(g(1), -2);
  EXPECT_EQ(g(2), 3);  // a closed pocket
  EXPECT_EQ(g(3), 2);  // its outline closed
  EXPECT_EQ(std::fabs(g(9)), 1);  // one arc
  for (const long i : {10L, 18L}) {
    EXPECT_NEAR(std::hypot(g(i) - 0.038007, g(i + 1) + 0.038007), 0.0055, 2e-6) << i;
    EXPECT_NEAR(g(i + 2), 0.1075, 1e-9) << i;  // the assembly's frame, where the part stands as read
    EXPECT_NEAR(g(i + 3), 0.025, 1e-9) << i;
  }
  EXPECT_NEAR(g(18), g(10), 1e-9);
  EXPECT_NEAR(g(19), g(11), 1e-9);
  EXPECT_NEAR(g(14), 0.038007, 2e-6);
  EXPECT_NEAR(g(15), -0.038007, 2e-6);
  Nettoyer(r);
}

// The advice followed: the roughing given the library's D8 (radius 4 and the side allowance 0.3
// fit in the R5.5), the contour the D4. The D8 cannot finish it: under the control's radius
// compensation it runs 4 beside its lead, which stands on the axis at best, and meets the far
// wall (4 + 4 > 5.5); the D4's centre runs 2 beside its lead, well inside. Both code, and the
// finishing puts the D4's edge on the drawn wall: its centre on the circle R3.5 about the axis,
// at the floor, Z -25 under the origin typed 132.5 over the part's zero.
TEST(PiattelloLamage, SmallerCuttersAsAdvisedCodeTheCounterbore) {
  RS274_REQUIRE_OR_SKIP();
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, "piattello.stp").empty())
    GTEST_SKIP() << "shared part piattello.stp not found";
  const std::string outils =
      "dialog Onglet=PROCESSUS button bNewOutil button bNewOutil \"ListOut=T3   - Fraise 2 tailles Ø8\" "
      "button bRemplaceOut Onglet=PROCESSUS click \"flexLop=CONTOUR POCHE\" \"ListOut=T1   - Fraise 2 tailles Ø4\" "
      "button bRemplaceOut button OK\n"
      "dialog \"lSousFamille=Fraise 2 tailles\" SSTab1=OUTIL button bRequete button bOK\ndialog Text2=FM2T-08 button bOK\n"
      "dialog \"lSousFamille=Fraise 2 tailles\" SSTab1=OUTIL button bRequete button bOK\ndialog Text2=FM2T-04 button bOK\n";
  const Resultat r =
      Lancer({"piattello lamage conseil", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 41.2116, -36.6899, 107.5, outils});
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ControlerProgramme(r);
  const auto canon = rt::ReadLines(r.dir / "canon.txt");
  double basEbauche = 1e300, loinEbauche = 0;
  for (const auto& m : rs274_check::FeedsInProgramFrame(canon, "POCHE EBAUCHE", r.dx, r.dy, r.dz))
    for (const auto& p : {m.start, m.end}) {
      basEbauche = std::min(basEbauche, p.z);
      loinEbauche = std::max(loinEbauche, std::hypot(p.x - 38.007, p.y + 38.007));
    }
  EXPECT_NEAR(basEbauche, -25, 1e-3);
  EXPECT_LE(loinEbauche, 5.5 - 4 - 0.3 + 1e-3);
  size_t auFond = 0;
  for (const auto& m : rs274_check::FeedsInProgramFrame(canon, "CONTOUR POCHE", r.dx, r.dy, r.dz))
    if (m.kind == rs274_check::Motion::Arc && std::fabs(m.start.z + 25) < 1e-3) {
      ++auFond;
      for (const auto& p : rs274_check::Sample(m, 0.5)) EXPECT_NEAR(std::hypot(p.x - 38.007, p.y + 38.007), 3.5, 0.01);
    }
  EXPECT_GT(auFond, 0u) << "no arc of the contour at the floor";
  Nettoyer(r);
}

}  // namespace

namespace {

// ---- piattello's ledge beside a block ---------------------------------------------------------------

// The ledge's top (14.85, -2.95, 89) (Z -43.5, 43.5 deep): the strip x 13.1..16.6, y -3.5..-2.4,
// against the wall y -3.5 (its round up to the wall y -4) and open on its three other sides. Beyond
// the opening the part rises again to z 92.5 (Z -40): a block whose side, up to z 90.8 where its top
// is chamfered, runs along y 4 to x 10.067, turns through R0.2 into the plane through (10.259,
// 4.145) and (10.892, 6.354) (normal (0.961262, -0.275637)), then R0.5 into x 11. The D12's single
// pass, 6.3 off the wall (y 2.8), ran from x 7.021 to 22.114 and went into the block: refused "L'OUTIL
// ENTAILLE LA PIECE / Profondeur : 0.043 mm / Position : X 16.071 Y 2.8 Z -43.5". It is now cut
// before the block at the levels the block stands above, where the tool, looked for 6.25 about it
// over the wall (0.05 kept for the wall), meets the plane: 0.961262 x - 9.49093 = 6.25, x 16.375;
// entered at its other end beyond the opening. Left, and said: the ledge's end by the block, from
// x 13.1, the points 0.3 off the wall that the pass's end at (16.375, 2.8) passes more than 6.05
// off: up to x 16.375 - sqrt(6.05^2 - 6^2) = 15.599 (to the grid's step where it thins out), y -3.2
// to -2.4. The floor codes, roughing and contour, and the program is held against the part.
TEST(PiattelloCorniche, TheRoughingStopsBeforeTheBlockBeyondTheOpeningAndSaysWhatIsLeft) {
  RS274_REQUIRE_OR_SKIP();
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, "piattello.stp").empty())
    GTEST_SKIP() << "shared part piattello.stp not found";
  const Resultat r = Lancer({"piattello corniche", "piattello.stp", {0, 0, 132.5, 0, 0, 0}, 14.85, -2.95, 89, ""});
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  const std::string tete = "box: POCHE EBAUCHE POCHE OUVERTE\r\nZONE NON EBAUCHEE\r\nDe X ";
  const size_t b = r.log.find(tete);
  ASSERT_NE(b, std::string::npos) << r.log;
  double x0, x1, y0, y1, z0, z1;
  ASSERT_EQ(std::sscanf(r.log.c_str() + b + tete.size(), "%lf à X %lf, de Y %lf à Y %lf, de Z %lf à Z %lf", &x0, &x1,
                        &y0, &y1, &z0, &z1),
            6)
      << r.log;
  EXPECT_NEAR(x0, 13.1, 1e-9);
  EXPECT_NEAR(x1, 15.599, 0.1);
  EXPECT_NEAR(y0, -3.2, 0.02);
  EXPECT_NEAR(y1, -2.4, 1e-9);
  EXPECT_NEAR(z0, -43.5, 1e-9);
  EXPECT_GT(z1, -40);  // up to the first level the block does not reach
  ASSERT_TRUE(r.doc);
  ControlerProgramme(r);
  // The block's side below its chamfer, sampled every 5 µm.
  std::vector<std::array<double, 2>> bloc;
  auto ligne = [&](double ax, double ay, double bx, double by) {
    const int n = static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 0.005));
    for (int k = 0; k <= n; ++k) bloc.push_back({ax + (bx - ax) * k / n, ay + (by - ay) * k / n});
  };
  auto arc = [&](double cx, double cy, double r, double a0, double a1) {
    const int n = static_cast<int>(std::ceil(r * std::fabs(a1 - a0) / 0.005));
    for (int k = 0; k <= n; ++k) {
      const double a = a0 + (a1 - a0) * k / n;
      bloc.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
  };
  ligne(0, 4, 10.066789, 4);
  arc(10.066789, 4.2, 0.2, -M_PI / 2, std::atan2(4.144873 - 4.2, 10.259041 - 10.066789));
  ligne(10.259041, 4.144873, 10.892484, 6.353950);
  arc(11.373115, 6.216132, 0.5, std::atan2(6.353950 - 6.216132, 10.892484 - 11.373115), std::atan2(6.548976 - 6.216132, 11 - 11.373115));
  ligne(11, 6.548976, 11, 12);
  double pres = 1e300, bas = 1e300, xMin = 1e300;
  for (const auto& m : rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "POCHE EBAUCHE", r.dx, r.dy, r.dz))
    for (const auto& p : {m.start, m.end}) {
      bas = std::min(bas, p.z);
      if (p.z > -41.7) continue;
      xMin = std::min(xMin, p.x);
      for (const auto& q : bloc) pres = std::min(pres, std::hypot(p.x - q[0], p.y - q[1]));
    }
  EXPECT_NEAR(bas, -43.5, 1e-3);
  EXPECT_NEAR(xMin, 16.375, 0.01);
  EXPECT_GE(pres, 6.25 - 0.01);
  Nettoyer(r);
}

}  // namespace
