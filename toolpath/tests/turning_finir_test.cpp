// Contour finishing: extensions, lead-in and lead-out, side steps, nose radius, reversal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>

#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// Cylinder r 10 from Z0 to Z-20, then the shoulder up to r 15 (kind 101, run toward -Z).
const std::vector<ZX> kStep = {L(0.010, 0), L(0.010, -0.020), L(0.015, -0.020)};

// Outside diameter r 20 from Z 0 to Z -30 with a groove 4 wide (Z -10 to -14) and 5 deep.
std::vector<ZX> FlatRadialGroove() {
  return {L(0.020, 0), L(0.020, -0.010), L(0.015, -0.010), L(0.015, -0.014), L(0.020, -0.014),
          L(0.020, -0.030)};
}

void SetFinish(ModeleOperation& op) {
  op.GardeAccoste = 1;
  op.GardeDegage = 0.5;
}

// Sharp tool (no nose radius), no allowance: the contact path is the extended profile itself.
TEST(TurningFinir, ExtensionsLeadsAndSideSteps) {
  Case c;
  SetFinish(*c.op);
  c.op->ProlongDebut = 2;
  c.op->Depasse = 1;
  c.op->ProlongFin = 1.5;
  ClassTraj().TFinir(*c.op, Geom(100, 101, 0, kStep), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  EXPECT_EQ(c.op->Deport, -1);
  // Side step 1 mm a quarter turn clockwise from the pass direction (-Z), lead-in 1 mm,
  // start extension 2 mm, the profile, overrun 1 mm, radial rise 1.5 mm, lead-out 0.5 mm,
  // side step 1 mm back toward +Z.
  const std::vector<P> want = {{-2, 0.011, 0.003},    {-2, 0.010, 0.003},   {-2, 0.010, 0.002},
                               {-2, 0.010, 0},        {-2, 0.010, -0.020},  {-2, 0.015, -0.020},
                               {-2, 0.015, -0.021},   {-2, 0.0165, -0.021}, {-2, 0.017, -0.021},
                               {-2, 0.017, -0.020}};
  ExpectPoints(*c.op->colTrajet, want);
  ExpectPoints(*c.op->colTrajet2, want);
  ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
  EXPECT_NE(c.op->FilTrajet, c.op->FilTrajet2);
  for (const auto& f : toolpath_check::CheckStructure(*c.op, 1e-6, toolpath_check::Plan::ZX))
    ADD_FAILURE() << f;
}

TEST(TurningFinir, StartOnTheAxis) {
  {
    SCOPED_TRACE("profile off the axis: an axis point first");
    Case c;
    c.op->SensFilet = 1;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, kStep), *c.out);
    // Side step without lead-in: a quarter turn from the first direction (toward +r).
    ExpectPoints(*c.op->colTrajet, {{-2, 0, 0.001},
                                    {-2, 0, 0},
                                    {-2, 0.010, 0},
                                    {-2, 0.010, -0.020},
                                    {-2, 0.015, -0.020},
                                    {-2, 0.015, -0.019}});
  }
  {
    SCOPED_TRACE("profile on the axis: no axis point");
    Case c;
    c.op->SensFilet = 1;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {L(0, 0), L(0.010, 0), L(0.010, -0.020)}),
                       *c.out);
    ExpectPoints(*c.op->colTrajet, {{-2, 0, 0.001},
                                    {-2, 0, 0},
                                    {-2, 0.010, 0},
                                    {-2, 0.010, -0.020},
                                    {-2, 0.011, -0.020}});
  }
}

// An outside contour ending on the axis leaves it along +Z, without a quarter turn.
TEST(TurningFinir, OutsideContourEndingOnTheAxis) {
  Case c;
  c.op->GardeDegage = 0.5;
  ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {L(0.010, 0), L(0, 0)}), *c.out);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 2u);
  // Its lead-out stops at the axis, where nothing of it is left, and the side step runs along it.
  EXPECT_NEAR(p.back().r, 0, 1e-12);
  EXPECT_NEAR(p.back().z, 0.001, 1e-12);
  EXPECT_NEAR(p[p.size() - 2].r, 0, 1e-12);
  EXPECT_NEAR(p[p.size() - 2].z, 0, 1e-12);
  // Without a lead-out too: never across the centreline.
  Case d;
  ClassTraj().TFinir(*d.op, Geom(100, 101, 0, {L(0.010, 0), L(0, 0)}), *d.out);
  const auto q = Points(*d.op->colTrajet);
  EXPECT_NEAR(q.back().r, 0, 1e-12);
  EXPECT_NEAR(q.back().z, 0.001, 1e-12);
}

// A face from the axis, its lead-in of 2 mm along it shortened at the axis: the pass starts on the
// axis 1 mm in front of the face (the side step), comes to the face along the axis and cuts it
// outward; its lead-out leaves the Ø20 radially. Each point on the tool's side of the axis.
TEST(TurningFinir, OutsideContourStartingOnTheAxis) {
  Case c;
  c.op->GardeAccoste = 2;
  c.op->GardeDegage = 0.5;
  ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {L(0, 0), L(0.010, 0), L(0.010, -0.020)}), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 4u);
  EXPECT_NEAR(p[0].r, 0, 1e-12);
  EXPECT_NEAR(p[0].z, 0.001, 1e-12);
  EXPECT_NEAR(p[1].r, 0, 1e-12);
  EXPECT_NEAR(p[1].z, 0, 1e-12);
  EXPECT_NEAR(p[2].r, 0.010, 1e-12);
  EXPECT_NEAR(p[2].z, 0, 1e-12);
  for (const auto& x : p) EXPECT_GE(x.r, -1e-12) << x.z;
}

