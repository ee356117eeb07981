// End to end on an assembly of the sample solids with the milling example's CAM document: the
// toolbar's commands in order, the animation opened through its interface, the guard while it
// is open, the tool moved in the exported view, the tree refreshed after the command.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "host/HostSession.h"
#include "host/HostView.h"
#include "host_fixture.h"

using namespace hosttest;

namespace {

// Dark pixels within r of a point.
int InkNear(const QImage& img, QPointF p, int r = 3) {
  int n = 0;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      const int x = static_cast<int>(p.x()) + dx, y = static_cast<int>(p.y()) + dy;
      if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
      if (qGray(img.pixel(x, y)) < 100) ++n;
    }
  return n;
}

// The whole road on an assembly named exemple.SLDASM in the test's folder whose tool is the
// component "Arbre-1", standing at (0.06, 0.04, 0.05).
void SimulationEndToEnd(HostTest& t, host::Host& h, FakeTree& tree, const std::filesystem::path& dir,
                        bool addTool) {
  // The tool goes to x 0.03, y 0.03 while it animates (from 0.06, 0.04).
  ScriptedSimul::toolMove = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.03, 0.03, 0.05, 1, 0, 0, 0};
  host::HostSession s(h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.error;
  if (addTool) {
    // As the tool command inserts a tool component: the shaft stands in for it.
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(h.App()->ActiveDoc());
    a->AddComponents({(dir / "Arbre.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.06, 0.04, 0.05, 1, 0, 0, 0});
    ASSERT_TRUE(a->ComponentByPath("Arbre-1"));
  }
  (void)t;
  auto* host = &h;
  auto* treeP = &tree;
  ASSERT_TRUE(s.Run("png avant.png 640 480\n"
                    "command Gestion des Phases\n"
                    "command Nouvel Outil\n"
                    "command Opérations d'usinage\n"))
      << s.errorLine << ": " << s.error;
  auto model = host->CurrentContext()->Model();
  ASSERT_TRUE(model);
  const long phase = model->NumPhaseCour;
  ASSERT_GT(phase, 0);
  const int changes = treeP->Count("OnChange");

  ASSERT_TRUE(s.Run("command Simulation\n")) << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 1);
  EXPECT_EQ(ScriptedSimul::typ, 0);
  EXPECT_EQ(ScriptedSimul::index, 0);
  EXPECT_EQ(ScriptedSimul::dir, dir.string() + "/");
  EXPECT_EQ(ScriptedSimul::addIns, host->AddIns());
  EXPECT_EQ(model->NumPhaseCour, -phase);
  EXPECT_EQ(treeP->Count("OnChange"), changes + 1);  // after the command
  EXPECT_TRUE(s.Boxes().empty());

  // While it is open: every command but help returns silently.
  const size_t logged = s.Log().size();
  ASSERT_TRUE(s.Run("command Gestion des Phases\n"
                    "command Nouvel Outil\n"
                    "command Opérations d'usinage\n"
                    "command Simulation\n"
                    "command Aide ARDEL SW\n"
                    "png pendant.png 640 480\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 1);
  EXPECT_TRUE(s.Boxes().empty());
  ASSERT_EQ(s.Starts().size(), 1u);
  EXPECT_EQ(s.Starts()[0].program, "xdg-open");
  EXPECT_EQ(s.Log().size(), logged + 6);  // five commands and the help's start

  // The exported view shows the tool where the animation put it: the shaft's top circle
  // (radius 8 mm at z 0 of the part) around its new axis, none at the old one.
  QImage before((dir / "avant.png").string().c_str()), during((dir / "pendant.png").string().c_str());
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(during.isNull());
  host::HostView& v = s.View();
  const QSize size(640, 480);
  auto ringInk = [&](const QImage& img, double cx, double cy, double cz) {
    int n = 0;
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6;
      n += InkNear(img, v.Project(cx + 0.008 * std::cos(a), cy + 0.008 * std::sin(a), cz, size), 1) > 0;
    }
    return n;
  };
  // Both exports share the view's camera (fitted when the document was first shown).
  EXPECT_GE(ringInk(during, 0.03, 0.03, 0.05), 10);
  EXPECT_LE(ringInk(before, 0.03, 0.03, 0.05), 6);
  EXPECT_GE(ringInk(before, 0.06, 0.04, 0.05), 10);
  EXPECT_NE(before, during);

  // The dialog closes: the phase number is positive again and commands run again.
  ScriptedSimul::Close();
  EXPECT_EQ(model->NumPhaseCour, phase);
  ASSERT_TRUE(s.Run("command Simulation\n")) << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 2);
  ScriptedSimul::Close();
}

}  // namespace

TEST_F(HostTest, EndToEndSimulationOnAnAssemblyOfTheSampleSolids) {
  MakeAssembly("exemple", ExamplePath("exemple.ardel"));
  NewHost();
  SimulationEndToEnd(*this, *host, *tree, dir, false);
}

TEST_F(HostTest, EndToEndSimulationOfTheMillingExample) {
  CopyExamples();
  NewHost();
  SimulationEndToEnd(*this, *host, *tree, dir, true);
}
