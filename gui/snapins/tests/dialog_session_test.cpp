// The commands that open the operation dialog, end to end through the host program with the
// real dialog (and, for a picked face, the real recognition): the dialog driven through its
// named widgets as a user drives it, then what the document holds. The animation stays a
// scripted stand-in, so that what the commands hand it can be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cad/cad.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "runtime/modal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "session_fixture.h"
#include "standins.h"
#include "wire/Lintra.h"

namespace fs = std::filesystem;
using oper::DlgOperationForm;
using standins::Courant;
using standins::RedPixels;
using standins::Tree;

namespace {

std::vector<std::string> Textes(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// Picks a line of a list as a user clicks it.
void Clique(QListWidget* l, int row) {
  ASSERT_GE(row, 0);
  ASSERT_LT(row, l->count());
  l->setCurrentRow(row);
  l->item(row)->setSelected(true);
}

// The new operation of the given code, added from ListNewOPer.
void AjouteOperation(DlgOperationForm& f, int code) {
  int k = 0;
  while (k < f.ListNewOPer->count() && f.TypesNouvOper[k] != code) ++k;
  ASSERT_LT(k, f.ListNewOPer->count()) << "no operation " << code;
  Clique(f.ListNewOPer, k);
  f.bNewOper->click();
}

// The tool whose line starts with `debut`, given to the current operation.
void DonneOutil(DlgOperationForm& f, const std::string& debut) {
  int k = 0;
  while (k < f.ListOut->count() && f.ListOut->item(k)->text().toStdString().rfind(debut, 0) != 0) ++k;
  ASSERT_LT(k, f.ListOut->count()) << "no tool " << debut;
  Clique(f.ListOut, k);
  f.bRemplaceOut->click();
}

class DialogSessions : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dialog_sessions_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    for (const char* d : {"VEKOutil", "VekOper", "User"}) fs::create_directories(dir / d);
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy(e.path(), dir);
    }
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek", dir / "exemple.Vek");
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.Vek", dir / "exemple_tournage.Vek");
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    standins::Register();
    // The real dialog and recognition in place of their stand-ins.
    oper::RegisterCorvaneOperation();
    forme::RegisterVekForme();
    tree = std::make_shared<Tree>();
    auto t = tree;
    host::RegisterClass({"{TREE-DIALOG-SESSION}", host::kTreeControlProgId, false,
                         [t]() -> std::shared_ptr<host::Creatable> { return t; }});
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(host::kTreeControlProgId);
    host::UnregisterClass(kClasRfSelProgId);
    corvane::objSimul.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }
  QImage Png(const std::string& name) { return QImage((dir / name).string().c_str()); }
  void Garde(const std::string& name) {
    if (const char* keep = std::getenv("ARDEL_KEEP_PNG"))
      fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  }
  static std::shared_ptr<ModeleOutil> Outil(const ModeleDocument& doc, long id) {
    for (const auto& t : *doc.Outils)
      if (t->IdOutil == id) return t;
    return nullptr;
  }
  // Every operation of the entity: a valid toolpath, its wire, a known tool.
  static void Calculees(const ModeleDocument& doc, const ModeleEntite& e, long attendues) {
    long n = 0;
    for (const auto& op : *doc.Operations)
      if (op->IDEU == e.IDEU) {
        ++n;
        EXPECT_EQ(op->Etat, 0) << op->NomOper;
        EXPECT_TRUE(op->FilTrajet) << op->NomOper;
        EXPECT_GT(op->colTrajet->Count(), 0) << op->NomOper;
        EXPECT_TRUE(Outil(doc, op->NumOutil)) << op->NomOper;
      }
    EXPECT_EQ(n, attendues);
    EXPECT_EQ(e.colIDOper->Count(), attendues);
  }

  fs::path dir;
  std::shared_ptr<Tree> tree;
  std::unique_ptr<host::Host> h;
};

}  // namespace

