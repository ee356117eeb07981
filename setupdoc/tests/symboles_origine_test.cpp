// The origin, centring and axis-system builders: points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/msgbox.h"
#include "setupdoc/symbols/constructeurs.h"

using namespace mirel;

namespace {

constexpr double kTol = 1e-12;

struct Boites {
  std::vector<rt::MessageBoxCall> vues;
  rt::MsgBoxHandler avant;
  Boites() {
    avant = rt::SetMsgBoxHandler([this](const rt::MessageBoxCall& c) {
      vues.push_back(c);
      return c.DefaultAnswer();
    });
  }
  ~Boites() { rt::SetMsgBoxHandler(avant); }
};

void Ligne(const ClassSegment& s, double x0, double y0, double x1, double y1) {
  EXPECT_EQ(s.TypeSegment, "L");
  EXPECT_NEAR(s.pDeb.x, x0, kTol);
  EXPECT_NEAR(s.pDeb.y, y0, kTol);
  EXPECT_NEAR(s.pFin.x, x1, kTol);
  EXPECT_NEAR(s.pFin.y, y1, kTol);
}

}  // namespace

TEST(SymboleOrigine, RingsArmsAndCircleAtScaleOne) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbSymbole = "0";
  ASSERT_TRUE(TraceOrigine(e, a, in));
  ASSERT_EQ(e.colSeg.size(), 3u + 2 * 8);
  EXPECT_EQ(e.colSeg[0].TypeSegment, "C");
  EXPECT_NEAR(e.colSeg[0].pDeb.x, 0.0025, kTol);
  Ligne(e.colSeg[1], -0.0035, 0, 0.0035, 0);
  Ligne(e.colSeg[2], 0, -0.0035, 0, 0.0035);
  const double rings[8] = {2.25e-3, 1.95e-3, 1.65e-3, 1.35e-3, 1.05e-3, 0.75e-3, 0.45e-3, 0.15e-3};
  for (int i = 0; i < 8; ++i) {
    const auto& q1 = e.colSeg[3 + 2 * i];
    const auto& q3 = e.colSeg[4 + 2 * i];
    EXPECT_EQ(q1.TypeSegment, "A");
    EXPECT_EQ(q1.Width, 2);
    EXPECT_NEAR(q1.pDeb.x, rings[i], 1e-12);
    EXPECT_NEAR(q1.pFin.y, rings[i], 1e-12);
    EXPECT_NEAR(q3.pDeb.x, -rings[i], 1e-12);
    EXPECT_NEAR(q3.pFin.y, -rings[i], 1e-12);
  }
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]->Valeur, "OP");
  EXPECT_NEAR(a[0]->x, -0.0025, kTol);
  EXPECT_NEAR(a[0]->Y, -0.0025, kTol);
  EXPECT_EQ(a[0]->Justification, "D");
}

TEST(SymboleOrigine, LabelCornersByCode) {
  struct Cas { const char* code; double x, y; const char* j; };
  // Scale 2: the upper positions are raised by one unscaled text height.
  const Cas cas[] = {{"0", -0.005, -0.005, "D"}, {"1", 0.005, -0.005, "G"},
                     {"02", 0.005, 0.0075, "G"}, {"3", -0.005, 0.0075, "D"}, {"7", 0, 0, "G"}};
  for (const auto& c : cas) {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.tbEchelle = "2 fois";
    in.tbSymbole = c.code;
    ASSERT_TRUE(TraceOrigine(e, a, in));
    ASSERT_EQ(a.size(), 1u) << c.code;
    EXPECT_NEAR(a[0]->x, c.x, kTol) << c.code;
    EXPECT_NEAR(a[0]->Y, c.y, kTol) << c.code;
    EXPECT_EQ(a[0]->Justification, c.j) << c.code;
  }
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbOrigine[0] = "";
  ASSERT_TRUE(TraceOrigine(e, a, in));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(e.colSeg.size(), 19u);
}

