// The first activation of the operation dialog, shown as the commands show it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <cstdlib>

#include "controls/OperFraisage.h"
#include "gui/operation/tests/ouverture_fixture.h"
#include "runtime/textfile.h"

using namespace oper;
using namespace ouverture;

TEST_F(Ouverture, ExistingPocketOpensFilled) {
  const long p = Entite("POCHE");
  ASSERT_GT(p, 0);
  Geometrie(*doc->Entites->Item(p));
  auto poche = doc->Operations->Item(2);
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    EXPECT_FALSE(f.ChargementEU);
    EXPECT_EQ(f.ModifEU, p);
    EXPECT_EQ(f.TypePhase, "F");
    EXPECT_EQ(f.TypeEUCour, 3);
    EXPECT_EQ(f.tbEU->text().toStdString(), "POCHE");
    EXPECT_EQ(Textes(f.ListNewOPer), (std::vector<std::string>{"Poche ébauche", "Poche ébauche zigzag",
                                                               "Poche finition fond", "Contour de poche", "Surfaçage"}));
    EXPECT_EQ(f.TypesNouvOper[3], 25);
    EXPECT_EQ(Textes(f.ListOut), (std::vector<std::string>{"T1   - FRAISE 2T D10", "T2   - FORET D8.5",
                                                           "T3   - FRAISE 3T D16", "T4   - TARAUD M10"}));
    EXPECT_EQ(Textes(f.ListEU), std::vector<std::string>{"PocheEbFi"});  // its name, not its designation
    EXPECT_EQ(NomsModeles(f.ListEU), std::vector<std::string>{"PocheEbFi"});
    EXPECT_EQ(Textes(f.ListEUins), std::vector<std::string>{"POCHE"});
    EXPECT_TRUE(f.ListEUins->isEnabled());
    ASSERT_EQ(f.LignesOper->Count(), 1);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "T3   - FRAISE 3T D16");
    EXPECT_EQ(f.LignesOper->Item(1).OutPos, 3);
    // The document's own operation, until it is stored.
    EXPECT_EQ(f.DocOper().Operations->Item(1).get(), poche.get());
    EXPECT_TRUE(f.flexLop->isEnabled());
    EXPECT_EQ(f.flexLop->TextMatrix(1, 0), "POCHE");
    EXPECT_EQ(f.tbNomOper->text().toStdString(), "POCHE");
    EXPECT_FALSE(f.OperFraisage1->isHidden());
    EXPECT_EQ(f.OperFraisage1->Typoper, 20);
    EXPECT_EQ(f.OperFraisage1->chbmp, rt::DirInstall() + "VekOper\\");
    // The control takes the highest Z into the safety box's tip when it shows the passes.
    EXPECT_TRUE(f.OperFraisage1->tbVal[0]->toolTip().endsWith(
        QString::fromStdString(" > " + rt::CStr(std::floor(corvane::ZMaxi + 0.5)))))
        << f.OperFraisage1->tbVal[0]->toolTip().toStdString();
    EXPECT_EQ(f.ExtremesComp[0], 1);
    EXPECT_TRUE(f.chkAppliquerEU->isHidden());
    EXPECT_EQ(f.NbCyl, 0);
    // Later activations do nothing: the lists are not filled twice.
    f.hide();
    f.show();
    EXPECT_EQ(f.ListNewOPer->count(), 5);
    EXPECT_EQ(f.ListOut->count(), 4);
    EXPECT_EQ(f.LignesOper->Count(), 1);
  });
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
}

TEST_F(Ouverture, ToolComponentsHiddenWhenTheDialogOpens) {
  const long p = Entite("POCHE");
  Geometrie(*doc->Entites->Item(p));
  // A tool whose component is in the assembly and one without any.
  doc->Outils->Item(1)->NomComposant = "Etau-1";
  auto etau = std::dynamic_pointer_cast<cad::AssemblyDoc>(asmDoc)->ComponentByPath("Etau-1");
  ASSERT_TRUE(etau);
  ASSERT_EQ(etau->Visible(), 1);
  for (const char* revision : {"8.3", "8.4"}) {
    etau->Visible(1);
    app->SetRevisionNumber(revision);
    Ouvre(p, 1, [&](DlgOperationForm&) { EXPECT_EQ(etau->Visible(), 0) << revision; });
  }
}

