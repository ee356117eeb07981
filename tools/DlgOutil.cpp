/*
 * Builds the tool dialog in code, fills its boxes from a library record or from a tool of the
 * document, and on OK turns them into one tool or several. Form_Load lists the libraries, then
 * Form_Activate reads the phase and machine and either opens on a family or loads the tool to
 * edit. Choosing a family or sub-family raises RelireBiblio and BCEnAttente, so the grid and the
 * cutting data are read again when their tab is shown. FamilleCour, SousFamilleCour, CodeTour and
 * Tourelle are shared by the display methods and must be set before these are called. Work runs
 * inside Piege, and a flag set last in the body tells the code after it whether the body was
 * completed.
 */
#include "tools/DlgOutil.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QAction>
#include <QTableView>
#include <QVBoxLayout>
#include <QSqlDriver>
#include <atomic>
#include <cmath>
#include <sqlite3.h>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/ImageOutil.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "tools/BiblioOutil.h"
#include "tools/DlgOutilLegendes.h"
#include "tools/EcritOutil.h"
#include "tools/Piege.h"

using vekoutil::Piege;

namespace {

// The position in this table is the button number used by bFamille_Click and by the tooltips
// below, so the two tables must keep the same order. Number 6 (BP) stands for the whole library
// and shows the multiple-selection button; 7 and 8 (TE, TI) are hidden in a milling phase.
const char* const kCodes[9] = {"FM", "FP", "FO", "TA", "AL", "BA", "BP", "TE", "TI"};
const char* const kTipsFamille[9] = {
    "Sélection des Fraises monoblocs",     "Sélection des Fraises à plaquettes",
    "Sélection des Forets",                "Sélection des Tarauds",
    "Sélection des Alésoirs",              "Sélection des Barres à Aléser",
    "Sélection de tous les Outils de la Bibliothèque", "Sélection des Outils de Tournage Extérieur",
    "Sélection des Outils de Tournage Intérieur"};

// Text boxes of the dialog: name, tooltip, tab (1 OUTIL, 2 PLUS).
struct DefChamp {
  // Serves both as the widget's object name and as its key in champs, so the text given to Champ
  // must match it exactly.
  const char* nom;
  // An empty text makes the constructor take the tooltip from the box's legend instead.
  const char* tip;
  // 1 puts the box in the OUTIL grid, another value in the PLUS form; the five boxes drawn over
  // the picture ignore it.
  int onglet;
};
// The order of the entries sets the layout: boxes of tab 1 fill a grid four to a row, those of tab
// 2 follow one another in a form. A name removed from here makes Champ raise wherever it is still
// asked for.
const DefChamp kChamps[] = {
    {"tbNomOutil", "Désignation de l'outil", 1}, {"tbRefOutil", "Référence outil", 1},
    {"tbDiam", "Diamètre", 1}, {"tbLongUtil", "Longueur utile", 1},
    {"tbDimPlaquette", "Dimension de plaquette", 1}, {"tbRayonBec", "Rayon du bec de l'outil", 1},
    {"tbRayPlaq", "", 1}, {"tbNbDent", "", 1}, {"tbDiam2", "", 1}, {"tbAnglePointe", "", 1}, {"tbKr", "", 1},
    {"tbDecCor2X", "", 1}, {"tbDecCor2Z", "", 1}, {"tbSection", "", 1}, {"tbTypePlaq", "", 1},
    {"tbNomFich", "", 1}, {"tbNumOut", "", 1}, {"tbCor1", "", 1}, {"tbCor2", "", 1}, {"tbJaugeX", "", 1},
    {"tbJaugeZ", "", 1}, {"tbJaugeZ2", "Jauge de Longueur", 2},
    {"tbVc", "Vitesse de coupe en m/min", 1}, {"tbFb", "Fréquence de broche en tr/min", 1},
    {"tbFreqMax", "", 1}, {"tbFz", "Avance en mm/tr ou mm/dent", 1}, {"tbVf", "Vitesse d'avance en mm/min", 1},
    {"tbVfPlonge", "", 1}, {"tbVfAccost", "", 1}, {"tbVfMaxi", "", 1}, {"tbApMaxi", "", 1}, {"tbFRugo", "", 1},
    {"tbDiamPiece", "", 1}, {"tbNature", "", 1}, {"tbK", "", 1}, {"tbT", "", 1}, {"tbIndex", "", 1},
    {"tbAnglePlonge", "Angle de plongée maxi", 1}, {"tbAngleRemonte", "Angle de remontée de face maxi", 1},
    {"tbPorteOutil", "", 2}, {"tbTirette", "Désignation de la Tirette", 2},
    {"tbAttachement", "Désignation de l'Attachement", 2}, {"tbAdaptateur1", "Désignation du premier adaptateur", 2},
    {"tbAdaptateur2", "Désignation du deuxième adaptateur", 2},
    {"tbAttacheD1", "diamètre supérieur de l'attachement", 2}, {"tbAttacheL1", "longueur de l'élément supérieur de l'attachement", 2},
    {"tbAttacheD2", "diamètre inférieur de l'attachement", 2}, {"tbAttacheL2", "longueur de l'élément inférieur de l'attachement", 2},
    {"tbAdaptD1", "diamètre supérieur de l'adaptateur", 2}, {"tbAdaptL1", "longueur de l'élément supérieur de l'adaptateur", 2},
    {"tbAdaptD2", "diamètre inférieur de l'adaptateur", 2}, {"tbAdaptL2", "longueur de l'élément inférieur de l'adaptateur", 2},
    {"tbLongOutil", "Longueur de l'outil hors broche", 2}, {"tbDiamCorps", "Diamètre du corps d'outil", 2},
    {"tbHauteurCorps", "", 2}, {"tbLongTotale", "", 2},
};

std::string S(const QString& q) { return q.toStdString(); }

// The cells of a library record as the checks take them: texts, numbers, Nulls.
std::vector<vekoutil::ValeurColonne> Cellules(const QSqlRecord& r) {
  // One cell per column, created as Nul, so a skipped column keeps its place and positions still
  // match the table's.
  std::vector<vekoutil::ValeurColonne> v(static_cast<size_t>(r.count()));
  for (int c = 0; c < r.count(); ++c) {
    const QVariant x = r.value(c);
    if (r.isNull(c) || x.isNull()) continue;
    switch (x.typeId()) {
      case QMetaType::Double:
      case QMetaType::Float:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        // Integers and reals both become Nombre, held as a double; the genre Entier is not
        // produced here.
        v[c] = {vekoutil::ValeurColonne::Nombre, "", x.toDouble()};
        break;
      case QMetaType::QByteArray:
        // The bytes are replaced by a fixed text, so binary data in a numeric column reaches the
        // check as a text where a number is expected.
        v[c] = {vekoutil::ValeurColonne::Texte, "données binaires", 0};
        break;
      default:
        v[c] = {vekoutil::ValeurColonne::Texte, S(x.toString()), 0};
    }
  }
  return v;
}

}  // namespace

