// The general offset: profiles handed to the wire library's offset engine and read back,
// with the preparation of open profiles the engine would mishandle, the fallbacks when it
// fails or returns nothing, the start of closed results and the plunge profiles that stand
// in for profiles too narrow for the offset.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geometry/ClassGeom.h"
#include "geometry/wire_routines.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/decalage_inverse.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"

namespace vektrajet {
namespace {

// A conversion that answered False has shown its own message; the offset fails after it and
// says so.
struct ConversionFailed {};

// Makes q a vertex of the profile whose marker stands at mi, cutting the element it lies on
// (within 1e-6) in two pieces of the same line or circle. False when q lies on no element.
bool CouperSurPoint(rt::ValueCollection& c, long mi, const ClassPoint& q) {
  constexpr double kTol = 1e-6;
  long end = mi + 8;
  while (end + 8 <= c.Count() && c.Item(end + 8) > -2) end += 8;
  for (long i = mi + 8; i <= end; i += 8) {
    const double ax = c.Item(i + 1), ay = c.Item(i + 2);
    if (std::hypot(q.x - ax, q.y - ay) < kTol) return true;
    if (i == end) break;
    const double bx = c.Item(i + 9), by = c.Item(i + 10);
    if (std::hypot(q.x - bx, q.y - by) < kTol) return true;
    const double t = c.Item(i);
    bool on = false;
    if (t == 0) {
      const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
      if (l2 <= 0) continue;
      const double u = ((q.x - ax) * dx + (q.y - ay) * dy) / l2;
      on = u > 0 && u < 1 && std::hypot(q.x - ax - u * dx, q.y - ay - u * dy) < kTol;
    } else if (t == 1 || t == -1) {
      const double cx = c.Item(i + 5), cy = c.Item(i + 6);
      const double r = std::hypot(ax - cx, ay - cy);
      if (std::fabs(std::hypot(q.x - cx, q.y - cy) - r) >= kTol) continue;
      // Inside the sweep: counted from the start in the arc's own sense, before its end.
      auto sweep = [&](double x, double y) {
        double d = t * (std::atan2(y - cy, x - cx) - std::atan2(ay - cy, ax - cx));
        d = std::fmod(d, k2Pi);
        return d < 0 ? d + k2Pi : d;
      };
      const double sb = sweep(bx, by);
      const double sq = sweep(q.x, q.y);
      on = sq > 0 && (sb == 0 ? sq < k2Pi : sq < sb);
    }
    if (!on) continue;
    const double rec[8] = {t, q.x, q.y, c.Item(i + 3), c.Item(i + 4),
                           c.Item(i + 5), c.Item(i + 6), c.Item(i + 7)};
    for (int j = 0; j < 8; ++j) c.Add(rec[j], rt::After{i + 7 + j});
    return true;
  }
  return false;
}

}  // namespace

GeomPtr ClassGeom::Decale(double dec, int profil, bool Simul) {
  int stage = 0;
  try {
    rt::ValueCollection& src = col();

    // A zero distance asks for a copy.
    if (dec == 0) {
      auto res = std::make_shared<ClassGeom>();
      const long start = profil < 2 ? 1 : IndexProfil(profil);
      for (long i = start; i <= src.Count(); i += 8) {
        if (profil > 0 && i > start && IsMarker(i)) break;
        double rec[8];
        for (int j = 0; j < 8; ++j) rec[j] = v(i + j);
        res->col().Append(rec, 8);
      }
      return res;
    }

    // A continuation piece (the overlap of a closed contour) opens with a -3 record, which the
    // profile members do not count as a profile: it is offset as the profile it stands for and
    // keeps its own marker.
    if (profil <= 1 && src.Count() >= 16 && v(1) == -3) {
      ClassGeom piece;
      piece.col() = src;
      piece.col().Set(1, -2);
      GeomPtr res = piece.Decale(dec, 1, Simul);
      if (res && res->col().Count() >= 8) res->col().Set(1, -3);
      return res;
    }

    stage = 1;
    const int first = profil == 0 ? 1 : profil;
    const int last = profil == 0 ? NbProfil() : profil;
    auto res = std::make_shared<ClassGeom>();
    rt::ValueCollection& out = res->col();
    ClassTraj traj;
    LintraOffset engine;
    UtilGeom util;
    ClassGeom work;
    rt::ValueCollection& w = work.col();
    // The points read back from the engine; empty optional where nothing was read.
    std::optional<std::vector<double>> pts;

    for (int p = first; p <= last; ++p) {
      bool closed = IsClose(p);
      const long m = p == 1 ? 1 : IndexProfil(p);
      if (m == 0) continue;
      const double kind = v(m + 2);
      const double s = (kind == 1 || kind == 3) ? -1 : 1;
      w.Clear();
      long end = m + 8;
      while (end <= src.Count() && !IsMarker(end)) end += 8;
      if (v(m) == -4) {
        // Plunge profiles are never offset: they come back unchanged, in their place.
        for (long i = m; i < end; ++i) out.Add(v(i));
        continue;
      }
      for (long i = m; i < end; ++i) w.Add(v(i));
      bool allowed = true;
      bool closedHere = false;
      int sv = 0;
      if (closed) sv = work.sens(1);

      // Open profiles whose ends nearly meet.
      if (!closed) {
        ClassPoint p0, p1;
        work.Point(p0, 1, 1);
        work.DerPoint(p1, 1);
        const double d = p0.Distance(p1);
        if (dec > 0 && d < 2 * dec - 1e-6) {
          if (w.Count() == 24) {
            // One element: an arc on the offset side smaller than the offset vanishes.
            ClassPoint c;
            if (work.Centre(c, 1, 1)) {
              const double r = c.Distance(p0);
              const double t = w.Item(9);
              if (dec + 1e-6 > r && ((t == 1 && kind == 4) || (t == -1 && kind == 3)))
                allowed = false;
            }
          } else {
            sv = work.sens(1);
            if ((kind == 4 && sv == 11) || (kind == 3 && sv == -11)) {
              const double a1 = work.AngOnPt(1, 1)[1];
              const double a2 = work.AngOnPt(work.NbPoints(1), 1)[0];
              ClassPoint q1, q2;
              q1.Polar(p0, a1, 1);
              q2.Polar(p0, a2, 1);
              const double theta = sv == 11 ? p0.AngleSommet(q1, q2) : p0.AngleSommet(q2, q1);
              if (rt::Checked(2 * dec * std::sin(theta / 2)) > d) {
                // The offset would close the gap: offset it as a closed profile.
                closed = true;
                closedHere = true;
                work.AddVertex(0, p0.x, p0.y, p0.z, w.Item(13), 0, 0, 0);
              }
            }
          }
        }
      }

      // Open profiles: an end arc on the offset side smaller than the offset becomes two
      // lines through its middle.
      if (!closed) {
        const double t = w.Item(9);
        if (t != 0) {
          ClassPoint p0, p1, c, mid;
          work.Point(p0, 1, 1);
          work.Point(p1, 2, 1);
          work.Centre(c, 1, 1);
          const double r = p0.Distance(c);
          if (s * t == 1 && r < dec && dec > 0) {
            mid.MilieuArc(p0, p1, c, static_cast<int>(t));
            for (long i : {9L, 14L, 15L, 16L}) w.Set(i, 0);
            const double rec[8] = {0, mid.x, mid.y, mid.z, w.Item(13), 0, 0, 0};
            for (int j = 0; j < 8; ++j) w.Add(rec[j], rt::After{16 + j});
          }
        }
        const long i = w.Count() - 15;
        const double ti = w.Item(i);
        if (ti != 0) {
          ClassPoint p0, p1, c, mid;
          work.AvDerPoint(p0, 1);
          work.DerPoint(p1, 1);
          work.Centre(c, work.NbPoints(1) - 1, 1);
          const double r = p0.Distance(c);
          if (s * ti == 1 && r < dec && dec > 0) {
            mid.MilieuArc(p0, p1, c, static_cast<int>(ti));
            for (long k : {i, i + 5, i + 6, i + 7}) w.Set(k, 0);
            const double rec[8] = {0, mid.x, mid.y, mid.z, w.Item(13), 0, 0, 0};
            for (int j = 0; j < 8; ++j) w.Add(rec[j], rt::After{i + 7 + j});
          }
        }
      }

      if (closed && allowed) {
        // Closed profiles through a loop wire.
        stage = 2;
        pts.reset();
        auto wire = std::make_shared<LintraWire>();
        if (!traj.CreeLoop(work, *wire)) throw ConversionFailed{};
        stage = 3;
        DeplaceWire(*wire, 0, 0, 0);
        stage = 4;
        const auto w1 = engine.Offset(wire, dec * s, Simul ? 0 : -1, 0);
        const auto w2 = engine.Clean(w1);
        pts = util.PointsDuWire(w2);
        stage = 5;
        if (pts->empty() && closedHere) {
          // Nothing left of a profile closed here: it becomes a plunge profile.
          allowed = false;
          for (int j = 0; j < 8; ++j) w.Remove(w.Count());
        } else if (closedHere) {
          w.Set(8, 999);
          w.Set(3, kind - 2);
        } else if (pts->empty()) {
          pts = util.PointsDuWire(w1);
        }
      } else if (!closed && allowed) {
        // Open profiles through a wire; the engine's errors are absorbed.
        pts.reset();
        auto wire = std::make_shared<LintraWire>();
        if (!traj.CreeWire(work, *wire)) throw ConversionFailed{};
        stage = 3;
        DeplaceWire(*wire, 0, 0, 0);
        stage = 6;
        std::shared_ptr<LintraWire> ow;
        bool failed = false;
        try {
          ow = engine.OffsetEx(wire, dec * s, 0, 3);
        } catch (const rt::RuntimeError&) {
          failed = true;
        }
        try {
          if (failed) {
            stage = 7;
            ow = engine.OffsetEx(wire, dec * s, 0, 0);
            pts.reset();
            pts = util.PointsDuWire(ow);
          } else {
            pts = util.PointsDuWire(ow);
            if (pts->empty()) {
              ow = engine.OffsetEx(wire, dec * s, 0, 0);
              pts.reset();
              pts = util.PointsDuWire(ow);
            }
          }
        } catch (const rt::RuntimeError&) {
          // The profile is read back as far as it got.
        }
      }

      if (!allowed) {
        // Plunge profile: the position where a tool of radius dec touches both ends.
        stage = 8;
        ClassPoint p0, p1, mid, c, e;
        work.Point(p0, 1, 1);
        work.DerPoint(p1, 1);
        const double d = p0.Distance(p1);
        if (2 * dec - 1e-6 > d) {
          mid.Milieu(p0, p1);
          const double h = rt::Sqr(rt::Checked(dec * dec - d * d / 4));
          const double a = p0.Angle(p1);
          c.Polar(mid, a + s * kPiSur2, h);
          e.Polar(mid, mid.Angle(c), 1);
          out.Add(-4);
          for (long j = 2; j <= 5; ++j) out.Add(w.Item(j));
          for (int j = 0; j < 3; ++j) out.Add(0);
          res->AddVertex(0, e.x, e.y, e.z, 0, 0, 0, 0);
          res->AddVertex(0, c.x, c.y, c.z, 0, 0, 0, 0);
        }
        continue;
      }
      // Nothing read back, or a single point: the profile vanished under the offset (one of no
      // length, or one the offset folds away). It is left out; its missing records are not read.
      if (!pts || pts->size() < 24) continue;

      // The offset profile.
      stage = 9;
      const long mi = out.Count() + 1;
      const int newProfil = res->NbProfil() + 1;
      for (long j = 1; j <= 8; ++j) out.Add(w.Item(j));
      for (size_t j = 8; j < pts->size(); ++j) out.Add((*pts)[j]);
      if (!closed) continue;

      // Start of a closed result: the vertex nearest to a point dec away from the source's
      // start on the offset side, weighted 3 to 2 towards the leaving tangent.
      const ClassPoint p0(w.Item(10), w.Item(11), w.Item(12));
      auto ang = work.AngOnPt(1, 1);
      double a0 = ang[0], a1 = ang[1];
      // A start where the arriving and leaving tangents agree (a line running into an arc on
      // its tangent) does not turn: rounding that leaves a1 a hair below a0 must not make it a
      // full turn, which would aim q across the profile and start the result a corner away.
      if (std::fabs(std::remainder(a1 - a0, k2Pi)) < 1e-9) a1 = a0;
      if (a1 < a0 && sv == 1)
        a1 += k2Pi;
      else if (a0 < a1 && sv == -1)
        a0 += k2Pi;
      const double alpha = (1.5 * a1 + a0) / 2.5 + s * kPiSur2;
      ClassPoint q;
      q.Polar(p0, alpha, dec);
      // A start that does not turn (inside a side or an arc, or on a tangent join) has an
      // exact image on the result, on its normal. The engine merges the two elements that
      // met there when they continue each other: the result is cut again at that image,
      // so that the start the user chose survives the offset and both ends of the path lie
      // on the same normal (the lead moves are built about one centre).
      if (a1 == a0) {
        ClassPoint qn;
        qn.Polar(p0, a1 + s * kPiSur2, dec);
        if (CouperSurPoint(out, mi, qn)) q = qn;
      }
      res->OrigineSurSommet(q, newProfil);

      // Round corner at the start of a tool-centre path: the tool goes in along the first
      // side and out along the last, so the path opens there and the corner's arc is left
      // out: it starts on the normal of the side that leaves the corner and ends on the
      // normal of the side that arrives, the images of the corner by the two sides. A tool
      // coming in or going out on the prolongation of a side stays a radius off the corner;
      // any piece of the corner's arc at either end would leave that line and the path
      // would no longer be the offset of the prolonged contour.
      // Brought back by the radius (the reachable contour), a sharp start corner of the
      // centre path gives the arc the tool turns about there: that arc is the contour, so
      // the result stays closed.
      if (!Simul || w.Item(8) == 999 || DecalageInverse) continue;
      auto arcDuCoin = [&](long rec) {
        const double t = out.Item(rec);
        if (t != 1 && t != -1) return false;
        const ClassPoint c(out.Item(rec + 5), out.Item(rec + 6), out.Item(rec + 7));
        return c.Distance(p0) < 1e-6;
      };
      bool ouvert = false;
      while (out.Count() >= mi + 31 && arcDuCoin(mi + 8)) {
        for (int j = 0; j < 8; ++j) out.Remove(mi + 8);
        ouvert = true;
      }
      while (out.Count() >= mi + 31 && arcDuCoin(out.Count() - 15)) {
        const long l = out.Count() - 7;
        for (int j = 0; j < 8; ++j) out.Remove(l);
        for (long k : {l - 8, l - 3, l - 2, l - 1}) out.Set(k, 0);
        ouvert = true;
      }
      if (ouvert) out.Set(mi + 2, out.Item(mi + 2) == 1 ? 3 : 4);
    }
    if (out.Count() > 8) return res;
    return nullptr;
  } catch (const ConversionFailed&) {
    rt::ErrorBox("Décaler profil : erreur=" + std::to_string(stage),
                "Le profil n'a pu être converti en fil pour être décalé : aucun profil décalé n'est rendu");
    return nullptr;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Décaler profil : erreur=" + std::to_string(stage), e.Description);
    return nullptr;
  }
}

}  // namespace vektrajet