TEST_F(Ouverture, EntityListedInItsOwnOperationOrder) {
  const long p = Entite("TROU D8.5 1");
  auto& e = *doc->Entites->Item(p);
  ASSERT_EQ(e.colIDOper->Count(), 2);
  // Stored drill first, tap second; the entity lists the tap first.
  e.colIDOper->Clear();
  e.colIDOper->Add(7);
  e.colIDOper->Add(3);
  Geometrie(e);
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    ASSERT_EQ(f.LignesOper->Count(), 2);
    EXPECT_EQ(f.flexLop->TextMatrix(1, 0), "TARAUDAGE");
    EXPECT_EQ(f.flexLop->TextMatrix(2, 0), "PERCAGE");
    EXPECT_EQ(f.LignesOper->Item(1).OpPos, 2);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "T4   - TARAUD M10");
    EXPECT_EQ(f.LignesOper->Item(2).OpPos, 1);
    EXPECT_EQ(f.NbCyl, 1);
    EXPECT_TRUE(f.chkAppliquerEU->isHidden());  // an existing entity never offers it
  });
}

TEST_F(Ouverture, OrderNamingAnUnknownOperationStopsWithItsMessage) {
  const long p = Entite("TROU D8.5 1");
  auto& e = *doc->Entites->Item(p);
  e.colIDOper->Clear();
  e.colIDOper->Add(99);
  e.colIDOper->Add(3);
  Geometrie(e);
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.LignesOper->Count(), 2);
    EXPECT_FALSE(f.ChargementEU);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Initialisation entité d'usinage\r\n", 0), 0u) << boxes.Last().text;
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
}

TEST_F(Ouverture, NewEntityCopiesTheLastOfItsKindBeforeTheDefaultTemplate) {
  TrouLame();
  const long avant = doc->Outils->Count();
  rt::MsgBoxRecorder boxes;
  // No counterbored hole in the phase: the default template of the kind.
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.ModifEU, 0);
    EXPECT_EQ(f.TypeEUCour, 8);
    EXPECT_EQ(f.ListEU->currentRow(), 0);
    EXPECT_EQ(Textes(f.ListEU), std::vector<std::string>{"LamM8"});
    EXPECT_EQ(NomsModeles(f.ListEU), std::vector<std::string>{"LamM8"});
    EXPECT_FALSE(f.ListEUins->isEnabled());
    EXPECT_EQ(f.tbEU->text().toStdString(), "TROU LAME M8");
    ASSERT_EQ(f.LignesOper->Count(), 3);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "*EU* FORET A POINTER D10");
    EXPECT_EQ(f.LignesOper->Item(2).OutNom, "*EU* FORET D9");
    EXPECT_EQ(f.LignesOper->Item(3).OutNom, "*EU* FRAISE 2T D14");
    // Identifiers above the document's four tools, in the template's order.
    for (long i = 1; i <= 3; ++i) {
      EXPECT_EQ(f.LignesOper->Item(i).OutID, 4 + i);
      EXPECT_EQ(f.LignesOper->Item(i).OutEu, 1);
      EXPECT_EQ(f.DocOper().Outils->Item(i)->IdOutil, 4 + i);
    }
    EXPECT_EQ(f.ListOut->count(), 7);
    EXPECT_EQ(f.ListOut->item(6)->text().toStdString(), "*EU* FRAISE 2T D14");
    EXPECT_EQ(f.NbCyl, 2);
    EXPECT_FALSE(f.chkAppliquerEU->isHidden());
    EXPECT_TRUE(f.chkAppliquerEU->isChecked());
    // Depths from the hole: the counterbore 8, the drill through both cylinders.
    EXPECT_NEAR(f.DocOper().Operations->Item(3)->Profondeur, 8, 1e-9);
    EXPECT_NEAR(f.DocOper().Operations->Item(2)->Profondeur, 20, 1e-9);
    EXPECT_NEAR(f.DocOper().Operations->Item(3)->Diam, 14, 1e-9);
  });
  EXPECT_EQ(doc->Outils->Count(), avant);  // the template's tools wait for OK
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;

  // A counterbored hole already in the phase: it is copied instead.
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  e->NumPhase = 1;
  e->TypeEU = 8;
  e->NomEU = "LAMAGE EXISTANT";
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = 9;
  op->IDEU = 7;
  op->Typoper = 40;
  op->NomOper = "PERCAGE D8.5";
  op->NumOutil = 2;
  op->NumCyl = 2;
  doc->Operations->Add(op);
  e->colIDOper->Add(9);
  doc->Entites->Add(e);
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.tbEU->text().toStdString(), "LAMAGE EXISTANT");
    ASSERT_EQ(f.LignesOper->Count(), 1);
    EXPECT_EQ(f.LignesOper->Item(1).OutNom, "T2   - FORET D8.5");
    EXPECT_NE(f.DocOper().Operations->Item(1).get(), op.get());  // a copy
    EXPECT_EQ(f.ListOut->count(), 4);
    EXPECT_TRUE(f.ListEUins->isEnabled());
  });
}

