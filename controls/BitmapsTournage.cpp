// Names of the turning control's bitmaps: option, direction, approach and retract buttons.

#include "controls/Icones.h"

namespace vek {

std::vector<std::string> NomsBitmapsTournage() {
  std::vector<std::string> n;
  return n;
}

}  // namespace vek
