#pragma once
// Private to the drawing sources of the CAD host: the lines of a body as a view shows them.
// Two ways: Open CASCADE's exact hidden-line removal on the B-rep, and our own from the body's
// mesh (each edge and outline sampled and tested against a depth buffer of the triangles),
// which takes a fraction of a second where the exact one takes seconds on a part of thousands
// of edges.
#include <array>
#include <vector>

#include "cad/cad_internal.h"

namespace cad {

// A view's projection: sheet point (metres) and depth towards the viewer of a model point.
struct ViewFrame {
  std::array<double, 9> R = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows: model axes in sheet axes
  double scale = 1, x = 0, y = 0;
  double X(const gp_Pnt& p) const { return (p.X() * R[0] + p.Y() * R[3] + p.Z() * R[6]) * scale + x; }
  double Y(const gp_Pnt& p) const { return (p.X() * R[1] + p.Y() * R[4] + p.Z() * R[7]) * scale + y; }
  double Depth(const gp_Pnt& p) const { return p.X() * R[2] + p.Y() * R[5] + p.Z() * R[8]; }
};

// Sheet polylines (x, y ...): edges (sharp and smooth) and outlines of curved faces, each split
// into what is seen and what is hidden.
struct ViewLines {
  std::vector<std::vector<double>> visible, hidden, outlines, hiddenOutlines;
};

enum class HiddenLines { Automatic, Exact, Mesh };

// Exact lines of a shape (the hidden ones only when asked: they cost as much again to draw).
ViewLines ExactViewLines(const TopoDS_Shape& shape, const ViewFrame& f, bool withHidden);
// Lines from the body's mesh, which is made when the faces have none fine enough for the view.
ViewLines MeshViewLines(const Topo& topo, const ViewFrame& f);
// The method for a body of this many edges: the exact one for small parts.
HiddenLines HiddenLinesFor(const Topo& topo);
// Views made from now on use this method whatever their part (Automatic: by the part's size).
// For comparisons of the two methods.
void ForceHiddenLines(HiddenLines m);
HiddenLines ForcedHiddenLines();

// Points (x, y, z ...) along an edge, within the deflection (metres).
std::vector<double> DiscretiseEdge(const TopoDS_Edge& e, double deflection);

}  // namespace cad
