// A solid stored in Open CASCADE's binary format is walked here, byte by byte, before Open
// CASCADE reads it. Its reader takes enumerated values (a shape's type, a sub-shape's
// orientation, an edge's continuity) from single bytes with no range check, indexes its tables
// with stored numbers it does not bound, sizes arrays from stored counts and reads section
// names into fixed buffers: a damaged byte there is undefined behaviour, not an error. This walk
// follows the reader's layout exactly (format versions 1 to 4) and refuses, with the offset of
// the first bad byte, anything the writer never writes.
#include <BinTools_ShapeSetBase.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_internal.h"

namespace cad {

namespace {

// Bounds on what the writer produces: a location is a short chain of transformations with
// powers far below the integer's range; a curve's degree is at most 25.
constexpr int kMaxPower = 1 << 16;
constexpr long long kMaxItemPower = 1 << 24;
constexpr size_t kMaxChain = 256;
constexpr int kMaxDegree = 25;

// The orders of the format's enumerations.
constexpr int kShapeTypes = 8;    // compound .. vertex; 8 (any shape) is never stored
constexpr int kOrientations = 4;  // forward, reversed, internal, external
constexpr int kContinuities = 7;  // C0, G1, C1, G2, C2, C3, CN
enum : int { kCompound, kCompSolid, kSolid, kShell, kFace, kWire, kEdge, kVertex };

// Which shape types each type may be put in (Open CASCADE's builder refuses the others).
constexpr unsigned kParents[kShapeTypes] = {
    1u << kCompound,
    1u << kCompound,
    (1u << kCompound) | (1u << kCompSolid),
    (1u << kCompound) | (1u << kSolid),
    (1u << kCompound) | (1u << kShell),
    (1u << kCompound) | (1u << kFace),
    (1u << kCompound) | (1u << kSolid) | (1u << kWire),
    (1u << kCompound) | (1u << kSolid) | (1u << kFace) | (1u << kEdge),
};

// A location as Open CASCADE keeps it: a chain of (transformation, power), head first.
using Chain = std::vector<std::pair<int, int>>;

class Walk {
public:
  explicit Walk(const std::string& b) : p_(reinterpret_cast<const unsigned char*>(b.data())), n_(b.size()) {}

  std::string Run() {
    if (!Version() || !Locations() || !Curves2d() || !Curves() || !Polygons3d() || !PolygonsOnTriangulation() ||
        !Surfaces() || !Triangulations() || !Shapes())
      return fault_;
    int root = 0;
    if (!Reference(root)) return fault_;
    if (root == 0) Fail("forme absente");
    else if (at_ != n_) Fail("octets après la forme");
    return fault_;
  }

private:
  bool Fail(const std::string& what) {
    if (fault_.empty()) fault_ = what + " (octet " + std::to_string(at_) + ")";
    return false;
  }
  bool Has(size_t k) { return k <= n_ - at_ || Fail("données tronquées"); }
  size_t Left() const { return n_ - at_; }

