#pragma once
// Groove profiles and checks shared by the tests of the groove strategies. Profiles are in the
// ZX form of the data model (radius, axial), metres.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "toolpath/tests/turning_fixtures.h"

namespace groove_test {

using namespace turning_test;

// Outside diameter r 20 from Z 0 to Z -30 with a groove 4 wide (Z -10 to Z -14) and 5 deep
// (bottom r 15): kind 101, run towards -Z.
inline std::vector<ZX> FlatRadial() {
  return {L(0.020, 0), L(0.020, -0.010), L(0.015, -0.010), L(0.015, -0.014), L(0.020, -0.014),
          L(0.020, -0.030)};
}

// The same groove with its -Z flank sloped: it opens from Z -14 at the bottom to Z -16 at the
// mouth.
inline std::vector<ZX> SlopedRadial() {
  return {L(0.020, 0), L(0.020, -0.010), L(0.015, -0.010), L(0.015, -0.014), L(0.020, -0.016),
          L(0.020, -0.030)};
}

// A groove 6 wide whose bottom is a half circle of radius 3 about (r 17, Z -13): flanks from
// r 20 down to r 17, then the arc down to r 14 and back up.
inline std::vector<ZX> ArcBottomRadial() {
  return {L(0.020, 0), L(0.020, -0.010), L(0.017, -0.010), A(1, 0.017, -0.010, 0.017, -0.013),
          L(0.017, -0.016), L(0.020, -0.016), L(0.020, -0.030)};
}

// A groove whose +Z flank is undercut: the bottom (r 15) runs from Z -9 to Z -14 while the
// mouth opens between Z -10 and Z -14.
inline std::vector<ZX> UndercutRadial() {
  return {L(0.020, 0), L(0.020, -0.010), L(0.015, -0.009), L(0.015, -0.014), L(0.020, -0.014),
          L(0.020, -0.030)};
}

// Face at Z 0 from r 10 out to r 30 with a groove 4 wide (r 20 to r 24) and 5 deep (bottom
// at Z -5): kind 101, read from the axis outwards.
inline std::vector<ZX> FlatFace() {
  return {L(0.010, 0), L(0.020, 0), L(0.020, -0.005), L(0.024, -0.005), L(0.024, 0),
          L(0.030, 0)};
}

// A form groove of one arc: half circle of radius 2 about (r 20, Z -12).
inline std::vector<ZX> OneArcRadial() {
  return {A(-1, 0.020, -0.010, 0.020, -0.012), L(0.020, -0.014)};
}

// Mirrors a ZX profile in the plane Z = 0 (arcs run the other way).
inline std::vector<ZX> MirrorRecs(std::vector<ZX> recs) {
  for (ZX& e : recs) {
    e.z = -e.z;
    e.cz = -e.cz;
    if (e.type != 0) e.type = -e.type;
    if (e.z == 0) e.z = 0;
  }
  return recs;
}

// Radius of every record mirrored about r0 (outside groove made into a bore groove).
inline std::vector<ZX> FlipRadius(std::vector<ZX> recs, double r0) {
  for (ZX& e : recs) {
    e.r = 2 * r0 - e.r;
    e.cr = 2 * r0 - e.cr;
    if (e.type != 0) e.type = -e.type;
  }
  return recs;
}

// The toolpath values as text, one record a line (for failure messages).
inline std::string Dump(const rt::ValueCollection& c) {
  std::string s;
  char buf[200];
  for (long i = 1; i + 7 <= c.Count(); i += 8) {
    std::snprintf(buf, sizeof buf, "%3g  r %.7f  z %.7f  c(%.6f, %.6f)\n", c.Item(i),
                  c.Item(i + 1), c.Item(i + 3), c.Item(i + 5), c.Item(i + 7));
    s += buf;
  }
  return s;
}

// Working-plane values as text (x axial, y radius).
inline std::string DumpXY(const rt::ValueCollection& c) {
  std::string s;
  char buf[200];
  for (long i = 1; i + 7 <= c.Count(); i += 8) {
    std::snprintf(buf, sizeof buf, "%3g  x %.7f  y %.7f  c(%.6f, %.6f)\n", c.Item(i),
                  c.Item(i + 1), c.Item(i + 2), c.Item(i + 5), c.Item(i + 6));
    s += buf;
  }
  return s;
}

}  // namespace groove_test
