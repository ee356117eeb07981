// Turning cycle coders: profile finishing, groove pocketing, groove plunging, groove
// finishing and threading. Each writes the definition's cycle or the moves themselves, then
// adds the time of the whole toolpath.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/modele.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace nc {

namespace {

constexpr double kPi = 3.14159265358979;

double& V(int code) { return Etat().V(code); }

// Programme coordinates of a record (1-based record number), as the move coder writes them.
double X(const rt::ValueCollection& l, long rec) { return l.Item(8 * rec - 6) * 1000; }
double Z(const rt::ValueCollection& l, long rec) { return l.Item(8 * rec - 4) * 1000 - V(8060); }

std::int16_t CycleSuspendu(int syntaxe) {
  auto& e = Etat();
  e.suspendTemps = true;
  const std::int16_t r = RechercheSyntaxe(syntaxe);
  e.suspendTemps = false;
  return r;
}

bool MouvementsSuspendus(rt::ValueCollection& l, int syntaxe) {
  auto& e = Etat();
  e.suspendTemps = true;
  bool ok = false;
  try {
    ok = CodageDeplacement(l, syntaxe);
  } catch (...) {
    e.suspendTemps = false;
    throw;
  }
  e.suspendTemps = false;
  return ok;
}

// Positions the tool with a rapid block when the cycle's point is away from the last one.
bool TestDistance() {
  const double dz = (V(8003) - V(8006)) * 1000, dx = (V(8001) - V(8004)) * 1000;
  if (std::sqrt(dz * dz + dx * dx) > 0.1) return RechercheSyntaxe(12) != 0;
  return true;
}

rt::ValueCollection Extrait(const rt::ValueCollection& l, long de, long a) {
  rt::ValueCollection r;
  for (long i = de; i <= a; ++i) r.Add(l.Item(i));
  return r;
}

// The depth plan of a thread as its toolpath holds it, for a control's threading cycle: 8147 the
// first cut, 8148 the smallest step of the roughing passes, 8149 the finishing allowance (full
// depth less the deepest roughing pass), 8150 the number of passes at the full depth. Depths
// are radial, in mm, from the thread's cylinder (record 3 of a pass) to the cut (record 5).
void PlanDeFiletage(const rt::ValueCollection& l) {
  const double fx = V(8145) > 0 ? V(8145) : 1;
  std::vector<double> prof;
  for (long p = 1; 80 * p <= l.Count(); ++p) {
    const long base = 10 * (p - 1);
    prof.push_back(std::fabs(X(l, base + 3) - X(l, base + 5)) / fx);
  }
  if (prof.empty()) return;
  const double pleine = *std::max_element(prof.begin(), prof.end());
  double derniere = 0, pasMini = -1;
  long finitions = 0;
  for (double d : prof) {
    if (d > pleine - 0.0005) {
      ++finitions;
      continue;
    }
    const double pas = d - derniere;
    if (pas > 0.0005 && (pasMini < 0 || pas < pasMini)) pasMini = pas;
    derniere = std::max(derniere, d);
  }
  V(8147) = prof.front();
  V(8148) = pasMini < 0 ? prof.front() : pasMini;
  V(8149) = derniere > 0 ? pleine - derniere : 0;
  V(8150) = static_cast<double>(finitions);
}

// A groove pocket seen as a plunging cycle's rectangle: the start of the first plunge (at the
// approach diameter), the bottom diameter and the far end.
struct Poche {
  double xDebut = 0, zDebut = 0, xFond = 0, zFin = 0;
};

// The rectangle of a pocketing toolpath; false when its cutting runs are not made of moves
// along the axes inside that rectangle, which a plunging cycle could not reproduce.
bool CadrePoche(const rt::ValueCollection& l, Poche& p) {
  const long n = l.Count() / 8;
  if (n < 3 || l.Item(1) != -2) return false;
  p.xDebut = X(l, 2);
  p.zDebut = Z(l, 2);
  // The start is the last point of the opening run at the approach diameter.
  long debut = 2;
  for (long k = 3; k <= n && l.Item(8 * k - 7) > -2 && std::fabs(X(l, k) - p.xDebut) < 1e-6; ++k)
    debut = k;
  p.zDebut = Z(l, debut);
  p.xFond = p.xDebut;
  p.zFin = p.zDebut;
  for (long r = debut; r <= n; ++r) {
    if (l.Item(8 * r - 7) <= -2) continue;
    if (std::fabs(X(l, r) - p.xDebut) > std::fabs(p.xFond - p.xDebut)) p.xFond = X(l, r);
    if (std::fabs(Z(l, r) - p.zDebut) > std::fabs(p.zFin - p.zDebut)) p.zFin = Z(l, r);
  }
  if (std::fabs(p.xFond - p.xDebut) < 1e-6 || std::fabs(p.zFin - p.zDebut) < 1e-6) return false;
  const double xMin = std::min(p.xDebut, p.xFond), xMax = std::max(p.xDebut, p.xFond);
  const double zMin = std::min(p.zDebut, p.zFin), zMax = std::max(p.zDebut, p.zFin);
  bool coupe = true;
  for (long r = debut; r <= n; ++r) {
    const double t = l.Item(8 * r - 7);
    if (t == -2 || t == -5) {
      coupe = t == -2;
      continue;
    }
    const double x = X(l, r), z = Z(l, r);
    if (x < xMin - 1e-6 || x > xMax + 1e-6 || z < zMin - 1e-6 || z > zMax + 1e-6) return false;
    if (!coupe || r == n || l.Item(8 * r + 1) <= -2) continue;
    if (t != 0) return false;
    if (std::fabs(X(l, r + 1) - x) > 1e-6 && std::fabs(Z(l, r + 1) - z) > 1e-6) return false;
  }
  return true;
}

// The moves a plunging cycle makes in the rectangle of a pocketing toolpath, for the check: from
// the start, the toolpath's points in turn (cuts and retracts alike made at feed inside what the
// plunges clear), then back to the start at rapid.
void EnregistrerCyclePoche(const rt::ValueCollection& l, const Poche& p) {
  const long n = l.Count() / 8;
  double x = p.xDebut, z = p.zDebut;
  for (long r = 2; r <= n; ++r) {
    const double t = l.Item(8 * r - 7);
    if (t <= -2) continue;
    const double xr = X(l, r), zr = Z(l, r);
    if (xr == x && zr == z) continue;
    EnregistrerMouvement(false, x, 0, z, xr, 0, zr);
    x = xr, z = zr;
  }
  if (x != p.xDebut || z != p.zDebut) EnregistrerMouvement(true, x, 0, z, p.xDebut, 0, p.zDebut);
}

void Echec(const char* contexte, const rt::RuntimeError& err) {
  Etat().suspendTemps = false;
  rt::ErrorBox(contexte, err.Description);
}

}  // namespace

