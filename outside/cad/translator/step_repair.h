#pragma once
// Open CASCADE's repair of the shapes it reads from a STEP file, with its searches for crossing
// edges kept to the solids where two edges may cross. The search inside one wire looks at the
// whole face again for each of its wires, the one between wires at every pair of wires: on a
// plate with hundreds of holes they take over a second, to find nothing. They can do something
// only where the parameter boxes of two edges overlap (of one wire, edges that do not follow
// each other; of two wires, any), which a quick look at the face tells beforehand. Likewise the
// repair that orients a face's wires classifies every wire against every other: it is left out
// on plane faces whose holes are plainly holes, inside the outer wire, running the right way.

#include <ShapeBuild_ReShape.hxx>
#include <TopoDS_Shape.hxx>

#include <unordered_map>

namespace steprepair {

// Installs the repair for the reader's transfers that follow, in this process.
void Install();

// True when, on some face of the shape, two edges of one wire that do not follow each other
// may cross: their parameter boxes overlap (on a periodic surface, whatever periods apart), or
// the wire is such that the repair may reorder it, complete its curves or add edges to it
// (edges out of order, an edge without a curve on the face, a surface with a degenerate point).
bool MayCross(const TopoDS_Shape& shape);

// True when, on some face of the shape, two edges of different wires may meet: their parameter
// boxes overlap (on a periodic surface, whatever periods apart), or an edge has no curve on the
// face. The repair that splits such edges at their crossing acts on no other.
bool WiresMayMeet(const TopoDS_Shape& shape);

// True when every face of several wires is sure to be left as it is by the repair that orients
// wires: a plane face whose outer wire of straight edges runs anticlockwise round holes of lines
// and circles that run clockwise, each well inside it and clear of the others. Faces of one
// wire are left to the repair, which checks them quickly.
bool OrientationSettled(const TopoDS_Shape& shape);

// The repair's record of its replacements, which also keeps its answers. The repair asks for
// each face, shell and solid as they stand after its fixes (several times per face), and each
// answer walks the whole shape below, copying every edge to find none changed: on a face of a
// hundred wires, a third of the repair's time. An answer depends on the replacements recorded
// and nothing else, so it is kept until a replacement is recorded; its status is the one the
// walk would give again: nothing done, the shape replaced, or the shape removed. Considers
// locations, as the repair's own record does.
class KeptReShape : public ShapeBuild_ReShape {
public:
  KeptReShape();
  TopoDS_Shape Apply(const TopoDS_Shape& shape, const TopAbs_ShapeEnum until = TopAbs_SHAPE) override;
  void Clear() override;

protected:
  void replace(const TopoDS_Shape& shape, const TopoDS_Shape& newshape, const TReplacementKind kind) override;

private:
  struct Key {
    TopoDS_Shape shape;
    TopAbs_ShapeEnum until;
    bool operator==(const Key& o) const { return until == o.until && shape.IsEqual(o.shape); }
  };
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, TopoDS_Shape, Hash> kept_;
  int depth_ = 0;         // nested walks under the one asked for
  bool recorded_ = false;  // the walk under way rebuilt some shape
};

}  // namespace steprepair
