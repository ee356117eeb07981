// Projection, position tests and line / arc intersections of a point.
#include <cmath>

#include "geometry/ClassPoint.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

using rt::Checked;

namespace {
void Set(ClassPoint& p, const ClassPoint& v) {
  p.x = v.x;
  p.y = v.y;
  p.z = v.z;
}
}  // namespace

bool ClassPoint::Project(const ClassPoint& pt0, const ClassPoint& pt1, const ClassPoint& pt2,
                         double tol) {
  const ClassPoint a = pt1, b = pt2;
  const double ux = Checked(b.x - a.x), uy = Checked(b.y - a.y), uz = Checked(b.z - a.z);
  const double wx = Checked(pt0.x - a.x), wy = Checked(pt0.y - a.y), wz = Checked(pt0.z - a.z);
  const double u2 = Checked(ux * ux + uy * uy + uz * uz);
  const double lu = rt::Sqr(u2), lw = rt::Sqr(Checked(wx * wx + wy * wy + wz * wz));
  if (lw >= tol && lu >= tol) {
    const double t = rt::Div(Checked(ux * wx + uy * wy + uz * wz), u2);
    x = Checked(a.x + ux * t);
    y = Checked(a.y + uy * t);
    z = Checked(a.z + uz * t);
  } else {
    Set(*this, a);
  }
  const ClassPoint copy = *this;
  return copy.IsOnLine(a, b) == 1;
}

int ClassPoint::IsOnLine(const ClassPoint& pt1, const ClassPoint& pt2) const {
  const double d1 = Distance(pt1), d2 = Distance(pt2);
  if (d1 < 1e-6 || d2 < 1e-6) return 1;
  const double l = pt1.Distance(pt2);
  if (std::fabs(d1 + d2 - l) < 1e-6) {
    // Between the ends: on the segment only within 1e-6 of its line (in the plane, as every
    // distance here). The excess d1 + d2 - l alone is about h^2 / (2 min(d1, d2)) for a point
    // h off the line: it let a point 0.1 mm off a line a metre long pass, 72 mm from its end.
    const double h = ((pt2.x - pt1.x) * (y - pt1.y) - (pt2.y - pt1.y) * (x - pt1.x)) / l;
    return std::fabs(h) < 1e-6 ? 1 : 0;
  }
  const double aP = pt1.Angle(*this);
  if (std::fabs(aP - pt1.Angle(pt2)) < 1e-5) return 2;
  if (std::fabs(aP - pt2.Angle(pt1)) < 1e-5) return -1;
  return 0;
}

int ClassPoint::IsOnArc(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& pc,
                        int sens) const {
  const double r = pc.Distance(pt1), dP = pc.Distance(*this);
  if (std::fabs(dP - r) > 1e-6) return 0;
  if (Distance(pt1) < 1e-6 || Distance(pt2) < 1e-6) return 1;
  const double a1 = pc.AngleSommet(pt1, *this), a2 = pc.AngleSommet(*this, pt2),
               a = pc.AngleSommet(pt1, pt2);
  const bool ccw = std::fabs(a1 + a2 - a) < 1e-5;
  if (sens == 1) return ccw ? 1 : 2;
  return ccw ? 2 : 1;
}

namespace {
// Cross product of (pt2 - pt1) with (p - pt1): positive when p is left of pt1 -> pt2.
double Cross(const ClassPoint& p, const ClassPoint& pt1, const ClassPoint& pt2) {
  const double ux = Checked(pt2.x - pt1.x), uy = Checked(pt2.y - pt1.y);
  const double wx = Checked(p.x - pt1.x), wy = Checked(p.y - pt1.y);
  return Checked(ux * wy - uy * wx);
}
}  // namespace

int ClassPoint::DeportL(const ClassPoint& pt1, const ClassPoint& pt2) const {
  const double c = Cross(*this, pt1, pt2);
  if (std::fabs(c) < 1e-12) return 0;
  return c > 0 ? 1 : -1;
}

int ClassPoint::DeportA(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& Centre,
                        int sens) const {
  const double c = Cross(*this, pt1, pt2);
  const int s = c > 0 ? 1 : -1;
  const double r = Centre.Distance(pt1), dP = Distance(Centre);
  if (s * sens == -1 && std::fabs(r - dP) < 1e-6) return 0;
  if (std::fabs(c) < 1e-12 && dP > r) return 0;
  if (sens == 1) return (s == 1 || dP < r) ? 1 : -1;
  if (sens == -1) return (s == 1 && dP > r) ? 1 : -1;
  return -1;
}

