// Groove pocketing: the first radial or face groove of a turning profile roughed out in levels
// one depth of cut apart. The pocket lies between the plunge boundary (the entry side, as far
// as the plunge angle lets the tool follow it, at the plunge allowance), the far boundary (the
// far flank and the bottom at their allowances) and the approach line. Each level is cut from
// the entry side across to the far side, and the step that it leaves on the far side is
// cleaned by climbing back along the far boundary to the level above.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"
#include "toolpath/strategy_frame.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;
using namespace groove;

namespace {

// u runs across the groove (along the levels), v along its depth. Radial grooves: u = x,
// v = y; face grooves: u = y, v = x.
struct Axes {
  bool face;
  double U(const ClassPoint& p) const { return face ? p.y : p.x; }
  double V(const ClassPoint& p) const { return face ? p.x : p.y; }
  ClassPoint Pt(double u, double v) const { return face ? ClassPoint(v, u) : ClassPoint(u, v); }
};

void AddPt(ClassGeom& cg, const ClassPoint& p) { Pt(cg, p.x, p.y); }

// Side along u of the insert's reference corner, as the tool's orientation code places it:
// -1 the low side, +1 the high side, 0 when the code names none.
int CoinReference(int code, bool face) {
  if (face) {
    if (In(code, {12, 13, 17, 18, 25, 27})) return 1;
    if (In(code, {10, 11, 15, 16, 26, 28})) return -1;
  } else {
    if (In(code, {10, 12, 25, 26})) return -1;
    if (In(code, {11, 13, 27, 28})) return 1;
  }
  return 0;
}

// step: the step number in progress (shown by the face strategy's error report).
// Diambrut: the bar's diameter (mm), which a radial groove is approached beyond.
void Pocket(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
            bool face, ClassGeom& work, int& step, double Diambrut = 0) {
  const Axes ax{face};
  double R = out.RayonBec;
  ClassGeom G;
  *G.colGeom = *work.colGeom;

  if (!face && out.TypePlaquette == "R" && out.SousFamilOutil == "PR") {
    // A full-radius insert pockets the profile offset by its radius: the path of its centre.
    const std::int16_t t = rt::CInt(G.item(3));
    G.Modif(3, (t == 101 || t == 104) ? 3 : 4);
    ClassGeom off;
    *off.colGeom = *Need(G.Decale(R / 1000, 1, false)).colGeom;
    *G.colGeom = *off.colGeom;
    G.Modif(3, t);
    R = 0;
  }

  step = 2;
  // Side of the mouth: a bore (103, 104) opens towards the axis, a face groove of a profile
  // run towards +x (102, 104) towards -x. Kind 104 is both mirrors of 101.
  const double kG = G.item(3);
  const int sT = (kG == 104 || kG == (face ? 102.0 : 103.0)) ? -1 : 1;
  const int sE = op.TypeEbauche == 0 ? 1 : -1;
  const double A = op.AnglePlonge;
  double thetaDeg;
  if (!face) {
    if (sE == 1 && sT == 1) thetaDeg = A + 180;
    else if (sE == -1 && sT == 1) thetaDeg = 360 - A;
    else if (sE == 1 && sT == -1) thetaDeg = 180 - A;
    else thetaDeg = A;
  } else {
    if (sT == 1 && sE == 1) thetaDeg = A + 90;
    else if (sT == -1 && sE == 1) thetaDeg = 90 - A;
    else if (sT == 1 && sE == -1) thetaDeg = 270 - A;
    // A profile of kind 102 pocketed from the other flank: the mirror of 270 - A, the unit
    // vector (sin A, -cos A).
    else thetaDeg = A + 270;
  }
  const double theta = thetaDeg * kPi / 180;
  const int sense = sE * sT;
  // Direction along u from the entry flank towards the far flank.
  const int eR = face ? sE : -sE;

  step = 3;
  ClassGeom P;
  int b = 0;
  const double res = face ? G.ProfilGorgeFrontale(P, 1, sE, b) : G.ProfilGorgeRadiale(P, 1, sE, b);
  if (res == -1000) {
    op.Etat = -2;
    return;
  }
  // A depth of cut of 0 would never leave the first level, a negative one cuts nothing.
  if (!(op.Passe > 0)) {
    op.Etat = -1;
    return;
  }

  step = 4;
  const ClassPoint E = First(P);
  ClassGeom far;
  CopyFrom(P, b, far);
  CutAfterRecord(P, b);
  step = 5;
  {
    const ClassPoint Q = Last(P);
    AddPt(P, ax.Pt(ax.U(Q) + eR, ax.V(Q)));
  }
  const double clearance = (face ? op.GardeDegage : op.GardeAccoste) / 1000;
  const double vA = face ? ax.V(E) + sT * clearance : NiveauApproche(ax.V(E), sT, clearance, Diambrut);
  {
    const ClassPoint Q = First(far);
    const ClassPoint Q2 = ax.Pt(ax.U(Q) - eR, ax.V(Q));
    PtFirst(far, Q2.x, Q2.y);
    const ClassPoint L = Last(far);
    AddPt(far, ax.Pt(ax.U(L), ax.V(L) + sT));
  }

  step = 6;
  const double g3 = Val(geom, 3);
  // The far flank's kind names the side of its offset, and the allowance move shifts along x
  // the other way for kind 102 and along y the other way for 103 and 104. Both are set from
  // the far flank's own course so that it always moves into the pocket: its bottom towards the
  // mouth and its wall towards the entry flank. For outside profiles this is the kind the
  // profile and the side of work give (101, or 102 when the far flank runs the other way); the
  // same rule read off the profile kind alone sent the far flank of bore and face grooves into
  // the material.
  //   lead-in along the bottom in the direction +eR (along u), mouth towards +sT (along v):
  //   the pocket lies on the left of the far flank when the turn from one to the other is
  //   counterclockwise.
  const double turn = face ? -eR * sT : eR * sT;
  const double kFar = turn > 0 ? 102 : 101;  // 101: offset to the right, 102: to the left
  far.Modif(3, kFar);
  step = 7;
  GeomPtr fbp;
  {
    const double fx = kFar == 102 ? -1 : 1;
    // Wanted shifts: along x (axial) and along y (radial), each +1 or -1.
    const double wantX = face ? sT : -eR;
    const double wantY = face ? -eR : sT;
    const double xy = op.SurepXY / 1000, z = op.SurepZ / 1000;
    far.DeplaceProfil(fbp, wantY * xy, wantX * fx * z);
  }
  ClassGeom& fb = Need(fbp);
  fb.Modif(3, g3);

  step = 8;
  const ClassPoint Pfrom = ax.Pt(ax.U(E) - eR, vA), Pto = ax.Pt(ax.U(E) + eR, vA);
  ClassPoint T;
  // Without a crossing T would stay at the origin and the path run through it.
  if (fb.InterLP1(Pfrom, Pto, T, 9) < 9) {
    op.Etat = -1;
    return;
  }
  step = 9;
  if (!fb.CouperApres(T, 1)) {
    op.Etat = -1;
    return;
  }

  step = 10;
  ClassGeom pen;
  if (!P.ProfilPenetration(pen, theta, sense, face) || rt::Obj(pen.colGeom).Count() < 24) {
    op.Etat = -1;
    return;
  }
  step = 11;
  pen.Modif(3, sense == 1 ? 3 : 4);
  ClassGeom pb;
  *pb.colGeom = *Need(pen.Decale(op.SurepPlonge / 1000, 1, false)).colGeom;

  step = 12;
  ClassPoint V;
  pb.Point(V, pb.NbPoints(1) - 1, 1);
  const int usine = op.UsineGorge;
  ClassPoint Pend = Pfrom;
  if (usine == 0) {
    step = 13;
    ClassPoint D;
    D.Polar(V, theta + kPi, 1.0);
    ClassPoint S0;
    S0.InterLL(T, Pfrom, V, D);
    KeepMarker(pb);
    AddPt(pb, S0);
    ClassPoint S1;
    S1.Polar(S0, theta, 1.0);
    AddPt(pb, S1);
    Pend = S0;
  } else if (pb.EstDroite(1)) {
    step = 14;
    const ClassPoint U = First(pb);
    ClassPoint D;
    D.Polar(V, V.Angle(U), 1.0);
    ClassPoint S0;
    S0.InterLL(T, Pfrom, V, D);
    KeepMarker(pb);
    op.UsineGorge = 2;
    AddPt(pb, S0);
    ClassPoint S1;
    S1.Polar(S0, S0.Angle(V), 1.0);
    AddPt(pb, S1);
    Pend = S0;
  } else {
    step = 15;
    const ClassPoint U = First(pb);
    ClassPoint U0;
    U0.Polar(U, theta + kPi, 1.0);
    PtFirst(pb, U0.x, U0.y);
    ClassPoint V1;
    V1.Polar(V, theta, 1.0);
    AddPt(pb, V1);
  }

  step = 16;
  ClassPoint S;
  // Without a crossing the path would start at the origin.
  if (pb.InterLP1(T, Pend, S, 9) < 9) {
    op.Etat = -1;
    return;
  }
  step = 17;
  if (!pb.CouperAvant(S, 1)) {
    op.Etat = -1;
    return;
  }

  step = 18;
  // A blade as wide as its insert: the path is its reference corner's, and the blade's flanks
  // are straight whatever its nose radius. With that corner on the entry side the blade reaches
  // the insert's width further towards the far flank, so the far boundary comes back by that
  // width; with it on the far side the blade reaches back towards the entry flank, and the
  // plunge boundary goes forward by it. A blade wider than the opening between the boundaries
  // cannot keep to them (one as wide as the opening, within 0.01 mm, plunges once). A tool
  // without a width, a round insert or an orientation that names no corner keeps the
  // boundaries and the nose-radius shift.
  const double largeur = out.TypePlaquette == "R" ? 0.0 : out.DimPlaquette / 1000;
  const int coin = largeur > 0 ? CoinReference(out.CodeTour, face) : 0;
  double dLargeur = 0;
  if (coin != 0) {
    const double ouverture = std::fabs(ax.U(T) - ax.U(S));
    if (largeur > ouverture + 1e-5) {
      RefusStrategie(op, "LA LARGEUR DE LA PLAQUETTE (" + rt::TexteNombre(out.DimPlaquette) +
                             " mm) DEPASSE CELLE DE LA GORGE\r\nOpération non traitée\r\n"
                             "Choisir une plaquette plus étroite que la gorge moins ses surépaisseurs");
      return;
    }
    const double w = std::min(largeur, ouverture - 1e-6);
    if (coin == -eR) {
      if (face)
        Shift(fb, 0, -eR * w);
      else
        Shift(fb, -eR * w, 0);
      T = ax.Pt(ax.U(T) - eR * w, ax.V(T));
    } else {
      dLargeur = eR * w;
    }
  }

  ClassPoint Sp = S;
  if ((R > 0 && coin == 0) || dLargeur != 0) {
    step = 19;
    const double dU = coin != 0 ? dLargeur : (std::sin(A * kPi / 360) + 1) * eR * R / 1000;
    if (face) {
      Shift(pb, 0, dU);
      Sp.y += dU;
    } else {
      Shift(pb, dU, 0);
      Sp.x += dU;
    }
  }

  step = 20;
  auto coords = rt::NewValues();
  if (fb.InterPP(pb, coords) < 1 || coords->Count() < 2) {
    op.Etat = -1;
    return;
  }
  const ClassPoint M(coords->Item(1), coords->Item(2));
  step = 21;
  if (!pb.CouperApres(M, 1)) {
    op.Etat = -1;
    return;
  }
  step = 22;
  if (!fb.CouperAvant(M, 1)) {
    op.Etat = -1;
    return;
  }

  step = 23;
  op.Profondeur = T.x;

  ClassGeom path;
  Marker(path, kCut);
  AddPt(path, S);
  if (Sp.Distance(S) > 1e-12) AddPt(path, Sp);
  std::vector<ClassPoint> Ak{Sp}, Bk{T};

  // Link from the pass of the level above: leave the far boundary at that level, travel back
  // over the last plunge point and come down onto it.
  auto link = [&](size_t kk) {
    Marker(path, kRapid);
    AddPt(path, Bk[kk - 2]);
    const ClassPoint over = ax.Pt(ax.U(Ak[kk - 1]), ax.V(Ak[kk - 2]));
    AddPt(path, over);
    Marker(path, kCut);
    AddPt(path, over);
    AddPt(path, Ak[kk - 1]);
  };

  step = 24;
  double v = ax.V(S) - sT * op.Passe / 1000;
  for (;;) {
    const ClassPoint L1 = ax.Pt(ax.U(S) - eR, v);
    const ClassPoint L2 = ax.Pt((face ? ax.U(S) : ax.U(T)) + eR, v);
    ClassPoint a, bk;
    // The first level's crossings are reported as the first level's step.
    const bool premier = Ak.size() == 1;
    step = premier ? 24 : 28;
    if (pb.InterLP1(L2, L1, a, 9) < 9) break;
    step = premier ? 24 : 29;
    if (fb.InterLP1(L1, L2, bk, 9) < 9) break;
    Ak.push_back(a);
    Bk.push_back(bk);
    const size_t kk = Ak.size() - 1;
    step = 25;
    if (kk >= 2) link(kk);
    step = 26;
    pb.CopierProfilEbauche(path, a);
    AddPt(path, bk);
    step = 27;
    fb.CopierProfilEbauche(path, Bk[kk - 1]);
    v = v - sT * op.Passe / 1000;
  }
  const size_t n = Ak.size() - 1;

  step = 30;
  ClassPoint C = n >= 1 ? Bk[n - 1] : Sp;
  if (M.Distance(Ak[n]) > 1e-6) {
    if (n >= 1) {
      Marker(path, kRapid);
      AddPt(path, Bk[n - 1]);
      const ClassPoint over = ax.Pt(ax.U(Ak[n]), ax.V(Ak[n - 1]));
      AddPt(path, over);
      Marker(path, kCut);
      AddPt(path, over);
      AddPt(path, Ak[n]);
    }
    pb.CopierProfilEbauche(path, M);
    fb.CopierProfilEbauche(path, Bk[n]);
    C = Bk[n];
  }

  step = 31;
  Marker(path, kRapid);
  AddPt(path, C);
  const ClassPoint up = ax.Pt(ax.U(C), ax.V(S));
  // The straight retract, tried from just inside the pocket: it crosses the far boundary when
  // the far flank overhangs.
  const ClassPoint C1 = ax.Pt(ax.U(C) - eR * 1e-5, ax.V(C));
  const ClassPoint up1 = ax.Pt(ax.U(C) - eR * 1e-5, ax.V(S));
  ClassPoint hit;
  if (op.UsineGorge == 0) {
    AddPt(path, Sp);
  } else if (fb.InterLP1(C1, up1, hit, 9) >= 9) {
    // A far flank that overhangs the pocket (an undercut) stands in the way of the straight
    // retract: the tool goes back to the start of the path instead, across the cleared pocket.
    AddPt(path, Sp);
  } else {
    AddPt(path, up);
  }

  step = 32;
  StoreOne(traj, op, path);
}

}  // namespace

void ClassTraj::TPocherR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                         double Diambrut) {
  RunStrategy(op, "Tracé de la trajectoire de pochage radial", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    int step = 0;
    Pocket(*this, op, geom, out, false, G, step, Diambrut);
  });
}

void ClassTraj::TPocherF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out) {
  int step = 0;
  const auto report = [&](const std::string& description) {
    op.Etat = -1;
    rt::ErrorBox("Tracé de la trajectoire de pochage frontal - erreur=" + std::to_string(step),
                 description);
  };
  try {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    Pocket(*this, op, geom, out, true, G, step);
  } catch (const rt::RuntimeError& e) {
    report(e.Description);
  } catch (const std::exception& e) {
    report(e.what());
  }
}

}  // namespace vektrajet
