/*
 * Turns key, mouse and input-method events into caret moves or edits of an NcText, and paints the
 * lines in view from it. Typing, pasting and deleting go through ReplaceRange, which records an
 * Edit; Undo and Redo pass that Edit between two stacks and apply it to the text themselves. After
 * a change of text the scroll bar ranges are set before the view is scrolled, since a bar clamps
 * its value to its range. Painting and mouse positions share the same font measures and scroll
 * values, so a change to one must be made to the other.
 */
#include "gui/program/NcTextView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace progcn {

namespace {
constexpr double kMargin = 4;  // pixels between the box's edge and the text
}

NcTextView::NcTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and composed characters
  // would not reach inputMethodEvent.
  setAttribute(Qt::WA_InputMethodEnabled);
  UpdateScrollBars();
}

void NcTextView::SetText(std::string utf8) {
  text_.Assign(std::move(utf8));
  // The old offsets may lie beyond the new text, so both go back to 0 before anything measures
  // from them.
  caret_ = anchor_ = 0;
  goalX_ = -1;
  undo_.clear();
  redo_.clear();
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  emit textChanged();
}

void NcTextView::SetCaretPosition(size_t pos, bool keepAnchor) {
  MoveCaret(std::min(pos, text_.Size()), keepAnchor);
  // MoveCaret leaves goalX_ alone because vertical moves need it; a move to a chosen place drops
  // it here.
  goalX_ = -1;
}

std::string NcTextView::SelectedText() const {
  const size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return text_.Text().substr(a, b - a);
}

void NcTextView::SelectAll() {
  anchor_ = 0;
  caret_ = text_.Size();
  EnsureCaretVisible();
  viewport()->update();
}

void NcTextView::InsertText(std::string utf8) {
  // Typed and pasted line ends (CR LF, LF or CR) take the line end of the line they go into, so
  // that a program keeps one kind of line end.
  const size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  // Read before the edit, at the start of the selection: the line end there may be among the bytes
  // about to be replaced.
  const std::string fin = text_.BreakAt(a);
  std::string t;
  t.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Steps from the CR to its LF, so that the pair adds one line end and not two.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    if (utf8[i] == '\r' || utf8[i] == '\n')
      t += fin;
    else
      t += utf8[i];
  }
  // An empty insertion over a selection still goes on, and deletes it; with no selection it would
  // only leave an empty step in the undo history.
  if (t.empty() && a == b) return;
  ReplaceRange(a, b - a, std::move(t));
}

void NcTextView::DeleteSelection() {
  if (!HasSelection()) return;
  const size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  ReplaceRange(a, b - a, "");
}

void NcTextView::Cut() {
  if (!HasSelection()) return;
  Copy();
  DeleteSelection();
}

void NcTextView::Copy() const {
  if (caret_ != anchor_) QGuiApplication::clipboard()->setText(QString::fromStdString(SelectedText()));
}

void NcTextView::Paste() {
  const QString t = QGuiApplication::clipboard()->text();
  if (!t.isEmpty()) InsertText(t.toStdString());
}

void NcTextView::ReplaceRange(size_t pos, size_t len, std::string with) {
  Edit ed;
  ed.pos = pos;
  // The bytes and the caret are copied before Replace, which destroys the first; `with` is moved
  // into the record only after its size has placed the caret.
  ed.removed = text_.Text().substr(pos, len);
  ed.caretBefore = caret_;
  ed.anchorBefore = anchor_;
  text_.Replace(pos, len, with);
  caret_ = anchor_ = pos + with.size();
  ed.inserted = std::move(with);
  undo_.push_back(std::move(ed));
  // The undone edits hold offsets into the text as it was before this edit, so they can't be
  // applied any more.
  redo_.clear();
  goalX_ = -1;
  UpdateScrollBars();
  EnsureCaretVisible();
  viewport()->update();
  emit textChanged();
}

void NcTextView::Undo() {
  if (undo_.empty()) return;
  Edit ed = std::move(undo_.back());
  undo_.pop_back();
  // Swaps the inserted bytes for the removed ones. If "X10" at 4 became "Y2", this replaces 2
  // bytes at 4 by "X10". The offset holds because edits are undone last first, each on the text it
  // left behind.
  text_.Replace(ed.pos, ed.inserted.size(), ed.removed);
  caret_ = ed.caretBefore;
  anchor_ = ed.anchorBefore;
  redo_.push_back(std::move(ed));
  goalX_ = -1;
  UpdateScrollBars();
  EnsureCaretVisible();
  viewport()->update();
  emit textChanged();
}

