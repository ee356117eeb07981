// Open CASCADE reaches the host only here: the faces of a part meshed for the view, its edges
// drawn as polylines.
#include "host/FaceMesh.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <map>
#include <set>

#include "cad/cad_internal.h"

namespace host {

namespace {

constexpr double kDeflection = 2e-4;  // 0.2 mm
constexpr double kAngle = 0.35;

std::vector<FaceTriangle> Triangles(const cad::Topo& t) {
  std::vector<FaceTriangle> out;
  BRepMesh_IncrementalMesh mesher(t.shape, kDeflection, false, kAngle);
  for (size_t f = 0; f < t.faces.size(); ++f) {
    const TopoDS_Face& face = t.faces[f].face;
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    const gp_Trsf tr = loc.Transformation();
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int a, b, c;
      tri->Triangle(i).Get(a, b, c);
      if (reversed) std::swap(b, c);
      FaceTriangle ft{};
      ft.face = static_cast<int>(f);
      int k = 0;
      for (int n : {a, b, c}) {
        const gp_Pnt p = tri->Node(n).Transformed(tr);
        ft.p[k++] = p.X();
        ft.p[k++] = p.Y();
        ft.p[k++] = p.Z();
      }
      out.push_back(ft);
    }
  }
  return out;
}

PartMesh Mesh(const cad::Topo& t) {
  PartMesh m;
  m.triangles = Triangles(t);
  // The edges a person sees and may pick: those the faces' loops run.
  std::set<int> used, ends;
  for (size_t f = 0; f < t.faces.size(); ++f)
    for (const auto& loop : t.faces[f].loops)
      for (const auto& u : loop.uses) used.insert(u.edge);
  for (int e : used) {
    const cad::EdgeData& d = t.edges[static_cast<size_t>(e)];
    if (d.degenerate || d.seam || d.edge.IsNull()) continue;
    EdgePolyline pl;
    pl.edge = e;
    pl.straight = d.kind == cad::CurveKind::Line;
    try {
      BRepAdaptor_Curve c(d.edge);
      if (pl.straight) {
        for (const double u : {c.FirstParameter(), c.LastParameter()}) {
          const gp_Pnt p = c.Value(u);
          pl.pts.insert(pl.pts.end(), {p.X(), p.Y(), p.Z()});
        }
      } else {
        GCPnts_TangentialDeflection points(c, kAngle, kDeflection);
        for (int i = 1; i <= points.NbPoints(); ++i) {
          const gp_Pnt p = points.Value(i);
          pl.pts.insert(pl.pts.end(), {p.X(), p.Y(), p.Z()});
        }
      }
    } catch (const Standard_Failure&) {
      continue;  // an edge without a curve to follow: not drawn, not picked
    }
    if (pl.pts.size() < 6) continue;
    m.edges.push_back(std::move(pl));
    // A closed edge's own vertex (a circle's seam) is no corner a person points at.
    if (d.v0 != d.v1)
      for (int v : {d.v0, d.v1})
        if (v >= 0) ends.insert(v);
  }
  for (int v : ends) {
    const gp_Pnt& p = t.vertices[static_cast<size_t>(v)];
    m.vertices.push_back({v, {p.X(), p.Y(), p.Z()}});
  }
  return m;
}

}  // namespace

const PartMesh& PartMeshOf(const std::shared_ptr<cad::Topo>& topo) {
  static std::map<const cad::Topo*, std::pair<std::weak_ptr<cad::Topo>, PartMesh>> cache;
  static const PartMesh none;
  if (!topo) return none;
  // Forget the meshes of B-reps that are gone (their address may come back).
  for (auto it = cache.begin(); it != cache.end();) it = it->second.first.expired() ? cache.erase(it) : std::next(it);
  auto it = cache.find(topo.get());
  if (it == cache.end()) it = cache.emplace(topo.get(), std::make_pair(std::weak_ptr<cad::Topo>(topo), Mesh(*topo))).first;
  return it->second.second;
}

}  // namespace host
