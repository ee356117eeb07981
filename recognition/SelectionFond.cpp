// Bottom recognition: the contour of a picked bottom face, its walls traced from wall to
// wall, its fillets; and the storing of an edge into a record.
#include <algorithm>
#include <cmath>
#include <optional>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

thread_local int tProfondeurParoi = 0;
thread_local int tLimiteParoi = 0;
// Set while the walls of a picked bottom are traced (see AnalyseFond): stretches of a wall met
// twice are told apart, and a wall ends at the foot of a leaning face that rises from the
// bottom. Walls picked alone keep the chain they are widened along and end there by their own
// rule.
thread_local bool tFondChoisi = false;

bool DansFacesSel(const std::string& nom) {
  for (const auto& r : Global().colFacesSel)
    if (rt::Obj(r).nomface == nom) return true;
  return false;
}

void CopieXY(ClassRfPoint& dst, const ClassRfPoint& src, double z) {
  dst.x = src.x;
  dst.y = src.y;
  dst.z = z;
}

bool MemeXY(const ClassRfPoint& a, const ClassRfPoint& b) {
  return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol;
}

// A wall that the bottom's loop meets more than once (a rib standing from it splits its foot
// in two) has one record per stretch in colParoisFond: its name alone does not tell which.
bool PlusieursTroncons(const std::string& nom) {
  if (!tFondChoisi) return false;
  int n = 0;
  for (const auto& r : Global().colParoisFond)
    if (rt::Obj(r).nomface == nom) ++n;
  return n > 1;
}

// The stretch of such a wall whose end lies at P: its start when it follows the wall that
// meets it there, its end when it precedes it; else the first record of that name.
int TronconDeFond(const std::string& nom, const ClassRfPoint& P, bool suivante) {
  const int premier = ParoiDeFond(nom);
  if (premier <= 0 || !PlusieursTroncons(nom)) return premier;
  const auto& col = Global().colParoisFond;
  for (long i = 1; i <= col.Count(); ++i) {
    const auto& r = rt::Obj(col.Item(i));
    if (r.nomface == nom && MemeXY(suivante ? *r.ptmin : *r.ptmax, P)) return static_cast<int>(i);
  }
  return premier;
}

// A straight edge rising from the bottom (one end on it, the other above): its foot.
bool PiedMontant(const std::shared_ptr<cad::Edge>& edge, ClassRfPoint& pied) {
  auto& e = rt::Obj(edge);
  auto curve = e.GetCurve();
  if (!rt::Obj(curve).IsLine()) return false;
  const auto p = e.GetCurveParams2();
  const ClassRfPoint S = VersGeneral(p.at(0), p.at(1), p.at(2)), N = VersGeneral(p.at(3), p.at(4), p.at(5));
  const double z = Global().ZFond;
  if (std::fabs(S.z - z) < kTol && N.z > z + kTol) pied = S;
  else if (std::fabs(N.z - z) < kTol && S.z > z + kTol) pied = N;
  else return false;
  pied.z = z;
  return true;
}

// The highest point of a face's outer loop (general frame).
double HautFace(const std::shared_ptr<cad::Face>& face) {
  double h = Global().ZFond;
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
    if (!loop->IsOuter()) continue;
    for (const auto& e : loop->GetEdges()) {
      const auto p = rt::Obj(e).GetCurveParams2();
      h = std::max({h, VersGeneral(p.at(0), p.at(1), p.at(2)).z, VersGeneral(p.at(3), p.at(4), p.at(5)).z});
    }
  }
  return h;
}

// A record that is no traced wall put into the chain where its ends meet the walls': after
// the wall that ends at its start, else before the one that starts at its end.
void PlaceEntreParois(const RfFace& rec) {
  auto& col = Global().colParois;
  const auto& R = rt::Obj(rec);
  for (long i = 1; i <= col.Count(); ++i)
    if (MemeXY(*rt::Obj(col.Item(i)).ptmax, *R.ptmin)) {
      col.Add(rec, rt::After{i});
      return;
    }
  for (long i = 1; i <= col.Count(); ++i)
    if (MemeXY(*rt::Obj(col.Item(i)).ptmin, *R.ptmax)) {
      col.Add(rec, rt::Before{i});
      return;
    }
  col.Add(rec);
}

bool DansParois(const RfFace& rec) {
  for (const auto& r : Global().colParois)
    if (r == rec) return true;
  return false;
}

// Whether the foot of `paroi` runs on past X (part frame), an end of the bottom's edge `arete`
// that the wall's foot meets: the wall has another edge from X that does not rise above the
// bottom (its foot over a cavity beside the bottom), not only an upright edge standing where the
// wall ends, as at the end of an opening.
bool PiedContinue(const std::shared_ptr<cad::Face>& paroi, const std::shared_ptr<cad::Edge>& arete, double x, double y,
                  double z) {
  for (auto loop = paroi->GetFirstLoop(); loop; loop = loop->GetNext())
    for (const auto& e : loop->GetEdges()) {
      if (e->IsSame(arete)) continue;
      const auto p = e->GetCurveParams2();
      auto en = [&](int i) {
        return std::fabs(p.at(i) - x) < kTol && std::fabs(p.at(i + 1) - y) < kTol && std::fabs(p.at(i + 2) - z) < kTol;
      };
      if (!en(0) && !en(3)) continue;
      ClassRfPoint A, B;
      AnalyseArete(e, A, B);
      if (B.z <= Global().ZFond + kTol) return true;
    }
  return false;
}

