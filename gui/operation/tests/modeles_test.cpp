// Entity templates: loading one into the dialog, saving the entity as one through SdlgSauveEU,
// and the saved template listed and loaded again.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "gui/operation/SdlgSauveEU.h"
#include "gui/operation/tests/ouverture_fixture.h"
#include "runtime/textfile.h"

using namespace oper;
using namespace ouverture;

namespace {

std::shared_ptr<ModeleOutil> Outil(std::int32_t id, const char* designation, const char* fam, const char* sfam,
                                   double diam) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumOutil = static_cast<std::int16_t>(id);
  t->Designation = designation;
  t->FamilOutil = fam;
  t->SousFamilOutil = sfam;
  t->Diametre = diam;
  t->NbDents = 2;
  return t;
}

std::shared_ptr<ModeleOperation> Oper(std::int32_t id, std::int32_t outil, int type, const char* nom, double zsecu,
                                      double xsecu = 0) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->NumOutil = outil;
  op->Typoper = static_cast<std::int16_t>(type);
  op->NomOper = nom;
  op->Zsecu = zsecu;
  op->Xsecu = xsecu;
  op->EUout = 3;
  return op;
}

// Selects entry i of a list and double-clicks it.
void DoubleClic(QListWidget* l, int i, const std::function<void()>& handler) {
  l->setCurrentRow(i);
  l->item(i)->setSelected(true);
  handler();
}

}  // namespace

class Modeles : public Ouverture {
protected:
  fs::path EU(const std::string& f) { return dir / "User" / "EU" / f; }
  // The pocket entity with three operations, two of them on the same tool.
  long PocheTroisOperations() {
    const long p = Entite("POCHE");
    auto& e = *doc->Entites->Item(p);
    auto a = Oper(9, 3, 25, "CONTOUR POCHE", 5);
    auto b = Oper(10, 1, 22, "FINITION FOND", 5);
    for (auto& op : {a, b}) {
      op->IDEU = e.IDEU;
      op->NumOrigine = 1;
      doc->Operations->Add(op);
      e.colIDOper->Add(op->IDOper);
    }
    Geometrie(e);
    return p;
  }
};

