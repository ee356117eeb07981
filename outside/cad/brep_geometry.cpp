// Geometry of the B-rep as the system reads it: curves and surfaces with their parameter
// arrays, closest points, edge parameters and the body's extreme points.
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Points whose heights along the extreme direction differ by less than this are tied.
constexpr double kTie = 1e-9;
// A B-curve whose weights differ by less than this is not rational.
constexpr double kRationalWeights = 1e-12;
// Tolerance of a B-curve made from a rational or other curve.
constexpr double kBCurveTolerance = 1e-7;

// Two signed 32-bit integers packed bit for bit in a Double, low half first.
double Pack(std::int32_t low, std::int32_t high) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                             static_cast<std::uint32_t>(low);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::vector<double> V3(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

// Extent of a face's boundary along an axis (through `origin`): lowest and highest heights.
void BoundaryHeights(const Topo& t, int f, const gp_Pnt& origin, const gp_Vec& axis, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  for (const auto& l : t.faces[f].loops)
    for (const auto& u : l.uses) {
      const auto& e = t.edges[u.edge];
      if (e.curve.IsNull()) continue;
      // A circle square to the axis (a hole's or a shaft's rim) stands at one height.
      if (e.kind == CurveKind::Circle && std::fabs(gp_Vec(e.conic.Direction()).Dot(axis)) > (1 - 1e-12) * axis.Magnitude()) {
        const double h = gp_Vec(origin, e.conic.Location()).Dot(axis);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
        continue;
      }
      const int n = e.kind == CurveKind::Line ? 1 : 64;
      for (int k = 0; k <= n; ++k) {
        const double h = gp_Vec(origin, e.curve->Value(e.first + (e.last - e.first) * k / n)).Dot(axis);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
    }
  // A face whose loops have no edge (a full sphere): its vertices.
  if (lo > hi) {
    lo = hi = 0;
  }
}

gp_Vec SenseNormal(const FaceData& fd, double u, double v) {
  gp_Pnt p;
  gp_Vec du, dv;
  fd.surface->D1(u, v, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  if (n.Magnitude() < 1e-15) return gp_Vec(0, 0, 0);
  n.Normalize();
  return n * fd.natural_sense;
}

}  // namespace

// ---- curve -----------------------------------------------------------------------------------

int Curve::Identity() const {
  ctx_.Check();
  return static_cast<int>(topo_->edges[edge_].kind);
}

std::vector<double> Curve::CircleParams() const {
  ctx_.Check();
  if (topo_->edges[edge_].kind != CurveKind::Circle) return {};
  GeomAdaptor_Curve a(topo_->OurCurve(edge_));
  const gp_Circ c = a.Circle();
  const gp_Dir& ax = c.Axis().Direction();
  return {c.Location().X(), c.Location().Y(), c.Location().Z(), ax.X(), ax.Y(), ax.Z(), c.Radius()};
}

std::vector<double> Curve::GetBCurveParams(bool) const {
  ctx_.Check();
  const auto& e = topo_->edges[edge_];
  Handle(Geom_Curve) c = topo_->OurCurve(edge_);
  double a = topo_->ToOurs(edge_, e.first), b = topo_->ToOurs(edge_, e.last);
  if (a > b) std::swap(a, b);
  Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c);
  if (bs.IsNull()) {
    bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, a, b));
  } else {
    bs = Handle(Geom_BSplineCurve)::DownCast(bs->Copy());
    if (bs->IsPeriodic()) bs->SetNotPeriodic();
  }
  bool rational = false;
  if (bs->IsRational()) {
    for (int i = 2; i <= bs->NbPoles(); ++i)
      if (std::fabs(bs->Weight(i) - bs->Weight(1)) > kRationalWeights) rational = true;
  }
  if (rational) {
    GeomConvert_ApproxCurve approx(bs, kBCurveTolerance, GeomAbs_C2, 200, 8);
    if (approx.HasResult()) bs = approx.Curve();
  }
  const int order = bs->Degree() + 1;
  const int count = bs->NbPoles();
  std::vector<double> out{Pack(3, order), Pack(count, 0)};
  TColStd_Array1OfReal knots(1, bs->NbPoles() + order);
  bs->KnotSequence(knots);
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) out.push_back(knots(i));
  for (int i = 1; i <= count; ++i) {
    const gp_Pnt p = bs->Pole(i);
    out.insert(out.end(), {p.X(), p.Y(), p.Z()});
  }
  return out;
}

