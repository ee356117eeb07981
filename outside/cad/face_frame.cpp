// What a coordinate system placed on a planar face can rest on: the face's centre, its outward
// normal, its vertices and its straight edges, in the frame of the assembly it was picked in.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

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

}  // namespace cad
