// Open pockets: levels, grooves, clearing by offsets and the fallback to contouring.
#include <gtest/gtest.h>

#include <cmath>

#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

rt::Values Assemble(std::initializer_list<std::vector<Record>> ps) {
  std::vector<Record> all;
  for (const auto& p : ps) all.insert(all.end(), p.begin(), p.end());
  return tc::Build(all);
}

std::shared_ptr<ModeleOperation> OuverteOp() {
  auto op = NewOperation(23);
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  op->GardeAccoste = 2;
  op->SensRot = 1;
  op->Aval = 0;
  return op;
}

std::shared_ptr<ModeleOutil> Outil(double d) {
  auto out = std::make_shared<ModeleOutil>();
  out->Diametre = d;
  return out;
}

// Two straight walls w apart, open at both ends.
rt::Values Rainure(double w, double z = 0) {
  return Assemble({tc::Profile(3, {tc::Line(0, 0, z), tc::Line(0.05, 0, z)}),
                   tc::Profile(3, {tc::Line(0.05, w, z), tc::Line(0, w, z)})});
}

}  // namespace

TEST(PocheOuverte, RoughingLevelCount) {
  // Roughing depth 10.004 mm in passes of 2: 5 levels (the 0.002 is dropped); 10.05: 6.
  struct Case {
    double profondeur;
    size_t levels;
  };
  for (const Case& c : std::vector<Case>{{11.004, 6}, {11.05, 7}}) {
    SCOPED_TRACE(c.profondeur);
    auto g = Rainure(0.022);
    auto op = OuverteOp();
    op->Profondeur = c.profondeur;
    op->Passe = 2;
    op->DerPasse = 1;
    auto out = Outil(10);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_TRUE(tc::SameValues(*op->colTrajet, *op->colTrajet2));
    const auto z = Levels(*op->colTrajet);
    ASSERT_EQ(z.size(), c.levels);
    EXPECT_NEAR(z.back(), 0, 1e-12);
    EXPECT_NEAR(z[z.size() - 2], 0.001, 1e-12);  // the last roughing level, DerPasse above
    // Every level is the groove's four passes: marker, plunge, 8 points, retract.
    EXPECT_EQ(op->colTrajet->Count(), static_cast<long>(c.levels * 11 * 8));
  }
}

TEST(PocheOuverte, ThroughGrooveAndRampEntry) {
  auto g = Rainure(0.022, -0.01);
  (*g).Set(5, 1);  // through
  auto op = OuverteOp();
  op->Depasse = 1;
  op->SurepZ = 0.5;
  op->Accostage = 1;
  auto out = Outil(10);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  const auto z = Levels(*op->colTrajet);
  // 11 mm through in passes of 4: three levels, the deepest 1 mm below the profile.
  ASSERT_EQ(z.size(), 3u);
  EXPECT_NEAR(z.back(), -0.011, 1e-12);
  // Ramp entry: every level plunges from GardeZ above it; roughing retracts stay a step higher.
  const auto recs = Records(*op->colTrajet);
  ASSERT_EQ(recs[0][0], -2);
  EXPECT_NEAR(recs[1][3] - recs[2][3], 0.002, 1e-12);
}

TEST(PocheOuverte, NarrowPocketFallsBackToContouring) {
  // Two walls 8 mm apart joined by two openings: too narrow for a 10 mm tool.
  rt::MsgBoxRecorder boxes;
  auto g = Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.05, 0)}),
                     tc::Profile(5, {tc::Line(0.05, 0), tc::Line(0.05, 0.008)}),
                     tc::Profile(3, {tc::Line(0.05, 0.008), tc::Line(0, 0.008)}),
                     tc::Profile(5, {tc::Line(0, 0.008), tc::Line(0, 0)})});
  for (int sensRot : {1, -1}) {
    SCOPED_TRACE(sensRot);
    boxes.Clear();
    auto op = OuverteOp();
    op->SensRot = sensRot;
    auto out = Outil(10);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    EXPECT_EQ(op->Typoper, 15);
    EXPECT_EQ(op->Accostage, 1);
    EXPECT_EQ(op->Deport, sensRot == 1 ? 1 : -1);
    for (const Record& r : Records(*g))
      if (r[0] == -2) {
        EXPECT_EQ(r[1], 1);
        EXPECT_EQ(r[5], 1);
        EXPECT_EQ(r[6], 50);
      }
    // The groove refusal, then the empty clearing warning.
    ASSERT_GE(boxes.Count(), 2u);
    EXPECT_EQ(boxes.calls[1].text,
              "TRAJECTOIRE D'EBAUCHE VIDE\r\nOpération remplacée par un contournage des parois");
    EXPECT_EQ(boxes.calls[1].title, "ARDEL");
  }
}

