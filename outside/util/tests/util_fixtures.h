#pragma once
// Profile arrays for the utility tests: a marker record and element records (0-based).

#include <vector>

namespace utiltest {

struct R {
  double kind, x, y, cx = 0, cy = 0;
};

inline std::vector<double> Profile(const std::vector<R>& v, double kindOfProfile = 1, double z = 0) {
  std::vector<double> a{-2, 7, kindOfProfile, 3, 4, 5, 6, 8};
  for (const auto& r : v) a.insert(a.end(), {r.kind, r.x, r.y, z, 0, r.cx, r.cy, r.kind != 0 ? z : 0});
  return a;
}

inline std::vector<R> Square(double x0, double y0, double x1, double y1) {
  return {{0, x0, y0}, {0, x1, y0}, {0, x1, y1}, {0, x0, y1}, {0, x0, y0}};
}

}  // namespace utiltest
