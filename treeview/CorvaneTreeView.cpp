// The control: automation members, the walk of the document into records, the drawing of the
// tree, its images and its registration.
#include "treeview/CorvaneTreeView.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "util/UtilGeom.h"

namespace treeview {

namespace {

// Param3 assignments alternate across every control of the process: the 1st, 3rd ... are
// handed over.
bool g_bPassParam3 = true;
Param3Sink g_param3Sink;

void ReportError(const std::string& step, const std::exception& e) {
  std::string text = step;
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) text += "\r\n" + r->Description;
  else text += "\r\n" + std::string(e.what());
  rt::MsgBox(text, rt::vbCritical, "ARDEL");
}

}  // namespace

Param3Sink SetParam3Sink(Param3Sink s) {
  std::swap(g_param3Sink, s);
  return s;
}

CorvaneTreeView::CorvaneTreeView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setIconSize(QSize(16, 16));
  setContextMenuPolicy(Qt::NoContextMenu);
  setObjectName("CorvaneTreeView");
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
  BuildTree();
}

CorvaneTreeView::~CorvaneTreeView() {
  // Forget the document first: a selection change while the items go must not reach it.
  model_.reset();
  blockSignals(true);
  clear();
}

void CorvaneTreeView::Model(const std::shared_ptr<ModeleDocument>& doc) {
  model_ = doc;
  Rebuild();
}

void CorvaneTreeView::OnChange() { Rebuild(); }

void CorvaneTreeView::Param3(const host::AppRef& app) {
  if (g_bPassParam3) {
    UtilGeom u;
    u.TransmettreParam(app);
    if (g_param3Sink) g_param3Sink(app);
    g_bPassParam3 = false;
  } else {
    g_bPassParam3 = true;
  }
}

void CorvaneTreeView::AboutBox() {
  rt::MsgBox("CorvaneTreeView Control, Version 1.0", rt::vbOKOnly, "About CorvaneTreeView Control");
}

// Every rebuild walks the document: the records belong to this control, so two trees never
// share positions and no rebuild shows a stale document.
void CorvaneTreeView::Rebuild() {
  const bool blocked = blockSignals(true);
  clear();
  blockSignals(blocked);
  BuildTree();
}

bool CorvaneTreeView::AnimationOpen() const {
  auto d = Doc();
  return d && d->NumPhaseCour < 0;
}

void CorvaneTreeView::BuildTree() {
  // A rebuild in the middle of a drag ends it: its items are gone, and so is the grab.
  if (dragging_) {
    unsetCursor();
    viewport()->releaseMouse();
  }
  dragging_ = false;
  dragItem_ = dropTarget_ = nullptr;
  // Every rebuild with a document reads it again; without one the records, the root label and
  // the flags of the previous walk are drawn again.
  if (auto d = Doc()) {
    records_.clear();
    try {
      WalkDocument(*d);
    } catch (const std::exception& e) {
      ReportError("Lecture du modèle CORVANE", e);
    }
  }
  DrawTree();
}

