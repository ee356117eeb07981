// Approach and retract of an open profile for contouring, on the contact side (cgeo) and the
// tool-centre side (cgeos) at once: straight prolongations of the end elements, with a side
// step of one tool radius at their far ends. u(a) is the unit vector at angle a; the side of a
// direction a is a + deport * pi/2.
#include <algorithm>
#include <cmath>

#include "geometry/marqueur.h"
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

namespace {
// An approach or retract pair across the wall at an end against material: its move along the
// line is a hair long, and the move that switches the compensation on or off runs across the
// wall, a hair over the tool's radius, as the lead across the wall of the other leads does.
constexpr double kPasLeLongDeLaLigne = 2e-6;
constexpr double kGardeTravers = 5e-5;
}  // namespace

bool ContAccostRampeOuv(ClassGeom& cgeo, ClassGeom& cgeos, ClassGeom& cgeoA,
                                   ClassGeom& cgeoAs, ClassGeom& cgeoR, ClassGeom& cgeoRs,
                                   int accost, double gardAcc, double gardDeg, double ZAR,
                                   double pasZ, double diam, int deport, int profil,
                                   const std::array<bool, 2>& contre) {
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
    const bool travers0 = contre[0] && deport != 0;
    const ClassPoint PT = PolarDe(PS, a + kPi, travers0 ? kPasLeLongDeLaLigne : 0.001);
    const ClassPoint PU = travers0 ? PolarDe(PT, a + deport * kPiSur2, R + kGardeTravers) : PolarDe(PT, a + kPi, R);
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
    const bool travers1 = contre[1] && deport != 0;
    const ClassPoint PH = PolarDe(PG, b, travers1 ? kPasLeLongDeLaLigne : 0.001);
    const ClassPoint PI = travers1 ? PolarDe(PH, b + deport * kPiSur2, R + kGardeTravers) : PolarDe(PH, b, R);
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

std::vector<Opening> OpeningsOf(const rt::ValueCollection& geom) {
  std::vector<Opening> out;
  const auto& v = geom.raw();
  bool open = false;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] == -2 || v[i] == -4) {
      // A neighbouring outline of the floor is no opening.
      if (v[i] == -2) open = v[i + 2] == 5 && v[i + 5] != kProfilVoisin;
      continue;
    }
    if (!open || i + 16 > v.size() || v[i + 8] < -1) continue;
    const ClassPoint a(v[i + 1], v[i + 2], v[i + 3]), b(v[i + 9], v[i + 10], v[i + 11]);
    // A face name among the numbers reads as no number: no element there.
    if (std::isnan(a.x + a.y + b.x + b.y) || a.Distance(b) < 1e-9) continue;
    out.push_back({a, b});
  }
  return out;
}

double RunOutThroughOpening(const std::vector<Opening>& openings, const ClassPoint& wallEnd,
                            const ClassPoint& P, double dir, double lateral, double lateralAngle,
                            double clearance) {
  for (const Opening& o : openings) {
    const double dx = o.b.x - o.a.x, dy = o.b.y - o.a.y, l = std::hypot(dx, dy);
    const double t = std::clamp(((wallEnd.x - o.a.x) * dx + (wallEnd.y - o.a.y) * dy) / (l * l), 0.0, 1.0);
    if (std::hypot(wallEnd.x - o.a.x - t * dx, wallEnd.y - o.a.y - t * dy) > 1e-6) continue;
    // The open side's normal on the side dir leaves to.
    double nx = -dy / l, ny = dx / l;
    double c = std::cos(dir) * nx + std::sin(dir) * ny;
    if (c < 0) {
      nx = -nx;
      ny = -ny;
      c = -c;
    }
    // A run nearly along the open side would go a long way beside it: not that way out.
    if (c < 0.1) return 0;
    const double beyond = (P.x - wallEnd.x) * nx + (P.y - wallEnd.y) * ny;
    const double side = lateral * (std::cos(lateralAngle) * nx + std::sin(lateralAngle) * ny);
    return std::max(0.0, (clearance - beyond - std::min(0.0, side)) / c);
  }
  return 0;
}

void RunOn(ClassGeom& contact, ClassGeom& centre, double length, bool atStart, int profil) {
  if (length <= 0) return;
  std::vector<double> tb;
  if (atStart) {
    const double a = AngleDepart(contact, profil) + kPi;
    Droite(tb, PolarDe(PremierPoint(contact, profil), a, length));
    contact.AddStart(tb, profil);
    tb.clear();
    Droite(tb, PolarDe(PremierPoint(centre, profil), a, length));
    centre.AddStart(tb, profil);
    return;
  }
  const double b = AngleArrivee(contact, profil);
  for (ClassGeom* g : {&contact, &centre}) {
    const ClassPoint PL = DernierPoint(*g, profil);
    tb.clear();
    Droite(tb, PL);
    Droite(tb, PolarDe(PL, b, length));
    g->AddEnd(tb, profil);
  }
}

}  // namespace vektrajet::leads
