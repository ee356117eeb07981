// The tool dialog's holder drawing with its dimension boxes, the coolant and rotation buttons,
// and the placing of the library maintenance controls.
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/DlgOutil.h"
#include "tools/PorteOutil.h"
#include "tools/Piege.h"

using vekoutil::Piege;

namespace {

// Twips of the form's layout: 15 a pixel.
int Px(int twips) { return twips / 15; }

// The drawing and its two columns of boxes, diameters left and lengths right.
constexpr int kLargeurDessin = 4500, kHauteurDessin = 6600;
// In pixels the columns start at 4 and 236 and a box is 60 wide, so the right column ends at 296
// inside a drawing 300 wide.
constexpr int kColonneD = 60, kColonneL = 3540, kLargeurBoite = 900;
// 80 pixels down, well above the other boxes, whose first row starts at 2640 twips, or 176 pixels.
constexpr int kHautJauge = 1200;

// The 27 value boxes that empty on focus when they hold exactly "0".
const char* const kZeroVide[27] = {
    "tbAnglePlonge", "tbAnglePointe", "tbAngleRemonte", "tbApMaxi", "tbBCap", "tbBCf", "tbBCVc",
    "tbCor2", "tbDecCor2X", "tbDecCor2Z", "tbDiam2", "tbDiamCorps", "tbDimPlaquette", "tbFreqMax",
    "tbHauteurCorps", "tbJaugeX", "tbJaugeZ", "tbJaugeZ2", "tbLongOutil", "tbLongTotale", "tbLongUtil",
    "tbRayonBec", "tbRayPlaq", "tbT", "tbVfAccost", "tbVfMaxi", "tbVfPlonge"};

// Focus-in on those boxes. Boxes of the bank tab may be placed after the constructor: the
// filter takes them when the dialog is first shown.
class FiltreZero : public QObject {
public:
  // Takes the boxes that exist already. The dialog owns the filter, but the caller must also
  // install it on the dialog itself, or the Show event never arrives here.
  explicit FiltreZero(DlgOutil* d) : QObject(d), d_(d) { Installe(); }
  void Installe() {
    for (const char* n : kZeroVide) {
      // Searches the whole tree of children and gives null for a name not placed yet; a later Show
      // tries again.
      auto* e = d_->findChild<QLineEdit*>(n);
      // The set lets each box be hooked once although Installe runs at every Show. Its pointers
      // serve only as identities and are never dereferenced.
      if (e && faits_.insert(e).second) e->installEventFilter(this);
    }
  }
  // Returns false in every case: the filter only watches, and the box must still get its focus
  // event to show the cursor.
  bool eventFilter(QObject* o, QEvent* e) override {
    // The else belongs to this test. A FocusIn of the dialog itself also gets there, but the cast
    // to QLineEdit drops it.
    if (o == d_ && e->type() == QEvent::Show) Installe();
    else if (e->type() == QEvent::FocusIn)
      if (auto* l = qobject_cast<QLineEdit*>(o)) d_->ChampRecoitFocus(l);
    return false;
  }

private:
  DlgOutil* d_;
  std::set<QObject*> faits_;
};

// Depth-first search for the layout that directly holds the widget, since indexOf looks at one
// level only. Items that are widgets or spacers return a null layout, which the first test
// absorbs. It does not go into the layout of a container widget.
QLayout* LayoutDe(QLayout* l, QWidget* w) {
  if (!l) return nullptr;
  if (l->indexOf(w) >= 0) return l;
  for (int i = 0; i < l->count(); ++i)
    if (QLayout* r = LayoutDe(l->itemAt(i)->layout(), w)) return r;
  return nullptr;
}

// Both tables are indexed by SensRotCour + 1: -1 gives Horaire, 0 gives Arrêt, 1 gives Trigo.
const char* const kTexteSens[3] = {"Horaire", "Arrêt", "Trigo"};
const char* const kLettreSens[3] = {"H", "A", "T"};

}  // namespace

