// Hole recognition: the concave faces on the picked face's axis, ordered from the top,
// trimmed to one bore reachable from the top, with flat bottoms and shoulders, in profiles.
#include <cmath>

#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

bool AxeRevolution(const cad::Surface& s, std::vector<double>& axe, bool revolue) {
  if (s.IsCylinder()) axe = s.CylinderParams();
  else if (s.IsCone()) axe = s.ConeParams();
  else if (s.IsTorus()) axe = s.TorusParams();
  else if (revolue && s.IsRevolved()) axe = s.GetRevsurfParams();
  else return false;
  return true;
}

bool EstTore(int code) { return code >= 40 && code <= 49; }

// A bottom record reads 110 in a turning phase: it is a bottom all the same.
bool EstFond(int code) { return code == 10 || code == 110; }

bool TouchePasConcave(const std::shared_ptr<cad::Face>& other) {
  auto& o = rt::Obj(other);
  if (o.FaceInSurfaceSense()) return false;
  auto s = o.GetSurface();
  return rt::Obj(s).IsCylinder() || s->IsCone();
}

}  // namespace

std::int16_t SurfacesCoaxialesTrou(const std::vector<double>& axe, const std::shared_ptr<cad::Surface>& surface) {
  return Trap("Surfaces coaxiales", std::int16_t(-1), [&]() -> std::int16_t {
    std::vector<double> p;
    if (!AxeRevolution(rt::Obj(surface), p, true)) return 0;
    const ClassRfPoint P0(axe.at(0), axe.at(1), axe.at(2)), P1(p.at(0), p.at(1), p.at(2));
    const ClassRfVect V0(axe.at(3), axe.at(4), axe.at(5)), V1(p.at(3), p.at(4), p.at(5));
    if (std::abs(V0.EstParallele(V1)) == 1) {
      ClassRfPoint P2;
      P2.Project(P0, P1, V1);
      return P0.Distance(P2) < kTol ? 2 : 1;
    }
    return 0;
  });
}

std::int16_t VerifGorge(const std::string& name) {
  return Trap("Vérification gorge", std::int16_t(0), [&]() -> std::int16_t {
    auto& col = Global().colTrous;
    // Reference radius: only the picked face's record is compared with it.
    double reference = 10.0;
    for (long i = 1; i <= col.Count(); ++i) {
      auto& r = rt::Obj(col.Item(i));
      if (r.nomface != name) continue;
      if (r.r1 > reference + kTol) col.Remove(i);
      else reference = r.r1;
      break;
    }
    return 6;
  });
}

bool AnalyseSurfaceRevolution(const RfFace& recPtr, const std::shared_ptr<cad::Face>& face) {
  return Trap("Analyse surface de révolution", false, [&] {
    auto& rec = rt::Obj(recPtr);
    auto& f = rt::Obj(face);
    double zlo = 10.0, zhi = -10.0;
    bool garde = true;
    // Farthest reach of the face's edges from the axis (torus side, below).
    double rayonMax = -1;
    auto rayonAxe = [&](const ClassRfPoint& P) {
      return std::hypot(P.x - rec.ptc->x, P.y - rec.ptc->y);
    };
    for (auto loop = f.GetFirstLoop(); loop; loop = loop->GetNext()) {
      const auto edges = loop->GetEdges();
      for (const auto& edge : edges) {
        auto& e = rt::Obj(edge);
        const auto p = e.GetCurveParams2();
        for (const int k : {0, 3}) {
          const ClassRfPoint P = VersGeneral(p.at(k), p.at(k + 1), p.at(k + 2));
          if (P.z < zlo) zlo = P.z;
          if (P.z > zhi) zhi = P.z;
          rayonMax = std::max(rayonMax, rayonAxe(P));
        }
        if (rt::Obj(e.GetCurve()).IsBcurve()) {
          const auto pts = DiscretiserArete(edge, 0.0001, 0.001);
          for (size_t k = 3; k + 2 < pts.size(); k += 3) {
            const ClassRfPoint P = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
            if (P.z < zlo) zlo = P.z;
            if (P.z > zhi) zhi = P.z;
          }
        }
      }
      if (loop->IsOuter()) {
        if (EstTore(rec.typeFace)) {
          for (const auto& edge : edges) {
            if (TouchePasConcave(FaceAdjacente(face, edge))) {
              garde = false;
              break;
            }
          }
        }
      } else {
        for (const auto& edge : edges) {
          auto other = FaceAdjacente(face, edge);
          if (PositionRelative(face, other, edge) < 0) {
            garde = false;
            break;
          }
          if (EstTore(rec.typeFace) && TouchePasConcave(other)) {
            garde = false;
            break;
          }
        }
      }
    }
    if (rec.typeFace >= 30 && rec.typeFace <= 32) {
      const double r0 = rec.r1;
      const int s = rt::Sgn(rec.Vect->vz);
      const double t = std::tan(rec.R3);
      if (std::fabs(r0) < kTol) {
        if (rec.Vect->vz > 0) zhi = rec.ptc->z;
        else zlo = rec.ptc->z;
      } else if (std::fabs(zhi - zlo) < kTol) {
        const double h = rec.ptc->z + s * rt::Div(r0, t);
        if (rec.Vect->vz > 0) zhi = h;
        else zlo = h;
      }
      rec.r1 = std::fabs(s * r0 + (rec.ptc->z - zhi) * t);
      rec.r2 = std::fabs(s * r0 + (rec.ptc->z - zlo) * t);
    } else if (rec.typeFace == 40 || rec.typeFace == 41) {
      const double r0 = rec.r1;
      // The side of the tube the face lies on, read from its edges (outside the major
      // circle: +1); the surface sense does not tell it for every fillet.
      double c = rec.concave;
      if (rayonMax >= 0) c = rayonMax > r0 + 1e-9 ? 1 : -1;
      rec.r1 = r0 + c * std::sqrt(std::fabs(rec.R3 * rec.R3 - (zhi - rec.ptc->z) * (zhi - rec.ptc->z)));
      rec.r2 = r0 + c * std::sqrt(std::fabs(rec.R3 * rec.R3 - (zlo - rec.ptc->z) * (zlo - rec.ptc->z)));
    }
    rec.zmin = zlo;
    rec.zmax = zhi;
    rec.ptmax->x = rec.ptc->x;
    rec.ptmax->y = rec.ptc->y;
    rec.ptmax->z = zhi;
    rec.ptmin->x = rec.ptc->x;
    rec.ptmin->y = rec.ptc->y;
    rec.ptmin->z = zlo;
    return garde;
  });
}

