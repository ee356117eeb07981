// The ends of an open wall profile written for a contour: an end that runs into material (a wall
// beside it at an inner corner that the chain did not take in: a wall leaning off the vertical,
// a wall met twice by the chain, a rib standing against it) is ended where that material starts
// and marked, so that the contouring stops the tool short of it instead of running its
// prolongation and its lead into it. An end that runs out into the air is left as it is. A wall
// of revolution making a full turn that material joins at the heights of the cut (a web or a
// rim standing against a hub) is opened to its longest bare stretch, both ends against material.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/cad.h"
#include "cad/cad_reach.h"
#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

// A ray starts this far off the wall, on its air side (metres): the wall itself is no obstacle,
// and the ray meets a wall standing across the end where it stands.
constexpr double kDecalage = 1e-5;
// A point this close to the face lies on it (metres).
constexpr double kSurLaFace = 1e-7;
// Material that starts no further than this beyond the end meets it (metres).
constexpr double kContact = 5e-5;
// Heights looked at between the foot and the top of the cut, both included.
constexpr int kHauteurs = 9;
// How far back from the end, along the wall, the rays start (metres): the first of these that
// lies on the wall at a height (the wall may stop short of the end there, under a leaning
// neighbour) starts that height's ray.
constexpr double kReculs[] = {2e-5, 1e-4, 5e-4, 1e-3, 2e-3, 4e-3, 8e-3, 1.6e-2, 3.2e-2};
// Distances off the wall into the air (metres) at which rays run on out of the end, beside its
// line: the band the side of a tool up to Ø12 with its allowance sweeps. Material they meet
// further than kPorteeBande beyond the end is past any run-on and lead.
constexpr double kEcartsBande[] = {2.5e-4, 5e-4, 1e-3, 1.5e-3, 2e-3, 3e-3, 4e-3, 5e-3,
                                   6e-3,   7e-3, 8e-3, 9e-3,   1e-2, 1.1e-2, 1.25e-2};
constexpr double kPorteeBande = 3e-2;
// Further off the wall, out to where a lead leaving the wall past the end runs (a normal or an
// arc lead: the tool's diameter and the lead's clearance off the wall): material there, within
// kPorteeBande beyond the end, keeps the run-on in the band above.
constexpr double kEcartsLarge[] = {1.5e-2, 1.75e-2, 2e-2, 2.5e-2, 3e-2, 3.5e-2, 4e-2};
// What is left of a wall whose whole stretch material covers (metres).
constexpr double kReste = 1e-4;
// A point of a wall of revolution this close to its face lies on it (metres).
constexpr double kSurLeTour = 1e-6;

