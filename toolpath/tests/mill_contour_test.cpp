// Contouring: passes, tool side, lead moves and the two toolpaths, judged by the checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"
#include "wire/Lintra.h"

using namespace vektrajet;
using namespace toolpath_check;

namespace {

// An obround at Z 0, kind 1 (machined from outside): a straight side of `side` m from (0, 0)
// along +X, a half turn about (side, 0.01), the straight side back and a half turn home.
// Its start joins a line and an arc, so every offset keeps it as a vertex.
std::vector<Record> Oblong(double side = 0.02, int kind = 1, double through = 0) {
  auto r = Profile(kind, {Line(0, 0), Arc(1, side, 0, side, 0.01), Line(side, 0.02),
                          Arc(1, 0, 0.02, 0, 0.01), Line(0, 0)});
  r[0][4] = through;
  return r;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& e : v) s += e + "\n";
  return s;
}

// Plane length of the elements of a piece that stay at height z.
double LongueurAuNiveau(const std::vector<double>& v, size_t from, double z) {
  double l = 0;
  for (size_t i = from; i + 8 < v.size(); i += 8) {
    if (v[i + 8] <= -2 || v[i] <= -2) break;
    if (std::fabs(v[i + 3] - z) > 1e-9 || std::fabs(v[i + 11] - z) > 1e-9) break;
    if (v[i] == 0) {
      l += std::hypot(v[i + 9] - v[i + 1], v[i + 10] - v[i + 2]);
    } else {
      const double r = std::hypot(v[i + 1] - v[i + 5], v[i + 2] - v[i + 6]);
      double a = std::atan2(v[i + 10] - v[i + 6], v[i + 9] - v[i + 5]) -
                 std::atan2(v[i + 2] - v[i + 6], v[i + 1] - v[i + 5]);
      if (v[i] > 0 && a < 0) a += 6.283185307179586;
      if (v[i] < 0 && a > 0) a -= 6.283185307179586;
      l += r * std::fabs(a);
    }
  }
  return l;
}

// Boxes other than the warning that a lead clearance too short for the cutter under the
// control's compensation (the fixture's 2 mm with a Ø10) was enlarged.
size_t Erreurs(const rt::MsgBoxRecorder& box) {
  size_t n = 0;
  for (const auto& c : box.calls) n += c.title != "AVERTISSEMENT ARDEL";
  return n;
}

struct Contour : ::testing::Test {
  ModeleOperation op;
  ModeleOutil out;
  rt::MsgBoxRecorder box;
  ClassTraj traj;

  void SetUp() override {
    op.Typoper = 15;
    op.Profondeur = 10;
    op.Passe = 4;
    op.GardeZ = 5;
    op.GardeAccoste = 2;
    op.GardeDegage = 2;
    op.Deport = -1;
    op.Accostage = 0;
    out.Diametre = 10;
  }
  // Normal leads of `garde` mm with a Ø6 cutter, 8 mm deep; the names the operation's message
  // gives.
  void LeadsNormalesD6(double garde, const char* nomOper, const char* nomEU) {
    out.Diametre = 6;
    op.Profondeur = 8;
    op.Accostage = 1;
    op.GardeAccoste = op.GardeDegage = garde;
    op.NomOper = nomOper;
    op.NomEU = nomEU;
  }
  // The same operation computed again under the side deport, from an empty toolpath.
  void RunCote(const std::vector<Record>& recs, int deport) {
    op.Deport = static_cast<model::Integer>(deport);
    op.Etat = 0;
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    box.Clear();
    Run(recs);
  }
  // Every toolpath that contouring answers with passes the checker on both collections.
  void Run(const std::vector<Record>& recs) {
    geom = Build(recs);
    traj.Contourner(op, geom, out, matiere);
    if (op.Etat == 0)
      for (const auto& f : CheckStructure(op)) ADD_FAILURE() << f;
  }
  rt::Values geom;
  // The part beside the profile, when the test gives it.
  ClassTraj::MatiereAutour matiere;
};

}  // namespace

TEST_F(Contour, OblongFromOutsideWithTangentLeads) {
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  EXPECT_EQ(Erreurs(box), 0u);
  ASSERT_TRUE(op.FilTrajet && op.FilTrajet2);
  EXPECT_NE(op.FilTrajet, op.FilTrajet2);
  EXPECT_FALSE(op.FilTrajet->Wire()->Empty());
  EXPECT_EQ(Join(CheckStructure(op)), "");
  // The centre never comes nearer than the radius to the profile below its top and reaches it.
  auto carre = Build(Oblong());
  EXPECT_TRUE(CheckNoGouge(*op.colTrajet2, *carre, 0.005, 0.010 - 1e-9).empty());
  EXPECT_LT(MaxGap(*carre, *op.colTrajet2, 0.005), 1e-6);
  // Levels: depth 10 in passes of 4: 3 passes of 3.333, the last at the profile's Z.
  PassInput in;
  in.profondeur = 10;
  in.passe = 4;
  const auto want = ExpectedLevels(in);
  const auto got = DistinctZ(*op.colTrajet2);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9);
}

TEST_F(Contour, ThroughContourPassTable) {
  // Depth 10, overrun 1, 4 per pass: 3 passes of 3.667 mm, the last 1 mm below the profile.
  op.Depasse = 1;
  op.SurepZ = 0.3;  // ignored when through
  op.DerPasse = 0.5;
  Run(Oblong(0.02, 1, 1));
  ASSERT_EQ(op.Etat, 0);
  const auto got = DistinctZ(*op.colTrajet2);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], -0.001 + 0.022 / 3, 1e-9);
  EXPECT_NEAR(got[1], -0.001 + 0.011 / 3, 1e-9);
  EXPECT_NEAR(got[2], -0.001, 1e-9);
}

TEST_F(Contour, LastPassAndRoughingPasses) {
  // Depth 10, last pass 0.5, 3 per pass: 4 passes of 2.375 above the 0.5 last pass.
  op.DerPasse = 0.5;
  op.Passe = 3;
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  const auto got = DistinctZ(*op.colTrajet2);
  ASSERT_EQ(got.size(), 5u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], 0.0005 + (3 - k) * 0.002375, 1e-9) << k;
  EXPECT_NEAR(got[4], 0, 1e-9);
}

TEST_F(Contour, PassCountAtTheRoundingLimit) {
  struct Case {
    double profondeur;
    size_t levels;
  } cases[] = {{3.005, 3}, {3.02, 4}};
  for (const Case& c : cases) {
    op.Profondeur = c.profondeur;
    op.Passe = 1;
    op.Etat = 0;
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Oblong());
    ASSERT_EQ(op.Etat, 0);
    EXPECT_EQ(DistinctZ(*op.colTrajet2).size(), c.levels) << c.profondeur;
  }
}

// A last pass deeper than the cut (depth 1 mm, Passe 1 mm): p = 1 - DerPasse is negative.
// DerPasse 1.5: p / Passe = -0.5, truncated to 0 and a whole pass short of it, so one roughing
// pass, made DerPasse (1.5 mm) above the final level, then the last pass. DerPasse 1.005:
// -0.005, within a hundredth of 0, no roughing pass. DerPasse 2.5: -1.5 gives Fix -1 and -1 + 1
// = 0 passes: the last pass alone.
TEST_F(Contour, LastPassDeeperThanTheCut) {
  struct Case {
    double derPasse;
    std::vector<double> z;  // levels, from the top down (m)
  } cases[] = {{1.5, {0.0015, 0}}, {1.005, {0}}, {2.5, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.derPasse);
    op.Profondeur = 1;
    op.Passe = 1;
    op.DerPasse = c.derPasse;
    op.Etat = 0;
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Oblong());
    ASSERT_EQ(op.Etat, 0);
    const auto got = DistinctZ(*op.colTrajet2);
    ASSERT_EQ(got.size(), c.z.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.z[k], 1e-9) << k;
  }
}

TEST_F(Contour, NoDepthOfCutMakesOnlyTheLastPass) {
  op.Passe = 0;
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  const auto got = DistinctZ(*op.colTrajet2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0], 0, 1e-12);
}

TEST_F(Contour, PointedToolCutsHigherCentreRunsLower) {
  // 90 degrees, no tip: D 5 mm, the centre 2.5 mm lower than the contact path.
  out.AnglePointe = 90;
  op.Passe = 0;
  op.Profondeur = 0;
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  const auto z1 = DistinctZ(*op.colTrajet);
  const auto z2 = DistinctZ(*op.colTrajet2);
  ASSERT_EQ(z1.size(), z2.size());
  for (size_t i = 0; i < z1.size(); ++i) EXPECT_NEAR(z2[i], z1[i] - 0.0025, 1e-12);
  auto carre = Build(Oblong());
  EXPECT_TRUE(CheckNoGouge(*op.colTrajet2, *carre, 0.0025, 1).empty());
  EXPECT_LT(MaxGap(*carre, *op.colTrajet2, 0.0025), 1e-6);
}

TEST_F(Contour, CylindricalToolKeepsBothPathsAtTheSameZ) {
  for (double a : {0.0, 180.0}) {
    out.AnglePointe = a;
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Oblong());
    ASSERT_EQ(op.Etat, 0);
    EXPECT_EQ(DistinctZ(*op.colTrajet), DistinctZ(*op.colTrajet2));
  }
}

TEST_F(Contour, KindFiveIsNotMachined) {
  auto recs = Oblong();
  auto other = Profile(5, {Line(0.1, 0), Line(0.12, 0), Line(0.12, 0.02), Line(0.1, 0)});
  recs.insert(recs.end(), other.begin(), other.end());
  Run(recs);
  ASSERT_EQ(op.Etat, 0);
  for (size_t i = 0; i < op.colTrajet->raw().size(); i += 8)
    if (op.colTrajet->raw()[i] > -2) EXPECT_LT(op.colTrajet->raw()[i + 1], 0.05);
  // Nothing but kind 5: the strategy fails.
  op.colTrajet->Clear();
  op.colTrajet2->Clear();
  Run(other);
  EXPECT_EQ(op.Etat, -1);
  ASSERT_GE(box.Count(), 1u);
  EXPECT_EQ(box.Last().text.rfind("Tracé de la trajectoire de contournage\r\n", 0), 0u);
  EXPECT_GT(box.Last().text.size(), std::string("Tracé de la trajectoire de contournage\r\n").size()) << box.Last().text;
}