std::vector<double> Curve::Evaluate(double t) const {
  ctx_.Check();
  gp_Pnt p;
  gp_Vec d;
  topo_->OurCurve(edge_)->D1(t, p, d);
  if (d.Magnitude() > 1e-15) d.Normalize();
  return {p.X(), p.Y(), p.Z(), d.X(), d.Y(), d.Z()};
}

std::vector<double> Curve::GetClosestPointOn(double x, double y, double z) const {
  ctx_.Check();
  GeomAPI_ProjectPointOnCurve pr(gp_Pnt(x, y, z), topo_->OurCurve(edge_));
  if (pr.NbPoints() == 0) return {};
  const gp_Pnt p = pr.NearestPoint();
  return {p.X(), p.Y(), p.Z(), pr.LowerDistanceParameter()};
}

std::vector<double> Curve::GetParameter(double x, double y, double z) const {
  ctx_.Check();
  GeomAPI_ProjectPointOnCurve pr(gp_Pnt(x, y, z), topo_->OurCurve(edge_));
  if (pr.NbPoints() == 0) return {};
  const gp_Pnt p = pr.NearestPoint();
  return {pr.LowerDistanceParameter(), p.X(), p.Y(), p.Z()};
}

std::vector<double> Curve::PointsBetween(const std::vector<double>& start, const std::vector<double>& end,
                                         double chord, double step) const {
  ctx_.Check();
  if (start.size() < 3 || end.size() < 3 || !(chord > 0)) rt::Raise(rt::errInvalidCall);
  Handle(Geom_Curve) c = topo_->OurCurve(edge_);
  GeomAPI_ProjectPointOnCurve p0(gp_Pnt(start[0], start[1], start[2]), c);
  GeomAPI_ProjectPointOnCurve p1(gp_Pnt(end[0], end[1], end[2]), c);
  if (p0.NbPoints() == 0 || p1.NbPoints() == 0) return {};
  double a = p0.LowerDistanceParameter(), b = p1.LowerDistanceParameter();
  if (c->IsPeriodic() && b <= a) b += c->Period();
  GeomAdaptor_Curve ad(c, std::min(a, b), std::max(a, b));
  GCPnts_QuasiUniformDeflection q(ad, chord);
  std::vector<double> ts;
  if (q.IsDone()) {
    for (int i = 1; i <= q.NbPoints(); ++i) ts.push_back(q.Parameter(i));
  } else {
    ts = {std::min(a, b), std::max(a, b)};
  }
  if (b < a) std::reverse(ts.begin(), ts.end());
  std::vector<double> out;
  for (size_t i = 0; i < ts.size(); ++i) {
    if (i > 0 && step > 0) {
      const gp_Pnt pa = c->Value(ts[i - 1]), pb = c->Value(ts[i]);
      const int n = static_cast<int>(std::ceil(pa.Distance(pb) / step));
      for (int k = 1; k < n; ++k) {
        const gp_Pnt p = c->Value(ts[i - 1] + (ts[i] - ts[i - 1]) * k / n);
        out.insert(out.end(), {p.X(), p.Y(), p.Z()});
      }
    }
    const gp_Pnt p = c->Value(ts[i]);
    out.insert(out.end(), {p.X(), p.Y(), p.Z()});
  }
  return out;
}

// ---- edge ------------------------------------------------------------------------------------

std::vector<double> Edge::GetCurveParams2() const {
  ctx_.Check();
  const auto& e = topo_->edges[index_];
  if (e.degenerate) return {};
  const gp_Pnt a = e.curve->Value(e.first), b = e.curve->Value(e.last);
  return {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z(),
          topo_->ToOurs(index_, e.first), topo_->ToOurs(index_, e.last),
          Pack(0, static_cast<int>(e.kind)), Pack(0, 0), Pack(0, e.reversed ? 0 : 1)};
}

std::vector<double> Edge::Evaluate(double t) const {
  ctx_.Check();
  const auto& e = topo_->edges[index_];
  if (e.degenerate) return {};
  gp_Pnt p;
  gp_Vec d;
  topo_->OurCurve(index_)->D1(t, p, d);
  if (d.Magnitude() > 1e-15) d.Normalize();
  if (e.reversed) d.Reverse();  // the edge runs against the reported curve
  return {p.X(), p.Y(), p.Z(), d.X(), d.Y(), d.Z()};
}

