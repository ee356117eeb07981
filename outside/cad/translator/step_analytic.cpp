#include "step_analytic.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <OSD_Parallel.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeCustom_Surface.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <math_Jacobi.hxx>
#include <math.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "step_repair.h"

namespace stepanalytic {

namespace {

constexpr int kCurveSamples = 17;
constexpr int kGrid = 9;
// A fitted radius beyond this is a plane seen as a sphere or a cylinder (metres).
constexpr double kLargest = 100;
// Volumes before and after agree within this share.
constexpr double kVolumeShare = 1e-5;

bool Freeform(const Handle(Geom_Surface)& s) {
  Handle(Geom_Surface) b = s;
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(b)) b = t->BasisSurface();
  return b->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) || b->IsKind(STANDARD_TYPE(Geom_BezierSurface)) ||
         b->IsKind(STANDARD_TYPE(Geom_OffsetSurface));
}

bool Freeform(const Handle(Geom_Curve)& c) {
  Handle(Geom_Curve) b = c;
  if (auto t = Handle(Geom_TrimmedCurve)::DownCast(b)) b = t->BasisCurve();
  return b->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) || b->IsKind(STANDARD_TYPE(Geom_BezierCurve));
}

// ---- surfaces ------------------------------------------------------------------------------

struct Sample {
  gp_Pnt p;
  gp_Dir n;
};

// Points and unit normals of the surface over the face's parameter box.
std::vector<Sample> Grid(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1) {
  std::vector<Sample> out;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const double u = u0 + (u1 - u0) * i / (kGrid - 1), v = v0 + (v1 - v0) * j / (kGrid - 1);
      gp_Pnt p;
      gp_Vec du, dv;
      s->D1(u, v, p, du, dv);
      const gp_Vec n = du.Crossed(dv);
      if (n.Magnitude() < 1e-12) continue;  // a pole
      out.push_back({p, gp_Dir(n)});
    }
  return out;
}

// The eigenvector of the least eigenvalue of a symmetric 3x3 matrix.
gp_Dir LeastAxis(const double m[3][3]) {
  math_Matrix a(1, 3, 1, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i + 1, j + 1) = m[i][j];
  math_Jacobi jac(a);
  int best = 1;
  for (int k = 2; k <= 3; ++k)
    if (jac.Value(k) < jac.Value(best)) best = k;
  math_Vector v(1, 3);
  jac.Vector(best, v);
  return gp_Dir(v(1), v(2), v(3));
}

// Least squares of a circle: |q|^2 = 2 c.q + d in 2D, from (x, y) pairs. False when singular.
bool FitCircle2d(const std::vector<std::pair<double, double>>& q, double& cx, double& cy, double& r) {
  math_Matrix a(1, 3, 1, 3, 0.0);
  math_Vector b(1, 3, 0.0);
  for (const auto& [x, y] : q) {
    const double row[3] = {2 * x, 2 * y, 1}, rhs = x * x + y * y;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a(i + 1, j + 1) += row[i] * row[j];
      b(i + 1) += row[i] * rhs;
    }
  }
  math_Matrix inv(1, 3, 1, 3);
  try {
    inv = a.Inverse();
  } catch (const Standard_Failure&) {
    return false;
  }
  const math_Vector x = inv * b;
  cx = x(1);
  cy = x(2);
  const double r2 = x(3) + cx * cx + cy * cy;
  if (!(r2 > 0)) return false;
  r = std::sqrt(r2);
  return true;
}

Handle(Geom_Surface) FitSphere(const std::vector<Sample>& g, double tol) {
  math_Matrix a(1, 4, 1, 4, 0.0);
  math_Vector b(1, 4, 0.0);
  for (const auto& s : g) {
    const double row[4] = {2 * s.p.X(), 2 * s.p.Y(), 2 * s.p.Z(), 1};
    const double rhs = s.p.XYZ().SquareModulus();
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) a(i + 1, j + 1) += row[i] * row[j];
      b(i + 1) += row[i] * rhs;
    }
  }
  math_Matrix inv(1, 4, 1, 4);
  try {
    inv = a.Inverse();
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  const math_Vector x = inv * b;
  const gp_Pnt c(x(1), x(2), x(3));
  const double r2 = x(4) + c.XYZ().SquareModulus();
  if (!(r2 > 0) || std::sqrt(r2) > kLargest) return nullptr;
  const double r = std::sqrt(r2);
  for (const auto& s : g)
    if (std::fabs(s.p.Distance(c) - r) > tol) return nullptr;
  return new Geom_SphericalSurface(gp_Ax3(c, gp::DZ()), r);
}

