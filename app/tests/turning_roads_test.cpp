// One turned profile, one answer, whichever road a turner takes to it in the window: a small
// shaft set up from its head's end (its Ø5 head in front, then a Ø4 collar, a Ø3 and a Ø1.9 pin
// at the chuck's end, each smaller than the one in front of it), its whole profile taken from
// the head's front face, then its Ø3 picked and widened once with the profile button, the faces
// the first entity already holds added ("Oui"); and the Ø3 so widened in a fresh document. Run
// on the shared shaft another CAD system wrote (its head slotted) and on our own, through ardel's
// scripted session; every program run through rs274 as a lathe runs it and held against the
// section and the bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <TopoDS_Shape.hxx>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/turning_hold.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;
using turning_hold::Polygone;

// Both shafts' turned section from the head's front face (the phase's origin): Ø5 to Z-2.5, Ø4
// to Z-7, Ø3 to Z-21.1, the Ø1.9 pin to the back at Z-24.1. The shared shaft's slot, 1 deep in
// the head, leaves the part whole as it turns.
const Polygone kSection = {{0, 0},    {2.5, 0},    {2.5, -2.5},   {2, -2.5},     {2, -7},
                           {1.5, -7}, {1.5, -21.1}, {0.95, -21.1}, {0.95, -24.1}, {0, -24.1}};

// A shaft in its file: where its faces are (mm, the file's frame) and the origin typed on its
// head's front face, Z out of the head.
struct Arbre {
  const char* nom;
  std::array<double, 3> tete, d3, origine;
};

// The shared shaft lies along its file's Z, its pin's end at z -3 and its head's face at z 21.1;
// ours along -Z from its head's face at the file's origin.
const Arbre kArbres[] = {
    {"commun", {1.5, 0, 21.1}, {-1.5, 0, 7.05}, {0, 0, 21.1}},
    {"notre", {1.5, 0, 0}, {1.5, 0, -14}, {0, 0, 0}},
};

// A pick: the face, the profile button's presses, "Oui" to the faces of another entity.
struct Prise {
  const char* face;
  int pressions;
  bool oui;
};

struct Route {
  const char* nom;
  std::vector<Prise> prises;
};

const Route kRoutes[] = {
    {"the whole profile from the head's face", {{"Tete", 2, false}}},
    {"then the Ø3 widened once, Oui", {{"Tete", 2, false}, {"D3", 1, true}}},
    {"the Ø3 widened once in a fresh document", {{"D3", 1, false}}},
};

std::string Script(const Arbre& a, const Route& r) {
  auto m = [](const std::array<double, 3>& p) { return Num(p[0] / 1000) + " " + Num(p[1] / 1000) + " " + Num(p[2] / 1000); };
  std::ostringstream s;
  s << "new assembly\ninsert component arbre.step\n"
    << "name face arbre-1 " << m(a.tete) << " Tete\n"
    << "name face arbre-1 " << m(a.d3) << " D3\n"
    << "dialog optSaisie=1 tbX=" << Num(a.origine[0]) << " tbY=" << Num(a.origine[1]) << " tbZ=" << Num(a.origine[2])
    << " button bOK\ninsert coordsys\nsave as arbre.SLDASM\n"
    << "dialog button bPhase_1 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component arbre-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=arbre-1 button bBrut_1 tbSurepYm=0.5 tbSurepZp=1 button bOK\n"
    << "command Gestion des Phases\n";
  for (const Prise& p : r.prises) {
    s << "select face arbre-1 " << p.face << "\n";
    if (p.oui) s << "answer Yes\n";
    s << "dialog";
    for (int k = 0; k < p.pressions; ++k) s << " button bSBoucle";
    s << " button bOK\ndialog button OK\ncommand Opérations d'usinage\n";
  }
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  return s.str();
}

