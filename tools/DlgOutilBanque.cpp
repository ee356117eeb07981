// The tool dialog's cutting-data bank tab: the query for the tool on screen, the grid over its
// result, the min / proposed / max values of the current row, the proposal boxes and their
// acceptance into the tool's cutting fields.
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <atomic>
#include <functional>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "tools/BanqueCoupe.h"
#include "tools/DlgOutil.h"

namespace {

std::string S(const QString& q) { return q.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Fn(double v) { return Q(corvane::FormatNombre(v)); }

// A click on a label.
class FiltreClic : public QObject {
public:
  // The parent owns the filter. ConstruitBanque() passes the dialog, so the filters and the `this`
  // captured in their callbacks end together.
  FiltreClic(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The callback runs on the release of any mouse button. Returning false lets the label go on
    // handling the event itself.
    if (e->type() == QEvent::MouseButtonRelease) f_();
    return false;
  }

private:
  std::function<void()> f_;
};

// Takes a widget out of whatever layout of its parent holds it.
bool RetireDuLayout(QLayout* l, QWidget* w) {
  // The null test also ends the recursion: itemAt(i)->layout() is null for an item that holds a
  // widget or a spacer, so only nested layouts are searched.
  if (!l) return false;
  if (l->indexOf(w) >= 0) {
    l->removeWidget(w);
    return true;
  }
  for (int i = 0; i < l->count(); ++i)
    if (RetireDuLayout(l->itemAt(i)->layout(), w)) return true;
  return false;
}

// Names are unique within the process ("vekoutil_banque_1", then "_2"). Qt replaces a connection
// when its name is added again, and OuvreBanque() needs the previous one alive while the new query
// runs.
std::string NouvelleConnexion() {
  static std::atomic<int> compteur{0};
  return "vekoutil_banque_" + std::to_string(++compteur);
}

// A cell read as a number; an empty cell reads 0.
double Valeur(const QSqlRecord& r, int c) { return r.isNull(c) ? 0.0 : r.value(c).toDouble(); }

constexpr int kTwips = 15;

}  // namespace

// Expects the tabs, the option buttons and tBCindex to exist already. The old page of tab 3
// becomes the first item of a new page, which takes its place at the same index, so code that
// addresses tab 3 by number still reaches the bank.
void DlgOutil::ConstruitBanque() {
  // Tab 3 keeps its frames on top; the grid, the value table and the proposals go below.
  QWidget* cadres = SSTab1->widget(3);
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  // Removing and inserting a tab can change the current one. With the signals blocked, no slot
  // sees the intermediate state where tab 3 is missing.
  SSTab1->blockSignals(true);
  // removeTab() does not delete the page, so the frames and their buttons survive and can be given
  // to the new layout.
  SSTab1->removeTab(3);
  v->addWidget(cadres);
  cadres->setVisible(true);  // the tab widget hid the page it gave back
  SSTab1->insertTab(3, page, "BANQUE DE COUPE");
  SSTab1->blockSignals(false);

  DataGridBC = new QTableView(page);
  DataGridBC->setObjectName("DataGridBC");
  DataGridBC->setSelectionBehavior(QAbstractItemView::SelectRows);
  DataGridBC->setSelectionMode(QAbstractItemView::SingleSelection);
  DataGridBC->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataGridBC->setMinimumHeight(140);
  v->addWidget(DataGridBC);
  // Takes the grid's place when a query returns no row; AffBC() shows one and hides the other.
  tBCvide = new QLabel(page);
  tBCvide->setObjectName("tBCvide");
  tBCvide->setVisible(false);
  v->addWidget(tBCvide);

  auto* bas = new QHBoxLayout;
  v->addLayout(bas);
  auto* table = new QGroupBox(QString::fromUtf8("Conditions de coupe"), page);
  bas->addWidget(table);
  auto* g = new QGridLayout(table);
  auto etiquette = [&](const QString& nom, const QString& texte, const char* tip) {
    auto* l = new QLabel(texte, table);
    l->setObjectName(nom);
    if (tip) l->setToolTip(QString::fromUtf8(tip));
    l->setMinimumWidth(60);
    return l;
  };
  g->addWidget(new QLabel("mini", table), 0, 1);
  g->addWidget(new QLabel(QString::fromUtf8("recommandée"), table), 0, 2);
  g->addWidget(new QLabel("maxi", table), 0, 3);
  g->addWidget(new QLabel(QString::fromUtf8("sélection"), table), 0, 4);
  g->addWidget(etiquette("tBCf", "f", "Avance en mm/tr ou mm/dent"), 1, 0);
  g->addWidget(etiquette("tBCvc", "Vc", "Vitesse de coupe en m/min"), 2, 0);
  g->addWidget(etiquette("tBCapmax", "ap", "Profondeur de passe maxi en mm"), 3, 0);
  const char* tipsMin[2] = {"Avance mini en mm/tr ou mm/dent", "Vitesse de coupe pour l'avance mini en m/min"};
  const char* tipsMax[2] = {"Avance maxi en mm/tr ou mm/dent", "Vitesse de coupe pour l'avance maxi en m/min"};
  const char* tipsChoix[2] = {"Avance recommandée en mm/tr ou mm/dent", "Vitesse de coupe recommandée en m/min"};
  const char* tipsAp[3] = {"Profondeur de passe mini en mm", "Profondeur de passe recommandée en mm",
                           "Profondeur de passe maxi en mm"};
  // Index 0 is the feed and index 1 the cutting speed, on grid rows 1 and 2. CopieColonne() relies
  // on this order.
  for (int i = 0; i < 2; ++i) {
    tBCmin[i] = etiquette(QString("tBCmin_%1").arg(i), "", tipsMin[i]);
    tBCchoix[i] = etiquette(QString("tBCchoix_%1").arg(i), "", tipsChoix[i]);
    tBCmax[i] = etiquette(QString("tBCmax_%1").arg(i), "", tipsMax[i]);
    g->addWidget(tBCmin[i], 1 + i, 1);
    g->addWidget(tBCchoix[i], 1 + i, 2);
    g->addWidget(tBCmax[i], 1 + i, 3);
    tBCmin[i]->installEventFilter(new FiltreClic(this, [this, i] { tBCmin_Click(i); }));
    tBCchoix[i]->installEventFilter(new FiltreClic(this, [this, i] { tBCchoix_Click(i); }));
    tBCmax[i]->installEventFilter(new FiltreClic(this, [this, i] { tBCmax_Click(i); }));
  }
  // The depth row runs across instead: tBCap 0, 1 and 2 are min, recommended and max, in columns 1
  // to 3.
  for (int i = 0; i < 3; ++i) {
    tBCap[i] = etiquette(QString("tBCap_%1").arg(i), "", tipsAp[i]);
    g->addWidget(tBCap[i], 3, 1 + i);
    tBCap[i]->installEventFilter(new FiltreClic(this, [this, i] { tBCap_Click(i); }));
  }
  auto proposition = [&](const char* nom, const char* tip, int ligne) {
    auto* e = new QLineEdit(table);
    e->setObjectName(nom);
    e->setToolTip(QString::fromUtf8(tip));
    e->setFixedWidth(70);
    // Registered under its object name in the map that Contenu() walks, so the text of these boxes
    // is part of the dialog content it gathers.
    champs[nom] = e;
    g->addWidget(e, ligne, 4);
    return e;
  };
  tbBCf = proposition("tbBCf", "Avance sélectionnée en mm/tr ou mm/dent", 1);
  tbBCVc = proposition("tbBCVc", "Vitesse de coupe sélectionnée en m/min", 2);
  tbBCap = proposition("tbBCap", "Profondeur de passe maxi sélectionnée en mm", 3);
  g->setRowStretch(4, 1);
  auto* droite = new QVBoxLayout;
  bas->addLayout(droite);
  bBCaccept = new QPushButton("Accepter", page);
  bBCaccept->setObjectName("bBCaccept");
  bBCaccept->setToolTip(QString::fromUtf8("Accepte les valeurs conditions de coupe sélectionnées"));
  connect(bBCaccept, &QPushButton::clicked, this, [this] { bBCaccept_Click(); });
  droite->addWidget(bBCaccept);
  tBCTvie = new QLabel(page);
  tBCTvie->setObjectName("tBCTvie");
  droite->addWidget(tBCTvie);
  // The index of the row in use belongs to this tab.
  if (tBCindex->parentWidget()) RetireDuLayout(tBCindex->parentWidget()->layout(), tBCindex);
  tBCindex->setParent(page);
  droite->addWidget(tBCindex);
  droite->addStretch();

  // Option clicks query the bank, except while the dialog sets them itself.
  for (int i = 0; i < 3; ++i) {
    // A change of option toggles two buttons, one off and one on. Testing `on` gives one query per
    // change instead of two.
    connect(opBCEF[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on && !InitOptions) AffBC();
    });
    connect(opBCcond[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on && !InitOptions) AffBC();
    });
  }
}

