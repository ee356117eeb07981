// Open CASCADE reaches the host only here: the faces of a part meshed for the view.
#include "host/FaceMesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <map>

#include "cad/cad_internal.h"

namespace host {

namespace {

constexpr double kDeflection = 2e-4;  // 0.2 mm
constexpr double kAngle = 0.35;

std::vector<FaceTriangle> Mesh(const cad::Topo& t) {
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

}  // namespace

const std::vector<FaceTriangle>& PartTriangles(const std::shared_ptr<cad::Topo>& topo) {
  static std::map<const cad::Topo*, std::pair<std::weak_ptr<cad::Topo>, std::vector<FaceTriangle>>> cache;
  static const std::vector<FaceTriangle> none;
  if (!topo) return none;
  // Forget the meshes of B-reps that are gone (their address may come back).
  for (auto it = cache.begin(); it != cache.end();) it = it->second.first.expired() ? cache.erase(it) : std::next(it);
  auto it = cache.find(topo.get());
  if (it == cache.end()) it = cache.emplace(topo.get(), std::make_pair(std::weak_ptr<cad::Topo>(topo), Mesh(*topo))).first;
  return it->second.second;
}

}  // namespace host
