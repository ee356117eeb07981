// A turner's own parts, from STEP files of our making to turning programs, through ardel's
// scripted session as a person does it in the window: a new assembly, the part inserted, a
// coordinate system on the axis of a picked cylindrical face, saved, a turning phase, the bar,
// the placement, faces picked and their proposals confirmed, the phase coded. Each part lies in
// its file along another axis and off the assembly's origin. Each program is then read block by
// block against the part's profile worked by hand (X as diameters, Z along the axis, the front
// face at Z0): no point of the tool inside the finished part, no rapid deeper into the bar than a
// cut, the roughing started outside the bar, groove and thread depths and ends as worked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "app/tests/turning_words.h"
#include "model/modele.h"
#include "step_fixtures.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Blocs;
using ardel_session::Num;
using ardel_session::Read;

using stepfix::Turned;
using V3 = std::array<double, 3>;

// A face picked on the placed part: a point of it (radius, z in mm; the placed part's front
// face at Z0, its axis the assembly's Z), the selection dialog's buttons, the template chosen in
// the operation dialog (none: its proposal as it opens) and the kind recognised.
struct Pick {
  double r, z;
  std::vector<std::string> boutons;
  std::string modele;
  int typeEU;
};

// What the program must hold, worked by hand from the profile: a groove's floor diameter and
// its two walls (Z), a thread's root diameter and end (Z).
struct Gorge {
  double x, z1, z2;
};

// A thread worked by hand: its root diameter (the nominal diameter less twice the depth the
// thread table gives) and the Z where its passes end.
struct Filet {
  double x, z;
};

// An element of a recognised profile as worked by hand (mm, the part's frame): its start point
// and, for an arc, its sense and centre.
struct Element {
  double r, z;
  int type = 0;
  double rc = 0, zc = 0;
};

struct Cas {
  const char* nom;
  Turned piece;
  V3 front, along, radial;     // in the file (mm), as WriteTurnedPart takes them
  double rAxe, zAxe;           // the cylinder picked for the coordinate system (mm, the part's frame)
  bool brutAvant;              // the bar set before the placement
  double diametre, longueur;   // the finished part's, as the bar dialog measures them (mm)
  std::vector<Pick> picks;
  std::vector<Gorge> gorges;
  std::vector<Filet> filets = {};
  // The first entity's profile: its elements and its end point.
  std::vector<Element> profil = {};
  // Every entity recalculated from its faces before the phase is coded, as the tree's command
  // does: none changed.
  bool recalcul = false;
  // Blocks the program must hold, as worked by hand (their words, in this order on the block).
  std::vector<std::string> blocs = {};
  // The phase and its bar made before the coordinate system, as soon as the part is in the
  // assembly.
  bool brutSansRepere = false;
  // The bar's allowance on the radius over the finished part (mm).
  double surepBrut = 1;
  // The profile starts at the front face's edge and nothing faces it: the coding says that 1 mm
  // of bar stands in front of it.
  bool faceLaissee = false;
  // The coding refused, its box holding each of these texts: no program is written.
  std::vector<std::string> refus = {};
  // The warning, after the front face's, that says the diameters left at the bar's (its start).
  std::string diametresLaisses = "";
  // The warning, before the front face's, that says the stretches the finishing leaves (its
  // start).
  std::string tronconsLaisses = "";
};

// The part's point (radius, z in mm, its own frame) where the file holds it (metres).
V3 InFile(const Cas& c, double r, double z) {
  V3 p;
  for (int k = 0; k < 3; ++k) p[k] = (c.front[k] + r * c.radial[k] - z * c.along[k]) / 1000;
  return p;
}

std::string Mm(double v) {
  const double r = std::round(v * 1000) / 1000 + 0.0;
  return Num(r);
}

// The session a person runs in the window, as a script.
std::string Script(const Cas& c) {
  const std::string comp = std::string(c.nom) + "-1";
  const V3 a = InFile(c, c.rAxe, c.zAxe);
  std::ostringstream s;
  const std::string brut = "dialog SSTab1=BRUT listComp1=" + comp + " button bBrut_1 tbSurepYm=" + Num(c.surepBrut) +
                           " tbSurepZp=1 grab brut.png button bOK\n"
                           "command Gestion des Phases\n";
  s << "new assembly\n"
    << "insert component " << c.nom << ".step\n";
  if (c.brutSansRepere)
    s << "save as " << c.nom << ".SLDASM\n"
      << "dialog button bPhase_1 button bOK\n"
      << "command Gestion des Phases\n"
      << brut;
  s << "name face " << comp << " " << Num(a[0]) << " " << Num(a[1]) << " " << Num(a[2]) << " Axe\n";
  // The faces to pick named where the file lays them: recognition names the faces it reads.
  for (size_t k = 0; k < c.picks.size(); ++k) {
    const auto& p = c.picks[k];
    if (p.r == c.rAxe && p.z == c.zAxe) continue;
    const V3 f = InFile(c, p.r, p.z);
    s << "name face " << comp << " " << Num(f[0]) << " " << Num(f[1]) << " " << Num(f[2]) << " F" << k + 1 << "\n";
  }
  s << "select face " << comp << " Axe\n"
    << "dialog optAxe=1 \"cbExtremite=Face d'extrémité (" << Mm(c.front[0]) << ", " << Mm(c.front[1]) << ", "
    << Mm(c.front[2]) << ")\" button bOK\n"
    << "insert coordsys\n";
  if (!c.brutSansRepere)
    s << "save as " << c.nom << ".SLDASM\n"
      << "dialog button bPhase_1 button bOK\n"
      << "command Gestion des Phases\n";
  if (c.brutAvant && !c.brutSansRepere) s << brut;
  s << "select coordsys G54\n"
    << "select component " << comp << " append\n"
    << "dialog button bOK\n"
    << "command Mise en place des composants\n";
  if (!c.brutAvant) s << brut;
  for (size_t k = 0; k < c.picks.size(); ++k) {
    const auto& p = c.picks[k];
    // The face the system was made on keeps its name.
    const bool axe = p.r == c.rAxe && p.z == c.zAxe;
    const std::string face = axe ? "Axe" : "F" + std::to_string(k + 1);
    s << "select face " << comp << " " << face << "\n"
      << "dialog";
    for (const auto& b : p.boutons) s << " button " << b;
    s << " button bOK\n"
      << "dialog" << (p.modele.empty() ? "" : " double \"ListEU=" + p.modele + "\"") << " button OK\n"
      << "command Opérations d'usinage\n";
  }
  if (c.recalcul) s << "call SnapInOper RecalculerTout 0\n";
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
    << "command Gestion des Phases\n"
    << "save\n";
  return s.str();
}

// The finished part's section in (radius, z), mm: the profile's polygon, the screw's dome
// sampled finely (its chords lie inside the arc, so a point outside them may still be in the dome
// by at most 0.0002 mm).
std::vector<std::array<double, 2>> Section(Turned t) {
  std::vector<std::array<double, 2>> out;
  const auto prof = stepfix::TurnedProfile(t);
  const bool dome = t == Turned::SlottedScrew || t == Turned::DomedScrew;
  for (size_t i = 0; i < prof.size(); ++i) {
    if (dome && i == 5) {
      // The dome about its centre across the axis, from the cone's end to the pole, or for the
      // slotted head to the slot's edge: there the turned section (the widest at each Z) rises
      // along the slot's wall to its floor and runs on it to the axis.
      using namespace stepfix;
      const double a0 = std::atan2(-40 - kDomeCentreZ, 10 - kDomeCentreR);
      const double fin = t == Turned::SlottedScrew ? 1.25 : 0;
      const double a1 = std::atan2((t == Turned::SlottedScrew ? kDomeSlotEdge : kDomePole) - kDomeCentreZ, fin - kDomeCentreR);
      for (int k = 1; k <= 400; ++k) {
        const double a = a0 + (a1 - a0) * k / 400;
        out.push_back({kDomeCentreR + kDomeRadius * std::cos(a), kDomeCentreZ + kDomeRadius * std::sin(a)});
      }
      if (t == Turned::SlottedScrew) {
        out.push_back({1.25, -39.5});
        out.push_back({0, -39.5});
      }
      continue;
    }
    out.push_back({prof[i][0] * 1000, prof[i][1] * 1000});
    if (t == Turned::Screw && i == 5)
      for (int k = 1; k < 180; ++k) {
        const double a = -M_PI / 2 * k / 180;
        out.push_back({2 + 8 * std::cos(a), -37 + 8 * std::sin(a)});
      }
  }
  return out;
}

// What the roughing leaves of the bar, without its allowance: the section with its grooves
// bridged (the roughing passes over them; the groove operations cut them).
std::vector<std::array<double, 2>> Degrossi(Turned t) {
  auto out = Section(t);
  if (t == Turned::Shaft)
    std::erase_if(out, [](const std::array<double, 2>& p) { return p[0] < 7.9 && p[1] < -15.9 && p[1] > -19.1; });
  return out;
}

