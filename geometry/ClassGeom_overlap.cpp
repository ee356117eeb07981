// Overlap of closed profiles: the piece that runs on past the start of a contour, and where
// an overlap that starts at a given place ends.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// Walks a profile's elements by length, either to cut out the overlap piece (Recouvre) or to find
// only where it ends (FinRecouvre). Both find the profile with IndexProfil and use up the overlap
// one ElementLength at a time. Recouvre starts at the first vertex, copies the records it passes
// into a new geometry and stops at the last vertex if the overlap is longer. FinRecouvre starts on
// a given element and wraps round to element 1. Neither changes the geometry; a failure shows a
// message and yields an empty geometry or the start position.
GeomPtr ClassGeom::Recouvre(double rec, ClassPoint& ptSuiv, int profil) {
  if (rec < 0.0001) return std::make_shared<ClassGeom>();
  try {
    const long m = IndexProfil(profil);
    if (m == 0) {
      rt::ErrorBox("Recouvrement ", MissingProfileText(*this, profil));
      return std::make_shared<ClassGeom>();
    }
    auto res = std::make_shared<ClassGeom>();
    ClassGeom& g = *res;
    // IsMarker does not accept -3, so this header continues a profile instead of starting a new
    // one.
    g.Add(-3);
    for (long k = 1; k <= 7; ++k) g.Add(v(m + k));
    for (long k = 0; k < 8; ++k) g.Add(v(m + 8 + k));
    const double z0 = v(m + 11);
    const long n = col().Count();
    auto isLast = [&](long i) { return i + 8 > n || IsMarker(i + 8); };
    auto setSuiv = [&](const ClassPoint& p, double z) {
      ptSuiv.x = p.x;
      ptSuiv.y = p.y;
      ptSuiv.z = z;
    };

    long cur = m + 8;
    double r = rec;
    ClassPoint p = VertexAt(cur);
    while (r >= 0.0001) {
      if (isLast(cur)) {
        p = VertexAt(cur);
        setSuiv(p, z0);
        break;
      }
      const long w = cur + 8;
      const ClassPoint a = VertexAt(cur), b = VertexAt(w);
      const double t = v(cur);
      const double len = ElementLength(cur);
      // With lines of 10 and 20 and an overlap of 15, the first pass copies the next record and
      // leaves 5; the second ends 5 along the second line, and ptSuiv is that line's end.
      if (r - 0.0001 <= len) {
        if (std::fabs(len - r) >= 0.0001) {
          if (t == 0) {
            p.Polar(a, a.Angle(b), r);
            setSuiv(b, z0);
          } else {
            const ClassPoint c = CentreAt(cur);
            const double radius = c.Distance(a);
            double sweep = c.AngleSommet(a, b);
            // A clockwise arc needs a negative sweep: a quarter turn back comes in as 3/4 of a
            // turn, less a full one. Only the sign is used below.
            if (t == -1) sweep -= k2Pi;
            const double turn = rt::Div(r, radius);
            p.Polar(c, c.Angle(a) + (sweep >= 0 ? turn : -turn), radius);
            setSuiv(p, z0);
          }
        } else {
          p = b;
          // The overlap ends on a vertex, so the point after it belongs to the following element,
          // if that is a line.
          if (!isLast(w) && v(w) == 0) {
            setSuiv(VertexAt(w + 8), v(w + 8 + 3));
          } else {
            setSuiv(b, z0);
          }
        }
        break;
      }
      for (long k = 0; k < 8; ++k) g.Add(v(w + k));
      cur = w;
      r -= len;
    }
    g.AddVertex(0, p.x, p.y, z0, 0, 0, 0, 0);
    return res;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Recouvrement ", e.Description);
    return std::make_shared<ClassGeom>();
  }
}

std::array<long, 2> ClassGeom::FinRecouvre(long nsegA, int posA, double rec, int profil) {
  std::array<long, 2> res{nsegA, posA};
  if (rec < 0.001) return res;
  try {
    const long m = IndexProfil(profil);
    if (m == 0) {
      rt::ErrorBox("Calcul fin Recouvrement ", MissingProfileText(*this, profil));
      return res;
    }
    const long n = col().Count();
    long nv = 0;  // element records of the profile
    for (long j = m + 8; j <= n && !IsMarker(j); j += 8) ++nv;
    // The last vertex record starts no element.
    const long nelem = nv - 1;
    auto next = [&](long k) { return k + 1 > nelem ? 1 : k + 1; };

    long k = nsegA > nelem ? 1 : nsegA;
    double pos = posA;
    if (pos == 100) {
      k = next(k);
      pos = 0;
    }
    // From here on a failure returns the start as brought into range, not the raw arguments.
    res = {k, static_cast<long>(pos)};
    auto rec_of = [&](long e) { return m + 8 * e; };

    const ClassPoint s = VertexAt(rec_of(k)), e = VertexAt(rec_of(k) + 8);
    if (v(rec_of(k)) != 0 && s.Distance(e) < 1e-6) {
      // A full circle: the answer is a position on the same element.
      const double circ = rt::Checked(k2Pi * CentreAt(rec_of(k)).Distance(s));
      if (!(circ > 0)) rt::Raise(rt::errInvalidCall);  // a point-sized circle never ends
      // With a circumference of 200, a start at 75 and an overlap of 80, d is 230, wraps to 30 and
      // gives 15 percent.
      double d = circ * pos / 100 + rec;
      while (d > circ) d -= circ;
      return {1, static_cast<long>(std::trunc(rt::Div(100 * d, circ)))};
    }

    // Every element of zero length would leave the distance untouched for ever: refuse an
    // overlap that the profile cannot consume in a bounded number of turns.
    double total = 0;
    for (long e2 = 1; e2 <= nelem; ++e2) total += ElementLength(rec_of(e2));
    double d = pos / 100 * ElementLength(rec_of(k)) + rec;
    if (!(total > 0) || d / total > 1e6) rt::Raise(rt::errInvalidCall);
    const long maxSteps = static_cast<long>(nelem * (d / total + 2)) + 2;

    double pct = 0;
    for (long steps = 0;; ++steps) {
      if (d <= 0.001) break;
      if (steps > maxSteps) rt::Raise(rt::errInvalidCall);
      const double len = ElementLength(rec_of(k));
      // With lengths 10 and 20, a start halfway along the first and an overlap of 15, d is 20; the
      // first element leaves 10, which is 50 percent of the second. The subtraction below then
      // brings d under the tolerance and ends the loop.
      if (d - 0.001 <= len) {
        if (std::fabs(len - d) < 0.001) {
          k = next(k);
          pct = 0;
        } else {
          pct = rt::Div(d * 100, len);
        }
      } else {
        k = next(k);
      }
      d -= len;
    }
    // Truncating keeps a position just short of the end at 99, never 100.
    return {k, static_cast<long>(std::trunc(pct))};
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Calcul fin Recouvrement ", e.Description);
    return res;
  }
}

}  // namespace vektrajet
