#pragma once
// Small routines of the module CorvaneUtil shared by the snap-ins and the dialogs: number text,
// clamp, bit test, vector angle, matrix products, file test, document name; and the module
// state that every command writes (installation folder, simulation object), one copy per
// thread.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class classSimul;
class LintraWire;
class ModeleDocument;
class ModeleOutil;
namespace cad {
class Application;
class AssemblyDoc;
class Component;
class ModelDoc;
}  // namespace cad
namespace host {
class IDMAddIns;
}  // namespace host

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
// The turn of a placement by `angle` radians, row by row, and its reverse: about Y for a milling
// phase (the indexer's axis), about Z for a turning phase.
void MatricesRotation(bool fraisage, double angle, std::vector<double>& directe, std::vector<double>& inverse);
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

// The description of a trapped failure (a run-time error's own description).
std::string DescriptionErreur(const std::exception& e);

// ---- toolpath display -------------------------------------------------------------------

// Shows the toolpath of operation `index` (from 1) of the active context's document: empties
// the display list first when `clear`, then adds the wire of its first toolpath object in
// colour row (colour mod 5, a negative colour counting as 0) when the operation is on the
// current origin and valid. Returns the wire of its second toolpath object when shown, else
// nothing. Failures: "Affichage de la Trajectoire de l'opération" ("ERREUR ARDEL").
std::shared_ptr<LintraWire> AfficheTrajet(const std::shared_ptr<cad::Application>& app,
                                          const std::shared_ptr<host::IDMAddIns>& addIns, long index,
                                          bool clear, int colour);
// The display colour of a row (0-1 components and a fourth 0).
std::vector<double> CouleurTrajet(int colour);

// ---- tool components ----------------------------------------------------------------------

// Inserts the part that represents the tool into the active assembly and returns its
// component name ("" when its file is missing or on a failure). Position code: the tool's
// CodeTour; insert letter: its TypePlaquette. Part files under DirInstall "VEKOutil\Part\".
std::string InsereOutil(const std::shared_ptr<cad::Application>& app, const ModeleOutil& outil);

// One number is one physical tool: two tools are the same when family, sub-family, reference,
// insert type and dimensions agree, whatever their designations.
bool MemeOutilPhysique(const ModeleOutil& a, const ModeleOutil& b);
// The number outil takes in the current phase: its own, unless another tool of the phase (another
// IdOutil) that is a different tool carries it; then the first number above it that no other
// tool of the phase carries. Raises 6 beyond 32767.
std::int16_t NumeroOutilPhase(const ModeleDocument& doc, const ModeleOutil& outil);
void ParamFraise(const std::shared_ptr<cad::Application>& app, const std::string& nom, const std::string& famil,
                 const std::string& sousFamil, double diametre, double diam2, double longUtil, double anglePointe);
void ParamFraiseSpherique(const std::shared_ptr<cad::Application>& app, const std::string& nom,
                          const std::string& sousFamil, double diametre, double rayon, double longUtil);
void ParamForetCentrer(const std::shared_ptr<cad::Application>& app, const std::string& nom, double diametre,
                       double diam2, double longUtil);
void ConfigOutil(const std::shared_ptr<cad::Application>& app, const std::string& nom, const std::string& config);

// ---- component measurements ---------------------------------------------------------------

// Module values, millimetres once the routine that writes them has ended; one set per thread.
extern thread_local double ZMini;
extern thread_local double ZMaxi;
extern thread_local double RayonBrut;
extern thread_local double DiamBrut;
extern thread_local double ZMaxiPhase;
extern thread_local double RayonMaxiPhase;
extern thread_local double SurepZpBrut;
extern thread_local double SurepZmBrut;

// Largest diameter (mm) of the component about the assembly's Z axis, over a full turn of
// directions; 0 after a failure ("Recherche du diamètre maxi").
double DiametreExtreme(const std::shared_ptr<cad::Component>& k);
// The same and the component's extent along the axis, about the Z axis of a coordinate system
// (its 16 values as `GetCoordinateSystemXformByName` gives them; none: the assembly's axes), so
// that a turned part is measured about its own axis wherever it lies: the diameter (mm) and the
// lowest and highest Z in that system (metres). False after a failure.
struct MesureAxe {
  double diametre = 0, zmin = 0, zmax = 0;
};
bool MesurerAutourDeZ(const std::shared_ptr<cad::Component>& k, const std::vector<double>& systeme, MesureAxe& m);
// The coordinate system a turning phase measures its part about: the system of the phase's
// origin set on that component (the current origin first), else a system on the part's own axis
// of revolution (AxePropreDuComposant), else the last system that belongs to the component (made
// on its faces or for it), else none (the assembly's axes). Its 16 values.
// The part's own axis of revolution: the axis, in the assembly, about which most of its
// cylinders, cones and tori turn, as a coordinate system's 16 values with Z along it; none when
// the part has no such face.
std::vector<double> AxePropreDuComposant(const std::shared_ptr<cad::Component>& k);
std::vector<double> SystemeDuComposant(const cad::AssemblyDoc& a, const ModeleDocument* doc, long phase,
                                       const std::shared_ptr<cad::Component>& k);
// Z extent and radii of the components of the current phase: ZMini, ZMaxi, RayonBrut (of the
// named component), ZMaxiPhase (from the current origin's Z offset), RayonMaxiPhase.
void RechercheZMaxi(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                    const std::string& nom);
// Stock diameter and Z allowances of a turned component: DiamBrut, SurepZpBrut, SurepZmBrut.
void DimensionsBrut(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                    const std::string& nom);
// Stock box of a milled component (metres): box(0) 1 when measured, 0 after a failure;
// 1-3 the low corner, 4-6 the high corner, allowances included. At least 7 values.
void ExtremesComposant(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                       const std::string& nom, std::vector<double>& box);

// ---- origins ----------------------------------------------------------------------------

// Places the workpiece at origin `num`, rebuilds and makes it current. False after a warning
// or a failure.
bool ActiveOrigine(const std::shared_ptr<cad::Application>& app, ModeleDocument& doc, long num);
// Turns the phase components step by step about Y (milling, angle B) or Z (angle C) to origin
// `num`, paced by UtilGeom.Temps, then places the workpiece there and makes it current.
void RotationComposantC(const std::shared_ptr<cad::ModelDoc>& asmDoc, ModeleDocument& doc, long num);
// Adds an origin turned by `d` degrees about Z from the current one, named "<base> <C=angle>".
bool CreeOrigineC(ModeleDocument& doc, double d);

}  // namespace corvane
