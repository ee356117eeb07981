// The NC program box's text: line index kept through edits, character and word boundaries.
#include <gtest/gtest.h>

#include "gui/program/NcText.h"

using progcn::NcText;

namespace {
std::vector<size_t> Starts(const NcText& t) {
  std::vector<size_t> s;
  for (size_t i = 0; i < t.LineCount(); ++i) s.push_back(t.LineStart(i));
  return s;
}
}  // namespace

TEST(NcText, IndexesLines) {
  NcText t;
  EXPECT_EQ(t.LineCount(), 1u);
  EXPECT_EQ(t.LineEnd(0), 0u);
  t.Assign("%\nO1234\nG0 X10\n");
  EXPECT_EQ(Starts(t), (std::vector<size_t>{0, 2, 8, 15}));
  EXPECT_EQ(t.LineEnd(1), 7u);
  EXPECT_EQ(t.LineEnd(3), 15u);
  EXPECT_EQ(t.LongestLine(), 6u);
  EXPECT_EQ(t.LineOf(0), 0u);
  EXPECT_EQ(t.LineOf(1), 0u);  // the LF belongs to its line
  EXPECT_EQ(t.LineOf(2), 1u);
  EXPECT_EQ(t.LineOf(15), 3u);
  EXPECT_EQ(t.LineOf(99), 3u);
}

TEST(NcText, EditsKeepTheIndexOfTheWholeText) {
  struct Cas {
    const char* avant;
    size_t pos, len;
    const char* par;
    const char* apres;
    std::vector<size_t> debuts;
  };
  const Cas cas[] = {
      {"AB\nCD\nEF", 1, 0, "x", "AxB\nCD\nEF", {0, 4, 7}},
      {"AB\nCD\nEF", 1, 0, "1\n2\n", "A1\n2\nB\nCD\nEF", {0, 3, 5, 7, 10}},
      {"AB\nCD\nEF", 1, 5, "", "AEF", {0}},                       // two line ends removed
      {"AB\nCD\nEF", 2, 1, "", "ABCD\nEF", {0, 5}},                // one line end
      {"AB\nCD\nEF", 3, 2, "Z\n", "AB\nZ\n\nEF", {0, 3, 5, 6}},    // replaced by a line and its end
      {"AB\nCD\nEF", 8, 0, "\n", "AB\nCD\nEF\n", {0, 3, 6, 9}},    // at the end
      {"AB\nCD\nEF", 0, 0, "\n", "\nAB\nCD\nEF", {0, 1, 4, 7}},    // at the start
      {"AB\nCD\nEF", 0, 8, "", "", {0}},                          // everything
      {"AB\nCD", 4, 50, "", "AB\nC", {0, 3}},                     // length past the end
      {"", 0, 0, "G0\nG1", "G0\nG1", {0, 3}},
  };
  for (const auto& c : cas) {
    NcText t;
    t.Assign(c.avant);
    t.Replace(c.pos, c.len, c.par);
    EXPECT_EQ(t.Text(), c.apres) << c.avant << " @" << c.pos;
    EXPECT_EQ(Starts(t), c.debuts) << c.avant << " @" << c.pos;
    NcText frais;
    frais.Assign(c.apres);
    EXPECT_EQ(t.LongestLine(), frais.LongestLine()) << c.avant << " @" << c.pos;
  }
}

TEST(NcText, CharacterAndWordBoundaries) {
  NcText t;
  t.Assign("G0 X\xC3\xA9\xE2\x86\x92 Y1.5");  // "G0 Xé→ Y1.5": é two bytes, → three
  EXPECT_EQ(t.NextChar(4), 6u);
  EXPECT_EQ(t.NextChar(6), 9u);
  EXPECT_EQ(t.PrevChar(9), 6u);
  EXPECT_EQ(t.PrevChar(6), 4u);
  EXPECT_EQ(t.PrevChar(0), 0u);
  EXPECT_EQ(t.NextChar(t.Size()), t.Size());
  EXPECT_EQ(t.WordStart(5), 3u);
  EXPECT_EQ(t.WordEnd(3), 9u);
  EXPECT_EQ(t.NextWord(0), 3u);
  EXPECT_EQ(t.NextWord(3), 10u);
  EXPECT_EQ(t.PrevWord(10), 3u);
  EXPECT_EQ(t.PrevWord(2), 0u);
}

// CR LF, LF and a lone CR each end a line; the index after an edit is the one the edited text
// gives afresh, also where an edit joins or parts a CR and a LF.
TEST(NcText, LineEndsOfEveryKind) {
  NcText t;
  t.Assign("%\r\nO1\nG0\rM30");
  EXPECT_EQ(Starts(t), (std::vector<size_t>{0, 3, 6, 9}));
  EXPECT_EQ(t.LineEnd(0), 1u);
  EXPECT_EQ(t.LineEnd(1), 5u);
  EXPECT_EQ(t.LineEnd(2), 8u);
  EXPECT_EQ(t.LineEnd(3), 12u);
  EXPECT_EQ(t.LineBreak(0), "\r\n");
  EXPECT_EQ(t.LineBreak(1), "\n");
  EXPECT_EQ(t.LineBreak(2), "\r");
  EXPECT_EQ(t.LineBreak(3), "");
  EXPECT_EQ(t.LongestLine(), 3u);
  // A CR LF is one step for the caret.
  EXPECT_EQ(t.NextChar(1), 3u);
  EXPECT_EQ(t.PrevChar(3), 1u);
  // The line end a new line takes.
  EXPECT_EQ(t.BreakAt(0), "\r\n");
  EXPECT_EQ(t.BreakAt(7), "\r");
  EXPECT_EQ(t.BreakAt(10), "\r");  // the last line: the one before
  NcText une;
  EXPECT_EQ(une.BreakAt(0), "\r\n");
  une.Assign("G0\nG1");
  EXPECT_EQ(une.BreakAt(4), "\n");

  struct Cas {
    const char* avant;
    size_t pos, len;
    const char* par;
  };
  const Cas cas[] = {
      {"AB\r\nCD", 3, 0, "x"},      // between CR and LF: a lone CR, then a line "x"
      {"AB\rCD", 3, 0, "\n"},       // a LF after a lone CR: they make one CR LF
      {"AB\r\nCD", 3, 1, ""},       // the LF of a CR LF removed: a lone CR
      {"AB\r\nCD", 2, 1, ""},       // the CR removed: a LF
      {"AB\rxCD", 3, 1, "\n"},      // x replaced by LF after a CR
      {"AB\r", 3, 0, "\nC"},        // at the end, after a lone CR
      {"\r\n\r\n", 1, 2, ""},     // two line ends made one
      {"A\rB\nC\r\nD", 0, 9, "Z"},
      {"A\r\nB", 0, 0, "\r"},
  };
  for (const auto& c : cas) {
    NcText e;
    e.Assign(c.avant);
    e.Replace(c.pos, c.len, c.par);
    NcText frais;
    frais.Assign(e.Text());
    EXPECT_EQ(Starts(e), Starts(frais)) << c.avant << " @" << c.pos;
    EXPECT_EQ(e.LongestLine(), frais.LongestLine()) << c.avant << " @" << c.pos;
  }
}
