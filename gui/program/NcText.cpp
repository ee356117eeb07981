/*
 * Keeps a table of line starts in step with a UTF-8 byte buffer. Assign scans the whole buffer for
 * line ends; Replace changes some bytes, searches again only where a start can have changed and
 * shifts the later starts. Both then measure the longest line, which needs the finished table. The
 * character and word moves read the bytes alone and return byte offsets.
 */
#include "gui/program/NcText.h"

#include <algorithm>
#include <cstring>

namespace progcn {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  // b | 0x20 folds upper case onto lower case. Bytes from 0x80 up count as word bytes, so a word's
  // edge never falls inside a UTF-8 sequence.
  return b >= 0x80 || b == '_' || (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
}
}  // namespace

void NcText::Assign(std::string utf8) {
  text_ = std::move(utf8);
  starts_.clear();
  starts_.reserve(text_.size() / 24 + 1);
  starts_.push_back(0);
  const char* const b = text_.data();
  const char* const e = b + text_.size();
  if (!std::memchr(b, '\r', text_.size())) {
    // LF alone: the fast search.
    for (const char* p = b; p < e;) {
      const void* nl = std::memchr(p, '\n', static_cast<size_t>(e - p));
      if (!nl) break;
      p = static_cast<const char*>(nl) + 1;
      starts_.push_back(static_cast<size_t>(p - b));
    }
  } else {
    const size_t n = text_.size();
    for (size_t i = 0; i < n; ++i) {
      const char c = b[i];
      // In "a\r\nb" the CR is passed over because a LF follows, and the LF gives the start 3. A CR
      // as the last byte gives a start equal to the size: an empty last line.
      if (c == '\n' || (c == '\r' && (i + 1 == n || b[i + 1] != '\n'))) starts_.push_back(i + 1);
    }
  }
  MeasureLongest();
}

void NcText::MeasureLongest() {
  longest_ = 0;
  for (size_t i = 0; i < starts_.size(); ++i) longest_ = std::max(longest_, LineEnd(i) - starts_[i]);
}

std::string NcText::BreakAt(size_t pos) const {
  const size_t line = LineOf(pos);
  if (line + 1 < starts_.size()) return LineBreak(line);
  if (line > 0) return LineBreak(line - 1);
  return "\r\n";
}

size_t NcText::LineOf(size_t pos) const {
  pos = std::min(pos, text_.size());
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
}

void NcText::Replace(size_t pos, size_t len, const std::string& with) {
  pos = std::min(pos, text_.size());
  len = std::min(len, text_.size() - pos);
  text_.replace(pos, len, with);
  // Whether a line starts at s depends on the bytes s - 1 and s: the starts from pos to
  // pos + len are found again in the new bytes (a CR and a LF may meet or part at either edge);
  // those after move by the size difference.
  const auto first = std::lower_bound(starts_.begin() + 1, starts_.end(), std::max<size_t>(pos, 1));
  const auto last = std::upper_bound(first, starts_.end(), pos + len);
  const size_t from = static_cast<size_t>(first - starts_.begin());
  // These starts lie beyond pos + len, so the unsigned subtraction can't wrap.
  for (auto it = last; it != starts_.end(); ++it) *it = *it - len + with.size();
  starts_.erase(first, last);
  std::vector<size_t> added;
  // Putting "X" at 1 in "\r\n" parts the pair: start 2 has moved to 3, and s = 1 is found here,
  // giving 0, 1, 3.
  for (size_t s = std::max<size_t>(pos, 1); s <= pos + with.size() && s <= text_.size(); ++s)
    if (StartsLine(s)) added.push_back(s);
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(from), added.begin(), added.end());
  MeasureLongest();
}

size_t NcText::PrevChar(size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos == 0) return 0;
  --pos;
  if (pos > 0 && text_[pos] == '\n' && text_[pos - 1] == '\r') return pos - 1;
  while (pos > 0 && IsContinuation(text_[pos])) --pos;
  return pos;
}

size_t NcText::NextChar(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') return pos + 2;
  ++pos;
  while (pos < text_.size() && IsContinuation(text_[pos])) ++pos;
  return pos;
}

size_t NcText::WordStart(size_t pos) const {
  pos = std::min(pos, text_.size());
  while (pos > 0 && IsWordByte(text_[pos - 1])) --pos;
  return pos;
}

size_t NcText::WordEnd(size_t pos) const {
  while (pos < text_.size() && IsWordByte(text_[pos])) ++pos;
  return pos;
}

size_t NcText::PrevWord(size_t pos) const {
  pos = std::min(pos, text_.size());
  while (pos > 0 && !IsWordByte(text_[pos - 1])) --pos;
  // From 4 in "G01 X10" the loop stops at 3, after the "1", and WordStart goes on to 0.
  return WordStart(pos);
}

size_t NcText::NextWord(size_t pos) const {
  pos = WordEnd(pos);
  while (pos < text_.size() && !IsWordByte(text_[pos])) ++pos;
  return pos;
}

}  // namespace progcn