// The order matters: the view lets go of the model, the model is deleted with its query, and only
// then is the connection removed, because Qt requires that no query still uses it. With nothing
// open this does nothing, so error paths can call it at any point.
void DlgOutil::FermeBanque() {
  if (DataGridBC) {
    // setModel() gives the view a new selection model and does not delete the old one, which would
    // otherwise pile up with each query.
    QItemSelectionModel* selection = DataGridBC->selectionModel();
    DataGridBC->setModel(nullptr);
    if (selection && selection != DataGridBC->selectionModel()) selection->deleteLater();
  }
  delete RsBanque;
  RsBanque = nullptr;
  if (!cnxBanque_.empty()) {
    // The `false` keeps database() from reopening the connection just to close it. The temporary
    // handle is gone by the end of the statement, as removeDatabase() needs.
    QSqlDatabase::database(Q(cnxBanque_), false).close();
    QSqlDatabase::removeDatabase(Q(cnxBanque_));
    cnxBanque_.clear();
  }
}

// Opens the bank, runs the query and binds the grid to its result. False when there is no bank
// file (the grid is hidden, the previous result kept); a failure raises.
bool DlgOutil::OuvreBanque(const std::string& sql, const std::vector<vekoutil::ValeurLiee>& valeurs, bool affiche) {
  const std::string chemin = vekoutil::CheminBanque(corvane::DirInstall, BanqueCoupe);
  if (chemin.empty()) {
    DataGridBC->setVisible(false);
    return false;
  }
  if (affiche) DataGridBC->setVisible(true);
  const std::string nom = NouvelleConnexion();
  // Closes the new connection if anything below raises. It is declared before `garde`, so it is
  // destroyed after it: the model and its query go first, then the connection. Once the result is
  // adopted, the name is cleared and the destructor does nothing.
  struct Nettoie {
    std::string nom;
    ~Nettoie() {
      if (nom.empty()) return;
      QSqlDatabase::database(QString::fromStdString(nom), false).close();
      QSqlDatabase::removeDatabase(QString::fromStdString(nom));
    }
  } nettoie{nom};
  auto* modele = new QSqlQueryModel(this);
  // Owns the model until release(), so a failure deletes it at once instead of leaving it to the
  // dialog, its Qt parent.
  std::unique_ptr<QSqlQueryModel> garde(modele);
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", Q(nom));
    db.setDatabaseName(Q(rt::NativePath(chemin).string()));
    // Read-only also means that SQLite does not create an empty database if the file is missing.
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) rt::Raise(rt::errPathFileAccess, S(db.lastError().text()));
    QSqlQuery q(db);
    if (!q.prepare(Q(sql))) rt::Raise(rt::errTypeMismatch, S(q.lastError().text()));
    // Values are bound by position, so their order must be that of the placeholders in `sql`.
    // `texte` tells which member holds the value, `s` or `d`.
    for (const auto& v : valeurs) q.addBindValue(v.texte ? QVariant(Q(v.s)) : QVariant(v.d));
    if (!q.exec()) rt::Raise(rt::errTypeMismatch, S(q.lastError().text()));
    // Cells are read by column number, so a table with too few columns is refused here; extra
    // columns are accepted.
    if (q.record().count() < vekoutil::kBCColonnes)
      rt::Raise(rt::errTypeMismatch, "La table CondCoupe n'a pas toutes ses colonnes");
    // The SQLite driver does not report a result's size, and the model loads rows in batches. The
    // loop below fetches them all, so that rowCount() is the full count.
    modele->setQuery(std::move(q));
    if (modele->lastError().isValid()) rt::Raise(rt::errTypeMismatch, S(modele->lastError().text()));
    while (modele->canFetchMore()) modele->fetchMore();
  }
  // The new result replaces the previous one only once complete.
  FermeBanque();
  RsBanque = garde.release();
  cnxBanque_ = nom;
  nettoie.nom.clear();
  DataGridBC->setModel(RsBanque);
  // Connected anew for each result, since setModel() has just replaced the selection model and the
  // former connection went with the old one.
  connect(DataGridBC->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& c) {
            if (c.isValid()) DataGridBC_RowColChange();
          });
  const int n = RsBanque->columnCount();
  // Only the first three columns are shown. The others stay in the model, where the current row's
  // values are read.
  for (int c = 0; c < n; ++c) DataGridBC->setColumnHidden(c, c > 2);
  // Integer division turns the twips into pixels: 2500 / 15 gives 166, 1500 / 15 gives 100 and
  // 5175 / 15 gives 345.
  DataGridBC->setColumnWidth(0, 2500 / kTwips);
  DataGridBC->setColumnWidth(1, 1500 / kTwips);
  DataGridBC->setColumnWidth(2, 5175 / kTwips);
  return true;
}

