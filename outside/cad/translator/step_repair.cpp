#include "step_repair.h"

#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeExtend.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace steprepair {

namespace {

// Boxes are widened by this beyond the repair's own (parameter units).
constexpr double kMargin = 1e-6;

// [a0, a1] and [b0, b1] overlap, or overlap once moved by a whole number of periods (period 0:
// not periodic).
bool Overlap(double a0, double a1, double b0, double b1, double period) {
  if (period <= 0) return a0 <= b1 && b0 <= a1;
  if ((a1 - a0) + (b1 - b0) >= period) return true;
  double d = std::fmod(b0 - a0, period);
  if (d < 0) d += period;
  return d <= a1 - a0 || d >= period - (b1 - b0);
}

// Surfaces without a degenerate point, where the repair adds no degenerate edge to a wire.
bool Regular(Handle(Geom_Surface) s) {
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
  return s->IsKind(STANDARD_TYPE(Geom_Plane)) || s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) ||
         s->IsKind(STANDARD_TYPE(Geom_ToroidalSurface));
}

// Each edge starts where the one before ends (`forward`), or ends where the next starts.
bool Chained(const std::vector<TopoDS_Edge>& edges, bool forward) {
  const size_t n = edges.size();
  for (size_t i = 0; i < n; ++i) {
    const TopoDS_Edge& a = edges[i];
    const TopoDS_Edge& b = edges[(i + 1) % n];
    const TopoDS_Vertex p = forward ? TopExp::LastVertex(a, true) : TopExp::FirstVertex(a, true);
    const TopoDS_Vertex q = forward ? TopExp::FirstVertex(b, true) : TopExp::LastVertex(b, true);
    if (p.IsNull() || q.IsNull() || !p.IsSame(q)) return false;
  }
  return true;
}

// The wire's edges in the order the repair puts them, each starting where the one before ends:
// as they are when they already follow each other (one way round or the other: then taken the
// way they run), else the one loop they make when every vertex starts one edge and ends one;
// nothing otherwise.
std::vector<TopoDS_Edge> Loop(const TopoDS_Shape& wire) {
  std::vector<TopoDS_Edge> edges;
  for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
    if (e.Value().ShapeType() != TopAbs_EDGE) return {};
    edges.push_back(TopoDS::Edge(e.Value()));
  }
  if (Chained(edges, true)) return edges;
  if (Chained(edges, false)) {
    std::reverse(edges.begin(), edges.end());
    return edges;
  }
  const int n = static_cast<int>(edges.size());
  TopTools_IndexedMapOfShape vertices;
  std::vector<int> starting, ending;  // by vertex: the edge starting there, ending there
  for (int i = 0; i < n; ++i) {
    const TopoDS_Vertex a = TopExp::FirstVertex(edges[i], true), b = TopExp::LastVertex(edges[i], true);
    if (a.IsNull() || b.IsNull()) return {};
    for (const auto& [v, list] : {std::pair{a, &starting}, std::pair{b, &ending}}) {
      const int k = vertices.Add(v);
      if (static_cast<int>(list->size()) < k) list->resize(k, -1);
      if ((*list)[k - 1] >= 0) return {};
      (*list)[k - 1] = i;
    }
  }
  starting.resize(vertices.Extent(), -1);
  std::vector<TopoDS_Edge> loop;
  int i = 0;
  do {
    loop.push_back(edges[i]);
    i = starting[vertices.FindIndex(TopExp::LastVertex(edges[i], true)) - 1];
  } while (i > 0 && static_cast<int>(loop.size()) < n);
  if (i != 0 || static_cast<int>(loop.size()) != n) return {};
  return loop;
}

// An edge's curve on the face, its range, and its parameter box, widened.
struct Trace {
  TopoDS_Edge edge;
  Handle(Geom2d_Curve) curve;
  double first = 0, last = 0;
  Bnd_Box2d box;
};

// False when the edge has no curve on the face.
bool Traced(const TopoDS_Edge& edge, const TopoDS_Face& face, Trace& t) {
  t.edge = edge;
  t.curve = BRep_Tool::CurveOnSurface(edge, face, t.first, t.last);
  if (t.curve.IsNull()) return false;
  BndLib_Add2dCurve::Add(Geom2dAdaptor_Curve(t.curve, t.first, t.last), Precision::PConfusion(), t.box);
  t.box.Enlarge(kMargin);
  return true;
}

