// Loader of the post-processor definition files.

#include "post/PPDefinition.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace {

// Reads a definition line by line into a PPDefinition. Load and LoadText each hand Compile a
// function that yields the next line; Compile feeds a Loader, which splits the line and dispatches
// on its first field. Words and syntaxes may be named before they are defined, so their uses are
// queued and turned into numbers in Finish, after the last line. The Loader's line_ is the line a
// fault is reported at, and later steps move it back to the line concerned. The result is built
// apart and moved into the target once all of it has passed.
[[noreturn]] void Fault(const std::string& what) { rt::Raise(kErreurDefinitionPP, what); }

std::string Upper(std::string s) {
  // toupper is undefined for negative values, which the bytes of accented letters can be where
  // char is signed, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// One line split into fields: blanks separate fields, "..." is one field (a doubled quote
// stands for a quote), '#' outside quotes starts a comment. `rest` gives the raw text after a
// given field, for expressions and conditions.
struct Line {
  int number = 0;
  std::vector<std::string> fields;
  std::vector<bool> quoted;
  std::vector<size_t> ends;  // offset just past each field in `text`
  std::string text;          // the line without its comment

  // Cuts the raw text, not the joined fields, so quotes and inner blanks survive for the
  // compilers. In VARIANTE 3 SI V8001 = 1, Rest(2) gives V8001 = 1.
  std::string Rest(size_t field) const { return Trim(text.substr(ends[field])); }
};

Line SplitLine(const std::string& raw, int number) {
  Line l;
  l.number = number;
  size_t i = 0;
  // Find the comment start outside quotes first.
  bool inQuote = false;
  size_t cut = raw.size();
  for (size_t k = 0; k < raw.size(); ++k) {
    // A doubled quote flips the state twice and so leaves it unchanged, which keeps a # after it
    // inside the text.
    if (raw[k] == '"') inQuote = !inQuote;
    if (raw[k] == '#' && !inQuote) {
      cut = k;
      break;
    }
  }
  l.text = raw.substr(0, cut);
  while (!l.text.empty() && (l.text.back() == '\r' || l.text.back() == '\n')) l.text.pop_back();
  // The offsets in ends refer to this text, so it must not change once fields have been cut from
  // it.
  const std::string& s = l.text;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    std::string f;
    bool q = false;
    if (s[i] == '"') {
      q = true;
      ++i;
      for (;;) {
        if (i >= s.size()) Fault("texte sans guillemet de fin");
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            f.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        f.push_back(s[i++]);
      }
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t') f.push_back(s[i++]);
    }
    l.fields.push_back(f);
    // Lets Word tell a quoted address from an attribute: a quoted "=" is an address, while a bare
    // = starts the expression.
    l.quoted.push_back(q);
    l.ends.push_back(i);
  }
  return l;
}

double Number(const std::string& s, const std::string& what) {
  double v = 0;
  if (!rt::ParseNumber(s, v)) Fault(what + " : nombre attendu, lu « " + s + " »");
  return v;
}

std::int16_t Integer(const std::string& s, const std::string& what) {
  const double v = Number(s, what);
  // A fraction is lost in the cast to long, so 2.5 no longer equals 2 and is refused. The bounds
  // are those of the 16-bit result.
  if (v != static_cast<double>(static_cast<long>(v)) || v < -32768 || v > 32767)
    Fault(what + " : entier attendu, lu « " + s + " »");
  return static_cast<std::int16_t>(v);
}

// A leading @ would clash with the special words, which NumberOf looks up first, and a comma would
// split the name inside an ANNULE list.
bool ValidName(const std::string& n) {
  if (n.empty() || n[0] == '@' || n[0] == '$') return false;
  for (char c : n)
    if (c == '=' || c == '"' || c == ',') return false;
  return true;
}

// Special words of a syntax, by their names in the file.
const std::map<std::string, int>& SpecialWords() {
  // Apart from 7000, these numbers lie in the range of syntax numbers, so Syntax refuses them for
  // a syntax. 7000 falls just below the text words, which start at 7001.
  static const std::map<std::string, int> m = {
      {"@FIN_BLOC", 7000},   {"@ROTATION", 2010},   {"@JAUGES", 2012},
      {"@DECALAGE", 2013},   {"@TEMPO", 2016},      {"@INDEXATION", 2017},
      {"@BARRE", 2104},      {"@PROFIL", 2101},     {"@PROFIL_BRUT", 2102},
      {"@MOUVEMENT", 2500},  {"@DEBUT_PROFIL", 2501}, {"@FIN_PROFIL", 2502},
  };
  return m;
}

