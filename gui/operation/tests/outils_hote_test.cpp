// Tools of a phase through the host, as a user works on the milling example and on a plate of
// our own: a library tool added to the phase (from ARDEL › Nouvel Outil and from the operation
// dialog), copies of a tool, a copy changed into another tool, and a face picked twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "gui/snapins/SnapIns.h"
#include "gui/snapins/tests/standins.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "tools/DlgOutil.h"
#include "tools/classOutil.h"
#include "tools/vekoutil.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

class OutilsHote : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("outils_hote_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil");
    fs::create_directories(dir / "VekOper");
    fs::create_directories(dir / "User");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy(e.path(), dir);
    }
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
    fs::copy(dist / "User" / "BiblioOutil", dir / "User" / "BiblioOutil");
    for (const char* pp : {"pp_F", "pp_T"}) fs::copy(dist / pp, dir / pp);
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    standins::Register();  // the simulation's stand-in; the real dialogs registered after it
    RegisterCorvaneOperation();
    vekoutil::RegisterVekOutil();
    forme::RegisterVekForme();
    h = std::make_unique<host::Host>();
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(kDlgOperationProgId);
    host::UnregisterClass(kClasRfSelProgId);
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }

  // The tool dialog as a user fills it: the library row of that designation on the OUTIL tab.
  static void PrendOutil(DlgOutil& d, const QString& designation) {
    d.SSTab1->setCurrentIndex(1);
    for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
      if (d.RsBiblio->index(r, 0).data().toString() == designation) d.DataGrid1->selectRow(r);
    ASSERT_EQ(d.Champ("tbNomOutil")->text(), designation);
  }

  static long Position(const ModeleDocument& doc, const std::string& designation) {
    for (long i = 1; i <= doc.Outils->Count(); ++i)
      if (doc.Outils->Item(i)->Designation == designation) return i;
    return 0;
  }

  fs::path dir;
  std::unique_ptr<host::Host> h;
};

}  // namespace

// The example's phase uses T1 to T4. The library's two-flute Ø8 cutter is its T3: taken from
// ARDEL › Nouvel Outil it becomes T5 (T3 is FRAISE 3T D16, T4 TARAUD M10), corrector with it.
// From the operation dialog the same again is T6: cancelling the dialog leaves it in the
// document with its component in the assembly; the next one, confirmed, is T7, and the dialog's
// OK accepts the phase's tools.
TEST_F(OutilsHote, ToolAddedToThePhaseTakesItsNextFreeNumber) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  const long outils = doc->Outils->Count();
  std::string famille;
  rt::ScopedModalRunner runner([&](QDialog& q) {
    auto& d = dynamic_cast<DlgOutil&>(q);
    famille = d.FamilleCour;
    PrendOutil(d, QString::fromUtf8("Fraise 2 tailles Ø8"));
    d.bOK_Click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("command Nouvel Outil\n")) << s.errorLine << s.error;
  EXPECT_EQ(famille, "FM");
  ASSERT_EQ(doc->Outils->Count(), outils + 1);
  const ModeleOutil& neuf = *doc->Outils->Item(outils + 1);
  EXPECT_EQ(neuf.NumOutil, 5);
  EXPECT_EQ(neuf.Cor1, 5);
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.text;

  // The operation dialog on the example's first operation: Nouvel outil, then Annuler or OK.
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  ASSERT_TRUE(assemblage);
  for (const bool confirme : {false, true}) {
    const long avant = doc->Outils->Count();
    const std::int16_t numero = confirme ? 7 : 6;
    std::vector<std::string> boites;
    rt::ScopedModalRunner runOper([&](QDialog& q) {
      if (auto* d = dynamic_cast<DlgOutil*>(&q)) {
        PrendOutil(*d, QString::fromUtf8("Fraise 2 tailles Ø8"));
        d->bOK_Click();
        return d->result();
      }
      auto* f = dynamic_cast<DlgOperationForm*>(&q);
      if (!f) return q.result();
      rt::MsgBoxRecorder rec;
      f->bNewOutil->click();
      EXPECT_EQ(doc->Outils->Count(), avant + 1);
      EXPECT_EQ(doc->Outils->Item(avant + 1)->NumOutil, numero);
      (confirme ? f->OK : f->Annuler)->click();
      for (const auto& b : rec.calls) boites.push_back(b.text);
      return q.result();
    });
    ASSERT_TRUE(s.Run("call SnapInOper ModifierOper 1\n")) << s.errorLine << s.error;
    ASSERT_EQ(doc->Outils->Count(), avant + 1) << confirme;
    const ModeleOutil& cree = *doc->Outils->Item(avant + 1);
    EXPECT_EQ(cree.Designation, "Fraise 2 tailles Ø8") << confirme;
    EXPECT_EQ(cree.NumOutil, numero) << confirme;
    ASSERT_FALSE(cree.NomComposant.empty()) << confirme;
    EXPECT_TRUE(assemblage->ComponentByPath(cree.NomComposant)) << cree.NomComposant;
    for (const auto& b : boites) EXPECT_EQ(b.find("Deux outils"), std::string::npos) << b;
  }
}

