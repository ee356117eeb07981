// The phase dialog: controls, loading, first activation, OK and Cancel.
#include "gui/program/FormProgCN.h"
#include "gui/program/NcTextView.h"

#include <QApplication>
#include <filesystem>
#include <QEvent>
#include <functional>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cad/cad.h"
#include "gui/program/ProgCN.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "util/UtilGeom.h"

// The button icons live in the library's resources; a static library needs them registered.
static void InitImages() { Q_INIT_RESOURCE(progcn); }

namespace progcn {

namespace {

QLineEdit* Champ(QWidget* parent, const char* nom, int largeur = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(nom);
  if (largeur) e->setFixedWidth(largeur);
  return e;
}
QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte = {}) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(nom);
  return l;
}
QPushButton* Bouton(QWidget* parent, const std::string& nom, const QString& texte = {}) {
  auto* b = new QPushButton(texte, parent);
  b->setObjectName(QString::fromStdString(nom));
  return b;
}
QListWidget* Liste(QWidget* parent, const char* nom) {
  auto* l = new QListWidget(parent);
  l->setObjectName(nom);
  return l;
}
QComboBox* Combo(QWidget* parent, const char* nom, bool editable = false) {
  auto* c = new QComboBox(parent);
  c->setObjectName(nom);
  c->setEditable(editable);
  return c;
}
QPlainTextEdit* Texte(QWidget* parent, const char* nom) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(nom);
  return t;
}
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A label has no double-click signal: this filter gives it one.
class DoubleClic : public QObject {
public:
  DoubleClic(QWidget* cible, std::function<void()> f) : QObject(cible), f_(std::move(f)) { cible->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) f_();
    return false;
  }

private:
  std::function<void()> f_;
};
}  // namespace

DlgProgCN::DlgProgCN(QWidget* parent) : QDialog(parent) {
  setObjectName("DlgProgCN");
  InitImages();
  Construit();
  Relie();
  Form_Initialize();
}

DlgProgCN::~DlgProgCN() = default;

std::string DlgProgCN::Install(const std::string& relatif) { return corvane::DirInstall + relatif; }

void DlgProgCN::Bip() {
  ++nBips;
  QApplication::beep();
}

void DlgProgCN::SetImage(QWidget* w, const std::string& fichier) {
  std::string f = fichier;
  if (!f.empty() && corvane::FichierExiste(f, 0) != 1) f.clear();
  w->setProperty("image", Q(f));
  QPixmap px;
  if (!f.empty()) px.load(QString::fromStdString(rt::NativePath(f).string()));
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (px.isNull()) l->clear();
    else l->setPixmap(px.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->setIcon(px.isNull() ? QIcon() : QIcon(px));
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    (void)t;
  }
}

void DlgProgCN::SetIcone(QPushButton* b, const std::string& ressource) {
  b->setProperty("image", Q(ressource));
  b->setIcon(QIcon(Q(":/corvanegui/" + ressource + ".png")));
}

std::string DlgProgCN::Image(const QWidget* w) { return w->property("image").toString().toStdString(); }

void DlgProgCN::SetListIndex(QListWidget* l, int i) {
  if (l->currentRow() == i) {
    // Setting the same line again still raises the click, as the list box of the system does.
    emit l->currentRowChanged(i);
  } else {
    l->setCurrentRow(i);
  }
}

void DlgProgCN::SetComboIndex(QComboBox* c, int i) {
  if (c->currentIndex() == i) emit c->currentIndexChanged(i);
  else c->setCurrentIndex(i);
}