std::vector<double> Edge::GetClosestPointOn(double x, double y, double z) const {
  ctx_.Check();
  const auto& e = topo_->edges[index_];
  BRepExtrema_DistShapeShape ds(BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex(), e.edge);
  if (!ds.IsDone() || ds.NbSolution() == 0) return {};
  const gp_Pnt p = ds.PointOnShape2(1);
  double t = e.first;
  if (ds.SupportTypeShape2(1) == BRepExtrema_IsOnEdge) {
    double par;
    ds.ParOnEdgeS2(1, par);
    t = par;
  } else if (ds.SupportTypeShape2(1) == BRepExtrema_IsVertex) {
    t = p.Distance(e.curve->Value(e.first)) <= p.Distance(e.curve->Value(e.last)) ? e.first : e.last;
  }
  return {p.X(), p.Y(), p.Z(), e.degenerate ? t : topo_->ToOurs(index_, t)};
}

// ---- face ------------------------------------------------------------------------------------

// A point that lies on the face's surface, inside its boundary, is its own nearest point on the
// face. Asking the general distance engine for it costs a bounding, a classification and an
// extremum search per point, which made walls walked at many points (a large boss, sampled at
// every angle its edges reach) take seconds: the projector answers those points from the face's
// surface and its boundary classifier, each built once. Every other point still goes to the
// distance engine.
struct FaceProjector {
  Handle(ShapeAnalysis_Surface) surface;
  std::unique_ptr<BRepTopAdaptor_FClass2d> boundary;
  std::mutex mutex;  // the surface analysis keeps the last projection's state
};

namespace {

// Off the surface by no more than this (metres), a point lies on it.
constexpr double kOnSurface = 1e-9;

FaceProjector* Projector(const FaceData& fd) {
  FaceProjectorSlot& slot = *fd.projection;
  std::call_once(slot.once, [&fd, &slot] {
    auto p = std::make_shared<FaceProjector>();
    TopLoc_Location loc;
    const Handle(Geom_Surface) s = BRep_Tool::Surface(fd.face, loc);
    if (s.IsNull()) return;
    const Handle(Geom_Surface) placed =
        loc.IsIdentity() ? s : Handle(Geom_Surface)::DownCast(s->Transformed(loc.Transformation()));
    p->surface = new ShapeAnalysis_Surface(placed);
    p->boundary = std::make_unique<BRepTopAdaptor_FClass2d>(fd.face, Precision::PConfusion());
    slot.projector = std::move(p);
  });
  return slot.projector.get();
}

}  // namespace

std::vector<double> Face::GetClosestPointOn(double x, double y, double z) const {
  ctx_.Check();
  if (FaceProjector* p = Projector(topo_->faces[index_])) {
    std::lock_guard<std::mutex> lock(p->mutex);
    const gp_Pnt q(x, y, z);
    const gp_Pnt2d uv = p->surface->ValueOfUV(q, kOnSurface);
    if (p->surface->Gap() <= kOnSurface) {
      const TopAbs_State st = p->boundary->Perform(uv);
      if (st == TopAbs_IN) return V3(p->surface->Value(uv).XYZ());
    }
  }
  BRepExtrema_DistShapeShape ds(BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex(), topo_->faces[index_].face);
  if (!ds.IsDone() || ds.NbSolution() == 0) return {};
  return V3(ds.PointOnShape2(1).XYZ());
}

// ---- surface ---------------------------------------------------------------------------------

bool Surface::IsPlane() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Plane; }
bool Surface::IsCylinder() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Cylinder; }
bool Surface::IsCone() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Cone; }
bool Surface::IsTorus() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Torus; }
bool Surface::IsSphere() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Sphere; }
bool Surface::IsRevolved() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Revolved; }
bool Surface::IsParametric() const { ctx_.Check(); return topo_->faces[face_].kind == SurfKind::Parametric; }

