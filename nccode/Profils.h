#pragma once
// Profile services of the code generator over profile value lists (eight values a record:
// type, x, y, z, Hauteur, centre x, y, z; a marker record of type -2 or -4 opens a profile).

#include <cstdint>

#include "nccode/PointCN.h"
#include "runtime/values.h"

namespace nc {

// Turns the first profile of the list end for end, in place; later profiles are untouched.
// False after a reported error.
bool Reverse(rt::ValueCollection& colgeom);

// First element of the profile, from the record at value position ideb on, that the segment
// p1 p2 meets: its record position and the meeting point in f; 0 when none; -1 after a
// reported error.
std::int16_t InterDroiteProfil(rt::ValueCollection& colgeom, const point& p1, const point& p2,
                               point& f, long ideb);

struct FormeOutil;

// The turning profile with its grooves bridged (the first pass may split elements of colgeom).
// False after a reported error; cgSG then holds what was appended so far. Where the
// post-processor does not bridge grooves, a roughing contour given its tool's shape is bridged
// over the dips that tool cannot go down or climb out of, and keeps the dips it follows and the
// falls that never come back (its own outline); without a tool it is copied unchanged.
bool ProfilSansGorge(rt::ValueCollection& colgeom, rt::ValueCollection& cgSG, const FormeOutil* outil = nullptr);

}  // namespace nc
