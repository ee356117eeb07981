#pragma once
// The hole-making chain: depths and diameters of hole operations from the entity's cylinders
// and from the operations listed before them.
#include <vector>

#include "runtime/values.h"

namespace oper {

// A listed operation as the chain reads it.
struct OperTrou {
  int Typoper = 0;
  int NumCyl = 0;
};

// Depth (mm) that operation t on cylinder n cuts, after the operations of `avant` (the list rows
// that may come before it); profTrou and profSousBrut receive the depth and the distance from
// the top of the stock (zHautBrut, m). Raises when the geometry lacks the cylinder.
double ProfondeurTrou(const rt::ValueCollection& g, int t, int n, const std::vector<OperTrou>& avant,
                      double zHautBrut, double& profTrou, double& profSousBrut);
// Diameter (mm) of the cylinder that operation t machines.
double DiamTrou(const rt::ValueCollection& g, int t, int n);
// Diameter (mm) of a turned bore on the lathe axis at its narrowest wall, from the bore's
// profile (marker record, then one record a point: radius x, axial z); the points on the axis,
// where a blind bore closes, are no wall. 0 without a wall.
double DiamAlesageTourne(const rt::ValueCollection& g);
// Diameter (mm) of the tap that threads cylinder n: the thread's when the hole describes one;
// else a plain hole, threaded with the tap given (diamTaraud, pitch pas, mm) when it is that
// tap's drill size (D - P within 0.15 P), its own diameter otherwise.
double DiamTaraudage(const rt::ValueCollection& g, int n, double diamTaraud, double pas);
// True when cylinder n of the hole ends on a flat face (a flat-bottomed bore or the shoulder of
// a counterbore), which a pointed drill of its diameter would cut into.
bool CylindreSurPlat(const rt::ValueCollection& g, int n);
// 2 when an operation before the counterbore machines a deeper cylinder, else 4. lignes: the
// whole list's count of rows.
int LamageSansPercage(const std::vector<OperTrou>& avant, int lignes, int n);

}  // namespace oper
