// The generated tool parts: every file the tool insertion can name, configurations of the
// turning holders, dimensions of the generic cutters and the rebuild from them.
#include <cmath>
#include <filesystem>

#include "cad/cad_internal.h"
#include "cad_test_util.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
const fs::path kInstalled = fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part";

const std::vector<double> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A copy of the installed parts (tests never write the installation).
struct ToolParts : ::testing::Test {
  cadtest::TempDir dir;
  cad::Application app;
  void SetUp() override {
    fs::copy(kInstalled, dir.path() / "Part");
  }
  std::string Path(const std::string& base) const { return (dir.path() / "Part" / (base + ".sldprt")).string(); }
  std::shared_ptr<cad::AssemblyDoc> AssemblyWith(const std::string& base) {
    auto a = app.NewAssembly();
    EXPECT_EQ(a->AddComponents({Path(base)}, kIdentity).size(), 1u);
    EXPECT_EQ(a->SaveAs2(dir / "essai.SLDASM", 0, false, true), 0);
    return a;
  }
};

TEST(ToolPartFiles, EveryNameOfTheToolInsertionIsInstalled) {
  std::vector<std::string> bases{"VEKoutilF1", "VEKoutilF2", "VEKoutilF3"};
  for (const char* shape : {"C", "S", "T", "D", "K", "W", "B", "V", "R", "RN", "F", "GR"})
    for (const char* hand : {"R", "L"}) bases.push_back(std::string("Plaquette_") + shape + hand);
  for (const char* holder : {"PCLN", "SCLC"})
    for (const char* hand : {"R", "L"}) bases.push_back(std::string(holder) + hand);
  cad::Application app;
  for (const auto& b : bases) {
    const fs::path p = kInstalled / (b + ".sldprt");
    ASSERT_TRUE(fs::is_regular_file(p)) << p;
    int err = 0;
    auto doc = app.OpenDoc3(p.string(), 1, true, false, false, true, err);
    ASSERT_TRUE(doc) << b << " : " << app.LastError();
    auto part = std::static_pointer_cast<cad::PartDoc>(doc);
    ASSERT_TRUE(part->body()) << b;
    // The cutting corner (the tip) at the origin: the lowest point along -Z of a cutter is
    // z 0, an insert's corner is a vertex at the origin.
    double x, y, z;
    if (b.rfind("VEKoutil", 0) == 0) {
      ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, -1, x, y, z));
      EXPECT_NEAR(z, 0, 1e-12) << b;
      EXPECT_TRUE(part->Parameter("Longueur@Esquisse1")) << b;
    }
    // "Esquisse1" under the solid feature; the cutters' profile and the inserts' outline drawn.
    ASSERT_TRUE(doc->SelectByID("Esquisse1", "SKETCH", 0, 0, 0)) << b;
    auto f = cad::Cast<cad::Feature>(doc->SelectionManager()->GetSelectedObject3(1));
    auto sketch = std::dynamic_pointer_cast<cad::Sketch>(f->GetSpecificFeature());
    ASSERT_TRUE(sketch) << b;
    const size_t drawn = sketch->GetSketchSegments().size();
    if (b.rfind("Plaquette_R", 0) == 0) EXPECT_EQ(drawn, 1u) << b;
    else if (b.rfind("Plaquette_C", 0) == 0) EXPECT_EQ(drawn, 4u) << b;
    else if (b.rfind("VEKoutil", 0) == 0) EXPECT_GE(drawn, 5u) << b;
    app.CloseDocument(doc->GetPathName());
  }
}

TEST(ToolPartFiles, InsertsAreMirroredByHand) {
  cad::Application app;
  for (const char* shape : {"C", "T", "W", "R", "GR", "F"}) {
    std::vector<double> box[2];
    for (int h = 0; h < 2; ++h) {
      auto part = cad::NewGeneratedPart(app, std::string("Plaquette_") + shape + (h ? "L" : "R"));
      ASSERT_TRUE(part);
      double x, y, z;
      for (auto d : {std::vector<double>{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}}) {
        ASSERT_TRUE(part->body()->GetExtremePoint(d[0], d[1], d[2], x, y, z));
        box[h].push_back(d[0] * x + d[1] * y + d[2] * z);
      }
    }
    // Right hand towards +X, left towards -X; same extents otherwise.
    EXPECT_NEAR(box[0][0], box[1][1], 1e-12) << shape;
    EXPECT_NEAR(box[0][1], box[1][0], 1e-12) << shape;
    EXPECT_GT(box[0][0], 0) << shape;
    if (std::string(shape) != "R") {
      EXPECT_NEAR(box[0][1], 0, 1e-9) << shape;         // nothing at negative x for "R"
      EXPECT_NEAR(box[0][3], 0, 1e-9) << shape;         // the corner at z 0
    }
    EXPECT_NEAR(box[0][4], 0, 1e-12) << shape;          // top face in the XZ plane
    const double size = box[0][2];                      // extent along +Z
    if (std::string(shape) == "F") EXPECT_GT(size, 0.005) << shape;
    else EXPECT_LT(size, 0.005) << shape;               // inscribed circle 1 mm
  }
}