void DlgProgCN::Construit() {
  auto* racine = new QVBoxLayout(this);
  // Header of the document.
  auto* entete = new QGridLayout;
  tbEnsemble = Champ(this, "tbEnsemble");
  tbPiece = Champ(this, "tbPiece");
  tbRef = Champ(this, "tbRef");
  tbSerie = Champ(this, "tbSerie");
  cbOperateur = Combo(this, "cbOperateur", true);
  entete->addWidget(new QLabel("Ensemble"), 0, 0);
  entete->addWidget(tbEnsemble, 0, 1);
  entete->addWidget(new QLabel("Pièce"), 0, 2);
  entete->addWidget(tbPiece, 0, 3);
  entete->addWidget(new QLabel("Référence"), 0, 4);
  entete->addWidget(tbRef, 0, 5);
  entete->addWidget(new QLabel("Série"), 1, 0);
  entete->addWidget(tbSerie, 1, 1);
  entete->addWidget(new QLabel("Opérateur"), 1, 2);
  entete->addWidget(cbOperateur, 1, 3);
  tbPhaseCour = Champ(this, "tbPhaseCour");
  tbPhaseCour->setReadOnly(true);
  entete->addWidget(new QLabel("Phase courante"), 1, 4);
  entete->addWidget(tbPhaseCour, 1, 5);
  picLogo = Etiquette(this, "picLogo");
  picLogo->setFixedSize(64, 40);
  entete->addWidget(picLogo, 0, 6, 2, 1);
  racine->addLayout(entete);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  racine->addWidget(SSTab1);

  // ---- tab 0: stock, material, components ----
  auto* t0 = new QWidget;
  auto* g0 = new QGridLayout(t0);
  listComp1 = Liste(t0, "listComp1");
  listComp1->setMaximumWidth(170);
  g0->addWidget(new QLabel("Composants"), 0, 0);
  g0->addWidget(listComp1, 1, 0, 4, 1);
  tTypeCompos0 = Etiquette(t0, "tTypeCompos0");
  bPP = Bouton(t0, "bPP", "Type");
  g0->addWidget(bPP, 0, 1);
  g0->addWidget(tTypeCompos0, 0, 2);
  auto* boutonsBrut = new QHBoxLayout;
  const char* formes[3] = {"Parallélépipède", "Cylindre", "Quelconque"};
  for (int i = 0; i < 3; ++i) {
    bBrut[i] = Bouton(t0, "bBrut_" + std::to_string(i), formes[i]);
    boutonsBrut->addWidget(bBrut[i]);
  }
  g0->addLayout(boutonsBrut, 1, 1, 1, 2);
  pbBrut = new QFrame(t0);
  pbBrut->setObjectName("pbBrut");
  pbBrut->setFrameShape(QFrame::StyledPanel);
  QFont petite = pbBrut->font();
  petite.setPointSize(8);
  pbBrut->setFont(petite);
  imgBrut = Etiquette(pbBrut, "imgBrut");
  imgBrut->setFixedSize(200, 120);
  tbDimBrutX = Champ(pbBrut, "tbDimBrutX");
  tbDimBrutY = Champ(pbBrut, "tbDimBrutY");
  tbDimBrutZ = Champ(pbBrut, "tbDimBrutZ");
  tbSurepXm = Champ(pbBrut, "tbSurepXm");
  tbSurepXp = Champ(pbBrut, "tbSurepXp");
  tbSurepYm = Champ(pbBrut, "tbSurepYm");
  tbSurepYp = Champ(pbBrut, "tbSurepYp");
  tbSurepZm = Champ(pbBrut, "tbSurepZm");
  tbSurepZp = Champ(pbBrut, "tbSurepZp");
  tDimPieceX = Etiquette(pbBrut, "tDimPieceX");
  tDimPieceY = Etiquette(pbBrut, "tDimPieceY");
  tDimPieceZ = Etiquette(pbBrut, "tDimPieceZ");
  // Beside the picture, a table: one row per axis with its caption, the part's size, the stock's
  // size and the allowances on either side; every box wide enough for a size of a metre with its
  // decimals.
  {
    auto* h = new QHBoxLayout(pbBrut);
    h->addWidget(imgBrut, 0, Qt::AlignTop);
    auto* g = new QGridLayout;
    const int large = QFontMetrics(petite).horizontalAdvance("-00000.000") + 12;
    const char* entetes[4] = {"Pièce finie", "Brut", "Surép. −", "Surép. +"};
    for (int k = 0; k < 4; ++k) {
      tEnteteBrut[k] = Etiquette(pbBrut, ("tEnteteBrut_" + std::to_string(k)).c_str(), QString::fromUtf8(entetes[k]));
      g->addWidget(tEnteteBrut[k], 0, k + 1);
    }
    QLabel** axes[3] = {&tAxeBrutX, &tAxeBrutY, &tAxeBrutZ};
    QLabel* pieces[3] = {tDimPieceX, tDimPieceY, tDimPieceZ};
    QLineEdit* bruts[3] = {tbDimBrutX, tbDimBrutY, tbDimBrutZ};
    QLineEdit* moins[3] = {tbSurepXm, tbSurepYm, tbSurepZm};
    QLineEdit* plus[3] = {tbSurepXp, tbSurepYp, tbSurepZp};
    const char* noms[3] = {"tAxeBrutX", "tAxeBrutY", "tAxeBrutZ"};
    for (int i = 0; i < 3; ++i) {
      *axes[i] = Etiquette(pbBrut, noms[i]);
      pieces[i]->setFrameShape(QFrame::StyledPanel);
      for (QWidget* w : {static_cast<QWidget*>(pieces[i]), static_cast<QWidget*>(bruts[i]),
                         static_cast<QWidget*>(moins[i]), static_cast<QWidget*>(plus[i])})
        w->setMinimumWidth(large);
      g->addWidget(*axes[i], i + 1, 0);
      g->addWidget(pieces[i], i + 1, 1);
      g->addWidget(bruts[i], i + 1, 2);
      g->addWidget(moins[i], i + 1, 3);
      g->addWidget(plus[i], i + 1, 4);
    }
    g->setRowStretch(4, 1);
    h->addLayout(g);
  }
  g0->addWidget(pbBrut, 2, 1, 1, 2);
  ListCompBrut = Liste(t0, "ListCompBrut");
  ListCompBrut->setMaximumHeight(80);
  g0->addWidget(ListCompBrut, 3, 1, 1, 2);
  auto* mat = new QGridLayout;
  tTypeMat = Etiquette(t0, "tTypeMat", "Type de matière");
  cbTypeMat = Combo(t0, "cbTypeMat");
  tDsgnMat = Etiquette(t0, "tDsgnMat", "Matière");
  cbDsgnMat = Combo(t0, "cbDsgnMat");
  tMatISO = Etiquette(t0, "tMatISO");
  tMatISO->setFixedSize(30, 22);
  tMatISO->setAlignment(Qt::AlignCenter);
  tMatISO->setAutoFillBackground(true);
  tDurete = Etiquette(t0, "tDurete", "Dureté HB");
  tbDurete = Champ(t0, "tbDurete", 70);
  tRm = Etiquette(t0, "tRm", "Rm MPa");
  tbRm = Champ(t0, "tbRm", 70);
  mat->addWidget(tTypeMat, 0, 0);
  mat->addWidget(cbTypeMat, 0, 1);
  mat->addWidget(tMatISO, 0, 2);
  mat->addWidget(tDsgnMat, 1, 0);
  mat->addWidget(cbDsgnMat, 1, 1);
  mat->addWidget(tDurete, 2, 0);
  mat->addWidget(tbDurete, 2, 1);
  mat->addWidget(tRm, 3, 0);
  mat->addWidget(tbRm, 3, 1);
  g0->addLayout(mat, 4, 1, 1, 2);
  // Hidden code boxes.
  tbTypeComposant = Champ(t0, "tbTypeComposant");
  tbMobilite = Champ(t0, "tbMobilite");
  tbTypeBrut = Champ(t0, "tbTypeBrut");
  tbTypeMatiere = Champ(t0, "tbTypeMatiere");
  for (auto* c : {tbTypeComposant, tbMobilite, tbTypeBrut, tbTypeMatiere}) c->hide();
  SSTab1->addTab(t0, "BRUT");

  // ---- tab 1: phases ----
  auto* t1 = new QWidget;
  auto* g1 = new QGridLayout(t1);
  lbPhases = Liste(t1, "lbPhases");
  g1->addWidget(new QLabel("Phases"), 0, 0);
  g1->addWidget(lbPhases, 1, 0, 6, 1);
  auto* bp = new QHBoxLayout;
  const char* nomsPhase[3] = {"Fraisage", "Tournage", "Hors CN"};
  for (int i = 0; i < 3; ++i) {
    bPhase[i] = Bouton(t1, "bPhase_" + std::to_string(i), nomsPhase[i]);
    bp->addWidget(bPhase[i]);
  }
  bSup = Bouton(t1, "bSup", "Supprimer");
  bUp = Bouton(t1, "bUp", "Monter");
  bDown = Bouton(t1, "bDown", "Descendre");
  bPhaseImpr = Bouton(t1, "bPhaseImpr", "Imprimer");
  bMirel = Bouton(t1, "bMirel", "MIREL");
  auto* bl = new QHBoxLayout;
  for (auto* b : {bSup, bUp, bDown, bPhaseImpr, bMirel}) bl->addWidget(b);
  g1->addLayout(bp, 7, 0);
  g1->addLayout(bl, 8, 0, 1, 3);
  auto* champs = new QGridLayout;
  tbIDPhase = Champ(t1, "tbIDPhase", 60);
  tbIDPhase->setReadOnly(true);
  tbTypePhase = Champ(t1, "tbTypePhase", 30);
  tbTypePhase->setReadOnly(true);
  tbDesignPhase = Champ(t1, "tbDesignPhase");
  tbComment = Champ(t1, "tbComment");
  tMachine = Etiquette(t1, "tMachine", "Machine");
  tbMachine = Champ(t1, "tbMachine");
  tbTypeMachine = Champ(t1, "tbTypeMachine", 60);
  tbProcede = Champ(t1, "tbProcede", 60);
  tbProcede->hide();
  champs->addWidget(new QLabel("Numéro"), 0, 0);
  champs->addWidget(tbIDPhase, 0, 1);
  champs->addWidget(tbTypePhase, 0, 2);
  champs->addWidget(new QLabel("Désignation"), 1, 0);
  champs->addWidget(tbDesignPhase, 1, 1, 1, 3);
  champs->addWidget(new QLabel("Commentaire"), 2, 0);
  champs->addWidget(tbComment, 2, 1, 1, 3);
  champs->addWidget(tMachine, 3, 0);
  champs->addWidget(tbMachine, 3, 1, 1, 2);
  champs->addWidget(new QLabel("Type machine"), 4, 0);
  champs->addWidget(tbTypeMachine, 4, 1);
  g1->addLayout(champs, 0, 1, 3, 2);
  lbMachine = Liste(t1, "lbMachine");
  g1->addWidget(new QLabel("Parc-Machine"), 3, 1);
  g1->addWidget(lbMachine, 4, 1, 3, 1);
  SSTab2 = new QTabWidget(t1);
  SSTab2->setObjectName("SSTab2");
  tbDossier0 = Texte(nullptr, "tbDossier0");
  tbDossier1 = Texte(nullptr, "tbDossier1");
  tbDossier2 = Texte(nullptr, "tbDossier2");
  for (auto* t : {tbDossier0, tbDossier1, tbDossier2}) {
    t->setReadOnly(true);
    SSTab2->addTab(t, "");
  }
  g1->addWidget(SSTab2, 4, 2, 3, 1);
  imgMachine = Etiquette(t1, "imgMachine");
  imgMachine->setFixedSize(160, 110);
  g1->addWidget(imgMachine, 0, 3, 3, 1);
  SSTab1->addTab(t1, "PROCESSUS");

  // ---- tab 2: setup ----
  auto* t2 = new QWidget;
  auto* g2 = new QGridLayout(t2);
  listComp2 = Liste(t2, "listComp2");
  listComp2->setMaximumWidth(170);
  g2->addWidget(new QLabel("Composants"), 0, 0);
  g2->addWidget(listComp2, 1, 0, 4, 1);
  bMobilite[0] = nullptr;
  auto* mob = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    bMobilite[i] = Bouton(t2, "bMobilite_" + std::to_string(i));
    bMobilite[i]->setIconSize(QSize(28, 28));
    bMobilite[i]->setFixedSize(40, 36);
    mob->addWidget(bMobilite[i]);
  }
  tTypeCompos2 = Etiquette(t2, "tTypeCompos2");
  mob->addWidget(tTypeCompos2);
  mob->addStretch();
  g2->addLayout(mob, 0, 1);
  frmMIP = new QFrame(t2);
  frmMIP->setObjectName("frmMIP");
  frmMIP->setFrameShape(QFrame::StyledPanel);
  auto* gm = new QGridLayout(frmMIP);
  tMIP = Etiquette(frmMIP, "tMIP", "Mise en Position");
  cbMIP = Combo(frmMIP, "cbMIP");
  imgMIP = Etiquette(frmMIP, "imgMIP");
  imgMIP->setFixedSize(160, 110);
  tbMIP1 = Champ(frmMIP, "tbMIP1");
  tbMIP2 = Champ(frmMIP, "tbMIP2");
  tbMIP3 = Champ(frmMIP, "tbMIP3");
  tbMAP = Champ(frmMIP, "tbMAP");
  tbPortePiece = Champ(frmMIP, "tbPortePiece");
  gm->addWidget(tMIP, 0, 0);
  gm->addWidget(cbMIP, 0, 1);
  gm->addWidget(imgMIP, 0, 2, 6, 1);
  const char* et[5] = {"Principale", "Secondaire", "Tertiaire", "Maintien", "Porte-pièce"};
  QLineEdit* cm[5] = {tbMIP1, tbMIP2, tbMIP3, tbMAP, tbPortePiece};
  for (int i = 0; i < 5; ++i) {
    gm->addWidget(new QLabel(et[i]), i + 1, 0);
    gm->addWidget(cm[i], i + 1, 1);
  }
  g2->addWidget(frmMIP, 1, 1, 4, 1);
  SSTab1->addTab(t2, "MISE EN POSITION");

  // ---- tab 3: NC program ----
  auto* t3 = new QWidget;
  auto* g3 = new QGridLayout(t3);
  lbPP = Liste(t3, "lbPP");
  lbPP->setMaximumWidth(170);
  g3->addWidget(new QLabel("Post-processeur"), 0, 0, Qt::AlignLeft | Qt::AlignBottom);
  g3->addWidget(lbPP, 1, 0, 3, 1);
  tbNumProg = Champ(t3, "tbNumProg", 90);
  tbFichCN = Champ(t3, "tbFichCN");
  bFichCN = Bouton(t3, "bFichCN", "...");
  auto* ligne = new QHBoxLayout;
  ligne->addWidget(new QLabel("Programme"));
  ligne->addWidget(tbNumProg);
  ligne->addWidget(new QLabel("Fichier"));
  ligne->addWidget(tbFichCN);
  ligne->addWidget(bFichCN);
  g3->addLayout(ligne, 0, 1);
  tbISO = new NcTextView(t3);
  tbISO->setObjectName("tbISO");
  QFont mono("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  tbISO->setFont(mono);
  g3->addWidget(tbISO, 1, 1, 3, 1);
  auto* actions = new QHBoxLayout;
  bCode = Bouton(t3, "bCode", "Coder");
  bCNSauve = Bouton(t3, "bCNSauve", "Sauver");
  bCNImprime = Bouton(t3, "bCNImprime", "Imprimer");
  bVekCom = Bouton(t3, "bVekCom", "Transmettre");
  bNcSimul = Bouton(t3, "bNcSimul", "NCSIMUL");
  for (auto* b : {bCode, bCNSauve, bCNImprime, bVekCom, bNcSimul}) actions->addWidget(b);
  g3->addLayout(actions, 4, 1);
  SSTab1->addTab(t3, "CODE ISO");

  // ---- tab 4: times and tool sheets ----
  auto* t4 = new QWidget;
  auto* g4 = new QGridLayout(t4);
  tbTc = Champ(t4, "tbTc", 80);
  tbTi = Champ(t4, "tbTi", 80);
  tbTMontage = Champ(t4, "tbTMontage", 80);
  tbTtotal = Etiquette(t4, "tbTtotal");
  g4->addWidget(new QLabel("Temps de coupe"), 0, 0);
  g4->addWidget(tbTc, 0, 1);
  g4->addWidget(new QLabel("Temps improductif"), 1, 0);
  g4->addWidget(tbTi, 1, 1);
  g4->addWidget(new QLabel("Montage-Démontage"), 2, 0);
  g4->addWidget(tbTMontage, 2, 1);
  g4->addWidget(new QLabel("Temps total"), 3, 0);
  g4->addWidget(tbTtotal, 3, 1);
  PicFichOut = new QFrame(t4);
  PicFichOut->setObjectName("PicFichOut");
  PicFichOut->setFrameShape(QFrame::StyledPanel);
  PicFichOut->setFixedSize(Twips(9675), Twips(4395));
  for (int i = 0; i < 4; ++i) {
    picOut[i] = Etiquette(PicFichOut, ("picOut_" + std::to_string(i)).c_str());
    picOut[i]->setGeometry(0, Twips(i * 2760), Twips(9375), Twips(2715));
    picOut[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  ConstruitPanneauxOutils();
  VScroll1 = new QScrollBar(Qt::Vertical, PicFichOut);
  VScroll1->setObjectName("VScroll1");
  VScroll1->setRange(0, 100);
  VScroll1->setGeometry(Twips(9360), Twips(240), Twips(255), Twips(3855));
  bPageUp = Bouton(PicFichOut, "bPageUp", "▲");
  bPageUp->setGeometry(Twips(9360), 0, Twips(255), Twips(255));
  bPageDown = Bouton(PicFichOut, "bPageDown", "▼");
  bPageDown->setGeometry(Twips(9360), Twips(4080), Twips(255), Twips(255));
  g4->addWidget(PicFichOut, 0, 2, 5, 1);
  tPage = Etiquette(t4, "tPage");
  bTpsImprime = Bouton(t4, "bTpsImprime", "Imprimer");
  connect(bTpsImprime, &QPushButton::clicked, this, [this] { bTpsImprime_Click(); });
  g4->addWidget(tPage, 4, 0);
  g4->addWidget(bTpsImprime, 4, 1);
  SSTab1->addTab(t4, "FICHE TEMPS");

  auto* bas = new QHBoxLayout;
  bas->addStretch();
  bOK = Bouton(this, "bOK", "OK");
  bCancel = Bouton(this, "bCancel", "Annuler");
  bas->addWidget(bOK);
  bas->addWidget(bCancel);
  racine->addLayout(bas);
  resize(980, 640);
}

void DlgProgCN::Relie() {
  auto clic = [&](QPushButton* b, void (DlgProgCN::*f)()) { connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); }); };
  for (int i = 0; i < 3; ++i) {
    connect(bPhase[i], &QPushButton::clicked, this, [this, i] { bPhase_Click(i); });
    connect(bBrut[i], &QPushButton::clicked, this, [this, i] { bBrut_Click(i); });
  }
  for (int i = 0; i < 4; ++i) connect(bMobilite[i], &QPushButton::clicked, this, [this, i] { bMobilite_Click(i); });
  clic(bOK, &DlgProgCN::bOK_Click);
  clic(bCancel, &DlgProgCN::bCancel_Click);
  clic(bSup, &DlgProgCN::bSup_Click);
  clic(bUp, &DlgProgCN::bUp_Click);
  clic(bDown, &DlgProgCN::bDown_Click);
  clic(bPhaseImpr, &DlgProgCN::bPhaseImpr_Click);
  clic(bMirel, &DlgProgCN::bMirel_Click);
  clic(bPP, &DlgProgCN::bPP_Click);
  clic(bCode, &DlgProgCN::bCode_Click);
  clic(bCNSauve, &DlgProgCN::bCNSauve_Click);
  clic(bCNImprime, &DlgProgCN::bCNImprime_Click);
  clic(bFichCN, &DlgProgCN::bFichCN_Click);
  clic(bVekCom, &DlgProgCN::bVekCom_Click);
  clic(bNcSimul, &DlgProgCN::bNcSimul_Click);
  clic(bPageDown, &DlgProgCN::bPageDown_Click);
  clic(bPageUp, &DlgProgCN::bPageUp_Click);
  connect(lbPhases, &QListWidget::currentRowChanged, this, [this](int) { lbPhases_Click(); });
  connect(lbPhases, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { lbPhases_DblClick(); });
  connect(lbMachine, &QListWidget::currentRowChanged, this, [this](int r) { if (r >= 0) lbMachine_Click(); });
  connect(lbPP, &QListWidget::currentRowChanged, this, [this](int r) { if (r >= 0) lbPP_Click(); });
  connect(listComp1, &QListWidget::currentRowChanged, this, [this](int r) { if (r >= 0) listComp1_Click(); });
  connect(listComp2, &QListWidget::currentRowChanged, this, [this](int r) { if (r >= 0) listComp2_Click(); });
  connect(ListCompBrut, &QListWidget::currentRowChanged, this, [this](int r) { if (r >= 0) ListCompBrut_Click(); });
  connect(cbTypeMat, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0 && !remplissage) cbTypeMat_Click(); });
  connect(cbDsgnMat, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0 && !remplissage) cbDsgnMat_Click(); });
  connect(cbMIP, &QComboBox::currentIndexChanged, this, [this](int) { if (!remplissage) cbMIP_Click(); });
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
    int avant = tabPrecedent;
    tabPrecedent = SSTab1->currentIndex();
    SSTab1_Click(avant);
  });
  connect(tbISO, &NcTextView::textChanged, this, [this] { tbISO_Change(); });
  connect(tbDesignPhase, &QLineEdit::textChanged, this, [this] { tbDesignPhase_Change(); });
  for (auto* t : {tbTc, tbTi, tbTMontage}) connect(t, &QLineEdit::textChanged, this, [this] { TempsChange(); });
  for (auto* t : {tbDimBrutX, tbDimBrutY, tbDimBrutZ, tbSurepXm, tbSurepXp, tbSurepYm, tbSurepYp, tbSurepZm, tbSurepZp}) {
    std::string nom = t->objectName().toStdString();
    connect(t, &QLineEdit::textChanged, this, [this, nom] { BrutChange(nom); });
  }
  for (auto* t : {tbDurete, tbRm}) connect(t, &QLineEdit::textChanged, this, [this] { ModifComposant = true; });
  for (auto* t : {tbMIP1, tbMIP2, tbMIP3, tbMAP, tbPortePiece}) connect(t, &QLineEdit::textChanged, this, [this] { MIPChange(); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { VScroll1_Change(); });
  new DoubleClic(picLogo, [this] { picLogo_DblClick(); });
}

