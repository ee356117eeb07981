#pragma once
// Faces and edges of an imported solid whose B-spline, Bézier or offset geometry is a plane,
// cylinder, cone, sphere or torus (a line or circle for edges) within a tolerance, rebuilt on
// that analytic geometry, so that the host's queries and the recognition see holes and rounds
// as such.

#include <TopoDS_Shape.hxx>

namespace stepanalytic {

// The shape with its convertible faces and edges converted; the shape itself when nothing
// converts, or when the converted shape would not be a valid solid of the same volume.
TopoDS_Shape ToAnalytic(const TopoDS_Shape& shape, double tolerance);

// The volume of the shape's solids as the conversion compares it before and after: plane faces
// exactly, the others to a millionth of their share (cubic metres).
double Volume(const TopoDS_Shape& shape);

// False when merging the faces of one surface and the edges of one curve can change nothing:
// no two faces meeting at an edge lie on one plane, on surfaces of one kind (cylinders, cones,
// spheres, tori) or on a surface of another kind, and no vertex joins just two edges that are
// both lines, both circles or of another kind.
bool MayMerge(const TopoDS_Shape& shape);

}  // namespace stepanalytic
