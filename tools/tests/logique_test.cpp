/*
 * Checks the tool logic without any dialog: lenient parsing of machine files, the family list,
 * position codes and their pictures, field layout, choice of dimension picture and roughness
 * formulas. Tests that need files derive from a fixture that builds an installation tree in the
 * temporary folder and passes its root to the functions, while others call pure functions or read
 * the data of the source tree. Within a file test the steps share that tree, so each one starts
 * from what the earlier ones wrote and their order matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "corvaneutil/ImageOutil.h"
#include "runtime/errors.h"
#include "tools/OutilLogique.h"

namespace fs = std::filesystem;
using namespace vekoutil;

namespace {

// A scratch installation for one test, created empty before it and deleted after it, even when an
// ASSERT ends the test early.
class Dossier : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id plus test name keeps tests running at the same time out of each other's folders.
    dir = fs::temp_directory_path() /
          ("vekoutil_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died may have left a folder with the same id; stale files there would change
    // which fallback is taken.
    fs::remove_all(dir);
    fs::create_directories(dir / "pp_T");
    fs::create_directories(dir / "User" / "BiblioOutil");
    // The tests append file names directly, as in inst + "Outil.lst", so the closing slash has to
    // be part of the string.
    inst = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode keeps "\r\n" and "\n" exactly as each test spells them. The temporary stream
  // closes at the end of the statement, so the content is on disk before the next call reads it.
  void Ecrit(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  fs::path dir;
  std::string inst;
};

}  // namespace

// Ties go to the even neighbour (2.5 gives 2, 3.5 gives 4), text without a number gives 0, and
// blanks between digits are skipped until the first foreign character, so " 1 2x" gives 12. The
// result must fit 16 signed bits: 32767 passes, 32768 raises error 6.
TEST(LigneMachine, LenientHalfEvenAndOverflow) {
  EXPECT_EQ(LigneMachine("2.5"), 2);
  EXPECT_EQ(LigneMachine("3.5"), 4);
  EXPECT_EQ(LigneMachine("mot"), 0);
  EXPECT_EQ(LigneMachine("-0.4"), 0);
  EXPECT_EQ(LigneMachine(" 1 2x"), 12);
  EXPECT_EQ(LigneMachine("32767"), 32767);
  try {
    LigneMachine("32768");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 6);
  }
}

TEST_F(Dossier, MachineFileValuesDefaultsAndFallback) {
  // Neither TOUR.dat nor Defaut_T.dat exists yet, so these are the built-in values.
  auto v = LireDossierMachine(inst, "T", "TOUR");
  EXPECT_EQ(v.TourelleArriere, 100);
  EXPECT_EQ(v.TourelleAvant, 0);
  EXPECT_EQ(v.OutilsTournants1, 1);
  EXPECT_EQ(v.OutilsTournants2, 0);
  // The first five lines may hold any text; the values come from lines six to nine, here 0, 5, 0,
  // 0.
  Ecrit(dir / "pp_T" / "Defaut_T.dat", "a\r\nb\r\nc\r\nd\r\ne\r\n0\r\n5\r\n0\r\n0\r\n");
  v = LireDossierMachine(inst, "T", "TOUR");
  EXPECT_EQ(TourellesMachine(v), 2);
  Ecrit(dir / "pp_T" / "TOUR.dat", "1\n2\n3\n4\n5\n2.5\n3.5\nmot\n-0.4\n");
  v = LireDossierMachine(inst, "T", "TOUR");
  EXPECT_EQ(v.TourelleArriere, 2);
  EXPECT_EQ(v.TourelleAvant, 4);
  EXPECT_EQ(v.OutilsTournants1, 0);
  EXPECT_EQ(v.OutilsTournants2, 0);
  // A name leaving its folder names no file: the default file serves.
  v = LireDossierMachine(inst, "T", "..\\pp_T\\TOUR");
  // 5 can only come from Defaut_T.dat, since TOUR.dat would have given 4.
  EXPECT_EQ(v.TourelleAvant, 5);
  // Too short: the values read before stay, the rest 0.
  Ecrit(dir / "pp_T" / "TOUR.dat", "1\n2\n3\n4\n5\n7\n");
  // The result is lost when the call throws, so the out parameter is the way to see what was read:
  // line six gave 7, line seven is missing.
  ValeursMachine lues;
  EXPECT_THROW(LireDossierMachine(inst, "T", "TOUR", &lues), rt::RuntimeError);
  EXPECT_EQ(lues.TourelleArriere, 7);
  EXPECT_EQ(lues.TourelleAvant, 0);
  Ecrit(dir / "pp_T" / "TOUR.dat", "1\n2\n3\n4\n5\n1\n99999\n0\n0\n");
  try {
    LireDossierMachine(inst, "T", "TOUR");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 6);
  }
}

TEST(Position, DefaultsAndClicks) {
  struct Cas {
    const char* fam;
    const char* sf;
    int code;
    int attendu;
  } cas[] = {{"TE", "CH", 0, 10}, {"TE", "TR", 0, 11}, {"TE", "PR", 0, 30}, {"TI", "CD", 0, 25},
             {"TI", "PR", 0, 45},  {"FO", "CU", 0, 55}, {"TI", "CD", 12, 25}, {"FO", "TR", 0, 16 + 0}};
  // Code 0 takes the default of the family and sub-family. A code outside the family's range is
  // replaced too: 12 suits TE but not TI, so TI CD falls back to 25.
  for (const auto& c : cas) EXPECT_EQ(PositionBornee(c.code, c.fam, c.sf), c.attendu) << c.fam << c.sf;
  // TE CH: radial 10 → 11 → 10 → 11, axial 15 16 17 18 15, radial 10.
  int code = PositionBornee(0, "TE", "CH");
  std::vector<int> suite;
  // Each result is the input of the next click, so one wrong step shifts the rest of the sequence.
  for (int idx : {0, 0, 0, 1, 1, 1, 1, 1, 0}) suite.push_back(code = ClicPosition(code, idx, "TE", "CH"));
  EXPECT_EQ(suite, (std::vector<int>{11, 10, 11, 15, 16, 17, 18, 15, 10}));
  // FO: 55, axial 56, 55, radial 50, 50.
  code = 55;
  suite.clear();
  for (int idx : {1, 1, 0, 0}) suite.push_back(code = ClicPosition(code, idx, "FO", "CU"));
  EXPECT_EQ(suite, (std::vector<int>{56, 55, 50, 50}));
  // With sub-family TR the axial click leaves the code alone, whereas CH would move from 11 to 15.
  EXPECT_EQ(ClicPosition(11, 1, "TE", "TR"), 11);
  EXPECT_EQ(ImagesPosition(11, 2, "TE", "CH"), std::make_pair(std::string("POSIT_13"), std::string("POSIT_19")));
  EXPECT_EQ(ImagesPosition(25, 1, "TI", "CD"), std::make_pair(std::string("POSIT_24"), std::string("POSIT_25")));
}

TEST_F(Dossier, FamilyBlockAndLibraries) {
  Ecrit(dir / "Outil.lst", "entete\r\nFM2T\r\nFraise 2 tailles\r\nFMEB\r\nFraise d'ébauche\r\n***\r\nTEGR\r\nGorge\r\n");
  auto b = BlocFamille(inst + "Outil.lst", "FM");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].first, "FMEB");
  EXPECT_EQ(b[1].second, "Fraise d'ébauche");
  // A family that is not listed gives an empty block, not an error; an unclosed block or an absent
  // file throws.
  EXPECT_TRUE(BlocFamille(inst + "Outil.lst", "TA").empty());
  EXPECT_THROW(BlocFamille(inst + "Outil.lst", "TE"), rt::RuntimeError);  // unclosed
  EXPECT_THROW(BlocFamille(inst + "absent.lst", "FM"), rt::RuntimeError);
  for (const char* n : {"Tour.MDB", "Atelier.mdb", "Essai.mdbx"}) Ecrit(dir / "User" / "BiblioOutil" / n, "");
  // The extension matches in either case but must be whole, so Essai.mdbx is left out; names come
  // back sorted and without extension.
  EXPECT_EQ(ListeBibliotheques(inst), (std::vector<std::string>{"Atelier", "Tour"}));
}

TEST(InstalledList, EveryFamilyHasABlock) {
  const std::string f = std::string(ARDEL_SOURCE_DIR) + "/data/VEKOutil/Outil.lst";
  for (const char* fam : {"FM", "FP", "FO", "TA", "AL", "BA", "BP", "TE", "TI"}) {
    auto b = BlocFamille(f, fam);
    ASSERT_FALSE(b.empty()) << fam;
    for (const auto& [code, label] : b) {
      EXPECT_EQ(code.substr(0, 2), fam);
      // Catches a reader that slips by one line and takes codes for labels.
      EXPECT_NE(label.substr(0, 2), "FM");
    }
  }
  EXPECT_EQ(BlocFamille(f, "BP")[0], std::make_pair(std::string("BP"), std::string("Tous les outils")));
}

// The shipped machine files (and the defaults beside them) have their nine lines: a rear turret.
TEST(LigneMachine, ShippedMachineFilesRead) {
  const std::string data = std::string(ARDEL_SOURCE_DIR) + "/data/";
  // The first element spells out the pair type because the list's type is deduced from it; the
  // others convert to it.
  for (const auto& [type, machine] : {std::pair<std::string, std::string>{"F", "ISO_NGC"}, {"F", "Defaut_F"},
                                      {"T", "TOUR_ISO"}, {"T", "Defaut_T"}}) {
    const auto chemin = fs::path(data) / ("pp_" + type) / (machine + ".dat");
    // A missing machine file would silently be replaced by the default one, and the values below
    // could still match.
    ASSERT_TRUE(fs::exists(chemin)) << chemin;
    ValeursMachine v;
    ASSERT_NO_THROW(v = LireDossierMachine(data, type, machine)) << machine;
    EXPECT_EQ(v.TourelleArriere, 100) << machine;
    EXPECT_EQ(v.TourelleAvant, 0) << machine;
    EXPECT_EQ(v.OutilsTournants1 + v.OutilsTournants2, 1) << machine;
  }
}

// Empty braces expect a default Place. The rows for codes 15, 26 and 45 share JaugeX and JaugeZ
// and differ only in Longueur: 1200, 810 and 1500.
TEST(PlacesPourCode, LayoutTableAndAdjustments) {
  struct Cas {
    int code;
    const char* sf;
    Place jx, jz, diam, lg;
  } cas[] = {
      {0, "2T", {}, {3040, 1800}, {1470, 2640}, {40, 1800}},
      {10, "CD", {3040, 1080}, {1560, 2640}, {}, {40, 1920}},
      {20, "TR", {40, 1080}, {1560, 2640}, {}, {40, 2220}},
      {40, "BUTE", {3040, 1080}, {1560, 120}, {}, {40, 1920}},
      {11, "GRX", {40, 1080}, {1920, 2640}, {}, {40, 2370}},
      {21, "TR", {3040, 1080}, {1920, 2640}, {}, {40, 2370}},
      {15, "PR", {3040, 540}, {1440, 330}, {}, {40, 1200}},
      {26, "GF", {3040, 540}, {1440, 330}, {}, {40, 810}},
      {45, "FI", {3040, 540}, {1440, 330}, {}, {40, 1500}},
      {30, "CD", {3040, 840}, {1740, 120}, {}, {40, 1800}},
      {50, "", {1740, 120}, {3040, 1800}, {1350, 2640}, {40, 1800}},
      {56, "", {3040, 840}, {1740, 120}, {40, 1400}, {1350, 2640}},
  };
  for (const auto& c : cas) {
    const auto d = PlacesPourCode(c.code, c.sf);
    EXPECT_EQ(d.JaugeX, c.jx) << c.code << c.sf;
    EXPECT_EQ(d.JaugeZ, c.jz) << c.code << c.sf;
    EXPECT_EQ(d.Diam, c.diam) << c.code << c.sf;
    EXPECT_EQ(d.Longueur, c.lg) << c.code << c.sf;
  }
}

// The picture choice: own JPEG, own bitmap, then the kind's generic JPEG by the code's last digit.
TEST_F(Dossier, DimensionPictureChoice) {
  fs::create_directories(dir / "VEKOutil" / "Jpeg");
  fs::create_directories(dir / "VEKOutil" / "bmp");
  // One byte is enough, as the choice rests on which files exist, not on their content.
  for (const char* n : {"Jpeg/Dim0_TI.jpg", "Jpeg/Dim_F.jpg", "bmp/Dim11_TEGPR.bmp", "Jpeg/Dim_FMCH.jpg"})
    Ecrit(dir / "VEKOutil" / n, "x");
  struct Cas {
    const char *fam, *sf, *plaq;
    int16_t code;
    const char* attendu;
  } cas[] = {
      {"TI", "BUTE", "", 15, "VEKOutil\\Jpeg\\Dim0_TI.jpg"},     // bar stop: code text "10"
      {"TE", "GP", "", 11, "VEKOutil\\bmp\\Dim11_TEGPR.bmp"},    // insert letter R
      {"TE", "GP", "X", 11, ""},                                   // own insert type kept; no "Dim1_TE"
      {"FM", "CH", "C", 0, "VEKOutil\\Jpeg\\Dim_FMCH.jpg"},       // milling: no insert part
      {"FM", "2T", "", 0, "VEKOutil\\Jpeg\\Dim_F.jpg"},
      {"FM", "2T", "", 7, ""},                                     // a code of no kind: no generic
  };
  for (const auto& c : cas) {
    const std::string r = corvane::ImageDimensionsOutil(inst, c.fam, c.sf, c.plaq, c.code);
    // An empty expectation means an empty result, not the bare installation root.
    EXPECT_EQ(r, *c.attendu ? inst + c.attendu : "") << c.fam << c.sf << c.code;
  }
  EXPECT_EQ(corvane::LettrePlaquette("GRX"), "");
  EXPECT_EQ(corvane::GenreDimensionsOutil(36), "TI");
}

// Worked by hand: 125 * 0.2^2 / 0.8 = 6.25; milling f 0.1, Z 4, D 20: 250*0.01*16/20 = 2,
// 1.25 / (10 - 0.4/pi) = 0.1266 -> 0.13, 1.25 / (10 + 0.4/pi) = 0.1234 -> 0.12.
TEST(Rugosite, ValeursCalculeesALaMain) {
  EXPECT_DOUBLE_EQ(*RugositeTournage(0.2, 0.8), 6.25);
  EXPECT_FALSE(RugositeTournage(0.2, 0).has_value());
  EXPECT_FALSE(RugositeTournage(0.2, -1).has_value());
  // The 1.25 above is 125 * 0.1^2; the second and third values are rounded to two decimals.
  auto m = RugositeFraisage(0.1, 4, 20);
  ASSERT_TRUE(m.has_value());
  EXPECT_DOUBLE_EQ((*m)[0], 2);
  EXPECT_DOUBLE_EQ((*m)[1], 0.13);
  EXPECT_DOUBLE_EQ((*m)[2], 0.12);
  // A zero diameter gives no value, unlike the zero divisor of the next test, which raises an
  // error.
  EXPECT_FALSE(RugositeFraisage(0.1, 4, 0).has_value());
}

TEST(Rugosite, DiviseurNulLeveOnze) {
  // D/2 equal to Z*f/pi: f = pi/4, Z = 4, D = 2.
  const double f = 3.14159265358979 / 4;
  try {
    // Half the diameter is 1 and Z*f/pi is 4 * (pi/4) / pi = 1, so the divisor 1 - 1 vanishes
    // although the diameter itself is valid.
    RugositeFraisage(f, 4, 2);
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 11);
  }
}
