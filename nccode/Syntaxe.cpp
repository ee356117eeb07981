// Syntax emitter and word formatting.

#include "nccode/Syntaxe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/EtatCodage.h"
#include "nccode/Evaluation.h"
#include "nccode/Temps.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace nc {

namespace {

// The word object last looked up, named in the emitter's failure message (when it still
// belongs to the definition).
thread_local const PPWord* dernierMot = nullptr;

// The remembered pointer is only compared with the words the lists own, never dereferenced, so one
// left over from a replaced definition yields an empty name.
std::string NomDernierMot() {
  if (!dernierMot) return {};
  auto& pp = Etat().pp;
  for (auto* liste : {&pp.ListeMots4000, &pp.ListeMots5000, &pp.MotsNumeriques, &pp.MotsTexte})
    for (const auto& m : *liste)
      if (m.get() == dernierMot) return m->Nom;
  return {};
}

std::string Entier(long v) { return std::to_string(v); }

// Number of characters of a UTF-8 text, and its first n characters.
size_t NbCaracteres(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte accented letter
  // counts once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
std::string Gauche(const std::string& s, size_t n) {
  size_t i = 0, k = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops on the first byte of the character after the nth, so a multi-byte character is never
      // cut in half.
      if (k == n) break;
      ++k;
    }
    ++i;
  }
  return s.substr(0, i);
}

// Writes the pending block but leaves e.ligne filled; EvaluationMot clears it once the block has
// been accounted for. Without an open output file it raises an error.
void EcrireLigne() {
  auto& e = Etat();
  if (!e.fichierCN) rt::Raise(rt::errBadFileName);
  e.fichierCN->WriteLine(e.ligne);
  ++e.blocsEcrits;
}

}  // namespace

// Expects a value that is not negative, since the exponent path keeps digits only and would lose a
// sign. A value below 1 comes back without its leading zero, 0.5 as .5, and the callers add it.
std::string TextePlain(double a) {
  if (a == 0) return "0";
  char buf[48];
  if (a >= 1e-4 && a < 1e15) {
    // 15 significant digits without exponent in this range; trailing zeros already gone.
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::general, 15);
    const std::string_view t(buf, static_cast<size_t>(res.ptr - buf));
    // A value just under 1e15, such as 999999999999999.9, rounds to 1e+15 at 15 digits; that text
    // is dropped here and the digits are laid out below instead.
    if (t.find('e') == std::string_view::npos)
      return std::string(t.size() >= 2 && t[0] == '0' && t[1] == '.' ? t.substr(1) : t);
  }
  // d.dddddddddddddde±x: 15 significant digits, correctly rounded, never the locale's.
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 14);
  *res.ptr = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  const int ex = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // The exponent places the point: 5e-05 gets four zeros and becomes .00005, while 1.5e16 needs 17
  // integer digits, so 15 is followed by 15 zeros.
  if (ex < 0) {
    out = "." + std::string(static_cast<size_t>(-ex - 1), '0') + digits;
  } else {
    const size_t ent = static_cast<size_t>(ex) + 1;
    if (digits.size() <= ent) out = digits + std::string(ent - digits.size(), '0');
    else out = digits.substr(0, ent) + "." + digits.substr(ent);
  }
  return out;
}

