#pragma once
// The cutting data of a single-point thread, as the program cuts it. The spindle turns at a
// fixed speed, never at constant cutting speed, for the tool to follow the same helix pass after
// pass; the feed per turn is the thread's lead.
#include <algorithm>
#include <cmath>

namespace nc {

struct CoupeFiletage {
  double N = 0;   // spindle speed, rev/min
  double f = 0;   // feed per turn: the lead, mm
  double Vf = 0;  // feed rate, mm/min
};

// pas: the pitch (mm); filets: the number of starts (below 1 counts as 1); vc: cutting speed
// (m/min); diametre: the thread's diameter (mm); freqMax: the tool's maximum spindle speed, 0 when
// it has none; nDonne: the operation's own N, taken when there is no speed to derive it from.
// N = 1000 Vc / (π D), bounded by freqMax, as the threading block writes it.
inline CoupeFiletage CoupeDuFiletage(double pas, double filets, double vc, double diametre, double freqMax,
                                     double nDonne) {
  constexpr double kPi = 3.14159265358979;
  CoupeFiletage c;
  c.f = std::fabs(pas) * std::max(1.0, std::trunc(filets));
  c.N = vc > 0 && diametre > 0 ? 1000 * vc / (kPi * diametre) : std::max(0.0, nDonne);
  if (freqMax > 0) c.N = std::min(c.N, freqMax);
  c.Vf = c.N * c.f;
  return c;
}

}  // namespace nc
