// Open pockets: levels, grooves, clearing by offsets and the fallback to contouring.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "toolpath/milling_pocket.h"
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

TEST(PocheOuverte, SeveralOpeningsClearedByTheCalculator) {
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

// ---- clearing by offset rings, one level ----

namespace {

GeomPtr Geom(const rt::Values& v) {
  auto g = std::make_shared<ClassGeom>();
  for (double x : v->raw()) g->Add(x);
  return g;
}

// The profiles of a collection, each as its vertex records.
std::vector<std::vector<Record>> Passes(const rt::ValueCollection& c) {
  std::vector<std::vector<Record>> out;
  for (const Record& r : Records(c)) {
    if (r[0] <= -2)
      out.emplace_back();
    else if (!out.empty())
      out.back().push_back(r);
  }
  return out;
}

// The points of a pass (x, y), for comparison with hand-worked ones.
void ExpectPoints(const std::vector<Record>& pass, const std::vector<std::array<double, 2>>& pts) {
  ASSERT_EQ(pass.size(), pts.size());
  for (size_t k = 0; k < pts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(pass[k][1], pts[k][0], 1e-9);
    EXPECT_NEAR(pass[k][2], pts[k][1], 1e-9);
  }
}

// The first pass over a 60 x 40 outline with a corner at the origin, records from `o` on: it
// starts on the outline near that corner (the offset of the outline rounds its start corner
// off), is entered from 7 mm straight outside it, goes round by the three other corners and
// comes back to its start and out to the entry.
void ExpectTourDuContour(const std::vector<Record>& p, size_t o) {
  ASSERT_GE(p.size(), o + 7);
  const Record &q = p[o], &p0 = p[o + 1];
  const bool bas = std::fabs(p0[2]) < 1e-9;
  if (bas) {
    EXPECT_GE(p0[1], 0);
    EXPECT_LT(p0[1], 0.003);
    EXPECT_NEAR(q[1], p0[1], 1e-9);
    EXPECT_NEAR(q[2], -0.007, 1e-9);
  } else {
    EXPECT_NEAR(p0[1], 0, 1e-9);
    EXPECT_GE(p0[2], 0);
    EXPECT_LT(p0[2], 0.003);
    EXPECT_NEAR(q[1], -0.007, 1e-9);
    EXPECT_NEAR(q[2], p0[2], 1e-9);
  }
  const size_t n = p.size() - o;
  EXPECT_NEAR(p[n - 2][1], p0[1], 1e-12);
  EXPECT_NEAR(p[n - 2][2], p0[2], 1e-12);
  EXPECT_NEAR(p[n - 1][1], q[1], 1e-12);
  EXPECT_NEAR(p[n - 1][2], q[2], 1e-12);
  for (const std::array<double, 2> c :
       std::vector<std::array<double, 2>>{{0, 0.04}, {0.06, 0.04}, {0.06, 0}}) {
    bool vu = false;
    for (size_t k = o + 1; k + 2 < n; ++k)
      vu = vu || (std::fabs(p[k][1] - c[0]) < 1e-9 && std::fabs(p[k][2] - c[1]) < 1e-9);
    EXPECT_TRUE(vu) << c[0] << " " << c[1];
  }
}

// The 40 x 30 pocket open on its two short sides, walls and openings chained
// counter-clockwise, or the same run clockwise.
struct DeuxCotes {
  GeomPtr ouvertures, parois;
};
DeuxCotes PocheDeuxCotes(bool horaire) {
  if (!horaire)
    return {Geom(Assemble({tc::Profile(5, {tc::Line(0.04, 0), tc::Line(0.04, 0.03)}),
                           tc::Profile(5, {tc::Line(0, 0.03), tc::Line(0, 0)})})),
            Geom(Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.04, 0)}),
                           tc::Profile(3, {tc::Line(0.04, 0.03), tc::Line(0, 0.03)})}))};
  return {Geom(Assemble({tc::Profile(5, {tc::Line(0, 0), tc::Line(0, 0.03)}),
                         tc::Profile(5, {tc::Line(0.04, 0.03), tc::Line(0.04, 0)})})),
          Geom(Assemble({tc::Profile(4, {tc::Line(0, 0.03), tc::Line(0.04, 0.03)}),
                         tc::Profile(4, {tc::Line(0.04, 0), tc::Line(0, 0)})}))};
}

rt::Values Murs40x30() {
  return Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.04, 0)}),
                   tc::Profile(3, {tc::Line(0.04, 0.03), tc::Line(0, 0.03)})});
}

}  // namespace

TEST(PocheOuvertureOffsets, TwoOppositeOpeningsEnteredFromOutside) {
  // Tool 10, allowance 0.5, approach clearance 2, step 50 %. The boundary runs along the walls
  // and 7 mm (R + GardeAccoste) beyond each opening; the first ring lies 5.5 mm inside it:
  // x -1.5 .. 41.5, y 5.5 .. 24.5; the second 5 mm further in: x 3.5 .. 36.5, y 10.5 .. 19.5;
  // a third would be empty. The first ring crosses an opening and starts there, entered from
  // 7 mm outside it; the second meets no opening and gets no approach.
  struct Case {
    bool horaire;
    std::vector<std::array<double, 2>> premier;
  };
  const std::vector<Case> cases = {
      {false,
       {{-0.007, 0.0055}, {0, 0.0055}, {-0.0015, 0.0055}, {-0.0015, 0.0245}, {0.0415, 0.0245},
        {0.0415, 0.0055}, {0, 0.0055}, {-0.007, 0.0055}}},
      // Clockwise: the openings are pushed out to their left, the entry too.
      {true,
       {{0.047, 0.0245}, {0.04, 0.0245}, {0.0415, 0.0245}, {0.0415, 0.0055}, {-0.0015, 0.0055},
        {-0.0015, 0.0245}, {0.04, 0.0245}, {0.047, 0.0245}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horaire);
    rt::MsgBoxRecorder boxes;
    DeuxCotes p = PocheDeuxCotes(c.horaire);
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    ASSERT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *p.ouvertures, *p.parois, v, 2, 0.5,
                                                          10, 50),
              -1);
    EXPECT_EQ(boxes.Count(), 0u);
    rt::ValueCollection& c1 = rt::Obj(v->colGeom);
    EXPECT_EQ(Join(tc::CheckStructure(c1)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(c1, *Murs40x30(), 0.0055, 1)), "");
    // The tool sweeps the pocket up to its allowance.
    EXPECT_LE(Couverture(c1, 0.0, 0.0005, 0.04, 0.0295, 0.005,
                         [](double, double) { return true; }),
              1e-6);
    const auto passes = Passes(c1);
    ASSERT_EQ(passes.size(), 2u);
    ExpectPoints(passes[0], c.premier);
    if (c.horaire)
      ExpectPoints(passes[1], {{0.0365, 0.0195}, {0.0365, 0.0105}, {0.0035, 0.0105},
                               {0.0035, 0.0195}, {0.0365, 0.0195}});
    else
      ExpectPoints(passes[1], {{0.0035, 0.0105}, {0.0035, 0.0195}, {0.0365, 0.0195},
                               {0.0365, 0.0105}, {0.0035, 0.0105}});
    // The passes carry the marker values of the first wall, reversed with their pass.
    EXPECT_EQ(c1.Item(3), c.horaire ? 3 : 4);
  }
}

