// Parts of a user's own making, milled and turned, from their STEP files to programs through
// ardel's scripted session as a person does it in the window, every kind of face the tool sees
// picked in turn; each program then runs through rs274 at the tools' real radii and is held
// against the part's solid.
//
// The bracket (user_parts.h): each face seen from the tool side is picked alone on a part of
// its own, its selection and its proposal confirmed, the phase coded. A face gives a program
// that runs to its end, cuts nothing of the part, holds each of its operations (a wall down to
// its foot), or it is refused by a box that says why and what to do. Faces alike by the
// bracket's symmetry (the four holes, the corners, the sides of one outline) share a case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "nccode/Codage.h"
#include "model/modele.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Num(double v) {
  std::ostringstream o;
  o.precision(10);
  o << (std::fabs(v) < 1e-12 ? 0.0 : v);
  return o.str();
}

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
};

void PrintTo(const CasFace& c, std::ostream* os) { *os << c.nom; }

// A contour round a wall picked alone (a pocket's, an island's) whose lead would cut the part:
// refused, saying what to do; the pocket's floor gives the contours clear of island and walls.
const char* const kQueFaire = "sélectionner le fond de la poche pour que ses îlots et ses parois soient évités";
// A hole drilled as proposed, with no drill of its diameter in the library.
const char* const kSansForet = "Outil Non Défini";
// A counterbore narrower than the pocket template's Ø12 roughing cutter.
const char* const kLamageEtroit = "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D12 : choisir un outil plus petit";
// The slot, 12 wide: roughed by the Ø12 slot's cutter; the Ø10 contour after it has no room for
// a lead and is refused, naming it.
const char* const kSansEntree = "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE";

// Every face of the bracket that the tool sees from +Z (the point of it userparts lists).
const CasFace kFaces[] = {
    // The top, faced.
    {"Dessus", 60, 8, 0},
    // The outline's sides and its chamfered corners: each picked alone is the whole outline,
    // contoured down to the part's foot.
    {"CoteGauche", 0, 40, -12.5, "", "", -25},
    {"CoteAvant", 60, 0, -12.5, "", "", -25},
    {"CoteArriere", 60, 80, -12.5, "", "", -25},
    {"CoteDroit", 120, 40, -12.5, "", "", -25},
    {"ChanfreinAvantGauche", 4, 4, -12.5, "", "", -25},
    {"ChanfreinArriereGauche", 4, 76, -12.5, "", "", -25},
    {"ChanfreinAvantDroit", 116, 4, -12.5, "", "", -25},
    {"ChanfreinArriereDroit", 116, 76, -12.5, "", "", -25},
    // The pocket's floor: roughed round the island and contoured, the lead shortened clear of
    // the island, and said so.
    {"FondDePoche", 35, 30, -10, "", "GARDE D'ACCOSTAGE RACCOURCIE DE 8 A 6 mm"},
    // The pocket's walls and corner rounds picked alone: the outline without its island.
    {"ParoiPocheGauche", 10, 40, -5, kQueFaire},
    {"ParoiPocheAvant", 35, 15, -5, kQueFaire},
    {"ParoiPocheArriere", 35, 65, -5, kQueFaire},
    {"ParoiPocheDroite", 60, 40, -5, kQueFaire},
    {"CongePocheAvantGauche", 11.7574, 16.7574, -5, kQueFaire},
    {"CongePocheArriereGauche", 11.7574, 63.2426, -5, kQueFaire},
    {"CongePocheAvantDroit", 58.2426, 16.7574, -5, kQueFaire},
    {"CongePocheArriereDroit", 58.2426, 63.2426, -5, kQueFaire},
    // The island's sides: contoured round, the lead into the pocket's walls.
    {"ParoiIlotGauche", 27, 40, -6.5, kQueFaire},
    {"ParoiIlotAvant", 35, 32, -6.5, kQueFaire},
    {"ParoiIlotDroite", 43, 40, -6.5, kQueFaire},
    {"ParoiIlotArriere", 35, 48, -6.5, kQueFaire},
    // The island's top, below the part's: the Ø50 face mill would reach the pocket's walls.
    {"DessusIlot", 35, 40, -3, "Outil D50 : de la matière se dresse au-dessus de la face"},
    // The slot through the part, by its flanks and its round ends.
    {"FlancRainureAvant", 91, 14, -12.5, "", kSansEntree},
    {"FlancRainureArriere", 91, 26, -12.5, "", kSansEntree},
    {"BoutRainureGauche", 74, 20, -12.5, "", kSansEntree},
    {"BoutRainureDroit", 108, 20, -12.5, "", kSansEntree},
    // The counterbores' walls, the holes through and the counterbores' floors.
    {"Lamage1", 74.5, 50, -3.25, kSansForet},
    {"Lamage2", 94.5, 50, -3.25, kSansForet},
    {"Lamage3", 74.5, 66, -3.25, kSansForet},
    {"Lamage4", 94.5, 66, -3.25, kSansForet},
    {"Trou1", 76.7, 50, -15.75, kSansForet},
    {"Trou2", 96.7, 50, -15.75, kSansForet},
    {"Trou3", 76.7, 66, -15.75, kSansForet},
    {"Trou4", 96.7, 66, -15.75, kSansForet},
    {"FondLamage1", 80, 45.6, -6.5, kLamageEtroit},
    {"FondLamage2", 100, 45.6, -6.5, kLamageEtroit},
    {"FondLamage3", 80, 61.6, -6.5, kLamageEtroit},
    {"FondLamage4", 100, 61.6, -6.5, kLamageEtroit},
};

