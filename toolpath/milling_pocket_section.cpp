// A closed pocket's section at a level, read from the part itself: a floor that meets its walls
// across the rounds at its foot (a machined or cast pocket) has for profile the floor's own edge,
// inside the rounds, while above it the pocket widens across the rounds to its walls. Each level
// is cleared within the section the part leaves there.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "toolpath/milling_pocket.h"

namespace vektrajet {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Metres. The march away from an element's middle: the step of its coarse probes and their
// radius (each covers its step), the radius and step of the fine probes that place the first
// material found (the map's nodes lie 0.1 mm apart: a fine probe always holds one), the bisection's
// precision, and how far the march goes.
constexpr double kPasGros = 1e-3;
constexpr double kSondeGrosse = 0.5e-3 + 1e-5;
constexpr double kSondeFine = 0.1e-3;
constexpr double kPasFin = 0.05e-3;
constexpr double kPrecision = 5e-6;
constexpr double kLoin = 0.1;
// Metres: the material is looked for this much above the level (the floor's own nodes stand on
// it), and the section is kept this much short of the first node found above it: the part's
// surface between that node and the one before it, lower, may stand a step of the map (0.1 mm,
// across a diagonal 0.14) nearer. A wall along Z found first is held exactly by the map: the
// section goes to it, and a finishing puts its edge on it.
constexpr double kAuDessus = 1e-6;
constexpr double kJeu = 0.15e-3;
// Below this (metres) a section is the profiles' own: the first hundredths of a round's rise.
constexpr double kElargiMini = 2e-4;
// Metres: how far below the profile's height the part beside it may start (its map's nodes).
constexpr double kSousLeFond = 1e-5;
// A level with no material within reach of the profiles (above the part's top, in its stock).
constexpr double kRienAutour = -1;

// The point at the fraction s of the element from record i - 8 to record i of c, and its unit
// direction there.
bool PointElement(rt::ValueCollection& c, long i, double s, double& x, double& y, double& tx, double& ty) {
  const double t = c.Item(i - 8);
  const double ax = c.Item(i - 7), ay = c.Item(i - 6);
  const double bx = c.Item(i + 1), by = c.Item(i + 2);
  if (t == 0) {
    const double l = std::hypot(bx - ax, by - ay);
    if (l < 1e-7) return false;
    x = ax + s * (bx - ax);
    y = ay + s * (by - ay);
    tx = (bx - ax) / l;
    ty = (by - ay) / l;
    return true;
  }
  const double cx = c.Item(i - 3), cy = c.Item(i - 2);
  const double r = std::hypot(ax - cx, ay - cy);
  if (r < 1e-7) return false;
  const double a0 = std::atan2(ay - cy, ax - cx), a1 = std::atan2(by - cy, bx - cx);
  double sweep = t > 0 ? a1 - a0 : a0 - a1;
  while (sweep <= 1e-12) sweep += 2 * kPi;
  while (sweep > 2 * kPi) sweep -= 2 * kPi;
  const double am = a0 + (t > 0 ? 1 : -1) * sweep * s;
  x = cx + r * std::cos(am);
  y = cy + r * std::sin(am);
  tx = -std::sin(am) * (t > 0 ? 1 : -1);
  ty = std::cos(am) * (t > 0 ? 1 : -1);
  return true;
}

// The element's length (metres).
double LongueurElement(rt::ValueCollection& c, long i) {
  const double t = c.Item(i - 8);
  const double ax = c.Item(i - 7), ay = c.Item(i - 6);
  const double bx = c.Item(i + 1), by = c.Item(i + 2);
  if (t == 0) return std::hypot(bx - ax, by - ay);
  const double cx = c.Item(i - 3), cy = c.Item(i - 2);
  const double r = std::hypot(ax - cx, ay - cy);
  double sweep = t > 0 ? std::atan2(by - cy, bx - cx) - std::atan2(ay - cy, ax - cx)
                       : std::atan2(ay - cy, ax - cx) - std::atan2(by - cy, bx - cx);
  while (sweep <= 1e-12) sweep += 2 * kPi;
  while (sweep > 2 * kPi) sweep -= 2 * kPi;
  return r * sweep;
}

// Metres: an element shorter than this is not probed (a curve cut into lines, a corner's arc):
// it takes the least room of the nearest elements probed on either side along its profile.
constexpr double kElementCourt = 0.5e-3;

// The room (metres) beyond a point of a profile, along the normal that `au` marches (au(s, r):
// material within r of the point s beyond it), up to the first material above the level, kept
// kJeu short of it unless `mur` (as `au`, of the walls along Z alone) says that material is a
// wall: 0 where material stands on the profile or the room is under kElargiMini, kRienAutour
// when none within `loin`.
// surFond(s, r): whether material stands over the floor's height within r of the point s beyond;
// the march stops with nothing found where none does (it crossed an island lower than the level
// and came out over the floor).
template <class Au, class SurFond, class Mur>
double PlaceAuDela(const Au& au, const SurFond& surFond, const Mur& mur, double loin = kLoin) {
  if (au(kSondeFine, kSondeFine)) return 0;
  // Coarse probes, each covering its step, as far as `loin`.
  double libre = kSondeFine, touche = -1;
  for (double s = kSondeGrosse; s - kSondeGrosse < loin; s += kPasGros) {
    if (au(s, kSondeGrosse)) {
      touche = s + kSondeGrosse;
      break;
    }
    if (!surFond(s, kSondeGrosse)) return kRienAutour;
    libre = s;
  }
  if (touche < 0) return kRienAutour;
  double avant = libre, apres = -1;
  for (double s = libre; s <= touche + kPasFin; s += kPasFin) {
    if (au(s, kSondeFine)) {
      apres = s;
      break;
    }
    avant = s;
  }
  if (apres < 0) return kRienAutour;
  while (apres - avant > kPrecision) {
    const double m = (avant + apres) / 2;
    (au(m, kSondeFine) ? apres : avant) = m;
  }
  // Nothing within kSondeFine of the point `avant`, something within it of `apres`, a few
  // micrometres on: a wall met there, or as little further as the march's precision, is as near
  // as anything met (a node standing on the wall, the wall between two nodes).
  const double noeuds = avant + kSondeFine;
  double e = noeuds - kJeu;
  if (mur(apres, kSondeFine + kPrecision)) {
    // A face the map holds exactly stands there: the room is read off it, marched again from
    // where the coarse probes found nothing (half a millimetre clear of any node) in steps the
    // fine probe cannot step over: the nearer of that and where the nodes' probe found it (a wall
    // along Z, which that probe holds too, is where both find it; a steep face between the
    // nodes, where its facets put it). One found beyond the first node met, or further short of
    // it than the nodes can miss, is not what they met (a face under an overhang, another face
    // before it): the nodes' room, kept short, holds.
    double exact = -1;
    for (double s = libre; s <= apres + kSondeFine; s += kPasFin) {
      if (!mur(s, kSondeFine)) continue;
      if (s == libre) break;  // met from the start: not placed
      double a = s - kPasFin, b = s;
      while (b - a > kPrecision / 4) {
        const double m = (a + b) / 2;
        (mur(m, kSondeFine) ? b : a) = m;
      }
      exact = a + kSondeFine;
      break;
    }
    if (exact >= 0 && exact <= noeuds + kPrecision && exact >= noeuds - kJeu) e = std::min(noeuds, exact);
  }
  return e < kElargiMini ? 0 : e;
}

}  // namespace