TEST_F(Ouverture, SketchAppendedAfterThePickedFaces) {
  Geometrie({-2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, -0.005, 0, 0, 0, 0, 0, 0.01, 0, -0.005, 0, 0, 0, 0});
  const std::pair<std::string, std::vector<std::string>> cas[] = {
      {"", {"Face1"}}, {"Esquisse1@Plaque-1@exemple", {"Face1", "Esquisse1@Plaque-1@exemple"}}};
  for (const auto& [sketch, faces] : cas) {
    std::vector<std::string> lues;
    Ouvre(
        -1, 0, [&](DlgOperationForm& f) {
          for (const auto& n : *f.colFace) lues.push_back(n);
        },
        [&](DlgOperationForm& f) {
          f.Sketch = sketch;
          f.colFace->Add("Face1");
        });
    EXPECT_EQ(lues, faces) << sketch;
  }
}

TEST_F(Ouverture, HighestZRoundedToAWholeMillimetre) {
  const long p = Entite("POCHE");
  Geometrie(*doc->Entites->Item(p));
  // Only the plate is measured; it is raised so that its top lies at the height wanted.
  while (doc->Composants->Count() > 1) doc->Composants->Remove(2);
  auto plaque = std::dynamic_pointer_cast<cad::AssemblyDoc>(asmDoc)->ComponentByPath("Plaque-1");
  ASSERT_TRUE(plaque);
  const auto x0 = plaque->GetXform();
  corvane::RechercheZMaxi(app, addIns, "Plaque-1");
  const double haut0 = corvane::ZMaxi;
  const std::pair<double, std::string> cas[] = {{12.4, "12"}, {12.5, "13"}, {-7.5, "-7"}};
  for (const auto& [z, texte] : cas) {
    auto x = x0;
    x[11] = x0[11] + (z - haut0) / 1000;
    ASSERT_TRUE(plaque->SetXform(x));
    Ouvre(p, 1, [&](DlgOperationForm& f) {
      EXPECT_NEAR(corvane::ZMaxi, z, 1e-9);
      EXPECT_TRUE(f.OperFraisage1->tbVal[0]->toolTip().endsWith(QString::fromStdString(" > " + texte)))
          << z << " " << f.OperFraisage1->tbVal[0]->toolTip().toStdString();
    });
  }
}

TEST_F(Ouverture, EntityWithoutOperationsOpensOnProcessus) {
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  e->NumPhase = 1;
  e->TypeEU = 3;
  e->NomEU = "POCHE VIDE";
  doc->Entites->Add(e);
  Geometrie(*doc->Entites->Item(Entite("POCHE")));
  Ouvre(doc->Entites->Count(), 1, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.LignesOper->Count(), 0);
    EXPECT_EQ(f.Onglet->currentIndex(), 0);
    EXPECT_EQ(f.HelpContextID, 6110);
    EXPECT_FALSE(f.flexLop->isEnabled());
    EXPECT_EQ(f.tbEU->text().toStdString(), "POCHE VIDE");
  });
  // A new entity of a kind without section nor template: the same, and nothing to add.
  Geometrie({-2, 99, 1, 1, 0, 0, 0, 0});
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.Onglet->currentIndex(), 0);
    EXPECT_EQ(f.HelpContextID, 6110);
    EXPECT_EQ(f.ListNewOPer->count(), 0);
    EXPECT_EQ(f.ListEU->count(), 0);
    EXPECT_EQ(f.ListOut->count(), 4);
  });
}

TEST_F(Ouverture, ToolOutsideThePhaseLeavesARowWithoutToolThatOKRefuses) {
  const long p = Entite("TROU D8.5 1");
  Geometrie(*doc->Entites->Item(p));
  doc->Operations->Item(7)->NumOutil = 42;  // the tap
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    ASSERT_EQ(f.LignesOper->Count(), 2);
    EXPECT_EQ(f.LignesOper->Item(2).OutNom, "*ND*");
    EXPECT_EQ(f.LignesOper->Item(2).OutPos, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind("Initialisation entité d'usinage\r\n", 0), 0u);
    f.OK->click();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().text.rfind("Outil Non Défini\r\nOpération " +
                                          f.DocOper().Operations->Item(f.LignesOper->Item(2).OpPos)->NomOper,
                                      0),
              0u)
        << boxes.Last().text;
    // Only the box: the operation on show stays on show, the dialog open.
    EXPECT_EQ(f.NumOper, 1);
    EXPECT_TRUE(f.isVisible());
  });
  EXPECT_EQ(doc->Entites->Item(p)->colIDOper->Count(), 2);
}

