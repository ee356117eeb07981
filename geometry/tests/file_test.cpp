// Profile text file: saved texts, lenient reading, messages.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "geometry/ClassGeom.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

using vektrajet::ClassGeom;
namespace fs = std::filesystem;

// Each test writes into a folder of its own (process and test name), removed when it ends.
class ProfileFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("geometry_file_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path TempFile(const std::string& name) const { return dir_ / name; }
  fs::path dir_;
};

TEST_F(ProfileFile, SaveWritesOneValuePerLine) {
  ClassGeom g;
  g.AddVertex(-2, 0, 1.5, -0.25, 0, 0, 0, 0);
  g.AddVertex(0, 0.00001, 1, -0.001, 123456789, 0, 0, 0);
  const fs::path f = TempFile("save.txt");
  g.Save(f.string());
  EXPECT_EQ(rt::ReadTextFile(f), "-2\r\n 0\r\n 1.5\r\n-.25\r\n 0\r\n 0\r\n 0\r\n 0\r\n"
                                 " 0\r\n 1E-05\r\n 1\r\n-.001\r\n 123456789\r\n 0\r\n 0\r\n 0\r\n");
  rt::MsgBoxRecorder rec;
  ClassGeom h;
  h.Load(f.string());
  EXPECT_EQ(*h.colGeom, *g.colGeom);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Nombre de vertex chargés = 16");
  EXPECT_EQ(rec.Last().style, rt::vbOKOnly);
}

TEST_F(ProfileFile, LoadReadsLeniently) {
  const fs::path f = TempFile("lenient.txt");
  rt::WriteTextFile(f, "1,5\nabc\n\n 2.5E1 x\n-.5\n");
  ClassGeom g;
  g.Add(99);
  rt::MsgBoxRecorder rec;
  g.Load(f.string());
  EXPECT_EQ(g.colGeom->raw(), (std::vector<double>{1, 0, 0, 25, -0.5}));
  EXPECT_EQ(rec.Last().text, "Nombre de vertex chargés = 5");
}

TEST_F(ProfileFile, EmptyAndMissingFiles) {
  rt::MsgBoxRecorder rec;
  ClassGeom g;
  const fs::path f = TempFile("empty.txt");
  g.Save(f.string());
  EXPECT_EQ(fs::file_size(f), 0u);
  g.Add(1);
  g.Load(f.string());
  EXPECT_EQ(g.colGeom->Count(), 0);
  EXPECT_EQ(rec.Last().text, "Nombre de vertex chargés = 0");

  g.Add(1);
  g.Load(TempFile("nowhere.txt").string());
  EXPECT_EQ(g.colGeom->Count(), 0);
  EXPECT_EQ(rec.Last().text, "Fichier non trouvé");
}

TEST_F(ProfileFile, SaveIntoMissingFolderReports) {
  rt::MsgBoxRecorder rec;
  ClassGeom g;
  g.Add(1);
  g.Save((TempFile("x") / "no" / "such" / "f.txt").string());
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(rec.Last().text.rfind("Sauvegarde dans un fichier\r\n", 0), 0u);
}

// A reversed line keeps the kind 0 and so saves as " 0", never "-0".
TEST_F(ProfileFile, ReversedLinesSaveWithoutMinusZero) {
  ClassGeom g;
  g.AddVertex(-2, 0, 3, 0, 0, 0, 0, 0);
  g.AddVertex(0, 0, 0, 0, 0, 0, 0, 0);
  g.AddVertex(1, 1, 0, 0, 0, 1, 1, 0);
  g.AddVertex(0, 2, 1, 0, 0, 0, 0, 0);
  ASSERT_TRUE(g.Reverse(1));
  const fs::path f = TempFile("reversed.txt");
  g.Save(f.string());
  const std::string text = rt::ReadTextFile(f);
  EXPECT_EQ(text.find("-0\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, 20), "-2\r\n 0\r\n 4\r\n 0\r\n 0\r\n");
}
