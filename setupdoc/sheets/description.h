#pragma once
// Sheet-format descriptions: the file User\Mirel\Mirel.dat of the installation folder holds
// one section per sheet format (page layout, the colour and width tables, the annotations
// drawn on the setup sheets). LireDescriptionFond reads the section of the chosen format
// into colAnnot (the header record first), Couleurs and Epaisseurs.
#include <string>

#include "setupdoc/etat.h"

namespace mirel {

// The value of a key=value line: what follows the first "=" that is not the line's first
// character, blanks removed at both ends; "" without one.
std::string ValeurLigne(const std::string& line);

// Reads the description of the sheet format `choix` ("" when none is chosen: false, nothing
// changed). True when read completely. Reports a missing file, a missing section, a field
// that does not read and a layout that cannot hold its items, and answers false.
bool LireDescriptionFond(MirelEtat& etat, const std::string& choix);

// Upper case of a name (ASCII and Latin-1 letters of UTF-8 text).
std::string Majuscules(const std::string& s);

}  // namespace mirel
