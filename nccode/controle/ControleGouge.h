#pragma once
// The gouge check of coded milling operations against the finished part.
//
// Method: a height map of the part seen from the tool side (+Z of the phase's frame). The
// part's faces that face up or down, placed as in the phase, are cut into triangles with
// chords within 5 µm of the surface (flat faces square to Z are filled from their edges,
// cones, tori and spheres cut along their parallels and meridians, the others meshed; walls
// and bores along Z cast no shadow, and the part's bottoms hold no top, so both are left out)
// and rasterised on a square grid (0.1 mm): each node holds the highest point of material
// above it, or nothing. A vertical tool reaches a node only from above, so material
// anywhere above the tool's bottom within its radius is in its way (its shank and holder
// follow it down). For each sample of a move (every 0.5 mm, arcs and helices along their
// turns) and each node under the tool at radial distance r < R, the tool is in the part by
//   min(H(node) - bottom(r), R - r)
// where bottom(r) is the height of the tool's end at r above its tip: 0 for a flat end mill,
// the ball or the corner radius's quarter circle, the drill's cone. The largest over the
// nodes is how deep the tool is in the part there (a wall: how far into it; a floor: how far
// below it). Blocks of 8 x 8 nodes keep their highest point, so the nodes that cannot reach
// the tool are skipped without being read.
// Between the nodes a wall would be lost: material whose edge lies between two nodes is seen
// only from the nearer node on its side, up to a step (0.1 mm) back from where it is. The faces
// along Z that the map leaves out (walls, bores and bosses) are therefore kept as well, their
// edges in short pieces within the chord height, and the tool is held against them as it is
// against the nodes: a piece's point at distance r < R above the tool's end is in it by
// min(z - bottom(r), R - r), exact wherever the wall lies.
// Most moves are clear, and are found so without sampling: a move whose sweep in plan (the
// points nearer its path than the radius less the allowed depth) holds no node higher than its
// lowest tip plus that depth cannot put the tool that deep, whatever its end. Each row and
// column of the map is kept as runs of nodes, so the sweep is read a line at a time, by strips
// of a block's height that the blocks' tops often clear whole; a block standing higher is passed
// by too when its nodes above the tip (those at its top, or all its material) lie out of the
// sweep, as along a wall the tool runs beside; round an arc or about a point such a block is
// looked at row by row, and only the lines of the rows that reach into the sweep are read. Walls
// are held against the path itself (arcs within the angles they turn), the pieces plainly out of
// reach passed by first. Only the moves it cannot clear are sampled. A path run again at other
// depths (passes, pecks) has its sweep read once, for anything above the lowest of them.
//
// The part's solid is given in metres (Open CASCADE); moves and depths in millimetres.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nccode/ControleCoupe.h"

class TopoDS_Shape;
class ModeleOutil;
class ModeleEntite;

namespace cad {
class AssemblyDoc;
}

namespace nc {
struct OutilTenu;
}

namespace gouge {

// The tool's end as its family says: ball nose, torus (corner radius), drill point or flat.
struct FormeOutil {
  enum Genre { Plat, Torique, Bille, Pointe } genre = Plat;
  double rayon = 0;       // mm
  double rayonCoin = 0;   // torus, mm
  double demiAngle = 0;   // point: half the point angle, radians
  double pente = 0;       // point: 1 / tan(demiAngle) when known (0: worked out at each call)
  // Height of the tool's end above its tip at radial distance r (0 <= r <= rayon).
  double Bas(double r) const;
};
FormeOutil OutilDe(const ModeleOutil& outil);

// Height map of a part.
class CartePiece {
public:
  // The solid (metres), placed by the 16-value transform of the CAD host (rotation, translation,
  // scale; empty: none), meshed and rasterised at `pas` mm.
  static std::shared_ptr<const CartePiece> DepuisSolide(const TopoDS_Shape& solide,
                                                        const std::vector<double>& placement,
                                                        double pas = 0.1);
  // From triangles in mm (three corners each), for tests and benchmarks.
  // Triangles standing along Z are walls; steep ones whose corners turn counter-clockwise about
  // a normal pointing up are held as steep faces (PenteTraverse).
  static std::shared_ptr<const CartePiece> DepuisTriangles(
      const std::vector<std::array<double, 9>>& triangles, double pas = 0.1);

