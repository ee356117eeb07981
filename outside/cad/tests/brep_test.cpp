// B-rep queries on the sample solids: inventory, loops, packed edge values, surface
// parameters, closest and extreme points. Expected values are worked out from the drawings.
#include <cmath>
#include <map>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <gp_Pnt2d.hxx>
#include <array>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Trsf.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax2.hxx>

#include "cad/cad_internal.h"
#include "cad/cad_reach.h"
#include "cad_test_util.h"

namespace {

using cadtest::ExtraitEntiers;
using cadtest::Faces;
using cadtest::Loops;

constexpr double kPi = 3.14159265358979323846;

struct Samples : ::testing::Test {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> plaque = cad::NewSamplePart(app, "Plaque");
  std::shared_ptr<cad::PartDoc> arbre = cad::NewSamplePart(app, "Arbre");
};

struct Inventory {
  int faces = 0, planes = 0, cylinders = 0, cones = 0, tori = 0, loops = 0, edgeless = 0, uses = 0, circles = 0;
  std::map<int, std::pair<int, int>> senses;  // edge -> uses in its own direction, against it
};

Inventory Count(const std::shared_ptr<cad::Body>& body) {
  Inventory inv;
  for (const auto& f : Faces(body)) {
    ++inv.faces;
    auto s = f->GetSurface();
    inv.planes += s->IsPlane();
    inv.cylinders += s->IsCylinder();
    inv.cones += s->IsCone();
    inv.tori += s->IsTorus();
    for (const auto& l : Loops(f)) {
      ++inv.loops;
      const auto edges = l->GetEdges();
      if (edges.empty()) ++inv.edgeless;
      for (const auto& e : edges) {
        ++inv.uses;
        auto& c = inv.senses[e->Index()];
        (e->EdgeInFaceSense(f) ? c.first : c.second)++;
      }
    }
  }
  for (const auto& [e, c] : inv.senses) (void)e;
  return inv;
}

std::vector<double> P(const std::vector<double>& v, int at) { return {v[at], v[at + 1], v[at + 2]}; }

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " value " << i;
}

std::shared_ptr<cad::Face> FaceWhere(const std::shared_ptr<cad::Body>& b,
                                     const std::function<bool(const std::shared_ptr<cad::Face>&)>& pred) {
  for (const auto& f : Faces(b))
    if (pred(f)) return f;
  return nullptr;
}

// A plane face with root height z and the given normal.
auto PlaneAt(double z, double nz) {
  return [=](const std::shared_ptr<cad::Face>& f) {
    auto s = f->GetSurface();
    if (!s->IsPlane()) return false;
    auto n = f->normal();
    return std::fabs(s->PlaneParams()[5] - z) < 1e-9 && std::fabs(n[2] - nz) < 1e-9;
  };
}

auto CylinderOf(double x, double y, double r) {
  return [=](const std::shared_ptr<cad::Face>& f) {
    auto s = f->GetSurface();
    if (!s->IsCylinder()) return false;
    auto p = s->CylinderParams();
    return std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[6] - r) < 1e-9;
  };
}

TEST_F(Samples, PlateInventory) {
  const Inventory inv = Count(plaque->body());
  EXPECT_EQ(inv.faces, 30);
  EXPECT_EQ(inv.planes, 13);
  EXPECT_EQ(inv.cylinders, 16);
  EXPECT_EQ(inv.cones, 1);
  EXPECT_EQ(inv.senses.size(), 64u);
  EXPECT_EQ(inv.loops, 53);
  EXPECT_EQ(inv.uses, 128);
  EXPECT_EQ(inv.edgeless, 1);
  for (const auto& [e, c] : inv.senses) {
    EXPECT_EQ(c.first, 1) << "edge " << e;
    EXPECT_EQ(c.second, 1) << "edge " << e;
  }
}

TEST_F(Samples, ShaftInventory) {
  const Inventory inv = Count(arbre->body());
  EXPECT_EQ(inv.faces, 14);
  EXPECT_EQ(inv.tori, 1);
  EXPECT_EQ(inv.cones, 2);
  EXPECT_EQ(inv.senses.size(), 13u);
  EXPECT_EQ(inv.loops, 27);
  EXPECT_EQ(inv.edgeless, 1);
  for (const auto& f : Faces(arbre->body()))
    for (const auto& l : Loops(f))
      for (const auto& e : l->GetEdges()) EXPECT_TRUE(e->GetCurve()->IsCircle());
}

