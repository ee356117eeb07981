// The interpreter run and the checks of its motion against the document's toolpaths.
#include "app/tests/rs274_check.h"
#include "toolpath/milling_pocket.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "nccode/Codage.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"
#include "toolpath/tests/toolpath_checker.h"

namespace fs = std::filesystem;

namespace rs274_check {

namespace {

// A number of the interpreter's output, read with a point whatever the test's locale.
double Lu(const std::string& t) {
  double v = 0;
  if (!rt::ParseNumber(t, v)) throw std::invalid_argument("not a number: " + t);
  return v;
}

// The fields of a canonical call `nom(` in a line, as its text writes them: `n` runs of digits,
// signs and points, each followed by ", " but the last by ",", the first of digits alone when
// `entier` (a fixture's number). Empty when the line holds no such call. The interpreter writes
// hundreds of thousands of lines for a deep pocket: read by hand, not by a regular expression.
std::vector<std::string> Champs(const std::string& line, const char* nom, int n, bool entier = false) {
  const std::string tete = std::string(nom) + "(";
  for (size_t debut = line.find(tete); debut != std::string::npos; debut = line.find(tete, debut + 1)) {
    std::vector<std::string> champs;
    size_t i = debut + tete.size();
    for (int k = 0; k < n; ++k) {
      const size_t j = i;
      auto chiffre = [&](char c) { return (c >= '0' && c <= '9') || (!(entier && k == 0) && (c == '-' || c == '.')); };
      while (i < line.size() && chiffre(line[i])) ++i;
      if (i == j || i >= line.size() || line[i] != ',') break;
      champs.push_back(line.substr(j, i - j));
      ++i;
      if (k + 1 < n) {
        if (i >= line.size() || line[i] != ' ') break;
        ++i;
      }
    }
    if (static_cast<int>(champs.size()) == n) return champs;
  }
  return {};
}

// An arc's rotation field as the interpreter writes it: an optional sign, then digits.
bool ArcRotation(const std::string& t) {
  const size_t d = !t.empty() && t[0] == '-' ? 1 : 0;
  return t.size() > d && t.find_first_not_of("0123456789", d) == std::string::npos;
}

// The text of the line's COMMENT("...") call, up to its last `")`; false without one.
bool Commentaire(const std::string& line, std::string& texte) {
  const size_t debut = line.find("COMMENT(\"");
  if (debut == std::string::npos) return false;
  const size_t fin = line.rfind("\")");
  if (fin == std::string::npos || fin < debut + 9) return false;
  texte = line.substr(debut + 9, fin - debut - 9);
  return true;
}

constexpr const char* kInterpreter = "/usr/bin/rs274";
// Where the machine changes tools (mm, machine coordinates): far beside the part and above the
// tallest part these checks meet (ctc05 stands 483 mm over its origin), as a machine's changer
// stands above its table: the move to it is no cut.
constexpr double kToolChangeX = 800, kToolChangeY = 600, kToolChangeZ = 1500;
constexpr double kTolerance = 0.01;  // mm
constexpr double kStep = 0.25;       // mm between samples of an interpreted move

using Polyline = std::vector<Point3>;

double Dist(const Point3& a, const Point3& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Sweep of an arc from a to b about c, signed by its sense, with `extra` whole turns; an arc
// whose ends coincide is a whole turn.
double Sweep(const Point3& a, const Point3& b, const Point3& c, int sense, int extra) {
  const double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
  double s = a1 - a0;
  if (sense > 0) {
    while (s <= 1e-9) s += 2 * M_PI;
  } else {
    while (s >= -1e-9) s -= 2 * M_PI;
  }
  return s + sense * 2 * M_PI * extra;
}

// Points of an arc or helix from a, about c, through `sweep`, to b (z linear with the angle),
// no chord more than about a micrometre from the curve.
void AppendArc(Polyline& out, const Point3& a, const Point3& b, const Point3& c, double sweep) {
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double a0 = std::atan2(a.y - c.y, a.x - c.x);
  const double da = r > 1e-3 ? 2 * std::sqrt(2 * 1e-3 / r) : M_PI / 8;
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / std::min(da, M_PI / 8))));
  for (int k = 1; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    out.push_back({c.x + r * std::cos(a0 + t * sweep), c.y + r * std::sin(a0 + t * sweep),
                   a.z + t * (b.z - a.z)});
  }
  out.push_back(b);
}

// A toolpath collection as polylines in millimetres: a marker opens a new polyline; arcs
// (1 counter-clockwise, -1 clockwise) and helices (7: the pitch in the height value, its sign
// the sense, as the helix coder reads it) are sampled.
std::vector<Polyline> Polylines(const rt::ValueCollection& col) {
  std::vector<Polyline> paths;
  const auto& v = col.raw();
  auto P = [&](size_t i) { return Point3{v[i + 1] * 1000, v[i + 2] * 1000, v[i + 3] * 1000}; };
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2 || v[i] == -3) {
      paths.emplace_back();
      continue;
    }
    if (paths.empty()) paths.emplace_back();
    const Point3 a = P(i);
    if (paths.back().empty()) paths.back().push_back(a);
    const bool next = i + 16 <= v.size() && v[i + 8] > -2 && v[i + 8] != -3;
    if (!next) continue;
    const Point3 b = P(i + 8), c{v[i + 5] * 1000, v[i + 6] * 1000, a.z};
    if (v[i] == 1 || v[i] == -1) {
      AppendArc(paths.back(), a, b, c, Sweep(a, b, c, v[i] > 0 ? 1 : -1, 0));
    } else if (v[i] == 7 && v[i + 4] != 0) {
      const double pitch = v[i + 4] * 1000;
      const double sweep =
          (pitch > 0 ? 1 : -1) * 2 * M_PI * std::fabs(a.z - b.z) / std::fabs(pitch);
      AppendArc(paths.back(), a, b, c, sweep);
    } else {
      paths.back().push_back(b);
    }
  }
  return paths;
}

// An opening of several straight sides, open (a closed one goes all round an outline).
bool ParCotes(const std::vector<Point3>& coins) {
  return coins.size() > 2 && std::hypot(coins.front().x - coins.back().x, coins.front().y - coins.back().y) > 1e-3;
}

