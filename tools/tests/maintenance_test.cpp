// Library maintenance through the tool dialog (Toolbar1, the target library, sorting, a new
// library) on copies of the shipped libraries and on a library of the older 58-column layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own small installation tree with the tool list, the prototype and two
// libraries. The dialog works on these copies, so tests can save, delete and remove files without
// touching the shipped ones.
class Maintenance : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_maintenance_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User" / "BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    fs::copy_file(fs::path(ARDEL_DIST_DIR) / "VEKOutil/BiblioOutil.mdb", dir / "VEKOutil/BiblioOutil.mdb");
    for (const char* b : {"Fraisage.mdb", "Tournage.mdb"})
      fs::copy_file(fs::path(ARDEL_DIST_DIR) / "User/BiblioOutil" / b, dir / "User/BiblioOutil" / b);
    // A global setting: it has to point to the copies before a test creates its dialog, which
    // looks for its libraries from there.
    corvane::DirInstall = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The dialog on library `biblio`, family button `famille`, sub-family row `sf`, tab OUTIL.
  std::unique_ptr<DlgOutil> Dialogue(const std::string& biblio, int famille, int sf = 0) {
    auto d = std::make_unique<DlgOutil>();
    d->Form_Load();
    // The document and the phase type are given before the family button is pressed, because that
    // press already runs the query that fills the grid.
    d->Doc = std::make_shared<ModeleDocument>();
    d->TypePhase = "F";
    for (int i = 0; i < d->listBiblio->count(); ++i)
      if (d->listBiblio->item(i)->text().toStdString() == biblio) {
        d->listBiblio->setCurrentRow(i);
        // Selecting the row from code is not a click, so the name is set by hand as well. If no
        // row matches, the name stays as Form_Load left it, which is why a test may check
        // NomBiblio afterwards.
        d->NomBiblio = biblio;
      }
    d->bFamille_Click(famille);
    // Row 0 is what the family button leaves selected, so the sub-family needs a click for the
    // later rows only.
    if (sf > 0) {
      d->lSousFamille->setCurrentRow(sf);
      d->lSousFamille_Click();
    }
    d->SSTab1->setCurrentIndex(1);
    return d;
  }
  // The key is the object name of the action; a key that is not on the toolbar gives a null
  // pointer and crashes the test.
  static void Bouton(DlgOutil& d, const char* cle) { d.Toolbar1->findChild<QAction*>(cle)->trigger(); }
  static bool Actif(DlgOutil& d, const char* cle) { return d.Toolbar1->findChild<QAction*>(cle)->isEnabled(); }
  // Searches the designation column from the top and returns the first match, so of two tools with
  // the same name the upper one is found; -1 when there is none.
  static int Ligne(DlgOutil& d, const std::string& designation) {
    for (int r = 0; r < d.RsBiblio->rowCount(); ++r)
      if (d.RsBiblio->index(r, 0).data().toString().toStdString() == designation) return r;
    return -1;
  }
  // Selects the row, then loads the tool into the boxes as the dialog would. A failed ASSERT
  // leaves this helper but not the test that called it.
  static void Choisit(DlgOutil& d, const std::string& designation) {
    const int r = Ligne(d, designation);
    ASSERT_GE(r, 0) << designation;
    d.DataGrid1->selectRow(r);
    d.AfficheOutilBiblio();
  }
  // Text of the grid's current row, or an empty string when no row is current. Column 0 is the
  // designation and column 37 the record number.
  static std::string Courante(DlgOutil& d, int colonne = 0) {
    const int r = d.DataGrid1->currentIndex().row();
    return r < 0 ? "" : d.RsBiblio->index(r, colonne).data().toString().toStdString();
  }
  // Changes the target library and calls the click handler by hand, since setting the current item
  // is not a click. The name must be in the list: front() on an empty result is undefined.
  static void Cible(DlgOutil& d, const std::string& nom) {
    d.listBiblioD->setCurrentItem(d.listBiblioD->findItems(QString::fromStdString(nom), Qt::MatchExactly).front());
    d.listBiblioD_Click();
  }
  // Rows of a library file, read apart from the dialog.
  std::vector<std::vector<QVariant>> Fichier(const std::string& nom, const std::string& sql) {
    std::vector<std::vector<QVariant>> r;
    {
      // The inner block ends the life of db and q before removeDatabase, which Qt requires to
      // release a connection. The name "verif" keeps it apart from the connection of the dialog.
      auto db = QSqlDatabase::addDatabase("QSQLITE", "verif");
      db.setDatabaseName(QString::fromStdString((dir / "User/BiblioOutil" / (nom + ".mdb")).string()));
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
      while (q.next()) {
        r.emplace_back();
        for (int i = 0; i < q.record().count(); ++i) r.back().push_back(q.value(i));
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("verif");
    return r;
  }
  // The older layout: 58 columns, one FM/2T tool.
  void Ancienne() {
    std::ifstream f(fs::path(ARDEL_SOURCE_DIR) / "tools/bases/Fixture58.sql");
    std::stringstream ss;
    ss << f.rdbuf();
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
      db.setDatabaseName(QString::fromStdString((dir / "User/BiblioOutil/Ancienne.mdb").string()));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      const std::string sql = ss.str();
      // QSqlQuery runs one statement at a time on SQLite, so the script is cut in two: from CREATE
      // to the first ");" after it, those two characters included, and from INSERT to the end.
      const size_t debut = sql.find("CREATE"), fin = sql.find(");", debut), ins = sql.find("INSERT");
      ASSERT_TRUE(q.exec(QString::fromStdString(sql.substr(debut, fin + 2 - debut))));
      ASSERT_TRUE(q.exec(QString::fromStdString(sql.substr(ins))));
      db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
  }
  fs::path dir;
};

}  // namespace

