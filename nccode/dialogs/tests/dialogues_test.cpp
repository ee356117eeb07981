// The input and limit dialogs of the code generator, offscreen with scripted answers.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "nccode/EtatCodage.h"
#include "nccode/dialogs/DialoguesCodage.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

using nc::Twips;

namespace {

// Builds a word and files it in the definition, because OK finds words by number rather than
// through the dialog's list. The test keeps the same pointer and so sees what OK stores.
std::shared_ptr<PPWord> Mot(PPDefinition& pp, std::int16_t numero, const std::string& nom) {
  auto w = std::make_shared<PPWord>();
  w->Numero = numero;
  w->Nom = nom;
  // OK writes into the first token, so the word needs one to start with.
  w->Expression.Add(PPToken{});
  if (numero > 7000) pp.MotsTexte.Add(w);
  else pp.MotsNumeriques.Add(w);
  return w;
}

// Works on the definition held in the generator's shared state, so it is cleared before and after
// each test. Y's -2.12345 has more decimals than the dialog shows, and number 7001 makes the third
// word a text.
struct Definition : ::testing::Test {
  PPDefinition& pp = nc::Etat().pp;
  std::shared_ptr<PPWord> x, y, texte;
  void SetUp() override {
    pp.Clear();
    x = Mot(pp, 6001, "Cote X");
    x->DerniereValeur = 0.5;
    y = Mot(pp, 6002, "Cote Y");
    y->DerniereValeur = -2.12345;
    texte = Mot(pp, 7001, "Commentaire");
    texte->DernierTexte = "ABC";
  }
  void TearDown() override { pp.Clear(); }
};

}  // namespace

// The one-word dialog is the yardstick for the three-word one. Form_Load alone does the layout, so
// neither needs to be shown.
TEST_F(Definition, ThreeWordsMakeTheDialogTallerAndFillTheRows) {
  nc::Saisie une;
  une.colSaisie = {x};
  ASSERT_TRUE(une.Form_Load());
  nc::Saisie trois;
  trois.colSaisie = {x, y, texte};
  trois.tcontx3 = "DEBUT DE PROGRAMME";
  ASSERT_TRUE(trois.Form_Load());
  // Two added rows of 360 twips each: 720, or 48 pixels.
  EXPECT_EQ(trois.height() - une.height(), Twips(720));
  EXPECT_EQ(trois.bOK->y() - une.bOK->y(), Twips(720));
  EXPECT_EQ(trois.bCancel->y() - une.bCancel->y(), Twips(720));
  ASSERT_EQ(trois.tbSaisie.size(), 3u);
  EXPECT_EQ(trois.tbSaisie[0]->width(), Twips(975));
  EXPECT_EQ(trois.tbSaisie[2]->width(), Twips(3135));
  EXPECT_EQ(trois.tbSaisie[0]->text(), "0.5");
  EXPECT_EQ(trois.tbSaisie[1]->text(), "-2.123");
  EXPECT_EQ(trois.tbSaisie[2]->text(), "ABC");
  EXPECT_EQ(trois.lbSaisie[1]->text(), "Cote Y");
  EXPECT_EQ(trois.lbContexte[3]->text(), "DEBUT DE PROGRAMME");
  EXPECT_EQ(trois.tbSaisie[2]->y() - trois.tbSaisie[0]->y(), Twips(720));
}

// Covers a comma as separator and empty fields: an empty number is accepted as 0 and an empty text
// is stored as such, with no message.
TEST_F(Definition, OkStoresTheValuesIntoTheWordsFirstTokens) {
  rt::MsgBoxRecorder boxes;
  nc::Saisie dlg;
  dlg.colSaisie = {x, y, texte};
  ASSERT_TRUE(dlg.Form_Load());
  dlg.tbSaisie[0]->setText("12,5");
  dlg.tbSaisie[1]->setText("");
  dlg.tbSaisie[2]->setText("");
  dlg.bOK_Click();
  EXPECT_TRUE(dlg.Retour);
  EXPECT_EQ(x->Expression(1).Valeur, 12.5);
  EXPECT_EQ(y->Expression(1).Valeur, 0.0);
  EXPECT_EQ(texte->Expression(1).Chaine, "");
  EXPECT_EQ(boxes.Count(), 0u);
}

// "1.2.3" has a second separator; LireSaisie alone would read 1.2, so this shows that the check
// comes first. The message names the word at fault, here the second.
TEST_F(Definition, ABadNumberKeepsTheDialogOpen) {
  rt::MsgBoxRecorder boxes;
  nc::Saisie dlg;
  dlg.colSaisie = {x, y};
  ASSERT_TRUE(dlg.Form_Load());
  dlg.tbSaisie[0]->setText("7");
  dlg.tbSaisie[1]->setText("1.2.3");
  dlg.bOK_Click();
  EXPECT_FALSE(dlg.Retour);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Cote Y\r\nVALEUR NUMERIQUE INCORRECTE");
  EXPECT_EQ(boxes.Last().style, rt::vbOKOnly);
  EXPECT_EQ(boxes.Last().title, "");
  EXPECT_EQ(x->Expression(1).Valeur, 7.0);  // the words before keep their values
}

