// A closed pocket whose walls are drafted (the pocket narrowing going down) and meet its floor
// through large rounds, its floor picked alone in ardel's scripted session, the proposal confirmed
// and the phase coded: the finishing contour runs each level of the walls on the section the part
// leaves there, its corners inside the walls' upright rounds; the program runs through rs274 to
// its end, cuts nothing of the part and is held with each tool as it stands in the spindle.
//
// - A block of our own, 160 x 120, 60 thick, its top at Z 0, with a pocket whose walls lean 3
//   degrees: 120 x 80 at the top (x 20..140, y 20..100), 50 deep, its floor at Z -50; the walls
//   meet each other through upright rounds R10 and the floor through rounds R10, so that the
//   floor's corners are points (the corner rounds' spherical ends shrink to them) and the walls'
//   corners stand farther in than the floor's edge pushed out square would put them.
// - The tub NIST CTC 02 (the shared parts): its 290 deep cavity, walls drafted 2 degrees, R25
//   rounds at the floor's foot (z -290) and in the upright corners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/held_tool.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;
constexpr double kPi = 3.14159265358979323846;

// The block's pocket: its walls lean kDepouille degrees from the top's outline x 20..140,
// y 20..100 at Z 0 down to the floor at Z -50.
constexpr double kDepouille = 3;
constexpr double kProfondeur = 50;
constexpr double kDroite = 140;  // the wall x 140 at the top

