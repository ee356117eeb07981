// Bounding box of a profile and the point of a profile nearest to a given point.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// Walks the records from the first vertex after the marker at ideb, stopping at the next marker or
// the end of the collection; j is an element's start record and j + 8 its end vertex.
std::array<double, 4> ClassGeom::GetBox(long ideb) {
  try {
    double xmin = v(ideb + 9), xmax = xmin;
    double ymin = v(ideb + 10), ymax = ymin;
    for (long j = ideb + 8; j <= col().Count() - 8; j += 8) {
      if (IsMarker(j + 8)) break;
      const ClassPoint b = VertexAt(j + 8);
      if (b.x > xmax) xmax = b.x;
      if (b.x < xmin) xmin = b.x;
      if (b.y > ymax) ymax = b.y;
      if (b.y < ymin) ymin = b.y;
      const double t = v(j);
      if (t == 0) continue;
      // An arc reaches further where it passes a quadrant point of its circle.
      const ClassPoint a = VertexAt(j), c = CentreAt(j);
      const double r = c.Distance(a);
      const int sense = rt::CInt(t);
      auto onArc = [&](double x, double y) { return ClassPoint(x, y).IsOnArc(a, b, c, sense) == 1; };
      // The cheap comparison runs first, so the arc test is made only where the box would grow. A
      // ccw arc about (0, 0) from (1, 0) to (-1, 0) raises ymax to 1 through (0, 1), while (0, -1)
      // is off the arc and ymin stays 0.
      if (c.x + r > xmax && onArc(c.x + r, c.y)) xmax = c.x + r;
      if (c.y + r > ymax && onArc(c.x, c.y + r)) ymax = c.y + r;
      if (c.x - r < xmin && onArc(c.x - r, c.y)) xmin = c.x - r;
      if (c.y - r < ymin && onArc(c.x, c.y - r)) ymin = c.y - r;
    }
    return {xmin, ymin, xmax, ymax};
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Boite Profil", e.Description);
    return {0, 0, 0, 0};
  }
}

bool ClassGeom::Proche(const ClassPoint& pt, ClassPoint& ptproche, int profil) {
  try {
    long m;
    int np;
    if (profil == 0) {
      m = 1;
      np = 1;
    } else {
      m = IndexProfil(profil);
      np = profil;
      if (m == 0) {
        rt::ErrorBox("Point le plus proche", MissingProfileText(*this, profil));
        return false;
      }
    }
    // Doubles as the "nothing found" mark: a candidate this far away or further is not kept, and
    // ptproche then stays untouched.
    double dmin = 99999;
    int n = NbPoints(np);
    // i is the end vertex of the element being measured, so its start, kind and centre are read at
    // i - 8. A two-vertex profile starts at its only element, a longer one at its second.
    long i = n == 2 ? m + 16 : m + 24;
    const long cnt = col().Count();
    for (; i <= cnt; i += 8) {
      if (n > 2 && i + 8 > cnt) break;
      if (n > 2 && profil > 0 && IsMarker(i + 8)) break;
      // Reached only when profil is 0 if the walk goes on: i jumps past the marker to the next
      // profile's first measured end vertex, and n must be refreshed with it.
      if (IsMarker(i)) {
        if (profil > 0) break;
        ++np;
        n = NbPoints(np);
        i += n == 2 ? 16 : 24;
      }
      const ClassPoint a = VertexAt(i - 8), b = VertexAt(i), c = CentreAt(i - 8);
      const double t = v(i - 8);
      ClassPoint q;
      if (n == 2) {
        if (t == 0)
          q.Milieu(a, b);
        else
          q.MilieuArc(a, b, c, rt::CInt(t));
      } else if (t == 0) {
        if (!q.Project(pt, a, b)) continue;
      } else {
        // From the centre there is no direction to follow and the whole arc is equally far, so a
        // point of the arc is taken instead.
        if (pt.Distance(c) < 1e-6)
          q.MilieuArc(a, b, c, rt::CInt(t));
        else
          q.Polar(c, c.Angle(pt), c.Distance(a));
        if (q.IsOnArc(a, b, c, rt::CInt(t)) != 1) continue;
      }
      const double d = pt.Distance(q);
      if (d < dmin) {
        dmin = d;
        ptproche.x = q.x;
        ptproche.y = q.y;
        ptproche.z = q.z;
      }
    }
    return dmin != 99999;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Point le plus proche", e.Description);
    return false;
  }
}

}  // namespace vektrajet
