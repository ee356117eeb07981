#pragma once
// Motion coders and drilling cycles.

#include "runtime/values.h"

namespace nc {

bool CodageDeplacement(rt::ValueCollection& l, int syntaxe);
bool CodageInterpolationCirculaire(int syntaxe);
bool CodageInterpolationHelicoidale();
bool CycleFixe(int typoper);
bool CodagePercageTrouCentre(rt::ValueCollection& l);
// Turning time of a toolpath coded move by move.
void CalculTempsTournage(rt::ValueCollection& l);

// Turning coders.
bool CodageEbaucheParaxiale(rt::ValueCollection& l);
bool CodageFinitionProfil(rt::ValueCollection& l);
bool CodagePochageGorge(rt::ValueCollection& l);
bool CodageDefoncageGorge(rt::ValueCollection& l, rt::ValueCollection& l2);
bool CodageFinitionGorge(rt::ValueCollection& l);
bool CodageFiletage(rt::ValueCollection& l);

}  // namespace nc
