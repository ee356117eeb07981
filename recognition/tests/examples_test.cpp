// Recognition on the bundled example assemblies: every hole and the pocket of the plate, the
// drilled centre of the shaft.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fixtures.h"
#include "runtime/msgbox.h"
#include "util/UtilGeom.h"

using namespace forme;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979;

// Ouvre has to run first in a test: comp and part are null until then, and G, Pick and Trou
// dereference them. Lengths are in metres, and points passed to the helpers are in the part frame.
class RecoExemples : public ::testing::Test {
protected:
  formetest::TempDir dir;
  rt::MsgBoxRecorder boxes;
  cad::Application app;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  std::shared_ptr<cad::PartDoc> part;

  // Opens a copy of an example assembly and takes its first component.
  void Ouvre(const std::string& nom) {
    const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
    // Opening works on copies in the temporary directory, so a test leaves the source examples as
    // they are. The files land side by side there, with .Vek files left out.
    for (const auto& e : fs::directory_iterator(src))
      if (e.is_regular_file() && e.path().extension() != ".Vek") fs::copy_file(e.path(), dir / e.path().filename().string());
    int errors = 0;
    // The cast gives null both when opening fails and when the document is not an assembly, so the
    // single check below covers both.
    assembly = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(dir / nom, 2, false, false, false, true, errors));
    ASSERT_TRUE(assembly) << app.LastError();
    comp = assembly->GetActiveConfiguration()->GetRootComponent()->GetChildren().at(0);
    part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
    ASSERT_TRUE(part);
    formetest::NouvelleSelection(comp->GetXform());
  }

  // A part-frame point in the general frame.
  std::vector<double> G(double x, double y, double z) const {
    // Expected positions go through the component's own transform, so the tests don't hard-code
    // where the assembly places the part.
    return UtilGeom().Transformer(comp->GetXform(), {x, y, z}, 0);
  }

  // Walks the faces in body order and takes the first whose closest point is within 1e-7 m of the
  // target. Choose a point inside a face: on a shared edge two faces qualify and the order
  // decides.
  RfFace Pick(double x, double y, double z) {
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) {
        auto r = NewRfFace();
        r->LireFace(f, part, 1);
        return r;
      }
    }
    ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
    return NewRfFace();
  }

  // Heights are written in the part frame, with Trou adding the offset. As used below, r1 is the
  // radius at the top or outer edge and r2 the one at the bottom or inner edge: a drill point has
  // r2 = 0.
  struct Rec {
    int type;
    double zmin, zmax, r1, r2;
    int idProfil, Etat, debouchant;
  };

  // Selects the hole by the wall point at (cx + r, cy, z), so z must fall strictly within the
  // height of that wall. The records are then compared in order, so att lists them as the analysis
  // stores them.
  void Trou(double cx, double cy, double r, double z, const std::vector<Rec>& att) {
    SCOPED_TRACE("hole at " + std::to_string(cx) + ", " + std::to_string(cy));
    formetest::NouvelleSelection(comp->GetXform());
    EXPECT_EQ(AnalyseTrou(Pick(cx + r, cy, z), part), 6);
    const auto& c = Global().colTrous;
    ASSERT_EQ(c.Count(), static_cast<long>(att.size()));
    const auto centre = G(cx, cy, 0);
    for (size_t i = 0; i < att.size(); ++i) {
      const auto& rec = *c.Item(static_cast<long>(i) + 1);
      // One offset serves all heights, which holds as long as the component keeps the part's Z
      // axis parallel to the general one.
      const double dz = centre[2];
      EXPECT_EQ(rec.typeFace, att[i].type) << i;
      EXPECT_NEAR(rec.zmin, att[i].zmin + dz, 1e-7) << i;
      EXPECT_NEAR(rec.zmax, att[i].zmax + dz, 1e-7) << i;
      EXPECT_NEAR(rec.r1, att[i].r1, 1e-7) << i;
      EXPECT_NEAR(rec.r2, att[i].r2, 1e-7) << i;
      EXPECT_EQ(rec.idProfil, att[i].idProfil) << i;
      EXPECT_EQ(rec.Etat, att[i].Etat) << i;
      EXPECT_EQ(rec.debouchant, att[i].debouchant) << i;
      EXPECT_NEAR(rec.ptc->x, centre[0], 1e-9) << i;
      EXPECT_NEAR(rec.ptc->y, centre[1], 1e-9) << i;
    }
  }
};

