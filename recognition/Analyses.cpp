// Face and edge analyses: the face across an edge, coaxial surfaces, the relative position
// of two faces at their shared edge, and the extent and sweep of an edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

// How far off a shared edge a tangent neighbour is looked at (metres), and the least height it
// must rise or fall by there to tell (a round R100 rises 5 µm 1 mm off its edge).
constexpr double kSondeVoisin = 1e-3;
constexpr double kHauteurVoisin = 1e-7;

// Axis point and direction of a surface of revolution; false for any other surface.
bool AxeDe(const cad::Surface& s, std::vector<double>& p) {
  if (s.IsCylinder()) p = s.CylinderParams();
  else if (s.IsCone()) p = s.ConeParams();
  else if (s.IsTorus()) p = s.TorusParams();
  else if (s.IsRevolved()) p = s.GetRevsurfParams();
  else return false;
  return true;
}

ClassRfVect Normale(const cad::Surface& s, const ClassRfPoint& p, bool inSense) {
  const auto n = s.EvaluateAtPoint(p.x, p.y, p.z);
  const double k = inSense ? -1.0 : 1.0;
  return ClassRfVect(k * n.at(0), k * n.at(1), k * n.at(2));
}

// Step 5 of the edge analysis: one sample G (general frame) pushes the ends and the heights.
// Q lies beyond P1, away from P2: the sample nearest Q is the end on P1's side, the farthest
// the end on P2's side (d1, d2: their distances from Q so far). Each end moves to the extreme
// sample only: an edge that bulges past its end (an arc, a spline) and comes back ends there.
void Pousse(const ClassRfPoint& G, const ClassRfPoint& Q, double& d1, double& d2, ClassRfPoint& P1, ClassRfPoint& P2,
            double& zlo, double& zhi) {
  const ClassRfPoint H(G.x, G.y, 0);
  const double d = Q.Distance(H);
  if (d < d1) {
    d1 = d;
    P1.x = H.x;
    P1.y = H.y;
  }
  if (d > d2) {
    d2 = d;
    P2.x = H.x;
    P2.y = H.y;
  }
  if (G.z > zhi) zhi = G.z;
  if (G.z < zlo) zlo = G.z;
}

// A face tangent to a plane face along their edge (P a point of the edge, T its tangent there),
// read on the face itself a millimetre off the edge, either side: its height over the plane,
// counted out of the plane's material, the farther of the two sides (0 when it cannot be read).
double HauteurSurPlan(const cad::Face& plan, const cad::Face& autre, const ClassRfPoint& P, const ClassRfVect& T) {
  const auto n = plan.normal();
  if (n.size() < 3) return 0;
  const ClassRfVect N(n[0], n[1], n[2]);
  const auto W = T.ProduitVectoriel(N);
  const double lw = std::sqrt(W->vx * W->vx + W->vy * W->vy + W->vz * W->vz);
  if (lw < 1e-12) return 0;
  double haut = 0;
  for (const double s : {1.0, -1.0}) {
    const double k = s * kSondeVoisin / lw;
    const auto q = autre.GetClosestPointOn(P.x + k * W->vx, P.y + k * W->vy, P.z + k * W->vz);
    if (q.size() < 3) continue;
    const double h = (q[0] - P.x) * N.vx + (q[1] - P.y) * N.vy + (q[2] - P.z) * N.vz;
    if (std::fabs(h) > std::fabs(haut)) haut = h;
  }
  return haut;
}

bool ResultatArete(const cad::Curve& c, const ClassRfPoint& P1, const ClassRfPoint& P2) {
  return c.IsLine() && std::fabs(P1.x - P2.x) < kTol && std::fabs(P1.y - P2.y) < kTol;
}

}  // namespace

std::shared_ptr<cad::Face> FaceAdjacente(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::Edge>& edge) {
  const auto two = rt::Obj(edge).GetTwoAdjacentFaces();
  if (two.size() < 2) rt::Raise(rt::errSubscript);
  return rt::Obj(two[0]).IsSame(face) ? two[1] : two[0];
}

int SurfacesCoaxialesG(const std::shared_ptr<cad::Surface>& s1, const std::shared_ptr<cad::Surface>& s2) {
  return Trap("Surfaces coaxiales", -1, [&] {
    std::vector<double> a, b;
    if (!AxeDe(rt::Obj(s1), a) || !AxeDe(rt::Obj(s2), b)) return 0;
    const ClassRfPoint P0(a.at(0), a.at(1), a.at(2)), P1(b.at(0), b.at(1), b.at(2));
    const ClassRfVect V0(a.at(3), a.at(4), a.at(5)), V1(b.at(3), b.at(4), b.at(5));
    if (std::abs(V0.EstParallele(V1)) != 1) return 0;
    ClassRfPoint pr;
    pr.Project(P0, P1, V1);
    return P0.Distance(pr) < kTol ? 2 : 1;
  });
}