// The order of construction matters: the grid and its model exist before LieGrille, the text boxes
// before the holder options, whose first setChecked already runs their handlers, and the tabs
// before the tab signal is connected.
DlgOutil::DlgOutil(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgOutil");
  setWindowTitle("Outil");
  auto* top = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  top->addWidget(SSTab1);

  // Tab 0: families, sub-families, libraries.
  auto* t0 = new QWidget;
  auto* g0 = new QGridLayout(t0);
  // Buttons fill a grid of three by three: number 7 goes to row 2, column 1. The number is
  // captured by value, as the loop variable is gone when the click comes.
  for (int i = 0; i < 9; ++i) {
    bFamille[i] = new QPushButton(kCodes[i], t0);
    bFamille[i]->setObjectName(QString("bFamille_%1").arg(i));
    bFamille[i]->setToolTip(QString::fromUtf8(kTipsFamille[i]));
    g0->addWidget(bFamille[i], i / 3, i % 3);
    connect(bFamille[i], &QPushButton::clicked, this, [this, i] { bFamille_Click(i); });
  }
  lSousFamille = new QListWidget(t0);
  lSousFamille->setObjectName("lSousFamille");
  g0->addWidget(lSousFamille, 3, 0, 1, 2);
  connect(lSousFamille, &QListWidget::itemClicked, this, [this] { lSousFamille_Click(); });
  imgOutil = new QLabel(t0);
  imgOutil->setObjectName("imgOutil");
  imgOutil->setMinimumSize(160, 120);
  g0->addWidget(imgOutil, 3, 2);
  listBiblio = new QListWidget(t0);
  listBiblio->setObjectName("listBiblio");
  g0->addWidget(listBiblio, 4, 0, 1, 3);
  connect(listBiblio, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { listBiblio_Click(); });
  bSelectMult = new QPushButton("Sélection multiple", t0);
  bSelectMult->setObjectName("bSelectMult");
  bSelectMult->setVisible(false);
  g0->addWidget(bSelectMult, 5, 0);
  connect(bSelectMult, &QPushButton::clicked, this, [this] { bSelectMult_Click(); });
  // Library maintenance; button 2 is a separator.
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName("Toolbar1");
  const char* const kCles[4] = {"BibNew", "BibCopy", "BibSave", "BibDel"};
  const char* const kTips[4] = {"Crée une nouvelle bibliothèque", "Ajoute l'outil courant dans la bibliothèque cible",
                                "Enregistre l'outil courant dans la bibliothèque",
                                "Supprime l'outil courant de la bibliothèque"};
  // Each key is at once the legend's key, the action's name and the word that Toolbar1_ButtonClick
  // compares, so a renamed key must change there too. The separator is added just before the
  // second action.
  for (int i = 0; i < 4; ++i) {
    if (i == 1) Toolbar1->addSeparator();
    QAction* a = Toolbar1->addAction(QString::fromUtf8(vekoutil::LegendeBouton(kCles[i])));
    a->setObjectName(kCles[i]);
    a->setToolTip(QString::fromUtf8(kTips[i]));
    const std::string cle = kCles[i];
    connect(a, &QAction::triggered, this, [this, cle] { Toolbar1_ButtonClick(cle); });
  }
  // The tabs are already in the layout, so the toolbar is inserted at place 0 to stand above them.
  top->insertWidget(0, Toolbar1);
  SSTab1->addTab(t0, "BIBLIOTHEQUE");

  // Tab 1: library grid and tool fields; tab 2: holder and body.
  auto* t1 = new QWidget;
  auto* l1 = new QVBoxLayout(t1);
  DataGrid1 = new QTableView(t1);
  DataGrid1->setObjectName("DataGrid1");
  DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l1->addWidget(DataGrid1);
  RsBiblio = new QSqlQueryModel(this);
  LieGrille();
  auto* f1 = new QGridLayout;
  auto* h1 = new QHBoxLayout;
  l1->addLayout(h1);
  h1->addLayout(f1);
  picDim = new QLabel(t1);
  picDim->setObjectName("picDim");
  // Sizes are divided by 15 to give pixels, here 300 by 200. AfficheDimensions divides the places
  // of the boxes by the same 15, so the two must change together for the boxes to stay on their
  // marks.
  picDim->setFixedSize(4500 / 15, 3000 / 15);
  picDim->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  h1->addWidget(picDim);
  auto* t2 = new QWidget;
  auto* f2 = new QFormLayout(t2);
  int n1 = 0;
  for (const auto& c : kChamps) {
    const std::string nom = c.nom;
    // These five boxes are children of the picture and belong to no layout: AfficheDimensions
    // moves and shows them according to the tool's shape.
    const bool surImage =
        nom == "tbJaugeX" || nom == "tbJaugeZ" || nom == "tbDiam" || nom == "tbLongUtil" || nom == "tbDimPlaquette";
    auto* e = new QLineEdit(surImage ? picDim : c.onglet == 1 ? t1 : t2);
    e->setObjectName(c.nom);
    const vekoutil::Legende legende = vekoutil::LegendeChamp(c.nom);
    e->setToolTip(QString::fromUtf8(*c.tip ? c.tip : legende.bulle));
    champs[c.nom] = e;
    if (surImage) {
      e->setFixedWidth(60);
    } else if (c.onglet == 1) {
      // Wide enough to read a designation or a number whole.
      const bool texte = nom == "tbNomOutil" || nom == "tbRefOutil" || nom == "tbNomFich" || nom == "tbTypePlaq";
      e->setMinimumWidth(texte ? 160 : 64);
      auto* l = new QLabel(QString::fromUtf8(legende.legende));
      // The label and its box take two neighbouring columns: the sixth box (n1 = 5) goes to row 1,
      // label in column 2 and box in column 3.
      f1->addWidget(l, n1 / 4, (n1 % 4) * 2);
      f1->addWidget(e, n1 / 4, (n1 % 4) * 2 + 1);
      vekoutil::LieLegende(l, e);
      ++n1;
    } else {
      // The form layout creates the caption itself and makes the box its buddy. Form_Activate
      // relies on that link to hide the caption of tbTirette together with its box.
      f2->addRow(QString::fromUtf8(legende.legende), e);
    }
  }
  // Holder options: "Aucun", "Cylindrique", "Conique" for the adapter and the attachment.
  const char* const kOptions[3] = {"Aucun", "Cylindrique", "Conique"};
  for (int k = 0; k < 2; ++k) {
    auto* box = new QGroupBox(k == 0 ? "Adaptateur" : "Attachement", t2);
    auto* hb = new QHBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
      auto* b = new QRadioButton(QString::fromUtf8(kOptions[i]), box);
      b->setObjectName(QString(k == 0 ? "opAdapt_%1" : "opAttache_%1").arg(i));
      hb->addWidget(b);
      (k == 0 ? opAdapt : opAttache)[i] = b;
      // A change of option fires toggled twice, for the button going off and for the one coming
      // on; the first is ignored so that the handler runs once per choice.
      connect(b, &QRadioButton::toggled, this, [this, k, i](bool on) {
        if (!on) return;
        if (k == 0)
          opAdapt_Click(i);
        else
          opAttache_Click(i);
      });
    }
    f2->addRow(box);
  }
  // Checked after the connections, so the handlers run once here and the dialog starts with
  // "Aucun" on both sides.
  opAdapt[0]->setChecked(true);
  opAttache[0]->setChecked(true);
  auto* ligne = new QHBoxLayout;
  l1->addLayout(ligne);
  tRugoT = new QLabel(t1);
  tRugoT->setObjectName("tRugoT");
  tRugoT->setToolTip("Rugosité totale en micron");
  tRugoFval = new QLabel(t1);
  tRugoFval->setObjectName("tRugoFval");
  tRugoFval->setToolTip("Rugosité totale en micron");
  ligne->addWidget(tRugoT);
  ligne->addWidget(tRugoFval);
  tFz = new QLabel("f mm/tr", t1);
  tFz->setObjectName("tFz");
  bVcc = new QPushButton(t1);
  bVcc->setObjectName("bVcc");
  bVcc->setToolTip("Vitesse de coupe ou Fréquence constante");
  connect(bVcc, &QPushButton::clicked, this, [this] { bVcc_Click(); });
  tVcc = new QLabel(t1);
  tVcc->setObjectName("tVcc");
  bArro = new QPushButton(t1);
  bArro->setObjectName("bArro");
  bArro->setToolTip("Active ou désactive l'arrosage");
  connect(bArro, &QPushButton::clicked, this, [this] {
    // Each click moves on by one and returns to the start after 3: 0, 1, 2, 3, 0.
    int m = ArrosageCour >= 3 ? 0 : ArrosageCour + 1;
    SetArrosage(m);
  });
  tArro = new QLabel(t1);
  tArro->setObjectName("tArro");
  bTourelle = new QPushButton("Tourelle", t1);
  bTourelle->setObjectName("bTourelle");
  connect(bTourelle, &QPushButton::clicked, this, [this] { bTourelle_Click(); });
  for (int i = 0; i < 2; ++i) {
    bPositOutil[i] = new QPushButton(t1);
    bPositOutil[i]->setObjectName(QString("bPositOutil_%1").arg(i));
    connect(bPositOutil[i], &QPushButton::clicked, this, [this, i] { bPositOutil_Click(i); });
  }
  tBCindex = new QLabel("0", t1);
  tBCindex->setObjectName("tBCindex");
  // The order of this list is the order from left to right on the row.
  for (QWidget* w : std::initializer_list<QWidget*>{tFz, bVcc, tVcc, bArro, tArro, bTourelle, bPositOutil[0],
                                                    bPositOutil[1], tBCindex})
    ligne->addWidget(w);
  SSTab1->addTab(t1, "OUTIL");
  SSTab1->addTab(t2, " PLUS");
  auto* t3 = new QWidget;
  auto* l3 = new QHBoxLayout(t3);
  // Creates a titled frame in the row and returns its layout, to which the caller adds the
  // content.
  auto cadre = [&](const char* titre) {
    auto* g = new QGroupBox(QString::fromUtf8(titre), t3);
    l3->addWidget(g, 0, Qt::AlignTop);
    return new QVBoxLayout(g);
  };
  const char* ef[3] = {"Ebauche", "Demi Finition", "Finition"};
  const char* cond[3] = {"Bonnes", "Moyennes", "Difficiles"};
  auto* vo = cadre("Opération");
  auto* vc = cadre("Conditions");
  for (int i = 0; i < 3; ++i) {
    // The buttons are created without a parent and receive their frame's when added to its layout.
    // Radio buttons exclude one another within a parent, so the operation and the conditions are
    // chosen independently.
    opBCEF[i] = new QRadioButton(ef[i]);
    opBCEF[i]->setObjectName(QString("opBCEF_%1").arg(i));
    vo->addWidget(opBCEF[i]);
    opBCcond[i] = new QRadioButton(cond[i]);
    opBCcond[i]->setObjectName(QString("opBCcond_%1").arg(i));
    vc->addWidget(opBCcond[i]);
  }
  auto* vm = cadre("Matière");
  auto etiquette = [&](const QString& nom, const QString& texte) {
    auto* l = new QLabel(texte);
    l->setObjectName(nom);
    return l;
  };
  tBCmatiere[0] = etiquette("tBCmatiere_0", "Matière");
  tBCmatiere[1] = etiquette("tBCmatiere_1", "");
  tBCTypeMat = etiquette("tBCTypeMat", "");
  tBChb[0] = etiquette("tBChb_0", "HB");
  tBChb[1] = etiquette("tBChb_1", "");
  tBCrm[0] = etiquette("tBCrm_0", "Rm");
  tBCrm[1] = etiquette("tBCrm_1", "");
  tBCiso = etiquette("tBCiso", "");
  tBCiso->setToolTip(QString::fromUtf8("Classification matière ISO"));
  tBChb[1]->setToolTip(QString::fromUtf8("Dureté Brinnel"));
  tBCrm[1]->setToolTip(QString::fromUtf8("Résistance en MPa"));
  auto* gm = new QGridLayout;
  vm->addLayout(gm);
  gm->addWidget(tBCmatiere[0], 0, 0);
  gm->addWidget(tBCmatiere[1], 0, 1);
  gm->addWidget(tBCTypeMat, 1, 0, 1, 2);
  gm->addWidget(tBChb[0], 2, 0);
  gm->addWidget(tBChb[1], 2, 1);
  gm->addWidget(tBCrm[0], 3, 0);
  gm->addWidget(tBCrm[1], 3, 1);
  gm->addWidget(tBCiso, 4, 0, 1, 2);
  SSTab1->addTab(t3, "BANQUE DE COUPE");
  // Connected once the tabs are in place, since adding the first one already changes the current
  // tab and would call SSTab1_Click on a dialog still half built. The argument is ignored: the
  // method reads the current index itself.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(0); });

  listBiblioD = new QListWidget(this);
  listBiblioD->setObjectName("listBiblioD");
  listBiblioD->setToolTip("Liste de sélection de la bibliothèque cible");
  listBiblioD->setVisible(false);
  listSelectMult = new QListWidget(this);
  listSelectMult->setObjectName("listSelectMult");
  listSelectMult->setVisible(false);
  // In this mode a plain click adds or removes a row, without a modifier key.
  listSelectMult->setSelectionMode(QAbstractItemView::MultiSelection);
  top->addWidget(listSelectMult);

  auto* boutons = new QHBoxLayout;
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  boutons->addStretch();
  boutons->addWidget(bOK);
  boutons->addWidget(bCancel);
  top->addLayout(boutons);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  ConstruitConditions();
  ConstruitBanque();
  CreeLienExpert();
  ConstruitMaintenance();
}

