// Wall recognition: from one picked wall, the chain of walls of its contour in both
// directions, standing on its bottom when it has one.
#include <cmath>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

// Records in contour order: the forward walk appends, the backward walk inserts at position 1, and
// positions count from 1. The list is per thread and AnalyseParois empties it at the start of a
// run.
thread_local ColFaces tChaine;
// 0 until a backward walk has a wall to go to, 1 while it runs, -1 once InitParoiVoisine has cut
// the chain. The setters test for 0 first, so a cut is not undone and happens at most once per
// run.
thread_local std::int16_t tEtatChainePrec = 0;
// Handed with tLimite to the recursion guard of both walks, since the walk goes one call deeper
// for each further wall.
thread_local int tProfondeur = 0;
thread_local int tLimite = 0;
// The wall the walk started from: the chain is walked forward and backward from it.
thread_local RfFace tDepart;

const ClassRfVect kZ(0, 0, 1);

// Compares in plan, each axis on its own and strictly below kTol; heights play no part.
bool MemeXY(const ClassRfPoint& a, double x, double y) { return std::fabs(a.x - x) < kTol && std::fabs(a.y - y) < kTol; }

// Turning sense of a wall of revolution along the contour, material on the right as for the
// plane walls: 1 clockwise (a convex face: the material lies on the axis side), -1
// counter-clockwise (a concave one), the values of the record's `concave`. Read from the
// face's normal, not from the surface's sense.
int SensMarche(const std::shared_ptr<cad::Face>& face, int repli) {
  auto& f = rt::Obj(face);
  auto surf = f.GetSurface();
  auto& s = rt::Obj(surf);
  std::vector<double> axe;
  if (s.IsCylinder()) axe = s.CylinderParams();
  else if (s.IsCone()) axe = s.ConeParams();
  else if (s.IsTorus()) axe = s.TorusParams();
  else return repli;
  // The first loop that gives a clear answer decides. Empty loops, and points where the normal has
  // no radial part, pass the question to the next loop.
  for (auto loop = f.GetFirstLoop(); loop; loop = loop->GetNext()) {
    const auto edges = loop->GetEdges();
    if (edges.empty()) continue;
    const auto p = rt::Obj(edges[0]).GetCurveParams2();
    // The middle of the edge's parameter range is sampled, which keeps the reading away from the
    // vertices.
    const double t = (p.at(6) + p.at(7)) / 2;
    const auto ev = edges[0]->Evaluate(t);
    const auto n = s.EvaluateAtPoint(ev.at(0), ev.at(1), ev.at(2));
    const double k = f.FaceInSurfaceSense() ? 1.0 : -1.0;
    ClassRfPoint pied;
    pied.Project(ClassRfPoint(n.at(3), n.at(4), n.at(5)), ClassRfPoint(axe.at(0), axe.at(1), axe.at(2)),
                 ClassRfVect(axe.at(3), axe.at(4), axe.at(5)));
    // Dot product of the normal (items 0 to 2) with the vector from the axis to the point (items 3
    // to 5): positive when the normal points away from the axis. With the face in the surface's
    // sense that gives 1; against it, k turns the same value into -1.
    const double radial = (n.at(3) - pied.x) * n.at(0) + (n.at(4) - pied.y) * n.at(1) + (n.at(5) - pied.z) * n.at(2);
    if (std::fabs(radial) < 1e-12) continue;
    return k * radial > 0 ? 1 : -1;
  }
  return repli;
}

// The end of a wall of revolution worked out from its angle and its own radius, moved onto the
// vertex of the edge that ends it there: two walls of one cylinder written each with its own
// rounding (radii a micrometre apart) then meet at one point, their arcs each of one radius,
// and a chain of them closes where it started.
constexpr double kSommetProche = 1e-5;
ClassRfPoint AuSommet(const ClassRfPoint& polaire, const ClassRfPoint& sommet) {
  // Compared and returned in plan, with z at 0. Ends 3e-6 apart become the vertex; ends 2e-5 apart
  // keep the computed position.
  if (std::hypot(polaire.x - sommet.x, polaire.y - sommet.y) < kSommetProche) return ClassRfPoint(sommet.x, sommet.y, 0);
  return polaire;
}