TEST(PocheOuvertureOffsets, OneOpeningAndAnIsland) {
  // A 60 x 40 U open on the right (x = 60), walls counter-clockwise, a round island of
  // radius 5 at (30, 20). Tool 10, no allowance, clearance 2, step 50 %.
  auto murs = tc::Profile(3, {tc::Line(0.06, 0.04), tc::Line(0, 0.04), tc::Line(0, 0),
                              tc::Line(0.06, 0)});
  auto ilot = tc::Profile(2, {tc::Arc(-1, 0.035, 0.02, 0.03, 0.02),
                              tc::Arc(-1, 0.025, 0.02, 0.03, 0.02), tc::Line(0.035, 0.02)});
  auto o = Geom(Assemble({tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0.06, 0.04)})}));
  auto w = Geom(Assemble({murs, ilot}));
  rt::MsgBoxRecorder boxes;
  GeomPtr v = std::make_shared<ClassGeom>();
  ClassTraj t;
  ASSERT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, 0, 10, 50), -1);
  EXPECT_EQ(boxes.Count(), 0u);
  // The island left the walls.
  EXPECT_EQ(w->NbProfil(), 1);
  rt::ValueCollection& c = rt::Obj(v->colGeom);
  EXPECT_EQ(Join(tc::CheckStructure(c)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(c, *Assemble({murs, ilot}), 0.005, 1)), "");
  // Everything but the two inner corners, which a round tool cannot reach.
  EXPECT_LE(Couverture(c, 0.0, 0.0, 0.06, 0.04, 0.005,
                       [](double x, double y) {
                         const bool coin = x < 0.005 && (y < 0.005 || y > 0.035);
                         return !coin && std::hypot(x - 0.03, y - 0.02) > 0.005;
                       }),
            1e-6);
  const auto passes = Passes(c);
  ASSERT_GE(passes.size(), 3u);
  // First ring: 5 mm inside the walls and 7 - 5 = 2 mm beyond the opening (x 5 .. 62, y 5 .. 35),
  // entered at its crossing with the opening from 7 mm outside it.
  ExpectPoints(passes[0], {{0.067, 0.035}, {0.06, 0.035}, {0.062, 0.035}, {0.062, 0.005},
                           {0.005, 0.005}, {0.005, 0.035}, {0.06, 0.035}, {0.067, 0.035}});
  // Round the island at 5 + 5 mm: two half turns, no approach (it meets no opening).
  ASSERT_EQ(passes[1].size(), 3u);
  for (const Record& r : passes[1]) EXPECT_NEAR(std::hypot(r[1] - 0.03, r[2] - 0.02), 0.01, 1e-9);
  EXPECT_EQ(passes[1][0][0], -1);
  EXPECT_NEAR(passes[1][0][5], 0.03, 1e-12);
}

TEST(PocheOuvertureOffsets, OpeningsWithoutAnyOpenWall) {
  // A floor 60 x 40 whose outline comes as two openings only, its bottom edge (y 0) and its top
  // edge (y 40): the stretches between them (x 0 and x 60), walls the recognition does not keep,
  // are left out; with and without a round island of radius 5 at (30, 20). Tool 10, no
  // allowance, clearance 2, step 50 %. The openings are pushed out by 5 + 2 = 7 mm and joined by
  // straight lines where the walls left out stand, so the first ring runs x 5 .. 55, y -2 .. 42.
  // Counter-clockwise round the floor, and clockwise.
  const rt::Values sens[] = {Assemble({tc::Profile(5, {tc::Line(0, 0), tc::Line(0.06, 0)}),
                                       tc::Profile(5, {tc::Line(0.06, 0.04), tc::Line(0, 0.04)})}),
                             Assemble({tc::Profile(5, {tc::Line(0, 0.04), tc::Line(0.06, 0.04)}),
                                       tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0, 0)})})};
  const auto ilot = tc::Profile(2, {tc::Arc(-1, 0.035, 0.02, 0.03, 0.02), tc::Arc(-1, 0.025, 0.02, 0.03, 0.02),
                                    tc::Line(0.035, 0.02)});
  // The walls left out, to hold the passes against.
  const auto murs = Assemble({tc::Profile(4, {tc::Line(0.06, 0), tc::Line(0.06, 0.04)}),
                              tc::Profile(4, {tc::Line(0, 0.04), tc::Line(0, 0)})});
  for (int cas = 0; cas < 4; ++cas) {
    const bool avecIlot = cas % 2 == 0;
    SCOPED_TRACE(cas);
    auto o = Geom(sens[cas / 2]);
    auto w = Geom(avecIlot ? tc::Build(ilot) : rt::NewValues());
    rt::MsgBoxRecorder boxes;
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    ASSERT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, 0, 10, 50), -1);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.calls[0].text : "");
    rt::ValueCollection& c = rt::Obj(v->colGeom);
    EXPECT_EQ(Join(tc::CheckStructure(c)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(c, *murs, 0.005, 1)), "");
    if (avecIlot) EXPECT_EQ(Join(tc::CheckNoGouge(c, *tc::Build(ilot), 0.005, 1)), "");
    // The whole floor but the island.
    EXPECT_LE(Couverture(c, 0.0, 0.0, 0.06, 0.04, 0.005,
                         [&](double x, double y) { return !avecIlot || std::hypot(x - 0.03, y - 0.02) > 0.005; }),
              1e-6);
    const auto passes = Passes(c);
    ASSERT_GE(passes.size(), 2u);
    // The first ring, without its entry and exit from 7 mm beyond an opening.
    double lo[2] = {1, 1}, hi[2] = {-1, -1};
    for (size_t i = 1; i + 1 < passes[0].size(); ++i)
      for (int a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], passes[0][i][1 + a]);
        hi[a] = std::max(hi[a], passes[0][i][1 + a]);
      }
    EXPECT_NEAR(lo[0], 0.005, 1e-9);
    EXPECT_NEAR(hi[0], 0.055, 1e-9);
    EXPECT_NEAR(lo[1], -0.002, 1e-9);
    EXPECT_NEAR(hi[1], 0.042, 1e-9);
    EXPECT_NEAR(std::fabs(passes[0][0][2] - 0.02), 0.027, 1e-9);
  }
}