// The order counts: the view lets go of the model, the model is deleted with its query, and then
// the connection is closed and removed. Qt complains of a connection still in use when one is
// removed while a query holds it.
DlgOutil::~DlgOutil() {
  FermeBanque();
  DataGrid1->setModel(nullptr);
  delete RsBiblio;
  RsBiblio = nullptr;
  if (!connexion_.empty()) {
    // The false argument fetches the connection without opening it. The handle is a temporary that
    // dies at the end of this statement, so none is left when removeDatabase runs.
    QSqlDatabase::database(QString::fromStdString(connexion_), false).close();
    QSqlDatabase::removeDatabase(QString::fromStdString(connexion_));
  }
}

// Raises on an unknown name instead of returning null, which is why callers use the result without
// testing it.
QLineEdit* DlgOutil::Champ(const std::string& nom) const {
  auto it = champs.find(nom);
  if (it == champs.end()) rt::Raise(rt::errObjectNotSet);
  return it->second;
}

// Puts the dialog in its starting state and lists the libraries. corvane::DirInstall must be set
// beforehand, as the list is read from there, and the entry class calls Form_Activate next.
void DlgOutil::Form_Load() {
  Piege("Chargement dialogue", [&] {
    filtreAide_.Installe();
    VcConstante = 0;
    RelireBiblio = true;
    CodeTour = 0;
    Tourelle = 0;
    SelMultiple = false;
    int a = 0;
    SetArrosage(a);
    NomBiblio.clear();
    listBiblio->setToolTip("Liste des Bibliothèques d'outils");
    lSousFamille->setToolTip("Liste de Sélection d'une Sous-Famille d'Outils");
    imgOutil->setToolTip("Représentation de l'outil sélectionné");
    bSelectMult->setToolTip("Sélection Multiple d'outils de la bibliothèque courante");
    const auto noms = vekoutil::ListeBibliotheques(corvane::DirInstall);
    if (!noms.empty()) {
      listBiblio->clear();
      listBiblioD->clear();
      for (const auto& n : noms) {
        listBiblio->addItem(QString::fromStdString(n));
        listBiblioD->addItem(QString::fromStdString(n));
      }
      // Setting the row in code does not emit itemClicked, so the handler is called by hand to
      // select the first library as a click would.
      listBiblio->setCurrentRow(0);
      listBiblio_Click();
      NomBiblio = noms.front();
    }
    LireExpeto();
  });
}

// Works in two stages: reading the phase, its material and the machine, then preparing the display
// from them. The second is skipped when the first did not finish, since it relies on TypePhase and
// Machine.
void DlgOutil::Form_Activate() {
  // The flag is good for one activation: it is lowered here, and the next one runs in full.
  if (SauterActivation) {
    SauterActivation = false;
    return;
  }
  bool lu = false;
  Piege("Lecture dossier machine", [&] {
    auto ctx = rt::Obj(padin).CurrentContext();
    Doc = rt::Obj(ctx).Model();
    HelpFile = corvane::DirInstall + "Ardel_sw.chm";
    auto& doc = rt::Obj(Doc);
    std::shared_ptr<ModelePhase> phase;
    for (long i = 1; i <= doc.Phases->Count(); ++i) {
      phase = doc.Phases->Item(i);
      if (rt::Obj(phase).NumPhase == doc.NumPhaseCour) break;
    }
    const auto& ph = rt::Obj(phase);
    // The material shown is that of the first component belonging to the current phase; later ones
    // are not looked at.
    for (long i = 1; i <= doc.Composants->Count(); ++i) {
      const auto& c = rt::Obj(doc.Composants->Item(i));
      if (c.NumPhase == doc.NumPhaseCour) {
        AfficheMatiere(c);
        break;
      }
    }
    // Every activation presets roughing in average conditions, the option handlers kept quiet.
    InitOptions = true;
    opBCEF[0]->setChecked(true);
    opBCcond[1]->setChecked(true);
    InitOptions = false;
    TypePhase = ph.TypePhase;
    // Zeroed before the read, so that a read that raises cannot leave the values of an earlier
    // machine in place.
    Machine = vekoutil::ValeursMachine{0, 0, 0, 0};
    Machine = vekoutil::LireDossierMachine(corvane::DirInstall, TypePhase, ph.Machine, &Machine);
    lu = true;
  });
  if (!lu) return;
  Piege("Initialisation dialogue", [&] {
    if (Modif < 1) {
      // With the signals blocked, the change of tab does not run SSTab1_Click, which would act
      // before the family is chosen.
      SSTab1->blockSignals(true);
      SSTab1->setCurrentIndex(0);
      SSTab1->blockSignals(false);
      // A caller that knows the kind of tool wanted (a drilling operation) opens on its family.
      int bouton = 0;
      for (int i = 0; i < 9; ++i)
        if (FamilleProposee == kCodes[i]) bouton = i;
      bFamille_Click(bouton);
      HelpContext = 5110;
    } else {
      // The signals are blocked here too: with RelireBiblio still raised, SSTab1_Click would open
      // the library and show one of its records before ChargeOutil has loaded the tool to edit.
      SSTab1->blockSignals(true);
      SSTab1->setCurrentIndex(1);
      SSTab1->blockSignals(false);
      ChargeOutil();
      HelpContext = 5120;
    }
    if (TypePhase != "F") {
      bPositOutil[0]->setToolTip("Position radiale de l'outil sur la tourelle");
      bPositOutil[1]->setToolTip("Position axiale de l'outil sur la tourelle");
      // A new tool starts on turret 1, the rear one. An edited tool keeps the turret that
      // ChargeOutil has just read from it, and SetTourelle then brings it into line with the
      // machine.
      if (Modif == 0) Tourelle = 1;
      SetTourelle();
      Champ("tbJaugeZ")->setToolTip("Jauge en Z");
      Champ("tbJaugeX")->setToolTip("Jauge en X");
    } else {
      Champ("tbJaugeZ")->setToolTip("Jauge de Longueur");
    }
    // The drawbar and the holder's body belong to milling spindles only, caption included.
    const bool f = TypePhase == "F";
    QLineEdit* tirette = Champ("tbTirette");
    tirette->setVisible(f);
    for (auto* l : findChildren<QLabel*>())
      if (l->buddy() == tirette) l->setVisible(f);
    if (picCorpsOutil) picCorpsOutil->setVisible(f);
    const bool t = TypePhase == "T";
    bTourelle->setVisible(t);
    bPositOutil[0]->setVisible(t);
    bPositOutil[1]->setVisible(t);
    Champ("tbAngleRemonte")->setVisible(t);
  });
}

// Fits Tourelle to what the machine has. TourellesMachine gives 0 for no turret, 1 for the rear
// one, 2 for the front one, and 3 when the user may switch. A tool stored on turret 2 is thus
// moved to 1 when the machine has just the rear one. A Tourelle below 1 counts as no turret and
// hides the button.
void DlgOutil::SetTourelle() {
  Piege("Initialisation tourelle", [&] {
    const int t = vekoutil::TourellesMachine(Machine);
    if (t == 0 || Tourelle < 1) {
      Tourelle = 0;
      bTourelle->setVisible(false);
      return;
    }
    bTourelle->setVisible(true);
    if (t == 1) {
      Tourelle = 1;
      bTourelle->setToolTip("Tourelle Arrière (configuration machine)");
    } else if (t == 2) {
      Tourelle = 2;
      bTourelle->setToolTip("Tourelle Avant (configuration machine)");
    } else {
      if (Tourelle > 1) Tourelle = 2;
      bTourelle->setToolTip(Tourelle == 1 ? "Tourelle Arrière (ou Avant)" : "Tourelle Avant (ou Arrière)");
    }
    Icone(bTourelle, Tourelle == 1 ? "TOUREL_AR" : "TOUREL_AV");
  });
}

// Switches between rear (1) and front (2) when the machine has both; with a single turret the
// click changes nothing.
void DlgOutil::bTourelle_Click() {
  Piege("Sélection de la tourelle", [&] {
    if (vekoutil::TourellesMachine(Machine) != 3) return;
    if (Tourelle != 2) {
      Tourelle = 2;
      Icone(bTourelle, "TOUREL_AV");
      bTourelle->setToolTip("Tourelle Avant (ou Arrière)");
    } else {
      Tourelle = 1;
      Icone(bTourelle, "TOUREL_AR");
      bTourelle->setToolTip("Tourelle Arrière (ou Avant)");
    }
    // The position is redrawn when the last digit of CodeTour is below 5: code 12 redraws, code 17
    // does not.
    if (CodeTour % 10 < 5) GerePositionOutil();
  });
}

// The code is first brought within what the family and sub-family allow, because the two pictures
// and the dimensions are all chosen from it. Call this after changing CodeTour, Tourelle, the
// family or the sub-family in turning.
void DlgOutil::GerePositionOutil() {
  Piege("Gestion de la position de l'outil", [&] {
    CodeTour = vekoutil::PositionBornee(CodeTour, FamilleCour, SousFamilleCour);
    const auto im = vekoutil::ImagesPosition(CodeTour, Tourelle, FamilleCour, SousFamilleCour);
    Icone(bPositOutil[0], QString::fromStdString(im.first));
    Icone(bPositOutil[1], QString::fromStdString(im.second));
    bPositOutil[0]->setText(QString::fromStdString(im.first));
    bPositOutil[1]->setText(QString::fromStdString(im.second));
    AfficheDimensions();
  });
}

