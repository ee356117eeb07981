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

#include <array>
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

  // ---- profile text file (ClassGeom_file.cpp) ----
  void Save(const std::string& nomfich);
  void Load(const std::string& nomfich);

  // ---- overlap of closed profiles (ClassGeom_overlap.cpp) ----
  // The piece that runs on past the start for the length rec (behind a -3 record); empty
  // when rec is below 0.0001 or on failure. ptSuiv receives the point after the cut.
  GeomPtr Recouvre(double rec, ClassPoint& ptSuiv, int profil);
  // (element, percent) where an overlap of length rec starting at (nsegA, posA) ends.
  std::array<long, 2> FinRecouvre(long nsegA, int posA, double rec, int profil);

  // ---- start point (ClassGeom_start.cpp) ----
  bool Origine(bool retourne, int profil);
  bool OrigineSurSommet(const ClassPoint& p0, int profil);
  void InserePt(std::vector<double>& pt, int profil);

  // ---- point on profile and tangent directions (ClassGeom_tangent.cpp) ----
  // Tangent directions are radians; 1000 where no element arrives or leaves.
  long IsOnProfil(const ClassPoint& pt, int profil);
  std::array<double, 2> AngOnPt(int elem, int profil);
  std::array<double, 2> AngleAuPoint(const ClassPoint& pt, int profil);

  // ---- copies and passes (ClassGeom_copies.cpp) ----
  void copie(ClassGeom& cgBase, double Plonge, double Remonte, double dz, bool NewProfil,
             int profil);
  void AjoutProfil(ClassGeom& cgBase, double dz, double gzAvant, double gzApres, int profil);
  void CopiePasse(ClassGeom& cgBase, double gardAcc, double dz, double diam, int profil);
  void Insere(ClassGeom& cgeo, int profil);
  void Supprime(int profil);

  // ---- closure, containment and check (ClassGeom_closure.cpp) ----
  bool IsClose(int profil);
  // -2 missing or open, 0 outside, 1 inside (ccw about the point), -1 inside (cw).
  int IsIn(const ClassPoint& pt, int profil);
  void VerifProfil();

  // ---- line-profile intersections and extreme point (ClassGeom_lineinter.cpp) ----
  std::shared_ptr<ClassPoint> PtExtreme(double ang, int profil);
  int InterLP(const ClassPoint& pt1, const ClassPoint& pt2, ClassPoint& ptInter1,
              ClassPoint& ptInter2, int profil);
  int InterLP1(const ClassPoint& pt1, const ClassPoint& pt2, ClassPoint& ptInter, long ideb);

  // ---- orientation and shape tests (ClassGeom_shape.cpp) ----
  // 1 / -1 closed ccw / cw, 11 / -11 open (sense once closed by a line), 0 none.
  int sens(int profil);
  bool EstDroite(int profil);
  void ScinderArc(int profil);
  // 1 outer, -1 inner, -2 no answer.
  int ProfilEstExter(int profil);

  // ---- profile-profile intersection (ClassGeom_profinter.cpp) ----
  // Appends x, y, z of every crossing to colcoord; returns its count / 3, -1 on error.
  int InterPP(ClassGeom& cgeom2, const rt::Values& colcoord);

  // ---- bounding box and nearest point (ClassGeom_box.cpp) ----
  // xmin, ymin, xmax, ymax of the profile whose marker stands at ideb.
  std::array<double, 4> GetBox(long ideb);
  bool Proche(const ClassPoint& pt, ClassPoint& ptproche, int profil);

  // ---- trimming (ClassGeom_trim.cpp) ----
  bool CouperApres(const ClassPoint& pt, int profil);
  bool CouperAvant(const ClassPoint& pt, int profil);

  // ---- slot test (ClassGeom_slot.cpp) ----
  double EstRainure();

  // ---- cleaning (ClassGeom_clean.cpp) ----
  void Clean();

  // ---- ZX and XY conversion (ClassGeom_zx.cpp) ----
  void GeomZX2cgXY(const rt::Values& geom, bool Ajout);
  void CgXY2GeomZX(const rt::Values& geom, bool Ajout);

  // ---- offsets, classification and turning profiles (ClassGeom_offset.cpp,
  //      ClassGeom_segoffset.cpp, ClassGeom_centre.cpp, ClassGeom_classify.cpp,
  //      ClassGeom_turning.cpp, ClassGeom_groove.cpp) ----
  // Profile profil (every profile when 0) offset by dec to the side its kind names; a copy
  // when dec is 0; no object on failure or when nothing would be left.
  GeomPtr Decale(double dec, int profil, bool Simul);
  // The first element of a one-element profile offset by dec; no object on failure.
  GeomPtr Decale1Seg(double dec);
  // Angle-limited offset of one profile through the outside offset class, into cgDec.
  bool Decaler(double dec, int profil, double angLim, int sens, int ElimineBoucle,
               ClassGeom& cgDec);
  // Centre of the bounding box of closed profile 1, arcs included.
  bool ChercheCentre(ClassPoint& pt0);
  // cgD receives profile 1 offset by the smaller allowance and shifted by the rest of the
  // larger one (no object when the offset fails).
  void DeplaceProfil(GeomPtr& cgD, double SurepX, double SurepZ);
  // Continues the roughing path cgS along profile 1 from its end to pfin.
  void CopierProfilEbauche(ClassGeom& cgS, const ClassPoint& pfin);
  // Contours at even nesting depth counterclockwise, holes clockwise.
  bool Classe(bool esquisse);
  // The turning profile with its radial and face grooves bridged, into cgSG.
  void ProfilSansGorge(ClassGeom& cgSG);
  // Profile 1 limited to the plunge direction angPl (radians), into cgP2.
  bool ProfilPenetration(ClassGeom& cgP2, double angPl, int SensApl, bool Frontale);
  // Groove numGorge of the turning profile into cgp; the bottom's depth coordinate, its
  // record index in ifond; -1000 when the groove is not found or on failure.
  double ProfilGorgeRadiale(ClassGeom& cgp, int numGorge, int sp, int& ifond);
  double ProfilGorgeFrontale(ClassGeom& cgp, int numGorge, int sp, int& ifond);

private:
  // ---- lookups shared by every family ----
  long IndexElem(int elem, int profil);
  bool IsMarker(long i);  // value i is -2 or -4
  rt::ValueCollection& col() { return rt::Obj(colGeom); }
  double v(long i) { return col().Item(i); }  // raw value, error 9 outside the collection
  // Vertex ([1] to [3]) and centre ([5] to [7]) of the record at index i.
  ClassPoint VertexAt(long i);
  ClassPoint CentreAt(long i);
  // Replaces nremove values from position pos by ins, moving the following values once.
  void Splice(long pos, long nremove, const std::vector<double>& ins);
  // Plane length of the element leaving the record at i (line, or arc of its kind).
  double ElementLength(long i);
  // Index of the record ending the first element of the profile at m that holds pt; 0 none.
  long FindElementHolding(const ClassPoint& pt, long m);
};

// The description a step gives when it finds no profile `profil` in g (French, for its error
// box): the geometry holds no profile, not that one, or that profile holds no element.
std::string MissingProfileText(ClassGeom& g, int profil);

}  // namespace vektrajet
