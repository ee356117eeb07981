// STEP files through the translator run in a child process: the checks on the file's text, our
// own plate and assembly translated (the assembly's placements against Open CASCADE's own
// reading), and broken files refused whole with their reasons, leaving nothing open or written.
#include <sqlite3.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <Geom_BSplineSurface.hxx>
#include <ShapeAlgo.hxx>
#include <ShapeAlgo_AlgoContainer.hxx>
#include <ShapeAlgo_ToolContainer.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Trsf.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <QProcess>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "cad_test_util.h"
#include "step_fixtures.h"
#include "step_analytic.h"
#include "step_precheck.h"
#include "step_repair.h"
#include "step_translator_scope.h"

namespace fs = std::filesystem;

namespace {

const char* kHead =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('a','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";

TEST(StepPrecheck, RefusesWhatTheReaderMustNotSee) {
  const std::string head = kHead;
  const std::string ap214 = "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }";
  auto schema = [&](const std::string& name) { return std::string(kHead).replace(head.find(ap214), ap214.size(), name); };
  const std::string end = "ENDSEC;\nEND-ISO-10303-21;\n";
  const struct {
    std::string text, why;
  } cases[] = {
      {"", "fichier vide"},
      {" \r\n\t", "fichier vide"},
      {"solid cube\nfacet normal 0 0 1\n", "ce n'est pas un fichier d'échange STEP (en-tête ISO-10303-21 absent)"},
      // A '#' inside a text or a comment is no reference.
      {head + "#1=CARTESIAN_POINT('#7',(0.,0.,0.));\n/* #9 */#2=DIRECTION('',(0.,0.,1.));\n" + end, ""},
      {head + "#10 = AXIS2_PLACEMENT_3D('',#11,#12,$);\n#11=CARTESIAN_POINT('',(0.,0.,0.));\n" + end,
       "1 référence non résolue"},
      {head + "#10=AXIS2_PLACEMENT_3D('',#11,#12,#13);\n#11=CARTESIAN_POINT('',(0.,0.,0.));\n" + end,
       "2 références non résolues"},
      // Numbers far apart (looked up otherwise than dense ones), and one past the last defined.
      {head + "#10=AXIS2_PLACEMENT_3D('',#900000000000,$,$);\n#900000000000=CARTESIAN_POINT('',(0.,0.,0.));\n" + end, ""},
      {head + "#10=AXIS2_PLACEMENT_3D('',#900000000000,#12,$);\n#900000000000=CARTESIAN_POINT('',(0.,0.,0.));\n" + end,
       "1 référence non résolue"},
      {head + "#10=AXIS2_PLACEMENT_3D('',#11,#12,$);\n#11=CARTESIAN_POINT('',(0.,0.,0.));#12=DIRECTION('',(0.,0.,1.));\n"
              "#13=VECTOR('',#14,1.);\n" + end,
       "1 référence non résolue"},
      {head + "#1=CARTESIAN_POINT('',(0.,0.,0.));\n", "fichier tronqué : la fin END-ISO-10303-21 manque"},
      {head + end, "aucune entité dans la section DATA"},
      {schema("IFC2X3") +
           "#1=IFCPERSON($,$,'',$,$,$,$,$);\n" + end,
       "schéma IFC2X3 : ni AP203, ni AP214, ni AP242"},
      {schema("CONFIG_CONTROL_DESIGN") +
           "#1=CARTESIAN_POINT('',(0.,0.,0.));\n" + end,
       ""},
      {schema("AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }") +
           "#1=CARTESIAN_POINT('',(0.,0.,0.));\n" + end,
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stepcheck::Refusal(c.text), c.why) << c.text;
}

// The plate with its round faces, and with every face as a B-spline: the same solid comes back,
// its planes and cylinders as such.
TEST(StepImport, PlateComesBackWithItsPlanesAndCylinders) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  for (bool bspline : {false, true}) {
    SCOPED_TRACE(bspline ? "B-spline" : "analytic");
    cad::Application app;
    const std::string path = dir / (bspline ? "plaque_bspline.step" : "plaque.step");
    stepfix::WritePlate(path, bspline);
    int errors = 0;
    auto doc = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(path, 1, false, false, false, true, errors));
    ASSERT_TRUE(doc) << app.LastError();
    int faces = 0, planes = 0, cylinders = 0, circles = 0, lines = 0, others = 0;
    std::map<int, int> radii;  // cylinders by radius in 0.1 mm
    for (const auto& f : cadtest::Faces(doc->body())) {
      ++faces;
      auto s = f->GetSurface();
      if (s->IsPlane()) ++planes;
      if (s->IsCylinder()) {
        ++cylinders;
        ++radii[static_cast<int>(std::lround(s->CylinderParams()[6] * 1e4))];
      }
      for (const auto& l : cadtest::Loops(f))
        for (const auto& e : l->GetEdges()) {
          auto c = e->GetCurve();
          if (!c) continue;
          if (c->IsLine()) ++lines;
          else if (c->IsCircle()) ++circles;
          else ++others;
        }
    }
    // 6 of the block, the pocket's floor, 4 walls and 4 corners, the island's top and wall, the
    // hole, the counterbore and its floor, the boss's wall and top.
    EXPECT_EQ(faces, 22);
    EXPECT_EQ(planes, 14);
    EXPECT_EQ(cylinders, 8);
    EXPECT_EQ(radii, (std::map<int, int>{{45, 1}, {50, 4}, {70, 1}, {80, 2}}));
    EXPECT_EQ(others, 0);
    EXPECT_GT(circles, 0);
    EXPECT_GT(lines, 0);
    double x, y, z;
    ASSERT_TRUE(doc->body()->GetExtremePoint(0, 0, 1, x, y, z));
    EXPECT_NEAR(z, stepfix::kBossTop, 1e-9);
  }
}

// The solids whose crossing edges the repair must look for: two edges of one wire that do not
// follow each other, or two edges of two wires of one face, cross or their boxes meet. The top
// and bottom circles of a cylinder lie on two heights, whatever period apart their parameters
// are; a notch's edges keep apart; a hole well inside its face keeps off the outer wire.
TEST(StepRepair, LooksForCrossingsOnlyWhereEdgesMayCross) {
  auto prism = [](std::vector<gp_Pnt> points) {
    BRepBuilderAPI_MakePolygon poly;
    for (const auto& p : points) poly.Add(p);
    poly.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), poly.Wire(), true).Face(), gp_Vec(0, 0, 5))
        .Shape();
  };
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp::DZ()), 2, 12).Shape();
  const struct {
    const char* what;
    TopoDS_Shape shape;
    bool inWire, acrossWires, settled;
  } cases[] = {
      {"cylinder", cylinder, false, false, true},
      {"block with a hole", BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), cylinder).Shape(), false, false, true},
      {"notched block", prism({{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {20, 20, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}}),
       false, false, true},
      {"bow tie", prism({{0, 0, 0}, {20, 10, 0}, {20, 0, 0}, {0, 10, 0}}), true, false, true},
      // Its hole's wall, swept from one closed edge, has its four edges through one vertex: the
      // edges that do not follow each other meet there.
      {"hole across a side", stepfix::CrossingWires(), true, true, false},
      {"hole the wrong way round", stepfix::WrongWayHole(), true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(steprepair::MayCross(c.shape), c.inWire) << c.what;
    EXPECT_EQ(steprepair::WiresMayMeet(c.shape), c.acrossWires) << c.what;
    EXPECT_EQ(steprepair::OrientationSettled(c.shape), c.settled) << c.what;
  }
}

