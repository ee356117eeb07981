#pragma once
// The toolpath class of the library: stateless, one public procedure per strategy. Each call
// receives an operation, the machining geometry (a profile record collection, metres) and tool
// values (millimetres, degrees) and leaves its whole toolpath in the operation (Etat,
// colTrajet/colTrajet2, FilTrajet/FilTrajet2). No error leaves a strategy: each traps its
// run-time errors, reports them in a message box and sets Etat to -1.
//
// Public members are declared in the order of the class's automation interface. Object
// arguments are passed by reference and may be changed in place; numbers are passed by value.
// The profile-to-wire conversions live in ClassTraj_wire.cpp.

#include <limits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"
#include "runtime/values.h"
#include "wire/Lintra.h"

class ModeleOperation;
class ModeleOutil;

namespace vektrajet {

class ClassTraj {
public:
  // ---- profile-to-wire conversion (ClassTraj_wire.cpp) ----
  // A profile set holding the given values in order; no object after an error.
  GeomPtr CreeCGeom(const std::vector<double>& vpoint);
  // The profiles of cg as open curves of the wire, one curve per profile (lines, arcs, and
  // helices as runs of points). False after an error, the wire as far as it was built.
  bool CreeWire(ClassGeom& cg, LintraWire& wire);
  // The profiles of cg as closed loops of the wire (only -2 markers end a loop).
  bool CreeLoop(ClassGeom& cg, LintraWire& wire);
  // What the open pocket's clearing by offsets answers when no pass of the tool fits between
  // its walls (-1 when it cleared, 0 after a failure it reported).
  static constexpr int kVidageVide = 1;

  // ---- preview wires (ClassTraj_preview.cpp); no object after an error ----
  std::shared_ptr<LintraWire> WOutil(ClassGeom& cg, double diam, int deport, int profil);
  std::shared_ptr<LintraWire> WAccostNormal(ClassGeom& cg, int segment, int posit, double garde,
                                            double diam, int deport, int profil,
                                            bool Accostage);
  std::shared_ptr<LintraWire> WAccostTg(ClassGeom& cg, int segment, int posit, double garde,
                                        double diam, int deport, int profil);
  std::shared_ptr<LintraWire> WDegageTg(ClassGeom& cg, int segment, int posit, double garde,
                                        double diam, int deport, int profil);

  // ---- approach and retract moves (ClassTraj_approach.cpp) ----
  void AccostTgF(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam, int deport,
                 int profil);
  void AccostNormal(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam, int deport,
                    int profil);
  void AccostAxial(ClassGeom& cg, double Zremonte, double diam, int deport, int profil);
  void AccostRampeF(ClassGeom& cgeo, double gardAcc, double RayonOutil, int profil);
  void PlongeRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoAs, double zr, double gZ,
                   double d, int deport, int profil);
  void DegageRampe(ClassGeom& cgeo, ClassGeom& cgeoR, ClassGeom& cgeoRs, double degage,
                   double zr, double diam, int deport, ClassPoint& ptSuiv, int profil);

  // Whether the part's material stands higher than z within `rayon` of (x, y) (mm, the
  // toolpath's frame). Asked with a negative radius: whether a face along Z, known exactly, stands
  // across z within -rayon (false where that is not known).
  using MatiereAutour = std::function<bool(double x, double y, double rayon, double z)>;