// A surface of revolution about the axis (c, a): a cylinder, a cone or a torus, when the samples'
// distance to the axis and height along it fit one.
Handle(Geom_Surface) FitAboutAxis(const std::vector<Sample>& g, const gp_Pnt& c, const gp_Dir& a, double tol) {
  std::vector<std::pair<double, double>> rh;  // (distance to the axis, height)
  double hmin = 1e300, hmax = -1e300, rsum = 0;
  for (const auto& s : g) {
    const gp_Vec d(c, s.p);
    const double h = d.Dot(gp_Vec(a));
    const double r = (d - gp_Vec(a) * h).Magnitude();
    rh.push_back({r, h});
    hmin = std::min(hmin, h);
    hmax = std::max(hmax, h);
    rsum += r;
  }
  if (rh.empty()) return nullptr;
  const gp_Vec x = gp_Vec(c, g.front().p) - gp_Vec(a) * gp_Vec(c, g.front().p).Dot(gp_Vec(a));
  if (x.Magnitude() < tol) return nullptr;
  // Cylinder: one distance.
  const double rmean = rsum / rh.size();
  if (rmean < kLargest && std::all_of(rh.begin(), rh.end(), [&](const auto& q) { return std::fabs(q.first - rmean) <= tol; }))
    return new Geom_CylindricalSurface(gp_Ax3(c, a, gp_Dir(x)), rmean);
  // Cone: the distance linear in the height.
  double sh = 0, sr = 0, shh = 0, shr = 0;
  for (const auto& [r, h] : rh) {
    sh += h;
    sr += r;
    shh += h * h;
    shr += h * r;
  }
  const double n = static_cast<double>(rh.size()), den = n * shh - sh * sh;
  if (den > 1e-18) {
    const double k = (n * shr - sh * sr) / den, r0 = (sr - k * sh) / n;
    const bool line = std::all_of(rh.begin(), rh.end(), [&](const auto& q) { return std::fabs(q.first - (r0 + k * q.second)) <= tol; });
    if (line && std::fabs(k) > 1e-9 && r0 >= 0) {
      // Reference radius at the axis point c; the semi-angle's sign says which way it opens.
      if (r0 > tol) return new Geom_ConicalSurface(gp_Ax3(c, a, gp_Dir(x)), std::atan(k), r0);
      // An apex at c: the reference circle moved up the axis.
      const gp_Pnt up = c.Translated(gp_Vec(a) * (hmax > 0 ? hmax : hmin));
      return new Geom_ConicalSurface(gp_Ax3(up, a, gp_Dir(x)), std::atan(k), std::fabs(k * (hmax > 0 ? hmax : hmin)));
    }
  }
  // Torus: the (distance, height) pairs on one circle whose centre lies off the axis.
  double R, h0, r;
  if (FitCircle2d(rh, R, h0, r) && R > r + tol && R < kLargest) {
    const bool on = std::all_of(rh.begin(), rh.end(),
                                [&](const auto& q) { return std::fabs(std::hypot(q.first - R, q.second - h0) - r) <= tol; });
    if (on) return new Geom_ToroidalSurface(gp_Ax3(c.Translated(gp_Vec(a) * h0), a, gp_Dir(x)), R, r);
  }
  return nullptr;
}