// A copy of T2 made by the tree keeps T2 and adds " *" to the name: it is the same drill, and the
// operation dialog's OK accepts the phase. Changed into a Ø8 drill, the copy is another tool: it
// takes T5, and the hole it drills at Ø8.5 is asked about ("<"): refused, nothing changes;
// accepted, the hole follows it (Ø8, to be computed again) and its point goes 0.150 mm less deep
// ((8.5 - 8) / 2 / tan 59°).
TEST_F(OutilsHote, CopyChangedIntoAnotherToolTakesAFreeNumberAndItsHoleFollows) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  const long t2 = Position(*doc, "FORET D8.5");
  ASSERT_GT(t2, 0);
  ASSERT_TRUE(s.Run("call SnapInOutil CopierOutil " + std::to_string(t2) + "\n")) << s.errorLine << s.error;
  const long copie = Position(*doc, "FORET D8.5 *");
  ASSERT_GT(copie, 0);
  EXPECT_EQ(doc->Outils->Item(copie)->NumOutil, 2);
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");

  // One drilling of the example handed to the copy, as the ranking's copies are.
  std::shared_ptr<ModeleOperation> percage;
  for (const auto& op : *doc->Operations)
    if (op->Typoper == 40 && op->NumOutil == doc->Outils->Item(t2)->IdOutil && !percage) percage = op;
  ASSERT_TRUE(percage);
  ASSERT_EQ(percage->Diam, 8.5);
  percage->NumOutil = doc->Outils->Item(copie)->IdOutil;
  ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
  auto plusBas = [](const ModeleOperation& op) {
    double z = 1e9;
    const auto& v = op.colTrajet->raw();
    for (size_t i = 0; i + 7 < v.size(); i += 8)
      if (v[i] > -2) z = std::min(z, v[i + 3]);
    return z * 1000;
  };
  ASSERT_EQ(percage->Etat, 0);
  const double zAvant = plusBas(*percage);

  for (const char* reponse : {"No", "Yes"}) {
    rt::ScopedModalRunner runner([&](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      d.Champ("tbDiam")->setText("8");
      d.Champ("tbNomOutil")->setText("FORET D8");
      d.bOK_Click();
      if (d.isVisible() || d.result() != QDialog::Accepted) d.bCancel_Click();
      return d.result();
    });
    const long pos = Position(*doc, "FORET D8.5 *");
    ASSERT_GT(pos, 0) << reponse;
    ASSERT_TRUE(s.Run(std::string("answer ") + reponse + "\ncall SnapInOutil ModifierOutil " + std::to_string(pos) + "\n"))
        << s.errorLine << s.error;
    ASSERT_FALSE(s.Boxes().empty());
    EXPECT_EQ(s.Boxes().back().text, percage->NomOper +
                                         "\r\nLE DIAMETRE DE L'OUTIL EST < DIAMETRE DU TROU\r\nAcceptez-vous cet outil ?");
  }
  const long d8 = Position(*doc, "FORET D8");
  ASSERT_GT(d8, 0);
  EXPECT_EQ(Position(*doc, "FORET D8.5 *"), 0);
  EXPECT_EQ(doc->Outils->Item(d8)->NumOutil, 5);
  EXPECT_EQ(doc->Outils->Item(t2)->NumOutil, 2);
  EXPECT_EQ(percage->Diam, 8);
  EXPECT_EQ(percage->Etat, 1);
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");
  ASSERT_TRUE(s.Run("call SnapInOper RecalculerTout 0\n")) << s.errorLine << s.error;
  ASSERT_EQ(percage->Etat, 0);
  EXPECT_NEAR(plusBas(*percage) - zAvant, 0.5 / 2 / std::tan(59 * M_PI / 180), 1e-6);
}

