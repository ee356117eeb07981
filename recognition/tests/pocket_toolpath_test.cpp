// Pockets written from a pick, then machined through the shared dispatch.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "fixtures.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "toolpath/tests/toolpath_checker.h"

using namespace forme;
using formetest::Scene;
using formetest::TempDir;

namespace {

bool Clic(const std::shared_ptr<cad::Component>& comp, double x, double y, double z) {
  for (auto f = comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f->Select(true);
  }
  ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
  return false;
}
bool Clic(const Scene& s, double x, double y, double z) { return Clic(s.comp, x, y, z); }

// The records of the geometry (names left out), 8 values each.
std::vector<std::array<double, 8>> Records(const ModeleDocument& doc) {
  std::vector<std::array<double, 8>> v;
  long i = 1;
  while (i <= doc.Geometrie->Count() && doc.Geometrie->IsText(i)) ++i;
  for (; i + 7 <= doc.Geometrie->Count(); i += 8) {
    std::array<double, 8> r;
    for (int k = 0; k < 8; ++k) r[k] = doc.Geometrie->Item(i + k);
    v.push_back(r);
  }
  return v;
}

rt::Values SansNoms(const ModeleDocument& doc) {
  auto g = rt::NewValues();
  for (long i = 1; i <= doc.Geometrie->Count(); ++i)
    if (!doc.Geometrie->IsText(i)) g->Add(doc.Geometrie->Item(i));
  return g;
}

// The outer contour: closed, `profondeur` deep, its arcs quarter turns whose sign agrees with
// their travel.
void ExpectContour(const std::vector<std::array<double, 8>>& r, double rayon, double profondeur,
                   const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GE(r.size(), 10u);
  EXPECT_EQ(r[0][0], -2);
  EXPECT_EQ(r[0][2], 2);  // closed
  size_t fin = 1;
  while (fin < r.size() && r[fin][0] != -2) ++fin;
  --fin;  // the closing record
  EXPECT_NEAR(r[fin][1], r[1][1], 1e-6);
  EXPECT_NEAR(r[fin][2], r[1][2], 1e-6);
  int arcs = 0;
  for (size_t k = 1; k < fin; ++k) {
    EXPECT_NEAR(r[k][4], profondeur, 1e-9) << k;
    if (r[k][0] == 0) continue;
    ++arcs;
    const double ax = r[k][1] - r[k][5], ay = r[k][2] - r[k][6];
    const double bx = r[k + 1][1] - r[k][5], by = r[k + 1][2] - r[k][6];
    EXPECT_NEAR(std::hypot(ax, ay), rayon, 1e-6) << k;
    EXPECT_NEAR(std::hypot(bx, by), rayon, 1e-6) << k;
    EXPECT_NEAR(ax * bx + ay * by, 0, 1e-9) << k;  // a quarter turn
    EXPECT_EQ(r[k][0], (ax * by - ay * bx) > 0 ? 1 : -1) << k;
  }
  EXPECT_EQ(arcs, 4);
}

void ExpectUsinable(const ModeleDocument& doc, const std::string& what) {
  SCOPED_TRACE(what);
  auto op = std::make_shared<ModeleOperation>();
  op->Typoper = 20;
  op->NomOper = "OP";
  op->NomEU = "EU";
  op->NumCyl = 1;
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  ModeleOutil out;
  out.Diametre = 4;
  vektrajet::PreparerOperation(*op);
  vektrajet::ClassTraj t;
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(vektrajet::CalculerTrajet(t, *op, SansNoms(doc), out, 4, {}), vektrajet::Strategie::Pocher);
  EXPECT_EQ(op->Etat, 0);
  EXPECT_TRUE(toolpath_check::CheckStructure(*op->colTrajet).empty());
  EXPECT_EQ(boxes.Count(), 0u);
}

ModeleDocument* Ecrit(Scene& s, double x, double y, double z, std::vector<std::string> clics, ModeleDocument& doc) {
  Clic(s, x, y, z);
  rt::ScopedModalRunner runner([clics](QDialog& d) {
    for (const auto& c : clics) QTest::mouseClick(d.findChild<QPushButton*>(c.c_str()), Qt::LeftButton);
    return 1;
  });
  forme::ClasRfSel sel;
  sel.phase = "F";
  EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
  s.assembly->ClearSelection();
  return &doc;
}

// The part of `blob` alone in an assembly, unmoved, its face through the point picked and the
// selection dialog confirmed as offered.
bool Choisit(const TempDir& dir, const std::string& blob, double x, double y, double z, ModeleDocument& doc) {
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(blob, "Poche");
  const std::string path = dir / "poche.sldprt";
  if (part->SaveAs2(path, 0, false, true) != 0) return false;
  auto assembly = app.NewAssembly();
  auto comp = assembly->AddComponents({path}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
  formetest::NouvelleSelection(comp->GetXform());
  Clic(comp, x, y, z);
  rt::ScopedModalRunner runner([](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>("bOK"), Qt::LeftButton);
    return 1;
  });
  forme::ClasRfSel sel;
  sel.phase = "F";
  return sel.SelectFaceSuite(assembly, doc);
}

// A contour 10 deep in passes of 5 with a Ø10 cutter keeping 0.3 mm on the walls (or as
// deep, in such passes and keeping such an allowance as given), the tool on the travel's left
// (inside a pocket), entered along the normal; computed.
void ContourD10(const ModeleDocument& doc, const std::string& entite, ModeleOperation& op, double profondeur = 10,
                double passe = 5, double surep = 0.3, double garde = 3, int accostage = 0) {
  op.Typoper = 15;
  op.NomOper = "CONTOUR";
  op.NomEU = entite;
  op.Profondeur = profondeur;
  op.Passe = passe;
  op.GardeZ = 5;
  op.GardeAccoste = op.GardeDegage = garde;
  op.SurepXY = surep;
  op.Deport = 1;
  op.Accostage = accostage;
  ModeleOutil out;
  out.Diametre = 10;
  vektrajet::ClassTraj t;
  t.Contourner(op, SansNoms(doc), out);
}

// A pocket clearing 10 deep in levels of at most 4, a step of half the cutter, keeping `surep`
// mm on the walls, entered straight down; prepared.
void EbaucheDix(ModeleOperation& op, double surep) {
  op.Typoper = 20;
  op.NomOper = "EBAUCHE";
  op.NomEU = "POCHE";
  op.Profondeur = 10;
  op.GardeZ = 2;
  op.Passe = 4;
  op.Pas = 50;
  op.SurepXY = surep;
  op.Accostage = 0;
  vektrajet::PreparerOperation(op);
}

}  // namespace

