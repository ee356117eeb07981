// Stand-in for the reading of the turning profiles while it is not in the build: no profile
// is prepared, and the turning cycles code their moves instead.

#include "nccode/Coders.h"

namespace nc {

void LectureProfils() {}

}  // namespace nc