  // ---- contouring (ClassTraj_contour.cpp, ClassTraj_openleads.cpp) ----
  // matiere (when known): an open profile's ends are drawn back to where the tool stands clear
  // of the part at the lowest level, and their run-ons and leads go only as far as it stays so.
  // `elargiParParoi`: each wall of ParoisDuContour(geom) stands back by this much more (mm) than
  // the allowance; empty: none.
  void Contourner(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, const MatiereAutour& matiere = {},
                  const std::vector<double>& elargiParParoi = {});
  void ContAccostTgOuv(ClassGeom& cgeo, ClassGeom& cgeos, double gardAcc, double gardDeg,
                       double diam, int deport, int profil);
  void ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA,
                          ClassGeom& cgeoAs, ClassGeom& cgeoR, ClassGeom& cgeoRs, int accost,
                          double gardAcc, double gardDeg, double ZAR, double pasZ, double diam,
                          int deport, int profil);

  // ---- free moves (ClassTraj_freemove.cpp) ----
  void Deplacer(ModeleOperation& op, const rt::Values& geom, double diam);
  void DeplRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoR, double zr, double gZ,
                 int profil);
  void DeplAccostOuv(ClassGeom& cgeo, int accost, double gardAcc, double gardDeg,
                     double passeZ, double diam, int profil);

  // ---- face milling, pockets and holes ----
  // matiere (when known): each pass runs on past the face only as far as its cutter stays clear
  // of the part, and no further back than the face's edge.
  void Surfacer(ModeleOperation& op, const rt::Values& geom, double diam, const MatiereAutour& matiere = {});
  // origineX, origineY, origineZ: the work origin's shift (mm) that the program's coordinates are
  // the profiles' less, for the regions its warnings name. matiere (when known): the part standing
  // above the floor beyond the openings is kept out of, as the walls are.
  void PocheOuverte(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double origineX = 0,
                    double origineY = 0, double origineZ = 0, const MatiereAutour& matiere = {});
  // With the part's map, each level is cleared within the section the part leaves there.
  void Pocher(ModeleOperation& op, const rt::Values& geom, double diam, double AngPlonge,
              const MatiereAutour& matiere = {});
  // Whether Pocher clears the closed pocket geom with a tool of diameter diam (mm) at the
  // allowance surepXY (mm), without reporting anything.
  bool OutilEntreDansPoche(const rt::Values& geom, double diam, double surepXY);
  // longUtil: the tool's useful length (mm; 0 unknown). A hole deeper than it is refused.
  void Percer(ModeleOperation& op, const rt::Values& geom, double diam2, double anglePointe,
              double longUtil = 0);
  void InterpolerHelice(ModeleOperation& op, const rt::Values& geom, double diam,
                        double AngPlonge, double rayonBrut);
  void InterpolerTrou(ModeleOperation& op, const rt::Values& geom, double diam, double diam2,
                      double anglePointe);
  void PocherCirc(ModeleOperation& op, const rt::Values& geom, double diamOutil,
                  double rayonBrut);
  void PocherHelice(ModeleOperation& op, const rt::Values& geom, double diamOutil,
                    double AngPlonge);

  // ---- turning strategies (ZX profiles; stock values in millimetres) ----
  // The radial groove strategies take the bar's diameter as the parting off does: they approach
  // the groove beyond it (0: the bar unknown, the groove's mouth alone).
  // The roughing and the finishing start clear of the bar (diamBarre its diameter, zBarre the Z
  // of its front face, mm; a diameter of 0: the bar unknown).
  void TEbaucher(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double diamBarre = 0,
                 double zBarre = 0);
  void TCharioter(ModeleOperation& op, const rt::Values& geom, double Zmax, ModeleOutil& out);
  void TDresser(ModeleOperation& op, const rt::Values& geom, double Zmax, double Diambrut,
                ModeleOutil& out);
  void TTronconner(ModeleOperation& op, const rt::Values& geom, double zmin, double Diambrut,
                   ModeleOutil& out);
  void TFileter(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out);
  // zPiece: the Z of the part's front face (mm), when known with the bar. rayonPiece: the part's
  // outside radius (mm) at a Z (mm), 0 beside the part; empty when the part is not known.
  void TFinir(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double diamBarre = 0,
              double zBarre = 0, double zPiece = std::numeric_limits<double>::quiet_NaN(),
              const std::function<double(double)>& rayonPiece = {});
  void TPocherR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                double Diambrut = 0);
  void TPocherF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out);
  void TDefoncerR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                  double Diambrut = 0);
  void TDefoncerF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out);
  void TDefoncer1(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                  double Diambrut = 0);
  void TFinirGR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                double Diambrut = 0);
  void TFinirGF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out);
  void TButee(ModeleOperation& op, const rt::Values& geom, double Zmax);
  void TPercer(ModeleOperation& op, const rt::Values& geom, double zCompMax, ModeleOutil& out);

  // The conversions below serve the class's own strategies; they are not part of its
  // automation interface.

  // CreeWire for the turning plane: record (x, y, z) becomes wire (y, z, x), arcs turn about
  // wire Y, and the wire is set in its standard plane.
  bool CreeWireTour(ClassGeom& cg, LintraWire& wire);
  // Straight segments along the helix from S about K down to E's height, h the drop per turn
  // (its sign the sense), chord height at most s. The first segment starts the curve when
  // first is non-zero (first is then cleared).
  void ArcEnPoints(LintraCurve& C, const LintraPoint& S, const LintraPoint& K,
                   const LintraPoint& E, double h, double s, int& first);

