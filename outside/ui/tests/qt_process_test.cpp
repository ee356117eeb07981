#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/errors.h"
#include "ui/qt_process.h"

namespace {

// The program's end arrives through the event loop: turn it until the report comes (no clock).
TEST(QtProcess, ReportsTheEndWithTheArguments) {
  bool done = false;
  rt::ProcessCall seen;
  int seenCode = -1;
  auto previous = rt::SetProcessHandler(ui::QtProcessHandler([&](const rt::ProcessCall& c, int code) {
    seen = c;
    seenCode = code;
    done = true;
  }));
  rt::StartProcess("sh", {"-c", "exit 3", "/d/plan A.SLDDRW"});
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(seen.program, "sh");
  ASSERT_EQ(seen.args.size(), 3u);
  EXPECT_EQ(seen.args[2], "/d/plan A.SLDDRW");
  EXPECT_EQ(seenCode, 3);
  try {
    rt::StartProcess("ardel-no-such-program-xyz");
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 53);
  }
  rt::SetProcessHandler(previous);
}

// A file the arguments name, replaced by the program while it runs (a temporary renamed over
// it, as documents are saved), is reported before the program ends. The program waits on a pipe
// the test opens once the report came: no clock.
TEST(QtProcess, ReportsAFileItsArgumentsNameWrittenWhileItRuns) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qt_process_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dessin = dir / "plan.SLDDRW", tuyau = dir / "attente";
  { std::ofstream(dessin) << "avant"; }
  ASSERT_EQ(::mkfifo(tuyau.c_str(), 0600), 0);
  bool ended = false;
  std::vector<std::string> written;
  auto previous = rt::SetProcessHandler(ui::QtProcessHandler(
      [&](const rt::ProcessCall&, int) { ended = true; },
      [&](const rt::ProcessCall&, const std::string& f) { written.push_back(f); }));
  rt::StartProcess("sh", {"-c", "echo apres > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && read x < \"$2\"", "sh",
                          dessin.string(), tuyau.string()});
  while (written.empty() && !ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_FALSE(ended);  // the program waits on the pipe: writing to it now cannot block
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], dessin.string());
  { std::ofstream(tuyau) << "\n"; }
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(written.size(), 1u);
  rt::SetProcessHandler(previous);
  fs::remove_all(dir);
}

}  // namespace
