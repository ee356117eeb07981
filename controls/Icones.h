#pragma once
// The library's icon and bitmap names. NomsIconesListe is the list the icon generator draws
// (no Qt); NomsIcones gives the names the library holds as resources.

#include <string>
#include <vector>

namespace vek {

std::vector<std::string> NomsIconesListe();
// Bitmaps of the turning control (option, direction, approach and retract buttons).
std::vector<std::string> NomsBitmapsTournage();
// The names of the library's resources, in capitals.
std::vector<std::string> NomsIcones();

}  // namespace vek