TEST_F(Samples, PlateLoopsByFace) {
  auto body = plaque->body();
  auto top = FaceWhere(body, PlaneAt(0, 1));
  ASSERT_TRUE(top);
  auto loops = Loops(top);
  ASSERT_EQ(loops.size(), 8u);
  EXPECT_TRUE(loops[0]->IsOuter());
  for (size_t i = 1; i < loops.size(); ++i) EXPECT_FALSE(loops[i]->IsOuter());

  auto island = FaceWhere(body, CylinderOf(0.06, 0.04, 0.008));
  ASSERT_TRUE(island);
  loops = Loops(island);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(loops[0]->IsOuter() && loops[1]->IsOuter());
  EXPECT_FALSE(island->FaceInSurfaceSense());

  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.07}}) {
    auto hole = FaceWhere(body, CylinderOf(x, y, 0.00425));
    ASSERT_TRUE(hole);
    EXPECT_TRUE(hole->FaceInSurfaceSense());
    EXPECT_EQ(Loops(hole).size(), 2u);
  }
  auto corner = FaceWhere(body, CylinderOf(0.04, 0.03, 0.01));
  ASSERT_TRUE(corner);
  EXPECT_EQ(Loops(corner).size(), 1u);
  EXPECT_TRUE(corner->FaceInSurfaceSense());  // a pocket corner is hollow

  auto cone = FaceWhere(body, [](const auto& f) { return f->GetSurface()->IsCone(); });
  ASSERT_TRUE(cone);
  ExpectNear(cone->GetSurface()->ConeParams(), {0.015, 0.04, -0.012, 0, 0, -1, 0.003, 59 * kPi / 180}, 1e-9, "cone");
  EXPECT_NEAR(cone->GetSurface()->ConeParams()[7], 1.029744, 1e-6);
  EXPECT_TRUE(cone->FaceInSurfaceSense());
  // The normal in the surface's sense points towards the axis.
  ExpectNear(cone->GetSurface()->EvaluateAtPoint(0.015 + 0.001, 0.04, -0.0125),
             {-std::cos(59 * kPi / 180), 0, std::sin(59 * kPi / 180)}, 1e-9, "cone normal");
  loops = Loops(cone);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[1]->GetEdges().size(), 0u);
  EXPECT_FALSE(loops[1]->IsOuter());
}

TEST_F(Samples, PlanesTopAndBottom) {
  auto body = plaque->body();
  auto top = FaceWhere(body, PlaneAt(0, 1));
  auto bottom = FaceWhere(body, PlaneAt(-0.02, -1));
  ASSERT_TRUE(top && bottom);
  ExpectNear(top->GetSurface()->PlaneParams(), {0, 0, 1, 0, 0, 0}, 1e-12, "top");
  EXPECT_TRUE(top->FaceInSurfaceSense());
  ExpectNear(bottom->GetSurface()->PlaneParams(), {0, 0, 1, 0, 0, -0.02}, 1e-12, "bottom");
  EXPECT_FALSE(bottom->FaceInSurfaceSense());
  ExpectNear(bottom->normal(), {0, 0, -1}, 1e-12, "bottom normal");
}

TEST_F(Samples, ShaftTorusAndChamfer) {
  auto body = arbre->body();
  auto torus = FaceWhere(body, [](const auto& f) { return f->GetSurface()->IsTorus(); });
  ASSERT_TRUE(torus);
  ExpectNear(torus->GetSurface()->TorusParams(), {0, 0, -0.02, 0, 0, 1, 0.015, 0.005}, 1e-12, "torus");
  EXPECT_FALSE(torus->FaceInSurfaceSense());
  auto chamfer = FaceWhere(body, [](const auto& f) {
    auto s = f->GetSurface();
    return s->IsCone() && s->ConeParams()[6] > 0.005;
  });
  ASSERT_TRUE(chamfer);
  ExpectNear(chamfer->GetSurface()->ConeParams(), {0, 0, -0.002, 0, 0, 1, 0.010, kPi / 4}, 1e-9, "chamfer");
  EXPECT_FALSE(chamfer->FaceInSurfaceSense());  // a boss
  ExpectNear(chamfer->GetClosestPointOn(0.05, 0, 0.05), {0.008, 0, 0}, 1e-9, "chamfer closest");
  ExpectNear(P(chamfer->GetSurface()->EvaluateAtPoint(0.05, 0, 0.05), 3), {0.004, 0, 0.004}, 1e-9, "unbounded");
  // The drill point's cone: apex down, centre on its circle.
  auto point = FaceWhere(body, [](const auto& f) {
    auto s = f->GetSurface();
    return s->IsCone() && s->ConeParams()[6] < 0.005;
  });
  ASSERT_TRUE(point);
  ExpectNear(point->GetSurface()->ConeParams(), {0, 0, -0.005, 0, 0, -1, 0.002, 59 * kPi / 180}, 1e-9, "point");
  EXPECT_TRUE(point->FaceInSurfaceSense());  // hollow
}

// Every circular edge: packed kind 3002, sense 1 exactly when it turns counter-clockwise about
// the reported axis; lines 3001.
TEST_F(Samples, PackedEdgeValues) {
  for (auto part : {plaque, arbre}) {
    for (const auto& f : Faces(part->body()))
      for (const auto& l : Loops(f))
        for (const auto& e : l->GetEdges()) {
          const auto v = e->GetCurveParams2();
          ASSERT_EQ(v.size(), 11u);
          std::int32_t low, high;
          ExtraitEntiers(v[8], low, high);
          EXPECT_EQ(low, 0);
          auto c = e->GetCurve();
          EXPECT_EQ(high, c->IsCircle() ? 3002 : 3001);
          ExtraitEntiers(v[9], low, high);
          EXPECT_EQ(low | high, 0);
          std::int32_t slow, sense;
          ExtraitEntiers(v[10], slow, sense);
          EXPECT_EQ(slow, 0);
          ASSERT_TRUE(sense == 0 || sense == 1);
          // The edge's tangent at its start against the curve's own tangent there.
          const auto at = e->Evaluate(v[6]);
          const auto own = c->Evaluate(v[6]);
          ExpectNear(P(at, 0), P(v, 0), 1e-9, "start");
          const double dot = at[3] * own[3] + at[4] * own[4] + at[5] * own[5];
          EXPECT_NEAR(dot, sense ? 1 : -1, 1e-9);
          if (c->IsCircle()) {
            const auto cp = c->CircleParams();
            const double ax[3] = {cp[3], cp[4], cp[5]};
            EXPECT_TRUE(ax[2] > 1e-12 || (std::fabs(ax[2]) <= 1e-12 && (ax[1] > 1e-12 || (std::fabs(ax[1]) <= 1e-12 && ax[0] > 0))));
            // Counter-clockwise about the axis: (p - centre) x tangent along the axis.
            const double r[3] = {at[0] - cp[0], at[1] - cp[1], at[2] - cp[2]};
            const double cr[3] = {r[1] * at[5] - r[2] * at[4], r[2] * at[3] - r[0] * at[5], r[0] * at[4] - r[1] * at[3]};
            const bool ccw = cr[0] * ax[0] + cr[1] * ax[1] + cr[2] * ax[2] > 0;
            EXPECT_EQ(ccw, sense == 1);
          }
        }
  }
}

