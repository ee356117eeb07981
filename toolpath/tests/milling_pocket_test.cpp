// Closed pockets: levels, single passes, plunges, islands, coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

std::vector<Record> Rect(double x0, double y0, double x1, double y1, double z = 0) {
  return tc::Profile(1, {tc::Line(x0, y0, z), tc::Line(x1, y0, z), tc::Line(x1, y1, z),
                         tc::Line(x0, y1, z), tc::Line(x0, y0, z)});
}
// A round island run clockwise.
std::vector<Record> Ilot(double cx, double cy, double r, double z = 0) {
  return tc::Profile(2, {tc::Arc(-1, cx + r, cy, cx, cy, z), tc::Arc(-1, cx - r, cy, cx, cy, z),
                         tc::Line(cx + r, cy, z)});
}
rt::Values Join(std::initializer_list<std::vector<Record>> ps) {
  std::vector<Record> all;
  for (const auto& p : ps) all.insert(all.end(), p.begin(), p.end());
  return tc::Build(all);
}

std::shared_ptr<ModeleOperation> PocheOp() {
  auto op = NewOperation(20);
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  return op;
}

// The region of the islands pocket less the allowance: inside the rectangle, outside the
// islands; corners that no round tool reaches are left out.
bool DansPoche(double x, double y, double S, double rt_) {
  const double x0 = 0 + S, y0 = 0 + S, x1 = 0.1 - S, y1 = 0.06 - S;
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  if (std::hypot(x - 0.03, y - 0.03) < 0.008 + S) return false;
  if (std::hypot(x - 0.07, y - 0.03) < 0.008 + S) return false;
  // Corner squares: only the points a tool of radius rt_ can touch.
  const double cx = x < x0 + rt_ ? x0 + rt_ : (x > x1 - rt_ ? x1 - rt_ : x);
  const double cy = y < y0 + rt_ ? y0 + rt_ : (y > y1 - rt_ ? y1 - rt_ : y);
  return std::hypot(x - cx, y - cy) <= rt_;
}

}  // namespace

TEST(Pocher, LevelTable) {
  struct Case {
    double profondeur, passe, derPasse, surepZ, depasse;
    bool through;
    size_t nLevels;
  };
  const std::vector<Case> cases = {
      {10, 4, 0, 0, 0, false, 3},    {10, 5, 0, 0, 0, false, 2},
      {10, 10, 0, 0, 0, false, 1},   {10.02, 5, 0, 0, 0, false, 2},
      {10, 0, 0, 0, 0, false, 1},    {10, 0, 1, 0, 0, false, 1},
      {10, 4, 1, 0.5, 0, false, 4},  {-10, 4, 0, 0, 0, false, 3},
      {10, 4, 1, 0.5, 1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profondeur * 1000 + c.passe * 100 + c.derPasse * 10 + c.through);
    std::vector<Record> rect = Rect(0, 0, 0.06, 0.04, -0.01);
    if (c.through) rect[0][4] = 1;
    auto g = tc::Build(rect);
    auto op = PocheOp();
    op->Profondeur = c.profondeur;
    op->Passe = c.passe;
    op->DerPasse = c.derPasse;
    op->SurepZ = c.surepZ;
    op->Depasse = c.depasse;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_TRUE(tc::SameValues(*op->colTrajet, *op->colTrajet2));
    tc::PassInput in;
    in.zProfil = -0.01;
    in.profondeur = c.profondeur;
    in.passe = c.passe;
    in.derPasse = c.derPasse;
    in.surepZ = c.surepZ;
    in.depasse = c.depasse;
    in.through = c.through;
    const auto expect = tc::ExpectedLevels(in);
    const auto got = Levels(*op->colTrajet);
    ASSERT_EQ(got.size(), c.nLevels);
    ASSERT_EQ(got.size(), expect.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expect[k], 1e-9) << k;
    // A single level is entered from the clearance height above the top unless the last
    // pass is the whole depth.
    const auto v = Vertices(*op->colTrajet);
    if (c.nLevels == 1 && c.passe == 0 && c.derPasse == 0)
      EXPECT_NEAR(v.front()[3], got.back() + 0.002, 1e-9);
  }
}

