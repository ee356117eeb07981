// Infix compilers of the definition format: numeric expressions and conditions become the token
// codes the NC code generator's evaluator reads. The evaluator works without operator priorities
// for conditions and with its own sign rules for expressions, so the compilers refuse what it
// would read otherwise than an author means (see data/pp_F/README.md).

#include <cctype>
#include <string>
#include <vector>

#include "post/PPDefinition.h"
#include "runtime/errors.h"

namespace {

// Turns infix text into a flat list of PPToken, kept in reading order. Both compilers start with
// Scan, which cuts the text into Lex items closed by an End item. CompilerExpression then runs one
// loop that alternates between operand and operator, while ConditionParser descends from Level to
// Item and back for each parenthesis. The two use separate code tables: 14 is a plus sign in an
// expression but a numeric constant in a condition. Refusals go through Fault, which does not
// return, so a caller gets a complete list or an error.
[[noreturn]] void Fault(const std::string& what) { rt::Raise(kErreurDefinitionPP, what); }

enum class Kind { End, Number, Text, Var, Word, Op, LParen, RParen };

struct Lex {
  Kind kind = Kind::End;
  std::string text;  // number characters, text literal, word (upper case) or operator
  int code = 0;      // variable code
  char prefix = 0;   // 'V', 'L' or 'T' for variables
};

// Splits an expression or a condition into lexical items.
std::vector<Lex> Scan(const std::string& s) {
  std::vector<Lex> out;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Lex l;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      l.kind = Kind::Number;
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
        l.text.push_back(s[i++]);
      // Differing first and last dots mean there are two of them, so 1.2.3 is refused while 5. and
      // .5 pass.
      if (l.text.find('.') != l.text.rfind('.') || l.text == ".")
        Fault("nombre mal écrit : " + l.text);
    } else if (c == '"') {
      l.kind = Kind::Text;
      ++i;
      for (;;) {
        if (i >= s.size()) Fault("texte sans guillemet de fin");
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            l.text.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        l.text.push_back(s[i++]);
      }
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '$') {
      std::string w;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '$' ||
                              s[i] == '_'))
        w.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++]))));
      const char p = w[0];
      bool digits = w.size() > 1;
      for (size_t k = 1; k < w.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(w[k]))) digits = false;
      if ((p == 'V' || p == 'L' || p == 'T') && digits) {
        l.kind = Kind::Var;
        l.prefix = p;
        // More than five digits would risk overflowing stoi, so such a variable gets 99999, which
        // lies outside the variable tables and is refused by the later range checks. V alone or
        // V80A is a Word.
        l.code = w.size() > 6 ? 99999 : std::stoi(w.substr(1));
        l.text = w;
      } else {
        l.kind = Kind::Word;
        l.text = w;
      }
    } else if (c == '(') {
      l.kind = Kind::LParen;
      ++i;
    } else if (c == ')') {
      l.kind = Kind::RParen;
      ++i;
    } else if (c == '<' || c == '>') {
      l.kind = Kind::Op;
      l.text.push_back(c);
      ++i;
      if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) l.text.push_back(s[i++]);
    } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^') {
      l.kind = Kind::Op;
      l.text.push_back(c);
      ++i;
    } else {
      Fault(std::string("caractère inattendu : ") + c);
    }
    out.push_back(std::move(l));
  }
  // The End item lets the compilers look at the item after the current one without a bounds check,
  // as long as the current one is not End.
  out.push_back(Lex{});
  return out;
}

PPToken Tok(int code, std::string texte = {}) {
  PPToken t;
  t.Code = static_cast<std::int16_t>(code);
  t.Texte = std::move(texte);
  return t;
}

// Returns 0 for a name that is not a function. Scan has already put words in upper case, so sin
// and SIN both match.
int FunctionCode(const std::string& w) {
  if (w == "SQRT") return 20;
  if (w == "ABS") return 21;
  if (w == "SIN") return 22;
  if (w == "COS") return 23;
  if (w == "TAN") return 24;
  if (w == "ATAN") return 25;
  if (w == "INT") return 26;
  return 0;
}

