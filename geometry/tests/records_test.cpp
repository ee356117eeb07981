// Storage and access members of the profile record collection.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;

namespace {
// Marker then vertices (kind, x, y, [4], centre x, y); z of vertex = 0.
void Marker(ClassGeom& g, double type, double kind) { g.AddVertex(type, 0, kind, 0, 0, 0, 0, 0); }
void Vertex(ClassGeom& g, double kind, double x, double y, double h = 0, double cx = 0,
            double cy = 0) {
  g.AddVertex(kind, x, y, 0, h, cx, cy, 0);
}
// The values are returned as a copy, so a result taken before a call can still be compared after
// it.
std::vector<double> Values(ClassGeom& g) { return g.colGeom->raw(); }
}  // namespace

// A lookup on an empty collection answers with a neutral value and does not throw. TypeElem
// answers -10 because 0 is already the kind of a line, and DerPoint answers index 0 and leaves the
// caller's point as it was.
TEST(Records, EmptyCollection) {
  ClassGeom g;
  ClassPoint p(4, 4);
  EXPECT_EQ(g.NbProfil(), 0);
  EXPECT_EQ(g.IndexProfil(1), 0);
  EXPECT_EQ(g.NbPoints(1), 0);
  EXPECT_EQ(g.typegeom(1), 0);
  EXPECT_FALSE(g.Point(p, 1, 1));
  EXPECT_EQ(g.TypeElem(1, 1), -10);
  EXPECT_EQ(g.Hauteur(1, 1), 0);
  EXPECT_EQ(g.DerPoint(p, 1), 0);
  EXPECT_EQ(p.x, 4);
}

// Indexes start at 1. item is lenient above the end, where it gives 0, but index 0 raises error 9.
TEST(Records, ItemAndModif) {
  ClassGeom g;
  for (double d : {1.0, 2.0, 3.0}) g.Add(d);
  EXPECT_EQ(g.item(3), 3);
  EXPECT_EQ(g.item(4), 0);
  try {
    g.item(0);
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 9);
  }
  EXPECT_THROW(g.colGeom->Item(4), rt::RuntimeError);  // raw access is strict
  g.Modif(2, 7);
  // Index 0 is ignored. The write at 6 below lands beyond the three values, so it appends a single
  // value at position 4 and does not pad the gap.
  g.Modif(0, 9);
  EXPECT_EQ(Values(g), (std::vector<double>{1, 7, 3}));
  g.Modif(6, 5);
  EXPECT_EQ(Values(g), (std::vector<double>{1, 7, 3, 5}));
}

// Each record takes 8 values, so the n-th record starts at 8 * (n - 1) + 1. Marker, vertex,
// continuation and two vertices fill 1 to 40, which puts the second marker at 41; two more
// vertices put the third at 65.
TEST(Records, MarkersContinuationAndLookups) {
  ClassGeom g;
  Marker(g, -2, 3);
  Vertex(g, 0, 0, 0, 0.5);
  g.AddVertex(-3, 0, 3, 0, 0, 0, 0, 0);  // continuation inside profile 1
  Vertex(g, 1, 1, 0, 0, 1, 1);
  Vertex(g, 0, 2, 1);
  Marker(g, -4, 1);  // index 41
  Vertex(g, 0, 5, 5);
  Vertex(g, 0, 6, 6);
  g.AddVertex(-2, 11, 1, 12, 0, 0, 0, 0);  // index 65
  Vertex(g, 0, 8, 8);
  EXPECT_EQ(g.NbProfil(), 3);
  EXPECT_EQ(g.IndexProfil(2), 41);
  EXPECT_EQ(g.IndexProfil(3), 65);
  EXPECT_EQ(g.IndexProfil(4), 0);
  EXPECT_EQ(g.IndexProfil(0), 0);
  EXPECT_EQ(g.NbPoints(1), 2);  // 4 records, the continuation counts minus one
  EXPECT_EQ(g.NbPoints(2), 2);
  EXPECT_EQ(g.typegeom(1), 3);
  EXPECT_EQ(g.typegeom(2), 1);
  EXPECT_EQ(g.Hauteur(1, 1), 0.5);
  // Record numbers inside a profile count the continuation too: record 1 starts at 9, the
  // continuation is record 2 at 17, and record 3 at 25 is the arc.
  EXPECT_EQ(g.TypeElem(3, 1), 1);

  ClassPoint p, c;
  EXPECT_TRUE(g.Point(p, 0, 3));  // the marker read as a point
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.z, 12);
  EXPECT_TRUE(g.Point(p, 3, 2));  // one past the last vertex: the next marker
  EXPECT_EQ(p.x, 11);
  EXPECT_TRUE(g.Centre(c, 3, 1));
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 1);
  // Record 4 starts a line, which has no centre to give.
  EXPECT_FALSE(g.Centre(c, 4, 1));
  EXPECT_FALSE(g.Centre(c, 2, 3));  // beyond the collection

  EXPECT_EQ(g.DerPoint(p, 1), 33);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(g.AvDerPoint(p, 1), 25);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(g.DerPoint(p, 3), g.colGeom->Count() - 7);
  // For a profile number that does not exist, DerPoint falls back to the last record of the whole
  // collection, here at 73 of 80 values.
  EXPECT_EQ(g.DerPoint(p, 9), g.colGeom->Count() - 7);
  EXPECT_EQ(g.DerPoint(p, 2), 57);
  EXPECT_EQ(p.x, 6);
}

