// UtilGeom.Discretiser on the host's edges: ends, points on the edge, chord deviation and
// step bounds, for circles of the shaft and a B-spline edge.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <set>

#include "cad/cad_internal.h"
#include "cad_test_util.h"
#include "runtime/errors.h"
#include "util/UtilGeom.h"

namespace {

using cadtest::ErrorOf;

double SegDist(const double* p, const double* a, const double* b) {
  double ab[3], ap[3];
  for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ap[i] = p[i] - a[i];
  const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double u = l2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(ap[0] - u * ab[0], ap[1] - u * ab[1], ap[2] - u * ab[2]);
}

// Checks the sampling rules on one edge.
void CheckSampling(const std::shared_ptr<cad::Edge>& e, double chord, double step) {
  const auto pts = UtilGeom().Discretiser(e, chord, step);
  const auto cp = e->GetCurveParams2();
  ASSERT_EQ(pts.size() % 3, 0u);
  const size_t n = pts.size() / 3;
  ASSERT_GE(n, 2u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(pts[i], cp[i], 1e-12);                  // first the edge's start
    EXPECT_NEAR(pts[3 * (n - 1) + i], cp[3 + i], 1e-12);  // last its end
  }
  for (size_t k = 0; k < n; ++k) {
    const auto c = e->GetClosestPointOn(pts[3 * k], pts[3 * k + 1], pts[3 * k + 2]);
    EXPECT_LT(std::hypot(c[0] - pts[3 * k], c[1] - pts[3 * k + 1], c[2] - pts[3 * k + 2]), 1e-9) << k;
    if (k > 0) {
      const double* a = &pts[3 * (k - 1)];
      const double* b = &pts[3 * k];
      EXPECT_LE(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), step + 1e-12) << k;
    }
  }
  // Dense points of the edge all lie within the chord tolerance of the polyline.
  const int dense = 3000;
  double worst = 0;
  for (int i = 0; i <= dense; ++i) {
    const auto q = e->Evaluate(cp[6] + (cp[7] - cp[6]) * i / dense);
    double best = 1e9;
    for (size_t k = 1; k < n; ++k) best = std::min(best, SegDist(q.data(), &pts[3 * (k - 1)], &pts[3 * k]));
    worst = std::max(worst, best);
  }
  EXPECT_LE(worst, chord * 1.0001);
}

std::vector<std::shared_ptr<cad::Edge>> EdgesWhere(const std::shared_ptr<cad::Body>& body,
                                                   const std::function<bool(const cad::Curve&)>& keep) {
  std::vector<std::shared_ptr<cad::Edge>> out;
  std::set<int> seen;
  for (const auto& f : cadtest::Faces(body))
    for (const auto& l : cadtest::Loops(f))
      for (const auto& e : l->GetEdges())
        if (seen.insert(e->Index()).second && keep(*e->GetCurve())) out.push_back(e);
  return out;
}

TEST(Discretiser, CirclesOfTheShaftAtBothToleranceSets) {
  cad::Application app;
  auto arbre = cad::NewSamplePart(app, "Arbre");
  const auto circles = EdgesWhere(arbre->body(), [](const cad::Curve& c) { return c.IsCircle(); });
  ASSERT_EQ(circles.size(), 13u);
  for (const auto& e : circles) {
    CheckSampling(e, 0.0001, 0.001);
    CheckSampling(e, 0.0005, 0.005);
  }
}

TEST(Discretiser, LineGivesItsTwoEnds) {
  cad::Application app;
  auto plaque = cad::NewSamplePart(app, "Plaque");
  const auto lines = EdgesWhere(plaque->body(), [](const cad::Curve& c) { return c.IsLine(); });
  ASSERT_FALSE(lines.empty());
  const auto pts = UtilGeom().Discretiser(lines[0], 0.0001, 0.001);
  const auto cp = lines[0]->GetCurveParams2();
  ASSERT_EQ(pts.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pts[i], cp[i]);
}

TEST(Discretiser, BSplineEdgeOfAPrism) {
  // A B-spline through four points closed by a line, pushed 5 mm along Z.
  Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, 4);
  pts->SetValue(1, gp_Pnt(0, 0, 0));
  pts->SetValue(2, gp_Pnt(0.01, 0.012, 0));
  pts->SetValue(3, gp_Pnt(0.025, -0.004, 0));
  pts->SetValue(4, gp_Pnt(0.04, 0, 0));
  GeomAPI_Interpolate interp(pts, false, 1e-9);
  interp.Perform();
  BRepBuilderAPI_MakeWire w(BRepBuilderAPI_MakeEdge(interp.Curve()).Edge(),
                            BRepBuilderAPI_MakeEdge(gp_Pnt(0.04, 0, 0), gp_Pnt(0, 0, 0)).Edge());
  const TopoDS_Shape prism = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(w.Wire()).Face(), gp_Vec(0, 0, 0.005)).Shape();
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(prism), "Extrusion1"));
  const auto splines = EdgesWhere(part->body(), [](const cad::Curve& c) { return c.IsBcurve(); });
  ASSERT_EQ(splines.size(), 2u);
  for (const auto& e : splines) {
    CheckSampling(e, 0.0001, 0.001);
    CheckSampling(e, 0.0005, 0.005);
  }
}

TEST(Discretiser, BadArguments) {
  cad::Application app;
  auto arbre = cad::NewSamplePart(app, "Arbre");
  const auto e = EdgesWhere(arbre->body(), [](const cad::Curve& c) { return c.IsCircle(); }).front();
  EXPECT_EQ(ErrorOf([&] { UtilGeom().Discretiser(nullptr, 0.0001, 0.001); }), 91);
  EXPECT_EQ(ErrorOf([&] { UtilGeom().Discretiser(e, 0, 0.001); }), 5);
  EXPECT_EQ(ErrorOf([&] { UtilGeom().Discretiser(e, 0.0001, -1); }), 5);
  arbre->EditRebuild();  // the edge is gone with the rebuild
  EXPECT_EQ(ErrorOf([&] { UtilGeom().Discretiser(e, 0.0001, 0.001); }), 91);
}

TEST(UtilGeomTransmettre, ApplicationAccepted) {
  auto app = std::make_shared<cad::Application>();
  UtilGeom u;
  u.TransmettreApp(app);
  EXPECT_EQ(u.App(), app);
}

}  // namespace
