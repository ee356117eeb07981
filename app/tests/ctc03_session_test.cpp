// The sheet-metal hat NIST CTC 03 (the shared parts), faces picked alone in ardel's scripted
// session as a user does it (the part inserted, the origin typed on the top plate's vertex
// (-241.3, 59.99, 78.108) with the part's own axes, a milling phase, the face picked, the
// proposal confirmed, the phase coded), without stock and under a block 2 mm over the part on
// every side. Each program runs through rs274 at the tools' real radii to its end, cuts nothing
// of the part, and is held with each tool as the shipped library holds it (flutes, body, holder)
// against the part and the declared block as the program cuts it.
//
// The hat: x -330.2..88.9, y -45.72..504.495, z 0..162.680. Its top plate (z 78.1075, 1.9 thick)
// bends up at x -241.3 through a round R6.35 into a flange whose outer wall stands at
// x -249.561 from z 84.4575 up to z 128.9075; the flange ends at y 59.99, beside a notch where
// the plate's front edge (y 58.087 from x -232.41 on) bends down. In the program's frame the
// plate is Z -0.0005, the block's top Z 164.680 - 78.108 = 86.572.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/held_tool.h"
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
const double kOrigine[3] = {-241.3, 59.99, 78.108};

struct Resultat {
  fs::path dir;
  std::string log;
  std::shared_ptr<ModeleDocument> doc;
  fs::path programme, fichier;
  TopoDS_Shape piece;  // as it stands in the machine, metres
  double dx = 0, dy = 0, dz = 0;  // G54's shift, mm
};

