// The entry class through the registry: a new tool and a modified one, the dialog scripted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <filesystem>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/tests/solids.h"
#include "host/ClassRegistry.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/errors.h"
#include "tools/DlgOutil.h"
#include "tools/EcritOutil.h"
#include "tools/classOutil.h"
#include "tools/vekoutil.h"

namespace fs = std::filesystem;

namespace {

// Holds a single document: the setter replaces the pointer and the getter shares it, so a test
// that keeps its own pointer sees what the tool code writes.
struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
// Every call hands out the same context object, so a document put in it during SetUp is the one
// found later through CurrentContext.
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

class Classe : public ::testing::Test {
protected:
  // Builds a private installation tree for each test. The process id and the test name in the
  // folder name keep parallel runs apart, and remove_all first clears what an interrupted run with
  // the same id may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_classe_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User" / "BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    // The list and the library are copied so that a test works on its own files, which TearDown
    // can delete without touching the source or the distribution.
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Fraisage.mdb", dir / "User/BiblioOutil/Fraisage.mdb");
    vekoutil::RegisterVekOutil();
    addins = std::make_shared<AddIns>();
    doc = std::make_shared<ModeleDocument>();
    addins->ctx->doc = doc;
    // One milling phase, whose NumPhase matches the NumPhaseCour set below; the tools the tests
    // build by hand carry NumPhase 1 to belong to it.
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    doc->Phases->Add(ph);
    doc->NumPhaseCour = 1;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Prepares a call without running it: the test starts it with DialOutil, and may change a field
  // before that. modif 0 asks for a new tool, otherwise it is the number of the tool to modify,
  // counted from 1. Position, IdOutil and NumOrdre agree for the tools modified here.
  std::shared_ptr<classOutil> Appel(long modif) {
    auto c = host::CreateObjectAs<classOutil>(kClassOutilProgId);
    c->Modif = modif;
    c->padin = addins;
    // No CAD application by default; the assembly test sets its own before calling DialOutil.
    c->pap = nullptr;
    // The trailing slash matters to the paths built from it: the help file is expected at dir +
    // "/Ardel_sw.chm".
    c->DirSW = dir.string() + "/";
    return c;
  }
  fs::path dir;
  std::shared_ptr<AddIns> addins;
  std::shared_ptr<ModeleDocument> doc;
};

}  // namespace

// A new tool opens as it opens in every phase: on the library tab, the milling cutters' family
// and the first library in alphabetical order (the shipped "Fraisage" before "Tournage"); in a
// turning phase the turning families' buttons stand beside the others, and the rear turret is
// taken.
TEST_F(Classe, ANewToolOpensOnTheFirstFamilyAndLibraryInEveryPhase) {
  // SetUp copied only "Fraisage"; this second library makes the count of 2 and the alphabetical
  // choice meaningful.
  fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Tournage.mdb", dir / "User/BiblioOutil/Tournage.mdb");
  rt::MsgBoxRecorder rec;
  for (const char* phase : {"F", "T"}) {
    SCOPED_TRACE(phase);
    doc->Phases->Item(1)->TypePhase = phase;
    // Set inside the runner and checked after the call: without it the test would pass even if the
    // dialog never opened, since the expectations sit in the lambda.
    bool vu = false;
    rt::ScopedModalRunner run([&](QDialog& q) -> int {
      // A cast to a reference throws std::bad_cast if some other dialog is opened, so the script
      // cannot run on the wrong one.
      auto& d = dynamic_cast<DlgOutil&>(q);
      vu = true;
      EXPECT_EQ(d.SSTab1->currentIndex(), 0);
      EXPECT_EQ(d.FamilleCour, "FM");
      EXPECT_EQ(d.NomBiblio, "Fraisage");
      EXPECT_EQ(d.listBiblio->count(), 2);
      EXPECT_EQ(d.listBiblio->currentRow(), 0);
      // isHidden rather than isVisible: a widget whose parent is not on screen is never visible,
      // whereas isHidden reports the button's own state.
      EXPECT_EQ(d.bFamille[7]->isHidden(), std::string(phase) == "F");
      EXPECT_EQ(d.bFamille[8]->isHidden(), std::string(phase) == "F");
      if (std::string(phase) == "T") EXPECT_EQ(d.Tourelle, 1);
      // Cancelling adds no tool, so the "T" pass starts from the same document as the "F" pass.
      d.bCancel_Click();
      return d.result();
    });
    Appel(0)->DialOutil();
    EXPECT_TRUE(vu);
  }
  // The streamed text is evaluated only when the comparison fails, so Last() is not called on an
  // empty recorder.
  EXPECT_EQ(rec.Count(), 0u) << rec.Last().text;
}