BoutOuvert Sonder(const ClassRfFace& w, bool debut, double zBas, double zHaut) {
  BoutOuvert r;
  if (!w.ptmin || !w.ptmax) return r;
  r.point = debut ? *w.ptmin : *w.ptmax;
  // Walls of revolution are not followed beyond their end: left as they are.
  if (w.concave != 0) return r;
  auto piece = Global().Piece.lock();
  if (!piece || w.nomface.empty()) return r;
  auto face = std::dynamic_pointer_cast<cad::Face>(piece->GetEntityByName(w.nomface, 2));
  if (!face) return r;
  const ClassRfPoint& a = *w.ptmin;
  const ClassRfPoint& b = *w.ptmax;
  const double longueur = std::hypot(b.x - a.x, b.y - a.y);
  if (longueur < 2 * kReste) return r;
  // Out of the end: along the travel at the end, against it at the start (general frame).
  const double sens = debut ? -1 : 1;
  const double dx = sens * (b.x - a.x) / longueur, dy = sens * (b.y - a.y) / longueur;
  // The wall's air side, part frame.
  const auto n = face->normal();
  if (n.size() < 3) return r;
  const double nx = n[0], ny = n[1], nz = n[2];
  ClassRfVect d;
  TransVecteurGP(dx, dy, 0, d);
  const double lo = std::max(zBas, w.zmin), hi = std::min(zHaut, w.zmax);
  if (hi < lo) return r;
  const ClassRfPoint& E = r.point;
  std::vector<double> rayons, reculs, zs;
  for (int j = 0; j < kHauteurs; ++j) {
    // The foot and the top a hair inside, so that the ray runs beside the floor, not in it.
    const double t = static_cast<double>(j) / (kHauteurs - 1);
    const double z = std::clamp(lo + t * (hi - lo), lo + kDecalage, std::max(lo + kDecalage, hi - kDecalage));
    zs.push_back(z);
    for (const double u : kReculs) {
      if (u > longueur - kReste) break;
      ClassRfPoint p;
      TransPointGP(E.x - u * dx, E.y - u * dy, z, p);
      const auto q = face->GetClosestPointOn(p.x, p.y, p.z);
      if (q.size() < 3 || std::hypot(q[0] - p.x, q[1] - p.y, q[2] - p.z) > kSurLaFace) continue;
      rayons.insert(rayons.end(), {p.x + kDecalage * nx, p.y + kDecalage * ny, p.z + kDecalage * nz, d.vx, d.vy, d.vz});
      reculs.push_back(u);
      break;
    }
  }
  if (reculs.empty()) return r;
  const auto touches = cad::PartRayHits(*piece, rayons, 0);
  double debutMatiere = 1e300;  // along the way out, from the end: negative before it
  for (size_t k = 0; k < reculs.size() && k < touches.size(); ++k)
    if (touches[k] >= 0) debutMatiere = std::min(debutMatiere, touches[k] - reculs[k]);
  if (debutMatiere > kContact) {
    // Beside the line, off the wall into the air as far as a tool's side reaches: material
    // starting a little beyond the end there (a slab standing proud a few millimetres past a
    // gap) is in the way of the tool at the end; further on (the far wall of a corner, a round
    // ahead), in the way of its run-on. Further off the wall still, in the way of a lead that
    // leaves the wall past the end.
    auto premiere = [&](const auto& ecarts) {
      std::vector<double> cote;
      for (const double z : zs)
        for (const double o : ecarts) {
          ClassRfPoint p;
          TransPointGP(E.x, E.y, z, p);
          cote.insert(cote.end(), {p.x + o * nx, p.y + o * ny, p.z + o * nz, d.vx, d.vy, d.vz});
        }
      double t0 = 1e300;
      for (const double t : cad::PartRayHits(*piece, cote, 0))
        if (t >= 0) t0 = std::min(t0, t);
      return t0;
    };
    // The rays just off the wall see material beside the line too.
    const double ecart = std::min(premiere(kEcartsBande), debutMatiere);
    const bool auLarge = premiere(kEcartsLarge) <= kPorteeBande;
    if (ecart > kPorteeBande && !auLarge) return r;
    r.matiere = true;
    r.ecart = std::clamp(ecart, kContact, kPorteeBande);
    r.auLarge = auLarge;
    return r;
  }
  r.matiere = true;
  const double recul = std::min(-std::min(debutMatiere, 0.0), longueur - kReste);
  r.point = ClassRfPoint(E.x - recul * dx, E.y - recul * dy, E.z);
  return r;
}

// Angles about the axis are compared this closely (radians).
constexpr double kAngle = 1e-9;

double Normalise(double a) {
  a = std::fmod(a, k2Pi);
  return a < 0 ? a + k2Pi : a;
}

// The wall of revolution w at angle a (general frame) stands bare at every height looked at:
// the face itself is there, so nothing joins the wall at that place.
bool Nu(const cad::Face& face, const ClassRfFace& w, double a, const std::vector<double>& hauteurs) {
  for (const double z : hauteurs) {
    ClassRfPoint p;
    TransPointGP(w.ptc->x + w.r1 * std::cos(a), w.ptc->y + w.r1 * std::sin(a), z, p);
    const auto q = face.GetClosestPointOn(p.x, p.y, p.z);
    if (q.size() < 3 || std::hypot(q[0] - p.x, q[1] - p.y, q[2] - p.z) > kSurLeTour) return false;
  }
  return true;
}

