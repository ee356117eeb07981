#pragma once
// Axial drilling in turning: the diameter and depths a tool reaches in the selected bore.
#include "model/modele.h"
#include "runtime/values.h"

namespace oper {

// Writes SurepPlonge (cone length, m), Diam, Profondeur and ProfFilet (mm) into op and returns
// the shape and contact code (base 110/120/130, +100 on the tool's radius, plus a digit).
// D, D2: tool and flat-end diameters (mm); A: point angle (degrees). Raises on a selection of
// fewer than 12 values or an impossible geometry.
int ProfondeurPercage(const rt::ValueCollection& sel, ModeleOperation& op, double D, double D2, double A);

}  // namespace oper
