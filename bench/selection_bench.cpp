// The selection class on a hole of a plate 0.3 x 0.3 x 0.02 m with 100 counterbored holes and
// a notched pocket (about 500 faces): recognition, the dialog answered OK, the writer; target
// under 50 ms. The turning recogniser on a shaft of 100 grooves; target under 1 s. A hole of a
// plate of 2,001 faces picked (target 0.2 s) and accepted, its 664 twins found (target 1 s).
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <QApplication>
#include <QDialog>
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
    const auto dir = std::filesystem::temp_directory_path() / ("selection_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "piece.sldprt").string();
    part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(s)), "Piece");
    part->SaveAs2(path, 0, false, true);
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({path}, xform).at(0);
    std::filesystem::remove_all(dir);
  }
  std::shared_ptr<cad::Face> FaceAt(double x, double y, double z, bool composant) const {
    auto body = composant ? comp->GetBody() : part->body();
    for (auto f = body->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
    }
    return nullptr;
  }
};

TopoDS_Shape Plaque() {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.3, 0.3, 0.02).Shape());
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double x = 0.02 + 0.026 * i, y = 0.02 + 0.017 * j;
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.014), gp_Dir(0, 0, 1)), 0.0055, 0.01).Shape());
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.01), gp_Dir(0, 0, 1)), 0.0033, 0.04).Shape());
    }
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
  p.Add(gp_Pnt(0.02, 0.28, z));
  p.Close();
  tools.Append(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire(), true).Face(), gp_Vec(0, 0, 0.02)).Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  return cut.Shape();
}

// A shaft of radius 0.02, 100 grooves 1 mm wide and 2 mm deep, 2 mm apart.
TopoDS_Shape Arbre() {
  BRepBuilderAPI_MakePolygon poly;
  poly.Add(gp_Pnt(0, 0, 0));
  poly.Add(gp_Pnt(0.02, 0, 0));
  for (int k = 0; k < 100; ++k) {
    const double z = 0.002 + 0.003 * k;
    poly.Add(gp_Pnt(0.02, 0, z));
    poly.Add(gp_Pnt(0.018, 0, z));
    poly.Add(gp_Pnt(0.018, 0, z + 0.001));
    poly.Add(gp_Pnt(0.02, 0, z + 0.001));
  }
  poly.Add(gp_Pnt(0.02, 0, 0.304));
  poly.Add(gp_Pnt(0, 0, 0.304));
  poly.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

void BM_SelectFaceSuite(benchmark::State& state) {
  static Assemblage a(Plaque(), {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0});
  rt::MsgBoxRecorder boxes;
  rt::ScopedModalRunner runner([](QDialog& d) {
    static_cast<forme::DlgSelection&>(d).bOK_Click();
    return 1;
  });
  auto f = a.FaceAt(0.02 + 0.026 * 4 + 0.0055, 0.02 + 0.017 * 5, 0.017, true);
  ModeleDocument doc;
  for (auto _ : state) {
    a.assembly->ClearSelection();
    f->Select(false);
    forme::ClasRfSel sel;
    sel.phase = "F";
    if (!sel.SelectFaceSuite(a.assembly, doc)) state.SkipWithError("selection");
  }
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_SelectFaceSuite)->Unit(benchmark::kMillisecond);

void BM_AnalyseRevolution(benchmark::State& state) {
  static Assemblage a(Arbre(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  rt::MsgBoxRecorder boxes;
  auto f = a.FaceAt(0.02, 0, 0.001, false);
  long n = 0;
  for (auto _ : state) {
    auto& g = forme::Global();
    g.ClearFaces();
    g.PhaseSel = "T";
    g.XformComposant = a.comp->GetXform();
    auto r = forme::NewRfFace();
    r->LireFace(f, a.part, 1);
    if (forme::AnalyseRevolution(r, a.part) != 100) state.SkipWithError("profile");
    n = g.colParoisCont.Count();
  }
  state.counters["faces"] = static_cast<double>(n);
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_AnalyseRevolution)->Unit(benchmark::kMillisecond);

// A plate 0.43 x 0.24 x 0.02 m with 665 counterbored holes (35 x 19 at a pitch of 12 mm):
// 2,001 faces. Picking a hole by its bore (recognition, the reach check, the dialog
// answered OK, the writer): target under 0.2 s. Accepting it, the search of its 664 twins
// (the propagation run when the operation dialog is confirmed): target under 1 s.
constexpr int kTrousX = 35, kTrousY = 19;
constexpr double kPasTrous = 0.012;

TopoDS_Shape GrandePlaque() {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.43, 0.24, 0.02).Shape());
  for (int i = 0; i < kTrousX; ++i)
    for (int j = 0; j < kTrousY; ++j) {
      const double x = 0.01 + kPasTrous * i, y = 0.01 + kPasTrous * j;
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.014), gp_Dir(0, 0, 1)), 0.0055, 0.01).Shape());
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -0.01), gp_Dir(0, 0, 1)), 0.0033, 0.04).Shape());
    }
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  return cut.Shape();
}

