#include "app/tests/user_parts.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_Circle.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace userparts {

namespace {

constexpr double mm = 0.001;

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0 * mm, y0 * mm, z0 * mm), gp_Pnt(x1 * mm, y1 * mm, z1 * mm)).Shape();
}

TopoDS_Shape Cylinder(double x, double y, double r, double z0, double z1) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x * mm, y * mm, z0 * mm), gp_Dir(0, 0, 1)), r * mm, (z1 - z0) * mm)
      .Shape();
}

TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Cut c(a, b);
  if (!c.IsDone()) throw std::runtime_error("cut failed");
  return c.Shape();
}

TopoDS_Shape Fuse(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Fuse f(a, b);
  if (!f.IsDone()) throw std::runtime_error("fuse failed");
  return f.Shape();
}

// The edges of s that `choisie` takes by their bounds (metres: x0, y0, z0, x1, y1, z1),
// chamfered by d or rounded to d (mm); at least one is.
template <class F>
TopoDS_Shape Edges(const TopoDS_Shape& s, double d, bool chamfer, F choisie) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(s, TopAbs_EDGE, edges);
  BRepFilletAPI_MakeChamfer bevel(s);
  BRepFilletAPI_MakeFillet round(s);
  int n = 0;
  for (int i = 1; i <= edges.Extent(); ++i) {
    Bnd_Box b;
    BRepBndLib::Add(edges(i), b);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    if (!choisie(x0, y0, z0, x1, y1, z1)) continue;
    if (chamfer) bevel.Add(d * mm, TopoDS::Edge(edges(i)));
    else round.Add(d * mm, TopoDS::Edge(edges(i)));
    ++n;
  }
  BRepBuilderAPI_MakeShape& m = chamfer ? static_cast<BRepBuilderAPI_MakeShape&>(bevel) : round;
  m.Build();
  if (n == 0 || !m.IsDone()) throw std::runtime_error("edges not chamfered or rounded");
  return m.Shape();
}

// The upright edges of s (parallel to Z), chamfered by d or rounded to d.
TopoDS_Shape UprightEdges(const TopoDS_Shape& s, double d, bool chamfer) {
  return Edges(s, d, chamfer, [](double x0, double y0, double, double x1, double y1, double) {
    return x1 - x0 <= 1e-6 && y1 - y0 <= 1e-6;
  });
}

// The edges of s lying level at height z (mm) within x0..x1, y0..y1, rounded to r.
TopoDS_Shape RoundLevelEdges(const TopoDS_Shape& s, double z, double x0, double y0, double x1, double y1, double r) {
  constexpr double t = 1e-6;
  return Edges(s, r, false, [&](double bx0, double by0, double bz0, double bx1, double by1, double bz1) {
    return std::fabs(bz0 - z * mm) <= t && std::fabs(bz1 - z * mm) <= t && bx0 >= x0 * mm - t && bx1 <= x1 * mm + t &&
           by0 >= y0 * mm - t && by1 <= y1 * mm + t;
  });
}

TopoDS_Shape Unified(const TopoDS_Shape& s, const std::vector<TopoDS_Shape>& kept = {}) {
  ShapeUpgrade_UnifySameDomain u(s, true, true, true);
  for (const auto& k : kept) u.KeepShape(k);
  u.Build();
  return u.Shape();
}

