// Drilling, helical interpolation, interpolated holes and circular pockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "toolpath/tests/milling_test_util.h"

using namespace vektrajet;
using namespace milling_test;
namespace tc = toolpath_check;

namespace {

constexpr double kTol = 1e-7;

// z of the vertices in order.
std::vector<double> Zs(const rt::ValueCollection& c) {
  std::vector<double> z;
  for (const Record& r : Vertices(c)) z.push_back(r[3]);
  return z;
}

void ExpectSound(const ModeleOperation& op) {
  EXPECT_EQ(op.Etat, 0);
  EXPECT_EQ(Join(tc::CheckStructure(op)), "");
  EXPECT_EQ(Join(tc::CheckStructure(*op.colTrajet2)), "");
  EXPECT_EQ(Join(tc::CheckJoins(*op.colTrajet2)), "");
  ASSERT_TRUE(op.FilTrajet);
  ASSERT_TRUE(op.FilTrajet2);
}

void ExpectSinglePath(const ModeleOperation& op) {
  ExpectSound(op);
  EXPECT_EQ(op.FilTrajet, op.FilTrajet2);
  EXPECT_TRUE(tc::SameValues(*op.colTrajet, *op.colTrajet2));
}

}  // namespace

// ---------------------------------------------------------------- drilling

TEST(Percer, BlindHoleWithPointedDrill) {
  rt::MsgBoxRecorder boxes;
  auto g = Trou(false, {{0.05, 0.03, 0, 0.02, 0.005}});
  auto op = NewOperation(40);
  op->Profondeur = 20;
  op->GardeZ = 2;
  op->Diam = 10;
  ClassTraj t;
  t.Percer(*op, g, 0, 118);
  ExpectSinglePath(*op);
  EXPECT_EQ(boxes.Count(), 0u);
  const auto recs = Records(*op->colTrajet);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0], (Record{-2, 0, 1, 0, 0, 0, 0, 0}));
  const double L = 0.01 / (2 * std::tan(59 * kPi / 180));
  EXPECT_NEAR(L, 0.003004, 1e-6);
  const std::vector<double> expect = {0.002, -0.02 - L, 0.002};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(recs[k + 1][1], 0.05, kTol);
    EXPECT_NEAR(recs[k + 1][2], 0.03, kTol);
    EXPECT_NEAR(recs[k + 1][3], expect[k], kTol);
  }
  EXPECT_NEAR(recs[2][3], -0.023004, 1e-6);
}

// A counterbored through hole (Ø18 to 6 mm deep over a Ø11 to the bottom at -20), described
// with its shoulder record or without (one cylinder over the other), and a blind Ø18 bore with
// a flat floor 6 mm deep: a tool stops at the shoulder or the floor (the point of a 118° drill,
// 9 / tan 59° = 5.408 mm for Ø18, stays above it) and overruns only below the last cylinder of
// a through hole (Ø11: 5.5 / tan 59° = 3.305 mm of point, then 2 mm).
TEST(Percer, StopsAtAShoulderOrAFlatFloorAndOverrunsOnlyBelowTheLastCylinder) {
  enum Forme { Borgne, Lame, LameSansEpaulement };
  auto trou = [](Forme f) {
    auto g = rt::NewValues();
    for (double v : {-2.0, f == Borgne ? 6.0 : 8.0, 6.0, 1.0, f == Borgne ? 0.0 : 1.0, 0.0, 0.0, 0.0}) g->Add(v);
    for (double v : {2.0, 0.105, 0.04, 0.0, 0.006, 0.009, 0.009, 0.0}) g->Add(v);
    if (f != LameSansEpaulement)
      for (double v : {3.0, 0.105, 0.04, -0.006, 0.0, 0.009, f == Lame ? 0.0055 : 0.0, 0.0}) g->Add(v);
    if (f != Borgne)
      for (double v : {2.0, 0.105, 0.04, -0.006, 0.014, 0.0055, 0.0055, 0.0}) g->Add(v);
    return g;
  };
  struct Case {
    const char* nom;
    Forme forme;
    int type, numCyl;
    double diam, angle, surepZ, zb;  // mm, degrees, mm, mm
  };
  const Case cases[] = {
      {"drill onto the shoulder", Lame, 40, 1, 18, 118, 0, -6},
      {"drill onto the narrower cylinder", LameSansEpaulement, 40, 1, 18, 118, 0, -6},
      {"drill through the hole below", Lame, 40, 2, 11, 118, 0, -25.3047},
      {"drill through the hole below, no shoulder record", LameSansEpaulement, 40, 2, 11, 118, 0, -25.3047},
      {"counterbore cutter onto the shoulder", Lame, 70, 1, 18, 0, 0, -6},
      {"drill onto a flat floor", Borgne, 40, 1, 18, 118, 0.5, -5.5},
      {"cutter onto a flat floor", Borgne, 70, 1, 18, 0, 0.5, -5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nom);
    rt::MsgBoxRecorder boxes;
    auto g = trou(c.forme);
    auto op = NewOperation(c.type);
    op->NumCyl = static_cast<std::int16_t>(c.numCyl);
    op->Profondeur = c.numCyl == 1 ? 6 : 20;
    op->GardeZ = 2;
    op->Depasse = 2;
    op->SurepZ = c.surepZ;
    op->Diam = c.diam;
    ClassTraj t;
    t.Percer(*op, g, 0, c.angle);
    ExpectSinglePath(*op);
    EXPECT_EQ(boxes.Count(), 0u);
    const auto z = Zs(*op->colTrajet);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_NEAR(z[0], 0.002, kTol);
    EXPECT_NEAR(z[1], c.zb / 1000, 1e-7);
    EXPECT_NEAR(z[2], 0.002, kTol);
  }
}