TEST_F(Contour, EveryLeadInCodeSideAndOverlapGivesASoundPath) {
  auto oblong = Build(Oblong());
  for (int deport : {1, -1})
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7})
      for (double recouvre : {0.0, 3.0}) {
        SCOPED_TRACE("deport " + std::to_string(deport) + " code " + std::to_string(code) +
                     " overlap " + std::to_string(recouvre));
        op.Deport = static_cast<model::Integer>(deport);
        op.Accostage = static_cast<model::Integer>(code);
        op.Recouvre = recouvre;
        op.colTrajet->Clear();
        op.colTrajet2->Clear();
        Run(Oblong());
        ASSERT_EQ(op.Etat, 0);
        EXPECT_EQ(Erreurs(box), 0u);
        EXPECT_EQ(Join(CheckStructure(op)), "");
        EXPECT_TRUE(CheckNoGouge(*op.colTrajet2, *oblong, 0.005, 0.010 - 1e-9).empty());
        EXPECT_LT(MaxGap(*oblong, *op.colTrajet2, 0.005), 1e-6);
        // The contact path never enters the material either.
        EXPECT_TRUE(CheckNoGouge(*op.colTrajet, *oblong, 0, 0.010 - 1e-9).empty());
      }
}

// A contour cut in one pass as deep as the contour: its only pass is its first and starts at
// its own level, without the plunge the later passes take.
TEST_F(Contour, OnePassStartsAtItsLevel) {
  op.Profondeur = 10;
  op.Passe = 10;
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  for (const rt::Values& c : {op.colTrajet, op.colTrajet2}) {
    const auto& v = c->raw();
    ASSERT_GE(v.size(), 24u);
    EXPECT_EQ(v[0], -2);
    EXPECT_NEAR(v[8 + 3], 0, 1e-12);
    EXPECT_NEAR(v[16 + 3], 0, 1e-12);
    EXPECT_EQ(DistinctZ(*c).size(), 1u);
  }
}

TEST_F(Contour, PlungeFromLevelToLevelOnlyWithoutOverlap) {
  // Code 0, closed, no overlap: the second pass starts one step above its level.
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  const auto& v = op.colTrajet2->raw();
  std::vector<size_t> markers;
  for (size_t i = 0; i < v.size(); i += 8)
    if (v[i] == -2) markers.push_back(i);
  ASSERT_EQ(markers.size(), 3u);
  const double step = 0.010 / 3;
  EXPECT_NEAR(v[markers[0] + 11], v[markers[0] + 11 + 8], 1e-12);  // first pass: no plunge
  EXPECT_NEAR(v[markers[1] + 11] - v[markers[1] + 19], step, 1e-9);
  EXPECT_NEAR(v[markers[2] + 11] - v[markers[2] + 19], step, 1e-9);
  // With an overlap the passes begin at their own level.
  op.Recouvre = 2;
  op.colTrajet->Clear();
  op.colTrajet2->Clear();
  Run(Oblong());
  ASSERT_EQ(op.Etat, 0);
  const auto& w = op.colTrajet2->raw();
  for (size_t i = 8; i < w.size(); i += 8)
    if (w[i] == -2) EXPECT_NEAR(w[i + 11], w[i + 19], 1e-12);
}

TEST_F(Contour, RampOverlapTakesTheApproachClearanceOrTheFirstElement) {
  // Code 3, R 4 mm, GardeAccoste 5, Recouvre 2: 7 mm on a 20 mm first side, 8 mm on a 6 mm one.
  out.Diametre = 8;
  op.Accostage = 3;
  op.GardeAccoste = 5;
  op.Recouvre = 2;
  op.Passe = 0;
  op.Profondeur = 0;
  struct Case {
    double side, overlap;
  } cases[] = {{0.02, 0.007}, {0.006, 0.008}};
  for (const Case& c : cases) {
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Oblong(c.side));
    ASSERT_EQ(op.Etat, 0);
    const auto& v = op.colTrajet->raw();
    size_t piece = v.size();
    for (size_t i = 0; i < v.size(); i += 8)
      if (v[i] == -3) piece = i;
    ASSERT_LT(piece, v.size());
    EXPECT_NEAR(LongueurAuNiveau(v, piece + 8, 0), c.overlap, 1e-7) << c.side;
    EXPECT_EQ(Join(CheckStructure(op)), "");
  }
}

TEST_F(Contour, ApproachSegmentProfile) {
  // A -4 profile whose first two points are 30 mm apart: it starts 5.5 mm before the second
  // point (GardeAccoste 5 + SurepZ 0.5) and both paths end back there at the clearance height.
  op.SurepZ = 0.5;
  op.GardeAccoste = 5;
  op.Passe = 0;
  auto recs = Oblong();
  recs.push_back({-4, 0, 1, 0, 0, 0, 0, 0});
  recs.push_back(Line(0.05, 0.04));
  recs.push_back(Line(0.08, 0.04));
  recs.push_back(Line(0.08, 0.06));
  Run(recs);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  const double zC = 0.010 + 0.005;
  for (const rt::Values& c : {op.colTrajet, op.colTrajet2}) {
    const auto& v = c->raw();
    const size_t n = v.size();
    EXPECT_NEAR(v[n - 7], 0.0745, 1e-9);
    EXPECT_NEAR(v[n - 6], 0.04, 1e-9);
    EXPECT_NEAR(v[n - 5], zC, 1e-9);
    bool found = false;
    for (size_t i = 0; i < n; i += 8)
      if (v[i] == 0 && std::fabs(v[i + 1] - 0.0745) < 1e-9 && std::fabs(v[i + 3] - 0.0005) < 1e-9)
        found = true;
    EXPECT_TRUE(found);
  }
}

TEST_F(Contour, DegenerateProfileFails) {
  // An open profile of a single point leaves no reachable contour: the strategy fails, its box
  // saying what failed after its step (it once held the step alone).
  Run(Profile(3, {Line(0, 0), Line(0, 0)}));
  EXPECT_EQ(op.Etat, -1);
  ASSERT_GE(box.Count(), 1u);
  EXPECT_EQ(box.Last().text.rfind("Tracé de la trajectoire de contournage\r\n", 0), 0u);
  EXPECT_GT(box.Last().text.size(), std::string("Tracé de la trajectoire de contournage\r\n").size()) << box.Last().text;
}

TEST_F(Contour, CollapsedOpenProfileOpensTheToolpathWithItsMarker) {
  // A U narrower than the tool: its centre offset leaves only a plunge profile (-4), the first
  // profile machined. Its passes must not stand at the head of the toolpath without a marker.
  // The tool's centre is programmed (no side): the control's compensation would offset the
  // plunge into the U's walls.
  out.Diametre = 6;
  op.Passe = 0;
  op.Deport = 0;
  Run(Profile(3, {Line(0.002, 0.01), Line(0.002, 0), Line(-0.002, 0), Line(-0.002, 0.01)}));
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  EXPECT_LE(op.colTrajet->Item(1), -2);
  EXPECT_LE(op.colTrajet2->Item(1), -2);
  EXPECT_EQ(Join(CheckStructure(op)), "");
  ASSERT_TRUE(op.FilTrajet);
  EXPECT_FALSE(op.FilTrajet->Wire()->Empty());
}

TEST_F(Contour, Type16SetsTheKindFromTheLeadInCode) {
  // Type 16: a closed profile becomes kind 2 with code 5 (the tool inside) and kind 1 with code
  // 1 (outside), whatever the geometry says.
  op.Typoper = 16;
  op.Passe = 0;
  op.Profondeur = 0;
  struct Case {
    int code, kindGiven;
    double y;
  } cases[] = {{5, 1, 0.005}, {1, 2, -0.005}};
  for (const Case& c : cases) {
    op.Accostage = static_cast<model::Integer>(c.code);
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    Run(Oblong(0.02, c.kindGiven));
    ASSERT_EQ(op.Etat, 0);
    bool found = false;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 8; i < v.size(); i += 8)
      if (v[i] > -2 && std::fabs(v[i + 1] - 0.02) < 1e-9 && std::fabs(v[i + 2] - c.y) < 1e-9)
        found = true;
    EXPECT_TRUE(found) << "code " << c.code;
  }
}

// A square started at a corner: the centre path is opened at its first corner and brought back
// by the tool radius. The corner's last half arc must stay an arc; a chord in its place would
// cut across the corner (0.38 mm too close with a 10 mm tool).
TEST_F(Contour, SquareStartedAtACornerKeepsItsDistance) {
  const auto carre = Profile(1, {Line(0, 0), Line(0.02, 0), Line(0.02, 0.02), Line(0, 0.02),
                                 Line(0, 0)});
  Run(carre);
  ASSERT_EQ(op.Etat, 0);
  EXPECT_EQ(Join(CheckStructure(op)), "");
  EXPECT_EQ(Join(CheckNoGouge(op, *Build(carre), 0.005, 0.010 - 1e-9)), "");
  EXPECT_LT(MaxGap(*Build(carre), *op.colTrajet2, 0.005), 1e-6);
}

// A 100-sided polygon of radius 40 mm with every corner rounded by a 2 mm arc, started where a
// side runs into a fillet on its tangent. Rounding leaves the leaving tangent a hair below the
// arriving one there; the centre path must still start on the radial image of that point, so
// that the lead arcs join both paths. With a clearance of 0 the lead of the centre path is a
// point, which the wire conversion must take as such.
TEST_F(Contour, PolygonWithFilletsStartedOnATangentJoin) {
  std::vector<Record> recs;
  const int n = 100;
  const double R = 0.04, rf = 0.002, pi = 3.14159265358979, half = pi / n;
  const double inset = rf / std::cos(half);
  for (int k = 0; k <= n; ++k) {
    const double a = 2 * pi * (k % n) / n;
    const double cx = (R - inset) * std::cos(a), cy = (R - inset) * std::sin(a);
    const double px = cx + rf * std::cos(a - half), py = cy + rf * std::sin(a - half);
    if (k == n) {
      recs.push_back(Line(px, py));
      break;
    }
    recs.push_back(Arc(1, px, py, cx, cy));
    recs.push_back(Line(cx + rf * std::cos(a + half), cy + rf * std::sin(a + half)));
  }
  const auto contour = Profile(1, recs);
  for (double garde : {2.0, 0.0}) {
    op.GardeAccoste = op.GardeDegage = garde;
    op.colTrajet->Clear();
    op.colTrajet2->Clear();
    box.Clear();
    Run(contour);
    ASSERT_EQ(op.Etat, 0) << "garde " << garde;
    EXPECT_EQ(Erreurs(box), 0u) << "garde " << garde;
    // With no clearance the centre path's lead arc is a point of the path.
    EXPECT_EQ(Join(CheckStructure(op)), "") << "garde " << garde;
    EXPECT_TRUE(CheckNoGouge(*op.colTrajet2, *Build(contour), 0.005, 0.010 - 1e-9).empty())
        << "garde " << garde;
    EXPECT_LT(MaxGap(*Build(contour), *op.colTrajet2, 0.005), 1e-6) << "garde " << garde;
  }
}