// A point of the axis every normal line crosses (least squares in the plane across the axis).
bool AxisPoint(const std::vector<Sample>& g, const gp_Dir& a, gp_Pnt& c) {
  // Two directions across the axis.
  const gp_Dir e1 = std::fabs(a.X()) < 0.9 ? gp_Dir(gp_Vec(a).Crossed(gp_Vec(1, 0, 0))) : gp_Dir(gp_Vec(a).Crossed(gp_Vec(0, 1, 0)));
  const gp_Dir e2 = a.Crossed(e1);
  // Each projected normal line: points q with (q - p) x n = 0, i.e. m.q = m.p with m across n.
  double A[2][2] = {{0, 0}, {0, 0}}, B[2] = {0, 0};
  for (const auto& s : g) {
    const double nx = s.n.Dot(e1), ny = s.n.Dot(e2), len = std::hypot(nx, ny);
    if (len < 1e-9) continue;
    const double mx = -ny / len, my = nx / len;  // across the projected normal
    const double px = gp_Vec(s.p.XYZ()).Dot(gp_Vec(e1)), py = gp_Vec(s.p.XYZ()).Dot(gp_Vec(e2));
    const double rhs = mx * px + my * py;
    A[0][0] += mx * mx;
    A[0][1] += mx * my;
    A[1][1] += my * my;
    B[0] += mx * rhs;
    B[1] += my * rhs;
  }
  A[1][0] = A[0][1];
  const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
  if (std::fabs(det) < 1e-12) return false;
  const double x = (B[0] * A[1][1] - A[0][1] * B[1]) / det, y = (A[0][0] * B[1] - A[1][0] * B[0]) / det;
  c = gp_Pnt(gp_Vec(e1).Multiplied(x).XYZ() + gp_Vec(e2).Multiplied(y).XYZ());
  return true;
}

// Our own fit, for the patches Open CASCADE's conversion leaves (it takes whole surfaces of
// revolution only): a sphere, or a cylinder, cone or torus about an axis found from the normals
// (all across the axis for a cylinder, at one angle to it for a cone) or from the normals' plane
// (a torus: the normals meet the axis).
Handle(Geom_Surface) FitPatch(const std::vector<Sample>& g, double tol) {
  if (g.size() < 9) return nullptr;
  if (auto s = FitSphere(g, tol)) return s;
  gp_XYZ mean(0, 0, 0);
  for (const auto& s : g) mean += s.n.XYZ();
  mean /= static_cast<double>(g.size());
  std::vector<gp_Dir> axes;
  for (bool centred : {false, true}) {
    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const auto& s : g) {
      const gp_XYZ n = centred ? s.n.XYZ() - mean : s.n.XYZ();
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] += n.Coord(i + 1) * n.Coord(j + 1);
    }
    axes.push_back(LeastAxis(m));
  }
  for (const auto& a : axes) {
    gp_Pnt c;
    if (!AxisPoint(g, a, c)) continue;
    if (auto s = FitAboutAxis(g, c, a, tol)) return s;
  }
  return nullptr;
}

// The analytic surface of a face, in the frame of the face's own surface (before the face's
// place), its natural normal the old one's; nothing when none fits.
Handle(Geom_Surface) AnalyticSurface(const TopoDS_Face& f, double tol) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
  if (s.IsNull() || !Freeform(s)) return nullptr;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const auto g = Grid(s, u0, u1, v0, v1);
  if (g.empty()) return nullptr;
  Handle(Geom_Surface) result;
  Handle(Geom_Surface) basis = s;
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis)) basis = t->BasisSurface();
  if (!basis->IsKind(STANDARD_TYPE(Geom_OffsetSurface))) {
    ShapeCustom_Surface sc(basis);
    result = sc.ConvertToAnalytical(tol, false);
  }
  if (result.IsNull()) result = FitPatch(g, tol);
  if (result.IsNull()) return nullptr;
  // Every sample on it, within the tolerance.
  for (const auto& p : g) {
    GeomAPI_ProjectPointOnSurf proj(p.p, result);
    if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() > tol) return nullptr;
  }
  // The same natural normal, so that the face keeps its orientation.
  const Sample& mid = g[g.size() / 2];
  GeomAPI_ProjectPointOnSurf proj(mid.p, result);
  double u, v;
  proj.LowerDistanceParameters(u, v);
  gp_Pnt p;
  gp_Vec du, dv;
  result->D1(u, v, p, du, dv);
  if (du.Crossed(dv).Dot(gp_Vec(mid.n)) < 0) result->UReverse();
  return result;
}

// ---- curves --------------------------------------------------------------------------------

