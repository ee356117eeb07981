// The lines of a body in a drawing view: Open CASCADE's exact hidden-line removal, and our own
// from the body's mesh for large parts.
//
// From the mesh: the triangles of the curved faces, and the plane faces from their boundaries,
// are drawn into a buffer of the view (a pixel of 0.1 mm of the sheet) that keeps, for each
// pixel, the face nearest the viewer. A point of an edge is hidden when a face found in the
// pixels around it covers it in front of it by more than the mesh's own error. Each edge is
// sampled a pixel apart and cut where the state changes; the outlines of curved faces are where
// their normal turns across the view direction, traced over the mesh.
#include "cad/drawing_lines.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace cad {

namespace {

// Parts with more edges than this are drawn from their mesh; below it the exact lines take well
// under a second.
constexpr size_t kExactEdges = 600;

// On the sheet (metres): the pixel of the depth buffer, the mesh's chord error, and the sheet's
// discretisation of the lines.
constexpr double kPixel = 1e-4;
constexpr double kMeshDeflection = 5e-5;
constexpr double kLineDeflection = 2e-5;
constexpr double kMeshAngle = 0.35;
// The buffer's pixels at most (a larger view gets larger pixels).
constexpr double kMaxPixels = 4.2e6;

HiddenLines g_forced = HiddenLines::Automatic;

}  // namespace

void ForceHiddenLines(HiddenLines m) { g_forced = m; }
HiddenLines ForcedHiddenLines() { return g_forced; }

HiddenLines HiddenLinesFor(const Topo& topo) {
  if (g_forced != HiddenLines::Automatic) return g_forced;
  return topo.edges.size() > kExactEdges ? HiddenLines::Mesh : HiddenLines::Exact;
}

std::vector<double> DiscretiseEdge(const TopoDS_Edge& e, double deflection) {
  std::vector<double> pts;
  BRepAdaptor_Curve c(e);
  if (c.GetType() == GeomAbs_Line) {
    const gp_Pnt a = c.Value(c.FirstParameter()), b = c.Value(c.LastParameter());
    return {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()};
  }
  GCPnts_QuasiUniformDeflection q(c, deflection);
  if (q.IsDone() && q.NbPoints() >= 2) {
    for (int i = 1; i <= q.NbPoints(); ++i) {
      const gp_Pnt p = q.Value(i);
      pts.insert(pts.end(), {p.X(), p.Y(), p.Z()});
    }
    return pts;
  }
  const int n = 32;
  for (int i = 0; i <= n; ++i) {
    const gp_Pnt p = c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / n);
    pts.insert(pts.end(), {p.X(), p.Y(), p.Z()});
  }
  return pts;
}

// ---- exact ----------------------------------------------------------------------------------

ViewLines ExactViewLines(const TopoDS_Shape& shape, const ViewFrame& f, bool withHidden) {
  ViewLines out;
  const gp_Dir zDir(f.R[2], f.R[5], f.R[8]), xDir(f.R[0], f.R[3], f.R[6]);
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(shape);
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp_Pnt(0, 0, 0), zDir, xDir)));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape hlr(algo);
  const double deflection = kLineDeflection / f.scale;
  // The projector's plane is the sheet's axes: (u, v) = (p.x_sheet, p.y_sheet).
  auto collect = [&](const TopoDS_Shape& sh, std::vector<std::vector<double>>& into) {
    if (sh.IsNull()) return;
    for (TopExp_Explorer ex(sh, TopAbs_EDGE); ex.More(); ex.Next()) {
      const auto p3 = DiscretiseEdge(TopoDS::Edge(ex.Current()), deflection);
      std::vector<double> p;
      for (size_t i = 0; i + 2 < p3.size(); i += 3) {
        p.push_back(p3[i] * f.scale + f.x);
        p.push_back(p3[i + 1] * f.scale + f.y);
      }
      into.push_back(std::move(p));
    }
  };
  collect(hlr.VCompound(), out.visible);
  collect(hlr.Rg1LineVCompound(), out.visible);
  collect(hlr.OutLineVCompound(), out.outlines);
  if (withHidden) {
    collect(hlr.HCompound(), out.hidden);
    collect(hlr.Rg1LineHCompound(), out.hidden);
    collect(hlr.OutLineHCompound(), out.hiddenOutlines);
  }
  return out;
}

// ---- from the mesh --------------------------------------------------------------------------

