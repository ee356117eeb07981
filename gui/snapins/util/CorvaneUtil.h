#pragma once
// Small routines of the module CorvaneUtil shared by the snap-ins and the dialogs: number text,
// clamp, bit test and vector angle.

#include <string>

namespace corvane {

// Number text of the dialogs and printed documents: three decimals at most, halves away from
// zero, no trailing zeros, "." whatever the locale, "0" before the point below 1, "-" for a
// negative value, no thousands separator. Raises 6 beyond the decimal range (about 7.9e28)
// and for a value that is not a number.
std::string FormatNombre(double x);

// Clamps valeur to [mini, maxi], the upper bound first (mini wins when mini > maxi); the
// caller's variable takes the result too.
double Borne(double& valeur, double& mini, double& maxi);

// True when the power of two of flag is one of the powers that make up value.
bool BitActif(int flag, int value);

// Direction of (dx, dy) in radians in [0, 2*pi), pi taken as 3.14159265358979.
double AngleVecteur(double dx, double dy);

}  // namespace corvane
