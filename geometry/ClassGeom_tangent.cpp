// Locating a point on a profile and the tangent directions at a vertex or a point.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

long ClassGeom::IsOnProfil(const ClassPoint& pt, int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) {
      rt::ErrorBox("Point sur profil", MissingProfileText(*this, profil));
      return 0;
    }
    for (long j = s; j + 8 <= col().Count(); j += 8) {
      if (IsMarker(j + 8)) break;
      const ClassPoint a = VertexAt(j), b = VertexAt(j + 8);
      const double t = v(j);
      const bool on = t == 0 ? pt.IsOnLine(a, b) == 1
                             : pt.IsOnArc(a, b, CentreAt(j), rt::CInt(t)) == 1;
      if (on) return pt.Distance(b) < 1e-6 ? j + 8 : j;
    }
    return 0;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Point sur profil", e.Description);
    return 0;
  }
}

namespace {
constexpr double kNone = 1000;
}

std::array<double, 2> ClassGeom::AngOnPt(int elem, int profil) {
  int step = 1;
  std::string description;
  try {
    const long m = profil == 1 ? 1 : IndexProfil(profil);
    if (m == 0) throw rt::RuntimeError(0, MissingProfileText(*this, profil));
    step = 2;
    const ClassPoint first = VertexAt(m + 8);
    step = 3;
    ClassPoint lastPt;
    const long lastIdx = DerPoint(lastPt, profil);
    bool closed = first.Distance(lastPt) < 1e-6;
    step = 4;
    const long n = col().Count();
    long r = m + 8L * elem;
    bool reached = false;
    for (long j = m + 8; j <= n; j += 8) {
      if (IsMarker(j)) break;
      if (v(j) == -3 && j <= r) {
        r += 16;
        closed = false;
      }
      if (j == r) {
        reached = true;
        break;
      }
    }
    step = 5;
    if (!reached)
      throw rt::RuntimeError(0, "Le profil " + std::to_string(profil) + " n'a pas de point " + std::to_string(elem));
    step = 6;
    const bool isLast = r + 8 > n || IsMarker(r + 8);
    long a = 0;
    if (isLast)
      a = closed ? m + 8 : 0;
    else
      a = v(r + 8) == -3 ? r + 16 : r;
    step = 7;
    double leaving = kNone;
    if (a != 0) {
      if (v(a) == 0)
        leaving = VertexAt(a).Angle(VertexAt(a + 8));
      else
        leaving = v(a) * kPiSur2 + CentreAt(a).Angle(VertexAt(a));
    }
    step = 8;
    long b = 0;
    if (r == m + 8)
      b = closed ? lastIdx : 0;
    else
      b = v(r - 8) == -3 ? r - 16 : r;
    step = 9;
    double arriving = kNone;
    if (b != 0) {
      if (v(b - 8) == 0)
        arriving = VertexAt(b - 8).Angle(VertexAt(b));
      else
        arriving = v(b - 8) * kPiSur2 + CentreAt(b - 8).Angle(VertexAt(b));
    }
    step = 10;
    return {arriving, leaving};
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Angle au point :  erreur=" + std::to_string(step), e.Description);
    return {kNone, kNone};
  }
}

std::array<double, 2> ClassGeom::AngleAuPoint(const ClassPoint& pt, int profil) {
  try {
    const long m = profil == 1 ? 1 : IndexProfil(profil);
    if (m == 0) return {kNone, kNone};
    const long k = IsOnProfil(pt, profil);
    if (k == 0) return {kNone, kNone};
    ClassPoint first, lastPt;
    Point(first, 1, profil);
    const long lastIdx = DerPoint(lastPt, profil);
    const bool closed = first.Distance(lastPt) < 1e-6;
    auto arrivingAt = [&](long b) {
      if (v(b - 8) == 0) return VertexAt(b - 8).Angle(VertexAt(b));
      return v(b - 8) * kPiSur2 + CentreAt(b - 8).Angle(VertexAt(b));
    };
    const ClassPoint vk = VertexAt(k);
    if (pt.Distance(vk) < 1e-6) {
      double leaving = kNone, arriving = kNone;
      if (k != lastIdx) {
        leaving = v(k) == 0 ? vk.Angle(VertexAt(k + 8)) : v(k) * kPiSur2 + CentreAt(k).Angle(vk);
      }
      if (v(k - 8) < -1) {
        if (closed) arriving = arrivingAt(lastIdx);
      } else {
        arriving = arrivingAt(k);
      }
      return {arriving, leaving};
    }
    const double d =
        v(k) == 0 ? vk.Angle(VertexAt(k + 8)) : v(k) * kPiSur2 + CentreAt(k).Angle(pt);
    return {d, d};
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Angle au point", e.Description);
    return {kNone, kNone};
  }
}

}  // namespace vektrajet