// The vertex points of a profile's records (mm), arcs by their ends only.
std::vector<Point3> Sommets(const rt::ValueCollection& col) {
  std::vector<Point3> out;
  const auto& v = col.raw();
  for (size_t i = 0; i + 8 <= v.size(); i += 8)
    if (v[i] > -2) out.push_back({v[i + 1] * 1000, v[i + 2] * 1000, 0});
  return out;
}

double SegmentDistance(const Point3& p, const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double l2 = dx * dx + dy * dy + dz * dz;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy, p.z - a.z - t * dz);
}

// The paths' segments filed by square cells of the plane, so that the nearest is found among
// the cells about a point rather than along every segment: a roughing over a large face has
// thousands, and each sample of each move asks. A deep pocket's levels stack in the same cells:
// each cell's segments are kept in the order of their lowest z, so that only those whose height
// comes within the distance found so far are measured; the few that rise or fall more than a
// cell (plunges, ramps) are measured always.
class IndexChemins {
public:
  explicit IndexChemins(const std::vector<Polyline>& paths) {
    for (const auto& path : paths) {
      if (path.size() == 1) segs_.push_back({path[0], path[0]});
      for (size_t i = 1; i < path.size(); ++i) segs_.push_back({path[i - 1], path[i]});
    }
    for (uint32_t k = 0; k < segs_.size(); ++k) {
      const auto& [a, b] = segs_[k];
      const long i0 = Cellule(std::min(a.x, b.x)), i1 = Cellule(std::max(a.x, b.x));
      const long j0 = Cellule(std::min(a.y, b.y)), j1 = Cellule(std::max(a.y, b.y));
      const bool haut = std::fabs(b.z - a.z) > kCellule;
      for (long i = i0; i <= i1; ++i)
        for (long j = j0; j <= j1; ++j) {
          Case& c = cellules_[{i, j}];
          if (haut) c.hauts.push_back(k);
          else c.plats.push_back({std::min(a.z, b.z), k});
        }
      imin_ = std::min(imin_, i0), imax_ = std::max(imax_, i1), jmin_ = std::min(jmin_, j0), jmax_ = std::max(jmax_, j1);
    }
    for (auto& [cle, c] : cellules_) std::sort(c.plats.begin(), c.plats.end());
  }

  // The distance from p to the nearest segment (infinity without any).
  double Distance(const Point3& p) const {
    double best = INFINITY;
    if (segs_.empty()) return best;
    const long ci = Cellule(p.x), cj = Cellule(p.y);
    auto mesurer = [&](uint32_t k) { best = std::min(best, SegmentDistance(p, segs_[k].first, segs_[k].second)); };
    // Every cell of ring r + 1 lies at least r cells from p: the rings stop there, or once
    // they hold every cell filed.
    const long dernier = std::max({ci - imin_, imax_ - ci, cj - jmin_, jmax_ - cj, 0L});
    for (long r = 0; r <= dernier && !(best <= (r - 1) * kCellule); ++r)
      for (long i = ci - r; i <= ci + r; ++i)
        for (long j = cj - r; j <= cj + r; ++j) {
          if (std::max(std::labs(i - ci), std::labs(j - cj)) != r) continue;
          const auto it = cellules_.find({i, j});
          if (it == cellules_.end()) continue;
          const Case& c = it->second;
          for (const uint32_t k : c.hauts) mesurer(k);
          // A segment whose lowest z stands more than `best` above p, or more than `best` and
          // its cell's rise below it, stands farther than `best`.
          auto k = std::lower_bound(c.plats.begin(), c.plats.end(), std::pair{p.z - best - kCellule, 0u});
          for (; k != c.plats.end() && !(k->first > p.z + best); ++k) mesurer(k->second);
        }
    return best;
  }

private:
  static constexpr double kCellule = 5;  // mm
  static long Cellule(double v) { return static_cast<long>(std::floor(v / kCellule)); }
  struct Case {
    std::vector<std::pair<double, uint32_t>> plats;  // by lowest z
    std::vector<uint32_t> hauts;
  };
  std::vector<std::pair<Point3, Point3>> segs_;
  std::map<std::pair<long, long>, Case> cellules_;
  long imin_ = LONG_MAX, imax_ = LONG_MIN, jmin_ = LONG_MAX, jmax_ = LONG_MIN;
};

std::string Fmt(const Point3& p) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(3) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return o.str();
}

template <class T>
std::shared_ptr<T> Find(const ModeleCollection<T>& c, auto f) {
  for (const auto& r : *c)
    if (r && f(*r)) return r;
  return nullptr;
}

// The top of the material over an entity's profile (mm): the profile lies at the bottom of
// the cut, or at its top when the depth is negative.
double TopOfMaterial(const ModeleEntite& eu, const ModeleOperation& op) {
  const auto& v = eu.colProfils->raw();
  const double z0 = v.size() >= 12 ? v[11] * 1000 : 0;
  return op.Profondeur < 0 ? z0 : z0 + op.Profondeur;
}

// The profiles of an entity, each with the top of its walls (mm): the top of the material,
// or, for a later profile whose records hold a height above the bottom below the first
// profile's (an island stopping inside a pocket), the bottom plus that height.
struct ProfilParoi {
  rt::Values valeurs;
  double haut = 0;
};
std::vector<ProfilParoi> Parois(const ModeleEntite& eu, const ModeleOperation& op, double top) {
  const auto& v = eu.colProfils->raw();
  std::vector<ProfilParoi> out;
  const double bas = top - std::fabs(op.Profondeur);
  double hPremier = 0;
  bool ouverture = false;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] <= -2) ouverture = v[i + 2] == 5;
    if (ouverture) continue;
    if (v[i] <= -2) {
      out.push_back({rt::NewValues(), top});
      const double h = i + 16 <= v.size() && v[i + 8] > -2 ? v[i + 12] * 1000 : 0;
      if (out.size() == 1) hPremier = h;
      else if (h > 1e-6 && h < hPremier - 1e-6) out.back().haut = bas + h;
    }
    if (out.empty()) continue;
    for (size_t k = i; k < i + 8; ++k) out.back().valeurs->Add(v[k]);
  }
  return out;
}

