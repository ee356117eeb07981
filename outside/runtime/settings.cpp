#include "runtime/settings.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace rt {

namespace {
struct Row {
  int hive;
  std::string key, name, value;
};

std::string& FileOverride() {
  static std::string f;
  return f;
}

// Tabs, line ends and '%' are written as %09, %0A, %0D and %25.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\n': out += "%0A"; break;
      case '\r': out += "%0D"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const std::string h = s.substr(i + 1, 2);
      char c = 0;
      if (h == "25") c = '%';
      else if (h == "09") c = '\t';
      else if (h == "0A") c = '\n';
      else if (h == "0D") c = '\r';
      if (c) {
        out.push_back(c);
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::vector<Row> Load() {
  std::vector<Row> rows;
  const fs::path f = SettingsFile();
  if (!FileExists(f)) return rows;
  for (const std::string& line : ReadLines(f)) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (parts.size() != 4 || (parts[0] != "1" && parts[0] != "2")) continue;  // not ours
    rows.push_back({parts[0] == "1" ? 1 : 2, Unescape(parts[1]), Unescape(parts[2]), Unescape(parts[3])});
  }
  return rows;
}

void Store(const std::vector<Row>& rows) {
  const fs::path f = SettingsFile();
  std::error_code ec;
  fs::create_directories(f.parent_path(), ec);
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const Row& r : rows)
    lines.push_back(std::to_string(r.hive) + "\t" + Escape(r.key) + "\t" + Escape(r.name) + "\t" +
                    Escape(r.value));
  WriteLines(f, lines, Encoding::Utf8);
}

bool Match(const Row& r, int hive, const std::string& key, const std::string& name) {
  return r.hive == hive && SameNameIgnoringCase(r.key, key) && SameNameIgnoringCase(r.name, name);
}

void CheckHive(int hive) {
  if (hive != HKEY_CURRENT_USER_CODE && hive != HKEY_LOCAL_MACHINE_CODE) Raise(errInvalidCall);
}
}  // namespace

std::string SettingsFile() {
  if (!FileOverride().empty()) return FileOverride();
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/ardel/registre.txt";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/ardel/registre.txt";
  return "ardel-registre.txt";
}

void SetSettingsFile(const std::string& path) { FileOverride() = path; }

std::string UserFolder() {
  std::filesystem::path f = std::filesystem::absolute(SettingsFile()).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  return f.string();
}

std::optional<std::string> ReadSetting(int hive, const std::string& key, const std::string& name) {
  CheckHive(hive);
  for (const Row& r : Load())
    if (Match(r, hive, key, name)) return r.value;
  return std::nullopt;
}

void WriteSetting(int hive, const std::string& key, const std::string& name, const std::string& value) {
  CheckHive(hive);
  std::vector<Row> rows = Load();
  for (Row& r : rows)
    if (Match(r, hive, key, name)) {
      r.value = value;
      Store(rows);
      return;
    }
  rows.push_back({hive, key, name, value});
  Store(rows);
}

void DeleteSetting(int hive, const std::string& key, const std::string& name) {
  CheckHive(hive);
  std::vector<Row> rows = Load();
  std::erase_if(rows, [&](const Row& r) { return Match(r, hive, key, name); });
  Store(rows);
}

std::string ReadRegString(int hive, const std::string& key, const std::string& name) {
  if (hive != 1 && hive != 2) return "";
  try {
    auto v = ReadSetting(hive, key, name);
    if (!v || v->size() > 255) return "";
    return v->substr(0, v->find('\0'));
  } catch (...) {
    return "";
  }
}

}  // namespace rt