// Run the other way, a kind-101 contour is finished as kind 102: offset side +1, side steps a
// quarter turn counterclockwise.
TEST(TurningFinir, ReversedContour) {
  Case c;
  SetFinish(*c.op);
  c.op->TypeEbauche = 1;
  ClassTraj().TFinir(*c.op, Geom(100, 101, 0, kStep), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  EXPECT_EQ(c.op->Deport, 1);
  ExpectPoints(*c.op->colTrajet, {{-2, 0.016, -0.019},
                                  {-2, 0.016, -0.020},
                                  {-2, 0.015, -0.020},
                                  {-2, 0.010, -0.020},
                                  {-2, 0.010, 0},
                                  {-2, 0.010, 0.0005},
                                  {-2, 0.011, 0.0005}});
  EXPECT_EQ(c.op->colTrajet->Item(3), 102);
}

// Reflected axially, kinds 101 and 102, 103 and 104 give reflected paths: the side steps of a
// kind-104 bore lie on the side away from the material, as those of kind 103.
TEST(TurningFinir, MirroredProfilesGiveMirroredPaths) {
  const std::vector<std::pair<double, std::vector<ZX>>> fixtures = {
      {101, kStep},
      {103, {L(0.010, 0), L(0.010, -0.020), L(0.005, -0.020)}},
  };
  for (const auto& [kind, recs] : fixtures) {
    for (int te : {0, 1}) {
      SCOPED_TRACE(std::to_string(kind) + (te ? " reversed" : ""));
      Case a, b;
      SetFinish(*a.op);
      SetFinish(*b.op);
      a.op->TypeEbauche = b.op->TypeEbauche = static_cast<model::Integer>(te);
      const auto g = Geom(100, kind, 0, recs);
      ClassTraj().TFinir(*a.op, g, *a.out);
      ClassTraj().TFinir(*b.op, MirrorZ(*g), *b.out);
      ASSERT_EQ(a.op->Etat, 0);
      ASSERT_EQ(b.op->Etat, 0);
      ExpectSameValues(*MirrorZ(*a.op->colTrajet), *b.op->colTrajet, 1e-12);
      ExpectSameValues(*MirrorZ(*a.op->colTrajet2), *b.op->colTrajet2, 1e-12);
    }
  }
}

// The side steps of a bore point toward the axis, away from the material.
TEST(TurningFinir, BoreSideStepsTowardTheAxis) {
  for (double kind : {103.0, 104.0}) {
    SCOPED_TRACE(kind);
    Case c;
    SetFinish(*c.op);
    const double s = kind == 103 ? 1 : -1;  // the profile runs toward -Z for 103
    ClassTraj().TFinir(*c.op, Geom(100, kind, 0, {L(0.010, 0), L(0.010, -s * 0.020)}), *c.out);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 4u);
    EXPECT_NEAR(p.front().r, 0.009, 1e-12);
    EXPECT_NEAR(p.back().r, 0.009, 1e-12);
  }
}

// The frame's error path with the step text of finishing.
TEST(TurningFinir, ErrorPathStepText) {
  rt::MsgBoxRecorder boxes;
  Case c;
  ClassTraj().TFinir(*c.op, rt::NewValues(), *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Tracé du contour de finition\r\nL'indice n'appartient pas à la sélection");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
}

// With allowances, the contact path follows the contour moved by them: never nearer to the
// part than the smaller allowance, and on the moved contour all along (within 1e-6).
TEST(TurningFinir, ContactPathAtTheAllowances) {
  const std::vector<ZX> shaft = {L(0.008, 0),         L(0.010, -0.002), L(0.010, -0.015),
                                 A(1, 0.015, -0.015, 0.015, -0.020), L(0.020, -0.020),
                                 L(0.020, -0.030)};
  Case c;
  SetFinish(*c.op);
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.1;
  const auto g = Geom(100, 101, 0, shaft);
  ClassTraj().TFinir(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto xy = ToXY(c.op->colTrajet);
  for (const auto& f : toolpath_check::CheckStructure(*xy)) ADD_FAILURE() << f;
  for (const auto& f : CheckMaterial(*xy, PartUnder(shaft), *ToXY(g), 0.1e-3 - 1e-9))
    ADD_FAILURE() << f;
  ClassGeom w;
  w.GeomZX2cgXY(g, false);
  vektrajet::GeomPtr off;
  w.DeplaceProfil(off, 0.0002, 0.0001);
  ASSERT_TRUE(off);
  EXPECT_LT(toolpath_check::MaxGap(*off->colGeom, *xy, 0), 1e-6);
}

// SurepZ 0.5 over SurepXY 0.1: the shoulder of the step (outside r 10 to r 15, or a bore r 30
// to r 25, at Z -20 or mirrored at Z 20) is finished 0.5 mm off its face, on the side away from
// the part, whichever way the pass runs; the cylinder 0.1 mm off. A reversed pass of kind 101
// or 102 and every pass of kind 104 used to take the shoulder 0.3 mm into the part.
TEST(TurningFinir, AxialAllowanceOnTheShoulderEitherWay) {
  struct K {
    double kind;
    double sz;  // +1: shoulder face at Z -20 looking towards +Z; -1: mirrored
    double rCyl, rTop;
  };
  for (const K& k : {K{101, 1, 0.0101, 0.015}, K{102, -1, 0.0101, 0.015},
                     K{103, 1, 0.0299, 0.025}, K{104, -1, 0.0299, 0.025}})
    for (int te : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "kind " << k.kind << " TypeEbauche " << te);
      std::vector<ZX> recs = kStep;
      for (ZX& e : recs) {
        if (k.rTop > 0.02) e.r = 0.040 - e.r;
        if (k.sz < 0) e.z = e.z == 0 ? 0 : -e.z;
      }
      Case c;
      c.op->SurepXY = 0.1;
      c.op->SurepZ = 0.5;
      c.op->TypeEbauche = static_cast<model::Integer>(te);
      ClassTraj().TFinir(*c.op, Geom(100, k.kind, 0, recs), *c.out);
      ASSERT_EQ(c.op->Etat, 0);
      const double zs = -k.sz * 0.0195;
      const auto p = Points(*c.op->colTrajet);
      bool shoulder = false;
      for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_LE(k.sz * zs, k.sz * p[i].z + 1e-12) << "point " << i << " in the part";
        if (i > 0 && std::fabs(p[i].z - zs) < 1e-12 && std::fabs(p[i - 1].z - zs) < 1e-12) {
          const double a = std::min(p[i].r, p[i - 1].r), b = std::max(p[i].r, p[i - 1].r);
          shoulder |= std::fabs(a - std::min(k.rCyl, k.rTop)) < 1e-12 &&
                      std::fabs(b - std::max(k.rCyl, k.rTop)) < 1e-12;
        }
      }
      EXPECT_TRUE(shoulder) << "no cut along the shoulder at Z " << zs;
    }
}

