// The CAD host on a part of about 2,000 faces: a 0.5 m plate with a 26 x 26 grid of
// counterbored holes (three faces each). Targets: open under 0.5 s; a walk of every face,
// surface parameters, loop and edge (GetCurveParams2, GetTwoAdjacentFaces) under 0.3 s;
// 361 extreme-point directions under 0.3 s. A part whose feature tree holds a chain of 20,000
// sub-features, each under the one before: open and close under 0.5 s.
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

namespace {

// The plate's side is kGrid * kPitch, 26 x 0.019 = 0.494 m, and its 676 holes at three faces each
// plus six sides give 2,034 faces.
constexpr int kGrid = 26;
constexpr double kPitch = 0.019;

// Builds the plate once per process: the static path is empty only on the first call, and later
// calls return it at once. The folder carries the process id, so two runs at the same time don't
// share files.
std::string GridFile() {
  static std::string path;
  if (!path.empty()) return path;
  const auto dir = std::filesystem::temp_directory_path() / ("cad_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  path = (dir / "Grille.sldprt").string();
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), kGrid * kPitch, kGrid * kPitch, 0.02).Shape());
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      // Half a pitch centres each hole in its cell: the first is at 9.5 mm, which leaves 2.5 mm
      // between the 7 mm counterbore radius and the plate's edge.
      const double x = (i + 0.5) * kPitch, y = (j + 0.5) * kPitch;
      // Runs from z -0.006 to 0.004, past the top face at z 0, so that no tool face lies in the
      // plate's own face; the through hole below likewise overshoots both sides, from -0.03 to
      // 0.01.
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.006), gp_Dir(0, 0, 1)), 0.007, 0.01).Shape());
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.03), gp_Dir(0, 0, 1)), 0.0045, 0.04).Shape());
    }
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.SetRunParallel(false);
  cut.Build();
  cad::Application app;
  auto part = app.NewPart();
  part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())), "Grille");
  part->SaveAs2(path, 0, false, true);
  return path;
}

// The sample plate with 20,000 sub-features chained under its last feature.
std::string ChainFile() {
  static std::string path;
  if (!path.empty()) return path;
  const auto dir = std::filesystem::temp_directory_path() / ("cad_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  path = (dir / "Chaine.sldprt").string();
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  cad::Feature* parent = part->features_.back().get();
  for (int i = 1; i <= 20000; ++i) {
    auto f = std::make_shared<cad::Feature>(part.get(), "F" + std::to_string(i), "Chaine");
    f->parent_ = parent;
    parent->subs_.push_back(f);
    // Going down one level each time makes a chain, not a flat list: F1 hangs under the plate's
    // last feature, F2 under F1, and F20000 is 20,000 levels down.
    parent = f.get();
  }
  part->SaveAs2(path, 0, false, true);
  return path;
}

// Holds a part opened before the timed loop. Members are destroyed in reverse order, so app must
// stay declared before part for the host to outlive this reference to its document.
struct Opened {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  Opened() {
    int errors = 0;
    part = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(GridFile(), 1, false, false, false, true, errors));
  }
};

void BM_Open(benchmark::State& state) {
  const std::string path = GridFile();
  for (auto _ : state) {
    // The host is local to the iteration, so releasing the document and then the host is timed
    // along with the opening.
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(path, 1, false, false, false, true, errors);
    benchmark::DoNotOptimize(d);
    if (!d) state.SkipWithError("open failed");
  }
}

void BM_OpenDeepChain(benchmark::State& state) {
  const std::string path = ChainFile();
  for (auto _ : state) {
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(path, 1, false, false, false, true, errors);
    if (!d) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(d);
  }
}

void BM_Walk(benchmark::State& state) {
  Opened o;
  int faces = 0;
  for (auto _ : state) {
    double sum = 0;
    // Reset on each pass, so that the counter reports the faces of one walk and not their total
    // over the iterations.
    faces = 0;
    for (auto f = o.part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      ++faces;
      auto s = f->GetSurface();
      if (s->IsPlane()) sum += s->PlaneParams()[5];
      else if (s->IsCylinder()) sum += s->CylinderParams()[6];
      sum += f->FaceInSurfaceSense();
      for (auto l = f->GetFirstLoop(); l; l = l->GetNext()) {
        sum += l->IsOuter();
        // An edge is queried from each loop that lists it, so one shared by two faces is counted
        // from both sides.
        for (const auto& e : l->GetEdges()) {
          sum += e->GetCurveParams2()[6];
          sum += e->GetTwoAdjacentFaces().size();
          sum += e->EdgeInFaceSense(f);
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["faces"] = faces;
}

void BM_ExtremePoints(benchmark::State& state) {
  Opened o;
  auto body = o.part->body();
  for (auto _ : state) {
    double best = 0;
    // Both ends are included: 361 directions half a degree apart over half a turn, with i = 90
    // pointing at 45 degrees and i = 180 along +Y.
    for (int i = 0; i <= 360; ++i) {
      const double t = i * 3.14159265358979 / 360;
      double x, y, z;
      if (!body->GetExtremePoint(std::cos(t), std::sin(t), 0, x, y, z)) break;
      best = std::max(best, std::hypot(x, y));
    }
    benchmark::DoNotOptimize(best);
  }
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDeepChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtremePoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing at exit.
  if (!GridFile().empty()) std::filesystem::remove_all(std::filesystem::path(GridFile()).parent_path(), ec);
  return 0;
}
