// Picking in the view as a person clicks: the face under the cursor is the one drawn there and the
// nearest to the viewer, whatever the view, the zoom and the window's size; a vertex or a straight
// edge is taken where it is drawn, never a hidden one; the coordinate system command proposes the
// picked vertex and edge. On the user's STEP plate, placed turned and moved in a new assembly.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "host/HostSession.h"
#include "host/HostView.h"
#include "host_fixture.h"
#include "step_fixtures.h"

namespace hosttest {
namespace {

using Point = std::array<double, 3>;
constexpr double mm = 0.001;

// The plate's placement in the assembly: turned 90 degrees about z, moved by (0.2, 0.1, 0.03).
const Point kMove{0.2, 0.1, 0.03};
Point Placed(const Point& p) { return {kMove[0] - p[1], kMove[1] + p[0], kMove[2] + p[2]}; }
Point PlacedDir(const Point& d) { return {-d[1], d[0], d[2]}; }
Point InPartDir(const Point& w) { return {w[1], -w[0], w[2]}; }

// The plate of the STEP fixture, in its own frame, told by hand: is a point air, `margin` clear
// of every wall across? 120 x 80 x 20 mm, top at z 0; the pocket 10..70 square with R5 corners
// down to -8 around the island (r 8 at 35, 40); the counterbore r 7 down to -5 and the hole r 4.5
// through at (90, 20); the boss r 8 at (90, 60) up to +10. The points asked lie off the faces'
// levels (a way from a face's point leaves its level at once).
bool Air(const Point& q, double margin) {
  const double x = q[0] / mm, y = q[1] / mm, z = q[2] / mm, m = margin / mm;
  // Beside the plate, above the boss or below the bottom: nothing there.
  if (x < 0 || y < 0 || x > 120 || y > 80 || z < -20 || z > 10) return true;
  const double boss = std::hypot(x - 90, y - 60), island = std::hypot(x - 35, y - 40), bore = std::hypot(x - 90, y - 20);
  if (z > 0) return boss > 8 + m;
  // Below the top: only in the pocket, the counterbore and the hole.
  const double cx = std::clamp(x, 15.0, 65.0), cy = std::clamp(y, 15.0, 65.0);
  const bool pocket = std::hypot(x - cx, y - cy) < 5 - m && island > 8 + m;
  return (pocket && z > -8) || (bore < 7 - m && z > -5) || bore < 4.5 - m;
}

// A point of a face is seen along `toward` (the viewer's direction, part frame) when the way
// from it to the viewer runs through air only.
bool Seen(const Point& p, const Point& toward) {
  for (double s = 0.5 * mm; s < 0.2; s += 0.1 * mm) {
    const Point q{p[0] + s * toward[0], p[1] + s * toward[1], p[2] + s * toward[2]};
    if (!Air(q, 2.5 * mm)) return false;
  }
  return true;
}

struct FacePoint {
  Point p;       // part frame
  Point normal;  // out of the material
};

// Points of the plate's faces, a few millimetres inside each.
std::vector<FacePoint> FacePoints() {
  std::vector<FacePoint> out;
  const Point up{0, 0, 1};
  // The top, beside the pocket (where clicks were lost) and around it.
  for (double x : {74, 80, 86, 98, 104, 110, 116})
    for (double y : {4, 10, 32, 40, 46, 72, 77}) out.push_back({{x * mm, y * mm, 0}, up});
  for (double x : {5, 20, 40, 60}) out.push_back({{x * mm, 75 * mm, 0}, up}), out.push_back({{x * mm, 4 * mm, 0}, up});
  // The pocket's floor, the island's top, the counterbore's floor, the boss's top.
  for (double x : {14, 20, 30, 50, 60, 66})
    for (double y : {14, 20, 55, 60, 66}) out.push_back({{x * mm, y * mm, -8 * mm}, up});
  out.push_back({{35 * mm, 40 * mm, 0}, up});
  out.push_back({{32 * mm, 44 * mm, 0}, up});
  out.push_back({{95.8 * mm, 20 * mm, -5 * mm}, up});
  out.push_back({{90 * mm, 14.2 * mm, -5 * mm}, up});
  out.push_back({{90 * mm, 60 * mm, 10 * mm}, up});
  out.push_back({{94 * mm, 57 * mm, 10 * mm}, up});
  // The sides.
  for (double z : {-4, -10, -16}) {
    out.push_back({{120 * mm, 40 * mm, z * mm}, {1, 0, 0}});
    out.push_back({{0, 40 * mm, z * mm}, {-1, 0, 0}});
    out.push_back({{60 * mm, 0, z * mm}, {0, -1, 0}});
    out.push_back({{60 * mm, 80 * mm, z * mm}, {0, 1, 0}});
  }
  return out;
}

class PickTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    stepfix::WritePlate((dir / "plaque.step").string(), true);
    NewHost();
    session = std::make_unique<host::HostSession>(*host, dir.string());
    ASSERT_TRUE(session->Run("new assembly\ninsert component plaque.step\n"
                             "transform plaque-1 0 1 0 -1 0 0 0 0 1 0.2 0.1 0.03 1 0 0 0\nrebuild\n"))
        << session->errorLine << ": " << session->error;
    view = std::make_unique<host::HostView>(*host);
  }
  void TearDown() override {
    view.reset();
    session.reset();
    HostTest::TearDown();
  }
  QPointF At(const Point& partPoint, const QSize& size) const {
    const Point w = Placed(partPoint);
    return view->Project(w[0], w[1], w[2], size);
  }
  std::shared_ptr<cad::Object> Picked() const {
    auto sel = host->App()->ActiveDoc()->SelectionManager();
    return sel->GetSelectedObjectCount() == 1 ? sel->GetSelectedObject3(1) : nullptr;
  }
  std::unique_ptr<host::HostSession> session;
  std::unique_ptr<host::HostView> view;
};