TEST(PocheEcrite, ByItsBottomAndByAWall) {
  struct Cas {
    const char* what;
    double x, y, z;
    std::vector<std::string> clics;
    double rayon;
    double profondeur;
    double ilot;  // the island's height above the bottom, 0 without an island
  };
  // Pocket A: bottom 0.12, walls up to 0.13, its round island up to 0.125. Pocket B: its bottom
  // at 0.02 rounded R2 to its walls, which rise to 0.03: by its bottom it is 10 deep, by its
  // walls 8 deep, down to where the round at their foot begins.
  const Cas cas[] = {
      {"A by its bottom", 0.03, 0.07, 0.02, {"bOK"}, 0.005, 0.01, 0.005},
      {"A by a wall", 0.05, 0.06, 0.025, {"bSBoucle", "bOK"}, 0.005, 0.01, 0.005},
      {"B by its bottom", 0.05, 0.03, 0.02, {"bOK"}, 0.003, 0.01, 0},
      {"B by a wall", 0.05, 0.01, 0.025, {"bSBoucle", "bOK"}, 0.005, 0.008, 0},
  };
  for (const auto& c : cas) {
    TempDir dir;
    Scene s(dir);
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    Ecrit(s, c.x, c.y, c.z, c.clics, doc);
    ExpectContour(Records(doc), c.rayon, c.profondeur, c.what);
    // Every record after the first profile belongs to the island and holds its own height.
    const auto r = Records(doc);
    size_t ile = 1;
    while (ile < r.size() && r[ile][0] != -2) ++ile;
    if (c.ilot > 0) {
      ASSERT_LT(ile + 2, r.size()) << c.what;
      for (size_t k = ile + 1; k < r.size(); ++k) EXPECT_NEAR(r[k][4], c.ilot, 1e-9) << c.what << " " << k;
    }
    ExpectUsinable(doc, c.what);
    EXPECT_EQ(boxes.Count(), 0u) << c.what;
  }
}

namespace {

// A part of its own, placed unmoved in an assembly.
struct SceneD {
  explicit SceneD(const TempDir& dir, bool poche) {
    part = app.NewPart();
    part->SetSolid(formetest::DBlob(poche), "D");
    const std::string path = dir / "d.sldprt";
    if (part->SaveAs2(path, 0, false, true) != 0) ADD_FAILURE() << "part not saved";
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({path}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
    formetest::NouvelleSelection(comp->GetXform());
  }
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
};

// Twice the signed area of the first profile of the records, each arc walked the way its type
// says (a wrong sense walks the rest of its circle).
double Aire2Profil(const std::vector<std::array<double, 8>>& r) {
  double a = 0;
  auto ajoute = [&](double x0, double y0, double x1, double y1) { a += x0 * y1 - x1 * y0; };
  for (size_t k = 1; k + 1 < r.size() && r[k + 1][0] != -2; ++k) {
    const auto& p = r[k];
    const auto& q = r[k + 1];
    if (p[0] == 0) {
      ajoute(p[1], p[2], q[1], q[2]);
      continue;
    }
    const double cx = p[5], cy = p[6], R = std::hypot(p[1] - cx, p[2] - cy);
    const double a0 = std::atan2(p[2] - cy, p[1] - cx);
    double b = std::atan2(q[2] - cy, q[1] - cx) - a0;
    if (p[0] > 0) {
      while (b <= 1e-9) b += 2 * M_PI;
    } else {
      while (b >= -1e-9) b -= 2 * M_PI;
    }
    double x = p[1], y = p[2];
    for (int i = 1; i <= 2000; ++i) {
      const double xn = cx + R * std::cos(a0 + b * i / 2000), yn = cy + R * std::sin(a0 + b * i / 2000);
      ajoute(x, y, xn, yn);
      x = xn;
      y = yn;
    }
  }
  return a;
}

}  // namespace

// The D (round side sweeping 263.6 degrees) picked as a pocket by its floor and as a boss by its
// flat wall: one arc about (0.05, 0.05) and one line, the arc written the way the recognition
// walks it, so that the profile encloses the D's own area: pi r^2 less the cap over the chord,
// 706.858 - 112.5 (1.682137 - 0.993808) = 629.421 mm2, counter-clockwise for the pocket,
// clockwise for the boss.
TEST(PocheEcrite, DShapedPocketAndBossKeepTheirLongArc) {
  struct Cas {
    const char* what;
    bool poche;
    double x, y, z;
    std::vector<std::string> clics;
    double aire;
  };
  const double aireD = 629.4213e-6;
  const Cas cas[] = {
      {"D pocket by its floor", true, 0.05, 0.05, 0.02, {"bOK"}, aireD},
      {"D boss by its flat wall", false, 0.05, 0.06, 0.015, {"bSBoucle", "bOK"}, -aireD},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    SceneD s(dir, c.poche);
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    Clic(s.comp, c.x, c.y, c.z);
    rt::ScopedModalRunner runner([&c](QDialog& d) {
      for (const auto& b : c.clics) QTest::mouseClick(d.findChild<QPushButton*>(b.c_str()), Qt::LeftButton);
      return 1;
    });
    forme::ClasRfSel sel;
    sel.phase = "F";
    ASSERT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
    const auto r = Records(doc);
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0][0], -2);
    EXPECT_EQ(r[0][2], 2);
    int arcs = 0, lignes = 0;
    for (size_t k = 1; k + 1 < r.size() && r[k + 1][0] != -2; ++k) {
      if (r[k][0] == 0) {
        ++lignes;
        continue;
      }
      ++arcs;
      EXPECT_EQ(r[k][0], c.poche ? 1 : -1);
      EXPECT_NEAR(r[k][5], 0.05, 1e-9);
      EXPECT_NEAR(r[k][6], 0.05, 1e-9);
    }
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(lignes, 1);
    EXPECT_NEAR(Aire2Profil(r) / 2, c.aire, 0.002e-6);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// A pocket 20..60 x 20..50 mm in a block 100 x 80 (top at Z 0), floor at Z -10, whose wall at
// X 60 leans out: X 58 at the floor, 60 at the top. Its wall Y 50 picked alone: the walk does
// not take the leaning wall in (it meets it along an edge that is not vertical) and the
// profile runs Y 50 from the leaning wall's top edge (60, 50), then X 20 down to (20, 20),
// against the wall Y 20. Both ends run into material: the start is ended where the leaning
// wall stands at the lowest height looked at, 0.01 mm above the floor, X 58 + 0.2 x 0.01 =
// 58.002, the end stays at (20, 20); both are marked. Contoured with a Ø10 cutter keeping
// 0.3 mm on the walls, the tool's centre runs 5.3 mm off them and stops 5.3 mm short of both
// ends: it never goes past X 52.702 nor below Y 25.3, and turns at (25.3, 44.7).
TEST(PocheEcrite, AWallsEndAgainstMaterialIsEndedThereAndTheContourStopsShort) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheDepouilleBlob(), 0.04, 0.05, -0.005, doc));
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  const auto r = Records(doc);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0][2], 4);  // open
  EXPECT_EQ(r[0][5], -1);
  EXPECT_EQ(r[0][6], -1);
  EXPECT_NEAR(r[1][1], 0.058002, 1e-8);
  EXPECT_NEAR(r[1][2], 0.05, 1e-9);
  EXPECT_NEAR(r[2][1], 0.02, 1e-9);
  EXPECT_NEAR(r[2][2], 0.05, 1e-9);
  EXPECT_NEAR(r[3][1], 0.02, 1e-9);
  EXPECT_NEAR(r[3][2], 0.02, 1e-9);

  ModeleOperation op;
  ContourD10(doc, "PAROI", op);
  ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  double xMax = -1, yMin = 1;
  bool coin = false;
  const auto& v = op.colTrajet2->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2) continue;
    xMax = std::max(xMax, v[i + 1]);
    yMin = std::min(yMin, v[i + 2]);
    coin = coin || (std::fabs(v[i + 1] - 0.0253) < 1e-9 && std::fabs(v[i + 2] - 0.0447) < 1e-9);
  }
  EXPECT_NEAR(xMax, 0.052702, 1e-8);
  EXPECT_NEAR(yMin, 0.0253, 1e-9);
  EXPECT_TRUE(coin);
}