// A shaft with a radial groove: entity codes from 112 on leave the groove out unless the
// operation asks for it and the tool can plunge; below 112 the profile is followed as it is.
TEST(TurningFinir, GroovesLeftOutOrFollowed) {
  const std::vector<ZX> grooved = {L(0.010, 0),      L(0.010, -0.005), L(0.007, -0.005),
                                   L(0.007, -0.008), L(0.010, -0.008), L(0.010, -0.015)};
  struct G {
    const char* name;
    double entity;
    int UsineGorge;
    double toolPlunge;
    double minR;
  };
  for (const G& gc : std::vector<G>{{"contour entity", 100, 0, 0, 0.007},
                                    {"groove entity, grooves not machined", 112, 0, 45, 0.010},
                                    {"groove entity, tool cannot plunge", 112, 1, 0, 0.010}}) {
    SCOPED_TRACE(gc.name);
    Case c;
    c.op->UsineGorge = static_cast<model::Integer>(gc.UsineGorge);
    c.out->AnglePlonge = gc.toolPlunge;
    ClassTraj().TFinir(*c.op, Geom(gc.entity, 101, 0, grooved), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    double minR = 1;
    for (const auto& p : Points(*c.op->colTrajet)) minR = std::min(minR, p.r);
    EXPECT_NEAR(minR, gc.minR, 1e-12);
  }
}

// Where the radius falls and never comes back, the entity reads as one with a groove (112), but
// the fall is the part's own outline: a dome down to the flat end, a step down to a smaller
// diameter. Grooves left out, the pass still follows the fall, and bridges only the grooves that
// close. A pointed tool, no allowance, no lead: the side steps of 1 mm a quarter turn from the
// pass. The radial rise at the end (ProlongFin 5) is made when the pass arrives along the axis,
// or after an overrun; arriving down the dome, it leaves by the side step along the axis.
TEST(TurningFinir, FallsThatNeverClimbBackAreFollowed) {
  // The screw's outline: chamfer, shank r 5, cone to r 10, band, then the dome of radius 8
  // about (r 2, Z -37) down to its flat end at (r 2, Z -45).
  const std::vector<ZX> dome = {L(0.004, 0),        L(0.005, -0.001), L(0.005, -0.030), L(0.010, -0.035),
                                A(1, 0.010, -0.037, 0.002, -0.037), L(0.002, -0.045)};
  // From r 12 down to r 8 at Z -10; on the r 8, a groove to r 6 from Z -15 to Z -17.
  const std::vector<ZX> stepDown = {L(0.012, 0),      L(0.012, -0.010), L(0.008, -0.010), L(0.008, -0.015),
                                    L(0.006, -0.015), L(0.006, -0.017), L(0.008, -0.017), L(0.008, -0.030)};
  const double s = std::sqrt(0.5) * 0.001;  // the first side step, at 45 degrees up the chamfer
  struct F {
    const char* name;
    std::vector<ZX> recs;
    double depasse;
    std::vector<std::pair<double, double>> want;  // r, z (m)
  };
  for (const F& f : std::vector<F>{
           {"dome",
            dome,
            0,
            {{0.004 + s, s}, {0.004, 0}, {0.005, -0.001}, {0.005, -0.030}, {0.010, -0.035}, {0.010, -0.037},
             {0.002, -0.045}, {0.002, -0.046}}},
           {"dome, overrun 1",
            dome,
            1,
            {{0.004 + s, s}, {0.004, 0}, {0.005, -0.001}, {0.005, -0.030}, {0.010, -0.035}, {0.010, -0.037},
             {0.002, -0.045}, {0.002, -0.046}, {0.007, -0.046}, {0.007, -0.045}}},
           {"step down, then a groove bridged",
            stepDown,
            0,
            {{0.013, 0}, {0.012, 0}, {0.012, -0.010}, {0.008, -0.010}, {0.008, -0.015}, {0.008, -0.017},
             {0.008, -0.030}, {0.013, -0.030}, {0.013, -0.029}}}}) {
    SCOPED_TRACE(f.name);
    Case c;
    c.op->Depasse = f.depasse;
    c.op->ProlongFin = 5;
    ClassTraj().TFinir(*c.op, Geom(112, 101, 0, f.recs), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_EQ(p.size(), f.want.size());
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].r, f.want[k].first, 1e-9) << "point " << k;
      EXPECT_NEAR(p[k].z, f.want[k].second, 1e-9) << "point " << k;
    }
    // The dome is the arc it is, not chords.
    if (f.recs.size() == dome.size()) {
      ASSERT_EQ(p[5].type, 1);
      EXPECT_NEAR(c.op->colTrajet->Item(8 * 6 + 6), 0.002, 1e-9);
      EXPECT_NEAR(c.op->colTrajet->Item(8 * 6 + 8), -0.037, 1e-9);
    }
  }
}