// The bottom's edge `edges[j]` of an outer loop is a knife edge over a cavity below it (a round
// tangent to the bottom from under it), between two stretches of the foot of one upright wall of
// revolution that runs on past both its ends, round its axis over the cavity: a counterbore's
// floor left as a ring beside a slot below it, whose round the floor meets. The edge is then no
// opening: above it the wall stands all round, and a tool brought in across it would cut the wall.
// The wall's foot continued closes the outline. The wall's face, or nothing.
std::shared_ptr<cad::Face> ParoiContinueSurLame(const std::shared_ptr<cad::Face>& fond,
                                                const std::vector<std::shared_ptr<cad::Edge>>& edges, size_t j,
                                                const std::shared_ptr<cad::PartDoc>& part) {
  const size_t n = edges.size();
  if (n < 2 || !LameSousPlan(fond, FaceAdjacente(fond, edges[j]), edges[j])) return nullptr;
  const auto& avant = edges[(j + n - 1) % n];
  const auto& apres = edges[(j + 1) % n];
  auto paroi = FaceAdjacente(fond, avant);
  if (!paroi->IsSame(FaceAdjacente(fond, apres))) return nullptr;
  ClassRfFace R;
  if (!R.LireFace(paroi, part, 0) || (R.typeFace != 20 && R.typeFace != 21)) return nullptr;
  if (PositionRelative(fond, paroi, avant) >= 0 || PositionRelative(fond, paroi, apres) >= 0) return nullptr;
  const auto p = edges[j]->GetCurveParams2();
  for (const int i : {0, 3}) {
    const auto& voisine = (i == 0) == edges[j]->EdgeInFaceSense(fond) ? avant : apres;
    if (!PiedContinue(paroi, voisine, p.at(i), p.at(i + 1), p.at(i + 2))) return nullptr;
  }
  return paroi;
}

}  // namespace

// ---- MemoriseArete -------------------------------------------------------------------------

void MemoriseArete(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::Edge>& edge, const RfFace& rec) {
  TrapVoid("Mémorisation d'une arête", [&] {
    auto& g = Global();
    auto& r = rt::Obj(rec);
    auto& e = rt::Obj(edge);
    const auto p = e.GetCurveParams2();
    const ClassRfPoint S = VersGeneral(p.at(0), p.at(1), p.at(2)), E = VersGeneral(p.at(3), p.at(4), p.at(5));
    double t;
    int sens;
    if (e.EdgeInFaceSense(face)) {
      *r.ptmin = S;
      *r.ptmax = E;
      t = p.at(6);
      sens = 1;
    } else {
      *r.ptmin = E;
      *r.ptmax = S;
      t = p.at(7);
      sens = -1;
    }
    auto curve = e.GetCurve();
    auto& c = rt::Obj(curve);
    if (r.typeFace == 10 && c.IsCircle()) {
      const auto cp = c.CircleParams();
      *r.ptc = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
      r.r1 = cp.at(6);
      // The edge's own tangent: times the loop sense it gives the travel, whichever way the
      // edge runs along its curve.
      const auto ev = e.Evaluate(t);
      ClassRfVect T;
      TransVecteurPG({ev.at(3), ev.at(4), ev.at(5)}, T);
      const double s = ((r.ptmin->x - r.ptc->x) * T.vy - (r.ptmin->y - r.ptc->y) * T.vx) * sens;
      r.concave = s > 0 ? 1 : -1;
      return;
    }
    // A floor's edge along a curve that is neither a line nor a circle is cut into lines. An
    // ellipse (where a round meets a floor at a slant) is cut finely: where it bulges into the
    // floor, its chords stand over the round beside it by their sag.
    const bool ellipse = c.Identity() == 3003;
    if (!(r.typeFace == 10 && (c.IsBcurve() || ellipse))) return;
    auto pts = ellipse ? DiscretiserArete(edge, 0.000005, 0.005) : DiscretiserArete(edge, 0.0005, 0.005);
    if (pts.size() < 3) return;
    auto inverse = [&] {
      std::vector<double> inv;
      inv.reserve(pts.size());
      for (size_t i = pts.size(); i >= 3; i -= 3) inv.insert(inv.end(), pts.begin() + i - 3, pts.begin() + i);
      pts.swap(inv);
    };
    if (std::fabs(pts[0] - p.at(0)) > kTol || std::fabs(pts[1] - p.at(1)) > kTol || std::fabs(pts[2] - p.at(2)) > kTol)
      inverse();
    // Loop order: an edge run against its loop is cut from its end.
    if (sens == -1) inverse();
    if (pts.size() < 9) return;
    auto nouvelle = [&](const ClassRfPoint& debut) {
      auto n = NewRfFace();
      n->concave = r.concave;
      n->debouchant = r.debouchant;
      n->Etat = r.Etat;
      n->idProfil = r.idProfil;
      n->nomface = r.nomface;
      n->NomFaceRef = r.NomFaceRef;
      n->profil = r.profil;
      *n->ptmin = debut;
      return n;
    };
    auto piece = nouvelle(*r.ptmin);
    ClassRfPoint dernier;
    for (size_t k = 3; k + 3 < pts.size(); k += 3) {
      const ClassRfPoint Pi = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
      *piece->ptmax = Pi;
      g.colFond.Add(piece);
      piece = nouvelle(Pi);
      dernier = Pi;
    }
    *r.ptmin = dernier;
  });
}

// ---- TrouveEdge ----------------------------------------------------------------------------

