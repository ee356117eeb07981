/*
 * Builds the operation dialog in code, gives its grid header-inclusive row numbers, and handles
 * opening and cancelling. The constructor creates the widgets, then connects the signals, then
 * runs Form_Load; this order matters because the connections dereference the widget pointers and
 * Form_Load's tab change relies on the tab signal being connected. Show fetches the document when
 * the opener gave none, then runs the dialog modally or not. Leaving without OK goes through
 * reject, which gives back the depths changed at opening.
 */
#include "gui/operation/DlgOperationForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "controls/PetitsControles.h"
#include "gui/snapins/CommonStart.h"
#include "corvaneutil/FiltreAide.h"
#include "host/ClassRegistry.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "corvaneutil/CorvaneUtil.h"

namespace oper {

using vek::Arrosage;
using vek::OperFraisage;
using vek::OperTournage;
using vek::SensRot;

namespace {

// Twips to pixels at 96 dpi.
int Twips(int t) { return t / 15; }

// Returns the same pointer with its own type, so a widget is created, named and stored in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(2);
  // One empty data row from the start, so Rows() gives 2 with the header.
  setRowCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->hide();
}

// n includes the header: 5 leaves four data rows, and 1 or less leaves none. Unlike RemoveItem,
// this can empty the grid.
void FlexGrid::SetRows(int n) { setRowCount(n > 1 ? n - 1 : 0); }

// Row 3 is table row 2. Row 0, the header, is no table cell, so asking for it leaves no current
// cell.
void FlexGrid::SetRow(int r) { setCurrentCell(r - 1, Col()); }

// Without a current row the first data row becomes current, so set the row before the column when
// both matter.
void FlexGrid::SetCol(int c) { setCurrentCell(currentRow() < 0 ? 0 : currentRow(), c); }

// The current cell is brought into sight row-wise only: the columns stay where the user left
// them, as a flex grid keeps them, instead of scrolling the wide tool column into view whenever
// the code makes it current.
void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int gauche = horizontalScrollBar()->value();
  QTableWidget::scrollTo(index, hint);
  horizontalScrollBar()->setValue(gauche);
}

std::string FlexGrid::TextMatrix(int row, int col) const {
  if (row == 0) {
    auto* h = horizontalHeaderItem(col);
    return h ? h->text().toStdString() : std::string();
  }
  // A cell outside the table or never filled has no item and reads as an empty string; reading
  // raises no error where SetTextMatrix would.
  auto* it = item(row - 1, col);
  return it ? it->text().toStdString() : std::string();
}

void FlexGrid::SetTextMatrix(int row, int col, const std::string& s) {
  if (row == 0) {
    // The table takes ownership of the new item and deletes the one it replaces.
    setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromStdString(s)));
    return;
  }
  // Tested first because setItem ignores a cell outside the table and the text would be lost
  // without notice.
  if (row - 1 >= rowCount() || col >= columnCount()) rt::Raise(rt::errSubscript);
  setItem(row - 1, col, new QTableWidgetItem(QString::fromStdString(s)));
}

void FlexGrid::AddItem(const std::string& tabSeparated) {
  // The old count is the table index of the row about to be added.
  int r = rowCount();
  setRowCount(r + 1);
  QStringList parts = QString::fromStdString(tabSeparated).split('\t');
  // Fields beyond the last column are dropped. Columns without a field get no item and read back
  // as empty.
  for (int c = 0; c < parts.size() && c < columnCount(); ++c) setItem(r, c, new QTableWidgetItem(parts[c]));
}

void FlexGrid::RemoveItem(int row) {
  // The range is tested before the count: with a single data row, row 2 raises the subscript error
  // and row 1 the invalid call. Row 0, the header, is out of range.
  if (row < 1 || row > rowCount()) rt::Raise(rt::errSubscript);
  if (rowCount() == 1) rt::Raise(rt::errInvalidCall);
  removeRow(row - 1);
}

