// The index of a part's B-rep (faces in stored order, loops as the system sees them, edges
// and vertices) and the topology members of body, face, loop, edge and vertex.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cad {

// Below this a component of a direction counts as zero for the direction rule.
constexpr double kZeroComponent = 1e-12;

void RaiseTypeMismatch() { rt::Raise(rt::errTypeMismatch); }

// Entity members call this before they read their B-rep. A missing or closed life, or a generation
// older than the document's, raises error 91. For the assembly only closure is tested, so an
// assembly rebuild does not invalidate the entity.
void EntityContext::Check() const {
  if (!life || life->closed || life->generation != generation) rt::Raise(rt::errObjectNotSet);
  if (assembly && assembly->closed) rt::Raise(rt::errObjectNotSet);
}

// The first of z, y, x whose size exceeds the tolerance decides by its sign. For (1, -2, 0), z is
// skipped and y = -2 answers false, so ByDirectionRule gives (-1, 2, 0). A vector with no
// component above the tolerance counts as following the rule and is never flipped.
bool FollowsDirectionRule(const gp_Vec& v) {
  for (double c : {v.Z(), v.Y(), v.X()}) {
    if (std::fabs(c) > kZeroComponent) return c > 0;
  }
  return true;
}

gp_Vec ByDirectionRule(const gp_Vec& v) { return FollowsDirectionRule(v) ? v : -v; }

// Takes the loop number a caller sees and returns the stored loop, by reference into faces. With
// reverse_loops and stored loops A, B, C, pole, number 0 gives C, 2 gives A and 3 still gives the
// pole. This works only because IndexFace stores pole loops last.
const LoopData& Topo::LoopAt(int f, int i) const {
  const auto& loops = faces[f].loops;
  if (i < 0 || i >= static_cast<int>(loops.size())) rt::Raise(rt::errSubscript);
  if (!reverse_loops) return loops[i];
  // Reversed order for tests: the loops with edges last to first, pole loops still last.
  int withEdges = 0;
  while (withEdges < static_cast<int>(loops.size()) && !loops[withEdges].pole) ++withEdges;
  if (i >= withEdges) return loops[i];
  return loops[withEdges - 1 - i];
}

// Converts a parameter of the stored curve to one of the curve returned by OurCurve. On a reversed
// line, parameter 2 becomes -2. Both functions must test the same flag, or points and parameters
// would no longer match.
double Topo::ToOurs(int e, double t) const {
  const auto& d = edges[e];
  return d.reversed ? d.curve->ReversedParameter(t) : t;
}

Handle(Geom_Curve) Topo::OurCurve(int e) const {
  const auto& d = edges[e];
  if (!d.reversed) return d.curve;
  // Reversed() makes a new curve; the stored one keeps its direction, which first, last and the
  // edge's vertices refer to.
  return d.curve->Reversed();
}

