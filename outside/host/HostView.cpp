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

// How far from the cursor, in pixels, a click still takes a vertex, an edge, or a face beside
// it (a click on the line drawn along a face's outline).
constexpr double kVertexReach = 5;
constexpr double kEdgeReach = 3;
constexpr int kOutlineReach = 2;
// A button pressed and released within this many pixels (Manhattan) is a click, not a drag.
constexpr int kClickSlack = 3;
// Two of them this much as near the cursor lie one over the other.
constexpr double kSameReach = 0.5;

QColor FromColourRef(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A point of an edge's curve placed in the assembly by its component's transform.
std::array<double, 3> Place(const std::vector<double>& x, double px, double py, double pz) {
  if (x.size() < 13) return {px, py, pz};
  const double s = x[12];
  return {s * (px * x[0] + py * x[3] + pz * x[6]) + x[9], s * (px * x[1] + py * x[4] + pz * x[7]) + x[10],
          s * (px * x[2] + py * x[5] + pz * x[8]) + x[11]};
}

// The parts shown in a document with their placement (nothing for a part document's own).
template <class F>
void ForEachShownPart(const std::shared_ptr<cad::ModelDoc>& doc, F&& f) {
  if (auto part = std::dynamic_pointer_cast<cad::PartDoc>(doc)) {
    if (part->topo_) f(part->topo_, std::vector<double>{}, std::shared_ptr<cad::Component>());
  } else if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc)) {
    for (const auto& c : a->AllComponents()) {
      auto p = std::dynamic_pointer_cast<cad::PartDoc>(c->doc_);
      if (p && p->topo_ && c->IsShown() && c->IsResolvedToTop()) f(p->topo_, c->GetXform(), c);
    }
  }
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
  ForEachShownPart(doc, add);
  return out;
}

// What the view shows at each pixel (centre x + 0.5, y + 0.5): the depth towards the viewer of
// the nearest face (-infinity where none) and the triangle drawn there (-1 where none). The
// shading, the hidden edges and the picking all read it, so a click takes what is drawn.
struct Profondeurs {
  int w = 0, h = 0;
  std::vector<float> z;
  std::vector<int> tri;
  int At(int x, int y) const {
    return tri.empty() || x < 0 || y < 0 || x >= w || y >= h ? -1 : tri[static_cast<size_t>(y) * w + x];
  }
};

double Depth(const HostView& v, const double* p) { return v.rot[6] * p[0] + v.rot[7] * p[1] + v.rot[8] * p[2]; }

// Faces shaded by their slope to the viewer into `shade` when given (white elsewhere).
Profondeurs Rasterise(const HostView& v, const std::vector<PlacedTriangle>& tris, const QSize& size, QImage* shade) {
  Profondeurs b;
  b.w = size.width(), b.h = size.height();
  // No face: no buffer (every edge seen).
  if (b.w <= 0 || b.h <= 0 || tris.empty()) return b;
  b.z.assign(static_cast<size_t>(b.w) * b.h, -std::numeric_limits<float>::infinity());
  b.tri.assign(b.z.size(), -1);
  for (size_t i = 0; i < tris.size(); ++i) {
    const auto& t = tris[i];
    QPointF q[3];
    double d[3];
    for (int k = 0; k < 3; ++k) {
      q[k] = v.Project(t.p[3 * k], t.p[3 * k + 1], t.p[3 * k + 2], size);
      d[k] = Depth(v, t.p + 3 * k);
    }
    const double den = (q[1].y() - q[2].y()) * (q[0].x() - q[2].x()) + (q[2].x() - q[1].x()) * (q[0].y() - q[2].y());
    if (std::fabs(den) < 1e-12) continue;
    QRgb fill = 0;
    if (shade) {
      const double ux = t.p[3] - t.p[0], uy = t.p[4] - t.p[1], uz = t.p[5] - t.p[2];
      const double vx = t.p[6] - t.p[0], vy = t.p[7] - t.p[1], vz = t.p[8] - t.p[2];
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
      const double c = len > 0 ? std::fabs(nx * v.rot[6] + ny * v.rot[7] + nz * v.rot[8]) / len : 0;
      fill = qRgb(static_cast<int>(165 + 75 * c), static_cast<int>(175 + 70 * c), static_cast<int>(190 + 60 * c));
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x(), q[1].x(), q[2].x()}))));
    const int x1 = std::min(b.w - 1, static_cast<int>(std::ceil(std::max({q[0].x(), q[1].x(), q[2].x()}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y(), q[1].y(), q[2].y()}))));
    const int y1 = std::min(b.h - 1, static_cast<int>(std::ceil(std::max({q[0].y(), q[1].y(), q[2].y()}))));
    for (int y = y0; y <= y1; ++y) {
      QRgb* line = shade ? reinterpret_cast<QRgb*>(shade->scanLine(y)) : nullptr;
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double w0 = ((q[1].y() - q[2].y()) * (px - q[2].x()) + (q[2].x() - q[1].x()) * (py - q[2].y())) / den;
        const double w1 = ((q[2].y() - q[0].y()) * (px - q[2].x()) + (q[0].x() - q[2].x()) * (py - q[2].y())) / den;
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const size_t at = static_cast<size_t>(y) * b.w + x;
        const float z = static_cast<float>(w0 * d[0] + w1 * d[1] + w2 * d[2]);
        if (!(z > b.z[at])) continue;
        b.z[at] = z;
        b.tri[at] = static_cast<int>(i);
        if (line) line[x] = fill;
      }
    }
  }
  return b;
}

