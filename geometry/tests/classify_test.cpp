// Classification of profiles: contours counterclockwise, holes clockwise.
#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;

namespace {

// Square from (a, a) to (b, b), counterclockwise unless cw, starting at (a, a).
void Square(ClassGeom& g, double a, double b, bool cw, double kind) {
  g.AddVertex(-2, 0, kind, 0, 0, 0, 0, 0);
  if (!cw) {
    for (auto [x, y] : {std::pair{a, a}, {b, a}, {b, b}, {a, b}, {a, a}})
      g.AddVertex(0, x, y, 0, 0, 0, 0, 0);
  } else {
    for (auto [x, y] : {std::pair{a, a}, {a, b}, {b, b}, {b, a}, {a, a}})
      g.AddVertex(0, x, y, 0, 0, 0, 0, 0);
  }
}

void Open(ClassGeom& g, double y) {
  g.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  g.AddVertex(0, 0, y, 0, 0, 0, 0, 0);
  g.AddVertex(0, 1, y, 0, 0, 0, 0, 0);
}

}  // namespace

TEST(Classe, NestedSquaresAlternate) {
  // Three squares one inside another, given in any sense: counterclockwise, clockwise,
  // counterclockwise from the outside in.
  ClassGeom g;
  Square(g, 2, 3, false, 1);   // innermost, depth 2
  Square(g, 0, 5, true, 2);    // outer, depth 0
  Square(g, 1, 4, false, 1);   // hole, depth 1
  EXPECT_TRUE(g.Classe(false));
  EXPECT_EQ(g.sens(1), 1);
  EXPECT_EQ(g.sens(2), 1);
  EXPECT_EQ(g.sens(3), -1);
  // Without a sketch only the reversal touches the markers.
  EXPECT_EQ(g.item(g.IndexProfil(1) + 2), 1);
  EXPECT_EQ(g.item(g.IndexProfil(2) + 2), 1);
  EXPECT_EQ(g.item(g.IndexProfil(3) + 2), 2);
  EXPECT_EQ(g.item(g.IndexProfil(1) + 1), 0);
}

TEST(Classe, DisjointAndTouchingContoursStayContours) {
  ClassGeom g;
  Square(g, 0, 1, true, 2);
  Square(g, 1, 2, true, 2);  // shares an edge with the first: boxes only touch
  Square(g, 5, 6, false, 1);
  EXPECT_TRUE(g.Classe(false));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.sens(k), 1) << k;
}

TEST(Classe, OpenProfilesAreNeverReversed) {
  ClassGeom g;
  Open(g, 0.5);
  Square(g, 0, 1, true, 2);
  const double before = g.item(10);
  EXPECT_TRUE(g.Classe(false));
  EXPECT_EQ(g.item(10), before);
  EXPECT_EQ(g.sens(2), 1);
}

TEST(Classe, SketchMarkersWithoutNesting) {
  // One closed profile run clockwise and an open one: reversed, then the codes of a sketch.
  ClassGeom g;
  Square(g, 0, 1, true, 2);
  Open(g, 3);
  EXPECT_TRUE(g.Classe(true));
  EXPECT_EQ(g.sens(1), 1);
  EXPECT_EQ(g.item(2), 2);
  EXPECT_EQ(g.item(3), 1);
  const long m = g.IndexProfil(2);
  EXPECT_EQ(g.item(m + 1), 2);
  EXPECT_EQ(g.item(m + 2), 3);
  // Open profiles only: shape code 10.
  ClassGeom o;
  Open(o, 0);
  Open(o, 1);
  EXPECT_TRUE(o.Classe(true));
  EXPECT_EQ(o.item(2), 10);
  EXPECT_EQ(o.item(3), 3);
  EXPECT_EQ(o.item(10), 0);
}

TEST(Classe, NestedSketchProfilesSharingAVertex) {
  // A contour, a hole touching it at its corner (0, 0), and an island inside the hole touching
  // the hole at (1, 1): the first vertex of each lies on the others, so only a classification
  // of whole outlines can nest them.
  ClassGeom g;
  Square(g, 0, 1, true, 2);     // hole, depth 1
  Square(g, 0, 4, true, 2);     // contour, depth 0
  g.AddVertex(-2, 0, 1, 0, 0, 0, 0, 0);  // island, depth 2: triangle (1,1) (0.5,0.2) (0.8,0.5)
  for (auto [x, y] : {std::pair{1.0, 1.0}, {0.5, 0.2}, {0.8, 0.5}, {1.0, 1.0}})
    g.AddVertex(0, x, y, 0, 0, 0, 0, 0);
  EXPECT_TRUE(g.Classe(true));
  EXPECT_EQ(g.sens(1), -1);
  EXPECT_EQ(g.sens(2), 1);
  EXPECT_EQ(g.sens(3), 1);
  EXPECT_EQ(g.item(g.IndexProfil(1) + 2), 2);
  EXPECT_EQ(g.item(g.IndexProfil(2) + 2), 1);
  EXPECT_EQ(g.item(g.IndexProfil(3) + 2), 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(g.item(g.IndexProfil(k) + 1), 2) << k;
}
