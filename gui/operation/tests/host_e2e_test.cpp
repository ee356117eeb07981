// The operation dialog end to end through the host, with the milling example: the pocket
// entity opened by the tree's operation command and filled by the dialog's own opening, edited
// and confirmed or cancelled; a new counterbored hole filled from its default template.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "cad/cad.h"
#include "controls/OperFraisage.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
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
    fs::create_directories(dir / "VekOper");
    fs::create_directories(dir / "User");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy(e.path(), dir);
    }
    fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek", dir / "exemple.Vek");
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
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

  // The pocket's first operation in the document and its entity's position.
  void Poche(const ModeleDocument& doc, long& indexOper, long& posEntite) {
    indexOper = posEntite = 0;
    for (long i = 1; i <= doc.Operations->Count() && !indexOper; ++i) {
      const int t = doc.Operations->Item(i)->Typoper;
      if (t >= 20 && t <= 23) indexOper = i;
    }
    ASSERT_GT(indexOper, 0) << "no pocket in the example";
    for (long i = 1; i <= doc.Entites->Count(); ++i)
      if (doc.Entites->Item(i)->IDEU == doc.Operations->Item(indexOper)->IDEU) posEntite = i;
    ASSERT_GT(posEntite, 0);
  }

  // The operation's toolpath computed again on its own through the shared dispatch.
  static void MemeTrajet(const ModeleDocument& doc, const std::shared_ptr<ModeleOperation>& source) {
    const ModeleOperation& op = *source;
    auto copie = CopieOperation(source);
    std::shared_ptr<ModeleOutil> outil;
    for (const auto& t : *doc.Outils)
      if (t->IdOutil == op.NumOutil) outil = t;
    ASSERT_TRUE(outil) << op.NomOper;
    vektrajet::ClassTraj traj;
    vektrajet::ContexteCalcul ctx;
    vektrajet::PreparerOperation(*copie);
    vektrajet::CalculerTrajet(traj, *copie, doc.GeomCour, *outil, outil->Diametre, ctx);
    EXPECT_GT(op.colTrajet->Count(), 0) << op.NomOper;
    EXPECT_EQ(copie->colTrajet->raw(), op.colTrajet->raw()) << op.NomOper;
  }

  // Every member of two records but the named ones.
  template <class R>
  static void Memes(const R& a, const R& b, const std::vector<std::string>& sauf, const std::string& quoi) {
    for (const auto& f : R::Fields()) {
      if (std::find(sauf.begin(), sauf.end(), f.name) != sauf.end()) continue;
      std::visit([&](auto m) { EXPECT_EQ(a.*m, b.*m) << quoi << "." << f.name; }, f.member);
    }
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
};

}  // namespace

