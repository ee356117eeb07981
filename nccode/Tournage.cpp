// Turning: the paraxial roughing coder, the contour and stock-contour coders that write the
// turning profiles as numbered blocks, and the machining time of a turning toolpath.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double k2Pi = 6.28318530717958;
constexpr double k3Pi = 9.42477796076937;

double& V(int code) { return Etat().V(code); }

// The suspend flag is raised while a turning coder writes: it counts the whole toolpath's
// time itself.
template <class F>
auto Suspendu(F&& f) {
  auto& e = Etat();
  e.suspendTemps = true;
  struct Leve {
    ~Leve() { Etat().suspendTemps = false; }
  } leve;
  return f();
}

std::vector<long> ProfilsChoisis(bool tous) {
  auto& e = Etat();
  std::vector<long> positions;
  if (tous) {
    for (long i = 1; i <= e.profils.Count(); ++i) positions.push_back(i);
    return positions;
  }
  long trouve = 0;
  for (long i = 1; i <= e.profils.Count() && trouve == 0; ++i) {
    for (const auto id : *rt::Obj(e.profils.Item(i)).colIDOper)
      if (static_cast<double>(id) == V(8086)) {
        trouve = i;
        break;
      }
  }
  // No profile: position 0 is no item, and the coder fails on it.
  positions.push_back(trouve);
  return positions;
}

bool CoderContour(rt::ValueCollection& c, int syntaxe) {
  const double fx = V(8145);
  const long n = c.Count();
  for (long k = 9; k <= n; k += 8) {
    auto& e = Etat();
    e.L(8564) = Vrai(k == 9);
    e.L(8565) = Vrai(k == n - 7);
    V(8001) = c.Item(k + 1) * 1000;
    V(8003) = c.Item(k + 3) * 1000 - V(8060);
    const bool ok = V(8084) == 0 ? RechercheSyntaxe(syntaxe) != 0
                                 : CodageInterpolationCirculaire(syntaxe);
    if (!ok) return false;
    V(8084) = c.Item(k);
    V(8008) = c.Item(k + 5) * 1000;
    V(8010) = c.Item(k + 7) * 1000 - V(8060);
    if (std::fabs(c.Item(k)) == 1) {
      const double dx = rt::Div(V(8001) - V(8008), fx);
      V(8007) = std::sqrt(dx * dx + (V(8003) - V(8010)) * (V(8003) - V(8010)));
    } else {
      V(8007) = 0;
    }
  }
  return true;
}

// The stock contour run from its last point back to its first, each move with the type and
// centre of the move it reverses (arc sense changed).
void RetournerBrut(rt::ValueCollection& c) {
  const long m = c.Count();
  for (long j = m - 7; j >= 9; j -= 8) {
    const double tPrec = c.Item(j - 8);
    const bool droit = tPrec == 0 || j == 9;
    c.Add(droit ? 0.0 : -tPrec);
    for (long i = 1; i <= 4; ++i) c.Add(c.Item(j + i));
    if (droit) {
      c.Add(0);
      c.Add(0);
      c.Add(0);
    } else {
      c.Add(c.Item(j - 3));
      c.Add(c.Item(j - 2));
      c.Add(c.Item(j - 1));
    }
  }
  for (long i = 0; i < m - 8; ++i) c.Remove(9);
}

// Whether a turning contour (records after its marker, x on the program's scale) runs back
// towards the axis somewhere, away from it for a bore: the pocket of a relief or a groove that
// the control roughs within the cycle. The elements are read as the groove bridging reads them:
// a line or an arc whose end lies nearer the axis than its start, or an arc that passes its
// highest or lowest point (its centre strictly between its ends along the axis).
bool ContourAvecPoche(const rt::ValueCollection& c) {
  if (c.Count() < 16) return false;
  const double code = c.Item(3);
  const double sX = (code == 103 || code == 104) ? -1 : 1;
  const double sZ = (code == 102 || code == 104) ? -1 : 1;
  const double tol = 1e-6;
  const long n = c.Count() / 8;
  for (long k = 2; k < n; ++k) {
    const long a = 8 * (k - 1), b = a + 8;
    const double xa = c.Item(a + 2), za = c.Item(a + 4), xb = c.Item(b + 2), zb = c.Item(b + 4);
    if (sX * xa > sX * xb + tol) return true;
    if (c.Item(a + 1) != 0) {
      const double zc = c.Item(a + 8);
      if (sZ * zb + tol < sZ * zc && sZ * zc < sZ * za - tol) return true;
    }
  }
  return false;
}

// While the roughing cycle of a contour with a pocket is written, its axial allowance is 0.
// The control shifts the whole contour by that allowance along the axis, so one wall of every
// pocket would be cut into by it: the cycle leaves the allowance across the axis only, and the
// faces are left to the finishing.
class SansSurepAxiale {
 public:
  explicit SansSurepAxiale(bool poche) : actif_(poche) {
    if (!actif_) return;
    for (size_t i = 0; i < kCodes.size(); ++i) {
      gardees_[i] = V(kCodes[i]);
      V(kCodes[i]) = 0;
    }
  }
  ~SansSurepAxiale() {
    if (!actif_) return;
    for (size_t i = 0; i < kCodes.size(); ++i) V(kCodes[i]) = gardees_[i];
  }
  SansSurepAxiale(const SansSurepAxiale&) = delete;
  SansSurepAxiale& operator=(const SansSurepAxiale&) = delete;

