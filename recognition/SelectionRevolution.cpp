// Turning profiles: the faces of revolution joined to the picked face through circles about
// the turning axis, each with the ends of its generating line in the (radius, Z) half-plane,
// chained, oriented and trimmed to the stretch that holds the picked face.
#include <algorithm>
#include <cmath>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

// Full distance between the points and strictly below kTol, so two ends count as joined only when
// both their radius and their height agree.
bool Touche(const ClassRfPoint& a, const ClassRfPoint& b) { return a.Distance(b) < kTol; }
bool Egal(double a, double b) { return std::fabs(a - b) < kTol; }

// The point of the face closest to 10 m along +Z (sens 1) or -Z (-1) of the analysis frame,
// in that frame.
ClassRfPoint PointExtreme(const std::shared_ptr<cad::Face>& face, int sens) {
  // Entries 2, 5 and 8 give the frame's Z direction in model space. The target is built and
  // queried in model coordinates, measured from the model origin, and only the answer is converted
  // to the analysis frame.
  const auto& X = Global().XformComposant;
  const double k = 10.0 * sens;
  const auto q = rt::Obj(face).GetClosestPointOn(k * X.at(2), k * X.at(5), k * X.at(8));
  return VersGeneral(q.at(0), q.at(1), q.at(2));
}

double RayonDe(const ClassRfPoint& P) { return std::sqrt(P.x * P.x + P.y * P.y); }

bool SurAxe(const ClassRfPoint& C) { return std::fabs(C.x) <= kTol && std::fabs(C.y) <= kTol; }

// Only the order of the records changes; the ends stored inside each one stay as they were, so
// ptmin is still the end at zmin.
void Inverse(ColFaces& col) { std::reverse(col.raw().begin(), col.raw().end()); }

// A torus whose minor radius exceeds its major one crosses its axis: in the half-plane of a
// face, its tube's circle is centred either at the major radius or across the axis at minus it
// (the dome of a screw head). The face's own points tell which: its widest edge point lies on
// that circle. From then on `r1` is the signed radius of the face's arc centre, which the
// radii at its ends and the written profile take. A ring torus, or a face whose points all lie
// on the axis, keeps its positive radius.
void CoteDuTore(ClassRfFace& rec, const ClassRfPoint& large) {
  // Taking the absolute value first makes a second pass over the same record start again from the
  // positive radius instead of a sign left by the first.
  const double R = std::fabs(rec.r1);
  rec.r1 = R;
  if (!(R < rec.R3) || large.x <= kTol) return;
  const double dz = large.z - rec.ptc->z;
  // Both distances measure how far the widest point is from the tube circle. With R 2, R3 5 and a
  // widest point at radius 3 level with the centre, `ici` is |1 - 5| = 4 and `enFace` is |5 - 5| =
  // 0, so r1 becomes -2.
  const double ici = std::fabs(std::hypot(large.x - R, dz) - rec.R3);
  const double enFace = std::fabs(std::hypot(large.x + R, dz) - rec.R3);
  if (enFace < ici) rec.r1 = -R;
}

}  // namespace

// ---- extremes of one face ----------------------------------------------------------------

