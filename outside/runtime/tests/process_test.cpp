#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/process.h"

namespace {

TEST(Process, RecorderKeepsProgramAndArgumentsAndRestoresThePreviousHandler) {
  std::vector<rt::ProcessCall> outer;
  auto previous = rt::SetProcessHandler([&](const rt::ProcessCall& c) { outer.push_back(c); });
  {
    rt::ProcessRecorder rec;
    rt::StartProcess("xdg-open", {"/a b/ARDEL_SW.chm"});
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].program, "xdg-open");
    EXPECT_EQ(rec.calls[0].args, std::vector<std::string>{"/a b/ARDEL_SW.chm"});
    rec.fail = true;
    try {
      rt::StartProcess("x");
      FAIL();
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 53);
    }
  }
  rt::StartProcess("y");
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].program, "y");
  rt::SetProcessHandler(previous);
}

TEST(Process, DefaultHandlerRaises53ForAMissingProgram) {
  try {
    rt::StartProcess("ardel-no-such-program-xyz", {"a"});
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 53);
  }
}

}  // namespace