TEST(PocheOuvertureOffsets, OpeningAllRoundAnIsland) {
  // A 60 x 40 outline open all round with a round island of radius 10 at (30, 20). Tool 10,
  // allowance 0.5, clearance 2, step 50 %. The boundary is the outline pushed out by
  // R + allowance and the island grown by the allowance, so the first ring runs on the outline
  // itself and round the island at 10.5 + 5.5 = 16 mm.
  auto ilot = tc::Profile(2, {tc::Arc(-1, 0.04, 0.02, 0.03, 0.02),
                              tc::Arc(-1, 0.02, 0.02, 0.03, 0.02), tc::Line(0.04, 0.02)});
  struct Case {
    bool horaire;
    std::vector<Record> contour;
  };
  const std::vector<Case> cases = {
      {true, {tc::Line(0, 0), tc::Line(0, 0.04), tc::Line(0.06, 0.04), tc::Line(0.06, 0),
              tc::Line(0, 0)}},
      {false, {tc::Line(0, 0), tc::Line(0.06, 0), tc::Line(0.06, 0.04), tc::Line(0, 0.04),
               tc::Line(0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horaire);
    auto o = Geom(tc::Build(tc::Profile(5, c.contour)));
    auto w = Geom(tc::Build(ilot));
    rt::MsgBoxRecorder boxes;
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    ASSERT_EQ(MillingTestAccess::PocheOuvertureTotale(t, *o, *w, v, 2, 0.5, 10, 50), -1);
    EXPECT_EQ(boxes.Count(), 0u);
    rt::ValueCollection& r = rt::Obj(v->colGeom);
    EXPECT_EQ(Join(tc::CheckStructure(r)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(r, *tc::Build(ilot), 0.0055, 1)), "");
    // The island keeps its allowance twice (walls grown by it, then the rings' own).
    EXPECT_LE(Couverture(r, 0.0, 0.0, 0.06, 0.04, 0.005,
                         [](double x, double y) { return std::hypot(x - 0.03, y - 0.02) > 0.011; }),
              1e-6);
    // The passes carry the opening's marker values.
    EXPECT_EQ(r.Item(3), 5);
    const auto passes = Passes(r);
    ASSERT_EQ(passes.size(), 4u);
    // The outline itself, entered from 7 mm outside it.
    ExpectTourDuContour(passes[0], 0);
    // Round the island at 16 mm, no approach.
    ASSERT_EQ(passes[1].size(), 3u);
    for (const Record& q : passes[1])
      EXPECT_NEAR(std::hypot(q[1] - 0.03, q[2] - 0.02), 0.016, 1e-9);
  }
}

TEST(PocheOuvertureOffsets, NoRoomForTheToolIsAnsweredWithoutABox) {
  // The strategy contours the walls instead and says so only once they are contoured.
  struct Cas {
    const char* nom;
    rt::Values ouvertures, parois;
    double surep, D;
  };
  const Cas cas[] = {
      // 8 mm between the walls for a 10 mm tool: the probe finds nothing.
      {"straight 8 mm",
       Assemble({tc::Profile(5, {tc::Line(0.05, 0), tc::Line(0.05, 0.008)}),
                 tc::Profile(5, {tc::Line(0, 0.008), tc::Line(0, 0)})}),
       Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.05, 0)}),
                 tc::Profile(3, {tc::Line(0.05, 0.008), tc::Line(0, 0.008)})}),
       0, 10},
      // An L 11 mm wide, open at both ends, for a 12 mm tool with 0.3 mm allowance: only its
      // outer corner holds the tool (a disc tangent to both outer walls and through the inner
      // corner has radius 11 sqrt2 / (1 + sqrt2) = 6.44 mm > 6.3), and no opening reaches it
      // through 11 mm: nothing of it can be entered.
      {"L 11 mm",
       Assemble({tc::Profile(5, {tc::Line(0.07, 0.03), tc::Line(0.059, 0.03)}),
                 tc::Profile(5, {tc::Line(0, 0.011), tc::Line(0, 0)})}),
       Assemble({tc::Profile(3, {tc::Line(0, 0), tc::Line(0.07, 0), tc::Line(0.07, 0.03)}),
                 tc::Profile(3, {tc::Line(0.059, 0.03), tc::Line(0.059, 0.011), tc::Line(0, 0.011)})}),
       0.3, 12},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto o = Geom(c.ouvertures);
    auto w = Geom(c.parois);
    rt::MsgBoxRecorder boxes;
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    EXPECT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, c.surep, c.D, 50), ClassTraj::kVidageVide);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(rt::Obj(v->colGeom).Count(), 0);
  }
}

TEST(PocheOuvertureOffsets, AChamberBeyondANeckTooNarrowForTheToolIsNotEntered) {
  // The procedure itself shows nothing: the strategy names what it leaves (ZonesNonAtteintes,
  // below; the box: PocheOuverte.AChamberBeyondANeckIsNamedWithWhereWhyAndWhatToDo).
  // A bay 28 wide (x 0 .. 28, y 0 .. 30) open at both ends (y 0 and y 30), a neck 8 mm wide
  // (y 10 .. 18) from x 28 to 48 in its side, then a closed 30 x 30 chamber: tool 10, no
  // allowance, clearance 2, step 50 %. The offset rings split at the neck: those of the bay
  // stop 3 mm short of it (5 mm from its corners (28, 10) and (28, 18) at y 14:
  // x = 28 - sqrt(5^2 - 4^2) = 25), those of the chamber 3 mm past it, at x = 51. No opening
  // reaches the chamber: its rings would be entered by plunging into the uncut stock all round
  // them, and are left out. The bay keeps its two rings: the first, x 5 .. 25, y -2 .. 32 (the
  // openings pushed out 7 mm), entered from 7 mm outside an opening; the second, 10 mm from the
  // walls, x 10 .. 28 - sqrt(10^2 - 4^2) = 18.83, y 3 .. 27, inside it.
  auto o = Geom(Assemble({tc::Profile(5, {tc::Line(0.028, 0.03), tc::Line(0, 0.03)}),
                          tc::Profile(5, {tc::Line(0, 0), tc::Line(0.028, 0)})}));
  const auto murs = Assemble(
      {tc::Profile(3, {tc::Line(0.028, 0), tc::Line(0.028, 0.01), tc::Line(0.048, 0.01), tc::Line(0.048, 0),
                       tc::Line(0.078, 0), tc::Line(0.078, 0.03), tc::Line(0.048, 0.03), tc::Line(0.048, 0.018),
                       tc::Line(0.028, 0.018), tc::Line(0.028, 0.03)}),
       tc::Profile(3, {tc::Line(0, 0.03), tc::Line(0, 0)})});
  auto w = Geom(murs);
  rt::MsgBoxRecorder boxes;
  GeomPtr v = std::make_shared<ClassGeom>();
  ClassTraj t;
  ASSERT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, 0, 10, 50), -1);
  EXPECT_EQ(boxes.Count(), 0u);
  rt::ValueCollection& c = rt::Obj(v->colGeom);
  EXPECT_EQ(Join(tc::CheckStructure(c)), "");
  EXPECT_EQ(Join(tc::CheckNoGouge(c, *murs, 0.005, 1)), "");
  const auto passes = Passes(c);
  ASSERT_EQ(passes.size(), 2u);
  // The extent of each ring, the first without its entry and exit.
  double lo[2][2] = {{1, 1}, {1, 1}}, hi[2][2] = {{-1, -1}, {-1, -1}};
  for (size_t k = 0; k < 2; ++k) {
    const size_t bord = k == 0 ? 1 : 0;
    for (size_t i = bord; i + bord < passes[k].size(); ++i)
      for (int a = 0; a < 2; ++a) {
        lo[k][a] = std::min(lo[k][a], passes[k][i][1 + a]);
        hi[k][a] = std::max(hi[k][a], passes[k][i][1 + a]);
      }
  }
  EXPECT_NEAR(std::fabs(passes[0][0][2] - 0.015), 0.022, 1e-9);
  EXPECT_NEAR(lo[0][0], 0.005, 1e-9);
  EXPECT_NEAR(hi[0][0], 0.025, 1e-6);
  EXPECT_NEAR(lo[0][1], -0.002, 1e-9);
  EXPECT_NEAR(hi[0][1], 0.032, 1e-9);
  EXPECT_NEAR(lo[1][0], 0.01, 1e-9);
  EXPECT_NEAR(hi[1][0], 0.028 - std::sqrt(0.01 * 0.01 - 0.004 * 0.004), 1e-6);
  EXPECT_NEAR(lo[1][1], 0.003, 1e-9);
  EXPECT_NEAR(hi[1][1], 0.027, 1e-9);
  // What is left is the chamber: the tool's centre fits there from x 48 + 3 = 51 (between the
  // neck's corners) to 78 - 5 = 73, y 5 .. 25; grown back by the radius, x 46 .. 78, y 0 .. 30.
  auto o2 = Geom(Assemble({tc::Profile(5, {tc::Line(0.028, 0.03), tc::Line(0, 0.03)}),
                           tc::Profile(5, {tc::Line(0, 0), tc::Line(0.028, 0)})}));
  auto w2 = Geom(murs);
  const auto zones = ZonesNonAtteintes(*o2, *w2, c, 2, 0, 10);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_NEAR(zones[0].xMin, 0.046, 1e-7);
  EXPECT_NEAR(zones[0].xMax, 0.078, 1e-7);
  EXPECT_NEAR(zones[0].yMin, 0, 1e-7);
  EXPECT_NEAR(zones[0].yMax, 0.03, 1e-7);
}

