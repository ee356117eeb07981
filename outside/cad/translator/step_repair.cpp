#include "step_repair.h"

#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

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
// as they are when they already follow each other (one way round or the other), else the one
// loop they make when every vertex starts one edge and ends one; nothing otherwise.
std::vector<TopoDS_Edge> Loop(const TopoDS_Shape& wire) {
  std::vector<TopoDS_Edge> edges;
  for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
    if (e.Value().ShapeType() != TopAbs_EDGE) return {};
    edges.push_back(TopoDS::Edge(e.Value()));
  }
  if (Chained(edges, true) || Chained(edges, false)) return edges;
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

bool FaceMayCross(const TopoDS_Face& face) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  if (surface.IsNull()) return true;
  bool checkedSurface = false;
  const double uPeriod = surface->IsUPeriodic() ? surface->UPeriod() : 0;
  const double vPeriod = surface->IsVPeriodic() ? surface->VPeriod() : 0;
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
    std::vector<Bnd_Box2d> boxes(n);
    std::vector<bool> skip(n, false);
    for (size_t i = 0; i < n; ++i) {
      if (BRep_Tool::Degenerated(edges[i])) {
        skip[i] = true;
        continue;
      }
      double f, l;
      const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edges[i], face, f, l);
      if (c.IsNull()) return true;
      BndLib_Add2dCurve::Add(Geom2dAdaptor_Curve(c, f, l), Precision::PConfusion(), boxes[i]);
      boxes[i].Enlarge(kMargin);
    }
    for (size_t i = 0; i + 2 < n; ++i)
      for (size_t j = i + 2; j < n; ++j) {
        if ((i == 0 && j == n - 1) || skip[i] || skip[j] || edges[i].IsSame(edges[j])) continue;
        double ai0, ai1, bi0, bi1, aj0, aj1, bj0, bj1;
        boxes[i].Get(ai0, bi0, ai1, bi1);
        boxes[j].Get(aj0, bj0, aj1, bj1);
        if (Overlap(ai0, ai1, aj0, aj1, uPeriod) && Overlap(bi0, bi1, bj0, bj1, vPeriod)) return true;
      }
  }
  return false;
}

// The solid's repair, with the search for crossing edges only where some may cross.
class SolidRepair : public ShapeFix_Solid {
public:
  Standard_Boolean Perform(const Message_ProgressRange& progress) override {
    Standard_Integer& mode = FixShellTool()->FixFaceTool()->FixWireTool()->FixNonAdjacentIntersectingEdgesMode();
    const Standard_Integer before = mode;
    if (!MayCross(mySolid)) mode = 0;
    const Standard_Boolean done = ShapeFix_Solid::Perform(progress);
    mode = before;
    return done;
  }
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

void Install() { ShapeAlgo::AlgoContainer()->SetToolContainer(new Tools); }

}  // namespace steprepair