void DlgProgCN::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

void DlgProgCN::Show(int) {
  if (!charge_) Form_Load();
  Form_Activate();
  rt::RunModal(*this);
}

void DlgProgCN::Form_Initialize() {
  struct T {
    QWidget* w;
    const char* texte;
  };
  const T tips[] = {
      {bPhase[0], "Crée une nouvelle phase de Fraisage CN"},
      {bPhase[1], "Crée une nouvelle phase de Tournage CN"},
      {bPhase[2], "Crée une nouvelle phase hors CN"},
      {bPhaseImpr, "Imprime la nomenclature des phases"},
      {bMirel, "Lance le module MIREL"},
      {lbMachine, "Parc-Machine"},
      {SSTab2, "Dossier Machine"},
      {tbDossier0, "Dossier Machine - Généralités"},
      {tbDossier1, "Dossier Machine - Courses et Axes"},
      {tbDossier2, "Dossier Machine - Outils et Porte-outils"},
      {bCode, "Code le programme CN"},
      {bCNSauve, "Sauve le programme CN"},
      {bCNImprime, "Imprime le programme CN"},
      {bVekCom, "Transmet le programme CN vers la machine-outil"},
      {bNcSimul, "Interfacage avec NC Simul 2000"},
      {bUp, "Déplace la phase courante vers le haut"},
      {bDown, "Déplace la phase courante vers le bas"},
      {bSup, "Supprime la phase courante"},
      {listComp1, "Liste des composants"},
      {listComp2, "Liste des composants"},
      {ListCompBrut, "Liste des Bruts"},
      {bBrut[0], "Brut de forme parallélépipédique"},
      {bBrut[1], "Brut de forme cylindrique"},
      {bBrut[2], "Brut de forme quelconque"},
      {tMatISO, "Classification ISO de la matière"},
      {bPP, "Composant Porte-pièce / Pièce à usiner / Brut / à cacher"},
      {bMobilite[0], "Composant fixe"},
      {tbISO, "Code ISO éditable"},
      {bFichCN, "Choix du nom du fichier du code ISO"},
      {tbFichCN, "Nom du fichier du code ISO"},
      {tbPhaseCour, "Phase courante"},
      {tbDimBrutX, "Longueur en X du brut"},
      {tbDimBrutY, "Largeur en Y du brut"},
      {tbDimBrutZ, "Hauteur en Z du brut"},
      {tDimPieceX, "Longueur maxi en X de la pièce finie"},
      {tDimPieceY, "Largeur maxi en Y de la pièce finie"},
      {tDimPieceZ, "Hauteur maxi en Z de la pièce finie"},
      {tbSurepXm, "Surépaisseur direction X-"},
      {tbSurepYm, "Surépaisseur direction Y-"},
      {tbSurepZm, "Surépaisseur direction Z-"},
      {tbSurepXp, "Surépaisseur direction X+"},
      {tbSurepYp, "Surépaisseur direction Y+"},
      {tbSurepZp, "Surépaisseur direction Z+"},
      {tbMIP1, "Description de la Mise en position principale"},
      {tbMIP2, "Description de la Mise en position secondaire"},
      {tbMIP3, "Description de la Mise en position tertiaire"},
      {tbMAP, "Description du Maintien en position"},
      {tbPortePiece, "Désignation du Porte-Pièce"},
      {tbTc, "Temps de coupe total en min"},
      {tbTi, "Temps improductif total en min"},
      {tbTtotal, "Temps de phase total en min"},
      {tbTMontage, "Temps de Montage-Démontage en min"},
      {bTpsImprime, "Imprime la fiche outil"},
  };
  for (const auto& t : tips) t.w->setToolTip(QString::fromUtf8(t.texte));
}