namespace {

constexpr int kRim = -1, kFold = -2;

// A model point with its sheet point and depth (sheet metres).
struct Point3 {
  gp_Pnt p;
  double X, Y, d;
};

// A plane face as the buffer knows it: its depth over the sheet and its boundary on the sheet.
// Faces of thousands of holes take Open CASCADE's mesher seconds; they need no mesh.
struct PlaneRegion {
  double d0 = 0, gx = 0, gy = 0, slope = 0;  // depth = d0 + gx X + gy Y
  std::vector<std::array<double, 4>> segs;  // X0, Y0, X1, Y1
  // Segments over each row of the buffer, by their least X: list[start[r - row0] ..
  // start[r - row0 + 1]), the widest of them `width[r - row0]` wide.
  int row0 = 0;
  std::vector<int> start, list;
  std::vector<double> width;
  // Which pixel centres of its box [col0, col0 + cols) x [row0, ...) it covers, row by row.
  int col0 = 0, cols = 0;
  std::vector<bool> covered;
  double Depth(double X, double Y) const { return d0 + gx * X + gy * Y; }
};

class DepthBuffer {
public:
  // Triangles of the curved faces: nodes (X, Y, depth on the sheet), three node indices each,
  // and the triangle across each side from node k to node k + 1 in the same face (kRim: the
  // face's boundary; kFold: more than two triangles). Chord: the mesh's error on the sheet.
  DepthBuffer(std::vector<double> nodes, std::vector<int> triangles, std::vector<int> neighbours,
              std::vector<PlaneRegion> planes, double pixel, double chord)
      : nodes_(std::move(nodes)), tris_(std::move(triangles)), nb_(std::move(neighbours)), planes_(std::move(planes)),
        chord_(chord), tol_(2 * chord) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto grow = [&](double x, double y) {
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (size_t i = 0; i + 2 < nodes_.size(); i += 3) grow(nodes_[i], nodes_[i + 1]);
    for (const auto& p : planes_)
      for (const auto& s : p.segs) grow(s[0], s[1]);
    if (x0 > x1) x0 = x1 = y0 = y1 = 0;
    h_ = std::max(pixel, std::sqrt((x1 - x0) * (y1 - y0) / kMaxPixels));
    x0_ = x0 - 2 * h_;
    y0_ = y0 - 2 * h_;
    w_ = static_cast<int>((x1 - x0) / h_) + 5;
    hgt_ = static_cast<int>((y1 - y0) / h_) + 5;
    depth_.assign(static_cast<size_t>(w_) * hgt_, -std::numeric_limits<float>::infinity());
    id_.assign(depth_.size(), -1);
    triangles_ = static_cast<int>(tris_.size() / 3);
    slope_.resize(static_cast<size_t>(triangles_));
    for (int t = 0; t < triangles_; ++t) DrawTriangle(t);
    for (size_t p = 0; p < planes_.size(); ++p) DrawPlane(static_cast<int>(p));
  }

  double Pixel() const { return h_; }

  // True when a face covers the sheet point (X, Y) nearer the viewer than depth d.
  bool Hidden(double X, double Y, double d) const {
    const int ci = static_cast<int>(std::floor((X - x0_) / h_)), cj = static_cast<int>(std::floor((Y - y0_) / h_));
    int seen[9];
    int n = 0;
    for (int j = cj - 1; j <= cj + 1; ++j) {
      if (j < 0 || j >= hgt_) continue;
      for (int i = ci - 1; i <= ci + 1; ++i) {
        if (i < 0 || i >= w_) continue;
        const int t = id_[static_cast<size_t>(j) * w_ + i];
        if (t < 0 || std::find(seen, seen + n, t) != seen + n) continue;
        seen[n++] = t;
        if (t < triangles_ ? TriangleCovers(t, X, Y, d) : PlaneCovers(planes_[t - triangles_], X, Y, d)) return true;
      }
    }
    return false;
  }

private:
  const double* Node(int t, int k) const { return &nodes_[3 * static_cast<size_t>(tris_[3 * static_cast<size_t>(t) + k])]; }

  void Keep(int i, int j, double d, int item) {
    const size_t k = static_cast<size_t>(j) * w_ + i;
    if (d > depth_[k]) {
      depth_[k] = static_cast<float>(d);
      id_[k] = item;
    }
  }

  void DrawTriangle(int t) {
    const double *a = Node(t, 0), *b = Node(t, 1), *c = Node(t, 2);
    const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    // Seen edge on: it covers nothing (its neighbours do).
    if (std::fabs(area) < 1e-6 * h_ * h_) {
      slope_[t] = -1;
      return;
    }
    // Depth over the sheet: d = d_a + gx (X - X_a) + gy (Y - Y_a).
    const double gx = ((b[2] - a[2]) * (c[1] - a[1]) - (c[2] - a[2]) * (b[1] - a[1])) / area;
    const double gy = ((c[2] - a[2]) * (b[0] - a[0]) - (b[2] - a[2]) * (c[0] - a[0])) / area;
    slope_[t] = std::hypot(gx, gy);
    const int i0 = std::max(0, static_cast<int>(std::floor((std::min({a[0], b[0], c[0]}) - x0_) / h_ - 0.5)));
    const int i1 = std::min(w_ - 1, static_cast<int>(std::ceil((std::max({a[0], b[0], c[0]}) - x0_) / h_ - 0.5)));
    const int j0 = std::max(0, static_cast<int>(std::floor((std::min({a[1], b[1], c[1]}) - y0_) / h_ - 0.5)));
    const int j1 = std::min(hgt_ - 1, static_cast<int>(std::ceil((std::max({a[1], b[1], c[1]}) - y0_) / h_ - 0.5)));
    const double s = area > 0 ? 1 : -1;
    for (int j = j0; j <= j1; ++j) {
      const double py = y0_ + (j + 0.5) * h_;
      for (int i = i0; i <= i1; ++i) {
        const double px = x0_ + (i + 0.5) * h_;
        const double w0 = s * ((b[0] - px) * (c[1] - py) - (b[1] - py) * (c[0] - px));
        const double w1 = s * ((c[0] - px) * (a[1] - py) - (c[1] - py) * (a[0] - px));
        const double w2 = s * ((a[0] - px) * (b[1] - py) - (a[1] - py) * (b[0] - px));
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        Keep(i, j, a[2] + gx * (px - a[0]) + gy * (py - a[1]), t);
      }
    }
  }