// The three proposal boxes keep their text; only the values read from a bank row are cleared, and
// the index goes back to "0".
void DlgOutil::VideValeursBC() {
  for (QLabel* l : {tBCchoix[0], tBCchoix[1], tBCmin[0], tBCmin[1], tBCmax[0], tBCmax[1], tBCap[0], tBCap[1],
                    tBCap[2], tBCTvie})
    l->setText("");
  tBCindex->setText("0");
}

// Gives -1 without a result or with an empty one. When there are rows but none is current, the
// first one counts, so bBCaccept_Click() then reads row 0.
int DlgOutil::LigneBC() const {
  if (!RsBanque || RsBanque->rowCount() == 0) return -1;
  const QModelIndex i = DataGridBC->currentIndex();
  return i.isValid() ? i.row() : 0;
}

// Builds the criteria from the options, the current family and the fields, queries the bank, then
// shows either the first row or the message for an empty result. A failure closes the bank, so no
// row of an earlier query can be accepted afterwards.
void DlgOutil::AffBC() {
  try {
    if (BanqueCoupe.empty() && listBiblio->count() > 0)
      BanqueCoupe = "BC_" + (listBiblio->currentItem() ? S(listBiblio->currentItem()->text()) : std::string());
    vekoutil::CritereBanque c;
    // "F" is also the result when none of the three buttons is checked.
    c.operation = opBCEF[0]->isChecked() ? "R" : opBCEF[1]->isChecked() ? "M" : "F";
    // Stored from 1: button 1 gives condition 2. With no button checked, the criterion keeps its
    // initial value.
    for (int i = 2; i >= 0; --i)
      if (opBCcond[i]->isChecked()) c.condition = i + 1;
    c.famille = FamilleCour;
    c.sousFamille = SousFamilleCour;
    c.typePlaquette = S(Champ("tbTypePlaq")->text());
    c.diametre = rt::Val(S(Champ("tbDiam")->text()));
    c.dimPlaquette = S(Champ("tbDimPlaquette")->text());
    std::vector<vekoutil::ValeurLiee> valeurs;
    // No bank file: the grid hidden, no message. Otherwise the grid is shown, and a text the
    // bank would reject fails while the query is built.
    std::string nom = BanqueCoupe;
    if (vekoutil::CheminBanque(corvane::DirInstall, nom).empty()) {
      BanqueCoupe = nom;
      DataGridBC->setVisible(false);
      return;
    }
    DataGridBC->setVisible(true);
    const std::string sql = vekoutil::SqlBanque(c, valeurs);
    if (!OuvreBanque(sql, valeurs, true)) return;
    if (RsBanque->rowCount() > 0) {
      DataGridBC->setVisible(true);
      DataGridBC->setEnabled(true);
      tBCvide->setVisible(false);
      DataGridBC->setCurrentIndex(RsBanque->index(0, 0));
      DataGridBC->selectRow(0);
      DataGridBC->scrollTo(RsBanque->index(0, 0));
      DataGridBC->setFocus();
      // Called directly as well, so the labels are filled even if the selection emitted no change.
      // A second run only writes the same texts again.
      DataGridBC_RowColChange();
    } else {
      DataGridBC->setVisible(false);
      DataGridBC->setEnabled(false);
      tBCvide->setVisible(true);
      tBCvide->setText(Q(vekoutil::MessageBanqueVide(FamilleCour, SousFamilleCour, c.typePlaquette, c.dimPlaquette)));
      VideValeursBC();
    }
  } catch (const std::exception& e) {
    FermeBanque();
    DataGridBC->setEnabled(false);
    rt::ErrorBox("Affichage de la banque de coupe", corvane::DescriptionErreur(e));
  }
}