TEST_F(Modeles, LoadedTemplateTakesNewToolNumbersSafetyValuesAndTheApproach) {
  // A template without entity, its tools listed in decreasing identifiers, and another one.
  ModeleDocument t;
  t.Outils->Add(Outil(6, "FRAISE A", "FM", "SPH", 10));
  t.Outils->Add(Outil(5, "FRAISE B", "FM", "TO", 16));
  t.Operations->Add(Oper(1, 6, 15, "CONTOUR A", 1));
  t.Operations->Add(Oper(2, 5, 16, "CONTOUR B", 100));
  t.Sauver(EU("Essai.vekeu").string());
  ModeleDocument autre;
  autre.Outils->Add(Outil(1, "FRAISE C", "FM", "EB", 12));
  autre.Operations->Add(Oper(1, 1, 15, "CONTOUR C", 5));
  autre.Sauver(EU("Autre.vekeu").string());
  rt::WriteTextFile(EU("Casse.vekeu"), "pas un document");
  rt::WriteLines(EU("EU.LST"), {"***", "1", "Essai", "ESSAI", "", "***", "1", "Autre", "AUTRE", "", "***", "1",
                                "Casse", "CASSE", "", "***"});
  // A contour entity: a closed profile of three elements, an open one, a closed one of two.
  Geometrie({-2, 1, 1, 1, 1, 0, 0, 0,  0, 0, 0, 0, 0.01, 0, 0, 0,  0, 0.05, 0, 0, 0.01, 0, 0, 0,
             0, 0.05, 0.05, 0, 0.01, 0, 0, 0,  0, 0, 0, 0, 0.01, 0, 0, 0,
             -2, 1, 4, 1, 1, 0, 0, 0,  0, 0, 0.1, 0, 0.01, 0, 0, 0,  0, 0.05, 0.1, 0, 0.01, 0, 0, 0,
             0, 0.05, 0.15, 0, 0.01, 0, 0, 0,
             -2, 1, 1, 1, 1, 0, 0, 0,  1, 0.2, 0, 0, 0.01, 0.21, 0, 0,  1, 0.22, 0, 0, 0.01, 0.21, 0, 0});
  rt::MsgBoxRecorder boxes;
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    // The contour of the phase is copied first.
    ASSERT_EQ(f.LignesOper->Count(), 1);
    // The templates are listed by their file names; the designation goes to the entity's name.
    EXPECT_EQ(Textes(f.ListEU), (std::vector<std::string>{"Essai", "Autre", "Casse"}));
    EXPECT_EQ(NomsModeles(f.ListEU), (std::vector<std::string>{"Essai", "Autre", "Casse"}));
    const double zmax = std::floor(std::max(5.0, corvane::ZMaxi + 5) + 0.5);
    DoubleClic(f.ListEU, 0, [&] { f.ListEU_DblClick(); });
    EXPECT_FALSE(f.ChargementEU);
    EXPECT_EQ(f.tbEU->text().toStdString(), "ESSAI");
    ASSERT_EQ(f.LignesOper->Count(), 2);
    // Above the document's tools (4), in the template's order; each operation keeps its tool.
    EXPECT_EQ(f.DocOper().Outils->Item(1)->IdOutil, 5);
    EXPECT_EQ(f.DocOper().Outils->Item(2)->IdOutil, 6);
    EXPECT_EQ(f.DocOper().Operations->Item(1)->NumOutil, 5);
    EXPECT_EQ(f.DocOper().Operations->Item(2)->NumOutil, 6);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "*EU* FRAISE A");
    EXPECT_EQ(f.LignesOper->Item(2).OutNom, "*EU* FRAISE B");
    EXPECT_EQ(f.DocOper().Operations->Item(1)->Zsecu, zmax);
    EXPECT_EQ(f.DocOper().Operations->Item(2)->Zsecu, 100);
    EXPECT_EQ(f.DocOper().Operations->Item(1)->Ferme, 1);  // a closed profile in the geometry
    EXPECT_EQ(f.DocOper().Operations->Item(2)->Ferme, 1);
    EXPECT_EQ(f.ListOut->count(), 6);
    EXPECT_TRUE(f.flexLop->isEnabled());
    EXPECT_EQ(f.flexLop->TextMatrix(2, 0), "CONTOUR B");
    // No entity in the template: 50 into the closed profiles of more than two elements.
    const auto& g = *doc->GeomCour;
    EXPECT_EQ(g(6), 1);
    EXPECT_EQ(g(7), 50);
    EXPECT_EQ(g(41 + 5), 0);
    EXPECT_EQ(g(41 + 6), 0);
    EXPECT_EQ(g(73 + 5), 0);
    EXPECT_EQ(g(73 + 6), 0);

    // The second template replaces the first one's tools in the list.
    DoubleClic(f.ListEU, 1, [&] { f.ListEU_DblClick(); });
    EXPECT_EQ(Textes(f.ListOut), (std::vector<std::string>{"T1   - FRAISE 2T D10", "T2   - FORET D8.5",
                                                           "T3   - FRAISE 3T D16", "T4   - TARAUD M10",
                                                           "*EU* FRAISE C"}));
    EXPECT_EQ(f.colOutils->Count(), 5);

    // A template that does not load leaves the working state as it was; the entity's name is
    // the template's designation, read from the list before the file.
    auto avant = f.docOper;
    ASSERT_TRUE(boxes.calls.empty()) << boxes.Last().text;
    DoubleClic(f.ListEU, 2, [&] { f.ListEU_DblClick(); });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind("Chargement entité d'usinage\r\n", 0), 0u);
    EXPECT_GT(boxes.Last().text.size(), std::string("Chargement entité d'usinage\r\n").size());
    EXPECT_EQ(f.docOper, avant);
    EXPECT_EQ(f.LignesOper->Count(), 1);
    EXPECT_EQ(f.tbEU->text().toStdString(), "CASSE");
    EXPECT_EQ(f.ListOut->count(), 5);
    EXPECT_FALSE(f.ChargementEU);

    // Nothing selected: nothing changes.
    f.ListEU->setCurrentRow(-1);
    f.ListEU->clearSelection();
    f.ListEU_DblClick();
    EXPECT_EQ(f.LignesOper->Count(), 1);
  });
}

