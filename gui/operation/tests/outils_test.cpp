// The tool of an operation through the dialog's widgets: replacing it from ListOut, creating a
// tool through the tool library's dialog (scripted by the modal runner), copying one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <filesystem>

#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OutilsCoupe.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"
#include "tools/classOutil.h"
#include "tools/vekoutil.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

// The tests press the operation dialog's own buttons and then compare the places where a tool is
// recorded: the document's tools, the working document's template tool, the dialog's colOutils
// with the ListOut entries built from it, and the operation rows with the operations behind them.
// A test builds a fresh Atelier, shows a row with Montre, picks an entry with Choisit and clicks.
// Message boxes are answered by a MsgBoxRecorder and the tool dialog by a ScopedModalRunner, so
// both have to exist before the click that needs them. Bibliotheque extends Atelier with the
// library files and the class registration that creating a tool needs.
struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
struct AddIns : host::IDMAddIns {
  // Held by its concrete type so that the fixture can set doc directly, while the dialog sees only
  // the interface.
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

// Builds a tool whose values can be told apart after a replacement. Some are derived: Fb is ten
// times Vc, so Vc 120 gives 1200, and Cor1 is the identifier plus 20, so tool 1 gives 21. Fz, Vf
// and the other feeds are the same for the tools built here, so they show that data was copied but
// not from which tool.
std::shared_ptr<ModeleOutil> Outil(int id, int phase, int ordre, const char* nom, const char* fam, const char* sous,
                                   double diam, int dents, double vc) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumOutil = static_cast<::model::Integer>(id);
  t->NumPhase = phase;
  t->NumOrdre = ordre;
  t->Designation = nom;
  t->FamilOutil = fam;
  t->SousFamilOutil = sous;
  t->Diametre = diam;
  t->NbDents = static_cast<::model::Integer>(dents);
  t->Vc = vc;
  t->Fb = vc * 10;
  t->Fz = 0.04;
  t->Vf = 300;
  t->VfAccost = 150;
  t->VfPlonge = 100;
  t->Arrosage = 2;
  t->Cor1 = static_cast<::model::Integer>(id + 20);
  t->SensRot = 1;
  return t;
}

