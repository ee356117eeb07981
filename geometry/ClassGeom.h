#pragma once
// The profile class of the toolpath library: profiles of lines and arcs stored as 8-value
// records in one flat 1-based collection of Doubles, colGeom.
//
// Record layout (values [0] to [7]):
//   marker (-2 or -4)   opens a profile: [1] shape code, [2] profile kind (1 closed ccw,
//                       2 closed cw, 3/4 open, 101..104 turning), [3] origin, [4] writer's
//                       value, [5] element of the chosen start, [6] its position in percent,
//                       [7] writer's value
//   continuation (-3)   stands where a marker would, opens no profile
//   element (0, 1, -1)  one vertex: kind of the element leaving it (0 line, 1 ccw arc, -1 cw
//                       arc), x, y, z, Hauteur, centre x, y, z
// Element k of a profile runs from vertex k to vertex k+1; a closed profile repeats its first
// vertex as its last.
//
// Members that trap errors report through rt::ErrorBox with their own step text and return
// their failure result; the small access members trap silently. Each family of members lives
// in its own source file (ClassGeom_<family>.cpp).

#include <memory>
#include <string>
#include <vector>

#include "geometry/ClassPoint.h"
#include "runtime/values.h"

namespace vektrajet {

class ClassGeom;
using GeomPtr = std::shared_ptr<ClassGeom>;

class ClassGeom {
public:
  ClassGeom();

  // The profile record collection. Callers may read and edit it directly and may replace it.
  rt::Values colGeom;

  // ---- storage and access (ClassGeom_records.cpp) ----
  void Add(double dbl);
  // Value i; 0 above the count; below 1 raises error 9.
  double item(long i);
  // Replaces value index; appends above the count; nothing below 1.
  void Modif(long index, double newVal);
  bool Point(ClassPoint& pt, int elem, int profil);
  bool Centre(ClassPoint& pc, int elem, int profil);
  long DerPoint(ClassPoint& pt, int profil);
  long AvDerPoint(ClassPoint& pt, int profil);
  double Hauteur(int elem, int profil);
  int TypeElem(int elem, int profil);
  // The profile kind (value [2] of the marker); 0 when absent.
  int typegeom(int profil);
  long IndexProfil(int profil);
  bool Reverse(int profil);
  int NbProfil();
  int NbPoints(int profil);
  void AddVertex(double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                 double d8);
  void AddEnd(const std::vector<double>& tb, int profil);
  void AddStart(const std::vector<double>& tb, int profil);
  void DeplZ(double z, int profil);

private:
  // ---- lookups shared by every family ----
  long IndexElem(int elem, int profil);
  bool IsMarker(long i);  // value i is -2 or -4
  rt::ValueCollection& col() { return rt::Obj(colGeom); }
  double v(long i) { return col().Item(i); }  // raw value, error 9 outside the collection
};

}  // namespace vektrajet
