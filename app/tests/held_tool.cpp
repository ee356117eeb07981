// A program held with its tools as they stand in the spindle, against the part and the stock.
#include "app/tests/held_tool.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "app/tests/rs274_check.h"
#include "nccode/Codage.h"

namespace fs = std::filesystem;

namespace held_tool {

namespace {

// Stands for the open upper end of a tool's last piece, and for the empty start of the extent
// search in Across.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Only blanks and tabs go, at both ends; a string made of nothing else comes out empty. A carriage
// return stays, so Blocks strips it before calling this.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t a = 0;
  while (a < s.size() && (s[a] == ' ' || s[a] == '\t')) ++a;
  return s.substr(a);
}

// Only the letters a to z change: the bytes of an accented letter pass through, so two names that
// differ in the case of an accent stay different in AsHeld.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Trim(s);
}

// Rounds to a thousandth, then prints at most six significant digits: 12.3456 gives 12.346,
// 1234.567 gives 1234.57. Adding 0.0 turns a negative zero into a plain one, so -0.0002 prints as
// 0 and not as -0.
std::string Mm(double v) {
  std::ostringstream s;
  s << std::setprecision(6) << (std::round(v * 1000) / 1000 + 0.0);
  return s.str();
}

}  // namespace

// Brings a document's tool to the same figures as a library row, so that Held builds both in one
// way.
Figures Of(const ModeleOutil& t) {
  Figures f;
  f.reference = t.Reference;
  f.family = t.FamilOutil;
  f.subFamily = t.SousFamilOutil;
  f.diameter = t.Diametre;
  f.useful = t.LongUtil;
  f.outOfHolder = t.LongOutil;
  f.total = t.LongTotale;
  f.body = t.DiamCorps;
  f.adapter = t.OptAdapt != 0;
  f.attachment = t.OptAttache != 0;
  f.adaptD1 = t.AdaptD1, f.adaptL1 = t.AdaptL1, f.adaptD2 = t.AdaptD2, f.adaptL2 = t.AdaptL2;
  f.attD1 = t.AttacheD1, f.attL1 = t.AttacheL1, f.attD2 = t.AttacheD2, f.attL2 = t.AttacheL2;
  return f;
}

// Stacks the tool from its tip (height 0) upwards, each piece starting where the one below ends.
// The flutes are always the first piece: Check takes the cutter's radius from there. A D10 with 22
// useful, 40 out of the holder and no other figure gives flutes 0..22 and body 22..40 at Ø10, a
// nose Ø16 over 40..100, then Ø63 from 100 up.
Tool Held(const Figures& f) {
  Tool t;
  const double r = std::max(0.0, f.diameter / 2);
  // The length out of the holder falls back on the total length, then on the useful one; zero or
  // less counts as not given.
  const double out = f.outOfHolder > 0 ? f.outOfHolder : f.total > 0 ? f.total : std::max(0.0, f.useful);
  // With no length at all, where the holder starts cannot be told. The single endless piece is
  // marked as flutes, which Check does not hold against the part or the stock, so such a tool
  // gives no holder finding.
  if (!(f.useful > 0) && !(out > 0)) {
    t.pieces.push_back({0, kInf, r, true, "flutes Ø" + Mm(2 * r)});
    t.origin = "no length known: the flutes alone";
    return t;
  }
  // Without a useful length the flutes run up to the holder. Where they are longer than the length
  // out of it, top follows them: the holder then starts above the flutes and there is no body
  // piece.
  const double flutes = f.useful > 0 ? f.useful : out;
  const double top = std::max(flutes, out);
  t.pieces.push_back({0, flutes, r, true, "flutes Ø" + Mm(2 * r)});
  if (top > flutes) {
    const double b = f.body > 0 ? f.body / 2 : r;
    t.pieces.push_back({flutes, top, b, false, "body Ø" + Mm(2 * b)});
  }
  double h = top;
  bool holder = false;
  // A section lacking its diameter or its length is left out and the next one closes up on the
  // piece below. The holder flag is set only by a section really added, so an adapter ticked with
  // blank sizes still ends in the default holder.
  auto add = [&](double d, double l, const std::string& what) {
    if (!(d > 0) || !(l > 0)) return;
    t.pieces.push_back({h, h + l, d / 2, false, what + " Ø" + Mm(d)});
    h += l;
    holder = true;
  };
  // In both groups the section numbered 2 is stacked first, nearest the cutter, and the one
  // numbered 1 above it.
  if (f.adapter) {
    add(f.adaptD2, f.adaptL2, "adapter");
    add(f.adaptD1, f.adaptL1, "adapter");
  }
  if (f.attachment) {
    add(f.attD2, f.attL2, "holder nose");
    add(f.attD1, f.attL1, "holder");
  }
  if (!holder) {
    add(f.diameter + 6, 60, "default holder nose");
    add(63, 1, "default holder");
  }
  // Whatever piece came last goes on upwards without end, so that nothing counts as standing clear
  // above the holder.
  t.pieces.back().to = kInf;
  return t;
}