// A milling phase with tools T1 (cutter), T2 (drill), T3 (tap), a tool of another phase, and a
// template's cutter (provisional identifier 10) in the working document. Rows: a pocket on T1,
// a helical interpolation without tool, a drilling on the template's cutter.
struct Atelier {
  // The process number and the test name keep test processes running side by side out of one
  // another's folder.
  fs::path dir = fs::temp_directory_path() / ("oper_outils_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  DlgOperationForm f;
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<AddIns> addins = std::make_shared<AddIns>();

  Atelier() {
    // A test that builds several Ateliers in a loop gets the same path each time, so whatever is
    // there is removed first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    doc->Phases->Add(ph);
    doc->NumPhaseCour = 1;
    doc->Outils->Add(Outil(1, 1, 1, "Fraise D10", "FP", "2T", 10, 2, 120));
    doc->Outils->Add(Outil(2, 1, 2, "Foret D6.5", "FO", "PO", 6.5, 2, 25));
    doc->Outils->Add(Outil(3, 1, 3, "Taraud M10", "TA", "", 10, 1, 8));
    doc->Outils->Add(Outil(7, 2, 9, "Autre phase", "FP", "2T", 12, 4, 100));
    for (double v : {-2.0, 20.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.010, 0.008, 0.0, 0.0, 0.0})
      doc->GeomCour->Add(v);
    addins->ctx->doc = doc;
    f.doc = doc;
    f.padin = addins;
    f.TypePhase = "F";
    f.ExtremesComp[0] = 1;
    // Identifier 10 lies above the document's highest, 7, which leaves room to see new document
    // tools numbered 8 and 9 while this one is pushed up to 11 and 12.
    f.DocOper().Outils->Add(Outil(10, 1, 1, "Fraise D8 EU", "FM", "2T", 8, 3, 90));
    // Stops at 3 on purpose: the document's fourth tool belongs to phase 2 and must not be
    // offered. From here on, an entry's place in colOutils and its tool's place in the document
    // can differ.
    for (long i = 1; i <= 3; ++i) f.colOutils->Add(EnregistrementOutil(*doc->Outils->Item(i), static_cast<std::int32_t>(i), false));
    ClassEU eu = EnregistrementOutil(*f.DocOper().Outils->Item(1), 1, false);
    // OutPos alone is ambiguous, since this entry and T1 both have position 1. OutEu tells which
    // collection it indexes: 1 for the working document's tools, 0 for the document's.
    eu.OutEu = 1;
    f.colOutils->Add(eu);
    // Has to follow the filling of colOutils: list row n - 1 then stands for entry n, which the
    // tests rely on when they choose.
    f.RemplitListeOutils();

    struct Op { const char* nom; int type; ClassEU ligne; } ops[] = {
        {"Poche", 20, f.colOutils->Item(1)}, {"Interpolation", 44, ClassEU{}}, {"Perçage", 40, f.colOutils->Item(4)}};
    for (auto& o : ops) {
      auto op = std::make_shared<ModeleOperation>();
      op->NomOper = o.nom;
      op->Typoper = static_cast<::model::Integer>(o.type);
      // Matches no tool's cutting speed, so a value taken from a tool is recognisable.
      op->Vc = 1;
      op->Pas = 50;
      // Gives 1, 0 and 10 for the three rows; the 0 comes from the default row without a tool.
      op->NumOutil = static_cast<::model::Integer>(o.ligne.OutID);
      f.DocOper().Operations->Add(op);
      ClassEU r = o.ligne;
      // A row without tool is marked both by its name and by OutEu -1, so that it points into
      // neither tool collection.
      if (r.OutNom.empty()) r.OutNom = "*ND*", r.OutEu = -1;
      // Taken after the Add, so the count is the 1-based position of the operation just stored. It
      // is what ties the row to its operation.
      r.OpPos = static_cast<std::int32_t>(f.DocOper().Operations->Count());
      f.LignesOper->Add(r);
    }
    f.ChargementEU = false;
  }
  ~Atelier() { fs::remove_all(dir); }

  // Does what selecting a row does for the user. Calling it again after a change makes the dialog
  // look the row's tool up anew, which is how the tests check that renumbering broke no link.
  void Montre(int row) {
    std::int16_t r = static_cast<std::int16_t>(row);
    f.InitListeOperations(r);
    f.AfficheOperation();
  }
  // Takes a 1-based entry, as colOutils counts, and converts it to Qt's 0-based row. The current
  // row and the selection are separate in a list widget: after clearSelection the row may still be
  // current, so it is selected explicitly. The entry must exist, because item() returns null
  // outside the list.
  void Choisit(QListWidget* l, int entree) {
    l->setCurrentRow(entree - 1);
    l->item(entree - 1)->setSelected(true);
  }
  // Goes through OpPos instead of using the row number as the operation's position, so it follows
  // the same link as the dialog's rows.
  ModeleOperation& OpLigne(int r) { return *f.DocOper().Operations->Item(f.LignesOper->Item(r).OpPos); }
  std::vector<std::string> Liste() {
    std::vector<std::string> v;
    for (int i = 0; i < f.ListOut->count(); ++i) v.push_back(f.ListOut->item(i)->text().toStdString());
    return v;
  }
  // Keeps the order of colOutils, so a comparison checks the places of the tools as well as their
  // identifiers.
  std::vector<std::int32_t> Identifiants() {
    std::vector<std::int32_t> v;
    for (const ClassEU& r : *f.colOutils) v.push_back(r.OutID);
    return v;
  }
};

const std::string kQuestion = "\r\nEtes-vous sûr de vouloir changer l'outil ?";

}  // namespace

