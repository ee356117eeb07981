// The document file: one SQLite database, a table per record kind with one column per member,
// value collections and wires as blobs. SQLite keeps the file consistent; Sauver writes a
// temporary file and renames it over the target, Charger reads into a new document and only
// then takes its content, so neither leaves a half state behind.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <filesystem>
#include <fstream>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/userfiles.h"

namespace fs = std::filesystem;

static_assert(std::endian::native == std::endian::little, "the document file stores little-endian values");

namespace model {

namespace {

constexpr const char* kFormat = "ARDEL CAM DOCUMENT";
constexpr int kVersion = 1;
constexpr int errBadFileFormat = 321;

[[noreturn]] void Fail(int number, const std::string& fault, const std::string& path) {
  rt::Raise(number, fault + " : " + path);
}

// ---- blobs -------------------------------------------------------------------------------

void PutU32(std::string& b, std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

struct Reader {
  const char* p;
  const char* end;
  bool ok = true;
  std::uint32_t U32() {
    if (end - p < 4) return ok = false, 0;
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  const char* Take(size_t n) {
    if (static_cast<size_t>(end - p) < n) return ok = false, nullptr;
    const char* r = p;
    p += n;
    return r;
  }
};

// Values: count, text count, the numbers, then (position, length, bytes) per text item.
std::string EncodeValues(const rt::ValueCollection& v) {
  std::string b;
  const auto& raw = v.raw();
  std::vector<std::uint32_t> textPos;
  if (v.HasTexts())
    for (long i = 1; i <= v.Count(); ++i)
      if (v.IsText(i)) textPos.push_back(static_cast<std::uint32_t>(i));
  b.reserve(8 + raw.size() * 8);
  PutU32(b, static_cast<std::uint32_t>(raw.size()));
  PutU32(b, static_cast<std::uint32_t>(textPos.size()));
  const size_t at = b.size();
  b.append(reinterpret_cast<const char*>(raw.data()), raw.size() * 8);
  for (std::uint32_t pos : textPos) {
    std::memset(&b[at + (pos - 1) * 8], 0, 8);
    const std::string s = std::get<std::string>(v.ItemVariant(pos));
    PutU32(b, pos);
    PutU32(b, static_cast<std::uint32_t>(s.size()));
    b += s;
  }
  return b;
}

bool DecodeValues(const void* data, int size, rt::ValueCollection& out) {
  out.Clear();
  if (size == 0) return true;
  Reader r{static_cast<const char*>(data), static_cast<const char*>(data) + size};
  const std::uint32_t n = r.U32(), nt = r.U32();
  const char* nums = r.Take(static_cast<size_t>(n) * 8);
  if (!r.ok) return false;
  std::vector<std::pair<std::uint32_t, std::string>> texts;
  for (std::uint32_t k = 0; k < nt; ++k) {
    const std::uint32_t pos = r.U32(), len = r.U32();
    const char* s = r.Take(len);
    if (!r.ok || pos < 1 || pos > n) return false;
    texts.emplace_back(pos, std::string(s, len));
  }
  if (r.p != r.end) return false;
  if (texts.empty()) {
    out.Append(reinterpret_cast<const double*>(nums), n);  // memcpy-able: blob alignment is ours
    return true;
  }
  size_t t = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    if (t < texts.size() && texts[t].first == i) {
      out.AddText(texts[t++].second);
    } else {
      double d;
      std::memcpy(&d, nums + (i - 1) * 8, 8);
      out.Add(d);
    }
  }
  return true;
}

std::string EncodeLongs(const rt::Collection<Long>& c) {
  std::string b;
  for (Long v : c) b.append(reinterpret_cast<const char*>(&v), 4);
  return b;
}
bool DecodeLongs(const void* data, int size, rt::Collection<Long>& out) {
  if (size % 4) return false;
  for (int i = 0; i < size; i += 4) {
    Long v;
    std::memcpy(&v, static_cast<const char*>(data) + i, 4);
    out.Add(v);
  }
  return true;
}
std::string EncodeStrings(const rt::Collection<std::string>& c) {
  std::string b;
  for (const auto& s : c) {
    PutU32(b, static_cast<std::uint32_t>(s.size()));
    b += s;
  }
  return b;
}
bool DecodeStrings(const void* data, int size, rt::Collection<std::string>& out) {
  Reader r{static_cast<const char*>(data), static_cast<const char*>(data) + size};
  while (r.ok && r.p < r.end) {
    const std::uint32_t len = r.U32();
    const char* s = r.Take(len);
    if (r.ok) out.Add(std::string(s, len));
  }
  return r.ok;
}

// ---- SQLite helpers ----------------------------------------------------------------------

class Db {
public:
  Db(const std::string& file, int flags, const std::string& shownPath) : path_(shownPath) {
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string msg = db_ ? sqlite3_errmsg(db_) : "";
      sqlite3_close(db_);
      db_ = nullptr;
      Fail(rt::errPathFileAccess, "Ouverture du document impossible (" + msg + ")", path_);
    }
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "";
      sqlite3_free(err);
      Error(msg);
    }
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Error(sqlite3_errmsg(db_));
    return st;
  }
  [[noreturn]] void Error(const std::string& msg) {
    const int code = sqlite3_extended_errcode(db_) & 0xFF;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
      Fail(errBadFileFormat, "Document endommagé ou tronqué (" + msg + ")", path_);
    if (reading_) Fail(errBadFileFormat, "Document illisible (" + msg + ")", path_);
    Fail(rt::errPathFileAccess, "Enregistrement du document impossible (" + msg + ")", path_);
  }
  sqlite3* get() { return db_; }
  bool reading_ = false;

private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

struct Stmt {
  explicit Stmt(sqlite3_stmt* s) : st(s) {}
  ~Stmt() { sqlite3_finalize(st); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  sqlite3_stmt* st;
};

template <class R>
std::string CreateSql(const char* table, const std::vector<std::string>& extra) {
  std::string sql = std::string("CREATE TABLE ") + table + " (pos INTEGER PRIMARY KEY";
  for (const auto& f : R::Fields()) {
    sql += ", \"";
    sql += f.name;
    sql += "\"";
    sql += std::holds_alternative<String R::*>(f.member)   ? " TEXT"
           : std::holds_alternative<Double R::*>(f.member) ? " REAL"
                                                           : " INTEGER";
  }
  for (const auto& e : extra) sql += ", \"" + e + "\" BLOB";
  return sql + ")";
}

template <class R>
std::string InsertSql(const char* table, size_t extra) {
  std::string sql = std::string("INSERT INTO ") + table + " VALUES (?";
  for (size_t i = 0; i < R::Fields().size() + extra; ++i) sql += ",?";
  return sql + ")";
}

template <class R>
void BindFields(sqlite3_stmt* st, const R& r, int first) {
  int i = first;
  for (const auto& f : R::Fields()) {
    std::visit(
        [&](auto m) {
          using T = std::decay_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, String>)
            sqlite3_bind_text(st, i, (r.*m).data(), static_cast<int>((r.*m).size()), SQLITE_TRANSIENT);
          else if constexpr (std::is_same_v<T, Double>)
            sqlite3_bind_double(st, i, r.*m);
          else
            sqlite3_bind_int64(st, i, r.*m);
        },
        f.member);
    ++i;
  }
}

// Where each member's value stands in a row of `SELECT *`: columns are found by name, so a
// table whose columns were renamed, dropped or moved is read right or refused, never shifted.
struct Columns {
  std::vector<int> fields;  // per member of R::Fields()
  std::vector<int> extras;  // per extra column
};

template <class R>
Columns ColumnsOf(sqlite3_stmt* st, const char* table, const std::vector<std::string>& extras, Db& db) {
  const int n = sqlite3_column_count(st);
  auto find = [&](const std::string& name) {
    for (int c = 0; c < n; ++c)
      if (const char* x = sqlite3_column_name(st, c); x && name == x) return c;
    db.Error("colonne " + name + " absente de la table " + table);
  };
  Columns cols;
  for (const auto& f : R::Fields()) cols.fields.push_back(find(f.name));
  for (const auto& e : extras) cols.extras.push_back(find(e));
  return cols;
}

// The value's storage class against the member's kind: text for a String, a number for the
// others (SQLite would read "douze" as 0 without a word).
void CheckKind(sqlite3_stmt* st, int c, bool text, const char* table, const char* name, Db& db) {
  const int t = sqlite3_column_type(st, c);
  if (text ? (t == SQLITE_TEXT || t == SQLITE_NULL) : (t == SQLITE_INTEGER || t == SQLITE_FLOAT)) return;
  db.Error(std::string(text ? "texte attendu dans " : "nombre attendu dans ") + table + "." + name);
}

// Who a record is, for the messages that name it.
template <class R>
std::string Qui(const R&) {
  return "";
}
std::string Qui(const ModeleOutil& t) { return " (outil " + std::to_string(t.IdOutil) + " " + t.Designation + ")"; }

// A value no record of the kind can hold ("" when none): a tool's dimensions are not below 0.
template <class R>
std::string FauteEnregistrement(const R&) {
  return "";
}
std::string FauteEnregistrement(const ModeleOutil& t) {
  const std::pair<const char*, Double> dims[] = {
      {"Diametre", t.Diametre}, {"diam2", t.diam2}, {"RayonBec", t.RayonBec}, {"LongUtil", t.LongUtil}};
  for (const auto& [nom, v] : dims)
    if (v < 0) return std::string("valeur négative dans outils.") + nom + Qui(t);
  return "";
}

template <class R>
void ReadFields(sqlite3_stmt* st, R& r, const Columns& cols, const char* table, Db& db) {
  size_t k = 0;
  for (const auto& f : R::Fields()) {
    const int i = cols.fields[k++];
    std::visit(
        [&](auto m) {
          using T = std::decay_t<decltype(r.*m)>;
          CheckKind(st, i, std::is_same_v<T, String>, table, f.name, db);
          if constexpr (std::is_same_v<T, String>) {
            const auto* t = sqlite3_column_text(st, i);
            r.*m = t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)) : "";
          } else if constexpr (std::is_same_v<T, Double>) {
            r.*m = sqlite3_column_double(st, i);
          } else {
            // A whole number only: 2.5 in a count is as wrong as text.
            if (sqlite3_column_type(st, i) != SQLITE_INTEGER) {
              const double d = sqlite3_column_double(st, i);
              if (d != std::trunc(d)) db.Error(std::string("nombre entier attendu dans ") + table + "." + f.name);
              if (!(d >= std::numeric_limits<T>::min() && d <= std::numeric_limits<T>::max()))
                db.Error(std::string("valeur hors limites pour ") + f.name);
            }
            const sqlite3_int64 v = sqlite3_column_int64(st, i);
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
              db.Error(std::string("valeur hors limites pour ") + f.name);
            r.*m = static_cast<T>(v);
          }
        },
        f.member);
  }
  // Every number is finite (SQLite keeps an infinity as written); a record's own faults after.
  for (const auto& f : R::Fields())
    std::visit(
        [&](auto m) {
          using T = std::decay_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, Double>)
            if (!std::isfinite(r.*m)) db.Error(std::string("valeur hors limites dans ") + table + "." + f.name + Qui(r));
        },
        f.member);
  if (const std::string faute = FauteEnregistrement(r); !faute.empty()) db.Error(faute);
}

