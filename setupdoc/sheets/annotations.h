#pragma once
// Parametrised annotations: the items of the chosen sheet format (colAnnot) of one item type
// ("PAGE", "PHASE", "OUTIL", "OPERATION", "FIN") written on the current sheet of the attached
// drawing, texts with the setup-sheet record's values and straight lines. Every note made
// here ends its name with "<VEKOper>"; the record's low marks go down to what was written.
#include <string>

#include "setupdoc/etat.h"
#include "setupdoc/sheets/records.h"

namespace mirel {

// True when every item of the type was handled; a fault reports "Création d'une annotation
// paramétrée" and stops the call.
bool EcrireAnnotations(MirelEtat& etat, const std::string& type, ClassDoc& doc);

// The text of one text item ("" when nothing is written).
std::string TexteItem(const ClassAnnot& a, const std::string& type, const ClassDoc& doc);

// A mark as letters: "A" upper case, "a" lower case, 1 to 702 (A .. Z, AA .. ZZ); other
// formats and other values the plain number.
std::string Repere(int n, const std::string& format);

}  // namespace mirel
