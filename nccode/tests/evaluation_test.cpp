// The evaluator over raw token lists, as the definition library hands them over.

#include <gtest/gtest.h>

#include <cctype>

#include "nccode/EtatCodage.h"
#include "nccode/Evaluation.h"
#include "runtime/msgbox.h"

namespace {

using nc::Etat;

// Sets only the code and the text and leaves the other fields at PPToken's defaults.
// DefinitionTokensAreNotChanged relies on this: it expects Priorite still at 0 after an
// evaluation.
PPToken Tk(int code, std::string texte = {}) {
  PPToken t;
  t.Code = static_cast<std::int16_t>(code);
  t.Texte = std::move(texte);
  return t;
}

// Raw numeric tokens, one per character as a definition may give them: digits 10, point 11,
// + - * / ^ 14-18, ( ) 12 13, P = pi (99), S Q sqrt, A abs, s sin, c cos, t tan, a atan, I int,
// Vnnnn a variable. Blanks are ignored.
std::vector<PPToken> Expr(const std::string& s) {
  std::vector<PPToken> out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == ' ') continue;
    // One token per digit, never a whole number: "12.25" gives the codes 10 10 11 10 10, so
    // joining them into 12.25 is left to the evaluator and is tested with it.
    if (std::isdigit(static_cast<unsigned char>(ch))) out.push_back(Tk(10, std::string(1, ch)));
    else if (ch == '.') out.push_back(Tk(11, "."));
    else if (ch == 'V') {
      // Exactly four digits must follow the V. The 4 added below and the loop's own ++i step over
      // the five characters, and "V8001" becomes a single token of code 8001 without text.
      out.push_back(Tk(std::stoi(s.substr(i + 1, 4))));
      i += 4;
    } else {
      static const std::string ops = "+-*/^";
      // The place in ops gives the code: + at 0 is 14, ^ at 4 is 18. A minus is 15 whether it is a
      // sign or a subtraction, so the evaluator has to tell them apart from what stands around it.
      if (auto p = ops.find(ch); p != std::string::npos) out.push_back(Tk(14 + static_cast<int>(p)));
      else if (ch == '(') out.push_back(Tk(12));
      else if (ch == ')') out.push_back(Tk(13));
      else if (ch == 'P') out.push_back(Tk(99));
      else if (ch == 'Q') out.push_back(Tk(20));
      else if (ch == 'A') out.push_back(Tk(21));
      else if (ch == 's') out.push_back(Tk(22));
      else if (ch == 'c') out.push_back(Tk(23));
      else if (ch == 't') out.push_back(Tk(24));
      else if (ch == 'a') out.push_back(Tk(25));
      else if (ch == 'I') out.push_back(Tk(26));
      else if (ch == '#') out.push_back(Tk(19));
      else ADD_FAILURE() << "bad test token " << ch;
    }
  }
  return out;
}

// One row of the table. The value is checked on refused expressions too, where the table expects
// 0.
struct ExprCase {
  const char* text;
  bool ok;
  double value;
  const char* message;  // expected box text ("" none); a prefix for run-time errors
};

class Expressions : public ::testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, Evaluate) {
  const auto& c = GetParam();
  // The evaluator takes no token list as argument: it reads this shared state, which outlives a
  // test. Each case therefore sets what it depends on before it evaluates.
  auto& e = Etat();
  e.num.fill(0);
  e.V(8001) = 3;
  e.V(8002) = -2;
  e.substitution = false;
  // Must exist before the evaluation, since the checks below count the boxes it has recorded.
  rt::MsgBoxRecorder boxes;
  e.listeTokens = Expr(c.text);
  // A value no row expects, so that a refused expression has to write 0 itself and cannot pass by
  // leaving the result untouched.
  double v = 123;
  EXPECT_EQ(nc::EvalExpression(v), c.ok) << c.text;
  EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  if (std::string(c.message).empty()) {
    EXPECT_EQ(boxes.Count(), 0u) << c.text;
  } else {
    // ASSERT and not EXPECT: Last() below needs a recorded box.
    ASSERT_EQ(boxes.Count(), 1u) << c.text;
    // rfind from position 0 can match only at the start, so this compares a prefix and ignores the
    // detail after it.
    EXPECT_EQ(boxes.Last().text.rfind(c.message, 0), 0u) << boxes.Last().text;
  }
}

