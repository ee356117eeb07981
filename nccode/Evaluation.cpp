// Expression and condition evaluator: pass 1 normalises the tokens (numbers, variables,
// priorities), pass 2 turns the infix list into postfix, then a stack evaluates it.
// Numeric operators of equal priority group from the left (2 ^ 3 ^ 2 = 64); conditions have
// no priorities and a level is applied from right to left.

#include "nccode/Evaluation.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "nccode/EtatCodage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

constexpr double kPi = 3.14159265358979;

// Working lists of one evaluation: pass 1 fills infixe, pass 2 fills postfixe. The stack pile
// holds operators during pass 2, then operands during the evaluation.
struct Listes {
  std::vector<PPToken> infixe, postfixe, pile;
};

// Kept per thread and reused from one evaluation to the next, so Vider must run before pass 1. Not
// to be confused with EtatCodage::L, which reads a logical variable.
Listes& L() {
  thread_local Listes l;
  return l;
}

PPToken Nouveau(int code, std::int16_t priorite = 0) {
  PPToken t;
  t.Code = static_cast<std::int16_t>(code);
  t.Priorite = priorite;
  return t;
}

// An operator short of operands ends up here on an empty stack. Raising turns a malformed
// expression into a reported error instead of undefined behaviour.
PPToken Depiler(std::vector<PPToken>& pile) {
  if (pile.empty()) rt::Raise(rt::errSubscript);
  PPToken t = std::move(pile.back());
  pile.pop_back();
  return t;
}

// A domain error of the data: its own text, OK button, no icon, no caption of its own.
struct ErreurDomaine {
  // Kept apart from rt::RuntimeError so that EvalExpression can show this text alone, without a
  // context.
  const char* texte;
};

void Rapporter(const char* contexte, const rt::RuntimeError& e) {
  rt::ErrorBox(contexte, e.Description);
}

// ---- numeric ------------------------------------------------------------------------------

void AnalyseExpression1() {
  // Consecutive tokens 10 and 11 are pieces of one literal: their texts gather in nombre until
  // another token, or the end of the list, closes it. Each operand leaves as a token 10 carrying
  // its value, so the later passes no longer tell literals from variables.
  auto& e = Etat();
  auto& out = L().infixe;
  std::string nombre;
  bool signe = false;
  int precedent = 0;
  auto vider = [&]() {
    PPToken t = Nouveau(10);
    t.Valeur = nombre == "PI" ? kPi : LireNombre(nombre);
    if (signe) {
      t.Valeur = -t.Valeur;
      signe = false;
    }
    // A moved-from string has an unspecified content, hence the clear: an empty nombre is what
    // says that no literal is open.
    t.Texte = std::move(nombre);
    nombre.clear();
    out.push_back(std::move(t));
  };
  for (const PPToken& k : e.listeTokens) {
    const int c = k.Code;
    if (!nombre.empty() && c != 10 && c != 11) vider();
    if (c == 10 || c == 11) {
      nombre += k.Texte;
    } else if (c == 99) {
      // Handled as an open literal, so that a pending sign applies to it when it is closed.
      nombre = "PI";
    } else if (c == 12 || c == 13) {
      out.push_back(Nouveau(c, 0));
    } else if (c == 14 || c == 15) {
      // At the start, after an opening bracket (12) or after a power (18), plus and minus are
      // signs and not operators. The sign becomes part of the literal before any operator applies,
      // so -3 ^ 2 gives 9.
      if (precedent == 0 || precedent == 12 || precedent == 18) {
        if (c == 15) signe = true;
      } else {
        out.push_back(Nouveau(c, 2));
      }
    } else if (c >= 16 && c <= 18) {
      // Multiplication, division and power share one priority, so they group from the left: 2 * 3
      // ^ 2 becomes 2 3 * 2 ^ in postfix and gives 36.
      out.push_back(Nouveau(c, 3));
    } else if (c < 30) {
      out.push_back(Nouveau(c, 4));
    } else if (c == 8000) {
      // This token brings its own value; the variable table is not read.
      PPToken t = Nouveau(10, 0);
      t.Valeur = k.Valeur;
      out.push_back(std::move(t));
    } else {
      // During the substitution, 8001 to 8003 take the values of 8011 to 8013. The copy is written
      // into the state, so later readers of these variables see it too.
      if (e.substitution && c >= 8001 && c <= 8003) e.V(c) = e.V(c + 10);
      PPToken t = Nouveau(10, 0);
      t.Valeur = e.V(c);
      out.push_back(std::move(t));
    }
    precedent = c;
  }
  if (!nombre.empty()) vider();
}

