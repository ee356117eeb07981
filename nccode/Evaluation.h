#pragma once
// Evaluation of the definition's numeric expressions and conditions over the generator's
// variables. The caller fills the token list of the module state (Etat().listeTokens).

#include <cstdint>
#include <string>

#include "post/PPDefinition.h"

namespace nc {

// Numeric expression: true and the value, or false and 0 (empty list, domain error reported,
// or run-time error reported; an error in either analysis pass stops the evaluation too).
bool EvalExpression(double& valeur);
// An expression of one token that is a variable or a number carrying its value: its value,
// exactly as EvalExpression gives it. False for any other token (evaluate it in full).
bool ValeurSimple(const PPToken& t, double& valeur);
// Condition: 1 true, 0 false, -1 empty list or error reported.
std::int16_t EvalCondition();
// True when `s` occurs in `t` (exact, case-sensitive); an empty `s` is in every text.
bool Contient(const std::string& t, const std::string& s);

// Reads the leading decimal number of a text (point separator, optional sign); reading stops
// at the first character that cannot continue the number; nothing read gives 0.
double LireNombre(const std::string& s);

}  // namespace nc
