/*
 * Checks the definition compiler by loading texts and files, then reading back either the object
 * model or the fault it raises. Sound texts are compared field by field and token code by token
 * code. Faulty ones must raise a runtime error naming the file, the line and the fault. LoadText
 * serves for fragments, which skip the checks of a whole definition, while Load is run on real
 * files in a temporary folder, including altered copies of the shipped milling definition. Each
 * test builds its own PPDefinition, so no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "post/PPDefinition.h"
#include "runtime/errors.h"

namespace {

// Holds one example of each feature the tests read back: cancelled words, limits, inputs, text
// words, a continued word list, variants, and a sub-syntax used before it is declared. It has four
// syntax positions and leaves the second empty, so it can only go through LoadText; Load wants
// positions 1 to 32. Adding or reordering a word here shifts the ranks and numbers the tests below
// expect.
const char* kSmall = R"(# a small milling definition
VEKPP 1
ExtensionCN  ngc
IncrementBloc 5
VitesseRapide 8000
TempsChangeOutil1 0.25
Parametre 1
Parametre 1000

MOT 4001 RAPIDE "G0" espace modal actif annule=LIN
MOT 4002 LIN "G1" espace modal annule=RAPIDE
MOT 5001 FIN "M30" espace
MOT 6000 N "N" decimales=0 mini=10 maxi=9999 limite=1 = V8065
MOT 6001 X "X" espace decimales=3 modal = V8001 - V8058
MOT 6002 SECU "Z" espace decimales=3 zeros=2 signe suffixe=1 = $INPUT(12.5)
MOT 7001 PROG "(" longueur=8 cadrage=1 = T9005
MOT 7002 PIECE "" = $INPUT("PIECE A")
MOT 8001 TRAIT "-"

SYNTAXE 1 1001 DEBUT
  MOTS N PROG @FIN_BLOC
  MOTS N SOUS @FIN_BLOC    # continues the list; SOUS comes later
SYNTAXE 2 1002
SYNTAXE 3 1003 FIN_PROG
  VARIANTE 1301 SI (V8082 = 10) AND NOT L8501
    MOTS N FIN @FIN_BLOC
  VARIANTE 1302 SI T9004 EQ$ "G54"
    MOTS N @MOUVEMENT
SYNTAXE 4 2006 SOUS
  MOTS RAPIDE X
)";

// Collections are read with ranks starting at 1, so every index below is the rank of the line in
// kSmall within its own list.
TEST(PPDefinition, LoadsValuesWordsAndSyntaxes) {
  PPDefinition d;
  d.LoadText(kSmall, "small.VekPPF");
  EXPECT_EQ(d.ExtensionCN, "ngc");
  EXPECT_EQ(d.IncrementBloc, 5);
  EXPECT_DOUBLE_EQ(d.VitesseRapide, 8000);
  EXPECT_DOUBLE_EQ(d.TempsChangeOutil1, 0.25);
  ASSERT_EQ(d.Parametres.Count(), 2);
  EXPECT_EQ(d.Parametres(2)->Valeur, 1000);

  ASSERT_EQ(d.ListeMots4000.Count(), 2);
  const auto& g0 = *d.ListeMots4000(1);
  EXPECT_EQ(g0.Numero, 4001);
  EXPECT_EQ(g0.Adresse, "G0");
  EXPECT_EQ(g0.Espace, 1);
  EXPECT_EQ(g0.Modal, 1);
  EXPECT_EQ(g0.Actif, 1);
  ASSERT_EQ(g0.MotsAnnules.Count(), 1);
  EXPECT_EQ(g0.MotsAnnules(1), 4002);
  // The two words cancel each other, and 4001 names LIN one line before LIN is declared, so a
  // cancelled name must resolve forwards as well as backwards.
  EXPECT_EQ(d.ListeMots4000(2)->MotsAnnules(1), 4001);

  // Numeric words start at 6000, not 6001, so rank 1 is word 6000 and rank 2 is word 6001, unlike
  // the 4000 list where rank 1 is 4001.
  const auto& n = *d.MotsNumeriques(1);
  EXPECT_EQ(n.Numero, 6000);
  EXPECT_DOUBLE_EQ(n.Mini, 10);
  EXPECT_DOUBLE_EQ(n.Maxi, 9999);
  EXPECT_EQ(n.ActionLimite, 1);
  ASSERT_EQ(n.Expression.Count(), 1);
  EXPECT_EQ(n.Expression(1).Code, 8065);

  const auto& x = *d.MotsNumeriques(2);
  ASSERT_EQ(x.Expression.Count(), 3);
  EXPECT_EQ(x.Expression(1).Code, 8001);
  // 15 is the code of the minus sign: V8001 - V8058 compiles to 8001, 15, 8058, in the order
  // written.
  EXPECT_EQ(x.Expression(2).Code, 15);
  EXPECT_EQ(x.Expression(3).Code, 8058);

  const auto& secu = *d.MotsNumeriques(3);
  EXPECT_EQ(secu.Saisie, 1);
  EXPECT_EQ(secu.ZerosTete, 2);
  EXPECT_EQ(secu.Signe, 1);
  EXPECT_EQ(secu.SuffixeEntier, 1);
  ASSERT_EQ(secu.Expression.Count(), 1);
  // An input word keeps a single token of code 8000, whose value is the default given in
  // $INPUT(12.5). The same default also seeds DerniereValeur, and Saisie is set although the text
  // has no saisie attribute.
  EXPECT_EQ(secu.Expression(1).Code, 8000);
  EXPECT_DOUBLE_EQ(secu.Expression(1).Valeur, 12.5);
  EXPECT_DOUBLE_EQ(secu.DerniereValeur, 12.5);

  // The 7000 and 8000 words share this list in file order, which puts 8001 at rank 3 straight
  // after 7002.
  ASSERT_EQ(d.MotsTexte.Count(), 3);
  EXPECT_EQ(d.MotsTexte(1)->Expression(1).Code, 9005);
  EXPECT_EQ(d.MotsTexte(1)->Longueur, 8);
  EXPECT_EQ(d.MotsTexte(2)->Saisie, 1);
  EXPECT_EQ(d.MotsTexte(2)->DernierTexte, "PIECE A");
  EXPECT_EQ(d.MotsTexte(2)->Expression(1).Chaine, "PIECE A");
  EXPECT_EQ(d.MotsTexte(3)->Numero, 8001);

  ASSERT_EQ(d.Syntaxes.Count(), 4);
  const auto& s1 = *d.Syntaxes(1);
  EXPECT_EQ(s1.Numero, 1001);
  // The two MOTS lines are joined into one list: N PROG @FIN_BLOC gives 6000, 7001, 7000 and N
  // SOUS @FIN_BLOC gives 6000, 2006, 7000. SOUS stands as the number of its syntax, declared three
  // positions later, and is not expanded in place.
  const std::vector<std::int16_t> mots1 = {6000, 7001, 7000, 6000, 2006, 7000};
  EXPECT_EQ(s1.Mots.raw(), mots1);
  EXPECT_EQ(d.Syntaxes(2)->Mots.Count(), 0);  // an unused position stays present
  const auto& s3 = *d.Syntaxes(3);
  // A syntax with variants has no words of its own: it keeps the variant numbers, and the word
  // lists sit in Variantes.
  EXPECT_EQ(s3.Mots.Count(), 0);
  const std::vector<std::int16_t> vars = {1301, 1302};
  EXPECT_EQ(s3.NumerosVariantes.raw(), vars);
  ASSERT_EQ(d.Variantes.Count(), 2);
  // (V8082 = 10) AND NOT L8501
  std::vector<int> codes;
  // In a condition 12 and 13 are the parentheses, 0 is the equals sign, 14 a number, 6 AND and 8
  // NOT. The number is the fourth token, and its digits are kept as text in Texte.
  for (const auto& t : d.Variantes(1)->Condition) codes.push_back(t.Code);
  EXPECT_EQ(codes, (std::vector<int>{12, 8082, 0, 14, 13, 6, 8, 8501}));
  EXPECT_EQ(d.Variantes(1)->Condition(4).Texte, "10");
  // The special word @MOUVEMENT is stored as 2500, which is why no syntax may take that number
  // (the last case of BadDefinition).
  const std::vector<std::int16_t> mots13 = {6000, 2500};
  EXPECT_EQ(d.Variantes(2)->Mots.raw(), mots13);
  EXPECT_EQ(d.Variantes(2)->Condition(3).Code, 11);
  EXPECT_EQ(d.Variantes(2)->Condition(3).Texte, "G54");
  // Syntaxes is indexed by position while word lists refer to syntaxes by number: position 4 holds
  // number 2006.
  EXPECT_EQ(d.Syntaxes(4)->Numero, 2006);
}

TEST(PPDefinition, TokensReadByReferenceKeepWrittenValues) {
  PPDefinition d;
  d.LoadText(kSmall, "small.VekPPF");
  // Both the write and the read go through the collections from the start. If either step returned
  // a copy, the second read would still give the default 12.5.
  d.MotsNumeriques(3)->Expression(1).Valeur = 99;
  EXPECT_DOUBLE_EQ(d.MotsNumeriques(3)->Expression(1).Valeur, 99);
}

struct BadCase {
  const char* name;
  const char* body;  // appended after a valid head
  int line;
  const char* fault;
};

// The head fixes what may follow: the next 4000 word must be 4002, the next syntax must take
// position 1, and the names RAPIDE and N are taken. A line added here moves every expected line
// number in the cases.
const char* kHead =
    "VEKPP 1\n"
    "MOT 4001 RAPIDE \"G0\"\n"
    "MOT 6000 N \"N\" = V8065\n";  // lines 1 to 3

class BadDefinition : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDefinition, IsRefusedWithFileLineAndFault) {
  const BadCase& c = GetParam();
  PPDefinition d;
  // Fills the object with a sound definition first, so that the zero counts at the end prove it
  // was emptied and not merely never filled.
  d.LoadText(kSmall, "small.VekPPF");
  try {
    d.LoadText(std::string(kHead) + c.body, "bad.VekPPF");
    FAIL() << "accepted: " << c.name;
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, kErreurDefinitionPP);
    const std::string expect = "Définition bad.VekPPF, ligne " + std::to_string(c.line) + " : ";
    // rfind with position 0 can match only at the start, so this is a prefix test: the description
    // must begin with the file and line, with the fault after them.
    EXPECT_EQ(e.Description.rfind(expect, 0), 0u) << e.Description;
    EXPECT_NE(e.Description.find(c.fault), std::string::npos) << e.Description;
  }
  // Nothing is kept from a bad file, nor from the one loaded before it.
  EXPECT_EQ(d.Syntaxes.Count(), 0);
  // The head itself declares word 6000 before the faulty line, so zero here also shows that words
  // compiled before the fault are dropped.
  EXPECT_EQ(d.MotsNumeriques.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadDefinition,
    ::testing::Values(
        BadCase{"unknown word", "SYNTAXE 1 1001\nMOTS N G99\n", 5, "mot ou syntaxe inconnu : G99"},
        BadCase{"unknown sub-syntax", "SYNTAXE 1 1001\nMOTS N\nMOTS APPROCHE\n", 6,
                "mot ou syntaxe inconnu : APPROCHE"},
        BadCase{"unknown cancelled word", "MOT 4002 LIN \"G1\" annule=G5\n", 4,
                "ANNULE : mot inconnu : G5"},
        BadCase{"numeric variable outside its table", "MOT 6001 X \"X\" = V8200 + 1\n", 4,
                "variable hors table : V8200"},
        BadCase{"logical variable outside its table", "SYNTAXE 1 1001\nVARIANTE 11 SI L8600\n", 5,
                "variable hors table : L8600"},
        BadCase{"text variable outside its table", "MOT 7001 P \"\" = T9030\n", 4,
                "variable hors table : T9030"},
        BadCase{"input word with more than the input",
                "MOT 6001 X \"X\" = $INPUT(5) + 1\n", 4, "$INPUT(...) seul"},
        BadCase{"input attribute without input", "MOT 6001 X \"X\" saisie = V8001\n", 4,
                "$INPUT(...) seul"},
        BadCase{"comparisons joined without parentheses",
                "SYNTAXE 1 1001\nVARIANTE 11 SI V8082 = 10 AND V8083 = 1\n", 5,
                "comparaisons liées par AND/OR sans parenthèses"},
        BadCase{"comparison then logical", "SYNTAXE 1 1001\nVARIANTE 11 SI L8501 OR V8082 = 10\n", 5,
                "comparaisons liées par AND/OR sans parenthèses"},
        BadCase{"and mixed with or", "SYNTAXE 1 1001\nVARIANTE 11 SI L8501 AND L8502 OR L8503\n",
                5, "AND et OR mêlés"},
        BadCase{"not over the rest of its level",
                "SYNTAXE 1 1001\nVARIANTE 11 SI NOT L8501 AND L8502\n", 5, "NOT (...)"},
        BadCase{"logical compared", "SYNTAXE 1 1001\nVARIANTE 11 SI L8501 = -1\n", 5,
                "ne se compare pas"},
        BadCase{"sign after an operator", "MOT 6001 X \"X\" = 2 * -3\n", 4,
                "signe - après un opérateur"},
        BadCase{"sign before a variable", "MOT 6001 X \"X\" = -V8001\n", 4,
                "ne s'applique qu'à un nombre"},
        BadCase{"unbalanced parenthesis", "MOT 6001 X \"X\" = (2 + 3\n", 4, "parenthèse non fermée"},
        BadCase{"two numbers in a row", "MOT 6001 X \"X\" = (2)(3)\n", 4, "opérateur attendu"},
        BadCase{"syntax out of position", "SYNTAXE 2 1002\n", 4, "position 1 attendue"},
        BadCase{"list word out of rank", "MOT 4003 G2 \"G2\"\n", 4, "4002 attendu"},
        BadCase{"duplicate name", "MOT 4002 RAPIDE \"G1\"\n", 4, "nom déjà employé : RAPIDE"},
        BadCase{"numeric word without expression", "MOT 6001 X \"X\"\n", 4, "n'a pas d'expression"},
        BadCase{"unknown attribute", "MOT 4002 G1 \"G1\" modale\n", 4, "attribut inconnu : modale"},
        BadCase{"unknown keyword", "Extension ngc\n", 4, "mot-clé inconnu : Extension"},
        BadCase{"variant words beside the syntax's own",
                "SYNTAXE 1 1001\nMOTS N\nVARIANTE 11 SI L8501\n", 6, "pas de MOTS propres"},
        BadCase{"variant without condition", "SYNTAXE 1 1001\nVARIANTE 11\n", 5, "SI"},
        BadCase{"unterminated text", "MOT 4002 G1 \"G1\n", 4, "guillemet"},
        BadCase{"syntax number of a special word", "SYNTAXE 1 2500\n", 4,
                "réservé au mot spécial @MOUVEMENT"}));

// The absence shows at two places: at the first syntax when there is no numeric word at all, or
// earlier, at the first numeric word when it is not 6000.
TEST(PPDefinition, MissingBlockNumberWordIsRefused) {
  PPDefinition d;
  try {
    d.LoadText("VEKPP 1\nMOT 4001 G0 \"G0\"\nSYNTAXE 1 1001\n", "nb.VekPPF");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_NE(e.Description.find("ligne 3 : mot de numéro de bloc (6000) absent"), std::string::npos)
        << e.Description;
  }
  try {
    d.LoadText("VEKPP 1\nMOT 6001 X \"X\" = V8001\n", "nb.VekPPF");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_NE(e.Description.find("ligne 2 : le premier mot numérique doit être le numéro de bloc 6000"),
              std::string::npos)
        << e.Description;
  }
}

TEST(PPDefinition, FormatTagIsRequired) {
  PPDefinition d;
  // The same word line is accepted in kHead, so only the lack of the VEKPP line before it can
  // cause the error.
  EXPECT_THROW(d.LoadText("MOT 6000 N \"N\" = V8065\n", "x"), rt::RuntimeError);
}

TEST(PPDefinition, LoadReadsAFileAndNamesIt) {
  // A folder of this process and test only, removed at the end even when an assertion fails.
  struct Dossier {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("post_test_load_" + std::to_string(getpid()));
    Dossier() {
      // Clears what an interrupted run with the same process number may have left behind.
      std::filesystem::remove_all(p);
      std::filesystem::create_directories(p);
    }
    ~Dossier() { std::filesystem::remove_all(p); }
  } dossier;
  const auto& dir = dossier.p;
  const auto file = dir / "Essai.VekPPF";
  {
    std::ofstream f(file, std::ios::binary);
    f << "VEKPP 1\r\nMOT 6000 N \"N\" = V8065\r\nMOT 6001 X \"X\" = V8300\r\n";
  }
  PPDefinition d;
  try {
    d.Load(file.string());
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_NE(e.Description.find("Essai.VekPPF, ligne 3 : variable hors table : V8300"),
              std::string::npos)
        << e.Description;
  }
  EXPECT_THROW(d.Load((dir / "Absent.VekPPF").string()), rt::RuntimeError);
}

TEST(PPDefinition, ExpressionCompilerKeepsTheEvaluatorsCodes) {
  std::vector<int> codes;
  for (const auto& t : CompilerExpression("SQRT(2 ^ -1) * PI + ABS(V8001) / INT(3.5)"))
    codes.push_back(t.Code);
  // The sign in 2 ^ -1 stays a token of its own, 15 then 10, and is allowed after ^ although 2 *
  // -3 is refused. PI is 99, and SQRT, ABS and INT are 20, 21 and 26, each followed by its
  // parenthesis.
  EXPECT_EQ(codes, (std::vector<int>{20, 12, 10, 18, 15, 10, 13, 16, 99, 14, 21, 12, 8001, 13, 17,
                                     26, 12, 10, 13}));
  const auto c = CompilerCondition("(T9004 CONTAINS \"G5\") OR (V8001 >= -2.5) OR NOT (L8502)");
  codes.clear();
  for (const auto& t : c) codes.push_back(t.Code);
  // Condition codes are not expression codes: here 10 is CONTAINS and 14 a number, where an
  // expression uses 10 for a number and 14 for plus. The negative number is also one token here,
  // its sign kept inside the text "-2.5".
  EXPECT_EQ(codes, (std::vector<int>{12, 9004, 10, 11, 13, 7, 12, 8001, 4, 14, 13, 7, 8, 12, 8502, 13}));
  EXPECT_EQ(c(10).Texte, "-2.5");
}

}  // namespace

namespace {

// A file of 4 GB (sparse: no disk used) behind a few lines: refused at its first bad line,
// never read whole.
TEST(PPDefinition, HugeFileIsRefusedAtItsFirstBadLine) {
  struct Dossier {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("post_test_huge_" + std::to_string(getpid()));
    Dossier() {
      std::filesystem::remove_all(p);
      std::filesystem::create_directories(p);
    }
    ~Dossier() { std::filesystem::remove_all(p); }
  } dossier;
  struct Cas {
    const char* head;
    const char* fault;
  } cas[] = {
      // A bad third line, then 4 GB of lines.
      {"VEKPP 1\nMOT 6000 N \"N\" = V8065\nMOT 6001 X \"X\" = V8300\n", "ligne 3 : variable hors table : V8300"},
      // A third line that never ends.
      {"VEKPP 1\nMOT 6000 N \"N\" = V8065\n", "ligne 3 : ligne trop longue"},
  };
  for (const Cas& c : cas) {
    const auto file = dossier.p / "Enorme.VekPPF";
    {
      // Truncating matters on the second pass, which would otherwise start from the 4 GB file left
      // by the first.
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f << c.head;
      if (std::string(c.head).find("V8300") != std::string::npos)
        for (int i = 0; i < 1000; ++i) f << "# commentaire\n";
    }
    // Extends the closed file with zero bytes up to 4,294,967,296. In the second case these hold
    // no line end, so the third line runs to the end of the file and the reader must give up on
    // its length.
    std::filesystem::resize_file(file, 4ull << 30);
    PPDefinition d;
    try {
      d.Load(file.string());
      FAIL() << c.fault;
    } catch (const rt::RuntimeError& e) {
      EXPECT_NE(e.Description.find("Enorme.VekPPF, " + std::string(c.fault)), std::string::npos) << e.Description;
    }
  }
}

// A definition file is checked whole at load: each fault a damaged file shows (a line lost,
// lines swapped, the file cut short) is refused at its own line (the shipped definition with one
// change). Which words the definition writes is its own choice: without a program end in M30,
// a tool change calling the tool by number, or a side of radius compensation, it loads.
TEST(PPDefinition, LoadRefusesAnIncompleteDefinition) {
  struct Dossier {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("post_test_whole_" + std::to_string(getpid()));
    Dossier() {
      std::filesystem::remove_all(p);
      std::filesystem::create_directories(p);
    }
    ~Dossier() { std::filesystem::remove_all(p); }
  } dossier;
  // Read in binary to keep the bytes as shipped. If the file cannot be opened the text is empty,
  // and the first search below stops the test.
  std::ifstream in(std::filesystem::path(ARDEL_SOURCE_DIR) / "data/pp_F/ISO_NGC.VekPPF", std::ios::binary);
  const std::string sain((std::istreambuf_iterator<char>(in)), {});
  // Each case edits the shipped text once. Dropping the line VARIANTE 3042, for instance, makes
  // its MOTS lines continue variant 3041, which then writes G40 twice. Cutting the file before
  // SYNTAXE 38 leaves the name CORRECTION used but never declared.
  struct Cas {
    const char* from;
    const char* to;     // nullptr: the file ends before `from`
    const char* fault;  // nullptr: the definition loads
  } cas[] = {
      {"  VARIANTE 3042 SI V8083 = -1\n", "", "le mot modal G40 est écrit deux fois"},
      {"    MOTS N G40 @FIN_BLOC\n    MOTS N G41 D @FIN_BLOC\n", "    MOTS N G41 D @FIN_BLOC\n    MOTS N G40 @FIN_BLOC\n",
       "G40 après G41"},
      {"    MOTS N G80 @FIN_BLOC DEGAGEMENT\n", "", "variante 1111 sans mots"},
      {"  MOTS N G0 X Y Z @FIN_BLOC\n", "  MOTS N G0 X Y Z\n", "bloc sans fin"},
      {"  MOTS N G0 X Y Z @FIN_BLOC\n", "", "syntaxe RAPIDE vide"},
      {"    MOTS N G40 @FIN_BLOC\n    MOTS N G42 D @FIN_BLOC\n", nullptr, "variante 3042 sans mots"},
      {"  VARIANTE 3041 SI V8083 = 1\n", nullptr, "syntaxe CORRECTION vide"},
      {"SYNTAXE 38 3004 CORRECTION\n", nullptr, "mot ou syntaxe inconnu : CORRECTION"},
      {"# ---- Sous-syntaxes ----\n", nullptr, "mot ou syntaxe inconnu : BROCHE"},
      {"    MOTS N G42 D @FIN_BLOC\n", "", nullptr},
      {"  MOTS N T M6 OUTIL COMFIN @FIN_BLOC\n", "  MOTS N M6 OUTIL COMFIN @FIN_BLOC\n", nullptr},
      {"  MOTS N M30 @FIN_BLOC\n", "", nullptr},
      // A word whose decimals are below 0 writes every value wrong (F110 as F115): refused at
      // its line, naming the word.
      {"MOT 6006 F   \"F\"  espace decimales=0 modal", "MOT 6006 F   \"F\"  espace decimales=-1 modal",
       "ligne 67 : mot F : DECIMALES attend un nombre >= 0, lu « -1 »"},
      {"MOT 6006 F   \"F\"  espace decimales=0 modal", "MOT 6006 F   \"F\"  espace decimales=-5 modal",
       "ligne 67 : mot F : DECIMALES attend un nombre >= 0, lu « -5 »"},
  };
  for (const Cas& c : cas) {
    std::string t = sain;
    const size_t p = t.find(c.from);
    // Without this check, a rewording of the shipped definition would leave the text unchanged and
    // the case would no longer test its fault.
    ASSERT_NE(p, std::string::npos) << c.from;
    // An empty replacement deletes the passage; a null one cuts the text from there to its end.
    if (c.to) t.replace(p, std::string(c.from).size(), c.to);
    else t.erase(p);
    const auto file = dossier.p / "Abime.VekPPF";
    {
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f << t;
    }
    PPDefinition d;
    try {
      d.Load(file.string());
      // Records the failure without leaving the test, so the remaining cases still run. The cases
      // that must load change only words, so the 38 syntaxes are all still there.
      if (c.fault) ADD_FAILURE() << "loaded: " << c.fault;
      else EXPECT_EQ(d.Syntaxes.Count(), 38) << c.from;
    } catch (const rt::RuntimeError& e) {
      if (!c.fault) {
        ADD_FAILURE() << c.from << " refused: " << e.Description;
        continue;
      }
      EXPECT_NE(e.Description.find("Abime.VekPPF, ligne "), std::string::npos) << e.Description;
      EXPECT_NE(e.Description.find(c.fault), std::string::npos) << e.Description;
    }
  }
  // The sound file loads.
  const auto file = dossier.p / "Sain.VekPPF";
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << sain;
  }
  PPDefinition d;
  EXPECT_NO_THROW(d.Load(file.string()));
  // The same file with CR LF line ends, and with CR alone (it was refused as "fichier vide"):
  // read line by line as the sound one, its faults at the same lines.
  for (const char* fin : {"\r\n", "\r"}) {
    std::string t;
    // Parsed as a choice between two appends: each LF becomes the line end under test and every
    // other character is copied.
    for (char ch : sain) ch == '\n' ? t += fin : t += ch;
    {
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f << t;
    }
    PPDefinition e;
    // The second character tells the two apart: LF for CR LF, the terminating zero for CR alone.
    ASSERT_NO_THROW(e.Load(file.string())) << (fin[1] ? "CR LF" : "CR");
    EXPECT_EQ(e.Syntaxes.Count(), d.Syntaxes.Count());
    EXPECT_EQ(e.MotsNumeriques.Count(), d.MotsNumeriques.Count());
    PPDefinition texte;
    // The text entry point gets the same bytes, so it must split lines at these ends just as the
    // file reader does.
    texte.LoadText(t, "Sain.VekPPF");
    EXPECT_EQ(texte.Syntaxes.Count(), d.Syntaxes.Count());
    const size_t p = t.find("decimales=0 modal mini=1 maxi=20000");
    ASSERT_NE(p, std::string::npos);
    t.replace(p, 11, "decimales=-1");
    {
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f << t;
    }
    try {
      e.Load(file.string());
      ADD_FAILURE() << "loaded with decimales=-1";
    } catch (const rt::RuntimeError& x) {
      EXPECT_NE(x.Description.find("Sain.VekPPF, ligne 67 : mot F : DECIMALES"), std::string::npos) << x.Description;
    }
  }
}

}  // namespace