// Faces of one surface and edges of one curve are merged at import only where some may be:
// two faces meeting at an edge on one plane (two blocks side by side), not a block with a hole.
TEST(StepAnalytic, MergesOnlyWhereFacesOrEdgesMayJoin) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  const TopoDS_Shape holed =
      BRepAlgoAPI_Cut(block, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp::DZ()), 2, 12).Shape()).Shape();
  const TopoDS_Shape pair = BRepAlgoAPI_Fuse(block, BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 10, 10, 10).Shape()).Shape();
  EXPECT_FALSE(stepanalytic::MayMerge(block));
  EXPECT_FALSE(stepanalytic::MayMerge(holed));
  EXPECT_TRUE(stepanalytic::MayMerge(pair));
  EXPECT_FALSE(stepanalytic::MayMerge(cad::UnifyFaces(pair)));
}

// A block 40 x 20 x 10 mm with a through hole of radius 5 mm at its centre, the hole's faces
// and edges B-splines (the cut keeps the tool's surfaces), as another CAD system may write
// them: its top and bottom are planes bounded by a B-spline circle.
TopoDS_Shape BlockWithBSplineHole() {
  const TopoDS_Shape tool =
      BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.02, 0.01, -0.001), gp::DZ()), 0.005, 0.012).Shape(), true)
          .Shape();
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(0.04, 0.02, 0.01).Shape(), tool).Shape();
}

int CountOf(const TopoDS_Shape& s, TopAbs_ShapeEnum kind) {
  int n = 0;
  for (TopExp_Explorer x(s, kind); x.More(); x.Next()) ++n;
  return n;
}

int BSplineFaces(const TopoDS_Shape& s) {
  int n = 0;
  for (TopExp_Explorer x(s, TopAbs_FACE); x.More(); x.Next()) {
    TopLoc_Location loc;
    if (BRep_Tool::Surface(TopoDS::Face(x.Current()), loc)->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) ++n;
  }
  return n;
}

// The volume the conversion compares before and after, on planes bounded by B-spline curves,
// on B-spline faces throughout and on the converted solid, placed anywhere:
// 40 x 20 x 10 - pi 5^2 10 = 7214.6018 mm3. The cut leaves the hole's edges within a tenth of a
// micrometre of the circle, so the converted solid (circles through their points) keeps that
// volume within the conversion's share (1e-5) only, and the solid as read is left as it was.
TEST(StepAnalytic, VolumeOfSolidsAsReadAndConverted) {
  ShapeAlgo::Init();
  steprepair::Install();
  const double expected = (40 * 20 * 10 - M_PI * 25 * 10) * 1e-9;
  const TopoDS_Shape holed = BlockWithBSplineHole();
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(0.01, 0, 0), gp_Dir(1, 1, 0)), 2.0);
  move.SetTranslation(gp_Vec(0.3, -0.2, 0.5));
  const struct {
    const char* what;
    TopoDS_Shape shape;
    int bsplineFaces;
  } cases[] = {
      {"hole of B-splines", holed, 1},
      {"every face a B-spline", BRepBuilderAPI_NurbsConvert(holed, true).Shape(), 7},
      {"turned and moved", holed.Moved(TopLoc_Location(move * turn)), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BSplineFaces(c.shape), c.bsplineFaces);
    EXPECT_NEAR(stepanalytic::Volume(c.shape), expected, 1e-7 * expected);
    const TopoDS_Shape converted = stepanalytic::ToAnalytic(c.shape, 1e-6);
    EXPECT_EQ(BSplineFaces(converted), 0);
    EXPECT_TRUE(BRepCheck_Analyzer(converted).IsValid());
    EXPECT_NEAR(stepanalytic::Volume(converted), expected, 1e-5 * expected);
    EXPECT_NEAR(stepanalytic::Volume(c.shape), expected, 1e-7 * expected);
  }
}

