#include "host/HostView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/cad.h"
#include "cad/cad_drawing.h"
#include "cad/render/sheet_render.h"
#include "host/FaceMesh.h"
#include "host/Host.h"
#include "model/modele.h"

namespace host {

namespace {

QColor FromColourRef(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A point of an edge's curve placed in the assembly by its component's transform.
std::array<double, 3> Place(const std::vector<double>& x, double px, double py, double pz) {
  if (x.size() < 13) return {px, py, pz};
  const double s = x[12];
  return {s * (px * x[0] + py * x[3] + pz * x[6]) + x[9], s * (px * x[1] + py * x[4] + pz * x[7]) + x[10],
          s * (px * x[2] + py * x[5] + pz * x[8]) + x[11]};
}

// A face triangle placed in the assembly, with what picking needs.
struct PlacedTriangle {
  double p[9];
  int face;
  std::shared_ptr<cad::Component> comp;  // nothing for a part document
};

std::vector<PlacedTriangle> PlacedTriangles(const std::shared_ptr<cad::ModelDoc>& doc) {
  std::vector<PlacedTriangle> out;
  auto add = [&](const std::shared_ptr<cad::Topo>& topo, const std::vector<double>& x,
                 const std::shared_ptr<cad::Component>& comp) {
    for (const auto& t : PartTriangles(topo)) {
      PlacedTriangle pt;
      pt.face = t.face;
      pt.comp = comp;
      for (int k = 0; k < 3; ++k) {
        const auto w = Place(x, t.p[3 * k], t.p[3 * k + 1], t.p[3 * k + 2]);
        pt.p[3 * k] = w[0];
        pt.p[3 * k + 1] = w[1];
        pt.p[3 * k + 2] = w[2];
      }
      out.push_back(std::move(pt));
    }
  };
  if (auto part = std::dynamic_pointer_cast<cad::PartDoc>(doc)) {
    add(part->topo_, {}, nullptr);
  } else if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc)) {
    for (const auto& c : a->AllComponents()) {
      auto p = std::dynamic_pointer_cast<cad::PartDoc>(c->doc_);
      if (p && p->topo_ && c->IsShown() && c->IsResolvedToTop()) add(p->topo_, c->GetXform(), c);
    }
  }
  return out;
}

}  // namespace

HostView::HostView(Host& host, QWidget* parent) : QWidget(parent), host_(host) {
  setMinimumSize(200, 150);
  setAutoFillBackground(false);
  SetOrientation(Orientation::Iso);
}

void HostView::SetOrientation(Orientation o) {
  const double r2 = std::sqrt(0.5), r3 = 1 / std::sqrt(3.0), r6 = 1 / std::sqrt(6.0);
  switch (o) {
    case Orientation::Front: rot = {1, 0, 0, 0, 1, 0, 0, 0, 1}; break;
    case Orientation::Top: rot = {1, 0, 0, 0, 0, -1, 0, 1, 0}; break;
    case Orientation::Right: rot = {0, 0, -1, 0, 1, 0, 1, 0, 0}; break;
    case Orientation::Iso: rot = {r2, 0, -r2, -r6, 2 * r6, -r6, r3, r3, r3}; break;
  }
  FitAll();
}

void HostView::FitAll() {
  fitted_ = false;
  update();
}

void HostView::ZoomAt(QPointF pos, double factor, const QSize& size) {
  if (!(factor > 0)) return;
  // The screen offset of the cursor, in metres along the screen's right and up.
  const double u = (pos.x() - size.width() / 2.0) / scale, v = -(pos.y() - size.height() / 2.0) / scale;
  const double k = 1 - 1 / factor;
  for (int c = 0; c < 3; ++c) centre[c] += k * (u * rot[c] + v * rot[3 + c]);
  scale *= factor;
  update();
}