std::pair<double, double> Etendue(const std::vector<double>& parElement) {
  double bas = INFINITY, haut = -INFINITY;
  for (const double v : parElement)
    if (!std::isnan(v)) bas = std::min(bas, v), haut = std::max(haut, v);
  if (bas > haut) return {0, 0};
  return {bas, haut};
}

double ElargissementSection(ClassGeom& profils, double z, const ClassTraj::MatiereAutour& matiere, bool* rienAuDela) {
  if (rienAuDela) *rienAuDela = false;
  if (!matiere) return 0;
  rt::ValueCollection& c = rt::Obj(profils.colGeom);
  const double niveau = (z + kAuDessus) * 1000;
  auto matiereA = [&](double x, double y, double rayon) { return matiere(x * 1000, y * 1000, rayon * 1000, niveau); };
  double elargi = kLoin;
  bool trouve = false;
  // Whether the part goes on beyond some element from the floor's height: else the profile bounds
  // the pocket where the part does not (a pocket drawn within a wider hollow), and the section is
  // the profile's own.
  bool adosse = false;
  const long n = c.Count();
  for (long i = 9; i + 7 <= n; i += 8) {
    const double t = c.Item(i - 8), u = c.Item(i);
    if (t <= -2 || u <= -2 || (t != 0 && t != 1 && t != -1)) continue;
    double x, y, tx, ty;
    if (!PointElement(c, i, 0.5, x, y, tx, ty)) continue;
    // The pocket lies left of every profile (the exterior counter-clockwise, the islands
    // clockwise): the part, to the right.
    const double nx = ty, ny = -tx;
    auto au = [&](double s, double rayon) { return matiereA(x + s * nx, y + s * ny, rayon); };
    auto mur = [&](double s, double rayon) { return matiereA(x + s * nx, y + s * ny, -rayon); };
    // Material on the profile itself: a wall standing straight on the floor.
    if (au(kSondeFine, kSondeFine)) return 0;
    // The part goes on beyond the profile from the floor's height (a round rising from it).
    const double zProfil = c.Item(i - 8 + 3);
    if (matiere((x + 2 * kSondeFine * nx) * 1000, (y + 2 * kSondeFine * ny) * 1000, kSondeFine * 1000,
                (zProfil - kSousLeFond) * 1000))
      adosse = true;
    // Asked, whether the element has anything beyond it within reach at all, when nothing stands
    // before `depuis`: marched on from there.
    auto rienAuLoin = [&](double depuis) {
      if (!rienAuDela || *rienAuDela) return;
      for (double s = depuis + kSondeGrosse; s - kSondeGrosse < kLoin; s += kPasGros)
        if (au(s, kSondeGrosse)) return;
      *rienAuDela = true;
    };
    // Nothing as near as the least room found so far (one probe whose disc spans it): this
    // element leaves more. Most elements of a pocket stand before walls as far off as the first.
    if (elargi < kLoin && !au(elargi / 2, elargi / 2 + kSondeFine)) {
      rienAuLoin(elargi);
      continue;
    }
    // Marched as far as the least found so far.
    const double place = PlaceAuDela(au, [](double, double) { return true; }, mur, elargi);
    if (place == kRienAutour) {
      rienAuLoin(elargi);
      continue;
    }
    trouve = true;
    elargi = std::min(elargi, place);
    if (elargi < kElargiMini) return 0;
  }
  if (trouve && !adosse) return 0;
  return trouve ? elargi : kRienAutour;
}

