#pragma once
// Fixtures and checks shared by the tests of the turning strategies.
//
// Geometry and toolpath values are in the ZX form: records (type, radius, 0, axial, Hauteur,
// centre radius, 0, centre axial). Checks work in the working plane (x axial, y radius).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ClassGeom.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/values.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/tests/toolpath_checker.h"

namespace turning_test {

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;

// One element record of a turning profile: a point (radius r, axial z) and, for arcs, the
// centre.
struct ZX {
  double type = 0;
  double r = 0;
  double z = 0;
  double cr = 0;
  double cz = 0;
};
inline ZX L(double r, double z) { return {0, r, z, 0, 0}; }
inline ZX A(int sense, double r, double z, double cr, double cz) { return {double(sense), r, z, cr, cz}; }

// A geometry: marker (-2, entity code, kind, 0, run-out flag, 0, 0, 0) and the records.
inline rt::Values Geom(double entity, double kind, double runOut, const std::vector<ZX>& recs) {
  auto g = rt::NewValues();
  for (double v : {-2.0, entity, kind, 0.0, runOut, 0.0, 0.0, 0.0}) g->Add(v);
  for (const ZX& e : recs)
    for (double v : {e.type, e.r, 0.0, e.z, 0.0, e.cr, 0.0, e.cz}) g->Add(v);
  return g;
}

// Kind of the axially mirrored profile (also for the stock outline's kinds 201 to 204).
inline double MirrorKind(double k) {
  const double base = k > 200 ? k - 100 : k;
  double m = base;
  if (base == 101) m = 102;
  if (base == 102) m = 101;
  if (base == 103) m = 104;
  if (base == 104) m = 103;
  return k > 200 ? m + 100 : m;
}

// The values reflected in the plane z = 0: axial values negated, arcs run the other way,
// profile kinds exchanged in the markers.
inline rt::Values MirrorZ(const rt::ValueCollection& c) {
  auto m = rt::NewValues();
  for (long i = 1; i + 7 <= c.Count(); i += 8) {
    double rec[8];
    for (int k = 0; k < 8; ++k) rec[k] = c.Item(i + k);
    if (rec[0] < -1) {
      rec[2] = MirrorKind(rec[2]);
    } else {
      rec[3] = -rec[3];
      rec[7] = -rec[7];
      if (rec[0] == 1 || rec[0] == -1) rec[0] = -rec[0];
    }
    for (double v : rec) m->Add(v == 0 ? 0.0 : v);
  }
  return m;
}

// The same values within tol.
inline void ExpectSameValues(const rt::ValueCollection& a, const rt::ValueCollection& b,
                             double tol = 1e-12) {
  ASSERT_EQ(a.Count(), b.Count());
  for (long i = 1; i <= a.Count(); ++i)
    ASSERT_NEAR(a.Item(i), b.Item(i), tol) << "value " << i;
}

// A toolpath point: run type (-2 cut, -5 rapid, ...) and the point (radius, axial).
struct PathPt {
  double run;
  double type;
  double r;
  double z;
};
inline std::vector<PathPt> Points(const rt::ValueCollection& c) {
  std::vector<PathPt> p;
  double run = 0;
  for (long i = 1; i + 7 <= c.Count(); i += 8) {
    if (c.Item(i) < -1) {
      run = c.Item(i);
      continue;
    }
    p.push_back({run, c.Item(i), c.Item(i + 1), c.Item(i + 3)});
  }
  return p;
}

// An expected toolpath point: run type, radius, axial position.
struct P {
  double run, r, z;
};
inline void ExpectPoints(const rt::ValueCollection& c, const std::vector<P>& want,
                         double tol = 1e-12) {
  const auto got = Points(c);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].run, want[k].run) << "point " << k;
    EXPECT_EQ(got[k].type, 0) << "point " << k;
    EXPECT_NEAR(got[k].r, want[k].r, tol) << "point " << k;
    EXPECT_NEAR(got[k].z, want[k].z, tol) << "point " << k;
  }
}

