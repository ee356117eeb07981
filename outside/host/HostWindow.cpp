#include "host/HostWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>
#include <QFileDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include "cad/cad.h"
#include "host/CoordSysDialog.h"
#include "host/Host.h"
#include "host/HostView.h"
#include "ui/printer.h"

namespace host {

namespace {

// The side list keeps the keys held at the last press, for the click that follows.
class ListeAssemblage : public QListWidget {
public:
  using QListWidget::QListWidget;
  Qt::KeyboardModifiers pressModifiers;

protected:
  void mousePressEvent(QMouseEvent* e) override {
    pressModifiers = e->modifiers();
    QListWidget::mousePressEvent(e);
  }
};

}  // namespace

HostWindow::HostWindow(Host& host, QWidget* parent) : QMainWindow(parent), host_(host) {
  setWindowTitle("ardel");
  view_ = new HostView(host, this);
  setCentralWidget(view_);
  statusBar();

  QMenu* file = menuBar()->addMenu("&Fichier");
  file->addAction("&Nouvel assemblage", this, &HostWindow::NewAssemblyCommand);
  file->addAction("&Ouvrir...", this, &HostWindow::OpenFile);
  file->addAction("&Enregistrer", this, &HostWindow::SaveActive);
  file->addAction("Enregistrer &sous…", this, &HostWindow::SaveAsCommand);
  file->addAction("&Fermer", this, &HostWindow::CloseActive);
  AddPrinterSetup(file);
  file->addSeparator();
  file->addAction("&Quitter", this, &QWidget::close);

  QMenu* insert = menuBar()->addMenu("&Insertion");
  insert->addAction("Insérer un &composant…", this, &HostWindow::InsertComponentCommand);
  insert->addAction("Insérer un &système de coordonnées…", this, &HostWindow::InsertCoordSysCommand);

  QMenu* viewMenu = menuBar()->addMenu("&Affichage");
  viewMenu->addAction("Face", [this] { view_->SetOrientation(HostView::Orientation::Front); });
  viewMenu->addAction("Dessus", [this] { view_->SetOrientation(HostView::Orientation::Top); });
  viewMenu->addAction("Droite", [this] { view_->SetOrientation(HostView::Orientation::Right); });
  viewMenu->addAction("Isométrique", [this] { view_->SetOrientation(HostView::Orientation::Iso); });
  AddViewDirections(viewMenu);
  viewMenu->addSeparator();
  viewMenu->addAction("Tout ajuster", [this] { view_->FitAll(); });

  // The snap-ins, in their position order, with texts, status tips and pictures.
  QMenu* ardel = menuBar()->addMenu("ARDEL");
  QToolBar* bar = addToolBar("ARDEL");
  bar->setObjectName("ARDEL");
  for (const auto& s : host_.SnapIns()) {
    QImage img;
    host_.Guarded(s.text, [&] { img = s.snapIn->GetBitmap(); });
    auto* a = new QAction(QIcon(QPixmap::fromImage(img)), QString::fromStdString(s.text), this);
    a->setStatusTip(QString::fromStdString(s.tip));
    a->setToolTip(QString::fromStdString(s.tip));
    const std::string text = s.text;
    connect(a, &QAction::triggered, this, [this, text] { host_.RunCommand(text); });
    ardel->addAction(a);
    bar->addAction(a);
    commands_[s.text] = a;
  }

  windowMenu_ = menuBar()->addMenu("Fe&nêtre");

  // The tree dock: the active document's tree control (each document has its own), empty
  // without one.
  auto* treeDock = new QDockWidget("Usinage", this);
  treeDock->setObjectName("tree");
  trees_ = new QStackedWidget(treeDock);
  trees_->setObjectName("arbres");
  trees_->addWidget(new QWidget(trees_));
  treeDock->setWidget(trees_);
  addDockWidget(Qt::LeftDockWidgetArea, treeDock);
  ShowTree();

  auto* sideDock = new QDockWidget("Assemblage", this);
  sideDock->setObjectName("side");
  auto* side = new ListeAssemblage(sideDock);
  side_ = side;
  side_->setObjectName("listeAssemblage");
  // Ctrl or Shift adds to the selection, as in the view: a component and a coordinate system
  // are picked together for the placement.
  side_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sideDock->setWidget(side_);
  addDockWidget(Qt::LeftDockWidgetArea, sideDock);
  connect(side_, &QListWidget::itemClicked, this, [this, side](QListWidgetItem* item) {
    auto doc = host_.App()->ActiveDoc();
    if (!doc) return;
    const QStringList kind = item->data(Qt::UserRole).toStringList();
    const bool append = side->pressModifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    host_.Guarded("Sélection", [&] {
      const auto before = doc->SelectionManager()->items_;
      if (!doc->SelectByID(kind.value(1).toStdString(), kind.value(0).toStdString(), 0, 0, 0) || !append) return;
      // SelectByID replaces the selection: put back what was selected, then add the item or,
      // when it was already selected, take it out.
      auto picked = doc->SelectionManager()->GetSelectedObject3(1);
      doc->ClearSelection();
      for (const auto& b : before) doc->Pick(b.object, b.point, true);
      if (!doc->DeSelectObject(picked)) doc->Pick(picked, {0, 0, 0}, true);
    });
  });

  host_.onRedraw = [this] {
    view_->update();
    RefreshSideList();
  };
  host_.onEnabledChanged = [this] { RefreshEnabled(); };
  // Closing a document never saved, and saving it, asks for its path.
  host_.onSaveNew = [this](const std::shared_ptr<cad::ModelDoc>& doc) { return SaveAsAsked(doc); };
  host_.onDocumentsChanged = [this] {
    ShowTree();
    RefreshDocuments();
    RefreshSideList();
    view_->FitAll();
  };
  RefreshDocuments();
  RefreshEnabled();
  resize(1200, 800);
}

HostWindow::~HostWindow() {
  host_.onRedraw = nullptr;
  host_.onEnabledChanged = nullptr;
  host_.onDocumentsChanged = nullptr;
  host_.onSaveNew = nullptr;
}

QAction* HostWindow::CommandAction(const std::string& text) const {
  auto it = commands_.find(text);
  return it == commands_.end() ? nullptr : it->second;
}

void HostWindow::OpenFile() {
  const QString f = QFileDialog::getOpenFileName(this, "Ouvrir", QString(),
                                                 "Documents (*.SLDASM *.sldasm *.Vek *.vek *.sldprt *.SLDPRT *.SLDDRW *.slddrw *.step *.stp);;"
                                                 "Assemblages (*.SLDASM *.sldasm);;Documents ARDEL (*.Vek *.vek)");
  if (!f.isEmpty()) host_.Open(f.toStdString());
}

void HostWindow::NewAssemblyCommand() { host_.NewAssembly(); }

void HostWindow::SaveActive() {
  // A document never saved (new, or read from a STEP file) asks for its path.
  auto doc = host_.App()->ActiveDoc();
  if (doc && doc->path_.empty() && doc->GetType() != 3) return SaveAsCommand();
  host_.Save(doc);
}

void HostWindow::SaveAsCommand() { SaveAsAsked(host_.App()->ActiveDoc()); }

bool HostWindow::SaveAsAsked(const std::shared_ptr<cad::ModelDoc>& doc) {
  if (!doc || doc->GetType() == 3) return false;
  const bool part = doc->GetType() == 1;
  const QString ext = part ? ".sldprt" : ".SLDASM";
  QString start = QString::fromStdString(doc->path_);
  if (start.isEmpty()) {
    // Beside the STEP file it came from, under its name.
    const std::string stem = doc->Title();  // an unsaved document's title has no extension
    const std::string folder =
        doc->source_.empty() ? std::string() : std::filesystem::path(doc->source_).parent_path().string() + "/";
    start = QString::fromStdString(folder + stem) + ext;
  }
  // The host asks before replacing a file, whatever the case of its name (the dialog would ask
  // only for the same case).
  QString f = QFileDialog::getSaveFileName(this, "Enregistrer sous", start,
                                           part ? "Pièces (*.sldprt)" : "Assemblages (*.SLDASM)", nullptr,
                                           QFileDialog::DontConfirmOverwrite);
  if (f.isEmpty()) return false;
  if (!f.endsWith(ext, Qt::CaseInsensitive)) f += ext;
  return host_.SaveAs(doc, f.toStdString());
}

void HostWindow::InsertComponentCommand() {
  if (!host_.ActiveAssembly("Insérer un composant")) return;
  const QString f = QFileDialog::getOpenFileName(
      this, "Insérer un composant", QString(),
      "Pièces, assemblages et fichiers STEP (*.sldprt *.SLDPRT *.SLDASM *.sldasm *.step *.stp *.STEP *.STP)");
  if (!f.isEmpty()) host_.InsertComponent(f.toStdString());
}

void HostWindow::InsertCoordSysCommand() { host::InsertCoordSysCommand(host_, this); }

void HostWindow::CloseActive() { host_.Close(host_.App()->ActiveDoc()); }

void HostWindow::closeEvent(QCloseEvent* e) {
  if (!host_.CloseAll()) {
    e->ignore();
    return;
  }
  e->accept();
}

void HostWindow::ShowTree() {
  std::vector<QWidget*> live;
  for (const auto& t : host_.Trees())
    if (QWidget* w = t->Widget()) live.push_back(w);
  // The trees of documents closed since go with them; the empty page stays.
  for (int i = trees_->count() - 1; i >= 1; --i) {
    QWidget* w = trees_->widget(i);
    if (std::find(live.begin(), live.end(), w) != live.end()) continue;
    trees_->removeWidget(w);
    w->deleteLater();
  }
  QWidget* shown = host_.Tree() ? host_.Tree()->Widget() : nullptr;
  if (!shown) {
    trees_->setCurrentIndex(0);
    return;
  }
  if (trees_->indexOf(shown) < 0) trees_->addWidget(shown);
  trees_->setCurrentWidget(shown);
}

void HostWindow::RefreshEnabled() {
  for (const auto& s : host_.SnapIns())
    if (auto* a = CommandAction(s.text)) a->setEnabled(s.enabled);
}

void HostWindow::RefreshDocuments() {
  windowMenu_->clear();
  auto active = host_.App()->ActiveDoc();
  for (const auto& d : host_.Documents()) {
    auto* a = windowMenu_->addAction(QString::fromStdString(d->Title()));
    a->setCheckable(true);
    a->setChecked(d == active);
    std::weak_ptr<cad::ModelDoc> weak = d;
    connect(a, &QAction::triggered, this, [this, weak] { host_.Activate(weak.lock()); });
  }
  setWindowTitle(active ? QString::fromStdString(active->Title()) + " - ardel" : "ardel");
}

void HostWindow::RefreshSideList() {
  // The entries (text, then kind and identifier), read afresh from the active assembly.
  std::vector<QStringList> entries;
  if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host_.App()->ActiveDoc())) {
    const std::string asmName = a->Title().substr(0, a->Title().find_last_of('.'));
    for (const auto& c : a->AllComponents())
      entries.push_back({QString::fromStdString(c->Name()), "COMPONENT", QString::fromStdString(c->Name() + "@" + asmName)});
    // Sketches: the assembly's own, then those of its components' parts.
    std::function<void(const std::vector<std::shared_ptr<cad::Feature>>&, const std::string&, int)> sketches =
        [&](const std::vector<std::shared_ptr<cad::Feature>>& fs, const std::string& comp, int level) {
          for (const auto& f : fs) {
            if (f->GetTypeName() == "ProfileFeature") {
              const std::string label = comp.empty() ? f->Name() : f->Name() + " (" + comp + ")";
              const std::string id = f->Name() + (comp.empty() ? "" : "@" + comp) + "@" + asmName;
              entries.push_back({QString::fromStdString(label), "SKETCH", QString::fromStdString(id)});
            }
            if (level < 3) sketches(f->subs_, comp, level + 1);
          }
        };
    sketches(a->features_, "", 1);
    for (const auto& c : a->AllComponents())
      if (c->doc_ && c->doc_->GetType() == 1) sketches(c->doc_->features_, c->Name(), 1);
    for (const auto& cs : a->systems_)
      entries.push_back({QString::fromStdString(cs->name), "COORDSYS", QString::fromStdString(cs->name)});
  }
  // Called on every redraw too, so that components the add-in inserts (the tools' parts) show:
  // an unchanged list is left as it is, with its selection.
  bool same = side_->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < side_->count(); ++i)
    same = side_->item(i)->text() == entries[static_cast<size_t>(i)][0] &&
           side_->item(i)->data(Qt::UserRole).toStringList() == entries[static_cast<size_t>(i)].mid(1);
  if (same) return;
  QSet<QStringList> selected;
  for (const auto* item : side_->selectedItems()) selected.insert(item->data(Qt::UserRole).toStringList());
  const bool blocked = side_->blockSignals(true);
  side_->clear();
  for (const auto& e : entries) {
    auto* item = new QListWidgetItem(e[0], side_);
    item->setData(Qt::UserRole, e.mid(1));
    item->setSelected(selected.contains(e.mid(1)));
  }
  side_->blockSignals(blocked);
}