// A -3 marker continues a profile that is already open. With no marker before it there is nothing
// to continue, so the vertex after it belongs to no profile.
TEST(Records, LeadingContinuationOpensNoProfile) {
  ClassGeom g;
  g.AddVertex(-3, 0, 1, 0, 0, 0, 0, 0);
  Vertex(g, 0, 1, 1);
  EXPECT_EQ(g.NbProfil(), 0);
  EXPECT_EQ(g.IndexProfil(1), 0);
}

// A vertex's kind and centre describe the element that starts there. Reversing therefore moves the
// arc from P2 to P3, which now starts it, and flips its sense from 1 to -1, while the [4] value
// stays with its own vertex. The marker kind changes from 3 to 4.
TEST(Records, ReverseOpenProfile) {
  ClassGeom g;
  Marker(g, -2, 3);
  Vertex(g, 0, 0, 0, 0.1);
  Vertex(g, 1, 2, 0, 0.2, 3, 0);
  Vertex(g, 0, 4, 0, 0.3);
  Marker(g, -2, 1);
  Vertex(g, 0, 9, 9);
  ASSERT_TRUE(g.Reverse(1));
  const std::vector<double> expected = {
      -2, 0, 4, 0, 0, 0, 0, 0,     //
      -1, 4, 0, 0, 0.3, 3, 0, 0,   // cw arc back to P2
      0, 2, 0, 0, 0.2, 0, 0, 0,    // line to P1
      0, 0, 0, 0, 0.1, 0, 0, 0,    //
      -2, 0, 1, 0, 0, 0, 0, 0,     // next profile untouched
      0, 9, 9, 0, 0, 0, 0, 0};
  EXPECT_EQ(Values(g), expected);
  // A line kind stays +0 so it never saves as "-0".
  EXPECT_FALSE(std::signbit(g.colGeom->Item(17)));
  EXPECT_FALSE(std::signbit(g.colGeom->Item(25)));
  // A second reversal brings back the first order: the arc starts at P2 again with kind 1, and the
  // marker kind returns from 4 to 3.
  ASSERT_TRUE(g.Reverse(1));
  EXPECT_EQ(g.TypeElem(2, 1), 1);
  EXPECT_FALSE(std::signbit(g.colGeom->Item(9)));
  EXPECT_EQ(g.typegeom(1), 3);
}

// Marker kinds swap in pairs, 1 with 2 and 3 with 4, and the other kinds tried stay. A lone vertex
// has no element after it, so its arc kind and its centre (7, 7) are cleared to 0.
TEST(Records, ReverseKindsAndSingleRecord) {
  struct Case {
    double before, after;
  } cases[] = {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {0, 0}, {101, 101}};
  for (const auto& c : cases) {
    ClassGeom g;
    Marker(g, -2, c.before);
    Vertex(g, 1, 3, 4, 0, 7, 7);
    ASSERT_TRUE(g.Reverse(1));
    EXPECT_EQ(g.colGeom->Item(3), c.after);
    EXPECT_EQ(Values(g), (std::vector<double>{-2, 0, c.after, 0, 0, 0, 0, 0,  //
                                              0, 3, 4, 0, 0, 0, 0, 0}));
  }
}

// A marker directly followed by another has no vertex: the next profile's marker must stay.
TEST(Records, ReverseEmptyProfileKeepsNextMarker) {
  ClassGeom g;
  Marker(g, -2, 3);
  Marker(g, -2, 1);
  Vertex(g, 0, 1, 1);
  Vertex(g, 0, 2, 2);
  // The call succeeds with no vertex to turn round, and the marker kind still changes from 3 to 4.
  // Index 9 is where the next marker starts.
  EXPECT_TRUE(g.Reverse(1));
  EXPECT_EQ(g.NbProfil(), 2);
  EXPECT_EQ(g.colGeom->Item(9), -2);
  EXPECT_EQ(g.typegeom(1), 4);
  EXPECT_EQ(g.typegeom(2), 1);
}

// The recorder must exist before the call so that it captures the box. The text carries the name
// of the step, a line break, then the reason.
TEST(Records, ReverseMissingProfileReports) {
  rt::MsgBoxRecorder rec;
  ClassGeom g;
  EXPECT_FALSE(g.Reverse(1));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Retournement de profil\r\nLa géométrie ne contient aucun profil");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
}