// An open pocket: its walls and its open sides (profiles of kind 5), through which the tool
// comes in and leaves. The part's face an opening lies in goes on past the opening's ends: that
// is material, held as walls along the opening's end sides beyond both ends (1 m each way). What
// lies on the pocket's side of those lines outside the walls is material too; only the pocket
// and what lies beyond an opening are free. (mm; an opening is judged side by side, its arcs by
// their chords: a channel open at both ends has two openings, a slab's edge that bends round
// the slab has several sides.)
struct PocheOuverte {
  bool ouverte = false;
  double fond = -INFINITY;       // the floor, when the pocket has one (and the part below it)
  struct Bord {
    Point3 a, b;                 // the side's ends
    double coteMatiere = 0;      // sign of the cross product (b - a) x (q - a) on the pocket's side
    bool debut = true, fin = true;  // the first, the last side of its opening
    // How far q lies beyond the side's line, away from the pocket (negative on its side).
    double Ligne(const Point3& q) const {
      const double l = std::hypot(b.x - a.x, b.y - a.y);
      if (l < 1e-9) return 0;
      return -coteMatiere * ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / l;
    }
    // The same, across the side only: before a side that follows another of its opening, or
    // after one that another follows, the side says nothing (-infinity); beyond the opening's
    // own ends its line goes on.
    double Au_dela(const Point3& q) const {
      const double l = std::hypot(b.x - a.x, b.y - a.y);
      if (l < 1e-9) return 0;
      const double t = ((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / l;
      if ((t < 0 && !debut) || (t > l && !fin)) return -INFINITY;
      return Ligne(q);
    }
  };
  std::vector<Bord> bords;       // the openings' sides, each opening's in its order
  Polyline contour;              // the walls, closed across the openings
  std::vector<Polyline> ilots;   // closed walls inside the pocket: material
  std::vector<rt::Values> prolongements;  // the face beside each opening (metres, for DistanceToPath)

  // How far q lies beyond the opening it is farthest beyond (negative: on the pocket's side of
  // every opening). Past a corner where an opening turns away from the pocket, beyond both its
  // sides, q lies beyond by its distance from the corner. (Where it turns into the pocket, the
  // sides' own stretches cover what lies beyond.)
  // Beyond several stretches at once (the short sides an arc is drawn with, each of whose
  // corners turns away), q lies beyond by the nearest of them.
  double Au_dela(const Point3& q) const {
    double d = -INFINITY, au_dela = INFINITY;
    auto compte = [&](double v) {
      d = std::max(d, v);
      if (v > 0) au_dela = std::min(au_dela, v);
    };
    for (size_t k = 0; k < bords.size(); ++k) {
      const Bord& o = bords[k];
      compte(o.Au_dela(q));
      if (o.debut || k == 0) continue;
      const Bord& p = bords[k - 1];
      const double tour = (p.b.x - p.a.x) * (o.b.y - o.a.y) - (p.b.y - p.a.y) * (o.b.x - o.a.x);
      if (tour * o.coteMatiere > 0 && o.Ligne(q) > 0 && p.Ligne(q) > 0) compte(std::hypot(q.x - o.a.x, q.y - o.a.y));
    }
    if (bords.empty()) return 0;
    return au_dela < INFINITY ? au_dela : d;
  }
  static bool Dans(const Polyline& l, const Point3& q) {
    bool dedans = false;
    for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
      const Point3 &p = l[i], &r = l[j];
      if ((p.y > q.y) != (r.y > q.y) && q.x < (r.x - p.x) * (q.y - p.y) / (r.y - p.y) + p.x) dedans = !dedans;
    }
    return dedans;
  }
  bool DansLaPoche(const Point3& q) const {
    if (!Dans(contour, q)) return false;
    for (const auto& i : ilots)
      if (i.size() > 2 && Dans(i, q)) return false;
    return true;
  }
  // In the material: neither in the pocket, nor on the opening's line, nor beyond it.
  bool DansLaMatiere(const Point3& q) const {
    return ouverte && !DansLaPoche(q) && Au_dela(q) < -kTolerance;
  }
};

PocheOuverte OuvertureDe(const ModeleEntite& eu, const ModeleOperation& op) {
  PocheOuverte po;
  const auto& v = eu.colProfils->raw();
  // The walls and openings in their order round the pocket (islands apart), each opening also
  // on its own.
  auto tour = rt::NewValues();
  std::vector<rt::Values> ouvertures;
  int chaines = 0;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    if (v[i] > -2) continue;
    size_t j = i + 8;
    while (j + 8 <= v.size() && v[j] > -2) j += 8;
    const bool ouverture = v[i + 2] == 5;
    // A wall profile that closes on itself, after the pocket's outline has begun, is an island.
    if (!ouverture && chaines > 0 && j >= i + 24 && std::hypot(v[i + 9] - v[j - 7], v[i + 10] - v[j - 6]) < 1e-9) {
      auto ilot = rt::NewValues();
      for (size_t k = i; k < j; ++k) ilot->Add(v[k]);
      for (const auto& l : Polylines(*ilot)) po.ilots.push_back(l);
      i = j - 8;
      continue;
    }
    if (ouverture) {
      ouvertures.push_back(rt::NewValues());
      for (size_t k = i; k < j; ++k) ouvertures.back()->Add(v[k]);
    } else {
      ++chaines;
    }
    for (size_t k = i; k < j; ++k) tour->Add(v[k]);
    i = j - 8;
  }
  if (ouvertures.empty() || chaines == 0) return po;
  if (v[4] != 1) po.fond = v[11] * 1000 + std::min(op.Profondeur, 0.0);
  // One opening: the walls run from one of its ends to the other, and the outline closes across
  // it. Several: the walls and openings in their order close the outline.
  if (ouvertures.size() == 1) {
    auto murs = rt::NewValues();
    const auto& t = tour->raw();
    bool dansOuverture = false;
    for (size_t i = 0; i + 8 <= t.size(); i += 8) {
      if (t[i] <= -2) {
        dansOuverture = t[i + 2] == 5;
        // The walls as one chain: a later chain goes on from the last.
        if (!dansOuverture && murs->Count() > 0) continue;
      }
      if (dansOuverture) continue;
      for (size_t k = i; k < i + 8; ++k) murs->Add(t[k]);
    }
    if (ouvertures[0]->Count() < 24 || murs->Count() < 24) return po;
    for (const auto& l : Polylines(*murs)) po.contour.insert(po.contour.end(), l.begin(), l.end());
    // The opening closes the outline along its own course, from the walls' last point back to
    // their first: along its sides (a pad open all round but for a boss's side) and round its
    // arcs (a round plate's edge), not across their chords, which would leave the air between
    // chord and arc outside the pocket and on its side of the opening, as material.
    Polyline course;
    for (const auto& l : Polylines(*ouvertures[0]))
      for (const auto& q : l)
        if (course.empty() || std::hypot(q.x - course.back().x, q.y - course.back().y) > 1e-9) course.push_back(q);
    if (course.size() > 2 && !po.contour.empty()) {
      const Point3 fin = po.contour.back();
      const bool direct = std::hypot(course.front().x - fin.x, course.front().y - fin.y) <
                          std::hypot(course.back().x - fin.x, course.back().y - fin.y);
      for (size_t k = 1; k + 1 < course.size(); ++k)
        po.contour.push_back(course[direct ? k : course.size() - 1 - k]);
    }
  } else {
    for (const auto& l : Polylines(*tour)) po.contour.insert(po.contour.end(), l.begin(), l.end());
  }
  if (po.contour.size() < 2) return po;
  // Each opening is judged side by side along its course, its arcs by the chords of their
  // drawing (a straight one as the line from its first point to its last; a closed one, all
  // round an outline, by that line too). Judged by an arc's own chord, the air between chord
  // and arc beyond a round edge would lie on the pocket's side of the opening.
  std::vector<std::vector<std::pair<Point3, Point3>>> cotes;
  for (const auto& ov : ouvertures) {
    const auto& o = ov->raw();
    if (o.size() < 24) return po;
    std::vector<Point3> coins;
    for (const auto& l : Polylines(*ov))
      for (const auto& q : l)
        if (coins.empty() || std::hypot(q.x - coins.back().x, q.y - coins.back().y) > 1e-9) coins.push_back(q);
    cotes.emplace_back();
    if (ParCotes(coins))
      for (size_t k = 0; k + 1 < coins.size(); ++k) cotes.back().push_back({coins[k], coins[k + 1]});
    else
      cotes.back().push_back({{o[9] * 1000, o[10] * 1000, 0}, {o[o.size() - 7] * 1000, o[o.size() - 6] * 1000, 0}});
  }
  for (const auto& ouverture : cotes)
    for (size_t k = 0; k < ouverture.size(); ++k) {
      const auto& [a, b] = ouverture[k];
      PocheOuverte::Bord bord;
      bord.a = a;
      bord.b = b;
      bord.debut = k == 0;
      bord.fin = k + 1 == ouverture.size();
      const double l = std::hypot(bord.b.x - bord.a.x, bord.b.y - bord.a.y);
      // An opening closed on itself (all round an outline) has no side to judge by.
      if (l < 1e-9) return po;
      const double ux = (bord.b.x - bord.a.x) / l, uy = (bord.b.y - bord.a.y) / l;
      // The pocket's side: the one the outline holds just beside the side's middle; where both
      // or neither do (a side that is an arc's chord), that of the wall point farthest from
      // the side's line.
      const Point3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
      const bool gauche = PocheOuverte::Dans(po.contour, {m.x - uy * 1e-4, m.y + ux * 1e-4, 0});
      const bool droite = PocheOuverte::Dans(po.contour, {m.x + uy * 1e-4, m.y - ux * 1e-4, 0});
      if (gauche != droite) {
        bord.coteMatiere = gauche ? 1 : -1;
      } else {
        double loin = 0;
        for (const auto& q : po.contour) {
          const double c = (bord.b.x - bord.a.x) * (q.y - bord.a.y) - (bord.b.y - bord.a.y) * (q.x - bord.a.x);
          if (std::fabs(c) > std::fabs(loin)) loin = c;
        }
        if (std::fabs(loin) < 1e-9) return po;
        bord.coteMatiere = loin > 0 ? 1 : -1;
      }
      // The face beside the opening goes on from its ends, along its end sides.
      for (const auto& [p, sens] : {std::pair{bord.a, -1.0}, std::pair{bord.b, 1.0}}) {
        if ((sens < 0 && !bord.debut) || (sens > 0 && !bord.fin)) continue;
        auto w = rt::NewValues();
        for (double x : {-2.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, p.x / 1000, p.y / 1000, 0.0, 0.0, 0.0, 0.0, 0.0,
                         0.0, p.x / 1000 + sens * ux, p.y / 1000 + sens * uy, 0.0, 0.0, 0.0, 0.0, 0.0})
          w->Add(x);
        po.prolongements.push_back(w);
      }
      po.bords.push_back(bord);
    }
  po.ouverte = true;
  return po;
}

}  // namespace

