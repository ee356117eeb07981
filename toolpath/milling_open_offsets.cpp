// Clearing of one level of an open pocket by offset rings: a pocket with several openings or
// with islands, and a pocket whose single opening surrounds it. The passes come from the
// offset engine; each is entered from, and left to, a point outside the opening.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/wire_routines.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"

namespace vektrajet {

namespace {

ClassPoint PointAt(rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i + 1), c.Item(i + 2), c.Item(i + 3));
}

void AvertissementVide() {
  rt::MsgBox("TRAJECTOIRE D'EBAUCHE VIDE\r\nOpération remplacée par un contournage des parois",
             rt::vbExclamation, "ARDEL");
}

struct EchecVidage {};

// What both procedures do once their boundary is built: the clearing passes of the offset
// engine, their marker values taken from `source`, and an approach and retract point outside
// the opening for every pass. 0 after a warning; EchecVidage for a failure.
int VidageDeFrontiere(ClassTraj& self, ClassGeom& frontiere, ClassGeom& ouvertures,
                      rt::ValueCollection& source, GeomPtr& vidage, double GardeAccoste,
                      double SurepXY, double D, double Pas) {
  // The offset engine offsets to the left of travel: the boundary runs counter-clockwise and
  // the islands clockwise, so that inward is the same side for all.
  if (frontiere.sens(1) < 0) frontiere.Reverse(1);
  for (int p = 2; p <= frontiere.NbProfil(); ++p)
    if (frontiere.sens(p) > 0) frontiere.Reverse(p);
  auto loop = std::make_shared<LintraWire>();
  ClassTraj conv;
  if (!conv.CreeLoop(frontiere, *loop)) throw EchecVidage{};
  DeplaceWire(*loop, 0, 0, 0);
  loop->Update();

  LintraOffset moteur;
  UtilGeom util;
  // The probe: is there room for the tool and its allowance at all?
  auto sonde = moteur.Clean(moteur.Offset(loop, SurepXY / 1000 + D / 2010, 0, -1));
  if (util.PointsDuWire(sonde).empty()) {
    AvertissementVide();
    return 0;
  }
  std::vector<double> pts =
      util.PointsDuWire(moteur.MultiOffset(loop, D / 1000, SurepXY / 1000, 100 - Pas));
  if (pts.empty()) {
    AvertissementVide();
    return 0;
  }
  for (long k = 1; k <= 4 && k < static_cast<long>(pts.size()); ++k) pts[k] = source.Item(k + 1);
  GeomPtr passes = conv.CreeCGeom(pts);
  if (!passes) throw EchecVidage{};
  vidage = passes;

  rt::ValueCollection& c = rt::Obj(vidage->colGeom);
  rt::ValueCollection& o = rt::Obj(ouvertures.colGeom);
  const double garde = GardeAccoste / 1000 + D / 2000;
  int profil = 0;
  for (long i = 1; i <= c.Count(); i += 8) {
    if (c.Item(i) != -2) continue;
    ++profil;
    vidage->Reverse(profil);
    ClassPoint P0;
    if (!vidage->Point(P0, 1, profil)) continue;
    // The opening element on which the pass starts.
    bool trouve = false;
    double dir = 0;
    for (long k = 17; k + 3 <= o.Count(); k += 8) {
      if (o.Item(k) <= -2 || o.Item(k - 8) <= -2) continue;
      const ClassPoint A = PointAt(o, k - 8), B = PointAt(o, k);
      const double t = o.Item(k - 8);
      const ClassPoint C(o.Item(k - 3), o.Item(k - 2), o.Item(k - 1));
      const int sur = t == 0 ? P0.IsOnLine(A, B) : P0.IsOnArc(A, B, C, static_cast<int>(t));
      if (sur != 1) continue;
      if (t == 0)
        dir = A.Angle(B) - kPi / 2;
      else if (t == 1)
        dir = C.Angle(P0);
      else
        dir = P0.Angle(C);
      trouve = true;
      break;
    }
    if (!trouve) continue;
    ClassPoint Q;
    Q.Polar(P0, dir, garde);
    ClassPoint fin;
    vidage->DerPoint(fin, profil);
    vidage->AddStart({0, Q.x, Q.y, Q.z, 0, 0, 0, 0}, profil);
    if (fin.Distance(P0) < 1e-6)
      vidage->AddEnd({0, P0.x, P0.y, P0.z, 0, 0, 0, 0, 0, Q.x, Q.y, Q.z, 0, 0, 0, 0}, profil);
  }
  return -1;
}

}  // namespace

