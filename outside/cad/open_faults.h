#pragma once
// The parts an application's last OpenDoc3 could not read while it opened the rest (at any depth
// of sub-assemblies), and the components a STEP file's translation left out: one line each
// ("<part> : <why>"), empty when the document was read whole. The host names them in a box.
#include <string>
#include <vector>

namespace cad {

class Application;
class Component;
class ModelDoc;

std::vector<std::string>& OpenFaults(const Application& app);

// The parts left out of a component's sub-assemblies, or of an assembly, at any depth, because
// their files could not be read: one line each as above, each file once. Unlike OpenFaults,
// this holds whether the documents were read now or were already open (a sub-assembly loaded
// by another assembly, or inserted before).
std::vector<std::string> PartsLeftOut(const Component& c);
std::vector<std::string> PartsLeftOut(const ModelDoc& doc);

}  // namespace cad