TEST_F(Modeles, TurningTemplateRaisesTheSafetyValues) {
  int err = 0;
  asmDoc = app->OpenDoc3((dir / "exemple_tournage.SLDASM").string(), 2, false, false, false, true, err);
  ASSERT_TRUE(asmDoc);
  doc->Charger((fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.Vek").string());
  // The example's shaft profile is of that kind: without it, the new entity is filled from the
  // default template rather than copied from it.
  for (long i = doc->Entites->Count(); i >= 1; --i)
    if (doc->Entites->Item(i)->TypeEU == 110) doc->Entites->Remove(i);
  ModeleDocument t;
  t.Outils->Add(Outil(1, "OUTIL EBAUCHE", "TE", "CD", 0));
  t.Operations->Add(Oper(1, 1, 110, "EBAUCHE", 2, 10));
  t.Operations->Add(Oper(2, 1, 111, "FINITION", 80, 60));
  t.Sauver(EU("Tour.vekeu").string());
  rt::WriteLines(EU("EU.LST"), {"***", "110", "Tour", "TOUR", "Defaut", "***"});
  Geometrie({-2, 110, 101, 1, 0, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0.01, 0, -0.01, 0, 0, 0, 0});
  Ouvre(
      -1, 0,
      [&](DlgOperationForm& f) {
        EXPECT_EQ(f.TypePhase, "T");
        ASSERT_EQ(f.LignesOper->Count(), 2);
        const double xmax = std::floor(corvane::RayonMaxiPhase + 5 + 0.5);
        const double zmax = std::floor(corvane::ZMaxi + 5 + 0.5);
        EXPECT_GT(xmax, 10);
        EXPECT_EQ(f.DocOper().Operations->Item(1)->Xsecu, xmax);
        EXPECT_EQ(f.DocOper().Operations->Item(1)->Zsecu, std::max(zmax, 2.0));
        EXPECT_EQ(f.DocOper().Operations->Item(2)->Xsecu, 60);
        EXPECT_EQ(f.DocOper().Operations->Item(2)->Zsecu, 80);
        // One tool for both rows, the phase's own roughing tool of that family.
        EXPECT_EQ(f.LignesOper->Item(1).OutID, f.LignesOper->Item(2).OutID);
      },
      [](DlgOperationForm& f) { f.Composant = "Arbre-1"; });
}

TEST_F(Modeles, SavedTemplateListedAndLoadedGivesBackItsOperationsAndTools) {
  const long p = PocheTroisOperations();
  const std::vector<std::string> liste = {"***", "3", "PocheEbFi", "POCHE", "Defaut", "***",
                                          "6", "TarM10", "TROU TARAUDE M10", "Defaut", "***"};
  rt::WriteLines(EU("EU.LST"), liste);
  rt::MsgBoxRecorder boxes;
  int sauvegardes = 0;
  sousDialogue = [&](QDialog& d) {
    auto* s = dynamic_cast<SdlgSauveEU*>(&d);
    if (!s) return 0;
    ++sauvegardes;
    s->show();
    EXPECT_EQ(s->windowTitle().toStdString(), " ARDEL SW - Création d'une Entité d'usinage");
    EXPECT_EQ(s->tbNomFich->text().toStdString(), "");
    EXPECT_EQ(Textes(s->ListOper), (std::vector<std::string>{"POCHE", "CONTOUR POCHE", "FINITION FOND"}));
    EXPECT_EQ(s->ListOper->currentRow(), 0);
    EXPECT_TRUE(s->obOrdre[2]->isHidden());  // the first operation follows none
    // Every operation asks for a tool of the same family, sub-family and diameter.
    for (int i = 0; i < 3; ++i) {
      s->ListOper->setCurrentRow(i);
      for (int j : {0, 1, 2}) s->cParaImpos[j]->setChecked(true);
      s->cParaImpos[5]->setChecked(i == 1);
    }
    EXPECT_FALSE(s->obOrdre[2]->isHidden());
    EXPECT_EQ(s->cbOrdre->count(), 2);
    s->obOrdre[2]->click();
    EXPECT_FALSE(s->cbOrdre->isHidden());
    s->cbOrdre->setCurrentIndex(1);
    s->ListOper->setCurrentRow(1);
    s->obOrdre[0]->click();
    // A name with a point is refused and the dialog stays.
    s->tbNomFich->setText("MaPoche.vekeu");
    s->OK->click();
    EXPECT_EQ(boxes.Last().text, "Désignation de l'entité d'usinage incorrecte");
    EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(fs::exists(EU("MaPoche.vekeu.vekeu")));
    s->tbNomFich->setText("MaPoche");
    s->cbDefaut->setChecked(true);
    s->OK->click();
    EXPECT_FALSE(s->isVisible());
    return s->result();
  };
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    ASSERT_EQ(f.LignesOper->Count(), 3);
    f.bSauveEU->click();
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_EQ(NomsModeles(f.ListEU), (std::vector<std::string>{"PocheEbFi", "MaPoche"}));
  });
  EXPECT_EQ(boxes.Count(), 1u);
  // The record last, flagged; the other default of the kind cleared, the other kind's kept.
  EXPECT_EQ(rt::ReadLines(EU("EU.LST")),
            (std::vector<std::string>{"***", "3", "PocheEbFi", "POCHE", "", "***", "6", "TarM10", "TROU TARAUDE M10",
                                      "Defaut", "***", "3", "MaPoche", "POCHE", "Defaut", "***"}));
  EXPECT_EQ(rt::ReadLines(EU("EU.BAK")), liste);
  ModeleDocument m;
  m.Charger(EU("MaPoche.vekeu").string());
  ASSERT_EQ(m.Outils->Count(), 2);  // one tool for the two rows that share it
  EXPECT_EQ(m.Outils->Item(1)->Designation, "FRAISE 3T D16");
  EXPECT_EQ(m.Outils->Item(1)->IdOutil, 1);
  EXPECT_EQ(m.Outils->Item(2)->Designation, "FRAISE 2T D10");
  EXPECT_EQ(m.Outils->Item(2)->IdOutil, 2);
  ASSERT_EQ(m.Operations->Count(), 3);
  const int outils[] = {1, 1, 2}, ordres[] = {0, -1, 2}, flags[] = {7, 39, 7};
  for (long i = 1; i <= 3; ++i) {
    const auto& op = *m.Operations->Item(i);
    EXPECT_EQ(op.IDOper, i);
    EXPECT_EQ(op.NumOutil, outils[i - 1]) << i;
    EXPECT_EQ(op.EUordre, ordres[i - 1]) << i;
    EXPECT_EQ(op.EUout, flags[i - 1]) << i;
    EXPECT_EQ(op.NomEU, "POCHE");
  }
  ASSERT_EQ(m.Entites->Count(), 1);
  EXPECT_EQ(m.Entites->Item(1)->TypeEU, 3);
  const auto& prof = *m.Entites->Item(1)->colProfils;
  ASSERT_EQ(prof.Count(), 8);
  // The pocket's marker as recognition writes it: kind 3, an inside profile (2), origin 1.
  const double attendu[] = {-2, 3, 2, 1, 0, 1, 0, 0};
  for (long i = 1; i <= 8; ++i) EXPECT_EQ(prof(i), attendu[i - 1]) << i;

  // A new pocket: the template is listed, and loading it gives back the operations with the
  // phase's tools that match what each imposes.
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    ASSERT_EQ(NomsModeles(f.ListEU), (std::vector<std::string>{"PocheEbFi", "MaPoche"}));
    DoubleClic(f.ListEU, 1, [&] { f.ListEU_DblClick(); });
    ASSERT_EQ(f.LignesOper->Count(), 3);
    const char* noms[] = {"POCHE", "CONTOUR POCHE", "FINITION FOND"};
    const char* outilsLignes[] = {"T3   - FRAISE 3T D16", "T3   - FRAISE 3T D16", "T1   - FRAISE 2T D10"};
    for (long i = 1; i <= 3; ++i) {
      EXPECT_EQ(f.flexLop->TextMatrix(static_cast<int>(i), 0), noms[i - 1]);
      EXPECT_EQ(f.LignesOper->Item(i).OutNom, outilsLignes[i - 1]);
      EXPECT_EQ(f.DocOper().Operations->Item(i)->Typoper, doc->Operations->Item(i == 1 ? 2 : 7 + i)->Typoper);
    }
    ASSERT_EQ(f.DocOper().Outils->Count(), 2);
    EXPECT_EQ(f.DocOper().Outils->Item(1)->Designation, "FRAISE 3T D16");
    EXPECT_EQ(f.DocOper().Outils->Item(2)->Designation, "FRAISE 2T D10");
    EXPECT_EQ(f.DocOper().Outils->Item(1)->Diametre, 16);
    EXPECT_EQ(f.tbEU->text().toStdString(), "POCHE");
  });
}