void HostView::LookAlong(const std::array<double, 3>& toward, const std::array<double, 3>* right) {
  auto unit = [](std::array<double, 3> a) {
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (l < 1e-12) return std::array<double, 3>{0, 0, 0};
    return std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l};
  };
  auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const auto w = unit(toward);
  if (w == std::array<double, 3>{0, 0, 0}) return;
  std::array<double, 3> up;
  if (right) {
    up = unit(cross(w, *right));
  } else {
    // The current up, made square to the new line of sight; the current right when the up
    // lies along it.
    std::array<double, 3> cand{rot[3], rot[4], rot[5]};
    for (int pass = 0; pass < 2; ++pass) {
      const double d = cand[0] * w[0] + cand[1] * w[1] + cand[2] * w[2];
      up = unit({cand[0] - d * w[0], cand[1] - d * w[1], cand[2] - d * w[2]});
      if (up != std::array<double, 3>{0, 0, 0}) break;
      cand = {rot[0], rot[1], rot[2]};
    }
  }
  const auto r = cross(up, w);
  rot = {r[0], r[1], r[2], up[0], up[1], up[2], w[0], w[1], w[2]};
  FitAll();
}

bool HostView::NormalTo() {
  auto doc = host_.App()->ActiveDoc();
  if (!doc || doc->GetType() == 3) return false;
  bool done = false;
  host_.Guarded("Normal à", [&] {
    auto sel = doc->SelectionManager();
    for (int i = 1; i <= sel->GetSelectedObjectCount() && !done; ++i) {
      if (sel->GetSelectedObjectType2(i) != 2) continue;
      auto face = cad::Cast<cad::Face>(sel->GetSelectedObject3(i));
      auto surface = face->GetSurface();
      if (!surface || !surface->IsPlane()) continue;
      const auto n = face->normal();
      if (n.size() < 3) continue;
      // The normal in the assembly: turned by its component's transform.
      const std::vector<double> x = face->GetComponent() ? face->GetComponent()->GetXform() : std::vector<double>{};
      const auto o = Place(x, 0, 0, 0), t = Place(x, n[0], n[1], n[2]);
      LookAlong({t[0] - o[0], t[1] - o[1], t[2] - o[2]});
      done = true;
    }
  });
  return done;
}

bool HostView::ViewFromOrigin() {
  auto ctx = host_.CurrentContext();
  auto m = ctx ? ctx->Model() : nullptr;
  if (!m) return false;
  for (long i = 1; i <= m->Origines->Count(); ++i) {
    const auto& o = m->Origines->Item(i);
    if (o->NumOrigine != m->NumOrigineCour) continue;
    // Rows of the origin's rotation: its X, Y and Z axes in the assembly.
    const std::array<double, 3> x{o->Transfo0, o->Transfo1, o->Transfo2}, z{o->Transfo6, o->Transfo7, o->Transfo8};
    if (std::fabs(z[0]) + std::fabs(z[1]) + std::fabs(z[2]) < 1e-9) return false;
    LookAlong(z, &x);
    return true;
  }
  return false;
}

QPointF HostView::Project(double x, double y, double z, const QSize& size) const {
  const double dx = x - centre[0], dy = y - centre[1], dz = z - centre[2];
  const double sx = rot[0] * dx + rot[1] * dy + rot[2] * dz;
  const double sy = rot[3] * dx + rot[4] * dy + rot[5] * dz;
  return QPointF(size.width() / 2.0 + scale * sx, size.height() / 2.0 - scale * sy);
}