void DlgProgCN::RazTemps() {
  tbTi->setText("0");
  tbTc->setText("0");
}

void DlgProgCN::Form_Load() {
  try {
    filtreAide_.Installe();
    charge_ = true;
    PremiereActivation = true;
    Mirel = false;
    SetIcone(bCode, "ISO_CODER");
    SetIcone(bNcSimul, "NCSIMUL");
    SetIcone(bTpsImprime, "IMPRIMER");
    SetIcone(bCNImprime, "IMPRIMER");
    for (int i = 0; i < 3; ++i) SSTab2->setTabText(i, "");
    std::string axes = Install("CorvaneGUI\\Icones\\DMO_AXES.ICO");
    SSTab2->setTabIcon(1, corvane::FichierExiste(axes, 0) == 1 ? QIcon(Q(rt::NativePath(axes).string())) : QIcon());
    SSTab2->setProperty("image1", corvane::FichierExiste(axes, 0) == 1 ? Q(axes) : QString());
    SSTab2->setCurrentIndex(0);
    InitTypesMatiere();
    RazTemps();
    bTpsImprime->setEnabled(false);
    bCNImprime->setEnabled(false);
    ListCompBrut->hide();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Chargement du dialogue", e.Description);
  }
}

void DlgProgCN::Form_Activate() {
  if (!PremiereActivation) return;
  PremiereActivation = false;
  bool sansPhase = false, sansDocument = false;
  try {
    setWindowTitle("ARDEL SW 1.9.9");
    iPhaseCour = -1;
    NumPhaseMax = 0;
    std::string operateur;
    auto ctx = rt::Obj(padin).CurrentContext();
    doc = ctx ? ctx->Model() : nullptr;
    auto versProcessus = [&] {
      SSTab1->setCurrentIndex(1);
      HelpContextID = 3120;
      bSup->hide();
      bUp->hide();
      bDown->hide();
    };
    if (!doc) {
      versProcessus();
      sansPhase = sansDocument = true;
    } else {
      doc->NumPhaseCour = std::labs(doc->NumPhaseCour);
      while (doc->colAffichage->Count() >= 1) doc->colAffichage->Remove(1);
      tbEnsemble->setText(Q(doc->Ensemble));
      tbPiece->setText(Q(doc->Piece));
      tbRef->setText(Q(doc->Reference));
      tbSerie->setText(Q(doc->Serie));
      operateur = doc->Operateur;
      if (doc->Phases->Count() == 0) {
        versProcessus();
        sansPhase = true;
      } else {
        Chargement = 1;
        long retenue = 0;
        for (long i = 1; i <= doc->Phases->Count(); ++i) {
          auto ph = doc->Phases->Item(i);
          // The list holds 51 phases: a 52nd stops the loading here, the dialog left inert
          // (Chargement stays set) and no phase shown, so OK stops before writing anything.
          if (i - 1 >= static_cast<long>(tabOrdre.size())) rt::Raise(rt::errSubscript);
          tabOrdre[i - 1] = static_cast<int16_t>(i);
          colPhases.Add(ph);
          NumPhaseMax = std::max<long>(NumPhaseMax, ph->IDPhase);
          if (ph->IDPhase == doc->NumPhaseCour) retenue = i;
          lbPhases->addItem(Q(FormatLignePhase(ph->Designation, static_cast<int>(i))));
        }
        iPhaseCour = retenue - 1;
        lbPhases->setCurrentRow(static_cast<int>(iPhaseCour));
        Chargement = 0;
        InitPhase(static_cast<int>(iPhaseCour));
        bool entite = false;
        for (long i = 1; i <= doc->Entites->Count(); ++i)
          if (doc->Entites->Item(i)->NumPhase == doc->NumPhaseCour) entite = true;
        if (tbTypePhase->text() == "P" || !entite) {
          SSTab1->setCurrentIndex(1);
          HelpContextID = 3120;
        } else {
          SSTab1->setCurrentIndex(3);
          HelpContextID = 3140;
        }
        bSup->show();
        bUp->setVisible(doc->Phases->Count() >= 2);
        bDown->setVisible(doc->Phases->Count() >= 2);
      }
      for (long i = 1; i <= doc->Composants->Count(); ++i) colComposants.Add(doc->Composants->Item(i));
    }
    tabPrecedent = SSTab1->currentIndex();
    if (corvane::FichierExiste(Install("User\\Operateur.dat"), 0) == 1) LectureOperateurs();
    cbOperateur->setEditText(Q(operateur));
    ListeComposants(sansDocument);
    if (sansPhase) {
      for (QWidget* w : {static_cast<QWidget*>(listComp1), static_cast<QWidget*>(listComp2), static_cast<QWidget*>(bPP),
                         static_cast<QWidget*>(bMobilite[0]), static_cast<QWidget*>(bMobilite[1]),
                         static_cast<QWidget*>(bMobilite[2]), static_cast<QWidget*>(bMobilite[3]),
                         static_cast<QWidget*>(pbBrut), static_cast<QWidget*>(bBrut[0]), static_cast<QWidget*>(bBrut[1]),
                         static_cast<QWidget*>(bBrut[2])})
        w->hide();
      MontreMatiere(false);
    }
    frmMIP->hide();
    Chargement = 1;
    remplissage = true;
    cbMIP->clear();
    for (const char* c : {"Appui Plan + Appui Lineaire + Appui Ponctuel",
                          "Appui Plan + Centrage Court Inter + Appui Ponctuel(locating)",
                          "Appui Plan + Centrage Court Inter + Appui Ponctuel Exter",
                          "Appui Plan + Centrage Court Exter + Appui Ponctuel", "Appui Plan + Centrage Court Intérieur",
                          "Appui Plan + Centrage Court Extérieur", "Centrage Long + Appui Pontuel",
                          "Centrage Long + Appui Pontuel + Appui Ponctuel", "Autre cas"})
      cbMIP->addItem(QString::fromUtf8(c));
    cbMIP->setCurrentIndex(-1);
    remplissage = false;
    Chargement = 0;
    ModifComposant = false;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Chargement des données", e.Description);
  }
}