// A face of our own plate picked for the second time: the selection says which entity holds it
// and offers to open it. Answered No, the command goes on as for a face of no entity: a new
// entity of its own, proposed under a name apart from the one that holds the face (its
// proposal is a copy of that entity, whose name it would otherwise take).
TEST_F(OutilsHote, FaceOfAnEntityOpensItInsteadOfMakingASecond) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  doc->Operations->Clear();
  doc->Entites->Clear();
  int ouvertures = 0;
  rt::ScopedModalRunner runner([&](QDialog& q) {
    q.show();  // the operation dialog loads its templates when it shows
    if (auto* f = dynamic_cast<DlgOperationForm*>(&q)) {
      ++ouvertures;
      if (f->LignesOper->Count() == 0 && f->ListEU->count() > 0) {
        f->ListEU->setCurrentRow(0);
        f->ListEU->item(0)->setSelected(true);
        f->ListEU_DblClick();
      }
      f->OK->click();
      return q.result();
    }
    if (auto* b = q.findChild<QPushButton*>("bOK")) b->click();
    return q.result();
  });
  // One of the plate's Ø8.5 holes, which the phase's T2 drills (its wall is the part's face 17).
  const std::string choix = "select face Plaque-1 17\n";
  ASSERT_TRUE(s.Run(choix + "command Opérations d'usinage\n")) << s.errorLine << s.error;
  const long entites = doc->Entites->Count();
  for (const auto& b : s.Boxes()) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_GE(entites, 1);
  const std::string nom = doc->Entites->Item(1)->NomEU;
  EXPECT_EQ(ouvertures, 1);
  // Answered Yes, the entity's own operation dialog opens on it; still one entity.
  ASSERT_TRUE(s.Run(choix + "answer Yes\ncommand Opérations d'usinage\n")) << s.errorLine << s.error;
  ASSERT_FALSE(s.Boxes().empty());
  EXPECT_EQ(s.Boxes().back().text,
            "La face sélectionnée appartient déjà à l'entité d'usinage " + nom + "\r\nVoulez-vous modifier cette entité ?");
  EXPECT_EQ(ouvertures, 2);
  EXPECT_EQ(doc->Entites->Count(), entites);
  // Answered No, the operation dialog opens on a new entity that machines the face too.
  ASSERT_TRUE(s.Run(choix + "answer No\ncommand Opérations d'usinage\n")) << s.errorLine << s.error;
  ASSERT_FALSE(s.Boxes().empty());
  EXPECT_EQ(s.Boxes().front().text,
            "La face sélectionnée appartient déjà à l'entité d'usinage " + nom + "\r\nVoulez-vous modifier cette entité ?");
  EXPECT_EQ(ouvertures, 3);
  ASSERT_GT(doc->Entites->Count(), entites);
  EXPECT_EQ(doc->Entites->Item(1)->NomEU, nom);
  bool tenue = false;
  for (long i = entites + 1; i <= doc->Entites->Count(); ++i) {
    const auto& e = *doc->Entites->Item(i);
    for (long j = 1; j <= entites; ++j) EXPECT_NE(e.NomEU, doc->Entites->Item(j)->NomEU);
    for (const auto& f : *e.colFace)
      for (const auto& g : *doc->Entites->Item(1)->colFace) tenue = tenue || f == g;
  }
  EXPECT_TRUE(tenue);
}

