// One frame of the host view, 1600 x 1000 pixels, offscreen, with 1,000,000 wire segments: a
// zigzag toolpath of 1,000 passes of 1,000 segments over a 120 x 80 mm plate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "host/Host.h"
#include "host/HostView.h"
#include "model/modele.h"
#include "wire/Lintra.h"

namespace {

std::vector<cad::ScenePolyline> Zigzag() {
  std::vector<cad::ScenePolyline> out(1000);
  for (int i = 0; i < 1000; ++i) {
    auto& pl = out[i];
    pl.colour = 0x0000FF;
    pl.points.reserve(1001 * 3);
    const double y = 0.08 * i / 1000.0;
    for (int k = 0; k <= 1000; ++k) pl.points.insert(pl.points.end(), {0.12 * k / 1000.0, y + (k % 2) * 5e-5, 0.0});
  }
  return out;
}

// Painting the scene: the polylines as the provider gives them.
void BM_FramePolylines(benchmark::State& state) {
  host::Host h;
  auto a = h.App()->NewAssembly();
  const auto lines = Zigzag();
  a->SetDisplayProvider([&lines] { return lines; });
  host::HostView v(h);
  v.SetOrientation(host::HostView::Orientation::Front);
  const QSize size(1600, 1000);
  v.Render(size);
  for (auto _ : state) benchmark::DoNotOptimize(v.Render(size));
  state.counters["segments"] = 1e6;
}
BENCHMARK(BM_FramePolylines)->Unit(benchmark::kMillisecond);

// The same frame from the CAM document's display list: 1,000 wires sampled, then painted.
void BM_FrameDisplayList(benchmark::State& state) {
  host::Host h;
  auto a = h.App()->NewAssembly();
  auto doc = std::make_shared<ModeleDocument>();
  for (int i = 0; i < 1000; ++i) {
    auto w = std::make_shared<LintraWire>();
    LintraCurve c;
    const double y = 0.08 * i / 1000.0;
    c.AddLine(lintra::XYZ{0, y, 0}, lintra::XYZ{0.12 / 1000, y + 5e-5, 0});
    for (int k = 2; k <= 1000; ++k) c.LineTo(lintra::XYZ{0.12 * k / 1000.0, y + (k % 2) * 5e-5, 0});
    w->Add(c);
    doc->colAffichage->Add(w);
  }
  a->SetDisplayProvider([doc] { return host::DisplayListPolylines(*doc); });
  host::HostView v(h);
  v.SetOrientation(host::HostView::Orientation::Front);
  const QSize size(1600, 1000);
  v.Render(size);
  for (auto _ : state) benchmark::DoNotOptimize(v.Render(size));
  state.counters["segments"] = 1e6;
}
BENCHMARK(BM_FrameDisplayList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
