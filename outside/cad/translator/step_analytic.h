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

}  // namespace stepanalytic
