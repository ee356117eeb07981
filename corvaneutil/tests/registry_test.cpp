/*
 * Runs the settings functions against a store file in a temporary folder, made anew for each test.
 * Values are planted or checked directly through rt, so that a mistake shared by the reading and
 * writing wrappers cannot hide itself. The version choice also needs a dummy program file on disk
 * and a recorder that answers the message box in the user's place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "corvaneutil/Registry.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder.
    dir = fs::temp_directory_path() /
          ("corvaneutil_reg_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    rt::SetSettingsFile((dir / "registre.txt").string());
  }
  void TearDown() override {
    rt::SetSettingsFile("");
    fs::remove_all(dir);
  }
  void Machine(const std::string& key, const std::string& name, const std::string& v) {
    rt::WriteSetting(2, key, name, v);
  }
  fs::path dir;
};

// Repeated here because the constants in Registry.cpp are local to it; the two pairs must stay
// equal, or the planted values are not found.
const char* kNcs2000 = "SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0";
const char* kNcs8 = "SOFTWARE\\SPRING Technologies\\NCSIMUL8";

}  // namespace

TEST_F(RegistryTest, SimulationSettingWrittenUnderTheMachineHiveAndReadAfterReload) {
  EXPECT_EQ(SimulationSetting("r", 0), 0);  // first run
  EXPECT_EQ(SimulationSetting("w", 1), 1);
  EXPECT_EQ(rt::ReadSetting(2, "Software\\CORVANE\\ARDEL_SW\\Settings", "Simulation"), " 1");
  // The machine hive write is not lost: reloading the store reads it back.
  rt::SetSettingsFile("");
  rt::SetSettingsFile((dir / "registre.txt").string());
  EXPECT_EQ(SimulationSetting("R", 0), 1);
  EXPECT_EQ(SimulationSetting("w", -1), -1);
  EXPECT_EQ(rt::ReadSetting(2, "Software\\CORVANE\\ARDEL_SW\\Settings", "Simulation"), "-1");
  // When reading, the second argument is ignored: the stored -1 comes back, not 5.
  EXPECT_EQ(SimulationSetting("r", 5), -1);
  EXPECT_EQ(SimulationSetting("w", 0), 0);
  EXPECT_EQ(rt::ReadSetting(2, "Software\\CORVANE\\ARDEL_SW\\Settings", "Simulation"), " 0");
  // Text that is no number reads as 0, while blanks around a number are accepted.
  Machine("Software\\CORVANE\\ARDEL_SW\\Settings", "Simulation", "oui");
  EXPECT_EQ(SimulationSetting("r", 0), 0);
  Machine("Software\\CORVANE\\ARDEL_SW\\Settings", "Simulation", "  1  ");
  EXPECT_EQ(SimulationSetting("r", 0), 1);
}

TEST_F(RegistryTest, ReadAndWriteStringTable) {
  struct Case {
    int hive;
    std::string value;
    std::string expected;
  } cases[] = {
      {1, "abc", "abc"},
      {2, "C:\\NCS\\", "C:\\NCS\\"},
      {2, std::string(255, 'x'), std::string(255, 'x')},
      {2, std::string(300, 'x'), ""},  // longer than the buffer
      {3, "abc", ""},                   // no such hive
      {0, "abc", ""},
  };
  for (auto c : cases) {
    std::string key = "Software\\Essai", name = "V";
    WriteRegString(c.hive, key, name, c.value);
    // Written again straight to the store, so that the 300-character row tests the limit on
    // reading, whatever WriteRegString did with the value. Hives 0 and 3 skip this and only show
    // that the wrappers let no error out.
    if (c.hive == 1 || c.hive == 2) rt::WriteSetting(c.hive, key, name, c.value);  // even beyond 255
    EXPECT_EQ(ReadRegString(c.hive, key, name), c.expected) << c.hive << " " << c.value.size();
  }
  int hive = 1;
  std::string key = "Software\\Absent", name = "V";
  EXPECT_EQ(ReadRegString(hive, key, name), "");
}

TEST_F(RegistryTest, ChoixNCSimulTable) {
  // Ends with a separator because ChoixNCSimul appends "Software\\ncsimul2000.exe" directly.
  const std::string rep2 = dir.string() + "/ncs2000/";
  fs::create_directories(rep2 + "Software");
  struct Case {
    std::string rep2, rep8;
    bool exe2;
    int answer;       // 0: no box expected
    std::string expected;
  } cases[] = {
      {"", "", false, 0, ""},
      {"", "C:\\NCS8\\", false, 0, "8"},
      {rep2, "", true, 0, "2"},
      {rep2, "", false, 0, ""},  // registered, program missing
      {"", "", false, 0, ""},      // NCSimul 8 with an empty REPMAIN: absent
      {rep2, "C:\\NCS8\\", true, rt::vbYes, "8"},
      {rep2, "C:\\NCS8\\", true, rt::vbNo, "2"},
  };
  // The rows share one store and one folder, so each starts by removing what the previous one
  // left.
  for (const auto& c : cases) {
    rt::DeleteSetting(2, kNcs2000, "REPMAIN");
    rt::DeleteSetting(2, kNcs8, "REPMAIN");
    if (!c.rep2.empty()) Machine(kNcs2000, "REPMAIN", c.rep2);
    // Written even when empty, unlike the value for 2000, so the rows cover both an empty value
    // and a missing one.
    Machine(kNcs8, "REPMAIN", c.rep8);
    // Without this, the program left by the third row would make the fourth answer "2" instead of
    // "".
    fs::remove(rep2 + "Software/ncsimul2000.exe");
    if (c.exe2) std::ofstream(rep2 + "Software/ncsimul2000.exe") << "x";
    rt::MsgBoxRecorder boxes;
    // The answer must be queued before the call, since ChoixNCSimul asks for it while running.
    if (c.answer) boxes.Answer(c.answer);
    EXPECT_EQ(ChoixNCSimul(), c.expected) << c.rep2 << "|" << c.rep8;
    // A box is due only when both versions are found; the recorder is new for each row, so its
    // count covers this call alone.
    ASSERT_EQ(boxes.Count(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes.Last().text, "NCSIMUL 2000 et NCSIMUL 8 sont installés\r\nVoulez-vous Simuler avec NCSIMUL 8 ?");
      EXPECT_EQ(boxes.Last().style, rt::vbYesNo);
      EXPECT_EQ(boxes.Last().title, "ARDEL_SW");
    }
  }
}