// Direction of a plane wall at a part-frame point: Z x n with n the face's inward normal, so
// that the material lies on the right. An outer boundary then runs clockwise and a pocket
// counter-clockwise, the senses in which the bottom recognition hands them over and in which
// the profile writer's kind 2 and arc types (minus `concave`) put the tool on the open side.
ClassRfVect DirectionPlane(const std::shared_ptr<cad::Face>& face, const ClassRfPoint& Pp, bool avant) {
  auto& f = rt::Obj(face);
  auto surf = f.GetSurface();
  const auto ev = rt::Obj(surf).EvaluateAtPoint(Pp.x, Pp.y, Pp.z);
  ClassRfVect n;
  TransVecteurPG({ev.at(0), ev.at(1), ev.at(2)}, n);
  const bool sens = f.FaceInSurfaceSense();
  // The surface's normal in the face's sense points out of the material: forward n x Z in
  // the surface's sense, Z x n against it; backward the other way round.
  const bool zFoisN = avant ? !sens : sens;
  const auto d = zFoisN ? kZ.ProduitVectoriel(n) : n.ProduitVectoriel(kZ);
  return rt::Obj(d);
}

void Suite(const RfFace& suiv, const std::shared_ptr<cad::PartDoc>& part, bool avant) {
  // An empty name is how InitParoiVoisine says that the contour has closed, and also the state of
  // a record no candidate filled. Either way the recursion ends here.
  if (suiv->nomface.empty()) return;
  if (avant) {
    if (suiv->typeFace == 12) AjouteParoiPlaneSuivante(suiv, part);
    else AjouteParoiCylSuivante(suiv, part);
  } else {
    if (suiv->typeFace == 12) AjouteParoiPlanePrecedente(suiv, part);
    else AjouteParoiCylPrecedente(suiv, part);
  }
}

// The plane walk, forward or backward.
void ParoiPlane(const RfFace& recPtr, const std::shared_ptr<cad::PartDoc>& part, bool avant) {
  // The guard lives until this function returns, so it also spans the nested Suite call at the
  // end.
  GardeRecursion garde(tProfondeur, tLimite, part);
  auto& rec = rt::Obj(recPtr);
  // The heights start crossed so that the first edge replaces both, which presumes coordinates
  // within -10 to 10. dNext is the distance to the end retained so far, dLim the distance to the
  // nearest end of a non-vertical edge with p < 0.
  double zmin = 10.0, zmax = -10.0, dNext = 0, dLim = 10.0;
  ClassRfPoint T;
  bool trouve = false;
  auto face = FaceParNom(part, rec.nomface);
  // This end was fixed by InitParoiVoisine when the wall before was handled; the walk looks for
  // the opposite one.
  const ClassRfPoint& joint = avant ? *rec.ptmin : *rec.ptmax;
  ClassRfPoint Pp;
  TransPointGP(joint.x, joint.y, 0, Pp);
  const ClassRfVect d = DirectionPlane(face, Pp, avant);
  const double theta = d.AngleOX();
  const ClassRfPoint J(joint.x, joint.y, 0);
  auto voisin = NewRfFace();
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
    const bool outer = loop->IsOuter();
    for (const auto& edge : loop->GetEdges()) {
      auto adj = FaceAdjacente(face, edge);
      auto R = NewRfFace();
      // An unreadable neighbour on the outer loop ends the walk before this wall is added to the
      // chain. On an inner loop just that edge is passed over.
      if (!R->LireFace(adj, part, 0)) {
        if (outer) return;
        continue;
      }
      const int p = PositionRelative(face, adj, edge);
      ClassRfPoint A, B;
      const bool vertical = AnalyseArete(edge, A, B);
      // The minimum is taken from A and the maximum from B alone, so this relies on A being the
      // lower end. It must come before the z values are zeroed for the plan distances.
      if (A.z < zmin) zmin = A.z;
      if (B.z > zmax) zmax = B.z;
      A.z = 0;
      B.z = 0;
      bool cand = false;
      // A point is ahead when it is seen from the joint in the direction of travel and is not the
      // joint itself; points behind the joint fail the angle test.
      auto devant = [&](const ClassRfPoint& X) {
        return std::fabs(theta - J.Angle(X)) < kTol && J.Distance(X) > kTol;
      };
      if (devant(A)) {
        const double dA = J.Distance(A);
        if (vertical && p < 0) {
          // The nearest vertical edge with p < 0 wins: met at 0.05 and then 0.03, the end moves
          // back to 0.03; in the other order 0.05 is refused. Once one is found, edges with p > 0
          // no longer count.
          if (!trouve || dA < dNext + kTol) {
            dNext = dA;
            T = ClassRfPoint(A.x, A.y, 0);
            cand = true;
          }
          trouve = true;
        } else if (p > 0 && !trouve) {
          // Without such a stop the farthest point wins. The tolerance is subtracted so that a
          // vertical edge at the same distance as an end already retained from a horizontal edge
          // still gets in and supplies the neighbour.
          if (dA > dNext - kTol) {
            dNext = dA;
            T = ClassRfPoint(A.x, A.y, 0);
            cand = vertical;
          }
        } else if (p < 0) {
          if (dA < dLim) dLim = dA;
        }
      }
      if (!vertical && devant(B)) {
        const double dB = J.Distance(B);
        if (p > 0 && !trouve) {
          // Here the tolerance is added: a non-vertical edge must go clearly farther to move the
          // end, and it never names a neighbour.
          if (dB > dNext + kTol) {
            dNext = dB;
            T = ClassRfPoint(B.x, B.y, 0);
          }
        } else if (p < 0) {
          if (dB < dLim) dLim = dB;
        }
      }
      if (cand) {
        const ClassRfPoint& bout = avant ? *voisin->ptmin : *voisin->ptmax;
        // Two faces can meet the wall on the same vertical line, one above the other. The later
        // one replaces the one already held only when its bottom search returns 0; with a bottom,
        // or on a failure, the earlier one stays.
        if (!voisin->nomface.empty() && MemeXY(bout, T.x, T.y)) {
          auto brouillon = NewRfFace();
          if (RechercheFond(R, part, brouillon) != 0) continue;
        }
        InitParoiVoisine(voisin, adj, part, avant, T.x, T.y, recPtr);
      }
    }
  }
  // Example: an end at 0.04 with the foot edge also ending at 0.04 passes. If the foot edge stops
  // at 0.025, the wall is left out of the chain and the walk ends.
  if (J.Distance(T) - kTol > dLim) return;
  // When the contour closes, InitParoiVoisine has already written the link and emptied the
  // neighbour's name, so an empty name must not overwrite it.
  if (!voisin->nomface.empty()) (avant ? rec.FaceSuiv : rec.FacePrec) = voisin->nomface;
  rec.Etat = 0;
  rec.zmin = zmin;
  rec.zmax = zmax;
  if (avant) {
    *rec.ptmax = ClassRfPoint(T.x, T.y, 0);
    tChaine.Add(recPtr);
  } else {
    *rec.ptmin = ClassRfPoint(T.x, T.y, 0);
    // Inserting at the front keeps the list in contour order although this walk discovers the
    // walls in reverse.
    if (tChaine.Count() > 0) tChaine.Add(recPtr, rt::Before{1});
    else tChaine.Add(recPtr);
    if (!voisin->nomface.empty() && tEtatChainePrec == 0) tEtatChainePrec = 1;
  }
  // The wall must be in the chain, with both ends set, before going on: the next walls look it up
  // there to notice that the contour has closed.
  Suite(voisin, part, avant);
}

