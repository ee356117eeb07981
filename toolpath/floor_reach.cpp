// A floor's path cut where the tool as held does not reach (floor_reach.h).
#include "toolpath/floor_reach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "geometry/ClassPoint.h"
#include "model/modele.h"
#include "runtime/values.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/progress.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

namespace {

// mm between the points a move is held at, and how closely the end of a stretch kept is found.
constexpr double kPas = 1.0;
constexpr int kAffinages = 6;
// mm: a stretch kept no longer than this is left out.
constexpr double kCourt = 0.05;
// m: moves within this in z are level; levels within it are one.
constexpr double kNiveau = 1e-7;
// m over the level above that a stretch kept starts again from.
constexpr double kGarde = 0.001;
// mm, and how many times, a stretch's way in is looked for further along it.
constexpr double kGlissement = 1.0;
constexpr int kGlissements = 12;

using Rec = std::array<double, 8>;

struct Profil {
  Rec marqueur{};
  std::vector<Rec> recs;  // what follows the marker, continuation records (-3) among them
};

bool Marqueur(double t) { return t == -2 || t == -4; }

std::vector<Profil> Profils(const rt::ValueCollection& c, bool& lisible) {
  std::vector<Profil> ps;
  const auto& v = c.raw();
  lisible = !c.HasTexts() && v.size() % 8 == 0 && !v.empty() && Marqueur(v[0]);
  if (!lisible) return ps;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    Rec r;
    std::copy(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + 8, r.begin());
    if (Marqueur(r[0])) {
      ps.push_back({r, {}});
    } else {
      // Records other than vertices and continuations (ends of the path, turning markers): a
      // path this cut does not know how to read.
      if (r[0] < -3 || (r[0] > 1 && r[0] != 7) || (r[0] > -3 && r[0] < -1)) lisible = false;
      ps.back().recs.push_back(r);
    }
  }
  return ps;
}

// One element of a profile, from vertex a to vertex b (metres), as the coder runs it.
struct Element {
  const Rec* a = nullptr;
  const Rec* b = nullptr;
  double cx = 0, cy = 0, r = 0, a0 = 0, balayage = 0;
  bool courbe = false;

  Element(const Rec& debut, const Rec& fin) : a(&debut), b(&fin) {
    const double t = debut[0];
    if (t != 1 && t != -1 && t != 7) return;
    courbe = true;
    cx = debut[5], cy = debut[6];
    r = std::hypot(debut[1] - cx, debut[2] - cy);
    a0 = std::atan2(debut[2] - cy, debut[1] - cx);
    const double a1 = std::atan2(fin[2] - cy, fin[1] - cx);
    const int sens = t == 7 ? (debut[4] <= 0 ? -1 : 1) : static_cast<int>(t);
    double d = a1 - a0;
    if (sens > 0)
      while (d <= 1e-12) d += 2 * kPi;
    else
      while (d >= -1e-12) d -= 2 * kPi;
    if (t == 7 && std::fabs(debut[4]) > 0) {
      const double tours = std::max(0.0, std::round(std::fabs(fin[3] - debut[3]) / std::fabs(debut[4]) - std::fabs(d) / (2 * kPi)));
      d += sens * tours * 2 * kPi;
    }
    balayage = d;
  }
  bool Niveau() const { return (*a)[0] != 7 && std::fabs((*a)[3] - (*b)[3]) < kNiveau; }
  std::array<double, 3> En(double s) const {
    if (s >= 1) return {(*b)[1], (*b)[2], (*b)[3]};
    const double z = (*a)[3] + s * ((*b)[3] - (*a)[3]);
    if (!courbe) return {(*a)[1] + s * ((*b)[1] - (*a)[1]), (*a)[2] + s * ((*b)[2] - (*a)[2]), z};
    const double ang = a0 + s * balayage;
    return {cx + r * std::cos(ang), cy + r * std::sin(ang), z};
  }
  double Longueur() const {  // metres
    const double plan = courbe ? std::fabs(balayage) * r : std::hypot((*b)[1] - (*a)[1], (*b)[2] - (*a)[2]);
    return std::hypot(plan, (*b)[3] - (*a)[3]);
  }
};

// What the tool's tip cleared over the plane, the lowest it came over each cell (metres; the
// path's top where it never came), along the path as it stands and along the path as the
// strategy made it.
// A move kept may meet no stock the strategy did not mean it to: over every cell within its
// cutter, the kept path has cut as low as the strategy's had by then, or down to the level above
// the one the move goes down to (the pass it takes). A move down where a level above was cut
// short would go into stock no level above cleared, deeper than its pass and its flutes.
class Degage {
 public:
  // Over x0..x1, y0..y1 (metres), for a cutter of radius `rayon`, under the path's top.
  Degage(double x0, double y0, double x1, double y1, double rayon, double haut) : rayon_(rayon) {
    // Finer than the cutter's sixteenth, not more cells than a few million: a move may take the
    // stock a cell's half diagonal and the fringe beyond what was cleared, unseen.
    pas_ = std::max(std::clamp(rayon / 16, kPasMini, kPasMaxi),
                    std::sqrt((x1 - x0 + 2 * rayon) * (y1 - y0 + 2 * rayon) / kCellesMaxi));
    x0_ = x0 - rayon - 2 * pas_, y0_ = y0 - rayon - 2 * pas_;
    nx_ = static_cast<long>(std::ceil((x1 + rayon + 2 * pas_ - x0_) / pas_)) + 1;
    ny_ = static_cast<long>(std::ceil((y1 + rayon + 2 * pas_ - y0_) / pas_)) + 1;
    garde_.assign(static_cast<size_t>(nx_ * ny_), static_cast<float>(haut));
    prevu_.assign(static_cast<size_t>(nx_ * ny_), static_cast<float>(haut));
    tx_ = nx_ / kTuile + 1;
    laisse_.assign(static_cast<size_t>(tx_ * (ny_ / kTuile + 1)), 0);
  }
  // The straight move of the tip from p to q cut: the cells under the cutter lowered to its
  // higher end (what a move down cut, at the least), on the path kept, on the strategy's, or on
  // both (a move of the strategy's kept whole).
  enum class Chemin { garde, strategie, lesDeux };
  void Couper(const std::array<double, 3>& p, const std::array<double, 3>& q, Chemin chemin) {
    const float z = static_cast<float>(std::max(p[2], q[2]));
    auto cellule = [&](size_t i) {
      if (chemin != Chemin::strategie) garde_[i] = std::min(garde_[i], z);
      if (chemin != Chemin::garde) {
        prevu_[i] = std::min(prevu_[i], z);
        // The strategy's path went lower than the path kept: stock left there.
        if (!(garde_[i] <= double(prevu_[i]) + kTolerance)) laisse_[Tuile(i)] = 1;
      }
      return true;
    };
    // A row's run of cells wholly under the cutter, lowered as one: each cell as above, the
    // tiles where stock is left looked for only when the run leaves some.
    auto rang = [&](size_t a, size_t b) {
      float* __restrict g = garde_.data();
      float* __restrict s = prevu_.data();
      if (chemin != Chemin::strategie)
        for (size_t i = a; i <= b; ++i) g[i] = std::min(g[i], z);
      if (chemin == Chemin::garde) return true;
      // Stock is left only where the path kept stands above the strategy's at all: looked for
      // cell by cell, to its tolerance, only then.
      int audessus = 0;
      for (size_t i = a; i <= b; ++i) {
        s[i] = std::min(s[i], z);
        audessus += !(g[i] <= s[i]);
      }
      if (audessus)
        for (size_t i = a; i <= b; ++i)
          if (!(g[i] <= double(s[i]) + kTolerance)) laisse_[Tuile(i)] = 1;
      return true;
    };
    Rangs(p, q, rayon_, cellule, rang);
  }
  double Rayon() const { return rayon_; }
  // Whether the straight move from p to q meets no stock over `limite` (the top of its pass) but,
  // for a move of the strategy's own, what the strategy's path met there.
  // A move going down (a helix, a ramp) is held over its whole cutter: the stock it meets a few
  // tenths beyond what was cleared stands as high as the levels above left it, all of it ahead of
  // its flutes as it goes down.
  bool Libre(const std::array<double, 3>& p, const std::array<double, 3>& q, double limite, bool strategie) const {
    const double frange = p[2] != q[2] ? 0.0 : kFrange;
    const double r = std::max(0.0, rayon_ - frange);
    // A move of the strategy's meets stock only where its path went lower than the path kept.
    if (strategie && !Laisse(p, q, r)) return true;
    return Cellules(p, q, r, [&](size_t i) {
      return garde_[i] <= (strategie ? std::max<double>(prevu_[i], limite) : limite) + kTolerance;
    });
  }

 private:
  // m: the cells' side, within these for any cutter.
  static constexpr double kPasMini = 0.0001, kPasMaxi = 0.001, kCellesMaxi = 4e6;
  // m: the cutter's edge may take a skin this thick beyond what was cleared (with the cells' half
  // diagonal, under a millimetre): the levels' reach differs by a few tenths where the part's map
  // does, and a finishing takes its side allowance so along a wall, full height.
  static constexpr double kFrange = 0.0005;
  static constexpr double kTolerance = 1e-5;

