#pragma once
// How deep a milling tool, as it is held, reaches along a path: the proposals cut a wall no
// deeper than that, and clear a floor no nearer its walls than the tool stands clear of them, so
// that the tool's body and holder stay out of the part.

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nccode/ControleCoupe.h"
#include "nccode/OutilTenu.h"
#include "runtime/values.h"
#include "toolpath/floor_reach.h"

class ModeleDocument;
class ModeleEntite;
class ModeleOperation;
class ModeleOutil;

namespace vektrajet {
struct ContexteCalcul;
}

namespace cad {
class Application;
class AssemblyDoc;
}
namespace host {
class IDMAddIns;
}
namespace gouge {
class CartePiece;
class CarteBrut;
class TenueLeLong;
struct FormeOutil;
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
  // Each piece wider than the cutter that meets the part along the path, with the top of the
  // material it meets (mm).
  std::vector<std::pair<const nc::TronconOutil*, double>> sommets;
};

// Along the moves (the tool's centre, mm), each piece of the held tool wider than its cutter
// (radius `rayon`, mm) stands at its height above the tip: the tip goes no lower than the highest
// material within that piece's radius of the tool's axis, less that height. With `bruts`, the
// stock the phase declares is material too where the moves' own cutter (`coupe`) leaves it.
PorteeOutilTenu PorteeLeLong(const gouge::CartePiece& carte, const nc::OutilTenu& outil, double rayon,
                             const std::vector<nc::MouvementCN>& mouvements,
                             std::vector<gouge::CarteBrut>* bruts = nullptr, const gouge::FormeOutil* coupe = nullptr);

// What the tool must be to reach down to `zPied` (mm) along the path whose reach is `p`: the
// length out of its holder that takes every piece of the holder over the material it meets
// (`sortie`), and the length of its cutting part that takes its body over it when the body is
// wider than the cutter (`utile`); 0 where that piece does not stop it. Rounded up to the
// thousandth.
struct OutilPourLePied {
  double sortie = 0, utile = 0;
};
OutilPourLePied OutilQuiAtteint(const nc::OutilTenu& outil, const PorteeOutilTenu& p, double zPied);

// The warning of a wall contoured no deeper than the held tool reaches (heights in mm, as the
// program counts them): the entity's kind, where the contour stops and where the wall's foot
// is, the tool, the piece that stops it with its height above the tip, the top it would meet,
// and the tool that would reach the foot (OutilQuiAtteint).
std::string TextePorteeTenue(const std::string& entite, double zCoupe, double zPied, const std::string& outil,
                             const std::string& troncon, double hauteur, double zSommet,
                             const OutilPourLePied& besoin);

// Operations whose path runs along the entity's walls, the tool's own: contours and pockets.
bool SuitLesParois(int typoper);

// A contour of walls (the geometry of an entity of kind 1, metres) deeper than the tools of its
// operations reach as they are held along their paths is raised to the shallowest reach: its
// elements stand on it, their height less. `anciens` keeps each value changed as it was. The
// paths are worked out on copies of the operations at the whole depth, quietly: what is wrong
// with them is told when the operations themselves are computed. The part is the component `composant` of the assembly as placed
// there; `extremes` the component's extreme box (ContexteCalcul.extremesComp), `zMaxi` and
// `zMini` its highest and lowest Z (mm). With `doc`, the stock its current phase declares stops
// the held tool too, as the coder holds it: what the operations' own cutters leave of it, taken
// in their order.
struct ArretPortee {
  bool leve = false;
  double zPied = 0, zPortee = 0;  // metres, general frame
  std::string outil, troncon;     // the tool that stops it and its piece, as the box names them
  double hauteur = 0, sommet = 0; // mm: the piece's height above the tip, the top it would meet
  OutilPourLePied besoin;         // what that tool must be to reach the foot
  std::vector<std::pair<long, double>> anciens;
};
ArretPortee ArreterALaPortee(const rt::Values& geometrie,
                             const std::vector<std::pair<const ModeleOperation*, ModeleOutil*>>& operations,
                             const std::shared_ptr<cad::AssemblyDoc>& assemblage, const std::string& composant,
                             const std::array<double, 6>& extremes, double zMaxi, double zMini,
                             const ModeleDocument* doc = nullptr);