TEST(Pocher, IslandsAreSparedAndThePocketCleared) {
  for (double S : {0.0, 0.5}) {
    SCOPED_TRACE(S);
    auto g = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008), Ilot(0.07, 0.03, 0.008)});
    auto op = PocheOp();
    op->SurepXY = S;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.005 + S / 1000, 0.01 - 1e-9)), "");
    auto lvl = Niveau(*op->colTrajet, 0);
    const double s = S / 1000;
    EXPECT_LE(Couverture(*lvl, 0, 0, 0.1, 0.06, 0.005,
                         [&](double x, double y) { return DansPoche(x, y, s, 0.005); }),
              1e-6);
    // Each loop but those of the first ring (which touch the pocket at tool radius plus
    // allowance) lies within one step-over (50 % of 10 mm) of the loops before it.
    const auto recs = Records(*lvl);
    std::vector<Record> before;
    int loops = 0;
    for (size_t i = 0; i < recs.size();) {
      size_t j = i + 1;
      while (j < recs.size() && recs[j][0] != -2) ++j;
      std::vector<Record> loop(recs.begin() + i, recs.begin() + j);
      const auto samples = tc::SamplePath(*tc::Build(loop), 2e-4);
      double toPocket = INFINITY;
      for (const auto& p : samples)
        toPocket = std::min(toPocket, tc::DistanceToPath(*g, p.x, p.y));
      const bool firstRing = std::fabs(toPocket - (0.005 + s)) < 1e-6;
      if (!firstRing) {
        ASSERT_FALSE(before.empty());
        auto prev = tc::Build(before);
        double worst = 0;
        for (const auto& p : samples) worst = std::max(worst, tc::DistanceToPath(*prev, p.x, p.y));
        EXPECT_LE(worst, 0.005 + 1e-6) << loops;
      }
      before.insert(before.end(), loop.begin(), loop.end());
      ++loops;
      i = j;
    }
    EXPECT_GT(loops, 2);
  }
}

TEST(Pocher, ExteriorMovedToTheFront) {
  auto a = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008)});
  auto b = Join({Ilot(0.03, 0.03, 0.008), Rect(0, 0, 0.1, 0.06)});
  auto opA = PocheOp(), opB = PocheOp();
  ClassTraj t;
  t.Pocher(*opA, a, 10, 3);
  t.Pocher(*opB, b, 10, 3);
  ASSERT_EQ(opA->Etat, 0);
  ASSERT_EQ(opB->Etat, 0);
  EXPECT_TRUE(tc::SameValues(*opA->colTrajet, *opB->colTrajet));
}

TEST(Pocher, PocketAsWideAsTheTool) {
  // Tool 10, allowance 0.5: width 11 mm.
  struct Case {
    const char* name;
    std::vector<Record> profile;
    std::vector<std::pair<double, double>> pass;  // empty: cleared by offsets
  };
  const double w = 0.011;
  std::vector<Case> cases;
  cases.push_back({"slot",
                   tc::Profile(1, {tc::Line(0, 0), tc::Arc(1, 0.04, 0, 0.04, w / 2),
                                   tc::Line(0.04, w), tc::Arc(1, 0, w, 0, w / 2),
                                   tc::Line(0, 0)}),
                   {{0, w / 2}, {0.04, w / 2}}});
  cases.push_back({"rectangle", Rect(0, 0, 0.04, w), {{0.0055, 0.0055}, {0.0345, 0.0055}}});
  cases.push_back({"square", Rect(0, 0, w, w), {{0.0055, 0.0055}}});
  cases.push_back({"wider slot",
                   tc::Profile(1, {tc::Line(0, 0), tc::Arc(1, 0.04, 0, 0.04, 0.00551),
                                   tc::Line(0.04, 0.01102), tc::Arc(1, 0, 0.01102, 0, 0.00551),
                                   tc::Line(0, 0)}),
                   {}});
  cases.push_back({"larger square", Rect(0, 0, 0.02, 0.02), {}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = tc::Build(c.profile);
    auto op = PocheOp();
    op->SurepXY = 0.5;
    op->Passe = 10;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.0055, 0.01 - 1e-9)), "");
    auto lvl = Niveau(*op->colTrajet, 0);
    const auto v = Vertices(*lvl);
    if (c.pass.empty()) {
      EXPECT_GT(v.size(), 2u);
      continue;
    }
    ASSERT_EQ(v.size(), c.pass.size());
    for (size_t k = 0; k < v.size(); ++k) {
      EXPECT_NEAR(v[k][1], c.pass[k].first, 1e-9);
      EXPECT_NEAR(v[k][2], c.pass[k].second, 1e-9);
    }
  }
}

TEST(Pocher, FullCircleFitTestCountsTheAllowanceTwice) {
  // Radius 10 mm, tool 10: allowance 2.5 mm is exactly 2.5/500 + 10/2000 = 0.01.
  for (double S : {2.5, 2.6}) {
    SCOPED_TRACE(S);
    rt::MsgBoxRecorder boxes;
    auto g = tc::Build(tc::Profile(1, {tc::Arc(1, 0.01, 0, 0, 0), tc::Line(0.01, 0)}));
    auto op = PocheOp();
    op->SurepXY = S;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    if (S == 2.6) {
      EXPECT_EQ(op->Etat, -1);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text,
                "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée");
      EXPECT_EQ(boxes.Last().title, "ARDEL  : OP EU");
    } else {
      // The engine then finds no room and the pocket is refused all the same, or cut: either
      // way no gouge.
      if (op->Etat == 0)
        EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.0075, 0.01 - 1e-9)), "");
    }
  }
}