namespace {

// A regular hexagon of radius 20 mm about the origin, counter-clockwise from (20, 0).
std::vector<Record> Hexagone() {
  std::vector<Record> recs;
  const double pi = 3.14159265358979;
  for (int k = 0; k <= 6; ++k)
    recs.push_back(Line(0.02 * std::cos(pi * (k % 6) / 3), 0.02 * std::sin(pi * (k % 6) / 3)));
  return recs;
}

// A rectangle 60 x 40 mm with corners rounded by 8 mm, counter-clockwise; its first vertex is
// where the bottom side runs into the fillet of the corner (60, 0) on its tangent.
std::vector<Record> RectangleArrondi() {
  const double L = 0.06, H = 0.04, r = 0.008;
  return {Arc(1, L - r, 0, L - r, r),      Line(L, r),          Arc(1, L, H - r, L - r, H - r),
          Line(L - r, H),                  Arc(1, r, H, r, H - r), Line(0, H - r),
          Arc(1, 0, r, r, r),              Line(r, 0),          Line(L - r, 0)};
}

// The same closed outline run the other way.
std::vector<Record> Inverse(const std::vector<Record>& v) {
  std::vector<Record> w;
  const size_t n = v.size() - 1;
  for (size_t j = 0; j < n; ++j) {
    const Record& e = v[n - j - 1];  // the element that now runs from v[n - j] back to e
    Record r = v[n - j];
    r[0] = -e[0];
    for (int k = 5; k < 8; ++k) r[k] = e[k];
    w.push_back(r);
  }
  w.push_back(Line(v[0][1], v[0][2]));
  return w;
}

// The point at `pct` percent along element `elem` of the vertex records (hand geometry); the
// last element closes the outline on the first vertex.
std::array<double, 2> PointSur(const std::vector<Record>& v, int elem, double pct) {
  const Record& a = v[elem - 1];
  const Record& b = v[elem % v.size()];
  const double t = pct / 100;
  if (a[0] == 0) return {a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
  double s = std::atan2(b[2] - a[6], b[1] - a[5]) - std::atan2(a[2] - a[6], a[1] - a[5]);
  if (a[0] > 0 && s < 0) s += 6.283185307179586;
  if (a[0] < 0 && s > 0) s -= 6.283185307179586;
  const double r = std::hypot(a[1] - a[5], a[2] - a[6]);
  const double a0 = std::atan2(a[2] - a[6], a[1] - a[5]) + t * s;
  return {a[5] + r * std::cos(a0), a[6] + r * std::sin(a0)};
}

// The vertex records of each pass of a contouring path (one -2 profile per pass).
std::vector<std::vector<Record>> Passes(const rt::ValueCollection& c) {
  std::vector<std::vector<Record>> out;
  const auto& v = c.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    Record r;
    std::copy(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + 8, r.begin());
    if (r[0] == -2) {
      out.emplace_back();
    } else if (!out.empty()) {
      out.back().push_back(r);
    }
  }
  return out;
}

double Dist(const Record& r, double x, double y) { return std::hypot(r[1] - x, r[2] - y); }

// The kind of the path's first profile is that of a closed contour (1 or 2).
bool ContourFerme(const rt::ValueCollection& c) { return c.Item(3) < 3; }

}  // namespace

struct Forme {
  const char* nom;
  std::vector<Record> v;
};
std::vector<Forme> Formes() {
  return {{"hexagon", Hexagone()},
          {"rounded rectangle", RectangleArrondi()},
          {"clockwise rounded rectangle", Inverse(RectangleArrondi())}};
}
// Start points: element and percentage along it.
struct Depart {
  int forme, elem;
  double pct;
};
std::vector<Depart> Departs() {
  return {{0, 1, 0},  {0, 3, 0},  {0, 1, 50}, {0, 4, 50}, {0, 1, 99}, {0, 2, 1},   // hexagon
          {1, 1, 0},  {1, 2, 0},  {1, 2, 50}, {1, 8, 50}, {1, 8, 2},  {1, 1, 50},  // rectangle
          {1, 3, 37.5},
          {2, 1, 0},  {2, 1, 50}, {2, 2, 50}, {2, 4, 10}, {2, 9, 0}};  // clockwise rectangle
}

// Closed contours started anywhere, under both tool sides (G41: Deport 1, G42: Deport -1),
// with the material on either side (kind 1 leaves it on the left of the outline's direction:
// the counter-clockwise outlines are machined from outside, the clockwise one from inside,
// kind 2 the other way round): at a vertex, at the exact middle of a side, near the end of a
// side, on a tangent join and inside an arc. Each pass enters on its lead-in arc and leaves on
// its lead-out arc about one centre, both meeting the contour at the chosen start point, the
// centre path at its image half a diameter out on the normal; a contour started on a corner
// that the tool goes round is machined open, in and out along the prolongations of its sides.
// Both collections pass the checker. A Ø4 cutter with leads of 3 mm: a tangent lead a control's
// radius compensation can follow (above R √2 = 2.83 mm).
TEST_F(Contour, ClosedContoursStartedAnywhere) {
  const auto formes = Formes();
  op.Passe = 2;
  op.Profondeur = 5;
  out.Diametre = 4;
  op.GardeAccoste = op.GardeDegage = 3;
  const double R = 0.002, garde = 0.003, r = garde + R;
  for (const Depart& d : Departs())
    for (int kind : {1, 2})
      for (int deport : {1, -1}) {
        const Forme& f = formes[d.forme];
        std::ostringstream nom;
        nom << f.nom << " kind " << kind << " Deport " << deport << " start " << d.elem << " at "
            << d.pct << "%";
        SCOPED_TRACE(nom.str());
        auto recs = Profile(kind, f.v);
        recs[0][5] = d.elem;
        recs[0][6] = d.pct;
        RunCote(recs, deport);
        ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
        EXPECT_EQ(Erreurs(box), 0u);
        auto part = Build(Profile(kind, f.v));
        EXPECT_EQ(Join(CheckStructure(op)), "");
        EXPECT_EQ(Join(CheckNoGouge(op, *part, R, 0.005 - 1e-9)), "");
        // The contour path touches the part and never enters it.
        EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet, *part, 0, 0.005 - 1e-9)), "");
        // The tool reaches every point of the outline but the hexagon's corners from inside.
        if (!(d.forme == 0 && kind == 2)) EXPECT_LT(MaxGap(*part, *op.colTrajet2, R), 1e-6);

        auto S = PointSur(f.v, d.elem, d.pct);
        // Inside the hexagon the tool cannot reach within R / tan 60 (1.15 mm) of a corner, and
        // a tangent lead arc onto a start there would cut the other side: the contour starts
        // on the side that leaves the corner where the lead arc clears it, garde·sin 45 (plus
        // 0.01 mm) further on.
        if (d.forme == 0 && kind == 2 && (d.pct < 2 || d.pct > 98)) {
          const auto& v = f.v[(d.pct < 2 ? d.elem : d.elem + 1) - 1];
          const auto first = Passes(*op.colTrajet)[0];
          ASSERT_GE(first.size(), 3u);
          const Record& P1 = first[2];
          EXPECT_NEAR(Dist(P1, v[1], v[2]), R / std::tan(3.14159265358979 / 3) +
                                                garde * std::sin(3.14159265358979 / 4) + 1e-5,
                      1e-9);
          EXPECT_LT(DistanceToPath(*part, P1[1], P1[2]), 1e-9);
          S = {P1[1], P1[2]};
        }
        auto contact = Passes(*op.colTrajet);
        auto centre = Passes(*op.colTrajet2);
        ASSERT_EQ(contact.size(), 3u);
        ASSERT_EQ(centre.size(), 3u);
        // A contour started at a corner on the tool's side is machined as an open path, in
        // and out along the prolongations of its sides; any other start keeps it closed,
        // with lead arcs about one centre.
        const bool ferme = ContourFerme(*op.colTrajet);
        EXPECT_EQ(ferme, !(kind == 1 && d.forme == 0 && d.pct == 0));
        // An open path's level ends away from where the next starts: the tool rises straight
        // up to the clearance height (5 + 5 mm above the profile) before it goes back; a closed
        // one's next level plunges where it ended.
        for (auto* passes : {&contact, &centre})
          for (size_t p = 0; p + 1 < passes->size(); ++p) {
            auto& c = (*passes)[p];
            ASSERT_GE(c.size(), 3u);
            const Record& fin = c.back();
            const Record& avant = c[c.size() - 2];
            const bool monte = std::fabs(fin[3] - 0.010) < 1e-9 && Dist(fin, avant[1], avant[2]) < 1e-9;
            EXPECT_EQ(monte, !ferme) << p;
            if (monte) c.pop_back();
          }
        for (size_t p = 0; p < contact.size(); ++p) {
          const auto& c = contact[p];
          const auto& s = centre[p];
          const size_t n = c.size(), ns = s.size();
          ASSERT_GE(n, 7u);
          ASSERT_GE(ns, 7u);
          // After the plunge of a later pass (closed contour), the lead-in: C, D (arc about
          // C) onto P1, or the open path's side step and prolongation onto P1; the lead-out
          // leaves P_L (arc about C2, or the prolongation), then E and C2.
          const size_t i1 = ferme && p > 0 ? 3 : 2;
          const Record& in = c[i1 - 1];
          const Record& outR = c[n - 3];
          EXPECT_LT(Dist(c[i1], S[0], S[1]), 1e-6) << "lead-in meets the contour away from S";
          EXPECT_LT(Dist(outR, S[0], S[1]), 1e-6) << "lead-out leaves away from S";
          EXPECT_NEAR(Dist(s[i1], S[0], S[1]), R, 1e-6);
          EXPECT_NEAR(Dist(s[ns - 3], S[0], S[1]), R, 1e-6);
          if (ferme) {
            EXPECT_EQ(in[0], deport);
            EXPECT_EQ(outR[0], deport);
            EXPECT_LT(std::hypot(in[5] - outR[5], in[6] - outR[6]), 1e-6) << "lead centres differ";
            EXPECT_NEAR(Dist(c[i1], in[5], in[6]), r, 1e-6);
            // The centre path turns about the same centres and closes on its own start.
            EXPECT_LT(std::hypot(s[i1 - 1][5] - in[5], s[i1 - 1][6] - in[6]), 1e-9);
            EXPECT_LT(std::hypot(s[ns - 3][5] - outR[5], s[ns - 3][6] - outR[6]), 1e-9);
            EXPECT_LT(Dist(s[i1], s[ns - 3][1], s[ns - 3][2]), 1e-6);
            // Every pass starts where the one before it ended (the lead centre).
            if (p > 0) EXPECT_LT(Dist(contact[p - 1].back(), c[0][1], c[0][2]), 1e-9);
          } else {
            // The prolongations: the centre path a radius beside the contact path.
            EXPECT_EQ(in[0], 0);
            EXPECT_EQ(outR[0], 0);
            EXPECT_NEAR(Dist(s[i1 - 1], in[1], in[2]), R, 1e-6);
            EXPECT_NEAR(Dist(s[ns - 2], c[n - 2][1], c[n - 2][2]), R, 1e-6);
          }
        }
      }
}

