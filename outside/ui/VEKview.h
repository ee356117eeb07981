#pragma once
// Stand-in of the outside view control VEKview (type library VEKGLLibCtl): a top view of
// profile objects that its host adds as arrays of Doubles in the profile record layout
// (a marker record of 8 values, then one record per point: kind 0 line, 1 ccw arc, -1 cw arc,
// x, y, z, value 5, centre x, y, z of the segment that starts at the point). Objects are
// numbered 1, 2, 3 ... in the order they are added. Lengths are those of the arrays (metres).
//
// The host calls the members named as the control's dispatch members and receives the
// control's two events through the callbacks PointSaisi and MenuDemande.
//
// Our choices where the control's own working is not known to its host:
//   - ModeSouris: 1 pan (drag), 2 dynamic zoom (vertical drag), 3 selection (click), 4 zoom
//     window (drag a rectangle; the view then goes back to selection). The right button asks
//     for the host's menu (MenuDemande 1); the wheel zooms about the cursor.
//   - A click in selection mode reports the nearest segment of the active object when it lies
//     within kPickPixels of the click: the nearest point on that segment, its record number
//     counted from 1 at the marker (segment s is record s + 1) and the indicator 1. A click
//     farther from it (or with no active object) reports the clicked point, record 0 and the
//     indicator 0: a pick on nothing.
//   - ReglageVue: bit 16 top view (the only view drawn), bit 32 marks the points of the
//     active object.
//   - TraitObjet(n, width, style, onTop): width in pixels, style 0 solid / 1 dashed, onTop 1
//     draws the object after the others.
//   - A call naming an object that does not exist raises error 9; an array that is not a
//     marker and at least one point record raises error 5. ActiveObjet refuses (0) an object
//     that does not exist.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class VEKview : public QWidget {
public:
  explicit VEKview(QWidget* parent = nullptr);

  // Distance in pixels within which a click picks a segment of the active object.
  static constexpr double kPickPixels = 8.0;

  // ---- the control's calls ----
  void ZoomTotal();                                           // 1
  void CouleurObjet(long n, float r, float g, float b);       // 2
  void ModeSouris(long mode);                                 // 3
  void ZoomPrecedent();                                       // 5
  void TraitObjet(long n, float width, long style, long onTop);  // 6
  void AjouteObjet(const std::vector<double>& values);        // 7
  void ReglageVue(long setting);                              // 10
  void RemplaceObjet(long n, const std::vector<double>& values);  // 12
  long NbObjets() const;                                      // 13
  long ActiveObjet(long n);                                   // 15

  // ---- the control's events ----
  // x, y, z of the picked point, the record number, the indicator (1 picked, 0 nothing).
  std::function<void(double, double, double, double, double)> PointSaisi;
  std::function<void(double)> MenuDemande;

  // ---- what the view holds (for its host's checks and our tests) ----
  struct Objet {
    std::vector<double> values;
    float r = 1, g = 1, b = 1;
    float width = 1;
    long style = 0;
    long onTop = 0;
  };
  const Objet& Object(long n) const;  // error 9 outside 1..NbObjets
  long Mode() const { return mode_; }
  long Active() const { return active_; }
  long Setting() const { return setting_; }
  double Scale() const { return scale_; }  // pixels per metre

  // World (top view) to widget pixels and back.
  QPointF ToScreen(double x, double y) const;
  QPointF ToWorld(const QPointF& p) const;

  // The drawing rendered offscreen into an image of the given size (the view's own size
  // when not given), about the view's centre and at its scale.
  QImage Image(int w = 0, int h = 0) const;

  // A pick at a widget pixel, as a click in selection mode makes it.
  void Pick(const QPointF& pixel);

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

private:
  struct Vue {
    double cx = 0, cy = 0, scale = 1000;
  };
  void Draw(QPainter& p, int w, int h) const;
  Objet& At(long n);
  static void CheckArray(const std::vector<double>& values);
  void PushView();
  void ZoomAbout(const QPointF& pixel, double factor);

  std::vector<Objet> objects_;
  std::vector<Vue> history_;
  long mode_ = 3;
  long active_ = 0;
  long setting_ = 0;
  double cx_ = 0, cy_ = 0, scale_ = 1000;
  // Mouse drag state; the rubber band of a zoom window.
  bool dragging_ = false;
  QPointF pressAt_, lastAt_;
};

}  // namespace ui
