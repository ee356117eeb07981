#pragma once
// Program-wide routines of the setup documentation program: points between the general
// frame and a transform's local frame, 3x3 determinant, solution and inverse, and the two
// number texts that everything written into the drawing uses. Pure functions.
//
// A transform holds 13 values: 0-8 the rotation row by row, 9-11 the translation, 12 the
// scale (metres). Points are 3 values, matrices 9 values row by row; results are written
// into arrays the caller supplies.
#include <string>

namespace mirel {

// General frame to local frame: the scale divided out, the translation taken off, the
// rotation applied transposed. A scale of 0 reports "Transformation d'un point : général
// vers pièce" and answers false.
bool PointVersLocal(const double p[3], const double T[13], double r[3]);
// Local frame to general frame, added to what r holds on entry (pass zeros for the plain
// transform). False, silently, when the rotation part is singular.
bool PointVersGeneral(const double p[3], const double T[13], double r[3]);
double Determinant3x3(const double M[9]);
// Cramer's rule; false, x untouched, when |det| < 1e-6.
bool Resoudre3x3(const double M[9], const double b[3], double x[3]);
bool Inverse3x3(const double M[9], double Minv[9]);

// Number to 3 decimals at most (halves away from zero), point separator, "0" before the
// point below 1: 0.5 "0.5", -1.23456 "-1.235", -0.0004 "0".
std::string NombreTexte(double x);
// Number with the format "W.D" (W integer digits padded with at most six zeros, D decimals,
// halves to the even neighbour); kind "P" blanks values below 1e-6. A format whose first or
// third character is not a digit reports "Formatage nombre" and gives "".
std::string NombreFormate(double x, const std::string& format, const std::string& kind);

// Halves to the even neighbour at `decimals` places.
double ArrondiPair(double x, int decimals);

}  // namespace mirel
