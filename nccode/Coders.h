#pragma once
// The coders that the emitter and the driver call: technology words, approach and retract,
// peck drilling, turning profiles and the toolpath dispatch of one operation. Each traps its
// own run-time errors and returns false on failure.

#include <cstdint>

#include "runtime/values.h"

class ModeleEntite;
class ModeleOperation;
class ModeleOutil;

namespace nc {

bool RotationPortePiece();
bool CodageJauges();
bool DecalageOrigine();
bool Temporisation();
bool IndexationBroche();
bool AmenageBarre();

bool CodageApproche();
bool DegagementSecurite();
// Before the block that cancels the radius compensation at the end of a milling profile: the
// rise to the retract's height, the compensation still on, straight up over where the control
// holds the tool's centre. Cancelled down at the level, the control would take the centre from
// there onto the programmed point on the rise itself, sideways at rapid into whatever stands
// between (the lead's centre over stock still uncut).
bool MonteeAvantAnnulation();
// Whether the retract of the operation being coded rises that way (a milling retract that rises
// first, after a profile the compensation ran on).
bool MonteeSousCompensation();
bool PercageDebourrage(bool retrait);

bool CodageProfil(bool tous);
bool CodageProfilBrut(bool tous);

// Writes the blocks of the operation at a position of the document's operations.
bool CodageTrajet(long position);
// The retract mode (as the operation's own: 1 along the axis, 2 along the axis then radially,
// 4 radially then along the axis) that takes a turning tool clear of the part after an
// operation that asks for none.
int DegagementFinOutil(int typoper, bool interieur);
// Whether a retract from (x0, z0) to (x1, z1) (program frame: x a radius, mm) runs along or
// across the toolpath l (metres, x times fx, Z less decalZ mm in the program), beyond its first
// 0.05 mm: it would go back into what the path ran round.
bool RetraitCroiseTrajet(const rt::ValueCollection& l, double fx, double x0, double z0, double x1, double z1,
                         double decalZ);

// Turning profiles of the phase, read before any block is written.
void LectureProfils();

// The contour the cycle of a turning operation runs, appended to pt as the coder writes it (x
// times fx, metres, the assembly's frame): the entity's 8-value head, then for a paraxial
// roughing (110) its lead-in point, the entity's profile with the dips its insert cannot go
// down bridged, its overrun and its exit over the profile's end; a groove's profile as it
// stands. The number of points written.
std::int16_t ContourDuCycle(const ModeleEntite& entite, const ModeleOperation& op, const ModeleOutil& outil, double fx,
                            rt::ValueCollection& pt);

// Whether such a contour runs back towards the axis somewhere (away from it for a bore): a pocket
// the control roughs within the cycle, which then leaves no allowance along the axis.
bool ContourCycleAvecPoche(const rt::ValueCollection& c);

}  // namespace nc
