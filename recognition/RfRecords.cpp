// Point, vector and face records.
#include "recognition/RfRecords.h"

#include <cmath>
#include <sstream>

#include "recognition/Global.h"
#include "recognition/internal.h"
#include "util/UtilGeom.h"

namespace forme {

namespace {

// Default text of a Double, as the check display shows it.
std::string DoubleText(double v) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o.precision(15);
  o << v;
  return o.str();
}

}  // namespace

// ---- ClassRfPoint --------------------------------------------------------------------------

void ClassRfPoint::Polar(const ClassRfPoint& P, double a, double d) {
  const double px = P.x, py = P.y, pz = P.z;
  x = rt::Checked(px + d * std::cos(a));
  y = rt::Checked(py + d * std::sin(a));
  z = pz;
}

static void TransformeSurPlace(ClassRfPoint& p, bool force, int flag) {
  auto& g = Global();
  if (g.colTextes.Count() >= 1 && !force) return;
  const auto r = Util().Transformer(g.XformComposant, {p.x, p.y, p.z}, flag);
  p.x = r.at(0);
  p.y = r.at(1);
  p.z = r.at(2);
}

void ClassRfPoint::Trans2G(bool force) { TransformeSurPlace(*this, force, 1); }
void ClassRfPoint::Trans2GInv(bool force) { TransformeSurPlace(*this, force, 0); }

void ClassRfPoint::VerifPt(const std::string& text) const {
  rt::MsgBox(text + DoubleText(x) + "  ,  " + DoubleText(y) + "  ,   " + DoubleText(z), rt::vbOKOnly);
}

double ClassRfPoint::Distance(const ClassRfPoint& P) const {
  const double dx = P.x - x, dy = P.y - y, dz = P.z - z;
  return rt::Checked(std::sqrt(dx * dx + dy * dy + dz * dz));
}

double ClassRfPoint::Angle(const ClassRfPoint& P) const {
  const double dx = P.x - x, dy = P.y - y;
  if (std::fabs(dx) < kTol) return dy > 0 ? kPi / 2 : k3Pi / 2;
  if (std::fabs(dy) < kTol) return dx > 0 ? 0.0 : kPi;
  double a = rt::Atn(dy / dx);
  if (dx < 0) a += kPi;
  else if (dy < 0) a += k2Pi;
  return a;
}

double ClassRfPoint::AngleSommet(const ClassRfPoint& A, const ClassRfPoint& B) const {
  const double ax = A.x - x, ay = A.y - y, bx = B.x - x, by = B.y - y;
  const double d = ax * bx + ay * by, c = ax * by - ay * bx;
  if (std::fabs(d) < 1e-12) return c > 0 ? kPi / 2 : k3Pi / 2;
  if (std::fabs(c) < 1e-12) return d > 0 ? 0.0 : kPi;
  double a = rt::Atn(c / d);
  if (d < 0) a += kPi;
  else if (c < 0) a += k2Pi;
  return a;
}

bool ClassRfPoint::Project(const ClassRfPoint& P, const ClassRfPoint& A, const ClassRfVect& V) {
  return Trap("Projection point/droite", false, [&] {
    const ClassRfPoint p = P, a = A;
    x = p.x;
    y = p.y;
    z = p.z;
    const double n = V.vx * V.vx + V.vy * V.vy + V.vz * V.vz;
    if (n > 0) {
      const double t = rt::Div((p.x - a.x) * V.vx + (p.y - a.y) * V.vy + (p.z - a.z) * V.vz, n);
      x = rt::Checked(a.x + t * V.vx);
      y = rt::Checked(a.y + t * V.vy);
      z = rt::Checked(a.z + t * V.vz);
    }
    return true;
  });
}

// ---- ClassRfVect ---------------------------------------------------------------------------

double ClassRfVect::ProduitScalaire(const ClassRfVect& W) const {
  return Trap("Produit scalaire", 0.0, [&] { return rt::Checked(vx * W.vx + vy * W.vy + vz * W.vz); });
}

