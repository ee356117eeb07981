// A partial cylindrical wall picked alone: a hole when narrow, a wall contour when wide, on
// a pick and when recognised again; and the configuration the component references.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "cad/cad_internal.h"
#include "fixtures.h"
#include "piece_choisie.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using formetest::TempDir;
namespace fs = std::filesystem;

namespace {

// A block 0.1 long, 0.03 high, whose side near x = 0 leans (x 0 at the foot, 0.005 at the
// top), with a vertical notch of radius r in that side: the notch's neighbours are no walls.
std::string Encoche(double r) {
  TopTools_ListOfShape args, tools;
  BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0, 0), gp_Pnt(0.1, 0, 0.03), gp_Pnt(0.005, 0, 0.03), true);
  args.Append(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(poly.Wire(), true).Face(), gp_Vec(0, 0.1, 0)).Shape());
  tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0025, 0.05, -0.01), gp_Dir(0, 0, 1)), r, 0.05).Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  return cad::ShapeToBlob(cad::UnifyFaces(cut.Shape()));
}

struct Montage : formetest::PieceChoisie {
  Montage(const TempDir& dir, const std::string& blob) : PieceChoisie(dir, blob, "encoche", "Bloc") {}
};

}  // namespace

TEST(ParoiPartielle, NarrowIsAHoleWideIsAWall) {
  struct Cas {
    double r;
    int mode;   // dialog mode on a pick
    int kind;   // kind written
  };
  for (const Cas c : {Cas{0.005, 5, 6}, Cas{0.03, 3, 1}}) {
    TempDir dir;
    Montage m(dir, Encoche(c.r));
    m.Clic(0.0025 + c.r, 0.05, 0.015);
    rt::MsgBoxRecorder boxes;
    int mode = -1;
    ModeleDocument doc;
    ASSERT_TRUE(m.Confirme(doc, mode)) << c.r;
    EXPECT_EQ(mode, c.mode) << c.r;
    long n = 1;
    while (doc.Geometrie->IsText(n)) ++n;
    const double kind = doc.Geometrie->Item(n + 1);
    EXPECT_EQ(kind == 6 || kind == 8 ? 6 : kind, c.kind) << c.r;
    // Recognised again from its names: the same kind, whatever the radius.
    std::vector<std::string> noms;
    for (long i = 1; i < n; ++i) noms.push_back(rt::CStr(doc.Geometrie->ItemVariant(i)));
    const auto avant = *doc.Geometrie;
    doc.Geometrie->Clear();
    for (const auto& s : noms) doc.Geometrie->AddText(s);
    forme::ClasRfSel again;
    again.phase = "F";
    again.NomComp = m.comp->Name();
    again.TypeEU0 = static_cast<std::int16_t>(c.kind);
    EXPECT_TRUE(again.SelectFaceSuite(m.assembly, doc)) << c.r;
    EXPECT_TRUE(*doc.Geometrie == avant) << c.r;
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// A whole round cut of radius r, 10 deep with a flat floor, in a block 0.1 x 0.1 x 0.03, its
// wall picked alone: a hole (dialog on holes, kind 6), also from r 25 mm on, wider than any hole
// the system drills, whose operations then say they find no tool. Picked with its floor, wide or
// narrow, the round is a face of revolution beside a floor: a mixed pick, refused so.
TEST(ParoiRonde, PickedAloneIsAHoleWithItsFloorAMixedPick) {
  struct Cas {
    double r;
    bool avecFond;
    int mode, kind;
  };
  for (const Cas c : {Cas{0.024, false, 5, 6}, Cas{0.026, false, 5, 6}, Cas{0.026, true, 0, 0}, Cas{0.024, true, 0, 0}}) {
    TempDir dir;
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.1, 0.1, 0.03)).Shape());
    tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.05, 0.02), gp_Dir(0, 0, 1)), c.r, 0.02).Shape());
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    Montage m(dir, cad::ShapeToBlob(cad::UnifyFaces(cut.Shape())));
    m.Clic(0.05 - c.r, 0.05, 0.025);
    if (c.avecFond) m.Clic(0.05, 0.05, 0.02, true);
    rt::MsgBoxRecorder boxes;
    int mode = -1;
    ModeleDocument doc;
    const bool ecrit = m.Confirme(doc, mode);
    if (c.mode == 0) {
      EXPECT_FALSE(ecrit) << c.r;
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, "ARDEL ne peut pas traiter cette sélection multiple");
      continue;
    }
    ASSERT_TRUE(ecrit) << c.r;
    EXPECT_EQ(mode, c.mode) << c.r;
    long n = 1;
    while (doc.Geometrie->IsText(n)) ++n;
    if (c.kind == 6) {
      EXPECT_EQ(doc.Geometrie->Item(n + 1), 6) << c.r;
      // The hole's wall: a cylinder record (code 2) on the axis (0.05, 0.05), its top at Z
      // 0.03, 0.01 high down to the floor, of radius r.
      const double cylindre[] = {2, 0.05, 0.05, 0.03, 0.01, c.r, c.r};
      for (int k = 0; k < 7; ++k) EXPECT_NEAR(doc.Geometrie->Item(n + 8 + k), cylindre[k], 1e-9) << "value " << k + 1;
    } else {
      EXPECT_LT(doc.Geometrie->Item(n + 1), 6) << c.r;  // a pocket or contour kind
    }
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// A pick whose only face is a B-spline surface: no entity describes it; the box says what the
// face is and what to pick instead.
TEST(FaceGauche, ASplineFaceIsRefusedWithWhatToPick) {
  TempDir dir;
  Montage m(dir, formetest::BoiteNurbsBlob());
  m.Clic(0.005, 0.005, 0.01);
  rt::MsgBoxRecorder boxes;
  int mode = -1;
  ModeleDocument doc;
  EXPECT_FALSE(m.Confirme(doc, mode));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "ARDEL ne peut pas traiter cette sélection de faces\r\nLa face choisie n'est ni plane, ni de révolution "
            "autour de l'axe de l'outil ou d'un axe horizontal (une surface gauche, un cylindre ou un cône incliné) : "
            "aucune entité d'usinage ne la décrit ; sélectionner le fond ou les parois verticales de l'entité");
}

TEST(Configuration, ThePartShowsWhatTheComponentReferences) {
  TempDir dir;
  const fs::path outil = fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part" / "PCLNR.sldprt";
  ASSERT_TRUE(fs::exists(outil));
  fs::copy_file(outil, dir / "PCLNR.sldprt");
  cad::Application app;
  auto assembly = app.NewAssembly();
  auto comp = assembly->AddComponents({dir / "PCLNR.sldprt"}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
  ASSERT_TRUE(assembly->EditRebuild());
  const std::string ref = comp->ReferencedConfiguration();
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
  ASSERT_GT(part->GetConfigurationCount(), 1);
  const std::string autre = ref == "25-12" ? "20-12" : "25-12";
  ASSERT_TRUE(part->ShowConfiguration2(autre));
  ASSERT_EQ(part->GetActiveConfiguration()->Name(), autre);
  comp->GetBody()->GetFirstFace()->Select(false);
  rt::MsgBoxRecorder boxes;
  rt::ScopedModalRunner runner([](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
    return 0;
  });
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "F";
  EXPECT_FALSE(sel.SelectFaceSuite(assembly, doc));
  EXPECT_EQ(part->GetActiveConfiguration()->Name(), ref);
  EXPECT_EQ(doc.Geometrie->Count(), 0);
}
