#pragma once
// The STEP translator's second half: the product structure, names and solids of the file as
// read (Open CASCADE's document libraries), the analytic conversion, and the result written.
// Built as a module of its own, which the translator loads while it checks and reads the file:
// the document libraries bring Open CASCADE's view and image libraries with them, which take
// longer to load than anything the translator does before its reading.

#include <string>

class Interface_InterfaceModel;

// The entry point's name in the module, and its type: the file `step` as read into `model`
// translated into the folder `out` (see ardelstep.cpp). Gives "" when the result is written,
// else the reason of the refusal. Never throws.
constexpr const char* kStepDocumentEntry = "ArdelStepDocument";
using StepDocumentEntry = std::string (*)(Interface_InterfaceModel* model, const char* step, const char* out);