JugementOuverture JugeOuverture(const ModeleEntite& eu, const ModeleOperation& op, double x, double y) {
  const PocheOuverte po = OuvertureDe(eu, op);
  const Point3 q{x, y, 0};
  return {po.ouverte, po.Au_dela(q), po.DansLaMatiere(q)};
}

namespace {

// The work offset in force (mm): the fixture offset the program selected (G54 ...) plus any G92
// offset, as the interpreter's canonical output announces them. Its positions are in the program's
// frame; with the offset added they are in the machine's, where the toolpaths were computed.
struct Offsets {
  Point3 g5x, g92;
  // True when the line announced an offset.
  bool Read(const std::string& line) {
    if (line.find("_OFFSET(") == std::string::npos) return false;
    if (const auto m = Champs(line, "SET_G5X_OFFSET", 4, true); !m.empty()) {
      g5x = {Lu(m[1]), Lu(m[2]), Lu(m[3])};
      return true;
    }
    if (const auto m = Champs(line, "SET_G92_OFFSET", 3); !m.empty()) {
      g92 = {Lu(m[0]), Lu(m[1]), Lu(m[2])};
      return true;
    }
    return false;
  }
  Point3 Machine(const Point3& p) const { return {p.x + g5x.x + g92.x, p.y + g5x.y + g92.y, p.z + g5x.z + g92.z}; }
};

bool Among(int t, std::initializer_list<int> l) {
  return std::find(l.begin(), l.end(), t) != l.end();
}

}  // namespace

