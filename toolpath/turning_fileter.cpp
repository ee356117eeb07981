// Single-point threading on a cylinder of the entity: section passes of constant chip section,
// then the pass at the full thread depth (twice, as a spring pass, without a last roughing
// pass).
#include <cmath>
#include <vector>

#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

void ClassTraj::TFileter(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out) {
  (void)out;
  RunStrategy(op, "Tracé des passes de filetage", [&] {
    const double t = Val(geom, 3);
    const double sZ = t == 102 ? -1 : 1;
    const double sR = t == 103 ? -1 : 1;
    const double beta = t == 103 ? kPi / 2 : 3 * kPi / 2;

    // Support cylinder (ZX form: x radius at i + 1, z at i + 3).
    double z1 = 0, r = 0;
    if (Val(geom, 2) < 110) {
      z1 = Val(geom, 12);
      r = Val(geom, 10);
    } else {
      const rt::ValueCollection& g = rt::Obj(geom);
      int found = 0;
      bool ok = false;
      for (long i = 9; i + 9 <= g.Count(); i += 8) {
        if (g.Item(i) != 0) continue;
        if (std::fabs(g.Item(i + 1) - g.Item(i + 9)) > 1e-6) continue;
        if (++found == op.NumCyl) {
          z1 = g.Item(i + 3);
          r = g.Item(i + 1);
          ok = true;
          break;
        }
      }
      if (!ok) {
        rt::MsgBox("Cylindre support de filetage non trouvé", rt::vbExclamation, "ARDEL SW");
        op.Etat = -1;
        return;
      }
    }

    const double zE = z1 - sZ * op.Profondeur / 1000 - sZ * op.Depasse / 1000;
    const double zA = z1 + sZ * op.GardeDegage / 1000;
    const double rA = r + sR * op.GardeAccoste / 1000;
    const double zX = zE - sZ * op.SurepZ / 1000;

    // Infeed line through the start point on the cylinder.
    const ClassPoint T(zA, r);
    const double alpha =
        op.TypeEbauche == 1 ? beta - sZ * op.AnglePlonge * kPi / 180 : beta;
    ClassPoint T2;
    T2.Polar(T, alpha, 1);

    // Depth plan (mm).
    const std::string& type = op.TypeFilet;
    const bool sectionByDepth = type == "G" || type == "M";
    if (!sectionByDepth && type != "T" && type != "R") Refuse();
    double N, h, m;
    if (op.DerPasse == 0) {
      N = op.NbPasse - 2;
      h = op.ProfFilet - 0.05;
      m = 0.05;
    } else {
      N = op.NbPasse - 1;
      h = op.ProfFilet - op.DerPasse;
      m = op.DerPasse;
    }
    // Fewer passes than the plan itself needs (the full-depth passes alone exceed them).
    if (N < 0) Refuse();
    if (N * m + 1e-6 >= h) N = rt::CInt(rt::Fix(rt::Div(h, m)));
    double b = 0;
    if (type == "T") b = op.Pas / 2 - (op.ProfFilet - op.Pas / 4) * 0.535898;
    if (type == "R") b = op.Pas / 2 - 0.1607694 * op.Pas;
    const double A = (h * 0.267949 + b) * h;

    std::vector<double> depths;
    for (int i = 1; i <= N; ++i) {
      if (sectionByDepth) {
        depths.push_back(h * rt::Sqr(rt::Div(i, N)));
      } else {
        depths.push_back(
            rt::Div(rt::Sqr(1.071796 * A * rt::Div(i, N) + b * b) - b, 0.535898));
      }
    }
    depths.push_back(op.ProfFilet);
    if (op.DerPasse == 0) depths.push_back(op.ProfFilet);

    ClassGeom cg;
    for (double d : depths) {
      const ClassPoint D(zE, r - sR * d / 1000);
      const ClassPoint D2(zE + 1, D.y);
      ClassPoint I;
      I.InterLL(T, T2, D, D2);
      Marker(cg, kCut);
      Pt(cg, zA, rA);
      Pt(cg, T.x, T.y);
      Pt(cg, I.x, I.y);
      Pt(cg, D.x, D.y);
      Pt(cg, zX, r);
      Marker(cg, kRapid);
      Pt(cg, zX, r);
      Pt(cg, zX, rA);
      Pt(cg, zA, rA);
    }

    auto wire = std::make_shared<LintraWire>();
    if (!CreeWireTour(cg, *wire)) WireFailed();
    auto path = NewPath(wire);
    op.FilTrajet = path;
    op.FilTrajet2 = path;
    cg.CgXY2GeomZX(op.colTrajet, false);
    cg.CgXY2GeomZX(op.colTrajet2, false);
  });
}

}  // namespace vektrajet
