// Shape recognition on a plate 0.3 x 0.3 x 0.02 m with 100 counterbored holes and a pocket
// whose outline carries 50 notches (about 500 faces), placed in an assembly by a quarter turn.
// Targets: AnalyseTrou under 10 ms; AnalyseFond and AnalyseParois on the pocket under 200 ms.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopTools_ListOfShape.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>
#include <unistd.h>

#include <filesystem>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "recognition/Global.h"
#include "runtime/msgbox.h"

namespace {

// Pocket: x 0.02-0.28, y 0.2-0.28, floor at z 0.01; 25 notches 4 x 4 mm on each long side.
TopoDS_Shape Poche() {
  BRepBuilderAPI_MakePolygon p;
  const double z = 0.01;
  p.Add(gp_Pnt(0.02, 0.2, z));
  for (int k = 0; k < 25; ++k) {
    const double x = 0.03 + 0.01 * k;
    p.Add(gp_Pnt(x, 0.2, z));
    p.Add(gp_Pnt(x, 0.196, z));
    p.Add(gp_Pnt(x + 0.004, 0.196, z));
    p.Add(gp_Pnt(x + 0.004, 0.2, z));
  }
  p.Add(gp_Pnt(0.28, 0.2, z));
  p.Add(gp_Pnt(0.28, 0.28, z));
  for (int k = 24; k >= 0; --k) {
    const double x = 0.03 + 0.01 * k;
    p.Add(gp_Pnt(x + 0.004, 0.28, z));
    p.Add(gp_Pnt(x + 0.004, 0.284, z));
    p.Add(gp_Pnt(x, 0.284, z));
    p.Add(gp_Pnt(x, 0.28, z));
  }
  p.Add(gp_Pnt(0.02, 0.28, z));
  p.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire(), true).Face(), gp_Vec(0, 0, 0.02)).Shape();
}

struct Plaque {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::Component> comp;
  int faces = 0;

  Plaque() {
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.3, 0.3, 0.02).Shape());
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        const double x = 0.02 + 0.026 * i, y = 0.02 + 0.017 * j;
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.014), gp_Dir(0, 0, 1)), 0.0055, 0.01).Shape());
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.01), gp_Dir(0, 0, 1)), 0.0033, 0.04).Shape());
      }
    tools.Append(Poche());
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    const auto dir = std::filesystem::temp_directory_path() / ("recognition_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plaque.sldprt").string();
    part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())), "Plaque");
    part->SaveAs2(path, 0, false, true);
    auto assembly = app.NewAssembly();
    comp = assembly->AddComponents({path}, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0}).at(0);
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) ++faces;
    std::filesystem::remove_all(dir);
  }

  std::shared_ptr<cad::Face> FaceAt(double x, double y, double z) const {
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
    }
    return nullptr;
  }

  // A new selection: collections emptied, the component's transform.
  forme::RfFace Lit(const std::shared_ptr<cad::Face>& f) const {
    auto& g = forme::Global();
    g.ClearFaces();
    g.NumProfil = 1;
    g.PhaseSel = "F";
    g.XformComposant = comp->GetXform();
    auto r = forme::NewRfFace();
    r->LireFace(f, part, 1);
    r->idProfil = 1;
    return r;
  }
};

Plaque& LaPlaque() {
  static Plaque p;
  return p;
}

void BM_AnalyseTrou(benchmark::State& state) {
  auto& p = LaPlaque();
  rt::MsgBoxRecorder boxes;
  auto f = p.FaceAt(0.02 + 0.026 * 4 + 0.0055, 0.02 + 0.017 * 5, 0.017);
  for (auto _ : state) {
    auto r = p.Lit(f);
    if (forme::AnalyseTrou(r, p.part) != 6 || forme::Global().colTrous.Count() != 3) state.SkipWithError("hole");
  }
  state.counters["faces"] = p.faces;
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_AnalyseTrou)->Unit(benchmark::kMillisecond);

void BM_AnalyseFond(benchmark::State& state) {
  auto& p = LaPlaque();
  rt::MsgBoxRecorder boxes;
  auto f = p.FaceAt(0.15, 0.24, 0.01);
  for (auto _ : state) {
    auto r = p.Lit(f);
    if (forme::AnalyseFond(r, p.part, 1) != 3) state.SkipWithError("pocket");
  }
  state.counters["walls"] = static_cast<double>(forme::Global().colParois.Count());
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_AnalyseFond)->Unit(benchmark::kMillisecond);

void BM_AnalyseParois(benchmark::State& state) {
  auto& p = LaPlaque();
  rt::MsgBoxRecorder boxes;
  auto f = p.FaceAt(0.15, 0.28, 0.015);
  for (auto _ : state) {
    auto r = p.Lit(f);
    if (forme::AnalyseParois(r, p.part) != 1) state.SkipWithError("walls");
  }
  state.counters["walls"] = static_cast<double>(forme::Global().colParoisContour.Count());
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_AnalyseParois)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
