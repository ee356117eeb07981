#pragma once
// The syntax emitter: writes a syntax of the definition word by word into the current NC line,
// and the word formatting routines.

#include <cstdint>
#include <memory>
#include <string>

#include "post/PPDefinition.h"

namespace nc {

// Emits the syntax at a position of the definition's syntaxes: 0 failure, -1 no variant
// applies (nothing written), -1 (true) or 0 (false) from EvaluationSyntaxe otherwise.
std::int16_t RechercheSyntaxe(int position);
bool EvaluationSyntaxe(PPSyntax& s, int numero);
// Whether a condition or an expression reads the compensation side V8083.
bool LitCorrection(const PPTokens& t);
// Finds the word object of a word number.
bool RechercheMot(int numero, std::shared_ptr<PPWord>& mot);
// Evaluates one word and appends it to the current line.
bool EvaluationMot(PPWord& w);

std::string FormatNumerique(double v, int decimales, int suffixe, int zeros, int signe);
std::string FormatAlpha(const std::string& t, int longueur, int cadrage);
std::string FormatDecimal(double v, int decimales);
bool EstNumerique(const std::string& t);
void PositionPrecedente();
bool PlaceConnue();

// Digits of a non-negative number in plain decimal notation: 15 significant digits, point as
// separator, no exponent, no trailing zeros, no zero before the point (".5").
std::string TextePlain(double a);

}  // namespace nc