constexpr const char* kGeneral = "Evaluation expression numérique\r\n";

// Rows that differ from usual algebra fix the evaluator's own rules. "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2 =
// 64, not 512, and "2 * 3 ^ 2" is (2 * 3) ^ 2 = 36, not 18. In "-V8001 + 1" the sign passes to the
// 1: 3 + (-1) = 2, not -2. An empty list is refused without a box, the other refusals with one.
INSTANTIATE_TEST_SUITE_P(
    Table, Expressions,
    ::testing::Values(
        ExprCase{"", false, 0, ""},
        ExprCase{"1 - 2 - 3", true, -4, ""},
        ExprCase{"2 ^ 3 ^ 2", true, 64, ""},
        ExprCase{"2 + 3 * 4", true, 14, ""},
        ExprCase{"(2 + 3) * 4", true, 20, ""},
        ExprCase{"2 * 3 ^ 2", true, 36, ""},  // equal priorities group from the left
        ExprCase{"-5 + 2", true, -3, ""},
        ExprCase{"2 ^ -1", true, 0.5, ""},
        ExprCase{"(-5)", true, -5, ""},
        ExprCase{"+5", true, 5, ""},
        ExprCase{"2 * -3", false, 0, kGeneral},
        ExprCase{"3.5.1", true, 3.5, ""},
        ExprCase{"12.25", true, 12.25, ""},
        ExprCase{"P", true, 3.14159265358979, ""},
        ExprCase{"2 * P", true, 6.28318530717958, ""},
        ExprCase{"-P", true, -3.14159265358979, ""},
        ExprCase{"10 / 0", false, 0, "Division par zéro"},
        ExprCase{"0 / 10", true, 0, ""},
        ExprCase{"Q(-1)", false, 0, "Radical négatif"},
        ExprCase{"Q(16) + 1", true, 5, ""},
        ExprCase{"t(90)", false, 0, "Tangente non définie"},
        ExprCase{"t(-90)", false, 0, "Tangente non définie"},
        ExprCase{"t(270)", false, 0, "Tangente non définie"},
        ExprCase{"t(-270)", false, 0, "Tangente non définie"},
        ExprCase{"t(45)", true, 1.0000000000000002, ""},
        ExprCase{"t(450) * 0", true, 0, ""},  // 450 is not refused, only exactly 90 and 270
        ExprCase{"2.5 ^ -1", false, 0, "Puissance incorrecte"},
        ExprCase{"2.5 ^ 2", true, 6.25, ""},
        ExprCase{"(2)(3)", true, 2, ""},
        ExprCase{"V8001 * V8002", true, -6, ""},
        ExprCase{"A(V8002)", true, 2, ""},
        ExprCase{"I(-2.7)", true, -2, ""},
        ExprCase{"s(30)", true, 0.49999999999999994, ""},
        ExprCase{"c(60)", true, 0.50000000000000011, ""},
        ExprCase{"a(45)", true, 0.66577375002835382, ""},  // atan of 45 degrees taken in radians
        ExprCase{"7 # 9", true, 7, ""},                    // operator without effect
        ExprCase{"-V8001 + 1", true, 2, ""},  // a sign before a variable waits for the literal 1
        ExprCase{"2 +", false, 0, kGeneral},
        ExprCase{")", false, 0, "2° analyse des expressions numériques\r\n"},
        ExprCase{"V8200 + 1", false, 0, "1° analyse des expressions numériques\r\n"},
        ExprCase{"(0 - 8) ^ .5", false, 0, kGeneral}));