TEST_F(OperationHost, PocketEntityOpensFilledAndIsConfirmedWithItsToolpaths) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  long indexOper = 0, posEntite = 0;
  Poche(*doc, indexOper, posEntite);
  const long entites = doc->Entites->Count();
  const long operations = doc->Operations->Count();

  int ouvertures = 0;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    ++ouvertures;
    f->show();
    // Filled by its opening.
    EXPECT_EQ(f->ModifEU, posEntite);
    EXPECT_EQ(f->LignesOper->Count(), 1);
    EXPECT_EQ(f->tbEU->text().toStdString(), "POCHE");
    EXPECT_EQ(f->ListOut->count(), 4);
    f->grab().save(QString::fromStdString((dir / "ouverture.png").string()));
    f->OperFraisage1->tbVal[2]->setText("1.5");
    // A contour of the pocket, given the Ø10 cutter through the tool list.
    int k = 0;
    while (k < f->ListNewOPer->count() && f->TypesNouvOper[k] != 25) ++k;
    EXPECT_LT(k, f->ListNewOPer->count());
    f->ListNewOPer->setCurrentRow(k);
    f->ListNewOPer->item(k)->setSelected(true);
    f->bNewOper->click();
    EXPECT_EQ(f->LignesOper->Count(), 2);
    f->ListOut->setCurrentRow(0);
    f->ListOut->item(0)->setSelected(true);
    f->bRemplaceOut->click();
    EXPECT_EQ(f->LignesOper->Item(2).OutNom, "T1   - FRAISE 2T D10");
    f->tbVc->setFocus();
    f->tbVc_GotFocus();
    f->tbVc->setText("150");
    f->OperFraisage1->tbVal[2]->setText("2");
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper " + std::to_string(indexOper) + "\n")) << s.errorLine << s.error;
  ASSERT_EQ(ouvertures, 1);
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  QImage png(QString::fromStdString((dir / "ouverture.png").string()));
  EXPECT_FALSE(png.isNull());
  if (const char* garde = std::getenv("ARDEL_KEEP_PNG"))
    fs::copy_file(dir / "ouverture.png", fs::path(garde) / "ouverture.png", fs::copy_options::overwrite_existing);

  ASSERT_EQ(doc->Entites->Count(), entites);
  ASSERT_EQ(doc->Operations->Count(), operations + 1);
  const auto& e = *doc->Entites->Item(posEntite);
  ASSERT_EQ(e.colIDOper->Count(), 2);
  std::shared_ptr<ModeleOperation> poche, contour;
  for (const auto& op : *doc->Operations)
    if (op->IDEU == e.IDEU) {
      EXPECT_EQ(op->Etat, 0) << op->NomOper;
      EXPECT_TRUE(op->FilTrajet) << op->NomOper;
      if (op->Typoper == 25) contour = op;
      else poche = op;
    }
  ASSERT_TRUE(poche && contour);
  EXPECT_EQ(poche->Passe, 1.5);
  EXPECT_EQ(contour->Passe, 2);
  EXPECT_EQ(contour->Vc, 150);
  // The cutter comes after the pocket's in the tool order: it goes in as a copy of its own.
  std::shared_ptr<ModeleOutil> fraise;
  for (const auto& t : *doc->Outils)
    if (t->IdOutil == contour->NumOutil) fraise = t;
  ASSERT_TRUE(fraise);
  EXPECT_EQ(fraise->Designation, "FRAISE 2T D10");
  EXPECT_EQ(contour->Ferme, 2);  // the pocket's walls, an inside profile as recognition reads it
  EXPECT_GT(doc->colAffichage->Count(), 0);  // chkSimul off: the wires are shown
  MemeTrajet(*doc, poche);
  MemeTrajet(*doc, contour);

  // Saved and read back, the operations and their toolpaths stay.
  const fs::path f = dir / "relu.Vek";
  doc->Sauver(f.string());
  ModeleDocument relu;
  relu.Charger(f.string());
  ASSERT_EQ(relu.Operations->Count(), doc->Operations->Count());
  for (long i = 1; i <= relu.Operations->Count(); ++i) {
    const auto& a = *doc->Operations->Item(i);
    const auto& b = *relu.Operations->Item(i);
    Memes(a, b, {}, a.NomOper);
    EXPECT_EQ(a.colTrajet->raw(), b.colTrajet->raw()) << a.NomOper;
  }
}

TEST_F(OperationHost, CancelLeavesTheDocumentButTheDisplayWrites) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  long indexOper = 0, posEntite = 0;
  Poche(*doc, indexOper, posEntite);
  const fs::path avant = dir / "avant.Vek";
  doc->Sauver(avant.string());
  const long ideu = doc->Entites->Item(posEntite)->IDEU;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->LignesOper->Count(), 1);
    // A contour added and moved first, a value changed, the pocket's cutter replaced.
    int k = 0;
    while (k < f->ListNewOPer->count() && f->TypesNouvOper[k] != 25) ++k;
    f->ListNewOPer->setCurrentRow(k);
    f->ListNewOPer->item(k)->setSelected(true);
    f->bNewOper->click();
    f->bOpUp->click();
    EXPECT_EQ(f->flexLop->TextMatrix(2, 0), "POCHE");
    f->flexLop->SetRow(2);
    f->flexLop_SelChange();
    EXPECT_EQ(f->NumOper, 2);
    f->OperFraisage1->tbVal[2]->setText("3");
    f->tbVc->setText("99");
    f->ListOut->setCurrentRow(0);
    f->ListOut->item(0)->setSelected(true);
    f->bRemplaceOut->click();
    EXPECT_EQ(f->LignesOper->Item(2).OutNom, "T1   - FRAISE 2T D10");
    f->findChild<QPushButton*>("Annuler")->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper " + std::to_string(indexOper) + "\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ModeleDocument relu;
  relu.Charger(avant.string());
  ASSERT_EQ(doc->Entites->Count(), relu.Entites->Count());
  ASSERT_EQ(doc->Operations->Count(), relu.Operations->Count());
  ASSERT_EQ(doc->Outils->Count(), relu.Outils->Count());
  for (long i = 1; i <= relu.Entites->Count(); ++i) {
    Memes(*doc->Entites->Item(i), *relu.Entites->Item(i), {}, "entité");
    EXPECT_EQ(doc->Entites->Item(i)->colIDOper->Count(), relu.Entites->Item(i)->colIDOper->Count());
  }
  // What the display and the hole-depth pass write into the edited entity's own operations stays.
  const std::vector<std::string> affichage = {"Vcc", "TypeEbauche", "Xsecu", "Profondeur", "ProfFilet", "Diam",
                                              "Ferme"};
  for (long i = 1; i <= relu.Operations->Count(); ++i) {
    const auto& a = *doc->Operations->Item(i);
    Memes(a, *relu.Operations->Item(i), a.IDEU == ideu ? affichage : std::vector<std::string>{}, a.NomOper);
  }
  for (long i = 1; i <= relu.Outils->Count(); ++i) Memes(*doc->Outils->Item(i), *relu.Outils->Item(i), {}, "outil");
}