void ExtremesFaceRevolution(const std::shared_ptr<cad::Face>& face, const RfFace& recPtr,
                            const std::shared_ptr<cad::PartDoc>& doc, double Rayon) {
  // The counter exists for the error box, which reports the last stage reached. The ends and
  // zmin/zmax are written only after all stages, so an exception leaves them as they were on
  // entry.
  int step = 0;
  try {
    auto& rec = rt::Obj(recPtr);
    const int tf = rec.typeFace;
    double ZBas = 1000, ZHaut = -1000;
    double RayonBas = Rayon, RayonHaut = Rayon;
    // -1000 means that no circle led to this face, so the radii start from opposite bounds and the
    // edges narrow them. Otherwise both start at the radius of the circle the walk came through.
    if (Rayon == -1000) {
      RayonHaut = 0;
      RayonBas = 1000;
    }
    bool BoucleSansArete = false, AbaisseNegative = false;
    ClassRfPoint CentreCercleAxe;
    // The edge point farthest from the axis, in (radius, 0, Z): it tells on which side of the
    // axis a torus face's generating arc is centred.
    ClassRfPoint Large(-1, 0, 0);
    auto large = [&](const ClassRfPoint& P, double r) {
      if (r > Large.x) Large = ClassRfPoint(r, 0, P.z);
    };
    step = 1;
    auto loop = rt::Obj(face).GetFirstLoop();
    while (loop) {
      step = 2;
      step = 3;
      const auto edges = loop->GetEdges();
      step = 4;
      // A loop without edges has no end points to read. On these types the flag later allows the
      // face to be extended as far as the axis.
      if (!BoucleSansArete && edges.empty() && tf > 139) BoucleSansArete = true;
      for (const auto& edge : edges) {
        step = 5;
        auto N = FaceAdjacente(face, edge);
        step = 6;
        // Read for its name only: a neighbour without one gets it here.
        ClassRfFace scratch;
        scratch.LireFace(N, doc, 0);
        step = 7;
        const bool positive = PositionRelative(face, N, edge) > 0;
        step = 8;
        auto curve = rt::Obj(edge).GetCurve();
        step = 9;
        const auto p = edge->GetCurveParams2();
        const auto S = VersGeneral(p.at(0), p.at(1), p.at(2));
        const auto E = VersGeneral(p.at(3), p.at(4), p.at(5));
        const double rS = RayonDe(S), rE = RayonDe(E);
        step = 10;
        // From type 130 up, the radius belongs to the lowest point and moves together with it. The
        // strict comparison keeps the first point met at a given height. Below 130 only Z is
        // followed here and the radii are settled elsewhere.
        auto zRange = [&](const ClassRfPoint& P, double r) {
          if (P.z < ZBas) {
            ZBas = P.z;
            if (tf > 129) RayonBas = r;
          }
        };
        auto zRangeHaut = [&](const ClassRfPoint& P, double r) {
          if (P.z > ZHaut) {
            ZHaut = P.z;
            if (tf > 129) RayonHaut = r;
          }
        };
        large(S, rS);
        large(E, rE);
        zRange(S, rS);
        zRange(E, rE);
        zRangeHaut(S, rS);
        zRangeHaut(E, rE);
        step = 11;
        bool Abaisse = false, Monte = false, AEchantillonner = false;
        const int id = rt::Obj(curve).Identity();
        if (id == 3001) {
          step = 12;
          // On these faces RayonBas and RayonHaut are the inner and outer radii, whatever the
          // height. `Abaisse` and `Monte` record which of the two this edge has just moved.
          if (tf < 120) {
            for (const double r : {rS, rE})
              if (r > RayonHaut + kTol) {
                RayonHaut = r;
                Monte = true;
              }
            for (const double r : {rS, rE})
              if (r < RayonBas - kTol) {
                RayonBas = r;
                Abaisse = true;
              }
            if ((Abaisse && positive) || (Monte && !positive)) {
              const ClassRfPoint O(0, 0, 0), P1(S.x, S.y, 0), P2(E.x, E.y, 0);
              ClassRfPoint Fp;
              Fp.Project(O, P1, ClassRfVect(P2.x - P1.x, P2.y - P1.y, 0));
              if (std::fabs(O.Angle(Fp) - O.Angle(P1)) < kTol) {
                const double d = O.Distance(Fp);
                if (d < RayonBas && Abaisse) RayonBas = d;
                if (d < RayonHaut && Monte) RayonHaut = d;
              }
            }
            // A straight edge whose both ends lie on the face's outer circle (a chord along a
            // slot or a flat across the end face) comes nearest to the axis between them: the
            // face reaches in that far, not only to its ends. Read from its ends alone, each
            // half of an end face split by a slot was a ring of no width at its rim.
            {
              const double ex = E.x - S.x, ey = E.y - S.y, l2 = ex * ex + ey * ey;
              if (l2 > 0) {
                // u is the position along the edge of the point nearest the axis, clamped so that
                // it stays on the edge. From (-3, 4) to (3, 4) both ends are at radius 5, u is
                // 18/36 = 0.5 and d is 4. The test on l2 avoids a division by zero when the edge
                // has no extent across the axis.
                const double u = std::clamp(-(S.x * ex + S.y * ey) / l2, 0.0, 1.0);
                const double d = std::hypot(S.x + u * ex, S.y + u * ey);
                if (d < RayonBas - kTol) RayonBas = d;
              }
            }
          }
        } else if (id == 3002) {
          step = 13;
          const auto cp = curve->CircleParams();
          const auto C = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
          // A circle centred on the axis has one radius all round, so it can be read directly. One
          // centred elsewhere varies in distance from the axis and has to be sampled.
          if (SurAxe(C)) {
            const double R = cp.at(6);
            if (tf >= 120 && tf <= 129) {
              RayonBas = RayonHaut = R;
            } else if (tf < 120) {
              // The centre is kept in model coordinates, not in the analysis frame, because the
              // closest-point query after the loops works in model coordinates.
              CentreCercleAxe = ClassRfPoint(cp.at(0), cp.at(1), cp.at(2));
              if (R > RayonHaut) RayonHaut = R;
              if (R < RayonBas) {
                RayonBas = R;
                Abaisse = true;
              }
            }
          } else {
            AEchantillonner = true;
          }
        } else {
          AEchantillonner = true;
        }
        step = 14;
        if (AEchantillonner) {
          const auto pts = DiscretiserArete(edge, 0.0001, 0.001);
          // The points come as a flat list of x, y, z triples; the bound on k + 2 ignores an
          // incomplete triple and copes with an empty list.
          for (size_t k = 0; k + 2 < pts.size(); k += 3) {
            const auto P = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
            const double r = RayonDe(P);
            large(P, r);
            if (tf >= 120) {
              zRange(P, r);
              zRangeHaut(P, r);
            } else {
              if (r > RayonHaut) RayonHaut = r;
              if (r < RayonBas) {
                RayonBas = r;
                Abaisse = true;
              }
            }
          }
        }
        // Remembers that an edge with a non-positive relative position brought the inner radius
        // down, which rules out the test for a full disc below.
        if (Abaisse && !positive) AbaisseNegative = true;
      }
      step = 15;
      loop = loop->GetNext();
    }
    step = 16;
    if (tf == 120 || tf == 121) {
      step = 17;
      RayonBas = RayonHaut = rec.r1;
    } else if (tf < 120) {
      step = 18;
      // If the point of the face nearest to the circle's centre is the centre itself, the face
      // covers the axis and its inner radius is 0. After an entry circle this is tried only if
      // that circle is still the outer radius: coming in at 3 on a ring that reaches 5 skips it.
      if (!AbaisseNegative && (Rayon == -1000 || Egal(RayonHaut, Rayon))) {
        const auto& c = CentreCercleAxe;
        const auto q = rt::Obj(face).GetClosestPointOn(c.x, c.y, c.z);
        if (Egal(q.at(0), c.x) && Egal(q.at(1), c.y) && Egal(q.at(2), c.z)) RayonBas = 0;
      }
    } else if (tf >= 130 && tf <= 139) {
      step = 19;
      const double t = std::tan(rec.R3);
      const int s = rt::Sgn(rec.Vect->vz);
      if (tf == 132) {
        step = 20;
        // The cone narrows along s. With r1 2 at height 0, tan 0.5 and s 1, the apex is at 0 + 2 /
        // 0.5 = 4. An angle whose tangent is near zero falls back on the centre's height rather
        // than dividing by it.
        const double apex = std::fabs(t) < kTol ? rec.ptc->z : rec.ptc->z + s * rec.r1 / t;
        if (s == 1) {
          ZHaut = apex;
          RayonHaut = 0;
        } else {
          ZBas = apex;
          RayonBas = 0;
        }
      } else {
        step = 21;
        // Radius at a given height from the radius r1 at the centre: with s 1, r1 2, tan 0.5 and
        // the centre at 0, height 2 gives |2 - 2 * 0.5| = 1. The absolute value covers s = -1,
        // where the sum comes out negative.
        RayonHaut = std::fabs(s * rec.r1 + (rec.ptc->z - ZHaut) * t);
        RayonBas = std::fabs(s * rec.r1 + (rec.ptc->z - ZBas) * t);
      }
    } else if (tf >= 140) {
      const bool sphere = tf > 149;
      // Must come before the radii at the ends are computed, since they are measured from the
      // signed r1 that this call settles.
      if (!sphere) CoteDuTore(rec, Large);
      step = 22;
      const auto Qh = PointExtreme(face, 1);
      if (Qh.z > ZHaut + kTol) {
        step = 23;
        // A torus is carried to the axis only if its tube is larger than r1 and a loop has no
        // edges. With R3 5 and r1 3 its circle meets the axis sqrt(25 - 9) = 4 above the centre.
        if ((rec.r1 < rec.R3 && BoucleSansArete) || sphere) {
          RayonHaut = 0;
          ZHaut = std::fabs(Qh.x) < kTol ? Qh.z : rec.ptc->z + std::sqrt(rec.R3 * rec.R3 - rec.r1 * rec.r1);
        }
      }
      if (sphere) {
        step = 24;
        // Half-chord of the sphere at that height: radius 5 taken 3 above the centre gives 4. A
        // negative value means the height is at or past the pole, and the radius is then 0.
        const double x = rec.r1 * rec.r1 - (rec.ptc->z - ZHaut) * (rec.ptc->z - ZHaut);
        RayonHaut = x < 0 ? 0 : std::sqrt(x);
      } else {
        step = 25;
        // At one height the tube circle has two radii, and the one read from the edges picks the
        // side. With r1 10, R3 5 and an end 3 from the centre, the root is 4, giving 14 on the
        // outer side or 6 on the inner. Past the tube's top the radius is r1.
        const double x = rec.R3 * rec.R3 - (rec.ptc->z - ZHaut) * (rec.ptc->z - ZHaut);
        if (x < 0) RayonHaut = rec.r1;
        else RayonHaut = RayonHaut > rec.r1 ? rec.r1 + std::sqrt(x) : rec.r1 - std::sqrt(x);
      }
      step = 26;
      const auto Qb = PointExtreme(face, -1);
      if (Qb.z < ZBas - kTol) {
        step = 27;
        if ((rec.r1 < rec.R3 && BoucleSansArete) || sphere) {
          RayonBas = 0;
          ZBas = std::fabs(Qb.x) < kTol ? Qb.z : rec.ptc->z - std::sqrt(rec.R3 * rec.R3 - rec.r1 * rec.r1);
        }
      }
      if (sphere) {
        step = 28;
        const double x = rec.r1 * rec.r1 - (rec.ptc->z - ZBas) * (rec.ptc->z - ZBas);
        RayonBas = x < 0 ? 0 : std::sqrt(x);
      } else {
        step = 29;
        const double x = rec.R3 * rec.R3 - (rec.ptc->z - ZBas) * (rec.ptc->z - ZBas);
        if (x < 0) RayonBas = rec.r1;
        else if (RayonBas > rec.r1) {
          step = 30;
          RayonBas = rec.r1 + std::sqrt(x);
        } else {
          step = 31;
          RayonBas = rec.r1 - std::sqrt(x);
        }
      }
    }
    step = 32;
    // From type 120 up, ptmax is the upper end and may have the smaller radius. Below 120, ptmin
    // carries the inner radius and ptmax the outer one.
    rec.zmax = ZHaut;
    rec.zmin = ZBas;
    *rec.ptmax = ClassRfPoint(RayonHaut, 0, ZHaut);
    *rec.ptmin = ClassRfPoint(RayonBas, 0, ZBas);
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche des extrêmes d'une face de révolution - erreur=" + std::to_string(step), Describe(e));
  }
}

