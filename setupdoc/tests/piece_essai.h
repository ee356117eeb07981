#pragma once
// A test part for the placement: a plate whose front side is a spline and a round boss on it.
#include <string>

#include "cad/cad.h"

namespace mireltest {

// Plate z 0 to 0.01 over x 0.02..0.08, y from the spline to 0.08; the spline runs in the plane
// of each face from (0.02, 0.02) through (0.035, 0.008), (0.05, 0.005), (0.065, 0.008) to
// (0.08, 0.02), symmetric about x = 0.05 (lowest there, its tangent along +x). Boss: axis z
// through (0.05, 0.05), radius 0.01, z 0.01 to 0.02. Saved as path (metres).
void SauverPieceEssai(cad::Application& app, const std::string& path);

}  // namespace mireltest