// Names waiting to be resolved, with the line that used them, so that an unknown name found at the
// end of the file is still reported where it was written.
struct PendingNames {
  int line;
  std::vector<std::string> names;
};

// Feed takes the lines in file order, then Finish is called once. The object must outlive a fault,
// because Compile reads line_ from it to build the message.
class Loader {
public:
  Loader(PPDefinition& d, bool whole) : d_(d), whole_(whole) {}

  // One line of the file, as it is read: a fault is raised at the first bad line.
  void Feed(const std::string& raw) {
    // Counted before parsing, so a fault in this line carries its number; blank and comment lines
    // count too.
    ++line_;
    Line l = SplitLine(raw, line_);
    if (l.fields.empty()) return;
    // The tag must be the first line with any field, so comments and blank lines may stand above
    // it.
    if (!tagged_) {
      if (Upper(l.fields[0]) != "VEKPP" || l.fields.size() != 2 || l.fields[1] != "1")
        Fault("la première ligne doit être « VEKPP 1 »");
      tagged_ = true;
      return;
    }
    Statement(l);
  }

  [[noreturn]] void TooLong() {
    // An overlong line is not passed to Feed, so it has to be counted here for the message to name
    // it.
    ++line_;
    Fault("ligne trop longue");
  }

  // The end of the file: names used before their definition resolved, then the definition
  // checked whole.
  void Finish() {
    // CloseTarget and Resolve can set line_ back to earlier lines, so the number of the last line
    // read is kept and restored for the checks that follow.
    const int last = line_;
    if (!tagged_) Fault("fichier vide : « VEKPP 1 » attendu");
    CloseTarget();
    // Has to run before CheckWhole: until then the word lists hold zeros in place of numbers, and
    // the checks would see no blocks or modal words.
    Resolve();
    line_ = last;
    if (whole_) CheckWhole();
  }

  int line_ = 0;

private:
  void Statement(const Line& l) {
    const std::string key = Upper(l.fields[0]);
    if (key == "MOT") return Word(l);
    if (key == "SYNTAXE") return Syntax(l);
    if (key == "VARIANTE") return Variant(l);
    if (key == "MOTS") return Words(l);
    if (key == "PARAMETRE") {
      if (l.fields.size() != 2) Fault("PARAMETRE attend une valeur");
      if (d_.Parametres.Count() >= kMotsMax) Fault("trop de paramètres");
      auto p = std::make_shared<PPParametre>();
      p->Valeur = Integer(l.fields[1], "PARAMETRE");
      d_.Parametres.Add(p);
      return;
    }
    Scalar(key, l);
  }

  void Scalar(const std::string& key, const Line& l) {
    if (l.fields.size() > 2) Fault(l.fields[0] + " attend une seule valeur");
    const std::string v = l.fields.size() == 2 ? l.fields[1] : std::string();
    if (key == "EXTENSIONCN") {
      // Handled before the test for an empty value, since the extension may be left out or empty.
      d_.ExtensionCN = v;
      return;
    }
    if (v.empty()) Fault(l.fields[0] + " attend une valeur");
    // Both tables map a keyword to the member it fills, so a further plain value needs just a row
    // here. The keys are in upper case because Statement has already converted the keyword.
    static const std::map<std::string, std::int16_t PPDefinition::*> ints = {
        {"INCREMENTBLOC", &PPDefinition::IncrementBloc},
        {"DECOUPAGEHELICE", &PPDefinition::DecoupageHelice},
        {"FILETAGEPASSES", &PPDefinition::FiletagePasses},
        {"AXESROTATIFS", &PPDefinition::AxesRotatifs}};
    static const std::map<std::string, double PPDefinition::*> reals = {
        {"VITESSERAPIDE", &PPDefinition::VitesseRapide},
        {"TEMPSCHANGEOUTIL1", &PPDefinition::TempsChangeOutil1},
        {"TEMPSCHANGEOUTIL2", &PPDefinition::TempsChangeOutil2},
        {"TEMPSROTATION1", &PPDefinition::TempsRotation1},
        {"TEMPSTOUR1", &PPDefinition::TempsTour1},
        {"TEMPSROTATION2", &PPDefinition::TempsRotation2},
        {"TEMPSTOUR2", &PPDefinition::TempsTour2}};
    if (auto it = ints.find(key); it != ints.end()) {
      d_.*(it->second) = Integer(v, l.fields[0]);
      if (key == "AXESROTATIFS" && (d_.AxesRotatifs < 0 || d_.AxesRotatifs > 3))
        Fault(l.fields[0] + " attend un nombre de 0 à 3");
      return;
    }
    if (auto it = reals.find(key); it != reals.end()) {
      d_.*(it->second) = Number(v, l.fields[0]);
      return;
    }
    Fault("mot-clé inconnu : " + l.fields[0]);
  }

