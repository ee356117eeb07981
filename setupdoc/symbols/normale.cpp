// Reference normal and orienter symbols.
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
}  // namespace

bool TraceNormale(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  try {
    e.InverserDirVisible = e.AngLibre ? 0 : 1;
    const double s = NombreBoite(in.tbEchelle);
    const double th = e.AngSymb, b = th + kPiSymb;
    const double g = th + kPiSymb / 2, d = th - kPiSymb / 2;
    const ClassPoint O;
    const ClassPoint T = Pol(O, b, 0.005 * s), Q = Pol(O, b, 0.015 * s);
    const ClassPoint P1 = Pol(T, g, 0.002707 * s), P2 = Pol(T, d, 0.002707 * s);
    const ClassPoint T1 = Pol(O, b, 0.00485 * s);
    const ClassPoint P3 = Pol(T1, g, 0.0027937 * s), P4 = Pol(T1, d, 0.0027937 * s);
    const ClassPoint T2 = Pol(O, b, 0.0001504 * s);
    const ClassPoint P5 = Pol(T2, g, 0.0000867 * s), P6 = Pol(T2, d, 0.0000867 * s);
    const ClassPoint R = Pol(Q, g, 0.003 * s + 0.003);
    const ClassPoint C1 = Pol(P1, th, 0.0001 * s), C2 = Pol(P2, th, 0.0001 * s);
    const ClassPoint C3 = Pol(O, b, 0.0002004 * s);
    AjouterSegment(e.colSeg, 1, 2, "L", T, Q);
    AjouterSegment(e.colSeg, 1, 2, "L", P2, P1);
    AjouterSegment(e.colSeg, 1, 2, "L", P3, P5);
    AjouterSegment(e.colSeg, 1, 2, "L", P4, P6);
    AjouterSegment(e.colSeg, 1, 2, "A", P3, P1, &C1);
    AjouterSegment(e.colSeg, 1, 2, "A", P2, P4, &C2);
    AjouterSegment(e.colSeg, 1, 2, "A", P6, P5, &C3);
    double dd = 0.005 * s;
    while (dd > 0.0005) {
      dd -= 0.0003;
      const double w = dd / 1.73205;
      const ClassPoint M = Pol(O, b, dd);
      AjouterSegment(e.colSeg, 1, 2, "L", Pol(M, d, w), Pol(M, g, w));
    }
    AjouterTexte(colAnnot, in.tbNormale, 0.003, 1, R.x, R.y, "C");
    e.InverserDirVisible = in.tbAngleVisible ? 0 : 1;
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'une flèche", err.Description, kErreur);
    return false;
  }
}

bool TraceNormaleBout(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  try {
    const double s = NombreBoite(in.tbEchelle);
    const double r = 0.0025 * s;
    const ClassPoint O;
    const ClassPoint p0 = Pol(O, 0, r);
    AjouterSegment(e.colSeg, 1, 1, "C", p0, p0, &O);
    AjouterSegment(e.colSeg, 1, 0, "L", Pol(O, kPiSymb / 4, r), Pol(O, 5 * kPiSymb / 4, r));
    AjouterSegment(e.colSeg, 1, 0, "L", Pol(O, 3 * kPiSymb / 4, r), Pol(O, 7 * kPiSymb / 4, r));
    if (in.onglet == 1) {
      const double r2 = r - 0.0002;
      const ClassPoint Q1 = Pol(O, 0, r2), Q2 = Pol(O, kPiSymb / 2, r2), Q3 = Pol(O, kPiSymb, r2),
                       Q4 = Pol(O, 3 * kPiSymb / 2, r2);
      AjouterSegment(e.colSeg, 1, 0, "L", Q1, Q2);
      AjouterSegment(e.colSeg, 1, 0, "L", Q3, Q4);
      AjouterSegment(e.colSeg, 1, 0, "L", Q3, Q2);
      AjouterSegment(e.colSeg, 1, 0, "L", Q1, Q4);
      AjouterTexte(colAnnot, in.tbNormale, 0.0025, 1, -0.0025 * s, 0.0025 * s + 0.0025, "D");
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'une Normale de repérage vue de bout", err.Description, kErreur);
    return false;
  }
}

bool TraceOrienteur(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  try {
    const double s = NombreBoite(in.tbEchelle);
    if (!in.tbAngleVisible) e.AngSymb -= kPiSymb / 2;
    const double th = e.AngSymb, R = 0.005 * s;
    const ClassPoint O;
    ClassPoint P0 = Pol(O, th, R);
    const ClassPoint P1 = Pol(O, th + kPiSymb / 2, R), P2 = Pol(O, th + kPiSymb, R),
                     P3 = Pol(O, th + 4.712388980384685, R);
    const std::string& code = in.tbSymbole;
    if (code == "4")
      AjouterSegment(e.colSeg, 1, 1, "C", P0, P0, &O);
    else
      AjouterSegment(e.colSeg, 1, 1, "A", P0, P2, &O);
    AjouterSegment(e.colSeg, 1, 1, "L", P0, P2);
    if (code == "4")
      AjouterSegment(e.colSeg, 1, 1, "L", P1, P3);
    else
      AjouterSegment(e.colSeg, 1, 1, "L", O, P1);
    const double sp = s >= 2 ? 1.5 : s >= 0.5 ? (s + 1) / 2 : 2 * s;
    double phi = 0;
    if (code == "2") {
      phi = 1.76469;
    } else if (code == "3") {
      phi = kPiSymb / 2;
      P0 = O;
    } else if (code == "4") {
      phi = kPiSymb;
    }
    const double a = phi + th;
    const ClassPoint A1 = Pol(P0, a + kPiSymb / 10, 0.002 * sp), A2 = Pol(P0, a - kPiSymb / 10, 0.002 * sp);
    AjouterSegment(e.colSeg, 1, 1, "L", P0, A1);
    AjouterSegment(e.colSeg, 1, 1, "L", P0, A2);
    AjouterSegment(e.colSeg, 1, 1, "L", A2, A1);
    P0 = Pol(P0, a, 0.001 * sp);
    AjouterSegment(e.colSeg, 1, 1, "L", P0, Pol(P0, a + kPiSymb / 10, 0.0009 * sp));
    AjouterSegment(e.colSeg, 1, 1, "L", P0, Pol(P0, a - kPiSymb / 10, 0.0009 * sp));
    const ClassPoint L = Pol(P2, th + kPiSymb / 2, R + 0.0025);
    AjouterTexte(colAnnot, in.tbNormale, 0.0025, 1, L.x, L.y, "C");
    e.InverserDirVisible = 1;
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un Orienteur", err.Description, kErreur);
    return false;
  }
}

}  // namespace mirel