// Formats by adding half a unit and then cutting the text, which rounds: with d 2, 1.236 becomes
// 1.241 and is cut to 1.24. The sign goes on last, so that it does not count among the padded
// digits.
std::string FormatNumerique(double v, int d, int s, int z, int p) {
  static const double kDemi[] = {0.5, 0.05, 0.005, 5e-4, 5e-5, 5e-6, 5e-7, 5e-8, 5e-9, 5e-10};
  const double r = std::fabs(v) + (d >= 0 && d <= 9 ? kDemi[d] : 0.5 * std::pow(10.0, -d));
  std::string t;
  if (r < 1 && v != 0) {
    char buf[16];
    // The zero fill to four digits keeps the decimal places: 0.0505 is held as 505 and must read
    // 0.0505, not 0.505.
    std::snprintf(buf, sizeof buf, "%04ld", static_cast<long>(std::trunc(r * 10000)));
    t = std::string("0.") + buf;
  } else {
    t = TextePlain(r);
    if (t[0] == '.') t.insert(t.begin(), '0');
  }
  bool garder = false;
  // A d above 4 asks for d - 4 decimals with their trailing zeros kept: 7 writes 12.5 as 12.500.
  if (d > 4) {
    garder = true;
    d -= 4;
  }
  const size_t q = t.find('.');
  int chiffres;
  if (q != std::string::npos) {
    chiffres = static_cast<int>(q);
    t = d == 0 ? t.substr(0, q) : t.substr(0, q + 1 + static_cast<size_t>(d));
    if (!garder && d > 0) {
      while (!t.empty() && t.back() == '0') t.pop_back();
      // When no decimal is left, s picks how much of ".0000" follows the whole number: for 12, s 0
      // gives 12, s 1 gives 12. and s 2 gives 12.0.
      if (!t.empty() && t.back() == '.') {
        t.pop_back();
        t += std::string(".0000").substr(0, static_cast<size_t>(std::max(0, std::min(s, 5))));
      }
    }
  } else {
    // A whole number: its digits are the integer digits, so leading zeros pad it as they pad
    // a number with decimals.
    chiffres = static_cast<int>(t.size());
  }
  // Pads to z + 1 integer digits, so z 2 turns 5 into 005.
  while (chiffres <= z) {
    t.insert(t.begin(), '0');
    ++chiffres;
  }
  // A negative value within 0.0001 of zero gets no minus, and with p at 1 it takes the plus sign
  // as zero does.
  if (v < -0.0001 && r != 0) t.insert(t.begin(), '-');
  else if (p == 1) t.insert(t.begin(), '+');
  return t;
}

std::string FormatAlpha(const std::string& t, int n, int a) {
  try {
    std::string r = t;
    // A length of 0 means no limit and no padding. A negative one is raised, reported and answered
    // with an empty text.
    if (n != 0) {
      if (n < 0) rt::Raise(rt::errInvalidCall);
      r = Gauche(r, static_cast<size_t>(n));
      if (a != 0) {
        // Width is counted in characters, not bytes, so accented text lines up; the blanks go in
        // front, and AB in a width of 4 gets two of them.
        const size_t k = NbCaracteres(r);
        if (k < static_cast<size_t>(n)) r.insert(0, static_cast<size_t>(n) - k, ' ');
      }
    }
    return r;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Formatage d'un mot alphanumérique", e.Description);
    return {};
  }
}

std::string FormatDecimal(double v, int n) {
  std::string t = TextePlain(std::fabs(v));
  if (std::fabs(v) < 1 && v != 0) t.insert(t.begin(), '0');
  const size_t q = t.find('.');
  // The decimals are cut, not rounded, and not filled up: with n 2, 1.999 gives 1.99 and 0.5 stays
  // 0.5.
  if (q != std::string::npos) t = n <= 0 ? t.substr(0, q) : t.substr(0, q + 1 + static_cast<size_t>(n));
  if (v < 0) t.insert(t.begin(), '-');
  return t;
}

