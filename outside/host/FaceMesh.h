#pragma once
// The view's own tessellation of the faces of a part, for shading and for picking a face under
// the cursor. Triangles in the part's frame, each with its face's index in stored order.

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

// Cached per B-rep: a rebuilt or reloaded part gets a new one.
const std::vector<FaceTriangle>& PartTriangles(const std::shared_ptr<cad::Topo>& topo);

}  // namespace host