// The block's front wall Y 0 (x 0..60, Z -40..0) picked alone: past its end at X 60 a slab
// stands 3 mm proud of its line from X 63 (Z -40..-30), beside the line, not on it. The end's
// probe, run across the band a tool's side sweeps, finds the slab 3 mm beyond the end, and
// marks it so (-1 - 0.003); the other end, X 0, runs into the air. Contoured with a Ø10 cutter
// keeping 0.3 mm, the tool's centre runs Y -5.3 and stops 5.3 mm short of the slab's start:
// X 63 - 5.3 = 57.7, where it would otherwise have run on into the slab.
TEST(PocheEcrite, MaterialBesideTheLinePastAWallsEndStopsTheContourShortOfIt) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::EpauleeEcarteeBlob(), 0.03, 0, -0.02, doc));
  const auto r = Records(doc);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0][2], 4);  // open
  EXPECT_NEAR(std::min(r[0][5], r[0][6]), -1.003, 1e-6);
  EXPECT_EQ(std::max(r[0][5], r[0][6]), 0);

  ModeleOperation op;
  ContourD10(doc, "PAROI", op);
  ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  double xMax = -1;
  const auto& v = op.colTrajet2->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] > -2) xMax = std::max(xMax, v[i + 1]);
  EXPECT_NEAR(xMax, 0.0577, 1e-8);
}