TEST_F(Modeles, SameNameReplacedOnlyAfterYes) {
  const long p = PocheTroisOperations();
  fs::permissions(EU("PocheEbFi.vekeu"), fs::perms::owner_write, fs::perm_options::remove);
  const auto avant = rt::ReadTextFile(EU("PocheEbFi.vekeu"));
  const auto listeAvant = rt::ReadLines(EU("EU.LST"));
  rt::MsgBoxRecorder boxes;
  boxes.Answer(rt::vbNo);
  boxes.Answer(rt::vbYes);
  int oks = 0;
  sousDialogue = [&](QDialog& d) {
    auto* s = dynamic_cast<SdlgSauveEU*>(&d);
    if (!s) return 0;
    s->show();
    EXPECT_EQ(s->tbNomFich->text().toStdString(), "PocheEbFi");  // the selected template
    s->OK->click();
    ++oks;
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "UNE ENTITE D'USINAGE DE MEME NOM EXISTE DEJA\r\nVoulez-vous la remplacer ?");
    EXPECT_EQ(boxes.Last().style, 308);
    EXPECT_EQ(boxes.Last().title, "CONFIRMATION DE SUPPRESSION");
    EXPECT_TRUE(s->isVisible());
    // Refused: nothing written, not even the file's rights.
    EXPECT_EQ(rt::ReadTextFile(EU("PocheEbFi.vekeu")), avant);
    EXPECT_EQ(fs::status(EU("PocheEbFi.vekeu")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(rt::ReadLines(EU("EU.LST")), listeAvant);
    s->OK->click();
    EXPECT_FALSE(s->isVisible());
    return s->result();
  };
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    f.ListEU->setCurrentRow(0);
    f.ListEU->item(0)->setSelected(true);
    f.bSauveEU->click();
  });
  EXPECT_EQ(oks, 1);
  ModeleDocument m;
  m.Charger(EU("PocheEbFi.vekeu").string());
  EXPECT_EQ(m.Operations->Count(), 3);
  // The replaced record moves to the end, once.
  const auto liste = rt::ReadLines(EU("EU.LST"));
  EXPECT_EQ(std::count(liste.begin(), liste.end(), "PocheEbFi"), 1);
  EXPECT_EQ(liste[liste.size() - 4], "PocheEbFi");
  EXPECT_EQ(liste[liste.size() - 2], "");
}

