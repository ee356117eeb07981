// The stock of a phase as the program cuts it: its height map, lowered by the cutting moves.
#include "nccode/controle/ControleBrut.h"

#include <algorithm>
#include <cmath>

#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/Balayage.h"

namespace gouge {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kVide = -std::numeric_limits<float>::infinity();
constexpr double kNoeudsMax = 16e6;  // nodes of a map at most (64 MB)
constexpr double kFleche = 0.002;    // mm: an arc is followed by chords this close to it

// Points of a move at most `pas` apart, both ends included, with their fraction of the move;
// f returns false to stop.
template <class F>
void Points(const nc::MouvementCN& m, double pas, F f) {
  if (m.sens == 1 || m.sens == -1) {
    const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
    const double s = BalayageArc(m);
    const int n = std::max(1, static_cast<int>(std::ceil(std::max(r * s, std::fabs(m.z1 - m.z0)) / pas)));
    for (int k = 0; k <= n; ++k) {
      const double u = static_cast<double>(k) / n, a = a0 + m.sens * s * u;
      const bool fin = k == n;
      if (!f(fin ? m.x1 : m.cx + r * std::cos(a), fin ? m.y1 : m.cy + r * std::sin(a), m.z0 + u * (m.z1 - m.z0), u))
        return;
    }
    return;
  }
  const double l = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0) + (m.z1 - m.z0) * (m.z1 - m.z0));
  const int n = std::max(1, static_cast<int>(std::ceil(l / pas)));
  for (int k = 0; k <= n; ++k) {
    const double u = static_cast<double>(k) / n;
    if (!f(m.x0 + u * (m.x1 - m.x0), m.y0 + u * (m.y1 - m.y0), m.z0 + u * (m.z1 - m.z0), u)) return;
  }
}

}  // namespace

void CarteBrut::Grille(double x0, double y0, double x1, double y1, double pas) {
  const double aire = (x1 - x0 + 2 * pas) * (y1 - y0 + 2 * pas);
  if (aire / (pas * pas) > kNoeudsMax) pas = std::sqrt(aire / kNoeudsMax);
  pas_ = pas;
  x0_ = x0;
  y0_ = y0;
  nx_ = static_cast<int>(std::ceil((x1 - x0) / pas - 1e-9)) + 1;
  ny_ = static_cast<int>(std::ceil((y1 - y0) / pas - 1e-9)) + 1;
  h_.assign(static_cast<std::size_t>(nx_) * ny_, kVide);
}

// A node stands for the square about it: one within half a step of the stock holds it, so the
// stock is never taken smaller than it is.
CarteBrut CarteBrut::Bloc(double x0, double y0, double x1, double y1, double haut, double pas) {
  CarteBrut c;
  if (!(x1 >= x0 && y1 >= y0)) return c;
  c.Grille(x0, y0, x1 + 0.5 * pas, y1 + 0.5 * pas, pas);
  const double xl = x1 + 0.5 * c.pas_, yl = y1 + 0.5 * c.pas_;
  for (int j = 0; j < c.ny_ && c.y0_ + j * c.pas_ <= yl; ++j)
    for (int i = 0; i < c.nx_ && c.x0_ + i * c.pas_ <= xl; ++i)
      c.h_[static_cast<std::size_t>(j) * c.nx_ + i] = static_cast<float>(haut);
  c.sommet_ = haut;
  return c;
}

CarteBrut CarteBrut::Cylindre(double cx, double cy, double r, double haut, double pas) {
  CarteBrut c;
  if (!(r > 0)) return c;
  c.Grille(cx - r, cy - r, cx + r, cy + r, pas);
  const double lim = r + 0.5 * c.pas_;
  for (int j = 0; j < c.ny_; ++j)
    for (int i = 0; i < c.nx_; ++i)
      if (std::hypot(c.x0_ + i * c.pas_ - cx, c.y0_ + j * c.pas_ - cy) <= lim)
        c.h_[static_cast<std::size_t>(j) * c.nx_ + i] = static_cast<float>(haut);
  c.sommet_ = haut;
  return c;
}

