#pragma once
// The stretches of a turning profile that its finishing leaves, said when the program is coded.
//
// A stretch is a dip of the profile (a groove, a relief undercut) below the diameters on both
// sides of it, deeper than 0.02 mm, whose deepest point the finishing's contact path
// (colTrajet) passes farther from than its allowances: its tool did not plunge into it. A
// stretch that another operation of the phase reaches (a groove's own operations) is not left.
// Where the tool's insert has its angles, so is every stretch of the profile its shape cannot
// reach from the front (its edges would go into the part) that the finishing does not pass
// over, dip or not: a taper widening behind a bore's neck, a dome the pass stops at the top of
// (said from where the pass left the profile).

#include <string>
#include <vector>

class ModeleDocument;
class ModeleOperation;

namespace nc {

struct TronconLaisse {
  double z0 = 0, z1 = 0;   // where it starts and ends along the profile (mm, the phase's frame)
  double diametre = 0;     // the diameter of its deepest point (mm)
  // Whether the tool's shape (its insert's edges, nc::FormeOutil) reaches it from the front: a
  // stretch it cannot reach is left whatever the finishing's passes.
  bool atteignable = true;
};

// The stretches the finishing operation (type 111) leaves; for a roughing (type 110) that no
// finishing of the phase follows on its profile, the stretches its passes leave (held within its
// allowances); none for other types.
std::vector<TronconLaisse> TronconsLaisses(const ModeleDocument& doc, const ModeleOperation& op);

// The warning that names the operation, each stretch left (Z in the program's frame: the
// phase's less decalZ) and why (the tool's angles), with what to do; empty when none is left.
std::string AvertissementTronconsLaisses(const ModeleDocument& doc, const ModeleOperation& op, double decalZ);

}  // namespace nc
