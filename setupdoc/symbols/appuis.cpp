// Relieved centring, probes and support-area symbols.
#include <algorithm>
#include <cmath>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/constructeurs.h"

namespace mirel {

namespace {
const char* const kErreur = "ERREUR ARDEL MIREL";

ClassPoint Pol(const ClassPoint& q, double a, double d) {
  ClassPoint p;
  p.Polar(q, a, d);
  return p;
}

// Intersection of two lines as this program takes it (0.001 for parallel lines).
int Inter(ClassPoint& r, const ClassPoint& a, const ClassPoint& b, const ClassPoint& c, const ClassPoint& d) {
  return r.InterLL(a, b, c, d, 0.001);
}
}  // namespace

bool RayonSymbole(EditeurSymbole& e, const EntreesSymbole& in, double& R) {
  ClassPoint ancre = e.PtSymb;
  if (e.Rayon > 0) {
    ancre = ClassPoint(e.PtCentre.x, e.PtCentre.y);
    R = e.echVue * e.Rayon;
  } else {
    R = NombreBoite(in.tbDiam) / 2000;
  }
  if (R <= 0) {
    rt::MsgBox("Le diamètre doit être > 0", rt::vbExclamation, "MIREL");
    return false;
  }
  e.PtSymb = ancre;
  return true;
}

bool TraceCentreurDegage(EditeurSymbole& e, ListeAnnot&, const EntreesSymbole& in) {
  try {
    double R = 0;
    if (!RayonSymbole(e, in, R)) return false;
    const double phi = NombreBoite(in.tbAngle) * kPiSymb / 180;
    const double s = NombreBoite(in.tbEchelle), rho = s * R;
    const ClassPoint O, p0 = Pol(O, 0, rho);
    AjouterSegment(e.colSeg, 2, 1, "C", p0, p0, &O);
    const double h = rho / 4;
    double t = -h - 0.0003;
    while (t < h + 0.0003) {
      t += 0.0003;
      // A small circle would put the last offsets outside it: only chords inside are drawn.
      if (std::fabs(t) >= rho) continue;
      const double w = std::sqrt(rho * rho - t * t);
      const ClassPoint A = Pol(O, phi + kPiSymb / 2, t);
      AjouterSegment(e.colSeg, 2, 2, "L", Pol(A, phi + kPiSymb, w), Pol(A, phi, w));
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un Centreur Dégagé", err.Description, kErreur);
    return false;
  }
}

bool TracePalpeur(EditeurSymbole& e, ListeAnnot&, const EntreesSymbole& in) {
  try {
    const double s = NombreBoite(in.tbEchelle), th = e.AngSymb;
    const ClassPoint O;
    ClassPoint A;
    const bool face = in.tbSymbole == "6";
    if (face) {
      A = Pol(O, th + kPiSymb, 0.001 * s);
      AjouterSegment(e.colSeg, 2, 2, "L", O, Pol(O, th + kPiSymb, 0.01 * s));
    }
    double r = 0.001 * s + 0.0003;
    while (r > 0.0003) {
      r -= 0.0003;
      const ClassPoint p = Pol(A, 0, r);
      AjouterSegment(e.colSeg, 2, 2, "C", p, p, &A);
    }
    e.InverserDirVisible = (face && !in.tbAngleVisible) ? 1 : 0;
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un Palpeur", err.Description, kErreur);
    return false;
  }
}

bool TraceAppuiCirculaire(EditeurSymbole& e, ListeAnnot&, const EntreesSymbole& in) {
  try {
    double R = 0;
    if (!RayonSymbole(e, in, R)) return false;
    const double s = NombreBoite(in.tbEchelle), rho = s * R;
    const ClassPoint O, p0 = Pol(O, 0, rho);
    const double q1 = kPiSymb / 4, q3 = 3 * kPiSymb / 4, q5 = 5 * kPiSymb / 4, q7 = 7 * kPiSymb / 4;
    AjouterSegment(e.colSeg, 2, 1, "C", p0, p0, &O);
    AjouterSegment(e.colSeg, 2, 0, "L", Pol(O, q5, rho), Pol(O, q1, rho));
    AjouterSegment(e.colSeg, 2, 0, "L", Pol(O, q7, rho), Pol(O, q3, rho));
    const double g = rho < 0.00375 ? rho / 1.5 : 0.0025;
    double d = 0;
    while (d < rho - g) {
      d += g;
      const double w = std::sqrt(rho * rho - d * d);
      ClassPoint A = Pol(O, q3, d);
      AjouterSegment(e.colSeg, 2, 0, "L", Pol(A, q1, w), Pol(A, q5, w));
      A = Pol(O, q7, d);
      AjouterSegment(e.colSeg, 2, 0, "L", Pol(A, q1, w), Pol(A, q5, w));
      A = Pol(O, q1, d);
      AjouterSegment(e.colSeg, 2, 0, "L", Pol(A, q3, w), Pol(A, q7, w));
      A = Pol(O, q5, d);
      AjouterSegment(e.colSeg, 2, 0, "L", Pol(A, q3, w), Pol(A, q7, w));
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'une Zone d'Appui Circulaire", err.Description, kErreur);
    return false;
  }
}

bool TraceAppuiRectangulaire(EditeurSymbole& e, ListeAnnot&, const EntreesSymbole& in) {
  try {
    e.Message("");
    NombreBoite(in.tbEchelle);
    const ClassPoint O;
    const double a = O.Distance(e.PtSommet2);
    double alpha = O.Angle(e.PtSommet2);
    alpha = std::trunc((alpha * 180 / kPiSymb + 2.5) / 5) * kPiSymb / 36;
    e.PtSommet2 = Pol(O, alpha, a);
    const ClassPoint S2 = e.PtSommet2;
    AjouterSegment(e.colSeg, 2, 0, "L", O, S2);
    const ClassPoint U = Pol(e.PtSommet3, alpha, 1), W = Pol(S2, alpha + kPiSymb / 2, 1);
    ClassPoint C3;
    Inter(C3, S2, W, e.PtSommet3, U);
    AjouterSegment(e.colSeg, 2, 0, "L", S2, C3);
    const double b = S2.Distance(C3), beta = S2.Angle(C3);
    const ClassPoint D4 = Pol(O, beta, b);
    AjouterSegment(e.colSeg, 2, 0, "L", D4, C3);
    AjouterSegment(e.colSeg, 2, 0, "L", O, D4);
    double g = 0.0025;
    if (a < 0.0035 && b < 0.0035) g = std::max(std::min(a, b) / 1.4, 0.001);
    const int dir = O.AngleSommet(S2, D4) <= 2.0 ? 1 : -1;
    const double gamma = alpha + dir * kPiSymb / 4;
    // One hatching: lines across the rectangle perpendicular to the sweep direction.
    auto hachurer = [&](const ClassPoint& depart, double sens, const ClassPoint& pA1, const ClassPoint& pA2,
                        const ClassPoint& pB1, const ClassPoint& pB2, const ClassPoint& qA1,
                        const ClassPoint& qA2, const ClassPoint& qB1, const ClassPoint& qB2) {
      ClassPoint M = Pol(depart, sens, g);
      for (int garde = 0; garde < 100000; ++garde) {
        const ClassPoint N1 = Pol(M, sens + kPiSymb / 2, 10), N2 = Pol(M, sens - kPiSymb / 2, 10);
        ClassPoint P, Q;
        // Each test reads the result of the intersection made last.
        int r = Inter(P, pA1, pA2, N1, N2);
        if (r != 11) r = Inter(P, pB1, pB2, N1, N2);
        if (r == 11) r = Inter(Q, qA1, qA2, N1, N2);
        if (r != 11) r = Inter(Q, qB1, qB2, N1, N2);
        if (r != 11) return;
        AjouterSegment(e.colSeg, 2, 0, "L", P, Q);
        M = Pol(M, sens, g);
      }
    };
    hachurer(O, gamma, O, S2, C3, S2, O, D4, D4, C3);
    const double gamma2 = gamma - dir * kPiSymb / 2;
    hachurer(D4, gamma2, D4, C3, C3, S2, O, D4, O, S2);
    e.EtapeSaisie = 0;
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'une Zone d'Appui Rectangulaire", err.Description, kErreur);
    return false;
  }
}

}  // namespace mirel
