// CAD host drawings on an A3 sheet holding 2,000 notes and a top view of a 0.49 m plate with a
// 35 x 35 grid of counterbored holes (about 5,000 model edges). Targets: the view's lines
// computed under 1 s, the part's mesh made anew each time; a click's hit test under 2 ms; the
// sheet as SVG and as a 150 dpi PNG together under 1 s.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <TopTools_ListOfShape.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "cad/drawing_internal.h"
#include "cad/render/sheet_render.h"

namespace {

constexpr int kGrid = 35;
constexpr double kPitch = 0.014;

struct Sheet {
  cad::Application app;
  std::shared_ptr<cad::DrawingDoc> dwg;
  std::filesystem::path dir;
  size_t edges = 0;
  Sheet() {
    dir = std::filesystem::temp_directory_path() / ("cad_drawing_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), kGrid * kPitch, kGrid * kPitch, 0.02).Shape());
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        const double x = (i + 0.5) * kPitch, y = (j + 0.5) * kPitch;
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.006), gp_Dir(0, 0, 1)), 0.005, 0.01).Shape());
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.03), gp_Dir(0, 0, 1)), 0.003, 0.04).Shape());
      }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.SetRunParallel(false);
    cut.Build();
    auto part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())), "Grille");
    const std::string path = (dir / "Grille.sldprt").string();
    part->SaveAs2(path, 0, false, true);
    dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 8, 0.42, 0.297));
    const auto t0 = std::chrono::steady_clock::now();
    dwg->CreateView(path, "top", 0.02, 0.03, 0.5, 0);
    const auto t1 = std::chrono::steady_clock::now();
    edges = dwg->sheets_[0]->views[0]->edges.size();
    std::fprintf(stderr, "view of %zu model edges computed in %.1f s\n", edges,
                 std::chrono::duration<double>(t1 - t0).count());
    for (int i = 0; i < 2000; ++i) {
      const double x = 0.28 + 0.12 * ((i * 37) % 100) / 100.0, y = 0.01 + 0.28 * (i % 50) / 50.0;
      dwg->CreateText2("Note " + std::to_string(i), x, y, 0, 0.0025, 0);
    }
  }
  ~Sheet() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Sheet& TheSheet() {
  static Sheet s;
  return s;
}

// The top view and an iso view of the plate computed again, from a part without a mesh.
void ViewOfPlate(benchmark::State& state, const char* orientation) {
  Sheet& s = TheSheet();
  auto view = s.dwg->sheets_[0]->views[0];
  const std::string kept = view->orientation;
  view->orientation = orientation;
  for (auto _ : state) {
    state.PauseTiming();
    BRepTools::Clean(view->bodies[0]->topo->shape);
    state.ResumeTiming();
    s.dwg->ComputeView(*view);
  }
  state.counters["lines"] = static_cast<double>(view->visible.size() + view->silhouettes.size());
  view->orientation = kept;
  s.dwg->ComputeView(*view);
}
void BM_TopViewOfPlate(benchmark::State& state) { ViewOfPlate(state, "top"); }
BENCHMARK(BM_TopViewOfPlate)->Unit(benchmark::kMillisecond);
void BM_IsoViewOfPlate(benchmark::State& state) { ViewOfPlate(state, "iso"); }
BENCHMARK(BM_IsoViewOfPlate)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
  Sheet& s = TheSheet();
  int i = 0;
  for (auto _ : state) {
    // Points over the whole sheet: on the view, on notes, on empty paper.
    const double x = 0.42 * ((i * 7919) % 1000) / 1000.0, y = 0.297 * ((i * 104729) % 997) / 997.0;
    benchmark::DoNotOptimize(s.dwg->HitTest(x, y, 0.0005));
    ++i;
  }
  state.counters["edges"] = static_cast<double>(s.edges);
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);

void BM_SvgAndPng(benchmark::State& state) {
  Sheet& s = TheSheet();
  const std::string png = (s.dir / "feuille.png").string();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cadrender::SheetSvg(*s.dwg).size());
    cadrender::SaveSheetPng(*s.dwg, -1, png, 150);
  }
}
BENCHMARK(BM_SvgAndPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