// Each edge of `edges` written anew with cubic B-splines (its curve in space and on its faces)
// through points of its own curves at the same parameters, a point every 30° along an arc, its
// ends' tangents its own: between them an arc's spline strays a few micrometres off its circle,
// as the splines some CAD systems write every boundary with do, and reading the file keeps
// them splines. Vertices stay, and surfaces but those of `faces` (below).
class BordsEnBSplines : public BRepTools_Modification {
 public:
  explicit BordsEnBSplines(const TopTools_IndexedMapOfShape& edges,
                           const TopTools_IndexedMapOfShape& faces = TopTools_IndexedMapOfShape(), double ecart = 0)
      : edges_(edges), faces_(faces), ecart_(ecart) {}
  // A face of `faces`, a cylinder: its radius `ecart` larger, as a CAD system writes two halves of
  // one cylinder each with its own rounding: a reader then keeps them two faces.
  Standard_Boolean NewSurface(const TopoDS_Face& f, Handle(Geom_Surface)& s, TopLoc_Location& l, Standard_Real& tol,
                              Standard_Boolean& revWires, Standard_Boolean& revFace) override {
    if (!faces_.Contains(f)) return false;
    const auto c = Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(f, l));
    if (c.IsNull()) return false;
    s = new Geom_CylindricalSurface(c->Position(), c->Radius() + ecart_);
    tol = std::max(BRep_Tool::Tolerance(f), 2 * ecart_);
    revWires = revFace = false;
    return true;
  }
  Standard_Boolean NewCurve(const TopoDS_Edge& e, Handle(Geom_Curve)& c, TopLoc_Location& l, Standard_Real& tol) override {
    if (!edges_.Contains(e)) return false;
    double a, b;
    const Handle(Geom_Curve) c0 = BRep_Tool::Curve(e, l, a, b);
    if (c0.IsNull()) return false;
    const int n = Points(c0->DynamicType() == STANDARD_TYPE(Geom_Circle), a, b);
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n + 1);
    Handle(TColStd_HArray1OfReal) ts = new TColStd_HArray1OfReal(1, n + 1);
    for (int i = 0; i <= n; ++i) {
      ts->SetValue(i + 1, a + (b - a) * i / n);
      pts->SetValue(i + 1, c0->Value(ts->Value(i + 1)));
    }
    GeomAPI_Interpolate it(pts, ts, false, 1e-12);
    it.Load(c0->DN(a, 1), c0->DN(b, 1), false);
    it.Perform();
    if (!it.IsDone()) return false;
    c = it.Curve();
    double ecart = 0;
    for (int i = 0; i < 8 * n; ++i) {
      const double t = a + (b - a) * (i + 0.5) / (8 * n);
      ecart = std::max(ecart, c->Value(t).Distance(c0->Value(t)));
    }
    tol = std::max(BRep_Tool::Tolerance(e), 2 * (ecart + ecart_));
    return true;
  }
  Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override { return false; }
  Standard_Boolean NewCurve2d(const TopoDS_Edge& e, const TopoDS_Face& f, const TopoDS_Edge&, const TopoDS_Face&,
                              Handle(Geom2d_Curve)& c, Standard_Real& tol) override {
    if (!edges_.Contains(e)) return false;
    double a, b;
    const Handle(Geom2d_Curve) c0 = BRep_Tool::CurveOnSurface(e, f, a, b);
    if (c0.IsNull()) return false;
    TopLoc_Location l;
    double a3, b3;
    const Handle(Geom_Curve) c3 = BRep_Tool::Curve(e, l, a3, b3);
    const int n = Points(!c3.IsNull() && c3->DynamicType() == STANDARD_TYPE(Geom_Circle), a, b);
    Handle(TColgp_HArray1OfPnt2d) pts = new TColgp_HArray1OfPnt2d(1, n + 1);
    Handle(TColStd_HArray1OfReal) ts = new TColStd_HArray1OfReal(1, n + 1);
    for (int i = 0; i <= n; ++i) {
      ts->SetValue(i + 1, a + (b - a) * i / n);
      pts->SetValue(i + 1, c0->Value(ts->Value(i + 1)));
    }
    Geom2dAPI_Interpolate it(pts, ts, false, 1e-12);
    it.Load(c0->DN(a, 1), c0->DN(b, 1), false);
    it.Perform();
    if (!it.IsDone()) return false;
    c = it.Curve();
    tol = BRep_Tool::Tolerance(e);
    return true;
  }
  Standard_Boolean NewParameter(const TopoDS_Vertex&, const TopoDS_Edge&, Standard_Real&, Standard_Real&) override {
    return false;
  }
  GeomAbs_Shape Continuity(const TopoDS_Edge& e, const TopoDS_Face& f1, const TopoDS_Face& f2, const TopoDS_Edge&,
                           const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::Continuity(e, f1, f2);
  }

 private:
  // Points through which the spline of a curve over [a, b] runs, less one.
  static int Points(bool arc, double a, double b) {
    return arc ? std::max(3, static_cast<int>(std::ceil(std::fabs(b - a) / (M_PI / 6)))) : 3;
  }
 private:
  TopTools_IndexedMapOfShape edges_, faces_;
  double ecart_;
};

}  // namespace

