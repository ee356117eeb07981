// The walls of the gouge check's map: the edges of the part's faces along Z, held exactly, so
// that a wall lying between two nodes of the map is found where it is.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "nccode/controle/Balayage.h"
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

// Files pieces 0 .. n - 1 into the cells of a cx × cy grid of square cells `taille` wide from
// (x0, y0) that their plan bounds reach (`bornes(k)`: xmin, xmax, ymin, ymax, mm), taken kMarge
// wider: counted first, then placed. The pieces of cell c are pieces[debut[c]] up to
// pieces[debut[c + 1]], in their own order.
template <class Bornes>
void Classer(std::size_t n, Bornes bornes, double x0, double y0, double taille, int cx, int cy,
             std::vector<int>& debut, std::vector<int>& pieces) {
  const std::size_t nc = static_cast<std::size_t>(cx) * cy;
  auto cellules = [&](std::size_t k, auto f) {
    const auto [xmin, xmax, ymin, ymax] = bornes(k);
    const int i0 = std::clamp(static_cast<int>(std::floor((xmin - kMarge - x0) / taille)), 0, cx - 1);
    const int i1 = std::clamp(static_cast<int>(std::floor((xmax + kMarge - x0) / taille)), 0, cx - 1);
    const int j0 = std::clamp(static_cast<int>(std::floor((ymin - kMarge - y0) / taille)), 0, cy - 1);
    const int j1 = std::clamp(static_cast<int>(std::floor((ymax + kMarge - y0) / taille)), 0, cy - 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f(static_cast<std::size_t>(j) * cx + i);
  };
  debut.assign(nc + 1, 0);
  for (std::size_t k = 0; k < n; ++k) cellules(k, [&](std::size_t c) { ++debut[c + 1]; });
  for (std::size_t c = 0; c < nc; ++c) debut[c + 1] += debut[c];
  pieces.assign(static_cast<std::size_t>(debut[nc]), 0);
  std::vector<int> place(debut.begin(), debut.end() - 1);
  for (std::size_t k = 0; k < n; ++k)
    cellules(k, [&](std::size_t c) { pieces[static_cast<std::size_t>(place[c]++)] = static_cast<int>(k); });
}

double DistancePoint(double ax, double ay, double bx, double by, double px, double py) {
  const double t = Projection(ax, ay, bx, by, px, py);
  return std::hypot(ax + t * (bx - ax) - px, ay + t * (by - ay) - py);
}

// Whether two segments cross in plan, each strictly from one side of the other to the other.
bool Croisent(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto cote = [](double ox, double oy, double px, double py, double qx, double qy) {
    return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
  };
  const double c1 = cote(ax, ay, bx, by, cx, cy), c2 = cote(ax, ay, bx, by, dx, dy);
  const double c3 = cote(cx, cy, dx, dy, ax, ay), c4 = cote(cx, cy, dx, dy, bx, by);
  return ((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0));
}

// An arc in plan: its centre, radius, the angle it starts from (counter-clockwise, radians) and
// how far it turns that way (less than a whole turn), and its ends.
struct ArcPlan {
  double cx = 0, cy = 0, rc = 0, debut = 0, etendue = 0;
  double ax = 0, ay = 0, bx = 0, by = 0;
  // Whether the ray from the centre at angle a crosses the arc, its ends taken a hair wider.
  bool Couvre(double a) const {
    constexpr double kAngle = 1e-9, kTour = 2 * 3.14159265358979323846;
    double d = std::fmod(a - (debut - kAngle), kTour);
    if (d < 0) d += kTour;
    return d <= etendue + 2 * kAngle;
  }
  // Distance from p to the arc.
  double Distance(double px, double py) const {
    const double dx = px - cx, dy = py - cy;
    if (Couvre(std::atan2(dy, dx))) return std::fabs(std::hypot(dx, dy) - rc);
    return std::min(std::hypot(px - ax, py - ay), std::hypot(px - bx, py - by));
  }
};

// Distance in plan between the segment (a, b) and the arc, no more than it is. The nearest
// points are an end of one and a point of the other, or a crossing, or (both inside) the foot
// of the centre on the segment and the arc's point on that ray: each is looked at.
double DistanceArc(double ax, double ay, double bx, double by, const ArcPlan& c) {
  double d = std::min({c.Distance(ax, ay), c.Distance(bx, by), DistancePoint(ax, ay, bx, by, c.ax, c.ay),
                       DistancePoint(ax, ay, bx, by, c.bx, c.by)});
  const double t = Projection(ax, ay, bx, by, c.cx, c.cy);
  d = std::min(d, c.Distance(ax + t * (bx - ax), ay + t * (by - ay)));
  // Where the segment's line crosses the circle: t = t0 -+ w along it.
  const double ux = bx - ax, uy = by - ay, l2 = ux * ux + uy * uy;
  if (l2 > 1e-24) {
    const double fx = ax - c.cx, fy = ay - c.cy;
    const double b = (fx * ux + fy * uy) / l2, q = (fx * fx + fy * fy - c.rc * c.rc) / l2;
    const double disc = b * b - q;
    if (disc >= 0) {
      const double w = std::sqrt(disc);
      for (const double u : {-b - w, -b + w}) {
        if (u < -1e-9 || u > 1 + 1e-9) continue;
        if (c.Couvre(std::atan2(fy + u * uy, fx + u * ux))) return 0;
      }
    }
  }
  return std::max(0.0, d - kMarge);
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
  // Each piece goes into the cells its bounds reach.
  Classer(
      murs_.size(),
      [&](std::size_t k) {
        const Mur& m = murs_[k];
        return std::array{std::min(m.ax, m.bx), std::max(m.ax, m.bx), std::min(m.ay, m.by), std::max(m.ay, m.by)};
      },
      x0_, y0_, taille, cx_, cy_, murDebut_, murPieces_);
  murHaut_.assign(nc, -std::numeric_limits<double>::infinity());
  for (std::size_t c = 0; c < nc; ++c)
    for (int k = murDebut_[c]; k < murDebut_[c + 1]; ++k) {
      const Mur& m = murs_[static_cast<std::size_t>(murPieces_[static_cast<std::size_t>(k)])];
      murHaut_[c] = std::max({murHaut_[c], m.az, m.bz});
    }
  // Each cell's pieces from the highest down: a search for anything above a height stops at the
  // first piece below it.
  for (std::size_t c = 0; c < nc; ++c)
    std::stable_sort(murPieces_.begin() + murDebut_[c], murPieces_.begin() + murDebut_[c + 1], [&](int a, int b) {
      const Mur& p = murs_[static_cast<std::size_t>(a)];
      const Mur& q = murs_[static_cast<std::size_t>(b)];
      return std::max(p.az, p.bz) > std::max(q.az, q.bz);
    });
  murBoites_.resize(murPieces_.size());
  for (std::size_t k = 0; k < murPieces_.size(); ++k) {
    const Mur& m = murs_[static_cast<std::size_t>(murPieces_[k])];
    murBoites_[k] = {std::min(m.ax, m.bx), std::max(m.ax, m.bx), std::min(m.ay, m.by), std::max(m.ay, m.by), std::max(m.az, m.bz)};
  }
  for (const Mur& m : murs_) sommet_ = std::max({sommet_, m.az, m.bz});
}

CartePiece::Cellules CartePiece::CellulesAutour(double x, double y, double r) const {
  const double taille = kCellule * pas_;
  return {std::max(0, static_cast<int>(std::floor((x - r - x0_) / taille))),
          std::min(cx_ - 1, static_cast<int>(std::floor((x + r - x0_) / taille))),
          std::max(0, static_cast<int>(std::floor((y - r - y0_) / taille))),
          std::min(cy_ - 1, static_cast<int>(std::floor((y + r - y0_) / taille)))};
}

double CartePiece::ProfondeurMurs(const FormeOutil& outil, double x, double y, double z, double seuil,
                                  double pire) const {
  if (murs_.empty()) return pire;
  const double R = outil.rayon, taille = kCellule * pas_;
  const auto [i0, i1, j0, j1] = CellulesAutour(x, y, R);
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
        if (std::max(m.az, m.bz) <= z + seuil) break;  // nor any after it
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

bool CartePiece::MurTraverse(double x, double y, double rayon, double niveau) const {
  if (murs_.empty() || !(rayon > 0)) return false;
  // mm: an edge this little above the height still stands on it.
  constexpr double kPied = 1e-6;
  const auto [i0, i1, j0, j1] = CellulesAutour(x, y, rayon);
  double bas = std::numeric_limits<double>::infinity(), haut = -bas;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * cx_ + i;
      if (murHaut_[c] <= niveau) continue;
      for (int k = murDebut_[c]; k < murDebut_[c + 1]; ++k) {
        const Boite& b = murBoites_[static_cast<std::size_t>(k)];
        if (b.xmax < x - rayon || b.xmin > x + rayon || b.ymax < y - rayon || b.ymin > y + rayon) continue;
        const Mur& w = murs_[static_cast<std::size_t>(murPieces_[static_cast<std::size_t>(k)])];
        if (DistancePoint(w.ax, w.ay, w.bx, w.by, x, y) > rayon + kMarge) continue;
        bas = std::min({bas, w.az, w.bz});
        haut = std::max({haut, w.az, w.bz});
      }
    }
  return bas <= niveau + kPied && haut > niveau;
}

double CartePiece::MurPlusHaut(const nc::MouvementCN* m, std::size_t n, double rayon, double depuis) const {
  if (murs_.empty() || n == 0 || rayon <= 0) return depuis;
  const bool arc = m[0].sens == 1 || m[0].sens == -1;
  const double rc = arc ? std::hypot(m[0].x0 - m[0].cx, m[0].y0 - m[0].cy) : 0;
  // Distances are compared squared, a hair wider: a piece at the radius is taken.
  const double r = rayon + kMarge, r2 = r * r;
  // The path's bounds: the ends, and for arcs the circle's points due east, north, west and south
  // that they pass; the arcs as they turn (a whole turn or more is the whole circle).
  constexpr double kTour = 2 * 3.14159265358979323846;
  double xmin = std::min(m[0].x0, m[n - 1].x1), xmax = std::max(m[0].x0, m[n - 1].x1);
  double ymin = std::min(m[0].y0, m[n - 1].y1), ymax = std::max(m[0].y0, m[n - 1].y1);
  ArcPlan arcs[8];
  std::size_t nArcs = 0;
  bool cercle = false;
  if (arc) {
    // More arcs than are held apart (a helix of many turns) are taken as their whole circle.
    cercle = n > std::size(arcs);
    double total = 0;
    for (std::size_t k = 0; k < n && !cercle; ++k) {
      ArcPlan& a = arcs[nArcs++];
      a.cx = m[k].cx, a.cy = m[k].cy, a.rc = std::hypot(m[k].x0 - m[k].cx, m[k].y0 - m[k].cy);
      a.etendue = BalayageArc(m[k]);
      total += a.etendue;
      const double a0 = std::atan2(m[k].y0 - m[k].cy, m[k].x0 - m[k].cx);
      a.debut = m[k].sens > 0 ? a0 : a0 - a.etendue;
      a.ax = m[k].x0, a.ay = m[k].y0, a.bx = m[k].x1, a.by = m[k].y1;
      for (int q = 0; q < 4; ++q) {
        const double ang = q * kTour / 4;
        if (!a.Couvre(ang)) continue;
        const double px = a.cx + (q == 0 ? a.rc : q == 2 ? -a.rc : 0), py = a.cy + (q == 1 ? a.rc : q == 3 ? -a.rc : 0);
        xmin = std::min(xmin, px), xmax = std::max(xmax, px), ymin = std::min(ymin, py), ymax = std::max(ymax, py);
      }
    }
    cercle = cercle || total >= kTour - 1e-9;
    if (cercle) xmin = m[0].cx - rc, xmax = m[0].cx + rc, ymin = m[0].cy - rc, ymax = m[0].cy + rc;
  }
  xmin -= r, xmax += r, ymin -= r, ymax += r;
  const double taille = kCellule * pas_;
  const int i0 = std::max(0, static_cast<int>(std::floor((xmin - x0_) / taille)));
  const int i1 = std::min(cx_ - 1, static_cast<int>(std::floor((xmax - x0_) / taille)));
  const int j0 = std::max(0, static_cast<int>(std::floor((ymin - y0_) / taille)));
  const int j1 = std::min(cy_ - 1, static_cast<int>(std::floor((ymax - y0_) / taille)));
  // Squared distance from p to the segment (a, b).
  auto carre = [](double ax, double ay, double bx, double by, double px, double py) {
    const double t = Projection(ax, ay, bx, by, px, py);
    const double dx = ax + t * (bx - ax) - px, dy = ay + t * (by - ay) - py;
    return dx * dx + dy * dy;
  };
  const double rin = rc - r, rout2 = (rc + r) * (rc + r);
  // Pieces plainly out of reach are passed by before the exact test, by a margin far above the
  // rounding of either: for a line, a piece wholly on one side of it farther than the radius
  // (for a point, a piece farther from it); for an arc, a piece wholly outside the angles it
  // turns through (the nearest points of the arc are then its ends) and far from both ends.
  const double marge = 1e-5 * (1 + rc + r), loin = r + marge, loin2 = loin * loin;
  double nx = 0, ny = 0;
  const double longueur = arc ? 0 : std::hypot(m[0].x1 - m[0].x0, m[0].y1 - m[0].y0);
  const bool point = !arc && longueur < 1e-9;
  if (!arc && !point) nx = -(m[0].y1 - m[0].y0) / longueur, ny = (m[0].x1 - m[0].x0) / longueur;
  struct Rayons {
    double e0x, e0y, e1x, e1y;  // the rays the arc starts and ends on
    bool large;                 // turning more than half a turn
  } rayons[std::size(arcs)];
  for (std::size_t q = 0; q < nArcs; ++q) {
    const ArcPlan& a = arcs[q];
    rayons[q] = {std::cos(a.debut), std::sin(a.debut), std::cos(a.debut + a.etendue), std::sin(a.debut + a.etendue),
                 a.etendue > 0.5 * kTour};
  }
  // Whether the piece (a, b) is sure to be out of reach of arc q.
  auto horsArc = [&](const Mur& w, std::size_t q) {
    const ArcPlan& a = arcs[q];
    const Rayons& e = rayons[q];
    const double pax = w.ax - a.cx, pay = w.ay - a.cy, pbx = w.bx - a.cx, pby = w.by - a.cy;
    // Right of the start ray, left of the end ray, by the margin.
    const bool avant = e.e0x * pay - e.e0y * pax < -marge && e.e0x * pby - e.e0y * pbx < -marge;
    const bool apres = pax * e.e1y - pay * e.e1x < -marge && pbx * e.e1y - pby * e.e1x < -marge;
    if (e.large ? !(avant && apres) : !(avant || apres)) return false;
    return carre(w.ax, w.ay, w.bx, w.by, a.ax, a.ay) >= loin2 && carre(w.ax, w.ay, w.bx, w.by, a.bx, a.by) >= loin2;
  };
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * cx_ + i;
      if (murHaut_[c] <= depuis) continue;
      // The cell's pieces from the highest down: the first near enough is the highest.
      for (int k = murDebut_[c]; k < murDebut_[c + 1]; ++k) {
        const Boite& boite = murBoites_[static_cast<std::size_t>(k)];
        const double h = boite.haut;
        if (h <= depuis) break;
        if (boite.xmax < xmin || boite.xmin > xmax || boite.ymax < ymin || boite.ymin > ymax) continue;
        const Mur& w = murs_[static_cast<std::size_t>(murPieces_[static_cast<std::size_t>(k)])];
        bool proche = false;
        if (!arc) {
          const double ax = m[0].x0, ay = m[0].y0, bx = m[0].x1, by = m[0].y1;
          if (point) {
            if (carre(w.ax, w.ay, w.bx, w.by, ax, ay) >= loin2) continue;
          } else {
            const double sa = nx * (w.ax - ax) + ny * (w.ay - ay), sb = nx * (w.bx - ax) + ny * (w.by - ay);
            if ((sa >= loin && sb >= loin) || (sa <= -loin && sb <= -loin)) continue;
          }
          proche = carre(w.ax, w.ay, w.bx, w.by, ax, ay) < r2 || carre(w.ax, w.ay, w.bx, w.by, bx, by) < r2 ||
                   carre(ax, ay, bx, by, w.ax, w.ay) < r2 || carre(ax, ay, bx, by, w.bx, w.by) < r2 ||
                   Croisent(w.ax, w.ay, w.bx, w.by, ax, ay, bx, by);
        } else {
          // Within the ring about the circle first: most pieces are not.
          const double proche2 = carre(w.ax, w.ay, w.bx, w.by, m[0].cx, m[0].cy);
          const double loin2 = std::max((w.ax - m[0].cx) * (w.ax - m[0].cx) + (w.ay - m[0].cy) * (w.ay - m[0].cy),
                                        (w.bx - m[0].cx) * (w.bx - m[0].cx) + (w.by - m[0].cy) * (w.by - m[0].cy));
          if (proche2 >= rout2 || (rin > 0 && loin2 <= rin * rin)) continue;
          proche = cercle;
          for (std::size_t q = 0; q < nArcs && !proche; ++q)
            proche = !horsArc(w, q) && DistanceArc(w.ax, w.ay, w.bx, w.by, arcs[q]) < rayon;
        }
        if (proche) {
          depuis = h;
          break;
        }
      }
    }
  return depuis;
}

}  // namespace gouge

