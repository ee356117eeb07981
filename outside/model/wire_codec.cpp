// Toolpath objects in the document file: the wire of a path with its curves, loops, nested
// wires, display attributes and standard-plane vectors, exactly as built.

#include <cstring>

#include "model/modele.h"
#include "wire/Lintra.h"

namespace model {

namespace {

// Turns a toolpath into a byte string and reads it back. EncodePath walks the wire recursively
// through PutWire and PutItem, which append to one Out; DecodePath follows the same walk with
// GetWire and GetItem on one In. The bytes carry no field names, so both sides must handle the
// same fields in the same order and width. Read errors collect in In::ok, which is not set back to
// true, and make DecodePath return null.
constexpr char kMagic[4] = {'L', 'W', 'P', '1'};

class Out {
public:
  std::string bytes;
  void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void I64(std::int64_t v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }
  void F64(double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }
  void Xyz(const lintra::XYZ& p) { F64(p.x), F64(p.y), F64(p.z); }
};

// A read past the end clears ok, returns a zero value and leaves the position where it was, so
// callers can read a run of fields and test ok once afterwards.
class In {
public:
  // Reads the bytes from `from` on; the string must outlive the reader.
  In(const std::string& b, size_t from) : p_(b.data() + from), end_(b.data() + b.size()) {}
  bool ok = true;
  bool AtEnd() const { return p_ == end_; }
  template <class T>
  T Get() {
    T v{};
    if (end_ - p_ < static_cast<long>(sizeof(T))) {
      ok = false;
      return v;
    }
    std::memcpy(&v, p_, sizeof(T));
    p_ += sizeof(T);
    return v;
  }
  lintra::XYZ Xyz() {
    lintra::XYZ p;
    p.x = Get<double>(), p.y = Get<double>(), p.z = Get<double>();
    return p;
  }
  // A count that cannot exceed what is left (each counted thing takes at least `unit` bytes).
  std::uint32_t Count(size_t unit) {
    const auto n = Get<std::uint32_t>();
    // A damaged count must not size a vector: 1000 moves at 24 bytes need 24000 bytes, so with 100
    // left ok is cleared and 0 returned.
    if (static_cast<size_t>(end_ - p_) < n * unit) ok = false;
    return ok ? n : 0;
  }

private:
  const char* p_;
  const char* end_;
};

void PutWire(Out& o, const LintraWire& w, int depth);

// The moves come before the kind byte, so GetItem has to hold them until it knows which item type
// to create.
void PutItem(Out& o, const LintraWireItem& item, int depth) {
  o.U32(static_cast<std::uint32_t>(item.Moves().size()));
  for (const auto& m : item.Moves()) o.Xyz(m);
  if (item.ItemKind() == LintraWireItem::Kind::SubCurve) {
    const auto& c = static_cast<const LintraSubCurve&>(item).chain;
    o.U8(0);
    o.U8(c.closed);
    o.U32(static_cast<std::uint32_t>(c.elements.size()));
    for (const auto& e : c.elements) {
      o.U8(e.kind == lintra::ElementKind::Arc);
      o.U8(static_cast<std::uint8_t>((e.clockwise ? 1 : 0) | (e.cornerMiddle ? 2 : 0)));
      o.Xyz(e.start), o.Xyz(e.end), o.Xyz(e.centre), o.Xyz(e.axis);
      o.F64(e.radius);
    }
  } else if (item.ItemKind() == LintraWireItem::Kind::SubWire) {
    const auto& sw = static_cast<const LintraSubWire&>(item);
    o.U8(1);
    o.U8(sw.wire != nullptr);
    if (sw.wire) PutWire(o, *sw.wire, depth + 1);
  } else {
    o.U8(2);
  }
}

void PutWire(Out& o, const LintraWire& w, int depth) {
  o.Xyz(w.StdPlane());
  const auto d = w.Display();
  o.U8(d != nullptr);
  if (d) {
    // The colour goes out without a count, and GetWire reads back exactly four values, so Color()
    // must hold four.
    for (double c : d->Color()) o.F64(c);
    o.F64(d->Width());
    o.F64(d->Tolerance());
    o.I64(d->Pattern());
  }
  const auto& items = w.Items()->items;
  o.U32(static_cast<std::uint32_t>(items.size()));
  for (const auto& it : items) PutItem(o, *it, depth);
}

// The outermost wire has depth 0, so 64 levels of nesting below it are read and a 65th is refused,
// which bounds the recursion on damaged data.
constexpr int kMaxDepth = 64;

std::shared_ptr<LintraWire> GetWire(In& in, int depth);

std::shared_ptr<LintraWireItem> GetItem(In& in, int depth) {
  std::vector<lintra::XYZ> moves(in.Count(24));
  for (auto& m : moves) m = in.Xyz();
  std::shared_ptr<LintraWireItem> item;
  switch (in.Get<std::uint8_t>()) {
    case 0: {
      auto sc = std::make_shared<LintraSubCurve>();
      sc->chain.closed = in.Get<std::uint8_t>() != 0;
      // 106 bytes per element: one for the kind, one for the flags, then 13 doubles, being four
      // points of three and the radius.
      const auto n = in.Count(2 + 13 * 8);
      sc->chain.elements.resize(n);
      for (auto& e : sc->chain.elements) {
        e.kind = in.Get<std::uint8_t>() ? lintra::ElementKind::Arc : lintra::ElementKind::Line;
        const auto flags = in.Get<std::uint8_t>();
        e.clockwise = flags & 1;
        e.cornerMiddle = flags & 2;
        e.start = in.Xyz(), e.end = in.Xyz(), e.centre = in.Xyz(), e.axis = in.Xyz();
        e.radius = in.Get<double>();
      }
      item = sc;
      break;
    }
    case 1: {
      auto sw = std::make_shared<LintraSubWire>();
      // A null wire here is either one stored as absent, with ok still true, or a failed read,
      // which has cleared ok and is caught by the caller.
      if (in.Get<std::uint8_t>()) sw->wire = GetWire(in, depth + 1);
      item = sw;
      break;
    }
    case 2:
      item = std::make_shared<LintraWireItem>();
      break;
    default:
      in.ok = false;
      return nullptr;
  }
  for (const auto& m : moves) item->Move(LintraPoint(m.x, m.y, m.z));
  return item;
}

std::shared_ptr<LintraWire> GetWire(In& in, int depth) {
  if (depth > kMaxDepth) {
    in.ok = false;
    return nullptr;
  }
  auto w = std::make_shared<LintraWire>();
  const lintra::XYZ plane = in.Xyz();
  w->Translate(LintraPoint(plane.x, plane.y, plane.z));
  if (in.Get<std::uint8_t>()) {
    auto d = std::make_shared<LintraDisplay>();
    std::vector<double> rgba(4);
    for (auto& c : rgba) c = in.Get<double>();
    d->Color(rgba);
    d->Width(in.Get<double>());
    d->Tolerance(in.Get<double>());
    d->Pattern(static_cast<long>(in.Get<std::int64_t>()));
    w->Display(d);
  }
  const auto n = in.Count(1);
  for (std::uint32_t i = 0; i < n && in.ok; ++i) {
    auto item = GetItem(in, depth);
    if (!in.ok || !item) return nullptr;
    w->AddItem(item);
  }
  return in.ok ? w : nullptr;
}

}  // namespace

std::string EncodePath(const LintraPath& path) {
  Out o;
  o.bytes.append(kMagic, 4);
  const auto w = path.Wire();
  o.U8(w != nullptr);
  if (w) PutWire(o, *w, 0);
  return o.bytes;
}

std::shared_ptr<LintraPath> DecodePath(const std::string& bytes) {
  if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) return nullptr;
  In in(bytes, 4);
  auto path = std::make_shared<LintraPath>();
  if (in.Get<std::uint8_t>()) {
    auto w = GetWire(in, 0);
    if (!w) return nullptr;
    path->SetWire(w);
  }
  // Bytes left over after the wire mean the data does not match this layout, so they are refused
  // too.
  if (!in.ok || !in.AtEnd()) return nullptr;
  return path;
}

}  // namespace model
