#pragma once
// The toolpath class of the library: stateless, one public procedure per strategy. Each call
// receives an operation, the machining geometry and tool values and leaves its toolpath in the
// operation. The profile-to-wire conversions live in ClassTraj_wire.cpp.

#include <vector>

#include "geometry/ClassGeom.h"
#include "wire/Lintra.h"

namespace vektrajet {

class ClassTraj {
public:
  // ---- profile-to-wire conversion (ClassTraj_wire.cpp) ----
  // A profile set holding the given values in order; no object after an error.
  GeomPtr CreeCGeom(const std::vector<double>& vpoint);
  // The profiles of cg as open curves of the wire, one curve per profile (lines, arcs, and
  // helices as runs of points). False after an error, the wire as far as it was built.
  bool CreeWire(ClassGeom& cg, LintraWire& wire);
  // The profiles of cg as closed loops of the wire (only -2 markers end a loop).
  bool CreeLoop(ClassGeom& cg, LintraWire& wire);

  // The conversions below serve the class's own strategies; they are not part of its
  // automation interface.

  // CreeWire for the turning plane: record (x, y, z) becomes wire (y, z, x), arcs turn about
  // wire Y, and the wire is set in its standard plane.
  bool CreeWireTour(ClassGeom& cg, LintraWire& wire);
  // Straight segments along the helix from S about K down to E's height, h the drop per turn
  // (its sign the sense), chord height at most s. The first segment starts the curve when
  // first is non-zero (first is then cleared).
  void ArcEnPoints(LintraCurve& C, const LintraPoint& S, const LintraPoint& K,
                   const LintraPoint& E, double h, double s, int& first);
};

}  // namespace vektrajet
