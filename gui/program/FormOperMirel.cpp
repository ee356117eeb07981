// The documentation-phase operations dialog: lines of designations and tools, edited in the
// lists and written into the document at OK.
#include "gui/program/FormOperMirel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "host/IDMAddIns.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "tools/classOutil.h"

namespace progcn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// The button belongs to its parent widget, which deletes it. Without bulle no tooltip is set.
QPushButton* Bouton(QWidget* p, const char* nom, const QString& texte, const char* bulle = nullptr) {
  auto* b = new QPushButton(texte, p);
  b->setObjectName(nom);
  if (bulle) b->setToolTip(QString::fromUtf8(bulle));
  return b;
}
QListWidget* Liste(QWidget* p, const char* nom) {
  auto* l = new QListWidget(p);
  l->setObjectName(nom);
  return l;
}
}  // namespace

// Creates the widgets, lays them out, connects them, then calls Form_Load, which needs them to
// exist. The document is not read here but in Form_Activate.
FormOperMirel::FormOperMirel() {
  setObjectName("DlgOperMirel");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Opérations MIREL"));
  auto* g = new QGridLayout(this);
  flexLop = new QTableWidget(0, 2, this);
  flexLop->setObjectName("flexLop");
  flexLop->setHorizontalHeaderLabels({QString::fromUtf8("Opérations"), "Outils"});
  flexLop->setColumnWidth(0, 4000 / 15);
  flexLop->setColumnWidth(1, 9000 / 15);
  flexLop->setSelectionBehavior(QAbstractItemView::SelectRows);
  flexLop->setSelectionMode(QAbstractItemView::SingleSelection);
  flexLop->setEditTriggers(QAbstractItemView::NoEditTriggers);
  flexLop->verticalHeader()->hide();
  flexLop->setMinimumSize(4000 / 15 + 320, 180);
  tbNomOper = new QLineEdit(this);
  tbNomOper->setObjectName("tbNomOper");
  tbNomOper->setToolTip(QString::fromUtf8("Désignation de l'opération courante"));
  tbNomOut = new QLineEdit(this);
  tbNomOut->setObjectName("tbNomOut");
  tbNomOut->setToolTip(QString::fromUtf8("Désignation de l'outil de l'opération courante"));
  ListNewOPer = Liste(this, "ListNewOPer");
  listMotCle = Liste(this, "listMotCle");
  ListOut = Liste(this, "ListOut");
  bMotCle = Bouton(this, "bMotCle", QString::fromUtf8("Insérer"));
  bNewOper = Bouton(this, "bNewOper", "+", "Ajoute une nouvelle opération");
  bOpUp = Bouton(this, "bOpUp", QString::fromUtf8("▲"), "Met l'opération avant la précédente");
  bOpDown = Bouton(this, "bOpDown", QString::fromUtf8("▼"), "Met l'opération après la suivante");
  bOpSup = Bouton(this, "bOpSup", "X", "Supprime l'opération");
  bRemplaceOut = Bouton(this, "bRemplaceOut", "<", "Remplace l'outil de l'opération courante");
  bNewOutil = Bouton(this, "bNewOutil", "Nouvel outil", "Ajoute un nouvel outil");
  bCopieOutil = Bouton(this, "bCopieOutil", "Copie", "Copie l'outil sélectionné");
  bOK = Bouton(this, "bOK", "OK");
  bCancel = Bouton(this, "bCancel", "Annuler");

  g->addWidget(flexLop, 0, 0, 1, 3);
  auto* ops = new QVBoxLayout;
  for (auto* b : {bNewOper, bOpUp, bOpDown, bOpSup}) ops->addWidget(b);
  ops->addStretch();
  g->addLayout(ops, 0, 3);
  g->addWidget(new QLabel(QString::fromUtf8("Opération courante"), this), 1, 0);
  g->addWidget(tbNomOper, 2, 0, 1, 2);
  g->addWidget(tbNomOut, 2, 2, 1, 2);
  g->addWidget(new QLabel("Nouvelles Opérations", this), 3, 0);
  g->addWidget(new QLabel(QString::fromUtf8("Mots clés"), this), 3, 1);
  g->addWidget(new QLabel("Outils existants", this), 3, 2);
  g->addWidget(ListNewOPer, 4, 0);
  g->addWidget(listMotCle, 4, 1);
  g->addWidget(ListOut, 4, 2);
  auto* outils = new QVBoxLayout;
  for (auto* b : {bRemplaceOut, bCopieOutil, bNewOutil}) outils->addWidget(b);
  outils->addStretch();
  g->addLayout(outils, 4, 3);
  g->addWidget(bMotCle, 5, 1);
  auto* fin = new QHBoxLayout;
  fin->addStretch();
  fin->addWidget(bOK);
  fin->addWidget(bCancel);
  g->addLayout(fin, 6, 0, 1, 4);

  // Filling the grid from code also moves the current cell; remplissage_ tells those moves from
  // the user's.
  connect(flexLop, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (!remplissage_) flexLop_Click(row);
  });
  // textChanged is emitted for setText as well as for typing, so both text handlers test a flag to
  // ignore changes made by the code.
  connect(tbNomOper, &QLineEdit::textChanged, this, [this] { tbNomOper_Change(); });
  connect(tbNomOut, &QLineEdit::textChanged, this, [this] { tbNomOut_Change(); });
  connect(bMotCle, &QPushButton::clicked, this, [this] { bMotCle_Click(); });
  connect(listMotCle, &QListWidget::itemDoubleClicked, this, [this] { bMotCle_Click(); });
  connect(bNewOper, &QPushButton::clicked, this, [this] { bNewOper_Click(); });
  connect(ListNewOPer, &QListWidget::itemDoubleClicked, this, [this] { bNewOper_Click(); });
  connect(bOpUp, &QPushButton::clicked, this, [this] { bOpUp_Click(); });
  connect(bOpDown, &QPushButton::clicked, this, [this] { bOpDown_Click(); });
  connect(bOpSup, &QPushButton::clicked, this, [this] { bOpSup_Click(); });
  connect(bRemplaceOut, &QPushButton::clicked, this, [this] { bRemplaceOut_Click(); });
  connect(ListOut, &QListWidget::itemDoubleClicked, this, [this] { bRemplaceOut_Click(); });
  connect(bCopieOutil, &QPushButton::clicked, this, [this] { bCopieOutil_Click(); });
  connect(bNewOutil, &QPushButton::clicked, this, [this] { bNewOutil_Click(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  Form_Load();
}

void FormOperMirel::Form_Load() {
  try {
    // The help filter stays installed until OK succeeds or Cancel is pressed; both call Retire.
    filtreAide_.Installe();
    listMotCle->setEnabled(false);
    // Marks the dialog as not yet loaded: Form_Activate runs its loading only while this is set,
    // and the designation handler stays idle meanwhile.
    init_ = true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Chargement du dialogue opération", corvane::DescriptionErreur(e));
  }
}

void FormOperMirel::Show(int) {
  // The lists must be filled before the modal loop starts, because RunModal comes back only when
  // the dialog closes.
  Form_Activate();
  rt::RunModal(*this);
}

void FormOperMirel::Form_Activate() {
  if (!init_) return;
  try {
    corvane::DirInstall = rt::DirInstall();
    HelpFile = corvane::DirInstall + "Ardel_sw.chm";
    auto ctx = padin ? padin->CurrentContext() : nullptr;
    doc = ctx ? ctx->Model() : nullptr;
    // Without a context or a document nothing can be edited; the error goes to the message box
    // below and the loading stops.
    if (!doc) rt::Raise(rt::errObjectRequired);
    MasqueComposantsOutils();
    InitOutils();
    const std::string f = corvane::DirInstall + "mirel\\OPERMIREL.LST";
    // The list file is optional: without it the two lists of suggestions stay empty and the
    // loading continues.
    if (corvane::FichierExiste(f, 0) == 1) {
      std::vector<std::string> lignes;
      rt::TextReader r(rt::NativePath(f));
      while (!r.AtEndOfStream()) lignes.push_back(r.ReadLine());
      const auto l = LitOperMirel(lignes);
      for (const auto& x : l.operations) ListNewOPer->addItem(Q(x));
      for (const auto& x : l.motsCles) listMotCle->addItem(Q(x));
      // Raised after the lists are filled, so what was read before a premature end of file is
      // still shown.
      if (l.erreur) rt::Raise(rt::errPastEndOfFile);
    }
    // Needs colOutils, hence after InitOutils.
    colOper = OperationsDeLaPhase(*doc, colOutils);
    // NumOper counts from 1; 0 means that no line was chosen beforehand. InitListeOperations
    // brings a value beyond the list back to 1.
    if (NumOper == 0) NumOper = 1;
    InitListeOperations(NumOper);
    InitOperation();
    // Cleared last, so that the texts set by InitOperation are not handled as edits.
    init_ = false;
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Initialisation du dialogue opération - erreur=" + std::to_string(e.Number) + "\r\n" + e.Description,
               rt::vbCritical, "ERREUR ARDEL");
  }
}

void FormOperMirel::MasqueComposantsOutils() {
  // Every tool component of the document, whatever its phase, is hidden while the phase is documented.
  auto ad = pap ? pap->ActiveDoc() : nullptr;
  if (!ad) return;
  const std::string nomDoc = corvane::NomDocument(ad->GetPathName());
  const bool recent = rt::Val(pap->RevisionNumber()) >= 8.4;
  auto as = std::dynamic_pointer_cast<cad::AssemblyDoc>(ad);
  for (long i = 1; i <= doc->Outils->Count(); ++i) {
    const auto& t = doc->Outils->Item(i);
    if (t->NomComposant.empty()) continue;
    // Hiding acts on the selection, so a component that could not be selected is skipped.
    if (!ad->SelectByID(t->NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0) || !as) continue;
    if (recent)
      as->HideComponent2();
    else
      as->HideComponent();
  }
}

// Builds ListOut and colOutils in step: row k of the list is colOutils[k]. The other methods use
// one index for both, so an addition to one must be made to the other.
void FormOperMirel::InitOutils() {
  try {
    ListOut->clear();
    colOutils = OutilsDeLaPhase(*doc);
    for (const auto& t : colOutils) ListOut->addItem(Q(t.OutNom));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation outil", e.Description);
  }
}

void FormOperMirel::MetLigneGrille(int row) {
  const auto& l = colOper[row];
  // The table owns its items and deletes the one it replaces, so a new item can be set on each
  // refresh.
  flexLop->setItem(row, 0, new QTableWidgetItem(Q(l.OutFam)));
  flexLop->setItem(row, 1, new QTableWidgetItem(Q(l.OutNom)));
}

// Rewrites the whole grid from colOper and makes line r, counted from 1, the current one. The edit
// fields are not touched: a caller that changes line must follow with InitOperation.
void FormOperMirel::InitListeOperations(int r) {
  try {
    // Without the flag, setCurrentCell would reach flexLop_Click, which would store the edit
    // fields into a line of colOper while the grid is being rebuilt.
    remplissage_ = true;
    flexLop->setRowCount(static_cast<int>(colOper.size()));
    for (int i = 0; i < static_cast<int>(colOper.size()); ++i) MetLigneGrille(i);
    if (r < 1 || r > static_cast<int>(colOper.size())) r = 1;
    flexLop->setCurrentCell(r - 1, 0);
    NumOper = r;
    remplissage_ = false;
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Initialisation liste des opérations", e.Description);
  }
}

// Stores the edit fields and the current tool's data in line NumOper. It must run before NumOper
// changes or the lines are reordered, otherwise the edits land on another line. A NumOper outside
// the list stores nothing.
void FormOperMirel::MemoOperation() {
  try {
    if (NumOper < 1 || NumOper > static_cast<int>(colOper.size())) return;
    auto& l = colOper[NumOper - 1];
    l.OutFam = S(tbNomOper->text());
    l.OutNom = S(tbNomOut->text());
    l.OutID = OutIDCour;
    l.OutPos = OutPosCour;
    l.OutEu = OutEuCour;
    l.OutNbDent = OutNbDentCour;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Mémorisation opération", e.Description);
  }
}

// The reverse of MemoOperation: loads line NumOper into the edit fields and the current tool's
// data.
void FormOperMirel::InitOperation() {
  try {
    if (NumOper < 1 || NumOper > static_cast<int>(colOper.size())) return;
    // While the tool name is being set, the current tool data still describe the previous line.
    // Without the flag, tbNomOut_Change would give that previous tool the new name.
    remplissage_ = true;
    const auto l = colOper[NumOper - 1];
    tbNomOper->setText(Q(l.OutFam));
    tbNomOut->setText(Q(l.OutNom));
    OutIDCour = l.OutID;
    OutPosCour = l.OutPos;
    OutEuCour = l.OutEu;
    OutNbDentCour = l.OutNbDent;
    tbNomOper->setFocus();
    tbNomOper->setCursorPosition(static_cast<int>(tbNomOper->text().size()));
    listMotCle->setEnabled(true);
    remplissage_ = false;
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Initialisation opération", e.Description);
  }
}

void FormOperMirel::flexLop_Click(int row) {
  if (remplissage_ || colOper.empty() || row < 0) return;
  try {
    if (!tbNomOper->text().isEmpty()) {
      // The line being left is stored first, while NumOper still designates it.
      if (!init_) MemoOperation();
      NumOper = row + 1;
      InitOperation();
    } else {
      // a line cannot be left without a designation
      remplissage_ = true;
      flexLop->setCurrentCell(NumOper - 1, 0);
      remplissage_ = false;
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'une opération", e.Description);
  }
}

// Removes leading blanks and copies the designation into the grid at each keystroke. colOper
// itself receives it only at the next MemoOperation.
void FormOperMirel::tbNomOper_Change() {
  if (init_) return;
  QString t = tbNomOper->text();
  int i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i > 0) {
    // setText calls this handler again; init_ makes that inner call return at once. "  PERCAGE"
    // becomes "PERCAGE" in one pass.
    init_ = true;
    tbNomOper->setText(t.mid(i));
    init_ = false;
    t = tbNomOper->text();
  }
  const int row = NumOper - 1;
  if (row >= 0 && row < flexLop->rowCount()) flexLop->setItem(row, 0, new QTableWidgetItem(t));
  tbNomOper->setCursorPosition(static_cast<int>(t.size()));
  // A keyword completes a designation, so inserting one is possible only when there is some text.
  listMotCle->setEnabled(!t.isEmpty());
  bMotCle->setEnabled(!t.isEmpty());
}

void FormOperMirel::bMotCle_Click() {
  try {
    auto* k = listMotCle->currentItem();
    if (!k) return;
    const QString t = tbNomOper->text();
    // A selection gives its start and length to the insertion; otherwise the caret gives the
    // position and the length is 0.
    const int s = tbNomOper->hasSelectedText() ? tbNomOper->selectionStart() : tbNomOper->cursorPosition();
    const int l = tbNomOper->hasSelectedText() ? static_cast<int>(tbNomOper->selectedText().size()) : 0;
    int caret = 0;
    // positions count characters (UTF-16 units of the Latin texts the names hold)
    const std::string r = InsereMotCle(S(t), s, l, S(k->text()), caret);
    tbNomOper->setText(Q(r));
    tbNomOper->setFocus();
    // Set after setText, because tbNomOper_Change sends the caret to the end of the text. The
    // minimum keeps it inside when leading blanks were removed.
    tbNomOper->setCursorPosition(std::min<int>(caret, static_cast<int>(tbNomOper->text().size())));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout d'un mot clé dans une opération", e.Description);
  }
}

void FormOperMirel::bNewOper_Click() {
  try {
    auto* sel = ListNewOPer->currentItem();
    if (!sel) return;
    // A current line without a designation is filled in instead of adding another line, so no
    // empty line is left behind.
    if (tbNomOper->text().isEmpty() && !colOper.empty()) {
      tbNomOper->setText(sel->text());
      return;
    }
    // The edits of the current line are saved before NumOper moves to the new one.
    if (!colOper.empty()) MemoOperation();
    LigneMirel l;
    // Only the designation is copied; the tool remains to be chosen with bRemplaceOut or typed.
    l.OutFam = S(sel->text());
    colOper.push_back(l);
    NumOper = static_cast<int>(colOper.size());
    InitListeOperations(NumOper);
    InitOperation();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout d'une opération", e.Description);
  }
}

void FormOperMirel::bOpUp_Click() {
  try {
    if (colOper.empty() || NumOper <= 1) return;
    NumOper = flexLop->currentRow() + 1;
    if (NumOper <= 1) return;
    // Saved before the swap, so that the edits in progress travel with their line.
    MemoOperation();
    std::swap(colOper[NumOper - 1], colOper[NumOper - 2]);
    --NumOper;
    // InitOperation is not needed: the edit fields already hold the moved line, which stays
    // current.
    InitListeOperations(NumOper);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Déplacement de l'opération vers le haut", e.Description);
  }
}

void FormOperMirel::bOpDown_Click() {
  try {
    // With 3 lines, row 2 is the last one (2 + 1 >= 3) and cannot go down.
    if (colOper.empty() || flexLop->currentRow() + 1 >= static_cast<int>(colOper.size())) return;
    NumOper = flexLop->currentRow() + 1;
    MemoOperation();
    std::swap(colOper[NumOper - 1], colOper[NumOper]);
    ++NumOper;
    InitListeOperations(NumOper);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Déplacement de l'opération vers le bas", e.Description);
  }
}

void FormOperMirel::bOpSup_Click() {
  try {
    if (colOper.empty()) return;
    // The second button, No, is the default, so a stray Enter deletes nothing.
    if (rt::MsgBox("Etes-vous sûr de vouloir supprimer cette opération ?",
                   rt::vbYesNo | rt::vbDefaultButton2 | rt::vbExclamation, "CONFIRMATION DE SUPPRESSION") != rt::vbYes)
      return;
    NumOper = flexLop->currentRow() + 1;
    colOper.erase(colOper.begin() + (NumOper - 1));
    // The next line takes the place of the deleted one; after deleting the last of 3, NumOper
    // falls back to 2.
    if (NumOper > static_cast<int>(colOper.size())) NumOper = static_cast<int>(colOper.size());
    if (!colOper.empty()) {
      InitListeOperations(NumOper);
      InitOperation();
    } else {
      NumOper = 0;
      remplissage_ = true;
      // With no operation left, the grid shows one blank row that has no counterpart in colOper;
      // clicks on it are ignored because colOper is empty.
      flexLop->setRowCount(1);
      flexLop->setItem(0, 0, new QTableWidgetItem(""));
      flexLop->setItem(0, 1, new QTableWidgetItem(""));
      remplissage_ = false;
      // Keeps tbNomOper_Change from handling this clearing as an edit by the user.
      init_ = true;
      tbNomOper->clear();
      init_ = false;
    }
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Suppression opération", e.Description);
  }
}

// Gives the current operation the tool selected in ListOut. The new tool goes into the current
// tool's data and the grid; colOper receives it at the next MemoOperation, when the line is left
// or moved or at OK.
void FormOperMirel::bRemplaceOut_Click() {
  try {
    if (colOper.empty()) return;
    MemoOperation();
    const int k = ListOut->currentRow();
    if (k < 0) return;
    const auto& t = colOutils.at(static_cast<size_t>(k));
    // Without the flag, showing the new name would count as typing and rename the former tool in
    // the list and in its operations.
    remplissage_ = true;
    tbNomOut->setText(Q(t.OutNom));
    remplissage_ = false;
    OutIDCour = t.OutID;
    OutPosCour = t.OutPos;
    OutEuCour = t.OutEu;
    OutNbDentCour = t.OutNbDent;
    if (NumOper >= 1) flexLop->setItem(NumOper - 1, 1, new QTableWidgetItem(Q(t.OutNom)));
  } catch (const std::out_of_range&) {
    remplissage_ = false;
    rt::ErrorBox("Remplacement de l'outil", rt::ErrorDescription(rt::errSubscript));
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Remplacement de l'outil", e.Description);
  }
}

// Typing here renames the tool itself, not just one line: the name goes to ListOut, to the
// operations sharing its OutID, and to colOutils. Typed on a line whose tool has OutID 7, it
// changes each line with OutID 7.
void FormOperMirel::tbNomOut_Change() {
  if (remplissage_) return;
  try {
    const std::string n = S(tbNomOut->text());
    // -1 stands for a tool that is not in the list; there is then no row to rename.
    if (OutEuCour != -1) {
      if (OutEuCour < 0 || OutEuCour >= ListOut->count()) rt::Raise(rt::errSubscript);
      ListOut->item(OutEuCour)->setText(Q(n));
    }
    for (int i = 0; i < static_cast<int>(colOper.size()); ++i) {
      auto& l = colOper[i];
      // The current line is renamed even without a tool identifier. Other lines need an OutID of
      // at least 1, so lines without a tool are not taken for users of the same one.
      if ((l.OutID == OutIDCour && l.OutID >= 1) || i == NumOper - 1) {
        l.OutNom = n;
        flexLop->setItem(i, 1, new QTableWidgetItem(Q(n)));
      }
    }
    if (OutIDCour >= 0 && OutEuCour >= 0) {
      if (OutEuCour >= static_cast<int>(colOutils.size())) rt::Raise(rt::errSubscript);
      colOutils[OutEuCour].OutNom = n;
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Modification nom outil", e.Description, "ARDEL");
  }
}

void FormOperMirel::bCopieOutil_Click() {
  const int k = ListOut->currentRow();
  if (k < 0 || k >= static_cast<int>(colOutils.size())) return;
  try {
    const auto t = colOutils[k];
    if (rt::MsgBox("Voulez-vous vraiment créer une nouvelle occurence de cet outil ?", rt::vbYesNo, "ARDEL SW") !=
        rt::vbYes)
      return;
    auto copie = CopieOutilExistant(*doc, t.OutPos);
    if (!copie) return;  // reported by the copy
    // The identifier must be new in the whole document, while the rank follows the last one of the
    // current phase only. With identifiers 4 and 9 in the document and ranks up to 3 in the phase,
    // the copy gets 10 and 4.
    long idMax = 0, ordreMax = 0;
    for (long i = 1; i <= doc->Outils->Count(); ++i) {
      const auto& o = doc->Outils->Item(i);
      idMax = std::max<long>(idMax, o->IdOutil);
      if (o->NumPhase == doc->NumPhaseCour) ordreMax = std::max<long>(ordreMax, o->NumOrdre);
    }
    // Adding 1 to 32767 would leave the 16-bit range, so the copy is refused before anything is
    // added to the document.
    if (idMax >= 32767 || ordreMax >= 32767) rt::Raise(rt::errOverflow);
    copie->NumOrdre = ordreMax + 1;
    copie->IdOutil = idMax + 1;
    copie->Designation = "Copie de " + DesignationDuLibelle(t.OutNom);
    // The document receives the copy at once, without waiting for OK.
    doc->Outils->Add(copie);
    doc->MiseAJour();
    LigneMirel l;
    l.OutNom = LibelleOutil(*copie);
    l.OutID = copie->IdOutil;
    // The copy's position in the document is the new count, so this must follow Add.
    l.OutPos = doc->Outils->Count();
    // Taken before push_back, so it is the index the copy is about to get in colOutils, and its
    // row in ListOut.
    l.OutEu = static_cast<int>(colOutils.size());
    l.OutNbDent = t.OutNbDent;
    colOutils.push_back(l);
    ListOut->addItem(Q(l.OutNom));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Copie d'un outil", e.Description);
  }
}

void FormOperMirel::bNewOutil_Click() {
  try {
    auto c = host::CreateObjectAs<classOutil>(kClassOutilProgId);
    // The object's properties are set before DialOutil, which takes no argument and opens the tool
    // dialog.
    c->Modif = 0;
    c->padin = padin;
    c->pap = pap;
    c->DirSW = corvane::DirInstall;
    c->DialOutil();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Nouvel outil", e.Description);
  }
}

void FormOperMirel::bOK_Click() {
  if (colOper.empty()) {
    rt::MsgBox("Aucune opération n'est définie", rt::vbOKOnly | rt::vbExclamation, "AVERTISSEMENT ARDEL");
    return;
  }
  // flexLop_Click does not let the user leave a line without a designation, so the line being
  // edited is the one left to check.
  if (tbNomOper->text().isEmpty()) {
    rt::MsgBox("Opération non définie", rt::vbOKOnly | rt::vbExclamation, "AVERTISSEMENT ARDEL");
    return;
  }
  try {
    // The last edits are still only in the fields and must reach colOper before the phase is
    // written. If the writing raises an error, the dialog stays open with its lines.
    MemoOperation();
    EcritPhaseMirel(*doc, colOper, colOutils);
    doc->MiseAJour();
    filtreAide_.Retire();
    hide();
    accept();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Validation opérations", e.Description);
  }
}

void FormOperMirel::bCancel_Click() {
  // The edited lines live in colOper and reach the document only through bOK_Click, so closing is
  // enough to drop them.
  filtreAide_.Retire();
  hide();
  reject();
}

// Frees rank n by moving the tools from that rank on by one, whatever their phase: ranks 1, 2, 3
// with n = 2 become 1, 3, 4.
void FormOperMirel::DecaleRangsOutils(int16_t n) {
  for (long i = 1; i <= doc->Outils->Count(); ++i) {
    auto& o = doc->Outils->Item(i);
    if (o->NumOrdre >= n) o->NumOrdre = o->NumOrdre + 1;
  }
}

// Makes the dialog available to the host under its ProgID; the factory builds a new instance at
// each call. It has to run before the dialog is requested by that name.
void RegisterDlgOperMirel() {
  host::RegisterClass({"{8C1E4F27-6A3D-4B59-A2E0-3D7F9B41C6A5}", kDlgOperMirelProgId, false,
                       [] { return std::make_shared<FormOperMirel>(); }});
}

}  // namespace progcn