// Every lead-in code, with and without an overlap, from the same starts (5, 6 and 7 do what 1,
// 2 and 2 or 3 do on these outlines): both collections pass
// the checker (the fixture's Run) and neither path comes nearer the part than it may. An
// overlap that runs from an arc onto the next side, or over the turn of the tool in a corner
// it cannot reach, is offset as a whole piece.
TEST_F(Contour, EveryLeadInCodeFromAnyStart) {
  const auto formes = Formes();
  op.Passe = 2;
  op.Profondeur = 5;
  for (int code = 0; code <= 4; ++code)
    for (double recouvre : {0.0, 3.0})
      for (const Depart& d : Departs())
        for (int kind : {1, 2})
          for (int deport : {1, -1}) {
            const Forme& f = formes[d.forme];
            std::ostringstream nom;
            nom << f.nom << " kind " << kind << " Deport " << deport << " start " << d.elem
                << " at " << d.pct << "% code " << code << " overlap " << recouvre;
            SCOPED_TRACE(nom.str());
            auto recs = Profile(kind, f.v);
            recs[0][5] = d.elem;
            recs[0][6] = d.pct;
            op.Accostage = static_cast<model::Integer>(code);
            op.Recouvre = recouvre;
            RunCote(recs, deport);
            ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
            EXPECT_EQ(Erreurs(box), 0u);
            auto part = Build(Profile(kind, f.v));
            EXPECT_EQ(Join(CheckNoGouge(op, *part, 0.005, 0.005 - 1e-9)), "");
            EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet, *part, 0, 0.005 - 1e-9)), "");
          }
}

// A pocket's finishing contour round an island, under compensation with a Ø10 cutter and
// tangent leads of 8 mm: the pocket 60 x 40 (corners of 8, from (0, 0), its outline clockwise
// and of kind 1, cut from inside) holds a Ø16 island at
// (30, 20); a lead centred 13 mm inside the middle of any long side would stand within 5 mm of
// the island (its centre 7 mm from the side, the island reaching 8 mm). Each contour starts
// where its leads clear every wall: no sample of the centre path comes nearer than the tool's
// radius to the pocket or the island.
TEST_F(Contour, PocketContourLeadsClearTheIsland) {
  std::vector<Record> recs = Profile(1, Inverse(RectangleArrondi()));
  recs[0][5] = 1;  // started in the middle of the bottom side, (30, 0)
  recs[0][6] = 50;
  const double cx = 0.03, cy = 0.02, ri = 0.008;
  const auto ilot = Profile(1, {Arc(1, cx + ri, cy, cx, cy), Arc(1, cx - ri, cy, cx, cy), Line(cx + ri, cy)});
  recs.insert(recs.end(), ilot.begin(), ilot.end());
  op.Profondeur = 5;
  op.Passe = 5;
  op.Typoper = 25;
  op.GardeAccoste = op.GardeDegage = 8;
  for (int deport : {1, -1}) {
    SCOPED_TRACE(deport);
    RunCote(recs, deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    EXPECT_EQ(box.Count(), 0u);
    EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.005, 0.005 - 1e-9)), "");
  }
}

// A closed slot along X with round ends, its ends' centres at X 35.6 and 64.4 about Y 40,
// `largeur` mm wide, run clockwise from the middle of its top side (kind 1: cut from inside).
std::vector<Record> Rainure(double largeur) {
  const double r = largeur / 2000, y = 0.040, x0 = 0.0356, x1 = 0.0644;
  return Profile(1, {Line(0.050, y + r), Arc(-1, x1, y + r, x1, y), Line(x1, y - r), Arc(-1, x0, y - r, x0, y),
                     Line(x0, y + r), Line(0.050, y + r)});
}

// A pocket's finishing contour in a slot hardly wider than the Ø10 cutter, 1.27 deep in one
// level, under compensation, with the template's tangent leads of 8 mm. In 11.2 mm the centre
// path runs 0.6 mm either side of the slot's axis: a tangent lead the control can follow (more
// than 5 √2 = 7.07 mm) has no room. A normal lead does, at any length the slot leaves: its
// start stands g inside the centre path, and the tool there clears the far wall while
// g ≤ 1.2 mm. Halved from 8 mm, 8, 4 and 2 cut the far wall; 1 mm clears: the lead starts
// in the middle of a straight side, 0.4 mm past the axis (Y 39.6 or 40.4). The operation says
// why its lead changed. In 10.1 mm the centre path runs 0.05 mm either side of the axis: a
// normal lead clears only up to 0.1 mm, below the shortest tried once halved (0.125, then
// 0.0625): refused, saying why and what to do.
TEST_F(Contour, ASlotHardlyWiderThanTheToolIsEnteredAlongTheNormal) {
  op.Typoper = 25;
  op.Profondeur = 1.27;
  op.Passe = 10;
  op.Accostage = 0;
  op.GardeAccoste = op.GardeDegage = 8;
  op.NomOper = "CONTOUR POCHE";
  op.NomEU = "POCHE";
  const auto recs = Rainure(11.2);
  for (const int deport : {1, -1}) {
    SCOPED_TRACE(deport);
    RunCote(recs, deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().title, "AVERTISSEMENT ARDEL");
    EXPECT_EQ(box.Last().text,
              "CONTOUR POCHE POCHE\r\nGARDE D'ACCOSTAGE RACCOURCIE DE 8 A 1 mm\r\nUn accostage plus long couperait "
              "la pièce\r\nACCOSTAGE NORMAL AU LIEU DE TANGENT\r\nAucun accostage tangent ne tient entre les "
              "parois de l'entité");
    const auto& v = op.colTrajet2->raw();
    ASSERT_GE(v.size(), 16u);
    EXPECT_NEAR(v[9], 0.050, 1e-9);
    EXPECT_NEAR(std::fabs(v[10] - 0.040), 0.0004, 1e-9);
    EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.005, 0.005 - 1e-9)), "");
  }
  RunCote(Rainure(10.1), 1);
  EXPECT_EQ(op.Etat, -1);
  ASSERT_GE(box.Count(), 1u);
  EXPECT_EQ(box.calls.front().text,
            "AUCUNE ENTREE DE L'OUTIL DEGAGEE DE LA PIECE\r\nOpération non traitée\r\nAucun accostage de l'outil "
            "D10, même normal et raccourci, ne rejoint le profil sans entamer une paroi de l'entité : choisir un "
            "outil plus petit");
}

// A closed slot 12.7 mm wide with square ends, x 30..70, y 33.65..46.35, contoured inside by
// the Ø10 cutter under compensation in two levels (10 deep in passes of 5), its leads along the
// normal (asked, with no overlap) or tangent (asked, none fitting: along the normal, the
// overlap brought to 2R). The centre path runs y 38.65..41.35: 2.7 mm of room. Levels joined
// by a plunge at the lead's end would have the control turn the tool round that end on a half
// circle of its radius, away from the profile: 5 mm on from a point within 2.7 mm of the far
// side of the centre path, into the far wall, whatever the lead's length. Each level is left
// up its lead-out above the slot's top (Z 10) and entered down its lead-in, within the slot.
TEST_F(Contour, ADeepSlotHardlyWiderThanTheToolIsContouredLevelByLevelFromAbove) {
  op.Profondeur = 10;
  op.Passe = 5;
  op.Recouvre = 0;
  op.GardeAccoste = op.GardeDegage = 8;
  const auto recs = Profile(1, {Line(0.050, 0.04635), Line(0.070, 0.04635), Line(0.070, 0.03365), Line(0.030, 0.03365),
                                Line(0.030, 0.04635), Line(0.050, 0.04635)});
  for (const int code : {1, 0})
    for (const int deport : {1, -1}) {
      SCOPED_TRACE("code " + std::to_string(code) + " Deport " + std::to_string(deport));
      op.Accostage = static_cast<model::Integer>(code);
      RunCote(recs, deport);
      ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
      // From the first level (Z 5) to the last (Z 0): up above the slot's top (Z 10) between them.
      const auto& v = op.colTrajet2->raw();
      size_t i = 0;
      while (i + 8 < v.size() && !(v[i] > -2 && v[i + 3] < 0.005 + 1e-9)) i += 8;
      double haut = 0;
      for (; i + 8 < v.size() && !(v[i] > -2 && v[i + 3] < 1e-9); i += 8)
        if (v[i] > -2) haut = std::max(haut, v[i + 3]);
      ASSERT_LT(i + 8, v.size());
      EXPECT_GT(haut, 0.010);
      EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.005, 0.005 - 1e-9)), "");
    }
}

namespace {
// A closed polygon through the points (metres, Z 0) and back to the first, started in the
// middle of its first side.
std::vector<Record> PolygoneMilieu(int kind, std::initializer_list<std::pair<double, double>> pts) {
  std::vector<Record> v;
  for (const auto& [x, y] : pts) v.push_back(Line(x, y));
  v.push_back(v.front());
  auto r = Profile(kind, v);
  r[0][5] = 1;
  r[0][6] = 50;
  return r;
}
}  // namespace

