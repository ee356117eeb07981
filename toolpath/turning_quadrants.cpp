// Splitting of the arcs of a working profile at the quarter-turn angles, so that every arc
// runs monotonically in x and y (level intersections and extreme points rely on it).
#include <cmath>

#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

bool ClassTraj::ScinderArcsQuadrants(ClassGeom& cg) {
  try {
    rt::ValueCollection& c = rt::Obj(cg.colGeom);
    // Positions are 16-bit. The bound is read again as the profile grows, so that the arcs
    // pushed along by earlier insertions are split too.
    for (long i = 9; i <= rt::CInt(static_cast<double>(c.Count())); i += 8) {
      const double t = c.Item(i);
      if (std::fabs(t) != 1) continue;
      const ClassPoint P1(c.Item(i + 1), c.Item(i + 2));
      const ClassPoint C(c.Item(i + 5), c.Item(i + 6));
      const ClassPoint P2(c.Item(i + 9), c.Item(i + 10));
      const double a1 = C.Angle(P1);
      double a2 = C.Angle(P2);
      const double R = C.Distance(P1);
      if (t == 1 && a2 < a1) a2 += k2Pi;
      if (t == -1 && a2 > a1) a2 -= k2Pi;
      const double q0 = rt::Fix(2 * a1 / kPi) * kPi / 2;
      double q = t == 1 ? q0 + kPi / 2 : q0;
      for (int k = 0; k < 4; ++k) {
        if (t == 1 ? a2 - 1e-6 < q : a2 + 1e-6 >= q) break;
        ClassPoint Q;
        Q.Polar(C, q, R);
        if (Q.Distance(P1) > 1e-6 && Q.Distance(P2) > 1e-6) {
          const double rec[8] = {t, Q.x, Q.y, 0, 0, C.x, C.y, 0};
          for (int j = 7; j >= 0; --j) c.Add(rec[j], rt::After{i + 7});
          i += 8;
        }
        q += t * kPi / 2;
      }
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajoute les quadrans aux arcs", e.Description);
    return false;
  }
}

}  // namespace vektrajet