ArcLibre ChercherArcLibre(const ClassRfFace& w, int sens, double zBas, double zHaut) {
  ArcLibre r;
  if (!w.ptc || w.r1 <= 0 || (sens != 1 && sens != -1)) return r;
  auto piece = Global().Piece.lock();
  if (!piece || w.nomface.empty()) return r;
  auto face = std::dynamic_pointer_cast<cad::Face>(piece->GetEntityByName(w.nomface, 2));
  if (!face) return r;
  const double lo = std::max(zBas, w.zmin), hi = std::min(zHaut, w.zmax);
  if (hi < lo) return r;
  std::vector<double> hauteurs;
  for (int j = 0; j < kHauteurs; ++j) {
    const double t = static_cast<double>(j) / (kHauteurs - 1);
    hauteurs.push_back(std::clamp(lo + t * (hi - lo), lo + kDecalage, std::max(lo + kDecalage, hi - kDecalage)));
  }
  // Whatever joins the wall meets it along the face's edges: the wall is bare, or not, all
  // along between two angles that its edges reach, and between two heights (a flange thinner
  // than the heights spread above is looked at between its own).
  // Only the edges' ends and their points between the heights looked at part the wall in
  // stretches: along an edge at or past the foot or the top (a whole turn's rims, a pad's top
  // the cut stops on), whatever the face holds between them is the same at every angle. A rim
  // written as a spline, walked at a point every few tenths of a millimetre, would otherwise
  // ask the face about each of a thousand stretches at every height.
  const double dedansBas = lo + kDecalage / 2, dedansHaut = hi - kDecalage / 2;
  std::vector<double> angles, niveaux = {lo, hi};
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext())
    for (const auto& edge : loop->GetEdges()) {
      const auto pts = DiscretiserArete(edge, 0.0001, 0.001);
      for (size_t k = 0; k + 2 < pts.size(); k += 3) {
        const ClassRfPoint g = VersGeneral(pts[k], pts[k + 1], pts[k + 2]);
        const bool bout = k == 0 || k + 5 >= pts.size();
        if (bout || (g.z > dedansBas && g.z < dedansHaut))
          angles.push_back(Normalise(std::atan2(g.y - w.ptc->y, g.x - w.ptc->x)));
        if (g.z > lo && g.z < hi) niveaux.push_back(g.z);
      }
    }
  std::sort(niveaux.begin(), niveaux.end());
  for (size_t k = 0; k + 1 < niveaux.size(); ++k)
    if (niveaux[k + 1] - niveaux[k] > 2 * kDecalage) hauteurs.push_back((niveaux[k] + niveaux[k + 1]) / 2);
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(), [](double a, double b) { return b - a < kAngle; }),
               angles.end());
  if (angles.size() < 2) return r;
  // Gap i runs from angles[i] counter-clockwise to the next angle.
  const size_t n = angles.size();
  std::vector<bool> nu(n);
  auto suivant = [&](size_t i) { return i + 1 < n ? angles[i + 1] : angles[0] + k2Pi; };
  bool tout = true, aucun = true;
  for (size_t i = 0; i < n; ++i) {
    nu[i] = Nu(*face, w, (angles[i] + suivant(i)) / 2, hauteurs);
    tout = tout && nu[i];
    aucun = aucun && !nu[i];
  }
  if (tout || aucun) return r;
  // The longest run of bare gaps, taken round from a gap that is not bare (so that no run
  // is cut in two by the zero angle).
  size_t depart = 0;
  while (nu[depart]) ++depart;
  double meilleur = 0, a0 = 0, a1 = 0, debut = 0, longueur = 0;
  bool dedans = false;
  for (size_t k = 1; k <= n; ++k) {
    const size_t i = (depart + k) % n;
    if (!nu[i]) {
      dedans = false;
      continue;
    }
    if (!dedans) {
      dedans = true;
      debut = angles[i];
      longueur = 0;
    }
    longueur += suivant(i) - angles[i];
    if (longueur > meilleur) {
      meilleur = longueur;
      a0 = debut;
      a1 = debut + longueur;
    }
  }
  if (meilleur < kAngle) return r;
  r.trouve = true;
  // Run counter-clockwise from a0 to a1, clockwise from a1 to a0.
  const double d = sens == 1 ? a0 : a1, f = sens == 1 ? a1 : a0;
  r.debut = ClassRfPoint(w.ptc->x + w.r1 * std::cos(d), w.ptc->y + w.r1 * std::sin(d), 0);
  r.fin = ClassRfPoint(w.ptc->x + w.r1 * std::cos(f), w.ptc->y + w.r1 * std::sin(f), 0);
  return r;
}

}  // namespace

ArcLibre ArcLibreDuTour(const ClassRfFace& w, int sens, double zBas, double zHaut) {
  try {
    return ChercherArcLibre(w, sens, zBas, zHaut);
  } catch (const std::exception&) {
    // The part cannot be asked: the wall is written as the walk found it, as before.
    return {};
  }
}

BoutOuvert SondeBoutOuvert(const ClassRfFace& w, bool debut, double zBas, double zHaut) {
  try {
    return Sonder(w, debut, zBas, zHaut);
  } catch (const std::exception&) {
    // The part cannot be asked: the end is written as the walk found it, as before.
    BoutOuvert r;
    if (w.ptmin && w.ptmax) r.point = debut ? *w.ptmin : *w.ptmax;
    return r;
  }
}

}  // namespace forme
