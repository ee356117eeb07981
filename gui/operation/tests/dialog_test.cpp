#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include "corvaneutil/CorvaneUtil.h"
#include <QLineEdit>
#include <QPushButton>

#include "controls/OperFraisage.h"
#include "controls/PetitsControles.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "host/ClassRegistry.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "model/modele.h"
#include <QLocale>

using namespace oper;

TEST(DlgOperationForm, LoadedStateBeforeFirstActivation) {
  DlgOperationForm f;
  EXPECT_TRUE(f.ChargementEU);
  EXPECT_FALSE(f.ValidOK);
  EXPECT_EQ(f.Onglet->currentIndex(), 1);
  EXPECT_EQ(f.Onglet->tabText(0), "PROCESSUS");
  EXPECT_EQ(f.Onglet->tabText(2), "TECHNOLOGIE");
  EXPECT_EQ(f.HelpContextID, 6000);
  EXPECT_EQ(f.flexLop->TextMatrix(0, 0), "Opérations");
  EXPECT_EQ(f.flexLop->TextMatrix(0, 1), "Outils");
  EXPECT_EQ(f.windowTitle().toStdString(), " ARDEL SW - Entité d'usinage");
  EXPECT_EQ(f.bOpSup->toolTip().toStdString(), "Supprime l'opération");
  for (const char* name : {"bOpSup", "bOpUp", "bOpDown", "bDeport", "OperFraisage1", "OperTournage1", "bAccostage"}) {
    auto* w = f.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->isHidden()) << name;
  }
  for (const char* name : {"tbNumCyl", "tbFerme", "tbEUordre", "tbEUout", "tbVcc", "tbVc", "tbPas", "tbEU",
                           "ListNewOPer", "ListOut", "ListEU", "ListEUins", "chkSimul", "chkAppliquerEU"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
}

TEST(FlexGrid, RowsCountTheHeaderAndTheLastRowStays) {
  FlexGrid g;
  EXPECT_EQ(g.Rows(), 2);
  g.SetTextMatrix(1, 0, "Perçage");
  g.AddItem("Taraudage\tT2   - Taraud");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 1), "T2   - Taraud");
  g.SetRow(2);
  EXPECT_EQ(g.Row(), 2);
  g.RemoveItem(1);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.TextMatrix(1, 0), "Taraudage");
  EXPECT_THROW(g.RemoveItem(1), rt::RuntimeError);
  EXPECT_EQ(g.Rows(), 2);
}

TEST(DlgOperationForm, RegisteredAndCancelledThroughTheModalRunner) {
  RegisterCorvaneOperation();
  auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
  ASSERT_TRUE(dlg);
  auto* form = dynamic_cast<DlgOperationForm*>(dlg.get());
  ASSERT_NE(form, nullptr);
  int runs = 0;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    ++runs;
    auto* c = d.findChild<QCheckBox*>("chkSimul");
    c->setChecked(true);
    d.findChild<QPushButton*>("Annuler")->click();
    return d.result();
  });
  dlg->Show(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(dlg->ValidOK);
  host::UnregisterClass(kDlgOperationProgId);
}

namespace {

// A milling entity of two operations; the first has tool 5 of the document.
struct Entite {
  DlgOperationForm f;
  Entite() {
    f.doc = std::make_shared<ModeleDocument>();
    f.TypePhase = "F";
    f.ExtremesComp[0] = 1;
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = 5;
    outil->NumOutil = 5;
    outil->Designation = "Fraise D10";
    outil->Reference = "F10";
    outil->Diametre = 10;
    outil->NbDents = 3;
    outil->FamilOutil = "F";
    outil->SousFamilOutil = "2";
    outil->VcConstante = 0;
    f.doc->Outils->Add(outil);
    for (int i = 0; i < 2; ++i) {
      auto op = std::make_shared<ModeleOperation>();
      op->NomOper = i == 0 ? "Ebauche poche" : "Finition poche";
      op->Typoper = i == 0 ? 20 : 25;
      op->Zsecu = 10 + i;
      op->Vc = 12.5;
      op->Fz = 0.05;
      op->Pas = 50;
      op->Vcc = 7;
      op->Profondeur = 8;
      op->ProfFilet = 3;
      f.DocOper().Operations->Add(op);
      ClassEU eu;
      eu.OpPos = i + 1;
      if (i == 0) eu = EnregistrementOutil(*outil, 1, false), eu.OpPos = 1;
      else eu.OutNom = "*ND*", eu.OpPos = 2;
      f.LignesOper->Add(eu);
    }
  }
  ModeleOperation& Op(long i) { return *f.DocOper().Operations->Item(i); }
};

}  // namespace

