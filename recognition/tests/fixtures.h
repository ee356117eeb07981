#pragma once
// Test fixtures of the recognition: a machined block built with Open CASCADE, placed in an
// assembly by a quarter turn about Z plus (0.5, 0.2, 0.1) m. Open CASCADE stays in
// fixtures.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "recognition/Global.h"

namespace formetest {

// A folder of its own for the running test, removed at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

// Part-frame layout of the block (metres): 0.2 x 0.12 x 0.03, top at z 0.03.
struct Bloc {
  static constexpr double kHaut = 0.03;
  // Holes: centres in the part frame.
  static constexpr double kTraversant[2] = {0.13, 0.02};
  static constexpr double kBorgne[2] = {0.13, 0.05};
  static constexpr double kBorgneRaccord[2] = {0.13, 0.08};
  static constexpr double kPointe[2] = {0.13, 0.105};
  static constexpr double kLamage[2] = {0.16, 0.02};
  static constexpr double kFraisure[2] = {0.16, 0.05};
  static constexpr double kChanfrein[2] = {0.16, 0.085};
  static constexpr double kCroise[2] = {0.185, 0.06};
};

// The block's B-rep blob (built once).
const std::string& BlocBlob();

// The quarter turn about Z plus (0.5, 0.2, 0.1).
std::vector<double> Placement();
// A part-frame point in the general frame of the placement.
std::vector<double> Gen(double x, double y, double z);

// An application with the block saved as a part and placed once in an assembly.
struct Scene {
  explicit Scene(const TempDir& dir, bool reverseLoops = false);
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  // The face of the part through which the part-frame point lies (nothing when none).
  std::shared_ptr<cad::Face> FaceAt(double x, double y, double z) const;
  // A record of that face read as a picked face (state 1).
  forme::RfFace Pick(double x, double y, double z) const;
};

// Resets the thread's recognition state for a new selection: collections emptied, the
// component's transform, the phase letter.
void NouvelleSelection(const std::vector<double>& xform, const std::string& phase = "F");

}  // namespace formetest

namespace formetest {
// A box 0.01 m whose faces are all B-spline surfaces (none of the analytic kinds).
std::string BoiteNurbsBlob();
}  // namespace formetest

namespace formetest {
// A boss standing from z 0.01 to 0.02 on the square 0.02-0.08, one side of which is a
// B-spline curve from (0.08, 0.02) to (0.02, 0.02) bulging to y 0.005 (part frame).
std::string BossageSplineBlob();
}  // namespace formetest

namespace formetest {
// A block 0.1 x 0.1 x 0.03 with a pocket x 0.03-0.07, floor at z 0.02, running out of the
// block on one side: side 0 to +Y, 1 to -Y, 2 to +X, 3 to -X.
std::string PocheOuverteBlob(int cote);
}  // namespace formetest

namespace formetest {
// A D: the circle of radius 0.015 about (0.05, 0.05) less what lies above the chord y 0.06, its
// round side sweeping 263.6 degrees. As a pocket sunk 0.01 into a block 0.1 x 0.1 x 0.03 (floor
// at z 0.02), or as a boss 0.01 high on a plate 0.1 x 0.1 x 0.01 (top at z 0.02).
std::string DBlob(bool poche);
}  // namespace formetest

namespace formetest {
// A block 0.1 x 0.08 (top at z 0) with a pocket 0.02-0.06 x 0.02-0.05, floor at z -0.01, whose
// wall at x 0.06 leans out: x 0.058 at the floor, 0.06 at the top (part frame).
std::string PocheDepouilleBlob();
}  // namespace formetest

namespace formetest {
// A block 0.1 x 0.08 (top at z 0) with a pocket 0.02-0.08 x 0.02-0.06, floor at z -0.01,
// crossed from its wall x 0.02 by a rib 0.004 wide (y 0.038-0.042) to x 0.05, standing up to
// z haut, -0.005 unless given (part frame).
std::string PocheNervureBlob(double haut = -0.005);
}  // namespace formetest

namespace formetest {
// A block 0.1 x 0.08 (top at z 0) with a pocket 0.02-0.07 x 0.02-0.06, floor at z -0.01, or
// (marche) a step across it along -Y, y 0-0.03 down to z -0.008; its wall meets its floor
// through a round of radius r (a sharp corner for 0), the pocket's upright corners rounded
// rCoin (sharp for 0) (part frame).
std::string FondCongeBlob(bool marche, double r, double rCoin = 0);
}  // namespace formetest

