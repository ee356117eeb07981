#pragma once
// A floor's passes kept where the tool as held reaches: after its strategy, the path of a
// floor's clearing (closed or open pocket) and of its walls' contour is cut where the tool's
// body or holder, wider than its cutter, would meet the walls rising beside the floor (a
// column standing on it, taller than the tool comes out of its holder) or the stock the levels
// above left standing along them. The walls' contours stop where the held tool reaches in the
// same way (gui/snapins/PorteeTenue).
//
// A clearing's moves are held one by one: a level move is kept up to where the held tool
// stops standing clear, a move down (a ramp, a helix) whole or not at all. What is kept of a
// level after a stretch left out starts again by a rise to the level's clearance over the
// level above (which cleared it: the reach only grows upward), the coder's rapid, and a
// straight plunge to the level. A contour run under the control's radius compensation is kept
// or left out one profile at a time, with its leads: the control must never start it on the
// wall. A profile left out is run instead as the contour computed with its side allowance
// widened as little as keeps the held tool clear along it (to a tenth of a millimetre), when the
// caller can compute it so: the edge of the band the clearing left, finished. Each wall of the
// profile has its own widening, the least that keeps the tool clear along that wall, the others
// as they are: a wall the holder passes clear of is not run off as far as one it would meet.
// Nothing of that widening is kept in the operation.
//
// Millimetres for the callbacks and the report, metres in the path records.

#include <functional>
#include <limits>
#include <vector>

#include "runtime/values.h"

class ModeleOperation;

namespace vektrajet {

// Whether the held tool stands clear all along the straight move of its tip from (x0, y0, z0)
// to (x1, y1, z1) (mm, the toolpath's frame).
using TenuLibreLeLong = std::function<bool(double, double, double, double, double, double)>;
// A move the path keeps, in order, which cuts the stock the check above holds the tool against.
using CoupeGardee = std::function<void(double, double, double, double, double, double)>;

// A wall of the contour's outline: one element of the entity's geometry (metres, the path's
// frame), from (x0, y0) to (x1, y1), an arc about (cx, cy) when `sens` is 1 (counter-clockwise)
// or -1.
struct ParoiDuContour {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cx = 0, cy = 0;
  int sens = 0;
};

// A widening of the contour's allowance (mm) for each wall of ContourElargi's list, in its order
// (one value when the list is empty: the same for every wall).
using Elargissements = std::vector<double>;

// The operation's contour computed again on a copy, quietly, with its side allowance widened along
// each wall by that wall's own widening: its contour's and its centre's paths, or false when it
// cannot be. Each wall stands back by as much as the held tool needs along it: a level is run, wall
// by wall, as near as the tool stands clear there.
struct ContourElargi {
  std::vector<ParoiDuContour> parois;
  std::function<bool(const Elargissements& w, rt::ValueCollection& contour, rt::ValueCollection& centre)> calcul;
  explicit operator bool() const { return static_cast<bool>(calcul); }
};

// The widest band a contour left along one wall of ContourElargi's list (mm; the wall's ends in mm,
// the path's frame; an arc's centre and sense as in ParoiDuContour).
struct BandeDeParoi {
  ParoiDuContour paroi;
  double bande = 0;
};

// What a cut left of the floor: whether anything was left out, the floor's level (mm: the
// lowest level of the path), how much of the floor's passes were kept (0 to 1, their length),
// where the passes left out at the floor's level lie (their tool centres, mm), and the widest
// widening of a contour's allowance run instead (mm, 0: none). Where nothing of the floor's own
// passes was left out (`auDessus`), the passes left out on the levels above: where they lie, and
// the lowest and highest of those levels (mm). A contour whose upper levels run on their walls
// and the levels below widened or left out: the lowest level on the walls (mm, NaN: none, its
// first level already off them) and the least widening of those below (mm); a contour that keeps
// none of its floor's level names so every level it leaves, the floor's among them. Where the
// walls were not all run off by one widening, the widest band along each wall (`parBande`, in the
// order of ContourElargi's walls).
struct PorteeCoupee {
  bool coupee = false;
  double zFond = 0;
  double gardee = 1;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double bande = 0;
  double zParoisFinies = std::numeric_limits<double>::quiet_NaN();
  double bandeMini = 0;
  bool auDessus = false;
  double zLaisseBas = 0, zLaisseHaut = 0;
  std::vector<BandeDeParoi> parBande;
};

// Whether the operation type is one whose path is cut so: a pocket's clearing and finishing,
// a contour of the floor's walls.
bool CoupeeALaPortee(int typoper);

// Cuts op's path (colTrajet, colTrajet2 and their wires) where `libre` says the held tool does
// not stand clear; `coupe`, when given, is told every move kept. When nothing of a clearing's
// floor level would be left, the path is left whole (its check refuses it then, saying why): a
// refusal only where no position of the held tool on the floor stands clear. A contour keeps its
// levels that stand clear, its floor's or not, and is left whole only where none does. With the cutter's
// `diametre` (mm), a clearing's moves are also held against the stock its own moves kept leave:
// where a level above was cut short, what lies under it is left out too, every move down (the
// strategy's, a stretch's re-entry) going into one pass at most.
PorteeCoupee CouperALaPortee(ModeleOperation& op, const TenuLibreLeLong& libre, const CoupeGardee& coupe = {},
                             const ContourElargi& elargi = {}, double diametre = 0);

}  // namespace vektrajet