// The walk along a wall of revolution, forward or backward; `etape` follows the stages.
void ParoiCyl(const RfFace& recPtr, const std::shared_ptr<cad::PartDoc>& part, bool avant, int& etape) {
  // The stage number is passed by reference so that it survives an exception and the forward
  // wrapper can report how far the walk got.
  etape = 1;
  GardeRecursion garde(tProfondeur, tLimite, part);
  auto& rec = rt::Obj(recPtr);
  double zmin = 10.0, zmax = -10.0;
  ClassRfPoint T;
  auto face = FaceParNom(part, rec.nomface);
  const ClassRfPoint C(rec.ptc->x, rec.ptc->y, 0);
  const int cv = SensMarche(face, rec.concave);
  // 1 means that angles grow along the walk, -1 that they shrink. A convex wall (cv = 1) walked
  // forward gives -1, that is clockwise.
  const int sens = avant ? -cv : cv;
  double S = 0, cumul = 0, ref = 0;
  const ClassRfPoint& depart = avant ? *rec.ptmin : *rec.ptmax;
  auto voisin = NewRfFace();
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
    etape = 2;
    if (!loop->IsOuter()) continue;
    etape = 3;
    const auto edges = loop->GetEdges();
    etape = 4;
    if (edges.size() < 2) continue;
    for (size_t i = 0; i < edges.size(); ++i) {
      ClassRfPoint A, B, E, Cw = C;
      AnalyseAreteRevolution(edges[i], face, A, B, Cw, E);
      etape = 5;
      A.z = 0;
      B.z = 0;
      if (i == 0) ref = C.Angle(A);
      // E.y and E.z are angles relative to the start of the edge and E.x is what the edge adds to
      // the running total. This requires the edges in loop order, with all angles counted from the
      // first edge's A.
      const double a1 = cumul + E.y, a2 = cumul + E.z;
      cumul += E.x;
      if (sens == 1) {
        if (a1 > S) S = a1;
        if (a2 > S) S = a2;
      } else {
        if (a1 < S) S = a1;
        if (a2 < S) S = a2;
      }
    }
  }
  etape = 6;
  // First estimate of the far end: the extreme angle reached by the outer loop in the direction of
  // travel. The second pass may bring it nearer.
  T.Polar(C, S + ref, rec.r1);
  T.z = 0;
  S = C.AngleSommet(depart, T);
  // For a walk with shrinking angles the sweep is made negative: 3π/2 becomes -π/2.
  if (sens == -1) S -= k2Pi;
  // From here on angles count from the joint instead of the first edge, so S + ref remains a true
  // polar angle.
  ref = C.Angle(depart);
  // A zero sweep means that the far end falls back on the joint, so the wall is taken as a full
  // turn and not as an empty one.
  if (std::fabs(S) < kTol) S = sens * 2 * kPi;
  etape = 7;
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
    etape = 8;
    const bool outer = loop->IsOuter();
    const auto edges = loop->GetEdges();
    etape = 9;
    if (edges.size() < 2) continue;
    for (const auto& edge : edges) {
      etape = 10;
      auto adj = FaceAdjacente(face, edge);
      etape = 11;
      auto R = NewRfFace();
      etape = 12;
      if (!R->LireFace(adj, part, 0)) {
        if (outer) return;
        continue;
      }
      const int p = PositionRelative(face, adj, edge);
      etape = 13;
      // Leaves the remaining edges of this inner loop unread, not just this one.
      if (!outer && p > 0) break;
      ClassRfPoint A, B, E, Cw = C;
      const bool vertical = AnalyseAreteRevolution(edge, face, A, B, Cw, E);
      etape = 14;
      if (A.z < zmin) zmin = A.z;
      if (B.z > zmax) zmax = B.z;
      A.z = 0;
      B.z = 0;
      double a = C.AngleSommet(depart, A);
      if (sens == -1) a -= k2Pi;
      a += E.x;
      // Strictly past the joint and no farther than the current end. As S shrinks below, edges
      // beyond the new end drop out, so the nearest stop wins whatever the order of the edges. The
      // heights above were already taken from edges refused here.
      const bool dedans = sens == 1 ? (kTol < a && a < S + kTol) : (S - kTol < a && a < -kTol);
      if (!dedans) continue;
      bool cand = false;
      if (R->typeFace == 12 && vertical && p == 2) {
        S = a;
        cand = true;
      } else if (vertical) {
        // A vertical edge with p <= 0 stops the wall there. With p > 0 it does not shorten it and
        // supplies a neighbour just when it stands at the current end.
        if (p <= 0) {
          S = a;
          cand = true;
        } else if (std::fabs(a - S) < kTol) {
          cand = true;
        }
      } else if (R->typeFace > 12 && p < 0) {
        // Back to the angle at the start of this edge: going with growing angles, S = 1.5 and b =
        // 0.8 shorten the wall to 0.8.
        const double b = a - E.x;
        if ((sens == 1 && b < S) || (sens == -1 && b > S)) S = b;
      }
      T.Polar(C, S + ref, rec.r1);
      T.z = 0;
      // Snapped for candidates alone, because A is then the foot of the vertical edge at that end;
      // the neighbour starts from this same point.
      if (cand) T = AuSommet(T, A);
      etape = 15;
      if (cand) InitParoiVoisine(voisin, adj, part, avant, T.x, T.y, recPtr);
    }
  }
  etape = 16;
  // As in the plane walk, an empty name leaves the link that InitParoiVoisine may have written on
  // closing.
  if (!voisin->nomface.empty()) (avant ? rec.FaceSuiv : rec.FacePrec) = voisin->nomface;
  rec.Etat = 0;
  rec.zmin = zmin;
  rec.zmax = zmax;
  if (avant) {
    *rec.ptmax = ClassRfPoint(T.x, T.y, 0);
    tChaine.Add(recPtr);
  } else {
    *rec.ptmin = ClassRfPoint(T.x, T.y, 0);
    if (tChaine.Count() > 0) tChaine.Add(recPtr, rt::Before{1});
    else tChaine.Add(recPtr);
    if (!voisin->nomface.empty() && tEtatChainePrec == 0) tEtatChainePrec = 1;
  }
  etape = 17;
  Suite(voisin, part, avant);
}

}  // namespace