  int Row(double Y) const { return static_cast<int>(std::floor((Y - y0_) / h_)); }

  // The plane's pixels by rows: between pairs of its boundary's crossings of each row's middle.
  // Its segments are listed by the rows they pass over, for the tests of points.
  void DrawPlane(int p) {
    PlaneRegion& r = planes_[static_cast<size_t>(p)];
    if (r.segs.empty()) return;
    int lo = hgt_, hi = -1;
    double xmin = 1e300, xmax = -1e300;
    for (const auto& s : r.segs) {
      lo = std::min(lo, Row(std::min(s[1], s[3])));
      hi = std::max(hi, Row(std::max(s[1], s[3])));
      xmin = std::min({xmin, s[0], s[2]});
      xmax = std::max({xmax, s[0], s[2]});
    }
    lo = std::max(lo, 0);
    hi = std::min(hi, hgt_ - 1);
    if (lo > hi) return;
    r.row0 = lo;
    r.start.assign(static_cast<size_t>(hi - lo + 2), 0);
    auto rows = [&](const std::array<double, 4>& s, int& j0, int& j1) {
      j0 = std::max(lo, Row(std::min(s[1], s[3])));
      j1 = std::min(hi, Row(std::max(s[1], s[3])));
    };
    int j0, j1;
    for (const auto& s : r.segs) {
      rows(s, j0, j1);
      for (int j = j0; j <= j1; ++j) ++r.start[static_cast<size_t>(j - lo + 1)];
    }
    for (size_t k = 1; k < r.start.size(); ++k) r.start[k] += r.start[k - 1];
    r.list.resize(static_cast<size_t>(r.start.back()));
    std::vector<int> fill(r.start.begin(), r.start.end() - 1);
    for (size_t k = 0; k < r.segs.size(); ++k) {
      rows(r.segs[k], j0, j1);
      for (int j = j0; j <= j1; ++j) r.list[static_cast<size_t>(fill[static_cast<size_t>(j - lo)]++)] = static_cast<int>(k);
    }
    r.width.assign(static_cast<size_t>(hi - lo + 1), 0);
    auto left = [&](int k) { return std::min(r.segs[static_cast<size_t>(k)][0], r.segs[static_cast<size_t>(k)][2]); };
    for (int j = lo; j <= hi; ++j) {
      const auto b = r.list.begin() + r.start[static_cast<size_t>(j - lo)], e = r.list.begin() + r.start[static_cast<size_t>(j - lo + 1)];
      std::sort(b, e, [&](int x, int y) { return left(x) < left(y); });
      for (auto it = b; it != e; ++it) {
        const auto& s = r.segs[static_cast<size_t>(*it)];
        r.width[static_cast<size_t>(j - lo)] = std::max(r.width[static_cast<size_t>(j - lo)], std::fabs(s[2] - s[0]));
      }
    }
    r.col0 = std::max(0, static_cast<int>(std::floor((xmin - x0_) / h_)));
    r.cols = std::min(w_, static_cast<int>(std::ceil((xmax - x0_) / h_)) + 1) - r.col0;
    r.covered.assign(static_cast<size_t>(std::max(r.cols, 0)) * (hi - lo + 1), false);
    const int item = triangles_ + p;
    std::vector<double> xs;
    for (int j = lo; j <= hi; ++j) {
      const double py = y0_ + (j + 0.5) * h_;
      xs.clear();
      for (int k = r.start[static_cast<size_t>(j - lo)]; k < r.start[static_cast<size_t>(j - lo + 1)]; ++k) {
        const auto& s = r.segs[static_cast<size_t>(r.list[static_cast<size_t>(k)])];
        if ((s[1] <= py) != (s[3] <= py)) xs.push_back(s[0] + (py - s[1]) * (s[2] - s[0]) / (s[3] - s[1]));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        const int i0 = std::max(r.col0, static_cast<int>(std::ceil((xs[k] - x0_) / h_ - 0.5)));
        const int i1 = std::min(r.col0 + r.cols - 1, static_cast<int>(std::ceil((xs[k + 1] - x0_) / h_ - 0.5)) - 1);
        for (int i = i0; i <= i1; ++i) {
          r.covered[static_cast<size_t>(j - lo) * r.cols + (i - r.col0)] = true;
          Keep(i, j, r.Depth(x0_ + (i + 0.5) * h_, py), item);
        }
      }
    }
  }

