// Draws the placement dialog's pictures (run once; the results are kept under
// data/VekOper/jpeg/): g++ -fPIC dessine_mip.cpp $(pkg-config --cflags --libs Qt6Gui) -o dessine_mip
// && QT_QPA_PLATFORM=offscreen ./dessine_mip <repository>
// Each shows the workholding and the part, the workholding origin "Opp" (red) and the part
// origin "OP" (blue) where the dialog puts their markers, and the offsets X, Y, Z from one to
// the other, the letters the dialog's captions repeat.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

static const QColor kOpp(200, 0, 0), kOP(0, 0, 200), kCote(40, 40, 40);

static void Fleche(QPainter& p, QPointF a, QPointF b, QColor c, double w = 2) {
  p.setPen(QPen(c, w));
  p.drawLine(a, b);
  const QPointF d = (b - a) / std::hypot((b - a).x(), (b - a).y());
  const QPointF n(-d.y(), d.x());
  p.setBrush(c);
  p.drawPolygon(QPolygonF({b, b - 8 * d + 3.5 * n, b - 8 * d - 3.5 * n}));
}

static void Texte(QPainter& p, QPointF at, const QString& t, QColor c, int taille = 13, bool gras = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(taille);
  f.setBold(gras);
  p.setFont(f);
  p.setPen(c);
  p.drawText(at, t);
}

// A frame of three axes at o: X right, Z up (milling) or Z right, X up (turning).
static void Repere(QPainter& p, QPointF o, QColor c, const QString& nom, bool tour) {
  Fleche(p, o, o + QPointF(34, 0), c);
  Fleche(p, o, o + QPointF(0, -34), c);
  if (!tour) Fleche(p, o, o + QPointF(-18, 14), c, 1.5);
  Texte(p, o + QPointF(36, 4), tour ? "Z" : "X", c, 10, false);
  Texte(p, o + QPointF(-4, -38), tour ? "X" : "Z", c, 10, false);
  Texte(p, o + QPointF(6, 16), nom, c);
}

// An offset between two points, its letter beside it.
static void Cote(QPainter& p, QPointF a, QPointF b, const QString& lettre, QPointF ou) {
  p.setPen(QPen(kCote, 1, Qt::DashLine));
  Fleche(p, a, b, kCote, 1.2);
  Fleche(p, b, a, kCote, 1.2);
  Texte(p, ou, lettre, kCote, 14);
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString racine = argc > 1 ? argv[1] : ".";
  const QString jpeg = racine + "/data/VekOper/jpeg/";
  QDir().mkpath(jpeg);
  const int W = 300, H = 200;
  // Turning: the chuck on the left, the bar along the axis, Z from the chuck's face to the part's end.
  {
    QImage i(W, H, QImage::Format_RGB32);
    i.fill(Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(12, 40, 48, 140));
    p.setBrush(QColor(145, 175, 220));
    p.drawRect(QRectF(60, 80, 176, 60));
    p.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    p.drawLine(QPointF(6, 110), QPointF(294, 110));
    Repere(p, QPointF(60, 110), kOpp, "Opp", true);
    Repere(p, QPointF(236, 110), kOP, "OP", true);
    Cote(p, QPointF(60, 165), QPointF(236, 165), "Z", QPointF(142, 186));
    p.end();
    i.save(jpeg + "MIP_T.jpg", "JPG", 95);
  }
  // Milling: the table and the fixture, the part on it; X, Y and Z from the fixture's origin to
  // the part's.
  for (int k : {1, 2}) {
    QImage i(W, H, QImage::Format_RGB32);
    i.fill(Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(20, 150, 260, 34));
    p.setBrush(QColor(145, 175, 220));
    p.drawRect(QRectF(110, 84, 140, 66));
    const QPointF opp(40, 150), op(130, 84);
    Repere(p, opp, kOpp, "Opp", false);
    Repere(p, op, kOP, "OP", false);
    Cote(p, QPointF(40, 192), QPointF(130, 192), "X", QPointF(80, 190));
    Cote(p, QPointF(270, 150), QPointF(270, 84), "Z", QPointF(276, 122));
    Cote(p, QPointF(130, 150), QPointF(112, 164), "Y", QPointF(150, 170));
    if (k == 1) {
      // The B axis of a horizontal spindle turns the table about the vertical.
      p.setPen(QPen(kCote, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(196, 18, 60, 22), 200 * 16, 320 * 16);
      Texte(p, QPointF(262, 34), "B", kCote, 14);
    }
    p.end();
    i.save(jpeg + (k == 1 ? "MIP_FH.jpg" : "MIP_FV.jpg"), "JPG", 95);
  }
  return 0;
}
