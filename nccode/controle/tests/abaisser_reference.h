#pragma once
// The stock map's lowering as it was first written, kept as the reference the faster lowering is
// held to: arcs and helices followed by chords within 0.002 mm, every chord lowering each node
// of its capsule to the least of the tool's end at three positions over it (the nearest, and
// both ends of the stretch within reach). Slow (chords times nodes), plain, and independent of
// the map it is compared with. A line is lowered as one chord unless `morceau` cuts a sloped
// line (or helix) under a rounded or pointed end in pieces of that length: three positions a node are
// exact for a flat end or a level move, not for a ball or a torus on a slope, whose lowest
// point over a node lies between them.
// `marge` moves the tool's end out by that much in plan (in, negative): its reach R + marge,
// its height at r from the axis that of the tool at r - marge. A map is equal to the
// reference within a distance d when it lies between the reference with its end moved in by d
// and with its end moved out by d, each moved by d in height: within d in plan and in height
// (near the edge of a ball or a torus the end is so steep that a chord's sag, 0.002 mm in plan,
// moves it by a tenth of a millimetre in height).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "nccode/controle/Balayage.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"

namespace reference {

struct Grille {
  double x0 = 0, y0 = 0, pas = 0.1;
  int nx = 0, ny = 0;
  std::vector<float> h;
  // The grid of a stock map, its nodes as they stand.
  static Grille De(const gouge::CarteBrut& c) {
    Grille g;
    g.x0 = c.X0(), g.y0 = c.Y0(), g.pas = c.Pas(), g.nx = c.Nx(), g.ny = c.Ny();
    g.h.resize(static_cast<std::size_t>(g.nx) * g.ny);
    for (int j = 0; j < g.ny; ++j)
      for (int i = 0; i < g.nx; ++i)
        g.h[static_cast<std::size_t>(j) * g.nx + i] = static_cast<float>(c.Hauteur(g.x0 + i * g.pas, g.y0 + j * g.pas));
    return g;
  }
  float& At(int i, int j) { return h[static_cast<std::size_t>(j) * nx + i]; }
};

inline void Segment(Grille& g, const gouge::FormeOutil& outil, double marge, double ax, double ay, double az,
                    double bx, double by, double bz) {
  constexpr float kVide = -std::numeric_limits<float>::infinity();
  const double R = outil.rayon + marge;
  if (R <= 0 || g.h.empty()) return;
  const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
  const double ux = l > 1e-12 ? dx / l : 0, uy = l > 1e-12 ? dy / l : 0;
  const bool plat = outil.genre == gouge::FormeOutil::Plat && az == bz;
  const int j0 = std::max(0, static_cast<int>(std::ceil((std::min(ay, by) - R - g.y0) / g.pas)));
  const int j1 = std::min(g.ny - 1, static_cast<int>(std::floor((std::max(ay, by) + R - g.y0) / g.pas)));
  for (int j = j0; j <= j1; ++j) {
    const double y = g.y0 + j * g.pas;
    double xa = 1e300, xb = -1e300;
    for (const double* c : {&ax, &bx}) {
      const double cy = c == &ax ? ay : by, e = R * R - (y - cy) * (y - cy);
      if (e < 0) continue;
      xa = std::min(xa, *c - std::sqrt(e));
      xb = std::max(xb, *c + std::sqrt(e));
    }
    if (l > 1e-12) {
      double t0 = -1e300, t1 = 1e300;
      auto borne = [&](double pente, double base, double lo, double hi) {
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
    const int i0 = std::max(0, static_cast<int>(std::ceil((xa - g.x0) / g.pas)));
    const int i1 = std::min(g.nx - 1, static_cast<int>(std::floor((xb - g.x0) / g.pas)));
    float* ligne = &g.h[static_cast<std::size_t>(j) * g.nx];
    if (plat) {
      const float z = static_cast<float>(az);
      for (int i = i0; i <= i1; ++i) ligne[i] = std::min(ligne[i], z);
      continue;
    }
    for (int i = i0; i <= i1; ++i) {
      if (ligne[i] == kVide) continue;
      const double qx = g.x0 + i * g.pas - ax, qy = y - ay;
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
        bas = std::min(bas, az + t * (bz - az) + outil.Bas(std::clamp(r - marge, 0.0, outil.rayon)));
      }
      if (bas < 1e300) ligne[i] = std::min(ligne[i], static_cast<float>(bas));
    }
  }
}

inline void Abaisser(Grille& g, const gouge::FormeOutil& outil, const nc::MouvementCN& m, double marge = 0,
                     double morceau = 0) {
  constexpr double kFleche = 0.002;
  if (m.sens != 1 && m.sens != -1) {
    const double l = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0));
    const bool pente = m.z0 != m.z1 && outil.genre != gouge::FormeOutil::Plat;
    const int n = morceau > 0 && pente ? std::max(1, static_cast<int>(std::ceil(l / morceau))) : 1;
    for (int k = 0; k < n; ++k) {
      const double u0 = static_cast<double>(k) / n, u1 = static_cast<double>(k + 1) / n;
      Segment(g, outil, marge, m.x0 + u0 * (m.x1 - m.x0), m.y0 + u0 * (m.y1 - m.y0), m.z0 + u0 * (m.z1 - m.z0),
              m.x0 + u1 * (m.x1 - m.x0), m.y0 + u1 * (m.y1 - m.y0), m.z0 + u1 * (m.z1 - m.z0));
    }
    return;
  }
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  double pas = std::max(r > kFleche ? 2 * std::acos(1 - kFleche / r) * r : 1.0, 0.01);
  if (morceau > 0 && m.z0 != m.z1 && outil.genre != gouge::FormeOutil::Plat) pas = std::min(pas, morceau);
  const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
  const double s = gouge::BalayageArc(m);
  const int n = std::max(1, static_cast<int>(std::ceil(std::max(r * s, std::fabs(m.z1 - m.z0)) / pas)));
  double px = m.x0, py = m.y0, pz = m.z0;
  for (int k = 1; k <= n; ++k) {
    const double u = static_cast<double>(k) / n, a = a0 + m.sens * s * u;
    const bool fin = k == n;
    const double x = fin ? m.x1 : m.cx + r * std::cos(a), y = fin ? m.y1 : m.cy + r * std::sin(a),
                 z = m.z0 + u * (m.z1 - m.z0);
    Segment(g, outil, marge, px, py, pz, x, y, z);
    px = x, py = y, pz = z;
  }
}

}  // namespace reference
