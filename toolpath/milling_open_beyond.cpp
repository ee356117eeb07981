// Open pockets with a single opening: the passes offset from the walls run out through the
// opening at both ends, and beyond it the part may rise again (a ledge's neighbour, a boss past a
// step) nearer a pass than the tool's radius and allowance. Each pass is then cut short where the
// tool would meet that part, at each level as high as the part stands, its pieces entered from
// beyond the opening, and what they no longer clear is named.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "runtime/numtext.h"
#include "toolpath/milling_pocket.h"
#include "wire/offset_engine.h"

namespace vektrajet {

namespace eng = lintra::engine;

namespace {

// Metres: the stretch of a pass judged by one look at its middle at the finest; how closely the
// end of a pass cut short is sought; the room kept off the wall a pass runs along (the part's map
// places it to about half its step: the wall itself is no obstacle); how far above a level the
// part must stand to be met there (the floor itself is not); how much deeper than what the kept
// passes clear a point must stand to be said left.
constexpr double kFeuille = 1e-4;
constexpr double kPrecision = 1e-5;
constexpr double kMarge = 5e-5;
constexpr double kEffleurement = 1e-5;
constexpr double kLaisse = 5e-5;
// The grid a pocket's region is looked over to find what the passes leave: at most this many
// points along its longer side, no closer than kPasGrilleMini (metres).
constexpr int kPointsGrille = 400;
constexpr double kPasGrilleMini = 2e-5;

struct Intervalle {
  double a, b;
};

// One pass of the clearing: its marker record, its path, and the lengths along it where each
// element starts (the last entry its whole length).
struct Passe {
  std::array<double, 8> marqueur{};
  eng::Path chemin;
  double z = 0;
  std::vector<double> debuts;
  std::vector<Intervalle> bloquees;  // at the floor, ends clear
  double Longueur() const { return debuts.back(); }
};

eng::V2 PointA(const Passe& p, double s) {
  const auto it = std::upper_bound(p.debuts.begin(), p.debuts.end(), s);
  size_t k = it == p.debuts.begin() ? 0 : static_cast<size_t>(it - p.debuts.begin()) - 1;
  k = std::min(k, p.chemin.segs.size() - 1);
  const double l = p.debuts[k + 1] - p.debuts[k];
  return eng::SegAt(p.chemin.segs[k], l > 0 ? (s - p.debuts[k]) / l : 0);
}

// The stretch s0..s1 of the pass as a path.
eng::Path SousChemin(const Passe& p, double s0, double s1) {
  eng::Path r;
  for (size_t k = 0; k < p.chemin.segs.size(); ++k) {
    const double c0 = p.debuts[k], c1 = p.debuts[k + 1];
    if (c1 <= s0 || c0 >= s1 || c1 - c0 <= 0) continue;
    const eng::Seg& s = p.chemin.segs[k];
    const double t0 = std::max(0.0, (s0 - c0) / (c1 - c0)), t1 = std::min(1.0, (s1 - c0) / (c1 - c0));
    eng::Seg q = s;
    q.a = eng::SegAt(s, t0);
    q.b = eng::SegAt(s, t1);
    q.sw = s.sw * (t1 - t0);
    q.cornerMiddle = false;
    r.segs.push_back(q);
  }
  return r;
}

// The profiles of a clearing's records: the marker of each and its path. False when a record is
// of a kind the cutting does not know (the clearing is then left as it is).
bool LirePasses(const std::vector<double>& v, std::vector<Passe>& passes) {
  for (size_t i = 0; i + 8 <= v.size();) {
    if (v[i] != -2) return false;
    size_t j = i + 8;
    while (j + 8 <= v.size() && v[j] != -2) {
      if (v[j] != 0 && v[j] != 1 && v[j] != -1) return false;
      j += 8;
    }
    if (j - i >= 24) {
      Passe p;
      std::copy(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + 8, p.marqueur.begin());
      p.chemin = eng::PathOfRecords(v.data() + i + 8, j - i - 8);
      p.chemin.closed = false;
      p.z = v[i + 11];
      p.debuts.push_back(0);
      for (const auto& s : p.chemin.segs) p.debuts.push_back(p.debuts.back() + eng::SegLength(s));
      if (!p.chemin.segs.empty() && p.Longueur() > 0) passes.push_back(std::move(p));
    }
    i = j;
  }
  return true;
}

// The pocket's outline, its walls and openings chained end to start: empty when they do not close.
eng::Path Contour(ClassGeom& parois, ClassGeom& ouvertures) {
  std::vector<eng::Path> morceaux;
  for (ClassGeom* g : {&parois, &ouvertures}) {
    const std::vector<double>& v = rt::Obj(g->colGeom).raw();
    for (size_t i = 0; i + 8 <= v.size();) {
      size_t j = i + 8;
      while (j + 8 <= v.size() && v[j] > -2) j += 8;
      if (j - i >= 24) morceaux.push_back(eng::PathOfRecords(v.data() + i + 8, j - i - 8));
      i = j;
    }
  }
  eng::Path contour;
  if (morceaux.empty()) return contour;
  constexpr double kJoint = 1e-6;
  std::vector<bool> pris(morceaux.size(), false);
  contour.segs = morceaux[0].segs;
  pris[0] = true;
  for (size_t n = 1; n < morceaux.size(); ++n) {
    const eng::V2 fin = contour.segs.back().b;
    size_t k = 0;
    while (k < morceaux.size() && (pris[k] || morceaux[k].segs.empty() ||
                                   std::hypot(morceaux[k].segs.front().a.x - fin.x, morceaux[k].segs.front().a.y - fin.y) > kJoint))
      ++k;
    if (k == morceaux.size()) return {};
    pris[k] = true;
    contour.segs.insert(contour.segs.end(), morceaux[k].segs.begin(), morceaux[k].segs.end());
  }
  const eng::V2 a = contour.segs.front().a, b = contour.segs.back().b;
  if (std::hypot(a.x - b.x, a.y - b.y) > kJoint) return {};
  contour.closed = true;
  return contour;
}

double DistanceAuxPassesDe(const eng::V2& q, const std::vector<eng::Seg>& segs, double plafond) {
  double d = plafond;
  for (const auto& s : segs) d = std::min(d, eng::DistanceToSeg(q, s));
  return d;
}

class Tenue {
 public:
  Tenue(ClassGeom& parois, ClassGeom& ouvertures, double R, double surep, const ClassTraj::MatiereAutour& matiere)
      : murs_(parois), R_(R), surep_(surep), rho_(R + surep), matiere_(matiere), contour_(Contour(parois, ouvertures)) {
    const std::vector<double>& v = rt::Obj(ouvertures.colGeom).raw();
    for (size_t i = 0; i + 8 <= v.size();) {
      size_t j = i + 8;
      while (j + 8 <= v.size() && v[j] > -2) j += 8;
      if (j - i >= 24) {
        const eng::Path p = eng::PathOfRecords(v.data() + i + 8, j - i - 8);
        ouvertures_.insert(ouvertures_.end(), p.segs.begin(), p.segs.end());
      }
      i = j;
    }
  }

