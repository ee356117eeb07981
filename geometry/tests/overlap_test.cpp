// Overlap of closed profiles and the start point of closed profiles.
#include <cmath>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace geomtest;
using vektrajet::kPi;

namespace {
void ExpectPt(const ClassPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}
// The upper half circle about the origin from (1,0) to (-1,0), closed by its diameter.
void HalfDisc(ClassGeom& g) { Profile(g, {{1, 1, 0}, {0, -1, 0}, {0, 1, 0}}); }
}  // namespace

TEST(Recouvre, PieceAlongTheSquare) {
  ClassGeom g;
  Square(g);
  struct Case {
    double rec;
    XY piece;  // vertices after the -3 record
    double sx, sy;
  } cases[] = {
      {0.5, {{0, 0}, {0.5, 0}}, 1, 0},                  // inside a line: ptSuiv is its end
      {1.5, {{0, 0}, {1, 0}, {1, 0.5}}, 1, 1},
      {1.00005, {{0, 0}, {1, 0}}, 1, 1},                // at a vertex: the next vertex
      {10, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0}}, 0, 0},  // longer than the contour
  };
  for (const auto& c : cases) {
    ClassPoint suiv(7, 7);
    auto piece = g.Recouvre(c.rec, suiv, 1);
    ASSERT_TRUE(piece);
    const auto& raw = piece->colGeom->raw();
    ASSERT_EQ(raw.size(), 8 * (c.piece.size() + 1)) << c.rec;
    EXPECT_EQ(raw[0], -3);
    EXPECT_EQ(raw[2], 1);  // the marker's values follow the -3
    for (size_t k = 0; k < c.piece.size(); ++k) {
      EXPECT_NEAR(raw[8 * (k + 1) + 1], c.piece[k].first, 1e-12) << c.rec << " vertex " << k;
      EXPECT_NEAR(raw[8 * (k + 1) + 2], c.piece[k].second, 1e-12) << c.rec << " vertex " << k;
    }
    // The end record is a bare line end.
    EXPECT_EQ(raw[raw.size() - 8], 0);
    EXPECT_EQ(raw[raw.size() - 1], 0);
    ExpectPt(suiv, c.sx, c.sy);
    EXPECT_EQ(piece->NbProfil(), 0);  // the continuation record opens no profile
  }
}

TEST(Recouvre, EndsOnAnArc) {
  ClassGeom g;
  HalfDisc(g);
  ClassPoint suiv;
  auto piece = g.Recouvre(kPi / 2, suiv, 1);
  const auto& raw = piece->colGeom->raw();
  ASSERT_EQ(raw.size(), 24u);
  EXPECT_EQ(raw[8], 1);  // the copied start keeps the arc's kind and centre
  EXPECT_NEAR(raw[17], 0, 1e-9);
  EXPECT_NEAR(raw[18], 1, 1e-9);
  ExpectPt(suiv, 0, 1);
  // At the arc's end (a line leaves it): the vertex after it.
  piece = g.Recouvre(kPi, suiv, 1);
  EXPECT_NEAR(piece->colGeom->raw()[17], -1, 1e-9);
  ExpectPt(suiv, 1, 0);
}

TEST(Recouvre, ClockwiseArcLength) {
  // Three quarters clockwise from (1,0) to (0,1), then a line up: the cut lies 0.5 up the line.
  for (double kind : {-1.0, 1.0}) {
    ClassGeom g;
    Profile(g, {{kind, 1, 0}, {0, 0, 1}, {0, 0, 3}});
    const double arc = kind == -1 ? 3 * kPi / 2 : kPi / 2;
    ClassPoint suiv;
    auto piece = g.Recouvre(arc + 0.5, suiv, 1);
    const auto& raw = piece->colGeom->raw();
    ASSERT_EQ(raw.size(), 32u) << kind;
    EXPECT_NEAR(raw[25], 0, 1e-9);
    EXPECT_NEAR(raw[26], 1.5, 1e-9);
    ExpectPt(suiv, 0, 3);
  }
}

TEST(Recouvre, TooShortAndMissingProfile) {
  ClassGeom g;
  Square(g);
  ClassPoint suiv(7, 7);
  EXPECT_EQ(g.Recouvre(0.00009, suiv, 1)->colGeom->Count(), 0);
  ExpectPt(suiv, 7, 7);
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(g.Recouvre(1, suiv, 2)->colGeom->Count(), 0);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Recouvrement \r\nLa géométrie ne contient pas de profil 2 : elle n'en contient qu'un");
}