// The block with its pocket: the pocket's tool, a box over the pocket's top outline, its sides
// drafted about the block's top so that it narrows going down, its upright edges then its bottom
// edges rounded R10, cut out of the block.
TopoDS_Shape BlocAPocheDepouillee() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -60 * mm), gp_Pnt(160 * mm, 120 * mm, 0)).Shape();
  const TopoDS_Shape boite =
      BRepPrimAPI_MakeBox(gp_Pnt(20 * mm, 20 * mm, -kProfondeur * mm), gp_Pnt(kDroite * mm, 100 * mm, 10 * mm)).Shape();
  BRepOffsetAPI_DraftAngle depouille(boite);
  const gp_Pln neutre(gp_Pnt(0, 0, 0), gp::DZ());
  for (TopExp_Explorer ex(boite, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    const auto plan = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (plan.IsNull() || std::fabs(plan->Pln().Axis().Direction().Z()) > 0.5) continue;
    depouille.Add(f, gp::DZ(), -kDepouille * kPi / 180, neutre);
  }
  depouille.Build();
  const TopoDS_Shape outil = depouille.Shape();
  // Upright edges first (the drafted sides' meetings), then the bottom's.
  BRepFilletAPI_MakeFillet coins(outil);
  for (TopExp_Explorer ex(outil, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    if (std::fabs(c->Value(f).Z() - c->Value(l).Z()) > 1 * mm) coins.Add(10 * mm, e);
  }
  coins.Build();
  const TopoDS_Shape arrondi = coins.Shape();
  BRepFilletAPI_MakeFillet pied(arrondi);
  for (TopExp_Explorer ex(arrondi, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    if (c.IsNull()) continue;
    if (c->Value(f).Z() < (-kProfondeur + 0.01) * mm && c->Value(l).Z() < (-kProfondeur + 0.01) * mm) pied.Add(10 * mm, e);
  }
  pied.Build();
  return BRepAlgoAPI_Cut(bloc, pied.Shape()).Shape();
}

struct Resultat {
  fs::path dir;
  std::string log;
  TopoDS_Shape piece;  // as it stands in the machine, metres
  std::shared_ptr<ModeleDocument> doc;
  fs::path programme, fichier;
  double dx = 0, dy = 0, dz = 0;  // G54's shift, mm
};

// The floor picked alone at (x, y, z) (mm, the part's frame), the origin typed at o (mm, no
// rotation), the phase coded; with `brut`, the phase's stock a block 2 mm over the part.
Resultat Coder(const std::string& nom, const TopoDS_Shape* forme, const std::string& partage, double x, double y,
               double z, const double o[3], bool brut) {
  Resultat r;
  r.dir = fs::temp_directory_path() / ("poche depouillee " + nom + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  std::string fichier;
  TopoDS_Shape piece;
  if (forme) {
    fichier = "bloc.step";
    piece = userparts::WriteStep(*forme, (r.dir / fichier).string());
  } else {
    const fs::path source = userparts::SharedPart(ARDEL_SOURCE_DIR, partage);
    if (source.empty()) return r;
    fichier = partage;
    fs::copy_file(source, r.dir / fichier);
    piece = part_check::ReadStep(r.dir / fichier);
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream s;
  if (brut) {
    s << ardel_session::DebutFaceSousBloc(fichier, comp, x * mm, y * mm, z * mm, o[0], o[1], o[2]);
  } else {
    s << "new assembly\ninsert component " << fichier << "\nname face " << comp << " " << Num(x * mm) << " "
      << Num(y * mm) << " " << Num(z * mm) << " Choisie\n"
      << "dialog optSaisie=1 tbX=" << Num(o[0]) << " tbY=" << Num(o[1]) << " tbZ=" << Num(o[2])
      << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\n"
      << "save as essai.SLDASM\ndialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
      << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
      << "command Mise en place des composants\n"
      << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\n";
  }
  s << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(r.dir, s.str());
  EXPECT_TRUE(fin.finie && fin.normale) << fin.log;
  EXPECT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  r.log = fin.log;
  r.programme = r.dir / "essai_F10.ngc";
  r.fichier = r.dir / fichier;
  if (!fs::exists(r.dir / "essai.Vek")) return r;
  r.doc = std::make_shared<ModeleDocument>();
  r.doc->Charger((r.dir / "essai.Vek").string());
  for (const auto& og : *r.doc->Origines)
    if (og && og->Nom == "G54") r.dx = og->DecalX * 1000, r.dy = og->DecalY * 1000, r.dz = og->DecalZ * 1000;
  // The part stands on the origin typed without rotation: the machine's frame is the part's less
  // the origin, plus G54's shift.
  gp_Trsf t;
  t.SetTranslation(gp_Vec((r.dx - o[0]) * mm, (r.dy - o[1]) * mm, (r.dz - o[2]) * mm));
  r.piece = BRepBuilderAPI_Copy(piece, true, false).Shape().Moved(TopLoc_Location(t));
  return r;
}

// The coded program through rs274 to its end, held against the part by the gouge check and with
// each tool as the shipped library holds it. With `document`, its moves are also held against the
// document's toolpaths (the pocket's walls where the part leaves its section at each level): a
// check that takes minutes over the CTC 02 cavity's 290 000 blocks of roughing.
void ControlerProgramme(const Resultat& r, bool document) {
  ASSERT_TRUE(fs::exists(r.programme)) << r.log;
  ModeleDocument& d = *r.doc;
  if (document) {
    // The part where the assembly holds it, inserted at its own origin: the document's frame.
    const auto rep =
        rs274_check::Check(d, r.programme, r.dir, part_check::Matiere(part_check::MapOfStep(r.fichier)));
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended) << rep.log;
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
  } else {
    rs274_check::WriteToolTable(d, r.dir / "outils.tbl");
    const int status = rs274_check::Run(r.programme, r.dir / "outils.tbl", r.dir, r.dir / "canon.txt",
                                        r.dir / "rs274.txt", rs274_check::WorkOffsets(d));
    EXPECT_EQ(status, 0) << rt::ReadTextFile(r.dir / "rs274.txt");
    const auto lignes = rt::ReadLines(r.dir / "canon.txt");
    bool fin = false;
    for (const auto& l : lignes) fin = fin || l.find("PROGRAM_END") != std::string::npos;
    EXPECT_TRUE(fin) << rt::ReadTextFile(r.dir / "rs274.txt");
    std::vector<std::string> fautes;
    rs274_check::CheckToolChanges(lignes, fautes);
    for (const auto& f : fautes) ADD_FAILURE() << f;
  }
  const auto carte = gouge::CartePiece::DepuisSolide(r.piece, {});
  for (const auto& f : part_check::Gouges(d, r.dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  for (const auto& f : held_tool::HoldAgainstPart(d, r.piece, ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb",
                                                   r.dir / "canon.txt", r.programme, r.dx, r.dy, r.dz))
    ADD_FAILURE() << f;
}

void Nettoyer(const Resultat& r) {
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The finishing contour's feeds, in the program's frame (mm).
std::vector<rs274_check::Motion> AvancesDuContour(const Resultat& r) {
  return rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "CONTOUR", r.dx, r.dy, r.dz);
}

// ---- the block of our own -------------------------------------------------------------------
//
// The wall x 140 at the top leans in going down: at Z z it stands at x 140 - tan 3° |z|
// (tan 3° = 0.052408). The floor (Z -50) has the drafted box's bottom, x 22.620..137.380, for
// outline less the rounds' foot: a round R10 in the 93° between the floor and the wall touches
// them 10 / tan 46.5° = 9.490 from their meeting, the floor's edge at x 127.890, the wall's foot at
// Z -50 + 9.490 cos 3° = -40.523 (the rounds' top). The finishing D10 runs its levels 8.667 apart
// (Z -6.667 .. -50): those above the rounds' top contour the wall each as it stands there, the
// D10's centre 5 inside it: the wall's line at the level read off the part's facets (a plane's
// facets are the plane) and taken down to the thousandth, the centre 5 to 5.01 from the wall, the
// cutter's edge on it within 0.01 (the program's thousandths either way). Before, the section was
// kept 0.15 short of the first node of the part's map found beyond the wall (0 to 0.14 past it):
// the centre 5.01 to 5.16 from it. Held as one section at every level (the walls straight above
// their rounds), the levels would stand 0.454 (8.667 x tan 3°) farther off the wall at each level
// down, or the top one as far into it; before, all but the top one ran on the floor's edge, 11 to
// 12 inside.
struct Niveau {
  double z;    // the level, mm, the program's frame
  double mur;  // the wall x 140's x there
};
const Niveau kNiveaux[] = {{-6.667, 139.6506}, {-15.333, 139.1964}, {-24, 138.7422}, {-32.667, 138.2880}};

TEST(PocheDepouillee, EachWallLevelIsContouredOnItsOwnSection) {
  RS274_REQUIRE_OR_SKIP();
  const TopoDS_Shape bloc = BlocAPocheDepouillee();
  const double o[3] = {0, 0, 0};
  const Resultat r = Coder("bloc", &bloc, "", 80, 60, -kProfondeur, o, true);
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ASSERT_EQ(r.doc->Entites->Count(), 1);
  EXPECT_EQ(r.doc->Entites->Item(1)->NomEU, "POCHE");
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  ControlerProgramme(r, true);

  // Along the wall x 140's middle (y 40..80), at each level, the D10's centre farthest out.
  const auto avances = AvancesDuContour(r);
  ASSERT_FALSE(avances.empty()) << r.log;
  for (const Niveau& n : kNiveaux) {
    double x = -std::numeric_limits<double>::infinity();
    for (const auto& m : avances)
      for (const auto& p : rs274_check::Sample(m, 1))
        if (std::fabs(p.z - n.z) < 1e-3 && p.y > 40 && p.y < 80) x = std::max(x, p.x);
    EXPECT_GE(n.mur - x, 5.0 - 1e-3) << "Z " << n.z;
    EXPECT_LE(n.mur - x, 5.01) << "Z " << n.z;
  }
  Nettoyer(r);
}

// ---- the tub NIST CTC 02 ---------------------------------------------------------------------
//
// From the top, the origin typed on the rim's vertex (-225.015, 0, 0): the cavity's floor
// (0, 390, -290) is a closed pocket, roughed then contoured. Its walls are the floor's edge
// (x ±175.706, y 74.294 .. ) pushed out 25 + tan 2° (h - 25) at h above the floor; its upright
// corners R25, its floor's corners points. Its finishing contour was refused at Z -10.781, its
// corner run square past the upright round near (423.819, 51.196).
TEST(Ctc02Cavite, TheCavityFloorsContourCodesAlongItsDraftedWalls) {
  RS274_REQUIRE_OR_SKIP();
  const double o[3] = {-225.015, 0, 0};
  const Resultat r = Coder("ctc02", nullptr, "ctc02.stp", 0, 390, -290, o, false);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc02.stp not found";
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  ControlerProgramme(r, false);
  // The wall x 209.6 at Z -10.781 (the part's section there) stands at 209.6 + 0.781 tan 2° =
  // 209.627 at Z -10 and leans in by 50 tan 2° = 1.746 down to Z -60: the contour's levels there
  // stand as far apart along the wall x 209.6 (y 74.294 .. 380.106), the top one's centre 5 to
  // 5.01 inside the wall (as on the block above). (From Z -70 down the levels stand farther in
  // than the walls alone put them: the tool as held is kept clear there too.)
  const auto avances = AvancesDuContour(r);
  ASSERT_FALSE(avances.empty()) << r.log;
  auto plusLoin = [&](double z) {
    double x = -std::numeric_limits<double>::infinity();
    for (const auto& m : avances)
      for (const auto& p : rs274_check::Sample(m, 5))
        if (std::fabs(p.z - z) < 1e-3 && p.y > 150 && p.y < 350) x = std::max(x, p.x);
    return x;
  };
  // The program's X is the part's x + 225.015.
  const double mur10 = 209.6 + 0.7813 * std::tan(2 * kPi / 180) + 225.015;
  EXPECT_GE(mur10 - plusLoin(-10), 5.0 - 1e-3);
  EXPECT_LE(mur10 - plusLoin(-10), 5.01);
  EXPECT_NEAR(plusLoin(-10) - plusLoin(-60), 50 * std::tan(2 * kPi / 180), 0.15);
  Nettoyer(r);
}

// The same cavity under a block 2 mm over the part. The rim's top is not level all round: over
// some of the outline the levels in the block find nothing within reach, over the rest a boss far
// off. The roughing's levels there were cleared on the floor's edge on those sides, the first
// level under the rim out to its wall: that level's helix came down under 40 mm of block no level
// had cleared ("S'ENFONCE ... X 21.488 Y 74.525 Z 2", refused at coding). Now each level over the
// rim clears at least what the level under it clears, and the contour's levels there stay within
// it: the phase codes, the block taken down level by level as the tools are held.
// The contour's levels in the block (Z 32.235 .. -6.824, 9.765 apart from the block's top, Z 42)
// read nothing within reach of the rim's outline and take the section of the first level under
// it, Z -16.588, which stands on the drafted walls: those go on down the walls to where the held
// D10 stops reaching them (its levels ran on the floor's edge, 34 mm off the walls, from Z -16.588
// down: the widest section was read over the rim only). At Z -16.588 (h 273.412 over the floor)
// the wall x 209.396, X 434.411: the R25 at the foot is tangent to the floor at its edge, x 175.706,
// and to the wall leaning 2°, which stands 25 / cos 2° = 25.015 beyond that edge at h 25 and
// tan 2° x 248.412 = 8.675 further at h 273.412 (the same puts the wall at x 209.599 at Z -10.781,
// where the part's section reads 209.6). The D10's centre 5 to 5.01 inside it (about 0.13 more
// before the part's facets held the drafted walls' line). The box says down to which level the walls are finished.
TEST(Ctc02Cavite, UnderABlockTheLevelsOverTheRimClearWhatTheLevelUnderItClears) {
  RS274_REQUIRE_OR_SKIP();
  const double o[3] = {-225.015, 0, 0};
  const Resultat r = Coder("ctc02 bloc", nullptr, "ctc02.stp", 0, 390, -290, o, true);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc02.stp not found";
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  ControlerProgramme(r, false);
  // The roughing's feeds at Z 0 (the rim's level) come within a tool's radius of where the first
  // level under the rim turned its helix, X 21.488 Y 74.525 in the program's frame.
  double pres = std::numeric_limits<double>::infinity();
  for (const auto& m : rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), "EBAUCHE", r.dx, r.dy, r.dz))
    for (const auto& p : rs274_check::Sample(m, 1))
      if (std::fabs(p.z) < 1e-3) pres = std::min(pres, std::hypot(p.x - 21.488, p.y - 74.525));
  EXPECT_LT(pres, 6);
  double x = -std::numeric_limits<double>::infinity();
  for (const auto& m : AvancesDuContour(r))
    for (const auto& p : rs274_check::Sample(m, 5))
      if (std::fabs(p.z + 16.588) < 1e-3 && p.y > 150 && p.y < 350) x = std::max(x, p.x);
  EXPECT_GE(434.411 - x, 5.0 - 1e-3);
  EXPECT_LE(434.411 - x, 5.01);
  // The band the held D10 leaves, widest at Z -269.174: 46.9. Its walls' bands, each wall's own
  // where the tool stands clear nearer along it, taken on the allowance as far as the least of
  // them: moved by the whole of theirs, then offset out to the drafted walls' section, each level's
  // corners were rounded about the moved corner, 0.41 of the band further in (10 mm at Z -104.5),
  // the levels below held within that ring stood up to 1.2 further off, and the band grew to 52.4.
  EXPECT_NE(r.log.find("L'outil FRAISE 2T D10 laisse une bande de 46.9 mm "), std::string::npos) << r.log;
  EXPECT_NE(r.log.find(" mm le long des parois, qu'il ne finit que jusqu'à Z -16.588 (plus bas, il passe de "),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("\nPour finir les parois et usiner le fond jusqu'à elles, prenez "), std::string::npos)
      << r.log;
  Nettoyer(r);
}

}  // namespace
