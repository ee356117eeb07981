// Copying a pocket entity into the operation dialog (a double-click in the list of the entities
// already made): its roughing, its finishing contour and its pocket finishing copied onto the
// current pocket, each pocket cutter checked against it; target 0.1 s. The pockets: 60 x 40 mm;
// 400 x 250 mm with 40 notches 4 mm wide along its front; the three lines in a row that the
// copy's tests take as their geometry.
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>
#include <vector>
#include <memory>

#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

namespace {

using namespace oper;

void Rec(rt::ValueCollection& g, std::initializer_list<double> v) {
  for (double x : v) g.Add(x);
}

// A milling phase with cutters Ø4, Ø8, Ø12 and a pocket entity whose roughing (Ø12), contour
// (Ø4) and pocket finishing (Ø8) are copied; the current geometry pocket `poche`, its floor 8
// deep.
struct Copie {
  std::unique_ptr<DlgOperationForm> f = std::make_unique<DlgOperationForm>();
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();

  explicit Copie(int poche) {
    doc->NumPhaseCour = 1;
    for (int i = 1; i <= 3; ++i) {
      auto t = std::make_shared<ModeleOutil>();
      t->IdOutil = i;
      t->NumOutil = i;
      t->NumPhase = 1;
      t->FamilOutil = "FR";
      t->Diametre = 4 * i;
      t->Designation = "Outil " + std::to_string(i);
      doc->Outils->Add(t);
      f->colOutils->Add(EnregistrementOutil(*t, i, false));
      f->ListOut->addItem(QString::fromStdString(f->colOutils->Item(i).OutNom));
    }
    auto source = std::make_shared<ModeleEntite>();
    source->IDEU = 7;
    source->NomEU = "POCHE A";
    for (int id : {12, 38, 40}) source->colIDOper->Add(id);
    doc->Entites->Add(source);
    struct Op {
      int id, type, outil;
    };
    for (const Op& o : {Op{12, 20, 3}, Op{38, 22, 1}, Op{40, 21, 2}}) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = o.id;
      op->IDEU = 7;
      op->Typoper = o.type;
      op->NumOutil = o.outil;
      op->NomOper = "Op " + std::to_string(o.id);
      op->SurepXY = 0.3;
      op->Pas = 50;
      doc->Operations->Add(op);
    }
    f->doc = doc;
    f->TypePhase = "F";
    f->TypeEUCour = 3;
    f->IndexEUins = {1};
    f->ListEUins->addItem("POCHE A");
    auto& g = *doc->GeomCour;
    Rec(g, {-2, 3, poche == 2 ? 4.0 : 1.0, 0, 0, 0, 0, 0});
    std::vector<std::pair<double, double>> pts;
    if (poche == 0) {
      pts = {{0, 0}, {0.06, 0}, {0.06, 0.04}, {0, 0.04}, {0, 0}};
    } else if (poche == 1) {
      pts = {{0, 0}};
      for (int k = 0; k < 40; ++k) {
        const double x = 0.02 + 0.009 * k;
        pts.insert(pts.end(), {{x, 0}, {x, 0.006}, {x + 0.004, 0.006}, {x + 0.004, 0}});
      }
      pts.insert(pts.end(), {{0.4, 0}, {0.4, 0.25}, {0, 0.25}, {0, 0}});
    } else {
      pts = {{0, 0}, {0.01, 0}, {0.02, 0}};
    }
    for (const auto& [x, y] : pts) Rec(g, {0, x, y, -0.008, 0.008, 0, 0, 0});
  }
};

void BM_CopiePoche(benchmark::State& state) {
  Copie c(static_cast<int>(state.range(0)));
  rt::MsgBoxRecorder boxes;
  for (auto _ : state) {
    c.f->ChargementEU = true;
    c.f->CopieEU(0);
    c.f->ChargementEU = false;
    if (c.f->DocOper().Operations->Count() != 3) state.SkipWithError("copy");
  }
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_CopiePoche)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