  bool Byte(int& v) {
    if (!Has(1)) return false;
    v = p_[at_++];
    return true;
  }
  bool Enum(int count, const char* what, int& v) {
    if (!Byte(v)) return false;
    if (v >= count) {
      --at_;
      return Fail(std::string(what) + " hors domaine : " + std::to_string(v));
    }
    return true;
  }
  bool Bool(bool& v) {
    int b = 0;
    if (!Enum(2, "booléen", b)) return false;
    v = b != 0;
    return true;
  }
  bool Bool() {
    bool v;
    return Bool(v);
  }
  bool Int(int& v) {
    if (!Has(4)) return false;
    std::int32_t x;
    std::memcpy(&x, p_ + at_, 4);  // written in the machine's own order
    at_ += 4;
    v = x;
    return true;
  }
  bool Index(int low, int high, const char* what, int& v) {
    if (!Int(v)) return false;
    if (v < low || v > high) {
      at_ -= 4;
      return Fail(std::string(what) + " hors limites : " + std::to_string(v));
    }
    return true;
  }
  bool Index(int low, size_t high, const char* what) {
    int v;
    return Index(low, static_cast<int>(high), what, v);
  }
  bool Count(size_t each, int& v) {
    if (!Int(v)) return false;
    if (v < 0 || static_cast<size_t>(v) > Left() / each) {
      at_ -= 4;
      return Fail("nombre d'éléments incorrect : " + std::to_string(v));
    }
    return true;
  }
  bool Reals(size_t k) {
    if (!Has(8 * k)) return false;
    for (size_t i = 0; i < k; ++i) {
      double d;
      std::memcpy(&d, p_ + at_, 8);
      if (!std::isfinite(d)) return Fail("nombre non fini");
      at_ += 8;
    }
    return true;
  }
  bool ShortReals(size_t k) {
    if (!Has(4 * k)) return false;
    for (size_t i = 0; i < k; ++i) {
      float f;
      std::memcpy(&f, p_ + at_, 4);
      if (!std::isfinite(f)) return Fail("nombre non fini");
      at_ += 4;
    }
    return true;
  }
  bool Degree(int& v) {
    if (!Has(2)) return false;
    std::uint16_t x;
    std::memcpy(&x, p_ + at_, 2);
    if (x < 1 || x > kMaxDegree) return Fail("degré incorrect : " + std::to_string(x));
    at_ += 2;
    v = x;
    return true;
  }
  // A section's heading as written: "<word> <count>\n", the count bounded by what is left.
  bool Heading(const char* word, int& count) {
    const size_t w = std::strlen(word);
    if (!Has(w + 1) || std::memcmp(p_ + at_, word, w) != 0 || p_[at_ + w] != ' ') return Fail(std::string("section ") + word + " attendue");
    at_ += w + 1;
    long long c = 0;
    size_t digits = 0;
    while (at_ < n_ && p_[at_] >= '0' && p_[at_] <= '9' && digits < 10) {
      c = c * 10 + (p_[at_++] - '0');
      ++digits;
    }
    if (digits == 0 || !Has(1) || p_[at_] != '\n') return Fail(std::string("section ") + word + " illisible");
    ++at_;
    if (c > static_cast<long long>(Left())) return Fail(std::string("section ") + word + " : nombre incorrect");
    count = static_cast<int>(c);
    return true;
  }

  bool Version() {
    for (int v = 1; v <= 4; ++v) {
      const std::string line = std::string("\n") + BinTools_ShapeSetBase::THE_ASCII_VERSIONS[v] + "\n";
      if (n_ >= line.size() && std::memcmp(p_, line.data(), line.size()) == 0) {
        version_ = v;
        at_ = line.size();
        return true;
      }
    }
    return Fail("version de format inconnue");
  }

  // Open CASCADE's own composition of locations, so that the table holds what its reader builds
  // (an identity or a repeated location is not added, and later indices count without it).
  static Chain Inverted(const Chain& c) {
    Chain r;
    for (auto it = c.rbegin(); it != c.rend(); ++it) r.emplace_back(it->first, -it->second);
    return r;
  }
  // a * b: b's chain in front of a's, powers of a shared transformation merged at the seam.
  static Chain Times(const Chain& a, const Chain& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    Chain r = a;
    for (auto it = b.rbegin(); it != b.rend(); ++it) {
      int p = it->second;
      if (!r.empty() && r.front().first == it->first) {
        p += r.front().second;
        r.erase(r.begin());
      }
      if (p != 0) r.insert(r.begin(), {it->first, p});
    }
    return r;
  }
  bool Powered(const Chain& c, int p, Chain& out) {
    if (c.empty() || p == 1) {
      out = c;
      return true;
    }
    if (p == 0) {
      out.clear();
      return true;
    }
    if (c.size() == 1) {
      out = {{c[0].first, c[0].second * p}};
      return true;
    }
    // A chain of two or more grows with each power: past the bound it would be refused anyway.
    if (std::abs(p) > static_cast<int>(kMaxChain)) return Fail("placement trop long");
    const Chain base = p > 0 ? c : Inverted(c);
    out = base;
    for (int i = 1; i < std::abs(p); ++i) {
      out = Times(base, out);
      if (out.size() > kMaxChain) return Fail("placement trop long");
    }
    return true;
  }
  bool Locations() {
    int count = 0;
    if (!Heading("Locations", count)) return false;
    int datums = 0;
    for (int i = 0; i < count; ++i) {
      int kind = 0;
      if (!Byte(kind)) return false;
      Chain l;
      if (kind == 1) {
        if (!Reals(12)) return false;
        l = {{++datums, 1}};
      } else if (kind == 2) {
        int index = 0;
        if (!Index(0, locations_.size(), "placement", index)) return false;
        while (index != 0) {
          int power = 0;
          if (!Int(power)) return false;
          if (power < -kMaxPower || power > kMaxPower) return Fail("puissance de placement incorrecte");
          for (const auto& item : locations_[index - 1])
            if (std::llabs(static_cast<long long>(item.second) * power) > kMaxItemPower)
              return Fail("puissance de placement incorrecte");
          Chain powered;
          if (!Powered(locations_[index - 1], power, powered)) return false;
          l = Times(powered, l);
          if (l.size() > kMaxChain) return Fail("placement trop long");
          for (const auto& item : l)
            if (std::llabs(item.second) > kMaxItemPower) return Fail("puissance de placement incorrecte");
          if (!Index(0, locations_.size(), "placement", index)) return false;
        }
      } else {
        --at_;
        return Fail("type de placement hors domaine : " + std::to_string(kind));
      }
      bool known = l.empty();
      for (const auto& x : locations_) known = known || x == l;
      if (!known) locations_.push_back(l);
    }
    return true;
  }