// The example plate's Ø6 blind hole, which no tool of the phase drills: the drilled-hole
// template's Ø8.5 drill does not fit it, so its drilling row has no tool ("*ND*") and OK refuses,
// naming the operation and the hole and saying what to do. Done as the box says: the row shown
// by a click in the list of operations, "Nouvel outil" adds the library's Ø6 drill to the phase and to "Outils existants",
// picked; "Remplacer" gives it to the row; OK writes the entity. The phase then holds the drill
// once: no second copy in the document, in the list of the dialog opened again, nor in the saved
// document (the template's spot drill is the only other tool OK adds).
TEST_F(OutilsHote, NewToolThenReplaceGivesTheRowWithoutToolItsToolOnce) {
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\nname face Plaque-1 0.018 0.04 -0.006 TrouD6\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  doc->Operations->Clear();  // no hole of the phase whose operations the dialog would copy
  doc->Entites->Clear();
  const long avant = doc->Outils->Count();
  auto Compte = [](const QListWidget& l, const QString& texte) {
    return static_cast<long>(l.findItems(texte, Qt::MatchExactly).size());
  };
  std::vector<rt::MessageBoxCall> refus;
  std::string libelle;
  int operations = 0;
  rt::ScopedModalRunner runner([&](QDialog& q) {
    if (auto* o = dynamic_cast<DlgOutil*>(&q)) {
      // The library's Ø6 drill, by its reference, in the drills' sub-family that lists it.
      bool trouve = false;
      o->bFamille_Click(2);
      for (int r = 0; r < o->lSousFamille->count() && !trouve; ++r) {
        o->SSTab1->setCurrentIndex(0);
        o->lSousFamille->setCurrentRow(r);
        o->lSousFamille_Click();
        o->SSTab1->setCurrentIndex(1);
        for (int l = 0; l < o->RsBiblio->rowCount() && !trouve; ++l)
          if (o->RsBiblio->index(l, 1).data().toString() == "FOAC-6") {
            o->DataGrid1->selectRow(l);
            trouve = true;
          }
      }
      EXPECT_TRUE(trouve);
      o->bOK_Click();
      return o->result();
    }
    q.show();  // the operation dialog loads its templates when it shows
    auto* f = dynamic_cast<DlgOperationForm*>(&q);
    if (!f) {
      if (auto* b = q.findChild<QPushButton*>("bOK")) b->click();
      return q.result();
    }
    ++operations;
    if (operations > 1) {  // opened again on the entity: its list as the phase holds it
      EXPECT_EQ(Compte(*f->ListOut, QString::fromStdString(libelle)), 1);
      long phase = 0;
      for (const auto& t : *doc->Outils) phase += t->NumPhase == doc->NumPhaseCour;
      EXPECT_EQ(f->ListOut->count(), phase);
      f->Annuler->click();
      return q.result();
    }
    EXPECT_EQ(f->tbEU->text(), "TROU PERCE");
    if (f->LignesOper->Count() != 2) {
      ADD_FAILURE() << f->LignesOper->Count() << " rows";
      f->Annuler->click();
      return q.result();
    }
    EXPECT_EQ(f->LignesOper->Item(2).OutNom.rfind("*ND* ", 0), 0u) << f->LignesOper->Item(2).OutNom;
    EXPECT_EQ(f->LignesOper->Item(2).OutPos, -1);
    {
      rt::MsgBoxRecorder rec;
      f->OK->click();
      refus = rec.calls;
    }
    EXPECT_TRUE(f->isVisible());
    // The box is all: the operation on show stays on show. The user shows the row at fault by
    // clicking it in the list of operations, for "Remplacer" to give it the tool.
    EXPECT_EQ(f->NumOper, 1);
    QTest::mouseClick(f->flexLop->viewport(), Qt::LeftButton, {},
                      f->flexLop->visualItemRect(f->flexLop->item(1, 0)).center());
    EXPECT_EQ(f->NumOper, 2);

    f->bNewOutil->click();
    EXPECT_EQ(doc->Outils->Count(), avant + 1);
    const ModeleOutil& neuf = *doc->Outils->Item(avant + 1);
    EXPECT_EQ(neuf.Diametre, 6);
    libelle = LibelleOutil(neuf.NumOutil, neuf.Designation);
    EXPECT_EQ(Compte(*f->ListOut, QString::fromStdString(libelle)), 1);
    // The user picks the new tool in the list.
    const auto trouves = f->ListOut->findItems(QString::fromStdString(libelle), Qt::MatchExactly);
    EXPECT_EQ(trouves.size(), 1);
    if (!trouves.isEmpty()) {
      f->ListOut->setCurrentItem(trouves.front());
      trouves.front()->setSelected(true);
    }

    rt::MsgBoxRecorder rec;
    f->bRemplaceOut->click();
    for (const auto& b : rec.calls) ADD_FAILURE() << b.text;
    EXPECT_EQ(f->LignesOper->Item(2).OutNom, libelle);
    EXPECT_EQ(f->LignesOper->Item(2).OutPos, avant + 1);
    EXPECT_EQ(Compte(*f->ListOut, QString::fromStdString(libelle)), 1);
    f->OK->click();
    EXPECT_FALSE(f->isVisible());
    return q.result();
  });
  ASSERT_TRUE(s.Run("select face Plaque-1 TrouD6\ncommand Opérations d'usinage\n")) << s.errorLine << s.error;
  ASSERT_EQ(refus.size(), 1u);
  EXPECT_EQ(refus[0].title, "AVERTISSEMENT ARDEL");
  EXPECT_EQ(refus[0].text, "Outil Non Défini\r\n"
                           "Opération PERCAGE (trou de diamètre 6) : aucun outil\r\n"
                           "Créer l'outil avec « Nouvel outil », le choisir dans « Outils existants » et le donner "
                           "à cette opération, une fois affichée, avec « Remplacer ».");

  // The new drill once, drilling the hole; the template's spot drill the only other tool added.
  auto Forets = [&](const ModeleDocument& d) {
    long n = 0;
    for (const auto& t : *d.Outils) n += LibelleOutil(t->NumOutil, t->Designation) == libelle;
    return n;
  };
  ASSERT_EQ(doc->Entites->Count(), 1);
  EXPECT_EQ(Forets(*doc), 1);
  EXPECT_EQ(doc->Outils->Count(), avant + 2);
  const ModeleOutil& foret = *doc->Outils->Item(avant + 1);
  ASSERT_EQ(doc->Operations->Count(), 2);
  EXPECT_EQ(doc->Operations->Item(2)->NumOutil, foret.IdOutil);
  // Ranked as the entity uses them: the spot drill, then the drill; every rank once.
  const ModeleOutil& pointe = *doc->Outils->Item(avant + 2);
  EXPECT_EQ(doc->Operations->Item(1)->NumOutil, pointe.IdOutil);
  EXPECT_EQ(foret.NumOrdre, pointe.NumOrdre + 1);
  std::set<long> rangs;
  for (const auto& t : *doc->Outils)
    if (t->NumPhase == doc->NumPhaseCour) EXPECT_TRUE(rangs.insert(t->NumOrdre).second) << t->Designation;
  EXPECT_EQ(NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour), "");

  ASSERT_TRUE(s.Run("save\ncall SnapInOper ModifierOper 1\n")) << s.errorLine << s.error;
  EXPECT_EQ(operations, 2);
  ModeleDocument relu;
  relu.Charger((dir / "exemple.Vek").string());
  EXPECT_EQ(Forets(relu), 1);
  EXPECT_EQ(relu.Outils->Count(), avant + 2);
}