// How far (mm) a point lies from the section's outline, and whether inside it.
double Distance(const std::vector<std::array<double, 2>>& poly, double r, double z, bool& inside) {
  inside = false;
  double d = 1e9;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto &a = poly[i], &b = poly[j];
    if ((a[1] > z) != (b[1] > z) && r < (b[0] - a[0]) * (z - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
    const double ex = b[0] - a[0], ez = b[1] - a[1], l2 = ex * ex + ez * ez;
    const double t = l2 > 0 ? std::clamp(((r - a[0]) * ex + (z - a[1]) * ez) / l2, 0.0, 1.0) : 0;
    d = std::min(d, std::hypot(r - a[0] - t * ex, z - a[1] - t * ez));
  }
  return d;
}

// The program read block by block against the section: faults in words.
struct Lecture {
  std::vector<std::string> fautes;
  int avances = 0, ebauches = 0, gorges = 0, filetages = 0;
  std::vector<std::array<double, 2>> fondsGorge;  // G75: diameter reached, Z end
  std::vector<std::array<double, 3>> filets;      // G76: root diameter, Z end, start Z
  std::vector<std::array<double, 2>> finsAvance;  // the end of every feed move: X, Z
  // Every operation's feed moves, sampled: X, Z.
  std::map<std::string, std::vector<std::array<double, 2>>> coupes;
};

Lecture Lire(const fs::path& programme, Turned t, double rBrut, double zBrut) {
  Lecture L;
  const auto poly = Section(t);
  const auto reste = Degrossi(t);
  constexpr double kTol = 0.01;
  double x = 1e9, z = 1e9, passe = 1, surep = 0;
  int mode = 0;
  bool connu = false, degrossi = false;
  std::string op;
  // A point of the tool (X a diameter) checked against the part and, on a rapid, the bar.
  auto point = [&](double xd, double zz, bool rapide, const std::string& b) {
    if (!rapide) L.coupes[op].push_back({xd, zz});
    const double r = std::fabs(xd) / 2;
    if (const double d = ardel_session::DansLaSection(poly, r, zz); d > kTol)
      L.fautes.push_back(op + ": " + (rapide ? "rapid" : "cut") + " " + Num(d) + " mm inside the part at X" +
                         Num(xd) + " Z" + Num(zz) + ": " + b);
    bool dedans = false;
    const double d = degrossi ? Distance(reste, r, zz, dedans) : 0;
    if (rapide && degrossi && (dedans || d < surep - kTol)) {
      // Once roughed, what is left is the part with its grooves bridged, under its allowance.
      L.fautes.push_back(op + ": rapid " + Num(dedans ? -d : surep - d) + " mm into the stock the roughing left at X" +
                         Num(xd) + " Z" + Num(zz) + ": " + b);
    } else if (rapide && !degrossi && zz < zBrut - passe - kTol && r < rBrut - passe - kTol &&
               ardel_session::DansLaSection(poly, r, zz) <= kTol) {
      // Inside the bar where no roughing has been: only what the part's profile cleared is free;
      // a rapid deeper than a cut below the bar's skin runs into stock.
      L.fautes.push_back(op + ": rapid " + Num(rBrut - r) + " mm into the bar at X" + Num(xd) + " Z" + Num(zz) +
                         ": " + b);
    }
  };
  auto segment = [&](double x1, double z1, bool rapide, const std::string& b) {
    if (connu) {
      const int n = std::max(1, static_cast<int>(std::hypot((x1 - x) / 2, z1 - z) / 0.05));
      // One fault told per move.
      const size_t avant = L.fautes.size();
      for (int k = 1; k <= n && L.fautes.size() == avant; ++k) point(x + (x1 - x) * k / n, z + (z1 - z) * k / n, rapide, b);
    }
    x = x1;
    z = z1;
    connu = true;
  };
  bool contour = false;
  long finContour = -1;
  for (const std::string& b : Blocs(programme)) {
    if (b.find("(OPERATION ") != std::string::npos) op = b.substr(b.find("(OPERATION "));
    double v = 0;
    const size_t sp = b.find(' ');
    const long numero = (b.size() > 1 && b[0] == 'N') ? std::atol(b.c_str() + 1) : -1;
    if (b.find(" T") != std::string::npos && ardel_session::Mot(b, 'T', v)) connu = false;  // the turret indexes
    if (b.find("G71") != std::string::npos) {
      if (ardel_session::Mot(b, 'P', v) && ardel_session::Mot(b, 'Q', v)) {
        double q = 0;
        ardel_session::Mot(b, 'Q', q);
        finContour = static_cast<long>(q);
        contour = true;
        ++L.ebauches;
        double u = 0;
        // Negative in a bore: the allowance is left towards the axis.
        if (!ardel_session::Mot(b.substr(b.find("G71") + 3), 'U', u) || u == 0)
          L.fautes.push_back(op + ": roughing leaves no allowance: " + b);
        surep = std::max(surep, std::fabs(u) / 2);
      } else {
        if (ardel_session::Mot(b, 'U', v)) passe = v;
        // Clear of the bar: outside its diameter, or in front of its face (a profile roughed
        // from the back starts behind the part, outside the bar).
        if (!connu || (x < 2 * rBrut - kTol && z < zBrut - kTol))
          L.fautes.push_back(op + ": roughing starts inside the Ø" + Num(2 * rBrut) + " bar at X" + Num(x) + " Z" +
                             Num(z) + ": " + b);
      }
      continue;
    }
    if (b.find("G75") != std::string::npos) {
      double xc = 0, zc = 0;
      if (ardel_session::Mot(b, 'X', xc) && ardel_session::Mot(b, 'Z', zc)) {
        ++L.gorges;
        L.fondsGorge.push_back({xc, zc});
      }
      continue;
    }
    if (b.find("G76") != std::string::npos) {
      double xc = 0, zc = 0;
      if (ardel_session::Mot(b, 'X', xc) && ardel_session::Mot(b, 'Z', zc)) {
        ++L.filetages;
        L.filets.push_back({xc, zc, z});
      }
      continue;
    }
    if (b.find("G74") != std::string::npos) {
      // An axial drilling cycle: the drill fed from where it stands to Z, then back.
      double zc = 0;
      if (ardel_session::Mot(b, 'Z', zc) && connu) {
        const double z0 = z;
        segment(x, zc, false, b);
        segment(x, z0, false, b);
      }
      continue;
    }
    for (size_t i = b.find('G'); i != std::string::npos; i = b.find('G', i + 1)) {
      if (i > 0 && std::isalpha(static_cast<unsigned char>(b[i - 1]))) continue;
      const int g = std::atoi(b.c_str() + i + 1);
      if (g >= 0 && g <= 3 && std::isdigit(static_cast<unsigned char>(b[i + 1])) &&
          !std::isdigit(static_cast<unsigned char>(b[i + 2])))
        mode = g;
    }
    (void)sp;
    double xc = x, zc = z;
    const bool mx = ardel_session::Mot(b, 'X', xc), mz = ardel_session::Mot(b, 'Z', zc);
    if (mx || mz) {
      if (mode >= 2 && connu) {
        double i = 0, k = 0;
        ardel_session::Mot(b, 'I', i);
        ardel_session::Mot(b, 'K', k);
        // The arc's centre from its start (I along the radius, K along Z), swept in small steps.
        const double rc = x / 2 + i, zcen = z + k, r0 = std::hypot(x / 2 - rc, z - zcen);
        double a0 = std::atan2(x / 2 - rc, z - zcen), a1 = std::atan2(xc / 2 - rc, zc - zcen);
        // G2 clockwise, G3 counter-clockwise in the (Z, X) plane as the lathe draws it.
        double da = a1 - a0;
        if (mode == 3 && da < 0) da += 2 * M_PI;
        if (mode == 2 && da > 0) da -= 2 * M_PI;
        const int n = std::max(4, static_cast<int>(std::fabs(da) * r0 / 0.05));
        const size_t avant = L.fautes.size();
        for (int s = 1; s <= n && L.fautes.size() == avant; ++s) {
          const double a = a0 + da * s / n;
          point(2 * (rc + r0 * std::sin(a)), zcen + r0 * std::cos(a), false, b);
        }
        x = xc;
        z = zc;
      } else {
        segment(xc, zc, mode == 0, b);
      }
      if (mode != 0) {
        ++L.avances;
        L.finsAvance.push_back({xc, zc});
      }
    }
    if (contour && numero == finContour) {
      contour = false;
      degrossi = true;
    }
  }
  return L;
}

// The program run through rs274 as a lathe runs it (the cycles' own blocks left out, their
// contours run as written): faults in words when it stops before its end or a point of a motion
// lies inside the part.
std::vector<std::string> ParRs274(const fs::path& dir, const fs::path& programme, const ModeleDocument& d, Turned t) {
  std::vector<std::string> fautes;
  if (!rs274_check::Available()) {
    if (rs274_check::Required()) fautes.push_back("rs274 (linuxcnc-uspace) is not installed");
    return fautes;
  }
  {
    std::ofstream f(dir / "tour.ngc", std::ios::binary);
    f << rs274_tour::VersLinuxCnc(programme);
  }
  rs274_check::WriteToolTable(d, dir / "outils.tbl");
  if (rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt") != 0)
    fautes.push_back("rs274 stops: " + Read(dir / "rs274.txt"));
  if (Read(dir / "canon.txt").find("PROGRAM_END") == std::string::npos)
    fautes.push_back("rs274 does not reach the program's end");
  const auto poly = Section(t);
  size_t dedans = 0, mouvements = 0;
  for (const auto& m : rs274_tour::LireCanon(dir / "canon.txt")) {
    ++mouvements;
    for (const auto& [r, z] : rs274_tour::Echantillons(m))
      if (const double p = ardel_session::DansLaSection(poly, r, z); p > 0.01 && dedans++ < 5)
        fautes.push_back("rs274: " + Num(p) + " mm inside the part at r " + Num(r) + " Z" + Num(z) + ": " + m.ligne);
  }
  if (mouvements < 10) fautes.push_back("rs274 reads hardly a motion: " + std::to_string(mouvements));
  return fautes;
}

// The turned parts: lying along -Z, +X and -Y, off the assembly's origin.
const Cas kCas[] = {
    // The screw: the shank picked and the outside profile widened twice, to all of it: chamfer,
    // shank, cone, band and the dome's arc down to the flat end. The radius falls over the dome,
    // so the profile reads as one with a groove (kind 112); not a groove of its own (it starts
    // and ends inside its Ø20), it is proposed the shaft's template, which roughs and finishes
    // it. The bar set before the placement: Ø20 + 2 × 1, 45 long + 1 on the front.
    {"vis", Turned::Screw, {18, 0, 0}, {0, 0, -1}, {1, 0, 0}, 5, -15, true, 20, 45,
     {{5, -15, {"bSBoucle", "bSBoucle"}, "", 112}}, {}, {},
     // The dome an arc of radius 8 about (2, -37), counter-clockwise in (z, radius) from the
     // band's end (10, -37) to the flat end's rim (2, -45).
     {{4, 0}, {5, -1}, {5, -30}, {10, -35}, {10, -37, 1, 2, -37}, {2, -45}},
     // Its front face (Ø8) is not in the loop: said left at the bar's 1 mm.
     // The roughing's C insert (80°) on its Kr 95° holder trails its back edge 5° over the axis:
     // down the dome's back, falling from 0° at its top to 90° at its foot towards the chuck,
     // that edge would go into the dome. The dome never climbs back; its cycle's contour passes
     // over it at the band's Ø20 to the profile's end at Z-45, as over a dip. The finishing's D
     // insert (55°) on its Kr 93° holder trails its back edge 32° over the axis: it cannot go
     // down the whole dome either, and its pass ends at the band's end, Z-37, rising from there.
     // The dome is said left, from Z-37 to its foot on the Ø4 flat end, out of reach from this
     // end.
     false, {"N190 Z-37\r\nN200 Z-45\r\nN210 X30", "N360 Z-37\r\nN370 X30"}, false, 1, true, {}, "",
     "OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-37 à Z-45 : Ø4 hors d'atteinte de ce côté\r\n"},
    // The plain rod Ø10 × 200 along +X: its cylinder alone is an outside cylinder (kind 102),
    // for which no template is shipped, as it would also be proposed for the cylinders inside a
    // profile (a groove's floor, a thread's cylinder). Widened by its front face, the next face
    // along the profile, it is the outside profile it is (kind 110), roughed and finished by the
    // shaft's template, which its kind proposes.
    {"barre", Turned::Rod, {-30, 18, 5}, {1, 0, 0}, {0, 0, 1}, 5, -100, false, 10, 200,
     {{5, -100, {"bSDroite"}, "", 110}}, {}, {}, {{0, 0}, {5, 0}, {5, -200}}},
    // The stepped shaft along -Y: its Ø24 picked and the outside profile widened over its
    // groove (kind 112), roughed and finished by the shaft's template; the groove's floor and
    // its walls, the faces before and after it (112), pocketed and finished to Ø13 from Z-16 to
    // Z-19 by the groove's template.
    {"arbre", Turned::Shaft, {10, -5, 20}, {0, -1, 0}, {1, 0, 0}, 12, -35, false, 24, 50,
     {{12, -35, {"bSBoucle"}, "Arbre", 112}, {6.5, -17.5, {"bSGauche", "bSDroite"}, "Gorge", 112}},
     {{13, -16, -19}},
     {},
     {{7, 0}, {8, -1}, {8, -16}, {6.5, -16}, {6.5, -19}, {8, -19}, {8, -22}, {12, -22}, {12, -50}},
     // The roughing's C insert (80°, nose 0.8) on a Kr 95° holder trails its back edge 5° over
     // the axis: it cannot go down the groove's square front wall at Z-16 (down it, that edge
     // would go 1.374 into the Ø16 in front). Its cycle's contour passes over the groove at Ø16,
     // from Z-16 to the back wall at Z-19, and the groove's operations cut it.
     false, {"N170 Z-16", "N180 Z-19", "N190 Z-22", "N200 X24"}, false, 1, true},
    // The countersunk screw another CAD system wrote, along -Z: its dome a torus face of major
    // radius 8.25 and minor radius 54.874, so that its arc is centred across the axis, at
    // (radius -8.25, Z 11.75); the head split by a slot 2.5 wide. The shank picked and widened
    // to all of its outside profile: the front face, the chamfer to Ø10 at Z-0.92, the shank,
    // the cone to Ø20 at Z-40 and the dome's arc down to the slot's edge, Ø2.5 at Z-42.295
    // (11.75 - sqrt(54.874² - 9.5²)): from X20 Z-40, G3 about the centre I-18.25 K51.75. The bar
    // set when the phase is made, as soon as the part is in the assembly, before any coordinate
    // system: about the part's own axis, not the assembly's, Ø20 + 2 × 1, 42.295 long + 1.
    // Recalculated before it is coded: nothing changed.
    {"visfendue", Turned::SlottedScrew, {0, 30, -12}, {0, 0, -1}, {0, 1, 0}, 5, -15, true, 20, 42.295,
     {{5, -15, {"bSDroite", "bSDroite", "bSGauche", "bSGauche"}, "", 112}}, {}, {},
     {{0, 0}, {4.08, 0}, {5, -0.92}, {5, -35}, {10, -40, 1, -8.25, 11.75}, {1.25, -42.2951200387}},
     // The dome falls towards the chuck from atan(51.75 / 18.25) = 70.6° at its top to
     // atan(54.12 / 9.5) = 80° at the slot's edge (its radius from the centre (18.25, -51.75),
     // then (9.5, -54.12)): beyond the roughing's C insert's 5° and the finishing's D insert's
     // 32°. The roughing's cycle contour passes over it at the cone's Ø20 to the profile's end at
     // Z-42.295, as over a dip; the finishing ends at the cone's top, Z-40, rising from there.
     // The dome is said left, from Z-40 to the slot's edge (Ø2.5), out of reach from this end;
     // the rest of the part is turned.
     true, {"N190 X20 Z-40\r\nN200 Z-42.295\r\nN210 X30", "N360 X20 Z-40\r\nN370 X30"}, true, 1, false, {}, "",
     "OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-40 à Z-42.295 : Ø2.5 hors d'atteinte de ce côté\r\n"},
    // The same screw without its slot, its dome closed on the axis at its pole: Z 11.75 -
    // sqrt(54.874² - 8.25²) = 11.75 - 54.25 = -42.5 (54.874² = 18.25² + 51.75²), off the origin
    // along -Z. The bar set when the phase is made, before any coordinate system: it reaches the
    // pole, not only the cone's end at Z-40: Ø20 + 2 × 1, 42.5 long + 1 on the front face. The
    // shank picked and widened to the front face and the cone (kind 110), roughed and finished
    // by the shaft's template from that bar.
    {"visbombee", Turned::DomedScrew, {-20, 15, 8}, {0, 0, -1}, {1, 0, 0}, 5, -15, true, 20, 42.5,
     {{5, -15, {"bSDroite", "bSDroite", "bSGauche"}, "", 110}}, {}, {},
     {},
     true, {}, true, 1, false, {},
     // The dome behind the cone is not in the profile: the bar (Ø22) stands whole over it from
     // where the finishing's exit leaves it (the cone's top at Z-40, its corner with the rise the
     // part's own), to the bar's back at Z-41; the part's diameter there the dome's top, Ø20.
     "DIAMETRE NON TOURNE\r\nDe Z-40 à Z-41 : Ø20 laissé au Ø22 de la barre (X22)\r\n"},
    // The small shaft: a Ø1.9 pin 3 long, Ø3 to Z-17.1, a Ø4 collar to Z-21.6, a Ø5 head split
    // by a slot to the end at Z-24.1, along +Y, its pin's end in front; its Ø3 picked and the
    // loop widened twice, all of its outside profile from the pin to the head (kind 110), given
    // the shaft's template. The bar
    // Ø5 + 2 × 0.5, 24.1 long + 1 on the front. Recalculated before it is coded.
    {"petitarbre", Turned::SmallShaft, {5, -8, 12}, {0, 1, 0}, {0, 0, 1}, 1.5, -10, false, 5, 24.1,
     {{1.5, -10, {"bSBoucle", "bSBoucle"}, "Arbre", 110}}, {}, {},
     {{0.95, 0}, {0.95, -3}, {1.5, -3}, {1.5, -17.1}, {2, -17.1}, {2, -21.6}, {2.5, -21.6}, {2.5, -24.1}},
     true, {}, false, 0.5, true},
};

// The stepped shaft with its outside profile alone picked, widened over its groove: no
// operation cuts the groove. The roughing's C insert cannot go down its square walls, and the
// finishing (not asked for grooves) passes over it at Ø16: the program is written, saying that
// the finishing leaves the groove, Z-16 to Z-19 down to Ø13. Its D insert (55°) on its Kr 93°
// holder trails its back edge 32° over the axis, from 0.4 / tan 27.5° = 0.768 behind its tip
// on: at the floor's back end (Z-19) that edge rises 1.5 over the floor 2.4 in front of it
// (1.5 / tan 32°), before the front wall 3 in front: the floor is within its reach there, a
// floor not reached.
const Cas kArbreSeul = {"arbreseul", Turned::Shaft, {10, -5, 20}, {0, -1, 0}, {1, 0, 0}, 12, -35, false, 24, 50,
                        {{12, -35, {"bSBoucle"}, "Arbre", 112}}, {}, {}, {}, false,
                        {"N170 Z-16", "N180 Z-19", "N190 Z-22", "N200 X24"}, false, 1, true, {}, "",
                        "OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-16 à Z-19 : fond Ø13 non atteint\r\n"};

// The small shaft whose slot splits the whole head down to the Ø4/Ø5 shoulder, picked and widened
// alike; the bar Ø6.
const Cas kTeteFendue = {"petitarbrefendu", Turned::SmallShaftSplitHead, {5, -8, 12}, {0, 1, 0}, {0, 0, 1}, 1.5, -10,
                         false, 5, 24.1, {{1.5, -10, {"bSBoucle", "bSBoucle"}, "Arbre", 110}}, {}, {}, {},
                         true, {}, false, 0.5, true};

// The small shaft with its Ø4 picked and widened forwards to the shoulder in front of it, from
// the Ø3 up to the Ø4 at Z-17.1, given the shaft's template: its pass starts at the shoulder's
// foot. The finishing comes to that foot along the Ø3, from 2 in front of the bar's face at Z1,
// its side step of 1 over it (X3 + 2 × 1): G0 X5 Z3, G1 X3, to the foot's corner itself (Z-17.1,
// the control's nose compensation rounds it). Led back along the shoulder's own line, it came in
// through the part to G0 X0 Z-16.1. Its front face and the Ø5 head are said left at the bar's.
const Cas kEpauleAvant = {"petitarbreepaule", Turned::SmallShaft, {5, -8, 12}, {0, 1, 0}, {0, 0, 1}, 1.5, -10,
                          false, 5, 24.1, {{2, -19, {"bSDroite"}, "Arbre", 110}}, {}, {},
                          {{1.5, -17.1}, {2, -17.1}, {2, -21.6}},
                          false, {"G0 X5 Z3", "G1 X3 F0.1", "Z-17.1"}, false, 0.5, false, {},
                          "FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre devant elle\r\n"
                          "Aucune opération du programme ne la dresse : élargir la sélection du profil à la face avant, "
                          "ou lui ajouter une opération de dressage\r\n\r\n"
                          "DIAMETRE NON TOURNE\r\nDe Z-21.6 à Z-24.1 : Ø5 laissé au Ø6 de la barre (X6)\r\n"};

// A flange: a tube Ø70 (bore Ø50) from its end, the origin's face, to Z-30, the flange Ø100 behind
// it to the chuck's end at Z-45, along -Z; the tube picked and widened twice round the loop: the
// whole outside profile, the Ø100 included, finished to the back (its front face said left at
// the bar's 1 mm). The bar Ø100 + 2 × 1.
const Cas kBride = {"bride", Turned::Flange, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, 35, -15, false, 100, 45,
                    {{35, -15, {"bSBoucle", "bSBoucle"}, "Arbre", 110}}, {}, {}, {}, false, {}, false, 1, true};

// The same shaft placed from its head's end, along -X: the same loop, outside still. Its
// shoulders face the pin's end: turned from the front they are cut from behind the part, where
// the bar is held.
const Cas kDepuisLaTete = {"petitarbretete", Turned::SmallShaftFromHead, {-7, 3, 4}, {-1, 0, 0}, {0, 1, 0}, 1.5, -14,
                           false, 5, 24.1, {{1.5, -14, {"bSBoucle", "bSBoucle"}, "Arbre", 110}}, {}, {}, {},
                           true, {}, false, 0.5};

// The shaft's template's finishing pass, worked by hand: at no allowance it goes through these
// points of the profile (X a diameter, Z), in this order, its nose radius rounding only the inner
// corners; it never goes past zMin along the axis, and it ends at the exit: the roughing's
// overrun (none) then radially to the roughing's stock outline, 5 mm above the profile's end,
// and the side step of 1 mm (a pointed insert) a quarter turn from there.
struct Finition {
  std::vector<std::array<double, 2>> points;
  double zMin;
  std::array<double, 2> sortie;
};
const std::map<std::string, Finition> kFinitions = {
    // Chamfer, shank, the cone's middle and the band to its end, where the dome its insert
    // cannot go down starts; the rise to Ø20 + 2 × 5 and the side step of 1 back along the axis.
    {"vis", {{{8, 0}, {10, -1}, {10, -15}, {15, -32.5}, {20, -35}, {20, -37}, {30, -37}}, -37, {30, -36}}},
    // The small shaft from its pin's end: the Ø1.9 pin, the Ø3, the Ø4 collar and the Ø5 head,
    // each in its middle; on to the head's end at Z-24.1, the rise to Ø5 + 2 × 5 and the side
    // step of 1 back along the axis.
    {"petitarbre", {{{1.9, -1.5}, {3, -10}, {4, -19.35}, {5, -22.85}}, -24.1, {15, -23.1}}},
    // The same with the slot through the head: the head's two half cylinders finished alike.
    {"petitarbrefendu", {{{1.9, -1.5}, {3, -10}, {4, -19.35}, {5, -22.85}}, -24.1, {15, -23.1}}},
    // The face from the axis, the Ø10 to its end, the rise to Ø20.
    {"barre", {{{0, 0}, {10, 0}, {10, -100}, {10, -199}, {20, -200}}, -200, {20, -199}}},
    // The chamfer, the Ø16 bridged over the groove, the shoulder, the Ø24 to its end, the rise
    // to Ø34.
    {"arbre",
     {{{14, 0}, {16, -1}, {16, -10}, {16, -17.5}, {16, -21}, {20, -22}, {24, -30}, {24, -49}, {34, -50}},
      -50,
      {34, -49}}},
    {"arbreseul",
     {{{14, 0}, {16, -1}, {16, -10}, {16, -17.5}, {16, -21}, {20, -22}, {24, -30}, {24, -49}, {34, -50}},
      -50,
      {34, -49}}},
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class SessionTournage : public ::testing::TestWithParam<Cas> {};

TEST_P(SessionTournage, FromTheStepFileToAProgramThatCutsTheProfile) {
  const Cas& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("turning session " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  stepfix::WriteTurnedPart((dir / (std::string(c.nom) + ".step")).string(), c.piece, {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000},
                           c.along, c.radial);
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << Script(c);
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale);
  std::vector<std::string> fautes;
  auto faute = [&](bool ok, const std::string& f) {
    if (!ok) fautes.push_back(f);
    return ok;
  };
  auto conclure = [&] {
    for (const auto& f : fautes) ADD_FAILURE() << f;
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  };
  if (!faute(fin.code == 0, "the session stops: " + log)) return conclure();
  if (!c.refus.empty()) {
    const size_t boite = log.find("box: OPERATION ");
    faute(boite != std::string::npos, "no refusal: " + log);
    if (boite != std::string::npos)
      for (const auto& t : c.refus) faute(log.find(t, boite) != std::string::npos, "the refusal does not say " + t + ": " + log);
    for (const auto& e : fs::directory_iterator(dir))
      faute(e.path().extension() != ".nc", "a program was written: " + e.path().string());
    return conclure();
  }
  // No box on the way but, when recalculated, the recalculation's summary: every entity as it
  // was made.
  {
    size_t boite = log.find("box: ");
    if (c.recalcul) {
      const std::string resume = "box: \r\n0 erreur(s)\r\n0 entité(s) d'usinage modifiée(s)\r\n" +
                                 std::to_string(c.picks.size()) + " entité(s) d'usinage inchangée(s) |";
      faute(boite != std::string::npos && log.compare(boite, resume.size(), resume) == 0,
            "the recalculation does not find every entity unchanged: " + log);
      if (boite != std::string::npos) boite = log.find("box: ", boite + 1);
    }
    if (!c.tronconsLaisses.empty()) {
      const std::string t = "box: " + c.tronconsLaisses;
      faute(boite != std::string::npos && log.compare(boite, t.size(), t) == 0,
            "the stretches the finishing leaves are not said: " + log);
      if (boite != std::string::npos) boite = log.find("box: ", boite + 1);
    }
    if (c.faceLaissee) {
      const std::string face = "box: FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre "
                               "devant elle\r\n";
      faute(boite != std::string::npos && log.compare(boite, face.size(), face) == 0,
            "the front face left unfaced is not said: " + log);
      if (boite != std::string::npos) boite = log.find("box: ", boite + 1);
    }
    if (!c.diametresLaisses.empty()) {
      const std::string d = "box: " + c.diametresLaisses;
      faute(boite != std::string::npos && log.compare(boite, d.size(), d) == 0,
            "the diameters left at the bar's are not said: " + log);
      if (boite != std::string::npos) boite = log.find("box: ", boite + 1);
    }
    faute(boite == std::string::npos, "a box was shown: " + log);
  }

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / (std::string(c.nom) + ".Vek")).string());
  if (!faute(d->Phases->Count() == 1 && d->Phases->Item(1)->TypePhase == "T", "no turning phase") ||
      !faute(d->Origines->Count() == 1 && d->Origines->Item(1)->Nom == "G54", "no origin G54"))
    return conclure();
  const auto& o = *d->Origines->Item(1);
  // The part placed on its axis: its front face's centre on the assembly's Z axis, at the
  // origin's Z offset as the placement proposed it, the axis the assembly's Z, the part towards
  // -Z.
  const double T[12] = {o.Transfo0, o.Transfo1, o.Transfo2, o.Transfo3, o.Transfo4,  o.Transfo5,
                        o.Transfo6, o.Transfo7, o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11};
  for (const auto& [r, z] : std::vector<std::array<double, 2>>{{0, 0}, {0, -c.longueur}}) {
    const V3 p = InFile(c, r, z);
    V3 q;
    for (int k = 0; k < 3; ++k) q[k] = p[0] * T[k] + p[1] * T[3 + k] + p[2] * T[6 + k] + T[9 + k];
    faute(std::hypot(q[0], q[1]) < 1e-9 && std::fabs(q[2] - z / 1000 - o.DecalZ) < 1e-9,
          "the axis's point at Z" + Num(z) + " placed at " + Num(q[0]) + " " + Num(q[1]) + " " + Num(q[2]));
  }
  // The bar about the part's own axis, before or after the placement: Ø + 2 × 1, length + 1.
  const ModeleComposant* comp = nullptr;
  for (const auto& k : *d->Composants)
    if (k->NomComposant == std::string(c.nom) + "-1") comp = k.get();
  if (!faute(comp != nullptr, "no component record")) return conclure();
  faute(comp->TypeBrut == "C" && std::fabs(comp->DimBrutY - c.diametre - 2 * c.surepBrut) < 0.01 &&
            std::fabs(comp->DimBrutZ - c.longueur - 1) < 0.01,
        "bar " + comp->TypeBrut + " Ø" + Num(comp->DimBrutY) + " x " + Num(comp->DimBrutZ));
  // The faces recognised as worked out, their operations computed.
  faute(d->Entites->Count() == static_cast<long>(c.picks.size()), "entities: " + std::to_string(d->Entites->Count()));
  for (long i = 1; i <= std::min<long>(d->Entites->Count(), static_cast<long>(c.picks.size())); ++i)
    faute(d->Entites->Item(i)->TypeEU == c.picks[static_cast<size_t>(i - 1)].typeEU,
          "entity " + std::to_string(i) + " of kind " + std::to_string(d->Entites->Item(i)->TypeEU));
  // The first entity's profile, element by element, against the part's as worked by hand (the
  // part's front face placed at the origin's Z offset).
  if (!c.profil.empty() && d->Entites->Count() > 0) {
    const auto& g = *d->Entites->Item(1)->colProfils;
    std::vector<double> v;
    for (long i = 1; i <= g.Count(); ++i)
      if (!g.IsText(i)) v.push_back(g.Item(i));
    const double z0 = o.DecalZ * 1000;
    std::ostringstream lu;
    for (size_t i = 8; i + 7 < v.size(); i += 8)
      lu << " [" << Num(v[i]) << " " << Num(v[i + 1] * 1000) << " " << Num(v[i + 3] * 1000 - z0) << " " << Num(v[i + 5] * 1000)
         << " " << Num(v[i + 7] * 1000 - z0) << "]";
    bool ok = v.size() == 8 * (c.profil.size() + 1);
    for (size_t k = 0; ok && k < c.profil.size(); ++k) {
      const auto& e = c.profil[k];
      const double* r = &v[8 * (k + 1)];
      ok = r[0] == e.type && std::fabs(r[1] * 1000 - e.r) < 1e-6 && std::fabs(r[3] * 1000 - z0 - e.z) < 1e-6 &&
           (e.type == 0 || (std::fabs(r[5] * 1000 - e.rc) < 1e-6 && std::fabs(r[7] * 1000 - z0 - e.zc) < 1e-6));
    }
    faute(ok, "profile read:" + lu.str());
  }
  faute(d->Operations->Count() > 0, "no operation");
  for (const auto& op : *d->Operations) faute(op->Etat == 0, op->NomOper + ": Etat " + std::to_string(op->Etat));

  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(std::string(c.nom) + "_T", 0) == 0 && (e.path().extension() == ".nc" || e.path().extension() == ".ngc"))
      programme = e.path();
  }
  if (!faute(!programme.empty(), "no program")) return conclure();
  const std::string texte = Read(programme);
  const auto L = Lire(programme, c.piece, c.diametre / 2 + c.surepBrut, 1);
  for (const auto& f : L.fautes) fautes.push_back(f);
  // Its words: feeds per revolution, each operation's own, no tool call under compensation,
  // grooves approached beyond the bar (Ø + 2 x 1).
  for (const auto& f : turning_words::Check(*d, programme, c.diametre + 2 * c.surepBrut)) fautes.push_back(f);
  faute(L.avances > 5, "hardly a cut: " + texte);
  // The blocks worked by hand, and no move at a diameter below 0, a rapid lead-in in front of
  // a face that starts on the axis included: the tools stay on their side of the centreline.
  for (const auto& w : c.blocs) faute(texte.find(w) != std::string::npos, "no block " + w + ": " + texte);
  for (const std::string& b : Blocs(programme)) {
    double xv = 0;
    const std::string mots = b.substr(0, b.find('('));
    faute(!ardel_session::Mot(mots, 'X', xv) || xv > -1e-9, "a move at a negative diameter: " + b);
  }
  faute(L.ebauches >= 1, "no roughing: " + texte);
  faute(L.fondsGorge.empty() == c.gorges.empty(), "grooves: " + texte);
  // A groove pocketed in it, and its floor reached, by the pocketing or by its finishing pass.
  for (const auto& g : c.gorges) {
    bool vu = false;
    for (const auto& f : L.fondsGorge) vu = vu || (f[1] >= g.z2 - 1e-6 && f[1] <= g.z1 + 1e-6);
    faute(vu, "no grooving cycle between Z" + Num(g.z1) + " and Z" + Num(g.z2));
    bool fond = false;
    for (const auto& v : L.fondsGorge) fond = fond || (std::fabs(v[0] - g.x) < 0.01 && v[1] >= g.z2 - 1e-6 && v[1] <= g.z1 + 1e-6);
    for (const auto& v : L.finsAvance) fond = fond || (std::fabs(v[0] - g.x) < 0.01 && v[1] >= g.z2 - 1e-6 && v[1] <= g.z1 + 1e-6);
    faute(fond, "no groove floor at Ø" + Num(g.x) + " between Z" + Num(g.z1) + " and Z" + Num(g.z2));
  }
  // The finishing pass against its points worked by hand.
  if (const auto it = kFinitions.find(c.nom); it != kFinitions.end()) {
    const Finition& w = it->second;
    const std::vector<std::array<double, 2>>* passe = nullptr;
    for (const auto& [nom, v] : L.coupes)
      if (nom.find(" FINITION)") != std::string::npos && nom.find("GORGE") == std::string::npos) passe = &v;
    if (faute(passe != nullptr && !passe->empty(), "no finishing pass: " + texte)) {
      // Its samples joined in turn (radius, Z): how far a point lies from the piece k to k + 1.
      auto ecart = [&](size_t k, double r, double z) {
        const auto &a = (*passe)[k], &b = (*passe)[std::min(k + 1, passe->size() - 1)];
        const double er = (b[0] - a[0]) / 2, ez = b[1] - a[1], l2 = er * er + ez * ez;
        const double t = l2 > 0 ? std::clamp(((r - a[0] / 2) * er + (z - a[1]) * ez) / l2, 0.0, 1.0) : 0;
        return std::hypot(r - a[0] / 2 - t * er, z - a[1] - t * ez);
      };
      size_t depuis = 0;
      for (const auto& [xw, zw] : w.points) {
        size_t k = depuis;
        while (k < passe->size() && ecart(k, xw / 2, zw) > 0.001) ++k;
        if (!faute(k < passe->size(), "the finishing pass misses X" + Num(xw) + " Z" + Num(zw) + ": " + texte)) break;
        depuis = k;
      }
      double zMin = 1e9;
      for (const auto& p : *passe) zMin = std::min(zMin, p[1]);
      faute(zMin > w.zMin - 0.001, "the finishing pass runs on to Z" + Num(zMin) + ", worked Z" + Num(w.zMin));
      const auto& fin = passe->back();
      faute(std::fabs(fin[0] - w.sortie[0]) < 0.001 && std::fabs(fin[1] - w.sortie[1]) < 0.001,
            "the finishing pass ends at X" + Num(fin[0]) + " Z" + Num(fin[1]) + ", worked X" + Num(w.sortie[0]) + " Z" +
                Num(w.sortie[1]));
    }
  }
  faute(L.filets.size() == c.filets.size(), "threads: " + std::to_string(L.filets.size()));
  for (size_t k = 0; k < std::min(L.filets.size(), c.filets.size()); ++k)
    faute(std::fabs(L.filets[k][0] - c.filets[k].x) < 0.001 && std::fabs(L.filets[k][1] - c.filets[k].z) < 0.001,
          "thread to X" + Num(L.filets[k][0]) + " Z" + Num(L.filets[k][1]) + ", worked X" + Num(c.filets[k].x) + " Z" +
              Num(c.filets[k].z));
  for (const auto& f : ParRs274(dir, programme, *d, c.piece)) fautes.push_back(f);
  conclure();
}