// The flange's front Y 20 (x 75..100, Z -35..-30) picked alone, past its end at X 75:
// - the block's wall X 60 stands across its line 15 mm on, from 0 to 20 mm off the front: in
//   the band a tool's side sweeps and further off, where a lead leaving the wall would run. The
//   end is marked -1 - 0.015 - 1.
// - or a post stands before the front 15 to 25 mm off its line, from 3 mm past its end, and
//   nothing nearer the line within 30 mm: marked -1 - 0.030 - 1.
// The other end, X 100, runs into the air. Contoured with a Ø10 cutter keeping 0.3 mm, the
// tool's centre runs Y 14.7 towards -X; past X 75 its run-on goes on along that line as far as
// it was asked, but no nearer the wall than the tool's radius and the allowance, X 60 + 5.3 =
// 65.3, whatever the lead asked; then it leaves the wall across it, the lead's end a hair over
// the radius off the contour, Y 19.7 - 5.05 = 14.65, and goes no further off. (A ramp lead rises
// where the tool stops; its retract pair goes 0.002 mm on along the line, X 65.298, then across
// the wall.) Before, the run-on of 12 mm and its side step took the centre to X 58,
// past the wall; the normal lead at the end took it out to Y 6.7, the tool 1.5 mm into the
// post's corner (72, 5); the ramp's retract pair ran on R + 1 mm along the line, to X 59.3.
// A run-on of 3, shorter than the tool's radius, is no place for the lead across: the control
// would back the tool 5 mm off that corner, past the run-on's start, and stop. The lead turns on a
// half circle of radius 5.05 about (72.05, 14.65) instead, from 0.05 short of the run-on's end, so
// that the tool's centre, round it at 0.05 from that point, keeps the run-on's reach: to X 72.05,
// Y 14.6.
TEST(PocheEcrite, ARunOnPastAWallsEndStopsShortOfMaterialFurtherOn) {
  const struct {
    bool poteau;
    int accostage;
    double garde, xMin, yMin = 0.01465;
  } cas[] = {{false, 0, 12, 0.0653}, {false, 0, 3, 0.07205, 0.0146}, {false, 1, 12, 0.0653},
             {false, 4, 12, 0.0653}, {false, 2, 12, 0.065298},        {true, 1, 8, 0.067}};
  for (const auto& c : cas) {
    SCOPED_TRACE(::testing::Message() << (c.poteau ? "post" : "wall") << ", lead " << c.accostage << ", run-on "
                                      << c.garde);
    TempDir dir;
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    ASSERT_TRUE(Choisit(dir, formetest::BrideBlob(c.poteau), 0.0875, 0.02, -0.0325, doc));
    const auto r = Records(doc);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0][2], 4);  // open
    EXPECT_NEAR(std::min(r[0][5], r[0][6]), c.poteau ? -2.03 : -2.015, 1e-6);
    EXPECT_EQ(std::max(r[0][5], r[0][6]), 0);

    ModeleOperation op;
    ContourD10(doc, "PAROI", op, 5, 5, 0.3, c.garde, c.accostage);
    ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
    double xMin = 1, yMin = 1;
    bool lead = false;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2) continue;
      xMin = std::min(xMin, v[i + 1]);
      if (v[i + 1] < 0.075) yMin = std::min(yMin, v[i + 2]);
      lead = lead || (std::fabs(v[i + 1] - c.xMin) < 1e-8 && std::fabs(v[i + 2] - c.yMin) < 1e-8);
    }
    EXPECT_NEAR(xMin, c.xMin, 1e-8);
    EXPECT_TRUE(lead);
    EXPECT_NEAR(yMin, c.yMin, 1e-8);
  }
}

// A pocket 20..80 x 20..60 mm in a block 100 x 80 (top at Z 0), floor at Z -10, crossed from its
// wall X 20 by a rib 4 wide (Y 38..42) to X 50, standing up to Z -5. The floor's loop meets the
// wall X 20 twice, either side of the rib: each stretch is a wall of its own in its place, so
// the floor picked alone gives one closed outline in loop order, the rib's sides and end among
// its walls, 10 deep, started at a corner of the pocket's full height: (20,38) (20,20) (80,20)
// (80,60) (20,60) (20,42) (50,42) (50,38) and back to (20,38). The rib's corners away from the
// wall, (50,42) and (50,38), stand 5 high, the rib's height: above it the outline runs straight
// from (20,42) to (20,38) along the wall behind.
TEST(PocheEcrite, AWallMetTwiceAlongTheFloorGivesTwoStretchesOfAClosedOutline) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheNervureBlob(), 0.07, 0.05, -0.01, doc));
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  const auto r = Records(doc);
  const double attendus[][3] = {{0.02, 0.038, 0.01}, {0.02, 0.02, 0.01},  {0.08, 0.02, 0.01},
                                {0.08, 0.06, 0.01},  {0.02, 0.06, 0.01},  {0.02, 0.042, 0.01},
                                {0.05, 0.042, 0.005}, {0.05, 0.038, 0.005}, {0.02, 0.038, 0.01}};
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0][0], -2);
  EXPECT_EQ(r[0][1], 3);  // a closed pocket
  EXPECT_EQ(r[0][2], 2);  // its outline closed
  for (size_t k = 1; k < r.size(); ++k) {
    EXPECT_EQ(r[k][0], 0) << k;
    EXPECT_NEAR(r[k][1], attendus[k - 1][0], 1e-9) << k;
    EXPECT_NEAR(r[k][2], attendus[k - 1][1], 1e-9) << k;
    EXPECT_NEAR(r[k][4], attendus[k - 1][2], 1e-9) << k;
  }
  // Both stretches of the wall X 20 are walls of the outline, each once.
  const auto& murs = Global().colParois;
  ASSERT_EQ(murs.Count(), 8);
  int x20 = 0;
  for (const auto& m : murs) x20 += std::fabs(m->ptmin->x - 0.02) < 1e-9 && std::fabs(m->ptmax->x - 0.02) < 1e-9;
  EXPECT_EQ(x20, 2);
}

// The same pocket with its rib standing up to the top, Z 0: the rib is as high as the pocket,
// and the outline round it is the pocket's at every height, 10 deep all round, in the chain's
// own order: (50,38) (20,38) (20,20) (80,20) (80,60) (20,60) (20,42) (50,42) and back.
TEST(PocheEcrite, ARibAsHighAsThePocketIsPartOfItsOutlineAtEveryHeight) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheNervureBlob(0), 0.07, 0.05, -0.01, doc));
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  const auto r = Records(doc);
  const double attendus[][2] = {{0.05, 0.038}, {0.02, 0.038}, {0.02, 0.02}, {0.08, 0.02}, {0.08, 0.06},
                                {0.02, 0.06},  {0.02, 0.042}, {0.05, 0.042}, {0.05, 0.038}};
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0][1], 3);  // a closed pocket
  EXPECT_EQ(r[0][2], 2);  // its outline closed
  for (size_t k = 1; k < r.size(); ++k) {
    EXPECT_NEAR(r[k][1], attendus[k - 1][0], 1e-9) << k;
    EXPECT_NEAR(r[k][2], attendus[k - 1][1], 1e-9) << k;
    EXPECT_NEAR(r[k][4], 0.01, 1e-9) << k;
  }
}