TEST(PocheOuverte, AChamberBeyondANeckIsNamedWithWhereWhyAndWhatToDo) {
  // A plate's floor 10 deep (z -10): a bay x 10 .. 38 open at both ends (y 0 and 50), a neck 11
  // wide (y 18.5 .. 29.5) from x 38 to 58, a closed chamber x 58 .. 88, y 10 .. 40. Roughed with
  // 0.3 mm on the walls in levels of 4. The D12 with its allowance needs 12.6 mm: its centre
  // stays 6.3 from the neck's corners, so the bay's passes stop at x 38 - sqrt(6.3^2 - 5.5^2)
  // = 34.928 and the chamber's region starts at 58 + 3.072 = 61.072; grown back by 6.3, what the
  // roughing leaves is x 54.772 .. 88, y 10 .. 40, said once for the three levels, in the
  // program's frame (the origin's shift taken off). A D10 (10.6 mm) goes through the neck: no
  // word, its passes reach the chamber's far side (88 - 5.3 = 82.7).
  auto P = [](double x, double y) { return tc::Line(x / 1000, y / 1000, -0.01); };
  const double bout = std::sqrt(6.3 * 6.3 - 5.5 * 5.5);
  struct Cas {
    double D, origineX, origineY;
    const char* zone;  // "" when nothing is left
    double xMax;       // mm, the passes' farthest x
  };
  const Cas cas[] = {
      {12, 0, 0, "De X 54.772 à X 88, de Y 10 à Y 40", 38 - bout},
      {12, 10, -5, "De X 44.772 à X 78, de Y 15 à Y 45", 38 - bout},
      {10, 0, 0, "", 82.7},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.D);
    SCOPED_TRACE(c.origineX);
    auto g = Assemble({tc::Profile(3, {P(38, 0), P(38, 18.5), P(58, 18.5), P(58, 10), P(88, 10), P(88, 40), P(58, 40),
                                       P(58, 29.5), P(38, 29.5), P(38, 50)}),
                       tc::Profile(5, {P(38, 50), P(10, 50)}), tc::Profile(3, {P(10, 50), P(10, 0)}),
                       tc::Profile(5, {P(10, 0), P(38, 0)})});
    auto op = OuverteOp();
    op->NomOper = "POCHE EBAUCHE";
    op->NomEU = "PLATINE";
    op->SurepXY = 0.3;
    auto out = Outil(c.D);
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    t.PocheOuverte(*op, g, *out, c.origineX, c.origineY);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Levels(*op->colTrajet).size(), 3u);
    double xMax = -1;
    for (const Record& r : Vertices(*op->colTrajet)) xMax = std::max(xMax, r[1] * 1000);
    EXPECT_NEAR(xMax, c.xMax, 1e-3);
    if (!*c.zone) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "AVERTISSEMENT ARDEL");
    EXPECT_EQ(boxes.calls[0].text, std::string("POCHE EBAUCHE PLATINE\r\nZONE NON EBAUCHEE\r\n") + c.zone +
                                       "\r\nAucune ouverture ne l'atteint : le passage qui y mène est plus étroit que "
                                       "l'outil D12 avec sa surépaisseur (12.6 mm)\r\nChoisir un outil d'ébauche plus "
                                       "petit, ou ébaucher cette zone dans une poche à part");
  }
}

TEST(PocheOuvertureOffsets, RoundOpeningEnteredAlongItsRadius) {
  // A 30 x 40 U whose open side is a half circle of radius 20 about (30, 20), bulging out;
  // an island keeps the pocket on the offset road. Tool 10, no allowance, clearance 2. The
  // boundary runs on past the ends of the walls (x = 30) onto the opening pushed out to
  // radius 27, so the first ring goes round each wall end at 5 mm and on a radius of
  // 27 - 5 = 22 mm. It first meets the opening where it goes round a wall end: circles of
  // radius 5 about (30, 0) or (30, 40) and of radius 20 about (30, 20) cross 19.375 mm from
  // the opening's centre, at x = 30 + sqrt(5^2 - 0.625^2). The pass starts there and is entered
  // from 7 mm further out along the opening's radius. Counter-clockwise and clockwise alike.
  const double xc = 0.03 + std::sqrt(0.005 * 0.005 - 0.000625 * 0.000625);
  auto ilot = tc::Profile(2, {tc::Arc(-1, 0.017, 0.02, 0.015, 0.02),
                              tc::Arc(-1, 0.013, 0.02, 0.015, 0.02), tc::Line(0.017, 0.02)});
  for (bool horaire : {false, true}) {
    SCOPED_TRACE(horaire);
    auto murs = horaire ? tc::Profile(4, {tc::Line(0.03, 0), tc::Line(0, 0), tc::Line(0, 0.04),
                                          tc::Line(0.03, 0.04)})
                        : tc::Profile(3, {tc::Line(0.03, 0.04), tc::Line(0, 0.04), tc::Line(0, 0),
                                          tc::Line(0.03, 0)});
    auto ouverture = horaire ? tc::Profile(5, {tc::Arc(-1, 0.03, 0.04, 0.03, 0.02),
                                               tc::Line(0.03, 0)})
                             : tc::Profile(5, {tc::Arc(1, 0.03, 0, 0.03, 0.02),
                                               tc::Line(0.03, 0.04)});
    auto o = Geom(tc::Build(ouverture));
    auto w = Geom(Assemble({murs, ilot}));
    rt::MsgBoxRecorder boxes;
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    ASSERT_EQ(MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, 0, 10, 50), -1);
    EXPECT_EQ(boxes.Count(), 0u);
    rt::ValueCollection& c = rt::Obj(v->colGeom);
    EXPECT_EQ(Join(tc::CheckStructure(c)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(c, *Assemble({murs, ilot}), 0.005, 1)), "");
    const auto p = Passes(c).at(0);
    ASSERT_GE(p.size(), 5u);
    // P0 on the opening, near one wall end.
    EXPECT_NEAR(p[1][1], xc, 1e-9);
    EXPECT_NEAR(std::fabs(p[1][2] - 0.02), 0.019375, 1e-9);
    EXPECT_NEAR(std::hypot(p[1][1] - 0.03, p[1][2] - 0.02), 0.02, 1e-12);
    // Q 7 mm out along the radius through P0; the pass comes back to P0 and leaves to Q.
    EXPECT_NEAR(p[0][1], 0.03 + (xc - 0.03) * 0.027 / 0.02, 1e-9);
    EXPECT_NEAR(p[0][2], 0.02 + (p[1][2] - 0.02) * 0.027 / 0.02, 1e-9);
    EXPECT_NEAR(p[p.size() - 2][1], p[1][1], 1e-12);
    EXPECT_NEAR(p[p.size() - 2][2], p[1][2], 1e-12);
    EXPECT_NEAR(p.back()[1], p[0][1], 1e-12);
    EXPECT_NEAR(p.back()[2], p[0][2], 1e-12);
    // The ring's arcs: 5 mm round a wall end, or 22 mm from the opening's centre.
    int grands = 0;
    for (const Record& r : p) {
      if (r[0] == 0) continue;
      const double rho = std::hypot(r[1] - r[5], r[2] - r[6]);
      if (r[5] == 0.03 && r[6] == 0.02) {
        EXPECT_NEAR(rho, 0.022, 1e-9);
        ++grands;
      } else {
        EXPECT_NEAR(rho, 0.005, 1e-9);
        EXPECT_NEAR(r[5], 0.03, 1e-12);
        EXPECT_NEAR(std::fabs(r[6] - 0.02), 0.02, 1e-12);
      }
    }
    EXPECT_GE(grands, 1);
  }
}