bool CodageFinitionProfil(rt::ValueCollection& l) {
  try {
    if (!(V(8135) > 0)) Etat().L(8566) = 0;
    const bool r = MouvementsSuspendus(l, 14);
    CalculTempsTournage(l);
    return r;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Finition de Profil", err);
    return false;
  }
}

bool CodagePochageGorge(rt::ValueCollection& l) {
  try {
    auto& e = Etat();
    Poche poche;
    if (V(8135) > 0 && CadrePoche(l, poche)) {
      // The tool stands at the approach point: it goes to the start of the first plunge, the
      // cycle works to the bottom at the far end, and the control brings it back to the start.
      V(8001) = poche.xDebut;
      V(8003) = poche.zDebut;
      if (!TestDistance()) return false;
      V(8001) = poche.xFond;
      V(8003) = poche.zFin;
      // The cycle's block names where it ends, not a move the tool makes: the check is given
      // the moves the cycle reproduces (the toolpath's plunges inside the rectangle), then the
      // control's return to the start.
      BlocsCycle(true);
      const std::int16_t cycle = CycleSuspendu(21);
      BlocsCycle(false);
      if (cycle == 0) return false;
      EnregistrerCyclePoche(l, poche);
      V(8001) = V(8004) = poche.xDebut;
      V(8003) = V(8006) = poche.zDebut;
    } else {
      // No profile, or a pocket that a plunging cycle cannot cut (arcs, sloping flanks or
      // entry): the moves themselves.
      e.L(8521) = -1;
    }
    // Moves that cannot be written stop the coding like a failed cycle does.
    if (e.L(8521) != 0 && !MouvementsSuspendus(l, 13)) return false;
    CalculTempsTournage(l);
    return true;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Pochage de gorge", err);
    return false;
  }
}

