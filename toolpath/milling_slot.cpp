// Grooves of open pockets that straight passes can cut: a closed-end slot exactly as wide as
// the tool, or a through groove between two parallel walls (one pass or a zigzag).
#include <cmath>
#include <string>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"

namespace vektrajet {

namespace {
ClassPoint PointAt(rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i + 1), c.Item(i + 2), c.Item(i + 3));
}
ClassPoint CentreAt(rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i + 5), c.Item(i + 6), c.Item(i + 7));
}
void AddPoint(ClassGeom& cg, const ClassPoint& p) { cg.AddVertex(0, p.x, p.y, p.z, 0, 0, 0, 0); }
void AddMarker(ClassGeom& cg) { cg.AddVertex(-2, 0, 0, 0, 0, 0, 0, 0); }
// Plane distance from p to the line through a and b.
double DistanceLigne(const ClassPoint& p, const ClassPoint& a, const ClassPoint& b) {
  ClassPoint h = p;
  h.Project(p, a, b);
  return p.Distance(h);
}
}  // namespace

int ClassTraj::PocherRainure(ClassGeom& geometrie, ClassGeom& passes, double approche,
                             double surep, double diametre, double pas) {
  try {
    rt::ValueCollection& c = rt::Obj(geometrie.colGeom);
    const long n = c.Count();
    long a = 0, b = 0;
    int nbRainures = 0;
    for (long i = 1; i <= n; i += 8) {
      if (c.Item(i) != -2) continue;
      const double g = c.Item(i + 2);
      if (g < 3) return 0;
      if (g < 5) {
        ++nbRainures;
        if (nbRainures == 1) a = i;
        else if (nbRainures == 2) b = i;
        else return 0;
      }
    }
    if (nbRainures == 0) return 0;

    if (nbRainures == 1) {
      // Closed-end slot: a side, a half circle, a side.
      const long v = a;
      if (n < v + 39) return 0;
      if (n > v + 39 && c.Item(v + 40) != -2) return 0;
      if (c.Item(v + 8) != 0) return 0;
      const double t2 = c.Item(v + 16);
      if (t2 != 1 && t2 != -1) return 0;
      if (c.Item(v + 32) != 0) return 0;
      const ClassPoint A = PointAt(c, v + 16), B = PointAt(c, v + 24), C = CentreAt(c, v + 16);
      if (std::fabs(std::fabs(C.AngleSommet(A, B)) - kPi) > 0.0001) return 0;
      if (std::fabs(1000 * A.Distance(B) - 2 * surep - diametre) > 0.001) return 0;
      const ClassPoint P = PointAt(c, v + 8);
      ClassPoint S;
      S.Polar(C, A.Angle(P), A.Distance(P) + (diametre / 2 + approche) / 1000);
      AddMarker(passes);
      AddPoint(passes, S);
      AddPoint(passes, C);
      return -1;
    }

    // Through groove between two straight walls.
    if (c.Item(a + 24) != -2) return 0;
    if (c.Item(a + 8) != 0 || c.Item(b + 8) != 0) return 0;
    if (n > b + 23 && c.Item(b + 24) != -2) return 0;
    ClassPoint P1 = PointAt(c, a + 8), P2 = PointAt(c, a + 16);
    ClassPoint Q1 = PointAt(c, b + 8), Q2 = PointAt(c, b + 16);
    const double W = DistanceLigne(P1, Q1, Q2);
    if (std::fabs(DistanceLigne(P2, Q1, Q2) - W) > 1e-6) return 0;

    // Span the longer wall at each end: P1 faces Q2, P2 faces Q1.
    ClassPoint H = P1;
    H.Project(P1, Q1, Q2);
    if (H.Distance(Q1) > Q1.Distance(Q2)) Q2 = H;
    else P1.Project(Q2, P1, P2);
    ClassPoint H2 = P2;
    H2.Project(P2, Q1, Q2);
    if (H2.Distance(Q2) > Q1.Distance(Q2)) Q1 = H2;
    else P2.Project(Q1, P1, P2);

    const double travers = P1.Angle(Q2);
    const double d = surep / 1000 + diametre / 2000;
    const double aP1 = P2.Angle(P1), aP2 = P1.Angle(P2);
    const double aQ1 = Q2.Angle(Q1), aQ2 = Q1.Angle(Q2);
    P1.Polar(P1, aP1, d);
    P2.Polar(P2, aP2, d);
    Q1.Polar(Q1, aQ1, d);
    Q2.Polar(Q2, aQ2, d);

    const double e = 1000 * W - 2 * surep - diametre;
    if (e < -0.001) {
      rt::MsgBox("USINAGE IMPOSSIBLE\r\nDiamètre de l'outil > Largeur de la rainure",
                 rt::vbExclamation, "ARDEL");
      return 0;
    }
    if (std::fabs(e) < 0.001) {
      P1.Milieu(P1, Q2);
      P2.Milieu(P2, Q1);
      AddMarker(passes);
      AddPoint(passes, P1);
      AddPoint(passes, P2);
      return -1;
    }

    const double s = diametre * pas / 100;
    if (s == 0) return 0;
    double nb = e / s;
    nb = nb - rt::Fix(nb) >= 0.01 ? rt::Fix(nb) + 1 : rt::Fix(nb);
    if (nb == 0) nb = 1;
    const double s2 = e / nb;
    P1.Polar(P1, travers, d);
    P2.Polar(P2, travers, d);
    AddMarker(passes);
    const int nPasses = rt::CInt(nb) + 1;
    for (int k = 1; k <= nPasses; ++k) {
      if (k % 2 == 1) {
        AddPoint(passes, P1);
        AddPoint(passes, P2);
      } else {
        AddPoint(passes, P2);
        AddPoint(passes, P1);
      }
      P1.Polar(P1, travers, s2 / 1000);
      P2.Polar(P2, travers, s2 / 1000);
    }
    return -1;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Rainure", e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox("Rainure", e.what());
  }
  return 0;
}

}  // namespace vektrajet
