// Centre of a closed profile, stock-allowance shift and roughing continuation.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;
using vektrajet::GeomPtr;

namespace {

struct Rec {
  double kind, x, y, cx = 0, cy = 0;
};

ClassGeom Profile(std::initializer_list<Rec> recs, double kind, double z = 0) {
  ClassGeom g;
  g.AddVertex(-2, 0, kind, 0, 0, 0, 0, 0);
  for (const Rec& r : recs) g.AddVertex(r.kind, r.x, r.y, z, 0, r.cx, r.cy, z);
  return g;
}

}  // namespace

TEST(ChercheCentre, ClosedProfiles) {
  struct Case {
    const char* name;
    ClassGeom g;
    double x, y;
  };
  Case cases[] = {
      {"rectangle", Profile({{0, 0, 0}, {0, 4, 0}, {0, 4, 2}, {0, 0, 2}, {0, 0, 0}}, 1, 0.3), 2,
       1},
      {"circle", Profile({{1, 3, 1, 1, 1}, {0, 3, 1}}, 1), 1, 1},
      // A half circle closed by its diameter: the arc's top counts, not only its ends.
      {"D", Profile({{0, -1, 0}, {0, 1, 0}, {1, 1, 0, 0, 0}, {0, -1, 0}}, 1), 0, 0.5},
      {"D clockwise", Profile({{0, -1, 0}, {-1, 1, 0, 0, 0}, {0, -1, 0}}, 2), 0, -0.5},
      // From 7pi/4 to pi/4 counterclockwise: only xmax grows.
      {"arc over angle 0",
       Profile({{1, 1, -1, 0, 0}, {0, 1, 1}, {0, -3, 1}, {0, -3, -1}, {0, 1, -1}}, 1),
       (-3 + std::sqrt(2.0)) / 2, 0},
      // The same arc run clockwise, from pi/4 to 7pi/4: again only xmax grows.
      {"clockwise arc over angle 0",
       Profile({{-1, 1, 1, 0, 0}, {0, 1, -1}, {0, -3, -1}, {0, -3, 1}, {0, 1, 1}}, 2),
       (-3 + std::sqrt(2.0)) / 2, 0},
      // Counterclockwise from pi/4 to 7pi/4, the long way: ymax, xmin and ymin reach the
      // circle (radius sqrt 2), xmax stays at the chord x = 1.
      {"long way round", Profile({{1, 1, 1, 0, 0}, {0, 1, -1}, {0, 1, 1}}, 1),
       (1 - std::sqrt(2.0)) / 2, 0},
  };
  for (Case& c : cases) {
    ClassPoint p(9, 9, 9);
    EXPECT_TRUE(c.g.ChercheCentre(p)) << c.name;
    EXPECT_NEAR(p.x, c.x, 1e-12) << c.name;
    EXPECT_NEAR(p.y, c.y, 1e-12) << c.name;
  }
  ClassPoint p(9, 9, 9);
  cases[0].g.ChercheCentre(p);
  EXPECT_EQ(p.z, 0.3);
}

TEST(ChercheCentre, OpenProfileLeavesThePoint) {
  ClassGeom g = Profile({{0, 0, 0}, {0, 4, 0}, {0, 4, 2}}, 3);
  ClassPoint p(9, 8, 7);
  EXPECT_FALSE(g.ChercheCentre(p));
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.y, 8);
  EXPECT_EQ(p.z, 7);
}

TEST(DeplaceProfil, OffsetThenShiftByTheRest) {
  // A diameter run towards -x, with an arc to check that centres move too.
  struct Case {
    double kind, surepX, surepZ;
    double y;       // the line after the offset and shift
    double shiftX;  // shift along x
  };
  // Kinds 101 and 104 take the side -1 (right of -x travel: up), others +1 (down).
  for (const Case c : {Case{101, 0.001, 0.003, 0.011, 0.002}, Case{102, 0.001, 0.003, 0.009, -0.002},
                       Case{103, 0.003, 0.001, 0.009 - 0.002, 0}, Case{101, 0, 0, 0.01, 0}}) {
    SCOPED_TRACE(c.kind);
    ClassGeom g = Profile({{0, 0.03, 0.01}, {0, 0, 0.01}}, c.kind);
    GeomPtr d;
    g.DeplaceProfil(d, c.surepX, c.surepZ);
    ASSERT_TRUE(d);
    EXPECT_EQ(g.item(3), c.kind);  // the receiver keeps its kind
    EXPECT_EQ(d->item(3), (c.kind == 101 || c.kind == 104) ? 3 : 4);
    EXPECT_NEAR(d->item(10), 0.03 + c.shiftX, 1e-12);
    EXPECT_NEAR(d->item(11), c.y, 1e-12);
    EXPECT_NEAR(d->item(18), c.shiftX, 1e-12);
    EXPECT_NEAR(d->item(19), c.y, 1e-12);
  }
}

