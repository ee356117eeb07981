#pragma once
// How deep a milling tool, as it is held, reaches along a path: the proposals cut a wall no
// deeper than that, so that the tool's body and holder stay out of the part.

#include <limits>
#include <string>
#include <vector>

#include "nccode/ControleCoupe.h"
#include "nccode/OutilTenu.h"

namespace gouge {
class CartePiece;
}

namespace oper {

struct PorteeOutilTenu {
  // The lowest the tool's tip can go along the path (mm): -infinity when nothing of the held
  // tool wider than its cutter meets the part there.
  double z = -std::numeric_limits<double>::infinity();
  // The piece of the held tool that stops it (none when nothing does), and the top of the
  // material it would meet (mm).
  const nc::TronconOutil* troncon = nullptr;
  double sommet = 0;
};

// Along the moves (the tool's centre, mm), each piece of the held tool wider than its cutter
// (radius `rayon`, mm) stands at its height above the tip: the tip goes no lower than the highest
// material within that piece's radius of the tool's axis, less that height.
PorteeOutilTenu PorteeLeLong(const gouge::CartePiece& carte, const nc::OutilTenu& outil, double rayon,
                             const std::vector<nc::MouvementCN>& mouvements);

// The warning of a wall contoured no deeper than the held tool reaches (heights in mm, as the
// program counts them): the entity's kind, where the contour stops and where the wall's foot
// is, the tool, the piece that stops it with its height above the tip, and the top it would meet.
std::string TextePorteeTenue(const std::string& entite, double zCoupe, double zPied, const std::string& outil,
                             const std::string& troncon, double hauteur, double zSommet);

}  // namespace oper
