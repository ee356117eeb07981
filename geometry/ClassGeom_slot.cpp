// Slot test on the geometry as the shape recognition writes it.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// 0 no slot, 1 + width an open slot end, 2 a closed slot, 3 + width two parallel sides,
// -1 after an error.
double ClassGeom::EstRainure() {
  try {
    // The second value of the first record chooses the test: 3 for a closed contour, 4 for open
    // ones.
    const double code = v(2);
    const long n = col().Count();
    if (code == 3) {
      // One marker and five vertices make 48 values, thus four elements; a marker at 25 would mean
      // two profiles of 24 values instead.
      if (n != 48 || IsMarker(25)) return 0;
      const double k1 = v(9), k2 = v(17), k3 = v(25), k4 = v(33);
      const bool alternate =
          (k1 == 0 && k2 == 1 && k3 == 0 && k4 == 1) || (k1 == 1 && k2 == 0 && k3 == 1 && k4 == 0);
      if (!alternate) return 0;
      const ClassPoint p1 = VertexAt(9), p2 = VertexAt(17), p3 = VertexAt(25), p4 = VertexAt(33);
      if (std::fabs(p1.Distance(p2) - p3.Distance(p4)) > 1e-6) return 0;
      return 2;
    }
    if (code != 4) return 0;

    int counted = 0;
    long m1 = 0, m2 = 0;
    for (long i = 1; i <= n; i += 8) {
      if (v(i) != -2) continue;
      const double c = v(i + 2);
      // Kinds below 3 are closed profiles and rule a slot out, 3 and 4 are the open ones counted,
      // and higher kinds are passed over.
      if (c < 3) return 0;
      if (c < 5) {
        if (++counted > 2) return 0;
        (counted == 1 ? m1 : m2) = i;
      }
    }
    if (counted == 0) return 0;

    if (counted == 1) {
      const long m = m1;
      // A marker and four vertices fill m to m + 39.
      if (n < m + 39) return 0;
      if (n > m + 39 && v(m + 40) != -2) return 0;
      if (v(m + 8) != 0 || std::fabs(v(m + 16)) != 1 || v(m + 32) != 0) return 0;
      const ClassPoint a = VertexAt(m + 16), b = VertexAt(m + 24), c = CentreAt(m + 16);
      // The arc must be a half turn, so that its chord is the slot's width.
      if (std::fabs(std::fabs(c.AngleSommet(a, b)) - kPi) > 0.0001) return 0;
      // The whole part names the case: a width of 0.008 gives 1.008. The width must stay below 1
      // to keep the cases apart.
      return 1 + a.Distance(b);
    }

    if (v(m1 + 24) != -2) return 0;
    if (v(m1 + 8) != 0 || v(m2 + 8) != 0) return 0;
    if (n > m2 + 23 && v(m2 + 24) != -2) return 0;
    const ClassPoint a = VertexAt(m1 + 8), b = VertexAt(m1 + 16);
    // The second line takes the heights of a and b, so a difference in z does not add to the
    // distances.
    const ClassPoint c(v(m2 + 9), v(m2 + 10), a.z), d(v(m2 + 17), v(m2 + 18), b.z);
    ClassPoint e1, e2;
    e1.Project(a, c, d);
    e2.Project(b, c, d);
    const double d1 = a.Distance(e1), d2 = b.Distance(e2);
    if (std::fabs(d1 - d2) > 1e-6) return 0;
    return 3 + d1;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Vérification Rainure", e.Description);
    return -1;
  }
}

}  // namespace vektrajet