// The repair with its answers kept (steprepair::KeptReShape) gives, to the byte, what it gives
// with its record alone, and reports the same: on faces it splits where their wires cross, on a
// hole it turns round, on a block whose B-spline hole it completes. Each repair gets a shape of
// its own, as the repair completes edges in place.
TEST(StepRepair, KeptAnswersRepairAsTheRecordAlone) {
  ShapeAlgo::Init();
  steprepair::Install();
  const struct {
    const char* what;
    std::function<TopoDS_Shape()> make;
  } cases[] = {
      {"hole across a side", [] { return BRepBuilderAPI_NurbsConvert(stepfix::CrossingWires(), true).Shape(); }},
      {"hole the wrong way round", [] { return stepfix::WrongWayHole(); }},
      {"block with a B-spline hole", [] { return BlockWithBSplineHole(); }},
      {"block of B-splines", [] { return BRepBuilderAPI_NurbsConvert(BlockWithBSplineHole(), true).Shape(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto repair = [&](bool kept, bool& done) {
      const Handle(ShapeFix_Shape) fix = ShapeAlgo::AlgoContainer()->ToolContainer()->FixShape();
      if (kept) fix->SetContext(new steprepair::KeptReShape);
      fix->Init(c.make());
      fix->SetPrecision(1e-6);
      fix->SetMaxTolerance(1e-4);
      fix->Perform();
      done = fix->Status(ShapeExtend_DONE);
      std::ostringstream out;
      BRepTools::Write(fix->Shape(), out);
      return out.str();
    };
    bool doneAlone = false, doneKept = false;
    const std::string alone = repair(false, doneAlone), kept = repair(true, doneKept);
    EXPECT_TRUE(doneAlone);
    EXPECT_EQ(doneKept, doneAlone);
    EXPECT_TRUE(kept == alone);
  }
}

// A solid whose shell is open (the block above without its bottom) is kept as it is: the
// repair would make a valid shell of it, which is no solid.
TEST(StepAnalytic, OpenSolidIsKeptAsRead) {
  ShapeAlgo::Init();
  steprepair::Install();
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (TopExp_Explorer x(BlockWithBSplineHole(), TopAbs_FACE); x.More(); x.Next()) {
    double top = 0;
    for (TopExp_Explorer v(x.Current(), TopAbs_VERTEX); v.More(); v.Next())
      top = std::max(top, BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Z());
    if (top > 1e-9) b.Add(shell, x.Current());
  }
  TopoDS_Solid open;
  b.MakeSolid(open);
  b.Add(open, shell);
  ASSERT_EQ(CountOf(open, TopAbs_FACE), 6);
  const double asRead = stepanalytic::Volume(open);
  const TopoDS_Shape kept = stepanalytic::ToAnalytic(open, 1e-6);
  EXPECT_TRUE(kept.IsSame(open));
  EXPECT_NEAR(stepanalytic::Volume(kept), asRead, 1e-9 * std::fabs(asRead));
  EXPECT_EQ(BSplineFaces(kept), 1);
  EXPECT_EQ(CountOf(kept, TopAbs_SOLID), 1);
}

// Faces of one plane meeting at an edge come back as one: the block of two cubes has 6 faces.
TEST(StepImport, SplitFacesAreMerged) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  stepfix::WriteSplitBlock(dir / "cubes.step");
  cad::Application app;
  int errors = 0;
  auto doc = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(dir / "cubes.step", 1, false, false, false, true, errors));
  ASSERT_TRUE(doc) << app.LastError();
  EXPECT_EQ(cadtest::Faces(doc->body()).size(), 6u);
}

// Faulty faces are repaired at import as Open CASCADE repairs them, and the solid comes back
// valid. The bow tie's top and bottom are each split at the crossing into two triangles, four
// side faces besides (8); the block's top and bottom, crossed by its hole, are each split in
// two, its four sides and the hole's wall besides (9); the block whose hole runs the wrong way
// keeps its 7 faces, the hole turned round. Left unrepaired, the first two keep 6 and 7 faces,
// and none is valid.
TEST(StepImport, FaultyFacesAreRepaired) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  stepfix::WriteCrossedWire(dir / "noeud.step");
  stepfix::WriteCrossingWires(dir / "trou.step");
  stepfix::WriteWrongWayHole(dir / "envers.step");
  const struct {
    const char* file;
    size_t faces;
    int triangles;  // faces of one loop of three edges; -1: not counted
  } cases[] = {{"noeud.step", 8, 4}, {"trou.step", 9, -1}, {"envers.step", 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    cad::Application app;
    int errors = 0;
    auto doc = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(dir / c.file, 1, false, false, false, true, errors));
    ASSERT_TRUE(doc) << app.LastError();
    EXPECT_EQ(cadtest::Faces(doc->body()).size(), c.faces);
    TopoDS_Shape shape;
    ASSERT_TRUE(cad::BlobToShape(doc->SolidBlob(), shape));
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    int triangles = 0;
    for (const auto& f : cadtest::Faces(doc->body()))
      if (cadtest::Loops(f).size() == 1 && cadtest::Loops(f).front()->GetEdges().size() == 3) ++triangles;
    if (c.triangles >= 0) EXPECT_EQ(triangles, c.triangles);
  }
}

