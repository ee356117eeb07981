#pragma once
// What every milling strategy shares: the failure and refusal reports, the storing of a
// toolpath into the operation, the number of Z passes and the effective diameter of a pointed
// tool. Internal to the toolpath library.

#include <memory>
#include <string>
#include <vector>

#include "geometry/ClassGeom.h"
#include "toolpath/floor_reach.h"

class ModeleOperation;
class ModeleOutil;
class LintraPath;

namespace vektrajet {

class ClassTraj;

// A strategy failed: Etat -1 and the critical box "step CR LF description" titled
// "ERREUR ARDEL"; with no description, kTrajetNonConstruit.
inline constexpr const char* kTrajetNonConstruit =
    "La trajectoire n'a pu être construite : vérifier la géométrie de l'entité et les valeurs de l'opération";
void EchecStrategie(ModeleOperation& op, const std::string& etape,
                    const std::string& description);

// A strategy refuses the geometry or the tool: Etat -1 and an exclamation box titled
// "ARDEL  : " & NomOper & " " & NomEU.
void RefusStrategie(ModeleOperation& op, const std::string& texte);

// The refusal of a pocket the tool does not go into ("DIAMETRE OUTIL TROP GRAND POUR LA
// POCHE", "Opération non traitée"), followed by the tool (`diametre` mm) and what to do.
void RefusOutilTropGrand(ModeleOperation& op, double diametre);

// An inner corner's round picked alone, whose radius the geometry's walls carry, that a cutter
// of diameter `diametre` (mm) is too wide to touch: the operation is refused saying so ("CONGE
// PLUS PETIT QUE L'OUTIL") and true is returned.
bool RefusCongeChoisi(ModeleOperation& op, const rt::Values& geom, double diametre);

// The walls a contour of `geom` runs along, each element of its machined profiles in order (the
// outlines beside them and the approach segments left aside): what the contour's widening is set
// for wall by wall.
std::vector<ParoiDuContour> ParoisDuContour(const rt::ValueCollection& geom);
// For each wall of `parois`, the run of walls it belongs to (numbered from 0): walls that run on
// into one another without a corner (a wall, the round it turns through, the wall after it) are
// one run, and stand back from the contour together: offsets of different sizes on either side of
// a smooth join no longer meet, and the path would step across there.
std::vector<size_t> SuitesDeParois(const std::vector<ParoiDuContour>& parois);

// Number of roughing levels for a depth and a depth of cut in the same unit: 0 without a depth
// of cut, else the quotient rounded up unless its fraction is below 0.01.
int NombrePasses(double profondeur, double passe);

// Z levels of a milling strategy (metres) from the z of its profile: the operation's depth
// (its sign says on which side the profile lies), the overrun of a through profile (marker
// value 5 is 1) or else the bottom allowance and the last pass. `zBas` is the level of the last
// pass, `zDegage` the clearance height; `n` roughing levels `pas` apart lie above a last pass
// of depth `derniere` (without a last pass of its own, the last roughing level takes its place).
struct NiveauxZ {
  double zBas = 0;
  double zDegage = 0;
  int n = 0;
  double pas = 0;
  double derniere = 0;
};
NiveauxZ PlanNiveaux(const ModeleOperation& op, double zProfil, bool debouchant);

// Effective cutting diameter (mm) of a pointed tool: half-way between its tip and its body
// diameters when the gauge radius lies outside the tip or is unset, else twice the gauge radius.
double DiametrePointe(double diametre, double diam2, double jaugeX);

// Effective diameter (mm) and tip shift (m) of a contouring tool: a cylindrical tool (point
// angle 0 or 180) cuts at its diameter; a pointed one at DiametrePointe, dz above its tip.
struct OutilEffectif {
  double D = 0;   // mm
  double dz = 0;  // m
};
OutilEffectif OutilContournage(const ModeleOutil& out);

// Converts a toolpath profile into a wire wrapped in a new toolpath object; nullptr when the
// conversion reports failure.
std::shared_ptr<LintraPath> CheminDe(ClassTraj& conv, ClassGeom& trajet);

// Appends every value of the profile to the collection.
void CopierValeurs(ClassGeom& trajet, rt::ValueCollection& dest);

// Stores a single tool-centre path: one toolpath object in FilTrajet and FilTrajet2, the same
// values in colTrajet and colTrajet2. False (nothing stored) when the wire cannot be built.
bool StockerTrajetUnique(ModeleOperation& op, ClassGeom& trajet);

}  // namespace vektrajet
