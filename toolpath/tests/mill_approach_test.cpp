// Approach and retract moves added around a profile or built as separate pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/leads.h"
#include "toolpath/tests/toolpath_checker.h"

using namespace vektrajet;
using namespace toolpath_check;

namespace {

// The 20 mm square run counter-clockwise from (0, 0), first along +X.
ClassGeom Carre(double z = 0) {
  ClassGeom g;
  g.colGeom = Build(Profile(1, {Line(0, 0, z), Line(0.02, 0, z), Line(0.02, 0.02, z),
                                Line(0, 0.02, z), Line(0, 0, z)}));
  return g;
}

ClassGeom De(const std::vector<Record>& recs) {
  ClassGeom g;
  g.colGeom = Build(recs);
  return g;
}

// Record k (1 = the marker) of a collection.
Record Rec(ClassGeom& g, long k) {
  Record r;
  for (int j = 0; j < 8; ++j) r[j] = g.colGeom->Item(8 * (k - 1) + 1 + j);
  return r;
}

void ExpectRec(ClassGeom& g, long k, const Record& want, double tol = 5e-6) {
  const Record got = Rec(g, k);
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(got[j], want[j], tol) << "record " << k << " value " << j + 1;
}

long Records(ClassGeom& g) { return g.colGeom->Count() / 8; }

}  // namespace