// Nothing selected in the turning phase: the whole part. The dialog opens on the part's own
// operations; a facing pass with the roughing tool, confirmed, makes the entity and its
// toolpath, which the view shows; ticked for the animation, the animation gets the entity; a
// recalculation of everything keeps both new entities valid.
TEST_F(DialogSessions, TurningWholePartFacedThroughTheDialog) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple_tournage.SLDASM\nselect none\npng vide.png 640 480\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  const int rouge = RedPixels(Png("vide.png"));
  const long entites = doc->Entites->Count(), operations = doc->Operations->Count(), outils = doc->Outils->Count();
  const int changes = tree->changes;

  bool simul = false;
  int ouvertures = 0;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    ++ouvertures;
    f->show();
    EXPECT_EQ(f->TypePhase, "T");
    EXPECT_EQ(f->TypeEUCour, 100);
    if (ouvertures == 2) {
      // The second whole-part entity starts as a copy of the first, the last of its kind.
      EXPECT_EQ(f->LignesOper->Count(), 1);
      EXPECT_EQ(f->flexLop->TextMatrix(1, 1), "T1   - OUTIL EBAUCHE");
    } else {
      EXPECT_EQ(f->LignesOper->Count(), 0);
      EXPECT_EQ(Textes(f->ListNewOPer).front(), "Butée barre");
      AjouteOperation(*f, 102);
      DonneOutil(*f, "T1 ");
      // The facing's values, which it has no defaults for, as a programmer types them: approach
      // and retract clearances, depth of cut, axial stock, overrun past the axis.
      const char* valeurs[] = {"2", "3", "1.2", nullptr, nullptr, "0.2", "0.5"};
      for (int i = 0; i < 7; ++i)
        if (valeurs[i]) f->OperTournage1->tbPara[i]->setText(valeurs[i]);
      EXPECT_EQ(f->LignesOper->Count(), 1);
    }
    f->chkSimul->setChecked(simul);
    f->OK->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng un.png 640 480\n")) << s.errorLine << s.error;
  Garde("un.png");
  ASSERT_EQ(ouvertures, 1);
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  ASSERT_EQ(doc->Operations->Count(), operations + 1);
  EXPECT_EQ(doc->Outils->Count(), outils);
  EXPECT_GT(tree->changes, changes);
  const auto& e = *doc->Entites->Item(entites + 1);
  EXPECT_EQ(e.TypeEU, 100);
  EXPECT_EQ(e.NomComposant, "Arbre-1");
  EXPECT_EQ(e.colProfils->Count(), 8);
  Calculees(*doc, e, 1);
  const auto& dressage = *doc->Operations->Item(operations + 1);
  EXPECT_EQ(dressage.Typoper, 102);
  EXPECT_EQ(dressage.GardeAccoste, 2);
  EXPECT_EQ(dressage.GardeDegage, 3);
  EXPECT_EQ(dressage.Passe, 1.2);
  EXPECT_EQ(dressage.SurepZ, 0.2);
  EXPECT_EQ(dressage.Depasse, 0.5);
  EXPECT_EQ(Outil(*doc, dressage.NumOutil)->Designation, "OUTIL EBAUCHE");
  // Unticked: the wire in red, no animation.
  EXPECT_GT(RedPixels(Png("un.png")), rouge + 10);
  EXPECT_TRUE(Courant().appels.empty());

  // Ticked: no wire, the animation of the new entity.
  doc->colAffichage->Clear();
  simul = true;
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng deux.png 640 480\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ASSERT_EQ(ouvertures, 2);
  ASSERT_EQ(doc->Entites->Count(), entites + 2);
  Calculees(*doc, *doc->Entites->Item(entites + 2), 1);
  EXPECT_EQ(doc->Operations->Item(operations + 2)->Passe, 1.2);
  EXPECT_EQ(RedPixels(Png("deux.png")), rouge);
  ASSERT_EQ(Courant().appels.size(), 1u);
  EXPECT_EQ(Courant().appels.back().classe, "classSimul");
  EXPECT_EQ(Courant().appels.back().TypSimul, 3);
  EXPECT_EQ(Courant().appels.back().IndexS, entites + 2);

  // The workpiece moved and everything recalculated: the whole-part entities are computed
  // again from their marker and stay valid, the example's four recognised again from their
  // faces.
  const size_t boxes = s.Boxes().size();
  ASSERT_TRUE(s.Run("transform Arbre-1 1 0 0 0 1 0 0 0 1 0 0 0.004 1 0 0 0\n"
                    "call SnapInOper RecalculerTout 0\n"))
      << s.errorLine << s.error;
  ASSERT_GT(s.Boxes().size(), boxes);
  EXPECT_NE(s.Boxes()[boxes].text.find("\r\n0 erreur(s)\r\n6 entité(s) d'usinage modifiée(s)\r\n"), std::string::npos)
      << s.Boxes()[boxes].text;
  Calculees(*doc, *doc->Entites->Item(entites + 1), 1);
  Calculees(*doc, *doc->Entites->Item(entites + 2), 1);
}