// Reads each row of the table into Figures, in the order the query returns them; AsHeld takes the
// first that matches. A file that does not open or lacks one of the columns throws.
std::vector<Figures> ReadLibrary(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and it has to be closed all
    // the same.
    sqlite3_close(db);
    throw std::runtime_error("tool library not opened: " + file.string());
  }
  // The reads below go by position, 0 to 17, so a column added or moved here shifts their numbers.
  // Longueur is the useful length, LongOutil the length out of the holder.
  const char* sql =
      "SELECT \"Référence\", \"Famille\", \"SousFamille\", \"Diamètre\", \"Longueur\", \"LongOutil\", "
      "\"LongTotale\", \"DiamCorps\", \"OptAdapt\", \"AdaptD1\", \"AdaptL1\", \"AdaptD2\", \"AdaptL2\", "
      "\"OptAttache\", \"AttacheD1\", \"AttacheL1\", \"AttacheD2\", \"AttacheL2\" FROM Outils";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close.
    const std::string e = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error("tool library not read: " + e);
  }
  std::vector<Figures> out;
  // A NULL text reads as empty. A NULL number reads as 0, which Held takes as a figure not given.
  auto text = [&](int c) {
    const auto* p = sqlite3_column_text(st, c);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    Figures f;
    f.reference = text(0), f.family = text(1), f.subFamily = text(2);
    f.diameter = sqlite3_column_double(st, 3);
    f.useful = sqlite3_column_double(st, 4);
    f.outOfHolder = sqlite3_column_double(st, 5);
    f.total = sqlite3_column_double(st, 6);
    f.body = sqlite3_column_double(st, 7);
    f.adapter = sqlite3_column_int(st, 8) != 0;
    f.adaptD1 = sqlite3_column_double(st, 9), f.adaptL1 = sqlite3_column_double(st, 10);
    f.adaptD2 = sqlite3_column_double(st, 11), f.adaptL2 = sqlite3_column_double(st, 12);
    f.attachment = sqlite3_column_int(st, 13) != 0;
    f.attD1 = sqlite3_column_double(st, 14), f.attL1 = sqlite3_column_double(st, 15);
    f.attD2 = sqlite3_column_double(st, 16), f.attL2 = sqlite3_column_double(st, 17);
    out.push_back(f);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// A library row stands for the tool when family, sub-family and diameter agree, whatever the ASCII
// case and outer blanks; its lengths and holder then replace those of the document's record.
// Otherwise the record itself is used.
Tool AsHeld(const ModeleOutil& t, const std::vector<Figures>& library) {
  for (const auto& f : library)
    if (Upper(f.family) == Upper(t.FamilOutil) && Upper(f.subFamily) == Upper(t.SousFamilOutil) &&
        std::fabs(f.diameter - t.Diametre) < 1e-6) {
      Tool h = Held(f);
      h.origin = f.reference;
      return h;
    }
  Tool h = Held(Of(t));
  // Held fills the origin only when it knows no length; that remark is kept.
  if (h.origin.empty()) h.origin = "its own record";
  return h;
}

// The key has to match, letter for letter, the operation name carried by the moves, since Check
// looks it up by it and skips a move whose name is not found.
std::map<std::string, Operation> OperationsAsHeld(const ModeleDocument& d, const std::vector<Figures>& library) {
  std::map<std::string, Operation> operations;
  if (!d.Operations) return operations;
  for (const auto& op : *d.Operations) {
    if (!op) continue;
    // An operation whose tool is not in the document keeps a tool without pieces, and Check skips
    // its moves.
    Operation h;
    if (d.Outils)
      for (const auto& t : *d.Outils)
        if (t && t->IdOutil == op->NumOutil) h.tool = AsHeld(*t, library);
    // Without a pass depth the whole depth is one pass. A positive Z allowance is added, a
    // negative one counts as 0: pass 0, depth -20 and allowance 0.3 give 20.3.
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    operations["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = h;
  }
  return operations;
}

// ---------------------------------------------------------------------------------------------

HeightMap::HeightMap(double x0, double y0, double x1, double y1, double cell)
    : x0_(x0), y0_(y0), cell_(cell) {
  // The extent is rounded up to whole cells, at least one: 10.2 mm in cells of 0.5 makes 21. The
  // tile counts are rounded up too, so the last row and column of tiles may be partly filled, and
  // loops over a tile must stop at nx_ and ny_.
  nx_ = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)));
  ny_ = std::max(1, static_cast<int>(std::ceil((y1 - y0) / cell)));
  tx_ = (nx_ + kTile - 1) / kTile;
  ty_ = (ny_ + kTile - 1) / kTile;
  // kNone marks a cell with nothing in it. Heights are raised by comparison with it, so it has to
  // lie below every real height.
  top_.assign(static_cast<size_t>(nx_) * ny_, kNone);
  tile_.assign(static_cast<size_t>(tx_) * ty_, kNone);
}