void HostView::FitTo(const QSize& size) {
  fitted_ = true;
  auto doc = host_.App()->ActiveDoc();
  if (!doc || doc->GetType() == 3) return;
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0};
  double hi[3] = {-lo[0], -lo[1], 0};
  double sum[3] = {0, 0, 0};
  size_t n = 0;
  for (const auto& pl : doc->Scene()) {
    for (size_t i = 0; i + 2 < pl.points.size(); i += 3) {
      for (int k = 0; k < 3; ++k) sum[k] += pl.points[i + k];
      ++n;
    }
  }
  if (n == 0) return;
  centre = {sum[0] / n, sum[1] / n, sum[2] / n};
  for (const auto& pl : doc->Scene()) {
    for (size_t i = 0; i + 2 < pl.points.size(); i += 3) {
      const double dx = pl.points[i] - centre[0], dy = pl.points[i + 1] - centre[1], dz = pl.points[i + 2] - centre[2];
      const double sx = rot[0] * dx + rot[1] * dy + rot[2] * dz, sy = rot[3] * dx + rot[4] * dy + rot[5] * dz;
      lo[0] = std::min(lo[0], sx);
      hi[0] = std::max(hi[0], sx);
      lo[1] = std::min(lo[1], sy);
      hi[1] = std::max(hi[1], sy);
    }
  }
  const double w = std::max(hi[0] - lo[0], 1e-6), h = std::max(hi[1] - lo[1], 1e-6);
  scale = 0.85 * std::min(size.width() / w, size.height() / h);
  // Centre the box, not the mean point.
  const double mx = (lo[0] + hi[0]) / 2, my = (lo[1] + hi[1]) / 2;
  for (int k = 0; k < 3; ++k) centre[k] += rot[k] * mx + rot[3 + k] * my;
}

HostView::Profondeurs HostView::ProfondeursFaces(const std::shared_ptr<cad::ModelDoc>& doc, const QSize& size) const {
  Profondeurs b;
  b.w = size.width(), b.h = size.height();
  if (b.w <= 0 || b.h <= 0) return b;
  const auto tris = PlacedTriangles(doc);
  if (tris.empty()) return b;
  b.z.assign(static_cast<size_t>(b.w) * b.h, -std::numeric_limits<float>::infinity());
  for (const auto& t : tris) {
    QPointF q[3];
    double d[3];
    for (int k = 0; k < 3; ++k) {
      q[k] = Project(t.p[3 * k], t.p[3 * k + 1], t.p[3 * k + 2], size);
      d[k] = rot[6] * t.p[3 * k] + rot[7] * t.p[3 * k + 1] + rot[8] * t.p[3 * k + 2];
    }
    const double den = (q[1].y() - q[2].y()) * (q[0].x() - q[2].x()) + (q[2].x() - q[1].x()) * (q[0].y() - q[2].y());
    if (std::fabs(den) < 1e-12) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x(), q[1].x(), q[2].x()}))));
    const int x1 = std::min(b.w - 1, static_cast<int>(std::ceil(std::max({q[0].x(), q[1].x(), q[2].x()}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y(), q[1].y(), q[2].y()}))));
    const int y1 = std::min(b.h - 1, static_cast<int>(std::ceil(std::max({q[0].y(), q[1].y(), q[2].y()}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double w0 = ((q[1].y() - q[2].y()) * (px - q[2].x()) + (q[2].x() - q[1].x()) * (py - q[2].y())) / den;
        const double w1 = ((q[2].y() - q[0].y()) * (px - q[2].x()) + (q[0].x() - q[2].x()) * (py - q[2].y())) / den;
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float& z = b.z[static_cast<size_t>(y) * b.w + x];
        z = std::max(z, static_cast<float>(w0 * d[0] + w1 * d[1] + w2 * d[2]));
      }
    }
  }
  return b;
}