  double Pas() const { return pas_; }
  // The highest point of the part (mm), -infinity for an empty map: a tool whose tip stands
  // above it is clear whatever its shape.
  double Sommet() const { return sommet_; }
  // Height of material at the node nearest to (x, y), or -infinity.
  double Hauteur(double x, double y) const;

  // How deep the tool is in the part with its tip at (x, y, z); 0 when clear. Depths up to
  // `seuil` are not looked into (a block whose top is within it is skipped).
  double Profondeur(const FormeOutil& outil, double x, double y, double z, double seuil) const;

  // Whether some node or wall closer than `rayon` (in plan) to the path of the moves holds
  // material above `niveau`. The moves are one move, or arcs about one centre each starting where the
  // last ended. When none does, no tool of that radius whose tip stays at or above
  // `niveau - seuil` along them goes deeper than `seuil` into the part: its end only rises from
  // its tip, and a node is in the tool only nearer its axis than the radius.
  // The map is read along its rows (sens 0), its columns (1), or whichever costs less (-1).
  bool Atteint(const nc::MouvementCN* mouvements, std::size_t n, double rayon, double niveau,
               int sens = -1) const;
  // The highest node closer than `rayon` to the path of the moves, when higher than `depuis`;
  // `depuis` otherwise. With `premier`, the first node found higher than `depuis` instead of the
  // highest: whether any is, as Atteint says.
  float PlusHaut(const nc::MouvementCN* mouvements, std::size_t n, double rayon, float depuis,
                 bool premier, int sens = -1) const;
  // The highest point of the walls closer than `rayon` to the path of the moves (one move, or
  // arcs about one centre), when higher than `depuis`; `depuis` otherwise.
  double MurPlusHaut(const nc::MouvementCN* mouvements, std::size_t n, double rayon,
                     double depuis) const;

  // Whether a face along Z stands across the height `niveau` within `rayon` of (x, y) in plan (mm):
  // the edges of such faces met there reach from `niveau` or below to above it. The part's
  // surface there is that face, where the map holds it exactly.
  bool MurTraverse(double x, double y, double rayon, double niveau) const;
  // Whether a steep face facing up (a drafted wall: a plane's or a cone's) crosses the height
  // `niveau` within `rayon` of (x, y) in plan (mm): its facets' line at that height, held
  // exactly (within the mesh's chord height), where the map's nodes only sample it.
  bool PenteTraverse(double x, double y, double rayon, double niveau) const;

  // A digest of what the map holds: its grid, its nodes' heights, its walls' pieces and its steep
  // facets, and the cells they are filed in. Maps holding the same give the same digest: two ways
  // of making a part's map are compared by it.
  std::uint64_t Empreinte() const;

