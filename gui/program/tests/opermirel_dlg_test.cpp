// The documentation-phase operations dialog driven through the modal runner's script.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <map>

#include "cad/cad.h"
#include "gui/program/FormOperMirel.h"
#include "gui/program/tests/dlgprogcn_fixture.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "host/ClassRegistry.h"
#include "runtime/modal.h"

namespace progcntest {
namespace {

std::shared_ptr<ModeleDocument> PhaseMirel(std::shared_ptr<ModeleDocument> doc) {
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 2;
  ph->TypePhase = "P";
  ph->Designation = "CONTROLE";
  doc->Phases->Add(ph);
  doc->NumPhaseCour = 2;
  const char* noms[] = {"Fraise D10", "Foret D5"};
  for (int i = 0; i < 2; ++i) {
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = i + 1;
    o->NumOutil = 5 + i;
    o->Designation = noms[i];
    o->NumPhase = 2;
    doc->Outils->Add(o);
  }
  return doc;
}

std::vector<std::string> Colonne(QTableWidget* t, int c) {
  std::vector<std::string> r;
  for (int i = 0; i < t->rowCount(); ++i) r.push_back(t->item(i, c) ? t->item(i, c)->text().toStdString() : "");
  return r;
}

// F1 is kept from the dialog while it is open, and given back by OK and by Cancel: a shortcut
// on F1 in the dialog fires only once the dialog has ended.
TEST_F(DlgTest, OperMirelIgnoresTheHelpKeyUntilOkOrCancel) {
  auto doc = PhaseMirel(Document({"A"}));
  progcn::RegisterDlgOperMirel();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Annuler");
    auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
    dlg->padin = addins;
    auto& f = dynamic_cast<progcn::FormOperMirel&>(*dlg);
    int aides = 0;
    auto* raccourci = new QShortcut(QKeySequence(Qt::Key_F1), &f);
    QObject::connect(raccourci, &QShortcut::activated, [&] { ++aides; });
    auto f1 = [&] {
      f.show();
      QApplication::setActiveWindow(&f);
      QTest::keyClick(f.tbNomOper, Qt::Key_F1);
    };
    rt::ScopedModalRunner script([&](QDialog& d) {
      f1();
      EXPECT_EQ(aides, 0);
      EXPECT_EQ(corvane::hWndDlg, &f);
      if (ok) {
        f.tbNomOper->setText("Montage");
        f.bOK_Click();
      } else {
        f.bCancel_Click();
      }
      return d.result();
    });
    dlg->Show(1);
    EXPECT_EQ(corvane::hWndDlg, nullptr);
    f1();
    EXPECT_EQ(aides, 1);
    f.hide();
  }
}

TEST_F(DlgTest, OperMirelLinesWrittenAndReadBack) {
  auto doc = PhaseMirel(Document({"A"}));
  progcn::RegisterDlgOperMirel();
  const char* env = std::getenv("PROGCN_CAPTURE");
  {
    auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
    dlg->padin = addins;
    rt::ScopedModalRunner script([&](QDialog& d) {
      auto& f = dynamic_cast<progcn::FormOperMirel&>(d);
      EXPECT_EQ(f.ListNewOPer->count(), 15);
      EXPECT_EQ(f.listMotCle->count(), 8);
      EXPECT_EQ(f.ListOut->item(0)->text().toStdString(), "T5   - Fraise D10");
      EXPECT_EQ(f.flexLop->rowCount(), 1);  // one empty line
      f.tbNomOper->setText(" Montage");
      EXPECT_EQ(f.tbNomOper->text().toStdString(), "Montage");
      f.ListOut->setCurrentRow(0);
      f.bRemplaceOut_Click();
      f.ListNewOPer->setCurrentRow(11);  // Contrôle pièce
      f.bNewOper_Click();
      f.tbNomOper->setCursorPosition(8);
      f.listMotCle->setCurrentRow(0);
      f.bMotCle_Click();
      EXPECT_EQ(f.tbNomOper->text().toStdString(), "Contrôle Serrer pièce");
      EXPECT_EQ(f.tbNomOper->cursorPosition(), 15);
      f.ListOut->setCurrentRow(1);
      f.bRemplaceOut_Click();
      // a copy of the first tool, kept whatever the end
      boites.Answer(rt::vbYes);
      f.ListOut->setCurrentRow(0);
      f.bCopieOutil_Click();
      EXPECT_EQ(f.ListOut->item(2)->text().toStdString(), "T5   - Copie de Fraise D10");
      // no tool dialog registered: the error
      boites.Clear();
      f.bNewOutil_Click();
      EXPECT_EQ(boites.Count(), 1u);
      if (env) d.grab().save(QString("%1/opermirel.png").arg(env));
      QMetaObject::invokeMethod(f.bOK, "click");
      return d.result();
    });
    dlg->Show(1);
  }
  // The entity, its operations, the tools in their order.
  ASSERT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(doc->Entites->Item(1)->NomEU, "MIREL");
  ASSERT_EQ(doc->Operations->Count(), 2);
  EXPECT_EQ(doc->Operations->Item(1)->NomOper, "Montage");
  EXPECT_EQ(doc->Operations->Item(1)->NumOutil, 1);
  EXPECT_EQ(doc->Operations->Item(2)->NomOper, "Contrôle Serrer pièce");
  EXPECT_EQ(doc->Operations->Item(2)->NumOutil, 2);
  EXPECT_EQ(doc->Outils->Count(), 3);
  EXPECT_EQ(doc->Outils->Item(3)->Designation, "Copie de Fraise D10");
  EXPECT_EQ(doc->Outils->Item(3)->NumOrdre, 3);

  // Saved, loaded into a fresh document, reopened: the same lines and tools.
  const std::string f = Chemin("mirel.ardel");
  doc->Sauver(f);
  auto relu = std::make_shared<ModeleDocument>();
  relu->Charger(f);
  addins->ctx->m = relu;
  auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
  dlg->padin = addins;
  rt::ScopedModalRunner script([&](QDialog& d) {
    auto& f = dynamic_cast<progcn::FormOperMirel&>(d);
    EXPECT_EQ(Colonne(f.flexLop, 0), (std::vector<std::string>{"Montage", "Contrôle Serrer pièce"}));
    EXPECT_EQ(Colonne(f.flexLop, 1), (std::vector<std::string>{"T5   - Fraise D10", "T6   - Foret D5"}));
    EXPECT_EQ(f.ListOut->count(), 3);
    // deleting the only... every line, then OK: refused
    boites.Answer(rt::vbYes);
    boites.Answer(rt::vbYes);
    f.bOpSup_Click();
    f.bOpSup_Click();
    EXPECT_EQ(f.flexLop->rowCount(), 1);
    boites.Clear();
    f.bOK_Click();
    EXPECT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text, "Aucune opération n'est définie");
    QMetaObject::invokeMethod(f.bCancel, "click");
    return d.result();
  });
  dlg->Show(1);
  EXPECT_EQ(relu->Operations->Count(), 2);  // Annuler changes nothing
}

