// Face milling: levels, sweep directions, overhangs, spiral, stock rectangle, coverage.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

// A rectangular face outline of kind 1 at height z, counter-clockwise or clockwise.
std::vector<Record> Face(double x0, double y0, double x1, double y1, double z, bool ccw = true) {
  if (ccw)
    return tc::Profile(1, {tc::Line(x0, y0, z), tc::Line(x1, y0, z), tc::Line(x1, y1, z),
                           tc::Line(x0, y1, z), tc::Line(x0, y0, z)});
  return tc::Profile(1, {tc::Line(x0, y0, z), tc::Line(x0, y1, z), tc::Line(x1, y1, z),
                         tc::Line(x1, y0, z), tc::Line(x0, y0, z)});
}

std::shared_ptr<ModeleOperation> FaceOp(int balayage) {
  auto op = NewOperation(12);
  op->TypeEbauche = 1;
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 3;
  op->Pas = 70;
  op->Balayage = balayage;
  op->GardeDegage = 999;
  return op;
}

// Straight cutting segments of the level at z: pairs of consecutive vertices at that height.
std::vector<std::pair<Record, Record>> Segments(const rt::ValueCollection& c, double z) {
  std::vector<std::pair<Record, Record>> out;
  const auto recs = Records(c);
  for (size_t i = 0; i + 1 < recs.size(); ++i)
    if (recs[i][0] == 0 && recs[i + 1][0] == 0 && std::fabs(recs[i][3] - z) < 1e-9 &&
        std::fabs(recs[i + 1][3] - z) < 1e-9)
      out.push_back({recs[i], recs[i + 1]});
  return out;
}

}  // namespace

TEST(Surfacer, LevelsFromTheTopDown) {
  struct Case {
    double profondeur, passe, derPasse;
    std::vector<double> levels;  // mm above the face
  };
  const std::vector<Case> cases = {
      {10, 3, 0, {7.5, 5, 2.5, 0}},
      {9.015, 3, 0, {6.01, 3.005, 0}},  // q = 3.005: three levels
      {10, 0, 0, {0}},
      {10, 0, 1, {0}},
      {10, 4, 1, {7, 4, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profondeur * 100 + c.passe * 10 + c.derPasse);
    auto g = tc::Build(Face(0, 0, 0.05, 0.03, -0.01));
    auto op = FaceOp(2);
    op->Profondeur = c.profondeur;
    op->Passe = c.passe;
    op->DerPasse = c.derPasse;
    ClassTraj t;
    t.Surfacer(*op, g, 10);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_TRUE(tc::SameValues(*op->colTrajet, *op->colTrajet2));
    EXPECT_EQ(op->FilTrajet, op->FilTrajet2);
    const auto got = Levels(*op->colTrajet);
    ASSERT_EQ(got.size(), c.levels.size());
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], -0.01 + c.levels[k] / 1000, 1e-9) << k;
    // The last level is left up to the clearance plane above the top of the material.
    const auto v = Vertices(*op->colTrajet);
    EXPECT_NEAR(v.back()[3], -0.01 + c.profondeur / 1000 + 0.002, 1e-9);
  }
}

TEST(Surfacer, SweepDirections) {
  // One-way passes all run along AngBal; zigzag passes alternate.
  for (int balayage : {1, 2})
    for (double ang : {0.0, 90.0}) {
      SCOPED_TRACE(balayage * 1000 + ang);
      auto g = tc::Build(Face(0, 0, 0.05, 0.03, 0));
      auto op = FaceOp(balayage);
      op->Passe = 0;
      op->AngBal = ang;
      ClassTraj t;
      t.Surfacer(*op, g, 10);
      ASSERT_EQ(op->Etat, 0);
      const auto seg = Segments(*op->colTrajet, 0);
      ASSERT_GE(seg.size(), 2u);
      const double ux = std::cos(ang * kPi / 180), uy = std::sin(ang * kPi / 180);
      int forward = 0, backward = 0;
      for (const auto& s : seg) {
        const double dx = s.second[1] - s.first[1], dy = s.second[2] - s.first[2];
        const double along = dx * ux + dy * uy;
        const double across = -dx * uy + dy * ux;
        if (std::fabs(along) < 1e-9) continue;  // a zigzag link
        EXPECT_NEAR(across, 0, 1e-9);
        (along > 0 ? forward : backward)++;
      }
      if (balayage == 1) {
        EXPECT_EQ(backward, 0);
      } else {
        EXPECT_GT(backward, 0);
        EXPECT_LE(std::abs(forward - backward), 1);
      }
    }
}

TEST(Surfacer, EveryModeClearsTheWholeFace) {
  // Counter-clockwise and clockwise outlines, both sweeps and the spiral, automatic and given
  // overhangs: the last level sweeps every point of the face.
  struct Case {
    int balayage;
    bool ccw;
    double degage, ang, pas = 60;
  };
  const std::vector<Case> cases = {
      {1, true, 999, 0},  {1, false, 999, 0}, {2, true, 999, 30}, {2, false, 999, 30},
      {2, true, 2, 0},    {2, false, 20, 90}, {3, true, 999, 0},  {3, false, 999, 0},
      {3, true, 2, 0},    {3, true, 999, 0, 70}, {3, false, 999, 0, 80}, {1, true, 999, 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balayage * 10000 + c.ccw * 1000 + c.degage + c.ang / 100 + c.pas / 1e4);
    auto g = tc::Build(Face(0, 0, 0.05, 0.03, 0, c.ccw));
    auto op = FaceOp(c.balayage);
    op->GardeDegage = c.degage;
    op->AngBal = c.ang;
    op->Pas = c.pas;
    ClassTraj t;
    t.Surfacer(*op, g, 10);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    auto lvl = Niveau(*op->colTrajet, 0);
    EXPECT_LE(Couverture(*lvl, 0, 0, 0.05, 0.03, 0.005, [](double, double) { return true; }),
              1e-6);
    // No pass repeats another at the same level.
    const auto seg = Segments(*op->colTrajet, 0);
    for (size_t i = 0; i < seg.size(); ++i)
      for (size_t j = i + 1; j < seg.size(); ++j) {
        const bool same = std::hypot(seg[i].first[1] - seg[j].first[1],
                                     seg[i].first[2] - seg[j].first[2]) < 1e-9 &&
                          std::hypot(seg[i].second[1] - seg[j].second[1],
                                     seg[i].second[2] - seg[j].second[2]) < 1e-9;
        EXPECT_FALSE(same) << i << " " << j;
      }
  }
}