TEST_F(Classe, NewToolThenModified) {
  rt::MsgBoxRecorder rec;
  {
    rt::ScopedModalRunner run([this](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      EXPECT_EQ(d.FamilleCour, "FM");
      EXPECT_EQ(d.HelpContext, 5110);
      EXPECT_EQ(d.HelpFile, dir.string() + "/Ardel_sw.chm");
      d.SSTab1_Click(0);
      d.SSTab1->setCurrentIndex(1);
      // Looks in the third column for the value 10 and selects the matching row; there is no
      // break, so with several matches the last one selected stays.
      for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
        if (d.RsBiblio->index(r, 2).data().toDouble() == 10) d.DataGrid1->selectRow(r);
      // Loads the selected row into the dialog, which must happen before OK for the tool to take
      // the library's values.
      d.AfficheOutilBiblio();
      d.bOK_Click();
      return d.result();
    });
    auto c = Appel(0);
    c->DialOutil();
    EXPECT_TRUE(c->Valid);
  }
  ASSERT_EQ(doc->Outils->Count(), 1);
  auto vieux = doc->Outils->Item(1);
  EXPECT_EQ(vieux->Designation, "Fraise 2 tailles Ø10");
  EXPECT_EQ(vieux->IdOutil, 1);
  // Operations on the tool: type 10 and type 35 on corrector 4 (the tool's), one on 5.
  for (auto [type, cor] : {std::pair{10, 4}, {35, 4}, {10, 5}}) {
    auto op = std::make_shared<ModeleOperation>();
    // Operations refer to their tool by IdOutil, not by its position in the list.
    op->NumOutil = 1;
    op->Typoper = static_cast<model::Integer>(type);
    op->Cor1 = static_cast<model::Integer>(cor);
    doc->Operations->Add(op);
  }
  // A second tool behind the first makes the order observable: after the modification the edited
  // tool is expected at position 2, behind this one.
  auto autre = std::make_shared<ModeleOutil>();
  autre->IdOutil = 2;
  autre->NumOrdre = 2;
  autre->NumPhase = 1;
  doc->Outils->Add(autre);
  {
    rt::ScopedModalRunner run([](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      EXPECT_EQ(d.HelpContext, 5120);
      EXPECT_EQ(d.Champ("tbNomOutil")->text().toStdString(), "Fraise 2 tailles Ø10");
      EXPECT_EQ(d.Champ("tbDiam")->text().toStdString(), "10");
      // The comparison is on the exact text, leading space included, unlike tbDiam, which shows
      // "10" without one.
      EXPECT_EQ(d.Champ("tbDiam2")->text().toStdString(), " 0");
      EXPECT_EQ(d.Champ("tbJaugeX")->text().toStdString(), "5");  // milling: half the diameter
      EXPECT_EQ(d.Champ("tbIndex")->text().toStdString(), "4");
      d.Champ("tbDiam")->setText("12");
      d.bOK_Click();
      return d.result();
    });
    auto c = Appel(1);
    c->DialOutil();
    EXPECT_TRUE(c->Valid);
  }
  ASSERT_EQ(doc->Outils->Count(), 2);
  auto nouveau = doc->Outils->Item(2);
  // A modification puts a new object in the list instead of changing the old one. It keeps IdOutil
  // 1, so the operations with NumOutil 1 still find their tool.
  EXPECT_NE(nouveau, vieux);
  EXPECT_EQ(nouveau->IdOutil, 1);
  EXPECT_EQ(nouveau->Diametre, 12);
  EXPECT_EQ(nouveau->Index, 4);
  // Of the two operations on corrector 4, the one of type 10 is marked with Etat 1 and the one of
  // type 35 is left at 0. The third, on corrector 5, keeps its own corrector.
  EXPECT_EQ(doc->Operations->Item(1)->Etat, 1);
  EXPECT_EQ(doc->Operations->Item(2)->Etat, 0);
  EXPECT_EQ(doc->Operations->Item(3)->Cor1, 5);
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Classe, CancelLeavesTheDocument) {
  rt::ScopedModalRunner run([](QDialog& q) {
    auto& d = dynamic_cast<DlgOutil&>(q);
    d.bCancel_Click();
    return d.result();
  });
  auto c = Appel(0);
  c->DialOutil();
  // Valid is how the caller tells a cancelled dialog from an accepted one.
  EXPECT_FALSE(c->Valid);
  EXPECT_EQ(doc->Outils->Count(), 0);
}

