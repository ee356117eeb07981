// The gouge check's cost. A plate of 2,000 faces (666 counterbored holes on a grid, three faces
// each, and its six sides), built with Open CASCADE: its height map made, then 100,000 moves of
// a Ø10 flat end mill checked against it, finishing each counterbore (Ø14, 5 deep) round its
// wall and over its floor. And the examples coded with and without the check, the check alone
// on their operations, and the map of their part made from scratch.
// The coding writes its programs in the temporary folder: run with TMPDIR on a memory file
// system (/dev/shm) so that disk writes stay out of the figures.
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "app/job.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/ControleCoupe.h"
#include "nccode/controle/ControleGouge.h"
#include "toolpath/ClassTraj.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCote = 26;          // holes per side: 676 holes, 2,034 faces
constexpr double kPasTrous = 19;   // mm

TopoDS_Shape Cylindre(double x, double y, double r, double z0, double z1) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z0), gp::DZ()), r, z1 - z0).Shape();
}

const TopoDS_Shape& Plaque() {
  static const TopoDS_Shape plaque = [] {
    const double cote = kPasTrous * kCote / 1000;
    TopTools_ListOfShape args, outils;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), cote, cote, 0.02).Shape());
    for (int k = 0; k < kCote * kCote; ++k) {
      const double x = kPasTrous * (k % kCote + 0.5) / 1000, y = kPasTrous * (k / kCote + 0.5) / 1000;
      outils.Append(Cylindre(x, y, 0.0045, -0.021, 0.001));
      outils.Append(Cylindre(x, y, 0.007, -0.005, 0.001));
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(outils);
    cut.Build();
    return cut.Shape();
  }();
  return plaque;
}

// Per hole: across and down at rapid, a feed down to the counterbore's floor at Z -5, seven
// turns of the tool's centre 2 mm off the axis (the Ø10 tool then touches the Ø14 wall), in
// arcs of 1/20 turn, and up: 148 moves a hole, 100,048 in all.
std::vector<nc::MouvementCN> Mouvements() {
  std::vector<nc::MouvementCN> m;
  double x = 0, y = 0, z = 20;
  auto va = [&](bool rapide, double x1, double y1, double z1) {
    nc::MouvementCN d;
    d.rapide = rapide;
    d.x0 = x, d.y0 = y, d.z0 = z, d.x1 = x1, d.y1 = y1, d.z1 = z1;
    m.push_back(d);
    x = x1, y = y1, z = z1;
  };
  for (int k = 0; k < kCote * kCote; ++k) {
    const double cx = kPasTrous * (k % kCote + 0.5), cy = kPasTrous * (k / kCote + 0.5);
    va(true, cx + 2, cy, 20);
    va(true, cx + 2, cy, 1);
    va(false, cx + 2, cy, -5);
    for (int i = 1; i <= 140; ++i) {
      const double a = 2 * kPi * i / 20;
      nc::MouvementCN d;
      d.x0 = x, d.y0 = y, d.z0 = z;
      d.x1 = cx + 2 * std::cos(a), d.y1 = cy + 2 * std::sin(a), d.z1 = -5;
      d.sens = 1, d.cx = cx, d.cy = cy;
      m.push_back(d);
      x = d.x1, y = d.y1;
    }
    va(false, x, y, 1);
    va(true, x, y, 20);
    while (m.size() % 148 != 0) va(true, x, y, 20);
  }
  return m;
}

gouge::FormeOutil Fraise() {
  gouge::FormeOutil f;
  f.rayon = 5;
  return f;
}