// Runs once, after the tabs, the lists, the coolant controls, the radio buttons and the dimension
// boxes exist, because it moves and completes them. Its last step draws the first holder state,
// which needs the drawing built just before.
void DlgOutil::ConstruitMaintenance() {
  // Target library of the add command, beside the library list.
  if (auto* g0 = qobject_cast<QGridLayout*>(SSTab1->widget(0)->layout())) {
    auto* l = new QLabel("Bibliothèque cible", SSTab1->widget(0));
    l->setObjectName("tBiblioD");
    g0->addWidget(l, 6, 0);
    // Changing the parent hides a widget in Qt, hence the explicit setVisible below.
    listBiblioD->setParent(SSTab1->widget(0));
    listBiblioD->setMaximumHeight(70);
    g0->addWidget(listBiblioD, 6, 1, 1, 2);
    listBiblioD->setVisible(true);
  }
  connect(listBiblioD, &QListWidget::itemClicked, this, [this] { listBiblioD_Click(); });
  // Picking a library (by the user or by the dialog) makes it the target too.
  connect(listBiblio, &QListWidget::currentRowChanged, this, [this](int ligne) {
    // Row changes made while ChargementGrille is set leave the target library alone.
    if (ChargementGrille) return;
    // The row number is passed on unchanged, so both lists must hold the same libraries in the
    // same order.
    listBiblioD->setCurrentRow(ligne);
    for (const char* c : {"BibSave", "BibDel"})
      if (auto* a = Toolbar1->findChild<QAction*>(c)) a->setEnabled(true);
  });
  connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { DataGrid1_HeadClick(c); });

  // The query button above the grid.
  auto* t1 = SSTab1->widget(1);
  bRequete = new QPushButton("Requête", t1);
  bRequete->setObjectName("bRequete");
  bRequete->setToolTip("Requête de tri d'outils");
  connect(bRequete, &QPushButton::clicked, this, [this] { bRequete_Click(); });
  if (auto* l1 = qobject_cast<QVBoxLayout*>(t1->layout())) {
    auto* h = new QHBoxLayout;
    h->addWidget(bRequete);
    // The stretch takes the spare width, so the button stays at the left at its natural size.
    h->addStretch();
    l1->insertLayout(0, h);
  }

  // Rotation buttons and labels beside the coolant's.
  QLayout* ligne = LayoutDe(t1->layout(), bArro);
  for (int i = 0; i < 2; ++i) {
    bSensRot[i] = new QPushButton(t1);
    bSensRot[i]->setObjectName(QString("bSensRot_%1").arg(i));
    tSensRot[i] = new QLabel(t1);
    tSensRot[i]->setObjectName(QString("tSensRot_%1").arg(i));
    if (auto* h = qobject_cast<QBoxLayout*>(ligne)) {
      // Each turn adds a button and its label, hence the step of 2. With tArro at index 3, the
      // first pair goes to 4 and 5 and the second to 6 and 7.
      const int k = h->indexOf(tArro) + 1 + 2 * i;
      h->insertWidget(k, bSensRot[i]);
      h->insertWidget(k + 1, tSensRot[i]);
    }
    connect(bSensRot[i], &QPushButton::clicked, this, [this, i] { bSensRot_Click(i); });
  }

  // Tab PLUS: attachment and adapter frames, the drawing with its boxes.
  auto* t2 = SSTab1->widget(2);
  auto* f2 = qobject_cast<QFormLayout*>(t2->layout());
  // Takes a widget's row out of the form without losing the widget. takeRow hands over the layout
  // items, so they are deleted here. The row's label goes too, while deleting the field item
  // leaves its widget alive.
  auto sortir = [&](QWidget* w) {
    if (!f2) return;
    auto r = f2->takeRow(w);
    if (r.labelItem) {
      delete r.labelItem->widget();
      delete r.labelItem;
    }
    delete r.fieldItem;
  };
  frmAdapt = opAdapt[0]->parentWidget();
  frmAttache = opAttache[0]->parentWidget();
  frmAdapt->setObjectName("frmAdapt");
  frmAttache->setObjectName("frmAttache");
  for (auto [cadre, options] : {std::pair{frmAttache, opAttache}, std::pair{frmAdapt, opAdapt}}) {
    sortir(cadre);
    // A widget accepts a new layout only once the old one is gone. The radio buttons are children
    // of the frame, not of the layout, so they survive.
    delete cadre->layout();  // one option above the other
    auto* v = new QVBoxLayout(cadre);
    for (int i = 0; i < 3; ++i) v->addWidget(options[i]);
  }
  // Has no layout: the boxes sit at fixed coordinates over the picture, so the size is fixed as
  // well, at 300 by 440 pixels.
  picCorpsOutil = new QWidget(t2);
  picCorpsOutil->setObjectName("picCorpsOutil");
  picCorpsOutil->setFixedSize(Px(kLargeurDessin), Px(kHauteurDessin));
  // Created before the boxes are moved in, so it lies beneath them in the stacking order.
  imgCorpsOutil = new QLabel(picCorpsOutil);
  imgCorpsOutil->setObjectName("imgCorpsOutil");
  imgCorpsOutil->setGeometry(0, 0, Px(kLargeurDessin), Px(kHauteurDessin));
  imgCorpsOutil->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The order matters. The box leaves the form first, so that the form stops placing it; setParent
  // then moves it to the origin and hides it, so move and show must come after.
  auto surDessin = [&](const char* nom, int x, int y) {
    QLineEdit* e = Champ(nom);
    sortir(e);
    e->setParent(picCorpsOutil);
    e->setFixedWidth(Px(kLargeurBoite));
    e->move(Px(x), Px(y));
    e->show();
  };
  surDessin("tbAttacheD1", kColonneD, 2640);
  surDessin("tbAttacheD2", kColonneD, 3000);
  surDessin("tbAttacheL1", kColonneL, 2640);
  surDessin("tbAttacheL2", kColonneL, 3000);
  // These boxes share one starting place on purpose: AfficheAttachement spreads them or hides them
  // at the end of this method.
  for (const char* n : {"tbAdaptD1", "tbAdaptD2", "tbDiamCorps"}) surDessin(n, kColonneD, 2640);
  for (const char* n : {"tbAdaptL1", "tbAdaptL2", "tbLongOutil"}) surDessin(n, kColonneL, 2640);
  surDessin("tbJaugeZ2", kColonneL, kHautJauge);
  auto* porte = new QWidget(t2);
  porte->setObjectName("porteOutil");
  auto* g = new QGridLayout(porte);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(frmAttache, 0, 0);
  g->addWidget(frmAdapt, 0, 1);
  g->addWidget(picCorpsOutil, 1, 0, 1, 2);
  // The empty third column takes the extra width, which keeps the frames and the drawing together
  // at the left.
  g->setColumnStretch(2, 1);
  if (f2) f2->insertRow(0, porte);

  // One object does both jobs: its constructor hooks the boxes, and this call lets it see the
  // dialog's Show.
  installEventFilter(new FiltreZero(this));
  AfficheAttachement("0", "0");
}

