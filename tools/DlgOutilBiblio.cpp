// The tool dialog's library maintenance (Toolbar1, the target library, sorting the grid) and
// its query button. The grid is a snapshot of its query: every write goes to the file through
// its own connection and transaction, then the grid is read again.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/sqlite_check.h"
#include "runtime/textfile.h"
#include "tools/BiblioOutil.h"
#include "tools/DlgOutil.h"
#include "tools/DlgRequete.h"
#include "tools/Piege.h"

using vekoutil::Piege;

namespace {

std::string S(const QString& q) { return q.toStdString(); }

std::string CheminBiblio(const std::string& nom) { return corvane::DirInstall + "User\\BiblioOutil\\" + nom + ".mdb"; }
std::string CheminPrototype() { return corvane::DirInstall + "VekOutil\\BiblioOutil.mdb"; }

// ChargementGrille for the length of a command, put back whatever happens.
struct Chargement {
  bool& drapeau;
  bool avant;
  explicit Chargement(bool& d) : drapeau(d), avant(d) { drapeau = true; }
  ~Chargement() { drapeau = avant; }
};

// The input box: a prompt, a title, a default text. "" when cancelled.
class SaisieTexte : public QDialog {
public:
  SaisieTexte(QWidget* parent, const QString& invite, const QString& titre, const QString& defaut) : QDialog(parent) {
    setObjectName("InputBox");
    setWindowTitle(titre);
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(invite, this);
    l->setObjectName("tInvite");
    v->addWidget(l);
    texte = new QLineEdit(defaut, this);
    texte->setObjectName("tbSaisie");
    v->addWidget(texte);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    h->addStretch();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("bOK");
    auto* annuler = new QPushButton("Annuler", this);
    annuler->setObjectName("bCancel");
    h->addWidget(ok);
    h->addWidget(annuler);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  }
  QLineEdit* texte;
};

void BoutonsBiblio(QToolBar* barre, bool actifs) {
  for (const char* c : {"BibSave", "BibDel"})
    if (auto* a = barre->findChild<QAction*>(c)) a->setEnabled(actifs);
}

}  // namespace

vekoutil::ContenuDialogue DlgOutil::Contenu() const {
  vekoutil::ContenuDialogue c;
  for (const auto& [nom, e] : champs) c.textes[nom] = S(e->text());
  c.Tourelle = Tourelle;
  c.CodeTour = CodeTour;
  c.VcConstante = VcConstante;
  c.ArrosageCour = ArrosageCour;
  c.SensRotCour = SensRotCour;
  c.OutilTournantCour = OutilTournantCour;
  c.OptAdapt = opAdapt[2]->isChecked() ? 2 : opAdapt[1]->isChecked() ? 1 : 0;
  c.OptAttache = opAttache[2]->isChecked() ? 2 : opAttache[1]->isChecked() ? 1 : 0;
  c.FamilleCour = FamilleCour;
  c.SousFamilleCour = SousFamilleCour;
  c.NomBiblio = NomBiblio;
  c.BanqueCoupe = BanqueCoupe;
  c.IndexBC = S(tBCindex->text());
  return c;
}

std::vector<vekoutil::ValeurColonne> DlgOutil::LectureOutilCourant() {
  // Empty after a failure, reported here: the caller then stores nothing.
  std::vector<vekoutil::ValeurColonne> v;
  Piege("lecture de l'outil courant", [&] { v = vekoutil::EnregistrementOutil(Contenu()); });
  return v;
}

void DlgOutil::RelitBiblio(long long index, int ligne) {
  // The grid read again in its order (a sort holds while its query is the grid's).
  const bool trie = !sqlTri_.empty() && S(RsBiblio->query().lastQuery()) == sqlTri_;
  const auto critere = RequeteBiblio;
  if (trie) RequeteBiblio.tri = triBiblio_;
  OuvrirBiblio();
  RequeteBiblio = critere;
  const int n = RsBiblio->rowCount();
  DataGrid1->setEnabled(n > 0);
  if (n == 0) {
    IndexBiblio = 0;
    return;
  }
  int r = -1;
  for (int i = 0; i < n && index > 0; ++i)
    if (RsBiblio->record(i).value(vekoutil::kNomIndex).toLongLong() == index) r = i;
  if (r < 0) r = std::clamp(ligne, 0, n - 1);
  DataGrid1->selectRow(r);
  DataGrid1->scrollTo(RsBiblio->index(r, 0));
  IndexBiblio = RsBiblio->record(r).value(vekoutil::kNomIndex).toLongLong();
}