TEST(AfficheOperation, MillingShowsBoxesToolAndWritesItsFields) {
  Entite e;
  std::int16_t row = 1;
  e.f.InitListeOperations(row);
  EXPECT_EQ(e.f.NumOper, 1);
  EXPECT_EQ(e.f.flexLop->Rows(), 3);
  EXPECT_EQ(e.f.flexLop->TextMatrix(1, 1), "T5   - Fraise D10");
  EXPECT_EQ(e.f.flexLop->TextMatrix(2, 0), "Finition poche");
  e.f.AfficheOperation();
  EXPECT_EQ(e.f.tbNomOper->text(), "Ebauche poche");
  EXPECT_EQ(e.f.tbVc->text(), "12.5");
  EXPECT_EQ(e.f.tbFz->text(), "0.05");
  EXPECT_EQ(e.f.tNomOutil->text(), "Fraise D10");
  EXPECT_EQ(e.f.tDiametre->text(), "10");
  EXPECT_EQ(e.f.DiamOutilCour, 10);
  EXPECT_EQ(e.Op(1).Vcc, 0);          // the tool's constant cutting speed
  EXPECT_EQ(e.Op(1).TypeEbauche, 1);  // workpiece measured
  EXPECT_FALSE(e.f.tbPas->isHidden());
  EXPECT_FALSE(e.f.OperFraisage1->isHidden());

  // The second row has no tool: labels emptied, Vcc left alone.
  row = 2;
  e.f.InitListeOperations(row);
  e.f.ExtremesComp[0] = 0;
  e.f.AfficheOperation();
  EXPECT_TRUE(e.f.tNomOutil->text().isEmpty());
  EXPECT_EQ(e.f.DiamOutilCour, 0);
  EXPECT_EQ(e.Op(2).Vcc, 7);
  EXPECT_EQ(e.Op(2).TypeEbauche, 0);
  EXPECT_EQ(e.Op(2).Xsecu, 3);  // not measured: Xsecu takes ProfFilet
  EXPECT_TRUE(e.f.tbPas->isHidden());
}

TEST(InitListeOperations, EmptyListAndRowOutOfRange) {
  Entite e;
  e.f.LignesOper->Clear();
  std::int16_t row = 3;
  e.f.InitListeOperations(row);
  EXPECT_EQ(e.f.flexLop->Rows(), 2);
  EXPECT_EQ(e.f.flexLop->TextMatrix(1, 0), "");
  EXPECT_EQ(row, 1);
  Entite d;
  row = 4;
  d.f.InitListeOperations(row);
  EXPECT_EQ(d.f.NumOper, 1);
}

TEST(MemoOperation, StoresBoxesAndGivesSafetyZToAll) {
  Entite e;
  std::int16_t row = 1;
  e.f.InitListeOperations(row);
  e.f.AfficheOperation();
  auto ancienne = e.f.DocOper().Operations->Item(1);
  e.f.tbPas->setText("250");
  e.f.tbNumCyl->setText("2,9");
  e.f.OperFraisage1->tbVal[0]->setText("15");
  e.f.MemoOperation();
  auto& op = e.Op(1);
  EXPECT_NE(&op, ancienne.get());
  EXPECT_EQ(op.Pas, 100);
  EXPECT_EQ(op.NumCyl, 2);
  EXPECT_EQ(op.Vc, 12.5);
  EXPECT_EQ(op.Typoper, 20);
  EXPECT_EQ(op.NomOper, "Ebauche poche");
  EXPECT_EQ(op.Etat, 0);
  EXPECT_EQ(op.Zsecu, 15);
  EXPECT_EQ(e.Op(2).Zsecu, 15);
  EXPECT_EQ(e.f.DocOper().Operations->Count(), 2);
}

TEST(MemoOperation, SixteenBitOverflowLeavesTheOperationOnShow) {
  Entite e;
  std::int16_t row = 1;
  e.f.InitListeOperations(row);
  e.f.AfficheOperation();
  auto avant = e.f.DocOper().Operations->Item(1);
  e.f.tbNumCyl->setText("99999");
  rt::MsgBoxRecorder rec;
  e.f.MemoOperation();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Mémorisation opération\r\n" + rt::ErrorDescription(rt::errOverflow));
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(e.f.DocOper().Operations->Item(1), avant);
  EXPECT_EQ(e.Op(2).Zsecu, 11);
}