void CorvaneTreeView::WalkDocument(ModeleDocument& doc) {
  const long p = std::labs(static_cast<long>(doc.NumPhaseCour));
  rootText_ = "PHASE NON DEFINIE";
  docPhase_ = false;
  currentOrigin_ = 0;
  long k = 0;
  for (const auto& ph : *doc.Phases) {
    ++k;
    if (p != 0 && ph->NumPhase == p) {
      rootText_ = ph->DesignPhase + "   (Phase " + std::to_string(10 * k) + ")";
      docPhase_ = ph->TypePhase == "P";
    }
  }
  long t = 0;
  for (const auto& o : *doc.Outils) {
    ++t;
    if (o->NumPhase != p) continue;
    CTreeRecord r;
    char buf[32];
    std::snprintf(buf, sizeof buf, "T%d - ", static_cast<int>(o->NumOutil));
    r.Text = buf + o->Designation;
    r.Order = o->NumOrdre;
    r.ToolId = o->IdOutil;
    r.Kind = 0;
    r.Position = t;
    r.ItemData = 1000000 + o->IdOutil;
    AddRecord(r);
  }
  long n = 0;
  for (const auto& op : *doc.Operations) {
    ++n;
    if (!HasTool(op->NumOutil)) continue;
    std::string orig;
    for (const auto& og : *doc.Origines)
      if (og->NumOrigine == op->NumOrigine) {
        orig = og->Nom;
        break;
      }
    CTreeRecord r;
    r.Text = docPhase_ ? op->NomOper : op->NomOper + " " + op->NomEU + "     (" + orig + ")";
    r.Order = op->OrdreOutil;
    r.ToolId = op->NumOutil;
    r.Kind = 1;
    r.Position = n;
    r.ItemData = 2000000 + op->IDOper;
    r.EntityId = op->IDEU;
    r.Key = op->IDOper;
    AddRecord(r);
  }
  long rr = 0;
  for (const auto& og : *doc.Origines) {
    if (og->NumPhase != p) continue;
    ++rr;
    if (og->NumOrigine == doc.NumOrigineCour) currentOrigin_ = static_cast<int>(rr);
    CTreeRecord r;
    r.Text = og->Nom;
    r.Kind = 10;
    r.Position = rr;
    r.Key = og->NumOrigine;
    records_.push_back(r);
  }
  long e = 0;
  for (const auto& en : *doc.Entites) {
    if (!en) continue;
    ++e;
    // The number as stored, sign and all: under an open animation (negated) no entity is
    // listed, and none can be picked from the tree until the window is closed.
    if (en->NumPhase != doc.NumPhaseCour) continue;
    CTreeRecord r;
    r.Text = en->NomEU;
    r.Kind = 2;
    r.Position = e;
    r.ItemData = 3000000 + en->IDEU;
    r.EntityId = en->IDEU;
    records_.push_back(r);
  }
}

bool CorvaneTreeView::HasTool(long toolId) const {
  for (const auto& r : records_)
    if (r.Kind == 0 && r.ToolId == toolId) return true;
  return false;
}

bool CorvaneTreeView::AddRecord(const CTreeRecord& r) {
  if (records_.empty()) {
    records_.push_back(r);
    return true;
  }
  if (r.Kind == 0) {
    auto it = records_.begin();
    for (; it != records_.end(); ++it)
      if (it->Kind == 0 && it->Order > r.Order) break;
    records_.insert(it, r);
    return true;
  }
  size_t i = 0;
  for (; i < records_.size(); ++i)
    if (records_[i].Kind == 0 && records_[i].ToolId == r.ToolId) break;
  if (i == records_.size()) {
    rt::MsgBox("Problème d'insertion opération dans liste", rt::vbOKOnly, kModuleName);
    return false;
  }
  size_t j = i + 1;
  while (j < records_.size() && records_[j].Kind == 1 && records_[j].Order <= r.Order) ++j;
  records_.insert(records_.begin() + static_cast<long>(j), r);
  return true;
}

void CorvaneTreeView::DrawTree() {
  const bool blocked = blockSignals(true);
  clear();
  auto mk = [](const std::string& text, int image, long data) {
    auto* it = new QTreeWidgetItem;
    it->setText(0, QString::fromStdString(text));
    // The dock is often narrower than a tool's or an operation's label: the whole of it on hover.
    it->setToolTip(0, QString::fromStdString(text));
    it->setIcon(0, Image(image));
    it->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    return it;
  };
  auto* root = mk(rootText_, 0, 0);
  addTopLevelItem(root);
  auto* origines = mk("Origines", 1, 1);
  root->addChild(origines);
  root->setExpanded(true);
  if (!docPhase_) {
    int c = 0;
    for (const auto& r : records_)
      if (r.Kind == 10) {
        ++c;
        origines->addChild(mk(r.Text, c == currentOrigin_ ? 1 : 5, 2));
      }
    origines->setExpanded(true);
  }
  QTreeWidgetItem* lastTool = nullptr;
  size_t i = 0;
  for (; i < records_.size(); ++i) {
    const auto& r = records_[i];
    if (r.Kind == 2) break;
    if (r.Kind == 0) {
      lastTool = mk(r.Text, 2, r.ItemData);
      root->addChild(lastTool);
    } else if (r.Kind == 1 && lastTool) {
      lastTool->addChild(mk(r.Text, 3, r.ItemData));
      lastTool->setExpanded(true);
    }
  }
  if (!docPhase_) {
    auto* entites = mk("Entités d'usinage", 4, 3);
    root->addChild(entites);
    for (; i < records_.size(); ++i) entites->addChild(mk(records_[i].Text, 4, records_[i].ItemData));
    entites->setExpanded(true);
  }
  blockSignals(blocked);
}