// A line or circle through the edge's curve within the tolerance, run the same way, with its
// range; nothing when none fits.
Handle(Geom_Curve) AnalyticCurve(const TopoDS_Edge& e, double tol, double& first, double& last) {
  double f, l;
  TopLoc_Location loc;
  const Handle(Geom_Curve) c = BRep_Tool::Curve(e, loc, f, l);
  if (c.IsNull() || !Freeform(c) || !loc.IsIdentity()) return nullptr;
  std::vector<gp_Pnt> p;
  for (int i = 0; i < kCurveSamples; ++i) p.push_back(c->Value(f + (l - f) * i / (kCurveSamples - 1)));
  const gp_Pnt& a = p.front();
  const gp_Pnt& b = p.back();
  if (a.Distance(b) > tol) {
    const gp_Lin line(a, gp_Dir(gp_Vec(a, b)));
    if (std::all_of(p.begin(), p.end(), [&](const gp_Pnt& q) { return line.Distance(q) <= tol; })) {
      first = 0;
      last = a.Distance(b);
      return new Geom_Line(line);
    }
  }
  // A circle through three of the points, run from the first one the curve's way.
  const gp_Pnt& q1 = p[kCurveSamples / 3];
  const gp_Pnt& q2 = p[2 * kCurveSamples / 3];
  GC_MakeCircle mk(a, q1, q2);
  if (!mk.IsDone()) return nullptr;
  gp_Circ circ = mk.Value()->Circ();
  if (circ.Radius() > kLargest) return nullptr;
  gp_Ax2 ax = circ.Position();
  ax.SetXDirection(gp_Dir(gp_Vec(circ.Location(), a)));
  circ.SetPosition(ax);
  double previous = -1;
  for (const auto& q : p) {
    if (circ.Distance(q) > tol) return nullptr;
    double t = ElCLib::Parameter(circ, q);
    if (previous >= 0 && t < previous - 1e-9) t += 2 * M_PI;  // past the start again: the last point
    if (t < previous - 1e-9) return nullptr;
    previous = t;
  }
  first = 0;
  last = a.Distance(b) <= tol ? 2 * M_PI : ElCLib::Parameter(circ, b);
  if (last <= 1e-9) return nullptr;
  return new Geom_Circle(circ);
}

// A plane or cylinder bounded by lines and circles of its parameters: Open CASCADE's fixed rule
// gives its volume to the last digits of the adaptive one, at a tenth of its cost. Faces of
// B-spline surfaces or edges need the adaptive rule: the fixed one is off by a few parts in ten
// thousand.
bool FixedRuleExact(const TopoDS_Face& f) {
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
  if (s.IsNull() || !(s->IsKind(STANDARD_TYPE(Geom_Plane)) || s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))))
    return false;
  for (TopExp_Explorer x(f, TopAbs_EDGE); x.More(); x.Next()) {
    double a, b;
    Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(x.Current()), f, a, b);
    while (auto t = Handle(Geom2d_TrimmedCurve)::DownCast(c)) c = t->BasisCurve();
    if (c.IsNull() || !(c->IsKind(STANDARD_TYPE(Geom2d_Line)) || c->IsKind(STANDARD_TYPE(Geom2d_Circle)))) return false;
  }
  return true;
}

// A point amid the shape's vertices, from which both volumes are integrated.
gp_Pnt Amid(const TopoDS_Shape& s) {
  gp_XYZ sum(0, 0, 0);
  int n = 0;
  for (TopExp_Explorer x(s, TopAbs_VERTEX); x.More(); x.Next(), ++n) sum += BRep_Tool::Pnt(TopoDS::Vertex(x.Current())).XYZ();
  return gp_Pnt(n > 0 ? sum / n : sum);
}

// Gauss-Legendre points and weights on [-1, 1].
struct GaussRule {
  explicit GaussRule(int n) : x(1, n), w(1, n) {
    math::GaussPoints(n, x);
    math::GaussWeights(n, w);
  }
  double Integral(const std::function<double(double)>& f, double a, double b) const {
    const double mid = (a + b) / 2, half = (b - a) / 2;
    double sum = 0;
    for (int i = x.Lower(); i <= x.Upper(); ++i) sum += w(i) * f(mid + half * x(i));
    return sum * half;
  }
  math_Vector x, w;
};

