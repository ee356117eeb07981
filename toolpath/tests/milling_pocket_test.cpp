// Closed pockets: levels, single passes, plunges, islands, coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "toolpath/milling_pocket.h"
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
                "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D10 : choisir un outil "
                "plus petit");
      EXPECT_EQ(boxes.Last().title, "ARDEL  : OP EU");
    } else {
      // The engine then finds no room and the pocket is refused all the same, or cut: either
      // way no gouge.
      if (op->Etat == 0)
        EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.0075, 0.01 - 1e-9)), "");
    }
  }
}

// Whether a pocket's clearing finds room for a cutter: the cutter and its wall allowance on
// both sides, D + 2 S, against the pocket's narrowest width, worked by hand (a full circle by
// its own rule). A slot 11.2 wide (round or square ends, 40 long), a round pocket Ø12, a
// rectangle 30 x 20.
TEST(Pocher, OutilEntreDansPocheCountsTheCutterAndItsAllowanceOnBothSides) {
  const double w = 0.0112;
  const std::vector<Record> rainure = tc::Profile(1, {tc::Line(0, 0), tc::Arc(1, 0.04, 0, 0.04, w / 2),
                                                      tc::Line(0.04, w), tc::Arc(1, 0, w, 0, w / 2),
                                                      tc::Line(0, 0)});
  const std::vector<Record> ronde = tc::Profile(1, {tc::Arc(1, 0.006, 0, 0, 0), tc::Line(0.006, 0)});
  struct Cas {
    const char* nom;
    std::vector<Record> poche;
    double diam, surep;  // mm
    bool entre;
  };
  const std::vector<Cas> cas = {
      {"slot, D10 + 2 x 0.3 = 10.6 < 11.2", rainure, 10, 0.3, true},
      {"slot, D10 + 2 x 0.55 = 11.1 < 11.2", rainure, 10, 0.55, true},
      {"slot, D10 + 2 x 0.65 = 11.3 > 11.2", rainure, 10, 0.65, false},
      {"slot, D11 < 11.2", rainure, 11, 0, true},
      {"slot, D11.3 > 11.2", rainure, 11.3, 0, false},
      {"slot, D12 + 2 x 0.3 = 12.6 > 11.2", rainure, 12, 0.3, false},
      {"square-ended slot, D11 + 2 x 0.05 = 11.1 < 11.2", Rect(0, 0, 0.04, w), 11, 0.05, true},
      {"square-ended slot, D11 + 2 x 0.15 = 11.3 > 11.2", Rect(0, 0, 0.04, w), 11, 0.15, false},
      // A full circle's own test counts the allowance twice against the radius: D / 2 + 2 S.
      {"round r 6, 11 / 2 + 2 x 0.2 = 5.9 < 6", ronde, 11, 0.2, true},
      {"round r 6, 11 / 2 + 2 x 0.3 = 6.1 > 6", ronde, 11, 0.3, false},
      {"round r 6, 10 / 2 + 2 x 0.45 = 5.9 < 6", ronde, 10, 0.45, true},
      {"round r 6, 10 / 2 + 2 x 0.55 = 6.1 > 6", ronde, 10, 0.55, false},
      {"rectangle 30 x 20, D19 + 2 x 0.3 = 19.6 < 20", Rect(0, 0, 0.03, 0.02), 19, 0.3, true},
      {"rectangle 30 x 20, D19 + 2 x 0.6 = 20.2 > 20", Rect(0, 0, 0.03, 0.02), 19, 0.6, false},
      {"rectangle 30 x 20, D21 > 20", Rect(0, 0, 0.03, 0.02), 21, 0, false},
  };
  ClassTraj t;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    rt::MsgBoxRecorder boxes;
    EXPECT_EQ(t.OutilEntreDansPoche(tc::Build(c.poche), c.diam, c.surep), c.entre);
    // Asked while the dialog proposes: it tells the user nothing itself.
    EXPECT_EQ(boxes.Count(), 0u);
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

// A profile that starts with an arc, within a pocket 100 x 60 mm, level 3 mm deep, ramp 5 mm:
// - no record closes it (a half circle from (20, 10) about (15, 10), then down to (10, 0)):
//   a straight plunge onto its first point, (20, 10) raised by 3;
// - a circle of radius 10 about (50, 30), closed by a record after an arc: the ramp runs along
//   the first arc's tangent at (60, 30) backwards, one leg of 5 down to (60, 25).
TEST(PlongeZigzag, ArcStartPlungesStraightWithoutAClosingRecord) {
  struct Cas {
    const char* quoi;
    std::vector<Record> profil;
    Record entree;  // the first record inserted after the marker
    size_t inseres;
  };
  const std::vector<Cas> cas = {
      {"ouvert", tc::Profile(1, {tc::Arc(1, 0.02, 0.01, 0.015, 0.01), tc::Line(0.01, 0.01), tc::Line(0.01, 0)}),
       {0, 0.02, 0.01, 0.003, 0, 0, 0, 0}, 1},
      {"cercle", tc::Profile(1, {tc::Arc(1, 0.06, 0.03, 0.05, 0.03), tc::Arc(1, 0.04, 0.03, 0.05, 0.03),
                                 tc::Line(0.06, 0.03)}),
       {0, 0.06, 0.025, 0.003, 0, 0, 0, 0}, 1},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.quoi);
    ClassGeom poche;
    poche.colGeom = tc::Build(Rect(0, 0, 0.1, 0.06));
    ClassGeom pass;
    pass.colGeom = tc::Build(k.profil);
    const size_t avant = Vertices(*pass.colGeom).size();
    ClassTraj t;
    MillingTestAccess::PlongeZigzag(t, pass, 0.003, 0.005, &poche, 0.005);
    const auto v = Vertices(*pass.colGeom);
    ASSERT_EQ(v.size(), avant + k.inseres);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(v[0][j], k.entree[j], 1e-12) << j;
    // then the profile's own first point, at the level
    EXPECT_NEAR(v[k.inseres][1], k.profil[1][1], 1e-12);
    EXPECT_NEAR(v[k.inseres][3], 0, 1e-12);
  }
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


namespace {

// A rectangle with rounded corners run counter-clockwise, from the end of its lower left
// corner.
std::vector<Record> RectArrondi(double x0, double y0, double x1, double y1, double r) {
  return tc::Profile(1, {tc::Line(x0 + r, y0), tc::Arc(1, x1 - r, y0, x1 - r, y0 + r),
                         tc::Line(x1, y0 + r), tc::Arc(1, x1, y1 - r, x1 - r, y1 - r),
                         tc::Line(x1 - r, y1), tc::Arc(1, x0 + r, y1, x0 + r, y1 - r),
                         tc::Line(x0, y1 - r), tc::Arc(1, x0, y0 + r, x0 + r, y0 + r),
                         tc::Line(x0 + r, y0)});
}

// 80 x 50 with corners of radius 6 and a round island of diameter 20 in the middle.
rt::Values PocheIlot() {
  return Join({RectArrondi(0, 0, 0.08, 0.05, 0.006), Ilot(0.04, 0.025, 0.01)});
}

// The profiles of a toolpath, each as its records from its marker on.
std::vector<std::vector<Record>> Profils(const rt::ValueCollection& c) {
  std::vector<std::vector<Record>> out;
  for (const Record& r : Records(c)) {
    if (r[0] == -2) out.emplace_back();
    if (!out.empty()) out.back().push_back(r);
  }
  return out;
}

// Straight vertical moves that end below the level cut before theirs (the top for the first
// level): plunges into material that no pass has removed yet.
std::vector<std::string> PlongeesDansLaMatiere(const rt::ValueCollection& c,
                                               const std::vector<double>& niveaux,
                                               double dessus) {
  std::vector<std::string> faults;
  for (const auto& p : Profils(c)) {
    double zl = INFINITY;
    for (const Record& r : p)
      if (r[0] != -2) zl = std::min(zl, r[3]);
    double avant = dessus;
    for (double z : niveaux)
      if (z > zl + 1e-9) avant = std::min(avant, z);
    for (size_t k = 1; k + 1 < p.size(); ++k) {
      const Record& a = p[k];
      const Record& b = p[k + 1];
      if (a[0] != 0 || std::hypot(b[1] - a[1], b[2] - a[2]) > 1e-9) continue;
      if (b[3] < a[3] - 1e-9 && b[3] < avant - 1e-9)
        faults.push_back("straight plunge to " + std::to_string(b[3]) + " below " +
                         std::to_string(avant) + " at (" + std::to_string(b[1]) + ", " +
                         std::to_string(b[2]) + ")");
    }
  }
  return faults;
}

}  // namespace

TEST(Pocher, IslandPocketIsEnteredByHelixOrRampInTheMaterial) {
  // Tool 10, 10 mm deep in passes of 4: levels 20/3, 10/3 and 0 mm.
  struct Case {
    int accostage;
    double angle, garde, surep, pas = 50, diam = 10;
  };
  const std::vector<Case> cases = {{2, 3, 0, 0},          {2, 3, 0, 0.5},      {2, 0, 0, 0},
                                   {2, 10, 0, 0},         {2, 3, 0, 0, 100},   {2, 3, 0, 0, 80, 8},
                                   {1, 3, 8, 0},          {1, 3, 30, 0.5},     {1, 3, 8, 0, 80, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accostage * 1000 + c.angle * 100 + c.garde + c.surep / 10 + c.pas / 1000 +
                 c.diam / 1e5);
    rt::MsgBoxRecorder boxes;
    auto g = PocheIlot();
    auto op = PocheOp();
    op->Accostage = c.accostage;
    op->GardeAccoste = c.garde;
    op->SurepXY = c.surep;
    op->Pas = c.pas;
    ClassTraj t;
    t.Pocher(*op, g, c.diam, c.angle);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    const double garde = c.diam / 2000 + c.surep / 1000;
    // Helices and ramps included, from the top down.
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, garde, 0.01 + 1e-9)), "");
    EXPECT_GE(MinDistanceOfWire(*op->FilTrajet->Wire(), *g, 0.01 + 1e-9), garde - 1e-6);
    const std::vector<double> niveaux = {0.02 / 3, 0.01 / 3, 0};
    EXPECT_EQ(Join(PlongeesDansLaMatiere(*op->colTrajet, niveaux, 0.01)), "");
    const auto profils = Profils(*op->colTrajet);
    EXPECT_EQ(profils.size() % 3, 0u);
    EXPECT_GT(profils.size(), 3u);
    for (const auto& p : profils) {
      int helices = 0;
      for (const Record& r : p) helices += r[0] == 7;
      EXPECT_EQ(helices, c.accostage == 2 ? 1 : 0);
    }
  }
}