TEST(AfficheOperation, FrenchLocaleNumbersComeBackWhole) {
  QLocale garde;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Entite e;
  std::int16_t row = 1;
  e.f.InitListeOperations(row);
  e.f.AfficheOperation();
  e.f.MemoOperation();
  EXPECT_EQ(e.Op(1).Vc, 12.5);
  QLocale::setDefault(garde);
}

namespace {

// A new milling entity on a pocket profile: marker (kind 3, open), first element at z 0.010
// with height 0.008; the stock's top at 0.012.
struct Nouvelle {
  DlgOperationForm f;
  Nouvelle() {
    f.doc = std::make_shared<ModeleDocument>();
    f.TypePhase = "F";
    f.ExtremesComp[0] = 1;
    f.ExtremesComp[6] = 0.012;
    for (double v : {-2.0, 20.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.010, 0.008, 0.0, 0.0, 0.0})
      f.doc->GeomCour->Add(v);
    const char* noms[] = {"Surfaçage", "Poche", "Contour"};
    const int types[] = {12, 20, 16};
    for (int k = 0; k < 3; ++k) {
      f.ListNewOPer->addItem(QString::fromUtf8(noms[k]));
      f.TypesNouvOper[k] = static_cast<std::int16_t>(types[k]);
    }
    f.ChargementEU = false;
  }
  void Ajoute(int k) {
    f.ListNewOPer->setCurrentRow(k);
    f.bNewOper->click();
  }
};

}  // namespace

TEST(AjoutOperation, DefaultsAndMillingSetUp) {
  corvane::ZMaxi = 42.3;
  Nouvelle n;
  n.f.bNewOper->click();  // nothing selected
  EXPECT_EQ(n.f.LignesOper->Count(), 0);
  n.Ajoute(1);
  ASSERT_EQ(n.f.LignesOper->Count(), 1);
  EXPECT_EQ(n.f.LignesOper->Item(1).OutNom, "*ND*");
  EXPECT_EQ(n.f.LignesOper->Item(1).OutEu, -1);
  auto& op = *n.f.DocOper().Operations->Item(1);
  EXPECT_EQ(op.Typoper, 20);
  EXPECT_EQ(op.NomOper, "Poche");
  EXPECT_EQ(op.Zsecu, 47);   // Fix(42.3 + 0.5) + 5
  EXPECT_EQ(op.Pas, 50);
  EXPECT_NEAR(op.ProfFilet, 8, 1e-9);
  EXPECT_NEAR(op.Xsecu, 2, 1e-9);  // (0.012 - 0.010) x 1000
  EXPECT_EQ(op.Ferme, 0);          // open profile kind
  EXPECT_EQ(op.TypeEbauche, 1);
  EXPECT_EQ(n.f.NumOper, 1);
  EXPECT_EQ(n.f.flexLop->TextMatrix(1, 0), "Poche");

  // Facing after it: always GardeDegage 999 and Balayage 1, Zsecu copied from the one on show.
  n.Ajoute(0);
  auto& face = *n.f.DocOper().Operations->Item(2);
  EXPECT_EQ(face.GardeDegage, 999);
  EXPECT_EQ(face.Balayage, 1);
  EXPECT_EQ(face.Zsecu, 47);
  EXPECT_EQ(n.f.NumOper, 2);
  // The double-click adds like the button.
  emit n.f.ListNewOPer->itemDoubleClicked(n.f.ListNewOPer->item(2));
  EXPECT_EQ(n.f.LignesOper->Count(), 3);
  corvane::ZMaxi = 0;
}

// The tub standing on its open side: its top at the assembly's Z 0, the origin typed on the open
// side 50 below it. The first operation added by hand ("Ajouter") takes its safety Z 5 over the
// top as the program measures it from that origin, 50 + 5 = 55, not 0 + 5, which the approach
// of its levels from Z 50 would pass; with the origin on the top, 5. An origin above the
// assembly's top keeps the assembly's measure: 5.
TEST(AjoutOperation, MillingSafetyZOverTheTopAsTheOriginMeasuresIt) {
  struct Cas { double decalZ, zSecu; };
  for (const Cas& c : {Cas{-0.050, 55}, Cas{0, 5}, Cas{0.030, 5}}) {
    SCOPED_TRACE(c.decalZ);
    corvane::ZMaxi = 0;
    Nouvelle n;
    auto og = std::make_shared<ModeleOrigine>();
    og->NumOrigine = 1;
    og->DecalZ = c.decalZ;
    n.f.doc->Origines->Add(og);
    n.f.doc->NumOrigineCour = 1;
    n.Ajoute(2);
    ASSERT_EQ(n.f.LignesOper->Count(), 1);
    EXPECT_EQ(n.f.DocOper().Operations->Item(1)->Zsecu, c.zSecu);
  }
}