// Modifying a tool leaves its component the only tool component shown; a tool without one in the
// assembly is reported and the others stay hidden.
TEST_F(Classe, ModifiedToolAloneShownInTheAssembly) {
  auto app = std::make_shared<cad::Application>();
  const std::string bloc = (dir / "Bloc.sldprt").string();
  servicestest::SaveBoxPart(*app, bloc, 0, 0, 0, 0.01, 0.01, 0.01);
  auto a = app->NewAssembly();
  // Sixteen numbers place one component, beginning with a 3x3 identity. The lambda below joins
  // three copies into 48 numbers, so the three components get the same placement and differ by
  // name.
  const std::vector<double> id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  auto comps = a->AddComponents({bloc, bloc, bloc}, [&] {
    std::vector<double> x;
    for (int i = 0; i < 3; ++i) x.insert(x.end(), id.begin(), id.end());
    return x;
  }());
  // ASSERT rather than EXPECT, because the loops below index comps[0] to comps[2].
  ASSERT_EQ(comps.size(), 3u);
  ASSERT_EQ(a->SaveAs2((dir / "Essai.SLDASM").string(), 0, false, true), 0);
  for (int i = 0; i < 3; ++i) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = i + 1;
    t->NumOrdre = i + 1;
    t->NumPhase = 1;
    t->FamilOutil = "FM";
    t->SousFamilOutil = "2T";
    t->Designation = "Outil";
    // The component name links a tool to the assembly. It is read back from the component instead
    // of being written by hand.
    t->NomComposant = comps[i]->Name();
    doc->Outils->Add(t);
  }
  // The order of the cases matters, because the renaming in the last one is not undone. There tool
  // 1 points to "Absent-1", so the first component belongs to no tool and stays visible, while
  // those of tools 2 and 3 are hidden: {1, 0, 0} and one message. In the earlier cases it is still
  // tool 1's component and must be hidden.
  struct Cas {
    std::string revision;
    long modif;
    std::string nom;  // the edited tool's component name; "" keeps it (renamed: its old part is no tool)
    int visibles[3];
    size_t messages;
  } cas[] = {{"10.0", 2, "", {0, 1, 0}, 0}, {"8.3", 3, "", {0, 0, 1}, 0}, {"10.0", 1, "Absent-1", {1, 0, 0}, 1}};
  for (const auto& c : cas) {
    // The previous case hid components; showing them again makes each case prove its own hiding.
    for (auto& k : comps) k->Visible(1);
    app->SetRevisionNumber(c.revision);
    if (!c.nom.empty()) doc->Outils->Item(c.modif)->NomComposant = c.nom;
    rt::MsgBoxRecorder rec;
    // Visibility is read while the dialog is open, as that is the moment the user sees the
    // assembly.
    rt::ScopedModalRunner run([&](QDialog& q) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(comps[i]->Visible(), c.visibles[i]) << c.modif << " " << i;
      return 0;
    });
    auto appel = Appel(c.modif);
    appel->pap = app;
    appel->DialOutil();
    ASSERT_EQ(rec.Count(), c.messages) << c.modif;
    if (c.messages) EXPECT_EQ(rec.Last().text, "Composant Outil non trouvé");
  }
}

namespace {

// Names in the order the assembly lists them; comparing the whole vector checks the count as well
// as the names.
std::vector<std::string> NomsComposants(const cad::AssemblyDoc& a) {
  std::vector<std::string> noms;
  for (const auto& c : a.AllComponents()) noms.push_back(c->Name());
  return noms;
}

}  // namespace

