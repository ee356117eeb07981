// STEP import and STL export, checked with Open CASCADE's own reader.
#include <BRepPrimAPI_MakeBox.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <TopExp_Explorer.hxx>

#include "cad/cad_internal.h"
#include "cad_test_util.h"
#include "step_translator_scope.h"

namespace {

using cadtest::Faces;
using cadtest::Loops;
using cadtest::Xf;

// Rotation part of a placement, three rows of three. Xf joins it to a translation in metres, while
// the STL figures below are in millimetres.
const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The box starts inside out, so the first node read sets both its ends. A file that can't be read
// leaves triangles at 0 and closed at true, so test triangles before trusting closed.
struct Mesh {
  double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  double volume = 0;
  int triangles = 0;
  bool closed = true;
};

// Box, volume and closedness (every edge shared by two triangles, once each way).
Mesh ReadStl(const std::string& path) {
  Mesh m;
  Handle(Poly_Triangulation) t = RWStl::ReadFile(path.c_str());
  if (t.IsNull()) return m;
  m.triangles = t->NbTriangles();
  std::map<std::pair<int, int>, int> edges;
  // Nodes and triangles are numbered from 1 in Poly_Triangulation, and so are the coordinates in
  // gp_Pnt::Coord, hence k + 1.
  for (int i = 1; i <= t->NbNodes(); ++i) {
    const gp_Pnt p = t->Node(i);
    for (int k = 0; k < 3; ++k) {
      m.box[k] = std::min(m.box[k], p.Coord(k + 1));
      m.box[3 + k] = std::max(m.box[3 + k], p.Coord(k + 1));
    }
  }
  for (int i = 1; i <= t->NbTriangles(); ++i) {
    int n[3];
    t->Triangle(i).Get(n[0], n[1], n[2]);
    const gp_Pnt a = t->Node(n[0]), b = t->Node(n[1]), c = t->Node(n[2]);
    // Signed volume of the tetrahedron between the origin and the triangle. Over a closed mesh
    // with outward normals the parts outside the body cancel and the sum is its volume; inward
    // normals would make it negative.
    m.volume += gp_Vec(a.XYZ()).Dot(gp_Vec(b.XYZ()).Crossed(gp_Vec(c.XYZ()))) / 6;
    // Edges keep their direction: triangle (1, 2, 3) counts 1-2, 2-3 and 3-1, and its neighbour
    // across 1-2 must count 2-1. This works on node numbers, so triangles that meet must share
    // their nodes.
    for (int k = 0; k < 3; ++k) edges[{n[k], n[(k + 1) % 3]}]++;
  }
  for (const auto& [e, count] : edges)
    if (count != 1 || edges.count({e.second, e.first}) == 0 || edges.at({e.second, e.first}) != 1) m.closed = false;
  return m;
}

// The six values are the minimum x, y, z and then the maximum x, y, z.
void ExpectBox(const Mesh& m, std::vector<double> want, double tol) {
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(m.box[k], want[k], tol) << "box " << k;
}

// Plate volume by hand (mm3): block with R8 corners, less pocket with R10 corners and the
// island, holes, counterbore, blind hole with its point.
double PlateVolume() {
  const double pi = 3.14159265358979323846;
  // Rounding four corners to radius r takes (4 - pi) r² off a rectangle: here 9600 - 54.94 =
  // 9545.06 mm2, times 20 gives about 190901 mm3.
  const double block = (120.0 * 80 - (4 - pi) * 64) * 20;
  // The island, radius 8 and 5 high, is metal left standing, so it comes off the pocket's volume:
  // 18513 - 1005 = 17508 mm3.
  const double pocket = (60.0 * 40 - (4 - pi) * 100) * 8 - pi * 64 * 5;
  const double holes = 4 * pi * 4.25 * 4.25 * 20;
  const double cbore = pi * 81 * 6 + pi * 5.5 * 5.5 * 14;
  // The point is a cone with a half angle of 59 degrees, so its height is 3 / tan 59° = 1.80 mm,
  // and it adds about 17 mm3 to the cylinder's 339.
  const double blind = pi * 9 * 12 + pi * 9 * (3 / std::tan(59 * pi / 180)) / 3;
  return block - pocket - holes - cbore - blind;
}

TEST(CadExchange, PlateStlReadBack) {
  EXPECT_NEAR(PlateVolume(), 165640, 0.005 * 165640);  // the drawing's figure
  cadtest::TempDir dir;
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  for (bool binary : {false, true}) {
    app.SetUserPreferenceToggle(69, binary);
    const std::string path = dir / (binary ? "b.stl" : "a.STL");
    ASSERT_EQ(part->SaveAs2(cad::WindowsPath(path), 0, true, true), 0);
    const Mesh m = ReadStl(path);
    // Must come before the check of closed, which an unread file would pass.
    ASSERT_GT(m.triangles, 0);
    // The plate's top lies at z = 0 and its metal goes down to -20.
    ExpectBox(m, {0, 0, -20, 120, 80, 0}, 1e-6);
    EXPECT_TRUE(m.closed);
    // Flat triangles only approach the round walls, so the volume is compared within 0.5 %, the
    // box within 1e-6.
    EXPECT_NEAR(m.volume, PlateVolume(), 0.005 * PlateVolume());
    std::ifstream in(path);
    std::string first;
    in >> first;
    // An ASCII STL opens with the word "solid"; the binary one must not, or readers could take it
    // for text.
    EXPECT_EQ(first == "solid", !binary);
  }
  // As a copy: the part keeps its own (empty) path.
  EXPECT_EQ(part->GetPathName(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(CadExchange, AssemblyStlFramesAndShownComponents) {
  cadtest::TempDir dir;
  cad::Application app;
  const std::string plate = dir / "Plaque.sldprt";
  ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(plate, 0, false, true), 0);
  auto a = app.NewAssembly();
  // One flat list holds 16 values per component, in the order of the paths.
  auto comps = a->AddComponents({plate, plate}, [] {
    auto v = Xf(kIdentity, {0, 0, 0});
    auto w = Xf(kIdentity, {0.5, 0, 0});
    v.insert(v.end(), w.begin(), w.end());
    return v;
  }());
  app.SetUserPreferenceToggle(70, false);  // assembly frame
  ASSERT_EQ(a->SaveAs2(dir / "tout.stl", 0, true, true), 0);
  // The second plate sits 0.5 m along x, so the box ends at 500 + 120 = 620 mm.
  ExpectBox(ReadStl(dir / "tout.stl"), {0, 0, -20, 620, 80, 0}, 1e-6);
  comps[1]->Select(false);
  a->HideComponent2();
  ASSERT_EQ(a->SaveAs2(dir / "toujours.stl", 0, true, true), 0);  // hidden still exported
  ExpectBox(ReadStl(dir / "toujours.stl"), {0, 0, -20, 620, 80, 0}, 1e-6);
  // With this toggle on, the hidden second plate is left out and the box shrinks back to 120 mm.
  app.SetUserPreferenceToggle(72, true);
  ASSERT_EQ(a->SaveAs2(dir / "montres.stl", 0, true, true), 0);
  ExpectBox(ReadStl(dir / "montres.stl"), {0, 0, -20, 120, 80, 0}, 1e-6);
  // Nothing to export: 1 and no file.
  comps[0]->Select(false);
  a->HideComponent2();
  EXPECT_EQ(a->SaveAs2(dir / "rien.stl", 0, true, true), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "rien.stl"));
  EXPECT_EQ(a->SaveAs2(dir / "absent/x.stl", 0, true, true), 1);
}

TEST(CadExchange, StepImportKeepsTheInventory) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  cad::Application app;
  auto plate = cad::NewSamplePart(app, "Plaque");
  const std::string path = dir / "plaque.step";
  cadtest::WriteStep(*plate, path);
  int errors = 0;
  auto doc = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(path, 1, false, false, false, true, errors));
  ASSERT_TRUE(doc) << app.LastError();
  EXPECT_EQ(errors, 0);
  int faces = 0, loops = 0, uses = 0, cones = 0;
  for (const auto& f : Faces(doc->body())) {
    ++faces;
    cones += f->GetSurface()->IsCone();
    for (const auto& l : Loops(f)) {
      ++loops;
      // An edge counts once in each loop that holds it, so one between two faces counts twice.
      uses += static_cast<int>(l->GetEdges().size());
    }
  }
  EXPECT_EQ(faces, 30);
  EXPECT_EQ(loops, 53);
  EXPECT_EQ(uses, 128);
  EXPECT_EQ(cones, 1);
  double x, y, z;
  ASSERT_TRUE(doc->body()->GetExtremePoint(1, 1, 0, x, y, z));
  // The farthest point along (1, 1, 0) is on the R8 corner centred at x = 112 mm: 0.112 + 0.008 /
  // √2 = 0.11766 m.
  EXPECT_NEAR(x, 0.112 + 0.008 / std::sqrt(2.0), 1e-9);
  int solids = 0;
  for (auto f = doc->FirstFeature(); f; f = f->GetNextFeature()) solids += f->GetTypeName() == "Solid";
  EXPECT_EQ(solids, 1);
  // One document per file.
  EXPECT_EQ(app.OpenDoc3(cad::WindowsPath(path), 1, false, false, false, true, errors), doc);
}

TEST(CadExchange, StepWithoutASolidOpensNothing) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  cad::Application app;
  auto part = app.NewPart();
  // A lone face of a box.
  TopoDS_Shape box = BRepPrimAPI_MakeBox(0.01, 0.01, 0.01).Shape();
  TopExp_Explorer fx(box, TopAbs_FACE);
  // The body is set directly on the part, which gives WriteStep a shape with a face and no solid.
  part->topo_ = cad::BuildTopo(fx.Current());
  const std::string path = dir / "face.stp";
  cadtest::WriteStep(*part, path);
  int errors = 0;
  EXPECT_EQ(app.OpenDoc3(path, 1, false, false, false, true, errors), nullptr);
  EXPECT_NE(errors, 0);
  EXPECT_NE(app.LastError().find("face.stp"), std::string::npos);
}

}  // namespace