TEST_F(Modeles, NothingSavedWithoutOperationsOrWithARowWithoutTool) {
  const long p = PocheTroisOperations();
  int ouverts = 0;
  sousDialogue = [&](QDialog&) { return ++ouverts, 0; };
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    f.LignesOper->Item(2).OutPos = -1;
    f.bSauveEU->click();
    EXPECT_EQ(boxes.Last().text, "Outil Non Défini");
    f.LignesOper->Clear();
    f.bSauveEU->click();
    EXPECT_EQ(boxes.Last().text, "Aucune Opération à sauvegarder");
    EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
  });
  EXPECT_EQ(ouverts, 0);
}

TEST(SdlgSauveEU, TwoOperationsNeverFollowAnotherStoredRuleShownImposed) {
  SdlgSauveEU s;
  s.docEU = std::make_shared<ModeleDocument>();
  for (int i = 1; i <= 2; ++i) {
    auto op = std::make_shared<ModeleOperation>();
    op->NomOper = "OP" + std::to_string(i);
    op->EUordre = static_cast<std::int16_t>(i == 2 ? 1 : -1);
    op->EUout = 12;
    s.docEU->Operations->Add(op);
  }
  s.show();
  EXPECT_TRUE(s.obOrdre[0]->isChecked());
  EXPECT_TRUE(s.cParaImpos[2]->isChecked());
  EXPECT_TRUE(s.cParaImpos[3]->isChecked());
  EXPECT_FALSE(s.cParaImpos[0]->isChecked());
  s.ListOper->setCurrentRow(1);
  EXPECT_TRUE(s.obOrdre[2]->isHidden());
  EXPECT_TRUE(s.obOrdre[1]->isChecked());
  EXPECT_TRUE(s.cbOrdre->isHidden());
  s.ListOper->setCurrentRow(0);
  EXPECT_EQ(s.docEU->Operations->Item(2)->EUordre, 0);
  EXPECT_EQ(s.docEU->Operations->Item(1)->EUordre, -1);
  s.Annuler->click();
}