// A modified tool whose part changes: the new part goes in before the old component comes out,
// so an insertion that fails leaves the assembly and the document with the tool they had.
TEST_F(Classe, ReplacedPartLeavesTheOldComponentUntilTheNewOneIsIn) {
  auto app = std::make_shared<cad::Application>();
  const std::string bloc = (dir / "Bloc.sldprt").string();
  servicestest::SaveBoxPart(*app, bloc, 0, 0, 0, 0.01, 0.01, 0.01);
  auto a = app->NewAssembly();
  const std::vector<double> id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(a->AddComponents({bloc}, id).size(), 1u);
  ASSERT_EQ(a->SaveAs2((dir / "Essai.SLDASM").string(), 0, false, true), 0);
  ASSERT_EQ(NomsComposants(*a), std::vector<std::string>{"Bloc-1"});
  auto vieux = std::make_shared<ModeleOutil>();
  vieux->IdOutil = 1;
  vieux->NumOrdre = 1;
  vieux->NumPhase = 1;
  vieux->Diametre = 10;
  vieux->Cor1 = 1;
  vieux->NomComposant = "Bloc-1";
  doc->Outils->Add(vieux);
  // The operation starts on corrector 1, the old tool's, so it shows whether the change to
  // corrector 2 has reached the operations.
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 1;
  op->Typoper = 10;
  op->Cor1 = 1;
  doc->Operations->Add(op);
  // Builds a fresh tool on each call, so the second attempt does not reuse an object the failed
  // one may have altered.
  auto nouveau = [] {
    auto n = std::make_shared<ModeleOutil>();
    n->Diametre = 12;  // a changed diameter changes the part
    n->Cor1 = 2;
    return n;
  };
  // Both scenarios copy this set of assembly functions and replace Insere alone, so the removal of
  // the old component acts on the real assembly.
  const vekoutil::Assemblage reel = vekoutil::AssemblageActif(app);

  // The insertion fails: the old component is still there and the document as it was.
  vekoutil::Assemblage echec = reel;
  // The return type is spelled out because the body has no return statement and would otherwise be
  // deduced as void, which does not fit a function giving a component name.
  echec.Insere = [](const ModeleOutil&) -> std::string { rt::Raise(rt::errFileNotFound); };
  EXPECT_THROW(vekoutil::EcritOutil(*doc, nouveau(), 1, "F", echec), rt::RuntimeError);
  EXPECT_EQ(NomsComposants(*a), std::vector<std::string>{"Bloc-1"});
  ASSERT_EQ(doc->Outils->Count(), 1);
  // Compares pointers: the very same object must remain, not an equal copy.
  EXPECT_EQ(doc->Outils->Item(1), vieux);
  EXPECT_EQ(op->Cor1, 1);
  EXPECT_EQ(op->Etat, 0);

  // The insertion succeeds: it sees the old component, which then goes.
  vekoutil::Assemblage succes = reel;
  std::vector<std::string> vusALInsertion;
  // Records the names before adding anything, which proves the order of the steps: "Bloc-1" must
  // still be there at that moment. The returned name is the one expected afterwards in
  // NomComposant.
  succes.Insere = [&](const ModeleOutil&) {
    vusALInsertion = NomsComposants(*a);
    a->AddComponents({bloc}, id);
    return std::string("Bloc-2");
  };
  auto n = nouveau();
  vekoutil::EcritOutil(*doc, n, 1, "F", succes);
  EXPECT_EQ(vusALInsertion, std::vector<std::string>{"Bloc-1"});
  // The new instance is numbered 2 because "Bloc-1" still existed when it went in; only then was
  // the old one removed.
  EXPECT_EQ(NomsComposants(*a), std::vector<std::string>{"Bloc-2"});
  ASSERT_EQ(doc->Outils->Count(), 1);
  EXPECT_EQ(doc->Outils->Item(1), n);
  EXPECT_EQ(n->NomComposant, "Bloc-2");
  // The operation moves from corrector 1 to 2 with its tool and is marked as changed, whereas
  // after the failed insertion both values were intact.
  EXPECT_EQ(op->Cor1, 2);
  EXPECT_EQ(op->Etat, 1);
}
