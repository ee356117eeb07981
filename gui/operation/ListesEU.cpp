#include "gui/operation/ListesEU.h"

#include <algorithm>
#include <charconv>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/linestream.h"
#include "runtime/textfile.h"

namespace oper {

namespace {

// Far more lines than any list holds: a file longer is no list (a huge file is refused at this
// line rather than read whole).
constexpr long kLignesMax = 100000;

// A separator line, blanks around it allowed.
bool Separateur(const std::string& l) {
  const size_t a = l.find_first_not_of(" \t");
  return a != std::string::npos && l.compare(a, 3, "***") == 0 && l.find_first_not_of(" \t", a + 3) == std::string::npos;
}

// Lines read one after another; reading past the end raises 62 as a text file does.
class Lecteur {
public:
  explicit Lecteur(const std::vector<std::string>& l) : lignes_(l) {}
  bool Fin() const { return pos_ >= lignes_.size(); }
  const std::string& Ligne() {
    if (Fin()) rt::Raise(rt::errPastEndOfFile);
    return lignes_[pos_++];
  }
  int Lues() const { return static_cast<int>(pos_); }

private:
  const std::vector<std::string>& lignes_;
  size_t pos_ = 0;
};

// Lines of OPER.LST as they come, from a file read as a stream or from memory, numbered for
// the messages.
class Source {
public:
  virtual ~Source() = default;
  virtual bool Next(std::string& l) = 0;
  virtual long Ligne() const = 0;
  virtual std::string Nom() const = 0;
  [[noreturn]] void Faute(int numero, const std::string& pourquoi) const {
    rt::Raise(numero, Nom() + " : ligne " + std::to_string(std::max(Ligne(), 1L)) + " : " + pourquoi);
  }
};

class SourceLignes : public Source {
public:
  explicit SourceLignes(const std::vector<std::string>& l) : lignes_(l) {}
  bool Next(std::string& l) override {
    if (pos_ >= lignes_.size()) return false;
    l = lignes_[pos_++];
    return true;
  }
  long Ligne() const override { return static_cast<long>(pos_); }
  std::string Nom() const override { return "OPER.LST"; }

private:
  const std::vector<std::string>& lignes_;
  size_t pos_ = 0;
};

class SourceFichier : public Source {
public:
  explicit SourceFichier(const std::filesystem::path& p) : f_(p, p.filename().string()) {}
  bool Next(std::string& l) override { return f_.Next(l); }
  long Ligne() const override { return f_.Line(); }
  std::string Nom() const override { return f_.Name(); }

private:
  rt::LineStream f_;
};

// A whole-number line of the list, or the error of EntierLigne naming the line.
std::int16_t Entier(const Source& src, const std::string& l, const std::string& quoi) {
  try {
    return EntierLigne(l);
  } catch (const rt::RuntimeError& e) {
    src.Faute(e.Number, quoi + " illisible (" + l + ")");
  }
}

// The whole list is read and checked, whatever section is asked for: a list cut short, or
// damaged in another section, is refused rather than read in part.
SectionOper LitSections(Source& src, int type) {
  SectionOper s;
  std::string l;
  bool entete = false;
  while (!entete && src.Next(l)) {
    if (src.Ligne() > kLignesMax) src.Faute(rt::errBadFileFormat, "en-tête de plus de " + std::to_string(kLignesMax) + " lignes");
    entete = Separateur(l);
  }
  if (!entete) src.Faute(rt::errBadFileFormat, src.Ligne() == 0 ? "fichier vide" : "en-tête sans ligne ***");
  bool sections = false;
  bool derniereVide = false;  // the last section read has no operation
  long ligneVide = 0;
  std::string sectionVide;
  while (src.Next(l)) {
    sections = true;
    if (src.Ligne() > kLignesMax) src.Faute(rt::errBadFileFormat, "liste de plus de " + std::to_string(kLignesMax) + " lignes");
    const std::int16_t kind = Entier(src, l, "type d'entité");
    const std::string section = "section " + std::to_string(kind);
    const auto suivante = [&](const char* quoi) {
      if (!src.Next(l)) src.Faute(rt::errBadFileFormat, section + " sans *** de fin (fichier tronqué)");
      if (Separateur(l) && quoi) src.Faute(rt::errBadFileFormat, section + " : " + quoi + " absent");
    };
    suivante("titre");
    const std::string designation = l;
    std::vector<EntreeOper> entrees;
    for (;;) {
      suivante(nullptr);
      if (Separateur(l)) break;
      // Entries are numbered 0 to 50.
      if (entrees.size() >= 51) src.Faute(rt::errSubscript, section + " : plus de 51 opérations");
      EntreeOper e;
      e.Typoper = Entier(src, l, "type d'opération");
      suivante("numéro de cylindre");
      e.NumCyl = Entier(src, l, "numéro de cylindre");
      suivante("libellé");
      e.Libelle = l;
      entrees.push_back(std::move(e));
    }
    derniereVide = entrees.empty();
    if (derniereVide) ligneVide = src.Ligne(), sectionVide = section;
    if (kind == type && !s.trouvee) {
      s.trouvee = true;
      s.designation = designation;
      s.entrees = std::move(entrees);
    }
  }
  // Cut short right after the header: every entity would be offered no operation.
  if (!sections) src.Faute(rt::errBadFileFormat, "aucune section après l'en-tête (fichier tronqué)");
  // A last section without operations is the mark of a list cut short after a separator.
  if (derniereVide)
    rt::Raise(rt::errBadFileFormat,
              src.Nom() + " : ligne " + std::to_string(ligneVide) + " : " + sectionVide + " sans opération (fichier tronqué)");
  return s;
}

// Skips lines up to and including the next "***" (or to the end).
void Passe(Lecteur& r) {
  while (!r.Fin())
    if (r.Ligne() == "***") return;
}

[[noreturn]] void Endommagee(const std::string& fichier, const std::string& faute) {
  rt::Raise(rt::errBadFileFormat, fichier + " : " + faute);
}

// A line that reads as a whole number (a kind line).
bool EstEntier(const std::string& ligne) {
  try {
    EntierLigne(ligne);
    return true;
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

// The checks of a template list before it is read (see LitListeEU).
void VerifieListeEU(const std::vector<std::string>& lignes) {
  size_t i = 0;
  while (i < lignes.size() && lignes[i] != "***") ++i;
  if (i >= lignes.size()) Endommagee("EU.LST", lignes.empty() ? "fichier vide" : "en-tête sans ligne ***");
  ++i;
  while (i < lignes.size()) {
    const size_t debut = i;
    // Each record starts with its kind: a line that is no number names the file and the line,
    // not only the conversion's error.
    try {
      EntierLigne(lignes[debut]);
    } catch (const rt::RuntimeError& e) {
      rt::Raise(e.Number, "EU.LST : ligne " + std::to_string(debut + 1) + " : type d'entité illisible (" +
                              lignes[debut] + ") : " + e.Description);
    }
    while (i < lignes.size() && lignes[i] != "***") ++i;
    const std::string nom = debut + 1 < lignes.size() ? lignes[debut + 1] : std::string();
    if (i >= lignes.size())
      Endommagee("EU.LST", "ligne " + std::to_string(debut + 1) + " : enregistrement " + nom + " sans *** de fin");
    // Lines 5 and on of a record may hold anything but another record's start.
    for (size_t k = debut + 4; k + 1 < i; ++k)
      if (EstEntier(lignes[k]))
        Endommagee("EU.LST", "ligne " + std::to_string(debut + 1) + " : enregistrement " + nom +
                                 " sans *** de fin (l'enregistrement suivant y est pris)");
    ++i;
  }
}

}  // namespace

std::vector<std::string> LitLignesListe(const std::filesystem::path& fichier) {
  rt::LineStream f(fichier, fichier.filename().string());
  std::vector<std::string> lignes;
  for (std::string l; f.Next(l);) {
    if (f.Line() > kLignesMax) f.Fail("liste de plus de " + std::to_string(kLignesMax) + " lignes");
    lignes.push_back(Separateur(l) ? std::string("***") : std::move(l));
  }
  return lignes;
}

std::int16_t EntierLigne(const std::string& ligne) {
  size_t a = ligne.find_first_not_of(" \t\r");
  size_t b = ligne.find_last_not_of(" \t\r");
  if (a == std::string::npos) rt::Raise(rt::errTypeMismatch);
  std::string t = ligne.substr(a, b - a + 1);
  if (t[0] == '+') t.erase(0, 1);
  double v = 0;
  const char* fin = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), fin, v);
  if (ec != std::errc() || p != fin || t.empty()) rt::Raise(rt::errTypeMismatch);
  return rt::CInt(v);
}

SectionOper LitOperLst(const std::vector<std::string>& lignes, int type) {
  SourceLignes src(lignes);
  return LitSections(src, type);
}

SectionOper LitOperLst(const std::filesystem::path& fichier, int type) {
  SourceFichier src(fichier);
  return LitSections(src, type);
}

ListeModeles LitListeEU(const std::vector<std::string>& lignes, int type,
                        const std::function<bool(const std::string&)>& existe) {
  VerifieListeEU(lignes);
  ListeModeles l;
  Lecteur r(lignes);
  Passe(r);
  if (r.Fin()) return l;
  std::string kindLine = r.Ligne();
  int defaut = -1;
  for (;;) {
    const int kind = EntierLigne(kindLine);
    if (kind == type && !r.Fin()) {
      const int avant = r.Lues();
      const std::string nom = r.Ligne();
      const bool sur = nom.find('/') == std::string::npos && nom.find('\\') == std::string::npos &&
                       nom.find("..") == std::string::npos && !nom.empty();
      if (sur && existe(nom)) {
        l.entrees.push_back({nom, avant});
        const std::string designation = r.Fin() ? std::string() : r.Ligne();
        (void)designation;
        const std::string flag = r.Fin() ? std::string() : r.Ligne();
        if (flag == "Defaut") defaut = static_cast<int>(l.entrees.size()) - 1;
        if (flag == "***") {  // a short record: its end is already read
          if (r.Fin()) break;
          kindLine = r.Ligne();
          continue;
        }
      } else if (nom == "***") {
        if (r.Fin()) break;
        kindLine = r.Ligne();
        continue;
      }
    }
    Passe(r);
    if (r.Fin()) break;
    kindLine = r.Ligne();
  }
  if (!l.entrees.empty()) l.defaut = defaut < 0 ? 0 : defaut;
  return l;
}

void LitModele(const std::vector<std::string>& lignes, int lignesAvant, std::string& nom, std::string& designation) {
  Lecteur r(lignes);
  for (int i = 0; i < lignesAvant; ++i) r.Ligne();
  nom = r.Ligne();
  designation = r.Ligne();
}

std::vector<std::string> ReecritListeEU(const std::vector<std::string>* ancien, int typeu, const std::string& nom,
                                        const std::string& designation, bool defaut) {
  std::vector<std::string> out;
  if (!ancien) {
    out.push_back("***");
  } else {
    Lecteur r(*ancien);
    // The header, "***" included (an empty list gets one, or the new record would be read as
    // the header).
    bool entete = false;
    while (!r.Fin() && !entete) {
      const std::string& l = r.Ligne();
      out.push_back(l);
      entete = l == "***";
    }
    if (!entete) out.push_back("***");
    while (!r.Fin()) {
      const std::string kindLine = r.Ligne();
      const int kind = EntierLigne(kindLine);
      const std::string n = r.Fin() ? std::string() : r.Ligne();
      const bool meme = rt::SameNameIgnoringCase(n, nom);
      if (!meme) {
        out.push_back(kindLine);
        out.push_back(n);
        if (n == "***") continue;
        if (!r.Fin()) {
          const std::string d = r.Ligne();
          out.push_back(d);
          if (d == "***") continue;
        }
        if (!r.Fin()) {
          const std::string f = r.Ligne();
          if (f == "***") {
            out.push_back(f);
            continue;
          }
          out.push_back(defaut && kind == typeu ? std::string() : f);
        }
        while (!r.Fin()) {
          const std::string& l = r.Ligne();
          out.push_back(l);
          if (l == "***") break;
        }
      } else if (n != "***") {
        Passe(r);
      }
    }
  }
  out.push_back(std::to_string(typeu));
  out.push_back(nom);
  out.push_back(designation);
  out.push_back(defaut ? "Defaut" : "");
  out.push_back("***");
  return out;
}

bool VerifNomFichier(const std::string& nom) {
  if (nom.empty()) return true;
  return nom.find_first_of("!*?,;.:/\\><|") != std::string::npos;
}

}  // namespace oper
