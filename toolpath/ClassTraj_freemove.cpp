// Free moves: the tool centre runs along the selected profiles themselves, open or closed,
// without tool-radius offset, at Z levels from the top of the material down to the profile.
#include <cmath>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/leads.h"
#include "toolpath/records.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

namespace leads {

bool DeplRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoR, double zr, double gZ,
               int profil) {
  try {
    Vider(cgeoA);
    if (cgeo.IndexProfil(profil) == 0) {
      rt::ErrorBox("Accostage Rampe", MissingProfileText(cgeo, profil));
      return false;
    }
    const ClassPoint P = PremierPoint(cgeo, profil);
    std::vector<double> tb;
    for (long i = 1; i <= 8; ++i) tb.push_back(cgeo.item(i));
    DroiteZ(tb, P, zr);
    if (gZ > 0) DroiteZ(tb, P, zr - gZ);
    rt::Obj(cgeoA.colGeom).Append(tb.data(), tb.size());

    // The retract runs from the end of the profile (or of its overlap) up to the clearance Z.
    // A retract piece of its own holds the end point and the climb: a piece of one point
    // would make no element and the wire of the toolpath could not be built.
    const ClassPoint PL = DernierPoint(cgeo, profil);
    tb.clear();
    if (rt::Obj(cgeoR.colGeom).Count() == 0) {
      tb.push_back(-3);
      for (long i = 2; i <= 8; ++i) tb.push_back(cgeo.item(i));
      Droite(tb, PL);
    }
    DroiteZ(tb, PL, zr);
    rt::Obj(cgeoR.colGeom).Append(tb.data(), tb.size());
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Accostage Rampe" + e.Description, rt::vbCritical, "ERREUR ARDEL");
    return false;
  }
}

bool DeplAccostOuv(ClassGeom& cgeo, int accost, double gardAcc, double gardDeg, double passeZ,
                   double diam, int profil) {
  try {
    if (accost == 1) return true;  // axial: the levels start and end on the profile itself
    // Entry: behind the start (plane) or along the first element and one level higher (ramp).
    const ClassPoint P = PremierPoint(cgeo, profil);
    const double alpha = AngleDepart(cgeo, profil);
    ClassPoint E;
    if (accost == 0) {
      E = PolarDe(P, alpha + kPi, diam / 2 + gardAcc);
    } else {
      E = PolarDe(P, alpha, gardAcc);
      E.z += passeZ;
    }
    if (!(gardAcc >= 0 && cgeo.TypeElem(1, profil) != 0)) {
      std::vector<double> tb;
      Droite(tb, E);
      cgeo.AddStart(tb, profil);
    }

    // Exit: beyond the end (plane) or back along the last element and one level higher (ramp).
    const int n = cgeo.NbPoints(profil);
    const double beta = AngleArrivee(cgeo, profil);
    const ClassPoint Q = DernierPoint(cgeo, profil);
    ClassPoint X;
    if (accost == 0) {
      X = PolarDe(Q, beta, diam / 2 + gardDeg);
    } else {
      X = PolarDe(Q, beta + kPi, gardDeg);
      X.z += passeZ;
    }
    if (!(gardDeg >= 0 && cgeo.TypeElem(n - 1, profil) != 0)) {
      std::vector<double> tb;
      Droite(tb, Q);
      Droite(tb, X);
      cgeo.AddEnd(tb, profil);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Accostage Déplacement sur profil ouvert", e.Description);
    return false;
  }
}

}  // namespace leads

namespace {

// Side of the normal approach from the profile's kind and the approach mode.
int CoteNormal(int kind, int accostage) {
  switch (kind) {
    case 1: return accostage == 1 ? 1 : -1;
    case 2: return accostage == 1 ? -1 : 1;
    case 3: return 1;
    default: return -1;
  }
}

struct EchecEtape {};

}  // namespace