namespace formetest {
// A lever: a hub of radius 0.02 about (0.03, 0.04) from z -0.08 up to the top, z 0; an arm
// joining it, x 0.03-0.14, y 0.02-0.06, z -0.07 to -0.01; on the arm a web (y 0.037-0.043) and
// a rim (y 0.054-0.06) from the hub to the arm's end, up to z 0. The hub's wall is one face
// (part frame).
std::string LevierBlob();
}  // namespace formetest

namespace formetest {
// A block x 0-0.06, y 0-0.08, z -0.04 to 0 with an arm x 0.06-0.09, y 0.06-0.08, z -0.031 to
// -0.029 standing out of its wall x 0.06: the wall's lowest 0.009 stand under the arm there
// (part frame).
std::string SurplombBlob();
// A block 0.1 x 0.08, 0.02 high (top at z 0) stepped down along -Y (y 0-0.03) to z -0.01 for
// x 0-0.06 and to z -0.004 for x 0.06-0.1: its wall y 0.03 is L-shaped, its foot at z -0.01
// beside the low step and z -0.004 beside the high one (part frame).
std::string MarcheBlob();
}  // namespace formetest

namespace formetest {
// The block of SurplombBlob with, instead of the arm, a round bar of radius 0.002 standing out
// of its wall x 0.06 along +X to x 0.09, its axis at y 0.07, z -0.031 (part frame).
std::string BarreBlob();
}  // namespace formetest

namespace formetest {
// A block x 0-0.06, y 0-0.08, z -0.04 to 0 and a slab z -0.04 to -0.03 joined to it behind
// (x 0.06-0.1, y 0.01-0.08) whose front stands 0.003 proud of the block's (y -0.003) from
// x 0.063: past the end of the block's front wall, material 0.003 beyond it and off its line
// (part frame).
std::string EpauleeEcarteeBlob();
}  // namespace formetest

namespace formetest {
// An L-shaped block z -0.04 to 0 (x 0-0.06 for y 0-0.08, x 0.06-0.1 for y 0.04-0.08) and a
// flange z -0.035 to -0.03 standing out of its wall y 0.04 over x 0.075-0.1, to y 0.02: past
// the end x 0.075 of the flange's front, the block's wall x 0.06 stands across its line 0.015
// on. With `poteau`, the block is x 0-0.1 for y 0.04-0.08 only, holding by an arm x 0-0.01 a
// post x 0-0.072, y -0.01 to 0.005 (z -0.04 to 0): before the flange's front and 0.015 off its
// line, 0.003 past its end (part frame).
std::string BrideBlob(bool poteau = false);
}  // namespace formetest

namespace formetest {
// A base plate x 0-0.559, y 0-0.356, z -0.11430 to -0.09525 with a round boss of radius 0.1524
// about (0.2795, 0.178) standing from it to z 0, and two low pads x 0.051-0.159 and
// x 0.400-0.508, y 0.146-0.210, standing from the plate to z -0.0889 and running into the
// boss: the plate's top meets the boss's wall twice, between the pads (part frame).
std::string SocleBlob();
}  // namespace formetest

namespace formetest {
// A plate 0.2 x 0.12 x 0.02 (x 0..0.2, y -0.06..0.06) with a rib on it, y -0.02..0.02, 0.02 high,
// flush with the plate's end x 0.2 (one plane face under the rib's end and beside it) and ending
// at x 0.1 in a ramp up to x 0.12. Placed without a turn.
std::string NervureAffleureeBlob();
}  // namespace formetest

namespace formetest {
// A block x 0-0.06, y 0-0.06, z -0.04 to 0 with a closed slot under its top, x 0.023-0.037,
// y 0.015-0.045, z -0.035 to -0.01, its section rounded R 0.003 at its four corners, and a
// counterbore of radius 0.0055 about (0.031, 0.03) from the top down to z -0.01, the slot's top:
// the counterbore opens into the slot between the tops of its upper rounds (x 0.026 and 0.034),
// and its floor is left as two slivers beyond them, x 0.034-0.0365 and 0.0255-0.026, each
// meeting the round below it along a knife edge where the round is tangent to it (part frame).
std::string LamageSurRainureBlob();
}  // namespace formetest
