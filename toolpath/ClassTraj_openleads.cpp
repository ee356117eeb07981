// Approach and retract of an open profile for contouring, on the contact side (cgeo) and the
// tool-centre side (cgeos) at once: straight prolongations of the end elements, with a side
// step of one tool radius at their far ends. u(a) is the unit vector at angle a; the side of a
// direction a is a + deport * pi/2.
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/leads.h"
#include "toolpath/records.h"

namespace vektrajet::leads {

bool ContAccostTgOuv(ClassGeom& cgeo, ClassGeom& cgeos, double gardAcc,
                                double gardDeg, double diam, int deport, int profil) {
  try {
    const double R = diam / 2;
    const double a = AngleDepart(cgeo, profil);
    const ClassPoint P1 = PremierPoint(cgeo, profil);
    const ClassPoint PA = PolarDe(P1, a + kPi, gardAcc);
    const ClassPoint PB = PolarDe(PA, a + kPi, R);
    const ClassPoint PD = PolarDe(PA, a + deport * kPiSur2, R);
    const ClassPoint PC = PolarDe(PB, a + deport * kPiSur2, R);
    std::vector<double> tb;
    Droite(tb, PC);
    Droite(tb, PA);
    cgeo.AddStart(tb, profil);
    tb.clear();
    Droite(tb, PC);
    Droite(tb, AvecZ(PD, PA.z));
    cgeos.AddStart(tb, profil);

    const double b = AngleArrivee(cgeo, profil);
    const ClassPoint PE = DernierPoint(cgeo, profil);
    const ClassPoint PF = PolarDe(PE, b, gardDeg);
    const ClassPoint PG = PolarDe(PF, b, R);
    const ClassPoint PH = PolarDe(PF, b + deport * kPiSur2, R);
    const ClassPoint PI = PolarDe(PG, b + deport * kPiSur2, R);
    tb.clear();
    Droite(tb, PE);
    Droite(tb, PF);
    Droite(tb, PI);
    cgeo.AddEnd(tb, profil);
    tb.clear();
    Droite(tb, AvecZ(DernierPoint(cgeos, profil), PE.z));
    Droite(tb, AvecZ(PH, PF.z));
    Droite(tb, PI);
    cgeos.AddEnd(tb, profil);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Accostage Contournage sur profil ouvert", e.Description);
    return false;
  }
}

bool ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA,
                                   ClassGeom& cgeoAs, ClassGeom& cgeoR, ClassGeom& cgeoRs,
                                   int accost, double gardAcc, double gardDeg, double ZAR,
                                   double pasZ, double diam, int deport, int profil) {
  try {
    const double R = diam / 2;
    // Code 3 turns the prolongations into ramps of one pass depth.
    const double rampe = accost == 3 ? pasZ : 0;
    Vider(cgeoA);
    Vider(cgeoAs);

    const double a = AngleDepart(cgeo, profil);
    const ClassPoint P1 = PremierPoint(cgeo, profil);
    ClassPoint PS;
    if (gardAcc > 0) {
      ClassPoint PA = PolarDe(P1, a + kPi, gardAcc);
      PA.z += rampe;
      std::vector<double> tb;
      Droite(tb, PA);
      cgeo.AddStart(tb, profil);
      tb.clear();
      Droite(tb, AvecZ(PolarDe(PA, a + deport * kPiSur2, R), PA.z));
      cgeos.AddStart(tb, profil);
      PS = AvecZ(PA, ZAR);
    } else {
      PS = AvecZ(P1, ZAR);
    }

    // Approach pair at the clearance height, opened by the first profile's marker values.
    const ClassPoint PT = PolarDe(PS, a + kPi, 0.001);
    const ClassPoint PU = PolarDe(PT, a + kPi, R);
    const ClassPoint PV = PolarDe(PT, a + deport * kPiSur2, R);
    const ClassPoint PW = PolarDe(PS, a + deport * kPiSur2, R);
    std::vector<double> marker = {-2, cgeo.item(2), cgeo.item(3), cgeo.item(4), cgeo.item(5),
                                  0, 0, 0};
    std::vector<double> tb = marker;
    Droite(tb, PU);
    Droite(tb, PT);
    Droite(tb, PS);
    rt::Obj(cgeoA.colGeom).Append(tb.data(), tb.size());
    tb = marker;
    Droite(tb, PU);
    Droite(tb, PV);
    Droite(tb, PW);
    rt::Obj(cgeoAs.colGeom).Append(tb.data(), tb.size());

    const double b = AngleArrivee(cgeo, profil);
    const ClassPoint PE = DernierPoint(cgeo, profil);
    ClassPoint PG;
    if (gardDeg > 0) {
      ClassPoint PF = PolarDe(PE, b, gardDeg);
      PF.z += rampe;
      tb.clear();
      Droite(tb, PE);
      Droite(tb, PF);
      cgeo.AddEnd(tb, profil);
      tb.clear();
      Droite(tb, AvecZ(PolarDe(PE, b + deport * kPiSur2, R), PE.z));
      Droite(tb, AvecZ(PolarDe(PF, b + deport * kPiSur2, R), PF.z));
      cgeos.AddEnd(tb, profil);
      PG = AvecZ(PF, ZAR);
    } else {
      PG = AvecZ(PE, ZAR);
    }

    // Retract pair, appended without a marker.
    const ClassPoint PH = PolarDe(PG, b, 0.001);
    const ClassPoint PI = PolarDe(PH, b, R);
    const ClassPoint PJ = PolarDe(PG, b + deport * kPiSur2, R);
    const ClassPoint PK = PolarDe(PH, b + deport * kPiSur2, R);
    tb.clear();
    Droite(tb, PG);
    Droite(tb, PH);
    Droite(tb, PI);
    rt::Obj(cgeoR.colGeom).Append(tb.data(), tb.size());
    tb.clear();
    Droite(tb, PJ);
    Droite(tb, PK);
    Droite(tb, PI);
    rt::Obj(cgeoRs.colGeom).Append(tb.data(), tb.size());
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Accostage axial Contournage sur profil ouvert", e.Description);
    return false;
  }
}

}  // namespace vektrajet::leads
