/*
 * Turns a chosen segment and percentage into flat arrays of eight-value records for drawing. The
 * approach and retract builders first apply their position rule, then locate the point and its
 * travel direction, and finally offset sideways by deport. The rule has to come first, because at
 * a corner the direction depends on which of the two segments it is read from. The tool outline
 * skips this path and takes the leaving direction at point 1. No state is kept between calls.
 */
#include "gui/operation/ApercuAccostage.h"

#include <cmath>

#include "runtime/errors.h"

namespace oper {

using vektrajet::ClassGeom;
using vektrajet::ClassPoint;
using vektrajet::k2Pi;
using vektrajet::kPi;

namespace {

// Below this the two ends of a segment are one point: an arc there is a whole circle.
constexpr double kMemePoint = 1e-6;

// The index is that of the x value, one past the record's kind.
ClassPoint Lu(ClassGeom& cg, long i) { return ClassPoint(cg.item(i), cg.item(i + 1), cg.item(i + 2)); }

ClassPoint Polaire(const ClassPoint& c, double angle, double dist) {
  ClassPoint p;
  p.Polar(c, angle, dist);
  return p;
}

// Marker record, then the records given.
using Record = std::vector<double>;

std::vector<double> Objet(std::initializer_list<Record> records) {
  std::vector<double> v{-2, 0, 0, 0, 0, 0, 0, 0};
  for (const Record& r : records) v.insert(v.end(), r.begin(), r.end());
  return v;
}

Record Droite(const ClassPoint& p) { return {0, p.x, p.y, p.z, 0, 0, 0, 0}; }

}  // namespace

// With 5 points there are 4 segments: segment 2 at 100 becomes 3 at 0, and segment 4 at 100 wraps
// to 1 at 0.
void RegleApproche(int& segment, int& posit, int nbPoints) {
  if (posit != 100) return;
  posit = 0;
  segment = segment >= nbPoints - 1 ? 1 : segment + 1;
}

// Mirror of the approach rule: with 5 points, segment 1 at 0 becomes segment 4 at 100.
void RegleDegagement(int& segment, int& posit, int nbPoints) {
  if (posit != 0) return;
  posit = 100;
  segment = segment <= 1 ? nbPoints - 1 : segment - 1;
}

PointDeProfil PointSurSegment(ClassGeom& cg, int s, int p, int profil) {
  const long m = cg.IndexProfil(profil);
  const int n = cg.NbPoints(profil);
  // A segment outside the profile would read the next profile's records or nothing.
  if (m == 0 || s < 1 || s > n - 1) rt::Raise(rt::errSubscript);
  // The segment's kind and centre are in its start record, its end point in the next one. With m =
  // 1 and s = 2, the kind is at 17, the start at 18, the centre at 22 and the end at 26.
  const long i = m + 8L * s;
  const ClassPoint P1 = Lu(cg, i + 1), C = Lu(cg, i + 5), P2 = Lu(cg, i + 9);
  const double k = cg.item(i);
  const double alpha = P1.Angle(P2);
  const double L = P1.Distance(P2);

  PointDeProfil r;
  // Tested before the other cases because coincident ends give no usable sweep; the turn is a full
  // one signed by k. For k = -1 and p = 25 the radius turns by -pi/2.
  if (L < kMemePoint && k != 0) {
    const double R = C.Distance(P1);
    const double phi = C.Angle(P1) + k2Pi * k * p / 100;
    r.M = Polaire(C, phi, R);
    r.theta = phi + k * kPi / 2;
  } else if (p == 0) {
    r.M = P1;
    r.theta = k == 0 ? alpha : C.Angle(P1) + k * kPi / 2;
  } else if (p == 100) {
    r.M = P2;
    r.theta = k == 0 ? alpha : C.Angle(P2) + k * kPi / 2;
  } else if (k == 0) {
    r.M = Polaire(P1, alpha, p * L / 100);
    r.theta = alpha;
  } else {
    // AngleSommet is taken as the counter-clockwise angle, so a clockwise arc subtracts a full
    // turn. From (0,1) to (1,0) about the origin, 3pi/2 becomes -pi/2, and p = 50 lands at pi/4.
    double sweep = C.AngleSommet(P1, P2);
    if (k == -1) sweep -= k2Pi;
    const double R = C.Distance(P1);
    const double phi = C.Angle(P1) + p * sweep / 100;
    r.M = Polaire(C, phi, R);
    r.theta = phi + k * kPi / 2;
  }
  rt::Checked(r.M.x);
  rt::Checked(r.M.y);
  rt::Checked(r.theta);
  return r;
}

std::vector<double> ObjetOutil(ClassGeom& cg, double diam, int deport, int profil) {
  const long m = cg.IndexProfil(profil);
  if (m == 0) rt::Raise(rt::errSubscript);
  const double r = diam / 2;
  const ClassPoint P0 = Lu(cg, m + 9);
  const double tau = cg.AngOnPt(1, profil)[1];
  const ClassPoint T = Polaire(P0, tau + deport * kPi / 2, r);
  rt::Checked(T.x);
  rt::Checked(T.y);
  // Equal ends with a non-zero kind stand for a whole circle, the same convention PointSurSegment
  // reads.
  return Objet({Record{1, P0.x, P0.y, 0, 0, T.x, T.y, 0}, Record{0, P0.x, P0.y, 0, 0, 0, 0, 0}});
}

std::vector<double> ObjetAccostNormal(ClassGeom& cg, int segment, int posit, double garde, double diam,
                                      int deport, int profil, bool accostage) {
  const int n = cg.NbPoints(profil);
  if (accostage) RegleApproche(segment, posit, n);
  else RegleDegagement(segment, posit, n);
  const PointDeProfil at = PointSurSegment(cg, segment, posit, profil);
  double r = diam / 2 + garde;
  // Keeps the previewed line from shrinking to a single point.
  if (r == 0) r = kRayonNormalMini;
  const ClassPoint Q = Polaire(at.M, at.theta + deport * kPi / 2, r);
  return Objet({Droite(at.M), Droite(Q)});
}

namespace {

struct ArcTangent {
  ClassPoint M, O;
  double r, beta;
};

// Expects the position rule to be applied already. The centre O lies on the offset normal at
// distance r, so the circle touches the profile at M; beta is the angle from O back to M.
ArcTangent Tangente(ClassGeom& cg, int segment, int posit, double garde, double diam, int deport, int profil) {
  const PointDeProfil at = PointSurSegment(cg, segment, posit, profil);
  ArcTangent a;
  a.M = at.M;
  a.r = diam / 2 + garde;
  a.O = Polaire(at.M, at.theta + deport * kPi / 2, a.r);
  a.beta = a.O.Angle(at.M);
  return a;
}

}  // namespace

std::vector<double> ObjetAccostTg(ClassGeom& cg, int segment, int posit, double garde, double diam, int deport,
                                  int profil) {
  RegleApproche(segment, posit, cg.NbPoints(profil));
  const ArcTangent a = Tangente(cg, segment, posit, garde, diam, deport, profil);
  // Starting an eighth of a turn before M makes the arc end along the travel direction. For M =
  // (0,0), travel along +x, deport 1 and r = 0.01, O is (0, 0.01) and S about (-0.0071, 0.0029).
  const ClassPoint S = Polaire(a.O, a.beta - deport * kPi / 4, a.r);
  return Objet({Droite(a.O), Record{static_cast<double>(deport), S.x, S.y, S.z, 0, a.O.x, a.O.y, a.O.z}, Droite(a.M)});
}

std::vector<double> ObjetDegageTg(ClassGeom& cg, int segment, int posit, double garde, double diam, int deport,
                                  int profil) {
  RegleDegagement(segment, posit, cg.NbPoints(profil));
  const ArcTangent a = Tangente(cg, segment, posit, garde, diam, deport, profil);
  const ClassPoint E = Polaire(a.O, a.beta + deport * kPi / 4, a.r);
  // The arc is stored from E back to M, against the travel, hence the sense -deport.
  return Objet({Droite(a.O), Record{static_cast<double>(-deport), E.x, E.y, E.z, 0, a.O.x, a.O.y, a.O.z}, Droite(a.M)});
}

}  // namespace oper
