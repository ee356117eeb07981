#include "gui/program/NcText.h"

#include <algorithm>
#include <cstring>

namespace progcn {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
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
  for (const char* p = b; p < e;) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(e - p));
    if (!nl) break;
    p = static_cast<const char*>(nl) + 1;
    starts_.push_back(static_cast<size_t>(p - b));
  }
  MeasureLongest();
}

void NcText::MeasureLongest() {
  longest_ = 0;
  for (size_t i = 0; i < starts_.size(); ++i) longest_ = std::max(longest_, LineEnd(i) - starts_[i]);
}

size_t NcText::LineOf(size_t pos) const {
  pos = std::min(pos, text_.size());
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
}

void NcText::Replace(size_t pos, size_t len, const std::string& with) {
  pos = std::min(pos, text_.size());
  len = std::min(len, text_.size() - pos);
  text_.replace(pos, len, with);
  // Lines starting inside the replaced bytes go; those after move by the size difference; each
  // LF of the new bytes starts a line.
  const auto first = std::upper_bound(starts_.begin(), starts_.end(), pos);
  const auto last = std::upper_bound(first, starts_.end(), pos + len);
  const size_t from = static_cast<size_t>(first - starts_.begin());
  for (auto it = last; it != starts_.end(); ++it) *it = *it - len + with.size();
  starts_.erase(first, last);
  std::vector<size_t> added;
  for (size_t i = 0; i < with.size(); ++i)
    if (with[i] == '\n') added.push_back(pos + i + 1);
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(from), added.begin(), added.end());
  MeasureLongest();
}

size_t NcText::PrevChar(size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && IsContinuation(text_[pos])) --pos;
  return pos;
}

size_t NcText::NextChar(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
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
  return WordStart(pos);
}

size_t NcText::NextWord(size_t pos) const {
  pos = WordEnd(pos);
  while (pos < text_.size() && !IsWordByte(text_[pos])) ++pos;
  return pos;
}

}  // namespace progcn
