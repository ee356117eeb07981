// Pockets written from a pick, then machined through the shared dispatch.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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

bool Clic(const Scene& s, double x, double y, double z) {
  for (auto f = s.comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f->Select(true);
  }
  ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
  return false;
}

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

// The outer contour: closed, its arcs quarter turns whose sign agrees with their travel.
void ExpectContour(const std::vector<std::array<double, 8>>& r, double rayon, const std::string& what) {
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
    EXPECT_NEAR(r[k][4], 0.01, 1e-9) << k;  // depth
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

}  // namespace

TEST(PocheEcrite, ByItsBottomAndByAWall) {
  struct Cas {
    const char* what;
    double x, y, z;
    std::vector<std::string> clics;
    double rayon;
  };
  const Cas cas[] = {
      {"A by its bottom", 0.03, 0.07, 0.02, {"bOK"}, 0.005},
      {"A by a wall", 0.05, 0.06, 0.025, {"bSBoucle", "bOK"}, 0.005},
      {"B by its bottom", 0.05, 0.03, 0.02, {"bOK"}, 0.003},
      {"B by a wall", 0.05, 0.01, 0.025, {"bSBoucle", "bOK"}, 0.005},
  };
  for (const auto& c : cas) {
    TempDir dir;
    Scene s(dir);
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    Ecrit(s, c.x, c.y, c.z, c.clics, doc);
    ExpectContour(Records(doc), c.rayon, c.what);
    ExpectUsinable(doc, c.what);
    EXPECT_EQ(boxes.Count(), 0u) << c.what;
  }
}