bool CodageDefoncageGorge(rt::ValueCollection& col, rt::ValueCollection& col2) {
  try {
    auto& e = Etat();
    if (col.Count() < 56) {
      const bool r = MouvementsSuspendus(col, 13);
      if (r) CalculTempsTournage(col);
      return r;
    }
    {
      const auto& s = rt::Obj(e.pp.Syntaxes.Item(22));
      if (s.Condition.Count() == 0 && s.Mots.Count() == 1 && s.Mots(1) == 2500) e.L(8557) = 0;
    }
    if (e.L(8557) == 0) {
      if (V(8042) == 0) {
        const bool r = MouvementsSuspendus(col2, 13);
        CalculTempsTournage(col2);
        return r;
      }
      auto partieA = Extrait(col, 1, 56);
      // The second flank runs from record 4 on through record 7 to the end. It keeps the
      // profile's opening record, without which the move coder would have no syntax for it.
      auto partieB = Extrait(col, 1, 8);
      for (long i = 25; i <= 32; ++i) partieB.Add(col.Item(i));
      for (long i = 49; i <= col.Count(); ++i) partieB.Add(col.Item(i));
      V(8090) = V(8042);
      if (RechercheSyntaxe(8) == 0) return false;
      if (!MouvementsSuspendus(partieA, 13)) return false;
      V(8090) = V(8041);
      if (RechercheSyntaxe(8) == 0) return false;
      const bool r = MouvementsSuspendus(partieB, 13);
      CalculTempsTournage(col);
      return r;
    }
    const long n = col.Count() / 8;
    V(8014) = X(col, 6);
    V(8016) = Z(col, 6);
    V(8001) = X(col, n - 1);
    V(8003) = Z(col, n - 1);
    if (!TestDistance()) return false;
    const std::int16_t r = CycleSuspendu(22);
    CalculTempsTournage(col);
    return r != 0;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Defonçage de gorge", err);
    return false;
  }
}

namespace {

// Index of the record that opens the second flank of a groove finishing toolpath (the first -2
// record after the list's own), 0 when the toolpath finishes the groove in one profile.
long SecondFlanc(const rt::ValueCollection& l) {
  for (long k = 9; k <= l.Count(); k += 8)
    if (l.Item(k) == -2) return k;
  return 0;
}

}  // namespace

bool PreparerFinitionGorge(const rt::ValueCollection& l) {
  if (SecondFlanc(l) == 0) return false;
  // The corrector is called, and the compensation switched on, by the operation's start: the
  // first flank's corrector is called there, before the compensation, never under it.
  if (V(8042) > 0) V(8091) = V(8042);
  V(8083) = -V(8083);
  return true;
}

bool CodageFinitionGorge(rt::ValueCollection& l) {
  try {
    auto& e = Etat();
    // Part A up to the second profile, part B from it on. The first flank's corrector and side
    // of compensation are in force (PreparerFinitionGorge, before the operation's start).
    const long coupe = SecondFlanc(l);
    rt::ValueCollection partieA = coupe ? Extrait(l, 1, coupe - 1) : Extrait(l, 1, l.Count());
    rt::ValueCollection partieB;
    if (coupe) partieB = Extrait(l, coupe, l.Count());
    bool r = MouvementsSuspendus(partieA, 14);
    if (!r) return false;
    if (partieB.Count() > 0) {
      // The second flank is run the other way along the groove: the compensation goes to the
      // other side, and a blade with a corrector for each corner changes corrector. A control
      // changes neither under compensation: it is switched off where the first flank ends
      // (the operation's end, without its retract), the corrector called, and the second flank
      // started as a new approach of the operation, which switches the compensation on again.
      const double degagement = V(8144);
      V(8144) = 0;
      const std::int16_t fin = RechercheSyntaxe(11);
      V(8144) = degagement;
      if (fin == 0) return false;
      // A corrector change is a tool call on a lathe: written only when the corrector changes,
      // never to call again the corrector in force (a blade with one corrector finishes both
      // flanks on it).
      if (V(8090) != V(8041)) {
        V(8090) = V(8041);
        if (RechercheSyntaxe(8) == 0) return false;
      }
      V(8083) = -V(8083);
      V(8011) = X(partieB, 2);
      V(8013) = Z(partieB, 2);
      const std::int16_t debut = RechercheSyntaxe(10);
      if (debut == 0) return false;
      r = MouvementsSuspendus(partieB, 14);
    }
    CalculTempsTournage(l);
    return r;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Finition gorge", err);
    return false;
  }
}

