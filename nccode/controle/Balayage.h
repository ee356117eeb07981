#pragma once
// The angle an arc or helix move turns through, shared by the part's check and the stock's.

#include <cmath>
#include <numbers>

#include "nccode/ControleCoupe.h"

namespace gouge {

// Radians from the move's start to its end about its centre, in its own sense, with its whole
// turns: a helix of two turns that ends where it began turns 4 pi.
inline double BalayageArc(const nc::MouvementCN& m) {
  constexpr double kTour = 2 * std::numbers::pi;
  const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
  double s = std::atan2(m.y1 - m.cy, m.x1 - m.cx) - a0;
  if (m.sens < 0) s = -s;
  while (s < 0) s += kTour;
  while (s >= kTour) s -= kTour;
  return s + kTour * m.tours;
}

}  // namespace gouge
