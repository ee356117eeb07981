// Crossings of two profiles, every element against every element.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// Tests each element of this geometry against each element of the other and appends the crossings
// to colcoord as x, y, z triples. The types of the two elements choose the line-line, line-arc or
// arc-arc routine, whose code tells which of the points x and y to keep. Both collections are read
// as one profile with its marker in the first record. Points already in colcoord stay and are
// counted in the result; after an error the result is -1 and the points found so far remain.
int ClassGeom::InterPP(ClassGeom& cgeom2, const rt::Values& colcoord) {
  int step = 0;
  try {
    // The output collection is reached only where a point is appended or counted.
    auto append = [&](const ClassPoint& p) {
      rt::ValueCollection& out = rt::Obj(colcoord);
      out.Add(p.x);
      out.Add(p.y);
      out.Add(p.z);
    };
    const long n1 = col().Count();
    // The first vertex is at 9, and the last record is left out because no element starts there.
    for (long i = 9; i <= n1 - 8; i += 8) {
      const ClassPoint p1 = VertexAt(i), p2 = VertexAt(i + 8), pc = CentreAt(i);
      const double t1 = v(i);
      // step goes into the error message: even values from 4 to 10 are set before an intersection
      // call, the odd ones after it.
      step = 1;
      const long n2 = rt::Obj(cgeom2.colGeom).Count();
      for (long j = 9; j <= n2 - 8; j += 8) {
        step = 2;
        const ClassPoint q1(cgeom2.item(j + 1), cgeom2.item(j + 2), cgeom2.item(j + 3));
        const ClassPoint q2(cgeom2.item(j + 9), cgeom2.item(j + 10), cgeom2.item(j + 11));
        const ClassPoint qc(cgeom2.item(j + 5), cgeom2.item(j + 6), cgeom2.item(j + 7));
        const double t2 = cgeom2.item(j);
        step = 3;
        ClassPoint x, y;
        int code;
        if (t1 == 0 && t2 == 0) {
          step = 4;
          code = x.InterLL(p1, p2, q1, q2);
          step = 5;
          if (code == 11) append(x);
          continue;
        }
        if (t1 == 0) {
          step = 6;
          code = x.InterLA(y, p1, p2, q1, q2, qc, rt::CInt(t2));
          step = 7;
        } else if (t2 == 0) {
          step = 8;
          // InterLA takes the line first, so the two elements change places here.
          code = x.InterLA(y, q1, q2, p1, p2, pc, rt::CInt(t1));
          step = 9;
        } else {
          step = 10;
          code = x.InterAA(y, p1, p2, pc, rt::CInt(t1), q1, q2, qc, rt::CInt(t2));
          step = 11;
        }
        // Code 23 keeps both points. Nothing removes duplicates, so a point reported for two pairs
        // is appended twice.
        if (code == 11 || code == 21 || code == 23) append(x);
        if (code == 22 || code == 23) append(y);
      }
    }
    step = 12;
    return rt::CInt(rt::Obj(colcoord).Count() / 3.0);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Intersection de profils : erreur=" + std::to_string(step), e.Description);
    return -1;
  }
}

}  // namespace vektrajet
