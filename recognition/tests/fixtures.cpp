/*
 * Builds the solids used by the recognition tests and the scene they are read in. The blob
 * functions model a shape in metres from primitives, sweeps and boolean operations, then serialise
 * it with ShapeToBlob. Scene loads the main block into a part, saves it, inserts it by path into
 * an assembly under a fixed placement and resets the global selection state with that placement.
 * Tests then pick faces by a point in the part frame and use Gen to express expected points in the
 * general frame.
 */
#include "fixtures.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <BRep_Tool.hxx>
#include <unistd.h>

#include <cmath>

#include "cad/cad_internal.h"

namespace formetest {

namespace {

using cad::Cut;
using cad::RoundedRect;

constexpr double kPi = 3.14159265358979323846;

// A profile in the XZ plane (x the radius) turned about the vertical axis through (cx, cy).
TopoDS_Shape Revolution(double cx, double cy, const std::vector<std::pair<double, double>>& rz) {
  // The points are (radius, z) pairs, joined in order and closed back to the first. Profiles that
  // start and end at radius 0 have their closing side on the axis, which makes the turned body
  // solid.
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& [r, z] : rz) poly.Add(gp_Pnt(cx + r, cy, z));
  poly.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1))).Shape();
}

// The bottom edges of a tool (lowest z) filleted with radius r.
TopoDS_Shape FilletBas(const TopoDS_Shape& tool, double zBas, double r) {
  BRepFilletAPI_MakeFillet mk(tool);
  for (TopExp_Explorer ex(tool, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    // f and l receive the curve's parameter range. A degenerated edge has no 3D curve and is
    // skipped.
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    if (c.IsNull()) continue;
    // The midpoint is tested as well as the ends: a closed edge has both ends at one point, and an
    // arc could leave and return to the bottom level while rising in between.
    if (std::fabs(c->Value(f).Z() - zBas) < 1e-9 && std::fabs(c->Value(l).Z() - zBas) < 1e-9 &&
        std::fabs(c->Value((f + l) / 2).Z() - zBas) < 1e-9)
      mk.Add(r, e);
  }
  mk.Build();
  return mk.Shape();
}

// Collects the cutting tools and subtracts them from a 200 x 120 mm block in one cut. Tools run
// past the faces they open through, so no tool face coincides with an outer face of the block
// there.
TopoDS_Shape Construit() {
  const double h = Bloc::kHaut;
  TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.2, 0.12, h)).Shape();
  std::vector<TopoDS_Shape> outils;
  // 45 degree chamfer of 3 mm on the top edge along y = 0.
  {
    // The slanted side follows z = h - 0.003 + y: it meets the front face at 3 mm below the top
    // and the top face at y = 3 mm. The other two sides stay outside the block.
    BRepBuilderAPI_MakePolygon tri(gp_Pnt(-0.01, -0.01, h - 0.003 - 0.01), gp_Pnt(-0.01, 0.013, h + 0.01),
                                   gp_Pnt(-0.01, -0.01, h + 0.01), true);
    const TopoDS_Face f = BRepBuilderAPI_MakeFace(tri.Wire(), true).Face();
    // Sweeps from x = -10 mm to 210 mm, past both ends of the block.
    outils.push_back(BRepPrimAPI_MakePrism(f, gp_Vec(0.22, 0, 0)).Shape());
  }
  // Pocket A with its island; pocket B with a bottom fillet; the slot.
  outils.push_back(Cut(BRepPrimAPI_MakePrism(RoundedRect(0.02, 0.06, 0.08, 0.10, 0.005, 0.02), gp_Vec(0, 0, 0.02)).Shape(),
                       {cad::Cylinder(0.05, 0.08, 0.005, 0.01, 0.025)}));
  // Rounding the tool's convex bottom edges leaves a concave 2 mm round between the pocket's walls
  // and its floor.
  outils.push_back(FilletBas(
      BRepPrimAPI_MakePrism(RoundedRect(0.02, 0.01, 0.08, 0.05, 0.005, 0.02), gp_Vec(0, 0, 0.02)).Shape(), 0.02, 0.002));
  // The slot runs from y = -10 mm to 130 mm, so it is open at both ends and has just two side
  // walls.
  outils.push_back(BRepPrimAPI_MakeBox(gp_Pnt(0.09, -0.01, 0.02), gp_Pnt(0.11, 0.13, 0.05)).Shape());
  // Holes.
  outils.push_back(cad::Cylinder(Bloc::kTraversant[0], Bloc::kTraversant[1], 0.005, -0.01, 0.04));
  outils.push_back(cad::Cylinder(Bloc::kBorgne[0], Bloc::kBorgne[1], 0.004, 0.018, 0.04));
  outils.push_back(FilletBas(cad::Cylinder(Bloc::kBorgneRaccord[0], Bloc::kBorgneRaccord[1], 0.004, 0.018, 0.04), 0.018, 0.001));
  // Tip of a 118 degree drill point: 4 / tan 59 = 2.4034 mm below the cylinder's end at 18 mm, so
  // at about 15.5966 mm.
  const double apex = 0.018 - 0.004 / std::tan(59.0 * kPi / 180);
  outils.push_back(Revolution(Bloc::kPointe[0], Bloc::kPointe[1], {{0, apex}, {0.004, 0.018}, {0.004, 0.04}, {0, 0.04}}));
  // Counterbore: this wide cylinder stops at 24 mm, and the narrower one below goes right through
  // on the same axis.
  outils.push_back(cad::Cylinder(Bloc::kLamage[0], Bloc::kLamage[1], 0.0055, 0.024, 0.04));
  outils.push_back(cad::Cylinder(Bloc::kLamage[0], Bloc::kLamage[1], 0.0033, -0.01, 0.04));
  // Countersink: the radius grows from 3.3 to 16 mm while z rises from 27.3 to 40 mm, 12.7 mm each
  // way, hence 45 degrees per side.
  outils.push_back(Revolution(Bloc::kFraisure[0], Bloc::kFraisure[1],
                              {{0, -0.01}, {0.0033, -0.01}, {0.0033, 0.0273}, {0.0160, 0.04}, {0, 0.04}}));
  // Same construction on a 5 mm radius hole: 10.5 mm out for 10.5 mm up, again 45 degrees,
  // starting at z = 29.5 mm.
  outils.push_back(Revolution(Bloc::kChanfrein[0], Bloc::kChanfrein[1],
                              {{0, -0.01}, {0.005, -0.01}, {0.005, 0.0295}, {0.0155, 0.04}, {0, 0.04}}));
  outils.push_back(cad::Cylinder(Bloc::kCroise[0], Bloc::kCroise[1], 0.005, -0.01, 0.04));
  // A horizontal bore on the same y as the vertical hole before it, so their axes lie in one
  // plane. It leaves through the end at x = 200 mm and spans z from 2 to 14 mm, clear of the
  // block's underside.
  outils.push_back(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.17, Bloc::kCroise[1], 0.008), gp_Dir(1, 0, 0)), 0.006, 0.04).Shape());
  return cad::UnifyFaces(Cut(bloc, outils));
}

}  // namespace

