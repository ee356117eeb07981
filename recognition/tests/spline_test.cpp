// Edges sampled by the geometry utility: a pocket bounded by a B-spline wall, the crossed hole.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::Bloc;

namespace {

class RecoSpline : public ::testing::Test {
protected:
  formetest::TempDir dir;
  rt::MsgBoxRecorder boxes;
};

std::shared_ptr<cad::Face> FaceAt(const std::shared_ptr<cad::PartDoc>& part, double x, double y, double z) {
  for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
  }
  return nullptr;
}

// The spline side of the boss's top becomes a polyline of pieces in loop order, each
// starting where the last ends, all of the top's name and profile.
TEST_F(RecoSpline, BottomContourCutIntoPieces) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(formetest::BossageSplineBlob(), "Poche");
  formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  auto fond = NewRfFace();
  ASSERT_TRUE(fond->LireFace(FaceAt(part, 0.05, 0.05, 0.02), part, 1));
  EXPECT_EQ(AnalyseFond(fond, part, 1), 5);
  const auto& c = Global().colFond;
  ASSERT_GT(c.Count(), 8);  // the bottom, three lines and the pieces of the spline
  int surSpline = 0;
  for (long i = 2; i <= c.Count(); ++i) {
    const auto& e = *c.Item(i);
    const auto& next = *c.Item(i == c.Count() ? 2 : i + 1);
    EXPECT_NEAR(e.ptmax->x, next.ptmin->x, 1e-12) << i;
    EXPECT_NEAR(e.ptmax->y, next.ptmin->y, 1e-12) << i;
    EXPECT_EQ(e.nomface, fond->nomface);
    EXPECT_EQ(e.profil, 3);
    EXPECT_EQ(e.idProfil, c.Item(2)->idProfil);
    EXPECT_EQ(e.Etat, 1);
    if (e.ptmin->y < 0.02 - 1e-9 || e.ptmax->y < 0.02 - 1e-9) {
      ++surSpline;
      EXPECT_LT(e.ptmin->Distance(*e.ptmax), 0.0051) << i;  // steps of at most 5 mm
    }
  }
  EXPECT_GT(surSpline, 4);
  // Counter-clockwise from above: the spline side runs from x 0.02 to x 0.08.
  double xPrec = 0;
  for (long i = 2; i <= c.Count(); ++i)
    if (c.Item(i)->ptmin->y < 0.02 - 1e-9) {
      EXPECT_GT(c.Item(i)->ptmin->x, xPrec);
      xPrec = c.Item(i)->ptmin->x;
    }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The same edge along the wall's loop runs the other way: its pieces follow that loop.
TEST_F(RecoSpline, PiecesFollowTheLoopOfTheGivenFace) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(formetest::BossageSplineBlob(), "Poche");
  formetest::NouvelleSelection({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  auto sol = FaceAt(part, 0.05, 0.05, 0.02);
  std::shared_ptr<cad::Edge> spline;
  for (auto l = sol->GetFirstLoop(); l; l = l->GetNext())
    for (const auto& e : l->GetEdges())
      if (e->GetCurve()->IsBcurve()) spline = e;
  ASSERT_TRUE(spline);
  auto mur = FaceAdjacente(sol, spline);
  for (const auto& face : {sol, mur}) {
    Global().ClearFaces();
    auto rec = NewRfFace();
    rec->typeFace = 10;
    rec->nomface = "x";
    MemoriseArete(face, spline, rec);
    auto& c = Global().colFond;
    c.Add(rec);
    ASSERT_GT(c.Count(), 3);
    const auto p = spline->GetCurveParams2();
    const bool avec = spline->EdgeInFaceSense(face);
    EXPECT_NEAR(c.Item(1)->ptmin->x, avec ? p[0] : p[3], 1e-12);
    EXPECT_NEAR(c.Item(c.Count())->ptmax->x, avec ? p[3] : p[0], 1e-12);
    for (long i = 1; i < c.Count(); ++i) {
      EXPECT_NEAR(c.Item(i)->ptmax->x, c.Item(i + 1)->ptmin->x, 1e-12);
      EXPECT_NEAR(c.Item(i)->ptmax->y, c.Item(i + 1)->ptmin->y, 1e-12);
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The crossed hole: the upper part ends at the lowest point of the intersection curve.
TEST_F(RecoSpline, CrossedHoleHeights) {
  formetest::Scene s(dir);
  formetest::NouvelleSelection(s.comp->GetXform());
  auto f = s.Pick(Bloc::kCroise[0] + 0.005, Bloc::kCroise[1], 0.02);
  EXPECT_EQ(AnalyseTrou(f, s.part), 6);
  const auto& c = Global().colTrous;
  ASSERT_EQ(c.Count(), 2);
  const double bas = 0.008 + std::sqrt(0.006 * 0.006 - 0.005 * 0.005);  // 0.0113166
  EXPECT_NEAR(c.Item(1)->zmin, 0.1 + bas, 1e-4);
  EXPECT_NEAR(c.Item(2)->zmax, 0.1 + 0.016 - bas, 1e-4);
  EXPECT_EQ(c.Item(2)->NomFaceRef, c.Item(1)->nomface);
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
