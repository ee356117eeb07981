// The NC program box (tbISO): the user's keys and mouse edit it, every change is reported, and
// in the phase dialog typed text marks the program changed and is saved as typed.
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <fstream>

#include "gui/program/NcTextView.h"
#include "gui/program/tests/dlgprogcn_fixture.h"

using progcn::NcTextView;

namespace {

// Test bench around one shown view. The fixed-pitch font gives characters one width, so the mouse
// and paint tests below can turn a column into pixels.
struct Boite {
  NcTextView v;
  int changes = 0;
  explicit Boite(const std::string& texte) {
    QFont f("DejaVu Sans Mono");
    f.setStyleHint(QFont::Monospace);
    v.setFont(f);
    v.resize(300, 200);
    v.show();
    v.SetText(texte);
    // Connected after SetText, so loading the starting text is not counted and changes starts at 0
    // for the keys under test.
    QObject::connect(&v, &NcTextView::textChanged, [this] { ++changes; });
  }
  void Touche(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&v, k, m); }
};

}  // namespace

TEST(NcTextView, KeysEditTheText) {
  // Each row: starting text, the caret put at a byte offset, the keys, the text and caret after.
  struct Cas {
    const char* nom;
    std::string avant;
    // In bytes, not characters: 3 is the end of "Xé", since é takes two.
    size_t caret;
    std::function<void(Boite&)> touches;
    std::string apres;
    size_t caretApres;
  };
  const Cas cas[] = {
      {"type", "G0\nM30", 2, [](Boite& b) { QTest::keyClicks(&b.v, " X5"); }, "G0 X5\nM30", 5},
      // Enter breaks the line with the text's line end: CR LF where it has none yet.
      {"enter", "G0 X5", 2, [](Boite& b) { b.Touche(Qt::Key_Return); }, "G0\r\n X5", 4},
      {"enter, LF text", "G0 X5\nM30", 2, [](Boite& b) { b.Touche(Qt::Key_Return); }, "G0\n X5\nM30", 3},
      {"enter, lone CR text", "G0 X5\rM30", 2, [](Boite& b) { b.Touche(Qt::Key_Return); }, "G0\r X5\rM30", 3},
      {"backspace joins lines", "G0\nM30", 3, [](Boite& b) { b.Touche(Qt::Key_Backspace); }, "G0M30", 2},
      {"delete joins lines", "G0\nM30", 2, [](Boite& b) { b.Touche(Qt::Key_Delete); }, "G0M30", 2},
      // A CR LF is one line end: removed whole, stepped over whole.
      {"backspace over CR LF", "G0\r\nM30", 4, [](Boite& b) { b.Touche(Qt::Key_Backspace); }, "G0M30", 2},
      {"delete over CR LF", "G0\r\nM30", 2, [](Boite& b) { b.Touche(Qt::Key_Delete); }, "G0M30", 2},
      {"right over CR LF, type", "G0\r\nM30", 2,
       [](Boite& b) {
         // The caret goes from 2 to 4, past both bytes of the line end, so the N lands at 4 and
         // leaves the caret at 5.
         b.Touche(Qt::Key_Right);
         QTest::keyClicks(&b.v, "N");
       },
       "G0\r\nNM30", 5},
      {"end before CR LF, type", "G0\r\nM30", 0,
       [](Boite& b) {
         b.Touche(Qt::Key_End);
         QTest::keyClicks(&b.v, "1");
       },
       "G01\r\nM30", 3},
      {"backspace over é", "X\xC3\xA9", 3, [](Boite& b) { b.Touche(Qt::Key_Backspace); }, "X", 1},
      {"left over é, type", "X\xC3\xA9", 3,
       [](Boite& b) {
         // From 3 the caret must drop to 1. Stopping at 2 would put the typed 1 between the two
         // bytes of é and break the UTF-8.
         b.Touche(Qt::Key_Left);
         QTest::keyClicks(&b.v, "1");
       },
       "X1\xC3\xA9", 2},
      {"selection replaced", "G0 X10", 3,
       [](Boite& b) {
         // Two steps from 3 select bytes 3 to 5, "X1". The Y replaces them and the caret ends at
         // 4.
         b.Touche(Qt::Key_Right, Qt::ShiftModifier);
         b.Touche(Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClicks(&b.v, "Y");
       },
       "G0 Y0", 4},
      {"down keeps the column over a short line", "N10 G0\nN2\nN30 M30", 5,
       [](Boite& b) {
         b.Touche(Qt::Key_Down);
         b.Touche(Qt::Key_Down);
         QTest::keyClicks(&b.v, "b");
       },
       "N10 G0\nN2\nN30 Mb30", 16},
      {"home, end", "G0\nG1 X1", 4,
       [](Boite& b) {
         b.Touche(Qt::Key_Home);
         QTest::keyClicks(&b.v, "N");
         b.Touche(Qt::Key_End);
         QTest::keyClicks(&b.v, ";");
       },
       "G0\nNG1 X1;", 10},
      {"word delete", "G0 X10 Y20", 10, [](Boite& b) { b.Touche(Qt::Key_Backspace, Qt::ControlModifier); }, "G0 X10 ",
       7},
      {"select all, delete", "G0\nG1", 1,
       [](Boite& b) {
         b.Touche(Qt::Key_A, Qt::ControlModifier);
         b.Touche(Qt::Key_Delete);
       },
       "", 0},
      {"undo, redo", "G0", 2,
       [](Boite& b) {
         // The text goes G01, G0, G. Two undos give G0 then G01, and the redo gives G0 again. Had
         // the two backspaces been undone as one step, the redo would end on G01.
         QTest::keyClicks(&b.v, "1");
         b.Touche(Qt::Key_Backspace);
         b.Touche(Qt::Key_Backspace);
         b.Touche(Qt::Key_Z, Qt::ControlModifier);
         b.Touche(Qt::Key_Z, Qt::ControlModifier);
         b.Touche(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
       },
       "G0", 2},
  };
  for (const auto& c : cas) {
    Boite b(c.avant);
    b.v.SetCaretPosition(c.caret);
    c.touches(b);
    EXPECT_EQ(b.v.Text(), c.apres) << c.nom;
    EXPECT_EQ(b.v.CaretPosition(), c.caretApres) << c.nom;
    // Only a lower bound, because the rows send different numbers of keys; the exact count is
    // checked in the next test.
    EXPECT_GT(b.changes, 0) << c.nom;
  }
}

TEST(NcTextView, ReportsEveryChangeAndOnlyChanges) {
  Boite b("G0");
  b.Touche(Qt::Key_Right);
  b.Touche(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(b.changes, 0);
  QTest::keyClicks(&b.v, "ab");
  EXPECT_EQ(b.changes, 2);
  // Text set by the program is reported like typing, and as one change however much it replaces.
  b.v.SetText("G1");
  EXPECT_EQ(b.changes, 3);
  // With no history left, the undo must neither alter the text nor send a report.
  b.Touche(Qt::Key_Z, Qt::ControlModifier);  // setting the text drops the history
  EXPECT_EQ(b.v.Text(), "G1");
  EXPECT_EQ(b.changes, 3);
}

TEST(NcTextView, ClipboardKeepsLfLines) {
  Boite b("G0 X1\nG1 Y2");
  b.v.SetCaretPosition(3);
  b.v.SetCaretPosition(7, true);  // "X1\nG"
  // The cut takes away the text's sole line end, which is why the paste below falls back to CR LF.
  b.Touche(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "X1\nG");
  EXPECT_EQ(b.v.Text(), "G0 1 Y2");
  QGuiApplication::clipboard()->setText("M3\r\nM8\r");
  b.Touche(Qt::Key_V, Qt::ControlModifier);
  // Pasted line ends take the line end of the text, CR LF when it has none yet.
  EXPECT_EQ(b.v.Text(), "G0 M3\r\nM8\r\n1 Y2");
  // The same clipboard pasted into a text that has LF: its CR LF and its lone CR both become LF.
  b.v.SetText("G0\nG1");
  b.v.SetCaretPosition(2);
  b.Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(b.v.Text(), "G0M3\nM8\n\nG1");
}

TEST(NcTextView, MousePlacesTheCaretAndSelects) {
  Boite b("N10 G0\nN20 G1 X5\nN30 M30");
  const QFontMetricsF fm(b.v.font());
  // The positions below rest on the view's own layout: text starting 4 pixels from the left, and
  // lines as high as the font's spacing rounded up.
  const double w = fm.horizontalAdvance('M'), h = std::ceil(fm.lineSpacing());
  // Line 2, between its 5th and 6th characters ("N20 G|1").
  const QPoint p(static_cast<int>(4 + 5 * w + w * 0.3), static_cast<int>(h * 1.5));
  QTest::mouseClick(b.v.viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(b.v.CaretPosition(), 7u + 5);
  QTest::mouseDClick(b.v.viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(b.v.SelectedText(), "G1");
  // Below the last line: the last line.
  QTest::mouseClick(b.v.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(4 + 2 * w), 190));
  EXPECT_EQ(b.v.CaretPosition(), 17u + 2);
}

// The lines in view are drawn, the selection on the highlight; PROGCN_CAPTURE names a folder
// that receives the picture for a look.
TEST(NcTextView, PaintsTheTextAndTheSelection) {
  Boite b("N10 G0 X0\nN20 G1 X5 Y5\nN30 M30");
  const QFontMetricsF fm(b.v.font());
  const double w = fm.horizontalAdvance('M'), h = std::ceil(fm.lineSpacing());
  b.v.SetCaretPosition(14);
  b.v.SetCaretPosition(16, true);  // "G1" of line 2
  const QImage img = b.v.viewport()->grab().toImage();
  if (const char* env = std::getenv("PROGCN_CAPTURE")) img.save(QString("%1/nctextview.png").arg(env));
  const QColor surligne = b.v.palette().color(QPalette::Highlight);
  // Counts the pixels of a rectangle that pass a test, its last row and column included.
  auto compte = [&](const QRect& r, auto test) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += test(img.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  auto estSurligne = [&](const QColor& c) { return c == surligne; };
  // The highlight is excluded because a dark one would otherwise pass for ink.
  auto estEncre = [&](const QColor& c) { return c.lightness() < 100 && c != surligne; };
  const QRect selection(static_cast<int>(4 + 4 * w) + 1, static_cast<int>(h) + 1, static_cast<int>(2 * w) - 2,
                        static_cast<int>(h) - 2);
  EXPECT_GT(compte(selection, estSurligne), selection.width() * selection.height() / 3);  // glyphs apart
  EXPECT_EQ(compte(QRect(0, 0, img.width(), static_cast<int>(h)), estSurligne), 0);  // line 1
  EXPECT_GT(compte(QRect(0, 0, img.width(), static_cast<int>(h)), estEncre), 20);
  EXPECT_GT(compte(QRect(0, static_cast<int>(2 * h), img.width(), static_cast<int>(h)), estEncre), 20);
  EXPECT_EQ(compte(QRect(0, static_cast<int>(3 * h) + 1, img.width(), static_cast<int>(h)), estEncre), 0);
}

TEST(NcTextView, LongProgramScrollsToTheCaret) {
  std::string texte;
  for (int i = 0; i < 100000; ++i) texte += "N" + std::to_string(i) + " G1 X1\n";
  Boite b(texte);
  // The last LF opens an empty line, hence one more than the 100000 written.
  EXPECT_EQ(b.v.LineCount(), 100001);
  EXPECT_EQ(b.v.FirstVisibleLine(), 0);
  b.Touche(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(b.v.CaretPosition(), texte.size());
  EXPECT_EQ(b.v.FirstVisibleLine(), b.v.verticalScrollBar()->maximum());
  // A view 200 pixels high is expected to show at most 20 lines, so the first one in view is close
  // to the end.
  EXPECT_GE(b.v.FirstVisibleLine(), 100001 - 20);
  b.Touche(Qt::Key_PageUp);
  EXPECT_LT(b.v.FirstVisibleLine(), 100000 - 5);
  // Typed a page above the end, so the edit falls inside the long text and not after it.
  QTest::keyClicks(&b.v, "M30");
  EXPECT_EQ(b.v.Text().substr(b.v.CaretPosition() - 3, 3), "M30");
}

namespace progcntest {

TEST_F(DlgTest, TypedNcTextMarksTheProgramAndIsSaved) {
  auto doc = Document({"A"});
  const auto cn = Chemin("typed.cn");
  // Binary, so that the CR LF reach the disk as written on any platform. The last line has no line
  // end, which the save must not add.
  std::ofstream(cn, std::ios::binary) << "%\r\nG0\r\nM30";
  // Set before the dialog opens, which loads the program from this path.
  doc->Phases->Item(1)->FichCN = cn;
  auto d = Ouvre();
  auto* iso = d->findChild<NcTextView*>("tbISO");
  ASSERT_EQ(iso, d->tbISO);
  // Loading the file into the box must not count as a change by the user.
  EXPECT_FALSE(d->ModifCN);
  QTest::keyClick(iso, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(iso, Qt::Key_Down);
  QTest::keyClick(iso, Qt::Key_End);
  EXPECT_FALSE(d->ModifCN);  // moving the caret changes nothing
  QTest::keyClicks(iso, " X5");
  QTest::keyClick(iso, Qt::Key_Return);
  QTest::keyClicks(iso, "G1");
  EXPECT_TRUE(d->ModifCN);
  EXPECT_EQ(d->bCNSauve->property("image").toString(), "ISO_SAUVER_ON");
  d->bCNSauve_Click();
  EXPECT_FALSE(d->ModifCN);
  // Compared byte by byte: Enter took the file's CR LF and the untouched lines came back
  // unaltered.
  EXPECT_EQ(LitOctets(cn), "%\r\nG0 X5\r\nG1\r\nM30");
}

}  // namespace progcntest