TEST(Pocher, OuterRingHelixWorkedByHand) {
  // Helix radius 2.5 mm (50 % of the tool radius). The outer ring, at tool radius plus
  // allowance a from the walls, starts at (6, 5 + a) right after its lower left corner; the
  // helix keeps 7.5 + a from the walls, so its centre can come no nearer than (7.5 + a,
  // 7.5 + a): it ends on the ring at (7.5 + a, 5 + a), and the ring starts there, runs on along
  // its bottom line to x 74 (where the 6 mm corner begins) and round back to that point, with
  // nothing run back and forth. The ring about the island (radius 15 + a) starts at (55 + a, 25) and its helix is
  // centred 2.5 outwards, at (57.5 + a, 25), ending on that start. Drop per turn 2 pi r tan 3.
  for (double a : {0.0, 0.5}) {
    SCOPED_TRACE(a);
    const double s = a / 1000;
    auto g = PocheIlot();
    auto op = PocheOp();
    op->Accostage = 2;
    op->SurepXY = a;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    const auto profils = Profils(*op->colTrajet);
    ASSERT_GE(profils.size(), 2u);
    const double drop = 2 * 3.14159265358979 * 0.0025 * std::tan(3 * 3.14159265358979 / 180);
    const double z = 0.02 / 3;
    struct Attendu {
      double kx, ky, ex, ey;
      bool retour;
    };
    const Attendu att[2] = {{0.0075 + s, 0.0075 + s, 0.0075 + s, 0.005 + s, true},
                            {0.0575 + s, 0.025, 0.055 + s, 0.025, false}};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      const auto& p = profils[static_cast<size_t>(k)];
      ASSERT_GE(p.size(), 5u);
      const Record& h = p[2];
      ASSERT_EQ(h[0], 7);
      EXPECT_NEAR(h[5], att[k].kx, 1e-9);
      EXPECT_NEAR(h[6], att[k].ky, 1e-9);
      EXPECT_NEAR(h[4], drop, 1e-12);
      EXPECT_NEAR(std::hypot(h[1] - h[5], h[2] - h[6]), 0.0025, 1e-12);
      EXPECT_NEAR(h[3], 0.01, 1e-12);  // from the top down to the first level
      EXPECT_NEAR(p[3][1], att[k].ex, 1e-9);
      EXPECT_NEAR(p[3][2], att[k].ey, 1e-9);
      EXPECT_NEAR(p[3][3], z, 1e-12);
      if (att[k].retour) {
        EXPECT_NEAR(p[4][1], 0.074, 1e-9);
        EXPECT_NEAR(p[4][2], 0.005 + s, 1e-9);
        EXPECT_NEAR(p[4][3], z, 1e-12);
      }
      // The profile's own end: the ring closes where the helix ends.
      EXPECT_NEAR(p[p.size() - 2][1], att[k].ex, 1e-9);
      EXPECT_NEAR(p[p.size() - 2][2], att[k].ey, 1e-9);
    }
  }
}

