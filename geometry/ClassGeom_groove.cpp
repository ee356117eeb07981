// Groove profiles: one radial or face groove of a turning profile, closed on its far wall,
// with its bottom.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {
namespace {

// The two groove members share one algorithm; face grooves go down along x and are found on
// the reversed profile, radial grooves go down along y.
double ExtractGroove(ClassGeom& self, ClassGeom& cgp, int numGorge, int sp, int& ifond,
                     bool face, int& step) {
  step = 1;
  rt::ValueCollection& src = rt::Obj(self.colGeom);
  const double kind = src.Item(3);
  // Kind 104 is a bore run towards +x, kind 101 mirrored along both axes: its grooves go
  // down towards +y (radial) and +x (face), and its far walls lie towards +x. Read as an
  // outside profile, it handed over lands of the bore as grooves.
  const double sx = (kind == 102 || kind == 104) ? -1 : 1;
  const double sy = (kind == 103 || kind == 104) ? -1 : 1;
  const double d = face ? sx : sy;
  const double rayAngle = face ? -sy * kPiSur2 : (sx == 1 ? kPi : 0);
  double R = 10 * d;
  auto depth = [face](const ClassPoint& p) { return face ? p.x : p.y; };
  auto deeper = [&](double c) { return d * R > d * c + 1e-6; };

  ClassGeom W;
  rt::ValueCollection& w = rt::Obj(W.colGeom);
  for (long i = 1; i <= src.Count(); ++i) w.Add(src.Item(i));
  step = 2;
  if (face) W.Reverse(1);
  auto pt = [](rt::ValueCollection& c, long i) { return ClassPoint(c.Item(i + 1), c.Item(i + 2)); };

  // Grooves: entry vertex and far-side vertex, in pairs.
  step = 3;
  std::vector<long> grooves;
  // Positions, scan counters and groove list entries are 16-bit numbers.
  const long n = rt::CInt(static_cast<double>(w.Count() - 8));
  for (long i = 9; i <= n;) {
    step = 4;
    const ClassPoint A = pt(w, i), B = pt(w, i + 8);
    step = 5;
    if (!(d * depth(A) > d * depth(B) + 1e-6)) {
      i += 8;
      continue;
    }
    grooves.push_back(i);
    ClassPoint r0, r1, X;
    r0.Polar(A, rayAngle, 1e-4);
    r1.Polar(A, rayAngle, 10);
    const long k = W.InterLP1(r0, r1, X, i);
    long far;
    if (k != 0) {
      const ClassPoint A2 = pt(w, k), B2 = pt(w, k + 8);
      if (X.Distance(B2) < 1e-6) {
        far = k + 8;
      } else if (X.Distance(A2) <= 1e-6) {
        far = k;
      } else {
        // The far wall is crossed inside a piece: split it there (both halves keep its kind
        // and centre).
        const double rec[8] = {w.Item(k), X.x, X.y, 0, 0, w.Item(k + 5), w.Item(k + 6), 0};
        for (int j = 0; j < 8; ++j) w.Add(rec[j], rt::After{k + 7 + j});
        far = rt::CInt(static_cast<double>(k + 8));
      }
    } else {
      far = rt::CInt(static_cast<double>(w.Count() - 7));
    }
    grooves.push_back(far);
    // The scan resumes at the far wall, so grooves follow each other and never nest.
    if (far <= i) break;
    i = far;
  }

  step = 10;
  const long found = static_cast<long>(grooves.size() / 2);
  const long g = face ? found - numGorge + 1 : numGorge;
  if (found < numGorge || (face && numGorge < 1)) return -1000;

  step = 11;
  rt::ValueCollection& out = rt::Obj(cgp.colGeom);
  while (out.Count() >= 1) out.Remove(1);
  for (long i = 1; i <= 8; ++i) out.Add(src.Item(i));
  auto entry = [&](long idx) -> long {
    if (idx < 1 || idx > static_cast<long>(grooves.size())) rt::Raise(rt::errSubscript);
    return grooves[idx - 1];
  };
  step = 12;
  const long e = entry(2 * g - 1);
  step = 13;
  const long f = entry(2 * g);
  step = 14;
  for (long i = e; i <= f - 1; ++i) out.Add(w.Item(i));
  step = 15;
  const ClassPoint F = pt(w, f);
  cgp.AddVertex(0, F.x, F.y, 0, 0, 0, 0, 0);
  step = 16;
  const bool reverse = face ? (sy * sp == 1) : (sx * sp == -1);
  if (reverse) cgp.Reverse(1);

  // The bottom: the deepest vertex, or the deepest point of an arc that bulges downwards,
  // which then becomes a vertex of its own.
  const double arcKind = face ? -(sx * sy) * sp : -(sx * sy);
  ifond = 1;
  const long m = out.Count() - 8;
  for (long i = 9; i <= m; i += 8) {
    step = 17;
    const ClassPoint A = pt(out, i), B = pt(out, i + 8);
    const ClassPoint C(out.Item(i + 5), out.Item(i + 6));
    if (deeper(depth(B))) {
      R = depth(B);
      ifond = static_cast<int>(i);
    }
    if (out.Item(i) != arcKind) continue;
    step = 18;
    ClassPoint cand;
    bool inside;
    if (!face) {
      // Centre strictly between the arc's ends along x: the candidate lies straight below
      // (sy = +1) or above (sy = -1) the centre.
      inside = sx * B.x + 1e-6 < sx * C.x && sx * C.x < sx * A.x - 1e-6;
      if (inside) cand.Polar(C, -sy * kPiSur2, C.Distance(A));
    } else {
      // The face counterpart: centre strictly between the ends along y, the candidate the
      // point of the circle straight beyond the centre along -x (sx = +1) or +x (sx = -1).
      inside = sy * A.y + 1e-6 < sy * C.y && sy * C.y < sy * B.y - 1e-6;
      if (inside) cand.Polar(C, sx == 1 ? kPi : 0, C.Distance(A));
    }
    if (!inside) continue;
    step = 19;
    if (deeper(depth(cand))) {
      R = depth(cand);
      ifond = static_cast<int>(i);
      const double rec[8] = {out.Item(i), cand.x, cand.y, 0, 0, C.x, C.y, 0};
      for (int j = 0; j < 8; ++j) out.Add(rec[j], rt::After{i + 7 + j});
    }
  }
  step = 20;
  ifond += 8;
  return R;
}

}  // namespace

double ClassGeom::ProfilGorgeRadiale(ClassGeom& cgp, int numGorge, int sp, int& ifond) {
  int step = 0;
  try {
    return ExtractGroove(*this, cgp, numGorge, sp, ifond, false, step);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Lecture du profil de gorge radiale", e.Description);
    // A failure must not read as a groove bottom: callers test for -1000 only.
    return -1000;
  }
}

double ClassGeom::ProfilGorgeFrontale(ClassGeom& cgp, int numGorge, int sp, int& ifond) {
  int step = 0;
  try {
    return ExtractGroove(*this, cgp, numGorge, sp, ifond, true, step);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Lecture du profil de gorge frontale - erreur=" + std::to_string(step),
                 e.Description);
    return -1000;
  }
}

}  // namespace vektrajet