// Blob columns: a blob, or nothing (NULL) for an empty one.
void CheckBlobs(sqlite3_stmt* st, const std::vector<int>& cols, const std::vector<std::string>& names,
                const char* table, Db& db) {
  for (size_t k = 0; k < cols.size(); ++k) {
    const int t = sqlite3_column_type(st, cols[k]);
    if (t != SQLITE_BLOB && t != SQLITE_NULL) db.Error("données binaires attendues dans " + std::string(table) + "." + names[k]);
  }
}

void BindBlob(sqlite3_stmt* st, int i, const std::string& b) {
  sqlite3_bind_blob64(st, i, b.data(), b.size(), SQLITE_TRANSIENT);
}

void Step(Db& db, sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) db.Error(sqlite3_errmsg(db.get()));
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
}

// Extra columns per record kind, written after the plain members.
struct Extras {
  std::vector<std::string> names;
};

template <class R>
Extras ExtrasOf() {
  if constexpr (std::is_same_v<R, ModeleEntite>) return {{"colIDOper", "colFace", "colProfils"}};
  else if constexpr (std::is_same_v<R, ModeleOperation>) return {{"colTrajet", "colTrajet2", "FilTrajet", "FilTrajet2"}};
  else return {};
}

template <class R>
void BindExtras(sqlite3_stmt* st, const R& r, int i) {
  if constexpr (std::is_same_v<R, ModeleEntite>) {
    BindBlob(st, i, EncodeLongs(*r.colIDOper));
    BindBlob(st, i + 1, EncodeStrings(*r.colFace));
    BindBlob(st, i + 2, EncodeValues(*r.colProfils));
  } else if constexpr (std::is_same_v<R, ModeleOperation>) {
    BindBlob(st, i, EncodeValues(*r.colTrajet));
    BindBlob(st, i + 1, EncodeValues(*r.colTrajet2));
    for (int k = 0; k < 2; ++k) {
      const auto& w = k == 0 ? r.FilTrajet : r.FilTrajet2;
      if (w)
        BindBlob(st, i + 2 + k, EncodePath(*w));
      else
        sqlite3_bind_null(st, i + 2 + k);
    }
  }
}