// A fall that never climbs back is followed as far as the insert's edges stay out of the part:
// from the first element the insert cannot go down, the pass ends at its start and rises there.
// A D insert (55°) on a Kr 93° holder trails its edge 180 - 93 - 55 = 32° over the axis, a V
// insert (35°) 52°: the screw's dome (falling from 0° at its top to 90° at its foot) neither
// follows, a 45° chamfer down to the end the V does and the D does not. Sharp inserts, no
// allowance; the rise 5 over the end, then the side step of 1 back along the axis.
TEST(TurningFinir, AFallIsFollowedAsFarAsTheInsertGoesDownIt) {
  const std::vector<ZX> dome = {L(0.004, 0),        L(0.005, -0.001), L(0.005, -0.030), L(0.010, -0.035),
                                A(1, 0.010, -0.037, 0.002, -0.037), L(0.002, -0.045)};
  const std::vector<ZX> chanfrein = {L(0.010, 0), L(0.010, -0.010), L(0.005, -0.015)};
  const double s = std::sqrt(0.5) * 0.001;  // the first side step, at 45 degrees up the chamfer
  struct F {
    const char* name;
    std::vector<ZX> recs;
    const char* plaquette;
    double pointe;
    std::vector<std::pair<double, double>> want;  // r, z (m)
  };
  for (const F& f : std::vector<F>{
           {"dome, D",
            dome,
            "D",
            55,
            {{0.004 + s, s}, {0.004, 0}, {0.005, -0.001}, {0.005, -0.030}, {0.010, -0.035}, {0.010, -0.037},
             {0.015, -0.037}, {0.015, -0.036}}},
           {"dome, V",
            dome,
            "V",
            35,
            {{0.004 + s, s}, {0.004, 0}, {0.005, -0.001}, {0.005, -0.030}, {0.010, -0.035}, {0.010, -0.037},
             {0.015, -0.037}, {0.015, -0.036}}},
           {"chamfer, D", chanfrein, "D", 55, {{0.011, 0}, {0.010, 0}, {0.010, -0.010}, {0.015, -0.010}, {0.015, -0.009}}},
           {"chamfer, V",
            chanfrein,
            "V",
            35,
            {{0.011, 0}, {0.010, 0}, {0.010, -0.010}, {0.005, -0.015}, {0.005 + s, -0.015 - s}}}}) {
    SCOPED_TRACE(f.name);
    Case c;
    c.op->ProlongFin = 5;
    c.out->TypePlaquette = f.plaquette;
    c.out->AnglePointe = f.pointe;
    c.out->Kr = 93;
    c.out->DimPlaquette = 11;
    ClassTraj().TFinir(*c.op, Geom(112, 101, 0, f.recs), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    std::ostringstream lu;
    for (const auto& q : p) lu << " (" << q.r << ", " << q.z << ")";
    ASSERT_EQ(p.size(), f.want.size()) << lu.str();
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].r, f.want[k].first, 1e-9) << "point " << k << lu.str();
      EXPECT_NEAR(p[k].z, f.want[k].second, 1e-9) << "point " << k << lu.str();
    }
  }
}

// With a nose radius the contact path still runs down the convex dome to its foot, on it.
TEST(TurningFinir, DomeFinishedToItsFootWithANoseRadius) {
  Case c;
  c.out->TypePlaquette = "D";
  c.out->RayonBec = 0.4;
  c.op->ProlongFin = 12;
  ClassTraj().TFinir(*c.op,
                     Geom(112, 101, 0,
                          {L(0.004, 0), L(0.005, -0.001), L(0.005, -0.030), L(0.010, -0.035),
                           A(1, 0.010, -0.037, 0.002, -0.037), L(0.002, -0.045)}),
                     *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 3u);
  // The foot of the dome, then 1 mm along the axis away from it.
  EXPECT_NEAR(p[p.size() - 2].r, 0.002, 1e-9);
  EXPECT_NEAR(p[p.size() - 2].z, -0.045, 1e-9);
  EXPECT_NEAR(p.back().r, 0.002, 1e-9);
  EXPECT_NEAR(p.back().z, -0.046, 1e-9);
  // Every point from the band's end on lies on the dome.
  bool band = false;
  for (const auto& q : p) {
    if (std::fabs(q.z + 0.037) < 1e-9 && std::fabs(q.r - 0.010) < 1e-9) band = true;
    if (band && q.z > -0.0455 && q.z < -0.037 + 1e-9)
      EXPECT_NEAR(std::hypot(q.r - 0.002, q.z + 0.037), 0.008, 1e-9) << q.r << " " << q.z;
  }
  EXPECT_TRUE(band) << "the pass never reaches the band's end";
}

