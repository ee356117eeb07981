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
// A move lowers each node it sweeps once, to the lowest the tool's end comes over it along the
// move, worked out from the move's own geometry: along a line the tool's tip runs at z0 + k s,
// and over a node `p` off the line it stands at plan distance sqrt(p^2 + (t - s)^2) for t in the
// stretch of the move within the radius, so the lowest is at an end of that stretch (flat end),
// where k t - sqrt(W^2 - (t - s)^2) is least (ball: t - s = -k W / sqrt(1 + k^2), W^2 = R^2 -
// p^2), or found by golden section (torus, point; the height is convex in t). About a circle the
// same holds per turn: the node at distance rho from the centre is under the tool over windows
// of half-width acos((rho^2 + r^2 - R^2) / (2 rho r)) about its own angle, one per turn, and
// only the last two (the lowest) are looked at. Consecutive arcs about one centre that continue
// one another (a helix written in blocks) are lowered as one helix. A move costs in proportion
// to the nodes it sweeps.
//
// The check lowers the map only where it reads it: its cuts wait, filed by tiles of the map,
// and a tile takes the cuts that reach it when a rapid first looks at it; a tile no rapid
// reaches below the stock's top is never worked out. Its nodes are even filled with the stock
// only then. Lowering takes the least of a node's height and the tool's end over it, so the
// order in which the cuts are made changes nothing. A rapid's depth is first worked out with
// only the cuts whose tip came below it (a pocket's last level, not the levels above): the
// others leave heights only higher, so a rapid clear then is clear; one that is not is worked
// out again with every cut.
//
// Millimetres, the phase's frame (the frame of the part's map and of the coded moves).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "nccode/ControleCoupe.h"
#include "nccode/controle/ControleGouge.h"

namespace gouge {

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
  // Cutting moves in the program's order, consecutive arcs about one centre that continue one
  // another (same radius, sense and pitch) lowered as one helix.
  void Abaisser(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n);
  // A cutting move made a step at a time, at points at most `pas` apart along it (both ends
  // included): f(x, y, z) is asked at each point with the stock as the cuts before and the move
  // up to `retard` mm (along it) before the point have left it: what stands ahead of the tool
  // there, not the column it has just cut; a side of the tool `retard` thin is left to be seen
  // ahead of it.
  void AbaisserPasAPas(const FormeOutil& outil, const nc::MouvementCN& m, double pas, double retard,
                       const std::function<void(double, double, double)>& f);
  // The same cuts made only where the map is next read (below).
  void Differer(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n);
  // How deep the tool is in the stock with its tip at (x, y, z); 0 when clear. Depths up to
  // `seuil` are not looked into.
  double Profondeur(const FormeOutil& outil, double x, double y, double z, double seuil) const;
  // How deep the tool goes into the stock along a move (sampled every `pas` mm), 0 when no
  // deeper than `seuil`; `premier` gets the fraction of the move at the first point in deeper.
  double Profondeur(const FormeOutil& outil, const nc::MouvementCN& m, double seuil, double* premier = nullptr,
                    double pas = 0.25) const;
  // Whether some node closer than `rayon` (in plan) to the path of the move stands above
  // `niveau`, every cut so far that came below it made: when none does, no tool of that radius
  // along it meets the stock above that level. The path is read once, row by row, rather than a
  // disc at each point.
  bool Atteint(const nc::MouvementCN& m, double rayon, double niveau) const;
  // The lowest height the tool's tip may come down to at (x, y) without going into the stock
  // deeper than `seuil`; -infinity when nothing of the stock is under the tool. Only when higher
  // than `depuis`: `depuis` otherwise.
  double Dessus(const FormeOutil& outil, double x, double y, double seuil,
                double depuis = -std::numeric_limits<double>::infinity()) const;

  // The grid (for tests that read every node): node (i, j) stands at (X0() + i Pas(), Y0() + j
  // Pas()), i < Nx(), j < Ny().
  double X0() const { return x0_; }
  double Y0() const { return y0_; }
  int Nx() const { return nx_; }
  int Ny() const { return ny_; }

