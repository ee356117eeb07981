// Form grooves (one plunge placed by the orientation code) and the groove width walkers.
#include <gtest/gtest.h>

#include "toolpath/dispatch.h"
#include "toolpath/tests/groove_fixtures.h"

namespace vektrajet {
struct GrooveTestAccess {
  static double Largeur(ClassTraj& t, ClassGeom& g, std::int16_t n, ClassPoint& pt) {
    return t.LargeurGorge(g, n, pt);
  }
  static double LargeurF(ClassTraj& t, ClassGeom& g, std::int16_t n, ClassPoint& pt) {
    return t.LargeurGorgeFrontale(g, n, pt);
  }
};
}  // namespace vektrajet

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;
using vektrajet::GrooveTestAccess;

struct FormCase {
  const char* name;
  double entity, kind;
  std::vector<ZX> recs;
  int code;
  const char* insert;
  double rayon;
  std::vector<P> want;
};

// Radial: GardeAccoste 1 mm; face: GardeDegage 2 mm. Bottom of the flat radial groove r 15,
// mouths Z -10 and Z -14; face groove bottom Z -5 between r 20 and r 24.
TEST(GrooveForm, PlungePlacedByTheOrientationCode) {
  const std::vector<FormCase> cases = {
      {"radial code 10: smaller Z", 112, 101, FlatRadial(), 10, "", 0,
       {{-2, 0.021, -0.014}, {-2, 0.015, -0.014}, {-2, 0.021, -0.014}}},
      {"radial code 11: larger Z", 112, 101, FlatRadial(), 11, "", 0,
       {{-2, 0.021, -0.010}, {-2, 0.015, -0.010}, {-2, 0.021, -0.010}}},
      {"radial round insert code 30: middle, shifted by the nose radius", 112, 101,
       FlatRadial(), 30, "R", 0.5,
       {{-2, 0.0215, -0.012}, {-2, 0.0155, -0.012}, {-2, 0.0215, -0.012}}},
      {"bore: approach towards the axis", 112, 103, FlipRadius(FlatRadial(), 0.020), 10, "", 0,
       {{-2, 0.019, -0.014}, {-2, 0.025, -0.014}, {-2, 0.019, -0.014}}},
      {"one arc, code 10: centre less the radius", 112, 101, OneArcRadial(), 10, "", 0,
       {{-2, 0.021, -0.014}, {-2, 0.018, -0.014}, {-2, 0.021, -0.014}}},
      {"one arc, round insert code 30: at the centre", 112, 101, OneArcRadial(), 30, "R", 0.5,
       {{-2, 0.0215, -0.012}, {-2, 0.0185, -0.012}, {-2, 0.0215, -0.012}}},
      // A bore run towards +Z (kind 104): groove Z 10 to Z 14, mouth r 20, bottom r 25; the
      // approach lies towards the axis.
      {"bore run towards +Z, code 10: smaller Z", 112, 104,
       MirrorRecs(FlipRadius(FlatRadial(), 0.020)), 10, "", 0,
       {{-2, 0.019, 0.010}, {-2, 0.025, 0.010}, {-2, 0.019, 0.010}}},
      {"bore run towards +Z, code 11: larger Z", 112, 104,
       MirrorRecs(FlipRadius(FlatRadial(), 0.020)), 11, "", 0,
       {{-2, 0.019, 0.014}, {-2, 0.025, 0.014}, {-2, 0.019, 0.014}}},
      {"bore run towards +Z, round insert code 30: middle, towards the axis", 112, 104,
       MirrorRecs(FlipRadius(FlatRadial(), 0.020)), 30, "R", 0.5,
       {{-2, 0.0185, 0.012}, {-2, 0.0245, 0.012}, {-2, 0.0185, 0.012}}},
      // Codes 10, 15 and 26 hold the insert by the corner on the smaller radius, 12, 17 and 25
      // by the corner on the larger radius (the same rule as face plunge roughing and face
      // groove finishing).
      {"face code 15: smaller radius", 114, 101, FlatFace(), 15, "", 0,
       {{-2, 0.020, 0.002}, {-2, 0.020, -0.005}, {-2, 0.020, 0.002}}},
      {"face code 26: smaller radius", 114, 101, FlatFace(), 26, "", 0,
       {{-2, 0.020, 0.002}, {-2, 0.020, -0.005}, {-2, 0.020, 0.002}}},
      {"face code 12: larger radius", 114, 101, FlatFace(), 12, "", 0,
       {{-2, 0.024, 0.002}, {-2, 0.024, -0.005}, {-2, 0.024, 0.002}}},
      {"face code 25: larger radius", 114, 101, FlatFace(), 25, "", 0,
       {{-2, 0.024, 0.002}, {-2, 0.024, -0.005}, {-2, 0.024, 0.002}}},
      {"face round insert code 35: middle, shifted along the axis", 114, 101, FlatFace(), 35,
       "R", 0.5, {{-2, 0.022, 0.0025}, {-2, 0.022, -0.0045}, {-2, 0.022, 0.0025}}},
      // The face groove of a bore run towards +Z (kind 104): r 36 to r 40, bottom Z 5, the
      // face at Z 0 looking towards -Z: approach GardeDegage 2 mm in front of it at Z -2.
      {"face of a bore run towards +Z, code 15: smaller radius", 114, 104,
       MirrorRecs(FlipRadius(FlatFace(), 0.030)), 15, "", 0,
       {{-2, 0.036, -0.002}, {-2, 0.036, 0.005}, {-2, 0.036, -0.002}}},
      {"face of a bore run towards +Z, code 12: larger radius", 114, 104,
       MirrorRecs(FlipRadius(FlatFace(), 0.030)), 12, "", 0,
       {{-2, 0.040, -0.002}, {-2, 0.040, 0.005}, {-2, 0.040, -0.002}}},
      {"face of a bore run towards +Z, round insert code 35: middle, shifted towards -Z", 114,
       104, MirrorRecs(FlipRadius(FlatFace(), 0.030)), 35, "R", 0.5,
       {{-2, 0.038, -0.0025}, {-2, 0.038, 0.0045}, {-2, 0.038, -0.0025}}},
  };
  for (const FormCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    rt::MsgBoxRecorder rec;
    Case c;
    c.op->GardeAccoste = 1;
    c.op->GardeDegage = 2;
    c.out->CodeTour = fc.code;
    c.out->TypePlaquette = fc.insert;
    c.out->RayonBec = fc.rayon;
    ClassTraj().TDefoncer1(*c.op, Geom(fc.entity, fc.kind, 0, fc.recs), *c.out);
    EXPECT_EQ(c.op->Etat, 0);
    EXPECT_EQ(rec.Count(), 0u);
    ExpectPoints(*c.op->colTrajet, fc.want, 1e-12);
    ExpectSameValues(*c.op->colTrajet, *c.op->colTrajet2, 0);
    ASSERT_TRUE(c.op->FilTrajet);
    EXPECT_EQ(c.op->FilTrajet, c.op->FilTrajet2);
  }
}