OngletTabs::OngletTabs(QWidget* parent) : QTabWidget(parent) {}

DlgOperationForm::DlgOperationForm() {
  setObjectName("DlgOperation");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Entité d'usinage"));
  // Widgets created below without a parent are adopted by the layouts and tabs they are added to.
  // Qt deletes them with the dialog, so the member pointers must not be deleted.
  auto* main = new QVBoxLayout(this);
  Onglet = Named(new OngletTabs(this), "Onglet");
  main->addWidget(Onglet);

  // PROCESSUS
  auto* pProc = new QWidget;
  auto* gProc = new QGridLayout(pProc);
  tbNomOper = Named(new QLineEdit, "tbNomOper");
  lOperCour = Named(new QLabel(QString::fromUtf8("Opération courante")), "lOperCour");
  gProc->addWidget(lOperCour, 0, 0);
  gProc->addWidget(tbNomOper, 0, 1);
  // Puts the caption in the given row and the list in the next one, so each pair takes two rows:
  // the calls use rows 1 and 3, and the buttons start at row 5.
  auto liste = [&](QListWidget*& l, const char* name, const char* titre, int row, int col) {
    gProc->addWidget(new QLabel(QString::fromUtf8(titre)), row, col);
    l = Named(new QListWidget, name);
    gProc->addWidget(l, row + 1, col);
  };
  liste(ListNewOPer, "ListNewOPer", "Nouvelles Opérations", 1, 0);
  liste(ListOut, "ListOut", "Outils existants", 1, 1);
  liste(ListEU, "ListEU", "Entités d'Usinage", 3, 0);
  liste(ListEUins, "ListEUins", "Entités d'Usinage de la phase courante", 3, 1);
  auto* boutons = new QHBoxLayout;
  auto bouton = [&](const char* name, const char* text) {
    auto* b = Named(new QPushButton(QString::fromUtf8(text)), name);
    boutons->addWidget(b);
    return b;
  };
  bNewOper = bouton("bNewOper", "Ajouter");
  bRemplaceOut = bouton("bRemplaceOut", "Remplacer");
  bNewOutil = bouton("bNewOutil", "Nouvel outil");
  bCopieOutil = bouton("bCopieOutil", "Copier outil");
  bSauveEU = bouton("bSauveEU", "Sauver");
  gProc->addLayout(boutons, 5, 0, 1, 2);
  // Tab indexes follow the addTab order: PROCESSUS 0, OPERATION 1, TECHNOLOGIE 2. Form_Load
  // selects a tab by number, so a tab inserted earlier would shift it.
  Onglet->addTab(pProc, "PROCESSUS");

  // OPERATION
  auto* pOper = new QWidget;
  auto* vOper = new QVBoxLayout(pOper);
  OperFraisage1 = Named(new OperFraisage, "OperFraisage1");
  OperTournage1 = Named(new OperTournage, "OperTournage1");
  bAccostage = Named(new QPushButton(QString::fromUtf8("Accostage")), "bAccostage");
  bDeport = Named(new QPushButton(QString::fromUtf8("Déport")), "bDeport");
  vOper->addWidget(OperFraisage1);
  vOper->addWidget(OperTournage1);
  auto* hOper = new QHBoxLayout;
  hOper->addWidget(bAccostage);
  hOper->addWidget(bDeport);
  vOper->addLayout(hOper);
  // The page keeps room for the larger control: which one shows is known only at the opening,
  // after the dialog has taken its size.
  {
    const QMargins m = vOper->contentsMargins();
    // Width and height are maximised separately: 300 x 200 and 250 x 260 give 300 x 260. The size
    // is set by hand because Form_Load hides both controls, and a layout reserves no room for
    // hidden widgets.
    const QSize c = OperFraisage1->minimumSize().expandedTo(OperTournage1->minimumSize());
    pOper->setMinimumSize(c.width() + m.left() + m.right(),
                          c.height() + m.top() + m.bottom() + vOper->spacing() + bAccostage->sizeHint().height());
  }
  Onglet->addTab(pOper, "OPERATION");

  // TECHNOLOGIE
  auto* pTech = new QWidget;
  auto* gTech = new QGridLayout(pTech);
  // The helpers below capture this row counter by reference, so the order of the calls is the
  // order on the page.
  int ligne = 0;
  // Returns the caption so that the caller can keep it and hide it along with its box. Without a
  // labelName the caption stays unnamed.
  auto boite = [&](QLineEdit*& b, const char* name, const char* label, const char* labelName = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(label));
    if (labelName) l->setObjectName(labelName);
    gTech->addWidget(l, ligne, 0);
    b = Named(new QLineEdit, name);
    gTech->addWidget(b, ligne++, 1);
    return l;
  };
  boite(tbVc, "tbVc", "Vc   m/min");
  tFb = boite(tbFb, "tbFb", "N     tr/min", "tFb");
  boite(tbFz, "tbFz", "fz mm/dent");
  tVf = boite(tbVf, "tbVf", "Vf  mm/min", "tVf");
  tVfPlonge = boite(tbVfPlonge, "tbVfPlonge", "Vf Plongée mm/min", "tVfPlonge");
  tVfAccost = boite(tbVfAccost, "tbVfAccost", "Vf Accostage mm/min", "tVfAccost");
  boite(tbCor1, "tbCor1", "Correcteur");
  tPas = boite(tbPas, "tbPas", "Pas de balayage en %", "tPas");
  // Boxes the operation stores without a place of their own on the other tabs.
  for (auto [b, name] : {std::pair{&tbNumCyl, "tbNumCyl"}, std::pair{&tbFerme, "tbFerme"},
                         std::pair{&tbEUordre, "tbEUordre"}, std::pair{&tbEUout, "tbEUout"},
                         std::pair{&tbVcc, "tbVcc"}}) {
    *b = Named(new QLineEdit, name);
    (*b)->setVisible(false);
    // These boxes share one cell, which is harmless while they are hidden. Adding them to the
    // layout still gives them a parent, hence an owner.
    gTech->addWidget(*b, ligne, 2);
  }
  // The tool of the operation on show.
  auto etiquette = [&](QLabel*& l, const char* name, const char* caption) {
    auto* c = new QLabel(QString::fromUtf8(caption));
    gTech->addWidget(c, ligne, 2);
    l = Named(new QLabel, name);
    gTech->addWidget(l, ligne++, 3);
    return c;
  };
  // Back to the top, so that the tool's labels fill columns 2 and 3 beside the boxes.
  ligne = 0;
  etiquette(tNomOutil, "tNomOutil", "Outil");
  etiquette(tRefOutil, "tRefOutil", "Référence");
  // The caption is kept here as well as the value label, so its text or visibility can follow the
  // tool.
  tOutil2 = Named(etiquette(tDiametre, "tDiametre", "Diamètre"), "tOutil2");
  tOutil3 = Named(etiquette(tNbZ, "tNbZ", "Nombre de dents"), "tOutil3");
  etiquette(tSensRot, "tSensRot", "Sens de rotation");
  etiquette(tProfPasse, "tProfPasse", "Profondeur de passe");
  etiquette(tAnglePlonge, "tAnglePlonge", "Angle de plongée");
  // Row 9 is clear of everything above: the edit boxes end at row 7, the hidden ones sit in row 8
  // and the tool labels end at row 6.
  ligne = 9;
  chCorAvance = Named(new QCheckBox(QString::fromUtf8("Correction d'avance")), "chCorAvance");
  gTech->addWidget(chCorAvance, ligne++, 0, 1, 2);
  SensRot1 = Named(new SensRot, "SensRot1");
  Arrosage1 = Named(new Arrosage, "Arrosage1");
  // Side by side under the boxes, each with its caption whole, not squeezed into the captions'
  // column.
  auto* hRot = new QHBoxLayout;
  hRot->addWidget(SensRot1);
  hRot->addWidget(Arrosage1);
  hRot->addStretch();
  gTech->addLayout(hRot, ligne++, 0, 1, 2);
  Onglet->addTab(pTech, "TECHNOLOGIE");

  // Outside the tabs.
  flexLop = Named(new FlexGrid, "flexLop");
  main->addWidget(flexLop);
  auto* hList = new QHBoxLayout;
  bOpUp = Named(new QPushButton("^"), "bOpUp");
  bOpDown = Named(new QPushButton("v"), "bOpDown");
  bOpSup = Named(new QPushButton("X"), "bOpSup");
  hList->addWidget(bOpUp);
  hList->addWidget(bOpDown);
  hList->addWidget(bOpSup);
  main->addLayout(hList);
  auto* hEU = new QHBoxLayout;
  hEU->addWidget(new QLabel(QString::fromUtf8("Désignation Entité d'Usinage")));
  tbEU = Named(new QLineEdit, "tbEU");
  hEU->addWidget(tbEU);
  main->addLayout(hEU);
  auto* hBas = new QHBoxLayout;
  chkAppliquerEU = Named(new QCheckBox(QString::fromUtf8("Appliquer aux autres trous")), "chkAppliquerEU");
  chkSimul = Named(new QCheckBox(QString::fromUtf8("Simulation Active")), "chkSimul");
  OK = Named(new QPushButton("OK"), "OK");
  Annuler = Named(new QPushButton("Annuler"), "Annuler");
  hBas->addWidget(chkAppliquerEU);
  hBas->addWidget(chkSimul);
  hBas->addStretch();
  hBas->addWidget(OK);
  hBas->addWidget(Annuler);
  main->addLayout(hBas);

  connect(Annuler, &QPushButton::clicked, this, [this] { Annuler_Click(); });
  connect(OK, &QPushButton::clicked, this, [this] { OK_Click(); });
  connect(bNewOper, &QPushButton::clicked, this, [this] { bNewOper_Click(); });
  connect(bAccostage, &QPushButton::clicked, this, [this] { bAccostage_Click(); });
  connect(bDeport, &QPushButton::clicked, this, [this] { bDeport_Click(); });
  // A double-click on an operation type does the same as the add button.
  connect(ListNewOPer, &QListWidget::itemDoubleClicked, this, [this] { bNewOper_Click(); });
  connect(ListEUins, &QListWidget::itemDoubleClicked, this, [this] { ListEUins_DblClick(); });
  connect(Onglet, &QTabWidget::currentChanged, this, [this](int index) {
    // Qt reports only the new tab, so the one left comes from PreviousTab. It is updated before
    // the handler runs: going from 0 to 2, a handler that switches tab again causes a nested call
    // that correctly receives 2 as the tab left.
    const int previous = Onglet->PreviousTab;
    Onglet->PreviousTab = index;
    Onglet_Click(previous);
    // After any nested change, this brings the record back in line with the tab really on show.
    Onglet->PreviousTab = Onglet->currentIndex();
  });
  BrancheListeOutilsCoupe();
  ConnecteModeles();
  Form_Load();
}