// Every step that finds no profile to work on says which it looked for and what the geometry
// holds: a box with its step alone tells the user nothing.
TEST(Records, AStepThatFindsNoProfileSaysWhatTheGeometryHolds) {
  // One closed profile of three elements, and a marker with no element after it.
  ClassGeom un;
  Marker(un, -2, 1);
  Vertex(un, 0, 0, 0);
  Vertex(un, 0, 1, 0);
  Vertex(un, 0, 1, 1);
  Vertex(un, 0, 0, 0);
  ClassGeom vide;
  ClassGeom creux;
  Marker(creux, -2, 1);
  Vertex(creux, 0, 0, 0);
  Vertex(creux, 0, 1, 0);
  Marker(creux, -2, 1);
  struct Cas {
    const char* texte;
    std::function<void()> appel;
  };
  // The calls capture the geometries by reference and run in the loop below. CopiePasse names the
  // contents of its source un, whereas Insere names those of its receiver vide.
  const Cas cas[] = {
      {"Couper profil en fin\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un",
       [&] { un.CouperApres(ClassPoint(1, 0), 2); }},
      {"Couper profil en début\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un",
       [&] { un.CouperAvant(ClassPoint(1, 0), 2); }},
      {"Translation en Z du profil\r\nLa géométrie ne contient pas de profil 3 : elle n'en contient qu'un",
       [&] { un.DeplZ(0.1, 3); }},
      {"Copie passe\r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un",
       [&] { vide.CopiePasse(un, 0.002, 0, 10, 2); }},
      {"Insertion profil\r\nLa géométrie ne contient aucun profil", [&] { vide.Insere(un, 1); }},
      // The second profile is its marker alone.
      {"Retournement de profil\r\nLe profil 2 de la géométrie ne contient aucun élément", [&] { creux.Reverse(2); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    // A new recorder for each case makes the count cover that call alone.
    rt::MsgBoxRecorder rec;
    c.appel();
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, c.texte);
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(rec.Last().style, rt::vbCritical);
  }
}

TEST(Records, AddEndAddStart) {
  ClassGeom g;
  Marker(g, -2, 3);
  for (int k = 1; k <= 5; ++k) Vertex(g, 0, k, 0);
  Marker(g, -2, 3);
  Vertex(g, 0, 50, 0);
  // The first record repeats the profile's last vertex (5, 0). The joint is stored once, so 5 + 2
  // records give 6 points, and the second marker moves to 8 + 6 * 8 + 1 = 57.
  std::vector<double> tb = {0, 5, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 0};
  g.AddEnd(tb, 1);
  EXPECT_EQ(g.NbPoints(1), 6);
  ClassPoint p;
  g.DerPoint(p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(g.IndexProfil(2), 57);
  g.Point(p, 1, 2);
  EXPECT_EQ(p.x, 50);

  // This record does not coincide with the old first vertex (50, 0), so both remain and the
  // profile has 2 points.
  g.AddStart({0, -1, 0, 0, 0, 0, 0, 0}, 2);
  g.Point(p, 1, 2);
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(g.NbPoints(2), 2);

  rt::MsgBoxRecorder rec;
  g.AddStart(tb, 3);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Ajout en début de profil\r\nLa géométrie ne contient pas de profil 3 : elle n'en contient que 2");
}

// DeplZ sets the height and does not add to it: a z of 1 becomes -0.5, not 0.5. Profile 0 means
// all profiles. In each record z is the fourth value and the centre's z the eighth, hence items 12
// and 16 for the arc.
TEST(Records, DeplZSetsVerticesAndCentresOnly) {
  ClassGeom g;
  g.AddVertex(-2, 0, 3, 5, 0, 0, 0, 5);
  g.AddVertex(1, 0, 0, 1, 0, 1, 0, 1);
  g.AddVertex(0, 2, 0, 1, 0, 0, 0, 0);
  g.AddVertex(-2, 0, 3, 5, 0, 0, 0, 5);
  g.AddVertex(0, 0, 0, 1, 0, 0, 0, 0);
  // h takes its own copy of the values before g is changed, so the call on profile 2 alone starts
  // from the same heights.
  ClassGeom h;
  *h.colGeom = *g.colGeom;
  g.DeplZ(-0.5, 0);
  EXPECT_EQ(g.item(4), 5);  // marker values stay
  EXPECT_EQ(g.item(12), -0.5);
  EXPECT_EQ(g.item(16), -0.5);
  EXPECT_EQ(g.item(20), -0.5);
  EXPECT_EQ(g.item(24), 0);  // a line's centre stays
  EXPECT_EQ(g.item(36), -0.5);
  h.DeplZ(2, 2);
  EXPECT_EQ(h.item(12), 1);
  EXPECT_EQ(h.item(36), 2);
}
