// Plunge roughing of radial and face grooves.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolpath/tests/groove_fixtures.h"

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;

void SetRow(Case& c, int code, double dim, double passe) {
  c.out->CodeTour = code;
  c.out->DimPlaquette = dim;
  c.op->Passe = passe;
  c.op->GardeAccoste = 1;
  c.op->GardeDegage = 1;
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.1;
}

// Flat groove 4 wide (Z -10 to -14), insert 3, Passe 1.5: room 3.8 - 3 = 0.8, one step. The
// first path plunges at the +Z flank (its starting corner), the second at the other corner;
// then both at the -Z flank less N x 1e-6 m.
TEST(GroovePlungeRadial, RowOfPlungesOnAFlatGroove) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetRow(c, 10, 3, 1.5);
  ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  EXPECT_EQ(rec.Count(), 0u);
  const double x2 = -0.0139 + 1e-6;
  ExpectPoints(*c.op->colTrajet, {{-5, 0.021, -0.0135},
                                  {-5, 0.021, -0.0101},
                                  {-2, 0.021, -0.0101},
                                  {-2, 0.0152, -0.0101},
                                  {-2, 0.021, -0.0101},
                                  {-2, 0.021, x2},
                                  {-2, 0.0152, x2},
                                  {-2, 0.021, x2},
                                  {-5, 0.021, x2},
                                  {-5, 0.021, -0.0135}},
               1e-12);
  ExpectPoints(*c.op->colTrajet2, {{-5, 0.021, -0.0135},
                                   {-5, 0.021, -0.0131},
                                   {-2, 0.021, -0.0131},
                                   {-2, 0.0152, -0.0131},
                                   {-2, 0.021, -0.0131},
                                   {-2, 0.021, x2},
                                   {-2, 0.0152, x2},
                                   {-2, 0.021, x2},
                                   {-5, 0.021, x2},
                                   {-5, 0.021, -0.0135}},
               1e-12);
  EXPECT_EQ(c.op->TypeEbauche, 1);
  EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
}

// A bore groove run towards +Z (kind 104): mouth r 20 between Z 10 and Z 14, bottom r 25.
// Insert 3 with its reference corner on the smaller Z (code 10): the approach point at Z 12 -
// 1.5 and r 19 (GardeAccoste 1 towards the axis); plunges towards larger radii down to the
// bottom allowance r 24.8, the first at the flank Z 10.1 (SurepZ 0.1), the second path at the
// insert's other corner Z 13.1; room 3.8 - 3 = 0.8 is one step, to the other flank Z 13.9
// less 1e-6.
TEST(GroovePlungeRadial, BoreGrooveRunTowardsPlusZ) {
  rt::MsgBoxRecorder rec;
  Case c;
  SetRow(c, 10, 3, 1.5);
  ClassTraj().TDefoncerR(*c.op, Geom(112, 104, 0, MirrorRecs(FlipRadius(FlatRadial(), 0.020))),
                         *c.out);
  ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
  EXPECT_EQ(rec.Count(), 0u);
  const double x2 = 0.0139 - 1e-6;
  ExpectPoints(*c.op->colTrajet, {{-5, 0.019, 0.0105},
                                  {-5, 0.019, 0.0101},
                                  {-2, 0.019, 0.0101},
                                  {-2, 0.0248, 0.0101},
                                  {-2, 0.019, 0.0101},
                                  {-2, 0.019, x2},
                                  {-2, 0.0248, x2},
                                  {-2, 0.019, x2},
                                  {-5, 0.019, x2},
                                  {-5, 0.019, 0.0105}},
               1e-12);
  ExpectPoints(*c.op->colTrajet2, {{-5, 0.019, 0.0105},
                                   {-5, 0.019, 0.0131},
                                   {-2, 0.019, 0.0131},
                                   {-2, 0.0248, 0.0131},
                                   {-2, 0.019, 0.0131},
                                   {-2, 0.019, x2},
                                   {-2, 0.0248, x2},
                                   {-2, 0.019, x2},
                                   {-5, 0.019, x2},
                                   {-5, 0.019, 0.0105}},
               1e-12);
  EXPECT_EQ(c.op->TypeEbauche, 1);
}

