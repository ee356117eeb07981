// Copies of profiles into passes, insertion and removal.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;

namespace {
using Rec = std::vector<double>;
Rec RecordAt(ClassGeom& g, long i) {
  Rec r;
  for (long k = 0; k < 8; ++k) r.push_back(g.item(i + k));
  return r;
}
// An open profile (0,0,z1) -> arc about (1,0) -> (2,0) -> line -> (3,1), heights on vertices.
void Source(ClassGeom& g, double z = 0.1) {
  g.AddVertex(-2, 5, 3, 0, 0, 0, 0, 0);
  g.AddVertex(1, 0, 0, z, 0.7, 1, 0, z);
  g.AddVertex(0, 2, 0, z, 0.8, 9, 9, 9);  // a line with junk in its centre z
  g.AddVertex(0, 3, 1, z, 0.9, 0, 0, 0);
}
}  // namespace

TEST(Copies, CopiePlungeAndRetract) {
  ClassGeom src, dst;
  Source(src);
  dst.copie(src, 0.01, 0.02, -0.005, true, 1);
  ASSERT_EQ(dst.colGeom->Count(), 48);
  EXPECT_EQ(RecordAt(dst, 1), (Rec{-2, 5, 3, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(dst.item(12), 0.1 - 0.005 + 0.01, 1e-15);          // plunge above vertex 1
  EXPECT_EQ(dst.item(9), 0);
  EXPECT_EQ(dst.item(13), 0.7);
  EXPECT_EQ(RecordAt(dst, 17)[0], 1);
  EXPECT_NEAR(dst.item(20), 0.095, 1e-15);                        // vertex z shifted
  EXPECT_EQ(dst.item(21), 0.7);                                   // Hauteur not shifted
  EXPECT_NEAR(dst.item(24), 0.095, 1e-15);                        // arc centre z shifted
  EXPECT_EQ(dst.item(32), 0);                                     // a line's centre z is 0
  EXPECT_NEAR(dst.item(44), 0.1 - 0.005 + 0.02, 1e-15);          // retract above the end
  EXPECT_EQ(dst.item(42), 3);
  EXPECT_EQ(dst.NbProfil(), 1);

  // The same pass continuing the profile already there: no marker.
  dst.copie(src, 0.01, 0.02, -0.005, false, 1);
  EXPECT_EQ(dst.NbProfil(), 1);
  EXPECT_EQ(dst.colGeom->Count(), 88);
  EXPECT_EQ(dst.item(49), 0);
  EXPECT_NEAR(dst.item(52), 0.105, 1e-15);
}

TEST(Copies, CopieWholeSourceRetractsBetweenProfiles) {
  ClassGeom src, dst, plain;
  Source(src);
  Source(src, 0.3);
  dst.copie(src, 0, 0.02, 0, true, 0);
  // marker, 3 vertices, retract, marker, 3 vertices, retract
  EXPECT_EQ(dst.colGeom->Count(), 80);
  EXPECT_EQ(dst.item(33), 0);
  EXPECT_NEAR(dst.item(36), 0.12, 1e-15);
  EXPECT_EQ(dst.item(41), -2);
  EXPECT_NEAR(dst.item(76), 0.32, 1e-15);
  plain.copie(src, 0, 0, 0, true, 0);
  EXPECT_EQ(plain.colGeom->Count(), 64);
  // A profile the source does not have.
  rt::MsgBoxRecorder rec;
  plain.copie(src, 0, 0, 0, true, 3);
  EXPECT_EQ(plain.colGeom->Count(), 64);
  EXPECT_EQ(rec.Last().text, "Copie profil\r\nLa géométrie ne contient pas de profil 3 : elle n'en contient que 2");
}

TEST(Copies, ContinuationRecordShiftOnlyOutsideCopie) {
  ClassGeom src;
  src.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  src.AddVertex(0, 0, 0, 1, 0, 0, 0, 0);
  src.AddVertex(-3, 0, 3, 1, 0, 0, 0, 1);
  src.AddVertex(0, 1, 0, 1, 0, 0, 0, 0);
  ClassGeom a, b;
  a.copie(src, 0, 0, 0.5, true, 1);
  EXPECT_EQ(RecordAt(a, 17), (Rec{-3, 0, 3, 1, 0, 0, 0, 1}));
  b.AjoutProfil(src, 0.5, 0, 0, 1);
  EXPECT_EQ(RecordAt(b, 17), (Rec{-3, 0, 3, 1.5, 0, 0, 0, 1.5}));
}

TEST(Copies, CopiePasseLeadIn) {
  ClassGeom src;
  src.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  src.AddVertex(0, 0, 0, 0, 0, 0, 0, 0);
  src.AddVertex(0, 0.05, 0, 0, 0, 0, 0, 0);
  src.AddVertex(0, 0.05, 0.05, 0, 0, 0, 0, 0);
  ClassGeom a, b;
  a.CopiePasse(src, 0.01, -0.001, 0.02, 1);
  EXPECT_EQ(a.colGeom->Count(), 32);  // marker, lead-in, vertices 2 and 3
  EXPECT_NEAR(a.item(10), 0.01, 1e-15);
  EXPECT_EQ(a.item(12), -0.001);
  EXPECT_EQ(a.item(18), 0.05);
  b.CopiePasse(src, 0.01, 0, 0.1, 1);
  EXPECT_EQ(b.colGeom->Count(), 24);  // no lead-in: starts at vertex 2
  EXPECT_EQ(b.item(10), 0.05);
  EXPECT_EQ(b.item(11), 0);

  ClassGeom arc, c;
  Profile(arc, {{1, 0, 0, 0.025, 0}, {0, 0.05, 0}}, 3);
  c.CopiePasse(arc, 0.01, 0, 0.02, 1);
  EXPECT_EQ(c.colGeom->Count(), 24);  // starts at the first vertex
  EXPECT_EQ(c.item(9), 1);
}

TEST(Copies, InsereAndSupprime) {
  ClassGeom g, approach, tiny;
  Square(g);
  Square(g);
  approach.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  approach.AddVertex(0, -1, -1, 0, 0, 0, 0, 0);
  approach.AddVertex(0, -0.5, -0.5, 0, 0, 0, 0, 0);
  g.Insere(approach, 2);
  EXPECT_EQ(g.NbPoints(2), 7);
  ClassPoint p;
  g.Point(p, 1, 2);
  EXPECT_EQ(p.x, -1);
  g.Point(p, 3, 2);
  EXPECT_EQ(p.x, 0);
  tiny.Add(1);
  g.Insere(tiny, 1);
  EXPECT_EQ(g.NbPoints(1), 5);
  ClassGeom onlyMarker;
  onlyMarker.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  g.Insere(onlyMarker, 1);
  EXPECT_EQ(g.NbPoints(1), 5);

  const auto before = g.colGeom->raw();
  g.Supprime(3);
  EXPECT_EQ(g.colGeom->raw(), before);
  g.Supprime(1);
  EXPECT_EQ(g.NbProfil(), 1);
  EXPECT_EQ(g.NbPoints(1), 7);
  g.Supprime(1);
  EXPECT_EQ(g.colGeom->Count(), 0);
}