TopoDS_Shape Bracket() {
  TopoDS_Shape part = UprightEdges(Box(0, 0, -25, 120, 80, 0), 8, true);
  // The pocket, its corners R6, and the island standing in it.
  part = Cut(part, UprightEdges(Box(10, 15, -10, 60, 65, 5), 6, false));
  part = Fuse(part, Box(27, 32, -10, 43, 48, -3));
  // The slot through the part.
  part = Cut(part, Fuse(Fuse(Box(80, 14, -30, 102, 26, 5), Cylinder(80, 20, 6, -30, 5)), Cylinder(102, 20, 6, -30, 5)));
  // The counterbored holes.
  for (const auto& [x, y] : {std::pair{80.0, 50.0}, {100.0, 50.0}, {80.0, 66.0}, {100.0, 66.0}})
    part = Cut(part, Fuse(Cylinder(x, y, 3.3, -30, 5), Cylinder(x, y, 5.5, -6.5, 5)));
  return Unified(part);
}

TopoDS_Shape Plate() {
  TopoDS_Shape part = Box(0, 0, -20, 100, 60, 0);
  // The top's edge along x 100, chamfered.
  part = Edges(part, 2, true, [](double x0, double y0, double z0, double, double y1, double) {
    return x0 > 0.1 - 1e-6 && z0 > -1e-6 && y1 - y0 > 0.05;
  });
  part = Cut(part, Box(-5, -5, -8, 30, 65, 5));
  part = Cut(part, Cylinder(60, 30, 10, -6, 5));
  // The blind holes, each with its drill point: a cone of 118° below the end of its wall.
  const double pointe = 4.25 / std::tan(59 * M_PI / 180);
  for (double y : {12.0, 48.0}) {
    part = Cut(part, Cylinder(60, y, 4.25, -15, 5));
    part = Cut(part, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0.06, y * mm, (-15 - pointe) * mm), gp_Dir(0, 0, 1)), 0,
                                          4.25 * mm, pointe * mm)
                         .Shape());
  }
  part = Cut(part, Fuse(Cylinder(85, 30, 4.5, -25, 5), Cylinder(85, 30, 7, -8.5, 5)));
  return Unified(part);
}

TopoDS_Shape Angle() {
  TopoDS_Shape part = Fuse(Box(0, 0, -70, 120, 80, -50), Box(0, 0, -50, 20, 80, 0));
  for (const auto& [x, y] : {std::pair{50.0, 25.0}, {90.0, 25.0}, {70.0, 60.0}})
    part = Cut(part, Cylinder(x, y, 4.25, -75, -45));
  return Unified(part);
}

TopoDS_Shape Clevis() {
  TopoDS_Shape part = Box(0, 0, -30, 100, 80, 0);
  // The channel along X, open at both ends, and the round boss standing in it.
  part = Cut(part, Box(-5, 20, -12, 105, 54, 5));
  part = Fuse(part, Cylinder(25, 37, 5, -12, -4));
  // The step along the back, its wall's foot rounded.
  part = Cut(part, Box(-5, 62, -6, 105, 85, 5));
  part = RoundLevelEdges(part, -6, 0, 61, 100, 63, 3);
  // The closed pocket, its upright corners R5, its floor's edges rounded R1.
  part = Cut(part, UprightEdges(Box(60, 3, -5, 90, 17, 5), 5, false));
  part = RoundLevelEdges(part, -5, 59, 2, 91, 18, 1);
  return Unified(part);
}

namespace {
// The slide's channel, its top at z (mm), the feet of its walls rounded, and its boss.
TopoDS_Shape Glissiere(double haut) {
  TopoDS_Shape part = Cut(Box(0, 0, -30, 100, 80, 0), Box(-5, 20, -15, 105, 60, haut));
  part = RoundLevelEdges(part, -15, 0, 19, 100, 21, 3);
  part = RoundLevelEdges(part, -15, 0, 59, 100, 61, 3);
  return Unified(Fuse(part, Cylinder(50, 40, 5, -15, -8)));
}
}  // namespace

TopoDS_Shape Slide() { return Glissiere(5); }
TopoDS_Shape Tunnel() { return Glissiere(-4); }

TopoDS_Shape Stops() {
  TopoDS_Shape part = Box(0, 0, -20, 120, 80, 0);
  // Along the back, through the part: the rib's top y 79 between two grooves y 77, the block y 80
  // beyond them.
  part = Cut(part, Box(40, 77, -25, 55, 85, 5));
  part = Fuse(part, Box(45, 77, -20, 50, 79, 0));
  // The round pocket and its mouth, narrower than the pocket, out through the left side.
  part = Cut(part, Cylinder(40, 35, 15, -8, 5));
  part = Cut(part, Box(-5, 32, -8, 40, 38, 5));
  return Unified(part);
}

