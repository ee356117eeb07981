#pragma once
// The point class of the code generator: the profile point with its angles measured in the
// plane of the current process (XY in milling, ZX in turning), a true 3D distance and a line
// intersection in the ZX plane. Angles are radians, from the first axis of the plane toward
// the second, in [0, 2pi).

#include <cstdint>

namespace nc {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double k2Pi = 6.28318530717958;
inline constexpr double k3Pi = 9.42477796076937;

class point {
public:
  point() = default;
  point(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  double x = 0, y = 0, z = 0;
  double r = 0, THETA = 0;

  // Distance in the XY plane, whatever the process.
  double Distance(const point& p) const;
  double Distance3D(const point& p) const;
  // Distance in the plane of the process.
  double DistancePlan(const point& p) const;
  double Angle(const point& p) const;
  double AngleSommet(const point& p1, const point& p2) const;
  void Polar(const point& p, double angle, double distance);

  // 1 on the segment, 2 beyond p2, -1 beyond p1, 0 off the line.
  std::int16_t IsOnLine(const point& p1, const point& p2) const;
  // 1 on the arc, 2 on its circle outside the arc, 0 off the circle.
  std::int16_t IsOnArc(const point& p1, const point& p2, const point& c, int sens) const;
  bool Project(const point& p, const point& p1, const point& p2);
  // Lines in the ZX plane: 0 parallel or both of constant x or z, 10 crossing outside a
  // segment, 11 on both segments, -1 after an error (reported).
  std::int16_t InterLL(const point& p1, const point& p2, const point& p3, const point& p4);
  // Line p1 p2 and arc a b about c: 0 miss, 10/11 tangent, 20 + 1 (this point valid) + 2 (q
  // valid) for two crossings; this point gets the crossing on p1's side, q the other one.
  std::int16_t InterLA(point& q, const point& p1, const point& p2, const point& a,
                       const point& b, const point& c, int sens);

private:
  double U() const;
  double V() const;
};

// True in a turning phase: the plane of the point class is ZX.
bool PlanTournage();

}  // namespace nc
