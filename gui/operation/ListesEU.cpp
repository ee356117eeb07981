#include "gui/operation/ListesEU.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace oper {

namespace {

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
  std::ifstream in(fichier, std::ios::binary);
  if (!in) rt::Raise(rt::errFileNotFound);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string octets = ss.str();
  const std::string nom = fichier.filename().string();
  if (octets.size() >= 2 && ((octets[0] == '\xFF' && octets[1] == '\xFE') || (octets[0] == '\xFE' && octets[1] == '\xFF')))
    Endommagee(nom, "encodage UTF-16 ou UTF-32 non pris en charge");
  if (octets.find('\0') != std::string::npos) Endommagee(nom, "caractère nul (encodage non pris en charge)");
  if (octets.size() >= 3 && octets.compare(0, 3, "\xEF\xBB\xBF") == 0) octets.erase(0, 3);
  const std::string texte = rt::IsValidUtf8(octets) ? octets : rt::Cp1252ToUtf8(octets);
  std::vector<std::string> lignes;
  size_t debut = 0;
  while (debut < texte.size()) {
    const size_t fin = texte.find_first_of("\r\n", debut);
    if (fin == std::string::npos) {
      lignes.push_back(texte.substr(debut));
      break;
    }
    lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + (texte.compare(fin, 2, "\r\n") == 0 ? 2 : 1);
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
  SectionOper s;
  Lecteur r(lignes);
  Passe(r);
  while (!r.Fin()) {
    const int kind = EntierLigne(r.Ligne());
    if (kind != type) {
      Passe(r);
      continue;
    }
    s.trouvee = true;
    s.designation = r.Fin() ? std::string() : r.Ligne();
    while (!r.Fin()) {
      const std::string& l = r.Ligne();
      if (l == "***") break;
      // Entries are numbered 0 to 50.
      if (s.entrees.size() >= 51) rt::Raise(rt::errSubscript);
      EntreeOper e;
      e.Typoper = EntierLigne(l);
      e.NumCyl = EntierLigne(r.Ligne());
      e.Libelle = r.Ligne();
      s.entrees.push_back(e);
    }
    break;
  }
  return s;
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