namespace {

// Distance from (x, y) to the rib's footprint X 20..50, Y 38..42 (metres).
double DistanceNervure(double x, double y) {
  const double dx = std::max({0.0, 0.02 - x, x - 0.05}), dy = std::max({0.0, 0.038 - y, y - 0.042});
  return std::hypot(dx, dy);
}

// The straight moves of a toolpath's records at the height z (metres), as (x0, y0, x1, y1).
std::vector<std::array<double, 4>> Droites(const std::vector<double>& v, double z) {
  std::vector<std::array<double, 4>> out;
  for (size_t i = 0; i + 16 <= v.size(); i += 8) {
    if (v[i] <= -2 || v[i + 8] <= -2 || v[i] != 0) continue;
    if (std::fabs(v[i + 3] - z) > 1e-7 || std::fabs(v[i + 11] - z) > 1e-7) continue;
    out.push_back({v[i + 1], v[i + 2], v[i + 9], v[i + 10]});
  }
  return out;
}

}  // namespace

// That pocket roughed with a Ø12 cutter keeping 0.3 mm on the walls, 4 mm a level, entered
// straight down: 10 mm in three levels of 3.333, at Z -3.333, -6.667 and -10, and one more on
// the rib's top, Z -5. Above the rib (Z -3.333 and -5) the pocket is the whole 20..80 x 20..60:
// the first ring's centre runs X 26.3 from Y 26.3 to 53.7, straight across the rib's footprint
// (Y 38..42). Below it (Z -6.667, -10) the rings go round the rib, their centre never nearer
// than 6.3 mm to its footprint, as to the walls.
TEST(PocheEcrite, ThePocketIsClearedOverARibLowerThanItAndRoundItBelowItsTop) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheNervureBlob(), 0.07, 0.05, -0.01, doc));
  ModeleOperation op;
  EbaucheDix(op, 0.3);
  vektrajet::ClassTraj t;
  t.Pocher(op, SansNoms(doc), 12, 3);
  ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  const auto& v = op.colTrajet->raw();
  for (const double z : {-0.0033333333, -0.005}) {
    SCOPED_TRACE(z);
    const auto d = Droites(v, z);
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [](const std::array<double, 4>& s) {
      return std::fabs(s[0] - 0.0263) < 1e-7 && std::fabs(s[2] - 0.0263) < 1e-7 &&
             std::min(s[1], s[3]) < 0.0263 + 1e-7 && std::max(s[1], s[3]) > 0.0537 - 1e-7;
    }));
  }
  for (const double z : {-0.0066666667, -0.01}) {
    SCOPED_TRACE(z);
    const auto d = Droites(v, z);
    EXPECT_GT(d.size(), 4u);
    for (const auto& s : d)
      for (int k = 0; k <= 20; ++k) {
        const double x = s[0] + (s[2] - s[0]) * k / 20, y = s[1] + (s[3] - s[1]) * k / 20;
        EXPECT_GE(DistanceNervure(x, y), 0.0063 - 1e-7) << x << " " << y;
      }
  }
  // No level but those four cuts across (the plunges start 2 mm over each level).
  for (size_t i = 0; i + 16 <= v.size(); i += 8) {
    if (v[i] <= -2 || v[i + 8] <= -2) continue;
    const double z = v[i + 3];
    if (z > -1e-7 || std::fabs(v[i + 11] - z) > 1e-9) continue;
    EXPECT_TRUE(std::fabs(z + 0.0033333333) < 1e-7 || std::fabs(z + 0.005) < 1e-7 || std::fabs(z + 0.0066666667) < 1e-7 ||
                std::fabs(z + 0.01) < 1e-7)
        << z;
  }
}

// That pocket contoured inside with a Ø10 cutter keeping 0.3 mm, 5 mm a level: at Z -5 (on the
// rib's top) and Z -10. The tool's centre stays 5.3 mm off every wall: X 25.3..74.7,
// Y 25.3..54.7. At Z -5 the outline runs along the wall X 20 behind the rib, its centre on
// X 25.3 from Y 25.3 to 54.7, straight across the rib's footprint (Y 38..42), so that the wall is
// finished there down to the rib; at Z -10 it goes round the rib, never nearer than 5.3 to its
// footprint (it runs round its end's corners).
TEST(PocheEcrite, ThePocketsContourRunsAlongTheWallBehindARibAboveTheRibsTop) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheNervureBlob(), 0.07, 0.05, -0.01, doc));
  ModeleOperation op;
  ContourD10(doc, "POCHE", op);
  ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  double xMin = 1, xMax = -1, yMin = 1, yMax = -1;
  int surNervure = 0, bas = 0;
  const auto& v = op.colTrajet2->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2) continue;
    const double x = v[i + 1], y = v[i + 2];
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
    if (v[i + 3] > -0.005 - 1e-7) continue;
    ++bas;
    surNervure += DistanceNervure(x, y) < 0.0053 - 1e-9;
  }
  EXPECT_GT(bas, 8);
  EXPECT_NEAR(xMin, 0.0253, 1e-9);
  EXPECT_NEAR(xMax, 0.0747, 1e-9);
  EXPECT_NEAR(yMin, 0.0253, 1e-9);
  EXPECT_NEAR(yMax, 0.0547, 1e-9);
  EXPECT_EQ(surNervure, 0);
  const auto d = Droites(v, -0.005);
  EXPECT_TRUE(std::any_of(d.begin(), d.end(), [](const std::array<double, 4>& s) {
    return std::fabs(s[0] - 0.0253) < 1e-7 && std::fabs(s[2] - 0.0253) < 1e-7 && std::min(s[1], s[3]) < 0.038 &&
           std::max(s[1], s[3]) > 0.042;
  }));
  for (const auto& s : Droites(v, -0.01))
    for (int k = 0; k <= 20; ++k)
      EXPECT_GE(DistanceNervure(s[0] + (s[2] - s[0]) * k / 20, s[1] + (s[3] - s[1]) * k / 20), 0.0053 - 1e-7);
}

