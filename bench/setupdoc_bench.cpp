// The setup-sheet writer on a large document: 20 phases of 10 tools, each tool with 5
// operations (1,000 in all), written with the phase layout in free flow into a new drawing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "cad/cad.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"
#include "setupdoc/sheets/ecriture.h"

namespace fs = std::filesystem;

namespace {

struct Banc {
  fs::path racine = fs::temp_directory_path() / ("mirel_bench_" + std::to_string(getpid()));
  Banc() {
    fs::remove_all(racine);
    fs::create_directories(racine / "Mirel");
    fs::create_directories(racine / "User" / "Mirel");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "data" / "User" / "Mirel"))
      fs::copy_file(e.path(), racine / "User" / "Mirel" / e.path().filename());
    // The phase layout in free flow: phases, tools and operations follow one another.
    const auto dat = racine / "User" / "Mirel" / "Mirel.dat";
    std::string texte = rt::ReadTextFile(dat);
    texte.replace(texte.find("NbItems=3"), 9, "NbItems=0");
    rt::WriteTextFile(dat, texte);
    ModeleDocument m;
    m.Piece = "Carter";
    int id = 0;
    for (int p = 1; p <= 20; ++p) {
      auto ph = std::make_shared<ModelePhase>();
      ph->NumPhase = p;
      ph->DesignPhase = "Phase " + std::to_string(p);
      ph->Tc = 3.5;
      m.Phases->Add(ph);
      for (int t = 1; t <= 10; ++t) {
        auto o = std::make_shared<ModeleOutil>();
        o->NumPhase = p;
        o->IdOutil = ++id;
        o->NumOrdre = 11 - t;  // out of order
        o->Designation = "Fraise " + std::to_string(id);
        o->Diametre = 10;
        o->Vc = 120;
        m.Outils->Add(o);
        for (int k = 1; k <= 5; ++k) {
          auto op = std::make_shared<ModeleOperation>();
          op->NumOutil = id;
          op->OrdreOutil = k;
          op->NomOper = "Contournage";
          op->NomEU = "Profil " + std::to_string(k);
          op->Vc = 150;
          op->Fb = 3000;
          m.Operations->Add(op);
        }
      }
    }
    m.Sauver((racine / "Mirel" / "MirelTemp.Vek").string());
  }
  ~Banc() { fs::remove_all(racine); }
};

void BM_EcrireDocumentFluxLibre(benchmark::State& state) {
  Banc banc;
  rt::MsgBoxRecorder boxes;
  size_t feuilles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cad::Application app;
    mirel::MirelEtat etat;
    etat.AppSW = &app;
    etat.DwgDoc = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
    etat.RepInstall = banc.racine.string() + "/";
    etat.RepProgramme = (banc.racine / "Mirel").string();
    state.ResumeTiming();
    const auto b = mirel::EcrireDocument(etat, "Gamme");
    if (!b.termine || boxes.Count() != 0) state.SkipWithError("the writing did not complete");
    feuilles = b.pages.size();
  }
  state.counters["feuilles"] = static_cast<double>(feuilles);
}
BENCHMARK(BM_EcrireDocumentFluxLibre)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