// The reverse of AffBC(): starts from a stored row index, fetches that row and sets the option
// buttons from it. The grid's visibility is left as it is.
void DlgOutil::RelireBC(long& Index) {
  try {
    if (BanqueCoupe.empty() && listBiblio->count() > 0)
      BanqueCoupe = "BC_" + (listBiblio->currentItem() ? S(listBiblio->currentItem()->text()) : std::string());
    std::vector<vekoutil::ValeurLiee> valeurs{vekoutil::ValeurLiee{false, {}, static_cast<double>(Index)}};
    if (!OuvreBanque(vekoutil::SqlRelireBanque(), valeurs, false)) return;
    if (RsBanque->rowCount() > 0) {
      const QSqlRecord r = RsBanque->record(0);
      // Checking a button emits toggled, which would start AffBC() and replace the single row
      // being restored with a whole new query.
      InitOptions = true;
      const QString op = r.value(vekoutil::kBCOperation).toString();
      // With -1, the loop below lifts the exclusive flag around each uncheck, because Qt refuses
      // to uncheck the checked button of an auto-exclusive group.
      const int e = op == "R" ? 0 : op == "M" ? 1 : op == "F" ? 2 : -1;
      if (e >= 0) {
        opBCEF[e]->setChecked(true);
      } else {
        // Another letter selects no operation.
        for (auto* b : opBCEF) b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
      }
      // An empty or zero condition leaves the buttons alone; 3 checks button 2, and 4 raises
      // before the array is read out of bounds.
      const int cond = static_cast<int>(Valeur(r, vekoutil::kBCCondition));
      if (cond > 0) {
        if (cond > 3) rt::Raise(rt::errSubscript);
        opBCcond[cond - 1]->setChecked(true);
      }
      InitOptions = false;
      DataGridBC->setEnabled(true);
      tBCindex->setText(Fn(Index));
      DataGridBC->setCurrentIndex(RsBanque->index(0, 0));
      DataGridBC->selectRow(0);
      DataGridBC->scrollTo(RsBanque->index(0, 0));
      DataGridBC->setFocus();
      DataGridBC_RowColChange();
    } else {
      DataGridBC->setEnabled(false);
      VideValeursBC();
    }
  } catch (const std::exception& e) {
    FermeBanque();
    DataGridBC->setEnabled(false);
    // The raise may have come while the flag was set; left on, it would keep option clicks from
    // querying the bank.
    InitOptions = false;
    rt::ErrorBox("RéAffichage de la banque de coupe", corvane::DescriptionErreur(e));
  }
}