TEST_F(OperationHost, NewEntityFromItsDefaultTemplateInsertsItsToolParts) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  ASSERT_TRUE(assemblage);
  // A counterbored hole in the plate as recognition writes it: Ø14 4 deep over a Ø9 through.
  doc->GeomCour->Clear();
  for (double v : {-2.0, 8.0, 6.0, 1.0, 1.0, 0.0, 0.0, 0.0,           //
                   2.0, 0.06, 0.07, 0.0, 0.004, 0.007, 0.0, 0.0,       //
                   2.0, 0.06, 0.07, -0.004, 0.016, 0.0045, 0.0, 0.0})
    doc->GeomCour->Add(v);
  const long outils = doc->Outils->Count(), entites = doc->Entites->Count();
  auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
  dlg->ModifEU = -1;
  dlg->NumOper = 0;
  dlg->padin = h->AddIns();
  dlg->pap = h->App();
  dlg->Composant = "Plaque-1";
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->tbEU->text().toStdString(), "TROU LAME M8");
    EXPECT_EQ(f->LignesOper->Count(), 3);
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  dlg->Show(1);
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  EXPECT_EQ(dlg->ModifEU, entites + 1);
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  const auto& e = *doc->Entites->Item(entites + 1);
  EXPECT_EQ(e.NomEU, "TROU LAME M8");
  EXPECT_EQ(e.colIDOper->Count(), 3);
  // The template's three tools, each inserted into the assembly.
  ASSERT_EQ(doc->Outils->Count(), outils + 3);
  for (long i = outils + 1; i <= doc->Outils->Count(); ++i) {
    const auto& t = *doc->Outils->Item(i);
    EXPECT_FALSE(t.NomComposant.empty()) << t.Designation;
    EXPECT_TRUE(assemblage->ComponentByPath(t.NomComposant)) << t.NomComposant;
  }
  for (const auto& op : *doc->Operations)
    if (op->IDEU == e.IDEU) {
      EXPECT_EQ(op->Etat, 0) << op->NomOper;
      EXPECT_TRUE(op->FilTrajet) << op->NomOper;
    }
}

TEST_F(OperationHost, NoOriginOfTheCurrentNumberLeavesTheDocumentUnchanged) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  long indexOper = 0, posEntite = 0;
  Poche(*doc, indexOper, posEntite);
  const fs::path avant = dir / "avant.Vek";
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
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
}