// Takes a tile's highest cell afresh. It must follow every change to the cells: Highest, Across
// and Lower pass over a tile on this value alone, so one left too low would hide material.
void HeightMap::Retile(int ti, int tj) {
  double m = kNone;
  for (int j = tj * kTile; j < std::min(ny_, (tj + 1) * kTile); ++j)
    for (int i = ti * kTile; i < std::min(nx_, (ti + 1) * kTile); ++i) m = std::max(m, At(i, j));
  tile_[static_cast<size_t>(tj) * tx_ + ti] = m;
}

// Gives each cell the highest Z of the solid's triangles over the cell's centre, undersides being
// beaten by what lies above them. The scale turns the shape's unit into the map's: 1000 from
// metres to millimetres.
void HeightMap::AddSolid(const TopoDS_Shape& solid, double scale) {
  // A copy meshed, so that a shape shared between threads is not.
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(solid, true, false).Shape();
  // The chord error is given in the shape's unit: at scale 1000, 0.01 / 1000 is 0.01 mm on the
  // map.
  BRepMesh_IncrementalMesh mesh(copy, 0.01 / scale, false, 0.1, false);
  for (TopExp_Explorer ex(copy, TopAbs_FACE); ex.More(); ex.Next()) {
    TopLoc_Location loc;
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    // The nodes are held in the face's own frame; without its location a moved part would be
    // mapped where it was built.
    const gp_Trsf tr = loc.Transformation();
    // Nodes are numbered from 1, so slot 0 stays unused.
    std::vector<gp_Pnt> p(static_cast<size_t>(tri->NbNodes()) + 1);
    for (int k = 1; k <= tri->NbNodes(); ++k) {
      gp_Pnt q = tri->Node(k).Transformed(tr);
      p[static_cast<size_t>(k)] = gp_Pnt(q.X() * scale, q.Y() * scale, q.Z() * scale);
    }
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      const gp_Pnt &A = p[static_cast<size_t>(a)], &B = p[static_cast<size_t>(b)], &C = p[static_cast<size_t>(c)];
      // Twice the triangle's signed area seen from above. Its sign follows the winding, and
      // dividing the weights by it makes them positive inside either way.
      const double det = (B.X() - A.X()) * (C.Y() - A.Y()) - (C.X() - A.X()) * (B.Y() - A.Y());
      if (std::fabs(det) < 1e-12) continue;  // upright: seen edge-on from above
      const double xmin = std::min({A.X(), B.X(), C.X()}), xmax = std::max({A.X(), B.X(), C.X()});
      const double ymin = std::min({A.Y(), B.Y(), C.Y()}), ymax = std::max({A.Y(), B.Y(), C.Y()});
      // Centres lie half a cell in, hence the 0.5. The range may take in a cell too many at each
      // end, which the weights then refuse: from x0_ 0 in cells of 0.5, a triangle over x 1.3..2.1
      // gives cells 2 to 4, and only cell 3, centred on 1.75, lies within.
      const int i0 = std::max(0, static_cast<int>(std::floor((xmin - x0_) / cell_ - 0.5)));
      const int i1 = std::min(nx_ - 1, static_cast<int>(std::ceil((xmax - x0_) / cell_ - 0.5)));
      const int j0 = std::max(0, static_cast<int>(std::floor((ymin - y0_) / cell_ - 0.5)));
      const int j1 = std::min(ny_ - 1, static_cast<int>(std::ceil((ymax - y0_) / cell_ - 0.5)));
      const double eps = 1e-9 * std::fabs(det);
      for (int j = j0; j <= j1; ++j) {
        const double y = y0_ + (j + 0.5) * cell_;
        for (int i = i0; i <= i1; ++i) {
          const double x = x0_ + (i + 0.5) * cell_;
          // Barycentric weights of (x, y): all of one sign inside.
          const double wa = ((B.X() - x) * (C.Y() - y) - (C.X() - x) * (B.Y() - y)) / det;
          const double wb = ((C.X() - x) * (A.Y() - y) - (A.X() - x) * (C.Y() - y)) / det;
          const double wc = 1 - wa - wb;
          // A centre on an edge shared by two triangles may be taken by both; as only a higher Z
          // is kept, the second visit does no harm.
          if (wa < -eps || wb < -eps || wc < -eps) continue;
          const double z = wa * A.Z() + wb * B.Z() + wc * C.Z();
          if (z > At(i, j)) At(i, j) = z;
        }
      }
    }
  }
  for (int tj = 0; tj < ty_; ++tj)
    for (int ti = 0; ti < tx_; ++ti) Retile(ti, tj);
}

