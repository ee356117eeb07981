#pragma once
// Helpers of the pocket strategies. Internal to the toolpath library.

#include <vector>

#include "geometry/ClassGeom.h"

namespace vektrajet {

// Plane distance from (x, y) to the nearest line or arc element of the profiles.
double DistanceAuxProfils(ClassGeom& profils, double x, double y);

// A pocket's outline round a rib lower than the pocket, standing from its wall, carries the
// rib's corners away from the wall (its vertices) with the rib's height above the bottom,
// below the pocket's own (hPoche, that of the outline's first corner); above the rib the
// outline runs straight past them, along the wall behind.
// The heights of the exterior's (first profile's) corners lower than hPoche; none when its
// first or last corner is one of them (no outline there to run past them).
std::vector<double> CoinsBas(ClassGeom& travail, double hPoche);
// A copy of the profiles with the exterior run straight past its low corners no higher than
// haut above the bottom.
ClassGeom SansCoinsBas(ClassGeom& travail, double hPoche, double haut);

}  // namespace vektrajet
