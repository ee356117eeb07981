#pragma once
// The interactive sheet window (QtWidgets): the drawing's current sheet with tabs to change
// sheet. A click hit-tests the sheet (note, sketch entity, model edge or vertex, view,
// sheet), sets the last picked point and the selection, which notifies the drawing's
// observers; Ctrl appends. The window follows the drawing's view frame state (1 minimised).
#include <QWidget>

#include <memory>

class QTabBar;

namespace cad {
class DrawingDoc;
}

namespace cadsheet {

class SheetWindow : public QWidget {
public:
  explicit SheetWindow(std::shared_ptr<cad::DrawingDoc> doc, QWidget* parent = nullptr);
  ~SheetWindow() override;

  // Sheet metres of a point of the window, and back.
  QPointF SheetPoint(const QPointF& widgetPoint) const;
  QPointF WidgetPoint(double x, double y) const;
  // Pick tolerance: a few pixels, in sheet metres.
  double Tolerance() const;
  QTabBar* Tabs() const { return tabs_; }

  // Handlers.
  void OnTabChanged(int index);
  void RefreshTabs();        // the drawing's sheets, the current one chosen
  void OnFrameState();

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  std::shared_ptr<cad::DrawingDoc> doc_;
  QTabBar* tabs_;
  int regen_id_ = 0, frame_id_ = 0, selection_id_ = 0;
  bool refreshing_ = false;
  // Paper placement in the window: top-left corner and pixels per metre.
  QRectF Paper() const;
};

}  // namespace cadsheet
