// The sheet window.
#include "cad/sheetwindow/sheet_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

#include <algorithm>

#include "cad/cad.h"
#include "cad/render/sheet_render.h"
#include "runtime/errors.h"

namespace cadsheet {

namespace {
constexpr double kMargin = 10;     // pixels around the paper
constexpr double kPickPixels = 4;  // pick tolerance
}  // namespace

SheetWindow::SheetWindow(std::shared_ptr<cad::DrawingDoc> doc, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), tabs_(new QTabBar(this)) {
  setObjectName("SheetWindow");
  tabs_->setObjectName("tabsFeuilles");
  tabs_->setShape(QTabBar::RoundedSouth);
  setMinimumSize(200, 200);
  RefreshTabs();
  QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { OnTabChanged(i); });
  regen_id_ = doc_->RegenPostNotify.Connect([this] {
    RefreshTabs();
    update();
  });
  selection_id_ = doc_->NewSelectionNotify.Connect([this] { update(); });
  frame_id_ = doc_->ActiveView()->FrameStateNotify.Connect([this] { OnFrameState(); });
}

SheetWindow::~SheetWindow() {
  doc_->RegenPostNotify.Disconnect(regen_id_);
  doc_->NewSelectionNotify.Disconnect(selection_id_);
  doc_->ActiveView()->FrameStateNotify.Disconnect(frame_id_);
}

void SheetWindow::RefreshTabs() {
  refreshing_ = true;
  const auto names = doc_->GetSheetNames();
  while (tabs_->count() > static_cast<int>(names.size())) tabs_->removeTab(tabs_->count() - 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const QString n = QString::fromStdString(names[i]);
    if (static_cast<int>(i) < tabs_->count()) tabs_->setTabText(static_cast<int>(i), n);
    else tabs_->addTab(n);
  }
  tabs_->setCurrentIndex(doc_->CurrentSheetIndex());
  refreshing_ = false;
}

void SheetWindow::OnTabChanged(int index) {
  if (refreshing_ || index < 0) return;
  const auto names = doc_->GetSheetNames();
  if (index < static_cast<int>(names.size()) && index != doc_->CurrentSheetIndex()) doc_->ActivateSheet(names[index]);
  update();
}

void SheetWindow::OnFrameState() {
  switch (doc_->ActiveView()->FrameState()) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: showNormal(); break;
  }
}

QRectF SheetWindow::Paper() const {
  double w = 0.21, h = 0.297;
  if (doc_->SheetCount() > 0) {
    const auto& s = *doc_->sheets_[doc_->CurrentSheetIndex()];
    w = s.width, h = s.height;
  }
  const double availW = std::max(1.0, width() - 2 * kMargin);
  const double availH = std::max(1.0, height() - tabs_->sizeHint().height() - 2 * kMargin);
  const double k = std::min(availW / w, availH / h);  // pixels per metre
  return QRectF(kMargin, kMargin, w * k, h * k);
}

QPointF SheetWindow::SheetPoint(const QPointF& p) const {
  const QRectF r = Paper();
  const double k = r.width() / (doc_->SheetCount() > 0 ? doc_->sheets_[doc_->CurrentSheetIndex()]->width : 0.21);
  const double h = r.height() / k;
  return QPointF((p.x() - r.left()) / k, h - (p.y() - r.top()) / k);
}

QPointF SheetWindow::WidgetPoint(double x, double y) const {
  const QRectF r = Paper();
  const double k = r.width() / (doc_->SheetCount() > 0 ? doc_->sheets_[doc_->CurrentSheetIndex()]->width : 0.21);
  const double h = r.height() / k;
  return QPointF(r.left() + x * k, r.top() + (h - y) * k);
}

double SheetWindow::Tolerance() const {
  const QRectF r = Paper();
  const double k = r.width() / (doc_->SheetCount() > 0 ? doc_->sheets_[doc_->CurrentSheetIndex()]->width : 0.21);
  return kPickPixels / k;
}

void SheetWindow::resizeEvent(QResizeEvent*) {
  tabs_->setGeometry(0, height() - tabs_->sizeHint().height(), width(), tabs_->sizeHint().height());
}

void SheetWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  if (doc_->SheetCount() == 0) return;
  const QRectF r = Paper();
  p.fillRect(r, Qt::white);
  p.translate(r.topLeft());
  try {
    const cad::DrDisplay d = doc_->SheetDisplay();
    cadrender::PaintSheet(p, d, r.width() / d.width);
  } catch (const rt::RuntimeError&) {
    // A closed drawing shows blank paper.
  }
}

void SheetWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || doc_->SheetCount() == 0) return;
  const QPointF s = SheetPoint(e->position());
  try {
    doc_->Click(s.x(), s.y(), Tolerance(), (e->modifiers() & Qt::ControlModifier) != 0);
  } catch (const rt::RuntimeError&) {
    // The drawing was closed under the window: nothing to pick.
  }
  update();
}

}  // namespace cadsheet