// A live reference to the calling thread's list, not a copy: the next AnalyseParois on that thread
// empties it.
ColFaces& colChaineParois() { return tChaine; }

// Gives the position counted from 1 of the first record with that name, or 0 when there is none;
// -1 is the failure value, which InitParoiVoisine tests for.
int ParoiExiste(const std::string& name) {
  return Trap("Vérification existance Paroi", -1, [&] {
    for (long i = 1; i <= tChaine.Count(); ++i)
      if (rt::Obj(tChaine.Item(i)).nomface == name) return static_cast<int>(i);
    return 0;
  });
}

// Prepares the record of the wall beyond the joint (x, y): 1 when filled, 0 with the name emptied
// when the walk must stop there. It may also write links into the current wall and into walls
// already in the chain.
int InitParoiVoisine(const RfFace& recPtr, const std::shared_ptr<cad::Face>& adj, const std::shared_ptr<cad::PartDoc>& part,
                     bool suivante, double x, double y, const RfFace& curPtr) {
  return Trap("Initialisation paroi suivante", -1, [&] {
    auto& rec = rt::Obj(recPtr);
    auto& cur = rt::Obj(curPtr);
    const std::string name = NommeFace(adj, part);
    const int k = ParoiExiste(name);
    if (k == -1) {
      rec.nomface.clear();
      return 0;
    }
    // The backward walk meeting a wall that the forward walk took closes the chain there: what
    // the forward walk went on to past it is cut off. A wall that the backward walk took itself
    // lies before the start (one face met again at another stretch, as a plate's end face under
    // a rib's end and beside it): cutting after it would drop the wall picked and all that was
    // walked forward from it. It is met as the forward walk meets a wall it took before.
    long depart = 0;
    // Compared by pointer, not by name, since one face can have several records. Stays 0 while the
    // picked wall is not yet in the chain.
    for (long i = 1; i <= tChaine.Count() && depart == 0; ++i)
      if (tChaine.Item(i) == tDepart) depart = i;
    if (k >= 1) {
      // Example: in a chain of 6 with the wall met at position 4, positions 5 and 6 go. Its end is
      // then moved to the joint, which makes the closing test below succeed.
      if (!suivante && tEtatChainePrec == 1 && k >= depart) {
        while (tChaine.Count() > k) tChaine.Remove(k + 1);
        tEtatChainePrec = -1;
        auto& W = rt::Obj(tChaine.Item(k));
        W.FaceSuiv = cur.nomface;
        *W.ptmax = ClassRfPoint(x, y, 0);
      }
      auto& W = rt::Obj(tChaine.Item(k));
      // The contour closes only if the joint is one of that wall's ends. Otherwise the same face
      // is met on another stretch and gets a second record under the same name.
      if (MemeXY(*W.ptmax, x, y) || MemeXY(*W.ptmin, x, y)) {
        if (suivante) {
          W.FacePrec = cur.nomface;
          cur.FaceSuiv = W.nomface;
        } else {
          W.FaceSuiv = cur.nomface;
          cur.FacePrec = W.nomface;
        }
        rec.nomface.clear();
        return 0;
      }
    }
    rec.nomface = name;
    rec.Etat = 0;
    rec.idProfil = Global().NumProfil;
    rec.profil = 1;
    // Sets the one end known so far; the walk along this wall works out the other.
    if (suivante) {
      rec.FacePrec = cur.nomface;
      *rec.ptmin = ClassRfPoint(x, y, 0);
    } else {
      rec.FaceSuiv = cur.nomface;
      *rec.ptmax = ClassRfPoint(x, y, 0);
    }
    auto& a = rt::Obj(adj);
    auto surf = a.GetSurface();
    if (rt::Obj(surf).IsPlane()) {
      rec.typeFace = 12;
      rec.concave = 0;
      TransVecteurPG(a.normal(), *rec.Vect);
    } else {
      // Anything but a plane is stored as type 21, with axis point, axis direction and radius at
      // items 0 to 2, 3 to 5 and 6.
      rec.typeFace = 21;
      const auto cp = surf->CylinderParams();
      TransVecteurPG({cp.at(3), cp.at(4), cp.at(5)}, *rec.Vect);
      *rec.ptc = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
      rec.r1 = cp.at(6);
      // The walk uses this value just as the fallback of SensMarche, which reads the turning sense
      // from the normal.
      rec.concave = a.FaceInSurfaceSense() ? -1 : 1;
    }
    return 1;
  });
}