// Calls the cancel methods directly, without a modal loop; Retour is what tells the caller.
TEST_F(Definition, CancelLeavesRetourFalse) {
  nc::Saisie s;
  s.colSaisie = {x};
  s.Form_Load();
  s.bCancel_Click();
  EXPECT_FALSE(s.Retour);
  nc::LimiteNum l;
  l.Form_Load();
  l.bCancel_Click();
  EXPECT_FALSE(l.Retour);
}

// Needs no words, hence no fixture: the value and its limits are plain fields of the dialog.
TEST(LimiteNum, ShowsTheLimitsAndChecksTheValue) {
  rt::MsgBoxRecorder boxes;
  nc::LimiteNum dlg;
  dlg.LimInf = 0.5;
  dlg.LimSup = 100;
  dlg.Valeur = -2.12345;
  dlg.NomMot = "Avance";
  ASSERT_TRUE(dlg.Form_Load());
  EXPECT_EQ(dlg.lbLimInf->text(), "0.5 <=");
  EXPECT_EQ(dlg.lbLimSup->text(), "<= 100");
  EXPECT_EQ(dlg.tbSaisie->text(), "-2.123");
  EXPECT_EQ(dlg.lbMot->text(), "Avance");
  EXPECT_EQ(dlg.windowTitle(), "ARDEL : valeur hors limite");

  // Just over the limit: refused, yet Valeur already holds it, which is why callers go by Retour.
  dlg.tbSaisie->setText("100.001");
  dlg.bOK_Click();
  EXPECT_FALSE(dlg.Retour);
  EXPECT_EQ(dlg.Valeur, 100.001);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "VALEUR NUMERIQUE HORS LIMITE");

  dlg.tbSaisie->setText("x");
  dlg.bOK_Click();
  EXPECT_EQ(boxes.Last().text, "VALEUR NUMERIQUE INCORRECTE");

  // The limit itself is accepted, and the same dialog can still succeed after two refusals.
  dlg.tbSaisie->setText("100");
  dlg.bOK_Click();
  EXPECT_TRUE(dlg.Retour);
  EXPECT_EQ(dlg.Valeur, 100.0);
}

// The generator reaches the dialogs through its handlers; the modal loop is a script here.
TEST_F(Definition, TheGeneratorsHandlersShowTheDialogs) {
  // The context set in the shared state should reach the labels through the handler: entry 4 is
  // checked in label 4 below.
  nc::InstallerDialoguesCodage();
  nc::Etat().contexte = {"Contexte :", "Outil :", "", "CHANGEMENT D'OUTIL", "FRAISE D10", ""};
  {
    // The script runs in place of the modal loop until the end of the block. The cast to a
    // reference throws if another kind of dialog is shown.
    rt::ScopedModalRunner runner([](QDialog& d) {
      auto& s = dynamic_cast<nc::Saisie&>(d);
      EXPECT_EQ(s.lbContexte[4]->text(), "FRAISE D10");
      s.tbSaisie[0]->setText("-3.25");
      s.bOK->click();
      return d.result();
    });
    std::vector<std::shared_ptr<PPWord>> mots = {x};
    EXPECT_TRUE(nc::AfficherSaisie(mots));
    EXPECT_EQ(x->Expression(1).Valeur, -3.25);
  }
  {
    rt::ScopedModalRunner runner([](QDialog& d) {
      auto& l = dynamic_cast<nc::LimiteNum&>(d);
      l.tbSaisie->setText("50");
      l.bOK->click();
      return d.result();
    });
    double v = 150;
    EXPECT_TRUE(nc::AfficherLimite(v, 0, 100, "Avance"));
    EXPECT_EQ(v, 50.0);
  }
  {
    // Rejects whatever dialog comes up, with no button pressed; the number passed in must stay
    // 150.
    rt::ScopedModalRunner runner([](QDialog& d) {
      d.reject();
      return 0;
    });
    double v = 150;
    EXPECT_FALSE(nc::AfficherLimite(v, 0, 100, "Avance"));
    EXPECT_EQ(v, 150.0);
  }
  // The handlers outlive this test, so they are emptied for those that follow.
  nc::SetSaisieHandler({});
  nc::SetLimiteHandler({});
}

// One case per rule: comma, leading blank with a sign, nothing typed, a stray character after the
// number, and a plus sign. The values are exact in binary, so plain equality holds.
TEST(LireSaisie, DecimalReading) {
  EXPECT_EQ(nc::LireSaisie("12,5"), 12.5);
  EXPECT_EQ(nc::LireSaisie(" -0.25"), -0.25);
  EXPECT_EQ(nc::LireSaisie(""), 0.0);
  EXPECT_EQ(nc::LireSaisie("3.5x"), 3.5);
  EXPECT_EQ(nc::LireSaisie("+7"), 7.0);
}