// Each loop, edges oriented through EdgeInFaceSense, joins head to tail; on a plane it turns
// counter-clockwise about the normal when outer, clockwise when inner.
TEST_F(Samples, LoopsJoinAndTurn) {
  for (auto part : {plaque, arbre}) {
    for (const auto& f : Faces(part->body())) {
      const auto n = f->normal();
      for (const auto& l : Loops(f)) {
        const auto edges = l->GetEdges();
        if (edges.empty()) continue;
        std::vector<std::vector<double>> pts;
        for (const auto& e : edges) {
          const auto v = e->GetCurveParams2();
          const bool fwd = e->EdgeInFaceSense(f);
          const int k = 16;
          for (int i = 0; i < k; ++i) {
            const double t = fwd ? v[6] + (v[7] - v[6]) * i / k : v[7] + (v[6] - v[7]) * i / k;
            pts.push_back(P(e->Evaluate(t), 0));
          }
          const auto head = fwd ? P(v, 0) : P(v, 3);
          ExpectNear(pts[pts.size() - k], head, 1e-9, "head");
        }
        // Head to tail: each edge's end is the next edge's start.
        for (size_t i = 0; i < edges.size(); ++i) {
          const auto v = edges[i]->GetCurveParams2();
          const auto tail = edges[i]->EdgeInFaceSense(f) ? P(v, 3) : P(v, 0);
          const auto w = edges[(i + 1) % edges.size()]->GetCurveParams2();
          const auto head = edges[(i + 1) % edges.size()]->EdgeInFaceSense(f) ? P(w, 0) : P(w, 3);
          ExpectNear(tail, head, 1e-7, "join");
        }
        if (!f->GetSurface()->IsPlane()) continue;
        double a[3] = {0, 0, 0};
        for (size_t i = 0; i < pts.size(); ++i) {
          const auto& p = pts[i];
          const auto& q = pts[(i + 1) % pts.size()];
          a[0] += p[1] * q[2] - p[2] * q[1];
          a[1] += p[2] * q[0] - p[0] * q[2];
          a[2] += p[0] * q[1] - p[1] * q[0];
        }
        const double turn = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
        EXPECT_EQ(turn > 0, l->IsOuter()) << "face " << f->Index();
      }
    }
  }
}

TEST(CadBrep, CylinderAlongMinusZGivesSenseZero) {
  // Its circles run counter-clockwise about -Z: about the reported +Z they turn clockwise.
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(
      cad::ShapeToBlob(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1)), 0.01, 0.02).Shape()), "Solid"));
  int circles = 0;
  for (const auto& f : Faces(part->body()))
    for (const auto& l : Loops(f))
      for (const auto& e : l->GetEdges()) {
        auto c = e->GetCurve();
        ASSERT_TRUE(c->IsCircle());
        ExpectNear(P(c->CircleParams(), 3), {0, 0, 1}, 1e-12, "axis");
        std::int32_t low, sense;
        ExtraitEntiers(e->GetCurveParams2()[10], low, sense);
        EXPECT_EQ(sense, 0);
        ++circles;
      }
  EXPECT_EQ(circles, 4);  // two circles, each in two loops
}

