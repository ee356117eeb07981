// Word formatting and the syntax emitter, on small definitions compiled from text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "nccode/Codage.h"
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

}  // namespace