int PositionRelative(const std::shared_ptr<cad::Face>& f1, const std::shared_ptr<cad::Face>& f2,
                     const std::shared_ptr<cad::Edge>& e) {
  return Trap("Position relative de 2 faces adjacentes", 0, [&] {
    auto s1 = rt::Obj(f1).GetSurface();
    auto s2 = rt::Obj(f2).GetSurface();
    const bool sens1 = f1->FaceInSurfaceSense(), sens2 = f2->FaceInSurfaceSense();
    auto& edge = rt::Obj(e);
    const auto p = edge.GetCurveParams2();
    const double t = (p.at(6) + p.at(7)) / 2;
    const auto ev = edge.Evaluate(t);
    const ClassRfPoint P(ev.at(0), ev.at(1), ev.at(2));
    const ClassRfVect T(ev.at(3), ev.at(4), ev.at(5));
    const ClassRfVect N1 = Normale(rt::Obj(s1), P, sens1), N2 = Normale(rt::Obj(s2), P, sens2);
    const auto C = N1.ProduitVectoriel(N2);
    const double sens = edge.EdgeInFaceSense(f1) ? 1.0 : -1.0;
    const double v = sens * T.ProduitScalaire(rt::Obj(C));
    if (std::fabs(v) >= kTol) return rt::Sgn(v);
    const bool p1 = s1->IsPlane(), p2 = s2->IsPlane();
    if (p1 && p2) return 2;
    // Tangent to a plane, a neighbour of free form (a round written by another system as a
    // spline or an extrusion): whether it rises off the plane or falls away is read on the
    // neighbour itself, a little off the edge, against the plane's side out of the material. Its
    // surface's own sense says nothing of it. So too a neighbour whose side out of the material
    // faces the plane's the other way (their normals opposite at the edge): it folds back along
    // the plane, under it (a knife edge: a round tangent to a floor from below, the wedge of
    // material between them comes to nothing at the edge, an outer corner) or over it.
    const bool replie = N1.ProduitScalaire(N2) < 0;
    auto libre = [](const cad::Surface& s) { return !(s.IsCylinder() || s.IsCone() || s.IsSphere() || s.IsTorus()); };
    if (p1 && (replie || libre(*s2))) {
      const double haut = HauteurSurPlan(*f1, *f2, P, T);
      if (std::fabs(haut) > kHauteurVoisin) return haut > 0 ? -2 : 2;
    }
    if (p2 && replie) {
      const double haut = HauteurSurPlan(*f2, *f1, P, T);
      if (std::fabs(haut) > kHauteurVoisin) return haut > 0 ? -2 : 2;
    }
    if (p1) return sens2 ? -2 : 2;
    if (p2) return sens1 ? -2 : 2;
    const bool t1 = s1->IsTorus(), t2 = s2->IsTorus();
    if (t1 || t2) {
      if (SurfacesCoaxialesG(s1, s2) != 2) return -2;
      return ((t1 && !sens1) || (t2 && !sens2)) ? 2 : -2;
    }
    if (s1->IsParametric() || s2->IsParametric() || s1->IsBlending() || s2->IsBlending()) return -2;
    return (!sens1 || !sens2) ? 2 : -2;
  });
}

bool LameSousPlan(const std::shared_ptr<cad::Face>& plan, const std::shared_ptr<cad::Face>& autre,
                  const std::shared_ptr<cad::Edge>& e) {
  return Trap("Position relative de 2 faces adjacentes", false, [&] {
    auto s1 = rt::Obj(plan).GetSurface();
    auto s2 = rt::Obj(autre).GetSurface();
    if (!s1->IsPlane() || s2->IsPlane()) return false;
    auto& edge = rt::Obj(e);
    const auto p = edge.GetCurveParams2();
    const auto ev = edge.Evaluate((p.at(6) + p.at(7)) / 2);
    const ClassRfPoint P(ev.at(0), ev.at(1), ev.at(2));
    const ClassRfVect T(ev.at(3), ev.at(4), ev.at(5));
    const ClassRfVect N1 = Normale(*s1, P, plan->FaceInSurfaceSense()), N2 = Normale(*s2, P, autre->FaceInSurfaceSense());
    const auto C = N1.ProduitVectoriel(N2);
    if (std::fabs(T.ProduitScalaire(rt::Obj(C))) >= kTol || N1.ProduitScalaire(N2) >= 0) return false;
    return HauteurSurPlan(*plan, *autre, P, T) < -kHauteurVoisin;
  });
}

