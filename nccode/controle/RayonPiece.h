#pragma once
// A turned part's outside radius along its axis, for the strategies that bring a tool in over
// the part.

#include <functional>
#include <memory>
#include <string>

namespace cad {
class AssemblyDoc;
}

namespace gouge {

// The outside radius (mm) at a Z (mm, the assembly's axis) of the component `composant` as placed
// in the assembly, 0 beside it; the part's section is cut on the first call. Empty when there
// is no such component or it cannot be cut.
std::function<double(double)> RayonExterieurDuComposant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                                        const std::string& composant);

}  // namespace gouge