void BM_Carte2000Faces(benchmark::State& state) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(Plaque(), TopAbs_FACE, faces);
  for (auto _ : state) benchmark::DoNotOptimize(gouge::CartePiece::DepuisSolide(Plaque(), {}));
  state.counters["faces"] = faces.Extent();
}
BENCHMARK(BM_Carte2000Faces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Controle100000Mouvements(benchmark::State& state) {
  const auto carte = gouge::CartePiece::DepuisSolide(Plaque(), {});
  const auto m = Mouvements();
  for (auto _ : state) {
    const auto p = gouge::Verifier(*carte, Fraise(), m);
    if (p) state.SkipWithError("a sound program was refused");
  }
  state.counters["moves"] = static_cast<double>(m.size());
}
BENCHMARK(BM_Controle100000Mouvements)->Unit(benchmark::kMillisecond)->Iterations(3);

// A base plate 559 x 356 mm with a boss R152.4 standing 95.25 from it (its top edge chamfered
// 6.35 at 45°) and two pads 108 x 64, 6.35 high, running into the boss; metres.
const TopoDS_Shape& Socle() {
  static const TopoDS_Shape socle = [] {
    auto fuse = [](const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); };
    TopoDS_Shape s = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.1143), gp_Pnt(0.559, 0.356, -0.09525)).Shape();
    s = fuse(s, Cylindre(0.2795, 0.178, 0.1524, -0.09525, -0.00635));
    s = fuse(s, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0.2795, 0.178, -0.00635), gp::DZ()), 0.1524, 0.14605, 0.00635)
                    .Shape());
    s = fuse(s, BRepPrimAPI_MakeBox(gp_Pnt(0.051, 0.146, -0.09525), gp_Pnt(0.159, 0.21, -0.0889)).Shape());
    return fuse(s, BRepPrimAPI_MakeBox(gp_Pnt(0.4, 0.146, -0.09525), gp_Pnt(0.508, 0.21, -0.0889)).Shape());
  }();
  return socle;
}