TEST(AccostTgF, SquareLeadArcsOnEitherSide) {
  ClassTraj t;
  // Left of travel: centre (0, 0.007), arc from (-0.00495, 0.00205).
  ClassGeom g = Carre(), vide;
  t.AccostTgF(g, vide, 0.002, 0.01, 1, 1);
  ASSERT_EQ(Records(g), 1 + 2 + 5 + 2);
  ExpectRec(g, 2, {0, 0, 0.007, 0, 0, 0, 0, 0});
  ExpectRec(g, 3, {1, -0.00495, 0.00205, 0, 0, 0, 0.007, 0});
  ExpectRec(g, 4, {0, 0, 0, 0, 0, 0, 0, 0});
  // Lead-out off the last point (0, 0), arriving along -Y: centre to its left at (0.007, 0).
  ExpectRec(g, 8, {1, 0, 0, 0, 0, 0.007, 0, 0});
  ExpectRec(g, 9, {0, 0.00205, -0.00495, 0, 0, 0, 0, 0});
  ExpectRec(g, 10, {0, 0.007, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(CheckStructure(*g.colGeom).empty());

  // Right of travel.
  ClassGeom d = Carre();
  t.AccostTgF(d, vide, 0.002, 0.01, -1, 1);
  ExpectRec(d, 2, {0, 0, -0.007, 0, 0, 0, 0, 0});
  ExpectRec(d, 3, {-1, -0.00495, -0.00205, 0, 0, 0, -0.007, 0});
  EXPECT_TRUE(CheckStructure(*d.colGeom).empty());
}

TEST(AccostTgF, OverlapGoesInBeforeTheLeadOut) {
  ClassTraj t;
  ClassGeom g = Carre();
  ClassGeom rec = De({{-3, 0, 1, 0, 0, 0, 0, 0}, Line(0, 0), Line(0.005, 0)});
  t.AccostTgF(g, rec, 0.002, 0.01, -1, 1);
  // The lead-out leaves the end of the overlap along +X, centre to its right.
  const long n = Records(g);
  ExpectRec(g, n - 2, {-1, 0.005, 0, 0, 0, 0.005, -0.007, 0});
  EXPECT_EQ(Rec(g, 9)[0], -3);
  EXPECT_TRUE(CheckJoins(*g.colGeom).empty());
  EXPECT_EQ(rec.colGeom->Count(), 24);  // the piece itself is unchanged
}

TEST(AccostTgF, AlongTheTravelWithoutSide) {
  ClassTraj t;
  ClassGeom g = Carre(), vide;
  t.AccostTgF(g, vide, 0.002, 0.01, 0, 1);
  EXPECT_EQ(Rec(g, 3)[0], 0);  // the lead "arc" is straight
  ClassGeom n = Carre();
  t.AccostNormal(n, vide, 0.002, 0.01, 0, 1);
  ExpectRec(n, 2, {0, 0.007, 0, 0, 0, 0, 0, 0});  // r ahead of P1 on its own tangent
}

TEST(AccostNormal, StraightInAndOutOnTheNormals) {
  ClassTraj t;
  ClassGeom g = Carre(), vide;
  t.AccostNormal(g, vide, 0.002, 0.01, -1, 1);
  ASSERT_EQ(Records(g), 1 + 1 + 5 + 1);
  ExpectRec(g, 2, {0, 0, -0.007, 0, 0, 0, 0, 0});
  ExpectRec(g, 7, {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectRec(g, 8, {0, -0.007, 0, 0, 0, 0, 0, 0});  // arriving along -Y, right is -X
}

TEST(AccostAxial, DownOntoTheStartUpFromTheEnd) {
  ClassTraj t;
  ClassGeom g = Carre();
  t.AccostAxial(g, 0.01, 0.01, 0, 1);
  ExpectRec(g, 2, {0, -0.0065, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(g, 3, {0, -0.001, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(g, 4, {0, 0, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(g, 5, {0, 0, 0, 0, 0, 0, 0, 0});
  const long n = Records(g);
  ExpectRec(g, n - 3, {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectRec(g, n - 2, {0, 0, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(g, n - 1, {0, 0, -0.001, 0.01, 0, 0, 0, 0});
  ExpectRec(g, n, {0, 0, -0.0065, 0.01, 0, 0, 0, 0});
  // With a side, the far points move half a diameter to the other side.
  ClassGeom s = Carre();
  t.AccostAxial(s, 0.01, 0.01, 1, 1);
  ExpectRec(s, 2, {0, -0.0065, -0.005, 0.01, 0, 0, 0, 0});
}

TEST(AccostRampeF, ShortensOrDropsTheFirstStraightElement) {
  ClassTraj t;
  // Nothing with no clearance, nothing on a first arc.
  ClassGeom g = Carre();
  const auto before = g.colGeom->raw();
  t.AccostRampeF(g, 0, 0.004, 1);
  EXPECT_EQ(g.colGeom->raw(), before);
  ClassGeom a = De(Profile(1, {Arc(1, 0.01, 0, 0, 0), Line(-0.01, 0)}));
  const auto arcBefore = a.colGeom->raw();
  t.AccostRampeF(a, 0.002, 0.004, 1);
  EXPECT_EQ(a.colGeom->raw(), arcBefore);
  // A first element of 0.02: the start moves 0.002 along it.
  t.AccostRampeF(g, 0.002, 0.004, 1);
  ExpectRec(g, 2, {0, 0.002, 0, 0, 0, 0, 0, 0});
  // A first element of 0.005 with a 0.004 radius: dropped.
  ClassGeom c = De(Profile(1, {Line(0, 0), Line(0.005, 0), Line(0.005, 0.01)}));
  t.AccostRampeF(c, 0.002, 0.004, 1);
  ASSERT_EQ(Records(c), 3);
  ExpectRec(c, 2, {0, 0.005, 0, 0, 0, 0, 0, 0});
}

TEST(AccostRampeF, EditsTheProfileAsked) {
  ClassTraj t;
  auto recs = Profile(1, {Line(0, 0), Line(0.02, 0)});
  auto second = Profile(3, {Line(0, 0.05), Line(0.02, 0.05)});
  recs.insert(recs.end(), second.begin(), second.end());
  ClassGeom g = De(recs);
  t.AccostRampeF(g, 0.002, 0.004, 2);
  ExpectRec(g, 2, {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectRec(g, 5, {0, 0.002, 0.05, 0, 0, 0, 0, 0});
}

TEST(PlongeRampe, ApproachPairsBehindTheStart) {
  ClassTraj t;
  ClassGeom g = Carre(), a, as;
  t.PlongeRampe(g, a, as, 0.01, 0, 0.01, 1, 1);
  ASSERT_EQ(Records(a), 4);
  ASSERT_EQ(Records(as), 4);
  ExpectRec(a, 1, Rec(g, 1));
  ExpectRec(a, 2, {0, -0.0065, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(a, 3, {0, -0.001, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(a, 4, {0, 0, 0, 0.01, 0, 0, 0, 0});
  // The centre side: the two nearer points half a diameter to the left, the far one shared.
  ExpectRec(as, 2, {0, -0.0065, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(as, 3, {0, -0.001, 0.005, 0.01, 0, 0, 0, 0});
  ExpectRec(as, 4, {0, 0, 0.005, 0.01, 0, 0, 0, 0});
  // With a Z clearance a fourth record goes down by it; a second call starts afresh.
  t.PlongeRampe(g, a, as, 0.01, 0.002, 0.01, 1, 1);
  ASSERT_EQ(Records(a), 5);
  ExpectRec(a, 5, {0, 0, 0, 0.008, 0, 0, 0, 0});
}

TEST(PlongeRampe, MissingProfileLeavesThePairsEmpty) {
  ClassTraj t;
  rt::MsgBoxRecorder box;
  ClassGeom g = Carre(), a, as;
  t.PlongeRampe(g, a, as, 0.01, 0, 0.01, 1, 2);
  EXPECT_EQ(a.colGeom->Count(), 0);
  EXPECT_EQ(as.colGeom->Count(), 0);
  ASSERT_EQ(box.Count(), 1u);
  EXPECT_EQ(box.Last().text, "plongée Rampe\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

TEST(DegageRampe, FirstCallAlongTheFirstElementThenUp) {
  ClassTraj t;
  ClassGeom g = Carre(), r, rs;
  ClassPoint suiv;
  t.DegageRampe(g, r, rs, 0.003, 0.01, 0.01, 1, suiv, 1);
  EXPECT_DOUBLE_EQ(suiv.x, 0.02);  // the profile's second point
  ASSERT_EQ(Records(r), 5);
  EXPECT_EQ(Rec(r, 1)[0], -3);
  EXPECT_EQ(Rec(r, 1)[2], 1);  // the first marker's values follow
  ExpectRec(r, 2, {0, 0.003, 0, 0, 0, 0, 0, 0});
  ExpectRec(r, 3, {0, 0.003, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(r, 4, {0, 0.004, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(r, 5, {0, 0.0095, 0, 0.01, 0, 0, 0, 0});
  ExpectRec(rs, 2, {0, 0.003, 0.005, 0, 0, 0, 0, 0});
  ExpectRec(rs, 4, {0, 0.004, 0.005, 0.01, 0, 0, 0, 0});
  ExpectRec(rs, 5, {0, 0.0095, 0, 0.01, 0, 0, 0, 0});

  // A second call goes on from the end of that retract, in its direction, without a record
  // at the profile's height; its step is bounded by the distance to the point given.
  t.DegageRampe(g, r, rs, 0.003, 0.01, 0.01, 1, suiv, 1);
  ASSERT_EQ(Records(r), 8);
  const Record q = Rec(r, 6);
  EXPECT_NEAR(q[2], 0, 1e-12);
  EXPECT_GT(q[1], 0.0095);
  EXPECT_LE(q[1], 0.0095 + 0.003 + 1e-12);
  EXPECT_NEAR(q[3], 0.01, 1e-12);
}

TEST(DegageRampe, FirstArcOrShortElement) {
  ClassTraj t;
  ClassGeom a = De(Profile(1, {Arc(1, 0.01, 0, 0, 0), Line(-0.01, 0)})), r, rs;
  ClassPoint suiv(5, 5);
  t.DegageRampe(a, r, rs, 0.003, 0.01, 0.01, 1, suiv, 1);
  EXPECT_DOUBLE_EQ(suiv.x, 0.01);  // the start itself
  ExpectRec(r, 2, {0, 0.01, 0, 0, 0, 0, 0, 0});
  // A clearance longer than the first straight element stops at its end.
  ClassGeom g = Carre(), r2, rs2;
  t.DegageRampe(g, r2, rs2, 0.05, 0.01, 0.01, 1, suiv, 1);
  ExpectRec(r2, 2, {0, 0.02, 0, 0, 0, 0, 0, 0});
}

TEST(Approach, FailureIsReportedWithTheStepText) {
  ClassTraj t;
  rt::MsgBoxRecorder box;
  ClassGeom g = Carre(), vide;
  struct Case {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { t.AccostTgF(g, vide, 0.002, 0.01, 1, 3); }, "Création de l'accostage tangent"},
      {[&] { t.AccostNormal(g, vide, 0.002, 0.01, 1, 3); }, "Création de l'accostage normal"},
      {[&] { t.AccostAxial(g, 0.01, 0.01, 1, 3); }, "Création de l'accostage axial"},
  };
  for (auto& c : cases) {
    box.Clear();
    c.call();
    ASSERT_GE(box.Count(), 1u) << c.text;
    EXPECT_EQ(box.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(box.Last().text.rfind(std::string(c.text) + "\r\n", 0), 0u) << box.Last().text;
  }
}

TEST(Approach, ProceduresTellTheStrategiesWhenAMoveFailed) {
  // The strategies stop on a move that could not be built instead of storing a broken path.
  rt::MsgBoxRecorder box;
  ClassGeom g = Carre(), vide, a, as;
  EXPECT_TRUE(leads::AccostNormal(g, vide, 0.002, 0.01, 1, 1));
  EXPECT_FALSE(leads::AccostNormal(g, vide, 0.002, 0.01, 1, 3));
  EXPECT_FALSE(leads::AccostTgF(g, vide, 0.002, 0.01, 1, 3));
  EXPECT_FALSE(leads::PlongeRampe(g, a, as, 0.01, 0, 0.01, 1, 3));
  EXPECT_FALSE(leads::DeplRampe(g, a, vide, 0.01, 0, 3));
  ASSERT_EQ(box.Count(), 4u);
  // Each box says what failed under its step.
  for (const auto& c : box.calls) {
    const size_t k = c.text.find("\r\n");
    ASSERT_NE(k, std::string::npos) << c.text;
    EXPECT_GT(c.text.size(), k + 2) << c.text;
  }
  EXPECT_EQ(box.Last().text, "Accostage Rampe\r\nLa géométrie ne contient pas de profil 3 : elle n'en contient qu'un");
}
