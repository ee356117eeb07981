// What the tool reaches from the setup's tool side (+Z of the general frame): an entity is out
// of reach only when material stands above the region it cuts. That region is its floor, its
// walls from their top down to its depth, each wall only along the stretch the profile runs on
// it, and its hole faces. What lies below the depth (a wall running on under a slab) or beside
// the profile (the rest of a hub that the wall belongs to) is not cut, and covers nothing.
//
// No tool is known when a face is picked: the region is looked at as the cutter touches it,
// which every cutter must. Material beside the region, within the real cutter's radius, is the
// toolpath's check, made with that cutter when the operation is computed.
#include <cmath>
#include <algorithm>
#include <map>

#include "cad/cad.h"
#include "cad/cad_reach.h"
#include "recognition/Global.h"
#include "recognition/internal.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace forme {

namespace {

// Points of a face taken along each of its parameters, and more for a wall of which only a
// band is cut.
constexpr int kEchantillons = 12;
constexpr int kEchantillonsBande = 36;
constexpr int kMinDansBande = 16;
// A sample is looked at from this far off its face, into the air (metres): the face itself is
// no obstacle.
constexpr double kDecalage = 1e-5;
// A point this close to the depth or to an end of the wall's stretch belongs to the region.
constexpr double kTolRegion = 1e-5;
constexpr double kDeuxPi = 2 * M_PI;
// About the highest samples that material covers, rays come down this far apart along the wall
// (metres), this many each way, and these distances off it into the air; from samples whose
// covering material's top stands this close to the highest.
constexpr double kPasFin = 2.5e-4;
constexpr int kFins = 8;
constexpr double kEcartsFins[] = {1e-5, 1e-3, 2.5e-3, 5e-3};
constexpr double kVoisinage = 1e-3;
// Rays closer than this across the tool's axis run on one line.
constexpr double kTolLigne = 1e-8;

std::shared_ptr<cad::Face> FaceDe(const ClassRfFace& f) {
  auto part = Global().Piece.lock();
  if (!part || f.nomface.empty()) return nullptr;
  return std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(f.nomface, 2));
}

// Sense of a wall's arc from ptmin to ptmax as the writer runs it: 1 counter-clockwise,
// -1 clockwise, 0 straight.
int SensArc(const ClassRfFace& f) {
  if (f.concave == 0) return 0;
  if (f.profil == 3 || f.profil == 5) return f.concave;
  return -f.concave;
}

double Modulo2Pi(double a) {
  a = std::fmod(a, kDeuxPi);
  return a < 0 ? a + kDeuxPi : a;
}

// Point q (general frame) stands on the stretch of wall f that its profile runs along, seen
// from above: between its ends on a straight wall, within its arc on a round one. A wall whose
// ends are not known is taken whole.
bool SurLeTroncon(const ClassRfFace& f, const ClassRfPoint& q) {
  const ClassRfPoint& a = *f.ptmin;
  const ClassRfPoint& b = *f.ptmax;
  const int s = SensArc(f);
  if (s == 0) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    if (l2 < kTolRegion * kTolRegion) return true;
    const double t = ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, marge = kTolRegion / std::sqrt(l2);
    return t >= -marge && t <= 1 + marge;
  }
  const ClassRfPoint& c = *f.ptc;
  const double ra = std::hypot(a.x - c.x, a.y - c.y);
  if (ra < kTolRegion || std::hypot(a.x - b.x, a.y - b.y) < kTolRegion) return true;  // whole turn
  const double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
  const double aq = std::atan2(q.y - c.y, q.x - c.x);
  const double ouverture = Modulo2Pi(s * (a1 - a0)), position = Modulo2Pi(s * (aq - a0));
  const double marge = kTolRegion / ra;
  return position <= ouverture + marge || position >= kDeuxPi - marge;
}

// The selected faces of one collection, each once, with its records.
std::map<std::string, std::vector<const ClassRfFace*>> Choisies(const ColFaces& c) {
  std::map<std::string, std::vector<const ClassRfFace*>> m;
  for (long i = 1; i <= c.Count(); ++i) {
    const ClassRfFace& f = rt::Obj(c.Item(i));
    if (f.Etat > 0 && !f.nomface.empty()) m[f.nomface].push_back(&f);
  }
  return m;
}