bool Available() { return fs::exists(kInterpreter); }

// Each tool change of the program, and the moves after it until the tool stands over the part
// again: from the change position only straight along Z, then one rapid move that writes both
// X and Y (a word left out keeps the change position's value, far from the part).
void CheckToolChanges(const std::vector<std::string>& lines, std::vector<std::string>& faults) {
  bool changed = false;
  std::string change;
  Offsets offsets;
  for (const auto& line : lines) {
    if (offsets.Read(line)) continue;
    if (line.find("CHANGE_TOOL(") != std::string::npos) {
      changed = true;
      change = line;
      continue;
    }
    if (!changed) continue;
    // The first of the calls that move the tool in the line, as a search for any of them finds it.
    std::string appel;
    std::vector<std::string> m;
    size_t ou = std::string::npos;
    for (const char* nom : {"STRAIGHT_FEED", "STRAIGHT_TRAVERSE", "ARC_FEED"}) {
      const size_t o = line.find(std::string(nom) + "(");
      if (o == std::string::npos || o >= ou) continue;
      if (auto c = Champs(line, nom, 3); !c.empty()) ou = o, appel = nom, m = std::move(c);
    }
    if (appel.empty()) continue;
    const Point3 p = offsets.Machine({Lu(m[0]), Lu(m[1]), Lu(m[2])});
    const double x = p.x, y = p.y;
    const bool atX = std::fabs(x - kToolChangeX) < 1e-3, atY = std::fabs(y - kToolChangeY) < 1e-3;
    if (atX && atY) {
      if (appel != "STRAIGHT_TRAVERSE") faults.push_back("feeds at the tool-change position: " + line);
      continue;
    }
    if (appel != "STRAIGHT_TRAVERSE" || atX || atY)
      faults.push_back("after the tool change (" + change + "), a move from the change position with X or Y "
                       "left unwritten: " + line);
    changed = false;
  }
}

bool Required() {
  const char* v = std::getenv("ARDEL_REQUIRE_RS274");
  return v && std::string(v) == "1";
}

std::vector<Motion> ParseCanon(const std::vector<std::string>& lines) {
  std::vector<Motion> out;
  Point3 here;
  std::string operation;
  bool compensated = false, switchOn = false, switchOff = false;
  Offsets offsets;
  for (const auto& line : lines) {
    if (offsets.Read(line)) continue;
    if (std::string text; Commentaire(line, text)) {
      if (text.rfind("OPERATION ", 0) == 0) operation = text;
      if (text.find("cutter radius compensation on") != std::string::npos) {
        compensated = true;
        switchOn = true;
      } else if (text.find("cutter radius compensation off") != std::string::npos && compensated) {
        compensated = false;
        // The last feed under compensation (the control ends it one radius square to its end,
        // where the program cancels on a block of its own), the rises made after it with the
        // compensation still on, and the move that leaves it.
        for (size_t k = out.size(); k-- > 0;) {
          out[k].switching = true;
          if (out[k].kind != Motion::Traverse) break;
        }
        switchOff = true;
      }
      continue;
    }
    Motion mo;
    const size_t avance = line.find("STRAIGHT_FEED("), rapide = line.find("STRAIGHT_TRAVERSE(");
    std::vector<std::string> m;
    if (avance != std::string::npos && avance < rapide && !(m = Champs(line, "STRAIGHT_FEED", 3)).empty()) {
      mo.kind = Motion::Feed;
      mo.end = {Lu(m[0]), Lu(m[1]), Lu(m[2])};
    } else if (rapide != std::string::npos && !(m = Champs(line, "STRAIGHT_TRAVERSE", 3)).empty()) {
      mo.kind = Motion::Traverse;
      mo.end = {Lu(m[0]), Lu(m[1]), Lu(m[2])};
    } else if (!(m = Champs(line, "ARC_FEED", 6)).empty() && ArcRotation(m[4])) {
      mo.kind = Motion::Arc;
      mo.end = {Lu(m[0]), Lu(m[1]), Lu(m[5])};
      mo.centre = {Lu(m[2]), Lu(m[3]), 0};
      mo.rotation = std::stoi(m[4]);
    } else {
      continue;
    }
    mo.end = offsets.Machine(mo.end);
    if (mo.kind == Motion::Arc) mo.centre = offsets.Machine(mo.centre);
    mo.centre.z = 0;
    mo.start = here;
    mo.operation = operation;
    mo.line = line;
    mo.switching = switchOn || switchOff;
    switchOn = switchOff = false;
    here = mo.end;
    out.push_back(mo);
  }
  return out;
}

std::vector<Motion> FeedsInProgramFrame(const std::vector<std::string>& lines, const std::string& operation,
                                        double dx, double dy, double dz) {
  std::vector<Motion> out;
  for (auto m : ParseCanon(lines)) {
    if (m.kind == Motion::Traverse || m.operation.find(operation) == std::string::npos) continue;
    m.start.x -= dx, m.start.y -= dy, m.start.z -= dz;
    m.end.x -= dx, m.end.y -= dy, m.end.z -= dz;
    m.centre.x -= dx, m.centre.y -= dy;
    out.push_back(m);
  }
  return out;
}