TEST_F(ToolParts, HolderConfigurations) {
  auto a = AssemblyWith("PCLNR");
  auto comp = a->ComponentByPath("PCLNR-1");
  ASSERT_TRUE(comp);
  auto part = comp->GetModelDoc();
  EXPECT_EQ(part->GetConfigurationCount(), 3);
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), "20-12");
  ASSERT_TRUE(a->EditRebuild());
  EXPECT_EQ(comp->ReferencedConfiguration(), "20-12");
  const auto box0 = comp->GetBox(false, true);
  EXPECT_NEAR(box0[5] - box0[2], 0.020, 1e-9);
  EXPECT_NEAR(box0[4] - box0[1], 0.020, 1e-9);

  EXPECT_FALSE(part->ShowConfiguration2("99-1"));
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), "20-12");
  ASSERT_TRUE(part->ShowConfiguration2("25-12"));
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), "25-12");
  EXPECT_EQ(comp->ReferencedConfiguration(), "20-12");  // until the assembly is rebuilt
  const auto box1 = comp->GetBox(false, true);
  EXPECT_NEAR(box1[5] - box1[2], 0.025, 1e-9);  // the shank widens to 25 mm
  EXPECT_NEAR(box1[4] - box1[1], 0.025, 1e-9);
  ASSERT_TRUE(a->EditRebuild());
  EXPECT_EQ(comp->ReferencedConfiguration(), "25-12");
  EXPECT_NEAR(part->Parameter("Section@Esquisse1")->Value(), 25, 1e-9);

  // Kept by the file: the active configuration and each one's values.
  ASSERT_TRUE(a->Save2(true));
  app.CloseDocument(a->GetPathName());
  int err = 0;
  auto again = app.OpenDoc3(Path("PCLNR"), 1, false, false, false, true, err);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetActiveConfiguration()->Name(), "25-12");
  ASSERT_TRUE(again->ShowConfiguration2("25-16"));
  EXPECT_NEAR(again->Parameter("DimPlaquette@Esquisse1")->Value(), 16, 1e-9);
  ASSERT_TRUE(again->ShowConfiguration2("20-12"));
  EXPECT_NEAR(again->Parameter("Section@Esquisse1")->Value(), 20, 1e-9);
}

TEST_F(ToolParts, BoringBarConfigurations) {
  int err = 0;
  auto part = app.OpenDoc3(Path("SCLCL"), 1, false, false, false, true, err);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetConfigurationCount(), 2);
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), "16-9.525");
  EXPECT_TRUE(part->ShowConfiguration2("20-12"));
  EXPECT_FALSE(part->ShowConfiguration2("25-12"));
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), "20-12");
}

// The values of the sizing: written through Metres, read back as Value; the body follows at
// the rebuild.
TEST_F(ToolParts, EndMillAndDrillSizedThroughDimensions) {
  auto a = AssemblyWith("VEKoutilF1");
  auto part = std::static_pointer_cast<cad::PartDoc>(a->ComponentByPath("VEKoutilF1-1")->GetModelDoc());
  const std::vector<std::string> names{"Rayon1@Esquisse1@", "Longueur@Esquisse1@", "Rayon2@Esquisse1@",
                                       "Chanfrein@Esquisse1@"};
  auto size = [&](const std::vector<double>& mm) {
    for (size_t i = 0; i < names.size(); ++i) {
      auto d = part->Parameter(names[i] + "VEKoutilF1-1");
      ASSERT_TRUE(d) << names[i];
      d->Metres(mm[i] / 1000);
      EXPECT_NEAR(d->Value(), mm[i], 1e-12) << names[i];
      EXPECT_NEAR(a->Parameter(names[i] + "VEKoutilF1-1")->Value(), mm[i], 1e-12) << names[i];
    }
  };
  size({5, 15, 5, 0.01});
  ASSERT_TRUE(part->ForceRebuild());
  double x, y, z;
  ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, -1, x, y, z));
  EXPECT_NEAR(z, 0, 1e-12);
  ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
  EXPECT_NEAR(x, 0.005, 1e-9);

  size({0.002, 40, 4, 2.402});
  ASSERT_TRUE(part->ForceRebuild());
  bool cone = false;
  for (const auto& f : cadtest::Faces(part->body())) {
    if (!f->GetSurface()->IsCone()) continue;
    cone = true;
    EXPECT_NEAR(f->GetSurface()->ConeParams()[7] * 180 / kPi, 59.0, 0.02);
  }
  EXPECT_TRUE(cone);
  ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
  EXPECT_NEAR(x, 0.004, 1e-9);
  // "Esquisse1" under "Révolution1" drawn again: the tip cone from (Rayon1, 0) to (Rayon2,
  // Chanfrein), sketch y along the tool's axis.
  ASSERT_TRUE(part->SelectByID("Esquisse1", "SKETCH", 0, 0, 0));
  auto sketch = std::dynamic_pointer_cast<cad::Sketch>(
      cad::Cast<cad::Feature>(part->SelectionManager()->GetSelectedObject3(1))->GetSpecificFeature());
  ASSERT_TRUE(sketch);
  const auto tipCone = sketch->GetSketchSegments().at(1);
  EXPECT_EQ(tipCone->GetType(), 0);
  EXPECT_NEAR(tipCone->GetStartPoint2()->x, 0.000002, 1e-12);
  EXPECT_NEAR(tipCone->GetStartPoint2()->y, 0, 1e-12);
  EXPECT_NEAR(tipCone->GetEndPoint2()->x, 0.004, 1e-12);
  EXPECT_NEAR(tipCone->GetEndPoint2()->y, 0.002402, 1e-12);
  ASSERT_TRUE(part->Save2(true));

  // No valid solid: False, the old body and its extents stay.
  part->Parameter("Rayon2@Esquisse1")->Metres(0);
  EXPECT_FALSE(part->ForceRebuild());
  ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
  EXPECT_NEAR(x, 0.004, 1e-9);

  app.CloseDocument(a->GetPathName());
  app.CloseDocument(part->GetPathName());
  int err = 0;
  auto again = app.OpenDoc3(Path("VEKoutilF1"), 1, false, false, false, true, err);
  ASSERT_TRUE(again);
  const std::vector<double> mm{0.002, 40, 4, 2.402};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_NEAR(again->Parameter(names[i])->Value(), mm[i], 1e-9) << names[i];
}