void AnalyseExpression2() {
  // Operands go straight to the output while operators wait on the stack until one of lower or
  // equal priority, a closing bracket or the end releases them.
  auto& l = L();
  for (PPToken& t : l.infixe) {
    const int c = t.Code;
    if (c >= 14 && c <= 19) {
      // Popping on equal priority is what groups from the left: 8 - 3 + 2 gives 7, where a strict
      // comparison would give 8 - (3 + 2) = 3. An opening bracket has priority 0, below every
      // operator, so it stops the loop.
      while (!l.pile.empty() && l.pile.back().Priorite >= t.Priorite)
        l.postfixe.push_back(Depiler(l.pile));
      l.pile.push_back(t);
    } else if (c == 10) {
      l.postfixe.push_back(t);
    } else if (c == 13) {
      // Releases the operators back to the opening bracket, which is dropped. A function placed
      // before the bracket stays on the stack and comes out with the next operator or at the end.
      PPToken p = Depiler(l.pile);
      while (!l.pile.empty() && p.Code != 12) {
        l.postfixe.push_back(std::move(p));
        p = Depiler(l.pile);
      }
    } else {
      l.pile.push_back(t);
    }
  }
  while (!l.pile.empty()) l.postfixe.push_back(Depiler(l.pile));
}

double Evaluer() {
  auto& l = L();
  for (PPToken& t : l.postfixe) {
    const int c = t.Code;
    if (c == 10) {
      l.pile.push_back(t);
    } else if (c <= 19 || c >= 30) {
      // The right operand was pushed last, so it comes off first; the order matters for
      // subtraction, division and power.
      const PPToken droite = Depiler(l.pile);
      PPToken gauche = Depiler(l.pile);
      const double a = gauche.Valeur, b = droite.Valeur;
      switch (c) {
        case 14: gauche.Valeur = rt::Checked(a + b); break;
        case 15: gauche.Valeur = rt::Checked(a - b); break;
        case 16: gauche.Valeur = rt::Checked(a * b); break;
        case 17:
          // Floating-point division by zero would not fail by itself but give an infinity or a
          // NaN.
          if (b == 0) throw ErreurDomaine{"Division par zéro"};
          gauche.Valeur = rt::Checked(a / b);
          break;
        case 18:
          if (std::trunc(a) != a && b < 0) throw ErreurDomaine{"Puissance incorrecte"};
          // A negative base with a fractional exponent has no real result; std::pow would return a
          // NaN.
          if (a < 0 && std::trunc(b) != b) rt::Raise(rt::errInvalidCall);
          if (a == 0 && b < 0) rt::Raise(rt::errDivisionByZero);
          gauche.Valeur = rt::Checked(std::pow(a, b));
          break;
        default: break;
      }
      l.pile.push_back(std::move(gauche));
    } else {
      PPToken x = Depiler(l.pile);
      const double v = x.Valeur;
      switch (c) {
        case 20:
          if (v < 0) throw ErreurDomaine{"Radical négatif"};
          x.Valeur = std::sqrt(v);
          break;
        case 21: x.Valeur = std::fabs(v); break;
        // Angles are in degrees: 30 gives a sine of 0.5.
        case 22: x.Valeur = std::sin(v * kPi / 180); break;
        case 23: x.Valeur = std::cos(v * kPi / 180); break;
        case 24:
          // As kPi is rounded, std::tan would return a huge finite number at these angles instead
          // of failing, so they are refused by value.
          if (std::fabs(v) == 90 || std::fabs(v) == 270) throw ErreurDomaine{"Tangente non définie"};
          x.Valeur = rt::Checked(std::tan(v * kPi / 180));
          break;
        case 25: x.Valeur = std::atan(v * kPi / 180); break;
        // Truncates toward zero: -2.7 gives -2.
        case 26: x.Valeur = std::trunc(v); break;
        default: break;
      }
      l.pile.push_back(std::move(x));
    }
  }
  if (l.pile.empty()) rt::Raise(rt::errSubscript);
  return l.pile.front().Valeur;
}

// ---- conditions -----------------------------------------------------------------------------

void AnalyseTest1() {
  // Token codes have other meanings here than in numeric expressions: 11 is a text literal and 14
  // a numeric one. Operands are reduced to three codes that tell which field holds the value: 8000
  // Valeur, 8500 Bool, 9000 Chaine.
  auto& e = Etat();
  auto& out = L().infixe;
  for (const PPToken& k : e.listeTokens) {
    const int c = k.Code;
    if (c == 11) {
      PPToken t = Nouveau(9000);
      t.Chaine = k.Texte;
      out.push_back(std::move(t));
    } else if (c == 14) {
      PPToken t = Nouveau(8000);
      t.Valeur = LireNombre(k.Texte);
      out.push_back(std::move(t));
    } else if (c < 12) {
      // Operators 0 to 10; the text literal 11 has to be tested before this branch.
      out.push_back(Nouveau(c, 2));
    } else if (c == 12 || c == 13) {
      out.push_back(Nouveau(c));
    } else if (c < 8500) {
      PPToken t = Nouveau(8000);
      t.Valeur = e.V(c);
      out.push_back(std::move(t));
    } else if (c < 9000) {
      PPToken t = Nouveau(8500);
      t.Bool = e.L(c);
      out.push_back(std::move(t));
    } else {
      PPToken t = Nouveau(9000);
      t.Chaine = e.T(c);
      out.push_back(std::move(t));
    }
  }
}

