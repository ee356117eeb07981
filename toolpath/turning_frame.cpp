// Shared pieces of the turning strategies.
#include "toolpath/turning_frame.h"

#include <cmath>

#include "runtime/numtext.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet::turning {

void WireFailed() {
  throw rt::RuntimeError(0, "La trajectoire calculée n'a pu être convertie en fil : l'opération n'est pas traitée");
}

void Refuse() { rt::Raise(rt::errInvalidCall); }

void Refuse(const std::string& description) { rt::Raise(rt::errInvalidCall, description); }

double Val(const rt::Values& v, long i) { return rt::Obj(v).Item(i); }

void Marker(ClassGeom& cg, double type) { cg.AddVertex(type, 0, 0, 0, 0, 0, 0, 0); }

void Pt(ClassGeom& cg, double x, double y) { cg.AddVertex(0, x, y, 0, 0, 0, 0, 0); }

void PtAhead(ClassGeom& cg, double x, double y) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  const double rec[8] = {0, x, y, 0, 0, 0, 0, 0};
  // Value by value behind the marker record: the last value goes in first.
  for (int k = 7; k >= 0; --k) c.Add(rec[k], rt::After{8});
}

ClassPoint FirstPt(ClassGeom& cg) {
  const rt::ValueCollection& c = rt::Obj(cg.colGeom);
  return ClassPoint(c.Item(10), c.Item(11));
}

ClassPoint LastPt(ClassGeom& cg) {
  const rt::ValueCollection& c = rt::Obj(cg.colGeom);
  const long n = c.Count();
  return ClassPoint(c.Item(n - 6), c.Item(n - 5));
}

PassPlan PlanPasses(double first, double final, double sign, double passe) {
  PassPlan p;
  // A first pass that would already reach the final level is made at the final level.
  if (sign * first < sign * final + 1e-6) first = final;
  // A negative depth of cut would plan no pass at all and leave an empty toolpath.
  if (passe < 0) Refuse();
  const double total = std::fabs(first - final);
  const double q = rt::Div(total * 1000, passe);
  const double w = rt::Fix(q);
  p.N = rt::CInt(std::fabs(w - q) < 0.1 ? w : w + 1);
  // Less than a tenth of a pass in all: one pass, at the final level, so that the final
  // size is reached.
  if (p.N == 0) first = final;
  p.first = first;
  p.step = p.N > 0 ? total / p.N : 0;
  return p;
}

double SortieDeLaBarre(const ClassPoint& P, double a, const BarreTour& barre, double garde, bool exterieur) {
  if (!(barre.diametre > 0)) return 0;
  const double rMax = (barre.diametre / 2 + garde) / 1000, zMax = (barre.zAvant + garde) / 1000;
  // Clear already: in front of the face, or outside the diameter for a tool working outside.
  if (P.x >= zMax - 1e-9 || (exterieur && P.y >= rMax - 1e-9)) return 0;
  const double ux = std::cos(a), uy = std::sin(a);
  double l = -1;
  if (ux > 1e-9) l = (zMax - P.x) / ux;
  if (exterieur && uy > 1e-9) {
    const double lr = (rMax - P.y) / uy;
    l = l < 0 ? lr : std::min(l, lr);
  }
  return std::max(0.0, l);
}

void ProfilDansLeSensDuType(ClassGeom& cg, double t) {
  if (t < 101 || t > 104) return;
  const double avance = (t == 101 || t == 103) ? -1 : 1;
  if (avance * (LastPt(cg).x - FirstPt(cg).x) < -1e-6 && !cg.Reverse(1)) Refuse();
}

namespace {

// A length in millimetres as a turner reads it: "0.3", not ".3".
std::string Mm(double v) {
  std::string t = rt::CStr(v);
  if (t.rfind(".", 0) == 0) t.insert(0, "0");
  if (t.rfind("-.", 0) == 0) t.insert(1, "0");
  return t;
}

}  // namespace

void RefusProfilSansMatiere(ModeleOperation& op, bool dejaDit) {
  op.Etat = -1;
  if (dejaDit) return;
  RefusStrategie(op, "PROFIL SANS MATIERE A EBAUCHER\r\nOpération non traitée\r\nLe profil décalé des surépaisseurs (radiale " +
                         Mm(op.SurepXY) + ", axiale " + Mm(op.SurepZ) +
                         ") ne laisse rien à ébaucher : reprendre la sélection des faces du profil");
}

void RefusFinition(ModeleOperation& op, const ModeleOutil& out, ClassGeom* contact, bool dejaDit) {
  op.Etat = -1;
  if (dejaDit) return;
  bool point = true;
  if (contact) {
    const ClassPoint P = FirstPt(*contact);
    const rt::ValueCollection& c = rt::Obj(contact->colGeom);
    for (long i = 9; i + 7 <= c.Count() && point; i += 8)
      point = c.Item(i) < -1 || std::hypot(c.Item(i + 1) - P.x, c.Item(i + 2) - P.y) < 1e-6;
  }
  if (point) {
    RefusStrategie(op, "PROFIL SANS LONGUEUR\r\nOpération non traitée\r\nLe profil à finir se réduit à un point : "
                       "reprendre la sélection des faces du profil");
  } else {
    RefusStrategie(op, "LE BEC DE L'OUTIL NE PEUT SUIVRE LE PROFIL\r\nOpération non traitée\r\nRayon de bec " +
                           Mm(out.RayonBec) + " : choisir un rayon de bec plus petit ou un outil d'un autre angle");
  }
}

std::shared_ptr<LintraPath> NewPath(const std::shared_ptr<LintraWire>& wire) {
  auto path = std::make_shared<LintraPathEdit>();
  path->SetWire(wire);
  return path;
}

}  // namespace vektrajet::turning
