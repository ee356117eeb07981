// What the refusals say, through ardel's scripted session on a part of our own set up turned: a
// plate with two pockets open on one side, one round a standing boss, made with its top facing
// the part's +Y, and G54 typed turned so that its Z runs along the part's +Y. The refusals give
// the tool's position in G54, the frame the program is written in; the coding box names each of
// several like-named entities by its rank.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "cad/cad_internal.h"

namespace fs = std::filesystem;

namespace {

TopoDS_Shape Boite(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

// The plate as drawn in G54 (mm): 100 x 80, its top at Z 0, 20 thick; two pockets 30 wide open
// on the -Y side, floors at Z -8: x 10..40 round a boss r 5 at (25, 15) standing up to Z 5, and x
// 60..90; a channel `canal` wide (8 unless said), its floor at Z -5, from the side X 0 along y
// 50..50 + canal to x 70, then along x 70 - canal..70 out through the side Y 80. (Metres.)
TopoDS_Shape PlaqueG54(double canal = 0.008) {
  TopoDS_Shape s = cad::Cut(Boite(0, 0, -0.02, 0.1, 0.08, 0), {Boite(0.01, -0.01, -0.008, 0.04, 0.03, 0.01),
                                                               Boite(0.06, -0.01, -0.008, 0.09, 0.03, 0.01),
                                                               Boite(-0.01, 0.05, -0.005, 0.07, 0.05 + canal, 0.01),
                                                               Boite(0.07 - canal, 0.05, -0.005, 0.07, 0.09, 0.01)});
  s = BRepAlgoAPI_Fuse(s, cad::Cylinder(0.025, 0.015, 0.005, -0.008, 0.005)).Shape();
  return cad::UnifyFaces(s);
}

// The part's frame: G54's origin at (-32.5, 56.35, 28.85), its X along the part's X, its Z along
// the part's +Y and so its Y along the part's -Z. A point (x, y, z) of G54 is the part's
// (x - 32.5, z + 56.35, 28.85 - y): by hand, the part's point (-15.5, 54.85, 25.5) is G54's
// (17, 3.35, -1.5).
constexpr double kO[3] = {-32.5, 56.35, 28.85};
std::array<double, 3> DansLaPiece(double x, double y, double z) { return {x + kO[0], z + kO[1], kO[2] - y}; }

void EcritPiece(const fs::path& fichier, double canal) {
  gp_Trsf tourne, place;
  tourne.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), -M_PI / 2);  // (x, y, z) -> (x, z, -y)
  place.SetTranslation(gp_Vec(kO[0] / 1000, kO[1] / 1000, kO[2] / 1000));
  const TopoDS_Shape piece = BRepBuilderAPI_Transform(PlaqueG54(canal), place * tourne, true).Shape();
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  STEPControl_Writer w;
  ASSERT_EQ(w.Transfer(piece, STEPControl_AsIs), IFSelect_RetDone);
  ASSERT_EQ(w.Write(fichier.c_str()), IFSelect_RetDone);
}

std::string Metres(double mm) { return ardel_session::Num(mm / 1000); }

// "name face" for a point of G54 (mm), given in the part's frame (the component not yet placed).
std::string Nomme(double x, double y, double z, const std::string& nom) {
  const auto p = DansLaPiece(x, y, z);
  return "name face piece-1 " + Metres(p[0]) + " " + Metres(p[1]) + " " + Metres(p[2]) + " " + nom + "\n";
}

using ardel_session::Entries;

class RefusSession : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("refus session " + std::to_string(getpid()) + " " +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    EcritPiece(dir / "piece.step", canal);
  }
  void TearDown() override {
    if (!HasFailure() || !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
  // The part inserted, G54 typed, the phase made and the part placed on G54 with a shift of
  // (100, 50, 20) mm; the faces named first, in the part's frame.
  std::string Debut(const std::string& noms) const {
    return "new assembly\n"
           "insert component piece.step\n" +
           noms +
           "dialog optSaisie=1 tbX=-32.5 tbY=56.35 tbZ=28.85 tbA=-90 button bOK\n"
           "insert coordsys\n"
           "save as essai.SLDASM\n"
           "dialog button bPhase_0 button bOK\n"
           "command Gestion des Phases\n"
           "select coordsys G54\n"
           "select component piece-1 append\n"
           "dialog tbDecX=100 tbDecY=50 tbDecZ=20 button bOK\n"
           "command Mise en place des composants\n";
  }
  fs::path dir;
  double canal = 0.008;  // the channel's width (m)
};

}  // namespace