  // The first and last columns and rows of cells the box of the segment p-q widened by r meets.
  std::array<long, 4> Boite(const std::array<double, 3>& p, const std::array<double, 3>& q, double r) const {
    return {std::max(0L, static_cast<long>(std::floor((std::min(p[0], q[0]) - r - x0_) / pas_))),
            std::min(nx_ - 1, static_cast<long>(std::ceil((std::max(p[0], q[0]) + r - x0_) / pas_))),
            std::max(0L, static_cast<long>(std::floor((std::min(p[1], q[1]) - r - y0_) / pas_))),
            std::min(ny_ - 1, static_cast<long>(std::ceil((std::max(p[1], q[1]) + r - y0_) / pas_)))};
  }

  // Whether any cell of the tiles the box of the segment p-q widened by r meets holds stock the
  // path kept left where the strategy's went lower.
  bool Laisse(const std::array<double, 3>& p, const std::array<double, 3>& q, double r) const {
    const auto [i0, i1, j0, j1] = Boite(p, q, r);
    for (long tj = j0 / kTuile; tj <= j1 / kTuile; ++tj)
      for (long ti = i0 / kTuile; ti <= i1 / kTuile; ++ti)
        if (laisse_[static_cast<size_t>(tj * tx_ + ti)]) return true;
    return false;
  }

  // Each cell whose centre lies within r of the segment p-q, until f says stop.
  template <class F>
  bool Cellules(const std::array<double, 3>& p, const std::array<double, 3>& q, double r, F&& f) const {
    return Rangs(p, q, r, f, [&](size_t a, size_t b) {
      for (size_t i = a; i <= b; ++i)
        if (!f(i)) return false;
      return true;
    });
  }

  // The same cells, those of a row that lie within r without a doubt given as a run to `rang`
  // (its first and last), the others one by one to f; until either says stop.
  template <class F, class G>
  bool Rangs(const std::array<double, 3>& p, const std::array<double, 3>& q, double r, F&& f, G&& rang) const {
    const double dx = q[0] - p[0], dy = q[1] - p[1], l2 = dx * dx + dy * dy;
    const auto [i0, i1, j0, j1] = Boite(p, q, r);
    // Along each row, only the cells within reach of the stretch of the segment whose y comes
    // within r of the row's (a cell's side more, against rounding): the others lie farther.
    const double rr = r + pas_;
    const Trace trace(p, dx, dy);
    for (long j = j0; j <= j1; ++j) {
      const double yr = y0_ + (j + 0.5) * pas_;
      double ta = 0, tb = 1;
      if (dy != 0) {
        ta = (yr - p[1] - rr) / dy, tb = (yr - p[1] + rr) / dy;
        if (ta > tb) std::swap(ta, tb);
        ta = std::max(ta, 0.0), tb = std::min(tb, 1.0);
        if (ta > tb) continue;
      } else if (std::fabs(yr - p[1]) > rr) {
        continue;
      }
      const double xa = p[0] + ta * dx, xb = p[0] + tb * dx;
      const long ia = std::max(i0, static_cast<long>(std::floor((std::min(xa, xb) - rr - x0_) / pas_)));
      const long ib = std::min(i1, static_cast<long>(std::ceil((std::max(xa, xb) + rr - x0_) / pas_)));
      auto dedans = [&](long i) {
        const double x = x0_ + (i + 0.5) * pas_, y = y0_ + (j + 0.5) * pas_;
        const double t = l2 > 0 ? std::clamp(((x - p[0]) * dx + (y - p[1]) * dy) / l2, 0.0, 1.0) : 0;
        const double ex = x - p[0] - t * dx, ey = y - p[1] - t * dy;
        return !(ex * ex + ey * ey > r * r);
      };
      // The row's cells within r of the segment run from one to another (the cutter's sweep is
      // convex): those within a hair less than r are taken without the test, those beyond a hair
      // more are not looked at, and only the few between are tested one by one.
      const auto [sa, sb] = Traversee(trace, yr, r * (1 - kCheveu));
      const auto [la, lb] = Traversee(trace, yr, r * (1 + kCheveu));
      // Cells whose centres lie in [u, v]: from the first at or after u to the last at or before v.
      auto premiere = [&](double u) { return static_cast<long>(std::ceil((u - x0_) / pas_ - 0.5)); };
      auto derniere = [&](double v) { return static_cast<long>(std::floor((v - x0_) / pas_ - 0.5)); };
      const long ea = la <= lb ? std::max(ia, premiere(la) - 1) : ib + 1;
      const long eb = la <= lb ? std::min(ib, derniere(lb) + 1) : ib;
      long ca = sa <= sb ? std::max(ea, premiere(sa) + 1) : eb + 1;
      long cb = sa <= sb ? std::min(eb, derniere(sb) - 1) : ea - 1;
      if (ca > cb) ca = eb + 1, cb = eb;
      for (long i = ea; i < ca; ++i)
        if (dedans(i) && !f(static_cast<size_t>(j * nx_ + i))) return false;
      if (ca <= cb && !rang(static_cast<size_t>(j * nx_ + ca), static_cast<size_t>(j * nx_ + cb))) return false;
      for (long i = std::max(cb + 1, ea); i <= eb; ++i)
        if (dedans(i) && !f(static_cast<size_t>(j * nx_ + i))) return false;
    }
    return true;
  }

  // Relative margin on the radius beyond rounding: a cell this much inside or outside the sweep
  // is so whatever the rounding of its distance.
  static constexpr double kCheveu = 1e-9;

  // The segment from p along (dx, dy), for the rows it is swept over.
  struct Trace {
    double px, py, qx, qy, dx, dy, l, il2, il;
    Trace(const std::array<double, 3>& p, double dx_, double dy_)
        : px(p[0]), py(p[1]), qx(p[0] + dx_), qy(p[1] + dy_), dx(dx_), dy(dy_), l(std::sqrt(dx_ * dx_ + dy_ * dy_)),
          il2(l > 0 ? 1 / (l * l) : 0), il(l > 0 ? 1 / l : 0) {}
  };

  // Where the line y = yr crosses the points within r of the segment: the union of its two end
  // discs and the band between them, one interval (empty: first > second).
  static std::pair<double, double> Traversee(const Trace& s, double yr, double r) {
    double a = std::numeric_limits<double>::infinity(), b = -a;
    const double r2 = r * r;
    const double hp = yr - s.py, hq = yr - s.qy;
    if (hp * hp <= r2) {
      const double w = std::sqrt(r2 - hp * hp);
      a = s.px - w, b = s.px + w;
    }
    if (hq * hq <= r2) {
      const double w = std::sqrt(r2 - hq * hq);
      a = std::min(a, s.qx - w), b = std::max(b, s.qx + w);
    }
    if (s.l > 0) {
      // x on the row with 0 <= t <= 1 along the segment and its distance across it within r:
      // t(x) = ((x - px) dx + hp dy) / l², n(x) = (hp dx - (x - px) dy) / l.
      double u = -std::numeric_limits<double>::infinity(), v = -u;
      auto borne = [&](double pente, double origine, double bas, double haut) {
        // bas <= pente * (x - px) + origine <= haut
        if (pente == 0) {
          if (origine < bas || origine > haut) u = 1, v = 0;
          return;
        }
        double x1 = s.px + (bas - origine) / pente, x2 = s.px + (haut - origine) / pente;
        if (x1 > x2) std::swap(x1, x2);
        u = std::max(u, x1), v = std::min(v, x2);
      };
      borne(s.dx * s.il2, hp * s.dy * s.il2, 0, 1);
      borne(-s.dy * s.il, hp * s.dx * s.il, -r, r);
      if (u <= v) a = std::min(a, u), b = std::max(b, v);
    }
    return {a, b};
  }

  // Cells a side of a tile.
  static constexpr long kTuile = 16;
  // The tile of cell i (row by row).
  size_t Tuile(size_t i) const {
    const long c = static_cast<long>(i) % nx_, l = static_cast<long>(i) / nx_;
    return static_cast<size_t>(l / kTuile * tx_ + c / kTuile);
  }

  double rayon_, pas_, x0_, y0_;
  long nx_, ny_, tx_ = 0;
  // As floats: a tenth of a micrometre over a metre.
  std::vector<float> garde_, prevu_;
  // Tiles where a cell's stock on the path kept has stood higher than the strategy's.
  std::vector<char> laisse_;
};

struct Tenue {
  const TenuLibreLeLong& libre;
  // The stock the path meets (none: not held), and the levels of the clearing (metres, upward),
  // its top where none is above.
  const Degage* degage = nullptr;
  std::vector<double> niveaux;
  double zHaut = 0;
  // Moves of the cut's own (a stretch's entry, a join): held to what the moves kept cleared,
  // where the strategy's are held to what its own had cleared by then.
  bool neuf = false;
  Tenue Neuf() const {
    Tenue n = *this;
    n.neuf = true;
    return n;
  }
  // `pied`: the lowest the move's element takes the tip (a move down, the level it goes to);
  // NaN: the move's own lowest.
  bool Libre(const std::array<double, 3>& p, const std::array<double, 3>& q,
             double pied = std::numeric_limits<double>::quiet_NaN()) const {
    return libre(p[0] * 1000, p[1] * 1000, p[2] * 1000, q[0] * 1000, q[1] * 1000, q[2] * 1000) && Stock(p, q, pied);
  }
  // The top of the pass a move whose tip comes down to z takes: on a level, the level above it
  // (the path's top over the first); elsewhere, z itself.
  double Limite(double z) const {
    bool surNiveau = false;
    for (double n : niveaux) {
      if (std::fabs(n - z) < 1e-7) surNiveau = true;
      else if (surNiveau && n > z) return n;
    }
    return surNiveau ? std::max(zHaut, z) : z;
  }
  bool Stock(const std::array<double, 3>& p, const std::array<double, 3>& q,
             double pied = std::numeric_limits<double>::quiet_NaN()) const {
    return !degage || degage->Libre(p, q, Limite(std::isnan(pied) ? std::min(p[2], q[2]) : pied), !neuf);
  }
};

