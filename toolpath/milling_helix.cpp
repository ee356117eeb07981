// Holes milled by a cutter circling the axis: one helix down the cylinder (boring by helical
// interpolation, thread milling), or full circles at successive heights (boring and chamfering
// by contouring). Both build the contour path on the wall and the tool-centre path side by side.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/milling_holes.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

namespace {
constexpr const char* kEtapeHelice = "Interpolation hélicoïdale";
constexpr const char* kEtapeTrou = "Tracé trou interpolé";

struct P2 {
  double x = 0, y = 0;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator*(double k, P2 a) { return {k * a.x, k * a.y}; }
P2 u(double phi) { return {std::cos(phi), std::sin(phi)}; }

// Stores the contour path in FilTrajet / colTrajet and the tool-centre path in FilTrajet2 /
// colTrajet2; false when a wire cannot be built (FilTrajet may then already be set).
bool StockerDeuxTrajets(ModeleOperation& op, ClassGeom& contour, ClassGeom& centre) {
  ClassTraj conv;
  auto p1 = CheminDe(conv, contour);
  if (!p1) return false;
  op.FilTrajet = p1;
  auto p2 = CheminDe(conv, centre);
  if (!p2) return false;
  op.FilTrajet2 = p2;
  CopierValeurs(contour, rt::Obj(op.colTrajet));
  CopierValeurs(centre, rt::Obj(op.colTrajet2));
  return true;
}
}  // namespace

void ClassTraj::InterpolerHelice(ModeleOperation& op, const rt::Values& geom, double diam,
                                 double AngPlonge, double rayonBrut) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    holes::Cylindre cyl;
    if (!holes::ChercheCylindre(g, op.NumCyl, cyl)) {
      holes::RefusCylindre(op, kEtapeHelice);
      return;
    }
    const long i = cyl.i;
    const double z = g.Item(i + 3), H = g.Item(i + 4);
    const double zs = z - H + op.Profondeur / 1000 + op.GardeZ / 1000;
    // Only the last cylinder of a through hole opens below: an upper one ends on material.
    const bool traverse = g.Item(5) == 1 && cyl.numero == cyl.nombre;
    const double zb = traverse ? z - H - op.Depasse / 1000 : z - H + op.SurepZ / 1000;

    const P2 pc{g.Item(i + 1), g.Item(i + 2)};
    const double R = g.Item(i + 5) - op.SurepXY / 1000;
    const double r = diam / 2000;
    const double Rc = R - r;
    const int s = op.Deport;
    const double theta = -s * kPi / 4;
    const double G = op.GardeAccoste / 1000;
    auto W = [&](double phi) { return pc + R * u(phi); };
    auto T = [&](double phi) { return pc + Rc * u(phi); };

    double a = 0, b = 0;
    if (op.Accostage == 0 || op.Accostage == 2) {
      a = R;
      b = (R + r) / 2;
    } else {
      a = G + r;
      b = G;
      // With a clearance not above the tool radius the tool centre's lead circle (radius
      // G - r) would turn outside the circle it leads to, into the wall: it turns about the
      // approach point instead, with radius G.
      if (op.Accostage > 1 && G <= r) b = G + r;
    }
    const P2 A = pc + (R - a) * u(0);
    const P2 B = pc + (R - b) * u(0);
    const P2 P = B + b * u(theta);
    const P2 Pp = B + (b - r) * u(theta);

    // The plunge angle limits the pitch of a boring helix in full material; a thread keeps its
    // own pitch.
    double p = op.Passe / 1000;
    const bool filetage = op.Typoper == 84 || op.Typoper == 85;
    if (!filetage && r <= R - rayonBrut && AngPlonge > 0)
      p = std::min(p, 2 * kPi * Rc * std::tan(AngPlonge * kPi / 180));