// The working-plane form of ZX values.
inline rt::Values ToXY(const rt::Values& zx) {
  ClassGeom g;
  g.GeomZX2cgXY(zx, false);
  return g.colGeom;
}

// A sample of a toolpath move in the working plane (x axial, y radius).
struct Sample {
  double run;  // -2 cutting, -5 positioning, ...
  double x, y;
};
// Samples of every move (lines and arcs), at most step apart; the stock outline behind a -6
// marker is left out.
inline std::vector<Sample> SampleMoves(const rt::ValueCollection& xy, double step = 2e-4) {
  std::vector<Sample> s;
  const long n = xy.Count();
  double run = 0;
  for (long i = 1; i + 7 <= n; i += 8) {
    const double t = xy.Item(i);
    if (t < -1) {
      run = t;
      continue;
    }
    if (run == -6) continue;
    if (i + 15 > n || xy.Item(i + 8) < -1) {
      s.push_back({run, xy.Item(i + 1), xy.Item(i + 2)});
      continue;
    }
    const double x1 = xy.Item(i + 1), y1 = xy.Item(i + 2);
    const double x2 = xy.Item(i + 9), y2 = xy.Item(i + 10);
    if (t == 0) {
      const int k = std::max(1, int(std::hypot(x2 - x1, y2 - y1) / step));
      for (int j = 0; j < k; ++j)
        s.push_back({run, x1 + (x2 - x1) * j / k, y1 + (y2 - y1) * j / k});
    } else {
      const double cx = xy.Item(i + 5), cy = xy.Item(i + 6);
      const double R = std::hypot(x1 - cx, y1 - cy);
      double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
      if (t > 0 && a2 < a1) a2 += 2 * M_PI;
      if (t < 0 && a2 > a1) a2 -= 2 * M_PI;
      const int k = std::max(1, int(std::fabs(a2 - a1) * R / step));
      for (int j = 0; j < k; ++j) {
        const double a = a1 + (a2 - a1) * j / k;
        s.push_back({run, cx + R * std::cos(a), cy + R * std::sin(a)});
      }
    }
  }
  return s;
}

// Even-odd point-in-polygon test on a closed polygon given by its vertices (x, y).
inline bool InPolygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [xi, yi] = poly[i];
    const auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// No gouge: no sample of the toolpath lies inside the part (a polygon in the working plane)
// or closer to its contour (working-plane XY profile values) than the allowance, less tol.
// Positioning moves must keep the same distance.
inline std::vector<std::string> CheckMaterial(const rt::ValueCollection& pathXY,
                                              const std::vector<std::pair<double, double>>& part,
                                              const rt::ValueCollection& contourXY,
                                              double allowance, double tol = 1e-6) {
  std::vector<std::string> faults;
  for (const Sample& s : SampleMoves(pathXY)) {
    const std::string what = (s.run == -5 ? "positioning move at (" : "cut at (") +
                             std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
    if (InPolygon(part, s.x, s.y) &&
        toolpath_check::DistanceToPath(contourXY, s.x, s.y) > tol) {
      faults.push_back(what + " inside the part");
    } else if (toolpath_check::DistanceToPath(contourXY, s.x, s.y) < allowance - tol) {
      faults.push_back(what + " within the allowance");
    }
    if (faults.size() > 5) break;
  }
  return faults;
}

// The part under an outside turning contour: the contour (working plane) closed down to the
// axis.
inline std::vector<std::pair<double, double>> PartUnder(const std::vector<ZX>& recs) {
  std::vector<std::pair<double, double>> p;
  for (const ZX& e : recs) p.push_back({e.z, e.r});
  p.push_back({recs.back().z, 0});
  p.push_back({recs.front().z, 0});
  return p;
}

// An operation and a tool with the values the tests set.
struct Case {
  std::shared_ptr<ModeleOperation> op = std::make_shared<ModeleOperation>();
  std::shared_ptr<ModeleOutil> out = std::make_shared<ModeleOutil>();
};

}  // namespace turning_test