// The boss's wall picked alone: the outside contour's roughing (the template's Ø10, 0.3 on the
// wall, 82.55 deep in levels of 5 mm, tangent leads of 8 mm, as proposed), computed, then held
// against the part by the check the operation dialog runs before anything is shown or coded.
// Arg 0: the strategy and the check; 1: the part's height map made first, as for a part met
// the first time.
void BM_BossageContourne(benchmark::State& state) {
  auto geom = rt::NewValues();
  for (double v : {-2.0, 1.0, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.4319, 0.178, -0.0889, 0.08255, 0.2795, 0.178,
                   -0.0889, 0.0, 0.4319, 0.178, -0.0889, 0.08255, 0.0, 0.0, 0.0})
    geom->Add(v);
  ModeleOutil out;
  out.Diametre = 10;
  std::shared_ptr<const gouge::CartePiece> carte;
  if (state.range(0) == 0) carte = gouge::CartePiece::DepuisSolide(Socle(), {});
  std::size_t mouvements = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) carte = gouge::CartePiece::DepuisSolide(Socle(), {});
    ModeleOperation op;
    op.Typoper = 15;
    op.Profondeur = 82.55;
    op.Passe = 5;
    op.SurepXY = 0.3;
    op.GardeZ = 2;
    op.Deport = -1;
    op.GardeAccoste = 8;
    op.GardeDegage = 8;
    vektrajet::ClassTraj t;
    t.Contourner(op, geom, out);
    if (op.Etat != 0) state.SkipWithError("the roughing was not computed");
    const auto m = nc::MouvementsCentre(*op.colTrajet2);
    mouvements = m.size();
    if (gouge::Verifier(*carte, Fraise(), m)) state.SkipWithError("a sound roughing was refused");
  }
  state.counters["moves"] = static_cast<double>(mouvements);
}
BENCHMARK(BM_BossageContourne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Coding in a benchmark: the post definitions of the build's installation folder (run from the
// build tree) unless ARDEL_DIR_INSTALL names one, every box answered, and a folder of the run's
// own for the programs.
fs::path PrepareCodage() {
  const char* installation = std::getenv("ARDEL_DIR_INSTALL");
  if (installation == nullptr || *installation == '\0') rt::SetDirInstall(ARDEL_DIST_DIR);
  rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return 1; });
  const auto dir = fs::temp_directory_path() / ("gouge_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// The examples as ./run codes them (toolpaths computed once before): without the check (0), with
// the check of each milling operation against the parts of the assembly beside each document,
// their maps made in the first iteration (1) or by an earlier program (2), or the moves recorded
// and handed to a check that judges nothing (3).
void BM_CodageExemples(benchmark::State& state) {
  const bool avecControle = state.range(0) != 0;
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  const fs::path dir = PrepareCodage();
  struct Exemple {
    std::shared_ptr<ModeleDocument> doc;
    std::string nom;
    std::shared_ptr<cad::AssemblyDoc> ensemble;
  };
  cad::Application cao;
  std::vector<Exemple> exemples;
  app::Messages messages;
  for (const char* nom : {"exemple", "exemple_tournage"}) {
    Exemple e;
    e.doc = std::make_shared<ModeleDocument>();
    e.doc->Charger((src / (std::string(nom) + ".Vek")).string());
    app::Recalculer(*e.doc, messages);
    e.nom = nom;
    int erreurs = 0;
    e.ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        cao.OpenDoc3((src / (std::string(nom) + ".SLDASM")).string(), 2, true, false, false, true, erreurs));
    exemples.push_back(e);
  }
  std::string chPP = rt::DirInstall();
  if (!chPP.empty() && chPP.back() != '/') chPP += '/';
  // Arg 2: the parts' maps already made by an earlier program of the session (they are kept
  // per part and placement), as when a phase is coded again.
  const bool chaud = state.range(0) == 2;
  for (int tour = chaud ? 0 : 1; tour <= 1; ++tour) {
  if (tour == 0) {
    for (const auto& e : exemples) {
      auto a = e.ensemble;
      gouge::ControleInstalle controle(gouge::ControleAssemblage([a] { return a; }));
      for (const auto& ph : *e.doc->Phases) {
        e.doc->NumPhaseCour = ph->NumPhase;
        Codage c;
        c.chPP = chPP;
        c.nompp = ph->TypePhase == "T" ? "TOUR_ISO" : "ISO_NGC";
        c.fichCN = (dir / (e.nom + std::to_string(ph->NumPhase) + ".nc")).string();
        c.NumProg = ph->NumProg;
        c.doc = e.doc;
        c.Coder();
      }
    }
    continue;
  }
  for (auto _ : state) {
    for (const auto& e : exemples) {
      std::optional<gouge::ControleInstalle> controle;
      if (avecControle) {
        auto a = e.ensemble;
        if (state.range(0) == 3) {
          // The moves recorded and handed over, nothing judged: what the recording costs.
          struct Rien : nc::ControleCoupe {
            std::optional<nc::Penetration> Controler(const ModeleDocument&, const ModeleOperation&,
                                                     const std::vector<nc::MouvementCN>&) override {
              return std::nullopt;
            }
          };
          controle.emplace(std::make_shared<Rien>());
        } else {
          controle.emplace(gouge::ControleAssemblage([a] { return a; }));
        }
      }
      // As the main job codes each phase, without its printing.
      for (const auto& ph : *e.doc->Phases) {
        e.doc->NumPhaseCour = ph->NumPhase;
        Codage c;
        c.chPP = chPP;
        c.nompp = ph->TypePhase == "T" ? "TOUR_ISO" : "ISO_NGC";
        c.fichCN = (dir / (e.nom + std::to_string(ph->NumPhase) + ".nc")).string();
        c.NumProg = ph->NumProg;
        c.doc = e.doc;
        if (c.Coder().empty()) state.SkipWithError("a phase was not coded");
      }
    }
  }
  }
  fs::remove_all(dir);
  rt::SetMsgBoxHandler({});
  rt::SetDirInstall({});
}
BENCHMARK(BM_CodageExemples)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);

