// The NIST round plate of the shared parts (a plate R279.4 cut off at x ±263.525, a boss R152.4
// on it, ribs either side of the boss, a column), set up along its +Z: G54 typed at the vertex
// (-263.525, 76.2, 25.4) of the plate's top, the part's own axes, no stock. Faces picked alone
// as a user does it in ardel's scripted session; each program runs through rs274 at the tools'
// real radii to its end, is held against the part's solid by the gouge check and with each tool
// as it stands in the spindle (flutes, body, holder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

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

fs::path PiecesPartagees() { return userparts::SharedPart(ARDEL_SOURCE_DIR, "ctc05.stp").parent_path(); }

// G54 as typed: the plate's top vertex, no rotation.
constexpr double kOx = -263.525, kOy = 76.2, kOz = 25.4;

std::string Session(const std::array<double, 3>& p) {
  std::ostringstream s;
  s << "new assembly\ninsert component ctc05.stp\nname face ctc05-1 " << Num(p[0] / 1000) << " " << Num(p[1] / 1000)
    << " " << Num(p[2] / 1000) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(kOx) << " tbY=" << Num(kOy) << " tbZ=" << Num(kOz)
    << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component ctc05-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "select face ctc05-1 Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  return s.str();
}

// What the program of the session in dir does: its faults (rs274, the gouge check, the tools as
// held), and, per operation, the lowest feed (Z of G54) and the least and greatest distance in
// the plane from a point (the program's frame) of its feeds in the plane at or under a height.
struct Bilan {
  std::vector<std::string> fautes;
  std::map<std::string, double> bas;
  std::map<std::string, std::pair<double, double>> rayons;
};

