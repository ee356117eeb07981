// The setup snap-in's origin operations and the origin-choice dialog.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui/setup/DlgChangeOrigForm.h"
#include "gui/setup/SdlgPosition.h"
#include "gui/setup/SetupDialogs.h"
#include <QLineEdit>
#include "gui/setup/SnapInMip.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace {

struct Ctx : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> m;
  std::shared_ptr<ModeleDocument> Model() const override { return m; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { m = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Ctx> ctx = std::make_shared<Ctx>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

struct IndexerRecorder : DlgIndexer {
  static inline std::vector<short> shown;
  void Show(int) override { shown.push_back(iOrigRef); }
};

std::shared_ptr<ModeleOrigine> Origin(long num, long phase, const std::string& nom) {
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = num;
  o->NumPhase = phase;
  o->Nom = nom;
  return o;
}

class SetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    corvane::RegisterSetup();
    host::RegisterClass({"{INDEXER}", kDlgIndexerProgId, false, [] { return std::make_shared<IndexerRecorder>(); }});
    IndexerRecorder::shown.clear();
    doc = std::make_shared<ModeleDocument>();
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    ph->TypeMachine = 1110;
    ph->Machine = "M1";
    doc->Phases->Add(ph);
    auto ph2 = std::make_shared<ModelePhase>();
    ph2->NumPhase = 2;
    ph2->TypePhase = "F";
    doc->Phases->Add(ph2);
    doc->NumPhaseCour = 1;
    doc->Origines->Add(Origin(1, 1, "G54"));
    doc->Origines->Add(Origin(2, 1, "G55"));
    doc->Origines->Add(Origin(3, 2, "G56"));
    doc->NumOrigineCour = 3;
    updates = 0;
    doc->OnMiseAJour = [this] { ++updates; };
    addIns->ctx->m = doc;
  }
  void TearDown() override { host::UnregisterClass(kDlgIndexerProgId); }
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<AddIns> addIns = std::make_shared<AddIns>();
  corvane::SnapInMip mip;
  rt::MsgBoxRecorder boxes;
  int updates = 0;
};

TEST_F(SetupTest, SnapInAnswers) {
  EXPECT_EQ(mip.GetMenuText(), "Mise en place des composants");
  EXPECT_EQ(mip.GetMenuPos(), "2");
  EXPECT_EQ(mip.GetToolbarPlace(), "ARDEL");
  EXPECT_FALSE(mip.GetBitmap().isNull());
  EXPECT_TRUE(host::IsRegistered(host::kSnapInMip.clsid));
  // Test passes no application: the command's error box.
  mip.Test();
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.calls[0].text.rfind("Mise en place composant\r\n", 0), 0u);
}