// The turning example alone, as ./run codes it (toolpaths computed once before): without the check
// (0), with the turning check against the shaft's section and its bar, the section made by an
// earlier program (1, as when the phase is coded again), or made anew in each round from a fresh
// opening of the assembly, as for a part just opened or changed (2).
void BM_CodageTournage(benchmark::State& state) {
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  const fs::path dir = PrepareCodage();
  auto cao = std::make_unique<cad::Application>();
  app::Messages messages;
  auto doc = std::make_shared<ModeleDocument>();
  doc->Charger((src / "exemple_tournage.Vek").string());
  app::Recalculer(*doc, messages);
  int erreurs = 0;
  auto ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      cao->OpenDoc3((src / "exemple_tournage.SLDASM").string(), 2, true, false, false, true, erreurs));
  std::string chPP = rt::DirInstall();
  if (!chPP.empty() && chPP.back() != '/') chPP += '/';
  auto coder = [&] {
    for (const auto& ph : *doc->Phases) {
      doc->NumPhaseCour = ph->NumPhase;
      Codage c;
      c.chPP = chPP;
      c.nompp = ph->TypePhase == "T" ? "TOUR_ISO" : "ISO_NGC";
      c.fichCN = (dir / ("exemple_tournage" + std::to_string(ph->NumPhase) + ".nc")).string();
      c.NumProg = ph->NumProg;
      c.doc = doc;
      if (c.Coder().empty()) state.SkipWithError("a phase was not coded");
    }
  };
  std::optional<gouge::ControleInstalle> controle;
  if (state.range(0) != 0) controle.emplace(gouge::ControleAssemblage([&ensemble] { return ensemble; }));
  if (state.range(0) == 1) coder();  // the section made
  for (auto _ : state) {
    if (state.range(0) == 2) {
      // The assembly opened again: its parts are new shapes, whose section is made again.
      state.PauseTiming();
      ensemble.reset();
      cao = std::make_unique<cad::Application>();
      ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
          cao->OpenDoc3((src / "exemple_tournage.SLDASM").string(), 2, true, false, false, true, erreurs));
      state.ResumeTiming();
    }
    coder();
  }
  fs::remove_all(dir);
  rt::SetMsgBoxHandler({});
  rt::SetDirInstall({});
}
BENCHMARK(BM_CodageTournage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

// The examples coded as the main job codes them, from their files: each document read, its
// toolpaths computed and each phase coded, its program and time file written. Without the check
// (0) nothing else is needed; with it (1) the assembly beside a document is opened to find the
// parts when one of its milling operations is first checked, and each part's map is made from its
// solid (the assembly is opened again in each round). The time spent opening the assemblies and
// in the check itself (its maps included) is counted apart, so that what the check adds stands
// out of the job's own spread.
class Chronometre : public nc::ControleCoupe {
  // f's time added to the total.
  template <class F>
  auto Chrono(F f) {
    struct Fin {
      std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
      double& total;
      ~Fin() { total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); }
    } fin{std::chrono::steady_clock::now(), total_};
    return f();
  }

public:
  Chronometre(std::shared_ptr<nc::ControleCoupe> c, double& total) : c_(std::move(c)), total_(total) {}
  // Every hook the coder calls goes on to the check, timed: the stock map (DebutOperation makes
  // it, MouvementBrut lowers it and holds the rapids against it, PartRapide) as well as the part.
  void DebutProgramme(const ModeleDocument& doc) override {
    Chrono([&] { c_->DebutProgramme(doc); });
  }
  void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op) override {
    Chrono([&] { c_->DebutOperation(doc, op); });
  }
  std::optional<double> MouvementBrut(const nc::MouvementCN& m) override {
    return Chrono([&] { return c_->MouvementBrut(m); });
  }
  std::optional<double> PartRapide(const nc::MouvementCN& m) override {
    return Chrono([&] { return c_->PartRapide(m); });
  }
  std::optional<double> HauteurSurBrut() override {
    return Chrono([&] { return c_->HauteurSurBrut(); });
  }
  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& m) override {
    return Chrono([&] { return c_->Controler(doc, op, m); });
  }

private:
  std::shared_ptr<nc::ControleCoupe> c_;
  double& total_;
};

