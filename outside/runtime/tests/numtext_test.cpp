#include <gtest/gtest.h>

#include <clocale>

#include "runtime/errors.h"
#include "runtime/numtext.h"

using namespace rt;

TEST(NumberText, StrForms) {
  const std::pair<double, const char*> cases[] = {
      {0, " 0"},
      {-2, "-2"},
      {1.5, " 1.5"},
      {-0.25, "-.25"},
      {0.25, " .25"},
      {-0.001, "-.001"},
      {0.0001, " .0001"},
      {0.00001, " 1E-05"},
      {-0.0000123, "-1.23E-05"},
      {123456789012345.0, " 123456789012345"},
      {1e15, " 1E+15"},
      {1.23456789012346e17, " 1.23456789012346E+17"},
      {1.0 / 3.0, " .333333333333333"},
      {2.0 / 3.0, " .666666666666667"},
      {100, " 100"},
      {8060, " 8060"},
      {0.1 + 0.2, " .3"},
      {1e100, " 1E+100"},
      {-0.0, "-0"},
  };
  for (auto [v, s] : cases) EXPECT_EQ(Str(v), s) << v;
  EXPECT_EQ(CStr(1.5), "1.5");
  EXPECT_EQ(CStr(-0.25), "-.25");
}

// Our boxes' numbers: to the thousandth, the 0 before the point kept, never "-0".
TEST(NumberText, TexteNombreKeepsTheZeroBeforeThePoint) {
  const std::pair<double, const char*> cases[] = {
      {0.5, "0.5"},     {-0.5, "-0.5"},   {43.2, "43.2"}, {-3, "-3"},   {0.0004, "0"},
      {-0.0004, "0"},   {0.0125, "0.013"}, {-0.25, "-0.25"}, {1.2345, "1.235"}, {100, "100"},
  };
  for (auto [v, s] : cases) EXPECT_EQ(TexteNombre(v), s) << v;
}

TEST(NumberText, ValReadsLongestNumericPrefix) {
  const std::pair<const char*, double> cases[] = {
      {"1,5", 1},      {"abc", 0},     {"", 0},          {" 1.5", 1.5},    {"-.25", -0.25},
      {" 1E-05", 1e-5}, {"1 2 3", 123}, {"\t-4.5xyz", -4.5}, {"2D3", 2000},  {"1e", 1},
      {"+7", 7},       {".", 0},       {"1.2.3", 1.2},    {"12abc", 12},    {"- 3", -3},
      {" 1.23456789012346E+17", 1.23456789012346e17},
  };
  for (auto [s, v] : cases) EXPECT_DOUBLE_EQ(Val(s), v) << s;
}

TEST(NumberText, RoundTripAndLocaleIndependence) {
  // The French locale must take effect (./test installs it), or the test would check nothing.
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (double v : {0.1, -123.456, 1e-7, 6.02214076e23, 3.14159265358979}) {
    const double back = Val(Str(v));
    EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << v;
  }
  EXPECT_EQ(Str(1.5), " 1.5");
  std::setlocale(LC_ALL, "C");
}

TEST(NumberText, StrictParse) {
  double d = 0;
  EXPECT_TRUE(ParseNumber(" 12.5 ", d));
  EXPECT_DOUBLE_EQ(d, 12.5);
  EXPECT_TRUE(ParseNumber("+3", d));
  EXPECT_DOUBLE_EQ(d, 3);
  for (const char* bad : {"", "abc", "1,5", "12a", "inf", "0x10"}) EXPECT_FALSE(ParseNumber(bad, d)) << bad;
}

TEST(NumberText, ValReadsHexadecimalAndOctalWholeNumbers) {
  const std::pair<const char*, double> cases[] = {
      {"&H1F", 31},      {"&h1f", 31},        {"&O17", 15},     {"&o777", 511},
      {"&H", 0},         {"&H1G", 1},         {"&O19", 1},      {"&HFFFF", -1},
      {"&H7FFF", 32767}, {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"& H 1 0", 16},
      {"&H7FFFFFFF", 2147483647.0},
  };
  for (auto [s, v] : cases) EXPECT_DOUBLE_EQ(Val(s), v) << s;
  EXPECT_THROW(Val("&H100000000"), RuntimeError);
}
