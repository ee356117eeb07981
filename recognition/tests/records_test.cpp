// Point and vector records, and the frame services that need no B-rep.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "recognition/Global.h"
#include "runtime/msgbox.h"

using namespace forme;

namespace {

constexpr double kPi = 3.14159265358979;

TEST(RfPoint, AngleTable) {
  const ClassRfPoint O(1, 1, 0);
  struct Cas {
    ClassRfPoint p;
    double angle;
  } cas[] = {
      {{1, 2, 0}, kPi / 2},          // straight above in Y
      {{1, 0, 0}, 3 * kPi / 2},      // straight below
      {{1, 1, 5}, 3 * kPi / 2},      // the same point (z not looked at)
      {{0, 1, 0}, kPi},              // to the left
      {{2, 1, 0}, 0},                // to the right
      {{2, 2, 0}, kPi / 4},
      {{0, 0, 0}, 5 * kPi / 4},
      {{2, 0, 0}, 7 * kPi / 4},
  };
  for (const auto& c : cas) EXPECT_NEAR(O.Angle(c.p), c.angle, 1e-12) << c.p.x << "," << c.p.y;
}

TEST(RfPoint, AngleSommetTable) {
  const ClassRfPoint O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0), mX(-1, 0, 0), d(1, -1, 0);
  EXPECT_NEAR(O.AngleSommet(X, Y), kPi / 2, 1e-12);
  EXPECT_NEAR(O.AngleSommet(Y, X), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(O.AngleSommet(X, mX), kPi, 1e-12);
  EXPECT_NEAR(O.AngleSommet(X, X), 0, 1e-12);
  EXPECT_NEAR(O.AngleSommet(X, d), 7 * kPi / 4, 1e-12);
}

TEST(RfPoint, PolarDistanceProject) {
  ClassRfPoint p;
  p.Polar(ClassRfPoint(1, 2, 3), kPi / 2, 2);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 4, 1e-12);
  EXPECT_EQ(p.z, 3);
  EXPECT_DOUBLE_EQ(ClassRfPoint(0, 0, 0).Distance(ClassRfPoint(2, 3, 6)), 7);
  ClassRfPoint q;
  EXPECT_TRUE(q.Project(ClassRfPoint(3, 4, 5), ClassRfPoint(0, 0, 1), ClassRfVect(0, 0, 2)));
  EXPECT_DOUBLE_EQ(q.x, 0);
  EXPECT_DOUBLE_EQ(q.y, 0);
  EXPECT_DOUBLE_EQ(q.z, 5);
  // A zero direction leaves the point at P.
  EXPECT_TRUE(q.Project(ClassRfPoint(3, 4, 5), ClassRfPoint(0, 0, 1), ClassRfVect(0, 0, 0)));
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(q.y, 4);
  EXPECT_EQ(q.z, 5);
}

TEST(RfVect, ParallelNormalTable) {
  const ClassRfVect Z(0, 0, 1);
  struct Cas {
    ClassRfVect v;
    int parallele, normal;
  } cas[] = {
      {{0, 0, 1}, 1, 0},    {{0, 0, -1}, -1, 0},  {{1e-7, 0, 1}, 1, 0}, {{0.01, 0, 1}, 0, 0},
      {{1, 0, 0}, 0, 1},    {{0, 0, 0}, 0, 1},    {{0, 1e-7, -1}, -1, 0},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Z.EstParallele(c.v), c.parallele) << c.v.vx << "," << c.v.vy << "," << c.v.vz;
    EXPECT_EQ(Z.Parallele(c.v), c.parallele);
    EXPECT_EQ(c.v.EstNormal(Z), c.normal) << c.v.vx << "," << c.v.vy << "," << c.v.vz;
    EXPECT_EQ(c.v.Perpendiculaire(Z), c.normal);
  }
}

TEST(RfVect, ProductsAndAngle) {
  const ClassRfVect a(1, 2, 3), b(4, 5, 6);
  EXPECT_DOUBLE_EQ(a.ProduitScalaire(b), 32);
  const auto c = a.ProduitVectoriel(b);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->vx, -3);
  EXPECT_DOUBLE_EQ(c->vy, 6);
  EXPECT_DOUBLE_EQ(c->vz, -3);
  EXPECT_EQ(ClassRfVect(0, 0, 1).AngleOX(), 0);
  EXPECT_NEAR(ClassRfVect(0, -1, 5).AngleOX(), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(ClassRfVect(-1, -1, 0).AngleOX(), 5 * kPi / 4, 1e-12);
}