// Grooves followed as far as the tool plunges (UsineGorge 1). Groove 4 wide (Z 10 to 14 from
// the mouth r 20) and 5 deep, for the four kinds: outside (bottom r 15) or bore (bottom r 25),
// run towards -Z (groove Z -10 to -14) or +Z. The tool goes down no steeper than 30 degrees
// off the radius: the plunge direction is the tool's 240 degrees for kind 101, 540 - 240 for
// 102, 360 - 240 for 103, and the operation's own angle (60) for 104. The pass leaves the
// entry corner of the groove along that direction and meets the bottom 5 / tan 60 = 2.88675
// mm further on, follows the bottom and climbs the far flank. Lead-in and lead-out 1 mm, side
// steps 1 mm a quarter turn away from the material.
TEST(TurningFinir, GroovesFollowedAsFarAsTheToolPlunges) {
  const double reach = 0.005 / std::tan(60 * 3.14159265358979 / 180);
  EXPECT_NEAR(reach, 0.00288675, 1e-8);
  struct K {
    double kind;
    double sz;  // +1: run towards -Z, groove Z -10 to -14; -1: run towards +Z
    double sr;  // +1: outside, the side steps outwards; -1: bore
    int deport;
  };
  for (const K& k : {K{101, 1, 1, -1}, K{102, -1, 1, 1}, K{103, 1, -1, 1}, K{104, -1, -1, -1}}) {
    SCOPED_TRACE(k.kind);
    std::vector<ZX> recs = FlatRadialGroove();
    if (k.sr < 0)
      for (ZX& e : recs) e.r = 0.040 - e.r;
    if (k.sz < 0)
      for (ZX& e : recs) e.z = e.z == 0 ? 0 : -e.z;
    Case c;
    c.op->UsineGorge = 1;
    c.op->GardeAccoste = 1;
    c.op->GardeDegage = 1;
    c.op->AnglePlonge = 60;
    c.out->AnglePlonge = 240;
    ClassTraj().TFinir(*c.op, Geom(112, k.kind, 0, recs), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    EXPECT_EQ(c.op->Deport, k.deport);
    const double r0 = 0.020, rB = 0.020 - k.sr * 0.005, z = -k.sz;
    const std::vector<P> want = {{-2, r0 + k.sr * 0.001, z * -0.001},
                                 {-2, r0, z * -0.001},
                                 {-2, r0, 0},
                                 {-2, r0, z * 0.010},
                                 {-2, rB, z * (0.010 + reach)},
                                 {-2, rB, z * 0.014},
                                 {-2, r0, z * 0.014},
                                 {-2, r0, z * 0.030},
                                 {-2, r0, z * 0.031},
                                 {-2, r0 + k.sr * 0.001, z * 0.031}};
    ExpectPoints(*c.op->colTrajet, want, 1e-9);
    ExpectPoints(*c.op->colTrajet2, want, 1e-9);
    ASSERT_TRUE(c.op->FilTrajet && c.op->FilTrajet2);
  }
}

// ---- nose radius ---------------------------------------------------------------------------

// The shoulder's inner corner is out of reach of a nose of radius r: the contact path rounds it
// with radius r and never enters the part; both paths start with the side step.
TEST(TurningFinir, NoseRadiusOfASharpInsert) {
  Case c;
  SetFinish(*c.op);
  c.out->TypePlaquette = "C";
  c.out->RayonBec = 0.8;
  const auto g = Geom(100, 101, 0, kStep);
  ClassTraj().TFinir(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto contact = ToXY(c.op->colTrajet);
  const auto ref = ToXY(c.op->colTrajet2);
  for (const auto& f : toolpath_check::CheckStructure(*contact)) ADD_FAILURE() << f;
  for (const auto& f : toolpath_check::CheckStructure(*ref)) ADD_FAILURE() << f;
  const std::vector<std::pair<double, double>> part = {
      {0, 0.010}, {-0.020, 0.010}, {-0.020, 0.015}, {-0.040, 0.015}, {-0.040, 0}, {0, 0}};
  for (const auto& f : CheckMaterial(*contact, part, *ToXY(g), 0)) ADD_FAILURE() << f;
  // The program runs under nose radius compensation: the inner corner is the part's own, sharp,
  // with no round of the nose radius the control could not offset.
  for (long i = 9; i + 15 <= contact->Count(); i += 8)
    EXPECT_EQ(contact->Item(i), 0) << "an arc in a profile of straight lines, record at " << i;
  bool corner = false;
  for (const auto& q : Points(*c.op->colTrajet))
    if (std::fabs(q.r - 0.010) < 1e-12 && std::fabs(q.z + 0.020) < 1e-12) corner = true;
  EXPECT_TRUE(corner) << "the inner corner at r 10, z -20 is not on the contact path";
  // Side steps of 1 mm (not a round insert).
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 2u);
  EXPECT_NEAR(std::hypot(p[0].r - p[1].r, p[0].z - p[1].z), 0.001, 1e-12);
  const auto q = Points(*c.op->colTrajet2);
  EXPECT_NEAR(q.front().r, p.front().r, 1e-15);
  EXPECT_NEAR(q.front().z, p.front().z, 1e-15);
}

// Inner corners of the contact path, which the program gives the control to offset by the nose
// radius: the part's own corner where the nose would leave a round of its radius (a round of the
// nose radius with the tool inside gives the control an offset arc of no radius, and it stops),
// the part's own rounds where they are larger than the nose. Values worked by hand (mm).
TEST(TurningFinir, InnerCornersAreThePartsOwnUnderCompensation) {
  struct Coin {
    const char* nom;
    std::vector<ZX> profil;
    double bec;                                        // nose radius
    std::vector<std::pair<double, double>> sommets;  // (r, z) on the contact path
    double arc;                                        // radius of a round kept (0: none)
  };
  const std::vector<Coin> coins = {
      {"square shoulder", {L(0.010, 0), L(0.010, -0.020), L(0.015, -0.020), L(0.015, -0.030)}, 0.4,
       {{0.010, -0.020}, {0.015, -0.020}}, 0},
      // A shoulder 0.55 high under a nose of 0.4: what is left of it past the round, 0.15, is its
      // own flank, not the round's.
      {"low shoulder", {L(0.010, 0), L(0.010, -0.020), L(0.01055, -0.020), L(0.01055, -0.030)}, 0.4,
       {{0.010, -0.020}, {0.01055, -0.020}}, 0},
      {"cylinder into a 45 degree cone", {L(0.010, 0), L(0.010, -0.010), L(0.014, -0.014), L(0.014, -0.020)}, 0.4,
       {{0.010, -0.010}, {0.014, -0.014}}, 0},
      // A round of 0.5 under a nose of 0.8: the nose stops on both flanks; the control, given
      // the corner, stops it there too.
      {"round smaller than the nose",
       {L(0.010, 0), A(-1, 0.010, -0.0195, 0.0105, -0.0195), L(0.0105, -0.020), L(0.015, -0.020)}, 0.8,
       {{0.010, -0.020}, {0.015, -0.020}}, 0},
      {"round larger than the nose kept",
       {L(0.010, 0), A(-1, 0.010, -0.018, 0.012, -0.018), L(0.012, -0.020), L(0.015, -0.020)}, 0.8,
       {{0.010, -0.018}, {0.012, -0.020}}, 0.002},
      // A dome falling onto a cylinder: the arc's end meets the cylinder square.
      {"convex arc down onto a cylinder",
       {L(0.010, 0), A(1, 0.010, -0.010, 0.005, -0.010), L(0.005, -0.015), L(0.005, -0.025)}, 0.4,
       {{0.005, -0.015}}, 0.005},
  };
  for (const Coin& k : coins) {
    SCOPED_TRACE(k.nom);
    Case c;
    c.out->TypePlaquette = "D";
    c.out->RayonBec = k.bec;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, k.profil), *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const rt::ValueCollection& t = *c.op->colTrajet;
    for (const auto& [r, z] : k.sommets) {
      bool sur = false;
      for (const auto& q : Points(t)) sur = sur || (std::fabs(q.r - r) < 1e-9 && std::fabs(q.z - z) < 1e-9);
      EXPECT_TRUE(sur) << "no vertex at r " << r * 1000 << " z " << z * 1000;
    }
    bool garde = false;
    for (long i = 9; i + 7 <= t.Count(); i += 8) {
      if (t.Item(i) != 1 && t.Item(i) != -1) continue;
      const double rr = std::hypot(t.Item(i + 1) - t.Item(i + 5), t.Item(i + 3) - t.Item(i + 7));
      EXPECT_GT(std::fabs(rr - k.bec / 1000), 1e-9) << "a round of the nose radius at record " << i;
      garde = garde || std::fabs(rr - k.arc) < 1e-9;
    }
    EXPECT_EQ(garde, k.arc > 0);
  }
}