CarteBrut CarteBrut::DepuisCarte(const CartePiece& p) {
  CarteBrut c;
  c.x0_ = p.x0_, c.y0_ = p.y0_, c.pas_ = p.pas_, c.nx_ = p.nx_, c.ny_ = p.ny_;
  c.h_.resize(static_cast<std::size_t>(c.nx_) * c.ny_);
  for (int j = 0; j < c.ny_; ++j)
    std::copy_n(p.h_.data() + static_cast<std::ptrdiff_t>(j) * p.pasLigne_, c.nx_,
                c.h_.begin() + static_cast<std::ptrdiff_t>(j) * c.nx_);
  c.sommet_ = p.Sommet();
  return c;
}

double CarteBrut::Hauteur(double x, double y) const {
  const long i = std::lround((x - x0_) / pas_), j = std::lround((y - y0_) / pas_);
  if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return kVide;
  return h_[static_cast<std::size_t>(j) * nx_ + i];
}

void CarteBrut::AbaisserSegment(const FormeOutil& outil, double ax, double ay, double az, double bx, double by,
                                double bz) {
  const double R = outil.rayon;
  if (R <= 0 || h_.empty()) return;
  const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
  const double ux = l > 1e-12 ? dx / l : 0, uy = l > 1e-12 ? dy / l : 0;
  const bool plat = outil.genre == FormeOutil::Plat && az == bz;
  const int j0 = std::max(0, static_cast<int>(std::ceil((std::min(ay, by) - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((std::max(ay, by) + R - y0_) / pas_)));
  for (int j = j0; j <= j1; ++j) {
    const double y = y0_ + j * pas_;
    // The row's crossing with the tool's sweep in plan (the capsule about the segment): the
    // hull of its crossings with the discs at the ends and with the band between them.
    double xa = 1e300, xb = -1e300;
    for (const double* c : {&ax, &bx}) {
      const double cy = c == &ax ? ay : by, e = R * R - (y - cy) * (y - cy);
      if (e < 0) continue;
      xa = std::min(xa, *c - std::sqrt(e));
      xb = std::max(xb, *c + std::sqrt(e));
    }
    if (l > 1e-12) {
      // Along the row, s = (x - ax) ux + (y - ay) uy in [0, l] and p = (y - ay) ux - (x - ax) uy
      // in [-R, R].
      double t0 = -1e300, t1 = 1e300;
      auto borne = [&](double pente, double base, double lo, double hi) {
        // lo <= base + pente (x - ax) <= hi
        if (std::fabs(pente) < 1e-12) {
          if (base < lo || base > hi) t1 = t0 - 1;
          return;
        }
        const double a = (lo - base) / pente, b = (hi - base) / pente;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
      };
      borne(ux, (y - ay) * uy, 0, l);
      borne(-uy, (y - ay) * ux, -R, R);
      if (t0 <= t1) {
        xa = std::min(xa, ax + t0);
        xb = std::max(xb, ax + t1);
      }
    }
    if (xa > xb) continue;
    const int i0 = std::max(0, static_cast<int>(std::ceil((xa - x0_) / pas_)));
    const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((xb - x0_) / pas_)));
    float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    if (plat) {
      const float z = static_cast<float>(az);
      for (int i = i0; i <= i1; ++i) ligne[i] = std::min(ligne[i], z);
      continue;
    }
    for (int i = i0; i <= i1; ++i) {
      if (ligne[i] == kVide) continue;
      const double qx = x0_ + i * pas_ - ax, qy = y - ay;
      // The tool's positions over the node: t where |a + t d - q| <= R. Its lowest end there is
      // taken at the nearest position and at both ends of that stretch: each a real position,
      // so the node goes no lower than the tool takes it.
      const double dd = dx * dx + dy * dy, pq = dx * qx + dy * qy, qq = qx * qx + qy * qy;
      double tp = 0, ta = 0, tb = 1;
      if (dd > 1e-24) {
        tp = std::clamp(pq / dd, 0.0, 1.0);
        const double disc = pq * pq - dd * (qq - R * R);
        if (disc >= 0) {
          const double rac = std::sqrt(disc);
          ta = std::clamp((pq - rac) / dd, 0.0, 1.0);
          tb = std::clamp((pq + rac) / dd, 0.0, 1.0);
        } else {
          ta = tb = tp;
        }
      }
      double bas = 1e300;
      for (const double t : {tp, ta, tb}) {
        const double r = std::hypot(t * dx - qx, t * dy - qy);
        if (r > R + 1e-9) continue;
        bas = std::min(bas, az + t * (bz - az) + outil.Bas(std::min(r, R)));
      }
      if (bas < 1e300) ligne[i] = std::min(ligne[i], static_cast<float>(bas));
    }
  }
}

