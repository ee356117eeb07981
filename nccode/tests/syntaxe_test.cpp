// Word formatting and the syntax emitter, on small definitions compiled from text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace {

using nc::Etat;

struct FormatCase {
  double v;
  int d, s, z, p;
  const char* text;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, FormatNumerique) {
  const auto& c = GetParam();
  EXPECT_EQ(nc::FormatNumerique(c.v, c.d, c.s, c.z, c.p), c.text)
      << c.v << " d" << c.d << " s" << c.s << " z" << c.z << " p" << c.p;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(FormatCase{12.5, 3, 0, 0, 0, "12.5"}, FormatCase{12, 3, 2, 0, 0, "12.0"},
                      FormatCase{12, 3, 0, 0, 0, "12"}, FormatCase{12, 3, 1, 0, 0, "12."},
                      FormatCase{12.3, 7, 0, 0, 0, "12.300"}, FormatCase{12.5, 0, 0, 0, 0, "13"},
                      FormatCase{5.25, 2, 0, 2, 0, "005.25"}, FormatCase{5, 3, 0, 0, 1, "+5"},
                      FormatCase{-0.00005, 3, 0, 0, 0, "0"}, FormatCase{0.012, 3, 0, 0, 0, "0.012"},
                      FormatCase{0, 3, 0, 0, 0, "0"}, FormatCase{-12.3456, 3, 0, 0, 0, "-12.346"},
                      FormatCase{-0.5, 3, 0, 0, 0, "-0.5"}, FormatCase{0.0004, 3, 0, 0, 0, "0"},
                      FormatCase{99.9996, 3, 0, 0, 0, "100"}, FormatCase{7, 0, 0, 2, 0, "007"},
                      FormatCase{6.5, 0, 0, 2, 0, "007"},  // whole and decimal texts pad alike
                      FormatCase{1234.5, 1, 0, 0, 0, "1234.5"}, FormatCase{-3, 0, 0, 0, 1, "-3"}));

TEST(Formats, FormatDecimalTruncates) {
  EXPECT_EQ(nc::FormatDecimal(1.239, 2), "1.23");
  EXPECT_EQ(nc::FormatDecimal(0.5, 3), "0.5");
  EXPECT_EQ(nc::FormatDecimal(-2.12345, 3), "-2.123");
  EXPECT_EQ(nc::FormatDecimal(100, 3), "100");
  EXPECT_EQ(nc::FormatDecimal(0, 2), "0");
  EXPECT_EQ(nc::FormatDecimal(0.00001, 3), "0.000");
}

TEST(Formats, FormatAlphaAndEstNumerique) {
  EXPECT_EQ(nc::FormatAlpha("ABCDEF", 4, 0), "ABCD");
  EXPECT_EQ(nc::FormatAlpha("AB", 4, 1), "  AB");
  EXPECT_EQ(nc::FormatAlpha("AB", 0, 1), "AB");
  EXPECT_EQ(nc::FormatAlpha("ÉTÉ", 2, 0), "ÉT");
  EXPECT_TRUE(nc::EstNumerique(""));
  EXPECT_TRUE(nc::EstNumerique(" -12,5"));
  EXPECT_FALSE(nc::EstNumerique("1.2.3"));
  EXPECT_FALSE(nc::EstNumerique("1,2.3"));
  EXPECT_FALSE(nc::EstNumerique("+-1"));
  EXPECT_FALSE(nc::EstNumerique("1 2"));
  EXPECT_FALSE(nc::EstNumerique("12a"));
}

TEST(Majuscules, Table) {
  EXPECT_EQ(Majuscules("Crème (brûlée) 12°"), "CREME  - BRULEE -  12D");
  EXPECT_EQ(Majuscules("ÉæÆÿñÇçØ"), "EAEAEYNCCD");
  EXPECT_EQ(Majuscules("a£b|c~d½"), "ABCD");
  EXPECT_EQ(Majuscules("Ça va? €"), "CA VA? €");
  EXPECT_EQ(Majuscules("Àb"), "ÀB");  // not in the table: kept
}

