// The view as a machinist uses it: the wheel zooms about the cursor, "Normal à" looks at the
// selected planar face, "Vue de l'origine" looks down the machining origin's Z.
#include <QApplication>
#include <QWheelEvent>

#include "host/HostView.h"
#include "host_fixture.h"
#include "model/modele.h"
#include "runtime/errors.h"

namespace hosttest {
namespace {

void ExpectRot(const host::HostView& v, const std::array<double, 9>& r) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(v.rot[i], r[i], 1e-9) << "element " << i;
}

TEST_F(HostTest, ZoomKeepsThePointUnderTheCursor) {
  MakeAssembly("essai", "");
  NewHost();
  host::HostView v(*host);
  v.resize(400, 300);
  v.rot = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  v.scale = 1000;
  v.centre = {0, 0, 0};
  // The cursor 100 px right of and 50 px above the centre: the point (0.1, 0.05, 0).
  v.ZoomAt(QPointF(300, 100), 2, v.size());
  EXPECT_NEAR(v.scale, 2000, 1e-9);
  EXPECT_NEAR(v.centre[0], 0.05, 1e-12);
  EXPECT_NEAR(v.centre[1], 0.025, 1e-12);
  EXPECT_NEAR(v.centre[2], 0, 1e-12);
  const QPointF q = v.Project(0.1, 0.05, 0, v.size());
  EXPECT_NEAR(q.x(), 300, 1e-9);
  EXPECT_NEAR(q.y(), 100, 1e-9);
  // The wheel goes through the same: one notch in, the point under the cursor stays.
  const QPointF curseur(80, 260);
  const double avant[3] = {v.centre[0] + (80 - 200) / v.scale, v.centre[1] - (260 - 150) / v.scale, 0};
  QWheelEvent roue(curseur, v.mapToGlobal(curseur), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&v, &roue);
  EXPECT_NEAR(v.scale, 2000 * std::pow(1.0015, 120), 1e-6);
  const QPointF r = v.Project(avant[0], avant[1], avant[2], v.size());
  EXPECT_NEAR(r.x(), 80, 1e-6);
  EXPECT_NEAR(r.y(), 260, 1e-6);
}

TEST_F(HostTest, NormalToLooksAtTheSelectedPlanarFace) {
  const std::string asmPath = MakeAssembly("essai", "");
  NewHost();
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  host::HostView v(*host);
  v.resize(640, 480);
  v.SetOrientation(host::HostView::Orientation::Right);
  // Nothing selected: the view stays.
  const auto avant = v.rot;
  EXPECT_FALSE(v.NormalTo());
  EXPECT_EQ(v.rot, avant);
  // The plate's top face (normal +z), picked looking down z; then from the right, where it is
  // seen edge-on, "Normal à" looks down z again with y up.
  v.SetOrientation(host::HostView::Orientation::Front);
  v.Render(v.size());
  ASSERT_TRUE(v.PickAt(v.Project(0.025, 0.07, 0, v.size()), v.size(), false));
  v.SetOrientation(host::HostView::Orientation::Right);
  ASSERT_TRUE(v.NormalTo());
  ExpectRot(v, {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

TEST_F(HostTest, OriginViewLooksDownTheCurrentOriginsZ) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  ASSERT_TRUE(host->Open(asmPath));
  auto m = host->CurrentContext()->Model();
  ASSERT_TRUE(m);
  host::HostView v(*host);
  v.resize(640, 480);
  // An origin whose X runs along y, Y along z and Z along x (a part machined from its side).
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 77;
  o->Transfo0 = 0, o->Transfo1 = 1, o->Transfo2 = 0;
  o->Transfo3 = 0, o->Transfo4 = 0, o->Transfo5 = 1;
  o->Transfo6 = 1, o->Transfo7 = 0, o->Transfo8 = 0;
  o->Transfo12 = 1;
  m->Origines->Add(o);
  m->NumOrigineCour = 99;  // no such origin: the view stays
  const auto avant = v.rot;
  EXPECT_FALSE(v.ViewFromOrigin());
  EXPECT_EQ(v.rot, avant);
  m->NumOrigineCour = 77;
  ASSERT_TRUE(v.ViewFromOrigin());
  ExpectRot(v, {0, 1, 0, 0, 0, 1, 1, 0, 0});
}

// Darkest grey level within 2 pixels of a point.
int Sombre(const QImage& img, QPointF q) {
  int m = 255;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) m = std::min(m, qGray(img.pixel(int(q.x()) + dx, int(q.y()) + dy)));
  return m;
}

TEST_F(HostTest, EdgesBehindAFaceAreDimmed) {
  const std::string asmPath = MakeAssembly("essai", "");
  NewHost();
  ASSERT_TRUE(host->Open(asmPath));
  host::HostView v(*host);
  const QSize size(640, 480);
  v.SetOrientation(host::HostView::Orientation::Iso);
  const QImage img = v.Render(size);
  if (const char* garde = std::getenv("HOSTVIEW_CAPTURE")) img.save(QString(garde) + "/iso.png");
  // The plate 0.12 x 0.08, z from -0.02 to 0, seen from (1, 1, 1): the edges of its top and
  // of its x = 0.12 and y = 0.08 sides are seen; its bottom edges at x = 0 and y = 0 are behind
  // the plate (points away from the holes and the pocket).
  for (auto c : std::vector<std::array<double, 3>>{{0.06, 0.08, 0}, {0.12, 0.04, -0.02}, {0.06, 0.08, -0.02}})
    EXPECT_LT(Sombre(img, v.Project(c[0], c[1], c[2], size)), 60) << c[0] << " " << c[1] << " " << c[2];
  for (auto c : std::vector<std::array<double, 3>>{{0, 0.04, -0.02}, {0, 0.02, -0.02}, {0.02, 0, -0.02}}) {
    const int g = Sombre(img, v.Project(c[0], c[1], c[2], size));
    // Dimmed, not erased: lighter than a seen edge, darker than the face's lightest shade.
    EXPECT_GT(g, 150) << "a hidden edge drawn like a seen one at " << c[0] << " " << c[1] << " " << c[2];
    EXPECT_LT(g, 250) << c[0] << " " << c[1] << " " << c[2];
  }
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

// While a dialog edits the CAM document, its display list may not be drawable for a moment:
// the view keeps showing the part, as it does with no list at all.
TEST_F(HostTest, AnUndrawableDisplayListLeavesThePartShown) {
  const std::string asmPath = MakeAssembly("essai", "");
  NewHost();
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  host::HostView v(*host);
  v.resize(400, 300);
  a->SetDisplayProvider([] { return std::vector<cad::ScenePolyline>{}; });
  const QImage sans = v.grab().toImage();
  int encre = 0;
  for (int y = 0; y < sans.height(); ++y)
    for (int x = 0; x < sans.width(); ++x) encre += sans.pixel(x, y) != qRgb(255, 255, 255);
  ASSERT_GT(encre, 2000);  // the plate, shaded and outlined
  a->SetDisplayProvider([]() -> std::vector<cad::ScenePolyline> { rt::Raise(rt::errSubscript); });
  EXPECT_EQ(v.grab().toImage(), sans);
}

}  // namespace
}  // namespace hosttest
