#include "runtime/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>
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

namespace {

// The entries of `folder` other than `name` itself that name it ignoring case, in name order.
std::vector<std::string> AutresCasses(const fs::path& folder, const std::string& name) {
  const std::string want = Fold(name);
  std::vector<std::string> v;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n != name && Fold(n) == want) v.push_back(n);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The first spelling of names[i..] below `folder` that exists, the exact one first. Two folders
// whose names differ only in case are one folder where the paths come from, so each is tried.
bool Existant(const fs::path& folder, const std::vector<std::string>& names, size_t i, fs::path& out) {
  if (i == names.size()) {
    out = folder;
    return true;
  }
  const std::string& name = names[i];
  if (name == "." || name == "..") return Existant(folder / name, names, i + 1, out);
  std::error_code ec;
  if (fs::exists(folder / name, ec) && Existant(folder / name, names, i + 1, out)) return true;
  for (const std::string& c : AutresCasses(folder.empty() ? fs::path(".") : folder, name))
    if (Existant(folder / c, names, i + 1, out)) return true;
  return false;
}

}  // namespace

fs::path NativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    p.erase(0, 2);
    if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
  }
  const bool absolute = !p.empty() && p[0] == '/';
  std::vector<std::string> names;
  for (size_t start = absolute ? 1 : 0; start <= p.size();) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    if (slash > start) names.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  const fs::path root = absolute ? fs::path("/") : fs::path();
  fs::path out;
  if (Existant(root, names, 0, out)) return out;

  // Nothing exists under any spelling (a file about to be written): each existing folder is
  // taken under its first spelling, the rest as given.
  out = root;
  bool searching = true;  // once a name is missing, the rest cannot exist
  for (const std::string& given : names) {
    std::string name = given;
    if (searching && name != "." && name != "..") {
      std::error_code ec;
      if (!fs::exists(out / name, ec)) {
        const auto c = AutresCasses(out.empty() ? fs::path(".") : out, name);
        if (c.empty()) searching = false;
        else name = c.front();
      }
    }
    out /= name;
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