bool TrouveEdge(const std::shared_ptr<cad::Edge>& edge, const ClassRfPoint& P, const ClassRfPoint& Q) {
  return Trap("TrouveEdge", false, [&] {
    const auto p = rt::Obj(edge).GetCurveParams2();
    const ClassRfPoint debut(p.at(0), p.at(1), p.at(2)), fin(p.at(3), p.at(4), p.at(5));
    auto egal = [](const ClassRfPoint& a, const ClassRfPoint& b) {
      return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol && std::fabs(a.z - b.z) < kTol;
    };
    const int n = egal(P, debut) + egal(Q, fin) + egal(P, fin) + egal(Q, debut);
    return n > 1;
  });
}

// ---- InitParoiSuivante ---------------------------------------------------------------------

void InitParoiSuivante(const RfFace& rec, const std::shared_ptr<cad::Face>& n, const std::shared_ptr<cad::Edge>& edge,
                       const std::shared_ptr<cad::PartDoc>& part, double x, double y, double z, bool suivante,
                       const RfFace& w) {
  TrapVoid("Initialisation paroi suivante", [&] {
    auto& g = Global();
    auto& R = rt::Obj(rec);
    auto& N = rt::Obj(n);
    auto surf = N.GetSurface();
    auto& s = rt::Obj(surf);
    if (!s.IsPlane() && !s.IsCylinder()) return;
    const std::string name = NommeFace(n, part);
    const int i = TronconDeFond(name, ClassRfPoint(x, y, z), suivante);
    if (i > 0) {
      auto& pf = rt::Obj(g.colParoisFond.Item(i));
      if (suivante) pf.FacePrec = w->nomface;
      else pf.FaceSuiv = w->nomface;
      R.nomface.clear();
      return;
    }
    if (i < 0) {
      R.nomface.clear();
      return;
    }
    R.nomface = name;
    R.Etat = w->Etat;
    R.idProfil = w->idProfil;
    R.profil = 1;
    if (suivante) R.FacePrec = w->nomface;
    else R.FaceSuiv = w->nomface;
    const bool dansSens = N.FaceInSurfaceSense();
    if (s.IsPlane()) {
      R.typeFace = 12;
      TransVecteurPG(N.normal(), *R.Vect);
    } else {
      R.typeFace = 21;
      const auto cp = s.CylinderParams();
      TransVecteurPG({cp.at(3), cp.at(4), cp.at(5)}, *R.Vect);
      *R.ptc = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
      R.r1 = cp.at(6);
      R.concave = dansSens ? -1 : 1;
    }
    if (suivante) *R.ptmin = ClassRfPoint(x, y, z);
    else *R.ptmax = ClassRfPoint(x, y, z);
    // Provisional other end: 1 mm into the neighbour, across the shared edge.
    const auto p = rt::Obj(edge).GetCurveParams2();
    const ClassRfPoint M((p.at(0) + p.at(3)) / 2, (p.at(1) + p.at(4)) / 2, (p.at(2) + p.at(5)) / 2);
    const auto ev = s.EvaluateAtPoint(M.x, M.y, M.z);
    const double f = dansSens ? -1.0 : 1.0;
    const ClassRfVect nv(f * ev.at(0), f * ev.at(1), f * ev.at(2));
    ClassRfVect Zp;
    TransVecteurGP(0, 0, 1, Zp);
    const auto d = nv.ProduitVectoriel(Zp);
    // n x Z points into the neighbour only on one side of the wall; the closest point of the
    // face tells the side: the way back lands on the shared edge.
    ClassRfPoint Q;
    double meilleur = -1;
    for (const double k : {suivante ? 1.0 : -1.0, suivante ? -1.0 : 1.0}) {
      const auto q = N.GetClosestPointOn(M.x + k * d->vx / 1000, M.y + k * d->vy / 1000, M.z + k * d->vz / 1000);
      const ClassRfPoint qp(q.at(0), q.at(1), q.at(2));
      const double dist = qp.Distance(M);
      if (dist > meilleur + kTol) {
        meilleur = dist;
        Q = VersGeneral(qp.x, qp.y, qp.z);
      }
    }
    if (suivante) *R.ptmax = ClassRfPoint(Q.x, Q.y, g.ZFond);
    else *R.ptmin = ClassRfPoint(Q.x, Q.y, g.ZFond);
  });
}

// ---- TraitementParoi -----------------------------------------------------------------------

