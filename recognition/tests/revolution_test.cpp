// Turning profiles and sideways holes on a shaft built with Open CASCADE, standing on the
// assembly's Z axis.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cad/cad_internal.h"
#include "fixtures.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/SelectionDlgLogic.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::TempDir;

namespace {

TopoDS_Shape Tourne(const std::vector<std::pair<double, double>>& rz) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& [r, z] : rz) poly.Add(gp_Pnt(r, 0, z));
  poly.Close();
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(f, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

TopoDS_Shape Enleve(const TopoDS_Shape& a, const std::vector<TopoDS_Shape>& tools) {
  TopTools_ListOfShape args, tl;
  args.Append(a);
  for (const auto& t : tools) tl.Append(t);
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tl);
  cut.Build();
  return cut.Shape();
}

// Shaft (metres): O40 x 100, a bore O10 x 30 from the bottom, a rectangular groove O30 from
// z 0.055 to 0.065, a radial counterbored hole along X at z 0.03, a round groove (torus of tube
// 0.005 centred at radius 0.018, z 0.045), a shoulder to O30 at z 0.07, a 1 x 45 chamfer at the
// top.
const std::string& ArbreBlob() {
  static const std::string blob = [] {
    TopoDS_Shape s = Tourne({{0.005, 0}, {0.02, 0}, {0.02, 0.055}, {0.015, 0.055}, {0.015, 0.065}, {0.02, 0.065},
                             {0.02, 0.07}, {0.015, 0.07}, {0.015, 0.099}, {0.014, 0.1}, {0, 0.1}, {0, 0.03},
                             {0.005, 0.03}});
    const gp_Ax2 axeX(gp_Pnt(0.015, 0, 0.03), gp_Dir(1, 0, 0));
    s = Enleve(s, {BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0.045), gp_Dir(0, 0, 1)), 0.018, 0.005).Shape(),
                   BRepPrimAPI_MakeCylinder(axeX, 0.005, 0.02).Shape(),
                   BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.008, 0, 0.03), gp_Dir(1, 0, 0)), 0.0025, 0.03).Shape()});
    return cad::ShapeToBlob(cad::UnifyFaces(s));
  }();
  return blob;
}

const std::string& BagueBlob() {
  static const std::string blob =
      cad::ShapeToBlob(cad::UnifyFaces(Tourne({{0.01, 0}, {0.02, 0}, {0.02, 0.02}, {0.01, 0.02}})));
  return blob;
}

struct Piece {
  Piece(const TempDir& dir, const std::string& blob, const std::string& phase) {
    part = app.NewPart();
    part->SetSolid(blob, "Arbre");
    const std::string path = dir / "arbre.sldprt";
    if (part->SaveAs2(path, 0, false, true) != 0) ADD_FAILURE() << "part not saved";
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({path}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
    formetest::NouvelleSelection(comp->GetXform(), phase);
  }
  std::shared_ptr<cad::Face> FaceAt(double x, double y, double z) const {
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f;
    }
    ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
    return nullptr;
  }
  RfFace Pick(double x, double y, double z) const {
    auto r = NewRfFace();
    r->LireFace(FaceAt(x, y, z), part, 1);
    return r;
  }
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
};

void ExpectPoint(const ClassRfPoint& p, double x, double z) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-6);
}

bool Touchent(const ClassRfFace& a, const ClassRfFace& b) {
  for (const auto* p : {a.ptmin.get(), a.ptmax.get()})
    for (const auto* q : {b.ptmin.get(), b.ptmax.get()})
      if (p->Distance(*q) < 1e-6) return true;
  return false;
}

// Every record of the chain touches the next one.
void ExpectChaineContinue() {
  auto& c = Global().colParoisCont;
  for (long i = 1; i < c.Count(); ++i)
    EXPECT_TRUE(Touchent(*c.Item(i), *c.Item(i + 1))) << "records " << i << " and " << i + 1 << " ("
                                                      << c.Item(i)->typeFace << ", " << c.Item(i + 1)->typeFace << ")";
}