// The process id and the test's name keep tests run in parallel apart. Construct it while a test
// is running, since current_test_info() is null otherwise.
TempDir::TempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Names of parameterised tests contain slashes, which would be taken as directory levels.
  for (auto& c : name)
    if (c == '/') c = '_';
  path_ = std::filesystem::temp_directory_path() / ("vekforme_" + std::to_string(::getpid()) + "_" + name);
  // Clears what an earlier run with the same process id may have left, so the directory starts
  // empty.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

// The error_code overload is used so that a failed removal doesn't throw out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Built on the first call and shared for the rest of the process; the reference stays valid until
// exit.
const std::string& BlocBlob() {
  static const std::string blob = cad::ShapeToBlob(Construit());
  return blob;
}

// Three rotation rows, the translation, the scale 1 and three zeros. Points multiply from the left
// as row vectors, which gives a quarter turn about Z.
std::vector<double> Placement() { return {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0}; }

// Placement worked out by hand, so expected values don't pass through the transform code being
// tested. Change both together. Example: (0.1, 0.02, 0) goes to (0.48, 0.3, 0.1).
std::vector<double> Gen(double x, double y, double z) { return {0.5 - y, 0.2 + x, z + 0.1}; }

// The order matters: loops are reversed before the part is saved, and the part is saved before the
// assembly adds it, because the component is given by its file path.
Scene::Scene(const TempDir& dir, bool reverseLoops) {
  part = app.NewPart();
  part->SetSolid(BlocBlob(), "Bloc");
  if (reverseLoops) part->ReverseLoopOrder(true);
  const std::string path = dir / "bloc.sldprt";
  if (part->SaveAs2(path, 0, false, true) != 0) ADD_FAILURE() << "part not saved";
  assembly = app.NewAssembly();
  comp = assembly->AddComponents({path}, Placement()).at(0);
  NouvelleSelection(comp->GetXform());
}

