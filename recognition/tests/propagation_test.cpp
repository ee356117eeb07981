// Propagation of a picked counterbored hole to the other 99 of a plate, nearest first.
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <cmath>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "fixtures.h"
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

double X(int i) { return 0.02 + 0.026 * i; }
double Y(int j) { return 0.02 + 0.017 * j; }

class Propagation : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<TopoDS_Shape> tools;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        tools.push_back(cad::Cylinder(X(i), Y(j), 0.0055, 0.014, 0.024));
        tools.push_back(cad::Cylinder(X(i), Y(j), 0.0033, -0.01, 0.03));
      }
    const TopoDS_Shape plaque = cad::Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.3, 0.3, 0.02).Shape(), tools);
    part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(plaque)), "Plaque");
    const std::string path = dir / "Plaque.sldprt";
    ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
    assembly = app.NewAssembly();
    ASSERT_EQ(assembly->SaveAs2(dir / "Ens.SLDASM", 0, false, true), 0);
    // A quarter turn about Z plus (0.5, 0.2, 0.1).
    comp = assembly->AddComponents({path}, formetest::Placement()).at(0);
    auto& d = *addIns->ctx->doc;
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    d.Phases->Add(ph);
    d.NumPhaseCour = 1;
  }

  // The picked hole (i, j) written whole, its face names taken out as the caller does.
  void Pique(int i, int j) {
    formetest::NouvelleSelection(comp->GetXform());
    std::shared_ptr<cad::Face> f;
    for (auto a = part->body()->GetFirstFace(); a && !f; a = a->GetNextFace()) {
      const auto q = a->GetClosestPointOn(X(i) + 0.0055, Y(j), 0.017);
      if (q.size() >= 3 && std::hypot(q[0] - X(i) - 0.0055, q[1] - Y(j), q[2] - 0.017) < 1e-7) f = a;
    }
    ASSERT_TRUE(f);
    auto r = forme::NewRfFace();
    ASSERT_TRUE(r->LireFace(f, part, 1));
    ASSERT_EQ(forme::AnalyseTrou(r, part), 6);
    for (auto& t : forme::Global().coltrou) t->Etat = 1;
    forme::ClasRfSel c;
    auto& d = *addIns->ctx->doc;
    ASSERT_TRUE(c.EcritureTrou(d, 6, false));
    auto& g = *d.Geometrie;
    while (g.Count() > 0 && g.IsText(1)) g.Remove(1);
  }

public:
  // Hole blocks of the geometry: first face name and start point.
  struct Bloc {
    std::string nom;
    double x, y;
  };

protected:
  std::vector<Bloc> Blocs() const {
    std::vector<Bloc> b;
    const auto& g = *addIns->ctx->doc->Geometrie;
    for (long i = 1; i <= g.Count(); ++i)
      if (g.IsText(i) && (i == 1 || !g.IsText(i - 1))) {
        long k = i;
        while (g.IsText(k)) ++k;
        b.push_back({rt::CStr(g.ItemVariant(i)), g.Item(k + 9), g.Item(k + 10)});
      }
    return b;
  }

  formetest::TempDir dir;
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  rt::MsgBoxRecorder boxes;
};

}  // namespace

// Each block is the nearest of those left from the one before (ties by the smaller direction
// angle), starting at (cx, cy).
void VerifieMarche(const std::vector<Propagation::Bloc>& b, double cx, double cy) {
  for (size_t k = 0; k < b.size(); ++k) {
    const double d = std::hypot(b[k].x - cx, b[k].y - cy);
    for (size_t m = k + 1; m < b.size(); ++m) {
      const double dm = std::hypot(b[m].x - cx, b[m].y - cy);
      EXPECT_GE(dm, d - 1e-6) << k << " " << m;
      if (std::fabs(dm - d) < 1e-6) {
        forme::ClassRfPoint p(cx, cy, 0);
        EXPECT_GE(p.Angle({b[m].x, b[m].y, 0}), p.Angle({b[k].x, b[k].y, 0}) - 1e-9) << k;
      }
    }
    cx = b[k].x;
    cy = b[k].y;
  }
}

