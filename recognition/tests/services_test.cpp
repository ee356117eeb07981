// Services and analyses on real faces and edges: entity names, face records, relative
// positions, edge extents and sweeps, the selection display.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::Bloc;
using formetest::Gen;

namespace {

constexpr double kPi = 3.14159265358979;

class RecoBRep : public ::testing::Test {
protected:
  formetest::TempDir dir;
  rt::MsgBoxRecorder boxes;
};

// Runs f on a thread of its own: fresh recognition state, as right after loading.
template <class F>
void SurNouveauFil(F f) {
  std::thread t(f);
  t.join();
}

TEST_F(RecoBRep, NommeFaceNamesOnceAndSkipsTakenNames) {
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  auto f1 = part->body()->GetFirstFace();
  auto f2 = f1->GetNextFace();
  auto f3 = f2->GetNextFace();
  SurNouveauFil([&] {
    EXPECT_EQ(NommeFace(f1, part), "1");
    EXPECT_EQ(NommeFace(f1, part), "1");  // a named face keeps its name
    EXPECT_EQ(Global().NumNomFace, 1);
  });
  SurNouveauFil([&] {
    // Loaded anew: "1" is taken, so the counter skips by 100.
    EXPECT_EQ(NommeFace(f2, part), "101");
  });
  SurNouveauFil([&] {
    // "1" and "101" are taken: 201, refused ten times (211 ... 301), the eleventh accepted.
    part->RefuseNextNames(10);
    EXPECT_EQ(NommeFace(f3, part), "301");
  });
  EXPECT_EQ(part->GetEntityName(f3), "301");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoBRep, NommeFaceGivesUpAfterElevenRefusals) {
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  auto f = part->body()->GetFirstFace();
  SurNouveauFil([&] {
    part->RefuseNextNames(11);
    EXPECT_EQ(NommeFace(f, part), "");
    EXPECT_EQ(Global().NumNomFace, 101);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Attribution d'un nom à une face : 101\r\nLe document a refusé chacun des onze noms essayés : la face n'est pas nommée");
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  SurNouveauFil([&] { EXPECT_EQ(NommeFace(f, part), "1"); });
}

TEST_F(RecoBRep, NommeFaceRefusesWithoutDocument) {
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  EXPECT_EQ(NommeFace(part->body()->GetFirstFace(), nullptr), "");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Attribution d'un nom à une face : \r\n", 0), 0u);
}

// Face records of the block read through the component: code, reference point, direction
// and radii in the general frame.
TEST_F(RecoBRep, LireFaceTable) {
  formetest::Scene s(dir);
  struct Cas {
    const char* quoi;
    double x, y, z;      // a point of the face, part frame
    int type;
    std::vector<double> ptc;  // general frame (empty: not checked)
    std::vector<double> vect;
    double r1, R3;
    int concave;
  } cas[] = {
      {"top", 0.15, 0.11, 0.03, 10, {}, {0, 0, 1}, 0, 0, 0},
      {"underside", 0.15, 0.11, 0, 11, {}, {0, 0, -1}, 0, 0, 0},
      {"side x=0.2", 0.2, 0.11, 0.02, 12, {}, {0, 1, 0}, 0, 0, 0},
      {"chamfer", 0.05, 0.0015, 0.0285, 13, {}, {std::sqrt(0.5), 0, std::sqrt(0.5)}, 0, 0, 0},
      {"through bore", 0.135, 0.02, 0.02, 20, Gen(0.13, 0.02, 0), {0, 0, 1}, 0.005, 0, -1},
      {"pocket corner", 0.08 - 0.005 + 0.005 * std::sqrt(0.5), 0.10 - 0.005 + 0.005 * std::sqrt(0.5), 0.025, 21,
       Gen(0.075, 0.095, 0.02), {0, 0, 1}, 0.005, 0, -1},
      {"cross bore", 0.175, 0.066, 0.008, 22, Gen(0.17, 0.06, 0.008), {0, 1, 0}, 0.006, 0, -1},
      {"pocket B edge fillet", 0.05, 0.01 + 0.002 - 0.002 * std::sqrt(0.5), 0.022 - 0.002 * std::sqrt(0.5), 23, {},
       {0, 1, 0}, 0.002, 0, -1},
      {"countersink", 0.16 + 0.0047, 0.05, 0.0287, 30, Gen(0.16, 0.05, 0.03), {0, 0, -1}, 0.006, kPi / 4, -1},
      {"drill point", 0.13 + 0.002, 0.105, 0.018 - 0.002 / std::tan(59 * kPi / 180), 32, Gen(0.13, 0.105, 0.018),
       {0, 0, -1}, 0.004, 59 * kPi / 180, -1},
      {"hole fillet", 0.13 + 0.003 + 0.001 * std::sqrt(0.5), 0.08, 0.019 - 0.001 * std::sqrt(0.5), 40,
       Gen(0.13, 0.08, 0.019), {0, 0, 1}, 0.003, 0.001, -1},
      {"pocket B corner fillet", 0.075 + (0.003 + 0.002 * std::sqrt(0.5)) * std::sqrt(0.5),
       0.015 - (0.003 + 0.002 * std::sqrt(0.5)) * std::sqrt(0.5), 0.022 - 0.002 * std::sqrt(0.5), 41,
       Gen(0.075, 0.015, 0.022), {0, 0, 1}, 0.003, 0.002, -1},
      {"island", 0.055, 0.08, 0.022, 20, Gen(0.05, 0.08, 0.02), {0, 0, 1}, 0.005, 0, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    auto f = s.FaceAt(c.x, c.y, c.z);
    ASSERT_TRUE(f);
    ClassRfFace r;
    EXPECT_TRUE(r.LireFace(f, s.part, 1));
    EXPECT_EQ(r.typeFace, c.type);
    EXPECT_EQ(r.Etat, 1);
    EXPECT_FALSE(r.nomface.empty());
    EXPECT_EQ(r.nomface, s.part->GetEntityName(f));
    EXPECT_EQ(r.concave, c.concave);
    if (!c.ptc.empty()) {
      EXPECT_NEAR(r.ptc->x, c.ptc[0], 1e-9);
      EXPECT_NEAR(r.ptc->y, c.ptc[1], 1e-9);
      EXPECT_NEAR(r.ptc->z, c.ptc[2], 1e-9);
    }
    EXPECT_NEAR(r.Vect->vx, c.vect[0], 1e-9);
    EXPECT_NEAR(r.Vect->vy, c.vect[1], 1e-9);
    EXPECT_NEAR(r.Vect->vz, c.vect[2], 1e-9);
    EXPECT_NEAR(r.r1, c.r1, 1e-9);
    EXPECT_NEAR(r.R3, c.R3, 1e-9);
  }
  // The top plane's root is the foot of the perpendicular from the part origin.
  ClassRfFace top;
  top.LireFace(s.FaceAt(0.15, 0.11, 0.03), s.part, 0);
  EXPECT_NEAR(top.ptc->x, 0.5, 1e-12);
  EXPECT_NEAR(top.ptc->y, 0.2, 1e-12);
  EXPECT_NEAR(top.ptc->z, 0.13, 1e-12);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoBRep, LireFaceInTurning) {
  formetest::Scene s(dir);
  formetest::NouvelleSelection(s.comp->GetXform(), "T");
  struct Cas {
    double x, y, z;
    int type;
    bool ok;
  } cas[] = {
      {0.15, 0.11, 0.03, 110, true},    {0.15, 0.11, 0, 111, true},
      {0.2, 0.11, 0.02, -1, false},     {0.05, 0.0015, 0.0285, -1, false},
      {0.135, 0.02, 0.02, 20, true},    {0.175, 0.066, 0.008, -1, false},  // off-axis bore; cross bore
  };
  for (const auto& c : cas) {
    ClassRfFace r;
    EXPECT_EQ(r.LireFace(s.FaceAt(c.x, c.y, c.z), s.part, 0), c.ok);
    EXPECT_EQ(r.typeFace, c.type) << c.x << "," << c.y << "," << c.z;
  }
  // A bore on the general Z axis takes the turning code: place the part so that the through
  // hole's axis is the Z axis.
  formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, -0.13, -0.02, 0, 1, 0, 0, 0}, "T");
  ClassRfFace r;
  EXPECT_TRUE(r.LireFace(s.FaceAt(0.135, 0.02, 0.02), s.part, 0));
  EXPECT_EQ(r.typeFace, 120);
}

TEST_F(RecoBRep, ComparisonsOfRecords) {
  formetest::Scene s(dir);
  auto lit = [&](double x, double y, double z) {
    ClassRfFace r;
    r.LireFace(s.FaceAt(x, y, z), s.part, 0);
    return r;
  };
  const auto topA = lit(0.15, 0.11, 0.03), topB = lit(0.05, 0.115, 0.03);  // the top on both sides of the slot
  const auto floorA = lit(0.03, 0.07, 0.02), under = lit(0.15, 0.11, 0);
  ASSERT_NE(topA.nomface, topB.nomface);
  EXPECT_EQ(topA.MemePlan(topB), 1);
  EXPECT_EQ(topA.MemePlan(floorA), 0);  // parallel, same sense, 10 mm lower
  EXPECT_EQ(topA.MemePlan(under), 0);   // opposite normals
  const auto bore = lit(0.135, 0.02, 0.02), other = lit(0.185 + 0.005, 0.06, 0.025);
  const auto upper = lit(0.185 + 0.005, 0.06, 0.025), lower = lit(0.185 + 0.005, 0.06, 0.001);
  EXPECT_EQ(bore.FacesCoaxiales(other), 1);
  EXPECT_EQ(upper.FacesCoaxiales(lower), 2);
  EXPECT_EQ(bore.FacesCoaxiales(lit(0.2, 0.11, 0.02)), 0);  // a side whose normal is across the axis
  EXPECT_EQ(bore.MemePlan(topA), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoBRep, PositionRelativeAtEdges) {
  formetest::Scene s(dir);
  // Each case: two faces by a point and a point of their shared edge (part frame).
  auto edgeAt = [&](const std::shared_ptr<cad::Face>& f, double x, double y, double z) {
    for (auto l = f->GetFirstLoop(); l; l = l->GetNext())
      for (const auto& e : l->GetEdges()) {
        const auto q = e->GetClosestPointOn(x, y, z);
        if (std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return e;
      }
    return std::shared_ptr<cad::Edge>();
  };
  const double c45 = std::sqrt(0.5);
  struct Cas {
    const char* quoi;
    double a[3], b[3], e[3];
    int attendu;
  } cas[] = {
      {"pocket floor / wall", {0.05, 0.07, 0.02}, {0.05, 0.06, 0.025}, {0.05, 0.06, 0.02}, -1},
      {"wall / pocket floor", {0.05, 0.06, 0.025}, {0.05, 0.07, 0.02}, {0.05, 0.06, 0.02}, -1},
      {"top / outer side", {0.15, 0.11, 0.03}, {0.2, 0.11, 0.02}, {0.2, 0.11, 0.03}, 1},
      {"top / pocket wall", {0.05, 0.055, 0.03}, {0.05, 0.06, 0.025}, {0.05, 0.06, 0.03}, 1},
      {"pocket wall / corner", {0.05, 0.06, 0.025}, {0.02 + 0.005 - 0.005 * c45, 0.06 + 0.005 - 0.005 * c45, 0.025},
       {0.025, 0.06, 0.025}, -2},
      {"floor B / edge fillet", {0.05, 0.03, 0.02}, {0.05, 0.012 - 0.002 * c45, 0.022 - 0.002 * c45}, {0.05, 0.012, 0.02}, -2},
      {"island / floor", {0.055, 0.08, 0.022}, {0.03, 0.07, 0.02}, {0.055, 0.08, 0.02}, -1},
      {"island top / island", {0.05, 0.08, 0.025}, {0.055, 0.08, 0.022}, {0.055, 0.08, 0.025}, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    auto fa = s.FaceAt(c.a[0], c.a[1], c.a[2]);
    auto fb = s.FaceAt(c.b[0], c.b[1], c.b[2]);
    ASSERT_TRUE(fa && fb);
    auto e = edgeAt(fa, c.e[0], c.e[1], c.e[2]);
    ASSERT_TRUE(e);
    EXPECT_EQ(PositionRelative(fa, fb, e), c.attendu);
    EXPECT_TRUE(FaceAdjacente(fa, e)->IsSame(fb));
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

std::shared_ptr<cad::Edge> EdgeAt(const std::shared_ptr<cad::Face>& f, double x, double y, double z) {
  for (auto l = f->GetFirstLoop(); l; l = l->GetNext())
    for (const auto& e : l->GetEdges()) {
      const auto q = e->GetClosestPointOn(x, y, z);
      if (std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return e;
    }
  return nullptr;
}

TEST_F(RecoBRep, AnalyseAreteExtents) {
  formetest::Scene s(dir);
  // A vertical edge of the block: True, P1 below P2 at the same x and y.
  auto side = s.FaceAt(0.2, 0.11, 0.02);
  auto v = EdgeAt(side, 0.2, 0.12, 0.01);
  ClassRfPoint P1, P2;
  EXPECT_TRUE(AnalyseArete(v, P1, P2));
  const auto g0 = Gen(0.2, 0.12, 0), g1 = Gen(0.2, 0.12, 0.03);
  EXPECT_NEAR(P1.x, g0[0], 1e-12);
  EXPECT_NEAR(P1.y, g0[1], 1e-12);
  EXPECT_NEAR(P1.z, g0[2], 1e-12);
  EXPECT_NEAR(P2.z, g1[2], 1e-12);
  // Every level straight edge of the part: False, its ends in the edge's own sense (the edge's
  // tangent points from P1 to P2), also for the edges that run against their curve.
  int contre = 0, droites = 0;
  for (auto f = s.part->body()->GetFirstFace(); f; f = f->GetNextFace())
    for (auto l = f->GetFirstLoop(); l; l = l->GetNext())
      for (const auto& e : l->GetEdges()) {
        if (!e->GetCurve()->IsLine()) continue;
        const auto p = e->GetCurveParams2();
        const auto s0 = Gen(p[0], p[1], p[2]), s1 = Gen(p[3], p[4], p[5]);
        if (std::fabs(s0[2] - s1[2]) > 1e-9) continue;
        ++droites;
        EXPECT_FALSE(AnalyseArete(e, P1, P2));
        const double t = 0.5 * (p[6] + p[7]);
        const auto m = e->Evaluate(t), c = e->GetCurve()->Evaluate(t);
        if (m[3] * c[3] + m[4] * c[4] + m[5] * c[5] < 0) ++contre;
        const auto a = Gen(m[0], m[1], m[2]), b = Gen(m[0] + m[3], m[1] + m[4], m[2] + m[5]);
        const double le = (P2.x - P1.x) * (b[0] - a[0]) + (P2.y - P1.y) * (b[1] - a[1]);
        EXPECT_GT(le, 0) << "edge from (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
        EXPECT_NEAR(P1.z, s0[2], 1e-12);
        EXPECT_NEAR(P2.z, s0[2], 1e-12);
      }
  EXPECT_GT(droites, 8);
  EXPECT_GT(contre, 0);
  // The cross bore's mouth on the side x = 0.2: a circle in a vertical plane, its highest
  // point 0.014 above the part's base whatever its ends.
  auto mouth = EdgeAt(side, 0.2, 0.06, 0.014);
  ASSERT_TRUE(mouth);
  EXPECT_FALSE(AnalyseArete(mouth, P1, P2));
  EXPECT_NEAR(P2.z, 0.114, 1e-9);
  EXPECT_NEAR(P1.z, 0.102, 1e-9);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoBRep, AnalyseAreteRevolutionQuarterCircles) {
  formetest::Scene s(dir);
  // A corner arc of pocket A's floor: counter-clockwise along the floor's loop, clockwise
  // along the corner wall's.
  const double c45 = std::sqrt(0.5);
  auto floor = s.FaceAt(0.05, 0.07, 0.02);
  auto corner = s.FaceAt(0.08 - 0.005 + 0.005 * c45, 0.10 - 0.005 + 0.005 * c45, 0.025);
  auto arc = EdgeAt(floor, 0.08 - 0.005 + 0.005 * c45, 0.10 - 0.005 + 0.005 * c45, 0.02);
  ASSERT_TRUE(arc && corner);
  const auto centre = Gen(0.075, 0.095, 0.02);
  struct Cas {
    std::shared_ptr<cad::Face> face;
    double x, y, z;
  } cas[] = {{floor, kPi / 2, kPi / 2, 0}, {corner, -kPi / 2, 0, -kPi / 2}};
  for (const auto& c : cas) {
    ClassRfPoint P1, P2, X, C(centre[0], centre[1], 0.5);
    EXPECT_FALSE(AnalyseAreteRevolution(arc, c.face, P1, P2, C, X));
    EXPECT_NEAR(X.x, c.x, 1e-9);
    EXPECT_NEAR(X.y, c.y, 1e-9);
    EXPECT_NEAR(X.z, c.z, 1e-9);
    EXPECT_NEAR(P1.z, 0.12, 1e-12);
    EXPECT_NEAR(P2.z, 0.12, 1e-12);
    EXPECT_NEAR(C.Distance(ClassRfPoint(P1.x, P1.y, C.z)), 0.005, 1e-9);
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoBRep, AnalysesTrapFailures) {
  formetest::Scene s(dir);
  ClassRfPoint P1, P2, C, X;
  EXPECT_FALSE(AnalyseArete(nullptr, P1, P2));
  EXPECT_FALSE(AnalyseAreteRevolution(nullptr, nullptr, P1, P2, C, X));
  EXPECT_EQ(PositionRelative(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SurfacesCoaxialesG(nullptr, nullptr), -1);
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Analyse arête\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[2].text.rfind("Position relative de 2 faces adjacentes\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[3].text.rfind("Surfaces coaxiales\r\n", 0), 0u);
  // Coaxial surfaces: the two parts of the crossed bore; a bore and another bore.
  auto up = s.FaceAt(0.19, 0.06, 0.025), down = s.FaceAt(0.19, 0.06, 0.001), bore = s.FaceAt(0.135, 0.02, 0.02);
  EXPECT_EQ(SurfacesCoaxialesG(up->GetSurface(), down->GetSurface()), 2);
  EXPECT_EQ(SurfacesCoaxialesG(up->GetSurface(), bore->GetSurface()), 1);
  EXPECT_EQ(SurfacesCoaxialesG(up->GetSurface(), s.FaceAt(0.15, 0.11, 0.03)->GetSurface()), 0);
}

TEST_F(RecoBRep, AfficheSelectionSelectsEachShownFaceOnce) {
  formetest::Scene s(dir);
  auto& g = Global();
  auto fond = s.Pick(0.03, 0.07, 0.02);
  ASSERT_EQ(AnalyseFond(fond, s.part, 1), 3);
  // Records of state 0 are not shown: the island wall.
  g.colParois.Item(g.colParois.Count())->Etat = 0;
  AfficheSelection(s.assembly, s.comp);
  auto sel = s.assembly->SelectionManager();
  // The floor once (its contour records share its name), the eight walls.
  ASSERT_EQ(sel->GetSelectedObjectCount(), 9);
  auto premier = cad::Cast<cad::Face>(sel->GetSelectedObject3(1));
  EXPECT_EQ(s.assembly->GetEntityName(premier), fond->nomface);
  EXPECT_EQ(boxes.Count(), 0u);
  AfficheSelection(s.assembly, nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Affichage du jeu de sélection\r\n", 0), 0u);
}

}  // namespace

namespace {

// The face of the part through a point of it (part frame), or nothing.
std::shared_ptr<cad::Face> FaceDe(const std::shared_ptr<cad::PartDoc>& part, double x, double y, double z) {
  for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
  }
  return nullptr;
}

// Smooth junctions of a convex round: the shaft's shoulder round meets its cylinder and its
// flat tangentially, on the outside of the material.
TEST_F(RecoBRep, PositionRelativeAtAConvexRound) {
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Arbre");
  auto at = [&](double x, double y, double z) { return FaceDe(part, x, y, z); };
  const double c45 = std::sqrt(0.5);
  auto rond = at(0.015 + 0.005 * c45, 0, -0.02 + 0.005 * c45);
  auto cyl = at(0.02, 0, -0.022);
  auto plat = at(0.0125, 0, -0.015);
  ASSERT_TRUE(rond && cyl && plat);
  EXPECT_FALSE(rond->FaceInSurfaceSense());
  EXPECT_EQ(PositionRelative(rond, cyl, EdgeAt(rond, 0.02, 0, -0.02)), 2);
  EXPECT_EQ(PositionRelative(cyl, rond, EdgeAt(rond, 0.02, 0, -0.02)), 2);
  EXPECT_EQ(PositionRelative(plat, rond, EdgeAt(rond, 0.015, 0, -0.015)), 2);
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace

namespace {

// A knife edge: the counterbore's floor left as a sliver over the slot (LamageSurRainureBlob)
// meets the slot's upper round along the round's top line x 0.034, z -0.01, where the round is
// tangent to it from below. The wedge of material between them comes to nothing there: an outer
// corner, seen from either face. The slot's floor z -0.035 meets its lower round along
// x 0.034 too, the round rising from it into the wall: an inner one, as before.
TEST_F(RecoBRep, PositionRelativeAtAKnifeEdge) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(formetest::LamageSurRainureBlob(), "Lamage");
  auto at = [&](double x, double y, double z) { return FaceDe(part, x, y, z); };
  const double c45 = std::sqrt(0.5);
  auto lame = at(0.035, 0.03, -0.01);
  auto haut = at(0.034 + 0.003 * c45, 0.03, -0.013 + 0.003 * c45);
  auto fond = at(0.03, 0.03, -0.035);
  auto bas = at(0.034 + 0.003 * c45, 0.03, -0.032 - 0.003 * c45);
  ASSERT_TRUE(lame && haut && fond && bas);
  const auto arete = EdgeAt(lame, 0.034, 0.03, -0.01);
  ASSERT_TRUE(arete);
  EXPECT_EQ(PositionRelative(lame, haut, arete), 2);
  EXPECT_EQ(PositionRelative(haut, lame, arete), 2);
  EXPECT_TRUE(LameSousPlan(lame, haut, arete));
  const auto pied = EdgeAt(fond, 0.034, 0.03, -0.035);
  ASSERT_TRUE(pied);
  EXPECT_EQ(PositionRelative(fond, bas, pied), -2);
  EXPECT_FALSE(LameSousPlan(fond, bas, pied));
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