  bool Curve2d() {
    int kind = 0;
    if (!Byte(kind)) return false;
    int degree = 0, poles = 0, knots = 0;
    bool rational = false, periodic = false;
    switch (kind) {
      case 1: return Reals(4);  // line
      case 2: return Reals(7);  // circle
      case 3: return Reals(8);  // ellipse
      case 4: return Reals(7);  // parabola
      case 5: return Reals(8);  // hyperbola
      case 6:                   // Bézier
        return Bool(rational) && Degree(degree) && Reals(static_cast<size_t>(degree + 1) * (rational ? 3 : 2));
      case 7:  // B-spline
        if (!Bool(rational) || !Bool(periodic) || !Degree(degree) || !Count(16, poles) || !Count(12, knots)) return false;
        if (poles < 2 || knots < 2) return Fail("B-spline sans pôles");
        if (!Reals(static_cast<size_t>(poles) * (rational ? 3 : 2))) return false;
        for (int k = 0; k < knots; ++k)
          if (!Reals(1) || !Index(1, static_cast<size_t>(kMaxDegree + 1), "multiplicité")) return false;
        return true;
      case 8: return Reals(2) && Nested([this] { return Curve2d(); });  // trimmed
      case 9: return Reals(1) && Nested([this] { return Curve2d(); });  // offset
      default: --at_; return Fail("type de courbe 2D hors domaine : " + std::to_string(kind));
    }
  }
  bool Curve() {
    int kind = 0;
    if (!Byte(kind)) return false;
    int degree = 0, poles = 0, knots = 0;
    bool rational = false, periodic = false;
    switch (kind) {
      case 1: return Reals(6);   // line
      case 2: return Reals(13);  // circle
      case 3: return Reals(14);  // ellipse
      case 4: return Reals(13);  // parabola
      case 5: return Reals(14);  // hyperbola
      case 6:                    // Bézier
        return Bool(rational) && Degree(degree) && Reals(static_cast<size_t>(degree + 1) * (rational ? 4 : 3));
      case 7:  // B-spline
        if (!Bool(rational) || !Bool(periodic) || !Degree(degree) || !Count(24, poles) || !Count(12, knots)) return false;
        if (poles < 2 || knots < 2) return Fail("B-spline sans pôles");
        if (!Reals(static_cast<size_t>(poles) * (rational ? 4 : 3))) return false;
        for (int k = 0; k < knots; ++k)
          if (!Reals(1) || !Index(1, static_cast<size_t>(kMaxDegree + 1), "multiplicité")) return false;
        return true;
      case 8: return Reals(2) && Nested([this] { return Curve(); });  // trimmed
      case 9: return Reals(4) && Nested([this] { return Curve(); });  // offset: value and direction
      default: --at_; return Fail("type de courbe hors domaine : " + std::to_string(kind));
    }
  }
  bool Surface() {
    int kind = 0;
    if (!Byte(kind)) return false;
    int ud = 0, vd = 0, up = 0, vp = 0, uk = 0, vk = 0;
    bool ur = false, vr = false;
    switch (kind) {
      case 1: return Reals(12);                                        // plane
      case 2: return Reals(13);                                        // cylinder
      case 3: return Reals(14);                                        // cone
      case 4: return Reals(13);                                        // sphere
      case 5: return Reals(14);                                        // torus
      case 6: return Reals(3) && Nested([this] { return Curve(); });   // linear extrusion
      case 7: return Reals(6) && Nested([this] { return Curve(); });   // revolution
      case 8:                                                          // Bézier
        return Bool(ur) && Bool(vr) && Degree(ud) && Degree(vd) &&
               Reals(static_cast<size_t>(ud + 1) * (vd + 1) * (ur || vr ? 4 : 3));
      case 9: {  // B-spline
        if (!Bool(ur) || !Bool(vr) || !Bool() || !Bool() || !Degree(ud) || !Degree(vd) || !Count(24, up) ||
            !Count(24, vp) || !Count(12, uk) || !Count(12, vk))
          return false;
        if (up < 2 || vp < 2 || uk < 2 || vk < 2) return Fail("B-spline sans pôles");
        const unsigned long long cells = static_cast<unsigned long long>(up) * static_cast<unsigned long long>(vp);
        if (cells > Left() / 24) return Fail("nombre de pôles incorrect");
        if (!Reals(static_cast<size_t>(cells) * (ur || vr ? 4 : 3))) return false;
        for (int k = 0; k < uk + vk; ++k)
          if (!Reals(1) || !Index(1, static_cast<size_t>(kMaxDegree + 1), "multiplicité")) return false;
        return true;
      }
      case 10: return Reals(4) && Nested([this] { return Surface(); });  // rectangular trim
      case 11: return Reals(1) && Nested([this] { return Surface(); });  // offset
      default: --at_; return Fail("type de surface hors domaine : " + std::to_string(kind));
    }
  }
  // Trimmed and offset geometry holds its basis: a chain of them stays short.
  template <class F>
  bool Nested(F f) {
    if (++depth_ > 16) return Fail("géométrie imbriquée trop profonde");
    const bool ok = f();
    --depth_;
    return ok;
  }
  template <class F>
  bool Table(const char* word, int& count, F each) {
    if (!Heading(word, count)) return false;
    for (int i = 0; i < count; ++i)
      if (!each()) return false;
    return true;
  }
  bool Curves2d() { return Table("Curve2ds", curves2d_, [this] { return Curve2d(); }); }
  bool Curves() { return Table("Curves", curves_, [this] { return Curve(); }); }
  bool Surfaces() { return Table("Surfaces", surfaces_, [this] { return Surface(); }); }
  bool Polygons3d() {
    return Table("Polygon3D", polygons3d_, [this] {
      int nodes = 0;
      bool params = false;
      if (!Count(24, nodes)) return false;
      if (nodes < 1) return Fail("polygone vide");
      return Bool(params) && Reals(1) && Reals(static_cast<size_t>(nodes) * (params ? 4 : 3));
    });
  }
  bool PolygonsOnTriangulation() {
    return Table("PolygonOnTriangulations", polygonsOnTriangulation_, [this] {
      int nodes = 0;
      bool params = false;
      if (!Count(4, nodes)) return false;
      if (nodes < 1) return Fail("polygone vide");
      int highest = 0;
      for (int k = 0; k < nodes; ++k) {
        int node = 0;
        if (!Index(1, INT32_MAX, "sommet de polygone", node)) return false;
        highest = std::max(highest, node);
      }
      highestNode_.push_back(highest);  // checked against the triangulation an edge names
      return Reals(1) && Bool(params) && (!params || Reals(static_cast<size_t>(nodes)));
    });
  }
  bool Triangulations() {
    return Table("Triangulations", triangulations_, [this] {
      int nodes = 0, triangles = 0;
      bool uv = false, normals = false;
      if (!Count(24, nodes) || !Count(12, triangles) || !Bool(uv) || (version_ >= 4 && !Bool(normals)) || !Reals(1))
        return false;
      if (nodes < 1 || triangles < 1) return Fail("triangulation vide");
      triangulationNodes_.push_back(nodes);
      if (!Reals(static_cast<size_t>(nodes) * (uv ? 5 : 3))) return false;
      for (int t = 0; t < 3 * triangles; ++t)
        if (!Index(1, static_cast<size_t>(nodes), "sommet de triangle")) return false;
      return !normals || ShortReals(3 * static_cast<size_t>(nodes));
    });
  }

