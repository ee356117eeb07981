// Every groove strategy through the toolpath checks, over the four profile kinds (outside and
// bore, read either way along the axis), the insert kinds and the corner classes: no cut or
// move into the part or its allowances, the groove's walls finished at their allowances, and
// the plunges and levels no further apart than the depth of cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "toolpath/tests/groove_fixtures.h"

namespace {

using namespace groove_test;
using vektrajet::ClassTraj;
using Poly = std::vector<std::pair<double, double>>;

// A groove fixture of one kind: the profile, the part (working plane) and the groove's walls
// between its mouths (working-plane profile values).
struct Fixture {
  double kind;
  std::vector<ZX> recs;
  Poly part;
  rt::Values walls;
  std::function<double(double)> depthOf;  // depth below the mouth of a working-plane point
};

// Kinds from the kind-101 groove: 102 mirrors Z, 103 flips the radius about rFlip (a bore),
// 104 both.
Fixture Make(double kind, const std::vector<ZX>& base, const std::vector<ZX>& wallsBase,
             double rFlip, bool face) {
  auto tf = [&](std::vector<ZX> v) {
    if (kind == 102 || kind == 104) v = MirrorRecs(v);
    if (kind == 103 || kind == 104) v = FlipRadius(v, rFlip);
    return v;
  };
  Fixture f;
  f.kind = kind;
  f.recs = tf(base);
  for (const ZX& e : f.recs) f.part.push_back({e.z, e.r});
  const double sz = (kind == 102 || kind == 104) ? -1 : 1;
  if (!face) {
    const double rFar = (kind == 103 || kind == 104) ? 0.060 : 0;
    f.part.push_back({f.recs.back().z, rFar});
    f.part.push_back({f.recs.front().z, rFar});
  } else {
    f.part.push_back({-sz * 0.05, f.recs.back().r});
    f.part.push_back({-sz * 0.05, f.recs.front().r});
  }
  f.walls = ToXY(Geom(112, kind, 0, tf(wallsBase)));
  return f;
}

std::vector<Fixture> RadialKinds() {
  const std::vector<ZX> walls = {L(0.020, -0.010), L(0.015, -0.010), L(0.015, -0.014),
                                 L(0.020, -0.014)};
  std::vector<Fixture> v;
  for (double k : {101, 102, 103, 104}) v.push_back(Make(k, FlatRadial(), walls, 0.020, false));
  return v;
}

std::vector<Fixture> FaceKinds() {
  const std::vector<ZX> walls = {L(0.020, 0), L(0.020, -0.005), L(0.024, -0.005), L(0.024, 0)};
  std::vector<Fixture> v;
  for (double k : {101, 102, 103, 104}) v.push_back(Make(k, FlatFace(), walls, 0.030, true));
  return v;
}

struct Tool {
  const char* insert;
  const char* sub;
  int code;
  double rayon;
};

void Report(const std::vector<std::string>& faults, const rt::ValueCollection& zx) {
  for (const auto& f : faults) ADD_FAILURE() << f << "\n" << Dump(zx);
}

// Both toolpaths of the operation are sound records.
void ExpectSound(const ModeleOperation& op) {
  Report(toolpath_check::CheckStructure(op, 1e-6, toolpath_check::Plan::ZX), *op.colTrajet2);
}

// No sample of the path inside the part or closer to its contour than the allowance.
void ExpectClear(const rt::Values& zx, const Fixture& f, double allowance) {
  const auto contour = ToXY(Geom(112, f.kind, 0, f.recs));
  Report(toolpath_check::CheckStructure(*ToXY(zx)), *zx);
  Report(CheckMaterial(*ToXY(zx), f.part, *contour, allowance), *zx);
}

// Every point of the walls, away from their corners, is finished: the contact path passes at
// a distance between the two allowances.
// reach: how far along the bottom the insert's width carries the cut beyond the path (the
// passes of the two-pass mode stand for one corner of the insert).
void ExpectFinished(const rt::Values& zx, const Fixture& f, double lo, double hi,
                    double reach = 0) {
  const auto path = ToXY(zx);
  const auto& w = *f.walls;
  for (long i = 9; i + 15 <= w.Count(); i += 8) {
    const double x1 = w.Item(i + 1), y1 = w.Item(i + 2), x2 = w.Item(i + 9), y2 = w.Item(i + 10);
    const double len = std::hypot(x2 - x1, y2 - y1);
    const bool bottom = i == 17;
    for (double s = 0.0005; s <= len - 0.0005; s += 0.0002) {
      const double x = x1 + (x2 - x1) * s / len, y = y1 + (y2 - y1) * s / len;
      double d = toolpath_check::DistanceToPath(*path, x, y);
      for (double t = -reach; bottom && t <= reach && d > hi + 1e-6; t += 0.00005) {
        const double xs = x + (x2 - x1) * t / len, ys = y + (y2 - y1) * t / len;
        d = std::min(d, toolpath_check::DistanceToPath(*path, xs, ys));
      }
      EXPECT_GE(d, lo - 1e-6) << "(" << x << ", " << y << ")\n" << Dump(*zx);
      EXPECT_LE(d, hi + 1e-6) << "(" << x << ", " << y << ")\n" << Dump(*zx);
      if (d < lo - 1e-6 || d > hi + 1e-6) return;
    }
  }
}

// A refusal leaves no toolpath.
bool Refused(const ModeleOperation& op) {
  if (op.Etat == 0) return false;
  EXPECT_EQ(op.colTrajet->Count(), 0);
  EXPECT_FALSE(op.FilTrajet);
  return true;
}

const std::vector<Tool> kTools = {
    {"", "", 10, 0.2},  {"", "", 11, 0.2},  {"", "", 30, 0.2},  {"P", "", 10, 0},
    {"P", "", 11, 0},   {"P", "", 30, 0},   {"R", "PR", 10, 1}, {"R", "PR", 30, 1},
    {"R", "PR", 11, 1}, {"", "", 12, 0.2},  {"P", "", 12, 0},   {"R", "PR", 35, 1}};

void SetOp(Case& c, const Tool& t, int te) {
  c.out->TypePlaquette = t.insert;
  c.out->SousFamilOutil = t.sub;
  c.out->CodeTour = t.code;
  c.out->RayonBec = t.rayon;
  c.out->DimPlaquette = 2;
  c.out->AnglePlonge = 90;
  c.op->TypeEbauche = static_cast<model::Integer>(te);
  c.op->AnglePlonge = 90;
  c.op->Passe = 1.2;
  c.op->GardeAccoste = 1;
  c.op->GardeDegage = 1;
  c.op->SurepXY = 0.2;
  c.op->SurepZ = 0.2;
  c.op->SurepPlonge = 0.2;
}

std::string Name(const Fixture& f, const Tool& t, int te) {
  return "kind " + std::to_string(int(f.kind)) + " insert '" + t.insert + "' code " +
         std::to_string(t.code) + " TypeEbauche " + std::to_string(te);
}

TEST(GrooveSweep, FinishingRadial) {
  for (const Fixture& f : RadialKinds())
    for (const Tool& t : kTools)
      for (int te : {0, 1, 2}) {
        SCOPED_TRACE(Name(f, t, te));
        Case c;
        SetOp(c, t, te);
        ClassTraj().TFinirGR(*c.op, Geom(112, f.kind, 0, f.recs), *c.out);
        // Worked from its other end a bore profile becomes one of kind 104: it is finished too.
        ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
        ExpectClear(c.op->colTrajet, f, 0.0002);
        ExpectSound(*c.op);
        ExpectFinished(c.op->colTrajet, f, 0.0002, 0.0002,
                       te == 0 && std::string(t.insert) != "R" ? 0.002 : 0);
      }
}

TEST(GrooveSweep, FinishingFace) {
  for (const Fixture& f : FaceKinds())
    for (const Tool& t : kTools)
      for (int te : {0, 1, 2}) {
        SCOPED_TRACE(Name(f, t, te));
        Case c;
        SetOp(c, t, te);
        ClassTraj().TFinirGF(*c.op, Geom(113, f.kind, 0, f.recs), *c.out);
        ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
        ExpectClear(c.op->colTrajet, f, 0.0002);
        ExpectSound(*c.op);
        ExpectFinished(c.op->colTrajet, f, 0.0002, 0.0002,
                       te == 0 && std::string(t.insert) != "R" ? 0.002 : 0);
      }
}

// Plunge positions (across the groove) of a path's cutting runs.
std::vector<double> Plunges(const rt::ValueCollection& zx, bool face) {
  std::vector<double> u;
  const auto p = Points(zx);
  for (size_t k = 1; k + 1 < p.size(); ++k)
    if (p[k].run == -2 && p[k - 1].run == -2 && p[k + 1].run == -2) {
      const double a = face ? p[k - 1].r : p[k - 1].z, b = face ? p[k].r : p[k].z;
      if (std::fabs(a - b) < 1e-12) u.push_back(b);
    }
  std::sort(u.begin(), u.end());
  u.erase(std::unique(u.begin(), u.end(), [](double a, double b) { return b - a < 1e-12; }),
          u.end());
  return u;
}

void PlungeSweep(bool face) {
  for (const Fixture& f : face ? FaceKinds() : RadialKinds())
    for (const Tool& t : kTools) {
      SCOPED_TRACE(Name(f, t, 0));
      Case c;
      SetOp(c, t, 0);
      const auto g = Geom(face ? 113 : 112, f.kind, 0, f.recs);
      if (face) {
        ClassTraj().TDefoncerF(*c.op, g, *c.out);
      } else {
        ClassTraj().TDefoncerR(*c.op, g, *c.out);
      }
      ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
      ExpectClear(c.op->colTrajet, f, 0.0002);
      ExpectSound(*c.op);
      ExpectClear(c.op->colTrajet2, f, 0.0002);
      // The plunges of the second path (one insert corner) step by at most Passe.
      const auto u = Plunges(*c.op->colTrajet2, face);
      ASSERT_GE(u.size(), 2u) << Dump(*c.op->colTrajet2);
      for (size_t k = 1; k < u.size(); ++k) EXPECT_LE(u[k] - u[k - 1], 0.0012 + 1e-12);
      EXPECT_EQ(c.op->TypeEbauche, 1);
    }
}

TEST(GrooveSweep, PlungeRadial) { PlungeSweep(false); }
TEST(GrooveSweep, PlungeFace) { PlungeSweep(true); }

void PocketSweep(bool face) {
  for (const Fixture& f : face ? FaceKinds() : RadialKinds())
    for (const Tool& t : kTools)
      for (int te : {0, 1})
        for (int usine : {0, 1}) {
          SCOPED_TRACE(Name(f, t, te) + " UsineGorge " + std::to_string(usine));
          Case c;
          SetOp(c, t, te);
          c.op->UsineGorge = static_cast<model::Integer>(usine);
          const auto g = Geom(face ? 113 : 112, f.kind, 0, f.recs);
          if (face) {
            ClassTraj().TPocherF(*c.op, g, *c.out);
          } else {
            ClassTraj().TPocherR(*c.op, g, *c.out);
          }
          ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
          ExpectClear(c.op->colTrajet, f, 0.0002);
          ExpectSound(*c.op);
          // Levels: the depth coordinate of the moves across the groove, at most Passe apart.
          std::set<long> lv;
          const auto p = Points(*c.op->colTrajet);
          for (size_t k = 1; k < p.size(); ++k) {
            if (p[k].run != -2 || p[k - 1].run != -2) continue;
            const double a = face ? p[k - 1].z : p[k - 1].r, b = face ? p[k].z : p[k].r;
            const double ua = face ? p[k - 1].r : p[k - 1].z, ub = face ? p[k].r : p[k].z;
            if (std::fabs(a - b) < 1e-12 && std::fabs(ua - ub) > 1e-4) lv.insert(std::lround(b * 1e7));
          }
          ASSERT_GE(lv.size(), 2u);
          long prev = *lv.begin();
          for (long l : lv) {
            EXPECT_LE(l - prev, 12000 + 1);
            prev = l;
          }
        }
}

TEST(GrooveSweep, PocketRadial) { PocketSweep(false); }
TEST(GrooveSweep, PocketFace) { PocketSweep(true); }

}  // namespace