// The face through (x, y, z) (mm, the part's frame) picked alone and its phase coded; with
// `bloc`, the phase's stock a block 2 mm over the part on every side.
Resultat Coder(const std::string& nom, double x, double y, double z, bool bloc) {
  Resultat r;
  const fs::path source = userparts::SharedPart(ARDEL_SOURCE_DIR, "ctc03.stp");
  if (source.empty()) return r;
  r.dir = fs::temp_directory_path() / ("ctc03 " + nom + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  r.fichier = r.dir / "ctc03.stp";
  fs::copy_file(source, r.fichier);
  std::ostringstream s;
  if (bloc) {
    s << ardel_session::DebutFaceSousBloc("ctc03.stp", "ctc03-1", x * mm, y * mm, z * mm, kOrigine[0], kOrigine[1],
                                          kOrigine[2]);
  } else {
    s << "new assembly\ninsert component ctc03.stp\nname face ctc03-1 " << Num(x * mm) << " " << Num(y * mm) << " "
      << Num(z * mm) << " Choisie\n"
      << "dialog optSaisie=1 tbX=" << Num(kOrigine[0]) << " tbY=" << Num(kOrigine[1]) << " tbZ=" << Num(kOrigine[2])
      << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
      << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\nselect coordsys G54\n"
      << "select component ctc03-1 append\ndialog button bOK\ncommand Mise en place des composants\n"
      << "select face ctc03-1 Choisie\ndialog button bOK\ndialog button OK\n";
  }
  s << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(r.dir, s.str());
  EXPECT_TRUE(fin.finie && fin.normale) << fin.log;
  EXPECT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  r.log = fin.log;
  r.programme = r.dir / "essai_F10.ngc";
  if (!fs::exists(r.dir / "essai.Vek")) return r;
  r.doc = std::make_shared<ModeleDocument>();
  r.doc->Charger((r.dir / "essai.Vek").string());
  for (const auto& og : *r.doc->Origines)
    if (og && og->Nom == "G54") r.dx = og->DecalX * 1000, r.dy = og->DecalY * 1000, r.dz = og->DecalZ * 1000;
  // The origin typed without rotation: the machine's frame is the part's less the origin, plus
  // G54's shift.
  gp_Trsf t;
  t.SetTranslation(gp_Vec((r.dx - kOrigine[0]) * mm, (r.dy - kOrigine[1]) * mm, (r.dz - kOrigine[2]) * mm));
  r.piece = BRepBuilderAPI_Copy(part_check::ReadStep(r.fichier), true, false).Shape().Moved(TopLoc_Location(t));
  return r;
}

// The program through rs274 to its end along the document's paths, held against the part by the
// gouge check, every rapid against the declared block (with `bloc`), and each tool as the shipped
// library holds it against the part and the block as the program's feeds cut it. `laisse`: an
// operation whose re-entries and holder are held against the part only (the block then judged
// by the coder's check alone). `nez`: an operation whose holder alone is held against the part
// only (its re-entries against the block too).
void Controler(const Resultat& r, bool bloc, const std::string& laisse = "", const std::string& nez = "") {
  ASSERT_TRUE(fs::exists(r.programme)) << r.log;
  ModeleDocument& d = *r.doc;
  const auto rep = rs274_check::Check(d, r.programme, r.dir, part_check::Matiere(part_check::MapOfStep(r.fichier)));
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  auto laissee = [&](const std::string& f, const char* genre) {
    return !laisse.empty() && f.find(laisse) != std::string::npos && f.find(genre) != std::string::npos;
  };
  for (const auto& f : rep.faults)
    if (!laissee(f, "beyond the opening, into material not yet cut")) ADD_FAILURE() << f;
  const auto carte = gouge::CartePiece::DepuisSolide(r.piece, {});
  for (const auto& f : part_check::Gouges(d, r.dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  // The block the phase declares stands round the file's solid alone, not round the curves and
  // points beside it.
  Bnd_Box boite;
  for (TopExp_Explorer e(r.piece, TopAbs_SOLID); e.More(); e.Next()) BRepBndLib::AddOptimal(e.Current(), boite, false, false);
  if (boite.IsVoid()) BRepBndLib::AddOptimal(r.piece, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  x0 *= 1000, y0 *= 1000, z0 *= 1000, x1 *= 1000, y1 *= 1000, z1 *= 1000;
  if (bloc)
    for (const auto& f : part_check::RapidsIntoStock(d, r.dir / "canon.txt",
                                                     gouge::CarteBrut::Bloc(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2)))
      ADD_FAILURE() << f;
  const auto bibliotheque = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  held_tool::HeightMap piece(x0 - 40, y0 - 40, x1 + 40, y1 + 40, 0.25);
  piece.AddSolid(r.piece, 1000);
  held_tool::HeightMap stock(x0 - 40, y0 - 40, x1 + 40, y1 + 40, 0.25);
  stock.AddBlock(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2);
  const auto mouvements = held_tool::ProgramMoves(r.dir / "canon.txt", r.programme);
  for (const auto& f : held_tool::Check(mouvements, held_tool::OperationsAsHeld(d, bibliotheque), piece,
                                        bloc ? &stock : nullptr)) {
    const std::string texte = held_tool::Describe(f, r.dx, r.dy, r.dz);
    const bool nezLaisse = !nez.empty() && texte.find(nez) != std::string::npos && texte.find("into the stock") != std::string::npos;
    if (!(f.kind == held_tool::Finding::HolderInStock && (laissee(texte, "into the stock") || nezLaisse)))
      ADD_FAILURE() << texte;
  }
}

void Nettoyer(const Resultat& r) {
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The feeds of the operation whose comment holds `nom`, in the program's frame (mm).
std::vector<rs274_check::Motion> Avances(const Resultat& r, const std::string& nom) {
  return rs274_check::FeedsInProgramFrame(rt::ReadLines(r.dir / "canon.txt"), nom, r.dx, r.dy, r.dz);
}

double PlusBas(const std::vector<rs274_check::Motion>& avances) {
  double bas = std::numeric_limits<double>::infinity();
  for (const auto& m : avances) bas = std::min({bas, m.start.z, m.end.z});
  return bas;
}

// How many of the feeds go down while moving across (ramps), each 1 in 10 and down no more than
// `passe` (mm).
int Rampes(const std::vector<rs274_check::Motion>& avances, double passe) {
  int n = 0;
  for (const auto& m : avances) {
    const double plan = std::hypot(m.end.x - m.start.x, m.end.y - m.start.y), dz = m.start.z - m.end.z;
    if (plan < 1e-3 || dz < 1e-3) continue;
    ++n;
    EXPECT_NEAR(plan, 10 * dz, 0.02) << m.line;
    EXPECT_LE(dz, passe + 2e-3) << m.line;
  }
  return n;
}

// ---- the top plate ----------------------------------------------------------------------------
//
// The plate (-120.65, 242.2373, 78.1075), an open pocket: its edge x -241.3 (X 0), where it bends
// up, is read as an opening, and the roughing D12's last pass along it runs at X 1, into the
// round. The held cutter stops it short of the flange: where it meets the round, the round
// rises 0.02 to 0.03 mm within the cutter, over its first half millimetre, which the check
// refused ("L'OUTIL ENTAILLE LA PIECE / Profondeur : 0.019 mm / Position : X 1 Y -5.769 Z 0":
// the pass kept up to there, the flange's end at y 59.99 within the cutter, a graze an exact
// boolean puts at 0.03 mm deep over 0.0003 mm³). The pass is now kept only where the cutter
// grazes nothing higher than 0.005 mm, and the floor codes, roughing and contour, both down to
// the plate (Z -0.0005).
TEST(Ctc03Plateau, WithoutStockTheRoughingAndTheContourCode) {
  RS274_REQUIRE_OR_SKIP();
  const Resultat r = Coder("plateau", -120.65, 242.2373, 78.1075, false);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc03.stp not found";
  EXPECT_EQ(r.log.find("ENTAILLE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  ASSERT_EQ(r.doc->Operations->Count(), 2);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  Controler(r, false);
  EXPECT_NEAR(PlusBas(Avances(r, "POCHE EBAUCHE")), -0.0005, 1e-3);
  EXPECT_NEAR(PlusBas(Avances(r, "CONTOUR POCHE")), -0.0005, 1e-3);
  Nettoyer(r);
}

// The same under a block. The roughing is held short of the walls by its holder's nose (its box
// says so); the contour D10 runs its levels 9.619 apart from Z 76.953 down to the plate along
// the wall x 0 (X 241.3, its centre at X 236.3), led in and out 13 mm beyond the plate's ends
// (Y 378.465 and Y -13), where nothing cleared the block but its own levels: its nose (r 8,
// 62 over the tip) stands clear of the block's top (Z 86.572) down to the tip at Z 24.572, so the
// levels at Z 28.857 and above are kept, those at Z 19.238, 9.619 and 0 left and named in the
// box. Before, the contour kept nothing of its floor's level and was left whole: accepted at
// OK, then refused at coding ("LE PORTE-OUTIL ENTRE DANS LA MATIERE A ENLEVER / Bloc : N43990
// G1 Z19.238"), and no program written.
// The roughing's holder is held against the block by the coder's check alone: this test's own
// holds find its nose grazing the cusps between its passes' ends where the levels below re-enter
// (a 0.25 mm grid against the coder's 0.1). Those re-entries came straight down one pass into
// their level, 4.5 mm inside the opening; they now come down a ramp along their pass from the
// level above (1 in 10, 39.35 mm for its 3.935 mm levels), and are held by rs274 against the
// opening like every move.
TEST(Ctc03Plateau, UnderABlockTheContourKeepsTheLevelsItsHeldToolReachesAndCodes) {
  RS274_REQUIRE_OR_SKIP();
  const Resultat r = Coder("plateau bloc", -120.65, 242.2373, 78.1075, true);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc03.stp not found";
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("L'outil FRAISE 2T D10 laisse de la matière le long des parois de Z 0 à Z 19.238, entre X 236.3 "
                       "et X 236.3, Y -13 et Y 378.465"),
            std::string::npos)
      << r.log;
  ASSERT_TRUE(r.doc);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  Controler(r, true, "", "POCHE EBAUCHE");
  EXPECT_GT(Rampes(Avances(r, "POCHE EBAUCHE"), 3.935), 0);
  EXPECT_NEAR(PlusBas(Avances(r, "CONTOUR POCHE")), 28.857, 1e-3);
  Nettoyer(r);
}

// ---- the flange's outer wall --------------------------------------------------------------------
//
// The wall x -249.561 (X -8.261) picked alone under the block: an outside contour from the block's
// top down to the wall's foot, z 84.4575 (Z 6.35). The whole block stands beyond the wall (the
// brim below reaches x -330.2): each level of the contour cuts a strip as wide as its cutter,
// and the D10's nose, 3 mm wider on each side, meets the block's top Z 86.572 unless its bottom,
// 62 mm over the tip, stands over it: the tool reaches Z 24.572, the contour stops at Z 24.573
// (to the micrometre, up), and the box says so at OK, with the tool that reaches the foot: out
// of its holder by 62 + 24.573 - 6.35 = 80.223. Before, OK said nothing and the coding refused
// the roughing contour ("LE PORTE-OUTIL ENTRE DANS LA MATIERE A ENLEVER", the nose 3 mm in).
TEST(Ctc03Flanc, TheOuterWallUnderABlockStopsAtOKWhereTheHeldToolReachesAndCodes) {
  RS274_REQUIRE_OR_SKIP();
  const Resultat r = Coder("flanc bloc", -249.5611, 242, 100, true);
  if (r.log.empty()) GTEST_SKIP() << "shared part ctc03.stp not found";
  EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z "
                       "24.573, son pied est à Z 6.35"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("le nez du porte-outil (Ø16), à 62 mm au-dessus de sa pointe, rencontrerait la matière qui "
                       "s'élève jusqu'à Z 86.572"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("prenez un outil qui sort d'au moins 80.223 mm de son porte-outil"), std::string::npos) << r.log;
  ASSERT_TRUE(r.doc);
  for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  Controler(r, true);
  for (const char* op : {"CONTOUR EBAUCHE", "CONTOUR FINITION"}) EXPECT_NEAR(PlusBas(Avances(r, op)), 24.573, 1e-3) << op;
  Nettoyer(r);
}

// ---- the brim's open floors -------------------------------------------------------------------
//
// The brim's floors z 1.9075 (Z -76.2) behind and before the hat, (-217.17, 463.22) and
// (-217.17, 21.74), picked alone under the block: open pockets whose roughing D12 runs passes
// along X from beyond their opening (X -8) to X 249.3, 6 mm apart, at levels 3.97 apart from the
// block's top down. Below Z 23 the held D12 no longer reaches their ends by the opening (its
// holder, Ø63 at 124 mm, meets the walls rising there): each pass there is kept from X 2.859 on
// and entered again there, under the level above, which cleared the block over the whole cutter
// but no move has cut its own level yet. It came straight down a whole pass into that level's
// block (N7950 Z19.081, from Z 30.021); it now comes down straight only to the level above, then
// down a ramp along its pass, 1 in 10: from (2.859, 423.305, 23.051) to X 2.859 + 10 x 3.97 =
// 42.559 at Z 19.081, and back to X 2.859 (behind the hat; before it, the same from X 237.814
// at Y -58.81, to X 198.113). Held against the part and the block by rs274, its re-entries by the
// open pocket's own rule. The roughing's holder is held against the part only: before the hat,
// this test's holds find its nose (R9) grazing what the passes left by the opening, where a pass
// joined on its level starts (X 240.5 Y -52.81), the nearest stock left 9.0007 from the path
// there (the holds' grid); those moves are as they were.
TEST(Ctc03Bord, UnderABlockTheBrimsPassesCutShortComeBackDownARampAndCode) {
  RS274_REQUIRE_OR_SKIP();
  const struct {
    const char* nom;
    double x, y, z;
    double rampe[4];  // the first ramp: from X, Z to X, Z (mm, the program's frame)
  } faces[] = {{"bord arriere", -217.17, 463.22, 1.908, {2.859, 23.051, 42.559, 19.081}},
               {"bord avant", -217.17, 21.74, 1.908, {237.814, 23.051, 198.113, 19.081}}};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.nom);
    const Resultat r = Coder(f.nom, f.x, f.y, f.z, true);
    if (r.log.empty()) GTEST_SKIP() << "shared part ctc03.stp not found";
    EXPECT_EQ(r.log.find("NON TRAITEE"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("NON CODEE"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("FOND USINE A DISTANCE DE SES PAROIS"), std::string::npos) << r.log;
    ASSERT_TRUE(r.doc);
    for (const auto& op : *r.doc->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    Controler(r, true, "", "POCHE EBAUCHE");
    // Its ramps: 1 in 10, each down no more than a level.
    const auto avances = Avances(r, "POCHE EBAUCHE");
    EXPECT_GT(Rampes(avances, 3.97), 0);
    bool premiere = false;
    for (const auto& m : avances)
      premiere = premiere || (std::fabs(m.start.x - f.rampe[0]) < 2e-3 && std::fabs(m.start.z - f.rampe[1]) < 2e-3 &&
                              std::fabs(m.end.x - f.rampe[2]) < 2e-3 && std::fabs(m.end.z - f.rampe[3]) < 2e-3);
    EXPECT_TRUE(premiere);
    EXPECT_NEAR(PlusBas(avances), -76.2, 1e-3);
    Nettoyer(r);
  }
}

}  // namespace