void HostWindow::AddPrinterSetup(QMenu* file) {
  file->addSeparator();
  auto* a = file->addAction("Configuration de l'&impression…", this, &HostWindow::ConfigurePrinter);
  a->setObjectName("ConfigurationImpression");
  a->setStatusTip("Choisir l'imprimante des impressions (programme CN, fiches outils, nomenclature)");
}

void HostWindow::ConfigurePrinter() {
  host_.Guarded("Configuration de l'impression", [&] {
    if (ui::ConfigurePrinter(this))
      statusBar()->showMessage("Imprimante : " + QString::fromStdString(ui::CurrentPrinter()), 5000);
  });
}

void HostWindow::AddViewDirections(QMenu* view) {
  // A workpiece modelled Z up is seen edge-on from "Dessus": these look along the face picked
  // or down the machining origin.
  auto* normal = view->addAction("Normal à", [this] {
    if (!view_->NormalTo()) statusBar()->showMessage("Normal à : sélectionner une face plane", 5000);
  });
  normal->setObjectName("NormalA");
  auto* origine = view->addAction("Vue de l'origine", [this] {
    if (!view_->ViewFromOrigin())
      statusBar()->showMessage("Vue de l'origine : le document n'a pas d'origine courante", 5000);
  });
  origine->setObjectName("VueOrigine");
}

}  // namespace host