void AjoutFondsPlats(const std::shared_ptr<cad::PartDoc>& part, std::int16_t code) {
  TrapVoid("Ajout des fonds plats", [&] {
    auto& col = Global().colTrous;
    const ClassRfVect Z(0, 0, 1);
    double rPrev = 10.0;
    long i = 0;
    auto coupe = [&] {
      while (col.Count() > i) {
        if (col.Item(i + 1)->Etat != 0) ++i;
        else col.Remove(i + 1);
      }
    };
    long pos = 1;
    while (pos <= col.Count()) {
      auto F = col.Item(pos);
      if (EstFond(F->typeFace)) {
        ++pos;
        continue;
      }
      if (F->Etat == 0 && F->r1 > rPrev + kTol) {
        col.Remove(pos);
        continue;
      }
      if (code == 6 && F->r2 > F->r1 + kTol) {
        col.Remove(pos);
        continue;
      }
      i = pos;
      rPrev = F->r2;
      if (F->typeFace == 32 || F->typeFace == 51) {
        coupe();
        return;
      }
      auto faceF = FaceParNom(part, F->nomface);
      for (auto loop = faceF->GetFirstLoop(); loop; loop = loop->GetNext()) {
        if (!loop->IsOuter()) continue;
        bool trouve = false, ouvert = true;
        RfFace P;
        for (const auto& edge : loop->GetEdges()) {
          trouve = false;
          auto A = FaceAdjacente(faceF, edge);
          if (!rt::Obj(A->GetSurface()).IsPlane()) continue;
          P = NewRfFace();
          const bool lu = P->LireFace(A, part, 0);
          if (!(lu && P->Vect->EstParallele(Z) == 1 && PositionRelative(faceF, A, edge) < 0)) continue;
          trouve = true;
          ouvert = false;
          // Every inner loop of the candidate, whatever the order its loops come in.
          for (auto la = A->GetFirstLoop(); la; la = la->GetNext()) {
            if (la->IsOuter()) continue;
            for (const auto& e : la->GetEdges()) {
              auto B = FaceAdjacente(A, e);
              if (PositionRelative(A, B, e) < 0) {
                --i;
                coupe();
                return;
              }
              auto curve = rt::Obj(e).GetCurve();
              if (!rt::Obj(curve).IsCircle()) continue;
              const auto cp = curve->CircleParams();
              const ClassRfPoint centre = VersGeneral(cp.at(0), cp.at(1), cp.at(2));
              if (std::fabs(centre.x - F->ptc->x) >= kTol || std::fabs(centre.y - F->ptc->y) >= kTol) continue;
              const double R = cp.at(6);
              if (R < rPrev + kTol) {
                if (R < rPrev - kTol) {
                  rPrev = R;
                  ouvert = true;
                  P->r2 = R;
                } else {
                  trouve = false;
                  ouvert = true;
                }
              }
            }
          }
          if (trouve) break;
        }
        if (trouve) {
          P->ptc->x = F->ptc->x;
          P->ptc->y = F->ptc->y;
          P->ptc->z = F->zmin;
          P->zmin = F->zmin;
          P->zmax = F->zmin;
          P->r1 = F->r2;
          col.Add(P, rt::After{i});
          ++i;
        }
        if (!ouvert) {
          coupe();
          return;
        }
      }
      pos = i + 1;
    }
  });
}

