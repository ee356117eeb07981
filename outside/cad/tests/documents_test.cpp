// Application, documents, assemblies, components and their transforms, coordinate systems.
#include <cmath>

#include "cad_test_util.h"
#include "util/UtilGeom.h"

namespace {

using cadtest::ErrorOf;
using cadtest::Xf;

const std::vector<double> kQuarterTurn = {0, 1, 0, -1, 0, 0, 0, 0, 1};

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "value " << i;
}

// An assembly "exemple.SLDASM" holding two instances of the plate, saved in a temporary folder.
struct Workshop : ::testing::Test {
  cadtest::TempDir dir;
  cad::Application app;
  std::string partPath, asmPath;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> a, b;

  void SetUp() override {
    partPath = dir / "Plaque.sldprt";
    asmPath = dir / "exemple.SLDASM";
    auto part = cad::NewSamplePart(app, "Plaque");
    ASSERT_EQ(part->SaveAs2(cad::WindowsPath(partPath), 0, false, true), 0);
    assembly = app.NewAssembly();
    auto added = assembly->AddComponents({partPath, partPath},
                                         [] {
                                           auto v = Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
                                           auto w = Xf(kQuarterTurn, {0.1, 0, 0.05});
                                           v.insert(v.end(), w.begin(), w.end());
                                           return v;
                                         }());
    ASSERT_EQ(added.size(), 2u);
    a = added[0];
    b = added[1];
    ASSERT_EQ(assembly->SaveAs2(asmPath, 0, false, true), 0);
  }
};

TEST(CadApplication, StartsEmptyWithItsDefaults) {
  cad::Application app;
  EXPECT_EQ(app.ActiveDoc(), nullptr);
  EXPECT_EQ(app.RevisionNumber(), "12.0");
  EXPECT_FALSE(app.GetUserPreferenceToggle(69));
  EXPECT_TRUE(app.GetUserPreferenceToggle(70));
  EXPECT_FALSE(app.GetUserPreferenceToggle(71));
  EXPECT_FALSE(app.GetUserPreferenceToggle(72));
  int changes = 0;
  app.ActiveModelDocChangeNotify.Connect([&] { ++changes; });
  auto p = app.NewPart();
  auto s = app.NewAssembly();
  EXPECT_EQ(app.ActiveDoc(), s);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(p->Title(), "Pièce1");
  EXPECT_EQ(s->Title(), "Assemblage1");
  EXPECT_EQ(s->GetPathName(), "");
  EXPECT_EQ(s->GetType(), 2);
  EXPECT_EQ(p->GetType(), 1);
  int destroyed = 0;
  s->DestroyNotify.Connect([&] { ++destroyed; });
  EXPECT_TRUE(app.CloseDocument("Assemblage1"));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(app.ActiveDoc(), p);
}

TEST_F(Workshop, PathsTitlesAndOneDocumentPerFile) {
  EXPECT_EQ(assembly->GetPathName(), cad::WindowsPath(asmPath));
  EXPECT_EQ(assembly->GetPathName().find('/'), std::string::npos);
  EXPECT_EQ(assembly->Title(), "exemple.SLDASM");
  int errors = -1;
  // The same file by another spelling of its path gives the open document.
  auto again = app.OpenDoc3(cad::WindowsPath(dir / "EXEMPLE.sldasm"), 2, false, false, false, true, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(again, assembly);
  auto act = app.ActivateDoc2(cad::WindowsPath(partPath), true, errors);
  ASSERT_TRUE(act);
  EXPECT_EQ(app.ActiveDoc(), act);
  EXPECT_EQ(act->Title(), "Plaque.sldprt");
  EXPECT_EQ(app.ActivateDoc2("inconnu.sldprt", true, errors), nullptr);
  EXPECT_NE(errors, 0);
}

TEST_F(Workshop, InstancesAndTheirTransforms) {
  EXPECT_EQ(a->Name(), "Plaque-1");
  EXPECT_EQ(b->Name(), "Plaque-2");
  auto top = assembly->GetActiveConfiguration()->GetRootComponent()->GetChildren();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[1], b);
  ExpectValues(b->GetXform(), Xf(kQuarterTurn, {0.1, 0, 0.05}));
  // The plate's corner (0.12, 0.08, 0) through the quarter turn: (0.1 - 0.08, 0.12, 0.05).
  auto box = b->GetBox(false, true);
  ExpectValues(box, {0.1 - 0.08, 0, 0.05 - 0.02, 0.1, 0.12, 0.05}, 1e-9);
  EXPECT_TRUE(b->GetBody());
  EXPECT_TRUE(b->GetChildren().empty());
  EXPECT_EQ(cadtest::Faces(std::dynamic_pointer_cast<cad::PartDoc>(b->GetModelDoc())->body()).size(), 30u);
  // A third instance numbers on from the greatest.
  auto c = assembly->AddComponents({partPath}, Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}));
  EXPECT_EQ(c[0]->Name(), "Plaque-3");
}

