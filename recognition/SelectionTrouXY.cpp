// Holes drilled along an axis other than Z: the concave faces on the picked face's axis,
// ordered from the outside inwards, closed by their flat bottoms, grouped in sections.
#include <algorithm>
#include <cmath>
#include <set>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace trouxy {

std::int16_t VerificationGorge(const std::string& name) { return VerifGorge(name); }

std::int16_t SurfacesCoaxiales(const std::vector<double>& axe, const std::shared_ptr<cad::Surface>& surface) {
  return SurfacesCoaxialesTrou(axe, surface);
}

bool AnalyseSurfaceRevolution(const RfFace& recPtr, const std::shared_ptr<cad::Face>& face) {
  return Trap("Analyse surface de révolution", false, [&] {
    auto& rec = rt::Obj(recPtr);
    double zlo = 10, zhi = -10;
    bool result = true;
    for (auto loop = rt::Obj(face).GetFirstLoop(); loop; loop = loop->GetNext()) {
      const auto edges = loop->GetEdges();
      for (const auto& edge : edges) {
        const auto p = rt::Obj(edge).GetCurveParams2();
        for (const int k : {0, 3}) {
          const auto P = VersGeneral(p.at(k), p.at(k + 1), p.at(k + 2));
          zlo = std::min(zlo, P.z);
          zhi = std::max(zhi, P.z);
        }
        if (rt::Obj(edge->GetCurve()).IsBcurve()) {
          const auto pts = DiscretiserArete(edge, 0.0001, 0.001);
          for (size_t k = 3; k + 2 < pts.size(); k += 3) {
            const auto P = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
            zlo = std::min(zlo, P.z);
            zhi = std::max(zhi, P.z);
          }
        }
      }
      if (!loop->IsOuter()) {
        for (const auto& edge : edges)
          if (PositionRelative(face, FaceAdjacente(face, edge), edge) < 0) {
            result = false;
            break;
          }
      }
    }
    rec.zmin = zlo;
    rec.zmax = zhi;
    *rec.ptmax = ClassRfPoint(rec.ptc->x, rec.ptc->y, zhi);
    *rec.ptmin = ClassRfPoint(rec.ptc->x, rec.ptc->y, zlo);
    return result;
  });
}

void AjoutFondsPlats(const std::shared_ptr<cad::PartDoc>& doc, std::int16_t kind) {
  TrapVoid("Ajout des fonds plats", [&] {
    auto& col = Global().coltrou;
    const ClassRfVect V(0, 0, 1);
    double rprev = 10;
    long i = 0;
    std::set<const ClassRfFace*> inseres;
    auto ferme = [&] {
      while (col.Count() > i) col.Remove(col.Count());
    };
    for (long pos = 1; pos <= col.Count(); ++pos) {
      auto F = col.Item(pos);
      if (inseres.count(F.get())) continue;
      if (rprev + kTol < F->r1 || (kind == 6 && F->r1 + kTol < F->r2)) {
        col.Remove(i + 1);
        pos = i;  // the next record now stands at i + 1
        continue;
      }
      ++i;
      rprev = F->r2;
      pos = i;
      auto face = FaceParNom(doc, F->nomface);
      for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext()) {
        if (!loop->IsOuter()) continue;
        bool found = false, goesOn = true;
        for (const auto& E : loop->GetEdges()) {
          auto N = FaceAdjacente(face, E);
          found = false;
          auto B = NewRfFace();
          if (!rt::Obj(N).GetSurface()->IsPlane() || !B->LireFace(N, doc, 0) || B->Vect->Perpendiculaire(V) != 1 ||
              PositionRelative(face, N, E) >= 0)
            continue;
          found = true;
          goesOn = false;
          for (auto l2 = N->GetFirstLoop(); l2 && found; l2 = l2->GetNext()) {
            if (l2->IsOuter()) continue;
            for (const auto& E2 : l2->GetEdges()) {
              if (PositionRelative(N, FaceAdjacente(N, E2), E2) < 0) {
                // A face closes the way behind: the last kept record and what follows go.
                --i;
                ferme();
                return;
              }
              auto curve = rt::Obj(E2).GetCurve();
              if (!rt::Obj(curve).IsCircle()) continue;
              const auto cp = curve->CircleParams();
              const auto C = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
              const bool surAxe = std::fabs((C.y - F->ptc->y) * B->Vect->vx - (C.x - F->ptc->x) * B->Vect->vy) < kTol &&
                                  std::fabs(C.z - F->ptc->z) < kTol;
              const double rho = cp.at(6);
              if (!surAxe || !(rho < rprev + kTol)) continue;
              if (rho < rprev - kTol) {
                rprev = rho;
                goesOn = true;
                B->r2 = rho;
              } else {
                found = false;
                goesOn = true;
              }
            }
          }
          if (found) {
            *B->ptc = ClassRfPoint(F->ptc->x, F->ptc->y, F->zmin);
            B->zmax = B->zmin = F->zmin;
            B->r1 = F->r2;
            if (i < col.Count()) col.Add(B, rt::After{i});
            else col.Add(B);
            inseres.insert(B.get());
            ++i;
            pos = i;
            if (!goesOn) {
              ferme();
              return;
            }
            break;
          }
        }
      }
    }
  });
}

