// The selection class end to end on the machined block: picks in the assembly, the dialog
// shown through the modal runner and driven by its named buttons, the writers' output.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>

#include "cad/cad_internal.h"
#include "fixtures.h"
#include "corvaneutil/FiltreAide.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::Bloc;
using formetest::Scene;
using formetest::TempDir;

namespace {

// Selects the component's face through the part-frame point, as a click would.
bool Clic(const Scene& s, double x, double y, double z, bool append = true) {
  for (auto f = s.comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(x, y, z);
    if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) return f->Select(append);
  }
  ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
  return false;
}

QPushButton* Bouton(QDialog& d, const char* name) {
  auto* b = d.findChild<QPushButton*>(name);
  EXPECT_TRUE(b) << name;
  return b;
}

// A modal script: the buttons to click, in order (OK or Annuler ends it).
rt::ModalRunner Script(std::vector<std::string> clics, std::function<void(DlgSelection&)> check = {}) {
  return [clics, check](QDialog& d) {
    auto& dlg = dynamic_cast<DlgSelection&>(d);
    if (check) check(dlg);
    for (const auto& c : clics) QTest::mouseClick(Bouton(d, c.c_str()), Qt::LeftButton);
    return dlg.Valid == "OK" ? 1 : 0;
  };
}

std::vector<std::string> Noms(const ModeleDocument& doc) {
  std::vector<std::string> v;
  for (long i = 1; i <= doc.Geometrie->Count() && doc.Geometrie->IsText(i); ++i)
    v.push_back(rt::CStr(doc.Geometrie->ItemVariant(i)));
  return v;
}

}  // namespace

// A face of no class the milling recognisers know, and what they do know.
const char* const kSansClasse =
    "ARDEL SW ne peut pas traiter cette sélection de faces\r\nLa face choisie n'est ni un fond (une face "
    "horizontale tournée vers l'outil), ni une paroi verticale, ni un trou vertical : sélectionner l'une de celles-ci";

TEST(SelectFace, Refusals) {
  struct Cas {
    std::string name;
    std::function<void(Scene&)> pick;
    std::string text;
  };
  const std::vector<Cas> cas = {
      {"nothing", [](Scene&) {}, "Aucune face Sélectionnée"},
      {"edge first",
       [](Scene& s) {
         auto e = s.comp->GetBody()->GetFirstFace()->GetFirstLoop()->GetEdges().at(0);
         e->Select(false);
       },
       "Type Sélection = 1"},
      {"two planes of bottom",
       [](Scene& s) {
         Clic(s, 0.03, 0.07, 0.02);
         Clic(s, 0.15, 0.11, 0.03);
       },
       "ARDEL ne peut pas traiter cette sélection multiple"},
      {"hole with another face",
       [](Scene& s) {
         Clic(s, Bloc::kTraversant[0] + 0.005, Bloc::kTraversant[1], 0.01);
         Clic(s, 0.03, 0.07, 0.02);
       },
       "ARDEL ne peut pas traiter cette sélection multiple"},
      {"a face of no class",
       [](Scene& s) { Clic(s, 0.1, 0.06, 0.0); },  // the block's underside
       kSansClasse},
      // The hole drilled along X (radius 6 mm at y 0.06, z 0.008), picked alone past the vertical
      // hole that crosses it: its writer knows vertical holes only.
      {"an off-axis hole alone",
       [](Scene& s) { Clic(s, 0.197, 0.066, 0.008); },
       kSansClasse},
  };
  for (const auto& c : cas) {
    TempDir dir;
    Scene s(dir);
    c.pick(s);
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    doc.Geometrie->AddText("avant");
    forme::ClasRfSel sel;
    sel.phase = "F";
    rt::ScopedModalRunner runner([](QDialog&) {
      ADD_FAILURE() << "no dialog expected";
      return 0;
    });
    EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc)) << c.name;
    ASSERT_EQ(boxes.Count(), 1u) << c.name;
    EXPECT_EQ(boxes.Last().text, c.text) << c.name;
    EXPECT_EQ(boxes.Last().title, "ARDEL");
    EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    EXPECT_EQ(doc.Geometrie->Count(), 1) << c.name;  // nothing written
  }
}