TEST(FinRecouvre, SquareAndCircle) {
  ClassGeom sq;
  Square(sq);
  ClassGeom circle;
  Profile(circle, {{1, 1, 0}, {0, 1, 0}});
  struct Case {
    ClassGeom* g;
    long seg;
    int pos;
    double rec;
    long eseg, epos;
  } cases[] = {
      {&sq, 1, 50, 1, 2, 50},  {&sq, 4, 50, 1, 1, 50},    {&sq, 4, 100, 0.5, 1, 50},
      {&sq, 9, 0, 0.25, 1, 25}, {&sq, 1, 0, 1, 2, 0},       {&sq, 2, 30, 0.0009, 2, 30},
      {&circle, 1, 0, 2, 1, 31}, {&circle, 1, 50, 4, 1, 13},
  };
  for (const auto& c : cases) {
    const auto r = c.g->FinRecouvre(c.seg, c.pos, c.rec, 1);
    EXPECT_EQ(r[0], c.eseg) << c.seg << "," << c.pos << "," << c.rec;
    EXPECT_EQ(r[1], c.epos) << c.seg << "," << c.pos << "," << c.rec;
  }
}

// Elements all of zero length never consume the overlap: the walk must end, with the message.
TEST(FinRecouvre, ZeroLengthProfileEndsWithMessage) {
  ClassGeom g;
  Profile(g, {{0, 2, 2}, {0, 2, 2}, {0, 2, 2}});
  rt::MsgBoxRecorder rec;
  const auto r = g.FinRecouvre(1, 100, 0.01, 1);
  EXPECT_EQ(r[0], 2);  // as far as the start was normalised
  EXPECT_EQ(r[1], 0);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Calcul fin Recouvrement \r\n", 0), 0u);
}

TEST(FinRecouvre, MissingProfile) {
  ClassGeom g;
  rt::MsgBoxRecorder rec;
  const auto r = g.FinRecouvre(3, 40, 1, 1);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(r[1], 40);
  EXPECT_EQ(rec.Last().text, "Calcul fin Recouvrement \r\nLa géométrie ne contient aucun profil");
}

TEST(Origine, RotatesTheSquare) {
  struct Case {
    double s, p;
    bool retourne;
    XY expected;
  } cases[] = {
      {3, 0, false, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}},
      {2, 50, false, {{1, 0.5}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 0.5}}},
      {1, 100, false, {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {4, 75, false, {{0, 0.25}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.25}}},
      {1, 25, true, {{0, 0.25}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.25}}},  // read as (4, 75)
      {4, 100, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {5, 0, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {0, 0, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
  };
  for (const auto& c : cases) {
    ClassGeom g;
    Square(g);
    Square(g);  // a second profile after it stays whole
    g.Modif(6, c.s);
    g.Modif(7, c.p);
    EXPECT_TRUE(g.Origine(c.retourne, 1));
    const XY got = Vertices(g, 1);
    ASSERT_EQ(got.size(), c.expected.size()) << c.s << "," << c.p;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, c.expected[k].first, 1e-12) << c.s << "," << c.p;
      EXPECT_NEAR(got[k].second, c.expected[k].second, 1e-12) << c.s << "," << c.p;
    }
    EXPECT_EQ(g.NbPoints(2), 5);
    EXPECT_TRUE(g.IsClose(1));
  }
}

TEST(Origine, InsideAnElementKeepsItsKindAndLastRecordIsBare) {
  ClassGeom g;
  HalfDisc(g);
  g.Modif(6, 1);
  g.Modif(7, 50);
  ASSERT_TRUE(g.Origine(false, 1));
  // New start at the top of the arc, with the arc's kind and centre.
  EXPECT_EQ(g.TypeElem(1, 1), 1);
  ClassPoint p;
  g.Point(p, 1, 1);
  ExpectPt(p, 0, 1);
  EXPECT_EQ(g.TypeElem(2, 1), 0);  // the diameter
  EXPECT_EQ(g.TypeElem(3, 1), 1);  // the arc's first half, moved to the end
  g.DerPoint(p, 1);
  ExpectPt(p, 0, 1);
  EXPECT_EQ(g.NbPoints(1), 4);
}

TEST(Origine, MissingProfileReports) {
  ClassGeom g;
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.Origine(false, 1));
  EXPECT_EQ(rec.Last().text, "Changement de l'origine du profil\r\nLa géométrie ne contient aucun profil");
}

TEST(OrigineSurSommet, MovesToNearestVertex) {
  ClassGeom g;
  Square(g);
  EXPECT_TRUE(g.OrigineSurSommet(ClassPoint(1.1, 0.9), 1));
  EXPECT_EQ(Vertices(g), (XY{{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(g.IsClose(1));
  const auto before = g.colGeom->raw();
  EXPECT_TRUE(g.OrigineSurSommet(ClassPoint(1, 1.2), 1));  // already there
  EXPECT_EQ(g.colGeom->raw(), before);
  EXPECT_FALSE(g.OrigineSurSommet(ClassPoint(0, 0), 2));
}