INSTANTIATE_TEST_SUITE_P(Pieces, SessionTournage, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });
INSTANTIATE_TEST_SUITE_P(Bride, SessionTournage, ::testing::Values(kBride),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });
INSTANTIATE_TEST_SUITE_P(EpauleAvant, SessionTournage, ::testing::Values(kEpauleAvant),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });
INSTANTIATE_TEST_SUITE_P(TeteFendue, SessionTournage, ::testing::Values(kTeteFendue),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });
INSTANTIATE_TEST_SUITE_P(GorgeLaissee, SessionTournage, ::testing::Values(kArbreSeul),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });


// The stepped shaft again, every pick confirmed as the system proposes it: the outside profile
// widened over its groove (the shaft's template), the groove on its own (the groove's), the
// cylinder to thread, the centre hole's bore and the front face, each recognised as its own
// kind and given the shipped template of that kind. The program's words for the thread, the
// hole and the face against the part worked by hand: an M16 (coarse pitch 2, thread depth
// 0.6134 × 2 = 1.227, root Ø16 − 2 × 1.227 = 13.546) on the Ø16 from Z-1, 15 long, run 1.5
// into the relief groove (Z-16 to Z-19) to Z-17.5, approached 2 pitches in front of its start
// at Ø16 + 2 × 2; the Ø4 hole 4 deep drilled on the axis with a Ø4 118° drill to its point,
// 4 + 2 / tan 59° = 5.202 deep, from 2 in front of the face; the front face (Ø4 to Ø14 at Z0)
// faced at Z0, from 1 mm outside the Ø26 bar (X28) to 1 mm past the hole's edge (X2).
TEST(SessionTournagePropose, EachPickOfTheShaftTakesItsKindsTemplate) {
  Cas c = kCas[2];
  c.picks = {{12, -35, {"bSBoucle"}, "", 112},
             {6.5, -17.5, {"bSGauche", "bSDroite"}, "", 112},
             {8, -8, {}, "", 102},
             {2, -2, {}, "", 103},
             {4.5, 0, {}, "", 104}};
  const std::vector<std::string> modeles = {"ARBRE", "GORGE", "FILETAGE", "PERCAGE AXIAL", "DRESSAGE"};
  const fs::path dir = fs::temp_directory_path() / ("turning proposals " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  stepfix::WriteTurnedPart((dir / "arbre.step").string(), c.piece, {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000},
                           c.along, c.radial);
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    // Once coded, every entity recalculated from its faces, as the tree's command does.
    f << Script(c) << "call SnapInOper RecalculerTout 0\nsave\n";
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_EQ(fin.code, 0) << log;
  // The roughing's cycle passes over the groove (its insert cannot go down the square walls),
  // which the groove's operations cut: coded without a box. No box but the recalculation's
  // report: no error, all five entities as they were made, left as they stand.
  const std::string resume = "box: \r\n0 erreur(s)\r\n0 entité(s) d'usinage modifiée(s)\r\n5 entité(s) d'usinage inchangée(s)";
  const size_t boite = log.find("box: ");
  EXPECT_TRUE(boite != std::string::npos && log.compare(boite, resume.size(), resume) == 0) << log;
  EXPECT_EQ(log.find("box: ", boite == std::string::npos ? 0 : boite + 1), std::string::npos) << log;

  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "arbre.Vek").string());
  ASSERT_EQ(d->Entites->Count(), 5);
  for (long i = 1; i <= 5; ++i) {
    EXPECT_EQ(d->Entites->Item(i)->TypeEU, c.picks[static_cast<size_t>(i - 1)].typeEU) << i;
    EXPECT_EQ(d->Entites->Item(i)->NomEU, modeles[static_cast<size_t>(i - 1)]) << i;
  }
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  // The hole recalculated keeps its depth: the bore's 4 mm, the drill's point below it.
  const double decalZ = d->Origines->Count() > 0 ? d->Origines->Item(1)->DecalZ * 1000 : 0;
  for (const auto& op : *d->Operations)
    if (op->NomOper == "PERCAGE") {
      EXPECT_NEAR(op->ProfFilet, 4, 1e-9);
      double bas = 1e9;
      for (long i = 1; i + 3 <= op->colTrajet->Count(); i += 8)
        if (op->colTrajet->Item(i) == 0) bas = std::min(bas, op->colTrajet->Item(i + 3) * 1000 - decalZ);
      EXPECT_NEAR(bas, -4 - 2 / std::tan(59 * M_PI / 180), 1e-6);
    }

  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("arbre_T", 0) == 0 && e.path().extension() == ".nc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << log;
  // The thread's tool in the time file: the thread's cutting data as it is cut, at a fixed speed
  // of 1000 × 100 / (π 16) = 1989.44 rpm (below the tool's 2000), f the pitch 2, Vf 3978.87, and
  // a time of its own.
  {
    std::vector<std::string> l;
    std::ifstream f(fs::path(programme).replace_extension(".TPS"), std::ios::binary);
    for (std::string x; std::getline(f, x);) l.push_back(x.substr(0, x.find('\r')));
    const auto it = std::find(l.begin(), l.end(), "OUTIL FILETAGE");
    ASSERT_NE(it, l.end());
    ASSERT_GE(l.end() - it, 14);
    EXPECT_EQ(it[7], "100");
    EXPECT_EQ(it[8], "1989");
    EXPECT_EQ(it[9], "2");
    EXPECT_EQ(it[10], "3978");
    EXPECT_GT(std::stod(it[11]), 0) << "the thread's cutting time";
    EXPECT_EQ(it[13], "***");
  }
  // No cut inside the part, roughing from outside the Ø26 bar, the groove pocketed to its floor.
  const auto L = Lire(programme, c.piece, c.diametre / 2 + 1, 1);
  for (const auto& f : L.fautes) ADD_FAILURE() << f;
  for (const auto& f : turning_words::Check(*d, programme, c.diametre + 2)) ADD_FAILURE() << f;
  for (const auto& f : ParRs274(dir, programme, *d, c.piece)) ADD_FAILURE() << f;
  EXPECT_GE(L.ebauches, 1);
  ASSERT_EQ(L.fondsGorge.empty(), false);

  // The thread, the hole and the face, block by block in their operations.
  std::string op;
  double x = 1e9, z = 1e9;
  std::vector<std::array<double, 4>> filets;  // G76: X, Z, and where it starts
  std::vector<std::array<double, 3>> forages;  // G74 depth, and where it starts
  std::vector<std::array<double, 4>> dressage;  // the facing's passes: from X, Z to X, Z
  bool rapide = true;
  for (const std::string& b : Blocs(programme)) {
    if (b.find("(OPERATION ") != std::string::npos) op = b.substr(b.find("(OPERATION "));
    const std::string mots = b.substr(0, b.find('('));
    if (mots.find(" G0 ") != std::string::npos || mots.find(" G0\0") != std::string::npos) rapide = true;
    if (mots.find(" G1 ") != std::string::npos) rapide = false;
    double xc = x, zc = z, v = 0;
    const bool mx = ardel_session::Mot(mots, 'X', xc), mz = ardel_session::Mot(mots, 'Z', zc);
    if (mots.find("G76") != std::string::npos) {
      if (mx && mz) filets.push_back({xc, zc, x, z});
      continue;
    }
    if (mots.find("G74") != std::string::npos) {
      if (mz) forages.push_back({zc, x, z});
      continue;
    }
    if (mots.find(" G7") != std::string::npos) continue;
    // A facing pass: a feed across the axis at one Z (the retract after it climbs off the face).
    if (!rapide && mx && std::fabs(zc - z) < 1e-9 && op == "(OPERATION DRESSAGE DRESSAGE)") dressage.push_back({x, z, xc, zc});
    (void)v;
    x = xc;
    z = zc;
  }
  ASSERT_EQ(filets.size(), 1u);
  EXPECT_NEAR(filets[0][0], 13.546, 1e-9);
  EXPECT_NEAR(filets[0][1], -17.5, 1e-9);
  EXPECT_NEAR(filets[0][2], 20, 1e-9);
  EXPECT_NEAR(filets[0][3], 3, 1e-9);
  ASSERT_EQ(forages.size(), 1u);
  EXPECT_NEAR(forages[0][0], -5.202, 1e-9);
  EXPECT_NEAR(forages[0][1], 0, 1e-9);
  EXPECT_NEAR(forages[0][2], 2, 1e-9);
  ASSERT_FALSE(dressage.empty());
  const auto& dernier = dressage.back();
  EXPECT_NEAR(dernier[0], 28, 1e-9);
  EXPECT_NEAR(dernier[1], 0, 1e-9);
  EXPECT_NEAR(dernier[2], 2, 1e-9);
  EXPECT_NEAR(dernier[3], 0, 1e-9);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The same shaft with its outside, its groove, its thread and its centre hole picked but not its
