#pragma once
// The view of the active document: the CAD scene (edges of the shown components, wires of the
// CAM document's display list), the coordinate systems and the selected faces, painted with
// QPainter so it renders offscreen as well. A person turns it (left button), pans it (right or
// middle button) and zooms it (wheel).

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>


namespace cad {
class ModelDoc;
}

namespace host {

class Host;

class HostView : public QWidget {
  Q_OBJECT
public:
  explicit HostView(Host& host, QWidget* parent = nullptr);

  enum class Orientation { Front, Top, Right, Iso };
  void SetOrientation(Orientation o);  // and fits all
  void FitAll();
  // Zooms by `factor` keeping the point under `pos` where it is on the screen.
  void ZoomAt(QPointF pos, double factor, const QSize& size);
  // "Normal à": looks at the selected planar face along its normal (the face towards the
  // viewer). False, the view unchanged, when no planar face is selected.
  bool NormalTo();
  // "Vue de l'origine": looks down the Z axis of the CAM document's current origin, its X to
  // the right. False, the view unchanged, when the active document has none.
  bool ViewFromOrigin();
  // Turns the camera to the given axes (unit, right-handed), keeping the current up as far
  // as it can, and fits all.
  void LookAlong(const std::array<double, 3>& towardViewer, const std::array<double, 3>* right = nullptr);
  // Paints the active document into any device of the given size (the widget, an image).
  void Paint(QPainter& p, const QSize& size);
  QImage Render(const QSize& size);
  bool ExportPng(const std::string& path, const QSize& size);

  // Screen position of a point of the assembly frame for a view of the given size.
  QPointF Project(double x, double y, double z, const QSize& size) const;
  // Selects what a person clicking at a screen point means, as the view shows it: a vertex
  // drawn within a few pixels, else an edge drawn within a couple of pixels, else the face
  // drawn under the point (or right beside it, for a click on a face's outline). Hidden ones
  // are never taken. Adds to the selection when append; false when nothing lies there.
  bool PickAt(QPointF pos, const QSize& size, bool append);

  // Camera: screen right, screen up, towards the viewer (unit rows); pixels per metre; the
  // point at the centre of the view.
  std::array<double, 9> rot{1, 0, 0, 0, 1, 0, 0, 0, 1};
  double scale = 2000;
  std::array<double, 3> centre{0, 0, 0};

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  void FitTo(const QSize& size);
  Host& host_;
  QPoint last_, pressed_;
  QPointF pressedAt_;
  bool dragging_ = false;
  bool fitted_ = false;
  QImage lastFrame_;  // the last frame drawn whole
};

}  // namespace host
