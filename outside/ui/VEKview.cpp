/*
 * Draws line and arc profiles in plan and lets the mouse pan, zoom and pick on them. An object's
 * flat array is split into segments afresh whenever it is measured, picked or painted; arcs become
 * short chords for measuring and painting, while picking works on the arc itself. A centre and a
 * scale tie world to pixels, and earlier views are stacked for ZoomPrecedent. A press starts a
 * drag, moves and the release apply it, and the mode decides what it does.
 */
#include "ui/VEKview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "runtime/errors.h"

namespace ui {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Below this a segment's ends coincide: an arc then runs a whole turn.
constexpr double kSamePoint = 1e-9;
// Arcs are drawn and measured as chords of at most this angle.
constexpr double kArcStep = kTwoPi / 180;
// Half the span shown when the drawing is a single point, metres.
constexpr double kMinSpan = 0.01;

struct Pt {
  double x, y, z;
};

// One segment of an object: from point s to point s + 1.
struct Segment {
  Pt a, b, c;
  int kind;  // 0 line, 1 ccw, -1 cw
  double r = 0, a0 = 0, sweep = 0;  // arcs: radius, start angle, signed sweep
};

Pt PointOf(const std::vector<double>& v, size_t rec) {
  // Offset 0 of a record is the kind of the segment, so the coordinates start at offset 1.
  return {v[8 * rec + 1], v[8 * rec + 2], v[8 * rec + 3]};
}

double Normalise(double a) {
  // fmod keeps the sign of its argument, so a negative remainder needs a turn added: -90 degrees
  // becomes 270.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// The segments of an object, in record order.
std::vector<Segment> Segments(const std::vector<double>& v) {
  std::vector<Segment> out;
  const size_t n = v.size() / 8;  // records, marker included
  // Record 0 is the marker, and a segment needs the next record for its end: 32 values are 4
  // records and give 2 segments, while a single point gives none.
  for (size_t rec = 1; rec + 1 < n; ++rec) {
    Segment s;
    s.a = PointOf(v, rec);
    s.b = PointOf(v, rec + 1);
    s.c = {v[8 * rec + 5], v[8 * rec + 6], v[8 * rec + 7]};
    const double k = v[8 * rec];
    s.kind = k > 0 ? 1 : (k < 0 ? -1 : 0);
    if (s.kind != 0) {
      // The radius comes from the start point alone; the end point contributes just its angle.
      s.r = std::hypot(s.a.x - s.c.x, s.a.y - s.c.y);
      s.a0 = std::atan2(s.a.y - s.c.y, s.a.x - s.c.x);
      const double a1 = std::atan2(s.b.y - s.c.y, s.b.x - s.c.x);
      const bool whole = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) < kSamePoint;
      double ccw = whole ? kTwoPi : Normalise(a1 - s.a0);
      if (!whole && ccw == 0) ccw = kTwoPi;
      // A clockwise arc covers the rest of the turn with a negative sign: from 0 to 90 degrees the
      // sweep is +90 counterclockwise and -270 clockwise.
      s.sweep = s.kind == 1 ? ccw : (whole ? -kTwoPi : ccw - kTwoPi);
    }
    out.push_back(s);
  }
  return out;
}

// Points along a segment, its start included, its end excluded.
void Sample(const Segment& s, std::vector<Pt>& pts) {
  if (s.kind == 0) {
    pts.push_back(s.a);
    return;
  }
  // The minimum of 8 keeps short arcs smooth: 10 degrees would need about 5 chords of 2 degrees
  // but gets 8.
  const int n = std::max(8, static_cast<int>(std::ceil(std::fabs(s.sweep) / kArcStep)));
  for (int i = 0; i < n; ++i) {
    const double a = s.a0 + s.sweep * i / n;
    pts.push_back({s.c.x + s.r * std::cos(a), s.c.y + s.r * std::sin(a), s.a.z});
  }
}

// The nearest point of a segment to (x, y) in the plane.
Pt Nearest(const Segment& s, double x, double y) {
  if (s.kind == 0) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double l2 = dx * dx + dy * dy;
    // Position of the foot of the perpendicular along the segment, 0 at the start and 1 at the
    // end. A segment of no length takes 0, which avoids dividing by zero.
    double t = l2 > 0 ? ((x - s.a.x) * dx + (y - s.a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return {s.a.x + t * dx, s.a.y + t * dy, s.a.z + t * (s.b.z - s.a.z)};
  }
  const double ang = std::atan2(y - s.c.y, x - s.c.x);
  // Angle run from the start in the arc's own sense.
  const double t = s.sweep > 0 ? Normalise(ang - s.a0) : Normalise(s.a0 - ang);
  // For an arc from 90 to 0 degrees clockwise, a click at 45 has run 45 of the 90 and lies on it.
  // A click at 180 has run 270, so the nearer end is taken instead.
  if (t <= std::fabs(s.sweep)) {
    const double a = s.a0 + (s.sweep > 0 ? t : -t);
    return {s.c.x + s.r * std::cos(a), s.c.y + s.r * std::sin(a), s.a.z};
  }
  const double da = std::hypot(x - s.a.x, y - s.a.y), db = std::hypot(x - s.b.x, y - s.b.y);
  return da <= db ? s.a : s.b;
}

}  // namespace

VEKview::VEKview(QWidget* parent) : QWidget(parent) {
  setObjectName("VEKview1");
  setMouseTracking(false);
  setAutoFillBackground(false);
}

void VEKview::CheckArray(const std::vector<double>& values) {
  if (values.size() < 16 || values.size() % 8 != 0) rt::Raise(rt::errInvalidCall);
  // One NaN or infinity would spoil the extents and the scale computed from them. This also
  // refuses the tagged NaNs with which a ValueCollection stores its texts.
  for (double v : values)
    if (!std::isfinite(v)) rt::Raise(rt::errInvalidCall);
}

VEKview::Objet& VEKview::At(long n) {
  if (n < 1 || n > NbObjets()) rt::Raise(rt::errSubscript);
  return objects_[static_cast<size_t>(n - 1)];
}

const VEKview::Objet& VEKview::Object(long n) const {
  if (n < 1 || n > NbObjets()) rt::Raise(rt::errSubscript);
  return objects_[static_cast<size_t>(n - 1)];
}

long VEKview::NbObjets() const { return static_cast<long>(objects_.size()); }

void VEKview::AjouteObjet(const std::vector<double>& values) {
  CheckArray(values);
  Objet o;
  o.values = values;
  objects_.push_back(std::move(o));
  update();
}

void VEKview::RemplaceObjet(long n, const std::vector<double>& values) {
  // Checked before the object is touched, so a refused array leaves the old drawing in place.
  // Colour and pen are kept when the values are replaced.
  CheckArray(values);
  At(n).values = values;
  update();
}

void VEKview::CouleurObjet(long n, float r, float g, float b) {
  Objet& o = At(n);
  o.r = std::clamp(r, 0.0f, 1.0f);
  o.g = std::clamp(g, 0.0f, 1.0f);
  o.b = std::clamp(b, 0.0f, 1.0f);
  update();
}

void VEKview::TraitObjet(long n, float width, long style, long onTop) {
  Objet& o = At(n);
  o.width = width > 0 ? width : 1;
  o.style = style;
  o.onTop = onTop;
  update();
}

void VEKview::ModeSouris(long mode) {
  mode_ = mode;
  // Ends a drag under way, so that movement begun in one mode is not applied in another.
  dragging_ = false;
  update();
}

void VEKview::ReglageVue(long setting) {
  setting_ = setting;
  update();
}

long VEKview::ActiveObjet(long n) {
  // A refused number leaves the former active object active.
  if (n < 1 || n > NbObjets()) return 0;
  active_ = n;
  update();
  return 1;
}

void VEKview::PushView() { history_.push_back({cx_, cy_, scale_}); }

void VEKview::ZoomTotal() {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const Objet& o : objects_) {
    std::vector<Pt> pts;
    for (const Segment& s : Segments(o.values)) {
      Sample(s, pts);
      // Sample leaves out the end, so without this the last point of an open profile would not
      // count in the extent.
      pts.push_back(s.b);
    }
    for (const Pt& p : pts) {
      // The first point seeds the box; starting from zeros would pull the world origin into it.
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  // With no segment to show, the view stays and nothing is added to the history.
  if (!any) return;
  PushView();
  // At least one pixel keeps the scale above zero. In 800 by 600 pixels, a drawing of 0.4 by 0.1 m
  // allows 1800 across and 5400 down; the smaller is used so that both extents fit.
  const double w = std::max(width(), 1), h = std::max(height(), 1);
  double dx = x1 - x0, dy = y1 - y0;
  if (dx <= 0 && dy <= 0) dx = dy = 2 * kMinSpan;
  cx_ = (x0 + x1) / 2;
  cy_ = (y0 + y1) / 2;
  // A margin of 5 % on each side; a flat drawing is fitted along its one extent.
  scale_ = std::min(dx > 0 ? w * 0.9 / dx : 1e300, dy > 0 ? h * 0.9 / dy : 1e300);
  update();
}

void VEKview::ZoomPrecedent() {
  if (history_.empty()) return;
  const Vue v = history_.back();
  history_.pop_back();
  cx_ = v.cx;
  cy_ = v.cy;
  scale_ = v.scale;
  update();
}

void VEKview::ZoomAbout(const QPointF& pixel, double factor) {
  // Must be read before the scale changes, since it is the point that has to stay under the pixel.
  const QPointF w = ToWorld(pixel);
  scale_ *= factor;
  // Keep the world point under the pixel.
  cx_ = w.x() - (pixel.x() - width() / 2.0) / scale_;
  cy_ = w.y() + (pixel.y() - height() / 2.0) / scale_;
  update();
}

QPointF VEKview::ToScreen(double x, double y) const {
  // Pixels grow downwards and world y upwards, hence the minus. With centre 0, 0 and scale 1000 in
  // 800 by 600 pixels, the point (0.1, 0.1) falls at (500, 200).
  return {width() / 2.0 + (x - cx_) * scale_, height() / 2.0 - (y - cy_) * scale_};
}

QPointF VEKview::ToWorld(const QPointF& p) const {
  return {cx_ + (p.x() - width() / 2.0) / scale_, cy_ - (p.y() - height() / 2.0) / scale_};
}

void VEKview::Pick(const QPointF& pixel) {
  const QPointF w = ToWorld(pixel);
  double best = -1;
  Pt at{w.x(), w.y(), 0};
  long record = 0;
  if (active_ >= 1 && active_ <= NbObjets()) {
    const auto segs = Segments(objects_[static_cast<size_t>(active_ - 1)].values);
    for (size_t i = 0; i < segs.size(); ++i) {
      const Pt q = Nearest(segs[i], w.x(), w.y());
      // Measured in pixels, so the reach of a click looks the same at any zoom; at scale 1000, 8
      // pixels are 8 mm.
      const double d = std::hypot(q.x - w.x(), q.y - w.y()) * scale_;
      // A negative best means nothing found yet. On an exact tie the earlier segment stays.
      if (d <= kPickPixels && (best < 0 || d < best)) {
        best = d;
        at = q;
        record = static_cast<long>(i) + 2;  // segment i + 1 starts at record i + 2
      }
    }
  }
  if (PointSaisi) PointSaisi(at.x, at.y, at.z, static_cast<double>(record), record > 0 ? 1.0 : 0.0);
}

void VEKview::Draw(QPainter& p, int w, int h) const {
  p.fillRect(0, 0, w, h, Qt::black);
  p.setRenderHint(QPainter::Antialiasing, true);
  auto screen = [&](double x, double y) {
    // The same mapping as ToScreen, but about the middle of the target, whose size may differ from
    // the widget's when Image asks for one.
    return QPointF(w / 2.0 + (x - cx_) * scale_, h / 2.0 - (y - cy_) * scale_);
  };
  // Objects on top come last.
  std::vector<size_t> order;
  // Two passes keep the order of adding within each group.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].onTop == 0) order.push_back(i);
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].onTop != 0) order.push_back(i);
  for (size_t i : order) {
    const Objet& o = objects_[i];
    QPen pen(QColor::fromRgbF(o.r, o.g, o.b));
    pen.setWidthF(o.width);
    pen.setStyle(o.style == 1 ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    QPainterPath path;
    bool first = true;
    for (const Segment& s : Segments(o.values)) {
      std::vector<Pt> pts;
      Sample(s, pts);
      pts.push_back(s.b);
      for (const Pt& q : pts) {
        // The whole object is one path, so a segment's start is joined to the end before it and
        // dashes run on across corners.
        if (first) path.moveTo(screen(q.x, q.y)), first = false;
        else path.lineTo(screen(q.x, q.y));
      }
    }
    p.drawPath(path);
    // The marks are for the active object alone; i counts from 0 and active_ from 1.
    if ((setting_ & 32) && static_cast<long>(i) + 1 == active_) {
      p.setPen(QPen(QColor::fromRgbF(o.r, o.g, o.b), 1));
      const size_t n = o.values.size() / 8;
      for (size_t rec = 1; rec < n; ++rec) {
        const Pt q = PointOf(o.values, rec);
        p.drawRect(QRectF(screen(q.x, q.y) - QPointF(2, 2), QSizeF(4, 4)));
      }
    }
  }
  if (dragging_ && mode_ == 4) {
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(pressAt_, lastAt_).normalized());
  }
}

