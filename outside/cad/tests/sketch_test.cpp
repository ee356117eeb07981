// Sketches: frames, segments and their curves, texts, bad input, the file, and the sketch
// selection of parts and assemblies.
#include <sqlite3.h>

#include <cmath>
#include <set>

#include "cad/cad_internal.h"
#include "cad_test_util.h"
#include "runtime/errors.h"
#include "../../util/tests/approx_check.h"
#include "util/ApproxEsquisse.h"
#include "util/UtilGeom.h"

namespace {

using cadtest::ErrorOf;
using cadtest::ExtraitEntiers;

void ExpectPoint(const std::shared_ptr<cad::SketchPoint>& p, double x, double y, const std::string& what) {
  ASSERT_TRUE(p) << what;
  EXPECT_NEAR(p->x, x, 1e-12) << what;
  EXPECT_NEAR(p->y, y, 1e-12) << what;
  EXPECT_EQ(p->z, 0.0) << what;
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " value " << i;
}

// The outline of a "V" between x 0.05 and 0.06: lines and one B-spline edge (model frame).
std::vector<cad::TextEdge> OutlineV() {
  return {{false, {0.054, 0.062, 0, 0.050, 0.078, 0, 0.052, 0.078, 0}},
          {true, {0.052, 0.078, 0, 0.0533, 0.0725, 0, 0.055, 0.066, 0}},
          {false, {0.055, 0.066, 0, 0.058, 0.078, 0, 0.060, 0.078, 0, 0.056, 0.062, 0, 0.054, 0.062, 0}}};
}

// The plate with the sketches of the example: "Esquisse1" under "Extrusion1", "Esquisse2" on
// the top face, "Esquisse3" in the plane y = 0.04.
struct PlateSketches : ::testing::Test {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::Sketch> s2, s3;
  void SetUp() override {
    part = cad::NewSamplePart(app, "Plaque");
    auto extrusion = part->AddFeature("Extrusion1", "Solid");
    auto s1 = cad::NewSketch(*part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, extrusion);
    s1->AddLine({0, 0, 0}, {0.12, 0, 0});
    s2 = cad::NewSketch(*part, {0.06, 0.04, 0}, {1, 0, 0}, {0, 0, 1});
    s2->AddLine({0.02, 0.065, 0}, {0.04, 0.065, 0});
    s2->AddArc({0.04, 0.07, 0}, {0.04, 0.065, 0}, {0.04, 0.075, 0}, 1);
    s2->AddSpline({0.04, 0.075, 0, 0.03, 0.078, 0, 0.02, 0.075, 0});
    s2->AddLine({0.02, 0.075, 0}, {0.02, 0.065, 0});
    s2->AddEllipse({0.075, 0.07, 0}, {0.083, 0.07, 0}, {0.075, 0.074, 0}, {0.083, 0.07, 0}, {0.083, 0.07, 0});
    s2->AddText("V", OutlineV());
    s3 = cad::NewSketch(*part, {0, 0.04, 0}, {1, 0, 0}, {0, -1, 0});
    s3->AddLine({0.015, 0.04, 0}, {0.015, 0.04, -0.012});
  }
};

TEST_F(PlateSketches, FeatureTreeAndSpecificFeature) {
  std::vector<std::string> top;
  std::shared_ptr<cad::Feature> extrusion;
  for (auto f = part->FirstFeature(); f; f = f->GetNextFeature()) {
    top.push_back(f->Name() + ":" + f->GetTypeName());
    if (f->Name() == "Extrusion1") extrusion = f;
  }
  EXPECT_EQ(top, (std::vector<std::string>{"Plan de face:Plane", "Plan de dessus:Plane", "Plan de droite:Plane",
                                           "Origine:Origin", "Plaque:Solid", "Extrusion1:Solid",
                                           "Esquisse2:ProfileFeature", "Esquisse3:ProfileFeature"}));
  ASSERT_TRUE(extrusion);
  auto sub = extrusion->GetFirstSubFeature();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->Name(), "Esquisse1");
  EXPECT_EQ(sub->GetTypeName(), "ProfileFeature");
  EXPECT_TRUE(std::dynamic_pointer_cast<cad::Sketch>(sub->GetSpecificFeature()));
  EXPECT_EQ(sub->GetNextSubFeature(), nullptr);
}

