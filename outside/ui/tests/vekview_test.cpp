#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <vector>

#include "runtime/errors.h"
#include "ui/VEKview.h"

using ui::VEKview;

namespace {

// An object in the profile record layout: a marker, then one record per point.
struct Rec {
  double kind, x, y, cx = 0, cy = 0;
};
std::vector<double> Objet(std::initializer_list<Rec> recs) {
  std::vector<double> v{-2, 0, 0, 0, 0, 0, 0, 0};
  for (const Rec& r : recs) v.insert(v.end(), {r.kind, r.x, r.y, 0, 0, r.cx, r.cy, 0});
  return v;
}

// Largest channel difference between a pixel and a colour, over a 3 x 3 block (antialiasing
// may put the line half a pixel off).
bool Near(const QImage& img, QPointF at, QColor c) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QColor p = img.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
      if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40)
        return true;
    }
  return false;
}

struct Pick {
  double x = -1, y = -1, z = -1, rec = -1, ind = -1;
  int count = 0;
};

struct Vue {
  VEKview v;
  Pick pick;
  Vue() {
    v.resize(400, 200);
    v.PointSaisi = [this](double x, double y, double z, double r, double i) {
      pick = {x, y, z, r, i, pick.count + 1};
    };
  }
};

}  // namespace

TEST(VEKview, ObjectsAreNumberedInTheOrderTheyAreAdded) {
  VEKview v;
  EXPECT_EQ(v.NbObjets(), 0);
  v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}}));
  v.AjouteObjet(Objet({{0, 0, 0}, {0, 0, 0.1}}));
  EXPECT_EQ(v.NbObjets(), 2);
  v.RemplaceObjet(1, Objet({{0, 0, 0}, {0, 0.2, 0}, {0, 0.2, 0.2}}));
  EXPECT_EQ(v.NbObjets(), 2);
  EXPECT_EQ(v.Object(1).values.size(), 32u);
  v.CouleurObjet(2, 1, 0, 0);
  v.TraitObjet(2, 3.0f, 0, 1);
  EXPECT_FLOAT_EQ(v.Object(2).r, 1);
  EXPECT_FLOAT_EQ(v.Object(2).g, 0);
  EXPECT_FLOAT_EQ(v.Object(2).width, 3);
  EXPECT_EQ(v.ActiveObjet(2), 1);
  EXPECT_EQ(v.Active(), 2);
  EXPECT_EQ(v.ActiveObjet(3), 0);  // refused, the active object stays
  EXPECT_EQ(v.Active(), 2);
}

TEST(VEKview, CallsOnMissingObjectsOrBadArraysRaise) {
  VEKview v;
  v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}}));
  auto number = [](auto f) {
    try {
      f();
    } catch (const rt::RuntimeError& e) {
      return e.Number;
    }
    return 0;
  };
  EXPECT_EQ(number([&] { v.CouleurObjet(2, 1, 0, 0); }), 9);
  EXPECT_EQ(number([&] { v.TraitObjet(0, 3, 0, 1); }), 9);
  EXPECT_EQ(number([&] { v.RemplaceObjet(5, Objet({{0, 0, 0}, {0, 1, 0}})); }), 9);
  EXPECT_EQ(number([&] { v.AjouteObjet({-2, 0, 0, 0, 0, 0, 0, 0, 0, 1}); }), 5);
  EXPECT_EQ(number([&] { v.AjouteObjet({-2, 0, 0, 0, 0, 0, 0, 0}); }), 5);  // no point
  EXPECT_EQ(v.NbObjets(), 1);
}