TEST_F(Samples, ClosestPoints) {
  auto body = plaque->body();
  auto floor = FaceWhere(body, PlaneAt(-0.008, 1));
  ASSERT_TRUE(floor);
  ExpectNear(floor->GetClosestPointOn(0, 0.04, -0.008), {0.03, 0.04, -0.008}, 1e-9, "floor");
  auto hole = FaceWhere(body, CylinderOf(0.01, 0.01, 0.00425));
  ASSERT_TRUE(hole);
  // Points on a face's surface: inside its boundary each is its own nearest point; outside it
  // (above the hole's top, in the island standing on the floor) the nearest is on the boundary.
  const struct {
    std::shared_ptr<cad::Face> face;
    std::array<double, 3> p, q;
  } cas[] = {
      {floor, {0.035, 0.025, -0.008}, {0.035, 0.025, -0.008}},
      {floor, {0.063, 0.04, -0.008}, {0.068, 0.04, -0.008}},  // the island R8 about (0.06, 0.04)
      {hole, {0.01425, 0.01, -0.01}, {0.01425, 0.01, -0.01}},
      {hole, {0.01, 0.01425, -0.019}, {0.01, 0.01425, -0.019}},
      {hole, {0.01, 0.00575, -0.001}, {0.01, 0.00575, -0.001}},
      {hole, {0.01425, 0.01, 0.005}, {0.01425, 0.01, 0}},   // above the top face
      {hole, {0.012, 0.01, -0.01}, {0.01425, 0.01, -0.01}},  // off the surface, in the hole
  };
  for (const auto& c : cas)
    ExpectNear(c.face->GetClosestPointOn(c.p[0], c.p[1], c.p[2]), {c.q[0], c.q[1], c.q[2]}, 1e-9,
               "closest to " + std::to_string(c.p[0]) + " " + std::to_string(c.p[1]) + " " + std::to_string(c.p[2]));
  std::shared_ptr<cad::Edge> rim;
  for (const auto& l : Loops(hole))
    for (const auto& e : l->GetEdges())
      if (std::fabs(e->GetCurveParams2()[2]) < 1e-12) rim = e;
  ASSERT_TRUE(rim);
  ExpectNear(rim->GetClosestPointOn(0.05, 0.01, 0), {0.01425, 0.01, 0}, 1e-9, "hole edge");
  const auto cp = rim->GetCurve()->GetClosestPointOn(0.05, 0.01, 0);
  ExpectNear(cp, {0.01425, 0.01, 0}, 1e-9, "curve");
  ExpectNear(P(rim->GetCurve()->Evaluate(cp[3]), 0), {0.01425, 0.01, 0}, 1e-9, "curve parameter");
  EXPECT_NEAR(rim->GetCurve()->GetParameter(0.05, 0.01, 0)[0], cp[3], 1e-12);
  // A quarter of the rim, counter-clockwise from +X to +Y: chords within 1e-5, steps of 1 mm.
  const auto pts = rim->GetCurve()->PointsBetween({0.01425, 0.01, 0}, {0.01, 0.01425, 0}, 1e-5, 0.001);
  ASSERT_GE(pts.size(), 3u * 7);  // a 6.7 mm arc in steps of at most 1 mm
  ExpectNear({pts[0], pts[1], pts[2]}, {0.01425, 0.01, 0}, 1e-12, "first");
  ExpectNear({pts[pts.size() - 3], pts[pts.size() - 2], pts[pts.size() - 1]}, {0.01, 0.01425, 0}, 1e-12, "last");
  for (size_t i = 0; i < pts.size(); i += 3) {
    EXPECT_NEAR(std::hypot(pts[i] - 0.01, pts[i + 1] - 0.01), 0.00425, 1e-12);
    EXPECT_GE(pts[i + 1], 0.01 - 1e-12);  // the short way round
    if (i > 0) {
      EXPECT_LE(std::hypot(pts[i] - pts[i - 3], pts[i + 1] - pts[i - 2]), 0.001 + 1e-12);
    }
  }
}

TEST_F(Samples, ExtremePoints) {
  double x, y, z;
  auto body = plaque->body();
  ASSERT_TRUE(body->GetExtremePoint(1, 1, 0, x, y, z));
  ExpectNear({x, y, z}, {0.112 + 0.008 / std::sqrt(2.0), 0.072 + 0.008 / std::sqrt(2.0), -0.02}, 1e-9, "(1, 1, 0)");
  EXPECT_NEAR(x, 0.117657, 1e-6);
  ASSERT_TRUE(body->GetExtremePoint(0, 0, 1, x, y, z));
  ExpectNear({x, y, z}, {0, 0.008, 0}, 1e-12, "+Z");
  EXPECT_FALSE(body->GetExtremePoint(0, 0, 0, x, y, z));
  auto shaft = arbre->body();
  for (double deg : {0.0, 37.0, 271.5}) {
    const double t = deg * kPi / 180;
    ASSERT_TRUE(shaft->GetExtremePoint(std::cos(t), std::sin(t), 0, x, y, z));
    EXPECT_NEAR(std::hypot(x, y), 0.020, 1e-9) << deg;
    EXPECT_NEAR(x * std::cos(t) + y * std::sin(t), 0.020, 1e-9) << deg;
  }
}

TEST_F(Samples, EntitiesOfAClosedOrRebuiltDocumentRaise91) {
  auto face = plaque->body()->GetFirstFace();
  plaque->EditRebuild();
  EXPECT_EQ(cadtest::ErrorOf([&] { face->GetNextFace(); }), 91);
  auto again = plaque->body()->GetFirstFace();
  EXPECT_TRUE(again->GetNextFace());
  app.CloseDocument(plaque->Title());
  EXPECT_EQ(cadtest::ErrorOf([&] { again->GetSurface(); }), 91);
}

}  // namespace

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColgp_Array1OfPnt.hxx>