TEST_F(PlateSketches, TopFaceSketchSegments) {
  const auto segs = s2->GetSketchSegments();
  std::vector<int> types;
  for (const auto& s : segs) types.push_back(s->GetType());
  EXPECT_EQ(types, (std::vector<int>{0, 1, 3, 0, 2, 4}));
  ExpectValues(s2->ModelToSketchXform(), {1, 0, 0, 0, 1, 0, 0, 0, 1, -0.06, -0.04, 0, 1, 0, 0, 0}, 1e-15, "xform");
  ExpectPoint(segs[0]->GetStartPoint2(), -0.04, 0.025, "line start");
  ExpectPoint(segs[0]->GetEndPoint2(), -0.02, 0.025, "line end");
  EXPECT_EQ(segs[0]->GetCenterPoint2(), nullptr);
  // The arc: counter-clockwise about (-0.02, 0.03), radius 0.005.
  EXPECT_EQ(segs[1]->GetRotationDir(), 1);
  ExpectPoint(segs[1]->GetCenterPoint2(), -0.02, 0.03, "arc centre");
  EXPECT_NEAR(segs[1]->GetRadius(), 0.005, 1e-15);
  ExpectValues(segs[1]->GetCenterPoint(), {-0.02, 0.03, 0}, 1e-15, "centre point");
  const auto cp = segs[1]->GetCurve()->CircleParams();
  ExpectValues(cp, {-0.02, 0.03, 0, 0, 0, 1, 0.005}, 1e-12, "circle params");
  // The spline: through points, cubic, control points from index 2 + count + 4.
  const auto through = segs[2]->GetPoints2();
  ASSERT_EQ(through.size(), 3u);
  ExpectPoint(through.front(), -0.02, 0.035, "spline start");
  ExpectPoint(through[1], -0.03, 0.038, "spline middle");
  ExpectPoint(through.back(), -0.04, 0.035, "spline end");
  const auto b = segs[2]->GetCurve()->GetBCurveParams(true);
  std::int32_t dim, order, count, periodic;
  ExtraitEntiers(b[0], dim, order);
  ExtraitEntiers(b[1], count, periodic);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(order, 4);
  EXPECT_EQ(periodic, 0);
  const size_t first = 2 + count + 4;
  ASSERT_EQ(b.size(), first + 3u * count);
  ExpectValues({b[first], b[first + 1], b[first + 2]}, {-0.02, 0.035, 0}, 1e-12, "first control point");
  ExpectValues({b[b.size() - 3], b[b.size() - 2], b.back()}, {-0.04, 0.035, 0}, 1e-12, "last control point");
  // The full ellipse: start = end = major point.
  ExpectPoint(segs[4]->GetStartPoint2(), 0.023, 0.03, "ellipse start");
  ExpectPoint(segs[4]->GetEndPoint2(), 0.023, 0.03, "ellipse end");
  ExpectPoint(segs[4]->GetMajorPoint2(), 0.023, 0.03, "major");
  ExpectPoint(segs[4]->GetMinorPoint2(), 0.015, 0.034, "minor");
  ExpectPoint(segs[4]->GetCenterPoint2(), 0.015, 0.03, "ellipse centre");
  EXPECT_EQ(segs[4]->GetCurve()->Identity(), 3003);
  // Counter-clockwise: a quarter of the way round is the minor point.
  auto e = segs[4]->GetCurve();
  const auto q = e->GetClosestPointOn(0.015, 0.05, 0);
  ExpectValues({q[0], q[1]}, {0.015, 0.034}, 1e-9, "minor point on the curve");
  // The text: no points of its own, edges in the model frame.
  EXPECT_EQ(segs[5]->GetStartPoint2(), nullptr);
  EXPECT_EQ(segs[5]->GetCurve(), nullptr);
}

TEST_F(PlateSketches, TextEdgesPackedAsBRepEdges) {
  const auto text = s2->GetSketchSegments()[5];
  const auto edges = text->GetEdges();
  ASSERT_EQ(edges.size(), 7u);
  int lines = 0, splines = 0;
  for (const auto& e : edges) {
    const auto p = e->GetCurveParams2();
    ASSERT_EQ(p.size(), 11u);
    std::int32_t lo, kind, lo9, hi9, lo10, sense;
    ExtraitEntiers(p[8], lo, kind);
    ExtraitEntiers(p[9], lo9, hi9);
    ExtraitEntiers(p[10], lo10, sense);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi9, 0);
    EXPECT_TRUE(sense == 0 || sense == 1);
    lines += kind == 3001;
    splines += kind == 3005;
    for (int k : {0, 3}) {
      EXPECT_GE(p[k], 0.05 - 1e-12);
      EXPECT_LE(p[k], 0.06 + 1e-12);
      EXPECT_EQ(p[k + 2], 0.0);
    }
  }
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(splines, 1);
}