template <class R>
bool ReadExtras(sqlite3_stmt* st, R& r, const std::vector<int>& col) {
  // Extra number k stands in column col[k].
  auto blob = [&](int k) { return sqlite3_column_blob(st, col[k]); };
  auto size = [&](int k) { return sqlite3_column_bytes(st, col[k]); };
  if constexpr (std::is_same_v<R, ModeleEntite>) {
    return DecodeLongs(blob(0), size(0), *r.colIDOper) && DecodeStrings(blob(1), size(1), *r.colFace) &&
           DecodeValues(blob(2), size(2), *r.colProfils);
  } else if constexpr (std::is_same_v<R, ModeleOperation>) {
    if (!DecodeValues(blob(0), size(0), *r.colTrajet) || !DecodeValues(blob(1), size(1), *r.colTrajet2))
      return false;
    for (int k = 0; k < 2; ++k) {
      auto& w = k == 0 ? r.FilTrajet : r.FilTrajet2;
      if (sqlite3_column_type(st, col[2 + k]) == SQLITE_NULL) continue;
      w = DecodePath(std::string(static_cast<const char*>(blob(2 + k)), size(2 + k)));
      if (!w) return false;
    }
    return true;
  } else {
    (void)st, (void)r, (void)col;
    return true;
  }
}