void DlgOutil::Icone(QPushButton* b, const QString& nom) {
  // The installed icon when there is one; the name stays on the button for tests and scripts.
  b->setProperty("icone", nom);
  const QPixmap p(QString::fromStdString(
      rt::NativePath(corvane::DirInstall + "VEKOutil\\Icones\\" + nom.toStdString() + ".png").string()));
  // An image that cannot be loaded gives an empty icon, so the button does not keep the picture of
  // its former state.
  b->setIcon(p.isNull() ? QIcon() : QIcon(p));
  b->setIconSize(QSize(24, 24));
}

// Places the dimension boxes over the tool's picture and chooses that picture, from CodeTour, the
// family, the sub-family and the insert type. These must be up to date before the call.
void DlgOutil::AfficheDimensions() {
  Piege("Affichage de l'outil", [&] {
    const auto d = vekoutil::PlacesPourCode(CodeTour, SousFamilleCour);
    auto place = [](QLineEdit* e, const vekoutil::Place& p, bool montre) {
      // A negative x means that the shape has no such dimension: the box stays where it is and is
      // hidden. Otherwise the place is converted to pixels, 1500 giving 100.
      if (p.x >= 0) e->move(p.x / 15, p.y / 15);
      e->setVisible(montre && p.x >= 0);
    };
    const bool tour = FamilleCour == "TE" || FamilleCour == "TI";
    const bool bute = tour && SousFamilleCour == "BUTE";
    place(Champ("tbJaugeX"), d.JaugeX, true);
    place(Champ("tbJaugeZ"), d.JaugeZ, true);
    place(Champ("tbDiam"), d.Diam, !bute);
    // The insert size and the useful length share one place on the picture, so their conditions
    // exclude each other: turning tools show the first, the others the second, and a turning BUTE
    // neither.
    place(Champ("tbDimPlaquette"), d.Longueur, tour && !bute);
    place(Champ("tbLongUtil"), d.Longueur, !tour);
    // Placed first, then the picture.
    const std::string image = corvane::ImageDimensionsOutil(corvane::DirInstall, FamilleCour, SousFamilleCour,
                                                       S(Champ("tbTypePlaq")->text()), static_cast<int16_t>(CodeTour));
    picDim->setProperty("image", QString::fromStdString(image));
    if (image.empty())
      picDim->clear();
    else
      picDim->setPixmap(QPixmap(QString::fromStdString(rt::NativePath(image).string())));
  });
}

// Index 0 is the button of the radial position and 1 that of the axial one. ClicPosition works out
// the next code, and GerePositionOutil bounds it and redraws.
void DlgOutil::bPositOutil_Click(int index) {
  Piege("Sélection de la position de l'outil", [&] {
    CodeTour = vekoutil::ClicPosition(CodeTour, index, FamilleCour, SousFamilleCour);
    GerePositionOutil();
  });
}

// Shows the boxes and buttons that make sense for the current family and sub-family. TE and TI
// count as turning; BA joins them for the nose radius and the roughness but not for the constant
// cutting speed; BUTE does no cutting and loses its speeds, feeds and coolant.
void DlgOutil::GereBoutonsImages() {
  Piege("Gestion des boutons et images", [&] {
    const bool tournage = FamilleCour == "TI" || FamilleCour == "TE";
    const bool coupe = SousFamilleCour != "BUTE";
    const bool fraise = FamilleCour == "FM" || FamilleCour == "FP";
    const bool tour = tournage || FamilleCour == "BA";
    auto etiquette = [&](const char* nom, bool visible) {
      if (auto* l = findChild<QLabel*>(nom)) l->setVisible(visible);
    };
    Champ("tbFz")->setToolTip("Avance en mm/tr");
    tFz->setText("f mm/tr");
    Champ("tbFRugo")->setToolTip("Avance en mm/tr");
    bVcc->setVisible(tournage && coupe);
    tVcc->setVisible(tournage && coupe);
    // VcConstante is preset and bVcc_Click called, as if the user pressed the button, so that the
    // value, the button and its label change together. Turning starts from 0 and the other
    // families from 1.
    VcConstante = tournage ? 0 : 1;
    bVcc_Click();
    Champ("tbNbDent")->setVisible(fraise);
    etiquette("tNbDent", fraise);
    if (fraise) {
      Champ("tbFz")->setToolTip("Avance en mm/dent");
      Champ("tbFRugo")->setToolTip("Avance en mm/dent");
      tFz->setText("fz mm/dent");
    }
    Champ("tbRayPlaq")->setVisible(fraise || (tour && coupe));
    etiquette("tRayPlaq", fraise || (tour && coupe));
    Champ("tbRayonBec")->setVisible(tour && coupe);
    tRugoFval->setVisible(fraise);
    tRugoT->setVisible(tour && coupe);
    if (TypePhase == "T") GerePositionOutil();
    const bool t = TypePhase == "T" && coupe;
    bTourelle->setVisible(t);
    bPositOutil[0]->setVisible(t);
    bPositOutil[1]->setVisible(t);
    for (const char* n : {"tbFz", "tbVc"}) Champ(n)->setVisible(coupe);
    tFz->setVisible(coupe);
    etiquette("tVc", coupe);
    bArro->setVisible(coupe);
    tArro->setVisible(coupe);
    // This method just hides the box for non-turning families; nothing here shows it again for
    // turning.
    if (!tournage) Champ("tbDiamPiece")->setVisible(false);
    AfficheRugosite(fraise, tour && coupe);
  });
}

// Makes a family current: reads its sub-families from Outil.lst, then selects the first one
// through lSousFamille_Click. It overwrites FamilleCour, SousFamilleCour and CodeTour, so a caller
// that wants other values must set them again afterwards, as ChargeOutil does.
void DlgOutil::bFamille_Click(int index) {
  // The library and the cutting data are not read now: these flags make SSTab1_Click do it when
  // the user opens their tab. The query made for the former family is dropped.
  RelireBiblio = true;
  BCEnAttente = true;
  RequeteBiblio = {};
  FamilleCour = kCodes[index];
  TousOutils = FamilleCour == "BP";
  lSousFamille->clear();
  const std::string fichier = corvane::DirInstall + "VEKOutil\\Outil.lst";
  if (!corvane::FichierExiste(fichier, 0)) {
    rt::MsgBox("Fichier OUTIL.LST absent");
    return;
  }
  bool lu = false;
  Piege("Lecture fichier OUTIL.LST", [&] {
    // The file is read before the codes are cleared, so a failed read leaves TabSousFam untouched.
    // Code and caption go in at the same rank, and a row of the list is then the index of its
    // code.
    const auto bloc = vekoutil::BlocFamille(fichier, FamilleCour);
    for (auto& s : TabSousFam) s.clear();
    for (size_t i = 0; i < bloc.size(); ++i) {
      TabSousFam[i] = bloc[i].first;
      lSousFamille->addItem(QString::fromStdString(bloc[i].second));
    }
    lu = true;
  });
  if (!lu) return;
  Piege("Sélection d'une famille d'outil", [&] {
    // A position code has a meaning for one shape of tool, so it goes back to 0 before the buttons
    // and pictures are refreshed.
    CodeTour = 0;
    GereBoutonsImages();
    if (lSousFamille->count() == 0) rt::Raise(rt::errSubscript);
    lSousFamille->setCurrentRow(0);
    lSousFamille_Click();
    // A code is the family's two letters followed by the sub-family: "TEBUTE" gives "BUTE" and
    // "FM" gives an empty text. The minimum keeps substr from throwing on a code shorter than two
    // letters.
    SousFamilleCour = TabSousFam[0].substr(std::min<size_t>(2, TabSousFam[0].size()));
    // lSousFamille_Click has just shown the picture of the first sub-family; the family's own
    // replaces it until the user picks a sub-family.
    QPixmap p(QString::fromStdString(rt::NativePath(corvane::DirInstall + "VEKOutil\\Jpeg\\OUT_" + FamilleCour + ".jpg").string()));
    imgOutil->setPixmap(p);
    for (int i = 0; i < 9; ++i) {
      if (TypePhase == "F" && i >= 7) bFamille[i]->setVisible(false);
      bFamille[i]->setStyleSheet(i == index ? "background-color: #FFFFFF" : "");
    }
    bSelectMult->setVisible(index == 6);
  });
}

// Makes the selected sub-family current. It runs on a click and is also called by code after a
// change of row, since setCurrentRow alone does not trigger it.
void DlgOutil::lSousFamille_Click() {
  Piege("Choix d'une sous-famille d'outils", [&] {
    RelireBiblio = true;
    RequeteBiblio = {};
    BCEnAttente = true;
    const std::string avant = SousFamilleCour;
    const int r = lSousFamille->currentRow();
    // The row indexes TabSousFam, so it is checked first; -1 means that no row is selected.
    if (r < 0 || r > 50) rt::Raise(rt::errSubscript);
    const std::string code = TabSousFam[r];
    SousFamilleCour = code.substr(std::min<size_t>(2, code.size()));
    QPixmap p(QString::fromStdString(rt::NativePath(corvane::DirInstall + "VEKOutil\\Jpeg\\OUT_" + code + ".jpg").string()));
    imgOutil->setPixmap(p);
    // Emptied before the position is redrawn, because AfficheDimensions chooses its picture by the
    // insert type and would still use the former tool's.
    Champ("tbTypePlaq")->clear();
    CodeTour = 0;
    if (TypePhase == "T") GerePositionOutil();
    // Entering or leaving BUTE changes which boxes exist for the user, hence the former value kept
    // in avant. Between two other sub-families the same boxes serve.
    if (avant == "BUTE" || SousFamilleCour == "BUTE") GereBoutonsImages();
  });
}