void NcTextView::Redo() {
  if (redo_.empty()) return;
  Edit ed = std::move(redo_.back());
  redo_.pop_back();
  text_.Replace(ed.pos, ed.removed.size(), ed.inserted);
  // The caret goes after the inserted bytes, as it did when ReplaceRange made the edit; Undo
  // instead brings back the earlier selection.
  caret_ = anchor_ = ed.pos + ed.inserted.size();
  undo_.push_back(std::move(ed));
  goalX_ = -1;
  UpdateScrollBars();
  EnsureCaretVisible();
  viewport()->update();
  emit textChanged();
}

int NcTextView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

QString NcTextView::LineText(size_t line) const {
  const size_t s = text_.LineStart(line);
  return QString::fromUtf8(text_.Text().data() + s, static_cast<qsizetype>(text_.LineEnd(line) - s));
}

// Rounded up to whole pixels, so that line tops fall on whole pixels and PosAt finds the line
// paintEvent drew.
double NcTextView::LineHeight() const { return std::ceil(QFontMetricsF(font()).lineSpacing()); }

double NcTextView::CharWidth() const { return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')); }

// Measures the text from the line's start to pos, so pos must be on a character boundary: a cut
// UTF-8 sequence would be measured as a replacement character.
double NcTextView::XOf(size_t pos) const {
  const size_t line = text_.LineOf(pos), s = text_.LineStart(line);
  return QFontMetricsF(font()).horizontalAdvance(
      QString::fromUtf8(text_.Text().data() + s, static_cast<qsizetype>(pos - s)));
}

// Binary search over the UTF-16 positions of the line, which relies on the width growing with the
// length of the prefix. With characters 10 wide and x = 14, the search stops at 2 (width 20); 14
// is 4 from the boundary before and 6 from this one, so the result is 1.
size_t NcTextView::PosInLine(size_t line, double x) const {
  const QString s = LineText(line);
  const QFontMetricsF fm(font());
  auto avance = [&](qsizetype i) { return fm.horizontalAdvance(s.left(i)); };
  // The first boundary at or past x, then the nearer of it and the one before.
  qsizetype lo = 0, hi = s.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi) / 2;
    if (avance(mid) < x) lo = mid + 1;
    else hi = mid;
  }
  qsizetype i = lo;
  if (i > 0 && x - avance(i - 1) < avance(i) - x) --i;
  // Never lands between the two halves of a surrogate pair, which are one character in UTF-8.
  if (i > 0 && i < s.size() && s[i].isLowSurrogate()) --i;
  // The index counts UTF-16 units; the prefix is encoded again to get its length in bytes.
  return text_.LineStart(line) + static_cast<size_t>(s.left(i).toUtf8().size());
}

size_t NcTextView::PosAt(const QPointF& p) const {
  const double ligne = std::floor(p.y() / LineHeight()) + verticalScrollBar()->value();
  // Clamped while still a double: a drag above the first line gives a negative number, which has
  // no meaning as a size_t.
  const size_t l = static_cast<size_t>(std::clamp(ligne, 0.0, static_cast<double>(text_.LineCount() - 1)));
  return PosInLine(l, p.x() - kMargin + horizontalScrollBar()->value());
}

int NcTextView::VisibleLines() const {
  // Counts the lines that fit whole. At least 1, so that Page Up and Page Down still move in a
  // very low box.
  return std::max(1, static_cast<int>(viewport()->height() / LineHeight()));
}

