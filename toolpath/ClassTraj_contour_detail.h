#pragma once
// The contouring's own helpers, shared by its files: ClassTraj_contour.cpp (the levels and the
// passes), ClassTraj_contour_ends.cpp (where a closed path starts, the ends of an open profile
// that stand against material, the leads) and ClassTraj_contour_joins.cpp (corners the
// control's radius compensation cannot follow, joins before a lead-out, the retract). Not for
// other strategies. Contact path cc/contact and centre path cs/centre hold their records in
// pairs, profile k numbered from 1; lengths in metres.
#include <array>
#include <functional>
#include <vector>

namespace vektrajet {

class ClassGeom;
class ClassPoint;
class ProfilsLus;
struct ParoiDuContour;

namespace contour {

// Metres: what a move under the control's radius compensation must have beyond what the tool
// backs off a corner along it, so that the offsets still meet once the program's values are
// rounded to the thousandth of a millimetre.
inline constexpr double kMargeCompensation = 1e-5;
// Metres: how much narrower than the tool (with its allowance) the part is asked about at an open
// profile's ends, so that the wall it runs along is no obstacle (the check at coding allows twice
// that).
inline constexpr double kJeuMatiere = 5e-6;

// Angle swept from a to b about c in the sense t of an arc (1 counter-clockwise), in (0, 2π].
double Balayage(const ClassPoint& a, const ClassPoint& b, const ClassPoint& c, double t);
// Length of the element that leaves record a for record b.
double LongueurElement(const std::array<double, 8>& a, const std::array<double, 8>& b);

// Starts both closed paths anew at the centre path's point Pc (direction dir there).
void DemarrerLesDeux(ClassGeom& contact, ClassGeom& centre, const ClassPoint& Pc, double dir, double R,
                     int deport, int k);
// Profile k of a centre path comes nearer than R to the allowance contour somewhere.
bool CheminEntame(ClassGeom& s, ClassGeom& paroi, double R, int k);
// The same, the allowance contour read once.
bool CheminEntame(ClassGeom& s, const ProfilsLus& paroi, double R, int k);
// Moves each element of profile k off the wall of `parois` it lies on, by that wall's own `ecarts`
// (metres, in the order of `parois`), to the side the profile is offset to: lines parallel, arcs
// about their centre, each joined to the next where they meet; an element its neighbours' meeting
// turns inside out is left out. False when the profile cannot be moved so (an arc shrunk to
// nothing, neighbours moved apart that meet nowhere near). `bouts`, when given, receives the
// widenings of the walls its first and last elements stand along once moved.
bool EcarterParParoi(ClassGeom& g, int k, const std::vector<ParoiDuContour>& parois, const std::vector<double>& ecarts,
                     std::array<double, 2>* bouts = nullptr);
// Takes l off the start (debut) or the end of open profile k; false when it is not longer.
bool Raccourcir(ClassGeom& g, int k, double l, bool debut);

// Whether the tool, its centre at a point of the plane, stands clear of the part.
using OutilLibre = std::function<bool(const ClassPoint& centre)>;
// Draws open profile k of the contact path cc and the centre path cs back from its start (debut)
// or its end along both paths, in pairs, to the first point of the centre path where the tool
// stands clear: 0 when it stands clear at the end already, 1 when drawn back, -1 when it stands
// clear nowhere along the profile (the paths left as they were).
int ReculerHorsMatiere(ClassGeom& cc, ClassGeom& cs, int k, bool debut, const OutilLibre& libre);
// How far (metres, at most `longueur`) the tool's centre runs from P in the direction dir
// before the tool meets the part.
double CourseLibre(const ClassPoint& P, double dir, double longueur, const OutilLibre& libre);

// Leads at the ends of open profile k that stand against material, once its leads are built.
void LeadsAuxBoutsContreMatiere(ClassGeom& cc, ClassGeom& cs, const std::array<bool, 2>& bouts,
                                const std::array<ClassPoint, 2>& pc, const std::array<ClassPoint, 2>& ps,
                                const std::array<double, 2>& garde, double R, int deport, int k);
// The leads of profile k, tried on copies of both paths, cut a wall of the contour.
bool LeadsEntament(const ClassGeom& contact, const ClassGeom& centre, ClassGeom& paroi, int accost, bool ouvert,
                   bool demiTour, double gardeAcc, double gardeDeg, double D, int deport, int k,
                   const std::array<bool, 2>& bouts = {false, false});
// Starts both closed paths where the leads clear every profile of the contour.
void DemarrerSurUnCote(ClassGeom& contact, ClassGeom& centre, ClassGeom& paroi, int accost, bool demiTour,
                       double garde, double R, int deport, int k);

// Arcs of the tool's own radius, with the tool inside, programmed through their corner instead.
void CoinsAuRayonOutil(ClassGeom& contact, ClassGeom& centre, double R, int k);
// The pieces of one arc or one side at the end of closed profile k's overlap written as one.
void JoindreAvantSortieNormale(ClassGeom& cc, ClassGeom& cs, double R, int k);
// Continues the path to the first point of the retract piece when it stops elsewhere.
void JoindreRetrait(ClassGeom& trajet, ClassGeom& retrait);
// The path stops over p (in the plane), or holds nothing yet.
bool PartDuDernierPoint(ClassGeom& trajet, const ClassPoint& p);
// Ends the path straight above its last point at height z when it stops below it.
void MonterAuDegagement(ClassGeom& trajet, double z);
// Raises the first point of the path's last profile by h.
void ReleverDebut(ClassGeom& trajet, double h);

}  // namespace contour
}  // namespace vektrajet