// Does the reading put off by the family and library choices: the grid on tab 1, the cutting data
// on tab 3. Each flag is lowered before its read, so coming back to the tab does not read again
// and what the user typed is kept.
void DlgOutil::SSTab1_Click(int) {
  Piege("Sélection d'un onglet", [&] {
    const int tab = SSTab1->currentIndex();
    // Gives 5110 for tab 0 and 5120 for tab 1, the same numbers that Form_Activate sets when it
    // opens on those tabs.
    HelpContext = 5110 + 10 * tab;
    if (tab == 1 && RelireBiblio) {
      RelireBiblio = false;
      OuvrirBiblio();
      if (RsBiblio && RsBiblio->rowCount() > 0)
        AfficheOutilBiblio();
      else
        RemetChamps();
    } else if (tab == 3 && BCEnAttente) {
      BCEnAttente = false;
      AffBC();
    } else if (tab == 3 && !tBCindex->text().isEmpty() && tBCindex->text() != "0" &&
               DataGridBC->currentIndex().isValid()) {
      DataGridBC->scrollTo(DataGridBC->currentIndex());
      DataGridBC->setFocus();
    }
    if (tab == 1 && IndexBiblio > 0) DataGrid1->setFocus();
  });
}

// Gives the boxes neutral values when the chosen family has no tool in the library, so that
// nothing of the former tool remains. Texts and holder sizes are emptied, numbers are set to 0 and
// the number of teeth to 1.
void DlgOutil::RemetChamps() {
  ChampActif = 0;
  AfficheDimensions();
  {
    // Pairs given to SetSensRot: 0 and -1 for a BUTE, 1 and 0 for a turning tool, -1 for the
    // others with 1 in milling and 3 elsewhere. BUTE is tested first because it can also belong to
    // a turning family.
    int sens, code;
    if (SousFamilleCour == "BUTE") {
      sens = 0;
      code = -1;
    } else if (FamilleCour == "TE" || FamilleCour == "TI") {
      sens = 1;
      code = 0;
    } else {
      sens = -1;
      code = TypePhase == "F" ? 1 : 3;
    }
    SetSensRot(sens, code);
  }
  for (const char* n : {"tbNomOutil", "tbRefOutil", "tbTypePlaq", "tbNomFich", "tbNature", "tbTirette",
                        "tbAttachement", "tbAdaptateur1", "tbAdaptateur2", "tbAttacheD1", "tbAttacheL1",
                        "tbAttacheD2", "tbAttacheL2", "tbAdaptD1", "tbAdaptL1", "tbAdaptD2", "tbAdaptL2",
                        "tbLongOutil", "tbDiamCorps", "tbHauteurCorps", "tbLongTotale"})
    Champ(n)->clear();
  for (const char* n : {"tbDiam", "tbLongUtil", "tbDimPlaquette", "tbRayonBec", "tbDiam2", "tbAnglePointe", "tbKr",
                        "tbDecCor2X", "tbDecCor2Z", "tbSection", "tbNumOut", "tbCor1", "tbCor2", "tbJaugeZ",
                        "tbJaugeZ2", "tbJaugeX", "tbVc", "tbFb", "tbFreqMax", "tbFz", "tbVf", "tbVfPlonge",
                        "tbVfAccost", "tbVfMaxi", "tbApMaxi", "tbFRugo", "tbK", "tbT", "tbIndex", "tbAnglePlonge",
                        "tbAngleRemonte"})
    Champ(n)->setText("0");
  tBCindex->setText("0");
  Champ("tbNbDent")->setText("1");
  Champ("tbNbDent")->setVisible(FamilleCour == "FM" || FamilleCour == "FP");
  int a = 0;
  SetArrosage(a);
  opAttache[0]->setChecked(true);
  opAdapt[0]->setChecked(true);
  if (SousFamilleCour == "BUTE") {
    // the defaults of a bar stop
    const std::pair<const char*, const char*> butee[] = {{"tbNomOutil", "Butée"}, {"tbDiam", "10"},
                                                         {"tbLongUtil", "20"},    {"tbVc", "100"},
                                                         {"tbFb", "1000"},        {"tbFz", "0.1"},
                                                         {"tbVf", "100"},         {"tbDimPlaquette", "10"}};
    // Written last, over the zeros set above. The values agree with one another: 0.1 mm per turn
    // at 1000 turns per minute makes a feed of 100 mm per minute.
    for (const auto& [n, v] : butee) Champ(n)->setText(QString::fromUtf8(v));
  }
}

// The keys are those given to the actions in the constructor; an unknown key does nothing.
void DlgOutil::Toolbar1_ButtonClick(const std::string& cle) {
  Piege("Gestion des bibliothèques d'outils", [&] {
    if (cle == "BibNew")
      CreeBibliotheque();
    else if (cle == "BibSave")
      ModifieEnregistrement();
    else if (cle == "BibCopy")
      AjouteEnregistrement();
    else if (cle == "BibDel")
      SupprimeEnregistrement();
  });
}

// Works out the theoretical roughness from the boxes and shows it in tRugoT for turning and
// boring, or in tRugoFval as three values for milling. Other families leave both labels as they
// are. The feed, radius, teeth and diameter boxes must be filled before the call.
void DlgOutil::CalculRugosite() {
  Piege("Calcul de la rugosité", [&] {
    // Read as the recomputations read fields: by their size.
    const double f = std::fabs(rt::Val(S(Champ("tbFRugo")->text())));
    const double r = std::fabs(rt::Val(S(Champ("tbRayPlaq")->text())));
    if (FamilleCour == "TE" || FamilleCour == "TI" || FamilleCour == "BA") {
      const auto rt_ = vekoutil::RugositeTournage(f, r);
      tRugoT->setText(rt_ ? QString::fromStdString(corvane::FormatNombre(*rt_)) : QString());
    } else if (FamilleCour == "FM" || FamilleCour == "FP") {
      // A number of teeth is whole and positive: "3.7" counts as 3 and "-4" as 4.
      const double z = std::trunc(std::fabs(rt::Val(S(Champ("tbNbDent")->text()))));
      const double d = std::fabs(rt::Val(S(Champ("tbDiam")->text())));
      // Tested before the conversion to int, which is undefined for a value out of range. The
      // negated form also refuses a value that is not a number, as every comparison with it is
      // false.
      if (!(std::fabs(z) < 2147483647.0)) rt::Raise(rt::errOverflow);
      const auto m = vekoutil::RugositeFraisage(f, static_cast<int>(z), d);
      if (!m) {
        tRugoFval->setText("");
        return;
      }
      auto fn = [](double v) { return QString::fromStdString(corvane::FormatNombre(v)); };
      tRugoFval->setText(fn((*m)[0]) + "\r\n\r\n" + fn((*m)[1]) + "\r\n" + fn((*m)[2]));
    }
  });
}

