// Turning cycle coders: profile finishing, groove pocketing, groove plunging, groove
// finishing and threading. Each writes the definition's cycle or the moves themselves, then
// adds the time of the whole toolpath.

#include <cmath>

#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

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
    if (V(8135) > 0) {
      if (CycleSuspendu(21) == 0) return false;
    } else {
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

bool CodageFinitionGorge(rt::ValueCollection& l) {
  try {
    // Part A up to the second profile, part B from it on.
    long coupe = 0;
    for (long k = 9; k <= l.Count(); k += 8)
      if (l.Item(k) == -2) {
        coupe = k;
        break;
      }
    rt::ValueCollection partieA = coupe ? Extrait(l, 1, coupe - 1) : Extrait(l, 1, l.Count());
    rt::ValueCollection partieB;
    if (coupe) partieB = Extrait(l, coupe, l.Count());
    const bool deuxFlancs = partieB.Count() > 0;
    if (deuxFlancs) {
      if (V(8042) > 0) V(8090) = V(8042);
      V(8083) = -V(8083);
      if (RechercheSyntaxe(8) == 0) return false;
    }
    bool r = MouvementsSuspendus(partieA, 14);
    if (!r) return false;
    if (deuxFlancs) {
      V(8090) = V(8041);
      if (RechercheSyntaxe(8) == 0) return false;
      V(8001) = X(partieB, 2);
      V(8003) = Z(partieB, 2);
      if (!TestDistance()) return false;
      V(8083) = -V(8083);
      r = MouvementsSuspendus(partieB, 14);
    }
    CalculTempsTournage(l);
    return r;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Finition gorge", err);
    return false;
  }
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
      CalculTempsTournage(l);
      return r != 0;
    }
    const long rec4 = (n - 55 + 7) / 8;  // record 4 of the last pass
    V(8001) = X(l, rec4);
    V(8003) = Z(l, rec4);
    V(8002) = 0;
    const std::int16_t r = CycleSuspendu(23);
    CalculTempsTournage(l);
    return r != 0;
  } catch (const rt::RuntimeError& err) {
    Echec("Codage Filetage", err);
    return false;
  }
}

}  // namespace nc
