// Turning profiles: the profile with its grooves bridged (for roughing) and the profile that
// a tool limited to a plunge direction can follow.
#include <cmath>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {
namespace {

// One bridging pass of ProfilSansGorge: copies S into D, bridging every piece that descends
// (on side s) along the tested coordinate by a ray in direction a from the groove's start to
// the first piece it meets further on. Pieces met inside are split in S.
struct BridgeScan {
  ClassGeom& S;
  ClassGeom& D;
  bool testY;  // pass 1 tests y (radial grooves), pass 2 x (face grooves)
  double s;
  double a;

  double val(long i) { return rt::Obj(S.colGeom).Item(i); }
  ClassPoint pt(long i) { return ClassPoint(val(i + 1), val(i + 2)); }
  double coord(const ClassPoint& p) const { return testY ? p.y : p.x; }
  ClassPoint lastPoint() {
    const long n = rt::Obj(S.colGeom).Count();
    return ClassPoint(val(n - 6), val(n - 5));
  }

  void Run() {
    long i = 9;
    // Positions and the loop limit are 16-bit numbers.
    long L = rt::CInt(static_cast<double>(rt::Obj(S.colGeom).Count() - 8));
    bool flag = false;
    while (i < L) {
      const ClassPoint P = pt(i), Q = pt(i + 8);
      const ClassPoint C(val(i + 5), val(i + 6));
      const double t = val(i);
      flag = false;
      if (!(s * coord(P) > s * coord(Q) + 1e-6)) {
        D.AddVertex(t, P.x, P.y, 0, 0, C.x, C.y, 0);
      } else {
        // P starts a groove: bridge it.
        flag = true;
        D.AddVertex(0, P.x, P.y, 0, 0, 0, 0, 0);
        ClassPoint A, B, I;
        A.Polar(P, a, 1e-5);
        B.Polar(P, a, 10);
        const long k = S.InterLP1(A, B, I, i);
        if (k == 0) {
          const ClassPoint last = lastPoint();
          const ClassPoint E = testY ? ClassPoint(last.x, P.y) : ClassPoint(P.x, last.y);
          D.AddVertex(0, E.x, E.y, 0, 0, 0, 0, 0);
          i = L;
        } else if (k < 0) {
          D.AddVertex(t, P.x, P.y, 0, 0, C.x, C.y, 0);
        } else {
          const ClassPoint P2 = pt(k), Q2 = pt(k + 8);
          if (I.Distance(P2) < 1e-6) {
            i = k - 8;
          } else if (I.Distance(Q2) < 1e-6) {
            i = k;
            flag = false;
          } else {
            // The bridge ends inside the piece met: split it there so that the profile goes
            // on from the bridge's end along the rest of that piece.
            rt::ValueCollection& c = rt::Obj(S.colGeom);
            const double rec[8] = {val(k), I.x, I.y, 0, 0, val(k + 5), val(k + 6), 0};
            for (int j = 0; j < 8; ++j) c.Add(rec[j], rt::After{k + 7 + j});
            L = rt::CInt(static_cast<double>(L + 8));
            i = k;
            flag = false;
          }
        }
      }
      i += 8;
    }
    if (!flag) {
      const ClassPoint last = lastPoint();
      D.AddVertex(0, last.x, last.y, 0, 0, 0, 0, 0);
    }
  }
};

}  // namespace

void ClassGeom::ProfilSansGorge(ClassGeom& cgSG) {
  try {
    if (item(2) < 112) {
      const long n = rt::CInt(static_cast<double>(col().Count()));
      for (long i = 1; i <= n; ++i) cgSG.Add(v(i));
      return;
    }
    ClassGeom W;
    for (long i = 1; i <= 8; ++i) {
      W.Add(item(i));
      cgSG.Add(item(i));
    }
    double kind = item(3);
    double s1 = 0, a1 = 0;
    if (kind == 101) {
      s1 = 1;
      a1 = kPi;
    } else if (kind == 102) {
      s1 = 1;
      a1 = 0;
    } else if (kind == 103) {
      s1 = -1;
      a1 = kPi;
    } else if (kind == 104) {
      // A bore run towards +x (kind 101 mirrored along both axes): grooves rise in y and their
      // far walls lie towards +x. Left unread, its grooves were never bridged.
      s1 = -1;
      a1 = 0;
    }
    BridgeScan{*this, W, true, s1, a1}.Run();
    W.Reverse(1);
    kind = item(3);
    double s2 = 0, a2 = a1;
    if (kind == 101) {
      s2 = 1;
      a2 = k3PiSur2;
    } else if (kind == 102) {
      s2 = -1;
      a2 = k3PiSur2;
    } else if (kind == 103) {
      s2 = 1;
      a2 = kPiSur2;
    } else if (kind == 104) {
      s2 = -1;
      a2 = kPiSur2;
    }
    BridgeScan{W, cgSG, false, s2, a2}.Run();
    cgSG.Reverse(1);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Profil sans gorge", e.Description);
  }
}