TEST(VEKview, DrawsLinesAndArcsInTheirColourAndSense) {
  Vue t;
  // A red line along x, a green ccw half circle and a blue cw half circle below it.
  t.v.AjouteObjet(Objet({{0, -0.02, 0}, {0, 0.02, 0}}));
  t.v.AjouteObjet(Objet({{1, 0.01, 0, 0, 0}, {0, -0.01, 0}}));
  t.v.AjouteObjet(Objet({{-1, 0.01, -0.03, 0, -0.03}, {0, -0.01, -0.03}}));
  t.v.CouleurObjet(1, 1, 0, 0);
  t.v.CouleurObjet(2, 0, 1, 0);
  t.v.CouleurObjet(3, 0, 0, 1);
  for (long n = 1; n <= 3; ++n) t.v.TraitObjet(n, 3, 0, 0);
  t.v.ZoomTotal();
  const QImage img = t.v.Image();
  EXPECT_EQ(img.size(), QSize(400, 200));
  EXPECT_TRUE(Near(img, t.v.ToScreen(-0.015, 0), Qt::red));
  EXPECT_TRUE(Near(img, t.v.ToScreen(0, 0.01), Qt::green));   // ccw: over the top
  EXPECT_FALSE(Near(img, t.v.ToScreen(0, -0.01), Qt::green));
  EXPECT_TRUE(Near(img, t.v.ToScreen(0, -0.04), Qt::blue));   // cw: under its centre
  EXPECT_FALSE(Near(img, t.v.ToScreen(0, -0.02), Qt::blue));
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::black));
}

TEST(VEKview, WidthWidensTheLine) {
  Vue t;
  t.v.AjouteObjet(Objet({{0, -0.02, 0}, {0, 0.02, 0}}));
  t.v.CouleurObjet(1, 1, 1, 1);
  t.v.ZoomTotal();
  const QPointF p = t.v.ToScreen(0, 0);
  auto lit = [&](const QImage& img) { return img.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()) - 4).red(); };
  EXPECT_LT(lit(t.v.Image()), 60);
  t.v.TraitObjet(1, 12, 0, 0);
  EXPECT_GT(lit(t.v.Image()), 200);
}

TEST(VEKview, ZoomTotalFitsEverythingAndZoomPrecedentGoesBack) {
  Vue t;
  t.v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}, {0, 0.1, 0.05}, {0, 0, 0.05}, {0, 0, 0}}));
  t.v.ZoomTotal();
  // 0.1 m over 400 px less 10 %: 3600 px/m; 0.05 m over 200 px would allow the same.
  EXPECT_NEAR(t.v.Scale(), 3600, 1e-6);
  EXPECT_NEAR(t.v.ToScreen(0, 0).x(), 20, 1e-9);
  EXPECT_NEAR(t.v.ToScreen(0.1, 0.05).x(), 380, 1e-9);
  EXPECT_NEAR(t.v.ToScreen(0.1, 0.05).y(), 10, 1e-9);  // y up
  const double s = t.v.Scale();
  t.v.show();
  QTest::mouseClick(&t.v, Qt::LeftButton);  // selection: no zoom change
  t.v.ModeSouris(4);
  QTest::mousePress(&t.v, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseMove(&t.v, QPoint(120, 60));
  QTest::mouseRelease(&t.v, Qt::LeftButton, {}, QPoint(120, 60));
  EXPECT_NEAR(t.v.Scale(), 4 * s, 1e-6);  // 100 x 50 px window over 400 x 200
  EXPECT_EQ(t.v.Mode(), 3);               // back to selection after the window
  t.v.ZoomPrecedent();
  EXPECT_NEAR(t.v.Scale(), s, 1e-9);
  EXPECT_NEAR(t.v.ToScreen(0, 0).x(), 20, 1e-9);
}

TEST(VEKview, PanMovesTheDrawingWithTheMouse) {
  Vue t;
  t.v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}}));
  t.v.ZoomTotal();
  t.v.show();
  const QPointF before = t.v.ToScreen(0.05, 0);
  t.v.ModeSouris(1);
  QTest::mousePress(&t.v, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&t.v, QPoint(130, 90));
  QTest::mouseRelease(&t.v, Qt::LeftButton, {}, QPoint(130, 90));
  EXPECT_NEAR(t.v.ToScreen(0.05, 0).x(), before.x() + 30, 1e-9);
  EXPECT_NEAR(t.v.ToScreen(0.05, 0).y(), before.y() - 10, 1e-9);
  EXPECT_EQ(t.pick.count, 0);  // panning picks nothing
  t.v.ZoomPrecedent();
  EXPECT_NEAR(t.v.ToScreen(0.05, 0).x(), before.x(), 1e-9);
}