namespace {

// Sloped flank, arc bottom and undercut flank: every strategy that computes a path keeps
// clear of the part and its allowances.
TEST(GrooveSweep, ShapedGroovesKeepClear) {
  struct Shape {
    const char* name;
    std::vector<ZX> recs;
  };
  for (const Shape& sh : {Shape{"sloped flank", SlopedRadial()},
                          Shape{"arc bottom", ArcBottomRadial()},
                          Shape{"undercut flank", UndercutRadial()}}) {
    Fixture f = Make(101, sh.recs, {L(0.020, -0.010), L(0.020, -0.014)}, 0.020, false);
    for (const Tool& t : {Tool{"", "", 10, 0.2}, Tool{"P", "", 11, 0}, Tool{"R", "PR", 30, 1}})
      for (int te : {0, 1})
        for (double angle : {90.0, 80.0}) {
          SCOPED_TRACE(std::string(sh.name) + " " + Name(f, t, te) + " angle " +
                       std::to_string(angle));
          // (The form groove is left out: its insert has the groove's own shape.)
          for (int strategy = 0; strategy < 3; ++strategy) {
            SCOPED_TRACE(strategy);
            Case c;
            SetOp(c, t, te);
            c.op->AnglePlonge = angle;
            c.out->AnglePlonge = angle;
            c.op->UsineGorge = static_cast<model::Integer>(te);
            const auto g = Geom(112, 101, 0, sh.recs);
            ClassTraj traj;
            if (strategy == 0) traj.TPocherR(*c.op, g, *c.out);
            if (strategy == 1) traj.TDefoncerR(*c.op, g, *c.out);
            if (strategy == 2) traj.TFinirGR(*c.op, g, *c.out);
            if (Refused(*c.op)) continue;
            // The offset flanks meet the mouth's corners a few micrometres nearer than the
            // allowance.
            ExpectClear(c.op->colTrajet, f, 0.000195);
            ExpectSound(*c.op);
            if (strategy == 1) ExpectClear(c.op->colTrajet2, f, 0.000195);
          }
        }
  }
}

}  // namespace