bool AnalyseArete(const std::shared_ptr<cad::Edge>& e, ClassRfPoint& P1, ClassRfPoint& P2) {
  return Trap("Analyse arête", false, [&] {
    double zlo = 1000, zhi = -1000;
    auto& edge = rt::Obj(e);
    auto curve = edge.GetCurve();
    auto& c = rt::Obj(curve);
    const auto p = edge.GetCurveParams2();
    const ClassRfPoint S = VersGeneral(p.at(0), p.at(1), p.at(2)), N = VersGeneral(p.at(3), p.at(4), p.at(5));
    zlo = std::min(S.z, N.z);
    zhi = std::max(S.z, N.z);
    // Values 0-5 already run the edge's way: start, then end.
    P1 = ClassRfPoint(S.x, S.y, 0);
    P2 = ClassRfPoint(N.x, N.y, 0);
    const int id = c.Identity();
    if (id == 3002) {
      const auto cp = c.CircleParams();
      ClassRfVect axe;
      TransVecteurPG({cp.at(3), cp.at(4), cp.at(5)}, axe);
      if (std::fabs(axe.vz) < kTol) {
        const double r = cp.at(6);
        const ClassRfPoint K = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
        // An arc in an upright plane is seen from above as a stretch of the plane's level
        // direction, square to its axis: ends one above the other (a half circle from its top
        // to its bottom) give no direction of their own.
        const double a = P1.Distance(P2) > kTol ? P2.Angle(P1) : std::atan2(axe.vx, -axe.vy);
        ClassRfPoint Q;
        Q.Polar(P1, a, 1000);
        double d1 = 1000, d2 = Q.Distance(P2);
        ClassRfPoint sondes[4];
        sondes[0].Polar(K, a + kPi, r);
        sondes[1] = ClassRfPoint(K.x, K.y, K.z + r);
        sondes[2].Polar(K, a, r);
        sondes[3] = ClassRfPoint(K.x, K.y, K.z - r);
        for (const auto& s : sondes) {
          ClassRfPoint sp;
          TransPointGP(s.x, s.y, s.z, sp);
          const auto q = edge.GetClosestPointOn(sp.x, sp.y, sp.z);
          Pousse(VersGeneral(q.at(0), q.at(1), q.at(2)), Q, d1, d2, P1, P2, zlo, zhi);
        }
      }
    } else if (id != 3001) {
      const auto pts = DiscretiserArete(e, 0.0001, 0.001);
      // Ends seen from above at one point (a closed curve, one in an upright plane from its top
      // to its bottom): the direction is the one towards its farthest sample.
      double a = P2.Angle(P1);
      if (P1.Distance(P2) <= kTol) {
        double loin = kTol;
        for (size_t k = 0; k + 2 < pts.size(); k += 3) {
          ClassRfPoint H = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
          H.z = 0;
          if (H.Distance(P1) > loin) {
            loin = H.Distance(P1);
            a = H.Angle(P1);
          }
        }
      }
      ClassRfPoint Q;
      Q.Polar(P1, a, 1000);
      double d1 = 1000, d2 = Q.Distance(P2);
      for (size_t k = 0; k + 2 < pts.size(); k += 3)
        Pousse(VersGeneral(pts[k], pts[k + 1], pts[k + 2]), Q, d1, d2, P1, P2, zlo, zhi);
    }
    P1.z = zlo;
    P2.z = zhi;
    return ResultatArete(c, P1, P2);
  });
}

