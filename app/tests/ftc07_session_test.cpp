// Floors of the rim NIST FTC 07 (the shared parts) and of a plate of our own, each picked alone in
// ardel's scripted session as a user does it (the part inserted, an origin typed, a milling
// phase, the face picked, the proposal confirmed, the phase coded): each program runs through
// rs274 at the tools' real radii to its end, cuts nothing of the part, and is held with each tool
// as it stands in the spindle (flutes, body, holder).
//
// - FTC 07 (312 x 136 x 223), set up along the part's +Y: the origin typed on the rim's vertex
//   (-152.859, 12.7, -111.353), turned -90 degrees about X, so that the program's X is x + 152.859,
//   its Y is -z - 111.353 and its Z is y - 12.7. Its floors meet their walls across R1.524 rounds,
//   and those walls lean back by a degree (draft planes), as a cast part's do. Such a round's wall
//   was not taken: the open floor (114.9454, -104.14, -83.826) lost two of its three walls from its
//   outline, whose wall and opening then no longer met (refused "TRAJECTOIRE D'EBAUCHE VIDE"); the
//   cavity's floor (0, -115.57, 0), walled all round only so, was a pocket of no depth, entered by
//   a helix of no drop that was coded as a G1 Z and a flat full circle beside the path.
// - A plate of our own: its top, the floor, at Z 0 over x 0..100, y 0..60, open at x 0 and along
//   y 0, bends up along y 60 through an R3 round into a wall leaning back by 5 degrees up to Z 20,
//   and meets an end block's side x 100 straight. Before, its outline kept the end's wall alone,
//   which met no opening (refused "TRAJECTOIRE D'EBAUCHE VIDE").
// - A plate of our own with a cavity 12 deep whose sides lean back by 5 degrees and meet its floor
//   across R3 rounds: before, a pocket of no depth, whose helix of no drop failed ("Plongée
//   hélice", an overflow) as FTC 07's cavity's was coded flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <TopoDS_Shell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "nccode/controle/ControleBrut.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

gp_Pnt YZ(double y, double z) { return gp_Pnt(0, y * mm, z * mm); }

// The plate bending up into a draft wall: its section in the plane x 0 (y, z; mm), run along X
// for 100, against an end block x 100..110 whose side rises straight from the floor's end. The round R3 about (60, 3) turns from the floor at (60, 0) to the wall, which leans
// back by 5 degrees: it meets the wall at (60 + 3 cos 5, 3 - 3 sin 5) = (62.9886, 2.7385); the
// wall reaches y 62.9886 + 17.2615 tan 5 = 64.4988 at Z 20.
TopoDS_Shape PlaqueAPente() {
  const double d = 5 * M_PI / 180, r = 3;
  const gp_Pnt t = YZ(60 + r * std::cos(d), r - r * std::sin(d));
  const double yHaut = 60 + r * std::cos(d) + (20 - (r - r * std::sin(d))) * std::tan(d);
  const double m = -(M_PI / 2 + d) / 2;  // half way from -90 to -5 degrees about the centre
  BRepBuilderAPI_MakeWire w;
  auto ligne = [&](gp_Pnt a, gp_Pnt b) { w.Add(BRepBuilderAPI_MakeEdge(a, b).Edge()); };
  ligne(YZ(0, 0), YZ(60, 0));
  w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(YZ(60, 0), YZ(60 + r * std::cos(m), r + r * std::sin(m)), t).Value()).Edge());
  ligne(t, YZ(yHaut, 20));
  ligne(YZ(yHaut, 20), YZ(70, 20));
  ligne(YZ(70, 20), YZ(70, -2));
  ligne(YZ(70, -2), YZ(0, -2));
  ligne(YZ(0, -2), YZ(0, 0));
  const TopoDS_Shape section = BRepBuilderAPI_MakeFace(w.Wire()).Face();
  const TopoDS_Shape plaque = BRepPrimAPI_MakePrism(section, gp_Vec(100 * mm, 0, 0)).Shape();
  // The end block x 100..110 standing straight from the floor's end.
  const TopoDS_Shape bout = BRepPrimAPI_MakeBox(gp_Pnt(100 * mm, 0, -2 * mm), gp_Pnt(110 * mm, 70 * mm, 20 * mm)).Shape();
  return BRepAlgoAPI_Fuse(plaque, bout).Shape();
}