TEST_F(Ouverture, WithoutASectionThePhaseToolsStillLoad) {
  fs::remove(dir / "VekOper" / "OPER.LST");
  const long p = Entite("TROU D8.5 1");
  Geometrie(*doc->Entites->Item(p));
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    EXPECT_EQ(f.ListNewOPer->count(), 0);
    EXPECT_FALSE(f.ListEUins->isEnabled());
    EXPECT_EQ(f.ListOut->count(), 4);
    ASSERT_EQ(f.LignesOper->Count(), 2);
    EXPECT_EQ(f.LignesOper->Item(1).OutPos, 2);
    EXPECT_EQ(f.LignesOper->Item(2).OutPos, 4);
  });
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Ouverture, BadOperationListStopsTheOpeningOnce) {
  const long p = Entite("POCHE");
  Geometrie(*doc->Entites->Item(p));
  std::vector<std::string> section = {"***", "3", "POCHE"};
  for (int i = 0; i < 52; ++i) section.insert(section.end(), {"20", "0", "Poche"});
  section.push_back("***");
  const std::pair<std::vector<std::string>, std::string> cas[] = {
      {{"***", "1", "CONTOUR", "15", "0", "Contournage", "***", "trois", "POCHE", "***"}, "erreur=13\r\n"},
      {{"***", "3", "POCHE", "20", "zéro", "Poche", "***"}, "erreur=13\r\n"},
      {section, "erreur=9\r\n"}};
  for (const auto& [lignes, erreur] : cas) {
    rt::WriteLines(dir / "VekOper" / "OPER.LST", lignes);
    rt::MsgBoxRecorder boxes;
    Ouvre(p, 1, [&](DlgOperationForm& f) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text.rfind("Initialisation du dialogue opération - " + erreur, 0), 0u) << boxes.Last().text;
      EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
      const int n = f.ListNewOPer->count();
      f.hide();
      f.show();
      EXPECT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(f.ListNewOPer->count(), n);
    });
  }
}

TEST_F(Ouverture, TemplateListWithAKindThatIsNotANumber) {
  rt::WriteLines(dir / "User" / "EU" / "EU.LST", {"***", "trois", "PocheEbFi", "POCHE", "Defaut", "***"});
  const long p = Entite("POCHE");
  Geometrie(*doc->Entites->Item(p));
  rt::MsgBoxRecorder boxes;
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind("Lecture du fichier EU.LST - erreur=13\r\n", 0), 0u) << boxes.Last().text;
    EXPECT_EQ(f.ListEU->count(), 0);
    // The rest of the opening goes on.
    EXPECT_EQ(f.LignesOper->Count(), 1);
    EXPECT_EQ(f.ListNewOPer->count(), 5);
  });
}

// The grid opens on its first column, the operation names, although its tool column is the
// current one after the opening and is wider than the grid; a later replacement of the tool,
// which makes that column current again, leaves the columns where they are.
TEST_F(Ouverture, GridOpensOnItsFirstColumn) {
  const long p = Entite("POCHE");
  ASSERT_GT(p, 0);
  Geometrie(*doc->Entites->Item(p));
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    QApplication::processEvents();
    if (const char* garde = std::getenv("ARDEL_KEEP_PNG"))
      f.grab().save(QString::fromStdString((fs::path(garde) / "ouverture_grille.png").string()));
    ASSERT_EQ(f.flexLop->Col(), 1);
    ASSERT_GT(f.flexLop->horizontalScrollBar()->maximum(), 0) << "the grid is wide enough to scroll";
    EXPECT_EQ(f.flexLop->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(f.flexLop->columnViewportPosition(0), 0);
    f.flexLop->SetCol(0);
    f.flexLop->SetCol(1);
    f.flexLop->SetRow(1);
    EXPECT_EQ(f.flexLop->horizontalScrollBar()->value(), 0);
    // The user's own scrolling stays too.
    f.flexLop->horizontalScrollBar()->setValue(1);
    f.flexLop->SetCol(0);
    EXPECT_EQ(f.flexLop->horizontalScrollBar()->value(), 1);
  });
}

// The operation control, shown by the opening after the dialog took its size, is not squeezed
// below the fixed places of its parts: the depth fields at its right stay in view.
TEST_F(Ouverture, OperationControlShowsWhole) {
  const long p = Entite("POCHE");
  ASSERT_GT(p, 0);
  Geometrie(*doc->Entites->Item(p));
  Ouvre(p, 1, [&](DlgOperationForm& f) {
    f.Onglet->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(f.OperFraisage1->isVisible());
    EXPECT_GE(f.OperFraisage1->width(), 9540 / 15);
    EXPECT_GE(f.OperFraisage1->height(), 5070 / 15);
    const QRect page = f.Onglet->currentWidget()->rect();
    EXPECT_TRUE(page.contains(f.OperFraisage1->geometry())) << f.OperFraisage1->geometry().width() << " in " << page.width();
  });
}