// ---- torus quadrant split ----------------------------------------------------------------

bool QuadranTore(const RfFace& recPtr, const std::shared_ptr<cad::Face>& face, RfFace& q1, RfFace& q2) {
  // Cuts the record where its arc passes the top or bottom of the tube. The record keeps the
  // middle stretch, and the cut pieces go out through q1 and q2; a pointer left empty means no cut
  // on that side. False means that neither end of the face touches an end of a non-empty chain.
  try {
    auto& rec = rt::Obj(recPtr);
    auto& chaine = Global().colParoisCont;
    const auto T = PointExtreme(face, 1);
    const auto B = PointExtreme(face, -1);
    // A cut is needed only if the face reaches the tube's top while its own end lies elsewhere.
    // With the centre at 10 and R3 2, a face reaching 12 whose end is at 11 is cut; one that ends
    // at 12 is not.
    const bool haut = Egal(T.z - rec.ptc->z, rec.R3) && std::fabs(rec.ptmax->z - T.z) > kTol;
    const bool bas = Egal(B.z - rec.ptc->z, -rec.R3) && std::fabs(rec.ptmin->z - B.z) > kTol;
    bool sens = true;
    if (chaine.Count() > 0) {
      const auto& first = rt::Obj(chaine.Item(1));
      const auto& last = rt::Obj(chaine.Item(chaine.Count()));
      auto toucheRec = [](const ClassRfPoint& P, const ClassRfFace& r) {
        return Touche(P, *r.ptmin) || Touche(P, *r.ptmax);
      };
      // The same rule at either end: the piece cut from the end that touches the chain goes
      // to the out-record the face analysis puts next to the chain.
      if (toucheRec(*rec.ptmin, first)) sens = true;
      else if (toucheRec(*rec.ptmax, first)) sens = false;
      else if (toucheRec(*rec.ptmin, last)) sens = true;
      else if (toucheRec(*rec.ptmax, last)) sens = false;
      else return false;
    }
    // The ends are left for the caller to fill. The piece carries the face's name, so Doublon does
    // not take it for a second face on the same surface.
    auto piece = [&]() {
      auto p = NewRfFace();
      // The pieces keep the face's side, so their arcs run the way the face does.
      p->concave = rec.concave;
      p->Etat = rec.Etat;
      p->FacePrec = rec.FacePrec;
      p->FaceSuiv = rec.FaceSuiv;
      p->idProfil = rec.idProfil;
      p->nomface = rec.nomface;
      p->profil = rec.profil;
      p->typeFace = rec.typeFace;
      *p->ptc = ClassRfPoint(rec.ptc->x, 0, rec.ptc->z);
      p->r1 = rec.r1;
      p->R3 = rec.R3;
      *p->Vect = ClassRfVect(0, 0, 1);
      return p;
    };
    if (haut) {
      // The old upper end goes into the piece before the record's end moves to the top of the
      // tube; in the other order the piece would have no length.
      auto p = piece();
      *p->ptmin = ClassRfPoint(rec.ptmax->x, 0, rec.ptmax->z);
      *p->ptmax = ClassRfPoint(rec.r1, 0, T.z);
      p->zmax = p->ptmax->z;
      p->zmin = p->ptmin->z;
      rec.ptmax->x = rec.r1;
      rec.ptmax->z = T.z;
      (sens ? q2 : q1) = p;
    }
    if (bas) {
      auto p = piece();
      *p->ptmin = ClassRfPoint(rec.r1, 0, B.z);
      *p->ptmax = ClassRfPoint(rec.ptmin->x, 0, rec.ptmin->z);
      p->zmax = p->ptmax->z;
      p->zmin = p->ptmin->z;
      rec.ptmin->x = rec.r1;
      rec.ptmin->z = B.z;
      (sens ? q1 : q2) = p;
    }
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("QuadranTore", Describe(e));
    return false;
  }
}