// Raises the cells whose centre lies in the rectangle, its border included; what already stands
// higher is kept.
void HeightMap::AddBlock(double x0, double y0, double x1, double y1, double top) {
  for (int j = 0; j < ny_; ++j) {
    const double y = y0_ + (j + 0.5) * cell_;
    if (y < y0 || y > y1) continue;
    for (int i = 0; i < nx_; ++i) {
      const double x = x0_ + (i + 0.5) * cell_;
      if (x >= x0 && x <= x1) At(i, j) = std::max(At(i, j), top);
    }
  }
  for (int tj = 0; tj < ty_; ++tj)
    for (int ti = 0; ti < tx_; ++ti) Retile(ti, tj);
}

double HeightMap::Top(double x, double y) const {
  // floor and not a plain cast, which would round -0.2 to 0 and read a point just outside as the
  // first cell.
  const int i = static_cast<int>(std::floor((x - x0_) / cell_)), j = static_cast<int>(std::floor((y - y0_) / cell_));
  if (i < 0 || j < 0 || i >= nx_ || j >= ny_) return kNone;
  return At(i, j);
}

// The highest cell whose centre is strictly within r and whose top is strictly above floor, or
// kNone. A caller can thus subtract its own level from any other result and get a positive depth.
double HeightMap::Highest(double x, double y, double r, double floor) const {
  if (!(r > 0)) return kNone;
  const double r2 = r * r;
  const int i0 = std::max(0, static_cast<int>(std::floor((x - r - x0_) / cell_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + r - x0_) / cell_)));
  const int j0 = std::max(0, static_cast<int>(std::floor((y - r - y0_) / cell_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + r - y0_) / cell_)));
  if (i0 > i1 || j0 > j1) return kNone;
  // Starting from floor lets one comparison drop both the tiles too low to matter and those that
  // cannot beat the best so far.
  double best = floor;
  auto d2 = [&](int i, int j) {
    const double dx = x0_ + (i + 0.5) * cell_ - x, dy = y0_ + (j + 0.5) * cell_ - y;
    return dx * dx + dy * dy;
  };
  for (int tj = j0 / kTile; tj <= j1 / kTile; ++tj)
    for (int ti = i0 / kTile; ti <= i1 / kTile; ++ti) {
      const double m = tile_[static_cast<size_t>(tj) * tx_ + ti];
      if (!(m > best)) continue;
      const int a0 = ti * kTile, a1 = std::min(nx_, a0 + kTile) - 1, b0 = tj * kTile, b1 = std::min(ny_, b0 + kTile) - 1;
      // A circle is convex: with the four corner cells inside, every cell of the tile is, and the
      // tile's stored top can be taken without visiting them.
      if (d2(a0, b0) < r2 && d2(a1, b0) < r2 && d2(a0, b1) < r2 && d2(a1, b1) < r2) {
        best = m;  // the whole tile inside the circle
        continue;
      }
      for (int j = std::max(b0, j0); j <= std::min(b1, j1); ++j)
        for (int i = std::max(a0, i0); i <= std::min(a1, i1); ++i)
          if (At(i, j) > best && d2(i, j) < r2) best = At(i, j);
    }
  return best > floor ? best : kNone;
}