TEST(Pocher, RampAboutTheIslandRunsOnTheRingsTangent) {
  // The ring about the island is two arcs: the 8 mm ramp runs straight back along its
  // tangent at its start (55, 25), counter-clockwise there, so down from (55, 17).
  auto g = PocheIlot();
  auto op = PocheOp();
  op->Accostage = 1;
  op->GardeAccoste = 8;
  ClassTraj t;
  t.Pocher(*op, g, 10, 3);
  ASSERT_EQ(op->Etat, 0);
  const auto profils = Profils(*op->colTrajet);
  ASSERT_GE(profils.size(), 2u);
  const auto& p = profils[1];
  ASSERT_GE(p.size(), 4u);
  EXPECT_NEAR(p[2][1], 0.055, 1e-9);
  EXPECT_NEAR(p[2][2], 0.017, 1e-9);
  EXPECT_NEAR(p[2][3], 0.01, 1e-12);
  EXPECT_NEAR(p[3][1], 0.055, 1e-9);
  EXPECT_NEAR(p[3][2], 0.025, 1e-9);
  EXPECT_NEAR(p[3][3], 0.02 / 3, 1e-12);
  EXPECT_EQ(p[3][0], 1);
}

TEST(Pocher, HelixOnlyWhereItFits) {
  // Tool 10, allowance 0.5, helix radius 2.5: a pocket as wide as the tool has no room for
  // any helix and is entered straight; a 20 mm square has.
  struct Case {
    const char* name;
    std::vector<Record> profile;
    bool helix;
  };
  const double w = 0.011;
  const std::vector<Case> cases = {
      {"slot",
       tc::Profile(1, {tc::Line(0, 0), tc::Arc(1, 0.04, 0, 0.04, w / 2), tc::Line(0.04, w),
                       tc::Arc(1, 0, w, 0, w / 2), tc::Line(0, 0)}),
       false},
      {"rectangle", Rect(0, 0, 0.04, w), false},
      {"square", Rect(0, 0, w, w), false},
      {"larger square", Rect(0, 0, 0.02, 0.02), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = tc::Build(c.profile);
    auto op = PocheOp();
    op->SurepXY = 0.5;
    op->Accostage = 2;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.0055, 0.01 + 1e-9)), "");
    int helices = 0;
    for (const Record& r : Records(*op->colTrajet)) helices += r[0] == 7;
    EXPECT_EQ(helices > 0, c.helix);
  }
}

// The Ø10 cutter keeping 0.3 roughs a pocket 10 deep in passes of 4 (levels 20/3, 10/3 and 0 mm)
// with the helix asked at `angle`: the pass is sound, cuts nothing of the pocket's walls, shows no
// box and plunges nowhere into uncut material. Null when it failed.
std::shared_ptr<ModeleOperation> PocheEntreeEtroite(const rt::Values& g, double angle) {
  rt::MsgBoxRecorder boxes;
  auto op = PocheOp();
  op->SurepXY = 0.3;
  op->Accostage = 2;
  ClassTraj t;
  t.Pocher(*op, g, 10, angle);
  EXPECT_EQ(op->Etat, 0);
  if (op->Etat != 0) return nullptr;
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.0053, 0.01 + 1e-9)), "");
  EXPECT_EQ(Join(PlongeesDansLaMatiere(*op->colTrajet, {0.02 / 3, 0.01 / 3, 0}, 0.01)), "");
  return op;
}