void ExpectSameXform(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_GE(got.size(), 12u) << what;
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

TEST(StepImport, AssemblyOpensWithItsComponentsNamedAndPlaced) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  const std::string path = dir / "ensemble.step";
  stepfix::WriteAssembly(path);
  cad::Application app;
  int errors = 0;
  auto doc = app.OpenDoc3(path, 2, false, false, false, true, errors);
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc);
  ASSERT_TRUE(a) << app.LastError();
  // As a part document was asked: the file holds an assembly, it opens as one.
  EXPECT_EQ(app.OpenDoc3(path, 1, false, false, false, true, errors), doc);
  std::map<std::string, std::vector<double>> got;
  for (const auto& c : a->AllComponents()) got[c->Name()] = c->GetXform();
  std::vector<std::string> names;
  for (const auto& [n, x] : got) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"Axe-1", "Bloc-1", "Sous-ensemble-1", "Sous-ensemble-1/Axe-1",
                                             "Sous-ensemble-1/Bloc-1"}));
  // Open CASCADE's own reading of the file, instance by instance.
  const auto want = stepfix::ReadPlacements(path);
  ASSERT_EQ(want.size(), 4u);
  for (const auto& w : want) {
    ASSERT_TRUE(got.count(w.path)) << w.path;
    ExpectSameXform(got[w.path], w.xform, w.path);
  }
  // Worked by hand: the axis inside the sub-assembly (turned 30 degrees about z and moved to
  // (200, 30, 5) mm), itself lying along -y at (20, 10, 10) mm: its origin at
  // (200 + 20 cos 30 - 10 sin 30, 30 + 20 sin 30 + 10 cos 30, 15) mm, its own z axis along
  // (sin 30, -cos 30, 0), -y turned.
  const auto& axe = got["Sous-ensemble-1/Axe-1"];
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  EXPECT_NEAR(axe[9], 0.200 + 0.020 * c - 0.010 * s, 1e-12);
  EXPECT_NEAR(axe[10], 0.030 + 0.020 * s + 0.010 * c, 1e-12);
  EXPECT_NEAR(axe[11], 0.015, 1e-12);
  EXPECT_NEAR(axe[6], s, 1e-12);
  EXPECT_NEAR(axe[7], -c, 1e-12);
  EXPECT_NEAR(axe[8], 0, 1e-12);
  // Nothing written beside the STEP file until the assembly is saved.
  EXPECT_FALSE(fs::exists(dir / "Bloc.sldprt"));
  EXPECT_EQ(a->ComponentByPath("Axe-1")->GetModelDoc(), a->ComponentByPath("Sous-ensemble-1/Axe-1")->GetModelDoc());

  // Saved under a path, closed and opened again: the same components at the same places, each
  // distinct part saved once beside it, the sub-assembly as an assembly document.
  ASSERT_EQ(a->SaveAs2(dir / "ensemble.SLDASM", 0, false, true), 0) << app.LastError();
  EXPECT_TRUE(fs::exists(dir / "Bloc.sldprt"));
  EXPECT_TRUE(fs::exists(dir / "Axe.sldprt"));
  EXPECT_TRUE(fs::exists(dir / "Sous-ensemble.SLDASM"));
  app.CloseDocument(dir / "ensemble.SLDASM");
  EXPECT_TRUE(app.docs_.empty());
  auto again = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      app.OpenDoc3(dir / "ensemble.SLDASM", 2, false, false, false, true, errors));
  ASSERT_TRUE(again) << app.LastError();
  for (const auto& w : want) {
    auto k = again->ComponentByPath(w.path);
    ASSERT_TRUE(k) << w.path;
    ExpectSameXform(k->GetXform(), w.xform, w.path + " reopened");
  }
}

