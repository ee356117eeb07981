// STEP files opened through the translator run in a child process (start, reading, transfer,
// analytic conversion, result read back, documents made). Targets: a part of 2,001 faces (a plate
// with 665 counterbored holes) under 1 s; an assembly of 200 components under 3 s (its part saved beside it, every component placed).
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "cad/cad.h"
#include "cad/steprun/step_process.h"
#include "step_fixtures.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
  static const fs::path dir = [] {
    const auto d = fs::temp_directory_path() / ("step_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The build's translator, as the host installs it: each file's process started ahead, during the
// file before (the first file after this starts its own).
void InstallTranslator() {
  cad::SetStepTranslator(
      cad::ProcessStepTranslator(ARDEL_DIST_DIR "/bin/ardelstep", cad::kStepTranslatorTimeoutMs, true));
}

// One file opened as the host opens it, in a fresh folder each time (an assembly saves its part
// beside the file); the time taken, in seconds, from the opening to the document counted.
double OpenOnce(benchmark::State& state, const std::string& file, int type, size_t expected) {
  state.PauseTiming();
  const fs::path run = Folder() / ("run" + std::to_string(state.iterations()));
  fs::create_directories(run);
  fs::copy_file(Folder() / file, run / file, fs::copy_options::overwrite_existing);
  state.ResumeTiming();
  const auto start = std::chrono::steady_clock::now();
  cad::Application app;
  int errors = 0;
  auto d = app.OpenDoc3((run / file).string(), type, false, false, false, true, errors);
  if (!d) state.SkipWithError(app.LastError().c_str());
  size_t count = 0;
  if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(d)) count = a->AllComponents().size();
  if (auto p = std::dynamic_pointer_cast<cad::PartDoc>(d))
    for (auto f = p->body()->GetFirstFace(); f; f = f->GetNextFace()) ++count;
  if (count != expected) state.SkipWithError("wrong count");
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.PauseTiming();
  fs::remove_all(run);
  state.ResumeTiming();
  return took;
}

// Through the translator as the host installs it (the first iteration starts its own process).
void Open(benchmark::State& state, const std::string& file, int type, size_t expected) {
  InstallTranslator();
  for (auto _ : state) OpenOnce(state, file, type, expected);
}

void BM_StepPart2000Faces(benchmark::State& state) {
  static const int faces = stepfix::WriteManyFaces((Folder() / "faces.step").string(), 2000);
  Open(state, "faces.step", 1, static_cast<size_t>(faces));
}
BENCHMARK(BM_StepPart2000Faces)->Unit(benchmark::kMillisecond);

// The floor under the first: Open CASCADE's reading of the file's text into its entities, in
// process, which the translator cannot do without.
void BM_StepPart2000FacesParseAlone(benchmark::State& state) {
  static const int faces = stepfix::WriteManyFaces((Folder() / "faces.step").string(), 2000);
  (void)faces;
  STEPControl_Controller::Init();
  for (auto _ : state) {
    STEPControl_Reader r;
    benchmark::DoNotOptimize(r.ReadFile((Folder() / "faces.step").string().c_str()));
  }
}
BENCHMARK(BM_StepPart2000FacesParseAlone)->Unit(benchmark::kMillisecond);

// Open CASCADE's own reading and transfer of the same file, in process, with its default repair.
void BM_StepPart2000FacesReaderAlone(benchmark::State& state) {
  static const int faces = stepfix::WriteManyFaces((Folder() / "faces.step").string(), 2000);
  (void)faces;
  STEPControl_Controller::Init();
  for (auto _ : state) {
    STEPControl_Reader r;
    r.ReadFile((Folder() / "faces.step").string().c_str());
    r.TransferRoots();
    benchmark::DoNotOptimize(r.OneShape());
  }
}
BENCHMARK(BM_StepPart2000FacesReaderAlone)->Unit(benchmark::kMillisecond);

// A part of 313 faces from another CAD system, half its holes B-splines: inserted through the
// translator (reading, analytic conversion, faces merged), against Open CASCADE's plain reading
// and transfer of the same file. Target: the first within 1.5 times the second, in the
// benchmark's process (...ReaderAlone); the second is also timed in a child process started
// as the translator is (...InChild).
const std::string& MixedFile() {
  static const std::string name = "mixte.step";
  return name;
}
int MixedFaces() {
  static const int faces = stepfix::WriteMixedFaces((Folder() / MixedFile()).string(), 313);
  return faces;
}

// The faces the host shows once the part is inserted.
size_t MixedFacesInserted() {
  // Round faces come back as cylinders whatever they were written as; planes merge as before.
  static const size_t expected = [] {
    MixedFaces();
    InstallTranslator();
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3((Folder() / MixedFile()).string(), 1, false, false, false, true, errors);
    size_t n = 0;
    if (auto p = std::dynamic_pointer_cast<cad::PartDoc>(d))
      for (auto f = p->body()->GetFirstFace(); f; f = f->GetNextFace()) ++n;
    return n;
  }();
  return expected;
}

void BM_StepMixedPart313Faces(benchmark::State& state) {
  const size_t expected = MixedFacesInserted();
  state.counters["faces"] = MixedFaces();
  Open(state, MixedFile(), 1, expected);
}
BENCHMARK(BM_StepMixedPart313Faces)->Unit(benchmark::kMillisecond);

// Open CASCADE's plain reading and transfer of the mixed part, in this process, in metres as the
// translator and the child reader below read; the time taken, in seconds, not counting the
// freeing of what was read, which neither does.
double ReadAlone() {
  const auto start = std::chrono::steady_clock::now();
  auto r = std::make_unique<STEPControl_Reader>();
  r->ReadFile((Folder() / MixedFile()).string().c_str());
  r->TransferRoots();
  benchmark::DoNotOptimize(r->OneShape());
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.reset();
  return took;
}

// The reading in metres for the lifetime of a benchmark.
class InMetres {
public:
  InMetres() : unit_(Interface_Static::CVal("xstep.cascade.unit")) {
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
  }
  ~InMetres() { Interface_Static::SetCVal("xstep.cascade.unit", unit_.ToCString()); }

private:
  const TCollection_AsciiString unit_;
};

void BM_StepMixedPart313FacesReaderAlone(benchmark::State& state) {
  MixedFaces();
  STEPControl_Controller::Init();
  const InMetres metres;
  for (auto _ : state) state.SetIterationTime(ReadAlone());
}
BENCHMARK(BM_StepMixedPart313FacesReaderAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The insertion and the plain reading in turn, in each iteration: both timed under the same load
// of the machine, which on a shared host changes from one run to the next. The time is the
// insertion's; "lecture_ms" the reading's, in this process. The target, the first within 1.5
// times the second: "rapport" compares their means, "rapport_median" their medians (which a few
// runs slowed by the host do not move), "rapport_meilleurs" the fastest of each.
void BM_StepMixedPart313FacesAgainstReading(benchmark::State& state) {
  const size_t expected = MixedFacesInserted();
  STEPControl_Controller::Init();
  InstallTranslator();
  const InMetres metres;
  std::vector<double> insertions, readings;
  for (auto _ : state) {
    readings.push_back(ReadAlone());
    insertions.push_back(OpenOnce(state, MixedFile(), 1, expected));
    state.SetIterationTime(insertions.back());
  }
  double inserted = 0, read = 0;
  for (double t : insertions) inserted += t;
  for (double t : readings) read += t;
  if (read > 0) {
    state.counters["lecture_ms"] = 1000 * read / static_cast<double>(readings.size());
    state.counters["rapport"] = inserted / read;
    state.counters["rapport_median"] = Median(insertions) / Median(readings);
    state.counters["rapport_meilleurs"] = *std::min_element(insertions.begin(), insertions.end()) /
                                          *std::min_element(readings.begin(), readings.end());
  }
}
BENCHMARK(BM_StepMixedPart313FacesAgainstReading)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same plain reading in a child process started as the translator is: like with like for
// the insertion, which pays a process start and ends without freeing what it read (the loop
// above frees its reader each time). The insertion also writes the part and reads it back.
void BM_StepMixedPart313FacesReaderAloneInChild(benchmark::State& state) {
  MixedFaces();
  const cad::StepTranslator read = cad::ProcessStepTranslator(ARDEL_BENCH_DIR "/step_plain_reader");
  for (auto _ : state) {
    std::string printed;
    const std::string failure = read((Folder() / MixedFile()).string(), Folder().string(), printed);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
}
BENCHMARK(BM_StepMixedPart313FacesReaderAloneInChild)->Unit(benchmark::kMillisecond);

void BM_StepAssembly200Components(benchmark::State& state) {
  static const bool made = (stepfix::WriteManyComponents((Folder() / "grille.step").string(), 200), true);
  (void)made;
  Open(state, "grille.step", 2, 200);
}
BENCHMARK(BM_StepAssembly200Components)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The files written for the runs go with them.
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
