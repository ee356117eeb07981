// Arrow and two-support contacts of the holding symbol, and the composite symbol that chains
// a contact nature, the arrow and a technology mark.
#include <cmath>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/repere.h"

namespace mirel {

namespace {
const char* const kErreur = "ERREUR ARDEL MIREL";

// Shaft lengths by technology: machined L, rough L, rough L2.
const double kFut[8][3] = {{0.01, 0.01, 0.01},         {0.012, 0.012, 0.012},
                           {0.01, 0.0102, 0.0102},     {0.007, 0.00734, 0.00734},
                           {0.013, 0.013, 0.013},      {0.01, 0.009962, 0.010476},
                           {0.0115, 0.01105, 0.01195}, {0.0075, 0.007781, 0.007223}};
}  // namespace

void TraceFleche(EditeurSymbole& e, const EntreesSymbole& in, double d) {
  try {
    Repere f;
    f.th = e.AngSymb;
    f.s = NombreBoite(in.tbEchelle);
    f.P = Pol(ClassPoint(), f.th + kPiSymb, d);
    double L = 0, L2 = 0;
    if (in.cbTechno >= 0 && in.cbTechno < 8) {
      L = kFut[in.cbTechno][in.opSurfaceBrute ? 1 : 0];
      L2 = in.opSurfaceBrute ? kFut[in.cbTechno][2] : L;
    }
    auto ligne = [&](const ClassPoint& a, const ClassPoint& b) { AjouterSegment(e.colSeg, 2, 2, "L", a, b); };
    auto arc = [&](const ClassPoint& a, const ClassPoint& b, const ClassPoint& c) {
      AjouterSegment(e.colSeg, 2, 2, "A", a, b, &c);
    };
    if (!in.opSurfaceBrute) {
      ligne(f(-0.005, 0), f(-0.005 - L, 0));
    } else {
      ligne(f(-0.005, 0.00075), f(-0.005 - L, 0.00075));
      ligne(f(-0.005, -0.00075), f(-0.005 - L2, -0.00075));
    }
    ligne(f(-0.005, 0.002707), f(-0.005, -0.002707));
    ligne(f(-0.00485, 0.0027937), f(-0.0001504, 0.0000867));
    ligne(f(-0.00485, -0.0027937), f(-0.0001504, -0.0000867));
    arc(f(-0.00485, 0.0027937), f(-0.005, 0.002707), f(-0.0049, 0.002707));
    arc(f(-0.005, -0.002707), f(-0.00485, -0.0027937), f(-0.0049, -0.002707));
    arc(f(-0.0001504, -0.0000867), f(-0.0001504, 0.0000867), f(-0.0002004, 0));
    double x = in.opPosition ? 0.005 * f.s : 0;
    while (x > 0.0005) {
      x -= 0.0003;
      const ClassPoint M = Pol(f.P, f.th + kPiSymb, x);
      ligne(Pol(M, f.th + kPiSymb / 2, x / 1.73205), Pol(M, f.th - kPiSymb / 2, x / 1.73205));
    }
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'une Flèche", err.Description, kErreur);
  }
}

double TraceContactPalonnier(EditeurSymbole& e, const EntreesSymbole& in, bool Ind) {
  try {
    e.EtapeSaisie = 14;
    const double s = NombreBoite(in.tbEchelle);
    e.Message("");
    const double w = Ind ? 0.0015 * s : 0;
    ClassPoint A1(e.PtAppui1.x - e.PtSymb.x, e.PtAppui1.y - e.PtSymb.y);
    ClassPoint A2(e.PtAppui2.x - e.PtSymb.x, e.PtAppui2.y - e.PtSymb.y);
    const ClassPoint O;
    const ClassPoint X = Pol(O, e.AngSymb, 1);
    ClassPoint P1, P2;
    P1.Project(A1, O, X, 0.001);
    P2.Project(A2, O, X, 0.001);
    double th = O.Angle(P1);
    e.AngSymb = th;
    auto refus = [&](const char* texte) {
      rt::MsgBox(texte, rt::vbExclamation, "MIREL");
      e.Message("Repositionner la Flèche");
      e.EtapeSaisie = -12;
      return 0.0;
    };
    if (std::fabs(O.Angle(P2) - th) > 1e-6)
      return refus("Le point d'insertion de la flèche ne doit pas être entre les appuis");
    const double m = 0.005 * s + w;
    ClassPoint Op = O;
    if (Op.Distance(P1) < m) Op = Pol(P1, th + kPiSymb, m);
    if (Op.Distance(P2) < m) Op = Pol(P2, th + kPiSymb, m);
    const ClassPoint Y = Pol(Op, th + kPiSymb / 2, 1);
    ClassPoint Q1, Q2;
    Q1.Project(A1, Op, Y, 0.001);
    Q2.Project(A2, Op, Y, 0.001);
    if (std::fabs(Op.Angle(Q1) - Op.Angle(Q2)) < 1e-6)
      return refus("Le point d'insertion de la flèche ne doit pas être extérieur aux appuis");
    ClassPoint S1, S2;
    S1.InterLL(A1, Pol(A1, th, 1), Op, Y, 0.001);
    S2.InterLL(A2, Pol(A2, th, 1), Op, Y, 0.001);
    const int k = in.cbContact;
    if (k == 9 || k == 12) {
      TraceContactPonctuel(e, in, A1.x, A1.y);
      TraceContactPonctuel(e, in, A2.x, A2.y);
    } else if (k == 10 || k == 13) {
      TraceContactSurfacique(e, in, A1.x, A1.y);
      TraceContactSurfacique(e, in, A2.x, A2.y);
    } else if (k == 11 || k == 14) {
      TraceContactStrie(e, in, A1.x, A1.y);
      TraceContactStrie(e, in, A2.x, A2.y);
      A1 = Pol(A1, th + kPiSymb, 0.003 * s);
      A2 = Pol(A2, th + kPiSymb, 0.003 * s);
    }
    const double q = 0.0001 * s;
    auto L = [&](const ClassPoint& a, const ClassPoint& b) { AjouterSegment(e.colSeg, 2, 1, "L", a, b); };
    auto A = [&](const ClassPoint& a, const ClassPoint& b, const ClassPoint& c) {
      AjouterSegment(e.colSeg, 2, 1, "A", a, b, &c);
    };
    const ClassPoint F1 = Pol(S1, th, q), F2 = Pol(S2, th, q);
    const ClassPoint E1 = Pol(S1, th - kPiSymb / 2, q), E2 = Pol(S2, th + kPiSymb / 2, q);
    L(A1, F1);
    A(F1, E1, Pol(F1, th - kPiSymb / 2, q));
    L(A2, F2);
    A(E2, F2, Pol(F2, th + kPiSymb / 2, q));
    if (Ind) {
      const ClassPoint J1 = Pol(Op, Op.Angle(E1), w), J2 = Pol(Op, Op.Angle(E2), w);
      AjouterSegment(e.colSeg, 2, 1, "C", J1, J1, &Op);
      L(E1, J1);
      L(J2, E2);
    } else {
      const ClassPoint H1 = Pol(Op, th - kPiSymb / 2, 0.005 * s);
      const ClassPoint H2 = Pol(H1, th + kPiSymb, 0.0075 * s);
      const ClassPoint H3 = Pol(H2, th + kPiSymb / 2, q), H4 = Pol(H2, th, q);
      const ClassPoint H5 = Pol(H3, th, q);
      const ClassPoint H6 = Pol(H2, th + kPiSymb / 2, (in.opSurfaceBrute ? 0.00425 : 0.005) * s);
      L(E1, E2);
      L(H1, H4);
      A(H3, H4, H5);
      L(H6, H3);
    }
    e.EtapeSaisie = 0;
    e.ContactAZero = true;
    return w;
  } catch (const rt::RuntimeError& err) {
    e.Message("");
    e.EtapeSaisie = -10;
    rt::ErrorBox("Tracé d'un Contact Palonnier", err.Description, kErreur);
    return 0;
  }
}

bool TraceMipMap(EditeurSymbole& e, ListeAnnot&, const EntreesSymbole& in) {
  try {
    const int k = in.cbContact;
    double R = 0;
    if (k >= 6 && k <= 8) {
      R = k == 8 ? NombreBoite(in.tbDiam) * e.echVue / 2000 : NombreBoite(in.tbDiam) / 2000;
      if (R <= 0) {
        rt::MsgBox("Le diamètre doit être > 0", rt::vbExclamation, "MIREL");
        return false;
      }
    }
    e.Message("");
    const double s = NombreBoite(in.tbEchelle);
    double d = 0;
    switch (k) {
      case 1: TraceContactPonctuel(e, in, 0, 0); break;
      case 2: TraceContactSurfacique(e, in, 0, 0); break;
      case 3: TraceContactStrie(e, in, 0, 0); d = 0.003 * s; break;
      case 4: TracePointeFixe(e, in); d = -0.005 * s; break;
      case 5: TracePointeTournante(e, in); break;
      case 6: TraceContactDegage(e, in, R); d = 0.0025 * s; break;
      case 7: TraceContactCuvette(e, in, R); d = 0.0025 * s; break;
      case 8: d = TraceContactVe(e, in, R); break;
      case 9: case 10: case 11: d = TraceContactPalonnier(e, in, true); break;
      case 12: case 13: case 14: d = TraceContactPalonnier(e, in, false); break;
      default: break;
    }
    if (e.EtapeSaisie < 0) {
      e.EtapeSaisie = static_cast<std::int16_t>(-e.EtapeSaisie);
      return false;
    }
    TraceFleche(e, in, d);
    switch (in.cbTechno) {
      case 1: TraceAppuiFixe(e, in, d); break;
      case 2: TraceCentrageFixe(e, in, d); break;
      case 3: TraceCentrageIrreversible(e, in, d); break;
      case 4: TraceSystemeSerrage(e, in, d); break;
      case 5: TraceSerrageConcentrique(e, in, d); break;
      case 6: TraceSoutienIrreversible(e, in, d); break;
      case 7: TraceSoutienReversible(e, in, d); break;
      default: break;
    }
    e.InverserDirVisible = (k < 9 && !in.tbAngleVisible) ? 1 : 0;
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un symbole MIP-MAP", err.Description, kErreur);
    return false;
  }
}

}  // namespace mirel
