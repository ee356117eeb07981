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
    EXPECT_EQ(rec.Last().text.rfind("Décaler recouvrement\r\narc de rayon 1000 mm décalé de ", 0), 0u);
    EXPECT_NE(rec.Last().text.find("choisir un outil plus petit"), std::string::npos);
  }
}

namespace {

struct Rec {
  double kind, x, y, cx = 0, cy = 0;
};

// A shaft end run towards -x: a 1 mm chamfer, the 20 mm diameter, a shoulder up to 30 mm.
ClassGeom ShoulderAndChamfer(double type = -2) {
  ClassGeom g;
  g.AddVertex(type, 0, 101, 0, 0, 0, 0, 0);
  for (auto [x, y] : {std::pair{0.03, 0.009}, {0.029, 0.01}, {0.02, 0.01}, {0.02, 0.015},
                      {0.01, 0.015}})
    g.AddVertex(0, x, y, 0, 0, 0, 0, 0);
  return g;
}

std::vector<Rec> Records(ClassGeom& g) {
  std::vector<Rec> out;
  const auto& v = g.colGeom->raw();
  for (size_t i = 8; i + 7 < v.size(); i += 8)
    out.push_back({v[i], v[i + 1], v[i + 2], v[i + 5], v[i + 6]});
  return out;
}

void ExpectRecords(ClassGeom& g, const std::vector<Rec>& want) {
  const auto got = Records(g);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].kind, want[k].kind) << k;
    EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << k;
    EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << k;
    if (want[k].kind != 0) {
      EXPECT_NEAR(got[k].cx, want[k].cx, 1e-9) << k;
      EXPECT_NEAR(got[k].cy, want[k].cy, 1e-9) << k;
    }
  }
}

constexpr double kNose = 0.0008;

}  // namespace

TEST(Decaler, FinishingPairsOnAShoulderAndChamfer) {
  const double c = kNose / std::sqrt(2.0);          // the chamfer's normal shift
  const double t = kNose * std::tan(3.14159265358979 / 8);  // corner of a 45 degree turn
  ClassGeom prof = ShoulderAndChamfer();

  // Nose centre: away from the material; the 45 degree chamfer corner is extended, the
  // 90 degree outer corner of the shoulder turns about its vertex (in two halves that meet on
  // the corner's bisector), the inner one is trimmed.
  ClassGeom out;
  ASSERT_TRUE(prof.Decaler(kNose, 1, 60, 1, 1, out));
  EXPECT_EQ(out.item(1), -2);
  EXPECT_EQ(out.item(3), 101);
  ExpectRecords(out, {{0, 0.03 + c, 0.009 + c},
                      {0, 0.029 + t, 0.01 + kNose},
                      {0, 0.02 + kNose, 0.01 + kNose},
                      {1, 0.02 + kNose, 0.015, 0.02, 0.015},
                      {1, 0.02 + c, 0.015 + c, 0.02, 0.015},
                      {0, 0.02, 0.015 + kNose},
                      {0, 0.01, 0.015 + kNose}});

  // Back towards the material with a 30 degree limit: now the inner corner of the diameter
  // turns by 90 degrees on the outside and gets the nose arc.
  ClassGeom back;
  ASSERT_TRUE(prof.Decaler(kNose, 1, 30, -1, 1, back));
  ExpectRecords(back, {{0, 0.03 - c, 0.009 - c},
                       {0, 0.029 - t, 0.01 - kNose},
                       {-1, 0.02, 0.01 - kNose, 0.02, 0.01},
                       {-1, 0.02 - c, 0.01 - c, 0.02, 0.01},
                       {0, 0.02 - kNose, 0.01},
                       {0, 0.02 - kNose, 0.015 - kNose},
                       {0, 0.01, 0.015 - kNose}});

  // With 179 degrees no corner is rounded.
  ClassGeom sharp;
  ASSERT_TRUE(prof.Decaler(kNose, 1, 179, -1, 1, sharp));
  ExpectRecords(sharp, {{0, 0.03 - c, 0.009 - c},
                        {0, 0.029 - t, 0.01 - kNose},
                        {0, 0.02 - kNose, 0.01 - kNose},
                        {0, 0.02 - kNose, 0.015 - kNose},
                        {0, 0.01, 0.015 - kNose}});
}

TEST(Decaler, PlungeProfileStaysAPlungeProfile) {
  ClassGeom prof = ShoulderAndChamfer(-4);
  // The receiver itself may take the answer.
  ASSERT_TRUE(prof.Decaler(kNose, 1, 179, 1, 1, prof));
  EXPECT_EQ(prof.item(1), -4);
  EXPECT_EQ(prof.NbProfil(), 1);
}

TEST(Decaler, MissingProfileOrNoAnswerLeavesTheTarget) {
  ClassGeom prof = ShoulderAndChamfer();
  ClassGeom out;
  out.Add(5);
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(prof.Decaler(kNose, 2, 60, 1, 1, out));
  // A single vertex cannot be offset: no answer.
  ClassGeom dot;
  dot.AddVertex(-2, 0, 101, 0, 0, 0, 0, 0);
  dot.AddVertex(0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_FALSE(dot.Decaler(kNose, 1, 60, 1, 1, out));
  EXPECT_EQ(out.colGeom->raw(), std::vector<double>{5});
  EXPECT_EQ(rec.Count(), 0u);
}
