// The held tool under a declared block, as a deep cavity's floor meets it: a block 684 x 864
// (the stock 2 mm over a tub 680 x 860) cleared by a Ø12 flat end, level after level 24 mm apart
// down to Z -120, each level 25 mm narrower on every side than the one above (the band a holder
// leaves along the walls), each cut made at once as the held reach makes them; then the top of
// the stock under a holder of Ø63 asked at 2,000 points along the band's edge at the lowest
// level. And an operation's toolpath of many records emptied before it is computed again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "toolpath/dispatch.h"

namespace {

gouge::FormeOutil Plat(double rayon) {
  gouge::FormeOutil f;
  f.rayon = rayon;
  return f;
}

const gouge::CarteBrut& BlocTaille() {
  static const gouge::CarteBrut bloc = [] {
    gouge::CarteBrut b = gouge::CarteBrut::Bloc(0, 0, 684, 864, 2);
    const gouge::FormeOutil fraise = Plat(6);
    for (int n = 0; n < 6; ++n) {
      const double z = -24.0 * n, marge = 40 + 25.0 * n;
      // Lines along X 7.2 mm apart over the level's clearing.
      for (double y = marge; y <= 864 - marge; y += 7.2) {
        nc::MouvementCN m;
        m.x0 = marge, m.y0 = y, m.z0 = z, m.x1 = 684 - marge, m.y1 = y, m.z1 = z;
        b.Abaisser(fraise, m);
      }
    }
    return b;
  }();
  return bloc;
}

void BM_DessusPorteOutil(benchmark::State& state) {
  const gouge::CarteBrut& bloc = BlocTaille();
  const gouge::FormeOutil porteOutil = Plat(31.5);
  for (auto _ : state) {
    double haut = 0;
    // Along the lowest level's edge, 30 mm inside the band left above it.
    for (int k = 0; k < 2000; ++k) haut += bloc.Dessus(porteOutil, 200 + 0.15 * k, 195, 0.01);
    benchmark::DoNotOptimize(haut);
  }
}
BENCHMARK(BM_DessusPorteOutil)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViderTrajet(benchmark::State& state) {
  ModeleOperation op;
  op.colTrajet = rt::NewValues();
  op.colTrajet2 = rt::NewValues();
  std::vector<double> v(static_cast<std::size_t>(state.range(0)), 1.0);
  for (auto _ : state) {
    state.PauseTiming();
    op.colTrajet->Clear();
    op.colTrajet->Append(v.data(), v.size());
    op.colTrajet2->Clear();
    op.colTrajet2->Append(v.data(), v.size());
    state.ResumeTiming();
    vektrajet::PreparerOperation(op);
  }
}
BENCHMARK(BM_ViderTrajet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
