// Offsets by the class's own plane geometry (one element) and through the outside
// angle-limited offset.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

GeomPtr ClassGeom::Decale1Seg(double dec) {
  try {
    const double kind = v(3);
    const double s = (kind == 1 || kind == 3) ? -1 : 1;
    const double t = v(9);
    const ClassPoint P1(v(10), v(11)), P2(v(18), v(19)), C(v(14), v(15));
    ClassPoint Q1, Q2;
    if (t == 0) {
      const double a = P1.Angle(P2);
      Q1.Polar(P1, a + s * kPiSur2, dec);
      Q2.Polar(P2, a + s * kPiSur2, dec);
    } else {
      const double r = C.Distance(P1);
      const double r2 = rt::Checked(r - s * t * dec);
      // An arc whose offset radius vanishes or turns negative has no offset: the points would
      // land on the far side of the centre and make an impossible arc.
      if (r2 < 1e-6) rt::Raise(rt::errInvalidCall);
      Q1.Polar(C, C.Angle(P1), r2);
      Q2.Polar(C, C.Angle(P2), r2);
    }
    auto res = std::make_shared<ClassGeom>();
    for (long i = 1; i <= 8; ++i) res->Add(v(i));
    res->AddVertex(t, Q1.x, Q1.y, v(12), v(13), v(14), v(15), v(16));
    res->AddVertex(0, Q2.x, Q2.y, v(20), v(21), 0, 0, 0);
    return res;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Décaler recouvrement", e.Description);
    return nullptr;
  }
}

}  // namespace vektrajet