TEST_F(Maintenance, SaveReplacesTheSelectedRecordAndKeepsTheSort) {
  // Created before the dialog, so message boxes are recorded instead of waiting for a user.
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Fraisage", 0);  // FM / 2T: seven tools
  ASSERT_EQ(d->RsBiblio->rowCount(), 7);
  d->DataGrid1_HeadClick(2);  // by diameter
  Choisit(*d, "Fraise 2 tailles Ø8");
  const long index = d->IndexBiblio;
  ASSERT_EQ(index, 3);
  d->Champ("tbDiam")->setText("30");  // now the largest: the sorted grid puts it last
  d->Champ("tbVc")->setText("150");
  d->Champ("tbAdaptateur1")->clear();
  d->Champ("tbTirette")->setText("DIN 69872");
  d->opAdapt[2]->setChecked(true);
  d->opAttache[1]->setChecked(true);
  Bouton(*d, "BibSave");
  EXPECT_EQ(rec.Count(), 0u);
  ASSERT_EQ(d->RsBiblio->rowCount(), 7);
  // Saving reads the grid again in the same order and finds the tool by its number: with diameter
  // 30 it is now at row 6, the last of seven.
  EXPECT_EQ(d->DataGrid1->currentIndex().row(), 6);
  EXPECT_EQ(Courante(*d, 37), "3");
  EXPECT_EQ(Courante(*d, 2), "30");
  EXPECT_EQ(d->IndexBiblio, 3);
  // Rows 0 to 5 must be in ascending order; the last row was checked just above.
  for (int r = 1; r < 6; ++r)
    EXPECT_LE(d->RsBiblio->index(r - 1, 2).data().toDouble(), d->RsBiblio->index(r, 2).data().toDouble());
  const auto f = Fichier("Fraisage", "SELECT Vc, Adaptateur1, Tirette, OptAdapt, OptAttache, COUNT(*) FROM Outils "
                                     "WHERE \"Index\" = 3");
  EXPECT_EQ(f[0][0].toDouble(), 150);
  // An emptied adapter box is stored as Null, not as an empty text.
  EXPECT_TRUE(f[0][1].isNull());
  EXPECT_EQ(f[0][2].toString(), "DIN 69872");
  EXPECT_EQ(f[0][3].toInt(), 2);
  EXPECT_EQ(f[0][4].toInt(), 1);
  // The total is unchanged, so the save replaced the record and did not add a second one.
  EXPECT_EQ(Fichier("Fraisage", "SELECT COUNT(*) FROM Outils")[0][0].toInt(), 67);
  // The record read back gives the options to the dialog.
  d->opAdapt[0]->setChecked(true);
  d->AfficheOutilBiblio();
  EXPECT_TRUE(d->opAdapt[2]->isChecked());
  EXPECT_TRUE(d->opAttache[1]->isChecked());
  // No designation: refused, nothing written.
  d->Champ("tbNomOutil")->clear();
  d->Champ("tbVc")->setText("999");
  Bouton(*d, "BibSave");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "ENREGISTREMENT IMPOSSIBLE\r\nNom de l'Outil non défini");
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
  // Still the value of the first save, not the 999 typed before the refusal.
  EXPECT_EQ(Fichier("Fraisage", "SELECT Vc FROM Outils WHERE \"Index\" = 3")[0][0].toDouble(), 150);
}

