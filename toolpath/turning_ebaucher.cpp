// Roughing of a turning contour: straight passes one depth of cut apart between a rectangular
// stock outline and the contour moved out by the allowances; after each cut the path follows
// the contour back up to the previous level, so that no step is left on it. The stock outline
// goes to the NC code behind a -6 marker.
#include <algorithm>
#include <cmath>

#include "runtime/msgbox_witness.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

void ClassTraj::TEbaucher(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double diamBarre,
                          double zBarre) {
  (void)out;
  RunStrategy(op, "Tracé des passes d'ébauche", [&] {
    // A depth of cut of 0 would never move the levels.
    if (!(op.Passe > 0)) Refuse("La profondeur de passe doit être > 0");
    const double t = Val(geom, 3);
    const double f = (t == 101 || t == 103) ? -1 : 1;
    const double sZ = t == 102 ? -1 : 1;
    const double sR = t == 103 ? -1 : 1;

    // Working profile.
    ClassGeom cg;
    cg.GeomZX2cgXY(geom, false);
    ProfilDansLeSensDuType(cg, t);
    if (!ScinderArcsQuadrants(cg)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    {
      const ClassPoint last = LastPt(cg);
      if (op.Depasse > 0 && !(t == 103 && last.y < 1e-6))
        Pt(cg, last.x + f * op.Depasse / 1000, last.y);
      const ClassPoint first = FirstPt(cg);
      if (op.SensFilet == 1 && first.y > 0) PtAhead(cg, first.x, 0);
    }
    ClassGeom contour;
    cg.ProfilSansGorge(contour);

    // Stock outline: a side line at xS beside the contour's start, a top line at yT above
    // its end.
    const ClassPoint c0 = FirstPt(contour);
    const ClassPoint cn = LastPt(contour);
    double xS = c0.x + sZ * op.GardeDegage / 1000;
    double yT = cn.y + sR * op.GardeAccoste / 1000;
    // The cycle starts clear of the bar, its diameter and its front face, whatever the
    // clearances hold (a roughing added by hand has none to set): started on the bar's skin,
    // the first pass would take the tool in at rapid.
    // The first pass, one depth of cut under the outline, is where the program's cycle starts:
    // on the bar's skin or under it (a roughing added by hand, its clearance counted from the
    // profile), the cycle would come at rapid onto the bar and leave a ring of it over its passes.
    // Such a first pass is raised to stand its clearance over the bar. The operation keeps the
    // clearance the turner typed (counted from the profile's end): the raise is worked again from
    // it each time, so that opening and confirming the operation gives the same start; the coder
    // ends the cycle's contour at the stock outline's top (the -6 record below).
    if (diamBarre > 0 && sR == 1) {
      const double rBarre = diamBarre / 2, passe = std::max(0.0, op.Passe);
      const double garde = std::max(op.GardeAccoste, kGardeBarre);
      yT = std::max(yT, (rBarre + garde) / 1000);
      if (yT - passe / 1000 < (rBarre + kGardeBarre) / 1000 - 1e-9) yT = (rBarre + garde + passe) / 1000;
      if (sZ == 1) xS = std::max(xS, (zBarre + std::max(op.GardeDegage, kGardeBarre)) / 1000);
    }
    ClassGeom brut;
    brut.AddVertex(kCut, contour.item(2), t + 100, 0, 0, 0, 0, 0);
    Pt(brut, xS, c0.y);
    Pt(brut, xS, yT);
    Pt(brut, cn.x, yT);

    // Offset contour, joined to the outline.
    GeomPtr offP;
    {
      rt::MsgBoxWitness temoin;
      contour.DeplaceProfil(offP, op.SurepXY / 1000, op.SurepZ / 1000);
      if (!offP) return RefusProfilSansMatiere(op, !temoin.calls.empty());
    }
    ClassGeom& off = rt::Obj(offP);
    off.Modif(3, t);
    rt::ValueCollection& oc = rt::Obj(off.colGeom);
    {
      const ClassPoint F = FirstPt(off);
      if (sZ * xS > sZ * F.x) {
        const double H = off.item(13);
        const double rec[8] = {0, xS, F.y, 0, H, 0, 0, 0};
        for (int k = 7; k >= 0; --k) oc.Add(rec[k], rt::After{8});
      }
      const ClassPoint L = LastPt(off);
      if (sR * yT > sR * L.y) off.AddVertex(0, L.x, yT, 0, off.item(13), 0, 0, 0);
    }
    if (op.TypeEbauche == 1) off.Reverse(1);

    // Pass levels.
    const ClassPoint P0 = LastPt(off);
    const bool longitudinal = op.TypeEbauche == 0;
    ClassPoint d, l1, l2;
    if (longitudinal) {
      d = ClassPoint(0, -sR * op.Passe / 1000);
      l1 = ClassPoint(sZ * 1, P0.y + d.y);
      l2 = ClassPoint(-sZ * 1, P0.y + d.y);
    } else {
      d = ClassPoint(-sZ * op.Passe / 1000, 0);
      l1 = ClassPoint(P0.x + d.x, sR * 1);
      l2 = ClassPoint(P0.x + d.x, -sR * 1);
    }

    ClassGeom passes;
    ClassPoint prevEnd = P0;
    int nPasses = 0;
    for (;;) {
      ClassPoint E, E2, S, S2;
      if (off.InterLP(l1, l2, E, E2, 1) == 0) break;
      if (brut.InterLP(l1, l2, S, S2, 1) == 0) break;
      if (++nPasses > 1) {
        const ClassPoint last = LastPt(passes);
        Marker(passes, kRapid);
        Pt(passes, last.x, last.y);
        Pt(passes, S.x - 2 * d.x, S.y - 2 * d.y);
        Pt(passes, S.x, S.y);
      }
      Marker(passes, kCut);
      Pt(passes, S.x, S.y);
      Pt(passes, E.x, E.y);
      off.CopierProfilEbauche(passes, prevEnd);
      prevEnd = E;
      l1 = ClassPoint(l1.x + d.x, l1.y + d.y);
      l2 = ClassPoint(l2.x + d.x, l2.y + d.y);
    }

    // The piece of the contour that no level reached.
    const ClassPoint F = FirstPt(off);
    if (F.Distance(prevEnd) > 1e-6) {
      if (nPasses > 0) {
        const ClassPoint last = LastPt(passes);
        Marker(passes, kRapid);
        Pt(passes, last.x, last.y);
        if (longitudinal) {
          Pt(passes, F.x, last.y);
        } else {
          Pt(passes, last.x, F.y);
        }
        Pt(passes, F.x, F.y);
      }
      Marker(passes, kCut);
      Pt(passes, F.x, F.y);
      off.CopierProfilEbauche(passes, prevEnd);
    }

    // Final retract.
    const ClassPoint C = LastPt(passes);
    Marker(passes, kRapid);
    Pt(passes, C.x, C.y);
    const double dx = sR == -1 ? 0 : d.x;
    const double v = yT + d.y;
    Pt(passes, xS + dx, sR * v < sR * C.y ? C.y : v);

    auto wire = std::make_shared<LintraWire>();
    if (!CreeWireTour(passes, *wire)) WireFailed();
    auto path = NewPath(wire);
    op.FilTrajet = path;
    op.FilTrajet2 = path;
    // colTrajet: the passes, then the stock outline behind a -6 marker.
    passes.CgXY2GeomZX(op.colTrajet, false);
    brut.Modif(1, kStock);
    brut.CgXY2GeomZX(op.colTrajet, true);
    passes.CgXY2GeomZX(op.colTrajet2, false);
  });
}

}  // namespace vektrajet