TEST(PocheOuvertureOffsets, FailuresAreReportedWithTheirStep) {
  // A step-over of 0 leaves the offset engine without a step (error 5); an all-round opening
  // with no wall gives no wall offset. Each procedure reports under its own step and answers 0.
  struct Case {
    bool totale;
    double pas;
    std::string texte;
  };
  const std::vector<Case> cases = {
      {false, 0, "Poche à Ouvertures Multiples\r\nArgument ou appel de procédure incorrect"},
      {true, 50,
       "Poche à Ouverture Totale\r\nLa poche n'a aucune paroi à décaler : la poche n'est pas vidée par décalages "
       "successifs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texte);
    GeomPtr o, w;
    if (c.totale) {
      o = Geom(tc::Build(tc::Profile(5, {tc::Line(0, 0), tc::Line(0.06, 0), tc::Line(0.06, 0.04),
                                         tc::Line(0, 0.04), tc::Line(0, 0)})));
      w = std::make_shared<ClassGeom>();
    } else {
      DeuxCotes p = PocheDeuxCotes(false);
      o = p.ouvertures;
      w = p.parois;
    }
    rt::MsgBoxRecorder boxes;
    GeomPtr v = std::make_shared<ClassGeom>();
    ClassTraj t;
    const int r = c.totale
                      ? MillingTestAccess::PocheOuvertureTotale(t, *o, *w, v, 2, 0.5, 10, c.pas)
                      : MillingTestAccess::PocheOuverturesMultiples(t, *o, *w, v, 2, 0.5, 10,
                                                                    c.pas);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.calls[0].text, c.texte);
    EXPECT_EQ(boxes.calls[0].Icon(), rt::vbCritical);
    EXPECT_EQ(rt::Obj(v->colGeom).Count(), 0);
  }
}

TEST(PocheOuverte, SingleOpeningPassesRunOutPastTheOpening) {
  // A 60 x 40 U open on the right, whatever the sense of its walls and their kind. Tool 10, no
  // allowance, clearance 2, step 50 %, one level (Passe 0). The outer limit of the opening lies
  // R + GardeAccoste = 7 mm beyond it, at x = 67; the passes are the walls offset by 5, 10 and
  // 15 mm, cut there, the innermost first; each is plunged 2 mm above its start, outside the
  // part, and left to the clearance height 12 mm.
  struct Case {
    bool horaire;
    int kind;
  };
  for (const Case& c : std::vector<Case>{{true, 3}, {false, 3}, {false, 4}, {true, 4}}) {
    SCOPED_TRACE(c.horaire * 10 + c.kind);
    auto murs = c.horaire ? tc::Profile(c.kind, {tc::Line(0.06, 0), tc::Line(0, 0),
                                                 tc::Line(0, 0.04), tc::Line(0.06, 0.04)})
                          : tc::Profile(c.kind, {tc::Line(0.06, 0.04), tc::Line(0, 0.04),
                                                 tc::Line(0, 0), tc::Line(0.06, 0)});
    auto ouv = c.horaire ? tc::Profile(5, {tc::Line(0.06, 0.04), tc::Line(0.06, 0)})
                         : tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0.06, 0.04)});
    auto g = Assemble({murs, ouv});
    auto op = OuverteOp();
    op->Passe = 0;
    auto out = Outil(10);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(op->Typoper, 23);
    const rt::ValueCollection& r = *op->colTrajet;
    EXPECT_EQ(Join(tc::CheckStructure(r)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(r, *tc::Build(murs), 0.005, 1)), "");
    auto lvl = Niveau(r, 0);
    EXPECT_LE(Couverture(*lvl, 0.0, 0.0, 0.06, 0.04, 0.005,
                         [](double x, double y) {
                           return !(x < 0.005 && (y < 0.005 || y > 0.035));
                         }),
              1e-6);
    const auto passes = Passes(r);
    ASSERT_EQ(passes.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const double e = 0.015 - 0.005 * k;  // offset from the walls
      std::vector<std::array<double, 2>> pts = {
          {0.067, e}, {e, e}, {e, 0.04 - e}, {0.067, 0.04 - e}};
      // The walls' direction decides which end a pass starts from.
      if (passes[k].size() == 6 && passes[k][1][2] > 0.02) std::reverse(pts.begin(), pts.end());
      std::vector<std::array<double, 2>> all = {pts.front()};
      all.insert(all.end(), pts.begin(), pts.end());
      all.push_back(pts.back());
      ExpectPoints(passes[k], all);
      EXPECT_NEAR(passes[k].front()[3], 0.002, 1e-12);
      EXPECT_NEAR(passes[k].back()[3], 0.012, 1e-12);
    }
  }
}

TEST(PocheOuverte, GapInTheOutlineClearedByOffsetRings) {
  // A 40 x 30 pocket open on the right with a round island, whose left side is missing: the
  // calculator cannot close the outline, so the offset rings take over and join the walls
  // straight across the gap. Tool 6, no allowance, clearance 2: the first ring runs 3 mm
  // inside the walls and the gap and 5 - 3 = 2 mm past the opening (x 3 .. 42, y 3 .. 27); it
  // crosses the opening and is entered 5 mm outside it at every level.
  auto bas = tc::Profile(3, {tc::Line(0, 0), tc::Line(0.04, 0)});
  auto haut = tc::Profile(3, {tc::Line(0.04, 0.03), tc::Line(0, 0.03)});
  auto ilot = tc::Profile(2, {tc::Arc(-1, 0.023, 0.015, 0.02, 0.015),
                              tc::Arc(-1, 0.017, 0.015, 0.02, 0.015), tc::Line(0.023, 0.015)});
  auto g = Assemble({bas, tc::Profile(5, {tc::Line(0.04, 0), tc::Line(0.04, 0.03)}), haut, ilot});
  auto op = OuverteOp();
  auto out = Outil(6);
  rt::MsgBoxRecorder boxes;
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Typoper, 23);
  EXPECT_EQ(boxes.Count(), 0u);
  const rt::ValueCollection& r = *op->colTrajet;
  EXPECT_EQ(Join(tc::CheckStructure(r)), "");
  EXPECT_TRUE(tc::SameValues(r, *op->colTrajet2));
  auto gap = tc::Profile(3, {tc::Line(0, 0.03), tc::Line(0, 0)});
  EXPECT_EQ(Join(tc::CheckNoGouge(r, *Assemble({bas, haut, ilot, gap}), 0.003, 0.01 - 1e-9)), "");
  // Depth 10 in passes of 4: three levels of 10/3 mm.
  const auto z = Levels(r);
  ASSERT_EQ(z.size(), 3u);
  const auto passes = Passes(r);
  int entrees = 0;
  for (const auto& p : passes) {
    // plunge, Q, P0 ... P0, Q, retract
    if (p.size() < 6 || std::fabs(p[1][1] - 0.045) > 1e-9) continue;
    ++entrees;
    EXPECT_NEAR(p[0][1], 0.045, 1e-9);  // plunged above Q
    EXPECT_NEAR(p[2][1], 0.04, 1e-9);   // P0 on the opening
    EXPECT_NEAR(p[2][2], p[1][2], 1e-12);
    EXPECT_GT(p[0][3], p[1][3]);
    EXPECT_NEAR(p[p.size() - 3][1], 0.04, 1e-9);
    EXPECT_NEAR(p[p.size() - 2][1], 0.045, 1e-9);
  }
  EXPECT_EQ(entrees, 3);  // the first ring at each level
  EXPECT_LE(Couverture(*Niveau(r, 0), 0.0, 0.0, 0.04, 0.03, 0.003,
                       [](double x, double y) {
                         const bool coin = x < 0.003 && (y < 0.003 || y > 0.027);
                         return !coin && std::hypot(x - 0.02, y - 0.015) > 0.003;
                       }),
            1e-6);
}