TEST_F(PlateSketches, DrillingAxisSketchFrame) {
  const auto xf = s3->ModelToSketchXform();
  ExpectValues(xf, {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0.04, 1, 0, 0, 0}, 1e-15, "xform");
  const auto line = s3->GetSketchSegments().at(0);
  ExpectPoint(line->GetStartPoint2(), 0.015, 0, "start");
  ExpectPoint(line->GetEndPoint2(), 0.015, -0.012, "end");
  const auto back = UtilGeom().Transformer(xf, {0.015, 0, 0, 0.015, -0.012, 0}, 1);
  ExpectValues(back, {0.015, 0.04, 0, 0.015, 0.04, -0.012}, 1e-15, "model points");
}

TEST_F(PlateSketches, DiscretiserOnTheTextSpline) {
  for (const auto& e : s2->GetSketchSegments()[5]->GetEdges()) {
    if (!e->GetCurve()->IsBcurve()) continue;
    const auto pts = UtilGeom().Discretiser(e, 0.0001, 0.001);
    const auto cp = e->GetCurveParams2();
    const size_t n = pts.size() / 3;
    ASSERT_GE(n, 3u);
    ExpectValues({pts[0], pts[1], pts[2]}, {cp[0], cp[1], cp[2]}, 1e-12, "start");
    ExpectValues({pts[3 * n - 3], pts[3 * n - 2], pts[3 * n - 1]}, {cp[3], cp[4], cp[5]}, 1e-12, "end");
    for (size_t k = 1; k < n; ++k)
      EXPECT_LE(std::hypot(pts[3 * k] - pts[3 * k - 3], pts[3 * k + 1] - pts[3 * k - 2]), 0.001 + 1e-12);
  }
}

// The approximators on the sketch's spline (its GetBCurveParams) and its full ellipse (the
// 12-value description of the segment record).
TEST_F(PlateSketches, SplineAndEllipseApproximated) {
  const auto segs = s2->GetSketchSegments();
  const auto curve = segs[2]->GetCurve();
  const auto b = curve->GetBCurveParams(true);
  std::int32_t dim, order, count, hi;
  ExtraitEntiers(b[0], dim, order);
  ExtraitEntiers(b[1], count, hi);
  const double t0 = b[2], t1 = b[2 + count + order - 1];
  std::vector<approxtest::P> spline;
  for (int k = 0; k <= 4000; ++k) {
    const auto p = curve->Evaluate(t0 + (t1 - t0) * k / 4000);
    spline.push_back({p[0], p[1], p[2]});
  }
  std::vector<approxtest::P> ellipse;
  for (int k = 0; k <= 8000; ++k) {
    const double t = 2 * 3.14159265358979323846 * k / 8000;
    ellipse.push_back({0.015 + 0.008 * std::cos(t), 0.03 + 0.004 * std::sin(t), 0});
  }
  const std::vector<double> description{0.023, 0.03, 0.023, 0.03, 0.023, 0.03, 0.015, 0.034, 0.015, 0.03, 0, 1};
  for (double dev : {0.0005, 0.0001}) {
    SCOPED_TRACE(dev);
    std::vector<double> r;
    ASSERT_TRUE(ApproxEsquisse().ApproxArcs(b, dev, 0.002, r));
    approxtest::CheckApprox(r, spline, dev, 0.002, false, true);
    ASSERT_TRUE(ApproxEsquisse().ApproxSegments(b, dev, 0.002, r));
    approxtest::CheckApprox(r, spline, dev, 0.002, true, dev > 0.0002);
    ASSERT_TRUE(ApproxEsquisse2().ApproxArcs(description, dev, 0.002, r));
    approxtest::CheckApprox(r, ellipse, dev, 0.002, false, false);
    ASSERT_TRUE(ApproxEsquisse2().ApproxSegments(description, dev, 0.002, r));
    approxtest::CheckApprox(r, ellipse, dev, 0.002, true, false);
  }
}

