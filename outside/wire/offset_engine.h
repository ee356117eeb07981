#pragma once
// The planar offset engine behind LintraOffset: exact lines and arcs in the XY plane.
//
// Method: every element is offset to its side (lines stay lines, arcs keep their centre), the
// convex corners get a round join centred on the source vertex (or, on request, the two
// tangents extended to their intersection), all pieces are split at their mutual
// intersections (a sweep over their boxes), the pieces closer than |d| to the source are
// dropped (a grid over the source answers the distance queries) and the rest is stitched end to
// start into chains. Open chains also get their end circles and their other-side offsets as
// cutters, so that no piece runs past the end of the chain unnoticed.

#include <memory>
#include <vector>

#include "wire/Lintra.h"

namespace lintra::engine {

struct V2 {
  double x = 0, y = 0;
};

// A line (sw == 0) or an arc about c of radius r with signed sweep sw (positive
// counter-clockwise). Full circles have a == b and |sw| = 2*pi.
struct Seg {
  V2 a, b;
  V2 c;
  double r = 0;
  double sw = 0;
  bool cornerMiddle = false;  // first half of a round corner (see lintra::Element)
  bool IsArc() const { return sw != 0; }
};

struct Path {
  std::vector<Seg> segs;
  bool closed = false;
};

// Geometry helpers shared with the utility classes.
double SegLength(const Seg& s);
V2 SegAt(const Seg& s, double t);
V2 StartTangent(const Seg& s);
V2 EndTangent(const Seg& s);
double DistanceToSeg(const V2& p, const Seg& s);
double SignedArea(const Path& p);
// True when p lies inside the closed path (either sense).
bool Inside(const V2& p, const Path& loop);
// The same path run the other way.
Path Reversed(const Path& p);
// Points where two elements meet (touching ends included).
std::vector<V2> Intersections(const Seg& s1, const Seg& s2);

// Wire <-> paths. The z of the first vertex is returned in *z (0 for an empty wire).
std::vector<Path> PathsOfWire(const LintraWire& w, double* z);
std::shared_ptr<LintraWire> WireOfPaths(const std::vector<Path>& paths, double z);

// Closed loops at signed distance d (positive to the left of travel). Convex corners that turn
// by more than roundAbove (radians) get a round join, the others are extended along their
// tangents to the intersection (0: every corner round).
std::vector<Path> OffsetLoops(const std::vector<Path>& loops, double d, double roundAbove = 0);
// One-sided offset of open chains; the pieces that survive, in the order of the source.
std::vector<Path> OffsetChains(const std::vector<Path>& chains, double d, double roundAbove = 0);
// The raw offset of one path: offset elements and corner joins in order, joined by straight
// moves where they do not meet, loops and crossings kept.
Path RawOffset(const Path& p, double d, double roundAbove = 0);
// A path as 8-value profile records (kind, x, y, z, 0, centre x, y, z), the last record its end.
void AppendRecords(const Path& p, double z, std::vector<double>& out);
// A profile's element records (from the first vertex on) as a path; arcs take their radius
// from the centre to their start.
Path PathOfRecords(const double* rec, size_t count);
// Zero-length elements, zero-radius arcs and local loops removed, collinear lines and
// co-circular arcs merged.
Path CleanPath(Path p);

}  // namespace lintra::engine