  // MOT <numero> <nom> ["adresse"] [attributs] [= expression]
  void Word(const Line& l) {
    if (l.fields.size() < 3) Fault("MOT attend un numéro et un nom");
    auto w = std::make_shared<PPWord>();
    const int num = Integer(l.fields[1], "numéro de mot");
    w->Numero = static_cast<std::int16_t>(num);
    w->Nom = l.fields[2];
    if (!ValidName(w->Nom)) Fault("nom de mot incorrect : " + w->Nom);
    if (names_.count(w->Nom)) Fault("nom déjà employé : " + w->Nom);
    // Words and syntaxes share this table, so neither can take a name the other already uses.
    // Names keep their case, unlike keywords.
    names_[w->Nom] = num;

    size_t k = 3;
    bool hasAddress = false;
    std::optional<std::string> expression;
    // Quoted address and attributes may come in any order up to a field that is exactly =.
    // DECIMALES=3 is one field and therefore an attribute, whereas in DECIMALES=3 = V8001*2 the
    // lone sign ends the loop and the raw rest becomes the expression.
    for (; k < l.fields.size(); ++k) {
      const std::string& f = l.fields[k];
      if (l.quoted[k]) {
        if (hasAddress) Fault("deux adresses pour le mot " + w->Nom);
        w->Adresse = f;
        hasAddress = true;
        continue;
      }
      if (f == "=") {
        expression = l.Rest(k);
        break;
      }
      Attribute(*w, f);
    }

    if (num >= 4001 && num <= 4999) {
      // Fixed words are later found by position, 4003 being the third of its list, so they must
      // arrive without gaps. With two words stored, 4003 is the number accepted next.
      if (num - 4000 != d_.ListeMots4000.Count() + 1)
        Fault("mot " + std::to_string(num) + " hors de son rang : " +
              std::to_string(4001 + d_.ListeMots4000.Count()) + " attendu");
      if (expression) Fault("un mot fixe n'a pas d'expression");
      d_.ListeMots4000.Add(w);
    } else if (num >= 5001 && num <= 5999) {
      if (num - 5000 != d_.ListeMots5000.Count() + 1)
        Fault("mot " + std::to_string(num) + " hors de son rang : " +
              std::to_string(5001 + d_.ListeMots5000.Count()) + " attendu");
      if (expression) Fault("un mot fixe n'a pas d'expression");
      d_.ListeMots5000.Add(w);
    } else if (num >= 6000 && num <= 6999) {
      if (d_.MotsNumeriques.Count() == 0 && num != 6000)
        Fault("le premier mot numérique doit être le numéro de bloc 6000");
      // Numeric words are not stored by rank: past 6000, which must come first, gaps and any order
      // are allowed, so duplicates have to be searched for.
      for (const auto& o : d_.MotsNumeriques)
        if (o->Numero == num) Fault("mot " + std::to_string(num) + " déjà défini");
      if (!expression) Fault("le mot numérique " + w->Nom + " n'a pas d'expression");
      NumericExpression(*w, *expression);
      d_.MotsNumeriques.Add(w);
    } else if ((num >= 7001 && num <= 7999) || (num >= 8000 && num <= 8999)) {
      for (const auto& o : d_.MotsTexte)
        if (o->Numero == num) Fault("mot " + std::to_string(num) + " déjà défini");
      // This branch serves two ranges: 7001 to 7999 must have an expression, while 8000 to 8999
      // carry an address alone.
      if (num >= 8000) {
        if (expression) Fault("un mot d'adresse seule (8000 et plus) n'a pas d'expression");
      } else {
        if (!expression) Fault("le mot texte " + w->Nom + " n'a pas d'expression");
        TextExpression(*w, *expression);
      }
      d_.MotsTexte.Add(w);
    } else {
      Fault("numéro de mot hors des listes : " + std::to_string(num));
    }
    // Catches SAISIE on a fixed or address-only word, whose expression is empty. For the numeric
    // and text words the expression methods have already made sure of the single token.
    if (w->Saisie == 1 && w->Expression.Count() != 1)
      Fault("un mot saisi doit avoir pour expression $INPUT(...) seul");
    // Attribute gathers the ANNULE names before their numbers can be known. They are queued here
    // with the word and the list is emptied, or the next word would inherit them.
    if (!annuls_.empty()) {
      cancels_.push_back({w, {l.number, annuls_}});
      annuls_.clear();
    }
  }