TEST(AjoutOperation, TurningSafetyXFromTheStock) {
  struct Cas { double diamBrut, rayonMaxi, xsecu; };
  for (const Cas& c : {Cas{60, 28, 35}, Cas{60, 31.7, 37}}) {
    corvane::DiamBrut = c.diamBrut;
    corvane::RayonMaxiPhase = c.rayonMaxi;
    Nouvelle n;
    n.f.TypePhase = "T";
    n.f.TypesNouvOper[0] = 130;
    n.Ajoute(0);
    auto& op = *n.f.DocOper().Operations->Item(1);
    EXPECT_EQ(op.Xsecu, c.xsecu) << c.rayonMaxi;
    EXPECT_EQ(op.Pas, 0);
    EXPECT_EQ(op.TypeFilet, "M");
    EXPECT_EQ(op.AnglePlonge, 30);
    EXPECT_EQ(op.Approche, 12);
  }
  corvane::DiamBrut = 0;
  corvane::RayonMaxiPhase = 0;
}

TEST(AjoutOperation, PreviousApproachModeMinusOneBelowThirty) {
  Nouvelle n;
  n.Ajoute(1);
  n.f.DocOper().Operations->Item(1)->Accostage = -1;
  n.f.OperFraisage1->SetAccostage(-1, 0, 0, 0, 0, 0, 0);
  n.f.TypesNouvOper[2] = 40;
  n.Ajoute(0);
  EXPECT_EQ(n.f.DocOper().Operations->Item(2)->Accostage, 0);
}

// A new line takes the lead-in of the line before it. On an open profile a contour offers
// five lead-ins, a pocket contour four and a free move three: the open contour's tangent arc
// (code 4) or ramp (3) has no entry in the shorter lists, and the panel stopped on it with
// "Initialisation accostage", leaving the line without lead-in distances. The new line starts
// on its list's first entry; a code its list has is kept.
TEST(AjoutOperation, LeadInTheNewTypeLacksStartsOnItsFirst) {
  struct Cas {
    int avant;         // the lead-in chosen on the open contour before
    int type;          // the new line's type
    int attendu;       // its lead-in
    const char* texte;  // the entry the panel shows
  };
  const Cas cas[] = {{4, 25, 0, "Accostage Tangent"},
                     {3, 10, 0, "Accostage Extérieur Plan"},
                     {2, 10, 2, "Accostage Rampe"},
                     {3, 25, 3, "Accostage Rampe"}};
  for (const Cas& c : cas) {
    Nouvelle n;
    n.f.TypesNouvOper[2] = 15;  // the fixture's profile is open
    n.f.TypesNouvOper[1] = static_cast<std::int16_t>(c.type);
    rt::MsgBoxRecorder boites;
    n.Ajoute(2);
    n.f.OperFraisage1->cAccostage->setCurrentIndex(c.avant);
    n.f.OperFraisage1->tbGardeAcc->setText("8");
    n.Ajoute(1);
    EXPECT_EQ(boites.Count(), 0u) << c.avant << " " << c.type << ": " << (boites.Count() ? boites.Last().text : "");
    EXPECT_EQ(n.f.DocOper().Operations->Item(1)->Accostage, c.avant);
    const auto& op = *n.f.DocOper().Operations->Item(2);
    EXPECT_EQ(op.Accostage, c.attendu) << c.avant << " " << c.type;
    EXPECT_EQ(op.GardeAccoste, 8) << c.avant << " " << c.type;
    EXPECT_EQ(n.f.OperFraisage1->cAccostage->currentText().toStdString(), c.texte) << c.avant << " " << c.type;
  }
}