void HostView::DessineArete(QPainter& p, const std::vector<double>& pts, const QSize& size, const Profondeurs& zbuf,
                            const QPen& vue, const QPen& cache) const {
  // An edge lies on the faces it bounds: it is hidden only when a face stands clearly in front
  // of it, by more than a few pixels' depth.
  const float tolerance = static_cast<float>(4.0 / scale);
  auto cachee = [&](const QPointF& q, double depth) {
    const int x = static_cast<int>(std::floor(q.x())), y = static_cast<int>(std::floor(q.y()));
    float devant = -std::numeric_limits<float>::infinity();
    // The nearest face over a 3-pixel square: an edge on a face's outline is not hidden by it.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= zbuf.w || yy >= zbuf.h) return false;
        const float z = zbuf.z[static_cast<size_t>(yy) * zbuf.w + xx];
        if (z == -std::numeric_limits<float>::infinity()) return false;
        devant = std::max(devant, z);
      }
    return devant > depth + tolerance;
  };
  std::vector<QPointF> run;
  bool runCachee = false;
  auto flush = [&] {
    if (run.size() >= 2) {
      p.setPen(runCachee ? cache : vue);
      p.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
  };
  for (size_t i = 0; i + 5 < pts.size(); i += 3) {
    const double a[3] = {pts[i], pts[i + 1], pts[i + 2]}, c[3] = {pts[i + 3], pts[i + 4], pts[i + 5]};
    const QPointF qa = Project(a[0], a[1], a[2], size), qc = Project(c[0], c[1], c[2], size);
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(qc.x() - qa.x(), qc.y() - qa.y()) / 2)));
    for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      const double w[3] = {a[0] + t * (c[0] - a[0]), a[1] + t * (c[1] - a[1]), a[2] + t * (c[2] - a[2])};
      const QPointF q = Project(w[0], w[1], w[2], size);
      const bool h = cachee(q, rot[6] * w[0] + rot[7] * w[1] + rot[8] * w[2]);
      if (run.empty()) {
        runCachee = h;
      } else if (h != runCachee) {
        // The change happens at this point: both runs meet there.
        run.push_back(q);
        flush();
        run.clear();
        runCachee = h;
      }
      run.push_back(q);
    }
  }
  flush();
}