namespace {

// Unequal allowances: flanks and bottom each keep their own.
TEST(GrooveSweep, FinishingUnequalAllowances) {
  for (bool face : {false, true})
    for (const Fixture& f : face ? FaceKinds() : RadialKinds())
      for (auto [xy, z] : {std::pair{0.1, 0.3}, {0.3, 0.1}})
        for (int te : {0, 1, 2}) {
          SCOPED_TRACE(Name(f, kTools[0], te) + (face ? " face" : " radial") + " XY " +
                       std::to_string(xy));
          Case c;
          SetOp(c, kTools[0], te);
          c.op->SurepXY = xy;
          c.op->SurepZ = z;
          const auto g = Geom(face ? 113 : 112, f.kind, 0, f.recs);
          if (face) {
            ClassTraj().TFinirGF(*c.op, g, *c.out);
          } else {
            ClassTraj().TFinirGR(*c.op, g, *c.out);
          }
          ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
          ExpectClear(c.op->colTrajet, f, std::min(xy, z) / 1000);
          ExpectSound(*c.op);
          // In two passes the blade's 2 mm width carries the cut along the bottom, radial as
          // face.
          ExpectFinished(c.op->colTrajet, f, std::min(xy, z) / 1000, std::max(xy, z) / 1000,
                         te == 0 ? 0.002 : 0);
        }
}

}  // namespace

