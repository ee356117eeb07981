// Preview wires: where the tool stands at the start of a profile and how it approaches or
// leaves a point of it. segment is an element of the profile (element k runs from vertex k to
// vertex k + 1) and posit a position along it in percent.
#include <cmath>

#include "geometry/wire_routines.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/records.h"

namespace vektrajet {

namespace {

lintra::XYZ V(const ClassPoint& p) { return {p.x, p.y, p.z}; }

ClassPoint VertexAt(ClassGeom& cg, long i) {
  return ClassPoint(cg.item(i + 1), cg.item(i + 2), cg.item(i + 3));
}
ClassPoint CentreAt(ClassGeom& cg, long i) {
  return ClassPoint(cg.item(i + 5), cg.item(i + 6), cg.item(i + 7));
}

struct Contact {
  ClassPoint Q;  // contact point
  double tau;    // direction of travel there
};

// The contact point and the direction of travel at posit percent of element segment, after the
// end of an element is moved to the next element (approach) or the previous one (retract).
Contact ContactPoint(ClassGeom& cg, int segment, int posit, int profil, bool approche) {
  const int n = cg.NbPoints(profil);
  if (approche && posit == 100) {
    posit = 0;
    segment = segment >= n - 1 ? 1 : segment + 1;
  } else if (!approche && posit == 0) {
    posit = 100;
    segment = segment <= 1 ? n - 1 : segment - 1;
  }
  const long m = cg.IndexProfil(profil);
  if (m == 0 || segment < 1 || segment > n - 1) rt::Raise(rt::errSubscript);
  const long i = m + 8L * segment;
  const ClassPoint P1 = VertexAt(cg, i);
  const ClassPoint K = CentreAt(cg, i);
  const double t = cg.item(i);
  const ClassPoint P2 = VertexAt(cg, i + 8);
  const double chi = P1.Angle(P2);
  const double d = P1.Distance(P2);

  Contact c;
  if (d < 1e-6 && t != 0) {
    // A full circle: the position is measured from +X, not from the circle's start.
    const double theta = 2 * kPi * t * posit / 100;
    c.Q = PolarDe(K, theta, K.Distance(P1));
    c.tau = theta + t * kPiSur2;
  } else if (posit == 0) {
    c.Q = P1;
    c.tau = t == 0 ? chi : K.Angle(P1) + t * kPiSur2;
  } else if (posit == 100) {
    c.Q = P2;
    c.tau = t == 0 ? chi : K.Angle(P2) + t * kPiSur2;
  } else if (t == 0) {
    c.Q = PolarDe(P1, chi, posit * d / 100);
    c.tau = chi;
  } else {
    double sigma = K.AngleSommet(P1, P2);
    if (t == -1) sigma -= k2Pi;
    const double theta = K.Angle(P1) + posit * sigma / 100;
    c.Q = PolarDe(K, theta, K.Distance(P1));
    c.tau = theta + t * kPiSur2;
  }
  return c;
}

// Radius line from M to the arc's far end F, then the arc about M to Q.
std::shared_ptr<LintraWire> RayonEtArc(const ClassPoint& M, const ClassPoint& F,
                                       const ClassPoint& Q, double rho, bool sens) {
  LintraCurve curve;
  curve.AddLine(V(M), V(F));
  LintraPoint centre(M.x, M.y, M.z);
  double radius = rho;
  auto axe = CreeAxeZ(centre, radius);
  curve.ArcTo(rt::Obj(axe), V(Q), sens);
  auto wire = std::make_shared<LintraWire>();
  wire->Add(curve);
  return wire;
}

}  // namespace

std::shared_ptr<LintraWire> ClassTraj::WOutil(ClassGeom& cg, double diam, int deport,
                                              int profil) {
  try {
    const double r = diam / 2;
    const long m = cg.IndexProfil(profil);
    if (m == 0) rt::Raise(rt::errSubscript);
    const ClassPoint P0 = VertexAt(cg, m + 8);
    const double a = cg.AngOnPt(1, profil)[1] + deport * kPiSur2;
    const ClassPoint C = PolarDe(P0, a, r);
    LintraCurve curve;
    curve.AddLine(V(PolarDe(C, 0, r)), V(PolarDe(C, kPi / 8, r)));
    for (int k = 2; k <= 16; ++k) curve.LineTo(V(PolarDe(C, k * kPi / 8, r)));
    auto wire = std::make_shared<LintraWire>();
    wire->Add(curve);
    return wire;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Affichage de l'outil", e.Description);
    return nullptr;
  }
}

std::shared_ptr<LintraWire> ClassTraj::WAccostNormal(ClassGeom& cg, int segment, int posit,
                                                     double garde, double diam, int deport,
                                                     int profil, bool Accostage) {
  try {
    const Contact c = ContactPoint(cg, segment, posit, profil, Accostage);
    double L = diam / 2 + garde;
    if (L == 0) L = 0.005;
    const ClassPoint R = PolarDe(c.Q, c.tau + deport * kPiSur2, L);
    LintraCurve curve;
    curve.AddLine(V(c.Q), V(R));
    auto wire = std::make_shared<LintraWire>();
    wire->Add(curve);
    return wire;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage normal", e.Description);
    return nullptr;
  }
}

std::shared_ptr<LintraWire> ClassTraj::WAccostTg(ClassGeom& cg, int segment, int posit,
                                                 double garde, double diam, int deport,
                                                 int profil) {
  try {
    const Contact c = ContactPoint(cg, segment, posit, profil, true);
    const double rho = diam / 2 + garde;
    const ClassPoint M = PolarDe(c.Q, c.tau + deport * kPiSur2, rho);
    const ClassPoint S = PolarDe(M, M.Angle(c.Q) - deport * kPi / 4, rho);
    return RayonEtArc(M, S, c.Q, rho, deport == -1);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage tangent", e.Description);
    return nullptr;
  }
}

std::shared_ptr<LintraWire> ClassTraj::WDegageTg(ClassGeom& cg, int segment, int posit,
                                                 double garde, double diam, int deport,
                                                 int profil) {
  try {
    const Contact c = ContactPoint(cg, segment, posit, profil, false);
    const double rho = diam / 2 + garde;
    const ClassPoint M = PolarDe(c.Q, c.tau + deport * kPiSur2, rho);
    const ClassPoint E = PolarDe(M, M.Angle(c.Q) + deport * kPi / 4, rho);
    return RayonEtArc(M, E, c.Q, rho, deport == 1);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage tangent", e.Description);
    return nullptr;
  }
}

}  // namespace vektrajet