std::vector<Point3> Sample(const Motion& m, double step) {
  std::vector<Point3> pts{m.start};
  if (m.kind == Motion::Arc && m.rotation != 0) {
    const int sense = m.rotation > 0 ? 1 : -1;
    const Point3 c{m.centre.x, m.centre.y, m.start.z};
    const double sweep = Sweep(m.start, m.end, c, sense, std::abs(m.rotation) - 1);
    const double r = std::hypot(m.start.x - c.x, m.start.y - c.y);
    const double len = std::hypot(std::fabs(sweep) * r, m.end.z - m.start.z);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    const double a0 = std::atan2(m.start.y - c.y, m.start.x - c.x);
    for (int k = 1; k < n; ++k) {
      const double t = static_cast<double>(k) / n;
      pts.push_back({c.x + r * std::cos(a0 + t * sweep), c.y + r * std::sin(a0 + t * sweep),
                     m.start.z + t * (m.end.z - m.start.z)});
    }
  } else {
    const int n = std::max(1, static_cast<int>(std::ceil(Dist(m.start, m.end) / step)));
    for (int k = 1; k < n; ++k) {
      const double t = static_cast<double>(k) / n;
      pts.push_back({m.start.x + t * (m.end.x - m.start.x), m.start.y + t * (m.end.y - m.start.y),
                     m.start.z + t * (m.end.z - m.start.z)});
    }
  }
  pts.push_back(m.end);
  return pts;
}

void WriteToolTable(const ModeleDocument& d, const fs::path& file) {
  // A turning insert has no diameter: the control compensates by its nose, twice its radius.
  auto diametre = [](const ModeleOutil& t) { return t.Diametre <= 0 && t.RayonBec > 0 ? 2 * t.RayonBec : t.Diametre; };
  std::map<int, double> diametres;  // tool or corrector number -> diameter (mm)
  for (const auto& t : *d.Outils) {
    if (!t) continue;
    diametres.emplace(t->NumOutil, diametre(*t));
    if (t->Cor1 > 0) diametres.emplace(t->Cor1, diametre(*t));
  }
  for (const auto& op : *d.Operations) {
    if (!op || op->Cor1 <= 0) continue;
    if (auto t = Find(d.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op->NumOutil; }))
      diametres.emplace(op->Cor1, diametre(*t));
  }
  std::ofstream table(file);
  table << std::fixed << std::setprecision(9);
  int pocket = 0;
  for (const auto& [n, diam] : diametres)
    table << "T" << n << " P" << ++pocket << " Z0 D" << diam / 25.4 << " ;\n";
}

std::vector<WorkOffset> WorkOffsets(const ModeleDocument& d) {
  static const char* const kNames[] = {"G54", "G55", "G56", "G57", "G58", "G59", "G59.1", "G59.2", "G59.3"};
  std::vector<WorkOffset> out;
  for (const auto& o : *d.Origines) {
    if (!o) continue;
    for (int k = 0; k < 9; ++k)
      if (Majuscules(o->Nom) == kNames[k]) out.push_back({k + 1, o->DecalX * 1000, o->DecalY * 1000, o->DecalZ * 1000});
  }
  std::sort(out.begin(), out.end(), [](const WorkOffset& a, const WorkOffset& b) { return a.index < b.index; });
  return out;
}

