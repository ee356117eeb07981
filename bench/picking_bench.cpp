// Picking walls as a person does (recognition, the reach check, the dialog answered, the
// writer): one outer wall of the lever of the shared parts (set up +Z, its top at Z 0) and of a
// lever-like part of our own, and the whole outer chain of each (the dialog's loop button):
// targets 0.2 s for one wall, 0.3 s for the chain. Faces refused as out of the tool's reach: a
// face of the lever under its slab, a floor of the shared sample block set up along its -Y that
// material covers, and a wall of our own wholly under a roof. The base plate's boss wall (a
// fixture of the user-part tests), picked alone, and the same boss whose wall two half cylinders
// bounded by B-splines make (target 0.5 s). The ...AFroid cases make each pick the first of a part
// just loaded, as a fresh session's is. The lever is read from shared/parts/lever.stp
// beside the source tree (or one folder up), or from ARDEL_LEVER; without it its cases are
// skipped.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <QApplication>
#include <QDialog>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/tests/user_parts.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "cad/cad_reach.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace {

struct Assemblage {
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;

  Assemblage(const TopoDS_Shape& s, const std::vector<double>& xform) {
    const auto dir = std::filesystem::temp_directory_path() / ("picking_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "piece.sldprt").string();
    part = app.NewPart();
    part->SetSolid(s, "Piece");
    part->SaveAs2(path, 0, false, true);
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({path}, xform).at(0);
    std::filesystem::remove_all(dir);
  }
  std::shared_ptr<cad::Face> FaceAt(double x, double y, double z) const {
    for (auto f = comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-6) return f;  // points given to the µm
    }
    return nullptr;
  }
};

// The shared lever as read from its file (metres); null without the file.
const TopoDS_Shape* FormeLevier() {
  static std::unique_ptr<TopoDS_Shape> s = []() -> std::unique_ptr<TopoDS_Shape> {
    const char* env = std::getenv("ARDEL_LEVER");
    std::filesystem::path fichier = env ? env : ARDEL_SOURCE_DIR "/../shared/parts/lever.stp";
    // A worktree stands one folder deeper than the main checkout.
    if (!env && !std::filesystem::exists(fichier)) fichier = ARDEL_SOURCE_DIR "/../../shared/parts/lever.stp";
    if (!std::filesystem::exists(fichier)) return nullptr;
    STEPControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    STEPControl_Reader r;
    if (r.ReadFile(fichier.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0) return nullptr;
    return std::make_unique<TopoDS_Shape>(r.OneShape());
  }();
  return s.get();
}

// The shared lever, its top (Z 80 of its own frame) brought to Z 0, loaded anew; null without
// the file.
std::unique_ptr<Assemblage> NouveauLevier() {
  const TopoDS_Shape* s = FormeLevier();
  if (!s) return nullptr;
  return std::make_unique<Assemblage>(*s, std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -0.08, 1, 0, 0, 0});
}

Assemblage* Levier() {
  static std::unique_ptr<Assemblage> a = NouveauLevier();
  return a.get();
}

// The shared sample block set up along its -Y: its vertex (315, -105, 225) at the origin, its
// -Y along Z; null without the file.
Assemblage* Bloc() {
  static std::unique_ptr<Assemblage> a = []() -> std::unique_ptr<Assemblage> {
    const char* env = std::getenv("ARDEL_SAMPLE");
    std::filesystem::path fichier = env ? env : ARDEL_SOURCE_DIR "/../shared/parts/sample.stp";
    if (!env && !std::filesystem::exists(fichier)) fichier = ARDEL_SOURCE_DIR "/../../shared/parts/sample.stp";
    if (!std::filesystem::exists(fichier)) return nullptr;
    STEPControl_Controller::Init();
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    STEPControl_Reader r;
    if (r.ReadFile(fichier.c_str()) != IFSelect_RetDone || r.TransferRoots() == 0) return nullptr;
    return std::make_unique<Assemblage>(r.OneShape(),
                                        std::vector<double>{1, 0, 0, 0, 0, -1, 0, 1, 0, -0.315, -0.225, -0.105, 1, 0, 0, 0});
  }();
  return a.get();
}

