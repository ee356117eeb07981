#pragma once
// Private helpers of the recognition library.

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "cad/cad.h"
#include "recognition/RfRecords.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

class UtilGeom;

namespace forme {

// The outside geometry utility of this thread.
const UtilGeom& Util();

// The system writes pi with 15 digits.
constexpr double kPi = 3.14159265358979;
constexpr double k2Pi = 6.28318530717958;
constexpr double k3Pi = 9.42477796076937;
constexpr double kTol = 1e-6;

// Description of a trapped failure: a run-time error's own text, or a generic one.
inline std::string Describe(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

// Runs f; a failure shows the step's critical box and gives `fail`.
template <class R, class F>
R Trap(const std::string& step, R fail, F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    rt::ErrorBox(step, Describe(e));
    return fail;
  }
}

template <class F>
void TrapVoid(const std::string& step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    rt::ErrorBox(step, Describe(e));
  }
}

// 16-bit counter step: overflow raises 6.
inline std::int16_t Inc16(std::int16_t v, int by = 1) {
  const int r = static_cast<int>(v) + by;
  if (r > std::numeric_limits<std::int16_t>::max() || r < std::numeric_limits<std::int16_t>::min())
    rt::Raise(rt::errOverflow);
  return static_cast<std::int16_t>(r);
}
inline std::int16_t To16(long v) {
  if (v > std::numeric_limits<std::int16_t>::max() || v < std::numeric_limits<std::int16_t>::min())
    rt::Raise(rt::errOverflow);
  return static_cast<std::int16_t>(v);
}

// Face by entity name, raising 91 when the name finds nothing.
std::shared_ptr<cad::Face> FaceParNom(const std::shared_ptr<cad::PartDoc>& part, const std::string& name);

}  // namespace forme

namespace forme {

// Bound of the recursive wall walks: twice the body's face count. Reaching it raises an
// error that the procedure of that level reports as its own.
class GardeRecursion {
public:
  GardeRecursion(int& profondeur, int& limite, const std::shared_ptr<cad::PartDoc>& part);
  ~GardeRecursion() { --profondeur_; }
  GardeRecursion(const GardeRecursion&) = delete;
  GardeRecursion& operator=(const GardeRecursion&) = delete;

private:
  int& profondeur_;
};

// What the tool reaches from the tool side (+Z of the general frame). The first face of the
// selected entity whose region (its floor, its walls from their top down to its depth along the
// profile's stretch, its hole faces) material covers, "" when none does.
std::string FaceHorsDePortee();
// Walls picked alone (no floor chosen) cut from their top down to zB (general frame, metres):
// the top of the material standing over them from zB up (an arm, a flange overhanging their
// foot), the lowest height a tool coming down beside them reaches; -1e300 when nothing stands
// over them.
double SommetSurplombant(double zB);
// The entity type's designation as the operation dialog shows it (the operation list's section
// title), "ENTITE" when the list cannot tell.
std::string DesignationEntite(int typeEU);
// A selected wall profile whose end meets, at an inner corner, a wall of its chain that is not
// selected takes that wall in too, and so on: its ends are then free of the part.
void ElargirAuxParoisRencontrees();

// An end of an open wall profile as a contour is to run it: where it ends (general frame), and
// whether material stands there (the end then stops the tool short of it, and takes no lead).
struct BoutOuvert {
  bool matiere = false;
  ClassRfPoint point;
  // Material standing beside the line rather than on it (off the wall into the air, within
  // the band a tool sweeps): how far beyond the end it starts (metres, 0 when on the line).
  double ecart = 0;
  // Material further off the wall, where a lead leaving the wall past the end would run, within
  // that reach beyond the end.
  bool auLarge = false;
};
// The start (debut) or the end of the profile whose first or last wall is w, the cut running
// from zHaut down to zBas: material met along the wall's line out of that end (or before it:
// the wall stops short of its end there, under a leaning neighbour) ends it where the material
// starts, at any height of the cut.
BoutOuvert SondeBoutOuvert(const ClassRfFace& w, bool debut, double zBas, double zHaut);

// A wall of revolution making a full turn, contoured alone from zHaut down to zBas. Free all
// round at those heights, it is run round as it is (nothing `trouve`). Where material joins it
// there (a web, a rim standing against a hub) the tool cannot run round it: its longest stretch
// bare at every height of the cut, from `debut` to `fin` in the sense the profile runs (sens 1
// counter-clockwise, -1 clockwise), both ends against material (`trouve`); none when material
// joins it all round.
struct ArcLibre {
  bool trouve = false;
  ClassRfPoint debut, fin;
};
ArcLibre ArcLibreDuTour(const ClassRfFace& w, int sens, double zBas, double zHaut);

}  // namespace forme