// front face: the Ø4 hole is drilled through the bar in front of the face (the bar's face at Z1),
// the outside turned down onto the face's edge, and the face between them is never faced. The
// drilled hole does not make the bar in front of the face the hole's: 1 mm of bar is said left.
TEST(SessionTournagePropose, AFrontFaceDrilledInItsCentreButNotFacedIsSaid) {
  Cas c = kCas[2];
  c.picks = {{12, -35, {"bSBoucle"}, "", 112},
             {6.5, -17.5, {"bSGauche", "bSDroite"}, "", 112},
             {8, -8, {}, "", 102},
             {2, -2, {}, "", 103}};
  const fs::path dir = fs::temp_directory_path() / ("turning face undrilled " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  stepfix::WriteTurnedPart((dir / "arbre.step").string(), c.piece, {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000},
                           c.along, c.radial);
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << Script(c);
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_EQ(fin.code, 0) << log;
  EXPECT_NE(log.find("box: FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre devant elle\r\n"),
            std::string::npos)
      << log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "arbre.Vek").string());
  bool perce = false;
  for (const auto& op : *d->Operations) perce = perce || (op->NomOper == "PERCAGE" && op->Etat == 0);
  EXPECT_TRUE(perce);
  if (!HasFailure()) fs::remove_all(dir);
}

