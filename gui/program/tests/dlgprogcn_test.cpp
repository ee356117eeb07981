// The phase dialog through its named widgets, offscreen: loading without and with a document,
// new phases, the phase list edits, the component page, stock, NC actions, sending, printing.
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QEventLoop>
#include <QTimer>
#include "runtime/errors.h"
#include "ui/qt_process.h"
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "gui/program/Imprimante.h"
#include "gui/program/NcTextView.h"
#include "gui/program/ProgCN.h"
#include "gui/program/tests/dlgprogcn_fixture.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "nccode/Codage.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/textfile.h"
#include "runtime/process.h"
#include "runtime/settings.h"
#include "ui/qt_services.h"

namespace fs = std::filesystem;
using namespace progcntest;


namespace {
std::vector<std::string> Lignes(QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}
std::string T(QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

TEST_F(DlgTest, NoDocumentNewMillingPhaseThenOk) {
  auto d = Ouvre();
  EXPECT_EQ(d->SSTab1->tabText(d->SSTab1->currentIndex()), "PROCESSUS");
  EXPECT_EQ(d->HelpContextID, 3120);
  EXPECT_TRUE(d->bSup->isHidden());
  EXPECT_TRUE(d->bUp->isHidden());
  EXPECT_TRUE(d->bDown->isHidden());
  EXPECT_EQ(Lignes(d->listComp1), (std::vector<std::string>{"Bride-1", "Socle-1"}));
  EXPECT_EQ(Lignes(d->listComp2), Lignes(d->listComp1));
  EXPECT_EQ(d->windowTitle(), "ARDEL SW 1.9.9");
  EXPECT_EQ(d->bCode->property("image").toString(), "ISO_CODER");

  QTest::mouseClick(d->findChild<QPushButton*>("bPhase_0"), Qt::LeftButton);
  EXPECT_EQ(Lignes(d->lbPhases), std::vector<std::string>{"010 FRAISAGE CN"});
  // The new phase's default name: the assembly's, "_F", its line × 10, ".cn"; no number yet.
  EXPECT_EQ(T(d->tbFichCN), nomfich + "_F10.cn");
  EXPECT_EQ(T(d->tbNumProg), "");
  EXPECT_EQ(T(d->tbTypeMachine), "00020");
  EXPECT_EQ(Lignes(d->lbPP), std::vector<std::string>{"ISO_NGC"});
  EXPECT_EQ(d->tbDossier0->toPlainText().toStdString(),
            "Commande RS274/NGC (ISO 6983)\nPlan XY, cotes en mm, G54 à G59");
  EXPECT_EQ(d->Image(d->imgMachine), d->Install("pp_F\\ISO_NGC.jpg"));
  EXPECT_EQ(boites.Count(), 0u);

  d->tbNumProg->setText("1234");
  QTest::mouseClick(d->bOK, Qt::LeftButton);
  EXPECT_EQ(boites.Count(), 0u) << boites.Last().text;
  auto doc = addins->ctx->m;
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Phases->Count(), 1);
  auto ph = doc->Phases->Item(1);
  EXPECT_EQ(ph->IDPhase, 1);
  EXPECT_EQ(ph->Machine, "ISO_NGC");
  EXPECT_EQ(ph->TypePhase, "F");
  EXPECT_EQ(ph->NumProg, "1234");
  EXPECT_EQ(ph->FichCN, nomfich + "_F10.cn");
  EXPECT_EQ(doc->NumPhaseCour, 1);
  ASSERT_EQ(doc->Composants->Count(), 2);
  for (long i = 1; i <= 2; ++i) {
    EXPECT_EQ(doc->Composants->Item(i)->TypeComposant, 2);
    EXPECT_EQ(doc->Composants->Item(i)->MIP, -1);
    EXPECT_EQ(doc->Composants->Item(i)->NumPhase, 1);
  }
  const auto fichier = Chemin("Ens.Vek");
  doc->Sauver(fichier);
  ModeleDocument relu;
  relu.Charger(fichier);
  ASSERT_EQ(relu.Phases->Count(), 1);
  EXPECT_EQ(relu.Phases->Item(1)->Machine, "ISO_NGC");
  EXPECT_EQ(relu.Phases->Item(1)->FichCN, ph->FichCN);
  ASSERT_EQ(relu.Composants->Count(), 2);
  EXPECT_EQ(relu.Composants->Item(2)->NomComposant, "Socle-1");
  EXPECT_EQ(relu.Composants->Item(2)->MIP, -1);
}

TEST_F(DlgTest, NoPhaseCreatedGivesAnEmptyDocument) {
  auto d = Ouvre();
  EXPECT_TRUE(d->listComp1->isHidden());
  EXPECT_TRUE(d->cbTypeMat->isHidden());
  d->tbEnsemble->setText("Bride");
  d->bOK_Click();
  auto doc = addins->ctx->m;
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Ensemble, "Bride");
  EXPECT_EQ(doc->NumPhaseCour, 0);
  EXPECT_EQ(doc->Composants->Count(), 0);
}

TEST_F(DlgTest, MovingPhasesKeepsTheirNumbers) {
  Document({"A", "B", "C"});
  auto d = Ouvre();
  EXPECT_EQ(Lignes(d->lbPhases), (std::vector<std::string>{"010 A", "020 B", "030 C"}));
  EXPECT_FALSE(d->bUp->isHidden());
  d->lbPhases->setCurrentRow(2);
  EXPECT_EQ(T(d->tbDesignPhase), "C");
  d->bUp_Click();
  d->bUp_Click();
  EXPECT_EQ(Lignes(d->lbPhases), (std::vector<std::string>{"010 C", "020 A", "030 B"}));
  EXPECT_EQ(d->lbPhases->currentRow(), 0);
  d->bUp_Click();  // line 0: nothing
  EXPECT_EQ(Lignes(d->lbPhases)[0], "010 C");
  d->bOK_Click();
  auto doc = addins->ctx->m;
  ASSERT_EQ(doc->Phases->Count(), 3);
  EXPECT_EQ(doc->Phases->Item(1)->Designation, "C");
  EXPECT_EQ(doc->Phases->Item(1)->IDPhase, 3);
  EXPECT_EQ(doc->Phases->Item(2)->IDPhase, 1);
  EXPECT_EQ(doc->Phases->Item(3)->IDPhase, 2);
  EXPECT_EQ(doc->NumPhaseCour, 3);
}

// A document whose phase 2 owns a tool, an entity with its operation, an origin and records.
static void Garnit(ModeleDocument& doc) {
  auto outil = std::make_shared<ModeleOutil>();
  outil->NumPhase = 2;
  outil->IdOutil = 7;
  doc.Outils->Add(outil);
  auto ent = std::make_shared<ModeleEntite>();
  ent->NumPhase = 2;
  ent->IDEU = 11;
  doc.Entites->Add(ent);
  auto op = std::make_shared<ModeleOperation>();
  op->IDEU = 11;
  op->NumOutil = 7;
  doc.Operations->Add(op);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumPhase = 2;
  o->NumOrigine = 4;
  doc.Origines->Add(o);
}

