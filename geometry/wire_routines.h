#pragma once
// The library's four wire routines: the circle axis of an arc in the XY plane, a wire-library
// point, the display attributes of a wire, and the move of a wire with its sub-items.
// Lengths are metres.

#include <memory>

#include "wire/Lintra.h"

namespace vektrajet {

// Axis of the circle of an arc lying in the XY plane: origin at the centre, direction +Z.
// Wire-library failures reach the caller.
std::shared_ptr<LintraAxis> CreeAxeZ(const LintraPointValue& centre, double& radius);

std::shared_ptr<LintraPoint3D> CreePoint3D(double x, double y, double z);

// Colour (red, green, blue and a fourth 0), the width only when positive, tolerance 5e-05.
void CouleurWire(LintraWire& wire, double red, double green, double blue, double width);

// Moves the wire and each of its nested wires and curves by (dx, dy, dz). Traps its errors
// ("SetStdPlane"); what was moved before a failure stays moved.
void DeplaceWire(LintraWire& wire, double dx, double dy, double dz);

}  // namespace vektrajet
