// A floor picked on a shared part and its operations accepted as proposed, in ardel's scripted
// session as a user does it: the CPU the acceptance takes (the part's maps made inside it), read
// as the session's CPU less that of the same session stopped before the pick (the part inserted,
// the origin typed, the phase made, the part placed). Each case runs once per repetition; the
// time reported is CPU seconds (user and system, the helper threads of the meshing counted).
// Cases: NIST CTC 02's cavity floor without stock and under a 2 mm block, FTC 07's cavity floor,
// CTC 05's open floor beside the column. A part not found in the shared parts is skipped.
// ARDEL_BENCH_DIST, when set, names another installed build (its bin/ardel) to measure instead,
// so that two builds are compared on the same machine.
// The part's map alone (BM_Carte): the part as the session places it, read back from the assembly
// the session saves, its map made from scratch in this process; the CPU it takes, and the map's
// digest (its nodes, walls and steep facets) as the label, so that two builds are seen to make
// the same map of the same solid. The solid read back is not always the very one the session
// holds (CTC 02's map here differs from the session's own by a few facets): the digest compares
// builds, not the bench with the session.
#include <benchmark/benchmark.h>
#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTournage.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Cas {
  const char* fichier;
  double x, y, z;     // the floor picked, mm in the part's frame
  double origine[6];  // the origin typed: x, y, z (mm), A, B, C (degrees)
  bool bloc;          // a block 2 mm over the part declared
};

std::string Num(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s.precision(10);
  s << v;
  return s.str();
}

// The session up to the part placed (and its block), then, with `choix`, the floor picked and the
// proposal accepted.
std::string Session(const Cas& c, bool choix) {
  const std::string comp = fs::path(c.fichier).stem().string() + "-1";
  std::ostringstream s;
  s << "new assembly\ninsert component " << c.fichier << "\nname face " << comp << " " << Num(c.x / 1000) << " "
    << Num(c.y / 1000) << " " << Num(c.z / 1000) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(c.origine[0]) << " tbY=" << Num(c.origine[1]) << " tbZ=" << Num(c.origine[2])
    << " tbA=" << Num(c.origine[3]) << " tbB=" << Num(c.origine[4]) << " tbC=" << Num(c.origine[5])
    << " button bOK\ninsert coordsys\nsave as essai.SLDASM\ndialog button bPhase_0 button bOK\n"
    << "command Gestion des Phases\nselect coordsys G54\nselect component " << comp << " append\n"
    << "dialog button bOK\ncommand Mise en place des composants\n";
  if (c.bloc)
    s << "dialog SSTab1=BRUT listComp1=" << comp
      << " button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 tbSurepZm=2 tbSurepZp=2 button bOK\n"
      << "command Gestion des Phases\n";
  if (choix) s << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n";
  return s.str();
}

// The CPU seconds of ardel run on the session in a fresh folder; negative when it failed. The
// folder is removed after unless `garder` names where it is to be kept.
double Cpu(const fs::path& part, const std::string& session, fs::path* garder = nullptr) {
  const fs::path dir = fs::temp_directory_path() / ("acceptance_bench " + std::to_string(getpid()));
  if (garder) *garder = dir;
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy_file(part, dir / part.filename());
  std::ofstream(dir / "session.txt", std::ios::binary) << session;
  const char* autre = std::getenv("ARDEL_BENCH_DIST");
  const std::string dist = autre ? autre : ARDEL_DIST_DIR;
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "ARDEL_DIR_INSTALL=" + dist + "/",
                                  "XDG_CONFIG_HOME=" + (dir / "config").string()};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("ARDEL_DIR_INSTALL=", 0) && v.rfind("XDG_CONFIG_HOME=", 0))
      env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string prog = autre ? dist + "/bin/ardel" : std::string(ARDEL_PROGRAM), s = (dir / "session.txt").string(), l = (dir / "session.log").string();
  std::string a1 = "--session", a2 = "--log";
  char* argv[] = {prog.data(), a1.data(), s.data(), a2.data(), l.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const fs::path ici = fs::current_path();
  fs::current_path(dir);
  pid_t pid = 0;
  const int lance = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data());
  fs::current_path(ici);
  posix_spawn_file_actions_destroy(&actions);
  double cpu = -1;
  int status = 0;
  rusage ru{};
  if (lance == 0 && wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  else
    std::fprintf(stderr, "%s: spawn %d, status %d\n%s\n", prog.c_str(), lance, status,
                 [&] {
                   std::ifstream f(dir / "session.log");
                   return std::string(std::istreambuf_iterator<char>(f), {});
                 }().c_str());
  if (!garder) fs::remove_all(dir);
  return cpu;
}

