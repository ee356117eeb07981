// The general offset through the wire library: the chain that contouring runs (allowance,
// tool radius, back by the radius), nearly closed and too narrow profiles, copies and
// failures.
#include <algorithm>
#include <cmath>
#include <vector>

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

void Add(ClassGeom& g, std::initializer_list<Rec> recs, double kind, double type = -2) {
  g.AddVertex(type, 0, kind, 0, 0, 0, 0, 0);
  for (const Rec& r : recs) g.AddVertex(r.kind, r.x, r.y, 0, 0, r.cx, r.cy, 0);
}

struct Elem {
  double kind;
  ClassPoint a, b, c;
};

// The elements of profile 1.
std::vector<Elem> Elements(ClassGeom& g) {
  std::vector<Elem> out;
  const auto& v = g.colGeom->raw();
  for (size_t i = 8; i + 15 < v.size(); i += 8) {
    if (v[i + 8] == -2 || v[i + 8] == -4) break;
    out.push_back({v[i], ClassPoint(v[i + 1], v[i + 2]), ClassPoint(v[i + 9], v[i + 10]),
                   ClassPoint(v[i + 5], v[i + 6])});
  }
  return out;
}

// True when a straight element lies on the line x = c (vertical) or y = c and covers at least
// the given length.
bool HasSide(ClassGeom& g, bool vertical, double c, double length) {
  for (const Elem& e : Elements(g)) {
    if (e.kind != 0) continue;
    const double u0 = vertical ? e.a.x : e.a.y, u1 = vertical ? e.b.x : e.b.y;
    const double w0 = vertical ? e.a.y : e.a.x, w1 = vertical ? e.b.y : e.b.x;
    if (std::fabs(u0 - c) < 1e-9 && std::fabs(u1 - c) < 1e-9 && std::fabs(w1 - w0) >= length)
      return true;
  }
  return false;
}

int CountArcs(ClassGeom& g, double kind, double cx, double cy, double r) {
  int n = 0;
  for (const Elem& e : Elements(g))
    if (e.kind == kind && std::fabs(e.c.x - cx) < 1e-9 && std::fabs(e.c.y - cy) < 1e-9 &&
        std::fabs(e.c.Distance(e.a) - r) < 1e-9 && std::fabs(e.c.Distance(e.b) - r) < 1e-9)
      ++n;
  return n;
}

constexpr double kA = 0.0005;  // allowance
constexpr double kR = 0.005;   // tool radius
constexpr double kL = 0.02;

struct Chain {
  GeomPtr allowance, centre, reach;
};

// The three offsets of contouring.
Chain RunChain(ClassGeom& g) {
  Chain c;
  c.allowance = g.Decale(kA, 0, false);
  if (c.allowance) c.centre = c.allowance->Decale(kR, 0, true);
  if (c.centre) c.reach = c.centre->Decale(-kR, 0, true);
  return c;
}

}  // namespace

