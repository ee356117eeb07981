#include "runtime/userfiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id that a temporary of `name` carries, -1 when `file` is none of ours.
long TemporaryOwner(const std::string& file, const std::string& name) {
  std::string rest;
  if (file.rfind("." + name + ".tmp", 0) == 0) rest = file.substr(name.size() + 5);
  else if (file.rfind(name + ".tmp", 0) == 0) rest = file.substr(name.size() + 4);
  else return -1;
  if (rest.size() > 8 && rest.compare(rest.size() - 8, 8, "-journal") == 0) rest.resize(rest.size() - 8);
  std::string pid = rest, count;
  if (const size_t u = rest.find('_'); u != std::string::npos) {
    pid = rest.substr(0, u);
    count = rest.substr(u + 1);
    if (!AllDigits(count)) return -1;
  }
  if (!AllDigits(pid) || pid.size() > 9) return -1;
  return std::stol(pid);
}

bool Running(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

fs::path SaveTemporary(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
}

int RemoveStaleTemporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  if (name.empty()) return 0;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = TemporaryOwner(it->path().filename().string(), name);
    if (pid < 0 || pid == ::getpid() || Running(pid)) continue;
    if (it->is_regular_file(ec)) stale.push_back(it->path());
  }
  int removed = 0;
  for (const auto& p : stale)
    if (fs::remove(p, ec)) ++removed;
  return removed;
}

StagedFiles::~StagedFiles() {
  std::error_code ec;
  for (const auto& f : files_) fs::remove(f.first, ec);
}

void StagedFiles::Add(fs::path temp, fs::path target) { files_.emplace_back(std::move(temp), std::move(target)); }

bool StagedFiles::Has(const fs::path& target) const {
  for (const auto& f : files_)
    if (f.second == target) return true;
  return false;
}

bool StagedFiles::Commit(std::error_code& ec) {
  ec.clear();
  for (const auto& f : files_) {
    errno = 0;
    if (!SyncFile(f.first)) {
      ec = std::error_code(errno ? errno : EIO, std::generic_category());
      return false;
    }
  }
  std::set<fs::path> folders;
  while (!files_.empty()) {
    const auto [temp, target] = files_.front();
    fs::rename(temp, target, ec);
    if (ec) return false;
    files_.erase(files_.begin());
    folders.insert(target.parent_path());
  }
  for (const auto& folder : folders) SyncFolder(folder);
  for (const auto& f : committed_) f();
  committed_.clear();
  return true;
}

FileStamp StampOf(const fs::path& file) {
  struct stat st {};
  FileStamp s;
  if (::stat(file.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = static_cast<unsigned long long>(st.st_dev);
  s.inode = static_cast<unsigned long long>(st.st_ino);
  s.size = static_cast<unsigned long long>(st.st_size);
  s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

fs::path ExistingIgnoringCase(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return file;
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string name = file.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameNameIgnoringCase(it->path().filename().string(), name)) return file.parent_path() / it->path().filename();
  return {};
}

}  // namespace rt
