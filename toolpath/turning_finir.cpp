// Finishing of a turning contour: one pass of the tool nose along the whole profile, extended
// before its start and past its end, with a lead-in, a lead-out and a side step at both ends.
// Two paths: the contact path (the profile at the allowances, rolled by the nose radius) and
// the path of the tool's reference point.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "nccode/FormeOutil.h"
#include "runtime/msgbox_witness.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

namespace {

// Kind of the profile once run the other way.
double KindReversed(double t) {
  if (t == 101) return 102;
  if (t == 102) return 101;
  if (t == 103) return 104;
  if (t == 104) return 103;
  return t;
}

// Shift of the reference point of a round insert from its centre, by corner code.
void CornerShift(int code, double rb, double& dx, double& dy) {
  const double s = rb / 1000;
  dx = dy = 0;
  switch (code) {
    case 10: case 15: case 20: case 26: dx = -s; dy = -s; break;
    case 11: case 16: case 21: case 28: dx = s; dy = -s; break;
    case 12: case 17: case 22: case 25: dx = -s; dy = s; break;
    case 13: case 18: case 23: case 27: dx = s; dy = s; break;
    default: break;
  }
}

// Mirrors every record of profile set cg from value 9 on: x about 0 when mx, y about 0 when my
// (points and arc centres); each mirror turns the arcs the other way.
void Mirror(ClassGeom& cg, bool mx, bool my) {
  if (!mx && !my) return;
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  for (long i = 9; i + 7 <= c.Count(); i += 8) {
    if (c.Item(i) < -1) continue;  // a marker
    if (mx) {
      c.Set(i + 1, -c.Item(i + 1));
      c.Set(i + 5, -c.Item(i + 5));
    }
    if (my) {
      c.Set(i + 2, -c.Item(i + 2));
      c.Set(i + 6, -c.Item(i + 6));
    }
    if ((c.Item(i) == 1 || c.Item(i) == -1) && mx != my) c.Set(i, -c.Item(i));
  }
}

// The profile that the tool can follow with the plunge limit a (radians) in the sense s, as
// the plunge-limited profile gives it for a contour run towards -x on an outside diameter:
// the profile of any other kind is mirrored into that position first (with the limit), and
// the result back. Taken as it stands, the limit's window of directions counted an exit
// flank climbing straight out of a groove of a profile run towards +x or of a bore as beyond
// the limit: the pass then fell back on the whole profile and went straight down every
// groove whatever the tool's plunge angle.
bool FollowableProfile(ClassGeom& work, ClassGeom& fin, double a, int s, double feed,
                       double radial) {
  const bool mx = feed == 1, my = radial == -1;
  if (!mx && !my) return work.ProfilPenetration(fin, a, s, false);
  ClassGeom w;
  *w.colGeom = *work.colGeom;
  Mirror(w, mx, my);
  if (mx) a = kPi - a;
  if (my) a = -a;
  if (mx != my) s = -s;
  while (a < 0) a += 2 * kPi;
  while (a >= 2 * kPi) a -= 2 * kPi;
  if (!w.ProfilPenetration(fin, a, s, false)) return false;
  Mirror(fin, mx, my);
  return true;
}

// Whether the insert (its edges as its holder sets them) follows the direction a (radians in
// the working plane: x along the axis, y the radius) with both its edges out of the part, the
// pass running towards `feed` along the axis on the side `radial` of the material. The same
// tool runs both ways as it is held: run towards +x it leads with its trailing edge. A tool
// whose edges are not known follows everything.
bool InsertFollows(const nc::FormeOutil& f, double feed, double radial, double a) {
  if (!f.connue) return true;
  // In the frame where the pass runs towards -z with the air towards +r.
  const double sZ = -feed, dz = sZ * std::cos(a), dr = radial * std::sin(a);
  for (const double* e : {f.coupe, f.arriere})
    if (sZ * e[1] * dr - e[0] * dz < -1e-9) return false;
  return true;
}

// The profile with its grooves bridged, except where its radius falls and never comes back
// (s: +1 for an outside contour, -1 for a bore): a dome or a chamfer down to the end face, a
// step down to a smaller diameter. That is the part's own outline, not a groove: bridged, the
// finishing ran on at the level the fall started from and left the fall with the roughing's
// allowance on it. The fall is followed, and the profile after it bridged again from its foot,
// as far as `suit` says the insert goes down each of its elements (its start and end
// directions; the arcs are split at quarter turns, so the directions between lie between):
// the pass ends at the top of the first it cannot, which no insert reaches from this end (at its
// start when the profile starts with it and `auDepart` says nothing in front stands higher).
// Returns false when it ends so.
bool WithoutGroovesKeepingFalls(ClassGeom& work, ClassGeom& fin, double s,
                                const std::function<bool(double)>& suit, bool auDepart) {
  const rt::ValueCollection& w = rt::Obj(work.colGeom);
  rt::ValueCollection& f = rt::Obj(fin.colGeom);
  for (long i = 1; i <= 8; ++i) f.Add(w.Item(i));
  ClassGeom rest;
  *rest.colGeom = w;
  while (true) {
    rt::ValueCollection& r = rt::Obj(rest.colGeom);
    ClassGeom part;
    rest.ProfilSansGorge(part);
    const rt::ValueCollection& p = rt::Obj(part.colGeom);
    const long np = p.Count(), nr = r.Count();
    // An open bridge ends the bridged profile at the end's axial position but at the level
    // the fall started from; its start P is the point before.
    long k = 0;
    if (np >= 24 && nr >= 24 && std::fabs(p.Item(np - 6) - r.Item(nr - 6)) < 1e-6 &&
        s * (p.Item(np - 5) - r.Item(nr - 5)) > 1e-6) {
      const double px = p.Item(np - 14), py = p.Item(np - 13);
      for (long i = 9; i + 15 <= nr && k == 0; i += 8)
        if (std::hypot(r.Item(i + 1) - px, r.Item(i + 2) - py) < 1e-6 &&
            s * r.Item(i + 2) > s * r.Item(i + 10) + 1e-6)
          k = i;
    }
    if (k == 0) {
      for (long i = 9; i <= np; ++i) f.Add(p.Item(i));
      return true;
    }
    // The bridged profile up to P, then the fall from P down to its foot Q.
    for (long i = 9; i <= np - 16; ++i) f.Add(p.Item(i));
    long j = k;
    while (j + 15 <= nr && s * r.Item(j + 2) > s * r.Item(j + 10) + 1e-6) j += 8;
    for (long e = k; e < j; e += 8) {
      const long n = (e - 1) / 8;  // the element's start, as a point of the profile
      if (suit(rest.AngOnPt(static_cast<int>(n), 1)[1]) && suit(rest.AngOnPt(static_cast<int>(n + 1), 1)[0])) continue;
      // Nothing before it: the insert reaches nothing of the profile from this end. Started at
      // the top of the part in front (the stretch behind a head, from the head's rim down its
      // back), the pass ends where it starts, never down the fall, and the stretch is said left
      // from there; started under a part standing higher in front, it runs down the fall as
      // drawn, for the operation's check to refuse.
      if (f.Count() <= 8 && e == k && !auDepart) break;
      // The pass ends at this element's start.
      for (long i = k; i < e; ++i) f.Add(r.Item(i));
      const double fin8[8] = {0, r.Item(e + 1), r.Item(e + 2), r.Item(e + 3), r.Item(e + 4), 0, 0, 0};
      f.Append(fin8, 8);
      return false;
    }
    for (long i = k; i < j; ++i) f.Add(r.Item(i));
    if (j + 15 > nr) {
      // The fall ends the profile.
      for (long i = j; i <= nr; ++i) f.Add(r.Item(i));
      return true;
    }
    // What follows the foot, from the foot on, is read again.
    ClassGeom next;
    rt::ValueCollection& n = rt::Obj(next.colGeom);
    for (long i = 1; i <= 8; ++i) n.Add(r.Item(i));
    for (long i = j; i <= nr; ++i) n.Add(r.Item(i));
    rest = std::move(next);
  }
}

// How far a lead of `longueur` from P along the angle a (radians, y the radius) may run without
// crossing the part's axis: a pass that starts or ends on the axis (a face from the centre, a
// dome closing on it) is led in and out on the tool's side of the centreline, never across it.
double LongueurAvantAxe(const ClassPoint& P, double a, double longueur) {
  const double dy = std::sin(a);
  if (P.y + longueur * dy >= 0) return longueur;
  return std::max(0.0, -P.y / dy);
}

// A line (through p along d) or a circle (centre p, radius rad) that an element of a profile lies on.
struct Support {
  bool cercle = false;
  ClassPoint p, d;
  double rad = 0;
};

// The support of the element leaving the record at i of profile values c.
Support SupportDe(const rt::ValueCollection& c, long i) {
  Support s;
  const ClassPoint a(c.Item(i + 1), c.Item(i + 2)), b(c.Item(i + 9), c.Item(i + 10));
  if (c.Item(i) == 1 || c.Item(i) == -1) {
    s.cercle = true;
    s.p = ClassPoint(c.Item(i + 5), c.Item(i + 6));
    s.rad = std::hypot(a.x - s.p.x, a.y - s.p.y);
  } else {
    s.p = a;
    s.d = ClassPoint(b.x - a.x, b.y - a.y);
  }
  return s;
}

// Where supports u and v meet nearest to m; false when they do not meet.
bool Rencontre(const Support& u, const Support& v, const ClassPoint& m, ClassPoint& x) {
  std::vector<ClassPoint> pts;
  auto ligneCercle = [&pts](const Support& l, const Support& c) {
    const double n = std::hypot(l.d.x, l.d.y);
    if (n < 1e-15) return;
    const double ux = l.d.x / n, uy = l.d.y / n;
    const double t0 = (c.p.x - l.p.x) * ux + (c.p.y - l.p.y) * uy;
    const double hx = l.p.x + t0 * ux - c.p.x, hy = l.p.y + t0 * uy - c.p.y;
    const double h2 = c.rad * c.rad - hx * hx - hy * hy;
    if (h2 < 0) return;
    const double w = std::sqrt(h2);
    pts.emplace_back(l.p.x + (t0 - w) * ux, l.p.y + (t0 - w) * uy);
    pts.emplace_back(l.p.x + (t0 + w) * ux, l.p.y + (t0 + w) * uy);
  };
  if (!u.cercle && !v.cercle) {
    const double det = u.d.x * v.d.y - u.d.y * v.d.x;
    if (std::fabs(det) < 1e-12 * std::hypot(u.d.x, u.d.y) * std::hypot(v.d.x, v.d.y)) return false;
    const double t = ((v.p.x - u.p.x) * v.d.y - (v.p.y - u.p.y) * v.d.x) / det;
    pts.emplace_back(u.p.x + t * u.d.x, u.p.y + t * u.d.y);
  } else if (!u.cercle) {
    ligneCercle(u, v);
  } else if (!v.cercle) {
    ligneCercle(v, u);
  } else {
    const double dx = v.p.x - u.p.x, dy = v.p.y - u.p.y, e = std::hypot(dx, dy);
    if (e < 1e-15) return false;
    const double a = (u.rad * u.rad - v.rad * v.rad + e * e) / (2 * e), h2 = u.rad * u.rad - a * a;
    if (h2 < 0) return false;
    const double h = std::sqrt(h2), bx = u.p.x + a * dx / e, by = u.p.y + a * dy / e;
    pts.emplace_back(bx - h * dy / e, by + h * dx / e);
    pts.emplace_back(bx + h * dy / e, by - h * dx / e);
  }
  if (pts.empty()) return false;
  x = pts.front();
  for (const ClassPoint& q : pts)
    if (std::hypot(q.x - m.x, q.y - m.y) < std::hypot(x.x - m.x, x.y - m.y)) x = q;
  return true;
}

// The contact path with the part's own inner corners back in place of the nose's rounds: the
// program is run under the control's nose radius compensation, which offsets the programmed
// contour by the nose radius itself. A round of the nose radius the tool sits inside gives the
// control a radius of nothing, and it stops there. A round is the nose's when its radius is r
// and its centre a corner of the nose-centre path `centre` (at a shallow corner the offset makes
// a chord of that round, as short: the control, backed off along it, cannot turn the corner
// after it either); its run is replaced by the point
// where the elements either side of it meet, the part's corner (or where the nose, stopped by
// both flanks, leaves the same round of r). A run whose neighbours do not meet near it (walls
// of a groove narrower than the nose, parallel) keeps its round.
void CoinsRentrantsSansArrondi(ClassGeom& contact, const std::vector<ClassPoint>& centre, double r) {
  const rt::ValueCollection& c = rt::Obj(contact.colGeom);
  const long n = c.Count();
  constexpr double kTol = 1e-8;  // m
  // The corner of the nose-centre path element i of the contact path was rolled round, if it
  // was: an arc of radius r about that corner, or the chord the offset puts in place of an arc
  // at a shallow corner, both its ends r from it.
  auto coin = [&](long i, ClassPoint& v) {
    const double t = c.Item(i);
    if (t != 0 && t != 1 && t != -1) return false;
    const ClassPoint a(c.Item(i + 1), c.Item(i + 2)), b(c.Item(i + 9), c.Item(i + 10));
    if (t != 0) {
      v = ClassPoint(c.Item(i + 5), c.Item(i + 6));
      if (std::fabs(std::hypot(a.x - v.x, a.y - v.y) - r) > kTol) return false;
      for (const ClassPoint& q : centre)
        if (std::hypot(q.x - v.x, q.y - v.y) < kTol) return true;
      return false;
    }
    // A chord, or the tangent of the round at one end carried to the next element's line.
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (l >= 2 * r || l < 1e-12) return false;
    auto touche = [&](const ClassPoint& p, const ClassPoint& q) {
      const double d = std::hypot(p.x - q.x, p.y - q.y);
      return std::fabs(d - r) < kTol;
    };
    auto tangente = [&](const ClassPoint& p, const ClassPoint& q) {
      return std::fabs((b.x - a.x) * (p.x - q.x) + (b.y - a.y) * (p.y - q.y)) < 1e-4 * l * r;
    };
    // A tangent carried on stops on the element the nose touches beyond it (else it is that
    // element's own flank, which the nose touches where the round ends).
    auto contre = [&](long k, const ClassPoint& q) {
      if (k < 9 || k + 15 > n || c.Item(k) < -1 || c.Item(k + 8) < -1) return false;
      const Support e = SupportDe(c, k);
      if (e.cercle) return std::fabs(std::fabs(std::hypot(q.x - e.p.x, q.y - e.p.y) - e.rad) - r) < kTol;
      const double m = std::hypot(e.d.x, e.d.y);
      return m > 0 && std::fabs(std::fabs((q.x - e.p.x) * e.d.y - (q.y - e.p.y) * e.d.x) / m - r) < kTol;
    };
    for (const ClassPoint& q : centre)
      if ((touche(a, q) && touche(b, q)) || (touche(a, q) && tangente(a, q) && contre(i + 8, q)) ||
          (touche(b, q) && tangente(b, q) && contre(i - 8, q))) {
        v = q;
        return true;
      }
    return false;
  };
  std::vector<double> out(c.raw().begin(), c.raw().begin() + std::min<long>(8, n));
  long i = 9;
  while (i + 7 <= n) {
    // A run of the nose's rounds about one centre from vertex i, with an element before it and
    // one after it that ends at a vertex.
    ClassPoint v, w;
    if (i >= 17 && c.Item(i - 8) >= -1 && i + 15 <= n && coin(i, v)) {
      long j = i;
      while (j + 23 <= n && coin(j + 8, w) && std::hypot(w.x - v.x, w.y - v.y) < kTol) j += 8;
      const long b = j + 8;  // the element after the run
      if (b + 15 <= n && c.Item(b) >= -1 && c.Item(b + 8) >= -1) {
        const Support avant = SupportDe(c, i - 8), apres = SupportDe(c, b);
        const ClassPoint m((c.Item(i + 1) + c.Item(b + 1)) / 2, (c.Item(i + 2) + c.Item(b + 2)) / 2);
        ClassPoint x;
        bool ok = Rencontre(avant, apres, m, x) && std::hypot(x.x - m.x, x.y - m.y) < 50 * r;
        // Neither neighbour turned back: a straight one keeps its sense.
        if (ok && !avant.cercle) ok = (x.x - avant.p.x) * avant.d.x + (x.y - avant.p.y) * avant.d.y > 0;
        if (ok && !apres.cercle)
          ok = (c.Item(b + 9) - x.x) * apres.d.x + (c.Item(b + 10) - x.y) * apres.d.y > 0;
        if (ok) {
          // The vertex at the corner leaves along the element after the run.
          const std::size_t k = out.size();
          out.insert(out.end(), c.raw().begin() + (b - 1), c.raw().begin() + (b + 7));
          out[k + 1] = x.x;
          out[k + 2] = x.y;
          i = b + 8;
          continue;
        }
      }
    }
    out.insert(out.end(), c.raw().begin() + (i - 1), c.raw().begin() + (i + 7));
    i += 8;
  }
  for (; i <= n; ++i) out.push_back(c.Item(i));
  rt::ValueCollection nouveau;
  nouveau.Append(out.data(), out.size());
  rt::Obj(contact.colGeom) = nouveau;
}

// Below this a lead is left out rather than made a move of nothing.
constexpr double kLeadNegligeable = 1e-7;  // m

// How far under the part's outline (mm) a point of an approach may lie: the outline's own
// rounding, not a cut.
constexpr double kSousLaPiece = 0.005;
// Step (mm) along the axis at which an approach is held against the part.
constexpr double kPasPiece = 0.05;

// Whether the straight move from A to B (m, x along the axis, y the radius) runs into the part
// whose outside radius at a Z `rayon` gives (mm).
bool TraverseLaPiece(const ClassPoint& A, const ClassPoint& B, const std::function<double(double)>& rayon) {
  const double za = A.x * 1000, ra = A.y * 1000, zb = B.x * 1000, rb = B.y * 1000;
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(zb - za) / kPasPiece)));
  for (int k = 0; k <= n; ++k) {
    const double u = static_cast<double>(k) / n;
    if (rayon(za + (zb - za) * u) > ra + (rb - ra) * u + kSousLaPiece) return true;
  }
  return false;
}