  void Attribute(PPWord& w, const std::string& f) {
    const size_t eq = f.find('=');
    const std::string key = Upper(f.substr(0, eq));
    const std::string val = eq == std::string::npos ? std::string() : f.substr(eq + 1);
    // The plain switches match only without an equals sign, so ESPACE=1 ends up refused as an
    // unknown attribute.
    const bool flag = eq == std::string::npos;
    auto need = [&]() {
      if (flag) Fault("l'attribut " + key + " attend une valeur (" + key + "=...)");
    };
    if (key == "ESPACE" && flag) w.Espace = 1;
    else if (key == "SIGNE" && flag) w.Signe = 1;
    else if (key == "MODAL" && flag) w.Modal = 1;
    else if (key == "ACTIF" && flag) w.Actif = 1;
    else if (key == "SAISIE" && flag) w.Saisie = 1;
    else if (key == "ZEROS") need(), w.ZerosTete = Integer(val, key);
    else if (key == "DECIMALES") {
      need();
      w.Decimales = Integer(val, key);
      // Below 0 every value of the word would be written shifted (F110 as F115, F50110).
      if (w.Decimales < 0) Fault("mot " + w.Nom + " : DECIMALES attend un nombre >= 0, lu « " + val + " »");
    }
    else if (key == "SUFFIXE") need(), w.SuffixeEntier = Integer(val, key);
    else if (key == "LONGUEUR") need(), w.Longueur = Integer(val, key);
    else if (key == "CADRAGE") need(), w.Cadrage = Integer(val, key);
    else if (key == "LIMITE") need(), w.ActionLimite = Integer(val, key);
    else if (key == "MINI") need(), w.Mini = Number(val, key);
    else if (key == "MAXI") need(), w.Maxi = Number(val, key);
    else if (key == "ANNULE") {
      need();
      size_t s = 0;
      // The bound includes val.size() so that a trailing comma is noticed: for "A," the second
      // turn starts at the end, finds an empty name and faults. An empty ANNULE= faults on the
      // first turn.
      while (s <= val.size()) {
        const size_t c = val.find(',', s);
        const std::string n = val.substr(s, c == std::string::npos ? std::string::npos : c - s);
        if (n.empty()) Fault("ANNULE : nom de mot vide");
        annuls_.push_back(n);
        if (c == std::string::npos) break;
        s = c + 1;
      }
    } else {
      Fault("attribut inconnu : " + f);
    }
  }

  // $INPUT(default): the word is asked for; its one token carries the value typed.
  static bool InputDefault(const std::string& e, std::string& def) {
    const std::string u = Upper(e);
    // False means the expression does not begin with $INPUT. Once it does, a malformed rest is a
    // fault and not a false, so the text is not handed on to the ordinary compiler.
    if (u.rfind("$INPUT", 0) != 0) return false;
    std::string r = Trim(e.substr(6));
    if (r.size() < 2 || r.front() != '(' || r.back() != ')')
      Fault("un mot saisi doit avoir pour expression $INPUT(...) seul");
    r = Trim(r.substr(1, r.size() - 2));
    // One pair of outer quotes is dropped, so $INPUT("12") and $INPUT(12) give the same default;
    // $INPUT() gives an empty one.
    if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    def = r;
    return true;
  }

  static bool MentionsInput(const std::string& e) {
    return Upper(e).find("$INPUT") != std::string::npos;
  }

  void NumericExpression(PPWord& w, const std::string& e) {
    std::string def;
    if (InputDefault(e, def)) {
      PPToken t;
      t.Code = 8000;
      if (!def.empty()) t.Valeur = Number(def, "$INPUT");
      // The default also becomes the word's last value. With $INPUT() no number is parsed, and
      // both keep the value a new token starts with.
      w.DerniereValeur = t.Valeur;
      w.Expression.Add(t);
      // Writing $INPUT is enough to mark the word as typed in; the SAISIE attribute is then
      // optional.
      w.Saisie = 1;
      return;
    }
    // Reached when the expression does not start with $INPUT, so this refuses one buried inside,
    // such as 2*$INPUT(1), and a SAISIE word with an ordinary expression.
    if (MentionsInput(e) || w.Saisie == 1)
      Fault("un mot saisi doit avoir pour expression $INPUT(...) seul");
    w.Expression = CompilerExpression(e);
  }

