#pragma once
// Motion coders and drilling cycles.

#include <string>

#include "runtime/values.h"

struct ModeleOperation;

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
// Before the start of a groove finishing operation (its start syntax, which switches the radius
// compensation on): when its toolpath finishes the groove flank by flank, the first flank's
// corrector (the tool's second, when it has one) becomes the one to call (8091) and its side of
// compensation the other one (8083 negated). True when the toolpath has two flanks.
bool PreparerFinitionGorge(const rt::ValueCollection& l);
bool CodageFiletage(rt::ValueCollection& l);
// Why a threading operation cannot be coded at its pitch ("" when it can, or for any other
// type): a pitch of 0 or below would be written as it stands (G76 ... F-1.5) or divide by zero
// in the definition's words.
std::string RefusPasFiletage(const ModeleOperation& op);

}  // namespace nc