// The shade the view gives a plane facing the viewer at `cosine`.
QRgb Shade(double cosine) {
  const double c = std::fabs(cosine);
  return qRgb(static_cast<int>(165 + 75 * c), static_cast<int>(175 + 70 * c), static_cast<int>(190 + 60 * c));
}

// Drawn at q: one of the pixels around it (a line may cross it) has the shade.
bool Drawn(const QImage& img, const QPointF& q, QRgb shade) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = static_cast<int>(std::floor(q.x())) + dx, y = static_cast<int>(std::floor(q.y())) + dy;
      if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
      const QRgb c = img.pixel(x, y);
      if (std::abs(qRed(c) - qRed(shade)) <= 1 && std::abs(qGreen(c) - qGreen(shade)) <= 1 &&
          std::abs(qBlue(c) - qBlue(shade)) <= 1)
        return true;
    }
  return false;
}

TEST_F(PickTest, AClickTakesTheFaceDrawnUnderItNearestTheViewerInEveryView) {
  using O = host::HostView::Orientation;
  // Each view: how it is reached, then the window's size.
  struct View {
    const char* name;
    std::function<void(host::HostView&)> set;
    QSize size;
  };
  const std::vector<View> views{
      {"front", [](host::HostView& v) { v.SetOrientation(O::Front); }, {640, 480}},
      {"iso", [](host::HostView& v) { v.SetOrientation(O::Iso); }, {800, 600}},
      {"iso zoomed about the counterbore, then the window resized",
       [this](host::HostView& v) {
         v.SetOrientation(O::Iso);
         v.Render({800, 600});
         v.ZoomAt(At({90 * mm, 20 * mm, 0}, {800, 600}), 3, {800, 600});
       },
       {500, 700}},
      {"normal to the top from the iso view",
       [this](host::HostView& v) {
         v.SetOrientation(O::Iso);
         v.Render({900, 500});
         ASSERT_TRUE(v.PickAt(At({100 * mm, 40 * mm, 0}, {900, 500}), {900, 500}, false));
         ASSERT_TRUE(v.NormalTo());
       },
       {900, 500}},
      {"low from the back, zoomed twice by the wheel's way",
       [this](host::HostView& v) {
         v.LookAlong({0.5, 0.6, 0.45});
         v.Render({700, 700});
         v.ZoomAt(At({60 * mm, 40 * mm, -8 * mm}, {700, 700}), 1.6, {700, 700});
         v.ZoomAt(QPointF(420, 260), 1.4, {700, 700});
       },
       {700, 700}},
      {"steep from the front left",
       [](host::HostView& v) { v.LookAlong({0.25, -0.35, 1}); },
       {640, 640}},
  };
  for (const auto& vw : views) {
    SCOPED_TRACE(vw.name);
    vw.set(*view);
    const QImage img = view->Render(vw.size);
    const Point towardInPart = InPartDir({view->rot[6], view->rot[7], view->rot[8]});
    int checked = 0;
    for (const auto& fp : FacePoints()) {
      const double facing = fp.normal[0] * towardInPart[0] + fp.normal[1] * towardInPart[1] + fp.normal[2] * towardInPart[2];
      if (facing < 0.15 || !Seen(fp.p, towardInPart)) continue;
      const QPointF q = At(fp.p, vw.size);
      if (q.x() < 4 || q.y() < 4 || q.x() > vw.size.width() - 4 || q.y() > vw.size.height() - 4) continue;
      ++checked;
      const std::string where = std::to_string(fp.p[0] / mm) + " " + std::to_string(fp.p[1] / mm) + " " +
                                std::to_string(fp.p[2] / mm);
      EXPECT_TRUE(Drawn(img, q, Shade(facing))) << "another face drawn over " << where;
      host->App()->ActiveDoc()->ClearSelection();
      if (!view->PickAt(q, vw.size, false)) {
        ADD_FAILURE() << "nothing picked at " << where;
        continue;
      }
      auto face = std::dynamic_pointer_cast<cad::Face>(Picked());
      if (!face) {
        auto e = std::dynamic_pointer_cast<cad::Edge>(Picked());
        std::string what = "vertex";
        if (e) {
          const auto cp = e->GetCurveParams2();
          what = "edge " + std::to_string(cp[0]) + " " + std::to_string(cp[1]) + " " + std::to_string(cp[2]) + " to " +
                 std::to_string(cp[3]) + " " + std::to_string(cp[4]) + " " + std::to_string(cp[5]);
        }
        ADD_FAILURE() << "not a face at " << where << ": " << what << " scale " << view->scale;
        continue;
      }
      // The face under the point holds it.
      const auto c = face->GetClosestPointOn(fp.p[0], fp.p[1], fp.p[2]);
      EXPECT_LT(std::hypot(c[0] - fp.p[0], c[1] - fp.p[1], c[2] - fp.p[2]), 1e-6) << "another face picked at " << where;
    }
    EXPECT_GE(checked, 15);
  }
}