// A dome climbing into the radial rise of the end extension at a shallow corner (its tangent 26.6
// degrees off the rise): the nose's offset, brought back, joins them by a piece of the dome's
// tangent a fraction of a millimetre long, which a control under nose compensation cannot turn
// out of into the rise. The dome runs on to its own end, the corner the part's. By hand: the arc
// about (r 0, z -25) of radius sqrt 500 from (4, -3) to (10, -5), whose tangent there is
// (-10, 20) / sqrt 500; the rise from (10, -5) to (15, -5).
TEST(TurningFinir, ADomeClimbingIntoTheRiseEndsAtItsOwnCorner) {
  Case c;
  c.out->TypePlaquette = "D";
  c.out->RayonBec = 0.4;
  c.op->ProlongFin = 5;
  ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {A(1, 0.004, -0.003, 0, -0.025), L(0.010, -0.005)}), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const rt::ValueCollection& t = *c.op->colTrajet;
  long coin = 0;
  for (long i = 9; i + 7 <= t.Count(); i += 8)
    if (std::fabs(t.Item(i + 1) - 0.010) < 1e-9 && std::fabs(t.Item(i + 3) + 0.005) < 1e-9) coin = i;
  ASSERT_GT(coin, 9) << "no vertex at the dome's end r 10, z -5";
  // Reached along the dome itself, and left straight up the rise.
  EXPECT_EQ(std::fabs(t.Item(coin - 8)), 1) << "the dome's end is reached by a straight piece";
  EXPECT_NEAR(std::hypot(t.Item(coin - 7), t.Item(coin - 5) + 0.025), std::sqrt(500) / 1000, 1e-9);
  EXPECT_EQ(t.Item(coin), 0);
  EXPECT_NEAR(t.Item(coin + 9), 0.015, 1e-9);
  EXPECT_NEAR(t.Item(coin + 11), -0.005, 1e-9);
}

// A round insert: the reference path is the path of the insert's centre, one radius from the
// contour everywhere and reaching it; the side steps are one millimetre more than the radius.
TEST(TurningFinir, RoundInsertCentrePath) {
  // Chamfer and cylinder: no inner corner, the insert reaches every point.
  const std::vector<ZX> convex = {L(0.008, 0), L(0.010, -0.002), L(0.010, -0.030)};
  Case c;
  c.out->TypePlaquette = "R";
  c.out->SousFamilOutil = "PR";
  c.out->RayonBec = 2;
  c.out->CodeTour = 10;
  const auto g = Geom(100, 101, 0, convex);
  ClassTraj().TFinir(*c.op, g, *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  const auto ref = ToXY(c.op->colTrajet2);
  const auto contour = ToXY(g);
  for (const auto& f : toolpath_check::CheckNoGouge(*ref, *contour, 0.002, 1e9))
    ADD_FAILURE() << f;
  EXPECT_LT(toolpath_check::MaxGap(*contour, *ref, 0.002), 1e-6);
  // The contact path is the contour itself (convex, no allowance).
  EXPECT_LT(toolpath_check::MaxGap(*contour, *ToXY(c.op->colTrajet), 0), 1e-6);
  const auto p = Points(*c.op->colTrajet);
  ASSERT_GE(p.size(), 2u);
  EXPECT_NEAR(std::hypot(p[0].r - p[1].r, p[0].z - p[1].z), 0.003, 1e-12);
}

// Corner codes of a round insert move the reference point from the centre to the insert's
// edge; the side steps, added afterwards, stay where they were.
TEST(TurningFinir, ReferencePointShiftByCornerCode) {
  struct S {
    int code;
    double dz, dr;  // mm: working x (axial) and y (radial)
  };
  Case base;
  base.out->TypePlaquette = "R";
  base.out->SousFamilOutil = "PR";
  base.out->RayonBec = 2;
  const auto g = Geom(100, 101, 0, kStep);
  ClassTraj().TFinir(*base.op, g, *base.out);
  ASSERT_EQ(base.op->Etat, 0);
  const auto centre = Points(*base.op->colTrajet2);
  for (const S& sc : std::vector<S>{{10, -2, -2}, {15, -2, -2}, {26, -2, -2}, {11, 2, -2},
                                    {28, 2, -2},  {12, -2, 2},  {25, -2, 2},  {13, 2, 2},
                                    {27, 2, 2},   {14, 0, 0},   {24, 0, 0},   {0, 0, 0},
                                    {30, 0, 0},   {55, 0, 0}}) {
    SCOPED_TRACE(sc.code);
    Case c;
    c.out->TypePlaquette = "R";
    c.out->SousFamilOutil = "PRA";
    c.out->RayonBec = 2;
    c.out->CodeTour = static_cast<model::Integer>(sc.code);
    ClassTraj().TFinir(*c.op, g, *c.out);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet2);
    ASSERT_EQ(p.size(), centre.size());
    for (size_t k = 0; k < p.size(); ++k) {
      const bool sideStep = k == 0 || k + 1 == p.size();
      EXPECT_NEAR(p[k].r, centre[k].r + (sideStep ? 0 : sc.dr / 1000), 1e-12) << k;
      EXPECT_NEAR(p[k].z, centre[k].z + (sideStep ? 0 : sc.dz / 1000), 1e-12) << k;
    }
  }
}

