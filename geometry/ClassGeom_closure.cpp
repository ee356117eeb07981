// Closure and containment of a profile, and the record-by-record check of the collection.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace vektrajet {

// False also stands for a missing profile or a failed read, so a caller cannot tell those from an
// open profile.
bool ClassGeom::IsClose(int profil) {
  try {
    ClassPoint first, last;
    if (!Point(first, 1, profil)) return false;
    if (DerPoint(last, profil) == 0) return false;
    return last.Distance(first) < 1e-6;
  } catch (const rt::RuntimeError& e) {
    // This member's message has no line break between the step and the description.
    if (e.Number > 0) rt::MsgBox("Test profil fermé" + e.Description, rt::vbCritical, "ERREUR ARDEL");
    return false;
  }
}

// Adds up the angles under which pt sees each element: about a full turn when pt is inside, about
// zero when outside. Returns 1 or -1 by the sense of the turn, 0 outside, -2 when the profile is
// missing, open or unreadable.
int ClassGeom::IsIn(const ClassPoint& pt, int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) return -2;
    if (!IsClose(profil)) return -2;
    ClassPoint cur = VertexAt(s);
    double t = v(s);
    // The two vertices of a full circle coincide, so radii are compared instead; a point on the
    // circle gives 0.
    if (NbPoints(profil) == 2 && std::fabs(t) == 1) {
      // One full circle.
      const ClassPoint c = CentreAt(s);
      return c.Distance(pt) < c.Distance(cur) ? rt::CInt(t) : 0;
    }
    double sum = 0;
    for (long i = s + 8; i <= col().Count() && !IsMarker(i); i += 8) {
      const ClassPoint prev = cur;
      cur = VertexAt(i);
      double a = pt.AngleSommet(prev, cur);
      if (t == 0) {
        if (a > kPi) a -= k2Pi;
      } else {
        // Kind and centre are stored with an element's start vertex: for i = 17 the centre is at
        // 14 to 16.
        const ClassPoint c(v(i - 3), v(i - 2), v(i - 1));
        if (pt.DeportA(prev, cur, c, rt::CInt(t)) == -1) a -= k2Pi;
      }
      sum += a;
      t = v(i);
    }
    // The sum is near 0 or 6.28 in size, so 1.0 separates them despite rounding.
    if (std::fabs(sum) < 1.0) return 0;
    return sum > 0 ? 1 : -1;
  } catch (const rt::RuntimeError&) {
    return -2;
  }
}

void ClassGeom::VerifProfil() {
  for (long i = 1; i <= col().Count(); i += 8) {
    std::string text;
    for (long k = 0; k < 8; ++k) {
      if (k > 0) text += "\r\n";
      text += rt::CStr(v(i + k));
    }
    if (rt::MsgBox(text, rt::vbYesNo, "Suite vérification?") == rt::vbNo) return;
  }
}

}  // namespace vektrajet
