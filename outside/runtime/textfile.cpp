#include "runtime/textfile.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/linestream.h"

namespace fs = std::filesystem;

namespace rt {

namespace {
// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Next code point of valid UTF-8 text.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : 3;
  char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
  ++i;
  for (int k = 0; k < n && i < s.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

[[noreturn]] void RaiseOpen(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec))
    Raise(errPathNotFound);
  if (!fs::exists(path, ec)) Raise(errFileNotFound);
  Raise(errPathFileAccess);
}

std::string Encode(std::string_view text, Encoding enc) {
  return enc == Encoding::Cp1252 ? Utf8ToCp1252(text) : std::string(text);
}

fs::path TempBeside(const fs::path& target) {
  static unsigned counter = 0;
  return target.parent_path() /
         ("." + target.filename().string() + ".tmp" + std::to_string(getpid()) + "_" +
          std::to_string(++counter));
}
}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n;
    if (b < 0x80) n = 0;
    else if (b >= 0xC2 && b <= 0xDF) n = 1;
    else if (b >= 0xE0 && b <= 0xEF) n = 2;
    else if (b >= 0xF0 && b <= 0xF4) n = 3;
    else return false;
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t c = b;
    if (b >= 0x80 && b < 0xA0) c = kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
    PutUtf8(out, c);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = NextUtf8(s, i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == c) mapped = static_cast<char>(0x80 + k);
    out.push_back(mapped);
  }
  return out;
}

std::string ReadTextFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseOpen(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) Raise(errPathFileAccess);
  std::string bytes = ss.str();
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (IsValidUtf8(bytes)) return bytes;
  return Cp1252ToUtf8(bytes);
}

std::vector<std::string> ReadLines(const fs::path& path) {
  const std::string text = ReadTextFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t len = end - start;
    if (len > 0 && text[start + len - 1] == '\r') --len;
    lines.emplace_back(text, start, len);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

bool SyncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFolder(const fs::path& folder) {
  const fs::path f = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool CommitTemporary(const fs::path& temp, const fs::path& target, std::error_code& ec) {
  ec.clear();
  if (!SyncFile(temp)) {
    ec = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
  }
  fs::rename(temp, target, ec);
  if (ec) return false;
  SyncFolder(target.parent_path());  // the new name is written; a failure here loses nothing yet
  return true;
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path temp = TempBeside(path);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) RaiseOpen(temp);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      Raise(errPathFileAccess);
    }
  }
  std::error_code ec;
  if (!CommitTemporary(temp, path, ec)) {
    fs::remove(temp, ec);
    Raise(errPathFileAccess);
  }
}

void WriteTextFile(const fs::path& path, std::string_view text, Encoding enc) {
  WriteFileAtomic(path, Encode(text, enc));
}

void WriteLines(const fs::path& path, const std::vector<std::string>& lines, Encoding enc) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  WriteTextFile(path, text, enc);
}

LineStream::LineStream(const fs::path& path, std::string name) : name_(std::move(name)) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) Raise(errBadFileFormat, name_ + " : dossier au lieu d'un fichier");
  in_.open(path, std::ios::binary);
  if (!in_) RaiseOpen(path);
  Fill();
  if (buf_.size() >= 2 && ((buf_[0] == '\xFF' && buf_[1] == '\xFE') || (buf_[0] == '\xFE' && buf_[1] == '\xFF')))
    Fail("encodage UTF-16 ou UTF-32 non pris en charge", 1);
  if (buf_.size() >= 4 && buf_.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0)
    Fail("encodage UTF-32 non pris en charge", 1);
  if (buf_.size() >= 3 && buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
}

bool LineStream::Fill() {
  if (eof_) return false;
  // Keep what is not read yet; read a block after it.
  buf_.erase(0, pos_);
  pos_ = 0;
  const size_t had = buf_.size();
  buf_.resize(had + 64 * 1024);
  in_.read(buf_.data() + had, static_cast<std::streamsize>(buf_.size() - had));
  const auto got = static_cast<size_t>(in_.gcount());
  buf_.resize(had + got);
  if (in_.bad()) Fail("lecture impossible", line_ + 1);
  if (got == 0) eof_ = true;
  return got > 0;
}

bool LineStream::Next(std::string& line) {
  size_t from = 0;  // bytes after pos_ already searched
  size_t end;
  for (;;) {
    end = buf_.find_first_of("\r\n", pos_ + from);
    if (end != std::string::npos) {
      if (buf_[end] == '\r' && end + 1 == buf_.size() && !eof_) {
        // A CR last in the block: read on to know whether an LF follows it.
        const size_t rel = end - pos_;
        Fill();  // the unread part moves to the start of the buffer
        end = pos_ + rel;
      }
      break;
    }
    from = buf_.size() - pos_;
    if (from > kMaxLine) {
      // No line end in sight: a NUL says why (another encoding, or no text at all).
      if (buf_.find('\0', pos_) != std::string::npos) Fail("caractère nul (encodage non pris en charge)", line_ + 1);
      Fail("ligne de plus de " + std::to_string(kMaxLine) + " octets", line_ + 1);
    }
    if (!Fill()) break;
  }
  if (end == std::string::npos) {
    if (pos_ >= buf_.size()) return false;  // a final line end adds no empty line
    end = buf_.size();
  }
  if (end - pos_ > kMaxLine) Fail("ligne de plus de " + std::to_string(kMaxLine) + " octets", line_ + 1);
  ++line_;
  const std::string_view raw(buf_.data() + pos_, end - pos_);
  if (raw.find('\0') != std::string_view::npos) Fail("caractère nul (encodage non pris en charge)");
  line = IsValidUtf8(raw) ? std::string(raw) : Cp1252ToUtf8(raw);
  pos_ = end;
  if (pos_ < buf_.size()) {
    if (buf_[pos_] == '\r' && pos_ + 1 < buf_.size() && buf_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return true;
}

void LineStream::Fail(const std::string& why, long line) const {
  Raise(errBadFileFormat, name_ + " : ligne " + std::to_string(line < 0 ? line_ : line) + " : " + why);
}

TextReader::TextReader(const fs::path& path) : lines_(ReadLines(path)) {}

std::string TextReader::ReadLine() {
  if (AtEndOfStream()) Raise(errPastEndOfFile);
  return lines_[pos_++];
}

TextWriter::TextWriter(const fs::path& path, Encoding enc, bool atomic)
    : target_(path), enc_(enc), atomic_(atomic) {
  temp_ = atomic ? TempBeside(path) : path;
  out_.open(temp_, std::ios::binary | std::ios::trunc);
  if (!out_) RaiseOpen(temp_);
  open_ = true;
}

TextWriter::~TextWriter() {
  if (open_) {
    out_.close();
    if (atomic_) {
      std::error_code ec;
      fs::remove(temp_, ec);
    }
  }
}

void TextWriter::Write(std::string_view text) {
  if (!open_) Raise(errBadFileName);
  const std::string bytes = Encode(text, enc_);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) Raise(errPathFileAccess);
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::Close() {
  if (!open_) return;
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  open_ = false;
  std::error_code ec;
  if (!ok) {
    if (atomic_) fs::remove(temp_, ec);
    Raise(errPathFileAccess);
  }
  if (atomic_) {
    if (!CommitTemporary(temp_, target_, ec)) {
      fs::remove(temp_, ec);
      Raise(errPathFileAccess);
    }
  }
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FindNormalFile(const fs::path& path) {
  if (!FileExists(path)) return false;
  const std::string name = path.filename().string();
  return !name.empty() && name[0] != '.';
}

}  // namespace rt