TEST(Pocher, ASlotWithNoRoomForTheHelixIsRampedAlongItsPassAtTheHelixSlope) {
  // A slot 40 mm between its ends' centres, 12 wide, 10 deep in passes of 4 (levels 20/3,
  // 10/3 and 0 mm), the Ø10 cutter keeping 0.3: its pass is 1.4 mm wide, no room for the
  // helix of radius 2.5 asked (50 % of the tool). Each level is entered down the pass's first
  // side (40 mm long) at the helix's slope, out and back, each leg 5/3 mm down: at 3°, 10/3 mm
  // of descent need 10/3 / tan 3° = 63.603 mm of slope, two legs of 31.802; with no angle the
  // helix goes down a level in one turn, 2 pi 2.5 = 15.708 mm, two legs of 7.854. Before, each
  // level was plunged straight into the uncut slot.
  const double w = 0.012;
  auto g = tc::Build(tc::Profile(1, {tc::Line(0, 0), tc::Arc(1, 0.04, 0, 0.04, w / 2), tc::Line(0.04, w),
                                     tc::Arc(1, 0, w, 0, w / 2), tc::Line(0, 0)}));
  for (const auto& [angle, jambe] : {std::pair{3.0, 0.01 / 3 / std::tan(3 * M_PI / 180) / 2}, {0.0, M_PI * 0.0025}}) {
    SCOPED_TRACE(angle);
    const auto op = PocheEntreeEtroite(g, angle);
    if (!op) return;
    int pentes = 0;
    for (const auto& p : Profils(*op->colTrajet))
      for (size_t k = 1; k + 1 < p.size(); ++k) {
        const Record &a = p[k], &b = p[k + 1];
        const double l = std::hypot(b[1] - a[1], b[2] - a[2]), dz = a[3] - b[3];
        if (a[0] != 0 || l < 1e-9 || dz < 1e-9) continue;
        ++pentes;
        EXPECT_NEAR(l, jambe, 1e-9);
        EXPECT_NEAR(dz, 0.01 / 6, 1e-12);
        EXPECT_NEAR(b[2], a[2], 1e-12);  // along the pass's side, parallel to X
      }
    EXPECT_EQ(pentes, 6);
  }
}

TEST(Pocher, ARoundPocketWithNoRoomForTheHelixTurnsItOnItsRing) {
  // A round pocket Ø14, 10 deep in passes of 4 (levels 20/3, 10/3 and 0 mm), the Ø10 cutter
  // keeping 0.3: its ring is a circle of radius 7 - 5.3 = 1.7 mm about the pocket's centre, too
  // small for the 2.5 mm helix asked and with no straight side to ramp along. Each level is
  // entered by a helix on the ring itself, in whole turns of it at no steeper a slope than the
  // helix's: at 3°, 10/3 / tan 3° = 63.603 mm of slope need ceil(63.603 / (2 pi 1.7)) = 6 turns,
  // 10/18 mm each; with no angle the helix's one turn, 2 pi 2.5 = 15.708 mm, needs
  // ceil(15.708 / 10.681) = 2 turns, 5/3 mm each. Before, each level was plunged straight.
  auto g = tc::Build(tc::Profile(1, {tc::Arc(1, 0.007, 0, 0, 0), tc::Arc(1, -0.007, 0, 0, 0), tc::Line(0.007, 0)}));
  for (const auto& [angle, tours] : {std::pair{3.0, 6}, {0.0, 2}}) {
    SCOPED_TRACE(angle);
    const auto op = PocheEntreeEtroite(g, angle);
    if (!op) return;
    int helices = 0;
    for (const Record& r : Vertices(*op->colTrajet)) {
      if (r[0] != 7) continue;
      ++helices;
      EXPECT_NEAR(std::hypot(r[1], r[2]), 0.0017, 1e-9);  // on the ring
      EXPECT_NEAR(r[4], 0.01 / 3 / tours, 1e-12);          // the drop of a turn
      EXPECT_NEAR(r[5], 0, 1e-12);
      EXPECT_NEAR(r[6], 0, 1e-12);
    }
    EXPECT_EQ(helices, 3);
  }
}

TEST(Pocher, SingleLevelIsEnteredFromTheTop) {
  // Passe 0: one level at the bottom; the helix or ramp descends the whole 10 mm from the top
  // (it had no depth and the helix failed on a division by zero).
  for (int acc : {2, 1}) {
    SCOPED_TRACE(acc);
    rt::MsgBoxRecorder boxes;
    auto g = PocheIlot();
    auto op = PocheOp();
    op->Passe = 0;
    op->Accostage = acc;
    op->GardeAccoste = 8;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Join(PlongeesDansLaMatiere(*op->colTrajet, {0}, 0.01)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *g, 0.005, 0.01 + 1e-9)), "");
    const auto p = Profils(*op->colTrajet).front();
    EXPECT_NEAR(p[2][3], 0.01, 1e-12);
    if (acc == 2) {
      EXPECT_EQ(p[2][0], 7);
    }
  }
}

TEST(Pocher, FinishingDeeperThanAStepIsEnteredFromTheLevelAbove) {
  // Depth 10, passes of 4, finishing 5: the 5 mm above it are shared in two steps of 2.5, levels
  // at 7.5, 5 and 0. The finishing level's helix or ramp descends the 5 mm from the level above,
  // entered 2 (GardeZ) over it: at 7 and from 5. Descending one step (2.5) it would be entered
  // at 4.5, inside the stock the level at 5 left, and go straight down to 2.5.
  for (int acc : {2, 1}) {
    SCOPED_TRACE(acc);
    rt::MsgBoxRecorder boxes;
    auto g = PocheIlot();
    auto op = PocheOp();
    op->DerPasse = 5;
    op->Accostage = acc;
    op->GardeAccoste = 8;
    ClassTraj t;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Join(PlongeesDansLaMatiere(*op->colTrajet, {0.0075, 0.005, 0}, 0.01)), "");
    const auto p = Profils(*op->colTrajet).back();
    ASSERT_GT(p.size(), 3u);
    EXPECT_NEAR(p[1][3], 0.007, 1e-12);
    EXPECT_NEAR(p[2][3], 0.005, 1e-12);
    EXPECT_EQ(p[2][0], acc == 2 ? 7 : 0);
  }
}