void NcTextView::UpdateScrollBars() {
  const int vis = VisibleLines();
  auto* v = verticalScrollBar();
  // The largest value puts the last line at the bottom: 100 lines with 30 in view give 0 to 70. A
  // text that fits gives 0 to 0.
  v->setRange(0, std::max(0, LineCount() - vis));
  v->setPageStep(vis);
  v->setSingleStep(1);
  // The width of the longest line in bytes: exact for the ASCII of NC programs in a fixed font.
  const double largeur = static_cast<double>(text_.LongestLine() + 1) * CharWidth() + 2 * kMargin;
  auto* h = horizontalScrollBar();
  h->setRange(0, std::max(0, static_cast<int>(std::ceil(largeur)) - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(std::max(1, static_cast<int>(CharWidth())));
}

void NcTextView::EnsureCaretVisible() {
  const int line = static_cast<int>(text_.LineOf(caret_));
  auto* v = verticalScrollBar();
  const int vis = VisibleLines();
  if (line < v->value()) v->setValue(line);
  else if (line >= v->value() + vis) v->setValue(line - vis + 1);
  const double x = XOf(caret_);
  auto* h = horizontalScrollBar();
  const double large = viewport()->width() - 2 * kMargin;
  if (x < h->value()) h->setValue(static_cast<int>(std::floor(x)));
  else if (x > h->value() + large) h->setValue(static_cast<int>(std::ceil(x - large + CharWidth())));
}

void NcTextView::MoveCaret(size_t pos, bool extend) {
  caret_ = pos;
  if (!extend) anchor_ = pos;
  EnsureCaretVisible();
  viewport()->update();
}

void NcTextView::MoveVertically(long lines, bool extend) {
  // The first of a run of vertical moves records the column; later ones reuse it, so that crossing
  // a short line doesn't lose it. Any negative value means none is kept.
  if (goalX_ < 0) goalX_ = XOf(caret_);
  const long last = static_cast<long>(text_.LineCount()) - 1;
  const long line = std::clamp(static_cast<long>(text_.LineOf(caret_)) + lines, 0L, last);
  const double goal = goalX_;
  MoveCaret(PosInLine(static_cast<size_t>(line), goal), extend);
  goalX_ = goal;
}

void NcTextView::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // The platform's shortcuts are tested before the switch, so that a key sequence bound to one of
  // them is not taken as a caret move or as text.
  if (e == QKeySequence::SelectAll) return SelectAll();
  if (e == QKeySequence::Copy) return Copy();
  if (e == QKeySequence::Cut) return Cut();
  if (e == QKeySequence::Paste) return Paste();
  if (e == QKeySequence::Undo) return Undo();
  if (e == QKeySequence::Redo) return Redo();
  const size_t debut = std::min(caret_, anchor_), fin = std::max(caret_, anchor_);
  const size_t ligne = text_.LineOf(caret_);
  auto horizontal = [&](size_t pos) {
    MoveCaret(pos, shift);
    goalX_ = -1;
  };
  switch (e->key()) {
    case Qt::Key_Left:
      // Left or Right alone with a selection drops it and goes to its edge, without stepping one
      // character further.
      if (HasSelection() && !shift && !ctrl) return horizontal(debut);
      return horizontal(ctrl ? text_.PrevWord(caret_) : text_.PrevChar(caret_));
    case Qt::Key_Right:
      if (HasSelection() && !shift && !ctrl) return horizontal(fin);
      return horizontal(ctrl ? text_.NextWord(caret_) : text_.NextChar(caret_));
    case Qt::Key_Up:
      return MoveVertically(-1, shift);
    case Qt::Key_Down:
      return MoveVertically(1, shift);
    case Qt::Key_PageUp:
      return MoveVertically(-VisibleLines(), shift);
    case Qt::Key_PageDown:
      return MoveVertically(VisibleLines(), shift);
    case Qt::Key_Home:
      return horizontal(ctrl ? 0 : text_.LineStart(ligne));
    case Qt::Key_End:
      return horizontal(ctrl ? text_.Size() : text_.LineEnd(ligne));
    case Qt::Key_Backspace:
      if (HasSelection()) return DeleteSelection();
      if (caret_ > 0) {
        // PrevChar takes CR LF as one character, so Backspace at the start of a line removes both
        // bytes and never leaves a lone CR.
        const size_t p = ctrl ? text_.PrevWord(caret_) : text_.PrevChar(caret_);
        ReplaceRange(p, caret_ - p, "");
      }
      return;
    case Qt::Key_Delete:
      if (HasSelection()) return DeleteSelection();
      if (caret_ < text_.Size()) {
        const size_t p = ctrl ? text_.NextWord(caret_) : text_.NextChar(caret_);
        ReplaceRange(caret_, p - caret_, "");
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // InsertText turns this LF into the line end used around the caret.
      return InsertText("\n");
    default:
      break;
  }
  // Typed text; Ctrl alone makes a shortcut, Ctrl with Alt is AltGr on some keyboards.
  const QString t = e->text();
  const bool raccourci = ctrl && !(e->modifiers() & Qt::AltModifier);
  // The empty test is needed because all_of is true for no characters. Control characters such as
  // Escape or Tab aren't printable and go to the base class.
  if (!t.isEmpty() && !raccourci && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); })) {
    InsertText(t.toStdString());
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void NcTextView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  SetCaretPosition(PosAt(e->position()), e->modifiers() & Qt::ShiftModifier);
}

void NcTextView::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(e);
  // Above the box PosAt gives a line before the first one shown, so moving the caret there also
  // scrolls the view.
  SetCaretPosition(PosAt(e->position()), true);
}