// The leaning-wall pocket (above) picked by its floor: the leaning wall rises from the floor at
// X 58, so the upright walls end at its foot, not at its top edge X 60, and its foot closes the
// outline: (58,50) (20,50) (20,20) (58,20) and back to (58,50), 10 deep. A tool standing inside
// that outline clears the leaning wall at every height, as it leans back from its foot.
TEST(PocheEcrite, APickedFloorIsClosedAcrossTheFootOfADraftWall) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::PocheDepouilleBlob(), 0.04, 0.03, -0.01, doc));
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  const auto r = Records(doc);
  const double attendus[][2] = {{0.058, 0.05}, {0.02, 0.05}, {0.02, 0.02}, {0.058, 0.02}, {0.058, 0.05}};
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0][1], 3);  // a closed pocket
  EXPECT_EQ(r[0][2], 2);  // its outline closed
  for (size_t k = 1; k < r.size(); ++k) {
    EXPECT_EQ(r[k][0], 0) << k;
    EXPECT_NEAR(r[k][1], attendus[k - 1][0], 1e-9) << k;
    EXPECT_NEAR(r[k][2], attendus[k - 1][1], 1e-9) << k;
    EXPECT_NEAR(r[k][4], 0.01, 1e-9) << k;
  }
}

// A wall picked alone whose foot meets a round, not the floor, is finished down to where the
// round begins (its own lowest edge); the round is left to the floor's tool. The pocket
// 20..70 x 20..60 mm (floor at Z -10) rounded R2 at its floor, its wall Y 20 picked: its closed
// outline at Z -10 + 2 = -8, 8 deep. The same pocket sharp at its floor: at the floor, Z -10,
// 10 deep. The step along -Y (floor at Z -8) rounded R1, its wall Y 30 picked: open, at
// Z -8 + 1 = -7, 7 deep. Contoured by a Ø10 cutter without allowance, as deep as the walls'
// foot in two passes, the rounded pockets' tool centre runs 5 mm off their walls, X 25..65,
// Y 25..55, and comes no lower than the foot (Z -8, Z -5): the round lies below it everywhere,
// under the cutter's flat bottom.
TEST(PocheEcrite, AWallOnARoundIsFinishedDownToWhereTheRoundBegins) {
  struct Cas {
    const char* what;
    bool marche;
    double rayon;
    double x, y, z;
    int typeGeom;  // 2 closed, 4 open
    double zPied;
    double rCoin = 0;  // the pocket's upright corners
  };
  // The pocket's upright corners rounded R5 as its foot: the rounds of two walls meet in a
  // sphere under the corner's round, whose foot stands on it at Z -10 + 5 = -5 as the walls'.
  const Cas cas[] = {
      {"pocket rounded R2", false, 0.002, 0.045, 0.02, -0.004, 2, -0.008},
      {"pocket sharp", false, 0, 0.045, 0.02, -0.004, 2, -0.01},
      {"step rounded R1", true, 0.001, 0.05, 0.03, -0.0035, 4, -0.007},
      {"pocket rounded R5, its corners R5", false, 0.005, 0.045, 0.02, -0.002, 2, -0.005, 0.005},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    ASSERT_TRUE(Choisit(dir, formetest::FondCongeBlob(c.marche, c.rayon, c.rCoin), c.x, c.y, c.z, doc));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    const auto r = Records(doc);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0][0], -2);
    EXPECT_EQ(r[0][2], c.typeGeom);
    for (size_t k = 1; k < r.size(); ++k) {
      EXPECT_NEAR(r[k][3], c.zPied, 1e-9) << k;
      EXPECT_NEAR(r[k][4], -c.zPied, 1e-9) << k;  // from the top, Z 0
    }
    if (c.marche || c.rayon == 0) continue;

    // As deep as the wall's foot, in two passes.
    ModeleOperation op;
    ContourD10(doc, "PAROI", op, -c.zPied * 1000, -c.zPied * 500, 0);
    ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
    double xMin = 1, xMax = -1, yMin = 1, yMax = -1, zMin = 1;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2) continue;
      xMin = std::min(xMin, v[i + 1]);
      xMax = std::max(xMax, v[i + 1]);
      yMin = std::min(yMin, v[i + 2]);
      yMax = std::max(yMax, v[i + 2]);
      zMin = std::min(zMin, v[i + 3]);
    }
    EXPECT_NEAR(xMin, 0.025, 1e-9);
    EXPECT_NEAR(xMax, 0.065, 1e-9);
    EXPECT_NEAR(yMin, 0.025, 1e-9);
    EXPECT_NEAR(yMax, 0.055, 1e-9);
    EXPECT_NEAR(zMin, c.zPied, 1e-9);
  }
}

// A base plate's top picked (the plate 559 x 356, its top at Z -95.25), a boss R152.4 about
// (279.5, 178) standing on it and two pads 108 x 64 (y 146..210) running into the boss from
// either side: the plate's top meets the boss's wall twice, between the pads. The island's
// outline follows the boss and the pads in loop order, each arc from the pad it leaves to the
// pad it meets (the boss's wall at y 146 and 210 at x = 279.5 -/+ sqrt(152.4² - 32²) =
// 130.4975 and 428.5025), clockwise round the boss over its top and then under it (its arcs
// were once each written between the two sides of one pad, the outline crossing the pads).
TEST(PocheEcrite, APlateTopMeetingABossTwiceBetweenPadsFollowsTheBossAndThePadsInOrder) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::SocleBlob(), 0.02, 0.02, -0.09525, doc));
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  const auto r = Records(doc);
  size_t ile = 1;
  while (ile < r.size() && r[ile][0] != -2) ++ile;
  const double xg = 0.2795 - std::sqrt(0.1524 * 0.1524 - 0.032 * 0.032), xd = 0.2795 + std::sqrt(0.1524 * 0.1524 - 0.032 * 0.032);
  // (x, y, arc: -1 clockwise about the boss's axis to the next point).
  const double attendus[][3] = {{0.051, 0.21, 0}, {xg, 0.21, -1},   {xd, 0.21, 0},    {0.508, 0.21, 0}, {0.508, 0.146, 0},
                                {xd, 0.146, -1},  {xg, 0.146, 0},   {0.051, 0.146, 0}, {0.051, 0.21, 0}};
  ASSERT_EQ(r.size(), ile + 1 + std::size(attendus));
  EXPECT_EQ(r[ile][2], 2);  // the island's outline closed
  for (size_t k = 0; k < std::size(attendus); ++k) {
    const auto& q = r[ile + 1 + k];
    EXPECT_EQ(q[0], attendus[k][2]) << k;
    EXPECT_NEAR(q[1], attendus[k][0], 1e-7) << k;
    EXPECT_NEAR(q[2], attendus[k][1], 1e-7) << k;
    EXPECT_NEAR(q[4], 0.09525, 1e-9) << k;
    if (q[0] != 0) {
      EXPECT_NEAR(q[5], 0.2795, 1e-9) << k;
      EXPECT_NEAR(q[6], 0.178, 1e-9) << k;
    }
  }
}