// Two outlines machined from outside, 8 mm apart: A 10..30 x 10..40 mm started in the middle
// of its bottom side (20, 10), B 38..58 x 10..40 started in the middle of its left side
// (38, 25), which faces A. A Ø6 cutter, leads of 4.5 mm: a lead stands 4.5 + 3 = 7.5 mm off
// its start, so B's would stand at (30.5, 25), 0.5 mm from A's wall, and the tool would cut
// 2.5 mm into A. B starts instead in the middle of its longest side that clears, the right
// one: its lead at (58 + 7.5, 25) = (65.5, 25). A's lead stays at (20, 2.5). Depth 8 mm in
// passes of 4 above the profiles at Z 0, clearance 5 mm: between the two the tool rises
// from A's lead-out end (20, 2.5, 0) straight up to Z 8 + 5 = 13 mm before it goes across.
TEST_F(Contour, ALaterProfileStartsClearOfTheOthersAndIsReachedFromAbove) {
  std::vector<Record> recs = PolygoneMilieu(1, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.040}, {0.010, 0.040}});
  const auto b = PolygoneMilieu(1, {{0.038, 0.040}, {0.038, 0.010}, {0.058, 0.010}, {0.058, 0.040}});
  recs.insert(recs.end(), b.begin(), b.end());
  out.Diametre = 6;
  op.Profondeur = 8;
  op.Passe = 4;
  op.GardeAccoste = op.GardeDegage = 4.5;
  for (const int code : {0, 1, 5})
    for (const int deport : {1, -1}) {
      SCOPED_TRACE("code " + std::to_string(code) + " Deport " + std::to_string(deport));
      op.Accostage = static_cast<model::Integer>(code);
      RunCote(recs, deport);
      ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
      EXPECT_EQ(box.Count(), 0u);
      for (const auto* c : {&*op.colTrajet, &*op.colTrajet2}) {
        const auto& v = c->raw();
        // The first record of each profile and the record before each marker.
        std::vector<std::array<double, 3>> debuts, avant;
        for (size_t i = 0; i + 15 < v.size(); i += 8)
          if (v[i] <= -2) {
            debuts.push_back({v[i + 9], v[i + 10], v[i + 11]});
            if (i > 0) avant.push_back({v[i - 7], v[i - 6], v[i - 5]});
          }
        // Two levels of each: A at 4 and 0 mm, then B at 4 and 0.
        ASSERT_EQ(debuts.size(), 4u);
        for (size_t p = 0; p < 4; ++p) {
          const double x = p < 2 ? 0.020 : 0.0655, y = p < 2 ? 0.0025 : 0.025;
          EXPECT_NEAR(debuts[p][0], x, 1e-9) << p;
          EXPECT_NEAR(debuts[p][1], y, 1e-9) << p;
        }
        // Between A's last level and B: straight up to the clearance height.
        EXPECT_NEAR(avant[1][0], 0.020, 1e-9);
        EXPECT_NEAR(avant[1][1], 0.0025, 1e-9);
        EXPECT_NEAR(avant[1][2], 0.013, 1e-9);
        // From one level to the next of the same profile: no rise.
        EXPECT_LT(avant[0][2], 0.004 + 1e-9);
        EXPECT_LT(avant[2][2], 0.004 + 1e-9);
      }
      EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.003, 0.008 - 1e-9)), "");
    }
}

// Normal leads under the control's radius compensation: the lead-out leaves the overlap at a
// right angle towards the tool, and the control stops the tool where the offsets of the two
// meet, a radius before the lead-out's foot: an overlap of 2 mm with a Ø6 cutter leaves it
// nowhere ("concave corner cannot be reached"). The overlap is brought to R + 0.01 = 3.01 mm and
// the operation says so. The outline 10..30 x 10..40 mm, started in the middle of its bottom
// side (20, 10) and cut from outside, runs clockwise under Deport 1 and counter-clockwise under
// -1: the lead-out leaves the side at x 20 ∓ 3.01 and ends 4.5 + 3 mm below it.
TEST_F(Contour, NormalLeadOutOverlapTheControlCanFollow) {
  const auto recs = PolygoneMilieu(1, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.040}, {0.010, 0.040}});
  LeadsNormalesD6(4.5, "CONTOURNAGE", "FORME");
  op.Passe = 8;
  struct Cas {
    int deport;
    double recouvre, pied;  // mm
    bool message;
  };
  for (const Cas c : {Cas{1, 2, 16.99, true}, Cas{-1, 2, 23.01, true}, Cas{1, 3.5, 16.5, false}, Cas{-1, 0, 20, false}}) {
    SCOPED_TRACE(std::to_string(c.deport) + " " + std::to_string(c.recouvre));
    op.Recouvre = c.recouvre;
    RunCote(recs, c.deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    const auto& v = op.colTrajet->raw();
    ASSERT_GE(v.size(), 24u);
    const size_t l = v.size() - 8;
    EXPECT_NEAR(v[l + 1], c.pied / 1000, 1e-9);
    EXPECT_NEAR(v[l + 2], 0.0025, 1e-9);
    EXPECT_NEAR(v[l - 7], c.pied / 1000, 1e-9);
    EXPECT_NEAR(v[l - 6], 0.010, 1e-9);
    if (c.message) {
      ASSERT_EQ(box.Count(), 1u);
      EXPECT_EQ(box.Last().title, "AVERTISSEMENT ARDEL");
      EXPECT_EQ(box.Last().text, "CONTOURNAGE FORME\r\nRECOUVREMENT PORTE DE 2 A 3.01 mm\r\nLa correction de rayon de la "
                                 "commande ne peut suivre un recouvrement plus court pour cet outil");
    } else {
      EXPECT_EQ(box.Count(), 0u);
    }
  }
}

// A pocket too narrow for a tangent lead, entered along the normal instead, under the
// control's compensation: the pocket 10..50 x 10..18 mm, a Ø6 cutter, the template's tangent
// leads of 8 mm, no overlap asked. The contour starts in the middle of the bottom side (30, 10)
// (where the search for a lead that clears leaves it). The centre path runs 3 inside, y 13..15,
// and no tangent lead the control can follow (above 3 sqrt 2) fits in it. A normal lead of g
// stands at (30, 13 + g), the tool clear of the top wall while 13 + g + 3 <= 18: halved from
// 8 mm, 8 and 4 cut it, 2 mm clears. With s the direction the side is left in (+1 towards
// x 50, -1 towards x 10): the control joins the side where the offsets of the lead (x 30 + 3s)
// and of the side (y 13) cross, at x 30 + 3s, and ends the side where the lead-out's offset
// crosses the side's, a radius before the lead-out's foot. With no overlap the tool's centre
// would miss y 13 between x 27 and 33; the contour runs on past its start by 2R = 6 mm, to
// x 30 + 6s, out along the normal to (30 + 6s, 15), and the control ends the side at x 30 + 3s,
// where it joined it. The centre path's first side, 17 mm from x 30 to 47 or 13, holds the
// overlap. The operation says nothing of the overlap (none asked, none enlarged).
TEST_F(Contour, ASideEnteredAlongTheNormalInsteadOfTangentIsRunOverWhereTheControlMissesIt) {
  const auto recs = PolygoneMilieu(2, {{0.050, 0.018}, {0.010, 0.018}, {0.010, 0.010}, {0.050, 0.010}});
  LeadsNormalesD6(8, "CONTOUR POCHE", "POCHE");
  op.Typoper = 25;
  op.Accostage = 0;
  op.Passe = 8;
  op.Recouvre = 0;
  for (const int deport : {1, -1}) {
    SCOPED_TRACE(deport);
    RunCote(recs, deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().text, "CONTOUR POCHE POCHE\r\nGARDE D'ACCOSTAGE RACCOURCIE DE 8 A 2 mm\r\nUn accostage plus "
                               "long couperait la pièce\r\nACCOSTAGE NORMAL AU LIEU DE TANGENT\r\nAucun accostage "
                               "tangent ne tient entre les parois de l'entité");
    const auto contact = Passes(*op.colTrajet), centre = Passes(*op.colTrajet2);
    ASSERT_EQ(contact.size(), 1u);
    ASSERT_EQ(centre.size(), 1u);
    const auto& c = contact[0];
    const auto& s = centre[0];
    ASSERT_GE(c.size(), 4u);
    ASSERT_GE(s.size(), 4u);
    // The lead from (30, 15) onto the foot (30, 10); the side left towards x 10 or 50 (the
    // records of the pass: its vertices, the overlap's marker before its piece).
    EXPECT_LT(Dist(c[0], 0.030, 0.015), 1e-9);
    EXPECT_LT(Dist(c[1], 0.030, 0.010), 1e-9);
    const double sens = c[2][1] > 0.030 ? 1 : -1;
    EXPECT_NEAR(std::fabs(c[2][1] - 0.030), 0.020, 1e-9);
    EXPECT_NEAR(c[2][2], 0.010, 1e-9);
    // Round the pocket, back over the foot and on by 6 mm, then out along the normal.
    const size_t n = c.size();
    EXPECT_LT(Dist(c[n - 3], 0.030, 0.010), 1e-9);
    EXPECT_LT(Dist(c[n - 2], 0.030 + sens * 0.006, 0.010), 1e-9);
    EXPECT_LT(Dist(c[n - 1], 0.030 + sens * 0.006, 0.015), 1e-9);
    // The centre path alike, 3 inside.
    const size_t ns = s.size();
    EXPECT_LT(Dist(s[1], 0.030, 0.013), 1e-9);
    EXPECT_LT(Dist(s[ns - 3], 0.030, 0.013), 1e-9);
    EXPECT_LT(Dist(s[ns - 2], 0.030 + sens * 0.006, 0.013), 1e-9);
    EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.003, 0.008 - 1e-9)), "");
  }
}