TEST(Surfacer, NarrowFaceTakesOnePass) {
  auto g = tc::Build(Face(0, 0, 0.05, 0.006, 0));
  auto op = FaceOp(1);
  op->Passe = 0;
  op->GardeDegage = 1;  // 10 mm tool over a 6 mm face with 1 mm overhang
  ClassTraj t;
  t.Surfacer(*op, g, 10);
  ASSERT_EQ(op->Etat, 0);
  const auto seg = Segments(*op->colTrajet, 0);
  ASSERT_EQ(seg.size(), 1u);
  // The pass overhangs the low side by 1 mm: its centre is 4 mm above y = 0.
  EXPECT_NEAR(seg[0].first[2], 0.004, 1e-9);
}

TEST(Surfacer, StockRectangleAndRampEntry) {
  // The stock rectangle replaces the outlines; the ramp entry starts every profile zStep above
  // its level and plunges from GardeZ above that.
  auto g = rt::NewValues();
  for (double v : {0.0, 0.0, 0.04, 0.02, -0.005}) g->Add(v);
  auto op = FaceOp(1);
  op->TypeEbauche = 2;
  op->Accostage = 1;
  op->GardeAccoste = 3;
  op->Profondeur = 5;
  op->Passe = 2.5;
  ClassTraj t;
  t.Surfacer(*op, g, 10);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  const auto recs = Records(*op->colTrajet);
  int profiles = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i][0] != -2) continue;
    ++profiles;
    const Record& plunge = recs[i + 1];
    const Record& ramp = recs[i + 2];
    const Record& cut = recs[i + 3];
    EXPECT_NEAR(ramp[3] - cut[3], 0.0025, 1e-9);   // zStep = the level step
    EXPECT_NEAR(plunge[3] - ramp[3], 0.002, 1e-9);  // GardeZ above the ramp start
    EXPECT_NEAR(std::hypot(ramp[1] - cut[1], ramp[2] - cut[2]), 0.003, 1e-9);
  }
  EXPECT_GT(profiles, 0);
  auto lvl = Niveau(*op->colTrajet, -0.005);
  EXPECT_LE(Couverture(*lvl, 0, 0, 0.04, 0.02, 0.005, [](double, double) { return true; }),
            1e-6);
}

TEST(Surfacer, ThroughFaceOverruns) {
  auto face = Face(0, 0, 0.05, 0.03, 0);
  face[0][4] = 1;
  auto g = tc::Build(face);
  auto op = FaceOp(2);
  op->Depasse = 1;
  op->SurepZ = 0.5;
  op->DerPasse = 1;
  ClassTraj t;
  t.Surfacer(*op, g, 10);
  ASSERT_EQ(op->Etat, 0);
  const auto got = Levels(*op->colTrajet);
  // 11 mm in levels of 3: four levels of 2.75, the last at the overrun.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NEAR(got.back(), -0.001, 1e-9);
  EXPECT_NEAR(got.front(), -0.001 + 0.00825, 1e-9);
}

TEST(Surfacer, OnlyOutlinesOfKindOneAndFailures) {
  // An outline of another kind is ignored; without any the face fails.
  rt::MsgBoxRecorder boxes;
  auto other = Face(0, 0, 0.05, 0.03, 0);
  other[0][2] = 3;
  auto g = tc::Build(other);
  auto op = FaceOp(1);
  ClassTraj t;
  t.Surfacer(*op, g, 10);
  EXPECT_EQ(op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Tracé de la trajectoire de surfaçage\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}

TEST(Surfacer, FailedSweepFailsTheOperation) {
  // Clearances that shrink the face to nothing: the sweep reports and the face is not cut.
  struct Case {
    int balayage;
    double garde, degage;
    std::string text;
  };
  const std::vector<Case> cases = {
      // The clipping outline offset by R + clearance = 5 - 500 mm: nothing is left of it.
      {2, -500, 999,
       "Balayage du Surfaçage\r\nLe contour de la face décalé de -495 mm (rayon de l'outil et garde d'accostage) est "
       "vide : la face n'est pas surfacée\r\nRetour décalage"},
      // The spiral's first ring, the outline offset by the overhang of -500 mm: nothing.
      {3, 0, -500,
       "Surfaçage en escargot\r\nLe contour de la face n'a pu être décalé de -500 mm pour la première passe de la "
       "spirale : la face n'est pas surfacée"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balayage);
    rt::MsgBoxRecorder boxes;
    auto g = tc::Build(Face(0, 0, 0.05, 0.03, 0));
    auto op = FaceOp(c.balayage);
    op->Accostage = 1;
    op->GardeAccoste = c.garde;
    op->GardeDegage = c.degage;
    ClassTraj t;
    t.Surfacer(*op, g, 10);
    EXPECT_EQ(op->Etat, -1);
    EXPECT_FALSE(op->FilTrajet);
    EXPECT_EQ(op->colTrajet->Count(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.text);
    EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  }
}