    const double Phi = rt::Div(2 * kPi * s * (zs - zb), p);
    if (s * p == 0) {
      // No sense of travel: the helix would have no pitch and turn into a straight move.
      EchecStrategie(op, kEtapeHelice, holes::kHeliceImpossible);
      return;
    }

    const P2 E = W(Phi) - a * u(Phi);
    const P2 C = W(Phi) - b * u(Phi);
    const P2 Q = C + b * u(Phi + s * kPi / 4);
    const P2 Qp = C + (b - r) * u(Phi + s * kPi / 4);

    ClassGeom contour, centre;
    holes::AjouteMarqueur(contour, g);
    holes::AjouteMarqueur(centre, g);
    holes::Ligne(contour, A.x, A.y, zs);
    holes::Ligne(centre, A.x, A.y, zs);
    if (op.Accostage > 1) {
      holes::Arc(contour, P.x, P.y, zs, s, B.x, B.y);
      holes::Arc(centre, Pp.x, Pp.y, zs, s, B.x, B.y);
    }
    holes::Helice(contour, W(0).x, W(0).y, zs, s * p, pc.x, pc.y);
    holes::Helice(centre, T(0).x, T(0).y, zs, s * p, pc.x, pc.y);
    if (op.CercleFinal == 1) {
      holes::Arc(contour, W(Phi).x, W(Phi).y, zb, s, pc.x, pc.y);
      holes::Arc(contour, W(Phi + kPi).x, W(Phi + kPi).y, zb, s, pc.x, pc.y);
      holes::Arc(centre, T(Phi).x, T(Phi).y, zb, s, pc.x, pc.y);
      holes::Arc(centre, T(Phi + kPi).x, T(Phi + kPi).y, zb, s, pc.x, pc.y);
    }
    if (op.Accostage > 1) {
      holes::Arc(contour, W(Phi).x, W(Phi).y, zb, s, C.x, C.y);
      holes::Ligne(contour, Q.x, Q.y, zb);
      holes::Arc(centre, T(Phi).x, T(Phi).y, zb, s, C.x, C.y);
      holes::Ligne(centre, Qp.x, Qp.y, zb);
    } else {
      holes::Ligne(contour, W(Phi).x, W(Phi).y, zb);
      holes::Ligne(centre, T(Phi).x, T(Phi).y, zb);
    }
    for (ClassGeom* cg : {&contour, &centre}) {
      holes::Ligne(*cg, E.x, E.y, zb);
      holes::Ligne(*cg, E.x, E.y, zs);
    }

    if (!StockerDeuxTrajets(op, contour, centre)) EchecStrategie(op, kEtapeHelice, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapeHelice, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapeHelice, e.what());
  }
}

