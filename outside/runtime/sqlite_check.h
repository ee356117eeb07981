#pragma once
// SQLite's quick integrity check, run when one of our database files is opened: a file cut
// short or with a damaged page is refused naming the file, rather than read in part (rows left
// blank, a count short). Header-only: the libraries that use it already link SQLite.
#include <sqlite3.h>

#include <string>

namespace rt {

// "" when the database is sound, else SQLite's first finding ("database disk image is malformed",
// "Page 7: btreeInitPage() returns error code 11", ...).
inline std::string SqliteQuickCheck(sqlite3* db) {
  if (!db) return "base non ouverte";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) != SQLITE_OK) {
    std::string why = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return why;
  }
  std::string out;
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    const std::string r = t ? reinterpret_cast<const char*>(t) : "";
    if (r != "ok") out = r.empty() ? "contrôle d'intégrité en échec" : r;
  } else if (rc != SQLITE_DONE) {
    out = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  return out;
}

}  // namespace rt