long CorvaneTreeView::Data(const QTreeWidgetItem* item) {
  return item ? static_cast<long>(item->data(0, Qt::UserRole).toLongLong()) : 0;
}

QTreeWidgetItem* CorvaneTreeView::FindItem(long data) const {
  for (QTreeWidgetItemIterator it(const_cast<CorvaneTreeView*>(this)); *it; ++it)
    if (Data(*it) == data) return *it;
  return nullptr;
}

QTreeWidgetItem* CorvaneTreeView::FindItemByText(const std::string& text) const {
  for (QTreeWidgetItemIterator it(const_cast<CorvaneTreeView*>(this)); *it; ++it)
    if ((*it)->text(0).toStdString() == text) return *it;
  return nullptr;
}

// Our own 16 x 16 drawings: 0 striped ball, 1 quartered blue disc, 2 red tool outline, 3 blue
// tool with a red arrow, 4 green and yellow lens, 5 the disc in grey.
QIcon CorvaneTreeView::Image(int i) {
  static QIcon icons[6];
  static bool made = false;
  if (!made) {
    made = true;
    for (int k = 0; k < 6; ++k) {
      QPixmap pm(16, 16);
      pm.fill(Qt::transparent);
      QPainter g(&pm);
      g.setRenderHint(QPainter::Antialiasing);
      switch (k) {
        case 0: {
          QPainterPath clip;
          clip.addEllipse(1, 1, 14, 14);
          g.setClipPath(clip);
          for (int s = 0; s < 16; s += 4) {
            g.fillRect(0, s, 16, 2, QColor(200, 0, 0));
            g.fillRect(0, s + 2, 16, 2, Qt::white);
          }
          g.setClipping(false);
          g.setPen(QColor(120, 0, 0));
          g.drawEllipse(1, 1, 14, 14);
          break;
        }
        case 1:
        case 5: {
          const QColor c = k == 1 ? QColor(0, 0, 200) : QColor(128, 128, 128);
          g.setPen(Qt::NoPen);
          g.setBrush(c);
          g.drawEllipse(1, 1, 14, 14);
          g.setBrush(Qt::white);
          g.drawPie(1, 1, 14, 14, 90 * 16, 90 * 16);
          g.drawPie(1, 1, 14, 14, 270 * 16, 90 * 16);
          g.setPen(c.darker());
          g.setBrush(Qt::NoBrush);
          g.drawEllipse(1, 1, 14, 14);
          break;
        }
        case 2:
        case 3: {
          g.setPen(QPen(k == 2 ? QColor(200, 0, 0) : QColor(0, 0, 200), 1.2));
          g.drawRect(5, 1, 5, 6);    // shank
          g.drawLine(6, 7, 6, 14);   // flutes
          g.drawLine(9, 7, 9, 14);
          g.drawLine(6, 14, 9, 14);
          if (k == 3) {
            g.setPen(QPen(QColor(220, 0, 0), 1.5));
            g.drawLine(10, 11, 15, 11);
            g.drawLine(13, 9, 15, 11);
            g.drawLine(13, 13, 15, 11);
          }
          break;
        }
        case 4: {
          QPainterPath lens;
          lens.moveTo(1, 8);
          lens.quadTo(8, -2, 15, 8);
          lens.quadTo(8, 18, 1, 8);
          g.setPen(QColor(0, 100, 0));
          g.setBrush(QColor(0, 170, 0));
          g.drawPath(lens);
          g.setPen(Qt::NoPen);
          g.setBrush(QColor(240, 220, 0));
          g.drawEllipse(5, 5, 6, 4);
          break;
        }
      }
      g.end();
      icons[k] = QIcon(pm);
    }
  }
  return (i >= 0 && i < 6) ? icons[i] : QIcon();
}

void RegisterCorvaneTreeView() {
  host::ClassEntry e;
  e.clsid = kControlClsid;
  e.progid = host::kTreeControlProgId;
  // The dock takes the widget as its child and deletes it with the window; the last holder
  // deletes it only while nothing owns it.
  e.make = [] {
    auto* w = new CorvaneTreeView;
    QPointer<CorvaneTreeView> guard(w);
    std::shared_ptr<CorvaneTreeView> p(w, [guard](CorvaneTreeView*) {
      if (guard && !guard->parent()) delete guard.data();
    });
    return std::shared_ptr<host::Creatable>(p);
  };
  host::RegisterClass(std::move(e));
}

}  // namespace treeview