TEST(VEKview, DynamicZoomUpEnlarges) {
  Vue t;
  t.v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}}));
  t.v.ZoomTotal();
  t.v.show();
  const double s = t.v.Scale();
  t.v.ModeSouris(2);
  QTest::mousePress(&t.v, Qt::LeftButton, {}, QPoint(200, 100));
  QTest::mouseMove(&t.v, QPoint(200, 40));
  QTest::mouseRelease(&t.v, Qt::LeftButton, {}, QPoint(200, 40));
  EXPECT_GT(t.v.Scale(), s);
}

// Selection: the nearest segment of the active object within reach, reported as the point on
// it, its record (segment s is record s + 1) and indicator 1; anything else is a pick on
// nothing: record 0, indicator 0.
TEST(VEKview, PickReportsTheNearestRecordOfTheActiveObject) {
  Vue t;
  // Square 0.1 x 0.05 (segments 1 bottom, 2 right, 3 top, 4 left), then a ccw circle
  // of radius 0.01 about (0.2, 0.025) as a second object.
  t.v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}, {0, 0.1, 0.05}, {0, 0, 0.05}, {0, 0, 0}}));
  t.v.AjouteObjet(Objet({{1, 0.21, 0.025, 0.2, 0.025}, {0, 0.21, 0.025}}));
  t.v.ZoomTotal();
  t.v.show();
  t.v.ActiveObjet(1);
  const double px = 1 / t.v.Scale();  // one pixel in metres

  struct Case {
    double x, y;   // clicked, metres
    double rec, ind, ex, ey;
  } cases[] = {
      {0.03, 2 * px, 2, 1, 0.03, 0},          // just above the bottom edge
      {0.1 + 3 * px, 0.02, 3, 1, 0.1, 0.02},  // right of the right edge
      {0.06, 0.05 - 4 * px, 4, 1, 0.06, 0.05},
      {0.05, 0.025, 0, 0, 0.05, 0.025},       // the middle: nothing within reach
      {0.2, 0.035, 0, 0, 0.2, 0.035},         // on the circle, which is not active
  };
  for (const Case& c : cases) {
    QTest::mouseClick(&t.v, Qt::LeftButton, {}, t.v.ToScreen(c.x, c.y).toPoint());
    EXPECT_EQ(t.pick.rec, c.rec) << c.x << "," << c.y;
    EXPECT_EQ(t.pick.ind, c.ind) << c.x << "," << c.y;
    EXPECT_NEAR(t.pick.x, c.ex, 1.5 * px) << c.x << "," << c.y;
    EXPECT_NEAR(t.pick.y, c.ey, 1.5 * px) << c.x << "," << c.y;
  }

  // The circle active: a click outside it lands on the circle.
  t.v.ActiveObjet(2);
  QTest::mouseClick(&t.v, Qt::LeftButton, {}, t.v.ToScreen(0.2, 0.025 + 0.01 + 4 * px).toPoint());
  EXPECT_EQ(t.pick.rec, 2);
  EXPECT_EQ(t.pick.ind, 1);
  EXPECT_NEAR(t.pick.x, 0.2, px);
  EXPECT_NEAR(std::hypot(t.pick.x - 0.2, t.pick.y - 0.025), 0.01, 1e-12);
}

TEST(VEKview, PickWithoutActiveObjectIsOnNothing) {
  Vue t;
  t.v.AjouteObjet(Objet({{0, 0, 0}, {0, 0.1, 0}}));
  t.v.ZoomTotal();
  t.v.Pick(t.v.ToScreen(0.05, 0));
  EXPECT_EQ(t.pick.count, 1);
  EXPECT_EQ(t.pick.ind, 0);
  EXPECT_EQ(t.pick.rec, 0);
}

TEST(VEKview, RightButtonAsksForTheMenu) {
  Vue t;
  t.v.show();
  std::vector<double> asked;
  t.v.MenuDemande = [&](double v) { asked.push_back(v); };
  QTest::mouseClick(&t.v, Qt::RightButton, {}, QPoint(10, 10));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], 1);
  EXPECT_EQ(t.pick.count, 0);
}
