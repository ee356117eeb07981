// A wall profile whose end runs into a wall standing beside it at an inner corner is widened to
// that wall, so that its straight run-out and lead never enter the part. (What material covers
// is looked at in PorteeOutil.cpp.)
#include <cmath>

#include "cad/cad.h"
#include "cad/cad_reach.h"
#include "recognition/Global.h"
#include "recognition/internal.h"

namespace forme {

namespace {

// A turn of the profile towards the air side sharper than this (sine of the angle) is an inner
// corner; below it the walls continue each other.
constexpr double kAngleCoin = 1e-3;

struct Vec2 {
  double x = 0, y = 0;
};
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 Unit(Vec2 a) {
  const double l = std::hypot(a.x, a.y);
  return l > 1e-12 ? Vec2{a.x / l, a.y / l} : Vec2{};
}

// Element type of a wall as the writer writes it: 0 straight, 1 counter-clockwise, -1 clockwise.
int SensArc(const ClassRfFace& f) {
  if (f.concave == 0) return 0;
  if (f.profil == 3 || f.profil == 5) return f.concave;
  return -f.concave;
}

// The wall's direction of travel at its start (debut) or at its end, in the XY plane.
Vec2 Direction(const ClassRfFace& f, bool debut) {
  const ClassRfPoint& a = *f.ptmin;
  const ClassRfPoint& b = *f.ptmax;
  const int s = SensArc(f);
  if (s == 0) return Unit({b.x - a.x, b.y - a.y});
  const ClassRfPoint& p = debut ? a : b;
  const ClassRfPoint& c = *f.ptc;
  return Unit({-s * (p.y - c.y), s * (p.x - c.x)});
}

std::shared_ptr<cad::Face> FaceDe(const ClassRfFace& f) {
  auto part = Global().Piece.lock();
  if (!part || f.nomface.empty()) return nullptr;
  return std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(f.nomface, 2));
}

// The side of the air at point p of a wall: its normal out of the material there, in the XY
// plane of the general frame (a wall of revolution points along its radius, on the side its
// samples show). Nothing when the face cannot be read.
bool CoteAir(const ClassRfFace& f, const ClassRfPoint& p, Vec2& n) {
  auto face = FaceDe(f);
  if (!face) return false;
  const auto e = cad::FaceSamplePoints(*face, 3);
  if (e.size() < 6) return false;
  ClassRfVect v;
  TransVecteurPG({e[3], e[4], e[5]}, v);
  const Vec2 ne = Unit({v.vx, v.vy});
  if (f.concave == 0) {
    n = ne;
    return ne.x != 0 || ne.y != 0;
  }
  const ClassRfPoint q = VersGeneral(e[0], e[1], e[2]);
  const ClassRfPoint& c = *f.ptc;
  const double signe = Dot(ne, {q.x - c.x, q.y - c.y}) >= 0 ? 1 : -1;
  n = Unit({signe * (p.x - c.x), signe * (p.y - c.y)});
  return n.x != 0 || n.y != 0;
}

// The wall met at point j, leaving it along `db`, by a profile arriving there along `d` on wall
// `a` stands in its way: it rises into a's air side, or leaves on a's tangent.
bool Rencontre(const ClassRfFace& a, const ClassRfPoint& j, Vec2 d, Vec2 db) {
  Vec2 n;
  if (!CoteAir(a, j, n)) return false;
  const double s = Dot(db, n);
  if (s > kAngleCoin) return true;
  // A wall that continues it on its tangent (a pocket's round running into its next side):
  // the profile's straight run-out would run along it and its lead step into it.
  return s >= -kAngleCoin && Dot(d, db) > 0;
}

bool Joint(const ClassRfPoint& p, const ClassRfPoint& q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-6; }

}  // namespace

void ElargirAuxParoisRencontrees() {
  auto& col = Global().colParoisCont;
  const long n = col.Count();
  if (n < 2) return;
  auto w = [&](long i) -> ClassRfFace& { return rt::Obj(col.Item(i)); };
  // Walls kept in a ring whose one break is not at its end (the walls after the break continue
  // the first): the ring is turned to start after the break, so that the walls run in their
  // chain's order and the chain is not taken for closed.
  {
    for (long i = 1; i <= n; ++i)
      if (!w(i).ptmin || !w(i).ptmax) return;  // ends not known: left to the writer to refuse
    long coupure = 0, coupures = 0;
    for (long i = 1; i < n; ++i)
      if (!Joint(*w(i).ptmax, *w(i + 1).ptmin)) {
        coupure = i;
        ++coupures;
      }
    if (coupures == 1 && Joint(*w(n).ptmax, *w(1).ptmin))
      for (long r = 1; r <= coupure; ++r) {
        auto f = col.Item(1);
        col.Remove(1);
        col.Add(f);
      }
  }
  const bool ferme = Joint(*w(n).ptmax, *w(1).ptmin);
  for (bool change = true; change;) {
    change = false;
    for (long i = 1; i <= n; ++i) {
      if (w(i).Etat <= 0) continue;
      // Ahead of its end, the next wall of the chain; behind its start, the one before it
      // (walked backwards).
      const long suiv = i < n ? i + 1 : (ferme ? 1 : 0);
      if (suiv != 0 && w(suiv).Etat <= 0 && Joint(*w(i).ptmax, *w(suiv).ptmin) &&
          Rencontre(w(i), *w(i).ptmax, Direction(w(i), false), Direction(w(suiv), true))) {
        w(suiv).Etat = w(i).Etat;
        change = true;
      }
      const long prec = i > 1 ? i - 1 : (ferme ? n : 0);
      if (prec != 0 && w(prec).Etat <= 0 && Joint(*w(prec).ptmax, *w(i).ptmin)) {
        const Vec2 d = Direction(w(i), true), dp = Direction(w(prec), false);
        if (Rencontre(w(i), *w(i).ptmin, {-d.x, -d.y}, {-dp.x, -dp.y})) {
          w(prec).Etat = w(i).Etat;
          change = true;
        }
      }
    }
  }
  // A closed chain whose selection runs on across its last wall to its first: the chain is
  // started at the selection's first wall, so that the selection is written as one run in its
  // own order, not as its two pieces joined the wrong way round.
  if (!ferme || w(1).Etat <= 0 || w(n).Etat <= 0) return;
  long debut = n;
  while (debut > 1 && w(debut - 1).Etat > 0) --debut;
  if (debut == 1) return;  // all of it
  for (long r = debut; r <= n; ++r) {
    auto f = col.Item(n);
    col.Remove(n);
    col.Add(f, rt::Before{1});
  }
}

}  // namespace forme