// Operators are released only by a closing bracket or the end, hence the grouping from the right:
// a AND b OR c is a AND (b OR c). With a and b false and c true this gives false, where grouping
// from the left would give true. Comparisons joined by AND or OR therefore need their own
// brackets.
void AnalyseTest2() {
  auto& l = L();
  for (PPToken& t : l.infixe) {
    const int c = t.Code;
    if (c < 12) {
      l.pile.push_back(t);
    } else if (c >= 8000) {
      l.postfixe.push_back(t);
    } else if (c == 13) {
      PPToken p = Depiler(l.pile);
      while (!l.pile.empty() && p.Code != 12) {
        l.postfixe.push_back(std::move(p));
        p = Depiler(l.pile);
      }
      // A negation just before the bracket applies to the bracket alone: NOT (a) AND b is (NOT a)
      // AND b. Left on the stack, it would negate the whole rest.
      if (!l.pile.empty() && l.pile.back().Code == 8) l.postfixe.push_back(Depiler(l.pile));
    } else {
      l.pile.push_back(t);
    }
  }
  while (!l.pile.empty()) l.postfixe.push_back(Depiler(l.pile));
}

std::int16_t Condition() {
  auto& l = L();
  for (PPToken& t : l.postfixe) {
    const int c = t.Code;
    if (c >= 8000) {
      l.pile.push_back(t);
    } else if (c == 8) {
      PPToken x = Depiler(l.pile);
      // A bitwise complement is a logical negation only for -1 and 0; a variable holding 1 would
      // become -2, which still counts as true. Logical variables must thus be set through Vrai or
      // with its values.
      x.Bool = static_cast<std::int16_t>(~x.Bool);
      l.pile.push_back(std::move(x));
    } else {
      const PPToken d = Depiler(l.pile);
      PPToken g = Depiler(l.pile);
      switch (c) {
        case 0: g.Bool = Vrai(g.Valeur == d.Valeur); break;
        case 1: g.Bool = Vrai(g.Valeur != d.Valeur); break;
        case 2: g.Bool = Vrai(g.Valeur < d.Valeur); break;
        case 3: g.Bool = Vrai(g.Valeur <= d.Valeur); break;
        case 4: g.Bool = Vrai(g.Valeur >= d.Valeur); break;
        case 5: g.Bool = Vrai(g.Valeur > d.Valeur); break;
        case 6: g.Bool = static_cast<std::int16_t>(g.Bool & d.Bool); break;
        case 7: g.Bool = static_cast<std::int16_t>(g.Bool | d.Bool); break;
        case 9: g.Bool = Vrai(g.Chaine == d.Chaine); break;
        case 10: g.Bool = Vrai(Contient(g.Chaine, d.Chaine)); break;
        default: break;
      }
      l.pile.push_back(std::move(g));
    }
  }
  if (l.pile.empty()) rt::Raise(rt::errSubscript);
  // Turns the internal -1 into 1, because -1 is what EvalCondition returns for an empty list or an
  // error.
  return l.pile.front().Bool != 0 ? 1 : 0;
}

void Vider() {
  auto& l = L();
  l.postfixe.clear();
  l.pile.clear();
  l.infixe.clear();
}

// Runs one pass; a run-time error is reported under the pass's context and stops the
// evaluation (no value is computed from half a list).
template <class F>
bool Passe(const char* contexte, F f) {
  // Only run-time errors are caught. ErreurDomaine is thrown by Evaluer alone, which
  // EvalExpression calls outside Passe with its own handlers.
  try {
    f();
    return true;
  } catch (const rt::RuntimeError& e) {
    Rapporter(contexte, e);
    return false;
  }
}

}  // namespace