  bool Location() { return Index(0, locations_.size(), "placement"); }

  bool Vertex() {
    if (!Reals(4)) return false;  // tolerance and point
    for (;;) {
      int kind = 0;
      if (version_ == 3) {
        if (!Byte(kind)) return false;
        if (kind >= 1 && kind <= 3 && !Reals(1)) return false;
      } else if (Left() >= 9 && p_[at_ + 8] >= 1 && p_[at_ + 8] <= 3) {
        // The reader of the other versions first takes a parameter then the kind, and only
        // when that kind is out of range reads the kind first: its order is kept here.
        if (!Reals(1) || !Byte(kind)) return false;
      } else {
        if (!Byte(kind)) return false;
        if (kind >= 1 && kind <= 3 && !Reals(1)) return false;
      }
      if (kind == 0) return true;
      if (kind == 1) {
        if (!Index(0, curves_, "courbe")) return false;
      } else if (kind == 2) {
        if (!Index(1, curves2d_, "courbe 2D") || !Index(1, surfaces_, "surface")) return false;
      } else if (kind == 3) {
        if (!Reals(1) || !Index(1, surfaces_, "surface")) return false;
      } else {
        --at_;
        return Fail("représentation de sommet hors domaine : " + std::to_string(kind));
      }
      if (!Location()) return false;
    }
  }
  bool Edge() {
    if (!Reals(1) || !Bool() || !Bool() || !Bool()) return false;
    for (;;) {
      int kind = 0;
      if (!Byte(kind)) return false;
      switch (kind) {
        case 0: return true;
        case 1:
          if (!Index(0, curves_, "courbe") || !Location() || !Reals(2)) return false;
          break;
        case 2:
        case 3:
          if (!Index(1, curves2d_, "courbe 2D")) return false;
          if (kind == 3) {
            int c = 0;
            if (!Index(1, curves2d_, "courbe 2D") || !Enum(kContinuities, "continuité", c)) return false;
          }
          if (!Index(1, surfaces_, "surface") || !Location() || !Reals(2)) return false;
          if ((version_ == 2 || version_ == 3) && !Reals(4)) return false;
          break;
        case 4: {
          int c = 0;
          if (!Enum(kContinuities, "continuité", c) || !Index(1, surfaces_, "surface") || !Location() ||
              !Index(1, surfaces_, "surface") || !Location())
            return false;
          break;
        }
        case 5:
          if (!Index(1, polygons3d_, "polygone") || !Location()) return false;
          break;
        case 6:
        case 7: {
          int first = 0, second = 0, mesh = 0;
          if (!Index(1, polygonsOnTriangulation_, "polygone", first)) return false;
          if (kind == 7 && !Index(1, polygonsOnTriangulation_, "polygone", second)) return false;
          if (!Index(1, triangulations_, "triangulation", mesh)) return false;
          const int nodes = triangulationNodes_[mesh - 1];
          if (highestNode_[first - 1] > nodes || (second && highestNode_[second - 1] > nodes))
            return Fail("polygone hors de sa triangulation");
          if (!Location()) return false;
          break;
        }
        default: --at_; return Fail("représentation d'arête hors domaine : " + std::to_string(kind));
      }
    }
  }
  bool Face() {
    int mesh = 0;
    if (!Bool() || !Reals(1) || !Index(0, surfaces_, "surface") || !Location() || !Enum(3, "maillage", mesh)) return false;
    return mesh != 2 || Index(1, triangulations_, "triangulation");
  }