// A groove whose mouth begins with a chamfer: the approach height comes from the top of the
// first straight flank, the plunge position from the groove's first and last points.
TEST(GrooveForm, ApproachHeightFromTheTopOfTheStraightFlank) {
  Case c;
  c.op->GardeAccoste = 1;
  c.out->CodeTour = 11;
  const std::vector<ZX> recs = {L(0.020, 0), L(0.020, -0.010), L(0.019, -0.011),
                                L(0.015, -0.011), L(0.015, -0.014), L(0.020, -0.014),
                                L(0.020, -0.030)};
  ClassTraj().TDefoncer1(*c.op, Geom(112, 101, 0, recs), *c.out);
  ASSERT_EQ(c.op->Etat, 0);
  ExpectPoints(*c.op->colTrajet, {{-2, 0.020, -0.010}, {-2, 0.015, -0.010}, {-2, 0.020, -0.010}},
               1e-12);
}

TEST(GrooveForm, RefusalsWriteNothing) {
  struct Refusal {
    const char* name;
    std::vector<ZX> recs;
    double entity;
    int code;
    const char* insert;
    int etat;
  };
  const std::vector<Refusal> cases = {
      {"no groove", {L(0.020, 0), L(0.020, -0.030)}, 112, 10, "", -2},
      // Codes in neither table used to plunge at Z 0 or on the spindle axis.
      {"radial code 14", FlatRadial(), 112, 14, "", -1},
      {"radial round code without a round insert", FlatRadial(), 112, 30, "P", -1},
      {"face code 30", FlatFace(), 114, 30, "R", -1},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    rt::MsgBoxRecorder rec;
    Case c;
    c.out->CodeTour = r.code;
    c.out->TypePlaquette = r.insert;
    ClassTraj().TDefoncer1(*c.op, Geom(r.entity, 101, 0, r.recs), *c.out);
    EXPECT_EQ(c.op->Etat, r.etat);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_EQ(c.op->colTrajet2->Count(), 0);
    EXPECT_FALSE(c.op->FilTrajet);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// The walkers on the groove profile that the profile class cuts out of a turning profile.
TEST(GrooveWalkers, WidthBetweenTheFlanks) {
  {
    ClassGeom G;
    G.GeomZX2cgXY(Geom(112, 101, 0, FlatRadial()), false);
    ClassGeom P;
    int b = 0;
    ASSERT_NEAR(G.ProfilGorgeRadiale(P, 1, 1, b), 0.015, 1e-12);
    ClassPoint pt;
    ClassTraj t;
    EXPECT_NEAR(GrooveTestAccess::Largeur(t, P, static_cast<std::int16_t>(b), pt), 0.004, 1e-12);
    EXPECT_NEAR(pt.x, -0.014, 1e-12);
    EXPECT_NEAR(pt.y, -0.010, 1e-12);
  }
  {
    ClassGeom G;
    G.GeomZX2cgXY(Geom(114, 101, 0, FlatFace()), false);
    ClassGeom P;
    int b = 0;
    ASSERT_NEAR(G.ProfilGorgeFrontale(P, 1, 1, b), -0.005, 1e-12);
    ClassPoint pt;
    ClassTraj t;
    EXPECT_NEAR(GrooveTestAccess::LargeurF(t, P, static_cast<std::int16_t>(b), pt), 0.004, 1e-12);
    EXPECT_NEAR(pt.x, 0.020, 1e-12);
    EXPECT_NEAR(pt.y, 0.024, 1e-12);
  }
  {
    // A bore run towards +Z (kind 104): the groove profile runs down its flanks towards +y
    // (radial, bottom r 25) and +x (face, bottom Z 5).
    ClassGeom G;
    G.GeomZX2cgXY(Geom(112, 104, 0, MirrorRecs(FlipRadius(FlatRadial(), 0.020))), false);
    ClassGeom P;
    int b = 0;
    ASSERT_NEAR(G.ProfilGorgeRadiale(P, 1, -1, b), 0.025, 1e-12);
    ClassPoint pt;
    ClassTraj t;
    EXPECT_NEAR(GrooveTestAccess::Largeur(t, P, static_cast<std::int16_t>(b), pt), 0.004, 1e-12);
    EXPECT_NEAR(pt.x, 0.010, 1e-12);
    EXPECT_NEAR(pt.y, 0.014, 1e-12);
    // A chamfer from r 41 at the face to r 40 at Z 1 opens the face groove. The face walker
    // searches every kind but 102 along pi, kind 104 too, while this groove's flanks run along
    // 0: its profile runs (Z 0, r 41), (1, 40), (5, 40), (5, 36), (0, 36). The forward walk,
    // over the chamfer and the entry flank, finds no element along pi: the first point's r 41
    // stays. The backward walk, from the last point down to the bottom's first point, meets the
    // entry flank run backwards, from (5, 40) to (1, 40), along pi: r 40.
    const std::vector<ZX> chamfered = {L(0.010, 0),       L(0.019, 0),       L(0.020, -0.001),
                                       L(0.020, -0.005), L(0.024, -0.005), L(0.024, 0),
                                       L(0.030, 0)};
    ClassGeom F;
    F.GeomZX2cgXY(Geom(114, 104, 0, MirrorRecs(FlipRadius(chamfered, 0.030))), false);
    ASSERT_NEAR(F.ProfilGorgeFrontale(P, 1, -1, b), 0.005, 1e-12);
    EXPECT_NEAR(GrooveTestAccess::LargeurF(t, P, static_cast<std::int16_t>(b), pt), 0.001, 1e-12);
    EXPECT_NEAR(pt.x, 0.040, 1e-12);
    EXPECT_NEAR(pt.y, 0.041, 1e-12);
  }
  {
    // Flanks that are arcs are not flanks: both sides keep the profile's ends.
    ClassGeom G;
    G.GeomZX2cgXY(Geom(112, 101, 0, OneArcRadial()), false);
    ClassPoint pt;
    ClassTraj t;
    EXPECT_NEAR(GrooveTestAccess::Largeur(t, G, 17, pt), 0.004, 1e-12);
    EXPECT_NEAR(pt.x, -0.014, 1e-12);
    EXPECT_NEAR(pt.y, -0.010, 1e-12);
  }
}

TEST(GrooveWalkers, IndexBelowTheFirstRecordIsReported) {
  rt::MsgBoxRecorder rec;
  ClassGeom G;
  G.GeomZX2cgXY(Geom(112, 101, 0, OneArcRadial()), false);
  ClassPoint pt(7, 8);
  ClassTraj t;
  EXPECT_EQ(GrooveTestAccess::Largeur(t, G, 1, pt), 0);
  EXPECT_EQ(pt.x, 7);
  EXPECT_EQ(pt.y, 8);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().text.rfind("Calcul de la largeur de gorge\r\n", 0), 0u);
  EXPECT_EQ(GrooveTestAccess::LargeurF(t, G, 0, pt), 0);
  EXPECT_EQ(rec.Last().text.rfind("Calcul de la largeur de gorge frontale\r\n", 0), 0u);
}

}  // namespace