// The tool commands report their own errors: a list entry with no tool line behind it, a label
// renamed after the tool list emptied (titled "ARDEL"), a copy of a tool gone from the document
// (nothing added).
TEST_F(DlgTest, OperMirelToolCommandsReportTheirErrors) {
  auto doc = PhaseMirel(Document({"A"}));
  progcn::RegisterDlgOperMirel();
  auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
  dlg->padin = addins;
  rt::ScopedModalRunner script([&](QDialog& d) {
    auto& f = dynamic_cast<progcn::FormOperMirel&>(d);
    f.tbNomOper->setText("Montage");
    f.ListOut->setCurrentRow(0);
    f.bRemplaceOut_Click();
    boites.Clear();
    f.ListOut->addItem("sans ligne");
    f.ListOut->setCurrentRow(2);
    f.bRemplaceOut_Click();
    EXPECT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text, "Remplacement de l'outil\r\n" + rt::ErrorDescription(9));
    EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
    f.ListOut->clear();
    f.tbNomOut->setText("T5   - Fraise D12");
    EXPECT_EQ(boites.Count(), 2u);
    EXPECT_EQ(boites.Last().text, "Modification nom outil\r\n" + rt::ErrorDescription(9));
    EXPECT_EQ(boites.Last().title, "ARDEL");
    EXPECT_EQ(boites.Last().Icon(), rt::vbCritical);
    // the tool list again, the second tool removed from the document meanwhile
    f.ListOut->addItem("T5   - Fraise D10");
    f.ListOut->addItem("T6   - Foret D5");
    doc->Outils->Remove(2);
    boites.Clear();
    boites.Answer(rt::vbYes);
    f.ListOut->setCurrentRow(1);
    f.bCopieOutil_Click();
    EXPECT_EQ(boites.Count(), 2u);
    EXPECT_EQ(boites.Last().text, "Copie d'un outil existant impossible\r\n" + rt::ErrorDescription(9));
    EXPECT_EQ(doc->Outils->Count(), 1);
    EXPECT_EQ(f.ListOut->count(), 2);
    QMetaObject::invokeMethod(f.bCancel, "click");
    return d.result();
  });
  dlg->Show(1);
}

