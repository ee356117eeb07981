// NCSIMUL.DAT (the job writer's configuration) and NCSimul's user list "users.lst".
#include <algorithm>
#include <cctype>
#include <fnmatch.h>

#include "model/modele.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace simbridge {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Reads the file line by line, knowing the line number for the error texts.
struct Lecteur {
  std::string chemin;
  rt::TextReader in;
  int numero = 0;
  explicit Lecteur(const std::string& c) : chemin(rt::NativePath(c).string()), in(rt::NativePath(c)) {}
  bool Fin() const { return in.AtEndOfStream(); }
  std::string Ligne() {
    ++numero;
    return in.ReadLine();
  }
};

// A count line of a machine record: missing, empty or blank-led gives the default; else its
// last two characters, less a leading "=", read as a whole number.
int LireCompte(Lecteur& f, int defaut) {
  if (f.Fin()) return defaut;
  const std::string l = f.Ligne();
  if (l.empty() || l[0] == ' ') return defaut;
  std::string t = l.size() >= 2 ? l.substr(l.size() - 2) : l;
  if (t[0] == '=') t = t.substr(1);
  const std::string s = Trim(t);
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    rt::Raise(rt::errTypeMismatch, rt::ErrorDescription(rt::errTypeMismatch) + " : " + f.chemin + ", ligne " +
                                       std::to_string(f.numero) + " : \"" + l + "\"");
  return std::stoi(s);
}

// A coordinate line of a machine's origin: the number that starts the line (blanks skipped).
// A line that starts with anything else ("X=100") is refused: read as 0 it would move the
// origin silently and the job would simulate a wrong machine.
double LireCoordonnee(Lecteur& f) {
  const std::string l = f.Ligne();
  auto chiffre = [&](size_t k) { return k < l.size() && l[k] >= '0' && l[k] <= '9'; };
  size_t i = l.find_first_not_of(' ');
  if (i != std::string::npos && (l[i] == '-' || l[i] == '+')) ++i;
  const bool nombre = i != std::string::npos && (chiffre(i) || (i < l.size() && l[i] == '.' && chiffre(i + 1)));
  if (!nombre)
    rt::Raise(rt::errTypeMismatch, rt::ErrorDescription(rt::errTypeMismatch) + " : " + f.chemin + ", ligne " +
                                       std::to_string(f.numero) + " : \"" + l + "\"");
  return rt::Val(l);
}

}  // namespace

std::optional<std::string> ClassNCS::LireConfiguration(const std::string& machine, MachineNCS& m) {
  ModuleNCS& g = Module();
  // A version or user line missing keeps the value read before; the machine record is new.
  m = MachineNCS{};
  Lecteur f(DossierSimBridge() + "NCSIMUL.DAT");
  std::string l = f.Fin() ? "" : f.Ligne();
  if (Version8) {
    while (l != "[NCSIMUL 8]" && !f.Fin()) l = f.Ligne();
    if (l != "[NCSIMUL 8]" || f.Fin())
      return std::string("SIMULATION IMPOSSIBLE : Rubrique [NCSIMUL 8] non trouvée dans NCSIMUL.DAT");
  }
  // Version line.
  l = f.Ligne();
  if (Upper(l.substr(0, 7)) == "VERSION") {
    size_t i = 7;
    while (i < l.size() && (l[i] == '=' || l[i] == ' ')) ++i;
    const std::string v = l.substr(i);
    if (!v.empty()) g.VersionNCS = v;
  }
  // User line.
  l = f.Ligne();
  if (Upper(l.substr(0, 11)) == "UTILISATEUR") {
    std::string v = Trim(l.size() > 11 ? l.substr(11) : "");
    if (!v.empty() && v[0] == '=') v = Trim(v.substr(1));
    if (!v.empty() && v[0] == '"') v = Trim(v.substr(1));
    if (!v.empty() && v.back() == '"') v = Trim(v.substr(0, v.size() - 1));
    Utilisateur = v;
  }
  // Machine records; the last line of the file is never compared.
  l = f.Ligne();
  bool trouvee = false;
  const std::string cherchee = Upper(machine);
  while (!f.Fin() && !trouvee) {
    if (Upper(l) == cherchee) {
      trouvee = true;
      m.x = LireCoordonnee(f);
      m.y = LireCoordonnee(f);
      m.z = LireCoordonnee(f);
      const std::string mode = f.Ligne();
      m.modeOrigine = mode.empty() ? "" : mode.substr(mode.size() - 1);
      if (Version8) {
        const bool tour = TypePhaseCour == "T";
        m.nbOrigines = LireCompte(f, tour ? 4 : 7);
        m.nbRegistres = LireCompte(f, tour ? 12 : 5);
      }
    } else {
      l = f.Ligne();
    }
  }
  if (!trouvee) return std::string("SIMULATION IMPOSSIBLE : Machine non déclarée dans NCSIMUL.DAT");
  return std::nullopt;
}