TopoDS_Shape Socle() {
  TopoDS_Shape part = Box(0, 0, -114.3, 559, 356, -95.25);
  // The boss, its top edge chamfered 45° by a cone from R152.4 at Z -6.35 to R146.05 at Z 0.
  part = Fuse(part, Cylinder(279.5, 178, 152.4, -95.25, -6.35));
  part = Fuse(part, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(279.5 * mm, 178 * mm, -6.35 * mm), gp_Dir(0, 0, 1)), 152.4 * mm,
                                         146.05 * mm, 6.35 * mm)
                        .Shape());
  // The two low pads, on either side of the boss, running into it.
  part = Fuse(part, Box(51, 146, -95.25, 159, 210, -88.9));
  part = Fuse(part, Box(400, 146, -95.25, 508, 210, -88.9));
  // The pocket in the boss's top, its upright corners R1.5.
  part = Cut(part, UprightEdges(Box(249.5, 158, -20, 309.5, 198, 5), 1.5, false));
  return Unified(part);
}

namespace {
// The socle, its boss's wall in two halves every edge of which is a B-spline; `rayons`: the -Y
// half's radius 1 µm larger, and no pads.
TopoDS_Shape SocleEnDeux(bool rayons) {
  constexpr double xc = 279.5, yc = 178, r = 152.4;
  TopoDS_Shape part = Box(0, 0, -114.3, 559, 356, -95.25);
  // The boss's wall in two halves, +Y and -Y of its axis, meeting along the lines X 127.1 and
  // 431.9 at Y 178.
  for (const double a : {0.0, M_PI}) {
    gp_Ax2 axe(gp_Pnt(xc * mm, yc * mm, -95.25 * mm), gp_Dir(0, 0, 1));
    axe.Rotate(axe.Axis(), a);
    part = Fuse(part, BRepPrimAPI_MakeCylinder(axe, r * mm, (95.25 - 6.35) * mm, M_PI).Shape());
  }
  part = Fuse(part, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(xc * mm, yc * mm, -6.35 * mm), gp_Dir(0, 0, 1)), r * mm,
                                         146.05 * mm, 6.35 * mm)
                        .Shape());
  // The boss whose halves the reader keeps apart stands alone on its plate: its wall is then
  // one outline of two half turns.
  if (!rayons) {
    part = Fuse(part, Box(51, 146, -95.25, 159, 210, -88.9));
    part = Fuse(part, Box(400, 146, -95.25, 508, 210, -88.9));
  }
  part = Cut(part, UprightEdges(Box(249.5, 158, -20, 309.5, 198, 5), 1.5, false));
  // The lines where the halves meet are kept, so that the halves stay two faces.
  std::vector<TopoDS_Shape> joints;
  for (TopExp_Explorer ex(part, TopAbs_EDGE); ex.More(); ex.Next()) {
    Bnd_Box b;
    BRepBndLib::Add(ex.Current(), b);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    const bool ligne = x1 - x0 < 1e-6 && std::fabs((y0 + y1) / 2 - yc * mm) < 1e-6 && z1 - z0 > 1e-3;
    if (ligne && std::fabs(std::fabs((x0 + x1) / 2 - xc * mm) - r * mm) < 1e-6) joints.push_back(ex.Current());
  }
  part = Unified(part, joints);
  // Every edge of the two halves written as a B-spline.
  TopTools_IndexedMapOfShape bords, moinsY;
  int moities = 0;
  for (TopExp_Explorer ex(part, TopAbs_FACE); ex.More(); ex.Next()) {
    const BRepAdaptor_Surface s(TopoDS::Face(ex.Current()));
    if (s.GetType() != GeomAbs_Cylinder || std::fabs(s.Cylinder().Radius() - r * mm) > 1e-9) continue;
    TopExp::MapShapes(ex.Current(), TopAbs_EDGE, bords);
    Bnd_Box b;
    BRepBndLib::Add(ex.Current(), b);
    if (rayons && b.CornerMax().Y() < (yc + 1) * mm) moinsY.Add(ex.Current());
    ++moities;
  }
  if (moities != 2) throw std::runtime_error("boss wall not in two halves");
  BRepTools_Modifier m(part, new BordsEnBSplines(bords, moinsY, rayons ? 1e-6 : 0));
  if (!m.IsDone()) throw std::runtime_error("boss edges not rewritten");
  return m.ModifiedShape(part);
}
}  // namespace