// A small definition; the emitter writes into a file of a temporary folder.
const char* kDef = R"DEF(VEKPP 1
IncrementBloc 10
MOT 4001 G0 "G0" modal annule=G1
MOT 4002 G1 "G1" modal annule=G0
MOT 6000 N "N" decimales=0 mini=10 maxi=90 limite=1 = V8065
MOT 6001 X " X" decimales=3 modal = V8001
MOT 6002 F " F" decimales=0 mini=0 maxi=5000 limite=1 = V8055
MOT 6003 S " S" decimales=0 mini=0 maxi=5000 limite=3 = V8053
MOT 6004 Q " Q" decimales=0 = $INPUT(7)
MOT 6005 D " D" decimales=0 = 10 / V8100
MOT 7001 NOM " (" longueur=3 = T9004
MOT 5001 FERME ")"
SYNTAXE 1 1001 LIGNE
  MOTS N G1 X F @FIN_BLOC
SYNTAXE 2 1002 VIDE
  MOTS N @FIN_BLOC
SYNTAXE 3 1003 CHOIX
  VARIANTE 1031 SI (V8082 = 1)
    MOTS N G0 X @FIN_BLOC
  VARIANTE 1032 SI (V8082 = 2)
    MOTS N NOM FERME @FIN_BLOC
SYNTAXE 4 1004 BROCHE
  MOTS N S @FIN_BLOC
SYNTAXE 5 1005 SAISIE
  MOTS N Q @FIN_BLOC
SYNTAXE 6 1006 DIVISION
  MOTS N D @FIN_BLOC
SYNTAXE 7 1007 SOUS
  MOTS LIGNE
)DEF";

