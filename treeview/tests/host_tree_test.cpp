// The tree docked in the host program on the milling example: the host finds it in the registry,
// it lists the example's origins, tools, operations and entities, a menu command runs through the
// real snap-ins, a selection shows a toolpath and selects an entity's component and faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "cad/cad.h"
#include "gui/setup/DlgIndexerForm.h"
#include "gui/setup/DlgMIPForm.h"
#include "gui/setup/SnapInMip.h"
#include "gui/snapins/SnapIns.h"
#include "host/Host.h"
#include "host/HostWindow.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "treeview/CorvaneTreeView.h"
#include "util/UtilGeom.h"
#include "runtime/modal.h"
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>

namespace fs = std::filesystem;

namespace {

class HostTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("treeview_host_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
    }
    fs::copy_file(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek", dir / "exemple.Vek");
    if (const char* inst = std::getenv("ARDEL_DIR_INSTALL")) rt::SetDirInstall(std::string(inst) + "/");
    corvane::RegisterCorvaneGUI();
    forme::RegisterVekForme();
    corvane::RegisterSetup();
    treeview::RegisterCorvaneTreeView();
  }
  void TearDown() override {
    treeview::SetPopupRunner(nullptr);
    host::UnregisterClass(host::kTreeControlProgId);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(HostTreeTest, ExampleInTheHostWindow) {
  rt::MsgBoxRecorder boxes;
  host::Host h;
  auto tree = std::dynamic_pointer_cast<treeview::CorvaneTreeView>(h.Tree());
  ASSERT_TRUE(tree);
  {
    host::HostWindow w(h);
    ASSERT_TRUE(h.Open((dir / "exemple.SLDASM").string()));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->parentWidget()->parentWidget() ? 1 : 0, 1);  // docked
    for (const char* label : {"Fraisage dessus   (Phase 10)", "G54", "T1 - FRAISE 2T D10",
                              "POCHE POCHE     (G54)", "CONTOUR EXTERIEUR"})
      EXPECT_TRUE(tree->FindItemByText(label)) << label;

    // Menu commands run through the real snap-ins: a used tool is refused, an unused one goes.
    auto doc = h.CurrentContext()->Model();
    auto spare = std::make_shared<ModeleOutil>();
    spare->NumPhase = doc->NumPhaseCour;
    spare->IdOutil = 99;
    spare->NumOutil = 9;
    spare->NumOrdre = 9;
    spare->Designation = "SPARE";
    doc->Outils->Add(spare);
    tree->OnChange();
    treeview::SetPopupRunner([](const std::vector<treeview::MenuEntry>& m, QPoint) {
      for (const auto& [id, text] : m)
        if (text == "Supprimer l'outil") return id;
      return 0;
    });
    auto rclick = [&](const char* label) {
      auto* it = tree->FindItemByText(label);
      ASSERT_TRUE(it) << label;
      tree->OnRButtonDown(tree->visualItemRect(it).center());
      QCoreApplication::processEvents();
    };
    rclick("T1 - FRAISE 2T D10");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Outil utilisé: SUPPRESSION IMPOSSIBLE");
    boxes.Answer(rt::vbYes);
    rclick("T9 - SPARE");
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(doc->Outils->Count(), 4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->FindItemByText("T9 - SPARE"));
    boxes.calls.clear();

    // Selecting an operation reaches VoirTrajet (the example stores its toolpaths: the pocket's
    // is drawn, no box); an entity selects its component, then its faces: give it the name of a
    // plate face.
    tree->setCurrentItem(tree->FindItemByText("POCHE POCHE     (G54)"));
    EXPECT_EQ(doc->colAffichage->Count(), 1);
    EXPECT_TRUE(boxes.calls.empty());
    auto active = h.App()->ActiveDoc();
    ASSERT_TRUE(active->SelectByID("Plaque-1@exemple", "COMPONENT", 0, 0, 0));
    auto plate = std::dynamic_pointer_cast<cad::Component>(active->SelectionManager()->GetSelectedObject3(1));
    ASSERT_TRUE(plate);
    active->ClearSelection();
    auto face = plate->GetBody()->GetFirstFace()->GetNextFace();
    const std::string faceName = "Face-CONTOUR";
    auto part = std::dynamic_pointer_cast<cad::PartDoc>(plate->GetModelDoc());
    ASSERT_TRUE(part && part->SetEntityName(part->body()->GetFirstFace()->GetNextFace(), faceName));
    ASSERT_EQ(active->GetEntityName(face), faceName);
    // The example's entity names its own faces already: this one name stands for them.
    doc->Entites->Item(1)->colFace->Clear();
    doc->Entites->Item(1)->colFace->Add(faceName);
    tree->setCurrentItem(tree->FindItemByText("CONTOUR EXTERIEUR"));
    auto sel = active->SelectionManager();
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
    auto picked = std::dynamic_pointer_cast<cad::Face>(sel->GetSelectedObject3(1));
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->IsSame(face));
    tree->setCurrentItem(tree->FindItemByText("POCHE POCHE     (G54)"));

    w.resize(1100, 700);
    w.show();
    QCoreApplication::processEvents();
    // Into the test's own folder: a fixed name under the shared temporary folder is written by
    // every build's run at once.
    EXPECT_TRUE(w.grab().save(QString::fromStdString((dir / "treeview_host.png").string())));
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  }
}