TEST(Percer, PeckingTypes) {
  // zs - zb = 0.021 with Passe 5: q = 4.2, five pecks of 4.2 mm, the last made by the final
  // move to the bottom.
  struct Case {
    int type;
    std::vector<double> z;
  };
  const double zs = 0.002, zb = -0.019;
  const std::vector<Case> cases = {
      {43, {zs, -0.0022, zs, -0.0064, zs, -0.0106, zs, -0.0148, zs, zb, zs}},
      {42, {zs, -0.0022, -0.0064, -0.0106, -0.0148, zb, zs}},
      {40, {zs, zb, zs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto g = Trou(false, {{0, 0, 0, 0.019, 0.004}});
    auto op = NewOperation(c.type);
    op->Profondeur = 19;
    op->GardeZ = 2;
    op->Passe = 5;
    op->Diam = 8;
    ClassTraj t;
    t.Percer(*op, g, 0, 0);
    ExpectSinglePath(*op);
    const auto z = Zs(*op->colTrajet);
    ASSERT_EQ(z.size(), c.z.size());
    for (size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(z[k], c.z[k], kTol) << k;
  }
}

// The peck count rounds up only from a tenth of a peck: 21 mm in pecks of 9.99 mm is 2.102
// pecks, so three of 7 mm; in pecks of 10.01 mm it is 2.098, so two of 10.5 mm (worked by hand).
TEST(Percer, PeckCountRoundsUpFromATenthOfAPeck) {
  const double zs = 0.002, zb = -0.019;
  struct Case {
    double passe;
    std::vector<double> z;
  };
  const Case cases[] = {
      {9.99, {zs, zs - 0.007, zs - 0.014, zb, zs}},
      {10.01, {zs, zs - 0.0105, zb, zs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passe);
    auto g = Trou(false, {{0, 0, 0, 0.019, 0.004}});
    auto op = NewOperation(42);
    op->Profondeur = 19;
    op->GardeZ = 2;
    op->Passe = c.passe;
    op->Diam = 8;
    ClassTraj t;
    t.Percer(*op, g, 0, 0);
    ExpectSinglePath(*op);
    const auto z = Zs(*op->colTrajet);
    ASSERT_EQ(z.size(), c.z.size());
    for (size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(z[k], c.z[k], kTol) << k;
  }
}

TEST(Percer, SpottingTakesTheTopEdgeAndThroughHoleTheOverrun) {
  // Type 30 spots at the top-edge record; a through hole goes Depasse below the cone.
  struct Case {
    int type;
    bool through, arete;
    double zs, zb;
  };
  const double L = 0.005;  // 90 degrees, Diam 10
  const std::vector<Case> cases = {
      {30, false, true, 0.001 + 0.002, 0.001 - L + 0.0005},
      {30, false, false, 0.002, -L + 0.0005},
      {40, true, false, -0.02 + 0.02 + 0.002, -0.02 - L - 0.001},
      {40, false, false, 0.002, -0.02 - L + 0.0005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Cyl cyl{0.01, 0.02, 0, 0.02, 0.005};
    cyl.arete = c.arete;
    cyl.zArete = 0.001;
    auto g = Trou(c.through, {cyl});
    auto op = NewOperation(c.type);
    op->Profondeur = 20;
    op->GardeZ = 2;
    op->Diam = 10;
    op->Depasse = 1;
    op->SurepZ = 0.5;
    ClassTraj t;
    t.Percer(*op, g, 0, 90);
    ExpectSinglePath(*op);
    const auto z = Zs(*op->colTrajet);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_NEAR(z[0], c.zs, kTol);
    EXPECT_NEAR(z[1], c.zb, kTol);
  }
}

TEST(Percer, CounterboreOnCircularOutlineUsesItsCentre) {
  // A square outline centred on (0.02, 0.01): the axis is its centre.
  auto g = tc::Build(tc::Profile(1, {tc::Line(0.015, 0.005), tc::Line(0.025, 0.005),
                                     tc::Line(0.025, 0.015), tc::Line(0.015, 0.015),
                                     tc::Line(0.015, 0.005)}));
  auto op = NewOperation(72);
  op->Profondeur = 5;
  op->GardeZ = 2;
  op->Diam = 10;
  ClassTraj t;
  t.Percer(*op, g, 0, 0);
  ExpectSinglePath(*op);
  for (const Record& r : Vertices(*op->colTrajet)) {
    EXPECT_NEAR(r[1], 0.02, kTol);
    EXPECT_NEAR(r[2], 0.01, kTol);
  }
  // An open outline has no centre: refused.
  rt::MsgBoxRecorder boxes;
  auto open = tc::Build(tc::Profile(3, {tc::Line(0, 0), tc::Line(0.01, 0)}));
  auto op2 = NewOperation(72);
  t.Percer(*op2, open, 0, 0);
  EXPECT_EQ(op2->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  EXPECT_EQ(op2->colTrajet->Count(), 0);
}

// A Ø8.5 drill (118°: 4.25 / tan 59° = 2.554 mm of point) in a block whose top is at z 0. Its
// flutes must reach from the hole's top to the tip: through 80 deep with 2 of overrun, 84.554;
// blind 62.5 deep, 65.054; through 30 deep, 34.554. The library's FOCU-8.5 has 42.5 mm of
// flutes, the proposal's drill 3 x 8.5 + 10 = 35.5: the deep holes are refused, pecked or not,
// the shallow one drilled; a tool whose length is not known (0) is let through.
TEST(Percer, AHoleDeeperThanTheToolsUsefulLengthIsRefused) {
  struct Cas {
    const char* nom;
    bool debouchant;
    double H;  // mm
    int type;
    double longUtil;
    const char* profondeur;  // "" when drilled
    double zb;               // mm, the tip at the bottom when drilled
  };
  const double pointe = 4.25 / std::tan(59 * kPi / 180);
  const Cas cas[] = {
      {"through 80, FOCU-8.5", true, 80, 40, 42.5, "84.554", 0},
      {"through 80, proposal", true, 80, 40, 35.5, "84.554", 0},
      {"through 80 pecked", true, 80, 43, 42.5, "84.554", 0},
      {"through 80 chip-broken", true, 80, 42, 42.5, "84.554", 0},
      {"blind 62.5", false, 62.5, 40, 42.5, "65.054", 0},
      // The box writes a length below 1 mm with its 0: "0.5", not ".5".
      {"through 80, 0.5 of flutes", true, 80, 40, 0.5, "84.554", 0},
      {"through 30, proposal", true, 30, 40, 35.5, "", -30 - pointe - 2},
      {"through 80, 90 of flutes", true, 80, 40, 90, "", -80 - pointe - 2},
      {"through 80, length unknown", true, 80, 40, 0, "", -80 - pointe - 2},
  };
  EXPECT_NEAR(80 + pointe + 2, 84.554, 5e-4);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    rt::MsgBoxRecorder boxes;
    auto g = Trou(c.debouchant, {{0.02, 0.025, 0, c.H / 1000, 0.00425}});
    auto op = NewOperation(c.type);
    op->NomOper = "PERCAGE";
    op->NomEU = "TROU";
    op->Profondeur = c.H;
    op->GardeZ = 2;
    op->Depasse = 2;
    op->Passe = 10;
    op->Diam = 8.5;
    ClassTraj t;
    t.Percer(*op, g, 0, 118, c.longUtil);
    if (!*c.profondeur) {
      ExpectSinglePath(*op);
      EXPECT_EQ(boxes.Count(), 0u);
      const auto z = Zs(*op->colTrajet);
      EXPECT_NEAR(*std::min_element(z.begin(), z.end()) * 1000, c.zb, 1e-6);
      continue;
    }
    EXPECT_EQ(op->Etat, -1);
    EXPECT_EQ(op->colTrajet->Count(), 0);
    EXPECT_FALSE(op->FilTrajet);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().title, "ARDEL  : PERCAGE TROU");
    EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    char longueur[16];
    std::snprintf(longueur, sizeof longueur, "%g", c.longUtil);
    EXPECT_EQ(boxes.Last().text, std::string("TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\n"
                                             "Profondeur : ") + c.profondeur +
                                     " mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile de l'outil : " +
                                     longueur + " mm\r\nChoisir un outil dont la longueur utile atteint " + c.profondeur +
                                     " mm" +
                                     (c.debouchant ? ", ou percer le trou en partie par l'autre face, dans une autre phase"
                                                   : ""));
  }
}

TEST(Percer, PeckingWithoutDepthOfCutFails) {
  rt::MsgBoxRecorder boxes;
  auto g = Trou(false, {{0, 0, 0, 0.019, 0.004}});
  auto op = NewOperation(42);
  op->Profondeur = 19;
  op->Passe = 0;
  ClassTraj t;
  t.Percer(*op, g, 0, 0);
  EXPECT_EQ(op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Tracé de la trajectoire du trou\r\n", 0), 0u);
}

// A cylinder number past the description's last cylinder fails each hole strategy in its own
// step (the record read lies past the end), naming the missing cylinder after the error; a
// number below 1, which would take the description's first record for the cylinder, is refused.
TEST(HoleStrategies, MissingCylinderFailsOrIsRefused) {
  const char* const etapes[5] = {"Tracé de la trajectoire du trou", "Interpolation hélicoïdale",
                                 "Tracé trou interpolé", "Tracé poche circulaire", "Tracé poche circulaire"};
  for (int numCyl : {0, 2, -1}) {
    for (int s = 0; s < 5; ++s) {
      SCOPED_TRACE(numCyl * 10 + s);
      rt::MsgBoxRecorder boxes;
      auto g = Trou(false, {{0, 0, 0, 0.02, 0.01}});
      auto op = NewOperation(s == 0 ? 40 : s == 1 ? 64 : s == 2 ? 65 : s == 3 ? 45 : 44);
      op->NumCyl = numCyl;
      op->Passe = 2;
      op->Pas = 50;
      op->Deport = 1;
      op->Profondeur = 20;
      ClassTraj t;
      switch (s) {
        case 0: t.Percer(*op, g, 0, 118); break;
        case 1: t.InterpolerHelice(*op, g, 8, 3, 0); break;
        case 2: t.InterpolerTrou(*op, g, 8, 0, 0); break;
        case 3: t.PocherCirc(*op, g, 8, 0); break;
        default: t.PocherHelice(*op, g, 8, 3); break;
      }
      EXPECT_EQ(op->Etat, -1);
      EXPECT_EQ(op->colTrajet->Count(), 0);
      EXPECT_FALSE(op->FilTrajet);
      ASSERT_EQ(boxes.Count(), 1u);
      if (numCyl == 2) {
        EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
        EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
        EXPECT_EQ(boxes.Last().text, std::string(etapes[s]) + "\r\n" + rt::ErrorDescription(9) +
                                         "\r\nCYLINDRE 2 ABSENT DE LA DESCRIPTION DU TROU");
      } else {
        EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
        EXPECT_EQ(boxes.Last().title, "ARDEL  : OP EU");
      }
    }
  }
}

// ---------------------------------------------------------------- helical interpolation

namespace {
std::shared_ptr<ModeleOperation> HeliceOp(int type) {
  auto op = NewOperation(type);
  op->Profondeur = 20;
  op->GardeZ = 2;
  op->Passe = 2;
  op->Deport = 1;
  return op;
}
}  // namespace

TEST(InterpolerHelice, PitchLimitedByPlungeAngle) {
  auto g = Trou(false, {{0, 0, 0, 0.02, 0.01}});
  auto op = HeliceOp(64);
  ClassTraj t;
  t.InterpolerHelice(*op, g, 8, 3, 0);
  ExpectSound(*op);
  EXPECT_NE(op->FilTrajet, op->FilTrajet2);
  const double p = 2 * kPi * 0.006 * std::tan(3 * kPi / 180);
  EXPECT_NEAR(p, 0.0019757, 1e-7);
  EXPECT_NEAR(0.022 / p, 11.135, 1e-3);
  // Tool-centre path: the axis at zs, the helix from T(0), T(phi) at zb, back to the axis.
  const auto v = Vertices(*op->colTrajet2);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], (Record{0, 0, 0, 0.002, 0, 0, 0, 0}));
  EXPECT_EQ(v[1][0], 7);
  EXPECT_NEAR(v[1][1], 0.006, kTol);
  EXPECT_NEAR(v[1][4], p, 1e-12);
  const double phi = 2 * kPi * 0.022 / p;
  EXPECT_NEAR(v[2][1], 0.006 * std::cos(phi), kTol);
  EXPECT_NEAR(v[2][2], 0.006 * std::sin(phi), kTol);
  EXPECT_NEAR(v[2][3], -0.02, kTol);
  EXPECT_NEAR(v[3][1], 0, kTol);
  EXPECT_NEAR(v[4][3], 0.002, kTol);
  // Contour path on the wall.
  const auto w = Vertices(*op->colTrajet);
  EXPECT_NEAR(w[1][1], 0.01, kTol);
  EXPECT_NEAR(std::hypot(w[2][1], w[2][2]), 0.01, kTol);
  // The tool keeps its radius from the wall and reaches it on the helix.
  auto wall = Cercle(0, 0, 0.01);
  const double d = MinDistanceOfWire(*op->FilTrajet2->Wire(), *wall, 0.002 - 1e-9);
  EXPECT_NEAR(d, 0.004, 1e-6);
}

TEST(InterpolerHelice, ThreadKeepsItsPitchAndRoughHoleLiftsTheLimit) {
  struct Case {
    int type, deport;
    double rayonBrut, pitch;
  };
  const std::vector<Case> cases = {
      {85, -1, 0, -0.002},     // right-hand thread, clockwise, pitch Passe
      {84, 1, 0, 0.002},       // left-hand thread
      {64, 1, 0.007, 0.002},   // the tool no longer cuts full material
      {64, -1, 0, -2 * kPi * 0.006 * std::tan(3 * kPi / 180)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.deport);
    auto g = Trou(false, {{0, 0, 0, 0.02, 0.01}});
    auto op = HeliceOp(c.type);
    op->Deport = c.deport;
    ClassTraj t;
    t.InterpolerHelice(*op, g, 8, 3, c.rayonBrut);
    ExpectSound(*op);
    const auto v = Vertices(*op->colTrajet2);
    EXPECT_NEAR(v[1][4], c.pitch, 1e-12);
  }
}

TEST(InterpolerHelice, TangentLeadsAndFinalCircle) {
  // GardeAccoste 1 mm is below the tool radius: the lead arcs must still stay inside.
  for (int accostage : {0, 1, 2, 3})
  for (double garde : {1.0, 5.0}) {
    SCOPED_TRACE(accostage * 10 + garde);
    auto g = Trou(false, {{0.01, 0.02, 0, 0.02, 0.01}});
    auto op = HeliceOp(64);
    op->Accostage = accostage;
    op->GardeAccoste = garde;
    op->CercleFinal = 1;
    ClassTraj t;
    t.InterpolerHelice(*op, g, 8, 3, 0);
    ExpectSound(*op);
    auto wall = Cercle(0.01, 0.02, 0.01);
    EXPECT_GE(MinDistanceOfWire(*op->FilTrajet2->Wire(), *wall, 0.002 - 1e-9), 0.004 - 1e-6);
    // The full circle at the bottom: two half circles of the tool-centre radius.
    int bottomArcs = 0;
    for (const Record& r : Vertices(*op->colTrajet2))
      if (r[0] == 1 && std::fabs(r[3] + 0.02) < kTol && std::fabs(r[5] - 0.01) < kTol &&
          std::fabs(r[6] - 0.02) < kTol)
        ++bottomArcs;
    EXPECT_EQ(bottomArcs, 2);
  }
}

TEST(InterpolerHelice, HelixWithoutSenseFails) {
  rt::MsgBoxRecorder boxes;
  auto g = Trou(false, {{0, 0, 0, 0.02, 0.01}});
  auto op = HeliceOp(64);
  op->Deport = 0;
  ClassTraj t;
  t.InterpolerHelice(*op, g, 8, 3, 0);
  EXPECT_EQ(op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Interpolation hélicoïdale\r\nHélice de pas nul");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}

// ---------------------------------------------------------------- interpolated holes

TEST(InterpolerTrou, LevelsOfABlindBore) {
  auto g = Trou(false, {{0, 0, 0, 0.0215, 0.01}});
  auto op = NewOperation(65);
  op->Profondeur = 21.5;
  op->GardeZ = 2;
  op->DerPasse = 1;
  op->Passe = 5;
  op->Deport = 1;
  ClassTraj t;
  t.InterpolerTrou(*op, g, 8, 0, 0);
  ExpectSound(*op);
  const std::vector<double> expect = {0.002,   -0.0041, -0.0082, -0.0123,
                                      -0.0164, -0.0205, -0.0215};
  const auto z = tc::DistinctZ(*op->colTrajet2);
  ASSERT_EQ(z.size(), expect.size());
  for (size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(z[k], expect[k], 1e-9);
  // One profile per level; each level is a full circle at the tool-centre radius.
  int markers = 0;
  for (const Record& r : Records(*op->colTrajet2)) markers += r[0] == -2;
  EXPECT_EQ(markers, 6);
  auto wall = Cercle(0, 0, 0.01);
  EXPECT_NEAR(MinDistanceOfWire(*op->FilTrajet2->Wire(), *wall, 0.002 - 1e-9), 0.004, 1e-6);
  for (double zl : {-0.0082, -0.0215}) {
    auto lvl = Niveau(*op->colTrajet2, zl);
    EXPECT_LE(tc::MaxGap(*wall, *lvl, 0.004), 1e-6) << zl;
  }
}

TEST(InterpolerTrou, ChamferAtTheTopEdge) {
  Cyl cyl{0, 0, 0, 0.01, 0.005};
  cyl.arete = true;
  cyl.zArete = 0.001;
  auto g = Trou(false, {cyl});
  auto op = NewOperation(55);
  op->GardeZ = 2;
  op->Diam = 12;
  op->Passe = 2;
  op->Deport = -1;
  op->Accostage = 3;
  op->GardeAccoste = 1;
  ClassTraj t;
  t.InterpolerTrou(*op, g, 8, 2, 90);
  ExpectSound(*op);
  // L = (8 - 2) / (2000 tan 45) = 0.003; contour at the edge, tool tip L lower.
  const auto zc = tc::DistinctZ(*op->colTrajet);
  ASSERT_EQ(zc.size(), 2u);
  EXPECT_NEAR(zc[0], 0.006, 1e-12);
  EXPECT_NEAR(zc[1], 0.001, 1e-12);
  const auto zt = tc::DistinctZ(*op->colTrajet2);
  ASSERT_EQ(zt.size(), 2u);
  EXPECT_NEAR(zt[0], 0.003, 1e-12);
  EXPECT_NEAR(zt[1], -0.002, 1e-12);
  // Clockwise circle of the contour path on R = Diam / 2.
  bool onWall = false;
  for (const Record& r : Vertices(*op->colTrajet))
    if (r[0] == -1 && std::fabs(std::hypot(r[1], r[2]) - 0.006) < kTol) onWall = true;
  EXPECT_TRUE(onWall);
}

TEST(InterpolerTrou, LevelsThatCannotReachTheBottomAreRefused) {
  // A blind hole whose allowance and last pass exceed its height: the step would be negative.
  rt::MsgBoxRecorder boxes;
  auto g = Trou(false, {{0, 0, 0, 0.002, 0.01}});
  auto op = NewOperation(65);
  op->Profondeur = 2;
  op->SurepZ = 1;
  op->DerPasse = 2;
  op->Passe = 5;
  op->Deport = 1;
  ClassTraj t;
  t.InterpolerTrou(*op, g, 8, 0, 0);
  EXPECT_EQ(op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  // Passe 0: one level at the bottom.
  auto op2 = NewOperation(65);
  op2->Profondeur = 20;
  op2->Deport = 1;
  auto g2 = Trou(false, {{0, 0, 0, 0.02, 0.01}});
  t.InterpolerTrou(*op2, g2, 8, 0, 0);
  ExpectSound(*op2);
  EXPECT_EQ(tc::DistinctZ(*op2->colTrajet2).size(), 2u);
}

// ---------------------------------------------------------------- circular pockets

namespace {
std::shared_ptr<ModeleOperation> PocheOp(int type) {
  auto op = NewOperation(type);
  op->Profondeur = 10;
  op->GardeZ = 2;
  op->Passe = 4;
  op->Pas = 50;
  op->Deport = 1;
  return op;
}

// Radii of the arcs that start on the +X side of the axis, at the given level.
std::set<long> RayonsPlusX(const rt::ValueCollection& c, double z) {
  std::set<long> out;
  for (const Record& r : Vertices(c))
    if ((r[0] == 1 || r[0] == -1) && std::fabs(r[3] - z) < 1e-9 && std::fabs(r[2]) < 1e-9 &&
        r[1] > 0)
      out.insert(std::lround(r[1] * 1e6));
  return out;
}
}  // namespace

TEST(PocherCirc, RadiiWithAndWithoutRoughHole) {
  struct Case {
    double rayonBrut;
    std::set<long> radii;  // micrometres
  };
  const std::vector<Case> cases = {{0, {5000, 10000, 15000}}, {0.008, {7000, 11000, 15000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rayonBrut);
    auto g = Trou(false, {{0, 0, 0, 0.01, 0.02}});
    auto op = PocheOp(45);
    ClassTraj t;
    t.PocherCirc(*op, g, 10, c.rayonBrut);
    ExpectSinglePath(*op);
    const auto z = tc::DistinctZ(*op->colTrajet);
    ASSERT_EQ(z.size(), 4u);
    EXPECT_NEAR(z[0], 0.002, 1e-12);
    EXPECT_NEAR(z[1], -0.01 / 3, 1e-9);
    EXPECT_NEAR(z[2], -0.02 / 3, 1e-9);
    EXPECT_NEAR(z[3], -0.01, 1e-12);
    for (double zl : {z[1], z[3]}) EXPECT_EQ(RayonsPlusX(*op->colTrajet, zl), c.radii);
    // No gouge of the wall, and the bottom level sweeps the whole pocket.
    auto wall = Cercle(0, 0, 0.02);
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *wall, 0.005, 0.002 - 1e-9)), "");
    if (c.rayonBrut == 0) {
      auto lvl = Niveau(*op->colTrajet, -0.01);
      EXPECT_LE(Couverture(*lvl, -0.02, -0.02, 0.02, 0.02, 0.005,
                           [](double x, double y) { return std::hypot(x, y) <= 0.02; }),
                1e-6);
    }
  }
}

TEST(PocherHelice, SpiralAfterHelicalEntry) {
  auto g = Trou(false, {{0, 0, 0, 0.01, 0.02}});
  auto op = PocheOp(44);
  ClassTraj t;
  t.PocherHelice(*op, g, 10, 3);
  ExpectSinglePath(*op);
  // Worked by hand: nR = 4, p = 0.015 / 3.5, r0 = p / 2 = 0.00214286; each level's helix
  // descends dz = 0.01 / 3 at 3 degrees: theta = dz / (r0 tan 3) = 29.68177 rad = 4.724 turns,
  // pitch 2 pi dz / theta = 0.00070562. It starts at -theta, that is at 99.36 degrees
  // (-0.00034851, 0.00211433), and ends at angle 0, where the full circle of radius r0 begins.
  const std::vector<double> hauteurs = {0, -0.01 / 3, -0.02 / 3};  // top of material, levels
  const auto v = Vertices(*op->colTrajet);
  size_t helices = 0;
  for (size_t k = 0; k + 1 < v.size(); ++k) {
    const Record& r = v[k];
    if (r[0] != 7) continue;
    SCOPED_TRACE(helices);
    ASSERT_LT(helices, hauteurs.size());
    EXPECT_NEAR(r[4], 0.00070562, 1e-8);
    EXPECT_NEAR(r[1], -0.00034851, 1e-8);
    EXPECT_NEAR(r[2], 0.00211433, 1e-8);
    EXPECT_NEAR(r[3], hauteurs[helices], 1e-9);
    // The helix ends on the next vertex: at angle 0 on r0, one level step lower, after 4.724
    // turns of the pitch the code wrote.
    const Record& fin = v[k + 1];
    EXPECT_NEAR(fin[1], 0.00214286, 1e-8);
    EXPECT_NEAR(fin[2], 0, 1e-12);
    EXPECT_NEAR(fin[3], hauteurs[helices] - 0.01 / 3, 1e-9);
    EXPECT_NEAR((r[3] - fin[3]) / r[4], 4.724, 1e-3);
    ++helices;
  }
  EXPECT_EQ(helices, 3u);
  // The spiral ends on the finished radius, never beyond it.
  auto wall = Cercle(0, 0, 0.02);
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *wall, 0.005, 0.002 - 1e-9)), "");
  auto lvl = Niveau(*op->colTrajet, -0.01);
  EXPECT_LE(tc::MaxGap(*wall, *lvl, 0.005), 1e-6);
  EXPECT_LE(Couverture(*lvl, -0.02, -0.02, 0.02, 0.02, 0.005,
                       [](double x, double y) { return std::hypot(x, y) <= 0.02; }),
            1e-6);
  EXPECT_GE(MinDistanceOfWire(*op->FilTrajet->Wire(), *wall, 0.002 - 1e-9), 0.005 - 1e-6);
}

TEST(PocherHelice, NoPlungeAngleMakesOneTurnPerLevel) {
  auto g = Trou(false, {{0, 0, 0, 0.01, 0.02}});
  auto op = PocheOp(74);
  ClassTraj t;
  t.PocherHelice(*op, g, 10, 0);
  ExpectSinglePath(*op);
  for (const Record& r : Vertices(*op->colTrajet))
    if (r[0] == 7) {
      EXPECT_NEAR(r[4], 0.01 / 3, 1e-12);
      EXPECT_NEAR(r[2], 0, 1e-12);  // starts at angle 0
    }
}

TEST(CircularPockets, ToolAgainstTheFinishedWall) {
  // 20 mm tool, cylinder radius 10.5 mm. The concentric clearing keeps the allowance on the
  // wall and refuses a tool wider than the hole less it; the helical one refuses only a tool
  // wider than the cylinder, and its single helix turns at R - r = 0.5 mm, the tool against the
  // wall whatever the allowance.
  struct Case {
    double surep;
    bool circOk, heliceOk;
    double heliceRadius;  // single helix radius, 0: a plunge on the axis
  };
  const std::vector<Case> cases = {
      {0.5, true, true, 0},        // fits the finished hole exactly: one plunge
      {0.6, false, true, 0.0005},  // too wide for the concentric clearing only
      {0.3, true, true, 0.0005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surep);
    for (bool helice : {false, true}) {
      rt::MsgBoxRecorder boxes;
      auto g = Trou(false, {{0, 0, 0, 0.01, 0.0105}});
      auto op = PocheOp(helice ? 44 : 45);
      op->SurepXY = c.surep;
      op->Pas = 100;
      ClassTraj t;
      if (helice)
        t.PocherHelice(*op, g, 20, 3);
      else
        t.PocherCirc(*op, g, 20, 0);
      const bool ok = helice ? c.heliceOk : c.circOk;
      if (!ok) {
        EXPECT_EQ(op->Etat, -1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text,
                  "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D20 : choisir un outil "
                  "plus petit");
        continue;
      }
      ExpectSinglePath(*op);
      const auto v = Vertices(*op->colTrajet);
      if (c.heliceRadius == 0 || !helice) {
        if (c.surep == 0.5) {
          ASSERT_EQ(v.size(), 3u);
          for (const Record& r : v) EXPECT_NEAR(std::hypot(r[1], r[2]), 0, 1e-12);
        }
      } else {
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[1][0], 7);
        EXPECT_NEAR(std::hypot(v[1][1], v[1][2]), c.heliceRadius, 1e-9);
        auto wall = Cercle(0, 0, 0.0105);
        EXPECT_NEAR(MinDistanceOfWire(*op->FilTrajet->Wire(), *wall, 0.002 - 1e-9), 0.01, 1e-6);
      }
    }
  }
}

TEST(CircularPockets, UnendingLevelsAndPitchlessHelicesFail) {
  struct Case {
    bool helice;
    double passe;
    int deport;
    double angle;
    int icon;
  };
  const std::vector<Case> cases = {
      {false, 0, 1, 3, rt::vbExclamation},  // no depth of cut: levels never end
      {true, 0, 1, 3, rt::vbExclamation},
      {true, 4, 0, 3, rt::vbCritical},      // no sense: the helix has no pitch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helice * 100 + c.passe * 10 + c.deport);
    rt::MsgBoxRecorder boxes;
    auto g = Trou(false, {{0, 0, 0, 0.01, 0.02}});
    auto op = PocheOp(c.helice ? 44 : 45);
    op->Passe = c.passe;
    op->Deport = c.deport;
    ClassTraj t;
    if (c.helice)
      t.PocherHelice(*op, g, 10, c.angle);
    else
      t.PocherCirc(*op, g, 10, 0);
    EXPECT_EQ(op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Icon(), c.icon);
    EXPECT_FALSE(op->FilTrajet);
  }
}

TEST(CircularPockets, ThroughHoleOverrunsOnlyAtTheLastCylinder) {
  for (int num : {1, 2}) {
    SCOPED_TRACE(num);
    auto g = Trou(true, {{0, 0, 0, 0.01, 0.02}, {0, 0, -0.01, 0.01, 0.015}});
    auto op = PocheOp(45);
    op->NumCyl = num;
    op->Depasse = 1;
    op->SurepZ = 0.5;
    op->Profondeur = 10;
    ClassTraj t;
    t.PocherCirc(*op, g, 10, 0);
    ExpectSinglePath(*op);
    const auto z = tc::DistinctZ(*op->colTrajet);
    const double ztop = num == 1 ? 0 : -0.01;
    EXPECT_NEAR(z.back(), num == 2 ? ztop - 0.01 - 0.001 : ztop - 0.01 + 0.0005, 1e-12);
  }
}

// Helical boring (64) and boring by contouring (65) with a Ø8 cutter in a through counterbored
// hole, Ø18 to 6 deep over Ø11 to -20: on the Ø18 they stop 0.5 mm (SurepZ) above the shoulder
// at -6, on the Ø11 they go 1 mm (Depasse) below the bottom.
TEST(HelicalAndContouredBores, ThroughHoleOverrunsOnlyAtTheLastCylinder) {
  for (int type : {64, 65})
    for (int num : {1, 2}) {
      SCOPED_TRACE(std::to_string(type) + " on cylinder " + std::to_string(num));
      auto g = Trou(true, {{0, 0, 0, 0.006, 0.009}, {0, 0, -0.006, 0.014, 0.0055}});
      auto op = HeliceOp(type);
      op->NumCyl = static_cast<std::int16_t>(num);
      op->Profondeur = num == 1 ? 6 : 14;
      op->Depasse = 1;
      op->SurepZ = 0.5;
      op->Passe = 2;
      ClassTraj t;
      if (type == 64)
        t.InterpolerHelice(*op, g, 8, 3, 0);
      else
        t.InterpolerTrou(*op, g, 8, 0, 0);
      ExpectSound(*op);
      const auto z = tc::DistinctZ(*op->colTrajet2);
      ASSERT_FALSE(z.empty());
      EXPECT_NEAR(*std::min_element(z.begin(), z.end()), num == 1 ? -0.0055 : -0.021, 1e-9);
    }
}

TEST(InterpolerTrou, ApproachFallsBackToTheAxisWhenTheClearanceDoesNotFit) {
  // R 10, tool 8: a clearance of 7 mm puts the approach point beyond the axis.
  for (double garde : {2.0, 7.0}) {
    SCOPED_TRACE(garde);
    auto g = Trou(false, {{0.01, 0.02, 0, 0.02, 0.01}});
    auto op = NewOperation(65);
    op->Profondeur = 20;
    op->GardeZ = 2;
    op->Passe = 10;
    op->Deport = 1;
    op->Accostage = 3;
    op->GardeAccoste = garde;
    ClassTraj t;
    t.InterpolerTrou(*op, g, 8, 0, 0);
    ExpectSound(*op);
    const auto v = Vertices(*op->colTrajet2);
    const double ax = garde == 2 ? 0.01 + 0.006 - 0.002 : 0.01;
    EXPECT_NEAR(v[0][1], ax, 1e-12);
    EXPECT_NEAR(v[0][2], 0.02, 1e-12);
    auto wall = Cercle(0.01, 0.02, 0.01);
    EXPECT_GE(MinDistanceOfWire(*op->FilTrajet2->Wire(), *wall, 0.002 - 1e-9), 0.004 - 1e-6);
  }
}