// Looks for the highest face of type 10 at the foot of the wall and fills fondPtr with it. Returns
// 1 when found, 0 when there is none and -1 on failure.
int RechercheFond(const RfFace& facePtr, const std::shared_ptr<cad::PartDoc>& part, const RfFace& fondPtr) {
  return Trap("Recherche d'un fond", -1, [&] {
    auto& g = Global();
    auto& fond = rt::Obj(fondPtr);
    fond.typeFace = 10;
    *fond.Vect = ClassRfVect(0, 0, 1);
    // Starting point for keeping the highest: with bottoms at -0.02 and -0.005, -0.005 is retained
    // in either order.
    fond.ptc->z = -10.0;
    bool trouve = false;
    auto prend = [&](const ClassRfFace& R) {
      *fond.ptc = *R.ptc;
      fond.nomface = R.nomface;
      fond.zmin = R.ptc->z;
      trouve = true;
    };
    auto face = FaceParNom(part, rt::Obj(facePtr).nomface);
    for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
      for (const auto& edge : loop->GetEdges()) {
        auto adj = FaceAdjacente(face, edge);
        ClassRfFace R;
        if (!R.LireFace(adj, part, 0)) continue;
        const int p = PositionRelative(face, adj, edge);
        if (p < 0 && R.typeFace == 10 && R.ptc->z > fond.ptc->z) {
          prend(R);
        } else if (R.ptc->z > fond.ptc->z && p == -2 && R.typeFace == 23 && R.concave == -1) {
          // The bottom may be separated from the wall by one intermediate face, so that face's own
          // neighbours are tried as well, one step deep.
          for (auto l2 = adj->GetFirstLoop(); l2; l2 = l2->GetNext()) {
            for (const auto& e2 : l2->GetEdges()) {
              auto adj2 = FaceAdjacente(adj, e2);
              ClassRfFace R2;
              if (R2.LireFace(adj2, part, 0) && R2.typeFace == 10 && R2.ptc->z > fond.ptc->z) prend(R2);
            }
          }
        }
      }
    }
    if (!trouve) return 0;
    // This changes shared state: while colParois holds exactly one record, a successful search
    // advances the profile number, including the trial searches made by the plane walk.
    if (g.colParois.Count() == 1) g.NumProfil = Inc16(g.NumProfil);
    fond.idProfil = g.NumProfil;
    return 1;
  });
}