namespace gouge {

void CartePiece::RangerPentes(const std::vector<std::array<double, 9>>& triangles) {
  pentes_ = triangles;
  const double taille = kCellule * pas_;
  // Each facet goes into the cells its bounds in plan reach.
  Classer(
      pentes_.size(),
      [&](std::size_t k) {
        const auto& t = pentes_[k];
        return std::array{std::min({t[0], t[3], t[6]}), std::max({t[0], t[3], t[6]}), std::min({t[1], t[4], t[7]}),
                          std::max({t[1], t[4], t[7]})};
      },
      x0_, y0_, taille, cx_, cy_, penteDebut_, pentePieces_);
}

bool CartePiece::PenteTraverse(double x, double y, double rayon, double niveau) const {
  if (pentes_.empty() || !(rayon > 0)) return false;
  const auto [i0, i1, j0, j1] = CellulesAutour(x, y, rayon);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(j) * cx_ + i;
      for (int k = penteDebut_[c]; k < penteDebut_[c + 1]; ++k) {
        const auto& t = pentes_[static_cast<std::size_t>(pentePieces_[static_cast<std::size_t>(k)])];
        if (std::min({t[2], t[5], t[8]}) > niveau || std::max({t[2], t[5], t[8]}) <= niveau) continue;
        if (std::min({t[0], t[3], t[6]}) > x + rayon || std::max({t[0], t[3], t[6]}) < x - rayon ||
            std::min({t[1], t[4], t[7]}) > y + rayon || std::max({t[1], t[4], t[7]}) < y - rayon)
          continue;
        // The facet's line at the height: where two of its sides cross it.
        double p[4];
        int n = 0;
        for (int a = 0; a < 3 && n < 4; ++a) {
          const int b = (a + 1) % 3;
          const double za = t[3 * a + 2], zb = t[3 * b + 2];
          if ((za > niveau) == (zb > niveau)) continue;
          const double u = (niveau - za) / (zb - za);
          p[n++] = t[3 * a] + u * (t[3 * b] - t[3 * a]);
          p[n++] = t[3 * a + 1] + u * (t[3 * b + 1] - t[3 * a + 1]);
        }
        if (n == 4 && DistancePoint(p[0], p[1], p[2], p[3], x, y) <= rayon + kMarge) return true;
      }
    }
  return false;
}

}  // namespace gouge