// The shaft's profile edited through the tree's entity command: the dialog opens on the
// example's whole profile, over its groove, with a profile's operations and the entity's two operations; a changed
// depth of cut, confirmed, computes both again. Cancelled, nothing changes.
TEST_F(DialogSessions, TurningProfileModifiedThenCancelled) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple_tournage.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Entites->Item(1)->NomEU, "ARBRE");
  const long entites = doc->Entites->Count(), operations = doc->Operations->Count();

  bool ok = true;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->ModifEU, 1);
    EXPECT_EQ(f->TypeEUCour, 112);
    EXPECT_EQ(f->tbEU->text().toStdString(), "ARBRE");
    // The whole profile over its groove (112): a profile's operations among the groove's.
    const auto nouvelles = Textes(f->ListNewOPer);
    for (const char* o : {"Ebauche", "Finition", "Gorge en plongée"})
      EXPECT_NE(std::find(nouvelles.begin(), nouvelles.end(), o), nouvelles.end()) << o;
    EXPECT_EQ(f->LignesOper->Count(), 2);
    EXPECT_EQ(f->flexLop->TextMatrix(1, 0), "EBAUCHE");
    EXPECT_EQ(f->flexLop->TextMatrix(2, 0), "FINITION");
    f->OperTournage1->tbPara[2]->setText("1");
    (ok ? f->OK : f->Annuler)->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierEntus 1\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ASSERT_EQ(doc->Entites->Count(), entites);
  ASSERT_EQ(doc->Operations->Count(), operations);
  Calculees(*doc, *doc->Entites->Item(1), 2);
  EXPECT_TRUE(Courant().appels.empty());
  // The entity's operations come back at the end, in its order.
  EXPECT_EQ(doc->Operations->Item(operations - 1)->NomOper, "EBAUCHE");
  EXPECT_EQ(doc->Operations->Item(operations - 1)->Passe, 1);
  EXPECT_EQ(doc->Operations->Item(operations)->NomOper, "FINITION");

  const fs::path avant = dir / "avant.Vek";
  doc->Sauver(avant.string());
  ok = false;
  ASSERT_TRUE(s.Run("call SnapInOper ModifierEntus 1\n")) << s.errorLine << s.error;
  ModeleDocument relu;
  relu.Charger(avant.string());
  ASSERT_EQ(doc->Operations->Count(), relu.Operations->Count());
  for (long i = 1; i <= relu.Operations->Count(); ++i) {
    EXPECT_EQ(doc->Operations->Item(i)->IDOper, relu.Operations->Item(i)->IDOper);
    EXPECT_EQ(doc->Operations->Item(i)->Passe, relu.Operations->Item(i)->Passe);
    EXPECT_EQ(doc->Operations->Item(i)->colTrajet->raw(), relu.Operations->Item(i)->colTrajet->raw());
  }
}

// The plate's pocket bottom picked in the milling example: the recognition's selection dialog
// confirmed, the operation dialog opens on a copy of the example's pocket; confirmed, the new
// pocket has its toolpath, shown in the view, with the example pocket's own cutter: no tool is
// added, so no tool part is inserted.
TEST_F(DialogSessions, MillingPocketBottomPickedRecognisedAndConfirmed) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n"
                    "name face Plaque-1 0.04 0.03 -0.008 FondPoche\n"
                    "select face Plaque-1 FondPoche\n"))
      << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  const long entites = doc->Entites->Count(), operations = doc->Operations->Count(), outils = doc->Outils->Count();
  long outilPoche = 0;
  for (const auto& op : *doc->Operations)
    if (op->NomEU == "POCHE") outilPoche = op->NumOutil;
  ASSERT_GT(outilPoche, 0);
  ASSERT_TRUE(s.Run("png avant.png 640 480\n")) << s.errorLine << s.error;
  std::vector<std::string> dialogues;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    dialogues.push_back(d.objectName().toStdString());
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) {
      d.show();
      if (auto* b = d.findChild<QPushButton*>("bOK")) b->click();
      return d.result();
    }
    f->show();
    EXPECT_LE(f->ModifEU, 0);
    EXPECT_EQ(f->TypeEUCour, 3);
    EXPECT_EQ(f->LignesOper->Count(), 1);
    f->OK->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("command Opérations d'usinage\npng apres.png 640 480\n")) << s.errorLine << s.error;
  Garde("apres.png");
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  EXPECT_EQ(dialogues, (std::vector<std::string>{"DlgSelection", "DlgOperation"}));
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  ASSERT_EQ(doc->Operations->Count(), operations + 1);
  const auto& e = *doc->Entites->Item(entites + 1);
  EXPECT_EQ(e.TypeEU, 3);
  EXPECT_EQ(e.NomComposant, "Plaque-1");
  EXPECT_GT(e.colFace->Count(), 0);
  Calculees(*doc, e, 1);
  EXPECT_EQ(doc->Operations->Item(operations + 1)->NumOutil, outilPoche);
  EXPECT_EQ(doc->Outils->Count(), outils);
  EXPECT_GT(RedPixels(Png("apres.png")), RedPixels(Png("avant.png")) + 10);
}