TEST(Decale, SquareChainKeepsEverySide) {
  ClassGeom sq;
  Add(sq, {{0, 0, 0}, {0, kL, 0}, {0, kL, kL}, {0, 0, kL}, {0, 0, 0}}, 1);
  rt::MsgBoxRecorder rec;
  Chain c = RunChain(sq);
  ASSERT_TRUE(c.allowance && c.centre && c.reach);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(sq.colGeom->Count(), 48);  // the source is never changed

  // Allowance: sharp corners, started at the corner nearest the source's start, still
  // counterclockwise and closed.
  ClassGeom& al = *c.allowance;
  EXPECT_EQ(al.item(3), 1);
  EXPECT_TRUE(al.IsClose(1));
  EXPECT_EQ(al.sens(1), 1);
  const double lo = -kA, hi = kL + kA;
  const std::vector<std::pair<double, double>> corners{{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi},
                                                       {lo, lo}};
  ASSERT_EQ(al.NbPoints(1), 5);
  for (int k = 1; k <= 5; ++k) {
    ClassPoint p;
    al.Point(p, k, 1);
    EXPECT_NEAR(p.x, corners[k - 1].first, 1e-12) << k;
    EXPECT_NEAR(p.y, corners[k - 1].second, 1e-12) << k;
  }

  // Tool centre: round corners about the allowance corners. Its start, at the corner of the
  // source's start, is opened: it starts where the bottom side begins and ends at the
  // image of the corner on the left side's normal, without any piece of the corner's arc:
  // the tool goes in and out on the prolongations of the two sides.
  ClassGeom& ce = *c.centre;
  EXPECT_EQ(ce.item(3), 3);
  ClassPoint first, last;
  ce.Point(first, 1, 1);
  ce.DerPoint(last, 1);
  EXPECT_NEAR(first.x, lo, 1e-12);
  EXPECT_NEAR(first.y, lo - kR, 1e-12);
  EXPECT_NEAR(last.x, lo - kR, 1e-12);
  EXPECT_NEAR(last.y, lo, 1e-12);
  EXPECT_TRUE(HasSide(ce, false, lo - kR, kL));  // bottom
  EXPECT_TRUE(HasSide(ce, true, hi + kR, kL));   // right
  EXPECT_TRUE(HasSide(ce, false, hi + kR, kL));  // top
  EXPECT_TRUE(HasSide(ce, true, lo - kR, kL));   // left
  // Three whole corners remain, each as two counterclockwise halves of radius R.
  EXPECT_EQ(CountArcs(ce, 1, hi, lo, kR), 2);
  EXPECT_EQ(CountArcs(ce, 1, hi, hi, kR), 2);
  EXPECT_EQ(CountArcs(ce, 1, lo, hi, kR), 2);
  EXPECT_EQ(CountArcs(ce, 1, lo, lo, kR), 0);
  EXPECT_EQ(Elements(ce).back().kind, 0);
  // Nowhere is the tool centre closer to the allowance contour than the radius.
  for (const Elem& e : Elements(ce)) {
    for (const ClassPoint& p : {e.a, e.b}) {
      const double dx = std::max({lo - p.x, p.x - hi, 0.0}), dy = std::max({lo - p.y, p.y - hi, 0.0});
      EXPECT_GE(std::hypot(dx, dy), kR - 1e-12);
    }
    if (e.kind == 0) {
      ClassPoint m((e.a.x + e.b.x) / 2, (e.a.y + e.b.y) / 2);
      const double dx = std::max({lo - m.x, m.x - hi, 0.0}), dy = std::max({lo - m.y, m.y - hi, 0.0});
      EXPECT_GE(std::hypot(dx, dy), kR - 1e-12);
    }
  }

  // Back by the radius: the allowance contour again, corners included, from its start.
  ClassGeom& re = *c.reach;
  EXPECT_EQ(re.item(3), 3);
  ASSERT_EQ(re.NbPoints(1), 5);
  for (int k = 1; k <= 5; ++k) {
    ClassPoint p;
    re.Point(p, k, 1);
    EXPECT_NEAR(p.x, corners[k - 1].first, 1e-12) << k;
    EXPECT_NEAR(p.y, corners[k - 1].second, 1e-12) << k;
  }
}