TEST_F(PlateSketches, ZeroLengthsAndRadiiRefused) {
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"line", [&] { s2->AddLine({0.01, 0.01, 0}, {0.01, 0.01, 0}); }},
      {"arc radius", [&] { s2->AddArc({0.01, 0.01, 0}, {0.01, 0.01, 0}, {0.01, 0.01, 0}, 1); }},
      {"arc ends", [&] { s2->AddArc({0, 0, 0}, {0.01, 0, 0}, {0, 0.02, 0}, 1); }},
      {"ellipse minor", [&] { s2->AddEllipse({0, 0, 0}, {0.01, 0, 0}, {0, 0, 0}, {0.01, 0, 0}, {0.01, 0, 0}); }},
      {"ellipse major", [&] { s2->AddEllipse({0, 0, 0}, {0, 0, 0}, {0, 0.01, 0}, {0, 0, 0}, {0, 0, 0}); }},
      {"ellipse start off it", [&] { s2->AddEllipse({0, 0, 0}, {0.01, 0, 0}, {0, 0.005, 0}, {0.009, 0, 0}, {0, 0.005, 0}); }},
      {"spline twice a point", [&] { s2->AddSpline({0, 0, 0, 0, 0, 0, 0.01, 0, 0}); }},
      {"spline one point", [&] { s2->AddSpline({0, 0, 0}); }},
      {"sketch normal", [&] { cad::NewSketch(*part, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}); }},
  };
  for (const auto& [what, f] : cases) EXPECT_EQ(ErrorOf(f), 5) << what;
  EXPECT_EQ(s2->GetSketchSegments().size(), 6u);  // nothing added
  // A quarter of an ellipse, counter-clockwise from the major to the minor point.
  auto quarter = s2->AddEllipse({0, 0, 0}, {0.01, 0, 0}, {0, 0.005, 0}, {0.01, 0, 0}, {0, 0.005, 0});
  ExpectPoint(quarter->GetStartPoint2(), -0.05, -0.04, "quarter start");
  ExpectPoint(quarter->GetEndPoint2(), -0.06, -0.035, "quarter end");
  // The curve runs counter-clockwise: from start to end through the first quadrant.
  const auto pts = quarter->GetCurve()->PointsBetween(quarter->GetStartPoint(), quarter->GetEndPoint(), 1e-5, 0);
  ASSERT_GE(pts.size(), 9u);
  for (size_t k = 3; k + 3 < pts.size(); k += 3) {
    EXPECT_GT(pts[k], -0.06);
    EXPECT_GT(pts[k + 1], -0.04);
  }
}

TEST_F(PlateSketches, SavedAndReopened) {
  cadtest::TempDir dir;
  ASSERT_EQ(part->SaveAs2(dir / "plaque.sldprt", 0, false, true), 0);
  struct Seen {
    int type;
    std::vector<double> start, end;
    size_t edges;
  };
  std::vector<Seen> before;
  for (const auto& g : s2->GetSketchSegments())
    before.push_back({g->GetType(), g->GetStartPoint(), g->GetEndPoint(), g->GetEdges().size()});
  const auto xform = s2->ModelToSketchXform();
  app.CloseDocument(part->GetPathName());
  EXPECT_EQ(cadtest::ErrorOf([&] { s2->GetSketchSegments(); }), 91);  // closed with its part
  int err = 0;
  auto doc = app.OpenDoc3(dir / "plaque.sldprt", 1, false, false, false, true, err);
  ASSERT_TRUE(doc) << app.LastError();
  ASSERT_TRUE(doc->SelectByID("Esquisse1@plaque", "SKETCH", 0, 0, 0));  // found under Extrusion1
  EXPECT_EQ(doc->SelectionManager()->GetSelectedObjectType2(1), 9);
  ASSERT_TRUE(doc->SelectByID("Esquisse2", "SKETCH", 0, 0, 0));
  auto f = cad::Cast<cad::Feature>(doc->SelectionManager()->GetSelectedObject3(1));
  EXPECT_EQ(f->GetComponent(), nullptr);
  auto sketch = std::dynamic_pointer_cast<cad::Sketch>(f->GetSpecificFeature());
  ASSERT_TRUE(sketch);
  const auto b = sketch->GetSketchSegments();
  ASSERT_EQ(before.size(), b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(before[i].type, b[i]->GetType());
    EXPECT_EQ(before[i].start, b[i]->GetStartPoint());
    EXPECT_EQ(before[i].end, b[i]->GetEndPoint());
    EXPECT_EQ(before[i].edges, b[i]->GetEdges().size());
  }
  EXPECT_EQ(sketch->ModelToSketchXform(), xform);
  EXPECT_FALSE(doc->SelectByID("Esquisse9", "SKETCH", 0, 0, 0));
  EXPECT_EQ(doc->SelectionManager()->GetSelectedObjectCount(), 0);
}