// The plate's drilling axis, a sketch picked in the milling example: a hole of one section as
// deep as the axis is long (12 mm). The dialog opens on a copy of the example's last hole, its
// peck drilling with the Ø8.5 drill; confirmed, the new hole is drilled 12 deep with that drill.
TEST_F(DialogSessions, MillingDrillingAxisSketchConfirmed) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\nselect sketch Esquisse3@Plaque-1\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  const long entites = doc->Entites->Count(), operations = doc->Operations->Count(), outils = doc->Outils->Count();
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->TypeEUCour, 6);
    EXPECT_EQ(f->LignesOper->Count(), 1);
    EXPECT_EQ(f->flexLop->TextMatrix(1, 0), "DEBOURRAGE");
    EXPECT_EQ(f->flexLop->TextMatrix(1, 1), "T2   - FORET D8.5");
    f->OK->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("command Opérations d'usinage\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  ASSERT_EQ(doc->Operations->Count(), operations + 1);
  EXPECT_EQ(doc->Outils->Count(), outils);
  const auto& e = *doc->Entites->Item(entites + 1);
  EXPECT_EQ(e.TypeEU, 6);
  ASSERT_EQ(e.colFace->Count(), 1);
  EXPECT_EQ(e.colFace->Item(1), "Esquisse3@Plaque-1@exemple");
  // One point of kind 6, through, on origin 1, whose height is the axis' length.
  const std::vector<double> point = {-2, 6, 6, 1, 1, 0, 0, 0, 2, 0.015, 0.04, 0, 0.012, 0, 0, 0};
  ASSERT_EQ(e.colProfils->Count(), static_cast<long>(point.size()));
  for (size_t i = 0; i < point.size(); ++i)
    EXPECT_NEAR(e.colProfils->Item(static_cast<long>(i) + 1), point[i], 1e-9) << i;
  Calculees(*doc, e, 1);
  const auto& op = *doc->Operations->Item(operations + 1);
  EXPECT_EQ(op.Typoper, 43);
  EXPECT_EQ(op.Profondeur, 12);
  EXPECT_EQ(Outil(*doc, op.NumOutil)->Designation, "FORET D8.5");
}

// The shaft's finishing, the second operation of its entity, picked in the tree: the dialog
// opens on that row; a groove tool refused for it keeps the roughing tool; confirmed, the
// entity's two operations are computed again and nothing is animated.
TEST_F(DialogSessions, TurningFinishingOperationOpensOnItsRow) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple_tournage.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Operations->Item(2)->NomOper, "FINITION");
  const long outil = doc->Operations->Item(2)->NumOutil;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->NumOper, 2);
    EXPECT_EQ(f->flexLop->Row(), 2);
    EXPECT_EQ(f->tbNomOper->text().toStdString(), "FINITION");
    DonneOutil(*f, "T3 ");  // the grooving tool: the box asks, No keeps the tool
    EXPECT_EQ(f->LignesOper->Item(2).OutNom, "T1   - OUTIL EBAUCHE");
    f->OK->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper 2\n")) << s.errorLine << s.error;
  ASSERT_EQ(s.Boxes().size(), 1u);
  EXPECT_EQ(s.Boxes()[0].text,
            "L'OUTIL CHOISI N'EST PAS COMPATIBLE AVEC L'OPERATION\r\nEtes-vous sûr de vouloir changer l'outil ?");
  Calculees(*doc, *doc->Entites->Item(1), 2);
  const long n = doc->Operations->Count();
  EXPECT_EQ(doc->Operations->Item(n)->NomOper, "FINITION");
  EXPECT_EQ(doc->Operations->Item(n)->NumOutil, outil);
  EXPECT_TRUE(Courant().appels.empty());
}