void DlgProgCN::MontreMatiere(bool v) {
  for (QWidget* w : {static_cast<QWidget*>(tbDurete), static_cast<QWidget*>(tDurete), static_cast<QWidget*>(tbRm),
                     static_cast<QWidget*>(tRm), static_cast<QWidget*>(tMatISO), static_cast<QWidget*>(tTypeMat),
                     static_cast<QWidget*>(cbTypeMat), static_cast<QWidget*>(cbDsgnMat), static_cast<QWidget*>(tDsgnMat)})
    w->setVisible(v);
}

void DlgProgCN::bCancel_Click() {
  filtreAide_.Retire();
  hide();
  reject();
}

std::string DlgProgCN::RefusBarres() {
  // The component on show, from its boxes: the part's sizes are known only there.
  const bool montre = iComposantCour >= 1 && iComposantCour <= colComposants.Count() &&
                      tbTypeComposant->text() == "2" && tbTypeBrut->text() == "C";
  if (montre) {
    const std::string refus =
        RefusBarre(colComposants.Item(iComposantCour)->NomComposant, rt::Val(tbDimBrutY->text().toStdString()),
                   rt::Val(tbDimBrutZ->text().toStdString()), rt::Val(tDimPieceY->text().toStdString()),
                   rt::Val(tDimPieceZ->text().toStdString()));
    if (!refus.empty()) return refus;
  }
  // The others as they were kept.
  for (long i = 1; i <= colComposants.Count(); ++i) {
    const auto& c = colComposants.Item(i);
    if ((montre && i == iComposantCour) || c->TypeComposant != 2 || c->TypeBrut != "C") continue;
    if (std::string refus = RefusBarre(c->NomComposant, c->DimBrutY, c->DimBrutZ, 0, 0); !refus.empty()) return refus;
  }
  return "";
}