// Returns the first face in body order within 1e-7 m of a part-frame point, or null when there is
// none.
std::shared_ptr<cad::Face> Scene::FaceAt(double x, double y, double z) const {
  for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
  }
  return nullptr;
}

// The point must lie on a face of the part, and away from its edges for the choice to be
// unambiguous.
forme::RfFace Scene::Pick(double x, double y, double z) const {
  auto f = FaceAt(x, y, z);
  EXPECT_TRUE(f) << "no face at " << x << ", " << y << ", " << z;
  auto r = forme::NewRfFace();
  r->LireFace(f, part, 1);
  return r;
}

// Call before each new selection in a test: the recognition state is global and would otherwise
// carry over. The chain of walls is a separate collection and is emptied item by item from its
// 1-based front.
void NouvelleSelection(const std::vector<double>& xform, const std::string& phase) {
  auto& g = forme::Global();
  g.ClearFaces();
  while (forme::colChaineParois().Count() > 0) forme::colChaineParois().Remove(1);
  g.NumProfil = 0;
  g.EtatLecture = 1;
  g.PhaseSel = phase;
  g.XformComposant = xform;
}

}  // namespace formetest

#include <BRepBuilderAPI_NurbsConvert.hxx>

namespace formetest {

// A 10 mm cube whose faces are flat but stored as NURBS surfaces, for code that tells faces apart
// by their surface type.
std::string BoiteNurbsBlob() {
  const TopoDS_Shape b = BRepPrimAPI_MakeBox(0.01, 0.01, 0.01).Shape();
  return cad::ShapeToBlob(BRepBuilderAPI_NurbsConvert(b).Shape());
}

}  // namespace formetest

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

namespace formetest {

// A 10 mm high prism with three straight sides and a spline front. The curve starts at (80, 20)
// mm, where the third line ends, and finishes at (20, 20), where the first begins, so the wire
// closes.
std::string BossageSplineBlob() {
  const double z = 0.01;
  TColgp_Array1OfPnt pts(1, 5);
  pts.SetValue(1, gp_Pnt(0.08, 0.02, z));
  pts.SetValue(2, gp_Pnt(0.065, 0.008, z));
  pts.SetValue(3, gp_Pnt(0.05, 0.005, z));
  pts.SetValue(4, gp_Pnt(0.035, 0.009, z));
  pts.SetValue(5, gp_Pnt(0.02, 0.02, z));
  // This fits the points within a tolerance, so the inner points guide the curve and need not lie
  // exactly on it.
  Handle(Geom_BSplineCurve) c = GeomAPI_PointsToBSpline(pts).Curve();
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.02, 0.02, z), gp_Pnt(0.02, 0.08, z)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.02, 0.08, z), gp_Pnt(0.08, 0.08, z)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.08, 0.08, z), gp_Pnt(0.08, 0.02, z)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(c).Edge());
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  return cad::ShapeToBlob(BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, 0.01)).Shape());
}

}  // namespace formetest

