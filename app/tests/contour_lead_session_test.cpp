// Outside contours coded under the control's radius compensation from a declared block stock, a
// wall picked alone in ardel's scripted session, the proposal confirmed and the phase coded: the
// roughing's levels go down where the control puts the tool between two levels (where the offsets
// of the lead out of one level and the lead into the next cross), not at the lead's centre; the
// finishing, entered from the same lead's centre, comes down at feed where the roughing left the
// block standing, and the roughing's last lead is not ended by the control in block no level
// cleared. Each program runs through rs274 to its end, cuts nothing of the part, and no rapid
// goes into the block still uncut.
//
// - A plate of our own, its top at Z 0, 20 thick, stepped: x 0..100 on y 0..50, x 0..60 on
//   y 50..100, its upright corners rounded R 10, the step's inner one too. The block (2 mm over the part on every side)
//   stands beside the narrow part up to x 102: a Ø10 contour of the outline clears a groove
//   10.3 wide along the wall x 60, the block beyond it stays.
// - The plate NIST CTC 04 (the shared parts): its outline's step, a concave R 25 between the
//   slanted wall and the wall x 425 (the program's frame).
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Fuse.hxx>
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
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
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

// The plate: its body x 20..100, y 0..100, with two feet x 0..20 on y 0..20 and y 80..100, every
// upright edge rounded R 5 (the feet's inner corners too): its outline is one run of walls and
// rounds, tangent all round, the wall x 20 between the feet 20 in from the block's side.
TopoDS_Shape PlaqueEpaulee() {
  const TopoDS_Shape corps = BRepPrimAPI_MakeBox(gp_Pnt(20 * mm, 0, -20 * mm), gp_Pnt(100 * mm, 100 * mm, 0)).Shape();
  const TopoDS_Shape pied1 = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -20 * mm), gp_Pnt(30 * mm, 20 * mm, 0)).Shape();
  const TopoDS_Shape pied2 = BRepPrimAPI_MakeBox(gp_Pnt(0, 80 * mm, -20 * mm), gp_Pnt(30 * mm, 100 * mm, 0)).Shape();
  const TopoDS_Shape plaque = BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(corps, pied1).Shape(), pied2).Shape();
  BRepFilletAPI_MakeFillet conge(plaque);
  for (TopExp_Explorer ex(plaque, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    const gp_Pnt a = c->Value(f), b = c->Value(l);
    if (std::hypot(a.X() - b.X(), a.Y() - b.Y()) < 1e-7) conge.Add(5 * mm, e);
  }
  conge.Build();
  return conge.Shape();
}

fs::path PieceCommune(const std::string& nom) { return userparts::SharedPart(ARDEL_SOURCE_DIR, nom); }

struct Cas {
  const char* nom;
  const char* fichier;  // a shared part, or "" for the plate of our own
  double x, y, z;       // a point of the picked face, mm, in the part's frame
  double ox, oy, oz;    // the origin as typed (mm), no rotation
  // Runs of blocks the program must hold, one after the other (a regular expression, lines
  // joined by "\n"), worked by hand; none: not looked at.
  std::vector<std::string> blocs = {};
  // Where the control takes the tool's centre down from one level to the next (mm, the program's
  // frame) and how many times, worked by hand: the centre's descents there in the interpreter's
  // moves.
  struct Descente {
    double x, y;
    int n;
  };
  std::vector<Descente> descentes = {};
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    // The concave R 10 of the step, picked alone.
    // The wall x 20 between the feet, picked alone: the outline's contours are entered from over
    // the foot's top y 20, the roughing's lead's centre C (9.033, 33.3), 13 over the wall y 20.3,
    // in the block beside the wall x 20 (the groove along y 20.3 reaches y 30.3 only). Its levels
    // come back into C along (1, 1) / √2 and leave it along (1, -1) / √2 to (18.226, 24.108):
    // the control goes down 5 √2 below C, at (9.033, 26.229), from each of its 5 levels of 4.4
    // (Z -2.4 to -20) to the next: 4 descents there. Its last level is left as the
    // levels are, turned by a rapid over the block to (9.033 + 13 / √2, 33.3 - 13 / √2) =
    // (18.226, 24.108) before G40; the finishing, entered from (9.333, 33), comes down at feed to
    // its first level, Z -5.333, from where the roughing's first level cleared the block.
    {"PlaqueEpaulee", "", 20, 50, -10, 0, 0, 0,
     {"X9.033 Y33.3\nN[0-9]+ G0 Z5\nN[0-9]+ G0 X18.226 Y24.108\nN[0-9]+ G40\n",
      "G0 X9.333 Y33\nN[0-9]+ G0 Z[-0-9.]+\nN[0-9]+ G1 Z-5.333 F[0-9]+\nN[0-9]+ G42 D1\n"},
     {{9.033, 26.229, 4}}},
    // The concave R 25 of the step (175.851, 530.228, 15), and its mirror. Both contours are
    // entered from (438.3, 536.694), the roughing's lead's centre, 13 from the wall x 425.3 (the
    // finishing's from X 438): down to Z -2.571 there, the roughing's first level clears the block
    // round it to that depth only; its next levels go down at (438.3 - 5 √2, 536.694) =
    // (431.229, 536.694), where the offsets of the lead out along (1, -1) / √2 and the lead in
    // along (-1, -1) / √2 cross: its 7 levels of 32 / 7 (Z -2.571 to -30), 6 descents there. The
    // finishing comes down at feed to its first level, Z -6, from
    // over the block (Z 4). The roughing's last lead ends back at (438.3, 536.694): cancelled there
    // after the rise, the control would end it one radius square to it, at (434.764, 533.159),
    // 27.4 mm down into block no level cleared; a rapid over the block to the lead in's end
    // (438.3 - 13 / √2, 536.694 - 13 / √2) = (429.108, 527.502) turns it in the same inside corner
    // as the levels, at (431.229, 536.694), before G40.
    {"Ctc04Epaulement", "ctc04.stp", 175.851, 530.228, 15, -250, 0, 30,
     {"X438.3 Y536.694\nN[0-9]+ G0 Z35\nN[0-9]+ G0 X429.108 Y527.502\nN[0-9]+ G40\n",
      "G0 X438 Y536.694\nN[0-9]+ G0 Z4\nN[0-9]+ G1 Z-6 F[0-9]+\nN[0-9]+ G42 D1\n"},
     {{431.229, 536.694, 6}}},
    {"Ctc04EpaulementGauche", "ctc04.stp", -175.851, 530.228, 15, -250, 0, 30},
};

