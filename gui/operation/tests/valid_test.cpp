#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <filesystem>

#include "runtime/errors.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "recognition/PropagationTrou.h"
#include "recognition/ClasRfSelInterface.h"
#include "host/ClassRegistry.h"
#include "corvaneutil/Registry.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

// A turning phase with tools T1, T2, T3 ranked 1, 2, 3 and an entity of three operations of a
// code without toolpath (106), using T1, T2, then T1 again.
struct Confirmation : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("oper_valid_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<DlgOperationForm> f = std::make_unique<DlgOperationForm>();
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();

  void SetUp() override {
    fs::create_directories(dir);
    rt::SetSettingsFile((dir / "registre.txt").string());
    doc->NumPhaseCour = 1;
    doc->NumOrigineCour = 1;
    auto o = std::make_shared<ModeleOrigine>();
    o->NumOrigine = 1;
    o->AngleC = 30;
    doc->Origines->Add(o);
    for (int i = 1; i <= 3; ++i) {
      auto t = std::make_shared<ModeleOutil>();
      t->IdOutil = i;
      t->NumOutil = i;
      t->NumOrdre = i;
      t->NumPhase = 1;
      t->Designation = "Outil " + std::to_string(i);
      doc->Outils->Add(t);
    }
    // An entity already there, with one operation on T1 ranked 1.
    auto e = std::make_shared<ModeleEntite>();
    e->IDEU = 4;
    e->colIDOper->Add(12);
    doc->Entites->Add(e);
    auto old = std::make_shared<ModeleOperation>();
    old->IDOper = 12;
    old->IDEU = 4;
    old->NumOutil = 1;
    old->OrdreOutil = 1;
    doc->Operations->Add(old);

    f->doc = doc;
    f->TypePhase = "T";
    f->ModifEU = 0;
    f->tbEU->setText("Gorge");
    const int outils[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
      auto op = std::make_shared<ModeleOperation>();
      op->Typoper = 106;
      op->NomOper = "Op " + std::to_string(i + 1);
      op->Fz = 0.1;  // a turning operation is confirmed with its feed per turn
      f->DocOper().Operations->Add(op);
      ClassEU eu = EnregistrementOutil(*doc->Outils->Item(outils[i]), outils[i], true);
      eu.OpPos = i + 1;
      f->LignesOper->Add(eu);
    }
    std::int16_t row = 1;
    f->InitListeOperations(row);
    f->AfficheOperation();
    f->chkSimul->setChecked(true);  // no display during the run
  }
  void TearDown() override {
    rt::SetSettingsFile("");
    fs::remove_all(dir);
  }
};

}  // namespace

TEST_F(Confirmation, ToolsRankedInTheOrderOfUseAndIdentifiersConsecutive) {
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  EXPECT_TRUE(f->ValidOK);
  EXPECT_EQ(f->ModifEU, 2);
  ASSERT_EQ(doc->Entites->Count(), 2);
  auto& e = *doc->Entites->Item(2);
  EXPECT_EQ(e.IDEU, 5);
  EXPECT_EQ(e.NomEU, "Gorge");
  ASSERT_EQ(e.colIDOper->Count(), 3);
  EXPECT_EQ(e.colIDOper->Item(1), 13);
  EXPECT_EQ(e.colIDOper->Item(3), 15);
  // T1 comes back after T2: a copy of T1 with the next identifier and rank 3; T3 moves to 4.
  ASSERT_EQ(doc->Outils->Count(), 4);
  auto& copie = *doc->Outils->Item(4);
  EXPECT_EQ(copie.IdOutil, 4);
  EXPECT_EQ(copie.NumOrdre, 3);
  EXPECT_EQ(copie.Designation, "Outil 1");
  EXPECT_EQ(doc->Outils->Item(1)->NumOrdre, 1);
  EXPECT_EQ(doc->Outils->Item(2)->NumOrdre, 2);
  EXPECT_EQ(doc->Outils->Item(3)->NumOrdre, 4);
  ASSERT_EQ(doc->Operations->Count(), 4);
  struct Attendu { long id, outil, ordre; };
  const Attendu attendus[] = {{13, 1, 2}, {14, 2, 1}, {15, 4, 1}};
  for (int i = 0; i < 3; ++i) {
    auto& op = *doc->Operations->Item(i + 2);
    EXPECT_EQ(op.IDOper, attendus[i].id);
    EXPECT_EQ(op.NumOutil, attendus[i].outil) << i;
    EXPECT_EQ(op.OrdreOutil, attendus[i].ordre) << i;  // after the tool's existing operations
    EXPECT_EQ(op.IDEU, 5);
    EXPECT_EQ(op.Etat, 0);
    EXPECT_EQ(op.NumOrigine, 1);
    EXPECT_EQ(op.OrigAngleC, 30);
    EXPECT_EQ(op.NomEU, "Gorge");
  }
  EXPECT_EQ(corvane::SimulationSetting("r", 0), 1);
}

