#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/linestream.h"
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

// A settings file far bigger than any holds (a 1 GB file took 2.7 GB to read) is refused before it
// is read, naming the file; nothing is written over it. Sparse: the test writes almost nothing.
TEST_F(TempDir, SettingsFileTooBigIsRefusedUnread) {
  const fs::path file = root / "registre.txt";
  {
    std::ofstream f(file, std::ios::binary);
    f << "1\tSoftware\\CORVANE\tNom\tvaleur\r\n";
  }
  fs::resize_file(file, 1024L * 1024 * 1024);
  SetSettingsFile(file.string());
  const std::string key = "Software\\CORVANE";
  try {
    ReadSetting(1, key, "Nom");
    ADD_FAILURE() << "read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number, errBadFileFormat);
    EXPECT_EQ(e.Description.rfind(file.string() + " : fichier de réglages de 1073741824 octets, plus de 16 Mo", 0), 0u)
        << e.Description;
  }
  EXPECT_THROW(WriteSetting(1, key, "Nom", "autre"), RuntimeError);
  EXPECT_EQ(fs::file_size(file), 1024L * 1024 * 1024);
  EXPECT_EQ(ReadRegString(1, key, "Nom"), "");
  SetSettingsFile("");
}

// Lines the store does not own stay as they were, byte for byte; each line is decoded on its
// own, so one Windows-1252 line leaves the UTF-8 of the others as it is.
TEST_F(TempDir, SettingsRewriteKeepsForeignLinesAndEachLinesEncoding) {
  const fs::path file = root / "registre.txt";
  const std::string foreign[] = {
      "# réglages de l'atelier",                            // a comment (UTF-8)
      "3\tSoftware\\Autre\tNom\tvaleur",                  // another hive
      "1\tSoftware\\CORVANE\tA\tB\tcinquième champ",       // a fifth field
      "2\tSoftware\\Vieux\tChemin\tC:\\Pi\xE8" "ce.sldprt",  // Windows-1252
      "",
  };
  std::string text;
  for (const auto& l : foreign) text += l + "\r\n";
  text += "1\tSoftware\\CORVANE\tDernier\t/home/u/Pièce 1.sldprt\r\n";
  {
    std::ofstream(file, std::ios::binary) << text;
  }
  SetSettingsFile(file.string());
  EXPECT_EQ(ReadSetting(1, "Software\\CORVANE", "Dernier").value(), "/home/u/Pièce 1.sldprt");
  EXPECT_EQ(ReadSetting(2, "Software\\Vieux", "Chemin").value(), "C:\\Pièce.sldprt");
  WriteSetting(1, "Software\\CORVANE", "Nouveau", "é");
  WriteSetting(1, "Software\\CORVANE", "Dernier", "/home/u/Pièce 2.sldprt");
  std::string expected;
  for (const auto& l : foreign) expected += l + "\r\n";
  expected += "1\tSoftware\\CORVANE\tDernier\t/home/u/Pièce 2.sldprt\r\n";
  expected += "1\tSoftware\\CORVANE\tNouveau\t\xC3\xA9\r\n";
  EXPECT_EQ(Bytes(file), expected);
  DeleteSetting(1, "Software\\CORVANE", "Nouveau");
  EXPECT_EQ(Bytes(file), expected.substr(0, expected.size() - std::string("1\tSoftware\\CORVANE\tNouveau\t\xC3\xA9\r\n").size()));
  SetSettingsFile("");
}

// Reading settings reads the file once per change of the file, not once per value.
TEST_F(TempDir, SettingsFileReadOncePerChange) {
  const fs::path file = root / "registre.txt";
  auto write = [&](const std::string& value, int hoursAgo) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "1\tK\tN\t" << value << "\r\n";
    // A time well in the past: a copy read now can be trusted (see the store's racy window).
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
  };
  write("un", 2);
  SetSettingsFile(file.string());
  const std::size_t before = SettingsFileReads();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ReadSetting(1, "K", "N").value(), "un");
  EXPECT_EQ(SettingsFileReads() - before, 1u);
  write("deux", 3);  // same size, another time
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ReadSetting(1, "K", "N").value(), "deux");
  EXPECT_EQ(SettingsFileReads() - before, 2u);
  SetSettingsFile("");
}

