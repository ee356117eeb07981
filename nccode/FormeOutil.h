#pragma once
// The shape of a turning insert as its holder sets it, which decides what the tool reaches.
//
// From the insert's theoretical tip (the program's point) run its two edges: the cutting edge,
// at the holder's Kr from the feed, and the trailing edge, the insert's point angle further
// round. For an outside tool cutting towards the chuck (towards -z) the cutting edge's direction
// in (r, z) is (sin Kr, -cos Kr) and the trailing edge's (sin(Kr + point), -cos(Kr + point));
// an inside tool's are the same across the axis (r negated). The nose's round joins the two
// edges: it leaves them at nose / tan(point / 2) from the tip.

#include <algorithm>
#include <cmath>
#include <string>

#include "model/modele.h"

namespace nc {

struct FormeOutil {
  bool connue = false;              // a turning insert with its angles
  double coupe[2] = {0, 0};         // the cutting edge's direction (dr, dz), outside
  double arriere[2] = {0, 0};       // the trailing edge's
  double longueur = 0;              // each edge's length (mm)
  double debut = 0;                 // where each edge leaves the nose's round (mm from the tip)
};

// The insert's edge length when the tool does not give its size (mm).
constexpr double kAreteParDefaut = 10.0;

inline FormeOutil FormeDe(const ModeleOutil& o) {
  FormeOutil f;
  // Grooving, parting and threading tools, drills: no point angle and Kr of a turning insert.
  const std::string& sf = o.SousFamilOutil;
  if (sf.rfind("G", 0) == 0 || sf.rfind("TR", 0) == 0 || sf.rfind("FI", 0) == 0 || o.TypePlaquette.empty() ||
      o.TypePlaquette == "R")
    return f;
  const double pointe = o.AnglePointe, kr = o.Kr;
  if (!(pointe > 0) || !(kr > 0) || !(kr + pointe < 180)) return f;
  constexpr double kDeg = 3.14159265358979323846 / 180;
  f.connue = true;
  f.coupe[0] = std::sin(kr * kDeg), f.coupe[1] = -std::cos(kr * kDeg);
  f.arriere[0] = std::sin((kr + pointe) * kDeg), f.arriere[1] = -std::cos((kr + pointe) * kDeg);
  f.longueur = o.DimPlaquette > 0 ? o.DimPlaquette : kAreteParDefaut;
  f.debut = std::max(0.0, o.RayonBec) / std::tan(pointe * kDeg / 2);
  f.debut = std::min(f.debut, f.longueur);
  return f;
}

}  // namespace nc
