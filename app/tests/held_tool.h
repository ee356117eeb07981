#pragma once
// A milling program, as the interpreter ran it, held against the part and the stock with each
// tool as it stands in the spindle: its flutes, its body above them, the holder above the body.
// The coding checks hold the cutter alone; this is a second opinion worked out apart from them
// (its own tool layout, its own height maps of the part and the stock), so that a sweep checks
// what they let through rather than running them again.
//
// What it finds, per operation, the deepest of each kind:
// - the body or the holder in the part (a move that brings a piece above the flutes into it);
// - the body or the holder in the stock still uncut (the phase's declared stock, less what the
//   feeds before have cut);
// - a feed whose flutes take more uncut stock above the tip than the operation's pass.
// Rapids and feeds alike are held; the flutes against the part are the gouge check's business.

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/modele.h"

class TopoDS_Shape;

namespace held_tool {

// One piece of a held tool: a cylinder about its axis, from `from` to `to` mm above the tip.
struct Piece {
  double from = 0, to = 0, radius = 0;
  bool flutes = false;
  std::string name;  // "flutes Ø10", "body Ø10", "holder nose Ø16", "holder Ø63"
};

// A tool from its tip up; the last piece stands up to the spindle (`to` infinite).
struct Tool {
  std::vector<Piece> pieces;
  std::string origin;  // the library reference it was taken from, or what it was made of
};

// The figures of a tool record that give its shape as held: a row of a tool library or a
// document's tool.
struct Figures {
  std::string reference, family, subFamily;
  double diameter = 0;
  double useful = 0;       // flute length ("Longueur", LongUtil)
  double outOfHolder = 0;  // LongOutil
  double total = 0;        // LongTotale
  double body = 0;         // DiamCorps
  bool adapter = false, attachment = false;
  double adaptD1 = 0, adaptL1 = 0, adaptD2 = 0, adaptL2 = 0;
  double attD1 = 0, attL1 = 0, attD2 = 0, attL2 = 0;
};

Figures Of(const ModeleOutil& t);

// The tool as held: the flutes to the useful length, the body to the length out of the holder
// (LongOutil, else LongTotale, else the useful length), the adapter's lower then upper element,
// the attachment's nose (D2/L2) then its body (D1/L1). With neither adapter nor attachment, the
// shipped library's own holder pattern: a nose of the diameter + 6 mm for 60 mm, then Ø63.
// A tool that gives no length at all is its flutes up to the spindle.
Tool Held(const Figures& f);

// The rows of a tool library (the installation's SQLite file, table Outils).
std::vector<Figures> ReadLibrary(const std::filesystem::path& file);

// The library's tool of the same family, sub-family and diameter as `t`, held; else `t` itself.
Tool AsHeld(const ModeleOutil& t, const std::vector<Figures>& library);

// The highest material over a plane grid, mm: the top of each column seen from +Z, or -infinity
// where there is none. Cells are squares of `cell` mm; a cell's value is the material at its
// centre.
class HeightMap {
 public:
  static constexpr double kNone = -std::numeric_limits<double>::infinity();
  HeightMap() = default;
  HeightMap(double x0, double y0, double x1, double y1, double cell);

  // The top of a solid seen from +Z (its shape scaled by `scale` to mm: 1000 for a shape in
  // metres), over the grid.
  void AddSolid(const TopoDS_Shape& solid, double scale);
  // A block's top over x0..x1, y0..y1.
  void AddBlock(double x0, double y0, double x1, double y1, double top);

  // The highest top among the cells whose centre lies less than r from (x, y); kNone when none
  // is above `floor` (cells at or under it are not looked at).
  double Highest(double x, double y, double r, double floor = kNone) const;
  // Among the cells whose centre lies less than r from (x, y) and whose top is above `floor`:
  // the highest top (kNone when none) and how wide they spread across the direction (ux, uy) (a
  // unit vector in the plane), from the nearest to the farthest of their centres.
  struct Spread {
    double highest = kNone, width = 0;
  };
  Spread Across(double x, double y, double r, double floor, double ux, double uy) const;
  // Every cell whose centre lies within r of (x, y) brought down to z at most (a cut).
  void Lower(double x, double y, double r, double z);