// Copies the grid's current record into the boxes, in numbered steps. A failure stops at its step,
// whose number goes into the message, and the boxes already filled stay filled. The order matters:
// family and sub-family come before what depends on them, and the position is drawn last.
void DlgOutil::AfficheOutilBiblio() {
  // Declared outside the try so that the handlers below can name the step reached.
  int etape = 0;
  try {
    ChampActif = 0;  // filling the fields recomputes nothing
    // With no current row, the first record is shown.
    int row = DataGrid1->currentIndex().isValid() ? DataGrid1->currentIndex().row() : 0;
    if (row < 0 || row >= RsBiblio->rowCount()) return;
    const QSqlRecord r = RsBiblio->record(row);
    const int n = std::min(r.count(), 60);
    auto texte = [&](int c) { return c < n && !r.isNull(c) ? r.value(c).toString() : QString(); };
    // A cell that holds no number fails at the step that reads it; what came before stays shown.
    auto nombre = [&](int c) {
      bool ok = c < n && !r.isNull(c);
      const double v = ok ? r.value(c).toDouble(&ok) : 0;
      // An absent column, a Null and a text that is not a number all end here. Columns that may be
      // empty are therefore tested with vide before they are read.
      if (!ok) rt::Raise(rt::errTypeMismatch);
      return v;
    };
    // Whole numbers: the nearest 16-bit integer, a half going to the even neighbour.
    auto entier = [&](int c) {
      const double v = std::nearbyint(nombre(c));
      if (!(v >= -32768 && v <= 32767)) rt::Raise(rt::errOverflow);
      return static_cast<int>(v);
    };
    auto forme = [](double v) { return QString::fromStdString(corvane::FormatNombre(v)); };
    auto simple = [](double v) { return QString::fromStdString(rt::Str(v)); };
    auto set = [&](const char* nom, const QString& t) { Champ(nom)->setText(t); };
    auto vide = [&](int c) { return c >= n || r.isNull(c) || r.value(c).toString().trimmed().isEmpty(); };

    // Step 0: what the cutting data depend on is compared with what was shown before.
    if (Champ("tbDiam")->text() != texte(2)) BCEnAttente = true;
    set("tbNomOutil", texte(0));
    set("tbRefOutil", texte(1));
    set("tbDiam", forme(nombre(2)));
    set("tbLongUtil", forme(nombre(3)));
    set("tbDimPlaquette", forme(nombre(4)));
    set("tbRayonBec", forme(nombre(5)));
    set("tbRayPlaq", Champ("tbRayonBec")->text());
    set("tbDiam2", simple(nombre(7)));
    set("tbAnglePointe", simple(nombre(8)));
    set("tbKr", simple(nombre(9)));
    set("tbDecCor2X", simple(nombre(10)));
    set("tbDecCor2Z", simple(nombre(11)));
    set("tbSection", simple(nombre(12)));
    // In multiple selection no row is the current tool: none is recorded.
    if (!SelMultiple) IndexBiblio = r.value(37).toLongLong();

    etape = 1;
    // GereBoutonsImages is costly to the display and reads FamilleCour, so it runs after the new
    // family is stored and just when the family differs.
    if (S(texte(13)) != FamilleCour) {
      FamilleCour = S(texte(13));
      GereBoutonsImages();
      BCEnAttente = true;
    }
    if (S(texte(14)) != SousFamilleCour) BCEnAttente = true;
    SousFamilleCour = S(texte(14));

    etape = 2;
    if (Champ("tbTypePlaq")->text() != texte(15)) BCEnAttente = true;
    set("tbTypePlaq", texte(15));
    set("tbNomFich", texte(16));
    set("tbNumOut", forme(entier(17)));
    set("tbCor1", forme(entier(18)));
    set("tbCor2", forme(entier(19)));
    set("tbJaugeZ", forme(nombre(21)));
    set("tbJaugeZ2", forme(nombre(21)));

    etape = 3;
    double x = nombre(20);
    if (TypePhase == "F" && x == 0) {
      const double d = rt::Val(S(Champ("tbDiam")->text())), d2 = rt::Val(S(Champ("tbDiam2")->text()));
      // A gauge of 0 in milling is replaced by the radius: diameter 20 gives 10. For the
      // sub-families CH, CH1 and CHT it is half the mean of the two diameters: 2 and 20 give (20 +
      // 2) / 4 = 5.5.
      x = (SousFamilleCour == "CH" || SousFamilleCour == "CH1" || SousFamilleCour == "CHT") ? (d2 + d) / 4 : d / 2;
    }
    set("tbJaugeX", forme(x));

    etape = 4;
    const bool fraise = FamilleCour == "FM" || FamilleCour == "FP";
    Champ("tbNbDent")->setVisible(fraise);
    set("tbNbDent", fraise ? forme(entier(6)) : QString("1"));
    if (auto* l = findChild<QLabel*>("tNbDent")) l->setVisible(fraise);

    etape = 5;
    ChampActif = 0;
    set("tbVc", forme(nombre(22)));
    VcConstante = entier(23);
    if (TypePhase == "T") {
      // The value is inverted, 0 to 1 and 1 to 0, because bVcc_Click is the button's own handler
      // and is counted on to switch it back while updating the display. Without this the tool
      // would show the opposite mode.
      VcConstante = (VcConstante + 1) & 1;
      bVcc_Click();
    }
    set("tbFb", forme(nombre(24)));
    set("tbFreqMax", forme(entier(25)));
    set("tbFz", forme(nombre(26)));
    set("tbVf", forme(nombre(27)));
    set("tbVfPlonge", forme(nombre(28)));
    set("tbVfAccost", forme(nombre(29)));
    set("tbVfMaxi", forme(entier(30)));
    set("tbApMaxi", forme(nombre(31)));
    int a = entier(32);
    SetArrosage(a);
    set("tbFRugo", Champ("tbFz")->text());
    // Comes after the feed, radius, diameter and number of teeth, which it reads from their boxes.
    CalculRugosite();

    etape = 6;
    int s = entier(33);
    // The second value for SetSensRot depends on phase and family: 1 in milling, 0 for TE and TI,
    // and for another tool on a lathe 3 when the machine's OutilsTournants add up to something,
    // else 2.
    int k = 1;
    if (TypePhase != "F")
      k = (FamilleCour == "TE" || FamilleCour == "TI") ? 0
          : (Machine.OutilsTournants1 + Machine.OutilsTournants2 != 0 ? 3 : 2);
    SetSensRot(s, k);

    etape = 7;
    set("tbNature", texte(34));
    set("tbK", simple(nombre(35)));
    set("tbT", simple(nombre(36)));
    set("tbIndex", simple(entier(37)));
    set("tbAnglePlonge", forme(nombre(38)));
    set("tbAngleRemonte", forme(nombre(39)));

    etape = 8;
    set("tbAdaptateur1", texte(40));
    set("tbAdaptateur2", texte(41));
    set("tbAdaptD1", forme(nombre(42)));
    set("tbAdaptL1", forme(nombre(43)));
    set("tbAdaptD2", forme(nombre(44)));
    set("tbAdaptL2", forme(nombre(45)));
    const int oa = entier(46);
    // The value indexes an array of three buttons, so another number raises here, before the
    // access.
    if (oa < 0 || oa > 2) rt::Raise(rt::errSubscript);
    opAdapt[oa]->setChecked(true);

    etape = 9;
    set("tbAttachement", texte(47));
    set("tbAttacheD1", forme(nombre(48)));
    set("tbAttacheL1", forme(nombre(49)));
    set("tbAttacheD2", forme(nombre(50)));
    set("tbAttacheL2", forme(nombre(51)));
    const int ot = entier(52);
    if (ot < 0 || ot > 2) rt::Raise(rt::errSubscript);
    opAttache[ot]->setChecked(true);

    etape = 10;
    set("tbTirette", texte(53));

    etape = 11;
    set("tbLongTotale", vide(54) ? QString("0") : forme(nombre(54)));

    // Tool length: its own, else the total length, else the useful length.
    etape = 12;
    // A 0 leads to the replacement lengths below, but a Null raises. With 0 here and a total
    // length of 120, the box shows 120.
    const double longueur = nombre(55);
    if (longueur > 0) {
      etape = 13;
      set("tbLongOutil", forme(longueur));
    } else if (rt::Val(S(Champ("tbLongTotale")->text())) > 0) {
      etape = 14;
      set("tbLongOutil", Champ("tbLongTotale")->text());
    } else {
      etape = 15;
      set("tbLongOutil", Champ("tbLongUtil")->text());
    }

    etape = 16;
    set("tbHauteurCorps", vide(56) ? QString("0") : simple(nombre(56)));

    etape = 17;
    // The empty cell is tested first, since nombre would raise on it. An empty or zero body
    // diameter takes the tool's own diameter.
    if (vide(57) || nombre(57) <= 0)
      set("tbDiamCorps", Champ("tbDiam")->text());
    else
      set("tbDiamCorps", forme(nombre(57)));

    // The older layout has no bank columns. A table of 59 columns passes this test too: position
    // 59 then counts as empty and the index shows 0.
    if (n > 58) {
      etape = 21;
      BanqueCoupe = S(texte(58));
      // A record without a bank uses the one named after its library: "Atelier" gives
      // "BC_Atelier".
      if (BanqueCoupe.empty()) BanqueCoupe = "BC_" + NomBiblio;
      etape = 22;
      tBCindex->setText(vide(59) ? QString("0") : simple(entier(59)));
    } else {
      etape = 23;
      BanqueCoupe = "BC_" + NomBiblio;
      tBCindex->setText("0");
    }

    etape = 24;
    if (TypePhase == "T") GerePositionOutil();
    etape = 25;
    // Needed in milling, where GerePositionOutil was not called and the picture would still be the
    // former tool's.
    AfficheDimensions();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Affichage des données de l'outil - erreur=" + std::to_string(etape), e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox("Affichage des données de l'outil - erreur=" + std::to_string(etape), e.what());
  }
}

// Turns the boxes into a tool, checks it, asks about drilled holes when an edited tool changes,
// and writes it. Each refusal returns from the body before the write, leaving ok false and the
// document unchanged.
bool DlgOutil::ValideOutil() {
  bool ok = false, cache = false;
  Piege("Validation outil unique", [&] {
    // The tool takes the holder shapes as last chosen (a library record takes the buttons').
    vekoutil::ContenuDialogue c = Contenu();
    c.OptAdapt = OptAdapt;
    c.OptAttache = OptAttache;
    auto outil = vekoutil::ConstruitOutil(c);
    std::string msg = vekoutil::VerifieOutil(*outil, FamilleCour);
    // A family chosen on the first tab and no tool taken from the library: say where to take one.
    if (!msg.empty() && outil->Designation.empty())
      msg += "\r\nChoisissez un outil de la bibliothèque dans l'onglet OUTIL";
    if (!msg.empty()) {
      rt::MsgBox(msg, rt::vbExclamation | rt::vbOKOnly, "ERREUR ARDEL");
      return;
    }
    // A drill that changes diameter no longer fits the holes it drilled: the user says whether
    // it may (they then follow it), as the operation dialog asks for a drill larger than its hole.
    if (Modif >= 1)
      for (const auto& op :
           vekoutil::PercagesChanges(rt::Obj(Doc), rt::Obj(rt::Obj(Doc).Outils->Item(Modif)), outil->Diametre))
        if (rt::MsgBox(op->NomOper + "\r\nLE DIAMETRE DE L'OUTIL EST " + (outil->Diametre > op->Diam ? ">" : "<") +
                           " DIAMETRE DU TROU\r\nAcceptez-vous cet outil ?",
                       rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2, "ARDEL") != rt::vbYes)
          return;
    // Modif is the tool's position in the document, counted from 1; below 1 a new tool is being
    // created.
    vekoutil::EcritOutil(rt::Obj(Doc), outil, Modif, TypePhase, vekoutil::AssemblageActif(pap));
    ok = true;
  });
  // Hidden last: a failure leaves the dialog open and the document as it was.
  if (ok && !cache) hide();
  return ok;
}

// Sends the validation to the single tool or to the multiple selection, and closes the dialog when
// it succeeds. Otherwise the dialog stays open for a correction.
void DlgOutil::bOK_Click() {
  Piege("Validation outil", [&] {
    // The help key is back from here on, also when the validation refuses and the dialog stays.
    filtreAide_.Retire();
    bool r = false;
    if (SelMultiple) {
      if (listSelectMult->selectedItems().isEmpty()) {
        rt::MsgBox("Aucun outil sélectionné", rt::vbExclamation, "ERREUR ARDEL");
        return;
      }
      r = ValideSelection();
    } else {
      r = ValideOutil();
    }
    if (r) {
      rt::Obj(Doc).MiseAJour();
      // Set before the dialog closes: the entry class copies Valid once the modal loop ends, and
      // its caller learns from it whether a tool was taken.
      Valid = true;
      if (pap)
        if (auto d = pap->ActiveDoc()) d->SetSaveFlag();
      accept();
    }
  });
}

// In multiple selection the first cancel just goes back to the tabs and the toolbar; a second one
// closes the dialog without a tool.
void DlgOutil::bCancel_Click() {
  if (SelMultiple) {
    SelMultiple = false;
    listSelectMult->setVisible(false);
    SSTab1->setVisible(true);
    Toolbar1->setVisible(true);
    HelpContext = 5110;
    return;
  }
  filtreAide_.Retire();
  Valid = false;
  reject();
}

