// Groove profiles of turning profiles (XY form: x axial, y radial).
#include <vector>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;

namespace {

struct Rec {
  double kind, x, y, cx = 0, cy = 0;
};

ClassGeom Turning(std::initializer_list<Rec> recs, double kind = 101) {
  ClassGeom g;
  g.AddVertex(-2, 0, kind, 0, 0, 0, 0, 0);
  for (const Rec& r : recs) g.AddVertex(r.kind, r.x, r.y, 0, 0, r.cx, r.cy, 0);
  return g;
}

// (kind, x, y) of every element record of profile 1.
std::vector<Rec> Records(ClassGeom& g) {
  std::vector<Rec> out;
  const auto& v = g.colGeom->raw();
  for (size_t i = 8; i + 7 < v.size(); i += 8) out.push_back({v[i], v[i + 1], v[i + 2], v[i + 5], v[i + 6]});
  return out;
}

void ExpectRecords(ClassGeom& g, std::initializer_list<Rec> want) {
  const auto got = Records(g);
  ASSERT_EQ(got.size(), want.size());
  size_t k = 0;
  for (const Rec& w : want) {
    EXPECT_EQ(got[k].kind, w.kind) << k;
    EXPECT_NEAR(got[k].x, w.x, 1e-12) << k;
    EXPECT_NEAR(got[k].y, w.y, 1e-12) << k;
    ++k;
  }
}

// A shaft run towards -x with one radial groove between x = 0.03 and 0.025, 3 mm deep.
ClassGeom Shaft() {
  return Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0.025, 0.007},
                  {0, 0.025, 0.01}, {0, 0, 0.01}});
}

}  // namespace

TEST(ProfilGorgeRadiale, ShaftWithOneGroove) {
  ClassGeom shaft = Shaft();
  const auto before = shaft.colGeom->raw();
  ClassGeom cgp;
  int ifond = 0;
  EXPECT_DOUBLE_EQ(shaft.ProfilGorgeRadiale(cgp, 1, 1, ifond), 0.007);
  ExpectRecords(cgp, {{0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0.025, 0.007}, {0, 0.025, 0.01}});
  EXPECT_EQ(cgp.item(3), 101);
  EXPECT_EQ(ifond, 17);  // the first of the two bottom vertices
  EXPECT_EQ(shaft.colGeom->raw(), before);

  // The reverse direction; the first bottom vertex met keeps the bottom.
  ClassGeom rev;
  EXPECT_DOUBLE_EQ(shaft.ProfilGorgeRadiale(rev, 1, -1, ifond), 0.007);
  ExpectRecords(rev, {{0, 0.025, 0.01}, {0, 0.025, 0.007}, {0, 0.03, 0.007}, {0, 0.03, 0.01}});
  EXPECT_EQ(ifond, 17);
  EXPECT_DOUBLE_EQ(rev.item(ifond + 1), 0.025);
}

TEST(ProfilGorgeRadiale, FarWallCrossedInsideAPiece) {
  // The far wall rises above the entry: it is split where the ray from the entry meets it.
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0.025, 0.007},
                         {0, 0.025, 0.012}, {0, 0, 0.012}});
  const long before = g.colGeom->Count();
  ClassGeom cgp;
  int ifond = 0;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(cgp, 1, 1, ifond), 0.007);
  ExpectRecords(cgp, {{0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0.025, 0.007}, {0, 0.025, 0.01}});
  EXPECT_EQ(g.colGeom->Count(), before);  // the receiver is not changed
}

TEST(ProfilGorgeRadiale, RayThatNeverMeetsTheFarWall) {
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0, 0.007}});
  ClassGeom cgp;
  int ifond = 0;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(cgp, 1, 1, ifond), 0.007);
  // The groove runs to the profile's last vertex.
  ExpectRecords(cgp, {{0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0, 0.007}});
}