void BM_TacheExemples(benchmark::State& state) {
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  const fs::path dir = PrepareCodage();
  double controle = 0, ouverture = 0;
  for (auto _ : state) {
    app::Messages messages;
    for (const char* nom : {"exemple", "exemple_tournage"}) {
      auto d = std::make_shared<ModeleDocument>();
      d->Charger((src / (std::string(nom) + ".Vek")).string());
      app::Recalculer(*d, messages);
      cad::Application cao;
      std::optional<gouge::ControleInstalle> c;
      std::shared_ptr<cad::AssemblyDoc> ensemble;
      bool ouvert = false;
      if (state.range(0) != 0) {
        // As the job does it: the assembly opened when a milling operation is first checked.
        c.emplace(std::make_shared<Chronometre>(gouge::ControleAssemblage([&] {
                                                   if (!ouvert) {
                                                     ouvert = true;
                                                     const auto t0 = std::chrono::steady_clock::now();
                                                     int erreurs = 0;
                                                     ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(cao.OpenDoc3(
                                                         (src / (std::string(nom) + ".SLDASM")).string(), 2, true,
                                                         false, false, true, erreurs));
                                                     ouverture += std::chrono::duration<double, std::milli>(
                                                                      std::chrono::steady_clock::now() - t0)
                                                                      .count();
                                                   }
                                                   return ensemble;
                                                 }),
                                                 controle));
      }
      app::Coder(d, dir, nom, messages);
    }
  }
  if (state.range(0) != 0) {
    // The opening happens within the first check: counted once, as the assembly's.
    state.counters["check_ms"] = benchmark::Counter(controle - ouverture, benchmark::Counter::kAvgIterations);
    state.counters["assembly_ms"] = benchmark::Counter(ouverture, benchmark::Counter::kAvgIterations);
  }
  fs::remove_all(dir);
  rt::SetMsgBoxHandler({});
  rt::SetDirInstall({});
}
BENCHMARK(BM_TacheExemples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The check alone, on the moves of every milling operation of the examples as the coder gives
// them (recorded once): per-operation set-up, the part's depth and the stock's rapids.
class Enregistreur : public nc::ControleCoupe {
public:
  struct Appel {
    const ModeleDocument* doc;
    const ModeleOperation* op;
    std::vector<nc::MouvementCN> mouvements;
  };
  std::vector<Appel> appels;
  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& m) override {
    appels.push_back({&doc, &op, m});
    return std::nullopt;
  }
};

void BM_ControleExemples(benchmark::State& state) {
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  const fs::path dir = PrepareCodage();
  cad::Application cao;
  app::Messages messages;
  auto doc = std::make_shared<ModeleDocument>();
  doc->Charger((src / "exemple.Vek").string());
  app::Recalculer(*doc, messages);
  int erreurs = 0;
  auto ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      cao.OpenDoc3((src / "exemple.SLDASM").string(), 2, true, false, false, true, erreurs));
  std::string chPP = rt::DirInstall();
  if (!chPP.empty() && chPP.back() != '/') chPP += '/';
  auto enr = std::make_shared<Enregistreur>();
  {
    gouge::ControleInstalle controle(enr);
    for (const auto& ph : *doc->Phases) {
      doc->NumPhaseCour = ph->NumPhase;
      Codage c;
      c.chPP = chPP;
      c.nompp = ph->TypePhase == "T" ? "TOUR_ISO" : "ISO_NGC";
      c.fichCN = (dir / ("exemple" + std::to_string(ph->NumPhase) + ".nc")).string();
      c.NumProg = ph->NumProg;
      c.doc = doc;
      c.Coder();
    }
  }
  std::size_t n = 0;
  for (const auto& a : enr->appels) n += a.mouvements.size();
  auto verif = gouge::ControleAssemblage([ensemble] { return ensemble; });
  verif->DebutProgramme(*doc);
  for (const auto& a : enr->appels) verif->Controler(*a.doc, *a.op, a.mouvements);  // maps made
  for (auto _ : state) {
    verif->DebutProgramme(*doc);
    for (const auto& a : enr->appels)
      if (verif->Controler(*a.doc, *a.op, a.mouvements)) state.SkipWithError("refused");
  }
  state.counters["operations"] = static_cast<double>(enr->appels.size());
  state.counters["moves"] = static_cast<double>(n);
  fs::remove_all(dir);
  rt::SetMsgBoxHandler({});
  rt::SetDirInstall({});
}
// The map of each part the example's milling operations are held against, as placed.
void BM_CarteExemple(benchmark::State& state) {
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  cad::Application cao;
  ModeleDocument doc;
  doc.Charger((src / "exemple.Vek").string());
  int erreurs = 0;
  auto ensemble = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      cao.OpenDoc3((src / "exemple.SLDASM").string(), 2, true, false, false, true, erreurs));
  std::vector<std::pair<TopoDS_Shape, std::vector<double>>> pieces;
  for (const auto& e : doc.Entites->raw()) {
    const auto comp = e ? ensemble->ComponentByPath(e->NomComposant) : nullptr;
    const auto part = comp ? std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc()) : nullptr;
    if (!part || !part->topo_) continue;
    bool vu = false;
    for (const auto& p : pieces) vu = vu || p.first.IsSame(part->topo_->shape);
    if (!vu) pieces.push_back({part->topo_->shape, comp->GetXform()});
  }
  for (auto _ : state) {
    // A part's faces keep the mesh made for its first map: each map here is made from scratch,
    // as for a part just opened or changed.
    state.PauseTiming();
    for (const auto& p : pieces) BRepTools::Clean(p.first);
    state.ResumeTiming();
    for (const auto& [forme, placement] : pieces)
      benchmark::DoNotOptimize(gouge::CartePiece::DepuisSolide(forme, placement));
  }
  state.counters["parts"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_CarteExemple)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK(BM_ControleExemples)->Unit(benchmark::kMillisecond)->Iterations(50);