void CheckNumericVariable(const Lex& l, bool allow8000) {
  if (l.prefix != 'V')
    Fault(std::string(l.prefix == 'L' ? "variable logique " : "variable texte ") + l.text +
          " dans une expression numérique");
  if (l.code < 8000 || l.code > 8150) Fault("variable hors table : " + l.text);
  // 8000 lies inside the table but is the code that the definition loader gives to the token of a
  // typed-in $INPUT value, so an ordinary expression may not name it.
  if (l.code == 8000 && !allow8000)
    Fault("V8000 ne se lit pas dans une expression numérique");
}

}  // namespace

// Parentheses are only counted in depth, not nested by recursion, and tokens leave in the order
// they were read. For example 2*(V8001+1) gives the codes 10, 16, 12, 8001, 14, 10, 13, where the
// two 10s carry the number's characters as text.
PPTokens CompilerExpression(const std::string& text) {
  const auto lex = Scan(text);
  PPTokens out;
  bool expectOperand = true;
  int depth = 0;
  int prevCode = 0;  // code of the previous token, as the evaluator sees sign positions
  size_t i = 0;
  auto add = [&](int code, std::string t = {}) {
    out.Add(Tok(code, std::move(t)));
    prevCode = code;
  };
  for (;;) {
    const Lex& l = lex[i];
    if (expectOperand) {
      if (l.kind == Kind::Op && (l.text == "+" || l.text == "-")) {
        // A sign is taken at the start, after an opening parenthesis (12) or after ^ (18). So 2^-3
        // and 2*(-3) compile, but 2*-3 is refused.
        if (!(prevCode == 0 || prevCode == 12 || prevCode == 18))
          Fault("signe " + l.text + " après un opérateur : mettez le nombre signé entre parenthèses");
        const Lex& n = lex[i + 1];
        // A minus must stand directly before a number or PI: -V8001 is refused and has to be
        // written 0 - V8001. A plus may also precede a variable, a function or a parenthesis.
        if (l.text == "-" && !(n.kind == Kind::Number || (n.kind == Kind::Word && n.text == "PI")))
          Fault("le signe - ne s'applique qu'à un nombre : écrivez (0 - ...)");
        if (n.kind == Kind::Op) Fault("deux signes de suite");
        // A sign shares its code with the binary operator, and expectOperand stays true because
        // the operand is still to come.
        add(l.text == "+" ? 14 : 15);
        ++i;
        continue;
      }
      if (l.kind == Kind::Number) {
        add(10, l.text);
        expectOperand = false;
      } else if (l.kind == Kind::Word && l.text == "PI") {
        add(99, "PI");
        expectOperand = false;
      } else if (l.kind == Kind::Var) {
        CheckNumericVariable(l, false);
        add(l.code);
        expectOperand = false;
      } else if (l.kind == Kind::Word && FunctionCode(l.text) != 0) {
        if (lex[i + 1].kind != Kind::LParen) Fault("fonction " + l.text + " sans parenthèse");
        // expectOperand stays true, so the next turn takes the parenthesis checked above as an
        // ordinary opening one: COS(0) gives 23, 12, 10, 13.
        add(FunctionCode(l.text));
      } else if (l.kind == Kind::LParen) {
        add(12);
        ++depth;
      } else if (l.kind == Kind::End) {
        Fault(out.Count() == 0 ? "expression vide" : "expression incomplète");
      } else if (l.kind == Kind::Word) {
        Fault("nom inconnu dans une expression : " + l.text);
      } else {
        Fault("opérande attendu avant « " + (l.kind == Kind::RParen ? std::string(")") : l.text) +
              " »");
      }
    } else {
      if (l.kind == Kind::End) break;
      if (l.kind == Kind::RParen) {
        if (depth == 0) Fault("parenthèse fermante sans ouvrante");
        --depth;
        add(13);
      } else if (l.kind == Kind::Op && l.text.size() == 1 && std::string("+-*/^").find(l.text) != std::string::npos) {
        static const std::string ops = "+-*/^";
        // The position in the string gives the code: + is 14, - 15, * 16, / 17 and ^ 18, so
        // reordering the string would change the codes.
        add(14 + static_cast<int>(ops.find(l.text[0])));
        expectOperand = true;
      } else {
        Fault("opérateur attendu");
      }
    }
    ++i;
  }
  if (depth != 0) Fault("parenthèse non fermée");
  return out;
}

