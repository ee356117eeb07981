// Placement on the test part's edges and on sketch entities of a turned view: a circle seen
// edge-on, a spline at scales 1 and 2, a vertex, a sketch line, arc and point. Expected points
// are worked out from the part and the views (top: sheet = origin + scale.(x, y); front: sheet
// = origin + scale.(x, z)).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>
#include <memory>
#include <string>

#include "mirel_fixture.h"
#include "piece_essai.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/symbols/page.h"

using namespace mirel;
using mireltest::Installation;

namespace {

constexpr double kPi = 3.14159265358979;

struct Placement : ::testing::Test {
  Installation inst;
  rt::MsgBoxRecorder boxes;
  std::unique_ptr<MirelMIP> w;
  PageSymboles* p = nullptr;
  std::shared_ptr<cad::DrView> haut1, face2, haut2, tourne;
  Placement() {
    rt::SetDirInstall(inst.racine.string());
    inst.app.SetRevisionNumber("12.0");
    const std::string piece = (inst.dossier.chemin / "Essai.sldprt").string();
    mireltest::SauverPieceEssai(inst.app, piece);
    haut1 = inst.dwg->CreateView(piece, "top", 0, 0, 1, 0);
    face2 = inst.dwg->CreateView(piece, "front", 0.1, 0, 2, 0);
    haut2 = inst.dwg->CreateView(piece, "top", 0.1, 0.06, 2, 0);
    tourne = inst.dwg->CreateView(piece, "top", 0.06, 0.2, 0.5, 30 * kPi / 180);
    w = std::make_unique<MirelMIP>(Connexion{&inst.app, ""}, inst.etat);
    w->etat.AppSW = nullptr;
    w->etat.DwgDoc = nullptr;
    w->Demarrer();
    w->IgnoreSel = 0;
    w->sstabMirel->setCurrentIndex(1);
    p = w->symboles;
    w->sstabSymb->setCurrentIndex(1);
    // No CAM document was saved for the program: its start says so, which is no concern here.
    boxes.Clear();
  }
  ~Placement() override { rt::SetDirInstall(""); }
  void Clic(double x, double y) { inst.dwg->Click(x, y, 0.0015, false); }
  std::string Angle() const { return p->tbAngle[1]->text().toStdString(); }
  void Point(double x, double y, double tol, const char* quoi) const {
    EXPECT_NEAR(p->ed.PtSymb.x, x, tol) << quoi;
    EXPECT_NEAR(p->ed.PtSymb.y, y, tol) << quoi;
  }
};

}  // namespace

