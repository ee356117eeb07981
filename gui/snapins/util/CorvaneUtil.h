#pragma once
// Small routines of the module CorvaneUtil shared by the snap-ins and the dialogs: number text,
// clamp, bit test, vector angle, matrix products, file test, document name; and the module
// state that every command writes (installation folder, simulation object), one copy per
// thread.

#include <memory>
#include <string>
#include <vector>

class classSimul;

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

// 3 x 3 product A . B of two rotations stored row by row (9 values); an array lacking an index
// it reads raises 9.
std::vector<double> ProduitMatrices(const std::vector<double>& a, const std::vector<double>& b);
// M . V for a row-by-row matrix and a vector of 3 values; a missing index raises 9.
std::vector<double> ProduitMatriceVecteur(const std::vector<double>& m, const std::vector<double>& v);

// 1 when a file matches the path (taken through rt::NativePath), 0 when none, -1 on any error
// (an unreadable folder, an invalid path, a right change refused). A read-only file (no owner
// write right) gets that right back when clear is not 0.
int FichierExiste(const std::string& path, int clear);

// The document's name: the text after the last "\" or "/", without a final ".SLDASM" (any
// case); other extensions stay.
std::string NomDocument(const std::string& path);

// Module state, one copy per thread: the installation folder that step D writes (ends with
// the separator) and the simulation object, created on its first reference.
extern thread_local std::string DirInstall;
extern thread_local std::shared_ptr<classSimul> objSimul;

}  // namespace corvane