// Arcs that cannot be split (an arc with no end point): the splitter reports it and the
// operation fails, its offset side already stored.
TEST(TurningFinir, FailedSplitFailsTheOperation) {
  rt::MsgBoxRecorder boxes;
  Case c;
  ClassTraj().TFinir(*c.op, Geom(100, 103, 0, {L(0.010, 0), A(1, 0.010, -0.010, 0.005, -0.010)}),
                     *c.out);
  EXPECT_EQ(c.op->Etat, -1);
  EXPECT_EQ(c.op->Deport, 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Ajoute les quadrans aux arcs\r\n", 0), 0u);
  EXPECT_FALSE(c.op->FilTrajet);
  EXPECT_EQ(c.op->colTrajet->Count(), 0);
}

}  // namespace

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// A finishing with no lead-in of its own on a bar 1 mm longer than the part (its face at Z1):
// the lead-in runs along the profile's first element back to 1 mm in front of the bar's face
// (r 10 at Z2), the side step of 1 mm (a pointed insert) a quarter turn from there (r 11). A
// lead-in of its own keeps its length from the bar's face: 1.5 to Z2.5, 3 to Z4; one of 0.5,
// under the 1 mm clearance, still starts 1 mm in front of the face (Z2). A bar 10 mm longer:
// the lead-in to Z11.
TEST(TurningFinir, LeadInStartsClearOfTheBarsFace) {
  struct Cas {
    double garde, zBarre, zDebut;
  };
  for (const Cas& k : {Cas{0, 1, 0.002}, Cas{0.5, 1, 0.002}, Cas{1.5, 1, 0.0025}, Cas{0, 10, 0.011}, Cas{3, 1, 0.004}}) {
    Case c;
    c.op->GardeAccoste = k.garde;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, kStep), *c.out, 32, k.zBarre);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[0].r, 0.011, 1e-12) << k.garde << " " << k.zBarre;
    EXPECT_NEAR(p[0].z, k.zDebut, 1e-12) << k.garde << " " << k.zBarre;
    EXPECT_NEAR(p[1].r, 0.010, 1e-12);
    EXPECT_NEAR(p[1].z, k.zDebut, 1e-12);
    EXPECT_NEAR(p[2].r, 0.010, 1e-12);
    EXPECT_NEAR(p[2].z, 0, 1e-12);
  }
}

// A pass that starts at the foot of a shoulder or a chamfer off the axis, the part's front face
// at Z0, its bar Ø32 from Z1: an outside shoulder rising from r 10 to r 15 at Z-20 (the part's
// Ø20 in front of it), a bore's step down from r 10 to r 5 (the bore's Ø20 wall in front), a 45°
// chamfer from r 10 at Z-20 to r 11. Led back along the face's line the lead-in ran into the
// part: down to the axis, up into the bore's wall, down through the Ø20 in front of the chamfer.
// It comes to the foot along r 10 from 2 in front of the bar's face (Z3: the lead-in of 2, the
// bar's clearance 1), the side step of 1 mm (a pointed insert) away from the material: up
// outside, towards the axis in the bore. The same chamfer on the front face's edge (r 10 at Z0)
// keeps its lead back along its line, in front of the part, to Z3: r 10 - 3 = 7, the side step
// a quarter turn from the chamfer, 1 mm along 45° out and forward.
TEST(TurningFinir, APassStartingAtAFootOffTheAxisComesToItAlongTheAxis) {
  const double d = std::sqrt(0.5) / 1000;
  struct Cas {
    const char* nom;
    double kind;
    std::vector<ZX> profil;
    P saut, entree;
  };
  const Cas cas[] = {
      {"shoulder", 101, {L(0.010, -0.020), L(0.015, -0.020), L(0.015, -0.030)}, {0, 0.011, 0.003}, {0, 0.010, 0.003}},
      {"bore step", 103, {L(0.010, -0.020), L(0.005, -0.020), L(0.005, -0.030)}, {0, 0.009, 0.003}, {0, 0.010, 0.003}},
      {"chamfer", 101, {L(0.010, -0.020), L(0.011, -0.021), L(0.011, -0.030)}, {0, 0.011, 0.003}, {0, 0.010, 0.003}},
      {"front chamfer", 101, {L(0.010, 0), L(0.011, -0.001), L(0.011, -0.010)}, {0, 0.007 + d, 0.003 + d},
       {0, 0.007, 0.003}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    Case c;
    c.op->GardeAccoste = 2;
    ClassTraj().TFinir(*c.op, Geom(100, k.kind, 0, k.profil), *c.out, 32, 1, 0);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 4u);
    EXPECT_NEAR(p[0].r, k.saut.r, 1e-12);
    EXPECT_NEAR(p[0].z, k.saut.z, 1e-12);
    EXPECT_NEAR(p[1].r, k.entree.r, 1e-12);
    EXPECT_NEAR(p[1].z, k.entree.z, 1e-12);
    EXPECT_NEAR(p[2].r, k.profil[0].r, 1e-12);
    EXPECT_NEAR(p[2].z, k.profil[0].z, 1e-12);
  }
}

}  // namespace

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