class FaceDuSupport : public ::testing::TestWithParam<CasFace> {};

TEST_P(FaceDuSupport, PickedAloneItIsCodedCleanOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  const CasFace& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("user part bracket " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const TopoDS_Shape forme = userparts::WriteStep(userparts::Bracket(), (dir / "support.step").string());
  const bool refus = *c.refus != 0;
  const bool dessus = std::string(c.nom) == "Dessus";
  std::ostringstream s;
  // G54 on the top's corner where the chamfer of the front left corner starts, X along the front.
  s << "new assembly\n"
    << "insert component support.step\n"
    << "name face support-1 0.110 0.040 0 Dessus\n"
    << "select face support-1 Dessus\n"
    << "dialog optFace=1 \"cbOrigine=Sommet (8, 0, 0)\" \"cbAxeX=Arête (1, 0, 0)\" button bOK\n"
    << "insert coordsys\n"
    << "save as support.SLDASM\n"
    << "dialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\n"
    << "select coordsys G54\n"
    << "select component support-1 append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n";
  if (!dessus)
    s << "name face support-1 " << Num(c.x / 1000) << " " << Num(c.y / 1000) << " " << Num(c.z / 1000) << " Choisie\n";
  s << "select face support-1 " << (dessus ? "Dessus" : "Choisie") << "\n";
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
    d->Charger((dir / "support.Vek").string());
    // An operation the warning refuses, naming it in its box, is left out of the program.
    auto refusee = [&](const ModeleOperation& op) {
      const size_t a = *c.avertissement ? log.find(c.avertissement) : std::string::npos;
      if (a == std::string::npos) return false;
      const size_t b = log.find("\nbox: ", a);
      return log.substr(a, b == std::string::npos ? std::string::npos : b - a).find(op.NomOper) != std::string::npos;
    };
    app::Messages messages;
    app::Recalculer(*d, messages);
    for (const auto& op : *d->Operations)
      if (!refusee(*op)) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    const auto rep = rs274_check::Check(*d, programme, dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended);
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    EXPECT_GT(rep.feedMoves, 5);
    const auto carte = gouge::CartePiece::DepuisSolide(forme, {});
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
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, FaceDuSupport, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<CasFace>& i) { return std::string(i.param.nom); });

// No face the tool sees is left without its case, and each case names a face of the part.
TEST(Support, EveryFaceSeenFromTheToolHasItsCase) {
  const fs::path dir = fs::temp_directory_path() / ("user part faces " + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto faces = userparts::FacesSeenFromTop(userparts::WriteStep(userparts::Bracket(), (dir / "s.step").string()));
  fs::remove_all(dir);
  std::set<std::string> vus;
  for (const auto& f : faces) {
    const char* cas = nullptr;
    for (const auto& c : kFaces)
      if (std::hypot(c.x - f.p[0] * 1000, c.y - f.p[1] * 1000, c.z - f.p[2] * 1000) < 0.01) cas = c.nom;
    EXPECT_NE(cas, nullptr) << "no case for the face at " << f.p[0] * 1000 << " " << f.p[1] * 1000 << " " << f.p[2] * 1000;
    if (cas) vus.insert(cas);
  }
  for (const auto& c : kFaces) EXPECT_TRUE(vus.count(c.nom)) << "no face at the point of " << c.nom;
}

}  // namespace