// An unsuited tool is asked about even on a row that had none, as with the drill on type 44. When
// the tool is both unsuited and of another family, as the tap replacing the FM cutter, one box
// appears and it carries the unsuited text alone.
TEST(OutilsOperation, ReplacingAsksOnlyForAnUnsuitedToolOrAnotherFamily) {
  struct Cas {
    int row, entree, reponse;
    std::string question;  // "" no question
    bool remplace;
  } cas[] = {
      {1, 1, 0, "", true},                                            // same tool, same family
      {1, 4, rt::vbYes, std::string(kOutilAutreType) + kQuestion, true},      // FM for FP
      {1, 4, rt::vbNo, std::string(kOutilAutreType) + kQuestion, false},
      {2, 2, rt::vbNo, std::string(kOutilIncompatible) + kQuestion, false},   // 44 takes no drill
      {2, 1, 0, "", true},                                            // no tool before: no question
      {3, 2, rt::vbYes, std::string(kOutilAutreType) + kQuestion, true},      // FO suits 40
      {3, 3, rt::vbYes, std::string(kOutilIncompatible) + kQuestion, true},   // a tap for drilling, confirmed
  };
  for (const Cas& c : cas) {
    Atelier a;
    auto& f = a.f;
    a.Montre(c.row);
    // A copy, because the click may overwrite the row it is compared with.
    const ClassEU avant = f.LignesOper->Item(c.row);
    const std::string grilleAvant = f.flexLop->TextMatrix(c.row, 1);
    a.Choisit(f.ListOut, c.entree);
    rt::MsgBoxRecorder rec;
    // Zero means that no box is expected, so no answer is queued.
    if (c.reponse) rec.Answer(c.reponse);
    f.bRemplaceOut->click();
    if (c.question.empty()) {
      EXPECT_EQ(rec.Count(), 0u) << c.row << " " << c.entree;
    } else {
      ASSERT_EQ(rec.Count(), 1u) << c.row << " " << c.entree;
      EXPECT_EQ(rec.Last().text, c.question);
      EXPECT_EQ(rec.Last().title, "CONFIRMATION DE REMPLACEMENT");
      // The second button is the default, so pressing Enter by habit does not replace the tool.
      EXPECT_EQ(rec.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
    }
    const ClassEU& r = f.LignesOper->Item(c.row);
    // The expected tool is the chosen entry when the replacement goes through and the row's
    // earlier state when it is refused.
    const ClassEU& t = c.remplace ? f.colOutils->Item(c.entree) : avant;
    EXPECT_EQ(r.OutNom, t.OutNom) << c.row << " " << c.entree;
    EXPECT_EQ(r.OutID, t.OutID);
    EXPECT_EQ(r.OutEu, t.OutEu);
    EXPECT_EQ(r.OutPos, t.OutPos);
    EXPECT_EQ(r.OutFam, t.OutFam);
    // The chosen entry is not tied to this row's operation, so the row's own OpPos has to survive
    // the copying of the tool's fields.
    EXPECT_EQ(r.OpPos, avant.OpPos);
    EXPECT_EQ(f.flexLop->TextMatrix(c.row, 1), c.remplace ? t.OutNom : grilleAvant);
  }
}

// Starts from the row without tool, so T1, which suits type 44, goes in without a question and no
// recorder is needed for the first click.
TEST(OutilsOperation, ReplacedToolGivesItsCuttingDataButNotItsNumber) {
  Atelier a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(2);
  a.Choisit(f.ListOut, 1);
  f.bRemplaceOut->click();
  const ModeleOperation& op = a.OpLigne(2);
  EXPECT_EQ(op.Vc, 120);
  EXPECT_EQ(op.Fb, 1200);
  EXPECT_EQ(op.Fz, 0.04);
  EXPECT_EQ(op.Vf, 300);
  EXPECT_EQ(op.VfAccost, 150);
  EXPECT_EQ(op.VfPlonge, 100);
  EXPECT_EQ(op.Arrosage, 2);
  // Tool 1's corrector, 1 + 20.
  EXPECT_EQ(op.Cor1, 21);
  EXPECT_EQ(op.SensRot, 1);
  EXPECT_EQ(op.NumOutil, 0);  // set when the dialog is confirmed
  // The dialog's own current-tool values have to follow the replacement too, not just the
  // operation's.
  EXPECT_EQ(f.NbDentsCour, 2);
  EXPECT_EQ(f.DiamOutilCour, 10);
  EXPECT_EQ(f.tbVc->text(), "120");
  EXPECT_EQ(f.tNomOutil->text(), "Fraise D10");
  EXPECT_EQ(f.flexLop->Row(), 2);
  EXPECT_EQ(f.flexLop->Col(), 1);

  // A template's tool: its data come from the working document; the double-click does it too.
  a.Choisit(f.ListOut, 4);
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbYes);
  // The list's item(3) is entry 4. The signal is emitted directly, so the selection made just
  // before is what a real double-click would have left.
  emit f.ListOut->itemDoubleClicked(f.ListOut->item(3));
  EXPECT_EQ(rec.Count(), 1u);  // FM after FP
  // 90 is the template cutter's speed. Its position is 1, so a lookup in the document instead of
  // the working document would have found T1 and left 120.
  EXPECT_EQ(a.OpLigne(2).Vc, 90);
  EXPECT_EQ(f.LignesOper->Item(2).OutEu, 1);
  EXPECT_EQ(f.tNomOutil->text(), "Fraise D8 EU");
}