// A floor cleared among walls (the geometry of a pocket, kinds 3 and 4) whose tools, as they are
// held, would go into the walls that rise beside it (a column standing on the floor, taller than
// the tool comes out of its holder) or into the stock the levels above leave along them: each
// operation's passes are cut where the held tool does not stand clear, as its path is computed
// (vektrajet::CouperALaPortee), so that nothing outlives the tool it was worked out for: a tool
// that reaches clears to the walls at the operation's own allowance. `Regler` sets the context of
// an operation computed with `outil` against the component `composant` of the assembly and the
// stock the current phase of `doc` declares (nothing for a tool whose lengths are not known);
// after the computation `Coupee` says whether its passes were cut and `Bilan` what they left, its
// zone written less the work origin's shift (dx, dy, mm).
struct FondCoupe {
  std::string outil;
  double gardee = 1;                        // the share of the floor's passes kept
  double bande = 0;                         // a contour's: how much further off the walls it runs (mm)
  // A contour's walls finished from their top down to this level only (mm, NaN: the band from its
  // first level), the levels below run off them by bandeMini to bande (mm).
  double zParoisFinies = std::numeric_limits<double>::quiet_NaN();
  double bandeMini = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // mm: where the passes left out at the floor lie
  // mm over the floor: the lowest and highest levels of the passes left out, where none of the
  // floor's own were (the stock left along the walls above it; both 0: at the floor)
  double dessus0 = 0, dessus1 = 0;
  std::string troncon;                      // the piece of the tool that stops it
  double hauteur = 0;                       // its height above the tip (mm)
  bool brut = false;                        // the stock left along the walls stopped it too
  double sortie = 0;                        // the length out of the holder that reaches the floor (0 unknown)
  // A contour whose walls were run off by bands of their own: the widest along each wall (the
  // program's frame, mm); empty when one band holds for every wall.
  std::vector<vektrajet::BandeDeParoi> parBande;
};
// `bruts` holds the stock as the operations computed before cut it: one for an entity's operations,
// computed in their order.
class PorteeDuFond {
 public:
  void Regler(vektrajet::ContexteCalcul& ctx, const std::shared_ptr<cad::AssemblyDoc>& assemblage,
              const std::string& composant, const ModeleOperation& op, const ModeleOutil& outil,
              const ModeleDocument* doc, std::shared_ptr<std::vector<gouge::CarteBrut>>& bruts);
  bool Coupee() const { return portee_.coupee; }
  double ZFond() const { return portee_.zFond; }
  FondCoupe Bilan(double dx, double dy) const;

 private:
  std::shared_ptr<gouge::TenueLeLong> tenue_;
  vektrajet::PorteeCoupee portee_;
  std::string outil_;
};

// Whether a floor's passes (the geometry of a pocket, kinds 3 and 4) may be cut by the reach of
// its operations' tools as held: some piece of a tool wider than its cutter starts lower above
// its tip than the walls rise over the floor or the operation clears from (its depth, counted
// from a declared block's top), or a path of theirs no longer comes down to the floor (cut short
// for the tool it was worked out with). A recalculation then computes them again even when the
// entity is unchanged: the tools may have changed.
bool FondALaPorteeEnJeu(const rt::ValueCollection& geometrie,
                        const std::vector<std::pair<const ModeleOperation*, const ModeleOutil*>>& operations);

// The warning of a floor cleared no nearer its walls than the held tools reach: the entity's
// kind, the floor's height (mm, as the program counts it), and for each operation cut its tool,
// where the zone it leaves lies, what stops it and the tool that would reach.
std::string TexteFondALaPortee(const std::string& entite, double zFond, const std::vector<FondCoupe>& coupes);

// How much (metres) the contour `gardee` an entity keeps was raised to its tools' reach from
// `lue`, the same contour read down to its foot: every value alike but the elements' z on the
// foot, raised to one height, and their heights, less by as much (ArreterALaPortee). 0 when
// nothing was raised; -1 when the two differ otherwise (the part or the faces changed).
double LeveeDepuis(const rt::ValueCollection& lue, const rt::ValueCollection& gardee);

// The contour of the milling entity `entite` read again from its faces into `lue`, down to its
// foot, quietly (the document's current geometry is left as it was). Gives the height (m) its
// kept contour was raised by (LeveeDepuis); 0, `lue` empty, when it was not raised or cannot be
// read the same.
double ContourAuPied(const std::shared_ptr<cad::Application>& app, const std::shared_ptr<host::IDMAddIns>& addIns,
                     ModeleDocument& doc, const ModeleEntite& entite, rt::ValueCollection& lue);

// An operation along the walls of a contour raised by `leve` (mm) counts its levels from the
// raised foot: its depth, its depth under the stock and its profile's height less by as much
// (the top of its levels kept); a negative `leve` brings them back.
void ProfondeursALaPortee(ModeleOperation& op, double leve);

}  // namespace corvane