  // Where the part meets the pass at the level, each stretch widened to its ends' clear points.
  std::vector<Intervalle> Bloquees(const Passe& p, double s0, double s1, double niveau) const {
    std::vector<std::array<double, 4>> brutes;  // a, b, the first and the last blocked look
    Parcourir(p, s0, s1, niveau, brutes);
    std::vector<Intervalle> r;
    for (const auto& [a, b, premier, dernier] : brutes) {
      Intervalle i{Frontiere(p, premier, -1, s0, niveau), Frontiere(p, dernier, 1, s1, niveau)};
      if (!r.empty() && i.a <= r.back().b)
        r.back().b = std::max(r.back().b, i.b);
      else
        r.push_back(i);
    }
    return r;
  }

  // Whether the tool, its centre at q, comes down there from beyond the opening: outside the
  // pocket and its radius and allowance off every opening.
  bool Dehors(const eng::V2& q) const {
    if (contour_.segs.empty() || eng::Inside(q, contour_)) return false;
    for (const auto& s : ouvertures_)
      if (eng::DistanceToSeg(q, s) < rho_ - 1e-9) return false;
    return true;
  }

  const eng::Path& ContourPoche() const { return contour_; }
  double Mur(const eng::V2& q) const { return murs_.Distance(q.x, q.y); }
  double R() const { return R_; }
  double Surep() const { return surep_; }