namespace formetest {

// A 40 x 40 mm pocket, 10 mm deep, with one side pushed 10 mm beyond the block. cote picks the
// open side: 0 is +Y, 1 is -Y, 2 is +X and any other value -X.
std::string PocheOuverteBlob(int cote) {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0.1, 0.03)).Shape();
  gp_Pnt a(0.03, 0.03, 0.02), b(0.07, 0.07, 0.04);
  switch (cote) {
    case 0: b.SetY(0.11); break;
    case 1: a.SetY(-0.01); break;
    case 2: b.SetX(0.11); break;
    default: a.SetX(-0.01); break;
  }
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {BRepPrimAPI_MakeBox(a, b).Shape()})));
}

}  // namespace formetest

#include <BRepAlgoAPI_Fuse.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>

namespace formetest {

// A circle of radius 15 mm about (50, 50) cut by a chord at y = 60 mm, so half the chord is
// sqrt(225 - 100) = 11.18 mm. It becomes a 10 mm deep pocket in a 30 mm block or a 10 mm boss on a
// 10 mm plate.
std::string DBlob(bool poche) {
  const double z = poche ? 0.02 : 0.01, h = std::sqrt(0.015 * 0.015 - 0.01 * 0.01);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.05 + h, 0.06, z), gp_Pnt(0.05 - h, 0.06, z)).Edge());
  // The middle point (50, 35) selects the larger arc, on the far side of the centre from the
  // chord.
  Handle(Geom_TrimmedCurve) arc =
      GC_MakeArcOfCircle(gp_Pnt(0.05 - h, 0.06, z), gp_Pnt(0.05, 0.035, z), gp_Pnt(0.05 + h, 0.06, z));
  w.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
  const TopoDS_Face d = BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
  const TopoDS_Shape forme = BRepPrimAPI_MakePrism(d, gp_Vec(0, 0, poche ? 0.02 : 0.01)).Shape();
  if (poche) {
    const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0.1, 0.03)).Shape();
    return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {forme})));
  }
  const TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0.1, 0.01)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(BRepAlgoAPI_Fuse(plaque, forme).Shape()));
}

}  // namespace formetest

namespace formetest {

// A pocket with one sloping wall: x goes from 58 mm at the floor to 62 mm at the tool's top, hence
// 60 mm at the block's surface. The other three walls are upright.
std::string PocheDepouilleBlob() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  BRepBuilderAPI_MakePolygon p;
  for (const auto& [x, z] : {std::pair{0.02, -0.01}, {0.058, -0.01}, {0.062, 0.01}, {0.02, 0.01}})
    p.Add(gp_Pnt(x, 0.02, z));
  p.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  const TopoDS_Shape poche = BRepPrimAPI_MakePrism(f, gp_Vec(0, 0.03, 0)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {poche})));
}

}  // namespace formetest

namespace formetest {

// haut is the height in z of the rib's top, not its length: -0.005 gives a 5 mm rib on the floor
// at -0.01. The rib stops 30 mm short of the far wall, so the floor stays connected around its
// end.
std::string PocheNervureBlob(double haut) {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  const TopoDS_Shape poche = Cut(bloc, {BRepPrimAPI_MakeBox(gp_Pnt(0.02, 0.02, -0.01), gp_Pnt(0.08, 0.06, 0.01)).Shape()});
  const TopoDS_Shape nervure = BRepPrimAPI_MakeBox(gp_Pnt(0.02, 0.038, -0.01), gp_Pnt(0.05, 0.042, haut)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(BRepAlgoAPI_Fuse(poche, nervure).Shape()));
}

}  // namespace formetest

namespace formetest {

// marche cuts an 8 mm step open on three sides, otherwise a closed 50 x 40 mm pocket 10 mm deep. r
// rounds the bottom edges and rCoin the upright ones; zero leaves them sharp.
std::string FondCongeBlob(bool marche, double r, double rCoin) {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  const TopoDS_Shape outil = marche ? BRepPrimAPI_MakeBox(gp_Pnt(-0.01, -0.01, -0.008), gp_Pnt(0.11, 0.03, 0.01)).Shape()
                                    : BRepPrimAPI_MakeBox(gp_Pnt(0.02, 0.02, -0.01), gp_Pnt(0.07, 0.06, 0.01)).Shape();
  const double zBas = marche ? -0.008 : -0.01;
  if (rCoin > 0) {
    // The upright edges and the bottom's rounded in one go: where the radii are equal the
    // rounds meet in a sphere at each corner of the bottom.
    BRepFilletAPI_MakeFillet mk(outil);
    for (TopExp_Explorer ex(outil, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      double f, l;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
      const double za = c->Value(f).Z(), zb = c->Value(l).Z();
      // A box edge is either upright or level, so its end heights are enough to sort it. Level
      // edges at the top match neither case and stay sharp; they lie above the block.
      if (std::fabs(za - zb) > 1e-9) mk.Add(rCoin, e);
      else if (r > 0 && std::fabs(za - zBas) < 1e-9) mk.Add(r, e);
    }
    mk.Build();
    return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {mk.Shape()})));
  }
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {r > 0 ? FilletBas(outil, zBas, r) : outil})));
}

}  // namespace formetest

