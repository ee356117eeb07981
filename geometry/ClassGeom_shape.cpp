// Orientation and shape of a profile: sense of travel, straight runs, splitting of large arcs,
// outer or inner contour.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

int ClassGeom::sens(int profil) {
  const long m = IndexProfil(profil);
  if (m == 0) return 0;
  // Work on a copy: an open profile is closed there by a straight line.
  ClassGeom sc;
  for (long i = m; i <= col().Count(); i += 8) {
    if (i > m && IsMarker(i)) break;
    for (long k = 0; k < 8; ++k) sc.Add(v(i + k));
  }
  if (sc.col().Count() == 24 && sc.v(9) == 0) return 0;  // one straight element
  int f = 0;
  if (!sc.IsClose(1)) {
    sc.AddVertex(0, sc.v(10), sc.v(11), sc.v(12), 0, 0, 0, 0);
    f = 10;
  }
  int r = 0;
  const long n = sc.col().Count();
  for (long i = 9; i <= n - 8 && r == 0; i += 8) {
    const ClassPoint a = sc.VertexAt(i), c = sc.CentreAt(i), b = sc.VertexAt(i + 8);
    const double t = sc.v(i);
    if (i == 9 && t != 0 && a.Distance(b) < 1e-6) {  // one full circle
      r = rt::CInt(t);
      break;
    }
    ClassPoint mid;
    if (t == 0)
      mid.Milieu(a, b);
    else
      mid.MilieuArc(a, b, c, rt::CInt(t));
    const double ang = a.Angle(b);
    ClassPoint p1, p2;
    p1.Polar(mid, ang + kPiSur2, 0.0001);
    p2.Polar(mid, ang - kPiSur2, 0.0001);
    const int r1 = sc.IsIn(p1, 1), r2 = sc.IsIn(p2, 1);
    if (r1 == -2 || r2 == -2)
      r = 0;
    else
      r = r1 != 0 ? r1 : r2;
  }
  return r * (1 + f);
}

bool ClassGeom::EstDroite(int profil) {
  const long m = IndexProfil(profil);
  if (m == 0) return false;
  if (v(m + 8) != 0 || v(m + 16) != 0) return false;
  const int n = NbPoints(profil);
  if (n == 2) return true;
  const ClassPoint p1 = VertexAt(m + 8), p2 = VertexAt(m + 16);
  for (int k = 3; k <= n - 1; ++k) {
    const long idx = m + 8L * k;
    if (v(idx) != 0) return false;
    if (VertexAt(idx).IsOnLine(p1, p2) == 0) return false;
  }
  return VertexAt(m + 8L * n).IsOnLine(p1, p2) != 0;
}

void ClassGeom::ScinderArc(int profil) {
  try {
    if (profil == 0) profil = 1;
    const long s = IndexElem(1, profil);
    if (s == 0) return;
    const int n = NbPoints(profil);
    for (long i = s; i <= col().Count(); i += 8) {
      if (IsMarker(i)) break;
      const double k = v(i);
      if (std::fabs(k) != 1) continue;
      // The last record's kind describes no element: there is nothing after it to split.
      if (i + 8 > col().Count() || IsMarker(i + 8)) break;
      const ClassPoint a = VertexAt(i), c = CentreAt(i), b = VertexAt(i + 8);
      double sweep = c.AngleSommet(a, b);
      if (k == -1) sweep = k2Pi - sweep;
      if (sweep <= kPi && n != 2) continue;
      const bool fullCircle = a.Distance(b) < 1e-6;
      ClassPoint mid;
      if (sweep <= kPi && !fullCircle) {
        // A single arc of at most a half turn: its own middle, turned from the start by half
        // the sweep in the arc's sense (the chord's middle may be the centre itself).
        mid.Polar(c, c.Angle(a) + k * sweep / 2, c.Distance(a));
      } else {
        ClassPoint m;
        m.Milieu(a, b);
        mid.Polar(c, m.Angle(c), c.Distance(a));
      }
      Splice(i + 8, 0, {k, mid.x, mid.y, mid.z, v(i + 4), c.x, c.y, c.z});
      i += 8;  // go on with B: the split arc is not examined again
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Coupure des grands arcs", e.Description);
  }
}

int ClassGeom::ProfilEstExter(int profil) {
  try {
    if (!IsClose(profil)) return -2;
    const int np = NbProfil();
    if (np == 1) return 1;
    ClassPoint p;
    if (!Point(p, 1, profil)) return -2;
    for (int k = 1; k <= np; ++k) {
      if (k == profil) continue;
      const int r = IsIn(p, k);
      if (r == -2) return -2;
      if (r == 1 || r == -1) return -1;
    }
    return 1;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Profil externe", e.Description);
    return -2;
  }
}

}  // namespace vektrajet
