#include "util/UtilGeom.h"

#include <cmath>

#include "runtime/errors.h"
#include "wire/Lintra.h"

namespace {

constexpr double kPi = 3.141592653589793;

void Record(std::vector<double>& out, double kind, const lintra::XYZ& p, const lintra::XYZ& c) {
  out.insert(out.end(), {kind, p.x, p.y, p.z, 0.0, c.x, c.y, c.z});
}

// Signed area in XY of a chain, arcs counted with their circular segments.
double AreaXY(const lintra::Chain& c) {
  double a = 0;
  for (const auto& e : c.elements) {
    a += (e.start.x * e.end.y - e.end.x * e.start.y) / 2;
    if (e.IsArc()) {
      double sw = e.SenseXY() * e.Sweep();
      a += 0.5 * e.radius * e.radius * (sw - std::sin(sw));
    }
  }
  return a;
}

}  // namespace

std::vector<double> UtilGeom::PointsDuWire(const std::shared_ptr<LintraWire>& wire) const {
  std::vector<double> out;
  size_t records = 0;
  rt::Obj(wire).VisitChains([&](const lintra::Chain& chain) {
    if (!chain.elements.empty()) records += 2 + 2 * chain.elements.size();
  });
  out.reserve(8 * records);
  rt::Obj(wire).VisitChains([&](const lintra::Chain& chain) {
    if (chain.elements.empty()) return;
    double kind = chain.closed ? (AreaXY(chain) >= 0 ? 1 : 2) : 3;
    out.insert(out.end(), {-2.0, 0.0, kind, 0.0, 0.0, 0.0, 0.0, 0.0});
    for (const auto& e : chain.elements) {
      if (!e.IsArc()) {
        Record(out, 0, e.start, {0, 0, 0});
        continue;
      }
      double sweep = e.Sweep();
      int parts = sweep > kPi + 1e-12 ? static_cast<int>(std::ceil(sweep / kPi - 1e-12)) : 1;
      for (int k = 0; k < parts; ++k) {
        lintra::XYZ p = k == 0 ? e.start : e.At(static_cast<double>(k) / parts);
        Record(out, e.SenseXY(), p, e.centre);
      }
    }
    lintra::XYZ end = chain.closed ? chain.elements.front().start : chain.elements.back().end;
    Record(out, 0, end, {0, 0, 0});
  });
  return out;
}

std::vector<double> UtilGeom::DiscretiserWire(const std::shared_ptr<LintraWire>& wire,
                                              double step) const {
  if (!(step > 0) || !std::isfinite(step)) rt::Raise(rt::errInvalidCall);
  std::vector<double> out;
  for (const auto& chain : rt::Obj(wire).Chains()) {
    for (const auto& e : chain.elements) {
      double len = e.Length();
      double n = std::max(1.0, std::ceil(len / step - 1e-9));
      if (n > 1e7) rt::Raise(rt::errOverflow);
      long count = static_cast<long>(n);
      for (long k = 0; k < count; ++k) {
        lintra::XYZ p = e.At(static_cast<double>(k) / count);
        double r = k == 0 ? (e.IsArc() ? e.radius : -1.0) : 0.0;
        out.insert(out.end(), {p.x, p.y, p.z, r});
      }
    }
    if (!chain.elements.empty()) {
      const auto& last = chain.elements.back();
      lintra::XYZ end = chain.closed ? chain.elements.front().start : last.end;
      out.insert(out.end(), {end.x, end.y, end.z, 0.0});
    }
  }
  if (!out.empty()) out.back() = -1;
  return out;
}