// One cutting move of each kind lowering the stock map of a block 120 x 120 (1.44 million nodes),
// a Ø10 tool: a level 100 mm line with a flat end mill; the same line dropping 1 mm; a level line
// with a ball; half a turn of helix of radius 10 dropping 1; 5.5 turns of radius 2 dropping 1 a
// turn. The map is made again (uncounted) before each move.
gouge::FormeOutil OutilMouvement(gouge::FormeOutil::Genre g) {
  gouge::FormeOutil f;
  f.genre = g;
  f.rayon = 5;
  return f;
}

nc::MouvementCN HeliceMouvement(double r, double tours) {
  nc::MouvementCN m;
  m.sens = 1, m.cx = 60, m.cy = 60;
  m.x0 = 60 + r, m.y0 = 60, m.z0 = 0;
  const double a = 2 * kPi * tours;
  m.tours = static_cast<int>(std::floor(tours));
  m.x1 = 60 + r * std::cos(a), m.y1 = 60 + r * std::sin(a), m.z1 = -tours;
  return m;
}

void BM_AbaisserMouvement(benchmark::State& state) {
  nc::MouvementCN m;
  gouge::FormeOutil outil = OutilMouvement(gouge::FormeOutil::Plat);
  switch (state.range(0)) {
    case 0: m.x0 = 10, m.y0 = 60, m.z0 = -2, m.x1 = 110, m.y1 = 60, m.z1 = -2; state.SetLabel("level line, flat"); break;
    case 1: m.x0 = 10, m.y0 = 60, m.z0 = -2, m.x1 = 110, m.y1 = 60, m.z1 = -3; state.SetLabel("line dropping 1 mm, flat"); break;
    case 2:
      m.x0 = 10, m.y0 = 60, m.z0 = -2, m.x1 = 110, m.y1 = 60, m.z1 = -2;
      outil = OutilMouvement(gouge::FormeOutil::Bille);
      state.SetLabel("level line, ball");
      break;
    case 3: m = HeliceMouvement(10, 0.5); state.SetLabel("half a turn of helix r 10, flat"); break;
    default: m = HeliceMouvement(2, 5.5); state.SetLabel("5.5 turns of helix r 2, flat"); break;
  }
  const gouge::CarteBrut neuve = gouge::CarteBrut::Bloc(0, 0, 120, 120, 1);
  gouge::CarteBrut carte = neuve;
  for (auto _ : state) {
    state.PauseTiming();
    carte = neuve;  // into the same nodes: no allocation counted
    state.ResumeTiming();
    carte.Abaisser(outil, m);
    benchmark::DoNotOptimize(carte);
  }
}
BENCHMARK(BM_AbaisserMouvement)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