// The stretches of an element kept (parameters from 0 to 1, in order).
using Intervalles = std::vector<std::pair<double, double>>;

// `pied`: the level a move down goes to, whose pass it takes (NaN: its own lowest).
Intervalles Garder(const Element& e, const Tenue& t, double pied = std::numeric_limits<double>::quiet_NaN()) {
  const double longueur = e.Longueur() * 1000;
  const int n = std::max(1, static_cast<int>(std::ceil(longueur / kPas)));
  if (std::isnan(pied)) pied = std::min((*e.a)[3], (*e.b)[3]);
  if (!e.courbe && t.Libre(e.En(0), e.En(1), pied)) return {{0, 1}};
  // A move down is made whole or not at all: a ramp or a helix stopped half way is no plunge.
  if (!e.Niveau()) {
    for (int i = 0; i < n; ++i)
      if (!t.Libre(e.En(double(i) / n), e.En(double(i + 1) / n), pied)) return {};
    return {{0, 1}};
  }
  std::vector<char> libre(static_cast<size_t>(n));
  bool tout = true;
  for (int i = 0; i < n; ++i) {
    libre[static_cast<size_t>(i)] = t.Libre(e.En(double(i) / n), e.En(double(i + 1) / n), pied);
    tout = tout && libre[static_cast<size_t>(i)];
  }
  if (tout) return {{0, 1}};
  Intervalles r;
  int i = 0;
  while (i < n) {
    if (!libre[static_cast<size_t>(i)]) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < n && libre[static_cast<size_t>(j + 1)]) ++j;
    double debut = double(i) / n, fin = double(j + 1) / n;
    // Into the chords held out on either side, as far as the tool stays clear.
    if (i > 0) {
      double dedans = double(i - 1) / n, dehors = debut;  // dedans: not clear; dehors: clear from there
      for (int k = 0; k < kAffinages; ++k) {
        const double m = (dedans + dehors) / 2;
        if (t.Libre(e.En(m), e.En(debut))) dehors = m;
        else dedans = m;
      }
      debut = dehors;
    }
    if (j + 1 < n) {
      double dehors = fin, dedans = double(j + 2) / n;
      for (int k = 0; k < kAffinages; ++k) {
        const double m = (dedans + dehors) / 2;
        if (t.Libre(e.En(fin), e.En(m))) dehors = m;
        else dedans = m;
      }
      fin = dehors;
    }
    // A stretch of a few micrometres is no move: the coder would write an arc ending where it
    // starts as a whole turn.
    if ((fin - debut) * longueur > kCourt) r.push_back({debut, fin});
    i = j + 1;
  }
  return r;
}

void Couper(const Element& e, double s0, double s1, const CoupeGardee& coupe) {
  if (!coupe) return;
  const int n = e.courbe ? std::max(1, static_cast<int>(std::ceil(e.Longueur() * 1000 * (s1 - s0) / kPas))) : 1;
  for (int i = 0; i < n; ++i) {
    const auto p = e.En(s0 + (s1 - s0) * i / n), q = e.En(s0 + (s1 - s0) * (i + 1) / n);
    coupe(p[0] * 1000, p[1] * 1000, p[2] * 1000, q[0] * 1000, q[1] * 1000, q[2] * 1000);
  }
}

Rec Sommet(double t, const std::array<double, 3>& p, const Rec& modele) {
  Rec r = modele;
  r[0] = t, r[1] = p[0], r[2] = p[1], r[3] = p[2];
  if (t == 0) r[4] = r[5] = r[6] = r[7] = 0;
  return r;
}

// The level's clearance a stretch at z starts again from: over the level above, which cleared
// it, and no higher than where the path starts.
double Reprise(const std::vector<double>& niveaux, double z, double zHaut) {
  double dessus = zHaut;
  for (double n : niveaux)
    if (n > z + kNiveau) {
      dessus = n;
      break;
    }
  return std::min(zHaut, dessus + kGarde);
}

// The profile's own entry helix (its first record of that kind): what a stretch entered after it
// was left out comes down on, instead of plunging straight into the level's stock.
const Rec* HeliceDuProfil(const Profil& p) {
  for (const auto& r : p.recs)
    if (r[0] == 7 && std::fabs(r[4]) > 0 && std::hypot(r[1] - r[5], r[2] - r[6]) > 0) return &r;
  return nullptr;
}

// Down from `haut` (over the stretch's start, on its clearance) onto `depart` on a helix like the
// profile's, about a centre round the start where the held tool stands clear all along it: the
// records from haut (its own, a line across to the helix's top, the helix), the stretch's first
// vertex to follow. False where none is clear, or the descent is none.
bool DescenteEnHelice(std::vector<Rec>& out, const std::array<double, 3>& haut, const std::array<double, 3>& depart,
                      const Rec* helice, const Tenue& t, double surep) {
  const double dz = haut[2] - depart[2];
  if (!helice || dz <= kNiveau) return false;
  const Tenue tn = t.Neuf();
  const double r = std::hypot((*helice)[1] - (*helice)[5], (*helice)[2] - (*helice)[6]);
  const double pas = (*helice)[4], sens = pas > 0 ? 1 : -1;
  const double balayage = 2 * kPi * dz / std::fabs(pas);
  for (int k = 0; k < 16; ++k) {
    const double a = k * kPi / 8;
    const double cx = depart[0] - r * std::cos(a), cy = depart[1] - r * std::sin(a);
    const double a0 = a - sens * balayage;
    const std::array<double, 3> sommet{cx + r * std::cos(a0), cy + r * std::sin(a0), haut[2]};
    Rec h{7, sommet[0], sommet[1], sommet[2], pas, cx, cy, haut[2]};
    Rec fin{0, depart[0], depart[1], depart[2], 0, 0, 0, 0};
    if (!tn.Libre(haut, sommet) || Garder(Element(h, fin), tn) != Intervalles{{0, 1}}) continue;
    // The side allowance kept too: the same helix widened by it stands clear.
    const double re = r + surep;
    const Rec he{7, cx + re * std::cos(a0), cy + re * std::sin(a0), haut[2], pas, cx, cy, haut[2]};
    const Rec fe{0, cx + re * std::cos(a), cy + re * std::sin(a), depart[2], 0, 0, 0, 0};
    if (surep > 0 && Garder(Element(he, fe), Tenue{t.libre}) != Intervalles{{0, 1}}) continue;
    out.push_back(Sommet(0, haut, h));
    out.push_back(h);
    return true;
  }
  return false;
}

// How steeply a stretch's way in ramps down into its level's stock: 1 in 10.
constexpr double kPenteRampe = 0.1;

// Down from `haut` (over the start of the stretch of the straight level element e from s0 on,
// up to s1) into the level's own stock on a ramp along the stretch: straight down to the level
// above, which cleared the stock there, then down along the stretch at a slope of kPenteRampe
// to the level, to and fro where the stretch is shorter than the ramp (no leg shorter than the
// cutter's diameter), and back along it at the level to its start, where the stretch runs on.
// The points after `haut` (the ramp's top where it is below haut, the ends of its legs); false
// where the stretch is too short for a leg or the tool, as held, does not stand clear along it,
// or the level above did not clear the stock under it.
bool DescenteEnRampe(std::vector<std::array<double, 3>>& points, const std::array<double, 3>& haut, const Element& e,
                     double s0, double s1, const Tenue& t) {
  if (e.courbe || !e.Niveau() || !t.degage) return false;
  const auto depart = e.En(s0);
  const double zRampe = std::min(haut[2], t.Limite(depart[2]));
  const double dz = zRampe - depart[2];
  const double longueur = e.Longueur();
  if (!(dz > kNiveau) || !(longueur > 0)) return false;
  const double rampe = dz / kPenteRampe, place = (s1 - s0) * longueur;
  const double jambe = std::min(rampe, place);
  if (jambe < 2 * t.degage->Rayon()) return false;
  const int jambes = static_cast<int>(std::ceil(rampe / jambe - 1e-9));
  const double s = s0 + jambe / longueur;
  const Tenue tn = t.Neuf();
  const Rec modele{0, 0, 0, 0, 0, 0, 0, 0};
  std::array<double, 3> ici{depart[0], depart[1], zRampe};
  const bool descente = haut[2] > zRampe + kNiveau;
  // Straight down only over what the level above cut to it.
  if (descente && (!tn.Libre(haut, ici) || !t.degage->Libre(haut, ici, zRampe, false))) return false;
  std::vector<std::array<double, 3>> jambesFaites;
  for (int j = 1; j <= jambes; ++j) {
    auto q = e.En(j % 2 ? s : s0);
    q[2] = j == jambes ? depart[2] : zRampe - dz * j / jambes;
    // Each leg takes the level's own pass, from the level above down: held to what that level
    // cleared, whatever depth the leg ends at.
    if (Garder(Element(Sommet(0, ici, modele), Sommet(0, q, modele)), tn, depart[2]) != Intervalles{{0, 1}})
      return false;
    jambesFaites.push_back(q);
    ici = q;
  }
  if (jambes % 2 && Garder(Element(Sommet(0, ici, modele), Sommet(0, depart, modele)), tn) != Intervalles{{0, 1}})
    return false;
  if (descente) points.push_back({depart[0], depart[1], zRampe});
  // The last leg ends at the stretch's start itself: the stretch runs on from there.
  if (jambes % 2 == 0) jambesFaites.pop_back();
  points.insert(points.end(), jambesFaites.begin(), jambesFaites.end());
  return true;
}