DlgOperationForm::~DlgOperationForm() = default;

void DlgOperationForm::RetireFiltre() { filtreAide_.Retire(); }

void DlgOperationForm::Form_Load() {
  try {
    filtreAide_.Installe();
    auto tip = [](QWidget* w, const char* t) { w->setToolTip(QString::fromUtf8(t)); };
    tip(bOpSup, "Supprime l'opération");
    tip(bOpUp, "Met l'opération avant la précédente");
    tip(bOpDown, "Met l'opération après la suivante");
    tip(bSauveEU, "Sauve l'entité d'usinage courante");
    tip(bRemplaceOut, "Remplace l'outil de l'opération courante");
    tip(bNewOutil, "Ajoute un nouvel outil");
    tip(bCopieOutil, "Copie l'outil sélectionné");
    tip(bNewOper, "Ajoute une nouvelle opération");
    tip(chCorAvance, "Correction d'avance automatique en interpolation circulaire");
    tip(tbCor1, "Numéro de correcteur d'outil");
    tip(tbVc, "Vitesse de coupe en m/min");
    tip(tbFb, "Fréquence de broche en tr/min");
    tip(tbFz, "Avance par dent ou par tour");
    tip(tbVf, "Vitesse d'avance en mm/min");
    tip(tbVfPlonge, "Vitesse d'avance en plongée en mm/min");
    tip(tbVfAccost, "Vitesse d'avance pendant l'accostage en mm/min");
    tip(tbPas, "Pas du balayage en % du diamètre outil");
    tip(bDeport, "Choix du côté du déport");
    tip(bAccostage, "Choix du point d'accostage");
    // Hidden until the opening shows those that suit the phase and the operation.
    for (QWidget* w : std::initializer_list<QWidget*>{bOpSup, bOpUp, bOpDown, bDeport, OperFraisage1,
                                                      OperTournage1, bAccostage})
      w->setVisible(false);
    // Set before the tab change below, whose signal is already connected: Onglet_Click runs during
    // that call and must find the loading flag up.
    ChargementEU = true;
    Onglet->setCurrentIndex(1);
    flexLop->SetTextMatrix(0, 0, "Opérations");
    // Integer division gives 4000 / 15 = 266 pixels here and 11000 / 15 = 733 for the tool column.
    flexLop->setColumnWidth(0, Twips(4000));
    flexLop->SetTextMatrix(0, 1, "Outils");
    flexLop->setColumnWidth(1, Twips(11000));
    HelpContextID = 6000;
    ValidOK = false;
  } catch (const std::exception& e) {
    // The error ends in a box and does not leave the constructor, so the dialog object exists even
    // when its set-up stopped halfway.
    rt::ErrorBox("Chargement du dialogue opération", corvane::DescriptionErreur(e));
  }
}