void EnchainementFacesTrou() {
  TrapVoid("Enchainement de faces de trou", [&] {
    auto& col = Global().colTrous;
    auto famille = [](int code) { return (code == 110 ? 10 : code) / 10; };
    std::int16_t pid = 1;
    int st = 1;
    long posChoisi = 0;
    std::int16_t profilChoisi = 0;
    std::string refChoisie;
    const long n = col.Count();
    for (long k = 1; k <= n; ++k) {
      auto& F = rt::Obj(col.Item(k));
      if (k == 1) F.idProfil = 1;
      if (F.Etat == 1) {
        posChoisi = k;
        profilChoisi = F.idProfil;
        refChoisie = F.NomFaceRef;
      }
      F.debouchant = (F.typeFace == 20 || F.typeFace == 21) ? 1 : 0;
      if (k == n) break;
      auto& G = rt::Obj(col.Item(k + 1));
      const int a = famille(F.typeFace), b = famille(G.typeFace);
      if (a == 2 && b == 2 && std::fabs(F.r1 - G.r1) < kTol) {
        G.idProfil = pid;
        if (F.zmin - kTol > G.zmax) G.NomFaceRef = F.nomface;
        continue;
      }
      if (a == b && F.zmin - kTol < G.zmax) {
        if (a == 3 && std::fabs(F.R3 - G.R3) < kTol) {
          G.idProfil = pid;
          continue;
        }
        if (std::fabs(F.R3 - G.R3) < kTol && std::fabs(F.ptc->z - G.ptc->z) < kTol) {
          G.idProfil = pid;
          continue;
        }
      }
      const bool cylF = F.typeFace == 20 || F.typeFace == 21, cylG = G.typeFace == 20 || G.typeFace == 21;
      if (cylF && cylG && std::fabs(G.r1 - F.r1) > kTol) {
        pid = Inc16(pid);
        st = 0;
      }
      if (st == 4) pid = Inc16(pid);
      const bool autre = b == 3 || b == 4 || b == 5;
      if (b == 1) {
        if (st == 2 || st == 3) G.NomFaceRef = F.NomFaceRef;
        st = 4;
      } else if (b == 2) {
        if (st == 2 || st == 3) pid = Inc16(pid);
        st = 2;
      } else if (autre) {
        if (st == 2) G.NomFaceRef = F.NomFaceRef;
        if (st == 3) pid = Inc16(pid);
        st = (st == 0 || st == 4) ? 1 : 3;
      }
      G.idProfil = pid;
    }
    if (posChoisi > 0 && refChoisie.empty()) {
      for (long p = 1; p <= col.Count(); ++p) {
        auto& r = rt::Obj(col.Item(p));
        if (r.idProfil == profilChoisi && (r.NomFaceRef.empty() || p <= posChoisi)) r.Etat = 1;
      }
    }
  });
}

std::int16_t AnalyseTrou(const RfFace& face, const std::shared_ptr<cad::PartDoc>& part) {
  return Trap("Analyse trou", std::int16_t(-1), [&]() -> std::int16_t {
    auto& col = Global().colTrous;
    const std::string name = rt::Obj(face).nomface;
    auto choisie = FaceParNom(part, name);
    // A picked face without an axis leaves the axis empty: every test of a face of revolution
    // then fails on its own, and the ordering below on an empty collection.
    std::vector<double> axe;
    AxeRevolution(rt::Obj(choisie->GetSurface()), axe, false);
    for (auto f = rt::Obj(rt::Obj(part).body()).GetFirstFace(); f; f = f->GetNextFace()) {
      if (SurfacesCoaxialesTrou(axe, f->GetSurface()) != 2) continue;
      auto rec = NewRfFace();
      rec->LireFace(f, part, 0);
      if (rec->concave == -1 && AnalyseSurfaceRevolution(rec, f)) {
        if (rec->nomface == name) rec->Etat = 1;
        col.Add(rec);
      }
    }
    double dernier = col.Item(1)->zmax;
    const long n = col.Count();
    for (long i = 2; i <= n; ++i) {
      auto r = col.Item(i);
      if (!(r->zmax > dernier)) {
        dernier = r->zmax;
        continue;
      }
      col.Remove(i);
      long k = 1;
      while (!(col.Item(k)->zmax < r->zmax)) ++k;
      col.Add(r, rt::Before{k});
    }
    const std::int16_t code = VerifGorge(name);
    AjoutFondsPlats(part, code);
    EnchainementFacesTrou();
    return code;
  });
}

}  // namespace forme