TEST(Onglet, LeavingProcessusWithoutOperationBeeps) {
  Nouvelle n;
  rt::MsgBoxRecorder rec;
  n.f.ChargementEU = true;
  n.f.Onglet->setCurrentIndex(0);
  n.f.Onglet->setCurrentIndex(2);
  EXPECT_EQ(rec.beeps, 0);
  EXPECT_EQ(n.f.Onglet->currentIndex(), 2);
  n.f.ChargementEU = false;
  n.f.Onglet->setCurrentIndex(0);
  EXPECT_FALSE(n.f.bOpSup->isHidden());
  EXPECT_EQ(n.f.HelpContextID, 6110);
  n.f.Onglet->setCurrentIndex(1);
  EXPECT_EQ(rec.beeps, 1);
  EXPECT_EQ(n.f.Onglet->currentIndex(), 0);
  n.Ajoute(1);
  n.f.Onglet->setCurrentIndex(1);
  EXPECT_EQ(rec.beeps, 1);
  EXPECT_EQ(n.f.Onglet->currentIndex(), 1);
  EXPECT_EQ(n.f.HelpContextID, 6120);
  EXPECT_TRUE(n.f.bOpSup->isHidden());
}

// The list buttons hidden when the dialog first shows appear on the first tab at their place
// under the grid, at once: a picture taken before the event loop turns shows them there, none
// of them spread over the tabs.
// The first tab is chosen while the dialog shows, as its opening with no operation does: the
// dialog's layout is then already done and Qt places nothing shown meanwhile.
struct PremierOngletALAffichage : QObject {
  DlgOperationForm& f;
  explicit PremierOngletALAffichage(DlgOperationForm& d) : f(d) { f.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) f.Onglet->setCurrentIndex(0);
    return false;
  }
};

TEST(Onglet, ListButtonsTakeTheirPlaceAsSoonAsShown) {
  Nouvelle n;
  n.f.resize(689, 572);
  n.f.ChargementEU = true;
  PremierOngletALAffichage premier(n.f);
  n.f.show();
  ASSERT_EQ(n.f.Onglet->currentIndex(), 0);
  const QRect dialogue = n.f.rect();
  const QRect grille = n.f.flexLop->geometry();
  const QWidget* voisins[] = {n.f.Onglet, n.f.flexLop, n.f.tbEU, n.f.OK, n.f.Annuler};
  std::vector<QRect> places;
  for (QPushButton* b : {n.f.bOpUp, n.f.bOpDown, n.f.bOpSup}) {
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
    const QRect r = b->geometry();
    EXPECT_TRUE(dialogue.contains(r)) << b->objectName().toStdString();
    EXPECT_GE(r.top(), grille.bottom()) << b->objectName().toStdString();
    EXPECT_LE(r.height(), 2 * b->sizeHint().height()) << b->objectName().toStdString();
    for (const QWidget* v : voisins)
      EXPECT_FALSE(r.intersects(v->geometry())) << b->objectName().toStdString() << " over "
                                                << v->objectName().toStdString();
    for (const QRect& p : places) EXPECT_FALSE(r.intersects(p)) << b->objectName().toStdString();
    places.push_back(r);
  }
  n.f.hide();
}

// The rotation and coolant controls keep their captions whole on the cutting data tab: each
// button and caption lies inside its control, and the two controls stand apart.
TEST(Onglet, RotationAndCoolantShowWhole) {
  Nouvelle n;
  n.f.resize(689, 572);
  n.f.show();
  n.f.Onglet->setCurrentIndex(2);
  ASSERT_EQ(n.f.Onglet->currentIndex(), 2);
  n.f.SensRot1->SetSensRot(-1, 0);
  for (QWidget* c : {static_cast<QWidget*>(n.f.SensRot1), static_cast<QWidget*>(n.f.Arrosage1)}) {
    ASSERT_TRUE(c->isVisible());
    for (auto* e : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!e->isVisible()) continue;
      EXPECT_TRUE(c->rect().contains(e->geometry()))
          << e->objectName().toStdString() << " out of " << c->objectName().toStdString();
      if (auto* l = qobject_cast<QLabel*>(e))
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), c->width() - l->x()) << l->text().toStdString();
    }
  }
  EXPECT_EQ(n.f.SensRot1->lSens[0]->text().toStdString(), "Horaire");
  EXPECT_FALSE(n.f.SensRot1->geometry().intersects(n.f.Arrosage1->geometry()));
  n.f.hide();
}