TEST(ProfilGorgeRadiale, ArcBottomGetsAVertexAtItsLowestPoint) {
  // Bottom: a clockwise half circle about (0.0275, 0.007) dipping to y = 0.0045.
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {-1, 0.03, 0.007, 0.0275, 0.007},
                         {0, 0.025, 0.007}, {0, 0.025, 0.01}, {0, 0, 0.01}});
  ClassGeom cgp;
  int ifond = 0;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(cgp, 1, 1, ifond), 0.0045);
  ExpectRecords(cgp, {{0, 0.03, 0.01},
                      {-1, 0.03, 0.007},
                      {-1, 0.0275, 0.0045},
                      {0, 0.025, 0.007},
                      {0, 0.025, 0.01}});
  EXPECT_EQ(ifond, 25);
  EXPECT_DOUBLE_EQ(cgp.item(ifond + 6), 0.007);  // the inserted vertex keeps the arc's centre
  // Run the other way the arc turns counterclockwise and gives no vertex of its own.
  ClassGeom rev;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(rev, 1, -1, ifond), 0.007);
  EXPECT_EQ(Records(rev).size(), 4u);
}

TEST(ProfilGorgeRadiale, NoGrooveAndBadNumbers) {
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0, 0.01}});
  ClassGeom cgp;
  cgp.Add(42);
  int ifond = 7;
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(g.ProfilGorgeRadiale(cgp, 1, 1, ifond), -1000);
  EXPECT_EQ(g.ProfilGorgeFrontale(cgp, 1, 1, ifond), -1000);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(cgp.colGeom->Count(), 1);
  EXPECT_EQ(ifond, 7);

  // A groove number below 1 ends in the error handler; the failure must still read as "no
  // groove", never as a bottom at 0.
  ClassGeom shaft = Shaft();
  EXPECT_EQ(shaft.ProfilGorgeRadiale(cgp, 0, 1, ifond), -1000);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Lecture du profil de gorge radiale\r\n", 0), 0u);
  EXPECT_EQ(shaft.ProfilGorgeFrontale(cgp, 0, 1, ifond), -1000);
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(shaft.ProfilGorgeRadiale(cgp, 2, 1, ifond), -1000);
}

TEST(ProfilGorgeRadiale, AFailureAnswersMinus1000) {
  // An empty receiver fails on its first read.
  ClassGeom empty;
  ClassGeom cgp;
  int ifond = 0;
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(empty.ProfilGorgeRadiale(cgp, 1, 1, ifond), -1000);
  EXPECT_EQ(empty.ProfilGorgeFrontale(cgp, 1, 1, ifond), -1000);
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.calls[1].text.rfind("Lecture du profil de gorge frontale - erreur=1\r\n", 0), 0u);
}

namespace {
// The end face x = 0 with a face groove 2 mm deep between y = 0.004 and 0.006.
ClassGeom FaceGroove(bool arcBottom) {
  if (arcBottom)
    return Turning({{0, 0, 0},
                    {0, 0, 0.004},
                    {-1, -0.002, 0.004, -0.002, 0.005},
                    {0, -0.002, 0.006},
                    {0, 0, 0.006},
                    {0, 0, 0.01},
                    {0, -0.02, 0.01}});
  return Turning({{0, 0, 0},
                  {0, 0, 0.004},
                  {0, -0.002, 0.004},
                  {0, -0.002, 0.006},
                  {0, 0, 0.006},
                  {0, 0, 0.01},
                  {0, -0.02, 0.01}});
}
}  // namespace

TEST(ProfilGorgeFrontale, FaceGroove) {
  ClassGeom g = FaceGroove(false);
  ClassGeom cgp;
  int ifond = 0;
  // sy x sp = +1: the receiver's direction.
  EXPECT_DOUBLE_EQ(g.ProfilGorgeFrontale(cgp, 1, 1, ifond), -0.002);
  ExpectRecords(cgp, {{0, 0, 0.004}, {0, -0.002, 0.004}, {0, -0.002, 0.006}, {0, 0, 0.006}});
  EXPECT_EQ(ifond, 17);
  ClassGeom rev;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeFrontale(rev, 1, -1, ifond), -0.002);
  ExpectRecords(rev, {{0, 0, 0.006}, {0, -0.002, 0.006}, {0, -0.002, 0.004}, {0, 0, 0.004}});
  EXPECT_EQ(ifond, 17);
}