// Finds the highest cell above floor within r, and how far such cells spread along (ux, uy), which
// has to be a unit vector for the width to be a length. The spread runs between the outermost
// centres: a single cell gives 0, and a gap between two cells counts as width.
HeightMap::Spread HeightMap::Across(double x, double y, double r, double floor, double ux, double uy) const {
  Spread out;
  if (!(r > 0)) return out;
  const double r2 = r * r;
  const int i0 = std::max(0, static_cast<int>(std::floor((x - r - x0_) / cell_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + r - x0_) / cell_)));
  const int j0 = std::max(0, static_cast<int>(std::floor((y - r - y0_) / cell_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + r - y0_) / cell_)));
  double lo = kInf, hi = -kInf;
  for (int tj = j0 / kTile; tj <= j1 / kTile && i0 <= i1; ++tj)
    for (int ti = i0 / kTile; ti <= i1 / kTile; ++ti) {
      // Unlike in Highest, a tile is passed over only when nothing in it tops floor: a cell lower
      // than the best still counts for the width.
      if (!(tile_[static_cast<size_t>(tj) * tx_ + ti] > floor)) continue;
      const int a0 = ti * kTile, a1 = std::min(nx_, a0 + kTile) - 1, b0 = tj * kTile, b1 = std::min(ny_, b0 + kTile) - 1;
      for (int j = std::max(b0, j0); j <= std::min(b1, j1); ++j)
        for (int i = std::max(a0, i0); i <= std::min(a1, i1); ++i) {
          if (!(At(i, j) > floor)) continue;
          const double dx = x0_ + (i + 0.5) * cell_ - x, dy = y0_ + (j + 0.5) * cell_ - y;
          if (dx * dx + dy * dy >= r2) continue;
          out.highest = std::max(out.highest, At(i, j));
          const double e = dx * ux + dy * uy;
          lo = std::min(lo, e), hi = std::max(hi, e);
        }
    }
  if (hi >= lo) out.width = hi - lo;
  return out;
}

