// Conversion between the part's ZX axes and the XY form of profiles. Element records are
// permuted cyclically (x takes Z, y takes X, z takes Y); marker-like records (first value
// below -1) are copied as they are.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

namespace {
// Offsets within a record, in the order they are appended.
constexpr long kToXY[8] = {0, 3, 1, 2, 4, 7, 5, 6};
constexpr long kToZX[8] = {0, 2, 3, 1, 4, 6, 7, 5};
}  // namespace

void ClassGeom::GeomZX2cgXY(const rt::Values& geom, bool Ajout) {
  try {
    const rt::ValueCollection& g = rt::Obj(geom);
    // Reading from the receiver's own collection: work from a copy, which emptying the
    // receiver does not lose.
    const rt::ValueCollection src = &g == colGeom.get() ? g : rt::ValueCollection();
    const rt::ValueCollection& from = &g == colGeom.get() ? src : g;
    if (!Ajout) col().Clear();
    const long n = from.Count();
    for (long i = 1; i <= n; i += 8) {
      const bool marker = from.Item(i) < -1;
      for (long k = 0; k < 8; ++k) Add(from.Item(i + (marker ? k : kToXY[k])));
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Conversion ZX -> XY", e.Description);
  }
}

void ClassGeom::CgXY2GeomZX(const rt::Values& geom, bool Ajout) {
  try {
    rt::ValueCollection& g = rt::Obj(geom);
    if (&g == colGeom.get()) {
      // Writing into the receiver's own collection: convert a copy.
      ClassGeom copy;
      *copy.colGeom = g;
      copy.CgXY2GeomZX(geom, Ajout);
      return;
    }
    if (!Ajout) g.Clear();
    const long n = col().Count();
    for (long i = 1; i <= n; i += 8) {
      const bool marker = item(i) < -1;
      for (long k = 0; k < 8; ++k) g.Add(item(i + (marker ? k : kToZX[k])));
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Conversion XY -> ZX", e.Description);
  }
}

}  // namespace vektrajet