TEST(SelectFace, FacesOfTwoComponents) {
  TempDir dir;
  Scene s(dir);
  auto second = s.assembly->AddComponents({dir / "bloc.sldprt"}, formetest::Placement()).at(0);
  Clic(s, 0.03, 0.07, 0.02);
  for (auto f = second->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    f->Select(true);
    break;
  }
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  forme::ClasRfSel sel;
  EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Les faces sélectionnées doivent appartenir au même composant");
  EXPECT_EQ(sel.NomComp, s.comp->Name());
}

TEST(SelectFace, CoplanarBottomsAreOneBottom) {
  TempDir dir;
  Scene s(dir);
  Clic(s, 0.03, 0.07, 0.02);   // pocket A
  Clic(s, 0.05, 0.03, 0.02);   // pocket B, same plane
  rt::MsgBoxRecorder boxes;
  int mode = -1;
  rt::ScopedModalRunner runner(Script({"bOK"}, [&](DlgSelection& d) { mode = d.TypeSel; }));
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "F";
  EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(SelectFace, HoleInTurningPhaseIsWrittenWith100More) {
  TempDir dir;
  Scene s(dir);
  Clic(s, Bloc::kLamage[0] + 0.0055, Bloc::kLamage[1], 0.027);  // counterbore, wide bore
  rt::MsgBoxRecorder boxes;
  int mode = -1;
  rt::ScopedModalRunner runner(Script({"bOK"}, [&](DlgSelection& d) { mode = d.TypeSel; }));
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "T";
  EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
  EXPECT_EQ(mode, 5);
  const long m = static_cast<long>(Noms(doc).size()) + 1;
  EXPECT_EQ(doc.Geometrie->Item(m + 1), 106);
  EXPECT_EQ(doc.Geometrie->Item(m + 2), 105);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(SelectFace, CounterboreSectionsThroughTheDialog) {
  TempDir dir;
  Scene s(dir);
  Clic(s, Bloc::kLamage[0] + 0.0055, Bloc::kLamage[1], 0.027);
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "F";
  {
    rt::ScopedModalRunner runner(Script({"bOK"}));
    EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
    EXPECT_EQ(doc.Geometrie->Item(static_cast<long>(Noms(doc).size()) + 2), 6);
  }
  // The recognised faces are shown selected afterwards: pick the wide bore again.
  auto repick = [&] {
    s.assembly->ClearSelection();
    Clic(s, Bloc::kLamage[0] + 0.0055, Bloc::kLamage[1], 0.027);
  };
  repick();
  {
    // The section below once; a second press beeps.
    rt::ScopedModalRunner runner(Script({"bSBas", "bSBas", "bOK"}));
    EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
    EXPECT_EQ(doc.Geometrie->Item(static_cast<long>(Noms(doc).size()) + 2), 8);
    EXPECT_EQ(boxes.beeps, 1);
  }
  {
    repick();
    rt::ScopedModalRunner runner(Script({"bCancel"}));
    doc.Geometrie->Clear();
    doc.Geometrie->AddText("garde");
    EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
    EXPECT_EQ(doc.Geometrie->Count(), 1);
  }
}

TEST(SelectFace, PlaneWallTakesTheLoopChainAsAContour) {
  TempDir dir;
  Scene s(dir);
  Clic(s, 0.05, 0.01, 0.025);  // pocket B, a plane wall
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "F";
  rt::ScopedModalRunner runner(Script({"bSBoucle", "bOK"}));
  EXPECT_TRUE(sel.SelectFaceSuite(s.assembly, doc));
  const auto noms = Noms(doc);
  const long m = static_cast<long>(noms.size()) + 1;
  EXPECT_EQ(doc.Geometrie->Item(m + 1), 1);  // written as a wall contour
  EXPECT_EQ(doc.Geometrie->Item(m + 2), 2);  // closed
  EXPECT_EQ(noms.size(), 8u);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The dialog confirmed with no face of the chain kept: nothing can be written, and the user is
// told so instead of being left with neither the operation dialog nor a word.
TEST(SelectFace, AConfirmedSelectionLeavingNothingToWriteIsTold) {
  TempDir dir;
  Scene s(dir);
  Clic(s, 0.05, 0.01, 0.025);  // pocket B, a plane wall
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  forme::ClasRfSel sel;
  sel.phase = "F";
  rt::ScopedModalRunner runner(Script({"bOK"}, [](DlgSelection&) {
    auto& g = Global();
    for (ColFaces* c : {&g.colParoisCont, &g.colBoucle, &g.colfond})
      for (long i = 1; i <= c->Count(); ++i) c->Item(i)->Etat = 0;
  }));
  EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("LA SELECTION DE FACE NE PEUT ETRE TRAITEE\r\n", 0), 0u) << boxes.Last().text;
  EXPECT_NE(boxes.Last().text.find("sélectionner"), std::string::npos);
}

TEST(SelectFace, NoFailureLeavesTheEntry) {
  TempDir dir;
  Scene s(dir);
  Clic(s, 0.03, 0.07, 0.02);
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  forme::ClasRfSel sel;
  // No modal runner: the dialog cannot be shown.
  rt::ScopedModalRunner runner(nullptr);
  EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().text.rfind("Sélection\r\n", 0), 0u);
}

TEST(SelectFace, NoContextIsReportedNotThrown) {
  TempDir dir;
  Scene s(dir);
  rt::MsgBoxRecorder boxes;
  forme::ClasRfSel sel;
  EXPECT_FALSE(sel.SelectFace(s.assembly, nullptr));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Sélection\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
}

TEST(DlgSelection, ControlsAndPicture) {
  Global().ClearFaces();
  DlgSelection d;
  d.TypeSel = 5;
  d.Form_Activate();
  EXPECT_EQ(d.windowTitle(), "SELECTION DES FACES");
  EXPECT_FALSE(d.bSGauche->isVisibleTo(&d));
  EXPECT_EQ(d.bSBoucle->toolTip(), "Sélection du tronçon supérieur");
  EXPECT_FALSE(d.bSAnnule->isEnabled());
  EXPECT_EQ(d.bSAnnule->toolTip(), "Annulation de la sélection précédente");
  EXPECT_EQ(d.HelpContextID, 6500);
  EXPECT_EQ(d.HelpFile.substr(d.HelpFile.size() - 12), "Ardel_sw.chm");
  EXPECT_EQ(d.bOK->geometry(), QRect(2040 / 15, 970 / 15, 975 / 15, 375 / 15));
  EXPECT_EQ(corvane::hWndDlg, &d);
  d.bCancel_Click();
  for (int i = 0; i < 3; ++i) {
    auto f = NewRfFace();
    f->nomface = "W" + std::to_string(i);
    *f->ptmin = ClassRfPoint(i, 0, 0);
    *f->ptmax = ClassRfPoint(i + 1, 0, 0);
    f->Etat = i == 1 ? 1 : 0;
    Global().colParoisCont.Add(f);
  }
  DlgSelection n;
  n.TypeSel = 3;
  n.Form_Activate();
  n.show();
  const char* out = std::getenv("VEKFORME_DLG_PNG");
  if (out) n.grab().save(out);
  EXPECT_EQ(n.bSGauche->toolTip(), "Sélection de la face précédente");
  EXPECT_FALSE(n.bSBas->isVisibleTo(&n));
  EXPECT_TRUE(n.bSGauche->isEnabled());
  n.bCancel_Click();
  EXPECT_EQ(n.Valid, "");
  Global().ClearFaces();
}

namespace {
std::vector<rt::Variant> Contenu(const ModeleDocument& doc) {
  std::vector<rt::Variant> v;
  for (long i = 1; i <= doc.Geometrie->Count(); ++i) v.push_back(doc.Geometrie->ItemVariant(i));
  return v;
}
}  // namespace

TEST(AnalyseSelection, StoredEntityRecognisedAgain) {
  struct Cas {
    const char* name;
    double x, y, z;
    int kind;
  };
  const Cas cas[] = {{"through hole", Bloc::kTraversant[0] + 0.005, Bloc::kTraversant[1], 0.01, 6},
                     {"pocket A", 0.03, 0.07, 0.02, 3}};
  for (const auto& c : cas) {
    TempDir dir;
    Scene s(dir);
    ASSERT_EQ(s.assembly->SaveAs2(dir / "essai.SLDASM", 0, false, true), 0);
    Clic(s, c.x, c.y, c.z);
    rt::MsgBoxRecorder boxes;
    ModeleDocument doc;
    forme::ClasRfSel sel;
    sel.phase = "F";
    {
      rt::ScopedModalRunner runner(Script({"bOK"}));
      ASSERT_TRUE(sel.SelectFaceSuite(s.assembly, doc)) << c.name;
    }
    const auto ecrit = Contenu(doc);
    const auto noms = Noms(doc);
    ASSERT_FALSE(noms.empty());
    auto recalcule = [&](const std::vector<std::string>& stored) {
      doc.Geometrie->Clear();
      for (const auto& n : stored) doc.Geometrie->AddText(n);
      forme::ClasRfSel again;
      again.phase = "F";
      again.NomComp = s.comp->Name();
      again.TypeEU0 = static_cast<std::int16_t>(c.kind);
      rt::ScopedModalRunner runner([](QDialog&) {
        ADD_FAILURE() << "no dialog when recognising again";
        return 0;
      });
      return again.SelectFaceSuite(s.assembly, doc);
    };
    EXPECT_TRUE(recalcule(noms)) << c.name;
    EXPECT_EQ(Contenu(doc), ecrit) << c.name;
    // The first stored face gone: the next one serves.
    auto autres = noms;
    autres.insert(autres.begin(), "disparue");
    EXPECT_TRUE(recalcule(autres)) << c.name;
    EXPECT_EQ(Contenu(doc), ecrit) << c.name;
    // None left.
    EXPECT_FALSE(recalcule({"disparue"})) << c.name;
    EXPECT_EQ(doc.Geometrie->Count(), 0);
    EXPECT_EQ(boxes.Count(), 0u) << c.name;
  }
}

TEST(AnalyseSelection, UnknownComponentGivesNothing) {
  TempDir dir;
  Scene s(dir);
  ASSERT_EQ(s.assembly->SaveAs2(dir / "essai.SLDASM", 0, false, true), 0);
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  doc.Geometrie->AddText("1");
  forme::ClasRfSel sel;
  sel.NomComp = "Absent-1";
  sel.TypeEU0 = 6;
  EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
  EXPECT_EQ(doc.Geometrie->Count(), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A round bar lying across Z (convex, its axis along X: its face is a whole cylinder bounded by
// two loops) is no hole drilled sideways: refused, never shown as an empty selection.
TEST(SelectFace, ConvexCylinderAcrossZIsRefused) {
  TempDir dir;
  Scene s(dir);
  // Radius 5 mm, 40 mm long, its axis at y 0.01, z 0.005.
  const TopoDS_Shape bar =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0.01, 0.005), gp_Dir(1, 0, 0)), 0.005, 0.04).Shape();
  ASSERT_TRUE(s.part->SetSolid(cad::ShapeToBlob(bar), "Barre"));
  EXPECT_EQ(s.Pick(0.02, 0.01, 0.01)->typeFace, 22);
  ASSERT_TRUE(Clic(s, 0.02, 0.01, 0.01));
  rt::MsgBoxRecorder boxes;
  ModeleDocument doc;
  doc.Geometrie->AddText("avant");
  forme::ClasRfSel sel;
  sel.phase = "F";
  rt::ScopedModalRunner runner([](QDialog&) {
    ADD_FAILURE() << "no dialog expected";
    return 0;
  });
  EXPECT_FALSE(sel.SelectFaceSuite(s.assembly, doc));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, kSansClasse);
  EXPECT_EQ(doc.Geometrie->Count(), 1);
}
