// Reordering tools and operations by drag and drop on the tree's own mouse events (the mouse
// grabbed while a drag runs); the new order goes straight into the document.
// The mouse is grabbed by the viewport, not by the tree: a scroll area hands the mouse events of
// its viewport to its handlers, but ignores those sent to itself, so a grab held by the tree
// would never see the button come up and would keep every click of the window to itself.
#include <QApplication>
#include <QMouseEvent>

#include "corvaneutil/AnimationOuverte.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "treeview/CorvaneTreeView.h"

namespace treeview {

namespace {
constexpr const char* kRefusal = "Reordonnancement d'opérations impossible";
bool IsTool(long d) { return d >= 1000000 && d < 2000000; }
bool IsOper(long d) { return d >= 2000000 && d < 3000000; }
}  // namespace

void CorvaneTreeView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    OnRButtonDown(e->position().toPoint());
    return;
  }
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    pressPoint_ = e->position().toPoint();
  }
  QTreeWidget::mousePressEvent(e);
}

void CorvaneTreeView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // The button came up where its release never reached the tree (over another window, under a
  // box): the drag ends there as it would have on the release.
  if (dragging_ && !(e->buttons() & Qt::LeftButton)) {
    OnLButtonUp(p);
    return;
  }
  if (pressed_ && !dragging_ && (e->buttons() & Qt::LeftButton) &&
      (p - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    pressed_ = false;
    OnBeginDrag(pressPoint_);
  }
  if (dragging_) {
    OnMouseMove(p);
    return;
  }
  QTreeWidget::mouseMoveEvent(e);
}

void CorvaneTreeView::mouseReleaseEvent(QMouseEvent* e) {
  pressed_ = false;
  if (e->button() == Qt::LeftButton && dragging_) OnLButtonUp(e->position().toPoint());
  // The view's own processing ends its press in every case (a single selection is not changed
  // by a release).
  QTreeWidget::mouseReleaseEvent(e);
}

void CorvaneTreeView::OnBeginDrag(QPoint point) {
  if (AnimationOpen()) return corvane::RefusAnimationOuverte();
  QTreeWidgetItem* item = itemAt(point);
  if (!item) {
    dragging_ = false;
    return;
  }
  dragItem_ = item;
  setCurrentItem(item);
  const long d = Data(item);
  if (d >= 1000000 && d <= 3000000) {
    dragging_ = true;
    dropTarget_ = nullptr;
    setCursor(Qt::DragMoveCursor);
    viewport()->grabMouse();
    // A move with no button held reaches the viewport only while it tracks the mouse: the one
    // after a release lost elsewhere must, to end the drag.
    viewport()->setMouseTracking(true);
  } else {
    dragging_ = false;
  }
}

void CorvaneTreeView::OnMouseMove(QPoint point) {
  if (!dragging_) return;
  if (QTreeWidgetItem* item = itemAt(point)) {
    setCursor(Qt::DragMoveCursor);
    dropTarget_ = item;
  } else {
    setCursor(Qt::ForbiddenCursor);  // the drop target stays the last item hovered
  }
}

void CorvaneTreeView::OnLButtonUp(QPoint) { DropItem(); }

CTreeRecord* CorvaneTreeView::FindRecord(short kind, long key) {
  for (auto& r : records_)
    if (r.Kind == kind && (kind == 1 ? r.Key : r.ToolId) == key) return &r;
  return nullptr;
}

bool CorvaneTreeView::ToolsCompatible(long a, long b) const {
  if (a == b) return true;
  auto doc = Doc();
  if (!doc) return false;
  std::shared_ptr<ModeleOutil> ta, tb;
  for (const auto& o : *doc->Outils) {
    if (!ta && o->IdOutil == a) ta = o;
    if (!tb && o->IdOutil == b) tb = o;
  }
  return ta && tb && ta->FamilOutil == tb->FamilOutil && ta->SousFamilOutil == tb->SousFamilOutil &&
         std::abs(ta->Diametre - tb->Diametre) < 1e-6 && std::abs(ta->DimPlaquette - tb->DimPlaquette) < 1e-6;
}

void CorvaneTreeView::Finish() {
  unsetCursor();
  viewport()->releaseMouse();
  viewport()->setMouseTracking(false);
  dropTarget_ = nullptr;
  dragging_ = false;
}

void CorvaneTreeView::EndQuietly() {
  QTreeWidgetItem* d = dragItem_;
  Finish();
  if (d) setCurrentItem(d);
}

// The mouse is let go before the box: held by the tree, the box's own buttons would never get it.
void CorvaneTreeView::Refuse() {
  Finish();
  rt::MsgBox(kRefusal, rt::vbExclamation, "ARDEL");
}

void CorvaneTreeView::DropItem() {
  if (!dragging_) return;
  if (!dragItem_) return Finish();
  const long D = Data(dragItem_);
  const long T = dropTarget_ ? Data(dropTarget_) : 0;
  QTreeWidgetItem* parent = dragItem_->parent();
  const bool nextOfDragged =
      dropTarget_ && parent && dropTarget_->parent() == parent &&
      parent->indexOfChild(dropTarget_) == parent->indexOfChild(dragItem_) + 1;
  if (T < 1000000 || dropTarget_ == dragItem_ || nextOfDragged) return Finish();
  try {
    if (D > 2000000 && D < 3000000) MoveOperation(D, T);
    else if (D > 1000000 && D < 2000000) MoveTool(D, T);
    else Finish();
  } catch (const std::exception& e) {
    Finish();
    rt::MsgBox(std::string("Réordonnancement\r\n") + e.what(), rt::vbCritical, "ARDEL");
  }
}

