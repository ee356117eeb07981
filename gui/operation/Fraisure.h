#pragma once
// A countersink at a hole's top: the proposal makes it by spot-chamfering the hole with a tool
// whose point is the countersink's, or names it left.
#include <string>

#include "runtime/values.h"

class ModeleOutil;

namespace oper {

// The cone that opens a hole at its top, wider than the hole's first cylinder which it meets.
struct Fraisure {
  double diametre = 0;      // mm, at its top edge
  double angle = 0;         // degrees, the cone's included angle
  double diametreTrou = 0;  // mm, the cylinder's below it
  double zHaut = 0, zBas = 0;  // m, general frame: its top edge and where it meets the cylinder
};

// True, with f filled, when the hole described by g (its first profile) opens at its top by a
// cone widening upward from its first cylinder.
bool FraisureEnTete(const rt::ValueCollection& g, Fraisure& f);

// True when a spot-chamfer with tool t, plunged until its point is the countersink's diameter
// at the top edge, cuts the whole cone: a spot drill or a chamfer mill whose point has the cone's
// angle, at least the countersink's diameter, its tip no wider than the hole below.
bool FaitLaFraisure(const ModeleOutil& t, const Fraisure& f);

// The box naming the countersink no operation of the proposal cuts. entite: the entity's kind
// as the box names it; zHaut, zBas: the countersink's heights as the program counts them (mm);
// pointage: the proposal's spot drill ("" when it has none) and its diameter (mm).
std::string TexteFraisureLaissee(const std::string& entite, const Fraisure& f, double zHaut, double zBas,
                                 const std::string& pointage, double diametrePointage);

}  // namespace oper
