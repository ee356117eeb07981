#pragma once
// Text files, read and written line by line.
// - Installed data files are UTF-8 with CR LF; readers accept LF too and read a file that is
//   not valid UTF-8 as Windows-1252.
// - Files for outside peers (NC programs, simulator jobs, exchange files) are Windows-1252
//   with CR LF.
// Paths here are native; Windows paths of the system go through NativePath first.
// Errors raise RuntimeError: 53 file not found, 76 path not found, 75 access error.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class Encoding { Utf8, Cp1252 };

bool IsValidUtf8(std::string_view s);
std::string Cp1252ToUtf8(std::string_view s);
// Characters without a Windows-1252 code become '?'.
std::string Utf8ToCp1252(std::string_view s);

// Whole file as UTF-8 text (a UTF-8 byte-order mark is dropped).
std::string ReadTextFile(const std::filesystem::path& path);
// Lines of a file, without their CR LF or LF; a last line without end counts, a final line
// end adds no empty line.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
// Writes text (UTF-8 inside) through a temporary file renamed over the target, so a failure
// never leaves half a file. Lines are ended with CR LF.
void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                Encoding enc = Encoding::Utf8);
void WriteTextFile(const std::filesystem::path& path, std::string_view text,
                   Encoding enc = Encoding::Utf8);

// Line-by-line reader of a text stream.
class TextReader {
public:
  explicit TextReader(const std::filesystem::path& path);
  bool AtEndOfStream() const { return pos_ >= lines_.size(); }
  std::string ReadLine();  // raises 62 past the end
  void Close() {}

private:
  std::vector<std::string> lines_;
  size_t pos_ = 0;
};

// Line-by-line writer. With atomic = true the text goes to a temporary file that Close renames
// over the target (a writer dropped without Close leaves the target untouched). With atomic =
// false the target is created or emptied at once and holds what was written so far.
class TextWriter {
public:
  TextWriter(const std::filesystem::path& path, Encoding enc = Encoding::Utf8, bool atomic = true);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void Close();

private:
  std::filesystem::path target_, temp_;
  Encoding enc_;
  bool atomic_;
  std::ofstream out_;
  bool open_ = false;
};

// File system tests.
bool FileExists(const std::filesystem::path& path);    // an existing regular file
bool FolderExists(const std::filesystem::path& path);  // an existing folder
// A normal file as a directory search finds it: an existing regular file that is neither
// hidden nor a system file (on this platform, hidden means a name that starts with '.').
bool FindNormalFile(const std::filesystem::path& path);

// Writes bytes through a temporary file in the same folder renamed over the target. The
// temporary file reaches the disk before the rename and the folder after it, so a power cut
// leaves the old file or the new one, never an empty one.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Flushes a file's content (false when it cannot be opened or synced).
bool SyncFile(const std::filesystem::path& path);
// Flushes a folder's entries: a rename in it is on the disk once this returns true.
bool SyncFolder(const std::filesystem::path& folder);
// Renames a written temporary file over its target as the atomic writers do: the file synced
// first, the folder after. False (errno kept in ec) when the rename fails.
bool CommitTemporary(const std::filesystem::path& temp, const std::filesystem::path& target, std::error_code& ec);

}  // namespace rt
