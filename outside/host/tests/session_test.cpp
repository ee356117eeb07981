#include <gtest/gtest.h>

#include "host/HostSession.h"
#include "host_fixture.h"

using namespace hosttest;

TEST_F(HostTest, SessionStepThatDoesNotHappenFailsWithItsLine) {
  MakeAssembly("essai", "");
  NewHost();
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"open essai.SLDASM\n# comment\n\nselect component Absent-1\n", 4},
      {"open essai.SLDASM\ncommand Inconnue\n", 2},
      {"command Simulation\n", 1},  // disabled without a document
      {"open absent.SLDASM\n", 1},
      {"open essai.SLDASM\nfrobnicate\n", 2},
      {"dialog a=1 button OK\nopen essai.SLDASM\n", 1},  // never shown
      {"answer Peut-etre\n", 1},
      {"open essai.SLDASM\ntransform Plaque-1 1 0 0\n", 2},
  };
  for (const auto& c : cases) {
    NewHost();
    host::HostSession s(*host, dir.string());
    EXPECT_FALSE(s.Run(c.script)) << c.script;
    EXPECT_EQ(s.errorLine, c.line) << c.script << s.error;
  }
}

TEST_F(HostTest, SessionLogsBoxesStartsAndCommands) {
  MakeAssembly("essai", "");
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open essai.SLDASM\n"
                    "select component Plaque-1\n"
                    "command Simulation\n"
                    "command Aide ARDEL SW\n"
                    "png vue.png 320 200\n"))
      << s.errorLine << " " << s.error;
  const auto& log = s.Log();
  auto has = [&](const std::string& l) { return std::find(log.begin(), log.end(), l) != log.end(); };
  EXPECT_TRUE(has("command: Simulation"));
  EXPECT_TRUE(has("box: PHASE NON INITIALISEE | 48 | ERREUR ARDEL"));
  EXPECT_TRUE(has("command: Aide ARDEL SW"));
  EXPECT_TRUE(has("start: xdg-open \"" + dir.string() + "/ARDEL_SW.chm\""));
  EXPECT_TRUE(std::filesystem::exists(dir / "vue.png"));
  ASSERT_EQ(s.Starts().size(), 1u);
}
