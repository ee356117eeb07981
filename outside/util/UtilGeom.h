#pragma once
// Geometry utility: a wire read back as profile records, and a wire sampled for animation.

#include <functional>
#include <memory>
#include <vector>

class LintraWire;
namespace cad {
class Application;
class Edge;
}  // namespace cad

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

  // Points (3 Doubles each) through a CAD transform of 16 values (0-8 rotation row by row,
  // 9-11 translation, 12 scale): mode 0 gives s.(p.R) + t, mode 1 its inverse. Fewer than 13
  // values raise 9; a scale not above 0, a point array not made of triples or another mode 5.
  // (UtilGeom_transform.cpp)
  std::vector<double> Transformer(const std::vector<double>& xform, const std::vector<double>& points,
                                  int mode) const;

  // Inverse of a 3 x 3 matrix given row by row; a singular matrix raises 11.
  std::vector<double> InverserMatrice(const std::vector<double>& m) const;

  // ---- sampling of CAD edges, clock, objects handed over ------------------------------------

  // Points along a CAD edge, x, y, z one after the other in the part frame, from the edge's
  // start to its end (a line gives its two ends): chords within `chord` of the edge, steps
  // not longer than `step`. A missing edge raises 91, a tolerance not above 0 raises 5.
  // (UtilGeom_discretiser.cpp, library util_cad)
  std::vector<double> Discretiser(const std::shared_ptr<cad::Edge>& edge, double chord, double step) const;

  // Seconds of a monotonic clock. Tests put a clock of their own in (nothing: the system's).
  // (UtilGeom_temps.cpp)
  double Temps() const;
  static void SetClock(std::function<double()> clock);

  // The CAD application and an object the callers hand over: kept, nothing else.
  void TransmettreApp(const std::shared_ptr<cad::Application>& app) { app_ = app; }
  void TransmettreParam(const std::shared_ptr<void>& param) { param_ = param; }
  const std::shared_ptr<cad::Application>& App() const { return app_; }
  const std::shared_ptr<void>& Param() const { return param_; }

private:
  std::shared_ptr<cad::Application> app_;
  std::shared_ptr<void> param_;
};