 private:
  // The radius the part is looked for about a point of a pass: the tool's and its allowance, less
  // the room kept off the wall the pass runs along.
  double Rayon(const eng::V2& q) const { return std::min(rho_, murs_.Distance(q.x, q.y) - kMarge); }

  bool Libre(const Passe& p, double s, double niveau) const {
    const eng::V2 q = PointA(p, s);
    const double r = Rayon(q);
    return !(r > 0) || !matiere_(q.x * 1000, q.y * 1000, r * 1000, (niveau + kEffleurement) * 1000);
  }

  // One look over a disc that holds every point of s0..s1 with its radius clears it; else its two
  // halves are looked at, down to kFeuille, judged by its middle.
  void Parcourir(const Passe& p, double s0, double s1, double niveau, std::vector<std::array<double, 4>>& brutes) const {
    const double h = (s1 - s0) / 2, milieu = s0 + h;
    if (h <= kFeuille / 2) {
      if (Libre(p, milieu, niveau)) return;
      if (!brutes.empty() && brutes.back()[1] >= s0 - 1e-12) {
        brutes.back()[1] = s1;
        brutes.back()[3] = milieu;
      } else {
        brutes.push_back({s0, s1, milieu, milieu});
      }
      return;
    }
    const eng::V2 m = PointA(p, milieu);
    const double r = std::min(rho_, murs_.Distance(m.x, m.y) + h - kMarge) + h;
    if (!matiere_(m.x * 1000, m.y * 1000, r * 1000, (niveau + kEffleurement) * 1000)) return;
    Parcourir(p, s0, milieu, niveau, brutes);
    Parcourir(p, milieu, s1, niveau, brutes);
  }

  // From a blocked point towards `sens` (-1 back, 1 on), the nearest clear point of the pass (to
  // kPrecision), no further than `borne`: the borne itself when none stands clear before it.
  double Frontiere(const Passe& p, double bloque, int sens, double borne, double niveau) const {
    double libre = borne;
    for (;;) {
      const double suivant = bloque + sens * kFeuille;
      if (sens * (suivant - borne) >= 0) {
        if (!Libre(p, borne, niveau)) return borne;
        break;
      }
      if (Libre(p, suivant, niveau)) {
        libre = suivant;
        break;
      }
      bloque = suivant;
    }
    while (std::fabs(libre - bloque) > kPrecision) {
      const double m = (libre + bloque) / 2;
      (Libre(p, m, niveau) ? libre : bloque) = m;
    }
    return libre;
  }