const double kH = std::sqrt(0.005 * 0.005 - 0.002 * 0.002);

}  // namespace

TEST(Revolution, RoundGrooveExtremesAndQuadrants) {
  TempDir dir;
  Piece p(dir, ArbreBlob(), "T");
  rt::MsgBoxRecorder boxes;
  auto face = p.FaceAt(0.013, 0, 0.045);
  auto r = NewRfFace();
  ASSERT_TRUE(r->LireFace(face, p.part, 1));
  EXPECT_EQ(r->typeFace, 140);
  EXPECT_EQ(r->concave, -1);
  ExtremesFaceRevolution(face, r, p.part, -1000);
  ExpectPoint(*r->ptmin, 0.02, 0.045 - kH);
  ExpectPoint(*r->ptmax, 0.02, 0.045 + kH);
  RfFace q1, q2;
  ASSERT_TRUE(QuadranTore(r, face, q1, q2));
  ExpectPoint(*r->ptmin, 0.018, 0.04);
  ExpectPoint(*r->ptmax, 0.018, 0.05);
  EXPECT_NEAR(r->zmin, 0.045 - kH, 1e-6);  // kept
  ASSERT_TRUE(q1 && q2);
  // Empty chain: the lower piece first, the upper second.
  ExpectPoint(*q1->ptmin, 0.018, 0.04);
  ExpectPoint(*q1->ptmax, 0.02, 0.045 - kH);
  ExpectPoint(*q2->ptmin, 0.02, 0.045 + kH);
  ExpectPoint(*q2->ptmax, 0.018, 0.05);
  EXPECT_EQ(q1->concave, -1);
  EXPECT_EQ(q2->nomface, r->nomface);
  EXPECT_EQ(boxes.Count(), 0u);

  // A face that touches neither end of the chain cannot be chained: nothing changes.
  auto loin = NewRfFace();
  *loin->ptmin = ClassRfPoint(0.03, 0, 0.2);
  *loin->ptmax = ClassRfPoint(0.03, 0, 0.3);
  Global().colParoisCont.Add(loin);
  auto r2 = NewRfFace();
  r2->LireFace(face, p.part, 1);
  ExtremesFaceRevolution(face, r2, p.part, -1000);
  RfFace a, b;
  EXPECT_FALSE(QuadranTore(r2, face, a, b));
  EXPECT_FALSE(a || b);
  ExpectPoint(*r2->ptmin, 0.02, 0.045 - kH);
  // Touching the chain's last record by its lower end: the lower piece goes first, next to it.
  *loin->ptmin = ClassRfPoint(0.02, 0, 0.03);
  *loin->ptmax = ClassRfPoint(0.02, 0, 0.045 - kH);
  auto tete = NewRfFace();
  *tete->ptmin = ClassRfPoint(0.03, 0, 0.2);
  *tete->ptmax = ClassRfPoint(0.03, 0, 0.3);
  Global().colParoisCont.Add(tete, rt::Before{1});
  ASSERT_TRUE(QuadranTore(r2, face, a, b));
  ASSERT_TRUE(a && b);
  ExpectPoint(*a->ptmax, 0.02, 0.045 - kH);
  Global().colParoisCont.Clear();
}