// The integral of f over [a, b] within `tol`: 8 and 16 Gauss points, the span halved where
// they differ by more. False when halving 20 times does not settle it.
bool Integrate(const std::function<double(double)>& f, double a, double b, double tol, int depth, double& out) {
  static const GaussRule low(8), high(16);
  const double coarse = low.Integral(f, a, b), fine = high.Integral(f, a, b);
  if (std::fabs(fine - coarse) <= tol) {
    out = fine;
    return true;
  }
  if (depth >= 20) return false;
  double left, right;
  const double mid = (a + b) / 2;
  if (!Integrate(f, a, mid, tol / 2, depth + 1, left) || !Integrate(f, mid, b, tol / 2, depth + 1, right)) return false;
  out = left + right;
  return true;
}

// The volume a plane face adds, from the point: a third of the point's distance under the plane
// times the face's area, the area from its boundary (Green: the integral of (u - uc) dv round
// its wires, uc any constant), span by span of each curve on the plane. The general rule
// integrates over the whole face, finely wherever a boundary is a B-spline, which on a plate
// whose holes are B-splines takes most of the check's time. False when a curve is missing.
bool PlaneShare(const TopoDS_Face& face, const gp_Pnt& origin, double& share) {
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(face, loc);
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
  const auto plane = Handle(Geom_Plane)::DownCast(s);
  if (plane.IsNull() || face.NbChildren() == 0) return false;
  gp_Ax3 axes = plane->Position();
  if (!loc.IsIdentity()) axes.Transform(loc.Transformation());
  // The natural normal du x dv, whichever way the plane's axes turn.
  const gp_Vec normal = gp_Vec(axes.XDirection()).Crossed(gp_Vec(axes.YDirection()));
  const double height = gp_Vec(origin, axes.Location()).Dot(normal);
  const TopoDS_Face f = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const double uc = (u0 + u1) / 2;
  // Far below what the volumes' comparison can see: a 1e-14 share of the box's area per span.
  const double tol = 1e-14 * ((u1 - u0) * (u1 - u0) + (v1 - v0) * (v1 - v0));
  double area = 0;
  for (TopExp_Explorer x(f, TopAbs_EDGE); x.More(); x.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(x.Current());
    if (e.Orientation() != TopAbs_FORWARD && e.Orientation() != TopAbs_REVERSED) return false;
    double a, b;
    const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
    if (pc.IsNull()) return false;
    const Geom2dAdaptor_Curve c(pc, a, b);
    double part = 0;
    if (c.GetType() == GeomAbs_Line) {
      const gp_Pnt2d p = c.Value(a), q = c.Value(b);
      part = ((p.X() + q.X()) / 2 - uc) * (q.Y() - p.Y());
    } else {
      const int n = c.NbIntervals(GeomAbs_C2);
      TColStd_Array1OfReal knots(1, n + 1);
      c.Intervals(knots, GeomAbs_C2);
      const auto integrand = [&](double t) {
        gp_Pnt2d p;
        gp_Vec2d d;
        c.D1(t, p, d);
        return (p.X() - uc) * d.Y();
      };
      for (int i = 1; i <= n; ++i) {
        double span;
        if (!Integrate(integrand, knots(i), knots(i + 1), tol, 0, span)) return false;
        part += span;
      }
    }
    area += e.Orientation() == TopAbs_REVERSED ? -part : part;
  }
  share = height * area / 3;
  if (face.Orientation() == TopAbs_REVERSED) share = -share;
  return true;
}

// The faces whose shares make up a shape's volume, in their order.
std::vector<TopoDS_Face> VolumeFaces(const TopoDS_Shape& s) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer x(s, TopAbs_FACE); x.More(); x.Next()) {
    const TopAbs_Orientation o = x.Current().Orientation();
    if (o == TopAbs_FORWARD || o == TopAbs_REVERSED) faces.push_back(TopoDS::Face(x.Current()));
  }
  return faces;
}

