#include <gtest/gtest.h>

#include "runtime/msgbox.h"
#include "setupdoc/Util.h"

using namespace mirel;

namespace {

// Rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), translation (0.1, 0, 0.05).
const double kT1[13] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0, 0.05, 1};

TEST(PointTransforms, TableOfPoints) {
  struct Cas {
    double T[13];
    double p[3];
    double local[3];  // worked out by hand
  };
  const Cas cas[] = {
      // r_k = sum_j (p_j / s - t_j) T[3k + j]: (0.01 - 0.1, 0.02, 0.03 - 0.05) against the rows.
      {{0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0, 0.05, 1}, {0.01, 0.02, 0.03}, {0.02, 0.09, -0.02}},
      // Scale 2: p / 2 = (0.05, 0.1, 0.2), less t (0.01, 0.02, 0.03): (0.04, 0.08, 0.17).
      {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.01, 0.02, 0.03, 2}, {0.1, 0.2, 0.4}, {0.04, 0.08, 0.17}},
  };
  for (const auto& c : cas) {
    double r[3];
    ASSERT_TRUE(PointVersLocal(c.p, c.T, r));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], c.local[k], 1e-12);
    // Back: rotation transposed-inverse, then scale, then translation.
    double g[3] = {0, 0, 0};
    ASSERT_TRUE(PointVersGeneral(c.local, c.T, g));
    if (c.T[12] == 1) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[k], c.p[k], 1e-12);
    }
  }
}

TEST(PointTransforms, GeneralAddsToTheEntryValueTimesTheScale) {
  const double T[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0, 2};
  const double p[3] = {0.1, 0.2, 0.3};
  double r[3] = {1, 1, 1};
  ASSERT_TRUE(PointVersGeneral(p, T, r));
  // (p + 1) * 2 + t.
  EXPECT_NEAR(r[0], 2.7, 1e-12);
  EXPECT_NEAR(r[1], 2.4, 1e-12);
  EXPECT_NEAR(r[2], 2.6, 1e-12);
}

TEST(PointTransforms, SingularRotationAndZeroScale) {
  rt::MsgBoxRecorder boxes;
  const double sing[13] = {1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  const double p[3] = {1, 2, 3};
  double r[3] = {7, 8, 9};
  EXPECT_FALSE(PointVersGeneral(p, sing, r));
  EXPECT_EQ(r[0], 7);  // untouched
  EXPECT_EQ(boxes.Count(), 0u);
  const double zero[13] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(PointVersLocal(p, zero, r));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Transformation d'un point : général vers pièce\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}

TEST(Matrices, ResoudreRefusesADeterminantBelowTheThreshold) {
  // det = 5e-7: invertible, yet refused.
  const double M[9] = {5e-7, 0, 0, 0, 1, 0, 0, 0, 1};
  const double b[3] = {1, 2, 3};
  double x[3] = {9, 9, 9};
  EXPECT_FALSE(Resoudre3x3(M, b, x));
  EXPECT_EQ(x[0], 9);
  const double N[9] = {2, 0, 0, 0, 4, 0, 1, 0, 1};
  ASSERT_TRUE(Resoudre3x3(N, b, x));
  EXPECT_NEAR(x[0], 0.5, 1e-15);
  EXPECT_NEAR(x[1], 0.5, 1e-15);
  EXPECT_NEAR(x[2], 2.5, 1e-15);
  EXPECT_DOUBLE_EQ(Determinant3x3(N), 8);
  double inv[9];
  ASSERT_TRUE(Inverse3x3(kT1, inv));
  // The inverse of a rotation is its transpose.
  const double tr[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(inv[i], tr[i], 1e-15);
}

TEST(NumberText, Table) {
  const struct {
    double x;
    const char* texte;
  } cas[] = {{10, "10"},      {0.5, "0.5"},     {-1.23456, "-1.235"}, {12.3456, "12.346"},
             {0.0004, "0"},   {-0.0004, "0"},   {0, "0"},             {0.0005, "0.001"},
             {-0.0005, "-0.001"}, {1234567.125, "1234567.125"}, {2.5, "2.5"}, {-0.25, "-0.25"}};
  for (const auto& c : cas) EXPECT_EQ(NombreTexte(c.x), c.texte) << c.x;
}

TEST(NumberFormat, Table) {
  const struct {
    double x;
    const char* format;
    const char* kind;
    const char* texte;
  } cas[] = {
      {1.5, "3.2", "", "001.5"},   {0.25, "3.2", "", "000.25"}, {-1.5, "3.2", "", "-001.5"},
      {123.456, "3.2", "", "123.46"}, {1234.5, "3.2", "", "1234.5"},
      {0, "2.1", "P", ""},         {0, "2.1", "", "00"},        {-3, "2.1", "P", ""},
      {8, "2.1", "", "08"},        {7.25, "2.1", "", "07.2"},  
      {2.5, "1.0", "", "2"},       {3.5, "1.0", "", "4"},       {0.5, "1.0", "", "0"},
      {5, "9.0", "", "0000005"},   {12, "", "", "12"},          {12.5, "", "", "12"},
      {0.05, "1.3", "", "0.05"},
  };
  for (const auto& c : cas) EXPECT_EQ(NombreFormate(c.x, c.format, c.kind), c.texte) << c.x << " " << c.format;
}

TEST(NumberFormat, ABadFormatReportsAndGivesNothing) {
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(NombreFormate(1, "A", ""), "");
  EXPECT_EQ(NombreFormate(1, "2.x", ""), "");
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().title, "ERREUR MIREL");
  EXPECT_EQ(boxes.Last().text.rfind("Formatage nombre\r\n", 0), 0u);
}

}  // namespace
