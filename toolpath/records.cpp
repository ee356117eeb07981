// Record helpers of the toolpath procedures.
#include "toolpath/records.h"

#include "runtime/errors.h"

namespace vektrajet {

namespace {
// AngOnPt answers 1000 for a direction that does not exist.
double Existante(double a) {
  if (a >= 999) rt::Raise(rt::errInvalidCall);
  return a;
}
}  // namespace

void InsererApres(ClassGeom& cg, long pos, const std::vector<double>& vals) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  if (pos < 0 || pos > c.Count()) rt::Raise(rt::errSubscript);
  long at = pos;
  for (double v : vals) {
    if (at == c.Count())
      c.Add(v);
    else
      c.Add(v, rt::Before{at + 1});
    ++at;
  }
}

void InsererFinProfil(ClassGeom& cg, ClassGeom& piece, int profil) {
  const auto& vals = rt::Obj(piece.colGeom).raw();
  if (vals.empty()) return;
  ClassPoint p;
  const long i = cg.DerPoint(p, profil);
  if (i <= 0) rt::Raise(rt::errSubscript);
  InsererApres(cg, i + 7, std::vector<double>(vals.begin(), vals.end()));
}

void Vider(ClassGeom& cg) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  while (c.Count() > 0) c.Remove(c.Count());
}

void AjouterTout(ClassGeom& cg, ClassGeom& src) {
  const auto vals = rt::Obj(src.colGeom).raw();
  rt::Obj(cg.colGeom).Append(vals.data(), vals.size());
}

ClassPoint PremierPoint(ClassGeom& cg, int profil) {
  ClassPoint p;
  if (!cg.Point(p, 1, profil)) rt::Raise(rt::errSubscript);
  return p;
}

ClassPoint DernierPoint(ClassGeom& cg, int profil) {
  ClassPoint p;
  if (cg.DerPoint(p, profil) <= 0) rt::Raise(rt::errSubscript);
  return p;
}

double AngleDepart(ClassGeom& cg, int profil) { return Existante(cg.AngOnPt(1, profil)[1]); }

double AngleArrivee(ClassGeom& cg, int profil) {
  return Existante(cg.AngOnPt(cg.NbPoints(profil), profil)[0]);
}

}  // namespace vektrajet
