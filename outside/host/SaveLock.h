#pragma once
// An advisory lock beside a document ("<folder>/.<name>.verrou", the name in the one case that
// all its spellings share), taken by every window that writes it (a save, "Enregistrer sous"
// onto any spelling of it): flock, so a window that dies lets it go. The
// file is removed when the lock is let go; a window that took the lock on a file removed
// meanwhile takes it again on the new one. A document without a path, or a folder where the
// lock file cannot be made, saves unlocked as before.
#include <string>

namespace host {

class SaveLock {
public:
  explicit SaveLock(const std::string& document);
  ~SaveLock() { Release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  void Take();
  void Release();

private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace host