// Sketch tables that do not hold together: the file does not open and nothing stays open.
TEST_F(PlateSketches, DamagedSketchTablesRefused) {
  cadtest::TempDir dir;
  ASSERT_EQ(part->SaveAs2(dir / "plaque.sldprt", 0, false, true), 0);
  app.CloseDocument(part->GetPathName());
  for (const char* damage : {"DELETE FROM features WHERE name = 'Esquisse2'", "UPDATE sketches SET frame = x'00'",
                             "UPDATE sketches SET frame = zeroblob(72)",
                             "UPDATE sketch_segments SET points = x'0000'",
                             "UPDATE sketch_segments SET type = 0, points = zeroblob(120) WHERE pos = 0",
                             "UPDATE params SET active = 3"}) {
    const std::string file = dir / "abime.sldprt";
    std::filesystem::copy_file(dir / "plaque.sldprt", file, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO params(generator, active) VALUES('', -1)", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK) << damage;
    sqlite3_close(db);
    int err = 0;
    const size_t open = app.docs_.size();
    EXPECT_EQ(app.OpenDoc3(file, 1, false, false, false, true, err), nullptr) << damage;
    EXPECT_NE(err, 0) << damage;
    EXPECT_NE(app.LastError().find("abime"), std::string::npos) << damage;
    EXPECT_EQ(app.docs_.size(), open) << damage;
  }
}

TEST_F(PlateSketches, SelectedThroughAnAssembly) {
  cadtest::TempDir dir;
  ASSERT_EQ(part->SaveAs2(dir / "Plaque.sldprt", 0, false, true), 0);
  auto asm_ = app.NewAssembly();
  auto comps = asm_->AddComponents({dir / "Plaque.sldprt"}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(comps.size(), 1u);
  auto own = cad::NewSketch(*asm_, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  own->AddLine({0, 0, 0}, {0.01, 0, 0});
  ASSERT_EQ(asm_->SaveAs2(dir / "exemple.SLDASM", 0, false, true), 0);
  struct Case {
    std::string name;
    bool found;
    std::string component;
  };
  for (const Case& c : std::vector<Case>{{"Esquisse2@Plaque-1@exemple", true, "Plaque-1"},
                                         {"Esquisse1@Plaque-1@EXEMPLE", true, "Plaque-1"},
                                         {"Esquisse1@exemple", true, ""},
                                         {"Esquisse2@Plaque-2@exemple", false, ""},
                                         {"Esquisse2@Plaque-1@autre", false, ""}}) {
    EXPECT_EQ(asm_->SelectByID(c.name, "SKETCH", 0, 0, 0), c.found) << c.name;
    if (!c.found) continue;
    auto sm = asm_->SelectionManager();
    EXPECT_EQ(sm->GetSelectedObjectType2(1), 9) << c.name;
    auto f = cad::Cast<cad::Feature>(sm->GetSelectedObject3(1));
    EXPECT_EQ(f->GetTypeName(), "ProfileFeature");
    auto comp = f->GetComponent();
    EXPECT_EQ(comp ? comp->Name() : "", c.component) << c.name;
    EXPECT_TRUE(std::dynamic_pointer_cast<cad::Sketch>(f->GetSpecificFeature()));
  }
  // A segment and a sketch point selected.
  auto seg = s2->GetSketchSegments()[0];
  ASSERT_TRUE(seg->Select(false));
  EXPECT_EQ(part->SelectionManager()->GetSelectedObjectType2(1), 10);
  ASSERT_TRUE(part->Pick(seg->GetStartPoint2(), {0, 0, 0}, true));
  EXPECT_EQ(part->SelectionManager()->GetSelectedObjectType2(2), 11);
}

}  // namespace