Bilan Juger(const fs::path& dir, double cx, double cy, double zMax) {
  Bilan b;
  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  const fs::path programme = dir / "essai_F10.ngc";
  if (!fs::exists(programme)) {
    b.fautes.push_back("no program");
    return b;
  }
  // The toolpaths computed again from the document, as a recalculation does: the program must
  // be theirs.
  {
    app::Messages messages;
    app::Recalculer(d, messages);
    for (const auto& m : messages.Prendre()) b.fautes.push_back("recalculation: " + m);
  }
  const auto rep = rs274_check::Check(d, programme, dir);
  if (rep.status != 0 || !rep.ended) b.fautes.push_back("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) b.fautes.push_back(f);
  gp_Vec decal;
  for (const auto& o : *d.Origines)
    if (o && o->Nom == "G54") decal = gp_Vec(o->DecalX, o->DecalY, o->DecalZ);
  gp_Trsf vers, shift;
  vers.SetTranslation(gp_Vec(-kOx / 1000, -kOy / 1000, -kOz / 1000));
  shift.SetTranslation(decal);
  const TopoDS_Shape piece = part_check::ReadStep(dir / "ctc05.stp");
  const TopoDS_Shape placee = BRepBuilderAPI_Copy(piece, true, false).Shape().Moved(TopLoc_Location(shift * vers));
  const auto carte = gouge::CartePiece::DepuisSolide(placee, {});
  for (const auto& f : part_check::Gouges(d, dir / "canon.txt", *carte)) b.fautes.push_back(f);
  // Each tool as the shipped library holds it, against the part (no stock is declared).
  const auto bibliotheque = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  const auto operations = held_tool::OperationsAsHeld(d, bibliotheque);
  Bnd_Box boite;
  BRepBndLib::AddOptimal(placee, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  held_tool::HeightMap carteTenue(x0 * 1000 - 40, y0 * 1000 - 40, x1 * 1000 + 40, y1 * 1000 + 40, 0.25);
  carteTenue.AddSolid(placee, 1000);
  const auto mouvements = held_tool::ProgramMoves(dir / "canon.txt", programme);
  for (const auto& f : held_tool::Check(mouvements, operations, carteTenue, nullptr))
    b.fautes.push_back(held_tool::Describe(f, decal.X() * 1000, decal.Y() * 1000, decal.Z() * 1000));
  for (const auto& m : mouvements) {
    if (m.kind == held_tool::Move::Rapid) continue;
    const double z = m.z1 - decal.Z() * 1000;
    auto it = b.bas.try_emplace(m.operation, z).first;
    it->second = std::min(it->second, z);
    if (z > zMax + 1e-6 || std::fabs(m.z0 - m.z1) > 1e-6) continue;
    const double r = std::hypot(m.x1 - decal.X() * 1000 - cx, m.y1 - decal.Y() * 1000 - cy);
    auto jt = b.rayons.try_emplace(m.operation, r, r).first;
    jt->second = {std::min(jt->second.first, r), std::max(jt->second.second, r)};
  }
  return b;
}

// A face picked alone: the box that must come on the way ("" none), the finishing's lowest feed
// (Z of G54) and the least distance in the plane of its tool centre from the point (cx, cy) of
// the program's frame over its feeds in the plane at or under zMax (0: not looked at), all
// worked by hand.
struct Cas {
  const char* nom;
  std::array<double, 3> p;
  const char* avertissement;
  double bas;
  double cx, cy, rayon, zMax;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

// The plate's centre, the boss's axis, in the program's frame: (263.525, -76.2).
constexpr double kCx = 263.525, kCy = -76.2;
const char* const kBossage =
    "CONTOUR : une paroi du contour est usinée jusqu'à Z 36.25, son pied est à Z 6.35 : l'outil FRAISE 2T D10, tel "
    "qu'il est tenu, n'atteint que Z 36.25";

const Cas kCas[] = {
    // The plate's round side, each half from x 263.525 to -263.525 (y ±92.838), R279.4 about the
    // plate's centre, 25.4 high: finished down to the plate's foot, Z -25.4, the Ø10's centre
    // 279.4 + 5 = 284.4 from the centre. The +Y half's two arcs, split at the top, were offset to
    // nothing (the circle of the tool's radius about each end touches the offset at its end),
    // and its finishing was refused as smaller than the tool.
    {"CoteRondPlusY", {0, 279.4, 12.7}, "", -25.4, kCx, kCy, 284.4, 0},
    {"CoteRondMoinsY", {0, -279.4, 12.7}, "", -25.4, kCx, kCy, 284.4, 0},
    // The boss R152.4, each half between the ribs (y ±73.152 at x ±133.696): finished where the
    // Ø10 as held reaches, Z 36.25, said so, its centre 152.4 + 5 = 157.4 from the axis. Its
    // allowance contour came out empty for the same offset's fault.
    {"BossagePlusY", {0, 152.4, 76.2}, kBossage, 36.25, kCx, kCy, 157.4, 60},
    {"BossageMoinsY", {0, -152.4, 76.2}, kBossage, 36.25, kCx, kCy, 157.4, 60},
    // The rib's wall y 69.85 (x 139.266..263.525, Z 6.35..19.723): the blend over the rib's top
    // ends on the R6.35 round that joins the wall to the boss; Open CASCADE's coarse outline of
    // that B-spline face took rays 0.05 mm beside the round as meeting it, covering the round
    // up to its top (Z 23.75) over the wall's (19.723): the wall was said out of reach. Contoured
    // down to its round's top, Z 31.75 - 25.4 = 6.35.
    {"ParoiNervure", {201.3957, 69.85, 38.4364}, "", 6.35, 0, 0, 0, -1e300},
    // Its three mirror images, the same wall on the other rib and the other side of each rib,
    // coded the same way. On two of them the wall's chain is walked backward round the plate's
    // outline and meets the plate's end face again (one face under the rib's end and beside it):
    // the walk's closing there dropped the wall picked from its own chain, the floor's tracing
    // was contoured instead, its round stopped 1 mm past the wall, and its run-on into the boss
    // was refused "L'OUTIL ENTAILLE LA PIECE 4.98 mm".
    {"ParoiNervureMoinsX", {-201.3957, 69.85, 38.4364}, "", 6.35, 0, 0, 0, -1e300},
    {"ParoiNervureMoinsY", {201.3957, -69.85, 38.4364}, "", 6.35, 0, 0, 0, -1e300},
    {"ParoiNervureMoinsXMoinsY", {-201.3957, -69.85, 38.4364}, "", 6.35, 0, 0, 0, -1e300},
};

class PlaqueRonde : public ::testing::TestWithParam<Cas> {};

TEST_P(PlaqueRonde, PickedAloneItIsCodedAndHeldClear) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const Cas& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("round plate " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "ctc05.stp", dir / "ctc05.stp");
  const auto fin = ardel_session::Lancer(dir, Session(c.p));
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  if (*c.avertissement == 0) EXPECT_EQ(fin.log.find(" | 48 | "), std::string::npos) << fin.log;
  else EXPECT_NE(fin.log.find(c.avertissement), std::string::npos) << fin.log;
  const Bilan b = Juger(dir, c.cx, c.cy, c.zMax);
  for (const auto& f : b.fautes) ADD_FAILURE() << f;
  ASSERT_EQ(b.bas.size(), 2u) << "a roughing and a finishing";
  const std::string finition = b.bas.rbegin()->first;
  EXPECT_NE(finition.find("FINITION"), std::string::npos) << finition;
  EXPECT_NEAR(b.bas.at(finition), c.bas, 1e-3);
  if (c.rayon > 0) {
    ASSERT_TRUE(b.rayons.count(finition));
    EXPECT_NEAR(b.rayons.at(finition).first, c.rayon, 2e-3);
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, PlaqueRonde, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