Handle(Geom2d_Curve) Basis(Handle(Geom2d_Curve) c) {
  while (auto t = Handle(Geom2d_TrimmedCurve)::DownCast(c)) c = t->BasisCurve();
  return c;
}

// Distance from p to the segment [a, b].
double ToSegment(const gp_Pnt2d& p, const gp_Pnt2d& a, const gp_Pnt2d& b) {
  const gp_Vec2d ab(a, b);
  const double len2 = ab.SquareMagnitude();
  double t = len2 > 0 ? gp_Vec2d(a, p).Dot(ab) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return p.Distance(gp_Pnt2d(a.XY() + ab.XY() * t));
}

// False when two traces of lines and circles (on a surface that is not periodic) keep apart by
// more than the margin: segments apart, a segment off a circle or wholly inside it, circles
// apart or one inside the other. True for any other curve.
bool CurvesMayMeet(const Trace& a, const Trace& b) {
  const Handle(Geom2d_Curve) ca = Basis(a.curve), cb = Basis(b.curve);
  const auto la = Handle(Geom2d_Line)::DownCast(ca), lb = Handle(Geom2d_Line)::DownCast(cb);
  const auto ra = Handle(Geom2d_Circle)::DownCast(ca), rb = Handle(Geom2d_Circle)::DownCast(cb);
  if ((la.IsNull() && ra.IsNull()) || (lb.IsNull() && rb.IsNull())) return true;
  const gp_Pnt2d a0 = a.curve->Value(a.first), a1 = a.curve->Value(a.last);
  const gp_Pnt2d b0 = b.curve->Value(b.first), b1 = b.curve->Value(b.last);
  if (!la.IsNull() && !lb.IsNull()) {
    // Crossing segments have each one's ends on both sides of the other.
    auto side = [](const gp_Pnt2d& p, const gp_Pnt2d& q, const gp_Pnt2d& x) { return gp_Vec2d(p, q).Crossed(gp_Vec2d(p, x)); };
    const bool cross = side(a0, a1, b0) * side(a0, a1, b1) < 0 && side(b0, b1, a0) * side(b0, b1, a1) < 0;
    const double gap = std::min({ToSegment(a0, b0, b1), ToSegment(a1, b0, b1), ToSegment(b0, a0, a1), ToSegment(b1, a0, a1)});
    return cross || gap <= kMargin;
  }
  if (!ra.IsNull() && !rb.IsNull()) {
    const double d = ra->Location().Distance(rb->Location()), r1 = ra->Radius(), r2 = rb->Radius();
    return d <= r1 + r2 + kMargin && d >= std::fabs(r1 - r2) - kMargin;
  }
  const Handle(Geom2d_Circle)& circle = ra.IsNull() ? rb : ra;
  const gp_Pnt2d& p = ra.IsNull() ? a0 : b0;
  const gp_Pnt2d& q = ra.IsNull() ? a1 : b1;
  const gp_Pnt2d c = circle->Location();
  const double r = circle->Radius();
  return ToSegment(c, p, q) <= r + kMargin && std::max(c.Distance(p), c.Distance(q)) >= r - kMargin;
}

struct Periods {
  double u = 0, v = 0;
  explicit Periods(const Handle(Geom_Surface)& s)
      : u(s->IsUPeriodic() ? s->UPeriod() : 0), v(s->IsVPeriodic() ? s->VPeriod() : 0) {}
  // The traces' boxes overlap, and the curves themselves may meet.
  bool MayMeet(const Trace& a, const Trace& b) const {
    double au0, av0, au1, av1, bu0, bv0, bu1, bv1;
    a.box.Get(au0, av0, au1, av1);
    b.box.Get(bu0, bv0, bu1, bv1);
    if (!steprepair::Overlap(au0, au1, bu0, bu1, u) || !steprepair::Overlap(av0, av1, bv0, bv1, v)) return false;
    // On a periodic surface the repair may move a curve by a period first.
    return u > 0 || v > 0 || CurvesMayMeet(a, b);
  }
};