namespace {

TEST_F(Samples, ReversedLoopOrderKeepsThePoleLast) {
  auto cone = FaceWhere(plaque->body(), [](const auto& f) { return f->GetSurface()->IsCone(); });
  auto top = FaceWhere(plaque->body(), PlaneAt(0, 1));
  const auto firstEdge = Loops(top)[0]->GetEdges()[0];
  plaque->ReverseLoopOrder(true);
  auto after = Loops(FaceWhere(plaque->body(), PlaneAt(0, 1)));
  ASSERT_EQ(after.size(), 8u);
  EXPECT_FALSE(after[0]->IsOuter());
  EXPECT_TRUE(after[7]->IsOuter());
  EXPECT_TRUE(after[7]->GetEdges()[0]->IsSame(firstEdge));
  auto loops = Loops(FaceWhere(plaque->body(), [](const auto& f) { return f->GetSurface()->IsCone(); }));
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(loops[1]->GetEdges().empty());
  (void)cone;
}

TEST_F(Samples, CylinderAxisPointAtItsLowestBoundary) {
  auto body = plaque->body();
  ExpectNear(FaceWhere(body, CylinderOf(0.01, 0.01, 0.00425))->GetSurface()->CylinderParams(),
             {0.01, 0.01, -0.02, 0, 0, 1, 0.00425}, 1e-12, "through hole");
  ExpectNear(FaceWhere(body, CylinderOf(0.105, 0.04, 0.009))->GetSurface()->CylinderParams(),
             {0.105, 0.04, -0.006, 0, 0, 1, 0.009}, 1e-12, "counterbore");
  ExpectNear(FaceWhere(body, CylinderOf(0.06, 0.04, 0.008))->GetSurface()->CylinderParams(),
             {0.06, 0.04, -0.008, 0, 0, 1, 0.008}, 1e-12, "island");
}

// A prism over a B-spline profile: its B-curve parameters rebuild the same curve.
TEST(CadBrep, BCurveParamsRebuildTheEdge) {
  TColgp_Array1OfPnt pts(1, 5);
  const double xs[5] = {0, 0.01, 0.02, 0.03, 0.04}, ys[5] = {0, 0.005, -0.002, 0.004, 0};
  for (int i = 0; i < 5; ++i) pts(i + 1) = gp_Pnt(xs[i], ys[i], 0);
  Handle(Geom_BSplineCurve) spline = GeomAPI_PointsToBSpline(pts).Curve();
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(spline).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.04, 0, 0), gp_Pnt(0.04, -0.01, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.04, -0.01, 0), gp_Pnt(0, -0.01, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, -0.01, 0), gp_Pnt(0, 0, 0)).Edge());
  const TopoDS_Shape solid =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(w.Wire(), true).Face(), gp_Vec(0, 0, 0.01)).Shape();
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(solid), "Solid"));
  int bcurves = 0;
  for (const auto& f : Faces(part->body()))
    for (const auto& l : Loops(f))
      for (const auto& e : l->GetEdges()) {
        auto c = e->GetCurve();
        if (!c->IsBcurve()) continue;
        ++bcurves;
        std::int32_t low, high;
        ExtraitEntiers(e->GetCurveParams2()[8], low, high);
        EXPECT_EQ(high, 3005);
        const auto v = c->GetBCurveParams(false);
        std::int32_t dim, order, count, periodic;
        ExtraitEntiers(v[0], dim, order);
        ExtraitEntiers(v[1], count, periodic);
        EXPECT_EQ(dim, 3);
        EXPECT_EQ(periodic, 0);
        ASSERT_EQ(v.size(), 2u + count + order + 3u * count);
        // Rebuild with Open CASCADE from the flat knots and the poles.
        TColgp_Array1OfPnt poles(1, count);
        for (int i = 0; i < count; ++i) {
          const size_t at = 2 + count + order + 3 * i;
          poles(i + 1) = gp_Pnt(v[at], v[at + 1], v[at + 2]);
        }
        std::vector<double> knots;
        std::vector<int> mults;
        for (int i = 0; i < count + order; ++i) {
          if (!knots.empty() && std::fabs(v[2 + i] - knots.back()) < 1e-15) ++mults.back();
          else knots.push_back(v[2 + i]), mults.push_back(1);
        }
        TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
        TColStd_Array1OfInteger m(1, static_cast<int>(knots.size()));
        for (size_t i = 0; i < knots.size(); ++i) k(static_cast<int>(i) + 1) = knots[i], m(static_cast<int>(i) + 1) = mults[i];
        Handle(Geom_BSplineCurve) rebuilt = new Geom_BSplineCurve(poles, k, m, order - 1);
        const auto cp = e->GetCurveParams2();
        for (int s = 0; s <= 8; ++s) {
          const double t = cp[6] + (cp[7] - cp[6]) * s / 8;
          const gp_Pnt p = rebuilt->Value(t);
          ExpectNear({p.X(), p.Y(), p.Z()}, P(c->Evaluate(t), 0), 1e-9, "rebuilt");
        }
      }
  EXPECT_EQ(bcurves, 4);  // two B-spline edges, each in two loops
}

TEST(CadBrep, SphereNormalsPointToTheCentre) {
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(BRepPrimAPI_MakeSphere(gp_Pnt(0.1, 0, 0), 0.01).Shape()), "Solid"));
  auto f = part->body()->GetFirstFace();
  auto s = f->GetSurface();
  ASSERT_TRUE(s->IsSphere());
  ExpectNear(s->SphereParams(), {0.1, 0, 0, 0.01}, 1e-12, "sphere");
  EXPECT_FALSE(f->FaceInSurfaceSense());  // a ball: its face looks away from the centre
  ExpectNear(s->EvaluateAtPoint(0.2, 0, 0), {-1, 0, 0, 0.11, 0, 0}, 1e-12, "evaluate");
  double x, y, z;
  ASSERT_TRUE(part->body()->GetExtremePoint(0, 1, 1, x, y, z));
  ExpectNear({x, y, z}, {0.1, 0.01 / std::sqrt(2.0), 0.01 / std::sqrt(2.0)}, 1e-9, "extreme");
  // Two poles: edge-less loops, listed last, not outer.
  int poles = 0;
  for (const auto& l : Loops(f)) poles += l->GetEdges().empty() && !l->IsOuter();
  EXPECT_EQ(poles, 2);
}

}  // namespace

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