namespace {

// Brings a direction to the scale of the limiting direction a (see ProfilPenetration).
double ScaleDirection(double t, double a, bool Frontale) {
  if (t < 1e-6) t += k2Pi;
  if (t > k2Pi) t -= k2Pi;
  if (t < 0) t = 0;
  if (std::fabs(t - k2Pi) < 1e-6) t = 0;
  if (Frontale && (a < kPiSur2 || a > k3PiSur2)) {
    if (t <= kPiSur2) t += k2Pi;
  } else if (!Frontale && a > k3PiSur2 - 1e-6) {
    if (t < kPiSur2 - 1e-6) t += k2Pi;
  } else if (!Frontale && kPiSur2 - 1e-6 < a && a < kPi - 1e-6) {
    if (t > k3PiSur2 - 1e-6) t -= k2Pi;
  }
  return t;
}

}  // namespace

bool ClassGeom::ProfilPenetration(ClassGeom& cgP2, double angPl, int SensApl, bool Frontale) {
  try {
    rt::ValueCollection& out = rt::Obj(cgP2.colGeom);
    out.Clear();
    for (long i = 1; i <= 8; ++i) cgP2.Add(v(i));
    double a = angPl;
    if (Frontale && a < kPiSur2) a += k2Pi;
    const double s = SensApl;
    const double L = s * a + 1e-6;
    bool cut = false;
    bool haveE = false;
    ClassPoint A, B, E;
    const long count = col().Count();
    const long n = count - 8;
    long i = 9;
    // A scan that resumes on the same arc again and again must not hang the caller.
    long passes = 0;
    const long maxPasses = 16 * (count / 8) + 100;
    while (i <= n) {
      if (++passes > maxPasses) rt::Raise(rt::errOverflow);
      long next = i + 8;
      const int elem = static_cast<int>((i - 1) / 8);
      double t1;
      if (!cut) {
        A = VertexAt(i);
        t1 = AngOnPt(elem, 1)[1];
      } else {
        t1 = a;
      }
      B = VertexAt(i + 8);
      double t2 = AngOnPt(elem + 1, 1)[0];
      t1 = ScaleDirection(t1, a, Frontale);
      t2 = ScaleDirection(t2, a, Frontale);

      cut = false;
      if (s * t1 > L) {
        // The profile leaves A beyond the limit: a plunge line starts at A.
        cut = true;
        cgP2.AddVertex(0, A.x, A.y, 0, 0, 0, 0, 0);
      } else if (v(i) == s && s * t2 > L) {
        // The arc turns past the limit before B: keep it up to where its direction is a.
        cut = true;
        const ClassPoint C = CentreAt(i);
        cgP2.AddVertex(v(i), A.x, A.y, 0, 0, C.x, C.y, 0);
        const double r = C.Distance(A);
        A.Polar(C, a - s * kPiSur2, r);
        cgP2.AddVertex(0, A.x, A.y, 0, 0, 0, 0, 0);
      }

      if (i == count - 15) {
        if (cut) {
          // Close the plunge line on the vertical (radial) or horizontal (face) line through
          // the last vertex. Parallel lines never meet: no profile can be built.
          ClassPoint A1, B1;
          A1.Polar(A, a, 1);
          B1.Polar(B, Frontale ? kPi : kPiSur2, 1);
          const int code = E.InterLL(A, A1, B, B1);
          if (code != 10 && code != 11) return false;
          haveE = true;
          break;
        }
      } else if (cut) {
        // Find where the plunge line meets the profile again.
        ClassPoint P, X;
        P.Polar(A, a, 1);
        const long k = InterLP1(A, P, X, i);
        if (k < 9) return false;
        const ClassPoint A2 = VertexAt(k), B2 = VertexAt(k + 8);
        if (X.Distance(A2) < 1e-6) {
          cut = false;
          next = k;
        } else if (X.Distance(B2) < 1e-6) {
          cut = false;
          next = k + 8;
        } else if (v(k) == 0) {
          cut = false;
          const ClassPoint Ck = CentreAt(k);
          cgP2.AddVertex(0, X.x, X.y, 0, 0, Ck.x, Ck.y, 0);
          next = k + 8;
        } else {
          // Re-entry inside an arc: follow it from X until it passes the limit or ends.
          A = X;
          next = k;
        }
        i = next;
        continue;
      }

      if (!cut) {
        ClassPoint V;
        cgP2.DerPoint(V, 1);
        if (!(out.Count() > 15 && A.Distance(V) <= 1e-6)) {
          const ClassPoint C = CentreAt(i);
          cgP2.AddVertex(v(i), A.x, A.y, 0, 0, C.x, C.y, 0);
        }
      }
      i = next;
    }

    ClassPoint V;
    cgP2.DerPoint(V, 1);
    if (cut) {
      if (!haveE) return false;
      if (V.Distance(E) > 1e-6) cgP2.AddVertex(0, E.x, E.y, 0, 0, 0, 0, 0);
    } else {
      cgP2.AddVertex(0, v(count - 6), v(count - 5), 0, 0, 0, 0, 0);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Profil de pénétration pour pochage", e.Description);
    return false;
  }
}

}  // namespace vektrajet