TEST(Decale, ObroundChainComesBackExactly) {
  ClassGeom ob;
  Add(ob, {{0, 0, 0}, {1, kL, 0, kL, 0.005}, {0, kL, 0.01}, {1, 0, 0.01, 0, 0.005}, {0, 0, 0}},
      1);
  Chain c = RunChain(ob);
  ASSERT_TRUE(c.allowance && c.centre && c.reach);
  EXPECT_EQ(CountArcs(*c.allowance, 1, kL, 0.005, 0.005 + kA), 1);
  EXPECT_EQ(CountArcs(*c.allowance, 1, 0, 0.005, 0.005 + kA), 1);
  // No corner at the start: the centre path stays closed.
  EXPECT_EQ(c.centre->item(3), 1);
  EXPECT_TRUE(c.centre->IsClose(1));
  EXPECT_EQ(CountArcs(*c.centre, 1, kL, 0.005, 0.005 + kA + kR), 1);
  EXPECT_EQ(CountArcs(*c.centre, 1, 0, 0.005, 0.005 + kA + kR), 1);
  const auto& a = c.allowance->colGeom->raw();
  const auto& r = c.reach->colGeom->raw();
  ASSERT_EQ(a.size(), r.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], r[i], 1e-12) << i;
}

TEST(Decale, ConcaveCornerTighterThanTheRadiusIsRounded) {
  ClassGeom el;
  Add(el,
      {{0, 0, 0},
       {0, kL, 0},
       {0, kL, 0.004},
       {0, 0.004, 0.004},
       {0, 0.004, kL},
       {0, 0, kL},
       {0, 0, 0}},
      1);
  Chain c = RunChain(el);
  ASSERT_TRUE(c.allowance && c.centre && c.reach);
  const double in = 0.004 + kA;  // the inner corner of the allowance contour
  // The tool cannot enter the inner corner: the reachable contour rounds it with the tool's
  // radius (clockwise, as the contour turns right there).
  EXPECT_EQ(CountArcs(*c.reach, -1, in + kR, in + kR, kR), 2);
  EXPECT_TRUE(HasSide(*c.reach, true, kL + kA, 0.004));
  EXPECT_TRUE(HasSide(*c.reach, false, kL + kA, 0.004));
}

TEST(Decale, TwoRecordCircle) {
  ClassGeom ci;
  Add(ci, {{1, 0.01, 0, 0, 0}, {0, 0.01, 0}}, 1);
  Chain c = RunChain(ci);
  ASSERT_TRUE(c.allowance && c.centre && c.reach);
  EXPECT_EQ(CountArcs(*c.allowance, 1, 0, 0, 0.01 + kA), 2);
  EXPECT_EQ(CountArcs(*c.centre, 1, 0, 0, 0.01 + kA + kR), 2);
  EXPECT_EQ(CountArcs(*c.reach, 1, 0, 0, 0.01 + kA), 2);
  EXPECT_TRUE(c.centre->IsClose(1));
}

TEST(Decale, NearlyClosedProfileIsClosedAndMarked) {
  // A C open by 0.5 mm at its start: the tool-radius offset closes it.
  ClassGeom c;
  Add(c, {{0, 0.0005, 0}, {0, 0.04, 0}, {0, 0.04, 0.04}, {0, 0, 0.04}, {0, 0, 0}}, 4);
  auto centre = c.Decale(kR, 0, true);
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->item(1), -2);
  EXPECT_EQ(centre->item(8), 999);
  EXPECT_EQ(centre->item(3), 2);  // kind 4 lowered by 2
  EXPECT_TRUE(centre->IsClose(1));
  // Kind 4 offsets to the left: inside this counterclockwise C.
  EXPECT_TRUE(HasSide(*centre, false, kR, 0.02));
  EXPECT_TRUE(HasSide(*centre, true, 0.04 - kR, 0.02));
}

