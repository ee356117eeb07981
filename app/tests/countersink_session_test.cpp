// Holes countersunk at their top, picked alone in ardel's scripted session as a user does it (the
// part inserted from its STEP file, G54 typed, a milling phase, a block stock 2 mm over the part
// on every side, the hole's wall picked, the proposal confirmed, the phase coded): the proposal's
// spot drill spot-chamfers the countersink when its point makes it, or a box names the
// countersink left; the program runs through rs274 to its end and is held against the part's
// solid and against the block with the tools as they stand in the spindle.
//
// - A plate of our own, 60 x 40 x 15, its top at Z 0, a Ø8.5 hole through it at (30, 20)
//   countersunk 90° at its top: Ø10 (0.75 deep), which the proposal's Ø10 spot drill makes, or
//   Ø16.5 (4 deep), which it does not.
// - The shared NIST plate ctc04: its thirty Ø14 holes countersunk 90° Ø20 x 3.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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

// The plate, its hole Ø8.5 countersunk 90° to the diameter d at the top (the cone runs on 1 mm
// over the top, so that the cut leaves no sliver).
TopoDS_Shape Plaque(double d) {
  TopoDS_Shape p = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -15 * mm), gp_Pnt(60 * mm, 40 * mm, 0)).Shape();
  p = BRepAlgoAPI_Cut(p, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30 * mm, 20 * mm, -20 * mm), gp_Dir(0, 0, 1)),
                                                  4.25 * mm, 25 * mm)
                             .Shape())
          .Shape();
  const double h = d / 2 - 4.25;  // 45°: as deep as it is wide on each side
  return BRepAlgoAPI_Cut(p, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30 * mm, 20 * mm, -h * mm), gp_Dir(0, 0, 1)),
                                                 4.25 * mm, (d / 2 + 1) * mm, (h + 1) * mm)
                                .Shape())
      .Shape();
}

fs::path PieceCommune(const std::string& nom) { return userparts::SharedPart(ARDEL_SOURCE_DIR, nom); }

struct Cas {
  const char* nom;
  const char* fichier;  // a shared part, or "" for the plate of our own
  double fraisure;      // the plate's countersink diameter (mm)
  double x, y, z;       // a point of the hole's wall, mm, in the part's frame
  double ox, oy, oz;    // the origin typed
  // The operation dialog's line: the proposal confirmed, or its drill first given a tool.
  const char* operation;
  const char* boite;  // the countersink's box, or "" for none
  // Blocks the program holds: the spot (or spot-chamfer) at the first hole, and the drilling.
  std::vector<const char*> blocs;
  const char* operationPointage;  // the name of the first operation, as the program writes it
};

// ctc04's drill is not the template's: "Nouvel outil", the library's FOAC-14; OK refused for the
// drilling without a tool, its row shown by a click, "Remplacer".
const char* const kForet14 =
    "dialog Onglet=PROCESSUS button bNewOutil button OK click \"flexLop=PERCAGE\" \"ListOut=T56  - Foret acier "
    "rapide Ø14\" button "
    "bRemplaceOut button OK\n"
    "dialog button bFamille_2 \"lSousFamille=Foret acier rapide\" SSTab1=OUTIL button bRequete button bOK\n"
    "dialog Text2=FOAC-14 button bOK\n";

