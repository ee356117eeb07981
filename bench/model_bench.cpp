// Sauver + Charger of a document of 200 operations holding 20,000 toolpath values each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "model/modele.h"

namespace {

constexpr int kOperations = 200;
constexpr int kValues = 20000;

void Fill(ModeleDocument& d) {
  for (int i = 0; i < kOperations; ++i) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = i + 1;
    op->NomOper = "Contournage " + std::to_string(i + 1);
    op->Passe = 2.5;
    for (int v = 0; v < kValues; ++v) op->colTrajet->Add(v * 1e-4 + i);
    d.Operations->Add(op);
  }
}

long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_SauverCharger(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / ("ardel_bench_" + std::to_string(::getpid()) + ".ardel");
  long base = 0;
  {
    ModeleDocument d;
    Fill(d);
    base = PeakKiB();
    for (auto _ : state) {
      d.Sauver(file.string());
      ModeleDocument e;
      e.Charger(file.string());
      benchmark::DoNotOptimize(e.Operations->Count());
    }
  }
  const double payloadMiB = kOperations * kValues * 8.0 / (1024 * 1024);
  state.counters["payload_MiB"] = payloadMiB;
  state.counters["peak_MiB"] = PeakKiB() / 1024.0;
  state.counters["peak_over_payload"] = PeakKiB() / 1024.0 / payloadMiB;
  state.counters["before_MiB"] = base / 1024.0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_SauverCharger)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