// A lever of our own, top at z 0 (metres): a slab 0.2 x 0.12 from z -0.07 to -0.01, its upright
// corners rounded R 0.01, a notch 0.03 x 0.02 in its front; a hub of radius 0.025 at (0.04, 0.06)
// and a block 0.04 x 0.03 at (0.15, 0.06) rising to z 0; a round pocket R 0.01 in the block,
// 0.006 deep, and a hole R 0.006 through the hub.
TopoDS_Shape NotreLevier() {
  TopoDS_Shape dalle = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.07), gp_Pnt(0.2, 0.12, -0.01)).Shape();
  dalle = BRepAlgoAPI_Cut(dalle, BRepPrimAPI_MakeBox(gp_Pnt(0.09, -0.01, -0.08), gp_Pnt(0.12, 0.02, 0)).Shape()).Shape();
  BRepFilletAPI_MakeFillet coins(dalle);
  for (TopExp_Explorer ex(dalle, TopAbs_EDGE); ex.More(); ex.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(ex.Current()));
    const gp_Pnt a = c.Value(c.FirstParameter()), b = c.Value(c.LastParameter());
    const bool debout = std::fabs(a.X() - b.X()) < 1e-9 && std::fabs(a.Y() - b.Y()) < 1e-9;
    const bool dehors = (a.X() < 1e-9 || a.X() > 0.2 - 1e-9) && (a.Y() < 1e-9 || a.Y() > 0.12 - 1e-9);
    if (debout && dehors) coins.Add(0.01, TopoDS::Edge(ex.Current()));
  }
  TopoDS_Shape s = coins.Shape();
  s = BRepAlgoAPI_Fuse(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.04, 0.06, -0.07), gp_Dir(0, 0, 1)), 0.025, 0.07).Shape()).Shape();
  s = BRepAlgoAPI_Fuse(s, BRepPrimAPI_MakeBox(gp_Pnt(0.13, 0.045, -0.07), gp_Pnt(0.17, 0.075, 0)).Shape()).Shape();
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.15, 0.06, -0.006), gp_Dir(0, 0, 1)), 0.01, 0.01).Shape()).Shape();
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.04, 0.06, -0.08), gp_Dir(0, 0, 1)), 0.006, 0.1).Shape()).Shape();
  return cad::UnifyFaces(s);
}

// A roof 0.1 x 0.08, z -0.01 to 0, on a column x 0-0.03 standing on a base slab z -0.04 to
// -0.03: the column's wall x 0.03 stands wholly under the roof.
Assemblage& Auvent() {
  static Assemblage a(cad::UnifyFaces(BRepAlgoAPI_Fuse(
                          BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.04), gp_Pnt(0.1, 0.08, -0.03)).Shape(),
                                           BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.03), gp_Pnt(0.03, 0.08, -0.01)).Shape())
                              .Shape(),
                          BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.01), gp_Pnt(0.1, 0.08, 0)).Shape())
                                          .Shape()),
                      {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  return a;
}