// A round pocket Ø40 about (50, 40) mm contoured with a Ø10 cutter along a normal lead the user
// chose (no tangent lead replaced), no overlap asked: the contour starts in the middle of its
// first half, at (50, 20), and ends there, where the lead-out leaves. Taken for a lead put in
// place of a tangent one, it would run on 2 × 20 × asin(5 / 15) = 13.594 mm past its start.
TEST_F(Contour, ARoundEnteredAlongTheNormalTheUserChoseKeepsItsOverlap) {
  const auto recs = [] {
    auto r = Profile(2, {Arc(1, 0.030, 0.040, 0.050, 0.040), Arc(1, 0.070, 0.040, 0.050, 0.040), Line(0.030, 0.040)});
    r[0][5] = 1;
    r[0][6] = 50;
    return r;
  }();
  LeadsNormalesD6(5, "CONTOUR POCHE", "POCHE");
  out.Diametre = 10;
  op.Typoper = 25;
  op.Passe = 8;
  op.Recouvre = 0;
  for (const int deport : {1, -1}) {
    SCOPED_TRACE(deport);
    RunCote(recs, deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    const auto contact = Passes(*op.colTrajet);
    ASSERT_EQ(contact.size(), 1u);
    const auto& c = contact[0];
    ASSERT_GE(c.size(), 4u);
    EXPECT_LT(Dist(c[1], 0.050, 0.020), 1e-9);
    EXPECT_LT(Dist(c[c.size() - 2], 0.050, 0.020), 1e-9);  // back at the foot: no overlap
    for (const auto& b : box.calls) EXPECT_EQ(b.text.find("RECOUVREMENT"), std::string::npos) << b.text;
  }
}

// A lead that clears nowhere is shortened. A square pocket 10..30 x 10..30 mm started in the
// middle of its bottom side (20, 10), a Ø6 cutter and leads of 16 mm: the lead would stand at
// (20, 10 + 16 + 3) = (20, 29), the tool 2 mm into the top wall, and every side is alike.
// A normal lead of three quarters of it, 12 mm, stands at (20, 25), 5 mm from the top: clear
// in one level. In two levels the control turns round the lead's end on a half circle of
// 3 mm, which reaches 28 mm: half of it, 8 mm, at (20, 21). A tangent lead of g about
// (20, 13 + g) reaches x 20 ∓ g·sin 45° on either side, which must stay 3 mm from the walls
// x 10 and 30: g at most 9.9 mm, half of it, 8 mm, again. The operation says so.
TEST_F(Contour, ALeadThatClearsNowhereIsShortened) {
  const auto recs = PolygoneMilieu(2, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.030}, {0.010, 0.030}});
  LeadsNormalesD6(16, "CONTOUR POCHE", "POCHE");
  op.Typoper = 25;
  struct Cas {
    int accostage;
    double passe, garde;  // mm
  };
  for (const Cas c : {Cas{1, 8, 12}, Cas{1, 4, 8}, Cas{0, 8, 8}}) {
    for (const int deport : {1, -1}) {
      SCOPED_TRACE(std::to_string(c.accostage) + " " + std::to_string(c.passe) + " " + std::to_string(deport));
      op.Accostage = static_cast<model::Integer>(c.accostage);
      op.Passe = c.passe;
      RunCote(recs, deport);
      ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
      const auto& v = op.colTrajet->raw();
      ASSERT_GE(v.size(), 16u);
      EXPECT_NEAR(v[9], 0.020, 1e-9);
      EXPECT_NEAR(v[10], 0.010 + (c.garde + 3) / 1000, 1e-9);
      EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.003, 0.008 - 1e-9)), "");
      ASSERT_EQ(box.Count(), 1u);
      EXPECT_EQ(box.Last().text, "CONTOUR POCHE POCHE\r\nGARDE D'ACCOSTAGE RACCOURCIE DE 16 A " + rt::CStr(c.garde) +
                                     " mm\r\nUn accostage plus long couperait la pièce");
    }
  }
}
// An open profile's ends are its own: its leads shorten. A wall (10, 45) to (30, 45) cut on
// its -Y side by a Ø6 cutter, straight leads of 4.5 mm, beside the outline 38..58 x 10..40:
// the prolongation past (30, 45) ends its side step at (30 + 4.5 + 3, 45 - 3) = (37.5, 42),
// 2.06 mm from the outline's corner (38, 40). Under Deport 1 the wall runs from (30, 45) and
// the approach is shortened, under -1 it runs to it and the retract: three quarters of 4.5 mm
// still end 2.58 mm from the corner, half of it, 2.25 mm, at (35.25, 42), 3.4 mm from it.
// The other end keeps 4.5 mm: (10 - 4.5 - 3, 42) = (2.5, 42).
TEST_F(Contour, AnOpenProfilesLeadsShortenToClearTheOthers) {
  std::vector<Record> recs = Profile(3, {Line(0.010, 0.045), Line(0.030, 0.045)});
  const auto b = PolygoneMilieu(1, {{0.038, 0.040}, {0.038, 0.010}, {0.058, 0.010}, {0.058, 0.040}});
  recs.insert(recs.end(), b.begin(), b.end());
  LeadsNormalesD6(4.5, "CONTOURNAGE", "FORME");
  op.Accostage = 0;
  op.Passe = 8;
  for (const int deport : {1, -1}) {
    SCOPED_TRACE(deport);
    RunCote(recs, deport);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    const auto& v = op.colTrajet2->raw();
    ASSERT_GE(v.size(), 64u);
    // The wall's level: its first record, and its last before the rise to the clearance height.
    const double debut = deport == 1 ? 0.03525 : 0.0025, fin = deport == 1 ? 0.0025 : 0.03525;
    EXPECT_NEAR(v[9], debut, 1e-9);
    EXPECT_NEAR(v[10], 0.042, 1e-9);
    EXPECT_NEAR(v[49], fin, 1e-9);
    EXPECT_NEAR(v[50], 0.042, 1e-9);
    EXPECT_NEAR(v[59], 0.013, 1e-9);
    EXPECT_EQ(Join(CheckNoGouge(*op.colTrajet2, *Build(recs), 0.003, 0.008 - 1e-9)), "");
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().text, std::string("CONTOURNAGE FORME\r\n") +
                                   (deport == 1 ? "GARDE D'ACCOSTAGE" : "GARDE DE DEGAGEMENT") +
                                   " RACCOURCIE DE 4.5 A 2.25 mm\r\nUn accostage plus long couperait la pièce");
  }
}

// A pocket's contour comes down inside the pocket, over a floor that its roughing may have left
// stock on: brought down from the clearance height, its rapid stops the clearance (GardeZ 2 mm)
// above its level and its lead's first move feeds the rest. The square pocket 10..30 x 10..30 mm
// at Z 0, 10 deep, started in the middle of its bottom side, a Ø6 cutter and tangent leads of
// 4.5 mm: every level starts at the lead centre (20, 10 + 4.5 + 3) = (20, 17.5). In one pass of
// 10 the path starts at Z 2 and its next point is on its level 0. In passes of 4 the levels are
// 10/3 mm apart, 6.667, 3.333 and 0: the first starts 2 above 6.667, the later ones come down
// from the level before, at feed already; with an overlap of 2 mm each level ends past its
// start and the next one is entered from the clearance height again, 2 above its own level. A
// contour (type 15) run inside the same closed profile has cut nothing of it before: its rapid
// stops 2 above the top (10 above the level in one pass), or 2 above the level it cut last.
TEST_F(Contour, APocketContourFeedsDownTheLastClearanceToItsLevel) {
  const auto recs = PolygoneMilieu(2, {{0.010, 0.010}, {0.030, 0.010}, {0.030, 0.030}, {0.010, 0.030}});
  out.Diametre = 6;
  op.GardeAccoste = op.GardeDegage = 4.5;
  op.GardeZ = 2;
  struct Cas {
    int type;
    double passe, recouvre;
    std::vector<double> debuts, niveaux;  // mm: first point of each level, the level
  };
  const double t = 10.0 / 3;
  const Cas cas[] = {
      {25, 10, 0, {2}, {0}},
      {25, 4, 0, {2 * t + 2, 2 * t, t}, {2 * t, t, 0}},
      {25, 4, 2, {2 * t + 2, t + 2, 2}, {2 * t, t, 0}},
      {15, 10, 0, {12}, {0}},
      {15, 4, 2, {t + 2 + 2 * t, t + 2 + t, t + 2}, {2 * t, t, 0}},
  };
  for (const Cas& c : cas)
    for (const int deport : {1, -1}) {
      SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.passe) + " " + std::to_string(c.recouvre) + " " +
                   std::to_string(deport));
      op.Typoper = static_cast<model::Integer>(c.type);
      op.Passe = c.passe;
      op.Recouvre = c.recouvre;
      RunCote(recs, deport);
      ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
      for (const auto* col : {&*op.colTrajet, &*op.colTrajet2}) {
        const auto& v = col->raw();
        std::vector<double> debuts, niveaux;
        for (size_t i = 0; i + 23 < v.size(); i += 8)
          if (v[i] == -2) {
            // Each level opens over the lead centre; its next point is on the level.
            EXPECT_NEAR(v[i + 9], 0.020, 1e-9);
            EXPECT_NEAR(v[i + 10], 0.0175, 1e-9);
            debuts.push_back(v[i + 11] * 1000);
            niveaux.push_back(v[i + 19] * 1000);
          }
        ASSERT_EQ(debuts.size(), c.debuts.size());
        for (size_t p = 0; p < debuts.size(); ++p) {
          EXPECT_NEAR(debuts[p], c.debuts[p], 1e-6) << p;
          EXPECT_NEAR(niveaux[p], c.niveaux[p], 1e-6) << p;
        }
      }
    }
}


TEST_F(Contour, RoundSmallerThanTheToolPickedAloneIsRefusedUnderCompensation) {
  // A pocket's R5 corner round picked alone (a quarter turn about (65, 25) mm, the pocket on
  // its centre's side), contoured by a Ø10 cutter on the control's compensation: roughing with
  // 0.3 mm allowance (the round's offset turns inside out), finishing with none (the centre
  // path shrinks to a point). Either would be coded as a plunge of the tool's centre that the
  // control then offsets by its radius, 3.5 mm into the wall beyond the round. Refused, named.
  for (const double surep : {0.3, 0.0}) {
    op.SurepXY = surep;
    op.GardeAccoste = op.GardeDegage = 8;
    op.NomOper = "CONTOUR EBAUCHE";
    op.NomEU = "CONGE";
    auto r = Profile(4, {Arc(1, 0.065, 0.02, 0.065, 0.025, -0.01), Line(0.07, 0.025, -0.01)});
    RunCote(r, -1);
    EXPECT_EQ(op.Etat, -1) << surep;
    ASSERT_GE(box.Count(), 1u);
    EXPECT_EQ(box.Last().title, "ARDEL  : CONTOUR EBAUCHE CONGE");
    EXPECT_EQ(box.Last().text.rfind("PROFIL PLUS PETIT QUE L'OUTIL\r\n", 0), 0u) << box.Last().text;
    // What to do, which the Ø8 below bears out.
    const std::string queFaire = "\r\nOpération non traitée\r\nOutil D10 : choisir un outil plus petit";
    EXPECT_EQ(box.Last().text.substr(box.Last().text.size() - std::min(box.Last().text.size(), queFaire.size())),
              queFaire);
  }
  // The same corner with a Ø8 cutter: followed, the tool's centre 1 mm inside the round's 5 mm.
  out.Diametre = 8;
  op.SurepXY = 0;
  RunCote(Profile(4, {Arc(1, 0.065, 0.02, 0.065, 0.025, -0.01), Line(0.07, 0.025, -0.01)}), -1);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  const auto& v = op.colTrajet2->raw();
  bool surLeCercle = false;
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] > -2 && std::fabs(std::hypot(v[i + 1] - 0.065, v[i + 2] - 0.025) - 0.001) < 1e-7) surLeCercle = true;
  EXPECT_TRUE(surLeCercle);
}

