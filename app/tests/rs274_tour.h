#pragma once
// A turning program run through rs274 as a lathe runs it: the program put into LinuxCNC's lathe
// dialect, and the interpreter's canonical motion read back in the XZ plane.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace rs274_tour {

// The program in LinuxCNC's lathe dialect for rs274: the XZ plane and X on the diameter (G18 G7),
// the feed per revolution as G95 (our G99), the tools called by number (T0101 gives T1 M6), the
// dwell's seconds by P (our G4 U); the spindle's G50 limit and constant cutting speed, and the
// cycles' own blocks that LinuxCNC does not know or reads otherwise (the roughing's G71, the
// axial drilling's G74, the grooving's G75, the threading's two-block G76), left out: rs274 runs the roughing cycle's contour as it is
// written, the control's passes under it are its own, and the drilling, grooving and threading
// cycles are not run at all. The turret starts from its home, far out along X and Z.
std::string VersLinuxCnc(const std::filesystem::path& programme);

// A motion of rs274's canonical output in the XZ plane: r the radius, z.
struct Mouvement {
  bool rapide = false, arc = false;
  double r0 = 0, z0 = 0, r1 = 0, z1 = 0, rc = 0, zc = 0;
  int sens = 0;
  std::string ligne;
};

std::vector<Mouvement> LireCanon(const std::filesystem::path& canon);

// Points (radius, z) along a motion, at most 0.02 mm apart.
std::vector<std::array<double, 2>> Echantillons(const Mouvement& m);

}  // namespace rs274_tour