QImage VEKview::Image(int w, int h) const {
  // A size of zero or less means the view's own. The scale is kept, so a larger image shows more
  // of the surroundings, not a bigger drawing.
  if (w <= 0) w = std::max(width(), 1);
  if (h <= 0) h = std::max(height(), 1);
  QImage img(w, h, QImage::Format_ARGB32);
  QPainter p(&img);
  Draw(p, w, h);
  return img;
}

void VEKview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Draw(p, width(), height());
}

void VEKview::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void VEKview::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    if (MenuDemande) MenuDemande(1);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (mode_ == 3) {
    Pick(e->position());
    return;
  }
  // Saved once at the press, so ZoomPrecedent undoes a whole drag in one step. A zoom window saves
  // its view at the release, if it takes effect.
  if (mode_ == 1 || mode_ == 2) PushView();
  dragging_ = true;
  pressAt_ = lastAt_ = e->position();
}

void VEKview::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const QPointF at = e->position();
  const QPointF d = at - lastAt_;
  if (mode_ == 1) {
    cx_ -= d.x() / scale_;
    cy_ += d.y() / scale_;
  } else if (mode_ == 2) {
    // Zooms about the press point, not the moving cursor. The factors multiply from move to move,
    // so 100 pixels upwards give about 1.65 in total, however many events they took.
    ZoomAbout(pressAt_, std::exp(-d.y() / 200.0));
  }
  lastAt_ = at;
  update();
}

void VEKview::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  // Applies the last stretch of movement, which needs dragging_ still set.
  mouseMoveEvent(e);
  dragging_ = false;
  if (mode_ == 4) {
    const QRectF r = QRectF(pressAt_, e->position()).normalized();
    // A rectangle of 3 pixels or less in either direction counts as a slip and leaves the view
    // alone.
    if (r.width() > 3 && r.height() > 3) {
      PushView();
      // Converted before the scale changes, because ToWorld uses it. A window of 200 by 100 pixels
      // in a view of 800 by 600 then zooms by 4, the smaller of 4 and 6.
      const QPointF c = ToWorld(r.center());
      scale_ *= std::min(width() / r.width(), height() / r.height());
      cx_ = c.x();
      cy_ = c.y();
    }
    mode_ = 3;  // a zoom window is one shot: selection again
  }
  update();
}

void VEKview::wheelEvent(QWheelEvent* e) {
  // Qt reports 120 for a usual wheel notch, so two notches zoom by 1.5625; finer wheels give
  // fractions of a step.
  const double steps = e->angleDelta().y() / 120.0;
  if (steps == 0) return;
  PushView();
  ZoomAbout(e->position(), std::pow(1.25, steps));
}

}  // namespace ui