TEST_F(Confirmation, NoOriginOfTheCurrentNumberLeavesTheDocumentAsItWas) {
  doc->NumOrigineCour = 9;
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text.rfind("Sauvegarde opérations - erreur=8", 0), 0u) << rec.Last().text;
  EXPECT_FALSE(f->ValidOK);
  EXPECT_EQ(f->ModifEU, 0);
  EXPECT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Operations->Count(), 1);
  ASSERT_EQ(doc->Outils->Count(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(doc->Outils->Item(i)->NumOrdre, i);
}

TEST_F(Confirmation, RefusalsKeepTheDialogOpen) {
  rt::MsgBoxRecorder rec;
  f->tbEU->setText("");
  f->OK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "La désignation de l'entité d'usinage ne doit pas être vide");
  EXPECT_EQ(rec.Last().title, "AVERTISSEMENT ARDEL");
  f->tbEU->setText("Gorge");
  f->LignesOper->Item(2).OutPos = 0;
  f->OK_Click();
  // The row at fault named (no hole: no diameter); the message is all: the operation on show
  // stays on show.
  EXPECT_EQ(rec.Last().text, TexteOutilNonDefini("Op 2", 0));
  EXPECT_EQ(rec.Last().text.rfind("Outil Non Défini\r\nOpération Op 2 : aucun outil\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(rec.Last().title, "AVERTISSEMENT ARDEL");
  EXPECT_EQ(f->NumOper, 1);
  f->LignesOper->Clear();
  f->OK_Click();
  EXPECT_EQ(rec.Last().text.rfind("Aucune opération n'est définie\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Operations->Count(), 1);
}

TEST_F(Confirmation, EditingKeepsRanksWhileTheTypesMatch) {
  // Edit the existing entity: its operation (type 106 now, rank 1 on T1) is replaced.
  doc->Operations->Item(1)->Typoper = 106;
  doc->Operations->Item(1)->OrdreOutil = 7;
  f->ModifEU = 1;
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  ASSERT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Entites->Item(1)->IDEU, 1);
  ASSERT_EQ(doc->Operations->Count(), 3);
  EXPECT_EQ(doc->Operations->Item(1)->OrdreOutil, 7);
  EXPECT_EQ(doc->Operations->Item(1)->IDOper, 1);
  EXPECT_EQ(f->ModifEU, 1);
}

namespace {

// The selection class with the like-hole search: writes the holes given into the geometry.
struct Propagateur : ClasRfSel, IPropagationTrou {
  static inline std::vector<std::vector<rt::Variant>> trous;
  static inline std::shared_ptr<ModeleDocument> doc;
  static inline int appels = 0;
  bool SelectFace(const std::shared_ptr<cad::ModelDoc>&, const std::shared_ptr<host::IDMAddIns>&) override { return false; }
  bool SelectEsquisse(const std::shared_ptr<cad::Sketch>&, std::vector<double>&) override { return false; }
  bool ProPagAutreTrou(const std::shared_ptr<cad::ModelDoc>&, const std::shared_ptr<host::IDMAddIns>&) override {
    ++appels;
    if (trous.empty()) return false;
    doc->GeomCour->Clear();
    for (const auto& t : trous)
      for (const auto& v : t) doc->GeomCour->AddVariant(v);
    return true;
  }
};

std::vector<rt::Variant> Trou(const std::string& face) {
  std::vector<rt::Variant> v{face};
  for (double x : {-2.0, 140.0, 105.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.01, 0.0, 0.0, 0.01, 0.004, 0.0, 0.0})
    v.push_back(x);
  return v;
}

}  // namespace

TEST_F(Confirmation, LikeHolesGiveOneEntityEachNamedByTheCounter) {
  Propagateur::doc = doc;
  Propagateur::appels = 0;
  Propagateur::trous = {Trou("Face-A"), Trou("Face-B")};
  host::RegisterClass({"{TEST-PROPAG}", kClasRfSelProgId, false, [] { return std::make_shared<Propagateur>(); }});
  f->chkAppliquerEU->setChecked(true);
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  host::UnregisterClass(kClasRfSelProgId);
  EXPECT_EQ(Propagateur::appels, 1);
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
  ASSERT_EQ(doc->Entites->Count(), 4);
  EXPECT_EQ(doc->Entites->Item(2)->NomEU, "Gorge (1)");
  EXPECT_EQ(doc->Entites->Item(3)->NomEU, "Gorge (2)");
  EXPECT_EQ(doc->Entites->Item(4)->NomEU, "Gorge (3)");
  EXPECT_EQ(doc->Entites->Item(4)->colFace->Count(), 1);
  EXPECT_EQ(doc->Entites->Item(4)->colFace->Item(1), "Face-B");
  EXPECT_EQ(doc->Operations->Count(), 1 + 3 * 3);
  // The second run reuses the tools the first created: one copy of T1 only.
  EXPECT_EQ(doc->Outils->Count(), 4);
  EXPECT_EQ(f->ModifEU, 2);  // the entity of the first computation
}

TEST_F(Confirmation, NoLikeHoleKeepsTheTypedName) {
  Propagateur::doc = doc;
  Propagateur::trous = {};
  host::RegisterClass({"{TEST-PROPAG}", kClasRfSelProgId, false, [] { return std::make_shared<Propagateur>(); }});
  f->chkAppliquerEU->setChecked(true);
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  host::UnregisterClass(kClasRfSelProgId);
  ASSERT_EQ(doc->Entites->Count(), 2);
  EXPECT_EQ(doc->Entites->Item(2)->NomEU, "Gorge");
  for (long i = 2; i <= doc->Operations->Count(); ++i) EXPECT_EQ(doc->Operations->Item(i)->NomEU, "Gorge");
}

// Turning: the current origin stands at C 300, and the part has an origin at C 30 too. A like hole
// 90 degrees round from the first stands at 300 + 90 = 390, less a turn 30: it takes the origin
// at C 30, and no origin is made.
TEST_F(Confirmation, ALikeHolePastAFullTurnTakesTheOriginLessATurn) {
  f->Composant = "Arbre-1";
  doc->Origines->Item(1)->NomComposant = "Arbre-1";
  doc->Origines->Item(1)->NumPhase = 1;
  doc->Origines->Item(1)->AngleC = 300;
  auto trente = std::make_shared<ModeleOrigine>();
  trente->NumOrigine = 2;
  trente->NumPhase = 1;
  trente->NomComposant = "Arbre-1";
  trente->AngleC = 30;
  doc->Origines->Add(trente);
  Propagateur::doc = doc;
  auto trou = Trou("Face-B");
  trou[10] = 0.0;  // the hole's direction from the axis: 90 degrees
  trou[11] = 0.01;
  Propagateur::trous = {trou};
  host::RegisterClass({"{TEST-PROPAG}", kClasRfSelProgId, false, [] { return std::make_shared<Propagateur>(); }});
  f->chkAppliquerEU->setChecked(true);
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  host::UnregisterClass(kClasRfSelProgId);
  ASSERT_EQ(doc->Entites->Count(), 3);
  EXPECT_EQ(doc->Origines->Count(), 2);
  EXPECT_EQ(doc->NumOrigineCour, 2);
  const long like = doc->Entites->Item(3)->IDEU;
  for (const auto& op : *doc->Operations)
    if (op->IDEU == like) EXPECT_EQ(op->NumOrigine, 2);
}

TEST_F(Confirmation, EntityIdentifierPastSixteenBitsAddsNothing) {
  doc->Entites->Item(1)->IDEU = 32767;
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.calls.front().text, "Sauvegarde Entité d'usinage\r\n" + rt::ErrorDescription(rt::errOverflow));
  EXPECT_EQ(rec.calls.front().title, "ERREUR ARDEL");
  EXPECT_FALSE(f->ValidOK);
  EXPECT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Operations->Count(), 1);
  EXPECT_EQ(doc->Outils->Count(), 3);
}

// Rows T2, T1, a template tool whose provisional identifier (4) is the one the copy of T1
// gets, then T1 again: the last row uses that copy of T1, never the template tool that
// replaced identifier 4 in turn.
TEST_F(Confirmation, ReplacementTableIsLookedUpOnceForEachRow) {
  f->LignesOper->Clear();
  auto modele = std::make_shared<ModeleOutil>();
  modele->IdOutil = 4;
  modele->NumOutil = 7;
  modele->Designation = "Modele";
  f->DocOper().Outils->Add(modele);
  const int outils[] = {2, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 106;
    op->Fz = 0.1;
    op->NomOper = "Op " + std::to_string(i + 1);
    f->DocOper().Operations->Add(op);
    ClassEU eu = outils[i] ? EnregistrementOutil(*doc->Outils->Item(outils[i]), outils[i], true)
                           : EnregistrementOutil(*modele, 1, true);
    if (!outils[i]) eu.OutEu = 1;
    eu.OpPos = static_cast<std::int32_t>(f->DocOper().Operations->Count());
    f->LignesOper->Add(eu);
  }
  std::int16_t row = 1;
  f->InitListeOperations(row);
  f->AfficheOperation();
  rt::MsgBoxRecorder rec;  // the template tool's part has no assembly to go into
  f->OK_Click();
  ASSERT_EQ(doc->Operations->Count(), 5);
  // Identifier 4: the copy of T1 made for row 2 (rank 3); 5: the template tool of row 3
  // (rank 4); 6: row 4's T1, found as 4 in the table and ranked before the template tool, so
  // copied once more.
  ASSERT_EQ(doc->Outils->Count(), 6);
  const char* designations[] = {"Outil 1", "Modele", "Outil 1"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(doc->Outils->Item(4 + k)->IdOutil, 4 + k);
    EXPECT_EQ(doc->Outils->Item(4 + k)->Designation, designations[k]);
  }
  const long attendus[] = {2, 4, 5, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doc->Operations->Item(i + 2)->NumOutil, attendus[i]) << "row " << i + 1;
}

// A template brings two tools whose numbers the phase already has (T1 and T3 of the phase's
// T1, T2, T3): the first takes T4, the second T5 (4 is now taken), each corrector and its
// operation's corrector following the number. The copy that ranks T2 again (T2 drills already
// for another entity) keeps T2.
TEST_F(Confirmation, TemplateToolsTakeTheNextFreeNumbersOfThePhase) {
  auto autre = std::make_shared<ModeleOperation>();
  autre->IDOper = 20;
  autre->NumOutil = 2;
  autre->OrdreOutil = 1;
  doc->Operations->Add(autre);
  f->LignesOper->Clear();
  const int numeros[] = {1, 3};
  for (int k = 0; k < 2; ++k) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = 10 + k;
    t->NumOutil = static_cast<std::int16_t>(numeros[k]);
    t->Cor1 = static_cast<std::int16_t>(numeros[k]);
    t->Designation = "Modele " + std::to_string(k + 1);
    f->DocOper().Outils->Add(t);
  }
  for (int i = 0; i < 3; ++i) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 106;
    op->Fz = 0.1;
    op->NomOper = "Op " + std::to_string(i + 1);
    op->Cor1 = static_cast<std::int16_t>(i < 2 ? numeros[i] : 2);
    f->DocOper().Operations->Add(op);
    ClassEU eu = i < 2 ? EnregistrementOutil(*f->DocOper().Outils->Item(i + 1), i + 1, true)
                       : EnregistrementOutil(*doc->Outils->Item(2), 2, true);
    if (i < 2) eu.OutEu = 1;
    eu.OpPos = static_cast<std::int32_t>(f->DocOper().Operations->Count());
    f->LignesOper->Add(eu);
  }
  std::int16_t row = 1;
  f->InitListeOperations(row);
  f->AfficheOperation();
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  ASSERT_EQ(doc->Operations->Count(), 5);
  ASSERT_EQ(doc->Outils->Count(), 6);
  struct Attendu { const char* designation; int numero, cor; };
  const Attendu outils[] = {{"Modele 1", 4, 4}, {"Modele 2", 5, 5}, {"Outil 2", 2, 0}};
  for (int k = 0; k < 3; ++k) {
    const auto& t = *doc->Outils->Item(4 + k);
    EXPECT_EQ(t.Designation, outils[k].designation);
    EXPECT_EQ(t.NumOutil, outils[k].numero) << t.Designation;
    EXPECT_EQ(t.Cor1, outils[k].cor) << t.Designation;
  }
  const int correcteurs[] = {4, 5, 2};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->Operations->Item(i + 3)->Cor1, correcteurs[i]) << "row " << i + 1;
}