TEST_F(DlgTest, DeletingAPhaseReachesTheDocumentAtOkOnly) {
  auto doc = Document({"A", "B", "C"});
  Garnit(*doc);
  {
    auto d = Ouvre();
    d->lbPhases->setCurrentRow(1);
    boites.Answer(rt::vbYes);
    d->bSup_Click();
    EXPECT_EQ(boites.Last().text, "Voulez-vous vraiment supprimer la phase courante?");
    EXPECT_EQ(boites.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
    EXPECT_EQ(Lignes(d->lbPhases), (std::vector<std::string>{"010 A", "020 C"}));
    EXPECT_EQ(T(d->tbDesignPhase), "C");  // the phase that followed, on the same line
    EXPECT_EQ(d->Chargement, 0);
    d->bCancel_Click();
  }
  EXPECT_EQ(doc->Phases->Count(), 3);
  EXPECT_EQ(doc->Outils->Count(), 1);
  EXPECT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Operations->Count(), 1);
  EXPECT_EQ(doc->Origines->Count(), 1);
  {
    auto d = Ouvre();
    d->lbPhases->setCurrentRow(1);
    boites.Answer(rt::vbYes);
    d->bSup_Click();
    d->bOK_Click();
  }
  EXPECT_EQ(doc->Phases->Count(), 2);
  EXPECT_EQ(doc->Outils->Count(), 0);
  EXPECT_EQ(doc->Entites->Count(), 0);
  EXPECT_EQ(doc->Operations->Count(), 0);
  EXPECT_EQ(doc->Origines->Count(), 0);
  for (long i = 1; i <= doc->Composants->Count(); ++i) EXPECT_NE(doc->Composants->Item(i)->NumPhase, 2);
}

TEST_F(DlgTest, DeletingTheOnlyPhase) {
  Document({"A"});
  auto d = Ouvre();
  boites.Answer(rt::vbYes);
  d->bSup_Click();
  EXPECT_EQ(d->lbPhases->count(), 0);
  EXPECT_FALSE(d->bSup->isEnabled());
  EXPECT_EQ(d->iPhaseCour, 0);
  EXPECT_EQ(d->tPage->text(), "Page 0/0");
  EXPECT_TRUE(T(d->tbDesignPhase).empty());
}

TEST_F(DlgTest, FiftySecondPhaseIsRefusedAndTheDialogStaysLive) {
  std::vector<std::string> n(51, "P");
  Document(n);
  auto d = Ouvre();
  ASSERT_EQ(d->lbPhases->count(), 51);
  d->bPhase_Click(0);
  EXPECT_EQ(boites.Last().text,
            "Création de phase\r\nLa liste compte déjà 51 phases, le plus grand nombre qu'elle tienne : supprimer une "
            "phase avant d'en créer une autre");
  EXPECT_EQ(d->lbPhases->count(), 51);
  EXPECT_EQ(d->Chargement, 0);
  EXPECT_EQ(T(d->tbTypePhase), "F");
  d->tbDesignPhase->setText("Nouvelle");
  EXPECT_EQ(d->lbPhases->currentItem()->text().toStdString().substr(4), "Nouvelle");
}

TEST_F(DlgTest, OverFiftyOnePhasesNeverWrittenBack) {
  std::vector<std::string> n(52, "P");
  n.back() = "Derniere";
  auto doc = Document(n);
  doc->NumPhaseCour = 52;
  auto d = Ouvre();
  // The 52nd phase stops the loading: 51 lines, none shown, the dialog left inert.
  ASSERT_EQ(boites.calls.size(), 1u);
  EXPECT_EQ(boites.Last().text.rfind("Chargement des données\r\n", 0), 0u);
  EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(d->lbPhases->count(), 51);
  EXPECT_EQ(d->iPhaseCour, -1);
  EXPECT_NE(d->Chargement, 0);
  // OK stops at storing the shown phase, there being none: the document keeps all 52.
  d->bOK_Click();
  ASSERT_EQ(boites.calls.size(), 3u);
  EXPECT_EQ(boites.calls[1].text, "Sauvegarde de phase\r\n" + rt::ErrorDescription(rt::errSubscript));
  EXPECT_EQ(boites.calls[2].text.rfind("Validation des phases - erreur=1\r\n", 0), 0u);
  EXPECT_EQ(doc->Phases->Count(), 52);
  EXPECT_EQ(doc->Phases->Item(52)->Designation, "Derniere");
  EXPECT_EQ(doc->NumPhaseCour, 52);
}

TEST_F(DlgTest, ComponentPageMaterialAndMobility) {
  auto doc = Document({"A"});
  auto c = std::make_shared<ModeleComposant>();
  c->NomComposant = "Bride-1";
  c->NumPhase = 1;
  c->TypeComposant = 2;
  c->TypeMatiere = 123;
  c->Matiere = "Inconnue";
  c->Mobilite = 2;
  c->MIP = 2;
  c->MIP1 = "Appui plan sur A";
  doc->Composants->Add(c);
  auto gone = std::make_shared<ModeleComposant>();
  gone->NomComposant = "Disparu-1";
  gone->NumPhase = 1;
  doc->Composants->Add(gone);
  auto d = Ouvre();
  // The vanished component's record leaves the document as the dialog opens.
  ASSERT_EQ(doc->Composants->Count(), 1);
  EXPECT_EQ(doc->Composants->Item(1)->NomComposant, "Bride-1");
  d->tbTypeMachine->setText("10");          // kind 1, no rotary axis
  d->listComp1->setCurrentRow(0);
  EXPECT_EQ(d->listComp2->currentRow(), 0);
  EXPECT_EQ(T(d->tbTypeMatiere), "23");
  EXPECT_EQ(c->Mobilite, 6);  // written into the record at once
  EXPECT_FALSE(d->bMobilite[0]->isHidden());
  EXPECT_TRUE(d->bMobilite[1]->isHidden());
  EXPECT_EQ(d->cbMIP->currentIndex(), 2);
  EXPECT_EQ(T(d->tbMIP1), "Appui plan sur A");
  EXPECT_EQ(d->Image(d->imgMIP), d->Install("CorvaneGUI\\jpeg\\MIP_2.jpg"));
  EXPECT_FALSE(d->ModifComposant);
  // Choosing a material fills its values.
  d->cbTypeMat->setCurrentIndex(1);
  d->cbDsgnMat->setCurrentIndex(0);
  EXPECT_EQ(T(d->tbTypeMatiere), "21");
  EXPECT_EQ(d->tMatISO->text(), "M");
  EXPECT_EQ(d->tMatISO->property("fond").toString(), "#ffff00");
  // Choosing a setup case fills the locating texts and the clamping once.
  d->cbMIP->setCurrentIndex(4);
  EXPECT_EQ(T(d->tbMIP1), "Appui plan sur ");
  EXPECT_TRUE(T(d->tbMIP3).empty());
  EXPECT_EQ(T(d->tbMAP), "Serrage sur ");
  d->bPP_Click();
  EXPECT_EQ(T(d->tbTypeComposant), "3");
  d->bOK_Click();
  EXPECT_EQ(c->TypeComposant, 3);
  EXPECT_EQ(c->TypeMatiere, 21);
  EXPECT_EQ(c->Matiere, "X5CrNi18-10");
  ASSERT_EQ(doc->Composants->Count(), 2);
  EXPECT_EQ(doc->Composants->Item(2)->NomComposant, "Socle-1");
}

// The records of a component gone from the assembly (in each of two phases) leave the document
// as the dialog opens, even when it is cancelled; the records of the components still there
// stay as they were, and no record is created in the document before OK.
TEST_F(DlgTest, RecordsOfComponentsGoneLeaveAtOnceEvenOnCancel) {
  auto doc = Document({"A", "B"});
  std::vector<std::shared_ptr<ModeleComposant>> gardes;
  for (long phase : {1, 2}) {
    auto c = std::make_shared<ModeleComposant>();
    c->NomComposant = "Bride-1";
    c->NumPhase = phase;
    c->TypeComposant = 1;
    c->Matiere = "C45";
    doc->Composants->Add(c);
    gardes.push_back(c);
    auto gone = std::make_shared<ModeleComposant>();
    gone->NomComposant = "Disparu-1";
    gone->NumPhase = phase;
    doc->Composants->Add(gone);
  }
  {
    auto d = Ouvre();
    EXPECT_EQ(Lignes(d->listComp1), (std::vector<std::string>{"Bride-1", "Socle-1"}));
    d->bCancel_Click();
  }
  ASSERT_EQ(doc->Composants->Count(), 2);
  for (long i = 1; i <= 2; ++i) {
    EXPECT_EQ(doc->Composants->Item(i), gardes[i - 1]);
    EXPECT_EQ(doc->Composants->Item(i)->TypeComposant, 1);
    EXPECT_EQ(doc->Composants->Item(i)->Matiere, "C45");
  }
  // OK writes the working copy: the new part's records, none of the gone component's.
  auto d = Ouvre();
  d->bOK_Click();
  std::vector<std::string> noms;
  for (long i = 1; i <= doc->Composants->Count(); ++i)
    noms.push_back(doc->Composants->Item(i)->NomComposant + "/" + std::to_string(doc->Composants->Item(i)->NumPhase));
  EXPECT_EQ(noms, (std::vector<std::string>{"Bride-1/1", "Bride-1/2", "Socle-1/1", "Socle-1/2"}));
}