namespace {

// A cylinder cut by a plane at 45 degrees: its top edge is an ellipse.
TEST(CadBrep, EllipseEdgeOfAnObliqueCut) {
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.01, 0.05).Shape();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0.03), gp_Dir(0, 1, 0)), 3.14159265358979323846 / 4);
  const TopoDS_Shape cutter = BRepPrimAPI_MakeBox(gp_Pnt(-0.1, -0.1, 0.03), 0.2, 0.2, 0.1).Shape().Moved(TopLoc_Location(turn));
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(BRepAlgoAPI_Cut(cyl, cutter).Shape()), "Solid"));
  int ellipses = 0;
  for (const auto& f : Faces(part->body()))
    for (const auto& l : Loops(f))
      for (const auto& e : l->GetEdges()) {
        if (e->GetCurve()->Identity() != 3003) continue;
        ++ellipses;
        std::int32_t low, high;
        ExtraitEntiers(e->GetCurveParams2()[8], low, high);
        EXPECT_EQ(high, 3003);
        EXPECT_FALSE(e->GetCurve()->IsCircle() || e->GetCurve()->IsLine() || e->GetCurve()->IsBcurve());
      }
  EXPECT_EQ(ellipses, 2);  // one edge, in two loops
  // The highest point: on the ellipse above x = -0.01, z = 0.03 + 0.01.
  double x, y, z;
  ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, 1, x, y, z));
  ExpectNear({x, y, z}, {-0.01, 0, 0.04}, 1e-9, "top");
  ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 1, x, y, z));
  ExpectNear({x, y, z}, {0.01, 0, 0.02}, 1e-9, "along the cut: its lowest x, y, z first");
}

}  // namespace

#include <BRepPrimAPI_MakeRevol.hxx>
#include <GC_MakeArcOfCircle.hxx>

namespace {

// A B-spline profile turned about Z: a surface of revolution, reported with its axis.
TEST(CadBrep, SurfaceOfRevolution) {
  TColgp_Array1OfPnt pts(1, 4);
  pts(1) = gp_Pnt(0.01, 0, 0);
  pts(2) = gp_Pnt(0.012, 0, 0.01);
  pts(3) = gp_Pnt(0.011, 0, 0.02);
  pts(4) = gp_Pnt(0.01, 0, 0.03);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(GeomAPI_PointsToBSpline(pts).Curve()).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0.01, 0, 0.03), gp_Pnt(0, 0, 0.03)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.03), gp_Pnt(0, 0, 0)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0.01, 0, 0)).Edge());
  const TopoDS_Shape solid = BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(w.Wire(), true).Face(),
                                                   gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(solid), "Solid"));
  auto f = FaceWhere(part->body(), [](const auto& g) { return g->GetSurface()->IsRevolved(); });
  ASSERT_TRUE(f);
  ExpectNear(f->GetSurface()->GetRevsurfParams(), {0, 0, 0, 0, 0, 1}, 1e-12, "axis");
  EXPECT_FALSE(f->GetSurface()->IsCylinder() || f->GetSurface()->IsParametric() || f->GetSurface()->IsBlending());
  EXPECT_EQ(Loops(f).size(), 2u);  // the two circles, both outer
  double x, y, z;
  ASSERT_TRUE(part->body()->GetExtremePoint(1, 0, 0, x, y, z));
  EXPECT_GT(x, 0.012 - 1e-4);  // the bulge of the profile
}

// A turned part's rounds as other CAD systems write them: circular arcs revolved about Z, which
// Open CASCADE keeps as surfaces of revolution. They read as what they are: a dome whose arc's
// centre lies off the axis is a torus (here a spindle torus, its tube wider than its centre
// circle: major radius 2 mm, minor 8 mm, centred at z -37 mm on the axis); an arc centred on the
// axis is a sphere.
TEST(CadBrep, RevolvedArcsAreTorusAndSphere) {
  const double mm = 0.001;
  auto revolve = [&](const gp_Pnt& a, const gp_Pnt& mid, const gp_Pnt& b) {
    BRepBuilderAPI_MakeWire w;
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(a.X(), 0, 0)).Edge());
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(a.X(), 0, 0), a).Edge());
    w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, mid, b).Value()).Edge());
    if (b.X() > 0) w.Add(BRepBuilderAPI_MakeEdge(b, gp_Pnt(0, 0, b.Z())).Edge());
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, b.Z()), gp_Pnt(0, 0, 0)).Edge());
    return BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(w.Wire(), true).Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)))
        .Shape();
  };
  cad::Application app;
  const double c = 8 / std::sqrt(2.0);
  auto dome = app.NewPart();
  ASSERT_TRUE(dome->SetSolid(cad::ShapeToBlob(revolve(gp_Pnt(10 * mm, 0, -37 * mm), gp_Pnt((2 + c) * mm, 0, (-37 - c) * mm),
                                                      gp_Pnt(2 * mm, 0, -45 * mm))),
                             "Solid"));
  auto t = FaceWhere(dome->body(), [](const auto& g) { return g->GetSurface()->IsTorus(); });
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->GetSurface()->IsRevolved());
  ExpectNear(t->GetSurface()->TorusParams(), {0, 0, -37 * mm, 0, 0, 1, 2 * mm, 8 * mm}, 1e-12, "torus");

  auto cap = app.NewPart();
  const double s = 6 / std::sqrt(2.0);
  ASSERT_TRUE(cap->SetSolid(cad::ShapeToBlob(revolve(gp_Pnt(6 * mm, 0, -10 * mm), gp_Pnt(s * mm, 0, (-10 - s) * mm),
                                                     gp_Pnt(0, 0, -16 * mm))),
                            "Solid"));
  auto sp = FaceWhere(cap->body(), [](const auto& g) { return g->GetSurface()->IsSphere(); });
  ASSERT_TRUE(sp);
  ExpectNear(sp->GetSurface()->SphereParams(), {0, 0, -10 * mm, 6 * mm}, 1e-12, "sphere");
}

}  // namespace