void DlgOutil::DataGridBC_RowColChange() {
  try {
    const int ligne = DataGridBC->currentIndex().isValid() ? DataGridBC->currentIndex().row() : -1;
    // Without a valid row the labels keep what they show; clearing them is left to
    // VideValeursBC().
    if (!RsBanque || ligne < 0 || ligne >= RsBanque->rowCount()) return;
    const QSqlRecord r = RsBanque->record(ligne);
    const std::pair<int, QLabel*> places[] = {
        {vekoutil::kBCfChoix, tBCchoix[0]}, {vekoutil::kBCfMax, tBCmax[0]},   {vekoutil::kBCfMin, tBCmin[0]},
        {vekoutil::kBCVcChoix, tBCchoix[1]}, {vekoutil::kBCVcMax, tBCmax[1]}, {vekoutil::kBCVcMin, tBCmin[1]},
        {vekoutil::kBCapChoix, tBCap[1]},   {vekoutil::kBCapMax, tBCap[2]},   {vekoutil::kBCapMin, tBCap[0]}};
    for (const auto& [c, l] : places) {
      const double x = Valeur(r, c);
      // Zero, negative and empty cells all show as blank, and CopieColonne() takes a blank as "no
      // value to copy".
      l->setText(x <= 0 ? QString() : Fn(x));
    }
    double t = Valeur(r, vekoutil::kBCTVie);
    // A row without a tool life falls back on the one typed in tbT. This affects only the label:
    // acceptance reads the row itself.
    if (t == 0) t = rt::Val(S(Champ("tbT")->text()));
    const bool vie = FamilleCour == "TI" || FamilleCour == "TE" || FamilleCour == "FM" || FamilleCour == "FP" ||
                     FamilleCour == "BA";
    tBCTvie->setText(t > 0 && vie ? QString::fromUtf8("Durée de vie de base de l'outil = ") + Fn(t) + " min" : QString());
    tBCindex->setText(Fn(Valeur(r, vekoutil::kBCIndex)));
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection d'un critère de choix des conditions de coupe", corvane::DescriptionErreur(e));
  }
}