// An open wall 40 mm long along +X from (0, 0), the part's material below it (Y < 0), whose end
// at X 40 stands against a wall across it (an inner corner the selection marks). Ø10 cutter,
// 0.3 mm allowance on the walls: the tool's side keeps 0.3 mm off both, so its centre runs
// 5 + 0.3 = 5.3 mm off the wall, at Y 5.3, and stops 5.3 mm short of X 40, at X 34.7, on every
// level; there it leaves across the wall (+Y) to 0.05 mm beyond its radius off the place it
// cut from, (34.7, 0.3 + 5 + 0.05) = (34.7, 5.35), on both paths. A start against material
// likewise starts at X 5.3; a free end keeps its lead along the wall, out beyond it. The
// profile stored the other way round (kind 3, run backwards for the tool's side) carries its
// marks with its ends. Worked by hand.
TEST_F(Contour, AnOpenEndAgainstMaterialStopsTheToolShortOfIt) {
  struct Cas {
    int kind;
    bool debut, fin;  // marked ends: at X 0 (debut) and at X 40 (fin)
  };
  const Cas cas[] = {{4, false, true}, {4, true, false}, {4, true, true}, {3, false, true}, {3, true, false}};
  op.SurepXY = 0.3;
  op.Passe = 5;
  op.GardeAccoste = op.GardeDegage = 3;
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " X 0 " << c.debut << " X 40 " << c.fin);
    // Kind 4 is stored from X 0, the tool on its left; kind 3 from X 40, the tool on its right,
    // and run backwards for the side the operation asks: its marks go with its ends.
    std::vector<Record> recs = c.kind == 4 ? Profile(4, {Line(0, 0), Line(0.04, 0)})
                                           : Profile(3, {Line(0.04, 0), Line(0, 0)});
    const bool premier = c.kind == 4 ? c.debut : c.fin, dernier = c.kind == 4 ? c.fin : c.debut;
    recs[0][5] = premier ? -1 : 0;
    recs[0][6] = dernier ? -1 : 0;
    RunCote(recs, 1);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    double xMin = 1e9, xMax = -1e9;
    for (const auto* col : {&*op.colTrajet2, &*op.colTrajet}) {
      const auto& v = col->raw();
      for (size_t i = 0; i + 8 <= v.size(); i += 8) {
        if (v[i] <= -2) continue;
        EXPECT_GE(v[i + 2], -1e-9);  // never on the material's side of the wall
        if (col == &*op.colTrajet2) {
          xMin = std::min(xMin, v[i + 1] * 1000);
          xMax = std::max(xMax, v[i + 1] * 1000);
        }
      }
    }
    if (c.debut) EXPECT_NEAR(xMin, 5.3, 1e-6);
    if (c.fin) EXPECT_NEAR(xMax, 34.7, 1e-6);
    // The free end's lead runs on past it.
    if (!c.debut) EXPECT_LT(xMin, -5);
    if (!c.fin) EXPECT_GT(xMax, 45);
    // The lead across the wall at each marked end: the tool at (X, 5.35) next to where it cuts
    // from, (X, 5.3) on the centre path and (X, 0.3) on the contact path.
    for (const auto& [marque, X] : {std::pair{c.debut, 5.3}, std::pair{c.fin, 34.7}}) {
      if (!marque) continue;
      int vus = 0;
      for (const auto* col : {&*op.colTrajet2, &*op.colTrajet}) {
        const auto& v = col->raw();
        const double y = col == &*op.colTrajet2 ? 5.3 : 0.3;
        auto en = [&](size_t i, double yy) {
          return i + 8 <= v.size() && v[i] > -2 && std::fabs(v[i + 1] * 1000 - X) < 1e-6 &&
                 std::fabs(v[i + 2] * 1000 - yy) < 1e-6;
        };
        for (size_t i = 8; i + 8 <= v.size(); i += 8)
          if (en(i, 5.35) && (en(i - 8, y) || en(i + 8, y))) ++vus;
      }
      // Each level of both paths.
      EXPECT_EQ(vus, 4) << X;
    }
  }
  EXPECT_EQ(Erreurs(box), 0u);
}

// Both ends against material closer than the tool's diameter and twice the allowance: no place
// for the tool between them, the operation is refused saying so.
TEST_F(Contour, AnOpenProfileShorterThanTheToolBetweenMaterialIsRefused) {
  op.SurepXY = 0.3;
  op.NomOper = "CONTOUR";
  op.NomEU = "PAROI";
  std::vector<Record> recs = Profile(4, {Line(0, 0), Line(0.0105, 0)});
  recs[0][5] = recs[0][6] = -1;
  RunCote(recs, 1);
  EXPECT_EQ(op.Etat, -1);
  ASSERT_GE(box.Count(), 1u);
  EXPECT_NE(box.Last().text.find("PROFIL PLUS COURT QUE L'OUTIL"), std::string::npos) << box.Last().text;
}

// The same wall against material at both ends, with every lead-in code: whatever lead the code
// asks for at a free end, below the clearance height the tool's centre stays between X 5.3 and
// 34.7 and off the material's side of the wall. (A ramp code's approach and retract pieces run
// on at the clearance height.)
TEST_F(Contour, EveryLeadInCodeStopsShortOfMaterialAtBothEnds) {
  op.SurepXY = 0.3;
  op.Passe = 5;
  op.GardeAccoste = op.GardeDegage = 3;
  std::vector<Record> recs = Profile(4, {Line(0, 0), Line(0.04, 0)});
  recs[0][5] = recs[0][6] = -1;
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(code);
    op.Accostage = static_cast<model::Integer>(code);
    RunCote(recs, 1);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    EXPECT_EQ(Erreurs(box), 0u);
    // The clearance height: the profile's Z 0 is the bottom of a 10 mm cut, 5 mm above its top.
    const double zC = 0.015;
    int bas = 0;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2 || v[i + 3] > zC - 1e-6) continue;
      ++bas;
      EXPECT_GE(v[i + 1], 0.0053 - 1e-9);
      EXPECT_LE(v[i + 1], 0.0347 + 1e-9);
      EXPECT_GE(v[i + 2], 0.0053 - 1e-9);
    }
    EXPECT_GE(bas, 4);  // two levels, each from one end to the other
  }
}

// A wall 5 mm long (X 0..5, the tool on +Y) whose both ends stand against material 5 mm beyond
// them, beside the line (the top of a rib between two grooves, the blocks beyond them), roughed
// with 0.3 mm on the walls by a Ø10 under compensation, 8 mm leads asked: the centre path, 5.3
// off the wall, stops 5.3 short of the material at both ends, at X -5 + 5.3 = 0.3 and
// 5 + 5 - 5.3 = 4.7, shorter than the tool's radius. Each end is left across the wall: on a half
// circle of the centre 0.05 across (its ends 0.05 in from the path's, its middle on it), entered
// from 5 + 0.05 ahead of its start, at X 0.35 + 5.05 = 5.4, or (the ramp codes) straight across.
// Below the clearance height the centre's points stay within X 0.3..5.4, every lead-in code. (The
// lead built at the far end, taken for a run-on in line with the wall before it came off, once
// ran the tool 8 + 5 mm on past X 4.7, into the block beyond.)
TEST_F(Contour, AShortWallBetweenMaterialAtBothEndsStaysBetweenThem) {
  op.SurepXY = 0.3;
  op.Passe = 5;
  op.GardeAccoste = op.GardeDegage = 8;
  std::vector<Record> recs = Profile(4, {Line(0, 0), Line(0.005, 0)});
  recs[0][5] = recs[0][6] = -1.005;
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(code);
    op.Accostage = static_cast<model::Integer>(code);
    RunCote(recs, 1);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    const double zC = 0.015;
    double xMin = 1e9, xMax = -1e9;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2 || v[i + 3] > zC - 1e-6) continue;
      xMin = std::min(xMin, v[i + 1] * 1000);
      xMax = std::max(xMax, v[i + 1] * 1000);
      EXPECT_GE(v[i + 2], 0.0053 - 1e-9);
    }
    EXPECT_GE(xMin, 0.3 - 1e-6);
    EXPECT_LE(xMax, 5.4 + 1e-6);
  }
}

// Two walls at an inner corner rounded R1: the wall Y 0 (X 0..20, the tool on +Y) picked alone
// with the round, from (0, 1) about (1, 1) to (1, 0); the wall X 0 beyond the round runs on in
// line with the round's end, left out of the profile. The Ø10 cannot follow the round: its
// centre path (Y 5.3 with 0.3 on the walls, Y 5 without) ends where it stands the tool's radius
// from the round's end (0.3, 1), X 0.3 + √(5² - 4.3²) = 2.852, the tool 2.15 mm into the wall X 0.
// The part known, the end is drawn back to where the tool touches the wall X 0 with its
// allowance: X 5.3 (X 5 without allowance), within the 5 µm the part is asked about, and led
// across the wall there; the wall's free end X 20 keeps its lead.
TEST_F(Contour, AnEndPastARoundNarrowerThanTheToolIsDrawnBackClearOfTheWallBeyond) {
  op.Passe = 5;
  op.GardeAccoste = op.GardeDegage = 8;
  // The part: everything of X < 0 or Y < 0, up to above the cut.
  matiere = [](double x, double y, double rayon, double) { return x < rayon || y < rayon; };
  const std::vector<Record> recs = Profile(4, {Arc(1, 0, 0.001, 0.001, 0.001), Line(0.001, 0), Line(0.02, 0)});
  for (const double surep : {0.3, 0.0}) {
    SCOPED_TRACE(surep);
    op.SurepXY = surep;
    RunCote(recs, 1);
    ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
    const double zC = 0.015;
    double xMin = 1e9, xMax = -1e9;
    const auto& v = op.colTrajet2->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      if (v[i] <= -2 || v[i + 3] > zC - 1e-6) continue;
      xMin = std::min(xMin, v[i + 1] * 1000);
      xMax = std::max(xMax, v[i + 1] * 1000);
      EXPECT_GE(v[i + 2] * 1000, 5 + surep - 1e-6);
    }
    EXPECT_GE(xMin, 5 + surep);
    EXPECT_LE(xMin, 5 + surep + 0.011);
    EXPECT_GT(xMax, 20 + 8);
  }
}

namespace {

// A closed pocket's floor at Z -20, its edge the rectangle x 25..75, y 20..60, as the part's map
// tells it (mm): beyond the edge a round R5 rises to walls that lean out 1 in 20 (2.862°) up to
// the top at Z 0. At h above the floor the walls stand d(h) = 5 + 0.05 (h - 5) beyond the floor's
// edge, all round it: at a corner, d(h) from the edge's corner point.
constexpr double kFondDepouille = -20;
double AuBordDuFond(double x, double y) {
  const double dx = std::max(25 - x, x - 75), dy = std::max(20 - y, y - 60);
  if (dx <= 0 && dy <= 0) return std::max(dx, dy);
  return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
}
double HauteurDepouillee(double e) {
  if (e <= 0) return kFondDepouille;
  if (e < 5) return kFondDepouille + 5 - std::sqrt(25 - e * e);
  return std::min(0.0, kFondDepouille + 5 + (e - 5) / 0.05);
}
bool MatiereDepouillee(double x, double y, double rayon, double z) {
  return HauteurDepouillee(AuBordDuFond(x, y) + rayon) > z;
}

// The centre path's farthest x along the side x 75 (y 20..60) at level z (mm).
double XLeLongDuCoteEst(const rt::ValueCollection& c, double z) {
  double x = -1e9;
  for (long i = 9; i + 7 <= c.Count(); i += 8)
    if (c.Item(i) > -2 && std::fabs(c.Item(i + 3) * 1000 - z) < 1e-6 && c.Item(i + 2) > 0.020 - 1e-9 &&
        c.Item(i + 2) < 0.060 + 1e-9)
      x = std::max(x, c.Item(i + 1) * 1000);
  return x;
}
// The centre's x at level z, at most (the march stops up to 5 µm short of what it reads, and the
// section is taken down to the thousandth: 0.006 less at the most).
struct NiveauDepouille {
  double z, x;
};
void AttendreNiveau(const rt::ValueCollection& c, const NiveauDepouille& n) {
  const double x = XLeLongDuCoteEst(c, n.z);
  EXPECT_LE(x, n.x + 1e-9) << "Z " << n.z;
  EXPECT_GE(x, n.x - 0.006) << "Z " << n.z;
}

// The pocket's finishing contour with the Ø10, `profondeur` deep in passes of 5, no allowance: a
// closed pocket's outline (3 in its marker's second value), machined from inside (kind 2).
void ContournerPocheDepouillee(Contour& t, double profondeur) {
  t.op.Typoper = 25;
  t.op.Profondeur = profondeur;
  t.op.Passe = 5;
  t.op.SurepXY = 0;
  t.matiere = MatiereDepouillee;
  const double z = kFondDepouille / 1000;
  auto recs = Profile(2, {Line(0.025, 0.020, z), Line(0.075, 0.020, z), Line(0.075, 0.060, z), Line(0.025, 0.060, z),
                          Line(0.025, 0.020, z)});
  recs[0][1] = 3;
  t.Run(recs);
}

}  // namespace

