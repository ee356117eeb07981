#pragma once
// Ours, beside the CAD host's API: coordinate systems of an assembly and the parts they belong to.

#include <memory>
#include <string>

namespace cad {

class AssemblyDoc;
class Component;

// A coordinate system placed in the assembly (typed) becomes the component's: it keeps its place
// now and follows the component from then on. False when the assembly has no system of that name
// or it belongs to a component already.
bool AttachCoordinateSystem(AssemblyDoc& a, const std::string& name, const std::shared_ptr<Component>& comp);

}  // namespace cad
