// The walls of the gouge check's map: the edges of the part's faces along Z, held exactly, so
// that a wall lying between two nodes of the map is found where it is.
#include <algorithm>
#include <cmath>
#include <limits>

#include "nccode/controle/ControleGouge.h"

namespace gouge {

namespace {

constexpr double kPiece = 1.0;   // mm: longest piece of a wall's edge
constexpr double kMarge = 1e-7;  // mm: cells are taken this much wider, never narrower

// Closest point of the segment (a, b) to p in plan: its parameter.
double Projection(double ax, double ay, double bx, double by, double px, double py) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  if (l2 < 1e-24) return 0;
  return std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0);
}

double DistancePoint(double ax, double ay, double bx, double by, double px, double py) {
  const double t = Projection(ax, ay, bx, by, px, py);
  return std::hypot(ax + t * (bx - ax) - px, ay + t * (by - ay) - py);
}

// Distance in plan between two segments.
double DistanceSegments(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                        double dy) {
  auto cote = [](double ox, double oy, double px, double py, double qx, double qy) {
    return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
  };
  const double c1 = cote(ax, ay, bx, by, cx, cy), c2 = cote(ax, ay, bx, by, dx, dy);
  const double c3 = cote(cx, cy, dx, dy, ax, ay), c4 = cote(cx, cy, dx, dy, bx, by);
  if (((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0))) return 0;
  return std::min({DistancePoint(ax, ay, bx, by, cx, cy), DistancePoint(ax, ay, bx, by, dx, dy),
                   DistancePoint(cx, cy, dx, dy, ax, ay), DistancePoint(cx, cy, dx, dy, bx, by)});
}

// No more than the distance in plan between the segment (a, b) and any arc of the circle of
// radius rc about c: the distance to the whole circle.
double DistanceCercle(double ax, double ay, double bx, double by, double cx, double cy, double rc) {
  const double proche = DistancePoint(ax, ay, bx, by, cx, cy);
  const double loin = std::max(std::hypot(ax - cx, ay - cy), std::hypot(bx - cx, by - cy));
  if (rc >= proche && rc <= loin) return 0;
  return rc < proche ? proche - rc : rc - loin;
}

}  // namespace