TEST_F(Workshop, SettingTransformsFixedAndFree) {
  const auto moved = Xf(kQuarterTurn, {0.2, 0.1, 0}, 1);
  EXPECT_TRUE(a->SetXformAndSolve(moved));
  ExpectValues(a->GetXform(), moved);
  auto t = app.GetMathUtility()->MakeTransform(Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.3, 0, 0}));
  EXPECT_TRUE(a->SetTransformAndSolve2(t));
  ExpectValues(a->GetXform(), t->Values());
  // Fixed: the solving moves refuse and move nothing, SetXform still places it.
  ASSERT_TRUE(assembly->SelectByID("Plaque-1@exemple", "COMPONENT", 0, 0, 0));
  assembly->FixComponent();
  EXPECT_TRUE(a->IsFixed());
  EXPECT_FALSE(a->SetXformAndSolve(moved));
  EXPECT_FALSE(a->SetTransformAndSolve2(app.GetMathUtility()->MakeTransform(moved)));
  ExpectValues(a->GetXform(), t->Values());
  EXPECT_TRUE(a->SetXform(moved));
  ExpectValues(a->GetXform(), moved);
  assembly->UnfixComponent();
  EXPECT_FALSE(a->IsFixed());
  // A rotation that is not orthonormal is refused; short or unscaled transforms raise.
  EXPECT_FALSE(a->SetXform(Xf({1, 0.01, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0})));
  ExpectValues(a->GetXform(), moved);
  EXPECT_EQ(ErrorOf([&] { a->SetXform({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}); }), 9);
  EXPECT_EQ(ErrorOf([&] { a->SetXform(Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 0)); }), 5);
  EXPECT_EQ(ErrorOf([&] { app.GetMathUtility()->MakeTransform({1, 2, 3}); }), 9);
}

TEST_F(Workshop, TransformSurvivesSavingAndReopening) {
  const auto moved = Xf(kQuarterTurn, {0.1, 0, 0.05}, 2);
  ASSERT_TRUE(a->SetXform(moved));
  ASSERT_TRUE(assembly->Save2(true));
  ASSERT_TRUE(app.CloseDocument(cad::WindowsPath(asmPath)));
  int errors = 0;
  auto doc = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(asmPath, 2, false, false, false, true, errors));
  ASSERT_TRUE(doc) << app.LastError();
  auto kids = doc->GetActiveConfiguration()->GetRootComponent()->GetChildren();
  ASSERT_EQ(kids.size(), 2u);
  ExpectValues(kids[0]->GetXform(), moved);
  // The scaled transform takes a part point where UtilGeom puts it.
  UtilGeom u;
  ExpectValues(u.Transformer(kids[0]->GetXform(), {0.01, 0.02, 0.03}, 0), {0.06, 0.02, 0.11});
}

TEST_F(Workshop, ChildOfASubAssemblyComposesUpToTheTop) {
  // The workshop assembly placed with a quarter turn in a new top assembly.
  auto top = app.NewAssembly();
  auto sub = top->AddComponents({asmPath}, Xf(kQuarterTurn, {0.1, 0, 0.05}));
  ASSERT_EQ(sub.size(), 1u);
  auto kids = sub[0]->GetChildren();
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[1]->Name(), "exemple-1/Plaque-2");
  // Plaque-2 is itself a quarter turn and (0.1, 0, 0.05): twice turned, 180 degrees.
  ExpectValues(kids[1]->GetXform(), Xf({-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.1, 0.1, 0.1}));
  // Placing the child directly keeps the parent's share.
  ASSERT_TRUE(kids[1]->SetXform(Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0})));
  ExpectValues(kids[1]->GetXform(), Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}));
  EXPECT_EQ(top->ComponentByPath("exemple-1/plaque-2"), kids[1]);
}

TEST_F(Workshop, CoordinateSystems) {
  // A system at (0.12, 0, 0) with x (0, 1, 0), y (-1, 0, 0).
  assembly->AddCoordinateSystem("Repère", nullptr, {0.12, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  const auto x = assembly->GetCoordinateSystemXformByName("Repère");
  ExpectValues(x, {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0.12, 0, 1, 0, 0, 0});
  UtilGeom u;
  ExpectValues(u.Transformer(x, {0, 0, 0}, 1), {0.12, 0, 0});
  EXPECT_TRUE(assembly->GetCoordinateSystemXformByName("Absent").empty());
  auto f1 = assembly->InsertCoordinateSystem(0, 0, 0);
  auto f2 = assembly->InsertCoordinateSystem(0, 0, 0);
  EXPECT_EQ(f1->Name(), "Système de coordonnées1");
  EXPECT_EQ(f2->Name(), "Système de coordonnées2");
  ExpectValues(assembly->GetCoordinateSystemXformByName(f2->Name()), Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}));
  // Renamed through its feature, it answers by its new name; deleted, by none.
  f2->Name("Origine B");
  EXPECT_FALSE(assembly->GetCoordinateSystemXformByName("Origine B").empty());
  EXPECT_TRUE(assembly->GetCoordinateSystemXformByName("Système de coordonnées2").empty());
  ASSERT_TRUE(assembly->SelectByID("Origine B@exemple", "COORDSYS", 0, 0, 0));
  EXPECT_TRUE(assembly->DeleteSelection(false));
  EXPECT_TRUE(assembly->GetCoordinateSystemXformByName("Origine B").empty());
  EXPECT_FALSE(assembly->SelectByID("Origine B", "COORDSYS", 0, 0, 0));
}

