// Circular pockets cleared from the hole axis outward, level by level: straight plunges and
// concentric circles, or a helical entry and a spiral of half circles.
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
constexpr const char* kEtape = "Tracé poche circulaire";

// Heights common to both strategies (metres).
struct Hauteurs {
  double cx = 0, cy = 0;  // hole axis
  double R = 0;           // cylinder radius
  double zs = 0;          // start height, GardeZ above the top of the material
  double zb = 0;          // bottom height
  double dz = 0;          // level step
  double z0 = 0;          // first level, one step below the top of the material
  double T = 0;           // top of the material
};

Hauteurs LitHauteurs(ModeleOperation& op, const rt::ValueCollection& g,
                     const holes::Cylindre& cyl) {
  Hauteurs h;
  const long i = cyl.i;
  h.cx = g.Item(i + 1);
  h.cy = g.Item(i + 2);
  h.R = g.Item(i + 5);
  const double z = g.Item(i + 3), H = g.Item(i + 4);
  h.zs = z - H + op.Profondeur / 1000 + op.GardeZ / 1000;
  double Hc = 0;
  // Only the last cylinder of a through hole opens on the far side.
  if (g.Item(5) == 1 && cyl.numero == cyl.nombre) {
    h.zb = z - H - op.Depasse / 1000;
    Hc = H + op.Depasse / 1000;
  } else {
    h.zb = z - H + op.SurepZ / 1000;
    Hc = H - op.SurepZ / 1000 - op.DerPasse / 1000;
  }
  const int nZ = NombrePasses(Hc * 1000, op.Passe);
  h.dz = nZ > 0 ? Hc / nZ : 0;
  h.z0 = h.zs - h.dz - op.GardeZ / 1000;
  h.T = h.zs - op.GardeZ / 1000;
  return h;
}

// Radial count: the quotient rounded up unless it is whole within 1e-6 (a 16-bit count).
int NombreCercles(double largeur, double pas) {
  const double n = rt::Div(largeur, pas);
  const double f = rt::Fix(n);
  return rt::CInt(std::fabs(n - f) < 1e-6 ? f : f + 1);
}

void Plongee(ClassGeom& cg, const Hauteurs& h) {
  holes::Ligne(cg, h.cx, h.cy, h.zs);
  holes::Ligne(cg, h.cx, h.cy, h.zb);
  holes::Ligne(cg, h.cx, h.cy, h.zs);
}

// Runs body(z) for every level, from z0 down to zb (the first level not clamped).
template <class F>
void Niveaux(const Hauteurs& h, F body) {
  double z0 = h.z0;
  for (bool encore = true; encore;) {
    body(z0);
    if (std::fabs(z0 - h.zb) < 1e-6) encore = false;
    z0 -= h.dz;
    if (z0 < h.zb) z0 = h.zb;
  }
}
}  // namespace

void ClassTraj::PocherCirc(ModeleOperation& op, const rt::Values& geom, double diamOutil,
                           double rayonBrut) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    holes::Cylindre cyl;
    if (!holes::ChercheCylindre(g, op.NumCyl, cyl)) {
      holes::RefusCylindre(op, kEtape);
      return;
    }
    const Hauteurs h = LitHauteurs(op, g, cyl);
    const double r = diamOutil / 2000;
    const double S = op.SurepXY / 1000;
    const double R = h.R;
    const int s = op.Deport;

    if (r > R - S) {
      RefusOutilTropGrand(op, diamOutil);
      return;
    }
    ClassGeom trajet;
    holes::AjouteMarqueur(trajet, g);
    if (std::fabs((R - S) - r) < 1e-6) {
      Plongee(trajet, h);
    } else {
      if (!holes::NiveauxFinis(h.z0, h.zb, h.dz)) {
        holes::RefusNiveaux(op);
        return;
      }
      const double rb = std::max(rayonBrut, r);
      int nR = NombreCercles(R - S - rb, op.Pas * diamOutil / 100000);
      const double p = rt::Div(R - S - rb, nR);
      double r0 = p + rb - r;
      if (r0 <= 0) r0 = p / 2;
      if (R - r - S < r0 + 1e-6) {
        r0 = R - r - S;
        nR = 1;
      }
      holes::Ligne(trajet, h.cx, h.cy, h.zs);
      Niveaux(h, [&](double z0) {
        holes::Ligne(trajet, h.cx, h.cy, z0);
        double rho = r0;
        for (int k = 1; k <= nR; ++k) {
          holes::Arc(trajet, h.cx + rho, h.cy, z0, s, h.cx, h.cy);
          holes::Arc(trajet, h.cx - rho, h.cy, z0, s, h.cx, h.cy);
          holes::Ligne(trajet, h.cx + rho, h.cy, z0);
          rho += p;
        }
        holes::Ligne(trajet, h.cx, h.cy, z0);
      });
      holes::Ligne(trajet, h.cx, h.cy, h.zs);
    }
    if (!StockerTrajetUnique(op, trajet)) EchecStrategie(op, kEtape, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtape, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtape, e.what());
  }
}

