#pragma once
// The point class of the toolpath library: three coordinates with the plane measurements and
// constructions that profiles and strategies rest on. All angles are radians, counterclockwise
// from +x, mostly in [0, 2pi). Plane measurements ignore z.
//
// Point arguments are read only; the receiver may be one of them (each construction reads
// what it needs before it writes). Floating-point faults raise rt::RuntimeError; only
// InterLL traps its own errors.

namespace vektrajet {

// pi and 2pi as the system writes them.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double k2Pi = 6.28318530717958;
inline constexpr double kPiSur2 = 3.14159265358979 / 2;
inline constexpr double k3PiSur2 = 9.42477796076937 / 2;

class ClassPoint {
public:
  ClassPoint() = default;
  ClassPoint(double x_, double y_, double z_ = 0) : x(x_), y(y_), z(z_) {}

  double x = 0;
  double y = 0;
  double z = 0;
  double r = 0;      // stored distance, no operation uses it
  double THETA = 0;  // stored angle in degrees that goes with r

  // Diameter view of y: get gives 2y; let stores v into x and v/2 into y.
  double XX() const;
  void XX(double v);

  // ---- measurements and constructions ----
  double Distance(const ClassPoint& pt) const;
  double Angle(const ClassPoint& pt) const;
  double AngleSommet(const ClassPoint& pt1, const ClassPoint& pt2) const;
  void Polar(const ClassPoint& pt, double ang, double dist);
  void Milieu(const ClassPoint& pt1, const ClassPoint& pt2);
  void MilieuArc(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& ptc, int sens);
  void Translate(const ClassPoint& pt, double dx, double dy, double dz);
  void Rotate(const ClassPoint& pt, const ClassPoint& Centre, double ang);

  // ---- projection, position tests and intersections ----
  // tol: below it the line or the point's offset counts as of no length.
  bool Project(const ClassPoint& pt0, const ClassPoint& pt1, const ClassPoint& pt2, double tol = 1e-6);
  // 1 on the segment, 2 beyond pt2, -1 beyond pt1, 0 off the line.
  int IsOnLine(const ClassPoint& pt1, const ClassPoint& pt2) const;
  // 1 on the arc, 2 on the circle outside the arc, 0 off the circle.
  int IsOnArc(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& pc, int sens) const;
  // 1 left, -1 right, 0 on.
  int DeportL(const ClassPoint& pt1, const ClassPoint& pt2) const;
  int DeportA(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& Centre,
              int sens) const;
  // 0 parallel, 10 crossing outside a segment, 11 segments cross, -1 after an error.
  // tol: both lines nearer vertical than it, or slopes closer than it, count as parallel; a
  // line still counts as vertical below 1e-6.
  int InterLL(const ClassPoint& pt1, const ClassPoint& pt2, const ClassPoint& pt3,
              const ClassPoint& pt4, double tol = 1e-6);
  // 0 none, 10/11 one touching point, 20 + a + 2b for two points (a: receiver on both
  // elements, b: ptInter2 on both).
  int InterLA(ClassPoint& ptInter2, const ClassPoint& pt1, const ClassPoint& pt2,
              const ClassPoint& pt3, const ClassPoint& pt4, const ClassPoint& ptc, int sens);
  int InterAA(ClassPoint& ptInter2, const ClassPoint& pt1, const ClassPoint& pt2,
              const ClassPoint& pc1, int sens1, const ClassPoint& pt3, const ClassPoint& pt4,
              const ClassPoint& pc2, int sens2);
};

}  // namespace vektrajet