void HostView::Paint(QPainter& p, const QSize& size) {
  p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  auto doc = host_.App()->ActiveDoc();
  if (!doc) return;
  if (auto drawing = std::dynamic_pointer_cast<cad::DrawingDoc>(doc)) {
    // A drawing: its current sheet, centred, through the sheet renderer.
    const cad::DrDisplay d = drawing->SheetDisplay();
    if (d.width > 0 && d.height > 0) {
      const double s = 0.9 * std::min(size.width() / d.width, size.height() / d.height);
      p.save();
      p.translate((size.width() - s * d.width) / 2, (size.height() - s * d.height) / 2);
      p.setPen(QPen(Qt::black, 0));
      p.drawRect(QRectF(0, 0, s * d.width, s * d.height));
      cadrender::PaintSheet(p, d, s);
      p.restore();
    }
    return;
  }
  if (doc->GetType() == 3) {
    // A drawing kind without a sheet to render: an A4 upright outline.
    const double h = size.height() * 0.9, w = h * 0.21 / 0.297;
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF((size.width() - w) / 2, size.height() * 0.05, w, h));
    p.drawText(QRectF(0, 0, size.width(), size.height() * 0.05), Qt::AlignCenter, QString::fromStdString(doc->Title()));
    return;
  }
  if (!fitted_) FitTo(size);

  // Faces, shaded by their slope to the viewer, far ones first; their edges come on top.
  {
    struct Screen {
      QPointF q[3];
      double depth;
      QColor fill;
    };
    std::vector<Screen> tris;
    for (const auto& t : PlacedTriangles(doc)) {
      Screen s;
      double depth = 0;
      for (int k = 0; k < 3; ++k) {
        s.q[k] = Project(t.p[3 * k], t.p[3 * k + 1], t.p[3 * k + 2], size);
        depth += rot[6] * t.p[3 * k] + rot[7] * t.p[3 * k + 1] + rot[8] * t.p[3 * k + 2];
      }
      s.depth = depth;
      const double ux = t.p[3] - t.p[0], uy = t.p[4] - t.p[1], uz = t.p[5] - t.p[2];
      const double vx = t.p[6] - t.p[0], vy = t.p[7] - t.p[1], vz = t.p[8] - t.p[2];
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
      const double i = len > 0 ? std::fabs(nx * rot[6] + ny * rot[7] + nz * rot[8]) / len : 0;
      s.fill = QColor(static_cast<int>(165 + 75 * i), static_cast<int>(175 + 70 * i), static_cast<int>(190 + 60 * i));
      tris.push_back(s);
    }
    std::sort(tris.begin(), tris.end(), [](const Screen& a, const Screen& b) { return a.depth < b.depth; });
    p.setPen(Qt::NoPen);
    for (const auto& s : tris) {
      p.setBrush(s.fill);
      p.drawPolygon(s.q, 3);
    }
    p.setBrush(Qt::NoBrush);
  }
  const Profondeurs zbuf = ProfondeursFaces(doc, size);

  const auto scene = doc->Scene();
  std::vector<QPointF> pts;
  QPen pen(Qt::black, 0);
  // The model's edges (black) behind a face are drawn dimmed: a hidden edge must not read as
  // a visible one. Toolpaths keep their colour wherever they are.
  const QPen cache(QColor(200, 200, 205), 0);
  for (const auto& pl : scene) {
    if (pl.colour == 0 && !zbuf.z.empty()) {
      DessineArete(p, pl.points, size, zbuf, pen, cache);
      continue;
    }
    pts.clear();
    pts.reserve(pl.points.size() / 3);
    for (size_t i = 0; i + 2 < pl.points.size(); i += 3) pts.push_back(Project(pl.points[i], pl.points[i + 1], pl.points[i + 2], size));
    if (pts.size() < 2) continue;
    pen.setColor(FromColourRef(pl.colour));
    p.setPen(pen);
    p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  }

  // Selected faces: their loops, thick and blue.
  try {
    auto sel = doc->SelectionManager();
    QPen hl(QColor(0, 90, 255), 3);
    p.setPen(hl);
    for (int i = 1; i <= sel->GetSelectedObjectCount(); ++i) {
      if (sel->GetSelectedObjectType2(i) != 2) continue;
      auto face = cad::Cast<cad::Face>(sel->GetSelectedObject3(i));
      const std::vector<double> x = face->GetComponent() ? face->GetComponent()->GetXform() : std::vector<double>{};
      for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
        for (const auto& e : loop->GetEdges()) {
          const auto cp = e->GetCurveParams2();
          auto curve = e->GetCurve();
          std::vector<QPointF> q;
          for (int k = 0; k <= 24; ++k) {
            const double t = cp[6] + (cp[7] - cp[6]) * k / 24.0;
            const auto v = curve->Evaluate(t);
            const auto w = Place(x, v[0], v[1], v[2]);
            q.push_back(Project(w[0], w[1], w[2], size));
          }
          p.drawPolyline(q.data(), static_cast<int>(q.size()));
        }
      }
    }
  } catch (...) {
    // A selection of a rebuilt document: nothing to highlight.
  }

  // Coordinate systems: x red, y green, z blue, 30 pixels long.
  if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc)) {
    for (const auto& cs : a->systems_) {
      if (!cs || cs->placed.size() < 9) continue;
      const auto& v = cs->placed;
      const double o[3] = {v[0], v[1], v[2]}, xa[3] = {v[3], v[4], v[5]}, ya[3] = {v[6], v[7], v[8]};
      const double za[3] = {xa[1] * ya[2] - xa[2] * ya[1], xa[2] * ya[0] - xa[0] * ya[2], xa[0] * ya[1] - xa[1] * ya[0]};
      const QPointF po = Project(o[0], o[1], o[2], size);
      const double len = 30 / scale;
      const double* axes[3] = {xa, ya, za};
      const QColor colours[3] = {Qt::red, QColor(0, 160, 0), Qt::blue};
      for (int k = 0; k < 3; ++k) {
        p.setPen(QPen(colours[k], 2));
        p.drawLine(po, Project(o[0] + len * axes[k][0], o[1] + len * axes[k][1], o[2] + len * axes[k][2], size));
      }
      p.setPen(Qt::black);
      p.drawText(po + QPointF(4, -4), QString::fromStdString(cs->name));
    }
  }
}

QImage HostView::Render(const QSize& size) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  Paint(p, size);
  return img;
}

bool HostView::ExportPng(const std::string& path, const QSize& size) {
  return Render(size).save(QString::fromStdString(path), "PNG");
}

void HostView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p, size());
}

