/*
 * Pins down the number formatting, the clamp, the bit test and the vector angle of CorvaneUtil.
 * The tables print the input of a failing row. The tests share no data, but the locale test
 * changes process-wide state and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "runtime/errors.h"
#include "corvaneutil/CorvaneUtil.h"

using namespace corvane;

// At most three decimals, halves rounded away from zero: 0.0005 gives 0.001 and -0.0005 gives
// -0.001. A result of zero carries no minus sign, as -0.0004 shows.
TEST(FormatNombre, Table) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},           {12, "12"},          {12.5, "12.5"},        {0.5, "0.5"},
      {-0.5, "-0.5"},     {1.23456, "1.235"},  {1234.5678, "1234.568"}, {-0.0004, "0"},
      {2.5, "2.5"},       {2.34567, "2.346"},  {0.0005, "0.001"},     {-0.25, "-0.25"},
      {1000, "1000"},     {0.1 + 0.2, "0.3"},  {-0.0005, "-0.001"},   {-1234.5675, "-1234.568"},
      {1e15, "1000000000000000"}, {1.5e20, "150000000000000000000"}, {-0.0, "0"},
      {7.9e28, "79000000000000000000000000000"},
  };
  for (auto [v, s] : cases) EXPECT_EQ(FormatNombre(v), s) << v;
}

// The limit lies between 7.9e28, which the table above still formats, and 8e28; NaN raises the
// same error.
TEST(FormatNombre, BeyondTheDecimalRangeRaisesOverflow) {
  for (double v : {8e28, -8e28, 1e300, std::nan("")}) {
    try {
      FormatNombre(v);
      ADD_FAILURE() << v;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 6);
    }
  }
}

TEST(FormatNombre, DecimalCommaLocaleChangesNothing) {
  // The French locale must take effect (./test installs it), or the test would check nothing.
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  std::locale previous;
  std::locale::global(std::locale("fr_FR.UTF-8"));
  ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
  EXPECT_EQ(FormatNombre(0.1 + 0.2), "0.3");
  EXPECT_EQ(FormatNombre(-1234.5678), "-1234.568");
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
}

TEST(Borne, UpperBoundFirst) {
  double v = 5, lo = 0, hi = 3;
  EXPECT_EQ(Borne(v, lo, hi), 3);
  // The argument itself is clamped, not just the returned value.
  EXPECT_EQ(v, 3);
  double w = 5, lo2 = 4, hi2 = 3;
  // With crossed bounds the lower one wins: 5 is cut to 3, then raised to 4.
  EXPECT_EQ(Borne(w, lo2, hi2), 4);
  double u = -2, lo3 = 0, hi3 = 3;
  EXPECT_EQ(Borne(u, lo3, hi3), 0);
}

// In two's complement -2 has bit 2 set, yet false is expected, so a plain "value & flag" would
// fail that row.
TEST(BitActif, Table) {
  struct C { int flag, value; bool r; };
  const C cases[] = {{4, 6, true}, {1, 6, false}, {2, 0, false}, {8, 7, false},
                     {1, 1, true}, {16, 31, true}, {2, -2, false}, {8, 8, true}};
  for (auto c : cases) EXPECT_EQ(BitActif(c.flag, c.value), c.r) << c.flag << " " << c.value;
}

TEST(AngleVecteur, Quadrants) {
  // About seven units in the last place below the nearest double to pi, while EXPECT_DOUBLE_EQ
  // accepts four: a more exact constant here would fail the rows expecting pi.
  const double pi = 3.14159265358979;
  struct C { double dx, dy, r; };
  const C cases[] = {{0, 0, pi},          {1, 0, 0},           {-1, 0, pi},
                     {0, 2, pi / 2},      {0, -2, 4.712388980384685},
                     {-1, -1, 5 * pi / 4}, {1, 1, std::atan(1.0)},
                     {-1, 1, pi - std::atan(1.0)}, {1, -1, 6.28318530717958 - std::atan(1.0)}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(AngleVecteur(c.dx, c.dy), c.r) << c.dx << " " << c.dy;
}
