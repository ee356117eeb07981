// Turning profiles in XY form (x axial, y radial): grooves bridged for roughing, and the
// profile limited to a plunge direction.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"

using vektrajet::ClassGeom;

namespace {

constexpr double kPi = 3.14159265358979;

struct Rec {
  double kind, x, y, cx = 0, cy = 0;
};

ClassGeom Turning(std::initializer_list<Rec> recs, double kind = 101, double code = 112) {
  ClassGeom g;
  g.AddVertex(-2, code, kind, 5, 6, 0, 0, 0);
  for (const Rec& r : recs) g.AddVertex(r.kind, r.x, r.y, 0.5, 0.25, r.cx, r.cy, 0.5);
  return g;
}

std::vector<Rec> Records(ClassGeom& g) {
  std::vector<Rec> out;
  const auto& v = g.colGeom->raw();
  for (size_t i = 8; i + 7 < v.size(); i += 8)
    out.push_back({v[i], v[i + 1], v[i + 2], v[i + 5], v[i + 6]});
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

}  // namespace

TEST(ProfilSansGorge, RadialGrooveIsBridgedAlongTheAxis) {
  ClassGeom shaft = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007},
                             {0, 0.025, 0.007}, {0, 0.025, 0.01}, {0, 0, 0.01}});
  const auto before = shaft.colGeom->raw();
  ClassGeom sg;
  shaft.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.025, 0.01}, {0, 0, 0.01}});
  // The receiver's marker; z, Hauteur and centre z of the records are 0.
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(sg.item(j), shaft.item(j)) << j;
  EXPECT_EQ(sg.item(12), 0);
  EXPECT_EQ(sg.item(13), 0);
  EXPECT_EQ(shaft.colGeom->raw(), before);  // landed on a vertex: nothing split
}

TEST(ProfilSansGorge, FarWallRisingThroughTheEntryIsSplit) {
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0.025, 0.007},
                         {0, 0.025, 0.012}, {0, 0, 0.012}});
  const long before = g.colGeom->Count();
  ClassGeom sg;
  g.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.025, 0.01}, {0, 0.025, 0.012},
                     {0, 0, 0.012}});
  // The receiver gained the split record at the crossing.
  ASSERT_EQ(g.colGeom->Count(), before + 8);
  EXPECT_NEAR(g.item(42), 0.025, 1e-15);
  EXPECT_NEAR(g.item(43), 0.01, 1e-15);
}

TEST(ProfilSansGorge, FaceGrooveIsBridgedAcrossTheAxis) {
  ClassGeom g = Turning({{0, 0, 0},
                         {0, 0, 0.004},
                         {0, -0.002, 0.004},
                         {0, -0.002, 0.006},
                         {0, 0, 0.006},
                         {0, 0, 0.01},
                         {0, -0.02, 0.01}});
  ClassGeom sg;
  g.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0, 0}, {0, 0, 0.004}, {0, 0, 0.006}, {0, 0, 0.01}, {0, -0.02, 0.01}});
}

TEST(ProfilSansGorge, RayThatMeetsNothingEndsAtTheLastAbscissa) {
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0, 0.007}});
  ClassGeom sg;
  g.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0, 0.01}});

  // A face groove open to the axis: the face pass's ray from the groove's entry (0, 0.006)
  // down the face meets nothing, so after the final reversal the profile starts on the face
  // at the receiver's first radius, (0, 0), instead of inside the groove at (-0.002, 0).
  ClassGeom face = Turning({{0, -0.002, 0}, {0, -0.002, 0.006}, {0, 0, 0.006}, {0, 0, 0.01},
                            {0, -0.02, 0.01}});
  ClassGeom sgf;
  face.ProfilSansGorge(sgf);
  ExpectRecords(sgf, {{0, 0, 0}, {0, 0, 0.006}, {0, 0, 0.01}, {0, -0.02, 0.01}});
}

TEST(ProfilSansGorge, PlainCopyBelowShapeCode112) {
  ClassGeom g = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.007}, {0, 0, 0.007}},
                        101, 111);
  g.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);  // every profile is copied
  g.AddVertex(0, 1, 1, 0, 0, 0, 0, 0);
  ClassGeom sg;
  g.ProfilSansGorge(sg);
  EXPECT_EQ(sg.colGeom->raw(), g.colGeom->raw());
  ClassGeom empty, sg2;
  rt::MsgBoxRecorder rec;
  empty.ProfilSansGorge(sg2);
  EXPECT_EQ(sg2.colGeom->Count(), 0);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(ProfilPenetration, UndercutFlankWithA30DegreeLimit) {
  // The tool may go down no steeper than 30 degrees from the radial direction (240 degrees):
  // the undercut flank is replaced by the plunge line down to the bottom line.
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.022, 0.006}, {0, 0.01, 0.006},
                         {0, 0.01, 0.01}, {0, 0, 0.01}});
  ClassGeom out;
  out.Add(99);
  EXPECT_TRUE(g.ProfilPenetration(out, 240 * kPi / 180, 1, false));
  const double xReentry = 0.02 - 0.004 / std::tan(60 * kPi / 180);
  ExpectRecords(out, {{0, 0.03, 0.01},
                      {0, 0.02, 0.01},
                      {0, xReentry, 0.006},
                      {0, 0.01, 0.006},
                      {0, 0.01, 0.01},
                      {0, 0, 0.01}});
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(out.item(j), g.item(j));
  EXPECT_EQ(out.item(12), 0);  // z
}