std::string RefusPasFiletage(const ModeleOperation& op) {
  if (op.Typoper != 130 || op.Pas > 0) return "";
  return "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\nPAS DU FILETAGE INCORRECT\r\nPas : " +
         rt::TexteNombre(op.Pas) +
         " mm\r\nLe pas du filet doit être > 0 : le donner dans la case P « Pas du Filetage » de l'onglet OPERATION";
}

bool CodageFiletage(rt::ValueCollection& l) {
  try {
    auto& e = Etat();
    const long n = l.Count();
    if (static_cast<double>(n) != 80 * V(8131)) {
      rt::MsgBox("TRAJECTOIRE DU FILETAGE INCORRECTE : codage impossible", rt::vbExclamation,
                 "ARDEL");
      return false;
    }
    V(8139) = X(l, 3);
    V(8140) = Z(l, 3);
    V(8141) = X(l, 6);
    V(8142) = Z(l, 6);
    const long rec5 = (n - 47 + 7) / 8;  // record 5 of the last pass
    V(8014) = X(l, rec5);
    V(8016) = Z(l, rec5);
    V(8015) = 0;
    PlanDeFiletage(l);
    if (std::fabs(V(8139) - V(8141)) < 0.001) V(8134) = 0;
    else if (std::fabs(V(8140) - V(8142)) < 0.001) V(8134) = 90;
    else V(8134) = std::atan((V(8141) - V(8139)) / std::fabs(V(8142) - V(8140))) * 180 / kPi;
    if (e.L(8560) == 0) V(8129) = 0;
    if (e.pp.FiletagePasses != 0) {
      V(8002) = 0;
      const double o = l.Item(3);
      const double s = (o == 101 || o == 103) ? 1 : -1;
      std::int16_t r = 0;
      const long debuts = static_cast<long>(rt::Fix(V(8127)));
      const long passes = static_cast<long>(rt::Fix(V(8131)));
      for (long k = 1; k <= debuts; ++k) {
        const double d = static_cast<double>(k - 1) * V(8126);
        for (long p = 1; p <= passes; ++p) {
          const long rec4 = 10 * (p - 1) + 4;
          V(8001) = X(l, rec4);
          V(8003) = Z(l, rec4) + s * d;
          r = CycleSuspendu(23);
          if (r == 0) return false;
        }
      }
      // Each start runs the whole toolpath again.
      for (long k = 1; k <= debuts; ++k) CalculTempsTournage(l);
      return r != 0;
    }
    const long rec4 = (n - 55 + 7) / 8;  // record 4 of the last pass
    // A thread of several starts is one cycle per start (at the lead, pitch times starts, that
    // the definition writes), each begun one pitch further along the axis from the cycle's
    // start point, where the control brings the tool back after the previous one.
    const double xDepart = V(8004), zDepart = V(8006);
    const double o = l.Item(3);
    const double s = (o == 101 || o == 103) ? 1 : -1;
    const long debuts = std::max<long>(1, static_cast<long>(rt::Fix(V(8127))));
    std::int16_t r = 0;
    for (long k = 1; k <= debuts; ++k) {
      const double d = static_cast<double>(k - 1) * V(8126);
      if (k > 1) {
        V(8001) = xDepart;
        V(8003) = zDepart + s * d;
        if (RechercheSyntaxe(12) == 0) return false;
      }
      const double xRacine = X(l, rec4), zFin = V(8142) + s * d, zDebut = V(8140) + s * d;
      V(8001) = xRacine;
      V(8003) = Z(l, rec4) + s * d;
      V(8002) = 0;
      // The cycle's blocks name its depths and its end, not moves the tool makes: the check is
      // given the thread's cut at its root, from its start to its end.
      BlocsCycle(true);
      r = CycleSuspendu(23);
      BlocsCycle(false);
      if (r == 0) return false;
      EnregistrerMouvement(false, xRacine, 0, zDebut, xRacine, 0, zFin);
      if (k < debuts) {
        V(8004) = xDepart;
        V(8006) = zDepart + s * d;
      }
    }
    for (long k = 1; k <= debuts; ++k) CalculTempsTournage(l);
    return r != 0;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Filetage", err);
    return false;
  }
}

}  // namespace nc