// The part's largest outside radius (mm) from z0 to z1 (mm).
double RayonMaxi(double z0, double z1, const std::function<double(double)>& rayon) {
  double r = std::max(rayon(z0), rayon(z1));
  for (double z = z0; z < z1; z += kPasPiece) r = std::max(r, rayon(z));
  return r;
}

}  // namespace

void ClassTraj::TFinir(ModeleOperation& op, const rt::Values& geom, ModeleOutil& out, double diamBarre,
                       double zBarre, double zPiece, const std::function<double(double)>& rayonPiece) {
  RunStrategy(op, "Tracé du contour de finition", [&] {
    // Set-up: signs from the profile kind.
    const double t = Val(geom, 3);
    double feed = 0, radial = 0;
    if (t == 101) { feed = -1; radial = 1; }
    if (t == 102) { feed = 1; radial = 1; }
    if (t == 103) { feed = -1; radial = -1; }
    if (t == 104) { feed = 1; radial = -1; }
    op.Deport = static_cast<model::Integer>(feed * radial);

    ClassGeom work;
    work.GeomZX2cgXY(geom, false);
    ProfilDansLeSensDuType(work, t);
    if (!ScinderArcsQuadrants(work)) {
      // The splitter has reported its error; the operation has no toolpath.
      op.Etat = -1;
      return;
    }

    // Extensions of the working profile.
    ClassPoint p0 = FirstPt(work);
    if (op.SensFilet == 1 && p0.y > 0) {
      PtAhead(work, p0.x, 0);
      p0.y = 0;
    }
    // An outside profile run from the front whose start lies behind the part's front face, the
    // part known: its approach is held against what stands in front of the start.
    const bool pieceDevant = rayonPiece && t == 101 && op.TypeEbauche != 1 && diamBarre > 0 &&
                             !std::isnan(zPiece) && p0.x < zPiece / 1000 - 1e-6;
    if (op.ProlongDebut > 0) {
      ClassPoint e(p0.x - feed * op.ProlongDebut / 1000, p0.y);
      // The extension along the axis from a start below the part in front (the floor of an
      // undercut rising to the diameter before it) would cut that part: it runs back along the
      // start's tangent where that is clear, else it is left out.
      bool garder = true;
      if (pieceDevant && TraverseLaPiece(p0, e, rayonPiece)) {
        e.Polar(p0, work.AngOnPt(1, 1)[1] + kPi, op.ProlongDebut / 1000);
        garder = !TraverseLaPiece(p0, e, rayonPiece);
      }
      if (garder) PtAhead(work, e.x, e.y);
    }
    // The end extensions of the profile g ends: an axial overrun, then a radial rise.
    auto extensions = [&](ClassGeom& g) {
      ClassPoint pE = LastPt(g);
      std::vector<ClassPoint> ends;
      // A profile that reaches its end heading into the part's axis (a dome, a chamfer down to
      // the end face) is left along its normal by the side step: a rise straight from its end
      // would run back up beside the face just cut, nearer to it than the nose radius, and the
      // nose could not finish the end of the fall.
      // A pass that ends where it starts has no direction at its end.
      const bool falling =
          rt::Obj(g.colGeom).Count() >= 24 && radial * std::sin(g.AngOnPt(g.NbPoints(1), 1)[0]) < -1e-6;
      if (op.Depasse > 0) {
        pE.x = pE.x + feed * op.Depasse / 1000;
        ends.push_back(pE);
      }
      if (op.ProlongFin > 0 && (op.Depasse > 0 || !falling))
        ends.emplace_back(pE.x, pE.y + radial * op.ProlongFin / 1000);
      return ends;
    };
    const std::vector<ClassPoint> ends = extensions(work);

    // Finishing profile: grooves left out or followed as far as the tool plunges.
    ClassGeom fin;
    if (work.item(2) >= 112 && (op.UsineGorge != 1 || out.AnglePlonge == 0)) {
      // Bridged without the end extensions, which would close a fall at the end into a groove.
      // The falls are followed as far as the insert goes down them, when the pass runs the
      // profile's own way (run back, it climbs them).
      const nc::FormeOutil forme = op.TypeEbauche == 1 ? nc::FormeOutil{} : nc::FormeDe(out);
      // The profile's start at the top of the part in front of it (an outside profile, the part
      // known): a pass that reaches nothing from there may end at it.
      const bool auDepart = rayonPiece && radial == 1 && !std::isnan(zPiece) &&
                            RayonMaxi(p0.x * 1000, zPiece, rayonPiece) <= p0.y * 1000 + kSousLaPiece;
      const bool entier = WithoutGroovesKeepingFalls(
          work, fin, radial, [&](double a) { return InsertFollows(forme, feed, radial, a); }, auDepart);
      // Stopped at the top of a fall: extended from there.
      for (const ClassPoint& e : entier ? ends : extensions(fin)) Pt(fin, e.x, e.y);
    } else if (work.item(2) < 112) {
      for (const ClassPoint& e : ends) Pt(work, e.x, e.y);
      *fin.colGeom = *work.colGeom;
    } else {
      for (const ClassPoint& e : ends) Pt(work, e.x, e.y);
      double a = 0;
      int s = 1;
      if (feed == -1 && radial == 1) {
        a = out.AnglePlonge;
        s = 1;
      } else if (feed == 1 && radial == 1) {
        a = 540 - out.AnglePlonge;
        s = -1;
      } else if (feed == -1 && radial == -1) {
        a = 360 - out.AnglePlonge;
        s = -1;
      } else {
        a = op.AnglePlonge;
        s = 1;
      }
      if (!FollowableProfile(work, fin, a * kPi / 180, s, feed, radial) ||
          rt::Obj(fin.colGeom).Count() < 24) {
        *fin.colGeom = *work.colGeom;
      }
    }

    double kind = t;
    if (op.TypeEbauche == 1) {
      if (!fin.Reverse(1)) {
        op.Etat = -2;
        return;
      }
      op.Deport = static_cast<model::Integer>(-op.Deport);
      kind = KindReversed(t);
      fin.Modif(3, kind);
    }
    // Side steps a quarter turn from the pass, on the side away from the material. Kind 104
    // (a bore run toward +x) pairs with kind 101, as its offset side does.
    double q = (kind == 101 || kind == 104) ? -kPi / 2 : kPi / 2;

    // Lead-in and lead-out along the profile's own directions.
    double aS = fin.AngOnPt(1, 1)[1];
    double aLead = aS + kPi;
    // A pass that starts at the foot of a shoulder or of a chamfer, off the axis, has the part
    // under its first point: led straight back along the face's own line, towards the material,
    // the tool would come in through the part to the foot, straight down for a shoulder, through
    // the diameter in front for a chamfer behind the part's front face. It comes to the foot
    // along the axis instead, from the side the pass comes from, over that diameter. A chamfer
    // on the front face's edge keeps its lead, in front of the part.
    const double travel = op.TypeEbauche == 1 ? -feed : feed;
    const ClassPoint P0 = FirstPt(fin);
    const bool derriereLaFace = travel < 0 && diamBarre > 0 && !std::isnan(zPiece) && P0.x < zPiece / 1000 - 1e-6;
    const bool fromFoot = radial * std::sin(aLead) < -1e-6 && P0.y > 1e-9 &&
                          (-travel * std::cos(aLead) < 1e-6 || derriereLaFace);
    if (fromFoot) aLead = travel < 0 ? 0 : kPi;
    // The lead-in starts clear of the bar (its diameter, its front face), whatever its own
    // length: one that started on the bar's face would plunge the finishing insert into it.
    const BarreTour barre{diamBarre, zBarre};
    const double sortie =
        SortieDeLaBarre(FirstPt(fin), aLead, barre, std::max(op.GardeAccoste, kGardeBarre), radial == 1);
    // A lead that would run into the part in front of the start (a start below a diameter before
    // it: the foot of an undercut's round behind the diameter it is cut under) comes in over the
    // part: along the axis at a radius clear of everything between the bar's face and the start,
    // then down to the start along the lead's own line turned up, a degree at a time, until it
    // clears what stands in front (at worst straight down). The flatter the descent, the nearer
    // the nose comes to the start: a steep one leaves the corner it makes with the profile.
    bool mene = false;
    if (pieceDevant) {
      const ClassPoint P1 = FirstPt(fin);
      ClassPoint PA;
      PA.Polar(P1, aLead, std::max({op.GardeAccoste / 1000, sortie, kLeadNegligeable}));
      if (TraverseLaPiece(P1, PA, rayonPiece)) {
        const double garde = std::max(op.GardeAccoste, kGardeBarre);
        const double rc = (RayonMaxi(P1.x * 1000, zPiece, rayonPiece) + garde) / 1000;
        const double a0 = std::min(std::remainder(aLead, 2 * kPi), kPi / 2);
        for (int k = 0; !mene && rc > P1.y; ++k) {
          const double a = std::min(a0 + k * kPi / 180, kPi / 2);
          if (a0 + (k - 1) * kPi / 180 >= kPi / 2) break;
          if (std::sin(a) < 1e-6) continue;
          ClassPoint PB;
          PB.Polar(P1, a, (rc - P1.y) / std::sin(a));
          if (TraverseLaPiece(P1, PB, rayonPiece)) continue;
          mene = true;
          PtAhead(fin, PB.x, PB.y);
          aS = std::atan2(P1.y - PB.y, P1.x - PB.x);
          const double l = SortieDeLaBarre(PB, 0, barre, garde, true);
          if (l > kLeadNegligeable) {
            PtAhead(fin, PB.x + l, PB.y);
            aS = kPi;
          }
        }
      }
    }
    if (!mene && (op.GardeAccoste > 0 || sortie > 0)) {
      const ClassPoint P1 = FirstPt(fin);
      const double l = LongueurAvantAxe(P1, aLead, std::max(op.GardeAccoste / 1000, sortie));
      if (l > kLeadNegligeable) {
        ClassPoint PA;
        PA.Polar(P1, aLead, l);
        const double rec[8] = {0, PA.x, PA.y, PA.z, 0, 0, 0, 0};
        rt::ValueCollection& fc = rt::Obj(fin.colGeom);
        for (int k = 7; k >= 0; --k) fc.Add(rec[k], rt::After{8});
        // The side step turns from the direction the pass now leaves its first point in.
        if (fromFoot) aS = aLead + kPi;
      }
    }
    double aE = fin.AngOnPt(fin.NbPoints(1), 1)[0];
    if (op.GardeDegage > 0) {
      ClassPoint PE;
      fin.DerPoint(PE, 1);
      const double l = LongueurAvantAxe(PE, aE, op.GardeDegage / 1000);
      if (l > kLeadNegligeable) {
        ClassPoint PR;
        PR.Polar(PE, aE, l);
        Pt(fin, PR.x, PR.y);
      }
    }

    // Contact path at the allowances, then rolled by the nose radius.
    // The allowance move turns the axial allowance for a profile of kind 102 only, and reads
    // the kind after any reversal; the faces look the way the entity's own kind says (towards
    // -x for 102 and 104), whichever way the pass runs. The axial allowance is signed so that
    // it lands on the faces' side: read off the finishing profile's kind alone, it moved the
    // faces into the part by the excess of SurepZ over SurepXY for kind 104 and for reversed
    // passes of kinds 101 and 102.
    const double zApplied = kind == 102 ? -1 : 1;
    const double zWanted = (t == 102 || t == 104) ? -1 : 1;
    GeomPtr contactP;
    {
      rt::MsgBoxWitness temoin;
      fin.DeplaceProfil(contactP, op.SurepXY / 1000, zApplied * zWanted * op.SurepZ / 1000);
      if (!contactP) return RefusFinition(op, out, nullptr, !temoin.calls.empty());
    }
    GeomPtr contact = std::move(contactP);
    rt::Obj(contact).Modif(3, kind);

    const bool round = out.TypePlaquette == "R";
    const double rb = round ? out.RayonBec : 0;
    const int corner = (round && out.SousFamilOutil != "PR") ? out.CodeTour : 0;
    const double dStep = rt::Int(rb + 0.5) / 1000 + 0.001;

    GeomPtr ref = std::make_shared<ClassGeom>();
    if (out.RayonBec == 0) {
      *ref->colGeom = *contact->colGeom;
    } else {
      const double r = out.RayonBec / 1000;
      // The nose rolled along the contact path and back: nothing left of it is a profile the
      // nose cannot follow.
      rt::MsgBoxWitness temoin;
      if (!contact->Decaler(r, 1, 60, 1, 1, *ref)) return RefusFinition(op, out, contact.get(), !temoin.calls.empty());
      auto back = std::make_shared<ClassGeom>();
      if (!ref->Decaler(r, 1, 30, -1, 1, *back)) return RefusFinition(op, out, contact.get(), !temoin.calls.empty());
      contact = back;
      // The corners of the nose-centre path: where the nose, against two elements, was rolled.
      std::vector<ClassPoint> centre;
      const rt::ValueCollection& rc = rt::Obj(ref->colGeom);
      auto direction = [&rc](long i, bool debut) {
        // Direction of the element leaving vertex i, at its start or at its end.
        const ClassPoint a(rc.Item(i + 1), rc.Item(i + 2)), b(rc.Item(i + 9), rc.Item(i + 10));
        double dx = b.x - a.x, dy = b.y - a.y;
        if (rc.Item(i) == 1 || rc.Item(i) == -1) {
          const ClassPoint p = debut ? a : b;
          const double s = rc.Item(i);
          dx = -s * (p.y - rc.Item(i + 6)), dy = s * (p.x - rc.Item(i + 5));
        }
        const double l = std::hypot(dx, dy);
        return l > 0 ? ClassPoint(dx / l, dy / l) : ClassPoint(0, 0);
      };
      for (long i = 17; i + 15 <= rc.Count(); i += 8) {
        if (rc.Item(i) < -1 || rc.Item(i - 8) < -1 || rc.Item(i + 8) < -1) continue;
        // Smooth only where both elements have a direction and run on from one another (an
        // element of no length, as a split can leave, tells nothing).
        const ClassPoint u = direction(i - 8, false), w = direction(i, true);
        const bool lisse = (u.x != 0 || u.y != 0) && (w.x != 0 || w.y != 0) &&
                           std::fabs(u.x * w.y - u.y * w.x) <= 1e-6 && u.x * w.x + u.y * w.y > 0;
        if (!lisse) centre.emplace_back(rc.Item(i + 1), rc.Item(i + 2));
      }
      CoinsRentrantsSansArrondi(*contact, centre, r);
      if (rb == 0) ref->Decaler(r, 1, 179, -1, 1, *ref);
    }

    // Reference point of a round insert taken on its edge instead of its centre.
    if (corner >= 10 && corner <= 28) {
      double dx, dy;
      CornerShift(corner, rb, dx, dy);
      rt::ValueCollection& rc = rt::Obj(ref->colGeom);
      for (long i = 9; i <= rc.Count(); i += 8) {
        rc.Set(i + 1, rc.Item(i + 1) + dx);
        rc.Set(i + 2, rc.Item(i + 2) + dy);
        if (rc.Item(i) != 0) {
          rc.Set(i + 5, rc.Item(i + 5) + dx);
          rc.Set(i + 6, rc.Item(i + 6) + dy);
        }
      }
    }

    // Side steps.
    {
      const ClassPoint P1 = FirstPt(*contact);
      if (op.GardeAccoste < 1e-6) aS = contact->AngOnPt(1, 1)[1];
      ClassPoint PA2;
      PA2.Polar(P1, aS + q, dStep);
      PA2.y = std::max(PA2.y, 0.0);  // from the axis, along it: never across
      PtAhead(*contact, PA2.x, PA2.y);
      PtAhead(*ref, PA2.x, PA2.y);
    }
    {
      ClassPoint PE;
      contact->DerPoint(PE, 1);
      if (op.GardeDegage < 1e-6) aE = contact->AngOnPt(contact->NbPoints(1), 1)[0];
      if (PE.y < 1e-6 && t < 103) {
        // An outside contour that ends on the axis leaves it along the axis, not across it.
        aE = 0;
        q = 0;
      }
      ClassPoint PR2;
      PR2.Polar(PE, aE + q, dStep);
      PR2.y = std::max(PR2.y, 0.0);
      Pt(*contact, PR2.x, PR2.y);
      Pt(*ref, PR2.x, PR2.y);
    }

    auto wire1 = std::make_shared<LintraWire>();
    if (!CreeWireTour(*contact, *wire1)) WireFailed();
    op.FilTrajet = NewPath(wire1);
    auto wire2 = std::make_shared<LintraWire>();
    if (!CreeWireTour(*ref, *wire2)) WireFailed();
    op.FilTrajet2 = NewPath(wire2);
    contact->CgXY2GeomZX(op.colTrajet, false);
    ref->CgXY2GeomZX(op.colTrajet2, false);
  });
}

}  // namespace vektrajet