  ProfilsLus murs_;
  double R_, surep_, rho_;
  const ClassTraj::MatiereAutour& matiere_;
  eng::Path contour_;
  std::vector<eng::Seg> ouvertures_;
};

// The pieces of a pass outside the blocked stretches, each entered from beyond the opening: run
// as the pass runs when it starts where the pass does or beyond the opening, run the other way
// when it ends so; left out when it does neither (its both ends against the part).
void Morceaux(const Passe& p, const std::vector<Intervalle>& bloquees, const Tenue& t, std::vector<double>& records,
              std::vector<eng::Seg>& gardes) {
  const double L = p.Longueur();
  double debut = 0;
  auto garder = [&](double s0, double s1) {
    if (s1 - s0 < kFeuille) return;
    eng::Path m = SousChemin(p, s0, s1);
    if (m.segs.empty()) return;
    const bool aLEntree = s0 <= 0 || t.Dehors(m.segs.front().a);
    if (!aLEntree) {
      if (!(s1 >= L || t.Dehors(m.segs.back().b))) return;
      m = eng::Reversed(m);
    }
    gardes.insert(gardes.end(), m.segs.begin(), m.segs.end());
    records.insert(records.end(), p.marqueur.begin(), p.marqueur.end());
    eng::AppendRecords(m, p.z, records);
  };
  for (const Intervalle& b : bloquees) {
    garder(debut, b.a);
    debut = b.b;
  }
  garder(debut, L);
}

}  // namespace

VidageTenu TenirHorsDeLaPiece(const rt::ValueCollection& vidage, ClassGeom& parois, ClassGeom& ouvertures, double D,
                              double surep, double zb, const std::vector<double>& hausses,
                              const ClassTraj::MatiereAutour& matiere) {
  VidageTenu r;
  if (!matiere || hausses.empty()) return r;
  std::vector<Passe> passes;
  if (!LirePasses(vidage.raw(), passes) || passes.empty()) return r;
  const Tenue t(parois, ouvertures, D / 2, std::max(0.0, surep), matiere);
  // The floor first: the part that meets nothing there meets nothing higher.
  for (Passe& p : passes) {
    p.bloquees = t.Bloquees(p, 0, p.Longueur(), zb);
    r.touche = r.touche || !p.bloquees.empty();
  }
  if (!r.touche) return r;
  std::vector<eng::Seg> toutes;
  for (const Passe& p : passes) toutes.insert(toutes.end(), p.chemin.segs.begin(), p.chemin.segs.end());
  std::vector<eng::Seg> gardesAuFond;
  for (size_t n = 0; n < hausses.size(); ++n) {
    const double h = hausses[n];
    std::vector<double> records;
    std::vector<eng::Seg> gardes;
    bool coupe = false;
    for (const Passe& p : passes) {
      std::vector<Intervalle> b;
      if (h <= 0) {
        b = p.bloquees;
      } else {
        for (const Intervalle& i : p.bloquees) {
          const auto sous = t.Bloquees(p, i.a, i.b, zb + h);
          b.insert(b.end(), sous.begin(), sous.end());
        }
      }
      coupe = coupe || !b.empty();
      Morceaux(p, b, t, records, gardes);
    }
    if (coupe && r.plusHautCoupe < 0) r.plusHautCoupe = static_cast<int>(n);
    if (h <= 0) gardesAuFond = gardes;
    r.niveaux.push_back(std::move(records));
  }
  // What the passes at the floor leave of what the whole passes cleared: looked at over a grid of
  // the pocket's region, its allowance along the walls aside, and gathered by regions that touch.
  const eng::Path& contour = t.ContourPoche();
  if (contour.segs.empty()) return r;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& s : contour.segs)
    for (const eng::V2& q : {s.a, s.b, eng::SegAt(s, 0.25), eng::SegAt(s, 0.5), eng::SegAt(s, 0.75)})
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  const double pas = std::max(kPasGrilleMini, std::max(x1 - x0, y1 - y0) / kPointsGrille);
  const int nx = static_cast<int>(std::ceil((x1 - x0) / pas)), ny = static_cast<int>(std::ceil((y1 - y0) / pas));
  if (nx <= 0 || ny <= 0) return r;
  std::vector<char> laisse(static_cast<size_t>(nx) * static_cast<size_t>(ny), 0);
  const double R = D / 2;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const eng::V2 q{x0 + (i + 0.5) * pas, y0 + (j + 0.5) * pas};
      if (!eng::Inside(q, contour) || t.Mur(q) < t.Surep()) continue;
      if (DistanceAuxPassesDe(q, toutes, 1e300) > R) continue;
      if (DistanceAuxPassesDe(q, gardesAuFond, 1e300) <= R + kLaisse) continue;
      laisse[static_cast<size_t>(j) * nx + i] = 1;
    }
  for (int j0 = 0; j0 < ny; ++j0)
    for (int i0 = 0; i0 < nx; ++i0) {
      if (laisse[static_cast<size_t>(j0) * nx + i0] != 1) continue;
      ZoneLaissee z{1e300, 1e300, -1e300, -1e300};
      std::vector<std::pair<int, int>> pile{{i0, j0}};
      laisse[static_cast<size_t>(j0) * nx + i0] = 2;
      while (!pile.empty()) {
        const auto [i, j] = pile.back();
        pile.pop_back();
        z.xMin = std::min(z.xMin, x0 + i * pas), z.xMax = std::max(z.xMax, x0 + (i + 1) * pas);
        z.yMin = std::min(z.yMin, y0 + j * pas), z.yMax = std::max(z.yMax, y0 + (j + 1) * pas);
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) {
            const int a = i + di, b = j + dj;
            if (a < 0 || b < 0 || a >= nx || b >= ny || laisse[static_cast<size_t>(b) * nx + a] != 1) continue;
            laisse[static_cast<size_t>(b) * nx + a] = 2;
            pile.push_back({a, b});
          }
      }
      z.xMin = std::max(z.xMin, x0), z.xMax = std::min(z.xMax, x1);
      z.yMin = std::max(z.yMin, y0), z.yMax = std::min(z.yMax, y1);
      r.zones.push_back(z);
    }
  return r;
}

}  // namespace vektrajet