namespace {

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The component paths an assembly file stores, sorted.
std::vector<std::string> StoredPaths(const fs::path& file) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT path FROM components ORDER BY pos", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// A STEP assembly opened from a folder of someone else's: nothing is written there. Its parts
// wait in a folder of ours, and go beside the assembly when it is first saved, under free names
// (a file there, in any case, is kept); the assembly's folder then holds all it needs.
TEST(StepImport, AssemblyPartsGoBesideTheAssemblyWhenItIsFirstSaved) {
  cadtest::TempDir temp;
  const fs::path dir = temp.path();
  cadtest::ScopedStepTranslator translator;
  fs::create_directories(dir / "autre");
  fs::create_directories(dir / "atelier");
  stepfix::WriteAssembly((dir / "autre" / "ensemble.step").string());
  { std::ofstream(dir / "atelier" / "BLOC.sldprt") << "le bloc de l'utilisateur"; }
  std::string staging;
  {
    cad::Application app;
    int errors = 0;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        app.OpenDoc3((dir / "autre" / "ensemble.step").string(), 2, false, false, false, true, errors));
    ASSERT_TRUE(a) << app.LastError();
    EXPECT_EQ(FilesIn(dir / "autre"), std::vector<std::string>{"ensemble.step"});
    staging = app.StagingFolder();
    EXPECT_EQ(FilesIn(staging), (std::vector<std::string>{"Axe.sldprt", "Bloc.sldprt", "Sous-ensemble.SLDASM"}));

    ASSERT_EQ(a->SaveAs2((dir / "atelier" / "ensemble.SLDASM").string(), 0, false, true), 0) << app.LastError();
    EXPECT_EQ(FilesIn(dir / "autre"), std::vector<std::string>{"ensemble.step"});
    EXPECT_EQ(FilesIn(dir / "atelier"), (std::vector<std::string>{"Axe.sldprt", "BLOC.sldprt", "Bloc-2.sldprt",
                                                                   "Sous-ensemble.SLDASM", "ensemble.SLDASM"}));
    std::ifstream kept(dir / "atelier" / "BLOC.sldprt");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "le bloc de l'utilisateur");
    EXPECT_TRUE(FilesIn(staging).empty());
    // Every component beside the assembly that holds it.
    EXPECT_EQ(StoredPaths(dir / "atelier" / "ensemble.SLDASM"),
              (std::vector<std::string>{"Axe.sldprt", "Bloc-2.sldprt", "Sous-ensemble.SLDASM"}));
    EXPECT_EQ(StoredPaths(dir / "atelier" / "Sous-ensemble.SLDASM"),
              (std::vector<std::string>{"Axe.sldprt", "Bloc-2.sldprt"}));
    EXPECT_EQ(a->ComponentByPath("Sous-ensemble-1/Axe-1")->path_, (dir / "atelier" / "Axe.sldprt").string());
    EXPECT_EQ(a->ComponentByPath("Bloc-1")->GetModelDoc()->path_, (dir / "atelier" / "Bloc-2.sldprt").string());
  }
  EXPECT_FALSE(fs::exists(staging));
  cad::Application app;
  int errors = 0;
  auto again = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      app.OpenDoc3((dir / "atelier" / "ensemble.SLDASM").string(), 2, false, false, false, true, errors));
  ASSERT_TRUE(again) << app.LastError();
  EXPECT_EQ(app.LastError(), "");
  EXPECT_EQ(again->AllComponents().size(), 5u);
}

// A solid beside construction geometry (curves and points in a product of their own): the solid
// opens, the rest is left out and the log says so; the construction geometry alone stays refused.
TEST(StepImport, SolidBesideCurvesAndPointsOpensWithoutThem) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  stepfix::WriteSolidWithWireframe(dir / "avec.step", true);
  stepfix::WriteSolidWithWireframe(dir / "sans.step", false);
  {
    cad::Application app;
    std::vector<std::string> printed;
    app.step_printing_ = [&](const std::string& l) { printed.push_back(l); };
    int errors = 0;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(dir / "avec.step", 2, false, false, false, true, errors));
    ASSERT_TRUE(a) << app.LastError();
    std::vector<std::string> names;
    for (const auto& c : a->AllComponents()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Plaque-1"}));
    auto body = a->ComponentByPath("Plaque-1")->GetBody();
    ASSERT_TRUE(body);
    double x, y, z;
    ASSERT_TRUE(body->GetExtremePoint(0, 0, 1, x, y, z));
    EXPECT_NEAR(z, stepfix::kBossTop, 1e-9);
    bool dit = false;
    for (const auto& l : printed) dit = dit || l.find("élément sans solide laissé de côté : COMPOUND") != std::string::npos;
    EXPECT_TRUE(dit);
  }
  cad::Application app;
  int errors = 0;
  EXPECT_EQ(app.OpenDoc3(dir / "sans.step", 2, false, false, false, true, errors), nullptr);
  EXPECT_NE(app.LastError().find("fichier STEP illisible : aucun solide"), std::string::npos) << app.LastError();
}

// One product whose representation is related to a solid's and to its curves' (as two commercial
// CAD systems write a part), or to two solids', or holds two solids itself: one part, named after
// the product, with all its solids; the curves and points left out said in the log. Alone in its
// file the part takes the file's name, as any one-part file.
TEST(StepImport, OneProductIsOnePartWithAllItsSolids) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  using stepfix::Product;
  const struct {
    Product what;
    bool inAssembly;
    bool block;           // the block beside the plate, up to x 150 mm
    const char* leftOut;  // the log's line, "" when nothing is left out
  } cases[] = {
      {Product::SolidAndCurves, false, false, "élément sans solide laissé de côté : Bride : 3 courbes, 2 points"},
      {Product::SolidAndCurves, true, false, "élément sans solide laissé de côté : Bride : 3 courbes, 2 points"},
      {Product::TwoSolids, false, true, ""},
      {Product::TwoSolids, true, true, ""},
      {Product::TwoSolidsOneRepresentation, false, true, ""},
      {Product::TwoSolidsOneRepresentation, true, true, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(n));
    const std::string path = dir / ("bride" + std::to_string(++n) + ".step");
    stepfix::WriteOneProduct(path, c.what, c.inAssembly);
    cad::Application app;
    std::vector<std::string> printed;
    app.step_printing_ = [&](const std::string& l) { printed.push_back(l); };
    int errors = 0;
    auto doc = app.OpenDoc3(path, 1, false, false, false, true, errors);
    ASSERT_TRUE(doc) << app.LastError();
    std::shared_ptr<cad::PartDoc> part;
    if (c.inAssembly) {
      auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc);
      ASSERT_TRUE(a);
      std::vector<std::string> names;
      for (const auto& k : a->AllComponents()) names.push_back(k->Name());
      EXPECT_EQ(names, (std::vector<std::string>{"Bride-1"}));
      part = std::dynamic_pointer_cast<cad::PartDoc>(a->ComponentByPath("Bride-1")->GetModelDoc());
      ASSERT_TRUE(part);
      EXPECT_EQ(part->Title(), "Bride.sldprt");
    } else {
      part = std::dynamic_pointer_cast<cad::PartDoc>(doc);
      ASSERT_TRUE(part) << "opened as an assembly";
      EXPECT_EQ(part->Title(), "bride" + std::to_string(n));
    }
    ASSERT_TRUE(part->body());
    double x, y, z;
    ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, 1, x, y, z));
    EXPECT_NEAR(z, stepfix::kBossTop, 1e-9);
    ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
    EXPECT_NEAR(x, c.block ? 0.150 : 0.120, 1e-9);
    std::string said;
    for (const auto& l : printed)
      if (l.find("sans solide") != std::string::npos) said += l;
    EXPECT_EQ(said, c.leftOut);
  }
}