  // Each of the plane's segments over the row that comes near [xa, xb] (by their boxes).
  template <class F>
  static void Near(const PlaneRegion& r, int row, double xa, double xb, F&& each) {
    if (row < r.row0 || row - r.row0 + 1 >= static_cast<int>(r.start.size())) return;
    const auto b = r.list.begin() + r.start[static_cast<size_t>(row - r.row0)];
    const auto e = r.list.begin() + r.start[static_cast<size_t>(row - r.row0 + 1)];
    const double from = xa - r.width[static_cast<size_t>(row - r.row0)];
    auto it = std::lower_bound(b, e, from, [&](int k, double x) {
      return std::min(r.segs[static_cast<size_t>(k)][0], r.segs[static_cast<size_t>(k)][2]) < x;
    });
    for (; it != e; ++it) {
      const auto& s = r.segs[static_cast<size_t>(*it)];
      if (std::min(s[0], s[2]) > xb) break;
      if (std::max(s[0], s[2]) >= xa) each(s);
    }
  }

  // The plane covers (X, Y): it covers the nearest pixel centre, and its boundary does not cross
  // the way from there to the point an odd number of times.
  bool Inside(const PlaneRegion& r, double X, double Y) const {
    const int i = static_cast<int>(std::floor((X - x0_) / h_)), j = Row(Y);
    const double cx = x0_ + (i + 0.5) * h_, cy = y0_ + (j + 0.5) * h_;
    const int rows = static_cast<int>(r.start.size()) - 1;
    bool in = i >= r.col0 && i < r.col0 + r.cols && j >= r.row0 && j < r.row0 + rows &&
              r.covered[static_cast<size_t>(j - r.row0) * r.cols + (i - r.col0)];
    auto side = [](const double* a, const double* b, double x, double y) {
      return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    const double p[2] = {X, Y}, c[2] = {cx, cy};
    Near(r, j, std::min(X, cx), std::max(X, cx), [&](const std::array<double, 4>& s) {
      const double* a = &s[0];
      const double* b = &s[2];
      if ((side(a, b, X, Y) > 0) != (side(a, b, cx, cy) > 0) && (side(p, c, a[0], a[1]) > 0) != (side(p, c, b[0], b[1]) > 0))
        in = !in;
    });
    return in;
  }

  // The plane covers (X, Y), or its boundary passes within the chord error of it (the boundary
  // of a face in front ending on the very line of an edge behind, as a circle over another), in
  // front of depth d by more than the tolerance.
  bool PlaneCovers(const PlaneRegion& r, double X, double Y, double d) const {
    const double depth = r.Depth(X, Y);
    if (depth <= d + tol_) return false;
    if (Inside(r, X, Y)) return true;
    const double reach = 1.5 * chord_;
    double best = 1e300;
    for (int row = Row(Y - reach); row <= Row(Y + reach); ++row)
      Near(r, row, X - reach, X + reach, [&](const std::array<double, 4>& s) {
        const double ex = s[2] - s[0], ey = s[3] - s[1], len2 = ex * ex + ey * ey;
        const double u = std::clamp(len2 > 0 ? ((X - s[0]) * ex + (Y - s[1]) * ey) / len2 : 0, 0.0, 1.0);
        best = std::min(best, std::hypot(s[0] + u * ex - X, s[1] + u * ey - Y));
      });
    return best <= reach && depth - r.slope * best > d + tol_;
  }

  // The triangle covers (X, Y), or its side on its face's boundary passes within the mesh's
  // chord error of it, and lies there in front of depth d by more than the tolerance, allowing
  // for its slope over the gap and the chord error: a steep triangle (near an outline) may lie
  // that far aside of the surface it stands for. Sides inside a face do not count: beside an
  // outline the surface behind them turns away. When the triangle does not cover the point, its
  // neighbours towards it are tried: a thin triangle may own no pixel.
  bool TriangleCovers(int t, double X, double Y, double d) const {
    for (int step = 0; step < 8 && t >= 0; ++step) {
      if (slope_[t] < 0) return false;
      const double* v[3] = {Node(t, 0), Node(t, 1), Node(t, 2)};
      const double area = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0]);
      double w[3];
      for (int k = 0; k < 3; ++k) {
        const double* p = v[(k + 1) % 3];
        const double* q = v[(k + 2) % 3];
        w[k] = ((p[0] - X) * (q[1] - Y) - (p[1] - Y) * (q[0] - X)) / area;
      }
      if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0)
        return w[0] * v[0][2] + w[1] * v[1][2] + w[2] * v[2][2] - slope_[t] * chord_ > d + tol_;
      double best = 1e300, depth = 0;
      for (int k = 0; k < 3; ++k) {
        if (nb_[3 * static_cast<size_t>(t) + k] != kRim) continue;
        const double* p = v[k];
        const double* q = v[(k + 1) % 3];
        const double ex = q[0] - p[0], ey = q[1] - p[1], len2 = ex * ex + ey * ey;
        const double u = std::clamp(len2 > 0 ? ((X - p[0]) * ex + (Y - p[1]) * ey) / len2 : 0, 0.0, 1.0);
        const double dist = std::hypot(p[0] + u * ex - X, p[1] + u * ey - Y);
        if (dist < best) {
          best = dist;
          depth = p[2] + u * (q[2] - p[2]);
        }
      }
      if (best <= 1.5 * chord_ && depth - slope_[t] * (best + chord_) > d + tol_) return true;
      // Across the side facing the point: the one opposite the vertex of least weight.
      const int k = static_cast<int>(std::min_element(w, w + 3) - w);
      t = nb_[3 * static_cast<size_t>(t) + (k + 1) % 3];
    }
    return false;
  }

  std::vector<double> nodes_;
  std::vector<int> tris_, nb_;
  std::vector<PlaneRegion> planes_;
  std::vector<double> slope_;  // of each triangle: depth per sheet metre; -1: seen edge on
  std::vector<float> depth_;
  std::vector<int> id_;  // the nearest triangle, or triangles_ + the plane
  int triangles_ = 0;
  double x0_ = 0, y0_ = 0, h_ = kPixel, chord_ = 0, tol_ = 0;
  int w_ = 0, hgt_ = 0;
};

