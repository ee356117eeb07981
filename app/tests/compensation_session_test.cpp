// Walls contoured under the control's radius compensation, picked alone in ardel's scripted
// session, their proposal confirmed and the phase coded: each program runs through rs274 at the
// tools' real radii to its end (a control stops on a move whose offset does not meet the next
// one's) and cuts nothing of the part; or the coder refuses it, saying why.
//
// - A block of our own, x 0..60, y 0..80, 40 high, its top at Z 0, on a slab 10 high (Z -40..-30)
//   that runs on past its side x 60 and stands 3 mm in front of its front wall's line from x 66.5:
//   past the front wall's end, material 6.5 mm on along its line.
// - The lever (the shared parts, an Open CASCADE test file): two outer walls ending at a 5 mm
//   shoulder, left after a short run-on, and the round pocket R 11 at (220, 235), left along the
//   normal after its overlap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

TopoDS_Shape Boite(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0 * mm, y0 * mm, z0 * mm), gp_Pnt(x1 * mm, y1 * mm, z1 * mm)).Shape();
}
TopoDS_Shape Unir(const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); }

TopoDS_Shape Epaulement() {
  return Unir(Boite(0, 0, -40, 60, 80, 0), Unir(Boite(60, 10, -40, 100, 80, -30), Boite(66.5, -3, -40, 100, 80, -30)));
}
// The same, mirrored about X 50: the material 6.5 mm before the front wall's start.
TopoDS_Shape EpaulementMiroir() {
  return Unir(Boite(40, 0, -40, 100, 80, 0), Unir(Boite(0, 10, -40, 40, 80, -30), Boite(0, -3, -40, 33.5, 80, -30)));
}

fs::path PieceCommune(const std::string& nom) { return userparts::SharedPart(ARDEL_SOURCE_DIR, nom); }

struct Cas {
  const char* nom;
  const char* fichier;  // a shared part, or "" for a part of our own
  TopoDS_Shape (*forme)();  // the part of our own
  double x, y, z;       // a point of the picked face, mm, in the part's frame
  // The origin: typed (tbX, tbY, tbZ) for a shared part; for a part of our own, G54 on that vertex
  // of its top, X along the part's X.
  double ox = 0, oy = 0, oz = 0;
  // A refusal the coder must show, or "" for a program.
  const char* refus = "";
  // Blocks the program must hold, worked by hand.
  std::vector<std::string> blocs = {};
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    // The block's front wall picked alone: the Ø10 contours run on past its end at X 60 up to
    // their radius and allowance short of the slab at X 66.5, 1.5 mm for the finishing and 1.2 for
    // the roughing (0.3 on the walls), then leave across the wall on the tool's side. Straight
    // across, the control would back the tool 5 mm off that corner, past the run-on's start, and
    // stop ("Straight feed in concave corner cannot be reached by the tool without gouging"); the
    // lead turns on a half circle of radius 5.05 instead, about the point 5.05 off the run-on's
    // end, which stops 0.05 short so that the tool's centre, going round, stays as far from the
    // slab: the roughing's run-on to X 60 + 1.2 - 0.05, round to Y -0.3 - 10.1; the finishing's to
    // X 60 + 1.5 - 0.05, round to Y -10.1.
    {"Epaulement", "", Epaulement, 30, 0, -20, 0, 0, 0, "",
     {"X61.15\r\n", "G2 Y-10.4 I0 J-5.05", "X61.45\r\n", "G2 Y-10.1 I0 J-5.05"}},
    // The mirrored block: the front wall run towards +X from its start X 40, the material 6.5 mm
    // before it. The contours come in on a half circle from along the wall the other way, the
    // tool switching its compensation on 5.05 ahead of the run-on's start, 10.1 off the contour
    // (G54 on the top's corner (40, 0)): the roughing from X -1.15 + 5.05 = 3.9, Y -10.4, back to
    // X -1.15 and round about (-1.15, -5.35) onto its run-on's start; the finishing likewise from
    // X -1.45 + 5.05 = 3.6, Y -10.1.
    {"EpaulementMiroir", "", EpaulementMiroir, 70, 0, -20, 40, 0, 0, "",
     {"G0 X3.9 Y-10.4\r\n", "G1 X-1.15 F", "G2 Y-0.3 I0 J5.05", "G0 X3.6 Y-10.1\r\n", "G1 X-1.45 F", "G2 Y0 I0 J5.05"}},
    // The lever's outer walls ending at a 5 mm shoulder: a 1.74 mm run-on past the wall's end,
    // then a lead-out turning square to the tool's side, which no control follows under
    // compensation (it backs the tool 5 mm off that corner); now a quarter arc of radius 5.05.
    {"LevierParoi", "lever.stp", nullptr, 125.390, 40.587, 40, 0, 0, 80},
    {"LevierParoiAvant", "lever.stp", nullptr, 26.655, 0.1, 40, 0, 0, 80},
    // The lever's round pocket R 11: left along the normal towards its centre after an overlap
    // whose last piece of arc (22.9°) is shorter than the 56.4° the control backs the tool off
    // the lead-out's corner; now the overlap's arc is one move.
    {"LevierPocheRonde", "lever.stp", nullptr, 220, 235, 55, 0, 0, 80},
};

