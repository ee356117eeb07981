#pragma once
// NcTextView: the box that shows and edits an NC program (`tbISO`). It paints only the lines in
// view over an NcText, so a program of a million lines is shown at once; a QPlainTextEdit lays out
// a block per line and takes seconds. Lines never wrap. The text is set by code or edited by the
// user (typing, Enter, Backspace, Delete, caret and selection by keys and mouse, cut, copy, paste,
// undo); every change emits textChanged, as the system's text box fires its Change event.
#include <QAbstractScrollArea>
#include <string>
#include <vector>

#include "gui/program/NcText.h"

class QMenu;

namespace progcn {

class NcTextView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit NcTextView(QWidget* parent = nullptr);

  // The whole text, UTF-8, its line ends as given (CR LF, LF or CR). Setting it puts the caret at the start, drops the
  // undo history and emits textChanged.
  void SetText(std::string utf8);
  const std::string& Text() const { return text_.Text(); }
  void setPlainText(const QString& t) { SetText(t.toStdString()); }
  QString toPlainText() const { return QString::fromStdString(text_.Text()); }
  void clear() { SetText(""); }
  bool isEmpty() const { return text_.Size() == 0; }
  int LineCount() const { return static_cast<int>(text_.LineCount()); }

  // Caret and selection anchor, as byte offsets into Text(); the selection lies between them.
  size_t CaretPosition() const { return caret_; }
  size_t AnchorPosition() const { return anchor_; }
  void SetCaretPosition(size_t pos, bool keepAnchor = false);
  std::string SelectedText() const;
  void SelectAll();
  // Replaces the selection, or inserts at the caret, as the user's typing does (its line ends
  // become the line end of the line it goes into).
  void InsertText(std::string utf8);
  void Cut();
  void Copy() const;
  void Paste();
  void Undo();
  void Redo();
  // The line shown at the top of the box.
  int FirstVisibleLine() const;

signals:
  void textChanged();

protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* e) override;

private:
  struct Edit {
    size_t pos = 0;
    std::string removed, inserted;
    size_t caretBefore = 0, anchorBefore = 0;
  };
  // The one way the text changes by editing: records the edit for undo, emits textChanged.
  void ReplaceRange(size_t pos, size_t len, std::string with);
  void DeleteSelection();
  bool HasSelection() const { return caret_ != anchor_; }
  QString LineText(size_t line) const;
  double LineHeight() const;
  double CharWidth() const;
  // Horizontal position of a byte offset within its line, from the line's start.
  double XOf(size_t pos) const;
  size_t PosInLine(size_t line, double x) const;
  size_t PosAt(const QPointF& p) const;
  int VisibleLines() const;
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void MoveCaret(size_t pos, bool extend);
  void MoveVertically(long lines, bool extend);

  NcText text_;
  size_t caret_ = 0, anchor_ = 0;
  double goalX_ = -1;  // the column kept by up and down moves
  std::vector<Edit> undo_, redo_;
};

}  // namespace progcn
