// Milling strategies on the reference shapes: the 100 x 60 mm pocket with two round islands
// (10 mm tool, 50 % step-over, 5 levels) and a closed contour of 200 lines and arcs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/modele.h"
#include "runtime/values.h"
#include "toolpath/ClassTraj.h"

namespace {

using vektrajet::ClassTraj;

void Rec(rt::ValueCollection& c, double t, double x, double y, double cx = 0, double cy = 0) {
  for (double v : {t, x, y, 0.0, 0.0, cx, cy, 0.0}) c.Add(v);
}

// Rectangle 100 x 60 mm counter-clockwise, islands of radius 8 mm at (30, 30) and (70, 30)
// clockwise; metres.
rt::Values PocheIlots() {
  auto g = rt::NewValues();
  Rec(*g, -2, 0, 1);
  Rec(*g, 0, 0, 0);
  Rec(*g, 0, 0.1, 0);
  Rec(*g, 0, 0.1, 0.06);
  Rec(*g, 0, 0, 0.06);
  Rec(*g, 0, 0, 0);
  for (double cx : {0.03, 0.07}) {
    Rec(*g, -2, 0, 2);
    Rec(*g, -1, cx + 0.008, 0.03, cx, 0.03);
    Rec(*g, -1, cx - 0.008, 0.03, cx, 0.03);
    Rec(*g, 0, cx + 0.008, 0.03);
  }
  return g;
}

// A 100-sided polygon of radius 40 mm with every corner rounded by a 2 mm arc: 100 lines and
// 100 arcs, counter-clockwise.
rt::Values Contour200() {
  auto g = rt::NewValues();
  Rec(*g, -2, 0, 1);
  const int n = 100;
  const double R = 0.04, rf = 0.002;
  const double pi = 3.14159265358979;
  const double half = pi / n;  // half the angle between corners
  // Corner k at angle 2 pi k / n; its fillet centre lies on the bisector, rf / sin of the
  // half interior angle inside the corner.
  const double inset = rf / std::cos(half);
  double x0 = 0, y0 = 0;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * k / n;
    const double cx = (R - inset) * std::cos(a), cy = (R - inset) * std::sin(a);
    const double a1 = a - half, a2 = a + half;  // normals of the two sides
    const double px = cx + rf * std::cos(a1), py = cy + rf * std::sin(a1);
    const double qx = cx + rf * std::cos(a2), qy = cy + rf * std::sin(a2);
    if (k == 0) {
      x0 = px;
      y0 = py;
    }
    Rec(*g, 1, px, py, cx, cy);
    Rec(*g, 0, qx, qy);
  }
  Rec(*g, 0, x0, y0);
  return g;
}

void BM_PocherIlots(benchmark::State& state) {
  const auto geom = PocheIlots();
  for (auto _ : state) {
    ModeleOperation op;
    op.Typoper = 20;
    op.Profondeur = 10;
    op.Passe = 2;
    op.GardeZ = 2;
    op.Pas = 50;
    ClassTraj t;
    t.Pocher(op, geom, 10, 3);
    if (op.Etat != 0) state.SkipWithError("Pocher failed");
    benchmark::DoNotOptimize(op.colTrajet->Count());
  }
}
BENCHMARK(BM_PocherIlots)->Unit(benchmark::kMillisecond);

void BM_Contourner200(benchmark::State& state) {
  const auto geom = Contour200();
  ModeleOutil out;
  out.Diametre = 10;
  for (auto _ : state) {
    ModeleOperation op;
    op.Typoper = 15;
    op.Profondeur = 10;
    op.Passe = 10;
    op.GardeZ = 2;
    op.Deport = 1;
    op.GardeAccoste = 2;
    op.GardeDegage = 2;
    ClassTraj t;
    auto g = std::make_shared<rt::ValueCollection>(*geom);
    t.Contourner(op, g, out);
    if (op.Etat != 0) state.SkipWithError("Contourner failed");
    benchmark::DoNotOptimize(op.colTrajet2->Count());
  }
}
BENCHMARK(BM_Contourner200)->Unit(benchmark::kMillisecond);

// A boss's wall picked alone on a base plate 559 mm long: the outside contour's roughing of a
// convex cylinder R152.4, 88.9 high, with the template's Ø10 (0.3 on the wall, 18 levels of
// 5 mm at most, tangent leads of 8 mm), as the operation dialog computes it.
void BM_ContournerBossage(benchmark::State& state) {
  auto geom = rt::NewValues();
  for (double v : {-2.0, 1.0, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0}) geom->Add(v);
  Rec(*geom, -1, 0.4319, 0.178, 0.2795, 0.178);
  Rec(*geom, 0, 0.4319, 0.178);
  for (long i = 12; i <= geom->Count(); i += 8) geom->Set(i, -0.09525);
  ModeleOutil out;
  out.Diametre = 10;
  for (auto _ : state) {
    ModeleOperation op;
    op.Typoper = 15;
    op.Profondeur = 88.9;
    op.Passe = 5;
    op.SurepXY = 0.3;
    op.GardeZ = 2;
    op.Deport = -1;
    op.GardeAccoste = 8;
    op.GardeDegage = 8;
    ClassTraj t;
    auto g = std::make_shared<rt::ValueCollection>(*geom);
    t.Contourner(op, g, out);
    if (op.Etat != 0) state.SkipWithError("Contourner failed");
    benchmark::DoNotOptimize(op.colTrajet2->Count());
  }
}
BENCHMARK(BM_ContournerBossage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
