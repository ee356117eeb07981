#pragma once
// What the hole strategies (drilling, helical and interpolated holes, circular pockets) share:
// reading the hole description and writing straight, arc and helix records. Internal to the
// toolpath library. Lengths are metres.

#include <string>

#include "geometry/ClassGeom.h"
#include "runtime/values.h"

class ModeleOperation;

namespace vektrajet::holes {

// The cylinder an operation machines in a hole description (records of type 2, counted from 1
// in collection order).
struct Cylindre {
  long i = 0;       // position of the type value of its record
  int numero = 0;   // its number
  int nombre = 0;   // number of cylinders of the description
};

// Finds cylinder numCyl. False when the description holds no such cylinder (0, negative or
// past the last one): reading the marker or the end of the collection as a cylinder would
// give a nonsense path.
bool ChercheCylindre(const rt::ValueCollection& geom, int numCyl, Cylindre& cyl);

// A hole operation whose cylinder does not exist: past the last cylinder, the strategy's error
// `etape` (the record read lies beyond the description), the missing cylinder named after it;
// a number below 1, which would read the description's first record as the cylinder, refused.
void RefusCylindre(ModeleOperation& op, const std::string& etape);

// The marker that opens every hole toolpath profile: -2, values 2 to 5 of the description.
void AjouteMarqueur(ClassGeom& cg, const rt::ValueCollection& geom);

// A straight move leaving P; an arc of sense s about (cx, cy) at P's height; a helix of pitch
// h about (cx, cy) starting at P's height.
void Ligne(ClassGeom& cg, double x, double y, double z);
void Arc(ClassGeom& cg, double x, double y, double z, int s, double cx, double cy);
void Helice(ClassGeom& cg, double x, double y, double z, double h, double cx, double cy);
// A -3 record: ends one curve of the wire and starts the next.
void Suite(ClassGeom& cg);

// A level loop that steps by dz from z0 and stops at zb ends only when it steps down or starts
// at zb already.
bool NiveauxFinis(double z0, double zb, double dz);

// The refusal of a hole operation whose levels cannot reach the bottom (no depth of cut, or a
// height to machine that is not positive).
void RefusNiveaux(ModeleOperation& op);

// The refusal of a drilling-type operation whose tool would go deeper into the hole (mm, from
// where it enters to its tip) than its useful length (mm): both named, and what to do (a longer
// tool, or, for a through hole, part of it drilled from the other face; on a lathe, from the
// part's other end).
void RefusTrouTropProfond(ModeleOperation& op, double profondeur, double longUtil, bool debouchant,
                          bool tour = false);

// Description of a helix that the wire conversion cannot build.
inline constexpr const char* kHeliceImpossible = "Hélice de pas nul";

}  // namespace vektrajet::holes
