// A pocket's wall picked alone in ardel's scripted session (the part inserted from its STEP
// file, G54 typed, a milling phase with a block stock 2 mm over the part on every side, the
// wall picked, the proposal confirmed, the phase coded): a wall standing on a round that bends
// into the floor is cut down to where its own face ends, the round's top, also where the pocket's
// upright corners are rounded as wide as the foot (the rounds of two walls then meet in a
// sphere under the corner's round); a wall standing straight on the floor is cut down to the
// floor. Each program runs through rs274 to its end, cuts nothing of the part, and is held with
// its tools as they stand in the spindle (flutes, body, holder) against the part and the block.
//
// - A plate of our own, 100 x 80, 20 thick, its top at Z 0, a pocket x 20..80, y 15..65 down to
//   Z -12, its upright corners rounded R5 or R8, the foot of its walls rounded R5 or sharp.
// - The plate NIST CTC 04 (the shared parts): its two pockets from its top z 30 to their floors
//   at z 14.189, R5 rounds at the walls' feet (their tops at z 19.189) and R5 upright corners.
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
#include <algorithm>
#include <cctype>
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

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The plate with its pocket: the pocket's tool, a box, its upright edges rounded rCoin and its
// bottom edges rPied (0: left sharp), cut out of it.
TopoDS_Shape PlaqueAPoche(double rCoin, double rPied) {
  const TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -20 * mm), gp_Pnt(100 * mm, 80 * mm, 0)).Shape();
  const TopoDS_Shape outil = BRepPrimAPI_MakeBox(gp_Pnt(20 * mm, 15 * mm, -12 * mm), gp_Pnt(80 * mm, 65 * mm, 10 * mm)).Shape();
  BRepFilletAPI_MakeFillet conges(outil);
  for (TopExp_Explorer ex(outil, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    const gp_Pnt a = c->Value(f), b = c->Value(l);
    if (a.Z() > 0 && b.Z() > 0) continue;  // the tool's top, above the plate
    const bool debout = std::fabs(a.Z() - b.Z()) > 1e-9;
    if (!debout && rPied <= 0) continue;
    conges.Add((debout ? rCoin : rPied) * mm, e);
  }
  conges.Build();
  return BRepAlgoAPI_Cut(plaque, conges.Shape()).Shape();
}

fs::path PieceCommune(const std::string& nom) { return userparts::SharedPart(ARDEL_SOURCE_DIR, nom); }

struct Cas {
  const char* nom;
  const char* fichier;  // a shared part, or "" for the plate of our own
  double rCoin, rPied;  // the plate's rounds (mm)
  double x, y, z;       // a point of the picked wall, mm, in the part's frame
  double ox, oy, oz;    // the origin as typed (mm), no rotation
  double zBas;          // the lowest feed, worked by hand (the program's frame)
  // The finishing's tool centre at that level, its least and greatest X and Y (mm, the part's
  // frame): the walls' outline 5 mm in, the Ø10 running into every corner; NaN: not looked at.
  double xMin, xMax, yMin, yMax;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    // The plate's wall y 15: its foot round R5 from Z -12 + 5 = -7 down to the floor; the corners'
    // rounds R5 meet the foot's in spheres, R8 in tori. Sharp at its foot, the wall stands on
    // the floor, Z -12. With corners R5, the tool's radius, the wall runs on along them into the
    // next walls and the whole outline is contoured, its centre 5 in: x 25..75, y 20..60. With
    // corners R8 the wall is contoured alone, its ends held back from the rounds.
    {"PlaqueCoinsR5PiedsR5", "", 5, 5, 50, 15, -3, 0, 0, 0, -7, 25, 75, 20, 60},
    {"PlaqueCoinsR8PiedsR5", "", 8, 5, 50, 15, -3, 0, 0, 0, -7, kNan, kNan, kNan, kNan},
    {"PlaqueCoinsR5PiedsVifs", "", 5, 0, 50, 15, -3, 0, 0, 0, -12, 25, 75, 20, 60},
    // ctc04, its top z 30 at Z 0: the walls' feet at z 19.189, Z 19.189 - 30 = -10.811. The wall
    // x -115 of the left pocket, its wall x -180, its slanted wall (from (-179.331, 380.48) to
    // (-115.669, 490.827)), and the right pocket's wall y 687.702. The left pocket's outline
    // (x -180..-40, y 87.702..687.702) 5 in: x -175..-45, y 92.702..682.702; the right pocket's
    // its mirror, x 45..175.
    {"Ctc04ParoiX115", "ctc04.stp", 0, 0, -115, 588.014, 24.5945, -250, 0, 30, -10.811, -175, -45, 92.702, 682.702},
    {"Ctc04ParoiX180", "ctc04.stp", 0, 0, -180, 235, 24.5945, -250, 0, 30, -10.811, -175, -45, 92.702, 682.702},
    {"Ctc04ParoiPentue", "ctc04.stp", 0, 0, -147.5, 435.6535, 24.5945, -250, 0, 30, -10.811, -175, -45, 92.702, 682.702},
    {"Ctc04ParoiY687", "ctc04.stp", 0, 0, 77.5, 687.702, 24.5945, -250, 0, 30, -10.811, 45, 175, 92.702, 682.702},
    // The upright R5 round in the left pocket's corner about (-110, 682.702), which stands on the
    // sphere where the rounds at the feet of the walls x -115 and y 687.702 meet, picked alone:
    // the outline's walls without the floor, a pocket cleared as deep.
    {"Ctc04CoinR5", "ctc04.stp", 0, 0, -113.5355, 686.2375, 24.5945, -250, 0, 30, -10.811, kNan, kNan, kNan, kNan},
};