TEST_F(PickTest, VerticesAndStraightEdgesArePickedWhereTheyAreDrawnNeverHiddenOnes) {
  const QSize size(800, 600);
  // Looking down z: the top's corner and front edge lie over the bottom's.
  view->SetOrientation(host::HostView::Orientation::Front);
  view->Render(size);
  // Beside the corner (0, 0, 0), 2 pixels off: that vertex, at its place.
  ASSERT_TRUE(view->PickAt(At({0, 0, 0}, size) + QPointF(2, -1), size, false));
  auto vertex = std::dynamic_pointer_cast<cad::Vertex>(Picked());
  ASSERT_TRUE(vertex);
  const auto v = vertex->GetPoint();
  EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 0, 1e-9);
  // On the front edge's line, a pixel off: the top's front edge, not the bottom's below it.
  ASSERT_TRUE(view->PickAt(At({50 * mm, 0, 0}, size) + QPointF(1, 1), size, false));
  auto edge = std::dynamic_pointer_cast<cad::Edge>(Picked());
  ASSERT_TRUE(edge);
  auto cp = edge->GetCurveParams2();
  EXPECT_NEAR(cp[2], 0, 1e-9);
  EXPECT_NEAR(cp[5], 0, 1e-9);
  EXPECT_NEAR(cp[1], 0, 1e-9);
  EXPECT_NEAR(std::fabs(cp[3] - cp[0]), 0.120, 1e-9);
  // On the pocket's outline: its top edge, not its floor's right below.
  ASSERT_TRUE(view->PickAt(At({40 * mm, 10 * mm, 0}, size), size, false));
  edge = std::dynamic_pointer_cast<cad::Edge>(Picked());
  ASSERT_TRUE(edge);
  cp = edge->GetCurveParams2();
  EXPECT_NEAR(cp[2], 0, 1e-9);
  // A click on the plate's outline, outside the face's own pixels: its edge, never nothing.
  ASSERT_TRUE(view->PickAt(At({120 * mm, 40 * mm, 0}, size) + QPointF(1, 0), size, false));
  ASSERT_TRUE(std::dynamic_pointer_cast<cad::Edge>(Picked()));

  // From the iso view (along (1, -1, 1) in the turned plate's frame) its bottom corner
  // (0, 80, -20) is behind it: a click on it takes what is in front.
  view->SetOrientation(host::HostView::Orientation::Iso);
  view->Render(size);
  ASSERT_TRUE(view->PickAt(At({0, 80 * mm, -20 * mm}, size), size, false));
  EXPECT_FALSE(std::dynamic_pointer_cast<cad::Vertex>(Picked()));
  // The top's corner nearest the viewer (120, 0, 0) is seen; 3 pixels beside it, still that one.
  ASSERT_TRUE(view->PickAt(At({120 * mm, 0, 0}, size) + QPointF(-3, 2), size, false));
  vertex = std::dynamic_pointer_cast<cad::Vertex>(Picked());
  ASSERT_TRUE(vertex);
  EXPECT_NEAR(vertex->GetPoint()[0], 0.120, 1e-9);
  EXPECT_NEAR(vertex->GetPoint()[1], 0, 1e-9);
  EXPECT_NEAR(vertex->GetPoint()[2], 0, 1e-9);
  // Shown picked: a blue dot on it.
  const QPointF corner = At({120 * mm, 0, 0}, size);
  EXPECT_EQ(view->Render(size).pixel(static_cast<int>(corner.x()), static_cast<int>(corner.y())), qRgb(0, 90, 255));
  // Well inside a face, away from its edges: the face, not an edge.
  ASSERT_TRUE(view->PickAt(At({100 * mm, 40 * mm, 0}, size), size, false));
  EXPECT_TRUE(std::dynamic_pointer_cast<cad::Face>(Picked()));
}

