#pragma once
// The complete list of the library's icon and bitmap names (tests check that every name the
// controls form is among them).

#include <string>
#include <vector>

namespace vek {

std::vector<std::string> NomsIcones();
// Bitmaps of the turning control (option, direction, approach and retract buttons).
std::vector<std::string> NomsBitmapsTournage();

}  // namespace vek