  double Top(double x, double y) const;
  double X0() const { return x0_; }
  double Y0() const { return y0_; }
  double X1() const { return x0_ + nx_ * cell_; }
  double Y1() const { return y0_ + ny_ * cell_; }

 private:
  static constexpr int kTile = 8;
  double& At(int i, int j) { return top_[static_cast<size_t>(j) * nx_ + i]; }
  double At(int i, int j) const { return top_[static_cast<size_t>(j) * nx_ + i]; }
  void Retile(int ti, int tj);
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int nx_ = 0, ny_ = 0, tx_ = 0, ty_ = 0;
  std::vector<double> top_, tile_;
};

// One move of the program as the interpreter made it, mm, in the machine's frame.
struct Move {
  enum Kind { Rapid, Feed, Arc } kind = Feed;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  double cx = 0, cy = 0;  // arcs: centre
  int rotation = 0;       // arcs: > 0 counter-clockwise, |n| - 1 extra turns
  std::string operation;  // "OPERATION <entity> <operation>"
  std::string block;      // the program's block that made it
};

// The moves of the interpreter's canonical output `canon` for `program`, in order. The
// interpreter starts, and leaves a tool change, at a height of its own: the moves in the plane
// until the program sets Z are left out, and the one that sets it is held at its end only.
std::vector<Move> ProgramMoves(const std::filesystem::path& canon, const std::filesystem::path& program);

// What an operation is held with.
struct Operation {
  Tool tool;
  double pass = 0;  // mm of stock its flutes may take above the tip (0: not held to one)
};

// Each operation of `d` by the name the coder's comment gives it ("OPERATION <entity> <operation>"
// in capitals), held with its tool as AsHeld gives it and its pass: levels at most its pass apart,
// or one level its depth, the bottom allowance on top.
std::map<std::string, Operation> OperationsAsHeld(const ModeleDocument& d, const std::vector<Figures>& library);

struct Finding {
  enum Kind { HolderInPart, HolderInStock, OverPass } kind = HolderInPart;
  std::string operation, block, piece;
  double depth = 0;  // how far the piece is in (over-pass: the height of stock met)
  double pass = 0;   // over-pass: the pass it is held to
  double x = 0, y = 0, z = 0;  // the tip there
  std::string firstBlock;      // the block where the operation first does it, and how deep
  double firstDepth = 0;
};

// Margins (mm). A piece is in the part when a cell's centre lies closer than its radius less
// `kTouch` to its axis (a tool beside a wall touches it), in the stock when closer than its
// radius. A feed's flutes are held to their pass over the stock they cut, where what they cut
// over it spreads at least `kSkin` across the feed's way: the side allowance a finishing takes
// along a wall, full height, is not a level. A piece counts as in, or flutes as beyond their
// pass, from `kDepth` on.
constexpr double kTouch = 0.05, kSkin = 1.0, kDepth = 0.05;

// The moves held, in the program's order, against the part and, with `stock`, the stock still
// uncut (each feed cuts it with its flutes). The deepest finding of each kind per operation, with
// the block where it first happens.
std::vector<Finding> Check(const std::vector<Move>& moves, const std::map<std::string, Operation>& operations,
                           const HeightMap& part, const HeightMap* stock, double step = 0.25);

// The finding in words, one line; the tip's position in the program's frame, the work offset
// (mm) taken off the machine's.
std::string Describe(const Finding& f, double dx = 0, double dy = 0, double dz = 0);

// A session's program, as the interpreter ran it (`canon`), held against the part alone (`part`
// in metres, as it stands in the machine) with each of d's operations' tools as `library` holds
// them: each finding in words, the work offset (dx, dy, dz, mm) taken off.
std::vector<std::string> HoldAgainstPart(const ModeleDocument& d, const TopoDS_Shape& part,
                                         const std::filesystem::path& library, const std::filesystem::path& canon,
                                         const std::filesystem::path& program, double dx, double dy, double dz);

}  // namespace held_tool