// The boss's top circle in the front view of scale 2 is a line at y = 2 x 0.02; its axis points
// up the sheet: direction 90 degrees, the point on the line through the centre square to it.
TEST_F(Placement, CircleSeenEdgeOn) {
  Clic(0.19, 0.0404);
  EXPECT_EQ(p->ed.VueCour, face2->Name());
  EXPECT_DOUBLE_EQ(p->ed.echVue, 2);
  EXPECT_NEAR(p->ed.Rayon, 0.01, 1e-12);
  EXPECT_NEAR(p->ed.PtCentre.x, 0.2, 1e-9);
  EXPECT_NEAR(p->ed.PtCentre.y, 0.04, 1e-9);
  Point(0.19, 0.04, 1e-9, "edge-on");
  EXPECT_EQ(Angle(), "90");
  EXPECT_FALSE(p->ed.AngLibre);
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// At scale 1 the spline gives its closest point and its tangent there: over its lowest point
// (0.05, 0.005) the tangent runs along +x, so the direction is 180 + 90 degrees.
TEST_F(Placement, SplineAtScaleOne) {
  Clic(0.05, 0.0058);
  EXPECT_EQ(p->ed.VueCour, haut1->Name());
  Point(0.05, 0.005, 1e-7, "closest point");
  EXPECT_EQ(Angle(), "270");
  EXPECT_FALSE(p->ed.AngLibre);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// At scale 2 the spline gives a direction only where its projection is straight: in the front
// view it is the line y = 2 x 0.01 (direction from its start (0.02, 0.02) towards +x, plus 90
// degrees), though some of its points come out a rounding error below that line; in the top view
// it is a curve, and the pick stays where it was, without direction.
TEST_F(Placement, SplineAtScaleTwo) {
  Clic(0.15, 0.0206);
  EXPECT_EQ(p->ed.VueCour, face2->Name());
  Point(0.15, 0.02, 1e-9, "front");
  EXPECT_EQ(Angle(), "90");
  EXPECT_FALSE(p->ed.AngLibre);
  Clic(0.2, 0.0714);  // over (0.05, 0.005) of the top view: (0.2, 0.07)
  EXPECT_EQ(p->ed.VueCour, haut2->Name());
  EXPECT_DOUBLE_EQ(p->ed.echVue, 2);
  Point(0.2, 0.0714, 1e-12, "top");
  EXPECT_EQ(Angle(), "0");
  EXPECT_TRUE(p->ed.AngLibre);
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// A vertex: the point is the vertex itself, without a direction.
TEST_F(Placement, Vertex) {
  Clic(0.0206, 0.0794);
  EXPECT_EQ(p->ed.VueCour, haut1->Name());
  Point(0.02, 0.08, 1e-9, "vertex");
  EXPECT_EQ(Angle(), "0");
  EXPECT_TRUE(p->ed.AngLibre);
}

// Sketch entities of the view turned by 30 degrees at scale 0.5, origin (0.06, 0.2): segments
// go through the view's rotation, a sketch point only through its scale and offset.
TEST_F(Placement, SketchEntitiesOfATurnedView) {
  ASSERT_TRUE(inst.dwg->ActivateView(tourne->Name()));
  inst.dwg->CreateLine2(-0.06, 0, 0, -0.02, 0, 0);
  inst.dwg->CreateCircle2(-0.04, 0.04, 0, -0.03, 0.04, 0);
  inst.dwg->ActivateView("");
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  // Line from (0.034019, 0.185) to (0.051340, 0.195): direction 30, symbol 120 degrees; a pick
  // 0.5 mm off its middle comes back onto it.
  const double mx = 0.06 - 0.5 * 0.04 * c, my = 0.2 - 0.5 * 0.04 * s;
  Clic(mx - 0.0005 * s, my + 0.0005 * c);
  EXPECT_EQ(p->ed.VueCour, tourne->Name());
  EXPECT_DOUBLE_EQ(p->ed.echVue, 0.5);
  Point(mx, my, 1e-9, "line");
  EXPECT_EQ(Angle(), "120");
  // Circle of radius 0.01 about (-0.04, 0.04): centre (0.032679, 0.207321) on the sheet, radius
  // 5 mm there; a pick at 47 degrees from it snaps to 45.
  const double cx = 0.06 + 0.5 * (-0.04 * c - 0.04 * s), cy = 0.2 + 0.5 * (-0.04 * s + 0.04 * c);
  Clic(cx + 0.005 * std::cos(47 * kPi / 180), cy + 0.005 * std::sin(47 * kPi / 180));
  EXPECT_EQ(p->ed.VueCour, tourne->Name());
  EXPECT_NEAR(p->ed.PtCentre.x, cx, 1e-9);
  EXPECT_NEAR(p->ed.PtCentre.y, cy, 1e-9);
  EXPECT_NEAR(p->ed.Rayon, 0.01, 1e-12);
  Point(cx + 0.005 * std::cos(kPi / 4), cy + 0.005 * std::sin(kPi / 4), 1e-9, "arc");
  EXPECT_EQ(Angle(), "45");
  // The line's end (-0.02, 0), drawn at (0.051340, 0.195), is placed at (0.05, 0.2).
  Clic(0.06 - 0.5 * 0.02 * c, 0.2 - 0.5 * 0.02 * s);
  Point(0.05, 0.2, 1e-12, "sketch point");
  EXPECT_EQ(Angle(), "0");
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}
