// Finishing of a radial groove: the two flanks and the bottom to size at the stock
// allowances, in one pass down one flank and up the other, in one pass per flank, or by a
// single plunge when the insert fills the groove. Two paths: the contact path and the path of
// the tool's reference point.
#include <cmath>

#include "toolpath/ClassTraj.h"
#include "toolpath/groove_shared.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;
using namespace groove;

namespace {

struct RadialFinish {
  ClassTraj& traj;
  ModeleOperation& op;
  const rt::Values& geom;
  ModeleOutil& out;
  double Diambrut = 0;  // the bar's diameter (mm), which the groove is approached beyond

  double r = 0, w = 0;  // nose radius and insert width, mm
  bool round = false, flat = false;  // a round insert "R"; a flat edge, "P" or a blade of width w
  double geomKind = 0;
  int sx = 1, sz = 1, s3 = 1, k = 0;
  double yA = 0;

  // Flank paths of the general case; false after a failure (Etat set).
  bool FlankPaths(ClassGeom& P, long b, ClassGeom& F1, ClassGeom& F2);
  void OnePass(ClassGeom& F1, ClassGeom& F2);
  void TwoPasses(ClassGeom& F1, ClassGeom& F2);
  void Run(ClassGeom& G);  // G: the working profile, arcs split
};

void RadialFinish::Run(ClassGeom& G) {
  const int code = out.CodeTour;
  r = out.RayonBec;
  w = out.DimPlaquette;
  const double a = out.AnglePlonge;
  round = out.TypePlaquette == "R";
  // A straight blade of known width (plunging square to the axis) cuts with a straight edge
  // between its two corners, as a "P" insert does: the pass on the flank away from its
  // reference corner is that corner's path moved back by the width, or the blade's other corner
  // cuts the width into the land beyond that flank.
  flat = out.TypePlaquette == "P" || (!round && w > 0 && out.AnglePlonge == 90.0);
  if (round) r = w / 2;

  const double t = G.item(3);
  geomKind = Val(geom, 3);
  sx = (t == 103 || t == 104) ? -1 : 1;
  sz = (t == 102 || t == 104) ? -1 : 1;
  s3 = (geomKind == 101 || t == 104) ? -1 : 1;
  if (In(code, {10, 12, 15, 17, 20, 22, 25, 26})) {
    k = 1;
  } else if (code > 29) {
    k = 0;
  } else {
    k = -1;
  }

  const int te = op.TypeEbauche;
  if ((te == 2 && sz == 1) || (te == 1 && sz == -1)) {
    if (!G.Reverse(1)) {
      op.Etat = -2;
      return;
    }
    sz = -sz;
    s3 = -s3;
    const double g3 = G.item(3);
    double g3r = g3;
    if (g3 == 101) g3r = 102;
    if (g3 == 102) g3r = 101;
    if (g3 == 103) g3r = 104;
    if (g3 == 104) g3r = 103;
    G.Modif(3, g3r);
  }

  ClassGeom P;
  int b = 0;
  const double bottom = G.ProfilGorgeRadiale(P, 1, sz, b);
  if (bottom == -1000) {
    op.Etat = -2;
    return;
  }
  const ClassPoint P1 = First(P), P2 = Last(P);
  const double usable = P1.Distance(P2) - 2 * op.SurepZ / 1000;
  const double dr =
      (round && In(code, {30, 32, 45, 46, 47, 48})) ? sx * r / 1000 : 0;
  yA = NiveauApproche(P1.y, sx, op.GardeAccoste / 1000, Diambrut) + dr;

  if (std::fabs(usable - w / 1000) < 1e-6 && a == 90.0) {
    // The insert fills the groove: one plunge with its reference corner on its flank, the
    // axial allowance kept on both flanks.
    const double aZ = op.SurepZ / 1000;
    double xp;
    if (k == 1) {
      xp = std::min(P1.x, P2.x) + aZ;
    } else if (k == 0) {
      xp = (P1.x + P2.x) / 2;
    } else {
      xp = std::max(P1.x, P2.x) - aZ;
    }
    const double yB = bottom + sx * op.SurepXY / 1000 + dr;
    ClassGeom contact;
    Marker(contact, kCut);
    Pt(contact, xp, yA);
    Pt(contact, xp, yB);
    Pt(contact, xp, yA);
    ClassGeom ref;
    *ref.colGeom = *contact.colGeom;
    op.Deport = 0;
    StoreTwo(traj, op, contact, ref);
    return;
  }

  ClassGeom F1, F2;
  if (!FlankPaths(P, b, F1, F2)) return;
  if (te >= 1) {
    OnePass(F1, F2);
  } else {
    TwoPasses(F1, F2);
  }
}

bool RadialFinish::FlankPaths(ClassGeom& P, long b, ClassGeom& F1, ClassGeom& F2) {
  const ClassPoint P1 = First(P), P2 = Last(P);
  const double W = std::fabs(P2.x - P1.x) - 2 * op.SurepZ / 1000 + 1e-6;
  const double a = out.AnglePlonge;
  if (w / 1000 > W && a == 90.0) {
    op.Etat = -1;
    return false;
  }

  // Halves at the deepest point.
  ClassGeom H2;
  CopyFrom(P, b, H2);
  CutAfterRecord(P, b);

  // The allowance move takes the axial allowance the other way for kind 102 only; kind 104
  // runs towards +x too, so its axial allowance is turned here (else its flanks moved out of
  // the groove into the material).
  const double fz = H2.item(3) == 104 ? -1 : 1;
  GeomPtr f2;
  H2.DeplaceProfil(f2, op.SurepXY / 1000, fz * op.SurepZ / 1000);
  *F2.colGeom = *Need(f2).colGeom;
  F2.Modif(3, geomKind);

  // Penetration direction. For a profile run towards +x on an outside diameter the tool
  // comes down at 360 - a, the mirror of a + 180: 540 - a would point out of the groove.
  double dir;
  int sense;
  if (sz == 1 && sx == 1) {
    dir = a + 180;
    sense = 1;
  } else if (sz == -1 && sx == 1) {
    dir = 360 - a;
    sense = -1;
  } else if (sz == 1 && sx == -1) {
    dir = 180 - a;
    sense = -1;
  } else {
    dir = a;
    sense = 1;
  }
  if (out.SousFamilOutil.rfind("TR", 0) == 0) dir = 270;
  dir = dir * kPi / 180;

  ClassPoint E = Last(P);
  ClassPoint E2;
  E2.Polar(E, sz * kPi / 2 + kPi / 2, 1.0);
  Pt(P, E2.x, E2.y);

  ClassGeom pen;
  if (!P.ProfilPenetration(pen, dir, sense, false)) {
    op.Etat = -1;
    return false;
  }
  GeomPtr f1;
  pen.DeplaceProfil(f1, op.SurepXY / 1000, -fz * op.SurepZ / 1000);
  *F1.colGeom = *Need(f1).colGeom;
  F1.Modif(3, geomKind);

  // Radial run-outs 1 m beyond the approach level, then both cut there.
  Pt(F2, Last(F2).x, yA + sx * 1.0);
  PtFirst(F1, First(F1).x, yA + sx * 1.0);
  const ClassPoint L1(-10.0, yA), L2(10.0, yA);
  ClassPoint C2, C1;
  if (F2.InterLP1(L1, L2, C2, 9) < 9 || !F2.CouperApres(C2, 1) ||
      F1.InterLP1(L1, L2, C1, 9) < 9 || !F1.CouperAvant(C1, 1)) {
    op.Etat = -1;
    return false;
  }
  return true;
}

void RadialFinish::OnePass(ClassGeom& F1, ClassGeom& F2) {
  // A flat edge's reference corner runs down the flank away from it the width further back:
  // its path is crossed with the other flank's as the two passes cross theirs.
  const double e1 = (flat && k * sz == 1) ? sz * w / 1000 : 0;
  const double e2 = (flat && k * sz == -1) ? sz * w / 1000 : 0;
  ClassGeom G1, G2;
  *G1.colGeom = *F1.colGeom;
  *G2.colGeom = *F2.colGeom;
  Shift(G1, -e1, 0);
  Shift(G2, e2, 0);
  auto coords = rt::NewValues();
  if (F2.InterPP(F1, coords) < 1 || coords->Count() < 2) {
    op.Etat = -1;
    return;
  }
  const ClassPoint K(coords->Item(1), coords->Item(2));
  if (!F1.CouperApres(K, 1) || !F2.CouperAvant(K, 1)) {
    op.Etat = -1;
    return;
  }
  ClassGeom contact;
  {
    rt::ValueCollection& f1 = rt::Obj(F1.colGeom);
    for (long i = 1; i <= f1.Count() - 8; ++i) contact.Add(f1.Item(i));
    AppendValues(contact, F2, 9);
  }
  contact.Modif(3, s3 == -1 ? 3 : 4);
  const double dR = round ? r / 1000 : 0;
  ClassGeom ref;
  *ref.colGeom = *Need(contact.Decale(dR, 1, false)).colGeom;
  if (round && r > 0 && k != 0) Shift(ref, -k * r / 1000, -sx * r / 1000);
  if (e1 != 0 || e2 != 0) {
    auto c2 = rt::NewValues();
    if (G2.InterPP(G1, c2) < 1 || c2->Count() < 2) {
      op.Etat = -1;
      return;
    }
    const ClassPoint Kc(c2->Item(1), c2->Item(2));
    if (!G1.CouperApres(Kc, 1) || !G2.CouperAvant(Kc, 1)) {
      op.Etat = -1;
      return;
    }
    ClassGeom coin;
    for (long i = 1; i <= 8; ++i) coin.Add(ref.item(i));
    rt::ValueCollection& g1 = rt::Obj(G1.colGeom);
    for (long i = 9; i <= g1.Count() - 8; ++i) coin.Add(g1.Item(i));
    AppendValues(coin, G2, 9);
    *ref.colGeom = *coin.colGeom;
  }
  op.Deport = static_cast<model::Integer>(s3);

  const ClassPoint S = First(contact), E = Last(contact);
  double dN, dX;
  if (round && k == 0) {
    dN = dX = w / 2000 + 0.001;
  } else if (round && k * sz == 1) {
    dN = w / 1000 + 0.001;
    dX = 0.001;
  } else if (round) {
    dN = 0.001;
    dX = w / 1000 + 0.001;
  } else {
    dN = dX = r / 1000 + 0.001;
  }
  ClassPoint N, X;
  N.Polar(S, S.Angle(E), dN);
  X.Polar(E, E.Angle(S), dX);
  contact.Modif(3, geomKind);
  Pt(contact, X.x, X.y);
  Pt(ref, X.x, X.y);
  PtFirst(contact, N.x, N.y);
  PtFirst(ref, N.x, N.y);
  StoreTwo(traj, op, contact, ref);
}

void RadialFinish::TwoPasses(ClassGeom& F1, ClassGeom& F2) {
  const bool firstFirst = (k >= 0 && sz == 1) || (k == -1 && sz == -1);
  const double e1 = (flat && k * sz == 1) ? sz * w / 1000 : 0;
  const double e2 = (flat && k * sz == -1) ? sz * w / 1000 : 0;
  if (firstFirst) s3 = -s3;
  op.Deport = static_cast<model::Integer>(s3);

  // Copies of both paths for the same point of the insert, crossed.
  ClassGeom G1, G2;
  *G1.colGeom = *F1.colGeom;
  *G2.colGeom = *F2.colGeom;
  Shift(G1, -e1, 0);
  Shift(G2, e2, 0);
  auto coords = rt::NewValues();
  if (G2.InterPP(G1, coords) < 1 || coords->Count() < 2) {
    op.Etat = -1;
    return;
  }
  const ClassPoint K(coords->Item(1), coords->Item(2));
  if (!G1.CouperApres(K, 1) || !G2.CouperAvant(K, 1)) {
    op.Etat = -1;
    return;
  }
  const ClassPoint J2(K.x - e2, K.y);
  ClassPoint J1(K.x + e1, K.y);
  if (!F2.CouperAvant(J2, 1) || !F1.CouperApres(J1, 1)) {
    op.Etat = -1;
    return;
  }

  // A "P" insert shares a flat stretch of bottom behind the junction between the passes.
  if (flat && F2.item(9) == 0) {
    // B: the second point of the path, where the element that leaves the junction ends.
    ClassPoint B;
    F2.Point(B, 2, 1);
    const double h = std::fabs(J2.x - B.x) / 2;
    if (std::fabs(B.y - J2.y) < 1e-6 && h > 1e-6) {
      F2.Modif(10, J2.x - sz * h);
      J1.x = J1.x - sz * h;
      Pt(F1, J1.x, J1.y);
    }
  }
  if (!F2.Reverse(1)) {
    op.Etat = -1;
    return;
  }

  const ClassPoint S1 = First(F1), S2 = First(F2);
  ClassPoint N1, N2;
  if (S1.Distance(S2) > 0.002) {
    N1.Polar(S1, S1.Angle(S2), 0.001);
    N2.Polar(S2, S2.Angle(S1), 0.001);
  } else {
    N1.Milieu(S1, S2);
    N2 = N1;
  }
  if ((flat || round) && k != 0) {
    if (firstFirst) {
      N1.Polar(N1, S1.Angle(N1), w / 1000);
    } else {
      N2.Polar(N2, S2.Angle(N2), w / 1000);
    }
  } else if (round && k == 0) {
    N1.Polar(N1, S1.Angle(N1), w / 2000);
    N2.Polar(N2, S2.Angle(N2), w / 2000);
  }

  // Contact path: one profile per flank, each from its entry point down its flank to the
  // junction and radially back to the approach level.
  struct Block {
    ClassGeom* F;
    ClassPoint N;
    bool first;  // the first flank's pass
    double c;    // x shift of the reference path
  };
  Block order[2];
  const double dR = round ? r / 1000 : 0;
  const double f = (round && k != 0) ? sx * r / 1000 : 0;
  if (firstFirst) {
    order[0] = {&F1, N1, true, (flat && k != 0) ? k * w / 1000 : 0};
    order[1] = {&F2, N2, false, 0};
  } else {
    double c0 = 0;
    if (flat) {
      c0 = k * w / 1000;
    } else if (round && k != 0) {
      c0 = k * r / 1000;
    }
    order[0] = {&F2, N2, false, c0};
    order[1] = {&F1, N1, true, (flat && k == 1) ? w / 1000 : 0};
  }
  ClassGeom contact;
  for (const Block& bl : order) {
    ClassGeom& F = *bl.F;
    for (long i = 1; i <= 8; ++i) contact.Add(F.item(i));
    Pt(contact, bl.N.x, bl.N.y);
    AppendValues(contact, F, 9);
    Pt(contact, Last(F).x, yA);
  }
  // Reference path: each pass offset by the round insert's radius, then moved to the
  // reference point.
  ClassGeom ref;
  for (const Block& bl : order) {
    ClassGeom& F = *bl.F;
    for (long i = 1; i <= 8; ++i) ref.Add(F.item(i));
    Pt(ref, bl.N.x, bl.N.y);
    if (bl.first) {
      F.Modif(3, s3 == 1 ? 3 : 4);
    } else {
      F.Modif(3, s3 == 1 ? 4 : 3);
    }
    const GeomPtr Op = F.Decale(dR, 1, false);
    ClassGeom& O = Need(Op);
    rt::ValueCollection& o = rt::Obj(O.colGeom);
    for (long i = 9; i + 7 <= o.Count(); i += 8) {
      const bool arc = o.Item(i) != 0;
      ref.AddVertex(o.Item(i), o.Item(i + 1) - bl.c, o.Item(i + 2) - f, 0, 0,
                    arc ? o.Item(i + 5) - bl.c : 0, arc ? o.Item(i + 6) - f : 0, 0);
    }
    Pt(ref, Last(F).x - bl.c, yA);
  }
  StoreTwo(traj, op, contact, ref);
}

}  // namespace

void ClassTraj::TFinirGR(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out,
                         double Diambrut) {
  RunStrategy(op, "Tracé de la trajectoire de finition de gorge", [&] {
    ClassGeom G;
    G.GeomZX2cgXY(geom, false);
    if (!ScinderArcsQuadrants(G)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }
    RadialFinish{*this, op, geom, out, Diambrut}.Run(G);
  });
}

}  // namespace vektrajet
