// Trimming a profile at a point that lies on it.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

long ClassGeom::FindElementHolding(const ClassPoint& pt, long m) {
  for (long i = m + 16; i <= col().Count(); i += 8) {
    if (IsMarker(i)) return 0;
    const ClassPoint a = VertexAt(i - 8), b = VertexAt(i);
    const double t = v(i - 8);
    const bool on = t == 0 ? pt.IsOnLine(a, b) == 1
                           : pt.IsOnArc(a, b, CentreAt(i - 8), rt::CInt(t)) == 1;
    if (on) return i;
  }
  return 0;
}

bool ClassGeom::CouperApres(const ClassPoint& pt, int profil) {
  try {
    const long m = profil == 1 ? 1 : IndexProfil(profil);
    if (m == 0) {
      rt::ErrorBox("Couper profil en fin", MissingProfileText(*this, profil));
      return false;
    }
    const long i = FindElementHolding(pt, m);
    if (i == 0) return true;
    const long s = pt.Distance(VertexAt(i - 8)) < 1e-6 ? i - 8 : i;
    const long n = col().Count();
    long e = s;
    while (e <= n && !IsMarker(e)) e += 8;
    if (e > n) e = n + 1;
    Splice(s, e - s, {0, pt.x, pt.y, pt.z, 0, 0, 0, 0});
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Couper profil en fin", e.Description);
    return false;
  }
}

bool ClassGeom::CouperAvant(const ClassPoint& pt, int profil) {
  try {
    const long m = profil == 1 ? 1 : IndexProfil(profil);
    if (m == 0) {
      rt::ErrorBox("Couper profil en début", MissingProfileText(*this, profil));
      return false;
    }
    // The marker must be there; its values are no point and are not compared with pt.
    v(m);
    const long i = FindElementHolding(pt, m);
    if (i == 0) return true;
    const double t = v(i - 8);
    if (pt.Distance(VertexAt(i)) < 1e-6) {
      Splice(m + 8, i - (m + 8), {});
      return true;
    }
    Splice(m + 8, i - 4 - (m + 8), {t, pt.x, pt.y, pt.z});
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Couper profil en début", e.Description);
    return false;
  }
}

}  // namespace vektrajet
