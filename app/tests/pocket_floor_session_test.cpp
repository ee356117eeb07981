// A closed pocket's floor picked alone, in ardel's scripted session, the proposal confirmed and the
// phase coded: the floor walled all round is a closed pocket, roughed and finished as one, though
// its walls meet it across rounds (the walls then are not selected with it), and stays one when it
// is recognised again from its faces (every wall then selected with it); each program runs
// through rs274 at the tools' real radii to its end, cuts nothing of the part, and no rapid goes
// into the phase's block stock still uncut.
//
// - A plate of our own, 100 x 80, 20 thick, its top at Z 0, with a pocket 60 x 50 (x 20..80,
//   y 15..65) down to Z -12, its upright corners and the foot of its walls rounded R5: the floor
//   is the pocket's outline 5 mm inside the walls (x 25..75, y 20..60), its corners the points
//   where the spherical corners of the rounds touch it.
// - The plate NIST CTC 04 (the shared parts): its two pockets, R5 rounds at their floor and their
//   upright corners, floors at z 14.189 (Z -15.811 from the top at z 30).
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/held_reach.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

// The plate with its pocket: the pocket's tool, a box, rounded R5 along its upright and bottom
// edges, cut out of it.
TopoDS_Shape PlaqueAPoche() {
  const TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -20 * mm), gp_Pnt(100 * mm, 80 * mm, 0)).Shape();
  const TopoDS_Shape outil = BRepPrimAPI_MakeBox(gp_Pnt(20 * mm, 15 * mm, -12 * mm), gp_Pnt(80 * mm, 65 * mm, 10 * mm)).Shape();
  BRepFilletAPI_MakeFillet conges(outil);
  for (TopExp_Explorer ex(outil, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    // Every edge but those of the tool's top, above the plate.
    if (c->Value(f).Z() > 0 && c->Value(l).Z() > 0) continue;
    conges.Add(5 * mm, e);
  }
  conges.Build();
  return BRepAlgoAPI_Cut(plaque, conges.Shape()).Shape();
}

fs::path PieceCommune(const std::string& nom) { return userparts::SharedPart(ARDEL_SOURCE_DIR, nom); }

// The feeds of the interpreted program (its canonical output in `dir`), sampled 0.5 mm apart, in
// the program's frame: the work offset (dx, dy, dz) taken off.
std::vector<rs274_check::Point3> Avances(const fs::path& dir, double dx, double dy, double dz) {
  std::vector<rs274_check::Point3> avances;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (m.kind != rs274_check::Motion::Traverse)
      for (const auto& p : rs274_check::Sample(m, 0.5)) avances.push_back({p.x - dx, p.y - dy, p.z - dz});
  return avances;
}

// What the Ø10's feeds at or below z leave of the wall x = murX at (murX, y, z) (mm): the least
// distance from its axis to that point, less its radius.
double ResteAuMur(const std::vector<rs274_check::Point3>& avances, double murX, double y, double z) {
  double reste = std::numeric_limits<double>::infinity();
  for (const auto& p : avances)
    if (p.z <= z + 1e-6) reste = std::min(reste, std::hypot(p.x - murX, p.y - y) - 5);
  return reste;
}

