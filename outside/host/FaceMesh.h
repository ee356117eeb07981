#pragma once
// The view's own tessellation of a part, for shading and for picking under the cursor: the faces
// as triangles, the edges as polylines and the vertices, in the part's frame, each with its
// index in stored order.

#include <memory>
#include <vector>

namespace cad {
struct Topo;
}

namespace host {

struct FaceTriangle {
  double p[9];  // three points x, y, z
  int face;     // index of the face, as cad::Face::Index
};

struct EdgePolyline {
  int edge;                 // index of the edge, as cad::Edge::Index
  bool straight;            // a line segment
  std::vector<double> pts;  // x, y, z one after the other
};

struct PartVertex {
  int vertex;  // index of the vertex, as cad::Vertex::Index
  double p[3];
};

struct PartMesh {
  std::vector<FaceTriangle> triangles;
  std::vector<EdgePolyline> edges;  // the edges of the faces' loops (no seams, no degenerate ones)
  std::vector<PartVertex> vertices;  // the ends of those edges that are not closed
};

// Cached per B-rep: a rebuilt or reloaded part gets a new one.
const PartMesh& PartMeshOf(const std::shared_ptr<cad::Topo>& topo);
inline const std::vector<FaceTriangle>& PartTriangles(const std::shared_ptr<cad::Topo>& topo) {
  return PartMeshOf(topo).triangles;
}

}  // namespace host