// A new plain hole opens with the drilled-hole template. A tool of the phase that fits the hole
// is taken as it is; when none does, the template's Ø8.5 drill is not made into a drill of the
// hole's size the shop may not have: the row has no tool ("*ND*", the generic name and the
// hole's diameter), the operation keeps the template's speeds and OK refuses it until the user
// gives it a tool of the phase or of a library.
TEST_F(Ouverture, NewPlainHoleWithoutAToolOfItsDiameterHasNone) {
  struct Cas {
    const char* nom;
    double rayon;  // m
    int fond;      // record under the cylinder: 4 a drill's cone, 3 a flat, 0 none (through)
    const char* outil;
    std::int32_t pos;
    double Fb, Vf, VfPlonge;
  } const cas[] = {
      {"blind Ø6", 0.003, 4, "*ND* Foret cylindrique diam=6", -1, 936, 225, 113},
      {"through Ø12.5", 0.00625, 0, "*ND* Foret cylindrique diam=12.5", -1, 936, 225, 113},
      // The example's T2 FORET D8.5: the operation keeps the template's speeds (936, 225).
      {"through Ø8.5", 0.00425, 0, "T2   - FORET D8.5", 2, 936, 225, 113},
      {"flat-bottomed Ø6", 0.003, 3, "*ND* Foret cylindrique diam=6", -1, 936, 225, 113},
  };
  for (const Cas& c : cas) {
    std::vector<double> g = {-2, 6, 6, 1, c.fond == 0 ? 1.0 : 0.0, 0, 0, 0,  //
                             2,  0.02, 0.03, 0, 0.012, c.rayon, 0, 0};
    if (c.fond == 4)
      g.insert(g.end(), {4, 0.02, 0.03, -0.012, c.rayon / std::tan(59 * M_PI / 180), c.rayon, 0, 1.0297});
    if (c.fond == 3) g.insert(g.end(), {3, 0.02, 0.03, -0.012, 0, c.rayon, 0, 0});
    doc->Entites->Clear();  // no hole of the phase to copy
    doc->GeomCour->Clear();
    for (double v : g) doc->GeomCour->Add(v);
    rt::MsgBoxRecorder boxes;
    Ouvre(-1, 0, [&](DlgOperationForm& f) {
      EXPECT_EQ(Textes(f.ListEU), (std::vector<std::string>{"Percage", "TarM10"})) << c.nom;
      EXPECT_EQ(NomsModeles(f.ListEU), (std::vector<std::string>{"Percage", "TarM10"})) << c.nom;
      EXPECT_EQ(f.tbEU->text().toStdString(), "TROU PERCE") << c.nom;
      ASSERT_EQ(f.LignesOper->Count(), 2) << c.nom;
      EXPECT_EQ(f.LignesOper->Item(1).OutNom, "*EU* FORET A POINTER D10") << c.nom;
      const ClassEU& r = f.LignesOper->Item(2);
      EXPECT_EQ(r.OutNom, c.outil) << c.nom;
      EXPECT_EQ(r.OutPos, c.pos) << c.nom;
      const auto& op = *f.DocOper().Operations->Item(2);
      EXPECT_EQ(op.Fb, c.Fb) << c.nom;
      EXPECT_EQ(op.Vf, c.Vf) << c.nom;
      EXPECT_EQ(op.VfPlonge, c.VfPlonge) << c.nom;
      if (r.OutEu == 1 && r.OutPos > 0) {
        const auto& t = *f.DocOper().Outils->Item(r.OutPos);
        EXPECT_NEAR(t.Diametre, 2000 * c.rayon, 1e-9) << c.nom;
        EXPECT_NEAR(r.OutDiam, 2000 * c.rayon, 1e-9) << c.nom;
        EXPECT_EQ(t.Fb, c.Fb) << c.nom;
        // The phase's tool list names it the same way.
        EXPECT_EQ(f.ListOut->item(5)->text().toStdString(), c.outil) << c.nom;
      }
      if (c.pos < 0) {
        f.OK->click();
        EXPECT_TRUE(f.isVisible()) << c.nom;
        ASSERT_FALSE(boxes.calls.empty()) << c.nom;
        EXPECT_EQ(boxes.Last().text, TexteOutilNonDefini("PERCAGE", 2000 * c.rayon)) << c.nom;
      }
    });
  }

  // The tapped-hole template on holes without thread: the Ø8.5 hole is its M10 x 1.5 tap's drill
  // size (10 - 1.5), which the phase's T4 TARAUD M10 threads; a Ø11 hole is no M10 tap's, and the
  // tap is not made an 11 (nor an 8.5) one.
  for (const double rayon : {0.00425, 0.0055}) {
    doc->Entites->Clear();
    doc->GeomCour->Clear();
    for (double v : {-2.0, 6.0, 6.0, 1.0, 1.0, 0.0, 0.0, 0.0, 2.0, 0.02, 0.03, 0.0, 0.012, rayon, 0.0, 0.0})
      doc->GeomCour->Add(v);
    Ouvre(-1, 0, [&](DlgOperationForm& f) {
      f.ListEU->setCurrentRow(1);
      f.ListEU->item(1)->setSelected(true);
      f.ListEU_DblClick();
      ASSERT_EQ(f.LignesOper->Count(), 3);
      const ClassEU& taraud = f.LignesOper->Item(3);
      if (rayon < 0.005) {
        EXPECT_EQ(f.LignesOper->Item(2).OutNom, "T2   - FORET D8.5");
        EXPECT_EQ(taraud.OutNom, "T4   - TARAUD M10");
        EXPECT_GT(taraud.OutPos, 0);
      } else {
        EXPECT_EQ(taraud.OutPos, -1);
        EXPECT_EQ(taraud.OutNom.rfind("*ND* ", 0), 0u) << taraud.OutNom;
      }
    });
  }
}