std::vector<double> Surface::PlaneParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Plane) return {};
  const gp_Pln pl = GeomAdaptor_Surface(fd.surface).Plane();
  const gp_Vec n = ByDirectionRule(gp_Vec(pl.Axis().Direction()));
  const gp_XYZ root = n.XYZ() * n.XYZ().Dot(pl.Location().XYZ());
  return {n.X(), n.Y(), n.Z(), root.X(), root.Y(), root.Z()};
}

std::vector<double> Surface::CylinderParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Cylinder) return {};
  const gp_Cylinder c = GeomAdaptor_Surface(fd.surface).Cylinder();
  const gp_Vec a = ByDirectionRule(gp_Vec(c.Axis().Direction()));
  double lo, hi;
  BoundaryHeights(*topo_, face_, c.Location(), a, lo, hi);
  const gp_Pnt o = c.Location().Translated(a * lo);
  return {o.X(), o.Y(), o.Z(), a.X(), a.Y(), a.Z(), c.Radius()};
}

std::vector<double> Surface::ConeParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Cone) return {};
  const gp_Cone c = GeomAdaptor_Surface(fd.surface).Cone();
  const gp_Pnt apex = c.Apex();
  // Radius grows along the axis for a positive semi-angle: the apex lies the other way.
  gp_Vec toApex(c.Axis().Direction());
  if (c.SemiAngle() > 0) toApex.Reverse();
  double lo, hi;
  BoundaryHeights(*topo_, face_, apex, -toApex, lo, hi);
  const double h = hi;  // farthest boundary from the apex
  const double half = std::fabs(c.SemiAngle());
  const gp_Pnt centre = apex.Translated(-toApex * h);
  return {centre.X(), centre.Y(), centre.Z(), toApex.X(), toApex.Y(), toApex.Z(), h * std::tan(half), half};
}

std::vector<double> Surface::TorusParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Torus) return {};
  const gp_Torus& t = fd.torus;
  const gp_Vec a = ByDirectionRule(gp_Vec(t.Axis().Direction()));
  return {t.Location().X(), t.Location().Y(), t.Location().Z(), a.X(), a.Y(), a.Z(), t.MajorRadius(), t.MinorRadius()};
}

std::vector<double> Surface::SphereParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Sphere) return {};
  const gp_Sphere& s = fd.sphere;
  return {s.Location().X(), s.Location().Y(), s.Location().Z(), s.Radius()};
}

std::vector<double> Surface::GetRevsurfParams() const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  if (fd.kind != SurfKind::Revolved) return {};
  auto r = Handle(Geom_SurfaceOfRevolution)::DownCast(fd.surface);
  if (r.IsNull()) return {};
  const gp_Ax1 ax = r->Axis();
  const gp_Vec a = ByDirectionRule(gp_Vec(ax.Direction()));
  return {ax.Location().X(), ax.Location().Y(), ax.Location().Z(), a.X(), a.Y(), a.Z()};
}

std::vector<double> Surface::EvaluateAtPoint(double x, double y, double z) const {
  ctx_.Check();
  const auto& fd = topo_->faces[face_];
  GeomAPI_ProjectPointOnSurf pr(gp_Pnt(x, y, z), fd.surface);
  if (pr.NbPoints() == 0) return {};
  double u, v;
  pr.LowerDistanceParameters(u, v);
  gp_Pnt p = pr.NearestPoint();
  if (fd.kind == SurfKind::Cone) {
    // A cone is the one nappe that holds the face: the nearest solution on the face's side of
    // the apex (the apex itself when none).
    const gp_Cone c = GeomAdaptor_Surface(fd.surface).Cone();
    double u0, u1, v0, v1;
    BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
    const double apexV = -c.RefRadius() / std::sin(c.SemiAngle());
    const bool above = (v0 + v1) / 2 > apexV;
    bool found = false;
    double best = 1e300;
    for (int i = 1; i <= pr.NbPoints(); ++i) {
      double ui, vi;
      pr.Parameters(i, ui, vi);
      if ((vi >= apexV) != above || pr.Distance(i) >= best) continue;
      best = pr.Distance(i), u = ui, v = vi, p = pr.Point(i), found = true;
    }
    if (!found) {
      p = c.Apex();
      v = apexV;
    }
  }
  const gp_Vec n = SenseNormal(fd, u, v);
  return {n.X(), n.Y(), n.Z(), p.X(), p.Y(), p.Z()};
}

// ---- extreme points ----------------------------------------------------------------------------