// Two different tools of the phase numbered 2: OK names them and writes nothing.
TEST_F(Confirmation, TwoDifferentToolsWithOneNumberAreRefused) {
  doc->Outils->Item(3)->NumOutil = 2;
  doc->Outils->Item(3)->Diametre = doc->Outils->Item(2)->Diametre + 2;  // another tool, not a copy
  rt::MsgBoxRecorder rec;
  f->OK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text,
            "Deux outils différents de la phase ont le numéro T2 :\r\nOutil 2\r\nOutil 3\r\nChanger le numéro de l'un d'eux");
  EXPECT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Operations->Count(), 1);
  EXPECT_FALSE(f->ValidOK);
}

// Threading 20 mm of a shaft (radius 10 from Z 0 to Z -30) with an overrun of 2.5, confirmed:
// ending at a shoulder (value 5 of the geometry 0) the passes stop at Z -20 and the operation
// is written with no overrun; with a run-out they reach Z -22.5.
TEST_F(Confirmation, ThreadEndingAtAShoulderIsCutToItsLength) {
  for (double sortie : {0.0, 1.0}) {
    SCOPED_TRACE(sortie);
    TearDown();
    f = std::make_unique<DlgOperationForm>();
    doc = std::make_shared<ModeleDocument>();
    SetUp();
    f->LignesOper->Clear();
    doc->GeomCour->Clear();
    for (double v : {-2.0, 100.0, 101.0, 0.0, sortie, 0.0, 0.0, 0.0,  //
                     0.0, 0.010, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,        //
                     0.0, 0.010, 0.0, -0.030, 0.0, 0.0, 0.0, 0.0,     //
                     0.0, 0.015, 0.0, -0.030, 0.0, 0.0, 0.0, 0.0})
      doc->GeomCour->Add(v);
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 130;
    op->NomOper = "FILETAGE";
    op->Profondeur = 20;
    op->Depasse = 2.5;
    op->GardeDegage = 3;
    op->GardeAccoste = 1;
    op->DerPasse = 0.1;
    op->NbPasse = 5;
    op->ProfFilet = 0.92;
    op->Pas = 1.5;
    op->TypeFilet = "M";
    f->DocOper().Operations->Add(op);
    ClassEU eu = EnregistrementOutil(*doc->Outils->Item(1), 1, true);
    eu.OpPos = static_cast<std::int32_t>(f->DocOper().Operations->Count());
    f->LignesOper->Add(eu);
    f->NumOper = 0;  // never shown: the operation goes as the template wrote it
    rt::MsgBoxRecorder rec;
    f->OK_Click();
    ASSERT_EQ(doc->Operations->Count(), 2);
    const auto& fil = *doc->Operations->Item(2);
    ASSERT_EQ(fil.Etat, 0) << (rec.Count() ? rec.Last().text : "");
    EXPECT_EQ(fil.Depasse, sortie == 0 ? 0 : 2.5);
    double zMin = 1;
    const auto& v = fil.colTrajet->raw();
    for (size_t i = 8; i + 7 < v.size(); i += 8) zMin = std::min(zMin, v[i + 3]);  // Z of each record
    EXPECT_NEAR(zMin, sortie == 0 ? -0.020 : -0.0225, 1e-12);
  }
}