// Cuts the cells within r, the border included, down to z. It never raises one, and empty cells
// stay empty.
void HeightMap::Lower(double x, double y, double r, double z) {
  if (!(r > 0)) return;
  const double r2 = r * r;
  const int i0 = std::max(0, static_cast<int>(std::floor((x - r - x0_) / cell_)));
  const int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((x + r - x0_) / cell_)));
  const int j0 = std::max(0, static_cast<int>(std::floor((y - r - y0_) / cell_)));
  const int j1 = std::min(ny_ - 1, static_cast<int>(std::floor((y + r - y0_) / cell_)));
  if (i0 > i1 || j0 > j1) return;
  // Tile by tile: one whose top is no higher than z holds nothing to lower (a program's samples
  // follow one another a fraction of the cutter apart, over what the ones before cut).
  for (int tj = j0 / kTile; tj <= j1 / kTile; ++tj)
    for (int ti = i0 / kTile; ti <= i1 / kTile; ++ti) {
      if (!(tile_[static_cast<size_t>(tj) * tx_ + ti] > z)) continue;
      bool changed = false;
      for (int j = std::max(j0, tj * kTile); j <= std::min(j1, (tj + 1) * kTile - 1); ++j)
        for (int i = std::max(i0, ti * kTile); i <= std::min(i1, (ti + 1) * kTile - 1); ++i) {
          const double dx = x0_ + (i + 0.5) * cell_ - x, dy = y0_ + (j + 0.5) * cell_ - y;
          if (dx * dx + dy * dy <= r2 && At(i, j) > z) {
            At(i, j) = z;
            changed = true;
          }
        }
      // Other cells may still hold the tile's old top, so it is searched again rather than set to
      // z.
      if (changed) Retile(ti, tj);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// The program's block whose number the canonical line carries ("   12 N0110  STRAIGHT_…"), as
// written; the canonical line itself when the program does not number it.
class Blocks {
 public:
  explicit Blocks(const fs::path& program) {
    std::ifstream in(program);
    for (std::string l; std::getline(in, l);) {
      while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
      const std::string t = Trim(l);
      if (t.size() > 1 && (t[0] == 'N' || t[0] == 'n')) {
        const size_t e = t.find_first_not_of("0123456789", 1);
        // At least one digit must follow the N. Reading the number drops leading zeros, so N0110
        // and N110 are the same block; where a number is repeated, the first block keeps it.
        if (e != 1) byNumber_.emplace(std::atol(t.c_str() + 1), t);
      }
    }
  }
  // The second word of the canonical line is taken as the block number.
  std::string Of(const std::string& canon) const {
    std::istringstream s(canon);
    std::string seq, n;
    s >> seq >> n;
    if (n.size() > 1 && n[0] == 'N' && std::isdigit(static_cast<unsigned char>(n[1]))) {
      const auto it = byNumber_.find(std::atol(n.c_str() + 1));
      if (it != byNumber_.end()) return it->second;
    }
    return Trim(canon);
  }

 private:
  std::map<long, std::string> byNumber_;
};

struct Point {
  double x, y, z;
  double ux = 0, uy = 0;  // the way the tool goes there, in the plane (0, 0: straight down or up)
};

// Below 1e-9 of travel in the plane the direction stays 0, 0, by which Check knows a plunge.
void Way(Point& p, double dx, double dy) {
  const double n = std::hypot(dx, dy);
  if (n > 1e-9) p.ux = dx / n, p.uy = dy / n;
}

// Points along a move at most `step` apart, its end included, its start not.
void Samples(const Move& m, double step, std::vector<Point>& out) {
  out.clear();
  if (m.kind == Move::Arc && m.rotation != 0) {
    const int sense = m.rotation > 0 ? 1 : -1;
    // The radius is carried from the start's to the end's, so a centre rounded in the program does
    // not make the path jump at its end.
    const double r0 = std::hypot(m.x0 - m.cx, m.y0 - m.cy), r1 = std::hypot(m.x1 - m.cx, m.y1 - m.cy);
    const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
    // The angle travelled, counted positive in the arc's own sense. An end on the start gives 0,
    // made a full circle; each turn beyond the first adds another. Counter-clockwise from 90 to 0
    // degrees: -90 becomes 270, and 630 with a rotation of 2.
    double sweep = sense > 0 ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-12) sweep += 2 * M_PI;
    sweep += 2 * M_PI * (std::abs(m.rotation) - 1);
    // Arc length plus height is never less than the helix's length, so the points do not end up
    // further apart for the descent.
    const double len = std::max(r0, r1) * sweep + std::fabs(m.z1 - m.z0);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= n; ++k) {
      const double t = static_cast<double>(k) / n, a = a0 + sense * sweep * t, r = r0 + (r1 - r0) * t;
      out.push_back({m.cx + r * std::cos(a), m.cy + r * std::sin(a), m.z0 + (m.z1 - m.z0) * t});
      // The tangent of the circle, turned to the arc's sense.
      Way(out.back(), -sense * std::sin(a), sense * std::cos(a));
    }
    // The last point takes the programmed end exactly, free of the rounding of the sines.
    out.back().x = m.x1, out.back().y = m.y1, out.back().z = m.z1;
    return;
  }
  const double len = std::sqrt((m.x1 - m.x0) * (m.x1 - m.x0) + (m.y1 - m.y0) * (m.y1 - m.y0) + (m.z1 - m.z0) * (m.z1 - m.z0));
  // At least one point, so a move of no length is still held where it stands.
  const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    out.push_back({m.x0 + (m.x1 - m.x0) * t, m.y0 + (m.y1 - m.y0) * t, m.z0 + (m.z1 - m.z0) * t});
    Way(out.back(), m.x1 - m.x0, m.y1 - m.y0);
  }
}

}  // namespace

