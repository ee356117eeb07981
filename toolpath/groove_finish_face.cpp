// Finishing of a face groove: the two flanks and the bottom to size at the stock allowances,
// the tool entering along the axis: in one pass down one flank and up the other, in one pass
// per flank, or by a single plunge when the insert fills the groove. Two paths: the contact
// path and the path of the tool's reference point.
#include <cmath>

#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;
using namespace groove;

namespace {

struct FaceFinish {
  ClassTraj& traj;
  ModeleOperation& op;
  const rt::Values& geom;
  ModeleOutil& out;

  double r = 0, w = 0, a = 0, aZ = 0, aX = 0, g = 0;  // metres, degrees

  // How far a straight blade's reference corner stands inside a flank's pass, radially: the
  // width, on the flank of the larger radius when the blade is held by its corner on the
  // smaller one (and the other way round); 0 for its own corner's flank or any other insert.
  double LargeurCoin(bool flancGrand) const {
    if (round || w <= 0 || a != 90.0 || k == 0) return 0;
    return (k == 1 && flancGrand) ? w : (k == -1 && !flancGrand) ? -w : 0.0;
  }
  bool round = false;
  double geomKind = 0;
  int sx = 1, sz = 1, s3 = 1, k = 0;
  double xR = 0;

  void Run(ClassGeom& G);  // G: the working profile, arcs split
  bool FlankPaths(ClassGeom& P, long b, ClassGeom& F1, ClassGeom& F2);
  void OnePass(ClassGeom& F1, ClassGeom& F2);
  void TwoPasses(ClassGeom& F1, ClassGeom& F2);
  // Entry and exit points of a pass between its two mouths S and E.
  void Entry(const ClassPoint& S, const ClassPoint& E, ClassPoint& N, ClassPoint& X) const;
};

// Corner class of the orientation code: +1 reference corner on the smaller radius, -1 on the
// larger, 0 in the middle. The codes 12, 13, 17, 18, 25 and 27 hold the insert by its corner
// on the larger radius, as the face plunge roughing and the form groove place them (the
// first radial and axial position of an outside tool, 10 and 15, points its corner towards
// the axis; the first axial position of an inside tool, 25, away from it).
int CornerClass(int code) {
  if (In(code, {10, 11, 15, 16, 26, 28})) return 1;
  if (In(code, {12, 13, 17, 18, 25, 27})) return -1;
  return 0;
}

void FaceFinish::Run(ClassGeom& G) {
  const int code = out.CodeTour;
  r = out.RayonBec / 1000;
  w = out.DimPlaquette / 1000;
  a = out.AnglePlonge;
  round = out.TypePlaquette == "R";
  aZ = op.SurepZ / 1000;
  aX = op.SurepXY / 1000;
  g = op.GardeDegage / 1000;

  const double t = G.item(3);
  geomKind = Val(geom, 3);
  // Kind 104, a bore run towards +x, is kind 101 mirrored along both axes: the radial sign
  // of a bore and the axial sign of kind 102.
  sx = (t == 103 || t == 104) ? -1 : 1;
  sz = (t == 102 || t == 104) ? -1 : 1;
  s3 = (geomKind == 101 || geomKind == 104) ? 1 : -1;
  k = CornerClass(code);
  const double dr = (round && In(code, {35, 36, 40, 41, 42, 43})) ? sx * r : 0;

  ClassGeom P;
  int b = 0;
  const double bottom = G.ProfilGorgeFrontale(P, 1, sx, b);
  if (bottom == -1000) {
    op.Etat = -2;
    return;
  }
  const ClassPoint P1 = First(P), P2 = Last(P);
  const double usable = P1.Distance(P2) - 2 * aZ;
  xR = P1.x + sz * g + dr;

  if (std::fabs(usable - w) < 1e-6 && a == 90.0) {
    // The insert fills the groove: one plunge with its reference corner on its flank, the
    // allowance kept on both flanks.
    double y0;
    if (k == 1) {
      y0 = std::min(P1.y, P2.y) + aZ;
    } else if (k == 0) {
      y0 = (P1.y + P2.y) / 2;
    } else {
      y0 = std::max(P1.y, P2.y) - aZ;
    }
    const double xS = P1.x + sz * g, xF = bottom + sz * aZ;
    ClassGeom contact;
    Marker(contact, kCut);
    Pt(contact, xS + dr, y0);
    Pt(contact, xF + dr, y0);
    Pt(contact, xS + dr, y0);
    ClassGeom ref;
    *ref.colGeom = *contact.colGeom;
    op.Deport = 0;
    StoreTwo(traj, op, contact, ref);
    return;
  }

  ClassGeom F1, F2;
  if (!FlankPaths(P, b, F1, F2)) return;
  if (op.TypeEbauche >= 1) {
    OnePass(F1, F2);
  } else {
    TwoPasses(F1, F2);
  }
}

bool FaceFinish::FlankPaths(ClassGeom& P, long b, ClassGeom& F1, ClassGeom& F2) {
  const ClassPoint P1 = First(P), P2 = Last(P);
  const double W = std::fabs(P2.y - P1.y) - 2 * aX + 1e-6;
  if (w > W && a == 90.0) {
    op.Etat = -1;
    return false;
  }

  ClassGeom H2;
  CopyFrom(P, b, H2);
  CutAfterRecord(P, b);

  // The allowance move shifts along x the other way for kind 102 and along y the other way
  // for kinds 103 and 104; sx and sz already give the directions, so those factors are taken
  // back out (else the larger allowance of such a profile moved its bottom or its flanks into
  // the material).
  const double hk = H2.item(3);
  const double fx = hk == 102 ? -1 : 1;
  const double fy = (hk == 103 || hk == 104) ? -1 : 1;
  GeomPtr f2;
  H2.DeplaceProfil(f2, -sx * fy * aX, sz * fx * aZ);
  *F2.colGeom = *Need(f2).colGeom;
  F2.Modif(3, geomKind);

  // Penetration direction; a profile run towards +x in a bore enters at a + 270, the mirror
  // of 270 - a.
  double dir;
  int sense;
  if (sz == 1 && sx == 1) {
    dir = a + 90;
    sense = 1;
  } else if (sz == -1 && sx == 1) {
    dir = 90 - a;
    sense = -1;
  } else if (sz == 1 && sx == -1) {
    dir = 270 - a;
    sense = -1;
  } else {
    dir = a + 270;
    sense = 1;
  }
  dir = dir * kPi / 180;

  const ClassPoint D = Last(P);
  ClassPoint D2;
  D2.Polar(D, sx * kPi / 2, 1.0);
  Pt(P, D2.x, D2.y);

  ClassGeom pen;
  if (!P.ProfilPenetration(pen, dir, sense, true)) {
    op.Etat = -1;
    return false;
  }
  GeomPtr f1;
  pen.DeplaceProfil(f1, sx * fy * aX, sz * fx * aZ);
  *F1.colGeom = *Need(f1).colGeom;
  F1.Modif(3, geomKind);

  // Axial run-outs 1 m out of the face, then both cut at the retract level.
  const ClassPoint e2 = Last(F2), q1 = First(F1);
  Pt(F2, e2.x + sz * 1.0, e2.y);
  PtFirst(F1, q1.x + sz * 1.0, q1.y);
  const ClassPoint L1(xR, -10.0), L2(xR, 10.0);
  ClassPoint C2, C1;
  if (F2.InterLP1(L1, L2, C2, 9) < 9 || !F2.CouperApres(C2, 1) ||
      F1.InterLP1(L1, L2, C1, 9) < 9 || !F1.CouperAvant(C1, 1)) {
    op.Etat = -1;
    return false;
  }
  return true;
}

void FaceFinish::Entry(const ClassPoint& S, const ClassPoint& E, ClassPoint& N,
                       ClassPoint& X) const {
  if (r > 0) {
    N.Polar(S, S.Angle(E), 2.1 * r);
    X.Polar(E, E.Angle(S), 2.1 * r);
  } else if (S.Distance(E) > 0.002) {
    N.Polar(S, S.Angle(E), 0.001);
    X.Polar(E, E.Angle(S), 0.001);
  } else {
    N.Milieu(S, E);
    X = N;
  }
}

// The two flank paths joined at their crossing: the first up to it, the second from it; false
// when they do not cross.
bool Joindre(ClassGeom& F1, ClassGeom& F2, ClassGeom& joint) {
  auto coords = rt::NewValues();
  if (F2.InterPP(F1, coords) < 1 || coords->Count() < 2) return false;
  const ClassPoint K(coords->Item(1), coords->Item(2));
  if (!F1.CouperApres(K, 1) || !F2.CouperAvant(K, 1)) return false;
  rt::ValueCollection& f1 = rt::Obj(F1.colGeom);
  for (long i = 1; i <= f1.Count() - 8; ++i) joint.Add(f1.Item(i));
  AppendValues(joint, F2, 9);
  return true;
}

void FaceFinish::OnePass(ClassGeom& F1, ClassGeom& F2) {
  // A straight blade's reference corner runs along the flank away from it the width back:
  // its path is that flank's moved radially by the width, crossed with the other flank's.
  // The flanks' radii where the paths meet the retract level: the first path's start, the
  // second's end.
  const double e = LargeurCoin(First(F1).y > Last(F2).y);
  const double e2 = LargeurCoin(Last(F2).y > First(F1).y);
  ClassGeom G1, G2;
  *G1.colGeom = *F1.colGeom;
  *G2.colGeom = *F2.colGeom;
  Shift(G1, 0, -e);
  Shift(G2, 0, -e2);
  ClassGeom contact;
  if (!Joindre(F1, F2, contact)) {
    op.Etat = -1;
    return;
  }
  contact.Modif(3, s3 == 1 ? 3 : 4);
  ClassGeom coin;
  if (e == 0 && e2 == 0) {
    *coin.colGeom = *contact.colGeom;
  } else if (!Joindre(G1, G2, coin)) {
    op.Etat = -1;
    return;
  }
  coin.Modif(3, s3 == 1 ? 3 : 4);
  // A straight blade's path is that of its flanks, its reference corner's; another insert's
  // is its nose centre's moved to the corner its class names.
  ClassGeom ref;
  if (e != 0 || e2 != 0) {
    *ref.colGeom = *coin.colGeom;
  } else {
    *ref.colGeom = *Need(coin.Decale(r, 1, false)).colGeom;
    if (r > 0 && k != 0) Shift(ref, -sz * r, -k * r);
  }

  const int te = op.TypeEbauche;
  if ((te == 2 && sx == 1) || (te == 1 && sx == -1)) {
    s3 = -s3;
    if (!contact.Reverse(1) || !ref.Reverse(1)) rt::Raise(rt::errInvalidCall);
  }
  op.Deport = static_cast<model::Integer>(s3);

  ClassPoint N, X;
  Entry(First(contact), Last(contact), N, X);
  contact.Modif(3, geomKind);
  Pt(contact, X.x, X.y);
  Pt(ref, X.x, X.y);
  PtFirst(contact, N.x, N.y);
  PtFirst(ref, N.x, N.y);
  StoreTwo(traj, op, contact, ref);
}

void FaceFinish::TwoPasses(ClassGeom& F1, ClassGeom& F2) {
  // The first flank's path moved by the insert's width, so that the crossing stands for the
  // insert's other corner.
  ClassGeom F;
  *F.colGeom = *F1.colGeom;
  if (!round) Shift(F, 0, sx * w);
  auto coords = rt::NewValues();
  if (F2.InterPP(F, coords) < 1 || coords->Count() < 2) {
    op.Etat = -1;
    return;
  }
  const ClassPoint K(coords->Item(1), coords->Item(2));
  if (!F.CouperApres(K, 1) || !F2.CouperAvant(K, 1)) {
    op.Etat = -1;
    return;
  }
  const ClassPoint Kp = round ? K : ClassPoint(K.x, K.y - sx * w);
  if (!F1.CouperApres(Kp, 1) || !F2.Reverse(1)) {
    op.Etat = -1;
    return;
  }

  // The passes share the stretch of bottom between the junction and the second flank, each
  // finishing half of it, only where that stretch is flat: on a sloped or curved bottom
  // moving the end radially would leave it off the bottom.
  if (F2.item(9) == 0) {
    ClassPoint B;
    const long ib = F2.AvDerPoint(B, 1);
    const double h = std::fabs(K.y - B.y) / 2;
    const bool flatBottom = F2.item(ib) == 0 && std::fabs(B.x - K.x) < 1e-6;
    if (flatBottom && h > 1e-6) {
      const long n = rt::Obj(F2.colGeom).Count();
      F2.Modif(n - 5, B.y - sx * h);
      Pt(F1, K.x, Kp.y + sx * h);
    }
  }

  const ClassPoint S1 = First(F1), S2 = First(F2);
  ClassPoint N1, N2;
  Entry(S1, S2, N1, N2);

  ClassGeom contact;
  for (auto [F, N] : {std::pair<ClassGeom*, ClassPoint>{&F1, N1}, {&F2, N2}}) {
    for (long i = 1; i <= 8; ++i) contact.Add(F->item(i));
    Pt(contact, N.x, N.y);
    AppendValues(contact, *F, 9);
    Pt(contact, xR, Last(*F).y);
  }
  op.Deport = static_cast<model::Integer>(s3);

  const double dx = (r > 0 && k != 0) ? sz * r : 0;
  const double dy = (r > 0 && k != 0) ? k * r : 0;
  // The two passes are cut by the insert's two corners (the junction stands for its width);
  // a straight blade's reference corner cuts the other corner's pass the width back.
  // A straight blade's passes are those of its straight flanks: the pass its other corner cuts
  // is its reference corner's moved back by the width.
  const bool f1Grand = First(F1).y > First(F2).y;
  const bool lame = LargeurCoin(true) != 0 || LargeurCoin(false) != 0;
  ClassGeom ref;
  for (auto [F, N] : {std::pair<ClassGeom*, ClassPoint>{&F1, N1}, {&F2, N2}}) {
    const double dw = LargeurCoin((F == &F1) == f1Grand);
    for (long i = 1; i <= 8; ++i) ref.Add(F->item(i));
    Pt(ref, N.x, N.y);
    // The second flank's pass runs the other way: its offset side is the other one.
    if (F == &F1) {
      F->Modif(3, s3 == 1 ? 3 : 4);
    } else {
      F->Modif(3, s3 == 1 ? 4 : 3);
    }
    const GeomPtr Op = F->Decale(lame ? 0 : r, 1, false);
    ClassGeom& O = Need(Op);
    rt::ValueCollection& o = rt::Obj(O.colGeom);
    const double ex = lame ? 0 : dx, ey = lame ? dw : dy;
    for (long i = 9; i + 7 <= o.Count(); i += 8) {
      const bool arc = o.Item(i) != 0;
      ref.AddVertex(o.Item(i), o.Item(i + 1) - ex, o.Item(i + 2) - ey, 0, 0,
                    arc ? o.Item(i + 5) - ex : 0, arc ? o.Item(i + 6) - ey : 0, 0);
    }
    Pt(ref, xR, Last(*F).y - dw);
  }
  StoreTwo(traj, op, contact, ref);
}

}  // namespace

void ClassTraj::TFinirGF(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out) {
  RunStrategy(op, "Tracé de la trajectoire de finition de gorge", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    FaceFinish{*this, op, geom, out}.Run(G);
  });
}

}  // namespace vektrajet