// Where the passes left out lie (their tool centres, metres), and their levels.
struct Zone {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  double z0 = x0, z1 = -x0;
  void Ajouter(const Element& e, double s0, double s1) {
    for (double s : {s0, (s0 + s1) / 2, s1}) {
      const auto p = e.En(s);
      x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
      z0 = std::min(z0, p[2]), z1 = std::max(z1, p[2]);
    }
  }
  bool Vide() const { return !std::isfinite(x0); }
};

struct Bilan {
  double zFond = std::numeric_limits<double>::infinity();
  double total = 0, gardee = 0;
  bool coupee = false;
  // At the floor's level; on the levels above.
  Zone fond, dessus;
  void Laisse(const Element& e, double s0, double s1) {
    coupee = true;
    if (!e.Niveau()) return;
    (std::fabs((*e.a)[3] - zFond) > kNiveau ? dessus : fond).Ajouter(e, s0, s1);
  }
};

void Ecrire(const std::vector<Profil>& ps, rt::ValueCollection& c) {
  c.Clear();
  for (const auto& p : ps) {
    c.Append(p.marqueur.data(), 8);
    for (const auto& r : p.recs) c.Append(r.data(), 8);
  }
}

std::vector<double> Niveaux(const std::vector<Profil>& ps, double& zHaut) {
  std::vector<double> niveaux;
  zHaut = -std::numeric_limits<double>::infinity();
  for (const auto& p : ps)
    for (size_t k = 0; k < p.recs.size(); ++k) {
      if (p.recs[k][0] <= -2) continue;
      zHaut = std::max(zHaut, p.recs[k][3]);
      if (k + 1 < p.recs.size() && p.recs[k + 1][0] > -2 && Element(p.recs[k], p.recs[k + 1]).Niveau()) {
        const double z = p.recs[k][3];
        if (std::none_of(niveaux.begin(), niveaux.end(), [z](double n) { return std::fabs(n - z) < kNiveau; }))
          niveaux.push_back(z);
      }
    }
  std::sort(niveaux.begin(), niveaux.end());
  return niveaux;
}