// A part written in AP203 as CAD systems write one, by hand: the product's representation tied
// to its solid's and to its supplemental curves' by shape representation relationships, in the
// ways they are written. The solid is the part, where the file puts it, and the curves are left
// aside with a line of the log: 3 curves, the line, the arc and the polyline (one curve of two
// segments). The box x 0..40, y 0..20, z 0..10 has 6 faces; with its far side notched by a step
// of 0.00005 mm, 8 (the step's side face 0.00005 x 10 mm, its edges 0.00005 x sqrt 2 = 0.000071
// mm long, under Open CASCADE's confusion distance read in metres, 0.0001 mm, and over the
// file's precision, 0.00001 mm). Where the reader's transfer of the product leaves the solid out
// (its relationship carrying a placement, or the product's shape defined by its curves'
// representation), or the reading in metres loses it (the notch), the part was refused "la pièce
// Bloc n'a aucun solide", while Open CASCADE's reader reads the notched solid in millimetres.
TEST(StepImport, Ap203SolidBesideCurvesIsThePart) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  const auto with = [](auto set) {
    stepfix::Ap203Part how;
    set(how);
    return how;
  };
  const char* curves = "élément sans solide laissé de côté : Bloc : 3 courbes";
  const struct {
    const char* what;
    stepfix::Ap203Part how;
    size_t faces;
    double x0, x1, z1;  // the solid's extent (mm)
    const char* said;   // the log's line, "" when nothing is left aside
  } cases[] = {
      {"as written", {}, 6, 0, 40, 10, curves},
      {"product's representation second", with([](auto& h) { h.productRepFirst = false; }), 6, 0, 40, 10, curves},
      {"curves written first", with([](auto& h) { h.wireframeFirst = true; }), 6, 0, 40, 10, curves},
      {"empty product representation", with([](auto& h) { h.emptyProductRep = true; }), 6, 0, 40, 10, curves},
      {"contexts of their own", with([](auto& h) { h.separateContexts = true; }), 6, 0, 40, 10, curves},
      {"curves named apart", with([](auto& h) { h.curvesNamedAsProduct = false; }), 6, 0, 40, 10, curves},
      {"inches", with([](auto& h) { h.inches = true; }), 6, 0, 1016, 254, curves},
      {"no curves", with([](auto& h) { h.curves = false; }), 6, 0, 40, 10, ""},
      {"solid placed", with([](auto& h) { h.placedSolid = true; }), 6, 0, 40, 10, curves},
      {"solid placed at x 100", with([](auto& h) { h.placedSolid = true; h.solidAt = 100; }), 6, 100, 140, 10, curves},
      {"solid placed, no curves", with([](auto& h) { h.placedSolid = true; h.curves = false; }), 6, 0, 40, 10, ""},
      {"defined by its curves", with([](auto& h) { h.definedByCurves = true; }), 6, 0, 40, 10, curves},
      {"notched", with([](auto& h) { h.notch = 0.00005; }), 8, 0, 40, 10, curves},
      {"notched, no curves", with([](auto& h) { h.notch = 0.00005; h.curves = false; }), 8, 0, 40, 10, ""},
      {"notched, inches", with([](auto& h) { h.notch = 0.00005; h.inches = true; }), 8, 0, 1016, 254, curves},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / ("bloc" + std::to_string(++n) + ".stp");
    stepfix::WriteAp203Part(path, c.how);
    cad::Application app;
    std::vector<std::string> printed;
    app.step_printing_ = [&](const std::string& l) { printed.push_back(l); };
    int errors = 0;
    auto part = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(path, 1, false, false, false, true, errors));
    ASSERT_TRUE(part) << app.LastError();
    ASSERT_TRUE(part->body());
    EXPECT_EQ(cadtest::Faces(part->body()).size(), c.faces);
    double x, y, z;
    ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
    EXPECT_NEAR(x, c.x1 / 1000, 1e-9);
    ASSERT_TRUE(part->body()->GetExtremePoint(-1, 0, 0, x, y, z));
    EXPECT_NEAR(x, c.x0 / 1000, 1e-9);
    ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, 1, x, y, z));
    EXPECT_NEAR(z, c.z1 / 1000, 1e-9);
    std::string said;
    for (const auto& l : printed)
      if (l.find("sans solide") != std::string::npos) said += l;
    EXPECT_EQ(said, c.said);
  }
}