void ClassTraj::InterpolerTrou(ModeleOperation& op, const rt::Values& geom, double diam,
                               double diam2, double anglePointe) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    holes::Cylindre cyl;
    if (!holes::ChercheCylindre(g, op.NumCyl, cyl)) {
      holes::RefusCylindre(op, kEtapeTrou);
      return;
    }
    long i = cyl.i;
    const bool chanfrein = op.Typoper == 55;
    const P2 pc{g.Item(i + 1), g.Item(i + 2)};
    const double R = chanfrein ? op.Diam / 2000 : g.Item(i + 5) - op.SurepXY / 1000;
    const double r = diam / 2000;
    const double Rc = R - r;
    const int s = op.Deport;
    const double theta = -s * kPi / 4;
    const double G = op.GardeAccoste / 1000;
    auto W = [&](double phi) { return pc + R * u(phi); };
    auto T = [&](double phi) { return pc + Rc * u(phi); };

    double L = 0;
    if (chanfrein && anglePointe > 1e-6 && anglePointe < 179.999999)
      L = rt::Div(diam - diam2, 2000 * std::tan(anglePointe * kPi / 360));

    double zs = 0, zb = 0, D = 0;
    if (chanfrein) {
      // The chamfer lies at the top edge above the cylinder when the description has one.
      if (i > 1 && g.Item(i - 8) == 4) i -= 8;
      zb = g.Item(i + 3);
      zs = zb + L + op.GardeZ / 1000;
      D = 0;
    } else {
      const double z = g.Item(i + 3), H = g.Item(i + 4);
      zs = z - H + op.Profondeur / 1000 + op.GardeZ / 1000;
      if (g.Item(5) == 1 && cyl.numero == cyl.nombre) {
        zb = z - H - op.Depasse / 1000;
        D = H + op.Depasse / 1000;
      } else {
        zb = z - H + op.SurepZ / 1000;
        D = H - op.SurepZ / 1000 - op.DerPasse / 1000;
      }
    }

    const int n = NombrePasses(D * 1000, op.Passe);
    double step = 0, z1 = zb;
    if (n > 0) {
      step = D / n;
      z1 = zs - op.GardeZ / 1000 - step;
    }
    if (!holes::NiveauxFinis(z1, zb, step)) {
      holes::RefusNiveaux(op);
      return;
    }

    double a = 0, b = 0;
    if (op.Accostage == 0 || op.Accostage == 2 || G + r > R) {
      a = R;
      b = (R + r) / 2;
    } else {
      a = b = G + r;
    }
    const double c = b - r;
    const P2 A = W(0) - a * u(0);
    const P2 B = W(0) - b * u(0);
    const P2 C1 = B + b * u(theta), D1 = B + c * u(theta);
    const P2 C2 = B + b * u(-theta), D2 = B + c * u(-theta);

    ClassGeom contour, centre;
    holes::AjouteMarqueur(contour, g);
    holes::AjouteMarqueur(centre, g);
    holes::Ligne(contour, A.x, A.y, zs);
    holes::Ligne(centre, A.x, A.y, zs - L);

    double z = z1;
    for (;;) {
      const double zt = z - L;
      holes::Ligne(contour, A.x, A.y, z);
      holes::Ligne(centre, A.x, A.y, zt);
      if (op.Accostage > 1) {
        holes::Arc(contour, C1.x, C1.y, z, s, B.x, B.y);
        holes::Arc(centre, D1.x, D1.y, zt, s, B.x, B.y);
      }
      holes::Arc(contour, W(0).x, W(0).y, z, s, pc.x, pc.y);
      holes::Arc(contour, W(kPi).x, W(kPi).y, z, s, pc.x, pc.y);
      holes::Arc(centre, T(0).x, T(0).y, zt, s, pc.x, pc.y);
      holes::Arc(centre, T(kPi).x, T(kPi).y, zt, s, pc.x, pc.y);
      if (op.Accostage > 1) {
        holes::Arc(contour, W(0).x, W(0).y, z, s, B.x, B.y);
        holes::Ligne(contour, C2.x, C2.y, z);
        holes::Arc(centre, T(0).x, T(0).y, zt, s, B.x, B.y);
        holes::Ligne(centre, D2.x, D2.y, zt);
      } else {
        holes::Ligne(contour, W(0).x, W(0).y, z);
        holes::Ligne(centre, T(0).x, T(0).y, zt);
      }
      holes::Ligne(contour, A.x, A.y, z);
      holes::Ligne(centre, A.x, A.y, zt);
      if (std::fabs(z - zb) < 1e-6) break;
      holes::AjouteMarqueur(contour, g);
      holes::AjouteMarqueur(centre, g);
      holes::Ligne(contour, A.x, A.y, z);
      holes::Ligne(centre, A.x, A.y, zt);
      z -= step;
      if (z < zb) z = zb;
    }
    holes::Ligne(contour, A.x, A.y, zs);
    holes::Ligne(centre, A.x, A.y, zs - L);

    if (!StockerDeuxTrajets(op, contour, centre)) EchecStrategie(op, kEtapeTrou, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapeTrou, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapeTrou, e.what());
  }
}

}  // namespace vektrajet