// Splits a polyline of model points into seen and hidden runs on the sheet.
class Splitter {
public:
  Splitter(const DepthBuffer& buffer, const ViewFrame& f) : buf_(buffer), f_(f) {}

  void Split(const std::vector<gp_Pnt>& pts, std::vector<std::vector<double>>& seen,
             std::vector<std::vector<double>>& hidden) const {
    if (pts.size() < 2) return;
    struct Run {
      bool hidden;
      std::vector<double> pts;
      double length = 0;
    };
    std::vector<Run> runs;
    auto add = [&](const Point3& q) {
      Run& r = runs.back();
      if (!r.pts.empty()) r.length += std::hypot(q.X - r.pts[r.pts.size() - 2], q.Y - r.pts.back());
      r.pts.push_back(q.X);
      r.pts.push_back(q.Y);
    };
    Point3 prev = At(pts[0]);
    bool state = Hidden(prev);
    runs.push_back({state, {}});
    add(prev);
    for (size_t k = 1; k < pts.size(); ++k) {
      const Point3 end = At(pts[k]);
      const double len = std::hypot(end.X - prev.X, end.Y - prev.Y);
      const int n = std::max(1, static_cast<int>(std::ceil(len / buf_.Pixel())));
      Point3 a = prev;
      for (int i = 1; i <= n; ++i) {
        const Point3 b = i == n ? end : At(Lerp(pts[k - 1], pts[k], static_cast<double>(i) / n));
        const bool s = Hidden(b);
        if (s != state) {
          // The change between a and b, to a tenth of a pixel.
          Point3 lo = a, hi = b;
          for (int it = 0; it < 4; ++it) {
            const Point3 m = At(Lerp(lo.p, hi.p, 0.5));
            (Hidden(m) == state ? lo : hi) = m;
          }
          const Point3 cut = At(Lerp(lo.p, hi.p, 0.5));
          add(cut);
          runs.push_back({s, {}});
          add(cut);
          state = s;
        }
        a = b;
      }
      add(end);
      prev = end;
    }
    // A run shorter than a pixel is below what the buffer can tell (an edge's end at the very
    // corner of the face that hides the rest of it): it takes the state of the runs beside it.
    for (size_t i = 0; runs.size() > 1 && i < runs.size(); ++i) {
      if (runs[i].length >= buf_.Pixel()) continue;
      if (i == 0) runs[i].hidden = runs[1].hidden;
      else if (i + 1 == runs.size() || runs[i - 1].hidden == runs[i + 1].hidden) runs[i].hidden = runs[i - 1].hidden;
    }
    std::vector<Run> merged;
    for (auto& r : runs) {
      if (!merged.empty() && merged.back().hidden == r.hidden) {
        merged.back().pts.insert(merged.back().pts.end(), r.pts.begin() + 2, r.pts.end());
        merged.back().length += r.length;
      } else {
        merged.push_back(std::move(r));
      }
    }
    // A run seen end on (an edge along the view) draws nothing.
    for (auto& r : merged)
      if (r.pts.size() >= 4 && r.length > kLineDeflection * 1e-3) (r.hidden ? hidden : seen).push_back(std::move(r.pts));
  }

private:
  static gp_Pnt Lerp(const gp_Pnt& a, const gp_Pnt& b, double t) { return gp_Pnt(a.XYZ() + (b.XYZ() - a.XYZ()) * t); }
  Point3 At(const gp_Pnt& p) const { return {p, f_.X(p), f_.Y(p), f_.Depth(p) * f_.scale}; }
  bool Hidden(const Point3& q) const { return buf_.Hidden(q.X, q.Y, q.d); }

  const DepthBuffer& buf_;
  const ViewFrame& f_;
};