// Tools created or copied while the dialog was open are tools of the document already, each with
// its own number: cancelling the operations leaves them, and their components, in place.
void DlgOperationForm::Annuler_Click() {
  RetireFiltre();
  ValidOK = false;
  // The virtual call reaches the override below, so the depths are given back on this path too.
  reject();
}

void DlgOperationForm::reject() {
  // Done before the base call, which hides the dialog and emits its closing signals, so whoever
  // listens to them finds the stored depths again.
  RendProfondeursOuverture();
  QDialog::reject();
}

ModeleDocument& DlgOperationForm::DocOper() {
  // Created on demand, so callers can use the reference without a null test. It stays valid until
  // docOper is replaced.
  if (!docOper) docOper = std::make_shared<ModeleDocument>();
  return *docOper;
}

void DlgOperationForm::Show(int modal) {
  // The CAM document of the active assembly, unless the opener's set-up gave one.
  if (!doc && padin) {
    try {
      doc = corvane::Document(corvane::Context(padin));
    } catch (const std::exception& e) {
      rt::ErrorBox("Chargement du dialogue opération", corvane::DescriptionErreur(e));
      // Without its document the dialog is not shown at all; the caller gets control back after
      // the message.
      return;
    }
  }
  // Only 1 is modal, and the call then returns once the dialog is closed. Any other value returns
  // at once, so the caller must keep the object alive while the window is open.
  if (modal == 1) {
    rt::RunModal(*this);
  } else {
    show();
  }
}

void RegisterCorvaneOperation() {
  // The factory builds a new dialog at each call, with its own working document and lists.
  host::RegisterClass({"{CORVANEGUI-DLGOPERATION}", kDlgOperationProgId, false,
                       [] { return std::make_shared<DlgOperationForm>(); }});
}

}  // namespace oper