// A point of the model's edges at screen point q and depth `depth` is hidden when a face stands
// clearly in front of it, by more than a few pixels' depth: an edge lies on the faces it bounds.
bool Cachee(const Profondeurs& zbuf, const QPointF& q, double depth, double scale) {
  if (zbuf.z.empty()) return false;
  const float tolerance = static_cast<float>(4.0 / scale);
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
}

// The runs of a polyline of the model's edges, each seen or hidden behind a face; both runs meet
// where the change happens.
struct Trait {
  std::vector<QPointF> pts;
  bool cache = false;
};

std::vector<Trait> Traits(const HostView& v, const std::vector<double>& pts, const QSize& size, const Profondeurs& zbuf) {
  std::vector<Trait> out;
  Trait run;
  auto flush = [&] {
    if (run.pts.size() >= 2) out.push_back(run);
  };
  for (size_t i = 0; i + 5 < pts.size(); i += 3) {
    const double a[3] = {pts[i], pts[i + 1], pts[i + 2]}, c[3] = {pts[i + 3], pts[i + 4], pts[i + 5]};
    const QPointF qa = v.Project(a[0], a[1], a[2], size), qc = v.Project(c[0], c[1], c[2], size);
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(qc.x() - qa.x(), qc.y() - qa.y()) / 2)));
    for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      const double w[3] = {a[0] + t * (c[0] - a[0]), a[1] + t * (c[1] - a[1]), a[2] + t * (c[2] - a[2])};
      const QPointF q = v.Project(w[0], w[1], w[2], size);
      const bool h = Cachee(zbuf, q, Depth(v, w), v.scale);
      if (run.pts.empty()) {
        run.cache = h;
      } else if (h != run.cache) {
        run.pts.push_back(q);
        flush();
        run.pts.clear();
        run.cache = h;
      }
      run.pts.push_back(q);
    }
  }
  flush();
  return out;
}

