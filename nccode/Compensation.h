#pragma once
// How a control runs moves programmed under its radius compensation (G41/G42), move by move, as
// the RS274/NGC interpreter does: the first move switches it on and takes the tool from where it
// stands to one radius square to its own end; each later move is offset by the radius, and at a
// corner the control either goes round it on an arc of the radius (the tool's side outside the
// corner) or stops the move before where the offsets of the two moves meet (inside it). Where that
// meeting falls before the start of the move before (a straight move shorter than the distance the
// tool backs off from the corner, an arc that turns less than that), or nowhere, the control stops
// the program: the tool cannot reach that corner without cutting what the program does not cut.
//
// Moves in millimetres, in any one frame; only X and Y count (a move that stays in the plane's
// place, a rise or a plunge, is passed through as the control passes it).

#include <cstddef>
#include <optional>
#include <vector>

#include "nccode/ControleCoupe.h"

namespace nc {

struct ArretCompensation {
  enum Genre {
    Entree,        // the move that switches the compensation on is no longer than the radius
    ArcTropPetit,  // an arc with the tool inside it, of a radius no larger than the tool's
    Coin,          // a corner whose offsets do not meet within the moves either side of it
  } genre = Coin;
  std::size_t mouvement = 0;  // the move the control stops on (index in the moves given)
};

// The first move of `mouvements` that a control with a tool of radius `rayon` on the side `cote`
// (1: left of the travel, G41; -1: right, G42) stops on, the compensation switched on by the
// first move (from its start, where the tool stands); nothing when it runs them all. A run whose
// first move in the plane is an arc is not judged (a straight move switches it on here).
std::optional<ArretCompensation> ArretSousCompensation(const std::vector<MouvementCN>& mouvements,
                                                       double rayon, int cote);

// The moves of the tool's centre as that control makes them over `mouvements` run to their end
// (the compensation cancelled after the last, on a block of its own): for each move given, the
// centre's moves that make it. A move whose end the control takes from the next one (an inside
// corner) stops where their offsets cross; a corner the tool goes round outside is an arc of the
// radius about the programmed corner, made with the move after it; a move out of the plane (a
// plunge, a rise) is made where the move in the plane before it ended. Nothing when the control
// stops, or where the run is not judged (its first move in the plane an arc, a helix of whole
// turns).
std::optional<std::vector<std::vector<MouvementCN>>> CheminSousCompensation(const std::vector<MouvementCN>& mouvements,
                                                                            double rayon, int cote);

}  // namespace nc