bool HostView::PickAt(QPointF pos, const QSize& size, bool append) {
  auto doc = host_.App()->ActiveDoc();
  if (!doc || doc->GetType() == 3) return false;
  const PlacedTriangle* best = nullptr;
  double bestDepth = -std::numeric_limits<double>::max(), bw[3] = {0, 0, 0};
  const auto tris = PlacedTriangles(doc);
  for (const auto& t : tris) {
    QPointF q[3];
    for (int k = 0; k < 3; ++k) q[k] = Project(t.p[3 * k], t.p[3 * k + 1], t.p[3 * k + 2], size);
    const double d = (q[1].y() - q[2].y()) * (q[0].x() - q[2].x()) + (q[2].x() - q[1].x()) * (q[0].y() - q[2].y());
    if (std::fabs(d) < 1e-12) continue;
    const double w0 = ((q[1].y() - q[2].y()) * (pos.x() - q[2].x()) + (q[2].x() - q[1].x()) * (pos.y() - q[2].y())) / d;
    const double w1 = ((q[2].y() - q[0].y()) * (pos.x() - q[2].x()) + (q[0].x() - q[2].x()) * (pos.y() - q[2].y())) / d;
    const double w2 = 1 - w0 - w1;
    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
    double depth = 0;
    const double w[3] = {w0, w1, w2};
    for (int k = 0; k < 3; ++k) depth += w[k] * (rot[6] * t.p[3 * k] + rot[7] * t.p[3 * k + 1] + rot[8] * t.p[3 * k + 2]);
    if (depth > bestDepth) {
      bestDepth = depth;
      best = &t;
      std::copy(w, w + 3, bw);
    }
  }
  if (!best) return false;
  std::vector<double> point(3, 0);
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) point[c] += bw[k] * best->p[3 * k + c];
  bool picked = false;
  host_.Guarded("Sélection", [&] {
    std::shared_ptr<cad::Body> body;
    if (best->comp) body = best->comp->GetBody();
    else if (auto part = std::dynamic_pointer_cast<cad::PartDoc>(doc)) body = part->body();
    if (!body) return;
    for (auto f = body->GetFirstFace(); f; f = f->GetNextFace())
      if (f->Index() == best->face) {
        picked = doc->Pick(f, point, append);
        break;
      }
  });
  return picked;
}

void HostView::mousePressEvent(QMouseEvent* e) {
  last_ = pressed_ = e->position().toPoint();
}

void HostView::mouseReleaseEvent(QMouseEvent* e) {
  // A click, not a drag: select the face under the cursor; Ctrl adds to the selection.
  if (e->button() == Qt::LeftButton && (e->position().toPoint() - pressed_).manhattanLength() <= 3)
    PickAt(e->position(), size(), e->modifiers() & Qt::ControlModifier);
}

void HostView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint d = pos - last_;
  last_ = pos;
  if (e->buttons() & Qt::LeftButton) {
    // Turn about the screen's up axis (horizontal motion) and right axis (vertical motion).
    auto turn = [this](int a, int b, double angle) {
      const double c = std::cos(angle), s = std::sin(angle);
      for (int k = 0; k < 3; ++k) {
        const double u = rot[3 * a + k], v = rot[3 * b + k];
        rot[3 * a + k] = c * u - s * v;
        rot[3 * b + k] = s * u + c * v;
      }
    };
    turn(0, 2, d.x() * 0.01);  // right and towards the viewer, about up
    turn(1, 2, -d.y() * 0.01);  // up and towards the viewer, about right
    update();
  } else if (e->buttons() & (Qt::RightButton | Qt::MiddleButton)) {
    for (int k = 0; k < 3; ++k) centre[k] -= (rot[k] * d.x() - rot[3 + k] * d.y()) / scale;
    update();
  }
}

void HostView::wheelEvent(QWheelEvent* e) {
  // About the cursor, not the centre: what the user points at stays under the cursor.
  ZoomAt(e->position(), std::pow(1.0015, e->angleDelta().y()), size());
}

}  // namespace host