TEST_F(Propagation, NinetyNineLikeHolesNearestFirst) {
  Pique(4, 5);
  const auto& g = *addIns->ctx->doc->Geometrie;
  const double x0 = g.Item(10), y0 = g.Item(11);
  forme::ClasRfSel c;
  c.NomComp = comp->Name();
  c.phase = "F";
  ASSERT_TRUE(c.ProPagAutreTrou(assembly, addIns));
  EXPECT_EQ(boxes.Count(), 0u);
  auto b = Blocs();
  ASSERT_EQ(b.size(), 99u);
  // The walk: each block the nearest of those left (ties by the smaller direction angle).
  double cx = x0, cy = y0;
  for (size_t k = 0; k < b.size(); ++k) {
    const double d = std::hypot(b[k].x - cx, b[k].y - cy);
    EXPECT_GT(d, 1e-6);
    for (size_t m = k + 1; m < b.size(); ++m) {
      const double dm = std::hypot(b[m].x - cx, b[m].y - cy);
      EXPECT_GE(dm, d - 1e-6) << k << " " << m;
      if (std::fabs(dm - d) < 1e-6) {
        forme::ClassRfPoint p(cx, cy, 0);
        EXPECT_GE(p.Angle({b[m].x, b[m].y, 0}), p.Angle({b[k].x, b[k].y, 0}) - 1e-9) << k;
      }
    }
    cx = b[k].x;
    cy = b[k].y;
  }
  // The picked hole is not written again.
  for (const auto& x : b) EXPECT_GT(std::hypot(x.x - x0, x.y - y0), 1e-6);

  // A hole already used by a hole entity of the current phase is skipped; of another phase, kept.
  const std::string utilise = b[10].nom;
  for (int phase : {1, 2}) {
    Pique(4, 5);
    auto eu = std::make_shared<ModeleEntite>();
    eu->TypeEU = 6;
    eu->NumPhase = phase;
    eu->colFace->Add(utilise);
    auto& d = *addIns->ctx->doc;
    while (d.Entites->Count() > 0) d.Entites->Remove(1);
    d.Entites->Add(eu);
    ASSERT_TRUE(c.ProPagAutreTrou(assembly, addIns));
    auto bb = Blocs();
    EXPECT_EQ(bb.size(), phase == 1 ? 98u : 99u);
  }
}

TEST_F(Propagation, TooFewValuesChangeNothing) {
  auto& g = *addIns->ctx->doc->Geometrie;
  for (int k = 0; k < 7; ++k) g.Add(k);
  forme::ClasRfSel c;
  c.NomComp = comp->Name();
  EXPECT_FALSE(c.ProPagAutreTrou(assembly, addIns));
  EXPECT_EQ(g.Count(), 7);
}

// In a turning phase the walk starts on the X axis at the picked hole's distance from the axis;
// the seed test compares centres with that point, so the picked hole, off the axis here, is
// written with the others.
TEST_F(Propagation, TurningWalkStartsOnTheXAxis) {
  auto& d = *addIns->ctx->doc;
  d.Phases->Item(1)->TypePhase = "T";
  Pique(4, 5);
  const auto& g = *d.Geometrie;
  const double x0 = g.Item(10), y0 = g.Item(11);
  ASSERT_GT(std::fabs(y0), 1e-3);
  const double r = std::hypot(x0, y0);
  forme::ClasRfSel c;
  c.NomComp = comp->Name();
  c.phase = "T";
  ASSERT_TRUE(c.ProPagAutreTrou(assembly, addIns));
  EXPECT_EQ(boxes.Count(), 0u);
  const auto b = Blocs();
  ASSERT_EQ(b.size(), 100u);
  // The first block is the hole nearest (r, 0), not the picked hole's neighbour.
  size_t proche = 0;
  for (size_t k = 1; k < b.size(); ++k)
    if (std::hypot(b[k].x - r, b[k].y) < std::hypot(b[proche].x - r, b[proche].y) - 1e-9) proche = k;
  EXPECT_EQ(proche, 0u);
  EXPECT_GT(std::hypot(b[0].x - x0, b[0].y - y0), 0.03);
  VerifieMarche(b, r, 0);
}

