#pragma once
// The oriented frame of the holding symbol's pieces: a point (u, v) about a base point P is
// P + u along theta + v to the left of it; lengths times the symbol scale s.
#include "setupdoc/symbols/constructeurs.h"

namespace mirel {

struct Repere {
  ClassPoint P;
  double th = 0;
  double s = 1;
  // (u, v) times s about P.
  ClassPoint operator()(double u, double v) const { return Abs(u * s, v * s); }
  // (u, v) as given, about P.
  ClassPoint Abs(double u, double v) const {
    ClassPoint a, b;
    a.Polar(P, th, u);
    b.Polar(a, th + kPiSymb / 2, v);
    return b;
  }
};

inline ClassPoint Pol(const ClassPoint& q, double a, double d) {
  ClassPoint p;
  p.Polar(q, a, d);
  return p;
}

}  // namespace mirel