// The drilled-hole template on a through Ø8.5 hole 80 deep: its drill, the phase's T2 FORET D8.5
// (45 mm of flutes), would go 80 + 4.25 / tan 59° + 2 = 84.554 mm deep, past its flutes: OK
// computes the operation and says so, naming the drill's useful length, instead of a G81 that
// buries the flutes.
TEST_F(Ouverture, TheDrilledHoleTemplatesDrillIsRefusedPastItsFlutes) {
  doc->Entites->Clear();
  doc->GeomCour->Clear();
  for (double v : {-2.0, 6.0, 6.0, 1.0, 1.0, 0.0, 0.0, 0.0, 2.0, 0.02, 0.03, 0.0, 0.08, 0.00425, 0.0, 0.0})
    doc->GeomCour->Add(v);
  rt::MsgBoxRecorder boxes;
  Ouvre(-1, 0, [&](DlgOperationForm& f) {
    ASSERT_EQ(f.LignesOper->Count(), 2);
    const ClassEU& r = f.LignesOper->Item(2);
    ASSERT_EQ(r.OutNom, "T2   - FORET D8.5");
    // The phase's tool, as the example document gives it.
    double longueur = 0;
    for (const auto& t : *doc->Outils)
      if (t && t->Designation == "FORET D8.5") longueur = t->LongUtil;
    ASSERT_GT(longueur, 0);
    ASSERT_LT(longueur, 84.554);
    f.OK->click();
    bool dit = false;
    for (const auto& b : boxes.calls)
      dit = dit || b.text == "TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\nProfondeur : "
                             "84.554 mm (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile de l'outil : " +
                                 rt::CStr(longueur) +
                                 " mm\r\nChoisir un outil dont la longueur utile atteint 84.554 mm, ou percer le trou en "
                                 "partie par l'autre face, dans une autre phase";
    std::string vus;
    for (const auto& b : boxes.calls) vus += b.text + "\n---\n";
    EXPECT_TRUE(dit) << vus;
  });
}

