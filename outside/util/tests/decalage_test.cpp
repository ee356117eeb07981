#include <gtest/gtest.h>

#include <cmath>

#include "util/DecalageProfil.h"
#include "util_fixtures.h"

using namespace utiltest;

namespace {

constexpr double r = 0.0008;

std::vector<std::vector<double>> Records(const std::vector<double>& out) {
  std::vector<std::vector<double>> rec;
  for (size_t i = 0; i + 8 <= out.size(); i += 8) rec.emplace_back(out.begin() + i, out.begin() + i + 8);
  return rec;
}

}  // namespace

// An outside turning contour (kind 101, travelling towards -x along the radius 10 mm, then
// up a face): sens +1 moves it away from the material, the inside corner meeting at the
// intersection of the offset elements.
TEST(DecalageProfil, TurningKindsGiveTheToolSide) {
  auto p = Profile({{0, 0.03, 0.01}, {0, 0.01, 0.01}, {0, 0.01, 0.02}}, 101);
  std::vector<double> out;
  ASSERT_EQ(DecalageProfil().Calculer(p, r, 60, 1, 1, out), 1);
  auto rec = Records(out);
  ASSERT_EQ(rec.size(), 4u);
  EXPECT_EQ(rec[0], (std::vector<double>{-2, 7, 101, 3, 4, 5, 6, 8}));
  EXPECT_NEAR(rec[1][1], 0.03, 1e-12);
  EXPECT_NEAR(rec[1][2], 0.01 + r, 1e-12);
  EXPECT_NEAR(rec[2][1], 0.01 + r, 1e-12);
  EXPECT_NEAR(rec[2][2], 0.01 + r, 1e-12);
  EXPECT_NEAR(rec[3][1], 0.01 + r, 1e-12);
  EXPECT_NEAR(rec[3][2], 0.02, 1e-12);
  // The same geometry as a bore (kind 104 runs the other way round: same side here is -1 too).
  std::vector<double> out2;
  auto q = Profile({{0, 0.03, 0.01}, {0, 0.01, 0.01}, {0, 0.01, 0.02}}, 102);
  ASSERT_EQ(DecalageProfil().Calculer(q, r, 60, 1, 1, out2), 1);
  EXPECT_NEAR(Records(out2)[1][2], 0.01 - r, 1e-12);  // kind 102 offsets to the left
}

// A corner that turns by 90 degrees: round about the vertex when the limit is 60, extended to
// the intersection when it is 179; going back by sens -1 gives the sharp corner again.
TEST(DecalageProfil, AngleLimitChoosesRoundOrExtendedCorners) {
  auto p = Profile({{0, 0, 0.02}, {0, 0.01, 0.02}, {0, 0.01, 0.01}}, 102);
  std::vector<double> round, sharp, back;
  ASSERT_EQ(DecalageProfil().Calculer(p, r, 60, 1, 1, round), 1);
  auto rr = Records(round);
  ASSERT_EQ(rr.size(), 6u);  // marker, line, two half-arcs, line end, end
  EXPECT_EQ(rr[2][0], -1);
  EXPECT_NEAR(rr[2][5], 0.01, 1e-15);
  EXPECT_NEAR(rr[2][6], 0.02, 1e-15);
  ASSERT_EQ(DecalageProfil().Calculer(p, r, 179, 1, 1, sharp), 1);
  auto rs = Records(sharp);
  ASSERT_EQ(rs.size(), 4u);
  EXPECT_NEAR(rs[2][1], 0.01 + r, 1e-12);
  EXPECT_NEAR(rs[2][2], 0.02 + r, 1e-12);
  ASSERT_EQ(DecalageProfil().Calculer(round, r, 30, -1, 1, back), 1);
  auto rb = Records(back);
  ASSERT_EQ(rb.size(), 4u);
  EXPECT_NEAR(rb[2][1], 0.01, 1e-12);
  EXPECT_NEAR(rb[2][2], 0.02, 1e-12);
  EXPECT_NEAR(rb[1][1], 0, 1e-12);
  EXPECT_NEAR(rb[3][2], 0.01, 1e-12);
}

// A narrow notch (2 mm wide) offset by 1.5 mm on its open side: the raw offset runs down into
// the notch and crosses itself; the cleaned one passes over it, its two round corners about
// the notch's edges meeting sqrt(1.5^2 - 1^2) mm above the middle.
TEST(DecalageProfil, LoopRemovalOnRequest) {
  auto p = Profile({{0, 0, 0}, {0, 0.01, 0}, {0, 0.01, -0.005}, {0, 0.012, -0.005}, {0, 0.012, 0},
                    {0, 0.03, 0}},
                   4);
  std::vector<double> clean, raw;
  ASSERT_EQ(DecalageProfil().Calculer(p, 0.0015, 60, 1, 1, clean), 1);
  ASSERT_EQ(DecalageProfil().Calculer(p, 0.0015, 60, 1, 0, raw), 1);
  auto rc = Records(clean), rw = Records(raw);
  double low = 1e300;
  for (size_t i = 1; i < rc.size(); ++i) low = std::min(low, rc[i][2]);
  EXPECT_NEAR(low, std::sqrt(1.5 * 1.5 - 1) * 0.001, 1e-12);
  EXPECT_GT(rw.size(), rc.size());
  bool dips = false;
  for (size_t i = 1; i < rw.size(); ++i) dips = dips || rw[i][2] < 0;
  EXPECT_TRUE(dips);
}

TEST(DecalageProfil, TrailingZeroRecordsAndBadInput) {
  auto p = Profile({{0, 0, 0.02}, {0, 0.01, 0.02}}, 102);
  p.insert(p.end(), 16, 0.0);
  std::vector<double> out;
  ASSERT_EQ(DecalageProfil().Calculer(p, r, 60, 1, 1, out), 1);
  EXPECT_EQ(out.size(), 24u);
  EXPECT_EQ(DecalageProfil().Calculer(Profile({{0, 0, 0}}), r, 60, 1, 1, out), 0);
  EXPECT_TRUE(out.empty());
  auto bad = Profile({{0, 0, 0}, {0, NAN, 0}});
  EXPECT_EQ(DecalageProfil().Calculer(bad, r, 60, 1, 1, out), 0);
}
