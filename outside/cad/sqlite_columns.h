#pragma once
// Checked reads of the document file's columns. SQLite converts a value of any storage class to
// the type asked for ("douze" read as an integer gives 0), so a damaged file would load with
// made-up values: each read checks the value's storage class against the column's kind and a
// mismatch is a fault naming the column.
#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace cad {

struct ColumnFault {
  std::string what;
};

inline std::string ColumnName(sqlite3_stmt* st, int c) {
  const char* n = sqlite3_column_name(st, c);
  return n ? n : std::to_string(c);
}

// An INTEGER value within int.
inline int ColumnInt(sqlite3_stmt* st, int c) {
  if (sqlite3_column_type(st, c) != SQLITE_INTEGER) throw ColumnFault{"nombre entier attendu (" + ColumnName(st, c) + ")"};
  const sqlite3_int64 v = sqlite3_column_int64(st, c);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw ColumnFault{"nombre hors limites (" + ColumnName(st, c) + ")"};
  return static_cast<int>(v);
}

// A REAL or INTEGER value.
inline double ColumnReal(sqlite3_stmt* st, int c) {
  const int t = sqlite3_column_type(st, c);
  if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) throw ColumnFault{"nombre attendu (" + ColumnName(st, c) + ")"};
  return sqlite3_column_double(st, c);
}

// TEXT, or NULL read as "".
inline std::string ColumnText(sqlite3_stmt* st, int c) {
  const int t = sqlite3_column_type(st, c);
  if (t == SQLITE_NULL) return {};
  if (t != SQLITE_TEXT) throw ColumnFault{"texte attendu (" + ColumnName(st, c) + ")"};
  const auto* p = sqlite3_column_text(st, c);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, c)) : std::string();
}

// BLOB, or NULL read as empty.
inline std::string ColumnBlob(sqlite3_stmt* st, int c) {
  const int t = sqlite3_column_type(st, c);
  if (t == SQLITE_NULL) return {};
  if (t != SQLITE_BLOB) throw ColumnFault{"données binaires attendues (" + ColumnName(st, c) + ")"};
  const void* p = sqlite3_column_blob(st, c);
  return p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(st, c)) : std::string();
}

// A BLOB of whole doubles (NULL: none).
inline std::vector<double> ColumnDoubles(sqlite3_stmt* st, int c) {
  const std::string b = ColumnBlob(st, c);
  if (b.size() % sizeof(double) != 0) throw ColumnFault{"suite de nombres tronquée (" + ColumnName(st, c) + ")"};
  std::vector<double> v(b.size() / sizeof(double));
  if (!v.empty()) std::memcpy(v.data(), b.data(), b.size());
  return v;
}

}  // namespace cad
