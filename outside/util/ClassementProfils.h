#pragma once
// Relation of two closed profiles of a sketch (lines and arcs).
//
// Classer(profil1, profil2): each a 0-based array holding one profile's marker record and
// its element records. Returns 2 when the second profile lies inside the first, 3 when the
// first lies inside the second, 0 when neither contains the other (apart, crossing, or the
// same outline). Profiles that share vertices or whole edges are judged by the parts of
// their outlines that are not shared. A profile that is not closed, or has fewer than two
// elements, gives 0.

#include <vector>

class ClassementProfils {
public:
  long Classer(const std::vector<double>& profil1, const std::vector<double>& profil2) const;
};
