// Parts of a user's own making, milled and turned, from their STEP files to programs through
// ardel's scripted session as a person does it in the window, every kind of face the tool sees
// picked in turn; each program then runs through rs274 at the tools' real radii and is held
// against the part's solid.
//
// The bracket (user_parts.h): each face seen from the tool side is picked alone on a part of
// its own, its selection and its proposal confirmed, the phase coded. A face gives a program
// that runs to its end, cuts nothing of the part, holds each of its operations (a wall down to
// its foot), or it is refused by a box that says why and what to do. Faces alike by the
// bracket's symmetry (the four holes, the corners, the sides of one outline) share a case, and
// every face seen from the tool side has its case.
//
// The sleeve (user_parts.h): turned from a bar, its outside profile, its thread relief, its
// groove and its front face picked in turn in one phase, each proposal confirmed, the phase
// coded; the program read block by block against the part's section worked by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/held_reach.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "app/tests/turning_words.h"
#include "app/tests/user_parts.h"
#include "nccode/Codage.h"
#include "model/modele.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Blocs;
using ardel_session::Mot;
using ardel_session::Num;
using ardel_session::Read;

// ---- the bracket, face by face ----------------------------------------------------------------

// A face of the bracket (a point of it, mm) and what picking it alone gives: `refus`, the text
// its refusal shows (none: a program); `avertissement`, a warning the program comes with; for a
// wall, `pied` the height its contour must reach beside the point (NaN: not a wall).
struct CasFace {
  const char* nom;
  double x, y, z;
  const char* refus = "";
  const char* avertissement = "";
  double pied = std::nan("");
  // The selection and operation dialogs open (a refusal may come before them).
  bool dialogues = true;
  // Blocks the program must hold, worked by hand.
  std::vector<std::string> blocs = {};
};

void PrintTo(const CasFace& c, std::ostream* os) { *os << c.nom; }

// A hole drilled as proposed, with no drill of its diameter in the library.
const char* const kSansForet = "Outil Non Défini";
// A counterbore narrower than the pocket template's Ø12 roughing cutter.
// The slot, 12 wide: the Ø10 finishing contour's centre runs 1 mm either side of its axis; no
// tangent lead fits, a normal one of 2 mm does (from one side of the centre path to the other),
// and the box says so.
const char* const kEntreeNormale = "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 2 mm";
const char* const kLamageEtroit = "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D12 : choisir un outil plus petit";
// A contour that finds no lead-in clear of the part, refused, naming it.
const char* const kSansEntree = "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE";

// The faces of the bracket picked alone, one of each kind that the tool sees from +Z (the
// point of it userparts lists).
const CasFace kFaces[] = {
    // The top, faced.
    {"Dessus", 60, 8, 0},
    // The outline's sides and its chamfered corners: each picked alone is the whole outline,
    // contoured down to the part's foot.
    {"Cote", 0, 40, -12.5, "", "", -25},
    {"Chanfrein", 4, 4, -12.5, "", "", -25},
    // The pocket's floor: roughed round the island and contoured, the lead shortened clear of
    // the island, and said so.
    {"FondDePoche", 35, 30, -10, "", "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 6 mm"},
    // A pocket's wall and a corner round picked alone: the outline without its island, down to
    // the floor, its leads held clear of the island 17 mm in from every side. The Ø10 roughing
    // (0.3 on the walls) runs 5.3 off the wall, 11.4 from the island's allowance; its levels,
    // joined by a plunge, turn the tool a radius round the lead's end, which must stand 10 from
    // the island: normal leads halved from 8 down to the first within 11.4 - 10 = 1.4, 1 mm. The
    // finishing's tangent lead, shortened, stops at the least the control's compensation
    // follows, 5 sqrt 2 + 0.01 = 7.081.
    {"ParoiPocheDroite", 60, 40, -5, "", "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 1 mm", -10},
    {"CongePocheAvantGauche", 11.7574, 16.7574, -5, "", "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 7.081 mm", -10},
    // An island's side: contoured alone along the side, down to the floor, its run-ons past the
    // island's corners stopping short of the pocket's walls 17 mm on.
    {"ParoiIlotDroite", 43, 40, -6.5, "", "", -10},
    // The island's top, below the part's: the Ø50 face mill would reach the pocket's walls.
    {"DessusIlot", 35, 40, -3, "Outil D50 : de la matière se dresse au-dessus de la face"},
    // The slot through the part, by a flank and by a round end. Its roughing (the Ø10 cutter,
    // 0.3 on the walls: a pass 1.4 wide from X72 to X94 in G54, 8 mm left of the part's X) has no
    // room for its helix of radius 2.5 and no angle given: each level of 25 / 7 = 3.571 mm is
    // ramped along the pass's side at the slope of one turn of it, 2 pi 2.5 = 15.708 mm, two
    // legs of 7.854 out to X79.854 and back, half a level down each.
    {"FlancRainure", 91, 14, -12.5, "", kEntreeNormale, std::nan(""), true,
     {"G0 X72 Y19.3", "X79.854 Z-1.786", "X72 Z-3.571", "X79.854 Z-5.357", "X72 Z-7.143"}},
    {"BoutRainure", 108, 20, -12.5, "", kEntreeNormale},
    // A counterbore's wall, the hole through under it and the counterbore's floor.
    {"Lamage", 74.5, 50, -3.25, kSansForet},
    {"Trou", 76.7, 50, -15.75, kSansForet},
    {"FondLamage", 80, 45.6, -6.5, kLamageEtroit},
};

// The other faces seen from +Z, each like a face of the cases by the bracket's symmetry: the
// same outline, pocket, island, slot or hole picked by another face of it.
const std::vector<std::pair<std::array<double, 3>, const char*>> kSemblables = {
    {{60, 0, -12.5}, "Cote"},
    {{60, 80, -12.5}, "Cote"},
    {{120, 40, -12.5}, "Cote"},
    {{4, 76, -12.5}, "Chanfrein"},
    {{116, 4, -12.5}, "Chanfrein"},
    {{116, 76, -12.5}, "Chanfrein"},
    {{10, 40, -5}, "ParoiPocheDroite"},
    {{35, 15, -5}, "ParoiPocheDroite"},
    {{35, 65, -5}, "ParoiPocheDroite"},
    {{11.7574, 63.2426, -5}, "CongePocheAvantGauche"},
    {{58.2426, 16.7574, -5}, "CongePocheAvantGauche"},
    {{58.2426, 63.2426, -5}, "CongePocheAvantGauche"},
    {{27, 40, -6.5}, "ParoiIlotDroite"},
    {{35, 32, -6.5}, "ParoiIlotDroite"},
    {{35, 48, -6.5}, "ParoiIlotDroite"},
    {{91, 26, -12.5}, "FlancRainure"},
    {{74, 20, -12.5}, "BoutRainure"},
    {{94.5, 50, -3.25}, "Lamage"},
    {{74.5, 66, -3.25}, "Lamage"},
    {{94.5, 66, -3.25}, "Lamage"},
    {{96.7, 50, -15.75}, "Trou"},
    {{76.7, 66, -15.75}, "Trou"},
    {{96.7, 66, -15.75}, "Trou"},
    {{100, 45.6, -6.5}, "FondLamage"},
    {{80, 61.6, -6.5}, "FondLamage"},
    {{100, 61.6, -6.5}, "FondLamage"},
};

// A milled part of userparts: its name (the component's and the files'), its shape, a point of
// its top and the vertex of it that G54 is put on, X along the edge (1, 0, 0).
struct Piece {
  const char* nom;
  TopoDS_Shape (*forme)();
  double dessusX, dessusY;
  const char* sommet;
  // The step of the part's height map the programs are held against (mm): coarser for a large
  // part.
  double pasCarte = 0.1;
};
const Piece kSupport{"support", userparts::Bracket, 110, 40, "8, 0, 0"};
const Piece kPlatine{"platine", userparts::Plate, 64, 18, "30, 0, 0"};

// The part inserted from its STEP file, its top named "Dessus" and G54 put on its vertex, a
// milling phase made on G54 and the part placed in it.
std::string MiseEnPlace(const Piece& piece) {
  const std::string nom = piece.nom, comp = nom + "-1";
  std::ostringstream s;
  s << "new assembly\n"
    << "insert component " << nom << ".step\n"
    << "name face " << comp << " " << Num(piece.dessusX / 1000) << " " << Num(piece.dessusY / 1000) << " 0 Dessus\n"
    << "select face " << comp << " Dessus\n"
    << "dialog optFace=1 \"cbOrigine=Sommet (" << piece.sommet << ")\" \"cbAxeX=Arête (1, 0, 0)\" button bOK\n"
    << "insert coordsys\n"
    << "save as " << nom << ".SLDASM\n"
    << "dialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n";
  return s.str();
}