struct Axe {
  double ux = 0, uy = 0, uz = 1;  // the tool side, part frame
};

// A sample seen from the tool side: kept unless turned away from it (a point of a face turned
// away is reached, if at all, by another face's).
bool VersOutil(const std::vector<double>& e, size_t k, const Axe& h) {
  return e[k + 3] * h.ux + e[k + 4] * h.uy + e[k + 5] * h.uz >= -1e-6;
}

void AjouteRayon(std::vector<double>& rayons, const std::vector<double>& e, size_t k, const Axe& h) {
  rayons.insert(rayons.end(), {e[k] + kDecalage * e[k + 3], e[k + 1] + kDecalage * e[k + 4],
                               e[k + 2] + kDecalage * e[k + 5], h.ux, h.uy, h.uz});
}

// Rays on one line (the samples of a vertical wall, one above the other) are one ray, from the
// lowest of them: what covers a higher one covers it too.
std::vector<double> UnParLigne(const std::vector<double>& rayons, const Axe& h) {
  std::map<std::pair<long long, long long>, size_t> lignes;
  std::vector<double> out;
  // Two axes across the tool's.
  const double ax = std::fabs(h.ux) < 0.9 ? 1 : 0, ay = ax == 1 ? 0 : 1;
  const double e1x = h.uy * 0 - h.uz * ay, e1y = h.uz * ax - h.ux * 0, e1z = h.ux * ay - h.uy * ax;
  const double e2x = h.uy * e1z - h.uz * e1y, e2y = h.uz * e1x - h.ux * e1z, e2z = h.ux * e1y - h.uy * e1x;
  for (size_t k = 0; k + 6 <= rayons.size(); k += 6) {
    const double x = rayons[k], y = rayons[k + 1], z = rayons[k + 2];
    const std::pair<long long, long long> cle{std::llround((x * e1x + y * e1y + z * e1z) / kTolLigne),
                                              std::llround((x * e2x + y * e2y + z * e2z) / kTolLigne)};
    const double w = x * h.ux + y * h.uy + z * h.uz;
    auto [it, neuf] = lignes.try_emplace(cle, out.size());
    if (neuf) {
      out.insert(out.end(), rayons.begin() + static_cast<long>(k), rayons.begin() + static_cast<long>(k + 6));
    } else if (w < out[it->second] * h.ux + out[it->second + 1] * h.uy + out[it->second + 2] * h.uz) {
      std::copy(rayons.begin() + static_cast<long>(k), rayons.begin() + static_cast<long>(k + 6), out.begin() + static_cast<long>(it->second));
    }
  }
  return out;
}

bool Couverte(const cad::PartDoc& piece, const std::vector<double>& rayons, const Axe& h) {
  for (double d : cad::PartRayHits(piece, UnParLigne(rayons, h), kDecalage))
    if (d >= 0) return true;
  return false;
}

// The depth the entity is cut to (general frame): its floor's, or for walls alone the lowest
// of them, as the writer takes it.
double Profondeur(const std::map<std::string, std::vector<const ClassRfFace*>>& parois, bool fond) {
  if (fond) return Global().ZFond;
  double z = 1e300;
  for (const auto& [nom, recs] : parois)
    for (const ClassRfFace* r : recs) z = std::min(z, r->zmin);
  return z;
}