void ClassTraj::Deplacer(ModeleOperation& op, const rt::Values& geom, double diam) {
  const char* const kEtape = "Tracé de la trajectoire de déplacement";
  try {
    TraiterProfilsCirculaires(geom);
    ClassGeom cg;
    {
      const auto& vals = rt::Obj(geom).raw();
      rt::Obj(cg.colGeom).Append(vals.data(), vals.size());
    }
    const double D = diam / 1000;
    const double gardeZ = op.GardeZ / 1000;

    // Z levels, from the top of the material down to the profile.
    const NiveauxZ niv = PlanNiveaux(op, cg.item(12), cg.item(5) == 1);
    const double zTop = niv.zBas;
    const double zClear = niv.zDegage;
    int n = niv.n;
    const double dz = niv.pas;
    const double derP = niv.derniere;
    if (cg.item(12) != zTop) cg.DeplZ(zTop, 0);
    double g1 = gardeZ + dz, g2 = gardeZ + derP;
    if (n == 0) g1 = g2 = zClear - zTop;
    const double H = zClear - zTop;

    ClassGeom res;
    const int nbProfils = cg.NbProfil();
    for (int p = 1; p <= nbProfils; ++p) {
      GeomPtr rec = std::make_shared<ClassGeom>();
      const bool closed = cg.IsClose(p);
      if (closed && !cg.Origine(false, p)) throw EchecEtape{};
      cg.ScinderArc(p);

      // Overlap past the start of a closed profile; the ramp lengthens it over the first element.
      double lrec = op.Recouvre / 1000;
      if (op.Accostage == 3 && closed && cg.TypeElem(1, p) == 0) {
        ClassPoint A, B;
        cg.Point(A, 1, p);
        cg.Point(B, 2, p);
        const double L = A.Distance(B);
        lrec += (op.GardeAccoste / 1000 + D / 2 <= L) ? op.GardeAccoste / 1000 : L;
      }
      if (lrec > 0.0001 && cg.typegeom(p) < 3) {
        ClassPoint suiv;
        rec = cg.Recouvre(lrec, suiv, p);
        if (!rec) rec = std::make_shared<ClassGeom>();
      }
      const bool recVide = rt::Obj(rec->colGeom).Count() == 0;

      // Approach; a move that cannot be built fails the operation.
      const bool rampe = closed && op.Accostage >= 3;
      ClassGeom approche;
      bool ok = true;
      if (closed && (op.Accostage == 0 || op.Accostage == 1)) {
        ok = leads::AccostNormal(cg, *rec, op.GardeAccoste / 1000, D,
                                 CoteNormal(cg.typegeom(p), op.Accostage), p);
      } else if (closed && op.Accostage == 2) {
        InsererFinProfil(cg, *rec, p);
      } else if (rampe) {
        ok = leads::DeplRampe(cg, approche, *rec, zClear, gardeZ, p) &&
             leads::AccostRampeF(cg, op.GardeAccoste / 1000, D / 2, p);
      } else if (!closed) {
        int accost = op.Accostage;
        if (cg.item(2) == 2 && accost > 0) accost -= 1;  // closed numbering back to open
        ok = leads::DeplAccostOuv(cg, accost, op.GardeAccoste / 1000, op.GardeDegage / 1000, dz,
                                  D, p);
      }
      if (!ok) throw EchecEtape{};

      // Heights of the levels of this profile.
      double plongeFirst = g1, plongeNext = g1, remonteRough = g1, plongeLast = g2,
             remonteLast = H;
      if (closed && op.Accostage >= 0 && op.Accostage <= 2 && recVide && n > 0) {
        // Straight down from one level to the next at the start, no retract in between.
        plongeNext = dz;
        remonteRough = 0;
        plongeLast = derP;
      }
      if (rampe) plongeFirst = plongeNext = remonteRough = plongeLast = remonteLast = 0;

      // The profile that this profile's first level opens in the result.
      const int premier = res.NbProfil() + 1;
      for (int k = 1; k <= n; ++k) {
        res.copie(cg, k == 1 ? plongeFirst : plongeNext, remonteRough, (n - k) * dz + derP,
                  !rampe || k == 1, p);
      }
      res.copie(cg, plongeLast, remonteLast, 0, !rampe || n < 1, p);
      if (rampe) {
        // The vertical approach goes ahead of this profile's own first level; the retract
        // piece follows its last level.
        res.Insere(approche, premier);
        res.copie(*rec, 0, 0, 0, true, 1);
      }
    }

    if (!StockerTrajetUnique(op, res)) throw EchecEtape{};
  } catch (const EchecEtape&) {
    EchecStrategie(op, kEtape, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtape, e.Description);
  }
}

}  // namespace vektrajet