void DlgOutil::ModifieEnregistrement() {
  Piege("Modification de l'enregistrement courant", [&] {
    if (FamilleCour.empty() || SousFamilleCour.empty() || Champ("tbNomOutil")->text().isEmpty()) {
      rt::MsgBox("ENREGISTREMENT IMPOSSIBLE\r\nNom de l'Outil non défini", rt::vbExclamation, "ARDEL SW");
      return;
    }
    const int ligne = DataGrid1->currentIndex().row();
    if (ligne < 0 || ligne >= RsBiblio->rowCount()) rt::Raise(3021, "Aucun enregistrement en cours.");
    const long long index = RsBiblio->record(ligne).value(vekoutil::kNomIndex).toLongLong();
    const auto valeurs = LectureOutilCourant();
    if (valeurs.empty()) return;
    if (!vekoutil::NomSansChemin(NomBiblio)) rt::Raise(rt::errBadFileName);
    Chargement c(ChargementGrille);
    vekoutil::ModifieOutil(CheminBiblio(NomBiblio), index, valeurs);
    RelitBiblio(index, ligne);
    DataGrid1->setFocus();
  });
}

void DlgOutil::AjouteEnregistrement() {
  Piege("Ajout d'un nouvel enregistrement", [&] {
    if (FamilleCour.empty() || SousFamilleCour.empty() || Champ("tbNomOutil")->text().isEmpty()) {
      rt::MsgBox("AJOUT IMPOSSIBLE\r\nOutil non défini", rt::vbExclamation, "ARDEL SW");
      return;
    }
    const std::string cible = listBiblioD->currentItem() ? S(listBiblioD->currentItem()->text()) : "";
    const std::string chemin = CheminBiblio(cible);
    if (cible.empty() || !vekoutil::NomSansChemin(cible) || corvane::FichierExiste(chemin, 0) != 1) {
      rt::MsgBox("AJOUT D'UN NOUVEL OUTIL IMPOSSIBLE\r\nBibliothèque non trouvée", rt::vbExclamation, "ARDEL SW");
      return;
    }
    const auto valeurs = LectureOutilCourant();
    if (valeurs.empty()) return;
    vekoutil::AjouteOutil(chemin, valeurs);
    const std::string montre = listBiblio->currentItem() ? S(listBiblio->currentItem()->text()) : "";
    if (cible != montre) {
      rt::MsgBox("L'outil " + S(Champ("tbNomOutil")->text()) + "\r\na été ajouté à la bibliothèque " + cible,
                 rt::vbInformation, "ARDEL SW");
      return;
    }
    // The library shown: read again in its own order, the new tool on the last row.
    Chargement c(ChargementGrille);
    sqlTri_.clear();
    OuvrirBiblio();
    const int n = RsBiblio->rowCount();
    DataGrid1->setEnabled(n > 0);
    if (n == 0) return;
    DataGrid1->selectRow(n - 1);
    DataGrid1->scrollTo(RsBiblio->index(n - 1, 0));
    IndexBiblio = RsBiblio->record(n - 1).value(vekoutil::kNomIndex).toLongLong();
  });
}

void DlgOutil::SupprimeEnregistrement() {
  Piege("Suppression de l'enregistrement courant", [&] {
    if (rt::MsgBox("Etes-vous sûr de vouloir supprimer l'outil courant ?", rt::vbYesNo, "ARDEL SW") != rt::vbYes)
      return;
    Chargement c(ChargementGrille);
    const int ligne = DataGrid1->currentIndex().row();
    if (ligne < 0 || ligne >= RsBiblio->rowCount()) rt::Raise(3021, "Aucun enregistrement en cours.");
    if (!vekoutil::NomSansChemin(NomBiblio)) rt::Raise(rt::errBadFileName);
    vekoutil::SupprimeOutil(CheminBiblio(NomBiblio),
                            RsBiblio->record(ligne).value(vekoutil::kNomIndex).toLongLong());
    // The row that followed the deleted one becomes current (the one before, at the end).
    RelitBiblio(0, ligne);
    if (RsBiblio->rowCount() == 0) return;
    AfficheOutilBiblio();
  });
}

