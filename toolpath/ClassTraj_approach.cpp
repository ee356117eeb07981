// Approach and retract moves: records added around a profile, or separate approach and retract
// profiles at the clearance height. Lengths are metres, angles radians; the side of a travel
// direction a is a + deport * pi/2 (left for 1, right for -1, along the travel for 0).
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/leads.h"
#include "toolpath/records.h"

namespace vektrajet::leads {

bool AccostTgF(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam,
                          int deport, int profil) {
  try {
    const double r = garde + diam / 2;
    InsererFinProfil(cgeo, cgeoR, profil);

    // Lead-in: from the centre C straight to D, then an eighth of a turn about C onto P1.
    const ClassPoint P1 = PremierPoint(cgeo, profil);
    const double a1 = AngleDepart(cgeo, profil);
    const ClassPoint C = PolarDe(P1, a1 + deport * kPiSur2, r);
    const ClassPoint D = PolarDe(C, C.Angle(P1) - deport * kPi / 4, r);
    std::vector<double> tb;
    Droite(tb, C);
    ArcDe(tb, deport, D, C);
    cgeo.AddStart(tb, profil);

    // Lead-out: an eighth of a turn about C2 off the last point, then straight back to C2.
    const ClassPoint PL = DernierPoint(cgeo, profil);
    const double aN = AngleArrivee(cgeo, profil);
    const ClassPoint C2 = PolarDe(PL, aN + deport * kPiSur2, r);
    const ClassPoint E = PolarDe(C2, C2.Angle(PL) + deport * kPi / 4, r);
    tb.clear();
    ArcDe(tb, deport, PL, C2);
    Droite(tb, E);
    Droite(tb, C2);
    cgeo.AddEnd(tb, profil);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage tangent", e.Description);
    return false;
  }
}

bool AccostNormal(ClassGeom& cgeo, ClassGeom& cgeoR, double garde, double diam,
                             int deport, int profil) {
  try {
    const double r = garde + diam / 2;
    InsererFinProfil(cgeo, cgeoR, profil);

    const ClassPoint P1 = PremierPoint(cgeo, profil);
    const ClassPoint A = PolarDe(P1, AngleDepart(cgeo, profil) + deport * kPiSur2, r);
    std::vector<double> tb;
    Droite(tb, A);
    cgeo.AddStart(tb, profil);

    const ClassPoint PL = DernierPoint(cgeo, profil);
    const ClassPoint B = PolarDe(PL, AngleArrivee(cgeo, profil) + deport * kPiSur2, r);
    tb.clear();
    Droite(tb, PL);
    Droite(tb, B);
    cgeo.AddEnd(tb, profil);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage normal", e.Description);
    return false;
  }
}

bool AccostAxial(ClassGeom& cg, double Zremonte, double diam, int deport,
                            int profil) {
  try {
    // Approach: at the given height from behind the start, then straight down onto P1.
    const ClassPoint P1 = PremierPoint(cg, profil);
    const double a1 = AngleDepart(cg, profil);
    const ClassPoint A1 = PolarDe(P1, a1 + kPi, 0.001);
    ClassPoint B1 = PolarDe(A1, a1 + kPi, 0.55 * diam);
    if (deport != 0) B1 = PolarDe(B1, a1 - deport * kPiSur2, diam / 2);
    std::vector<double> tb;
    DroiteZ(tb, B1, Zremonte);
    DroiteZ(tb, A1, Zremonte);
    DroiteZ(tb, P1, Zremonte);
    cg.AddStart(tb, profil);

    // Retract: straight up from the last point, then on beyond the end at that height.
    const ClassPoint PL = DernierPoint(cg, profil);
    const double aN = AngleArrivee(cg, profil);
    const ClassPoint A2 = PolarDe(PL, aN, 0.001);
    ClassPoint B2 = PolarDe(A2, aN, 0.55 * diam);
    if (deport != 0) B2 = PolarDe(B2, aN - deport * kPiSur2, diam / 2);
    tb.clear();
    Droite(tb, PL);
    DroiteZ(tb, PL, Zremonte);
    DroiteZ(tb, A2, Zremonte);
    DroiteZ(tb, B2, Zremonte);
    cg.AddEnd(tb, profil);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création de l'accostage axial", e.Description);
    return false;
  }
}

bool AccostRampeF(ClassGeom& cgeo, double gardAcc, double RayonOutil, int profil) {
  try {
    if (gardAcc < 1e-6 || cgeo.TypeElem(1, profil) != 0) return true;
    const long m = cgeo.IndexProfil(profil);
    if (m == 0) rt::Raise(rt::errSubscript);
    const ClassPoint P1 = PremierPoint(cgeo, profil);
    ClassPoint P2;
    if (!cgeo.Point(P2, 2, profil)) rt::Raise(rt::errSubscript);
    const double L = P1.Distance(P2);
    if (L - RayonOutil < gardAcc) {
      // Too short to shorten: the profile starts at its second point.
      rt::ValueCollection& c = rt::Obj(cgeo.colGeom);
      for (int k = 0; k < 8; ++k) c.Remove(m + 8);
    } else {
      const ClassPoint P = PolarDe(P1, P1.Angle(P2), gardAcc);
      cgeo.Modif(m + 9, P.x);
      cgeo.Modif(m + 10, P.y);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Accostage Rampe  ", e.Description);
    return false;
  }
}

bool PlongeRampe(ClassGeom& cgeo, ClassGeom& cgeoA, ClassGeom& cgeoAs, double zr,
                            double gZ, double d, int deport, int profil) {
  try {
    Vider(cgeoA);
    Vider(cgeoAs);
    if (cgeo.IndexProfil(profil) == 0) {
      rt::ErrorBox("plongée Rampe", MissingProfileText(cgeo, profil));
      return false;
    }
    // Both approach profiles open with the first profile's marker.
    for (long i = 1; i <= 8; ++i) {
      cgeoA.Add(cgeo.item(i));
      cgeoAs.Add(cgeo.item(i));
    }
    const ClassPoint P1 = PremierPoint(cgeo, profil);
    const double a1 = AngleDepart(cgeo, profil);
    const ClassPoint A = PolarDe(P1, a1 + kPi, 0.001);
    const ClassPoint B = PolarDe(A, a1 + kPi, 0.55 * d);
    const ClassPoint As = PolarDe(A, a1 + deport * kPiSur2, d / 2);
    const ClassPoint P1s = PolarDe(P1, a1 + deport * kPiSur2, d / 2);

    std::vector<double> tb;
    DroiteZ(tb, B, zr);
    DroiteZ(tb, A, zr);
    DroiteZ(tb, P1, zr);
    if (gZ > 0) DroiteZ(tb, P1, zr - gZ);
    rt::Obj(cgeoA.colGeom).Append(tb.data(), tb.size());
    tb.clear();
    DroiteZ(tb, B, zr);
    DroiteZ(tb, As, zr);
    DroiteZ(tb, P1s, zr);
    if (gZ > 0) DroiteZ(tb, P1s, zr - gZ);
    rt::Obj(cgeoAs.colGeom).Append(tb.data(), tb.size());
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("plongée Rampe", e.Description);
    return false;
  }
}

bool DegageRampe(ClassGeom& cgeo, ClassGeom& cgeoR, ClassGeom& cgeoRs, double degage,
                            double zr, double diam, int deport, ClassPoint& ptSuiv, int profil) {
  try {
    rt::ValueCollection& cr = rt::Obj(cgeoR.colGeom);
    const bool premier = cr.Count() == 0;
    ClassPoint P0;
    double a;
    if (premier) {
      // Both retract pieces open with a continuation record carrying the first marker's values.
      cgeoR.Add(-3);
      cgeoRs.Add(-3);
      for (long i = 2; i <= 8; ++i) {
        cgeoR.Add(cgeo.item(i));
        cgeoRs.Add(cgeo.item(i));
      }
      P0 = PremierPoint(cgeo, profil);
      a = AngleDepart(cgeo, profil);
      if (cgeo.TypeElem(1, profil) == 0) {
        if (!cgeo.Point(ptSuiv, 2, profil)) rt::Raise(rt::errSubscript);
      } else {
        ptSuiv = P0;
      }
    } else {
      // Later calls go on from the end of the retract built so far, in its direction.
      if (cgeoR.DerPoint(P0, 1) <= 0) rt::Raise(rt::errSubscript);
      const int k = static_cast<int>((cr.Count() - 8) / 8);
      a = cgeoR.AngOnPt(k, 1)[0];
      if (a >= 999) rt::Raise(rt::errInvalidCall);
    }
    const double dist = P0.Distance(ptSuiv);
    if (dist < degage) degage = dist;
    ClassPoint Q = (dist > 0.0001 && degage > 0.0001) ? PolarDe(P0, a, degage) : P0;
    const ClassPoint R = PolarDe(Q, a, 0.001);
    const ClassPoint S = PolarDe(R, a, 0.55 * diam);
    const ClassPoint Qs = PolarDe(Q, a + deport * kPiSur2, diam / 2);
    const ClassPoint Rs = PolarDe(R, a + deport * kPiSur2, diam / 2);

    std::vector<double> tb;
    if (premier) DroiteZ(tb, Q, P0.z);
    DroiteZ(tb, Q, zr);
    DroiteZ(tb, R, zr);
    DroiteZ(tb, S, zr);
    cr.Append(tb.data(), tb.size());
    tb.clear();
    if (premier) DroiteZ(tb, Qs, P0.z);
    DroiteZ(tb, Qs, zr);
    DroiteZ(tb, Rs, zr);
    DroiteZ(tb, S, zr);
    rt::Obj(cgeoRs.colGeom).Append(tb.data(), tb.size());
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Dégagement Rampe", e.Description);
    return false;
  }
}

}  // namespace vektrajet::leads