  void TextExpression(PPWord& w, const std::string& e) {
    std::string def;
    if (InputDefault(e, def)) {
      PPToken t;
      t.Code = 9000;
      t.Chaine = def;
      w.DernierTexte = def;
      w.Expression.Add(t);
      w.Saisie = 1;
      return;
    }
    if (MentionsInput(e) || w.Saisie == 1)
      Fault("un mot saisi doit avoir pour expression $INPUT(...) seul");
    const std::string u = Upper(Trim(e));
    // Exactly one variable is allowed, T and four characters, as in T9010. The number and its
    // range are tested next.
    if (u.size() != 5 || u[0] != 'T') Fault("un mot texte prend une variable texte T9000 à T9025");
    double code = 0;
    if (!rt::ParseNumber(u.substr(1), code) || code < 9000 || code > 9025)
      Fault("variable hors table : " + Trim(e));
    PPToken t;
    t.Code = static_cast<std::int16_t>(code);
    w.Expression.Add(t);
  }

  // SYNTAXE <position> <numero> [<nom>]
  void Syntax(const Line& l) {
    if (l.fields.size() < 3 || l.fields.size() > 4) Fault("SYNTAXE attend une position, un numéro et un nom");
    const int pos = Integer(l.fields[1], "position de syntaxe");
    // A syntax is addressed by position, so the positions must run 1, 2, 3 without gaps; the
    // number that follows is separate and free in order.
    if (pos != d_.Syntaxes.Count() + 1)
      Fault("syntaxe à la position " + std::to_string(pos) + " : position " +
            std::to_string(d_.Syntaxes.Count() + 1) + " attendue");
    auto s = std::make_shared<PPSyntax>();
    s->Numero = Integer(l.fields[2], "numéro de syntaxe");
    // Staying below 4000 keeps syntaxes apart from words in the lists, where both are stored as
    // bare numbers. The ANNULE check in Resolve relies on this split.
    if (s->Numero <= 0 || s->Numero >= 4000) Fault("numéro de syntaxe hors de 1 à 3999");
    if (syntaxNumbers_.count(s->Numero)) Fault("numéro de syntaxe déjà employé : " + l.fields[2]);
    for (const auto& [nom, numero] : SpecialWords())
      if (numero == s->Numero) Fault("numéro de syntaxe réservé au mot spécial " + nom);
    syntaxNumbers_.insert({s->Numero, pos});
    if (l.fields.size() == 4) {
      if (!ValidName(l.fields[3])) Fault("nom de syntaxe incorrect : " + l.fields[3]);
      if (names_.count(l.fields[3])) Fault("nom déjà employé : " + l.fields[3]);
      names_[l.fields[3]] = s->Numero;
    }
    // Checks the syntax or variant that ends here, so it must run while target_, targetName_ and
    // targetLine_ still describe it.
    CloseTarget();
    d_.Syntaxes.Add(s);
    syntax_ = s;
    // MOTS lines fill target_. It is the syntax itself until a VARIANTE line replaces it by the
    // variant.
    target_ = s;
    targetLine_ = l.number;
    targetName_ = l.fields.size() == 4 ? l.fields[3] : std::string();
    syntaxLines_[s.get()] = l.number;
    wordsOfSyntax_ = false;
  }

  // VARIANTE <numero> SI <condition>
  void Variant(const Line& l) {
    if (!syntax_) Fault("VARIANTE hors d'une syntaxe");
    // A syntax has either words of its own or variants. This covers MOTS before VARIANTE, and
    // Words refuses the opposite order.
    if (wordsOfSyntax_) Fault("une syntaxe à variantes n'a pas de MOTS propres");
    if (l.fields.size() < 4 || Upper(l.fields[2]) != "SI") Fault("VARIANTE attend un numéro, SI et une condition");
    auto v = std::make_shared<PPSyntax>();
    v->Numero = Integer(l.fields[1], "numéro de variante");
    // Variants of all syntaxes sit in one list and a syntax refers to them by number, so a number
    // must be unique in the whole file, not just within its syntax.
    for (const auto& o : d_.Variantes)
      if (o->Numero == v->Numero) Fault("numéro de variante déjà employé : " + l.fields[1]);
    v->Condition = CompilerCondition(l.Rest(2));
    // With the first variant the target is still the syntax, whose words and variants are both
    // empty at this point; closing it now would refuse a named syntax as empty.
    if (target_ != syntax_) CloseTarget();  // the variant before this one
    d_.Variantes.Add(v);
    syntax_->NumerosVariantes.Add(v->Numero);
    target_ = v;
    targetLine_ = l.number;
    targetName_.clear();
  }