// Loads the document's tool numbered Modif. It reuses the family and sub-family click handlers,
// which overwrite several shared values, so the tool's own are written again after each of them.
// The assembly is touched last, once the boxes are filled.
void DlgOutil::ChargeOutil() {
  Piege("Initialisation de l'outil à modifier", [&] {
    const ModeleOutil& o = rt::Obj(rt::Obj(Doc).Outils->Item(Modif));
    auto fn = [](double v) { return QString::fromStdString(corvane::FormatNombre(v)); };
    auto set = [&](const char* n, const QString& t) { Champ(n)->setText(t); };
    FamilleCour = o.FamilOutil;
    for (int i = 0; i < 9; ++i)
      if (FamilleCour == kCodes[i]) {
        bFamille_Click(i);
        break;
      }
    // bFamille_Click has selected the first sub-family of the list, so the tool's own must be back
    // in place before the search below.
    FamilleCour = o.FamilOutil;
    SousFamilleCour = o.SousFamilOutil;
    int n = 0;
    // Looks for the row whose code, without its two family letters, is the tool's sub-family. When
    // none matches, n stays 0 and the first row is selected.
    for (int i = 0; i < 50; ++i)
      if (TabSousFam[i].size() >= 2 && TabSousFam[i].substr(2) == SousFamilleCour) {
        n = i;
        break;
      }
    if (n < lSousFamille->count()) {
      lSousFamille->setCurrentRow(n);
      lSousFamille_Click();
    }
    // Restored once more because lSousFamille_Click took the sub-family from the selected row,
    // which may be another one.
    FamilleCour = o.FamilOutil;
    SousFamilleCour = o.SousFamilOutil;
    // Lowered because the clicks above raised it. Left up, the next visit to the OUTIL tab would
    // replace the document's values with those of a library record.
    RelireBiblio = false;
    RequeteBiblio = {};
    NomBiblio = o.Bibliotheque;
    if (!NomBiblio.empty()) {
      // The library is opened if it is still in the list; otherwise the tool is shown from the
      // document alone, with no row of the grid matching it.
      for (int i = 0; i < listBiblio->count(); ++i)
        if (S(listBiblio->item(i)->text()) == NomBiblio) {
          listBiblio->setCurrentRow(i);
          OuvrirBiblio();
          set("tbIndex", fn(o.Index));
          MontreLigneIndex(o.Index);
          break;
        }
    }
    RelireBiblio = false;
    // Taken after the click handlers, which both put it back to 0. Milling does not use it, so it
    // stays 0 there.
    CodeTour = o.CodeTour;
    if (TypePhase == "F") CodeTour = 0;
    else if (TypePhase == "T") GerePositionOutil();
    ChampActif = 0;
    // Form_Activate calls SetTourelle after this method, which corrects the value if the machine
    // lacks that turret.
    Tourelle = o.NumPot;
    set("tbPorteOutil", QString::fromStdString(o.PorteOutil));
    set("tbNomOutil", QString::fromStdString(o.Designation));
    set("tbRefOutil", QString::fromStdString(o.Reference));
    set("tbTypePlaq", QString::fromStdString(o.TypePlaquette));
    set("tbNomFich", QString::fromStdString(o.FichOutil));
    AfficheDimensions();
    set("tbDiam", fn(o.Diametre));
    set("tbLongUtil", fn(o.LongUtil));
    set("tbDimPlaquette", fn(o.DimPlaquette));
    set("tbRayonBec", fn(o.RayonBec));
    set("tbRayPlaq", fn(o.RayonBec));
    set("tbNbDent", fn(o.NbDents));
    set("tbDiam2", QString::fromStdString(rt::Str(o.diam2)));
    set("tbAnglePointe", fn(o.AnglePointe));
    set("tbKr", QString::fromStdString(rt::Str(o.Kr)));
    set("tbDecCor2X", fn(o.DecCor2X));
    set("tbDecCor2Z", fn(o.DecCor2Z));
    set("tbSection", fn(o.Section));
    set("tbAnglePlonge", fn(o.AnglePlonge));
    set("tbAngleRemonte", fn(o.AngleRemonte));
    set("tbNumOut", fn(o.NumOutil));
    set("tbCor1", fn(o.Cor1));
    set("tbCor2", fn(o.Cor2));
    set("tbJaugeZ", fn(o.JaugeZ));
    set("tbJaugeZ2", fn(o.JaugeZ));
    double jx = o.JaugeX;
    if (TypePhase == "F" && o.JaugeX == 0)
      jx = (SousFamilleCour == "CH" || SousFamilleCour == "CH1" || SousFamilleCour == "CHT") ? (o.diam2 + o.Diametre) / 4
                                                                                          : o.Diametre / 2;
    set("tbJaugeX", fn(jx));
    set("tbVc", fn(o.Vc));
    VcConstante = o.VcConstante;
    set("tbFb", fn(o.Fb));
    set("tbFreqMax", fn(o.FreqMax));
    set("tbFz", fn(o.Fz));
    set("tbVf", fn(o.Vf));
    set("tbVfPlonge", fn(o.VfPlonge));
    set("tbVfAccost", fn(o.VfAccost));
    set("tbVfMaxi", fn(o.VfMaxi));
    set("tbApMaxi", fn(o.ApMaxi));
    set("tbFRugo", Champ("tbFz")->text());
    if (TypePhase == "T") {
      // Inverted before the call, as in AfficheOutilBiblio, for the button to end on the tool's
      // stored mode.
      VcConstante = (VcConstante + 1) & 1;
      bVcc_Click();
    }
    int a = o.Arrosage, sr = o.SensRot, ot = o.OutilTournant;
    SetArrosage(a);
    SetSensRot(sr, ot);
    set("tbNature", QString::number(o.Nature));
    set("tbK", QString::fromStdString(rt::Str(o.K)));
    set("tbT", QString::fromStdString(rt::Str(o.T)));
    CalculRugosite();
    set("tbTirette", QString::fromStdString(o.Tirette));
    set("tbAttachement", QString::fromStdString(o.Attachement));
    set("tbAdaptateur1", QString::fromStdString(o.Adaptateur1));
    set("tbAdaptateur2", QString::fromStdString(o.Adaptateur2));
    set("tbAttacheD1", fn(o.AttacheD1));
    set("tbAttacheL1", fn(o.AttacheL1));
    set("tbAttacheD2", fn(o.AttacheD2));
    set("tbAttacheL2", fn(o.AttacheL2));
    set("tbAdaptD1", fn(o.AdaptD1));
    set("tbAdaptL1", fn(o.AdaptL1));
    set("tbAdaptD2", fn(o.AdaptD2));
    set("tbAdaptL2", fn(o.AdaptL2));
    // An option outside 0 to 2 falls back to "Aucun", so the tool can still be edited; the same
    // value in a library record raises instead.
    opAdapt[o.OptAdapt >= 0 && o.OptAdapt <= 2 ? o.OptAdapt : 0]->setChecked(true);
    opAttache[o.OptAttache >= 0 && o.OptAttache <= 2 ? o.OptAttache : 0]->setChecked(true);
    set("tbLongOutil", fn(o.LongOutil > 0 ? o.LongOutil : (o.LongTotale > 0 ? o.LongTotale : o.LongUtil)));
    // The body diameter falls back to the tool's diameter just when a tool length is stored; with
    // neither, the box is left as it was.
    if (o.DiamCorps > 0)
      set("tbDiamCorps", fn(o.DiamCorps));
    else if (o.LongOutil > 0)
      set("tbDiamCorps", Champ("tbDiam")->text());
    BanqueCoupe = o.BanqueCoupe;
    tBCindex->setText(fn(o.IndexBC));
    long ibc = o.IndexBC;
    RelireBC(ibc);
    // The bank has just been read for this tool, so tab 3 must not read it again and lose the line
    // it is linked to.
    BCEnAttente = false;
    MontreComposantOutil();
  });
}

// Looks for the record by its Index, position 37, since the row number depends on the filter and
// the order of the grid. IndexBiblio is set even when no row is found.
void DlgOutil::MontreLigneIndex(long index) {
  // The grid's current row is the library record of the tool on show, when the library holds it.
  IndexBiblio = index;
  // The flag marks the selection as made by code. Its former value is put back at the end, so a
  // call made during a load does not lower it too soon.
  const bool chargement = ChargementGrille;
  ChargementGrille = true;
  int ligne = -1;
  for (int r = 0; r < RsBiblio->rowCount() && ligne < 0; ++r)
    if (RsBiblio->record(r).value(37).toLongLong() == index) ligne = r;
  if (ligne >= 0) {
    DataGrid1->selectRow(ligne);
    DataGrid1->scrollTo(RsBiblio->index(ligne, 0));
  } else {
    // No other record may look like the tool on show.
    DataGrid1->clearSelection();
    DataGrid1->setCurrentIndex(QModelIndex());
  }
  ChargementGrille = chargement;
}

// Hides the component of each tool that has one, then finds the edited tool's and shows it. It
// needs an open document, and hides or shows components just when that is an assembly.
void DlgOutil::MontreComposantOutil() {
  // The edited tool becomes the only tool component shown in the assembly.
  if (!pap) return;
  auto doc = pap->ActiveDoc();
  if (!doc) return;
  const std::string nomDoc = corvane::NomDocument(doc->GetPathName());
  // From 8.4 on, the second form of the hide and show calls is used; older revisions get the
  // first.
  const bool recent = rt::Val(pap->RevisionNumber()) >= 8.4;
  auto as = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc);
  const auto& outils = *rt::Obj(Doc).Outils;
  for (const auto& t : outils) {
    if (t->NomComposant.empty()) continue;
    // Components are selected by name, written as the component followed by @ and the document.
    // Hiding then acts on what is selected.
    doc->SelectByID(t->NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0);
    if (as) {
      if (recent) as->HideComponent2(); else as->HideComponent();
    }
  }
  const ModeleOutil& o = rt::Obj(rt::Obj(Doc).Outils->Item(Modif));
  doc->SelectByID(o.NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0);
  auto sel = doc->SelectionManager();
  // Selections count from 1. Nothing at that place means the name was not found, and the user is
  // told.
  if (!sel || !sel->GetSelectedObject3(1)) {
    rt::MsgBox("Composant Outil non trouvé", rt::vbOKOnly);
    return;
  }
  if (as) {
    if (recent) as->ShowComponent2(); else as->ShowComponent();
  }
  doc->ClearSelection();
}

