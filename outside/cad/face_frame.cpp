// What a coordinate system placed on a planar face can rest on (or on the axis of a round one): the face's centre, its outward
// normal, its vertices and its straight edges, in the frame of the assembly it was picked in.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Torus.hxx>

#include <algorithm>

#include "cad/cad_internal.h"

namespace cad {

namespace {

// Two vertices closer than this are the same corner of the face (metres).
constexpr double kSameVertex = 1e-9;

std::vector<double> Triple(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

}  // namespace

bool PlanarFaceFrameOf(const Face& face, PlanarFaceFrame& out, std::string& why) {
  out = {};
  const auto& topo = face.TopoData();
  const int index = face.Index();
  const FaceData& fd = topo->faces[index];
  if (fd.kind != SurfKind::Plane) {
    why = "la face n'est pas plane";
    return false;
  }
  // Placed: through the component the face was picked on, into its assembly.
  const auto comp = face.GetComponent();
  const Xform place = comp ? Xform::From(comp->GetXform()) : Xform();
  const auto n = face.normal();
  out.normal = Triple(place.ApplyDir(gp_Vec(n[0], n[1], n[2])).Normalized().XYZ());

  GProp_GProps props;
  BRepGProp::SurfaceProperties(fd.face, props);
  out.centre = Triple(place.Apply(props.CentreOfMass()).XYZ());

  for (int l = 0; l < topo->LoopCount(index); ++l) {
    for (const EdgeUse& u : topo->LoopAt(index, l).uses) {
      const EdgeData& e = topo->edges[u.edge];
      // The loop's sense of the edge: its own direction, run backwards by a reversed use.
      const int from = u.forward ? e.v0 : e.v1, to = u.forward ? e.v1 : e.v0;
      if (from >= 0) {
        const gp_Pnt p = place.Apply(topo->vertices[from]);
        const bool known = std::any_of(out.vertices.begin(), out.vertices.end(), [&](const std::vector<double>& q) {
          return p.Distance(gp_Pnt(q[0], q[1], q[2])) <= kSameVertex;
        });
        if (!known) out.vertices.push_back(Triple(p.XYZ()));
      }
      if (e.kind != CurveKind::Line || from < 0 || to < 0) continue;
      gp_Vec d(topo->vertices[from], topo->vertices[to]);
      if (d.Magnitude() <= kSameVertex) continue;
      out.edges.push_back(Triple(place.ApplyDir(d).Normalized().XYZ()));
    }
  }
  return true;
}

namespace {

// The axis (part frame) and the pick's point placed into the assembly, with the body's extent
// along it: its extreme points both ways, measured from the axis point.
bool PlaceAxis(const std::shared_ptr<Topo>& topo, const EntityContext& ctx, const gp_Ax1& axis, const gp_Pnt& pick,
               AxisFrame& out) {
  const Xform place = ctx.component ? Xform::From(ctx.component->GetXform()) : Xform();
  const gp_Pnt p = place.Apply(axis.Location());
  const gp_Vec d = place.ApplyDir(gp_Vec(axis.Direction())).Normalized();
  const Body body(topo, ctx);
  double ext[2];
  for (int k = 0; k < 2; ++k) {
    const gp_Vec dir = gp_Vec(axis.Direction()) * (k == 0 ? -1.0 : 1.0);
    double x = 0, y = 0, z = 0;
    if (!body.GetExtremePoint(dir.X(), dir.Y(), dir.Z(), x, y, z)) return false;
    ext[k] = gp_Vec(p, place.Apply(gp_Pnt(x, y, z))).Dot(d);
  }
  out.point = Triple(p.XYZ());
  out.direction = Triple(d.XYZ());
  out.low = ext[0];
  out.high = ext[1];
  out.at = gp_Vec(p, place.Apply(pick)).Dot(d);
  return out.high > out.low;
}

}  // namespace

bool AxisFrameOfFace(const Face& face, AxisFrame& out, std::string& why) {
  out = {};
  const auto& topo = face.TopoData();
  const FaceData& fd = topo->faces[face.Index()];
  GeomAdaptor_Surface a(fd.surface);
  gp_Ax1 axis;
  switch (fd.kind) {
    case SurfKind::Cylinder: axis = a.Cylinder().Axis(); break;
    case SurfKind::Cone: axis = a.Cone().Axis(); break;
    case SurfKind::Torus: axis = fd.torus.Axis(); break;
    case SurfKind::Revolved: axis = a.AxeOfRevolution(); break;
    default: why = "la face n'est pas de révolution"; return false;
  }
  GProp_GProps props;
  BRepGProp::SurfaceProperties(fd.face, props);
  if (PlaceAxis(topo, face.Context(), axis, props.CentreOfMass(), out)) return true;
  why = "le corps n'a pas d'étendue le long de l'axe";
  return false;
}

bool AxisFrameOfEdge(const Edge& edge, AxisFrame& out, std::string& why) {
  out = {};
  const auto& topo = edge.TopoData();
  const EdgeData& e = topo->edges[edge.Index()];
  if (e.kind != CurveKind::Circle || e.degenerate) {
    why = "l'arête n'est pas circulaire";
    return false;
  }
  const gp_Ax1 axis = e.conic.Axis();
  if (PlaceAxis(topo, edge.Context(), axis, axis.Location(), out)) return true;
  why = "le corps n'a pas d'étendue le long de l'axe";
  return false;
}

}  // namespace cad
