// The toolbar pictures of the commands, drawn here on the light grey field of the toolbar.
#include <QPainter>
#include <QPainterPath>

#include "gui/snapins/SnapIns.h"

namespace corvane {

namespace {

const QColor kField(192, 192, 192);
const QColor kBlue(0, 0, 160);
const QColor kRed(220, 0, 0);

QImage Field(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kField);
  return img;
}

// A milling cutter in its holder: holder on top, fluted body below, blue and white.
void Cutter(QPainter& p, int x0) {
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(x0 + 2, 0, 8, 5);  // holder
  p.setBrush(Qt::white);
  p.drawRect(x0 + 4, 5, 4, 9);  // body
  p.setPen(QPen(kBlue, 1));
  for (int y = 6; y < 14; y += 3) p.drawLine(x0 + 4, y + 2, x0 + 7, y);  // flutes
}

}  // namespace

QImage SnapInPicture(const std::string& name) {
  if (name == "ID_PROG") {
    QImage img = Field(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(4, 12), QPointF(9, 3));
    p.drawLine(QPointF(7, 13), QPointF(12, 4));
    return img;
  }
  if (name == "ID_FOUT" || name == "ID_OPER" || name == "ID_FSIM") {
    QImage img = Field(16, 15);
    QPainter p(&img);
    if (name == "ID_FOUT") {
      Cutter(p, 2);
    } else if (name == "ID_OPER") {
      Cutter(p, 0);
      p.setPen(QPen(kRed, 1));
      p.drawLine(9, 10, 15, 10);
      p.drawLine(13, 8, 15, 10);
      p.drawLine(13, 12, 15, 10);
    } else {
      Cutter(p, 5);
      p.setPen(QPen(kRed, 1));
      for (int y : {7, 10, 13}) p.drawLine(0, y, 4, y);
    }
    return img;
  }
  if (name == "ID_AIDE") {
    QImage img = Field(16, 16);
    QPainter p(&img);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 220, 0));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
    return img;
  }
  return QImage();
}

}  // namespace corvane
