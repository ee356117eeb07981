#include "runtime/settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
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

// The file as read: every line kept with its bytes, so that lines the store does not own
// (comments, other tools' lines, a fifth field) are written back exactly as they were. Each
// line is decoded on its own: one Windows-1252 line does not turn the others' UTF-8 into
// Windows-1252. The file is read again only when it changed (identity, size or time). File
// times move in coarse steps, so a copy read within two seconds of the file's time is not
// trusted: a second write in the same step would look unchanged.
struct Line {
  std::string bytes;       // as in the file, without its line end
  std::optional<Row> row;  // a line of ours
};

struct Stamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Stamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

constexpr time_t kRacySeconds = 2;

struct Cache {
  std::string path;
  Stamp stamp;
  time_t read_at = 0;
  bool valid = false;
  std::vector<Line> lines;
};

std::mutex& StoreLock() {
  static std::mutex m;
  return m;
}
Cache& TheCache() {
  static Cache c;
  return c;
}
std::size_t& Reads() {
  static std::size_t n = 0;
  return n;
}

Stamp StampOf(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

std::optional<Row> Parse(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    parts.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (parts.size() != 4 || (parts[0] != "1" && parts[0] != "2")) return std::nullopt;  // not ours
  return Row{parts[0] == "1" ? 1 : 2, Unescape(parts[1]), Unescape(parts[2]), Unescape(parts[3])};
}

std::vector<Line> Split(std::string bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t nl = bytes.find('\n', start);
    size_t len = (nl == std::string::npos ? bytes.size() : nl) - start;
    if (len > 0 && bytes[start + len - 1] == '\r') --len;
    Line l{bytes.substr(start, len), std::nullopt};
    l.row = Parse(IsValidUtf8(l.bytes) ? l.bytes : Cp1252ToUtf8(l.bytes));
    lines.push_back(std::move(l));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

constexpr off_t kOctetsMax = 16 * 1024 * 1024;

// The file's lines, read again only when the file changed. Called with the lock held.
std::vector<Line>& Load() {
  Cache& c = TheCache();
  const std::string path = SettingsFile();
  const Stamp now = StampOf(path);
  if (c.valid && c.path == path && c.stamp == now && (!now.exists || c.read_at - now.mtime.tv_sec >= kRacySeconds))
    return c.lines;
  c.valid = false;
  c.path = path;
  c.lines.clear();
  if (now.exists) {
    // Far more than any settings file holds: a bigger file is no settings file, and is refused
    // before it is read whole.
    if (now.size > kOctetsMax)
      Raise(errBadFileFormat, path + " : fichier de réglages de " + std::to_string(now.size) + " octets, plus de " +
                                  std::to_string(kOctetsMax / (1024 * 1024)) + " Mo : ce n'est pas un fichier de réglages");
    std::ifstream in(path, std::ios::binary);
    if (!in) Raise(errPathFileAccess);
    std::ostringstream ss;
    ss << in.rdbuf();
    ++Reads();
    c.lines = Split(ss.str());
  }
  c.stamp = now;
  c.read_at = ::time(nullptr);
  c.valid = true;
  return c.lines;
}

std::string LineOf(const Row& r) {
  return std::to_string(r.hive) + "\t" + Escape(r.key) + "\t" + Escape(r.name) + "\t" + Escape(r.value);
}

// Writes the lines back; the cache then holds them as the file now is.
void Store(std::vector<Line>& lines) {
  Cache& c = TheCache();
  const fs::path f = SettingsFile();
  std::error_code ec;
  fs::create_directories(f.parent_path(), ec);
  std::string text;
  for (const Line& l : lines) {
    text += l.bytes;
    text += "\r\n";
  }
  try {
    WriteFileAtomic(f, text);
  } catch (...) {
    c.valid = false;  // the file is what it was: read it again next time
    throw;
  }
  c.stamp = StampOf(f.string());
  c.read_at = ::time(nullptr);
  c.path = f.string();
  c.valid = true;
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

std::string UserFolder() { return std::filesystem::absolute(SettingsFile()).parent_path().string(); }

std::optional<std::string> ReadSetting(int hive, const std::string& key, const std::string& name) {
  CheckHive(hive);
  std::lock_guard<std::mutex> lock(StoreLock());
  for (const Line& l : Load())
    if (l.row && Match(*l.row, hive, key, name)) return l.row->value;
  return std::nullopt;
}

void WriteSetting(int hive, const std::string& key, const std::string& name, const std::string& value) {
  CheckHive(hive);
  std::lock_guard<std::mutex> lock(StoreLock());
  std::vector<Line>& lines = Load();
  Line* found = nullptr;
  for (Line& l : lines)
    if (!found && l.row && Match(*l.row, hive, key, name)) found = &l;
  const Row row{hive, found ? found->row->key : key, found ? found->row->name : name, value};
  if (found) {
    if (found->row->value == value) return;  // nothing to change
    const Line before = *found;
    *found = Line{LineOf(row), row};
    try {
      Store(lines);
    } catch (...) {
      *found = before;
      throw;
    }
  } else {
    lines.push_back(Line{LineOf(row), row});
    try {
      Store(lines);
    } catch (...) {
      lines.pop_back();
      throw;
    }
  }
}

void DeleteSetting(int hive, const std::string& key, const std::string& name) {
  CheckHive(hive);
  std::lock_guard<std::mutex> lock(StoreLock());
  std::vector<Line> lines = Load();
  const size_t before = lines.size();
  std::erase_if(lines, [&](const Line& l) { return l.row && Match(*l.row, hive, key, name); });
  if (lines.size() == before) return;
  Store(lines);
  TheCache().lines = std::move(lines);
}

std::size_t SettingsFileReads() {
  std::lock_guard<std::mutex> lock(StoreLock());
  return Reads();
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