// Rays coming down from far above (six values each), each this far above its sample's height:
// whether the point at that height lies in the air, the ray crossing the part's boundary an even
// number of times on its way down to it. A point inside the part (a ray beside a small inner
// round, run along its tangent into the wall's own material; a sample off a face whose normal
// points into the part) has no material over it: the material it stands in rises from below.
std::vector<bool> DansLAir(const cad::PartDoc& piece, const std::vector<double>& rayons, double longueur) {
  // Hits this close to the last are the same boundary (metres); past this many crossings a
  // point is taken as in the air.
  constexpr double kMemePoint = 1e-9;
  constexpr int kTraverseesMax = 64;
  const size_t n = rayons.size() / 6;
  std::vector<bool> air(n, true);
  std::vector<double> parcouru(n, 0);
  std::vector<size_t> actifs(n);
  for (size_t k = 0; k < n; ++k) actifs[k] = k;
  for (int t = 0; t < kTraverseesMax && !actifs.empty(); ++t) {
    std::vector<double> suite;
    for (size_t k : actifs) {
      const double* r = &rayons[6 * k];
      suite.insert(suite.end(), {r[0] + parcouru[k] * r[3], r[1] + parcouru[k] * r[4], r[2] + parcouru[k] * r[5], r[3],
                                 r[4], r[5]});
    }
    const auto d = cad::PartRayHits(piece, suite, t == 0 ? 0 : kMemePoint);
    std::vector<size_t> encore;
    for (size_t i = 0; i < actifs.size() && i < d.size(); ++i) {
      const size_t k = actifs[i];
      if (d[i] < 0 || parcouru[k] + d[i] >= longueur) continue;
      parcouru[k] += d[i];
      air[k] = !air[k];
      encore.push_back(k);
    }
    actifs.swap(encore);
  }
  return air;
}

// A tool coming down beside the walls from above stops on the top of the material over them:
// the highest point of the part's solid over each sample of their stretches (at or above zB)
// that material covers, found by a ray coming down from far above the part (general frame);
// -1e300 when nothing covers them. Once it reaches `assez`, the caller knows enough: what is left
// is not looked at.
double Sommet(const cad::PartDoc& piece, const std::map<std::string, std::vector<const ClassRfFace*>>& parois,
              double zB, const Axe& h, double assez = 1e300) {
  // Far above any part, in metres along the tool side.
  constexpr double kLoin = 10;
  double sommet = -1e300;
  for (const auto& [nom, recs] : parois) {
    auto face = FaceDe(*recs.front());
    if (!face) continue;
    const auto e = cad::FaceSamplePoints(*face, kEchantillonsBande);
    std::vector<double> montants;
    std::vector<double> hauteurs;
    for (size_t k = 0; k + 6 <= e.size(); k += 6) {
      if (!VersOutil(e, k, h)) continue;
      const ClassRfPoint q = VersGeneral(e[k], e[k + 1], e[k + 2]);
      if (q.z < zB) continue;
      bool dessus = false;
      for (const ClassRfFace* r : recs) dessus = dessus || SurLeTroncon(*r, q);
      if (!dessus) continue;
      AjouteRayon(montants, e, k, h);
      hauteurs.push_back(q.z);
    }
    const auto touches = cad::PartRayHits(piece, montants, kDecalage);
    std::vector<double> descendants, bas;
    std::vector<size_t> idx;
    for (size_t k = 0; k < touches.size() && k < hauteurs.size(); ++k) {
      if (touches[k] < 0) continue;
      idx.push_back(k);
      const double* m = &montants[6 * k];
      descendants.insert(descendants.end(), {m[0] + kLoin * h.ux, m[1] + kLoin * h.uy, m[2] + kLoin * h.uz, -h.ux,
                                             -h.uy, -h.uz});
      bas.push_back(hauteurs[k]);
    }
    const auto dessus = cad::PartRayHits(piece, descendants, 0);
    const auto air = DansLAir(piece, descendants, kLoin);
    std::vector<double> sommets(dessus.size(), -1e300);
    double haut = -1e300;
    for (size_t k = 0; k < dessus.size() && k < bas.size(); ++k)
      if (dessus[k] >= 0 && air[k]) haut = std::max(haut, sommets[k] = bas[k] + kLoin - dessus[k]);
    if (haut >= assez) return std::max(sommet, haut);
    // Between the samples, the material may rise higher (a round bar's crown): about the
    // highest ones, rays come down on a finer grid, along the wall and off it into the air.
    std::vector<double> fins;
    for (size_t k = 0; k < sommets.size(); ++k) {
      if (sommets[k] < -1e299 || sommets[k] < haut - kVoisinage) continue;
      const double* m = &descendants[6 * k];
      const double* nrm = &e[0];
      // The sample's normal: the rising ray's start lies kDecalage off the face along it.
      for (size_t j = 0; j + 6 <= e.size(); j += 6)
        if (std::fabs(e[j] + kDecalage * e[j + 3] - montants[6 * idx[k]]) < 1e-12 &&
            std::fabs(e[j + 1] + kDecalage * e[j + 4] - montants[6 * idx[k] + 1]) < 1e-12 &&
            std::fabs(e[j + 2] + kDecalage * e[j + 5] - montants[6 * idx[k] + 2]) < 1e-12)
          nrm = &e[j + 3];
      // Along the wall: the normal crossed with the tool side.
      double tx = nrm[1] * h.uz - nrm[2] * h.uy, ty = nrm[2] * h.ux - nrm[0] * h.uz, tz = nrm[0] * h.uy - nrm[1] * h.ux;
      const double lt = std::sqrt(tx * tx + ty * ty + tz * tz);
      if (lt < 1e-12) continue;
      tx /= lt, ty /= lt, tz /= lt;
      for (double a = -kPasFin * kFins; a <= kPasFin * kFins + 1e-12; a += kPasFin)
        for (double b : kEcartsFins)
          fins.insert(fins.end(), {m[0] + a * tx + b * nrm[0], m[1] + a * ty + b * nrm[1], m[2] + a * tz + b * nrm[2],
                                   -h.ux, -h.uy, -h.uz});
    }
    const auto finsTouches = cad::PartRayHits(piece, fins, 0);
    // Only over the air beside the wall at its sample's height: a ray run along an inner round's
    // tangent enters the walls it joins, whose top is no material over the wall.
    const auto finsAir = DansLAir(piece, fins, kLoin);
    for (size_t k = 0; k < finsTouches.size(); ++k) {
      if (finsTouches[k] < 0 || !finsAir[k]) continue;
      const double* f = &fins[6 * k];
      // Height along the tool side of the hit, in the general frame.
      const ClassRfPoint q = VersGeneral(f[0] - finsTouches[k] * h.ux, f[1] - finsTouches[k] * h.uy,
                                         f[2] - finsTouches[k] * h.uz);
      // Only material over the wall's foot counts: a hit below the cut is the floor in front.
      if (q.z > zB && q.z > haut) haut = q.z;
    }
    sommet = std::max(sommet, haut);
    if (sommet >= assez) break;
  }
  return sommet;
}

}  // namespace