// A face's share of the volume from the point, as BRepGProp::VolumeProperties gives it to a
// millionth of the share (plane faces exactly).
double Share(const TopoDS_Face& f, const gp_Pnt& origin) {
  TopLoc_Location loc;
  if (BRep_Tool::Surface(f, loc).IsNull()) return 0;
  double share;
  if (PlaneShare(f, origin, share)) return share;
  BRepGProp_Face face(f);
  BRepGProp_Domain domain;
  const bool bounded = f.NbChildren() > 0;
  if (bounded) domain.Init(f);
  BRepGProp_Vinert v;
  v.SetLocation(origin);
  if (!FixedRuleExact(f))
    v.Perform(face, domain, kVolumeShare / 10);
  else if (bounded)
    v.Perform(face, domain);
  else
    v.Perform(face);
  return v.Mass();
}

double Sum(const std::vector<double>& parts) {
  double sum = 0;
  for (double x : parts) sum += x;
  return sum;
}

// The volume of a shape from the point: its faces' shares integrated in parallel, added in
// their order.
double Volume(const TopoDS_Shape& s, const gp_Pnt& origin) {
  const std::vector<TopoDS_Face> faces = VolumeFaces(s);
  std::vector<double> part(faces.size(), 0);
  OSD_Parallel::For(0, static_cast<int>(faces.size()),
                    [&](int i) { part[static_cast<size_t>(i)] = Share(faces[static_cast<size_t>(i)], origin); });
  return Sum(part);
}

// The curves on the shape's plane faces that Open CASCADE works out again at each query (it
// keeps none for an edge made afresh), stored for as long as this lives. The repair and the
// validity check classify every wire of a face against every other one, which on a plate of a
// hundred holes is thousands of such projections. They are taken off again: an edge the repair
// copies meanwhile keeps its curve, the same one Open CASCADE would work out.
class PlaneCurves {
public:
  explicit PlaneCurves(const TopoDS_Shape& shape) {
    BRep_Builder b;
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
      const TopoDS_Face f = TopoDS::Face(x.Current().Oriented(TopAbs_FORWARD));
      TopLoc_Location loc;
      Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
      if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
      if (s.IsNull() || !s->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
      for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge e = TopoDS::Edge(ex.Current());
        Standard_Boolean stored = Standard_False;
        double first, last;
        const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(e, f, first, last, &stored);
        if (stored || c.IsNull()) continue;
        b.UpdateEdge(e, c, f, BRep_Tool::Tolerance(e));
        added_.push_back({e, f});
      }
    }
  }
  ~PlaneCurves() {
    BRep_Builder b;
    for (const auto& [e, f] : added_) b.UpdateEdge(e, Handle(Geom2d_Curve)(), f, BRep_Tool::Tolerance(e));
  }
  PlaneCurves(const PlaneCurves&) = delete;
  PlaneCurves& operator=(const PlaneCurves&) = delete;

private:
  std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> added_;
};

}  // namespace

double Volume(const TopoDS_Shape& shape) { return Volume(shape, Amid(shape)); }