Assemblage& PlaqueDeTrous() {
  static Assemblage a(GrandePlaque(), {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.2, 0.1, 1, 0, 0, 0});
  // The propagation finds the component by its name in the assembly's: the assembly is named.
  static const bool nommee = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("selection_bench_ens_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    a.assembly->SaveAs2((dir / "ens.SLDASM").string(), 0, false, true);
    std::filesystem::remove_all(dir);
    return true;
  }();
  (void)nommee;
  return a;
}

// The bore of the hole (17, 9) under its counterbore, in the part's frame: the whole hole.
constexpr double kTrouX = 0.01 + kPasTrous * 17 + 0.0055, kTrouY = 0.01 + kPasTrous * 9, kTrouZ = 0.017;

void BM_SelectFaceGrandePlaque(benchmark::State& state) {
  auto& a = PlaqueDeTrous();
  rt::MsgBoxRecorder boxes;
  rt::ScopedModalRunner runner([](QDialog& d) {
    static_cast<forme::DlgSelection&>(d).bOK_Click();
    return 1;
  });
  auto fc = a.FaceAt(kTrouX, kTrouY, kTrouZ, true);
  if (!fc) {
    state.SkipWithError("no face");
    return;
  }
  ModeleDocument doc;
  long faces = 0;
  for (auto g = a.part->body()->GetFirstFace(); g; g = g->GetNextFace()) ++faces;
  for (auto _ : state) {
    a.assembly->ClearSelection();
    fc->Select(false);
    forme::ClasRfSel sel;
    sel.phase = "F";
    if (!sel.SelectFaceSuite(a.assembly, doc)) state.SkipWithError("selection");
  }
  state.counters["faces"] = static_cast<double>(faces);
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_SelectFaceGrandePlaque)->Unit(benchmark::kMillisecond);

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

void BM_ProPagAutreTrouGrandePlaque(benchmark::State& state) {
  auto& a = PlaqueDeTrous();
  rt::MsgBoxRecorder boxes;
  // The hole taken down to its bottom in the dialog, then accepted.
  rt::ScopedModalRunner runner([](QDialog& d) {
    auto& s = static_cast<forme::DlgSelection&>(d);
    s.bSBas_Click();
    s.bOK_Click();
    return 1;
  });
  auto addIns = std::make_shared<AddIns>();
  auto& d = *addIns->ctx->doc;
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  d.Phases->Add(ph);
  d.NumPhaseCour = 1;
  auto fc = a.FaceAt(kTrouX, kTrouY, kTrouZ, true);
  a.assembly->ClearSelection();
  if (!fc || !fc->Select(false)) {
    state.SkipWithError("no face");
    return;
  }
  forme::ClasRfSel sel;
  sel.phase = "F";
  if (!sel.SelectFaceSuite(a.assembly, d)) {
    state.SkipWithError("selection");
    return;
  }
  std::vector<rt::Variant> trou;  // the picked hole's values, names taken out
  for (long i = 1; i <= d.Geometrie->Count(); ++i)
    if (!d.Geometrie->IsText(i)) trou.push_back(d.Geometrie->ItemVariant(i));
  auto& g = *d.Geometrie;
  for (auto _ : state) {
    state.PauseTiming();
    g.Clear();
    for (const auto& v : trou) g.AddVariant(v);
    state.ResumeTiming();
    forme::ClasRfSel c;
    c.NomComp = a.comp->Name();
    c.phase = "F";
    if (!c.ProPagAutreTrou(a.assembly, addIns)) state.SkipWithError("propagation");
  }
  long blocs = 0;
  for (long i = 1; i <= g.Count(); ++i) blocs += g.IsText(i) && (i == 1 || !g.IsText(i - 1));
  state.counters["holes"] = static_cast<double>(blocs);
  if (boxes.Count() > 0) state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_ProPagAutreTrouGrandePlaque)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