TEST(PocheOuverte, SeveralOpeningsClearedByOffsets) {
  // A 40 x 30 pocket open on its two short sides.
  auto g = Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.04, 0)}),
                     tc::Profile(5, {tc::Line(0.04, 0), tc::Line(0.04, 0.03)}),
                     tc::Profile(3, {tc::Line(0.04, 0.03), tc::Line(0, 0.03)}),
                     tc::Profile(5, {tc::Line(0, 0.03), tc::Line(0, 0)})});
  auto walls = Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.04, 0)}),
                         tc::Profile(3, {tc::Line(0.04, 0.03), tc::Line(0, 0.03)})});
  auto op = OuverteOp();
  op->SurepXY = 0.5;
  auto out = Outil(10);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Typoper, 23);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *walls, 0.0055, 0.01 - 1e-9)), "");
  auto lvl = Niveau(*op->colTrajet, 0);
  EXPECT_LE(Couverture(*lvl, 0.0, 0.0005, 0.04, 0.0295, 0.005,
                       [](double, double) { return true; }),
            1e-6);
}

TEST(PocheOuverte, IslandInAPocketWithOneOpening) {
  // A U of walls open on the right, with a round island.
  auto g = Assemble({tc::Profile(3, {tc::Line(0.06, 0), tc::Line(0, 0), tc::Line(0, 0.04),
                                     tc::Line(0.06, 0.04)}),
                     tc::Profile(5, {tc::Line(0.06, 0.04), tc::Line(0.06, 0)}),
                     tc::Profile(2, {tc::Arc(-1, 0.035, 0.02, 0.03, 0.02),
                                     tc::Arc(-1, 0.025, 0.02, 0.03, 0.02),
                                     tc::Line(0.035, 0.02)})});
  auto walls = Assemble({tc::Profile(3, {tc::Line(0.06, 0), tc::Line(0, 0), tc::Line(0, 0.04),
                                         tc::Line(0.06, 0.04)}),
                         tc::Profile(2, {tc::Arc(-1, 0.035, 0.02, 0.03, 0.02),
                                         tc::Arc(-1, 0.025, 0.02, 0.03, 0.02),
                                         tc::Line(0.035, 0.02)})});
  auto op = OuverteOp();
  auto out = Outil(10);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *walls, 0.005, 0.01 - 1e-9)), "");
}

TEST(PocheOuverte, SingleOpening) {
  auto g = Assemble({tc::Profile(3, {tc::Line(0.06, 0), tc::Line(0, 0), tc::Line(0, 0.04),
                                     tc::Line(0.06, 0.04)}),
                     tc::Profile(5, {tc::Line(0.06, 0.04), tc::Line(0.06, 0)})});
  auto walls = Assemble({tc::Profile(3, {tc::Line(0.06, 0), tc::Line(0, 0), tc::Line(0, 0.04),
                                         tc::Line(0.06, 0.04)})});
  auto op = OuverteOp();
  auto out = Outil(10);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *walls, 0.005, 0.01 - 1e-9)), "");
}

TEST(PocheOuverte, OpeningAllRoundAnIsland) {
  // A boss: the opening is a closed outline around a round wall.
  auto g = Assemble({tc::Profile(5, {tc::Line(0, 0), tc::Line(0.06, 0), tc::Line(0.06, 0.04),
                                     tc::Line(0, 0.04), tc::Line(0, 0)}),
                     tc::Profile(2, {tc::Arc(-1, 0.04, 0.02, 0.03, 0.02),
                                     tc::Arc(-1, 0.02, 0.02, 0.03, 0.02),
                                     tc::Line(0.04, 0.02)})});
  auto island = tc::Build(tc::Profile(2, {tc::Arc(-1, 0.04, 0.02, 0.03, 0.02),
                                          tc::Arc(-1, 0.02, 0.02, 0.03, 0.02),
                                          tc::Line(0.04, 0.02)}));
  auto op = OuverteOp();
  op->SurepXY = 0.5;
  auto out = Outil(10);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Typoper, 23);
  EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *island, 0.0055, 0.01 - 1e-9)), "");
}