TEST(PlongeHelice, HelixAboutTheRingsStartWouldCutTheWall) {
  // The outer ring of the islands pocket alone: a helix about its start (6, 5) reaches 2.5 mm
  // past the ring towards the wall, which the gouge test sees; kept off the walls it turns
  // about (7.5, 7.5) and ends on the ring at (7.5, 5).
  auto g = PocheIlot();
  for (bool garde : {false, true}) {
    SCOPED_TRACE(garde);
    ClassGeom pass;
    pass.colGeom = Join({RectArrondi(0.005, 0.005, 0.075, 0.045, 0.001)});
    ClassGeom poche;
    poche.colGeom = PocheIlot();
    ClassTraj t;
    MillingTestAccess::PlongeHelice(t, pass, 0.003, 3, 0.005, garde ? &poche : nullptr, 0.005);
    EXPECT_EQ(Join(tc::CheckStructure(*pass.colGeom)), "");
    const auto faults = tc::CheckNoGouge(*pass.colGeom, *g, 0.005, 1);
    EXPECT_EQ(faults.empty(), garde);
    const auto v = Vertices(*pass.colGeom);
    ASSERT_EQ(v[0][0], 7);
    EXPECT_NEAR(v[0][5], garde ? 0.0075 : 0.006, 1e-9);
    EXPECT_NEAR(v[0][6], garde ? 0.0075 : 0.005, 1e-9);
    if (garde) {
      EXPECT_NEAR(v[1][1], 0.0075, 1e-9);
      EXPECT_NEAR(v[1][2], 0.005, 1e-9);
    }
  }
}

TEST(PlongeHelice, RingStartingOnACornerStartsWhereTheHelixEnds) {
  // The same ring started at the beginning of its lower left corner arc (5, 6): the helix still
  // turns about (7.5, 7.5) and ends at (7.5, 5). The ring starts there, on along the bottom side
  // to (74, 5), round the other corners and sides to (5, 6), then the lower left corner,
  // counter-clockwise about (6, 6) to (6, 5), and the bottom side back to (7.5, 5): the corner
  // is cut once, not run back and forth.
  const double z = 0;
  auto ring = tc::Profile(
      1, {tc::Arc(1, 0.005, 0.006, 0.006, 0.006, z), tc::Line(0.006, 0.005, z),
          tc::Arc(1, 0.074, 0.005, 0.074, 0.006, z), tc::Line(0.075, 0.006, z),
          tc::Arc(1, 0.075, 0.044, 0.074, 0.044, z), tc::Line(0.074, 0.045, z),
          tc::Arc(1, 0.006, 0.045, 0.006, 0.044, z), tc::Line(0.005, 0.044, z),
          tc::Line(0.005, 0.006, z)});
  ClassGeom pass;
  pass.colGeom = tc::Build(ring);
  ClassGeom poche;
  poche.colGeom = PocheIlot();
  ClassTraj t;
  MillingTestAccess::PlongeHelice(t, pass, 0.003, 3, 0.005, &poche, 0.005);
  EXPECT_EQ(Join(tc::CheckStructure(*pass.colGeom)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*pass.colGeom, *poche.colGeom, 0.005, 1)), "");
  const auto v = Vertices(*pass.colGeom);
  ASSERT_EQ(v.size(), 11u);
  EXPECT_EQ(v[0][0], 7);
  EXPECT_NEAR(v[0][5], 0.0075, 1e-9);
  EXPECT_NEAR(v[0][6], 0.0075, 1e-9);
  struct Sommet {
    int type;
    double x, y;
  };
  const Sommet attendus[] = {{0, 0.0075, 0.005}, {1, 0.074, 0.005}, {0, 0.075, 0.006}, {1, 0.075, 0.044},
                             {0, 0.074, 0.045},  {1, 0.006, 0.045}, {0, 0.005, 0.044}, {1, 0.005, 0.006},
                             {0, 0.006, 0.005},  {0, 0.0075, 0.005}};
  for (size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v[k + 1][0], attendus[k].type);
    EXPECT_NEAR(v[k + 1][1], attendus[k].x, 1e-9);
    EXPECT_NEAR(v[k + 1][2], attendus[k].y, 1e-9);
  }
  EXPECT_NEAR(v[8][5], 0.006, 1e-9);
  EXPECT_NEAR(v[8][6], 0.006, 1e-9);
}

// The ring 5..75 x 5..45 mm with 1 mm corners starts at (6, 5). Going down 3 mm at 3 degrees on
// a 5 mm step, the helix turns about that point at 2.5 mm: it starts at (8.5, 5) 3 mm up and
// drops 2 pi 2.5 tan 3 = 0.82322 mm a turn. With nothing to go down (a pocket of no depth, its
// top and bottom apart by rounding only: 1.7e-18 m on FTC 07's cavity) there is no helix, whose
// turn of no drop the coder would write as a flat full circle 2.5 mm off the ring: the ring is
// left as it was.
TEST(PlongeHelice, NoHelixWhereThereIsNothingToGoDown) {
  for (const double h : {0.0, 1.7e-18, 0.003}) {
    SCOPED_TRACE(h);
    ClassGeom pass;
    pass.colGeom = Join({RectArrondi(0.005, 0.005, 0.075, 0.045, 0.001)});
    const auto avant = Vertices(*pass.colGeom);
    ClassTraj t;
    MillingTestAccess::PlongeHelice(t, pass, h, 3, 0.005, nullptr, 0.005);
    EXPECT_EQ(Join(tc::CheckStructure(*pass.colGeom)), "");
    const auto v = Vertices(*pass.colGeom);
    if (h < 0.001) {
      ASSERT_EQ(v.size(), avant.size());
      for (size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k][0], avant[k][0]) << k;
      EXPECT_NEAR(v[0][1], 0.006, 1e-12);
      EXPECT_NEAR(v[0][2], 0.005, 1e-12);
      continue;
    }
    ASSERT_EQ(v.size(), avant.size() + 2);
    EXPECT_EQ(v[0][0], 7);
    EXPECT_NEAR(v[0][1], 0.0085, 1e-12);
    EXPECT_NEAR(v[0][2], 0.005, 1e-12);
    EXPECT_NEAR(v[0][3], 0.003, 1e-12);
    EXPECT_NEAR(v[0][4], 0.00082322, 1e-8);
    EXPECT_NEAR(v[0][5], 0.006, 1e-12);
    EXPECT_NEAR(v[0][6], 0.005, 1e-12);
    EXPECT_NEAR(v[1][3], 0, 1e-12);
  }
}