void NcTextView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
  const size_t p = PosAt(e->position());
  size_t a = text_.WordStart(p), b = text_.WordEnd(p);
  // No word on either side of p: takes the single character after it, or nothing at the end of the
  // text.
  if (a == b) b = text_.NextChar(p);
  anchor_ = a;
  caret_ = b;
  goalX_ = -1;
  EnsureCaretVisible();
  viewport()->update();
}

void NcTextView::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  menu.addAction(QString::fromUtf8("Annuler"), this, &NcTextView::Undo)->setEnabled(!undo_.empty());
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("Couper"), this, &NcTextView::Cut)->setEnabled(HasSelection());
  menu.addAction(QString::fromUtf8("Copier"), this, &NcTextView::Copy)->setEnabled(HasSelection());
  menu.addAction(QString::fromUtf8("Coller"), this, &NcTextView::Paste)
      ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(QString::fromUtf8("Supprimer"), this, &NcTextView::DeleteSelection)->setEnabled(HasSelection());
  menu.addSeparator();
  menu.addAction(QString::fromUtf8("Sélectionner tout"), this, &NcTextView::SelectAll)->setEnabled(!isEmpty());
  menu.exec(e->globalPos());
}

void NcTextView::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text enters the buffer; text still being composed is not drawn.
  if (!e->commitString().isEmpty()) InsertText(e->commitString().toStdString());
  e->accept();
}

QVariant NcTextView::inputMethodQuery(Qt::InputMethodQuery q) const {
  if (q == Qt::ImEnabled) return true;
  // The caret's rectangle in the viewport, from which the input method places its window. It must
  // match the caret drawn by paintEvent.
  if (q == Qt::ImCursorRectangle) {
    const double y = (static_cast<double>(text_.LineOf(caret_)) - verticalScrollBar()->value()) * LineHeight();
    return QRectF(kMargin - horizontalScrollBar()->value() + XOf(caret_), y, 1, LineHeight()).toRect();
  }
  return QAbstractScrollArea::inputMethodQuery(q);
}

void NcTextView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void NcTextView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
}

void NcTextView::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

// Repaints the viewport instead of shifting its pixels: paintEvent works out positions from the
// scroll bars each time.
void NcTextView::scrollContentsBy(int, int) { viewport()->update(); }

void NcTextView::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  // Line height and character width come from the font, and the scroll ranges depend on both.
  if (e->type() == QEvent::FontChange) {
    UpdateScrollBars();
    viewport()->update();
  }
}

void NcTextView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setFont(font());
  const QFontMetricsF fm(font());
  const double h = LineHeight(), x0 = kMargin - horizontalScrollBar()->value();
  const size_t premiere = static_cast<size_t>(verticalScrollBar()->value());
  // Two more than the lines that fit whole, so that a line cut by the bottom edge is painted too.
  const size_t nb = static_cast<size_t>(viewport()->height() / h) + 2;
  const size_t selA = std::min(caret_, anchor_), selB = std::max(caret_, anchor_);
  const QPalette& pal = palette();
  for (size_t l = premiere; l < text_.LineCount() && l < premiere + nb; ++l) {
    const double y = static_cast<double>(l - premiere) * h;
    const size_t s = text_.LineStart(l), e = text_.LineEnd(l);
    const QString ligne = LineText(l);
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QPointF(x0, y + fm.ascent()), ligne);
    // selB > s keeps a line out when the selection ends right at its start. An empty line inside
    // the selection passes, and shows one character width for its line end.
    if (selA < selB && selA <= e && selB > s) {
      // The selected part on the highlight; a selected line end shows as one more character.
      const double xa = selA > s ? XOf(selA) : 0;
      const double xb = selB <= e ? XOf(selB) : fm.horizontalAdvance(ligne) + CharWidth();
      const QRectF r(x0 + xa, y, xb - xa, h);
      p.fillRect(r, pal.color(QPalette::Highlight));
      p.save();
      // The whole line is drawn again in the highlight colour, clipped to the rectangle, so that
      // the glyphs stay exactly where the first pass put them.
      p.setClipRect(r);
      p.setPen(pal.color(QPalette::HighlightedText));
      p.drawText(QPointF(x0, y + fm.ascent()), ligne);
      p.restore();
    }
    // The next line starts at least one byte after e, so the caret is drawn on one line only.
    // Focus changes repaint the viewport for this test.
    if (hasFocus() && caret_ >= s && caret_ <= e)
      p.fillRect(QRectF(x0 + XOf(caret_), y, 1, h), pal.color(QPalette::Text));
  }
}

}  // namespace progcn