bool FaceMayCross(const TopoDS_Face& face) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  if (surface.IsNull()) return true;
  bool checkedSurface = false;
  const Periods periods(surface);
  for (TopoDS_Iterator w(face); w.More(); w.Next()) {
    if (w.Value().ShapeType() != TopAbs_WIRE) return true;
    size_t n = 0;
    for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) ++n;
    // Fewer than four edges: every two follow each other.
    if (n < 4) continue;
    const std::vector<TopoDS_Edge> edges = Loop(w.Value());
    if (edges.empty()) return true;
    if (!checkedSurface && !Regular(surface)) {
      if (ShapeAnalysis_Surface(surface).HasSingularities(Precision::Confusion())) return true;
    }
    checkedSurface = true;
    std::vector<Trace> traces(n);
    std::vector<bool> skip(n, false);
    for (size_t i = 0; i < n; ++i) {
      if (BRep_Tool::Degenerated(edges[i])) {
        skip[i] = true;
        continue;
      }
      if (!Traced(edges[i], face, traces[i])) return true;
    }
    for (size_t i = 0; i + 2 < n; ++i)
      for (size_t j = i + 2; j < n; ++j) {
        if ((i == 0 && j == n - 1) || skip[i] || skip[j] || edges[i].IsSame(edges[j])) continue;
        if (periods.MayMeet(traces[i], traces[j])) return true;
      }
  }
  return false;
}

bool FaceWiresMayMeet(const TopoDS_Face& face) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  if (surface.IsNull()) return true;
  struct Item {
    Trace trace;
    int wire;
  };
  std::vector<Item> items;
  int wires = 0;
  for (TopoDS_Iterator w(face); w.More(); w.Next(), ++wires) {
    if (w.Value().ShapeType() != TopAbs_WIRE) return true;
    for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Value());
      if (BRep_Tool::Degenerated(edge)) continue;
      Item it{{}, wires};
      if (!Traced(edge, face, it.trace)) return true;
      items.push_back(it);
    }
  }
  if (wires < 2) return false;
  const Periods periods(surface);
  auto meet = [&](const Item& a, const Item& b) {
    return a.wire != b.wire && !a.trace.edge.IsSame(b.trace.edge) && periods.MayMeet(a.trace, b.trace);
  };
  if (periods.u > 0 || periods.v > 0) {
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j)
        if (meet(items[i], items[j])) return true;
    return false;
  }
  // Swept along u: only boxes that start before one ends can meet it.
  auto umin = [](const Item& x) {
    double u0, v0, u1, v1;
    x.trace.box.Get(u0, v0, u1, v1);
    return u0;
  };
  auto umax = [](const Item& x) {
    double u0, v0, u1, v1;
    x.trace.box.Get(u0, v0, u1, v1);
    return u1;
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return umin(a) < umin(b); });
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size() && umin(items[j]) <= umax(items[i]); ++j)
      if (meet(items[i], items[j])) return true;
  return false;
}

// Points of a trace of a line or circle, the way the edge runs in its wire, its last point left
// for the next edge; false for any other curve.
bool AddPoints(const Trace& t, std::vector<gp_Pnt2d>& out) {
  const Handle(Geom2d_Curve) c = Basis(t.curve);
  int n = 1;
  if (c->IsKind(STANDARD_TYPE(Geom2d_Circle)))
    n = std::max(2, static_cast<int>(std::ceil(64 * std::fabs(t.last - t.first) / (2 * M_PI))));
  else if (!c->IsKind(STANDARD_TYPE(Geom2d_Line)))
    return false;
  const bool reversed = t.edge.Orientation() == TopAbs_REVERSED;
  for (int i = 0; i < n; ++i) {
    const double k = static_cast<double>(reversed ? n - i : i) / n;
    out.push_back(t.curve->Value(t.first + (t.last - t.first) * k));
  }
  return true;
}

double Area(const std::vector<gp_Pnt2d>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].XY().Crossed(p[(i + 1) % p.size()].XY());
  return a / 2;
}

// Inside the polygon, farther than the margin from its sides.
bool WellInside(const gp_Pnt2d& x, const std::vector<gp_Pnt2d>& p) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if (ToSegment(x, p[j], p[i]) <= kMargin) return false;
    if ((p[i].Y() > x.Y()) != (p[j].Y() > x.Y()) &&
        x.X() < p[j].X() + (p[i].X() - p[j].X()) * (x.Y() - p[j].Y()) / (p[i].Y() - p[j].Y()))
      in = !in;
  }
  return in;
}

