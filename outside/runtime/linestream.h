#pragma once
// A data file read as a stream, line by line; kept apart from textfile.h, which much of the
// code includes.
#include <filesystem>
#include <fstream>
#include <string>

namespace rt {

// A data file read line by line from the disk, never whole: lines end with CR LF, LF or CR
// alone; each line is UTF-8 text (a line that is not valid UTF-8 read as Windows-1252). A file
// the reader cannot take raises 321 naming the file and its line, at the first bad line: a
// folder or an unreadable file, a byte-order mark of UTF-16 or UTF-32, a NUL byte (a text of
// another encoding, or no text), a line longer than kMaxLine bytes. So a huge or binary file is
// refused after a few kilobytes, not after reading all of it.
class LineStream {
public:
  static constexpr size_t kMaxLine = 64 * 1024;
  // `name` is the file's name in the messages (the path as the system writes it, say).
  LineStream(const std::filesystem::path& path, std::string name);
  // The next line into `line`; false at the end of the file.
  bool Next(std::string& line);
  // Number of the line last read (from 1); 0 before the first.
  long Line() const { return line_; }
  const std::string& Name() const { return name_; }
  // Raises 321: "<name> : ligne <n> : <why>" (the line last read, or `line` when given).
  [[noreturn]] void Fail(const std::string& why, long line = -1) const;

private:
  bool Fill();
  std::ifstream in_;
  std::string name_;
  std::string buf_;
  size_t pos_ = 0;
  long line_ = 0;
  bool eof_ = false;
};

}  // namespace rt