// A pocket of 40 x 30 mm, 3 deep, as recognition writes it, confirmed with its template as loaded:
// the finishing contour that nobody showed runs with its side, the Ø10 cutter's centre 5 mm
// inside every wall on the floor, and the template's tools take numbers no other tool of the
// phase has. It lies within the example plate's own pocket (x 30..90, y 20..60 with R10 corners,
// its island's top at Z -3), so that its toolpaths keep out of the plate.
TEST_F(OperationHost, ProposedPocketOperationsCutInsideAndNumberTheirTools) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  doc->GeomCour->Clear();
  const double x0 = 0.04, y0 = 0.025, x1 = 0.08, y1 = 0.055, z = -0.003;
  const double coins[][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (double v : {-2.0, 3.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0}) doc->GeomCour->Add(v);
  for (const auto& c : coins)
    for (double v : {0.0, c[0], c[1], z, 0.003, 0.0, 0.0, 0.0}) doc->GeomCour->Add(v);
  const long entites = doc->Entites->Count();
  auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
  dlg->ModifEU = -1;
  dlg->NumOper = 0;
  dlg->padin = h->AddIns();
  dlg->pap = h->App();
  dlg->Composant = "Plaque-1";
  std::vector<std::string> proposees;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    // The pocket's template, the one entry of the list for its kind, as the user takes it.
    EXPECT_EQ(f->ListEU->count(), 1);
    if (f->ListEU->count() == 1) {
      f->ListEU->setCurrentRow(0);
      f->ListEU->item(0)->setSelected(true);
      f->ListEU_DblClick();
    }
    for (const ClassEU& eu : *f->LignesOper) proposees.push_back(f->DocOper().Operations->Item(eu.OpPos)->NomOper);
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  dlg->Show(1);
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  ASSERT_EQ(doc->Entites->Count(), entites + 1);
  const auto& e = *doc->Entites->Item(entites + 1);
  int contours = 0;
  for (const auto& op : *doc->Operations) {
    if (op->IDEU != e.IDEU) continue;
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    if (op->Typoper != 25) continue;
    ++contours;
    EXPECT_NE(op->Deport, 0);
    double diametre = 0;
    for (const auto& t : *doc->Outils)
      if (t->IdOutil == op->NumOutil) diametre = t->Diametre;
    const double r = diametre / 2000;
    ASSERT_GT(r, 0);
    double plusPres = 1;
    const auto& v = op->colTrajet2->raw();
    for (size_t i = 0; i + 7 < v.size(); i += 8) {
      if (v[i] <= -2 || std::fabs(v[i + 3] - z) > 1e-9) continue;
      const double mur = std::min(std::min(v[i + 1] - x0, x1 - v[i + 1]), std::min(v[i + 2] - y0, y1 - v[i + 2]));
      EXPECT_GE(mur, r - 1e-6) << op->NomOper << " at " << v[i + 1] << ", " << v[i + 2];
      plusPres = std::min(plusPres, mur);
    }
    EXPECT_NEAR(plusPres, r, 1e-6) << op->NomOper;
  }
  EXPECT_EQ(contours, 1) << ::testing::PrintToString(proposees);
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");
}

// A document written before contours that nobody showed got their side: the pocket entity of
// the example holds a finishing contour with Deport 0. Opened on its pocket and confirmed, the
// contour gets the side its rotation and climb give (1 for rotation 1 and climb milling).
TEST_F(OperationHost, EditedEntityGivesItsUnshownContourItsSide) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  long indexOper = 0, posEntite = 0;
  Poche(*doc, indexOper, posEntite);
  auto& e = *doc->Entites->Item(posEntite);
  auto contour = CopieOperation(doc->Operations->Item(indexOper));
  long maxId = 0;
  for (const auto& op : *doc->Operations) maxId = std::max<long>(maxId, op->IDOper);
  contour->IDOper = static_cast<::model::Long>(maxId + 1);
  contour->IDEU = e.IDEU;
  // The example's Ø10 cutter: the pocket's Ø16 roughing cutter does not pass between its island
  // (r 8 at 60, 40) and its wall (Y 20), 12 mm apart.
  for (const auto& t : *doc->Outils)
    if (t->FamilOutil == "FM" && t->Diametre == 10) contour->NumOutil = t->IdOutil;
  ASSERT_NE(contour->NumOutil, doc->Operations->Item(indexOper)->NumOutil);
  contour->Typoper = 25;
  contour->NomOper = "CONTOUR POCHE";
  contour->SensRot = 1;
  contour->Aval = 0;
  contour->Deport = 0;
  doc->Operations->Add(contour);
  e.colIDOper->Add(contour->IDOper);
  rt::ScopedModalRunner runner([&](QDialog& d) {
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) return 0;
    f->show();
    EXPECT_EQ(f->LignesOper->Count(), 2);
    EXPECT_EQ(f->NumOper, 1);
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("call SnapInOper ModifierOper " + std::to_string(indexOper) + "\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;
  int contours = 0;
  for (const auto& op : *doc->Operations)
    if (op->IDEU == doc->Entites->Item(posEntite)->IDEU && op->Typoper == 25) {
      ++contours;
      EXPECT_EQ(op->Deport, 1);
      EXPECT_EQ(op->Etat, 0);
    }
  EXPECT_EQ(contours, 1);
}