  // MOTS <nom> <nom> ... (may be repeated to continue the list)
  void Words(const Line& l) {
    if (!target_) Fault("MOTS hors d'une syntaxe");
    if (target_ == syntax_) {
      if (syntax_->NumerosVariantes.Count() > 0) Fault("une syntaxe à variantes n'a pas de MOTS propres");
      wordsOfSyntax_ = true;
    }
    PendingNames p{l.number, {}};
    for (size_t k = 1; k < l.fields.size(); ++k) p.names.push_back(l.fields[k]);
    if (target_->Mots.Count() + static_cast<long>(p.names.size()) > kMotsMax)
      Fault("liste de mots trop longue (plus de " + std::to_string(kMotsMax) + " mots)");
    for (const auto& n : p.names) {
      (void)n;
      target_->Mots.Add(0);  // numbers filled once every name is known
    }
    // The start is the count after adding, less the names added. If a first MOTS line gave three
    // words and this one gives two, it is 5 - 2 = 3, so each line fills its own slots.
    words_.push_back({target_, target_->Mots.Count() - static_cast<long>(p.names.size()), p});
  }

  int NumberOf(const std::string& n) const {
    // Special words are matched without regard to case, defined names exactly as written. The
    // result 0 means unknown, which no word or syntax can have as its number.
    if (auto it = SpecialWords().find(Upper(n)); it != SpecialWords().end()) return it->second;
    if (auto it = names_.find(n); it != names_.end()) return it->second;
    return 0;
  }

  void Resolve() {
    if (d_.MotsNumeriques.Count() == 0) Fault("mot de numéro de bloc (6000) absent");
    for (auto& [w, pending] : cancels_) {
      line_ = pending.line;
      for (const auto& n : pending.names) {
        const int num = NumberOf(n);
        // Below 4000 covers an unknown name (0), a syntax and most special words. The test for @
        // is needed for @FIN_BLOC, whose number is 7000.
        if (num < 4000 || n[0] == '@') Fault("ANNULE : mot inconnu : " + n);
        w->MotsAnnules.Add(static_cast<std::int16_t>(num));
      }
    }
    for (auto& e : words_) {
      line_ = e.pending.line;
      long k = e.start;
      for (const auto& n : e.pending.names) {
        const int num = NumberOf(n);
        if (num == 0) Fault("mot ou syntaxe inconnu : " + n);
        // Overwrites the zeros that Words put in. raw() is indexed from 0, as start is, while Item
        // counts from 1.
        e.syntax->Mots.raw()[static_cast<size_t>(k++)] = static_cast<std::int16_t>(num);
      }
    }
  }

  // A variant with no words, or a syntax named as a step of the program with nothing in it,
  // is a definition cut short (a line lost, a file truncated): refused at its own line.
  void CloseTarget() {
    // The emptiness checks apply to a file read by Load; text given to LoadText may hold
    // unfinished pieces. target_ is null until the first SYNTAXE.
    if (!target_ || !whole_) return;
    if (target_ != syntax_ && target_->Mots.Count() == 0) {
      line_ = targetLine_;
      Fault("variante " + std::to_string(target_->Numero) + " sans mots");
    }
    // A syntax without a name may stay empty here, as a placeholder for its position. CheckWhole
    // still refuses it at the positions every program needs.
    if (target_ == syntax_ && !targetName_.empty() && syntax_->Mots.Count() == 0 &&
        syntax_->NumerosVariantes.Count() == 0) {
      line_ = targetLine_;
      Fault("syntaxe " + targetName_ + " vide");
    }
  }

  const PPWord* FixedWord(int n) const {
    // Item counts from 1, so 4003 is Item(3). This works because Word accepted the fixed words
    // strictly in rank.
    if (n > 4000 && n - 4000 <= d_.ListeMots4000.Count()) return d_.ListeMots4000.Item(n - 4000).get();
    if (n > 5000 && n - 5000 <= d_.ListeMots5000.Count()) return d_.ListeMots5000.Item(n - 5000).get();
    return nullptr;
  }
  std::string AddressOf(int n) const {
    if (const PPWord* w = FixedWord(n)) return Upper(Trim(w->Adresse));
    return {};
  }