// ---- the walk ----------------------------------------------------------------------------

bool AretesCompatibles(const std::shared_ptr<cad::Face>& face) {
  // Refuses the face as soon as one edge, other than a circle centred on the axis, has a negative
  // relative position. Zero passes.
  for (auto loop = rt::Obj(face).GetFirstLoop(); loop; loop = loop->GetNext()) {
    for (const auto& edge : loop->GetEdges()) {
      auto curve = rt::Obj(edge).GetCurve();
      if (rt::Obj(curve).IsCircle()) {
        const auto cp = curve->CircleParams();
        if (SurAxe(VersGeneral(cp.at(0), cp.at(1), cp.at(2)))) continue;
      }
      if (PositionRelative(face, FaceAdjacente(face, edge), edge) < 0) return false;
    }
  }
  return true;
}

namespace {

// True when two differently named faces lie on the same surface of revolution, such as the halves
// of a split cylinder. Types without a case are not compared.
bool Doublon(const ClassRfFace& r, const ClassRfFace& x) {
  if (x.nomface == r.nomface || x.typeFace != r.typeFace) return false;
  switch (r.typeFace) {
    case 110: case 111:
      return Egal(x.zmax, r.zmax) && x.ptmin->x < r.ptmax->x && x.ptmax->x > r.ptmin->x;
    case 121:
      // The strict comparisons require a real overlap: equal cylinders spanning 0 to 5 and 5 to 8
      // merely meet and both stay in the chain.
      return Egal(x.r1, r.r1) && x.zmax > r.zmin && x.zmin < r.zmax;
    case 130: case 131:
      // The two cones may be described from different centres, so x's radius is carried to r's
      // height first. With x.r1 4, centres at 0 and 2, vz 1 and tan 0.5, it becomes 3, which must
      // equal r.r1.
      return Egal(x.R3, r.R3) && Egal(x.Vect->vz, r.Vect->vz) && x.zmax > r.zmin && x.zmin < r.zmax &&
             Egal(x.r1 - (r.ptc->z - x.ptc->z) * x.Vect->vz * std::tan(x.R3), r.r1);
    case 141:
      return Egal(x.ptc->z, r.ptc->z) && Egal(x.r1, r.r1) && Egal(x.R3, r.R3);
    case 150: case 151: case 152:
      return Egal(x.ptc->z, r.ptc->z) && Egal(x.r1, r.r1);
    default:
      return false;
  }
}

}  // namespace