int Run(const fs::path& program, const fs::path& table, const fs::path& folder,
        const fs::path& canon, const fs::path& log, const std::vector<WorkOffset>& offsets) {
  // The machine changes tools at its G30 position, far from the part: what a program leaves
  // unwritten after a tool change is taken from there.
  {
    std::ofstream ini(folder / "machine.ini");
    ini << "[EMC]\nVERSION = 1.1\n[RS274NGC]\nPARAMETER_FILE = machine.var\n[EMCIO]\n"
           "TOOL_CHANGE_AT_G30 = 1\n";
    std::ofstream var(folder / "machine.var");
    var << std::fixed << std::setprecision(9);
    // The parameter file holds inches whatever the program's units.
    var << "5181 " << kToolChangeX / 25.4 << "\n5182 " << kToolChangeY / 25.4 << "\n5183 "
        << kToolChangeZ / 25.4 << "\n";
    // The fixture offsets, in the order of their parameters (5221 for G54, then every 20).
    int last = 0;
    for (const auto& o : offsets) {
      if (o.index <= last) continue;
      last = o.index;
      const int n = 5221 + 20 * (o.index - 1);
      var << n << " " << o.x / 25.4 << "\n" << n + 1 << " " << o.y / 25.4 << "\n" << n + 2 << " " << o.z / 25.4
          << "\n";
    }
  }
  const std::vector<std::string> args = {kInterpreter, "-i", (folder / "machine.ini").string(), "-v",
                                         (folder / "machine.var").string(), "-t", table.string(), "-g",
                                         program.string(), canon.string()};
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("HOME", folder.c_str(), 1);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(log.c_str(), "w", stdout) ||
        !std::freopen(log.c_str(), "a", stderr))
      _exit(126);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Report Check(const ModeleDocument& d, const fs::path& program, const fs::path& folder,
             const std::function<bool(double x, double y, double rayon, double z)>& matiere, size_t montrees) {
  Report rep;
  const fs::path table = folder / "outils.tbl", canon = folder / "canon.txt",
                 log = folder / "rs274.txt";
  WriteToolTable(d, table);
  rep.status = Run(program, table, folder, canon, log, WorkOffsets(d));
  rep.log = rt::ReadTextFile(log);
  const auto lines = rt::ReadLines(canon);
  for (const auto& l : lines)
    if (l.find("PROGRAM_END") != std::string::npos) rep.ended = true;

  // What each operation's moves are held against.
  struct Operation {
    std::shared_ptr<ModeleOperation> op;
    std::shared_ptr<ModeleEntite> eu;
    double radius = 0;
    std::vector<Polyline> contour, centre;
    std::shared_ptr<IndexChemins> indexContour, indexCentre;
    bool compensated = false;
    double deepest = 0;  // deepest Z cut so far (mm)
  };
  std::map<std::string, Operation> ops;
  for (const auto& op : *d.Operations) {
    if (!op) continue;
    // The comment's text as the code generator writes it (upper case, accents and brackets
    // replaced).
    const std::string key = "OPERATION " + Majuscules(op->NomEU + " " + op->NomOper);
    if (ops.count(key)) {
      rep.faults.push_back("two operations are named \"" + key +
                           "\": their moves cannot be told apart");
      return rep;
    }
    Operation o;
    o.op = op;
    o.eu = Find(d.Entites, [&](const ModeleEntite& e) { return e.IDEU == op->IDEU; });
    if (auto t = Find(d.Outils, [&](const ModeleOutil& t) { return t.IdOutil == op->NumOutil; }))
      o.radius = t->Diametre / 2;
    o.contour = Polylines(*op->colTrajet);
    o.centre = Polylines(*op->colTrajet2);
    o.indexContour = std::make_shared<IndexChemins>(o.contour);
    o.indexCentre = std::make_shared<IndexChemins>(o.centre);
    o.deepest = o.eu ? TopOfMaterial(*o.eu, *op) : 0;
    ops.emplace(key, std::move(o));
  }

  // The toolpaths beside the program and the interpreter's output, in millimetres, for
  // whoever reads a fault.
  {
    std::ofstream out(folder / "trajets.txt");
    out << std::fixed << std::setprecision(4);
    for (const auto& [key, o] : ops)
      for (const auto* col : {&*o.op->colTrajet, &*o.op->colTrajet2}) {
        out << key << (col == &*o.op->colTrajet ? " colTrajet\n" : " colTrajet2\n");
        const auto& v = col->raw();
        for (size_t i = 0; i + 8 <= v.size(); i += 8) {
          out << std::setw(3) << v[i];
          for (int k = 1; k < 8; ++k)
            out << " " << std::setw(10) << v[i + k] * (v[i] <= -2 ? 1 : 1000);
          out << "\n";
        }
      }
  }
  CheckToolChanges(lines, rep.faults);
  const auto motions = ParseCanon(lines);
  // An operation is compensated when its moves run under G41/G42, as the interpreter's
  // comments say.
  {
    std::string operation;
    for (const auto& l : lines) {
      const auto p = l.find("COMMENT(\"OPERATION ");
      if (p != std::string::npos) operation = l.substr(p + 9, l.rfind("\")") - p - 9);
      if (l.find("cutter radius compensation on") != std::string::npos)
        if (auto it = ops.find(operation); it != ops.end()) it->second.compensated = true;
    }
  }

  // Under compensation a change of level inside one profile is a re-entry: the control meets
  // the line back to the lead centre and the line out of it where their offsets cross and
  // goes down there, not at the lead centre that the centre path names. The move down and the
  // moves on either side of it are left out of the path test like the switching moves.
  std::vector<bool> reentry(motions.size(), false);
  for (size_t i = 0; i < motions.size(); ++i) {
    const Motion& m = motions[i];
    auto it = ops.find(m.operation);
    if (it == ops.end() || !it->second.compensated || m.kind != Motion::Feed) continue;
    if (std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) > 1e-3 ||
        std::fabs(m.end.z - m.start.z) < 1e-3)
      continue;
    reentry[i] = true;
    if (i > 0 && motions[i - 1].kind != Motion::Traverse) reentry[i - 1] = true;
    if (i + 1 < motions.size() && motions[i + 1].kind != Motion::Traverse) reentry[i + 1] = true;
    // Where the line into the point and the line out of it run back on each other (a straight
    // lead-out and the next level's lead-in, both along the profile's normal), the control
    // turns round the point on an arc of the tool's radius and runs the lead-in a radius beside
    // its programmed line.
    if (i + 2 < motions.size() && motions[i + 1].kind == Motion::Arc && motions[i + 2].kind == Motion::Feed) {
      const Motion& tour = motions[i + 1];
      const bool demiTour = std::hypot(tour.start.x + tour.end.x - 2 * tour.centre.x,
                                       tour.start.y + tour.end.y - 2 * tour.centre.y) < 1e-3;
      if (demiTour) reentry[i + 2] = true;
    }
  }

  // The deepest level the clearing operations of each closed pocket have cut so far (mm):
  // below it the pocket still holds its material, the stock its roughing left on the floor
  // included. (A pocket that no operation of the document clears was cleared before.)
  std::map<long, double> fondCoupe;
  // The same for each open pocket's clearing: inside the pocket, over the floor it has cleared,
  // the operations after it (its finishing contour) go down as deep without entering material.
  std::map<long, double> fondOuvert;

  size_t shown = 0, hidden = 0;
  auto Fault = [&](const std::string& f) {
    if (shown < montrees) {
      rep.faults.push_back(f);
      ++shown;
    } else {
      ++hidden;
    }
  };
  for (size_t i = 0; i < motions.size(); ++i) {
    const Motion& m = motions[i];
    if (m.kind != Motion::Traverse) ++rep.feedMoves;
    if (m.kind == Motion::Arc) ++rep.arcs;
    auto it = ops.find(m.operation);
    if (it == ops.end()) {
      if (m.kind != Motion::Traverse) Fault("feed move outside any operation: " + m.line);
      continue;
    }
    Operation& o = it->second;
    const int type = o.op->Typoper;
    const bool milled = o.eu && (Among(type, {15, 16, 25}) || Among(type, {20, 21, 22, 23}));
    const bool pocket = Among(type, {20, 21, 22});
    const double top = o.eu ? TopOfMaterial(*o.eu, *o.op) : 0;
    const PocheOuverte ouverte = milled ? OuvertureDe(*o.eu, *o.op) : PocheOuverte{};
    const auto pts = Sample(m, kStep);

    // On the toolpath. A feed straight down onto a point of it is the coder's approach, written
    // at the plunge feed where a rapid would go into stock still uncut: it is held against the
    // part and the stock like every move, not against the path.
    const auto& paths = o.compensated ? *o.indexCentre : *o.indexContour;
    const bool approche = m.kind == Motion::Feed && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-3 &&
                          m.end.z < m.start.z && paths.Distance(m.end) <= kTolerance;
    if (m.kind != Motion::Traverse && !m.switching && !reentry[i] && !approche) {
      double worst = 0;
      Point3 at;
      for (const auto& p : pts) {
        ++rep.samples;
        const double dd = paths.Distance(p);
        if (dd > worst) worst = dd, at = p;
      }
      if (worst > kTolerance) {
        std::ostringstream f;
        f << m.operation << ": " << Fmt(at) << " is " << std::setprecision(4) << worst << " mm off "
          << (o.compensated ? "colTrajet2" : "colTrajet") << " on " << m.line;
        Fault(f.str());
      }
    }
    // Clear of the part.
    if (milled) {
      double clearance = o.radius + o.op->SurepXY;
      // How far the part's section at the move's level lies beyond the pocket's walls (mm).
      double elargi = 0;
      // A pocket's section at the move's level, beyond its profile (its floor's edge, where the
      // floor meets its walls across rounds), as the part leaves it: read all round a closed
      // pocket's outline, along an open pocket's walls.
      const double genre = o.eu && o.eu->colProfils->Count() >= 16 ? (*o.eu->colProfils)(2) : 0;
      if (matiere && (genre == 3 || genre == 4) && !pts.empty()) {
        vektrajet::ClassGeom profils;
        if (genre == 3 ? vektrajet::ProfilsDePoche(profils, o.eu->colProfils)
                       : vektrajet::ParoisDePocheOuverte(profils, o.eu->colProfils)) {
          double z = INFINITY;
          for (const auto& p : pts) z = std::min(z, p.z);
          // Over the part's top nothing stands near: the stock there stands over the walls of
          // the highest level that has some.
          double e = vektrajet::ElargissementSection(profils, z / 1000, matiere);
          for (int k = 0; e < 0 && k < 1000; ++k) e = vektrajet::ElargissementSection(profils, (z - 0.5 * k) / 1000, matiere);
          elargi = std::max(0.0, e) * 1000;
          clearance -= elargi;
        }
      }
      auto parois = Parois(*o.eu, *o.op, top);
      for (const auto& w : ouverte.prolongements) parois.push_back({w, top});
      for (const auto& p : pts) {
        double dd = INFINITY;
        for (const auto& w : parois)
          if (p.z < w.haut - 1e-3)
            dd = std::min(dd, toolpath_check::DistanceToPath(*w.valeurs, p.x / 1000, p.y / 1000) * 1000);
        if (p.z < ouverte.fond - kTolerance && ouverte.Au_dela(p) < clearance - kTolerance) {
          std::ostringstream f;
          f << m.operation << ": the tool at " << Fmt(p) << " is below the pocket's floor (Z" << ouverte.fond
            << ") on " << m.line;
          Fault(f.str());
          break;
        }
        // Within the section beyond an open pocket's walls, the part is not there. The outline
        // only guesses where the part stands beside the pocket: where the part's map is given,
        // the tool centre is in the material only where the part stands over it.
        if (p.z < top - 1e-3 && ouverte.DansLaMatiere(p) && !(dd <= elargi + kTolerance) &&
            (!matiere || matiere(p.x, p.y, kTolerance, p.z))) {
          Fault(m.operation + ": the tool centre at " + Fmt(p) + " is in the material, outside the pocket and " +
                "on its side of the opening, on " + m.line);
          break;
        }
        if (dd < clearance - kTolerance) {
          std::ostringstream f;
          f << m.operation << ": the tool centre at " << Fmt(p) << " is " << std::setprecision(4)
            << dd << " mm from the part, less than " << clearance << " on " << m.line;
          Fault(f.str());
          break;
        }
      }
    }
    // No straight plunge into uncut material where a helix or ramp was asked for.
    // (A whole turn of a helix ends above its start: only straight feeds are plunges.)
    if (pocket && (o.op->Accostage == 1 || o.op->Accostage == 2) && m.kind == Motion::Feed) {
      const bool vertical = std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-3;
      if (vertical && m.end.z < o.deepest - kTolerance) {
        std::ostringstream f;
        f << m.operation << ": straight plunge from Z" << m.start.z << " to Z" << m.end.z
          << " below the deepest level cut (Z" << o.deepest << ") on " << m.line;
        Fault(f.str());
      }
    }
    // An open pocket is entered from beyond its opening, the tool wholly clear of it, or
    // where this operation has already cut deeper, or inside the pocket where its clearing has.
    const auto ouvert = o.eu ? fondOuvert.find(o.eu->IDEU) : fondOuvert.end();
    const bool degage =
        ouvert != fondOuvert.end() && ouverte.DansLaPoche(m.end) && m.end.z >= ouvert->second - kTolerance;
    if (ouverte.ouverte && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-3 &&
        m.end.z < m.start.z - 1e-3 && m.end.z < top - kTolerance && m.end.z < o.deepest - kTolerance && !degage &&
        ouverte.Au_dela(m.end) < o.radius + o.op->SurepXY - kTolerance) {
      std::ostringstream f;
      f << m.operation << ": goes down to Z" << m.end.z << " at " << Fmt(m.end) << ", " << std::setprecision(4)
        << ouverte.Au_dela(m.end) << " mm beyond the opening, into material not yet cut (Z" << o.deepest
        << "), on " << m.line;
      Fault(f.str());
    }
    // A rapid goes down inside a closed pocket no deeper than its clearing has cut.
    const bool pocheFermee = o.eu && Among(type, {20, 21, 22, 25}) && !ouverte.ouverte;
    const auto fond = pocheFermee ? fondCoupe.find(o.eu->IDEU) : fondCoupe.end();
    if (fond != fondCoupe.end() && m.kind == Motion::Traverse && m.end.z < m.start.z - 1e-3 &&
        m.end.z < fond->second - kTolerance) {
      std::ostringstream f;
      f << m.operation << ": rapid down to Z" << m.end.z << " at " << Fmt(m.end)
        << ", below the deepest level cut in the pocket (Z" << fond->second << "), on " << m.line;
      Fault(f.str());
    }
    if (m.kind != Motion::Traverse) {
      double* coupe = pocket && pocheFermee ? &fondCoupe.try_emplace(o.eu->IDEU, top).first->second : nullptr;
      double* ouvertCoupe = type == 23 && ouverte.ouverte ? &fondOuvert.try_emplace(o.eu->IDEU, top).first->second : nullptr;
      for (const auto& p : pts) {
        o.deepest = std::min(o.deepest, p.z);
        if (coupe) *coupe = std::min(*coupe, p.z);
        if (ouvertCoupe) *ouvertCoupe = std::min(*ouvertCoupe, p.z);
      }
    }
  }
  if (hidden > 0) rep.faults.push_back("... and " + std::to_string(hidden) + " more");
  return rep;
}

}  // namespace rs274_check