struct Cas {
  const char* nom;
  const char* fichier;  // a shared part, or "" for the plate of our own
  double x, y, z;       // a point of the floor, mm, in the part's frame
  double ox, oy, oz;    // the origin as typed (mm), no rotation
  double cx, cy;        // a point of the floor's middle, mm, in the program's frame
  double zFond;         // the floor's Z in the program's frame
  // Where the finishing contour's tool stands when it rises to cancel its compensation (mm, the
  // program's frame; both 0: not looked at).
  double leveX = 0, leveY = 0;
  // A wall of the pocket standing on the rounds at the floor's foot (the program's frame, mm):
  // the plane x = murX, looked at over y murY0..murY1 and z murZ0..murZ1, above the rounds' top
  // and below the part's. Its side is finished to the drawing: some feed of the Ø10 stands within
  // 0.05 mm of every point of it (a face along Z is held exactly by the part's map; the feeds are
  // sampled 0.5 mm apart, 0.006 mm off a point at most).
  double murX = 0, murY0 = 0, murY1 = 0, murZ0 = 0, murZ1 = 0;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    // The floor's middle (50, 40), 25 mm from its outline on X, 20 on Y: only a pocket's clearing
    // comes there, never a contour of its outline with the Ø10 or the Ø12.
    // Its wall x = 20 above the rounds' top (Z -7).
    {"PlaqueAPoche", "", 50, 40, -12, 0, 0, 0, 50, 40, -12, 0, 0, 20, 25, 55, -6.5, -0.5},
    // The pockets' floors: x 45..175 on y 92.702..377.982 (and its mirror about x 0), the origin
    // at (-250, 0, 30): the middle of the wide part (110, 235) is at X 360 Y 235, 65 - 0.3 mm
    // (the contour's side allowance) beyond the reach of the groove a contour of its outline cut.
    // Its finishing contour, under G42, leaves on a line into its lead's centre, programmed from
    // X405.141 Y96.51 to X414.333 Y105.702 (along (1, 1) / √2): the control ends it with the
    // centre one radius (5) to the right of its end, (414.333 + 3.5355, 105.702 - 3.5355) =
    // (417.8685, 102.1665), and rises from there straight up, the compensation still on, before
    // G40 takes the centre back onto the lead's centre at the safety Z. (Cancelled down at the
    // floor, the rise would go from there to (414.333, 105.702) sideways.)
    // Their walls x = 40 (X 290) and x = -40 (X 210), standing from the rounds' top at z 19.189
    // (Z -10.811) to the top.
    {"Ctc04PocheDroite", "ctc04.stp", 110, 387.7, 14.189, -250, 0, 30, 360, 235, -15.811, 417.8685, 102.1665, 290, 150, 300, -10.3, -0.5},
    {"Ctc04PocheGauche", "ctc04.stp", -110, 387.7, 14.189, -250, 0, 30, 140, 235, -15.811, 0, 0, 210, 150, 300, -10.3, -0.5},
};

class FondDePoche : public ::testing::TestWithParam<Cas> {};

