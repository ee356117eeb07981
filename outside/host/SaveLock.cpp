#include "host/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/paths.h"

namespace host {

SaveLock::SaveLock(const std::string& document) {
  if (document.empty()) return;
  const std::filesystem::path p(document);
  // Names are matched without regard to case: "Copie.SLDASM" and "COPIE.sldasm" are one
  // document, and share one lock, whichever spelling a window gives and whether a file of
  // either spelling exists yet.
  path_ = (p.parent_path() / ("." + rt::FoldedName(p.filename().string()) + ".verrou")).string();
}

void SaveLock::Take() {
  if (path_.empty() || fd_ >= 0) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return;
    ::close(fd_);  // removed by the window that held it: lock the file now there
    fd_ = -1;
  }
}

void SaveLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace host
