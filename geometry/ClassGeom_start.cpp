// Start point of closed profiles: rotating a contour to its chosen origin or to the vertex
// nearest a point.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

bool ClassGeom::Origine(bool retourne, int profil) {
  try {
    const long f = IndexElem(1, profil);
    if (f == 0) {
      rt::ErrorBox("Changement de l'origine du profil", MissingProfileText(*this, profil));
      return false;
    }
    const long m = f - 8;
    double s = v(m + 5), p = v(m + 6);
    if (s == 0) s = 1;
    if (s == 1 && p == 0) return true;
    const double nv = NbPoints(profil);
    if (retourne) {
      s = nv - s;
      p = 100 - p;
    }
    if (s == 1 && p == 0) return true;
    if (p == 100) {
      s = s + 1;
      p = 0;
    }
    if (s == nv) return true;

    const long rs = m + 8 * static_cast<long>(rt::CInt(s));  // record of vertex s
    const ClassPoint S = VertexAt(rs), E = VertexAt(rs + 8);
    ClassPoint o = S;
    long nmove;  // records moved from the front to the end
    if (p == 0) {
      nmove = rt::CInt(s) - 1;
    } else {
      nmove = rt::CInt(s);
      if (v(rs) == 0) {
        o.Polar(S, S.Angle(E), S.Distance(E) * p / 100);
      } else {
        const ClassPoint c = CentreAt(rs);
        double a = c.AngleSommet(S, E);
        if (v(rs) == -1) a -= k2Pi;
        o.Polar(c, c.Angle(S) + a * p / 100, c.Distance(S));
      }
    }

    // The new profile: [new first record], records after the moved ones up to the last but
    // one, the moved records, and a closing record at the origin.
    long last = f;  // the profile's last element record
    for (long j = f; j <= col().Count() && !IsMarker(j); j += 8) last = j;
    std::vector<double> rebuilt;
    if (p > 0) {
      rebuilt = {v(rs), o.x, o.y, o.z, v(rs + 4), v(rs + 5), v(rs + 6), v(rs + 7)};
    }
    for (long i = f + 8 * nmove; i < last; ++i) rebuilt.push_back(v(i));
    for (long i = f; i < f + 8 * nmove; ++i) rebuilt.push_back(v(i));
    for (double d : {0.0, o.x, o.y, o.z, 0.0, 0.0, 0.0, 0.0}) rebuilt.push_back(d);
    Splice(f, last + 8 - f, rebuilt);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Changement de l'origine du profil", e.Description);
    return false;
  }
}

bool ClassGeom::OrigineSurSommet(const ClassPoint& p0, int profil) {
  try {
    const long m = IndexProfil(profil);
    if (m == 0) return false;
    double dmin = 1000;
    long b = 0, last = 0;
    for (long j = m + 8; j <= col().Count() && !IsMarker(j); j += 8) {
      const double d = p0.Distance(VertexAt(j));
      if (d < dmin) {
        dmin = d;
        b = j;
      }
      last = j;
    }
    // No vertex within reach, or already starting (or closing) there: nothing to move.
    if (b == 0 || b == m + 8 || b == last) return true;
    rt::ValueCollection& c = col();
    c.Set(last + 1, v(b + 1));
    c.Set(last + 2, v(b + 2));
    c.Set(last + 3, v(b + 3));
    std::vector<double> rotated;
    for (long i = b; i < last; ++i) rotated.push_back(v(i));
    for (long i = m + 8; i < b; ++i) rotated.push_back(v(i));
    Splice(m + 8, last - (m + 8), rotated);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Origine sur point", e.Description);
    return false;
  }
}

void ClassGeom::InserePt(std::vector<double>& /*pt*/, int profil) {
  // Only looks the profile up; the member changes nothing.
  try {
    IndexElem(1, profil);
  } catch (const rt::RuntimeError&) {
  }
}

}  // namespace vektrajet
