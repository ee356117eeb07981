// The tool library entries and the element colour.
#include <gtest/gtest.h>

#include <fstream>

#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"

namespace ncstest {
namespace {

class Outils : public Banc {
protected:
  // The lines of one tool's entry (after the prototype) for a phase type and a version.
  std::vector<std::string> Entree(const ModeleOutil& o, const std::string& typePhase, bool v8) {
    auto& g = simbridge::Module();
    g.NomGamme = "ESSAI";
    g.RepOutil = ncs + "Tools/";
    g.RepUsers = users;
    ncs_.Utilisateur = "ATELIER";
    ncs_.Version8 = v8;
    ncs_.TypePhaseCour = typePhase;
    rt::MsgBoxRecorder boxes;
    EXPECT_TRUE(ncs_.EcrireOutil(o, true, 16, app));
    EXPECT_TRUE(ncs_.FermerOutils());
    EXPECT_EQ(boxes.Count(), 0u);
    auto lignes = LignesDe(racine / "ncs" / "Tools" / "ESSAI.lib");
    const size_t proto = v8 ? 9 : 8;  // lines of the prototype
    return std::vector<std::string>(lignes.begin() + proto, lignes.end());
  }
  static bool A(const std::vector<std::string>& l, const std::string& ligne) {
    return std::find(l.begin(), l.end(), ligne) != l.end();
  }
};

TEST_F(Outils, BallMillStaysStandardAndNarrowShankPromotesToThreeSide) {
  ModeleOutil o;
  o.FamilOutil = "FM";
  o.SousFamilOutil = "SPH";
  o.Diametre = 10;
  o.Section = 12;
  o.NumOutil = 3;
  o.LongUtil = 22;
  const auto l = Entree(o, "F", false);
  const std::vector<std::string> attendu = {"", "", "[element general]", "couleur usinage = 16 0 255 0",
                                            "longueur sous broche = 0 0 32", "Volume de rupture = 0.000000e+000", "",
                                            "[element outil standard]", "pot = 1", "num = 3", "avance = 20000",
                                            "tolerance = 3 1.0", "reference = ", "longueur totale = 32",
                                            "rayon = 5", "rb = 5", "long coupe = 22"};
  EXPECT_EQ(l, attendu);
  o.SousFamilOutil = "2T";
  o.Section = 8;
  o.Diametre = 50;
  EXPECT_TRUE(A(Entree(o, "F", false), "[element outil fraise 3t]"));
  EXPECT_TRUE(A(Entree(o, "F", true), "[element outil FRAISE_3T]"));
}

TEST_F(Outils, TurningInsertsInBothVersions) {
  ModeleOutil o;
  o.FamilOutil = "TE";
  o.TypePlaquette = "C";
  o.DimPlaquette = 12;
  o.Kr = 95;
  o.CodeTour = 12;
  o.SensRot = -1;
  o.RayonBec = 0.8;
  o.JaugeX = 20;
  o.JaugeZ = 40;
  o.Vf = 250.7;
  o.NumPot = 0;
  for (bool v8 : {true, false}) {
    const auto l = Entree(o, "T", v8);
    const std::vector<std::string> attendu = {"", "", "[element general]", "couleur usinage = 16 0 255 0",
                                              "longueur sous broche = 20 40 0", "Volume de rupture = 0.000000e+000", "",
                                              "[element outil tour losange]", "pot = 1", "num = 0", "avance = 250",
                                              v8 ? "type_tol = 0" : "tolerance = 2 1.0", "reference = ",
                                              "epaisseur = -4.76", "rb = 0.8", "orientation = 5", "m_depouille = 0",
                                              "itn = 2", "vue inverse = 0", "rayon = 12", "angle = 80"};
    EXPECT_EQ(l, attendu) << v8;
  }
  // "V2": a 35-degree rhombus with the "V" thickness.
  o.TypePlaquette = "V2";
  o.DimPlaquette = 16;
  o.SensRot = 1;
  const auto l = Entree(o, "T", false);
  EXPECT_TRUE(A(l, "angle = 35"));
  EXPECT_TRUE(A(l, "epaisseur = 4.76"));
  EXPECT_TRUE(A(l, "orientation = 50"));  // 180 - 95 - 35
}

TEST_F(Outils, TipNumberInTurningPhasesOnly) {
  ModeleOutil o;
  o.FamilOutil = "TI";
  o.TypePlaquette = "T";
  o.DimPlaquette = 16;
  o.CodeTour = 45;  // tip 6
  o.Kr = 93;
  const auto l = Entree(o, "T", true);
  EXPECT_TRUE(A(l, "[element outil tour N Cotes]"));
  EXPECT_TRUE(A(l, "itn = 6"));
  EXPECT_TRUE(A(l, "orientation = 177"));  // 270 - 93
  EXPECT_TRUE(A(l, "nb_cotes = 3"));
  o.CodeTour = 99;
  EXPECT_TRUE(A(Entree(o, "T", true), "itn = 0"));
}

// Two tools that cannot be written: an insert in a milling phase (no tip number) and, for
// NCSimul 8, a drill whose sub-family gives no tolerance class. NCSimul 2000 writes the drill.
TEST_F(Outils, ToolsWithoutTipNumberOrToleranceClassFail) {
  auto& g = simbridge::Module();
  g.NomGamme = "ESSAI";
  g.RepOutil = ncs + "Tools/";
  ModeleOutil insert;
  insert.FamilOutil = "TI";
  insert.TypePlaquette = "T";
  insert.DimPlaquette = 16;
  insert.CodeTour = 45;
  ModeleOutil foret;
  foret.FamilOutil = "FO";
  foret.SousFamilOutil = "XX";
  foret.AnglePointe = 118;
  const struct {
    const ModeleOutil* o;
    const char* phase;
  } cas[] = {{&insert, "F"}, {&insert, "B"}, {&foret, "F"}};
  for (const auto& c : cas) {
    ncs_.Version8 = true;
    ncs_.TypePhaseCour = c.phase;
    rt::MsgBoxRecorder boxes;
    EXPECT_FALSE(ncs_.EcrireOutil(*c.o, true, 16, app)) << c.o->FamilOutil << c.phase;
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.Last().text.rfind("Ecrire Outil\r\n", 0), 0u) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  }
  const auto l = Entree(foret, "F", false);
  EXPECT_TRUE(A(l, "[element outil foret]"));
  EXPECT_TRUE(A(l, "tolerance =  1.0"));
  EXPECT_TRUE(A(l, "angle = 59"));
}

TEST_F(Outils, FeedsOfAttachmentAndExtension) {
  ModeleOutil o;
  o.FamilOutil = "FM";
  o.SousFamilOutil = "EB";
  o.Diametre = 20;
  o.LongTotale = 110;
  o.LongUtil = 40;
  o.AttacheD1 = 40;
  o.AttacheD2 = 32;
  o.AttacheL1 = 50;
  o.AttacheL2 = 20;
  o.OptAttache = 2;
  o.Attachement = "SK40";
  o.AdaptD1 = 25;
  o.AdaptD2 = 20;
  o.AdaptL1 = 60;
  o.AdaptL2 = 30;
  o.Adaptateur1 = "RALLONGE";
  o.NumPot = 7;
  const auto l = Entree(o, "B", false);
  const std::vector<std::string> fin = {
      "[element outil standard]", "pot = 7", "num = 0", "avance = 20000", "tolerance = 2 1.0", "reference = ",
      "longueur totale = 110", "rayon = 10", "rb = 0", "long coupe = 40", "",
      "[element attachement cylindrique]", "pot = 0", "num = 0", "avance = 0", "tolerance = 2 1.0",
      "reference = SK40", "longueur totale = 80", "rayon1 = 20", "rayon2 = 16", "long1 = 50", "long2 = 20",
      "chanfrein = 1", "", "[element rallonge cylindrique]", "pot = 0", "num = 0", "avance = 0",
      "tolerance = 2 1.0", "reference = RALLONGE", "longueur totale = 80", "rayon1 = 12.5", "rayon2 = 10",
      "long1 = 60", "long2 = 30", "chanfrein = 0"};
  ASSERT_GE(l.size(), fin.size());
  EXPECT_EQ(std::vector<std::string>(l.end() - fin.size(), l.end()), fin);
  EXPECT_TRUE(A(l, "longueur sous broche = 0 0 110"));
  // A turning phase writes neither the cutting length nor the attachment and extension.
  const auto t = Entree(o, "T", false);
  EXPECT_FALSE(A(t, "long coupe = 40"));
  EXPECT_FALSE(A(t, "[element attachement cylindrique]"));
}

TEST_F(Outils, SecondToolAppendsToTheFirst) {
  auto& g = simbridge::Module();
  g.NomGamme = "ESSAI";
  g.RepOutil = ncs + "Tools/";
  ncs_.TypePhaseCour = "F";
  ModeleOutil a, b;
  a.Designation = "A";
  b.Designation = "B";
  ASSERT_TRUE(ncs_.EcrireOutil(a, true, 16, app));
  // Nothing reaches the library's file before the last tool.
  EXPECT_FALSE(fs::exists(racine / "ncs" / "Tools" / "ESSAI.lib"));
  ASSERT_TRUE(ncs_.EcrireOutil(b, false, 17, app));
  ASSERT_TRUE(ncs_.FermerOutils());
  const auto l = LignesDe(racine / "ncs" / "Tools" / "ESSAI.lib");
  EXPECT_EQ(std::count(l.begin(), l.end(), "[[librairie outils]]"), 1);
  EXPECT_EQ(std::count(l.begin(), l.end(), "[element general]"), 2);
  EXPECT_TRUE(A(l, "reference = A"));
  EXPECT_TRUE(A(l, "reference = B"));
}

// A tool that fails half-way through a job leaves the library of the job before as it was: its
// file is replaced only once every tool is written.
TEST_F(Outils, AToolThatFailsLeavesTheEarlierLibraryWhole) {
  auto& g = simbridge::Module();
  g.NomGamme = "ESSAI";
  g.RepOutil = ncs + "Tools/";
  ncs_.Version8 = true;
  ncs_.TypePhaseCour = "F";
  const fs::path lib = racine / "ncs" / "Tools" / "ESSAI.lib";
  fs::create_directories(lib.parent_path());
  std::ofstream(lib, std::ios::binary) << "[[librairie outils]]\r\nreference = ANCIENNE\r\n";
  ModeleOutil a, foret;
  a.Designation = "A";
  foret.FamilOutil = "FO";
  foret.SousFamilOutil = "XX";  // no tolerance class in NCSimul 8
  rt::MsgBoxRecorder boxes;
  ASSERT_TRUE(ncs_.EcrireOutil(a, true, 16, app));
  EXPECT_FALSE(ncs_.EcrireOutil(foret, false, 17, app));
  EXPECT_FALSE(ncs_.FermerOutils());
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(LignesDe(lib), (std::vector<std::string>{"[[librairie outils]]", "reference = ANCIENNE"}));
  for (const auto& f : fs::directory_iterator(lib.parent_path())) EXPECT_EQ(f.path(), lib);
}

TEST_F(Outils, LireCouleurCases) {
  auto& g = simbridge::Module();
  g.RepUsers = users;
  ncs_.Utilisateur = "ATELIER";
  EXPECT_EQ(ncs_.LireCouleur(6), "6 128 64 0");
  EXPECT_EQ(ncs_.LireCouleur(7), "7 0 0 255");  // blanks around the value removed
  EXPECT_EQ(ncs_.LireCouleur(16), "16 0 255 0");
  EXPECT_EQ(ncs_.LireCouleur(60), "60 9 9 9");
  EXPECT_EQ(ncs_.LireCouleur(25), "25");
  // Below 10 only the first 9 characters count: a line for 60 before the line for 6 answers 6,
  // its value taken from the 12th character on ("= 9  9 9", blanks inside kept).
  Ecrire(fs::path(users) / "ATELIER" / "ATELIER.prf", "couleur 60 = 9  9 9 \r\ncouleur 6 = 128 64 0\r\n");
  EXPECT_EQ(ncs_.LireCouleur(6), "6 = 9  9 9");
  ncs_.Utilisateur = "INCONNU";
  EXPECT_EQ(ncs_.LireCouleur(7), "7");
}

}  // namespace
}  // namespace ncstest