void EnchainementFacesTrou() {
  TrapVoid("Enchainement de faces de trou", [&] {
    auto& col = Global().coltrou;
    int p = 1, s = 1;
    long kPick = 0;
    int idPick = 0;
    std::string refPick;
    const long n = col.Count();
    for (long k = 1; k <= n; ++k) {
      auto& F = rt::Obj(col.Item(k));
      F.debouchant = F.typeFace == 22 ? 1 : 0;
      if (k == 1) F.idProfil = 1;
      if (F.Etat == 1) {
        kPick = k;
        idPick = F.idProfil;
        refPick = F.NomFaceRef;
      }
      if (k == n) break;
      auto& G = rt::Obj(col.Item(k + 1));
      const int tf = F.typeFace / 10, tg = G.typeFace / 10;
      if (tf == 2 && tg == 2 && std::fabs(F.r1 - G.r1) < kTol) {
        G.idProfil = To16(p);
        if (G.zmax < F.zmin - kTol) G.NomFaceRef = F.nomface;
      } else if (tf == tg && G.zmax > F.zmin - kTol && std::fabs(G.R3 - F.R3) < kTol &&
                 std::fabs(G.ptc->z - F.ptc->z) < kTol) {
        G.idProfil = To16(p);
      } else {
        if (s == 1) {
          if (tg == 1) s = 4;
          else if (tg == 2) s = 2;
        } else if (s == 2) {
          if (tg == 1) {
            s = 4;
            G.NomFaceRef = F.NomFaceRef;
          } else if (tg == 2) {
            s = 2;
            ++p;
          }
        } else if (s == 4) {
          ++p;
          if (tg == 1) s = 4;
          else if (tg == 2) s = 2;
        }
        G.idProfil = To16(p);
      }
    }
    if (kPick > 0 && refPick.empty()) {
      for (long k = 1; k <= n; ++k) {
        auto& F = rt::Obj(col.Item(k));
        if (F.idProfil == idPick && (F.NomFaceRef.empty() || k <= kPick)) F.Etat = 1;
      }
    }
  });
}

}  // namespace trouxy

std::int16_t AnalyseTrouXY(const RfFace& P, const std::shared_ptr<cad::PartDoc>& doc) {
  return Trap("Analyse trou XY", std::int16_t(-1), [&]() -> std::int16_t {
    auto& g = Global();
    auto& col = g.coltrou;
    auto picked = FaceParNom(doc, rt::Obj(P).nomface);
    const auto axe = rt::Obj(picked->GetSurface()).CylinderParams();
    auto body = rt::Obj(doc).body();
    for (auto f = rt::Obj(body).GetFirstFace(); f; f = f->GetNextFace()) {
      if (trouxy::SurfacesCoaxiales(axe, f->GetSurface()) != 2) continue;
      auto r = NewRfFace();
      r->LireFace(f, doc, 0);
      if (r->concave != -1 || !trouxy::AnalyseSurfaceRevolution(r, f)) continue;
      if (r->nomface == P->nomface) r->Etat = 1;
      col.Add(r);
    }
    // Outermost first; equal distances keep their order of discovery.
    std::stable_sort(col.raw().begin(), col.raw().end(), [](const RfFace& a, const RfFace& b) {
      return std::hypot(a->ptc->x, a->ptc->y) > std::hypot(b->ptc->x, b->ptc->y) + 0.0;
    });
    const std::int16_t kind = trouxy::VerificationGorge(P->nomface);
    trouxy::AjoutFondsPlats(doc, kind);
    trouxy::EnchainementFacesTrou();
    return kind;
  });
}

}  // namespace forme