double LireNombre(const std::string& s) {
  // Copies only the characters that form a number into n, then converts that copy: "3.5mm" gives
  // 3.5, and "1e5" gives 1 since exponents are not read.
  size_t i = 0;
  std::string n;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.push_back(s[i++]);
  bool chiffres = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n.push_back(s[i++]), chiffres = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::string dec;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') dec.push_back(s[i++]);
    // A point without digits after it is left out: "12." is read as 12, and "." alone as 0.
    if (!dec.empty()) {
      n += "." + dec;
      chiffres = true;
    }
  }
  if (!chiffres) return 0.0;
  // std::from_chars does not accept a leading plus sign.
  if (n[0] == '+') n.erase(0, 1);
  double v = 0;
  std::from_chars(n.data(), n.data() + n.size(), v);
  return v;
}

bool ValeurSimple(const PPToken& t, double& valeur) {
  // Most words are one variable: read it as the passes would, without building the lists.
  auto& e = Etat();
  const int c = t.Code;
  if (c >= 8001 && c <= 8150) {
    // Same copy as in AnalyseExpression1; the shortcut must leave the state as the full passes
    // would.
    if (e.substitution && c <= 8003) e.V(c) = e.V(c + 10);
    valeur = e.V(c);
    return true;
  }
  if (c == 8000) {
    valeur = t.Valeur;
    return true;
  }
  return false;
}

bool EvalExpression(double& valeur) {
  valeur = 0;
  auto& e = Etat();
  if (e.listeTokens.empty()) return false;
  if (e.listeTokens.size() == 1 && ValeurSimple(e.listeTokens[0], valeur)) return true;
  Vider();
  if (!Passe("1° analyse des expressions numériques", AnalyseExpression1)) return false;
  if (!Passe("2° analyse des expressions numériques", AnalyseExpression2)) return false;
  // The evaluation needs an empty stack, since its result is read from the bottom.
  L().pile.clear();
  try {
    valeur = Evaluer();
    return true;
  } catch (const ErreurDomaine& d) {
    rt::MsgBox(d.texte, rt::vbOKOnly);
  } catch (const rt::RuntimeError& e) {
    Rapporter("Evaluation expression numérique", e);
  }
  valeur = 0;
  return false;
}

namespace {
// Value of a numeric operand of a condition (a literal or a numeric variable in its table).
bool OperandeNumerique(const PPToken& t, double& v) {
  // Codes outside the table are declined rather than read, so that V raises its error within the
  // full passes, where it is caught and reported.
  if (t.Code == 14) {
    v = LireNombre(t.Texte);
    return true;
  }
  if (t.Code >= 8000 && t.Code <= 8150) {
    v = Etat().V(t.Code);
    return true;
  }
  return false;
}
}  // namespace

std::int16_t EvalCondition() {
  auto& e = Etat();
  const auto& k = e.listeTokens;
  if (k.empty()) return -1;
  // The common forms, read as the passes would: a logical variable, its negation, and one
  // numeric comparison.
  if (k.size() == 1 && k[0].Code >= 8500 && k[0].Code <= 8570) return e.L(k[0].Code) != 0 ? 1 : 0;
  if (k.size() == 2 && k[0].Code == 8 && k[1].Code >= 8500 && k[1].Code <= 8570)
    return static_cast<std::int16_t>(~e.L(k[1].Code)) != 0 ? 1 : 0;
  double a = 0, b = 0;
  // Only comparisons 0 to 5 between two numeric operands take this shortcut; text tests and joined
  // conditions go through the passes.
  if (k.size() == 3 && k[1].Code >= 0 && k[1].Code <= 5 && OperandeNumerique(k[0], a) &&
      OperandeNumerique(k[2], b)) {
    switch (k[1].Code) {
      case 0: return a == b ? 1 : 0;
      case 1: return a != b ? 1 : 0;
      case 2: return a < b ? 1 : 0;
      case 3: return a <= b ? 1 : 0;
      case 4: return a >= b ? 1 : 0;
      default: return a > b ? 1 : 0;
    }
  }
  Vider();
  if (!Passe("1° analyse des tests", AnalyseTest1)) return -1;
  if (!Passe("2° analyse des tests", AnalyseTest2)) return -1;
  L().pile.clear();
  try {
    return Condition();
  } catch (const rt::RuntimeError& e) {
    Rapporter("Evaluation condition", e);
    return -1;
  }
}

bool Contient(const std::string& t, const std::string& s) {
  try {
    // The error is caught within this function, so a text that is too long is reported and counts
    // as not found, and the condition around it is still evaluated to its end.
    if (t.size() > 32767 || s.size() > 32767) rt::Raise(rt::errOverflow);
    if (s.size() > t.size()) return false;
    if (!t.empty() && t == s) return true;
    for (size_t i = 0; i + s.size() <= t.size(); ++i)
      if (t.compare(i, s.size(), s) == 0) return true;
    return false;
  } catch (const rt::RuntimeError& e) {
    Rapporter("Evaluation de Contient", e);
    return false;
  }
}

}  // namespace nc