int ClassTraj::PocheOuverturesMultiples(ClassGeom& ouvertures, ClassGeom& parois,
                                        GeomPtr& vidage, double GardeAccoste, double SurepXY,
                                        double D, double Pas) {
  const std::string etape = "Poche à Ouvertures Multiples";
  try {
    const double d = (D / 2 + GardeAccoste) / 1000;
    rt::ValueCollection& w = rt::Obj(parois.colGeom);

    // Islands: the closed wall profiles leave the chain.
    ClassGeom ilots;
    std::vector<int> fermes;
    int profil = 0;
    bool ferme = false;
    for (long i = 1; i + 7 <= w.Count(); i += 8) {
      if (w.Item(i) == -2) {
        ++profil;
        ferme = parois.IsClose(profil);
        if (ferme) fermes.push_back(profil);
      }
      if (ferme)
        for (long k = i; k < i + 8; ++k) ilots.Add(w.Item(k));
    }
    for (auto it = fermes.rbegin(); it != fermes.rend(); ++it) parois.Supprime(*it);

    const ClassPoint P(w.Item(10), w.Item(11), w.Item(12));
    rt::ValueCollection& o = rt::Obj(ouvertures.colGeom);
    ClassGeom frontiere;
    // The outer offset of the opening that starts where a wall ends.
    auto ouvertureApres = [&](const ClassPoint& E) {
      int num = 0;
      for (long k = 1; k + 11 <= o.Count(); k += 8) {
        if (o.Item(k) != -2) continue;
        ++num;
        if (PointAt(o, k + 8).Distance(E) < 1e-6) {
          GeomPtr off = ouvertures.Decale(-d, num, false);
          if (!off) throw EchecVidage{};
          rt::ValueCollection& oc = rt::Obj(off->colGeom);
          for (long j = 9; j <= oc.Count(); ++j) frontiere.Add(oc.Item(j));
          return;
        }
      }
    };
    const long n = w.Count();
    for (long i = 1; i + 7 <= n; i += 8) {
      if (w.Item(i) == -2 && i > 1) {
        ouvertureApres(PointAt(w, i - 8));
        continue;
      }
      for (long k = i; k < i + 8; ++k) frontiere.Add(w.Item(k));
    }
    ouvertureApres(ClassPoint(w.Item(n - 6), w.Item(n - 5), w.Item(n - 4)));
    frontiere.AddVertex(0, P.x, P.y, P.z, 0, 0, 0, 0);
    rt::ValueCollection& il = rt::Obj(ilots.colGeom);
    for (long k = 1; k <= il.Count(); ++k) frontiere.Add(il.Item(k));

    return VidageDeFrontiere(*this, frontiere, ouvertures, rt::Obj(frontiere.colGeom), vidage,
                             GardeAccoste, SurepXY, D, Pas);
  } catch (const EchecVidage&) {
    rt::ErrorBox(etape, "");
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
  return 0;
}

int ClassTraj::PocheOuvertureTotale(ClassGeom& ouvertures, ClassGeom& parois, GeomPtr& vidage,
                                    double GardeAccoste, double SurepXY, double D, double Pas) {
  const std::string etape = "Poche à Ouverture Totale";
  try {
    GeomPtr ext = ouvertures.Decale(-(D / 2 + SurepXY) / 1000, 1, true);
    GeomPtr murs = parois.Decale(SurepXY / 1000, 0, false);
    if (!ext || !murs) throw EchecVidage{};
    ClassGeom frontiere;
    for (GeomPtr g : {ext, murs}) {
      rt::ValueCollection& c = rt::Obj(g->colGeom);
      for (long k = 1; k <= c.Count(); ++k) frontiere.Add(c.Item(k));
    }
    return VidageDeFrontiere(*this, frontiere, ouvertures, rt::Obj(ouvertures.colGeom), vidage,
                             GardeAccoste, SurepXY, D, Pas);
  } catch (const EchecVidage&) {
    rt::ErrorBox(etape, "");
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
  return 0;
}

}  // namespace vektrajet