void DlgProgCN::bOK_Click() {
  int etape = 0;
  try {
    // A bar no lathe can hold, or smaller than its part, is refused before anything changes:
    // the dialog stays open on it.
    if (const std::string refus = RefusBarres(); !refus.empty()) {
      rt::MsgBox(refus, rt::vbExclamation, "ARDEL");
      return;
    }
    filtreAide_.Retire();
    hide();
    auto ctx = rt::Obj(padin).CurrentContext();
    if (!rt::Obj(ctx).Model()) {
      doc = std::make_shared<ModeleDocument>();
      ctx->Model(doc);
    }
    ModeleDocument& d = *doc;
    etape = 1;
    std::string G;
    if (colPhases.Count() > 0) {
      SauvePhase(static_cast<int>(iPhaseCour));
      auto ph = PhaseALaPosition(static_cast<int>(iPhaseCour));
      G = ph->TypePhase;
      d.NumPhaseCour = ph->IDPhase;
    } else {
      d.NumPhaseCour = 0;
      d.NumOrigineCour = 0;
    }
    auto modele = rt::Obj(pap).ActiveDoc();
    auto& md = rt::Obj(modele);
    md.SetSaveFlag();
    auto sel = md.SelectionManager();
    std::string nomDoc = corvane::NomDocument(md.GetPathName());
    if (G == "T") {
      bool existe = false;
      for (const auto& n : md.GetModelViewNames())
        if (n == "TournageZX") existe = true;
      if (!existe && md.ActiveView()) {
        auto vue = md.ActiveView();
        auto garde = vue->Orientation2();
        vue->Orientation2({0, 1, 0, 0, 0, 0, 1, 0, 1, -0.06, 0, 0, -0.04, -0.2, -0.005, 1});
        md.NameView("TournageZX");
        vue->Orientation2({0.01, 0.8, 0.25, 0, -0.34, -0.226, 0.736, 0, 0.77, -0.1, 0.3, 0, 0.01, -0.185, -0.02, 1});
        md.NameView("Tournage3D");
        vue->Orientation2(garde);
      }
    }
    etape = 2;
    if (d.NumOrigineCour > 0) {
      std::shared_ptr<ModeleOrigine> o;
      for (long i = 1; i <= d.Origines->Count() && !o; ++i)
        if (d.Origines->Item(i)->NumOrigine == d.NumOrigineCour) o = d.Origines->Item(i);
      // An origin number that no origin carries belongs to no phase: choose again.
      if (!o || o->NumPhase != d.NumPhaseCour) d.NumOrigineCour = 0;
    }
    double revision = rt::Val(rt::Obj(pap).RevisionNumber());
    if (d.NumOrigineCour == 0) {
      std::shared_ptr<ModeleOrigine> o;
      for (long i = 1; i <= d.Origines->Count() && !o; ++i)
        if (d.Origines->Item(i)->NumPhase == d.NumPhaseCour) o = d.Origines->Item(i);
      if (o) {
        d.NumOrigineCour = o->NumOrigine;
        if (!md.SelectByID(o->NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0)) {
          rt::MsgBox("COMPOSANT NON TROUVE", rt::vbExclamation, "ARDEL");
        } else {
          auto comp = cad::Cast<cad::Component>(sel->GetSelectedObject3(1));
          md.ClearSelection();
          std::vector<double> x = {o->Transfo0, o->Transfo1, o->Transfo2, o->Transfo3, o->Transfo4, o->Transfo5,
                                   o->Transfo6, o->Transfo7, o->Transfo8, o->Transfo9, o->Transfo10, o->Transfo11,
                                   o->Transfo12, o->Transfo13, o->Transfo14, o->Transfo15};
          bool place = true;
          if (revision < 11) {
            etape = 21;
            rt::Obj(comp).SetXformAndSolve(x);
          } else {
            etape = 22;
            auto mu = rt::Obj(pap).GetMathUtility();
            etape = 24;
            auto t = rt::Obj(mu).MakeTransform(x);
            etape = 25;
            place = rt::Obj(comp).SetTransformAndSolve2(t);
          }
          // A refused placement is reported; the phases and components are stored all the same.
          if (!place) rt::MsgBox("IMPOSSIBLE DE METTRE EN PLACE LE COMPOSANT", rt::vbExclamation, "ARDEL");
          md.EditRebuild();
          md.UpdateBox();
          md.UpdateFeatureScope();
        }
      }
    }
    etape = 3;
    // Everything is built before the document changes, so a failure leaves it whole.
    etape = 7;
    if (ModifComposant) SauveComposant();
    auto phases = std::make_shared<rt::Collection<std::shared_ptr<ModelePhase>>>();
    for (long p = 0; p < colPhases.Count(); ++p) phases->Add(colPhases.Item(tabOrdre[p]));
    auto composants = std::make_shared<rt::Collection<std::shared_ptr<ModeleComposant>>>();
    for (long i = 1; i <= colComposants.Count(); ++i) composants->Add(colComposants.Item(i));
    etape = 4;
    d.Ensemble = tbEnsemble->text().toStdString();
    d.Piece = tbPiece->text().toStdString();
    d.Reference = tbRef->text().toStdString();
    d.Serie = tbSerie->text().toStdString();
    d.Operateur = cbOperateur->currentText().toStdString();
    d.Phases = phases;
    d.Composants = composants;
    // What belongs to the phases deleted in the dialog leaves the document now.
    for (long n : phasesSupprimees) {
      for (long i = 1; i <= d.Outils->Count();)
        if (d.Outils->Item(i)->NumPhase == n) d.Outils->Remove(i); else ++i;
      for (long i = 1; i <= d.Entites->Count();) {
        auto e = d.Entites->Item(i);
        if (e->NumPhase == n) {
          for (long j = 1; j <= d.Operations->Count();)
            if (d.Operations->Item(j)->IDEU == e->IDEU) d.Operations->Remove(j); else ++j;
          d.Entites->Remove(i);
        } else {
          ++i;
        }
      }
      for (long i = 1; i <= d.Origines->Count();)
        if (d.Origines->Item(i)->NumPhase == n) d.Origines->Remove(i); else ++i;
    }
    phasesSupprimees.clear();
    etape = 8;
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(modele);
    for (long i = 1; i <= composants->Count(); ++i) {
      auto c = composants->Item(i);
      if (c->NumPhase != d.NumPhaseCour) continue;
      etape = 10;
      md.ClearSelection();
      etape = 11;
      md.SelectByID(c->NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0);
      etape = 12;
      auto objet = sel->GetSelectedObject3(1);
      etape = 13;
      if (objet && assemblage) {
        if (c->TypeComposant == 0) {
          if (revision < 8.4) assemblage->HideComponent(); else assemblage->HideComponent2();
        } else if (c->TypeComposant != 3) {
          if (revision < 8.4) assemblage->ShowComponent(); else assemblage->ShowComponent2();
        }
      }
    }
    md.ClearSelection();
    etape = 15;
    d.MiseAJour();
    etape = 16;
    UtilGeom u;
    u.TransmettreApp(pap);
    if (Mirel) {
      const std::string cible = ::DocumentPourMirel();
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(cible).parent_path(), ec);
      d.Sauver(cible);
    }
    accept();
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Validation des phases - erreur=" + std::to_string(etape) + "\r\n" + e.Description, rt::vbCritical,
               "ERREUR ARDEL");
    accept();
  }
}

std::shared_ptr<ModelePhase> DlgProgCN::PhaseALaPosition(int position) {
  if (position < 0 || position > 50) rt::Raise(rt::errSubscript);
  return colPhases.Item(tabOrdre[position]);
}

void RegisterDlgProgCN() {
  host::RegisterClass({"{5D6A1C22-3F2B-4E0B-9D41-6B8A2E7C1F10}", kDlgProgCNProgId, false,
                       [] { return std::make_shared<DlgProgCN>(); }});
}

}  // namespace progcn

std::string DocumentPourMirel() { return (std::filesystem::path(rt::UserFolder()) / "MirelTemp.Vek").string(); }
