// A turned part picked in its turning phase before "Mise en place des composants" has put it on
// its origin, through ardel's scripted session as a new user does it: the part inserted (lying
// along its file's X, off the assembly's origin), a coordinate system typed on its axis at its
// front end, saved, a turning phase, the bar and the chuck set, then the shank picked. One box
// refuses, naming the placement command, and the document is as it was before the pick; once
// the part is placed, the same pick is proposed and coded, and the program runs through rs274 as
// a lathe runs it, held against the section and the bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/turning_hold.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Entries;
using turning_hold::Polygone;

// A countersunk screw turned from its shank's end (the phase's origin, Z0): the shank Ø10 to
// Z-25.5, the head's 90° cone out to Ø18 at Z-29.5, a band Ø18 to the head's face at Z-30.
const Polygone kSection = {{0, 0}, {5, 0}, {5, -25.5}, {9, -29.5}, {9, -30}, {0, -30}};

// In its file the screw lies along -X from its shank's end at (30, 20, 10) mm: the section's
// (r, z) turned +90° about Y is (z, 0, -r), then moved there. A point of the shank, (5, -12), is
// the file's (18, 20, 5).
constexpr double kBout[3] = {30, 20, 10};

void EcritVis(const fs::path& fichier) {
  gp_Trsf tourne, place;
  tourne.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), M_PI / 2);
  place.SetTranslation(gp_Vec(kBout[0] / 1000, kBout[1] / 1000, kBout[2] / 1000));
  const TopoDS_Shape vis = BRepBuilderAPI_Transform(userparts::Turned(kSection), place * tourne, true).Shape();
  userparts::WriteStep(vis, fichier.string());
}

// The boxes of a part of the log (text | icon | title).
std::vector<std::string> Boites(const std::string& log) {
  std::vector<std::string> b;
  for (const auto& e : Entries(log))
    if (e.rfind("box: ", 0) == 0) b.push_back(e.substr(5));
  return b;
}

std::shared_ptr<ModeleDocument> Document(const fs::path& vek) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(vek.string());
  return d;
}

}  // namespace

TEST(NonMisEnPlace, APickBeforeThePlacementIsRefusedInOneBoxThenCodedOncePlaced) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path dir = fs::temp_directory_path() / ("non mis en place " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  EcritVis(dir / "vis.step");
  const std::string pick = "select face vis-1 Fut\n";
  const std::string script =
      "new assembly\n"
      "insert component vis.step\n"
      "name face vis-1 0.018 0.02 0.005 Fut\n"
      "dialog optSaisie=1 tbX=30 tbY=20 tbZ=10 tbB=90 button bOK\n"
      "insert coordsys\n"
      "save as vis.SLDASM\n"
      "dialog button bPhase_1 button bOK\n"
      "command Gestion des Phases\n"
      "dialog SSTab1=BRUT listComp1=vis-1 button bBrut_1 tbSurepYm=1 tbSurepZp=1 "
      "SSTab1=\"MISE EN POSITION\" listComp2=vis-1 \"cbMIP=Centrage Long + Appui Pontuel\" tbPortePiece=Mandrin "
      "button bOK\n"
      "command Gestion des Phases\n"
      "save as avant.SLDASM\n" +
      pick +
      "command Opérations d'usinage\n"
      "save as refus.SLDASM\n"
      "select coordsys G54\n"
      "select component vis-1 append\n"
      "dialog button bOK\n"
      "command Mise en place des composants\n" +
      pick +
      "dialog button bSBoucle button bSBoucle button bOK\n"
      "dialog button OK\n"
      "command Opérations d'usinage\n"
      "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
      "command Gestion des Phases\n"
      "save as place.SLDASM\n";
  const auto fin = ardel_session::Lancer(dir, script);
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
  // The log between the saves round the first pick, and after them.
  const size_t a = fin.log.find("avant.SLDASM"), b = fin.log.find("refus.SLDASM");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);

  // The pick before the placement: one box, naming the command to run; no dialog opened.
  const std::string avantPlace = fin.log.substr(a, b - a);
  EXPECT_EQ(Boites(avantPlace),
            std::vector<std::string>{"PIECE NON MISE EN PLACE\r\nLa pièce vis-1 n'a pas d'origine dans cette phase de "
                                     "tournage : sélectionner son système de coordonnées et la pièce, puis lancer "
                                     "\"Mise en place des composants\" avant les opérations d'usinage | 48 | ARDEL : "
                                     "abandon de procédure"})
      << avantPlace;
  EXPECT_EQ(avantPlace.find("dialog: "), std::string::npos) << avantPlace;
  // Nothing added to the document by the refused pick.
  const auto avant = Document(dir / "avant.Vek"), refus = Document(dir / "refus.Vek");
  EXPECT_EQ(refus->Origines->Count(), avant->Origines->Count());
  EXPECT_EQ(refus->NumOrigineCour, avant->NumOrigineCour);
  EXPECT_EQ(refus->Composants->Count(), avant->Composants->Count());
  EXPECT_EQ(refus->Entites->Count(), 0);
  EXPECT_EQ(refus->Operations->Count(), 0);

  // Placed: the same pick is a turning entity, its operations computed and coded with no box
  // but the coding's own; never a milling entity, nor an internal text.
  const std::string apres = fin.log.substr(b);
  for (const char* faux : {"CONTOUR", "Ressource introuvable", "L'indice n'appartient", "ERREUR ARDEL", "NON TRAITEE",
                           "NON CODEE", "PIECE NON MISE EN PLACE"})
    EXPECT_EQ(apres.find(faux), std::string::npos) << faux << "\n" << apres;
  const auto place = Document(dir / "place.Vek");
  ASSERT_EQ(place->Entites->Count(), 1);
  EXPECT_GE(place->Entites->Item(1)->TypeEU, 100);
  ASSERT_GE(place->Operations->Count(), 1);
  for (const auto& op : *place->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    EXPECT_GE(op->Typoper, 100) << op->NomOper;
  }
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".nc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << apres;
  std::string faute;
  const auto mouvements = turning_hold::Rs274(dir, programme, dir / "place.Vek", faute);
  EXPECT_EQ(faute, "");
  EXPECT_GT(mouvements.size(), 5u);
  // The Ø20 bar (1 over the head's radius) from 1 in front of the shank's end to the head's face.
  for (const auto& f : turning_hold::Tenir(mouvements, kSection, 10, 1, -30)) ADD_FAILURE() << f;
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}