void CorvaneTreeView::MoveOperation(long D, long T) {
  CTreeRecord* R = FindRecord(1, D - 2000000);
  if (!R) return Finish();
  const long A = R->ToolId;
  QTreeWidgetItem* receiving = nullptr;
  long B = 0;
  if (T > 1000000 && T < 2000000) {
    receiving = dropTarget_;
    CTreeRecord* t = FindRecord(0, T - 1000000);
    if (!t) return Finish();
    B = t->ToolId;
  } else if (T > 2000000 && T < 3000000) {
    receiving = dropTarget_->parent();
    CTreeRecord* t = FindRecord(1, T - 2000000);
    if (!t) return Finish();
    B = t->ToolId;
  } else {
    EndQuietly();
    rt::Beep();
    return;
  }
  if (!ToolsCompatible(A, B)) return Refuse();

  // The operations in tree order, and where the dragged one goes in it.
  QTreeWidgetItem* root = topLevelItem(0);
  std::vector<QTreeWidgetItem*> flat;
  long newIdx = -1, oldIdx = -1;
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* tool = root->child(i);
    if (!IsTool(Data(tool))) continue;
    if (tool == receiving && tool == dropTarget_) newIdx = static_cast<long>(flat.size());
    for (int j = 0; j < tool->childCount(); ++j) {
      if (tool->child(j) == dropTarget_) newIdx = static_cast<long>(flat.size());
      if (tool->child(j) == dragItem_) oldIdx = static_cast<long>(flat.size());
      flat.push_back(tool->child(j));
    }
  }
  if (newIdx < 0 || oldIdx < 0) return Finish();
  long from = newIdx <= oldIdx ? newIdx : oldIdx + 1;
  long to = newIdx <= oldIdx ? oldIdx - 1 : newIdx - 1;
  for (long k = from; k <= to; ++k) {
    const CTreeRecord* r = FindRecord(1, Data(flat[static_cast<size_t>(k)]) - 2000000);
    if (r && r->EntityId == R->EntityId) return Refuse();
  }

  R->ToolId = B;
  QTreeWidgetItem* copy = receiving == dropTarget_ ? CopyBranch(dragItem_, receiving, true)
                                                   : CopyBranch(dragItem_, dropTarget_, false);
  {
    const bool b = blockSignals(true);
    delete dragItem_;
    setCurrentItem(copy);
    blockSignals(b);
  }
  dragItem_ = copy;
  auto doc = Doc();
  for (int c = 1; c <= receiving->childCount(); ++c) {
    const long id = Data(receiving->child(c - 1)) - 2000000;
    if (CTreeRecord* r = FindRecord(1, id)) r->Order = c;
    if (doc)
      for (const auto& op : *doc->Operations)
        if (op->IDOper == id) {
          op->OrdreOutil = c;
          op->NumOutil = B;
          break;
        }
  }
  Finish();
}

void CorvaneTreeView::MoveTool(long D, long T) {
  if (T >= 2000000) return EndQuietly();
  QTreeWidgetItem* root = topLevelItem(0);
  const int di = root->indexOfChild(dragItem_), ti = root->indexOfChild(dropTarget_);
  if (di < 0 || ti < 0) return Finish();
  const bool up = ti < di;
  const int from = up ? ti : di + 1, to = up ? di - 1 : ti - 1;
  std::vector<long> draggedEntities;
  for (int j = 0; j < dragItem_->childCount(); ++j)
    if (const CTreeRecord* r = FindRecord(1, Data(dragItem_->child(j)) - 2000000))
      draggedEntities.push_back(r->EntityId);
  for (int k = from; k <= to; ++k) {
    QTreeWidgetItem* tool = root->child(k);
    for (int j = 0; j < tool->childCount(); ++j)
      if (const CTreeRecord* r = FindRecord(1, Data(tool->child(j)) - 2000000))
        for (long e : draggedEntities)
          if (e == r->EntityId) return Refuse();
  }
  (void)D;
  QTreeWidgetItem* copy = CopyBranch(dragItem_, dropTarget_, false);
  {
    const bool b = blockSignals(true);
    delete dragItem_;
    setCurrentItem(copy);
    blockSignals(b);
  }
  dragItem_ = copy;
  auto doc = Doc();
  int c = 0;
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* it = root->child(i);
    const long d = Data(it);
    if (d == 3) break;
    if (!IsTool(d)) continue;
    ++c;
    const long id = d - 1000000;
    if (CTreeRecord* r = FindRecord(0, id)) r->Order = c;
    if (doc)
      for (const auto& o : *doc->Outils)
        if (o->IdOutil == id) {
          o->NumOrdre = c;
          break;
        }
  }
  Finish();
}

QTreeWidgetItem* CorvaneTreeView::CopyBranch(QTreeWidgetItem* item, QTreeWidgetItem* place, bool firstChild) {
  auto* n = new QTreeWidgetItem;
  n->setText(0, item->text(0));
  n->setIcon(0, item->icon(0));
  n->setData(0, Qt::UserRole, item->data(0, Qt::UserRole));
  const bool b = blockSignals(true);
  if (firstChild) {
    place->insertChild(0, n);
  } else {
    QTreeWidgetItem* p = place->parent();
    p->insertChild(p->indexOfChild(place), n);
  }
  while (item->childCount() > 0) n->addChild(item->takeChild(0));
  n->setExpanded(true);
  blockSignals(b);
  (void)IsOper;
  return n;
}

}  // namespace treeview