namespace {

struct Candidate {
  double h;
  int kind;  // 0 vertex, 1 edge, 2 face
  gp_Pnt p;
};

// Is `a` preferred to `b` among tied points: a vertex first, then lowest x, y, z.
bool Preferred(const Candidate& a, const Candidate& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  for (int i = 1; i <= 3; ++i) {
    if (std::fabs(a.p.Coord(i) - b.p.Coord(i)) > kTie) return a.p.Coord(i) < b.p.Coord(i);
  }
  return false;
}

bool InRange(double t, double first, double last, double period, double& out) {
  if (period > 0) {
    while (t < first - 1e-12) t += period;
    while (t > first + period) t -= period;
  }
  out = t;
  return t >= first - 1e-12 && t <= last + 1e-12;
}

// Highest point of one edge along d (its ends are vertices, looked at apart).
void EdgeCandidates(const EdgeData& e, const gp_Vec& d, std::vector<Candidate>& out) {
  if (e.degenerate || e.curve.IsNull() || e.kind == CurveKind::Line) return;
  auto push = [&](double t) {
    const gp_Pnt p = e.curve->Value(t);
    out.push_back({gp_Vec(p.XYZ()).Dot(d), 1, p});
  };
  switch (e.kind) {
    case CurveKind::Circle:
    case CurveKind::Ellipse: {
      // c + ra.cos(t).X + rb.sin(t).Y: highest at t = atan2(rb.d.Y, ra.d.X).
      const double cx = e.ra * d.Dot(gp_Vec(e.conic.XDirection())), cy = e.rb * d.Dot(gp_Vec(e.conic.YDirection()));
      if (std::hypot(cx, cy) < 1e-15) return;
      double t;
      if (InRange(std::atan2(cy, cx), e.first, e.last, 2 * kPi, t)) push(t);
      return;
    }
    default: {
      // Sampled, then refined by golden sections around the best sample.
      const int n = 64;
      int best = 0;
      double bh = -1e300;
      for (int k = 0; k <= n; ++k) {
        const double h = gp_Vec(e.curve->Value(e.first + (e.last - e.first) * k / n).XYZ()).Dot(d);
        if (h > bh) bh = h, best = k;
      }
      double lo = e.first + (e.last - e.first) * std::max(0, best - 1) / n;
      double hi = e.first + (e.last - e.first) * std::min(n, best + 1) / n;
      const double g = (std::sqrt(5.0) - 1) / 2;
      for (int it = 0; it < 80; ++it) {
        const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
        if (gp_Vec(e.curve->Value(m1).XYZ()).Dot(d) > gp_Vec(e.curve->Value(m2).XYZ()).Dot(d)) hi = m2;
        else lo = m1;
      }
      push((lo + hi) / 2);
    }
  }
}

bool InsideFace(const TopoDS_Face& f, double u, double v) {
  BRepClass_FaceClassifier cl(f, gp_Pnt2d(u, v), 1e-9);
  return cl.State() == TopAbs_IN;
}

// The same question asked of the face's boundary classifier, made once for the face: a grid
// over a face bounded by splines asks it hundreds of times, and a classifier made anew for each
// point walks every edge again.
bool InsideFace(const FaceData& fd, double u, double v) {
  FaceProjector* p = Projector(fd);
  if (!p) return InsideFace(fd.face, u, v);
  std::lock_guard<std::mutex> lock(p->mutex);
  return p->boundary->Perform(gp_Pnt2d(u, v)) == TopAbs_IN;
}

// A dome closing on its axis, as some files hold it (Open CASCADE's writer among them): a torus
// face whose minor radius exceeds its major one, bounded by its rim alone. No edge marks its
// pole, its meridian range is empty and the face classifier takes any point of the torus as
// inside it. Its true extent runs from the rim along the meridian, on the face's side of the rim,
// to where the meridian circle first meets the axis: that pole is a point of the face, given
// here (false for any other face).
bool DomePole(const FaceData& fd, gp_Pnt& pole) {
  const gp_Torus& t = fd.torus;
  const double R = t.MajorRadius(), r = t.MinorRadius();
  if (fd.kind != SurfKind::Torus || R >= r) return false;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
  if (v1 - v0 > 1e-9) return false;
  // The rim: the face's one boundary, an edge of constant v; the face lies on the left of its
  // parameter curve as the face, taken forward, runs it.
  const TopoDS_Face f = TopoDS::Face(fd.face.Oriented(TopAbs_FORWARD));
  TopoDS_Edge rim;
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    if (!rim.IsNull()) return false;
    rim = e;
  }
  if (rim.IsNull()) return false;
  double first, last;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(rim, f, first, last);
  if (pc.IsNull()) return false;
  gp_Pnt2d uv;
  gp_Vec2d tan;
  pc->D1((first + last) / 2, uv, tan);
  if (rim.Orientation() == TopAbs_REVERSED) tan.Reverse();
  const gp_Vec2d left(-tan.Y(), tan.X());
  gp_Pnt p;
  gp_Vec su, sv;
  fd.surface->D1(uv.X(), uv.Y(), p, su, sv);
  const gp_Vec into = su * left.X() + sv * left.Y();
  // In the rim point's meridian plane: x from the axis towards the point, z along the axis.
  const gp_Vec axis(t.Axis().Direction());
  const gp_Vec op(t.Location(), p);
  const double z = op.Dot(axis);
  gp_Vec rho = op - axis * z;
  const double x = rho.Magnitude();
  if (x < 1e-12) return false;
  rho /= x;
  // The meridian circle through the rim: about (R, 0) or, across the axis, about (-R, 0).
  const double xc = std::fabs(std::hypot(x - R, z) - r) <= std::fabs(std::hypot(x + R, z) - r) ? R : -R;
  const double a0 = std::atan2(z, x - xc);
  // Turning counter-clockwise in (x, z) when the face leaves the rim that way.
  const double sense = (x - xc) * into.Dot(axis) - z * into.Dot(rho) >= 0 ? 1 : -1;
  // The circle meets the axis (x 0) at the angles +-acos(-xc / r): the first one reached.
  const double c = std::acos(std::clamp(-xc / r, -1.0, 1.0));
  double best = 1e300, at = 0;
  for (double a : {c, -c}) {
    double sweep = sense * (a - a0);
    while (sweep <= 1e-12) sweep += 2 * kPi;
    while (sweep > 2 * kPi + 1e-12) sweep -= 2 * kPi;
    if (sweep < best) best = sweep, at = a;
  }
  pole = t.Location().Translated(axis * (r * std::sin(at)));
  return true;
}

