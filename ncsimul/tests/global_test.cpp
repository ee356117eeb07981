// Number text, names and values of lines.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ncsimul/Global.h"
#include "runtime/msgbox.h"

namespace simbridge {
namespace {

TEST(TexteNombre, RoundsToThousandthsWithoutTrailingZeros) {
  const struct {
    double v;
    const char* texte;
  } cas[] = {{100, "100"},       {-0.0006, "-0.001"}, {0.0004, "0"},    {1234.56789, "1234.568"},
             {-12.5, "-12.5"},   {0, "0"},            {0.5, "0.5"},     {-0.25, "-0.25"},
             {7.1, "7.1"},       {20000, "20000"},    {-0.0004, "0"},   {4.76, "4.76"},
             {-101, "-101"},     {0.0005, "0.001"},   {2.9996, "3"},    {-32, "-32"}};
  for (const auto& c : cas) EXPECT_EQ(TexteNombre(c.v), c.texte) << c.v;
}

TEST(ExtraireNom, GivesTheFileNameWithoutFolderAndExtension) {
  const struct {
    const char* chemin;
    const char* nom;
  } cas[] = {{"C:\\Prog\\P123.nc", "P123"}, {"C:\\Prog.old\\P123", "P123"}, {"C:P123.nc", "P123"},
             {"P123", "P123"},              {"C:\\Work\\Assy.SLDASM", "Assy"}, {"job.", "job."},
             {".job", ".job"},              {"", ""},                     {"\\atelier\\exemple.SLDASM", "exemple"},
             {"/tmp/cn/PLAQUE.NC", "PLAQUE"}};
  for (const auto& c : cas) EXPECT_EQ(ExtraireNom(c.chemin), c.nom) << c.chemin;
}

TEST(ExtraireValeur, CutsTheValueAfterTheKey) {
  const struct {
    const char* ligne;
    int position;
    const char* valeur;
  } cas[] = {{"RN Jobs = C:\\NCS\\Jobs\\", 8, "C:\\NCS\\Jobs\\"},
             {"RN Clamp=C:\\Clamp\\", 10, "C:\\Clamp\\"},
             {"RN Tools   =   D:\\T\\  ", 9, "D:\\T\\"},
             {"RN Jobs", 8, ""},
             {"RN Jobs == x", 8, "= x"},
             {"abc", 0, ""},
             {"abc", -3, ""},
             {"abc", 10, ""}};
  for (const auto& c : cas) EXPECT_EQ(ExtraireValeur(c.ligne, c.position), c.valeur) << c.ligne;
}

TEST(NombreDebut, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(NombreDebut("8.4.1"), 8.4);
  EXPECT_DOUBLE_EQ(NombreDebut("10.0.2"), 10);
  EXPECT_DOUBLE_EQ(NombreDebut(""), 0);
  EXPECT_DOUBLE_EQ(NombreDebut(" 4.0 "), 4);
  EXPECT_DOUBLE_EQ(NombreDebut("3.9"), 3.9);
  EXPECT_DOUBLE_EQ(NombreDebut("v4"), 0);
}

// The job and machine files hold numbers with a point: a decimal comma locale (the
// application's own, taken from the environment) changes neither the text nor its reading.
TEST(NombreDebut, PointUnderADecimalCommaLocale) {
  const std::string avant = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(TexteNombre(-12.5), "-12.5");
  EXPECT_EQ(TexteNombre(1234.56789), "1234.568");
  EXPECT_EQ(TexteNombre(0.0005), "0.001");
  EXPECT_DOUBLE_EQ(NombreDebut("8.4.1"), 8.4);
  EXPECT_DOUBLE_EQ(NombreDebut(" +3.9"), 3.9);
  EXPECT_DOUBLE_EQ(NombreDebut("-0.25x"), -0.25);
  EXPECT_DOUBLE_EQ(NombreDebut("8,4"), 8);  // a comma is not the file's separator
  std::setlocale(LC_ALL, avant.c_str());
}

TEST(Frames, GeneralDirectionAndPieceToGeneralPoint) {
  // Component turned +90 degrees about Z (rows (0,1,0), (-1,0,0), (0,0,1)) and moved.
  Module().TransfoComposant = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0.2, 0.3, 1, 0, 0, 0};
  double x = 9, y = 9, z = 9;
  VecteurGeneralVersPiece(1, 0, 0, x, y, z);  // the general +X is (M0, M3, M6)
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, -1);
  EXPECT_DOUBLE_EQ(z, 0);
  PointPieceVersGeneral(0.01, 0.02, 0.03, x, y, z);  // p.R + t = (-0.02, 0.01, 0.03) + t
  EXPECT_NEAR(x, 0.08, 1e-12);
  EXPECT_NEAR(y, 0.21, 1e-12);
  EXPECT_NEAR(z, 0.33, 1e-12);
  // An empty transform: the box of the system, the results kept.
  Module().TransfoComposant.clear();
  rt::MsgBoxRecorder boxes;
  VecteurGeneralVersPiece(1, 0, 0, x, y, z);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Transformation d'un vecteur : général vers pièce\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_NEAR(x, 0.08, 1e-12);
  // Four values: x' is made, y' fails at M5 and y', z' keep their values.
  Module().TransfoComposant = {2, 0, 0, 0};
  VecteurGeneralVersPiece(3, 0, 0, x, y, z);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_DOUBLE_EQ(x, 6);
  EXPECT_NEAR(y, 0.21, 1e-12);
  EXPECT_NEAR(z, 0.33, 1e-12);
  Module().TransfoComposant.clear();
  PointPieceVersGeneral(0, 0, 0, x, y, z);
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.Last().text.rfind("Transformation d'un point : pièce vers général\r\n", 0), 0u);
  Module() = ModuleNCS{};
}

}  // namespace
}  // namespace simbridge