// Polylines joined where one ends where another starts or ends.
std::vector<std::vector<gp_Pnt>> Chain(const std::vector<std::pair<gp_Pnt, gp_Pnt>>& segs, double tol) {
  std::vector<std::vector<gp_Pnt>> out;
  // Ends by a coarse key of their position, so that only near ones are compared.
  auto key = [&](const gp_Pnt& p) {
    return std::array<long long, 3>{std::llround(p.X() / (8 * tol)), std::llround(p.Y() / (8 * tol)),
                                    std::llround(p.Z() / (8 * tol))};
  };
  std::multimap<std::array<long long, 3>, size_t> ends;  // segment end: 2 * segment + side
  for (size_t s = 0; s < segs.size(); ++s) {
    ends.insert({key(segs[s].first), 2 * s});
    ends.insert({key(segs[s].second), 2 * s + 1});
  }
  std::vector<bool> used(segs.size(), false);
  auto take = [&](const gp_Pnt& p, size_t& seg, bool& atFirst) {
    const auto k = key(p);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto range = ends.equal_range({k[0] + dx, k[1] + dy, k[2] + dz});
          for (auto it = range.first; it != range.second; ++it) {
            const size_t s = it->second / 2;
            if (used[s]) continue;
            const gp_Pnt& q = it->second % 2 ? segs[s].second : segs[s].first;
            if (q.Distance(p) > tol) continue;
            seg = s;
            atFirst = it->second % 2 == 0;
            return true;
          }
        }
    return false;
  };
  for (size_t s = 0; s < segs.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    std::vector<gp_Pnt> line = {segs[s].first, segs[s].second};
    for (int side = 0; side < 2; ++side) {
      size_t next;
      bool atFirst;
      while (take(line.back(), next, atFirst)) {
        used[next] = true;
        line.push_back(atFirst ? segs[next].second : segs[next].first);
      }
      std::reverse(line.begin(), line.end());
    }
    out.push_back(std::move(line));
  }
  return out;
}

// A face the view sees all edge on: a cylinder along the view (a hole seen down its axis).
bool AlongView(const FaceData& fd, const gp_Dir& view) {
  const auto c = Handle(Geom_CylindricalSurface)::DownCast(fd.surface);
  return !c.IsNull() && c->Axis().Direction().IsParallel(view, 1e-9);
}

// The plane of a face on the sheet, with its boundary; false when the view sees it edge on.
bool PlaneOf(const Topo& topo, const FaceData& fd, const ViewFrame& f, const std::vector<std::vector<gp_Pnt>>& edgePts,
             PlaneRegion& r) {
  const auto pl = Handle(Geom_Plane)::DownCast(fd.surface);
  if (pl.IsNull()) return false;
  const gp_Dir n = pl->Pln().Axis().Direction();
  const double nx = n.X() * f.R[0] + n.Y() * f.R[3] + n.Z() * f.R[6];
  const double ny = n.X() * f.R[1] + n.Y() * f.R[4] + n.Z() * f.R[7];
  const double nz = n.X() * f.R[2] + n.Y() * f.R[5] + n.Z() * f.R[8];
  if (std::fabs(nz) < 1e-9) return false;
  const gp_Pnt q = pl->Pln().Location();
  const double X = f.X(q), Y = f.Y(q), d = f.Depth(q) * f.scale;
  r.gx = -nx / nz;
  r.gy = -ny / nz;
  r.d0 = d - r.gx * X - r.gy * Y;
  r.slope = std::hypot(r.gx, r.gy);
  for (const auto& loop : fd.loops)
    for (const auto& use : loop.uses) {
      const auto& pts = edgePts[static_cast<size_t>(use.edge)];
      for (size_t i = 1; i < pts.size(); ++i)
        r.segs.push_back({f.X(pts[i - 1]), f.Y(pts[i - 1]), f.X(pts[i]), f.Y(pts[i])});
    }
  (void)topo;
  return !r.segs.empty();
}

