#include "gui/operation/ListesEU.h"

#include <charconv>

#include "runtime/errors.h"
#include "runtime/paths.h"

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

}  // namespace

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
    // The header, "***" included.
    while (!r.Fin()) {
      const std::string& l = r.Ligne();
      out.push_back(l);
      if (l == "***") break;
    }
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