void AjouteParoiPlaneSuivante(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part) {
  TrapVoid("Ajouter paroi plane suivante", [&] { ParoiPlane(rec, part, true); });
}

void AjouteParoiPlanePrecedente(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part) {
  TrapVoid("Ajouter paroi plane précédente", [&] { ParoiPlane(rec, part, false); });
}

void AjouteParoiCylSuivante(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part) {
  int etape = 0;
  // The nested walls go through their own wrapper, and this wall joins the chain before them. A
  // failure further along therefore leaves the walls already added in place.
  try {
    ParoiCyl(rec, part, true, etape);
  } catch (const std::exception& e) {
    rt::ErrorBox("Ajouter paroi cylindrique suivante - Erreur=" + std::to_string(etape), Describe(e));
  }
}

void AjouteParoiCylPrecedente(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part) {
  int etape = 0;
  TrapVoid("Ajouter paroi cylindrique précédente", [&] { ParoiCyl(rec, part, false, etape); });
}

// Returns 1 when the chain was built, the bottom analysis's result when its walls span several
// profiles, and a negative value on failure. The picked wall is measured first, then the chain
// runs forward and, if still open, backward.
std::int16_t AnalyseParois(const RfFace& facePtr, const std::shared_ptr<cad::PartDoc>& part) {
  return Trap("Analyse parois", std::int16_t(-1), [&]() -> std::int16_t {
    auto& g = Global();
    auto& face = rt::Obj(facePtr);
    while (tChaine.Count() >= 1) tChaine.Remove(1);
    tEtatChainePrec = 0;
    // Must be set before any walk, as InitParoiVoisine locates the picked wall in the chain by
    // this pointer.
    tDepart = facePtr;
    auto fond = NewRfFace();
    const int r = RechercheFond(facePtr, part, fond);
    if (r == 1) {
      const int resultat = AnalyseFond(fond, part, 0);
      g.ZFond = fond->ptc->z;
      std::int16_t reference = 0;
      for (const auto& rec : g.colParois) {
        if (reference == 0) reference = rec->idProfil;
        // More than one profile number among the walls: the bottom's result stands and no chain is
        // walked.
        if (rec->idProfil != reference) return To16(resultat);
      }
      g.NumProfil = reference;
    } else if (r < 0) {
      return To16(r);
    }
    double zmin = 10.0, zmax = -10.0;
    auto f = FaceParNom(part, face.nomface);
    auto surf = f->GetSurface();
    const bool plan = rt::Obj(surf).IsPlane();
    auto prec = NewRfFace(), suiv = NewRfFace();
    ClassRfPoint debut, fin, F, C;
    double dDebut = 10, dFin = 10;
    const int cv = plan ? 0 : SensMarche(f, face.concave);
    for (auto loop = f->GetFirstLoop(); loop; loop = loop->GetNext()) {
      if (!loop->IsOuter() && face.typeFace != 30) continue;
      const auto edges = loop->GetEdges();
      double aMax = 0, aMin = 0, cumul = 0, ref = 0;
      if (plan) {
        if (edges.empty()) continue;
        face.concave = 0;
        const auto p0 = rt::Obj(edges[0]).GetCurveParams2();
        const ClassRfPoint P(p0.at(0), p0.at(1), p0.at(2));
        const ClassRfVect d = DirectionPlane(f, P, true);
        const ClassRfPoint Q = VersGeneral(P.x, P.y, P.z);
        debut = Q;
        fin = Q;
        // A reference point 10 behind the wall, so that distances from it rank points along the
        // direction of travel: the first vertex is at 10, a point 0.03 further on at 10.03. Hence
        // the starting value 10 for both distances.
        F = ClassRfPoint(Q.x - 10 * d.vx, Q.y - 10 * d.vy, 0);
        dDebut = 10;
        dFin = 10;
      } else {
        C = ClassRfPoint(face.ptc->x, face.ptc->y, 0);
      }
      // Needs its own pass, since the loop below must know about all the edges before it decides
      // on the first. Reading stops at the first neighbour that succeeds.
      bool aucuneLue = true;
      for (const auto& edge : edges) {
        ClassRfFace voisine;
        aucuneLue = aucuneLue && !voisine.LireFace(FaceAdjacente(f, edge), part, 0);
      }
      for (size_t i = 0; i < edges.size(); ++i) {
        const auto& edge = edges[i];
        auto adj = FaceAdjacente(f, edge);
        ClassRfFace brouillon;
        // A plane none of whose edges has a neighbour of a kind read here (the flat end of a round
        // boss, ringed by a cone or a spline) has no wall to walk on to, but its edges still bound
        // it: their ends and heights are the wall's.
        const bool lue = brouillon.LireFace(adj, part, 0);
        if (!lue && !(plan && aucuneLue)) continue;
        bool flagMin = false, flagMax = false;
        ClassRfPoint A, B;
        if (plan) {
          const bool vertical = AnalyseArete(edge, A, B);
          if (A.z < zmin) zmin = A.z;
          if (B.z > zmax) zmax = B.z;
          A.z = 0;
          B.z = 0;
          if (!vertical) {
            for (const ClassRfPoint* X : {&A, &B}) {
              const double dx = F.Distance(*X);
              // A non-vertical edge that clearly pushes the end outwards also drops the neighbour
              // found at the former end, which now lies inside the wall.
              if (dx < dDebut - kTol) {
                dDebut = dx;
                debut = ClassRfPoint(X->x, X->y, 0);
                prec->nomface.clear();
              }
            }
            for (const ClassRfPoint* X : {&A, &B}) {
              const double dx = F.Distance(*X);
              if (dx > dFin + kTol) {
                dFin = dx;
                fin = ClassRfPoint(X->x, X->y, 0);
                suiv->nomface.clear();
              }
            }
          } else {
            for (const ClassRfPoint* X : {&A, &B}) {
              const double dx = F.Distance(*X);
              // Vertical edges win ties, unlike the others: one standing at the end already
              // retained still sets the flag and provides the neighbour there.
              if (dx < dDebut + kTol) {
                dDebut = dx;
                debut = *X;
                flagMin = true;
              }
            }
            for (const ClassRfPoint* X : {&A, &B}) {
              const double dx = F.Distance(*X);
              if (dx > dFin - kTol) {
                dFin = dx;
                fin = *X;
                flagMax = true;
              }
            }
            if (flagMin && lue) InitParoiVoisine(prec, adj, part, false, debut.x, debut.y, facePtr);
            if (flagMax && lue) InitParoiVoisine(suiv, adj, part, true, fin.x, fin.y, facePtr);
          }
          continue;
        }
        ClassRfPoint E, Cw = C;
        const bool vertical = AnalyseAreteRevolution(edge, f, A, B, Cw, E);
        if (A.z < zmin) zmin = A.z;
        if (B.z > zmax) zmax = B.z;
        if (i == 0) ref = C.Angle(A);
        A.z = 0;
        B.z = 0;
        const double a1 = cumul + E.y, a2 = cumul + E.z;
        cumul += E.x;
        if (!vertical) {
          for (const double a : {a1, a2}) {
            if (a > aMax + kTol) {
              aMax = a;
              flagMax = true;
            }
          }
          for (const double a : {a1, a2}) {
            if (a < aMin - kTol) {
              aMin = a;
              flagMin = true;
            }
          }
          // With cv = 1 the wall starts at its greatest angle and ends at its smallest; with cv =
          // -1 it is the reverse. An arc from 0 to π/2 with cv = 1 thus starts at π/2 + ref and
          // ends at ref.
          if ((cv == -1 && flagMin) || (cv == 1 && flagMax)) prec->nomface.clear();
          else if ((cv == 1 && flagMin) || (cv == -1 && flagMax)) suiv->nomface.clear();
          if (cv == -1 && flagMin) debut.Polar(C, aMin + ref, face.r1);
          else if (cv == 1 && flagMin) fin.Polar(C, aMin + ref, face.r1);
          if (cv == 1 && flagMax) debut.Polar(C, aMax + ref, face.r1);
          else if (cv == -1 && flagMax) fin.Polar(C, aMax + ref, face.r1);
        } else {
          for (const double a : {a1, a2}) {
            // Same tie rule as for the plane: the tolerance lets a vertical edge at the current
            // extreme name the neighbour.
            if (a > aMax - kTol) {
              aMax = a;
              flagMax = true;
            }
          }
          for (const double a : {a1, a2}) {
            if (a < aMin + kTol) {
              aMin = a;
              flagMin = true;
            }
          }
          if (cv == -1 && flagMin) {
            debut.Polar(C, aMin + ref, face.r1);
            debut = AuSommet(debut, A);
            InitParoiVoisine(prec, adj, part, false, debut.x, debut.y, facePtr);
          } else if (cv == 1 && flagMin) {
            fin.Polar(C, aMin + ref, face.r1);
            fin = AuSommet(fin, A);
            InitParoiVoisine(suiv, adj, part, true, fin.x, fin.y, facePtr);
          }
          if (cv == 1 && flagMax) {
            debut.Polar(C, aMax + ref, face.r1);
            debut = AuSommet(debut, A);
            InitParoiVoisine(prec, adj, part, false, debut.x, debut.y, facePtr);
          } else if (cv == -1 && flagMax) {
            fin.Polar(C, aMax + ref, face.r1);
            fin = AuSommet(fin, A);
            InitParoiVoisine(suiv, adj, part, true, fin.x, fin.y, facePtr);
          }
        }
      }
    }
    if (!suiv->nomface.empty()) face.FaceSuiv = suiv->nomface;
    if (!prec->nomface.empty()) face.FacePrec = prec->nomface;
    face.profil = 1;
    face.Etat = 1;
    face.idProfil = g.NumProfil;
    face.zmin = zmin;
    face.zmax = zmax;
    if (face.typeFace == 30 && std::fabs(face.ptc->z - zmin) > kTol) {
      // Brings the radius down to the lowest level: with the centre 0.01 above zmin and R3 = π/4,
      // it grows by 0.01. The radius must be computed before the centre's z is overwritten.
      face.r1 = (face.ptc->z - zmin) * std::tan(face.R3) + face.r1;
      face.ptc->z = zmin;
    }
    if (face.typeFace == 30 || face.typeFace == 20) {
      // These types are treated as full circles, so both ends are the same point, at angle 0.
      debut = ClassRfPoint(C.x + face.r1, C.y, 0);
      fin = debut;
    }
    *face.ptmax = ClassRfPoint(fin.x, fin.y, 0);
    *face.ptmin = ClassRfPoint(debut.x, debut.y, 0);
    // Added with its ends already set, so that the forward walk can recognise it and close on it.
    tChaine.Add(facePtr);
    Suite(suiv, part, true);
    // If the last wall ends where the picked one begins, the forward walk has gone all the way
    // round and there is nothing left to walk backward.
    if (!prec->nomface.empty() && tChaine.Item(tChaine.Count())->ptmax->Distance(*face.ptmin) < kTol)
      prec->nomface.clear();
    if (!prec->nomface.empty()) {
      // InitParoiVoisine cuts the chain only in state 1, so this has to precede the backward walk.
      if (tEtatChainePrec == 0) tEtatChainePrec = 1;
      Suite(prec, part, false);
      const auto& dernier = rt::Obj(tChaine.Item(tChaine.Count()));
      if (dernier.ptmax->Distance(*tChaine.Item(1)->ptmin) < kTol) {
        // A closed chain is rotated until the picked wall comes first: P2, P1, D, S1 becomes D,
        // S1, P2, P1 after two turns. An open chain keeps its order, as rotating it would join two
        // ends that do not meet. The count bounds the loop.
        for (long n = 0; tChaine.Item(1)->nomface != face.nomface && n < tChaine.Count(); ++n) {
          auto premier = tChaine.Item(1);
          tChaine.Add(premier);
          tChaine.Remove(1);
        }
      }
    }
    for (const auto& rec : tChaine) {
      // With a bottom the walls go to the contour list, apart from those of the bottom analysis;
      // without one they go to colParois itself.
      if (r == 1) {
        // Down to the bottom, or to where the round at its foot begins (as the bottom's walls).
        rec->zmin = BasDeParoi(FaceParNom(part, rec->nomface), part, g.ZFond);
        g.colParoisContour.Add(rec);
      } else {
        g.colParois.Add(rec);
      }
    }
    return 1;
  });
}

}  // namespace forme