// The mesh of a band of a cylinder (a hole's or a shaft's wall, a corner's round: its edges
// lines of constant parameter on the box of its parameters) made at once as rows of triangles,
// in the part's frame; nothing for any other face, left to Open CASCADE's mesher.
Handle(Poly_Triangulation) BandMesh(const FaceData& fd, double deflection) {
  if (fd.kind != SurfKind::Cylinder) return nullptr;
  TopLoc_Location loc;
  const Handle(Geom_Surface) s = BRep_Tool::Surface(fd.face, loc);
  Handle(Geom_Surface) basis = s;
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis)) basis = t->BasisSurface();
  const auto cyl = Handle(Geom_CylindricalSurface)::DownCast(basis);
  if (cyl.IsNull()) return nullptr;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
  const double eps = 1e-9 * std::max({1.0, std::fabs(v0), std::fabs(v1)});
  int wires = 0;
  for (TopoDS_Iterator w(fd.face); w.More(); w.Next()) ++wires;
  if (wires != 1 || !(u1 - u0 > 1e-9) || !(v1 - v0 > eps)) return nullptr;
  for (TopExp_Explorer x(fd.face, TopAbs_EDGE); x.More(); x.Next()) {
    double a, b;
    Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(x.Current()), fd.face, a, b);
    while (auto t = Handle(Geom2d_TrimmedCurve)::DownCast(c)) c = t->BasisCurve();
    const auto line = Handle(Geom2d_Line)::DownCast(c);
    if (line.IsNull()) return nullptr;
    const gp_Pnt2d p = line->Location();
    const gp_Dir2d d = line->Direction();
    const bool alongU = std::fabs(d.Y()) < 1e-12, alongV = std::fabs(d.X()) < 1e-12;
    if (alongU && (std::fabs(p.Y() - v0) <= eps || std::fabs(p.Y() - v1) <= eps)) continue;
    if (alongV && (std::fabs(p.X() - u0) <= 1e-9 || std::fabs(p.X() - u1) <= 1e-9)) continue;
    return nullptr;
  }
  const double r = cyl->Radius();
  const double step = std::min(kMeshAngle, deflection < r ? 2 * std::acos(1 - deflection / r) : kMeshAngle);
  const int n = std::max(1, static_cast<int>(std::ceil((u1 - u0) / step)));
  Handle(Poly_Triangulation) tri = new Poly_Triangulation(2 * (n + 1), 2 * n, true);
  const gp_Trsf tr = loc.Transformation();
  for (int i = 0; i <= n; ++i) {
    const double u = u0 + (u1 - u0) * i / n;
    for (int k = 0; k < 2; ++k) {
      const double v = k ? v1 : v0;
      tri->SetNode(2 * i + k + 1, s->Value(u, v).Transformed(tr));
      tri->SetUVNode(2 * i + k + 1, gp_Pnt2d(u, v));
    }
  }
  for (int i = 0; i < n; ++i) {
    tri->SetTriangle(2 * i + 1, Poly_Triangle(2 * i + 1, 2 * i + 3, 2 * i + 4));
    tri->SetTriangle(2 * i + 2, Poly_Triangle(2 * i + 1, 2 * i + 4, 2 * i + 2));
  }
  return tri;
}

}  // namespace

