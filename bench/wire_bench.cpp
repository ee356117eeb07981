// Offset engine timings, and the same offsets by Open CASCADE for comparison.

#include <benchmark/benchmark.h>

#include <cmath>

#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"
#include "wire_fixtures.h"
#ifdef WIRE_BENCH_OCCT
#include "occt_oracle.h"
#endif

using namespace wiretest;

namespace {

// A gear-like outline of 100 teeth: each tooth a line and an arc, 200 elements (metres).
std::vector<V> Gear() {
  std::vector<V> v;
  const int teeth = 100;
  const double R = 0.05, bump = 0.0008;
  for (int i = 0; i < teeth; ++i) {
    double a0 = 2 * kPi * i / teeth, a1 = 2 * kPi * (i + 0.5) / teeth, a2 = 2 * kPi * (i + 1) / teeth;
    double rr = R + ((i % 2) ? bump : -bump);
    // line from the rim point at a0 to the point at a1, then an arc about the centre to a2
    v.push_back({0, R * std::cos(a0), R * std::sin(a0)});
    v.push_back({1, rr * std::cos(a1), rr * std::sin(a1), 0, 0});
    (void)a2;
  }
  v.push_back(v.front());
  // The arcs run from radius rr at a1 to radius R at a2: give them the centre that makes both
  // ends equidistant (on the bisector of the chord).
  for (size_t i = 1; i + 1 < v.size(); i += 2) {
    double ax = v[i].x, ay = v[i].y, bx = v[i + 1].x, by = v[i + 1].y;
    double chord = std::hypot(bx - ax, by - ay), sweep = 0.3;
    double rad = chord / (2 * std::sin(sweep / 2)), h = std::sqrt(rad * rad - chord * chord / 4);
    double mx = (ax + bx) / 2, my = (ay + by) / 2, nx = -(by - ay) / chord, ny = (bx - ax) / chord;
    v[i].cx = mx + nx * h;
    v[i].cy = my + ny * h;
  }
  return v;
}

std::shared_ptr<LintraWire> Pocket() {
  return LoopWire({Rect(0, 0, 0.1, 0.06), Circle(0.03, 0.03, 0.008, false), Circle(0.07, 0.03, 0.008, false)});
}

// An open chain of 200 elements: a wave of lines and arcs.
std::shared_ptr<LintraWire> Wave() {
  std::vector<V> v;
  for (int i = 0; i < 100; ++i) {
    double x = i * 0.004;
    v.push_back({0, x, 0});
    v.push_back({(i % 2) ? 1 : -1, x + 0.002, 0, x + 0.003, 0});
  }
  v.push_back({0, 0.4, 0});
  return ChainWire(v);
}

void BM_OffsetClosed200(benchmark::State& st) {
  auto src = LoopWire({Gear()});
  LintraOffset eng;
  for (auto _ : st) {
    auto w = eng.Offset(src, 0.002, 0, 0);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_OffsetClosed200)->Unit(benchmark::kMillisecond);

// As the profile offset calls it: offset, clean, read back as records.
void BM_OffsetCleanReadClosed200(benchmark::State& st) {
  auto src = LoopWire({Gear()});
  LintraOffset eng;
  UtilGeom util;
  for (auto _ : st) {
    auto v = util.PointsDuWire(eng.Clean(eng.Offset(src, 0.002, 0, 0)));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_OffsetCleanReadClosed200)->Unit(benchmark::kMillisecond);

void BM_MultiOffsetPocket5Levels(benchmark::State& st) {
  auto src = Pocket();
  LintraOffset eng;
  UtilGeom util;
  for (auto _ : st)
    for (int level = 0; level < 5; ++level) {
      auto w = eng.MultiOffset(src, 0.010, 0, 50);
      benchmark::DoNotOptimize(util.PointsDuWire(w));
    }
}
BENCHMARK(BM_MultiOffsetPocket5Levels)->Unit(benchmark::kMillisecond);

void BM_OffsetOpen200(benchmark::State& st) {
  auto src = Wave();
  LintraOffset eng;
  for (auto _ : st) {
    auto w = eng.OffsetEx(src, 0.0005, 0, 3);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_OffsetOpen200)->Unit(benchmark::kMillisecond);

#ifdef WIRE_BENCH_OCCT
void BM_OcctOffsetClosed200(benchmark::State& st) {
  OcctOffsetRunner run(*LoopWire({Gear()}), 0.002);
  for (auto _ : st) benchmark::DoNotOptimize(run.Run());
}
BENCHMARK(BM_OcctOffsetClosed200)->Unit(benchmark::kMillisecond);

// The same clearing loops by successive Open CASCADE offsets of the pocket face.
void BM_OcctPocket5Levels(benchmark::State& st) {
  auto src = Pocket();
  std::vector<std::unique_ptr<OcctOffsetRunner>> runs;
  for (double d = 0.005; d < 0.03; d += 0.005) runs.push_back(std::make_unique<OcctOffsetRunner>(*src, d));
  for (auto _ : st)
    for (int level = 0; level < 5; ++level)
      for (auto& r : runs) benchmark::DoNotOptimize(r->Run());
}
BENCHMARK(BM_OcctPocket5Levels)->Unit(benchmark::kMillisecond);

void BM_OcctOffsetOpen200(benchmark::State& st) {
  OcctOpenOffsetRunner run(*Wave(), 0.0005);
  bool ok = run.Run();
  st.SetLabel(ok ? "done" : "failed");
  for (auto _ : st) benchmark::DoNotOptimize(run.Run());
}
BENCHMARK(BM_OcctOffsetOpen200)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
