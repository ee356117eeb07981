// The clock of the geometry utility and the objects handed over to it.
#include <gtest/gtest.h>

#include "util/UtilGeom.h"

namespace {

TEST(UtilGeomTemps, InjectedClockIsReadThenTheSystemClockComesBack) {
  double now = 12.5;
  UtilGeom::SetClock([&] { return now; });
  UtilGeom u;
  EXPECT_EQ(u.Temps(), 12.5);
  now = 13.75;
  EXPECT_EQ(UtilGeom().Temps(), 13.75);  // every object reads the same clock
  UtilGeom::SetClock(nullptr);
  const double a = u.Temps(), b = u.Temps();
  EXPECT_GE(b, a);  // monotonic
  EXPECT_NE(a, 13.75);
}

TEST(UtilGeomTransmettre, ObjectsAreKept) {
  UtilGeom u;
  auto param = std::make_shared<int>(3);
  u.TransmettreParam(param);
  EXPECT_EQ(u.Param(), param);
  u.TransmettreApp(nullptr);
  EXPECT_EQ(u.App(), nullptr);
}

}  // namespace