namespace {

// The record's columns into a new tool; a Null where a value is read directly raises 94.
std::shared_ptr<ModeleOutil> OutilDepuis(const QSqlRecord& r, const std::string& fichier) {
  // Checked before the conversion because num does not test whether a text could be read as a
  // number: it would turn into 0 without a word.
  vekoutil::VerifieEnregistrement(Cellules(r), fichier);
  auto o = std::make_shared<ModeleOutil>();
  // The second argument says whether a Null is accepted as an empty text, as for the holder's
  // parts, or refused, as for the designation and the family.
  auto txt = [&](int c, bool nullVide) {
    if (r.isNull(c)) {
      if (!nullVide) rt::Raise(94, "Utilisation incorrecte de Null");
      return std::string();
    }
    return S(r.value(c).toString());
  };
  auto num = [&](int c) {
    if (r.isNull(c)) rt::Raise(94, "Utilisation incorrecte de Null");
    return r.value(c).toDouble();
  };
  auto ent = [&](int c) { return rt::CInt(num(c)); };
  auto lng = [&](int c) { return rt::CLng(num(c)); };
  // The columns are read by position, so these numbers must follow the order of kNomsColonnes; a
  // shifted one would fill a field with its neighbour's value.
  o->Designation = txt(0, false);
  o->Reference = txt(1, false);
  o->Diametre = num(2);
  o->LongUtil = num(3);
  o->DimPlaquette = num(4);
  o->RayonBec = num(5);
  o->NbDents = ent(6);
  o->diam2 = num(7);
  o->AnglePointe = num(8);
  o->Kr = num(9);
  o->DecCor2X = num(10);
  o->DecCor2Z = num(11);
  o->Section = num(12);
  o->FamilOutil = txt(13, false);
  o->SousFamilOutil = txt(14, false);
  o->TypePlaquette = txt(15, true);
  o->FichOutil = txt(16, true);
  o->NumOutil = ent(17);
  o->Cor1 = ent(18);
  o->Cor2 = ent(19);
  o->JaugeX = num(20);
  o->JaugeZ = num(21);
  o->Vc = num(22);
  o->VcConstante = ent(23);
  o->Fb = num(24);
  o->FreqMax = num(25);
  o->Fz = num(26);
  o->Vf = num(27);
  o->VfPlonge = num(28);
  o->VfAccost = num(29);
  o->VfMaxi = num(30);
  o->ApMaxi = num(31);
  o->Arrosage = ent(32);
  o->SensRot = ent(33);
  o->Nature = ent(34);
  o->K = num(35);
  o->T = num(36);
  o->Index = lng(37);
  o->AnglePlonge = num(38);
  o->AngleRemonte = num(39);
  o->Adaptateur1 = txt(40, true);
  o->Adaptateur2 = txt(41, true);
  o->AdaptD1 = num(42);
  o->AdaptL1 = num(43);
  o->AdaptD2 = num(44);
  o->AdaptL2 = num(45);
  o->OptAdapt = ent(46);
  o->Attachement = txt(47, true);
  o->AttacheD1 = num(48);
  o->AttacheL1 = num(49);
  o->AttacheD2 = num(50);
  o->AttacheL2 = num(51);
  o->OptAttache = ent(52);
  o->Tirette = txt(53, true);
  // Positions 54, 56 and 57 may be Null and then count as 0, whereas the numbers read directly
  // refuse a Null.
  o->LongTotale = r.isNull(54) ? 0 : num(54);
  o->LongOutil = num(55);
  o->HauteurCorps = r.isNull(56) ? 0 : num(56);
  o->DiamCorps = r.isNull(57) ? 0 : num(57);
  // In the older layout the bank fields keep their defaults here, and AjouteOutilBiblio fills them
  // in.
  if (r.count() > 58) {
    o->BanqueCoupe = txt(58, true);
    o->IndexBC = r.isNull(59) ? 0 : lng(59);
  }
  return o;
}

}  // namespace

// Replaces the tabs with a list of the library's tools in which several can be ticked.
// bCancel_Click brings the tabs back, and bOK_Click hands the selected rows to ValideSelection.
void DlgOutil::bSelectMult_Click() {
  Piege("Liste de sélection multiple", [&] {
    // Raised before the library is opened, because a record shown while it is up is not taken as
    // the current tool by AfficheOutilBiblio.
    SelMultiple = true;
    HelpContext = 5500;
    SSTab1->setVisible(false);
    Toolbar1->setVisible(false);
    listSelectMult->setVisible(true);
    const std::string chemin = corvane::DirInstall + "User\\BiblioOutil\\" + NomBiblio + ".mdb";
    // The name becomes part of a path, so it must hold no path of its own, and the file must
    // exist. Otherwise the list is left without being refilled.
    if (!vekoutil::NomSansChemin(NomBiblio) || corvane::FichierExiste(chemin, 1) < 1) return;
    RequeteBiblio = {};
    // The list offers the whole library whatever the current family, so TousOutils is raised for
    // the opening and then given its former value.
    const bool tous = TousOutils;
    TousOutils = true;
    OuvrirBiblio();
    TousOutils = tous;
    listSelectMult->clear();
    enregistrements_.clear();
    if (RsBiblio->rowCount() == 0) rt::Raise(3021, "Aucun enregistrement");
    const QFontMetrics fm(listSelectMult->font());
    // Pads with spaces until the text reaches a width, so that the columns line up in a
    // proportional font. The width is in fifteenths of a pixel: 4100 is reached at 274 pixels,
    // since 273 times 15 is 4095.
    auto complete = [&](QString t, int twips) {
      while (fm.horizontalAdvance(t) * 15 < twips) t += ' ';
      return t;
    };
    for (int i = 0; i < RsBiblio->rowCount(); ++i) {
      const QSqlRecord r = RsBiblio->record(i);
      QString t = complete("T" + r.value(17).toString(), 150) + '\t' + r.value(0).toString();
      t = complete(t, 4100) + '\t' + r.value(1).toString();
      auto* it = new QListWidgetItem(t, listSelectMult);
      // Rows carry their record's Index, so rows and records stay bound whatever the order.
      const qlonglong index = r.value(37).toLongLong();
      it->setData(Qt::UserRole, index);
      // The record is kept as a copy, so the validation does not depend on what the grid's model
      // holds by then.
      enregistrements_[index] = r;
    }
  });
}

// Adds one library record to the document at the given rank and identifier. Returns 0 when it was
// added and 1 when it was refused.
int DlgOutil::AjouteOutilBiblio(const QSqlRecord& r, long rang, long id) {
  // Starts as refused and becomes 0 in the last statement, so an early return or an error counts
  // as a refusal.
  int res = 1;
  Piege("Validation outil d'une sélection multiple", [&] {
    auto o = OutilDepuis(r, NomBiblio + ".mdb");
    o->NumPhase = rt::Obj(Doc).NumPhaseCour;
    o->NumOrdre = rang;
    o->IdOutil = id;
    o->Bibliotheque = NomBiblio;
    vekoutil::DonneesTournage(*o, TypePhase);
    if (r.count() <= 58) {
      o->BanqueCoupe = "BC_" + NomBiblio;
      o->IndexBC = 0;
    }
    // Tested before the numbering and the insertion, so a refused tool puts no component in the
    // assembly.
    if (vekoutil::RecordRefuse(*o, TypePhase)) return;
    vekoutil::NumeroteDansPhase(rt::Obj(Doc), *o);
    // Without the CAD application the tool is added all the same, with no component name;
    // MontreComposantOutil skips such tools when hiding.
    o->NomComposant = pap ? corvane::InsereOutil(pap, *o) : std::string();
    rt::Obj(Doc).Outils->Add(o);
    res = 0;
  });
  // A record that could not be read is refused: it takes no rank nor identifier.
  return res;
}

// Adds the selected records one after the other and reports those refused. Succeeds as soon as one
// tool was added; when all are refused the dialog stays open.
bool DlgOutil::ValideSelection() {
  bool ok = false;
  Piege("Validation sélection multiple", [&] {
    auto& doc = rt::Obj(Doc);
    long rang = 0, id = 0;
    for (long i = 1; i <= doc.Outils->Count(); ++i) {
      const auto& t = rt::Obj(doc.Outils->Item(i));
      // The rank is counted within the current phase, the identifier over the whole document. With
      // ranks up to 3 in the phase and identifiers up to 7, the first tool added gets rank 4 and
      // identifier 8.
      if (t.NumPhase == doc.NumPhaseCour && t.NumOrdre > rang) rang = t.NumOrdre;
      if (t.IdOutil > id) id = t.IdOutil;
    }
    ++rang;
    ++id;
    int refuses = 0, selectionnes = 0;
    std::vector<int> marques(listSelectMult->count(), 0);
    for (int i = 0; i < listSelectMult->count(); ++i) {
      auto* it = listSelectMult->item(i);
      if (!it->isSelected()) continue;
      ++selectionnes;
      auto e = enregistrements_.find(it->data(Qt::UserRole).toLongLong());
      // A row whose record is no longer held counts as refused.
      marques[i] = e == enregistrements_.end() ? 1 : AjouteOutilBiblio(e->second, rang, id);
      if (marques[i] == 1) {
        ++refuses;
      } else {
        // Advanced after a success only, so the numbers stay consecutive: if the second of three
        // tools is refused, the third takes the rank that it would have had.
        ++rang;
        ++id;
      }
    }
    const std::string msg = vekoutil::MessageRefus(refuses, selectionnes);
    if (refuses == selectionnes) {
      rt::MsgBox(msg, rt::vbExclamation | rt::vbOKOnly, "ERREUR ARDEL");
      return;
    }
    if (refuses > 0) {
      // The selection is reduced to the refused rows while the message is shown, so the user can
      // see which they are. The tools already added stay in the document.
      for (int i = 0; i < listSelectMult->count(); ++i) listSelectMult->item(i)->setSelected(marques[i] == 1);
      rt::MsgBox(msg, rt::vbExclamation | rt::vbOKOnly, "ERREUR ARDEL");
    }
    hide();
    ok = true;
  });
  return ok;
}
