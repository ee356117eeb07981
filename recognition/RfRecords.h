#pragma once
// Recognition records: points, vectors and face records read from the CAD host's B-rep.
// Geometry is kept in the general frame (the assembly's, through XformComposant), metres.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cad {
class Face;
class PartDoc;
class ModelDoc;
}  // namespace cad

namespace forme {

class ClassRfVect;

class ClassRfPoint {
public:
  double x = 0, y = 0, z = 0;

  ClassRfPoint() = default;
  ClassRfPoint(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  // This point := P moved by d at the angle a (radians) in the XY plane, keeping P's z.
  void Polar(const ClassRfPoint& P, double a, double d);
  // From the current frame to the general frame (inverse of XformComposant); nothing while
  // sketch texts are held, unless forced.
  void Trans2G(bool force);
  void Trans2GInv(bool force);
  void VerifPt(const std::string& text) const;
  double Distance(const ClassRfPoint& P) const;
  double Angle(const ClassRfPoint& P) const;                                // [0, 2pi)
  double AngleSommet(const ClassRfPoint& A, const ClassRfPoint& B) const;   // [0, 2pi)
  bool Project(const ClassRfPoint& P, const ClassRfPoint& A, const ClassRfVect& V);
};

class ClassRfVect {
public:
  double vx = 0, vy = 0, vz = 0;

  ClassRfVect() = default;
  ClassRfVect(double x, double y, double z) : vx(x), vy(y), vz(z) {}

  double ProduitScalaire(const ClassRfVect& W) const;
  std::shared_ptr<ClassRfVect> ProduitVectoriel(const ClassRfVect& W) const;
  int EstParallele(const ClassRfVect& W) const;
  int EstNormal(const ClassRfVect& W) const;
  double AngleOX() const;
  // Second names of the same tests.
  int Parallele(const ClassRfVect& W) const { return EstParallele(W); }
  int Perpendiculaire(const ClassRfVect& W) const { return EstNormal(W); }
};

using RfPoint = std::shared_ptr<ClassRfPoint>;
using RfVect = std::shared_ptr<ClassRfVect>;

class ClassRfFace {
public:
  std::string nomface;
  std::int16_t typeFace = 0;
  std::string NomFaceRef;
  std::string FacePrec;
  std::string FaceSuiv;
  std::int16_t concave = 0;
  std::int16_t debouchant = 0;
  std::int16_t profil = 0;
  std::int16_t idProfil = 0;
  double zmin = 0;
  double zmax = 0;
  RfPoint ptmin = std::make_shared<ClassRfPoint>();
  RfPoint ptmax = std::make_shared<ClassRfPoint>();
  RfPoint ptc = std::make_shared<ClassRfPoint>();
  RfVect Vect = std::make_shared<ClassRfVect>();
  double r1 = 0;
  double r2 = 0;
  double R3 = 0;
  std::int16_t Etat = 0;

  bool LireFace(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc, long etat);
  int FacesCoaxiales(const ClassRfFace& other) const;
  int MemeCylindre(const ClassRfFace& other) const;
  int MemePlan(const ClassRfFace& other) const;
};

using RfFace = std::shared_ptr<ClassRfFace>;

inline RfFace NewRfFace() { return std::make_shared<ClassRfFace>(); }

}  // namespace forme