const Cas kCas[] = {
    // The countersink Ø10 from Z 0 down to the Ø8.5 at Z -0.75: the Ø10 spot drill (90°, pointed)
    // spot-chamfers it to Ø10 at the top, its tip 10 / 2 / tan 45° = 5 under the top: G82 Z-5
    // (the spot-chamfer dwells at the bottom).
    // The Ø8.5 drill (118°) then goes through, 2 past the underside with its point:
    // -15 - 2 - 4.25 / tan 59° = -19.554.
    {"PlaqueFraisureFaite", "", 10, 34.25, 20, -8, 0, 0, 0, "dialog button OK\n", "",
     {"G0 X30 Y20", "G82 Z-5 R2 P1", "G81 Z-19.554 R2"}, "POINTAGE CHANFREIN"},
    // The countersink Ø16.5 (Z 0 to Z -4): wider than the Ø10 spot drill, which spots as before
    // (Ø4: Z-2), and the phase holds no other tool: the box names it left.
    {"PlaqueFraisureLaissee", "", 16.5, 34.25, 20, -8, 0, 0, 0, "dialog button OK\n",
     "FRAISURE NON USINEE\r\nTROU : la fraisure Ø16.5 à 90° en haut du trou Ø8.5, de Z 0 à Z -4, n'est usinée par "
     "aucune opération : le pointage, par l'outil FORET A POINTER D10 (Ø10), ne la fait pas, ni aucun outil de la "
     "phase : il y faut un foret à pointer ou une fraise à chanfreiner à pointe de 90° d'au moins Ø16.5.\r\nPour "
     "l'usiner, ajoutez l'opération « Pointage chanfrein » avec un tel outil, que la phase en ait un ou qu'il soit "
     "créé avec « Nouvel outil ».",
     {"G0 X30 Y20", "G81 Z-2 R2", "G81 Z-19.554 R2"}, "POINTAGE"},
    // ctc04 (origin typed at (-250, 0, 30): its top Z 0), the hole at (35, 20): X285 Y20. Its
    // countersink Ø20 (Z 0 to Z -3) is twice the spot drill's Ø10, and the phase holds only the
    // Ø14 drill: named left, the thirty holes spotted (Ø4, Z-2) and drilled through the 30 mm
    // plate, -30 - 2 - 7 / tan 59° = -36.206.
    {"Ctc04", "ctc04.stp", 0, 42, 20, 13.5, -250, 0, 30, kForet14,
     "FRAISURE NON USINEE\r\nTROU : la fraisure Ø20 à 90° en haut du trou Ø14, de Z 0 à Z -3, n'est usinée par "
     "aucune opération : le pointage, par l'outil FORET A POINTER D10 (Ø10), ne la fait pas, ni aucun outil de la "
     "phase : il y faut un foret à pointer ou une fraise à chanfreiner à pointe de 90° d'au moins Ø20.\r\nPour "
     "l'usiner, ajoutez l'opération « Pointage chanfrein » avec un tel outil, que la phase en ait un ou qu'il soit "
     "créé avec « Nouvel outil ».",
     {"G0 X285 Y20", "G81 Z-2 R2", "G81 Z-36.206 R2"}, "POINTAGE"},
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class Fraisure : public ::testing::TestWithParam<Cas> {};

// The program held with its tools as they stand in the spindle (the shipped library's tool of
// each one's family, sub-family and diameter, else its own record) against the part and the
// block still uncut: the findings in words.
std::vector<std::string> TenuAvecSesOutils(const ModeleDocument& d, const fs::path& dir, const fs::path& programme,
                                           const TopoDS_Shape& piece) {
  using namespace held_tool;
  const auto bibliotheque = ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  std::map<std::string, held_tool::Operation> operations;
  for (const auto& op : *d.Operations) {
    held_tool::Operation h;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) h.tool = AsHeld(*t, bibliotheque);
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    std::string nom = "OPERATION " + op->NomEU + " " + op->NomOper;
    std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::toupper(c); });
    operations[nom] = h;
  }
  Bnd_Box boite;
  BRepBndLib::AddOptimal(piece, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  x0 *= 1000, y0 *= 1000, z0 *= 1000, x1 *= 1000, y1 *= 1000, z1 *= 1000;
  HeightMap partie(x0 - 42, y0 - 42, x1 + 42, y1 + 42, 0.25);
  partie.AddSolid(piece, 1000);
  HeightMap bloc(x0 - 42, y0 - 42, x1 + 42, y1 + 42, 0.25);
  bloc.AddBlock(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2);
  std::vector<std::string> fautes;
  for (const auto& f : Check(ProgramMoves(dir / "canon.txt", programme), operations, partie, &bloc))
    fautes.push_back(Describe(f));
  return fautes;
}

TEST_P(Fraisure, IsSpotChamferedOrNamedLeft) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("countersink " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  TopoDS_Shape piece;
  if (*c.fichier) {
    const fs::path p = PieceCommune(c.fichier);
    if (p.empty()) GTEST_SKIP() << "no shared " << c.fichier << " beside the source tree";
    fs::copy_file(p, dir / "piece.step");
    piece = part_check::ReadStep(dir / "piece.step");
  } else {
    piece = userparts::WriteStep(Plaque(c.fraisure), (dir / "piece.step").string());
  }
  std::ostringstream s;
  s << "new assembly\ninsert component piece.step\n"
    << "name face piece-1 " << Num(c.x * mm) << " " << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(c.ox) << " tbY=" << Num(c.oy) << " tbZ=" << Num(c.oz)
    << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component piece-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=piece-1 button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
    << "tbSurepZm=2 tbSurepZp=2 button bOK\ncommand Gestion des Phases\n"
    << "select face piece-1 Choisie\ndialog button bOK\n"
    << c.operation << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
  if (*c.boite) EXPECT_NE(fin.log.find(std::string("box: ") + c.boite + " | 48 | ARDEL"), std::string::npos) << fin.log;
  else EXPECT_EQ(fin.log.find("FRAISURE"), std::string::npos) << fin.log;

  const fs::path programme = dir / "essai_F10.ngc";
  ASSERT_TRUE(fs::exists(programme)) << fin.log;
  const std::string texte = ardel_session::Read(programme);
  for (const char* b : c.blocs) EXPECT_NE(texte.find(b), std::string::npos) << "no block " << b << ":\n" << texte;
  EXPECT_NE(texte.find(std::string(" ") + c.operationPointage + ")"), std::string::npos) << texte;
  if (std::string(c.operationPointage) == "POINTAGE") EXPECT_EQ(texte.find("CHANFREIN"), std::string::npos) << texte;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  // The interpreter's moves are in the machine's frame, the assembly's, where the part stands as
  // its file has it.
  const auto carte = gouge::CartePiece::DepuisSolide(piece, {});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  for (const auto& f : TenuAvecSesOutils(*d, dir, programme, piece)) ADD_FAILURE() << f;
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, Fraisure, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
