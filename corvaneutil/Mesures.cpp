// Component measurement services: extreme diameter, Z extent and radii of the phase, stock
// dimensions of a turned component and stock box of a milled one.
#include <array>
#include <cmath>
#include <vector>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "util/UtilGeom.h"

namespace corvane {

// Measures components by asking a CAD body for its extreme point in a chosen direction and moving
// that point into assembly coordinates, in metres. RechercheZMaxi and DimensionsBrut find the
// component's record in the current phase, select it by name in the active document, and leave
// their results in these thread-local variables. Those must be read on the calling thread, before
// the next call overwrites them. Both catch errors and show a box, so a failed call can leave
// start values or partly updated results. The remaining measurements are returned or written to an
// argument of the caller.
thread_local double ZMini = 0;
thread_local double ZMaxi = 0;
thread_local double RayonBrut = 0;
thread_local double DiamBrut = 0;
thread_local double ZMaxiPhase = 0;
thread_local double RayonMaxiPhase = 0;
thread_local double SurepZpBrut = 0;
thread_local double SurepZmBrut = 0;

namespace {

constexpr double kPi = 3.14159265358979;

// The body's extreme point along an assembly direction, in assembly coordinates.
bool PointExtreme(const cad::Body& body, const std::vector<double>& x, const UtilGeom& util, double dx, double dy,
                  double dz, std::vector<double>& p) {
  // Entries 0 to 8 are the rotation used below; the check also covers the translation and entry 12
  // before the whole transform goes to Transformer.
  if (x.size() < 13) rt::Raise(rt::errSubscript);
  double px = 0, py = 0, pz = 0;
  // The body is queried in its own axes, so the assembly direction is first projected on them: (0,
  // 0, 1) becomes (x[2], x[5], x[8]). The point found is then brought back to the assembly.
  const bool ok = body.GetExtremePoint(dx * x[0] + dy * x[1] + dz * x[2], dx * x[3] + dy * x[4] + dz * x[5],
                                       dx * x[6] + dy * x[7] + dz * x[8], px, py, pz);
  p = util.Transformer(x, {px, py, pz}, 0);
  return ok;
}

struct Extremes {
  std::vector<double> xp, xm, yp, ym, zp, zm;
};

std::shared_ptr<ModeleDocument> CamDocument(const std::shared_ptr<host::IDMAddIns>& addIns) {
  return rt::Obj(rt::Obj(addIns).CurrentContext()).Model();
}

std::string TypePhaseCourante(const ModeleDocument& doc) {
  for (long i = 1; i <= doc.Phases->Count(); ++i) {
    const auto& p = rt::Obj(doc.Phases->Item(i));
    if (p.NumPhase == doc.NumPhaseCour) return p.TypePhase;
  }
  return "";
}

// Name and phase must both match, since a record of the same name may belong to another phase. The
// result is null when there is none, which both callers test before measuring.
std::shared_ptr<ModeleComposant> Enregistrement(const ModeleDocument& doc, const std::string& nom) {
  for (long i = 1; i <= doc.Composants->Count(); ++i) {
    auto c = doc.Composants->Item(i);
    if (rt::Obj(c).NomComposant == nom && c->NumPhase == doc.NumPhaseCour) return c;
  }
  return nullptr;
}

// The component selected by its selection name; nothing when the selection fails.
std::shared_ptr<cad::Component> Selectionner(cad::ModelDoc& doc, const std::string& nom) {
  if (!doc.SelectByID(nom + "@" + NomDocument(doc.GetPathName()), "COMPONENT", 0, 0, 0)) return nullptr;
  return cad::Cast<cad::Component>(rt::Obj(doc.SelectionManager()).GetSelectedObject3(1));
}

// Descends to the components without children and measures only those. "named" is handed down
// unchanged, so the parts of a named subassembly count towards ZMini and ZMaxi. Each recursive
// call has its own try block: a failing child shows its error and its siblings are still measured.
void ZMaxiComposant(const std::shared_ptr<cad::Component>& k, bool named, const std::string& type) {
  int stage = 1;
  try {
    auto& comp = rt::Obj(k);
    if (comp.GetSuppression() == 0) return;
    // State 0 has already been left out; state 1 is raised to 2 before the children and the body
    // are read.
    if (comp.GetSuppression() == 1) comp.SetSuppression(2);
    stage = 2;
    const auto children = comp.GetChildren();
    stage = 3;
    if (!children.empty()) {
      for (const auto& c : children) ZMaxiComposant(c, named, type);
      return;
    }
    stage = 4;
    auto body = comp.GetBody();
    stage = 5;
    const auto x = comp.GetXform();
    UtilGeom util;
    std::vector<double> p;
    stage = 6;
    PointExtreme(rt::Obj(body), x, util, 0, 0, 1, p);
    // The phase maximum takes in each measured component, ZMaxi only the named one. Both are still
    // metres here; RechercheZMaxi converts them once the scan is over.
    if (ZMaxiPhase < p[2]) ZMaxiPhase = p[2];
    if (named && ZMaxi < p[2]) ZMaxi = p[2];
    stage = 7;
    // The low side is measured only in a "T" phase. In the others ZMini keeps its start value of
    // 99, which RechercheZMaxi turns into 99000.
    if (type == "T") {
      PointExtreme(*body, x, util, 0, 0, -1, p);
      if (named && ZMini > p[2]) ZMini = p[2];
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche du Z maxi d'un composant - erreur=" + std::to_string(stage), DescriptionErreur(e));
  }
}

// Runs after ZMaxiComposant on the same component, which has already raised state 1 to 2; this
// function does not touch that state.
void RayonMaxiComposant(const std::shared_ptr<cad::Component>& k, bool named) {
  try {
    const auto children = rt::Obj(k).GetChildren();
    if (!children.empty()) {
      for (const auto& c : children) RayonMaxiComposant(c, named);
      return;
    }
    const double d = DiametreExtreme(k);
    // DiametreExtreme gives millimetres of diameter while the variables hold a radius, hence the
    // factor 2: 80 beats a stored radius of 35 and stores 40. A failed measurement returns 0 and
    // changes nothing, as the radii start at 0.
    if (2 * RayonMaxiPhase < d) RayonMaxiPhase = d / 2;
    if (named && 2 * RayonBrut < d) RayonBrut = d / 2;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche du Rayon maxi d'un composant", DescriptionErreur(e));
  }
}

}  // namespace

// A full turn of 720 directions: a body that is not of revolution is measured on every side.
double DiametreExtreme(const std::shared_ptr<cad::Component>& k) {
  try {
    auto& comp = rt::Obj(k);
    auto body = comp.GetBody();
    const auto x = comp.GetXform();
    auto& b = rt::Obj(body);
    UtilGeom util;
    double best = 0;
    std::vector<double> p;
    for (int i = 0; i < 720; ++i) {
      // Half-degree steps, from 0 to 359.5 degrees.
      const double t = i * kPi / 360;
      // A direction without a result ends the scan and keeps the best radius so far, which is 0 if
      // the first direction fails.
      if (!PointExtreme(b, x, util, std::cos(t), std::sin(t), 0, p)) break;
      // The distance is taken from the assembly's Z axis, not the component's own, so a component
      // lying off that axis measures larger than its real diameter.
      const double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
      if (r > best) best = r;
    }
    // Radius in metres to diameter in millimetres: 0.025 gives 50.
    return best * 2000;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche du diamètre maxi", DescriptionErreur(e));
    return 0;
  }
}

// Measures a component about the Z axis of a given system rather than the assembly's. zmin and
// zmax are stored in metres, diametre in millimetres. The values are complete only when the result
// is true: zmin and zmax may already be written when a later direction fails.
bool MesurerAutourDeZ(const std::shared_ptr<cad::Component>& k, const std::vector<double>& systeme, MesureAxe& m) {
  try {
    auto& comp = rt::Obj(k);
    auto body = comp.GetBody();
    const auto x = comp.GetXform();
    auto& b = rt::Obj(body);
    UtilGeom util;
    // The system's axes and origin in the assembly: R's columns are its axes, t = -o.R.
    std::vector<double> R = {1, 0, 0, 0, 1, 0, 0, 0, 1}, o = {0, 0, 0};
    // With fewer than 12 entries the identity stays in place and the measurement is made about the
    // assembly's Z axis.
    if (systeme.size() >= 12) {
      R.assign(systeme.begin(), systeme.begin() + 9);
      // Inverts t = -o.R by applying R to -t, which holds because R is a pure rotation. With the
      // identity and t = (0, 0, -0.1), the origin is (0, 0, 0.1).
      for (int i = 0; i < 3; ++i) o[i] = -(R[3 * i] * systeme[9] + R[3 * i + 1] * systeme[10] + R[3 * i + 2] * systeme[11]);
    }
    // An assembly direction from the system's axes (a, b, c), and a point in the system.
    auto dir = [&](double a, double bb, double c) {
      return std::vector<double>{R[0] * a + R[1] * bb + R[2] * c, R[3] * a + R[4] * bb + R[5] * c, R[6] * a + R[7] * bb + R[8] * c};
    };
    auto local = [&](const std::vector<double>& p) {
      const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
      // Multiplying by the transpose of R undoes the rotation, so the third value is the height
      // along the system's Z and the first two give the distance from it.
      return std::vector<double>{R[0] * d[0] + R[3] * d[1] + R[6] * d[2], R[1] * d[0] + R[4] * d[1] + R[7] * d[2],
                                 R[2] * d[0] + R[5] * d[1] + R[8] * d[2]};
    };
    std::vector<double> p;
    const auto zp = dir(0, 0, 1), zm = dir(0, 0, -1);
    if (!PointExtreme(b, x, util, zm[0], zm[1], zm[2], p)) return false;
    m.zmin = local(p)[2];
    if (!PointExtreme(b, x, util, zp[0], zp[1], zp[2], p)) return false;
    m.zmax = local(p)[2];
    double best = 0;
    for (int i = 0; i < 720; ++i) {
      const double t = i * kPi / 360;
      const auto d = dir(std::cos(t), std::sin(t), 0);
      // One failed direction rejects the whole measurement, unlike DiametreExtreme, which keeps a
      // partial maximum.
      if (!PointExtreme(b, x, util, d[0], d[1], d[2], p)) return false;
      const auto q = local(p);
      best = std::max(best, std::hypot(q[0], q[1]));
    }
    m.diametre = best * 2000;
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche du diamètre maxi", DescriptionErreur(e));
    return false;
  }
}

// Groups the cylindrical, conical and toroidal faces by the axis they share and builds a system on
// the axis with the most faces. The result has the layout MesurerAutourDeZ expects; it is empty
// without a body or without such a face.
std::vector<double> AxePropreDuComposant(const std::shared_ptr<cad::Component>& k) {
  try {
    auto& comp = rt::Obj(k);
    auto body = comp.GetBody();
    if (!body) return {};
    const auto x = comp.GetXform();
    UtilGeom util;
    // An axis (point and unit direction, assembly) and how many faces turn about it.
    struct Axe {
      std::array<double, 3> p, d;
      int faces;
    };
    std::vector<Axe> axes;
    constexpr double kMeme = 1e-6;  // metres, and the sine of an angle
    for (auto f = body->GetFirstFace(); f; f = f->GetNextFace()) {
      auto s = f->GetSurface();
      if (!s) continue;
      std::vector<double> v;
      if (s->IsCylinder()) v = s->CylinderParams();
      else if (s->IsCone()) v = s->ConeParams();
      else if (s->IsTorus()) v = s->TorusParams();
      if (v.size() < 6) continue;
      // Two points are transformed, the axis point and the point one direction vector further on.
      // Their difference is the direction in the assembly, free of the translation.
      const auto a = util.Transformer(x, {v[0], v[1], v[2], v[0] + v[3], v[1] + v[4], v[2] + v[5]}, 0);
      std::array<double, 3> p{a[0], a[1], a[2]}, d{a[3] - a[0], a[4] - a[1], a[5] - a[2]};
      const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // Written as a negation so that a NaN length is rejected along with zero, before the
      // division.
      if (!(n > 0)) continue;
      for (auto& c : d) c /= n;
      bool vu = false;
      for (auto& g : axes) {
        const double cx = d[1] * g.d[2] - d[2] * g.d[1], cy = d[2] * g.d[0] - d[0] * g.d[2], cz = d[0] * g.d[1] - d[1] * g.d[0];
        // The cross product's length is the sine of the angle between two unit directions, so
        // opposite directions also count as parallel. The group keeps the direction of its first
        // face.
        if (std::sqrt(cx * cx + cy * cy + cz * cz) > kMeme) continue;
        const double w[3] = {p[0] - g.p[0], p[1] - g.p[1], p[2] - g.p[2]};
        const double t = w[0] * g.d[0] + w[1] * g.d[1] + w[2] * g.d[2];
        // Removing the part of w along the axis leaves the distance between the two lines. Two
        // faces at different heights on one axis therefore fall in the same group.
        if (std::hypot(w[0] - t * g.d[0], w[1] - t * g.d[1], w[2] - t * g.d[2]) > kMeme) continue;
        ++g.faces;
        vu = true;
        break;
      }
      if (!vu) axes.push_back({p, d, 1});
    }
    const Axe* best = nullptr;
    // The strict comparison keeps the first axis found when two have the same number of faces.
    for (const auto& g : axes)
      if (!best || g.faces > best->faces) best = &g;
    if (!best) return {};
    // A system on that axis: Z along it, X any direction across it.
    const auto& Z = best->d;
    // The starting vector must not be close to Z, or nothing would remain after the projection
    // below. Z = (0, 0, 1) starts from (1, 0, 0), and Z = (1, 0, 0) starts from (0, 1, 0); nx is
    // then never near zero.
    std::array<double, 3> X = std::fabs(Z[0]) < 0.9 ? std::array<double, 3>{1, 0, 0} : std::array<double, 3>{0, 1, 0};
    const double t = X[0] * Z[0] + X[1] * Z[1] + X[2] * Z[2];
    for (int i = 0; i < 3; ++i) X[i] -= t * Z[i];
    const double nx = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
    for (auto& c : X) c /= nx;
    // Y is the cross product of Z and X, which makes the system right-handed.
    const std::array<double, 3> Y{Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
    const auto& o = best->p;
    auto dot = [&](const std::array<double, 3>& u) { return u[0] * o[0] + u[1] * o[1] + u[2] * o[2]; };
    // The layout of a coordinate system's transform: the columns of the rotation are its axes in
    // the assembly, the translation t = -o.R.
    return {X[0], Y[0], Z[0], X[1], Y[1], Z[1], X[2], Y[2], Z[2], -dot(X), -dot(Y), -dot(Z), 1, 0, 0, 0};
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche de l'axe de révolution", DescriptionErreur(e));
    return {};
  }
}

// Tries three sources in turn and returns the first that gives a transform: the component's
// recorded origins in the phase, its own axis of revolution, then the latest system made on it.
std::vector<double> SystemeDuComposant(const cad::AssemblyDoc& a, const ModeleDocument* doc, long phase,
                                       const std::shared_ptr<cad::Component>& k) {
  // Also protects the last loop: the lock of an expired component is null and would otherwise
  // match a null k.
  if (!k) return {};
  if (doc) {
    std::vector<std::string> noms;
    for (const auto& o : *doc->Origines) {
      if (!o || o->NumPhase != phase || o->NomComposant != k->Name()) continue;
      // A derived origin's name carries its index after " <".
      const std::string nom = o->Nom.substr(0, o->Nom.find(" <"));
      // The current origin goes to the front, so its system is tried before those of the other
      // origins.
      if (o->NumOrigine == doc->NumOrigineCour) noms.insert(noms.begin(), nom);
      else noms.push_back(nom);
    }
    for (const auto& n : noms)
      if (auto x = a.GetCoordinateSystemXformByName(n); !x.empty()) return x;
  }
  // Before a placement: the part's own axis of revolution, wherever it lies in the assembly and
  // whatever system was made on it.
  if (auto x = AxePropreDuComposant(k); !x.empty()) return x;
  for (auto it = a.systems_.rbegin(); it != a.systems_.rend(); ++it)
    if ((*it)->component.lock() == k) return a.GetCoordinateSystemXformByName((*it)->name);
  return {};
}

void RechercheZMaxi(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                    const std::string& nom) {
  try {
    auto docRef = rt::Obj(app).ActiveDoc();
    auto& doc = rt::Obj(docRef);
    auto camRef = CamDocument(addIns);
    auto& cam = rt::Obj(camRef);
    const std::string type = TypePhaseCourante(cam);
    // Start values in metres, outside the expected heights so that the first measured point
    // replaces them. If nothing is measured they remain, and ZMaxi ends at -99900.
    ZMaxiPhase = -99.9;
    ZMaxi = -99.9;
    ZMini = 99;
    RayonMaxiPhase = 0;
    RayonBrut = 0;
    for (long i = 1; i <= cam.Composants->Count(); ++i) {
      const auto& rec = rt::Obj(cam.Composants->Item(i));
      if (rec.NumPhase != cam.NumPhaseCour || rec.TypeComposant <= 0) continue;
      // A component whose name also appears among the tools is left out, so that a tool does not
      // raise the phase's maximum height or radius.
      bool tool = false;
      for (long j = 1; j <= cam.Outils->Count(); ++j)
        if (rt::Obj(cam.Outils->Item(j)).NomComposant == rec.NomComposant) tool = true;
      if (tool) continue;
      const bool named = rec.NomComposant == nom;
      auto comp = Selectionner(doc, rec.NomComposant);
      if (!comp) continue;
      if (comp->GetSuppression() == 1) comp->SetSuppression(2);
      ZMaxiComposant(comp, named, type);
      if (type == "T") {
        if (rec.TypeBrut == "C" && rec.DimBrutY > 0) {
          // With a known stock diameter the radius comes from the record, without measuring: 100
          // with an allowance of 2 gives 100 / 2 - 2 = 48.
          const double r = rec.DimBrutY / 2 - rec.SurepYm;
          if (r > RayonMaxiPhase) RayonMaxiPhase = r;
          if (named) RayonBrut = r;
        } else {
          RayonMaxiComposant(comp, named);
        }
      }
    }
    doc.ClearSelection();
    // Millimetres whether or not an origin is current; the shift only from a current origin.
    double decalZ = 0;
    for (long i = 1; i <= cam.Origines->Count(); ++i) {
      const auto& o = rt::Obj(cam.Origines->Item(i));
      if (o.NumOrigine == cam.NumOrigineCour) {
        decalZ = o.DecalZ;
        break;
      }
    }
    // DecalZ is in metres and is removed before the conversion: 0.150 with a shift of 0.050 gives
    // 100. Only the phase maximum is shifted; ZMini and ZMaxi stay relative to the assembly
    // origin.
    ZMaxiPhase = (ZMaxiPhase - decalZ) * 1000;
    ZMini *= 1000;
    ZMaxi *= 1000;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche du Z maxi", DescriptionErreur(e));
  }
}

void DimensionsBrut(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                    const std::string& nom) {
  try {
    auto camRef = CamDocument(addIns);
    auto rec = Enregistrement(rt::Obj(camRef), nom);
    if (!rec) {
      // Without a record the three results are cleared, so values from an earlier component do not
      // linger.
      DiamBrut = SurepZpBrut = SurepZmBrut = 0;
      return;
    }
    SurepZmBrut = rec->SurepZm;
    SurepZpBrut = rec->SurepZp;
    if (rec->TypeBrut == "C") {
      DiamBrut = rec->DimBrutY;
      // A zero diameter means not yet known. It is measured once and stored in the record, so
      // later calls, and RechercheZMaxi, use the stored value. With allowances of 2 on each side,
      // a measured 96 gives 100.
      if (DiamBrut == 0) {
        auto comp = Selectionner(rt::Obj(rt::Obj(app).ActiveDoc()), nom);
        if (!comp) return;
        DiamBrut = rec->SurepYm + DiametreExtreme(comp) + rec->SurepYp;
        rec->DimBrutY = DiamBrut;
      }
    } else if (rec->TypeBrut == "P") {
      // A component that cannot be selected is not measured: no stock rather than another's.
      DiamBrut = 0;
      auto comp = Selectionner(rt::Obj(rt::Obj(app).ActiveDoc()), nom);
      if (!comp) return;
      const auto bodyRef = comp->GetBody();
      auto& body = rt::Obj(bodyRef);
      const auto x = comp->GetXform();
      UtilGeom util;
      std::vector<double> p;
      PointExtreme(body, x, util, 1, 0, 0, p);
      // Allowances are recorded in millimetres, extreme points in metres.
      const double xp = p[0] + rec->SurepXp / 1000;
      PointExtreme(body, x, util, -1, 0, 0, p);
      const double xm = std::fabs(p[0] - rec->SurepXm / 1000);
      // The larger of the two sides is kept as the half width about the assembly's Z axis, so a
      // box that is off centre is still enclosed.
      const double hx = xm > xp ? xm : xp;
      PointExtreme(body, x, util, 0, 1, 0, p);
      const double yp = p[1] + rec->SurepYp / 1000;
      PointExtreme(body, x, util, 0, -1, 0, p);
      const double ym = std::fabs(p[1] - rec->SurepYm / 1000);
      const double hy = ym > yp ? ym : yp;
      // The diameter of the circle through the farthest corner: half widths of 0.03 and 0.04 give
      // a radius of 0.05, so 100 mm.
      DiamBrut = 2 * std::sqrt(hx * hx + hy * hy) * 1000;
    } else {
      DiamBrut = SurepZpBrut = SurepZmBrut = 0;
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche des dimensions brutes d'un composant", DescriptionErreur(e));
  }
}

// Fills box in metres, allowances included: entries 1 to 3 hold the lowest X, Y and Z, entries 4
// to 6 the highest, and entry 0 is 1 when the box is valid. Without a record in the current phase,
// box is left exactly as the caller passed it.
void ExtremesComposant(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                       const std::string& nom, std::vector<double>& box) {
  try {
    auto camRef = CamDocument(addIns);
    auto rec = Enregistrement(rt::Obj(camRef), nom);
    if (!rec) return;
    if (box.size() < 7) rt::Raise(rt::errSubscript);
    box[0] = 1;
    auto comp = Selectionner(rt::Obj(rt::Obj(app).ActiveDoc()), nom);
    if (!comp) {
      box[0] = 0;  // not measured: no box rather than another component's
      return;
    }
    const auto bodyRef = comp->GetBody();
    auto& body = rt::Obj(bodyRef);
    const auto x = comp->GetXform();
    UtilGeom util;
    std::vector<double> p;
    PointExtreme(body, x, util, 0, 0, 1, p);
    box[6] = p[2] + rec->SurepZp / 1000;
    PointExtreme(body, x, util, 0, 0, -1, p);
    box[3] = p[2] - rec->SurepZm / 1000;
    PointExtreme(body, x, util, 1, 0, 0, p);
    box[4] = p[0] + rec->SurepXp / 1000;
    PointExtreme(body, x, util, -1, 0, 0, p);
    box[1] = p[0] - rec->SurepXm / 1000;
    PointExtreme(body, x, util, 0, 1, 0, p);
    box[5] = p[1] + rec->SurepYp / 1000;
    PointExtreme(body, x, util, 0, -1, 0, p);
    box[2] = p[1] - rec->SurepYm / 1000;
  } catch (const std::exception& e) {
    // The flag was set to 1 before measuring, so it must be withdrawn here; the other entries may
    // be partly filled. An empty vector has no flag to write.
    if (!box.empty()) box[0] = 0;
    rt::ErrorBox("Recherche des dimensions brutes d'un composant en fraisage", DescriptionErreur(e));
  }
}

}  // namespace corvane
