#pragma once
// The parts an application's last OpenDoc3 could not read while it opened the rest (at any depth
// of sub-assemblies), and the components a STEP file's translation left out: one line each
// ("<part> : <why>"), empty when the document was read whole. The host names them in a box.
#include <string>
#include <vector>

namespace cad {

class Application;

std::vector<std::string>& OpenFaults(const Application& app);

}  // namespace cad
