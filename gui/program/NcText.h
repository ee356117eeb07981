#pragma once
// NcText: the text of the NC program box, one UTF-8 buffer and the byte offset of every line's
// start. Indexing a program of a million lines is one pass over its bytes, and an edit moves the
// bytes and offsets after it, so the box never holds a record per line. Line ends stay as the
// file had them: CR LF, LF or a lone CR each ends a line, so that saving writes them back.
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

  // The line end a line broken at pos takes: that of pos's line, else (the last line has none)
  // that of the line before it, else CR LF, the line end of the programs this system writes.
  std::string BreakAt(size_t pos) const;

  // Lines are counted from 0; an empty text and a text ending in LF have an empty last line.
  size_t LineCount() const { return starts_.size(); }
  size_t LineStart(size_t line) const { return starts_[line]; }
  // Offset of the line's end (its line end, or the end of the text), not included.
  size_t LineEnd(size_t line) const {
    return line + 1 < starts_.size() ? starts_[line + 1] - BreakBefore(starts_[line + 1]) : text_.size();
  }
  // The line end that closes the line ("" for the last line).
  std::string LineBreak(size_t line) const {
    return line + 1 < starts_.size() ? text_.substr(LineEnd(line), starts_[line + 1] - LineEnd(line)) : std::string();
  }
  // The line holding the byte at pos (pos up to Size()).
  size_t LineOf(size_t pos) const;
  // Bytes of the longest line: the width the view scrolls over.
  size_t LongestLine() const { return longest_; }

  // Replaces len bytes at pos by `with` and keeps the index; pos and len are clamped to the text.
  void Replace(size_t pos, size_t len, const std::string& with);

  // The previous and next character boundaries (UTF-8 sequences and CR LF kept whole).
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
  // A line starts at pos (0 < pos <= Size()) after a LF, or after a CR that no LF follows.
  bool StartsLine(size_t pos) const {
    return text_[pos - 1] == '\n' || (text_[pos - 1] == '\r' && (pos == text_.size() || text_[pos] != '\n'));
  }
  // Bytes of the line end just before the line start `start`: 2 for CR LF, else 1.
  size_t BreakBefore(size_t start) const {
    return start >= 2 && text_[start - 1] == '\n' && text_[start - 2] == '\r' ? 2 : 1;
  }

  std::string text_;
  std::vector<size_t> starts_;  // never empty: line 0 starts at 0
  size_t longest_ = 0;
};

}  // namespace progcn