// The pocket's finishing contour with the Ø10, 20 deep in passes of 5 (levels 15, 10, 5 and 0
// above the floor), no allowance. The walls' levels each on their own section: d(h) less the 0.15
// the section keeps short of the part (the map here gives no face it holds exactly), less the
// tool's radius: the centre along the side x 75 at most at 75 + 5.35 - 5 = 75.35 at Z -5 (d 5.5),
// 75.10 at Z -10 (5.25), 74.85 at Z -15 (5.0, the rounds' top); on the floor's edge less the
// radius, x 70, at the floor. Held as one section, the levels at Z -10 and -15 stood 0.25 and 0.5
// off the wall or the one at Z -5 as far into it. In the corners the centre turns about the edge's
// corner (75, 60), 0.34 from it at Z -5: pushed out square, the corner stood 0.34 √2 = 0.48 from
// it, the tool 0.14 into the wall's round.
TEST_F(Contour, EachLevelOfAPocketsDraftedWallsRunsOnItsOwnSection) {
  ContournerPocheDepouillee(*this, 20);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  const rt::ValueCollection& c = *op.colTrajet2;
  for (const NiveauDepouille n : {NiveauDepouille{-5, 75.35}, NiveauDepouille{-10, 75.10},
                                  NiveauDepouille{-15, 74.85}, NiveauDepouille{-20, 70}})
    AttendreNiveau(c, n);
  // Every point of the centre path, and the middle of every arc, at least the tool's radius from
  // the part at its level.
  for (long i = 9; i + 7 <= c.Count(); i += 8) {
    if (c.Item(i) <= -2) continue;
    const double px = c.Item(i + 1) * 1000, py = c.Item(i + 2) * 1000, pz = c.Item(i + 3) * 1000;
    EXPECT_FALSE(MatiereDepouillee(px, py, 5 - 1e-3, pz + 1e-3)) << px << " " << py << " " << pz;
    const double t = c.Item(i);
    if ((t != 1 && t != -1) || i + 15 > c.Count() || c.Item(i + 8) <= -2) continue;
    const double cx = c.Item(i + 5) * 1000, cy = c.Item(i + 6) * 1000;
    const double qx = c.Item(i + 9) * 1000, qy = c.Item(i + 10) * 1000;
    const double r = std::hypot(px - cx, py - cy);
    const double mx = (px - cx) + (qx - cx), my = (py - cy) + (qy - cy), l = std::hypot(mx, my);
    if (l < 1e-9) continue;
    EXPECT_FALSE(MatiereDepouillee(cx + r * mx / l, cy + r * my / l, 5 - 1e-3, pz + 1e-3)) << "arc " << px << " " << py;
  }
}

// The same pocket 25 deep under a block 5 over the part's top: its first level, at the walls' top
// (Z 0), reads nothing within reach and is cleared within the section of the level below (Z -5,
// 75.35 at most). The drafted walls go on from there down to the rounds' top, each level on its
// own section as without the block: 75.10 at Z -10, 74.85 at Z -15. Before, only the levels of the
// widest section (Z 0 and -5) were on the walls and the others ran on the floor's edge (x 70): a
// skin of 5.25 and 5 mm along the walls at Z -10 and -15.
TEST_F(Contour, ADraftedPocketsWallsUnderABlockRunOnTheirSectionsFromTheTopDown) {
  ContournerPocheDepouillee(*this, 25);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  for (const NiveauDepouille n : {NiveauDepouille{0, 75.35}, NiveauDepouille{-5, 75.35},
                                  NiveauDepouille{-10, 75.10}, NiveauDepouille{-15, 74.85}, NiveauDepouille{-20, 70}})
    AttendreNiveau(*op.colTrajet2, n);
}

// An open pocket whose wall rises behind a round smaller than the cutter: a floor x 20..40,
// y 0..50 at Z -12, open on three sides; on the fourth the part rises across an R1 round (its
// centre at x 20, Z -11) to a wall along Z at x 19, up to Z 0. The profile is the floor's edge,
// x 20. Its contour, no allowance, 12 deep in passes of 6, puts its edge on the wall (x 19) at
// every level from the round's top (Z -11) up, and runs on the floor's edge at the floor, as a
// closed pocket's does; before, it ran at x 20 at every level, leaving a 1 mm skin 11 mm high.
TEST_F(Contour, AnOpenPocketsWallBehindASmallRoundIsFinishedWhereItStands) {
  matiere = [](double x, double, double r, double z) {
    if (r < 0) return std::fabs(x - 19) <= -r && z >= -11 - 1e-9 && z < 0;  // the wall, held exactly
    const double u = x - r;  // the height only falls as x grows
    const double h = u <= 19 ? 0 : u >= 20 ? -12 : -11 - std::sqrt(1 - (20 - u) * (20 - u));
    return h > z;
  };
  auto sommet = [](double x, double y) { return Record{0, x / 1000, y / 1000, -0.012, 0.012, 0, 0, 0}; };
  std::vector<Record> recs{{-2, 4, 5, 1, 0, 0, 0, 0}, sommet(20, 0), sommet(40, 0), sommet(40, 50), sommet(20, 50),
                           {-2, 4, 4, 1, 0, 0, 0, 0}, sommet(20, 50), sommet(20, 0)};
  op.Profondeur = 12;
  op.Passe = 6;
  op.SurepXY = 0;
  RunCote(recs, -1);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  // The contact path's least x at each level, along the wall (y 0..50).
  std::map<double, double> xParNiveau;
  const auto& v = op.colTrajet->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2 || v[i + 2] < -1e-9 || v[i + 2] > 0.05 + 1e-9) continue;
    const double z = std::round(v[i + 3] * 1e6) / 1e3;
    auto it = xParNiveau.emplace(z, v[i + 1] * 1000).first;
    it->second = std::min(it->second, v[i + 1] * 1000);
  }
  ASSERT_GE(xParNiveau.size(), 3u);
  EXPECT_NEAR(xParNiveau.begin()->second, 20, 1e-6);  // the floor: its edge
  for (const auto& [z, x] : xParNiveau) {
    SCOPED_TRACE(z);
    if (z < -11.0 - 1e-3) {
      EXPECT_GT(x, 19.999) << "the round cut into";
      continue;
    }
    EXPECT_NEAR(x, 19, 0.005);
  }
  // The wall's lowest level stands no more than a tenth over the round's top.
  double plusBas = 0;
  for (const auto& [z, x] : xParNiveau)
    if (std::fabs(x - 19) < 0.005) plusBas = std::min(plusBas, z);
  EXPECT_LE(plusBas, -10.9);
}

// The same open pocket with a second wall at its end, y 0, the walls meeting in a corner: the
// section's corner, rounded about the floor edge's own, is not the corner the control's
// compensation turns along the walls, and the two paths would part there. Such walls are run
// on the floor's edge at every level, as before.
TEST_F(Contour, AnOpenPocketsWallsTurningACornerKeepToTheFloorsEdge) {
  matiere = [](double x, double y, double r, double z) {
    if (r < 0) return (std::fabs(x - 19) <= -r || std::fabs(y + 1) <= -r) && z >= -11 - 1e-9 && z < 0;
    const double u = std::min(x, y + 20) - r;
    const double h = u <= 19 ? 0 : u >= 20 ? -12 : -11 - std::sqrt(1 - (20 - u) * (20 - u));
    return h > z;
  };
  auto sommet = [](double x, double y) { return Record{0, x / 1000, y / 1000, -0.012, 0.012, 0, 0, 0}; };
  const std::vector<Record> recs{{-2, 4, 5, 1, 0, 0, 0, 0}, sommet(40, 0),  sommet(40, 50), sommet(20, 50),
                                 {-2, 4, 4, 1, 0, 0, 0, 0}, sommet(20, 50), sommet(20, 0),  sommet(40, 0)};
  op.Profondeur = 12;
  op.Passe = 6;
  op.SurepXY = 0;
  RunCote(recs, -1);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  double xMin = 1e9;
  const auto& v = op.colTrajet->raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] > -2 && v[i + 2] > -1e-9 && v[i + 2] < 0.05 + 1e-9) xMin = std::min(xMin, v[i + 1] * 1000);
  EXPECT_NEAR(xMin, 20, 1e-6);
}

// An open wall y 0 from x 0 to x 40, turning up along x 40 (the part beyond both, the pocket
// inside the corner), its start against an end wall at x 0 (the part at x < 0). The Ø10's centre
// is drawn back to x 5 at the start, where it stands clear of the end wall; the contact path
// starts abreast of it, at x 5 on the wall, the tool led across the wall there. Its first line
// runs on to the corner (x 40) where the centre's turns 5 short of it: the same fraction of each
// stood the contact at 40 / 35 of the centre's x (5.71), the tool's start 0.71 into the end wall.
TEST_F(Contour, AnEndDrawnBackStartsTheContactAbreastOfTheCentre) {
  matiere = [](double x, double y, double r, double) { return x - r < -1e-6 || y - r < -1e-6 || x + r > 40 + 1e-6; };
  op.SurepXY = 0;
  op.Profondeur = 5;
  op.Passe = 5;
  RunCote(Profile(4, {Line(0, 0), Line(0.04, 0), Line(0.04, 0.03)}), 1);
  ASSERT_EQ(op.Etat, 0) << (box.Count() ? box.Last().text : "");
  auto premier = [](const rt::ValueCollection& c, double y) {
    const auto& v = c.raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8)
      if (v[i] > -2 && std::fabs(v[i + 2] * 1000 - y) < 1e-6) return v[i + 1] * 1000;
    return 1e9;
  };
  const double xCentre = premier(*op.colTrajet2, 5), xContact = premier(*op.colTrajet, 0);
  EXPECT_NEAR(xCentre, 5, 0.01);
  EXPECT_NEAR(xContact, xCentre, 1e-6);
}
