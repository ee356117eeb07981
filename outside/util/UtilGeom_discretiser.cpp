// Sampling of a CAD edge through the host's edge queries (the only member of the geometry
// utility that needs the CAD host; built into util_cad).
#include <array>
#include <cmath>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "util/UtilGeom.h"

namespace {

using P = std::array<double, 3>;

constexpr int kFirstPieces = 8;   // catches bumps between the ends before any test
constexpr int kMaxDepth = 24;

struct Sampler {
  const cad::Edge& edge;
  double chord, step;
  std::vector<double> out;

  P At(double t) const {
    const auto v = edge.Evaluate(t);
    if (v.size() < 3) rt::Raise(rt::errInvalidCall);
    return {v[0], v[1], v[2]};
  }

  static double DistToChord(const P& p, const P& a, const P& b) {
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double u = l2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0;
    u = std::min(1.0, std::max(0.0, u));
    const double d[3] = {ap[0] - u * ab[0], ap[1] - u * ab[1], ap[2] - u * ab[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }

  // Adds the points after `a` up to `b` included.
  void Piece(double ta, const P& a, double tb, const P& b, int depth) {
    const double len = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const double tm = 0.5 * (ta + tb);
    const P m = At(tm);
    bool split = len > step;
    if (!split) {
      // The middle and the quarters stand for the arc between the two points.
      split = DistToChord(m, a, b) > chord || DistToChord(At(0.5 * (ta + tm)), a, b) > chord ||
              DistToChord(At(0.5 * (tm + tb)), a, b) > chord;
    }
    if (split && depth < kMaxDepth) {
      Piece(ta, a, tm, m, depth + 1);
      Piece(tm, m, tb, b, depth + 1);
      return;
    }
    out.insert(out.end(), b.begin(), b.end());
  }
};

}  // namespace

std::vector<double> UtilGeom::Discretiser(const std::shared_ptr<cad::Edge>& edge, double chord, double step) const {
  if (!edge) rt::Raise(rt::errObjectNotSet);
  if (!(chord > 0) || !(step > 0)) rt::Raise(rt::errInvalidCall);
  const std::vector<double> cp = edge->GetCurveParams2();
  if (cp.size() < 11) rt::Raise(rt::errInvalidCall);
  const P start{cp[0], cp[1], cp[2]}, end{cp[3], cp[4], cp[5]};
  std::vector<double> out(start.begin(), start.end());
  if (edge->GetCurve()->IsLine()) {
    out.insert(out.end(), end.begin(), end.end());
    return out;
  }
  Sampler s{*edge, chord, step, std::move(out)};
  const double t0 = cp[6], t1 = cp[7];
  P a = start;
  for (int i = 1; i <= kFirstPieces; ++i) {
    const double tb = t0 + (t1 - t0) * i / kFirstPieces;
    const P b = i == kFirstPieces ? end : s.At(tb);
    s.Piece(t0 + (t1 - t0) * (i - 1) / kFirstPieces, a, tb, b, 0);
    a = b;
  }
  return std::move(s.out);
}
