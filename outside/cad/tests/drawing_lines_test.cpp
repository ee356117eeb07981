// The lines of a body in a view, by the exact hidden-line removal and from the mesh: the seen
// and hidden lengths of small parts, worked by hand, per view.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "cad/drawing_lines.h"

namespace {

double Length(const std::vector<std::vector<double>>& lines) {
  double sum = 0;
  for (const auto& p : lines)
    for (size_t i = 2; i + 1 < p.size(); i += 2) sum += std::hypot(p[i] - p[i - 2], p[i + 1] - p[i - 1]);
  return sum;
}

cad::ViewFrame Frame(const std::string& orientation) {
  cad::ViewFrame f;
  const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(6.0), c = 1 / std::sqrt(3.0);
  if (orientation == "front") f.R = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  if (orientation == "iso") f.R = {a, -b, c, a, b, -c, 0, 2 * b, c};
  return f;
}

// A block 40 x 20 x 10 mm with a through hole of radius 5 mm at its middle, and a shaft of
// radius 10 mm, 30 mm long, standing on the origin.
TopoDS_Shape HoledBlock() {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.04, 0.02, 0.01).Shape();
  const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.02, 0.01, -0.001), gp::DZ()), 0.005, 0.012).Shape();
  return cad::UnifyFaces(BRepAlgoAPI_Cut(box, hole).Shape());
}

TopoDS_Shape Shaft() { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp::Origin(), gp::DZ()), 0.01, 0.03).Shape(); }

// Lengths in mm, the sheet at scale 1, of all lines seen and all hidden (edges and outlines), and
// of the outlines seen. In the iso view every axis shows at sqrt(2/3) of its length and a circle
// of radius r as an ellipse of half axes r and r / sqrt(3), of perimeter P(5) = 25.2237 and
// P(10) = 50.4474.
struct Case {
  const char* part;
  const char* orientation;
  double seen, hidden, outlines;
};

const Case kCases[] = {
    // From above: the top face's four sides and its circle; the bottom's under them, hidden.
    {"block", "top", 151.4159, 151.4159, 0},
    // From the front: the near face's outline; behind it the far face's, the two circles (each
    // a 10 mm segment run twice) and the hole's two outlines.
    {"block", "front", 100, 160, 0},
    // Iso: nine sides of the box and the top circle seen; the three sides at the far lower corner,
    // the bottom circle (no view through the hole at this angle) and the hole's outlines hidden.
    {"block", "iso", 210 * 0.816497 + 25.2237, 70 * 0.816497 + 25.2237 + 20 * 0.816497, 0},
    // From the front: the near halves of both circles, and the two outlines along the sides.
    {"shaft", "front", 100, 40, 60},
    // Iso: the top circle all round, the near half of the bottom one and both outlines.
    {"shaft", "iso", 1.5 * 50.4474 + 60 * 0.816497, 0.5 * 50.4474, 60 * 0.816497},
};

// The exact lines give a seam lying on an outline (the shaft's, the hole's) as an edge: they are
// compared on all their lines. The lines from the mesh may shift between seen and hidden where
// two of them touch within the mesh's chord error (0.05 mm on the sheet), along a millimetre or
// so where an outline meets a circle tangentially.
TEST(ViewLines, SeenAndHiddenLengthsOfBothMethodsMatchTheHandWorkedOnes) {
  for (const auto& c : kCases) {
    const TopoDS_Shape shape = std::string(c.part) == "block" ? HoledBlock() : Shaft();
    const auto topo = cad::BuildTopo(shape);
    const cad::ViewFrame f = Frame(c.orientation);
    const auto exact = cad::ExactViewLines(shape, f, true);
    const auto mesh = cad::MeshViewLines(*topo, f);
    const std::string what = std::string(c.part) + " " + c.orientation;
    for (const auto& [method, lines, tol] : {std::tuple{"exact", &exact, 0.1}, std::tuple{"mesh", &mesh, 1.5}}) {
      const double seen = (Length(lines->visible) + Length(lines->outlines)) * 1000;
      const double hidden = (Length(lines->hidden) + Length(lines->hiddenOutlines)) * 1000;
      EXPECT_NEAR(seen, c.seen, tol) << what << " " << method;
      EXPECT_NEAR(hidden, c.hidden, tol) << what << " " << method;
    }
    EXPECT_NEAR(Length(mesh.outlines) * 1000, c.outlines, 1.5) << what;
  }
}

}  // namespace