class CompensationSession : public ::testing::TestWithParam<Cas> {};

TEST_P(CompensationSession, TheProgramRunsOnAControlToItsEndAndCutsNothing) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const bool commune = *c.fichier != 0;
  const fs::path source = commune ? PieceCommune(c.fichier) : fs::path();
  if (commune && source.empty()) GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("compensation " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const std::string nom = commune ? fs::path(c.fichier).stem().string() : "epaulement";
  TopoDS_Shape forme;
  if (commune) fs::copy_file(source, dir / c.fichier);
  else forme = userparts::WriteStep(c.forme(), (dir / "epaulement.step").string());
  const std::string comp = nom + "-1";
  std::ostringstream s;
  s << "new assembly\n"
    << "insert component " << (commune ? std::string(c.fichier) : "epaulement.step") << "\n";
  if (commune) {
    s << "dialog optSaisie=1 tbX=" << Num(c.ox) << " tbY=" << Num(c.oy) << " tbZ=" << Num(c.oz) << " button bOK\n";
  } else {
    s << "name face " << comp << " " << Num(c.x * mm) << " 0.04 0 Dessus\n"
      << "select face " << comp << " Dessus\n"
      << "dialog optFace=1 \"cbOrigine=Sommet (" << Num(c.ox) << ", " << Num(c.oy) << ", " << Num(c.oz)
      << ")\" \"cbAxeX=Arête (1, 0, 0)\" button bOK\n";
  }
  s << "insert coordsys\n"
    << "save as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n"
    << "name face " << comp << " " << Num(c.x * mm) << " " << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "select face " << comp << " Choisie\n"
    << "dialog button bOK\ndialog button OK\n"
    << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n"
    << "save\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  if (*c.refus) {
    EXPECT_NE(log.find(c.refus), std::string::npos) << log;
    EXPECT_TRUE(programme.empty()) << log;
  } else {
    // Coded: no operation refused by the coder.
    EXPECT_EQ(log.find("NON CODEE"), std::string::npos) << log;
    ASSERT_FALSE(programme.empty()) << log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / "essai.Vek").string());
    app::Messages messages;
    app::Recalculer(*d, messages);
    for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    const auto rep = rs274_check::Check(*d, programme, dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended) << rep.log;
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    EXPECT_GT(rep.feedMoves, 2);
    const auto carte = commune ? part_check::MapOfStep(dir / c.fichier) : gouge::CartePiece::DepuisSolide(forme, {});
    for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    const std::string texte = ardel_session::Read(programme);
    for (const auto& b : c.blocs) EXPECT_NE(texte.find(b), std::string::npos) << "no block " << b << ": " << texte;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, CompensationSession, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