// The shared part the case names, in the first folder above the sources that holds it.
fs::path PiecePartagee(const Cas& c) {
  for (fs::path d = fs::absolute(ARDEL_SOURCE_DIR); d.has_relative_path(); d = d.parent_path())
    if (fs::exists(d / "shared" / "parts" / c.fichier)) return d / "shared" / "parts" / c.fichier;
  return {};
}

double CpuDuProcessus() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

void BM_Acceptation(benchmark::State& state, Cas c) {
  const fs::path part = PiecePartagee(c);
  if (part.empty()) {
    state.SkipWithError("shared part not found");
    return;
  }
  for (auto _ : state) {
    const double avant = Cpu(part, Session(c, false));
    const double tout = Cpu(part, Session(c, true));
    if (avant < 0 || tout < 0) {
      state.SkipWithError("the session failed");
      return;
    }
    state.SetIterationTime(tout - avant);
    state.counters["session_cpu_s"] = tout;
  }
}

const Cas kCtc02{"ctc02.stp", 0, 390, -290, {-225.015, 0, 0, 0, 0, 0}, false};
const Cas kCtc02Bloc{"ctc02.stp", 0, 390, -290, {-225.015, 0, 0, 0, 0, 0}, true};
const Cas kFtc07{"ftc07.stp", 0, -115.57, 0, {-152.859, 12.7, -111.353, -90, 0, 0}, false};
const Cas kCtc05{"ctc05.stp", -26.67, 31.7515, 279.4, {-263.525, 76.2, 25.4, 0, 0, 0}, false};

BENCHMARK_CAPTURE(BM_Acceptation, Ctc02Cavite, kCtc02)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Acceptation, Ctc02CaviteSousBloc, kCtc02Bloc)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Acceptation, Ftc07Cavite, kFtc07)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Acceptation, Ctc05Palier, kCtc05)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_Carte(benchmark::State& state, Cas c) {
  const fs::path part = PiecePartagee(c);
  if (part.empty()) {
    state.SkipWithError("shared part not found");
    return;
  }
  fs::path dir;
  if (Cpu(part, Session(c, false) + "save\n", &dir) < 0) {
    fs::remove_all(dir);
    state.SkipWithError("the session failed");
    return;
  }
  TopoDS_Shape forme;
  std::vector<double> placement;
  {
    cad::Application cao;
    int erreurs = 0;
    const auto ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        cao.OpenDoc3((dir / "essai.SLDASM").string(), 2, true, false, false, true, erreurs));
    if (!gouge::SolideDuComposant(ensemble, fs::path(c.fichier).stem().string() + "-1", forme, placement)) {
      fs::remove_all(dir);
      state.SkipWithError("the part is not in the saved assembly");
      return;
    }
  }
  fs::remove_all(dir);
  std::uint64_t empreinte = 0;
  for (auto _ : state) {
    // Its faces keep the mesh the last map made: each map here is made from scratch, as for the
    // part just inserted.
    BRepTools::Clean(forme);
    const double avant = CpuDuProcessus();
    const auto carte = gouge::CartePiece::DepuisSolide(forme, placement);
    state.SetIterationTime(CpuDuProcessus() - avant);
    empreinte = carte->Empreinte();
  }
  char texte[32];
  std::snprintf(texte, sizeof texte, "%016llx", static_cast<unsigned long long>(empreinte));
  state.SetLabel(texte);
}

BENCHMARK_CAPTURE(BM_Carte, Ctc02, kCtc02)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Carte, Ftc07, kFtc07)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Carte, Ctc05, kCtc05)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