// True when the repair that orients a face's wires would leave this plane face of several
// wires as it is: one outer wire of straight edges running anticlockwise, every other wire of
// lines and circles running clockwise, well inside it and clear of each other (their boxes
// apart), none a wire of one edge too short to count. False when that is not sure.
bool FaceOrientationSettled(const TopoDS_Face& face) {
  if (face.NbChildren() < 2) return false;
  TopLoc_Location loc;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) surface = t->BasisSurface();
  if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;
  struct Wire {
    std::vector<Trace> traces;
    std::vector<gp_Pnt2d> polygon;
    Bnd_Box2d box;
    bool straight = true;
    double area = 0;
  };
  std::vector<Wire> wires;
  for (TopoDS_Iterator w(face, false); w.More(); w.Next()) {
    const TopAbs_Orientation o = w.Value().Orientation();
    if (w.Value().ShapeType() != TopAbs_WIRE || (o != TopAbs_FORWARD && o != TopAbs_REVERSED)) return false;
    Wire wire;
    for (const auto& e : Loop(w.Value())) {
      if (e.Orientation() != TopAbs_FORWARD && e.Orientation() != TopAbs_REVERSED) return false;
      Trace t;
      if (BRep_Tool::Degenerated(e) || !Traced(e, face, t) || !AddPoints(t, wire.polygon)) return false;
      wire.straight = wire.straight && Basis(t.curve)->IsKind(STANDARD_TYPE(Geom2d_Line));
      wire.box.Add(t.box);
      wire.traces.push_back(t);
    }
    if (wire.traces.empty() || wire.polygon.size() < 3) return false;
    wire.area = Area(wire.polygon);
    // The repair drops a wire of one edge of no length; the polygon's sides are shorter than it.
    double length = 0;
    for (size_t i = 0; i < wire.polygon.size(); ++i) length += wire.polygon[i].Distance(wire.polygon[(i + 1) % wire.polygon.size()]);
    if (length <= kMargin) return false;
    wires.push_back(std::move(wire));
  }
  if (wires.size() < 2) return false;
  size_t outer = 0;
  for (size_t i = 1; i < wires.size(); ++i)
    if (std::fabs(wires[i].area) > std::fabs(wires[outer].area)) outer = i;
  const Wire& o = wires[outer];
  if (!o.straight || !(o.area > 0)) return false;
  double ou0, ov0, ou1, ov1;
  o.box.Get(ou0, ov0, ou1, ov1);
  std::vector<const Wire*> inner;
  for (size_t i = 0; i < wires.size(); ++i) {
    if (i == outer) continue;
    const Wire& w = wires[i];
    if (!(w.area < 0)) return false;
    double u0, v0, u1, v1;
    w.box.Get(u0, v0, u1, v1);
    if (u0 <= ou0 || v0 <= ov0 || u1 >= ou1 || v1 >= ov1) return false;
    for (const auto& t : w.traces)
      if (!WellInside(t.curve->Value((t.first + t.last) / 2), o.polygon)) return false;
    for (const auto& t : o.traces)
      if (!w.box.IsOut(t.curve->Value((t.first + t.last) / 2))) return false;
    inner.push_back(&w);
  }
  // Inner wires' boxes apart, swept along u.
  auto umin = [](const Wire* w) {
    double u0, v0, u1, v1;
    w->box.Get(u0, v0, u1, v1);
    return u0;
  };
  std::sort(inner.begin(), inner.end(), [&](const Wire* a, const Wire* b) { return umin(a) < umin(b); });
  for (size_t i = 0; i < inner.size(); ++i) {
    double u0, v0, u1, v1;
    inner[i]->box.Get(u0, v0, u1, v1);
    for (size_t j = i + 1; j < inner.size() && umin(inner[j]) <= u1; ++j)
      if (!inner[i]->box.IsOut(inner[j]->box)) return false;
  }
  return true;
}

// The repair of each face decides, just before it starts on the face as it then is, whether
// its searches for crossing edges run. The face's repair tells its wire tool the repair's
// context first thing on every face: the hook where the face is known and nothing is done yet.
class FaceRepair;

