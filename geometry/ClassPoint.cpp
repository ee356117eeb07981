// Point measurements and constructions.
#include "geometry/ClassPoint.h"

#include <cmath>

#include "runtime/errors.h"

namespace vektrajet {

using rt::Checked;

double ClassPoint::XX() const { return Checked(2 * y); }

void ClassPoint::XX(double v) {
  x = v;
  y = v / 2;
}

double ClassPoint::Distance(const ClassPoint& pt) const {
  const double dy = Checked(pt.y - y), dx = Checked(pt.x - x);
  return rt::Sqr(Checked(dy * dy + dx * dx));
}

namespace {
// Direction of (dx, dy) in [0, 2pi); tol is the zero test (exact for Angle).
double Direction(double dx, double dy, double tol) {
  auto zero = [tol](double v) { return tol == 0 ? v == 0 : std::fabs(v) < tol; };
  if (zero(dx)) return dy > 0 ? kPiSur2 : k3PiSur2;
  if (zero(dy)) return dx < 0 ? kPi : 0;
  double a = std::atan(rt::Div(dy, dx));
  if (dx < 0)
    a += kPi;
  else if (dy < 0)
    a += k2Pi;
  return a;
}
}  // namespace

double ClassPoint::Angle(const ClassPoint& pt) const {
  return Direction(Checked(pt.x - x), Checked(pt.y - y), 0);
}

double ClassPoint::AngleSommet(const ClassPoint& pt1, const ClassPoint& pt2) const {
  const double ux = Checked(pt1.x - x), uy = Checked(pt1.y - y);
  const double vx = Checked(pt2.x - x), vy = Checked(pt2.y - y);
  const double dot = Checked(ux * vx + uy * vy);
  const double cross = Checked(ux * vy - uy * vx);
  return Direction(dot, cross, 1e-12);
}

void ClassPoint::Polar(const ClassPoint& pt, double ang, double dist) {
  const double nx = Checked(pt.x + std::cos(ang) * dist);
  const double ny = Checked(pt.y + std::sin(ang) * dist);
  const double nz = pt.z;
  x = nx;
  y = ny;
  z = nz;
}

void ClassPoint::Milieu(const ClassPoint& pt1, const ClassPoint& pt2) {
  const double nx = Checked((pt2.x + pt1.x) / 2), ny = Checked((pt2.y + pt1.y) / 2),
               nz = Checked((pt2.z + pt1.z) / 2);
  x = nx;
  y = ny;
  z = nz;
}

void ClassPoint::MilieuArc(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& ptc,
                           int sens) {
  // Turned from the start by half the sweep in the arc's sense: the chord's middle, the centre
  // itself on a half turn, gives no direction.
  double a = ptc.AngleSommet(pt1, pt2);
  if (sens == -1) a = k2Pi - a;
  const ClassPoint c = ptc;
  Polar(c, c.Angle(pt1) + (sens == -1 ? -a : a) / 2, c.Distance(pt1));
}

void ClassPoint::Translate(const ClassPoint& pt, double dx, double dy, double dz) {
  const double nx = Checked(pt.x + dx), ny = Checked(pt.y + dy), nz = Checked(pt.z + dz);
  x = nx;
  y = ny;
  z = nz;
}

void ClassPoint::Rotate(const ClassPoint& pt, const ClassPoint& Centre, double ang) {
  const double rho = Centre.Distance(pt), phi = Centre.Angle(pt);
  const double nx = Checked(Centre.x + std::cos(phi + ang) * rho);
  const double ny = Checked(Centre.y + std::sin(phi + ang) * rho);
  const double nz = pt.z;
  x = nx;
  y = ny;
  z = nz;
}

}  // namespace vektrajet
