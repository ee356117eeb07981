// Groove widths measured between the two flanks of a groove profile: the first straight
// element running down the entry flank and the last one running up the exit flank.
#include <cmath>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"

namespace vektrajet {

namespace {

// face: widths along y (face groove), else along x (radial groove).
double Walk(ClassGeom& profile, long n, ClassPoint& pt, bool face) {
  const double k = profile.item(3);
  // A face groove's flanks are searched along pi for every kind but 102, kind 104 included.
  double phi;
  if (face) {
    phi = k == 102 ? 0 : kPi;
  } else {
    phi = (k == 103 || k == 104) ? kPiSur2 : 4.712388980384685;
  }
  ClassPoint P1, P2;
  profile.Point(P1, 1, 1);
  profile.DerPoint(P2, 1);
  auto coord = [face](const ClassPoint& p) { return face ? p.y : p.x; };
  double c1 = coord(P1), c2 = coord(P2);

  for (long i = 9; i <= n; i += 8) {
    const ClassPoint A = groove::RecPt(profile, i), B = groove::RecPt(profile, i + 8);
    if (profile.item(i) == 0 && std::fabs(A.Angle(B) - phi) < 0.088) {
      c1 = coord(A);
      break;
    }
  }
  const long c = rt::Obj(profile.colGeom).Count();
  for (long i = c - 7; i >= n; i -= 8) {
    // item below 1 is an error: n of 1 or less reaches the marker and stops the walk there.
    const ClassPoint A = groove::RecPt(profile, i), B = groove::RecPt(profile, i - 8);
    if (profile.item(i - 8) == 0 && std::fabs(A.Angle(B) - phi) < 0.088) {
      c2 = coord(B);
      break;
    }
  }
  pt.x = std::min(c1, c2);
  pt.y = std::max(c1, c2);
  return std::fabs(c1 - c2);
}

}  // namespace

double ClassTraj::LargeurGorge(ClassGeom& profile, std::int16_t n, ClassPoint& pt) {
  try {
    return Walk(profile, n, pt, false);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Calcul de la largeur de gorge", e.Description);
    return 0;
  }
}

double ClassTraj::LargeurGorgeFrontale(ClassGeom& profile, std::int16_t n, ClassPoint& pt) {
  try {
    return Walk(profile, n, pt, true);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Calcul de la largeur de gorge frontale", e.Description);
    return 0;
  }
}

}  // namespace vektrajet