namespace {

// Conditions: a level is either one comparison, or logical items joined by one kind of AND/OR.
class ConditionParser {
public:
  explicit ConditionParser(const std::string& text) : lex_(Scan(text)) {}

  PPTokens Run() {
    if (lex_[0].kind == Kind::End) Fault("condition vide");
    Level();
    if (Cur().kind != Kind::End) Fault(Cur().kind == Kind::RParen ? "parenthèse fermante sans ouvrante"
                                                                  : "suite inattendue dans la condition");
    // The token list is moved out, so a parser object serves for one run.
    return std::move(out_);
  }

private:
  enum class Type { Num, Text, Logic };

  const Lex& Cur() const { return lex_[i_]; }
  bool IsLogicOp(const Lex& l) const {
    return l.kind == Kind::Word && (l.text == "AND" || l.text == "OR");
  }
  // Returns -1 when the item is no comparison, because 0 is the valid code of the equals sign.
  // Codes from 9 up compare texts, a split that Comparison relies on.
  int ComparisonCode(const Lex& l) const {
    if (l.kind == Kind::Op) {
      if (l.text == "=") return 0;
      if (l.text == "<>") return 1;
      if (l.text == "<") return 2;
      if (l.text == "<=") return 3;
      if (l.text == ">=") return 4;
      if (l.text == ">") return 5;
    }
    if (l.kind == Kind::Word && l.text == "EQ$") return 9;
    if (l.kind == Kind::Word && l.text == "CONTAINS") return 10;
    return -1;
  }
  bool EndOfLevel() const { return Cur().kind == Kind::End || Cur().kind == Kind::RParen; }

  // A numeric or text operand of a comparison; its type.
  bool StartsComparison() const {
    const Lex& l = Cur();
    if (l.kind == Kind::Number || l.kind == Kind::Text) return true;
    if (l.kind == Kind::Op && l.text == "-" && lex_[i_ + 1].kind == Kind::Number) return true;
    return l.kind == Kind::Var && (l.prefix == 'V' || l.prefix == 'T');
  }
  Type Operand() {
    const Lex& l = Cur();
    // Unlike in an expression, the minus is folded into the constant: -5 becomes one token 14 with
    // the text -5, and two lexical items are consumed.
    if (l.kind == Kind::Op && l.text == "-" && lex_[i_ + 1].kind == Kind::Number) {
      out_.Add(Tok(14, "-" + lex_[i_ + 1].text));
      i_ += 2;
      return Type::Num;
    }
    if (l.kind == Kind::Number) {
      out_.Add(Tok(14, l.text));
      ++i_;
      return Type::Num;
    }
    if (l.kind == Kind::Text) {
      out_.Add(Tok(11, l.text));
      ++i_;
      return Type::Text;
    }
    if (l.kind == Kind::Var) {
      if (l.prefix == 'V' && (l.code < 8000 || l.code > 8150)) Fault("variable hors table : " + l.text);
      if (l.prefix == 'T' && (l.code < 9000 || l.code > 9025)) Fault("variable hors table : " + l.text);
      if (l.prefix == 'L') Fault("une variable logique ne se compare pas : écrivez " + l.text + " ou NOT " + l.text);
      out_.Add(Tok(l.code));
      ++i_;
      return l.prefix == 'V' ? Type::Num : Type::Text;
    }
    Fault("opérande de comparaison attendu");
  }