// Turns the interpreter's canonical lines into moves, each with its operation and the program
// block it came from. The order is the program's, which Check relies on when it cuts the stock.
std::vector<Move> ProgramMoves(const fs::path& canon, const fs::path& program) {
  std::vector<std::string> lines;
  {
    std::ifstream in(canon);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  const Blocks blocks(program);
  // The leading number of each tool change line, to be compared with those of the motions.
  std::vector<long> changes;
  for (const auto& l : lines)
    if (l.find("CHANGE_TOOL") != std::string::npos) changes.push_back(std::atol(l.c_str()));
  std::vector<Move> out;
  long previous = -1;
  // At the start and after each tool change the height the tool comes from is not known, so the
  // first rapids must not be held from the start point the interpreter gives.
  bool zUnknown = true;
  for (const auto& m : rs274_check::ParseCanon(lines)) {
    const long seq = std::atol(m.line.c_str());
    // A change counts when it lies between the last motion and this one: motion 12, change 14,
    // motion 17 makes the height unknown again.
    for (long c : changes) zUnknown = zUnknown || (c > previous && c < seq);
    previous = seq;
    Move mv;
    mv.kind = m.kind == rs274_check::Motion::Traverse ? Move::Rapid : m.kind == rs274_check::Motion::Arc ? Move::Arc : Move::Feed;
    mv.x0 = m.start.x, mv.y0 = m.start.y, mv.z0 = m.start.z;
    mv.x1 = m.end.x, mv.y1 = m.end.y, mv.z1 = m.end.z;
    mv.cx = m.centre.x, mv.cy = m.centre.y;
    mv.rotation = m.rotation;
    mv.operation = m.operation;
    mv.block = blocks.Of(m.line);
    if (zUnknown && mv.kind == Move::Rapid) {
      // A rapid at constant Z tells nothing of the height: it is dropped and the next move is
      // tested in turn. The first rapid that changes Z is kept as its end point alone.
      if (std::fabs(m.end.z - m.start.z) < 1e-9) continue;
      mv.x0 = mv.x1, mv.y0 = mv.y1, mv.z0 = mv.z1;
    }
    zUnknown = false;
    out.push_back(mv);
  }
  return out;
}

std::vector<Finding> Check(const std::vector<Move>& moves, const std::map<std::string, Operation>& operations,
                           const HeightMap& part, const HeightMap* stock, double step) {
  // The cuts go into a copy, so the caller's stock stays whole. Without a stock the copy is never
  // read.
  HeightMap uncut;
  if (stock) uncut = *stock;
  // The deepest of each kind per operation.
  std::map<std::pair<std::string, int>, Finding> deepest;
  // Keeps one finding per operation and kind, the deepest, along with the block where that kind
  // first appeared and the greatest depth met on it.
  auto note = [&](Finding f) {
    auto& d = deepest[{f.operation, static_cast<int>(f.kind)}];
    if (d.operation.empty()) f.firstBlock = f.block, f.firstDepth = f.depth;
    else if (d.firstBlock == f.block) d.firstDepth = std::max(d.firstDepth, f.depth);
    // The margin keeps the earlier block when two depths are equal but for rounding.
    if (d.operation.empty() || f.depth > d.depth + 1e-9) {
      if (!d.operation.empty()) f.firstBlock = d.firstBlock, f.firstDepth = d.firstDepth;
      d = std::move(f);
    }
  };
  std::vector<Point> pts;
  for (const auto& m : moves) {
    // A move left out here cuts nothing from the stock either.
    const auto it = operations.find(m.operation);
    if (it == operations.end() || it->second.tool.pieces.empty()) continue;
    const Tool& tool = it->second.tool;
    const double r = tool.pieces.front().radius;
    const bool feed = m.kind != Move::Rapid;
    Samples(m, step, pts);
    // A move that starts where the program first sets Z is held from its start too.
    pts.insert(pts.begin(), Point{m.x0, m.y0, m.z0, pts.empty() ? 0 : pts.front().ux, pts.empty() ? 0 : pts.front().uy});
    for (const auto& p : pts) {
      for (const auto& piece : tool.pieces) {
        if (piece.flutes) continue;
        // Comparing with the piece's lower end is enough: a map column is solid up to its top, so
        // any top above that end reaches the piece.
        const double bottom = p.z + piece.from;
        // The radius is taken in by kTouch, so that sliding along a wall is not a hit, and kDepth
        // sets the least depth that counts.
        const double inPart = part.Highest(p.x, p.y, piece.radius - kTouch, bottom + kDepth);
        if (inPart != HeightMap::kNone)
          note({Finding::HolderInPart, m.operation, m.block, piece.name, inPart - bottom, 0, p.x, p.y, p.z});
        if (stock) {
          // Before this point's cut: the stock the flutes meet above their length is the body's.
          const double inStock = uncut.Highest(p.x, p.y, piece.radius, bottom + kDepth);
          if (inStock != HeightMap::kNone)
            note({Finding::HolderInStock, m.operation, m.block, piece.name, inStock - bottom, 0, p.x, p.y, p.z});
        }
      }
      // A rapid is held like a feed but removes no stock.
      if (!feed || !stock) continue;
      const double pass = it->second.pass;
      // Across the way the tool goes (a plunge takes no level: its tip cuts).
      if (pass > 0 && (p.ux != 0 || p.uy != 0)) {
        // Looks for stock standing higher than one pass above the tip, and measures it square to
        // the travel: (-uy, ux) is the direction turned by 90 degrees. Less than kSkin wide, it is
        // not reported. This has to come before Lower, which would take that very stock away.
        const auto met = uncut.Across(p.x, p.y, r, p.z + pass + kDepth, -p.uy, p.ux);
        if (met.highest != HeightMap::kNone && met.width >= kSkin)
          note({Finding::OverPass, m.operation, m.block, tool.pieces.front().name, met.highest - p.z, pass, p.x, p.y, p.z});
      }
      uncut.Lower(p.x, p.y, r, p.z);
    }
  }
  std::vector<Finding> out;
  for (auto& [k, f] : deepest) out.push_back(std::move(f));
  // By kind, then deepest first; equal ones stay in the order of the operations' names.
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.depth > b.depth;
  });
  return out;
}

