#pragma once
// Geometry of the approach dialog's previews, without a view: each builder returns the object
// the dialog hands to its view, an array of Doubles in the profile record layout (a marker
// record -2 with zeros, then one record per point: kind, x, y, z, 0, centre x, y, z).
//
// A chosen point is (segment, posit): segment s of profile `profil` runs from point s to point
// s + 1 (points numbered from 1 after the marker), posit is a whole percent of it measured from
// its start. Lengths in metres, angles in radians. deport is the offset side: the normal on
// that side is the travel direction turned by deport x 90 degrees (1 left, -1 right).
//
// These are the dialog's own previews; ClassTraj's members of the same names build wires.
// Errors (a profile or segment that does not exist, a floating-point fault) raise
// rt::RuntimeError; the dialog's procedures trap them.

#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"

namespace oper {

// A point of a profile and the direction of travel there.
struct PointDeProfil {
  vektrajet::ClassPoint M;
  double theta = 0;
};

// Position rule: an approach at 100 % of a segment is taken at 0 % of the next one (segment 1
// after the last); a retract at 0 % of a segment at 100 % of the previous one (the last segment
// before segment 1). nbPoints is the profile's point count.
void RegleApproche(int& segment, int& posit, int nbPoints);
void RegleDegagement(int& segment, int& posit, int nbPoints);

// The point at posit % of segment and the direction of travel there; a segment whose ends
// coincide is a whole circle when it is an arc.
PointDeProfil PointSurSegment(vektrajet::ClassGeom& cg, int segment, int posit, int profil);

// Radius of the normal preview when tool radius and clearance are both 0, metres.
inline constexpr double kRayonNormalMini = 0.005;

// The tool's outline at the start of the profile, on the offset side: a whole ccw circle of
// radius diam / 2 through the first point, drawn at z 0 (24 values).
std::vector<double> ObjetOutil(vektrajet::ClassGeom& cg, double diam, int deport, int profil);
// A straight approach (accostage true) or retract along the normal on the offset side, as long
// as the tool radius plus the clearance (24 values).
std::vector<double> ObjetAccostNormal(vektrajet::ClassGeom& cg, int segment, int posit, double garde,
                                      double diam, int deport, int profil, bool accostage);
// A tangent approach: a line from the arc's centre, then an eighth of a turn arriving at the
// point along the travel direction (32 values).
std::vector<double> ObjetAccostTg(vektrajet::ClassGeom& cg, int segment, int posit, double garde,
                                  double diam, int deport, int profil);
// The matching tangent retract, stored from its end back to the point (32 values).
std::vector<double> ObjetDegageTg(vektrajet::ClassGeom& cg, int segment, int posit, double garde,
                                  double diam, int deport, int profil);

}  // namespace oper