TEST(ChaineTrouDialogue, HoleMadeBeforeFromTheRowsTool) {
  DlgOperationForm f;
  f.doc = std::make_shared<ModeleDocument>();
  for (int i = 0; i < 2; ++i) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = i == 0 ? 40 : 74;
    op->NumCyl = i == 0 ? 2 : 1;
    op->Diam = 13;
    f.DocOper().Operations->Add(op);
    ClassEU eu;
    eu.OpPos = i + 1;
    eu.OutDiam = i == 0 ? 6.5 : 10;
    f.LignesOper->Add(eu);
  }
  // The drill's operation holds no tool number yet (a template's): its row's diameter counts.
  EXPECT_NEAR(f.RechercheDiamTrouAvant(2, 1), 0.00325, 1e-12);
  EXPECT_EQ(f.RechercheDiamTrouAvant(1, 1), 0);
}

TEST(AjoutOperation, ContourStartsItsProfilesMidFirstSegmentAndCancelKeepsIt) {
  Nouvelle n;
  // A closed profile of kind 1 with three elements and no approach point yet.
  n.f.doc->GeomCour->Clear();
  for (double v : {-2.0, 10.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) n.f.doc->GeomCour->Add(v);
  for (int i = 0; i < 3; ++i)
    for (double v : {0.0, 0.01 * i, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) n.f.doc->GeomCour->Add(v);
  n.f.TypesNouvOper[2] = 16;
  n.Ajoute(2);
  EXPECT_EQ((*n.f.doc->GeomCour)(6), 1);
  EXPECT_EQ((*n.f.doc->GeomCour)(7), 50);
  n.f.Annuler->click();
  EXPECT_EQ((*n.f.doc->GeomCour)(7), 50);
  EXPECT_FALSE(n.f.ValidOK);
}

TEST(AfficheOperation, BossDiameterFromTheGeometry) {
  struct Cas { int t; double diam, attendu; };
  for (const Cas& c : {Cas{73, 5, 5}, Cas{73, 0, 16}, Cas{72, 5, 16}}) {
    Entite e;
    for (double v : {-2.0, 20.0, 6.0, 0.0, 0.0, 0.0, 0.0, 0.008}) e.f.doc->GeomCour->Add(v);
    e.Op(1).Typoper = static_cast<::model::Integer>(c.t);
    e.Op(1).Diam = c.diam;
    std::int16_t row = 1;
    e.f.InitListeOperations(row);
    e.f.AfficheOperation();
    EXPECT_NEAR(e.Op(1).Diam, c.attendu, 1e-9) << c.t << " " << c.diam;
  }
}

// A facing (102) on an outside profile (kind 101) whose ends both lie off the axis shows its
// sub-kind SensFilet + 3 in the sense box, a parting (103) whose end lies off the axis SensFilet
// + 2: storing reads the sense back, 1 from 4 (facing) and from 3 (parting), 0 otherwise.
TEST(AfficheOperation, FacingAndPartingKeepTheirSenseThroughTheSenseBox) {
  struct Cas { int t; int sens; const char* boite; };
  for (const Cas& c : {Cas{102, 1, "4"}, Cas{102, 0, "3"}, Cas{103, 1, "3"}, Cas{103, 0, "2"}}) {
    SCOPED_TRACE(std::to_string(c.t) + " " + std::to_string(c.sens));
    DlgOperationForm f;
    f.doc = std::make_shared<ModeleDocument>();
    f.TypePhase = "T";
    // Kind 101, through (value 5 = 1), points at radius 0.01 and 0.02.
    for (double v : {-2.0, 110.0, 101.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.01, 0.0, -0.005, 0.0, 0.0, 0.0, 0.0,
                     0.0, 0.02, 0.0, -0.02, 0.0, 0.0, 0.0, 0.0})
      f.doc->GeomCour->Add(v);
    auto op = std::make_shared<ModeleOperation>();
    op->NomOper = "Dressage";
    op->Typoper = static_cast<std::int16_t>(c.t);
    op->SensFilet = static_cast<std::int16_t>(c.sens);
    op->Passe = 1;
    op->Fz = 0.2;
    f.DocOper().Operations->Add(op);
    ClassEU eu;
    eu.OutNom = "*ND*";
    eu.OpPos = 1;
    f.LignesOper->Add(eu);
    std::int16_t row = 1;
    f.InitListeOperations(row);
    f.AfficheOperation();
    EXPECT_EQ(f.OperTournage1->tbSensFilet->text().toStdString(), c.boite);
    f.MemoOperation();
    EXPECT_EQ(f.DocOper().Operations->Item(1)->SensFilet, c.sens);
  }
}