class WireRepair : public ShapeFix_Wire {
public:
  explicit WireRepair(FaceRepair* face) : face_(face) {}
  void SetContext(const Handle(ShapeBuild_ReShape)& context) override;

private:
  FaceRepair* face_;  // owns this tool
};

class FaceRepair : public ShapeFix_Face {
public:
  FaceRepair() { myFixWire = new WireRepair(this); }

  void Decide() {
    if (myFace.IsNull() || myFace.IsEqual(decided_)) return;
    decided_ = myFace;
    myFixWire->FixNonAdjacentIntersectingEdgesMode() = FaceMayCross(myFace) ? -1 : 0;
    FixIntersectingWiresMode() = FaceWiresMayMeet(myFace) ? -1 : 0;
    FixOrientationMode() = FaceOrientationSettled(myFace) ? 0 : -1;
  }

private:
  TopoDS_Face decided_;
};

void WireRepair::SetContext(const Handle(ShapeBuild_ReShape)& context) {
  ShapeFix_Wire::SetContext(context);
  face_->Decide();
}

class ShellRepair : public ShapeFix_Shell {
public:
  ShellRepair() { myFixFace = new FaceRepair; }
};

class SolidRepair : public ShapeFix_Solid {
public:
  SolidRepair() { myFixShell = new ShellRepair; }
};

class ShapeRepair : public ShapeFix_Shape {
public:
  ShapeRepair() { myFixSolid = new SolidRepair; }
};

class Tools : public ShapeAlgo_ToolContainer {
public:
  Handle(ShapeFix_Shape) FixShape() const override { return new ShapeRepair; }
};

}  // namespace

bool MayCross(const TopoDS_Shape& shape) {
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next())
    if (FaceMayCross(TopoDS::Face(x.Current()))) return true;
  return false;
}

bool WiresMayMeet(const TopoDS_Shape& shape) {
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next())
    if (FaceWiresMayMeet(TopoDS::Face(x.Current()))) return true;
  return false;
}

bool OrientationSettled(const TopoDS_Shape& shape) {
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
    const TopoDS_Face& f = TopoDS::Face(x.Current());
    if (f.NbChildren() > 1 && !FaceOrientationSettled(f)) return false;
  }
  return true;
}

void Install() { ShapeAlgo::AlgoContainer()->SetToolContainer(new Tools); }

KeptReShape::KeptReShape() { ModeConsiderLocation() = true; }

TopoDS_Shape KeptReShape::Apply(const TopoDS_Shape& shape, const TopAbs_ShapeEnum until) {
  if (depth_ > 0 || shape.IsNull()) return ShapeBuild_ReShape::Apply(shape, until);
  const Key key{shape, until};
  if (const auto it = kept_.find(key); it != kept_.end()) {
    const TopoDS_Shape& r = it->second;
    const bool same = ModeConsiderLocation() ? r.IsPartner(shape) : r.IsSame(shape);
    myStatus = ShapeExtend::EncodeStatus(r.IsNull() ? ShapeExtend_DONE2 : same ? ShapeExtend_OK : ShapeExtend_DONE1);
    return r;
  }
  ++depth_;
  recorded_ = false;
  TopoDS_Shape r;
  try {
    r = ShapeBuild_ReShape::Apply(shape, until);
  } catch (...) {
    --depth_;
    kept_.clear();
    throw;
  }
  --depth_;
  // A walk that rebuilt shapes recorded them, which may change answers kept before.
  if (recorded_) kept_.clear();
  kept_.emplace(key, r);
  return r;
}

void KeptReShape::Clear() {
  kept_.clear();
  ShapeBuild_ReShape::Clear();
}

void KeptReShape::replace(const TopoDS_Shape& shape, const TopoDS_Shape& newshape, const TReplacementKind kind) {
  if (depth_ > 0)
    recorded_ = true;
  else
    kept_.clear();
  ShapeBuild_ReShape::replace(shape, newshape, kind);
}

size_t KeptReShape::Hash::operator()(const Key& k) const {
  return static_cast<size_t>(TopTools_ShapeMapHasher::HashCode(k.shape, IntegerLast())) * 31 +
         static_cast<size_t>(k.shape.Orientation()) * 7 + static_cast<size_t>(k.until);
}

}  // namespace steprepair