// Rays against a part's solid: a box 0..0.1 x 0..0.08 x -0.02..0 with a Ø8 hole at (30, 40) and
// a step 5 high standing on its top over x 0.06..0.1. Distances worked out from the drawing.
namespace {

TopoDS_Shape BlocEtMarche(double hauteurMarche) {
  TopoDS_Shape s = cad::Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape(),
                            {cad::Cylinder(0.03, 0.04, 0.004, -0.03, 0.01)});
  return BRepAlgoAPI_Fuse(s, BRepPrimAPI_MakeBox(gp_Pnt(0.06, 0, 0), gp_Pnt(0.1, 0.08, hauteurMarche)).Shape()).Shape();
}

}  // namespace

TEST(PartRayHits, FirstSolidPointAlongEachRayThenTheNewSolidOnceItChanges) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(BlocEtMarche(0.005), "Piece");
  const std::vector<double> rayons = {
      0.08, 0.04, 0.02, 0, 0, -1,    // down onto the step's top: 0.015
      0.03, 0.04, 0.02, 0, 0, -1,    // down the hole, through: nothing
      0.05, 0.04, 0.02, 0, 0, -1,    // down onto the block's top: 0.02
      0.05, 0.04, -0.01, 0, 0, 1,    // from inside the block, up: its top at 0.01
      0.02, 0.04, 0.001, 1, 0, 0,    // along +X above the block: the step's wall at X 0.06, 0.04
      0.02, 0.04, 0.001, -1, 0, 0,   // along -X: nothing
      0.5, 0.5, 0.5, 0, 0, 1,        // far off: nothing
  };
  const std::vector<double> attendus = {0.015, -1, 0.02, 0.01, 0.04, -1, -1};
  auto verifie = [&](const std::vector<double>& a, const std::string& quand) {
    const auto d = cad::PartRayHits(*part, rayons, 1e-7);
    ASSERT_EQ(d.size(), a.size()) << quand;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(d[i], a[i], 1e-9) << quand << ", ray " << i;
  };
  verifie(attendus, "first");
  verifie(attendus, "again, from the kept index");
  // The step made 10 high: the new solid is looked at, not the index of the old one.
  part->SetSolid(BlocEtMarche(0.01), "Piece");
  verifie({0.01, -1, 0.02, 0.01, 0.04, -1, -1}, "after the change");
}

// Rays grazing the hole's edges, 10 µm either side, all round it (its wall's seam among the
// angles): down beside its rim, 4.01 from its axis onto the block's top (0.02 along) and 3.99
// down through the hole (nothing); out from its axis across its wall, whose radius is 0.004,
// at mid-depth and 10 µm under the top and over the bottom (0.004 along each).
TEST(PartRayHits, RaysGrazingARoundEdgeMeetTheFacesOnTheirOwnSide) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(BlocEtMarche(0.005), "Piece");
  std::vector<double> rayons, attendus;
  for (int k = 0; k < 16; ++k) {
    const double a = k * M_PI / 8, c = std::cos(a), s = std::sin(a);
    for (const double r : {0.00401, 0.00399}) {
      rayons.insert(rayons.end(), {0.03 + r * c, 0.04 + r * s, 0.02, 0, 0, -1});
      attendus.push_back(r > 0.004 ? 0.02 : -1);
    }
    for (const double z : {-0.01, -1e-5, -0.02 + 1e-5}) {
      rayons.insert(rayons.end(), {0.03, 0.04, z, c, s, 0});
      attendus.push_back(0.004);
    }
  }
  const auto d = cad::PartRayHits(*part, rayons, 1e-7);
  ASSERT_EQ(d.size(), attendus.size());
  for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], attendus[i], 1e-9) << "ray " << i;
}

// One ray asked from two start distances: down onto the step's top (0.015 along) from its origin;
// from 0.03 along (inside the block, at Z-0.01) the block's bottom at Z-0.02, 0.04 along. Each
// answer is its own distance's, asked in either order.
TEST(PartRayHits, OneRayFromTwoStartDistancesHasAnAnswerForEach) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(BlocEtMarche(0.005), "Piece");
  const std::vector<double> rayon = {0.08, 0.04, 0.02, 0, 0, -1};
  for (const auto& [from, attendu] : std::vector<std::pair<double, double>>{{1e-7, 0.015}, {0.03, 0.04}, {1e-7, 0.015}}) {
    const auto d = cad::PartRayHits(*part, rayon, from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0], attendu, 1e-9) << "from " << from;
  }
}

