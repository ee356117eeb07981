/*
 * Reads, checks and writes tool libraries, which are SQLite files with one row per tool in the
 * table Outils. A tool travels as a vector of cells whose index is the column position, so the
 * order of the table's columns is compared with kNomsColonnes before a tool is read, added or
 * modified. For writing, EnregistrementOutil turns the dialog's content into cells, and
 * AjouteOutil or ModifieOutil binds them inside a transaction. For reading, LitBibliotheque checks
 * the file, then its columns, then each record, and a single fault refuses the whole library.
 * Failures leave as exceptions through rt::Raise.
 */
#include "tools/BiblioOutil.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/sqlite_check.h"
#include "tools/OutilLogique.h"

namespace vekoutil {

namespace {

// Raised by the database writes: the engine's own description, as the original showed it.
constexpr int kErrBase = 3146;
// Raised when an update or a delete does not touch exactly one row.
constexpr int kErrAucunEnregistrement = 3021;
// A position beyond the table's last column.
constexpr int kErrColonneAbsente = 3265;

ValeurColonne Texte(const std::string& s) { return {ValeurColonne::Texte, s, 0}; }
// An empty text gives a default-built cell, the same one LitBibliotheque keeps for a NULL.
ValeurColonne TexteOuNul(const std::string& s) { return s.empty() ? ValeurColonne{} : Texte(s); }
ValeurColonne Nombre(const std::string& s) { return {ValeurColonne::Nombre, "", NombreChamp(s)}; }
// Drops the decimals toward zero, so 3.7 gives 3 and -2.7 gives -2. The kind stays Nombre, so Lie
// binds it as a double.
ValeurColonne Entier(const std::string& s) { return {ValeurColonne::Nombre, "", std::trunc(NombreChamp(s))}; }
// The value is narrowed to 16 bits first, so 65535 becomes -1.
ValeurColonne Etat(int v) { return {ValeurColonne::Entier, "", static_cast<double>(static_cast<int16_t>(v))}; }

// sqlite3_close refuses to close while a statement is still open, so every statement must be
// finalized before its Base goes out of scope. Declaring the statement after the Base ensures
// this.
struct Fermeture {
  void operator()(sqlite3* b) const { sqlite3_close(b); }
};
using Base = std::unique_ptr<sqlite3, Fermeture>;

// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// call on it. The handle can be null when SQLite could not even allocate it.
[[noreturn]] void ErreurBase(sqlite3* b) { rt::Raise(kErrBase, b ? sqlite3_errmsg(b) : "Erreur de base de données"); }

Base Ouvre(const std::string& chemin) {
  const auto natif = rt::NativePath(chemin);
  if (!std::filesystem::is_regular_file(natif)) rt::Raise(rt::errFileNotFound);
  sqlite3* b = nullptr;
  // Without the create flag, a file that vanishes after the test above is reported as an error
  // instead of being replaced by an empty database.
  const int rc = sqlite3_open_v2(natif.string().c_str(), &b, SQLITE_OPEN_READWRITE, nullptr);
  // Ownership is taken before rc is looked at, because SQLite normally hands out a handle even
  // when opening fails, and that handle must be closed too.
  Base base(b);
  if (rc != SQLITE_OK) ErreurBase(b);
  // Nothing is written into a damaged library.
  if (const std::string faute = rt::SqliteQuickCheck(b); !faute.empty())
    rt::Raise(kErrBase, natif.filename().string() + " : bibliothèque endommagée (" + faute + ")");
  return base;
}

void Execute(sqlite3* b, const char* sql) {
  if (sqlite3_exec(b, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ErreurBase(b);
}

// Owns one prepared statement. When preparation fails the destructor does not run, but SQLite then
// leaves s null and nothing leaks. Copying is barred because two owners would finalize the same
// statement twice.
struct Requete {
  sqlite3_stmt* s = nullptr;
  Requete(sqlite3* b, const std::string& sql) {
    if (sqlite3_prepare_v2(b, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) ErreurBase(b);
  }
  ~Requete() { sqlite3_finalize(s); }
  Requete(const Requete&) = delete;
  Requete& operator=(const Requete&) = delete;
};

// Makes an SQL identifier of a column name taken from the table. Inner quotes are doubled, so a"b
// becomes "a""b" and cannot end the identifier early.
std::string Quote(const std::string& nom) {
  std::string r = "\"";
  for (char c : nom) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::vector<std::string> Colonnes(sqlite3* b) {
  std::vector<std::string> noms;
  Requete q(b, "PRAGMA table_info(\"Outils\")");
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW)
    noms.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)));
  if (rc != SQLITE_DONE) ErreurBase(b);
  if (noms.empty()) rt::Raise(kErrBase, "La table Outils est introuvable");
  return noms;
}

// The columns written for a table whose columns are `noms`: each position with the name of the
// table's column there. A position the table lacks raises before anything is written.
std::vector<std::pair<int, std::string>> Positions(const std::vector<std::string>& noms,
                                                   const std::vector<ValeurColonne>& valeurs) {
  std::vector<std::pair<int, std::string>> p;
  const int n = PositionsTable(static_cast<int>(noms.size()));
  for (int i = 0; i < n && i < static_cast<int>(valeurs.size()); ++i) {
    // The index column is not written: an insert leaves its value to the table and an update keeps
    // the one already there.
    if (i == kColonneIndex) continue;
    if (i >= static_cast<int>(noms.size()))
      rt::Raise(kErrColonneAbsente, "L'élément est introuvable dans la collection correspondant au nom ou à "
                                    "l'ordinal demandé (colonne " + std::to_string(i) + " de la table Outils).");
    p.emplace_back(i, noms[i]);
  }
  return p;
}

// These are the positions that EnregistrementOutil fills with Texte or TexteOuNul.
// VerifieEnregistrement skips them, so a column that changes kind has to be changed in both
// places.
bool ColonneTexte(int c) { return c <= 1 || c == 13 || c == 14 || c == 15 || c == 16 || c == 40 || c == 41 || c == 47 || c == 53 || c == 58; }
// Covers the positions filled by Entier and Etat, plus the index column.
bool EntierAttendu(int c) {
  return c == 6 || c == 17 || c == 18 || c == 19 || c == 23 || c == 32 || c == 33 || c == 34 || c == kColonneIndex ||
         c == 46 || c == 52 || c == 59;
}
// Values a column cannot hold below 0: dimensions, speeds, feeds, numbers and correctors.
bool Positif(int c) {
  return (c >= 2 && c <= 7) || c == 12 || (c >= 17 && c <= 19) || c == 22 || (c >= 24 && c <= 31) || c == 36 ||
         (c >= 42 && c <= 45) || (c >= 48 && c <= 51) || (c >= 54 && c <= 57) || c == 59;
}
// The states' values.
bool HorsEtats(int c, double v) {
  // Columns 32 and 33 accept -1, which is why Positif leaves them out. Every position listed here
  // is also in EntierAttendu, which is tested first, so a fraction such as 0.5 never gets this
  // far.
  switch (c) {
    case 23: return v != 0 && v != 1;
    case 32: return v < -1 || v > 3;
    case 33: return v < -1 || v > 1;
    case 34: return v < 0 || v > 3;
    case 46:
    case 52: return v < 0 || v > 2;
    default: return false;
  }
}

// The rank of a parameter starts at 1, not 0. SQLITE_TRANSIENT makes SQLite copy the text, so the
// cell need not outlive the call.
void Lie(sqlite3* b, sqlite3_stmt* s, int rang, const ValeurColonne& v) {
  int rc = SQLITE_OK;
  switch (v.genre) {
    case ValeurColonne::Nul: rc = sqlite3_bind_null(s, rang); break;
    case ValeurColonne::Texte:
      rc = sqlite3_bind_text(s, rang, v.texte.c_str(), static_cast<int>(v.texte.size()), SQLITE_TRANSIENT);
      break;
    case ValeurColonne::Nombre: rc = sqlite3_bind_double(s, rang, v.nombre); break;
    case ValeurColonne::Entier: rc = sqlite3_bind_int(s, rang, static_cast<int>(v.nombre)); break;
  }
  if (rc != SQLITE_OK) ErreurBase(b);
}

// Runs `f` inside a transaction of its own: any failure rolls everything back.
template <class F>
auto Transaction(sqlite3* b, F&& f) {
  // IMMEDIATE takes the write lock at once, so no other connection can alter the table between the
  // reading of its columns and the write that relies on them.
  Execute(b, "BEGIN IMMEDIATE");
  try {
    // The result is held until COMMIT has succeeded, so a caller never receives one for work that
    // was rolled back. It cannot be void, which is why lambdas with nothing to report return 0.
    auto r = f();
    Execute(b, "COMMIT");
    return r;
  } catch (...) {
    // Called directly and not through Execute, since a failing ROLLBACK would then raise its own
    // error in place of the one being passed on.
    sqlite3_exec(b, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace

// The place in this list is the column position, so the order is part of the file format. The
// names serve to compare and to word messages, while the SQL that writes tools uses the names
// found in the table.
const char* const kNomsColonnes[kColonnesCompletes] = {
    "Désignation", "Référence", "Diamètre", "Longueur", "Plaquette", "RayonBec", "NbDents", "Diametre2",
    "AnglePointe", "Kr", "DecCor2X", "DecCor2Z", "SectionCorps", "Famille", "SousFamille", "TypePlaquette",
    "FichOutil", "NumOutil", "Cor1", "Cor2", "JaugeX", "JaugeZ", "Vc", "VcConstante", "Fb", "FreqMax", "Fz", "Vf",
    "VfPlonge", "VfAccost", "VfMaxi", "ApMaxi", "Arrosage", "SensRot", "Nature", "K", "T", "Index", "AnglePlonge",
    "AngleRemonte", "Adaptateur1", "Adaptateur2", "AdaptD1", "AdaptL1", "AdaptD2", "AdaptL2", "OptAdapt",
    "Attachement", "AttacheD1", "AttacheL1", "AttacheD2", "AttacheL2", "OptAttache", "Tirette", "LongTotale",
    "LongOutil", "HauteurCorps", "DiamCorps", "BanqueCoupe", "IndexBC"};

namespace {

// Compares byte by byte without regard to case, so DIAMETRE2 equals Diametre2. The cast is needed
// because tolower is undefined for negative values, which the bytes of accented letters can be.
bool MemeColonne(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Returns a description of the first misplaced column, or an empty text when the order holds. A
// name that merely differs is tolerated: position 22 may be called Vitesse as long as no other
// column is called Vc. If Vc and Fz are swapped, position 22 is reported.
std::string ColonneDeplacee(const std::vector<std::string>& noms) {
  const int n = static_cast<int>(noms.size());
  const int lues = PositionsTable(n);
  auto attendueAilleurs = [](const std::string& nom, int p) {
    for (int q = 0; q < kColonnesCompletes; ++q)
      if (q != p && MemeColonne(nom, kNomsColonnes[q])) return true;
    return false;
  };
  auto presenteAilleurs = [&](int p) {
    for (int q = 0; q < n; ++q)
      if (q != p && MemeColonne(noms[q], kNomsColonnes[p])) return true;
    return false;
  };
  for (int p = 0; p < lues; ++p) {
    const std::string attendue = std::string("« ") + kNomsColonnes[p] + " »";
    // Reached when the layout chosen by PositionsTable is longer than the table itself.
    if (p >= n) return "colonne " + attendue + " attendue en position " + std::to_string(p) + ", absente";
    if (MemeColonne(noms[p], kNomsColonnes[p])) continue;
    if (attendueAilleurs(noms[p], p) || presenteAilleurs(p))
      return "colonne " + attendue + " attendue en position " + std::to_string(p) + ", « " + noms[p] + " » trouvée";
  }
  return "";
}

void VerifieColonnes(const std::vector<std::string>& noms, const std::string& fichier) {
  const std::string faute = ColonneDeplacee(noms);
  if (faute.empty()) return;
  rt::Raise(rt::errTypeMismatch,
            fichier + " : table Outils : " + faute +
                "\r\nSes colonnes ne suivent pas l'ordre de la bibliothèque prototype (VekOutil\\BiblioOutil.mdb) : "
                "bibliothèque non lue. Remettre ses colonnes dans cet ordre, ou créer une bibliothèque et y "
                "reporter ses outils.");
}

// Only two layouts exist. A table with a single column more than the older one is held to the
// complete layout, so the result can exceed the number of columns given and callers must check for
// that.
int PositionsTable(int colonnes) { return colonnes > kColonnesAnciennes ? kColonnesCompletes : kColonnesAnciennes; }

// Raises on the first bad cell and returns normally if there is none. A NULL passes in every
// column except the diameter, and cells beyond the last known column are ignored.
void VerifieEnregistrement(const std::vector<ValeurColonne>& cellules, const std::string& fichier) {
  const std::string outil = !cellules.empty() && cellules[0].genre == ValeurColonne::Texte ? cellules[0].texte
                            : !cellules.empty() && cellules[0].genre != ValeurColonne::Nul ? rt::CStr(cellules[0].nombre)
                                                                                          : std::string();
  const int n = std::min(static_cast<int>(cellules.size()), kColonnesCompletes);
  for (int c = 0; c < n; ++c) {
    const ValeurColonne& v = cellules[c];
    if (v.genre == ValeurColonne::Nul || ColonneTexte(c)) continue;
    // Raising leaves the function, so each test below can count on the earlier ones having passed:
    // from the second one on, the cell is a number.
    auto faute = [&](const std::string& pourquoi) {
      rt::Raise(rt::errTypeMismatch,
                fichier + " : outil " + outil + " : colonne " + kNomsColonnes[c] + " : " + pourquoi);
    };
    if (v.genre == ValeurColonne::Texte) faute("nombre attendu (" + v.texte + ")");
    // Must come before the whole-number test, because the truncation of an infinite value equals
    // itself and would pass.
    if (!std::isfinite(v.nombre)) faute("nombre hors limites");
    if (Positif(c) && v.nombre < 0) faute("valeur négative (" + rt::CStr(v.nombre) + ")");
    if (EntierAttendu(c) && v.nombre != std::trunc(v.nombre)) faute("nombre entier attendu (" + rt::CStr(v.nombre) + ")");
    if (HorsEtats(c, v.nombre)) faute("valeur hors limites (" + rt::CStr(v.nombre) + ")");
  }
  // Every tool but a turning one has a diameter: a NULL or 0 would be read as a tool of D0, its
  // toolpaths computed for a point.
  const std::string famille = cellules.size() > 13 && cellules[13].genre == ValeurColonne::Texte ? cellules[13].texte : "";
  // The comparison is exact, and a missing or non-text family counts as not turning, so such a
  // tool must have a diameter.
  const bool tournage = famille == "TE" || famille == "TI";
  // The loop has already refused a text or negative diameter, which leaves NULL and 0 to be caught
  // here.
  if (!tournage && cellules.size() > 2 &&
      (cellules[2].genre == ValeurColonne::Nul || (cellules[2].genre != ValeurColonne::Texte && !(cellules[2].nombre > 0))))
    rt::Raise(rt::errTypeMismatch, fichier + " : outil " + outil + " : colonne " + kNomsColonnes[2] +
                                       " : diamètre absent ou nul (" +
                                       (cellules[2].genre == ValeurColonne::Nul ? std::string("NULL") : rt::CStr(cellules[2].nombre)) +
                                       ") : saisir le diamètre de l'outil");
}

// Builds one cell per position, in the order of kNomsColonnes. Position 37, Index, is not assigned
// because the table owns that value. The kind chosen for each cell must agree with ColonneTexte
// and EntierAttendu, or the tool would be written and then refused when the library is read.
std::vector<ValeurColonne> EnregistrementOutil(const ContenuDialogue& c) {
  auto t = [&](const char* n) { return c.Texte(n); };
  std::vector<ValeurColonne> v(kColonnesCompletes);
  v[0] = Texte(t("tbNomOutil"));
  v[1] = Texte(t("tbRefOutil"));
  v[2] = Nombre(t("tbDiam"));
  v[3] = Nombre(t("tbLongUtil"));
  v[4] = Nombre(t("tbDimPlaquette"));
  v[5] = Nombre(t("tbRayPlaq"));
  v[6] = Entier(t("tbNbDent"));
  v[7] = Nombre(t("tbDiam2"));
  v[8] = Nombre(t("tbAnglePointe"));
  v[9] = Nombre(t("tbKr"));
  v[10] = Nombre(t("tbDecCor2X"));
  v[11] = Nombre(t("tbDecCor2Z"));
  v[12] = Nombre(t("tbSection"));
  v[13] = Texte(c.FamilleCour);
  v[14] = Texte(c.SousFamilleCour);
  v[15] = Texte(t("tbTypePlaq"));
  v[16] = Texte(t("tbNomFich"));
  v[17] = Entier(t("tbNumOut"));
  v[18] = Entier(t("tbCor1"));
  v[19] = Entier(t("tbCor2"));
  v[20] = Nombre(t("tbJaugeX"));
  v[21] = Nombre(t("tbJaugeZ"));
  v[22] = Nombre(t("tbVc"));
  v[23] = Etat(c.VcConstante);
  v[24] = Nombre(t("tbFb"));
  v[25] = Nombre(t("tbFreqMax"));
  v[26] = Nombre(t("tbFz"));
  v[27] = Nombre(t("tbVf"));
  v[28] = Nombre(t("tbVfPlonge"));
  v[29] = Nombre(t("tbVfAccost"));
  v[30] = Nombre(t("tbVfMaxi"));
  v[31] = Nombre(t("tbApMaxi"));
  v[32] = Etat(c.ArrosageCour);
  v[33] = Etat(c.SensRotCour);
  v[34] = Entier(t("tbNature"));
  v[35] = Nombre(t("tbK"));
  v[36] = Nombre(t("tbT"));
  v[38] = Nombre(t("tbAnglePlonge"));
  v[39] = Nombre(t("tbAngleRemonte"));
  // Left empty, the adapter, the other texts from here on and the bank name are stored as NULL,
  // while the texts above are stored as empty strings.
  v[40] = TexteOuNul(t("tbAdaptateur1"));
  v[41] = TexteOuNul(t("tbAdaptateur2"));
  v[42] = Nombre(t("tbAdaptD1"));
  v[43] = Nombre(t("tbAdaptL1"));
  v[44] = Nombre(t("tbAdaptD2"));
  v[45] = Nombre(t("tbAdaptL2"));
  // Any value other than 1 or 2 is stored as 0, which keeps the cell within the range HorsEtats
  // accepts.
  v[46] = Etat(c.OptAdapt == 2 ? 2 : c.OptAdapt == 1 ? 1 : 0);
  v[47] = TexteOuNul(t("tbAttachement"));
  v[48] = Nombre(t("tbAttacheD1"));
  v[49] = Nombre(t("tbAttacheL1"));
  v[50] = Nombre(t("tbAttacheD2"));
  v[51] = Nombre(t("tbAttacheL2"));
  v[52] = Etat(c.OptAttache == 2 ? 2 : c.OptAttache == 1 ? 1 : 0);
  v[53] = TexteOuNul(t("tbTirette"));
  v[54] = Nombre(t("tbLongTotale"));
  v[55] = Nombre(t("tbLongOutil"));
  v[56] = Nombre(t("tbHauteurCorps"));
  v[57] = Nombre(t("tbDiamCorps"));
  v[58] = TexteOuNul(c.BanqueCoupe);
  v[59] = Entier(c.IndexBC);
  return v;
}

// Returns the reason for refusing the name, or an empty text if it is accepted. The first rule
// that matches decides: "..\a" is refused for its backslash, not for its dots. An empty name
// passes, so a caller that needs one must test for it.
std::string RefusNomBibliotheque(const std::string& nom) {
  if (nom.find('\\') != std::string::npos) return "Le nom ne peut contenir le caractère \\";
  if (nom.find('/') != std::string::npos) return "Le nom ne peut contenir le caractère /";
  if (nom.find(':') != std::string::npos) return "Le nom ne peut contenir le caractère :";
  if (nom.find("..") != std::string::npos) return "Le nom ne peut contenir la suite ..";
  // The bytes are read as unsigned because with a signed char those of accented letters would be
  // negative and taken for control characters.
  for (unsigned char c : nom)
    if (c < 0x20 || c == 0x7F) return "Le nom ne peut contenir de caractère de contrôle";
  return "";
}

// Gives one vector of cells per tool, or raises; a partly read library is never returned. The path
// is used as received, whereas Ouvre passes its own through rt::NativePath.
std::vector<std::vector<ValeurColonne>> LitBibliotheque(const std::string& chemin) {
  const std::filesystem::path natif(chemin);
  const std::string fichier = natif.filename().string();
  if (!std::filesystem::is_regular_file(natif)) rt::Raise(rt::errFileNotFound, fichier);
  sqlite3* brut = nullptr;
  const int rc = sqlite3_open_v2(natif.string().c_str(), &brut, SQLITE_OPEN_READONLY, nullptr);
  Base b(brut);
  // Every fault names the file, and the table where it is one.
  auto erreur = [&](const std::string& ou) {
    rt::Raise(kErrBase, fichier + " : " + ou + (b ? sqlite3_errmsg(b.get()) : "Erreur de base de données"));
  };
  if (rc != SQLITE_OK) erreur("");
  // A library cut short reads as blank tools: refused whole instead.
  if (const std::string faute = rt::SqliteQuickCheck(b.get()); !faute.empty())
    rt::Raise(kErrBase, fichier + " : bibliothèque endommagée (" + faute + ")");
  std::vector<std::string> noms;
  try {
    noms = Colonnes(b.get());
  } catch (const rt::RuntimeError& e) {
    // The number is kept and only the text gains the file name, so callers can still tell errors
    // apart by number.
    rt::Raise(e.Number, fichier + " : " + e.Description);
  }
  // The cells by position; a table too short for the older layout lacks a column the dialog reads.
  if (static_cast<int>(noms.size()) < kColonnesAnciennes)
    rt::Raise(kErrColonneAbsente, fichier + " : colonne " + std::to_string(noms.size()) + " absente de la table Outils");
  // Read by position: a table whose columns stand in another order would be read crosswise.
  VerifieColonnes(noms, fichier);
  const int n = PositionsTable(static_cast<int>(noms.size()));
  std::vector<ValeurLiee> liees;
  sqlite3_stmt* st = nullptr;
  const std::string sql = SqlBiblio("", "", true, {}, liees, noms);
  if (sqlite3_prepare_v2(b.get(), sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    erreur("table Outils : ");
  }
  // Finalizes the statement even when a record is refused in the loop. Being declared after b, it
  // is destroyed first, as closing the connection requires.
  struct Fin {
    sqlite3_stmt* s;
    ~Fin() { sqlite3_finalize(s); }
  } q{st};
  std::vector<std::vector<ValeurColonne>> outils;
  int r;
  while ((r = sqlite3_step(q.s)) == SQLITE_ROW) {
    // Every cell starts at its default, and a NULL in the row simply leaves it so. VerifieColonnes
    // has already refused a table with fewer than n columns.
    std::vector<ValeurColonne> v(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(q.s, c)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: v[c] = {ValeurColonne::Entier, "", static_cast<double>(sqlite3_column_int64(q.s, c))}; break;
        case SQLITE_FLOAT: v[c] = {ValeurColonne::Nombre, "", sqlite3_column_double(q.s, c)}; break;
        case SQLITE_TEXT: v[c] = {ValeurColonne::Texte, reinterpret_cast<const char*>(sqlite3_column_text(q.s, c)), 0}; break;
        // A blob is replaced by this phrase as text, so in a numeric column VerifieEnregistrement
        // refuses it and quotes the phrase in its message.
        default: v[c] = {ValeurColonne::Texte, "données binaires", 0};
      }
    }
    VerifieEnregistrement(v, fichier);
    outils.push_back(std::move(v));
  }
  // The loop also ends on an error, not only at the last row. The failing record is the one after
  // those already stored, hence the + 1.
  if (r != SQLITE_DONE) erreur("table Outils, enregistrement " + std::to_string(outils.size() + 1) + " : ");
  return outils;
}

// Goes through Ouvre, so the file must be writable and intact, but the order of the columns is not
// checked here.
std::vector<std::string> ColonnesOutils(const std::string& chemin) {
  Base b = Ouvre(chemin);
  return Colonnes(b.get());
}

namespace {

// The written positions of the library at `chemin`, refused when its columns stand out of order
// (they would be written crosswise).
std::vector<std::pair<int, std::string>> PositionsEcrites(sqlite3* b, const std::string& chemin,
                                                          const std::vector<ValeurColonne>& valeurs) {
  const auto noms = Colonnes(b);
  // A table shorter than the older layout skips the order check and is left to Positions, whose
  // error names the first written position it lacks.
  if (static_cast<int>(noms.size()) >= kColonnesAnciennes)
    VerifieColonnes(noms, rt::NativePath(chemin).filename().string());
  return Positions(noms, valeurs);
}

}  // namespace

long long AjouteOutil(const std::string& chemin, const std::vector<ValeurColonne>& valeurs) {
  Base b = Ouvre(chemin);
  return Transaction(b.get(), [&] {
    const auto pos = PositionsEcrites(b.get(), chemin, valeurs);
    std::string cols, marques;
    // Names and marks grow together, so the mark of rank i + 1 belongs to pos[i]. Two columns A
    // and B give ("A","B") and (?,?).
    for (const auto& [p, nom] : pos) {
      cols += (cols.empty() ? "" : ",") + Quote(nom);
      marques += marques.empty() ? "?" : ",?";
    }
    {
      // The enclosing block finalizes the INSERT before the new row is read back.
      Requete q(b.get(), "INSERT INTO \"Outils\" (" + cols + ") VALUES (" + marques + ")");
      for (size_t i = 0; i < pos.size(); ++i) Lie(b.get(), q.s, static_cast<int>(i + 1), valeurs[pos[i].first]);
      if (sqlite3_step(q.s) != SQLITE_DONE) ErreurBase(b.get());
    }
    // The caller needs the value of the index column, so it is looked up through the rowid of the
    // row just inserted instead of assuming that the two are equal.
    Requete q(b.get(), "SELECT " + Quote(kNomIndex) + " FROM \"Outils\" WHERE rowid = ?");
    sqlite3_bind_int64(q.s, 1, sqlite3_last_insert_rowid(b.get()));
    if (sqlite3_step(q.s) != SQLITE_ROW) ErreurBase(b.get());
    return static_cast<long long>(sqlite3_column_int64(q.s, 0));
  });
}

void ModifieOutil(const std::string& chemin, long long index, const std::vector<ValeurColonne>& valeurs) {
  Base b = Ouvre(chemin);
  Transaction(b.get(), [&] {
    const auto pos = PositionsEcrites(b.get(), chemin, valeurs);
    std::string sets;
    for (const auto& [p, nom] : pos) sets += (sets.empty() ? "" : ",") + Quote(nom) + " = ?";
    Requete q(b.get(), "UPDATE \"Outils\" SET " + sets + " WHERE " + Quote(kNomIndex) + " = ?");
    for (size_t i = 0; i < pos.size(); ++i) Lie(b.get(), q.s, static_cast<int>(i + 1), valeurs[pos[i].first]);
    // The key's mark comes after those of the SET list: with 2 columns written, the index is bound
    // at rank 3.
    sqlite3_bind_int64(q.s, static_cast<int>(pos.size() + 1), index);
    if (sqlite3_step(q.s) != SQLITE_DONE) ErreurBase(b.get());
    // SQLite counts a matched row even if its values stay the same, so 0 means that the index does
    // not exist. More than one row is refused as well, and raising inside the transaction undoes
    // the update.
    if (sqlite3_changes(b.get()) != 1) rt::Raise(kErrAucunEnregistrement, "Aucun enregistrement en cours.");
    return 0;
  });
}

// Only the index column is named, by its name, so the order of the other columns does not matter
// and is not checked.
void SupprimeOutil(const std::string& chemin, long long index) {
  Base b = Ouvre(chemin);
  Transaction(b.get(), [&] {
    Requete q(b.get(), "DELETE FROM \"Outils\" WHERE " + Quote(kNomIndex) + " = ?");
    sqlite3_bind_int64(q.s, 1, index);
    if (sqlite3_step(q.s) != SQLITE_DONE) ErreurBase(b.get());
    // Raising here rolls the delete back, so an index shared by several rows removes none of them.
    if (sqlite3_changes(b.get()) != 1) rt::Raise(kErrAucunEnregistrement, "Aucun enregistrement en cours.");
    return 0;
  });
}

void CopieBibliotheque(const std::string& prototype, const std::string& cible) {
  namespace fs = std::filesystem;
  const fs::path source = rt::NativePath(prototype);
  const fs::path dest = rt::NativePath(cible);
  fs::create_directories(dest.parent_path());
  // The copy is made beside the target and then renamed over it, so an interrupted copy leaves at
  // most a .tmp file and never a truncated library under the final name. A leftover .tmp is
  // overwritten by the next attempt.
  const fs::path tmp = dest.string() + ".tmp";
  std::error_code ec;
  fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, dest, ec);
  if (ec) {
    // A separate code is used for the clean-up so that ec still holds the cause of the failure for
    // the message below.
    std::error_code ignore;
    fs::remove(tmp, ignore);
    rt::Raise(rt::errPathFileAccess, ec.message());
  }
}

}  // namespace vekoutil