  // One list of words (a syntax's own or a variant's), as a control reads its blocks: every
  // block opened by the block number is ended; a modal word is not written twice; radius
  // compensation is not switched on to both sides, nor switched off after it was switched on.
  void CheckList(const std::vector<std::pair<std::int16_t, int>>& mots) {
    bool open = false;
    int openLine = 0;
    // Records each sub-syntax and fixed word seen so far, modal or not. The stored line is not
    // read, just the presence of the key.
    std::map<int, int> modal;
    int on = 0;
    for (const auto& [n, ligne] : mots) {
      line_ = ligne;
      if (n == 6000) {
        if (open) {
          // The fault is moved back to the line that opened the block. For 6000, 4001, 6000 it
          // names the line of the first 6000, where the end is lacking.
          line_ = openLine;
          Fault("bloc sans fin (@FIN_BLOC) avant le numéro de bloc suivant");
        }
        open = true;
        openLine = ligne;
      } else if (n == 7000) {
        open = false;
      }
      bool special = false;
      // Special words share the range below 4000 with sub-syntaxes but may be repeated in a list,
      // so they are left out of the duplicate test.
      for (const auto& [nom, numero] : SpecialWords()) special = special || numero == n;
      if (n > 0 && n < 4000 && !special) {
        // A sub-syntax twice in one list: two variants run together (their VARIANTE line lost).
        if (modal.count(n)) Fault("sous-syntaxe " + std::to_string(n) + " appelée deux fois dans la même liste");
        modal[n] = ligne;
      }
      if (const PPWord* w = FixedWord(n)) {
        if (w->Modal == 1 && modal.count(n))
          Fault("le mot modal " + w->Nom + " est écrit deux fois dans la même liste");
        modal[n] = ligne;
        const std::string a = AddressOf(n);
        if (a == "G41" || a == "G42") {
          // on keeps the number of the word that switched compensation on. The same word may come
          // again, but a second word addressed G41 or G42 is refused. G40 passes as long as it
          // precedes them.
          if (on != 0 && on != n) Fault("G41 et G42 dans la même liste");
          on = n;
        } else if (a == "G40" && on != 0) {
          Fault("G40 après " + AddressOf(on) + " dans la même liste : la correction ne serait jamais en vigueur");
        }
      }
    }
    if (open) {
      line_ = openLine;
      Fault("bloc sans fin (@FIN_BLOC)");
    }
  }

  void CheckWhole() {
    // Every list of words, with the line of each word.
    // In the file's order, so that the first fault of the file is the one reported.
    std::vector<std::vector<std::pair<std::int16_t, int>>> lists;
    // Gives each syntax or variant its slot in lists. Iterating over this map would follow pointer
    // order, so lists itself holds the order of first appearance; several MOTS lines of one target
    // are joined in one slot.
    std::map<const PPSyntax*, size_t> index;
    for (const auto& e : words_) {
      const auto [it, added] = index.insert({e.syntax.get(), lists.size()});
      if (added) lists.emplace_back();
      long k = e.start;
      for (size_t i = 0; i < e.pending.names.size(); ++i)
        lists[it->second].push_back({e.syntax->Mots.raw()[static_cast<size_t>(k++)], e.pending.line});
    }
    for (const auto& mots : lists) CheckList(mots);

    // The positions the generator reads, and the steps every program has.
    const int last = line_;
    if (d_.Syntaxes.Count() < kPositionsLues)
      Fault("syntaxe " + std::to_string(d_.Syntaxes.Count() + 1) + " absente : les positions 1 à " +
            std::to_string(kPositionsLues) + " sont lues par le codage");
    static const std::pair<int, const char*> etapes[] = {
        {3, "fin de programme"},  {9, "changement d'outil"}, {10, "début d'opération"},
        {11, "fin d'opération"},  {12, "rapide"},            {13, "travail"},
        {14, "contour"}};
    for (const auto& [pos, nom] : etapes) {
      // Item(pos) is within range because fewer than 32 syntaxes were refused above, and the
      // highest position here is 14.
      const PPSyntax& s = *d_.Syntaxes.Item(pos);
      if (s.Mots.Count() == 0 && s.NumerosVariantes.Count() == 0) {
        line_ = syntaxLines_.count(&s) ? syntaxLines_.at(&s) : last;
        Fault("syntaxe " + std::to_string(pos) + " (" + nom + ") vide");
      }
    }
  }

  // The largest signed 16-bit value, used as the limit for both word lists and parameters.
  static constexpr long kMotsMax = 32767;
  static constexpr long kPositionsLues = 32;

