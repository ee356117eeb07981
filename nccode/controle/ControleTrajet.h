#pragma once
// The toolpath of a milling operation held against its part when it is computed, so that the
// operation dialog and the recalculation refuse what would cut the part, not only the coder.

#include <functional>
#include <memory>
#include <string>

class ModeleDocument;
class ModeleOperation;
class ModeleOutil;
class ModeleEntite;

namespace cad {
class AssemblyDoc;
}

namespace gouge {

// The toolpath just computed for `op` (its tool's centre: colTrajet2 for an operation coded under
// radius compensation, colTrajet otherwise) held against the part, the component `composant` of
// the assembly as placed there, as the coder's check holds the program: the cutter, then the
// tool as held (its body and holder above the flutes, when the tool gives its lengths). When the tool goes into
// the part deeper than 0.01 mm the operation is marked failed (Etat -1) and the refusal's text,
// naming the entity and the operation, how deep and where the tool goes in (its tip, in the
// frame the program is written in: the shift of the operation's origin in `doc` taken off; in
// the path's frame without a document) and what can be done, is returned. Empty when the path is clear, when there is
// no part, and for what is not judged: drilling and tapping cycles (the coder holds their moves),
// thread milling, spot, centre and chamfer tools.
std::string RefuserTrajetEntaillant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                    const std::string& composant, const std::string& nomEU,
                                    ModeleOperation& op, const ModeleOutil& outil,
                                    const ModeleDocument* doc = nullptr);

// Whether the part, the component `composant` of the assembly as placed there, stands higher than
// z within rayon of (x, y) (mm, the assembly's frame, the toolpaths'); empty when there is no
// part.
std::function<bool(double x, double y, double rayon, double z)> MatiereAutourDuComposant(
    const std::shared_ptr<cad::AssemblyDoc>& assemblage, const std::string& composant);

// The toolpath just computed for a turning profile's roughing or finishing (op, of `entite`, cut
// with `outil`) held against the part, the component of the entity as the assembly places it, and
// the bar the phase declares, as the coder's check holds the moves it codes: the roughing's
// cycle runs its contour (nc::ContourDuCycle) from where its first pass starts, the finishing
// its path. A profile turned from behind the bar's back, or a feed whose tip, insert edges or
// boring bar body go into the part: the operation is marked failed (Etat -1) and the refusal
// (the coding's own, "NON TRAITEE" and without a block, its position in the X and Z a lathe's
// program writes from the operation's origin in `doc`) is returned. Empty when the moves are
// clear, when there is no part, and for the other operations.
std::string RefuserTournageIntenable(const std::shared_ptr<cad::AssemblyDoc>& assemblage, const ModeleDocument& doc,
                                     const ModeleEntite& entite, const std::string& nomEU, ModeleOperation& op,
                                     const ModeleOutil& outil);

}  // namespace gouge
