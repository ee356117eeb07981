#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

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

}  // namespace