Assemblage& NotreAssemblage() {
  static Assemblage a(NotreLevier(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  return a;
}

// The face through (x, y, z) of the part's frame (metres) picked alone, the dialog answered OK,
// or with the whole profile first (boucle); refusee: refused as out of the tool's reach.
// attendu: the text of the one box the pick shows (a warning), if any.
struct Choix {
  double x, y, z;
  bool boucle = false, refusee = false;
  const char* attendu = nullptr;
};

// One pick of the face; false, the benchmark told why, when it cannot be made.
bool Prendre(benchmark::State& state, Assemblage& a, const std::shared_ptr<cad::Face>& fc, const Choix& c,
             ModeleDocument& doc) {
  a.assembly->ClearSelection();
  fc->Select(false);
  forme::ClasRfSel sel;
  sel.phase = "F";
  if (sel.SelectFaceSuite(a.assembly, doc) == c.refusee) {
    state.SkipWithError("selection");
    return false;
  }
  return true;
}

void Verifier(benchmark::State& state, const rt::MsgBoxRecorder& boxes, const Choix& c) {
  if (c.attendu) {
    if (boxes.Count() == 0 || boxes.Last().text.find(c.attendu) == std::string::npos)
      state.SkipWithError(boxes.Count() > 0 ? boxes.Last().text.c_str() : "no box");
    return;
  }
  if (c.refusee ? boxes.Count() == 0 || boxes.Last().text.find("HORS DE PORTEE") == std::string::npos : boxes.Count() > 0)
    state.SkipWithError(boxes.Count() > 0 ? boxes.Last().text.c_str() : "no refusal");
}

rt::ScopedModalRunner Repondre(bool boucle) {
  return rt::ScopedModalRunner([boucle](QDialog& d) {
    auto& s = static_cast<forme::DlgSelection&>(d);
    if (boucle) s.bSBoucle_Click();
    s.bOK_Click();
    return 1;
  });
}

// The pick repeated on one loaded part: what the part keeps from one pick to the next (its
// faces' classifiers and projectors, the ray index over its faces) is made by the first
// iteration only; the reach answers are forgotten at each.
void Choisir(benchmark::State& state, Assemblage* a, double x, double y, double z, bool boucle, bool refusee = false,
             const char* attendu = nullptr) {
  const Choix c{x, y, z, boucle, refusee, attendu};
  if (!a) {
    state.SkipWithError("no part file");
    return;
  }
  rt::MsgBoxRecorder boxes;
  auto runner = Repondre(boucle);
  auto fc = a->FaceAt(x, y, z);
  if (!fc) {
    state.SkipWithError("no face");
    return;
  }
  ModeleDocument doc;
  for (auto _ : state) {
    // Each pick as the first of its faces: the answers of the last one forgotten.
    state.PauseTiming();
    cad::ForgetReachAnswers();
    state.ResumeTiming();
    if (!Prendre(state, *a, fc, c, doc)) break;
  }
  Verifier(state, boxes, c);
}

// Each pick the first of a part just loaded, as in a fresh session: the part is loaded anew
// (out of the timing) before each, so that nothing made by one pick serves the next.
void ChoisirAFroid(benchmark::State& state, std::unique_ptr<Assemblage> (*charger)(), const Choix& c) {
  rt::MsgBoxRecorder boxes;
  auto runner = Repondre(c.boucle);
  for (auto _ : state) {
    state.PauseTiming();
    cad::ForgetReachAnswers();
    auto a = charger();
    if (!a) {
      state.SkipWithError("no part file");
      break;
    }
    auto fc = a->FaceAt(c.x, c.y, c.z);
    if (!fc) {
      state.SkipWithError("no face");
      break;
    }
    ModeleDocument doc;
    state.ResumeTiming();
    const bool fait = Prendre(state, *a, fc, c, doc);
    state.PauseTiming();
    fc.reset();
    a.reset();
    state.ResumeTiming();
    if (!fait) break;
  }
  Verifier(state, boxes, c);
}

Assemblage& Socle() {
  static Assemblage a(userparts::Socle(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  return a;
}

// The base plate whose boss's wall is two half cylinders bounded by B-splines, merged into one
// face of a whole turn as reading the file merges faces of one surface, its edges left splines.
std::unique_ptr<Assemblage> NouveauSocleEnDeux() {
  static const TopoDS_Shape forme = cad::UnifyFaces(userparts::SplitSocle());
  return std::make_unique<Assemblage>(forme, std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
}

std::unique_ptr<Assemblage> NouveauSocle() {
  static const TopoDS_Shape forme = userparts::Socle();
  return std::make_unique<Assemblage>(forme, std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
}

Assemblage& SocleEnDeux() {
  static std::unique_ptr<Assemblage> a = NouveauSocleEnDeux();
  return *a;
}

// The lever's outer wall through (125.390, 40.587, 40) of its own frame, ending at a shoulder.
void BM_LevierUneParoi(benchmark::State& state) { Choisir(state, Levier(), 0.12539, 0.040587, 0.04, false); }
void BM_LevierChaineExterieure(benchmark::State& state) { Choisir(state, Levier(), 0.12539, 0.040587, 0.04, true); }
// Our lever's back wall y 0.12, and its whole outline.
void BM_NotreLevierUneParoi(benchmark::State& state) { Choisir(state, &NotreAssemblage(), 0.1, 0.12, -0.04, false); }
void BM_NotreLevierChaineExterieure(benchmark::State& state) { Choisir(state, &NotreAssemblage(), 0.1, 0.12, -0.04, true); }

// The lever's face through (75, 40.376, 5) of its own frame, under its slab; the sample block's
// wall through (274.849, -65, 115.507) of its own.
// The base plate's round boss, R152.4 and 88.9 high, pads running into it on two sides: its wall
// alone, contoured down to the pads' tops, which stop the tool (said).
void BM_SocleBossage(benchmark::State& state) {
  Choisir(state, &Socle(), 0.4319, 0.178, -0.05, false, false, "PAROI USINEE AU-DESSUS DE SON PIED");
}

// The same boss's wall, its edges B-splines, picked on its +Y side.
void BM_SocleEnDeuxBossage(benchmark::State& state) {
  Choisir(state, &SocleEnDeux(), 0.2795, 0.3304, -0.05, false, false, "PAROI USINEE AU-DESSUS DE SON PIED");
}

void BM_LevierRefusee(benchmark::State& state) { Choisir(state, Levier(), 0.075, 0.040376, 0.005, false, true); }
void BM_BlocRefusee(benchmark::State& state) { Choisir(state, Bloc(), 0.1575, -0.025, 0.1125, false, true); }
void BM_SousAuventRefusee(benchmark::State& state) { Choisir(state, &Auvent(), 0.03, 0.04, -0.02, false, true); }

BENCHMARK(BM_LevierUneParoi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevierChaineExterieure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotreLevierUneParoi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotreLevierChaineExterieure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocleBossage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocleEnDeuxBossage)->Unit(benchmark::kMillisecond);
// The same picks, each the first of its part just loaded.
const Choix kUneParoi{0.12539, 0.040587, 0.04};
const Choix kChaine{0.12539, 0.040587, 0.04, true};
const Choix kBossage{0.4319, 0.178, -0.05, false, false, "PAROI USINEE AU-DESSUS DE SON PIED"};
const Choix kBossagePlusY{0.2795, 0.3304, -0.05, false, false, "PAROI USINEE AU-DESSUS DE SON PIED"};
const Choix kLevierRefusee{0.075, 0.040376, 0.005, false, true};
void BM_LevierUneParoiAFroid(benchmark::State& state) { ChoisirAFroid(state, NouveauLevier, kUneParoi); }
void BM_LevierChaineExterieureAFroid(benchmark::State& state) { ChoisirAFroid(state, NouveauLevier, kChaine); }
void BM_SocleBossageAFroid(benchmark::State& state) { ChoisirAFroid(state, NouveauSocle, kBossage); }
void BM_SocleEnDeuxBossageAFroid(benchmark::State& state) { ChoisirAFroid(state, NouveauSocleEnDeux, kBossagePlusY); }
void BM_LevierRefuseeAFroid(benchmark::State& state) { ChoisirAFroid(state, NouveauLevier, kLevierRefusee); }

BENCHMARK(BM_LevierRefusee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocRefusee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SousAuventRefusee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevierUneParoiAFroid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevierChaineExterieureAFroid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocleBossageAFroid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocleEnDeuxBossageAFroid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevierRefuseeAFroid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