// The points (radius, z; mm, from the origin) an entity's profile runs through, in order, and
// its reading: the marker's profile code (101 from the front, 102 from the back).
std::vector<std::array<double, 2>> Profil(const ModeleEntite& e, double z0, int& sens) {
  std::vector<double> v;
  for (long i = 1; i <= e.colProfils->Count(); ++i)
    if (!e.colProfils->IsText(i)) v.push_back(e.colProfils->Item(i));
  sens = v.size() >= 8 ? static_cast<int>(v[2]) : 0;
  std::vector<std::array<double, 2>> p;
  for (size_t i = 8; i + 7 < v.size(); i += 8) p.push_back({v[i + 1] * 1000, v[i + 3] * 1000 - z0});
  return p;
}

void PrintTo(const Arbre& a, std::ostream* os) { *os << a.nom; }

class Routes : public ::testing::TestWithParam<Arbre> {};

// Each road codes: nothing refused as turned from the chuck, every operation computed, the
// profile the Ø3's press takes (from the Ø4/Ø5 shoulder at Z-2.5 down to the pin's end at
// Z-24.1) read from the front like the whole profile, and what the head hides from the front
// said out of reach from this side by each entity's finishing alike, none running down the
// head's back. Every program runs through rs274 to its end, no motion in the shaft nor any
// rapid in the Ø6 bar (1 in front of the head's face) where its feeds have not cut.
TEST_P(Routes, EachRoadToTheSmallShaftsProfileCodesItFromTheHead) {
  RS274_REQUIRE_OR_SKIP();
  const Arbre& a = GetParam();
  fs::path step;
  if (std::string(a.nom) == "commun") {
    step = userparts::SharedPart(ARDEL_SOURCE_DIR, "shaft_micro.step");
    if (step.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  }
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(r.nom);
    const fs::path dir = fs::temp_directory_path() / ("turning roads " + std::string(a.nom) + " " +
                                                      std::to_string(&r - kRoutes) + " " + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    if (step.empty())
      userparts::WriteStep(userparts::Turned(kSection), (dir / "arbre.step").string());
    else
      fs::copy_file(step, dir / "arbre.step");
    const auto fin = ardel_session::Lancer(dir, Script(a, r));
    ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
    EXPECT_EQ(fin.log.find("PROFIL TOURNE DEPUIS LE MANDRIN"), std::string::npos) << fin.log;
    EXPECT_EQ(fin.log.find("NON TRAITEE"), std::string::npos) << fin.log;
    EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
    // Each entity's finishing says the same of what the head hides: from its back (Z-2.5) to the
    // part's end (Z-24.1), down to the pin's Ø1.9.
    const std::string laisse = "box: OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-2.5 à Z-24.1 : Ø1.9 hors "
                               "d'atteinte de ce côté\r\n";
    size_t dits = 0;
    for (size_t q = fin.log.find(laisse); q != std::string::npos; q = fin.log.find(laisse, q + 1)) ++dits;
    EXPECT_EQ(dits, r.prises.size()) << fin.log;
    const size_t questions = fin.log.find("box: Des faces du profil appartiennent déjà à l'entité d'usinage ARBRE");
    EXPECT_EQ(questions != std::string::npos, r.prises.back().oui) << fin.log;

    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / "arbre.Vek").string());
    ASSERT_EQ(d->Entites->Count(), static_cast<long>(r.prises.size()));
    for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomEU << " " << op->NomOper;
    const double z0 = d->Origines->Item(1)->DecalZ * 1000;
    int sens = 0;
    const auto profil = Profil(*d->Entites->Item(d->Entites->Count()), z0, sens);
    EXPECT_EQ(sens, 101);
    if (r.prises.back().pressions == 1) {
      const std::vector<std::array<double, 2>> main = {{2.5, -2.5}, {2, -2.5},     {2, -7},      {1.5, -7},
                                                       {1.5, -21.1}, {0.95, -21.1}, {0.95, -24.1}};
      ASSERT_EQ(profil.size(), main.size());
      for (size_t k = 0; k < main.size(); ++k) {
        EXPECT_NEAR(profil[k][0], main[k][0], 1e-6) << k;
        EXPECT_NEAR(profil[k][1], main[k][1], 1e-6) << k;
      }
    } else {
      ASSERT_GE(profil.size(), 2u);
      EXPECT_NEAR(profil.front()[1], 0, 1e-6);
      EXPECT_NEAR(profil.back()[0], 0.95, 1e-6);
      EXPECT_NEAR(profil.back()[1], -24.1, 1e-6);
    }

    fs::path programme;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".nc") programme = e.path();
    ASSERT_FALSE(programme.empty()) << fin.log;
    std::string faute;
    const auto mouvements = turning_hold::Rs274(dir, programme, dir / "arbre.Vek", faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 10u);
    for (const auto& f : turning_hold::Tenir(mouvements, kSection, 3, 1, -24.1)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Arbres, Routes, ::testing::ValuesIn(kArbres),
                         [](const ::testing::TestParamInfo<Arbre>& i) { return std::string(i.param.nom); });