  // An arc or helix about (cx, cy) of radius r from the angle a0 (radians), turning through
  // `balayage` (whole turns included) in the sense `sens`, its tip going from z0 to z1.
  struct Helice {
    double cx = 0, cy = 0, r = 0, a0 = 0, balayage = 0;
    int sens = 1;
    double z0 = 0, z1 = 0;
  };

private:
  double x0_ = 0, y0_ = 0, pas_ = 0.1;
  int nx_ = 0, ny_ = 0;
  double sommet_ = -std::numeric_limits<double>::infinity();
  // Held in large pages where the system gives them, as the part's map, and filled a tile at a
  // time: a stock's map is made for every program, and most of it is never cut.
  mutable std::vector<float, CartePiece::GrandesPages<float>> h_;
  // What the nodes start from: a block (the first `ni` nodes of the first `nj` rows), a
  // cylinder, or what they hold already.
  struct Depart {
    enum { Tenu, Bloc, Cylindre } genre = Tenu;
    int ni = 0, nj = 0;
    double cx = 0, cy = 0, lim = 0;
    float haut = 0;
  } depart_;
  // Tiles of kTuile x kTuile nodes: filled or not, and the cuts still to be made in them.
  static constexpr int kTuile = 32;
  int tx_ = 0, ty_ = 0;
  mutable std::vector<std::uint8_t> faite_;
  // The cuts waiting in each tile, chained from the tile's head through links held together
  // (kFin ends a chain).
  struct Maillon {
    std::uint32_t coupe = 0, suivant = 0;
  };
  static constexpr std::uint32_t kFin = 0xffffffffu;
  mutable std::vector<std::uint32_t> tete_;
  mutable std::vector<Maillon> maillons_;
  // A cut: a straight move or a helix, by its tool.
  struct Coupe {
    FormeOutil outil;
    bool helice = false;
    double bas = 0;       // its tip's lowest
    double plancher = 0;  // the least it may leave a node at (its tool's end at its lowest)
    std::uint64_t rang = 0;  // `plancher`'s bits, ordered as the values are
    bool aplat = false;   // level, of a flat end
    double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    Helice h;
  };
  std::vector<Coupe> coupes_;
  // Nodes i0..i1 of rows j0..j1.
  struct Cadre {
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
  };
  void Grille(double x0, double y0, double x1, double y1, double pas);
  // The moves as cuts, consecutive arcs of one helix made one.
  template <class F>
  void Coupes(const FormeOutil& outil, const nc::MouvementCN* mouvements, std::size_t n, F f) const;
  Cadre Etendue(const Coupe& c) const;
  template <class F>
  void Tuiles(const Cadre& c, F f) const;
  // The tile t filled with the stock as it starts.
  void Remplir(int t) const;
  // The nodes of the frame as the cuts so far leave them; only as the cuts whose tip comes below
  // `sous` leave them when given (the others cannot take a node below it), and only in the
  // tiles that have nodes within `disque` when given (a tool's reach): whether some cuts were
  // left.
  struct Disque {
    double x = 0, y = 0, r = 0;
  };
  bool Rattraper(int i0, int i1, int j0, int j1, double sous = std::numeric_limits<double>::infinity(),
                 const Disque* disque = nullptr) const;
  // The same, asking `suffit` after each cut made (given the rows it went over, with those of
  // the cuts before it since the last ask) whether what the caller wants to know is known
  // already: if so the cuts left wait again, and `assez` is set.
  template <class F>
  bool RattraperJusqua(int i0, int i1, int j0, int j1, double sous, const Disque* disque, F suffit,
                       bool& assez) const;
  // The depth of the tool at (x, y, z) as Profondeur; where only a depth beyond `seuil` is
  // wanted (`auDela`), one no deeper than `seuil` may be found with fewer cuts made.
  double ProfondeurPoint(const FormeOutil& outil, double x, double y, double z, double seuil, bool auDela) const;
  // Whether a cut that leaves nodes no lower than `plancher` may still lower some node of tile
  // t: an upper bound of each tile's nodes (they only go down), and a node of it last seen
  // above a cut's least, looked at first.
  bool Abaissable(int t, float plancher) const;
  mutable std::vector<float> borne_;
  // Atteint's bands of tiles (a row of tiles each) that may stand above the level it reads.
  mutable std::vector<std::uint8_t> bandes_;
  // After the cut c made in the tiles given: the bound of those it left no higher than its tip.
  void Borner(const Coupe& c, const std::vector<int>& tuiles) const;
  // Whether a node i0..i1 of row j stands above z.
  bool DessusDansLaLigne(int j, int i0, int i1, float z) const;
  // Whether no node of the rows j..j1 within R of (x, y) (and within i0..i1) stands above z; j
  // is left at the first row where one does.
  bool Degage(int& j, int j1, int i0, int i1, double x, double y, double R, float z) const;
  mutable std::vector<std::size_t> temoin_;
  mutable std::vector<float> sousTemoin_;  // what the rows before the witness's stand at or below
  // Work space of Rattraper: the cuts waiting in the tiles it reads, each once, with what orders
  // them: the cut's least (`plancher`'s bits, in the order of the values), then whether it is
  // other than a level pass of a flat end and the cut itself (`suite`: the one above the other);
  // and the tiles that wait for it, chained from `dernier` (kFin ends a chain).
  struct Attente {
    std::uint64_t plancher = 0, suite = 0;
    std::uint32_t dernier = 0;
  };
  struct Lien {
    int tuile = 0;
    std::uint32_t maillon = 0;  // its link in the tile's chain
    std::uint32_t suivant = 0;
  };
  mutable std::vector<Attente> attentes_;
  mutable std::vector<Lien> liens_;
  // Per cut: the read that last met it (a count of the reads) and its place in attentes_ then.
  mutable std::vector<std::uint32_t> vu_, place_;
  mutable std::uint32_t lecture_ = 0;
  mutable std::vector<int> tuilesCoupe_;
  void Appliquer(const Coupe& c, const Cadre& cadre) const;
  // The nodes of row j within R of (x, y) and a node each side, within i0..i1.
  void Corde(int j, double x, double y, double R, int& i0, int& i1) const;
  // The tool's end along the segment (a, b) at heights za to zb: the nodes within its radius
  // (within the frame). Nodes at or below `plancher` (what the move leaves a node at, at the
  // least) may be passed over: the move leaves them as they are.
  void AbaisserDroite(const FormeOutil& outil, double ax, double ay, double az, double bx, double by, double bz,
                      const Cadre& cadre, float plancher) const;
  void AbaisserHelice(const FormeOutil& outil, const Helice& h, const Cadre& cadre, float plancher) const;
};

}  // namespace gouge