TEST(RfPoint, Trans2GWithAndWithoutTexts) {
  auto& g = Global();
  // Sketch frame: a quarter turn about Z and a shift; Trans2G applies the inverse.
  g.XformComposant = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0, 0.05, 1, 0, 0, 0};
  g.colTextes.Clear();
  ClassRfPoint p(0.08, 0.01, 0.08);
  p.Trans2G(false);
  EXPECT_NEAR(p.x, 0.01, 1e-12);
  EXPECT_NEAR(p.y, 0.02, 1e-12);
  EXPECT_NEAR(p.z, 0.03, 1e-12);
  p.Trans2GInv(false);
  EXPECT_NEAR(p.x, 0.08, 1e-12);
  EXPECT_NEAR(p.y, 0.01, 1e-12);
  g.colTextes.Add(nullptr);
  ClassRfPoint q(0.08, 0.01, 0.08);
  q.Trans2G(false);
  EXPECT_EQ(q.x, 0.08);
  q.Trans2G(true);
  EXPECT_NEAR(q.x, 0.01, 1e-12);
  g.colTextes.Clear();
}

TEST(RecoServices, FramesOfPointsAndVectors) {
  auto& g = Global();
  g.XformComposant = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0};
  // The translation point is the part origin.
  ClassRfPoint p(9, 9, 9);
  TransPointGP(0.5, 0.2, 0.1, p);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 0, 1e-15);
  EXPECT_NEAR(p.z, 0, 1e-15);
  TransPointGP(0.5, 0.21, 0.1, p);  // general +Y is part +X
  EXPECT_NEAR(p.x, 0.01, 1e-15);
  ClassRfVect v;
  TransVecteurPG({1, 0, 0}, v);  // part X turns to general Y, the shift does not act
  EXPECT_NEAR(v.vx, 0, 1e-15);
  EXPECT_NEAR(v.vy, 1, 1e-15);
  EXPECT_NEAR(v.vz, 0, 1e-15);
  TransVecteurGP(0, 1, 0, v);
  EXPECT_NEAR(v.vx, 1, 1e-15);
  EXPECT_NEAR(v.vy, 0, 1e-15);
}

TEST(RecoServices, BrokenTransformReportsAndLeavesTheTarget) {
  rt::MsgBoxRecorder boxes;
  auto& g = Global();
  g.XformComposant.clear();
  ClassRfVect v(7, 8, 9);
  TransVecteurPG({1, 0, 0}, v);
  EXPECT_EQ(v.vx, 7);
  ClassRfPoint p(1, 2, 3);
  TransPointGP(0, 0, 0, p);
  EXPECT_EQ(p.x, 1);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.calls[0].style & 0x70, rt::vbCritical);
  EXPECT_EQ(boxes.calls[0].text.rfind("Transformation d'un vecteur : pièce vers général\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[1].text.rfind("Transformation d'un point : général vers pièce\r\n", 0), 0u);
}

TEST(RecoServices, LookupsByName) {
  auto& g = Global();
  g.ClearFaces();
  for (const char* n : {"a", "b", "a"}) {
    auto r = NewRfFace();
    r->nomface = n;
    g.colParois.Add(r);
    g.colParoisFond.Add(r);
  }
  auto vide = NewRfFace();
  g.colParoisFond.Add(vide);
  EXPECT_EQ(FaceDejaSelectionnee("a"), 1);
  EXPECT_EQ(FaceDejaSelectionnee("b"), 2);
  EXPECT_EQ(FaceDejaSelectionnee("A"), 0);  // case counts
  EXPECT_EQ(FaceDejaSelectionnee(""), 0);
  EXPECT_EQ(ParoiDeFond("b"), 2);
  EXPECT_EQ(ParoiDeFond(""), 4);  // an empty name is searched like any other
  // Second names share the storage.
  EXPECT_EQ(&g.colParoisCont, &g.colParois);
  EXPECT_EQ(&g.ZPalier, &g.ZHautMin);
  g.ClearFaces();
  EXPECT_EQ(g.colParoisFond.Count(), 0);
}

TEST(RecoServices, StatePerThread) {
  Global().NumProfil = 7;
  int ailleurs = -1;
  std::thread t([&] { ailleurs = Global().NumProfil; });
  t.join();
  EXPECT_EQ(ailleurs, 0);
  EXPECT_EQ(Global().NumProfil, 7);
  Global().NumProfil = 0;
}

}  // namespace

namespace {

TEST(RfPoint, VerifPtShowsTheCoordinates) {
  rt::MsgBoxRecorder boxes;
  ClassRfPoint(1, 0.5, -2).VerifPt("P = ");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "P = 1  ,  0.5  ,   -2");
  EXPECT_EQ(boxes.Last().style, rt::vbOKOnly);
  EXPECT_EQ(boxes.Last().title, "");
}

}  // namespace