bool AnalyseAreteRevolution(const std::shared_ptr<cad::Edge>& e, const std::shared_ptr<cad::Face>& f, ClassRfPoint& P1,
                            ClassRfPoint& P2, ClassRfPoint& C, ClassRfPoint& X) {
  return Trap("Analyse arête", false, [&] {
    auto& edge = rt::Obj(e);
    auto curve = edge.GetCurve();
    auto& c = rt::Obj(curve);
    const auto p = edge.GetCurveParams2();
    const ClassRfPoint S = VersGeneral(p.at(0), p.at(1), p.at(2)), N = VersGeneral(p.at(3), p.at(4), p.at(5));
    double zlo = std::min(S.z, N.z), zhi = std::max(S.z, N.z);
    double t;
    int k;
    if (edge.EdgeInFaceSense(f)) {
      P1 = ClassRfPoint(S.x, S.y, 0);
      P2 = ClassRfPoint(N.x, N.y, 0);
      C.z = 0;
      t = p.at(6);
      k = 1;
    } else {
      P1 = ClassRfPoint(N.x, N.y, 0);
      P2 = ClassRfPoint(S.x, S.y, 0);
      t = p.at(7);
      k = -1;
    }
    const int id = c.Identity();
    if (id == 3001) {
      X = ClassRfPoint(0, 0, 0);
    } else if (id == 3002) {
      const auto ev = edge.Evaluate(t);
      ClassRfVect T;
      TransVecteurPG({ev.at(3), ev.at(4), ev.at(5)}, T);
      const double vx = P1.x - C.x, vy = P1.y - C.y;
      const int sigma = rt::Sgn(vx * T.vy - vy * T.vx) * k;
      const double a = C.AngleSommet(P1, P2);
      if (sigma == -1) X = ClassRfPoint(a - k2Pi, 0, a - k2Pi);
      else X = ClassRfPoint(a, a, 0);
    } else {
      auto pts = DiscretiserArete(e, 0.0001, 0.001);
      if (pts.size() >= 6) {
        const ClassRfPoint premier = VersGeneral(pts[0], pts[1], pts[2]);
        if (std::hypot(premier.x - P1.x, premier.y - P1.y) > kTol) {
          std::vector<double> inv;
          inv.reserve(pts.size());
          for (size_t i = pts.size(); i >= 3; i -= 3) inv.insert(inv.end(), pts.begin() + i - 3, pts.begin() + i);
          pts.swap(inv);
        }
        double sum = 0, hi = 0, lo = 0;
        ClassRfPoint prev = VersGeneral(pts[0], pts[1], pts[2]);
        prev.z = 0;
        for (size_t i = 3; i + 2 < pts.size(); i += 3) {
          ClassRfPoint cur = VersGeneral(pts[i], pts[i + 1], pts[i + 2]);
          if (cur.z > zhi) zhi = cur.z;
          if (cur.z < zlo) zlo = cur.z;
          cur.z = 0;
          double d = C.AngleSommet(prev, cur);
          if (d > kPi) d -= k2Pi;
          if (sum + d > hi) hi += d;
          if (sum + d < lo) lo += d;
          sum += d;
          prev = cur;
        }
        X.y = hi;
        X.z = lo;
        X.x = hi > std::fabs(lo) - kTol ? hi - lo : lo - hi;
      }
    }
    P1.z = zlo;
    P2.z = zhi;
    return ResultatArete(c, P1, P2);
  });
}

double BasDeParoi(const std::shared_ptr<cad::Face>& paroi, const std::shared_ptr<cad::PartDoc>& part, double zFond) {
  auto& f = rt::Obj(paroi);
  struct Arete {
    std::shared_ptr<cad::Edge> edge;
    double bas, haut;
  };
  std::vector<Arete> aretes;
  double pied = 1e300;
  for (auto loop = f.GetFirstLoop(); loop; loop = loop->GetNext()) {
    if (!loop->IsOuter()) continue;
    for (const auto& edge : loop->GetEdges()) {
      ClassRfPoint A, B;
      AnalyseArete(edge, A, B);
      aretes.push_back({edge, A.z, B.z});
      pied = std::min(pied, A.z);
    }
  }
  bool conge = false;
  for (const auto& a : aretes) {
    // The edges along the foot, level at its height.
    if (std::fabs(a.bas - pied) > kTol || std::fabs(a.haut - pied) > kTol) continue;
    auto adj = FaceAdjacente(paroi, a.edge);
    ClassRfFace R;
    if (!R.LireFace(adj, part, 0)) return zFond;
    if (PositionRelative(paroi, adj, a.edge) >= 0) return zFond;
    // A round lying along the foot: a cylinder across Z, a torus about the axis of a wall of
    // revolution, or a sphere: the corner where the rounds at the feet of two walls meet, under
    // an upright round of their own radius joining the walls. Anything else met there (the
    // bottom, a step, a slope) is what the wall stands on.
    const bool rond = R.typeFace == 22 || R.typeFace == 23 || R.typeFace == 40 || R.typeFace == 41 ||
                      R.typeFace == 50 || R.typeFace == 51;
    if (!rond) return zFond;
    conge = true;
  }
  return conge && pied > zFond + kTol ? pied : zFond;
}

}  // namespace forme