void CarteBrut::Abaisser(const FormeOutil& outil, const nc::MouvementCN& m) {
  if (h_.empty() || std::min(m.z0, m.z1) >= sommet_) return;
  if (m.sens != 1 && m.sens != -1) {
    AbaisserSegment(outil, m.x0, m.y0, m.z0, m.x1, m.y1, m.z1);
    return;
  }
  // An arc (or a helix) by chords within kFleche of it.
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  const double pas = r > kFleche ? 2 * std::acos(1 - kFleche / r) * r : 1.0;
  double px = m.x0, py = m.y0, pz = m.z0;
  bool premier = true;
  Points(m, std::max(pas, 0.01), [&](double x, double y, double z, double) {
    if (!premier) AbaisserSegment(outil, px, py, pz, x, y, z);
    premier = false;
    px = x, py = y, pz = z;
    return true;
  });
}

double CarteBrut::Profondeur(const FormeOutil& outil, double x, double y, double z, double seuil) const {
  if (z + seuil >= sommet_ || h_.empty()) return 0;
  const double R = outil.rayon;
  const int i0 = std::max(0, static_cast<int>(std::ceil((x - R - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + R - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((y - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + R - y0_) / pas_)));
  double pire = 0;
  const float plafond = static_cast<float>(z + seuil);
  for (int j = j0; j <= j1; ++j) {
    const double dy = y0_ + j * pas_ - y;
    const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    for (int i = i0; i <= i1; ++i) {
      if (ligne[i] <= plafond) continue;
      const double dx = x0_ + i * pas_ - x, r = std::sqrt(dx * dx + dy * dy);
      if (r >= R) continue;
      pire = std::max(pire, std::min(ligne[i] - (z + outil.Bas(r)), R - r));
    }
  }
  return pire;
}

double CarteBrut::Dessus(const FormeOutil& outil, double x, double y, double seuil) const {
  double haut = -std::numeric_limits<double>::infinity();
  if (h_.empty()) return haut;
  const double R = outil.rayon - seuil;
  const int i0 = std::max(0, static_cast<int>(std::ceil((x - R - x0_) / pas_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + R - x0_) / pas_)));
  const int j0 = std::max(0, static_cast<int>(std::ceil((y - R - y0_) / pas_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + R - y0_) / pas_)));
  for (int j = j0; j <= j1; ++j) {
    const double dy = y0_ + j * pas_ - y;
    const float* ligne = &h_[static_cast<std::size_t>(j) * nx_];
    for (int i = i0; i <= i1; ++i) {
      if (ligne[i] == kVide || ligne[i] - seuil <= haut) continue;
      const double dx = x0_ + i * pas_ - x, r = std::sqrt(dx * dx + dy * dy);
      if (r >= R) continue;
      haut = std::max(haut, ligne[i] - outil.Bas(r) - seuil);
    }
  }
  return haut;
}

double CarteBrut::Profondeur(const FormeOutil& outil, const nc::MouvementCN& m, double seuil, double* premier,
                             double pas) const {
  if (premier) *premier = 1;
  if (h_.empty() || std::min(m.z0, m.z1) + seuil >= sommet_) return 0;
  if (m.sens != 1 && m.sens != -1 && m.x0 == m.x1 && m.y0 == m.y1) {
    // Straight up from where the tool stands: nothing to go into.
    if (m.z1 > m.z0) return 0;
    // Straight down: the lowest point says how deep, the stock's top where it goes in.
    const double p = Profondeur(outil, m.x0, m.y0, m.z1, seuil);
    if (p <= seuil) return 0;
    if (premier) {
      const double dessus = Dessus(outil, m.x0, m.y0, seuil);
      *premier = m.z0 > m.z1 && dessus < m.z0 ? std::clamp((m.z0 - dessus) / (m.z0 - m.z1), 0.0, 1.0) : 0;
    }
    return p;
  }
  double pire = 0;
  Points(m, pas, [&](double x, double y, double z, double u) {
    const double p = Profondeur(outil, x, y, z, seuil);
    if (p > seuil && pire == 0 && premier) *premier = u;
    pire = std::max(pire, p);
    return true;
  });
  return pire > seuil ? pire : 0;
}

}  // namespace gouge