// The face of the case picked alone on the part, its selection and proposal confirmed, the
// phase coded: the program checked, or the refusal's box looked for.
void PrendreLaFace(const Piece& piece, const CasFace& c) {
  const std::string nom = piece.nom, comp = nom + "-1";
  const fs::path dir = fs::temp_directory_path() / ("user part " + nom + " " + c.nom + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const TopoDS_Shape forme = userparts::WriteStep(piece.forme(), (dir / (nom + ".step")).string());
  const bool refus = *c.refus != 0;
  const bool dessus = std::string(c.nom) == "Dessus";
  std::ostringstream s;
  s << MiseEnPlace(piece);
  if (!dessus)
    s << "name face " << comp << " " << Num(c.x / 1000) << " " << Num(c.y / 1000) << " " << Num(c.z / 1000) << " Choisie\n";
  s << "select face " << comp << " " << (dessus ? "Dessus" : "Choisie") << "\n";
  if (c.dialogues) s << "dialog button bOK\ndialog button OK\n";
  s << "command Opérations d'usinage\n";
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\n";
  s << "save\n";
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << s.str();
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ngc") programme = e.path();
  if (refus) {
    EXPECT_NE(log.find(c.refus), std::string::npos) << log;
    EXPECT_TRUE(programme.empty()) << log;
  } else {
    if (*c.avertissement == 0) EXPECT_EQ(log.find(" | 48 | "), std::string::npos) << log;
    else EXPECT_NE(log.find(c.avertissement), std::string::npos) << log;
    ASSERT_FALSE(programme.empty()) << log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / (nom + ".Vek")).string());
    // An operation the warning refuses, naming it in its box, is left out of the program.
    auto refusee = [&](const ModeleOperation& op) {
      const size_t a = *c.avertissement ? log.find(c.avertissement) : std::string::npos;
      if (a == std::string::npos) return false;
      const size_t b = log.find("\nbox: ", a);
      return log.substr(a, b == std::string::npos ? std::string::npos : b - a).find(op.NomOper) != std::string::npos;
    };
    // Computed again as the window computes them, the part known.
    const auto carte = gouge::CartePiece::DepuisSolide(forme, {}, piece.pasCarte);
    app::Messages messages;
    app::Recalculer(*d, messages, {}, part_check::Matiere(carte), held_reach::Portee(carte));
    for (const auto& op : *d->Operations)
      if (!refusee(*op)) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    const auto rep = rs274_check::Check(*d, programme, dir, part_check::Matiere(carte));
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    EXPECT_GT(rep.feedMoves, 2);
    for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
    // Every operation of the face is in the program.
    std::set<std::string> codees;
    double bas = 1e300;
    for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
      if (mv.kind == rs274_check::Motion::Traverse) continue;
      codees.insert(mv.operation);
      // The lowest cut within the tool's reach of the wall's point.
      for (const auto& q : rs274_check::Sample(mv, 0.5))
        if (std::hypot(q.x - c.x, q.y - c.y) < 6) bas = std::min(bas, q.z);
    }
    for (const auto& op : *d->Operations)
      EXPECT_EQ(codees.count("OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)) == 0, refusee(*op))
          << op->NomOper << (refusee(*op) ? " refused, yet coded" : " left out of the program");
    if (!std::isnan(c.pied)) EXPECT_NEAR(bas, c.pied, 1e-3);
    const std::string texte = Read(programme);
    for (const auto& b : c.blocs) EXPECT_NE(texte.find(b), std::string::npos) << "no block " << b << ": " << texte;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

class FaceDuSupport : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuSupport, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kSupport, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuSupport, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// A face that is neither a floor, nor an upright wall, nor an upright hole: refused before
// any dialog, saying which faces to pick.
const char* const kNiFondNiParoi = "ni un fond (une face horizontale tournée vers l'outil), ni une paroi verticale, ni "
                                   "un trou vertical : sélectionner l'une de celles-ci";

// The plate's faces seen from +Z, each picked alone.
const CasFace kFacesPlatine[] = {
    // The top, faced.
    {"Dessus", 64, 18, 0},
    // The outline's sides: the whole outline contoured down to the part's foot, the step's
    // side walls included (the front side runs along the step and the top alike).
    {"CoteAvant", 50, 0, -10, "", "", -20},
    {"CoteGauche", 0, 30, -14, "", "", -20},
    // The step's wall, open at both ends: contoured down to the step's floor.
    {"ParoiMarche", 30, 30, -4, "", "", -8},
    // The step's floor.
    {"FondMarche", 15, 30, -8},
    // The round pocket Ø20: its floor roughed by the Ø10 cutter, entered by a helix on its
    // ring. The Ø10 finishing contour, centre path r 10 - 5 = 5, has no room for its tangent
    // lead; a normal lead's side line, 5 beside it under compensation, meets that circle only
    // where it touches it, at its own end: the lead runs 5 - sqrt(5² - 5²) = 5 mm from the
    // pocket's centre (X30 Y30 in G54) to the wall at Y40. The tool joins the circle a quarter
    // turn on and leaves it a quarter turn early: the contour runs on past its start over half a
    // turn, 2 x 10 x asin(5 / 5) = 31.416 mm, to Y20, and back to the centre. Its wall alone is
    // taken for a hole, proposed drilled, and the library has no Ø20 drill.
    {"FondPocheRonde", 60, 30, -6, "", "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 5 mm", std::nan(""), true,
     {"G0 X30 Y30", "G1 Y40 Z-6", "G2 X40 Y30 I0 J-10", "X20 I-10 J0", "X30 Y40 I10 J0", "X40 Y30 I0 J-10",
      "X30 Y20 I-10 J0", "G1 Y30"}},
    {"ParoiPocheRonde", 50, 30, -3, "Opération PERCAGE (trou de diamètre 20) : aucun outil"},
    // A blind hole Ø8.5: spotted and drilled, with its twin (the proposal applies a hole's
    // operations to the other holes alike). G54 on the top's corner (30, 0): the holes at X30
    // Y12 and Y48; the Ø10 90° spot drill to Ø4, 2 deep; the Ø8.5 118° drill with its point
    // below the wall's end, 15 + 4.25 / tan 59° = 17.554 deep; both from R 2 mm over the top.
    {"Trou", 55.75, 12, -7.5, "", "", std::nan(""), true,
     {"G0 X30 Y12", "G81 Z-2 R2", "G0 Y48", "G81 Z-17.554 R2"}},
    // The counterbored hole: its Ø9 and its Ø14 picked alone are holes of their own, with no
    // drill of theirs in the library; its floor, a round pocket Ø14, roughed like the one Ø20.
    // Its Ø10 contour is refused: the centre path's circle, r 7 - 5 = 2, is smaller than the
    // tool's radius, and a straight lead's side line, 5 beside it, never meets it.
    {"TrouLamage", 80.5, 30, -14.25, "Opération PERCAGE (trou de diamètre 9) : aucun outil"},
    {"Lamage", 78, 30, -4.25, "Opération PERCAGE (trou de diamètre 14) : aucun outil"},
    {"FondLamage", 85, 24.4, -8.5, "", kSansEntree},
    // The chamfer and a hole's drill point: neither a floor, nor a wall, nor a hole.
    {"Chanfrein", 99, 30, -1, kNiFondNiParoi, "", std::nan(""), false},
    {"PointeTrou", 57.875, 12, -16.2768, kNiFondNiParoi, "", std::nan(""), false},
};

// The plate's other faces seen from +Z, like a face of the cases.
const std::vector<std::pair<std::array<double, 3>, const char*>> kSemblablesPlatine = {
    {{100, 30, -11}, "CoteAvant"},
    {{50, 60, -10}, "CoteAvant"},
    {{55.75, 48, -7.5}, "Trou"},
    {{57.875, 48, -16.2768}, "PointeTrou"},
};

class FaceDeLaPlatine : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDeLaPlatine, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kPlatine, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDeLaPlatine, ::testing::ValuesIn(kFacesPlatine),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// A face of a part picked in turn in one phase: a point of it (mm), and the name its entity is
// given in the operation dialog (empty: the one proposed), as a user tells two entities apart.
struct Choisie {
  const char* nom;
  double x, y, z;
  const char* entite = "";
};

// The part's faces picked in turn, each proposal confirmed, the phase coded once; with `brut`,
// the phase declares the part's stock, a block 2 mm over it on every side and on top (the part
// from (0, 0) to (lx, ly), its top at Z 0), or `dessus` mm on top. The program runs through
// rs274 at the real radii, cuts nothing of the part and, against that block, sends no rapid into
// what is not cut yet. Every operation is coded but those `refusee` names, which are left out of
// the program. With `refus`, the coding gives that warning word for word and writes no program.
void EnUnProgramme(const Piece& piece, const std::vector<Choisie>& faces, bool brut, double lx, double ly,
                   const std::function<bool(const ModeleDocument&, const ModeleOperation&)>& refusee,
                   const std::vector<std::vector<std::string>>& suites = {}, long entites = 0, double dessus = 2,
                   const char* refus = nullptr) {
  const std::string nom = piece.nom, comp = nom + "-1";
  const fs::path dir = fs::temp_directory_path() / ("user part " + nom + " whole " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const TopoDS_Shape forme = userparts::WriteStep(piece.forme(), (dir / (nom + ".step")).string());
  std::ostringstream s;
  s << MiseEnPlace(piece);
  if (brut)
    s << "dialog SSTab1=BRUT listComp1=" << comp << " button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
      << "tbSurepZp=" << Num(dessus) << " button bOK\n"
      << "command Gestion des Phases\n";
  for (const auto& f : faces)
    if (std::string(f.nom) != "Dessus")
      s << "name face " << comp << " " << Num(f.x / 1000) << " " << Num(f.y / 1000) << " " << Num(f.z / 1000) << " "
        << f.nom << "\n";
  for (const auto& f : faces)
    s << "select face " << comp << " " << f.nom << "\ndialog button bOK\ndialog "
      << (*f.entite ? std::string("tbEU=") + f.entite + " " : std::string()) << "button OK\ncommand Opérations d'usinage\n";
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / (nom + ".Vek")).string());
  // An entity each face, or each hole alike the one picked.
  ASSERT_EQ(d->Entites->Count(), entites > 0 ? entites : static_cast<long>(faces.size()));
  const fs::path programme = dir / (nom + "_F10.ngc");
  if (refus) {
    // The refusal, then the line that says no program was written.
    EXPECT_NE(fin.log.find(std::string("box: ") + refus +
                           "\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération de la "
                           "phase n'est codée | 48 | "),
              std::string::npos)
        << fin.log;
    EXPECT_FALSE(fs::exists(programme));
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
    return;
  }
  ASSERT_TRUE(fs::exists(programme)) << fin.log;
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  if (brut)
    for (const auto& f : part_check::RapidsIntoStock(*d, dir / "canon.txt", gouge::CarteBrut::Bloc(-2, -2, lx + 2, ly + 2, dessus)))
      ADD_FAILURE() << f;
  std::set<std::string> codees;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind != rs274_check::Motion::Traverse) codees.insert(mv.operation);
  for (const auto& op : *d->Operations) {
    const bool refus = refusee(*d, *op);
    EXPECT_EQ(codees.count("OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)) == 1, !refus)
        << op->NomEU << " " << op->NomOper;
    EXPECT_EQ(op->Etat == 0, !refus) << op->NomEU << " " << op->NomOper;
  }
  // Blocks that must follow one another, each given without its number.
  const auto blocs = Blocs(programme);
  std::vector<std::string> sansNumero;
  for (const auto& b : blocs) sansNumero.push_back(b.size() > 1 && b[0] == 'N' ? b.substr(b.find(' ') + 1) : b);
  for (const auto& suite : suites) {
    bool trouvee = false;
    for (size_t k = 0; k + suite.size() <= sansNumero.size() && !trouvee; ++k)
      trouvee = std::equal(suite.begin(), suite.end(), sansNumero.begin() + static_cast<long>(k));
    EXPECT_TRUE(trouvee) << "no blocks " << ::testing::PrintToString(suite) << " in\n" << Read(programme);
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The bracket machined as a user takes it in one phase: its top, its pocket's floor, its slot
// and its outline picked in turn, each proposal confirmed, the phase coded once. The slot comes
// after the pocket: its proposal is a copy of the pocket's entity, whose Ø12 roughing cutter
// the 12 mm slot does not let in; the copy's Ø10 contour cutter roughs it, as the template
// alone does (the copy kept the Ø12 and the roughing was refused, though the slot picked alone
// was coded). The program runs through rs274 at the real radii and cuts nothing of the part;
// every operation is coded, the slot's contour entered along the normal as alone. With `brut`, the phase declares the
// bracket's stock, a block 2 mm over it on every side and on top (124 x 84 x 27, x -2..122,
// y -2..82, its top at Z 2), and the program replayed against that block sends no rapid into
// what is not cut yet.
// The slot's entity is named apart from the pocket's.
void LeSupportEnUnProgramme(bool brut) {
  EnUnProgramme(kSupport,
                {{"Dessus", 110, 40, 0}, {"Fond", 35, 30, -10}, {"Rainure", 91, 14, -12.5, "RAINURE"}, {"Cote", 0, 40, -12.5}},
                brut, 120, 80, [](const ModeleDocument&, const ModeleOperation&) { return false; });
}

TEST(Support, ItsFeaturesPickedInTurnAreCodedInOneProgram) {
  RS274_REQUIRE_OR_SKIP();
  LeSupportEnUnProgramme(false);
}

// The pocket's finishing contour, its lead shortened from 8 to 6 mm to clear the island, starts
// with the tool's edge 0.12 mm from the island's corner (43, 48), where the Ø12 roughing left
// 0.3 mm: held against the declared stock, it comes down at rapid only to Z-1 and on at the
// plunge feed (without a stock declared it comes down at rapid to Z-8, into that allowance).
// Left to the stock check: each level of the outline's contours ends with G40 alone, and the
// rapid rise after it (G0 Z5) cancels the compensation, moving the tool sideways as it rises
// from the level: 0.4 to 0.65 mm into stock not yet cut at the front left corner (blocks N3390
// and N3730).
TEST(Support, WithItsStockDeclaredItsProgramSendsNoRapidIntoUncutStock) {
  RS274_REQUIRE_OR_SKIP();
  LeSupportEnUnProgramme(true);
}

// The angle bracket (user_parts.h): its three holes through the base, their tops 50 mm under the
// upright's top, in a block stock 2 mm over the part on every side and on top (x -2..122,
// y -2..82, its top at Z 2). One hole picked, the proposal (spot drill Ø10 90°, then the Ø8.5
// drill) is applied to the three alike, each hole an entity of its own. G54 on the upright's top
// corner (0, 0, 0). The spot drill's cycle starts 2 mm over the hole's top, at R -48. Over each
// hole stand 50 mm of stock no tool has cut: the spot drill comes down at rapid only to 2 mm over
// the stock, Z4, and on at its plunge feed to R (G1 Z-48): through the 2 + 48 = 50 mm of block
// over its tip, held as the proposal's tool stands, 15 mm of flutes. Refused on that feed, at the
// first hole (X50 Y25), and no program is written: the box says to remove the block first or to
// take a tool with 50 mm of flutes.
const Piece kEquerre{"equerre", userparts::Angle, 10, 40, "0, 0, 0"};

// The box refusing the spot drill fed to R through `hauteur` mm of the block.
std::string RefusPointage(const char* hauteur) {
  return std::string("OPERATION TROU PERCE (1) POINTAGE NON CODEE\r\nL'OUTIL S'ENFONCE DANS LA MATIERE A ENLEVER "
                     "AU-DELA DE SA LONGUEUR UTILE\r\nBloc : N130 G1 Z-48 F48\r\nHauteur de matière : ") +
         hauteur + ".000 mm (longueur utile : 15.000 mm)\r\nPosition : X 50 Y 25 Z -48\r\nOutil D10 : enlever "
         "d'abord la matière au-dessus (coder avant cette opération celle qui l'enlève), ou choisir un outil d'au "
         "moins " + hauteur + " mm de longueur utile";
}

TEST(Equerre, ItsHolesUnderTheStockAreApproachedAtFeedThroughIt) {
  RS274_REQUIRE_OR_SKIP();
  const std::string refus = RefusPointage("50");
  EnUnProgramme(kEquerre, {{"Trou", 54.25, 25, -60}}, true, 120, 80,
                [](const ModeleDocument&, const ModeleOperation&) { return false; }, {}, 3, 2, refus.c_str());
}

// The same with the stock's top 8 mm over the upright's, over the operations' safety Z (5). The
// spot drill is held as the proposal's tool stands in its holder: 15 mm of flutes, 55 out of its
// HSK63A holder, whose nose is Ø16. At the first hole it comes from over the stock at its plunge
// feed down to R (G1 Z-48): 8 + 48 = 56 mm of block over its tip, and the nose's bottom at
// -48 + 55 = 7, 1 mm into the block, which stands uncut to Z8 round the hole. Its flutes are
// sunk first as it goes down: refused on them, and no program is written. (That the tool
// changes keep over a stock standing over the safety Z is shown on the example's plate.)
TEST(Equerre, UnderAStockOverTheSpotDrillsHolderItsHolesAreRefused) {
  RS274_REQUIRE_OR_SKIP();
  const std::string refus = RefusPointage("56");
  EnUnProgramme(kEquerre, {{"Trou", 54.25, 25, -60}}, true, 120, 80,
                [](const ModeleDocument&, const ModeleOperation&) { return false; }, {}, 3, 8, refus.c_str());
}

// No face the tool sees is left without its case, and each case names a face of the part.
template <size_t N>
void ChaqueFaceASonCas(const Piece& piece, const CasFace (&cas)[N],
                       const std::vector<std::pair<std::array<double, 3>, const char*>>& semblables) {
  const fs::path dir = fs::temp_directory_path() / ("user part faces " + std::string(piece.nom) + " " + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto faces = userparts::FacesSeenFromTop(userparts::WriteStep(piece.forme(), (dir / "s.step").string()));
  fs::remove_all(dir);
  std::set<std::string> vus;
  for (const auto& f : faces) {
    const char* nom = nullptr;
    for (const auto& c : cas)
      if (std::hypot(c.x - f.p[0] * 1000, c.y - f.p[1] * 1000, c.z - f.p[2] * 1000) < 0.01) nom = c.nom;
    for (const auto& [p, n] : semblables)
      if (std::hypot(p[0] - f.p[0] * 1000, p[1] - f.p[1] * 1000, p[2] - f.p[2] * 1000) < 0.01) nom = n;
    EXPECT_NE(nom, nullptr) << "no case for the face at " << f.p[0] * 1000 << " " << f.p[1] * 1000 << " " << f.p[2] * 1000;
    if (nom) vus.insert(nom);
  }
  for (const auto& c : cas) EXPECT_TRUE(vus.count(c.nom)) << "no face at the point of " << c.nom;
  EXPECT_EQ(faces.size(), N + semblables.size());
}

// ---- the clevis, face by face ----------------------------------------------------------------

const Piece kChape{"chape", userparts::Clevis, 50, 10, "0, 0, 0"};

// A closed outline too tight for a tangent lead.
const char* const kNormale = "ACCOSTAGE NORMAL AU LIEU DE TANGENT";

// The clevis's faces seen from +Z, each picked alone. The channel, open at both ends, its
// walls and its boss are coded clean, the walls down to the channel's floor; the step's wall
// stops at the top of the round at its foot.

const CasFace kFacesChape[] = {
    {"Dessus", 50, 10, 0},
    {"DessusArriere", 50, 58, 0},
    {"CoteAvant", 50, 0, -15, "", "", -30},
    {"CoteGauche", 0, 40, -15, "", "", -30},
    {"CoteArriere", 50, 80, -18, "", "", -30},
    {"FondCanal", 50, 37, -12},
    {"ParoiCanalAvant", 50, 20, -6, "", "", -12},
    {"ParoiCanalArriere", 50, 54, -6, "", "", -12},
    {"Bossage", 20, 37, -8, "", "", -12},
    // The boss's top, below the part's: the Ø50 face mill would reach the channel's walls.
    {"DessusBossage", 25, 37, -4, "Outil D50 : de la matière se dresse au-dessus de la face"},
    {"FondMarche", 50, 72.5, -6},
    {"ParoiMarche", 50, 62, -1.5, "", "", -3},
    {"CongeMarche", 50, 62.8787, -5.1213, kNiFondNiParoi, "", std::nan(""), false},
    // The pocket's floor, its edges rounded up into the walls: the floor alone (the walls past
    // the rounds are not its own) contoured inside its outline, the Ø10 cutter having no room
    // for a tangent lead.
    {"FondPoche", 75, 10, -5, "", kNormale},
    // A wall of the pocket and a corner picked alone: the outline, its floor found past the
    // round at its foot, contoured down to the round's top at Z -4. Led in along the normal in
    // the middle of the side y 3, under compensation: the control joins the side 5 past the
    // lead's foot (75, 3) and leaves it 5 before the lead-out's, so the contour runs on 10 mm
    // past its start, to X65, and the tool's centre covers y 8 from X70 to X80 as well.
    {"ParoiPoche", 75, 3, -2, "", kNormale, -4, true, {"N340 X75", "N350 X65", "N360 Y12"}},
    {"CoinPoche", 61.4645, 4.4645, -2, "", kNormale, -4},
    {"CongeFondPoche", 75, 3.2929, -4.7071, kNiFondNiParoi, "", std::nan(""), false},
};

const std::vector<std::pair<std::array<double, 3>, const char*>> kSemblablesChape = {
    {{100, 40, -15}, "CoteGauche"},
    {{75, 17, -2}, "ParoiPoche"},
    {{60, 10, -2}, "ParoiPoche"},
    {{90, 10, -2}, "ParoiPoche"},
    {{61.4645, 15.5355, -2}, "CoinPoche"},
    {{88.5355, 15.5355, -2}, "CoinPoche"},
    {{88.5355, 4.4645, -2}, "CoinPoche"},
    {{60.2929, 10, -4.7071}, "CongeFondPoche"},
    {{75, 16.7071, -4.7071}, "CongeFondPoche"},
    {{89.7071, 10, -4.7071}, "CongeFondPoche"},
    {{61.6716, 15.3284, -4.7071}, "CongeFondPoche"},
    {{61.6716, 4.6716, -4.7071}, "CongeFondPoche"},
    {{88.3284, 15.3284, -4.7071}, "CongeFondPoche"},
    {{88.3284, 4.6716, -4.7071}, "CongeFondPoche"},
};

class FaceDeLaChape : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDeLaChape, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kChape, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDeLaChape, ::testing::ValuesIn(kFacesChape),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The clevis machined as a user takes it in one phase, its stock declared (a block 2 mm over it
// on every side and on top: x -2..102, y -2..82, its top at Z 2): its top, the channel's floor
// (round its boss), the step's floor, the pocket by a corner and the outline picked in turn,
// each proposal confirmed, the phase coded once. The program runs through rs274 at the real
// radii, cuts nothing of the part and sends no rapid into stock not yet cut.
TEST(Chape, ItsFeaturesPickedInTurnWithItsStockAreCodedInOneProgram) {
  RS274_REQUIRE_OR_SKIP();
  // The step's entity named apart from the channel's (both open pockets).
  EnUnProgramme(kChape,
                {{"Dessus", 50, 10, 0},
                 {"Canal", 50, 37, -12},
                 {"Marche", 50, 72.5, -6, "MARCHE"},
                 {"Coin", 61.4645, 4.4645, -2},
                 {"Cote", 50, 0, -15}},
                true, 100, 80, [](const ModeleDocument&, const ModeleOperation&) { return false; });
}

// An inner corner's round picked alone that the proposed cutter is too wide to touch.
const char* const kCongeTropPetit =
    "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 1.5 mm : l'outil D10 tourne dans le coin à "
    "son rayon de 5 mm et ne la touche pas\r\nOpération non traitée\r\nSélectionner le fond ou la paroi que le congé "
    "raccorde, ou choisir un outil de rayon 1.5 mm au plus";

// ---- the slide and the tunnel: twin walls whose rounded feet run out into the part's sides ----

const Piece kGlissiere{"glissiere", userparts::Slide, 50, 10, "0, 0, 0"};
const Piece kTunnel{"tunnel", userparts::Tunnel, 50, 10, "0, 0, 0"};

// The slide's channel walls y 20 and y 60, mirror images, each picked alone: the wall, found
// past the round at its foot among the floor's outlines (the channel's sides and the boss's),
// whichever end of the round its file lists first, is contoured from the top down to where the
// round begins, Z -15 + 3 = -12, the Ø10 cutter standing 5.3 off it; no lower, where its edge
// would stand in the round.
const CasFace kFacesGlissiere[] = {
    {"ParoiAvant", 50, 20, -6, "", "", -12},
    {"ParoiArriere", 50, 60, -6, "", "", -12},
};

class ParoiJumelle : public ::testing::TestWithParam<CasFace> {};

TEST_P(ParoiJumelle, ThePickedWallIsContouredDownToTheTopOfTheRoundAtItsFoot) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kGlissiere, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, ParoiJumelle, ::testing::ValuesIn(kFacesGlissiere),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The same walls under the tunnel's roof, which covers them whole from the tool's side: each is
// refused out of reach, the one as the other, before any dialog.
const char* const kContourRecouvert =
    "ENTITE HORS DE PORTEE DE L'OUTIL\r\nCONTOUR (faces sélectionnées) : de la matière la recouvre du côté de l'outil";
const CasFace kFacesTunnel[] = {
    {"ParoiAvant", 50, 20, -8, kContourRecouvert, "", std::nan(""), false},
    {"ParoiArriere", 50, 60, -8, kContourRecouvert, "", std::nan(""), false},
};

class ParoiJumelleCouverte : public ::testing::TestWithParam<CasFace> {};

TEST_P(ParoiJumelleCouverte, ThePickedWallIsRefusedOutOfReach) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kTunnel, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, ParoiJumelleCouverte, ::testing::ValuesIn(kFacesTunnel),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// ---- the tray, face by face ---------------------------------------------------------------

const Piece kBac{"bac", userparts::Tray, 5, 20, "0, 0, 0"};

// The pocket's corners R4, its floor and its walls picked alone: a corner, which the Ø10 of the
// proposal would turn past at its radius of 5, is refused; its floor and its wall are coded, the
// corners left R5 by the cutter as a pocket's are.
const CasFace kFacesBac[] = {
    {"Coin", 11.1716, 11.1716, -4,
     "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 4 mm : l'outil D10 tourne dans le coin à son "
     "rayon de 5 mm et ne la touche pas"},
    {"CoinOppose", 48.8284, 28.8284, -4, "ou choisir un outil de rayon 4 mm au plus"},
    {"Paroi", 30, 10, -4, "", "", -8},
    {"Fond", 30, 20, -8},
};

class FaceDuBac : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuBac, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kBac, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuBac, ::testing::ValuesIn(kFacesBac),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The tray with a round bar across its pocket: a wall of the pocket picked alone is contoured
// down to the bar's crown, the lowest the tool reaches coming down beside the walls under it,
// and said so.
const Piece kBacPont{"bacbarre", userparts::BarredTray, 5, 20, "0, 0, 0"};

const CasFace kFacesBacPont[] = {
    {"Paroi", 10, 22, -5, "", "de la matière en surplomb au-dessus de son pied arrête l'outil sur son dessus, à Z -3.", -3},
};

class FaceDuBacPonte : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuBacPonte, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kBacPont, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuBacPonte, ::testing::ValuesIn(kFacesBacPont),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// ---- walls whose ends run into material -------------------------------------------------------

// The stops plate (user_parts.h), G54 on its top's corner (0, 0, 0): walls each picked alone whose
// run-ons and leads past their ends would meet the part beside them; each is coded clean, the
// program held against the part, down to the wall's foot.
const Piece kButees{"butees", userparts::Stops, 20, 10, "0, 0, 0"};

const CasFace kFacesButees[] = {
    // The rib's top y 79, x 45..50, through the part: both its ends stand 5 mm short of the block
    // beside the line; the Ø10 roughing (0.3 on the walls) runs from x 45.3 to 49.7, shorter than
    // its radius, and is left across the wall at both ends (the lead built at the far end once
    // ran on 8 + 5 mm into the block), down to the part's underside, Z -20.
    {"DessusNervure", 47.5, 79, -10, "", "", -20},
    // The round pocket's wall R15, open over its mouth 6 wide: its run-ons along its ends'
    // tangents would cut the wall's own curve beyond the mouth; each goes into the mouth only as
    // far as the tool clears the mouth's lips (the finishing's centre, 10 from the axis at the
    // wall's end (30.202, 37), runs 2.629 mm on towards (29.676, 34.424), where it meets the lip
    // (25.303, 32) at its radius), then across the wall; down to the pocket's floor, Z -8.
    {"ParoiPocheRonde", 40, 20, -4, "", "", -8},
};

class FaceDesButees : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDesButees, PickedAloneItIsCodedCleanItsEndsDrawnBackClearOfThePart) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kButees, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDesButees, ::testing::ValuesIn(kFacesButees),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// ---- a corner's round smaller than the cutter, picked alone ----------------------------------

// The lipped tray's corner (10, 10), R1.5 about (11.5, 11.5): the lip's edge x + y = 20.9 passes
// 0.015 mm beyond the round's point nearest the corner (x + y = 23 - 1.5 √2 = 20.879) and covers
// the round where cos φ > (23 - 20.9) / (1.5 √2) = 0.98995 about that point, |φ| < 8.13°: 18 % of
// its quarter turn, at its top. The walls start 1.5 from the corner (x + y ≥ 21.5), uncovered.
// A cutter of radius 1.5 reaches the rest of the round; the proposal's Ø10 turns in the corner at
// 5 and never touches it: that is the reason given (before, "ENTITE HORS DE PORTEE … de la
// matière la recouvre", the reach of the entity judged before the cutter).
const Piece kBacLevre{"baclevre", userparts::LippedTray, 5, 20, "0, 0, 0"};

TEST(CongeChoisi, PartlyCoveredItIsRefusedAsSmallerThanTheCutter) {
  RS274_REQUIRE_OR_SKIP();
  // The round's point nearest the corner: 10 + 1.5 (1 - 1/√2).
  PrendreLaFace(kBacLevre, {"Coin", 10.4393, 10.4393, -4,
                            "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 1.5 mm : l'outil D10"});
}

// The same tray's opposite corner (50, 30), R1.5 about (48.5, 28.5), picked alone: nothing covers
// it, but its contour runs on along the pocket's walls, corner after corner, to the round the lip
// covers at (10, 10). Only the round picked is judged at the pick: the Ø10 turns in its corner at
// 5 and never touches it, and that is the reason given; before, "ENTITE HORS DE PORTEE … de la
// matière la recouvre", for the lip over a corner the user did not pick.
TEST(CongeChoisi, UncoveredItIsRefusedAsSmallerThanTheCutterWhateverCoversTheWallsBeyond) {
  RS274_REQUIRE_OR_SKIP();
  // The round's point nearest the corner: 50 - 1.5 (1 - 1/√2), 30 - 1.5 (1 - 1/√2).
  PrendreLaFace(kBacLevre, {"CoinOppose", 49.5607, 29.5607, -4,
                            "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 1.5 mm : l'outil D10 "
                            "tourne dans le coin à son rayon de 5 mm et ne la touche pas"});
}

// The rounded-floor tray's corner R1.588 about (11.588, 11.588) picked alone: past the round at
// the floor, its walls' outline gives a pocket, roughed by the proposal's Ø12 and finished by its
// Ø10 contour, whose radius of 5 turns in the corner and never touches the round. The whole entity
// is refused with that reason, as a corner whose entity is a contour is: the roughing too, judged
// by the cutter that finishes (before, it was coded, clearing the pocket the user did not pick,
// and only the contour was refused). The clevis's R5 corners (its pocket's floor rounded R1), the
// Ø10 finishing fitting them, stay coded, the Ø12 roughing with them.
const Piece kBacFondArrondi{"bacfond", userparts::FloorRoundedTray, 5, 20, "0, 0, 0"};

TEST(CongeChoisi, ThePocketItsWallsGiveIsRefusedWholeByTheFinishingsCutter) {
  RS274_REQUIRE_OR_SKIP();
  // 10 + 1.588 (1 - 1/√2).
  PrendreLaFace(kBacFondArrondi, {"Coin", 10.4651, 10.4651, -4,
                                  "CONGE PLUS PETIT QUE L'OUTIL\r\nLa face choisie est un congé de rayon 1.588 mm : "
                                  "l'outil D10 tourne dans le coin à son rayon de 5 mm et ne la touche pas\r\nOpération "
                                  "non traitée\r\nSélectionner le fond ou la paroi que le congé raccorde, ou choisir un "
                                  "outil de rayon 1.588 mm au plus | 48 | ARDEL  : POCHE EBAUCHE POCHE"});
}

// ---- the socle, face by face ----------------------------------------------------------------

// G54 on the corner (251, 158, 0) of the pocket in the boss's top: the plate's top at Z -95.25,
// the pads' at Z -88.9.
const Piece kSocle{"socle", userparts::Socle, 379.5, 178, "251, 158, 0", 0.5};

const CasFace kFacesSocle[] = {
    {"Dessus", 379.5, 178, 0},
    // The boss's wall, 88.9 high from the plate to the chamfer: contoured alone down to the
    // pads' tops, which stop the tool on their side, and said so; but the Ø10 as held reaches
    // less deep: along the finishing, its axis at R 152.4 + 5 = 157.4 from the boss's, the
    // holder's nose (r 8, 62 above the tip) stands over the chamfer down to R 149.4, where the
    // 45° cone (from R 152.4 at Z -6.35) rises to -6.35 + 3 = -3.35: the contour stops at
    // -3.35 - 62 = -65.35, and says why (before, the nose ran 23.55 mm into the chamfer and top).
    {"Bossage", 431.9, 178, -50, "",
     "son pied est à Z -88.9 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -65.35 : plus bas, le nez "
     "du porte-outil (Ø16), à 62 mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z -3.35",
     -65.35},
    // The chamfer round the boss's top, a cone at 45°: no contour of an upright cutter makes it
    // (it was contoured at its foot, never touched), refused as a sloping plane is.
    {"Chanfrein", 428.725, 178, -3.175, kNiFondNiParoi, "", std::nan(""), false},
    // A pad's top, open on three sides, its fourth the boss's side bulging into it: nothing
    // stands over it, a Ø12 stands anywhere on it. Roughed off the boss (its passes were once
    // all offset into the boss, and it was refused "TRAJECTOIRE D'EBAUCHE VIDE"). But the boss
    // stands 88.9 over the pad, and the proposal's Ø12, 64 mm out of its holder (nose Ø18, r 9),
    // run 6 + 0.3 off its side, would take the nose 9 - 6.3 = 2.7 into it (under the chamfer: the
    // tip no lower than -67.65, the pad's top needing the tool 85.25 out, 85.239 on the map); so
    // would the Ø10's nose (r 8, 62 out) run 5 off it, 3 into it. The roughing's passes stop
    // where the nose stands clear of the boss, and the finishing contour runs 3 further off it,
    // and the 0.15 the held pieces keep off the part's map, found to the tenth above: 3.2; said so with the
    // length out that reaches the pad, 88.9 - 3.65 = 85.25 (before, the allowances themselves
    // were widened and kept, 3.05 each; before that, refused from the first level below -67.65,
    // and before that the nose ran along the boss's side 2.7 mm deep). The contour's levels down to
    // Z -61.383 run on the boss's side: the box says so.
    {"DessusPatin", 480, 178, -88.9, "",
     "(Ø18), à 64 mm au-dessus de sa pointe, entrerait dans une paroi.\r\nL'outil FRAISE 2T D10 laisse une bande de "
     "3.2 mm le long des parois, qu'il ne finit que jusqu'à Z -61.383 (plus bas, il passe de 3.2 mm d'elles) : plus "
     "près, le nez du porte-outil (Ø16), à 62 mm au-dessus de sa pointe, entrerait dans une paroi.\r\nPour finir les "
     "parois et usiner le fond jusqu'à elles, prenez l'outil FRAISE D'EBAUCHE D12 sorti d'au moins 85.25 mm de son "
     "porte-outil",
     -88.9},
    // The pad's side Y 146 (G54 Y -12), whose contour runs along it 5.3 off (Y -17.3) up to the
    // boss, where its end comes 6.35 from the boss's side (R 158.75 from its axis): the Ø10's
    // nose, r 8, 62 mm above the tip, comes 8 - 6.35 = 1.65 into the boss from the first level,
    // Z -92.075, on; its edge, at R 150.75, stands under the chamfer risen to -6.35 + 1.65 = -4.7,
    // so that the tip goes no lower than -4.7 - 62 = -66.7, above the pad's top (Z -88.9): no
    // level of the wall is within the held tool's reach there, and the foot, Z -95.25, needs the
    // tool 95.25 - 4.7 = 90.55 out (90.529 on the map). Refused, saying so (before, the nose ran
    // into the boss 1.65 mm).
    {"ParoiPatin", 480, 146, -92,
     "OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON TRAITEE\r\nLE PORTE-OUTIL ENTRE DANS LA PIECE\r\nLe nez du "
     "porte-outil (Ø16) entre dans la pièce\r\nProfondeur : 1.649 mm\r\nPosition : X 182.803 Y -17.3 Z "
     "-92.075\r\nOutil D10 sorti de 62 mm : choisir un outil sorti d'au moins 90.529 mm de son porte-outil (Longueur de "
     "l'outil hors broche), ou limiter la profondeur à Z-66.721 à cet endroit"},
    // The plate's top, open on its four sides, the boss and the pads an island on it: roughed
    // round the island, whose outline follows the boss and the pads in turn (it was written with
    // each of the boss's arcs between the two sides of one pad, the roughing would have cut the
    // pads 6 mm deep, and it was refused telling the user to take a smaller tool). Nothing
    // stands above it but the island: it is proposed 95.25 deep, from the part's top, and its
    // contour runs round the island down to the plate, Z -95.25. Beside the boss, as on the
    // pad's top, the noses would come 2.7 and 3 into it: the passes stop where the nose stands
    // clear and the contour runs 3.2 further off (3 and the map's 0.15), said so with the length out that reaches the
    // plate, 95.25 - 3.65 = 91.6 (before, refused from the first level below -67.66). Its levels down to Z -55.739
    // run on the walls (the nose, 62 over the tip, stays over the boss's chamfer down to a tip at -66.7): the box
    // says so. The band is the boss's alone: the pads, 6.35 high, stand far below the nose, and the contour runs
    // on their sides (band 0), stepping off onto the boss's arcs 3.2 further off where it meets them; the box
    // names each wall's band, the boss's two arcs from where the pads' sides Y 52 and Y -12 (part's 210 and 146)
    // meet it, 279.5 -/+ sqrt(152.4² - 32²) = 130.497 and 428.503 (X -120.503 and 177.503), to the pads' ends
    // X -200 and 257 (part's 51 and 508). Before, one band was said for every wall.
    {"DessusPlaque", 20, 20, -95.25, "",
     "(Ø18), à 64 mm au-dessus de sa pointe, entrerait dans une paroi.\r\nL'outil FRAISE 2T D10 laisse une bande de "
     "3.2 mm au plus le long des parois, qu'il ne finit que jusqu'à Z -55.739 (plus bas, il passe de 0.5 à 3.2 mm "
     "d'elles) : plus près, le nez du porte-outil (Ø16), à 62 mm au-dessus de sa pointe, entrerait dans une paroi.\r\n"
     "Bande laissée par l'outil FRAISE 2T D10, paroi par paroi : 3.2 mm le long de la paroi de X -120.503 Y 52 à X "
     "177.503 Y 52 ; 3.2 mm le long de la paroi de X 177.503 Y -12 à X -120.503 Y -12 ; 0 mm le long de la paroi de X "
     "-200 Y 52 à X -120.503 Y 52 ; 0 mm le long de la paroi de X 177.503 Y 52 à X 257 Y 52 ; 0 mm le long de la paroi "
     "de X 257 Y 52 à X 257 Y -12 ; 0 mm le long de la paroi de X 257 Y -12 à X 177.503 Y -12 ; 0 mm le long de la "
     "paroi de X -120.503 Y -12 à X -200 Y -12 ; 0 mm le long de la paroi de X -200 Y -12 à X -200 Y 52.\r\nPour finir "
     "les parois et usiner le fond jusqu'à elles, prenez l'outil FRAISE D'EBAUCHE D12 sorti d'au moins 91.6 mm de son "
     "porte-outil",
     -95.25},
    {"FondPoche", 279.5, 178, -20},
    {"ParoiPoche", 279.5, 158, -10, "", "", -20},
    // A corner of the pocket picked alone, R1.5: the Ø10 contour turns in the corner at its
    // radius of 5 and never touches it (it was coded so, the round left as it stood).
    {"CoinPoche", 249.9393, 158.4393, -10, kCongeTropPetit},
};

class FaceDuSocle : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuSocle, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kSocle, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuSocle, ::testing::ValuesIn(kFacesSocle),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The socle whose boss's wall is two half cylinders bounded by B-splines, which reading the
// file merges into one wall of a whole turn, its rims splines: its +Y half picked alone is
// contoured as the whole wall of the socle is, down to the pads' tops and, the Ø10 as held, to
// Z -65.35 (-65.352: the chamfer's foot, a spline, strays 2 µm off its circle), said so.
const Piece kSocleEnDeux{"socleendeux", userparts::SplitSocle, 379.5, 178, "251, 158, 0", 0.5};

const CasFace kFacesSocleEnDeux[] = {
    {"BossagePlusY", 279.5, 330.4, -50, "",
     "son pied est à Z -88.9 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -65.35", -65.352},
};

class FaceDuSocleEnDeux : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuSocleEnDeux, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kSocleEnDeux, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuSocleEnDeux, ::testing::ValuesIn(kFacesSocleEnDeux),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The socle whose boss's wall is two half cylinders bounded by B-splines, the -Y half's radius
// 1 µm larger, as a CAD system that rounds each face on its own writes them: reading the file
// (the host's translator, as ardel reads it) keeps the halves two cylinders, the +Y half's rims
// B-splines that no circle within 1 µm replaces.
TEST(SocleEnDeux, ReadingKeepsTheHalvesTwoFacesTheirRimsSplines) {
  const fs::path dir = fs::temp_directory_path() / ("user part socle splines read " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "lu");
  userparts::WriteStep(userparts::SplineSocle(), (dir / "socle.step").string());
  const fs::path traducteur = fs::path(ARDEL_PROGRAM).parent_path() / "ardelstep";
  const std::string commande = "\"" + traducteur.string() + "\" \"" + (dir / "socle.step").string() + "\" \"" +
                               (dir / "lu").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(commande.c_str()), 0);
  std::ifstream f(dir / "lu" / "part-0.brep", std::ios::binary);
  TopoDS_Shape lu;
  BinTools::Read(lu, f);
  ASSERT_FALSE(lu.IsNull());
  int moities = 0, plusY = 0;
  for (TopExp_Explorer ex(lu, TopAbs_FACE); ex.More(); ex.Next()) {
    const BRepAdaptor_Surface s(TopoDS::Face(ex.Current()));
    if (s.GetType() != GeomAbs_Cylinder || std::fabs(s.Cylinder().Radius() - 0.1524) > 2e-6) continue;
    ++moities;
    Bnd_Box b;
    BRepBndLib::Add(ex.Current(), b);
    if (b.CornerMin().Y() < 0.178 - 1e-4) continue;
    ++plusY;
    // Its rims, at the plate's top (Z -95.25) and the chamfer's foot (Z -6.35).
    int rims = 0;
    for (TopExp_Explorer e(ex.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      Bnd_Box be;
      BRepBndLib::Add(e.Current(), be);
      if (be.CornerMax().X() - be.CornerMin().X() < 0.1) continue;
      ++rims;
      EXPECT_EQ(BRepAdaptor_Curve(TopoDS::Edge(e.Current())).GetType(), GeomAbs_BSplineCurve);
    }
    EXPECT_EQ(rims, 2);
  }
  EXPECT_EQ(moities, 2);
  EXPECT_EQ(plusY, 1);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// Each half picked alone, a face of its own, gives the boss's whole outline: two half turns
// meeting at the seams' vertices (X 127.1 and 431.9, Y 178). It is contoured down to the
// plate but, the Ø10 as held, only to Z -65.35: along the finishing, the tool's axis at
// R 152.4 + 5, the holder's nose (r 8, 62 above the tip) stands over the chamfer down to
// R 149.4, where the 45° cone rises to -6.35 + 3 = -3.35 (-3.351: the chamfer's foot, a spline,
// strays off its circle), said so. Before, each half's ends were worked out at its own radius:
// the outline missed its start by 1 µm and its allowance contour came out empty ("Le profil
// décalé de la surépaisseur est vide"), and a closed outline of two half turns was taken the
// wrong way round, its leads laid into the boss ("AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA
// PIECE").
const Piece kSocleSplines{"soclesplines", userparts::SplineSocle, 379.5, 178, "251, 158, 0", 0.5};

const CasFace kFacesSocleSplines[] = {
    {"BossagePlusY", 279.5, 330.4, -50, "",
     "son pied est à Z -95.25 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -65.351", -65.351},
    {"BossageMoinsY", 279.5, 25.5999, -50, "",
     "son pied est à Z -95.25 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -65.351", -65.351},
};

class FaceDuSocleSplines : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuSocleSplines, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  PrendreLaFace(kSocleSplines, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuSocleSplines, ::testing::ValuesIn(kFacesSocleSplines),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// The socle in its stock, a block 2 mm over it on every side and 6.35 over the boss's top
// (x -2..561, y -2..358, its top at Z 6.35), a pad's top picked alone. Nothing of the part stands
// over the pad: it is proposed as an open pocket whose wall, the boss's, stands from the pad's top
// (Z -88.9) up to the chamfer's foot (Z -6.35); but the block stands over it up to Z 6.35, which
// no operation before cuts, so its levels are counted from there: 6.35 + 88.9 = 95.25 (before,
// 82.55 from the wall's top, the first level meeting 12.7 mm of block). The proposal's Ø12, 64 mm
// out of its holder (nose Ø18), cannot rough the pad beside the boss, 88.9 high: its nose would
// enter the boss, and the band its levels above leave along the boss stands to the block's top.
// Its passes stop where the nose stands clear of both, the box names the zone left, and the
// program is written with it (before, it was refused whole, "LE PORTE-OUTIL ENTRE DANS LA PIECE",
// and no program written); the finishing contour keeps its levels where its nose (62 over the
// tip) stands clear of the block left along the boss, from the block's top down to Z -60.325, and
// the box names the walls' levels it leaves, from the pad's top up to there (before, it was
// refused whole, its levels below that one meeting the boss). The levels stay counted from the
// stock's top.
TEST(Socle, APadsTopInTheDeclaredStockIsCodedFromTheStocksTop) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path dir = fs::temp_directory_path() / ("user part socle stock " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const TopoDS_Shape forme = userparts::WriteStep(userparts::Socle(), (dir / "socle.step").string());
  std::ostringstream s;
  s << MiseEnPlace(kSocle)
    << "dialog SSTab1=BRUT listComp1=socle-1 button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
    << "tbSurepZp=6.35 button bOK\ncommand Gestion des Phases\n"
    << "name face socle-1 0.48 0.178 -0.0889 Patin\nselect face socle-1 Patin\ndialog button bOK\ndialog button OK\n"
    << "command Opérations d'usinage\n"
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("OPERATION POCHE OUVERTE POCHE EBAUCHE NON TRAITEE"), std::string::npos) << fin.log;
  // The finishing contour keeps the levels along the boss whose nose keeps off the block its
  // roughing left standing there, and names the others.
  EXPECT_EQ(fin.log.find("NON TRAITEE"), std::string::npos) << fin.log;
  EXPECT_NE(fin.log.find("L'outil FRAISE 2T D10 laisse de la matière le long des parois de Z -88.9 à Z -60.325"),
            std::string::npos)
      << fin.log;
  EXPECT_NE(fin.log.find("FOND USINE A DISTANCE DE SES PAROIS\r\nPOCHE OUVERTE : le fond à Z -88.9 "), std::string::npos)
      << fin.log;
  EXPECT_NE(fin.log.find("le nez du porte-outil (Ø18), à 64 mm au-dessus de sa pointe, entrerait dans une paroi ou "
                         "dans le brut laissé le long d'elle"),
            std::string::npos)
      << fin.log;
  const fs::path programme = dir / "socle_F10.ngc";
  EXPECT_TRUE(fs::exists(programme));
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "socle.Vek").string());
  ASSERT_EQ(d->Operations->Count(), 2);
  for (const auto& op : *d->Operations) {
    EXPECT_NEAR(op->Profondeur, 95.25, 1e-6) << op->NomOper;
    EXPECT_NEAR(op->Xsecu, 95.25, 1e-6) << op->NomOper;
  }
  // The box's advice taken: both tools 100 mm out of their holders, the nose's bottom over the
  // block's top at the pad's (-88.9 + 100 = 11.1 > 6.35; at 90 it would meet the block left
  // standing past the passes' ends). Recalculated, the operations are taken and still count
  // their levels from the block's top (before, the recalculation counted them from the walls'
  // top again, 82.55, its first level Z -10.281 meeting 16.631 mm of block).
  for (const auto& o : *d->Outils) o->LongOutil = 100;
  d->Sauver((dir / "socle.Vek").string());
  const auto encore = ardel_session::Lancer(dir, "open socle.SLDASM\ncall SnapInOper RecalculerTout 0\nsave\n");
  ASSERT_TRUE(encore.finie);
  ASSERT_EQ(encore.code, 0) << encore.erreurs << encore.log;
  EXPECT_NE(encore.log.find("\r\n0 erreur(s)\r\n1 entité(s) d'usinage modifiée(s)"), std::string::npos) << encore.log;
  d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "socle.Vek").string());
  ASSERT_EQ(d->Operations->Count(), 2);
  for (const auto& op : *d->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    EXPECT_NEAR(op->Profondeur, 95.25, 1e-6) << op->NomOper;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

TEST(Support, EveryFaceSeenFromTheToolHasItsCase) { ChaqueFaceASonCas(kSupport, kFaces, kSemblables); }
TEST(Platine, EveryFaceSeenFromTheToolHasItsCase) { ChaqueFaceASonCas(kPlatine, kFacesPlatine, kSemblablesPlatine); }
TEST(Chape, EveryFaceSeenFromTheToolHasItsCase) { ChaqueFaceASonCas(kChape, kFacesChape, kSemblablesChape); }

// The middle of the slab top's bounds, (50, 30), lies 0.5 µm from the hole's rim, inside the
// top and on the hole's wall too for the session, which takes 1 µm: the point given for each
// face seen must lie on that face alone, else picking it names no face.
TEST(FacesSeen, EachPointLiesOnItsFaceAlone) {
  const fs::path dir = fs::temp_directory_path() / ("faces seen " + std::to_string(getpid()));
  fs::create_directories(dir);
  const TopoDS_Shape part = userparts::WriteStep(userparts::PierceSlab(), (dir / "s.step").string());
  fs::remove_all(dir);
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(part, TopAbs_FACE, all);
  const auto seen = userparts::FacesSeenFromTop(part);
  // The top, the four sides, the hole's wall (one face or its two halves); not the bottom.
  EXPECT_GE(seen.size(), 6u);
  EXPECT_EQ(seen.size(), static_cast<size_t>(all.Extent() - 1));
  bool top = false;
  for (const auto& f : seen) {
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(f.p[0], f.p[1], f.p[2])).Vertex();
    int on = 0, onItsOwn = 0;
    for (int i = 1; i <= all.Extent(); ++i) {
      BRepExtrema_DistShapeShape d(v, all(i));
      if (d.IsDone() && d.Value() <= 1e-6) {
        ++on;
        if (i == f.index) ++onItsOwn;
      }
    }
    EXPECT_EQ(on, 1) << "the point " << f.p[0] * 1000 << " " << f.p[1] * 1000 << " " << f.p[2] * 1000;
    EXPECT_EQ(onItsOwn, 1);
    if (std::abs(f.p[2]) < 1e-9 && f.n[2] > 0.999) {
      top = true;
      EXPECT_GT(std::abs(std::hypot(f.p[0] * 1000 - 44.9995, f.p[1] * 1000 - 30) - 5), 0.01);
    }
  }
  EXPECT_TRUE(top);
}


// ---- the sleeve, turned ---------------------------------------------------------------------

// How deep (mm) the point (radius r, z) lies inside the sleeve's section: 0 outside or on it.
double DansLaBague(double r, double z) {
  static const auto poly = userparts::SleeveProfile();
  return ardel_session::DansLaSection(poly, r, z);
}

// A face of the sleeve picked: a point of it (radius, z in mm), the selection dialog's buttons
// and the template chosen in the operation dialog (none: its proposal).
struct Choix {
  double r, z;
  std::vector<std::string> boutons;
  std::string modele;
};

// The session on the sleeve: the sleeve lies in its file as drawn, its axis the file's Z, its
// front face at the origin. Its Ø30 names the axis (the coordinate system on the front face), a
// bar Ø40 + 2 × 1, 55 long + 1 on the front face; the faces picked in turn, the phase coded.
std::string ScriptBague(const std::vector<Choix>& choix) {
  std::ostringstream s;
  s << "new assembly\n"
       "insert component bague.step\n"
       "name face bague-1 0.015 0 -0.0115 Axe\n";
  for (size_t k = 0; k < choix.size(); ++k)
    if (choix[k].r != 15 || choix[k].z != -11.5)
      s << "name face bague-1 " << Num(choix[k].r / 1000) << " 0 " << Num(choix[k].z / 1000) << " F" << k << "\n";
  s << "select face bague-1 Axe\n"
       "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK\n"
       "insert coordsys\n"
       "save as bague.SLDASM\n"
       "dialog button bPhase_1 button bOK\n"
       "command Gestion des Phases\n"
       "select coordsys G54\n"
       "select component bague-1 append\n"
       "dialog button bOK\n"
       "command Mise en place des composants\n"
       "dialog SSTab1=BRUT listComp1=bague-1 button bBrut_1 tbSurepYm=1 tbSurepZp=1 button bOK\n"
       "command Gestion des Phases\n";
  for (size_t k = 0; k < choix.size(); ++k) {
    const bool axe = choix[k].r == 15 && choix[k].z == -11.5;
    s << "select face bague-1 " << (axe ? std::string("Axe") : "F" + std::to_string(k)) << "\ndialog";
    for (const auto& b : choix[k].boutons) s << " button " << b;
    s << " button bOK\ndialog" << (choix[k].modele.empty() ? "" : " double \"ListEU=" + choix[k].modele + "\"")
      << " button OK\ncommand Opérations d'usinage\n";
  }
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
       "command Gestion des Phases\n"
       "save\n";
  return s.str();
}

// Picked in turn, each confirmed as proposed (the relief given the groove's template):
// - the Ø30, widened twice round the loop: all of its outside profile from the front face's
//   chamfer to the back face, relief and groove included (kind 112): roughed and finished;
// - the relief's floor Ø27, widened to its two walls (112): pocketed and finished by the Ø27
//   groove template; worked by hand, the 2 mm blade keeping 0.2 on the floor and 0.1 on each
//   wall pockets from Z-22.1 to Z-26 + 0.1 + 2 = Z-23.9 down to Ø27 + 2 × 0.2 = Ø27.4, and the
//   finishing reaches Ø27;
// - the groove's floor Ø34, widened likewise: Z-36.1 to Z-37.9 down to Ø34.4, finished to Ø34;
// - the front face (kind 104), faced at Z0 from outside the bar (X44) to 1 mm inside the bore's
//   edge, Ø16 - 2 × 1 = X14.
TEST(Bague, ItsProfileReliefGrooveAndFaceAreTurnedWithoutCuttingThePart) {
  const fs::path dir = fs::temp_directory_path() / ("user part sleeve " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  userparts::WriteStep(userparts::Sleeve(), (dir / "bague.step").string());
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << ScriptBague({{15, -11.5, {"bSBoucle", "bSBoucle"}, ""},
                      {13.5, -24, {"bSGauche", "bSDroite"}, "Gorge"},
                      {17, -38, {"bSGauche", "bSDroite"}, ""},
                      {11, 0, {}, ""}});
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  // The roughing's C insert (80°, nose 0.8, Kr 95°) trails its back edge 5° over the axis: it
  // cannot go down the relief's and the groove's square front walls (down the relief's at Z-22,
  // that edge would go 1.374 into the Ø30 in front). Its cycle passes over both, which their own
  // operations cut: coded without a box.
  EXPECT_EQ(log.find("box: "), std::string::npos) << log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "bague.Vek").string());
  const std::vector<std::pair<std::string, int>> entites = {{"ARBRE", 112}, {"GORGE", 112}, {"GORGE", 112}, {"DRESSAGE", 104}};
  ASSERT_EQ(d->Entites->Count(), static_cast<long>(entites.size()));
  for (long i = 1; i <= d->Entites->Count(); ++i) {
    EXPECT_EQ(d->Entites->Item(i)->NomEU, entites[static_cast<size_t>(i - 1)].first) << i;
    EXPECT_EQ(d->Entites->Item(i)->TypeEU, entites[static_cast<size_t>(i - 1)].second) << i;
  }
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomEU << " " << op->NomOper;
  const fs::path programme = dir / "bague_T10.nc";
  ASSERT_TRUE(fs::exists(programme)) << log;
  // Its words: feeds per revolution, each operation's own, no tool call under compensation,
  // grooves approached beyond the Ø42 bar.
  for (const auto& f : turning_words::Check(*d, programme, 42)) ADD_FAILURE() << f;

  // Block by block (X a diameter, Z along the axis, the front face at Z0): no point of a move
  // inside the part nor below the axis. The cycles' own blocks (G71, G75) are read for their
  // ends only; the roughing's contour blocks lie on the profile.
  double x = 1e9, z = 1e9;
  int mode = 0;
  bool connu = false;
  std::vector<std::array<double, 2>> finsAvance;
  std::vector<std::array<double, 2>> fondsGorge;
  bool face = false;
  std::string op;
  for (const std::string& b : Blocs(programme)) {
    if (b.find("(OPERATION ") != std::string::npos) op = b.substr(b.find("(OPERATION "));
    double v = 0;
    if (b.find(" T") != std::string::npos && Mot(b, 'T', v)) connu = false;
    if (b.find("G71") != std::string::npos) continue;
    if (b.find("G75") != std::string::npos) {
      double xc = 0, zc = 0;
      if (Mot(b, 'X', xc) && Mot(b, 'Z', zc)) fondsGorge.push_back({xc, zc});
      continue;
    }
    for (size_t i = b.find('G'); i != std::string::npos; i = b.find('G', i + 1)) {
      if (i > 0 && std::isalpha(static_cast<unsigned char>(b[i - 1]))) continue;
      const int g = std::atoi(b.c_str() + i + 1);
      if (g >= 0 && g <= 3 && std::isdigit(static_cast<unsigned char>(b[i + 1])) &&
          !std::isdigit(static_cast<unsigned char>(b[i + 2])))
        mode = g;
    }
    double xc = x, zc = z;
    const bool mx = Mot(b, 'X', xc), mz = Mot(b, 'Z', zc);
    if (!mx && !mz) continue;
    EXPECT_GE(xc, 0) << "a move below the axis: " << b;
    if (connu && mode <= 1) {
      // Straight moves sampled every 0.05 mm; the turning coders' arcs here are the finishing's
      // nose roundings at the shoulders, 0.4 mm, which never leave their chord by more.
      const int n = std::max(1, static_cast<int>(std::hypot((xc - x) / 2, zc - z) / 0.05));
      for (int k = 1; k <= n; ++k) {
        const double r = (x + (xc - x) * k / n) / 2, zz = z + (zc - z) * k / n;
        const double p = DansLaBague(r, zz);
        if (p > 0.01) {
          ADD_FAILURE() << op << ": " << (mode == 0 ? "rapid " : "cut ") << p << " mm inside the part at r " << r << " Z"
                        << zz << ": " << b;
          break;
        }
      }
    }
    if (mode != 0) finsAvance.push_back({xc, zc});
    if (op.find("DRESSAGE") != std::string::npos && mode == 1 && std::fabs(zc) < 1e-9 && std::fabs(xc - 14) < 1e-9)
      face = true;
    x = xc;
    z = zc;
    connu = true;
  }
  // The roughing cycle and its contour, worked by hand from the drawing: the 1 × 45° chamfer
  // from Ø28 at Z0, the Ø30 to Z-22, the relief (Ø27 to Z-26) passed over at Ø30 to its back
  // wall, up it to the Ø40, the Ø40 on over the groove (Ø34 from Z-36 to Z-40) to the back face
  // Z-55; led in 2 in front of the face, closed 5 out (X50). With no pocket left in the contour
  // the cycle leaves the operation's allowances: 0.3 across the axis (U0.6 on the diameter) and
  // 0.1 along it.
  {
    const auto blocs = Blocs(programme);
    const auto cycle = std::find(blocs.begin(), blocs.end(), "N120 G71 U2 R0.5");
    ASSERT_NE(cycle, blocs.end());
    const std::vector<std::string> attendus = {
        "N120 G71 U2 R0.5", "N130 G71P140Q230 U0.6 W0.1 F0.25", "N140 G1 X28 Z2 F0.25", "N150 Z0",
        "N160 X30 Z-1",     "N170 Z-22",                        "N180 Z-26",            "N190 X40",
        "N200 Z-36",        "N210 Z-40",                        "N220 Z-55",            "N230 X50"};
    ASSERT_GE(blocs.end() - cycle, static_cast<long>(attendus.size()));
    EXPECT_EQ(std::vector<std::string>(cycle, cycle + static_cast<long>(attendus.size())), attendus);
  }
  // The grooves pocketed and finished as worked by hand.
  auto fond = [&](double x0, double z0, double z1) {
    for (const auto& [xf, zf] : finsAvance)
      if (std::fabs(xf - x0) < 1e-9 && zf <= z0 + 1e-9 && zf >= z1 - 1e-9) return true;
    return false;
  };
  const std::vector<std::array<double, 2>> poches = {{27.4, -23.9}, {34.4, -37.9}};
  EXPECT_EQ(fondsGorge, poches);
  EXPECT_TRUE(fond(27, -22, -26)) << "the relief's floor Ø27 not reached";
  EXPECT_TRUE(fond(34, -36, -40)) << "the groove's floor Ø34 not reached";
  EXPECT_TRUE(face) << "the front face not faced to X14";

  // Run through rs274 as a lathe runs it (the interpreter's own reading of the modal words, the
  // diameters and the arcs): to its end, no point of a motion inside the part. The turning tools
  // carry no diameter, so the path is the programmed one, the nose's point on the profile. The
  // cycles' own blocks are left out (LinuxCNC knows neither G71 nor G75): the roughing's contour
  // runs as it is written, on the part.
  if (rs274_check::Available()) {
    {
      std::ofstream f(dir / "tour.ngc", std::ios::binary);
      f << rs274_tour::VersLinuxCnc(programme);
    }
    rs274_check::WriteToolTable(*d, dir / "outils.tbl");
    ASSERT_EQ(rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt"), 0)
        << Read(dir / "rs274.txt");
    EXPECT_NE(Read(dir / "canon.txt").find("PROGRAM_END"), std::string::npos);
    int avances = 0, fautes = 0;
    for (const auto& m : rs274_tour::LireCanon(dir / "canon.txt")) {
      avances += m.rapide ? 0 : 1;
      for (const auto& [r, zz] : rs274_tour::Echantillons(m)) {
        const double p = DansLaBague(r, zz);
        if (p > 0.01 && fautes++ < 5) ADD_FAILURE() << p << " mm inside the part at r " << r << " Z" << zz << ": " << m.ligne;
      }
    }
    EXPECT_GT(avances, 30);
  } else if (rs274_check::Required()) {
    ADD_FAILURE() << "rs274 (linuxcnc-uspace) is not installed";
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}


// A face of the sleeve picked alone that gives no program, and the box that says why.
struct RefusBague {
  const char* nom;
  Choix choix;
  const char* texte;
};
void PrintTo(const RefusBague& c, std::ostream* os) { *os << c.nom; }

const RefusBague kRefusBague[] = {
    // The back face, turned away from the front: a face of its own kind, with no template.
    {"FaceArriere", {10, -55, {}, ""},
     "Aucune opération n'est définie\r\nEntité reconnue : FACE (type 105)\r\nAucun modèle d'entité d'usinage n'est "
     "livré pour ce type : ajouter ses opérations depuis « Nouvelles Opérations »."},
    // The bore, proposed drilled: the library has no Ø16 drill.
    {"Alesage", {8, -10, {}, ""}, "Opération PERCAGE (trou de diamètre 16) : aucun outil"},
    // The Ø40 behind the groove, proposed threaded M40 × 4: the Ø42 bar stands 1 mm over the Ø40
    // never turned, a crest that would not go into the nut; the cycle's root Ø35.092,
    // (42 - 35.092) / 2 = 3.454 below the bar where the thread is 2.454 deep.
    {"Diametre40Arriere", {20, -47.5, {}, ""},
     "OPERATION FILETAGE FILETAGE NON CODEE\r\nFILETAGE SUR UN DIAMETRE NON TOURNE\r\nBloc : N120 G76 X35.092 Z-56.5 "
     "P2454 Q685 F4\r\nProfondeur : 3.454 mm"},
    // The shoulder at Z-26 and the groove's back wall at Z-40, each proposed faced alone, down
    // to the floor of the groove in front of it (Ø27 4 wide under the Ø30; Ø34 4 wide under the
    // Ø40): the facing tool's C insert (80°, nose 0.8) on a Kr 95° holder trails its back edge
    // 5° over the axis, through the groove into the diameter in front of it. From its tip at
    // the floor, t along that edge: min(1.5 - 0.087 t, 0.996 t - 4) at most 1.058 (3 - 0.087 t
    // and 0.996 t - 4: 2.437), 1.053 and 2.431 where the check samples it every 0.1. (Past that,
    // the tool stepped back to Z-25 (Z-39) would leave at a rapid through the bar never cut.)
    {"Epaulement26", {17, -26, {}, ""},
     "OPERATION DRESSAGE DRESSAGE NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : N120 G1 X27 F0.2\r\n"
     "Profondeur : 1.053 mm\r\nPosition : X 27 Z -26\r\nL'arête arrière de la plaquette entre dans la pièce"},
    {"FlancGorge40", {18.5, -40, {}, ""},
     "OPERATION DRESSAGE DRESSAGE NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : N120 G1 X34 F0.2\r\n"
     "Profondeur : 2.431 mm\r\nPosition : X 34 Z -40\r\nL'arête arrière de la plaquette entre dans la pièce"},
    // The bore's bottom (Ø16 at Z-20), proposed faced: from the axis out, X0, never across it;
    // the bore not yet made, the rapid to the first pass at Z-20 runs through the bar from its
    // face at Z1, 21 mm of it.
    {"FondAlesage", {4, -20, {}, ""},
     "OPERATION DRESSAGE DRESSAGE NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER\r\nBloc : N110 G0 X0 Z-20\r\n"
     "Profondeur : 21.000 mm"},
    // The Ø30 alone, proposed threaded M30 × 3.5: the cycle goes down to the root Ø25.706 on the
    // Ø42 bar never turned, (42 - 25.706) / 2 = 8.147 deep where a thread is 2.147.
    {"Diametre30Brut", {15, -11.5, {}, ""},
     "OPERATION FILETAGE FILETAGE NON CODEE\r\nFILETAGE SUR UN DIAMETRE NON TOURNE\r\nBloc : N120 G76 X25.706 Z-23.5 "
     "P2147 Q623 F3.5\r\nProfondeur : 8.147 mm"},
};

class RefusDeLaBague : public ::testing::TestWithParam<RefusBague> {};

TEST_P(RefusDeLaBague, TheFacePickedAloneIsRefusedSayingWhy) {
  const RefusBague& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("user part sleeve " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  userparts::WriteStep(userparts::Sleeve(), (dir / "bague.step").string());
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << ScriptBague({c.choix});
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_NE(fin.log.find(c.texte), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  EXPECT_FALSE(fs::exists(dir / "bague_T10.nc")) << fin.log;
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faces, RefusDeLaBague, ::testing::ValuesIn(kRefusBague),
                         [](const ::testing::TestParamInfo<RefusBague>& i) { return std::string(i.param.nom); });

}  // namespace