// Only the exact text "0" is emptied; "0.0" or "10" stays. Called by FiltreZero for the boxes
// listed in kZeroVide.
void DlgOutil::ChampRecoitFocus(QLineEdit* e) {
  if (e && e->text() == "0") e->clear();
}

// The adapter's choice is read from its radio buttons, with "2" when neither of the first two is
// checked. The adapter comes first in the call: attachment 1 with adapter 2 gives "2", "1" and so
// the picture Attache_21.jpg.
void DlgOutil::opAttache_Click(int index) {
  OptAttache = index;
  Piege("Option Attachement", [&] {
    const std::string a = opAdapt[0]->isChecked() ? "0" : opAdapt[1]->isChecked() ? "1" : "2";
    AfficheAttachement(a, std::to_string(index));
  });
}

// Mirror of opAttache_Click: here the clicked index is the first argument and the attachment's
// state the second.
void DlgOutil::opAdapt_Click(int index) {
  OptAdapt = index;
  Piege("Option Adaptateur", [&] {
    const std::string b = opAttache[0]->isChecked() ? "0" : opAttache[1]->isChecked() ? "1" : "2";
    AfficheAttachement(std::to_string(index), b);
  });
}

void DlgOutil::AfficheAttachement(const std::string& a, const std::string& b) {
  if (!picCorpsOutil) return;  // the options are set while the form is still being built
  Piege("Attachement - Adaptateur", [&] {
    const std::string image = corvane::DirInstall + "VEKOutil\\jpeg\\Attache_" + a + b + ".jpg";
    if (corvane::FichierExiste(image, 0) == 1) {
      imgCorpsOutil->setPixmap(QPixmap(QString::fromStdString(rt::NativePath(image).string())));
      // The path is kept as a property because a pixmap does not tell which file it came from; it
      // is emptied when no picture is found.
      imgCorpsOutil->setProperty("image", QString::fromStdString(image));
    } else {
      imgCorpsOutil->clear();
      imgCorpsOutil->setProperty("image", QString());
    }
    // Tells which group of boxes applies and at what height, in twips, each row goes.
    const auto r = vekoutil::RangsAttachement(a, b);
    for (const char* n : {"tbAttacheD1", "tbAttacheD2", "tbAttacheL1", "tbAttacheL2"}) Champ(n)->setVisible(r.attache);
    for (const char* n : {"tbAdaptD1", "tbAdaptD2", "tbAdaptL1", "tbAdaptL2"}) Champ(n)->setVisible(r.adapt);
    auto place = [&](const char* n, int x, int y) { Champ(n)->move(Px(x), Px(y)); };
    // Only the adapter rows and the body row move. The attachment boxes keep the places
    // ConstruitMaintenance gave them and are just shown or hidden.
    if (r.adapt) {
      place("tbAdaptD1", kColonneD, r.adapt1);
      place("tbAdaptL1", kColonneL, r.adapt1);
      place("tbAdaptD2", kColonneD, r.adapt2);
      place("tbAdaptL2", kColonneL, r.adapt2);
    }
    place("tbDiamCorps", kColonneD, r.corps);
    place("tbLongOutil", kColonneL, r.corps);
  });
}

