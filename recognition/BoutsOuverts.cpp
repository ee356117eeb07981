// The ends of an open wall profile written for a contour: an end that runs into material (a wall
// beside it at an inner corner that the chain did not take in: a wall leaning off the vertical,
// a wall met twice by the chain, a rib standing against it) is ended where that material starts
// and marked, so that the contouring stops the tool short of it instead of running its
// prolongation and its lead into it. An end that runs out into the air is left as it is.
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
// What is left of a wall whose whole stretch material covers (metres).
constexpr double kReste = 1e-4;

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
  std::vector<double> rayons, reculs;
  for (int j = 0; j < kHauteurs; ++j) {
    // The foot and the top a hair inside, so that the ray runs beside the floor, not in it.
    const double t = static_cast<double>(j) / (kHauteurs - 1);
    const double z = std::clamp(lo + t * (hi - lo), lo + kDecalage, std::max(lo + kDecalage, hi - kDecalage));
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
  if (debutMatiere > kContact) return r;
  r.matiere = true;
  const double recul = std::min(-std::min(debutMatiere, 0.0), longueur - kReste);
  r.point = ClassRfPoint(E.x - recul * dx, E.y - recul * dy, E.z);
  return r;
}

}  // namespace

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