namespace {

// Each groove operation type reaches its strategy through the dispatch and gets a toolpath.
TEST(GrooveDispatch, TypeCodesReachTheGrooveStrategies) {
  struct Code {
    int type;
    vektrajet::Strategie s;
    double entity;
    std::vector<ZX> recs;
  };
  for (const Code& code : {Code{112, vektrajet::Strategie::TPocherR, 112, FlatRadial()},
                           Code{113, vektrajet::Strategie::TPocherF, 113, FlatFace()},
                           Code{120, vektrajet::Strategie::TDefoncer1, 112, FlatRadial()},
                           Code{121, vektrajet::Strategie::TDefoncerR, 112, FlatRadial()},
                           Code{122, vektrajet::Strategie::TDefoncerF, 113, FlatFace()},
                           Code{123, vektrajet::Strategie::TFinirGR, 112, FlatRadial()},
                           Code{124, vektrajet::Strategie::TFinirGF, 113, FlatFace()}}) {
    SCOPED_TRACE(code.type);
    rt::MsgBoxRecorder rec;
    Case c;
    c.op->Typoper = static_cast<model::Integer>(code.type);
    c.op->Passe = 1;
    c.op->AnglePlonge = 90;
    c.op->GardeAccoste = c.op->GardeDegage = 1;
    c.out->CodeTour = 10;
    c.out->DimPlaquette = 2;
    c.out->AnglePlonge = 90;
    ClassTraj traj;
    vektrajet::PreparerOperation(*c.op);
    EXPECT_EQ(vektrajet::CalculerTrajet(traj, *c.op, Geom(code.entity, 101, 0, code.recs),
                                        *c.out, 0, {}),
              code.s);
    EXPECT_EQ(c.op->Etat, 0);
    EXPECT_GT(c.op->colTrajet->Count(), 8);
    EXPECT_TRUE(c.op->FilTrajet);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

}  // namespace