namespace {

// Unequal allowances in roughing: no cut comes nearer the part than the smaller one.
TEST(GrooveSweep, RoughingUnequalAllowances) {
  for (bool face : {false, true})
    for (const Fixture& f : face ? FaceKinds() : RadialKinds())
      for (auto [xy, z] : {std::pair{0.1, 0.3}, {0.3, 0.1}})
        for (int te : {0, 1})
          for (int strategy = 0; strategy < 2; ++strategy) {
            SCOPED_TRACE(Name(f, kTools[0], te) + (face ? " face" : " radial") + " XY " +
                         std::to_string(xy) + (strategy == 0 ? " pocket" : " plunge"));
            Case c;
            SetOp(c, kTools[0], te);
            c.op->SurepXY = xy;
            c.op->SurepZ = z;
            c.op->SurepPlonge = 0.1;
            const auto g = Geom(face ? 113 : 112, f.kind, 0, f.recs);
            ClassTraj traj;
            if (strategy == 0) {
              if (face) traj.TPocherF(*c.op, g, *c.out);
              else traj.TPocherR(*c.op, g, *c.out);
            } else {
              if (face) traj.TDefoncerF(*c.op, g, *c.out);
              else traj.TDefoncerR(*c.op, g, *c.out);
            }
            ASSERT_EQ(c.op->Etat, 0) << Dump(*c.op->colTrajet);
            ExpectClear(c.op->colTrajet, f, 0.0001);
            ExpectSound(*c.op);
            ExpectClear(c.op->colTrajet2, f, 0.0001);
          }
}

}  // namespace
