#pragma once
// Helpers of the pocket strategies. Internal to the toolpath library.

#include "geometry/ClassGeom.h"

namespace vektrajet {

// Plane distance from (x, y) to the nearest line or arc element of the profiles.
double DistanceAuxProfils(ClassGeom& profils, double x, double y);

}  // namespace vektrajet
