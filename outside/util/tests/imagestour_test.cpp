#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "util/ImagesTour.h"

namespace fs = std::filesystem;

namespace {

// An installation folder holding a few tool pictures, each file holding its own name so that a
// test sees which one was loaded. The folders are spelled in other cases than the system's.
struct Pictures : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("imagestour_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    const fs::path outils = dir / "VEKOPER" / "tournage" / "OUTILS";
    fs::create_directories(outils);
    for (const char* n : {"10_TETRP.png", "10_TETR.png", "10_TE.png", "55_BUTE.png", "55_fo.png",
                          "50_AB.png"})
      Write(outils / n, n);
    Write(dir / "VEKOPER" / "tournage" / "10_TESECRET.png", "secret");
    rt::SetDirInstall(dir.string());
  }
  void TearDown() override {
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Load(const char* cls, const std::string& code) {
    std::string c = code;
    const auto img = CreeImagesTour(cls)->ChargeImage(c);
    EXPECT_EQ(c, code);  // taken by reference, left as it was
    return img ? *img : "(none)";
  }
};

}  // namespace

TEST_F(Pictures, FullCodeThenSevenThenFiveCharacters) {
  struct C { const char* cls; const char* code; const char* file; };
  const C cases[] = {
      {"ImagesTourAutres", "10_TETRP", "10_TETRP.png"},  // the full code
      {"ImagesTourAutres", "10_tetrp", "10_TETRP.png"},  // names ignore case
      {"ImagesTourAutres", "10_TETRC", "10_TETR.png"},   // cut to 7
      {"ImagesTourAutres", "10_TETR", "10_TETR.png"},
      {"ImagesTourAutres", "10_TECHC", "10_TE.png"},     // cut to 5
      {"ImagesTourAutres", "10_TE", "10_TE.png"},
      {"ImagesTour55", "55_BUTE", "55_BUTE.png"},
      {"ImagesTour55", "55_BUTEX", "55_BUTE.png"},
      {"ImagesTour55", "55_FOCE", "55_fo.png"},
      {"ImagesTour50", "50_ABCDE", "50_AB.png"},
      // Nothing for the code, its 7 or its 5 first characters.
      {"ImagesTourAutres", "11_TETRP", "(none)"},
      {"ImagesTourAutres", "10_TI", "(none)"},
      {"ImagesTour50", "50_XYZAB", "(none)"},
      {"ImagesTour55", "55_CHAN", "(none)"},
      {"ImagesTourAutres", "", "(none)"},
      // Each class answers for its own positions only.
      {"ImagesTour50", "10_TETRP", "(none)"},
      {"ImagesTour55", "50_ABCDE", "(none)"},
      {"ImagesTourAutres", "ABCDEFG", "(none)"},
  };
  for (const C& c : cases) EXPECT_EQ(Load(c.cls, c.code), c.file) << c.cls << " " << c.code;
}

TEST_F(Pictures, CodesThatNameAnotherFolderLoadNothing) {
  // Each of these would reach 10_TESECRET.png beside the pictures' folder, or its 5 first
  // characters would give 10_TE.png: the code is refused whole.
  for (const char* code : {"10_TE/../10_TESECRET", "10_TE\\..\\10_TESECRET", "10_TE..",
                           "10_TE/x", "10_TE\\x", "10_TEGR\n"})
    EXPECT_EQ(Load("ImagesTourAutres", code), "(none)") << code;
  EXPECT_EQ(Load("ImagesTourAutres", std::string("10_TE\0GR", 8)), "(none)");
}

TEST_F(Pictures, WithoutThePicturesFolderNothingLoads) {
  fs::remove_all(dir / "VEKOPER");
  EXPECT_EQ(Load("ImagesTourAutres", "10_TETRP"), "(none)");
  EXPECT_EQ(Load("ImagesTour55", "55_BUTE"), "(none)");
}

TEST_F(Pictures, AFolderNamedLikeAPictureIsNoPicture) {
  fs::create_directories(dir / "VEKOPER" / "tournage" / "OUTILS" / "20_TI.png");
  EXPECT_EQ(Load("ImagesTourAutres", "20_TIGRC"), "(none)");
}

TEST(ImagesTour, UnknownClassRaises429) {
  try {
    CreeImagesTour("ImagesTour99");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 429);
  }
}
