#include "util/ClassementProfils.h"

#include <cmath>

#include "wire/offset_engine.h"

using namespace lintra::engine;

namespace {

bool ReadClosed(const std::vector<double>& a, Path& p) {
  if (a.size() < 24) return false;
  for (double v : a)
    if (!std::isfinite(v)) return false;
  p = PathOfRecords(a.data() + 8, a.size() / 8 * 8 - 8);
  return p.closed && !p.segs.empty();
}

double DistToPath(const V2& q, const Path& p) {
  double best = 1e300;
  for (const auto& s : p.segs) best = std::min(best, DistanceToSeg(q, s));
  return best;
}

// 1: every sample of `inner` off the outline of `outer` lies inside it (and one at least);
// 0: some lies outside; -1: all samples lie on the outline.
int AllInside(const Path& inner, const Path& outer) {
  const double onLine = 1e-7;
  int in = 0;
  for (const auto& s : inner.segs)
    for (double t : {0.0, 0.3, 0.55, 0.8}) {
      V2 q = SegAt(s, t);
      if (DistToPath(q, outer) <= onLine) continue;
      if (!Inside(q, outer)) return 0;
      ++in;
    }
  return in > 0 ? 1 : -1;
}

}  // namespace

long ClassementProfils::Classer(const std::vector<double>& profil1,
                                const std::vector<double>& profil2) const {
  Path p1, p2;
  if (!ReadClosed(profil1, p1) || !ReadClosed(profil2, p2)) return 0;
  double a1 = std::fabs(SignedArea(p1)), a2 = std::fabs(SignedArea(p2));
  if (a2 < a1 && AllInside(p2, p1) == 1) return 2;
  if (a1 < a2 && AllInside(p1, p2) == 1) return 3;
  return 0;
}