namespace formetest {

// A 20 mm radius hub with an arm as wide as its diameter, so the arm's sides are tangent to it.
// Two ribs rise 10 mm from the arm to the hub's top level, the second flush with the arm's side at
// y = 60 mm.
std::string LevierBlob() {
  auto unir = [](const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); };
  auto boite = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  };
  TopoDS_Shape s = unir(cad::Cylinder(0.03, 0.04, 0.02, -0.08, 0), boite(0.03, 0.02, -0.07, 0.14, 0.06, -0.01));
  s = unir(s, boite(0.03, 0.037, -0.01, 0.14, 0.043, 0));
  s = unir(s, boite(0.03, 0.054, -0.01, 0.14, 0.06, 0));
  return cad::ShapeToBlob(cad::UnifyFaces(s));
}

}  // namespace formetest

namespace formetest {

// A 2 mm thick arm sticks out 30 mm from the block's side, with its underside 9 mm above the level
// of the block's base.
std::string SurplombBlob() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.04), gp_Pnt(0.06, 0.08, 0)).Shape();
  const TopoDS_Shape bras = BRepPrimAPI_MakeBox(gp_Pnt(0.06, 0.06, -0.031), gp_Pnt(0.09, 0.08, -0.029)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(BRepAlgoAPI_Fuse(bloc, bras).Shape()));
}

// Two cuts side by side, 10 mm deep up to x = 60 mm and 4 mm deep beyond, which leaves a 6 mm
// riser between their floors.
std::string MarcheBlob() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {BRepPrimAPI_MakeBox(gp_Pnt(-0.01, -0.01, -0.01), gp_Pnt(0.06, 0.03, 0.01)).Shape(),
                                                     BRepPrimAPI_MakeBox(gp_Pnt(0.06, -0.01, -0.004), gp_Pnt(0.11, 0.03, 0.01)).Shape()})));
}

}  // namespace formetest

namespace formetest {

// A round bar of radius 2 mm along X, starting on the block's side at x = 60 mm and overhanging by
// 30 mm.
std::string BarreBlob() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.04), gp_Pnt(0.06, 0.08, 0)).Shape();
  const TopoDS_Shape barre =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.06, 0.07, -0.031), gp_Dir(1, 0, 0)), 0.002, 0.03).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(BRepAlgoAPI_Fuse(bloc, barre).Shape()));
}

}  // namespace formetest

namespace formetest {

// The low shoulder touches the block from y = 10 mm on. The last box widens it towards the front
// but starts at x = 63 mm, leaving a 3 mm gap beside the block for y below 10 mm.
std::string EpauleeEcarteeBlob() {
  auto boite = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  };
  TopoDS_Shape s = BRepAlgoAPI_Fuse(boite(0, 0, -0.04, 0.06, 0.08, 0), boite(0.06, 0.01, -0.04, 0.1, 0.08, -0.03)).Shape();
  s = BRepAlgoAPI_Fuse(s, boite(0.063, -0.003, -0.04, 0.1, 0.08, -0.03)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(s));
}

}  // namespace formetest