int ClassPoint::InterLL(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& pt3,
                        const ClassPoint& pt4, double tol) {
  try {
    const ClassPoint p1 = pt1, p2 = pt2, p3 = pt3, p4 = pt4;
    const double dx1 = std::fabs(Checked(p2.x - p1.x)), dx2 = std::fabs(Checked(p4.x - p3.x));
    if (dx1 < tol && dx2 < tol) return 0;
    const bool v1 = dx1 < 1e-6;
    const bool v2 = dx2 < 1e-6;
    double m1 = 0, b1 = 0, m2 = 0, b2 = 0;
    if (!v1) {
      m1 = rt::Div(p2.y - p1.y, p2.x - p1.x);
      b1 = Checked(p1.y - m1 * p1.x);
    }
    if (!v2) {
      m2 = rt::Div(p4.y - p3.y, p4.x - p3.x);
      b2 = Checked(p3.y - m2 * p3.x);
    }
    double ix, iy;
    if (!v1 && !v2) {
      if (std::fabs(Checked(m1 - m2)) < tol) return 0;
      ix = rt::Div(b2 - b1, m1 - m2);
      iy = Checked(m1 * ix + b1);
    } else if (v2) {
      ix = p3.x;
      iy = Checked(m1 * ix + b1);
    } else {
      ix = p1.x;
      iy = Checked(m2 * ix + b2);
    }
    x = ix;
    y = iy;
    z = p1.z;
    const ClassPoint copy = *this;
    return (copy.IsOnLine(p1, p2) == 1 && copy.IsOnLine(p3, p4) == 1) ? 11 : 10;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Intersection Ligne/Ligne", e.Description);
    return -1;
  }
}

int ClassPoint::InterLA(ClassPoint& ptInter2, const ClassPoint& pt1, const ClassPoint& pt2,
                        const ClassPoint& pt3, const ClassPoint& pt4, const ClassPoint& ptc,
                        int sens) {
  const ClassPoint p1 = pt1, p2 = pt2, p3 = pt3, p4 = pt4, c = ptc;
  ClassPoint f;
  f.Project(c, p1, p2);
  const double r = c.Distance(p3), d = c.Distance(f);
  auto onBoth = [&](const ClassPoint& p) {
    return p.IsOnLine(p1, p2) == 1 && p.IsOnArc(p3, p4, c, sens) == 1;
  };
  if (std::fabs(d - r) < 1e-6) {
    Set(*this, f);
    Set(ptInter2, f);
    return onBoth(f) ? 11 : 10;
  }
  if (d > r) return 0;
  const double h = rt::Sqr(Checked(r * r - d * d));
  ClassPoint i1, i2;
  i1.Polar(f, p2.Angle(p1), h);
  i2.Polar(f, p1.Angle(p2), h);
  Set(*this, i1);
  Set(ptInter2, i2);
  int res = 20;
  if (onBoth(i1)) res += 1;
  if (onBoth(i2)) res += 2;
  return res;
}

int ClassPoint::InterAA(ClassPoint& ptInter2, const ClassPoint& pt1, const ClassPoint& pt2,
                        const ClassPoint& pc1, int sens1, const ClassPoint& pt3,
                        const ClassPoint& pt4, const ClassPoint& pc2, int sens2) {
  const ClassPoint p1 = pt1, p2 = pt2, c1 = pc1, p3 = pt3, p4 = pt4, c2 = pc2;
  const double r1 = c1.Distance(p1), r2 = c2.Distance(p3), d = c1.Distance(c2);
  if (r1 + r2 < d || d + r1 < r2 || d + r2 < r1) return 0;
  auto onArc1 = [&](const ClassPoint& p) { return p.IsOnArc(p1, p2, c1, sens1) == 1; };
  auto onArc2 = [&](const ClassPoint& p) { return p.IsOnArc(p3, p4, c2, sens2) == 1; };

  if (d < 1e-6) {
    // One circle: the shared stretch is told by its ends.
    int res = 20;
    if (p3.Distance(p1) < 1e-6) {
      Set(*this, p3), res += 1;
    } else if (p4.Distance(p1) < 1e-6) {
      Set(*this, p4), res += 1;
    } else if (onArc1(p3)) {
      Set(*this, p3), res += 1;
    } else if (onArc2(p1)) {
      Set(*this, p1), res += 1;
    }
    if (p4.Distance(p2) < 1e-6) {
      Set(ptInter2, p4), res += 2;
    } else if (p3.Distance(p2) < 1e-6) {
      Set(ptInter2, p3), res += 2;
    } else if (onArc1(p4)) {
      Set(ptInter2, p4), res += 2;
    } else if (onArc2(p2)) {
      Set(ptInter2, p2), res += 2;
    }
    return res;
  }

  const bool inner2 = std::fabs(d + r1 - r2) < 1e-6;  // circle 1 inside circle 2
  if (std::fabs(d - r1 - r2) < 1e-6 || std::fabs(d + r2 - r1) < 1e-6 || inner2) {
    // Touching circles. When circle 1 lies inside circle 2 the contact is on the far side of
    // c1 from c2, not towards c2.
    ClassPoint t;
    t.Polar(c1, inner2 ? c2.Angle(c1) : c1.Angle(c2), r1);
    Set(ptInter2, t);
    Set(*this, t);
    return (onArc1(t) && onArc2(t)) ? 11 : 10;
  }

  const double a = rt::Div(Checked(d * d + r1 * r1 - r2 * r2), 2 * d);
  const double h = rt::Sqr(Checked(r1 * r1 - a * a));
  const double th = c1.Angle(c2);
  ClassPoint m, i1, i2;
  m.Polar(c1, th, a);
  i1.Polar(m, th + kPiSur2, h);
  i2.Polar(m, th - kPiSur2, h);
  Set(*this, i1);
  Set(ptInter2, i2);
  int res = 20;
  if (onArc1(i1) && onArc2(i1)) res += 1;
  if (onArc1(i2) && onArc2(i2)) res += 2;
  return res;
}

}  // namespace vektrajet