// A turning tool's part is inserted under its insert's file name (Plaquette_CR-1, not a name
// beginning VEKOUTIL); the tool keeps that component's name in its NomComposant, while its
// Plaquette holds the insert's designation ("C"). The component is known for the tool's by that
// name: it is no part of the setup, listed nowhere, and given no record (a record would make it,
// by default, a part to machine).
TEST_F(DlgTest, AToolsPartNamedAfterItsInsertIsNoComponentOfThePhase) {
  const std::filesystem::path pieces = dir / "Pieces ateliers";
  auto plaquette = cad::NewSamplePart(*app, "Arbre");
  ASSERT_EQ(plaquette->SaveAs2(cad::WindowsPath((pieces / "Plaquette_CR.sldprt").string()), 0, false, true), 0);
  app->CloseDocument(cad::WindowsPath((pieces / "Plaquette_CR.sldprt").string()));
  int erreurs = 0;
  ASSERT_TRUE(app->ActivateDoc2(cad::WindowsPath((pieces / "Ens.SLDASM").string()), true, erreurs));
  ensemble->AddComponents({(pieces / "Plaquette_CR.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.2, 1, 0, 0, 0});
  auto doc = Document({"A"});
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumPhase = 1;
  outil->NomComposant = "Plaquette_CR-1";
  outil->Plaquette = "C";
  doc->Outils->Add(outil);
  auto d = Ouvre();
  EXPECT_EQ(Lignes(d->listComp1), (std::vector<std::string>{"Bride-1", "Socle-1"}));
  EXPECT_EQ(Lignes(d->listComp2), Lignes(d->listComp1));
  d->bOK_Click();
  for (long i = 1; i <= doc->Composants->Count(); ++i)
    EXPECT_NE(doc->Composants->Item(i)->NomComposant, "Plaquette_CR-1");
  EXPECT_EQ(doc->Composants->Count(), 2);
}

TEST_F(DlgTest, StockOnTheSamplePlate) {
  Document({"A"});
  auto d = Ouvre();
  d->listComp1->setCurrentRow(0);  // Bride-1, the plate 120 x 80 x 20
  d->bBrut_Click(0);
  EXPECT_EQ(d->tDimPieceX->text(), "120");
  EXPECT_EQ(d->tDimPieceY->text(), "80");
  EXPECT_EQ(d->tDimPieceZ->text(), "20");
  EXPECT_EQ(T(d->tbDimBrutZ), "20");
  EXPECT_EQ(T(d->tbTypeBrut), "P");
  EXPECT_EQ(d->Image(d->imgBrut), d->Install("corvanegui\\jpeg\\Brut_Pdim.jpg"));
  d->tbDimBrutZ->setText("30");
  EXPECT_EQ(T(d->tbSurepZm), "5");
  EXPECT_EQ(T(d->tbSurepZp), "5");
  d->tbDimBrutZ->setText("10");
  EXPECT_EQ(T(d->tbSurepZm), "0");
  d->tbSurepZm->setText("2");
  d->tbSurepZp->setText("3");
  EXPECT_EQ(T(d->tbDimBrutZ), "25");
  EXPECT_TRUE(d->ModifComposant);
  // Any shape: no other part in the phase but Socle-1 (role 2) is offered.
  d->bBrut_Click(2);
  EXPECT_EQ(Lignes(d->ListCompBrut), std::vector<std::string>{"Socle-1"});
}

// The part's sizes are written rounded to 2 decimals. The plate (120 x 80, corners R8) turned
// 30° about Z spans 120 cos 30° + 80 sin 30° - 2·8·(cos 30° + sin 30° - 1) = 138.0666 in X and
// 120 sin 30° + 80 cos 30° - 5.8564 = 123.4256 in Y: "138.07" and "123.43", not 138.067, 123.426.
TEST_F(DlgTest, StockOfATurnedPlateRoundedToTwoDecimals) {
  Document({"A"});
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  ensemble->ComponentByPath("Bride-1")->SetXformAndSolve({c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  auto d = Ouvre();
  d->listComp1->setCurrentRow(0);
  d->bBrut_Click(0);
  EXPECT_EQ(d->tDimPieceX->text(), "138.07");
  EXPECT_EQ(d->tDimPieceY->text(), "123.43");
  EXPECT_EQ(d->tDimPieceZ->text(), "20");
  EXPECT_EQ(T(d->tbDimBrutX), "138.07");
  EXPECT_EQ(T(d->tbSurepXm), "0");
}

TEST_F(DlgTest, StockOnTheSampleShaft) {
  Document({"A"});
  auto d = Ouvre();
  d->listComp1->setCurrentRow(1);  // Socle-1, the shaft: 40 mm at most, 60 mm long, on Z
  d->bBrut_Click(1);
  EXPECT_EQ(d->tDimPieceY->text(), "40");
  EXPECT_EQ(d->tDimPieceZ->text(), "60");
  EXPECT_EQ(T(d->tbTypeBrut), "C");
  EXPECT_EQ(d->tbDimBrutY->toolTip().toStdString(), "Diamètre du brut");
  EXPECT_EQ(d->tAxeBrutZ->text().toStdString(), "Longueur Z");
  EXPECT_TRUE(d->tAxeBrutX->isHidden());
  EXPECT_TRUE(d->tbDimBrutX->isHidden());
  d->tbSurepYm->setText("2");
  EXPECT_EQ(T(d->tbDimBrutY), "44");
  EXPECT_EQ(T(d->tbSurepYp), "2");
  EXPECT_EQ(T(d->tbSurepXm), "2");
  EXPECT_EQ(T(d->tbSurepXp), "2");
  EXPECT_EQ(T(d->tbDimBrutX), "44");
  d->tbDimBrutZ->setText("66");
  EXPECT_EQ(T(d->tbSurepZm), "3");
}

// A bar no lathe holds, or smaller than the part (the shaft: Ø40, 60 mm long), is refused at OK
// with the component, the box and the part's size; the dialog stays open. A bar of the part's
// own size passes.
TEST_F(DlgTest, BarBelowZeroOrSmallerThanThePartIsRefusedAtOk) {
  struct Cas {
    const char *diametre, *longueur, *texte;
  } cas[] = {
      {"0", "66", "le diamètre de la barre doit être > 0 (Ø0)\r\n(case « Brut » de la ligne « Diamètre »)"},
      {"-10", "66", "le diamètre de la barre doit être > 0 (Ø-10)\r\n(case « Brut » de la ligne « Diamètre »)"},
      {"44", "0", "la longueur de la barre doit être > 0 (0 mm)\r\n(case « Brut » de la ligne « Longueur Z »)"},
      {"44", "-20", "la longueur de la barre doit être > 0 (-20 mm)\r\n(case « Brut » de la ligne « Longueur Z »)"},
      {"44", "5",
       "la barre de 5 mm de long est plus courte que la pièce finie (60 mm)\r\nDonner une longueur de brut >= 60 "
       "(case « Brut » de la ligne « Longueur Z »)"},
      {"30", "66",
       "la barre de Ø30 est plus petite que la pièce finie (Ø40)\r\nDonner un diamètre de brut >= 40 (case « Brut » "
       "de la ligne « Diamètre »)"},
      {"40", "60", nullptr},
  };
  for (const Cas& c : cas) {
    Document({"A"});
    auto d = Ouvre();
    d->listComp1->setCurrentRow(1);  // Socle-1
    d->bBrut_Click(1);
    ASSERT_EQ(d->tDimPieceY->text(), "40");
    d->tbDimBrutY->setText(c.diametre);
    d->tbDimBrutZ->setText(c.longueur);
    d->show();
    rt::MsgBoxRecorder boxes;
    d->bOK_Click();
    if (c.texte) {
      ASSERT_EQ(boxes.Count(), 1u) << c.diametre << " " << c.longueur;
      EXPECT_EQ(boxes.Last().text, std::string("BRUT INCORRECT\r\nComposant Socle-1 : ") + c.texte);
      EXPECT_EQ(boxes.Last().title, "ARDEL");
      EXPECT_TRUE(d->isVisible());
    } else {
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
      EXPECT_FALSE(d->isVisible());
    }
    d->hide();
  }
}

// The stock frame as a person reads it, for a block and a bar: every box wide enough for a
// part's size with its decimals (55.794 read "5.794" in a box too narrow), each with its row's
// caption on its left and its column's heading above, nothing cut.
TEST_F(DlgTest, StockBoxesReadWholeWithTheirCaptions) {
  Document({"A"});
  auto d = Ouvre();
  d->listComp1->setCurrentRow(1);
  for (int forme : {0, 1}) {
    d->bBrut_Click(forme);
    d->tbDimBrutY->setText("55.794");
    d->tbDimBrutZ->setText("1042.295");
    d->SSTab1->setCurrentIndex(0);
    d->show();
    QApplication::processEvents();
    std::vector<std::string> fautes;
    auto dans = [&](const QWidget* w) { return QRect(w->mapTo(d->pbBrut, QPoint(0, 0)), w->size()); };
    std::vector<const QLabel*> textes;
    for (auto* l : d->pbBrut->findChildren<QLabel*>())
      if (l->isVisibleTo(d->pbBrut) && !l->text().isEmpty() && l->pixmap().isNull()) {
        textes.push_back(l);
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
          fautes.push_back(l->objectName().toStdString() + " cut");
      }
    for (auto* w : d->pbBrut->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(d->pbBrut) || !(qobject_cast<QLineEdit*>(w) || w->objectName().startsWith("tDimPiece"))) continue;
      const std::string nom = w->objectName().toStdString();
      const QString texte = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text() : static_cast<QLabel*>(w)->text();
      if (w->fontMetrics().horizontalAdvance(texte) > w->contentsRect().width() - 6) fautes.push_back(nom + " too narrow");
      if (!d->pbBrut->rect().contains(dans(w))) fautes.push_back(nom + " outside the frame");
      const QRect b = dans(w);
      bool ligne = false, colonne = false;
      for (const QLabel* l : textes) {
        const QRect r = dans(l);
        ligne = ligne || (r.right() < b.left() && std::abs(r.center().y() - b.center().y()) <= 4);
        colonne = colonne || (r.bottom() < b.top() && r.left() < b.right() && b.left() < r.right());
      }
      if (!ligne || !colonne) fautes.push_back(nom + " without its captions");
    }
    std::string s;
    for (const auto& f : fautes) s += f + "; ";
    EXPECT_EQ(s, "") << "shape " << forme;
    d->hide();
  }
}

TEST_F(DlgTest, TimesAndPaging) {
  Document({"A"});
  auto d = Ouvre();
  d->tbTc->setText("1,5");
  d->tbTi->setText("");
  d->tbTMontage->setText("10 min");
  EXPECT_EQ(d->tbTtotal->text(), "11");
  d->VScroll1->setValue(1);
  EXPECT_EQ(d->picOut[1]->property("haut").toInt(), 2691);
  EXPECT_EQ(d->picOut[0]->property("haut").toInt(), -68);
  int bips = d->nBips;
  d->bPageUp_Click();  // empty preview
  EXPECT_EQ(d->nBips, bips + 1);
}

TEST_F(DlgTest, CodeRefusals) {
  Document({"A"});
  auto d = Ouvre();
  d->tbNumProg->clear();
  d->bCode_Click();
  // The refusal keeps its words and says what the box takes.
  EXPECT_EQ(boites.Last().text, std::string("NUMERO DE PROGRAMME INCORRECT\r\n") + progcn::kNumeroProgrammeValide);
  EXPECT_EQ(boites.Last().title, "ARDEL");
  d->tbNumProg->setText("1");
  d->tbFichCN->clear();
  d->bCode_Click();
  EXPECT_EQ(boites.Last().text, "CHOISIR UN NOM DE FICHIER");
}

TEST_F(DlgTest, FailedCodingAsksNothingOnPhaseChange) {
  auto doc = Document({"A", "B"});
  doc->Phases->Item(1)->Machine = "Absent";
  auto d = Ouvre();
  d->tbNumProg->setText("1");
  d->lbPP->setCurrentRow(-1);
  const size_t avant = boites.Count();
  d->bCode_Click();  // no post-processor: the coder reports and writes nothing
  EXPECT_GT(boites.Count(), avant);
  EXPECT_TRUE(d->tbISO->toPlainText().isEmpty());
  EXPECT_FALSE(d->ModifCN);
  const size_t apres = boites.Count();
  d->lbPhases->setCurrentRow(1);
  EXPECT_EQ(boites.Count(), apres);
}

TEST_F(DlgTest, SavingTheNcText) {
  auto doc = Document({"A"});
  const auto cn = Chemin("prog A.cn");
  const std::string octets = "%\r\nO1234\r\nG0 X10 (\xE9)\r\nM30";
  std::ofstream(cn, std::ios::binary) << octets;
  doc->Phases->Item(1)->FichCN = cn;
  fs::permissions(cn, fs::perms::owner_read);
  auto d = Ouvre();
  EXPECT_EQ(d->tbISO->toPlainText().toStdString(), "%\r\nO1234\r\nG0 X10 (é)\r\nM30");
  // Showing the phase made the read-only program writable again.
  EXPECT_NE(fs::status(cn).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(d->bVekCom->property("image").toString(), "ISO_EMETTRE_ON");
  EXPECT_FALSE(d->ModifCN);
  // An edit, undone by hand, saves the same bytes.
  d->tbISO->setPlainText(d->tbISO->toPlainText() + " ");
  EXPECT_TRUE(d->ModifCN);
  EXPECT_EQ(d->bCNSauve->property("image").toString(), "ISO_SAUVER_ON");
  d->tbISO->setPlainText(QString::fromUtf8("%\r\nO1234\r\nG0 X10 (é)\r\nM30"));
  d->bCNSauve_Click();
  EXPECT_FALSE(d->ModifCN);
  EXPECT_EQ(LitOctets(cn), octets);
  // A character Windows-1252 lacks is refused and named.
  d->tbISO->setPlainText(QString::fromUtf8("G0 →"));
  d->bCNSauve_Click();
  EXPECT_NE(boites.Last().text.find("→"), std::string::npos);
  EXPECT_TRUE(d->ModifCN);
  EXPECT_EQ(LitOctets(cn), octets);
  // A read-only file loses its attribute and is replaced, without a question.
  fs::permissions(cn, fs::perms::owner_read);
  d->tbISO->setPlainText("G1");
  const size_t avant = boites.Count();
  d->bCNSauve_Click();
  EXPECT_EQ(boites.Count(), avant);
  EXPECT_FALSE(d->ModifCN);
  EXPECT_EQ(LitOctets(cn), "G1");
  EXPECT_NE(fs::status(cn).permissions() & fs::perms::owner_write, fs::perms::none);
}

// A program keeps its line ends through the box: LF alone, a lone CR and CR LF each come back as
// they were, and a line typed in takes the line end of the line it goes into.
TEST_F(DlgTest, SavingKeepsTheProgramsLineEnds) {
  auto doc = Document({"A"});
  const auto cn = Chemin("prog A.cn");
  const std::string octets = "%\nO1234\rG0 X10\r\nM30\n";
  std::ofstream(cn, std::ios::binary) << octets;
  doc->Phases->Item(1)->FichCN = cn;
  auto d = Ouvre();
  EXPECT_EQ(d->tbISO->LineCount(), 5);
  // An edit, undone by hand: the same bytes.
  d->tbISO->SetCaretPosition(d->tbISO->Text().size());
  d->tbISO->InsertText("G4");
  EXPECT_TRUE(d->ModifCN);
  d->bCNSauve_Click();
  EXPECT_EQ(LitOctets(cn), octets + "G4");
  d->tbISO->setPlainText(QString::fromStdString(octets));
  d->bCNSauve_Click();
  EXPECT_EQ(LitOctets(cn), octets);
  // A line typed after "G0 X10" (a CR LF line), one after "O1234" (a lone CR).
  const size_t g0 = d->tbISO->Text().find("G0 X10") + 6;
  d->tbISO->SetCaretPosition(g0);
  d->tbISO->InsertText("\nG1 Y2");
  const size_t o = d->tbISO->Text().find("O1234") + 5;
  d->tbISO->SetCaretPosition(o);
  d->tbISO->InsertText("\nM3");
  d->bCNSauve_Click();
  EXPECT_EQ(LitOctets(cn), "%\nO1234\rM3\rG0 X10\r\nG1 Y2\r\nM30\n");
}

TEST_F(DlgTest, EditedNcTextAsksOnPhaseChange) {
  Document({"A", "B"});
  auto d = Ouvre();
  d->tbISO->setPlainText("G0");
  boites.Answer(rt::vbNo);
  d->lbPhases->setCurrentRow(1);
  EXPECT_EQ(boites.Last().text, "LE FICHIER CN DE LA PHASE COURANTE A ETE MODIFIE\r\nVoulez-vous le sauvegarder?");
  EXPECT_FALSE(d->ModifCN);
}

// Creating a phase clears the edited-text flag: the edits of the phase left were saved or
// dropped by the answer to the question, which is not asked again about the new phase. Asked again
// at OK, a Yes would write the new phase's empty box over its NC file. Here that file is the
// program of phase A, which was the second phase when it was named: the new second phase takes
// the same default name.
TEST_F(DlgTest, NewPhaseAfterDroppingTheEditsAsksNoMore) {
  auto doc = Document({"A"});
  const std::string cn = nomfich + "_F20.cn";
  std::ofstream(cn, std::ios::binary) << "G0 X1\r\n";
  doc->Phases->Item(1)->FichCN = cn;
  auto d = Ouvre();
  d->tbISO->setPlainText("G0 X2");
  ASSERT_TRUE(d->ModifCN);
  boites.Clear();
  boites.Answer(rt::vbNo);
  QTest::mouseClick(d->findChild<QPushButton*>("bPhase_0"), Qt::LeftButton);
  ASSERT_EQ(boites.Count(), 1u);
  EXPECT_EQ(boites.Last().text, "LE FICHIER CN DE LA PHASE COURANTE A ETE MODIFIE\r\nVoulez-vous le sauvegarder?");
  EXPECT_EQ(T(d->tbFichCN), cn);  // the new phase's default name
  EXPECT_FALSE(d->ModifCN);
  boites.Answer(rt::vbYes);
  d->bOK_Click();
  for (size_t i = 1; i < boites.Count(); ++i) ADD_FAILURE() << boites.calls[i].text;
  EXPECT_EQ(LitOctets(cn), "G0 X1\r\n");
  ASSERT_EQ(doc->Phases->Count(), 2);
  EXPECT_EQ(doc->Phases->Item(2)->FichCN, cn);
}

TEST_F(DlgTest, VekComGetsThePathAsOneArgument) {
  auto doc = Document({"A"});
  const auto cn = Chemin("Pieces ateliers/prog A.cn");
  std::ofstream(cn) << "G0\r\n";
  doc->Phases->Item(1)->FichCN = cn;
  auto d = Ouvre();
  rt::ProcessRecorder rec;
  d->bVekCom_Click();
  EXPECT_EQ(boites.Last().text, "Module de communication VEKCOM non trouvé");
  EXPECT_TRUE(rec.calls.empty());
  fs::create_directories(install / "vekcom");
  std::ofstream(install / "vekcom" / "vekcom.exe") << "";
  d->bVekCom_Click();
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].program, (install / "vekcom" / "vekcom.exe").string());
  EXPECT_EQ(rec.calls[0].args, std::vector<std::string>{cn});
}

namespace {
struct NcsEnregistre : host::Creatable, progcn::IClassNCS {
  static inline std::vector<std::string> appels;
  LigneCommande GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>&,
                                 const std::shared_ptr<host::IDMAddIns>&) override {
    appels.push_back(fich);
    return {"/opt/ncsimul/ncsimul", {"-uATELIER", "-jprog.ncs"}};
  }
};
}  // namespace

TEST_F(DlgTest, NcSimulThroughTheRegistry) {
  rt::SetSettingsFile(Chemin("registre.txt"));
  rt::WriteSetting(rt::HKEY_LOCAL_MACHINE_CODE, "SOFTWARE\\SPRING Technologies\\NCSIMUL8", "REPMAIN", "/opt/ncsimul/");
  host::RegisterClass({"{00000000-0000-0000-0000-0000000000AA}", simbridge::kClassNCSProgId, false,
                       [] { return std::make_shared<NcsEnregistre>(); }});
  auto doc = Document({"A"});
  const auto cn = Chemin("p.cn");
  std::ofstream(cn) << "G0\r\n";
  doc->Phases->Item(1)->FichCN = cn;
  auto d = Ouvre();
  d->bNcSimul_Click();
  EXPECT_EQ(boites.Last().text, "Aucune opération à simuler dans la phase courante");
  EXPECT_TRUE(d->exeNCS.programme.empty());
  auto outil = std::make_shared<ModeleOutil>();
  outil->NumPhase = 1;
  outil->IdOutil = 3;
  doc->Outils->Add(outil);
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 3;
  doc->Operations->Add(op);
  NcsEnregistre::appels.clear();
  d->bNcSimul_Click();
  ASSERT_EQ(NcsEnregistre::appels.size(), 1u);
  EXPECT_EQ(NcsEnregistre::appels[0], "8" + cn);
  EXPECT_EQ(d->exeNCS.programme, "/opt/ncsimul/ncsimul");
  EXPECT_EQ(d->exeNCS.arguments, (std::vector<std::string>{"-uATELIER", "-jprog.ncs"}));
  host::UnregisterClass(simbridge::kClassNCSProgId);
  d->bNcSimul_Click();
  EXPECT_EQ(boites.Last().text.substr(0, 17), "Interface NCSIMUL");
  EXPECT_TRUE(d->exeNCS.programme.empty());
  rt::SetSettingsFile("");
}

namespace {
int PagesPdf(const fs::path& p) {
  std::string s = LitOctets(p);
  int n = 0;
  for (size_t k = s.find("/Type /Page"); k != std::string::npos; k = s.find("/Type /Page", k + 1))
    if (s.compare(k, 12, "/Type /Pages") != 0) ++n;
  return n;
}
}  // namespace

TEST_F(DlgTest, PhaseListPrint) {
  rt::SetSettingsFile(Chemin("registre.txt"));
  auto doc = Document({"A", "B", "C"});
  long id = 0;
  int ops[3] = {5, 10, 40};
  for (int p = 0; p < 3; ++p) {
    auto e = std::make_shared<ModeleEntite>();
    e->NumPhase = p + 1;
    e->IDEU = p + 1;
    for (int k = 0; k < ops[p]; ++k) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = ++id;
      op->IDEU = e->IDEU;
      op->NomOper = "Op" + std::to_string(id);
      doc->Operations->Add(op);
      e->colIDOper->Add(id);
    }
    doc->Entites->Add(e);
  }
  auto d = Ouvre();
  d->bPhaseImpr_Click();
  EXPECT_EQ(boites.Last().text, "L'imprimante courante n'est pas configurée");
  EXPECT_EQ(boites.Last().title, "ABANDON D'IMPRESSION");
  const auto pdf = dir / "nomenclature.pdf";
  EXPECT_FALSE(fs::exists(pdf));
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + pdf.string());
  const size_t avant = boites.Count();
  d->bPhaseImpr_Click();
  EXPECT_EQ(boites.Count(), avant);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(PagesPdf(pdf), 2);
  // An NC text of 200 lines needs the pages its line count gives (about 55 lines a page).
  std::string texte;
  for (int i = 0; i < 200; ++i) texte += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\n";
  d->tbISO->setPlainText(QString::fromStdString(texte));
  d->bCNImprime_Click();
  EXPECT_EQ(PagesPdf(pdf), 4);
  // An unwritable PDF path: the print error, no file.
  const auto bad = dir / "absent" / "x.pdf";
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + bad.string());
  d->bPhaseImpr_Click();
  EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
  EXPECT_FALSE(fs::exists(bad));
  rt::SetSettingsFile("");
}