TEST(ProfilPenetration, NothingBeyondTheLimit) {
  // A 45 degree chamfer down (225 degrees) stays within the limit.
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.016, 0.006}, {0, 0, 0.006}});
  ClassGeom out;
  EXPECT_TRUE(g.ProfilPenetration(out, 240 * kPi / 180, 1, false));
  ExpectRecords(out, {{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.016, 0.006}, {0, 0, 0.006}});
}

TEST(ProfilPenetration, StretchOnTheLastPieceEndsOnTheVerticalThroughTheLastVertex) {
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.022, 0.006}});
  ClassGeom out;
  EXPECT_TRUE(g.ProfilPenetration(out, 240 * kPi / 180, 1, false));
  ExpectRecords(out, {{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.022, 0.01 + 0.002 * std::sqrt(3.0)}});
}

TEST(ProfilPenetration, PlungeLineThatNeverMeetsTheProfile) {
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.022, 0.006}, {0, 0.03, 0.006}});
  ClassGeom out;
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.ProfilPenetration(out, 240 * kPi / 180, 1, false));
  EXPECT_EQ(rec.Count(), 0u);
  ExpectRecords(out, {{0, 0.03, 0.01}, {0, 0.02, 0.01}});
}

TEST(ProfilPenetration, PlungeParallelToTheClosingLineFails) {
  // A radial plunge (270 degrees) on the last piece never meets the vertical through the last
  // vertex: there is no end point, so no profile.
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.025, 0.005}});
  ClassGeom out;
  rt::MsgBoxRecorder rec;
  EXPECT_FALSE(g.ProfilPenetration(out, 270 * kPi / 180, 1, false));
  ExpectRecords(out, {{0, 0.03, 0.01}, {0, 0.02, 0.01}});
}

TEST(ProfilPenetration, ReentryInsideAnArcFollowsTheArc) {
  // The bottom is a clockwise arc about (0.016, 0.012); the 240 degree plunge line from
  // (0.02, 0.01) meets it inside, and the profile goes on along the arc from there.
  ClassGeom g = Turning({{0, 0.03, 0.01},
                         {0, 0.02, 0.01},
                         {-1, 0.022, 0.006, 0.016, 0.012},
                         {0, 0.01, 0.006},
                         {0, 0.01, 0.01},
                         {0, 0, 0.01}});
  ClassGeom out;
  EXPECT_TRUE(g.ProfilPenetration(out, 240 * kPi / 180, 1, false));
  // Point of the line (0.02 - t/2, 0.01 - t*sqrt(3)/2) at distance sqrt(72e-6) from the centre.
  const double h = std::sqrt(3.0) / 2;
  const double b = 2 * (-0.5 * 0.004 + h * 0.002), c = 0.004 * 0.004 + 0.002 * 0.002 - 72e-6;
  const double t = (-b + std::sqrt(b * b - 4 * c)) / 2;
  ExpectRecords(out, {{0, 0.03, 0.01},
                      {0, 0.02, 0.01},
                      {-1, 0.02 - t / 2, 0.01 - t * h},
                      {0, 0.01, 0.006},
                      {0, 0.01, 0.01},
                      {0, 0, 0.01}});
  EXPECT_NEAR(out.item(30), 0.016, 1e-15);  // the arc keeps its centre
  EXPECT_NEAR(out.item(31), 0.012, 1e-15);
}

TEST(ProfilPenetration, FaceWorkClosesOnTheHorizontalThroughTheLastVertex) {
  ClassGeom g = Turning({{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.022, 0.006}});
  ClassGeom out;
  EXPECT_TRUE(g.ProfilPenetration(out, 240 * kPi / 180, 1, true));
  ExpectRecords(out, {{0, 0.03, 0.01}, {0, 0.02, 0.01}, {0, 0.02 - 0.004 / std::sqrt(3.0), 0.006}});
  // A face limit below pi/2 counts as that direction plus a turn.
  ClassGeom a, b;
  g.ProfilPenetration(a, 0.3, -1, true);
  g.ProfilPenetration(b, 0.3 + 6.28318530717958, -1, true);
  EXPECT_EQ(a.colGeom->raw(), b.colGeom->raw());
}