template <class R>
void WriteTable(Db& db, const char* table, const rt::Collection<std::shared_ptr<R>>& items) {
  const Extras ex = ExtrasOf<R>();
  db.Exec(CreateSql<R>(table, ex.names));
  Stmt st(db.Prepare(InsertSql<R>(table, ex.names.size())));
  long pos = 0;
  for (const auto& r : items) {
    sqlite3_bind_int64(st.st, 1, ++pos);
    BindFields(st.st, rt::Obj(r), 2);
    BindExtras(st.st, *r, 2 + static_cast<int>(R::Fields().size()));
    Step(db, st.st);
  }
}

template <class R>
void ReadTable(Db& db, const char* table, rt::Collection<std::shared_ptr<R>>& items) {
  Stmt st(db.Prepare(std::string("SELECT * FROM ") + table + " ORDER BY pos"));
  const Extras ex = ExtrasOf<R>();
  const Columns cols = ColumnsOf<R>(st.st, table, ex.names, db);
  int rc;
  while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    auto r = std::make_shared<R>();
    ReadFields(st.st, *r, cols, table, db);
    CheckBlobs(st.st, cols.extras, ex.names, table, db);
    if (!ReadExtras(st.st, *r, cols.extras)) db.Error(std::string("données incohérentes dans ") + table);
    items.Add(std::move(r));
  }
  if (rc != SQLITE_DONE) db.Error(sqlite3_errmsg(db.get()));
}

std::string MetaValue(Db& db, const char* key) {
  Stmt st(db.Prepare("SELECT value FROM ardel_meta WHERE key = ?"));
  sqlite3_bind_text(st.st, 1, key, -1, SQLITE_STATIC);
  std::string v;
  const int rc = sqlite3_step(st.st);
  if (rc == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st.st, 0);
    v = t ? reinterpret_cast<const char*>(t) : "";
  } else if (rc != SQLITE_DONE) {
    db.Error(sqlite3_errmsg(db.get()));
  }
  return v;
}