// The entity of a body by its index: an edge (kind 1) or a vertex (kind 3) of its faces' loops.
std::shared_ptr<cad::Object> EntityOf(const std::shared_ptr<cad::Body>& body, int kind, int index) {
  for (auto f = body->GetFirstFace(); f; f = f->GetNextFace())
    for (auto loop = f->GetFirstLoop(); loop; loop = loop->GetNext())
      for (const auto& e : loop->GetEdges()) {
        if (kind == 1 && e->Index() == index) return e;
        if (kind == 3)
          for (auto v : {e->GetStartVertex(), e->GetEndVertex()})
            if (v && v->Index() == index) return v;
      }
  return nullptr;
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

  // Faces shaded through a depth buffer, so that only the nearest face shows at each pixel; their
  // edges come on top.
  const auto tris = PlacedTriangles(doc);
  QImage shade;
  if (!tris.empty()) {
    shade = QImage(size, QImage::Format_RGB32);
    shade.fill(Qt::white);
  }
  const Profondeurs zbuf = Rasterise(*this, tris, size, tris.empty() ? nullptr : &shade);
  if (!zbuf.z.empty()) p.drawImage(QPoint(0, 0), shade);

  const auto scene = doc->Scene();
  std::vector<QPointF> pts;
  QPen pen(Qt::black, 0);
  // The model's edges (black) behind a face are drawn dimmed, before the others: a hidden edge
  // must not read as a seen one, nor cover one it runs along (a pocket's floor under its top
  // outline, seen from above). Toolpaths keep their colour wherever they are.
  const QPen cache(QColor(200, 200, 205), 0);
  std::vector<std::vector<Trait>> traits(scene.size());
  p.setPen(cache);
  for (size_t i = 0; i < scene.size(); ++i) {
    if (scene[i].colour != 0 || zbuf.z.empty()) continue;
    traits[i] = Traits(*this, scene[i].points, size, zbuf);
    for (const auto& t : traits[i])
      if (t.cache) p.drawPolyline(t.pts.data(), static_cast<int>(t.pts.size()));
  }
  for (size_t i = 0; i < scene.size(); ++i) {
    const auto& pl = scene[i];
    if (pl.colour == 0 && !zbuf.z.empty()) {
      pen.setColor(Qt::black);
      p.setPen(pen);
      for (const auto& t : traits[i])
        if (!t.cache) p.drawPolyline(t.pts.data(), static_cast<int>(t.pts.size()));
      continue;
    }
    pts.clear();
    pts.reserve(pl.points.size() / 3);
    for (size_t k = 0; k + 2 < pl.points.size(); k += 3) pts.push_back(Project(pl.points[k], pl.points[k + 1], pl.points[k + 2], size));
    if (pts.size() < 2) continue;
    pen.setColor(FromColourRef(pl.colour));
    p.setPen(pen);
    p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  }

  // Selected faces (their loops), edges and vertices: thick and blue.
  try {
    auto sel = doc->SelectionManager();
    p.setPen(QPen(QColor(0, 90, 255), 3));
    auto drawEdge = [&](const cad::Edge& e, const std::vector<double>& x) {
      const auto cp = e.GetCurveParams2();
      auto curve = e.GetCurve();
      if (!curve) return;
      std::vector<QPointF> q;
      for (int k = 0; k <= 24; ++k) {
        const auto v = curve->Evaluate(cp[6] + (cp[7] - cp[6]) * k / 24.0);
        const auto w = Place(x, v[0], v[1], v[2]);
        q.push_back(Project(w[0], w[1], w[2], size));
      }
      p.drawPolyline(q.data(), static_cast<int>(q.size()));
    };
    for (int i = 1; i <= sel->GetSelectedObjectCount(); ++i) {
      const auto object = sel->GetSelectedObject3(i);
      if (auto face = std::dynamic_pointer_cast<cad::Face>(object)) {
        const std::vector<double> x = face->GetComponent() ? face->GetComponent()->GetXform() : std::vector<double>{};
        for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext())
          for (const auto& e : loop->GetEdges()) drawEdge(*e, x);
      } else if (auto edge = std::dynamic_pointer_cast<cad::Edge>(object)) {
        const auto& comp = edge->Context().component;
        drawEdge(*edge, comp ? comp->GetXform() : std::vector<double>{});
      } else if (auto vertex = std::dynamic_pointer_cast<cad::Vertex>(object)) {
        const auto& comp = vertex->Context().component;
        const auto v = vertex->GetPoint();
        const auto w = Place(comp ? comp->GetXform() : std::vector<double>{}, v[0], v[1], v[2]);
        p.save();
        p.setBrush(QColor(0, 90, 255));
        p.drawEllipse(Project(w[0], w[1], w[2], size), 3.0, 3.0);
        p.restore();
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
  // Drawn into a frame first: a scene that cannot be drawn now (a document in the middle of an
  // edit under a dialog) keeps the last frame on the screen instead of a white view, and no
  // failure reaches the event loop.
  QImage frame(size(), QImage::Format_RGB32);
  bool drawn = true;
  try {
    QPainter f(&frame);
    Paint(f, size());
  } catch (...) {
    drawn = false;
  }
  if (drawn) lastFrame_ = frame;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(QPoint(0, 0), drawn ? frame : lastFrame_);
}

bool HostView::PickAt(QPointF pos, const QSize& size, bool append) {
  auto doc = host_.App()->ActiveDoc();
  if (!doc || doc->GetType() == 3) return false;
  const auto tris = PlacedTriangles(doc);
  const Profondeurs zbuf = Rasterise(*this, tris, size, nullptr);
  const auto near = [&](const QPointF& q) { return std::hypot(q.x() - pos.x(), q.y() - pos.y()); };

  // A vertex or an edge a person points at, seen: the nearest within reach.
  struct Hit {
    int kind = 0;  // 1 edge, 3 vertex
    int index = -1;
    std::shared_ptr<cad::Component> comp;
    std::shared_ptr<cad::Topo> topo;
    std::array<double, 3> point{};
    double distance = 0;
  } hit;
  // Nearer the cursor; as near (one over the other on the screen, like a top edge over a bottom
  // one along a part's outline), nearer the viewer.
  const auto Nearer = [this](double d, double depth, const Hit& h) {
    if (std::fabs(d - h.distance) > kSameReach) return d < h.distance;
    return depth > Depth(*this, h.point.data());
  };
  ForEachShownPart(doc, [&](const std::shared_ptr<cad::Topo>& topo, const std::vector<double>& x,
                            const std::shared_ptr<cad::Component>& comp) {
    const PartMesh& mesh = PartMeshOf(topo);
    for (const auto& v : mesh.vertices) {
      const auto w = Place(x, v.p[0], v.p[1], v.p[2]);
      const QPointF q = Project(w[0], w[1], w[2], size);
      const double d = near(q);
      if (d > kVertexReach || (hit.kind == 3 && !Nearer(d, Depth(*this, w.data()), hit)) ||
          Cachee(zbuf, q, Depth(*this, w.data()), scale))
        continue;
      hit = {3, v.vertex, comp, topo, w, d};
    }
    if (hit.kind == 3) return;
    for (const auto& e : mesh.edges) {
      for (size_t i = 0; i + 5 < e.pts.size(); i += 3) {
        const auto a = Place(x, e.pts[i], e.pts[i + 1], e.pts[i + 2]);
        const auto b = Place(x, e.pts[i + 3], e.pts[i + 4], e.pts[i + 5]);
        const QPointF qa = Project(a[0], a[1], a[2], size), qb = Project(b[0], b[1], b[2], size);
        // The nearest point of the segment on the screen, and there in space.
        const double dx = qb.x() - qa.x(), dy = qb.y() - qa.y(), l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((pos.x() - qa.x()) * dx + (pos.y() - qa.y()) * dy) / l2, 0.0, 1.0) : 0;
        const std::array<double, 3> w{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
        const QPointF q(qa.x() + t * dx, qa.y() + t * dy);
        const double d = near(q);
        if (d > kEdgeReach || (hit.kind == 1 && !Nearer(d, Depth(*this, w.data()), hit)) ||
            Cachee(zbuf, q, Depth(*this, w.data()), scale))
          continue;
        hit = {1, e.edge, comp, topo, w, d};
      }
    }
  });

  // Else the face drawn under the cursor; beside it, for a click on its outline.
  const PlacedTriangle* best = nullptr;
  QPointF at = pos;
  if (hit.kind == 0) {
    const int px = static_cast<int>(std::floor(pos.x())), py = static_cast<int>(std::floor(pos.y()));
    double nearest = std::numeric_limits<double>::max();
    for (int dy = -kOutlineReach; dy <= kOutlineReach; ++dy)
      for (int dx = -kOutlineReach; dx <= kOutlineReach; ++dx) {
        const int i = zbuf.At(px + dx, py + dy);
        const double d = std::hypot(dx, dy);
        if (i < 0 || d >= nearest) continue;
        nearest = d;
        best = &tris[static_cast<size_t>(i)];
        at = QPointF(px + dx + 0.5, py + dy + 0.5);
      }
    if (!best) return false;
  }

  bool picked = false;
  host_.Guarded("Sélection", [&] {
    const auto& comp = hit.kind ? hit.comp : best->comp;
    std::shared_ptr<cad::Body> body;
    if (comp) body = comp->GetBody();
    else if (auto part = std::dynamic_pointer_cast<cad::PartDoc>(doc)) body = part->body();
    if (!body) return;
    if (hit.kind) {
      if (auto o = EntityOf(body, hit.kind, hit.index))
        picked = doc->Pick(o, {hit.point[0], hit.point[1], hit.point[2]}, append);
      return;
    }
    // The point of the face under the cursor, from its triangle.
    QPointF q[3];
    for (int k = 0; k < 3; ++k) q[k] = Project(best->p[3 * k], best->p[3 * k + 1], best->p[3 * k + 2], size);
    const double d = (q[1].y() - q[2].y()) * (q[0].x() - q[2].x()) + (q[2].x() - q[1].x()) * (q[0].y() - q[2].y());
    const double w0 = ((q[1].y() - q[2].y()) * (at.x() - q[2].x()) + (q[2].x() - q[1].x()) * (at.y() - q[2].y())) / d;
    const double w1 = ((q[2].y() - q[0].y()) * (at.x() - q[2].x()) + (q[0].x() - q[2].x()) * (at.y() - q[2].y())) / d;
    const double w[3] = {w0, w1, 1 - w0 - w1};
    std::vector<double> point(3, 0);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) point[c] += w[k] * best->p[3 * k + c];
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
  pressedAt_ = e->position();
  dragging_ = false;
}

void HostView::mouseReleaseEvent(QMouseEvent* e) {
  // A click, not a drag: select what lies where the button went down (the view has not moved);
  // Ctrl adds to the selection.
  if (e->button() == Qt::LeftButton && !dragging_) PickAt(pressedAt_, size(), e->modifiers() & Qt::ControlModifier);
}

void HostView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // A hand's tremor during a click neither turns nor pans the view: it moves once the cursor
  // has gone a few pixels from where the button went down.
  if (!dragging_ && (pos - pressed_).manhattanLength() <= kClickSlack) return;
  dragging_ = true;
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