TEST_F(Maintenance, AddToAnotherLibraryOrToTheOneShown) {
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Fraisage", 0);
  Choisit(*d, "Fraise 2 tailles Ø10");
  // The target starts as the library shown, which is what makes saving possible.
  EXPECT_EQ(d->listBiblioD->currentItem()->text(), "Fraisage");
  EXPECT_TRUE(Actif(*d, "BibSave"));
  // Another target: save and delete off; the tool goes there with a message, the grid stays.
  Cible(*d, "Tournage");
  EXPECT_FALSE(Actif(*d, "BibSave"));
  EXPECT_FALSE(Actif(*d, "BibDel"));
  EXPECT_TRUE(Actif(*d, "BibCopy"));
  // Counted before the add because the shipped library may hold any number of tools.
  const int tournage = Fichier("Tournage", "SELECT COUNT(*) FROM Outils")[0][0].toInt();
  Bouton(*d, "BibCopy");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "L'outil Fraise 2 tailles Ø10\r\na été ajouté à la bibliothèque Tournage");
  EXPECT_EQ(rec.Last().Icon(), rt::vbInformation);
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(d->RsBiblio->rowCount(), 7);
  EXPECT_EQ(Courante(*d), "Fraise 2 tailles Ø10");
  const auto t = Fichier("Tournage", "SELECT \"Désignation\", Famille, SousFamille, BanqueCoupe, IndexBC, COUNT(*) "
                                     "FROM Outils WHERE \"Index\" = (SELECT MAX(\"Index\") FROM Outils)");
  EXPECT_EQ(t[0][0].toString(), "Fraise 2 tailles Ø10");
  EXPECT_EQ(t[0][1].toString(), "FM");
  EXPECT_EQ(t[0][2].toString(), "2T");
  // The cutting bank travels with the tool, although it was read from another library.
  EXPECT_EQ(t[0][3].toString(), "BC_Fraisage");
  EXPECT_EQ(Fichier("Tournage", "SELECT COUNT(*) FROM Outils")[0][0].toInt(), tournage + 1);
  // Back to the library shown: save and delete on again; the new tool is the last row, no message.
  Cible(*d, "Fraisage");
  EXPECT_TRUE(Actif(*d, "BibSave"));
  EXPECT_TRUE(Actif(*d, "BibDel"));
  d->Champ("tbNomOutil")->setText("Fraise 2 tailles Ø10 longue");
  Bouton(*d, "BibCopy");
  EXPECT_EQ(rec.Count(), 1u);
  ASSERT_EQ(d->RsBiblio->rowCount(), 8);
  EXPECT_EQ(d->DataGrid1->currentIndex().row(), 7);
  EXPECT_EQ(Courante(*d), "Fraise 2 tailles Ø10 longue");
  // Fraisage held 67 tools with 67 as highest number, so the new one is 68; the tool added to
  // Tournage took no number here.
  EXPECT_EQ(d->IndexBiblio, 68);
  EXPECT_EQ(Courante(*d, 37), "68");
  // Refusals: no designation; a target whose file has gone.
  d->Champ("tbNomOutil")->clear();
  Bouton(*d, "BibCopy");
  EXPECT_EQ(rec.Last().text, "AJOUT IMPOSSIBLE\r\nOutil non défini");
  d->Champ("tbNomOutil")->setText("Fraise");
  // Only the file goes: the name stays in the target list, so it can still be chosen and the add
  // itself has to notice.
  fs::remove(dir / "User/BiblioOutil/Tournage.mdb");
  Cible(*d, "Tournage");
  Bouton(*d, "BibCopy");
  EXPECT_EQ(rec.Last().text, "AJOUT D'UN NOUVEL OUTIL IMPOSSIBLE\r\nBibliothèque non trouvée");
  EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
  // One message for the add to Tournage and two refusals; the add to the library shown gave none.
  EXPECT_EQ(rec.Count(), 3u);
  EXPECT_EQ(Fichier("Fraisage", "SELECT COUNT(*) FROM Outils")[0][0].toInt(), 68);
}