std::shared_ptr<ClassRfVect> ClassRfVect::ProduitVectoriel(const ClassRfVect& W) const {
  return Trap("Produit vectoriel", std::shared_ptr<ClassRfVect>(), [&] {
    return std::make_shared<ClassRfVect>(rt::Checked(vy * W.vz - vz * W.vy), rt::Checked(vz * W.vx - vx * W.vz),
                                         rt::Checked(vx * W.vy - vy * W.vx));
  });
}

int ClassRfVect::EstParallele(const ClassRfVect& W) const {
  return Trap("EstParrallèle", 0, [&] {
    const double cx = vy * W.vz - vz * W.vy, cy = vz * W.vx - vx * W.vz, cz = vx * W.vy - vy * W.vx;
    if (std::fabs(cx) < kTol && std::fabs(cy) < kTol && std::fabs(cz) < kTol)
      return rt::Sgn(rt::Checked(vx * W.vx + vy * W.vy + vz * W.vz));
    return 0;
  });
}

int ClassRfVect::EstNormal(const ClassRfVect& W) const {
  return Trap("EstNormal", 0, [&] { return std::fabs(rt::Checked(vx * W.vx + vy * W.vy + vz * W.vz)) < kTol ? 1 : 0; });
}

double ClassRfVect::AngleOX() const {
  return Trap("Angle vecteur/OX", 0.0, [&] {
    if (std::fabs(vx) < kTol && std::fabs(vy) < kTol) return 0.0;
    return ClassRfPoint(0, 0, 0).Angle(ClassRfPoint(vx, vy, 0));
  });
}

// ---- ClassRfFace ---------------------------------------------------------------------------