// A plate 100 x 80 x 20 under Z 0 with a cavity 12 deep: the cavity's tool runs from the floor's
// rectangle x 20..80, y 15..65 at Z -12 to one wider by 22 tan 5 = 1.925 at Z 10 (its sides lean
// back by 5 degrees, as a casting's), rounded R3 along its bottom and its corner edges, cut out of
// the plate. The floor meets every wall only across a round.
TopoDS_Shape PlaqueACavite() {
  const TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -20 * mm), gp_Pnt(100 * mm, 80 * mm, 0)).Shape();
  // The frustum's corners: bottom (k 0..3) and top (k 4..7), each face a planar polygon.
  const double e = 22 * std::tan(5 * M_PI / 180);
  auto coin = [&](int k) {
    const double d = k < 4 ? 0 : e, z = k < 4 ? -12 : 10;
    const int i = k % 4;
    return gp_Pnt(((i == 1 || i == 2) ? 80 + d : 20 - d) * mm, (i >= 2 ? 65 + d : 15 - d) * mm, z * mm);
  };
  BRepBuilderAPI_Sewing couture(1e-7);
  auto face = [&](int a, int b, int c, int d) {
    couture.Add(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(coin(a), coin(b), coin(c), coin(d), true).Wire()).Face());
  };
  face(0, 3, 2, 1);
  face(4, 5, 6, 7);
  for (int i = 0; i < 4; ++i) face(i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i);
  couture.Perform();
  BRepBuilderAPI_MakeSolid solide(TopoDS::Shell(couture.SewedShape()));
  TopoDS_Shape tronc = solide.Solid();
  BRepClass3d_SolidClassifier dedans(tronc, gp_Pnt(50 * mm, 40 * mm, 0), 1e-7);
  if (dedans.State() == TopAbs_OUT) tronc.Reverse();
  BRepFilletAPI_MakeFillet conges(tronc);
  for (TopExp_Explorer ex(tronc, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    if (c->Value(f).Z() > 0 && c->Value(l).Z() > 0) continue;
    conges.Add(3 * mm, e);
  }
  conges.Build();
  return BRepAlgoAPI_Cut(plaque, conges.Shape()).Shape();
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

// A segment of a floor's wall side in the program's frame (mm).
struct Paroi {
  double x0, y0, x1, y1;
};

double Distance(const Paroi& p, double x, double y) {
  const double dx = p.x1 - p.x0, dy = p.y1 - p.y0, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((x - p.x0) * dx + (y - p.y0) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(x - p.x0 - t * dx, y - p.y0 - t * dy);
}

// A floor picked alone, its session, and what is worked out by hand for it.
struct Cas {
  const char* nom;
  int piece;            // 0 FTC 07, 1 the plate bending up, 2 the plate with a cavity
  double o[6];          // the origin typed
  double x, y, z;       // a point of the floor, mm, the part's frame
  const char* genre;    // the entity's kind as the operations name it
  double zFond;         // the floor's Z in the program
  bool bande;           // the held tools stop short of the walls: the box says so
  std::vector<Paroi> parois;  // the floor's edges along its walls (program frame): the roughing
                              // D12 at 0.3 keeps its centre 6.3 from them at every level
  double yMax;          // the plate: the roughing's outermost Y (NaN: not checked)
  // The D10's contour at the floor: how far its centre stands off each wall of `parois` (mm: its
  // radius and the band it leaves along that wall), and the box's line naming the bands wall by
  // wall (empty: not checked).
  std::vector<double> centreAuFond = {};
  const char* bandes = "";
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

constexpr double kFtc07[6] = {-152.859, 12.7, -111.353, -90, 0, 0};

const Cas kCas[] = {
    // The open floor: along its walls, the floor's edge from x 96.748 to 118.356 on z -95.116
    // (Y -16.237), the 45 degree wall's foot on to (139.566, -73.906) (X 292.425, Y -37.447), and
    // x 139.566 (X 292.425) down to z -71.348 (Y -40.005), where its opening starts. The held D10
    // (its Ø16 nose 62 mm over its tip) stands clear at the floor 2.1 off the 45 degree wall and
    // 0.6 off the straight one: its centre 5 + 0.6 = 5.6 from Y -16.237 and 5 + 2.1 = 7.1 from the
    // 45 degree wall; the wall X 292.425, 2.6 long, is left where the 45 degree wall's band runs
    // out past its end (not checked). Before, 2.1 off every wall: 7.1 from Y -16.237.
    {"Ouvert", 0, {}, 114.9454, -104.14, -83.826, "POCHE OUVERTE", -116.84, true,
     {{249.607, -16.237, 271.215, -16.237}, {271.215, -16.237, 292.425, -37.447}, {292.425, -37.447, 292.425, -40.005}},
     NAN, {5.6, 7.1, NAN},
     "Bande laissée par l'outil FRAISE 2T D10, paroi par paroi : 2.1 mm le long de la paroi de X 292.425 Y -40.005 à X "
     "292.425 Y -37.447 ; 2.1 mm le long de la paroi de X 292.425 Y -37.447 à X 271.215 Y -16.237 ; 0.6 mm le long de la "
     "paroi de X 271.215 Y -16.237 à X 249.607 Y -16.237."},
    // Its twin across the part's middle, x -> -x, z -> -z: the floor's edge from x -96.748 to
    // -118.356 on z 95.116 (X 56.111 .. 34.503, Y -206.469), the 45 degree wall's foot on to
    // (-139.566, 73.906) (X 13.293, Y -185.259), and x -139.566 up to z 71.348 (Y -182.701). Its
    // outline is read with the 45 degree edge from X 36.621 on Y -206.469 to (13.293, -183.141),
    // 2.118 / sqrt 2 = 1.5 further in than that foot: the D10 runs 0.6 off the straight wall (5.6
    // from Y -206.469) and 1.5 off that edge (5 + 1.5 + 1.5 = 8 from the foot).
    {"OuvertJumeau", 0, {}, -114.9454, -104.14, 83.826, "POCHE OUVERTE", -116.84, true,
     {{56.111, -206.469, 34.503, -206.469}, {34.503, -206.469, 13.293, -185.259}, {13.293, -185.259, 13.293, -182.701}},
     NAN, {5.6, 8, NAN},
     "Bande laissée par l'outil FRAISE 2T D10, paroi par paroi : 1.7 mm le long de la paroi de X 13.293 Y -182.701 à X "
     "13.293 Y -183.141 ; 1.5 mm le long de la paroi de X 13.293 Y -183.141 à X 36.621 Y -206.469 ; 0.6 mm le long de la "
     "paroi de X 36.621 Y -206.469 à X 56.111 Y -206.469."},
    {"Cavite", 0, {}, 0, -115.57, 0, "POCHE", -128.27, true, {}, NAN},
    // The wall sides y 60 from x 0 to 100 and x 100 from y 60 to 0; the roughing's passes reach
    // Y 60 - 6.3 = 53.7.
    {"PlaqueAPente", 1, {0, 0, 0, 0, 0, 0}, 50, 30, 0, "POCHE OUVERTE", 0, false, {{0, 60, 100, 60}, {100, 60, 100, 0}}, 53.7},
    // The cavity's floor, 12 below the plate's top.
    {"PlaqueACavite", 2, {0, 0, 0, 0, 0, 0}, 50, 40, -12, "POCHE", -12, false, {}, NAN},
};

// The entity's depth, from its walls' top to its floor (mm).
const std::map<std::string, double> kProfondeurs = {
    {"Ouvert", 116.84}, {"OuvertJumeau", 116.84}, {"Cavite", 128.27}, {"PlaqueAPente", 20}, {"PlaqueACavite", 12}};

struct Resultat {
  fs::path dir;
  std::string log;
  TopoDS_Shape piece;  // as it stands in the machine, metres
  std::shared_ptr<ModeleDocument> doc;
  fs::path programme;
  double dx = 0, dy = 0, dz = 0;  // G54's shift, mm
};

Resultat Lancer(const Cas& c, const double o[6]) {
  Resultat r;
  r.dir = fs::temp_directory_path() / ("ftc07 " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  TopoDS_Shape forme;
  std::string fichier;
  if (c.piece == 0) {
    const fs::path source = userparts::SharedPart(ARDEL_SOURCE_DIR, "ftc07.stp");
    if (source.empty()) return r;
    fichier = "ftc07.stp";
    fs::copy_file(source, r.dir / fichier);
    forme = part_check::ReadStep(r.dir / fichier);
  } else {
    fichier = "plaque.step";
    forme = userparts::WriteStep(c.piece == 1 ? PlaqueAPente() : PlaqueACavite(), (r.dir / fichier).string());
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream t;
  t << "new assembly\ninsert component " << fichier << "\nname face " << comp << " " << Num(c.x * mm) << " "
    << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(o[0]) << " tbY=" << Num(o[1]) << " tbZ=" << Num(o[2]) << " tbA=" << Num(o[3])
    << " tbB=" << Num(o[4]) << " tbC=" << Num(o[5]) << " button bOK\ninsert coordsys\n"
    << "save as essai.SLDASM\ndialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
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
  r.piece = BRepBuilderAPI_Copy(forme, true, false).Shape().Moved(TopLoc_Location(decal * RepereOrigine(o).Inverted()));
  return r;
}

// The coded program through rs274 to its end, held against the part by the gouge check and with
// each tool as the shipped library holds it.
void ControlerProgramme(const Resultat& r) {
  ASSERT_TRUE(fs::exists(r.programme)) << r.log;
  ModeleDocument& d = *r.doc;
  // The part where the document's toolpaths stand (the machine's frame): a closed pocket's walls
  // are held where the part leaves its section at each level, as its strategy reads it.
  const auto carte = gouge::CartePiece::DepuisSolide(r.piece, {});
  const auto matiere = gouge::MatiereDe(carte);
  // Every fault, each held against the part below.
  const auto rep = rs274_check::Check(d, r.programme, r.dir, matiere, std::numeric_limits<size_t>::max());
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  // The check holds a closed pocket's walls on the least section its strategy reads over the
  // whole outline; where a move comes nearer than that, it is held against the part itself: no
  // material within the tool's radius and its side allowance of its axis, over its tip.
  std::map<std::string, double> rayons;
  for (const auto& op : *d.Operations)
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil)
        rayons["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = t->Diametre / 2 + std::max(0.0, op->SurepXY);
  for (const auto& f : rep.faults) {
    const size_t a = f.find(": the tool centre at ("), b = f.find(" mm from the part, less than ");
    if (a == std::string::npos || b == std::string::npos || !rayons.count(f.substr(0, a))) {
      ADD_FAILURE() << f;
      continue;
    }
    double x = 0, y = 0, z = 0;
    std::sscanf(f.c_str() + a + 22, "%lf, %lf, %lf", &x, &y, &z);
    nc::MouvementCN m;
    m.x0 = m.x1 = x;
    m.y0 = m.y1 = y;
    m.z0 = m.z1 = z;
    if (carte->Atteint(&m, 1, rayons[f.substr(0, a)] - 1e-3, z)) ADD_FAILURE() << f;
  }
  for (const auto& f : part_check::Gouges(d, r.dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  for (const auto& f : held_tool::HoldAgainstPart(d, r.piece, ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb",
                                                   r.dir / "canon.txt", r.programme, r.dx, r.dy, r.dz))
    ADD_FAILURE() << f;
}

// The feeds of the interpreted program, in the program's frame (mm).
std::vector<rs274_check::Motion> Avances(const Resultat& r) {
  return rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "", r.dx, r.dy, r.dz);
}

class FondDeFtc07 : public ::testing::TestWithParam<Cas> {};

TEST_P(FondDeFtc07, TheFloorIsCodedWhereTheHeldToolStandsClear) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const Resultat r = Lancer(c, c.piece != 0 ? c.o : kFtc07);
  if (r.log.empty()) GTEST_SKIP() << "shared part ftc07.stp not found";
  for (const char* refus : {"TRAJECTOIRE D'EBAUCHE VIDE", "NON TRAITEE", "NON CODEE", "ERREUR ARDEL", " | 16 | "})
    EXPECT_EQ(r.log.find(refus), std::string::npos) << refus << "\n" << r.log;
  EXPECT_EQ(r.log.find("FOND USINE A DISTANCE DE SES PAROIS") != std::string::npos, c.bande) << r.log;
  if (c.bande) EXPECT_NE(r.log.find("le fond à Z " + Num(c.zFond) + " "), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ASSERT_EQ(r.doc->Operations->Count(), 2);
  for (const auto& op : *r.doc->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    EXPECT_EQ(op->NomEU, c.genre) << op->NomOper;
    EXPECT_NEAR(op->Profondeur, kProfondeurs.at(c.nom), 1e-3) << op->NomOper;
  }
  ControlerProgramme(r);

  double bas = 1e9, yMax = -1e9, pres = 1e9;
  int plats = 0, helices = 0;
  std::map<std::string, double> basParOperation;
  for (const auto& m : Avances(r)) {
    bas = std::min({bas, m.start.z, m.end.z});
    auto it = basParOperation.try_emplace(m.operation, 1e9).first;
    it->second = std::min({it->second, m.start.z, m.end.z});
    const bool ebauche = m.operation.find("EBAUCHE") != std::string::npos;
    // A full circle that ends where it starts at one height: no entry goes round so.
    if (m.kind == rs274_check::Motion::Arc && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-6) {
      if (std::fabs(m.end.z - m.start.z) < 1e-6) ++plats;
      else if (ebauche) ++helices;
    }
    if (!ebauche) continue;
    for (const auto* p : {&m.start, &m.end}) yMax = std::max(yMax, p->y);
    for (const auto& q : rs274_check::Sample(m, 0.5))
      for (const Paroi& w : c.parois) pres = std::min(pres, Distance(w, q.x, q.y));
  }
  // The contour at the floor's level, wall by wall: its centre as near each wall as the band the
  // held D10 needs there.
  if (!c.centreAuFond.empty()) {
    std::vector<double> auFond(c.parois.size(), 1e9);
    for (const auto& m : Avances(r)) {
      if (m.operation.find("CONTOUR") == std::string::npos || std::fabs(m.start.z - c.zFond) > 1e-3 ||
          std::fabs(m.end.z - c.zFond) > 1e-3)
        continue;
      for (const auto& q : rs274_check::Sample(m, 0.1))
        for (size_t j = 0; j < c.parois.size(); ++j) auFond[j] = std::min(auFond[j], Distance(c.parois[j], q.x, q.y));
    }
    for (size_t j = 0; j < c.parois.size(); ++j)
      if (!std::isnan(c.centreAuFond[j])) EXPECT_NEAR(auFond[j], c.centreAuFond[j], 0.01) << j;
    EXPECT_NE(r.log.find(c.bandes), std::string::npos) << c.bandes << "\n" << r.log;
  }
  EXPECT_EQ(plats, 0);
  // Both tools go down to the floor.
  for (const auto& [op, z] : basParOperation) EXPECT_NEAR(z, c.zFond, 1e-3) << op;
  // The closed pocket is entered by helices going down; the open ones from beyond their openings.
  if (std::string(c.genre) == "POCHE") EXPECT_GT(helices, 0);
  if (!c.parois.empty()) EXPECT_GE(pres, 6.3 - 1e-3);
  if (!std::isnan(c.yMax)) EXPECT_NEAR(yMax, c.yMax, 1e-3);
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

INSTANTIATE_TEST_SUITE_P(Ftc07, FondDeFtc07, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
