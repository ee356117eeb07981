#pragma once
// Small builders of profile sets for the geometry tests.
#include <initializer_list>
#include <vector>

#include "geometry/ClassGeom.h"

namespace geomtest {

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;

struct V {
  double kind, x, y, cx = 0, cy = 0, z = 0, h = 0;
};

// A profile: marker (type, shape code, profile kind) then vertices.
inline void Profile(ClassGeom& g, std::initializer_list<V> vs, double kind = 1,
                    double type = -2, double code = 0) {
  g.AddVertex(type, code, kind, 0, 0, 0, 0, 0);
  for (const V& v : vs) g.AddVertex(v.kind, v.x, v.y, v.z, v.h, v.cx, v.cy, v.kind != 0 ? v.z : 0);
}

// The unit square (0,0) (1,0) (1,1) (0,1), closed, counterclockwise unless cw.
inline void Square(ClassGeom& g, bool cw = false, bool closed = true) {
  if (!cw) {
    if (closed)
      Profile(g, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}}, 1);
    else
      Profile(g, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 3);
  } else {
    Profile(g, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, 2);
  }
}

// Vertices (x, y) of profile p.
inline std::vector<std::pair<double, double>> Vertices(ClassGeom& g, int p = 1) {
  std::vector<std::pair<double, double>> out;
  ClassPoint pt;
  const int n = g.NbPoints(p);
  for (int k = 1; k <= n; ++k) {
    g.Point(pt, k, p);
    out.emplace_back(pt.x, pt.y);
  }
  return out;
}

using XY = std::vector<std::pair<double, double>>;

}  // namespace geomtest
