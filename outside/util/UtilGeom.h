#pragma once
// Geometry utility: a wire read back as profile records, and a wire sampled for animation.

#include <memory>
#include <vector>

class LintraWire;

class UtilGeom {
public:
  // The wire as a 0-based array of Doubles in the profile record layout: for each curve or
  // loop a marker record (-2, 0, kind, 0, 0, 0, 0, 0; kind 1 for a loop run counter-clockwise,
  // 2 clockwise, 3 for an open curve), then one 8-value record per vertex (kind of the element
  // that leaves it: 0 line, 1 / -1 arc counter-clockwise / clockwise seen from +Z; the vertex;
  // 0; the arc's centre), the last record being the end vertex (kind 0, zero centre). A loop
  // repeats its start exactly. Arcs over 180 degrees, full circles included, come out split
  // in equal parts. An empty wire gives an empty array (upper bound -1).
  std::vector<double> PointsDuWire(const std::shared_ptr<LintraWire>& wire) const;

  // Samples along the wire, at most `step` apart, four Doubles a sample: X, Y, Z and a marker
  // R: the first sample of a line is -1, the first sample of an arc its radius (both stop
  // points of the step-by-step mode), the last sample of the wire -1, any other 0.
  // A step that is not positive raises error 5; a missing wire 91.
  std::vector<double> DiscretiserWire(const std::shared_ptr<LintraWire>& wire, double step) const;
};
