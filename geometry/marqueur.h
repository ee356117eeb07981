#pragma once
// Values of a profile's marker record that the recognition writes and the strategies and the
// approach dialog read. Header only: no library to link.

namespace vektrajet {

// Marker value [5] (the start) or [6] (the end) of an open profile: that end of the profile
// stands against material (a wall at an inner corner). The contour stops the tool short of it
// by its radius and the allowance, and comes in and out there across the wall, not along it.
// A closed profile keeps its chosen start in these values (an element number from 1, a
// percentage from 0): a negative value is never one of those.
// Material standing beside the line a distance e (metres, below 1) beyond the end, off the wall
// into the air within the band the side of a tool sweeps rather than on its line, is marked
// kBoutContreMatiere - e: the contour stops the tool its radius and the allowance short of where
// that material starts, the end itself when that material is nearer, its run-on past the end
// otherwise.
constexpr double kBoutContreMatiere = -1;
// Material standing further off the wall than that band, where a lead leaving the wall past
// the end would run (a step of the part well in front of the wall), adds kAuLarge: the run-on
// then keeps to the band, where nothing stands nearer than e, and leaves the wall across it.
constexpr double kAuLarge = -1;

// Marker value [5] of a closed profile written not machined (kind 5) beside walls contoured
// alone: another outline of the floor those walls stand on (the island of a pocket whose
// outline is contoured, the pocket's outline round an island contoured). The contour keeps its
// leads clear of it, as of the entity's own walls, and cuts nothing along it.
constexpr double kProfilVoisin = -9;

// The profile whose marker record starts at value m of g is such a neighbouring outline.
template <class G>
bool ProfilVoisin(const G& g, long m) {
  return g.Item(m + 2) == 5 && g.Item(m + 5) == kProfilVoisin;
}

// The end (0 start, 1 end) of an open profile whose marker record starts at value m of g is
// marked as standing against material.
inline bool MarqueContreMatiere(double v) { return v <= kBoutContreMatiere && v > kBoutContreMatiere + 2 * kAuLarge; }

// The mark of material starting e beyond an end beside its line (au large: material further off
// the wall within the reach of a lead).
inline double MarqueBout(double e, bool auLarge) { return kBoutContreMatiere - e + (auLarge ? kAuLarge : 0); }

// Marker value [7] of walls contoured alone (entity kinds 1 and 3) taken in for an inner
// corner's round picked alone: that round's radius (metres). The contour turns round the corner
// at the cutter's radius: a cutter of a wider radius never touches the face picked.
template <class G>
double RayonCongeChoisi(const G& g, long m) {
  const double kind = g.Item(m + 1), v = g.Item(m + 7);
  return (kind == 1 || kind == 3) && v > 0 && v < 1 ? v : 0;
}

template <class G>
bool BoutContreMatiere(const G& g, long m, int bout) {
  return MarqueContreMatiere(g.Item(m + 5 + bout));
}

// How far beyond that end the material starts beside its line (metres): 0 on the end itself.
template <class G>
double EcartContreMatiere(const G& g, long m, int bout) {
  const double v = g.Item(m + 5 + bout);
  return kBoutContreMatiere - v + (v <= kBoutContreMatiere + kAuLarge ? kAuLarge : 0);
}

}  // namespace vektrajet