TopoDS_Shape ToAnalytic(const TopoDS_Shape& shape, double tol) {
  try {
    TopTools_IndexedMapOfShape edges, faces;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    // Nothing to fit: the shape as it is.
    bool freeform = false;
    for (int i = 1; i <= edges.Extent() && !freeform; ++i) {
      double f, l;
      TopLoc_Location loc;
      const Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(edges(i)), loc, f, l);
      freeform = !c.IsNull() && Freeform(c);
    }
    for (int i = 1; i <= faces.Extent() && !freeform; ++i) {
      TopLoc_Location loc;
      const Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(faces(i)), loc);
      freeform = !s.IsNull() && Freeform(s);
    }
    if (!freeform) return shape;
    // The fits, each edge and face on its own, and the volume of the shape as read, face by
    // face, all in parallel; a failure anywhere leaves the shape as it is, as it would in one
    // loop.
    struct Fit {
      Handle(Geom_Curve) curve;
      double first = 0, last = 0;
    };
    std::vector<Fit> curves(static_cast<size_t>(edges.Extent()));
    std::vector<Handle(Geom_Surface)> surfaces(static_cast<size_t>(faces.Extent()));
    const gp_Pnt origin = Amid(shape);
    const std::vector<TopoDS_Face> asRead = VolumeFaces(shape);
    std::vector<double> shares(asRead.size(), 0);
    const int fits = edges.Extent() + faces.Extent();
    std::atomic<bool> failed{false};
    OSD_Parallel::For(0, fits + static_cast<int>(asRead.size()), [&](int i) {
      try {
        if (i < edges.Extent()) {
          Fit& fit = curves[static_cast<size_t>(i)];
          fit.curve = AnalyticCurve(TopoDS::Edge(edges(i + 1)), tol, fit.first, fit.last);
        } else if (i < fits) {
          const int k = i - edges.Extent();
          surfaces[static_cast<size_t>(k)] = AnalyticSurface(TopoDS::Face(faces(k + 1)), tol);
        } else {
          shares[static_cast<size_t>(i - fits)] = Share(asRead[static_cast<size_t>(i - fits)], origin);
        }
      } catch (const Standard_Failure&) {
        failed = true;
      }
    });
    if (failed) return shape;
    const double before = Sum(shares);
    BRep_Builder b;
    TopTools_DataMapOfShapeShape newEdges;
    int changed = 0;
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge e = TopoDS::Edge(edges(i));
      const Fit& fit = curves[static_cast<size_t>(i - 1)];
      if (fit.curve.IsNull()) continue;
      TopoDS_Vertex v0, v1;
      TopExp::Vertices(e, v0, v1);  // in the edge's own direction
      BRepBuilderAPI_MakeEdge mk(fit.curve, v0, v1, fit.first, fit.last);
      if (!mk.IsDone()) continue;
      TopoDS_Edge ne = mk.Edge();
      b.UpdateEdge(ne, BRep_Tool::Tolerance(e));
      newEdges.Bind(e.Oriented(TopAbs_FORWARD), ne);
      ++changed;
    }
    // Every face again: on its new surface or its own, its wires on the new edges. Pcurves are
    // made afresh below.
    std::vector<TopoDS_Face> newFaces;
    for (int i = 1; i <= faces.Extent(); ++i) {
      const TopoDS_Face f = TopoDS::Face(faces(i));
      // A new surface is fitted in the old one's frame: it takes the face's place the same way.
      TopLoc_Location loc;
      Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
      if (const Handle(Geom_Surface)& fitted = surfaces[static_cast<size_t>(i - 1)]; !fitted.IsNull()) {
        s = fitted;
        ++changed;
      }
      TopoDS_Face nf;
      b.MakeFace(nf, s, loc, BRep_Tool::Tolerance(f));
      for (TopoDS_Iterator w(f.Oriented(TopAbs_FORWARD)); w.More(); w.Next()) {
        TopoDS_Wire nw;
        b.MakeWire(nw);
        for (TopoDS_Iterator x(w.Value()); x.More(); x.Next()) {
          const TopoDS_Edge e = TopoDS::Edge(x.Value());
          const TopoDS_Shape* repl = newEdges.Seek(e.Oriented(TopAbs_FORWARD));
          b.Add(nw, repl ? repl->Oriented(e.Orientation()) : TopoDS_Shape(e));
        }
        nw.Orientation(w.Value().Orientation());
        b.Add(nf, nw);
      }
      newFaces.push_back(TopoDS::Face(nf.Oriented(f.Orientation())));
    }
    if (changed == 0) return shape;
    // The same shells and solids, on the new faces.
    TopoDS_Compound all;
    b.MakeCompound(all);
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer sx(shape, TopAbs_SOLID); sx.More(); sx.Next()) solids.push_back(sx.Current());
    if (solids.empty()) return shape;
    for (const auto& so : solids) {
      TopoDS_Solid ns;
      b.MakeSolid(ns);
      for (TopoDS_Iterator sh(so); sh.More(); sh.Next()) {
        TopoDS_Shell nsh;
        b.MakeShell(nsh);
        for (TopoDS_Iterator fx(sh.Value()); fx.More(); fx.Next()) {
          const int k = faces.FindIndex(fx.Value());
          if (k <= 0) return shape;
          b.Add(nsh, newFaces[static_cast<size_t>(k - 1)].Oriented(fx.Value().Orientation()));
        }
        nsh.Closed(true);
        b.Add(ns, nsh.Oriented(sh.Value().Orientation()));
      }
      b.Add(all, ns);
    }
    // The repair the reader's transfer uses (step_repair.h): the same fixes, without the
    // searches for crossing edges where none can cross.
    // The repair and the check below query the plane faces' curves many times over.
    const PlaneCurves planeCurves(all);
    const Handle(ShapeFix_Shape) fix = ShapeAlgo::AlgoContainer()->ToolContainer()->FixShape();
    fix->SetContext(new steprepair::KeptReShape);
    fix->Init(solids.size() == 1 ? TopoDS_Shape(TopoDS_Iterator(all).Value()) : TopoDS_Shape(all));
    fix->SetPrecision(tol);
    fix->SetMaxTolerance(1e-4);
    fix->Perform();
    const TopoDS_Shape result = fix->Shape();
    // Kept only when it is as many valid solids of the same volume: the repair makes a shell
    // of a solid whose shell is open.
    int solidsAfter = 0;
    for (TopExp_Explorer sx(result, TopAbs_SOLID); sx.More(); sx.Next()) ++solidsAfter;
    if (solidsAfter != static_cast<int>(solids.size())) return shape;
    const PlaneCurves resultCurves(result);
    if (!BRepCheck_Analyzer(result, true, true).IsValid()) return shape;
    const double after = Volume(result, origin);
    if (std::fabs(after - before) > kVolumeShare * std::fabs(before)) return shape;
    return result;
  } catch (const Standard_Failure&) {
    return shape;
  }
}