// The setup end to end: placement by the host's command, then the tree's origin commands.
TEST_F(HostTreeTest, SetupThroughTheHostAndTheTree) {
  rt::MsgBoxRecorder boxes;
  double now = 0;
  UtilGeom::SetClock([now]() mutable { return now += 0.05; });
  host::Host h;
  auto tree = std::dynamic_pointer_cast<treeview::CorvaneTreeView>(h.Tree());
  ASSERT_TRUE(tree);
  auto asmDoc = std::dynamic_pointer_cast<cad::AssemblyDoc>(h.Open((dir / "exemple.SLDASM").string()));
  ASSERT_TRUE(asmDoc);
  QCoreApplication::processEvents();
  auto doc = h.CurrentContext()->Model();
  for (const auto& ph : *doc->Phases)
    if (ph->NumPhase == doc->NumPhaseCour) ph->TypeMachine = 1110;
  // A fresh setup: the plate has no origin yet.
  doc->Origines->Clear();
  doc->NumOrigineCour = 0;
  auto plate = asmDoc->ComponentByPath("Plaque-1");
  const auto x0 = plate->GetXform();
  auto orig1 = asmDoc->AddCoordinateSystem("Orig1", plate, {x0[9] + 0.12, x0[10], x0[11]}, {0, 1, 0}, {-1, 0, 0});
  plate->Select(false);
  orig1->Select(true);
  rt::ScopedModalRunner run([](QDialog& d) {
    if (auto* m = dynamic_cast<corvane::DlgMIPForm*>(&d)) {
      m->tbDecX->setText("100");
      m->tbDecY->setText("50");
      m->tbDecZ->setText("20");
      m->bOK_Click();
    } else if (auto* i = dynamic_cast<corvane::DlgIndexerForm*>(&d)) {
      i->tbAngle->setText("90");
      i->bOK_Click();
    }
    return d.result();
  });
  ASSERT_TRUE(h.RunCommand("Mise en place des composants"));
  QCoreApplication::processEvents();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_TRUE(tree->FindItemByText("Orig1"));
  const auto placed = plate->GetXform();
  EXPECT_NEAR(placed[9], 0.1, 1e-9);

  auto menu = [&](const char* item, const char* entry) {
    treeview::SetPopupRunner([entry](const std::vector<treeview::MenuEntry>& m, QPoint) {
      for (const auto& [id, text] : m)
        if (text == entry) return id;
      return 0;
    });
    auto* it = tree->FindItemByText(item);
    ASSERT_TRUE(it) << item;
    tree->OnRButtonDown(tree->visualItemRect(it).center());
    QCoreApplication::processEvents();
  };
  menu("Orig1", "Indéxer autour de l'origine");
  ASSERT_TRUE(tree->FindItemByText("Orig1 <B=270>"));
  const auto turned = plate->GetXform();
  EXPECT_NEAR(turned[5], -1, 1e-9);  // the plate turned onto the derived origin
  menu("Orig1", "Rendre l'origine courante");
  const auto back = plate->GetXform();
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(back[i], placed[i], 1e-9) << i;
  boxes.Answer(rt::vbYes);
  menu("Orig1 <B=270>", "Supprimer l'origine");
  EXPECT_FALSE(tree->FindItemByText("Orig1 <B=270>"));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "ARDEL : confirmation de suppression");
  UtilGeom::SetClock(nullptr);
}

// The dock shows the active document's own tree: a new assembly's tree holds only the root and
// its folders, the example's comes back when it is made active again, and the tree of a document
// closed leaves the dock.
TEST_F(HostTreeTest, TheDockShowsTheActiveDocumentsOwnTree) {
  rt::MsgBoxRecorder boxes;
  host::Host h;
  host::HostWindow w(h);
  auto* pile = w.findChild<QStackedWidget*>("arbres");
  ASSERT_TRUE(pile);
  auto exemple = h.Open((dir / "exemple.SLDASM").string());
  ASSERT_TRUE(exemple);
  QCoreApplication::processEvents();
  auto arbreExemple = std::dynamic_pointer_cast<treeview::CorvaneTreeView>(h.Tree());
  ASSERT_TRUE(arbreExemple);
  EXPECT_EQ(pile->currentWidget(), arbreExemple.get());
  EXPECT_TRUE(arbreExemple->FindItemByText("T1 - FRAISE 2T D10"));

  auto nouveau = h.NewAssembly();
  QCoreApplication::processEvents();
  auto arbreNouveau = std::dynamic_pointer_cast<treeview::CorvaneTreeView>(h.Tree());
  ASSERT_TRUE(arbreNouveau);
  EXPECT_NE(arbreNouveau, arbreExemple);
  EXPECT_EQ(pile->currentWidget(), arbreNouveau.get());
  ASSERT_EQ(arbreNouveau->topLevelItemCount(), 1);
  EXPECT_EQ(arbreNouveau->topLevelItem(0)->text(0), "");
  ASSERT_EQ(arbreNouveau->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(arbreNouveau->topLevelItem(0)->child(0)->text(0), "Origines");
  EXPECT_EQ(arbreNouveau->topLevelItem(0)->child(1)->text(0), "Entités d'usinage");
  EXPECT_TRUE(arbreExemple->FindItemByText("T1 - FRAISE 2T D10"));  // kept as it was

  ASSERT_TRUE(h.Activate(exemple));
  QCoreApplication::processEvents();
  EXPECT_EQ(h.Tree(), arbreExemple);
  EXPECT_EQ(pile->currentWidget(), arbreExemple.get());

  QPointer<QWidget> ferme = arbreNouveau.get();
  arbreNouveau.reset();
  ASSERT_TRUE(h.Close(nouveau));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ferme.isNull());
  EXPECT_EQ(pile->currentWidget(), h.Tree()->Widget());
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
}

}  // namespace