// The older library is written before the dialog is created, so that it is in the list when
// Form_Load fills it.
TEST_F(Maintenance, OlderLayoutIsSavedAddedToAndEmptied) {
  Ancienne();
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Ancienne", 0);
  ASSERT_EQ(d->NomBiblio, "Ancienne");
  ASSERT_EQ(d->RsBiblio->rowCount(), 1);
  d->AfficheOutilBiblio();
  d->BanqueCoupe = "BC_Fraisage";  // no column for it: not written, no error
  d->Champ("tbVc")->setText("95");
  Bouton(*d, "BibSave");
  Bouton(*d, "BibCopy");
  EXPECT_EQ(rec.Count(), 0u);
  ASSERT_EQ(d->RsBiblio->rowCount(), 2);
  const auto f = Fichier("Ancienne", "SELECT Vc FROM Outils ORDER BY \"Index\"");
  EXPECT_EQ(f[0][0].toDouble(), 95);
  // The add takes the values from the boxes, so the second record has the 95 typed before the
  // save.
  EXPECT_EQ(f[1][0].toDouble(), 95);
  EXPECT_EQ(d->RsBiblio->record().count(), 58);
  // Deleting: No keeps the tool; Yes deletes the current one, the row after it becomes current.
  d->DataGrid1->selectRow(0);
  // The answer is queued before the button is pressed, because the question is asked and answered
  // inside that call.
  rec.Answer(rt::vbNo);
  Bouton(*d, "BibDel");
  EXPECT_EQ(rec.Last().text, "Etes-vous sûr de vouloir supprimer l'outil courant ?");
  EXPECT_EQ(rec.Last().Buttons(), rt::vbYesNo);
  EXPECT_EQ(rec.Last().Icon(), 0);
  EXPECT_EQ(d->RsBiblio->rowCount(), 2);
  rec.Answer(rt::vbYes);
  Bouton(*d, "BibDel");
  ASSERT_EQ(d->RsBiblio->rowCount(), 1);
  // Record 1 was deleted, so the remaining row is the one added above and its number does not
  // change.
  EXPECT_EQ(d->IndexBiblio, 2);
  EXPECT_TRUE(d->DataGrid1->isEnabled());
  // The last record: the grid is disabled and no tool is selected.
  rec.Answer(rt::vbYes);
  Bouton(*d, "BibDel");
  EXPECT_EQ(d->RsBiblio->rowCount(), 0);
  EXPECT_FALSE(d->DataGrid1->isEnabled());
  EXPECT_EQ(d->IndexBiblio, 0);
  EXPECT_EQ(Fichier("Ancienne", "SELECT COUNT(*) FROM Outils")[0][0].toInt(), 0);
  EXPECT_EQ(rec.Count(), 3u);
}