TEST_F(ToolParts, UnknownDimensionsGiveNothing) {
  int err = 0;
  auto part = app.OpenDoc3(Path("VEKoutilF2"), 1, false, false, false, true, err);
  ASSERT_TRUE(part);
  for (const char* name : {"Rayon9@Esquisse1", "Rayon1@Esquisse2", "Rayon1", ""}) EXPECT_EQ(part->Parameter(name), nullptr) << name;
  EXPECT_FALSE(part->ShowConfiguration2("Défaut"));
  EXPECT_EQ(part->GetConfigurationCount(), 1);
  auto a = app.NewAssembly();
  EXPECT_EQ(a->Parameter("Rayon1@Esquisse1@VEKoutilF2-1"), nullptr);  // no such component
}

TEST_F(ToolParts, CornerRadiusAndCentreDrillFollowTheirDimensions) {
  int err = 0;
  auto f2 = std::static_pointer_cast<cad::PartDoc>(app.OpenDoc3(Path("VEKoutilF2"), 1, false, false, false, true, err));
  ASSERT_TRUE(f2);
  f2->Parameter("Rayon1@Esquisse1")->Metres(0.004);
  f2->Parameter("Rayon2@Esquisse1")->Metres(0.004);  // ball nose
  ASSERT_TRUE(f2->ForceRebuild());
  double x, y, z;
  ASSERT_TRUE(f2->body()->GetExtremePoint(1, 0, -1, x, y, z));
  EXPECT_NEAR(std::hypot(x, z - 0.004), 0.004, 1e-9);  // on the sphere about (0, 0, 0.004)
  ASSERT_TRUE(f2->SelectByID("Esquisse1", "SKETCH", 0, 0, 0));
  auto sketch = std::dynamic_pointer_cast<cad::Sketch>(
      cad::Cast<cad::Feature>(f2->SelectionManager()->GetSelectedObject3(1))->GetSpecificFeature());
  const auto tip = sketch->GetSketchSegments().at(0);  // the ball: an arc from the tip
  EXPECT_EQ(tip->GetType(), 1);
  EXPECT_EQ(tip->GetRotationDir(), 1);
  EXPECT_NEAR(tip->GetRadius(), 0.004, 1e-12);
  EXPECT_NEAR(tip->GetCenterPoint2()->y, 0.004, 1e-12);
  auto f3 = std::static_pointer_cast<cad::PartDoc>(app.OpenDoc3(Path("VEKoutilF3"), 1, false, false, false, true, err));
  ASSERT_TRUE(f3);
  f3->Parameter("Diam2@Esquisse1")->Metres(0.0015);
  ASSERT_TRUE(f3->ForceRebuild());
  ASSERT_TRUE(f3->body()->GetExtremePoint(1, 0, -1, x, y, z));
  EXPECT_NEAR(x, 0.0015, 1e-9);  // the pilot's corner
  EXPECT_NEAR(z, 0, 1e-9);
  f3->Parameter("Diam2@Esquisse1")->Metres(0.005);  // not below the body radius
  EXPECT_FALSE(f3->ForceRebuild());
}

}  // namespace