TEST(PocheOuverte, OpeningAllRoundWithNothingInside) {
  // A closed opening and no wall goes to the total-opening clearing. Without allowance the
  // walls' offset is an empty copy and the rings clear the outline, the first one on the
  // outline itself, entered R + GardeAccoste = 7 mm outside it. With an allowance there is no
  // wall to offset: the clearing reports under its step and the operation becomes a
  // contouring.
  for (double surep : {0.0, 0.5}) {
    SCOPED_TRACE(surep);
    auto g = tc::Build(tc::Profile(5, {tc::Line(0, 0), tc::Line(0, 0.04), tc::Line(0.06, 0.04),
                                       tc::Line(0.06, 0), tc::Line(0, 0)}));
    auto op = OuverteOp();
    op->SurepXY = surep;
    op->Passe = 0;
    auto out = Outil(10);
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    if (surep == 0) {
      ASSERT_EQ(op->Etat, 0);
      EXPECT_EQ(op->Typoper, 23);
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
      EXPECT_LE(Couverture(*Niveau(*op->colTrajet, 0), 0.0, 0.0, 0.06, 0.04, 0.005,
                           [](double, double) { return true; }),
                1e-6);
      const auto p = Passes(*op->colTrajet).at(0);
      ExpectTourDuContour(p, 1);
      EXPECT_NEAR(p.front()[3], 0.002, 1e-12);
      EXPECT_NEAR(p.back()[3], 0.012, 1e-12);
      continue;
    }
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.calls[0].text,
              "Poche à Ouverture Totale\r\nLa poche n'a aucune paroi à décaler : la poche n'est pas vidée par décalages "
              "successifs");
    EXPECT_EQ(op->Typoper, 15);
    EXPECT_EQ(op->Accostage, 1);
    const Record m = Records(*g)[0];
    EXPECT_EQ(m[1], 1);
    EXPECT_EQ(m[5], 1);
    EXPECT_EQ(m[6], 50);
  }
}

TEST(PocheOuverte, SingleOpeningBetweenLeaningWalls) {
  // The opening (60, 0) to (90, 0), 30 mm wide, and walls from (90, 0) to (90 + e, 30), across
  // to (60 - e, 30) and back to (60, 0). Tool 12, 0.3 mm on the walls, step 50 %, clearance
  // 2 (R + 2 = 8 mm beyond the opening, y -8). The leaning walls are 31.048 mm long,
  // cos = 30 / 31.048 = 0.966235, sin = 8 / 31.048 = 0.257663; d from such a wall, at height
  // y, x = 90 + e y / 30 - d / 0.966235 (and 150 less that on the other side).
  // Leaning in (e -8, 14 mm wide at the back): passes offset from the walls by 6.3 and 12.3,
  // innermost first, the walls run on as they lean out to y -8 (x 85.613 at 6.3, 79.404 at
  // 12.3); at 12.3 the two sides meet at x 75 before the back, at y (90 - 12.7298 - 75) /
  // (8 / 30) = 8.513; at 18.3 nothing is left.
  // Leaning out (e 8, 46 mm wide at the back): passes from the walls out through the opening
  // would leave the back's middle uncut; the pocket is cleared by rings 6.3 and 12.3 inside
  // the walls and the opening pushed 8 out (y -8), each entered from 8 beyond the opening below
  // its point nearest it. The first rounds the opening's corners at 6.3 (to 90 - 0.966235 *
  // 6.3, 0.257663 * 6.3), runs 6.3 inside the walls (x 89.800 at the back, y 23.7) and 1.7
  // beyond the opening (y -8 + 6.3); the second has its bottom at y -8 + 12.3 = 4.3 (x 78.417,
  // 12.36 from the corner, and 71.583) and its top at y 17.7 (x 81.990 and 68.010).
  struct Case {
    double evase;
    std::vector<std::vector<std::array<double, 2>>> passes;  // mm, in their order
  };
  const std::vector<Case> cases = {
      {8,
       {{{83.7, -8}, {83.7, 0}, {83.9127, 1.6233}, {89.7998, 23.7}, {60.2002, 23.7}, {66.0873, 1.6233}, {66.3, 0},
         {66.3, -1.7}, {83.7, -1.7}, {83.7, 0}, {83.7, -8}},
        {{71.5831, -8}, {71.5831, 4.3}, {78.4169, 4.3}, {81.9902, 17.7}, {68.0098, 17.7}, {71.5831, 4.3},
         {71.5831, -8}}}},
      {-8,
       {{{79.4035, -8}, {75, 8.5132}, {70.5965, -8}},
        {{85.6132, -8}, {77.1602, 23.7}, {72.8398, 23.7}, {64.3868, -8}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evase);
    const double e = c.evase / 1000;
    auto murs = tc::Profile(4, {tc::Line(0.09, 0), tc::Line(0.09 + e, 0.03), tc::Line(0.06 - e, 0.03),
                                tc::Line(0.06, 0)});
    auto g = Assemble({tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0.09, 0)}), murs});
    auto op = OuverteOp();
    op->Passe = 0;
    op->SurepXY = 0.3;
    auto out = Outil(12);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(op->Typoper, 23);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *tc::Build(murs), 0.0063, 1)), "");
    // Every point of the pocket 6.3 or more from the walls lies under the tool.
    auto paroi = tc::Build(murs);
    EXPECT_LE(Couverture(*Niveau(*op->colTrajet, 0), 0.05, 0.0, 0.1, 0.03, 0.006,
                         [&](double x, double y) {
                           return x > 0.06 - e * y / 0.03 && x < 0.09 + e * y / 0.03 &&
                                  tc::DistanceToPath(*paroi, x, y) >= 0.0063;
                         }),
              1e-6);
    const auto passes = Passes(*op->colTrajet);
    ASSERT_EQ(passes.size(), c.passes.size());
    for (size_t k = 0; k < passes.size(); ++k) {
      SCOPED_TRACE(k);
      // Plunged above the entry, left at the clearance height; in between, the points worked
      // out above in their order (the engine may split an arc round a corner in two).
      const auto& p = passes[k];
      ASSERT_GE(p.size(), c.passes[k].size() + 2);
      EXPECT_NEAR(p.front()[3], 0.002, 1e-12);
      EXPECT_NEAR(p.back()[3], 0.012, 1e-12);
      size_t j = 1;
      for (const auto& q : c.passes[k]) {
        while (j + 1 < p.size() && std::hypot(p[j][1] * 1000 - q[0], p[j][2] * 1000 - q[1]) > 1e-3) ++j;
        EXPECT_LT(j + 1, p.size()) << q[0] << " " << q[1];
      }
      EXPECT_NEAR(p[1][1] * 1000, c.passes[k].front()[0], 1e-3);
      EXPECT_NEAR(p[p.size() - 2][1] * 1000, c.passes[k].back()[0], 1e-3);
    }
  }
}