// On the lathe a bore on the axis (kind 103) opens with the axial drilling template, whose Ø4
// drill fits the shaft's centre hole. A Ø36 bore through a flange is no Ø4 hole: the drilling row
// has no tool ("*ND*", the bore's diameter) and OK names the operation and the Ø36, instead of a
// Ø4 drill run 30 deep into it. An inside groove (kind 113), for which no template ships, opens
// empty: OK names the kind and where its operations are.
TEST_F(Ouverture, TurnedBoreHoldsTheDrillToItsDiameterAndAKindWithoutTemplateSaysSo) {
  int err = 0;
  asmDoc = app->OpenDoc3((dir / "exemple_tournage.SLDASM").string(), 2, false, false, false, true, err);
  ASSERT_TRUE(asmDoc);
  doc->Charger((fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.Vek").string());
  doc->Entites->Clear();  // no entity of the kind to copy: the template is proposed
  struct Cas {
    const char* nom;
    double rayon;  // m
    const char* outil;
    std::int32_t pos;
  } const cas[] = {{"centre hole Ø4", 0.002, "*EU* FORET D4", 1}, {"flange bore Ø36", 0.018, nullptr, -1}};
  for (const Cas& c : cas) {
    Geometrie({-2, 103, 103, 1, 0, 0, 0, 0,  //
               0, c.rayon + 0.001, 0, 0, 0, 0, 0, 0, 0, c.rayon, 0, -0.001, 0, 0, 0, 0,  // a chamfer
               0, c.rayon, 0, -0.03, 0, 0, 0, 0});
    rt::MsgBoxRecorder boxes;
    Ouvre(
        -1, 0,
        [&](DlgOperationForm& f) {
          EXPECT_EQ(f.TypePhase, "T");
          if (f.LignesOper->Count() == 0 && f.ListEU->count() > 0) {
            f.ListEU->setCurrentRow(0);
            f.ListEU->item(0)->setSelected(true);
            f.ListEU_DblClick();
          }
          ASSERT_EQ(f.LignesOper->Count(), 1) << c.nom;
          const ClassEU& r = f.LignesOper->Item(1);
          EXPECT_EQ(r.OutPos, c.pos) << c.nom;
          if (c.outil) {
            EXPECT_EQ(r.OutNom, c.outil) << c.nom;
            return;
          }
          EXPECT_EQ(r.OutNom.rfind("*ND* ", 0), 0u) << r.OutNom;
          EXPECT_NE(r.OutNom.find(" diam=36"), std::string::npos) << r.OutNom;
          EXPECT_EQ(r.OutDiam, 36);
          boxes.calls.clear();
          f.OK->click();
          EXPECT_TRUE(f.isVisible());
          ASSERT_EQ(boxes.Count(), 1u);
          EXPECT_EQ(boxes.Last().text, TexteOutilNonDefini(f.DocOper().Operations->Item(r.OpPos)->NomOper, 36));
          EXPECT_EQ(boxes.Last().text.rfind("Outil Non Défini\r\nOpération PERCAGE (trou de diamètre 36) : ", 0), 0u);
        },
        [](DlgOperationForm& f) { f.Composant = "Arbre-1"; });
  }
  EXPECT_EQ(doc->Entites->Count(), 0);

  // An inside groove: its kind's operations listed, no template.
  Geometrie({-2, 113, 103, 1, 0, 0, 0, 0,  //
             0, 0.01, 0, -0.005, 0, 0, 0, 0, 0, 0.012, 0, -0.005, 0, 0, 0, 0,  //
             0, 0.012, 0, -0.008, 0, 0, 0, 0, 0, 0.01, 0, -0.008, 0, 0, 0, 0});
  rt::MsgBoxRecorder boxes;
  Ouvre(
      -1, 0,
      [&](DlgOperationForm& f) {
        EXPECT_EQ(f.tbEU->text(), "GORGE INTERIEURE");
        EXPECT_EQ(f.ListEU->count(), 0);
        EXPECT_GT(f.ListNewOPer->count(), 0);
        ASSERT_EQ(f.LignesOper->Count(), 0);
        boxes.calls.clear();
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text,
                  "Aucune opération n'est définie\r\nEntité reconnue : GORGE INTERIEURE (type 113)\r\n"
                  "Aucun modèle d'entité d'usinage n'est livré pour ce type : ajouter ses opérations depuis "
                  "« Nouvelles Opérations ».");
        EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
      },
      [](DlgOperationForm& f) { f.Composant = "Arbre-1"; });
}

// A new hole countersunk at its top (Ø20 at 90°, Z 0 to Z -3, over a Ø14 bore 27 deep): the
// proposal's spot drill, the template's Ø10, cannot spot-chamfer it. The narrowest spot drill of
// the phase whose point is 90° and which is at least Ø20 takes the spot, made "POINTAGE
// CHANFREIN" (31) to Ø20, at the template's cutting speed and feed per tooth: Vc 30 on a Ø25 is
// 1000 x 30 / (π x 25) = 382 rpm, 382 x 0.05 x 2 = 38 mm/min, half of it to plunge, 19. With no
// such tool (none, a 120° point, a Ø16), the spot stays the template's and a box names the
// countersink left, whose advice, « Pointage chanfrein » added, spot-chamfers it to Ø20. A plain
// hole is proposed as before, without a box. The template's spot is given an overrun of 1.5 (a
// through hole's): made a spot-chamfer it keeps none, which would widen the countersink past its
// Ø20; a spot left as it is keeps its 1.5.
TEST_F(Ouverture, CountersinkIsSpotChamferedByASpotDrillOfItsPointOrNamedLeft) {
  {
    const fs::path modele = dir / "User" / "EU" / "Percage.vekeu";
    ModeleDocument t;
    t.Charger(modele.string());
    long pointages = 0;
    for (const auto& op : *t.Operations)
      if (op->Typoper == 30) {
        op->Depasse = 1.5;
        ++pointages;
      }
    ASSERT_EQ(pointages, 1);
    t.Sauver(modele.string());
  }
  struct Cas {
    const char* nom;
    bool fraisure;
    double diametre, angle;  // the spot drill put in the phase (0: none)
    int type;                // the first operation's type code after the proposal
    bool boite;
  } const cas[] = {
      {"no tool of the phase", true, 0, 0, 30, true},
      {"Ø25 90° spot drill", true, 25, 90, 31, false},
      {"Ø25 120° spot drill", true, 25, 120, 30, true},
      {"Ø16 90° spot drill", true, 16, 90, 30, true},
      {"plain hole, Ø25 90° spot drill", false, 25, 90, 30, false},
  };
  const long outilsAvant = doc->Outils->Count();
  for (const Cas& c : cas) {
    while (doc->Outils->Count() > outilsAvant) doc->Outils->Remove(doc->Outils->Count());
    std::int32_t id = 0;
    for (const auto& t : *doc->Outils) id = std::max<std::int32_t>(id, t->IdOutil);
    if (c.diametre > 0) {
      auto t = std::make_shared<ModeleOutil>();
      t->IdOutil = id + 1;
      t->NumOutil = 40;
      t->Cor1 = 40;
      t->NumPhase = doc->NumPhaseCour;
      t->Designation = "FORET A POINTER D" + std::to_string(static_cast<int>(c.diametre));
      t->FamilOutil = "FO";
      t->SousFamilOutil = "PO";
      t->Diametre = c.diametre;
      t->AnglePointe = c.angle;
      t->LongUtil = 1.5 * c.diametre;
      t->NbDents = 2;
      doc->Outils->Add(t);
    }
    doc->Entites->Clear();
    if (c.fraisure)
      Geometrie({-2, 6, 6, 1, 1, 0, 0, 0,                             //
                 4, 0.02, 0.03, 0, 0.003, 0.010, 0.007, M_PI / 4,     //
                 2, 0.02, 0.03, -0.003, 0.027, 0.007, 0.007, 0});
    else
      Geometrie({-2, 6, 6, 1, 1, 0, 0, 0, 2, 0.02, 0.03, 0, 0.03, 0.007, 0.007, 0});
    rt::MsgBoxRecorder boxes;
    Ouvre(-1, 0, [&](DlgOperationForm& f) {
      EXPECT_EQ(f.tbEU->text().toStdString(), "TROU PERCE") << c.nom;
      ASSERT_EQ(f.LignesOper->Count(), 2) << c.nom;
      const ClassEU& r = f.LignesOper->Item(1);
      const auto& op = *f.DocOper().Operations->Item(r.OpPos);
      EXPECT_EQ(op.Typoper, c.type) << c.nom;
      if (c.type == 31) {
        EXPECT_EQ(op.NomOper, "POINTAGE CHANFREIN") << c.nom;
        EXPECT_DOUBLE_EQ(op.Diam, 20) << c.nom;
        EXPECT_EQ(r.OutNom, LibelleOutil(40, "FORET A POINTER D25")) << c.nom;
        EXPECT_EQ(r.OutEu, 0) << c.nom;
        EXPECT_EQ(op.NumOutil, id + 1) << c.nom;
        EXPECT_EQ(op.Cor1, 40) << c.nom;
        EXPECT_EQ(op.Fb, 382) << c.nom;
        EXPECT_EQ(op.Vf, 38) << c.nom;
        EXPECT_EQ(op.VfPlonge, 19) << c.nom;
        EXPECT_EQ(op.Depasse, 0) << c.nom;
      } else {
        EXPECT_EQ(op.NomOper, "POINTAGE") << c.nom;
        EXPECT_DOUBLE_EQ(op.Depasse, 1.5) << c.nom;
        EXPECT_DOUBLE_EQ(op.Diam, 4) << c.nom;
        EXPECT_EQ(r.OutNom, "*EU* FORET A POINTER D10") << c.nom;
      }
      if (!c.boite) return;
      // The box's advice: « Pointage chanfrein » added from the list spot-chamfers the top edge
      // to the countersink's Ø20, on a row without tool until the user gives it one.
      const auto trouves = f.ListNewOPer->findItems("Pointage chanfrein", Qt::MatchExactly);
      ASSERT_EQ(trouves.size(), 1) << c.nom;
      f.ListNewOPer->setCurrentItem(trouves.front());
      trouves.front()->setSelected(true);
      f.bNewOper_Click();
      ASSERT_EQ(f.LignesOper->Count(), 3) << c.nom;
      const auto& ajoutee = *f.DocOper().Operations->Item(f.LignesOper->Item(3).OpPos);
      EXPECT_EQ(ajoutee.Typoper, 31) << c.nom;
      EXPECT_EQ(ajoutee.NumCyl, 1) << c.nom;
      EXPECT_DOUBLE_EQ(ajoutee.Diam, 20) << c.nom;
    });
    long fraisures = 0;
    for (const auto& b : boxes.calls) {
      if (b.text.rfind("FRAISURE NON USINEE", 0) != 0) continue;
      ++fraisures;
      EXPECT_EQ(b.text.rfind("FRAISURE NON USINEE\r\nTROU : la fraisure Ø20 à 90° en haut du trou Ø14, de Z 0 à Z -3, "
                             "n'est usinée par aucune opération : ",
                             0),
                0u)
          << b.text;
      EXPECT_NE(b.text.find("le pointage, par l'outil FORET A POINTER D10 (Ø10), ne la fait pas"), std::string::npos)
          << b.text;
      EXPECT_NE(b.text.find("pointe de 90° d'au moins Ø20."), std::string::npos) << b.text;
      EXPECT_EQ(b.title, "ARDEL");
    }
    EXPECT_EQ(fraisures, c.boite ? 1 : 0) << c.nom;
  }
  while (doc->Outils->Count() > outilsAvant) doc->Outils->Remove(doc->Outils->Count());
}
