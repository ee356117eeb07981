// Form grooves: the insert's own shape makes the groove, so the path is one straight plunge
// from an approach point outside the groove to its bottom level and back, placed across the
// groove by the tool's orientation code.
#include <cmath>

#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;
using namespace groove;

namespace {

// A flank runs within this angle (radians) of the flank direction.
constexpr double kFlankTol = 0.088;

}  // namespace

void ClassTraj::TDefoncer1(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                           double Diambrut) {
  RunStrategy(op, "Tracé de la trajectoire pour gorge de forme", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }

    const int code = out.CodeTour;
    const double rb = out.RayonBec;
    const bool round = out.TypePlaquette == "R";

    const double k = G.item(3);
    // Kind 104, a bore run towards +x, is kind 101 mirrored along both axes: the radial sign
    // of a bore and the axial sign of kind 102.
    const int s1 = (k == 103 || k == 104) ? -1 : 1;
    const int sp = (k == 102 || k == 104) ? -1 : 1;
    const bool face = Val(geom, 2) > 113;

    ClassGeom P;
    int ifond = 0;
    const double L = face ? G.ProfilGorgeFrontale(P, 1, s1, ifond)
                          : G.ProfilGorgeRadiale(P, 1, sp, ifond);
    if (L == -1000) {
      op.Etat = -2;
      return;
    }

    double phi;
    if (face) {
      phi = (k == 102 || k == 104) ? 0 : kPi;
    } else {
      phi = (k == 103 || k == 104) ? kPiSur2 : 4.712388980384685;
    }

    // Flank search: the top of the first straight element that runs down the entry flank, and
    // the top of the last one that runs up the exit flank.
    ClassPoint S = First(P);
    ClassPoint E = Last(P);
    const long c = rt::Obj(P.colGeom).Count();
    for (long i = 9; i <= c - 15; i += 8) {
      const ClassPoint A = RecPt(P, i), B = RecPt(P, i + 8);
      if (P.item(i) == 0 && std::fabs(A.Angle(B) - phi) < kFlankTol) {
        S.y = A.y;
        break;
      }
    }
    for (long i = c - 15; i >= 9; i -= 8) {
      const ClassPoint A = RecPt(P, i), B = RecPt(P, i + 8);
      if (P.item(i) == 0 && std::fabs(B.Angle(A) - phi) < kFlankTol) {
        E.y = B.y;
        break;
      }
    }

    // A profile of one arc places the plunge from the arc's centre and radius (ZX values).
    double r = 0;
    if (rt::Obj(geom).Count() == 24 && Val(geom, 9) != 0) {
      const ClassPoint p0(Val(geom, 12), Val(geom, 10)), pc(Val(geom, 16), Val(geom, 14));
      r = p0.Distance(pc);
    }

    ClassGeom path;
    Marker(path, kCut);
    if (face) {
      // Codes 12, 13, 17, 18, 22, 23, 25 and 27 hold the insert by its corner on the larger
      // radius, as the face plunge roughing and the face groove finishing do.
      const double qx = S.x + sp * op.GardeDegage / 1000;
      double qy, n = 0;
      if (In(code, {10, 11, 15, 16, 20, 21, 26, 28})) {
        qy = r > 0 ? Val(geom, 14) - r : std::min(S.y, E.y);
      } else if (In(code, {12, 13, 17, 18, 22, 23, 25, 27})) {
        qy = r > 0 ? Val(geom, 14) + r : std::max(S.y, E.y);
      } else if (In(code, {35, 36, 40, 41, 42, 43}) && round) {
        n = sp * rb / 1000;
        qy = r > 0 ? Val(geom, 14) : (S.y + E.y) / 2;
      } else {
        // No rule places this insert across the groove: refuse rather than plunge on the
        // spindle axis.
        op.Etat = -1;
        return;
      }
      Pt(path, qx + n, qy);
      Pt(path, L + n, qy);
      Pt(path, qx + n, qy);
    } else {
      const double qy = NiveauApproche(S.y, s1, op.GardeAccoste / 1000, Diambrut);
      double qx, n = 0;
      if (In(code, {10, 12, 25, 26})) {
        qx = r > 0 ? Val(geom, 16) - r : std::min(S.x, E.x);
      } else if (In(code, {11, 13, 27, 28})) {
        qx = r > 0 ? Val(geom, 16) + r : std::max(S.x, E.x);
      } else if (In(code, {30, 32, 45, 46, 47, 48}) && round) {
        n = s1 * rb / 1000;
        qx = r > 0 ? Val(geom, 16) : (S.x + E.x) / 2;
      } else {
        // No rule places this insert along the axis: refuse rather than plunge at Z 0.
        op.Etat = -1;
        return;
      }
      Pt(path, qx, qy + n);
      Pt(path, qx, L + n);
      Pt(path, qx, qy + n);
    }
    StoreOne(*this, op, path);
  });
}

}  // namespace vektrajet