// A ring whose helix cannot end on its first point starts where the helix ends and runs once
// round back to it: no element is run back at once over the one before it (the corner arc
// G2 then G3 over the same quarter). The pocket: 60 x 40 mm with 7 mm corners, a 12 mm
// cutter: its ring is the rectangle 6..54 x 6..34 with 1 mm corners, 2 (46 + 26) + 2 pi =
// 150.283 mm round; the helix (radius 3 mm) ends 3 mm in from the walls, at (9, 6) on the
// bottom line or (54, 9) on the right one.
TEST(Pocher, HelixEntryStartsTheRingWhereItEnds) {
  const double r = 0.007, x1 = 0.06, y1 = 0.04;
  const std::vector<Record> coins = {tc::Arc(1, x1 - r, 0, x1 - r, r), tc::Line(x1, r),
                                     tc::Arc(1, x1, y1 - r, x1 - r, y1 - r), tc::Line(x1 - r, y1),
                                     tc::Arc(1, r, y1, r, y1 - r), tc::Line(0, y1 - r),
                                     tc::Arc(1, 0, r, r, r)};
  struct Cas {
    const char* what;
    bool surArc;  // the profile starts on the corner arc at (53, 0)
    double qx, qy;
  };
  for (const Cas c : {Cas{"starting on a line", false, 0.009, 0.006}, Cas{"starting on a corner arc", true, 0.054, 0.009}}) {
    SCOPED_TRACE(c.what);
    std::vector<Record> v{tc::Line(r, 0)};
    v.insert(v.end(), coins.begin(), coins.end());
    v.push_back(tc::Line(r, 0));
    if (c.surArc) {
      v.erase(v.begin());
      v.back() = tc::Line(x1 - r, 0);
      v.insert(v.end() - 1, tc::Line(r, 0));
    }
    auto prof = tc::Profile(1, v);
    for (auto& q : prof) q[3] = -0.01;
    prof[0][3] = 0;
    auto op = PocheOp();
    op->Accostage = 2;
    ClassTraj t;
    t.Pocher(*op, tc::Build(prof), 12, 3);
    ASSERT_EQ(op->Etat, 0);
    const auto rec = Records(*op->colTrajet);
    size_t k = 0;
    while (k < rec.size() && rec[k][0] != 7) ++k;
    ASSERT_LT(k + 1, rec.size());
    // The helix ends on Q, 3.333 mm down (the first of three levels).
    EXPECT_NEAR(rec[k + 1][1], c.qx, 1e-9);
    EXPECT_NEAR(rec[k + 1][2], c.qy, 1e-9);
    EXPECT_NEAR(rec[k + 1][3], -0.01 / 3, 1e-9);
    double longueur = 0;
    size_t j = k + 1;
    for (; j + 1 < rec.size() && rec[j + 1][0] > -2 && rec[j + 1][3] == rec[k + 1][3]; ++j) {
      const Record& a = rec[j];
      const Record& b = rec[j + 1];
      if (a[0] == 0) {
        longueur += std::hypot(b[1] - a[1], b[2] - a[2]);
      } else {
        const double R = std::hypot(a[1] - a[5], a[2] - a[6]);
        double sw = a[0] * (std::atan2(b[2] - a[6], b[1] - a[5]) - std::atan2(a[2] - a[6], a[1] - a[5]));
        while (sw <= 0) sw += 2 * M_PI;
        longueur += R * sw;
      }
      if (j + 2 < rec.size() && rec[j + 2][0] > -2) {
        const Record& d = rec[j + 2];
        const bool retour = std::hypot(d[1] - a[1], d[2] - a[2]) < 1e-9 && std::hypot(d[3] - a[3], 0) < 1e-9 &&
                            (a[0] == 0 ? b[0] == 0 : b[0] == -a[0] && std::hypot(b[5] - a[5], b[6] - a[6]) < 1e-9);
        EXPECT_FALSE(retour) << "element " << j << " run back at once";
      }
    }
    EXPECT_NEAR(rec[j][1], c.qx, 1e-9);
    EXPECT_NEAR(rec[j][2], c.qy, 1e-9);
    EXPECT_NEAR(longueur, 0.150283, 1e-6);
    EXPECT_TRUE(tc::CheckStructure(*op->colTrajet).empty());
  }
}

namespace {

// A 40 x 30 pocket 8 deep (profile on its bottom, Z-8; every wall record holds its height above
// the bottom) round a Ø16 island about (20, 15) whose records hold the island's own height.
rt::Values PocheIlotBas(double hIlot, double zProfil = -0.008) {
  auto rect = Rect(0, 0, 0.04, 0.03, zProfil);
  for (size_t k = 1; k < rect.size(); ++k) rect[k][4] = 0.008;
  auto ilot = Ilot(0.02, 0.015, 0.008, zProfil);
  for (size_t k = 1; k < ilot.size(); ++k) ilot[k][4] = hIlot;
  return Join({rect, ilot});
}

std::shared_ptr<ModeleOperation> PocheIlotBasOp(int accostage, double surepXY, double surepZ) {
  auto op = PocheOp();
  op->Profondeur = 8;
  op->Passe = 4;
  op->Accostage = accostage;
  op->SurepXY = surepXY;
  op->SurepZ = surepZ;
  return op;
}

}  // namespace

