#pragma once
// NcText: the text of the NC program box, one UTF-8 buffer with LF line ends and the byte offset
// of every line's start. Indexing a program of a million lines is one pass over its bytes, and an
// edit moves the bytes and offsets after it, so the box never holds a record per line.
#include <cstddef>
#include <string>
#include <vector>

namespace progcn {

class NcText {
public:
  NcText() { Assign(""); }

  // Replaces the whole text and rebuilds the line index.
  void Assign(std::string utf8);
  const std::string& Text() const { return text_; }
  size_t Size() const { return text_.size(); }

  // Lines are counted from 0; an empty text and a text ending in LF have an empty last line.
  size_t LineCount() const { return starts_.size(); }
  size_t LineStart(size_t line) const { return starts_[line]; }
  // Offset of the line's end (its LF, or the end of the text), not included.
  size_t LineEnd(size_t line) const { return line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size(); }
  // The line holding the byte at pos (pos up to Size()).
  size_t LineOf(size_t pos) const;
  // Bytes of the longest line: the width the view scrolls over.
  size_t LongestLine() const { return longest_; }

  // Replaces len bytes at pos by `with` and keeps the index; pos and len are clamped to the text.
  void Replace(size_t pos, size_t len, const std::string& with);

  // The previous and next character boundaries (UTF-8 sequences kept whole).
  size_t PrevChar(size_t pos) const;
  size_t NextChar(size_t pos) const;
  // The start and end of the word around pos (letters, digits, '_' and non-ASCII characters).
  size_t WordStart(size_t pos) const;
  size_t WordEnd(size_t pos) const;
  // Where a word move lands: the start of the word before pos, the start of the word after it.
  size_t PrevWord(size_t pos) const;
  size_t NextWord(size_t pos) const;

private:
  void MeasureLongest();

  std::string text_;
  std::vector<size_t> starts_;  // never empty: line 0 starts at 0
  size_t longest_ = 0;
};

}  // namespace progcn