TopoDS_Shape SplitSocle() { return SocleEnDeux(false); }
TopoDS_Shape SplineSocle() { return SocleEnDeux(true); }

TopoDS_Shape Tray() {
  // The pocket, its upright corners R4: tighter than a Ø10 cutter's radius.
  return Unified(Cut(Box(0, 0, -20, 60, 40, 0), UprightEdges(Box(10, 10, -8, 50, 30, 5), 4, false)));
}

TopoDS_Shape BarredTray() {
  // A round bar across the pocket, from one corner's round to the other's.
  return Unified(Fuse(
      Tray(), BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(9 * mm, 11.5 * mm, -4 * mm), gp_Dir(1, 0, 0)), 1 * mm, 42 * mm).Shape()));
}

namespace {
// The tray's block and pocket, the pocket's upright corners rounded r.
TopoDS_Shape TrayRounded(double r) {
  return Cut(Box(0, 0, -20, 60, 40, 0), UprightEdges(Box(10, 10, -8, 50, 30, 5), r, false));
}
}  // namespace

TopoDS_Shape LippedTray() {
  // The lip: a triangle (9, 9), (11.9, 9), (9, 11.9), 1 thick, its edge x + y = 20.9.
  BRepBuilderAPI_MakePolygon p;
  for (const auto& [x, y] : {std::pair{9.0, 9.0}, {11.9, 9.0}, {9.0, 11.9}}) p.Add(gp_Pnt(x * mm, y * mm, -1 * mm));
  p.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  return Unified(Fuse(TrayRounded(1.5), BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, 1 * mm)).Shape()));
}

TopoDS_Shape FloorRoundedTray() { return Unified(RoundLevelEdges(TrayRounded(1.588), -8, 9, 9, 51, 31, 0.5)); }

std::vector<std::array<double, 2>> SleeveProfile() {
  return {{0, -20},  {8, -20},  {8, 0},    {14, 0},   {15, -1},  {15, -22}, {13.5, -22}, {13.5, -26},
          {20, -26}, {20, -36}, {17, -36}, {17, -40}, {20, -40}, {20, -55}, {0, -55}};
}

TopoDS_Shape Sleeve() {
  const auto prof = SleeveProfile();
  BRepBuilderAPI_MakePolygon p;
  for (const auto& [r, z] : prof) p.Add(gp_Pnt(r * mm, 0, z * mm));
  p.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

std::vector<std::array<double, 3>> PinProfile() {
  return {{0, 0, 0},    {6, 0, 0},    {9, -3, 1},   {9, -15, 0}, {12, -25, 0}, {15, -25, 0},
          {15, -32, 0}, {13, -32, 0}, {13, -35, 0}, {15, -35, 0}, {15, -45, 0}, {0, -45, 0}};
}

TopoDS_Shape Pin() {
  const auto prof = PinProfile();
  BRepBuilderAPI_MakeWire w;
  for (size_t i = 0; i < prof.size(); ++i) {
    const auto& a = prof[i];
    const auto& b = prof[(i + 1) % prof.size()];
    const gp_Pnt pa(a[0] * mm, 0, a[1] * mm), pb(b[0] * mm, 0, b[1] * mm);
    if (b[2] != 0) {
      // A quarter round, convex, about the corner (a's r, b's z).
      const gp_Pnt c(a[0] * mm, 0, b[1] * mm);
      const double rr = std::hypot(b[0] - a[0], 0.0) * mm;
      const gp_Pnt mid(c.X() + rr * std::cos(M_PI / 4), 0, c.Z() + rr * std::sin(M_PI / 4));
      w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(pa, mid, pb).Value()).Edge());
    } else {
      w.Add(BRepBuilderAPI_MakeEdge(pa, pb).Edge());
    }
  }
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