private:
  friend struct ClassTrajTestAccess;

  // ---- contour lead-in and lead-out (ClassTraj_contleads.cpp) ----
  void ContAccostTg(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos, ClassGeom& cgeosRec,
                    double garde, double diam, int deport, int profil);
  void ContAccostArcTg(ClassGeom& cgeo, ClassGeom& cgeos, double garde, double longueur,
                       double diam, int deport, int profil);
  void ContAccostNormal(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                        ClassGeom& cgeosRec, double garde, double diam, int deport, int profil);

  // ---- input preparation (ClassTraj_prepare.cpp) ----
  void TraiterProfilsCirculaires(const rt::Values& geom);

  // ---- face milling, pockets and slots (milling_*.cpp) ----
  friend struct MillingTestAccess;
  // The sweep procedures answer false after reporting their failure.
  bool SurfacerBalayage(ClassGeom& cg, GeomPtr& cgOut, double ang, double pas, double diam,
                        double garde, double accost, int balayage, double zStep, double degage,
                        int profil, const MatiereAutour& matiere = {});
  bool SurfacerEscargot(ClassGeom& cg, GeomPtr& cgOut, double pas, double diam, double garde,
                        double accost, double zStep, double degage, int profil,
                        const MatiereAutour& matiere = {});
  int PocheOuverturesMultiples(ClassGeom& ouvertures, ClassGeom& parois, GeomPtr& vidage,
                               double GardeAccoste, double SurepXY, double D, double Pas);
  int PocheOuvertureTotale(ClassGeom& ouvertures, ClassGeom& parois, GeomPtr& vidage,
                           double GardeAccoste, double SurepXY, double D, double Pas);
  int PocherRainure(ClassGeom& geometrie, ClassGeom& passes, double approche, double surep,
                    double diametre, double pas);
  int PocherPasseUnique(ClassGeom& travail, ClassGeom& passe, double surep, double diametre);
  // poche and garde (optional): the pocket's profiles and the least distance of the tool
  // centre from them, which the entry helix or ramp must keep.
  void PlongeHelice(ClassGeom& passe, double h, double a, double w, ClassGeom* poche = nullptr,
                    double garde = 0);
  void PlongeZigzag(ClassGeom& passe, double h, double g, ClassGeom* poche = nullptr,
                    double garde = 0);

  // ---- turning: arcs split at the quarter turns (turning_quadrants.cpp) ----
  friend struct TurningTestAccess;
  bool ScinderArcsQuadrants(ClassGeom& cg);

  // ---- groove widths between flanks (groove_walkers.cpp) ----
  // n: value index where the walks from both ends meet; pt.x, pt.y the two flank positions.
  friend struct GrooveTestAccess;
  double LargeurGorge(ClassGeom& profile, std::int16_t n, ClassPoint& pt);
  double LargeurGorgeFrontale(ClassGeom& profile, std::int16_t n, ClassPoint& pt);
};

}  // namespace vektrajet