namespace {

// Double counterbores: Ø16 to z 0.014, Ø11 to z 0.008, then Ø6.6 through a plate 0.02 thick.
// A and B alike; C with a Ø10 middle section; D a single counterbore Ø16 / Ø6.6.
struct Trou {
  double x, y, rMilieu;  // rMilieu 0: no middle section
};
const Trou kA{0.03, 0.03, 0.0055}, kB{0.09, 0.07, 0.0055}, kC{0.15, 0.03, 0.005}, kD{0.15, 0.07, 0};

class PropagationDouble : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<TopoDS_Shape> tools;
    for (const Trou& t : {kA, kB, kC, kD}) {
      tools.push_back(cad::Cylinder(t.x, t.y, 0.008, 0.014, 0.034));
      if (t.rMilieu > 0) tools.push_back(cad::Cylinder(t.x, t.y, t.rMilieu, 0.008, 0.028));
      tools.push_back(cad::Cylinder(t.x, t.y, 0.0033, -0.01, 0.03));
    }
    const TopoDS_Shape plaque = cad::Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.2, 0.1, 0.02).Shape(), tools);
    part = app.NewPart();
    part->SetSolid(cad::ShapeToBlob(cad::UnifyFaces(plaque)), "Plaque");
    const std::string path = dir / "Double.sldprt";
    ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
    assembly = app.NewAssembly();
    ASSERT_EQ(assembly->SaveAs2(dir / "Ens.SLDASM", 0, false, true), 0);
    comp = assembly->AddComponents({path}, formetest::Placement()).at(0);
    auto& d = *addIns->ctx->doc;
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    d.Phases->Add(ph);
    d.NumPhaseCour = 1;
  }

  // The hole picked by its top counterbore, written whole without its face names; the number of
  // its face records.
  long Pique(const Trou& t) {
    formetest::NouvelleSelection(comp->GetXform());
    std::shared_ptr<cad::Face> f;
    for (auto a = part->body()->GetFirstFace(); a && !f; a = a->GetNextFace()) {
      const auto q = a->GetClosestPointOn(t.x + 0.008, t.y, 0.017);
      if (q.size() >= 3 && std::hypot(q[0] - t.x - 0.008, q[1] - t.y, q[2] - 0.017) < 1e-7) f = a;
    }
    EXPECT_TRUE(f);
    if (!f) return 0;
    auto r = forme::NewRfFace();
    EXPECT_TRUE(r->LireFace(f, part, 1));
    EXPECT_EQ(forme::AnalyseTrou(r, part), 6);
    for (auto& h : forme::Global().coltrou) h->Etat = 1;
    forme::ClasRfSel c;
    auto& d = *addIns->ctx->doc;
    EXPECT_TRUE(c.EcritureTrou(d, 6, false));
    auto& g = *d.Geometrie;
    while (g.Count() > 0 && g.IsText(1)) g.Remove(1);
    return g.Count() / 8 - 1;
  }

  // The centres (assembly frame) of the hole blocks the propagation wrote.
  std::vector<std::pair<double, double>> Centres() const {
    std::vector<std::pair<double, double>> out;
    const auto& g = *addIns->ctx->doc->Geometrie;
    for (long i = 1; i <= g.Count(); ++i)
      if (g.IsText(i) && (i == 1 || !g.IsText(i - 1))) {
        long k = i;
        while (g.IsText(k)) ++k;
        out.emplace_back(g.Item(k + 9), g.Item(k + 10));
      }
    return out;
  }

  formetest::TempDir dir;
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  rt::MsgBoxRecorder boxes;
};

}  // namespace

// Each third section is compared with the picked hole's third section, not with its last one:
// the two double counterbores find each other; the one with another middle section and the
// single counterbore are not like them.
TEST_F(PropagationDouble, TwinDoubleCounterboresFindEachOther) {
  for (const auto& [pique, jumeau] : {std::pair{kA, kB}, std::pair{kB, kA}}) {
    SCOPED_TRACE(pique.x);
    const long faces = Pique(pique);
    ASSERT_EQ(faces, 5);  // three cylinders with a flat ring between each two
    const auto& g = *addIns->ctx->doc->Geometrie;
    const int attendu[] = {2, 3, 2, 3, 2};
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(g.Item(8 * j + 1), attendu[j - 1]) << j;
    forme::ClasRfSel c;
    c.NomComp = comp->Name();
    c.phase = "F";
    ASSERT_TRUE(c.ProPagAutreTrou(assembly, addIns));
    EXPECT_EQ(boxes.Count(), 0u);
    const auto centres = Centres();
    ASSERT_EQ(centres.size(), 1u);
    const auto p = formetest::Gen(jumeau.x, jumeau.y, 0);
    EXPECT_NEAR(centres[0].first, p[0], 1e-9);
    EXPECT_NEAR(centres[0].second, p[1], 1e-9);
  }
}