// Depth 8 in passes of 4 with a Ø10: the plan's levels are Z-4 and Z-8 (bottom allowance s:
// Z-8+s and half-way up from there to the top). An island whose top is 3 below the top gets a
// level of its own at Z-3+s, which sweeps the area over it; below that top every move keeps
// the tool centre 5 + allowance off the island, that is 13 + allowance from its axis.
TEST(Pocher, IslandBelowTheTopIsClearedOverThenGoneRound) {
  struct Cas {
    int accostage;
    double surepXY, surepZ;
    double hIlot;                 // m above the bottom
    std::vector<double> niveaux;  // mm, from the top down
    std::vector<bool> autour;     // that level goes round the island
    bool profilEnHaut = false;    // the profile on the top (Z0), the depth negative
  };
  const Cas cas[] = {
      {0, 0, 0, 0.005, {-3, -4, -8}, {false, true, true}},
      {2, 0.5, 0, 0.005, {-3, -4, -8}, {false, true, true}},
      {1, 0, 0, 0.005, {-3, -4, -8}, {false, true, true}},
      // Allowance 0.5 on the bottom and on the island's top: levels Z-7.5, half-way up Z-3.75,
      // and the island's top Z-2.5.
      {0, 0, 0.5, 0.005, {-2.5, -3.75, -7.5}, {false, true, true}},
      // A top on a level of the plan: no level added, that level sweeps over the island.
      {2, 0, 0, 0.004, {-4, -8}, {false, true}},
      // The same pocket read from its top: the same levels.
      {0, 0, 0, 0.005, {-3, -4, -8}, {false, true, true}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.accostage) + " " + std::to_string(c.surepXY) + " " +
                 std::to_string(c.surepZ) + " " + std::to_string(c.hIlot) + " " + std::to_string(c.profilEnHaut));
    auto g = PocheIlotBas(c.hIlot, c.profilEnHaut ? 0 : -0.008);
    auto op = PocheIlotBasOp(c.accostage, c.surepXY, c.surepZ);
    if (c.profilEnHaut) op->Profondeur = -8;
    ClassTraj t;
    rt::MsgBoxRecorder boxes;
    t.Pocher(*op, g, 10, 3);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    // Ramp legs stand at heights of their own (a ring with no room for the helix is ramped
    // along its side): the levels are read from the other entries.
    auto lv = Levels(*op->colTrajet);
    if (c.accostage != 0) lv.erase(std::remove_if(lv.begin(), lv.end(), [&](double z) {
      return std::none_of(c.niveaux.begin(), c.niveaux.end(), [&](double n) { return std::fabs(n - z * 1000) < 1e-6; });
    }), lv.end());
    ASSERT_EQ(lv.size(), c.niveaux.size());
    const double S = c.surepXY / 1000;
    for (size_t k = 0; k < lv.size(); ++k) {
      EXPECT_NEAR(lv[k] * 1000, c.niveaux[k], 1e-6) << k;
      auto niveau = Niveau(*op->colTrajet, lv[k]);
      double axe = INFINITY;
      for (const auto& p : tc::SamplePath(*niveau, 2e-4)) axe = std::min(axe, std::hypot(p.x - 0.02, p.y - 0.015));
      if (c.autour[k]) {
        // Round the island at tool radius plus allowance: the nearest pass runs along it.
        EXPECT_NEAR(axe, 0.013 + S, 1e-6) << k;
      } else {
        // Over it: every point of the island's top within the tool's reach.
        EXPECT_LT(axe, 0.008);
        EXPECT_LE(Couverture(*niveau, 0.012, 0.007, 0.028, 0.023, 0.005,
                             [](double x, double y) { return std::hypot(x - 0.02, y - 0.015) <= 0.008; }),
                  1e-6)
            << k;
      }
    }
    // Below the island's top (with its allowance) nothing comes nearer than 13 + allowance to
    // its axis, plunges included; nothing anywhere cuts the walls.
    const double zIlot = -0.008 + c.hIlot + c.surepZ / 1000;
    double plusPres = INFINITY;
    for (const auto& p : tc::SamplePath(*op->colTrajet, 1e-4))
      if (p.z < zIlot - 1e-9) plusPres = std::min(plusPres, std::hypot(p.x - 0.02, p.y - 0.015));
    EXPECT_GE(plusPres, 0.013 + S - 1e-6);
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *tc::Build(Rect(0, 0, 0.04, 0.03)), 0.005 + S, 0.01)), "");
  }
}

// An island as high as the pocket (or with no height recorded) is cut round at every level,
// exactly as before.
TEST(Pocher, IslandUpToTheTopKeepsItsToolpath) {
  for (int accostage : {0, 1, 2}) {
    SCOPED_TRACE(accostage);
    auto sans = PocheIlotBasOp(accostage, 0, 0), haut = PocheIlotBasOp(accostage, 0, 0),
         plusHaut = PocheIlotBasOp(accostage, 0, 0);
    ClassTraj t;
    t.Pocher(*sans, PocheIlotBas(0), 10, 3);
    t.Pocher(*haut, PocheIlotBas(0.008), 10, 3);
    t.Pocher(*plusHaut, PocheIlotBas(0.01), 10, 3);
    ASSERT_EQ(sans->Etat, 0);
    EXPECT_TRUE(tc::SameValues(*sans->colTrajet, *haut->colTrajet));
    EXPECT_TRUE(tc::SameValues(*sans->colTrajet, *plusHaut->colTrajet));
    if (accostage != 0) continue;  // ramps and helices enter from heights of their own
    const auto lv = Levels(*sans->colTrajet);
    ASSERT_EQ(lv.size(), 2u);
    EXPECT_NEAR(lv[0], -0.004, 1e-9);
    EXPECT_NEAR(lv[1], -0.008, 1e-9);
  }
}