// The insert fills the groove once the flank allowances are taken off: one plunge, at the flank
// of the reference corner moved in by SurepZ, down to the bottom raised by SurepXY.
TEST(GroovePlungeRadial, SinglePlungeOnTheReferenceFlank) {
  for (auto [code, z] : {std::pair{10, -0.0135}, {11, -0.0105}}) {
    SCOPED_TRACE(code);
    Case c;
    SetRow(c, code, 3, 1.5);
    c.op->SurepZ = 0.5;
    c.op->TypeEbauche = 7;
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    ExpectPoints(*c.op->colTrajet, {{-2, 0.021, z}, {-2, 0.0152, z}, {-2, 0.021, z}}, 1e-12);
    ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
    EXPECT_EQ(c.op->TypeEbauche, 7);  // written by the plunge row only
  }
}

// A groove 3 wide and a round insert 4 wide: it touches both mouth corners
// e = 2 - sqrt(4 - 2.25) = 0.677 mm below the mouth. A square insert is refused.
TEST(GroovePlungeRadial, RoundInsertInANarrowGroove) {
  const std::vector<ZX> narrow = {L(0.020, 0), L(0.020, -0.010), L(0.015, -0.010),
                                  L(0.015, -0.013), L(0.020, -0.013), L(0.020, -0.030)};
  {
    Case c;
    SetRow(c, 99, 4, 1);
    c.op->SurepZ = 0;
    c.out->TypePlaquette = "R";
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, narrow), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const double e = 0.002 - std::sqrt(0.002 * 0.002 - 0.003 * 0.003 / 4);
    EXPECT_NEAR(e, 0.000677, 1e-6);
    ExpectPoints(*c.op->colTrajet,
                 {{-2, 0.021, -0.0115}, {-2, 0.020 - e, -0.0115}, {-2, 0.021, -0.0115}}, 1e-12);
  }
  {
    rt::MsgBoxRecorder rec;
    Case c;
    SetRow(c, 99, 4, 1);
    c.out->TypePlaquette = "P";
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, narrow), *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// Plunge positions of a path: the axial (radial groove) or radial (face groove) coordinate of
// every plunge bottom, in order.
std::vector<double> PlungeAt(const rt::ValueCollection& zx, bool face) {
  std::vector<double> u;
  const auto p = Points(zx);
  for (size_t k = 1; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && p[k - 1].run == -2 && p[k + 1].run == -2 &&
        (face ? p[k].z < p[k - 1].z : p[k].r < p[k - 1].r))
      u.push_back(face ? p[k].r : p[k].z);
  return u;
}

// Room 0.8 mm: Passe 0.4 is exactly two steps, Passe 0.39 three; a room of 0 (an insert as
// wide as the groove less a micrometre) still one step. Every step is at most Passe.
TEST(GroovePlungeRadial, StepCount) {
  struct StepCase {
    double passe, dim;
    size_t plunges;
  };
  for (const StepCase& s : {StepCase{0.4, 3, 3}, {0.39, 3, 4}, {5, 3, 2}, {1, 3.799, 2}}) {
    SCOPED_TRACE(s.passe);
    Case c;
    SetRow(c, 10, s.dim, s.passe);
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto u = PlungeAt(*c.op->colTrajet2, false);
    ASSERT_EQ(u.size(), s.plunges);
    for (size_t k = 1; k < u.size(); ++k) EXPECT_LE(u[k - 1] - u[k], s.passe / 1000 + 1e-12);
    // The last plunge reaches the far flank at its allowance, N micrometres short.
    EXPECT_NEAR(u.back(), -0.0139 + (s.plunges - 1) * 1e-6, 1e-12);
  }
}

TEST(GroovePlungeRadial, SlopedOrRoundBottomIsNotFlat) {
  Case c;
  SetRow(c, 10, 2, 1);
  ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, ArcBottomRadial()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  EXPECT_EQ(c.op->TypeEbauche, 0);
  // Every plunge stops on the arc bottom raised by the allowance (the shallower corner).
  const auto p = Points(*c.op->colTrajet2);
  for (size_t k = 1; k + 1 < p.size(); ++k) {
    if (p[k].run != -2 || p[k].r >= p[k - 1].r) continue;
    for (double z : {p[k].z, p[k].z + 0.002}) {
      const double dz = z + 0.013;
      if (std::fabs(dz) > 0.003) continue;
      EXPECT_GE(p[k].r, 0.017 - std::sqrt(0.003 * 0.003 - dz * dz) + 0.0002 - 1e-9);
    }
  }
}

