/*
 * Measures points and finds where a line crosses another line or an arc. Angles, Polar and
 * DistancePlan work in a plane looked up on each call from the process in Etat(), so the same
 * points give other results once the process changes, while InterLL reads x and z directly.
 * InterLL and InterLA treat lines as endless, store the crossing in the point they are called on,
 * and let IsOnLine and IsOnArc settle the code.
 */
#include "nccode/PointCN.h"

#include <cmath>

#include "nccode/EtatCodage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

bool PlanTournage() { return Etat().procede == "T"; }

double point::U() const { return PlanTournage() ? z : x; }
double point::V() const { return PlanTournage() ? x : y; }

double point::Distance(const point& p) const {
  return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
}

double point::Distance3D(const point& p) const {
  return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
}

double point::DistancePlan(const point& p) const {
  const double du = p.U() - U(), dv = p.V() - V();
  return std::sqrt(du * du + dv * dv);
}

double point::Angle(const point& p) const {
  const double du = p.U() - U(), dv = p.V() - V();
  // Coincident points end here too and give 3pi/2, as dv is then not above 0.
  if (std::fabs(du) < 0.000001) return dv > 0 ? kPi / 2 : k3Pi / 2;
  if (std::fabs(dv) < 0.000001) return du < 0 ? kPi : 0.0;
  // atan covers only the right half plane, so the quadrant is restored below: du and dv both -1
  // give pi/4 + pi = 5pi/4.
  const double a = std::atan(dv / du);
  if (du < 0) return a + kPi;
  if (dv < 0) return a + k2Pi;
  return a;
}

double point::AngleSommet(const point& p1, const point& p2) const {
  const double du1 = p1.U() - U(), dv1 = p1.V() - V();
  const double du2 = p2.U() - U(), dv2 = p2.V() - V();
  // Dot and cross follow the cosine and sine of the turn from p1 to p2, so their order matters:
  // directions (1,0) and (0,-1) give 3pi/2.
  const double dot = du1 * du2 + dv1 * dv2;
  const double cross = du1 * dv2 - dv1 * du2;
  if (std::fabs(dot) < 1e-12) return cross > 0 ? kPi / 2 : k3Pi / 2;
  if (std::fabs(cross) < 1e-12) return dot < 0 ? kPi : 0.0;
  const double a = std::atan(cross / dot);
  if (dot < 0) return a + kPi;
  if (cross < 0) return a + k2Pi;
  return a;
}

void point::Polar(const point& p, double angle, double distance) {
  const double c = std::cos(angle), s = std::sin(angle);
  if (PlanTournage()) {
    // p is copied before anything is written, so a point may be passed to its own Polar.
    const double pz = p.z, px = p.x, py = p.y;
    z = pz + distance * c;
    x = px + distance * s;
    y = py;
  } else {
    const double px = p.x, py = p.y, pz = p.z;
    x = px + distance * c;
    y = py + distance * s;
    z = pz;
  }
}

std::int16_t point::IsOnLine(const point& p1, const point& p2) const {
  const point t = *this;
  if (t.Distance3D(p1) < 0.000001 || t.Distance3D(p2) < 0.000001) return 1;
  // Must precede the angle tests: a point between the ends also lies in the direction from p1 to
  // p2 and would be reported as 2.
  if (std::fabs(t.Distance3D(p2) + p1.Distance3D(t) - p1.Distance3D(p2)) < 0.000001) return 1;
  if (std::fabs(p1.Angle(t) - p1.Angle(p2)) < 0.000001) return 2;
  if (std::fabs(p2.Angle(t) - p2.Angle(p1)) < 0.000001) return -1;
  return 0;
}

std::int16_t point::IsOnArc(const point& p1, const point& p2, const point& c, int sens) const {
  if (std::fabs(c.Distance3D(*this) - c.Distance3D(p1)) > 0.000001) return 0;
  if (Distance3D(p1) < 0.000001 || Distance3D(p2) < 0.000001) return 1;
  const double a1 = c.AngleSommet(p1, *this);
  const double a2 = c.AngleSommet(*this, p2);
  const double a = c.AngleSommet(p1, p2);
  // s is 0 when the point lies on the counter-clockwise way from p1 to p2, otherwise 2pi. With p1
  // at 0 and p2 at pi/2, a point at pi/4 gives 0, one at pi gives pi + 3pi/2 - pi/2 = 2pi.
  const double s = a1 + a2 - a;
  if (std::fabs(s) < 0.000001) return sens == 1 ? 1 : 2;
  return sens != 1 ? 1 : 2;
}