// Two islands stopping at different heights in the 100 x 60 pocket, 10 deep (bottom Z-10) in
// passes of 4: the plan's levels are Z-3.333, Z-6.667 and Z-10; the islands' tops Z-7 (A, 3
// high, about (30, 30)) and Z-4 (B, 6 high, about (70, 30)) add levels of their own. A level
// goes round an island only below its top.
TEST(Pocher, IslandsOfTwoHeightsEachGoneRoundBelowItsTop) {
  auto rect = Rect(0, 0, 0.1, 0.06, -0.01);
  for (size_t k = 1; k < rect.size(); ++k) rect[k][4] = 0.01;
  auto a = Ilot(0.03, 0.03, 0.008, -0.01), b = Ilot(0.07, 0.03, 0.008, -0.01);
  for (size_t k = 1; k < a.size(); ++k) a[k][4] = 0.003;
  for (size_t k = 1; k < b.size(); ++k) b[k][4] = 0.006;
  auto g = Join({rect, a, b});
  auto op = PocheOp();
  ClassTraj t;
  t.Pocher(*op, g, 10, 3);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  struct Niveau_ {
    double z;  // mm
    bool autourA, autourB;
  };
  const Niveau_ attendus[] = {{-10.0 / 3, false, false}, {-4, false, false}, {-20.0 / 3, false, true},
                              {-7, false, true},         {-10, true, true}};
  const auto lv = Levels(*op->colTrajet);
  ASSERT_EQ(lv.size(), std::size(attendus));
  for (size_t k = 0; k < lv.size(); ++k) {
    EXPECT_NEAR(lv[k] * 1000, attendus[k].z, 1e-6) << k;
    auto niveau = Niveau(*op->colTrajet, lv[k]);
    double dA = INFINITY, dB = INFINITY;
    for (const auto& p : tc::SamplePath(*niveau, 2e-4)) {
      dA = std::min(dA, std::hypot(p.x - 0.03, p.y - 0.03));
      dB = std::min(dB, std::hypot(p.x - 0.07, p.y - 0.03));
    }
    if (attendus[k].autourA) EXPECT_NEAR(dA, 0.013, 1e-6) << k;
    else EXPECT_LT(dA, 0.008) << k;
    if (attendus[k].autourB) EXPECT_NEAR(dB, 0.013, 1e-6) << k;
    else EXPECT_LT(dB, 0.008) << k;
  }
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *tc::Build(Rect(0, 0, 0.1, 0.06)), 0.005, 0.01)), "");
}

// The pocket 100 x 60 with its round island R8 at (30, 30): distances from points about it,
// worked by hand (metres), read once from its profiles.
TEST(ProfilsLus, DistancesToAPocketsWallsAndIsland) {
  ClassGeom g;
  g.colGeom = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008)});
  const ProfilsLus profils(g);
  struct Cas {
    double x, y, d;
  };
  const Cas cas[] = {
      {0.05, 0.01, 0.01},                           // the floor's edge y 0 (the island 28.284 - 8 off)
      {0.03, 0.045, 0.007},                         // over the island's top (30, 38)
      {0.03, 0.03, 0.008},                          // the island's centre
      {0.045, 0.03, 0.007},                         // beside it
      {0.12, 0.03, 0.02},                           // outside, level with the wall x 100
      {0.11, 0.07, std::sqrt(2.0) * 0.01},          // outside, off the corner (100, 60)
      {0.03 + 0.008 * std::sqrt(0.5) + 0.002 * std::sqrt(0.5), 0.03 + 0.01 * std::sqrt(0.5), 0.002},
  };
  for (const Cas& c : cas) {
    EXPECT_NEAR(profils.Distance(c.x, c.y), c.d, 1e-12) << c.x << " " << c.y;
    EXPECT_EQ(profils.Distance(c.x, c.y), DistanceAuxProfils(g, c.x, c.y));
  }
}

// A line sampled every 0.2 mm against the same profiles: found near where one sample comes within
// the distance asked, and only there, whatever the samples passed by; the same answer as each
// sample measured on its own.
TEST(ProfilsLus, ALineSampledComesNearWhereOneSampleDoes) {
  ClassGeom g;
  g.colGeom = Join({Rect(0, 0, 0.1, 0.06), Ilot(0.03, 0.03, 0.008)});
  const ProfilsLus profils(g);
  struct Cas {
    double ax, ay, bx, by, seuil;
    bool pres;
  };
  const Cas cas[] = {
      // Along y 45 over the island: 7 mm off it at x 30 (sample 100 of 400), 15 off the top, 10 off
      // the walls x 0 and 100 at its ends.
      {0.01, 0.045, 0.09, 0.045, 0.0071, true},
      {0.01, 0.045, 0.09, 0.045, 0.0069, false},
      // Towards the wall x 100 from far off: only the last sample, 0.1 mm off it, comes within 0.2.
      {0.05, 0.03, 0.0999, 0.03, 0.0002, true},
      {0.05, 0.03, 0.0997, 0.03, 0.0002, false},
      // A stretch beyond every box's reach.
      {0.2, 0.2, 0.3, 0.2, 0.001, false},
  };
  for (const Cas& c : cas) {
    const int nb = std::max(1, static_cast<int>(std::ceil(std::hypot(c.bx - c.ax, c.by - c.ay) / 0.0002)));
    bool seul = false;
    for (int j = 0; j <= nb; ++j)
      seul = seul || DistanceAuxProfils(g, c.ax + (c.bx - c.ax) * j / nb, c.ay + (c.by - c.ay) * j / nb) < c.seuil;
    EXPECT_EQ(seul, c.pres) << c.ax << " " << c.ay << " " << c.seuil;
    EXPECT_EQ(profils.SegmentPlusPres(c.ax, c.ay, c.bx, c.by, nb, c.seuil), c.pres) << c.ax << " " << c.ay;
  }
  // Many stretches across the pocket at many distances: the same answer as every sample measured.
  int differents = 0;
  for (int i = 0; i < 400; ++i) {
    const double ax = 0.0003 * (i % 37) * 10 - 0.01, ay = 0.0007 * (i % 23) * 4, bx = 0.11 - 0.0002 * i,
                 by = 0.065 - 0.00015 * i, seuil = 0.0005 + 0.00003 * (i % 41);
    const int nb = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 0.0002)));
    bool seul = false;
    for (int j = 0; j <= nb && !seul; ++j)
      seul = DistanceAuxProfils(g, ax + (bx - ax) * j / nb, ay + (by - ay) * j / nb) < seuil;
    differents += seul != profils.SegmentPlusPres(ax, ay, bx, by, nb, seuil);
  }
  EXPECT_EQ(differents, 0);
}