TEST(DeplaceProfil, FailedOffsetLeavesNothing) {
  ClassGeom g;
  g.AddVertex(-2, 0, 101, 0, 0, 0, 0, 0);
  g.AddVertex(0, 0, 0, 0, 0, 0, 0, 0);  // one vertex: no wire can be built
  GeomPtr d = std::make_shared<ClassGeom>();
  rt::MsgBoxRecorder rec;
  g.DeplaceProfil(d, 0.001, 0.003);
  EXPECT_FALSE(d);
  EXPECT_EQ(g.item(3), 101);
  // The offset's own error, and no follow-on error of a missing object.
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Décaler profil : erreur=", 0), 0u);
  for (const auto& b : rec.calls) EXPECT_EQ(b.text.find("Déplacement du profil"), std::string::npos) << b.text;
}

TEST(CopierProfilEbauche, ContinuesAlongTheProfile) {
  ClassGeom prof = Profile({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.02, 0.005}, {0, 0, 0.005}}, 101);
  auto path = [] {
    ClassGeom s;
    s.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
    s.AddVertex(0, 0.025, 0.02, 0, 0, 0, 0, 0);
    s.AddVertex(0, 0.025, 0.01, 0, 0, 0, 0, 0);  // ends on the first element
    return s;
  };
  struct Case {
    const char* name;
    ClassPoint pfin;
    std::vector<std::pair<double, double>> added;
  };
  const Case cases[] = {
      {"inside an element", ClassPoint(0.02, 0.0075), {{0.02, 0.01}, {0.02, 0.0075}}},
      {"on a vertex", ClassPoint(0.02, 0.005), {{0.02, 0.01}, {0.02, 0.005}}},
      {"off the profile", ClassPoint(1, 1), {{1, 1}}},
  };
  for (const Case& c : cases) {
    ClassGeom s = path();
    prof.CopierProfilEbauche(s, c.pfin);
    const auto& v = s.colGeom->raw();
    ASSERT_EQ(v.size(), 24 + 8 * c.added.size()) << c.name;
    for (size_t k = 0; k < c.added.size(); ++k) {
      EXPECT_NEAR(v[24 + 8 * k + 1], c.added[k].first, 1e-15) << c.name;
      EXPECT_NEAR(v[24 + 8 * k + 2], c.added[k].second, 1e-15) << c.name;
    }
  }
  // A path that does not end on the profile is left alone.
  ClassGeom s = path();
  s.colGeom->Set(19, 5);
  const auto before = s.colGeom->raw();
  prof.CopierProfilEbauche(s, ClassPoint(0.02, 0.0075));
  EXPECT_EQ(s.colGeom->raw(), before);
}

TEST(CopierProfilEbauche, PathEndingOnAnArcFollowsIt) {
  ClassGeom prof = Profile({{0, 0.03, 0.01}, {1, 0.02, 0.01, 0.02, 0.008}, {0, 0.018, 0.008}}, 101);
  ClassGeom s;
  s.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  s.AddVertex(0, 0.02, 0.02, 0, 0, 0, 0, 0);
  s.AddVertex(0, 0.02, 0.01, 0, 0, 0, 0, 0);  // the arc's start vertex
  prof.CopierProfilEbauche(s, ClassPoint(0.018, 0.008));
  EXPECT_EQ(s.item(17), 1);
  EXPECT_EQ(s.item(22), 0.02);
  EXPECT_EQ(s.item(23), 0.008);
  ASSERT_EQ(s.colGeom->Count(), 32);
  EXPECT_EQ(s.item(26), 0.018);
}