// The wall of the pocket round the boss, at X 40, picked alone: its Ø10 roughing contour, 5.3 mm
// off the walls, passes 9.7 mm from the boss's axis (25, 15) and would take 0.3 mm off it: refused
// when proposed. Its position is G54's, where the program's blocks are written: on one of the
// three walls' passes, X 15.3, X 34.7 or Y 24.7, within a sample's half step (0.25 mm), at a level
// of the pocket (Z -8 to 0). Before, it was the assembly's, G54's shifted by the placement's
// (100, 50, 20). Then the boss picked alone: its entity takes the wall's name too, and the coding
// box names each entity of the two by its rank.
TEST_F(RefusSession, ThePositionIsGivenInG54AndLikeNamedEntitiesByTheirRank) {
  const auto fin = ardel_session::Lancer(dir, Debut(Nomme(40, 15, -4, "Paroi") + Nomme(20, 15, -1.5, "Bossage")) +
                                                  "select face piece-1 Paroi\n"
                                                  "dialog button bOK\n"
                                                  "dialog button OK\n"
                                                  "command Opérations d'usinage\n"
                                                  "select face piece-1 Bossage\n"
                                                  "dialog button bOK\n"
                                                  "dialog button OK\n"
                                                  "command Opérations d'usinage\n"
                                                  "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
                                                  "command Gestion des Phases\n");
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  // The refusals of the roughing contours, in order: the wall's, then the boss's.
  std::vector<std::array<double, 3>> positions;
  std::string codage;
  for (const auto& e : Entries(fin.log)) {
    if (const auto k = e.find("OPERATIONS NON CODEES"); e.rfind("box: ", 0) == 0 && k != std::string::npos)
      codage = e.substr(k);
    const auto p = e.find("\r\nPosition : X ");
    if (e.rfind("box: OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE", 0) != 0 ||
        p == std::string::npos)
      continue;
    std::array<double, 3> q{};
    ASSERT_TRUE(ardel_session::LirePosition(e, q[0], q[1], q[2])) << e;
    positions.push_back(q);
  }
  ASSERT_EQ(positions.size(), 2u) << fin.log;
  const auto& [x, y, z] = positions[0];
  const double ecart = std::min({std::hypot(x - 15.3, y - 15), std::hypot(x - 34.7, y - 15), std::hypot(x - 25, y - 24.7)});
  EXPECT_LE(ecart, 0.25) << x << " " << y << " " << z;
  EXPECT_GE(z, -8 - 1e-9);
  EXPECT_LE(z, 0);
  // The boss's contour, led in through the wall X 40: on the pocket's floor (Z -8), on the line
  // of the boss's axis (Y 15), inside the wall.
  EXPECT_NEAR(positions[1][1], 15, 1e-9);
  EXPECT_NEAR(positions[1][2], -8, 1e-9);
  EXPECT_GT(positions[1][0], 40);
  // Both entities are "CONTOUR EXTERIEUR": each named by its rank. Each finishing is refused with
  // its roughing, so nothing is left to code.
  EXPECT_EQ(codage.rfind("OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nCONTOUR EXTERIEUR (1) CONTOUR EBAUCHE\r\n"
                         "CONTOUR EXTERIEUR (1) CONTOUR FINITION\r\n"
                         "CONTOUR EXTERIEUR (2) CONTOUR EBAUCHE\r\nCONTOUR EXTERIEUR (2) CONTOUR FINITION\r\n",
                         0),
            0u)
      << codage;
}

// The channel's floor picked: an open pocket 8 wide, open at both ends, whose Ø12 roughing finds
// no pass between its walls; the strategy contours the walls instead, and that contour, Ø12
// between walls 8 apart, would cut into the wall facing it: refused, saying so. Nothing replaces
// the roughing, and no box says it was replaced (before, "TRAJECTOIRE D'EBAUCHE VIDE / Opération
// remplacée par un contournage des parois" came first).
class RefusCanal : public RefusSession, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    canal = GetParam() / 1000;
    RefusSession::SetUp();
  }
};

TEST_P(RefusCanal, AnEmptyRoughingIsNotSaidReplacedWhenTheContourIsRefused) {
  const auto fin = ardel_session::Lancer(dir, Debut(Nomme(50, 54, -5, "Fond")) +
                                                  "select face piece-1 Fond\n"
                                                  "dialog button bOK\n"
                                                  "dialog button OK\n"
                                                  "command Opérations d'usinage\n");
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  std::vector<std::string> boites;
  for (const auto& e : Entries(fin.log))
    if (e.rfind("box: ", 0) == 0) boites.push_back(e.substr(5));
  ASSERT_FALSE(boites.empty()) << fin.log;
  EXPECT_EQ(boites[0],
            "USINAGE IMPOSSIBLE\r\nDiamètre de l'outil > Largeur de la poche\r\nOutil D12 : choisir un outil plus petit | "
            "48 | ARDEL");
  for (const auto& b : boites) EXPECT_EQ(b.find("remplacée"), std::string::npos) << b;
}

INSTANTIATE_TEST_SUITE_P(Largeurs, RefusCanal, ::testing::Values(8.0, 11.0));