  // A reference to a stored shape: its orientation, its number (k names the shape total - k + 1,
  // and only shapes already read may be named) and its location; or '*' ending a list (type 0).
  bool Reference(int& type) {
    int o = 0;
    if (!Byte(o)) return false;
    if (o == '*') {
      type = 0;
      return true;
    }
    if (o >= kOrientations) {
      --at_;
      return Fail("orientation hors domaine : " + std::to_string(o));
    }
    const int read = static_cast<int>(shapes_.size());
    int index = 0;
    if (!Index(total_ - read + 1, total_, "numéro de forme", index) || !Location()) return false;
    type = shapes_[total_ - index] + 1;
    return true;
  }

  bool Shapes() {
    if (!Has(1) || p_[at_] != '\n') return Fail("section TShapes attendue");
    ++at_;
    int count = 0;
    if (!Heading("TShapes", count)) return false;
    total_ = count;
    shapes_.reserve(count);
    for (int i = 0; i < count; ++i) {
      int type = 0;
      if (!Enum(kShapeTypes, "type de forme", type)) return false;
      const bool ok = type == kVertex ? Vertex() : type == kEdge ? Edge() : type == kFace ? Face() : true;
      if (!ok) return false;
      for (int f = 0; f < 7; ++f)
        if (!Bool()) return false;
      for (;;) {
        const size_t at = at_;
        int sub = 0;
        if (!Reference(sub)) return false;
        if (sub == 0) break;
        if ((kParents[sub - 1] & (1u << type)) == 0) {
          at_ = at;
          return Fail("sous-forme incompatible");
        }
      }
      shapes_.push_back(type);
    }
    return true;
  }

  const unsigned char* p_;
  size_t n_;
  size_t at_ = 0;
  int version_ = 0;
  int depth_ = 0;
  int total_ = 0;
  std::string fault_;
  std::vector<Chain> locations_;
  int curves2d_ = 0, curves_ = 0, surfaces_ = 0, polygons3d_ = 0, polygonsOnTriangulation_ = 0, triangulations_ = 0;
  std::vector<int> shapes_;  // types of the shapes read so far
  std::vector<int> highestNode_;         // per polygon on a triangulation
  std::vector<int> triangulationNodes_;  // per triangulation
};

}  // namespace

std::string CheckSolidBlob(const std::string& blob) { return Walk(blob).Run(); }

}  // namespace cad
