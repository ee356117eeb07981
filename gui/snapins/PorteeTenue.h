#pragma once
// How deep a milling tool, as it is held, reaches along a path: the proposals cut a wall no
// deeper than that, so that the tool's body and holder stay out of the part.

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nccode/ControleCoupe.h"
#include "nccode/OutilTenu.h"
#include "runtime/values.h"

class ModeleOperation;
class ModeleOutil;

namespace cad {
class AssemblyDoc;
}
namespace gouge {
class CartePiece;
}

namespace corvane {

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

// Operations whose path runs along the entity's walls, the tool's own: contours and pockets.
bool SuitLesParois(int typoper);

// A contour of walls (the geometry of an entity of kind 1, metres) deeper than the tools of its
// operations reach as they are held along their paths is raised to the shallowest reach: its
// elements stand on it, their height less. `anciens` keeps each value changed as it was. The
// paths are worked out on copies of the operations at the whole depth, quietly: what is wrong
// with them is told when the operations themselves are computed. The part is the component `composant` of the assembly as placed
// there; `extremes` the component's extreme box (ContexteCalcul.extremesComp), `zMaxi` and
// `zMini` its highest and lowest Z (mm).
struct ArretPortee {
  bool leve = false;
  double zPied = 0, zPortee = 0;  // metres, general frame
  std::string outil, troncon;     // the tool that stops it and its piece, as the box names them
  double hauteur = 0, sommet = 0; // mm: the piece's height above the tip, the top it would meet
  std::vector<std::pair<long, double>> anciens;
};
ArretPortee ArreterALaPortee(const rt::Values& geometrie,
                             const std::vector<std::pair<const ModeleOperation*, ModeleOutil*>>& operations,
                             const std::shared_ptr<cad::AssemblyDoc>& assemblage, const std::string& composant,
                             const std::array<double, 6>& extremes, double zMaxi, double zMini);

}  // namespace corvane