void TraitementParoi(const RfFace& paroi, const std::shared_ptr<cad::PartDoc>& part) {
  TrapVoid("Traitement d'une paroi", [&] {
    GardeRecursion garde(tProfondeurParoi, tLimiteParoi, part);
    auto& g = Global();
    auto& W = rt::Obj(paroi);
    // A wall met twice along the bottom is traced once per stretch.
    const bool troncon = PlusieursTroncons(W.nomface);
    if (troncon ? DansParois(paroi) : FaceDejaSelectionnee(W.nomface) != 0) return;
    auto face = FaceParNom(part, W.nomface);
    auto surf = face->GetSurface();
    auto& s = rt::Obj(surf);
    double H = -10.0;
    int flagA = 0, flagB = 0;
    auto prec = NewRfFace(), suiv = NewRfFace();
    const bool plan = s.IsPlane(), cyl = s.IsCylinder();
    ClassRfPoint Pmin, Pmax, F, A, B;
    double dPmax = 0, aStart = 0, aEnd = 0, limBas = 0, limHaut = 0;
    if (plan) {
      Pmin = ClassRfPoint(W.ptmin->x, W.ptmin->y, g.ZFond);
      Pmax = ClassRfPoint(W.ptmax->x, W.ptmax->y, g.ZFond);
      F.Polar(Pmin, Pmax.Angle(Pmin), 10.0);
      dPmax = F.Distance(Pmax);
      A.Polar(F, F.Angle(Pmin), 1.0);
      B.Polar(F, Pmin.Angle(Pmax), 20.0);
    } else if (cyl) {
      A = ClassRfPoint(W.ptmin->x, W.ptmin->y, g.ZFond);
      B = ClassRfPoint(W.ptmax->x, W.ptmax->y, g.ZFond);
      aStart = W.ptc->Angle(A);
      aEnd = W.ptc->Angle(B);
      limBas = aStart - 10.0;
      limHaut = aEnd + 10.0;
    }
    // Rule of a convex or non-wall end: the farthest point each way.
    auto regle7 = [&](const ClassRfPoint& P, double d) {
      const double dA = F.Distance(A), dB = F.Distance(B);
      if (d > dPmax - kTol && flagB < 2 && (flagB == 0 || d > dB)) {
        B = P;
        flagB = 1;
      } else if (d < 10.000001 && flagA < 2 && (flagA == 0 || d < dA)) {
        A = P;
        flagA = 1;
      }
    };
    auto hauteur = [&](const ClassRfPoint& P) {
      if (P.z > H && P.z < g.ZHautMin && P.z + kTol > g.ZFond) H = P.z;
    };
    std::shared_ptr<cad::Edge> candidatPrecedent;
    for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
      const bool outer = loop->IsOuter();
      const auto edges = loop->GetEdges();
      const int nb = static_cast<int>(edges.size());
      if (plan || !cyl) {
        if (!plan) continue;
        for (const auto& edge : edges) {
          auto N = FaceAdjacente(face, edge);
          const int p = PositionRelative(face, N, edge);
          ClassRfPoint P1, P2;
          const bool k = AnalyseArete(edge, P1, P2);
          if (!outer && p < 0) {
            if (g.ZFond + kTol < P1.z && P1.z < g.ZHautMin) {
              g.ZHautMin = P1.z;
              H = P1.z;
            }
            continue;
          }
          const bool auFond = std::fabs(P1.z - g.ZFond) < kTol && std::fabs(P2.z - g.ZFond) < kTol;
          if (P2.z <= g.ZFond + kTol && !auFond) continue;
          if (!outer) continue;
          hauteur(P1);
          hauteur(P2);
          P1.z = g.ZFond;
          P2.z = g.ZFond;
          const double d1 = F.Distance(P1), d2 = F.Distance(P2);
          if (k && p < 0) {
            if (d1 > dPmax - kTol && d1 < F.Distance(B) + kTol) {
              B = P1;
              flagB = 2;
              InitParoiSuivante(suiv, N, edge, part, P1.x, P1.y, g.ZFond, true, paroi);
            }
            if (d1 < 10.000001 && d1 > F.Distance(A) - kTol) {
              A = P1;
              flagA = 2;
              InitParoiSuivante(prec, N, edge, part, P1.x, P1.y, g.ZFond, false, paroi);
            }
          } else if (k) {
            regle7(P1, d1);
          } else if (p > 0) {
            regle7(P1, d1);
            regle7(P2, d2);
          } else if (tFondChoisi && p < 0) {
            // A leaning face rising from the bottom (a draft wall) is material from its foot:
            // the wall ends there, not at the top of their shared edge. It is no wall of the
            // chain itself; the bottom's outline is closed across its foot.
            ClassRfPoint pied;
            if (PiedMontant(edge, pied)) {
              const double d = F.Distance(pied);
              if (d > dPmax - kTol && d < F.Distance(B) + kTol) {
                B = pied;
                flagB = 2;
              } else if (d < 10.000001 && d > F.Distance(A) - kTol) {
                A = pied;
                flagA = 2;
              }
            }
          }
        }
        continue;
      }
      // Wall of revolution.
      if (nb == 1) {
        auto N = FaceAdjacente(face, edges[0]);
        PositionRelative(face, N, edges[0]);
        ClassRfPoint P1, P2, X;
        AnalyseAreteRevolution(edges[0], face, P1, P2, *W.ptc, X);
        hauteur(P1);
        continue;
      }
      double sfac = W.concave;
      std::vector<int> ordre;
      if (outer) {
        ClassRfPoint Ap, Bp;
        TransPointGP(A.x, A.y, A.z, Ap);
        TransPointGP(B.x, B.y, B.z, Bp);
        int fondIdx = -1;
        for (int i = 0; i < nb && fondIdx < 0; ++i)
          if (TrouveEdge(edges[i], Ap, Bp)) fondIdx = i;
        if (fondIdx < 0) {
          // The wall's foot above the bottom (a fillet between them): the lowest edge from A
          // or B. At equal heights the edge that stays level is the foot, not a vertical edge
          // rising from the same point.
          double zBas = 10.0;
          bool fondPlat = false;
          for (int i = 0; i < nb; ++i) {
            const auto cp = edges[i]->GetCurveParams2();
            const bool surA = std::fabs(cp.at(0) - Ap.x) < kTol && std::fabs(cp.at(1) - Ap.y) < kTol;
            const bool surB = std::fabs(cp.at(0) - Bp.x) < kTol && std::fabs(cp.at(1) - Bp.y) < kTol;
            const bool plat = std::fabs(cp.at(5) - cp.at(2)) < kTol;
            const bool egal = std::fabs(cp.at(2) - zBas) < kTol;
            if ((surA || surB) && cp.at(2) < zBas + kTol && !(egal && fondPlat && !plat)) {
              zBas = cp.at(2);
              fondIdx = i;
              fondPlat = plat;
            }
          }
          if (fondIdx >= 0) candidatPrecedent = edges[fondIdx];
        }
        if (fondIdx < 0 && candidatPrecedent) {
          for (int i = 0; i < nb && fondIdx < 0; ++i)
            if (edges[i]->IsSame(candidatPrecedent)) fondIdx = i;
        }
        if (fondIdx < 0) fondIdx = 0;
        for (int j = 1; j < nb; ++j) ordre.push_back((fondIdx + j) % nb);
        sfac = -W.concave;
      } else {
        for (int j = 0; j + 1 < nb; ++j) ordre.push_back(j);
      }
      double c = aStart;
      // c follows the loop from A, counted along the stretch's own way round (sfac): the
      // stretch runs from 0 to its length past A. A wall of revolution whose foot the bottom
      // meets twice (pads running into a boss) is walked round the whole axis back to B, from
      // the far side: where each upright edge stands is read round the circle, before A or
      // after B, whichever is nearer, so that an edge of the other stretch's ends is not taken
      // for this one's.
      const double longueur = [&] {
        const double l = std::fmod(sfac * (aEnd - aStart), k2Pi);
        return l <= kTol ? l + k2Pi : l;
      }();
      // The neighbours are read once the walk is done: an edge passed over for a nearer one
      // must leave no link on that wall's record.
      double ecartA = 1e9, ecartB = 1e9;
      struct Voisin {
        std::shared_ptr<cad::Face> face;
        std::shared_ptr<cad::Edge> arete;
        ClassRfPoint pied;
      };
      std::optional<Voisin> voisinA, voisinB;
      for (const int i : ordre) {
        const auto& edge = edges[i];
        auto N = FaceAdjacente(face, edge);
        const int p = PositionRelative(face, N, edge);
        ClassRfPoint P1, P2, X;
        const bool k = AnalyseAreteRevolution(edge, face, P1, P2, *W.ptc, X);
        if (!outer && p < 0) {
          if (g.ZFond + kTol < P1.z && P1.z < g.ZHautMin) {
            g.ZHautMin = P1.z;
            H = P1.z;
          }
          continue;
        }
        const bool auFond = std::fabs(P1.z - g.ZFond) < kTol && std::fabs(P2.z - g.ZFond) < kTol;
        if (P2.z <= g.ZFond + kTol && !auFond) continue;
        if (!outer) continue;
        hauteur(P1);
        hauteur(P2);
        P1.z = g.ZFond;
        P2.z = g.ZFond;
        if (k && p < 0) {
          double v = std::fmod(c - aStart, k2Pi);
          if (v < 0) v += k2Pi;
          const double avantA = v < kTol ? 0.0 : k2Pi - v;
          const double apresB = v > longueur - kTol ? std::max(0.0, v - longueur) : 1e9;
          if (avantA <= apresB && avantA < ecartA + kTol) {
            ecartA = avantA;
            A = P1;
            flagA = 2;
            limBas = c;
            voisinA = Voisin{N, edge, P1};
          } else if (apresB < avantA && apresB < ecartB + kTol) {
            ecartB = apresB;
            B = P1;
            flagB = 2;
            limHaut = c;
            voisinB = Voisin{N, edge, P1};
          }
        } else if (p > 0) {
          const double a = sfac * X.z + c;
          if (a < limBas && flagA < 2) {
            limBas = a;
            flagA = 1;
          } else {
            const double b = sfac * X.y + c;
            if (b > limHaut && flagB < 2) {
              limHaut = b;
              flagB = 1;
            }
          }
        }
        c += sfac * X.x;
      }
      if (voisinA)
        InitParoiSuivante(prec, voisinA->face, voisinA->arete, part, voisinA->pied.x, voisinA->pied.y, g.ZFond, false, paroi);
      if (voisinB)
        InitParoiSuivante(suiv, voisinB->face, voisinB->arete, part, voisinB->pied.x, voisinB->pied.y, g.ZFond, true, paroi);
    }
    W.zmax = H;
    W.zmin = g.ZFond;
    // A wall picked alone whose foot meets a round, not the bottom, is finished down to where
    // the round begins: the round is left to the bottom's tool. Taken on down to the bottom, a
    // flat cutter's edge would stand in the round. A picked bottom keeps its own depth.
    if (!tFondChoisi) W.zmin = BasDeParoi(face, part, g.ZFond);
    if (cyl) {
      if (flagA == 1) A.Polar(*W.ptc, limBas, W.r1);
      if (flagB == 1) B.Polar(*W.ptc, limHaut, W.r1);
    } else {
      if (F.Distance(A) < 9.0) CopieXY(A, Pmin, A.z);
      if (F.Distance(B) > 12.0) CopieXY(B, Pmax, B.z);
    }
    *W.ptmin = ClassRfPoint(A.x, A.y, g.ZFond);
    *W.ptmax = ClassRfPoint(B.x, B.y, g.ZFond);
    if (!prec->nomface.empty()) W.FacePrec = prec->nomface;
    if (!suiv->nomface.empty()) W.FaceSuiv = suiv->nomface;
    auto& col = g.colParois;
    bool place = false;
    for (long i = 1; i <= col.Count() && !place; ++i) {
      const auto& R = rt::Obj(col.Item(i));
      // Two stretches of one wall share its name: only the one whose end meets R is linked to it.
      if ((troncon || PlusieursTroncons(R.nomface)) && !MemeXY(*R.ptmin, *W.ptmax) && !MemeXY(*R.ptmax, *W.ptmin))
        continue;
      if (R.FacePrec == W.nomface) col.Add(paroi, rt::Before{i});
      else if (R.FaceSuiv == W.nomface) col.Add(paroi, rt::After{i});
      else if (!W.FaceSuiv.empty() && R.nomface == W.FaceSuiv) col.Add(paroi, rt::Before{i});
      else if (!W.FacePrec.empty() && R.nomface == W.FacePrec) col.Add(paroi, rt::After{i});
      else continue;
      place = true;
    }
    if (!place) col.Add(paroi);
    if (!suiv->nomface.empty()) TraitementParoi(suiv, part);
    if (!prec->nomface.empty()) TraitementParoi(prec, part);
  });
}