// The operations' tools as they stand in the spindle (the shipped library's tool of each one's
// family, sub-family and diameter, else its own record), each held to its pass.
std::map<std::string, held_tool::Operation> OutilsTenus(const ModeleDocument& d) {
  const auto bibliotheque = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  std::map<std::string, held_tool::Operation> operations;
  for (const auto& op : *d.Operations) {
    held_tool::Operation h;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) h.tool = held_tool::AsHeld(*t, bibliotheque);
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    std::string nom = "OPERATION " + op->NomEU + " " + op->NomOper;
    std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::toupper(c); });
    operations[nom] = h;
  }
  return operations;
}

class ParoiSurConge : public ::testing::TestWithParam<Cas> {};

TEST_P(ParoiSurConge, PickedAloneItIsCutDownToWhereItsFaceEnds) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const bool commune = *c.fichier != 0;
  const fs::path source = commune ? PieceCommune(c.fichier) : fs::path();
  if (commune && source.empty()) GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("paroi conge " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  TopoDS_Shape piece;
  if (commune) {
    fs::copy_file(source, dir / "piece.step");
    piece = part_check::ReadStep(dir / "piece.step");
  } else {
    piece = userparts::WriteStep(PlaqueAPoche(c.rCoin, c.rPied), (dir / "piece.step").string());
  }
  std::ostringstream s;
  s << ardel_session::DebutFaceSousBloc("piece.step", "piece-1", c.x * mm, c.y * mm, c.z * mm, c.ox, c.oy, c.oz)
    << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
  // The wall is finished where its face ends: no box says it is cut above its foot.
  EXPECT_EQ(fin.log.find("AU-DESSUS DE SON PIED"), std::string::npos) << fin.log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << fin.log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  ASSERT_GE(d->Operations->Count(), 1) << fin.log;
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;

  // The interpreter's moves are in the machine's frame, the assembly's, where the part stands
  // as its file has it; the program's Z is the machine's less G54's.
  double dz = 0;
  for (const auto& og : *d->Origines)
    if (og && og->Nom == "G54") dz = og->DecalZ * 1000;
  EXPECT_NEAR(dz, c.oz, 1e-9);
  const auto carte = gouge::CartePiece::DepuisSolide(piece, {});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  Bnd_Box boite;
  BRepBndLib::AddOptimal(piece, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  x0 *= 1000, y0 *= 1000, z0 *= 1000, x1 *= 1000, y1 *= 1000, z1 *= 1000;
  held_tool::HeightMap partie(x0 - 42, y0 - 42, x1 + 42, y1 + 42, 0.25);
  partie.AddSolid(piece, 1000);
  held_tool::HeightMap bloc(x0 - 42, y0 - 42, x1 + 42, y1 + 42, 0.25);
  bloc.AddBlock(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2);
  const auto mouvements = held_tool::ProgramMoves(dir / "canon.txt", programme);
  for (const auto& f : held_tool::Check(mouvements, OutilsTenus(*d), partie, &bloc))
    ADD_FAILURE() << held_tool::Describe(f, 0, 0, dz);

  // Every operation's lowest feed is the wall's foot, worked by hand.
  std::map<std::string, double> plusBas;
  for (const auto& m : mouvements) {
    if (m.kind == held_tool::Move::Rapid) continue;
    auto it = plusBas.try_emplace(m.operation, std::numeric_limits<double>::infinity()).first;
    it->second = std::min({it->second, m.z0 - dz, m.z1 - dz});
  }
  EXPECT_FALSE(plusBas.empty());
  for (const auto& [op, z] : plusBas) EXPECT_NEAR(z, c.zBas, 1e-3) << op;

  // The finishing's last level: the tool centre's reach along the outline.
  double x0f = 1e9, x1f = -1e9, y0f = 1e9, y1f = -1e9;
  for (const auto& m : mouvements) {
    if (m.kind == held_tool::Move::Rapid || m.operation.find("FINITION") == std::string::npos) continue;
    if (std::fabs(m.z0 - dz - c.zBas) > 1e-3 || std::fabs(m.z1 - dz - c.zBas) > 1e-3) continue;
    for (const auto& [x, y] : {std::pair{m.x0, m.y0}, std::pair{m.x1, m.y1}}) {
      x0f = std::min(x0f, x), x1f = std::max(x1f, x), y0f = std::min(y0f, y), y1f = std::max(y1f, y);
    }
  }
  if (!std::isnan(c.xMin)) {
    EXPECT_NEAR(x0f, c.xMin, 1e-3);
    EXPECT_NEAR(x1f, c.xMax, 1e-3);
    EXPECT_NEAR(y0f, c.yMin, 1e-3);
    EXPECT_NEAR(y1f, c.yMax, 1e-3);
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, ParoiSurConge, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
