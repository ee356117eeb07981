// ProPagAutreTrou on a plate 0.3 x 0.3 x 0.02 m with 100 counterbored holes, placed by a
// quarter turn about Z: the picked hole's 99 twins written nearest first. Target: under 1 s.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "runtime/msgbox.h"

namespace {

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

struct Plaque {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  std::vector<rt::Variant> trou;  // the picked hole's values, names taken out

  Plaque() {
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.3, 0.3, 0.02).Shape());
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        const double x = 0.02 + 0.026 * i, y = 0.02 + 0.017 * j;
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.014), gp_Dir(0, 0, 1)), 0.0055, 0.01).Shape());
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.01), gp_Dir(0, 0, 1)), 0.0033, 0.04).Shape());
      }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    const auto dir = std::filesystem::temp_directory_path() / ("propagation_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())), "Plaque");
    part->SaveAs2((dir / "plaque.sldprt").string(), 0, false, true);
    assembly = app.NewAssembly();
    assembly->SaveAs2((dir / "ens.SLDASM").string(), 0, false, true);
    comp = assembly->AddComponents({(dir / "plaque.sldprt").string()}, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0})
               .at(0);
    auto& d = *addIns->ctx->doc;
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    d.Phases->Add(ph);
    d.NumPhaseCour = 1;
    // The hole (4, 5) picked by its counterbore.
    auto& g = forme::Global();
    g.ClearFaces();
    g.PhaseSel = "F";
    g.XformComposant = comp->GetXform();
    const double px = 0.02 + 0.026 * 4 + 0.0055, py = 0.02 + 0.017 * 5, pz = 0.017;
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(px, py, pz);
      if (q.size() < 3 || std::hypot(q[0] - px, q[1] - py, q[2] - pz) > 1e-7) continue;
      auto r = forme::NewRfFace();
      r->LireFace(f, part, 1);
      forme::AnalyseTrou(r, part);
      break;
    }
    for (auto& t : g.coltrou) t->Etat = 1;
    forme::ClasRfSel c;
    c.EcritureTrou(d, 6, false);
    for (long i = 1; i <= d.Geometrie->Count(); ++i)
      if (!d.Geometrie->IsText(i)) trou.push_back(d.Geometrie->ItemVariant(i));
    std::filesystem::remove_all(dir);
  }
};

void BM_ProPagAutreTrou(benchmark::State& state) {
  static Plaque p;
  rt::MsgBoxRecorder boxes;
  auto& g = *p.addIns->ctx->doc->Geometrie;
  long blocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.Clear();
    for (const auto& v : p.trou) g.AddVariant(v);
    state.ResumeTiming();
    forme::ClasRfSel c;
    c.NomComp = p.comp->Name();
    c.phase = "F";
    if (!c.ProPagAutreTrou(p.assembly, p.addIns)) state.SkipWithError("propagation");
  }
  for (long i = 1; i <= g.Count(); ++i) blocs += g.IsText(i) && (i == 1 || !g.IsText(i - 1));
  state.counters["holes"] = static_cast<double>(blocs);
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_ProPagAutreTrou)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