// Checks characters only: digits, a blank in first place, at most one point or comma and at most
// one sign, wherever it stands. Empty text passes.
bool EstNumerique(const std::string& t) {
  int separateurs = 0, signes = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') continue;
    if (c == ' ' && i == 0) continue;
    if (c == '.' || c == ',') {
      if (++separateurs > 1) return false;
      continue;
    }
    if (c == '+' || c == '-') {
      if (++signes > 1) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Where the tool stands is known: not after a tool change until a move has written each axis
// (X and Z in turning).
bool PlaceConnue() {
  auto& e = Etat();
  constexpr double kInconnu = 99999;
  return e.V(8004) < kInconnu && e.V(8006) < kInconnu && (e.procede == "T" || e.V(8005) < kInconnu);
}

// Makes the current position the previous one. PlaceConnue tests the values overwritten here, so
// EvaluationMot asks it first; otherwise a block would be judged by its own target.
void PositionPrecedente() {
  auto& e = Etat();
  e.V(8004) = e.V(8001);
  e.V(8005) = e.V(8002);
  e.V(8006) = e.V(8003);
}

// The word object of a number, or null; raises error 9 for a fixed word outside its list.
PPWord* TrouverMot(int n) {
  auto& pp = Etat().pp;
  // 7000 ends a block and belongs to no list. The per-thread object keeps the returned pointer
  // valid after the call.
  if (n == 7000) {
    static thread_local PPWord fin;
    fin.Numero = 7000;
    return &fin;
  }
  PPWord* w = nullptr;
  if (n < 5000) {
    // Fixed words are found by position, 4001 being the first of its list, whereas numbers from
    // 6000 up are searched by Numero and can stand in any order.
    w = pp.ListeMots4000.Item(n - 4000).get();
  } else if (n < 6000) {
    w = pp.ListeMots5000.Item(n - 5000).get();
  } else {
    const auto& liste = n < 7000 ? pp.MotsNumeriques.raw() : pp.MotsTexte.raw();
    for (const auto& m : liste)
      if (m->Numero == n) {
        w = m.get();
        break;
      }
    if (!w) return nullptr;
  }
  dernierMot = w;
  return w;
}

// Does the same lookup as TrouverMot but hands out shared ownership, for a caller that keeps the
// word. A number missing from the 6000 and 7000 lists gives false without a message and leaves w
// as it was.
bool RechercheMot(int n, std::shared_ptr<PPWord>& w) {
  try {
    auto& pp = Etat().pp;
    if (n == 7000) {
      static thread_local std::shared_ptr<PPWord> fin = std::make_shared<PPWord>();
      fin->Numero = 7000;
      w = fin;
      return true;
    }
    const auto& liste = n < 5000 ? pp.ListeMots4000 : n < 6000 ? pp.ListeMots5000
                        : n < 7000 ? pp.MotsNumeriques : pp.MotsTexte;
    if (n < 6000) {
      w = liste.Item(n < 5000 ? n - 4000 : n - 5000);
      dernierMot = w.get();
      return true;
    }
    for (const auto& m : liste)
      if (m->Numero == n) {
        w = m;
        dernierMot = w.get();
        return true;
      }
    return false;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Recherche du mot " + Entier(n), e.Description);
    return false;
  }
}

namespace {
// The emitter's own lookup, without shared ownership; reports like RechercheMot.
PPWord* Mot(int n) {
  try {
    return TrouverMot(n);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Recherche du mot " + Entier(n), e.Description);
    return nullptr;
  }
}
}  // namespace

bool EvaluationMot(PPWord& w) {
  auto& e = Etat();
  try {
    if (w.Numero == 7000) {
      // etatLigne is 0 for an empty block, 1 when only the block number was opened, and 2 or 3
      // once another word was written, without or with a number. Only the last two reach the
      // output.
      if (e.etatLigne > 1) {
        EcrireLigne();
        // A block of the operation's own that moves the tool: not a rapid, a corrector change,
        // nor a cycle's repositioning.
        if (e.corpsOperation && e.coordonneeLigne && e.syntaxeExterieure != 8 && e.syntaxeExterieure != 12 &&
            e.L(8516) == 0) {
          ++e.blocsMouvement;
          if (!PlaceConnue() && !(e.pp.ListeMots4000.Count() > 0 && e.pp.ListeMots4000(1)->Actif == 1))
            e.travailDepuisInconnu = true;
        }
        if (e.procede == "T") {
          // The turning coders count their own time; the block still goes to the check.
          EnregistrerBloc(e.pp.ListeMots4000.Count() > 0 && e.pp.ListeMots4000(1)->Actif == 1);
          PositionPrecedente();
        } else {
          CalculTemps();
        }
      } else if (e.etatLigne == 1) {
        // The block held nothing but its number, so the increment is taken back and numbering
        // stays without gaps: with a step of 10, 120 returns to 110.
        e.V(8065) -= e.pp.IncrementBloc;
      }
      e.ligne.clear();
      e.etatLigne = 0;
      e.coordonneeLigne = false;
      return true;
    }
    if (w.Numero == 6000) {
      // Raised before the expression is evaluated, so a number word that reads V(8065) prints the
      // new value.
      e.V(8065) += e.pp.IncrementBloc;
      e.etatLigne = 1;
    }
    double v = 0;
    bool formater = false;  // numeric text made only for a word that is written
    std::string texte;      // text of a text word
    if (w.Numero >= 6000 && w.Numero <= 6999) {
      if (!(w.Expression.Count() == 1 && ValeurSimple(w.Expression(1), v))) {
        // EvalExpression takes its input from this shared list, which must be filled just before
        // the call. A single plain value skips both steps.
        e.listeTokens.assign(w.Expression.begin(), w.Expression.end());
        if (!EvalExpression(v)) return false;
      }
      // Limits apply only when Maxi is above Mini, so two equal limits switch the check off.
      // Action 1 clamps: between 0 and 100, 150 becomes 100 and -5 becomes 0.
      if (w.Maxi > w.Mini && (v > w.Maxi || v < w.Mini)) {
        switch (w.ActionLimite) {
          case 1: v = v > w.Maxi ? w.Maxi : w.Mini; break;
          case 2:
            if (!AfficherLimite(v, w.Mini, w.Maxi, w.Nom)) return false;
            break;
          case 3:
            rt::MsgBox("DEPASSEMENT DE VALEUR\r\nAbandon du codage", rt::vbOKOnly);
            return false;
          default: break;
        }
      }
      formater = true;
    } else if (w.Numero >= 7001 && w.Numero <= 7999) {
      if (w.Expression.Count() > 0) {
        const PPToken& k = w.Expression(1);
        if (w.Saisie == 1) texte = k.Chaine;
        else if (k.Code > 0) texte = FormatAlpha(e.T(k.Code), w.Longueur, w.Cadrage);
      }
    }
    // A modal word already active is skipped unless its value moved by more than 0.001: after 10,
    // 10.0005 is left out and 10.002 is written. Fixed words keep v at 0, so an active modal one
    // returns only after being cancelled. A value of 999999 or more is never written.
    if (v < 999999 &&
        (w.Modal == 0 || w.Actif == 0 || std::fabs(v - w.DerniereValeur) > 0.001)) {
      if (w.Espace == 1) e.ligne += ' ';
      e.ligne += w.Adresse;
      if (formater) e.ligne += FormatNumerique(v, w.Decimales, w.SuffixeEntier, w.ZerosTete, w.Signe);
      else e.ligne += texte;
      w.DerniereValeur = v;
      w.Actif = 1;
      if (w.Numero != 6000 && e.etatLigne < 2) e.etatLigne += 2;
      // A coordinate word (its address X, Y, Z, U or W, blanks before it allowed).
      if (const size_t a = w.Adresse.find_first_not_of(' ');
          formater && a != std::string::npos && std::string_view("XYZUW").find(w.Adresse[a]) != std::string_view::npos)
        e.coordonneeLigne = true;
      // Cancelling clears Actif, which forces the other word out at its next use even if its value
      // has not changed.
      for (const auto n : w.MotsAnnules)
        if (PPWord* a = Mot(n)) a->Actif = 0;
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Evaluation de mot", err.Description);
    return false;
  }
}

bool LitCorrection(const PPTokens& t) {
  for (const auto& k : t)
    if (k.Code == 8083) return true;
  return false;
}

// Runs in two passes: the first finds the words that need input and asks for them, the second
// carries out the entries in order. Nothing is written before the dialog is accepted.
bool EvaluationSyntaxe(PPSyntax& s, int numero) {
  auto& e = Etat();
  int motCourant = 0;
  std::string description;
  try {
    // Words to ask for first, all in one dialog. The words found here are not looked up again.
    constexpr long kTrouves = 64;
    PPWord* trouves[kTrouves];
    std::vector<std::shared_ptr<PPWord>> colSaisie;
    long i = 0;
    for (const auto n : s.Mots) {
      ++i;
      // Null marks an entry the first pass did not look up; the second pass then looks it up
      // itself, as it does beyond the 64th.
      if (i <= kTrouves) trouves[i - 1] = nullptr;
      if (n > 6000 && n != 7000) {
        motCourant = n;
        PPWord* w = Mot(n);
        if (!w) goto echec;
        if (i <= kTrouves) trouves[i - 1] = w;
        if (w->Saisie == 1) {
          std::shared_ptr<PPWord> p;
          RechercheMot(n, p);
          colSaisie.push_back(p);
        }
      }
    }
    // A refused dialog leaves without a message at this level, but a syntax that called this one
    // still reports the failure.
    if (!colSaisie.empty() && !AfficherSaisie(colSaisie)) return false;

    bool r = true;
    i = 0;
    for (const auto n : s.Mots) {
      ++i;
      motCourant = n;
      switch (n) {
        case 2010: r = RotationPortePiece(); break;
        case 2012: r = CodageJauges(); break;
        case 2013: r = DecalageOrigine(); break;
        case 2016: r = Temporisation(); break;
        case 2017: r = IndexationBroche(); break;
        case 2104: r = AmenageBarre(); break;
        case 2101: r = CodageProfil(numero == 1001 || numero == 1003); break;
        case 2102: r = CodageProfilBrut(numero == 1001 || numero == 1003); break;
        // What 2500 does depends on the syntax that contains it, not on the word; in other
        // syntaxes it only sets L(8521).
        case 2500:
          e.L(8521) = -1;
          r = true;
          if (numero == 2006) {
            e.approcheAppelee = true;
            e.rapide = true;
            r = CodageApproche();
            e.rapide = false;
          } else if (numero == 2007) {
            e.rapide = true;
            r = DegagementSecurite();
            e.rapide = false;
          } else if (numero == 1009) {
            r = PercageDebourrage(true);
          } else if (numero == 1010) {
            r = PercageDebourrage(false);
          } else if (numero == 1103) {
            e.L(8557) = 0;
          }
          break;
        case 2501:
        case 2502: {
          // Stores the current block number as start or end of the first profile whose id matches
          // V(8135); without a match nothing happens.
          for (auto& p : e.profils)
            if (p->IDProfil == e.V(8135)) {
              const std::int16_t b = rt::CInt(e.V(8065));
              if (n == 2501) p->Debut = b;
              else p->Fin = b;
              break;
            }
          r = true;
          break;
        }
        default:
          if (n >= 4000) {
            PPWord* w = i <= kTrouves ? trouves[i - 1] : nullptr;
            // Input lookups and cancelled words also move dernierMot, so it is set back for the
            // failure message to name this word.
            if (w) dernierMot = w;
            else w = Mot(n);
            r = w && EvaluationMot(*w);
            if (r && LitCorrection(w->Expression)) e.correctionEcrite = true;
          } else {
            if (n == 2006) e.substitution = true;
            if (n == 2006 || n == 2007 || n == 2008 || numero == 2006 || numero == 2007 ||
                numero == 2008)
              e.rapide = true;
            int pos = 0;
            // RechercheSyntaxe expects a position in the list, so the number is converted first. A
            // number that is not in the list is passed over and counts as success.
            for (long k = 1; k <= e.pp.Syntaxes.Count(); ++k)
              if (e.pp.Syntaxes(k)->Numero == n) {
                pos = static_cast<int>(k);
                break;
              }
            if (pos > 0) r = RechercheSyntaxe(pos) != 0;
            // Both flags are cleared after the nested syntax, so the entries that follow do not
            // inherit them.
            e.substitution = false;
            e.rapide = false;
          }
          break;
      }
      if (!r) goto echec;
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    description = err.Description;
  }
// Reached by a raised error or by a step that returned false; only the first fills the
// description. Each enclosing syntax fails in turn and adds its own message.
echec:
  rt::ErrorBox("Evaluation de la syntaxe=" + Entier(numero) + "  mot=" + Entier(motCourant) + "  " +
                   NomDernierMot(),
               description);
  return false;
}

// Returns -1 on success and 0 on failure.
std::int16_t RechercheSyntaxe(int p) {
  auto& e = Etat();
  struct Niveau {
    int& n;
    // The destructor lowers the depth on every way out, so an early return or an exception cannot
    // make a later outer call look nested.
    ~Niveau() { --n; }
  } niveau{++e.profondeurSyntaxe};
  // Only the outermost call records its position: EvaluationMot tests it when a block ends, and
  // nested syntaxes must not replace it.
  if (e.profondeurSyntaxe == 1) {
    e.syntaxeExterieure = p;
    if (e.corpsOperation && p != 8 && p != 12 &&
        std::find(e.syntaxesCorps.begin(), e.syntaxesCorps.end(), p) == e.syntaxesCorps.end())
      e.syntaxesCorps.push_back(p);
  }
  try {
    PPSyntax& s = *e.pp.Syntaxes.Item(p);
    // r stays 2 for a syntax without variants, becomes 1 when a condition holds and 0 when none
    // does. The first variant that holds wins, so their order matters.
    int r = 2;
    PPSyntax* choisie = nullptr;
    for (const auto n : s.NumerosVariantes) {
      PPSyntax* v = nullptr;
      for (auto& c : e.pp.Variantes)
        if (c->Numero == n) {
          v = c.get();
          break;
        }
      rt::Obj(v);
      e.listeTokens.assign(v->Condition.begin(), v->Condition.end());
      const int c = EvalCondition();
      if (c == -1) return 0;
      if (c == 1) {
        r = 1;
        choisie = v;
        break;
      }
      r = 0;
    }
    if (r == 1) {
      if (LitCorrection(choisie->Condition)) {
        e.correctionEcrite = true;
        // Plain pointers into the definition are stored, so these entries are usable only while
        // its syntaxes and variants exist.
        e.variantesCorrection.push_back({&s, choisie});
      }
      return EvaluationSyntaxe(*choisie, choisie->Numero) ? -1 : 0;
    }
    if (r == 2) return EvaluationSyntaxe(s, s.Numero) ? -1 : 0;
    // Variants exist but none applies: nothing is written, and this counts as success.
    return -1;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Recherche syntaxe à évaluer : " + Entier(p), err.Description);
    return 0;
  }
}

}  // namespace nc