// The part's outside radius (mm) at z (mm) along a polyline of (z, r) points from the front.
std::function<double(double)> Rayons(std::vector<std::array<double, 2>> pts) {
  return [pts](double z) {
    double r = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      const auto &a = pts[i - 1], &b = pts[i];
      if (z > std::max(a[0], b[0]) || z < std::min(a[0], b[0])) continue;
      r = std::max(r, a[0] == b[0] ? std::max(a[1], b[1]) : a[1] + (b[1] - a[1]) * (z - a[0]) / (b[0] - a[0]));
    }
    return r;
  };
}

// A profile picked at the floor of a groove behind the part's Ø20 (front face Z0, bar Ø32 from
// Z1): the floor r 9 from Z-22, the groove's front wall straight down from r 10 at Z-20 to r 9,
// the profile r 9 to Z-23 then up to r 12. Led back along the floor's line, the lead-in ran
// through the wall and the Ø20 to the bar's face. It comes along the axis at r 10 + 2 (the
// clearance) from 2 in front of the bar's face (Z3), then down to the start at 27°, the first
// whole degree over the wall's edge (atan(1 / 2) = 26.57°): it meets r 12 at Z-22 + 3 / tan 27°
// = Z-16.112, between Z-16.358 (28°) and Z-16 (26.57°). The same profile with the part in front
// at r 9 (no wall) keeps its lead along the floor's line, at r 9 to Z3; and the wall not known,
// the lead is the one the profile gives.
TEST(TurningFinir, AStartBelowThePartInFrontIsComeToOverThePart) {
  const std::vector<ZX> profil = {L(0.009, -0.022), L(0.009, -0.023), L(0.012, -0.023), L(0.012, -0.030)};
  const auto avecParoi = Rayons({{0, 10}, {-20, 10}, {-20, 9}, {-23, 9}, {-23, 12}, {-30, 12}});
  const auto sansParoi = Rayons({{0, 9}, {-23, 9}, {-23, 12}, {-30, 12}});
  {
    Case c;
    c.op->GardeAccoste = 2;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, profil), *c.out, 32, 1, 0, avecParoi);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 5u);
    EXPECT_NEAR(p[0].r, 0.013, 1e-12);  // the side step, 1 mm up
    EXPECT_NEAR(p[0].z, 0.003, 1e-12);
    EXPECT_NEAR(p[1].r, 0.012, 1e-12);
    EXPECT_NEAR(p[1].z, 0.003, 1e-12);
    EXPECT_NEAR(p[2].r, 0.012, 1e-12);
    EXPECT_NEAR(p[2].z, -0.016112, 1e-6);
    EXPECT_NEAR(p[3].r, 0.009, 1e-12);
    EXPECT_NEAR(p[3].z, -0.022, 1e-12);
    // Every point of every move in front of the start stands clear of the part.
    for (size_t i = 1; i < p.size(); ++i)
      for (int k = 0; k <= 200; ++k) {
        const double z = (p[i - 1].z + (p[i].z - p[i - 1].z) * k / 200) * 1000;
        const double r = (p[i - 1].r + (p[i].r - p[i - 1].r) * k / 200) * 1000;
        if (z >= -22) EXPECT_LE(avecParoi(z), r + 1e-6) << i << " " << k;
      }
  }
  for (const auto& rayon : {sansParoi, std::function<double(double)>{}}) {
    Case c;
    c.op->GardeAccoste = 2;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, profil), *c.out, 32, 1, 0, rayon);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[1].r, 0.009, 1e-12);
    EXPECT_NEAR(p[1].z, 0.003, 1e-12);
    EXPECT_NEAR(p[2].r, 0.009, 1e-12);
    EXPECT_NEAR(p[2].z, -0.022, 1e-12);
  }
}

// The same start with a start extension of 1: along the axis at r 9 it would cut into a floor
// rising at 1 in 4 from r 9 at Z-22 to r 9.5 at Z-20 before the Ø20. It runs back along the
// profile's first element where that is clear (a first element on the floor's own line: 1 mm
// along (4, 1) / sqrt(17), to Z-21.030 r 9.243), and is left out where it is not (a first
// element along the axis). Either way no point of the pass is inside the part.
TEST(TurningFinir, AStartExtensionIntoThePartInFrontIsTurnedOrLeftOut) {
  const auto rayon = Rayons({{0, 10}, {-20, 10}, {-20, 9.5}, {-22, 9}, {-23, 8.75}, {-23, 12}, {-30, 12}});
  // On the floor's line: the extension of 1 along (4, 1) / sqrt(17) from (Z-22, r 9).
  const double u = 1 / std::sqrt(17.0);
  {
    Case c;
    c.op->GardeAccoste = 2;
    c.op->ProlongDebut = 1;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {L(0.009, -0.022), L(0.00875, -0.023), L(0.012, -0.023)}), *c.out, 32,
                       1, 0, rayon);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    bool vu = false;
    for (const auto& q : p)
      vu = vu || (std::fabs(q.z - (-0.022 + 4 * u / 1000)) < 1e-9 && std::fabs(q.r - (0.009 + u / 1000)) < 1e-9);
    EXPECT_TRUE(vu) << "no extension along the floor's line";
    for (const auto& q : p)
      if (q.z >= -0.022) EXPECT_LE(rayon(q.z * 1000), q.r * 1000 + 1e-6) << q.z << " " << q.r;
  }
  {
    Case c;
    c.op->GardeAccoste = 2;
    c.op->ProlongDebut = 1;
    ClassTraj().TFinir(*c.op, Geom(100, 101, 0, {L(0.009, -0.022), L(0.009, -0.023), L(0.012, -0.023)}), *c.out, 32, 1,
                       0, rayon);
    ASSERT_EQ(c.op->Etat, 0);
    const auto p = Points(*c.op->colTrajet);
    for (const auto& q : p)
      if (q.z >= -0.022) EXPECT_LE(rayon(q.z * 1000), q.r * 1000 + 1e-6) << q.z << " " << q.r;
    for (const auto& q : p) EXPECT_FALSE(std::fabs(q.z + 0.021) < 1e-9 && std::fabs(q.r - 0.009) < 1e-9) << "extension kept";
  }
}

}  // namespace