TEST(Decale, OpenUTooNarrowBecomesAPlungeProfile) {
  ClassGeom u;
  Add(u, {{0, 0.002, 0.01}, {0, 0.002, 0}, {0, -0.002, 0}, {0, -0.002, 0.01}}, 3);
  u.colGeom->Set(2, 7);  // marker values travel to the plunge profile's marker
  u.colGeom->Set(4, 8);
  u.colGeom->Set(5, 9);
  rt::MsgBoxRecorder rec;
  auto r = u.Decale(0.003, 0, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(rec.Count(), 0u);
  const std::vector<double> expected{-4, 7, 3, 8, 9, 0, 0, 0,  //
                                     0,  0, 1.01, 0, 0, 0, 0, 0,  //
                                     0,  0, 0.01 + std::sqrt(5e-6), 0, 0, 0, 0, 0};
  const auto& v = r->colGeom->raw();
  ASSERT_EQ(v.size(), expected.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-12) << i;
  EXPECT_NEAR(v[18], 0.0122360680, 1e-10);
}

TEST(Decale, OneArcSmallerThanTheOffsetAlwaysGivesItsPlungeProfile) {
  // Alone in its set (no earlier profile), the arc still yields the plunge position.
  ClassGeom g;
  Add(g, {{1, 0.001, 0, 0, 0}, {0, -0.001, 0}}, 4);
  auto r = g.Decale(0.003, 0, false);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->colGeom->Count(), 24);
  EXPECT_EQ(r->item(1), -4);
  const double h = std::sqrt(0.003 * 0.003 - 0.001 * 0.001);
  EXPECT_NEAR(r->item(18), 0, 1e-12);
  EXPECT_NEAR(r->item(19), -h, 1e-12);
  EXPECT_NEAR(r->item(11), -1, 1e-12);
}

TEST(Decale, ZeroDistanceCopies) {
  ClassGeom g;
  Add(g, {{0, 0, 0}, {0, 1, 0}}, 3);
  Add(g, {{0, 5, 5}, {0, 6, 5}}, 4, -4);
  auto all = g.Decale(0, 0, false);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->colGeom->raw(), g.colGeom->raw());
  auto one = g.Decale(0, 1, false);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->colGeom->Count(), 24);
  auto two = g.Decale(0, 2, false);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->item(1), -4);
  EXPECT_EQ(two->colGeom->Count(), 24);
  ClassGeom empty;
  auto e = empty.Decale(0, 1, false);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->colGeom->Count(), 0);

  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.Decale(0, 5, false));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Décaler profil : erreur=0\r\n", 0), 0u);
}

TEST(Decale, PlungeProfilesComeBackInTheirPlace) {
  ClassGeom g;
  Add(g, {{0, 0, 0}, {0, 0.01, 0}}, 3);
  Add(g, {{0, 5, 5}, {0, 6, 5}}, 4, -4);
  Add(g, {{0, 0, 0.02}, {0, 0.01, 0.02}}, 3);
  auto r = g.Decale(0.001, 0, false);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->NbProfil(), 3);
  const long m = r->IndexProfil(2);
  for (long j = 0; j < 24; ++j) EXPECT_EQ(r->item(m + j), g.item(25 + j)) << j;
  // Kind 3 offsets to the right of travel: below these lines running towards +x.
  EXPECT_NEAR(r->item(11), -0.001, 1e-12);
  EXPECT_NEAR(r->item(r->IndexProfil(3) + 10), 0.019, 1e-12);
}

TEST(Decale, KindAloneChoosesTheSide) {
  for (double kind : {1.0, 2.0}) {
    ClassGeom sq;
    Add(sq, {{0, 0, 0}, {0, kL, 0}, {0, kL, kL}, {0, 0, kL}, {0, 0, 0}}, kind);
    auto r = sq.Decale(0.001, 1, false);
    ASSERT_TRUE(r);
    ClassPoint p;
    r->Point(p, 1, 1);
    // Kind 1: outside this counterclockwise square; kind 2: inside.
    const double corner = kind == 1 ? -0.001 : 0.001;
    EXPECT_NEAR(p.x, corner, 1e-12) << kind;
    EXPECT_NEAR(p.y, corner, 1e-12) << kind;
  }
}

