#pragma once
// Angle-limited offset of one profile, for the contour-finishing turning strategy.
//
// Calculer(profil, dec, angLim, sens, ElimineBoucle, out) -> 1 on success, 0 otherwise.
//   profil: a 0-based array: the profile's marker record, then its element records (kind,
//           x, y, z, Hauteur, centre x, y, z), as the profile class hands it over; records of
//           eight zeros after the last vertex (left by a continuation record) are ignored.
//   Side: the distance to the left of travel is dec x sens x s, with s taken from the profile
//           kind in the marker's [2]: -1 for 1 and 3 (as the general profile offset has it),
//           -1 for 101 and 104 and +1 for 102 and 103 (the offset side of the turning profile
//           kinds), +1 for any other kind. With a positive dec, sens +1 thus moves a turning
//           profile away from the material, towards the tool-nose centre, and sens -1 back.
//   angLim (degrees): a convex corner that turns by more than angLim gets an arc of radius
//           |dec| about the vertex; a smaller one is extended to the intersection of the two
//           offset elements (their tangents for arcs).
//   ElimineBoucle: 1 removes the local loops (the parts nearer to the profile than |dec|,
//           as the offset engine trims them); 0 keeps the raw offset with its loops.
//   out:    the offset as profile records: a marker (-2, then the input marker's [1] to [7])
//           and the element records, the last one the end vertex; one profile per piece when
//           the offset falls apart. The z of the records is the first vertex's z.
// A profile with fewer than two vertices, a non-finite value or an offset that leaves nothing
// gives 0 and an empty out.

#include <vector>

class DecalageProfil {
public:
  long Calculer(const std::vector<double>& profil, double dec, double angLim, int sens,
                int ElimineBoucle, std::vector<double>& out) const;
};
