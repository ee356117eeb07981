// The sample solids "Plaque" and "Arbre", built with Open CASCADE, and the B-rep blob helpers.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BinTools.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <sstream>

#include "cad/cad_internal.h"

namespace cad {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Blob(const TopoDS_Shape& s) { return ShapeToBlob(s); }

TopoDS_Shape Prism(const TopoDS_Face& f, double h) { return BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, h)).Shape(); }

// A closed profile in the XZ plane (x the radius) turned a full turn about Z.
TopoDS_Shape Revolve(const std::vector<gp_Pnt>& pts, const TopoDS_Edge* arcAfter = nullptr, size_t arcAt = 0) {
  BRepBuilderAPI_MakeWire w;
  for (size_t i = 0; i < pts.size(); ++i) {
    const gp_Pnt& a = pts[i];
    const gp_Pnt& b = pts[(i + 1) % pts.size()];
    if (arcAfter && i == arcAt) {
      w.Add(*arcAfter);
      continue;
    }
    w.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  }
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

TopoDS_Shape Moved(const TopoDS_Shape& s, double x, double y) {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(x, y, 0));
  return s.Moved(TopLoc_Location(t));
}

TopoDS_Shape Plaque() {
  const TopoDS_Shape block = Prism(RoundedRect(0, 0, 0.12, 0.08, 0.008, -0.02), 0.02);
  // The pocket's tool leaves the island standing.
  const TopoDS_Shape pocket = Cut(Prism(RoundedRect(0.03, 0.02, 0.09, 0.06, 0.01, -0.008), 0.009),
                                  {Cylinder(0.06, 0.04, 0.008, -0.01, -0.003)});
  std::vector<TopoDS_Shape> tools{pocket};
  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    tools.push_back(Cylinder(x, y, 0.00425, -0.03, 0.01));
  tools.push_back(Cylinder(0.105, 0.04, 0.009, -0.006, 0.01));
  tools.push_back(Cylinder(0.105, 0.04, 0.0055, -0.03, 0.01));
  // Blind hole with a 118 degree point: cylinder and cone turned as one tool.
  const double apex = -0.012 - 0.003 / std::tan(59.0 * kPi / 180);
  tools.push_back(Moved(Revolve({gp_Pnt(0, 0, apex), gp_Pnt(0.003, 0, -0.012), gp_Pnt(0.003, 0, 0.01),
                                 gp_Pnt(0, 0, 0.01)}),
                        0.015, 0.04));
  return UnifyFaces(Cut(block, tools));
}

TopoDS_Shape Arbre() {
  const double apex = -0.005 - 0.002 / std::tan(59.0 * kPi / 180);
  const std::vector<gp_Pnt> p = {
      gp_Pnt(0, 0, -0.06),       gp_Pnt(0.02, 0, -0.06),   gp_Pnt(0.02, 0, -0.027),  gp_Pnt(0.017, 0, -0.027),
      gp_Pnt(0.017, 0, -0.024),  gp_Pnt(0.02, 0, -0.024),  gp_Pnt(0.02, 0, -0.02),   gp_Pnt(0.015, 0, -0.015),
      gp_Pnt(0.01, 0, -0.015),   gp_Pnt(0.01, 0, -0.012),  gp_Pnt(0.01, 0, -0.002),  gp_Pnt(0.008, 0, 0),
      gp_Pnt(0.002, 0, 0),       gp_Pnt(0.002, 0, -0.005), gp_Pnt(0, 0, apex)};
  // The shoulder's round: centre (0.015, -0.02), radius 0.005, from (0.02, -0.02) to (0.015, -0.015).
  const double c = 0.005 / std::sqrt(2.0);
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(p[6], gp_Pnt(0.015 + c, 0, -0.02 + c), p[7]);
  const TopoDS_Edge e = BRepBuilderAPI_MakeEdge(arc).Edge();
  // The thread region (z -0.012 to -0.002) stays a face of its own: no unifying here.
  return Revolve(p, &e, 6);
}

}  // namespace

// Rounded rectangle x0..x1, y0..y1 with corner radius r at height z, as a face.
TopoDS_Face RoundedRect(double x0, double y0, double x1, double y1, double r, double z) {
  BRepBuilderAPI_MakeWire w;
  auto line = [&](double ax, double ay, double bx, double by) {
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(ax, ay, z), gp_Pnt(bx, by, z)).Edge());
  };
  auto arc = [&](double cx, double cy, double a0) {
    const double am = a0 + kPi / 4, a1 = a0 + kPi / 2;
    Handle(Geom_TrimmedCurve) c = GC_MakeArcOfCircle(gp_Pnt(cx + r * std::cos(a0), cy + r * std::sin(a0), z),
                                                     gp_Pnt(cx + r * std::cos(am), cy + r * std::sin(am), z),
                                                     gp_Pnt(cx + r * std::cos(a1), cy + r * std::sin(a1), z));
    w.Add(BRepBuilderAPI_MakeEdge(c).Edge());
  };
  line(x0 + r, y0, x1 - r, y0);
  arc(x1 - r, y0 + r, -kPi / 2);
  line(x1, y0 + r, x1, y1 - r);
  arc(x1 - r, y1 - r, 0);
  line(x1 - r, y1, x0 + r, y1);
  arc(x0 + r, y1 - r, kPi / 2);
  line(x0, y1 - r, x0, y0 + r);
  arc(x0 + r, y0 + r, kPi);
  return BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
}

TopoDS_Shape Cylinder(double x, double y, double r, double z0, double z1) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z0), gp_Dir(0, 0, 1)), r, z1 - z0).Shape();
}

TopoDS_Shape Cut(const TopoDS_Shape& a, const std::vector<TopoDS_Shape>& tools) {
  TopTools_ListOfShape args, tl;
  args.Append(a);
  for (const auto& t : tools) tl.Append(t);
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tl);
  cut.Build();
  return cut.Shape();
}

std::string ShapeToBlob(const TopoDS_Shape& s) {
  std::ostringstream out(std::ios::binary);
  BinTools::Write(s, out);
  return out.str();
}

bool BlobToShape(const std::string& blob, TopoDS_Shape& s) {
  if (blob.empty()) return false;
  try {
    std::istringstream in(blob, std::ios::binary);
    // The reader does not check what it reads: the stored bytes are walked first.
    if (!CheckSolidBlob(blob).empty()) return false;
    BinTools::Read(s, in);
    return !s.IsNull() && !in.bad();
  } catch (...) {
    return false;
  }
}

TopoDS_Shape UnifyFaces(const TopoDS_Shape& s) {
  ShapeUpgrade_UnifySameDomain u(s, true, true, false);
  u.Build();
  return u.Shape();
}

std::shared_ptr<PartDoc> NewSamplePart(Application& app, const std::string& name) {
  TopoDS_Shape s;
  if (name == "Plaque") s = Plaque();
  else if (name == "Arbre") s = Arbre();
  else return nullptr;
  auto d = app.NewPart();
  d->SetSolid(Blob(s), name);
  return d;
}

}  // namespace cad