std::string Describe(const Finding& f, double dx, double dy, double dz) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(3) << f.operation << ": ";
  switch (f.kind) {
    case Finding::HolderInPart:
      s << f.piece << " " << f.depth << " mm into the part";
      break;
    case Finding::HolderInStock:
      s << f.piece << " " << f.depth << " mm into the stock still uncut";
      break;
    case Finding::OverPass:
      s << f.piece << " meet " << f.depth << " mm of uncut stock above the tip (pass " << f.pass << ")";
      break;
  }
  // Taking off the origin's shift gives the tip in the program's coordinates, as they can be read
  // on the block.
  s << " on " << f.block << " (tip at X" << Mm(f.x - dx) << " Y" << Mm(f.y - dy) << " Z" << Mm(f.z - dz) << ")";
  if (f.firstBlock != f.block) s << ", first on " << f.firstBlock << " (" << f.firstDepth << ")";
  return s.str();
}

// Holds the program against the part alone: with no stock given, only a body or holder entering
// the part can be found. The part is in metres and must stand in the frame of the canonical moves;
// dx, dy and dz are in millimetres and serve the messages only. An empty result means no finding.
std::vector<std::string> HoldAgainstPart(const ModeleDocument& d, const TopoDS_Shape& part,
                                         const std::filesystem::path& library, const std::filesystem::path& canon,
                                         const std::filesystem::path& program, double dx, double dy, double dz) {
  const auto operations = OperationsAsHeld(d, ReadLibrary(library));
  Bnd_Box b;
  BRepBndLib::AddOptimal(part, b, false, false);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  // The box goes from metres to millimetres with 40 added on each side: a part 100 wide is mapped
  // over 180, in 360 cells of 0.5.
  HeightMap piece(x0 * 1000 - 40, y0 * 1000 - 40, x1 * 1000 + 40, y1 * 1000 + 40, 0.5);
  piece.AddSolid(part, 1000);
  std::vector<std::string> out;
  for (const auto& f : Check(ProgramMoves(canon, program), operations, piece, nullptr))
    out.push_back(Describe(f, dx, dy, dz));
  return out;
}

}  // namespace held_tool