// The shared shaft's head's front face picked and widened once with the profile button (the face
// and the head's Ø5 to its back at Z-2.5), its proposal accepted and coded: the roughing's cycle
// G71 P.. Q.. names the contour's blocks, from its lead-in to its last block rising at the
// profile's end, and no more. Between P and Q every block is a feed along the finished profile
// (a G0 there would be run by the control as a piece of the profile); the retract is the block
// after Q. The program runs through rs274 to its end, no motion in the shaft nor any rapid in the
// Ø6 bar where its feeds have not cut.
TEST(Routes, TheRoughingsCycleHoldsItsContourAloneBetweenPAndQ) {
  RS274_REQUIRE_OR_SKIP();
  const Arbre& a = kArbres[0];
  const fs::path step = userparts::SharedPart(ARDEL_SOURCE_DIR, "shaft_micro.step");
  if (step.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  const fs::path dir = fs::temp_directory_path() / ("turning roads contour " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy_file(step, dir / "arbre.step");
  const auto fin = ardel_session::Lancer(dir, Script(a, Route{"the head's face widened once", {{"Tete", 1, false}}}));
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find("NON TRAITEE"), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".nc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << fin.log;
  const auto blocs = ardel_session::Blocs(programme);
  auto numero = [](const std::string& b) { return b.rfind("N", 0) == 0 ? std::atol(b.c_str() + 1) : -1L; };
  long p = -1, q = -1;
  for (const auto& b : blocs)
    if (const size_t g = b.find("G71P"); g != std::string::npos) {
      p = std::atol(b.c_str() + g + 4);
      q = std::atol(b.c_str() + b.find('Q', g) + 1);
    }
  ASSERT_GT(p, 0);
  ASSERT_GT(q, p);
  std::vector<std::string> contour;
  std::string apres;
  for (size_t i = 0; i < blocs.size(); ++i) {
    const long n = numero(blocs[i]);
    if (n >= p && n <= q) contour.push_back(blocs[i]);
    if (n == q && i + 1 < blocs.size()) apres = blocs[i + 1];
  }
  // Its lead-in (G1 X1 Z2: the head's face begins at r 0.5, beside the slot), the face to
  // Z0, out to the Ø5, along it to Z-2.5, and the rise at its end.
  ASSERT_GE(contour.size(), 4u);
  for (const auto& b : contour) EXPECT_EQ(b.find("G0"), std::string::npos) << b;
  EXPECT_NE(contour.front().find(" G1 "), std::string::npos) << contour.front();
  EXPECT_NE(contour[contour.size() - 2].find(" Z-2.5"), std::string::npos) << contour[contour.size() - 2];
  EXPECT_NE(contour.back().find(" X"), std::string::npos) << contour.back();
  EXPECT_NE(apres.find(" G0 "), std::string::npos) << apres;
  std::string faute;
  const auto mouvements = turning_hold::Rs274(dir, programme, dir / "arbre.Vek", faute);
  EXPECT_EQ(faute, "");
  EXPECT_GT(mouvements.size(), 5u);
  for (const auto& f : turning_hold::Tenir(mouvements, kSection, 3, 1, -24.1)) ADD_FAILURE() << f;
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

}  // namespace
