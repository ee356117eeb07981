#pragma once
// The user's document files: files replaced together or not at all, the temporaries that a
// killed save left beside a document, what a file was when it was last read or written, and
// names that exist in another case.

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace rt {

// The temporary beside `target` in which this process writes it: ".<name>.tmp<pid>".
std::filesystem::path SaveTemporary(const std::filesystem::path& target);

// Removes what saves of `target` left beside it when their process was killed before the
// rename: ".<name>.tmp<pid>", ".<name>.tmp<pid>_<n>", "<name>.tmp<pid>" and their SQLite
// journals ("-journal"). Those of a process still running (another window saving) and of this
// one stay. Gives how many files went.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// Files written to temporaries beside their targets and replaced together: Commit syncs every
// temporary first, so that a lack of room or a write fault replaces none, then renames each
// over its target (renames in a folder take no room). Temporaries not committed are removed
// when the set goes.
class StagedFiles {
public:
  StagedFiles() = default;
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  void Add(std::filesystem::path temp, std::filesystem::path target);
  // Called once every file is in place (the documents mark themselves saved).
  void OnCommitted(std::function<void()> f) { committed_.push_back(std::move(f)); }
  // False, the fault in ec, when a temporary cannot be synced (nothing replaced) or a rename
  // fails (the files before it are replaced).
  bool Commit(std::error_code& ec);
  bool Has(const std::filesystem::path& target) const;

private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files_;  // temporary, target
  std::vector<std::function<void()>> committed_;
};

// What a file is on the disk: absent, or its identity, size and modification time. A file
// rewritten or replaced since a stamp was taken gives another stamp.
struct FileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long modified = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::filesystem::path& file);

// The file of that name in its folder, whatever the case of either ("" when none): the file
// that writing `file` would replace where names are matched without regard to case.
std::filesystem::path ExistingIgnoringCase(const std::filesystem::path& file);

}  // namespace rt
