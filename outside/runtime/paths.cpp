#include "runtime/paths.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rt {

namespace {
// Lower-case form of a UTF-8 name for comparison: ASCII and the Latin-1 capitals.
std::string Fold(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 'A' && b <= 'Z') {
      out.push_back(static_cast<char>(b + 32));
    } else if (b == 0xC3 && i + 1 < s.size()) {
      // U+00C0..U+00DE (but U+00D7) are capitals whose small forms are 0x20 above.
      auto c = static_cast<unsigned char>(s[i + 1]);
      if (c >= 0x80 && c <= 0x9E && c != 0x97) c = static_cast<unsigned char>(c + 0x20);
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(c));
      ++i;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

std::optional<std::string>& Override() {
  static std::optional<std::string> o;
  return o;
}

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}
}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

std::string FoldedName(const std::string& name) { return Fold(name); }

fs::path NativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    p.erase(0, 2);
    if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
  }
  const bool absolute = !p.empty() && p[0] == '/';
  fs::path out = absolute ? fs::path("/") : fs::path();
  bool searching = true;  // once a name is missing, the rest cannot exist
  size_t start = absolute ? 1 : 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    std::string name = p.substr(start, slash - start);
    start = slash + 1;
    if (name.empty()) {
      if (slash == p.size()) break;
      continue;
    }
    if (searching && name != "." && name != "..") {
      const fs::path folder = out.empty() ? fs::path(".") : out;
      std::error_code ec;
      if (!fs::exists(folder / name, ec)) {
        std::string found;
        const std::string want = Fold(name);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
          const std::string n = it->path().filename().string();
          if (Fold(n) == want) {
            found = n;
            break;
          }
        }
        if (found.empty())
          searching = false;
        else
          name = found;
      }
    }
    out /= name;
    if (slash == p.size()) break;
  }
  return out;
}

std::string DirInstall() {
  if (Override()) return *Override();
  if (const char* env = std::getenv("ARDEL_DIR_INSTALL"); env && *env) return WithSlash(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(fs::current_path().string());
  return WithSlash(exe.parent_path().parent_path().string());
}

void SetDirInstall(const std::string& folder) {
  if (folder.empty())
    Override().reset();
  else
    Override() = WithSlash(folder);
}

}  // namespace rt