// The height (m) of the move across from a (the end of a stretch kept) to b (the start of the
// next): the lowest among their own levels, the levels above and the path's top at which the
// held tool stands clear all along it, taken a clearance over a level it is not on; NaN when
// none.
double Liaison(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::vector<double>& niveaux,
               double zHaut, const Tenue& t) {
  const double bas = std::max(a[2], b[2]) - kNiveau;
  std::vector<double> hauteurs{std::max(a[2], b[2])};
  for (double n : niveaux)
    if (n > bas) hauteurs.push_back(n);
  hauteurs.push_back(zHaut);
  std::sort(hauteurs.begin(), hauteurs.end());
  const Tenue tenu{t.libre};
  for (double z : hauteurs) {
    if (!tenu.Libre({a[0], a[1], z}, {b[0], b[1], z})) continue;
    // On the level of both ends, across it (a pass of its stock); else over what that level cut,
    // where the moves kept before left nothing above the tip.
    const bool surNiveau = std::fabs(z - a[2]) < kNiveau && std::fabs(z - b[2]) < kNiveau;
    const double h = surNiveau ? z : std::max(std::min(zHaut, z + kGarde), std::max(a[2], b[2]));
    if (!t.Neuf().Stock({a[0], a[1], h}, {b[0], b[1], h}, h)) continue;
    return h;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// The element's stretch s0..s1 cut, on the path kept or on the strategy's.
void Tracer(Degage& d, const Element& e, double s0, double s1, Degage::Chemin chemin) {
  const int n = e.courbe ? std::max(1, static_cast<int>(std::ceil(e.Longueur() * 1000 * (s1 - s0) / kPas))) : 1;
  for (int i = 0; i < n; ++i) d.Couper(e.En(s0 + (s1 - s0) * i / n), e.En(s0 + (s1 - s0) * (i + 1) / n), chemin);
}

// A clearing: its level moves kept where the held tool stands clear, the rest left out; with
// `degage`, every move held against the stock the moves kept before it leave, as it goes.
// `entreeDouce`: the operation enters the stock by a ramp or a helix, never straight.
std::vector<Profil> CouperPasses(const std::vector<Profil>& ps, const Tenue& t, Degage* degage,
                                 const CoupeGardee& coupe, Bilan& b, double surep, bool entreeDouce) {
  const auto& niveaux = t.niveaux;
  const double zHaut = t.zHaut;
  std::vector<Profil> sortie;
  // A move kept: the stock the held tool meets lowered along it, and the path's own.
  // `aussiPrevu`: the strategy's own move, kept whole and traced on both paths at once.
  auto couper = [&](const Element& e, double s0, double s1, bool aussiPrevu = false) {
    Couper(e, s0, s1, coupe);
    if (degage) Tracer(*degage, e, s0, s1, aussiPrevu ? Degage::Chemin::lesDeux : Degage::Chemin::garde);
  };
  for (size_t n = 0; n < ps.size(); ++n) {
    const Profil& p = ps[n];
    if (AvancementSuivi()) Avancer("Passe " + std::to_string(n + 1) + " / " + std::to_string(ps.size()));
    const Rec* helice = HeliceDuProfil(p);
    // The stretch being kept, or left out from its entry on; its last piece kept so far.
    bool ouverte = false, laissee = false, dernier = false;
    size_t kDernier = 0;
    double sDernier = 0;
    // The end of a stretch: what follows joins it, or the coder rises from it.
    auto fermer = [&] {
      if (ouverte && !laissee && dernier) {
        const bool auBout = sDernier >= 1 && kDernier + 2 == p.recs.size();
        const Element ef(p.recs[kDernier], p.recs[kDernier + 1]);
        sortie.back().recs.push_back(auBout ? p.recs[kDernier + 1]
                                            : Sommet(0, ef.En(sDernier), p.recs[kDernier + 1]));
      }
      ouverte = laissee = dernier = false;
    };
    // Onto a stretch from element k at s0: false where it is left out.
    auto entrer = [&](size_t k, double s0, double s1) {
      const Element e0(p.recs[k], p.recs[k + 1]);
      const auto depart = e0.En(s0);
      // Where the stock is held, under a level above: into what no move kept has cut of this
      // level's stock only on a helix or a ramp, never straight down a whole pass into it.
      const bool sousUnNiveau = t.degage && t.Limite(depart[2]) < zHaut - kNiveau;
      auto dansSonBrut = [&](const std::array<double, 3>& dessus) {
        return sousUnNiveau && dessus[2] > depart[2] + kNiveau && !t.degage->Libre(dessus, depart, depart[2], false);
      };
      // The profile's own start, which the coder comes straight down onto from its clearance: only
      // where nothing the moves kept left stands over it but what the strategy's path left there.
      const bool debut = k == 0 && s0 == 0 && (!t.degage || t.degage->Libre(depart, depart, depart[2], true));
      if (debut || sortie.empty()) {
        sortie.push_back({p.marqueur, {}});
        if (debut) return true;
        // Onto the level from its clearance over the level above, which cleared it.
        const double zc = Reprise(niveaux, depart[2], zHaut);
        if (!(zc > depart[2] + kNiveau)) return true;
        auto& recs = sortie.back().recs;
        const std::array<double, 3> haut{depart[0], depart[1], zc};
        // Into the level's stock on the profile's helix where the tool as held turns one.
        if (DescenteEnHelice(recs, haut, depart, helice, t, surep)) {
          couper(Element(recs[recs.size() - 2], recs.back()), 0, 1);
          couper(Element(recs.back(), Sommet(0, depart, p.recs[k])), 0, 1);
          return true;
        }
        // A cutter does not plunge straight into the stock: straight down only where the profile
        // turns no helix, over what the levels above cleared. Where the stock is held, under a
        // level above, into this level's own stock down a ramp along the stretch; where none
        // fits, an operation that enters by a ramp or a helix leaves the stretch out.
        std::vector<std::array<double, 3>> rampe;
        if (!helice && dansSonBrut(haut) && !DescenteEnRampe(rampe, haut, e0, s0, s1, t) && entreeDouce) {
          sortie.pop_back();
          return false;
        }
        if (!rampe.empty()) {
          recs.push_back(Sommet(0, haut, p.recs[k]));
          for (const auto& r : rampe) {
            couper(Element(recs.back(), Sommet(0, r, p.recs[k])), 0, 1);
            recs.push_back(Sommet(0, r, p.recs[k]));
          }
          couper(Element(recs.back(), Sommet(0, depart, p.recs[k])), 0, 1);
          return true;
        }
        if (helice || !t.Neuf().Stock(haut, depart, depart[2])) {
          sortie.pop_back();
          return false;
        }
        recs.push_back(Sommet(0, haut, p.recs[k]));
        couper(Element(recs.back(), Sommet(0, depart, p.recs[k])), 0, 1);
        return true;
      }
      // Joined to what was kept before it, where the held tool stands clear: at the lowest level
      // over which the move across is clear (what that level cut lies under it), up from the
      // stretch's end and down onto the next; none: the stretch is left out too.
      auto& q = sortie.back();
      const Rec der = q.recs.back();
      const std::array<double, 3> a{der[1], der[2], der[3]};
      const double h = Liaison(a, depart, niveaux, zHaut, t);
      if (std::isnan(h)) return false;
      // Down from over a level above into this level's stock: on the profile's helix where the
      // tool as held turns one, not straight; where none turns, the stretch is left out. Straight
      // down from a level only over what the levels above cleared.
      const std::array<double, 3> dessus{depart[0], depart[1], h};
      // Where the stock is held, into it wherever what the moves kept left stands over the level
      // there; else from over a level above, not on one (which cleared it).
      const bool dansLeBrut =
          h > depart[2] + kNiveau &&
          (t.degage ? !t.degage->Libre(dessus, depart, depart[2], false)
                    : Reprise(niveaux, depart[2], zHaut) > depart[2] + kNiveau &&
                          !std::any_of(niveaux.begin(), niveaux.end(), [&](double n) { return std::fabs(n - h) < kNiveau; }));
      // Where the stock is held and the operation enters it by a ramp or a helix, a cutter goes
      // into none straight under a level above, helix or not in the profile (the first level's
      // stock is the strategy's to know).
      std::vector<Rec> hel;
      std::vector<std::array<double, 3>> rampe;
      if (dansLeBrut && !DescenteEnHelice(hel, dessus, depart, helice, t, surep)) {
        if (helice) return false;
        // Under a level above, into the level's own stock down a ramp along the stretch; where
        // none fits, an operation that enters by a ramp or a helix leaves the stretch out, one
        // that enters straight comes straight down over what the level above cleared.
        if (dansSonBrut(dessus) && !DescenteEnRampe(rampe, dessus, e0, s0, s1, t) && entreeDouce) return false;
      }
      if (hel.empty() && rampe.empty() && h > depart[2] + kNiveau && !t.Neuf().Stock(dessus, depart, depart[2]) &&
          !DescenteEnHelice(hel, dessus, depart, helice, t, surep))
        return false;
      std::vector<std::array<double, 3>> liaison;
      if (h > a[2] + kNiveau) liaison.push_back({a[0], a[1], h});
      if (h > depart[2] + kNiveau) liaison.push_back(dessus);
      liaison.insert(liaison.end(), rampe.begin(), rampe.end());
      std::array<double, 3> ici = a;
      for (const auto& l : liaison) {
        q.recs.back()[0] = 0;
        q.recs.push_back(Sommet(0, l, der));
        couper(Element(Sommet(0, ici, der), Sommet(0, l, der)), 0, 1);
        ici = l;
      }
      q.recs.back()[0] = 0;
      if (!hel.empty()) {
        q.recs.back() = hel[0];
        q.recs.push_back(hel[1]);
        couper(Element(hel[0], hel[1]), 0, 1);
        couper(Element(hel[1], Sommet(0, depart, der)), 0, 1);
      } else {
        couper(Element(Sommet(0, ici, der), Sommet(0, depart, der)), 0, 1);
      }
      return true;
    };
    for (size_t k = 0; k + 1 < p.recs.size(); ++k) {
      if (p.recs[k][0] <= -2 || p.recs[k + 1][0] <= -2) {
        fermer();
        continue;
      }
      const Element e(p.recs[k], p.recs[k + 1]);
      const Intervalles gardes = Garder(e, t);
      const bool fond = e.Niveau() && std::fabs((*e.a)[3] - b.zFond) < kNiveau;
      if (fond) b.total += e.Longueur();
      double avant = 0;
      // The strategy's move traced on its path with the path kept's, when it is kept whole.
      bool traceeDeux = false;
      for (const auto& [s0, s1] : gardes) {
        if (s0 > avant) b.Laisse(e, avant, s0);
        double debut = s0;
        if (!(ouverte && s0 == 0)) {
          fermer();
          ouverte = true;
          // Where the stretch starts at the edge of what the levels above cleared (the held tool
          // stands clear before it) and no way in fits there (a helix turns within what they
          // cleared, which the stretch just reaches), a little further along it.
          bool entre = entrer(k, s0, s1);
          const double pas = kGlissement / 1000 / std::max(e.Longueur(), 1e-9);
          const bool auBordDuDegage =
              !entre && t.degage && e.Niveau() && s0 > 0 && Tenue{t.libre}.Libre(e.En(std::max(0.0, s0 - pas)), e.En(s0));
          for (int j = 1; !entre && auBordDuDegage && j <= kGlissements && s0 + j * pas < s1; ++j)
            if ((entre = entrer(k, s0 + j * pas, s1))) debut = s0 + j * pas;
          laissee = !entre;
          if (debut > s0) b.Laisse(e, s0, debut);
        }
        if (laissee) {
          b.Laisse(e, s0, s1);
        } else {
          // What the stretch cuts is told once it is kept: the moves after it are held against
          // the stock it leaves.
          auto& q = sortie.back();
          q.recs.push_back(debut == 0 ? p.recs[k] : Sommet(p.recs[k][0], e.En(debut), p.recs[k]));
          // What is kept of an arc too short to be written one is a line.
          if (e.courbe && (s1 - debut) * e.Longueur() * 1000 < 10 * kCourt) q.recs.back()[0] = 0;
          // Nothing reads the stock between this move's trace and the strategy's of it.
          traceeDeux = debut == 0 && s1 >= 1 && gardes.size() == 1;
          couper(e, debut, s1, traceeDeux);
          if (fond) b.gardee += e.Longueur() * (s1 - debut);
          dernier = true, kDernier = k, sDernier = s1;
        }
        if (s1 < 1) fermer();
        avant = s1;
      }
      if (avant < 1) {
        b.Laisse(e, avant, 1);
        fermer();
      }
      // The strategy's path went this way whatever was kept of it.
      if (degage && !traceeDeux) Tracer(*degage, e, 0, 1, Degage::Chemin::strategie);
    }
    fermer();
  }
  // Profiles of a single point (a stretch whose moves were all left out) say nothing.
  sortie.erase(std::remove_if(sortie.begin(), sortie.end(), [](const Profil& q) { return q.recs.size() < 2; }),
               sortie.end());
  return sortie;
}

// Whether every move of the profile stands clear.
bool ProfilLibre(const Profil& p, const Tenue& t) {
  for (size_t k = 0; k + 1 < p.recs.size(); ++k)
    if (p.recs[k][0] > -2 && p.recs[k + 1][0] > -2 && Garder(Element(p.recs[k], p.recs[k + 1]), t) != Intervalles{{0, 1}})
      return false;
  return true;
}

// The ring a contour's profile runs on its own level (its lowest), its leads left aside: its level
// moves from the first point it comes back to, to its last coming back there; every element's
// ends and its arcs every few degrees (metres). Empty when it closes on no point.
// A profile's own level: its lowest point (metres; infinity when it has none).
double NiveauDuProfil(const Profil& p) {
  double z = std::numeric_limits<double>::infinity();
  for (const auto& r : p.recs)
    if (r[0] > -2) z = std::min(z, r[3]);
  return z;
}

std::vector<std::array<double, 2>> Anneau(const Profil& p) {
  const double z = NiveauDuProfil(p);
  std::vector<size_t> elements;
  for (size_t k = 0; k + 1 < p.recs.size(); ++k)
    if (p.recs[k][0] > -2 && p.recs[k + 1][0] > -2 && Element(p.recs[k], p.recs[k + 1]).Niveau() &&
        std::fabs(p.recs[k][3] - z) < kNiveau)
      elements.push_back(k);
  auto pareil = [&](size_t a, size_t b) {
    return std::hypot(p.recs[a][1] - p.recs[b][1], p.recs[a][2] - p.recs[b][2]) < 1e-7;
  };
  // The elements from the one starting at the ring's point to the one ending on it.
  size_t debut = 0, fin = 0;
  for (size_t i = 0; i < elements.size() && fin == 0; ++i)
    for (size_t j = elements.size(); j-- > i;)
      if (pareil(elements[i], elements[j] + 1)) {
        debut = i, fin = j + 1;
        break;
      }
  std::vector<std::array<double, 2>> a;
  for (size_t i = debut; i < fin; ++i) {
    const Element e(p.recs[elements[i]], p.recs[elements[i] + 1]);
    const int n = e.courbe ? std::max(1, static_cast<int>(std::ceil(std::fabs(e.balayage) / (kPi / 36)))) : 1;
    for (int j = 0; j < n; ++j) {
      const auto q = e.En(static_cast<double>(j) / n);
      a.push_back({q[0], q[1]});
    }
  }
  return a;
}

// How far the point (x, y) stands out of the closed ring `a` (metres): 0 within it.
double HorsDeLAnneau(const std::vector<std::array<double, 2>>& a, double x, double y) {
  if (a.size() < 3) return 0;
  bool dedans = false;
  double d = std::numeric_limits<double>::infinity();
  for (size_t k = 0, j = a.size() - 1; k < a.size(); j = k++) {
    const auto& p = a[j];
    const auto& q = a[k];
    if ((q[1] > y) != (p[1] > y) && x < (p[0] - q[0]) * (y - q[1]) / (p[1] - q[1]) + q[0]) dedans = !dedans;
    const double ux = p[0] - q[0], uy = p[1] - q[1], l2 = ux * ux + uy * uy;
    const double s = l2 > 0 ? std::clamp(((x - q[0]) * ux + (y - q[1]) * uy) / l2, 0.0, 1.0) : 0;
    d = std::min(d, std::hypot(x - q[0] - s * ux, y - q[1] - s * uy));
  }
  return dedans ? 0 : d;
}

// How far the ring of profile `p` steps out of the ring of `dessus` (metres).
double DepasseLAnneau(const Profil& p, const std::vector<std::array<double, 2>>& dessus) {
  double d = 0;
  for (const auto& q : Anneau(p)) d = std::max(d, HorsDeLAnneau(dessus, q[0], q[1]));
  return d;
}

// mm to a tenth, as a user reads it.
std::string AuDixieme(double mm) {
  const long d = std::lround(mm * 10);
  return std::to_string(d / 10) + "," + std::to_string(std::labs(d % 10));
}

// The contour computed again with its allowance widened, by widenings (mm, one per wall): both
// paths as profiles.
struct Elargis {
  const ContourElargi& elargi;
  size_t profils = 0;
  // How many widenings a computation takes: one per wall, one for all when the walls are not known.
  size_t parois = 1;
  // Computations made (not those found again).
  int calculs = 0;
  // The operation's own side allowance (mm).
  double surep = 0;
  std::map<Elargissements, std::optional<std::pair<std::vector<Profil>, std::vector<Profil>>>> faits;
  const std::pair<std::vector<Profil>, std::vector<Profil>>* A(const Elargissements& w) {
    auto it = faits.find(w);
    if (it == faits.end()) {
      const double plusLarge = *std::max_element(w.begin(), w.end());
      if (AvancementSuivi()) Avancer("Contour écarté de " + AuDixieme(plusLarge) + " mm");
      ++calculs;
      std::optional<std::pair<std::vector<Profil>, std::vector<Profil>>> r;
      rt::ValueCollection c1, c2;
      bool l1 = false, l2 = false;
      if (elargi.calcul(w, c1, c2)) {
        auto p1 = Profils(c1, l1);
        auto p2 = Profils(c2, l2);
        // Read profile for profile against the path the operation has.
        if (l1 && l2 && p1.size() == profils && p2.size() == profils) r.emplace(std::move(p1), std::move(p2));
      }
      it = faits.emplace(w, std::move(r)).first;
    }
    return it->second ? &*it->second : nullptr;
  }
  // The same widening along every wall.
  Elargissements Partout(double w) const { return Elargissements(parois, w); }
  const std::pair<std::vector<Profil>, std::vector<Profil>>* A(double w) { return A(Partout(w)); }
};

constexpr double kAuDixieme = 0.1;
// The tenth of a millimetre at or above the mm given.
double DixiemeAuDessus(double mm) { return std::ceil(mm * 10 - 1e-6) / 10; }

// The least widening (mm, to a tenth) at which profile i of the centre's path stands clear; 0
// when none up to a few times the holder's width does.
double Elargissement(Elargis& e, size_t i, const Tenue& t) {
  constexpr double kPlusLarge = 128;
  auto libre = [&](double w) {
    const auto* p = e.A(w);
    return p && ProfilLibre(p->second[i], t);
  };
  double dedans = 0, dehors = 1;
  while (dehors <= kPlusLarge && !libre(dehors)) dedans = dehors, dehors *= 2;
  if (dehors > kPlusLarge) return 0;
  while (dehors - dedans > kAuDixieme) {
    const double m = std::ceil((dedans + dehors) / 2 * 10) / 10;
    if (m >= dehors) break;
    if (libre(m)) dehors = m;
    else dedans = m;
  }
  return dehors;
}

// Computations of a contour widened wall by wall that one operation may make: beyond, its levels
// are run off all their walls by one widening.
constexpr int kCalculsParParoi = 240;

// How far the point (x, y) stands off the wall p (metres): off a line's segment; within an arc's
// sweep off its circle, beyond it off its nearer end.
double DistanceALaParoi(const ParoiDuContour& p, double x, double y) {
  if (p.sens == 0) {
    const double dx = p.x1 - p.x0, dy = p.y1 - p.y0, l2 = dx * dx + dy * dy;
    const double s = l2 > 0 ? std::clamp(((x - p.x0) * dx + (y - p.y0) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(x - p.x0 - s * dx, y - p.y0 - s * dy);
  }
  const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
  auto angle = [&](double ax, double ay) {
    double a = p.sens * (std::atan2(ay - p.cy, ax - p.cx) - std::atan2(p.y0 - p.cy, p.x0 - p.cx));
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    return a;
  };
  if (angle(x, y) <= angle(p.x1, p.y1)) return std::fabs(std::hypot(x - p.cx, y - p.cy) - r);
  return std::min(std::hypot(x - p.x0, y - p.y0), std::hypot(x - p.x1, y - p.y1));
}

// Whether the contour's path, on its own level, comes within d (metres) of the wall p: the wall is
// run. Each element is read at its ends and three points between, which lie at one distance from
// a wall it runs along.
bool Longe(const Profil& contour, const ParoiDuContour& p, double d) {
  const double z = NiveauDuProfil(contour);
  auto distance = [&](double x, double y) { return DistanceALaParoi(p, x, y); };
  for (size_t k = 0; k + 1 < contour.recs.size(); ++k) {
    if (contour.recs[k][0] <= -2 || contour.recs[k + 1][0] <= -2) continue;
    const Element el(contour.recs[k], contour.recs[k + 1]);
    if (!el.Niveau() || std::fabs(contour.recs[k][3] - z) >= kNiveau) continue;
    for (const double s : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const auto q = el.En(s);
      if (distance(q[0], q[1]) <= d) return true;
    }
  }
  return false;
}

// Metres: how near the contour's path is read as running at its distance from a wall.
constexpr double kSurLaParoi = 2e-5;

// The runs of walls (numbered as in `suite`) beside which the held tool does not stand clear with
// profile i of the centre's path run a tenth nearer than `w` along every wall: the positions its
// moves are not kept at, each read against the wall nearest it; one as near another run's wall
// (within a millimetre: at a corner between them) tells neither. Lowered on its own, such a run
// meets what the tool meets there; the others may stand clear nearer. So too a run with a wall
// the contour does not run along there. Empty when that profile cannot be had.
std::vector<bool> SuitesRetenues(Elargis& e, size_t i, const Tenue& t, double w, const std::vector<size_t>& suite,
                                 size_t suites) {
  constexpr double kAuCoin = 1e-3;
  if (w < kAuDixieme - 1e-9) return {};
  const auto* moins = e.A(std::round((w - kAuDixieme) * 10) / 10);
  if (!moins || i >= moins->second.size()) return {};
  std::vector<bool> retenues(suites, false);
  // A wall the contour does not run along there, a tenth nearer than w: lowered on its own, its run
  // would not either.
  for (size_t j = 0; j < e.elargi.parois.size(); ++j)
    if (!Longe(moins->first[i], e.elargi.parois[j], (e.surep + w - kAuDixieme) / 1000 + kSurLaParoi))
      retenues[suite[j]] = true;
  auto lire = [&](const std::array<double, 3>& q) {
    std::vector<double> d(e.elargi.parois.size());
    for (size_t j = 0; j < d.size(); ++j) d[j] = DistanceALaParoi(e.elargi.parois[j], q[0], q[1]);
    const double plusPres = *std::min_element(d.begin(), d.end());
    size_t pres = d.size();
    for (size_t j = 0; j < d.size(); ++j)
      if (d[j] == plusPres) pres = j;
    for (size_t j = 0; j < d.size(); ++j)
      if (suite[j] != suite[pres] && d[j] <= plusPres + kAuCoin) return;
    retenues[suite[pres]] = true;
  };
  const Profil& p = moins->second[i];
  for (size_t k = 0; k + 1 < p.recs.size(); ++k) {
    if (p.recs[k][0] <= -2 || p.recs[k + 1][0] <= -2) continue;
    const Element el(p.recs[k], p.recs[k + 1]);
    const Intervalles gardes = Garder(el, t);
    // The stretches not kept: between the ones kept, and before the first and after the last.
    double debut = 0;
    auto laisse = [&](double a, double b) {
      if (b - a < 1e-9) return;
      for (const double u : {a, (a + b) / 2, b}) lire(el.En(u));
    };
    for (const auto& g : gardes) {
      laisse(debut, g.first);
      debut = std::max(debut, g.second);
    }
    laisse(debut, 1);
  }
  return retenues;
}

// Each wall's own widening for profile i of the centre's path (mm, to a tenth), `w` the least that
// keeps it clear along every wall at once: each run of walls (SuitesDeParois) lowered from w, the
// others at w, to the least at which the profile stands clear (a run beside which the tool is not
// clear a tenth nearer along every wall stays at w, unsought); then all together. Walls sharing a
// corner may not stand clear lowered together (the holder between them): they are then lowered one
// after another, each kept lowered only where the profile stands clear. A widening counts only
// where the contour still runs along every wall it ran along at w, and along the walls lowered, at
// their widenings (the contour's end drawn back past a wall leaves that wall, clear or not).
Elargissements ParParoi(Elargis& e, size_t i, const Tenue& t, double w) {
  const Elargissements partout = e.Partout(w);
  if (e.parois < 2 || e.elargi.parois.size() != e.parois) return partout;
  const std::vector<size_t> suite = SuitesDeParois(e.elargi.parois);
  const size_t suites = *std::max_element(suite.begin(), suite.end()) + 1;
  if (suites < 2) return partout;
  const auto* tous = e.A(partout);
  if (!tous) return partout;
  auto distance = [&](double wj) { return (e.surep + wj) / 1000 + kSurLaParoi; };
  std::vector<bool> suivies(e.parois);
  for (size_t j = 0; j < e.parois; ++j) suivies[j] = Longe(tous->first[i], e.elargi.parois[j], distance(w));
  auto libre = [&](const Elargissements& v) {
    const auto* p = e.A(v);
    if (!p || !ProfilLibre(p->second[i], t)) return false;
    for (size_t j = 0; j < e.parois; ++j)
      if ((suivies[j] || v[j] < w) && !Longe(p->first[i], e.elargi.parois[j], distance(v[j]))) return false;
    return true;
  };
  // Run s of the walls set to x.
  auto poser = [&](Elargissements& v, size_t s, double x) {
    for (size_t j = 0; j < e.parois; ++j)
      if (suite[j] == s) v[j] = x;
  };
  std::vector<double> moindres(suites, w);
  // Runs beside which the tool stands clear no nearer along every wall are not sought: they stay at w.
  const std::vector<bool> retenues = SuitesRetenues(e, i, t, w, suite, suites);
  auto selon = [&](const std::vector<double>& parSuite) {
    Elargissements v = partout;
    for (size_t s = 0; s < suites; ++s) poser(v, s, parSuite[s]);
    return v;
  };
  for (size_t s = 0; s < suites && e.calculs < kCalculsParParoi; ++s) {
    if (!retenues.empty() && retenues[s]) continue;
    // Nearer by a tenth, then by twice as much each time, to the first not clear or none at all
    // (most runs stand clear no nearer, or nearer by little); then halved between.
    Elargissements v = partout;
    double dedans = -1, dehors = w;
    for (double pas = kAuDixieme; dehors > 0 && e.calculs < kCalculsParParoi; pas *= 2) {
      const double m = std::max(0.0, std::round((dehors - pas) * 10) / 10);
      poser(v, s, m);
      if (!libre(v)) {
        dedans = m;
        break;
      }
      dehors = m;
    }
    moindres[s] = dehors;
    if (dedans < 0) continue;
    while (dehors - dedans > kAuDixieme + 1e-9 && e.calculs < kCalculsParParoi) {
      const double m = DixiemeAuDessus((dedans + dehors) / 2);
      if (m >= dehors) break;
      poser(v, s, m);
      (libre(v) ? dehors : dedans) = m;
    }
    moindres[s] = dehors;
  }
  const Elargissements ensemble = selon(moindres);
  if (ensemble == partout || libre(ensemble)) return ensemble;
  Elargissements v = partout;
  for (size_t s = 0; s < suites && e.calculs < kCalculsParParoi; ++s) {
    if (!(moindres[s] < w)) continue;
    poser(v, s, moindres[s]);
    if (!libre(v)) poser(v, s, w);
  }
  return v;
}

double PlusLarge(const Elargissements& w) { return w.empty() ? 0 : *std::max_element(w.begin(), w.end()); }
// Whether the widening is one along every wall.
bool Uniforme(const Elargissements& w) { return w.empty() || *std::min_element(w.begin(), w.end()) == PlusLarge(w); }

// A contour under compensation: each profile of the centre's path kept whole, or run at the
// least widened allowance that holds it clear, or left out; the contour's own with it.
void GarderProfils(std::vector<Profil>& contour, std::vector<Profil>& centre, const Tenue& t, const CoupeGardee& coupe,
                   const ContourElargi& elargi, Bilan& b, double& bande, PorteeCoupee& r,
                   Elargissements& parParoi, double surep) {
  Elargis e{elargi, centre.size(), std::max<size_t>(1, elargi.parois.size()), 0, surep, {}};
  parParoi.assign(e.parois, 0);
  // Metres: how near the last profile's end the coder runs the next one on from it.
  constexpr double kReprise = 0.1e-3;
  std::vector<Profil> gardes, gardes2;
  // Under its walls' stock, a level run further off them than the level above (widened) meets
  // what that level left beyond its own ring, the whole height above: it is run no further out
  // than that ring, five hundredths aside (the check lets the flutes' side take a sliver of
  // three tenths). Read where each level has one profile of its own (no island).
  constexpr double kHorsDuDessus = 0.05e-3;
  std::map<long, int> parNiveau;
  auto niveauDe = [](const Profil& p) {
    const double z = NiveauDuProfil(p);
    return std::isfinite(z) ? std::lround(z / kNiveau) : std::numeric_limits<long>::min();
  };
  for (const auto& p : centre) ++parNiveau[niveauDe(p)];
  double wDessus = 0;
  Elargissements WDessus;
  long niveauDessus = std::numeric_limits<long>::min();
  bool horsDesParois = false;
  for (size_t i = 0; i < centre.size(); ++i) {
    if (AvancementSuivi()) Avancer("Passe " + std::to_string(i + 1) + " / " + std::to_string(centre.size()));
    const Profil* p = &centre[i];
    const Profil* q = &contour[i];
    bool libre = ProfilLibre(*p, t);
    double w = 0;
    // The widening along each wall (empty: none).
    Elargissements W;
    auto prendre = [&](const Elargissements& v) {
      const auto* r = e.A(v);
      q = &r->first[i];
      p = &r->second[i];
      W = v;
      w = PlusLarge(v);
    };
    // The least widening that keeps it clear along every wall at once.
    double wPartout = 0;
    if (!libre && elargi && (w = Elargissement(e, i, t)) > 0) {
      wPartout = w;
      Elargissements v = ParParoi(e, i, t, w);
      if (!(PlusLarge(v) > 0) || !e.A(v)) v = e.Partout(w);
      prendre(v);
      libre = true;
    }
    const long niveau = niveauDe(centre[i]);
    if (libre && w > 0 && wDessus > 0 && !gardes2.empty() && parNiveau[niveau] == 1 &&
        parNiveau[niveauDessus] == 1 && niveau < niveauDessus) {
      // The least widening to the tenth that keeps it clear and within that ring: sought between
      // its own and its own plus how far it steps out (which a corner's step out overstates).
      const auto dessus = Anneau(gardes2.back());
      double hors = DepasseLAnneau(*p, dessus);
      // The ring is sought first as for one band along every wall, from the least that keeps it
      // clear so: walls brought nearer than it, out of the ring, are no measure of how far out.
      const Elargissements propres = W;
      const bool parParoi =
          hors > kHorsDuDessus && WDessus.size() == W.size() && !(Uniforme(W) && Uniforme(WDessus));
      if (hors > kHorsDuDessus && !Uniforme(W) && wPartout > 0 && e.A(wPartout)) {
        prendre(e.Partout(wPartout));
        hors = DepasseLAnneau(*p, dessus);
      }
      bool dansLAnneau = !(hors > kHorsDuDessus);
      if (!dansLAnneau) {
        auto convient = [&](double w2) {
          const auto* r = e.A(w2);
          return r && ProfilLibre(r->second[i], t) && !(DepasseLAnneau(r->second[i], dessus) > kHorsDuDessus);
        };
        double dedans = w, dehors = std::ceil((w + hors * 1000) * 10 - 1e-6) / 10;
        for (int k = 0; k < 3 && !convient(dehors); ++k) dedans = dehors, dehors = std::round(dehors * 10 + 10) / 10;
        if (convient(dehors)) {
          while (dehors - dedans > 0.1 + 1e-9) {
            const double m = std::ceil((dedans + dehors) / 2 * 10 - 1e-6) / 10;
            if (m >= dehors) break;
            (convient(m) ? dehors : dedans) = m;
          }
          prendre(e.Partout(dehors));
          dansLAnneau = true;
        }
      }
      // Then wall by wall, where either level stands off its walls by bands of their own: each no
      // nearer than the level above ran along it, nor further off than that one band.
      if (parParoi) {
        Elargissements v = propres;
        for (size_t j = 0; j < v.size(); ++j) {
          v[j] = std::max(v[j], WDessus[j]);
          if (dansLAnneau) v[j] = std::min(v[j], w);
        }
        const auto* r = v != W ? e.A(v) : nullptr;
        if (r && ProfilLibre(r->second[i], t) && !(DepasseLAnneau(r->second[i], dessus) > kHorsDuDessus)) {
          prendre(v);
        }
      }
    }
    // The coder runs a profile that starts within a tenth of a millimetre of where the last one
    // kept ended on from it, its compensation kept on: no re-entry, the control turning about the
    // start off the path. One that would start so near is run a tenth wider or more, clear of it.
    auto pres = [&](const Profil& a) {
      if (gardes.empty() || a.recs.empty()) return false;
      const auto& f = gardes.back().recs.back();
      const double d = std::hypot(a.recs[0][1] - f[1], a.recs[0][2] - f[2]);
      return d > 1e-6 && d <= kReprise;
    };
    if (libre && elargi && pres(*q))
      for (int k = 1; k <= 5; ++k) {
        Elargissements v = W.empty() ? e.Partout(0) : W;
        for (double& x : v) x = std::round(x * 10 + k) / 10;
        const auto* r = e.A(v);
        if (!r || !ProfilLibre(r->second[i], t) || pres(r->first[i])) continue;
        prendre(v);
        break;
      }
    if (w > 0) {
      bande = std::max(bande, w);
      for (size_t j = 0; j < W.size() && j < parParoi.size(); ++j) parParoi[j] = std::max(parParoi[j], W[j]);
    }
    // The walls finished from the top down to the first level run off them or left out.
    if (!libre || w > 0) {
      horsDesParois = true;
      if (libre) r.bandeMini = r.bandeMini > 0 ? std::min(r.bandeMini, w) : w;
    } else if (!horsDesParois) {
      r.zParoisFinies = static_cast<double>(niveau) * kNiveau * 1000;
    }
    // The floor's length of the profile as it was: kept, or left (its place the zone left).
    for (size_t k = 0; k + 1 < centre[i].recs.size(); ++k) {
      const auto& recs = centre[i].recs;
      if (recs[k][0] <= -2 || recs[k + 1][0] <= -2) continue;
      const Element el(recs[k], recs[k + 1]);
      const bool fond = el.Niveau() && std::fabs((*el.a)[3] - b.zFond) < kNiveau;
      if (fond) b.total += el.Longueur();
      if (libre && w == 0) {
        if (fond) b.gardee += el.Longueur();
      } else {
        b.Laisse(el, 0, 1);
      }
    }
    // The widened one runs along the floor too.
    if (w > 0)
      for (size_t k = 0; k + 1 < p->recs.size(); ++k) {
        if (p->recs[k][0] <= -2 || p->recs[k + 1][0] <= -2) continue;
        const Element el(p->recs[k], p->recs[k + 1]);
        if (el.Niveau() && std::fabs((*el.a)[3] - b.zFond) < kNiveau) b.gardee += el.Longueur();
      }
    if (!libre) continue;
    wDessus = w;
    WDessus = W;
    niveauDessus = niveau;
    for (size_t k = 0; k + 1 < p->recs.size(); ++k)
      if (p->recs[k][0] > -2 && p->recs[k + 1][0] > -2) Couper(Element(p->recs[k], p->recs[k + 1]), 0, 1, coupe);
    gardes.push_back(*q);
    gardes2.push_back(*p);
  }
  // A profile that no longer starts where the one kept before it ends is entered afresh: the
  // control starts its compensation on its first move, which must run across, not down. Its move
  // down onto the level is left out, its lead coming down instead from as high over the level as
  // the operation's first profile starts over its own.
  double garde = 0.001;
  if (!centre.empty() && centre.front().recs.size() >= 2) {
    const auto& r = centre.front().recs;
    if (std::hypot(r[1][1] - r[0][1], r[1][2] - r[0][2]) > kNiveau && r[0][3] > r[1][3]) garde = r[0][3] - r[1][3];
  }
  for (size_t i = 1; i < gardes2.size(); ++i) {
    const auto& avant = gardes2[i - 1].recs.back();
    auto& p = gardes2[i].recs;
    auto& q = gardes[i].recs;
    const bool suit = std::hypot(p[0][1] - avant[1], p[0][2] - avant[2]) < 1e-4 && std::fabs(p[0][3] - avant[3]) < 1e-4;
    if (suit || p.size() < 3 || q.size() < 3) continue;
    auto descente = [](const std::vector<Rec>& r) {
      return r[0][0] == 0 && std::hypot(r[1][1] - r[0][1], r[1][2] - r[0][2]) < kNiveau && r[1][3] < r[0][3] - kNiveau;
    };
    if (!descente(p) || !descente(q)) continue;
    for (auto* r : {&p, &q}) {
      r->erase(r->begin());
      (*r)[0][3] += garde;
    }
  }
  contour = std::move(gardes);
  centre = std::move(gardes2);
}

std::shared_ptr<LintraPath> Fil(std::vector<Profil>& ps, rt::Values& valeurs) {
  valeurs = rt::NewValues();
  Ecrire(ps, *valeurs);
  ClassGeom g;
  g.colGeom = valeurs;
  ClassTraj conv;
  return CheminDe(conv, g);
}

}  // namespace

bool CoupeeALaPortee(int t) { return t == 15 || t == 16 || (t >= 20 && t <= 23) || t == 25; }

PorteeCoupee CouperALaPortee(ModeleOperation& op, const TenuLibreLeLong& libre, const CoupeGardee& coupe,
                             const ContourElargi& elargi, double diametre) {
  PorteeCoupee r;
  if (!libre || op.Etat != 0 || !CoupeeALaPortee(op.Typoper) || !op.colTrajet || !op.colTrajet2) return r;
  const bool compense = op.Typoper == 15 || op.Typoper == 16 || op.Typoper == 25;
  bool lisible = false, lisible2 = false;
  auto ps = Profils(*op.colTrajet, lisible);
  auto centre = Profils(*op.colTrajet2, lisible2);
  if (!lisible || !lisible2 || (compense && ps.size() != centre.size())) return r;
  double zHaut = 0;
  const auto niveaux = Niveaux(compense ? centre : ps, zHaut);
  if (niveaux.empty()) return r;
  Tenue t{libre};
  Bilan b;
  b.zFond = niveaux.front();
  // A clearing is held against the stock its own moves kept leave, where the cutter is known.
  std::optional<Degage> degage;
  if (!compense && diametre > 0) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto& p : ps)
      for (const auto& r : p.recs) {
        if (r[0] <= -2) continue;
        const bool arc = r[0] == 1 || r[0] == -1 || r[0] == 7;
        const double ray = arc ? std::hypot(r[1] - r[5], r[2] - r[6]) : 0;
        const double cx = arc ? r[5] : r[1], cy = arc ? r[6] : r[2];
        x0 = std::min({x0, r[1], cx - ray}), x1 = std::max({x1, r[1], cx + ray});
        y0 = std::min({y0, r[2], cy - ray}), y1 = std::max({y1, r[2], cy + ray});
      }
    if (x0 <= x1 && y0 <= y1) {
      degage.emplace(x0, y0, x1, y1, diametre / 2000, zHaut);
      t.degage = &*degage;
    }
  }
  t.niveaux = niveaux;
  t.zHaut = zHaut;
  std::vector<Profil> coupes, coupes2;
  double bande = 0;
  Elargissements parParoi;
  if (compense) {
    coupes = ps;
    coupes2 = centre;
    GarderProfils(coupes, coupes2, t, coupe, elargi, b, bande, r, parParoi, op.SurepXY);
    if (!(bande > 0)) r.zParoisFinies = std::numeric_limits<double>::quiet_NaN();
  } else {
    coupes = CouperPasses(ps, t, degage ? &*degage : nullptr, coupe, b, std::max(0.0, op.SurepXY) / 1000,
                          op.Accostage == 1 || op.Accostage == 2);
    coupes2 = coupes;
  }
  // Nothing of the floor stands within the held tool's reach: the path stays whole, and its
  // check refuses it saying what stops the tool.
  // A contour's levels are its walls' too: those where the held tool stands clear are kept, the
  // floor's among the others or not, and those left are named.
  if (!b.coupee || !(b.total > 0) || coupes.empty() || (!compense && !(b.gardee > 1e-6))) return r;
  rt::Values v1, v2;
  auto f1 = Fil(coupes, v1);
  auto f2 = compense ? Fil(coupes2, v2) : f1;
  if (!compense) v2 = v1;
  if (!f1 || !f2) return r;
  op.colTrajet->Clear();
  op.colTrajet->Append(v1->raw().data(), v1->raw().size());
  op.colTrajet2->Clear();
  op.colTrajet2->Append(v2->raw().data(), v2->raw().size());
  op.FilTrajet = f1;
  op.FilTrajet2 = f2;
  r.coupee = true;
  r.zFond = b.zFond * 1000;
  r.gardee = std::min(1.0, b.gardee / b.total);
  r.bande = bande;
  // Walls run off by bands of their own: each named with its widest.
  if (bande > 0 && parParoi.size() == elargi.parois.size() && parParoi.size() > 1 &&
      std::any_of(parParoi.begin(), parParoi.end(), [&](double w) { return w != bande; }))
    for (size_t j = 0; j < parParoi.size(); ++j) {
      ParoiDuContour m = elargi.parois[j];
      for (double* v : {&m.x0, &m.y0, &m.x1, &m.y1, &m.cx, &m.cy}) *v *= 1000;
      r.parBande.push_back({m, parParoi[j]});
    }
  // Nothing of the floor's own passes left out: what the levels above left is named. A contour
  // that keeps none of its floor's level leaves its walls from the floor up to the highest level
  // left: named so, over the zone of every level left.
  Zone z = b.fond.Vide() ? b.dessus : b.fond;
  const bool mursLaisses = compense && !(b.gardee > 1e-6) && !b.dessus.Vide();
  if (mursLaisses) {
    z.x0 = std::min(z.x0, b.dessus.x0), z.y0 = std::min(z.y0, b.dessus.y0);
    z.x1 = std::max(z.x1, b.dessus.x1), z.y1 = std::max(z.y1, b.dessus.y1);
    z.z0 = std::min(z.z0, b.dessus.z0), z.z1 = std::max(z.z1, b.dessus.z1);
  }
  if (!z.Vide()) r.x0 = z.x0 * 1000, r.y0 = z.y0 * 1000, r.x1 = z.x1 * 1000, r.y1 = z.y1 * 1000;
  if ((b.fond.Vide() && !b.dessus.Vide()) || mursLaisses) {
    r.auDessus = true;
    r.zLaisseBas = z.z0 * 1000, r.zLaisseHaut = z.z1 * 1000;
  }
  return r;
}

}  // namespace vektrajet
