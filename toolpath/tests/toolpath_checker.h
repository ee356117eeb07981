#pragma once
// Checks of a toolpath in profile record layout, shared by the tests of every strategy.
//
// A toolpath is a collection of 8-value records: markers (type -2 to -6) open profiles and
// pieces; a vertex record's type and centre describe the element that leaves its point for the
// next vertex record (0 line, 1 arc counter-clockwise, -1 arc clockwise, 7 helix). Elements
// never cross a marker. Every check returns a list of faults in words; empty means sound.

#include <array>
#include <string>
#include <vector>

#include "runtime/values.h"

class ModeleOperation;

namespace toolpath_check {

using Record = std::array<double, 8>;

// The plane the paths lie in: XY (milling: arcs about Z), or ZX (turning values: x the radius,
// z the axis, y 0; arcs are judged with z as the first and x as the second coordinate, the
// working plane of the turning strategies). In ZX the samples and distances below are given
// in (z, x, y) order.
enum class Plan { XY, ZX };

// A collection from records (test fixtures).
rt::Values Build(const std::vector<Record>& records);
// Marker -2 of the given kind, then the records.
std::vector<Record> Profile(int kind, const std::vector<Record>& vertices);
inline Record Line(double x, double y, double z = 0) { return {0, x, y, z, 0, 0, 0, 0}; }
inline Record Arc(int sense, double x, double y, double cx, double cy, double z = 0) {
  return {static_cast<double>(sense), x, y, z, 0, cx, cy, z};
}

// Whole records, a marker first, known types, every arc's centre as far from its end as from
// its start (within tol, XY), no arc beyond a half turn, and every helix ending on its circle
// where its drop per turn brings it.
std::vector<std::string> CheckStructure(const rt::ValueCollection& c, double tol = 1e-6,
                                        Plan plan = Plan::XY);

// A continuation piece (-3) starts where the path before it stops (within tol, 3-D).
std::vector<std::string> CheckJoins(const rt::ValueCollection& c, double tol = 1e-6,
                                    Plan plan = Plan::XY);

// The Z levels (metres) of the passes from the top down to the last, by the pass formula:
// depth p below the profile's Z (negative depth: the profile is the top), through: p + overrun
// and no last pass of its own; otherwise the bottom stock and the last pass come off p;
// n = 0 without a depth of cut, else p / passe rounded up unless its fraction is below 0.01.
struct PassInput {
  double zProfil = 0;     // m
  double profondeur = 0;  // mm
  double passe = 0;       // mm
  double derPasse = 0;    // mm
  double depasse = 0;     // mm
  double surepZ = 0;      // mm
  bool through = false;
};
std::vector<double> ExpectedLevels(const PassInput& in);

// Z of every vertex, distinct within tol, from the highest down.
std::vector<double> DistinctZ(const rt::ValueCollection& c, double tol = 1e-7);

// A point of the path.
struct Sample {
  double x, y, z;
};
// Points along every element (helices along their turns), at most step apart (ends
// included), in order.
std::vector<Sample> SamplePath(const rt::ValueCollection& c, double step, Plan plan = Plan::XY);

// Plane distance from (x, y) to the nearest element of the collection's profiles.
double DistanceToPath(const rt::ValueCollection& c, double x, double y, Plan plan = Plan::XY);

// No gouge: every sample of the centre path below zMax keeps at least `clearance` - tol from
// the machined profile (clearance = tool radius + wall allowance).
std::vector<std::string> CheckNoGouge(const rt::ValueCollection& centre,
                                      const rt::ValueCollection& machined, double clearance,
                                      double zMax, double step = 2e-4, double tol = 1e-6,
                                      Plan plan = Plan::XY);

// The largest plane distance from a sample of `profile` to the centre path, less `clearance`:
// about 0 when the tool reaches every point of the profile.
double MaxGap(const rt::ValueCollection& profile, const rt::ValueCollection& centre,
              double clearance, double step = 2e-4, Plan plan = Plan::XY);

// The same values in the same order.
bool SameValues(const rt::ValueCollection& a, const rt::ValueCollection& b);

// ---- Both toolpaths of an operation ----
// A milling strategy stores two toolpaths: colTrajet, the path the NC program is coded from
// (for contouring, helical interpolation and interpolated holes the contour, which a control
// offsets by the tool radius under compensation), and colTrajet2, the tool-centre path (what
// the tool does, and what a compensating control must reproduce); the other strategies store
// the tool-centre path in both. Each check below judges both collections, every fault named
// after its collection.

// CheckStructure and CheckJoins of colTrajet and of colTrajet2; neither may be empty, and the
// two open the same number of profiles (the passes of one pair, built together).
std::vector<std::string> CheckStructure(const ModeleOperation& op, double tol = 1e-6,
                                        Plan plan = Plan::XY);

// No gouge by the tool-centre path colTrajet2 (clearance = tool radius + wall allowance), and
// by colTrajet too unless the operation's type stores the contour there.
std::vector<std::string> CheckNoGouge(const ModeleOperation& op,
                                      const rt::ValueCollection& machined, double clearance,
                                      double zMax, double step = 2e-4, double tol = 1e-6,
                                      Plan plan = Plan::XY);

}  // namespace toolpath_check