void DlgOutil::DataGrid1_HeadClick(int colonne) {
  Piege("Classement des outils", [&] {
    if (colonne < 0 || colonne >= RsBiblio->record().count()) return;
    const int ligne = DataGrid1->currentIndex().row();
    const long long garde = ligne >= 0 && ligne < RsBiblio->rowCount()
                                ? RsBiblio->record(ligne).value(vekoutil::kNomIndex).toLongLong()
                                : 0;
    // The column's own name, as the table holds it; the order holds for this query only.
    const std::string nom = S(RsBiblio->record().fieldName(colonne));
    Chargement c(ChargementGrille);
    const auto critere = RequeteBiblio;
    RequeteBiblio.tri = nom;
    OuvrirBiblio();
    RequeteBiblio = critere;
    const std::string sql = S(RsBiblio->query().lastQuery());
    if (sql.find("ORDER BY \"" + nom + "\"") == std::string::npos) {
      IndexBiblio = garde;  // not sorted (reported by the opening): the grid is as it was
      return;
    }
    triBiblio_ = nom;
    sqlTri_ = sql;
    const int n = RsBiblio->rowCount();
    DataGrid1->setEnabled(n > 0);
    for (int r = 0; r < n; ++r) {
      if (RsBiblio->record(r).value(vekoutil::kNomIndex).toLongLong() != garde) continue;
      DataGrid1->selectRow(r);
      DataGrid1->scrollTo(RsBiblio->index(r, 0));
      IndexBiblio = garde;
      DataGrid1->setFocus();
      return;
    }
    // Not found: the walk ends past the last record, with no current row.
    DataGrid1->clearSelection();
    DataGrid1->setCurrentIndex(QModelIndex());
  });
}

void DlgOutil::CreeBibliotheque() {
  Piege("Création d'une nouvelle bibliothèque outil", [&] {
    const std::string prototype = CheminPrototype();
    std::string raison;
    if (corvane::FichierExiste(prototype, 0) != 1) {
      raison = "La bibliothèque prototype 'BiblioOutil.mdb' n'est pas trouvée";
    } else {
      SaisieTexte boite(this, "Nom de la nouvelle bibliothèque", QString::fromUtf8("ARDEL SW - Création Bibliothèque"), " ");
      const std::string nom = rt::RunModal(boite) == 1 ? S(boite.texte->text()) : "";
      if (nom.empty()) return;
      const std::string chemin = CheminBiblio(nom);
      if (nom == " ")
        raison = "Nom de bibliothèque non définie";
      else if (!(raison = vekoutil::RefusNomBibliotheque(nom)).empty())
        ;
      else if (corvane::FichierExiste(chemin, 0) == 1)  // names are matched without case
        raison = "Cette bibliothèque existe déjà";
      if (raison.empty()) {
        vekoutil::CopieBibliotheque(prototype, chemin);
        const QString n = QString::fromStdString(nom);
        listBiblio->addItem(n);
        listBiblioD->addItem(n);
        const auto trouves = listBiblioD->findItems(n, Qt::MatchExactly);
        if (!trouves.isEmpty()) listBiblioD->setCurrentItem(trouves.front());
        listBiblioD_Click();
        return;
      }
    }
    rt::MsgBox("IMPOSSIBLE DE CREER UNE NOUVELLE BIBLIOTHEQUE\r\n" + raison, rt::vbExclamation, "ARDEL SW");
  });
}

void DlgOutil::listBiblioD_Click() {
  Piege("Choix de la bibliothèque outil", [&] {
    BoutonsBiblio(Toolbar1, listBiblioD->currentRow() == listBiblio->currentRow());
  });
}

void DlgOutil::bRequete_Click() {
  Piege("Appel du dialogue de requête", [&] {
    const auto garde = RequeteBiblio;
    SauterActivation = true;
    SdlgRequete d(this);
    // Closed by its title bar: nothing is to change, as with Cancel.
    if (rt::RunModal(d) != 1 && d.Requete.empty()) d.Requete = "Cancel";
    if (d.Requete == "Cancel") {
      RequeteBiblio = garde;
      return;
    }
    RequeteBiblio = d.Critere;
    sqlTri_.clear();
    OuvrirBiblio();
    DataGrid1->setEnabled(RsBiblio->rowCount() > 0);
    if (RsBiblio->rowCount() > 0) AfficheOutilBiblio();
  });
}