bool LooksLikeSqlite(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char head[16] = {};
  in.read(head, 16);
  return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// SQLite leaves a journal beside a file whose writing was cut off (a document written in place
// by another program); opening the file for writing rolls the unfinished change back, as any
// SQLite program would. A journal that cannot be applied is named in the refusal.
void RollBackJournal(const fs::path& file, const std::string& path) {
  const fs::path journal = file.string() + "-journal";
  std::error_code ec;
  const auto size = fs::file_size(journal, ec);
  if (ec || size == 0) return;
  sqlite3* db = nullptr;
  std::string fault;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    fault = db ? sqlite3_errmsg(db) : "ouverture impossible";
  } else {
    char* err = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK)
      fault = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
  }
  sqlite3_close(db);
  if (!fault.empty())
    Fail(rt::errPathFileAccess,
         "Écriture interrompue : le journal " + journal.string() + " ne peut être appliqué (" + fault + ")", path);
}

// The current phase without the animation's sign (the lowest Long has no opposite: kept).
Long PhasePositive(Long n) { return n < 0 && n != std::numeric_limits<Long>::min() ? -n : n; }

// Position of NumPhaseCour among the document's fields, from 0.
int ColonneNumPhaseCour() {
  const auto& f = ModeleDocument::Fields();
  for (size_t i = 0; i < f.size(); ++i)
    if (std::string_view(f[i].name) == "NumPhaseCour") return static_cast<int>(i);
  throw std::logic_error("NumPhaseCour absent des champs du document");
}

}  // namespace

}  // namespace model

using namespace model;

void ModeleDocument::Sauver(const std::string& path) {
  rt::StagedFiles files;
  StageSave(path, files);
  std::error_code ec;
  if (!files.Commit(ec)) Fail(rt::errPathFileAccess, "Enregistrement du document impossible (" + ec.message() + ")", path);
}

