// One rebuild of the machining tree (walk of the document, records, items) for 200 tools,
// 5,000 operations and 2,000 machining entities in one phase; the target is under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "model/modele.h"
#include "treeview/CorvaneTreeView.h"

namespace {

std::shared_ptr<ModeleDocument> BigDocument() {
  auto d = std::make_shared<ModeleDocument>();
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->DesignPhase = "Fraisage";
  ph->TypePhase = "F";
  d->Phases->Add(ph);
  d->NumPhaseCour = 1;
  auto o = std::make_shared<ModeleOrigine>();
  o->NumPhase = 1;
  o->NumOrigine = 1;
  o->Nom = "G54";
  d->Origines->Add(o);
  d->NumOrigineCour = 1;
  for (int t = 1; t <= 200; ++t) {
    auto tool = std::make_shared<ModeleOutil>();
    tool->NumPhase = 1;
    tool->IdOutil = t;
    tool->NumOutil = static_cast<short>(t);
    tool->NumOrdre = 201 - t;  // reversed: every insertion walks the list
    tool->Designation = "FRAISE D" + std::to_string(t);
    d->Outils->Add(tool);
  }
  for (int e = 1; e <= 2000; ++e) {
    auto ent = std::make_shared<ModeleEntite>();
    ent->NumPhase = 1;
    ent->IDEU = e;
    ent->NomEU = "ENTITE " + std::to_string(e);
    d->Entites->Add(ent);
  }
  for (int k = 1; k <= 5000; ++k) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = k;
    op->NumOutil = 1 + (k * 7) % 200;
    op->OrdreOutil = 1000 - k % 1000;
    op->NumOrigine = 1;
    op->IDEU = 1 + k % 2000;
    op->NomOper = "CONTOURNAGE";
    op->NomEU = "ENTITE " + std::to_string(op->IDEU);
    d->Operations->Add(op);
  }
  return d;
}

void BM_TreeRebuild(benchmark::State& state) {
  auto doc = BigDocument();
  treeview::CorvaneTreeView tree;
  tree.Model(doc);
  for (auto _ : state) {
    tree.OnChange();
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