std::map<double, double> SectionsDesNiveaux(std::vector<double>& zs, ClassGeom& profils,
                                            const ClassTraj::MatiereAutour& matiere, double ecart, double pasMini,
                                            bool* diverses) {
  std::map<double, double> d;
  if (!matiere || zs.empty()) return d;
  // A level with nothing within reach (over the part's top, in the stock) is cleared within the
  // section of the level below it: the stock there stands over the walls.
  // The widest room of each level's elements, where they differ (a wall standing on some of the
  // profile, rounds beyond the rest): the levels are put in where it changes.
  std::map<double, double> plusLarges;
  // The nearest level below z with a section, and that section (0 when none).
  auto sousLeNiveau = [&](double z, bool& trouve) {
    double sous = 0, zSous = -1e300;
    trouve = false;
    for (const auto& [zl, dl] : d)
      if (zl < z && zl > zSous && dl != kRienAutour) {
        zSous = zl;
        sous = dl;
        trouve = true;
      }
    return sous;
  };
  auto section = [&](double z) {
    bool rienAuDela = false;
    double e = ElargissementSection(profils, z, matiere, &rienAuDela);
    // Some elements with nothing beyond them within reach, others with a wall far off (a rim
    // lower on some sides, the stock over it, a boss beyond): the pocket's section there is no
    // wider than the level's below it, which the walls under that rim bound.
    if (e != kRienAutour && rienAuDela) {
      bool trouve = false;
      const double sous = sousLeNiveau(z, trouve);
      if (trouve) e = std::min(e, sous);
    }
    if (diverses && e != kRienAutour) {
      const auto [bas, haut] = Etendue(ElargissementsParElement(profils, z, matiere));
      if (haut - bas > kSectionsDiverses) {
        *diverses = true;
        plusLarges[z] = haut;
      }
    } else if (diverses) {
      // Over the part, as the level below.
      const auto it = plusLarges.lower_bound(z);
      if (it != plusLarges.begin()) plusLarges[z] = std::prev(it)->second;
    }
    if (e != kRienAutour) return e;
    bool trouve = false;
    return sousLeNiveau(z, trouve);
  };
  if (diverses) *diverses = false;
  for (auto it = zs.rbegin(); it != zs.rend(); ++it) d[*it] = section(*it);
  bool elargie = std::any_of(d.begin(), d.end(), [](const auto& e) { return e.second > 0; });
  if (!elargie && !(diverses && *diverses)) return d;
  auto large = [&](double z) {
    const auto it = plusLarges.find(z);
    return it == plusLarges.end() ? d[z] : std::max(d[z], it->second);
  };
  // Between two levels whose sections differ by more than the gap, the lower leaves that band of
  // the wall standing up to the higher: a level between them, as long as they are far enough apart.
  std::vector<std::pair<double, double>> pile;
  for (size_t k = 0; k + 1 < zs.size(); ++k) pile.push_back({zs[k], zs[k + 1]});
  for (int tours = 0; !pile.empty() && tours < 256; ++tours) {
    const auto [haut, bas] = pile.back();
    pile.pop_back();
    if (std::fabs(large(haut) - large(bas)) <= ecart || haut - bas < 2 * pasMini) continue;
    const double m = (haut + bas) / 2;
    d[m] = section(m);
    pile.push_back({m, bas});
    pile.push_back({haut, m});
  }
  zs.clear();
  for (const auto& e : d) zs.push_back(e.first);
  std::sort(zs.begin(), zs.end(), std::greater<double>());
  return d;
}