class ContourDansLeBrut : public ::testing::TestWithParam<Cas> {};

TEST_P(ContourDansLeBrut, TheContourComesDownAndLeavesWhereTheBlockIsCleared) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const bool commune = *c.fichier != 0;
  const fs::path source = commune ? PieceCommune(c.fichier) : fs::path();
  if (commune && source.empty()) GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("contour brut " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const std::string fichier = commune ? std::string(c.fichier) : "plaque.step";
  TopoDS_Shape forme;
  if (commune) {
    fs::copy_file(source, dir / fichier);
    forme = part_check::ReadStep(dir / fichier);
  } else {
    forme = userparts::WriteStep(PlaqueEpaulee(), (dir / fichier).string());
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream s;
  s << ardel_session::DebutFaceSousBloc(fichier, comp, c.x * mm, c.y * mm, c.z * mm, c.ox, c.oy, c.oz)
    << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n"
    << "save\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  EXPECT_EQ(log.find("NON CODEE"), std::string::npos) << log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  bool compense = false;
  for (const auto& op : *d->Operations) compense = compense || op->Typoper == 15 || op->Typoper == 16;
  EXPECT_TRUE(compense) << "no contour coded under compensation";
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;

  // Held against the part and the declared block, in the machine's frame: the program's plus
  // G54's shift; the part stands on the origin typed without rotation.
  double dx = 0, dy = 0, dz = 0;
  for (const auto& og : *d->Origines)
    if (og && og->Nom == "G54") dx = og->DecalX * 1000, dy = og->DecalY * 1000, dz = og->DecalZ * 1000;
  Bnd_Box b;
  BRepBndLib::AddOptimal(forme, b, false, false);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  auto prog = [&](double v, double o) { return v * 1000 - o; };
  const std::vector<double> placement{1, 0, 0, 0, 1, 0, 0, 0, 1, (dx - c.ox) * mm, (dy - c.oy) * mm, (dz - c.oz) * mm,
                                      1, 0, 0, 0};
  const auto carte = gouge::CartePiece::DepuisSolide(forme, placement);
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  const auto bloc = gouge::CarteBrut::Bloc(prog(x0, c.ox) - 2 + dx, prog(y0, c.oy) - 2 + dy, prog(x1, c.ox) + 2 + dx,
                                           prog(y1, c.oy) + 2 + dy, prog(z1, c.oz) + 2 + dz);
  for (const auto& f : part_check::RapidsIntoStock(*d, dir / "canon.txt", bloc)) ADD_FAILURE() << f;

  // The centre's descents between levels, as the interpreter makes them under compensation.
  const auto canon = rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"));
  for (const auto& [px, py, attendu] : c.descentes) {
    int n = 0;
    for (const auto& m : canon)
      if (m.kind != rs274_check::Motion::Arc && m.end.z < m.start.z - 1 &&
          std::hypot(m.start.x - dx - px, m.start.y - dy - py) < 2e-3 &&
          std::hypot(m.end.x - dx - px, m.end.y - dy - py) < 2e-3)
        ++n;
    EXPECT_EQ(n, attendu) << "descents at (" << px << ", " << py << ")";
  }

  std::string texte;
  for (const auto& l : rt::ReadLines(programme)) texte += l + "\n";
  for (const auto& r : c.blocs) EXPECT_TRUE(std::regex_search(texte, std::regex(r))) << "no blocks " << r << ":\n" << texte;
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, ContourDansLeBrut, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
