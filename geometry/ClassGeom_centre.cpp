// Centre of a closed profile, stock-allowance shift and roughing continuation.
#include <algorithm>
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

bool ClassGeom::ChercheCentre(ClassPoint& pt0) {
  try {
    if (!IsClose(1)) return false;
    double xmin = 1000, ymin = 1000, xmax = -1000, ymax = -1000;
    auto widenX = [&](double x) {
      if (x < xmin) xmin = x;
      if (x > xmax) xmax = x;
    };
    auto widenY = [&](double y) {
      if (y < ymin) ymin = y;
      if (y > ymax) ymax = y;
    };
    pt0.z = v(12);
    const long n = col().Count();
    for (long i = 9; i <= n; i += 8) {
      if (IsMarker(i)) break;
      const ClassPoint P = VertexAt(i);
      widenX(P.x);
      widenY(P.y);
      const double t = v(i);
      if (t == 0) continue;
      const ClassPoint P2 = VertexAt(i + 8), C = CentreAt(i);
      const double r = C.Distance(P);
      if (P.Distance(P2) < 1e-6) {
        widenX(C.x + r);
        widenY(C.y + r);
        widenX(C.x - r);
        widenY(C.y - r);
        continue;
      }
      // Turn the arc by quarter turns so that each quadrant point in turn sits at angle 0:
      // the arc passes angle 0 when it wraps round it.
      double a = C.Angle(P), b = C.Angle(P2);
      for (int q = 0; q < 4; ++q) {
        if ((t == 1 && b < a) || (t == -1 && a < b)) {
          switch (q) {
            case 0: widenX(C.x + r); break;
            case 1: widenY(C.y + r); break;
            case 2: widenX(C.x - r); break;
            default: widenY(C.y - r); break;
          }
        }
        a -= kPiSur2;
        b -= kPiSur2;
        if (a < 0) a += k2Pi;
        if (b < 0) b += k2Pi;
      }
    }
    pt0.x = (xmin + xmax) / 2;
    pt0.y = (ymin + ymax) / 2;
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Recherche du centre du profil", e.Description);
    return false;
  }
}

void ClassGeom::DeplaceProfil(GeomPtr& cgD, double SurepX, double SurepZ) {
  try {
    const int kind = rt::CInt(v(3));
    // The offset takes its side from the kind: 3 gives the side factor -1, 4 gives +1.
    Modif(3, (kind == 101 || kind == 104) ? 3 : 4);
    const double ax = std::fabs(SurepX), az = std::fabs(SurepZ);
    double dist, shiftX = 0, shiftY = 0;
    if (ax < az) {
      dist = ax;
      shiftX = (az - ax) * rt::Sgn(SurepZ);
    } else {
      dist = az;
      shiftY = (ax - az) * rt::Sgn(SurepX);
    }
    cgD = Decale(dist, 1, false);
    Modif(3, kind);
    // Nothing left of the profile moved by the allowances: no profile comes back, and the
    // caller says why in its own words.
    if (!cgD) return;
    const double sx = kind == 102 ? -1 : 1;
    const double sy = (kind == 103 || kind == 104) ? -1 : 1;
    rt::ValueCollection& d = rt::Obj(rt::Obj(cgD).colGeom);
    // The record walk counts on a 16-bit index: a longer result is refused before it starts.
    rt::CInt(d.Count());
    for (long i = 9; i <= d.Count(); i += 8) {
      const bool arc = d.Item(i) != 0;
      d.Set(i + 1, d.Item(i + 1) + sx * shiftX);
      if (arc) d.Set(i + 5, d.Item(i + 5) + sx * shiftX);
      d.Set(i + 2, d.Item(i + 2) + sy * shiftY);
      if (arc) d.Set(i + 6, d.Item(i + 6) + sy * shiftY);
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Déplacement du profil", e.Description);
  }
}

void ClassGeom::CopierProfilEbauche(ClassGeom& cgS, const ClassPoint& pfin) {
  try {
    rt::ValueCollection& s = rt::Obj(cgS.colGeom);
    const long ns = s.Count();
    const ClassPoint P(s.Item(ns - 6), s.Item(ns - 5));
    // The two record indexes are 16-bit numbers.
    const long j = rt::CInt(IsOnProfil(P, 1));
    if (j == 0) return;
    if (v(j) != 0) {
      // The path leaves P along the same arc.
      s.Set(ns - 7, v(j));
      s.Set(ns - 2, v(j + 5));
      s.Set(ns - 1, v(j + 6));
    }
    const long k = rt::CInt(IsOnProfil(pfin, 1));
    const long last = pfin.Distance(VertexAt(k)) < 1e-6 ? k - 1 : k + 7;
    for (long i = j + 8; i <= last; ++i) s.Add(v(i));
    cgS.AddVertex(0, pfin.x, pfin.y, 0, 0, 0, 0, 0);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Copie du profil d'ébauche", e.Description);
  }
}

}  // namespace vektrajet
