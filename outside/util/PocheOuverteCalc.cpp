#include "util/PocheOuverteCalc.h"

#include <algorithm>
#include <cmath>

#include "wire/LintraOffset.h"
#include "wire/offset_engine.h"

using namespace lintra::engine;

namespace {

constexpr double kJoin = 1e-6;
constexpr double kTour = 2 * 3.14159265358979323846;

struct Piece {
  Path path;
  bool opening = false;
};

double Dist(V2 a, V2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Chains the open pieces end to end into one closed boundary; false when they do not close.
bool Chain(std::vector<Piece> pieces, std::vector<Piece>& loop) {
  if (pieces.empty()) return false;
  loop.push_back(pieces.front());
  pieces.erase(pieces.begin());
  while (!pieces.empty()) {
    V2 end = loop.back().path.segs.back().b;
    bool found = false;
    for (size_t i = 0; i < pieces.size() && !found; ++i) {
      Piece p = pieces[i];
      if (Dist(p.path.segs.back().b, end) <= kJoin && Dist(p.path.segs.front().a, end) > kJoin)
        p.path = Reversed(p.path);
      if (Dist(p.path.segs.front().a, end) <= kJoin) {
        p.path.segs.front().a = end;
        loop.push_back(p);
        pieces.erase(pieces.begin() + static_cast<long>(i));
        found = true;
      }
    }
    if (!found) return false;
  }
  return Dist(loop.back().path.segs.back().b, loop.front().path.segs.front().a) <= kJoin;
}

}  // namespace

long PocheOuverteCalc::Calculer(const std::vector<double>& profils, double D, double surep,
                                double pas, double garde, double approche, double /*reserved*/) {
  trajet_.clear();
  for (double v : profils)
    if (!std::isfinite(v)) return 0;
  if (!(D > 0) || !std::isfinite(surep + pas + garde + approche) || !(pas > 0) || pas > 100) return 0;
  (void)garde;
  // Profiles of the array.
  std::vector<Piece> open, islands;
  std::vector<Path> openings;
  double z = 0;
  bool haveZ = false;
  size_t n = profils.size() / 8;
  for (size_t i = 0; i < n;) {
    const double* m = profils.data() + 8 * i;
    if (m[0] != -2 && m[0] != -4) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && profils[8 * j] != -2 && profils[8 * j] != -4) ++j;
    if (j - i >= 3) {
      Path p = PathOfRecords(profils.data() + 8 * (i + 1), 8 * (j - i - 1));
      if (!haveZ) {
        z = profils[8 * (i + 1) + 3];
        haveZ = true;
      }
      Piece pc{p, m[2] == 5};
      if (pc.opening) openings.push_back(p);
      if (p.closed && !pc.opening) islands.push_back(pc);
      else open.push_back(pc);
    }
    i = j;
  }
  // The boundary: the open pieces chained, or a closed opening alone.
  std::vector<Piece> loop;
  if (open.size() == 1 && open[0].path.closed) {
    loop = open;
  } else {
    for (const auto& p : open)
      if (p.path.closed) return 0;
    if (!Chain(open, loop)) return 0;
  }
  Path whole;
  whole.closed = true;
  for (const auto& p : loop) whole.segs.insert(whole.segs.end(), p.path.segs.begin(), p.path.segs.end());
  if (SignedArea(whole) < 0) {
    std::reverse(loop.begin(), loop.end());
    for (auto& p : loop) p.path = Reversed(p.path);
  }
  // The pocket itself, its walls and openings counter-clockwise.
  Path poche;
  poche.closed = true;
  for (const auto& p : loop) poche.segs.insert(poche.segs.end(), p.path.segs.begin(), p.path.segs.end());
  const double jeu = D / 2 + surep - 1e-6;
  // The point of an opening element at t and the outward normal there.
  auto surOuverture = [](const Seg& s, double t, V2& o, V2& n) {
    o = SegAt(s, t);
    V2 a = SegAt(s, std::max(0.0, t - 1e-6)), b = SegAt(s, std::min(1.0, t + 1e-6));
    double len = Dist(a, b);
    if (len <= 0) return false;
    n = {(b.y - a.y) / len, -(b.x - a.x) / len};  // right of travel: outward
    return true;
  };
  // The part standing beyond the openings, looked for square to them every half millimetre
  // along them, a tenth of a millimetre at a time, as far out as an entry and its tool reach:
  // the first point of it met on each line. A line back into the pocket (round an opening's
  // corner) stops there; half a millimetre at each end of an opening, along the wall that
  // goes on past it, is not looked at. What is met within the opening's push is held off like
  // an island (a circle of the sampling's half step round each point: the passes keep their
  // allowance off it); every point met keeps the entries off.
  std::vector<V2> obstacles;
  std::vector<Path> butees;
  if (matiere_) {
    // The part is looked for within half the step of its map (0.1 mm) of each point.
    constexpr double kPasLong = 5e-4, kPasLarge = 1e-4, kBout = 5e-4, kSonde = 5e-5;
    const int nu = static_cast<int>(std::ceil((approche + jeu) / kPasLarge));
    for (const auto& p : loop) {
      if (!p.opening || p.path.segs.empty()) continue;
      const V2 debut = p.path.segs.front().a, fin = p.path.segs.back().b;
      for (const auto& s : p.path.segs) {
        const int ns = std::max(1, static_cast<int>(std::ceil(SegLength(s) / kPasLong)));
        for (int i = 0; i <= ns; ++i) {
          V2 o, n;
          if (!surOuverture(s, static_cast<double>(i) / ns, o, n)) continue;
          if (!p.path.closed && (Dist(o, debut) < kBout || Dist(o, fin) < kBout)) continue;
          // Most lines meet nothing: one look over a disc that holds the whole line first.
          const double demi = nu * kPasLarge / 2;
          if (!matiere_(o.x + n.x * demi, o.y + n.y * demi, demi + kSonde)) continue;
          for (int k = 1; k <= nu; ++k) {
            const V2 q{o.x + n.x * k * kPasLarge, o.y + n.y * k * kPasLarge};
            if (Inside(q, poche)) break;
            if (!matiere_(q.x, q.y, kSonde)) continue;
            obstacles.push_back(q);
            if (k * kPasLarge < approche) {
              Path c;
              c.closed = true;
              Seg cercle;
              cercle.a = cercle.b = {q.x + kPasLong / 2, q.y};
              cercle.c = q;
              cercle.r = kPasLong / 2;
              cercle.sw = -kTour;  // clockwise, as the islands run
              c.segs.push_back(cercle);
              butees.push_back(c);
            }
            break;
          }
        }
      }
    }
  }
  // Openings pushed out (to the right of the counter-clockwise boundary), joined to the walls
  // by straight moves.
  Path boundary;
  boundary.closed = true;
  auto append = [&](const Path& p) {
    for (const auto& s : p.segs) {
      if (!boundary.segs.empty() && Dist(boundary.segs.back().b, s.a) > 1e-9) {
        Seg link;
        link.a = boundary.segs.back().b;
        link.b = s.a;
        boundary.segs.push_back(link);
      }
      boundary.segs.push_back(s);
    }
  };
  for (const auto& p : loop) {
    if (!p.opening) {
      append(p.path);
      continue;
    }
    if (p.path.closed) {
      auto out = OffsetLoops({p.path}, -approche);
      if (out.empty()) return 0;
      append(out.front());
      continue;
    }
    Path o = p.path;
    o.closed = false;
    auto out = OffsetChains({o}, -approche);
    if (out.empty()) return 0;
    for (const auto& q : out) append(q);
  }
  if (boundary.segs.empty()) return 0;
  if (Dist(boundary.segs.back().b, boundary.segs.front().a) > 1e-9) {
    Seg link;
    link.a = boundary.segs.back().b;
    link.b = boundary.segs.front().a;
    boundary.segs.push_back(link);
  }
  std::vector<Path> region{boundary};
  for (const auto& is : islands) region.push_back(is.path);
  region.insert(region.end(), butees.begin(), butees.end());
  auto wire = WireOfPaths(region, z);
  auto passes = LintraOffset().MultiOffset(wire, D, surep, 100 - pas);
  double dummy;
  auto loops = PathsOfWire(*passes, &dummy);
  if (loops.empty()) return 0;
  // Entry and exit beyond the opening nearest to each pass. The tool comes in straight from
  // there and leaves the same way: that line must keep the tool clear of the walls and the
  // islands, as the passes do. When the line to the pass's vertex nearest an opening does not,
  // the shortest line that does, from any point beyond an opening to any point of the pass, is
  // taken; a pass that no such line reaches (shut in behind an island) is left out.
  auto libre = [&](V2 q, V2 v) {
    const int nb = std::max(1, static_cast<int>(std::ceil(Dist(q, v) / 1e-4)));
    for (int j = 0; j <= nb; ++j) {
      const double f = static_cast<double>(j) / nb;
      const V2 m{q.x + (v.x - q.x) * f, q.y + (v.y - q.y) * f};
      for (const auto& p : loop)
        if (!p.opening)
          for (const auto& s : p.path.segs)
            if (DistanceToSeg(m, s) < jeu) return false;
      for (const auto& is : islands)
        for (const auto& s : is.path.segs)
          if (DistanceToSeg(m, s) < jeu) return false;
      for (const V2& o : obstacles)
        if (Dist(m, o) < jeu) return false;
    }
    return true;
  };
  // Where the tool comes down beyond an opening it stands wholly out of the pocket, whose material
  // at the level is not cut yet: outside its outline and no nearer any opening than its radius
  // and allowance. A point pushed out square to one opening element may stand beside another (an
  // opening that turns round the end of a wall), the cutter over the pocket's corner there.
  auto dehors = [&](V2 q) {
    if (Inside(q, poche)) return false;
    for (const auto& p : loop)
      if (p.opening)
        for (const auto& s : p.path.segs)
          if (DistanceToSeg(q, s) < jeu) return false;
    for (const V2& o : obstacles)
      if (Dist(q, o) < jeu) return false;
    return true;
  };
  auto plusProche = [](const Seg& s, V2 v) {
    double lo = 0, hi = 1;
    for (int it = 0; it < 60; ++it) {
      double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (Dist(SegAt(s, m1), v) < Dist(SegAt(s, m2), v)) hi = m2;
      else lo = m1;
    }
    return (lo + hi) / 2;
  };
  long count = 0;
  std::vector<Path> faites;  // the passes kept so far
  for (const auto& pass : loops) {
    size_t bestK = 0;
    double bestT = 0;
    double best = 1e300;
    V2 bestO{}, bestN{0, 0};
    for (size_t k = 0; k < pass.segs.size(); ++k) {
      V2 v = pass.segs[k].a;
      for (const auto& p : loop) {
        if (!p.opening) continue;
        for (const auto& s : p.path.segs) {
          double dd = DistanceToSeg(v, s);
          if (dd >= best) continue;
          V2 o, n;
          if (!surOuverture(s, plusProche(s, v), o, n)) continue;
          best = dd;
          bestK = k;
          bestO = o;
          bestN = n;
        }
      }
    }
    V2 q{bestO.x + bestN.x * approche, bestO.y + bestN.y * approche};
    if (best == 1e300) {
      // No opening (a closed opening pushed out): enter from the pass's first vertex outward.
      q = pass.segs.front().a;
    } else if (!dehors(q) || !libre(q, pass.segs[bestK].a)) {
      // Candidates: points of the pass every half millimetre, each with the nearest point of
      // every opening element and points of the openings every millimetre; shortest first.
      // On long passes and openings the spacing grows, so that a pass no line reaches costs
      // a bounded number of trials. A pass that no line from beyond an opening reaches (shut
      // in behind an island) is entered in the same way from a pass already cut at the level.
      double longPasse = 0, longOuvertures = 0, longFaites = 0;
      for (const auto& s : pass.segs) longPasse += SegLength(s);
      for (const auto& p : loop)
        if (p.opening)
          for (const auto& s : p.path.segs) longOuvertures += SegLength(s);
      for (const auto& f : faites)
        for (const auto& s : f.segs) longFaites += SegLength(s);
      const double pasPasse = std::max(5e-4, longPasse / 200), pasOuverture = std::max(1e-3, longOuvertures / 30);
      const double pasFaites = std::max(5e-4, longFaites / 400);
      struct Entree {
        double l;
        size_t k;
        double t;
        V2 q;
      };
      auto essaie = [&](const std::vector<V2>& depuis, bool auPlusProche) {
        std::vector<Entree> entrees;
        for (size_t k = 0; k < pass.segs.size(); ++k) {
          const int nv = std::max(1, static_cast<int>(std::ceil(SegLength(pass.segs[k]) / pasPasse)));
          for (int j = 0; j < nv; ++j) {
            const double t = static_cast<double>(j) / nv;
            const V2 v = SegAt(pass.segs[k], t);
            for (const V2& d : depuis) entrees.push_back({Dist(d, v), k, t, d});
            if (!auPlusProche) continue;
            for (const auto& p : loop) {
              if (!p.opening) continue;
              for (const auto& s : p.path.segs) {
                V2 o, n;
                if (surOuverture(s, plusProche(s, v), o, n)) {
                  const V2 d{o.x + n.x * approche, o.y + n.y * approche};
                  if (dehors(d)) entrees.push_back({Dist(d, v), k, t, d});
                }
              }
            }
          }
        }
        std::sort(entrees.begin(), entrees.end(), [](const Entree& a, const Entree& b) { return a.l < b.l; });
        const auto e = std::find_if(entrees.begin(), entrees.end(),
                                    [&](const Entree& c) { return libre(c.q, SegAt(pass.segs[c.k], c.t)); });
        if (e == entrees.end()) return false;
        bestK = e->k;
        bestT = e->t;
        q = e->q;
        return true;
      };
      std::vector<V2> auDela, surFaites;
      for (const auto& p : loop) {
        if (!p.opening) continue;
        for (const auto& s : p.path.segs) {
          const int no = std::max(1, static_cast<int>(std::ceil(SegLength(s) / pasOuverture)));
          for (int i = 0; i <= no; ++i) {
            V2 o, n;
            if (surOuverture(s, static_cast<double>(i) / no, o, n) && dehors({o.x + n.x * approche, o.y + n.y * approche}))
              auDela.push_back({o.x + n.x * approche, o.y + n.y * approche});
          }
        }
      }
      for (const auto& f : faites)
        for (const auto& s : f.segs) {
          const int nf = std::max(1, static_cast<int>(std::ceil(SegLength(s) / pasFaites)));
          for (int i = 0; i < nf; ++i) surFaites.push_back(SegAt(s, static_cast<double>(i) / nf));
        }
      if (!essaie(auDela, true) && !essaie(surFaites, false)) continue;
    }
    Path rot;
    rot.closed = true;
    const size_t n = pass.segs.size();
    Seg debut = pass.segs[bestK], fin = pass.segs[bestK];
    if (bestT > 0) {
      // The pass starts inside an element: split it there.
      const V2 m = SegAt(debut, bestT);
      fin.b = m;
      debut.a = m;
      if (debut.IsArc()) {
        fin.sw = debut.sw * bestT;
        debut.sw *= 1 - bestT;
      }
      fin.cornerMiddle = false;
    }
    rot.segs.push_back(debut);
    for (size_t k = 1; k < n; ++k) rot.segs.push_back(pass.segs[(bestK + k) % n]);
    if (bestT > 0) rot.segs.push_back(fin);
    trajet_.insert(trajet_.end(), {-2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    trajet_.insert(trajet_.end(), {0.0, q.x, q.y, z, 0.0, 0.0, 0.0, 0.0});
    AppendRecords(rot, z, trajet_);
    trajet_.insert(trajet_.end(), {0.0, q.x, q.y, z, 0.0, 0.0, 0.0, 0.0});
    // AppendRecords ends with the closing vertex (kind 0): the exit line leaves from it.
    faites.push_back(pass);
    ++count;
  }
  return count;
}
