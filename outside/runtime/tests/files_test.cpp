#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using namespace rt;

namespace {
class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("ardel_rt_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root;
};
}  // namespace

TEST_F(TempDir, NativePathMatchesNamesWithoutCase) {
  fs::create_directories(root / "User" / "EU");
  std::ofstream(root / "User" / "EU" / "EU.LST") << "x";
  fs::create_directories(root / "Opérations");
  const std::string base = root.string() + "/";
  const std::pair<std::string, fs::path> cases[] = {
      {base + "User\\EU\\EU.LST", root / "User/EU/EU.LST"},
      {base + "user\\eu\\eu.lst", root / "User/EU/EU.LST"},
      {base + "USER/Eu\\eU.Lst", root / "User/EU/EU.LST"},
      {base + "OPÉRATIONS\\new.txt", root / "Opérations/new.txt"},  // file about to be created
      {base + "user\\Missing\\EU.LST", root / "User/Missing/EU.LST"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NativePath(in), out) << in;
  EXPECT_TRUE(FileExists(NativePath(base + "USER\\EU\\eu.lst")));
}

TEST_F(TempDir, TextFilesLinesAndEncodings) {
  // Installed data: UTF-8, CR LF; readers take LF too and fall back to Windows-1252.
  WriteLines(root / "a.txt", {"Opération", "", "***"});
  EXPECT_EQ(Bytes(root / "a.txt"), "Op\xC3\xA9ration\r\n\r\n***\r\n");
  EXPECT_EQ(ReadLines(root / "a.txt"), (std::vector<std::string>{"Opération", "", "***"}));
  WriteFileAtomic(root / "b.txt", "Surfa\xE7" "age \x80\nfin");  // Windows-1252 bytes, LF
  EXPECT_EQ(ReadLines(root / "b.txt"), (std::vector<std::string>{"Surfaçage €", "fin"}));
  // Peer files: Windows-1252.
  WriteLines(root / "p.nc", {"(Ébauche €)"}, Encoding::Cp1252);
  EXPECT_EQ(Bytes(root / "p.nc"), "(\xC9" "bauche \x80)\r\n");
  EXPECT_EQ(Utf8ToCp1252("日"), "?");
}

TEST_F(TempDir, WritersNeverLeaveHalfAFile) {
  WriteLines(root / "t.txt", {"good"});
  {
    TextWriter w(root / "t.txt");
    w.WriteLine("partial");
    // dropped without Close: the old file stays
  }
  EXPECT_EQ(ReadLines(root / "t.txt"), (std::vector<std::string>{"good"}));
  {
    TextWriter w(root / "t.txt");
    w.WriteLine("new");
    w.Close();
  }
  EXPECT_EQ(ReadLines(root / "t.txt"), (std::vector<std::string>{"new"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(TempDir, FileErrorsAndTests) {
  auto err = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.Number;
    }
    return 0;
  };
  EXPECT_EQ(err([&] { ReadLines(root / "none.txt"); }), 53);
  EXPECT_EQ(err([&] { WriteLines(root / "no" / "dir" / "x.txt", {"a"}); }), 76);
  WriteLines(root / "one.txt", {"1"});
  TextReader r(root / "one.txt");
  EXPECT_EQ(r.ReadLine(), "1");
  EXPECT_TRUE(r.AtEndOfStream());
  EXPECT_EQ(err([&] { r.ReadLine(); }), 62);
  std::ofstream(root / ".hidden") << "x";
  EXPECT_TRUE(FileExists(root / ".hidden"));
  EXPECT_FALSE(FindNormalFile(root / ".hidden"));
  EXPECT_TRUE(FindNormalFile(root / "one.txt"));
  EXPECT_FALSE(FindNormalFile(root));
}

TEST_F(TempDir, SettingsStoreKeepsValuesPerHiveAndKey) {
  SetSettingsFile((root / "cfg" / "registre.txt").string());
  const std::string key = "Software\\CORVANE\\ARDEL_SW\\Settings";
  EXPECT_FALSE(ReadSetting(2, key, "Simulation"));
  WriteSetting(2, key, "Simulation", "1");
  WriteSetting(1, key, "Simulation", "tab\there");
  EXPECT_EQ(ReadSetting(2, "SOFTWARE\\corvane\\ARDEL_SW\\settings", "simulation").value(), "1");
  EXPECT_EQ(ReadSetting(1, key, "Simulation").value(), "tab\there");
  WriteSetting(2, key, "Simulation", "0");
  EXPECT_EQ(ReadSetting(2, key, "Simulation").value(), "0");
  DeleteSetting(2, key, "Simulation");
  EXPECT_FALSE(ReadSetting(2, key, "Simulation"));
  EXPECT_EQ(ReadSetting(1, key, "Simulation").value(), "tab\there");
  SetSettingsFile("");
}

TEST(InstallFolder, FromEnvironmentOrOverride) {
  SetDirInstall("/tmp/x");
  EXPECT_EQ(DirInstall(), "/tmp/x/");
  SetDirInstall("");
  EXPECT_EQ(DirInstall().back(), '/');
}