// The highest along d that a surface given by its poles (a B-spline's, a Bezier's) reaches: none
// of its points lies beyond their hull. Infinite for any other surface.
double PoleBound(const Handle(Geom_Surface)& s, const gp_Vec& d) {
  const TColgp_Array2OfPnt* poles = nullptr;
  if (auto b = Handle(Geom_BSplineSurface)::DownCast(s); !b.IsNull()) poles = &b->Poles();
  else if (auto z = Handle(Geom_BezierSurface)::DownCast(s); !z.IsNull()) poles = &z->Poles();
  if (!poles) return std::numeric_limits<double>::infinity();
  double h = -std::numeric_limits<double>::infinity();
  for (int i = poles->LowerRow(); i <= poles->UpperRow(); ++i)
    for (int j = poles->LowerCol(); j <= poles->UpperCol(); ++j) h = std::max(h, gp_Vec((*poles)(i, j).XYZ()).Dot(d));
  return h;
}

// Interior maxima of faces that can have one: spheres and tori (exact), other surfaces that
// are not ruled (sampled and refined); none from a face that stands wholly under `below`.
void FaceCandidates(const FaceData& fd, const gp_Vec& d, double below, std::vector<Candidate>& out) {
  // Planes, cylinders and cones reach their maxima on their boundary.
  if (fd.kind == SurfKind::Plane || fd.kind == SurfKind::Cylinder || fd.kind == SurfKind::Cone) return;
  GeomAdaptor_Surface a(fd.surface);
  gp_Pnt p;
  switch (fd.kind) {
    case SurfKind::Sphere: {
      const gp_Sphere& s = fd.sphere;
      p = s.Location().Translated(d * s.Radius());
      break;
    }
    case SurfKind::Torus: {
      if (gp_Pnt pole; DomePole(fd, pole)) out.push_back({gp_Vec(pole.XYZ()).Dot(d), 2, pole});
      const gp_Torus& t = fd.torus;
      const gp_Vec ax(t.Axis().Direction());
      gp_Vec radial = d - ax * d.Dot(ax);
      if (radial.Magnitude() < 1e-12) radial = gp_Vec(t.Position().XDirection());
      p = t.Location().Translated(radial.Normalized() * t.MajorRadius() + d * t.MinorRadius());
      break;
    }
    default: {
      // Sampling the face asks its boundary of many points: not for a face that cannot win.
      if (PoleBound(fd.surface, d) < below) return;
      double u0, u1, v0, v1;
      BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
      const int n = 24;
      // The grid's highest point on the face, the first in the grid's order among equals: the
      // points taken from the highest down, only until one lies on the face (each asked of the
      // face's boundary, which costs more than the surface's point).
      struct Node {
        double h, u, v;
        int order;
      };
      std::vector<Node> grid;
      grid.reserve((n + 1) * (n + 1));
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
          grid.push_back({gp_Vec(fd.surface->Value(u, v).XYZ()).Dot(d), u, v, i * (n + 1) + j});
        }
      std::sort(grid.begin(), grid.end(),
                [](const Node& a, const Node& b) { return a.h != b.h ? a.h > b.h : a.order < b.order; });
      const auto on = std::find_if(grid.begin(), grid.end(), [&](const Node& g) { return InsideFace(fd, g.u, g.v); });
      if (on == grid.end()) return;
      double bh = on->h, bu = on->u, bv = on->v;
      double su = (u1 - u0) / n, sv = (v1 - v0) / n;
      for (int it = 0; it < 60; ++it) {
        bool moved = false;
        for (auto [du, dv] : {std::pair{su, 0.0}, {-su, 0.0}, {0.0, sv}, {0.0, -sv}}) {
          const double u = bu + du, v = bv + dv;
          const double h = gp_Vec(fd.surface->Value(u, v).XYZ()).Dot(d);
          if (h > bh && InsideFace(fd, u, v)) bh = h, bu = u, bv = v, moved = true;
        }
        if (!moved) su /= 2, sv /= 2;
      }
      out.push_back({bh, 2, fd.surface->Value(bu, bv)});
      return;
    }
  }
  GeomAPI_ProjectPointOnSurf pr(p, fd.surface);
  if (pr.NbPoints() == 0) return;
  double u, v;
  pr.LowerDistanceParameters(u, v);
  if (!InsideFace(fd.face, u, v)) return;
  // A face closed on its axis by a pole may come from a file with parameter bounds that hold
  // every point: the surface's extreme must lie on the face itself (the top of a torus's tube
  // away from the dome that the face is).
  BRepExtrema_DistShapeShape on(BRepBuilderAPI_MakeVertex(p).Vertex(), fd.face);
  if (on.IsDone() && on.NbSolution() > 0 && on.Value() > 1e-7) return;
  out.push_back({gp_Vec(p.XYZ()).Dot(d), 2, p});
}

}  // namespace