// The lever's hub (r 20 about (30, 40), Z -80 to the top) picked alone: it stands on the arm's
// top at Z -10, so it is contoured from Z 0 down to -10; there the web (Y 37..43) and the rim
// (Y 54..60) join it on its +X side, and no contour runs round it. Its longest bare stretch
// runs clockwise from where the web's side Y 37 meets it, (30 + √(20² - 3²), 37) =
// (49.7737, 37), round its -X side to where the rim's side Y 60 touches it, (30, 60): one arc
// about (30, 40), both ends against material. A Ø10 cutter without allowance stops 5 mm short
// of both ends along the wall, 5/20 rad = 14.324° round it: at 90 + 14.324 = 104.324° and
// 351.373 - 14.324 = 337.049° (asin(-3/20) = -8.627°). It comes in and out across the wall, on
// the radius there, from 25 / cos(asin(5/25)) + 0.05 = 25.5655 mm off the axis: the control,
// switching its compensation on, runs the tool straight from there to where the lead's offset
// meets the centre path 11.54° further on, a chord that stays outside the centre path (at
// 25 mm, the tool would cut the hub by 25 (1 - cos 5.77°) = 0.13 mm). The hub runs on down to
// Z -80 on its bare side: the proposal says it is cut down to the arm's top only, and why (the
// arm, Z -70..-10, stands over the hub's foot on its side).
TEST(PocheEcrite, AHubJoinedByAWebAndARimIsContouredOverItsBareSide) {
  TempDir dir;
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  ASSERT_TRUE(Choisit(dir, formetest::LevierBlob(), 0.01, 0.04, -0.04, doc));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -10, son pied est "
            "à Z -80 : le fond qui la borde à Z -10 sur une partie de sa longueur, en surplomb au-dessus de son pied, "
            "arrête l'outil, et le contour garde cette profondeur tout du long.\r\nPour finir la paroi plus bas, usinez-la depuis une autre phase.");
  const auto r = Records(doc);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0][2], 4);  // open
  EXPECT_EQ(r[0][5], -1);
  EXPECT_EQ(r[0][6], -1);
  EXPECT_EQ(r[1][0], -1);  // clockwise
  EXPECT_NEAR(r[1][1], 0.03 + std::sqrt(0.02 * 0.02 - 0.003 * 0.003), 1e-9);
  EXPECT_NEAR(r[1][2], 0.037, 1e-9);
  EXPECT_NEAR(r[1][3], -0.01, 1e-9);
  EXPECT_NEAR(r[1][4], 0.01, 1e-9);
  EXPECT_NEAR(r[1][5], 0.03, 1e-9);
  EXPECT_NEAR(r[1][6], 0.04, 1e-9);
  EXPECT_NEAR(r[2][1], 0.03, 1e-9);
  EXPECT_NEAR(r[2][2], 0.06, 1e-9);

  ModeleOperation op;
  ContourD10(doc, "MOYEU", op, 10, 10, 0);
  ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  std::vector<std::array<double, 2>> points;
  const auto& v = op.colTrajet->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] > -2) points.push_back({v[i + 1], v[i + 2]});
  ASSERT_GE(points.size(), 4u);
  const double d = 180 / M_PI, ra = 0.0255655;
  auto angle = [&](const std::array<double, 2>& p) {
    const double a = std::atan2(p[1] - 0.04, p[0] - 0.03) * d;
    return a < 0 ? a + 360 : a;
  };
  auto rayon = [](const std::array<double, 2>& p) { return std::hypot(p[0] - 0.03, p[1] - 0.04); };
  // The leads' outer ends, and the wall's ends where the tool leaves it.
  const auto &a = points.front(), &b = points.back(), &a1 = points[1], &b1 = points[points.size() - 2];
  EXPECT_NEAR(rayon(a), ra, 1e-7);
  EXPECT_NEAR(rayon(b), ra, 1e-7);
  EXPECT_NEAR(rayon(a1), 0.02, 1e-9);
  EXPECT_NEAR(rayon(b1), 0.02, 1e-9);
  const double debut = std::min(angle(a), angle(b)), fin = std::max(angle(a), angle(b));
  EXPECT_NEAR(debut, 104.324, 1e-3);
  EXPECT_NEAR(fin, 337.049, 1e-3);
  EXPECT_NEAR(angle(a1), angle(a), 1e-6);
  EXPECT_NEAR(angle(b1), angle(b), 1e-6);
}

