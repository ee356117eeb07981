#include <cmath>

#include "runtime/errors.h"
#include "util/UtilGeom.h"

namespace {

// Below this determinant (relative to the matrix's size) a matrix is taken as singular.
constexpr double kSingular = 1e-12;

}  // namespace

std::vector<double> UtilGeom::InverserMatrice(const std::vector<double>& m) const {
  if (m.size() < 9) rt::Raise(rt::errSubscript);
  const double c00 = m[4] * m[8] - m[5] * m[7];
  const double c01 = m[5] * m[6] - m[3] * m[8];
  const double c02 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  double size = 0;
  for (int i = 0; i < 9; ++i) size = std::max(size, std::fabs(m[i]));
  if (!std::isfinite(det) || size == 0 || std::fabs(det) <= kSingular * size * size * size)
    rt::Raise(rt::errDivisionByZero);
  return {c00 / det,
          (m[2] * m[7] - m[1] * m[8]) / det,
          (m[1] * m[5] - m[2] * m[4]) / det,
          c01 / det,
          (m[0] * m[8] - m[2] * m[6]) / det,
          (m[2] * m[3] - m[0] * m[5]) / det,
          c02 / det,
          (m[1] * m[6] - m[0] * m[7]) / det,
          (m[0] * m[4] - m[1] * m[3]) / det};
}

std::vector<double> UtilGeom::Transformer(const std::vector<double>& xform,
                                          const std::vector<double>& points, int mode) const {
  if (xform.size() < 13) rt::Raise(rt::errSubscript);
  const double s = xform[12];
  if (!(s > 0) || points.size() % 3 != 0 || (mode != 0 && mode != 1)) rt::Raise(rt::errInvalidCall);
  std::vector<double> out(points.size());
  if (mode == 0) {
    // Row vector times R: the rows of R are the images of the part's axes.
    for (size_t k = 0; k < points.size(); k += 3) {
      for (int j = 0; j < 3; ++j) {
        const double v = points[k] * xform[j] + points[k + 1] * xform[3 + j] + points[k + 2] * xform[6 + j];
        out[k + j] = rt::Checked(s * v + xform[9 + j]);
      }
    }
    return out;
  }
  const std::vector<double> inv = InverserMatrice({xform.begin(), xform.begin() + 9});
  for (size_t k = 0; k < points.size(); k += 3) {
    double q[3];
    for (int j = 0; j < 3; ++j) q[j] = (points[k + j] - xform[9 + j]) / s;
    for (int j = 0; j < 3; ++j)
      out[k + j] = rt::Checked(q[0] * inv[j] + q[1] * inv[3 + j] + q[2] * inv[6 + j]);
  }
  return out;
}