TEST(PocheOuverte, IslandBetweenLeaningWalls) {
  // The same opening and walls leaning in or out, with an island of radius 3 at (75, 12),
  // cleared by the calculator with a Ø4 leaving 0.3: every move at the level, the straight
  // entries and exits beyond the opening included, keeps the tool centre 2.3 mm from the
  // walls and the island (entered straight from the opening, a pass behind the island came
  // within 0.074 mm of it with the walls leaning in, one beside it within 2.13 of a wall's end
  // with the walls leaning out by 20).
  for (double evase : {-8.0, 0.0, 8.0, 20.0}) {
    SCOPED_TRACE(evase);
    const double e = evase / 1000;
    auto murs = tc::Profile(4, {tc::Line(0.09, 0), tc::Line(0.09 + e, 0.03), tc::Line(0.06 - e, 0.03),
                                tc::Line(0.06, 0)});
    auto ilot = tc::Profile(2, {tc::Arc(-1, 0.078, 0.012, 0.075, 0.012), tc::Arc(-1, 0.072, 0.012, 0.075, 0.012),
                                tc::Line(0.078, 0.012)});
    auto g = Assemble({tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0.09, 0)}), murs, ilot});
    auto op = OuverteOp();
    op->Passe = 0;
    op->SurepXY = 0.3;
    auto out = Outil(4);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(op->Typoper, 23);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(*op, *Assemble({murs, ilot}), 0.0023, 0.001)), "");
  }
}


TEST(PocheOuverte, PocketWideningBehindItsOpeningIsClearedToItsMiddle) {
  // Opening (60, 0) to (90, 0), walls leaning out by 10 over 30 (50 wide at the back), a Ø6
  // leaving 0.3, step 50 %. Passes offset from the walls by 3.3, 6.3, 9.3 and 12.3 and run out
  // through the opening reach no farther than 12.3 + 3 = 15.3 from the walls; (75, 12) lies
  // (15 * 30 + 12 * 10) / 31.623 = 18.02 from either wall and 18 from the back: it is cleared
  // by rings entered from beyond the opening, and nothing comes nearer than 3.3 to a wall.
  auto murs = tc::Profile(4, {tc::Line(0.09, 0), tc::Line(0.1, 0.03), tc::Line(0.05, 0.03), tc::Line(0.06, 0)});
  auto g = Assemble({tc::Profile(5, {tc::Line(0.06, 0), tc::Line(0.09, 0)}), murs});
  auto op = OuverteOp();
  op->Passe = 0;
  op->SurepXY = 0.3;
  auto out = Outil(6);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Typoper, 23);
  auto paroi = tc::Build(murs);
  EXPECT_EQ(Join(tc::CheckNoGouge(*op, *paroi, 0.0033, 1)), "");
  const auto niveau = Niveau(*op->colTrajet, 0);
  EXPECT_LE(tc::DistanceToPath(*niveau, 0.075, 0.012), 0.003);
  EXPECT_LE(Couverture(*niveau, 0.05, 0.0, 0.1, 0.03, 0.003,
                       [&](double x, double y) {
                         return x > 0.06 - y / 3 && x < 0.09 + y / 3 && tc::DistanceToPath(*paroi, x, y) >= 0.0033;
                       }),
            1e-6);
}


TEST(PocheOuverte, ASlotAHairWiderThanTheToolIsRoughedAlongItsMiddle) {
  // A slot 12.7 wide (y 33.65 .. 46.35) from its opening at x 0 to its end wall at x 70, floor
  // at z -10, roughed in one level by a D12 keeping 0.3 mm from the walls: the tool needs
  // 12.6 mm, the slot gives it 0.1 mm of play. The walls offset by 6.3 are a U 0.1 mm wide
  // about y 40: along y 39.95 from the opening pushed out by R + 2 = 8 mm (x -8) to
  // 70 - 6.3 = 63.7 at the end wall, across to y 40.05 and back out to x -8; plunged 2 mm above
  // the floor and left at the clearance height 12 mm above it. Nothing is said: the slot is
  // roughed from end to end. Both senses of the walls (the sense decides which side the pass
  // goes in by).
  auto P = [](double x, double y) { return tc::Line(x / 1000, y / 1000, -0.01); };
  for (const bool horaire : {false, true}) {
    SCOPED_TRACE(horaire);
    auto murs = horaire ? tc::Profile(3, {P(0, 46.35), P(70, 46.35), P(70, 33.65), P(0, 33.65)})
                        : tc::Profile(3, {P(0, 33.65), P(70, 33.65), P(70, 46.35), P(0, 46.35)});
    auto ouv = horaire ? tc::Profile(5, {P(0, 33.65), P(0, 46.35)}) : tc::Profile(5, {P(0, 46.35), P(0, 33.65)});
    auto g = Assemble({murs, ouv});
    auto op = OuverteOp();
    op->NomOper = "POCHE EBAUCHE";
    op->NomEU = "RAINURE";
    op->SurepXY = 0.3;
    op->Passe = 0;
    auto out = Outil(12);
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    ASSERT_EQ(op->Etat, 0);
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
    const rt::ValueCollection& r = *op->colTrajet;
    EXPECT_EQ(Join(tc::CheckStructure(r)), "");
    EXPECT_EQ(Join(tc::CheckNoGouge(r, *tc::Build(murs), 0.0063, 1)), "");
    const auto passes = Passes(r);
    ASSERT_EQ(passes.size(), 1u);
    std::vector<std::array<double, 2>> u = {{-0.008, 0.03995}, {0.0637, 0.03995}, {0.0637, 0.04005}, {-0.008, 0.04005}};
    if (horaire) std::reverse(u.begin(), u.end());
    std::vector<std::array<double, 2>> all = {u.front()};
    all.insert(all.end(), u.begin(), u.end());
    all.push_back(u.back());
    ExpectPoints(passes[0], all);
    EXPECT_NEAR(passes[0].front()[3], -0.008, 1e-12);
    EXPECT_NEAR(passes[0].back()[3], 0.002, 1e-12);
  }
}

// An open pocket whose outline is a wall with no opening (what a round picked alone gave), or an
// opening with no wall: the passes offset from the walls and run out through the opening have
// nothing to run along or out through. Refused, saying which is missing and what to pick; no
// text of the run time (a missing object, an index out of the selection) reaches a box.
TEST(PocheOuverte, AnOutlineWithoutOpeningOrWallIsRefusedSayingWhich) {
  struct Cas {
    int kind;  // of the one profile: 3 a wall, 5 an opening
    const char* manque;
  };
  for (const Cas c : {Cas{3, "ouverture par où sortir"}, Cas{5, "paroi le long de laquelle passer"}}) {
    SCOPED_TRACE(c.kind);
    rt::MsgBoxRecorder boxes;
    auto g = Assemble({tc::Profile(c.kind, {tc::Line(0, 0), tc::Line(0.05, 0)})});
    auto op = OuverteOp();
    op->NomOper = "POCHE EBAUCHE";
    op->NomEU = "POCHE OUVERTE";
    auto out = Outil(10);
    ClassTraj t;
    t.PocheOuverte(*op, g, *out);
    EXPECT_EQ(op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, std::string("POCHE OUVERTE NON TRAITEE\r\nLe contour de l'entité n'a aucune ") + c.manque +
                                     " : sélectionner le fond de la poche pour que son contour soit reconnu"
                                     "\r\nOpération non traitée");
    EXPECT_EQ(boxes.Last().title, "ARDEL  : POCHE EBAUCHE POCHE OUVERTE");
  }
}

