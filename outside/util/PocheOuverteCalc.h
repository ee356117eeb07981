#pragma once
// Clearing of an open pocket at one level: a pocket bounded by walls and by open sides
// (openings) through which the tool may leave the material.
//
// Calculer(profils, D, surep, pas, garde, approche, reserved) -> the number of clearing passes
//   (0 only when no path exists: no closed boundary can be made of the profiles, or the tool
//   does not fit).
//   profils: 0-based profile records (marker, element records): walls (open chains, profile
//     kinds 3 and 4; closed ones, kinds 1, 2 and 6, are islands) and openings (kind 5), all at
//     the pocket's bottom height, in any order and sense.
//   D tool diameter, surep radial allowance, garde approach clearance, approche the distance
//     of the entry point beyond an opening (tool radius + clearance), all in metres; pas the
//     step-over in percent of D. The last argument is not used.
//   The walls and openings are chained end to end into one closed boundary; each opening is
//     pushed out by `approche`, so that the tool clears up to the opening and beyond it by the
//     clearance; the region inside it, islands excepted, is cleared by MultiOffset (first pass
//     at surep + D/2 from the walls, passes pas% of D apart, boundary first, counter-clockwise).
// Trajet() -> the passes as profile records at the bottom height: per pass a marker
//   (-2, 0, 1, 0, 0, 0, 0, 0), the entry point beyond the nearest opening, the closed pass
//   from its vertex nearest that opening round to the same vertex, and the entry point again
//   as exit. When the straight line between that entry point and that vertex would bring the
//   tool nearer than D/2 + surep to a wall or an island, the shortest line that does not, from
//   beyond an opening to a point of the pass, is taken instead; a pass that no such line
//   reaches (shut in behind an island) is entered likewise from a point of a pass already
//   cut, and left out only when no line reaches it at all. Empty when Calculer found nothing.
// MatiereAuDela(f), before Calculer: f(x, y, r) (metres) tells whether the part stands higher
//   than the pocket's bottom within r of (x, y). The part beyond an opening (a ledge rising past it) is then kept
//   out of: the openings are pushed out no further than the nearest material found square to
//   them, within `approche` and the tool's radius and allowance beyond them, and no entry
//   point nor its line to the pass comes nearer that material than D/2 + surep.

#include <functional>
#include <vector>

class PocheOuverteCalc {
public:
  long Calculer(const std::vector<double>& profils, double D, double surep, double pas, double garde,
                double approche, double reserved = 0);
  std::vector<double> Trajet() const { return trajet_; }
  void MatiereAuDela(std::function<bool(double x, double y, double r)> f) { matiere_ = std::move(f); }

private:
  std::vector<double> trajet_;
  std::function<bool(double, double, double)> matiere_;
};