TEST_F(DlgTest, DocumentationPhaseThroughSdlgMirel) {
  Document({"A"});
  auto d = Ouvre();
  rt::ScopedModalRunner script([](QDialog& f) {
    // Loaded before the modal display: a runner that never shows it finds the lists filled.
    EXPECT_FALSE(f.isVisible());
    // First process preselected: its first phase (114), its first machine (30).
    f.findChild<QListWidget*>("lbPhase")->setCurrentRow(0);
    f.findChild<QListWidget*>("lbMachine")->setCurrentRow(0);
    f.findChild<QLineEdit*>("tbPhase")->setText("TOURNAGE REPRISE");
    QMetaObject::invokeMethod(f.findChild<QPushButton*>("OKButton"), "click");
    return f.result();
  });
  d->bPhase_Click(2);
  EXPECT_EQ(Lignes(d->lbPhases), (std::vector<std::string>{"010 A", "020 TOURNAGE REPRISE"}));
  // Edited again (double click): the form opens loaded on the phase's own choices.
  std::string procede, machine;
  rt::ScopedModalRunner edition([&](QDialog& f) {
    procede = f.findChild<QComboBox*>("cbProcede")->currentText().toStdString();
    machine = f.findChild<QListWidget*>("lbMachine")->currentItem()->text().toStdString();
    QMetaObject::invokeMethod(f.findChild<QPushButton*>("CancelButton"), "click");
    return f.result();
  });
  d->lbPhases_DblClick();
  EXPECT_EQ(procede, "TOURNAGE CONVENTIONNEL");
  EXPECT_EQ(machine, "Tour parallèle");
  EXPECT_EQ(T(d->tbTypePhase), "P");
  EXPECT_EQ(Lignes(d->lbMachine), (std::vector<std::string>{"Tour parallèle", "Tour à copier"}));
  EXPECT_EQ(d->lbMachine->currentRow(), 0);
  EXPECT_EQ(d->SSTab2->property("image0").toString().toStdString(), d->Install("CorvaneGUI\\Icones\\DMO_PPT.ICO"));
  EXPECT_FALSE(d->bOK->isHidden());
  // The NC tab is closed to a documentation phase.
  d->SSTab1->setCurrentIndex(3);
  EXPECT_EQ(d->SSTab1->currentIndex(), 1);
  EXPECT_EQ(d->HelpContextID, 3120);
}