  // A piece of the edge of a face along Z (mm): its points are the part's.
  struct Mur {
    double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
  };

private:
  friend class CarteBrut;  // a component standing for the stock starts its map from ours
  double x0_ = 0, y0_ = 0, pas_ = 0.1;
  double sommet_ = -std::numeric_limits<double>::infinity();
  int nx_ = 0, ny_ = 0;
  int pasLigne_ = 0;  // nodes from a row to the next: nx_ and up to a cache line more
  // Nodes of a map are many (a million for a plate of 100 x 100 mm), written once and read
  // all over: they are held in large pages where the system gives them, which spares most of
  // the faults that touching fresh memory page after page costs.
  template <class T>
  struct GrandesPages {
    using value_type = T;
    GrandesPages() = default;
    template <class U>
    GrandesPages(const GrandesPages<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    // Nodes are left unset where no value is given: they are filled where they are first used.
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const GrandesPages<U>&) const { return true; }
  };
  std::vector<float, GrandesPages<float>> h_;  // nx_ * ny_
  int bx_ = 0, by_ = 0;
  std::vector<float> bloc_;    // highest of each 8 x 8 block
  // What else a block holds, so that a sweep passing near it need not read its lines: the height
  // next below its highest (-infinity: none), and the nodes (first and last column, first and
  // last row, 0 to 7) at its highest, and those holding any material. Above the next height
  // only the first hold anything. Worked out for the blocks sweeps pass near, when first asked,
  // by any thread, and kept in one word per block (0 until then): the next height's bits from
  // bit 24, the nodes at the top in bits 0-11 and those holding material in bits 12-23 (3 bits
  // each, in the order above), bit 63 set.
  mutable std::unique_ptr<std::atomic<std::uint64_t>[]> contenu_;  // per block
  std::uint64_t ContenuDe(std::size_t bloc) const;
  int sx_ = 0, sy_ = 0;
  std::vector<float> superBloc_;  // highest of each 8 x 8 blocks
  // Each row (0) and each column (1) as runs of nodes holding material, in order: nodes of one
  // height, or a few nodes of varying height with the highest of them. A tool's sweep crosses a
  // line of the map along an interval, and the runs say at once whether anything there stands
  // higher than its tip.
  struct Plage {
    int debut = 0, fin = 0;  // first and last node along the line
    float haut = 0;
    bool egale = false;      // every node of the run at `haut`
  };
  // Lines side by side, their runs in one list: `premiere` gives each line's first run, then
  // the list's end.
  struct Lignes {
    std::vector<Plage> plages;
    std::vector<int> premiere;
  };
  Lignes rangees_;
  // Columns are read where moves run along Y only: they are made on first use, by groups of
  // kColonnes, which any thread may ask for.
  static constexpr int kColonnes = 16;
  mutable std::vector<Lignes> colonnes_;
  mutable std::unique_ptr<std::once_flag[]> colonnesFaites_;
  mutable std::unique_ptr<std::atomic<bool>[]> colonnesPretes_;  // made already
  const Lignes& Colonnes(int groupe) const;
  void FairePlages();
  static void Decouper(const float* l, int n, std::vector<Plage>& plages);
  // The highest node from a to b along a line, when higher than `niveau` (the first found with
  // `premier`); `niveau` otherwise.
  float Depasse(int sens, int ligne, int a, int b, float niveau, bool premier) const;
  // A face square to Z: its height and its boundary as segments (x0, y0, x1, y1), filled
  // straight from its edges (a face of many holes is costly to mesh).
  struct Plat {
    double z = 0;
    std::vector<std::array<double, 4>> segments;
    bool dessous = false;  // its material above it: a bottom of the part
  };
  void Remplir(const std::vector<std::array<double, 9>>& triangles, const std::vector<Plat>& plats,
               std::vector<Mur> murs, const std::vector<std::array<double, 9>>& pentes);
  void RemplirPlat(const Plat& plat);
  // Remplir's steps: the grid over bounds in plan (mm), every node empty; the facets set on the
  // nodes under them, those seen edge on added to `murs` as walls; once the nodes are all set,
  // what the searches read.
  void Grille(double xmin, double xmax, double ymin, double ymax);
  void Tramer(const std::vector<std::array<double, 9>>& triangles, std::vector<Mur>& murs);
  void Finir(std::vector<Mur> murs, const std::vector<std::array<double, 9>>& pentes);
  // Whether every node that a facet within these bounds (mm) may set already stands at z or
  // higher: such a facet changes no node.
  bool Couvert(double xmin, double xmax, double ymin, double ymax, double z) const;
  // The walls, by square cells of kCellule nodes: each cell lists the pieces that reach into
  // it, and keeps their highest point.
  static constexpr int kCellule = 64;
  std::vector<Mur> murs_;
  int cx_ = 0, cy_ = 0;
  std::vector<int> murDebut_;     // cx_ * cy_ + 1
  std::vector<int> murPieces_;
  // Beside each entry of murPieces_, its piece's bounds in plan and highest point: a search
  // runs down a cell's list without reading the pieces it passes by.
  struct Boite {
    double xmin, xmax, ymin, ymax, haut;
  };
  std::vector<Boite> murBoites_;
  std::vector<double> murHaut_;   // cx_ * cy_
  // Cut in pieces of a millimetre at most and filed by cell; after Remplir.
  void RangerMurs(const std::vector<Mur>& murs);
  // The steep facets facing up (their corners, mm, wound counter-clockwise seen from outside
  // the part), filed by the same cells as the walls; after RangerMurs.
  std::vector<std::array<double, 9>> pentes_;
  std::vector<int> penteDebut_;   // cx_ * cy_ + 1
  std::vector<int> pentePieces_;
  void RangerPentes(const std::vector<std::array<double, 9>>& triangles);
  // The wall cells (i0..i1, j0..j1) a square of half-side r about (x, y) reaches, clamped to
  // the map.
  struct Cellules {
    int i0, i1, j0, j1;
  };
  Cellules CellulesAutour(double x, double y, double r) const;
  // How deep the tool is in the walls, as Profondeur says for the nodes; `pire` is what is
  // known already (only deeper is looked for).
  double ProfondeurMurs(const FormeOutil& outil, double x, double y, double z, double seuil,
                        double pire) const;
};

// Whether the part of the map stands higher than z within `rayon` of (x, y) (mm), as the
// strategies ask it (vektrajet::ClassTraj::MatiereAutour). A negative radius asks of the faces
// the map holds exactly where its nodes only sample the faces between them, those along Z and
// the steep ones facing up: whether such a face stands across z within -rayon
// (CartePiece::MurTraverse, CartePiece::PenteTraverse).
std::function<bool(double x, double y, double rayon, double z)> MatiereDe(std::shared_ptr<const CartePiece> carte);

// The move (sampled every `pas` mm) whose tool goes deepest into the part, when that is more
// than `seuil` mm (the first of equals), with its depth and where its tip stands there (the
// first of its deepest samples).
std::optional<nc::Penetration> Verifier(const CartePiece& carte, const FormeOutil& outil,
                                        const std::vector<nc::MouvementCN>& mouvements,
                                        double seuil = 0.01, double pas = 0.5);

// The tool as it is held against the part: each piece of it above its flutes wider than
// `rayon` (the cutting radius, which Verifier holds up to the spindle) is a flat cylinder from
// its bottom (tip + its `bas`) up, and material at plan distance r from the axis standing above
// that bottom is in it by min(height over the bottom, its radius - r), as Verifier measures the
// cutter. The move where a piece goes deepest (the deepest piece), with the piece named, its tip
// (x, y, z), the length out of the holder (or the useful length, for a body wider than the
// flutes) that would keep every piece out along all the moves, and the lowest the tip reaches
// along that move; nothing when no piece is deeper than `seuil` or the tool's lengths are not
// known.
std::optional<nc::Penetration> VerifierTenu(const CartePiece& carte, const nc::OutilTenu& tenu, double rayon,
                                            const std::vector<nc::MouvementCN>& mouvements,
                                            double seuil = 0.01, double pas = 0.5);

// Rapids through stock still to be removed: a rapid below the top of the operation's entity
// and inside one of its closed outlines, deeper than the entity's operations have cut there
// so far in the program. `plusBas` keeps per entity the lowest cut so far (mm).
std::optional<nc::Penetration> VerifierMatiere(const ModeleEntite& entite,
                                               const std::vector<nc::MouvementCN>& mouvements,
                                               double& plusBas, double seuil = 0.01,
                                               double pas = 0.5);

// The check the host installs: the part is the entity's component in the assembly that the
// function gives (nothing: not checked), placed by the operation's work origin.
std::shared_ptr<nc::ControleCoupe> ControleAssemblage(
    std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage);

// Installs that check for the coder of this thread while it lives.
class ControleInstalle {
public:
  explicit ControleInstalle(std::shared_ptr<nc::ControleCoupe> c);
  ~ControleInstalle();
  ControleInstalle(const ControleInstalle&) = delete;
  ControleInstalle& operator=(const ControleInstalle&) = delete;

private:
  std::shared_ptr<nc::ControleCoupe> ancien_;
};

}  // namespace gouge