// ---- AnalyseRaccordFond --------------------------------------------------------------------

void AnalyseRaccordFond(const RfFace& raccord, const std::shared_ptr<cad::PartDoc>& part, bool exterieur,
                        std::int16_t etat, std::vector<RfFace>* pentes) {
  TrapVoid("Analyse raccord de fond", [&] {
    auto& g = Global();
    auto& rac = rt::Obj(raccord);
    auto face = FaceParNom(part, rac.nomface);
    for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
      if (!loop->IsOuter()) continue;
      // The wall the round raises the bottom into meets it along the round's top: an edge level
      // above the bottom. The round's ends (quarter arcs rising from the bottom) meet the faces
      // it runs out into, such as a side of the part at an outer corner, which are no wall of
      // that stretch; one of them is taken only when no edge is level.
      RfFace paroi, repli;
      std::shared_ptr<cad::Edge> areteParoi, areteRepli;
      for (const auto& edge : loop->GetEdges()) {
        auto curve = rt::Obj(edge).GetCurve();
        auto adj = FaceAdjacente(face, edge);
        auto r = NewRfFace();
        r->LireFace(adj, part, 0);
        // Under a picked floor, a draft wall (a plane leaning back from its foot) stands on the
        // round's top as an upright one does.
        const bool pente = pentes && etat != 0 && r->typeFace == 13 && r->Vect->vz > kTol;
        if ((r->typeFace == 12 || r->typeFace == 20 || r->typeFace == 21 || pente) &&
            (rt::Obj(curve).IsLine() || curve->IsCircle())) {
          const auto p = edge->GetCurveParams2();
          const double z0 = VersGeneral(p.at(0), p.at(1), p.at(2)).z, z1 = VersGeneral(p.at(3), p.at(4), p.at(5)).z;
          if (std::fabs(z1 - z0) < kTol && z0 > g.ZFond + kTol) {
            paroi = r;
            areteParoi = edge;
            break;
          }
          if (!repli) {
            repli = r;
            areteRepli = edge;
          }
          continue;
        }
        if (r->typeFace == 51) {
          r->Etat = 0;
          g.colRaccords.Add(r);
        }
      }
      if (!paroi) {
        paroi = repli;
        areteParoi = areteRepli;
      }
      if (!paroi) continue;
      // A picked floor's draft wall, as one rising straight from it: the floor's own edge along
      // the round closes its outline, the round's foot, and the wall leaning back from its top
      // stays clear of the tool standing inside it at every height.
      if (paroi->typeFace == 13 && pentes && etat != 0) {
        paroi->Etat = etat;
        paroi->idProfil = rac.idProfil;
        paroi->profil = exterieur ? 1 : 2;
        *paroi->ptmin = *rac.ptmin;
        *paroi->ptmax = *rac.ptmax;
        paroi->zmin = g.ZFond;
        paroi->zmax = HautFace(FaceAdjacente(face, areteParoi));
        pentes->push_back(paroi);
        continue;
      }
      paroi->Etat = DansFacesSel(paroi->nomface) ? 1 : 0;
      paroi->idProfil = rac.idProfil;
      MemoriseArete(face, areteParoi, paroi);
      paroi->profil = exterieur ? 1 : 2;
      g.colParoisFond.Add(paroi);
    }
  });
}