// The small shaft's Ø4 and the shoulder in front of it made an entity first (as the shoulder's
// case), then its Ø3 picked and widened by the whole-profile button, twice. Each press that would
// take in those two faces asks once, naming the entity. "Non": they are left out, and with them the
// collar and head behind them, cut off from the Ø3: the second entity is the pin's end rim to the
// Ø3's end, (r 0.95, Z0) to (1.5, -17.1), its own three faces. "Oui" (one question): the whole
// profile as the shaft's case, every face of the first entity in it too.
TEST(SessionTournageSelection, TheWholeProfileAsksBeforeTakingFacesOfAnotherEntity) {
  const std::string question = "box: Des faces du profil appartiennent déjà à l'entité d'usinage ARBRE\r\n"
                               "Voulez-vous les ajouter à cette sélection ?";
  struct Reponse {
    const char* mot;
    size_t questions;
    std::vector<std::array<double, 2>> profil;  // the second entity's points (r, z)
  };
  const Reponse reponses[] = {
      {"No", 2, {{0.95, 0}, {0.95, -3}, {1.5, -3}, {1.5, -17.1}}},
      {"Yes", 1, {{0.95, 0}, {0.95, -3}, {1.5, -3}, {1.5, -17.1}, {2, -17.1}, {2, -21.6}, {2.5, -21.6}, {2.5, -24.1}}},
  };
  for (const Reponse& rep : reponses) {
    SCOPED_TRACE(rep.mot);
    Cas c = kEpauleAvant;
    c.picks.push_back({c.rAxe, c.zAxe, {"bSBoucle", "bSBoucle"}, "Arbre", 110});
    std::string script = Script(c);
    const std::string seconde = "select face " + std::string(c.nom) + "-1 Axe\n";
    const size_t p = script.rfind(seconde);
    ASSERT_NE(p, std::string::npos);
    script.insert(p, std::string("answer ") + rep.mot + "\nanswer " + rep.mot + "\n");
    const fs::path dir = fs::temp_directory_path() / ("turning whole profile " + std::string(rep.mot) + " " + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    stepfix::WriteTurnedPart((dir / (std::string(c.nom) + ".step")).string(), c.piece,
                             {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000}, c.along, c.radial);
    const auto fin = ardel_session::Lancer(dir, script);
    ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.log;
    size_t n = 0;
    for (size_t q = fin.log.find(question); q != std::string::npos; q = fin.log.find(question, q + 1)) ++n;
    EXPECT_EQ(n, rep.questions) << fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / (std::string(c.nom) + ".Vek")).string());
    ASSERT_EQ(d->Entites->Count(), 2);
    const auto& premiere = *d->Entites->Item(1);
    const auto& seconde_ = *d->Entites->Item(2);
    size_t communes = 0;
    for (const auto& f : *seconde_.colFace)
      communes += std::count(premiere.colFace->begin(), premiere.colFace->end(), f);
    EXPECT_EQ(communes, rep.questions == 2 ? 0u : static_cast<size_t>(premiere.colFace->Count()));
    // The second entity's profile, point by point (the part's front face at the origin's Z offset).
    const double z0 = d->Origines->Item(1)->DecalZ * 1000;
    std::vector<double> v;
    for (long i = 1; i <= seconde_.colProfils->Count(); ++i)
      if (!seconde_.colProfils->IsText(i)) v.push_back(seconde_.colProfils->Item(i));
    ASSERT_EQ(v.size(), 8 * (rep.profil.size() + 1));
    for (size_t k = 0; k < rep.profil.size(); ++k) {
      EXPECT_NEAR(v[8 * (k + 1) + 1] * 1000, rep.profil[k][0], 1e-6) << k;
      EXPECT_NEAR(v[8 * (k + 1) + 3] * 1000 - z0, rep.profil[k][1], 1e-6) << k;
    }
    // Both coded, the program cutting nothing of the part.
    fs::path programme;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".nc") programme = e.path();
    ASSERT_FALSE(programme.empty()) << fin.log;
    const auto L = Lire(programme, c.piece, c.diametre / 2 + c.surepBrut, 1);
    for (const auto& f : L.fautes) ADD_FAILURE() << f;
    EXPECT_EQ(L.ebauches, 2);
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}

}  // namespace