namespace {

// Peels trims until a plain curve is left; a null handle comes back null. Trimming does not change
// the parameters, so the range read from the edge still applies to the result.
Handle(Geom_Curve) BasisCurve(Handle(Geom_Curve) c) {
  while (!c.IsNull()) {
    auto t = Handle(Geom_TrimmedCurve)::DownCast(c);
    if (t.IsNull()) break;
    c = t->BasisCurve();
  }
  return c;
}

Handle(Geom_Surface) BasisSurface(Handle(Geom_Surface) s) {
  while (!s.IsNull()) {
    auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
    if (t.IsNull()) break;
    s = t->BasisSurface();
  }
  return s;
}

// Expects a surface already stripped by BasisSurface. Extrusions and offset surfaces fall to
// Other. A Revolved answer is provisional, since RoundSurface may still change it to Torus or
// Sphere.
SurfKind KindOf(const Handle(Geom_Surface)& s) {
  GeomAdaptor_Surface a(s);
  switch (a.GetType()) {
    case GeomAbs_Plane: return SurfKind::Plane;
    case GeomAbs_Cylinder: return SurfKind::Cylinder;
    case GeomAbs_Cone: return SurfKind::Cone;
    case GeomAbs_Sphere: return SurfKind::Sphere;
    case GeomAbs_Torus: return SurfKind::Torus;
    case GeomAbs_SurfaceOfRevolution: return SurfKind::Revolved;
    case GeomAbs_BSplineSurface:
    case GeomAbs_BezierSurface: return SurfKind::Parametric;
    default: return SurfKind::Other;
  }
}

// A torus or a sphere: its analytic form. A circular arc revolved about an axis in its own
// plane is one too (a sphere when its centre lies on the axis): read as such, as the CAD host
// reads the rounds of a turned part whatever system wrote them.
void RoundSurface(FaceData& fd) {
  if (fd.kind == SurfKind::Torus) fd.torus = GeomAdaptor_Surface(fd.surface).Torus();
  if (fd.kind == SurfKind::Sphere) fd.sphere = GeomAdaptor_Surface(fd.surface).Sphere();
  if (fd.kind != SurfKind::Revolved) return;
  // From here on each early return leaves the face as Revolved.
  auto rev = Handle(Geom_SurfaceOfRevolution)::DownCast(fd.surface);
  if (rev.IsNull()) return;
  Handle(Geom_Curve) c = rev->BasisCurve();
  while (!c.IsNull()) {
    auto t = Handle(Geom_TrimmedCurve)::DownCast(c);
    if (t.IsNull()) break;
    c = t->BasisCurve();
  }
  auto circle = Handle(Geom_Circle)::DownCast(c);
  if (circle.IsNull()) return;
  const gp_Ax1 axis = rev->Axis();
  const gp_Circ ci = circle->Circ();
  const gp_Vec a(axis.Direction());
  // The axis must lie in the circle's plane.
  const gp_Vec n(ci.Axis().Direction());
  // Two conditions are needed: the axis direction is perpendicular to the circle's normal, and a
  // point of the axis lies in the circle's plane. The first alone would accept an axis parallel to
  // the plane but beside it.
  if (std::fabs(n.Dot(a)) > 1e-9 || std::fabs(gp_Vec(axis.Location(), ci.Location()).Dot(n)) > 1e-9) return;
  const gp_Vec oc(axis.Location(), ci.Location());
  const double along = oc.Dot(a);
  // The foot is the circle's centre projected on the axis. With the Z axis through the origin and
  // a circle of radius 1 centred at (5, 0, 3), along is 3, the foot is (0, 0, 3), and the torus
  // has radii 5 and 1.
  const gp_Pnt foot = axis.Location().Translated(a * along);
  const double major = foot.Distance(ci.Location());
  // Must come before the torus: with the centre on the axis, the vector from foot to centre has no
  // length and cannot give the torus its X direction.
  if (major < 1e-9) {
    fd.sphere = gp_Sphere(gp_Ax3(foot, axis.Direction()), ci.Radius());
    fd.kind = SurfKind::Sphere;
    return;
  }
  fd.torus = gp_Torus(gp_Ax3(foot, axis.Direction(), gp_Dir(gp_Vec(foot, ci.Location()))), major, ci.Radius());
  fd.kind = SurfKind::Torus;
}

// The system's surface sense: planes by the direction rule, cylinders and cones towards the
// axis, spheres towards the centre, tori towards the tube's centre circle, others natural.
int NaturalSense(const FaceData& fd, double u, double v) {
  const Handle(Geom_Surface)& s = fd.surface;
  const SurfKind kind = fd.kind;
  GeomAdaptor_Surface a(s);
  gp_Pnt p;
  gp_Vec du, dv;
  s->D1(u, v, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  // At a singular point such as a pole the two derivatives give no normal, so the natural sense is
  // kept.
  if (n.Magnitude() < 1e-15) return 1;
  switch (kind) {
    // Compares two yes/no answers: whether the plane's axis follows the rule, and whether n runs
    // with that axis. With axis (0, 0, -1) and n along it, the answers are false and true, so the
    // result is -1 and the system's normal is +Z.
    case SurfKind::Plane: return FollowsDirectionRule(gp_Vec(a.Plane().Axis().Direction())) ==
                                         (n.Dot(gp_Vec(a.Plane().Axis().Direction())) > 0)
                                     ? 1
                                     : -1;
    case SurfKind::Cylinder:
    case SurfKind::Cone: {
      const gp_Ax1 ax = kind == SurfKind::Cylinder ? a.Cylinder().Axis() : a.Cone().Axis();
      const gp_Vec op(ax.Location(), p);
      // Taking the axial part out of op leaves the radial part, and its negative points straight
      // at the axis. On a cone n also leans along the axis, but the product with toAxis looks only
      // at its radial part.
      const gp_Vec axial = gp_Vec(ax.Direction()) * op.Dot(gp_Vec(ax.Direction()));
      const gp_Vec toAxis = -(op - axial);
      return n.Dot(toAxis) > 0 ? 1 : -1;
    }
    case SurfKind::Sphere: return n.Dot(gp_Vec(p, fd.sphere.Location())) > 0 ? 1 : -1;
    case SurfKind::Torus: {
      const gp_Torus& t = fd.torus;
      const gp_Vec op(t.Location(), p);
      const gp_Vec axis(t.Axis().Direction());
      gp_Vec radial = op - axis * op.Dot(axis);
      // A point on the axis has no radial direction, and normalising a zero vector would raise.
      if (radial.Magnitude() < 1e-15) return 1;
      // The tube's circle through p: on p's side of the axis, or across it when the torus's
      // minor radius exceeds its major one and p lies on the far circle (a dome).
      const gp_Pnt ici = t.Location().Translated(radial.Normalized() * t.MajorRadius());
      const gp_Pnt enFace = t.Location().Translated(radial.Normalized() * -t.MajorRadius());
      // The circle whose centre lies closer to one minor radius from p is taken as the one p is
      // on. With major 1 and minor 2, a point in the middle plane at distance 1 from the axis is 0
      // from the near centre and 2 from the far one, so the far circle wins.
      const bool traverse = std::fabs(p.Distance(enFace) - t.MinorRadius()) < std::fabs(p.Distance(ici) - t.MinorRadius());
      return n.Dot(gp_Vec(p, traverse ? enFace : ici)) > 0 ? 1 : -1;
    }
    default: return 1;
  }
}

// One passage of a loop along an edge. The two vertices are already swapped for a backward
// passage, so chaining needs only to match one use's to with another's from. A closed edge, such
// as a full circle, has both equal.
struct Use {
  int edge;
  bool forward;
  int from, to;  // vertex indices along the loop
};

// Splits uses (loop order, seams dropped) into closed chains.
std::vector<std::vector<Use>> Chains(const std::vector<Use>& uses) {
  std::vector<std::vector<Use>> out;
  std::vector<bool> used(uses.size(), false);
  for (size_t s = 0; s < uses.size(); ++s) {
    if (used[s]) continue;
    std::vector<Use> chain{uses[s]};
    used[s] = true;
    while (chain.back().to != chain.front().from) {
      // Next in loop order first, then any use that continues the chain.
      int next = -1;
      for (size_t k = 0; k < uses.size() && next < 0; ++k) {
        // The search starts just after the chain's first use and wraps round the list, so among
        // several candidates at a shared vertex the earliest in that order is taken.
        const size_t j = (s + 1 + k) % uses.size();
        if (!used[j] && uses[j].from == chain.back().to) next = static_cast<int>(j);
      }
      // With no use to continue, the chain is kept as it stands, open. Callers must not rely on
      // the last vertex meeting the first.
      if (next < 0) break;
      used[next] = true;
      chain.push_back(uses[next]);
    }
    out.push_back(std::move(chain));
  }
  return out;
}

// The diagonal of the box around the chain's edges, used only to rank chains against each other; 0
// for an empty box.
double ChainExtent(const Topo& t, const std::vector<Use>& chain) {
  Bnd_Box b;
  for (const auto& u : chain) BRepBndLib::Add(t.edges[u.edge].edge, b);
  if (b.IsVoid()) return 0;
  return std::sqrt(b.SquareExtent());
}

// Fills one edge's record. The vertex map must be complete beforehand, and IndexFace needs the
// results: the degenerate flag and both vertices.
void IndexEdge(Topo& t, int e) {
  EdgeData& d = t.edges[e];
  d.degenerate = BRep_Tool::Degenerated(d.edge);
  TopoDS_Vertex a, b;
  TopExp::Vertices(d.edge, a, b, true);
  // The map counts from 1 and answers 0 for an unknown shape, so subtracting 1 gives both the
  // index into vertices and -1 for no vertex.
  d.v0 = a.IsNull() ? -1 : t.vertexMap.FindIndex(a) - 1;
  d.v1 = b.IsNull() ? -1 : t.vertexMap.FindIndex(b) - 1;
  if (d.degenerate) return;
  double f, l;
  Handle(Geom_Curve) c = BRep_Tool::Curve(d.edge, f, l);
  // An edge without a 3D curve is treated as degenerate: it stays out of the loops' uses, and
  // Edge::GetCurve answers nothing for it.
  if (c.IsNull()) {
    d.degenerate = true;
    return;
  }
  // The curve with the edge's location applied, trimmed curves unwrapped.
  d.curve = BasisCurve(c);
  d.first = f;
  d.last = l;
  GeomAdaptor_Curve ad(d.curve);
  switch (ad.GetType()) {
    case GeomAbs_Line:
      d.kind = CurveKind::Line;
      d.reversed = !FollowsDirectionRule(gp_Vec(ad.Line().Direction()));
      break;
    case GeomAbs_Circle:
      d.kind = CurveKind::Circle;
      // A circle's or ellipse's direction is judged by its axis, about which it runs
      // counter-clockwise. The frame stored in conic keeps the original axis, so it has to be read
      // together with reversed.
      d.reversed = !FollowsDirectionRule(gp_Vec(ad.Circle().Axis().Direction()));
      d.conic = ad.Circle().Position();
      d.ra = d.rb = ad.Circle().Radius();
      break;
    case GeomAbs_Ellipse:
      d.kind = CurveKind::Ellipse;
      d.reversed = !FollowsDirectionRule(gp_Vec(ad.Ellipse().Axis().Direction()));
      d.conic = ad.Ellipse().Position();
      d.ra = ad.Ellipse().MajorRadius();
      d.rb = ad.Ellipse().MinorRadius();
      break;
    default: d.kind = CurveKind::Other; d.reversed = false;
  }
}

// Works out the face's surface kind, its sense, then its loops. The order matters: RoundSurface
// may change the kind, and both NaturalSense and the pole test below depend on the final one.
void IndexFace(Topo& t, int f) {
  FaceData& fd = t.faces[f];
  fd.surface = BasisSurface(BRep_Tool::Surface(fd.face));
  fd.kind = KindOf(fd.surface);
  RoundSurface(fd);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
  // The middle of the parameter bounds is used because a corner may fall on a pole or apex, where
  // there is no normal.
  fd.natural_sense = NaturalSense(fd, (u0 + u1) / 2, (v0 + v1) / 2);

  const TopoDS_Wire outer = BRepTools::OuterWire(fd.face);
  std::vector<std::vector<Use>> outerChains, innerChains;
  std::vector<int> poles;  // degenerate edges of an apex or pole, one loop each
  // Orientation of each edge in the face, composed through face and wire.
  std::vector<std::pair<int, TopAbs_Orientation>> sense;
  // Exploring from the face combines the orientations of face, wire and edge, so forward later
  // means the direction the loop takes on the face as the solid uses it.
  for (TopExp_Explorer ex(fd.face, TopAbs_EDGE); ex.More(); ex.Next())
    sense.emplace_back(t.edgeMap.FindIndex(ex.Current()) - 1, ex.Current().Orientation());
  auto senseOf = [&](int ei) {
    // The first occurrence wins. A seam occurs twice with opposite orientations, but it is dropped
    // before this lookup.
    for (const auto& s : sense)
      if (s.first == ei) return s.second;
    return TopAbs_FORWARD;
  };
  for (TopExp_Explorer wx(fd.face, TopAbs_WIRE); wx.More(); wx.Next()) {
    const TopoDS_Wire w = TopoDS::Wire(wx.Current());
    std::vector<Use> uses;
    for (BRepTools_WireExplorer ex(w, fd.face); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = ex.Current();
      const int ei = t.edgeMap.FindIndex(e) - 1;
      if (ei < 0) continue;
      EdgeData& ed = t.edges[ei];
      if (ed.degenerate) {
        // On a cone, sphere or torus a degenerate edge marks an apex or pole and earns a loop of
        // its own, once per edge. On other surfaces it is just skipped.
        const bool polar = fd.kind == SurfKind::Cone || fd.kind == SurfKind::Sphere || fd.kind == SurfKind::Torus;
        if (polar && std::find(poles.begin(), poles.end(), ei) == poles.end()) poles.push_back(ei);
        continue;
      }
      // An edge is closed on a face when it bounds the face's parameter range on two sides. It is
      // the cut where the surface meets itself, not a real border, so both passages are left out.
      if (BRep_Tool::IsClosed(e, fd.face)) {
        ed.seam = true;
        continue;
      }
      const bool fwd = senseOf(ei) == TopAbs_FORWARD;
      uses.push_back({ei, fwd, fwd ? ed.v0 : ed.v1, fwd ? ed.v1 : ed.v0});
    }
    auto chains = Chains(uses);
    // Pieces inherit the role of their wire, so both end circles of a full cylinder become outer
    // loops.
    auto& dest = w.IsSame(outer) ? outerChains : innerChains;
    for (auto& c : chains) dest.push_back(std::move(c));
  }
  // A plane's outer wire split by a seam (a revolved annulus) keeps one outer loop: the largest.
  if (fd.kind == SurfKind::Plane && outerChains.size() > 1) {
    size_t best = 0;
    // The strict comparison keeps the earlier chain on a tie. For a ring cut by a seam, the larger
    // circle stays outer and the smaller one becomes a hole.
    for (size_t i = 1; i < outerChains.size(); ++i)
      if (ChainExtent(t, outerChains[i]) > ChainExtent(t, outerChains[best])) best = i;
    std::vector<std::vector<Use>> rest;
    for (size_t i = 0; i < outerChains.size(); ++i)
      if (i != best) rest.push_back(std::move(outerChains[i]));
    outerChains = {std::move(outerChains[best])};
    // The demoted pieces go ahead of the holes that came from wires of their own.
    innerChains.insert(innerChains.begin(), std::make_move_iterator(rest.begin()),
                       std::make_move_iterator(rest.end()));
  }
  auto add = [&](const std::vector<Use>& c, bool isOuter) {
    LoopData l;
    l.outer = isOuter;
    for (const auto& u : c) l.uses.push_back({u.edge, u.forward});
    fd.loops.push_back(std::move(l));
  };
  // Callers see this order: outer loops, inner loops, then poles. LoopAt counts the loops before
  // the first pole, so nothing with edges may be added after them.
  for (const auto& c : outerChains) add(c, true);
  for (const auto& c : innerChains) add(c, false);
  for (size_t i = 0; i < poles.size(); ++i) {
    LoopData l;
    l.pole = true;
    fd.loops.push_back(l);
  }
}

}  // namespace

// Builds the whole index in dependency order: faces, vertices, edges, then the loops of each face.
// The 0-based positions in these vectors are the indices that Face, Edge and Vertex objects carry,
// so their order must not change once entities exist.
std::shared_ptr<Topo> BuildTopo(const TopoDS_Shape& shape) {
  auto t = std::make_shared<Topo>();
  t->shape = shape;
  // Faces oriented as the solid uses them; the maps keep the stored order.
  for (TopExp_Explorer fx(shape, TopAbs_FACE); fx.More(); fx.Next()) {
    // A face met again is skipped, which keeps faces and faceMap in step: face i is map entry i +
    // 1.
    if (t->faceMap.Contains(fx.Current())) continue;
    t->faceMap.Add(fx.Current());
    FaceData fd;
    fd.face = TopoDS::Face(fx.Current());
    t->faces.push_back(fd);
  }
  TopExp::MapShapes(shape, TopAbs_VERTEX, t->vertexMap);
  for (int i = 1; i <= t->vertexMap.Extent(); ++i)
    t->vertices.push_back(BRep_Tool::Pnt(TopoDS::Vertex(t->vertexMap(i))));
  TopExp::MapShapes(shape, TopAbs_EDGE, t->edgeMap);
  t->edges.resize(t->edgeMap.Extent());
  for (int i = 0; i < t->edgeMap.Extent(); ++i) {
    // Forced forward so that v0, v1 and the curve's range describe the edge itself, whatever
    // direction a face uses it in; that direction is kept in each loop use.
    t->edges[i].edge = TopoDS::Edge(t->edgeMap(i + 1).Oriented(TopAbs_FORWARD));
    IndexEdge(*t, i);
  }
  for (size_t f = 0; f < t->faces.size(); ++f) {
    IndexFace(*t, static_cast<int>(f));
    for (const auto& l : t->faces[f].loops)
      for (const auto& u : l.uses) {
        auto& fs = t->edges[u.edge].faces;
        // Faces are visited in rising order, so looking at the last entry is enough to list a face
        // once even if it uses the edge twice. A face's own seam is in no use and adds nothing
        // here.
        if (fs.empty() || fs.back() != static_cast<int>(f)) fs.push_back(static_cast<int>(f));
      }
  }
  return t;
}

// ---- body ------------------------------------------------------------------------------------

std::shared_ptr<Face> Body::GetFirstFace() const {
  ctx_.Check();
  if (!topo_ || topo_->faces.empty()) return nullptr;
  return std::make_shared<Face>(topo_, 0, ctx_);
}

// ---- face ------------------------------------------------------------------------------------

std::shared_ptr<Face> Face::GetNextFace() const {
  ctx_.Check();
  if (index_ + 1 >= static_cast<int>(topo_->faces.size())) return nullptr;
  return std::make_shared<Face>(topo_, index_ + 1, ctx_);
}

std::shared_ptr<Surface> Face::GetSurface() const {
  ctx_.Check();
  return std::make_shared<Surface>(topo_, index_, ctx_);
}

std::shared_ptr<Loop> Face::GetFirstLoop() const {
  ctx_.Check();
  if (topo_->faces[index_].loops.empty()) return nullptr;
  return std::make_shared<Loop>(topo_, index_, 0, ctx_);
}

// Entity objects are made anew by each call, so sameness is judged by the shared B-rep and the
// index, not by the pointer.
bool Face::IsSame(const std::shared_ptr<Face>& other) const {
  ctx_.Check();
  if (!other) return false;
  other->ctx_.Check();
  return other->topo_ == topo_ && other->index_ == index_;
}

bool Face::FaceInSurfaceSense() const {
  ctx_.Check();
  const auto& fd = topo_->faces[index_];
  const bool forward = fd.face.Orientation() != TopAbs_REVERSED;
  // Both sides are measured against du x dv: one for the system's sense, one for the outward
  // normal. The outside of a cylinder has natural_sense -1 and is forward, giving false; a hole's
  // wall with the same sense but reversed gives true.
  return (fd.natural_sense > 0) == forward;
}

std::vector<double> Face::normal() const {
  ctx_.Check();
  const auto& fd = topo_->faces[index_];
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  // A plane's normal is the same everywhere: no bounds needed (they cost a walk of every
  // edge of the face).
  if (fd.kind != SurfKind::Plane) BRepTools::UVBounds(fd.face, u0, u1, v0, v1);
  gp_Pnt p;
  gp_Vec du, dv;
  // For a plane the bounds stay 0, so this evaluates at its origin; for other surfaces it is the
  // middle of the parameter bounds.
  fd.surface->D1((u0 + u1) / 2, (v0 + v1) / 2, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  // Without a usable normal the answer is a zero vector, which callers must not take for a unit
  // one.
  if (n.Magnitude() < 1e-15) return {0, 0, 0};
  n.Normalize();
  if (fd.face.Orientation() == TopAbs_REVERSED) n.Reverse();
  return {n.X(), n.Y(), n.Z()};
}

bool Face::Select(bool append) {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  // The document is held weakly. Once it is gone, selecting raises 91, while DeSelect merely
  // answers false.
  if (!d) rt::Raise(rt::errObjectNotSet);
  return d->SelectObject(shared_from_this(), append, {});
}

bool Face::DeSelect() {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  return d && d->DeSelectObject(shared_from_this());
}

// ---- loop ------------------------------------------------------------------------------------

bool Loop::IsOuter() const {
  ctx_.Check();
  return topo_->LoopAt(face_, loop_).outer;
}

std::shared_ptr<Loop> Loop::GetNext() const {
  ctx_.Check();
  if (loop_ + 1 >= topo_->LoopCount(face_)) return nullptr;
  return std::make_shared<Loop>(topo_, face_, loop_ + 1, ctx_);
}

std::vector<std::shared_ptr<Edge>> Loop::GetEdges() const {
  ctx_.Check();
  std::vector<std::shared_ptr<Edge>> out;
  // Edges come in the order the loop runs them. A pole loop has no uses and gives an empty list.
  for (const auto& u : topo_->LoopAt(face_, loop_).uses) out.push_back(std::make_shared<Edge>(topo_, u.edge, ctx_));
  return out;
}

// ---- edge and vertex -------------------------------------------------------------------------

std::shared_ptr<Curve> Edge::GetCurve() const {
  ctx_.Check();
  if (topo_->edges[index_].degenerate) return nullptr;
  return std::make_shared<Curve>(topo_, index_, ctx_);
}

// Answers whether the face's loop runs the edge from its start vertex to its end vertex. It scans
// the stored loops directly, as their order does not matter here.
bool Edge::EdgeInFaceSense(const std::shared_ptr<Face>& face) const {
  ctx_.Check();
  if (!face) rt::Raise(rt::errObjectNotSet);
  face->Context().Check();
  // Edge indices mean something only within one B-rep, so a face of another one is refused rather
  // than compared by number.
  if (face->TopoData() != topo_) rt::Raise(rt::errInvalidCall);
  for (const auto& l : topo_->faces[face->Index()].loops)
    for (const auto& u : l.uses)
      if (u.edge == index_) return u.forward;
  // Reached when no loop of the face uses the edge, which includes the face's seams and degenerate
  // edges.
  rt::Raise(rt::errInvalidCall);
}

// Gives as many faces as the index recorded, which may be fewer or more than two: an edge on an
// open border has one.
std::vector<std::shared_ptr<Face>> Edge::GetTwoAdjacentFaces() const {
  ctx_.Check();
  std::vector<std::shared_ptr<Face>> out;
  for (int f : topo_->edges[index_].faces) out.push_back(std::make_shared<Face>(topo_, f, ctx_));
  return out;
}

// The start in the edge's own forward direction, not in a loop's. Where EdgeInFaceSense is false,
// the loop reaches this vertex last. On a closed edge, start and end are the same vertex.
std::shared_ptr<Vertex> Edge::GetStartVertex() const {
  ctx_.Check();
  const int v = topo_->edges[index_].v0;
  return v < 0 ? nullptr : std::make_shared<Vertex>(topo_, v, ctx_);
}

std::shared_ptr<Vertex> Edge::GetEndVertex() const {
  ctx_.Check();
  const int v = topo_->edges[index_].v1;
  return v < 0 ? nullptr : std::make_shared<Vertex>(topo_, v, ctx_);
}

bool Edge::IsSame(const std::shared_ptr<Edge>& other) const {
  ctx_.Check();
  return other && other->topo_ == topo_ && other->index_ == index_;
}

bool Edge::Select(bool append) {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  if (!d) rt::Raise(rt::errObjectNotSet);
  return d->SelectObject(shared_from_this(), append, {});
}

bool Edge::DeSelect() {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  return d && d->DeSelectObject(shared_from_this());
}

// The point is in the part's own frame; the transform of the component it was reached through is
// not applied.
std::vector<double> Vertex::GetPoint() const {
  ctx_.Check();
  const gp_Pnt& p = topo_->vertices[index_];
  return {p.X(), p.Y(), p.Z()};
}

bool Vertex::Select(bool append) {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  if (!d) rt::Raise(rt::errObjectNotSet);
  return d->SelectObject(shared_from_this(), append, {});
}

bool Vertex::DeSelect() {
  ctx_.Check();
  auto d = ctx_.doc.lock();
  return d && d->DeSelectObject(shared_from_this());
}

}  // namespace cad