bool point::Project(const point& p, const point& p1, const point& p2) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  const double wx = p.x - p1.x, wy = p.y - p1.y, wz = p.z - p1.z;
  const double d2 = dx * dx + dy * dy + dz * dz;
  const double w2 = wx * wx + wy * wy + wz * wz;
  if (std::sqrt(d2) >= 0.000001 && std::sqrt(w2) >= 0.000001) {
    // k is the foot's place along the line, 0 at p1 and 1 at p2; it is not clamped, so the foot
    // can fall outside the segment and the result is then false.
    const double k = (wx * dx + wy * dy + wz * dz) / d2;
    x = p1.x + k * dx;
    y = p1.y + k * dy;
    z = p1.z + k * dz;
  } else {
    x = p1.x;
    y = p1.y;
    z = p1.z;
  }
  const point copie = *this;
  return copie.IsOnLine(p1, p2) == 1;
}

std::int16_t point::InterLL(const point& p1, const point& p2, const point& p3,
                            const point& p4) {
  try {
    if (std::fabs(p2.x - p1.x) < 0.001 && std::fabs(p4.x - p3.x) < 0.001) return 0;
    if (std::fabs(p2.z - p1.z) < 0.001 && std::fabs(p4.z - p3.z) < 0.001) return 0;
    double nz, nx;
    // A line of constant z has no slope of x over z, so its z is used directly in the other line's
    // equation.
    if (std::fabs(p2.z - p1.z) < 0.000001) {
      nz = p1.z;
      const double m2 = rt::Div(p4.x - p3.x, p4.z - p3.z);
      const double b2 = p3.x - p3.z * m2;
      nx = m2 * nz + b2;
    } else if (std::fabs(p4.z - p3.z) < 0.000001) {
      nz = p3.z;
      const double m1 = rt::Div(p2.x - p1.x, p2.z - p1.z);
      const double b1 = p1.x - p1.z * m1;
      nx = m1 * nz + b1;
    } else {
      const double m1 = rt::Div(p2.x - p1.x, p2.z - p1.z);
      const double b1 = p1.x - p1.z * m1;
      const double m2 = rt::Div(p4.x - p3.x, p4.z - p3.z);
      const double b2 = p3.x - p3.z * m2;
      if (std::fabs(m1 - m2) < 0.001) return 0;
      nz = rt::Div(b2 - b1, m1 - m2);
      nx = m1 * nz + b1;
    }
    const double ny = p1.y;
    z = nz;
    x = nx;
    y = ny;
    const point copie = *this;
    if (copie.IsOnLine(p1, p2) == 1 && copie.IsOnLine(p3, p4) == 1) return 11;
    return 10;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Intersection Ligne/Ligne", e.Description);
    return -1;
  }
}

// The radius and the distance to the line are measured in the plane of the process, so that
// the crossings placed in that plane lie on the arc's circle in a turning phase too.
std::int16_t point::InterLA(point& q, const point& p1, const point& p2, const point& a,
                            const point& b, const point& c, int sens) {
  point m;
  m.Project(c, p1, p2);
  const double rayon = c.DistancePlan(a);
  const double d = c.DistancePlan(m);
  if (std::fabs(d - rayon) < 0.000001) {
    x = m.x, y = m.y, z = m.z;
    q = m;
    return (m.IsOnLine(p1, p2) == 1 && m.IsOnArc(a, b, c, sens) == 1) ? 11 : 10;
  }
  if (d > rayon) return 0;
  // Half the chord, from the foot m to each crossing: radius 5 and distance 3 give 4.
  const double h = rt::Sqr(rayon * rayon - d * d);
  const double ang1 = p2.Angle(p1), ang2 = p1.Angle(p2);
  Polar(m, ang1, h);
  q.Polar(m, ang2, h);
  std::int16_t code = 20;
  if (IsOnLine(p1, p2) == 1 && IsOnArc(a, b, c, sens) == 1) code += 1;
  if (q.IsOnLine(p1, p2) == 1 && q.IsOnArc(a, b, c, sens) == 1) code += 2;
  return code;
}

}  // namespace nc
