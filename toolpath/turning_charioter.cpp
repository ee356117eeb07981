// Longitudinal turning: straight cuts parallel to the axis that bring a cylinder to its final
// radius in equal depths of cut.
#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

// Works in metres, x along the axis and y the radius: every level adds a cut, a retract and a
// rapid return to one ClassGeom, which then supplies the shared wire and both record lists.
void ClassTraj::TCharioter(ModeleOperation& op, const rt::Values& geom, double Zmax,
                           ModeleOutil& out) {
  (void)out;
  RunStrategy(op, "Tracé des passes de chariotage", [&] {
    const double t = Val(geom, 3);
    const double runOut = Val(geom, 5);
    const double sZ = t == 102 ? -1 : 1;
    const double sR = t == 103 ? -1 : 1;

    double zA, rA, zB, rF;
    if (t > 0) {
      zA = Val(geom, 12);
      rA = Val(geom, 10);
      zB = Val(geom, 20);
      rF = rA + sR * op.SurepXY / 1000;
    } else {
      // No profile: the cylinder comes from the operation (AnglePlonge holds its length).
      zA = Zmax / 1000;
      // DerPasse is read as a diameter in mm: 40 gives a radius of 0.02 m.
      rA = op.DerPasse / 2000;
      zB = Zmax / 1000 - op.AnglePlonge / 1000;
      rF = rA;
    }
    const double zS = zA + sZ * op.GardeDegage / 1000;
    // With run-out the cut passes the end by Depasse; otherwise it stops SurepZ short of it.
    const double zE = runOut == 1 ? zB - sZ * op.Depasse / 1000 : zB + sZ * op.SurepZ / 1000;
    // One depth of cut in from the clearance radius: rA 20 mm, clearance 2, depth 3 give 19 mm.
    const double r1 = rA + sR * op.GardeAccoste / 1000 - sR * op.Passe / 1000;

    const PassPlan plan = PlanPasses(r1, rF, sR, op.Passe);

    ClassGeom cg;
    double r = plan.first;
    const int passes = plan.N + 1;
    for (int i = 1; i <= passes; ++i) {
      Marker(cg, kCut);
      Pt(cg, zS, r);
      Pt(cg, zE, r);
      ClassPoint P;
      // Type 0 backs off 1 mm diagonally; other types climb the end face by a full depth of cut.
      if (op.TypeEbauche == 0) {
        P = ClassPoint(zE + sZ * 0.001, r + sR * 0.001);
      } else {
        P = ClassPoint(zE, r + sR * op.Passe / 1000);
      }
      Pt(cg, P.x, P.y);
      Marker(cg, kRapid);
      Pt(cg, P.x, P.y);
      Pt(cg, zS, P.y);
      r = r - sR * plan.step;
      // Skipped after the last pass, so the path ends at the retract radius.
      if (i < passes) Pt(cg, zS, r);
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
