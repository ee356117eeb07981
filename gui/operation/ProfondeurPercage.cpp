#include "gui/operation/ProfondeurPercage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/ClassPoint.h"
#include "runtime/errors.h"

namespace oper {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double e6 = 1e-6;

// Record access over a flat 1-based list of values.
struct Profil {
  std::vector<double> v;
  long N() const { return static_cast<long>(v.size() / 8); }
  double at(long i) const {
    if (i < 1 || i > static_cast<long>(v.size())) rt::Raise(rt::errSubscript);
    return v[i - 1];
  }
  double R(long k, int i) const { return at((k - 1) * 8 + i); }
  double type(long k) const { return R(k, 1); }
  double x(long k) const { return R(k, 2); }
  double z(long k) const { return R(k, 4); }
  double xc(long k) const { return R(k, 6); }
  double zc(long k) const { return R(k, 8); }
};

// A point of the (z, x) plane: its x holds the profile's z, its y the radius.
vektrajet::ClassPoint Pt(double x, double z) { return vektrajet::ClassPoint(z, x); }

double Racine(double v) {
  if (v < 0) rt::Raise(rt::errInvalidCall);
  return std::sqrt(v);
}

}  // namespace

int ProfondeurPercage(const rt::ValueCollection& sel, ModeleOperation& op, double D, double D2, double A) {
  if (sel.Count() < 12) rt::Raise(rt::errSubscript);
  // 1. Working profile.
  Profil w;
  if (sel(3) == 105) {
    const long n = sel.Count() / 8;
    for (int i = 1; i <= 8; ++i) w.v.push_back(sel(i));
    for (long j = 2; j <= n; ++j) {
      const long b = (j - 1) * 8;
      w.v.insert(w.v.end(), {0, sel(b + 6), 0, sel(b + 4), sel(b + 5), 0, 0, 0});
    }
    const long b = (n - 1) * 8;
    w.v.insert(w.v.end(), {0, sel(b + 7), 0, sel(b + 4) - sel(b + 5), sel(b + 5), 0, 0, 0});
  } else {
    for (long i = 1; i <= sel.Count(); ++i) w.v.push_back(sel(i));
  }
  const long N = w.N();
  const double x0 = w.at(10), z0 = w.at(12);
  const double xN = w.at(static_cast<long>(w.v.size()) - 6), zN = w.at(static_cast<long>(w.v.size()) - 4);

  // 2. Tool.
  double a = A / 2;
  const double R = D / 2000;
  double R2 = D2 / 2000;
  if (std::fabs(R - R2) < e6) R2 = 0;
  const bool pointu = !(std::fabs(a) < e6 || std::fabs(a - 90) < e6);
  double t = 0, L = 0;
  if (pointu) {
    t = std::tan(a * kPi / 180);
    L = (R - R2) / t;
  } else {
    a = 0;
    R2 = 0;
  }

  // 3. Arcs cut at their quarter points; lowest level and smallest radius.
  vektrajet::ClassGeom sp;
  double zMin = z0, xMin = x0;
  for (long k = 1; k <= N - 1; ++k) {
    xMin = std::min(xMin, w.x(k + 1));
    for (int i = 1; i <= 8; ++i) sp.Add(w.R(k, i));
    if (w.z(k + 1) < zMin) zMin = w.z(k + 1);
    const int s = static_cast<int>(w.type(k));
    if (s != 1 && s != -1) continue;
    const auto P1 = Pt(w.x(k), w.z(k)), P2 = Pt(w.x(k + 1), w.z(k + 1)), C = Pt(w.xc(k), w.zc(k));
    const double Ra = C.Distance(P1);
    const double phi = P2.Angle(P1);
    double q = 0;
    if (s == 1) q = phi > 4.712388980384685 ? 4.712388980384685 : phi > kPi ? kPi : phi > kPi / 2 ? kPi / 2 : 0;
    else q = phi < kPi / 2 ? kPi / 2 : phi < kPi ? kPi : phi < 4.712388980384685 ? 4.712388980384685 : 0;
    for (int i = 0; i < 4; ++i) {
      q += s * kPi / 2;
      vektrajet::ClassPoint Q;
      Q.Polar(C, q, Ra);
      if (Q.Distance(P1) <= e6 || Q.Distance(P2) <= e6) continue;
      if (Q.IsOnArc(P1, P2, C, s) == 1) {
        sp.AddVertex(s, Q.y, 0, Q.x, 0, w.xc(k), 0, w.zc(k));
        zMin = std::min(zMin, Q.x);
        xMin = std::min(xMin, Q.y);
      }
    }
  }
  for (int i = 1; i <= 8; ++i) sp.Add(w.R(N, i));

  // 4. Cone length and base code.
  op.SurepPlonge = L;
  int base = a == 0 ? 110 : (D2 == 0 ? 120 : 130);

  // 5. Simple outcomes.
  int digit = 0;
  if (xN < e6) {
    digit = 2;
  } else {
    digit = op.SurepZ != 0 ? 1 : 0;
    if (std::fabs(xMin - R) < e6 || xMin > R) {
      if (std::fabs(xMin - R) < e6) {
        base += 100;
        op.Diam = D;
      } else {
        op.Diam = xMin * 2000;
      }
      op.Profondeur = (z0 - zN) * 1000;
      op.ProfFilet = op.Profondeur;
      return base + digit;
    }
    digit = 3;
  }

  // 6. No tool diameter.
  if (D == 0) {
    op.Diam = 0;
    op.Profondeur = (z0 - zMin) * 1000;
    op.ProfFilet = op.Profondeur;
    return base + digit;
  }

  // 7. Contact search over the split profile.
  Profil s;
  s.v = rt::Obj(sp.colGeom).raw();
  double zT = zMin - L, zC = zMin, rW = x0;
  auto monte = [&](double v) {
    if (v > zT) {
      zT = v;
      return true;
    }
    return false;
  };
  auto dedans = [&](double x) { return x + e6 <= R; };
  for (long k = 2; k <= s.N() - 1; ++k) {
    double x1 = s.x(k), z1 = s.z(k);
    const double x2 = s.x(k + 1), z2 = s.z(k + 1);
    const int ty = static_cast<int>(s.type(k));
    const double xc = s.xc(k), zc = s.zc(k);
    const double Ra = std::hypot(zc - z1, xc - x1);
    const int dAxe = x2 < e6 ? 4 : 5;
    if (!dedans(x1) && !dedans(x2)) {
      if (std::fabs(x1 - x2) < e6 && z1 > z2 && z1 > zT && x1 < rW) rW = x1;
      continue;
    }
    if (ty == 0 && std::fabs(x1 - x2) < e6) {
      if (std::fabs(x1 - R) < e6) {
        if (z1 > z2) rW = x1;
      } else if (pointu && x1 >= R2 + e6) {
        const double c = (x1 - R2) / t;
        if (monte(std::max(z1 - c, z2 - c)) && digit != 5) {
          digit = 3;
          zC = std::max(z1, z2);
        }
      } else if (monte(std::max(z1, z2))) {
        digit = 3;
        zC = std::max(z1, z2);
      }
      continue;
    }
    if (ty == 0 && std::fabs(z1 - z2) < e6) {
      if (x2 < e6) {
        if (monte(z1)) digit = 2, zC = z1;
      } else {
        const double m = std::min(x1, x2);
        if (!pointu || R2 + e6 > m) {
          if (monte(z1)) digit = 3, zC = z1;
        } else if (monte(z1 - (m - R2) / t)) {
          digit = 3, zC = z1;
        }
      }
      continue;
    }
    if (ty == 0) {
      if (z2 > z1 && x2 > x1) continue;
      double g = std::fabs((x2 - x1) / (z2 - z1));
      if (z2 > z1) x1 = x2, z1 = z2;
      if (x1 >= R2 + e6 && (pointu || x1 >= R + e6)) {
        if (std::fabs(R - x1) < e6 && t > g) {
          if (z1 - L + e6 > zT) {
            zT = z1 - L;
            g = -1;
            zC = z1;
            digit = std::fabs(x2) <= e6 ? 4 : 3;
          }
        } else if (x1 < R + e6 && a > 0) {
          const double v = z1 - (x1 - R2) / t;
          if (v + e6 > zT) {
            zT = v;
            zC = z1;
            digit = std::fabs(t - g) < e6 ? 5 : 3;
            if (digit == 5 && x2 < e6) digit = 4;
            if (t + e6 > g) g = -1;
          }
        }
      } else if (z1 + e6 > zT) {
        zT = z1;
        g = -1;
        digit = 3;
        zC = z1;
      }
      if (g >= 0) {
        if (!((pointu && t + e6 <= g) || x2 >= R + e6)) {
          if (monte(z2 + (R - x2) / g - L)) zC = z1, rW = std::min(rW, x1), digit = dAxe;
        } else if (R2 + e6 > std::min(x1, x2)) {
          if (monte(z2 + (R2 - x2) / g)) zC = z1, rW = std::min(rW, x1), digit = dAxe;
        } else if (a > 0) {
          if (monte(z2 - (x2 - R2) / t)) zC = z1, rW = std::min(rW, x1), digit = x2 < e6 ? 4 : 3;
        }
      }
      continue;
    }
    // Arcs.
    if (k == 2 && x1 < R + e6 && x2 > x1) {
      zT = (pointu && x1 >= R2 + e6) ? z1 - (x1 - R2) / t : z1;
      digit = 3;
      zC = z1;
    } else if (x2 > x1) {
      if (x1 < rW) rW = x1;
    } else if (z2 > z1) {
      if (x2 >= R2 + e6 && (pointu || x2 >= R + e6)) {
        if (a > 0 && monte(z2 - (x2 - R2) / t)) digit = 3, zC = std::max(zC, z2);
      } else if (monte(z2)) {
        digit = 3, zC = std::max(zC, z2);
      }
    } else if (ty == 1) {
      if (std::fabs(zc - z1) < e6 && rW > x1) rW = x1;
      if (x1 < R + e6) {
        if (pointu && x1 >= R2 + e6) {
          if (a > 0 && monte(z1 - (x1 - R2) / t)) digit = 3, zC = z1;
        } else if (monte(z1)) {
          digit = 3, zC = z1;
        }
      } else if (monte(zc - Racine(Ra * Ra - (xc - R) * (xc - R)) - L)) {
        zC = z1, digit = dAxe;
      }
      if (x2 < R2 + e6 && x1 - e6 > R2) {
        if (monte(zc - Racine(Ra * Ra - (xc - R2) * (xc - R2)))) zC = z1, digit = dAxe;
      } else if (a > 0 && x2 - e6 > R2) {
        if (monte(z2 - (x2 - R2) / t)) digit = 3, zC = z1;
      }
    } else if (ty == -1) {
      if (!(x1 >= R2 + e6 && (pointu || x1 >= R + e6))) {
        if (monte(z1)) digit = 3, zC = z1;
        continue;
      }
      if (!pointu) {
        if (monte(zc + Racine(Ra * Ra - (xc - R) * (xc - R)))) zC = z1, digit = dAxe;
        continue;
      }
      vektrajet::ClassPoint T;
      const auto C = Pt(xc, zc);
      T.Polar(C, (a - 90) * kPi / 180, Ra);
      vektrajet::ClassPoint croisement;
      if (T.y + e6 > R2 && T.y < R + e6 && croisement.InterLL(Pt(x1, z1), Pt(x2, z2), C, T) == 11) {
        if (monte(T.x - (T.y - R2) / t)) zC = z1, digit = dAxe;
        continue;
      }
      if (x1 < R + e6) {
        if (monte(z1 - (x1 - R2) / t)) digit = 3, zC = z1;
      } else if (x2 < R + e6) {
        if (monte(zc + Racine(Ra * Ra - (xc - R) * (xc - R)) - L)) zC = z1, digit = dAxe;
      }
      if (x2 + e6 > R2) {
        if (monte(z2 - (x2 - R2) / t)) digit = 3, zC = z1;
      } else if (monte(zc + Racine(Ra * Ra - (xc - R2) * (xc - R2)))) {
        zC = z1, digit = dAxe;
      }
    }
  }

  // 8. Results.
  if (std::fabs(rW - R) < e6) base += 100;
  op.Diam = rW * 2000;
  op.Profondeur = (z0 - zC) * 1000;
  op.ProfFilet = (z0 - zT - L) * 1000;
  return base + digit;
}

}  // namespace oper
