// Technology marks of the holding symbol.
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/repere.h"

namespace mirel {

namespace {
const char* const kErreur = "ERREUR ARDEL MIREL";

// (u, v) with u = nominal u times s minus the depth d, v times s, about the anchor.
struct Marque {
  Repere f;
  double d = 0;
  ClassPoint operator()(double u, double v) const { return f.Abs(u * f.s - d, v * f.s); }
};

template <class F>
void Cadre(const char* etape, const EditeurSymbole& e, const EntreesSymbole& in, double d, F f) {
  try {
    Marque m;
    m.f.th = e.AngSymb;
    m.f.s = NombreBoite(in.tbEchelle);
    m.d = d;
    f(m);
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox(etape, err.Description, kErreur);
  }
}

void L(EditeurSymbole& e, const ClassPoint& a, const ClassPoint& b) { AjouterSegment(e.colSeg, 2, 1, "L", a, b); }
void A(EditeurSymbole& e, const ClassPoint& a, const ClassPoint& b, const ClassPoint& c) {
  AjouterSegment(e.colSeg, 2, 1, "A", a, b, &c);
}
void C(EditeurSymbole& e, const ClassPoint& a, const ClassPoint& c) { AjouterSegment(e.colSeg, 2, 1, "C", a, a, &c); }
}  // namespace

void TraceAppuiFixe(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Appui Fixe", e, in, d, [&](const Marque& m) {
    const double w = in.opSurfaceBrute ? 0.00225 : 0.0015;
    L(e, m(-0.015, w), m(-0.015, -w));
  });
}

void TraceCentrageFixe(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Centrage Fixe", e, in, d, [&](const Marque& m) { C(e, m(-0.015, 0), m(-0.0165, 0)); });
}

void TraceCentrageIrreversible(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Centrage Irréversible", e, in, d, [&](const Marque& m) {
    C(e, m(-0.012, 0), m(-0.013, 0));
    L(e, m(-0.01352, 0.00085), m(-0.01395, 0.002));
    L(e, m(-0.01545, -0.002), m(-0.01395, 0.002));
    L(e, m(-0.01545, -0.002), m(-0.01695, 0.002));
    L(e, m(-0.01845, -0.002), m(-0.01695, 0.002));
    L(e, m(-0.01845, -0.002), m(-0.01995, 0.002));
    L(e, m(-0.0207, 0), m(-0.01995, 0.002));
  });
}

void TraceSystemeSerrage(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Système de Serrage", e, in, d, [&](const Marque& m) {
    const ClassPoint P1 = m(-0.0125, 0.00085), P2 = m(-0.0165, 0.00175), P3 = m(-0.0165, -0.00085),
                     P4 = m(-0.0125, -0.00175);
    const ClassPoint K1 = m(-0.0134, 0.00085), K2 = m(-0.0156, -0.00085);
    const double th = m.f.th, s = m.f.s;
    const ClassPoint T1 = Pol(K1, th + 2.93287, 0.0009 * s), T2 = Pol(K2, th + 6.07447, 0.0009 * s);
    L(e, P4, P1);
    A(e, P1, T1, K1);
    L(e, T1, T2);
    A(e, P3, T2, K2);
    L(e, P3, P2);
  });
}

void TraceSerrageConcentrique(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Serrage Concentrique", e, in, d, [&](const Marque& m) {
    const ClassPoint S0 = m(-0.015, 0), S1 = m(-0.01723, 0), M = m(-0.01723, 0.00088);
    const ClassPoint N = Pol(M, M.Angle(S0), 0.0012 * m.f.s);
    const ClassPoint Q = Pol(M, S0.Angle(M), 0.0024 * m.f.s);
    A(e, Q, S0, M);
    A(e, S0, S1, N);
  });
}

void TraceSoutienIrreversible(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Soutien Irréversible", e, in, d, [&](const Marque& m) {
    L(e, m(-0.018, 0.0025), m(-0.018, -0.0025));
    L(e, m(-0.018, -0.0025), m(-0.015, 0.0025));
  });
}

void TraceSoutienReversible(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  Cadre("Tracé d'un Soutien Réversible", e, in, d, [&](const Marque& m) {
    ClassPoint Z[7] = {m(-0.0125, 0),      m(-0.01325, 0.002), m(-0.01475, -0.002), m(-0.01625, 0.002),
                       m(-0.01775, -0.002), m(-0.01925, 0.002), m(-0.02, 0)};
    if (in.opSurfaceBrute) Z[0] = Pol(Z[1], Z[1].Angle(Z[0]), 0.002937 * m.f.s);
    for (int i = 0; i < 6; ++i) L(e, Z[i], Z[i + 1]);
  });
}

}  // namespace mirel