// Every tab renders; PROGCN_CAPTURE names a folder that receives the pictures for a look.
TEST_F(DlgTest, TabsRender) {
  auto doc = Document({"A", "B"});
  auto c = std::make_shared<ModeleComposant>();
  c->NomComposant = "Bride-1";
  c->NumPhase = 1;
  c->TypeComposant = 2;
  doc->Composants->Add(c);
  auto d = Ouvre();
  d->show();
  d->listComp1->setCurrentRow(0);
  d->bBrut_Click(0);
  const char* env = std::getenv("PROGCN_CAPTURE");
  for (int t = 0; t < d->SSTab1->count(); ++t) {
    d->SSTab1->setCurrentIndex(t);
    QImage img = d->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (env) img.save(QString("%1/tab%2.png").arg(env).arg(t));
  }
  boites.Clear();
}

namespace {
// The program's date line changes with the minute; everything else must match byte for byte.
std::string SansDate(std::string s) {
  size_t k = s.find("(DATE ");
  if (k != std::string::npos) s.erase(k, s.find(')', k) - k);
  return s;
}
}  // namespace

// A milling document with its toolpath computed: origin (100, 50, 20) mm, one cutter, one contour
// with a quarter arc. (The example document's operations carry no toolpath until they are
// recalculated.)
static std::shared_ptr<ModeleDocument> DocumentCode() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "F";
  ph->Designation = "FRAISAGE CN";
  ph->Machine = "ISO_NGC";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->NumPhase = 1;
  o->Nom = "G54";
  o->DecalX = 0.1;
  o->DecalY = 0.05;
  o->DecalZ = 0.02;
  doc->Origines->Add(o);
  auto f = std::make_shared<ModeleOutil>();
  f->IdOutil = 11;
  f->NumOutil = 1;
  f->NumOrdre = 1;
  f->NumPhase = 1;
  f->NumPot = 1;
  f->Cor1 = 1;
  f->Diametre = 10;
  f->Vc = 200;
  f->Vf = 600;
  f->VfPlonge = 200;
  f->SensRot = -1;
  f->JaugeZ = 100;
  f->Designation = "Fraise 10";
  doc->Outils->Add(f);
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = 1;
  op->NumOutil = 11;
  op->OrdreOutil = 1;
  op->Typoper = 10;
  op->NumOrigine = 1;
  op->Zsecu = 50;
  op->DegageZ = 1;
  op->SensRot = -1;
  op->Vc = 200;
  op->Vf = 600;
  op->VfPlonge = 200;
  op->NomEU = "Contour";
  op->NomOper = "Finition";
  auto& c = *op->colTrajet;
  const double r[][8] = {{-2, 0, 0, 0, 0, 0, 0, 0},
                         {0, 0.100, 0.050, 0.025, 0, 0, 0, 0},
                         {0, 0.100, 0.050, 0.018, 0, 0, 0, 0},
                         {1, 0.130, 0.050, 0.018, 0, 0.130, 0.060, 0.018},
                         {0, 0.140, 0.060, 0.018, 0, 0, 0, 0},
                         {0, 0.140, 0.060, 0.025, 0, 0, 0, 0}};
  for (const auto& rec : r)
    for (double v : rec) c.Add(v);
  doc->Operations->Add(op);
  return doc;
}