TEST(Pocher, ToolTooWideIsRefused) {
  rt::MsgBoxRecorder boxes;
  auto g = tc::Build(Rect(0, 0, 0.008, 0.02));
  auto op = PocheOp();
  ClassTraj t;
  t.Pocher(*op, g, 10, 3);
  EXPECT_EQ(op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  EXPECT_EQ(op->colTrajet->Count(), 0);
}

TEST(PlongeZigzag, LegsAlongTheFirstElement) {
  // First element 10 mm long, level 3 mm deep.
  struct Case {
    double g;
    int legs;
  };
  for (const Case& c : std::vector<Case>{{0.005, 1}, {0.01, 2}, {0.02, 3}}) {
    SCOPED_TRACE(c.g);
    ClassGeom pass;
    pass.colGeom = tc::Build(Rect(0, 0, 0.01, 0.01));
    ClassTraj t;
    MillingTestAccess::PlongeZigzag(t, pass, 0.003, c.g);
    const auto v = Vertices(*pass.colGeom);
    // 2N - 1 inserted records before the loop's own first point.
    ASSERT_EQ(v.size(), 5u + 2 * c.legs - 1);
    const double leg = c.g / c.legs;
    EXPECT_NEAR(v[0][1], leg, 1e-12);
    EXPECT_NEAR(v[0][3], 0.003, 1e-12);
    for (int k = 1; k < c.legs; ++k) {
      EXPECT_NEAR(v[2 * k - 1][1], 0, 1e-12);
      EXPECT_NEAR(v[2 * k - 1][3], 0.003 - k * 0.003 / c.legs, 1e-12);
      EXPECT_NEAR(v[2 * k][1], leg, 1e-12);
    }
    EXPECT_NEAR(v[2 * c.legs - 1][1], 0, 1e-12);
    EXPECT_NEAR(v[2 * c.legs - 1][3], 0, 1e-12);
  }
}

TEST(PlongeZigzag, ArcStartRampsBackAlongTheLastElement) {
  // Starts with a half circle, ends with a straight element from (0.02, 0) to (0, 0).
  ClassGeom pass;
  pass.colGeom = tc::Build(tc::Profile(1, {tc::Arc(1, 0, 0, 0, 0.005), tc::Line(0, 0.01),
                                           tc::Line(0.02, 0.01), tc::Line(0.02, 0),
                                           tc::Line(0, 0)}));
  ClassTraj t;
  MillingTestAccess::PlongeZigzag(t, pass, 0.003, 0.005);
  const auto v = Vertices(*pass.colGeom);
  EXPECT_NEAR(v[0][1], 0.005, 1e-12);
  EXPECT_NEAR(v[0][2], 0, 1e-12);
}

TEST(Pocher, HelicalEntryStaysInTheMaterial) {
  // Every pass loop starts with a helix; the one on the outermost loop must not reach past
  // the loop into the wall or the islands' allowance.
  auto g = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008), Ilot(0.07, 0.03, 0.008)});
  auto op = PocheOp();
  op->Accostage = 2;
  op->SurepXY = 0.5;
  ClassTraj t;
  t.Pocher(*op, g, 10, 3);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  int helices = 0;
  for (const Record& r : Vertices(*op->colTrajet)) helices += r[0] == 7;
  EXPECT_GT(helices, 0);
  EXPECT_GE(MinDistanceOfWire(*op->FilTrajet->Wire(), *g, 0.01), 0.0055 - 1e-6);
}

TEST(Pocher, PlungeModesKeepClearOfWallsAndIslands) {
  struct Case {
    int accostage;
    double angle, garde;
  };
  const std::vector<Case> cases = {{0, 3, 0}, {1, 3, 8}, {1, 3, 30}, {2, 3, 0}, {2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accostage * 100 + c.angle * 10 + c.garde);
    auto g = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008), Ilot(0.07, 0.03, 0.008)});
    auto op = PocheOp();
    op->Accostage = c.accostage;
    op->GardeAccoste = c.garde;
    op->SurepXY = 0.5;
    ClassTraj t;
    t.Pocher(*op, g, 10, c.angle);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_GE(MinDistanceOfWire(*op->FilTrajet->Wire(), *g, 0.01), 0.0055 - 1e-6);
    if (c.accostage == 0) EXPECT_EQ(Levels(*op->colTrajet).size(), 3u);
    EXPECT_NEAR(tc::DistinctZ(*op->colTrajet).back(), 0, 1e-12);
    if (c.accostage == 2 && c.angle == 0) {
      // No plunge angle: one turn per level depth.
      for (const Record& r : Vertices(*op->colTrajet))
        if (r[0] == 7) EXPECT_NEAR(r[4], 0.01 / 3, 1e-12);
    }
  }
}
