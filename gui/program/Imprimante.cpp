#include "gui/program/Imprimante.h"

#include <QDate>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTransform>
#include <filesystem>

#include "runtime/paths.h"
#include "runtime/settings.h"
#include "ui/qt_services.h"

namespace progcn {

std::string DateImprimee() { return QDate::currentDate().toString("dd/MM/yyyy").toStdString(); }

std::string ImprimanteCourante() { return ui::CurrentPrinter(); }

TravailImpression::TravailImpression() = default;
TravailImpression::~TravailImpression() {
  if (painter_ && painter_->isActive()) painter_->end();
}

bool TravailImpression::Begin() {
  const std::string nom = ImprimanteCourante();
  if (nom.empty()) return false;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (nom.rfind("PDF:", 0) == 0) {
    pdf_ = rt::NativePath(nom.substr(4)).string();
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(pdf_));
  } else {
    printer_->setPrinterName(QString::fromStdString(nom));
  }
  printer_->setFullPage(true);
  printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    if (!pdf_.empty()) {
      std::error_code ec;
      std::filesystem::remove(pdf_, ec);
    }
    return false;
  }
  const double parMm = printer_->resolution() / 25.4;
  painter_->scale(parMm, parMm);
  return true;
}

QPainter& TravailImpression::Painter() { return *painter_; }

bool TravailImpression::NewPage() { return printer_->newPage(); }

void TravailImpression::End() {
  if (painter_ && painter_->isActive()) {
    // A print to a file says which file it wrote.
    if (painter_->end() && !pdf_.empty()) ui::ShowStatus(QString::fromStdString("Impression écrite dans " + pdf_));
  }
}

void TexteMm(QPainter& p, const QRectF& mm, int flags, const QString& texte) {
  const QTransform t = p.transform();
  p.save();
  p.resetTransform();
  p.drawText(t.mapRect(mm), flags, texte);
  p.restore();
}

void TexteMm(QPainter& p, const QPointF& ligneDeBaseMm, const QString& texte) {
  const QTransform t = p.transform();
  p.save();
  p.resetTransform();
  p.drawText(t.map(ligneDeBaseMm), texte);
  p.restore();
}

void TravailImpression::Cancel() {
  if (printer_) printer_->abort();
  if (painter_ && painter_->isActive()) painter_->end();
  if (!pdf_.empty()) {
    std::error_code ec;
    std::filesystem::remove(pdf_, ec);
  }
}

}  // namespace progcn
