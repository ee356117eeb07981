/*
 * Runs the MIREL window, which writes setup sheets into the active SolidWorks drawing. Demarrer
 * attaches to the application and its drawing, fills the list of page backgrounds, prepares the
 * symbols tab and loads the tree of phases, tools and operations; from then on clicks and the
 * notifications of the drawing drive everything. The shared state is in etat, where the current
 * sheet template and the tracing flag decide whether a notification is acted on. Each way out goes
 * through Quitter, which saves the drawing and then drops the connections.
 */
#include "setupdoc/MirelMIP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "cad/cad.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "setupdoc/arbre.h"
#include "setupdoc/sheets/description.h"
#include "setupdoc/sheets/ecriture.h"
#include "setupdoc/sheets/feuilles.h"
#include "setupdoc/symbols/entree.h"

namespace mirel {

namespace {

const char* kTitre = "MIREL";
const char* kErreur = "ERREUR ARDEL MIREL";

// The three tree icons, drawn here: a sheet for a phase, a cutter for a tool, a path for an
// operation.
QIcon Icone(int kind) {
  QPixmap px(16, 16);
  // A new QPixmap holds undefined pixels, so it is cleared before the shapes are drawn over it.
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  if (kind == kIconePhase) {
    p.setPen(QPen(QColor(30, 60, 140), 1));
    p.setBrush(QColor(210, 225, 250));
    p.drawRect(2, 1, 11, 14);
    p.drawLine(4, 5, 11, 5);
    p.drawLine(4, 8, 11, 8);
    p.drawLine(4, 11, 9, 11);
  } else if (kind == kIconeOutil) {
    p.setPen(QPen(QColor(120, 70, 0), 1));
    p.setBrush(QColor(240, 170, 60));
    p.drawRect(5, 1, 6, 6);
    p.drawPolygon(QPolygon({QPoint(5, 7), QPoint(11, 7), QPoint(10, 15), QPoint(6, 15)}));
  } else {
    p.setPen(QPen(QColor(0, 120, 40), 2));
    p.drawLine(2, 13, 7, 4);
    p.drawLine(7, 4, 14, 10);
    p.setBrush(QColor(0, 150, 50));
    p.drawEllipse(QPointF(14, 10), 1.5, 1.5);
  }
  return QIcon(px);
}

}  // namespace

// The window's side of a writing run.
class FormeMirel : public FormeEcriture {
public:
  // Holds a bare reference to the window, so it must not outlive it; bEcrireDoc_Click keeps it on
  // the stack for the length of one run.
  explicit FormeMirel(MirelMIP& w) : w_(w) {}
  void Occupee() override { w_.Occupee(); }
  void Libre() override { w_.Libre(); }
  // Lets queued events be handled in the middle of a run, so slots of the window can be entered
  // again; that is why Occupee disables the tabs and the notification handlers test TraceEnCours.
  void PomperMessages() override { QCoreApplication::processEvents(); }

private:
  MirelMIP& w_;
};

MirelMIP::MirelMIP(Connexion cx, MirelEtat e, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), etat(std::move(e)), cx_(std::move(cx)) {
  setObjectName("MirelMIP");
  setWindowTitle("MIREL ");
  auto* top = new QVBoxLayout(this);
  sstabMirel = new QTabWidget(this);
  sstabMirel->setObjectName("sstabMirel");
  // Stays disabled until AttacherSolidWorks has found a drawing to work on.
  sstabMirel->setEnabled(false);
  top->addWidget(sstabMirel);

  auto* processus = new QWidget;
  auto* lp = new QVBoxLayout(processus);
  auto* ligne = new QHBoxLayout;
  cbFondPage = new QComboBox;
  cbFondPage->setObjectName("cbFondPage");
  cbFondPage->setToolTip("Liste des Fonds de Pages disponibles");
  bEcrireDoc = new QPushButton("Ecrire Document");
  bEcrireDoc->setObjectName("bEcrireDoc");
  bEcrireDoc->setEnabled(false);
  ligne->addWidget(cbFondPage, 1);
  ligne->addWidget(bEcrireDoc);
  lp->addLayout(ligne);
  tEcrireDoc = new QLabel("Ecriture de Document en cours ...");
  tEcrireDoc->setObjectName("tEcrireDoc");
  tEcrireDoc->hide();
  lp->addWidget(tEcrireDoc);
  TreeView1 = new QTreeWidget;
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  lp->addWidget(TreeView1, 1);
  File1 = new QListWidget(processus);
  File1->setObjectName("File1");
  File1->hide();
  // The order matters: ChargerArbre looks an icon up at its kind minus one, so the phase icon must
  // come first, then the tool, then the operation.
  for (int k : {kIconePhase, kIconeOutil, kIconeOperation}) ImageList1.push_back(Icone(k));
  sstabMirel->addTab(processus, "PROCESSUS");

  auto* symboles = new QWidget;
  auto* ls = new QVBoxLayout(symboles);
  auto* ech = new QHBoxLayout;
  tEchelle = new QLabel("Echelle");
  tEchelle->setObjectName("tEchelle");
  tbEchelle = new QLineEdit("1.0");
  tbEchelle->setObjectName("tbEchelle");
  tbSymbole = new QLineEdit("0");
  tbSymbole->setObjectName("tbSymbole");
  bAppliquer = new QPushButton("Appliquer");
  bAppliquer->setObjectName("bAppliquer");
  ech->addWidget(tEchelle);
  ech->addWidget(tbEchelle);
  ech->addWidget(tbSymbole);
  ech->addWidget(bAppliquer);
  ls->addLayout(ech);
  sstabSymb = new QTabWidget;
  sstabSymb->setObjectName("sstabSymb");
  // OnNewSelection tests these pages by position: index 3, SurfUs, takes no selections. Moving a
  // page means changing that test too.
  for (const char* t : {"Origine", "MIP 1", "MIP 2", "SurfUs", "Outil"}) {
    auto* page = new QWidget;
    page->setObjectName(QString("sstabSymb_") + t);
    sstabSymb->addTab(page, t);
  }
  ls->addWidget(sstabSymb, 1);
  sstabMirel->addTab(symboles, "SYMBOLES");

  // The activated signal is sent for a user's choice only, not for setCurrentIndex, so code that
  // changes the index has to call cbFondPage_Click itself.
  connect(cbFondPage, &QComboBox::activated, this, [this](int) { cbFondPage_Click(); });
  connect(bEcrireDoc, &QPushButton::clicked, this, [this] { bEcrireDoc_Click(); });
  resize(420, 560);
}

MirelMIP::~MirelMIP() { Deconnecter(); }

// Safe to call twice: lie_ is cleared on the first pass, so the destructor does nothing after
// Quitter. The connected lambdas capture this, so none may remain once the window is gone.
void MirelMIP::Deconnecter() {
  if (!lie_) return;
  lie_ = false;
  if (etat.AppSW) {
    etat.AppSW->ActiveModelDocChangeNotify.Disconnect(appChange_);
    etat.AppSW->DestroyNotify.Disconnect(appDestroy_);
  }
  // After the drawing's own destroy notification dessinFerme_ is set, and its signals are left
  // alone.
  if (etat.DwgDoc && !dessinFerme_) {
    etat.DwgDoc->DestroyNotify.Disconnect(dwgDestroy_);
    etat.DwgDoc->RegenPostNotify.Disconnect(dwgRegen_);
    etat.DwgDoc->NewSelectionNotify.Disconnect(dwgSel_);
  }
}

void MirelMIP::Demarrer() {
  // Topmost: set by the window flags.
  AttacherSolidWorks();
  // AttacherSolidWorks reports a missing application or drawing by calling Quitter, not by
  // throwing, so the end of the program shows only in termine_.
  if (termine_) return;
  try {
    DemarrageSymboles(*this, EtapeSymboles::PremiereOrigine);
    etat.RepInstall = rt::DirInstall();
    File1->clear();
    cbFondPage->clear();
    for (const auto& n : ListeFondsPage(etat.RepInstall + "User\\Mirel")) {
      File1->addItem(QString::fromStdString(n + ".Slddrt"));
      cbFondPage->addItem(QString::fromStdString(n));
    }
    // Qt selects the first item added to an empty combo box; this undoes it, so that no background
    // counts as chosen before ChoisirFondPage has looked at the sheet.
    cbFondPage->setCurrentIndex(-1);
    etat.TablesInitiales();
    ChoisirFondPage();
    // ChoisirFondPage may try to attach again when there is no drawing yet, and that can end the
    // program too.
    if (termine_) return;
    DemarrageSymboles(*this, EtapeSymboles::PremiereFamille);
    DemarrageSymboles(*this, EtapeSymboles::TextesEtListes);
    ChoixAngOutil = -1;
    DemarrageSymboles(*this, EtapeSymboles::EtatInitial);
    ChargerArbre();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Chargement du dialogue Mirel", e.Description, kErreur);
  }
}

// Can be called more than once: lie_ keeps the application's signals from being connected twice,
// and the comparison with etat.DwgDoc does the same for the drawing's. The tabs are enabled only
// when every check has passed.
void MirelMIP::AttacherSolidWorks() {
  if (!etat.AppSW) {
    if (!cx_.app) {
      rt::MsgBox("SolidWorks n'est pas chargé", rt::vbExclamation, kTitre);
      Quitter();
      return;
    }
    etat.AppSW = cx_.app;
  }
  try {
    if (!cx_.erreurOuverture.empty()) {
      // Every later attempt (the sheet-format choice of the start) meets the same file: one box.
      if (ouvertureSignalee_) return;
      ouvertureSignalee_ = true;
      // Caught at the end of this method, which turns it into the error box; the tabs stay
      // disabled.
      rt::Raise(rt::errFileNotFound, cx_.erreurOuverture);
    }
    cad::Application& app = *etat.AppSW;
    if (!lie_) {
      appChange_ = app.ActiveModelDocChangeNotify.Connect([this] { OnActiveDocChange(); });
      appDestroy_ = app.DestroyNotify.Connect([this] { OnDestroyApp(); });
      lie_ = true;
    }
    auto doc = app.ActiveDoc();
    if (!doc) {
      rt::MsgBox("Aucun document SolidWorks n'est ouvert", rt::vbExclamation, kTitre);
      Quitter();
      return;
    }
    // Only type 3 goes further, as the document is cast to DrawingDoc below and used at once.
    if (doc->GetType() != 3) {
      rt::MsgBox("Le document courant n'est pas une mise en plan", rt::vbExclamation, kTitre);
      Quitter();
      return;
    }
    if (etat.DwgDoc != doc) {
      etat.DwgDoc = std::dynamic_pointer_cast<cad::DrawingDoc>(doc);
      dwgDestroy_ = etat.DwgDoc->DestroyNotify.Connect([this] { OnDestroyDrawing(); });
      dwgRegen_ = etat.DwgDoc->RegenPostNotify.Connect([this] { OnRegenPost(); });
      dwgSel_ = etat.DwgDoc->NewSelectionNotify.Connect([this] { OnNewSelection(); });
    }
    sstabMirel->setEnabled(true);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation Document SolidWorks", e.Description, kErreur);
  }
}

void MirelMIP::Quitter() {
  if (termine_) return;
  // Set before anything else, because hiding, saving or a closing notification may lead back here;
  // the second call then returns at once.
  termine_ = true;
  hide();
  EnregistrerDessin();
  Deconnecter();
  QCoreApplication::exit(0);
}

// The drawing lives in this process: it is saved for the host, which shows it again as soon as
// the file changes (after each writing of the sheets) and when the program ends.
void MirelMIP::EnregistrerDessin() {
  try {
    // The tests run from left to right and stop at the first that fails: no drawing, one already
    // destroyed, one without changes or one without a path is passed over silently. Only a Save2
    // that returns false raises the error.
    if (etat.DwgDoc && !dessinFerme_ && etat.DwgDoc->dirty_ && !etat.DwgDoc->GetPathName().empty() &&
        !etat.DwgDoc->Save2(true))
      rt::Raise(rt::errPathFileAccess, rt::Obj(etat.AppSW).LastError());
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Enregistrement de la mise en plan", e.Description, kErreur);
  }
}

void MirelMIP::closeEvent(QCloseEvent* e) {
  Quitter();
  e->accept();
}

// Matches the combo box to the template of the current sheet. It does nothing when the template is
// the one already handled, so it can be called after each regeneration.
void MirelMIP::ChoisirFondPage() {
  try {
    if (!etat.DwgDoc) {
      AttacherSolidWorks();
      if (!etat.DwgDoc) return;
    }
    auto feuille = etat.DwgDoc->GetCurrentSheet();
    const std::string tpl = rt::Obj(feuille).GetTemplateName();
    if (tpl == etat.FeuilleCour) return;
    // Stored before the search, so a template with no matching background is not searched for
    // again at the next regeneration.
    etat.FeuilleCour = tpl;
    cbFondPage->setCurrentIndex(-1);
    const std::string nom = NomDuFond(tpl);
    if (nom.empty()) {
      bEcrireDoc->setEnabled(false);
      return;
    }
    // Only the list's text is put in capitals here, so the match relies on NomDuFond returning its
    // name in capitals.
    for (int i = 0; i < cbFondPage->count(); ++i)
      if (Majuscules(cbFondPage->itemText(i).toStdString()) == nom) {
        cbFondPage->setCurrentIndex(i);
        cbFondPage_Click();
        break;
      }
    bEcrireDoc->setEnabled(cbFondPage->currentIndex() >= 0);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'un fond de page", e.Description, kErreur);
  }
}

// With nothing chosen an empty name is passed on; the result of reading the description decides
// whether the document can be written.
void MirelMIP::cbFondPage_Click() {
  const std::string choix = cbFondPage->currentIndex() >= 0 ? cbFondPage->currentText().toStdString() : "";
  bEcrireDoc->setEnabled(LireDescriptionFond(etat, choix));
}

void MirelMIP::Occupee() {
  // Qt stacks override cursors, so each call needs its matching Libre or the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bEcrireDoc->hide();
  bEcrireDoc->setEnabled(false);
  tEcrireDoc->setText("Ecriture du Document\nen cours ...");
  tEcrireDoc->show();
  sstabMirel->setEnabled(false);
}

void MirelMIP::Libre() {
  QApplication::restoreOverrideCursor();
  tEcrireDoc->hide();
  bEcrireDoc->show();
  bEcrireDoc->setEnabled(true);
  sstabMirel->setEnabled(true);
}

void MirelMIP::bEcrireDoc_Click() {
  const std::string choix = cbFondPage->currentIndex() >= 0 ? cbFondPage->currentText().toStdString() : "";
  FormeMirel forme(*this);
  // The drawing is saved only when the run reports that it finished; after a run cut short the
  // file is not saved here.
  if (EcrireDocument(etat, choix, &forme).termine) EnregistrerDessin();
}

void MirelMIP::ChargerArbre() {
  const std::string chemin = etat.CheminVek();
  if (!rt::FileExists(chemin)) {
    rt::MsgBox("Données ARDEL non trouvées", rt::vbExclamation, kTitre);
    return;
  }
  // Declared outside the try block so that the nodes ArbrePhases added before an error are still
  // there for the catch block to show.
  std::vector<NoeudArbre> arbre;
  // The nodes made so far are shown, after an error too.
  auto afficher = [&] {
    for (const auto& ph : arbre) {
      // Giving the parent to the constructor both inserts the item and hands over its ownership,
      // so nothing here deletes it.
      auto* np = new QTreeWidgetItem(TreeView1, QStringList(QString::fromStdString(ph.texte)));
      np->setIcon(0, ImageList1[kIconePhase - 1]);
      for (const auto& o : ph.enfants) {
        auto* no = new QTreeWidgetItem(np, QStringList(QString::fromStdString(o.texte)));
        no->setIcon(0, ImageList1[kIconeOutil - 1]);
        for (const auto& op : o.enfants) {
          auto* nq = new QTreeWidgetItem(no, QStringList(QString::fromStdString(op.texte)));
          nq->setIcon(0, ImageList1[kIconeOperation - 1]);
        }
      }
    }
    TreeView1->expandAll();
  };
  try {
    ModeleDocument m;
    m.Charger(chemin);
    TreeView1->clear();
    ArbrePhases(m, arbre);
    afficher();
  } catch (...) {
    // A damaged document may fail in the C++ library below the reader too: same box.
    const rt::RuntimeError e = rt::CurrentError();
    afficher();
    rt::ErrorBox("Ecriture du TreeView", e.Description, kErreur);
  }
}

void MirelMIP::OnActiveDocChange() {
  try {
    auto doc = rt::Obj(etat.AppSW).ActiveDoc();
    if (!doc) {
      Quitter();
      return;
    }
    // Starts a count that makes OnNewSelection drop the next two selections it would otherwise
    // handle.
    IgnoreSel = 1;
    if (doc->GetType() == 2) Quitter();
  } catch (const rt::RuntimeError&) {
    sstabMirel->setEnabled(false);
  }
}

void MirelMIP::OnDestroyApp() { Quitter(); }

void MirelMIP::OnDestroyDrawing() {
  // Must come before Quitter, whose saving and disconnecting both test it to keep away from a
  // drawing that is being destroyed.
  dessinFerme_ = true;
  Quitter();
}

void MirelMIP::OnRegenPost() {
  // Writing the sheets can regenerate the drawing; the background must not change under a run in
  // progress.
  if (etat.TraceEnCours || !etat.DwgDoc) return;
  try {
    const std::string tpl = rt::Obj(etat.DwgDoc->GetCurrentSheet()).GetTemplateName();
    if (tpl != etat.FeuilleCour) {
      ChoisirFondPage();
      // Normally ChoisirFondPage has stored it already. If it failed before doing so, this keeps
      // the next regeneration from trying the same template again.
      etat.FeuilleCour = tpl;
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'un fond de page", e.Description, kErreur);
  }
}

void MirelMIP::OnNewSelection() {
  if (etat.TraceEnCours || EtapeSaisie == 14 || !etat.DwgDoc) return;
  try {
    auto sel = etat.DwgDoc->SelectionManager();
    auto& sm = rt::Obj(sel);
    if (sm.GetSelectedObjectCount() == 1 && sm.GetSelectedObjectType2(1) == cad::kDrSelNote) {
      auto note = cad::Cast<cad::DrNote>(sm.GetSelectedObject3(1));
      // Both tags are eight characters long, so a note named "<VekORIG12" is cut to "<VekORIG" and
      // matches. A shorter name is returned whole and simply fails the comparison.
      const std::string tag = rt::Obj(note).GetName().substr(0, 8);
      if (tag == "<VekORIG" || tag == "<VekMIP1") {
        // Tested before the tab and before IgnoreSel, so picking one of these notes opens its
        // editing from either tab and does not use up the count.
        EditerAnnotation(*this);
        return;
      }
    }
    if (sstabMirel->currentIndex() != 1 || sstabSymb->currentIndex() == 3) return;
    // IgnoreSel goes from 1 to 2 to 0: after a document change the first and second selections are
    // dropped and the third reaches NouvelleSelection. Selections made outside the symbols tab
    // returned above and are not counted.
    if (IgnoreSel == 1) {
      IgnoreSel = 2;
      return;
    }
    if (IgnoreSel == 2) {
      IgnoreSel = 0;
      return;
    }
    NouvelleSelection(*this);
  } catch (const rt::RuntimeError&) {
    // The notification is dropped.
  }
}

}  // namespace mirel