using rs274_tour::Echantillons;
using rs274_tour::LireCanon;
using rs274_tour::VersLinuxCnc;

// The small shaft of our own, from its pin's end, from its STEP file to its program through the
// window's scripted session, then run through rs274 as a lathe runs it (the program's own
// interpreter, not ours): it runs to its end; no point of any motion lies inside the part (its
// steps worked by hand: Ø1.9 pin 3 long, Ø3 to 17.1 from the pin's end, Ø4 to 21.6, Ø5 to 24.1,
// its front face at Z0), and no rapid goes into the Ø6 bar, from 1 in front of the part's face
// to its back. Its whole profile picked, and its Ø4 with the shoulder in front of it.
TEST(SessionTournageRs274, TheSmallShaftsProgramRunsClearOfThePartAndTheBar) {
  RS274_REQUIRE_OR_SKIP();
  struct Marche {
    double zDe, zA, r;  // from zDe back to zA, the part's radius
  };
  const std::vector<Marche> pointe = {{0, -3, 0.95}, {-3, -17.1, 1.5}, {-17.1, -21.6, 2}, {-21.6, -24.1, 2.5}};
  // The profile's feed moves (its Ø4 and shoulder alone: fewer).
  for (const auto& [cas, marches, avancesMin] : {std::tuple{kCas[5], pointe, 20}, std::tuple{kEpauleAvant, pointe, 10}}) {
    SCOPED_TRACE(cas.nom);
    const fs::path dir = fs::temp_directory_path() / ("turning rs274 " + std::string(cas.nom) + " " + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    stepfix::WriteTurnedPart((dir / (std::string(cas.nom) + ".step")).string(), cas.piece,
                             {cas.front[0] / 1000, cas.front[1] / 1000, cas.front[2] / 1000}, cas.along, cas.radial);
    {
      std::ofstream f(dir / "session.txt", std::ios::binary);
      f << Script(cas);
    }
    const auto fin = ardel_session::Lancer(dir);
    ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.log;
    fs::path programme;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".nc") programme = e.path();
    ASSERT_FALSE(programme.empty()) << fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / (std::string(cas.nom) + ".Vek")).string());
    {
      std::ofstream f(dir / "tour.ngc", std::ios::binary);
      f << VersLinuxCnc(programme);
    }
    rs274_check::WriteToolTable(*d, dir / "outils.tbl");
    ASSERT_EQ(rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt"), 0)
        << Read(dir / "rs274.txt");
    EXPECT_NE(Read(dir / "canon.txt").find("PROGRAM_END"), std::string::npos);
    const auto mouvements = LireCanon(dir / "canon.txt");
    int avances = 0;
    for (const auto& m : mouvements) avances += m.rapide ? 0 : 1;
    EXPECT_GT(avances, avancesMin);
    const double rBarre = 3, zAvant = 1, zArriere = -24.1;
    std::vector<std::string> fautes;
    // The first motion takes the turret from the interpreter's origin to its home.
    ASSERT_FALSE(mouvements.empty());
    EXPECT_NEAR(mouvements[0].r1, 200, 1e-9);
    for (size_t i = 1; i < mouvements.size(); ++i) {
      const auto& m = mouvements[i];
      for (const auto& [r, z] : Echantillons(m)) {
        for (const auto& s : marches)
          if (z < s.zDe - 0.01 && z > s.zA + 0.01 && r < s.r - 0.01 && r > -s.r + 0.01)
            fautes.push_back("inside the part at r " + Num(r) + " Z" + Num(z) + ": " + m.ligne);
        if (m.rapide && r < rBarre - 0.01 && z < zAvant - 0.01 && z > zArriere + 0.01)
          fautes.push_back("a rapid in the bar at r " + Num(r) + " Z" + Num(z) + ": " + m.ligne);
        if (fautes.size() > 5) break;
      }
    }
    for (const auto& f : fautes) ADD_FAILURE() << f;
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}