// ---- AnalyseFond ---------------------------------------------------------------------------

int AnalyseFond(const RfFace& fondRec, const std::shared_ptr<cad::PartDoc>& part, int etatParois) {
  int etape = 0;
  try {
    auto& g = Global();
    auto& fond = rt::Obj(fondRec);
    while (g.colParoisFond.Count() > 0) g.colParoisFond.Remove(1);
    etape = 1;
    fond.profil = -1;
    g.ZFond = fond.ptc->z;
    g.colFond.Add(fondRec);
    etape = 2;
    int nbParois = 0, nbOuverts = 0, nbParoisDirectes = 0;
    g.FondEntreConges = false;
    std::vector<RfFace> pentes;
    std::vector<std::string> toursComplets;
    std::int16_t premFond = 0, dernFond = 0, premPF = 0, dernPF = 0;
    const std::int16_t etat = rt::CInt(etatParois);
    auto face = FaceParNom(part, fond.nomface);
    for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
      etape = 10;
      const bool outer = loop->IsOuter();
      if (outer) {
        premFond = To16(g.colFond.Count() + 1);
        premPF = To16(g.colParoisFond.Count() + 1);
      } else if (dernFond == 0 && premFond > 0) {
        dernFond = To16(g.colFond.Count());
        dernPF = To16(g.colParoisFond.Count());
      }
      etape = 11;
      int classePrec = -1;
      const auto aretes = loop->GetEdges();
      for (size_t j = 0; j < aretes.size(); ++j) {
        const auto& edge = aretes[j];
        etape = 12;
        auto el = NewRfFace();
        el->idProfil = g.NumProfil;
        el->nomface = fond.nomface;
        el->Etat = etat;
        el->typeFace = 10;
        etape = 13;
        auto adjFace = FaceAdjacente(face, edge);
        const std::string nomAdj = part->GetEntityName(adjFace);
        const int k = FaceDejaSelectionnee(nomAdj);
        etape = 14;
        RfFace adj;
        bool connu;
        if (k != 0) {
          adj = g.colParois.Item(k);
          connu = true;
        } else {
          adj = NewRfFace();
          adj->LireFace(adjFace, part, 0);
          connu = false;
        }
        etape = 15;
        bool garde = true;
        if (adj->typeFace == 10) {
          garde = false;
        } else {
          etape = 16;
          const int p = PositionRelative(face, adjFace, edge);
          std::shared_ptr<cad::Face> paroiAutour;
          if (p > 0 && outer) paroiAutour = ParoiContinueSurLame(face, aretes, j, part);
          if (paroiAutour) {
            // The wall's foot continued: its stretch along the bottom is made to run right round.
            garde = false;
            toursComplets.push_back(NommeFace(paroiAutour, part));
          } else if (p > 0) {
            etape = 17;
            if (outer) {
              el->profil = 3;
              ++nbOuverts;
              if (classePrec != 3) g.NumProfil = Inc16(g.NumProfil);
              classePrec = 3;
            } else {
              garde = false;
              classePrec = -1;
            }
          } else {
            const int classe = outer ? 1 : 2;
            etape = outer ? 18 : 19;
            el->profil = classe;
            adj->profil = classe;
            if (classePrec != classe) g.NumProfil = Inc16(g.NumProfil);
            classePrec = classe;
            ++nbParois;
          }
          etape = 20;
          el->idProfil = g.NumProfil;
          if ((el->profil == 1 || el->profil == 2) &&
              (adj->typeFace == 12 || adj->typeFace == 20 || adj->typeFace == 21))
            ++nbParoisDirectes;
          if ((el->profil == 1 || el->profil == 2) && !connu) {
            switch (adj->typeFace) {
              case 12: case 20: case 21:
                etape = 21;
                adj->Etat = etat;
                if (etat == 0 && DansFacesSel(adj->nomface)) adj->Etat = 1;
                adj->idProfil = g.NumProfil;
                MemoriseArete(face, edge, adj);
                g.colParoisFond.Add(adj);
                break;
              case 13: case 30: case 31:
                etape = 23;
                adj->Etat = 0;
                adj->idProfil = g.NumProfil;
                MemoriseArete(face, edge, adj);
                // A picked bottom's draft wall (a plane leaning back from its foot): its foot
                // closes the bottom's outline; the tool standing inside it clears the wall at
                // every height.
                if (etat != 0 && adj->typeFace == 13 && adj->Vect->vz > kTol) {
                  adj->Etat = etat;
                  adj->profil = el->profil;
                  adj->zmin = g.ZFond;
                  adj->zmax = HautFace(adjFace);
                  pentes.push_back(adj);
                }
                break;
              // A face of no kind read here rising off the bottom on its tangent (a round written
              // by another system as a spline or an extrusion) raises it into its wall as a round
              // does.
              case 0:
              case 23: case 40: case 41: case 51:
                etape = 22;
                if (adj->concave == 1) {
                  garde = false;
                } else {
                  adj->profil = To16(el->profil + 4);
                  adj->Etat = 0;
                  adj->idProfil = g.NumProfil;
                  MemoriseArete(face, edge, adj);
                  g.colRaccords.Add(adj);
                  AnalyseRaccordFond(adj, part, outer, etat, &pentes);
                }
                break;
              default:
                garde = false;
                break;
            }
          }
        }
        etape = 24;
        el->zmin = g.ZFond;
        el->ptc->z = g.ZFond;
        if (garde) {
          MemoriseArete(face, edge, el);
          g.colFond.Add(el);
        }
      }
      etape = 25;
    }
    etape = 26;
    int resultat = nbOuverts == 0 ? 3 : (nbParois == 0 ? 5 : 4);
    g.FondEntreConges = resultat == 3 && nbParois > 0 && nbParoisDirectes == 0 && g.colRaccords.Count() > 0;
    if (resultat == 4) {
      etape = 27;
      bool tourne = false;
      if (dernFond == 0) dernFond = To16(g.colFond.Count());
      const auto& dernier = rt::Obj(g.colFond.Item(dernFond));
      const std::int16_t classe = dernier.profil, numDernier = dernier.idProfil;
      for (long i = premFond; i <= dernFond; ++i)
        if (g.colFond.Item(i)->profil != classe) tourne = true;
      etape = 28;
      std::int16_t ancienPremier = 0;
      if (tourne) {
        tourne = false;
        ancienPremier = g.colFond.Item(premFond)->idProfil;
        while (g.colFond.Item(premFond)->profil == classe) {
          auto el = g.colFond.Item(premFond);
          el->idProfil = numDernier;
          g.colFond.Remove(premFond);
          g.colFond.Add(el, rt::After{dernFond - 1});
          tourne = true;
        }
      }
      etape = 29;
      if (tourne && g.colParoisFond.Count() > 0) {
        if (dernPF == 0) dernPF = To16(g.colParoisFond.Count());
        for (long n = 0; n < g.colParoisFond.Count() && g.colParoisFond.Item(premPF)->idProfil == ancienPremier; ++n) {
          auto r = g.colParoisFond.Item(premPF);
          r->idProfil = numDernier;
          g.colParoisFond.Remove(premPF);
          g.colParoisFond.Add(r, rt::After{dernPF - 1});
        }
      }
    }
    etape = 30;
    g.ZHautMin = 1000.0;
    // A picked bottom gets its whole outline, a wall met twice as two stretches in their places.
    // Under walls picked alone (wall state 0) the chain stays as it was: closed round a rib, the
    // walls widened from the picked one would end at the rib's free end, where the contour's
    // leads are not held clear of it.
    tFondChoisi = etat != 0;
    for (long i = 1; i <= g.colParoisFond.Count(); ++i) TraitementParoi(g.colParoisFond.Item(i), part);
    tFondChoisi = false;
    // A wall of revolution whose foot runs on past a knife edge of the bottom, round its axis:
    // one stretch of it, the whole turn from its start back to it (the bottom's loop may have
    // met it in more than one edge, either side of its seam).
    for (const auto& nom : toursComplets) {
      RfFace tour;
      for (auto* col : {&g.colParois, &g.colParoisFond})
        for (long i = col->Count(); i >= 1; --i) {
          const auto r = col->Item(i);
          if (r->nomface != nom) continue;
          if (!tour) tour = r;
          else if (r != tour) col->Remove(i);
        }
      if (tour) *tour->ptmax = *tour->ptmin;
    }
    // Draft walls met one after another along the loop are placed from the first of their
    // stretch, whose start follows none of them: each then meets the one placed before it.
    if (pentes.size() > 1) {
      auto tete = std::find_if(pentes.begin(), pentes.end(), [&](const RfFace& p) {
        return std::none_of(pentes.begin(), pentes.end(), [&](const RfFace& q) { return MemeXY(*q->ptmax, *p->ptmin); });
      });
      if (tete != pentes.end()) std::rotate(pentes.begin(), tete, pentes.end());
    }
    for (const auto& pente : pentes) PlaceEntreParois(pente);
    if (resultat != 4) return resultat;
    etape = 31;
    const long nP = g.colParois.Count();
    std::vector<std::int16_t> ren0(nP + 1, 0), ren1(nP + 1, 0);
    std::int16_t numPrec = 0;
    ClassRfPoint finPrec;
    for (long i = 1; i <= nP; ++i) {
      etape = 32;
      auto& r = rt::Obj(g.colParois.Item(i));
      if (numPrec > 0 && std::fabs(r.ptmin->x - finPrec.x) < kTol && std::fabs(r.ptmin->y - finPrec.y) < kTol &&
          r.idProfil != numPrec) {
        ren0[i] = r.idProfil;
        ren1[i] = numPrec;
        r.idProfil = numPrec;
      }
      numPrec = r.idProfil;
      finPrec = *r.ptmax;
    }
    etape = 33;
    bool renumerote = false;
    for (auto& el : g.colFond) {
      if (el->profil <= 0) continue;
      for (long i = 1; i <= nP; ++i) {
        if (ren0[i] != 0 && ren0[i] == el->idProfil) {
          el->idProfil = ren1[i];
          renumerote = true;
          break;
        }
      }
    }
    etape = 34;
    if (!renumerote) return 4;
    etape = 35;
    std::int16_t dernierNum = g.colFond.Item(g.colFond.Count())->idProfil, numCour = dernierNum, premierNum = 0;
    bool groupeOuvert = false;
    long debutGroupe = 0, i = 0;
    while (i < g.colFond.Count()) {
      ++i;
      auto el = g.colFond.Item(i);
      if (el->idProfil == numCour || el->profil < 1) continue;
      if (el->idProfil == dernierNum && groupeOuvert && debutGroupe >= 1) {
        auto& gd = rt::Obj(g.colFond.Item(debutGroupe));
        gd.ptmax->x = el->ptmin->x;
        gd.ptmax->y = el->ptmin->y;
        gd.profil = 1;
        gd.idProfil = dernierNum;
        for (long j = i - 1; j > debutGroupe; --j) g.colFond.Remove(j);
        i = debutGroupe + 1;
        dernierNum = numCour;
      } else if (debutGroupe == 0) {
        premierNum = el->idProfil;
      }
      groupeOuvert = el->profil == 3;
      debutGroupe = i;
      numCour = el->idProfil;
    }
    etape = 36;
    if (groupeOuvert && dernierNum == premierNum && debutGroupe >= 1) {
      etape = 37;
      auto& gd = rt::Obj(g.colFond.Item(debutGroupe));
      const auto& last = rt::Obj(g.colFond.Item(i));
      gd.ptmax->x = last.ptmin->x;
      gd.ptmax->y = last.ptmin->y;
      gd.profil = 1;
      gd.idProfil = dernierNum;
      for (long j = i; j > debutGroupe; --j) g.colFond.Remove(j);
    }
    etape = 38;
    const long n = g.colFond.Count();
    const std::int16_t classe = g.colFond.Item(n)->profil, num = g.colFond.Item(n)->idProfil;
    etape = 39;
    auto el = g.colFond.Item(premFond);
    for (int fois = 0; el->profil == classe && fois < 100; ++fois) {
      etape = 40;
      el->idProfil = num;
      g.colFond.Remove(premFond);
      g.colFond.Add(el, rt::After{n - 1});
      el = g.colFond.Item(premFond);
    }
    etape = 41;
    return resultat;
  } catch (const std::exception& e) {
    rt::ErrorBox("Analyse fond - erreur=" + std::to_string(etape), Describe(e));
    return -1;
  }
}

}  // namespace forme
