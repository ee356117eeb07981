/*
 * Does the tool dialog's work that needs no window: machine files, position codes, family lists,
 * library queries, dimension places and roughness figures. The functions share no state and work
 * from their arguments and the files they read. The position functions all take their ranges from
 * BornesPourOutil, and a click goes through PositionBornee before its code is returned. SqlBiblio
 * produces a text and a list of values that belong together, since the values are bound by
 * position.
 */
#include "tools/OutilLogique.h"

#include "tools/BiblioOutil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace vekoutil {

namespace {

bool Commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// accented bytes give where char is signed.
std::string Majuscules(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Refuses separators, a drive colon, ".." and control characters, so that the name designates a
// file directly in the folder it is appended to. An empty name passes.
bool NomSansChemin(const std::string& nom) {
  if (nom.find_first_of("\\/:") != std::string::npos) return false;
  if (nom.find("..") != std::string::npos) return false;
  for (unsigned char c : nom)
    if (c < 0x20) return false;
  return true;
}

int LigneMachine(const std::string& ligne) { return rt::CInt(rt::Val(ligne)); }

// Tries the machine's own file, then the default one of the phase, then falls back on a
// default-built ValeursMachine. `dirInstall` must end with a separator, since the folder name is
// appended directly. `lues` may be null, and is not written when no file is found.
ValeursMachine LireDossierMachine(const std::string& dirInstall, const std::string& typePhase,
                                  const std::string& machine, ValeursMachine* lues) {
  const std::string dossier = dirInstall + "pp_" + typePhase + "\\";
  const std::string nom = machine.empty() ? "DEFAUT_" + typePhase : machine;
  std::filesystem::path chemin;
  if (NomSansChemin(nom) && rt::FileExists(rt::NativePath(dossier + nom + ".dat")))
    chemin = rt::NativePath(dossier + nom + ".dat");
  else if (rt::FileExists(rt::NativePath(dossier + "Defaut_" + typePhase + ".dat")))
    chemin = rt::NativePath(dossier + "Defaut_" + typePhase + ".dat");
  else
    return ValeursMachine{};
  const auto lignes = rt::ReadLines(chemin);
  // Set to zero explicitly, so that after an error the values not yet read are 0 in what `lues`
  // receives.
  ValeursMachine v{0, 0, 0, 0};
  int* cibles[4] = {&v.TourelleArriere, &v.TourelleAvant, &v.OutilsTournants1, &v.OutilsTournants2};
  try {
    for (size_t i = 0; i < 4; ++i) {
      // The four values are on the sixth to ninth lines. A file of seven lines gives the first two
      // and raises on the third.
      if (lignes.size() < 6 + i) rt::Raise(rt::errPastEndOfFile);
      *cibles[i] = LigneMachine(lignes[5 + i]);
    }
  } catch (...) {
    // The caller gets what was read before the failure, and still sees the error.
    if (lues) *lues = v;
    throw;
  }
  if (lues) *lues = v;
  return v;
}

// Each family has a decade of codes, `bas` to `haut`, in two groups: `a0` to `a1` with a last
// digit below 5, and `a2` to `a3` from 5 up. For plain TE that is 10 to 11 and 15 to 18.
BornesPosition BornesPourOutil(const std::string& famille, const std::string& sousFamille) {
  const bool pr = Commence(sousFamille, "PR");
  if (famille == "TE") return pr ? BornesPosition{30, 30, 35, 36, 30, 39} : BornesPosition{10, 11, 15, 18, 10, 19};
  if (famille == "TI") return pr ? BornesPosition{40, 41, 45, 48, 40, 49} : BornesPosition{20, 21, 25, 28, 20, 29};
  return {50, 50, 55, 56, 50, 59};
}

// A code outside the family's decade is replaced by a starting one: 10 for plain TE, 25 for plain
// TI, 55 for the milling families.
int PositionBornee(int code, const std::string& famille, const std::string& sousFamille) {
  const auto b = BornesPourOutil(famille, sousFamille);
  if (code < b.bas || code > b.haut) code = 0;
  if (code == 0) {
    code = Commence(sousFamille, "TR") ? 11 : b.a0;
    if (famille != "TE") code += 5;
  }
  // A code past the end of its group returns to the group's start: for plain TE, 12 becomes 10 and
  // 19 becomes 15.
  const int m = code % 10;
  if (code > b.a1 && m < 5)
    code = b.a0;
  else if (code > b.a3)
    code = b.a2;
  return code;
}

// Only the image of the active group shows the code; the other gets a fixed one. For plain TE,
// code 16 gives POSIT_14 and POSIT_16, while code 11 with turret 2 gives POSIT_13 and POSIT_19.
std::pair<std::string, std::string> ImagesPosition(int code, int tourelle, const std::string& famille,
                                                   const std::string& sousFamille) {
  const auto b = BornesPourOutil(famille, sousFamille);
  if (code % 10 >= 5) return {"POSIT_" + std::to_string(b.a0 + 4), "POSIT_" + std::to_string(code)};
  return {"POSIT_" + std::to_string(tourelle == 2 ? code + 2 : code), "POSIT_" + std::to_string(b.a0 + 9)};
}

// A click on the active image steps to the next code, one on the other image changes group. The
// digits 9 and 4 lie past the end of their group, so PositionBornee brings them to its start: for
// plain TE, 11 with index 1 goes through 19 to 15.
int ClicPosition(int code, int index, const std::string& famille, const std::string& sousFamille) {
  if (Commence(sousFamille, "TR") && index == 1) return code;
  const int m = code % 10;
  if (index == 1 && m < 5)
    code = code / 10 * 10 + 9;
  else if (index == 0 && m > 4)
    code = code / 10 * 10 + 4;
  else
    code += 1;
  return PositionBornee(code, famille, sousFamille);
}

// Returns pairs of lines from the first line starting with the family up to "***". That first line
// is itself part of the first pair. An unknown family gives an empty list.
std::vector<std::pair<std::string, std::string>> BlocFamille(const std::string& fichier, const std::string& famille) {
  const auto chemin = rt::NativePath(fichier);
  if (!rt::FileExists(chemin)) rt::Raise(rt::errFileNotFound);
  const auto lignes = rt::ReadLines(chemin);
  std::vector<std::pair<std::string, std::string>> bloc;
  size_t i = 0;
  while (i < lignes.size() && lignes[i].substr(0, 2) != famille) ++i;
  while (i < lignes.size() && lignes[i] != "***") {
    // A 52nd pair, or a pair cut by the end of the file, raises. So does a block that ends without
    // its "***".
    if (bloc.size() >= 51 || i + 1 >= lignes.size()) rt::Raise(rt::errPastEndOfFile);
    bloc.emplace_back(lignes[i], lignes[i + 1]);
    i += 2;
    if (i >= lignes.size()) rt::Raise(rt::errPastEndOfFile);
  }
  return bloc;
}

std::vector<std::string> ListeBibliotheques(const std::string& dirInstall) {
  std::vector<std::string> noms;
  const auto dossier = rt::NativePath(dirInstall + "User\\BiblioOutil");
  std::error_code ec;
  // A missing folder is not an error: the list is just empty.
  if (!std::filesystem::is_directory(dossier, ec)) return noms;
  for (const auto& e : std::filesystem::directory_iterator(dossier, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string n = e.path().filename().string();
    // The extension is compared without case and removed. A file named just ".mdb" is left out
    // because its name would be empty.
    if (n.size() > 4 && Majuscules(n.substr(n.size() - 4)) == ".MDB") noms.push_back(n.substr(0, n.size() - 4));
  }
  std::sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
    return Majuscules(a) < Majuscules(b);
  });
  return noms;
}

}  // namespace vekoutil

