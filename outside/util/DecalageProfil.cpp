#include "util/DecalageProfil.h"

#include <cmath>

#include "wire/offset_engine.h"

using namespace lintra::engine;

namespace {

constexpr double kPi = 3.141592653589793;

double SideOfKind(double kind) {
  if (kind == 1 || kind == 3 || kind == 101 || kind == 104) return -1;
  return 1;
}

}  // namespace

long DecalageProfil::Calculer(const std::vector<double>& profil, double dec, double angLim,
                              int sens, int ElimineBoucle, std::vector<double>& out) const {
  out.clear();
  if (profil.size() < 24) return 0;
  for (double v : profil)
    if (!std::isfinite(v)) return 0;
  if (!std::isfinite(dec) || !std::isfinite(angLim)) return 0;
  size_t count = profil.size() / 8 * 8;
  // Trailing all-zero records are no vertices.
  while (count > 8) {
    bool zero = true;
    for (size_t k = count - 8; k < count; ++k) zero = zero && profil[k] == 0;
    if (!zero) break;
    count -= 8;
  }
  if (count < 24) return 0;
  const double* marker = profil.data();
  Path src = PathOfRecords(profil.data() + 8, count - 8);
  if (src.segs.empty()) return 0;
  double z = profil[11];
  double d = dec * sens * SideOfKind(marker[2]);
  double roundAbove = std::fabs(angLim) * kPi / 180;
  std::vector<Path> pieces;
  if (d == 0) {
    pieces.push_back(src);
  } else if (ElimineBoucle == 1) {
    pieces = src.closed ? OffsetLoops({src}, d, roundAbove) : OffsetChains({src}, d, roundAbove);
  } else {
    pieces.push_back(RawOffset(src, d, roundAbove));
  }
  for (const auto& p : pieces) {
    if (p.segs.empty()) continue;
    out.push_back(-2);
    out.insert(out.end(), marker + 1, marker + 8);
    AppendRecords(p, z, out);
  }
  return out.empty() ? 0 : 1;
}