TEST(SymboleOrigine, CentringOnPickedCircleAndByDiameter) {
  Boites b;
  {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 2;
    in.tbSymbole = "2";
    e.Rayon = 0.004;
    e.echVue = 0.5;
    e.PtCentre = ClassPoint(0.1, 0.2);
    e.PtSymb = ClassPoint(0.3, 0.3);
    ASSERT_TRUE(TraceOrigine(e, a, in));
    EXPECT_DOUBLE_EQ(e.PtSymb.x, 0.1);
    EXPECT_DOUBLE_EQ(e.PtSymb.y, 0.2);
    EXPECT_NEAR(e.colSeg[0].pDeb.x, 0.002, kTol);
    Ligne(e.colSeg[1], -0.002, 0, 0.002, 0);
    EXPECT_EQ(e.colSeg[0].Color, 2);
    EXPECT_TRUE(a.empty());
  }
  {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 2;
    in.tbDiam = "10";
    ASSERT_TRUE(TraceOrigine(e, a, in));
    EXPECT_NEAR(e.colSeg[0].pDeb.x, 0.005, kTol);
  }
  for (const char* d : {"0", "", "-3", "abc"}) {
    EditeurSymbole e;
    ListeAnnot a;
    EntreesSymbole in;
    in.onglet = 2;
    in.tbDiam = d;
    e.PtSymb = ClassPoint(0.3, 0.3);
    b.vues.clear();
    EXPECT_FALSE(TraceOrigine(e, a, in));
    ASSERT_EQ(b.vues.size(), 1u);
    EXPECT_EQ(b.vues[0].text, "Le diamètre doit être > 0");
    EXPECT_EQ(b.vues[0].title, "MIREL");
    EXPECT_TRUE(e.colSeg.empty());
    EXPECT_DOUBLE_EQ(e.PtSymb.x, 0.3);
  }
}

TEST(SymboleAxes, TwoDCode11PointsUpAndLeft) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbSymbole = "11";
  ASSERT_TRUE(TraceAxes2D(e, a, in));
  ASSERT_EQ(e.colSeg.size(), 8u);
  // Arrow 1 up: shaft to (0, 17 mm), head corners B (-1, 17), C (1, 17), tip (0, 20).
  Ligne(e.colSeg[0], 0, 0, 0, 0.017);
  Ligne(e.colSeg[1], 0.001, 0.017, -0.001, 0.017);
  Ligne(e.colSeg[2], 0.001, 0.017, 0, 0.020);
  Ligne(e.colSeg[3], -0.001, 0.017, 0, 0.020);
  // Arrow 2 left.
  Ligne(e.colSeg[4], 0, 0, -0.017, 0);
  Ligne(e.colSeg[5], -0.017, 0.001, -0.017, -0.001);
  Ligne(e.colSeg[7], -0.017, -0.001, -0.020, 0);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NEAR(a[1]->x, -0.02, kTol);
  EXPECT_NEAR(a[1]->Y, -0.0025, kTol);
  EXPECT_NEAR(a[2]->x, 0.0025, kTol);
  EXPECT_NEAR(a[2]->Y, 0.02, kTol);
  EXPECT_EQ(a[2]->Justification, "G");
}

TEST(SymboleAxes, ThreeDCode20Labels) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbSymbole = "20";
  ASSERT_TRUE(TraceAxes3D(e, a, in));
  ASSERT_EQ(e.colSeg.size(), 12u);
  // Arrow 1 at 7pi/6: shaft end 17 mm down-left.
  Ligne(e.colSeg[0], 0, 0, 0.017 * std::cos(7 * kPiSymb / 6), 0.017 * std::sin(7 * kPiSymb / 6));
  // Arrow 3 vertical: B (-1, 17) to C (1, 17) first.
  Ligne(e.colSeg[8], 0, 0, 0, 0.017);
  Ligne(e.colSeg[9], -0.001, 0.017, 0.001, 0.017);
  Ligne(e.colSeg[10], -0.001, 0.017, 0, 0.020);
  Ligne(e.colSeg[11], 0.001, 0.017, 0, 0.020);
  ASSERT_EQ(a.size(), 4u);
  const double attendu[4][2] = {{0.0025, 0.0025}, {0.017, -0.0125}, {0.0025, 0.0195}, {-0.017, -0.0125}};
  const std::string textes[4] = {"OP", "X", "Y", "Z"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a[i]->Valeur, textes[i]);
    EXPECT_NEAR(a[i]->x, attendu[i][0], kTol);
    EXPECT_NEAR(a[i]->Y, attendu[i][1], kTol);
    EXPECT_DOUBLE_EQ(a[i]->Hauteur, 0.0025);
  }
}

TEST(SymboleSegments, AddedPointsAreCopies) {
  ListeSeg l;
  ClassPoint p(1, 2, 3), q(4, 5), c(7, 8);
  AjouterSegment(l, 1, 2, "A", p, q, &c);
  p.x = 99;
  c.y = 99;
  AjouterSegment(l, 0, 0, "L", p, q);
  EXPECT_DOUBLE_EQ(l[0].pDeb.x, 1);
  EXPECT_DOUBLE_EQ(l[0].pDeb.z, 0);
  EXPECT_DOUBLE_EQ(l[0].pCen.y, 8);
  EXPECT_DOUBLE_EQ(l[1].pCen.x, 0);
  EXPECT_DOUBLE_EQ(l[1].pCen.y, 0);
}
