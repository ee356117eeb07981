// Facing and parting off: radial cuts at constant Z. Both write two paths that differ by an
// axial shift of one insert width, chosen from the tool's corrector and orientation code.
#include <algorithm>

#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void ClassTraj::TDresser(ModeleOperation& op, const rt::Values& geom, double Zmax,
                         double Diambrut, ModeleOutil& out) {
  RunStrategy(op, "Tracé des passes de dressage", [&] {
    const double t = Val(geom, 3);
    const double runOut = Val(geom, 5);
    // Kind 104, a bore run towards +Z, is the axial mirror of 103: its faces look towards -Z
    // and are faced from the axis side. Taken with the signs of an outside profile, its cuts
    // started inside the part.
    const double sZ = (t == 102 || t == 104) ? -1 : 1;
    const double sR = (t == 103 || t == 104) ? -1 : 1;

    // Insert-width shifts of the two paths.
    double w = 0;
    int c = 0;
    bool sameCor = false;
    if (StartsWith(out.SousFamilOutil, "G") || StartsWith(out.SousFamilOutil, "TR")) {
      w = sZ * out.DimPlaquette / 1000;
      c = out.CodeTour;
      sameCor = op.Cor1 == out.Cor1;
    }
    const bool matching = (c == 10 && sZ == -1) || (c == 11 && sZ == 1);
    const bool opposite = (c == 11 && sZ == -1) || (c == 10 && sZ == 1);
    double e1 = 0, e2 = 0;
    if (sameCor) {
      if (matching) e1 = e2 = w;
    } else if (matching) {
      e2 = w;
    } else if (opposite) {
      e1 = w;
    }

    double zF0, rS, rE;
    if (t > 0) {
      const double x1 = Val(geom, 10);
      const double x2 = Val(geom, 18);
      zF0 = Val(geom, 20);
      rS = sR * x1 >= sR * x2 ? x1 : x2;
      rE = sR * x1 >= sR * x2 ? x2 : x1;
      if (op.SensFilet == 1) rE = 0;
    } else {
      zF0 = Zmax / 1000;
      rS = Diambrut / 2000;
      rE = 0;
    }
    rS = rS + sR * op.GardeAccoste / 1000;
    // An inside face whose clearance would take the tool across the axis (a bore's bottom, or a
    // face round a hole narrower than the clearance) is started at the axis: never cut on the
    // other side of the spindle. Each pass goes down to its level there at the feed: at a bore's
    // bottom there is no hole to step down in at a rapid.
    const bool auCentre = sR < 0 && rS < 0;
    if (auCentre) rS = 0;
    if (runOut == 1 || t == 0) {
      rE = rE - sR * op.Depasse / 1000;
    } else {
      rE = rE + sR * op.SurepXY / 1000;
    }
    const double zF = zF0 + sZ * op.SurepZ / 1000;
    const double z1 = zF0 + sZ * op.GardeDegage / 1000 - sZ * op.Passe / 1000;

    const PassPlan plan = PlanPasses(z1, zF, sZ, op.Passe);

    ClassGeom cg1, cg2;
    double z = plan.first;
    const int passes = plan.N + 1;
    double zRetour = 0;
    for (int i = 1; i <= passes; ++i) {
      Marker(cg1, kCut);
      if (auCentre && i > 1) Pt(cg1, zRetour + e1, rS);
      Pt(cg1, z + e1, rS);
      Pt(cg1, z + e1, rE);
      Marker(cg2, kCut);
      if (auCentre && i > 1) Pt(cg2, zRetour + e2, rS);
      Pt(cg2, z + e2, rS);
      Pt(cg2, z + e2, rE);
      double zR, rR;
      if (op.TypeEbauche == 0) {
        zR = z + sZ * 0.001;
        rR = rE + sR * 0.001;
      } else {
        zR = z + sZ * op.Passe / 1000;
        rR = rE;
      }
      Pt(cg1, zR + e1, rR);
      Pt(cg2, zR + e2, rR);
      Marker(cg1, kRapid);
      Pt(cg1, zR + e1, rR);
      Pt(cg1, zR + e1, rS);
      Marker(cg2, kRapid);
      Pt(cg2, zR + e2, rR);
      Pt(cg2, zR + e2, rS);
      zRetour = zR;
      z = z - sZ * plan.step;
      if (i < passes && !auCentre) {
        Pt(cg1, z + e1, rS);
        Pt(cg2, z + e2, rS);
      }
    }

    auto wire1 = std::make_shared<LintraWire>();
    if (!CreeWireTour(cg1, *wire1)) WireFailed();
    op.FilTrajet = NewPath(wire1);
    auto wire2 = std::make_shared<LintraWire>();
    if (!CreeWireTour(cg2, *wire2)) WireFailed();
    op.FilTrajet2 = NewPath(wire2);
    cg1.CgXY2GeomZX(op.colTrajet, false);
    cg2.CgXY2GeomZX(op.colTrajet2, false);
  });
}

void ClassTraj::TTronconner(ModeleOperation& op, const rt::Values& geom, double zmin,
                            double Diambrut, ModeleOutil& out) {
  RunStrategy(op, "Tracé de la trajectoire de tronçonnage", [&] {
    const double t = Val(geom, 3);
    const double w = out.DimPlaquette / 1000;
    double e1 = 0, e2 = 0;
    if (op.Cor1 == out.Cor1) {
      if (out.CodeTour == 10) e1 = e2 = -w;
    } else if (out.CodeTour == 11) {
      e1 = -w;
    } else {
      e2 = -w;
    }

    double z0, rS, rE;
    if (t > 0) {
      const double x1 = Val(geom, 10);
      z0 = Val(geom, 12);
      const double x2 = Val(geom, 18);
      // The plunge starts beyond the bar where the bar stands above the profile there.
      rS = std::max({x1, x2, Diambrut / 2000});
      rE = op.SensFilet == 1 ? 0 : std::min(x1, x2);
    } else {
      z0 = zmin / 1000;
      rS = Diambrut / 2000;
      rE = 0;
    }
    // The plunge always runs toward the axis; the allowance moves the cut toward smaller Z.
    rS = rS + op.GardeAccoste / 1000;
    rE = rE - op.Depasse / 1000;
    z0 = z0 - op.SurepZ / 1000;

    ClassGeom cg[2];
    const double e[2] = {e1, e2};
    for (int k = 0; k < 2; ++k) {
      Marker(cg[k], kCut);
      Pt(cg[k], z0 + e[k], rS);
      Pt(cg[k], z0 + e[k], rE);
      Pt(cg[k], z0 + e[k], rS);
    }

    auto wire1 = std::make_shared<LintraWire>();
    if (!CreeWireTour(cg[0], *wire1)) WireFailed();
    op.FilTrajet = NewPath(wire1);
    auto wire2 = std::make_shared<LintraWire>();
    if (!CreeWireTour(cg[1], *wire2)) WireFailed();
    op.FilTrajet2 = NewPath(wire2);
    cg[0].CgXY2GeomZX(op.colTrajet, false);
    cg[1].CgXY2GeomZX(op.colTrajet2, false);
  });
}

}  // namespace vektrajet
