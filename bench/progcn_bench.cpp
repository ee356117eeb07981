// The phase dialog with a long NC program: showing a phase whose NC file has 1,000,000 lines
// (read, converted, put into tbISO) and saving it unchanged (target: under 2 s and 1 s), and a
// key typed into it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "cad/cad.h"
#include "gui/program/FormProgCN.h"
#include "gui/program/NcTextView.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

namespace fs = std::filesystem;

namespace {
struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> m;
  std::shared_ptr<ModeleDocument> Model() const override { return m; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { m = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

struct Banc {
  fs::path dir = fs::temp_directory_path() / ("progcn_bench_" + std::to_string(getpid()));
  std::string cn;
  std::shared_ptr<AddIns> addins = std::make_shared<AddIns>();
  std::shared_ptr<cad::Application> app = std::make_shared<cad::Application>();
  Banc() {
    fs::create_directories(dir);
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", dir / "install", fs::copy_options::recursive);
    corvane::DirInstall = (dir / "install").string() + "/";
    cn = (dir / "long.cn").string();
    std::ofstream f(cn, std::ios::binary);
    for (int i = 0; i < 1000000; ++i) f << "N" << i << " G1 X" << (i % 500) << ".125 Y-" << (i % 300) << ".5 F600\r\n";
    app->NewAssembly();
    auto doc = std::make_shared<ModeleDocument>();
    auto ph = std::make_shared<ModelePhase>();
    ph->IDPhase = 1;
    ph->TypePhase = "F";
    ph->FichCN = cn;
    doc->Phases->Add(ph);
    doc->NumPhaseCour = 1;
    addins->ctx->m = doc;
  }
  ~Banc() { fs::remove_all(dir); }
};

Banc& LeBanc() {
  static Banc b;
  return b;
}

void BM_AfficheProgrammeLong(benchmark::State& state) {
  auto& b = LeBanc();
  rt::MsgBoxRecorder boites;
  for (auto _ : state) {
    progcn::DlgProgCN d;
    d.padin = b.addins;
    d.pap = b.app;
    d.nomfich = (b.dir / "Ens").string();
    d.Form_Load();
    d.Form_Activate();
    benchmark::DoNotOptimize(d.tbISO->LineCount());
  }
}
BENCHMARK(BM_AfficheProgrammeLong)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SauveProgrammeLong(benchmark::State& state) {
  auto& b = LeBanc();
  rt::MsgBoxRecorder boites;
  progcn::DlgProgCN d;
  d.padin = b.addins;
  d.pap = b.app;
  d.nomfich = (b.dir / "Ens").string();
  d.Form_Load();
  d.Form_Activate();
  for (auto _ : state) {
    d.ModifCN = true;
    d.bCNSauve_Click();
  }
}
BENCHMARK(BM_SauveProgrammeLong)->Unit(benchmark::kMillisecond)->Iterations(3);

// One character typed at the start of the long program: what each key of the user costs.
void BM_FrappeProgrammeLong(benchmark::State& state) {
  auto& b = LeBanc();
  rt::MsgBoxRecorder boites;
  progcn::DlgProgCN d;
  d.padin = b.addins;
  d.pap = b.app;
  d.nomfich = (b.dir / "Ens").string();
  d.Form_Load();
  d.Form_Activate();
  d.tbISO->SetCaretPosition(0);
  for (auto _ : state) d.tbISO->InsertText("N");
  benchmark::DoNotOptimize(d.ModifCN);
}
BENCHMARK(BM_FrappeProgrammeLong)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
