// Lead-in and lead-out of contouring, built on the contact profile and on its companion (the
// tool-centre profile, half a tool diameter out on the side) about the same centres, so that
// the two stay half a diameter apart through the lead moves. Lead radius of the contact
// profile r = garde + diam/2; the companion's lead points lie at garde from the same centres.
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/leads.h"
#include "toolpath/records.h"

namespace vektrajet::leads {

namespace {

// Metres: a closed profile whose end meets its start on a tangent has one lead point (a centre,
// a normal's end), worked out from either end and found a few nanometres apart; closer than this
// (a tenth of the program's last digit) the lead-out comes back to the lead-in's own, where the
// next level comes down, so that no move too short to be written stands between them.
constexpr double kMemePointDeLead = 1e-7;

// Where a lead-out ending at `fin` comes back to: the lead-in's `debut` when that is the same
// point, at the lead-out's height.
ClassPoint Retour(const ClassPoint& fin, const ClassPoint& debut) {
  return fin.Distance(AvecZ(debut, fin.z)) < kMemePointDeLead ? AvecZ(debut, fin.z) : fin;
}

// The companion's lead arc about C from a point garde away; with no clearance the arc has no
// radius and stays a point of the path, written as a straight record.
void ArcCompagnon(std::vector<double>& tb, int deport, const ClassPoint& p, const ClassPoint& C,
                  double garde) {
  if (garde > 1e-9)
    ArcDe(tb, deport, p, C);
  else
    Droite(tb, p);
}

// Tangent lead-in of both profiles onto their first points, the contact profile starting at S0;
// its centre.
ClassPoint LeadInTangent(ClassGeom& c, ClassGeom& s, const ClassPoint& S0, double a1, double garde,
                         double r, int deport, int profil) {
  const ClassPoint C = PolarDe(S0, a1 + deport * kPiSur2, r);
  const ClassPoint D = PolarDe(C, C.Angle(S0) - deport * kPi / 4, r);
  std::vector<double> tb;
  Droite(tb, C);
  ArcDe(tb, deport, D, C);
  c.AddStart(tb, profil);
  const ClassPoint Q = AvecZ(PolarDe(C, C.Angle(D), garde), D.z);
  tb.clear();
  Droite(tb, C);
  ArcCompagnon(tb, deport, Q, C, garde);
  s.AddStart(tb, profil);
  return C;
}

// Tangent lead-out of both profiles off their last points, the contact profile ending at X, back
// to its centre (the lead-in's centre C1 when it is the same).
void LeadOutTangent(ClassGeom& c, ClassGeom& s, const ClassPoint& X, double aN, double garde,
                    double r, int deport, int profil, const ClassPoint& C1) {
  const ClassPoint C2 = PolarDe(X, aN + deport * kPiSur2, r);
  const ClassPoint E = PolarDe(C2, C2.Angle(X) + deport * kPi / 4, r);
  const ClassPoint fin = Retour(C2, C1);
  std::vector<double> tb;
  ArcDe(tb, deport, X, C2);
  Droite(tb, E);
  Droite(tb, fin);
  c.AddEnd(tb, profil);
  const ClassPoint Xs = AvecZ(DernierPoint(s, profil), X.z);
  const ClassPoint Q2 = AvecZ(PolarDe(C2, C2.Angle(E), garde), E.z);
  tb.clear();
  ArcCompagnon(tb, deport, Xs, C2, garde);
  Droite(tb, Q2);
  Droite(tb, fin);
  s.AddEnd(tb, profil);
}

}  // namespace

bool ContAccostTg(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                             ClassGeom& cgeosRec, double garde, double diam, int deport,
                             int profil) {
  try {
    const double r = garde + diam / 2;
    InsererFinProfil(cgeo, cgeoRec, profil);
    InsererFinProfil(cgeos, cgeosRec, profil);
    const ClassPoint C1 = LeadInTangent(cgeo, cgeos, PremierPoint(cgeo, profil), AngleDepart(cgeo, profil),
                                        garde, r, deport, profil);
    LeadOutTangent(cgeo, cgeos, DernierPoint(cgeo, profil), AngleArrivee(cgeo, profil), garde, r,
                   deport, profil, C1);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage tangent", e.Description);
    return false;
  }
}

bool ContAccostNormal(ClassGeom& cgeo, ClassGeom& cgeoRec, ClassGeom& cgeos,
                                 ClassGeom& cgeosRec, double garde, double diam, int deport,
                                 int profil) {
  try {
    const double r = garde + diam / 2;
    InsererFinProfil(cgeo, cgeoRec, profil);
    InsererFinProfil(cgeos, cgeosRec, profil);

    // Both lead-ins start at A and both lead-outs end at B, on the contact profile's normals.
    const ClassPoint A =
        PolarDe(PremierPoint(cgeo, profil), AngleDepart(cgeo, profil) + deport * kPiSur2, r);
    std::vector<double> tb;
    Droite(tb, A);
    cgeo.AddStart(tb, profil);
    cgeos.AddStart(tb, profil);

    const ClassPoint PL = DernierPoint(cgeo, profil);
    const ClassPoint B = Retour(PolarDe(PL, AngleArrivee(cgeo, profil) + deport * kPiSur2, r), A);
    tb.clear();
    Droite(tb, PL);
    Droite(tb, B);
    cgeo.AddEnd(tb, profil);
    tb.clear();
    Droite(tb, AvecZ(DernierPoint(cgeos, profil), PL.z));
    Droite(tb, B);
    cgeos.AddEnd(tb, profil);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage normal", e.Description);
    return false;
  }
}

bool ContAccostArcTg(ClassGeom& cgeo, ClassGeom& cgeos, double garde,
                                double longueur, double diam, int deport, int profil) {
  try {
    const double r = garde + diam / 2;
    // The runs continue the end elements in their own direction: take both directions first.
    const double a1 = AngleDepart(cgeo, profil);
    const double aN = AngleArrivee(cgeo, profil);

    ClassPoint S0 = PremierPoint(cgeo, profil);
    if (longueur > 0) {
      const ClassPoint B1 = PolarDe(S0, a1 + kPi, longueur);
      const ClassPoint B2 = AvecZ(PolarDe(PremierPoint(cgeos, profil), a1 + kPi, longueur), B1.z);
      std::vector<double> tb;
      Droite(tb, B1);
      cgeo.AddStart(tb, profil);
      tb.clear();
      Droite(tb, B2);
      cgeos.AddStart(tb, profil);
      S0 = B1;
    }
    const ClassPoint C1 = LeadInTangent(cgeo, cgeos, S0, a1, garde, r, deport, profil);

    ClassPoint X = DernierPoint(cgeo, profil);
    if (longueur > 0) {
      const ClassPoint PLs = DernierPoint(cgeos, profil);
      const ClassPoint E1 = PolarDe(X, aN, longueur);
      const ClassPoint E2 = PolarDe(PLs, aN, longueur);
      std::vector<double> tb;
      Droite(tb, X);
      Droite(tb, E1);
      cgeo.AddEnd(tb, profil);
      tb.clear();
      Droite(tb, PLs);
      Droite(tb, E2);
      cgeos.AddEnd(tb, profil);
      X = AvecZ(E1, PLs.z);
    }
    LeadOutTangent(cgeo, cgeos, X, aN, garde, r, deport, profil, C1);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage arc tangent", e.Description);
    return false;
  }
}

}  // namespace vektrajet::leads
