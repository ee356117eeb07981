#include "wire/LintraOffset.h"

#include <cmath>

#include "runtime/errors.h"
#include "wire/offset_engine.h"

using namespace lintra::engine;

namespace {

// The wire's loops and curves in the plane; a coordinate that is not a finite number raises 6
// (sorting and intersecting need numbers).
std::vector<Path> Read(const std::shared_ptr<LintraWireCore>& wire, double* z) {
  auto paths = PathsOfWire(rt::Obj(wire), z);
  for (const auto& p : paths)
    for (const auto& s : p.segs)
      if (!std::isfinite(s.a.x + s.a.y + s.b.x + s.b.y + s.c.x + s.c.y + s.r + s.sw))
        rt::Raise(rt::errOverflow);
  return paths;
}

// Nesting depth of each loop: even for boundaries, odd for islands.
std::vector<int> Depths(const std::vector<Path>& loops) {
  std::vector<int> depth(loops.size(), 0);
  for (size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].segs.empty()) continue;
    V2 probe = SegAt(loops[i].segs.front(), 0.5);
    for (size_t j = 0; j < loops.size(); ++j)
      if (j != i && std::fabs(SignedArea(loops[j])) > std::fabs(SignedArea(loops[i])) &&
          Inside(probe, loops[j]))
        ++depth[i];
  }
  return depth;
}

}  // namespace

std::shared_ptr<LintraWire> LintraOffset::Offset(const std::shared_ptr<LintraWireCore>& wire,
                                                 double d, int flag, int /*reserved*/) const {
  rt::Checked(d);
  double z = 0;
  auto loops = Read(wire, &z);
  // Sharp corners unless the corner nearly turns back (then round).
  return WireOfPaths(OffsetLoops(loops, d, flag != 0 ? 3.2 : 0.0), z);
}

namespace {

// The curves and loops of a wire with the items that hold them (nested wires flattened).
void Items(const LintraWire& w, std::vector<std::shared_ptr<LintraSubCurve>>& out) {
  for (const auto& item : w.Items()->items) {
    if (item->ItemKind() == LintraWireItem::Kind::SubCurve)
      out.push_back(std::static_pointer_cast<LintraSubCurve>(item));
    else if (item->ItemKind() == LintraWireItem::Kind::SubWire) {
      const auto& inner = static_cast<const LintraSubWire&>(*item).wire;
      if (inner && inner.get() != &w) Items(*inner, out);
    }
  }
}

bool SameAs(const Path& a, const Path& b, const lintra::Chain& c, double z) {
  if (a.segs.size() != b.segs.size()) return false;
  for (size_t i = 0; i < a.segs.size(); ++i) {
    const Seg &s = a.segs[i], &t = b.segs[i];
    if (s.a.x != t.a.x || s.a.y != t.a.y || s.b.x != t.b.x || s.b.y != t.b.y || s.sw != t.sw ||
        s.r != t.r || s.c.x != t.c.x || s.c.y != t.c.y || s.cornerMiddle != t.cornerMiddle)
      return false;
    if (c.elements[i].start.z != z || c.elements[i].end.z != z) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<LintraWire> LintraOffset::Clean(const std::shared_ptr<LintraWireCore>& wire) const {
  double z = 0;
  auto paths = Read(wire, &z);
  std::vector<std::shared_ptr<LintraSubCurve>> items;
  Items(*wire, items);
  auto out = std::make_shared<LintraWire>();
  size_t k = 0;
  for (const auto& item : items) {
    if (item->chain.elements.empty()) continue;
    Path p = paths[k++];
    Path c = CleanPath(paths[k - 1]);
    if (c.segs.empty()) continue;
    // A curve that cleaning leaves as it was is shared rather than copied.
    if (SameAs(p, c, item->chain, z)) {
      out->AddItem(item);
      continue;
    }
    auto w = WireOfPaths({c}, z);
    for (const auto& it : w->Items()->items) out->AddItem(it);
  }
  return out;
}

std::shared_ptr<LintraWire> LintraOffset::OffsetEx(const std::shared_ptr<LintraWireCore>& wire,
                                                   double d, int /*reserved*/, int mode) const {
  rt::Checked(d);
  double z = 0;
  auto chains = Read(wire, &z);
  std::vector<Path> out;
  for (const auto& c : chains) {
    auto r = OffsetChains({c}, d);
    if (mode == 3 && (r.size() != 1 || r.front().closed)) rt::Raise(rt::errInvalidCall);
    out.insert(out.end(), r.begin(), r.end());
  }
  return WireOfPaths(out, z);
}

std::shared_ptr<LintraWire> LintraOffset::MultiOffset(const std::shared_ptr<LintraWireCore>& wire,
                                                      double D, double allowance,
                                                      double overlap) const {
  rt::Checked(D);
  rt::Checked(allowance);
  rt::Checked(overlap);
  double step = (100.0 - overlap) / 100.0 * D;
  if (!(D > 0) || !(step > 0)) rt::Raise(rt::errInvalidCall);
  double z = 0;
  auto loops = Read(wire, &z);
  for (auto& l : loops) {
    l.closed = true;
    l = CleanPath(std::move(l));
  }
  // Boundaries run counter-clockwise and islands clockwise, so that the region lies to the
  // left of every loop and one positive distance moves every loop into it.
  auto depth = Depths(loops);
  for (size_t i = 0; i < loops.size(); ++i) {
    bool ccw = SignedArea(loops[i]) > 0;
    if (ccw != (depth[i] % 2 == 0)) loops[i] = Reversed(loops[i]);
  }
  std::vector<Path> passes;
  double dist = allowance + D / 2;
  bool last = false;
  for (long k = 0; k < 100000 && !last; ++k) {
    auto level = OffsetLoops(loops, dist, 0.0);
    if (level.empty() && k > 0 && step > D / 2) {
      // A step wider than the tool's radius may leave a middle that the last pass does not
      // reach: one more pass a radius further in takes it.
      dist += D / 2 - step;
      level = OffsetLoops(loops, dist, 0.0);
      last = true;
    }
    if (level.empty()) break;
    for (auto& p : level) passes.push_back(SignedArea(p) < 0 ? Reversed(p) : p);
    dist += step;
  }
  return WireOfPaths(passes, z);
}