// Samples of a face: the centres of an n x n grid over its parameters that the exact classifier
// places inside it, with the normal out of the material, the same when asked again, and the new
// solid's once the solid changes. The block's top with the Ø8 hole, its hole's wall, the step's
// top; and a plane face bounded by an L of six edges holding no curves on its plane.
namespace {

// The grid's centres inside the face by Open CASCADE's exact classifier, built for each point.
std::vector<std::array<double, 3>> DansLaFace(const TopoDS_Face& f, int n) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = u0 + (i + 0.5) / n * (u1 - u0), v = v0 + (j + 0.5) / n * (v1 - v0);
      BRepClass_FaceClassifier c(f, gp_Pnt2d(u, v), 1e-9);
      if (c.State() != TopAbs_IN) continue;
      const gp_Pnt p = s.Value(u, v);
      out.push_back({p.X(), p.Y(), p.Z()});
    }
  return out;
}

void MemesPoints(const cad::Face& face, const TopoDS_Face& f, int n, const std::string& quand) {
  const auto e = cad::FaceSamplePoints(face, n);
  const auto attendus = DansLaFace(f, n);
  ASSERT_EQ(e.size(), 6 * attendus.size()) << quand;
  for (size_t k = 0; k < attendus.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(e[6 * k + c], attendus[k][c], 1e-15) << quand << ", sample " << k;
}

}  // namespace

TEST(FaceSamplePoints, TheGridCentresInsideTheFaceAskedAgainThenTheNewSolidsOnceItChanges) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(BlocEtMarche(0.005), "Piece");
  int vues = 0;
  for (const auto& face : Faces(part->body())) {
    const TopoDS_Face& f = face->TopoData()->faces[face->Index()].face;
    for (int n : {12, 36}) {
      MemesPoints(*face, f, n, "face " + std::to_string(face->Index()));
      MemesPoints(*face, f, n, "face " + std::to_string(face->Index()) + " again");
    }
    ++vues;
  }
  EXPECT_GT(vues, 10);
  // Normals out of the material: the block's top looks up, the hole's wall towards its axis.
  auto dessus = FaceWhere(part->body(), PlaneAt(0, 1));
  ASSERT_TRUE(dessus);
  const auto e = cad::FaceSamplePoints(*dessus, 12);
  ASSERT_FALSE(e.empty());
  for (size_t k = 0; k + 6 <= e.size(); k += 6) EXPECT_NEAR(e[k + 5], 1, 1e-12);
  // The samples of the 5 high step's top, z 0.005, then of the 10 high one's.
  auto marche = FaceWhere(part->body(), PlaneAt(0.005, 1));
  ASSERT_TRUE(marche);
  EXPECT_NEAR(cad::FaceSamplePoints(*marche, 12).at(2), 0.005, 1e-12);
  part->SetSolid(BlocEtMarche(0.01), "Piece");
  marche = FaceWhere(part->body(), PlaneAt(0.01, 1));
  ASSERT_TRUE(marche);
  EXPECT_NEAR(cad::FaceSamplePoints(*marche, 12).at(2), 0.01, 1e-12);

  // An L-shaped slab made from a plane face: its top and bottom hold no curves of their edges.
  BRepBuilderAPI_MakePolygon l;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.05, 0.0}, {0.05, 0.01}, {0.01, 0.01}, {0.01, 0.04}, {0.0, 0.04}})
    l.Add(gp_Pnt(x, y, 0));
  l.Close();
  auto dalle = app.NewPart();
  dalle->SetSolid(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(l.Wire(), true).Face(), gp_Vec(0, 0, 0.01)).Shape(), "Dalle");
  for (const auto& face : Faces(dalle->body()))
    for (int n : {12, 36}) MemesPoints(*face, face->TopoData()->faces[face->Index()].face, n, "slab face " + std::to_string(face->Index()));
}

#include <Geom_BezierSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

namespace {

// A pillow: a biquadratic patch over 0.1 x 0.1 whose middle pole stands 0.04 over the others,
// pushed 0.02 down into a solid and raised 0.1 by the part's placement. Its top is the patch's
// middle, 0.04 x (2 x 0.5 x 0.5)^2 = 0.01 over its edges; its lowest points the bottom's edges.
TEST(CadBrep, ExtremeInsideASplineFaceRaisedByItsPlacement) {
  TColgp_Array2OfPnt poles(1, 3, 1, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) poles(i, j) = gp_Pnt(0.05 * (i - 1), 0.05 * (j - 1), i == 2 && j == 2 ? 0.04 : 0);
  const TopoDS_Face patch = BRepBuilderAPI_MakeFace(new Geom_BezierSurface(poles), 1e-7).Face();
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 0.1));
  const TopoDS_Shape pillow = BRepPrimAPI_MakePrism(patch, gp_Vec(0, 0, -0.02)).Shape().Moved(TopLoc_Location(up));
  cad::Application app;
  auto part = app.NewPart();
  ASSERT_TRUE(part->SetSolid(cad::ShapeToBlob(pillow), "Coussin"));
  double x, y, z;
  ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, 1, x, y, z));
  ExpectNear({x, y, z}, {0.05, 0.05, 0.11}, 1e-6, "the patch's middle");
  ASSERT_TRUE(part->body()->GetExtremePoint(0, 0, -1, x, y, z));
  ExpectNear({x, y, z}, {0, 0, 0.08}, 1e-9, "the bottom's corner: lowest x, y first");
}

}  // namespace