// Adds the face to the chain, then calls itself on the neighbours across its end circles,
// following each branch to its end before the next. A duplicate returns true without being added,
// and the walk stops there. False means a torus that could not be split, or an exception.
bool AnalyseFace(const RfFace& recPtr, const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc,
                 double Rayon) {
  try {
    auto& g = Global();
    auto& chaine = g.colParoisCont;
    auto& rec = rt::Obj(recPtr);
    // Comes before the duplicate test, which compares the heights, ends and signed radius set
    // here.
    ExtremesFaceRevolution(face, recPtr, doc, Rayon);
    for (long i = 1; i <= chaine.Count(); ++i)
      if (Doublon(rec, rt::Obj(chaine.Item(i)))) return true;
    // The face's own ends: a split moves the record's ends to the tube's quadrant points, but
    // the walk goes on through the circles at the face's ends.
    const ClassRfPoint bas0 = *rec.ptmin, haut0 = *rec.ptmax;
    RfFace q1, q2;
    // A groove bottom (a concave torus) may rise over its tube's top or dip under its bottom.
    if (rec.typeFace >= 140 && rec.typeFace <= 149 && rec.concave == -1)
      if (!QuadranTore(recPtr, face, q1, q2)) return false;
    if (chaine.Count() == 0) {
      if (q1) chaine.Add(q1);
      chaine.Add(recPtr);
      if (q2) chaine.Add(q2);
      g.NomFaceDebut = rec.nomface;
    } else if (rec.FacePrec == g.NomFaceDebut) {
      // Each insertion goes to position 1, so the order becomes q2, record, q1, old head, which
      // keeps q1 next to the chain as QuadranTore intends.
      if (q1) chaine.Add(q1, rt::Before{1});
      chaine.Add(recPtr, rt::Before{1});
      if (q2) chaine.Add(q2, rt::Before{1});
      g.NomFaceDebut = rec.nomface;
    } else {
      if (q1) chaine.Add(q1);
      chaine.Add(recPtr);
      if (q2) chaine.Add(q2);
    }
    for (auto loop = rt::Obj(face).GetFirstLoop(); loop; loop = loop->GetNext()) {
      for (const auto& edge : loop->GetEdges()) {
        auto curve = rt::Obj(edge).GetCurve();
        if (!rt::Obj(curve).IsCircle()) continue;
        const auto cp = curve->CircleParams();
        const auto C = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
        if (!SurAxe(C)) continue;
        const double R = cp.at(6);
        // Only circles at an end of the generating line lead to the next face; the ends from
        // before a split count as well.
        if (!(Egal(R, rec.ptmin->x) || Egal(R, rec.ptmax->x) || Egal(R, bas0.x) || Egal(R, haut0.x))) continue;
        if (!(Egal(C.z, rec.ptmin->z) || Egal(C.z, rec.ptmax->z) || Egal(C.z, bas0.z) || Egal(C.z, haut0.z))) continue;
        auto other = FaceAdjacente(face, edge);
        const std::string name = rt::Obj(doc).GetEntityName(other);
        // k is the face's position in the chain, or 0 if it is not there. A face already present
        // is only linked, which stops the recursion on a closed profile.
        const int k = FaceDejaSelectionnee(name);
        if (k == 0) {
          auto nouveau = NewRfFace();
          nouveau->FacePrec = rec.nomface;
          if (nouveau->LireFace(other, doc, 0) && AretesCompatibles(other)) {
            rec.FaceSuiv = nouveau->nomface;
            // The circle's radius becomes the neighbour's starting radius. The result is not used:
            // a branch that fails simply ends there.
            AnalyseFace(nouveau, other, doc, R);
          }
        } else {
          rec.FaceSuiv = rt::Obj(chaine.Item(k)).nomface;
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Analyse Face", Describe(e));
    return false;
  }
}

// ---- the profile -------------------------------------------------------------------------

void ZExtremesComposant(const std::shared_ptr<cad::PartDoc>& doc, double& ZMin, double& ZMax) {
  // Both results are assigned together at the end, so after an exception the caller's values are
  // untouched.
  try {
    auto body = rt::Obj(doc).body();
    const auto& X = Global().XformComposant;
    const double d[3] = {X.at(2), X.at(5), X.at(8)};
    double x, y, z;
    rt::Obj(body).GetExtremePoint(d[0], d[1], d[2], x, y, z);
    const double zmax = VersGeneral(x, y, z).z;
    body->GetExtremePoint(-d[0], -d[1], -d[2], x, y, z);
    const double zmin = VersGeneral(x, y, z).z;
    ZMax = zmax;
    ZMin = zmin;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche des Z extrêmes d'un composant", Describe(e));
  }
}

// Returns 100 when a profile was built, -1 when the faces give none and 0 on an exception. The
// result is the chain itself, in order, with `profil` set on its records. The chain is not cleared
// here, so it must be empty on entry.
std::int16_t AnalyseRevolution(const RfFace& recPtr, const std::shared_ptr<cad::PartDoc>& doc) {
  try {
    auto& chaine = Global().colParoisCont;
    auto& record = rt::Obj(recPtr);
    auto face = FaceParNom(doc, record.nomface);
    const std::string picked = record.nomface;
    record.Etat = 1;
    if (!AnalyseFace(recPtr, face, doc, -1000)) return -1;
    long n = chaine.Count();
    auto R = [&](long i) -> ClassRfFace& { return rt::Obj(chaine.Item(i)); };
    if (n == 1) {
      auto& r = R(1);
      if (r.typeFace < 120) r.profil = Egal(r.Vect->vz, 1) ? 101 : 102;
      else if (r.typeFace <= 139) r.profil = r.concave == 1 ? 101 : 103;
      else return -1;
      return 100;
    }
    double ZMin = 0, ZMax = 0;
    ZExtremesComposant(doc, ZMin, ZMax);
    // The direction of the chain is judged on its first face below type 140. A chain made only of
    // higher types gives no profile.
    long ref = 0;
    for (long i = 1; i <= n; ++i)
      if (R(i).typeFace < 140) {
        ref = i;
        break;
      }
    if (ref == 0) return -1;
    int sens = 1;
    long voisin = ref + 1;
    if (ref == n) {
      voisin = ref - 1;
      sens = -1;
    }
    {
      auto& a = R(ref);
      auto& b = R(voisin);
      auto touche = [&](const ClassRfPoint& P) { return Touche(P, *b.ptmax) || Touche(P, *b.ptmin); };
      // Flat faces with vz -1 must run outward and those with vz 1 inward. If vz is -1 and the
      // next face touches the inner end, v is 0 and the sense flips. When the neighbour is the
      // previous face, sens starts at -1, so the same flip cancels the reversal.
      if (a.typeFace < 120) {
        bool has = false;
        double v = 0;
        if (touche(*a.ptmin)) {
          v = a.Vect->vz + 1;
          has = true;
        } else if (touche(*a.ptmax)) {
          v = a.Vect->vz - 1;
          has = true;
        }
        if (has && std::fabs(v) < kTol) sens = -sens;
      } else {
        // Faces with concave 1 must run upward and those with -1 downward. Together with the rule
        // for flat faces, the outer side then goes from the bottom of the part to its top, on
        // which the trimming below relies.
        if (touche(*a.ptmin)) {
          if (a.concave == 1) sens = -sens;
        } else if (touche(*a.ptmax)) {
          if (a.concave == -1) sens = -sens;
        }
      }
    }
    if (sens == -1) Inverse(chaine);
    const auto& first = R(1);
    const auto& last = R(n);
    const bool ferme = Touche(*first.ptmax, *last.ptmin) || Touche(*first.ptmax, *last.ptmax) ||
                       Touche(*first.ptmin, *last.ptmin) || Touche(*first.ptmin, *last.ptmax);
    if (ferme) {
      // A closed chain may start anywhere, so it is turned until the picked face leads. The guard
      // stops it after n turns if the name is not found.
      for (long guard = n; guard > 0 && R(1).nomface != picked; --guard) {
        auto f = chaine.Item(1);
        chaine.Remove(1);
        chaine.Add(f);
      }
    }
    // p, t and u are the positions of the picked face, the top and the bottom, with 0 for none.
    // Among the faces reaching the body's extreme height, the one with an end nearest the axis
    // wins.
    long p = 0, t = 0, u = 0;
    double rTop = 1000, rBot = 1000;
    for (long i = 1; i <= n; ++i) {
      auto& r = R(i);
      if (r.nomface == picked) p = i;
      if (Egal(r.zmax, ZMax)) {
        if (r.ptmin->x < rTop) {
          t = i;
          rTop = r.ptmin->x;
        }
        if (r.ptmax->x < rTop) {
          t = i;
          rTop = r.ptmax->x;
        }
      }
      if (Egal(r.zmin, ZMin)) {
        if (r.ptmax->x < rBot) {
          u = i;
          rBot = r.ptmax->x;
        }
        if (r.ptmin->x < rBot) {
          u = i;
          rBot = r.ptmin->x;
        }
      }
    }
    if (t >= 1) {
      auto& h = R(t);
      auto& f = R(1);
      if (f.typeFace < 120 && ferme && Egal(f.zmax, ZMax)) t = 1;
      else if (ferme) {
        // The top position should be the last face of the outer side, so from a face with concave
        // -1 it steps back one, wrapping from 1 to n on a closed chain.
        if (h.concave == -1) t = t == 1 ? n : t - 1;
      } else if (h.typeFace >= 120 && h.typeFace <= 139 && h.concave == -1) {
        t = t - 1;
      } else if (h.typeFace >= 140) {
        if (t == 1) t = 0;
        else if (Egal(R(t - 1).zmax, ZMax)) t = t - 1;
      }
    }
    if (u >= 1) {
      auto& b = R(u);
      auto& l = R(n);
      if (l.typeFace < 120 && ferme && Egal(l.zmin, ZMin)) u = n;
      else if (ferme) {
        // Mirror of the top: the outer side starts at the bottom, so the step goes forward, from n
        // round to 1 when closed.
        if (b.concave == -1) u = u == n ? 1 : u + 1;
      } else if (b.typeFace >= 120 && b.typeFace <= 139 && b.concave == -1) {
        u = u == n ? 0 : u + 1;
      } else if (b.typeFace >= 140) {
        if (u == n) u = 0;
        else if (Egal(R(u + 1).zmin, ZMin)) u = u + 1;
      }
    }
    // Trim: the kept positions, in order.
    std::vector<long> keep;
    // Adds nothing when a is greater than b, so a stretch such as t + 1 to n may be empty without
    // a special case.
    auto range = [&](long a, long b) {
      for (long i = a; i <= b; ++i) keep.push_back(i);
    };
    int P = 101;
    if (ferme && t >= 1 && u >= 1) {
      // The outer stretch may run over the end of the list: with n 8, u 6, t 3 and p 1, the kept
      // order is 6, 7, 8, 1, 2, 3. With u 3 and t 6 the picked face is on the inner side, and 7,
      // 8, 1, 2 are kept as 103.
      if ((p == u && p < t) || (u > t && p <= t)) {
        P = 101;
        if (u > p) range(u, n);
        range(1, t);
      } else {
        P = 103;
        range(t + 1, n);
        range(1, u - 1);
      }
    } else if (t >= 1 && u >= 1) {
      if (u <= p && p <= t) range(u, t);
      else if (t < u && p >= u) range(u, n);
      else if (t < u && p <= t) range(1, t);
      else if (t < u) {
        // The picked face lies between top and bottom, both excluded: t 2, u 6 and p 4 keep 3 to
        // 5.
        P = 103;
        range(t + 1, u - 1);
      } else if (p < u) {
        P = 103;
        range(1, u - 1);
      } else {
        P = 103;
        range(t + 1, n);
      }
    } else if (u >= 1) {
      if (p >= u) range(u, n);
      else {
        P = 103;
        range(1, u - 1);
      }
    } else if (t >= 1) {
      if (p > t) {
        P = 103;
        range(t + 1, n);
      } else {
        range(1, t);
      }
    } else {
      if (R(1).ptmin->z > R(n).ptmax->z) P = 103;
      range(1, n);
    }
    {
      // The positions refer to the untrimmed chain, so the records are all collected before it is
      // replaced.
      std::vector<RfFace> kept;
      for (long i : keep) kept.push_back(chaine.Item(i));
      chaine.raw() = kept;
    }
    n = chaine.Count();
    for (long i = 1; i <= n; ++i) R(i).profil = static_cast<std::int16_t>(P);
    if (n > 1) {
      auto& f = R(1);
      auto& l = R(n);
      // The profile is left running from low to high. If its two ends are level, 101 runs toward
      // the larger radius and 103 toward the smaller.
      if (std::fabs(f.ptmin->z - l.ptmax->z) >= kTol) {
        if (f.ptmax->z > l.ptmin->z + kTol) Inverse(chaine);
      } else if ((P == 101 && f.ptmin->x > l.ptmax->x) || (P == 103 && f.ptmin->x < l.ptmax->x)) {
        Inverse(chaine);
      }
    }
    // Start values for a search of the largest radius on 101 and the smallest on 103.
    double Rext = P == 101 ? 0.0 : 10.0;
    for (long i = 1; i <= n; ++i) {
      auto& r = R(i);
      for (const double x : {r.ptmax->x, r.ptmin->x})
        Rext = P == 101 ? std::max(Rext, x) : std::min(Rext, x);
    }
    bool extreme = false;
    for (long i = 1; i <= n; ++i) {
      auto& r = R(i);
      // Adding 1000 marks the records that reach the extreme radius, so 101 becomes 1101. The
      // picked record's test just after reads that mark, so it has to follow.
      if (Egal(r.ptmax->x, Rext) || Egal(r.ptmin->x, Rext)) r.profil = static_cast<std::int16_t>(r.profil + 1000);
      if (r.Etat == 1) extreme = r.typeFace >= 119 && r.typeFace <= 129 && r.profil > 1000;
    }
    // When the picked face is itself such a cylinder, marks after the first marked cylinder are
    // taken back: a flat, a cylinder and a flat all at 1101 end as 1101, 1101, 101.
    if (extreme) {
      bool mark = false;
      for (long i = 1; i <= n; ++i) {
        auto& r = R(i);
        if (r.profil > 1000 && mark) r.profil = static_cast<std::int16_t>(r.profil - 1000);
        if (r.profil > 1000 && r.typeFace >= 119 && r.typeFace <= 129) mark = true;
      }
    }
    return 100;
  } catch (const std::exception& e) {
    rt::ErrorBox("Analyse Surface de Révolution", Describe(e));
    return 0;
  }
}

}  // namespace forme