namespace vekoutil {

// Lowers ASCII letters and the accented capitals that UTF-8 writes with lead byte 0xC3: É, bytes
// C3 89, becomes C3 A9. Other bytes are copied unchanged.
std::string Minuscules(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      r += static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // U+00C0..U+00DE (but ×) lower by 0x20: second byte 0x80..0x9E → 0xA0..0xBE.
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
      r += static_cast<char>(c);
      r += static_cast<char>(d);
      ++i;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

namespace {

// Makes the LIKE wildcards literal: a search for 10% becomes 10\%. It relies on the ESCAPE clause
// that SqlBiblio writes beside the pattern.
std::string EchappeLike(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '%' || c == '_' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

std::string Quote(const std::string& nom) {
  std::string r = "\"";
  for (char c : nom) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

}  // namespace

// Each "?" has its value pushed in the same order, so a new clause must add both at the same
// point. The connection must provide vek_minuscule, and it has to lower text as Minuscules does or
// accented searches would miss.
std::string SqlBiblio(const std::string& famille, const std::string& sousFamille, bool tous,
                      const RequeteBiblio& r, std::vector<ValeurLiee>& valeurs,
                      const std::vector<std::string>& colonnes) {
  valeurs.clear();
  std::vector<std::string> clauses;
  if (!tous) {
    clauses.push_back("Famille = ? COLLATE NOCASE AND SousFamille = ? COLLATE NOCASE");
    valeurs.push_back({true, famille, 0});
    valeurs.push_back({true, sousFamille, 0});
  }
  auto contient = [&](const char* col, const std::string& t) {
    if (t.empty()) return;
    clauses.push_back(std::string("vek_minuscule(\"") + col + "\") LIKE ? ESCAPE '\\'");
    valeurs.push_back({true, "%" + EchappeLike(Minuscules(t)) + "%", 0});
  };
  contient("Désignation", r.designation);
  contient("Référence", r.reference);
  for (const auto& l : r.limites) {
    const bool col = l.colonne == "Diamètre" || l.colonne == "Longueur" || l.colonne == "Plaquette" ||
                     l.colonne == "SectionCorps";
    const bool op = l.op == "<" || l.op == "<=" || l.op == "=" || l.op == ">" || l.op == ">=";
    // A column name or an operator cannot be a bound value, so it goes into the text only if it is
    // in these fixed lists.
    if (!col || !op) rt::Raise(rt::errInvalidCall);
    clauses.push_back("\"" + l.colonne + "\" " + l.op + " ?");
    valeurs.push_back({false, "", l.valeur});
  }
  if (!r.typesPlaquette.empty()) {
    std::string alt;
    for (const auto& t : r.typesPlaquette) {
      alt += alt.empty() ? "" : " OR ";
      alt += "TypePlaquette = ? COLLATE NOCASE";
      valeurs.push_back({true, t, 0});
    }
    // AND binds tighter than OR, so without the parentheses a second insert type would escape the
    // other filters.
    clauses.push_back("(" + alt + ")");
  }
  // Every column in the table's own order: the dialog reads them by position.
  std::string sql = "SELECT * FROM Outils";
  for (size_t i = 0; i < clauses.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + clauses[i];
  if (!r.tri.empty()) {
    if (std::find(colonnes.begin(), colonnes.end(), r.tri) == colonnes.end()) rt::Raise(rt::errInvalidCall);
    sql += " ORDER BY " + Quote(r.tri);
  } else {
    // Quoted because INDEX is an SQL keyword.
    sql += " ORDER BY \"Index\"";
  }
  return sql;
}

// Each branch sets the whole layout first and then adjusts single coordinates for the subfamily.
// The adjustments must come after, as the assignment replaces everything.
PlacesDimensions PlacesPourCode(int c, const std::string& sf) {
  const std::string p = sf.substr(0, 2);
  const bool gorge = p == "GP" || p == "GR" || p == "GF";
  PlacesDimensions d;
  if (c == 10 || c == 20 || c == 40) {
    d = {{3040, 1080}, {1560, 2640}, {}, {40, 1920}};
    if (gorge || p == "TR") d.Longueur.y = 2220;
    if (sf == "BUTE") d.JaugeZ.y = 120;
    if (p == "TR") d.JaugeX.x = 40;
  } else if (c == 11 || c == 21 || c == 41) {
    d = {{40, 1080}, {1920, 2640}, {}, {3040, 1920}};
    if (gorge || p == "TR") d.Longueur = {40, 2370};
    if (p == "TR") d.JaugeX.x = 3040;
  } else if ((c >= 15 && c <= 18) || (c >= 25 && c <= 28) || c == 35 || c == 36 || (c >= 45 && c <= 48)) {
    d = {{3040, 540}, {1440, 330}, {}, {40, 1200}};
    if (gorge) d.Longueur.y = 810;
    else if (sf == "FI") d.Longueur.y = 1500;
  } else if (c == 30) {
    d = {{3040, 840}, {1740, 120}, {}, {40, 1800}};
  } else if (c == 50) {
    d = {{1740, 120}, {3040, 1800}, {1350, 2640}, {40, 1800}};
  } else if (c == 55 || c == 56) {
    d = {{3040, 840}, {1740, 120}, {40, 1400}, {1350, 2640}};
  } else {
    // Code 0, and codes no position handling produces: the milling layout.
    d = {{}, {3040, 1800}, {1470, 2640}, {40, 1800}};
  }
  return d;
}

namespace {
// 0.125 gives 0.12 and 0.375 gives 0.38. An infinite or undefined result raises instead of being
// displayed.
double Arrondi2(double v) {
  const double r = std::nearbyint(v * 100) / 100;  // the default mode rounds halves to even
  if (!std::isfinite(r)) rt::Raise(rt::errOverflow);
  return r;
}
double Divise(double a, double b) {
  if (b == 0) rt::Raise(rt::errDivisionByZero);
  return a / b;
}
}  // namespace

// The theoretical height f²/(8r), times 1000: f 0.2 and r 0.8 give 6.25. Writing the test as !(r >
// 0) also turns away a NaN.
std::optional<double> RugositeTournage(double f, double r) {
  if (!(r > 0)) return std::nullopt;
  return Arrondi2(125 * f * f / r);
}

// With f 0.5, 4 teeth and d 10, the results are 100, 7.16 and 5.54. The second divides by d/2 less
// z·f/pi, which can reach zero, hence Divise.
std::optional<std::array<double, 3>> RugositeFraisage(double f, int z, double d) {
  if (!(d > 0)) return std::nullopt;
  const double pi = 3.14159265358979;
  const double zf = z * f / pi;
  return std::array<double, 3>{Arrondi2(250 * f * f * z * z / d), Arrondi2(Divise(125 * f * f, d / 2 - zf)),
                               Arrondi2(Divise(125 * f * f, d / 2 + zf))};
}

}  // namespace vekoutil
