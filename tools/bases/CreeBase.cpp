// Builds a database of the installation folder from SQL text: vekoutil_base <out> <sql>...
// The file is written under a temporary name and renamed once complete.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vekoutil_base <database> <sql file>...\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path tmp = out.string() + ".tmp";
  std::filesystem::create_directories(out.parent_path());
  std::filesystem::remove(tmp);
  sqlite3* db = nullptr;
  if (sqlite3_open(tmp.string().c_str(), &db) != SQLITE_OK) {
    std::cerr << "cannot create " << tmp << "\n";
    return 1;
  }
  int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 2; i < argc && rc == SQLITE_OK; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    char* err = nullptr;
    rc = sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::cerr << argv[i] << ": " << (err ? err : "error") << "\n";
      sqlite3_free(err);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  if (rc != SQLITE_OK) {
    std::filesystem::remove(tmp);
    return 1;
  }
  std::filesystem::rename(tmp, out);
  return 0;
}
