// The window of the program: its start and attachment, the notifications of the application
// and the drawing, the sheet-format choice, a writing through the button, and its end.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "mirel_fixture.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "setupdoc/MirelMIP.h"

using namespace mirel;
using mireltest::Installation;

namespace {

struct Fenetre : ::testing::Test {
  Installation inst;
  rt::MsgBoxRecorder boxes;
  Fenetre() { rt::SetDirInstall(inst.racine.string()); }
  ~Fenetre() override { rt::SetDirInstall(""); }
  std::unique_ptr<MirelMIP> Ouvrir(Connexion cx) {
    auto w = std::make_unique<MirelMIP>(cx, inst.etat);
    w->etat.AppSW = nullptr;  // attached by the start
    w->etat.DwgDoc = nullptr;
    w->Demarrer();
    return w;
  }
  std::unique_ptr<MirelMIP> Ouvrir() { return Ouvrir(Connexion{&inst.app, ""}); }
  // The four phases' document saved, the drawing saved at `chemin`, MIREL opened on it and its
  // sheets written by the button, with no box; nothing when a step fails.
  std::unique_ptr<MirelMIP> EcritLesFeuilles(const std::filesystem::path& chemin) {
    ModeleDocument m;
    mireltest::QuatrePhases(m);
    inst.SauverDocument(m);
    if (inst.dwg->SaveAs2(chemin.string(), 0, false, true) != 0) {
      ADD_FAILURE() << "the drawing cannot be saved as " << chemin;
      return nullptr;
    }
    auto w = Ouvrir();
    w->cbFondPage->setCurrentIndex(0);
    w->cbFondPage_Click();
    w->bEcrireDoc->click();
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    return w;
  }
  // The sheets of the drawing saved at `chemin`, as another host reads them (none: unreadable).
  static std::vector<std::string> FeuillesEnregistrees(const std::filesystem::path& chemin) {
    cad::Application autre;
    int errors = 0;
    auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(
        autre.OpenDoc3(chemin.string(), 3, false, false, false, true, errors));
    if (!d) return {"(illisible)"};
    return d->GetSheetNames();
  }
  // A sheet of the given format, made current.
  void FeuilleDuFond(const std::string& nom, const std::string& fond) {
    ASSERT_TRUE(inst.dwg->NewSheet3(nom, 7, 12, 1, 1, true, (inst.mirel / (fond + ".Slddrt")).string(), 0.21,
                                    0.297, ""));
  }
};

TEST_F(Fenetre, EachMessageOfTheStart) {
  struct Cas {
    const char* quoi;
    std::string texte;
    int icone;
    bool fin;
  };
  const Cas cas[] = {
      {"no application", "SolidWorks n'est pas chargé", rt::vbExclamation, true},
      {"no document", "Aucun document SolidWorks n'est ouvert", rt::vbExclamation, true},
      {"a part", "Le document courant n'est pas une mise en plan", rt::vbExclamation, true},
      {"a file that does not load", "Initialisation Document SolidWorks\r\nFichier /x/dessin.SLDDRW : illisible",
       rt::vbCritical, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    cad::Application app;
    Connexion cx{&app, ""};
    if (std::string(c.quoi) == "no application") cx.app = nullptr;
    if (std::string(c.quoi) == "a part") app.NewPart();
    if (std::string(c.quoi) == "a file that does not load") cx.erreurOuverture = "Fichier /x/dessin.SLDDRW : illisible";
    boxes.Clear();
    auto w = Ouvrir(cx);
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.calls[0].text, c.texte);
    EXPECT_EQ(boxes.calls[0].Icon(), c.icone);
    EXPECT_EQ(boxes.calls[0].title, c.fin ? "MIREL" : "ERREUR ARDEL MIREL");
    EXPECT_EQ(w->Termine(), c.fin);
    if (c.fin) EXPECT_EQ(boxes.Count(), 1u);  // nothing of the start runs after the end
    // Each message of the start is shown once.
    size_t memes = 0;
    for (const auto& b : boxes.calls) memes += b.text == c.texte;
    EXPECT_EQ(memes, 1u);
    EXPECT_FALSE(w->sstabMirel->isEnabled());
  }
}

TEST_F(Fenetre, StartsOnADrawingWithItsWidgetsAndTheSheetFormatOfItsSheet) {
  FeuilleDuFond("Phase 10", "Outils");
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  auto w = Ouvrir();
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_FALSE(w->Termine());
  EXPECT_EQ(w->windowTitle(), "MIREL ");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->sstabMirel->isEnabled());
  for (const char* nom : {"sstabMirel", "cbFondPage", "bEcrireDoc", "tEcrireDoc", "TreeView1", "File1", "tEchelle",
                          "tbEchelle", "tbSymbole", "bAppliquer", "sstabSymb"})
    EXPECT_NE(w->findChild<QWidget*>(nom), nullptr) << nom;
  EXPECT_EQ(w->sstabMirel->tabText(0), "PROCESSUS");
  EXPECT_EQ(w->sstabMirel->tabText(1), "SYMBOLES");
  EXPECT_EQ(w->sstabSymb->count(), 5);
  EXPECT_EQ(w->tbEchelle->text(), "1.0");
  EXPECT_EQ(w->ChoixAngOutil, -1);
  // The formats of User\Mirel; the current sheet's is chosen and its description read.
  ASSERT_EQ(w->cbFondPage->count(), 3);
  EXPECT_EQ(w->cbFondPage->itemText(0), "Gamme");
  EXPECT_EQ(w->cbFondPage->currentText(), "Outils");
  EXPECT_TRUE(w->bEcrireDoc->isEnabled());
  EXPECT_EQ(w->etat.colAnnot.front()->TypeNote, "OUTIL");
  // The phase tree: 10, 20, 30, 40, with their icons.
  ASSERT_EQ(w->TreeView1->topLevelItemCount(), 4);
  EXPECT_EQ(w->TreeView1->topLevelItem(0)->text(0), "Phase 10 - Ebauche");
  EXPECT_EQ(w->TreeView1->topLevelItem(3)->text(0), "Phase 40 - ");
  ASSERT_EQ(w->TreeView1->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(w->TreeView1->topLevelItem(0)->child(0)->child(0)->text(0), "Surfaçage Face1");
  EXPECT_FALSE(w->TreeView1->topLevelItem(0)->icon(0).isNull());
}

TEST_F(Fenetre, WithoutTheSavedDocumentTheTreeStaysEmpty) {
  auto w = Ouvrir();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Données ARDEL non trouvées");
  EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
  EXPECT_FALSE(w->Termine());
  EXPECT_FALSE(w->bEcrireDoc->isEnabled());  // the sheet has no format
}

TEST_F(Fenetre, APartKeepsTheProgramAnAssemblyEndsIt) {
  auto w = Ouvrir();
  inst.app.NewPart();
  EXPECT_FALSE(w->Termine());
  EXPECT_EQ(w->IgnoreSel, 1);
  EXPECT_EQ(w->etat.DwgDoc, inst.dwg);  // still attached to its drawing
  inst.app.NewAssembly();
  EXPECT_TRUE(w->Termine());
}

TEST_F(Fenetre, ClosingTheDrawingEndsTheProgram) {
  auto w = Ouvrir();
  inst.app.CloseDocument(inst.dwg->Title());
  EXPECT_TRUE(w->Termine());
}

TEST_F(Fenetre, SelectionsAfterADocumentChangeAreSwallowedTwice) {
  auto w = Ouvrir();
  inst.app.NewPart();
  ASSERT_EQ(w->IgnoreSel, 1);
  // On page PROCESSUS nothing counts.
  inst.dwg->SelectByID("Feuille1", "SHEET", 0, 0, 0);
  EXPECT_EQ(w->IgnoreSel, 1);
  w->sstabMirel->setCurrentIndex(1);
  w->sstabSymb->setCurrentIndex(0);
  inst.dwg->ClearSelection();
  EXPECT_EQ(w->IgnoreSel, 2);
  inst.dwg->SelectByID("Feuille1", "SHEET", 0, 0, 0);
  EXPECT_EQ(w->IgnoreSel, 0);
  inst.dwg->ClearSelection();  // reaches the placement
  EXPECT_EQ(w->IgnoreSel, 0);
  // Tab "SurfUs", the placement's step 14, a writing under way: nothing.
  inst.app.NewPart();
  w->sstabSymb->setCurrentIndex(3);
  inst.dwg->SelectByID("Feuille1", "SHEET", 0, 0, 0);
  EXPECT_EQ(w->IgnoreSel, 1);
  w->sstabSymb->setCurrentIndex(0);
  w->EtapeSaisie = 14;
  inst.dwg->ClearSelection();
  EXPECT_EQ(w->IgnoreSel, 1);
  w->EtapeSaisie = 0;
  w->etat.TraceEnCours = true;
  inst.dwg->SelectByID("Feuille1", "SHEET", 0, 0, 0);
  EXPECT_EQ(w->IgnoreSel, 1);
}

TEST_F(Fenetre, ARebuildOnTheSameFormatChangesNothing) {
  FeuilleDuFond("A", "Gamme");
  auto w = Ouvrir();
  ASSERT_EQ(w->cbFondPage->currentText(), "Gamme");
  // The user's choice of another format, then a rebuild: the choice stays.
  w->cbFondPage->setCurrentIndex(w->cbFondPage->findText("Operations"));
  w->cbFondPage_Click();
  ASSERT_EQ(w->etat.colAnnot.front()->TypeNote, "OPERATION");
  inst.dwg->EditRebuild();
  EXPECT_EQ(w->cbFondPage->currentText(), "Operations");
  EXPECT_EQ(w->etat.colAnnot.front()->TypeNote, "OPERATION");
  // Another sheet of another format: its format is chosen.
  FeuilleDuFond("B", "Outils");
  EXPECT_EQ(w->cbFondPage->currentText(), "Outils");
  EXPECT_EQ(w->etat.FeuilleCour, inst.dwg->GetCurrentSheet()->GetTemplateName());
  // A sheet without a format: no choice, no writing.
  inst.dwg->ActivateSheet("Feuille1");
  EXPECT_EQ(w->cbFondPage->currentIndex(), -1);
  EXPECT_FALSE(w->bEcrireDoc->isEnabled());
}

TEST_F(Fenetre, TheUsersChoiceEnablesWritingOnlyWhenItsDescriptionReads) {
  auto w = Ouvrir();
  std::string dat = rt::ReadTextFile(inst.mirel / "Mirel.dat");
  dat.replace(dat.find("Nom=Outils"), 10, "Nom=Autre");
  inst.EcrireMirelDat(dat);
  boxes.Clear();
  w->cbFondPage->setCurrentIndex(w->cbFondPage->findText("Outils"));  // no description now
  w->cbFondPage_Click();
  EXPECT_FALSE(w->bEcrireDoc->isEnabled());
  EXPECT_EQ(boxes.Last().text, "Description du Fond de Page non trouvée");
  w->cbFondPage->setCurrentIndex(0);
  w->cbFondPage_Click();
  EXPECT_TRUE(w->bEcrireDoc->isEnabled());
  // The program's own choice leaves the button enabled though the description is missing.
  FeuilleDuFond("X", "Outils");
  EXPECT_EQ(w->cbFondPage->currentText(), "Outils");
  EXPECT_TRUE(w->bEcrireDoc->isEnabled());
}

TEST_F(Fenetre, TheButtonWritesTheSheetsAndEndingSavesTheDrawing) {
  const auto chemin = inst.dossier.chemin / "dessin.SLDDRW";
  auto w = EcritLesFeuilles(chemin);
  ASSERT_TRUE(w);
  EXPECT_EQ(inst.dwg->GetSheetNames().size(), 3u);
  // The form is back to idle.
  EXPECT_FALSE(w->tEcrireDoc->isVisibleTo(w.get()));
  EXPECT_TRUE(w->bEcrireDoc->isVisibleTo(w.get()));
  EXPECT_TRUE(w->bEcrireDoc->isEnabled());
  EXPECT_TRUE(w->sstabMirel->isEnabled());
  EXPECT_FALSE(w->etat.TraceEnCours);
  // Closing the window ends the program and saves the changed drawing.
  w->close();
  EXPECT_TRUE(w->Termine());
  EXPECT_EQ(FeuillesEnregistrees(chemin), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 40"}));
}

// The written sheets are saved at once, not when the program ends: the host shows the drawing
// again as soon as its file changes.
TEST_F(Fenetre, WrittenSheetsAreSavedAtOnceForTheHost) {
  const auto chemin = inst.dossier.chemin / "dessin.SLDDRW";
  auto w = EcritLesFeuilles(chemin);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Termine());
  EXPECT_FALSE(inst.dwg->dirty_);
  EXPECT_EQ(FeuillesEnregistrees(chemin), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 40"}));
}

TEST_F(Fenetre, ASaveThatFailsIsReported) {
  const auto dossier = inst.dossier.chemin / "parti";
  std::filesystem::create_directories(dossier);
  ASSERT_EQ(inst.dwg->SaveAs2((dossier / "dessin.SLDDRW").string(), 0, false, true), 0);
  auto w = Ouvrir();
  std::filesystem::remove_all(dossier);
  inst.dwg->CreateText2("modifié", 0.1, 0.1, 0, 0.0035, 0);
  boxes.Clear();
  w->Quitter();
  EXPECT_TRUE(w->Termine());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Enregistrement de la mise en plan\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL MIREL");
}

}  // namespace
