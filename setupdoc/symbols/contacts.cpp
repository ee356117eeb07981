// Contact-nature pieces of the holding symbol.
#include <algorithm>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/repere.h"

namespace mirel {

namespace {
const char* const kErreur = "ERREUR ARDEL MIREL";

Repere Cadre(const EditeurSymbole& e, const EntreesSymbole& in, double x, double y) {
  Repere r;
  r.P = ClassPoint(x, y);
  r.th = e.AngSymb;
  r.s = NombreBoite(in.tbEchelle);
  return r;
}

void L(EditeurSymbole& e, const ClassPoint& a, const ClassPoint& b) {
  AjouterSegment(e.colSeg, 2, 1, "L", a, b);
}
void A(EditeurSymbole& e, const ClassPoint& a, const ClassPoint& b, const ClassPoint& c) {
  AjouterSegment(e.colSeg, 2, 1, "A", a, b, &c);
}

template <class F>
void Cadre(const char* etape, F f) {
  try {
    f();
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox(etape, err.Description, kErreur);
  }
}
}  // namespace

void TraceContactPonctuel(EditeurSymbole& e, const EntreesSymbole& in, double x, double y) {
  Cadre("Tracé d'un Contact Ponctuel", [&] {
    const Repere f = Cadre(e, in, x, y);
    const ClassPoint c = f(-0.007, 0);
    A(e, Pol(c, f.th - kPiSymb / 4, 0.007 * f.s), Pol(c, f.th + kPiSymb / 4, 0.007 * f.s), c);
  });
}

void TraceContactSurfacique(EditeurSymbole& e, const EntreesSymbole& in, double x, double y) {
  Cadre("Tracé d'un Contact Surfacique", [&] {
    const Repere f = Cadre(e, in, x, y);
    L(e, f(-0.002, 0.005), f(-0.0001, 0.005));
    A(e, f(0, 0.0049), f(-0.0001, 0.005), f(-0.0001, 0.0049));
    L(e, f(-0.002, -0.005), f(-0.0001, -0.005));
    A(e, f(-0.0001, -0.005), f(0, -0.0049), f(-0.0001, -0.0049));
    L(e, f(0, 0.0049), f(0, -0.0049));
  });
}

void TraceContactStrie(EditeurSymbole& e, const EntreesSymbole& in, double x, double y) {
  Cadre("Tracé d'un Contact Strié", [&] {
    const Repere f = Cadre(e, in, x, y);
    for (double sg : {-1.0, 1.0}) {
      L(e, f(-0.003, 0), f(0, sg * 0.0015));
      L(e, f(-0.003, sg * 0.003), f(0, sg * 0.0015));
      L(e, f(-0.003, sg * 0.003), f(0, sg * 0.0045));
      L(e, f(-0.003, sg * 0.006), f(0, sg * 0.0045));
    }
  });
}

void TracePointeFixe(EditeurSymbole& e, const EntreesSymbole& in) {
  Cadre("Tracé d'une Pointe Fixe", [&] {
    const Repere f = Cadre(e, in, 0, 0);
    const ClassPoint T = f(0.005, 0);
    const double a5 = f.th + 5 * kPiSymb / 6, a7 = f.th + 7 * kPiSymb / 6;
    L(e, Pol(T, a5, 0.001 * f.s), Pol(T, a5, 0.015 * f.s));
    L(e, Pol(T, a7, 0.001 * f.s), Pol(T, a7, 0.015 * f.s));
  });
}

void TracePointeTournante(EditeurSymbole& e, const EntreesSymbole& in) {
  Cadre("Tracé d'une Pointe Tournante", [&] {
    const Repere f = Cadre(e, in, 0, 0);
    const ClassPoint N = f(0.0049, 0);
    const ClassPoint Q1 = Pol(N, f.th + kPiSymb / 3, 0.0001 * f.s), Q2 = Pol(N, f.th - kPiSymb / 3, 0.0001 * f.s);
    L(e, Q1, Pol(Q1, f.th + 5 * kPiSymb / 6, 0.015 * f.s));
    L(e, Q2, Pol(Q2, f.th + 7 * kPiSymb / 6, 0.015 * f.s));
    A(e, Q2, Q1, N);
    const ClassPoint O, c = f(0.0015, 0);
    AjouterSegment(e.colSeg, 2, 1, "C", O, O, &c);
  });
}

void TraceContactDegage(EditeurSymbole& e, const EntreesSymbole& in, double r) {
  Cadre("Tracé d'un Contact Dégagé", [&] {
    const Repere f = Cadre(e, in, 0, 0);
    const double R = r;  // times s by the frame
    const double t = R / 3, q = 0.0001;
    L(e, f(-0.0025, R), f(-q, R));
    A(e, f(0, R - q), f(-q, R), f(-q, R - q));
    L(e, f(0, t + q), f(0, R - q));
    A(e, f(-q, t), f(0, t + q), f(-q, t + q));
    L(e, f(-0.0024, t), f(-q, t));
    A(e, f(-0.0024, t), f(-0.0025, t - q), f(-0.0024, t - q));
    L(e, f(-0.0025, -t + q), f(-0.0025, t - q));
    A(e, f(-0.0025, -t + q), f(-0.0024, -t), f(-0.0024, -t + q));
    L(e, f(-0.0024, -t), f(-q, -t));
    A(e, f(0, -t - q), f(-q, -t), f(-q, -t - q));
    L(e, f(0, -R + q), f(0, -t - q));
    A(e, f(-q, -R), f(0, -R + q), f(-q, -R + q));
    L(e, f(-0.0025, -R), f(-q, -R));
  });
}

void TraceContactCuvette(EditeurSymbole& e, const EntreesSymbole& in, double r) {
  Cadre("Tracé d'un Contact Cuvette", [&] {
    const Repere f = Cadre(e, in, 0, 0);
    const double H = r - 0.0025;  // times s by the frame
    L(e, f(-0.0025 + 0.0035355, H + 0.0035355), f(-0.0025, H));
    L(e, f(-0.0025, -H), f(-0.0025, H));
    L(e, f(-0.0025, -H), f(-0.0025 + 0.0035355, -H - 0.0035355));
  });
}

double TraceContactVe(EditeurSymbole& e, const EntreesSymbole& in, double r) {
  double res = 0;
  Cadre("Tracé d'un Contact Vé", [&] {
    e.AngSymb = NombreBoite(in.tbAngle) * kPiSymb / 180;
    if (e.Rayon > 0) e.PtSymb = ClassPoint(e.PtCentre.x, e.PtCentre.y);
    Repere f;
    f.th = e.AngSymb;
    f.s = 1;
    const double h = 1.4142 * r;
    const double k = r < 0.007 ? r / 2.8284 : 0.0025;
    const double m = r + std::min(r / 2, 0.007);
    const double q = 0.0001;
    const ClassPoint C = f(-h + k, k), C2 = f(-h + k, -k);
    const ClassPoint D = Pol(C, f.th + kPiSymb / 4, m), D2 = Pol(C2, f.th - kPiSymb / 4, m);
    L(e, D, C);
    L(e, C, f(-h + q, k));
    A(e, f(-h + q, k), f(-h, k - q), f(-h + q, k - q));
    L(e, f(-h, k - q), f(-h, -k + q));
    A(e, f(-h, -k + q), f(-h + q, -k), f(-h + q, -k + q));
    L(e, f(-h + q, -k), C2);
    L(e, D2, C2);
    res = h;
  });
  return res;
}

}  // namespace mirel
