#pragma once
// The stock of a phase as the program cuts it.
//
// The stock the phase declares for its part (a block, a cylinder, or another component standing
// for it) is a height map seen from the tool side, as the part's map is: each node holds the top
// of the stock above it, nothing outside the stock. Every cutting move lowers the nodes its tool
// passes over to the tool's end, in the program's order; a rapid is then held against the stock
// still uncut. A node is lowered only as far as a position of the tool really takes it, so what
// the map keeps is never less than what stands there: a rapid it clears is clear.
//
// Millimetres, the phase's frame (the frame of the part's map and of the coded moves).

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "nccode/ControleCoupe.h"

namespace gouge {

struct FormeOutil;
class CartePiece;

class CarteBrut {
public:
  // A block x0..x1, y0..y1 whose top is at `haut`.
  static CarteBrut Bloc(double x0, double y0, double x1, double y1, double haut, double pas = 0.1);
  // A cylinder about the vertical through (cx, cy), of radius r, its top at `haut`.
  static CarteBrut Cylindre(double cx, double cy, double r, double haut, double pas = 0.1);
  // The heights of a part's map (a component standing for the stock).
  static CarteBrut DepuisCarte(const CartePiece& carte);

  double Pas() const { return pas_; }
  // The stock's top where it was highest (mm); -infinity when empty.
  double Sommet() const { return sommet_; }
  // Height of the stock at the node nearest to (x, y), or -infinity.
  double Hauteur(double x, double y) const;

  // A cutting move: every node under the tool's end along it is lowered to that end.
  void Abaisser(const FormeOutil& outil, const nc::MouvementCN& m);
  // How deep the tool is in the stock with its tip at (x, y, z); 0 when clear. Depths up to
  // `seuil` are not looked into.
  double Profondeur(const FormeOutil& outil, double x, double y, double z, double seuil) const;
  // How deep the tool goes into the stock along a move (sampled every `pas` mm), 0 when no
  // deeper than `seuil`; `premier` gets the fraction of the move at the first point in deeper.
  double Profondeur(const FormeOutil& outil, const nc::MouvementCN& m, double seuil, double* premier = nullptr,
                    double pas = 0.25) const;
  // The lowest height the tool's tip may come down to at (x, y) without going into the stock
  // deeper than `seuil`; -infinity when nothing of the stock is under the tool.
  double Dessus(const FormeOutil& outil, double x, double y, double seuil) const;

private:
  double x0_ = 0, y0_ = 0, pas_ = 0.1;
  int nx_ = 0, ny_ = 0;
  double sommet_ = -std::numeric_limits<double>::infinity();
  std::vector<float> h_;
  void Grille(double x0, double y0, double x1, double y1, double pas);
  // The tool's end over the segment (a, b) at heights za to zb: the nodes within its radius.
  void AbaisserSegment(const FormeOutil& outil, double ax, double ay, double az, double bx, double by, double bz);
};

}  // namespace gouge
