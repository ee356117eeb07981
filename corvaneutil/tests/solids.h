#pragma once
// Test solids for the measurement services: a part holding a box or a cylinder, saved in a
// folder, ready to be inserted into an assembly.
#include <memory>
#include <string>

#include "cad/cad.h"

namespace servicestest {

// A box part from (x0, y0, z0) to (x1, y1, z1), metres, saved as path.
void SaveBoxPart(cad::Application& app, const std::string& path, double x0, double y0, double z0, double x1,
                 double y1, double z1);

}  // namespace servicestest