// The small shaft placed from its head's end, its Ø3 picked and the whole profile taken: one
// geometry read from the phase's origin at the head's front face, as the head picked gives it
// (not mirrored from the pin's end, 2 behind the bar's back, where the bar is held). Roughed and
// finished from the front, coded; the finishing names what its insert cannot reach behind the
// head, from the head's back (Z-2.5) to the part's end (Z-24.1), down to the pin's Ø1.9, to be
// turned from the other end. Recalculated, nothing changes; nothing says it is turned from the
// chuck.
TEST(SessionTournageMandrin, ASmallShaftPlacedFromItsHeadIsTurnedFromItsHeadWhicheverFaceIsPicked) {
  const Cas& c = kDepuisLaTete;
  const fs::path dir = fs::temp_directory_path() / ("turning chuck side " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  stepfix::WriteTurnedPart((dir / (std::string(c.nom) + ".step")).string(), c.piece,
                           {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000}, c.along, c.radial);
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << Script(c);
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.log;
  EXPECT_EQ(fin.log.find("PROFIL TOURNE DEPUIS LE MANDRIN"), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("NON TRAITEE"), std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
  EXPECT_NE(fin.log.find("box: \r\n0 erreur(s)\r\n0 entité(s) d'usinage modifiée(s)\r\n1 entité(s) d'usinage inchangée(s)"),
            std::string::npos)
      << fin.log;
  EXPECT_NE(fin.log.find("box: OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-2.5 à Z-24.1 : Ø1.9 hors d'atteinte "
                         "de ce côté\r\n"),
            std::string::npos)
      << fin.log;
  bool programme = false;
  for (const auto& e : fs::directory_iterator(dir)) programme = programme || e.path().extension() == ".nc";
  EXPECT_TRUE(programme);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The small shaft from its head's end, the head's Ø5 alone picked and widened to its front face:
// roughed and finished, its program written. Behind the head the Ø4 collar, the Ø3 and the pin
// stand at the Ø6 bar's diameter from the head's back (Z-2.5) to the part's end (Z-24.1), each
// said with its own diameter from shoulder to shoulder: Ø4 to Z-7, Ø3 to Z-21.1, Ø1.9 to the end
// (not all as the widest of them, the Ø4). A profile widened to them from this end would run down the head's back,
// which nothing behind it rises to again: the warning says they are out of reach from this side,
// behind the Ø5, and to turn them from the other end, not to widen the selection to them.
TEST(SessionTournageMandrin, DiametersBehindTheHeadAreToldToBeTurnedFromTheOtherEnd) {
  Cas c = kDepuisLaTete;
  c.picks = {{2.5, -2, {"bSDroite"}, "Arbre", 110}};
  c.recalcul = false;
  const fs::path dir = fs::temp_directory_path() / ("turning behind the head " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  stepfix::WriteTurnedPart((dir / (std::string(c.nom) + ".step")).string(), c.piece,
                           {c.front[0] / 1000, c.front[1] / 1000, c.front[2] / 1000}, c.along, c.radial);
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << Script(c);
  }
  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.log;
  EXPECT_NE(fin.log.find("DIAMETRE NON TOURNE\r\nDe Z-2.5 à Z-7 : Ø4 laissé au Ø6 de la barre (X6), hors d'atteinte "
                         "de ce côté (derrière le Ø5)\r\nDe Z-7 à Z-21.1 : Ø3 laissé au Ø6 de la barre (X6), hors "
                         "d'atteinte de ce côté (derrière le Ø5)\r\nDe Z-21.1 à Z-24.1 : Ø1.9 laissé au Ø6 de la barre "
                         "(X6), hors d'atteinte de ce côté (derrière le Ø5)\r\nAucune opération du programme ne le tourne : aucun profil ne "
                         "l'atteint de ce côté, derrière une partie plus haute de la pièce : le tourner depuis l'autre "
                         "bout, en prenant l'autre extrémité de la pièce comme origine (la pièce tenue par ce bout-ci), "
                         "dans une autre phase | "),
            std::string::npos)
      << fin.log;
  EXPECT_EQ(fin.log.find("élargir la sélection du profil à ce diamètre"), std::string::npos) << fin.log;
  // The program of the head runs through rs274 to its end, no point of any motion in the part
  // (its steps from the head's end: Ø5 to Z-2.5, Ø4 to Z-7, Ø3 to Z-21.1, Ø1.9 to Z-24.1).
  RS274_REQUIRE_OR_SKIP();
  fs::path programme;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".nc") programme = e.path();
  ASSERT_FALSE(programme.empty()) << fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / (std::string(c.nom) + ".Vek")).string());
  {
    std::ofstream f(dir / "tour.ngc", std::ios::binary);
    f << VersLinuxCnc(programme);
  }
  rs274_check::WriteToolTable(*d, dir / "outils.tbl");
  ASSERT_EQ(rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt"), 0)
      << Read(dir / "rs274.txt");
  EXPECT_NE(Read(dir / "canon.txt").find("PROGRAM_END"), std::string::npos);
  const std::vector<std::array<double, 3>> marches = {{0, -2.5, 2.5}, {-2.5, -7, 2}, {-7, -21.1, 1.5}, {-21.1, -24.1, 0.95}};
  int avances = 0, dedans = 0;
  for (const auto& m : LireCanon(dir / "canon.txt")) {
    avances += m.rapide ? 0 : 1;
    for (const auto& [r, z] : Echantillons(m))
      for (const auto& [zDe, zA, rayon] : marches)
        if (z < zDe - 0.01 && z > zA + 0.01 && std::fabs(r) < rayon - 0.01 && dedans++ < 5)
          ADD_FAILURE() << "inside the part at r " << r << " Z" << z << ": " << m.ligne;
  }
  EXPECT_GT(avances, 8);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The shaft placed from its back end (origin on the Ø24's end face, the part along -Z, 1 of bar
// in front and 1 on the radius), one face picked alone and coded. Refused, each box saying what
// to do. The centre hole (Ø4, 4 deep at the part's other end) is reached by a rapid along the
// axis into the solid part, named by the block that makes it (N100 G0 X0 Z-44, 2 in front of the
// Ø4's start at Z-46): its end on the axis is 0.798 from the part's outline, the hole's drill
// point (its tip 2 / tan 59° = 1.202 beyond the Ø4's end, at Z-44.798); the hole is to be drilled
// from the other end. The chamfer by the hole (Ø14 to Ø16, Z-50 to Z-49) starts behind the Ø24
// (Z0 to its shoulder at Z-28), the part's largest from there back: the roughing cycle would go
// through it, and widening to the Ø24 would take in its back face, out of reach from this end:
// it is to be turned from the other end.
TEST(SessionTournageDerriere, FacesBehindThePartFromTheBackEndSayWhatToDo) {
  struct Cas {
    const char* nom;
    const char* point;  // on the face, in the file (m)
    const char* boite;
  };
  const Cas cas[] = {
      {"centre hole", "-0.002 0 -0.002",
       "box: OPERATION PERCAGE AXIAL PERCAGE NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA PIECE\r\n"
       "Bloc : N100 G0 X0 Z-44\r\nProfondeur : 0.798 mm\r\nPosition : X 0 Z -44\r\n"
       "Le trou s'ouvre derrière la pièce, du côté où la barre est tenue dans le mandrin, et la pièce est pleine devant "
       "lui : le percer depuis l'autre bout, en prenant l'autre extrémité de la pièce comme origine (la pièce tenue "
       "par ce bout-ci)"},
      {"chamfer", "-0.0075 0 -0.0005",
       "Le profil choisi commence en Ø16 Z-49 derrière une partie de la pièce qui le dépasse (Ø24 en Z-28) : le cycle "
       "d'ébauche la traverse pour rejoindre ce départ. Derrière ce départ, la pièce ne revient nulle part à ce Ø : "
       "aucune plaquette venue de l'avant n'atteint les faces derrière lui ; tourner ce profil depuis l'autre bout, "
       "en prenant l'autre extrémité de la pièce comme origine (la pièce tenue par ce bout-ci)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const fs::path dir = fs::temp_directory_path() / ("turning back end " + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    stepfix::WriteTurnedPart((dir / "piece.step").string(), Turned::Shaft, {0, 0, 0}, {0, 0, -1}, {1, 0, 0});
    const std::string script = std::string("new assembly\ninsert component piece.step\nname face piece-1 ") + c.point +
                               " Choisie\n"
                               "dialog optSaisie=1 tbX=0 tbY=0 tbZ=-50 tbA=180 tbB=0 tbC=0 button bOK\n"
                               "insert coordsys\nsave as essai.SLDASM\ndialog button bPhase_1 button bOK\n"
                               "command Gestion des Phases\nselect coordsys G54\nselect component piece-1 append\n"
                               "dialog button bOK\ncommand Mise en place des composants\n"
                               "dialog SSTab1=BRUT listComp1=piece-1 button bBrut_1 tbSurepYm=1 tbSurepZp=1 button bOK\n"
                               "command Gestion des Phases\nselect face piece-1 Choisie\ndialog button bOK\n"
                               "dialog button OK\ncommand Opérations d'usinage\n"
                               "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
                               "command Gestion des Phases\n";
    const auto fin = ardel_session::Lancer(dir, script);
    ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.log;
    EXPECT_NE(fin.log.find(c.boite), std::string::npos) << fin.log;
    bool programme = false;
    for (const auto& e : fs::directory_iterator(dir)) programme = programme || e.path().extension() == ".nc";
    EXPECT_FALSE(programme);
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}