TEST(Decale, MissingProfileGivesNoObjectSilently) {
  ClassGeom g;
  Add(g, {{0, 0, 0}, {0, 1, 0}}, 3);
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.Decale(0.001, 4, false));
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(Decale, FailedConversionNamesTheStage) {
  // An arc whose centre is its end vertex has no radius: the loop cannot be built.
  ClassGeom g;
  Add(g, {{0, 0, 0}, {1, 0.01, 0, 0, 0.01}, {0, 0, 0.01}, {0, 0, 0}}, 1);
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.Decale(0.001, 0, true));
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.calls[0].text.rfind("Création d'une Loop\r\n", 0), 0u);
  EXPECT_EQ(rec.calls[1].text,
            "Décaler profil : erreur=2\r\nLe profil n'a pu être converti en fil pour être décalé : aucun profil décalé n'est "
            "rendu");
  EXPECT_EQ(rec.calls[1].title, "ERREUR ARDEL");
  EXPECT_EQ(rec.calls[1].style, rt::vbCritical);
}

// A profile that comes down to a point reads as closed (its ends meet), and the engine gives
// nothing back for it: it is left out and no profile comes back, where the start of the closed
// result was looked for in records that were never written (error 9). The turning allowance
// move then hands nothing on, without an error of a missing object.
TEST(Decale, ProfileOfNoLengthGivesNothingWithoutAnError) {
  ClassGeom g;
  Add(g, {{0, -0.0241, 0.0025}, {0, -0.0241, 0.0025}}, 101);
  rt::MsgBoxRecorder rec;
  g.Modif(3, 3);
  EXPECT_FALSE(g.Decale(0.0001, 1, false));
  g.Modif(3, 101);
  GeomPtr d;
  g.DeplaceProfil(d, 0.0003, 0.0001);
  EXPECT_FALSE(d);
  EXPECT_EQ(g.item(3), 101);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(Decale, NegativeDistancesNeverCloseAProfile) {
  ClassGeom c;
  Add(c, {{0, 0.0005, 0}, {0, 0.04, 0}, {0, 0.04, 0.04}, {0, 0, 0.04}, {0, 0, 0}}, 4);
  auto r = c.Decale(-kR, 0, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->item(8), 0);
  EXPECT_EQ(r->item(3), 4);
  EXPECT_FALSE(r->IsClose(1));
}

// A one-arc open profile on the offset side is set aside only when the offset reaches within
// 1e-6 of its radius: a quarter arc of radius 4 mm offset by 3 mm towards its centre gives the
// concentric arc of radius 1 mm; of radius 3.0005 mm it gives the plunge position where a
// tool of radius 3 mm touches both ends.
TEST(Decale, OneArcOpenProfileSetAsideOnlyWithinTheTolerance) {
  const double dec = 0.003;
  {
    ClassGeom g;
    Add(g, {{1, 0.004, 0, 0, 0}, {0, 0, 0.004}}, 4);
    auto r = g.Decale(dec, 0, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->item(1), -2);
    EXPECT_EQ(CountArcs(*r, 1, 0, 0, 0.001), 1);
    ClassPoint a, b;
    r->Point(a, 1, 1);
    r->DerPoint(b, 1);
    EXPECT_NEAR(a.x, 0.001, 1e-9);
    EXPECT_NEAR(a.y, 0, 1e-9);
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0.001, 1e-9);
  }
  {
    const double rad = 0.0030005;
    ClassGeom g;
    Add(g, {{1, rad, 0, 0, 0}, {0, 0, rad}}, 4);
    auto r = g.Decale(dec, 0, false);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->colGeom->Count(), 24);
    EXPECT_EQ(r->item(1), -4);
    // Chord d = rad * sqrt 2 from (rad, 0) to (0, rad); the tool's centre stands
    // h = sqrt(dec^2 - d^2 / 4) from the chord's middle, on its side towards the centre.
    const double h = std::sqrt(dec * dec - rad * rad / 2);
    const double c = rad / 2 - h / std::sqrt(2.0);
    EXPECT_NEAR(r->item(18), c, 1e-12);
    EXPECT_NEAR(r->item(19), c, 1e-12);
  }
}