// A wall picked alone whose foot does not stop the contour says what does, and the contour
// is written down to that height. The block's wall x 60 (Z -40..0) under the arm standing out
// of it (Z -31..-29): a tool coming down beside the wall stops on the arm's top, Z -29, so the
// wall is cut 29 deep from the top, not refused as out of reach; so too under a round bar r 2
// standing out of it, its axis at Z -31, whose crown (Z -29) no horizontal face borders. The L-shaped wall y 30 of the
// step: the high step's floor (Z -4) stops the tool beside x 60..100 and the contour keeps that
// depth along x 0..60 too, where the wall stands on the low step's floor (Z -10), which the
// user can pick to finish it.
TEST(PocheEcrite, AWallCutAboveItsFootSaysWhatStopsTheTool) {
  struct Cas {
    const char* nom;
    std::string (*blob)();
    double x, y, z;
    double zB, profondeur;
    const char* texte;
  };
  const Cas cas[] = {
      {"arm over the foot", formetest::SurplombBlob, 0.06, 0.03, -0.02, -0.029, 0.029,
       "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -29, son pied est à Z "
       "-40 : le fond qui la borde à Z -29 sur une partie de sa longueur, en surplomb au-dessus de son pied, arrête "
       "l'outil, et le contour garde cette profondeur tout du long.\r\nPour finir la paroi plus bas, usinez-la depuis "
       "une autre phase."},
      {"round bar over the foot", formetest::BarreBlob, 0.06, 0.03, -0.02, -0.029, 0.029,
       "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -29, son pied est à Z "
       "-40 : de la matière en surplomb au-dessus de son pied arrête l'outil sur son dessus, à Z -29.\r\nPour finir la "
       "paroi plus bas, usinez-la depuis une autre phase."},
      {"L-shaped wall", formetest::MarcheBlob, 0.03, 0.03, -0.002, -0.004, 0.004,
       "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -4, son pied est à Z "
       "-10 : le fond qui la borde à Z -4 sur une partie de sa longueur arrête l'outil, et le contour garde cette "
       "profondeur tout du long.\r\nPour finir la paroi plus bas, sélectionnez le fond à Z -10 qui la borde ailleurs."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TempDir dir;
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    ASSERT_TRUE(Choisit(dir, c.blob(), c.x, c.y, c.z, doc));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.texte);
    const auto r = Records(doc);
    ASSERT_GE(r.size(), 3u);
    for (size_t k = 1; k < r.size() && r[k][0] != -2; ++k) {
      EXPECT_NEAR(r[k][3], c.zB, 1e-9) << k;
      EXPECT_NEAR(r[k][4], c.profondeur, 1e-9) << k;
    }
  }
}

// A counterbore R5.5 about (31, 30), from the top down to Z -10, over a closed slot whose section
// (X 23..37, Z -35..-10) is rounded R3 at its corners: the tops of its upper rounds, X 26 and
// X 34, lie at Z -10, where the counterbore opens into the slot between them. The counterbore's
// floor is left as two slivers beyond them, each meeting the round below along a knife edge:
// X 34..36.5 and X 25.5..26. Either picked is no floor open over the slot: the
// counterbore's wall stands all round above it. It is the whole counterbore as a closed pocket:
// one full turn of radius 5.5 about (31, 30) at Z -10, 10 deep, counter-clockwise (its area
// π 5.5² = 95.033 mm²). Cleared by a Ø10 cutter without allowance, in levels of at most 4, the
// cutter's centre keeps within 0.5 of the axis and comes down to Z -10. Before, the knife edge
// was taken for a round rising from the floor, and the slot's wall beyond it joined the outline.
TEST(PocheEcrite, ACounterboresFloorLeftAsASliverOverASlotIsTheWholeCounterbore) {
  struct Cas {
    const char* nom;
    double x;
  };
  const Cas cas[] = {{"sliver 2.5 wide", 0.035}, {"sliver 0.5 wide", 0.0258}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TempDir dir;
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    ASSERT_TRUE(Choisit(dir, formetest::LamageSurRainureBlob(), c.x, 0.03, -0.01, doc));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    const auto r = Records(doc);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][1], 3);  // a closed pocket
    EXPECT_EQ(r[0][2], 2);  // its outline closed
    EXPECT_EQ(r[1][0], 1);
    EXPECT_NEAR(r[1][5], 0.031, 1e-9);
    EXPECT_NEAR(r[1][6], 0.03, 1e-9);
    EXPECT_NEAR(std::hypot(r[1][1] - 0.031, r[1][2] - 0.03), 0.0055, 1e-9);
    EXPECT_NEAR(r[2][1], r[1][1], 1e-9);
    EXPECT_NEAR(r[2][2], r[1][2], 1e-9);
    for (size_t k = 1; k < r.size(); ++k) {
      EXPECT_NEAR(r[k][3], -0.01, 1e-9) << k;
      EXPECT_NEAR(r[k][4], 0.01, 1e-9) << k;
    }
    EXPECT_NEAR(Aire2Profil(r) / 2, M_PI * 0.0055 * 0.0055, 0.002e-6);

    ModeleOperation op;
    EbaucheDix(op, 0);
    vektrajet::ClassTraj t;
    // The full turn reaches the clearing as a circle, whose fit counts the allowance twice: the
    // Ø10 goes in keeping up to (5.5 - 5) / 2 = 0.25 on the wall, not 0.3; the Ø12 not at all.
    EXPECT_TRUE(t.OutilEntreDansPoche(SansNoms(doc), 10, 0));
    EXPECT_TRUE(t.OutilEntreDansPoche(SansNoms(doc), 10, 0.25));
    EXPECT_FALSE(t.OutilEntreDansPoche(SansNoms(doc), 10, 0.3));
    EXPECT_FALSE(t.OutilEntreDansPoche(SansNoms(doc), 12, 0));
    t.Pocher(op, SansNoms(doc), 10, 3);
    ASSERT_EQ(op.Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
    double bas = 1, loin = 0;
    const auto& v = op.colTrajet->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2) continue;
      loin = std::max(loin, std::hypot(v[i + 1] - 0.031, v[i + 2] - 0.03));
      bas = std::min(bas, v[i + 3]);
    }
    EXPECT_LE(loin, 0.0005 + 1e-7);
    EXPECT_NEAR(bas, -0.01, 1e-9);
  }
}