ViewLines MeshViewLines(const Topo& topo, const ViewFrame& f) {
  ViewLines out;
  const double deflection = kMeshDeflection / f.scale;
  const gp_Dir view(f.R[2], f.R[5], f.R[8]);
  // Curved faces meshed where they have no mesh as fine; planes and faces seen all edge on need
  // none.
  std::vector<Handle(Poly_Triangulation)> bands(topo.faces.size());
  {
    TopoDS_Compound toMesh;
    BRep_Builder b;
    b.MakeCompound(toMesh);
    bool any = false;
    for (size_t k = 0; k < topo.faces.size(); ++k) {
      const FaceData& fd = topo.faces[k];
      if (fd.kind == SurfKind::Plane || AlongView(fd, view)) continue;
      TopLoc_Location loc;
      const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(fd.face, loc);
      if (!tri.IsNull() && tri->Deflection() <= deflection * (1 + 1e-9)) continue;
      bands[k] = BandMesh(fd, deflection);
      if (!bands[k].IsNull()) continue;
      b.Add(toMesh, fd.face);
      any = true;
    }
    if (any) {
      IMeshTools_Parameters mp;
      mp.Deflection = deflection;
      mp.Angle = kMeshAngle;
      mp.InParallel = true;
      BRepMesh_IncrementalMesh mesher(toMesh, mp);
    }
  }
  // Each edge's points once: for the planes' boundaries and for the lines.
  std::vector<std::vector<gp_Pnt>> edgePts(topo.edges.size());
  const double lineDeflection = kLineDeflection / f.scale;
  for (size_t e = 0; e < topo.edges.size(); ++e) {
    const EdgeData& ed = topo.edges[e];
    if (ed.degenerate || ed.edge.IsNull()) continue;
    const auto p3 = DiscretiseEdge(ed.edge, lineDeflection);
    for (size_t i = 0; i + 2 < p3.size(); i += 3) edgePts[e].emplace_back(p3[i], p3[i + 1], p3[i + 2]);
  }
  std::vector<double> nodes;
  std::vector<int> tris, neighbours;
  std::vector<PlaneRegion> planes;
  // Outline pieces: where the normal turns across the view in each triangle of a curved face.
  std::vector<std::pair<gp_Pnt, gp_Pnt>> turns;
  for (size_t k = 0; k < topo.faces.size(); ++k) {
    const FaceData& fd = topo.faces[k];
    if (fd.kind == SurfKind::Plane) {
      PlaneRegion r;
      if (PlaneOf(topo, fd, f, edgePts, r)) planes.push_back(std::move(r));
      continue;
    }
    if (AlongView(fd, view)) continue;
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) tri = bands[k].IsNull() ? BRep_Tool::Triangulation(fd.face, loc) : bands[k];
    if (tri.IsNull()) continue;
    const gp_Trsf tr = loc.Transformation();
    const int base = static_cast<int>(nodes.size() / 3);
    std::vector<gp_Pnt> pts(static_cast<size_t>(tri->NbNodes()));
    for (int i = 1; i <= tri->NbNodes(); ++i) {
      const gp_Pnt p = tri->Node(i).Transformed(tr);
      pts[static_cast<size_t>(i - 1)] = p;
      nodes.insert(nodes.end(), {f.X(p), f.Y(p), f.Depth(p) * f.scale});
    }
    // Neighbours across each side; a side of one triangle only is on the face's boundary.
    std::vector<std::pair<unsigned long long, int>> sides;  // the side's nodes, 3 * triangle + side
    const int first = static_cast<int>(tris.size() / 3);
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int v[3];
      tri->Triangle(i).Get(v[0], v[1], v[2]);
      tris.insert(tris.end(), {base + v[0] - 1, base + v[1] - 1, base + v[2] - 1});
      for (int k = 0; k < 3; ++k) {
        const int a = std::min(v[k], v[(k + 1) % 3]), c = std::max(v[k], v[(k + 1) % 3]);
        sides.emplace_back(static_cast<unsigned long long>(a) << 32 | static_cast<unsigned>(c), 3 * (first + i - 1) + k);
      }
    }
    std::sort(sides.begin(), sides.end());
    neighbours.resize(tris.size(), kRim);
    for (size_t i = 0; i < sides.size();) {
      size_t j = i + 1;
      while (j < sides.size() && sides[j].first == sides[i].first) ++j;
      if (j - i == 2) {
        neighbours[static_cast<size_t>(sides[i].second)] = sides[i + 1].second / 3;
        neighbours[static_cast<size_t>(sides[i + 1].second)] = sides[i].second / 3;
      } else if (j - i > 2) {
        for (size_t k = i; k < j; ++k) neighbours[static_cast<size_t>(sides[k].second)] = kFold;
      }
      i = j;
    }
    if (!tri->HasUVNodes()) continue;
    TopLoc_Location sloc;
    const Handle(Geom_Surface) surf = BRep_Tool::Surface(fd.face, sloc);
    if (surf.IsNull()) continue;
    const gp_Trsf st = sloc.Transformation();
    // The normal's share along the view at each node; a face seen edge on all over has no
    // outline of its own.
    std::vector<double> s(pts.size(), 0);
    bool any = false;
    for (int i = 1; i <= tri->NbNodes(); ++i) {
      const gp_Pnt2d uv = tri->UVNode(i);
      gp_Pnt p;
      gp_Vec du, dv;
      try {
        surf->D1(uv.X(), uv.Y(), p, du, dv);
      } catch (const Standard_Failure&) {
        continue;
      }
      gp_Vec n = du.Crossed(dv);
      if (n.Magnitude() < 1e-12) continue;  // a pole: no normal
      n.Transform(st);
      double v = n.Normalized().Dot(gp_Vec(view));
      if (std::fabs(v) < 1e-9) v = 0;
      s[static_cast<size_t>(i - 1)] = v;
      any = any || v != 0;
    }
    if (!any) continue;
    auto crossing = [&](int a, int c) {
      const double t = s[static_cast<size_t>(a)] / (s[static_cast<size_t>(a)] - s[static_cast<size_t>(c)]);
      const gp_Pnt2d ua = tri->UVNode(a + 1), uc = tri->UVNode(c + 1);
      // On the surface rather than on the chord: the outline lies on the face.
      try {
        return surf->Value(ua.X() + (uc.X() - ua.X()) * t, ua.Y() + (uc.Y() - ua.Y()) * t).Transformed(st);
      } catch (const Standard_Failure&) {
        return gp_Pnt(pts[static_cast<size_t>(a)].XYZ() + (pts[static_cast<size_t>(c)].XYZ() - pts[static_cast<size_t>(a)].XYZ()) * t);
      }
    };
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int v[3];
      tri->Triangle(i).Get(v[0], v[1], v[2]);
      gp_Pnt found[2];
      int n = 0;
      for (int k = 0; k < 3; ++k) {
        const int a = v[k] - 1, c = v[(k + 1) % 3] - 1;
        if ((s[static_cast<size_t>(a)] >= 0) != (s[static_cast<size_t>(c)] >= 0) && n < 2) found[n++] = crossing(a, c);
      }
      if (n == 2) turns.emplace_back(found[0], found[1]);
    }
  }
  const DepthBuffer buffer(std::move(nodes), std::move(tris), std::move(neighbours), std::move(planes), kPixel,
                           kMeshDeflection);
  const Splitter split(buffer, f);
  // Edges as the exact lines give them: sharp and smooth ones, not seams nor the edges between
  // faces of one surface (continuous beyond tangency).
  for (size_t e = 0; e < topo.edges.size(); ++e) {
    const EdgeData& ed = topo.edges[e];
    if (ed.degenerate || ed.seam || ed.edge.IsNull()) continue;
    if (BRep_Tool::MaxContinuity(ed.edge) >= GeomAbs_C2) continue;
    split.Split(edgePts[e], out.visible, out.hidden);
  }
  for (const auto& line : Chain(turns, 1e-9 + deflection * 1e-3)) split.Split(line, out.outlines, out.hiddenOutlines);
  return out;
}

}  // namespace cad
