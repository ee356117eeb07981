// Input preparation: full circles given as one arc record and its closing record cannot be made
// into wires or offset, so they become three arcs of a third of a turn each.
#include "geometry/ClassPoint.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"

namespace vektrajet {

namespace {

ClassPoint PointAt(const rt::ValueCollection& c, long i) {
  return ClassPoint(c.Item(i), c.Item(i + 1), c.Item(i + 2));
}

void SetPoint(rt::ValueCollection& c, long i, const ClassPoint& p) {
  c.Set(i, p.x);
  c.Set(i + 1, p.y);
  c.Set(i + 2, p.z);
}

// Inserts a block of values so that its first value lands at position pos.
void InsertAt(rt::ValueCollection& c, long pos, const std::vector<double>& vals) {
  for (size_t k = 0; k < vals.size(); ++k) {
    const long at = pos + static_cast<long>(k);
    if (at > c.Count())
      c.Add(vals[k]);
    else
      c.Add(vals[k], rt::Before{at});
  }
}

}  // namespace

void ClassTraj::TraiterProfilsCirculaires(const rt::Values& geom) {
  try {
    rt::ValueCollection& c = rt::Obj(geom);
    long m = 1;
    while (m <= c.Count()) {
      if (c.Item(m) != -2) {
        m += 8;
        continue;
      }
      // A two-record circle: an arc as first record, a second record on the same point, and
      // nothing else up to the next -2 profile or the end.
      const bool arc = c.Item(m + 8) != 0;
      const bool deux = arc && (c.Count() < m + 24 || c.Item(m + 24) == -2);
      if (!deux || PointAt(c, m + 9).Distance(PointAt(c, m + 17)) > 1e-6) {
        m += 8;
        continue;
      }
      const ClassPoint C = PointAt(c, m + 13);
      const double r = C.Distance(PointAt(c, m + 9));
      const double s = c.Item(m + 8);
      const double p = c.Item(m + 6);
      c.Set(m + 6, 0);

      ClassPoint A, B, D;
      A.Polar(C, 2 * kPi * p / 100, r);
      SetPoint(c, m + 9, A);
      B.Polar(C, C.Angle(A) + s * kPi / 1.5, r);
      c.Set(m + 16, s);
      SetPoint(c, m + 17, B);
      SetPoint(c, m + 21, C);
      D.Polar(C, C.Angle(B) + s * kPi / 1.5, r);
      InsertAt(c, m + 24, {s, D.x, D.y, D.z, 0, C.x, C.y, C.z, 0, A.x, A.y, A.z, 0, 0, 0, 0});
      m += 40;
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Traitement des profils circulaires", e.Description);
  }
}

}  // namespace vektrajet
