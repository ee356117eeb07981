// DiametreExtreme of the example shaft (720 directions about Z): under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"

namespace {

void BM_DiametreExtremeArbre(benchmark::State& state) {
  cad::Application app;
  int err = 0;
  const auto path = std::filesystem::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.SLDASM";
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(path.string(), 2, true, false, false, true, err));
  if (!a) {
    state.SkipWithError("example assembly not readable");
    return;
  }
  auto arbre = a->ComponentByPath("Arbre-1");
  double d = 0;
  for (auto _ : state) {
    d = corvane::DiametreExtreme(arbre);
    benchmark::DoNotOptimize(d);
  }
  state.counters["diametre_mm"] = d;
}
BENCHMARK(BM_DiametreExtremeArbre)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