namespace formetest {

// A thin tab hangs from the rear block. With poteau, a post and a front bar make a C, the bar
// ending at x = 72 mm, 3 mm before the tab begins; without it a solid block up to x = 60 mm makes
// an L.
std::string BrideBlob(bool poteau) {
  auto boite = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  };
  TopoDS_Shape s = BRepAlgoAPI_Fuse(boite(0, 0.04, -0.04, 0.1, 0.08, 0), boite(0.075, 0.02, -0.035, 0.1, 0.04, -0.03)).Shape();
  if (poteau) {
    s = BRepAlgoAPI_Fuse(s, boite(0, 0.005, -0.04, 0.01, 0.04, 0)).Shape();
    s = BRepAlgoAPI_Fuse(s, boite(0, -0.01, -0.04, 0.072, 0.005, 0)).Shape();
  } else {
    s = BRepAlgoAPI_Fuse(s, boite(0, 0, -0.04, 0.06, 0.04, 0)).Shape();
  }
  return cad::ShapeToBlob(cad::UnifyFaces(s));
}

}  // namespace formetest

namespace formetest {

// A plate with a centred cylinder and two pads 6.35 mm high, placed symmetrically. The pads end
// inside the cylinder: the left one reaches x = 159 mm, while the cylinder begins at 127.1 mm.
std::string SocleBlob() {
  auto boite = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  };
  TopoDS_Shape s = BRepAlgoAPI_Fuse(boite(0, 0, -0.1143, 0.559, 0.356, -0.09525), cad::Cylinder(0.2795, 0.178, 0.1524, -0.09525, 0)).Shape();
  s = BRepAlgoAPI_Fuse(s, boite(0.051, 0.146, -0.09525, 0.159, 0.21, -0.0889)).Shape();
  s = BRepAlgoAPI_Fuse(s, boite(0.4, 0.146, -0.09525, 0.508, 0.21, -0.0889)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(s));
}

}  // namespace formetest

namespace formetest {

// The rib's end shares the plane x = 200 mm with the plate's end. Its other end slopes at 45
// degrees, from (100, 20) to (120, 40) mm in x and z.
std::string NervureAffleureeBlob() {
  const TopoDS_Shape plaque = BRepPrimAPI_MakeBox(gp_Pnt(0, -0.06, 0), gp_Pnt(0.2, 0.06, 0.02)).Shape();
  BRepBuilderAPI_MakePolygon p;
  p.Add(gp_Pnt(0.1, -0.02, 0.02));
  p.Add(gp_Pnt(0.2, -0.02, 0.02));
  p.Add(gp_Pnt(0.2, -0.02, 0.04));
  p.Add(gp_Pnt(0.12, -0.02, 0.04));
  p.Close();
  const TopoDS_Face profil = BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
  const TopoDS_Shape nervure = BRepPrimAPI_MakePrism(profil, gp_Vec(0, 0.04, 0)).Shape();
  return cad::ShapeToBlob(cad::UnifyFaces(BRepAlgoAPI_Fuse(plaque, nervure).Shape()));
}

}  // namespace formetest

namespace formetest {

// The slot is a cavity closed on all sides until the bore opens it from above. Its roof at z = -10
// mm is flat from x = 26 to 34 mm, and the bore, ending at that height, spans 25.5 to 36.5 mm, so
// it overlaps the rounds on both sides.
std::string LamageSurRainureBlob() {
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.04), gp_Pnt(0.06, 0.06, 0)).Shape();
  // The slot's section rounded at its four corners: the edges of the tool that run along Y.
  const TopoDS_Shape rainure = BRepPrimAPI_MakeBox(gp_Pnt(0.023, 0.015, -0.035), gp_Pnt(0.037, 0.045, -0.01)).Shape();
  BRepFilletAPI_MakeFillet mk(rainure);
  for (TopExp_Explorer ex(rainure, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double f, l;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    const gp_Pnt a = c->Value(f), b = c->Value(l);
    // Equal X and Z at both ends means the edge runs along Y, which selects four of the box's
    // twelve edges.
    if (std::fabs(a.X() - b.X()) < 1e-9 && std::fabs(a.Z() - b.Z()) < 1e-9) mk.Add(0.003, e);
  }
  mk.Build();
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, {mk.Shape(), cad::Cylinder(0.031, 0.03, 0.0055, -0.01, 0.01)})));
}

}  // namespace formetest