// With the flag set, 8002 is read from 8012: 42 + 1 = 43, where its own 7 would give 8. The value
// read also replaces the 7 in 8002.
TEST(Evaluation, SubstitutionReadsTheStartPointAndKeepsIt) {
  auto& e = Etat();
  e.num.fill(0);
  e.V(8002) = 7;
  e.V(8012) = 42;
  e.listeTokens = Expr("V8002 + 1");
  double v = 0;
  e.substitution = true;
  EXPECT_TRUE(nc::EvalExpression(v));
  // Put back before the checks, as the state is shared with the tests that follow. The EXPECT
  // above lets this line run even when the evaluation fails.
  e.substitution = false;
  EXPECT_DOUBLE_EQ(v, 43);
  EXPECT_DOUBLE_EQ(e.V(8002), 42);
}

TEST(Evaluation, DefinitionTokensAreNotChanged) {
  auto& e = Etat();
  const auto tokens = Expr("-5 + 2");
  e.listeTokens = tokens;
  double v = 0;
  ASSERT_TRUE(nc::EvalExpression(v));
  // The second run starts from the same list: a sign merged into the 5 or a token removed by the
  // first run would show here or in the comparison below.
  ASSERT_TRUE(nc::EvalExpression(v));
  EXPECT_DOUBLE_EQ(v, -3);
  ASSERT_EQ(e.listeTokens.size(), tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(e.listeTokens[i].Code, tokens[i].Code);
    EXPECT_EQ(e.listeTokens[i].Priorite, 0);
  }
}

// Conditions, raw: numbers N<text>, texts "..", Vnnnn / Lnnnn / Tnnnn variables, operators
// = <> < <= >= > & | ! (and, or, not), $ (text equal), C (contains), parentheses.
std::vector<PPToken> Cond(const std::string& s) {
  std::vector<PPToken> out;
  size_t i = 0;
  while (i < s.size()) {
    const char ch = s[i];
    if (ch == ' ') {
      ++i;
      continue;
    }
    // Unlike in Expr, a number is one token holding its whole text. It ends at a blank or a
    // closing parenthesis, so "N-1" keeps its sign and "N3)" leaves the parenthesis to the next
    // turn. Codes differ too: 14 is a number here and a plus there, so the two kinds of list
    // cannot be exchanged.
    if (ch == 'N') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != ' ' && s[j] != ')') ++j;
      out.push_back(Tk(14, s.substr(i + 1, j - i - 1)));
      i = j;
    } else if (ch == '"') {
      const size_t j = s.find('"', i + 1);
      out.push_back(Tk(11, s.substr(i + 1, j - i - 1)));
      i = j + 1;
    } else if (ch == 'V' || ch == 'L' || ch == 'T') {
      // The letter is dropped: only the number tells the evaluator which variable is meant. The
      // step is 5, letter and digits, because this loop has no increment of its own.
      out.push_back(Tk(std::stoi(s.substr(i + 1, 4))));
      i += 5;
    } else {
      int code = -1;
      size_t n = 1;
      // The two-character operators come first; otherwise "<=" would be cut into < (2) and = (0).
      if (s.compare(i, 2, "<>") == 0) code = 1, n = 2;
      else if (s.compare(i, 2, "<=") == 0) code = 3, n = 2;
      else if (s.compare(i, 2, ">=") == 0) code = 4, n = 2;
      else if (ch == '=') code = 0;
      else if (ch == '<') code = 2;
      else if (ch == '>') code = 5;
      else if (ch == '&') code = 6;
      else if (ch == '|') code = 7;
      else if (ch == '!') code = 8;
      else if (ch == '$') code = 9;
      else if (ch == 'C') code = 10;
      else if (ch == '(') code = 12;
      else if (ch == ')') code = 13;
      if (code < 0) ADD_FAILURE() << "bad test token " << ch;
      out.push_back(Tk(code));
      i += n;
    }
  }
  return out;
}

// The result is 1 for true, 0 for false and -1 when nothing could be evaluated. The message flag
// separates the silent -1 of an empty list from those that show a box.
struct CondCase {
  const char* text;
  int result;
  bool message;
};

class Conditions : public ::testing::TestWithParam<CondCase> {};