// With nothing selected the button still stores the fields on show, so the typed 66 reaches the
// operation while the row keeps tool 1.
TEST(OutilsOperation, ReplacingWithoutAnEntryOnlyStores) {
  Atelier a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(1);
  f.tbVc->setText("66");
  f.ListOut->clearSelection();
  rt::MsgBoxRecorder rec;
  f.bRemplaceOut->click();
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(a.OpLigne(1).Vc, 66);
  EXPECT_EQ(f.LignesOper->Item(1).OutID, 1);
}

// The new identifier follows the highest of the whole document, 7 in phase 2, and becomes 8. The
// order number looks at the current phase only: it follows 3 and ignores the 9 of the other phase.
// Template tools move up by one for each tool added, 10 to 11 and then to 12, even where the
// numbers would not have met.
TEST(OutilsOperation, CopyGoesBeforeTheTemplateToolsWhichMoveUp) {
  Atelier a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(3);
  a.Choisit(f.ListOut, 2);
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbYes);
  f.bCopieOutil->click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Voulez-vous vraiment créer une nouvelle occurence de cet outil ?");
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(rec.Last().style, rt::vbYesNo);

  ASSERT_EQ(doc->Outils->Count(), 5);
  const ModeleOutil& copie = *doc->Outils->Item(5);
  EXPECT_EQ(copie.Designation, "Foret D6.5 *");
  EXPECT_EQ(copie.IdOutil, 8);   // above every tool of the document
  EXPECT_EQ(copie.NumOrdre, 4);  // after the tools of this phase
  EXPECT_EQ(copie.NumOutil, 4);  // another tool of the phase: T2 is taken, T3 too, T4 is free
  EXPECT_EQ(copie.NumPhase, 1);
  EXPECT_EQ(copie.Diametre, 6.5);
  // The tool number is padded before the dash, so T10 has one space fewer than T1.
  EXPECT_EQ(a.Liste(), (std::vector<std::string>{"T1   - Fraise D10", "T2   - Foret D6.5", "T3   - Taraud M10",
                                               "T4   - Foret D6.5 *", "T10  - Fraise D8 EU"}));
  EXPECT_EQ(a.Identifiants(), (std::vector<std::int32_t>{1, 2, 3, 8, 11}));
  // Entry 4 of the list but fifth in the document, because the other phase's tool sits between
  // them.
  EXPECT_EQ(f.colOutils->Item(4).OutPos, 5);
  EXPECT_EQ(f.colOutils->Item(4).OutEu, 0);
  // The template's tool, its row and its operation moved with it: the row still finds its tool.
  EXPECT_EQ(f.DocOper().Outils->Item(1)->IdOutil, 11);
  EXPECT_EQ(f.LignesOper->Item(3).OutID, 11);
  EXPECT_EQ(a.OpLigne(3).NumOutil, 11);
  EXPECT_EQ(f.LignesOper->Item(1).OutID, 1);
  // Shown again so that the tool is looked up by the renumbered identifier.
  a.Montre(3);
  EXPECT_EQ(f.tNomOutil->text(), "Fraise D8 EU");

  // Copying the copy marks it again.
  a.Choisit(f.ListOut, 4);
  rec.Answer(rt::vbYes);
  f.bCopieOutil->click();
  EXPECT_EQ(doc->Outils->Item(6)->Designation, "Foret D6.5 * *");
  EXPECT_EQ(doc->Outils->Item(6)->IdOutil, 9);
  EXPECT_EQ(doc->Outils->Item(6)->NumOrdre, 5);
  EXPECT_EQ(a.Identifiants(), (std::vector<std::int32_t>{1, 2, 3, 8, 9, 12}));

  // Cancel keeps the copies: they are tools of the document already.
  f.Annuler->click();
  ASSERT_EQ(doc->Outils->Count(), 6);
  EXPECT_EQ(doc->Outils->Item(5)->Designation, "Foret D6.5 *");
  EXPECT_EQ(doc->Outils->Item(6)->Designation, "Foret D6.5 * *");
  EXPECT_FALSE(f.ValidOK);
}