// Broken files: refused whole with their reason, nothing open, nothing written beside them, and
// the translator's printing kept for the log.
TEST(StepImport, BrokenFilesAreRefusedWithTheirReasons) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  const std::string plate = dir / "plaque.step", assembly = dir / "ensemble.step";
  stepfix::WritePlate(plate, false);
  stepfix::WriteAssembly(assembly);
  stepfix::WriteEmpty(dir / "vide.step");
  stepfix::WriteRandom(dir / "hasard.step", 4096);
  stepfix::WriteTruncated(plate, dir / "tronque.step");
  stepfix::WriteCutAndClosed(assembly, dir / "coupe.step");
  stepfix::WriteWrongSchema(plate, dir / "schema.step", "IFC4");
  const struct {
    std::string file, why;
  } cases[] = {
      {"vide.step", "fichier vide"},
      {"hasard.step", "ce n'est pas un fichier d'échange STEP (en-tête ISO-10303-21 absent)"},
      {"tronque.step", "fichier tronqué : la fin END-ISO-10303-21 manque"},
      {"coupe.step", "références non résolues"},
      {"schema.step", "schéma IFC4 : ni AP203, ni AP214, ni AP242"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    cad::Application app;
    std::vector<std::string> printed;
    app.step_printing_ = [&](const std::string& l) { printed.push_back(l); };
    const size_t before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    int errors = 0;
    for (int type : {1, 2}) {
      EXPECT_EQ(app.OpenDoc3(dir / c.file, type, false, false, false, true, errors), nullptr);
      EXPECT_NE(errors, 0);
      const std::string prefix = std::string(dir / c.file) + " : fichier STEP illisible : ";
      EXPECT_EQ(app.LastError().substr(0, prefix.size()), prefix);
      EXPECT_NE(app.LastError().find(c.why), std::string::npos) << app.LastError();
    }
    EXPECT_TRUE(app.docs_.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), static_cast<long>(before));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().substr(0, 8), "refus : ");
  }
}

// A translator that does not run, ends with a failure, or lacks the module that builds its
// result, leaves the file refused, never half read.
TEST(StepImport, TranslatorFailuresAreRefusals) {
  cadtest::TempDir dir;
  const std::string plate = dir / "plaque.step";
  stepfix::WritePlate(plate, false);
  fs::create_directories(dir / "seul");
  fs::copy_file(ARDEL_DIST_DIR "/bin/ardelstep", dir / "seul/ardelstep");
  const struct {
    std::string program, why;
  } cases[] = {
      {dir / "absent", "le traducteur STEP ne démarre pas"},
      {"false", "le traducteur STEP a refusé le fichier (code 1)"},
      {dir / "seul/ardelstep", "fichier STEP illisible : traducteur incomplet : "},
  };
  for (const auto& c : cases) {
    auto previous = cad::SetStepTranslator(cad::ProcessStepTranslator(c.program, 10000));
    cad::Application app;
    int errors = 0;
    EXPECT_EQ(app.OpenDoc3(plate, 1, false, false, false, true, errors), nullptr);
    EXPECT_NE(app.LastError().find(c.why), std::string::npos) << app.LastError();
    EXPECT_TRUE(app.docs_.empty());
    cad::SetStepTranslator(previous);
  }
  auto previous = cad::SetStepTranslator(nullptr);
  cad::Application app;
  int errors = 0;
  EXPECT_EQ(app.OpenDoc3(plate, 1, false, false, false, true, errors), nullptr);
  EXPECT_NE(app.LastError().find("aucun traducteur STEP"), std::string::npos);
  cad::SetStepTranslator(previous);
}

std::string Contents(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The translator started ahead reads its file's path and its folder's from its input, each
// ended by a NUL byte, and gives what the same file given on its command line gives; nothing
// there ends it quietly, anything else is refused.
TEST(StepImport, TranslatorStartedAheadReadsItsFileFromItsInput) {
  cadtest::TempDir dir;
  const std::string plate = dir / "plaque.step";
  stepfix::WritePlate(plate, true);
  fs::create_directories(dir / "ligne");
  QProcess direct;
  direct.start(ARDEL_DIST_DIR "/bin/ardelstep", {QString::fromStdString(plate), QString::fromStdString(dir / "ligne")});
  ASSERT_TRUE(direct.waitForFinished(60000));
  ASSERT_EQ(direct.exitCode(), 0);
  const struct {
    std::string name, request;
    int code;
  } cases[] = {
      {"a", plate + '\0' + (dir / "a") + '\0', 0},
      {"vide", "", 0},
      {"sans fin", plate, 2},
      {"un seul", plate + '\0', 2},
      {"fichier vide", std::string(1, '\0') + (dir / "fichier vide") + '\0', 2},
      {"dossier vide", plate + '\0' + '\0', 2},
      {"trois", plate + '\0' + (dir / "trois") + '\0' + "x", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / c.name);
    QProcess p;
    p.start(ARDEL_DIST_DIR "/bin/ardelstep", {"--attendre"});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write(QByteArray::fromStdString(c.request));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.code);
    if (c.code == 0 && !c.request.empty()) {
      EXPECT_EQ(Contents(fs::path(dir / c.name) / "structure.txt"), Contents(dir / "ligne/structure.txt"));
      EXPECT_EQ(Contents(fs::path(dir / c.name) / "part-0.brep"), Contents(dir / "ligne/part-0.brep"));
    } else {
      // Nothing written where no file was read.
      EXPECT_TRUE(fs::is_empty(dir / c.name));
    }
  }
}