TEST_P(Conditions, Evaluate) {
  const auto& c = GetParam();
  auto& e = Etat();
  e.num.fill(0);
  e.log.fill(0);
  e.V(8082) = 1;   // A
  e.V(8083) = 2;   // B
  // True is held as -1, whose bitwise complement is 0, while that of 1 is -2, still not zero. The
  // expected result is 1 for true all the same, whatever non-zero value was held.
  e.L(8501) = -1;
  e.L(8502) = 0;
  e.L(8503) = 1;   // a logical holding 1: true, and so is its negation
  e.T(9004) = "ABC";
  e.T(9005) = "";
  rt::MsgBoxRecorder boxes;
  e.listeTokens = Cond(c.text);
  EXPECT_EQ(nc::EvalCondition(), c.result) << c.text;
  EXPECT_EQ(boxes.Count(), c.message ? 1u : 0u) << c.text;
}

// The refused rows at the end expect -1 and not 0, so an error is never taken for a false
// condition. "V8083 >= N2.0001" with 2 in the variable also shows that a gap of 0.0001 is not
// rounded away.
INSTANTIATE_TEST_SUITE_P(
    Table, Conditions,
    ::testing::Values(
        CondCase{"", -1, false},
        CondCase{"(V8082 = N1) & (V8083 = N2)", 1, false},
        CondCase{"(V8082 = N1) & (V8083 = N3)", 0, false},
        CondCase{"(V8082 = N2) & (V8083 = N2)", 0, false},
        // Without parentheses: A = (1 and (B = 3)); the and keeps the literal's value 1, so
        // the comparison with A holds whatever B is.
        CondCase{"V8082 = N1 & V8083 = N3", 1, false},
        CondCase{"V8082 <> N1", 0, false},
        CondCase{"V8082 < N1.5", 1, false},
        CondCase{"V8083 <= N2", 1, false},
        CondCase{"V8083 >= N2.0001", 0, false},
        CondCase{"V8083 > N-1", 1, false},
        CondCase{"!(V8082 = N1)", 0, false},
        CondCase{"!(V8082 = N2)", 1, false},
        CondCase{"L8501", 1, false},
        CondCase{"!L8501", 0, false},
        CondCase{"L8501 | L8502", 1, false},
        CondCase{"L8501 & L8502", 0, false},
        CondCase{"!L8503", 1, false},
        CondCase{"!L8502 & L8501", 1, false},  // not over the rest of its level: not (0 and -1)
        CondCase{"T9004 $ \"ABC\"", 1, false},
        CondCase{"T9004 $ \"abc\"", 0, false},
        CondCase{"T9004 C \"BC\"", 1, false},
        CondCase{"T9004 C \"\"", 1, false},
        CondCase{"T9005 C \"\"", 1, false},
        CondCase{"\"B\" C \"BC\"", 0, false},
        CondCase{"L8600", -1, true},
        CondCase{"V8200 = N1", -1, true},
        CondCase{"T9030 $ \"A\"", -1, true},
        CondCase{"= N1", -1, true}));

// The first text is the one searched, so swapping the arguments changes the answer: "ABC" holds
// "BC", but "B" does not. Case counts.
TEST(Evaluation, Contient) {
  EXPECT_TRUE(nc::Contient("ABC", "BC"));
  EXPECT_TRUE(nc::Contient("ABC", ""));
  EXPECT_TRUE(nc::Contient("", ""));
  EXPECT_FALSE(nc::Contient("B", "BC"));
  EXPECT_FALSE(nc::Contient("ABC", "bc"));
  EXPECT_TRUE(nc::Contient("ABC", "ABC"));
}

// Reads the number at the start of the text and drops the rest, so a second point or a letter ends
// it without an error. A text with no digit gives 0, which the caller cannot tell from a real
// zero.
TEST(Evaluation, LireNombre) {
  EXPECT_DOUBLE_EQ(nc::LireNombre("3.5.1"), 3.5);
  EXPECT_DOUBLE_EQ(nc::LireNombre("-2.5"), -2.5);
  EXPECT_DOUBLE_EQ(nc::LireNombre(""), 0);
  EXPECT_DOUBLE_EQ(nc::LireNombre("."), 0);
  EXPECT_DOUBLE_EQ(nc::LireNombre("12abc"), 12);
}

}  // namespace