void ClassTraj::PocherHelice(ModeleOperation& op, const rt::Values& geom, double diamOutil,
                             double AngPlonge) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    holes::Cylindre cyl;
    if (!holes::ChercheCylindre(g, op.NumCyl, cyl)) {
      holes::RefusCylindre(op, kEtape);
      return;
    }
    const Hauteurs h = LitHauteurs(op, g, cyl);
    const double r = diamOutil / 2000;
    const double S = op.SurepXY / 1000;
    const double R = h.R;
    const int s = op.Deport;
    const double cx = h.cx, cy = h.cy;

    // A tool wider than the cylinder itself is refused; a small pocket is a single helix that
    // reaches the wall.
    if (r > R) {
      RefusOutilTropGrand(op, diamOutil);
      return;
    }
    const int nR = NombreCercles(R - S, op.Pas * diamOutil / 100000);
    const double p = rt::Div(R - S - r, nR - 0.5);
    double r0 = p / 2;
    double pas = h.dz;

    ClassGeom trajet;
    holes::AjouteMarqueur(trajet, g);
    if (std::fabs(R - r - S) < 1e-7) {
      Plongee(trajet, h);
    } else {
      const bool uneHelice = R - r - S <= r0 || nR < 2;
      double dh = h.dz;
      if (uneHelice) {
        r0 = R - r;
        dh = h.T - h.zb;
      } else if (!holes::NiveauxFinis(h.z0, h.zb, h.dz)) {
        holes::RefusNiveaux(op);
        return;
      }
      double theta = 0;
      if (AngPlonge > 0) {
        theta = rt::Div(dh, r0 * std::tan(AngPlonge * kPi / 180));
        pas = rt::Div(2 * kPi * dh, theta);
      }
      if (s * pas == 0) {
        // A helix without pitch cannot be built: it would turn into a straight plunge.
        EchecStrategie(op, kEtape, holes::kHeliceImpossible);
        return;
      }
      const double PAx = cx - r0, PAy = cy;
      const double PBx = cx + r0 * std::cos(-s * theta), PBy = cy + r0 * std::sin(-s * theta);
      const double PCx = cx + r0, PCy = cy;

      if (uneHelice) {
        holes::Ligne(trajet, cx, cy, h.zs);
        holes::Helice(trajet, PBx, PBy, h.T, s * pas, cx, cy);
        holes::Ligne(trajet, PCx, PCy, h.zb);
        holes::Ligne(trajet, cx, cy, h.zb);
        holes::Ligne(trajet, cx, cy, h.zs);
      } else {
        double Qx = cx, Qy = cy, Qz = h.zs;
        Niveaux(h, [&](double z0) {
          if (rt::Obj(trajet.colGeom).Count() > 16) holes::Suite(trajet);
          holes::Ligne(trajet, Qx, Qy, Qz);
          holes::Helice(trajet, PBx, PBy, z0 + h.dz, s * pas, cx, cy);
          holes::Arc(trajet, PCx, PCy, z0, s, cx, cy);
          holes::Arc(trajet, PAx, PAy, z0, s, cx, cy);
          holes::Ligne(trajet, PCx, PCy, z0);
          holes::Suite(trajet);
          double rho = r0;
          for (int k = 1; k <= nR - 1; ++k) {
            // The half circle that widens from rho to rho + p turns about the middle of its
            // ends, so that the arc is a true circle through both.
            holes::Arc(trajet, cx + rho, cy, z0, s, cx - p / 2, cy);
            rho += p;
            Qx = cx - rho;
            holes::Arc(trajet, Qx, cy, z0, s, cx, cy);
          }
          holes::Arc(trajet, cx + rho, cy, z0, s, cx, cy);
          holes::Ligne(trajet, Qx, Qy, z0);
          Qz = z0;
        });
        holes::Ligne(trajet, cx, cy, h.zs);
      }
    }
    if (!StockerTrajetUnique(op, trajet)) EchecStrategie(op, kEtape, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtape, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtape, e.what());
  }
}

}  // namespace vektrajet