namespace {

// A blank label leaves its box unchanged, so a column with a feed but no speed replaces the feed
// only.
void CopieColonne(QLabel* const col[2], QLineEdit* f, QLineEdit* vc) {
  if (!col[0]->text().isEmpty()) f->setText(col[0]->text());
  if (!col[1]->text().isEmpty()) vc->setText(col[1]->text());
}

}  // namespace

// The index is ignored: a click on either label copies the feed and the speed of that column
// together, as they belong to the same working point.
void DlgOutil::tBCmin_Click(int) { CopieColonne(tBCmin, tbBCf, tbBCVc); }
void DlgOutil::tBCchoix_Click(int) { CopieColonne(tBCchoix, tbBCf, tbBCVc); }
void DlgOutil::tBCmax_Click(int) { CopieColonne(tBCmax, tbBCf, tbBCVc); }
// Copies the depth alone and, unlike the columns above, a blank label empties the box.
void DlgOutil::tBCap_Click(int index) { tbBCap->setText(tBCap[index]->text()); }

void DlgOutil::bBCaccept_Click() {
  try {
    // setText() emits textChanged before it returns, so ChampActif must be set ahead of each
    // write: 1 for the speed, 3 for the feed, 0 for the rest.
    ChampActif = 1;
    if (!tbBCVc->text().isEmpty()) Champ("tbVc")->setText(tbBCVc->text());
    ChampActif = 3;
    const QString f = tbBCf->text();
    // One feed fills both feed fields; an empty box leaves both as they were.
    if (!f.isEmpty()) {
      Champ("tbFRugo")->setText(f);
      Champ("tbFz")->setText(f);
    }
    ChampActif = 0;
    if (!tbBCap->text().isEmpty()) Champ("tbApMaxi")->setText(tbBCap->text());
    const int ligne = LigneBC();
    double t = 0;
    // The prefix is 33 characters long, "é" counting as one in a QString, so left(33) compares all
    // of it and mid(33) leaves the number. The label is consulted only when the bank has no row.
    const QString expert = QString::fromUtf8("Durée de vie de l'outil en min = ");
    if (ligne >= 0)
      t = Valeur(RsBanque->record(ligne), vekoutil::kBCTVie);
    else if (tBCTvie->text().left(33) == expert)
      t = rt::Val(S(tBCTvie->text().mid(33)));
    if (t > 0) Champ("tbT")->setText(Fn(t));
    // The nose radius comes only from a bank row; an empty or zero cell leaves tbRayonBec as it
    // is.
    const double r = ligne >= 0 ? Valeur(RsBanque->record(ligne), vekoutil::kBCRayonBec) : 0;
    if (r > 0) Champ("tbRayonBec")->setText(Fn(r));
  } catch (const std::exception& e) {
    rt::ErrorBox("Acceptation des conditions de coupe", corvane::DescriptionErreur(e));
  }
}