// The first activation takes the installation folder as the commands do and sets the help file
// below it. A list file with no "***" after its operation names fails on the line read past its
// end (error 62): the box gives that number, the names read stay listed and no line is built.
TEST_F(DlgTest, OperMirelFirstActivationSetsTheHelpFileAndShowsTheErrorNumber) {
  auto doc = PhaseMirel(Document({"A"}));
  progcn::RegisterDlgOperMirel();
  const std::string dossier = install.string() + "/";
  corvane::DirInstall = "/ailleurs/";
  {
    auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
    dlg->padin = addins;
    boites.Clear();
    rt::ScopedModalRunner script([&](QDialog& d) {
      auto& f = dynamic_cast<progcn::FormOperMirel&>(d);
      EXPECT_EQ(f.HelpFile, dossier + "Ardel_sw.chm");
      EXPECT_EQ(corvane::DirInstall, dossier);
      EXPECT_EQ(f.ListNewOPer->count(), 15);
      return 0;
    });
    dlg->Show(1);
    EXPECT_EQ(boites.Count(), 0u);
  }
  {
    std::ofstream(install / "Mirel" / "OPERMIREL.LST", std::ios::binary) << "Montage\r\nControle\r\n";
    auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
    dlg->padin = addins;
    boites.Clear();
    rt::ScopedModalRunner script([&](QDialog& d) {
      auto& f = dynamic_cast<progcn::FormOperMirel&>(d);
      EXPECT_EQ(f.HelpFile, dossier + "Ardel_sw.chm");
      EXPECT_EQ(f.ListNewOPer->count(), 2);
      EXPECT_EQ(f.flexLop->rowCount(), 0);
      return 0;
    });
    dlg->Show(1);
    ASSERT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text,
              "Initialisation du dialogue opération - erreur=62\r\n" + rt::ErrorDescription(rt::errPastEndOfFile));
    EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(boites.Last().Icon(), rt::vbCritical);
  }
}

// On opening, every tool component of the document, whatever its phase, is hidden with the call of
// the CAD revision; a tool whose component is not in the assembly and the other parts are left alone.
TEST_F(DlgTest, OperMirelHidesToolComponentsOnOpening) {
  auto doc = PhaseMirel(Document({"A"}));
  doc->Outils->Item(1)->NomComposant = "VEKoutilF1-1";
  doc->Outils->Item(2)->NomComposant = "Absent-1";
  auto autre = std::make_shared<ModeleOutil>();
  autre->IdOutil = 3;
  autre->NumOutil = 1;
  autre->Designation = "Outil phase 1";
  autre->NumPhase = 1;
  autre->NomComposant = "Socle-1";
  doc->Outils->Add(autre);
  ASSERT_EQ(app->ActiveDoc(), std::static_pointer_cast<cad::ModelDoc>(ensemble));
  progcn::RegisterDlgOperMirel();
  for (const char* revision : {"10.0", "8.3"}) {
    for (auto& c : ensemble->AllComponents()) c->Visible(1);
    app->SetRevisionNumber(revision);
    std::map<std::string, int> vus;
    auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
    dlg->padin = addins;
    dlg->pap = app;
    boites.Clear();
    rt::ScopedModalRunner script([&](QDialog&) {
      for (auto& c : ensemble->AllComponents()) vus[c->Name()] = c->Visible();
      return 0;
    });
    dlg->Show(1);
    EXPECT_EQ(boites.Count(), 0u) << revision;
    EXPECT_EQ(vus, (std::map<std::string, int>{{"Bride-1", 1}, {"Socle-1", 0}, {"VEKoutilF1-1", 0}})) << revision;
  }
}

}  // namespace
}  // namespace progcntest
