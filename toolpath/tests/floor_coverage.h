#pragma once
// How much of a pocket's floor a program sweeps, measured on a raster and nothing else: the
// floor, the material standing above it and the tool's discs along the moves are laid on one
// grid; no profile, offset or strategy of the system takes part. Used by the strategies' tests
// (their toolpath records) and by the proposal sweep (the interpreter's moves held against the
// part's own faces).
//
// The floor within the tool's reach: the cells of the floor that a disc of the tool's radius
// covers from some centre whose disc of radius + allowance holds no material (the tool may
// stand anywhere off the part, beyond an opening too). What a disc of that size can never
// reach (the inner corners' roots, a gap narrower than the tool) is left out of the measure.
// Units are those of the caller (mm in both uses); the grid's cells are squares of side `pas`
// whose centres are the sample points.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace couverture {

struct Boite {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A straight piece of the tool centre's path at the floor, swept by a disc of radius r.
struct Trait {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double r = 0;
};

struct Mesure {
  long sol = 0;          // cells of the floor
  long atteignable = 0;  // of them, within the tool's reach
  long balaye = 0;       // of those, under a disc of the moves
  // The fraction of the reachable floor swept (1 when nothing is reachable).
  double Fraction() const { return atteignable == 0 ? 1.0 : static_cast<double>(balaye) / atteignable; }
  // The fraction of the whole floor swept.
  double FractionDuSol() const { return sol == 0 ? 1.0 : static_cast<double>(balaye) / sol; }
};

namespace detail {

// A cell far from every seed: large, but finite, so that the parabolas' differences stay
// numbers.
constexpr double kLoin = 1e20;

// Squared Euclidean distance transform along one line (Felzenszwalb and Huttenlocher): f holds
// 0 at the seeds and kLoin elsewhere, in cells.
inline void Ligne(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  const int n = static_cast<int>(f.size());
  const double inf = std::numeric_limits<double>::infinity();
  auto F = [&](int q) { return f[static_cast<size_t>(q)] + static_cast<double>(q) * q; };
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q) {
    double s = (F(q) - F(v[static_cast<size_t>(k)])) / (2.0 * (q - v[static_cast<size_t>(k)]));
    while (s <= z[static_cast<size_t>(k)]) {
      --k;
      s = (F(q) - F(v[static_cast<size_t>(k)])) / (2.0 * (q - v[static_cast<size_t>(k)]));
    }
    ++k;
    v[static_cast<size_t>(k)] = q;
    z[static_cast<size_t>(k)] = s;
    z[static_cast<size_t>(k) + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<size_t>(k) + 1] < q) ++k;
    const int p = v[static_cast<size_t>(k)];
    d[static_cast<size_t>(q)] = static_cast<double>(q - p) * (q - p) + f[static_cast<size_t>(p)];
  }
}

// Squared distance (in cells) from every cell to the nearest seed of the nx by ny grid.
inline std::vector<double> Distances2(const std::vector<char>& graine, int nx, int ny) {
  std::vector<double> g(graine.size());
  for (size_t i = 0; i < g.size(); ++i) g[i] = graine[i] ? 0 : kLoin;
  const int m = std::max(nx, ny);
  std::vector<double> f, d;
  std::vector<int> v(static_cast<size_t>(m));
  std::vector<double> z(static_cast<size_t>(m) + 2);
  f.resize(static_cast<size_t>(nx));
  d.resize(static_cast<size_t>(nx));
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) f[static_cast<size_t>(i)] = g[static_cast<size_t>(j) * nx + i];
    Ligne(f, d, v, z);
    for (int i = 0; i < nx; ++i) g[static_cast<size_t>(j) * nx + i] = d[static_cast<size_t>(i)];
  }
  f.resize(static_cast<size_t>(ny));
  d.resize(static_cast<size_t>(ny));
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) f[static_cast<size_t>(j)] = g[static_cast<size_t>(j) * nx + i];
    Ligne(f, d, v, z);
    for (int j = 0; j < ny; ++j) g[static_cast<size_t>(j) * nx + i] = d[static_cast<size_t>(j)];
  }
  return g;
}

inline double DistanceAuTrait(double x, double y, const Trait& t) {
  const double dx = t.x1 - t.x0, dy = t.y1 - t.y0;
  const double l2 = dx * dx + dy * dy;
  double u = l2 > 0 ? ((x - t.x0) * dx + (y - t.y0) * dy) / l2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(x - t.x0 - u * dx, y - t.y0 - u * dy);
}

}  // namespace detail

// The measure over the box (which must hold the floor and the material within rayon + surep +
// rayon of it): sol(x, y) is true on the floor, matiere(x, y) where material stands above it;
// the tool has radius `rayon` and keeps `surep` from the material; `traits` are the moves at
// the floor.
inline Mesure Mesurer(const Boite& b, double pas, const std::function<bool(double, double)>& sol,
                      const std::function<bool(double, double)>& matiere, double rayon, double surep,
                      const std::vector<Trait>& traits) {
  Mesure m;
  const int nx = std::max(1, static_cast<int>(std::ceil((b.x1 - b.x0) / pas)));
  const int ny = std::max(1, static_cast<int>(std::ceil((b.y1 - b.y0) / pas)));
  const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  auto X = [&](int i) { return b.x0 + (i + 0.5) * pas; };
  auto Y = [&](int j) { return b.y0 + (j + 0.5) * pas; };
  std::vector<char> dansSol(n), plein(n);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const size_t k = static_cast<size_t>(j) * nx + i;
      dansSol[k] = sol(X(i), Y(j));
      plein[k] = matiere(X(i), Y(j));
    }
  // Centres whose disc of radius + allowance is clear of material; then the cells within the
  // radius of such a centre.
  const auto dm = detail::Distances2(plein, nx, ny);
  // The material's edge lies half a cell beyond the centre of its last cell.
  const double garde = (rayon + surep) / pas + 0.5;
  std::vector<char> centre(n);
  for (size_t k = 0; k < n; ++k) centre[k] = dm[k] >= garde * garde;
  const auto dc = detail::Distances2(centre, nx, ny);
  const double r = rayon / pas;
  std::vector<char> balaye(n);
  for (const Trait& t : traits) {
    const int i0 = std::max(0, static_cast<int>(std::floor((std::min(t.x0, t.x1) - t.r - b.x0) / pas)));
    const int i1 = std::min(nx - 1, static_cast<int>(std::ceil((std::max(t.x0, t.x1) + t.r - b.x0) / pas)));
    const int j0 = std::max(0, static_cast<int>(std::floor((std::min(t.y0, t.y1) - t.r - b.y0) / pas)));
    const int j1 = std::min(ny - 1, static_cast<int>(std::ceil((std::max(t.y0, t.y1) + t.r - b.y0) / pas)));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const size_t k = static_cast<size_t>(j) * nx + i;
        if (!balaye[k] && detail::DistanceAuTrait(X(i), Y(j), t) <= t.r) balaye[k] = 1;
      }
  }
  for (size_t k = 0; k < n; ++k) {
    if (!dansSol[k]) continue;
    ++m.sol;
    if (dc[k] > r * r) continue;
    ++m.atteignable;
    if (balaye[k]) ++m.balaye;
  }
  return m;
}

}  // namespace couverture