namespace {

bool EstRevolutionTournage(int code) {
  switch (code) {
    case 20: case 21: case 30: case 31: case 32: case 40: case 41: case 50: case 51:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ClassRfFace::LireFace(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc,
                           long etat) {
  return Trap("Lecture des paramètres de face", false, [&] {
    auto& g = Global();
    const ClassRfVect OZ(0, 0, 1);
    Etat = rt::CInt(static_cast<double>(etat));
    nomface = NommeFace(face, doc);
    typeFace = 0;
    auto& f = rt::Obj(face);
    auto surf = f.GetSurface();
    auto& s = rt::Obj(surf);
    std::vector<double> params;
    bool vaEtape7 = false;
    if (s.IsPlane()) {
      params = s.PlaneParams();
      *ptc = VersGeneral(params.at(3), params.at(4), params.at(5));
      TransVecteurPG(f.normal(), *Vect);
      concave = 0;
      const int k = Vect->EstParallele(OZ);
      if (k == 1) typeFace = g.PhaseSel == "T" ? 110 : 10;
      else if (Vect->EstNormal(OZ) == 1) typeFace = 12;
      else if (k == -1) typeFace = g.PhaseSel == "T" ? 111 : 11;
      else typeFace = 13;
    } else {
      if (s.IsCylinder()) {
        params = s.CylinderParams();
        typeFace = 20;
        r1 = r2 = params.at(6);
      } else if (s.IsCone()) {
        params = s.ConeParams();
        typeFace = 30;
        r1 = params.at(6);
        R3 = params.at(7);
      } else if (s.IsTorus()) {
        params = s.TorusParams();
        typeFace = 40;
        r1 = params.at(6);
        R3 = params.at(7);
      } else if (s.IsSphere()) {
        params = s.SphereParams();
        typeFace = 50;
        r1 = R3 = params.at(3);
      } else {
        vaEtape7 = true;
      }
      if (!vaEtape7) {
        concave = f.FaceInSurfaceSense() ? -1 : 1;
        if (typeFace == 50) {
          *ptc = VersGeneral(params.at(0), params.at(1), params.at(2));
        } else {
          TransVecteurPG({params.at(3), params.at(4), params.at(5)}, *Vect);
          if (std::abs(Vect->EstParallele(OZ)) != 1) {
            if (typeFace == 20) typeFace = Vect->EstNormal(OZ) == 1 ? 22 : 0;
            else typeFace = 0;
          }
          *ptc = VersGeneral(params.at(0), params.at(1), params.at(2));
        }
      }
    }
    if (!vaEtape7 && typeFace > 19) {
      int outer = 0;
      for (auto l = f.GetFirstLoop(); l; l = l->GetNext())
        if (l->IsOuter()) ++outer;
      if (outer == 1 && (typeFace == 20 || typeFace == 22 || typeFace == 40 || typeFace == 50)) ++typeFace;
    }
    if (typeFace == 30) {
      const double rayon = params.at(6), demiAngle = params.at(7);
      const double hz = rt::Div(rayon, std::tan(demiAngle));
      ClassRfPoint apex(ptc->x, ptc->y, rt::Checked(ptc->z + rt::Sgn(Vect->vz) * hz));
      ClassRfPoint apexP;
      TransPointGP(apex.x, apex.y, apex.z, apexP);
      const auto q = f.GetClosestPointOn(apexP.x, apexP.y, apexP.z);
      const bool surFace = std::fabs(q.at(0) - apexP.x) < kTol && std::fabs(q.at(1) - apexP.y) < kTol &&
                           std::fabs(q.at(2) - apexP.z) < kTol;
      bool touche = false;
      for (auto l = f.GetFirstLoop(); l && !touche; l = l->GetNext()) {
        for (const auto& e : l->GetEdges()) {
          const auto c = rt::Obj(e).GetClosestPointOn(params.at(0), params.at(1), params.at(2));
          if (std::fabs(c.at(0) - params.at(0)) < kTol && std::fabs(c.at(1) - params.at(1)) < kTol &&
              std::fabs(c.at(2) - params.at(2)) < kTol) {
            touche = true;
            break;
          }
        }
      }
      if (surFace) typeFace = touche ? 31 : 32;
    }
    if (g.PhaseSel == "T") {
      if (typeFace == 110 || typeFace == 111) {
      } else if (typeFace < 20) {
        typeFace = -1;
      } else if (EstRevolutionTournage(typeFace)) {
        if (std::fabs(ptc->x) < kTol && std::fabs(ptc->y) < kTol) typeFace = To16(typeFace + 100);
      } else {
        typeFace = -1;
      }
    }
    return typeFace >= 1;
  });
}

int ClassRfFace::FacesCoaxiales(const ClassRfFace& other) const {
  return Trap("Faces coaxiales", -1, [&] {
    if (std::abs(other.Vect->EstParallele(*Vect)) != 1) return 0;
    ClassRfPoint p;
    p.Project(*other.ptc, *ptc, *Vect);
    return other.ptc->Distance(p) < kTol ? 2 : 1;
  });
}

int ClassRfFace::MemeCylindre(const ClassRfFace& other) const {
  return Trap("Faces d'un même cylindre", -1, [&] {
    if (!(other.typeFace <= 21 && typeFace >= 19 && typeFace <= 21)) return 0;
    ClassRfPoint p;
    p.Project(*other.ptc, *ptc, *Vect);
    if (other.ptc->Distance(p) > kTol) return 0;
    if (std::fabs(r1 - other.r1) > kTol) return 0;
    if (!(zmax + kTol > other.zmin && other.zmax + kTol > zmin)) return 0;
    return 1;
  });
}

int ClassRfFace::MemePlan(const ClassRfFace& other) const {
  return Trap("Faces d'un même plan", -1, [&] {
    if (other.typeFace >= 20) return 0;
    if (other.Vect->EstParallele(*Vect) != 1) return 0;
    // In the same plane: the offset between the two roots measured along the normal (the
    // roots may lie anywhere in their planes).
    const double n = std::sqrt(Vect->vx * Vect->vx + Vect->vy * Vect->vy + Vect->vz * Vect->vz);
    const double d = ((other.ptc->x - ptc->x) * Vect->vx + (other.ptc->y - ptc->y) * Vect->vy +
                      (other.ptc->z - ptc->z) * Vect->vz);
    return std::fabs(rt::Div(d, n)) <= kTol ? 1 : 0;
  });
}

}  // namespace forme