TEST(Revolution, RoundGrooveReachedFromEitherSide) {
  // Picking the cylinder below or above the groove: its pieces stand beside the ends they
  // were cut from, so the chain runs on without a gap.
  for (const double z : {0.022, 0.052}) {
    TempDir dir;
    Piece p(dir, ArbreBlob(), "T");
    rt::MsgBoxRecorder boxes;
    Global().colParoisCont.Clear();
    EXPECT_EQ(AnalyseRevolution(p.Pick(0.02, 0, z), p.part), 100) << z;
    ExpectChaineContinue();
    int tores = 0;
    for (auto& f : Global().colParoisCont)
      if (f->typeFace == 140) ++tores;
    EXPECT_EQ(tores, 3) << z;
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST(Revolution, OuterCylinderGivesTheOutsideProfile) {
  TempDir dir;
  Piece p(dir, ArbreBlob(), "T");
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(AnalyseRevolution(p.Pick(0.02, 0, 0.052), p.part), 100);
  auto& c = Global().colParoisCont;
  ASSERT_GE(c.Count(), 10);
  ExpectChaineContinue();
  // From the bottom face to the top disk.
  EXPECT_EQ(c.Item(1)->typeFace, 111);
  ExpectPoint(*c.Item(1)->ptmin, 0.005, 0);
  EXPECT_EQ(c.Item(c.Count())->typeFace, 110);
  EXPECT_NEAR(c.Item(c.Count())->zmax, 0.1, 1e-9);
  // The +1000 stays up to the first O40 cylinder.
  long premier = 0;
  for (long i = 1; i <= c.Count(); ++i) {
    auto& f = *c.Item(i);
    EXPECT_EQ(f.profil % 1000, 101);
    if (!premier && f.typeFace == 120 && std::fabs(f.r1 - 0.02) < 1e-9) premier = i;
    if (premier && i > premier) EXPECT_LT(f.profil, 1000) << i;
  }
  ASSERT_GT(premier, 0);
  EXPECT_GT(c.Item(premier)->profil, 1000);
  EXPECT_EQ(boxes.Count(), 0u);

  // The whole profile taken in the dialog, then written: a groove.
  DlgSelectionEtat s;
  s.TypeSel = 10;
  ActivationSelection(s);
  EXPECT_TRUE(SelectionProfil(s));
  EXPECT_EQ(s.TypeSel, 11);
  SelectionProfil(s);
  EXPECT_EQ(s.TypeSel, 0);
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "T";
  EXPECT_TRUE(sel.EcritureRevolution(doc, 100));
  long m = 1;
  while (doc.Geometrie->IsText(m)) ++m;
  EXPECT_EQ(doc.Geometrie->Item(m + 1), 112);
}

TEST(Revolution, BorePickedGivesTheBoreAndItsEnd) {
  TempDir dir;
  Piece p(dir, ArbreBlob(), "T");
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(AnalyseRevolution(p.Pick(0.005, 0, 0.01), p.part), 100);
  auto& c = Global().colParoisCont;
  ASSERT_EQ(c.Count(), 2);
  for (auto& f : c) EXPECT_EQ(f->profil % 1000, 103);
  std::multiset<int> types;
  for (auto& f : c) types.insert(f->typeFace);
  EXPECT_EQ(types, (std::multiset<int>{111, 120}));
}

TEST(Revolution, RingIsAClosedChain) {
  struct Cas {
    double x;
    int code;
    long count;
  };
  for (const Cas cas : {Cas{0.02, 101, 3}, Cas{0.01, 103, 1}}) {
    TempDir dir;
    Piece p(dir, BagueBlob(), "T");
    rt::MsgBoxRecorder boxes;
    EXPECT_EQ(AnalyseRevolution(p.Pick(cas.x, 0, 0.01), p.part), 100);
    auto& c = Global().colParoisCont;
    ASSERT_EQ(c.Count(), cas.count) << cas.x;
    for (auto& f : c) EXPECT_EQ(f->profil % 1000, cas.code);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST(TrouXY, RadialCounterbore) {
  TempDir dir;
  Piece p(dir, ArbreBlob(), "F");
  rt::MsgBoxRecorder boxes;
  auto large = p.Pick(0.0175, 0.005, 0.03);
  EXPECT_EQ(large->typeFace, 22);
  EXPECT_EQ(AnalyseTrouXY(large, p.part), 6);
  auto& t = Global().coltrou;
  ASSERT_EQ(t.Count(), 4);
  const int types[] = {22, 12, 22, 12};
  const double r1[] = {0.005, 0.005, 0.0025, 0.0025};
  const int sections[] = {1, 1, 2, 2}, debouchant[] = {1, 0, 1, 0}, etat[] = {1, 1, 0, 0};
  for (long i = 1; i <= 4; ++i) {
    auto& f = *t.Item(i);
    EXPECT_EQ(f.typeFace, types[i - 1]) << i;
    EXPECT_NEAR(f.r1, r1[i - 1], 1e-9) << i;
    EXPECT_EQ(f.idProfil, sections[i - 1]) << i;
    EXPECT_EQ(f.debouchant, debouchant[i - 1]) << i;
    EXPECT_EQ(f.Etat, etat[i - 1]) << i;
  }
  EXPECT_NEAR(t.Item(2)->r2, 0.0025, 1e-9);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A small turned shaft (metres): Ø1.9 pin 3 long, Ø3 to 17.1 from the pin's end, Ø4 collar to
// 21.6, Ø5 head to the end at 24.1, a slot 1 wide and 1 deep across the head's end, which splits
// that end face in two. Standing on the axis with its pin up, or with its head up: its Ø3 picked,
// the whole outside profile is chained, each face once, from one end face to the other; the
// split end face reaches in to the slot's edge (0.5 from the axis), not a ring of no width at its
// rim; and the stretch the profile button's first press takes is written as an outside profile
// read from the front (101), the end standing at the origin: from the pin's end its radius only
// grows (110); from the head's end it falls behind the head (112), as the whole profile does,
// never read from the chuck's end.
TEST(Revolution, SmallShaftWithASlottedHeadFromEitherEnd) {
  const std::vector<std::pair<double, double>> pin = {{0, 0},         {0.0025, 0},      {0.0025, 0.0025},
                                                      {0.002, 0.0025}, {0.002, 0.007},   {0.0015, 0.007},
                                                      {0.0015, 0.0211}, {0.00095, 0.0211}, {0.00095, 0.0241},
                                                      {0, 0.0241}};
  for (const bool teteEnHaut : {false, true}) {
    SCOPED_TRACE(teteEnHaut ? "head up" : "pin up");
    std::vector<std::pair<double, double>> rz = pin;
    if (teteEnHaut)
      for (auto& [r, z] : rz) z = 0.0241 - z;
    TopoDS_Shape s = Tourne(rz);
    // The slot across the head's end, 1 deep.
    const double z0 = teteEnHaut ? 0.0231 : -0.0005, z1 = teteEnHaut ? 0.0246 : 0.001;
    s = Enleve(s, {BRepPrimAPI_MakeBox(gp_Pnt(-0.0005, -0.005, z0), gp_Pnt(0.0005, 0.005, z1)).Shape()});
    TempDir dir;
    Piece p(dir, cad::ShapeToBlob(cad::UnifyFaces(s)), "T");
    rt::MsgBoxRecorder boxes;
    EXPECT_EQ(AnalyseRevolution(p.Pick(0.0015, 0, teteEnHaut ? 0.0141 : 0.01), p.part), 100);
    auto& c = Global().colParoisCont;
    ASSERT_EQ(c.Count(), 9);
    ExpectChaineContinue();
    const double zTete = teteEnHaut ? 0.0241 : 0;
    for (auto& f : c) {
      EXPECT_EQ(f->profil % 1000, 101);
      if (f->typeFace < 120 && std::fabs(f->zmax - zTete) < 1e-9) EXPECT_NEAR(f->ptmin->x, 0.0005, 1e-9);
    }
    EXPECT_EQ(boxes.Count(), 0u);
    DlgSelectionEtat sel;
    sel.TypeSel = 10;
    ActivationSelection(sel);
    SelectionProfil(sel);
    ModeleDocument doc;
    forme::ClasRfSel ecriture;
    ecriture.phase = "T";
    EXPECT_TRUE(ecriture.EcritureRevolution(doc, 100));
    long m = 1;
    while (doc.Geometrie->IsText(m)) ++m;
    EXPECT_EQ(doc.Geometrie->Item(m + 1), teteEnHaut ? 112 : 110);
    EXPECT_EQ(doc.Geometrie->Item(m + 2), 101);
  }
}