namespace {

void FonctionMinuscule(sqlite3_context* ctx, int, sqlite3_value** v) {
  const unsigned char* t = sqlite3_value_text(v[0]);
  if (!t) {
    sqlite3_result_null(ctx);
    return;
  }
  const std::string r = vekoutil::Minuscules(reinterpret_cast<const char*>(t));
  sqlite3_result_text(ctx, r.c_str(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

// A connection of its own for each opening; the previous one closes once the new query holds.
std::string NouvelleConnexion() {
  static std::atomic<int> compteur{0};
  return "vekoutil_biblio_" + std::to_string(++compteur);
}

}  // namespace

void DlgOutil::LieGrille() {
  QItemSelectionModel* ancienne = DataGrid1->selectionModel();
  DataGrid1->setModel(RsBiblio);
  if (ancienne && ancienne != DataGrid1->selectionModel()) ancienne->deleteLater();
  // A change of the current cell, by mouse or keyboard, shows the tool of its row.
  connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&, const QModelIndex&) { DataGrid1_RowColChange(); });
}

void DlgOutil::FermeConnexion() {
  // A fresh, empty model: the old one's query must not outlive its connection.
  auto* ancien = RsBiblio;
  RsBiblio = new QSqlQueryModel(this);
  LieGrille();
  delete ancien;
  if (connexion_.empty()) return;
  QSqlDatabase::database(QString::fromStdString(connexion_), false).close();
  QSqlDatabase::removeDatabase(QString::fromStdString(connexion_));
  connexion_.clear();
}

void DlgOutil::listBiblio_Click() {
  if (ChargementGrille) return;
  Piege("Choix de la bibliothèque outil", [&] {
    const int ligne = listBiblio->currentRow();
    if (ligne < 0) return;
    NomBiblio = S(listBiblio->item(ligne)->text());
    if (ligne < listBiblioD->count()) listBiblioD->setCurrentRow(ligne);
    BoutonsBiblio(Toolbar1, true);
    const bool present = vekoutil::NomSansChemin(NomBiblio) && corvane::FichierExiste(CheminBiblio(NomBiblio), 0) == 1;
    if (!present) {
      rt::MsgBox("Bibliothèque outil non trouvée", rt::vbExclamation, "ARDEL SW");
      if (corvane::FichierExiste(CheminPrototype(), 0) != 1) {
        // Nothing to show for this name: no record of the previous library stays on show
        // under it, and the next visit of the tool tab clears the fields.
        FermeConnexion();
        DataGrid1->setEnabled(false);
        DataGrid1->setVisible(false);
        IndexBiblio = 0;
        RelireBiblio = true;
        return;
      }
    }
    DataGrid1->setVisible(true);
    if (TousOutils) {
      FamilleCour = "BP";
      SousFamilleCour.clear();
      CodeTour = 0;
      GereBoutonsImages();
    }
    RelireBiblio = true;
    BCEnAttente = true;
    RequeteBiblio = {};
  });
}

void DlgOutil::DataGrid1_RowColChange() {
  if (ChargementGrille) return;
  Piege("Sélection d'un nouvel outil", [&] {
    const int ligne = DataGrid1->currentIndex().isValid() ? DataGrid1->currentIndex().row() : -1;
    if (ligne < 0 || ligne >= RsBiblio->rowCount()) {
      IndexBiblio = 0;
      return;
    }
    bool ok = false;
    const long long index = RsBiblio->record(ligne).value(vekoutil::kNomIndex).toLongLong(&ok);
    if (!ok) rt::Raise(rt::errTypeMismatch);
    // The tool already shown: nothing to do, unless it is the only one.
    if (index == IndexBiblio && RsBiblio->rowCount() > 1) return;
    IndexBiblio = static_cast<long>(index);
    AfficheOutilBiblio();
  });
}

namespace {

// Columns 0 to 5 of the grid: width in twips and whether the family shows them.
void DisposeGrille(QTableView& grille, int colonnes, const std::string& famille) {
  const bool tour = famille == "TI" || famille == "TE";
  const int largeurs[6] = {3720, 2880, 990, 990, 990, 990};
  const bool visibles[6] = {true, true, !tour, !tour, tour || famille == "BP", tour || famille == "BP"};
  for (int c = 0; c < colonnes; ++c) {
    if (c < 6) {
      grille.setColumnWidth(c, largeurs[c] / 15);
      grille.setColumnHidden(c, !visibles[c]);
    } else {
      grille.setColumnHidden(c, true);
    }
  }
}

}  // namespace

void DlgOutil::OuvrirBiblio() {
  // The grid's own events are ignored while it is bound; put back as it was whatever happens.
  const bool chargement = ChargementGrille;
  ChargementGrille = true;
  int etape = 1;
  std::string nom;
  try {
    IndexBiblio = 0;
    // A name leaving its folder opens nothing; an empty one (no library chosen yet) names no
    // file, so the prototype is shown below.
    if (!vekoutil::NomSansChemin(NomBiblio)) {
      FermeConnexion();
      DataGrid1->setEnabled(false);
      ChargementGrille = chargement;
      return;
    }
    // A user library that is not there is read from the prototype (reported at its choice).
    std::string chemin = CheminBiblio(NomBiblio);
    if (corvane::FichierExiste(chemin, 0) != 1) chemin = CheminPrototype();
    const auto natif = rt::NativePath(chemin);
    etape = 2;
    nom = NouvelleConnexion();
    auto db = QSqlDatabase::addDatabase("QSQLITE", QString::fromStdString(nom));
    etape = 4;
    if (!rt::FileExists(natif)) rt::Raise(rt::errFileNotFound);
    db.setDatabaseName(QString::fromStdString(natif.string()));
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) rt::Raise(rt::errPathFileAccess, S(db.lastError().text()));
    QVariant h = db.driver()->handle();
    const std::string fichier = natif.filename().string();
    sqlite3* base = nullptr;
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
      base = *static_cast<sqlite3**>(h.data());
      if (base)
        sqlite3_create_function(base, "vek_minuscule", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                FonctionMinuscule, nullptr, nullptr);
    }
    etape = 6;
    // A library cut short would list blank tools: refused whole, naming the file.
    if (base)
      if (const std::string faute = rt::SqliteQuickCheck(base); !faute.empty())
        rt::Raise(rt::errTypeMismatch, fichier + " : bibliothèque endommagée (" + faute + ")");
    // The table's columns, in order: a sort names one of them.
    std::vector<std::string> noms;
    {
      QSqlQuery t(db);
      if (!t.exec("PRAGMA table_info(\"Outils\")"))
        rt::Raise(rt::errTypeMismatch, fichier + " : table Outils : " + S(t.lastError().text()));
      while (t.next()) noms.push_back(S(t.value(1).toString()));
    }
    if (noms.empty()) rt::Raise(rt::errTypeMismatch, natif.filename().string() + " : table Outils absente");
    // The grid is read by position: a table whose columns stand in another order is refused.
    if (static_cast<int>(noms.size()) >= vekoutil::kColonnesAnciennes) vekoutil::VerifieColonnes(noms, fichier);
    std::vector<vekoutil::ValeurLiee> valeurs;
    const std::string sql =
        vekoutil::SqlBiblio(FamilleCour, SousFamilleCour, TousOutils, RequeteBiblio, valeurs, noms);
    QSqlQuery q(db);
    if (!q.prepare(QString::fromStdString(sql)))
      rt::Raise(rt::errTypeMismatch, fichier + " : table Outils : " + S(q.lastError().text()));
    for (const auto& v : valeurs) q.addBindValue(v.texte ? QVariant(QString::fromStdString(v.s)) : QVariant(v.d));
    etape = 8;
    if (!q.exec()) rt::Raise(rt::errTypeMismatch, fichier + " : table Outils : " + S(q.lastError().text()));
    etape = 9;
    const std::string ancienne = connexion_;
    RsBiblio->setQuery(std::move(q));
    while (RsBiblio->canFetchMore()) RsBiblio->fetchMore();
    connexion_ = nom;
    nom.clear();
    if (!ancienne.empty()) QSqlDatabase::removeDatabase(QString::fromStdString(ancienne));
    etape = 11;
    const int n = RsBiblio->rowCount();
    DataGrid1->setEnabled(n > 0);
    if (n > 0) {
      DataGrid1->selectRow(0);
      if (!SelMultiple) {
        DataGrid1->setFocus();
        IndexBiblio = static_cast<long>(RsBiblio->record(0).value(vekoutil::kNomIndex).toLongLong());
      }
    }
    ChargementGrille = chargement;
    // The query stays at hand while a criterion is in force, to be changed.
    etape = 12;
    if (bRequete) bRequete->setEnabled(n > 0 || !RequeteBiblio.Vide());
    etape = 13;
    DisposeGrille(*DataGrid1, RsBiblio->columnCount(), FamilleCour);
  } catch (const std::exception& e) {
    ChargementGrille = chargement;
    // The grid and the library name agree after a failure: no record of the library shown
    // before stays on show (and could be written) under the new name.
    FermeConnexion();
    DataGrid1->setEnabled(false);
    IndexBiblio = 0;
    if (bRequete) bRequete->setEnabled(!RequeteBiblio.Vide());
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Affichage de la base de données outil - Erreur=" + std::to_string(etape),
                 r ? r->Description : std::string(e.what()));
  }
  if (!nom.empty() && QSqlDatabase::contains(QString::fromStdString(nom))) {
    QSqlDatabase::database(QString::fromStdString(nom), false).close();
    QSqlDatabase::removeDatabase(QString::fromStdString(nom));
  }
}
