#pragma once
// Small pieces shared by the groove strategies (pocketing, plunge roughing, form grooves and
// groove finishing). Working plane of the turning strategies: x axial, y radius, metres.

#include <initializer_list>
#include <memory>
#include <string>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"
#include "model/modele.h"
#include "runtime/values.h"

namespace vektrajet {
class ClassTraj;
}

namespace vektrajet::groove {

// Point of the record at value index i (x at i + 1, y at i + 2); 0 past the end.
ClassPoint RecPt(ClassGeom& cg, long i);
// First point and last point of profile 1.
ClassPoint First(ClassGeom& cg);
ClassPoint Last(ClassGeom& cg);

// Keeps the values up to the record at b (b + 7) and makes its element a plain line.
void CutAfterRecord(ClassGeom& cg, long b);
// A new profile: the marker of cg and every value from index b to the end.
void CopyFrom(ClassGeom& cg, long b, ClassGeom& dst);
// Appends the values of src from index `from` to the end.
void AppendValues(ClassGeom& dst, ClassGeom& src, long from);
// Removes every value after the marker record.
void KeepMarker(ClassGeom& cg);
// Moves every point (and arc centre) from value index 9 on by (dx, dy).
void Shift(ClassGeom& cg, double dx, double dy);
// A line record at (x, y) inserted as the new first point of profile 1.
void PtFirst(ClassGeom& cg, double x, double y);

// The profile an offset returned; error 91 when it gave no object.
ClassGeom& Need(const GeomPtr& g);

// Stores one path into both output slots of the operation.
void StoreOne(ClassTraj& traj, ModeleOperation& op, ClassGeom& path);
// Stores the first path into FilTrajet / colTrajet and the second into FilTrajet2 /
// colTrajet2 (the wires first, then the values).
void StoreTwo(ClassTraj& traj, ModeleOperation& op, ClassGeom& path1, ClassGeom& path2);

// Code among a list.
bool In(int code, std::initializer_list<int> list);

// Radius (m) at which a radial groove is approached: `garde` (m) beyond the material over its
// mouth, so that the tool reaches the groove's axial position clear of the material and its
// first plunge starts in the air. bord: the mouth's radius (m); sens: +1 an outside groove,
// -1 a groove in a bore; Diambrut: the bar's diameter (mm, 0 unknown), which stands above the
// mouth wherever the part has not been turned down there yet.
double NiveauApproche(double bord, int sens, double garde, double Diambrut);

}  // namespace vektrajet::groove