TEST(ProfilGorgeFrontale, ArcBottomTakesTheCircleBeyondItsCentreAlongTheAxis) {
  // The bottom bulges into the part (towards -x): its deepest point (-0.003, 0.005) lies
  // straight beyond the centre along the axis, as the radial bottom lies straight below it.
  ClassGeom g = FaceGroove(true);
  ClassGeom cgp;
  int ifond = 0;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeFrontale(cgp, 1, 1, ifond), -0.003);
  ExpectRecords(cgp, {{0, 0, 0.004},
                      {-1, -0.002, 0.004},
                      {-1, -0.003, 0.005},
                      {0, -0.002, 0.006},
                      {0, 0, 0.006}});
  EXPECT_EQ(ifond, 25);
  EXPECT_NEAR(cgp.item(ifond + 5), -0.002, 1e-15);
  EXPECT_NEAR(cgp.item(ifond + 6), 0.005, 1e-15);
}

// Kind 104 is a bore run towards +x: its radial grooves go down towards larger radii and its
// far walls lie towards +x; the land at x 0.035 to 0.04 (towards the axis) is no groove.
TEST(ProfilGorgeRadiale, BoreRunTowardsPlusX) {
  ClassGeom g = Turning({{0, 0, 0.01},
                         {0, 0.025, 0.01},
                         {0, 0.025, 0.013},
                         {0, 0.03, 0.013},
                         {0, 0.03, 0.01},
                         {0, 0.035, 0.01},
                         {0, 0.035, 0.008},
                         {0, 0.04, 0.008},
                         {0, 0.04, 0.01},
                         {0, 0.05, 0.01}},
                        104);
  ClassGeom cgp;
  int ifond = 0;
  // sx x sp = +1: the receiver's direction.
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(cgp, 1, -1, ifond), 0.013);
  ExpectRecords(cgp, {{0, 0.025, 0.01}, {0, 0.025, 0.013}, {0, 0.03, 0.013}, {0, 0.03, 0.01}});
  EXPECT_EQ(cgp.item(3), 104);
  EXPECT_EQ(ifond, 17);
  ClassGeom rev;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeRadiale(rev, 1, 1, ifond), 0.013);
  ExpectRecords(rev, {{0, 0.03, 0.01}, {0, 0.03, 0.013}, {0, 0.025, 0.013}, {0, 0.025, 0.01}});
  EXPECT_EQ(ifond, 17);
}

// The face of a bore run towards +x looks towards -x and its grooves go down towards +x; the
// far wall is searched towards larger radii.
TEST(ProfilGorgeFrontale, BoreRunTowardsPlusX) {
  ClassGeom g = Turning({{0, 0, 0.02},
                         {0, 0, 0.016},
                         {0, 0.002, 0.016},
                         {0, 0.002, 0.014},
                         {0, 0, 0.014},
                         {0, 0, 0.01},
                         {0, 0.02, 0.01}},
                        104);
  ClassGeom cgp;
  int ifond = 0;
  // sy x sp = +1: the receiver's direction.
  EXPECT_DOUBLE_EQ(g.ProfilGorgeFrontale(cgp, 1, -1, ifond), 0.002);
  ExpectRecords(cgp, {{0, 0, 0.016}, {0, 0.002, 0.016}, {0, 0.002, 0.014}, {0, 0, 0.014}});
  EXPECT_EQ(ifond, 17);
  ClassGeom rev;
  EXPECT_DOUBLE_EQ(g.ProfilGorgeFrontale(rev, 1, 1, ifond), 0.002);
  ExpectRecords(rev, {{0, 0, 0.014}, {0, 0.002, 0.014}, {0, 0.002, 0.016}, {0, 0, 0.016}});
}