void ModeleDocument::StageSave(const std::string& path, rt::StagedFiles& files) {
  const fs::path target = rt::NativePath(path);
  // What saves killed before their rename left beside the document goes first.
  rt::RemoveStaleTemporaries(target);
  const fs::path temp = rt::SaveTemporary(target);
  std::error_code ec;
  fs::remove(temp, ec);
  try {
    {
      Db db(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path);
      db.Exec("PRAGMA page_size = 16384; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
      db.Exec("BEGIN");
      db.Exec("CREATE TABLE ardel_meta (key TEXT PRIMARY KEY, value TEXT)");
      {
        Stmt st(db.Prepare("INSERT INTO ardel_meta VALUES (?, ?)"));
        const std::pair<std::string, std::string> meta[] = {
            {"format", kFormat},
            {"version", std::to_string(kVersion)},
            {"phases", std::to_string(Phases->Count())},
            {"entites", std::to_string(Entites->Count())},
            {"origines", std::to_string(Origines->Count())},
            {"operations", std::to_string(Operations->Count())},
            {"outils", std::to_string(Outils->Count())},
            {"composants", std::to_string(Composants->Count())},
        };
        for (const auto& [k, v] : meta) {
          sqlite3_bind_text(st.st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st.st, 2, v.c_str(), -1, SQLITE_TRANSIENT);
          Step(db, st.st);
        }
      }
      db.Exec(CreateSql<ModeleDocument>("document", {"GeomCour"}));
      {
        Stmt st(db.Prepare(InsertSql<ModeleDocument>("document", 1)));
        sqlite3_bind_int64(st.st, 1, 1);
        BindFields(st.st, *this, 2);
        // A running animation marks the current phase by negating its number; the file keeps
        // the phase itself.
        sqlite3_bind_int64(st.st, 2 + ColonneNumPhaseCour(), PhasePositive(NumPhaseCour));
        BindBlob(st.st, 2 + static_cast<int>(Fields().size()), EncodeValues(*GeomCour));
        Step(db, st.st);
      }
      WriteTable(db, "phases", *Phases);
      WriteTable(db, "entites", *Entites);
      WriteTable(db, "origines", *Origines);
      WriteTable(db, "operations", *Operations);
      WriteTable(db, "outils", *Outils);
      WriteTable(db, "composants", *Composants);
      db.Exec("COMMIT");
    }
    files.Add(temp, target);
  } catch (...) {
    fs::remove(temp, ec);
    throw;
  }
}

void ModeleDocument::Charger(const std::string& path) {
  const fs::path file = rt::NativePath(path);
  if (!fs::is_regular_file(file)) Fail(rt::errFileNotFound, "Fichier introuvable", path);
  if (!LooksLikeSqlite(file)) Fail(errBadFileFormat, "Ce fichier n'est pas un document ARDEL", path);

  RollBackJournal(file, path);

  ModeleDocument loaded;
  {
    Db db(file.string(), SQLITE_OPEN_READONLY, path);
    db.reading_ = true;
    // A file of another kind of database has no meta table.
    {
      Stmt st(db.Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'ardel_meta'"));
      if (sqlite3_step(st.st) != SQLITE_ROW || sqlite3_column_int(st.st, 0) != 1)
        Fail(errBadFileFormat, "Ce fichier n'est pas un document ARDEL", path);
    }
    if (MetaValue(db, "format") != kFormat) Fail(errBadFileFormat, "Ce fichier n'est pas un document ARDEL", path);
    const std::string version = MetaValue(db, "version");
    // Digits only, and few enough to be a number: "99999999999999999999" is not a version.
    int number = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), number);
    if (version.empty() || ec != std::errc() || end != version.data() + version.size() || version[0] == '-')
      Fail(errBadFileFormat, "Version de document illisible", path);
    if (number > kVersion)
      Fail(errBadFileFormat, "Document d'une version plus récente (" + version + ")", path);
    {
      Stmt st(db.Prepare("PRAGMA quick_check"));
      const int rc = sqlite3_step(st.st);
      const auto* t = rc == SQLITE_ROW ? sqlite3_column_text(st.st, 0) : nullptr;
      if (!t || std::strcmp(reinterpret_cast<const char*>(t), "ok") != 0)
        Fail(errBadFileFormat, "Document endommagé ou tronqué", path);
    }
    {
      Stmt st(db.Prepare("SELECT * FROM document"));
      const Columns cols = ColumnsOf<ModeleDocument>(st.st, "document", {"GeomCour"}, db);
      if (sqlite3_step(st.st) != SQLITE_ROW) db.Error("en-tête absent");
      ReadFields(st.st, loaded, cols, "document", db);
      CheckBlobs(st.st, cols.extras, {"GeomCour"}, "document", db);
      // Files saved during an animation hold the negated number.
      loaded.NumPhaseCour = PhasePositive(loaded.NumPhaseCour);
      const int g = cols.extras[0];
      if (!DecodeValues(sqlite3_column_blob(st.st, g), sqlite3_column_bytes(st.st, g), *loaded.GeomCour))
        db.Error("géométrie courante incohérente");
    }
    ReadTable(db, "phases", *loaded.Phases);
    ReadTable(db, "entites", *loaded.Entites);
    ReadTable(db, "origines", *loaded.Origines);
    ReadTable(db, "operations", *loaded.Operations);
    ReadTable(db, "outils", *loaded.Outils);
    ReadTable(db, "composants", *loaded.Composants);
    const std::pair<const char*, long> counts[] = {
        {"phases", loaded.Phases->Count()},         {"entites", loaded.Entites->Count()},
        {"origines", loaded.Origines->Count()},     {"operations", loaded.Operations->Count()},
        {"outils", loaded.Outils->Count()},         {"composants", loaded.Composants->Count()},
    };
    for (const auto& [k, n] : counts)
      if (MetaValue(db, k) != std::to_string(n)) db.Error(std::string("nombre d'enregistrements incohérent (") + k + ")");
    // The current phase is one of the document's phases (0: none chosen yet).
    if (loaded.NumPhaseCour != 0) {
      bool found = false;
      for (const auto& ph : *loaded.Phases) found = found || ph->NumPhase == loaded.NumPhaseCour;
      if (!found) db.Error("phase courante " + std::to_string(loaded.NumPhaseCour) + " absente");
    }
  }

  // Everything read: take it. The collections are the document's own, so holders of the old
  // ones keep what they had.
  CopyFields(loaded, *this);
  Phases = loaded.Phases;
  Entites = loaded.Entites;
  Origines = loaded.Origines;
  Operations = loaded.Operations;
  Outils = loaded.Outils;
  Composants = loaded.Composants;
  GeomCour = loaded.GeomCour;
}

void ModeleDocument::MiseAJour() {
  if (OnMiseAJour) OnMiseAJour();
}