// A ledge's top 20 x 4 (x 0 .. 20, y 0 .. 4, floor z 0) against a wall along y 0 (the part behind
// it, y <= 0, stands to the top), open on its three other sides, 10 deep. Beyond its opening the
// part rises again: a block x <= -3, y >= 8 standing 5 above the floor, its corner 4 from the
// ledge's (0, 4), less than the D12 and twice its 0.3 allowance (12.6) from the wall. Levels of 4
// (three: 6.667, 3.333, 0), clearance 2, step 50 %: the opening pushed out 8, one pass along the
// wall 6.3 off it, y 6.3, from x -sqrt(8^2 - 2.3^2) = -7.662 to 27.662. Over the wall the part is
// looked for 6.25 about it (0.05 kept for the wall itself): the tool meets the block's corner
// (-3, 8) while x + 3 < sqrt(6.25^2 - 1.7^2) = 6.014. At the two lower levels the pass is cut there,
// at x 3.014, and entered from its other end beyond the opening, x 27.662; the top level keeps it
// whole. Left: the ledge's corner by the block, the points 0.3 off the wall or more that the cut
// pass passes 6 + 0.05 off or more: X 0 to 3.014 - sqrt(6.05^2 - 6^2) = 2.238 (on y 0.3), Y 0.3 to
// 6.3 - sqrt(6.05^2 - 3.014^2) = 1.054 (on x 0), from the floor to the level above the cut ones.
// With a second block x >= 23 past the ledge's other end, the pass is cut at both ends (x 3.014
// and 23 - 6.014 = 16.986): its middle, both ends over the opening's side, is left out, and the
// whole ledge is left at the lower levels; the blocks standing to the top, nothing is roughed.
TEST(PocheOuverte, ASingleOpeningsPassesStopBeforeThePartBeyondTheOpening) {
  auto P = [](double x, double y) { return tc::Line(x / 1000, y / 1000, 0); };
  struct Cas {
    const char* nom;
    bool deux;       // a block past each end of the ledge
    double hauteur;  // mm: the blocks' top above the floor
    size_t coupes;   // the lower levels where the pass is cut
  };
  const Cas cas[] = {{"un bloc", false, 5, 2}, {"deux blocs", true, 5, 2}, {"deux blocs hauts", true, 20, 3}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto g = Assemble({tc::Profile(3, {P(20, 0), P(0, 0)}), tc::Profile(5, {P(0, 0), P(0, 4), P(20, 4), P(20, 0)})});
    // The part about the ledge, mm: its distance from (x, y) where it stands higher than z.
    auto piece = [&](double x, double y, double z) {
      double d = std::hypot(std::max({0.0, -x, x - 20}), std::max(0.0, y));  // behind the wall
      if (z < c.hauteur) {
        d = std::min(d, std::hypot(std::max(0.0, x + 3), std::max(0.0, 8 - y)));
        if (c.deux) d = std::min(d, std::hypot(std::max(0.0, 23 - x), std::max(0.0, 8 - y)));
      }
      return d;
    };
    const ClassTraj::MatiereAutour matiere = [&](double x, double y, double r, double z) {
      return r > 0 && piece(x, y, z) < r;
    };
    auto op = OuverteOp();
    op->NomOper = "POCHE EBAUCHE";
    op->NomEU = "CORNICHE";
    op->SurepXY = 0.3;
    auto out = Outil(12);
    rt::MsgBoxRecorder boxes;
    ClassTraj t;
    t.PocheOuverte(*op, g, *out, 0, 0, 0, matiere);
    if (c.coupes == 3) {
      EXPECT_EQ(op->Etat, -1);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.calls[0].text,
                "TRAJECTOIRE D'EBAUCHE VIDE\r\nLa pièce s'élève au-delà de l'ouverture à moins de 6.3 mm (le rayon de "
                "l'outil D12 et sa surépaisseur) de toutes les passes : choisir un outil plus petit\r\nOpération non "
                "traitée");
      continue;
    }
    ASSERT_EQ(op->Etat, 0);
    EXPECT_EQ(Join(tc::CheckStructure(*op)), "");
    const auto passes = Passes(*op->colTrajet);
    // Marker, plunge 2 above the start, start, end, retract.
    std::vector<std::vector<Record>> hautes, basses;
    for (const auto& p : passes) {
      ASSERT_EQ(p.size(), 4u);
      (p[1][3] > 0.005 ? hautes : basses).push_back(p);
      EXPECT_NEAR(p[0][1], p[1][1], 1e-12);
      EXPECT_GT(p[0][3], p[1][3]);
      EXPECT_NEAR(p[1][2], 0.0063, 1e-9);
      EXPECT_NEAR(p[2][2], 0.0063, 1e-9);
    }
    ASSERT_EQ(hautes.size(), 1u);
    EXPECT_NEAR(std::min(hautes[0][1][1], hautes[0][2][1]), -0.0076622, 1e-7);
    EXPECT_NEAR(std::max(hautes[0][1][1], hautes[0][2][1]), 0.0276622, 1e-7);
    const double bout = std::sqrt(6.25 * 6.25 - 1.7 * 1.7);
    if (!c.deux) {
      ASSERT_EQ(basses.size(), 2u);
      for (const auto& p : basses) {
        // Entered beyond the opening, cut before the block (to 0.01 mm, on the block's side clear).
        EXPECT_NEAR(p[1][1], 0.0276622, 1e-7);
        EXPECT_NEAR(p[2][1] * 1000, bout - 3, 0.01);
        EXPECT_GE(std::hypot(p[2][1] * 1000 + 3, 1.7), 6.25 - 1e-9);
      }
    } else {
      EXPECT_TRUE(basses.empty());
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "AVERTISSEMENT ARDEL");
    const std::string& texte = boxes.calls[0].text;
    SCOPED_TRACE(texte);
    const std::string tete = "POCHE EBAUCHE CORNICHE\r\nZONE NON EBAUCHEE\r\nDe X ";
    ASSERT_EQ(texte.rfind(tete, 0), 0u);
    double x0, x1, y0, y1, z0, z1;
    ASSERT_EQ(std::sscanf(texte.c_str() + tete.size(), "%lf à X %lf, de Y %lf à Y %lf, de Z %lf à Z %lf", &x0, &x1,
                          &y0, &y1, &z0, &z1),
              6);
    // Read on a grid of 0.05: where the stock left thins out, to some tenths.
    EXPECT_NEAR(x0, 0, 1e-9);
    EXPECT_NEAR(y0, 0.3, 0.05);
    EXPECT_NEAR(x1, c.deux ? 20 : 2.238, 0.2);
    EXPECT_NEAR(y1, c.deux ? 4 : 1.054, 0.05);
    EXPECT_NEAR(z0, 0, 1e-9);
    EXPECT_NEAR(z1, 6.667, 1e-9);
    EXPECT_NE(texte.find("\r\nLa pièce s'élève au-delà de l'ouverture à moins de 6.3 mm (le rayon de l'outil D12 et sa "
                         "surépaisseur) des passes qui y mènent : elles s'arrêtent avant elle\r\nChoisir un outil "
                         "d'ébauche plus petit, ou ébaucher cette zone dans une poche à part"),
              std::string::npos);
  }
  // Without the part's map, the pass runs whole at every level, as before.
  auto g = Assemble({tc::Profile(3, {P(20, 0), P(0, 0)}), tc::Profile(5, {P(0, 0), P(0, 4), P(20, 4), P(20, 0)})});
  auto op = OuverteOp();
  op->SurepXY = 0.3;
  auto out = Outil(12);
  ClassTraj t;
  t.PocheOuverte(*op, g, *out);
  ASSERT_EQ(op->Etat, 0);
  const auto passes = Passes(*op->colTrajet);
  ASSERT_EQ(passes.size(), 3u);
  for (const auto& p : passes) EXPECT_NEAR(std::min(p[1][1], p[2][1]), -0.0076622, 1e-7);
}
