#pragma once
// The tool as held along a floor's path, for the strategies that cut their passes where it does
// not reach (vektrajet::ContexteCalcul::TenuLibre): each piece of it wider than its cutter (its
// body, its holder) held against the part and against the stock the phase declares, as the
// moves kept so far cut that stock. Millimetres, the frame of the part's map and of the paths.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nccode/OutilTenu.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"

class ModeleDocument;
class ModeleOutil;

namespace cad {
class AssemblyDoc;
}

namespace gouge {

// The stock as the moves kept so far cut it, shared by the operations computed one after the
// other (a finishing meets what its roughing left).
using BrutsPartages = std::shared_ptr<std::vector<CarteBrut>>;

class TenueLeLong {
 public:
  TenueLeLong(std::shared_ptr<const CartePiece> carte, const ModeleOutil& outil, BrutsPartages bruts);

  // Whether every piece wider than the cutter stands clear of the part and of the stock along
  // the straight move of the tip from (x0, y0, z0) to (x1, y1, z1): no material within its
  // radius of its axis above its bottom, at the move's lowest.
  bool Libre(double x0, double y0, double z0, double x1, double y1, double z1);
  // A cutting move kept: the stock under the cutter along it is lowered.
  void Coupe(double x0, double y0, double z0, double x1, double y1, double z1);

  // What stopped the tool where it did not stand clear: the piece that stopped it most often at
  // the lowest level (named as the refusals name it), its height above the tip, whether the stock
  // stopped it, and the length out of its holder that would take every piece met over it with
  // the tip at `zFond` (0: none known).
  struct Arret {
    bool arrete = false;
    std::string troncon;
    double hauteur = 0;
    bool brut = false;
    double sortie = 0;
  };
  Arret ArretAu(double zFond) const;

 private:
  std::shared_ptr<const CartePiece> carte_;
  nc::OutilTenu tenu_;
  FormeOutil coupe_;
  BrutsPartages bruts_;
  double rayon_ = 0;
  // Per piece (index in tenu_.troncons): the highest top met above its bottom, less its bottom
  // (the lowest its tip may go there); -infinity while none. And how many moves it stopped at the
  // lowest tip met so far (zBas_): the piece that stops most there reaches furthest from the
  // walls, the one the passes kept stand just clear of.
  std::vector<double> portee_;
  std::vector<long> arrets_;
  double zBas_ = std::numeric_limits<double>::infinity();
  bool parBrut_ = false;
};

// The stocks the current phase of `doc` declares for its parts, as the coder holds them (none
// without an assembly).
std::vector<CarteBrut> BrutsDeLaPhaseCourante(const ModeleDocument& doc, const std::shared_ptr<cad::AssemblyDoc>& assemblage);

// The held tool `outil` against the component `composant` of the assembly as placed there and
// the stock `doc`'s current phase declares (none: the part alone), as `bruts` holds it when given
// (it is made and kept there when empty); nothing when the part is not found or the tool's
// lengths are not known.
std::shared_ptr<TenueLeLong> TenueDuComposant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                              const std::string& composant, const ModeleOutil& outil,
                                              const ModeleDocument* doc, BrutsPartages* bruts = nullptr);

}  // namespace gouge