TEST_F(PickTest, TheCoordinateSystemCommandProposesThePickedVertexAndEdge) {
  const QSize size(800, 600);
  view->SetOrientation(host::HostView::Orientation::Iso);
  view->Render(size);
  // The top face, then with Ctrl its far corner (120, 80, 0) and its edge along y at x 120.
  ASSERT_TRUE(view->PickAt(At({100 * mm, 40 * mm, 0}, size), size, false));
  ASSERT_TRUE(view->PickAt(At({120 * mm, 80 * mm, 0}, size), size, true));
  ASSERT_TRUE(view->PickAt(At({120 * mm, 40 * mm, 0}, size) + QPointF(1, 0), size, true));
  ASSERT_EQ(host->App()->ActiveDoc()->SelectionManager()->GetSelectedObjectCount(), 3);
  ASSERT_TRUE(session->Run("dialog button bOK\ninsert coordsys\n")) << session->errorLine << ": " << session->error;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->App()->ActiveDoc());
  const auto x = a->GetCoordinateSystemXformByName("G54");
  ASSERT_EQ(x.size(), 16u);
  // Assembly point to system point p.R + t: the axes are R's columns, the origin -t.Rt. In the
  // part: origin (120, 80, 0), X along the edge as the top's outline runs it (+y), Z up.
  const Point ax{x[0], x[3], x[6]}, az{x[2], x[5], x[8]};
  const Point o{-(x[9] * x[0] + x[10] * x[1] + x[11] * x[2]), -(x[9] * x[3] + x[10] * x[4] + x[11] * x[5]),
                -(x[9] * x[6] + x[10] * x[7] + x[11] * x[8])};
  const Point wantO = Placed({0.120, 0.080, 0}), wantX = PlacedDir({0, 1, 0});
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(o[i], wantO[i], 1e-9) << i;
    EXPECT_NEAR(ax[i], wantX[i], 1e-9) << i;
    EXPECT_NEAR(az[i], i == 2 ? 1 : 0, 1e-9) << i;
  }
}

void Mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST_F(PickTest, AClickWhoseHandTremblesPicksWithoutTurningTheViewADragTurnsIt) {
  view->resize(800, 600);
  view->SetOrientation(host::HostView::Orientation::Iso);
  view->Render(view->size());
  const auto before = view->rot;
  // Down on the top face right of the pocket, 2 and 1 pixels of tremor, up.
  const QPointF q = At({80 * mm, 40 * mm, 0}, view->size());
  Mouse(*view, QEvent::MouseButtonPress, q, Qt::LeftButton);
  Mouse(*view, QEvent::MouseMove, q + QPointF(2, 0), Qt::LeftButton);
  Mouse(*view, QEvent::MouseMove, q + QPointF(2, 1), Qt::LeftButton);
  Mouse(*view, QEvent::MouseButtonRelease, q + QPointF(2, 1), Qt::NoButton);
  EXPECT_EQ(view->rot, before);
  auto face = std::dynamic_pointer_cast<cad::Face>(Picked());
  ASSERT_TRUE(face);
  const auto c = face->GetClosestPointOn(0.080, 0.040, 0);
  EXPECT_LT(std::hypot(c[0] - 0.080, c[1] - 0.040, c[2]), 1e-6);
  // A drag turns the view and picks nothing, even back where it began.
  host->App()->ActiveDoc()->ClearSelection();
  Mouse(*view, QEvent::MouseButtonPress, q, Qt::LeftButton);
  Mouse(*view, QEvent::MouseMove, q + QPointF(40, 0), Qt::LeftButton);
  Mouse(*view, QEvent::MouseMove, q, Qt::LeftButton);
  Mouse(*view, QEvent::MouseButtonRelease, q, Qt::NoButton);
  EXPECT_NE(view->rot, before);
  EXPECT_EQ(host->App()->ActiveDoc()->SelectionManager()->GetSelectedObjectCount(), 0);
}

}  // namespace
}  // namespace hosttest