void DlgOutil::SetArrosage(int& mode) {
  // The caller's variable keeps its value.
  Piege("Arrosage", [&] {
    // Out-of-range modes are brought to the nearest end: 7 becomes 3 and -5 becomes -1, which
    // means no coolant control at all.
    ArrosageCour = std::clamp(mode, -1, 3);
    bArro->setVisible(ArrosageCour != -1);
    tArro->setVisible(ArrosageCour != -1);
    // Must come before the caption lookup, where -1 would index outside the table.
    if (ArrosageCour == -1) return;
    static const char* const cap[4] = {"Arrêt arrosage", "Arrosage 1", "Arrosage 2", "Arrosage 1 et 2"};
    Icone(bArro, QString("ARRO_%1").arg(ArrosageCour));
    tArro->setText(QString::fromUtf8(cap[ArrosageCour]));
  });
}

namespace {

// The active button's icon and label for the sense and mode.
void RedessineSens(DlgOutil& d, int i) {
  const int s = d.SensRotCour + 1;
  // Modes 0 and 2 use the SROT_T_ icons, 1 and 3 the SROT_F_ ones. With mode 2 and sense 1, the
  // icon is SROT_T_T and the label Trigo.
  const bool broche = d.OutilTournantCour == 0 || d.OutilTournantCour == 2;
  d.Icone(d.bSensRot[i], QString(broche ? "SROT_T_" : "SROT_F_") + kLettreSens[s]);
  d.tSensRot[i]->setText(QString::fromUtf8(kTexteSens[s]));
}

}  // namespace

// Stores clamped copies, so the caller's variables are not changed. Mode -1 shows no button, 0 and
// 1 show the first, 2 and 3 show both, with one active and the other parked.
void DlgOutil::SetSensRot(int& sens, int& mode) {
  SensRotCour = std::clamp(sens, -1, 1);
  OutilTournantCour = std::clamp(mode, -1, 3);
  const QString broche = "Sens de Rotation de la broche", outil = QString::fromUtf8("Sens de Rotation de l'outil");
  const int m = OutilTournantCour;
  const bool deux = m >= 2;
  for (int i = 0; i < 2; ++i) {
    const bool vu = m >= 0 && (i == 0 || deux);
    bSensRot[i]->setVisible(vu);
    tSensRot[i]->setVisible(vu);
  }
  if (m == -1) return;
  bSensRot[0]->setToolTip(m == 1 ? outil : broche);
  bSensRot[1]->setToolTip(outil);
  // Of two visible buttons, the inactive one gets its OFF icon and a fixed text, which no longer
  // follow the sense.
  if (m == 2) {
    Icone(bSensRot[1], "SROT_F_OFF");
    tSensRot[1]->setText("Fixe");
  } else if (m == 3) {
    Icone(bSensRot[0], "SROT_T_OFF");
    tSensRot[0]->setText(QString::fromUtf8("Arrêt"));
  }
  // The second button is the active one in mode 3 only; bSensRot_Click uses the same rule.
  RedessineSens(*this, m == 3 ? 1 : 0);
}

void DlgOutil::bSensRot_Click(int i) {
  const int actif = OutilTournantCour == 3 ? 1 : 0;
  if (i == actif) {
    // A click on the active button steps the sense -1, 0, 1 and back to -1: Horaire, Arrêt, Trigo.
    SensRotCour = SensRotCour == -1 ? 0 : SensRotCour == 0 ? 1 : -1;
  } else if (i == 0) {
    // A click on the parked button only makes it active and parks the other; the sense is kept, so
    // it takes a second click to change it.
    Icone(bSensRot[1], "SROT_F_OFF");
    tSensRot[1]->setText("Fixe");
    OutilTournantCour = 2;
  } else {
    Icone(bSensRot[0], "SROT_T_OFF");
    tSensRot[0]->setText(QString::fromUtf8("Arrêt"));
    OutilTournantCour = 3;
  }
  // Comes after the mode is updated, because RedessineSens picks the icon family from it.
  RedessineSens(*this, i);
}