// The translator's processes started ahead that are children of this one.
std::vector<int> WaitingTranslators() {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (parent != getpid() || state == "Z") continue;
    if (Contents(e.path() / "cmdline").find(std::string("--attendre")) != std::string::npos) out.push_back(std::stoi(name));
  }
  return out;
}

// Each file translated starts the next one's process, which is given the next file: every file
// comes back the same, from any thread, and no process outlives the translator.
TEST(StepImport, TranslatorStartedAheadTakesTheNextFileAndLeavesNoProcessBehind) {
  cadtest::TempDir dir;
  const std::string plate = dir / "plaque.step";
  stepfix::WritePlate(plate, true);
  {
    const cad::StepTranslator translate = cad::ProcessStepTranslator(ARDEL_DIST_DIR "/bin/ardelstep", 60000, true);
    EXPECT_TRUE(WaitingTranslators().empty());
    std::vector<std::string> parts;
    std::vector<int> waiting;
    for (const std::string run : {"1", "2", "3", "fil"}) {
      SCOPED_TRACE(run);
      fs::create_directories(dir / run);
      std::string printed, failure;
      if (run == "fil")
        std::thread([&] { failure = translate(plate, dir / run, printed); }).join();
      else
        failure = translate(plate, dir / run, printed);
      EXPECT_EQ(failure, "");
      parts.push_back(Contents(fs::path(dir / run) / "part-0.brep"));
      EXPECT_EQ(parts.back(), parts.front());
      EXPECT_FALSE(parts.back().empty());
      // The next file's process waits; one only. The one that waited took this file, unless
      // this file came from another thread, which leaves it waiting.
      const std::vector<int> now = WaitingTranslators();
      EXPECT_EQ(now.size(), 1u);
      if (!waiting.empty() && !now.empty()) EXPECT_EQ(now == waiting, run == "fil");
      waiting = now;
    }
  }
  // The translator gone, its waiting process ends by itself.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!WaitingTranslators().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(WaitingTranslators().empty());
}

}  // namespace

namespace {

// The countersunk screws: the dome an arc of radius 54.874 about (radius -8.25, z 11.75),
// centred across the axis, read as a torus whose minor radius exceeds its major one; the domed
// one's face, as Open CASCADE writes it, bounded by its rim alone. Without a slot the dome closes on the axis
// at its pole, 11.75 - sqrt(54.874² - 8.25²) = 11.75 - 54.25 = -42.5 (54.874² = 18.25² + 51.75²
// = 3011.125, less 8.25² = 68.0625: 2943.0625 = 54.25²); with the slot, at the slot's edge,
// radius 1.25: 11.75 - sqrt(3011.125 - 9.5²) = -42.2951. The torus's own lowest point, across the
// axis at radius 8.25 and z 11.75 - 54.874 = -43.124, is on neither. Along the axis out of the
// front face the body reaches z 0; across it, the cone's end at radius 10.
TEST(StepImport, DomedScrewReachesItsPoleAlongItsAxis) {
  cadtest::TempDir dir;
  cadtest::ScopedStepTranslator translator;
  using stepfix::Turned;
  const struct {
    Turned part;
    double far;  // mm, the body's end along the axis away from the front face
  } cases[] = {{Turned::DomedScrew, -42.5}, {Turned::SlottedScrew, stepfix::kDomeSlotEdge}};
  for (const auto& c : cases) {
    // Off the origin, the part running along -z and along +x.
    for (const auto& along : {std::array<double, 3>{0, 0, -1}, std::array<double, 3>{1, 0, 0}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.part)) + " along " + std::to_string(along[0]));
      const std::array<double, 3> front{0.010, 0.030, -0.012};
      const std::array<double, 3> radial = along[2] != 0 ? std::array<double, 3>{0, 1, 0} : std::array<double, 3>{0, 0, 1};
      const std::string path = dir / ("vis" + std::to_string(static_cast<int>(c.part)) + std::to_string(along[0]) + ".step");
      stepfix::WriteTurnedPart(path, c.part, front, along, radial);
      cad::Application app;
      int errors = 0;
      auto doc = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(path, 1, false, false, false, true, errors));
      ASSERT_TRUE(doc) << app.LastError();
      double x, y, z;
      ASSERT_TRUE(doc->body()->GetExtremePoint(along[0], along[1], along[2], x, y, z));
      const double reach = ((x - front[0]) * along[0] + (y - front[1]) * along[1] + (z - front[2]) * along[2]) * 1000;
      EXPECT_NEAR(reach, -c.far, 1e-6);
      if (c.part == Turned::DomedScrew) {
        // The pole on the axis.
        const double off = std::hypot(x - front[0] - reach / 1000 * along[0], y - front[1] - reach / 1000 * along[1],
                                      z - front[2] - reach / 1000 * along[2]);
        EXPECT_NEAR(off * 1000, 0, 1e-6);
      }
      ASSERT_TRUE(doc->body()->GetExtremePoint(-along[0], -along[1], -along[2], x, y, z));
      EXPECT_NEAR(((x - front[0]) * along[0] + (y - front[1]) * along[1] + (z - front[2]) * along[2]) * 1000, 0, 1e-6);
      ASSERT_TRUE(doc->body()->GetExtremePoint(radial[0], radial[1], radial[2], x, y, z));
      EXPECT_NEAR(((x - front[0]) * radial[0] + (y - front[1]) * radial[1] + (z - front[2]) * radial[2]) * 1000, 10, 1e-6);
    }
  }
}

}  // namespace