TEST_F(DlgTest, CodingMatchesADirectRun) {
  auto doc = DocumentCode();
  addins->ctx->m = doc;
  const std::string cn = Chemin("Pieces ateliers/P1.cn");
  auto direct = [&] {
    Codage c;
    c.chPP = corvane::DirInstall;
    c.fichCN = cn;
    c.nompp = "ISO_NGC";
    c.Ensemble = "Banc";
    c.NumProg = "1234";
    c.Operateur = "DUPONT";
    c.Piece = "Bride";
    c.Reference = "B-12";
    c.doc = doc;
    return c.Coder();
  };
  const long phase = doc->NumPhaseCour;
  const std::string attendu = direct();
  for (const auto& b : boites.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_FALSE(attendu.empty());
  const std::string octets = LitOctets(attendu);
  fs::remove(attendu);
  doc->NumPhaseCour = phase;
  boites.Clear();
  auto d = Ouvre();
  ASSERT_GE(d->lbPP->currentRow(), 0);
  EXPECT_EQ(d->lbPP->currentItem()->text(), "ISO_NGC");
  d->tbEnsemble->setText("Banc");
  d->tbNumProg->setText("1234");
  d->cbOperateur->setEditText("DUPONT");
  d->tbPiece->setText("Bride");
  d->tbRef->setText("B-12");
  d->tbFichCN->setText(QString::fromStdString(cn));
  d->bCode_Click();
  for (const auto& b : boites.calls) ADD_FAILURE() << b.title << ": " << b.text;
  EXPECT_EQ(T(d->tbFichCN), attendu);
  EXPECT_EQ(SansDate(LitOctets(attendu)), SansDate(octets));
  EXPECT_EQ(SansDate(d->tbISO->toPlainText().toStdString()), SansDate(rt::Cp1252ToUtf8(octets)));
  EXPECT_FALSE(d->ModifCN);
  EXPECT_TRUE(d->bCNImprime->isEnabled());
  EXPECT_EQ(d->bVekCom->property("image").toString(), "ISO_EMETTRE_ON");
  // Saving the shown program unchanged writes the same bytes.
  const std::string code = LitOctets(attendu);
  d->ModifCN = true;
  d->bCNSauve_Click();
  EXPECT_FALSE(d->ModifCN);
  EXPECT_EQ(LitOctets(attendu), code);
  // Another phase and back: the NC text is shown again from the file, with its time file.
  EXPECT_EQ(d->PageOutil, 1);
}

// The real start through QProcess: the stand-in receives the path with its blanks as one
// argument. The test waits for the program's end event, not for time.
TEST_F(DlgTest, VekComStandInReceivesOneArgument) {
  auto doc = Document({"A"});
  const auto cn = Chemin("Pieces ateliers/prog A.cn");
  std::ofstream(cn) << "G0\r\n";
  doc->Phases->Item(1)->FichCN = cn;
  fs::create_directories(install / "vekcom");
  fs::copy_file(VEKCOM_STANDIN, install / "vekcom" / "vekcom.exe");
  QEventLoop boucle;
  int fin = -1;
  ui::InstallQtProcessStarter([&](const rt::ProcessCall&, int code) {
    fin = code;
    boucle.quit();
  });
  auto d = Ouvre();
  d->bVekCom_Click();
  QTimer::singleShot(30000, &boucle, &QEventLoop::quit);  // a safety net only
  boucle.exec();
  rt::SetProcessHandler({});
  EXPECT_EQ(fin, 0);
  EXPECT_EQ(LitOctets(install / "vekcom" / "arguments.txt"), cn + "\n");
}

TEST_F(DlgTest, CreatedThroughTheRegistry) {
  progcn::RegisterDlgProgCN();
  auto d = host::CreateObjectAs<::DlgProgCN>(kDlgProgCNProgId);
  d->padin = addins;
  d->pap = app;
  d->nomfich = nomfich;
  rt::ScopedModalRunner script([](QDialog& f) {
    QMetaObject::invokeMethod(f.findChild<QPushButton*>("bPhase_1"), "click");
    QMetaObject::invokeMethod(f.findChild<QPushButton*>("bOK"), "click");
    return f.result();
  });
  d->Show(1);
  EXPECT_FALSE(d->Mirel);
  EXPECT_TRUE(d->exeNCS.programme.empty());
  ASSERT_TRUE(addins->ctx->m);
  EXPECT_EQ(addins->ctx->m->Phases->Item(1)->TypePhase, "T");
  EXPECT_EQ(addins->ctx->m->Phases->Item(1)->Machine, "TOUR_ISO");
  host::UnregisterClass(kDlgProgCNProgId);
}

TEST_F(DlgTest, OkPlacesTheOriginShowsComponentsAndWritesMirelFile) {
  auto doc = Document({"Tournage"});
  doc->Phases->Item(1)->TypePhase = "T";
  doc->Phases->Item(1)->Machine = "TOUR_ISO";
  doc->NumOrigineCour = 9;  // carried by no origin
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 2;
  o->NumPhase = 1;
  o->NomComposant = "Socle-1";
  const double x[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.25, 0, 1, 0, 0, 0};
  double* t[16] = {&o->Transfo0, &o->Transfo1, &o->Transfo2,  &o->Transfo3,  &o->Transfo4,  &o->Transfo5,
                   &o->Transfo6, &o->Transfo7, &o->Transfo8,  &o->Transfo9,  &o->Transfo10, &o->Transfo11,
                   &o->Transfo12, &o->Transfo13, &o->Transfo14, &o->Transfo15};
  for (int i = 0; i < 16; ++i) *t[i] = x[i];
  doc->Origines->Add(o);
  auto role = [&](const char* nom, int r) {
    auto c = std::make_shared<ModeleComposant>();
    c->NomComposant = nom;
    c->NumPhase = 1;
    c->TypeComposant = static_cast<int16_t>(r);
    doc->Composants->Add(c);
  };
  role("Bride-1", 0);
  role("Socle-1", 3);
  auto socle = ensemble->ComponentByPath("Socle-1");
  socle->Visible(0);
  for (int fois = 0; fois < 2; ++fois) {
    auto d = Ouvre();
    d->Mirel = fois == 1;
    d->bOK_Click();
  }
  for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
  EXPECT_EQ(doc->NumOrigineCour, 2);
  auto xf = socle->GetXform();
  EXPECT_NEAR(xf[9], 0.5, 1e-12);
  EXPECT_NEAR(xf[10], 0.25, 1e-12);
  EXPECT_EQ(ensemble->ComponentByPath("Bride-1")->Visible(), 0);
  EXPECT_EQ(socle->Visible(), 0);  // a stock is left as it is
  auto vues = ensemble->GetModelViewNames();
  EXPECT_EQ(std::count(vues.begin(), vues.end(), "TournageZX"), 1);
  EXPECT_EQ(std::count(vues.begin(), vues.end(), "Tournage3D"), 1);
  // The document for the setup documentation is the user's file, the installation untouched.
  EXPECT_FALSE(fs::exists(install / "Mirel" / "MirelTemp.Vek"));
  ModeleDocument relu;
  relu.Charger((dir / "MirelTemp.Vek").string());
  EXPECT_EQ(relu.Phases->Count(), 1);
}

TEST_F(DlgTest, HelpContextsAndTestDump) {
  auto doc = Document({"A"});
  auto d = Ouvre();
  for (int t : {0, 2, 3, 4, 1}) {
    d->SSTab1->setCurrentIndex(t);
    EXPECT_EQ(d->HelpContextID, 3110 + 10 * t);
  }
  d->picLogo_DblClick();  // no "test" folder: nothing
  EXPECT_EQ(boites.Count(), 0u);
  fs::create_directories(install / "test");
  QTest::mouseDClick(d->picLogo, Qt::LeftButton);
  EXPECT_EQ(boites.Last().text, "TEST ARDEL SW");
  EXPECT_EQ(boites.Last().style, rt::vbInformation);
  ModeleDocument relu;
  relu.Charger((install / "test" / "TestDoc.vek").string());
  EXPECT_EQ(relu.Phases->Count(), 1);
}

// A documentation phase's machines are listed as the process file gives them: a reading that
// fails part-way keeps the machines read before it, the error's box shown and no line selected.
// Process 114 lists 30 "Tour parallèle" and 40 "Tour à copier", then a type code beyond 16 bits
// (error 6), or its last name ends the file with no "*" (the next line read is past the end, 62).
TEST_F(DlgTest, MachinesReadBeforeAFailureStayListed) {
  auto doc = Document({"A"});
  auto d = Ouvre();
  struct Cas {
    const char* suite;
    int erreur;
  } cas[] = {{"99999\r\nTour géant\r\n*\r\n", rt::errOverflow}, {"", rt::errPastEndOfFile}};
  for (const Cas& k : cas) {
    std::ofstream(install / "Mirel" / "process.dat", std::ios::binary)
        << "***\r\nTOURNAGE\r\n114\r\nTOURNAGE\r\n30\r\nTour parallèle\r\n40\r\nTour à copier\r\n" << k.suite;
    d->tbProcede->setText("114");
    d->tbTypeMachine->setText("40");
    boites.Clear();
    d->InitMachineProcessus();
    EXPECT_EQ(Lignes(d->lbMachine), (std::vector<std::string>{"Tour parallèle", "Tour à copier"})) << k.erreur;
    ASSERT_EQ(d->colMachines.Count(), 2) << k.erreur;
    EXPECT_EQ(d->colMachines.Item(1)->TypeMachine, 30);
    EXPECT_EQ(d->colMachines.Item(2)->TypeMachine, 40);
    EXPECT_EQ(d->colMachines.Item(2)->NomMachine, "Tour à copier");
    EXPECT_EQ(d->lbMachine->currentRow(), -1);
    ASSERT_EQ(boites.Count(), 1u) << k.erreur;
    EXPECT_EQ(boites.Last().text, "Initialisation Machine\r\n" + rt::ErrorDescription(k.erreur));
    EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
  }
}

TEST_F(DlgTest, FilesCutShortGiveTheirMessages) {
  std::ofstream(install / "User" / "matiere.dat", std::ios::binary)
      << "entete\r\n***\r\nP - Aciers\r\nC35\r\n11\r\nP\r\n160\r\n550\r\n";
  std::ofstream(install / "pp_F" / "ISO_NGC.dmo", std::ios::binary) << "Titre\r\nA\r\n***\r\nB\r\n";
  std::ofstream(install / "User" / "operateur.dat", std::ios::binary) << "";
  auto doc = Document({"A"});
  auto c = std::make_shared<ModeleComposant>();
  c->NomComposant = "Bride-1";
  c->NumPhase = 1;
  c->TypeComposant = 2;
  doc->Composants->Add(c);
  auto d = Ouvre();
  std::vector<std::string> textes;
  for (const auto& b : boites.calls) textes.push_back(b.text.substr(0, b.text.find("\r\n")));
  EXPECT_NE(std::find(textes.begin(), textes.end(), "Choix machine  -  erreur=8"), textes.end());
  // The path as this system writes it: the installation's "User/operateur.dat".
  EXPECT_NE(std::find(textes.begin(), textes.end(),
                      "Lecture du fichier Operateur " + (install / "User" / "operateur.dat").string()),
            textes.end());
  EXPECT_NE(boites.calls.back().text.find("erreur=2"), std::string::npos);
  boites.Clear();
  d->listComp1->setCurrentRow(0);
  d->cbTypeMat->setCurrentIndex(0);
  ASSERT_GE(boites.Count(), 1u);
  EXPECT_EQ(boites.Last().text.rfind("Sélection d'un type de Matière\r\n", 0), 0u);
  EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
}

// The NC file chooser: its title, its filters, and the name picked goes to tbFichCN.
TEST_F(DlgTest, NcFileChooserFiltersAndPickedName) {
  Document({"A"});
  auto d = Ouvre();
  QStringList filtres;
  const std::string choisi = Chemin("Pieces ateliers/P10.ngc");
  {
    rt::ScopedModalRunner script([&](QDialog& f) {
      auto* fd = qobject_cast<QFileDialog*>(&f);
      EXPECT_TRUE(fd);
      if (!fd) return int(QDialog::Rejected);
      filtres = fd->nameFilters();
      fd->selectFile(QString::fromStdString(choisi));
      return int(QDialog::Accepted);
    });
    d->bFichCN_Click();
  }
  ASSERT_FALSE(filtres.isEmpty());
  EXPECT_EQ(filtres, (QStringList{"Fichiers code ISO ARDEL (*.cn)", "Tous fichiers (*.*)"}));
  EXPECT_EQ(d->tbFichCN->text().toStdString(), choisi);
}

TEST(ProgCNNames, RelativeNcNamesGoBesideTheAssembly) {
  struct Cas {
    std::string fich, nomfich, ext, complet, reel;
  };
  const Cas cas[] = {
      {"P2.cn", "/atelier/pieces/Ens", "ngc", "/atelier/pieces/P2.cn", "/atelier/pieces/P2.ngc"},
      {"sous/P2", "\\atelier\\pieces\\Ens", ".ngc", "\\atelier\\pieces\\sous/P2", "/atelier/pieces/sous/P2.ngc"},
      {"\\tmp\\x\\Piece_F10.cn", "/atelier/Ens", "ngc", "\\tmp\\x\\Piece_F10.cn", "/tmp/x/Piece_F10.ngc"},
      {"/tmp/x.y/P", "/a/Ens", "", "/tmp/x.y/P", "/tmp/x.y/P"},
      {"", "/a/Ens", "ngc", "", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fich);
    EXPECT_EQ(progcn::FichierCNComplet(c.fich, c.nomfich), c.complet);
    EXPECT_EQ(progcn::FichierCNReel(c.fich, c.nomfich, c.ext), c.reel);
  }
}

TEST_F(DlgTest, CodeWritesARelativeNameBesideTheAssembly) {
  auto doc = DocumentCode();
  addins->ctx->m = doc;
  auto d = Ouvre();
  ui::ShowStatus("avant");
  d->tbNumProg->setText("20");
  d->tbFichCN->setText("Essai.cn");
  d->bCode_Click();
  for (const auto& b : boites.calls) ADD_FAILURE() << b.title << ": " << b.text;
  const fs::path ecrit = fs::path(nomfich).parent_path() / "Essai.ngc";
  EXPECT_TRUE(fs::exists(ecrit));
  EXPECT_FALSE(fs::exists(fs::current_path() / "Essai.ngc"));
  // Coding and saving say nothing on the status line.
  EXPECT_EQ(ui::LastStatus().toStdString(), "avant");
  // The box names the file written, with this system's separators and the post's extension.
  EXPECT_EQ(T(d->tbFichCN), ecrit.string());
  d->bCNSauve_Click();
  d->tbISO->setPlainText(d->tbISO->toPlainText() + "\r\n");
  d->bCNSauve_Click();
  EXPECT_FALSE(d->ModifCN);
  EXPECT_EQ(ui::LastStatus().toStdString(), "avant");
  // A name stored with the other system's separators is shown, once coded, as the file written.
  std::string windows = (fs::path(nomfich).parent_path() / "Essai2.cn").string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  d->tbFichCN->setText(QString::fromStdString(windows));
  d->bCode_Click();
  for (const auto& b : boites.calls) ADD_FAILURE() << b.title << ": " << b.text;
  EXPECT_EQ(T(d->tbFichCN), (fs::path(nomfich).parent_path() / "Essai2.ngc").string());
}

TEST_F(DlgTest, NcSimulMissingNamesTheSetting) {
  rt::SetSettingsFile(Chemin("registre.txt"));
  Document({"A"});
  auto d = Ouvre();
  d->bNcSimul_Click();
  const std::string t = boites.Last().text;
  EXPECT_EQ(t.rfind("NCSIMUL n'est pas installé", 0), 0u);
  EXPECT_NE(t.find("REPMAIN"), std::string::npos);
  EXPECT_NE(t.find("SOFTWARE\\SPRING Technologies\\NCSIMUL8"), std::string::npos);
  EXPECT_NE(t.find(Chemin("registre.txt")), std::string::npos);
}
