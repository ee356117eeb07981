#pragma once
// Small helpers for building profile records in the toolpath procedures. Internal to the
// toolpath library.

#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"

namespace vektrajet {

// A straight record at p: (0, p, 0, 0, 0, 0).
inline void Droite(std::vector<double>& tb, const ClassPoint& p) {
  tb.insert(tb.end(), {0, p.x, p.y, p.z, 0, 0, 0, 0});
}
// A straight record at (p.x, p.y, z).
inline void DroiteZ(std::vector<double>& tb, const ClassPoint& p, double z) {
  tb.insert(tb.end(), {0, p.x, p.y, z, 0, 0, 0, 0});
}
// An arc record leaving p about c (type 1 counter-clockwise, -1 clockwise).
inline void ArcDe(std::vector<double>& tb, double type, const ClassPoint& p, const ClassPoint& c) {
  tb.insert(tb.end(), {type, p.x, p.y, p.z, 0, c.x, c.y, c.z});
}

// The point at an angle and a distance from p (p's z).
inline ClassPoint PolarDe(const ClassPoint& p, double ang, double dist) {
  ClassPoint q;
  q.Polar(p, ang, dist);
  return q;
}

// p with another z.
inline ClassPoint AvecZ(const ClassPoint& p, double z) { return ClassPoint(p.x, p.y, z); }

// Inserts values right behind the value at position pos (0: in front of the collection).
void InsererApres(ClassGeom& cg, long pos, const std::vector<double>& vals);

// Inserts every value of piece right behind the last record of profile profil of cg.
void InsererFinProfil(ClassGeom& cg, ClassGeom& piece, int profil);

// Removes every value of cg.
void Vider(ClassGeom& cg);

// Appends every value of src to cg.
void AjouterTout(ClassGeom& cg, ClassGeom& src);

// First point, last point and the travel directions at the ends of a profile.
ClassPoint PremierPoint(ClassGeom& cg, int profil);
ClassPoint DernierPoint(ClassGeom& cg, int profil);
// Direction leaving the first point (error 5 when the profile has no first element).
double AngleDepart(ClassGeom& cg, int profil);
// Direction arriving at the last point.
double AngleArrivee(ClassGeom& cg, int profil);

}  // namespace vektrajet