bool Body::GetExtremePoint(double dx, double dy, double dz, double& x, double& y, double& z) const {
  ctx_.Check();
  gp_Vec d(dx, dy, dz);
  if (d.Magnitude() < 1e-15 || !topo_ || topo_->faces.empty()) return false;
  d.Normalize();
  std::vector<Candidate> cands;
  for (const auto& v : topo_->vertices) cands.push_back({gp_Vec(v.XYZ()).Dot(d), 0, v});
  for (const auto& e : topo_->edges) EdgeCandidates(e, d, cands);
  // A face's point lower than a vertex's or an edge's by more than a tie (a micrometre more,
  // for the surface's values at its parameters' very ends) is never the one taken.
  double highest = -std::numeric_limits<double>::infinity();
  for (const auto& c : cands) highest = std::max(highest, c.h);
  const double below = highest - kTie - 1e-6;
  for (const auto& f : topo_->faces) FaceCandidates(f, d, below, cands);
  if (cands.empty()) return false;
  double top = -1e300;
  for (const auto& c : cands) top = std::max(top, c.h);
  const Candidate* best = nullptr;
  for (const auto& c : cands) {
    if (c.h < top - kTie) continue;
    if (!best || Preferred(c, *best)) best = &c;
  }
  x = best->p.X();
  y = best->p.Y();
  z = best->p.Z();
  return true;
}

}  // namespace cad