// The first two clicks, without a selection and on the template's tool, must end before the
// question. The single box counted at the end therefore belongs to the third click, which is
// answered No.
TEST(OutilsOperation, NoCopyOfATemplateToolOrWithoutYes) {
  Atelier a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(1);
  rt::MsgBoxRecorder rec;
  f.ListOut->clearSelection();
  f.bCopieOutil->click();
  a.Choisit(f.ListOut, 4);
  f.bCopieOutil->click();
  EXPECT_EQ(rec.Count(), 0u);
  a.Choisit(f.ListOut, 1);
  rec.Answer(rt::vbNo);
  f.bCopieOutil->click();
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(doc->Outils->Count(), 4);
  EXPECT_EQ(f.ListOut->count(), 4);
  EXPECT_EQ(a.Identifiants(), (std::vector<std::int32_t>{1, 2, 3, 10}));
}

namespace {

// The tool library's dialog through the modal runner: pick the library's 10 mm cutter and
// confirm, or cancel.
struct Bibliotheque : Atelier {
  Bibliotheque() {
    // The base constructor has already emptied and created the folder, so only the subfolders are
    // made here.
    fs::create_directories(dir / "User" / "BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    // The library is copied so that the dialog opens the test's own database and not the shipped
    // one.
    fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil/Fraisage.mdb", dir / "User/BiblioOutil/Fraisage.mdb");
    // A setting shared by the whole process, with the trailing slash that the later comparison
    // also expects.
    corvane::DirInstall = dir.string() + "/";
    vekoutil::RegisterVekOutil();
  }
  // Runs before the base destructor deletes the folder, so the setting does not outlive the path.
  // The class registration is left in place.
  ~Bibliotheque() { corvane::DirInstall.clear(); }
};

}  // namespace

TEST(OutilsOperation, NewToolThroughTheToolLibrary) {
  Bibliotheque a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(3);
  // A value the dialog is not expected to have, so the 0 checked later proves that the script ran
  // and read it.
  long modif = -1;
  std::string famille;
  {
    // The script runs inside the click, while the tool dialog is modal; the block ends the runner
    // straight after. The cast to a reference throws if some other dialog is opened instead.
    rt::ScopedModalRunner run([&](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      modif = d.Modif;
      famille = d.FamilleCour;
      d.bFamille_Click(2);  // the drills
      d.SSTab1_Click(0);
      d.SSTab1->setCurrentIndex(1);
      for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
        if (d.RsBiblio->index(r, 2).data().toDouble() == 10) d.DataGrid1->selectRow(r);
      // Brings the selected library row into the dialog's fields before OK is pressed.
      d.AfficheOutilBiblio();
      d.bOK_Click();
      return d.result();
    });
    f.bNewOutil->click();
  }
  EXPECT_EQ(modif, 0);
  EXPECT_EQ(famille, "FM");  // a new tool: the tool dialog opens on its first family
  EXPECT_EQ(corvane::DirInstall, a.dir.string() + "/");
  ASSERT_EQ(doc->Outils->Count(), 5);
  const ModeleOutil& neuf = *doc->Outils->Item(5);
  ASSERT_EQ(f.colOutils->Count(), 5);
  // The new tool after the document's, before the template's, which moved up by one.
  const ClassEU& ligne = f.colOutils->Item(4);
  EXPECT_EQ(ligne.OutID, neuf.IdOutil);
  EXPECT_EQ(ligne.OutPos, 5);
  EXPECT_EQ(ligne.OutEu, 0);
  // Built from the stored tool rather than a fixed text, because the number may have been changed
  // on the way into the phase.
  EXPECT_EQ(ligne.OutNom, LibelleOutil(neuf.NumOutil, neuf.Designation));
  EXPECT_EQ(ligne.OutDiam, 10);
  // The template's tool, 10 before the addition.
  EXPECT_EQ(f.colOutils->Item(5).OutID, 11);
  EXPECT_EQ(f.LignesOper->Item(3).OutID, 11);
  EXPECT_EQ(f.DocOper().Outils->Item(1)->IdOutil, 11);
  EXPECT_EQ(f.ListOut->count(), 5);
  EXPECT_EQ(f.ListOut->item(3)->text().toStdString(), ligne.OutNom);
  a.Montre(3);
  EXPECT_EQ(f.tNomOutil->text(), "Fraise D8 EU");

  // Cancel keeps the new tool.
  f.Annuler->click();
  ASSERT_EQ(doc->Outils->Count(), 5);
  // Compares addresses: Cancel must leave the very same tool object in the document, not an equal
  // one.
  EXPECT_EQ(doc->Outils->Item(5).get(), &neuf);
}

// A library tool whose number a tool of the phase has takes the phase's next free number (and
// its corrector with it); the operation dialog then accepts the phase's tools; OK keeps it.
TEST(OutilsOperation, NewToolTakesTheNextFreeNumberOfThePhase) {
  Bibliotheque a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  a.Montre(1);
  std::string famille;
  {
    rt::ScopedModalRunner run([&](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      famille = d.FamilleCour;
      d.SSTab1->setCurrentIndex(1);
      // Found by its designation in the first column, since this test needs the one tool whose
      // number clashes with T3.
      for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
        if (d.RsBiblio->index(r, 0).data().toString() == QString::fromUtf8("Fraise 2 tailles Ø8")) d.DataGrid1->selectRow(r);
      d.AfficheOutilBiblio();
      EXPECT_EQ(d.Champ("tbNumOut")->text(), "3");  // the library's number, T3 in the phase already
      d.bOK_Click();
      return d.result();
    });
    f.bNewOutil->click();
  }
  EXPECT_EQ(famille, "FM");
  ASSERT_EQ(doc->Outils->Count(), 5);
  const ModeleOutil& neuf = *doc->Outils->Item(5);
  EXPECT_EQ(neuf.Designation, "Fraise 2 tailles Ø8");
  EXPECT_EQ(neuf.NumOutil, 4);  // T1 to T3 taken in the phase, T7 is another phase's
  EXPECT_EQ(neuf.Cor1, 4);      // its corrector was its number
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");
  EXPECT_EQ(f.ListOut->item(3)->text().toStdString(), "T4   - Fraise 2 tailles Ø8");
}

// Cancelling must also leave the template's tool at 10: the move up belongs to an actual addition,
// not to opening the dialog.
TEST(OutilsOperation, CancelledToolDialogChangesNothing) {
  Bibliotheque a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  rt::ScopedModalRunner run([](QDialog& q) {
    auto& d = dynamic_cast<DlgOutil&>(q);
    d.bCancel_Click();
    return d.result();
  });
  f.bNewOutil->click();
  EXPECT_EQ(doc->Outils->Count(), 4);
  EXPECT_EQ(a.Identifiants(), (std::vector<std::int32_t>{1, 2, 3, 10}));
  EXPECT_EQ(f.ListOut->count(), 4);
}

TEST(OutilsOperation, NewToolWithoutTheToolLibrary) {
  Atelier a;
  auto& f = a.f;
  [[maybe_unused]] auto& doc = a.doc;
  // An earlier test in the same process may have registered the class, so it is removed here to
  // make the result independent of the order of the tests.
  host::UnregisterClass(kClassOutilProgId);
  rt::MsgBoxRecorder rec;
  f.bNewOutil->click();
  ASSERT_EQ(rec.Count(), 1u);
  // Only the start of the message is fixed; the error details after it may vary.
  EXPECT_EQ(rec.Last().text.rfind("Nouvel outil\r\n", 0), 0u) << rec.Last().text;
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(f.colOutils->Count(), 4);
}