TEST(ProfilSansGorge, Kind103BridgesRisesOfTheRadius) {
  // A bore: its grooves go outwards (y rises), and kind 103 bridges them.
  ClassGeom bore = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.013}, {0, 0.025, 0.013},
                            {0, 0.025, 0.01}, {0, 0, 0.01}},
                           103);
  ClassGeom sg;
  bore.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.025, 0.01}, {0, 0, 0.01}});
  // Under kind 101 the same shape is a collar: the drop after it is bridged along the axis to
  // the end of the profile.
  ClassGeom shaft = Turning({{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.013},
                             {0, 0.025, 0.013}, {0, 0.025, 0.01}, {0, 0, 0.01}});
  ClassGeom sg2;
  shaft.ProfilSansGorge(sg2);
  ExpectRecords(sg2, {{0, 0.05, 0.01}, {0, 0.03, 0.01}, {0, 0.03, 0.013}, {0, 0.025, 0.013},
                      {0, 0, 0.013}});
}

// Kind 104, a bore run towards +x, is kind 101 mirrored along both axes: its radial grooves
// rise in y and are bridged towards +x, its face grooves go towards +x and are bridged towards
// larger radii.
TEST(ProfilSansGorge, Kind104BridgesTheGroovesOfABoreRunTowardsPlusX) {
  ClassGeom radial = Turning({{0, 0, 0.01}, {0, 0.025, 0.01}, {0, 0.025, 0.013},
                              {0, 0.03, 0.013}, {0, 0.03, 0.01}, {0, 0.05, 0.01}},
                             104);
  ClassGeom sg;
  radial.ProfilSansGorge(sg);
  ExpectRecords(sg, {{0, 0, 0.01}, {0, 0.025, 0.01}, {0, 0.03, 0.01}, {0, 0.05, 0.01}});
  ClassGeom face = Turning({{0, 0, 0.02},
                            {0, 0, 0.016},
                            {0, 0.002, 0.016},
                            {0, 0.002, 0.014},
                            {0, 0, 0.014},
                            {0, 0, 0.01},
                            {0, 0.02, 0.01}},
                           104);
  ClassGeom sg2;
  face.ProfilSansGorge(sg2);
  ExpectRecords(sg2, {{0, 0, 0.02}, {0, 0, 0.016}, {0, 0, 0.014}, {0, 0, 0.01}, {0, 0.02, 0.01}});
  EXPECT_EQ(sg2.item(3), 104);
}

// The turning profile members count positions on 16-bit numbers: a profile of more than
// 32767 values (4096 records and more) fails in each member's own message, and a member that
// reports a groove bottom reports none.
TEST(TurningProfiles, PositionsBeyondSixteenBitsFail) {
  // An outside diameter run towards -x in 4100 steps of 0.01 mm, then down a shoulder: the
  // shoulder's groove entry lies beyond position 32767.
  auto longProfile = [](double code) {
    ClassGeom g;
    g.AddVertex(-2, code, 101, 0, 0, 0, 0, 0);
    for (int k = 0; k <= 4100; ++k) g.AddVertex(0, 0.05 - k * 1e-5, 0.01, 0, 0, 0, 0, 0);
    g.AddVertex(0, 0.009, 0.005, 0, 0, 0, 0, 0);
    return g;
  };
  ClassGeom plain = longProfile(110), grooved = longProfile(112);
  ASSERT_GT(plain.colGeom->Count(), 32767);
  rt::MsgBoxRecorder rec;

  ClassGeom sg;
  plain.ProfilSansGorge(sg);
  EXPECT_EQ(rec.Last().text.rfind("Profil sans gorge\r\n", 0), 0u);
  ClassGeom sg2;
  grooved.ProfilSansGorge(sg2);
  EXPECT_EQ(rec.Last().text.rfind("Profil sans gorge\r\n", 0), 0u);

  ClassGeom cgp;
  int ifond = 0;
  EXPECT_EQ(grooved.ProfilGorgeRadiale(cgp, 1, 1, ifond), -1000);
  EXPECT_EQ(rec.Last().text.rfind("Lecture du profil de gorge radiale\r\n", 0), 0u);
  EXPECT_EQ(grooved.ProfilGorgeFrontale(cgp, 1, 1, ifond), -1000);
  EXPECT_EQ(rec.Last().text.rfind("Lecture du profil de gorge frontale - erreur=3\r\n", 0), 0u);

  // The roughing continuation up to the last vertex, from the path's end on the first step.
  ClassGeom path;
  path.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  path.AddVertex(0, 0.05, 0.02, 0, 0, 0, 0, 0);
  path.AddVertex(0, 0.05, 0.01, 0, 0, 0, 0, 0);
  plain.CopierProfilEbauche(path, vektrajet::ClassPoint(0.009, 0.005));
  EXPECT_EQ(rec.Last().text.rfind("Copie du profil d'ébauche\r\n", 0), 0u);
  EXPECT_EQ(path.colGeom->Count(), 24);

  // The allowance shift reads its result with a 16-bit index.
  vektrajet::GeomPtr d;
  plain.DeplaceProfil(d, 0, 0);
  EXPECT_EQ(rec.Last().text.rfind("Déplacement du profil\r\n", 0), 0u);
  EXPECT_EQ(plain.item(3), 101);
  EXPECT_EQ(rec.Count(), 6u);
}