class Emetteur : public ::testing::Test {
protected:
  void SetUp() override {
    // One folder per process and test: tests of this suite run side by side under ctest -j.
    dir_ = std::filesystem::temp_directory_path() /
           ("vekcode_emetteur_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto& e = Etat();
    e.pp.LoadText(kDef, "test");
    e.num.fill(0);
    e.log.fill(0);
    for (auto& t : e.texte) t.clear();
    e.procede = "F";
    e.ligne.clear();
    e.etatLigne = 0;
    e.V(8065) = 0;
    e.fichierCN.emplace(dir_ / "prog.nc", rt::Encoding::Cp1252, false);
  }
  void TearDown() override {
    Etat().fichierCN.reset();
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string> Lignes() {
    Etat().fichierCN->Close();
    return rt::ReadLines(dir_ / "prog.nc");
  }
  std::filesystem::path dir_;
};

TEST_F(Emetteur, ModalWordsBlockNumbersAndLimits) {
  auto& e = Etat();
  rt::MsgBoxRecorder boxes;
  e.V(8001) = 12.5;
  e.V(8055) = 800;
  EXPECT_EQ(nc::RechercheSyntaxe(1), -1);
  EXPECT_EQ(nc::RechercheSyntaxe(1), -1);  // all modal and unchanged: only F is written again
  e.V(8001) = 12.5004;                      // within 0.001: X not written
  e.V(8055) = 9000;                         // clamped to the maximum
  EXPECT_EQ(nc::RechercheSyntaxe(1), -1);
  e.V(8001) = 999999;                       // never written
  EXPECT_EQ(nc::RechercheSyntaxe(2), -1);   // a block number alone is not written ...
  EXPECT_EQ(nc::RechercheSyntaxe(1), -1);   // ... and its number is given back
  e.V(8082) = 1;
  e.V(8001) = 3;
  EXPECT_EQ(nc::RechercheSyntaxe(3), -1);   // G0 cancels G1
  e.V(8001) = 4;
  EXPECT_EQ(nc::RechercheSyntaxe(1), -1);   // so G1 is written again
  e.V(8082) = 2;
  e.T(9004) = "G54 <PIECE>";
  EXPECT_EQ(nc::RechercheSyntaxe(3), -1);
  e.V(8082) = 3;
  EXPECT_EQ(nc::RechercheSyntaxe(3), -1);   // no variant applies: nothing, no failure
  EXPECT_EQ(boxes.Count(), 0u);
  const std::vector<std::string> attendu = {"N10G1 X12.5 F800", "N20 F800", "N30 F5000",
                                            "N40 F5000",         "N50G0 X3",  "N60G1 X4 F5000",
                                            "N70 (G54)"};
  EXPECT_EQ(Lignes(), attendu);
}

TEST_F(Emetteur, BlockNumberLimitClampsAndSubSyntaxRuns) {
  auto& e = Etat();
  e.V(8065) = 85;
  e.V(8001) = 1;
  EXPECT_EQ(nc::RechercheSyntaxe(7), -1);  // the sub-syntax LIGNE; N95 is clamped to N90
  EXPECT_EQ(Lignes(), std::vector<std::string>{"N90G1 X1 F0"});
}

TEST_F(Emetteur, LimitAbandonStopsTheSyntax) {
  auto& e = Etat();
  rt::MsgBoxRecorder boxes;
  e.V(8053) = 6000;
  EXPECT_EQ(nc::RechercheSyntaxe(4), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "DEPASSEMENT DE VALEUR\r\nAbandon du codage");
  EXPECT_EQ(boxes.calls[0].style, rt::vbOKOnly);
  EXPECT_EQ(boxes.calls[1].text, "Evaluation de la syntaxe=1004  mot=6003  S\r\n");
  EXPECT_EQ(boxes.calls[1].title, "ERREUR ARDEL");
  EXPECT_TRUE(Lignes().empty());
}

TEST_F(Emetteur, EvaluationErrorStopsTheSyntax) {
  auto& e = Etat();
  rt::MsgBoxRecorder boxes;
  e.V(8100) = 0;
  EXPECT_EQ(nc::RechercheSyntaxe(6), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Division par zéro");
  EXPECT_EQ(boxes.calls[1].text.rfind("Evaluation de la syntaxe=1006  mot=6005", 0), 0u);
  EXPECT_TRUE(Lignes().empty());
}

TEST_F(Emetteur, InputWordsGoThroughTheDialog) {
  std::vector<std::string> noms;
  auto old = nc::SetSaisieHandler([&](auto& mots, const auto& ctx) {
    for (auto& w : mots) noms.push_back(w->Nom);
    EXPECT_EQ(ctx[3], "DEBUT");
    mots[0]->Expression(1).Valeur = 42;
    return true;
  });
  Etat().contexte = {"Contexte :", "", "", "DEBUT", "", ""};
  EXPECT_EQ(nc::RechercheSyntaxe(5), -1);
  nc::SetSaisieHandler([](auto&, const auto&) { return false; });
  EXPECT_EQ(nc::RechercheSyntaxe(5), 0);  // abandoned in the dialog: no message of its own
  nc::SetSaisieHandler(old);
  EXPECT_EQ(noms, std::vector<std::string>{"Q"});
  EXPECT_EQ(Lignes(), std::vector<std::string>{"N10 Q42"});
}

// ---- special words reached from a syntax ---------------------------------------------------

// A definition of `count` syntaxes: the given ones at their positions, empty ones (numbered
// 1100 + position) elsewhere, then the sub-syntaxes.
std::string Definition(const std::string& tete, const std::map<int, std::string>& syntaxes,
                       int count, const std::string& sousSyntaxes = "") {
  std::string t = "VEKPP 1\n" + tete;
  for (int p = 1; p <= count; ++p) {
    const auto it = syntaxes.find(p);
    t += it != syntaxes.end() ? it->second
                              : "SYNTAXE " + std::to_string(p) + " " + std::to_string(1100 + p) + "\n";
  }
  return t + sousSyntaxes;
}

// Milling: the technology words in the operation start (position 10), and the peck drilling
// of sub-syntaxes 1009 and 1010 reached from the cycle syntaxes 18 and 19.
const std::string kFraisage = Definition(R"DEF(IncrementBloc 10
TempsRotation1 0.1
TempsTour1 0.4
MOT 4001 G0 "G0" espace modal annule=G1
MOT 4002 G1 "G1" espace modal annule=G0
MOT 4003 G4 "G4" espace
MOT 4004 G10 "G10" espace
MOT 4005 M19 "M19" espace
MOT 5001 M11 "M11" espace
MOT 5002 FERME ")"
MOT 6000 N "N" decimales=0 = V8065
MOT 6001 X "X" espace decimales=3 = V8001
MOT 6002 Z "Z" espace decimales=3 = V8003
MOT 6003 A "A" espace decimales=3 = V8070
MOT 6004 B "B" espace decimales=3 = V8071
MOT 6005 R "R" espace decimales=3 = V8076
MOT 6006 P "P" espace decimales=0 = V8041
MOT 6007 XJ "X" espace decimales=3 = V8044
MOT 6008 PT "P" espace decimales=3 = V8048
MOT 7001 ORIG " (" = T9004
)DEF",
    {{10, "SYNTAXE 10 1110 DEBUT_OPERATION\n"
          "  MOTS @ROTATION @INDEXATION @DECALAGE @JAUGES @TEMPO @BARRE N G1 X @FIN_BLOC\n"},
     {12, "SYNTAXE 12 1012 RAPIDE\n  MOTS N G0 Z @FIN_BLOC\n"},
     {13, "SYNTAXE 13 1013 TRAVAIL\n  MOTS N G1 Z @FIN_BLOC\n"},
     {18, "SYNTAXE 18 1018 DEBOURRAGE\n  MOTS PAS_RETRAIT\n"},
     {19, "SYNTAXE 19 1019 BRISE_COPEAUX\n  MOTS PAS_TEMPO\n"},
     {23, "SYNTAXE 23 1023 ROTATION\n  MOTS N G0 A B @FIN_BLOC\n"},
     {25, "SYNTAXE 25 1025 JAUGE\n  MOTS N G10 P XJ @FIN_BLOC\n"},
     {26, "SYNTAXE 26 1026 ORIGINE\n  MOTS N ORIG FERME @FIN_BLOC\n"},
     {29, "SYNTAXE 29 1029 TEMPORISATION\n  MOTS N G4 PT @FIN_BLOC\n"},
     {30, "SYNTAXE 30 1030 INDEXATION\n  MOTS N M19 R @FIN_BLOC\n"},
     {32, "SYNTAXE 32 1032 BARRE\n  MOTS N M11 @FIN_BLOC\n"}},
    32,
    "SYNTAXE 33 1009 PAS_RETRAIT\n  MOTS @MOUVEMENT\n"
    "SYNTAXE 34 1010 PAS_TEMPO\n  MOTS @MOUVEMENT\n"
    "SYNTAXE 35 1040 MARQUEUR\n  MOTS @MOUVEMENT\n");

// Turning: the stock contours written at the program end (syntax 1003: all profiles) and
// after the roughing cycle (syntax 1020: the operation's profile), their first and last
// block numbers recorded by the words 2501 and 2502.
const std::string kTournage = Definition(R"DEF(IncrementBloc 10
MOT 4001 G71 "G71" espace
MOT 5001 M30 "M30" espace
MOT 6000 N "N" decimales=0 = V8065
MOT 6001 X "X" espace decimales=3 = V8001
MOT 6002 Z "Z" espace decimales=3 = V8003
)DEF",
    {{3, "SYNTAXE 3 1003 FIN_PROGRAMME\n  MOTS N M30 @FIN_BLOC @PROFIL_BRUT\n"},
     {20, "SYNTAXE 20 1020 EBAUCHE\n  MOTS N G71 @FIN_BLOC @PROFIL_BRUT\n"},
     {25, "SYNTAXE 25 1025 ELEMENT_BRUT\n"
          "  VARIANTE 1251 SI L8564\n    MOTS N @DEBUT_PROFIL X Z @FIN_BLOC\n"
          "  VARIANTE 1252 SI L8565\n    MOTS N @FIN_PROFIL X Z @FIN_BLOC\n"
          "  VARIANTE 1253 SI NOT L8564\n    MOTS N X Z @FIN_BLOC\n"}},
    32);

class MotsSpeciaux : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vekcode_speciaux_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void Preparer(const std::string& definition, const char* procede) {
    auto& e = Etat();
    e.pp.LoadText(definition, "test");
    e.num.fill(0);
    e.log.fill(0);
    for (auto& t : e.texte) t.clear();
    e.procede = procede;
    e.ligne.clear();
    e.etatLigne = 0;
    e.tempsCoupeOutil = e.tempsHorsCoupeOutil = 0;
    e.avanceCourante = 0;
    e.rapide = e.substitution = e.suspendTemps = false;
    while (e.profils.Count() > 0) e.profils.Remove(1);
    e.fichierCN.emplace(dir_ / "prog.nc", rt::Encoding::Cp1252, false);
  }
  void TearDown() override {
    auto& e = Etat();
    e.fichierCN.reset();
    e.doc.reset();
    e.tableOutils.clear();
    while (e.profils.Count() > 0) e.profils.Remove(1);
    e.pp.Clear();
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string> Lignes() {
    Etat().fichierCN->Close();
    return rt::ReadLines(dir_ / "prog.nc");
  }
  std::filesystem::path dir_;
};

TEST_F(MotsSpeciaux, TechnologyWordsOfTheOperationStart) {
  Preparer(kFraisage, "F");
  auto& e = Etat();
  auto doc = std::make_shared<ModeleDocument>();
  auto outil = std::make_shared<ModeleOutil>();
  outil->NumOutil = 3;
  outil->Cor1 = 3;
  outil->JaugeX = 12.5;
  outil->JaugeZ = 100;
  doc->Outils->Add(outil);
  e.doc = doc;
  e.tableOutils = {0, 1, 0};
  e.L(8561) = -1;  // rotary axes
  e.V(8070) = 90;
  e.V(8076) = 45;
  e.T(9004) = "G55 <PIECE>";
  e.V(8048) = 2;
  e.V(8041) = 7;   // the gauge block borrows 8041 and gives it back
  e.V(8001) = e.V(8004) = 5;  // the tool stands at X5: the blocks move nothing
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(nc::RechercheSyntaxe(10), -1);
  // Unchanged rotation and indexing, and the same origin under another name: not written again.
  e.T(9004) = "G55 <AUTRE>";
  EXPECT_EQ(nc::RechercheSyntaxe(10), -1);
  EXPECT_EQ(boxes.Count(), 0u);
  const std::vector<std::string> attendu = {
      "N10 G0 A90 B0", "N20 M19 R45", "N30 (G55 <PIECE>)", "N40 G10 P3 X12.5", "N50 G4 P2",
      "N60 M11",       "N70 G1 X5",
      "N80 G10 P3 X12.5", "N90 G4 P2", "N100 M11", "N110 X5"};
  EXPECT_EQ(Lignes(), attendu);
  EXPECT_EQ(e.V(8073), 90);
  EXPECT_EQ(e.V(8079), 45);
  EXPECT_EQ(e.T(9013), "G55 <PIECE>");  // the code last written
  EXPECT_EQ(e.V(8041), 7);
  // Rotation 0.1 + 90 / 360 x 0.4, then two bar feeds of 0.4; two dwells of 2 s at work.
  EXPECT_NEAR(e.tempsHorsCoupeOutil, 0.2 + 0.4 + 0.4, 1e-12);
  EXPECT_NEAR(e.tempsCoupeOutil, 4.0 / 60, 1e-12);
}

TEST_F(MotsSpeciaux, PeckDrillingOfSyntaxes1009And1010) {
  Preparer(kFraisage, "F");
  auto& e = Etat();
  // Start 5, clearance 2 (top 3), bottom -20, pecks of at most 10: three pecks of 23 / 3.
  e.V(8013) = 5;
  e.V(8017) = 2;
  e.V(8016) = -20;
  e.V(8018) = 10;
  e.V(8003) = e.V(8006) = 5;
  EXPECT_EQ(nc::RechercheSyntaxe(18), -1);  // its sub-syntax 1009: out to 5 after each peck
  EXPECT_EQ(e.L(8521), -1);
  EXPECT_EQ(nc::RechercheSyntaxe(19), -1);  // its sub-syntax 1010: a dwell after each peck
  EXPECT_EQ(e.V(8048), 0.5);
  // The move word in a syntax of another number only marks the moves.
  e.L(8521) = 0;
  EXPECT_EQ(nc::RechercheSyntaxe(35), -1);
  EXPECT_EQ(e.L(8521), -1);
  const std::vector<std::string> attendu = {
      "N10 G1 Z-4.667",  "N20 G0 Z5",  "N30 Z-3.667",   "N40 G1 Z-12.333", "N50 G0 Z5",
      "N60 Z-11.333",    "N70 G1 Z-20", "N80 G0 Z5",    "N90 Z-19",        "N100 Z5",
      "N110 G1 Z-4.667", "N120 G4 P0.5", "N130 Z-12.333", "N140 G4 P0.5",  "N150 Z-20",
      "N160 G4 P0.5",    "N170 G0 Z5"};
  EXPECT_EQ(Lignes(), attendu);
  EXPECT_NEAR(e.tempsCoupeOutil, 3 * 0.5 / 60, 1e-12);
}

TEST_F(MotsSpeciaux, StockContoursAndTheirBlockNumbers) {
  Preparer(kTournage, "T");
  auto& e = Etat();
  auto profil = [&](std::int16_t id, double decZ, std::int32_t oper,
                    std::vector<std::pair<double, double>> points) {
    auto p = std::make_shared<classProfil>();
    p->IDProfil = id;
    p->decZ = decZ;
    p->colIDOper->Add(oper);
    for (double v : {-6.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) p->colBrut->Add(v);
    for (auto [x, z] : points)
      for (double v : {0.0, x / 1000, 0.0, z / 1000, 0.0, 0.0, 0.0, 0.0}) p->colBrut->Add(v);
    e.profils.Add(p);
    return p;
  };
  auto p1 = profil(1, 0, 31, {{30, 0}, {30, -20}, {25, -20}});
  auto p2 = profil(2, 20, 41, {{50, -30}, {40, -30}});  // its origin 20 mm higher
  EXPECT_EQ(nc::RechercheSyntaxe(3), -1);    // program end: every profile
  EXPECT_EQ(p1->Debut, 20);
  EXPECT_EQ(p1->Fin, 40);
  EXPECT_EQ(p2->Debut, 50);
  EXPECT_EQ(p2->Fin, 60);
  e.V(8086) = 41;
  EXPECT_EQ(nc::RechercheSyntaxe(20), -1);   // roughing cycle: the operation's profile only
  EXPECT_EQ(p2->Debut, 80);
  EXPECT_EQ(p2->Fin, 90);
  EXPECT_EQ(p1->Debut, 20);
  EXPECT_EQ(p1->Fin, 40);
  EXPECT_EQ(e.V(8135), 2);
  EXPECT_EQ(e.V(8138), 2);
  const std::vector<std::string> attendu = {"N10 M30",     "N20 X30 Z0",  "N30 X30 Z-20",
                                            "N40 X25 Z-20", "N50 X50 Z-50", "N60 X40 Z-50",
                                            "N70 G71",     "N80 X50 Z-50", "N90 X40 Z-50"};
  EXPECT_EQ(Lignes(), attendu);
}

}  // namespace
