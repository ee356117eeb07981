// The programs' last line of defence: whatever a member let through is reported in the error
// box, named as a run-time error.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "ui/guarded_application.h"

TEST(ReportUncaught, TheExceptionInTheProgramsErrorBox) {
  rt::MsgBoxRecorder boxes;
  try {
    (void)std::stoi("99999999999999999999");
  } catch (...) {
    ui::ReportUncaught("ARDEL");
  }
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "ARDEL\r\nDépassement de capacité (stoi)");
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}