TEST_F(Workshop, SystemOnAComponentFollowsAtRebuildOrSolve) {
  // Attached to Plaque-1 (at the identity), at (0.12, 0, 0).
  assembly->AddCoordinateSystem("Origine pièce", a, {0.12, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(a->SetXform(Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0.5, 0})));
  // Not after SetXform alone.
  ExpectValues(assembly->GetCoordinateSystemXformByName("Origine pièce"), Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.12, 0, 0}));
  int regens = 0;
  assembly->RegenPostNotify.Connect([&] { ++regens; });
  assembly->EditRebuild();
  EXPECT_EQ(regens, 1);
  ExpectValues(assembly->GetCoordinateSystemXformByName("Origine pièce"), Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {-0.12, -0.5, 0}));
  // A solving move turns it with the component.
  ASSERT_TRUE(a->SetXformAndSolve(Xf(kQuarterTurn, {0, 0, 0})));
  const auto x = assembly->GetCoordinateSystemXformByName("Origine pièce");
  UtilGeom u;
  ExpectValues(u.Transformer(x, {0, 0, 0}, 1), {0, 0.12, 0}, 1e-12);
}

}  // namespace

namespace {

TEST_F(Workshop, ClosingAPartAnAssemblyShowsKeepsItLoaded) {
  auto part = a->GetModelDoc();
  ASSERT_TRUE(app.CloseDocument(part->Title()));
  EXPECT_TRUE(a->GetBody()->GetFirstFace());
  EXPECT_EQ(app.ActiveDoc(), assembly);
  // Closing the assembly lets it go.
  ASSERT_TRUE(app.CloseDocument(assembly->Title()));
  EXPECT_TRUE(app.docs_.empty());
  EXPECT_EQ(app.ActiveDoc(), nullptr);
}

TEST_F(Workshop, SceneShowsShownComponentsAndTheProvidersWires) {
  int redraws = 0;
  assembly->RedrawNotify.Connect([&] { ++redraws; });
  assembly->GraphicsRedraw2();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(assembly->RedrawCount(), 1);
  auto box = [](const std::vector<cad::ScenePolyline>& s) {
    std::vector<double> b = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    for (const auto& p : s)
      for (size_t i = 0; i < p.points.size(); ++i) {
        b[i % 3] = std::min(b[i % 3], p.points[i]);
        b[3 + i % 3] = std::max(b[3 + i % 3], p.points[i]);
      }
    return b;
  };
  EXPECT_EQ(assembly->Scene().size(), 128u);  // 64 edges of each plate
  b->Select(false);
  assembly->HideComponent2();
  auto scene = assembly->Scene();
  EXPECT_EQ(scene.size(), 64u);
  ExpectValues(box(scene), {0, 0, -0.02, 0.12, 0.08, 0}, 1e-9);
  b->Select(false);
  assembly->ShowComponent2();
  a->SetSuppression(1);  // lightweight: not drawn
  scene = assembly->Scene();
  EXPECT_EQ(scene.size(), 64u);
  ExpectValues(box(scene), {0.02, 0, 0.03, 0.1, 0.12, 0.05}, 1e-9);
  assembly->SetDisplayProvider([] { return std::vector<cad::ScenePolyline>{{255, {0, 0, 0, 1, 1, 1}}}; });
  scene = assembly->Scene();
  ASSERT_EQ(scene.size(), 65u);
  EXPECT_EQ(scene.back().colour, 255);
}

}  // namespace

namespace {

TEST_F(Workshop, ObjectsOfAClosedAssemblyRaise91) {
  auto feature = assembly->FirstFeature();
  auto root = assembly->GetActiveConfiguration();
  ASSERT_TRUE(app.CloseDocument(assembly->Title()));
  assembly.reset();  // the document itself is gone
  EXPECT_EQ(ErrorOf([&] { b->GetXform(); }), 91);
  EXPECT_EQ(ErrorOf([&] { b->SetXform(Xf(kQuarterTurn, {0, 0, 0})); }), 91);
  EXPECT_EQ(ErrorOf([&] { b->Select(false); }), 91);
  EXPECT_EQ(ErrorOf([&] { b->GetBody(); }), 91);
  EXPECT_EQ(ErrorOf([&] { feature->GetNextFeature(); }), 91);
  EXPECT_EQ(ErrorOf([&] { root->GetRootComponent(); }), 91);
}

}  // namespace
