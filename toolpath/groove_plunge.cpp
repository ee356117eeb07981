// Plunge roughing of a groove: a row of straight plunges of a grooving insert, one insert
// width apart at most by the depth of cut, leaving the stock allowances on the flanks and the
// bottom. Radial grooves plunge along the radius and step along the axis; face grooves plunge
// along the axis and step along the radius. Two toolpaths: the second differs from the first
// only in its approach and first plunge, taken at the insert's other corner.
#include <cmath>

#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;
using namespace groove;

namespace {

// The two coordinates of a plunge row: u across the groove (the direction of the steps), v
// along the plunge.
struct Axes {
  bool face;
  double U(const ClassPoint& p) const { return face ? p.y : p.x; }
  double V(const ClassPoint& p) const { return face ? p.x : p.y; }
  ClassPoint Pt(double u, double v) const { return face ? ClassPoint(v, u) : ClassPoint(u, v); }
  void SetU(ClassPoint& p, double u) const { (face ? p.y : p.x) = u; }
  void SetV(ClassPoint& p, double v) const { (face ? p.x : p.y) = v; }
};

void AddPt(ClassGeom& cg, const ClassPoint& p) { Pt(cg, p.x, p.y); }

// The plunge row of both strategies on the working profile G (arcs already split); face
// selects the face groove.
void PlungeRoughing(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom,
                    ModeleOutil& out, bool face, ClassGeom& G, double Diambrut = 0) {
  const Axes ax{face};
  const int code = out.CodeTour;
  const double rb = out.RayonBec;
  const bool round = out.TypePlaquette == "R";
  double w = out.DimPlaquette / 1000;

  const double k = G.item(3);
  // Kind 104, a bore run towards +x, takes the radial sign of a bore and the axial sign of a
  // profile run towards +x.
  const int s1 = (k == 103 || k == 104) ? -1 : 1;
  const int sp = (k == 102 || k == 104) ? -1 : 1;
  // Sign from the groove out along the plunge.
  const int sv = face ? sp : s1;
  const double kind = Val(geom, 3);

  if (!face) {
    // Profile ends at the positions the marker names are taken one insert width further on.
    // The entity writer leaves 0 in these values when it has no position to give, so 0 names
    // no position: a profile that merely starts or ends at Z 0 is not extended. Read as a
    // position, the 0 took the front face of every part set on it: a profile run towards +Z
    // that ends there was drawn back one insert width onto itself, and a relief open at the
    // front face was refused.
    ClassPoint A = First(G), E = Last(G);
    const double z8 = Val(geom, 8), z7 = Val(geom, 7);
    if (z8 != 0 && std::fabs(z8 - A.x) < 1e-6) {
      A.x = A.x + w;
      PtFirst(G, A.x, A.y);
    }
    if (z7 != 0 && std::fabs(z7 - E.x) < 1e-6) {
      E.x = E.x - w;
      Pt(G, E.x, E.y);
    }
    if (s1 * A.y > s1 * E.y + 1e-6) Pt(G, E.x, A.y);
  }

  ClassGeom P;
  int ifond = 0;
  const double bottom = face ? G.ProfilGorgeFrontale(P, 1, sp, ifond)
                             : G.ProfilGorgeRadiale(P, 1, sp, ifond);
  if (bottom == -1000) {
    op.Etat = -2;
    return;
  }

  const ClassPoint A0 = First(P), E0 = Last(P);
  ClassPoint M;
  M.Milieu(A0, E0);
  const double W = A0.Distance(E0) - 2 * op.SurepZ / 1000;
  double n = 0;
  // Side of the insert's reference corner across the groove: -1 low, +1 high, 0 middle.
  int corner = 0;
  if (face) {
    if (In(code, {12, 13, 17, 18, 25, 27})) corner = 1;
    else if (In(code, {10, 11, 15, 16, 26, 28})) corner = -1;
    else if (In(code, {35, 36, 40, 41, 42, 43}) && round) n = sp * rb / 1000;
  } else {
    if (In(code, {10, 12, 25, 26})) corner = -1;
    else if (In(code, {11, 13, 27, 28})) corner = 1;
    else if (In(code, {30, 32, 45, 46, 47, 48}) && round) n = s1 * rb / 1000;
  }
  ax.SetU(M, ax.U(M) + corner * out.DimPlaquette / 2000);
  const double clearance = (face ? op.GardeDegage : op.GardeAccoste) / 1000;
  // The plunges start that clearance beyond the material: the mouth, or the bar standing above
  // a radial groove's mouth.
  auto approche = [&](double v) {
    return face ? v + sv * clearance : NiveauApproche(v, sv, clearance, Diambrut);
  };

  ClassGeom T1, T2;
  const bool single = std::fabs(W - w) < 1e-6;
  const bool narrow = !single && w > W + 1e-6;
  if (single || narrow) {
    double vb;
    if (single) {
      ax.SetV(M, approche(ax.V(M)));
      vb = ax.V(RecPt(P, ifond)) + sv * op.SurepXY / 1000;
      const double u1 = ax.U(A0), u2 = ax.U(E0);
      if (corner == 1) ax.SetU(M, std::max(u1, u2) - op.SurepZ / 1000);
      if (corner == -1) ax.SetU(M, std::min(u1, u2) + op.SurepZ / 1000);
    } else {
      if (!round) {
        op.Etat = -1;
        return;
      }
      // A round insert wider than the groove stops where it touches both mouth corners.
      const double r = w / 2;
      const double e = r - rt::Sqr(r * r - W * W / 4);
      vb = ax.V(M) - sv * e;
      ax.SetV(M, approche(ax.V(M)));
    }
    Marker(T1, kCut);
    AddPt(T1, ax.Pt(ax.U(M), ax.V(M) + n));
    AddPt(T1, ax.Pt(ax.U(M), vb + n));
    AddPt(T1, ax.Pt(ax.U(M), ax.V(M) + n));
    *T2.colGeom = *T1.colGeom;
    StoreTwo(traj, op, T1, T2);
    return;
  }

  // Plunge row. The groove split at its bottom: H1 entry to bottom, H2 bottom to exit.
  ClassGeom H2;
  CopyFrom(P, ifond, H2);
  CutAfterRecord(P, ifond);
  ClassGeom& H1 = P;
  ax.SetV(M, approche(ax.V(M)) + n);

  // Both flanks run on 1 m out of the groove.
  auto extend = [&](ClassGeom& h1, ClassGeom& h2) {
    const ClassPoint e2 = Last(h2), a1 = First(h1);
    if (face) {
      Pt(h2, e2.x + sp, e2.y);
      PtFirst(h1, a1.x + sp, a1.y);
    } else {
      Pt(h2, e2.x, ax.V(M) + s1);
      PtFirst(h1, a1.x, ax.V(M) + s1);
    }
  };
  if (n != 0) extend(H1, H2);
  const double an = std::fabs(n);
  GeomPtr H2d, H1d;
  // Both halves are offset into the groove and moved by the allowances: the flank allowance
  // (axial SurepZ on a radial groove, radial SurepXY on a face groove) moves each flank
  // towards the other, the bottom allowance moves the bottom towards the mouth. The side of
  // the offset is read off the groove's course: the groove lies on the left of its bottom,
  // run from the entry flank to the exit flank, when the turn from that run to the mouth is
  // counterclockwise (kind 102), else on its right (kind 101). Reading it off the profile kind
  // alone offset the halves of face grooves of kind 102 into the material, and taking the
  // flank allowance with the same sign on both halves of a face groove left one flank without
  // any.
  const double dB = ax.U(E0) > ax.U(A0) ? 1 : -1;
  const double turn = face ? -dB * sv : dB * sv;
  const double kHalf = turn > 0 ? 102 : 101;
  const double fx = kHalf == 102 ? -1 : 1;
  // The radial allowance moves along y and the axial one along x, whichever is the flank's.
  const double aY = an + op.SurepXY / 1000, aX = an + op.SurepZ / 1000;
  // Wanted moves along x and y of each half, +1 or -1.
  const double x2 = face ? sv : -dB, y2 = face ? -dB : sv;
  const double x1 = face ? sv : dB, y1 = face ? dB : sv;
  H2.Modif(3, kHalf);
  H1.Modif(3, kHalf);
  H2.DeplaceProfil(H2d, y2 * aY, x2 * fx * aX);
  H1.DeplaceProfil(H1d, y1 * aY, x1 * fx * aX);
  ClassGeom& H2p = Need(H2d);
  ClassGeom& C = Need(H1d);
  H2p.Modif(3, kind);
  C.Modif(3, kind);
  if (n == 0) extend(C, H2p);

  // Trimmed at the approach line and joined where the two halves cross.
  const ClassPoint L1 = ax.Pt(-10, ax.V(M)), L2 = ax.Pt(10, ax.V(M));
  ClassPoint Ep, Ap;
  if (H2p.InterLP1(L1, L2, Ep, 9) < 9 || !H2p.CouperApres(Ep, 1) ||
      C.InterLP1(L1, L2, Ap, 9) < 9 || !C.CouperAvant(Ap, 1)) {
    op.Etat = -1;
    return;
  }
  auto coords = rt::NewValues();
  if (H2p.InterPP(C, coords) < 1 || coords->Count() < 2) {
    op.Etat = -1;
    return;
  }
  const ClassPoint X(coords->Item(1), coords->Item(2));
  if (!C.CouperApres(X, 1) || !H2p.CouperAvant(X, 1)) {
    op.Etat = -1;
    return;
  }
  {
    rt::ValueCollection& c = rt::Obj(C.colGeom);
    for (int j = 0; j < 8; ++j) c.Remove(c.Count());
    AppendValues(C, H2p, 9);
  }

  // Plunge order: positions advance along u in the direction -d.
  int d;
  if (face) {
    if (In(code, {10, 11, 15, 16, 20, 21, 26, 28})) {
      d = 1;
    } else if (In(code, {17, 18, 22, 23, 25, 27})) {
      d = -1;
    } else if (code >= 30 && code <= 49) {
      if (!C.Reverse(1)) {
        op.Etat = -1;
        return;
      }
      d = 1;
    } else {
      d = s1;
    }
  } else {
    if (In(code, {10, 12, 25, 26}) && (kind == 101 || kind == 103)) {
      d = 1;
    } else if (In(code, {11, 13, 27, 28}) && kind == 102) {
      d = -1;
    } else if (code >= 30) {
      d = sp;
    } else {
      if (!C.Reverse(1)) {
        op.Etat = -1;
        return;
      }
      d = kind == 102 ? 1 : -1;
    }
  }
  if (n != 0) w = 0;

  const double W2 = Ap.Distance(Ep) - w;
  const double q = rt::Div(W2 * 1000, op.Passe);
  double N = rt::Fix(q);
  if (std::fabs(N - q) >= 1e-6) N = N + 1;
  std::int16_t Nsteps = rt::CInt(N);
  if (Nsteps == 0) Nsteps = 1;
  const double t = (W2 / Nsteps - 1e-6) * (-d);
  if ((ax.U(Ep) > ax.U(Ap) && t < 0) || (ax.U(Ap) > ax.U(Ep) && t > 0)) {
    const double ua = ax.U(Ap);
    ax.SetU(Ap, ax.U(Ep));
    ax.SetU(Ep, ua);
  }

  // Approach and first plunge: the first toolpath at the corner on the starting flank, the
  // second at the other corner.
  Marker(T1, kRapid);
  AddPt(T1, M);
  AddPt(T1, ax.Pt(ax.U(Ap), ax.V(M)));
  Marker(T2, kRapid);
  AddPt(T2, M);
  AddPt(T2, ax.Pt(ax.U(Ap) - d * w, ax.V(M)));

  double ua = ax.U(Ap) - d * 2e-6;
  const double va = ax.V(M);
  // Depth reached by the insert whose corners stand at ua and ub: the shallower of the two.
  auto depthAt = [&](double u1, double u2, double& depth) {
    const ClassPoint a = ax.Pt(u1, va), b = ax.Pt(u2, va);
    const ClassPoint a2 = ax.Pt(u1, va - sv), b2 = ax.Pt(u2, va - sv);
    ClassPoint I1, I2;
    if (C.InterLP1(a, a2, I1, 9) < 9) return false;
    if (C.InterLP1(b, b2, I2, 9) < 9) return false;
    const double d1 = a.Distance(I1), d2 = b.Distance(I2);
    depth = d1 < d2 ? d1 : d2;
    return true;
  };
  double depth;
  if (!depthAt(ua, ua - d * w, depth)) {
    op.Etat = -1;
    return;
  }
  ua = ua + d * 2e-6;
  bool flat = true;
  const double vb = va - sv * depth;
  Marker(T1, kCut);
  AddPt(T1, ax.Pt(ua, va));
  AddPt(T1, ax.Pt(ua, vb));
  AddPt(T1, ax.Pt(ua, va));
  Marker(T2, kCut);
  AddPt(T2, ax.Pt(ua - d * w, va));
  AddPt(T2, ax.Pt(ua - d * w, vb));
  AddPt(T2, ax.Pt(ua - d * w, va));

  // From here on ua is the leading corner and ua + d w the trailing one.
  ua = ua - d * w + t;
  if (d * ax.U(Ep) > d * ua + 1e-6) ua = ax.U(Ep) + d * 2e-6;
  bool complete = true;
  for (int i = 1; i <= Nsteps; ++i) {
    if (!depthAt(ua, ua + d * w, depth)) {
      // The plunges made so far are kept; the operation is marked failed.
      op.Etat = -1;
      complete = false;
      break;
    }
    if (std::fabs((va - sv * depth) - vb) > 1e-6) flat = false;
    for (ClassGeom* T : {&T1, &T2}) {
      AddPt(*T, ax.Pt(ua, va));
      AddPt(*T, ax.Pt(ua, va - sv * depth));
      AddPt(*T, ax.Pt(ua, va));
    }
    ua = ua + t;
  }
  if (complete) {
    for (ClassGeom* T : {&T1, &T2}) {
      Marker(*T, kRapid);
      AddPt(*T, ax.Pt(ua - t, va));
      AddPt(*T, M);
    }
    op.TypeEbauche = flat ? 1 : 0;
  }
  StoreTwo(traj, op, T1, T2);
}

}  // namespace

void ClassTraj::TDefoncerR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                           double Diambrut) {
  RunStrategy(op, "Tracé de la trajectoire de défonçage radial", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    PlungeRoughing(*this, op, geom, out, false, G, Diambrut);
  });
}

void ClassTraj::TDefoncerF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out) {
  RunStrategy(op, "Tracé de la trajectoire de défonçage frontal", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    PlungeRoughing(*this, op, geom, out, true, G);
  });
}

}  // namespace vektrajet