TEST_F(Maintenance, SortKeepsTheSelectedToolForThisQueryOnly) {
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Fraisage", 6);  // all the tools
  ASSERT_EQ(d->RsBiblio->rowCount(), 67);
  Choisit(*d, "Surfaceuse 45° Ø50");
  d->DataGrid1_HeadClick(2);
  EXPECT_EQ(Courante(*d), "Surfaceuse 45° Ø50");
  // The number identifies the tool across the sort, whatever row it moves to.
  EXPECT_EQ(d->IndexBiblio, 22);
  for (int r = 1; r < 67; ++r)
    EXPECT_LE(d->RsBiblio->index(r - 1, 2).data().toDouble(), d->RsBiblio->index(r, 2).data().toDouble()) << r;
  EXPECT_TRUE(d->RequeteBiblio.tri.empty());  // the order never stays in the criterion
  // A sort on the designation: still the same tool, now at its alphabetical place.
  d->DataGrid1_HeadClick(0);
  EXPECT_EQ(Courante(*d), "Surfaceuse 45° Ø50");
  EXPECT_EQ(d->RsBiblio->index(0, 0).data().toString(), "Alésoir Ø10 H7");
  // An add to the library shown reads it again unsorted.
  Bouton(*d, "BibCopy");
  ASSERT_EQ(d->RsBiblio->rowCount(), 68);
  // The first row is again the one the library shows without a sort, not the "Alésoir" that headed
  // the alphabetical order.
  EXPECT_EQ(d->RsBiblio->index(0, 0).data().toString(), "Fraise 2 tailles Ø4");
  EXPECT_EQ(Courante(*d, 37), "68");
  EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(Maintenance, NewLibraryFromThePrototype) {
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Fraisage", 0);
  std::deque<std::pair<bool, std::string>> reponses;
  std::vector<std::string> invites;
  // Takes the place of running the dialog: it notes the title, types the next queued name and
  // returns 1 for OK or 0 for Cancel. Each press that opens the box needs an answer queued first,
  // since front() on an empty queue is undefined.
  rt::ScopedModalRunner run([&](QDialog& q) {
    invites.push_back(q.windowTitle().toStdString());
    auto r = reponses.front();
    reponses.pop_front();
    q.findChild<QLineEdit*>("tbSaisie")->setText(QString::fromStdString(r.second));
    return r.first ? 1 : 0;
  });
  // Lists the whole tree, not just the library folder: from User/BiblioOutil, "../Evasion" would
  // land in User. Directory order is not fixed, so the list is sorted before it is compared.
  auto fichiers = [&] {
    std::vector<std::string> n;
    for (const auto& e : fs::recursive_directory_iterator(dir)) n.push_back(e.path().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  const auto avant = fichiers();
  // An empty reason means that nothing is said, as for Cancel or an emptied box. A single space is
  // not empty and is refused aloud, and "FRAISAGE" counts as the existing Fraisage because case is
  // ignored.
  struct Cas {
    bool ok;
    std::string nom, raison;
  } cas[] = {
      {false, "Atelier", ""},  // Cancel
      {true, "", ""},          // an emptied box
      {true, " ", "Nom de bibliothèque non définie"},
      {true, "FRAISAGE", "Cette bibliothèque existe déjà"},
      {true, "..\\..\\Evasion", "Le nom ne peut contenir le caractère \\"},
      {true, "../Evasion", "Le nom ne peut contenir le caractère /"},
      {true, "C:Evasion", "Le nom ne peut contenir le caractère :"},
      {true, "..", "Le nom ne peut contenir la suite .."},
      {true, "Tab\tulation", "Le nom ne peut contenir de caractère de contrôle"},
  };
  for (const auto& c : cas) {
    // Emptied for each case so that the count below is for this name alone.
    rec.Clear();
    reponses.push_back({c.ok, c.nom});
    Bouton(*d, "BibNew");
    if (c.raison.empty()) {
      EXPECT_EQ(rec.Count(), 0u) << c.nom;
    } else {
      ASSERT_EQ(rec.Count(), 1u) << c.nom;
      EXPECT_EQ(rec.Last().text, "IMPOSSIBLE DE CREER UNE NOUVELLE BIBLIOTHEQUE\r\n" + c.raison);
      EXPECT_EQ(rec.Last().title, "ARDEL SW");
      EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
    }
  }
  EXPECT_EQ(fichiers(), avant);
  EXPECT_EQ(d->listBiblio->count(), 2);
  EXPECT_EQ(invites.front(), "ARDEL SW - Création Bibliothèque");
  // A good name: the prototype's copy, listed in both lists and chosen as the target.
  rec.Clear();
  reponses.push_back({true, "Atelier"});
  Bouton(*d, "BibNew");
  EXPECT_EQ(rec.Count(), 0u);
  ASSERT_TRUE(fs::exists(dir / "User/BiblioOutil/Atelier.mdb"));
  EXPECT_EQ(fs::file_size(dir / "User/BiblioOutil/Atelier.mdb"), fs::file_size(dir / "VEKOutil/BiblioOutil.mdb"));
  EXPECT_EQ(d->listBiblio->item(2)->text(), "Atelier");
  EXPECT_EQ(d->listBiblioD->currentItem()->text(), "Atelier");
  // The library shown does not change while the target does, so the two differ and saving is off.
  EXPECT_EQ(d->listBiblio->currentItem()->text(), "Fraisage");
  EXPECT_FALSE(Actif(*d, "BibSave"));
  // Saves a picture of the library tab when the variable names a folder, then returns to the tool
  // tab so the rest of the test runs the same either way.
  if (const char* dossier = std::getenv("VEKOUTIL_PNG")) {
    d->resize(900, 720);
    d->SSTab1->setCurrentIndex(0);
    d->show();
    d->grab().save(QString(dossier) + "/bibliotheque.png");
    d->SSTab1->setCurrentIndex(1);
  }
  // The new library takes a tool.
  Choisit(*d, "Fraise 2 tailles Ø6");
  Bouton(*d, "BibCopy");
  EXPECT_EQ(rec.Last().text, "L'outil Fraise 2 tailles Ø6\r\na été ajouté à la bibliothèque Atelier");
  EXPECT_EQ(Fichier("Atelier", "SELECT \"Index\", \"Désignation\" FROM Outils")[0][1].toString(), "Fraise 2 tailles Ø6");
  // Without the prototype: refused before the name is asked.
  fs::remove(dir / "VEKOutil/BiblioOutil.mdb");
  const size_t n = invites.size();
  Bouton(*d, "BibNew");
  // No new title was noted, so the name box never opened; no answer is queued for this press
  // either.
  EXPECT_EQ(invites.size(), n);
  EXPECT_EQ(rec.Last().text,
            "IMPOSSIBLE DE CREER UNE NOUVELLE BIBLIOTHEQUE\r\nLa bibliothèque prototype 'BiblioOutil.mdb' n'est pas trouvée");
}

TEST_F(Maintenance, ABoxHoldingZeroEmptiesOnFocus) {
  auto d = Dialogue("Fraisage", 0);
  // A box holding exactly "0" is emptied in tbApMaxi, tbJaugeZ2 and tbRayPlaq, but tbK keeps it.
  // In the other two boxes "0.0" and " 0" stay as typed.
  struct Cas {
    const char* boite;
    const char* texte;
    const char* apres;
  } cas[] = {{"tbApMaxi", "0", ""},   {"tbJaugeZ2", "0", ""},   {"tbT", "0.0", "0.0"},
             {"tbLongOutil", " 0", " 0"}, {"tbK", "0", "0"}, {"tbRayPlaq", "0", ""}};
  for (const auto& c : cas) {
    QLineEdit* e = d->Champ(c.boite);
    e->setText(c.texte);
    // The focus event is sent straight to the box, so the test needs neither a visible window nor
    // real keyboard focus.
    QFocusEvent f(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &f);
    EXPECT_EQ(e->text().toStdString(), c.apres) << c.boite;
  }
}
