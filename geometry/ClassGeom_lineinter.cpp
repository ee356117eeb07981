// Meeting a profile with a straight line: extreme point in a direction, crossings of a line
// and the first element that a segment crosses.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

namespace {
void Assign(ClassPoint& p, const ClassPoint& q) {
  p.x = q.x;
  p.y = q.y;
  p.z = q.z;
}
}  // namespace

// Finds the point furthest along ang by projecting candidates on a ray from the origin and keeping
// the one nearest to f, 10 along it. Projections at 3 and 7 lie 7 and 3 from f, so the second
// wins. This order holds only for projections that do not pass f. Returns null for a missing
// profile or a failure.
std::shared_ptr<ClassPoint> ClassGeom::PtExtreme(double ang, int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) {
      rt::ErrorBox("Point extrême du profil", MissingProfileText(*this, profil));
      return nullptr;
    }
    const ClassPoint o(0, 0, v(s + 3));
    ClassPoint f;
    f.Polar(o, ang, 10);
    double dmin = 100;
    std::shared_ptr<ClassPoint> res;
    auto test = [&](const ClassPoint& p) {
      ClassPoint q;
      q.Project(p, o, f);
      const double d = f.Distance(q);
      // The strict comparison keeps the first of several equally extreme points.
      if (d < dmin) {
        dmin = d;
        if (!res) res = std::make_shared<ClassPoint>();
        Assign(*res, p);
      }
    };
    for (long i = s; i <= col().Count() - 8; i += 8) {
      if (IsMarker(i + 8)) break;
      const ClassPoint a = VertexAt(i), b = VertexAt(i + 8);
      test(a);
      test(b);
      const double t = v(i);
      if (t != 0) {
        const ClassPoint c = CentreAt(i);
        ClassPoint e;
        // An arc can reach further than both its ends, at the point of its circle lying along ang
        // from the centre; it counts only if the arc covers it.
        e.Polar(c, ang, c.Distance(a));
        if (e.IsOnArc(a, b, c, rt::CInt(t)) == 1) test(e);
      }
    }
    return res ? res : std::make_shared<ClassPoint>();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Point extrême du profil", e.Description);
    return nullptr;
  }
}

// Returns the number of crossings, or -1 on a missing profile or a failure. ptInter1 receives the
// crossing nearest the pt1 end and ptInter2 the one nearest the pt2 end; a single crossing can
// fill both, and none leaves them untouched.
int ClassGeom::InterLP(const ClassPoint& pt1, const ClassPoint& pt2, ClassPoint& ptInter1,
                       ClassPoint& ptInter2, int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) {
      rt::ErrorBox("Intersection droite-profil", MissingProfileText(*this, profil));
      return -1;
    }
    ClassPoint q1, q2;
    // The segment is lengthened by 10 at each end, so crossings somewhat outside pt1 and pt2 count
    // too.
    q1.Polar(pt1, pt2.Angle(pt1), 10);
    q2.Polar(pt2, pt1.Angle(pt2), 10);
    double d1 = 100, d2 = 100;
    int n = 0;
    auto offer = [&](const ClassPoint& p) {
      const double a = q1.Distance(p);
      if (a < d1) {
        d1 = a;
        Assign(ptInter1, p);
      }
      const double b = q2.Distance(p);
      if (b < d2) {
        d2 = b;
        Assign(ptInter2, p);
      }
    };
    for (long i = s; i <= col().Count() - 8; i += 8) {
      if (IsMarker(i + 8)) break;
      const ClassPoint a = VertexAt(i), b = VertexAt(i + 8);
      const double t = v(i);
      ClassPoint x, y;
      int code;
      if (t == 0) {
        code = x.InterLL(q1, q2, a, b);
      } else {
        code = x.InterLA(y, q1, q2, a, b, CentreAt(i), rt::CInt(t));
        // Code 22 means only y is valid, 21 only x, and 23 both.
        if (code == 22 || code == 23) {
          ++n;
          offer(y);
        }
      }
      if (code == 11 || code == 21 || code == 23) {
        ++n;
        offer(x);
      }
    }
    return n;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Intersection droite-profil", e.Description);
    return -1;
  }
}

// Returns the record where the first crossed element starts, 0 for none, -1 on failure. First
// means in profile order from ideb, not nearest to pt1. ptInter is meaningful only with a positive
// result.
int ClassGeom::InterLP1(const ClassPoint& pt1, const ClassPoint& pt2, ClassPoint& ptInter,
                        long ideb) {
  try {
    // Copies keep the segment fixed even if the caller passes one of its ends as ptInter, which
    // the search overwrites.
    const ClassPoint p1 = pt1, p2 = pt2;
    const long bound = col().Count() - 8;
    long res = 0;
    for (long i = ideb; i <= bound; i += 8) {
      if (IsMarker(i + 8)) break;
      const ClassPoint a = VertexAt(i), b = VertexAt(i + 8);
      const double t = v(i);
      ClassPoint y;
      const int code = t == 0 ? ptInter.InterLL(p1, p2, a, b)
                              : ptInter.InterLA(y, p1, p2, a, b, CentreAt(i), rt::CInt(t));
      if (code == 11 || code == 21) {
        // A crossing at the segment's own start is passed over and the search goes on, so a
        // segment leaving the profile does not find its departure point.
        if (p1.Distance(ptInter) > 1e-6) {
          res = i;
          break;
        }
      } else if (code == 22) {
        Assign(ptInter, y);
        res = i;
        break;
      } else if (code == 23) {
        // With two crossings, the second replaces the first only when the first is the segment's
        // start.
        if (p1.Distance(ptInter) < 1e-6) Assign(ptInter, y);
        res = i;
        break;
      }
    }
    return rt::CInt(static_cast<double>(res));  // a 16-bit record index
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Calcul 1° Intersection droite-profil", e.Description);
    return -1;
  }
}

}  // namespace vektrajet
