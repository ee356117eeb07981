// Offset of a one-element profile by plane geometry.
#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;

namespace {
ClassGeom OneElement(double kind, double t, double x1, double y1, double x2, double y2,
                     double cx = 0, double cy = 0) {
  ClassGeom g;
  g.AddVertex(-3, 0, kind, 0, 0, 0, 0, 0);
  g.AddVertex(t, x1, y1, 0.1, 0.2, cx, cy, 0.3);
  g.AddVertex(0, x2, y2, 0.4, 0.5, 0, 0, 0);
  return g;
}
}  // namespace

TEST(Decale1Seg, LineMovesSideways) {
  // Kind 3: side factor -1, to the right of the travel.
  ClassGeom g = OneElement(3, 0, 0, 0, 1, 0);
  g.AddVertex(0, 7, 7, 0, 0, 0, 0, 0);  // further records are neither read nor copied
  auto r = g.Decale1Seg(0.1);
  ASSERT_TRUE(r);
  const std::vector<double> want{-3, 0, 3, 0, 0, 0, 0, 0,       //
                                 0, 0, -0.1, 0.1, 0.2, 0, 0, 0.3,  //
                                 0, 1, -0.1, 0.4, 0.5, 0, 0, 0};
  const auto& v = r->colGeom->raw();
  ASSERT_EQ(v.size(), want.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-15) << i;
  // Kind 4: to the left.
  ClassGeom g4 = OneElement(4, 0, 0, 0, 1, 0);
  EXPECT_NEAR(g4.Decale1Seg(0.1)->item(11), 0.1, 1e-15);
}

TEST(Decale1Seg, ArcChangesItsRadius) {
  // Counterclockwise quarter of radius 1; kind 4 offsets to the left, towards the centre.
  ClassGeom g = OneElement(4, 1, 1, 0, 0, 1);
  auto r = g.Decale1Seg(0.25);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->item(9), 1);
  EXPECT_NEAR(r->item(10), 0.75, 1e-12);
  EXPECT_NEAR(r->item(11), 0, 1e-12);
  EXPECT_NEAR(r->item(18), 0, 1e-12);
  EXPECT_NEAR(r->item(19), 0.75, 1e-12);
  EXPECT_EQ(r->item(14), 0);  // the centre stays
  // Kind 3 offsets away from the centre.
  EXPECT_NEAR(OneElement(3, 1, 1, 0, 0, 1).Decale1Seg(0.25)->item(10), 1.25, 1e-15);
}

TEST(Decale1Seg, ArcThatWouldVanishHasNoOffset) {
  for (double dec : {1.0, 1.5}) {
    ClassGeom g = OneElement(4, 1, 1, 0, 0, 1);
    rt::MsgBoxRecorder rec;
    EXPECT_FALSE(g.Decale1Seg(dec)) << dec;
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text.rfind("Décaler recouvrement\r\n", 0), 0u);
  }
}