double SommetSurplombant(double zB) {
  auto& g = Global();
  const auto piece = g.Piece.lock();
  if (!piece) return -1e300;
  ClassRfVect haut;
  TransVecteurGP(0, 0, 1, haut);
  const double l = std::sqrt(haut.vx * haut.vx + haut.vy * haut.vy + haut.vz * haut.vz);
  if (l < 1e-12) return -1e300;
  return Sommet(*piece, Choisies(g.colParoisCont), zB - kTolRegion, Axe{haut.vx / l, haut.vy / l, haut.vz / l});
}

std::string FaceHorsDePortee() {
  auto& g = Global();
  const auto piece = g.Piece.lock();
  if (!piece) return "";
  ClassRfVect haut;
  TransVecteurGP(0, 0, 1, haut);
  const double l = std::sqrt(haut.vx * haut.vx + haut.vy * haut.vy + haut.vz * haut.vz);
  if (l < 1e-12) return "";
  const Axe h{haut.vx / l, haut.vy / l, haut.vz / l};

  auto parois = Choisies(g.colParoisCont);
  const auto fonds = Choisies(g.colfond), trous = Choisies(g.coltrou);
  // An inner corner's round picked alone is made, if at all, by a cutter no wider than it,
  // which its operations judge: partly covered, it is left to them (a wider cutter never
  // touches it, a narrower one is held against the part); wholly covered, no cutter reaches it.
  if (const auto conge = parois.find(g.NomCongeChoisi); conge != parois.end()) {
    auto face = FaceDe(*conge->second.front());
    std::vector<double> rayons;
    if (face) {
      const auto e = cad::FaceSamplePoints(*face, kEchantillons);
      for (size_t k = 0; k + 6 <= e.size(); k += 6)
        if (VersOutil(e, k, h)) AjouteRayon(rayons, e, k, h);
    }
    bool toutCouvert = !rayons.empty();
    for (double d : cad::PartRayHits(*piece, rayons, kDecalage)) toutCouvert = toutCouvert && d >= 0;
    // Not wholly covered, it is left to its operations, and so are the walls its contour runs
    // on to at the corners beyond it (to keep its run-outs out of the part): the user picked the
    // round, not them. A cutter wider than the round never touches it, and that is what the
    // operations say; material over a wall farther along the chain says nothing of the round.
    if (!toutCouvert) return "";
  }
  double zB = Profondeur(parois, !fonds.empty()) - kTolRegion;
  // Walls picked alone are cut down to the top of what overhangs their foot, when that stands
  // below their top; a wall that material covers from its top is out of reach.
  if (fonds.empty() && trous.empty() && !parois.empty()) {
    double haut = -1e300;
    for (const auto& [nom, recs] : parois)
      for (const ClassRfFace* r : recs) haut = std::max(haut, r->zmax);
    // The walls the user picked, among those their contour takes in: when the tool stops at or
    // above their top, the contour never touches them.
    std::string choisie;
    double hautChoisi = -1e300;
    for (long i = 1; i <= g.colface.Count(); ++i) {
      const ClassRfFace& f = rt::Obj(g.colface.Item(i));
      if (!parois.count(f.nomface) || f.zmax <= hautChoisi) continue;
      hautChoisi = f.zmax;
      choisie = f.nomface;
    }
    if (choisie.empty()) {
      hautChoisi = haut;
      choisie = parois.begin()->first;
    }
    // Enough to refuse them: above their foot and up to their top.
    const double sommet = Sommet(*piece, parois, zB, h, std::max(hautChoisi - kTolRegion, std::nextafter(zB, 1e300)));
    if (sommet > zB) {
      if (sommet >= hautChoisi - kTolRegion) return choisie;
      zB = sommet + kTolRegion;
    }
  }

  // Floors and hole faces: all of them is cut.
  for (const auto* c : {&fonds, &trous})
    for (const auto& [nom, recs] : *c) {
      if (parois.count(nom)) continue;  // a wall too: looked at as one below
      auto face = FaceDe(*recs.front());
      if (!face) continue;
      const auto e = cad::FaceSamplePoints(*face, kEchantillons);
      std::vector<double> rayons;
      for (size_t k = 0; k + 6 <= e.size(); k += 6)
        if (VersOutil(e, k, h)) AjouteRayon(rayons, e, k, h);
      if (Couverte(*piece, rayons, h)) return nom;
    }

  // Walls: from their top down to the depth, along their stretch of the profile.
  for (const auto& [nom, recs] : parois) {
    auto face = FaceDe(*recs.front());
    if (!face) continue;
    std::vector<double> rayons;
    for (int n : {kEchantillons, kEchantillonsBande}) {
      rayons.clear();
      const auto e = cad::FaceSamplePoints(*face, n);
      for (size_t k = 0; k + 6 <= e.size(); k += 6) {
        if (!VersOutil(e, k, h)) continue;
        const ClassRfPoint q = VersGeneral(e[k], e[k + 1], e[k + 2]);
        if (q.z < zB) continue;
        bool dessus = false;
        for (const ClassRfFace* r : recs) dessus = dessus || SurLeTroncon(*r, q);
        if (dessus) AjouteRayon(rayons, e, k, h);
      }
      if (rayons.size() / 6 >= kMinDansBande) break;
    }
    if (Couverte(*piece, rayons, h)) return nom;
  }
  return "";
}

std::string DesignationEntite(int typeEU) {
  // As the operation dialog names it: the title of the type's section of the operation list.
  try {
    const auto lignes = rt::ReadLines(rt::NativePath(rt::DirInstall() + "VekOper\\OPER.LST"));
    for (size_t i = 0; i + 2 < lignes.size(); ++i) {
      std::string l = lignes[i];
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l != "***") continue;
      std::string k = lignes[i + 1], t = lignes[i + 2];
      if (!k.empty() && k.back() == '\r') k.pop_back();
      if (!t.empty() && t.back() == '\r') t.pop_back();
      if (k == std::to_string(typeEU)) return t;
    }
  } catch (const std::exception&) {
    // No list to read: the entity is named by its kind alone below.
  }
  return "ENTITE";
}

}  // namespace forme