TEST_P(FondDePoche, AFloorWalledAllRoundIsAClosedPocketClearedWhole) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const bool commune = *c.fichier != 0;
  const fs::path source = commune ? PieceCommune(c.fichier) : fs::path();
  if (commune && source.empty()) GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("fond de poche " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const std::string fichier = commune ? std::string(c.fichier) : "plaque.step";
  TopoDS_Shape forme;
  if (commune) {
    fs::copy_file(source, dir / fichier);
    forme = part_check::ReadStep(dir / fichier);
  } else {
    forme = userparts::WriteStep(PlaqueAPoche(), (dir / fichier).string());
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream s;
  s << ardel_session::DebutFaceSousBloc(fichier, comp, c.x * mm, c.y * mm, c.z * mm, c.ox, c.oy, c.oz)
    << "command Opérations d'usinage\n"
    // Recognised again from its faces, the entity keeps its outline.
    << "call SnapInOper RecalculerTout 0\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n"
    << "save\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  EXPECT_EQ(log.find("NON CODEE"), std::string::npos) << log;
  EXPECT_EQ(log.find("NON TRAITEE"), std::string::npos) << log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  // The entity is the closed pocket (kind 3 in its first marker), not an outside contour.
  ASSERT_EQ(d->Entites->Count(), 1);
  const auto& eu = *d->Entites->Item(1);
  EXPECT_EQ(eu.NomEU, "POCHE");
  ASSERT_GE(eu.colProfils->Count(), 8);
  EXPECT_EQ((*eu.colProfils)(1), -2);
  EXPECT_EQ((*eu.colProfils)(2), 3);
  EXPECT_EQ((*eu.colProfils)(3), 2);  // closed
  // The part as the strategies read it, where the assembly holds it (inserted at its origin):
  // the pocket's section at each level.
  const std::vector<double> ici{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::shared_ptr<const gouge::CartePiece> carteIci =
      commune ? part_check::MapOfStep(dir / fichier, ici) : gouge::CartePiece::DepuisSolide(forme, ici);
  const auto matiere = gouge::MatiereDe(carteIci);
  // And the tools as held, against the part and the declared block (2 mm over the part on every
  // side), as the window holds them.
  Bnd_Box boite;
  BRepBndLib::AddOptimal(forme, boite, false, false);
  double bx0, by0, bz0, bx1, by1, bz1;
  boite.Get(bx0, by0, bz0, bx1, by1, bz1);
  std::vector<gouge::CarteBrut> blocIci{gouge::CarteBrut::Bloc(bx0 * 1000 - 2, by0 * 1000 - 2, bx1 * 1000 + 2,
                                                              by1 * 1000 + 2, bz1 * 1000 + 2)};
  app::Messages messages;
  app::Recalculer(*d, messages, {}, matiere, held_reach::Portee(carteIci, blocIci));
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  const auto rep = rs274_check::Check(*d, programme, dir, matiere);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;

  // Held against the part and the declared block (2 mm over the part on every side), in the
  // machine's frame: the program's plus G54's shift.
  double dx = 0, dy = 0, dz = 0;
  for (const auto& og : *d->Origines)
    if (og && og->Nom == "G54") dx = og->DecalX * 1000, dy = og->DecalY * 1000, dz = og->DecalZ * 1000;
  Bnd_Box b;
  BRepBndLib::AddOptimal(forme, b, false, false);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  // The part stands on the origin typed without rotation: the program's frame is the part's less
  // the origin.
  auto prog = [&](double v, double o) { return v * 1000 - o; };
  const auto carte = commune ? part_check::MapOfStep(dir / fichier, {1, 0, 0, 0, 1, 0, 0, 0, 1, (dx - c.ox) * mm, (dy - c.oy) * mm, (dz - c.oz) * mm, 1, 0, 0, 0})
                             : gouge::CartePiece::DepuisSolide(forme, {1, 0, 0, 0, 1, 0, 0, 0, 1, (dx - c.ox) * mm, (dy - c.oy) * mm, (dz - c.oz) * mm, 1, 0, 0, 0});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  const auto bloc = gouge::CarteBrut::Bloc(prog(x0, c.ox) - 2 + dx, prog(y0, c.oy) - 2 + dy, prog(x1, c.ox) + 2 + dx,
                                           prog(y1, c.oy) + 2 + dy, prog(z1, c.oz) + 2 + dz);
  for (const auto& f : part_check::RapidsIntoStock(*d, dir / "canon.txt", bloc)) ADD_FAILURE() << f;

  // The floor's middle is cleared down to the floor: a feed within 1 mm of it passes there, the
  // roughing cutter's radius (6) away at most.
  double plusPres = std::numeric_limits<double>::infinity();
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (m.kind == rs274_check::Motion::Traverse) continue;
    for (const auto& p : rs274_check::Sample(m, 1))
      if (p.z - dz < c.zFond + 1) plusPres = std::min(plusPres, std::hypot(p.x - dx - c.cx, p.y - dy - c.cy));
  }
  EXPECT_LE(plusPres, 6.0) << "the floor's middle (" << c.cx << ", " << c.cy << ") is left standing";

  // The pocket's wall above the rounds at its foot is cut: before, every level kept inside the
  // floor's edge and left a 5 mm band along the walls up to the top.
  if (c.murY1 > c.murY0) {
    const auto avances = Avances(dir, dx, dy, dz);
    double pire = 0;
    for (double y = c.murY0; y <= c.murY1; y += 5)
      for (double z = c.murZ0; z <= c.murZ1 + 1e-9; z += 0.5) pire = std::max(pire, ResteAuMur(avances, c.murX, y, z));
    EXPECT_LE(pire, 0.05) << "stock left on the wall X" << c.murX;
  }

  // Each cancel of the radius compensation is made as a machinist codes it: the tool rises
  // straight up from where the control holds its centre, the compensation still on, and the
  // centre goes back onto the programmed point only over the stock's top (Z 2).
  const auto lignes = rt::ReadLines(dir / "canon.txt");
  const auto mouvements = rs274_check::ParseCanon(lignes);
  size_t faits = 0, annulations = 0;
  bool compense = false;
  rs274_check::Motion derniereLevee;  // the rise before the last cancel, the floor level's
  for (const auto& l : lignes) {
    if (l.find("STRAIGHT_FEED(") != std::string::npos || l.find("STRAIGHT_TRAVERSE(") != std::string::npos ||
        l.find("ARC_FEED(") != std::string::npos)
      ++faits;
    if (l.find("cutter radius compensation on") != std::string::npos) compense = true;
    if (l.find("cutter radius compensation off") == std::string::npos || !compense) continue;
    compense = false;
    ++annulations;
    ASSERT_LE(faits, mouvements.size());
    size_t j = faits;
    // Rises at rapid, or at feed where the contour's levels are run in bands, each band left
    // upwards before the next is entered.
    auto monte = [](const rs274_check::Motion& m) {
      return m.kind == rs274_check::Motion::Traverse ||
             (m.kind == rs274_check::Motion::Feed && m.end.z > m.start.z + 1e-3 &&
              std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-3);
    };
    while (j > 0 && monte(mouvements[j - 1])) {
      const auto& m = mouvements[--j];
      EXPECT_LT(std::hypot(m.end.x - m.start.x, m.end.y - m.start.y), 1e-3) << "a rise made sideways: " << m.line;
      derniereLevee = m;
    }
    EXPECT_LT(j, faits) << "no rise before the cancel at " << l;
    if (faits < mouvements.size()) {
      const auto& apres = mouvements[faits];
      if (std::hypot(apres.end.x - apres.start.x, apres.end.y - apres.start.y) > 1e-3)
        EXPECT_GE(std::min(apres.start.z, apres.end.z) - dz, 2.0) << "the centre taken back low: " << apres.line;
    }
  }
  EXPECT_GE(annulations, 1u);
  if (c.leveX != 0 || c.leveY != 0) {
    EXPECT_NEAR(derniereLevee.start.x - dx, c.leveX, 1e-3) << derniereLevee.line;
    EXPECT_NEAR(derniereLevee.start.y - dy, c.leveY, 1e-3) << derniereLevee.line;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, FondDePoche, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace

namespace {

// An open pocket's floor picked alone on the shared part piattello (no stock, the origin typed
// at (0, 0, 132.5), no rotation: the top is Z 0), the proposal accepted and the phase coded. The
// floor (9.5, -34.5, 120.5) at Z -12, x 6.6..12.4 on y -58..-11, is open on three sides; on the
// fourth its wall x = 6.1 rises along Z from the top of an R0.5 round (Z -11.5) to the top. The
// program runs through rs274 to its end, cuts nothing of the part, and its feeds reach the wall:
// some feed of the Ø10 stands within 0.05 mm of 90 % of its points (every 2 mm along it, every
// 0.5 mm up from Z -11.4 to Z -0.5). Before, the contour ran on the floor's edge (x 6.6) at
// every level and left a 0.5 mm skin on the whole wall.
TEST(PocheOuverte, TheWallBehindASmallRoundIsFinishedToItsDrawing) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path source = PieceCommune("piattello.stp");
  if (source.empty()) GTEST_SKIP() << "shared part piattello.stp not found";
  const fs::path dir = fs::temp_directory_path() / ("poche ouverte " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy_file(source, dir / "piattello.stp");
  const std::string comp = "piattello-1";
  std::ostringstream s;
  s << "new assembly\ninsert component piattello.stp\nname face " << comp << " " << Num(9.5 * mm) << " "
    << Num(-34.5 * mm) << " " << Num(120.5 * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=0 tbY=0 tbZ=132.5 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\nselect coordsys G54\nselect component " << comp
    << " append\ndialog button bOK\ncommand Mise en place des composants\n"
    << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie && fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find("box:"), std::string::npos) << fin.log;
  const fs::path programme = dir / "essai_F10.ngc";
  ASSERT_TRUE(fs::exists(programme)) << fin.log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  ASSERT_EQ(d->Entites->Count(), 1);
  EXPECT_EQ(d->Entites->Item(1)->NomEU, "POCHE OUVERTE");
  const auto carteIci = part_check::MapOfStep(dir / "piattello.stp", {});
  const auto rep = rs274_check::Check(*d, programme, dir, gouge::MatiereDe(carteIci));
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  double dx = 0, dy = 0, dz = 0;
  for (const auto& og : *d->Origines)
    if (og && og->Nom == "G54") dx = og->DecalX * 1000, dy = og->DecalY * 1000, dz = og->DecalZ * 1000;
  // The part in the machine's frame: the program's plus G54's shift, the program's the part's
  // less the origin.
  const auto carte = part_check::MapOfStep(dir / "piattello.stp", {1, 0, 0, 0, 1, 0, 0, 0, 1, dx * mm, dy * mm,
                                                                    (dz - 132.5) * mm, 1, 0, 0, 0});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  const auto avances = Avances(dir, dx, dy, dz);
  int points = 0, atteints = 0;
  double pire = 0;
  for (double y = -57; y <= -12 + 1e-9; y += 2)
    for (double z = -11.4; z <= -0.5 + 1e-9; z += 0.5) {
      const double reste = ResteAuMur(avances, 6.1, y, z);
      ++points;
      atteints += reste <= 0.05;
      pire = std::max(pire, reste);
    }
  EXPECT_GE(atteints, 0.9 * points) << "the wall x 6.1 left standing, up to " << pire << " mm";
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

}  // namespace