TEST_F(Modeles, TheTwoEntityListsActAsOneSelection) {
  const long p = Entite("POCHE");
  Geometrie(*doc->Entites->Item(p));
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    ASSERT_EQ(f.ListEU->count(), 1);
    ASSERT_EQ(f.ListEUins->count(), 1);
    f.ListEUins->setCurrentRow(0);
    f.ListEU->setCurrentRow(0);
    f.ListEU_Click();
    EXPECT_EQ(f.ListEU->currentRow(), 0);
    EXPECT_TRUE(f.ListEUins->selectedItems().isEmpty());
    f.ListEUins->setCurrentRow(0);
    f.ListEUins_Click();
    EXPECT_TRUE(f.ListEU->selectedItems().isEmpty());
    EXPECT_EQ(f.ListEUins->currentRow(), 0);
    // The template, then the phase's pocket copied back over it.
    DoubleClic(f.ListEU, 0, [&] { f.ListEU_DblClick(); });
    EXPECT_EQ(f.LignesOper->Count(), 2);
    EXPECT_EQ(f.ListOut->count(), 6);
    DoubleClic(f.ListEUins, 0, [&] { f.ListEUins_DblClick(); });
    ASSERT_EQ(f.LignesOper->Count(), 1);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "T3   - FRAISE 3T D16");
    EXPECT_EQ(f.ListOut->count(), 4);  // the template's tools gone
    EXPECT_EQ(f.DocOper().Outils->Count(), 0);
    EXPECT_FALSE(f.ChargementEU);
  });
}

// The shipped templates' milling tools are held as the library holds its tools of their kind:
// flutes by kind and diameter (the two-flute Ø10 22 as FM2T-10, the Ø14 between the library's Ø12
// 26 and Ø16 32, 29; roughing cutters and taps twice their diameter, twist drills five times, spot
// drills one and a half, the face mill 10), 40 mm of body above them, an HSK63A holder whose
// nose is the diameter + 6 for 60 then Ø63 for 32, and 30 more up to the gauge line. The lathe's
// drill stands in its turret: no milling holder.
TEST_F(Modeles, ShippedTemplateToolsCarryTheLengthsOfTheLibrarysToolsOfTheirKind) {
  struct Cas {
    const char* modele;
    const char* outil;
    double utile, hors, totale, nez;
  } cas[] = {
      {"ContourExt", "FRAISE 2T D10", 22, 62, 92, 16},
      {"PocheEbFi", "FRAISE D'EBAUCHE D12", 24, 64, 94, 18},
      {"PocheEbFi", "FRAISE 2T D10", 22, 62, 92, 16},
      {"PocheOuvEbFi", "FRAISE 2T D10", 22, 62, 92, 16},
      {"Percage", "FORET A POINTER D10", 15, 55, 85, 16},
      {"Percage", "FORET D8.5", 42.5, 82.5, 112.5, 14.5},
      {"TarM10", "TARAUD M10", 20, 60, 90, 16},
      {"LamM8", "FORET D9", 45, 85, 115, 15},
      {"LamM8", "FRAISE 2T D14", 29, 69, 99, 20},
      {"Surfacage", "SURFACEUSE D50", 10, 50, 80, 56},
      {"PercageAxial", "FORET D4", 22, 0, 0, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.modele) + " " + c.outil);
    ModeleDocument m;
    m.Charger(EU(std::string(c.modele) + ".vekeu").string());
    std::shared_ptr<ModeleOutil> t;
    for (const auto& o : *m.Outils)
      if (o->Designation == c.outil) t = o;
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->LongUtil, c.utile);
    EXPECT_DOUBLE_EQ(t->LongOutil, c.hors);
    EXPECT_DOUBLE_EQ(t->LongTotale, c.totale);
    EXPECT_DOUBLE_EQ(t->AttacheD2, c.nez);
    EXPECT_DOUBLE_EQ(t->AttacheL2, c.nez > 0 ? 60 : 0);
    EXPECT_DOUBLE_EQ(t->AttacheD1, c.nez > 0 ? 63 : 0);
    EXPECT_DOUBLE_EQ(t->AttacheL1, c.nez > 0 ? 32 : 0);
    EXPECT_EQ(t->OptAttache, c.nez > 0 ? 1 : 0);
    EXPECT_EQ(t->Attachement, c.nez > 0 ? "HSK63A" : "");
  }
}
