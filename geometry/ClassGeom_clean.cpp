// Cleaning: fusing consecutive collinear lines and consecutive arcs of one circle.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

void ClassGeom::Clean() {
  try {
    const long n = col().Count();
    std::vector<double> out;
    auto keep = [&](long from, long count) {
      for (long k = 0; k < count; ++k) out.push_back(v(from + k));
    };
    ClassPoint p0, p1, p2;
    double t = 0, t1 = 0;
    for (long i = 1; i <= n; i += 8) {
      if (IsMarker(i)) {
        if (i > 1) keep(i - 8, 8);  // the last record of the previous profile
        keep(i, 16);                // the marker and element record 1 stay
        i += 8;
        t = v(i);
        p0 = VertexAt(i);
        i += 8;
        p1 = VertexAt(i);
      } else {
        p2 = VertexAt(i);
        const ClassPoint c(v(i - 11), v(i - 10), v(i - 9));
        bool fuse = false;
        if (t == t1) {
          fuse = t == 0 ? p2.IsOnLine(p0, p1) != 0 : p2.IsOnArc(p0, p1, c, rt::CInt(t)) != 0;
        }
        if (fuse) {
          p1 = p2;  // the record at i - 8 is dropped
        } else {
          keep(i - 8, 8);
          p0 = p1;
          p1 = p2;
          t = t1;
        }
      }
      t1 = v(i);
    }
    keep(n - 7, 8);
    if (static_cast<long>(out.size()) < n) Splice(1, n, out);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Suppression des points alignés", e.Description);
  }
}

}  // namespace vektrajet