  PPDefinition& d_;
  const bool whole_;
  bool tagged_ = false;
  int targetLine_ = 0;
  std::string targetName_;
  std::map<const PPSyntax*, int> syntaxLines_;
  std::map<std::string, int> names_;
  std::map<int, int> syntaxNumbers_;
  // target_ is either syntax_ itself or the latest of its variants; comparing the two pointers
  // tells which case applies.
  std::shared_ptr<PPSyntax> syntax_, target_;
  bool wordsOfSyntax_ = false;
  std::vector<std::string> annuls_;
  std::vector<std::pair<std::shared_ptr<PPWord>, PendingNames>> cancels_;
  struct WordList {
    std::shared_ptr<PPSyntax> syntax;
    long start;
    PendingNames pending;
  };
  std::vector<WordList> words_;
};

}  // namespace

void PPDefinition::Clear() { *this = PPDefinition(); }

namespace {

// Longest line a definition may hold: a file without line ends is refused at its first line,
// not read whole.
constexpr size_t kLigneMax = 64 * 1024;

// Compiles the lines that `next` gives one by one (false at the end of the file): a fault
// leaves the definition empty and names the file and the line.
template <class Next>
void Compile(PPDefinition& self, Next next, const std::string& name, bool whole) {
  // Filled apart from self, so that self does not hold a half-read definition. The loader is
  // declared outside the try because the handler needs its line number.
  PPDefinition fresh;
  Loader loader(fresh, whole);
  try {
    std::string line;
    while (next(line)) {
      if (line.size() > kLigneMax) loader.TooLong();
      loader.Feed(line);
    }
    loader.Finish();
  } catch (const rt::RuntimeError& e) {
    self.Clear();
    // Errors of another kind, such as a failed read raised inside next, go on unchanged, though
    // the definition has been emptied for them as well.
    if (e.Number != kErreurDefinitionPP) throw;
    rt::Raise(kErreurDefinitionPP, "Définition " + name + ", ligne " + std::to_string(loader.line_) +
                                       " : " + e.Description);
  }
  self = std::move(fresh);
}

}  // namespace

void PPDefinition::LoadText(const std::string& text, const std::string& name) {
  size_t s = 0;
  Compile(
      *this,
      [&](std::string& line) {
        // Text that ends with a line end gives no further empty line: "a" followed by LF is one
        // line.
        if (s >= text.size()) return false;
        // LF, CR LF or a CR alone ends a line.
        const size_t e = text.find_first_of("\r\n", s);
        line = text.substr(s, e == std::string::npos ? std::string::npos : e - s);
        s = e == std::string::npos ? text.size() : e + 1;
        // Skips the LF of a CR LF pair; counted as a second line end, it would add an empty line
        // and shift the line numbers in messages.
        if (e != std::string::npos && text[e] == '\r' && s < text.size() && text[s] == '\n') ++s;
        return true;
      },
      name, false);
}

// The file is read line by line: a huge or damaged file is refused at its first bad line
// without being held in memory. Each line is UTF-8, or else read as Windows-1252.
void PPDefinition::Load(const std::string& path) {
  const auto native = rt::NativePath(path);
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    Clear();
    std::error_code ec;
    // A bare file name has an empty parent path, so the current directory is tested in its place.
    // The error_code overloads keep a failing test from throwing a different exception.
    const auto dossier = native.parent_path().empty() ? std::filesystem::path(".") : native.parent_path();
    if (!std::filesystem::exists(dossier, ec)) rt::Raise(rt::errPathNotFound);
    if (!std::filesystem::exists(native, ec)) rt::Raise(rt::errFileNotFound);
    rt::Raise(rt::errPathFileAccess);
  }
  bool first = true;
  Compile(
      *this,
      [&](std::string& line) {
        line.clear();
        // Kept as int so that the end-of-file value stays distinct from the byte 0xFF.
        int c;
        // Tells an empty line, where a line end was read, from the end of the file, where nothing
        // was.
        bool any = false;
        while ((c = in.get()) != EOF) {
          any = true;
          if (c == '\n') break;
          // A CR alone ends a line too (a file from an old Mac editor), CR LF being one end.
          if (c == '\r') {
            if (in.peek() == '\n') in.get();
            break;
          }
          line.push_back(static_cast<char>(c));
          if (line.size() > kLigneMax) break;  // refused by Compile, unread beyond
        }
        // A read error also makes get() return EOF, so without this test it would pass for the end
        // of the file and a cut definition could be accepted.
        if (in.bad()) rt::Raise(rt::errPathFileAccess);
        if (!any) return false;
        // A byte order mark left in place would become part of the first field, and the VEKPP tag
        // would not be recognised.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        // Decided for each line separately, so one line in Windows-1252 does not change how the
        // valid UTF-8 lines around it are read.
        if (!rt::IsValidUtf8(line)) line = rt::Cp1252ToUtf8(line);
        return true;
      },
      native.string(), true);
}