 private:
  // The operation's axial allowance, as each of its variables holds it.
  static constexpr std::array<int, 3> kCodes = {8020, 8122, 8133};
  bool actif_;
  std::array<double, 3> gardees_{};
};

// The control takes a contour whose first block names X alone for one that runs one way only
// and refuses its pockets: the first block of a contour with a pocket names its Z as well, even
// where the tool already stands at it. The modal words that write the element's Z are written
// again, as after a tool change.
void ReecrireZ() {
  for (const auto& w : Etat().pp.MotsNumeriques)
    if (w && w->Modal != 0 && w->Expression.Count() == 1 && w->Expression(1).Code == 8003) w->Actif = 0;
}

bool CycleAvecPoche() {
  for (const auto& p : Etat().profils)
    if (p && p->IDProfil == V(8135)) return p->colPt && ContourAvecPoche(*p->colPt);
  return false;
}

}  // namespace

bool ContourCycleAvecPoche(const rt::ValueCollection& c) { return ContourAvecPoche(c); }

bool CodageEbaucheParaxiale(rt::ValueCollection& l) {
  auto& e = Etat();
  try {
    std::int16_t r = 0;
    if (V(8135) > 0) {
      const SansSurepAxiale sansSurep(CycleAvecPoche());
      // The cycle's block asks the control to shift the whole contour by its allowances, U/2
      // across the axis (inward for a bore) and W along it (towards the back for a contour
      // roughed towards the front), as written: the check holds the contour's blocks there.
      const double u = std::round(V(8121) * 2 * 1000) / 1000, w = std::round(V(8122) * 1000) / 1000;
      ContourDeCycle(true, (e.L(8567) != 0 ? -u : u) / 2, V(8140) < V(8142) ? -w : w);
      struct Fin {
        ~Fin() { ContourDeCycle(false); }
      } fin;
      r = Suspendu([] { return RechercheSyntaxe(20); });
      if (r == 0) return false;
    } else {
      e.L(8521) = -1;
    }
    if (e.L(8521) != 0) r = Suspendu([&] { return CodageDeplacement(l, 13); }) ? -1 : 0;
    CalculTempsTournage(l);
    return r != 0;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Codage Ebauche Paraxiale", err.Description);
    return false;
  }
}

