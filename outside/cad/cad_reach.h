#pragma once
// Ours, beside the CAD host's API: what the recognition asks of the part's solid to know what a
// tool reaches. Part frame, metres.

#include <vector>

namespace cad {

class Face;
class PartDoc;

// Points spread inside a face (about n along each of its parameters), six values each: the
// point and the unit normal there out of the material. Kept with the solid, as are the rays'
// answers below: asked again, they cost nothing.
std::vector<double> FaceSamplePoints(const Face& face, int n);

// Rays given by six values each (a point, then a direction): for each, the distance along the
// unit direction to the first point of the part's solid farther than `from`, or a negative value when
// the ray meets nothing.
std::vector<double> PartRayHits(const PartDoc& part, const std::vector<double>& rays, double from);

// Forgets the samples and the answers kept (the solids' indexes stay): for measuring a first
// asking.
void ForgetReachAnswers();

}  // namespace cad