TopoDS_Shape Turned(const std::vector<std::array<double, 2>>& profile,
                    const std::vector<std::array<double, 6>>& slots) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& q : profile) poly.Add(gp_Pnt(q[0] * mm, 0, q[1] * mm));
  poly.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  TopoDS_Shape solid = BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
  for (const auto& b : slots)
    solid = BRepAlgoAPI_Cut(solid, BRepPrimAPI_MakeBox(gp_Pnt(b[0] * mm, b[1] * mm, b[2] * mm),
                                                       gp_Pnt(b[3] * mm, b[4] * mm, b[5] * mm))
                                       .Shape())
                .Shape();
  return solid;
}

TopoDS_Shape TurnedRounded(const std::vector<std::array<double, 5>>& profile) {
  BRepBuilderAPI_MakeWire w;
  for (size_t i = 0; i < profile.size(); ++i) {
    const auto& a = profile[i];
    const auto& b = profile[(i + 1) % profile.size()];
    const gp_Pnt pa(a[0] * mm, 0, a[1] * mm), pb(b[0] * mm, 0, b[1] * mm);
    if (b[2] != 0) {
      // The arc's middle: along the bisector of its ends seen from the centre.
      const double ur = a[0] + b[0] - 2 * b[3], uz = a[1] + b[1] - 2 * b[4], l = std::hypot(ur, uz);
      const double rr = std::hypot(a[0] - b[3], a[1] - b[4]);
      const gp_Pnt mid((b[3] + rr * ur / l) * mm, 0, (b[4] + rr * uz / l) * mm);
      w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(pa, mid, pb).Value()).Edge());
    } else {
      w.Add(BRepBuilderAPI_MakeEdge(pa, pb).Edge());
    }
  }
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

TopoDS_Shape PierceSlab() { return Unified(Cut(Box(0, 0, -10, 100, 60, 0), Cylinder(44.9995, 30, 5, -15, 5))); }

TopoDS_Shape WriteStep(const TopoDS_Shape& shape, const std::string& path) {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  Interface_Static::SetCVal("write.step.unit", "MM");
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
  STEPControl_Writer w;
  if (w.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone || w.Write(path.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("STEP not written: " + path);
  STEPControl_Reader r;
  if (r.ReadFile(path.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0)
    throw std::runtime_error("STEP not read: " + path);
  return r.OneShape();
}

// Ten times the session's reach when it names the face through a point (metres).
constexpr double kClearOfEdges = 1e-5;

std::vector<SeenFace> FacesSeenAlong(const TopoDS_Shape& shape, const std::array<double, 3>& axis) {
  const gp_Dir along(axis[0], axis[1], axis[2]);
  std::vector<SeenFace> out;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face f = TopoDS::Face(faces(i));
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    BRepAdaptor_Surface s(f);
    TopoDS_Compound edges;
    BRep_Builder builder;
    builder.MakeCompound(edges);
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) builder.Add(edges, e.Current());
    bool found = false;
    for (double a : {0.5, 0.3, 0.7, 0.1, 0.9}) {
      for (double b : {0.5, 0.3, 0.7, 0.1, 0.9}) {
        const gp_Pnt2d uv(u0 + a * (u1 - u0), v0 + b * (v1 - v0));
        BRepClass_FaceClassifier c(f, uv, 1e-9);
        if (c.State() != TopAbs_IN) continue;
        // A point on an edge (the middle of a plate's bounds on a hole's rim) lies on the
        // neighbouring face too: the session could not tell which face it names.
        BRepExtrema_DistShapeShape edge(BRepBuilderAPI_MakeVertex(s.Value(uv.X(), uv.Y())).Vertex(), edges);
        if (!edge.IsDone() || edge.Value() <= kClearOfEdges) continue;
        BRepLProp_SLProps pr(s, uv.X(), uv.Y(), 1, 1e-9);
        if (!pr.IsNormalDefined()) continue;
        gp_Dir n = pr.Normal();
        if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
        if (n.Dot(along) >= -1e-6)
          out.push_back({{pr.Value().X(), pr.Value().Y(), pr.Value().Z()}, {n.X(), n.Y(), n.Z()}, i});
        found = true;
        break;
      }
      if (found) break;
    }
  }
  return out;
}

std::vector<SeenFace> FacesSeenFromTop(const TopoDS_Shape& shape) { return FacesSeenAlong(shape, {0, 0, 1}); }

std::filesystem::path SharedPart(const std::filesystem::path& sourceDir, const std::string& name) {
  for (std::filesystem::path p = sourceDir; !p.empty() && p != p.root_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "shared" / "parts" / name)) return p / "shared" / "parts" / name;
  return {};
}

}  // namespace userparts