namespace {

// Planes this close in direction (radians) and place (metres) are taken as one.
constexpr double kMergeAngle = 1e-3, kMergeDistance = 1e-4;

Handle(Geom_Surface) Basis(const TopoDS_Face& f) {
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
  if (!s.IsNull() && !loc.IsIdentity()) s = Handle(Geom_Surface)::DownCast(s->Transformed(loc.Transformation()));
  return s;
}

bool Elementary(const Handle(Geom_Surface)& s) {
  return s->IsKind(STANDARD_TYPE(Geom_Plane)) || s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) ||
         s->IsKind(STANDARD_TYPE(Geom_ConicalSurface)) || s->IsKind(STANDARD_TYPE(Geom_SphericalSurface)) ||
         s->IsKind(STANDARD_TYPE(Geom_ToroidalSurface));
}

bool OneDomain(const TopoDS_Face& a, const TopoDS_Face& b) {
  const Handle(Geom_Surface) sa = Basis(a), sb = Basis(b);
  if (sa.IsNull() || sb.IsNull() || !Elementary(sa) || !Elementary(sb)) return true;
  if (sa->DynamicType() != sb->DynamicType()) return false;
  const auto pa = Handle(Geom_Plane)::DownCast(sa), pb = Handle(Geom_Plane)::DownCast(sb);
  if (pa.IsNull()) return true;
  const gp_Pln la = pa->Pln(), lb = pb->Pln();
  return la.Axis().IsParallel(lb.Axis(), kMergeAngle) && la.Distance(lb.Location()) <= kMergeDistance;
}

// 0 a line, 1 a circle, 2 anything else.
int CurveKind(const TopoDS_Edge& e) {
  double f, l;
  TopLoc_Location loc;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, loc, f, l);
  if (c.IsNull()) return 2;
  if (auto t = Handle(Geom_TrimmedCurve)::DownCast(c)) c = t->BasisCurve();
  if (c->IsKind(STANDARD_TYPE(Geom_Line))) return 0;
  if (c->IsKind(STANDARD_TYPE(Geom_Circle))) return 1;
  return 2;
}

}  // namespace

bool MayMerge(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape faces, edges;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopTools_ListOfShape& l = faces(i);
    if (l.Extent() == 1) continue;  // a seam, or an edge of the boundary of a face alone
    if (l.Extent() != 2) return true;
    if (OneDomain(TopoDS::Face(l.First()), TopoDS::Face(l.Last()))) return true;
  }
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    std::vector<TopoDS_Edge> at;
    for (const auto& e : edges(i))
      if (!BRep_Tool::Degenerated(TopoDS::Edge(e))) at.push_back(TopoDS::Edge(e));
    if (at.size() != 2) continue;
    const int a = CurveKind(at[0]), b = CurveKind(at[1]);
    if (a == b || a == 2 || b == 2) return true;
  }
  return false;
}

}  // namespace stepanalytic
