// Where the radial grooving and parting strategies approach their groove, through the dispatch
// with the bar's diameter the callers measure: 1 mm (the clearance) beyond the material over
// the groove's mouth, which is the bar wherever it stands above the mouth.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolpath/dispatch.h"
#include "toolpath/tests/groove_fixtures.h"

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;

struct CasOutil {
  int typoper;
  const char* nom;
};

// The operation and its tool as the groove tests set them: a 3 mm blade held by its -Z corner
// (a 2 mm one to finish the 4 mm groove in two passes), 1.5 mm a cut, 1 mm of clearance.
void Regler(Case& c, int typoper) {
  c.op->Typoper = static_cast<model::Integer>(typoper);
  c.op->Passe = 1.5;
  c.op->AnglePlonge = 90;
  c.op->GardeAccoste = 1;
  c.op->GardeDegage = 1;
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.1;
  c.op->SurepPlonge = 0.1;
  c.op->Cor1 = 1;
  c.out->Cor1 = 1;
  c.out->CodeTour = 10;
  c.out->DimPlaquette = typoper == 123 ? 2 : 3;
  c.out->RayonBec = typoper == 121 ? 0 : 0.2;
  c.out->AnglePlonge = 90;
}

// The groove of r 20 (Z -10 to -14, bottom r 15), or the part's r 20 at Z -40 parted off to
// r 5; the groove also in a bore (radius mirrored about r 20: the mouth at r 20, the material
// beyond it).
rt::Values Profil(int typoper, bool alesage) {
  std::vector<ZX> recs =
      typoper == 103 ? std::vector<ZX>{L(0.005, -0.040), L(0.020, -0.040)} : FlatRadial();
  if (alesage) recs = FlipRadius(recs, 0.020);
  return Geom(typoper == 103 ? 100 : 112, alesage ? 103 : 101, 0, recs);
}

// Bar Ø46 over the Ø40 mouth: approached at r 23 + 1, never at the mouth's r 21, where the tool
// would reach the groove's Z along the bar's skin. A bar below the mouth, or none known: the
// mouth's r 20 + 1. In a bore the outside bar plays no part: r 20 - 1.
TEST(GrooveApproach, BeyondTheBarOverTheMouth) {
  const CasOutil strategies[] = {{103, "parting off"},     {112, "pocketing"}, {120, "form groove"},
                                 {121, "plunge roughing"}, {123, "finishing"}};
  struct Barre {
    double diametre;  // mm
    bool alesage;
    double approche;  // m
  };
  const Barre barres[] = {
      {46, false, 0.024}, {38, false, 0.021}, {0, false, 0.021}, {46, true, 0.019}};
  for (const auto& s : strategies) {
    for (const auto& b : barres) {
      if (s.typoper == 103 && b.alesage) continue;  // parting always plunges towards the axis
      SCOPED_TRACE(std::string(s.nom) + ", bar Ø" + std::to_string(b.diametre) +
                   (b.alesage ? ", bore" : ""));
      rt::MsgBoxRecorder boites;
      Case c;
      Regler(c, s.typoper);
      vektrajet::ContexteCalcul ctx;
      ctx.DiamBrut = b.diametre;
      ClassTraj traj;
      vektrajet::CalculerTrajet(traj, *c.op, Profil(s.typoper, b.alesage), *c.out, 0, ctx);
      ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
      EXPECT_EQ(boites.Count(), 0u);
      for (const auto* col : {&*c.op->colTrajet, &*c.op->colTrajet2}) {
        const auto p = Points(*col);
        ASSERT_FALSE(p.empty());
        EXPECT_NEAR(p.front().r, b.approche, 1e-9) << Dump(*col);
        // Nothing goes further out than the approach (nor in, in a bore).
        for (const auto& q : p) {
          if (b.alesage)
            EXPECT_GE(q.r, b.approche - 1e-9) << Dump(*col);
          else
            EXPECT_LE(q.r, b.approche + 1e-9) << Dump(*col);
        }
        // The path leaves the groove at the approach radius.
        EXPECT_NEAR(p.back().r, b.approche, 1e-9) << Dump(*col);
      }
    }
  }
}

}  // namespace
