// Points through CAD transforms, both ways, and the 3 x 3 inverse.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/errors.h"
#include "util/UtilGeom.h"

namespace {

// Rows (0, 1, 0), (-1, 0, 0), (0, 0, 1): a quarter turn about Z; t = (0.1, 0, 0.05).
std::vector<double> QuarterTurn(double scale) {
  return {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0, 0.05, scale, 0, 0, 0};
}

void ExpectPoints(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "value " << i;
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

TEST(UtilGeomTransformer, PartPointToAssemblyAndBack) {
  UtilGeom u;
  struct Case {
    double scale;
    std::vector<double> want;
  } cases[] = {{1, {0.08, 0.01, 0.08}}, {2, {0.06, 0.02, 0.11}}};
  for (const auto& c : cases) {
    const auto x = QuarterTurn(c.scale);
    const auto q = u.Transformer(x, {0.01, 0.02, 0.03}, 0);
    ExpectPoints(q, c.want);
    ExpectPoints(u.Transformer(x, q, 1), {0.01, 0.02, 0.03});
  }
}

TEST(UtilGeomTransformer, SeveralPointsAtOnce) {
  UtilGeom u;
  ExpectPoints(u.Transformer(QuarterTurn(1), {0, 0, 0, 1, 0, 0}, 0), {0.1, 0, 0.05, 0.1, 1, 0.05});
  EXPECT_TRUE(u.Transformer(QuarterTurn(1), {}, 0).empty());
}

TEST(UtilGeomTransformer, CoordinateSystemTransformInverse) {
  // Maps the assembly into a system at (0.12, 0, 0) with x (0, 1, 0), y (-1, 0, 0):
  // the system's origin comes back at (0.12, 0, 0).
  UtilGeom u;
  const std::vector<double> x = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0.12, 0, 1, 0, 0, 0};
  ExpectPoints(u.Transformer(x, {0, 0, 0}, 1), {0.12, 0, 0});
  ExpectPoints(u.Transformer(x, {0.12, 0, 0}, 0), {0, 0, 0});
}

TEST(UtilGeomTransformer, BadArgumentsRaise) {
  UtilGeom u;
  auto x = QuarterTurn(1);
  EXPECT_EQ(ErrorOf([&] { u.Transformer({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0}, 0); }), 9);
  for (double s : {0.0, -1.0}) {
    x[12] = s;
    EXPECT_EQ(ErrorOf([&] { u.Transformer(x, {0, 0, 0}, 1); }), 5) << s;
  }
  x[12] = 1;
  EXPECT_EQ(ErrorOf([&] { u.Transformer(x, {0, 0, 0}, 2); }), 5);
  EXPECT_EQ(ErrorOf([&] { u.Transformer(x, {0, 0}, 0); }), 5);
}

TEST(UtilGeomInverserMatrice, InverseAndSingular) {
  UtilGeom u;
  // Upper triangular matrix worked out by hand.
  ExpectPoints(u.InverserMatrice({2, 1, 0, 0, 4, 2, 0, 0, 8}),
               {0.5, -0.125, 0.03125, 0, 0.25, -0.0625, 0, 0, 0.125});
  EXPECT_EQ(ErrorOf([&] { u.InverserMatrice({1, 2, 3, 2, 4, 6, 0, 0, 1}); }), 11);
  EXPECT_EQ(ErrorOf([&] { u.InverserMatrice({0, 0, 0, 0, 0, 0, 0, 0, 0}); }), 11);
}

}  // namespace