TEST_F(SetupTest, DeleteOrigin) {
  struct Case {
    long index;
    long current;
    long opOrigin, opCreation;
    int answer;
    std::string box;
    long countAfter;
    long currentAfter;
  };
  const std::vector<Case> cases = {
      {9, 3, 0, 0, rt::vbYes, "ORIGINE NON TROUVEE", 3, 3},
      {1, 1, 0, 0, rt::vbYes, "IMPOSSIBLE DE SUPPRIMER L'ORIGINE COURANTE", 3, 1},
      {2, 3, 2, 0, rt::vbYes, "ORIGINE UTILISEE : suppression impossible", 3, 3},
      {2, 3, 0, 2, rt::vbYes, "ORIGINE UTILISEE : suppression impossible", 3, 3},
      {2, 3, 0, 0, rt::vbNo, "ETES VOUS SUR DE VOULOIR SUPPRIMER CETTE ORIGINE ?\r\nG55", 3, 3},
      {2, 3, 0, 0, rt::vbYes, "ETES VOUS SUR DE VOULOIR SUPPRIMER CETTE ORIGINE ?\r\nG55", 2, 3},
      // The only origin of phase 2 is current: it goes, and no deleted number stays current.
      {3, 3, 0, 0, rt::vbYes, "ETES VOUS SUR DE VOULOIR SUPPRIMER CETTE ORIGINE ?\r\nG56", 2, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    boxes.calls.clear();
    doc->NumOrigineCour = c.current;
    if (c.index == 3) doc->NumPhaseCour = 2;
    if (c.opOrigin || c.opCreation) {
      auto op = std::make_shared<ModeleOperation>();
      op->NumOrigine = c.opOrigin;
      op->OrigineCreation = c.opCreation;
      doc->Operations->Add(op);
    }
    boxes.Answer(c.answer);
    mip.SupprimerOrigine(nullptr, addIns, c.index);
    ASSERT_EQ(boxes.calls.size(), 1u) << c.box;
    EXPECT_EQ(boxes.calls[0].text, c.box);
    EXPECT_EQ(doc->Origines->Count(), c.countAfter) << c.box;
    EXPECT_EQ(doc->NumOrigineCour, c.currentAfter) << c.box;
    EXPECT_EQ(updates, c.countAfter == 3 ? 0 : 1) << c.box;
    if (c.box.find("ETES") == 0) {
      EXPECT_EQ(boxes.calls[0].style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
      EXPECT_EQ(boxes.calls[0].title, "ARDEL : confirmation de suppression");
    }
  }
}

TEST_F(SetupTest, IndexOriginChecksTheMachine) {
  struct Case {
    std::string type;
    int machine;
    long index;
    std::string box;  // "" when the dialog opens
  };
  const std::vector<Case> cases = {
      {"F", 1110, 2, ""},
      {"F", 110, 2, "INDEXATION IMPOSSIBLE\r\nLa machine M1 ne gère pas l'axe B"},
      {"T", 1010, 2, "INDEXATION IMPOSSIBLE\r\nLa machine M1 ne gère pas l'axe C"},
      {"T", 100, 3, ""},
      {"X", 0, 2, ""},
      {"P", 1110, 2, "PHASE MIREL : Commande Inactive"},
      {"F", 1110, 7, "ORIGINE NON TROUVEE"},
  };
  for (const auto& c : cases) {
    boxes.calls.clear();
    IndexerRecorder::shown.clear();
    doc->Phases->Item(1)->TypePhase = c.type;
    doc->Phases->Item(1)->TypeMachine = static_cast<short>(c.machine);
    mip.IndexerOrigine(nullptr, addIns, c.index);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.calls.empty()) << c.type << c.machine;
      ASSERT_EQ(IndexerRecorder::shown.size(), 1u);
      EXPECT_EQ(IndexerRecorder::shown[0], c.index);  // its position in Origines
    } else {
      ASSERT_EQ(boxes.calls.size(), 1u) << c.box;
      EXPECT_EQ(boxes.calls[0].text, c.box);
      EXPECT_TRUE(IndexerRecorder::shown.empty());
    }
  }
}

TEST(DlgChangeOrigTest, ChoiceThroughTheCommandsInterface) {
  corvane::RegisterSetup();
  struct Case {
    int row;  // -1: none selected
    bool dbl, cancel;
    short want;
  };
  for (const Case c : {Case{-1, false, false, 0}, Case{1, false, false, 2}, Case{2, true, false, 3},
                       Case{1, false, true, 0}}) {
    auto dlg = host::CreateObjectAs<DlgChangeOrig>(kDlgChangeOrigProgId);
    for (const char* n : {"G54", "G55", "G56"}) dlg->listOrigAddItem(n);
    rt::ScopedModalRunner run([&](QDialog& d) {
      auto* list = d.findChild<QListWidget*>("listOrig");
      EXPECT_EQ(d.windowTitle().toStdString(), "ARDEL - Changement d'origine");
      if (c.row >= 0) list->setCurrentRow(c.row);
      auto& f = dynamic_cast<corvane::DlgChangeOrigForm&>(d);
      if (c.dbl) f.listOrig_DblClick();
      else if (c.cancel) QTest::mouseClick(d.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
      else QTest::mouseClick(d.findChild<QPushButton*>("bOK"), Qt::LeftButton);
      return d.result();
    });
    dlg->Show(1);
    EXPECT_EQ(dlg->iOrig, c.want) << c.row;
  }
}

TEST_F(SetupTest, PositioningDialogListsThePhaseOrigins) {
  corvane::SdlgPosition dlg;
  dlg.padin = addIns;
  doc->NumOrigineCour = 2;
  dlg.Form_Activate();
  ASSERT_EQ(dlg.ListOrigine->count(), 2);
  EXPECT_EQ(dlg.ListOrigine->item(1)->text().toStdString(), "G55");
  EXPECT_EQ(dlg.tbAngB->text().toStdString(), " 0");
  EXPECT_EQ(dlg.tbAngB->toolTip().toStdString(), "Angle B = position angulaire autour de l'axe des Y");
  dlg.tbAngC->setText("45");
  dlg.bOK_Click();
  EXPECT_EQ(dlg.Applied(2), 45);
  dlg.bCancel_Click();  // back to the initial zeros
  EXPECT_EQ(dlg.tbAngC->text().toStdString(), " 0");
  EXPECT_EQ(dlg.Applied(2), 0);
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