TEST_F(RecoExemples, PlateHoles) {
  Ouvre("exemple.SLDASM");
  for (const auto& [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    Trou(x, y, 0.00425, -0.01, {{20, -0.02, 0, 0.00425, 0.00425, 1, 1, 1}});
  // A counterbored hole: a 9 mm radius wall down to -6 mm, the flat ring from 9 to 5.5 mm at that
  // depth, then the 5.5 mm bore through to -20 mm, which counts as a second profile.
  Trou(0.105, 0.04, 0.009, -0.003,
       {{20, -0.006, 0, 0.009, 0.009, 1, 1, 1},
        {10, -0.006, -0.006, 0.009, 0.0055, 1, 1, 0},
        {20, -0.02, -0.006, 0.0055, 0.0055, 2, 0, 1}});
  // A 118 degree point has a half angle of 59 degrees, so a 3 mm radius adds 3 / tan 59 = 1.80258
  // mm and the tip lies at about -13.8026 mm.
  const double pointe = -0.012 - 0.003 / std::tan(59 * kPi / 180);
  Trou(0.015, 0.04, 0.003, -0.006, {{20, -0.012, 0, 0.003, 0.003, 1, 1, 1}, {32, pointe, -0.012, 0.003, 0, 1, 1, 0}});
  EXPECT_EQ(boxes.Count(), 0u);
}

// The plate's outline picked by its front wall (y = 0, the plate behind it): the walk keeps the
// material on its right, so the outline comes out clockwise, its rounded corners convex
// (`concave` 1, written as clockwise arcs), and the front wall runs from x 112 mm to 8 mm.
TEST_F(RecoExemples, PlateOutlineRunsClockwise) {
  Ouvre("exemple.SLDASM");
  auto& g = Global();
  auto paroi = Pick(0.06, 0, -0.005);
  ASSERT_EQ(paroi->typeFace, 12);
  // The walk is started by hand here: the current profile number and the picked wall's own number
  // must agree before the call.
  g.NumProfil = 1;
  paroi->idProfil = 1;
  EXPECT_EQ(AnalyseParois(paroi, part), 1);
  // Four flat walls and four corner rounds.
  ASSERT_EQ(g.colParois.Count(), 8);
  EXPECT_EQ(g.colParois.Item(1), paroi);
  EXPECT_NEAR(paroi->ptmin->x, G(0.112, 0, 0)[0], 1e-9);
  EXPECT_NEAR(paroi->ptmin->y, G(0.112, 0, 0)[1], 1e-9);
  EXPECT_NEAR(paroi->ptmax->x, G(0.008, 0, 0)[0], 1e-9);
  EXPECT_NEAR(paroi->ptmax->y, G(0.008, 0, 0)[1], 1e-9);
  // Twice the signed area of the polygon through the joints: the 120 x 80 mm rectangle less
  // its four 8 mm corner triangles, 2 x (0.0096 - 4 x 0.000032) m2, negative for clockwise.
  double aire2 = 0;
  int coins = 0;
  for (long k = 1; k <= 8; ++k) {
    const auto& a = *g.colParois.Item(k);
    // The index wraps from 8 to 1, so the last wall is checked against the first and the outline
    // has to close.
    const auto& b = *g.colParois.Item(k % 8 + 1);
    EXPECT_EQ(a.FaceSuiv, b.nomface);
    EXPECT_NEAR(a.ptmax->x, b.ptmin->x, 1e-9);
    EXPECT_NEAR(a.ptmax->y, b.ptmin->y, 1e-9);
    // Shoelace term of one wall. Arcs count by their chords, and the placement's translation
    // cancels out over the closed loop, leaving -0.018944 m2.
    aire2 += a.ptmin->x * a.ptmax->y - a.ptmax->x * a.ptmin->y;
    if (a.typeFace != 12) {
      ++coins;
      EXPECT_EQ(a.concave, 1);
    }
  }
  EXPECT_EQ(coins, 4);
  EXPECT_NEAR(aire2, -2 * (0.0096 - 4 * 0.000032), 1e-9);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoExemples, PlatePocket) {
  Ouvre("exemple.SLDASM");
  auto& g = Global();
  auto fond = Pick(0.04, 0.03, -0.008);
  EXPECT_EQ(AnalyseFond(fond, part, 1), 3);
  EXPECT_NEAR(g.ZFond, G(0, 0, -0.008)[2], 1e-12);
  // Items 2 to 9 are the outline's four lines and four arcs, and item 10 is the island's circle,
  // numbered as profile 2.
  ASSERT_EQ(g.colFond.Count(), 10);
  int arcs = 0;
  for (long i = 2; i <= 9; ++i) {
    const auto& e = *g.colFond.Item(i);
    const auto& next = *g.colFond.Item(i == 9 ? 2 : i + 1);
    EXPECT_NEAR(e.ptmax->x, next.ptmin->x, 1e-9);
    EXPECT_NEAR(e.ptmax->y, next.ptmin->y, 1e-9);
    EXPECT_EQ(e.profil, 1);
    if (e.r1 > 0) {
      ++arcs;
      EXPECT_NEAR(e.r1, 0.01, 1e-12);
      EXPECT_EQ(e.concave, 1);
    }
  }
  EXPECT_EQ(arcs, 4);
  EXPECT_EQ(g.colFond.Item(10)->profil, 2);
  EXPECT_NEAR(g.colFond.Item(10)->r1, 0.008, 1e-12);
  // Eight walls around the pocket, then the island's wall, which stops at -3 mm while the others
  // reach the plate's top.
  ASSERT_EQ(g.colParois.Count(), 9);
  for (long k = 1; k <= 8; ++k) {
    const auto& a = *g.colParois.Item(k);
    const auto& b = *g.colParois.Item(k % 8 + 1);
    EXPECT_EQ(a.FaceSuiv, b.nomface);
    EXPECT_NEAR(a.ptmax->x, b.ptmin->x, 1e-9);
    EXPECT_NEAR(a.ptmax->y, b.ptmin->y, 1e-9);
    EXPECT_NEAR(a.zmin, G(0, 0, -0.008)[2], 1e-12);
    EXPECT_NEAR(a.zmax, G(0, 0, 0)[2], 1e-12);
  }
  EXPECT_NEAR(g.colParois.Item(9)->zmax, G(0, 0, -0.003)[2], 1e-12);
  // By one of its walls: the bottom's walls carry two profiles, no walk.
  formetest::NouvelleSelection(comp->GetXform());
  auto paroi = Pick(0.06, 0.02, -0.004);
  g.NumProfil = 1;
  paroi->idProfil = 1;
  EXPECT_EQ(AnalyseParois(paroi, part), 3);
  EXPECT_EQ(g.colParois.Count(), 9);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(RecoExemples, ShaftCentreDrill) {
  Ouvre("exemple_tournage.SLDASM");
  const double pointe = -0.005 - 0.002 / std::tan(59 * kPi / 180);
  // Pins the computed tip to a number worked by hand: 2 / tan 59 = 1.2017 mm below the 5 mm deep
  // cylinder.
  EXPECT_NEAR(pointe, -0.0062017, 1e-7);
  Trou(0, 0, 0.002, -0.003, {{20, -0.005, 0, 0.002, 0.002, 1, 1, 1}, {32, pointe, -0.005, 0.002, 0, 1, 1, 0}});
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