bool CodageProfil(bool tous) {
  auto& e = Etat();
  try {
    V(8002) = 0;
    V(8009) = 0;
    for (const long i : ProfilsChoisis(tous)) {
      auto& p = rt::Obj(e.profils.Item(i));
      V(8084) = 0;
      V(8007) = 0;
      V(8135) = static_cast<double>(i);
      V(8138) = p.NbrePoints;
      V(8060) = p.decZ;
      if (ContourAvecPoche(rt::Obj(p.colPt))) ReecrireZ();
      if (!CoderContour(rt::Obj(p.colPt), 24)) return false;
      p.Etat = 1;
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Codage Profil", err.Description);
    return false;
  }
}

bool CodageProfilBrut(bool tous) {
  auto& e = Etat();
  try {
    V(8002) = 0;
    V(8009) = 0;
    for (const long i : ProfilsChoisis(tous)) {
      auto& p = rt::Obj(e.profils.Item(i));
      auto& c = rt::Obj(p.colBrut);
      V(8084) = 0;
      V(8007) = 0;
      V(8135) = static_cast<double>(i);
      V(8138) = static_cast<double>(c.Count() / 8 - 1);
      V(8060) = p.decZ;
      const double option = V(8143);
      const bool ebauche0 = e.L(8551) != 0;
      if (option == 1 || (option == 2 && ebauche0) || (option == 3 && !ebauche0))
        RetournerBrut(c);
      if (!CoderContour(c, 25)) return false;
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Codage Profil Brut", err.Description);
    return false;
  }
}

namespace {

struct TempsTournage {
  double rL = 0;
  bool vcc = false;
  double L = 0;  // length at the fixed feed
  double S = 0;  // sum of r.ds at constant cutting speed

  void Droite(double x1, double z1, double x2, double z2, double d) {
    if (!vcc) {
      L += d;
    } else if (x1 > rL - 1e-6 && x2 > rL - 1e-6) {
      S += std::fabs(d * (x1 + x2) / 2);
    } else if (x1 < rL + 1e-6 && x2 < rL + 1e-6) {
      L += d;
    } else {
      double zq;
      if (std::fabs(z1 - z2) < 1e-6) {
        zq = z1;
      } else {
        const double m = (x2 - x1) / (z2 - z1);
        const double b = x1 - z1 * m;
        zq = rt::Div(rL - b, m);
      }
      const bool bas1 = x1 < x2;
      const double xb = bas1 ? x1 : x2, zb = bas1 ? z1 : z2;
      const double xh = bas1 ? x2 : x1, zh = bas1 ? z2 : z1;
      L += std::hypot(xb - rL, zb - zq);
      const double dh = std::hypot(xh - rL, zh - zq);
      S += std::fabs(dh * (xh + rL) / 2);
    }
  }

  void Arc(double xs, double zs, double xe, double ze, double xc, double zc, int sens) {
    if (sens < 0) {
      std::swap(xs, xe);
      std::swap(zs, ze);
    }
    const double r = std::hypot(xs - xc, zs - zc);
    auto angle = [&](double x, double z) {
      double t = std::atan2(x - xc, z - zc);
      if (t < 0) t += k2Pi;
      return t;
    };
    double a = angle(xs, zs);
    const double b = angle(xe, ze);
    if (b < a) a -= k2Pi;
    // Whether the direction t (modulo a turn) lies strictly inside the arc.
    auto dedans = [&](double t) {
      for (double u : {t - k2Pi, t, t + k2Pi})
        if (a < u && u < b) return true;
      return false;
    };
    const double xMax = dedans(kPi / 2) ? xc + r : std::max(xs, xe);
    const double xMin = dedans(k3Pi / 2) ? xc - r : std::min(xs, xe);
    auto integrale = [&](double u, double v) {
      return r * xc * (v - u) - r * r * (std::cos(v) - std::cos(u));
    };
    if (!vcc || xMax < rL + 1e-6) {
      L += std::fabs(r * (b - a));
    } else if (xMin > rL - 1e-6) {
      S += std::fabs(integrale(a, b));
    } else {
      // Cut the arc where its circle meets x = rL; each portion counts on its own side.
      std::vector<double> bornes = {a};
      const double q = r * r - (rL - xc) * (rL - xc);
      if (q > 0) {
        const double h = std::sqrt(q);
        for (double zx : {zc + h, zc - h}) {
          double t = std::atan2(rL - xc, zx - zc);
          while (t <= a) t += k2Pi;
          while (t > a + k2Pi) t -= k2Pi;
          if (t < b) bornes.push_back(t);
        }
      }
      std::sort(bornes.begin() + 1, bornes.end());
      bornes.push_back(b);
      for (size_t i = 0; i + 1 < bornes.size(); ++i) {
        const double u = bornes[i], v = bornes[i + 1];
        const double xm = xc + r * std::sin((u + v) / 2);
        if (xm < rL) L += std::fabs(r * (v - u));
        else S += std::fabs(integrale(u, v));
      }
    }
  }
};

}  // namespace

void CalculTempsTournage(rt::ValueCollection& l) {
  auto& e = Etat();
  // A turning coder that writes moves one by one suspends the block times and counts its
  // whole toolpath itself afterwards: the move coder's own count is then left out, so that
  // every move enters the totals once.
  if (e.suspendTemps) return;
  try {
    TempsTournage t;
    double f = V(8055), k = 0;
    // A thread is cut at a fixed spindle speed whatever the tool's setting.
    t.vcc = e.L(8562) != 0 && V(8082) != 130;
    if (t.vcc) {
      k = 500 * V(8053) * V(8054) / kPi;
      if (V(8052) > 0) {
        t.rL = 500 * V(8053) / (kPi * V(8052));
        f = V(8054) * V(8052);
      }
    }
    const double fx = V(8145);
    const long n = l.Count() / 8;
    bool rapide = false;
    auto val = [&](long rec, int j) { return l.Item(8 * (rec - 1) + j); };
    for (long r = 1; r < n; ++r) {
      if (val(r + 1, 1) <= -2) continue;
      const double type = val(r, 1);
      if (type == -2 || type == -3 || type == -4) {
        rapide = false;
        continue;
      }
      if (type == -5) {
        rapide = true;
        continue;
      }
      const double x1 = rt::Div(val(r, 2), fx) * 1000, y1 = val(r, 3) * 1000,
                   z1 = val(r, 4) * 1000;
      const double x2 = rt::Div(val(r + 1, 2), fx) * 1000, y2 = val(r + 1, 3) * 1000,
                   z2 = val(r + 1, 4) * 1000;
      if (type == 0) {
        const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) +
                                   (z2 - z1) * (z2 - z1));
        if (rapide) {
          if (e.pp.VitesseRapide > 0) e.tempsHorsCoupeOutil += d / e.pp.VitesseRapide;
        } else {
          t.Droite(x1, z1, x2, z2, d);
        }
      } else if (type == 1 || type == -1) {
        const double xc = rt::Div(val(r, 6), fx) * 1000, zc = val(r, 8) * 1000;
        t.Arc(x1, z1, x2, z2, xc, zc, type > 0 ? 1 : -1);
      }
    }
    if (f > 0) e.tempsCoupeOutil += t.L / f;
    if (k > 0) e.tempsCoupeOutil += t.S / k;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Calcul du temps Tournage", err.Description);
  }
}

}  // namespace nc