  // Both operands must have the type the operator asks for. V8001 >= 10 gives 8001, 4, 14, and
  // T9000 EQ$ "A" gives 9000, 9, 11; a number set against a text is refused.
  void Comparison() {
    const Type left = Operand();
    const int op = ComparisonCode(Cur());
    if (op < 0) Fault("opérateur de comparaison attendu");
    const bool textOp = op >= 9;
    if (textOp != (left == Type::Text))
      Fault(textOp ? "EQ$ et CONTAINS comparent des textes" : "un texte se compare par EQ$ ou CONTAINS");
    out_.Add(Tok(op));
    ++i_;
    if (!StartsComparison()) Fault("opérande de comparaison attendu");
    if (Operand() != left) Fault("comparaison d'un nombre et d'un texte");
  }

  void Level() {
    // A bare comparison must fill its level. V8001=1 AND V8002=2 is refused, while (V8001=1) AND
    // (V8002=2) reaches Item, and each parenthesis opens a level of its own.
    if (StartsComparison()) {
      Comparison();
      if (IsLogicOp(Cur()))
        Fault("comparaisons liées par AND/OR sans parenthèses : mettez chaque comparaison entre parenthèses");
      if (!EndOfLevel()) Fault("suite inattendue après une comparaison");
      return;
    }
    std::string joint;
    for (;;) {
      Item();
      if (EndOfLevel()) return;
      if (!IsLogicOp(Cur())) {
        if (ComparisonCode(Cur()) >= 0)
          Fault("comparaisons liées par AND/OR sans parenthèses : mettez chaque comparaison entre parenthèses");
        Fault("AND ou OR attendu");
      }
      // The first AND or OR fixes the joint for this level; a different one is accepted inside
      // parentheses, where Level starts with an empty joint.
      if (!joint.empty() && joint != Cur().text)
        Fault("AND et OR mêlés sans parenthèses : la condition se lit de droite à gauche");
      joint = Cur().text;
      out_.Add(Tok(joint == "AND" ? 6 : 7));
      ++i_;
    }
  }

  void Item() {
    const Lex& l = Cur();
    if (l.kind == Kind::Word && l.text == "NOT") {
      out_.Add(Tok(8));
      ++i_;
      // NOT before a parenthesis, or before another NOT, may be followed by more items. NOT before
      // a plain logical variable must end the level: L8501 AND NOT L8500 passes, NOT L8500 AND
      // L8501 is refused. In a chain of NOTs the innermost one makes that check.
      if (Cur().kind == Kind::LParen || (Cur().kind == Kind::Word && Cur().text == "NOT")) {
        Item();
        return;
      }
      Item();
      if (!EndOfLevel())
        Fault("NOT sans parenthèses porte sur toute la suite du niveau : écrivez NOT (...)");
      return;
    }
    if (l.kind == Kind::LParen) {
      out_.Add(Tok(12));
      ++i_;
      Level();
      // Level returns at a closing parenthesis or at the end of the text, so anything else here
      // means the text ran out.
      if (Cur().kind != Kind::RParen) Fault("parenthèse non fermée");
      out_.Add(Tok(13));
      ++i_;
      return;
    }
    if (l.kind == Kind::Var && l.prefix == 'L') {
      if (l.code < 8500 || l.code > 8570) Fault("variable hors table : " + l.text);
      out_.Add(Tok(l.code));
      ++i_;
      if (ComparisonCode(Cur()) >= 0)
        Fault("une variable logique ne se compare pas : écrivez " + l.text + " ou NOT " + l.text);
      return;
    }
    if (StartsComparison())
      Fault("comparaisons liées par AND/OR sans parenthèses : mettez chaque comparaison entre parenthèses");
    if (l.kind == Kind::End || l.kind == Kind::RParen) Fault("condition incomplète");
    Fault("terme de condition inattendu : " + l.text);
  }

  std::vector<Lex> lex_;
  size_t i_ = 0;
  PPTokens out_;
};

}  // namespace

PPTokens CompilerCondition(const std::string& text) { return ConditionParser(text).Run(); }