std::vector<double> ElargissementsParElement(ClassGeom& profils, double z, const ClassTraj::MatiereAutour& matiere,
                                             const std::vector<double>* dessous) {
  if (!matiere) return {};
  rt::ValueCollection& c = rt::Obj(profils.colGeom);
  const long n = c.Count();
  const double niveau = (z + kAuDessus) * 1000;
  const double rien = std::nan("");
  std::vector<double> e(static_cast<size_t>(n + 1), rien);
  // The level below's own widening of an element, where it read one for the same outline.
  const bool memeContour = dessous && dessous->size() == e.size();
  auto auDessous = [&](long r) { return memeContour ? (*dessous)[static_cast<size_t>(r)] : rien; };
  bool trouve = false, adosse = false;
  // The elements of each profile (their records), in order, to fill the short ones from.
  std::vector<std::vector<long>> profilsElements;
  bool nouveau = true;
  for (long i = 9; i + 7 <= n; i += 8) {
    const double t = c.Item(i - 8), u = c.Item(i);
    if (t <= -2 || u <= -2) {
      nouveau = true;
      continue;
    }
    if (t != 0 && t != 1 && t != -1) continue;
    if (nouveau) profilsElements.emplace_back();
    nouveau = false;
    profilsElements.back().push_back(i - 8);
    if (LongueurElement(c, i) < kElementCourt) continue;
    // Near both ends and at the middle: the least room of the three, so that an element whose
    // wall comes nearer towards an end keeps clear of it there.
    double moindre = kLoin;
    bool vu = false, rienVu = false;
    for (const double s : {0.1, 0.5, 0.9}) {
      double x, y, tx, ty;
      if (!PointElement(c, i, s, x, y, tx, ty)) continue;
      const double nx = ty, ny = -tx;
      if (s == 0.5 && matiere((x + 2 * kSondeFine * nx) * 1000, (y + 2 * kSondeFine * ny) * 1000, kSondeFine * 1000,
                              (c.Item(i - 8 + 3) - kSousLeFond) * 1000))
        adosse = true;
      const double fond = (c.Item(i - 8 + 3) + kSousLeFond) * 1000;
      const double p = PlaceAuDela(
          [&](double d, double rayon) { return matiere((x + d * nx) * 1000, (y + d * ny) * 1000, rayon * 1000, niveau); },
          [&](double d, double rayon) { return matiere((x + d * nx) * 1000, (y + d * ny) * 1000, rayon * 1000, fond); },
          [&](double d, double rayon) { return matiere((x + d * nx) * 1000, (y + d * ny) * 1000, -rayon * 1000, niveau); });
      if (p == kRienAutour) {
        rienVu = true;
        continue;
      }
      vu = true;
      moindre = std::min(moindre, p);
    }
    if (rienVu) {
      // Nothing beyond it within reach at this level. Over the part's top there (a rim lower than
      // the level, in the stock) the level is cleared as wide as the level below it was: the stock
      // stands over the walls, and a level below must not come down under stock no level above
      // cleared. Without a level below that read the element, it is not widened.
      const double sous = auDessous(i - 8);
      if (std::isnan(sous)) {
        e[static_cast<size_t>(i - 8)] = 0;
        continue;
      }
      moindre = std::min(moindre, sous);
    } else if (!vu) {
      // Not probed at all (no point of it to probe from): not widened.
      e[static_cast<size_t>(i - 8)] = 0;
      continue;
    }
    e[static_cast<size_t>(i - 8)] = moindre;
    trouve = true;
  }
  if (!trouve || !adosse) return {};
  // Elements not probed, or with nothing beyond them within reach: the least of the nearest
  // probed on either side along the profile (the least found anywhere when none is).
  double moindreDeTous = kLoin;
  for (const double v : e)
    if (!std::isnan(v)) moindreDeTous = std::min(moindreDeTous, v);
  for (const auto& elements : profilsElements) {
    const size_t m = elements.size();
    std::vector<double> plein(m);
    for (size_t k = 0; k < m; ++k) {
      const double v = e[static_cast<size_t>(elements[k])];
      if (!std::isnan(v)) {
        plein[k] = v;
        continue;
      }
      double avant = rien, apres = rien;
      for (size_t d = 1; d < m && std::isnan(avant); ++d) avant = e[static_cast<size_t>(elements[(k + m - d) % m])];
      for (size_t d = 1; d < m && std::isnan(apres); ++d) apres = e[static_cast<size_t>(elements[(k + d) % m])];
      plein[k] = std::isnan(avant) && std::isnan(apres) ? moindreDeTous
                 : std::isnan(avant)                   ? apres
                 : std::isnan(apres)                   ? avant
                                                       : std::min(avant, apres);
    }
    for (size_t k = 0; k < m; ++k) e[static_cast<size_t>(elements[k])] = plein[k];
  }
  return e;
}

}  // namespace vektrajet
