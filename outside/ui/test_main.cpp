// Main of the user-interface test binaries: an offscreen QApplication, then the tests. Tests
// answer message boxes and modal dialogs through the runtime's scripts, never a real loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