TEST(GroovePlungeRadial, FailuresAndReport) {
  {
    Case c;
    SetRow(c, 10, 3, 1.5);
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, {L(0.020, 0), L(0.020, -0.03)}), *c.out);
    EXPECT_EQ(c.op->Etat, -2);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
  }
  {
    rt::MsgBoxRecorder rec;
    Case c;
    SetRow(c, 10, 3, 0);
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, FlatRadial()), *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().style, rt::vbCritical);
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(rec.Last().text.rfind("Tracé de la trajectoire de défonçage radial\r\n", 0), 0u);
  }
}

// A profile that ends in a groove at Z 0 is closed by a wall at its end. The entity writer
// leaves 0 in the marker's values 7 and 8: that names no position, so the groove is not
// widened. A real position equal to the profile's end widens it by one insert width. Read as
// a position, the 0 drew a profile run towards +Z onto the face at Z 0 back onto itself and
// its relief was refused.
TEST(GroovePlungeRadial, OpenEndWidenedOnlyAtAGivenPosition) {
  const std::vector<ZX> atZero = {L(0.020, 0.030), L(0.020, 0.004), L(0.015, 0.004),
                                  L(0.015, 0)};
  {
    Case c;
    SetRow(c, 10, 2, 1);
    ClassTraj().TDefoncerR(*c.op, Geom(112, 101, 0, atZero), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto u = PlungeAt(*c.op->colTrajet2, false);
    ASSERT_FALSE(u.empty());
    EXPECT_NEAR(*std::min_element(u.begin(), u.end()), 0.0001 + (u.size() - 1) * 1e-6, 1e-12);
  }
  {
    std::vector<ZX> shifted = atZero;
    for (ZX& e : shifted) e.z += 0.001;
    auto g = Geom(112, 101, 0, shifted);
    g->Set(7, 0.001);
    Case c;
    SetRow(c, 10, 2, 1);
    ClassTraj().TDefoncerR(*c.op, g, *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto u = PlungeAt(*c.op->colTrajet2, false);
    ASSERT_FALSE(u.empty());
    EXPECT_NEAR(*std::min_element(u.begin(), u.end()), 0.001 - 0.002 + 0.0001 + (u.size() - 1) * 1e-6,
                1e-12);
  }
  {
    // Run towards +Z (kind 102) onto the front face at Z 0, with a relief 2 deep from Z -4 to
    // the face: roughed over the whole relief, SurepZ 0.1 left at both ends. Insert 2, code
    // 10: d = +1, room 3.8 - 2 = 1.8 in N = 2 steps of 0.9 less a micrometre, from the face
    // end down. First path: the starting corner at Z -0.1; second path: the reference corner
    // one insert width lower, Z -2.1; then both at Z -0.1 - 2 - 0.899 = -2.999 and -3.898,
    // the other flank (-3.9) less N micrometres. Every plunge down to r 18 + 0.2.
    const std::vector<ZX> front = {L(0.020, -0.030), L(0.020, -0.004), L(0.018, -0.004),
                                   L(0.018, 0)};
    Case c;
    SetRow(c, 10, 2, 1);
    ClassTraj().TDefoncerR(*c.op, Geom(112, 102, 0, front), *c.out);
    ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
    const auto u1 = PlungeAt(*c.op->colTrajet, false);
    const auto u2 = PlungeAt(*c.op->colTrajet2, false);
    const std::vector<double> rest = {-0.002999, -0.003898};
    ASSERT_EQ(u1.size(), 3u);
    ASSERT_EQ(u2.size(), 3u);
    EXPECT_NEAR(u1[0], -0.0001, 1e-12);
    EXPECT_NEAR(u2[0], -0.0021, 1e-12);
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_NEAR(u1[k], rest[k - 1], 1e-12);
      EXPECT_NEAR(u2[k], rest[k - 1], 1e-12);
    }
    for (const auto& p : Points(*c.op->colTrajet))
      if (p.run == -2) EXPECT_GE(p.r, 0.0182 - 1e-12);
    EXPECT_EQ(c.op->TypeEbauche, 1);
  }
}

// Face groove r 20 to r 24, bottom Z -5, GardeDegage 1: code 15 holds the insert by its corner
// on the smaller radius and plunges from the larger one inwards. Each flank keeps the radial
// allowance 0.2 and the bottom the axial one 0.1.
TEST(GroovePlungeFace, RowOfPlungesOnAFaceGroove) {
  Case c;
  SetRow(c, 15, 3, 1.5);
  ClassTraj().TDefoncerF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const double y2 = 0.0202 + 1e-6;
  ExpectPoints(*c.op->colTrajet, {{-5, 0.0205, 0.001},
                                  {-5, 0.0238, 0.001},
                                  {-2, 0.0238, 0.001},
                                  {-2, 0.0238, -0.0049},
                                  {-2, 0.0238, 0.001},
                                  {-2, y2, 0.001},
                                  {-2, y2, -0.0049},
                                  {-2, y2, 0.001},
                                  {-5, y2, 0.001},
                                  {-5, 0.0205, 0.001}},
               1e-12);
  EXPECT_NEAR(Points(*c.op->colTrajet2)[1].r, 0.0208, 1e-12);
  EXPECT_EQ(c.op->TypeEbauche, 1);
}

// Unequal allowances: each flank keeps its own (axial on a radial groove, radial on a face
// groove) and the bottom its own, on grooves of every kind the entity writer gives.
TEST(GroovePlungeRows, UnequalAllowancesOnBothFlanks) {
  struct RowCase {
    const char* name;
    bool face;
    double kind;
    std::vector<ZX> recs;
    double xy, z;
    double flank1, flank2, bottom;  // plunge extremes and depth (axial or radial), m
  };
  const std::vector<RowCase> cases = {
      {"radial 101, SurepZ larger", false, 101, FlatRadial(), 0.1, 0.3, -0.0103, -0.0137, 0.0151},
      {"radial 102, SurepZ larger", false, 102, MirrorRecs(FlatRadial()), 0.1, 0.3, 0.0103, 0.0137,
       0.0151},
      {"bore 103, SurepZ larger", false, 103, FlipRadius(FlatRadial(), 0.020), 0.1, 0.3, -0.0103,
       -0.0137, 0.0249},
      {"face 101, SurepXY larger", true, 101, FlatFace(), 0.3, 0.1, 0.0203, 0.0237, -0.0049},
      {"face 102, SurepXY larger", true, 102, MirrorRecs(FlatFace()), 0.3, 0.1, 0.0203, 0.0237,
       0.0049},
      {"face 101, SurepZ larger", true, 101, FlatFace(), 0.1, 0.3, 0.0201, 0.0239, -0.0047},
  };
  for (const RowCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    Case c;
    SetRow(c, 99, 1, 1);
    c.op->SurepXY = rc.xy;
    c.op->SurepZ = rc.z;
    const auto g = Geom(rc.face ? 113 : 112, rc.kind, 0, rc.recs);
    if (rc.face) {
      ClassTraj().TDefoncerF(*c.op, g, *c.out);
    } else {
      ClassTraj().TDefoncerR(*c.op, g, *c.out);
    }
    ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
    // Insert corners reached on both sides (first path: its corner on the starting flank;
    // second path: the other corner), and the plunge depth.
    // Outwards from the bottom along the plunge.
    const double out = rc.face ? (rc.bottom < 0 ? 1 : -1) : (rc.kind == 103 ? -1 : 1);
    double lo = 1, hi = -1;
    bool reached = false;
    for (const rt::Values& v : {c.op->colTrajet, c.op->colTrajet2})
      for (const auto& q : Points(*v)) {
        if (q.run != -2) continue;
        const double u = rc.face ? q.r : q.z, d = rc.face ? q.z : q.r;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        EXPECT_GE(out * (d - rc.bottom), -1e-12);
        reached = reached || std::fabs(d - rc.bottom) < 1e-12;
      }
    // The plunges stop N micrometres short of the far flank.
    EXPECT_NEAR(std::min(rc.flank1, rc.flank2), lo, 1e-5);
    EXPECT_NEAR(std::max(rc.flank1, rc.flank2), hi, 1e-5);
    EXPECT_TRUE(reached);
  }
}

// Single plunge of a face groove: codes 12 and 25 on the larger mouth radius, 10 and 26 on
// the smaller one, SurepZ inside the flank.
TEST(GroovePlungeFace, SinglePlungeReferenceCorner) {
  for (auto [code, r] : {std::pair{12, 0.0235}, {25, 0.0235}, {10, 0.0205}, {26, 0.0205}}) {
    SCOPED_TRACE(code);
    Case c;
    SetRow(c, code, 3, 1.5);
    c.op->SurepZ = 0.5;
    ClassTraj().TDefoncerF(*c.op, Geom(113, 101, 0, FlatFace()), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    ExpectPoints(*c.op->colTrajet, {{-2, r, 0.001}, {-2, r, -0.0048}, {-2, r, 0.001}}, 1e-12);
  }
}

}  // namespace
