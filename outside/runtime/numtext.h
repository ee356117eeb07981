#pragma once
// Number text of the original runtime, independent of the machine's locale.

#include <string>

namespace rt {

// Str: a blank before a number that is zero or positive, "-" before a negative one; "." as
// decimal separator; up to 15 significant digits without trailing zeros; no zero before the
// point below 1 (" .25", "-.001"); exponent form outside 1E-05 <= |v| < 1E+15
// (" 1E-05", " 1.23456789012346E+17").
std::string Str(double v);
// CStr of a number: the same text without the leading blank of non-negative numbers.
std::string CStr(double v);
// A number as the messages of our boxes write it (a position, a size, a depth): to the
// thousandth, with its 0 before the point ("0.5", "-0.25", as the dialogs write numbers), never
// "-0"; CStr's text otherwise.
std::string TexteNombre(double v);

// Val: the lenient reader. Blanks, tabs and line feeds are skipped wherever they stand; the
// longest leading part that forms a decimal number (sign, digits, ".", digits, exponent with
// E or D) is converted and the rest ignored; no number at all gives 0. "1,5" reads 1.
// A leading "&H" or "&O" reads a hexadecimal or octal whole number ("&H1F" 31, "&O17" 15,
// "&HFFFF" -1 as a 16-bit literal); one beyond 32 bits raises 6.
double Val(const std::string& s);

// Strict reading of a whole text as a number (blanks around it allowed): false when the text
// is not exactly one decimal number.
bool ParseNumber(const std::string& s, double& out);

}  // namespace rt
