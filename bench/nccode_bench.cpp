// Coding a milling phase whose operations hold 1,000,000 toolpath records in all, through the
// shipped ISO definition: the NC file and the time file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "runtime/msgbox.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<ModeleDocument> Document(long records, int operations) {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "F";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54";
  doc->Origines->Add(o);
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 1;
  t->NumOutil = 1;
  t->NumOrdre = 1;
  t->NumPhase = 1;
  t->Diametre = 10;
  t->Vc = 200;
  t->Vf = 800;
  doc->Outils->Add(t);
  const long parOperation = records / operations;
  for (int k = 0; k < operations; ++k) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = k + 1;
    op->NumOutil = 1;
    op->OrdreOutil = k + 1;
    op->Typoper = 10;
    op->NumOrigine = 1;
    op->Zsecu = 50;
    op->DegageZ = 1;
    op->SensRot = -1;
    op->Vc = 200;
    op->Vf = 800;
    auto& c = *op->colTrajet;
    double r[8] = {-2, 0, 0, 0, 0, 0, 0, 0};
    c.Append(r, 8);
    // A zigzag of straight moves and quarter arcs, 1 mm apart, at Z -2.
    for (long i = 1; i < parOperation; ++i) {
      const double x = (i % 200) * 0.001, y = (i / 200) * 0.001;
      const bool arc = i % 7 == 3;
      double p[8] = {arc ? 1.0 : 0.0, x, y, i == 1 ? 0.005 : -0.002, 0, x, y + 0.0005, -0.002};
      c.Append(p, 8);
    }
    doc->Operations->Add(op);
  }
  return doc;
}

void BM_CodageMillionRecords(benchmark::State& state) {
  rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return 1; });
  const auto dir = fs::temp_directory_path() / ("nccode_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "pp_F");
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_F/ISO_NGC.VekPPF", dir / "pp_F/ISO_NGC.VekPPF",
                fs::copy_options::overwrite_existing);
  auto doc = Document(1000000, 10);
  for (auto _ : state) {
    Codage c;
    c.chPP = dir.string() + "/";
    c.nompp = "ISO_NGC";
    c.fichCN = (dir / "BENCH.nc").string();
    c.NumProg = "1";
    c.doc = doc;
    const std::string chemin = c.Coder();
    if (chemin.empty()) state.SkipWithError("coding failed");
    benchmark::DoNotOptimize(chemin);
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(dir / "BENCH.ngc")) / 1e6;
  fs::remove_all(dir);
  rt::SetMsgBoxHandler({});
}
BENCHMARK(BM_CodageMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
