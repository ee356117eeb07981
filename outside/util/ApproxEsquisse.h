#pragma once
// Approximation of sketch curves by arcs and lines (ApproxArcs) or by lines only
// (ApproxSegments): ApproxEsquisse takes a B-curve description (the GetBCurveParams array),
// ApproxEsquisse2 the 12-value ellipse description.
//
// Result: 8-value profile records (type 0 line, 1 / -1 arc counter-clockwise / clockwise about
// +Z of the input frame; start x, y, z; 0; centre x, y, z, 0 for a line), the last record the
// curve's end (type 0). Every element lies within the deviation of the curve and the curve
// within it of the elements; no element is shorter than the minimum length but the last or
// where the deviation forbids a longer one; no arc turns more than half a turn.
// A deviation not above 0, a negative minimum length or a malformed description: False and
// the result untouched.

#include <vector>

class ApproxEsquisse {
public:
  // 0: dimension (low) and order (high); 1: count (low) and periodic flag (high); the knots
  // (count + order, or count + 1 when periodic), then the control points x, y, z.
  bool ApproxArcs(const std::vector<double>& bcurve, double deviation, double minLength,
                  std::vector<double>& result) const;
  bool ApproxSegments(const std::vector<double>& bcurve, double deviation, double minLength,
                      std::vector<double>& result) const;
};

class ApproxEsquisse2 {
public:
  // 0-1 start x, y; 2-3 end x, y; 4-5 major-axis point; 6-7 minor-axis point; 8-10 centre;
  // 11 1.0. Counter-clockwise from start to end; start = end: the full ellipse.
  bool ApproxArcs(const std::vector<double>& ellipse, double deviation, double minLength,
                  std::vector<double>& result) const;
  bool ApproxSegments(const std::vector<double>& ellipse, double deviation, double minLength,
                      std::vector<double>& result) const;
};