namespace {

// A folder value: "\" and "/" both end a folder.
bool FinDossier(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

// At least one normal file matches the users folder taken as a path pattern.
bool MotifTrouveFichier(const std::string& motif) {
  if (motif.empty()) return false;
  std::error_code ec;
  if (FinDossier(motif)) {
    const fs::path d = rt::NativePath(motif);
    if (!fs::is_directory(d, ec)) return false;
    for (const auto& e : fs::directory_iterator(d, ec))
      if (rt::FindNormalFile(e.path())) return true;
    return false;
  }
  const size_t sep = motif.find_last_of("\\/");
  const std::string dossier = sep == std::string::npos ? "" : motif.substr(0, sep + 1);
  const std::string nom = sep == std::string::npos ? motif : motif.substr(sep + 1);
  if (nom.find_first_of("*?") == std::string::npos) return rt::FindNormalFile(rt::NativePath(motif));
  const fs::path d = dossier.empty() ? fs::path(".") : rt::NativePath(dossier);
  for (const auto& e : fs::directory_iterator(d, ec))
    if (fnmatch(Upper(nom).c_str(), Upper(e.path().filename().string()).c_str(), 0) == 0 &&
        rt::FindNormalFile(e.path()))
      return true;
  return false;
}

struct CleDossier {
  const char* cle;
  int position;
  std::string ModuleNCS::*dossier;
};
const CleDossier kCles[] = {
    {"RN Clam", 10, &ModuleNCS::RepBride}, {"RN Roug", 9, &ModuleNCS::RepBrut},
    {"RN Jobs", 8, &ModuleNCS::RepGamme},  {"RN Mode", 10, &ModuleNCS::RepModele},
    {"RN Tool", 9, &ModuleNCS::RepOutil},  {"RN Part", 9, &ModuleNCS::RepPiece},
    {"RN Tape", 9, &ModuleNCS::RepProgramme},
};

}  // namespace

std::optional<std::string> ClassNCS::LireUtilisateurs() {
  ModuleNCS& g = Module();
  // The folders start empty and every key must be found: a folder kept from the user read
  // before, or left empty, would put this user's files in another user's folders or in the
  // working folder.
  for (const auto& k : kCles) (g.*k.dossier).clear();
  g.RepUsers.clear();
  const std::string cle = Version8 ? "SOFTWARE\\SPRING Technologies\\NCSIMUL8"
                                   : "SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0";
  g.RepUsers = rt::ReadRegString(rt::HKEY_LOCAL_MACHINE_CODE, cle, "REPUSERS");
  if (!MotifTrouveFichier(g.RepUsers)) return std::string("REPERTOIRE UTILISATEURS NCSIMUL NON TROUVE");
  const std::string liste = g.RepUsers + "users.lst";
  if (!rt::FileExists(rt::NativePath(liste)))
    return "LISTE DES UTILISATEURS NCSIMUL NON TROUVEE\r\n" + liste;
  Lecteur f(liste);
  const std::string cherche = Upper(Utilisateur);
  bool trouve = false;
  bool lu[7] = {};
  while (!f.Fin() && !trouve) {
    const std::string l = f.Ligne();
    if (Upper(l.substr(0, 4)) != "NAME") continue;
    std::string nom = Trim(l.size() > 4 ? l.substr(4) : "");
    if (!nom.empty() && nom[0] == '=') nom = Trim(nom.substr(1));
    if (Upper(nom) != cherche) continue;
    trouve = true;
    while (!f.Fin()) {
      const std::string e = f.Ligne();
      if (e == "[element utilisateur]") break;
      for (int k = 0; k < 7; ++k)
        if (e.compare(0, 7, kCles[k].cle) == 0 && e.size() >= 7) {
          g.*kCles[k].dossier = ExtraireValeur(e, kCles[k].position);
          lu[k] = true;
        }
    }
  }
  if (!trouve)
    return "Utilisateur " + Utilisateur + " déclaré dans NCSIMUL.DAT\r\nnon trouvé dans " + liste;
  for (int k = 0; k < 7; ++k)
    if (!lu[k])
      return std::string("SIMULATION IMPOSSIBLE : ") + kCles[k].cle + " non défini pour l'utilisateur " +
             Utilisateur + " dans " + liste;
  return std::nullopt;
}

}  // namespace simbridge