void CartePiece::RangerMurs(const std::vector<Mur>& murs) {
  murs_.clear();
  for (const Mur& m : murs) {
    const double l = std::hypot(m.bx - m.ax, m.by - m.ay);
    // Seen end on (an edge straight along Z), a wall's edge is one point of the plan.
    const int n = std::max(1, static_cast<int>(std::ceil(l / kPiece)));
    for (int k = 0; k < n; ++k) {
      const double u0 = static_cast<double>(k) / n, u1 = static_cast<double>(k + 1) / n;
      murs_.push_back({m.ax + u0 * (m.bx - m.ax), m.ay + u0 * (m.by - m.ay), m.az + u0 * (m.bz - m.az),
                       m.ax + u1 * (m.bx - m.ax), m.ay + u1 * (m.by - m.ay), m.az + u1 * (m.bz - m.az)});
    }
  }
  const double taille = kCellule * pas_;
  cx_ = std::max(1, (nx_ + kCellule - 1) / kCellule);
  cy_ = std::max(1, (ny_ + kCellule - 1) / kCellule);
  const std::size_t nc = static_cast<std::size_t>(cx_) * cy_;
  murHaut_.assign(nc, -std::numeric_limits<double>::infinity());
  std::vector<int> compte(nc + 1, 0);
  // Each piece goes into the cells its bounds reach, counted first, then placed.
  auto cellules = [&](const Mur& m, auto f) {
    const int i0 = std::clamp(static_cast<int>(std::floor((std::min(m.ax, m.bx) - kMarge - x0_) / taille)), 0, cx_ - 1);
    const int i1 = std::clamp(static_cast<int>(std::floor((std::max(m.ax, m.bx) + kMarge - x0_) / taille)), 0, cx_ - 1);
    const int j0 = std::clamp(static_cast<int>(std::floor((std::min(m.ay, m.by) - kMarge - y0_) / taille)), 0, cy_ - 1);
    const int j1 = std::clamp(static_cast<int>(std::floor((std::max(m.ay, m.by) + kMarge - y0_) / taille)), 0, cy_ - 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f(static_cast<std::size_t>(j) * cx_ + i);
  };
  for (const Mur& m : murs_)
    cellules(m, [&](std::size_t c) {
      ++compte[c + 1];
      murHaut_[c] = std::max({murHaut_[c], m.az, m.bz});
    });
  for (std::size_t c = 0; c < nc; ++c) compte[c + 1] += compte[c];
  murDebut_ = compte;
  murPieces_.assign(static_cast<std::size_t>(compte[nc]), 0);
  std::vector<int> place(compte.begin(), compte.end() - 1);
  for (std::size_t k = 0; k < murs_.size(); ++k)
    cellules(murs_[k], [&](std::size_t c) { murPieces_[static_cast<std::size_t>(place[c]++)] = static_cast<int>(k); });
  for (const Mur& m : murs_) sommet_ = std::max({sommet_, m.az, m.bz});
}

double CartePiece::ProfondeurMurs(const FormeOutil& outil, double x, double y, double z, double seuil,
                                  double pire) const {
  if (murs_.empty()) return pire;
  const double R = outil.rayon, taille = kCellule * pas_;
  const int i0 = std::max(0, static_cast<int>(std::floor((x - R - x0_) / taille)));
  const int i1 = std::min(cx_ - 1, static_cast<int>(std::floor((x + R - x0_) / taille)));
  const int j0 = std::max(0, static_cast<int>(std::floor((y - R - y0_) / taille)));
  const int j1 = std::min(cy_ - 1, static_cast<int>(std::floor((y + R - y0_) / taille)));
  // A point of a piece at distance r from the axis, height h: in the tool by this much.
  auto dans = [&](double h, double r) { return r < R ? std::min(h - (z + outil.Bas(r)), R - r) : 0.0; };
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * cx_ + i;
      if (murHaut_[c] <= z + seuil) continue;
      // The cell's nearest point to the axis: nothing of it can be deeper than R less that.
      const double qx = std::clamp(x, x0_ + i * taille, x0_ + (i + 1) * taille);
      const double qy = std::clamp(y, y0_ + j * taille, y0_ + (j + 1) * taille);
      if (R - std::hypot(qx - x, qy - y) <= std::max(pire, seuil)) continue;
      for (int k = murDebut_[c]; k < murDebut_[c + 1]; ++k) {
        const Mur& m = murs_[static_cast<std::size_t>(murPieces_[static_cast<std::size_t>(k)])];
        if (std::max(m.az, m.bz) <= z + seuil) continue;
        // The nearest point of the piece and both its ends: each a point of the part. Along a
        // piece of one height the nearest is the deepest; a piece's height varies little.
        const double t = Projection(m.ax, m.ay, m.bx, m.by, x, y);
        const double px = m.ax + t * (m.bx - m.ax), py = m.ay + t * (m.by - m.ay);
        const double r = std::hypot(px - x, py - y);
        if (r >= R) continue;
        pire = std::max({pire, dans(m.az + t * (m.bz - m.az), r), dans(m.az, std::hypot(m.ax - x, m.ay - y)),
                         dans(m.bz, std::hypot(m.bx - x, m.by - y))});
      }
    }
  return pire;
}

double CartePiece::MurPlusHaut(const nc::MouvementCN* m, std::size_t n, double rayon, double depuis) const {
  if (murs_.empty() || n == 0 || rayon <= 0) return depuis;
  const bool arc = m[0].sens == 1 || m[0].sens == -1;
  const double rc = arc ? std::hypot(m[0].x0 - m[0].cx, m[0].y0 - m[0].cy) : 0;
  // The path's bounds widened by the radius: the whole circle for arcs.
  double xmin = arc ? m[0].cx - rc : std::min(m[0].x0, m[0].x1), xmax = arc ? m[0].cx + rc : std::max(m[0].x0, m[0].x1);
  double ymin = arc ? m[0].cy - rc : std::min(m[0].y0, m[0].y1), ymax = arc ? m[0].cy + rc : std::max(m[0].y0, m[0].y1);
  xmin -= rayon, xmax += rayon, ymin -= rayon, ymax += rayon;
  const double taille = kCellule * pas_;
  const int i0 = std::max(0, static_cast<int>(std::floor((xmin - x0_) / taille)));
  const int i1 = std::min(cx_ - 1, static_cast<int>(std::floor((xmax - x0_) / taille)));
  const int j0 = std::max(0, static_cast<int>(std::floor((ymin - y0_) / taille)));
  const int j1 = std::min(cy_ - 1, static_cast<int>(std::floor((ymax - y0_) / taille)));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * cx_ + i;
      if (murHaut_[c] <= depuis) continue;
      for (int k = murDebut_[c]; k < murDebut_[c + 1]; ++k) {
        const Mur& w = murs_[static_cast<std::size_t>(murPieces_[static_cast<std::size_t>(k)])];
        const double h = std::max(w.az, w.bz);
        if (h <= depuis) continue;
        const double d = arc ? DistanceCercle(w.ax, w.ay, w.bx, w.by, m[0].cx, m[0].cy, rc)
                             : DistanceSegments(w.ax, w.ay, w.bx, w.by, m[0].x0, m[0].y0, m[0].x1, m[0].y1);
        if (d < rayon) depuis = h;
      }
    }
  return depuis;
}

}  // namespace gouge
