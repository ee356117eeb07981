// The operation dialog end to end through the host: the milling example's pocket entity opened
// by the tree's operation command, the dialog's working state filled as its opening fills it
// for an existing entity, a pass depth typed, OK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "controls/OperFraisage.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "gui/snapins/util/CorvaneUtil.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "wire/Lintra.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

class OperationHost : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("oper_host_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy(e.path(), dir);
    }
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.ardel", dir / "exemple.Vek");
    fs::copy(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    RegisterCorvaneOperation();
    h = std::make_unique<host::Host>();
  }
  void TearDown() override {
    h.reset();
    host::UnregisterClass(kDlgOperationProgId);
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }

  // The working state of an existing entity, as the dialog's opening builds it.
  static void Ouvre(DlgOperationForm& f, ModeleDocument& doc, const ModeleEntite& e) {
    f.ModifEU = f.ModifEU < 0 ? 0 : f.ModifEU;
    f.TypePhase = "F";
    f.TypeEUCour = e.TypeEU;
    f.ExtremesComp[0] = 1;
    f.tbEU->setText(QString::fromStdString(e.NomEU));
    for (long i = 1; i <= e.colIDOper->Count(); ++i)
      for (const auto& op : *doc.Operations)
        if (op->IDOper == e.colIDOper->Item(i)) {
          auto copie = CopieOperation(*op);
          copie->Xsecu = op->Xsecu;
          f.DocOper().Operations->Add(copie);
          for (long k = 1; k <= doc.Outils->Count(); ++k)
            if (doc.Outils->Item(k)->IdOutil == op->NumOutil) {
              ClassEU eu = EnregistrementOutil(*doc.Outils->Item(k), static_cast<std::int32_t>(k), false);
              eu.OpPos = static_cast<std::int32_t>(f.DocOper().Operations->Count());
              f.LignesOper->Add(eu);
            }
        }
    std::int16_t row = static_cast<std::int16_t>(f.NumOper);
    f.InitListeOperations(row);
    f.AfficheOperation();
    f.ChargementEU = false;
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
};

}  // namespace

TEST_F(OperationHost, PocketEntityConfirmedWithItsToolpaths) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  // The pocket entity and the index of its first operation in the document.
  long indexOper = 0, posEntite = 0;
  for (long i = 1; i <= doc->Operations->Count() && !indexOper; ++i) {
    const int t = doc->Operations->Item(i)->Typoper;
    if (t >= 20 && t <= 23) indexOper = i;
  }
  ASSERT_GT(indexOper, 0) << "no pocket in the example";
  const long ideu = doc->Operations->Item(indexOper)->IDEU;
  for (long i = 1; i <= doc->Entites->Count(); ++i)
    if (doc->Entites->Item(i)->IDEU == ideu) posEntite = i;
  ASSERT_GT(posEntite, 0);
  const long nbOps = doc->Entites->Item(posEntite)->colIDOper->Count();
  const long entites = doc->Entites->Count();

  int ouvertures = 0;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    ++ouvertures;
    EXPECT_EQ(f->ModifEU, posEntite);
    Ouvre(*f, *f->doc, *f->doc->Entites->Item(posEntite));
    f->OperFraisage1->tbVal[2]->setText("1.5");
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper " + std::to_string(indexOper) + "\n")) << s.errorLine << s.error;
  ASSERT_EQ(ouvertures, 1);
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;

  ASSERT_EQ(doc->Entites->Count(), entites);
  const auto& e = *doc->Entites->Item(posEntite);
  ASSERT_EQ(e.colIDOper->Count(), nbOps);
  std::shared_ptr<ModeleOperation> poche;
  for (const auto& op : *doc->Operations)
    if (op->IDEU == e.IDEU) {
      EXPECT_EQ(op->Etat, 0) << op->NomOper;
      EXPECT_TRUE(op->FilTrajet) << op->NomOper;
      if (op->Typoper >= 20 && op->Typoper <= 23 && !poche) poche = op;
    }
  ASSERT_TRUE(poche);
  EXPECT_EQ(poche->Passe, 1.5);
  EXPECT_GT(poche->colTrajet->Count(), 0);
  EXPECT_GT(doc->colAffichage->Count(), 0);  // chkSimul off: the wires are shown

  // The same operation recomputed on its own through the shared dispatch gives the same values.
  auto copie = CopieOperation(*poche);
  std::shared_ptr<ModeleOutil> outil;
  for (const auto& t : *doc->Outils)
    if (t->IdOutil == poche->NumOutil) outil = t;
  ASSERT_TRUE(outil);
  vektrajet::ClassTraj traj;
  vektrajet::ContexteCalcul ctx;
  vektrajet::PreparerOperation(*copie);
  vektrajet::CalculerTrajet(traj, *copie, doc->GeomCour, *outil, outil->Diametre, ctx);
  EXPECT_EQ(copie->colTrajet->raw(), poche->colTrajet->raw());
}

TEST_F(OperationHost, NoOriginOfTheCurrentNumberLeavesTheDocumentUnchanged) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  long indexOper = 0, posEntite = 0;
  for (long i = 1; i <= doc->Operations->Count() && !indexOper; ++i) {
    const int t = doc->Operations->Item(i)->Typoper;
    if (t >= 20 && t <= 23) indexOper = i;
  }
  ASSERT_GT(indexOper, 0);
  for (long i = 1; i <= doc->Entites->Count(); ++i)
    if (doc->Entites->Item(i)->IDEU == doc->Operations->Item(indexOper)->IDEU) posEntite = i;
  const fs::path avant = dir / "avant.Vek", apres = dir / "apres.Vek";
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    Ouvre(*f, *f->doc, *f->doc->Entites->Item(posEntite));
    f->doc->Sauver(avant.string());
    f->doc->NumOrigineCour = 999;
    f->findChild<QPushButton*>("OK")->click();
    f->doc->NumOrigineCour = 0;
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper " + std::to_string(indexOper) + "\n")) << s.errorLine << s.error;
  ASSERT_FALSE(s.Boxes().empty());
  EXPECT_EQ(s.Boxes().front().text.rfind("Sauvegarde opérations - erreur=8", 0), 0u) << s.Boxes().front().text;
  // Record by record: the same entities, operations and tools as before OK.
  ModeleDocument relu;
  relu.Charger(avant.string());
  ASSERT_EQ(doc->Entites->Count(), relu.Entites->Count());
  ASSERT_EQ(doc->Operations->Count(), relu.Operations->Count());
  ASSERT_EQ(doc->Outils->Count(), relu.Outils->Count());
  for (long i = 1; i <= relu.Operations->Count(); ++i) {
    EXPECT_EQ(doc->Operations->Item(i)->IDOper, relu.Operations->Item(i)->IDOper);
    EXPECT_EQ(doc->Operations->Item(i)->OrdreOutil, relu.Operations->Item(i)->OrdreOutil);
    EXPECT_EQ(doc->Operations->Item(i)->Passe, relu.Operations->Item(i)->Passe);
  }
  for (long i = 1; i <= relu.Entites->Count(); ++i)
    EXPECT_EQ(doc->Entites->Item(i)->IDEU, relu.Entites->Item(i)->IDEU);
  for (long i = 1; i <= relu.Outils->Count(); ++i)
    EXPECT_EQ(doc->Outils->Item(i)->NumOrdre, relu.Outils->Item(i)->NumOrdre);
  (void)apres;
}