TEST(InstallFolder, FromEnvironmentOrOverride) {
  SetDirInstall("/tmp/x");
  EXPECT_EQ(DirInstall(), "/tmp/x/");
  SetDirInstall("");
  EXPECT_EQ(DirInstall().back(), '/');
}

namespace {
// The lines of a LineStream, or the fault it raised ("321 <description>").
std::vector<std::string> Stream(const fs::path& p, std::string& faute) {
  std::vector<std::string> out;
  faute.clear();
  try {
    LineStream s(p, "liste");
    for (std::string l; s.Next(l);) out.push_back(l);
  } catch (const RuntimeError& e) {
    faute = std::to_string(e.Number) + " " + e.Description;
  }
  return out;
}
}  // namespace

// Every line end, a CR LF cut by the block boundary, Windows-1252 lines; refusals name the line.
TEST_F(TempDir, LineStreamReadsEveryLineEndAndRefusesAtTheFirstBadLine) {
  std::string faute;
  const std::vector<std::string> attendu = {"***", "Pièce", "", "fin"};
  for (const char* fin : {"\r\n", "\n", "\r"}) {
    std::string t;
    for (const auto& l : attendu) t += l + fin;
    std::ofstream(root / "a.txt", std::ios::binary) << t;
    EXPECT_EQ(Stream(root / "a.txt", faute), attendu) << faute;
  }
  // A CR LF across the 64 KiB blocks of the reader, and a last line without its end.
  const std::string longue(64 * 1024 - 1, 'x');
  std::ofstream(root / "b.txt", std::ios::binary) << longue << "\r\nPi\xE8" "ce\rfin";
  EXPECT_EQ(Stream(root / "b.txt", faute), (std::vector<std::string>{longue, "Pièce", "fin"})) << faute;
  EXPECT_TRUE(faute.empty());
  // Refusals at the line at fault.
  std::ofstream(root / "c.txt", std::ios::binary) << std::string("un\r\ndeux\r\ntr\0is\r\n", 15);
  Stream(root / "c.txt", faute);
  EXPECT_EQ(faute, "321 liste : ligne 3 : caractère nul (encodage non pris en charge)");
  std::ofstream(root / "d.txt", std::ios::binary) << "court\n" << std::string(LineStream::kMaxLine + 1, 'y');
  Stream(root / "d.txt", faute);
  EXPECT_EQ(faute, "321 liste : ligne 2 : ligne de plus de 65536 octets");
  std::ofstream(root / "e.txt", std::ios::binary) << std::string("\xFF\xFE*\0", 4);
  Stream(root / "e.txt", faute);
  EXPECT_EQ(faute, "321 liste : ligne 1 : encodage UTF-16 ou UTF-32 non pris en charge");
  fs::create_directories(root / "dossier");
  Stream(root / "dossier", faute);
  EXPECT_EQ(faute, "321 liste : dossier au lieu d'un fichier");
  EXPECT_TRUE(Stream(root / "vide.txt", faute).empty());
  EXPECT_EQ(faute.rfind("53 ", 0), 0u) << faute;  // a missing file is not found
}

// A file without end is refused at its first line, never read whole: /dev/zero gives NULs for
// ever, and an endless line of text is refused once it passes the limit.
TEST(LineStream, EndlessFilesAreRefusedAtTheirFirstLine) {
  std::string faute;
  Stream("/dev/zero", faute);
  EXPECT_EQ(faute, "321 liste : ligne 1 : caractère nul (encodage non pris en charge)");
}
