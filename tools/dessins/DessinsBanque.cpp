// Pictures of the cutting-data dialogs: the graph of Taylor's law behind the tool-wear dialog's
// boxes, and the insert-shape icons of the query dialog (PLAQ_<letter>_0 not chosen, _1 chosen).
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cmath>
#include <cstdio>

namespace {

const QColor kFond(255, 255, 255), kTrait(30, 30, 30), kCourbe(40, 90, 200), kPoint0(230, 200, 0),
    kPoint1(60, 170, 60);

// T = T0 (Vc / Vc0)^k drawn on log-log axes is a straight line; on linear axes it falls steeply.
// The boxes of the dialog sit over this picture: lives at the left (T1 above T0), speeds at the
// bottom (Vc1 left of Vc0), k in the middle, the nature list at the top.
QImage DessinTaylor() {
  QImage img(360, 270, QImage::Format_RGB32);
  img.fill(kFond);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF o(60, 236);
  p.setPen(QPen(kTrait, 2));
  p.drawLine(o, QPointF(350, o.y()));
  p.drawLine(o, QPointF(o.x(), 36));
  p.drawLine(QPointF(350, o.y()), QPointF(342, o.y() - 4));
  p.drawLine(QPointF(350, o.y()), QPointF(342, o.y() + 4));
  p.drawLine(QPointF(o.x(), 36), QPointF(o.x() - 4, 44));
  p.drawLine(QPointF(o.x(), 36), QPointF(o.x() + 4, 44));
  p.setFont(QFont("Sans", 8));
  p.drawText(QRectF(300, 218, 58, 16), Qt::AlignRight, "Vc m/min");
  p.drawText(QRectF(4, 36, 56, 16), Qt::AlignLeft, "T min");
  // The law with k = -4 through (Vc0, T0) = (270, 165) in picture units.
  const double k = -4, vc0 = 270, t0 = 80;
  QPainterPath c;
  bool premier = true;
  for (double x = 120; x <= 340; x += 2) {
    const double t = t0 * std::pow(x / vc0, k);
    const double y = o.y() - t;
    if (y < 40) continue;
    if (premier)
      c.moveTo(x, y);
    else
      c.lineTo(x, y);
    premier = false;
  }
  p.setPen(QPen(kCourbe, 2));
  p.drawPath(c);
  auto point = [&](double vc, const QColor& couleur) {
    const double y = o.y() - t0 * std::pow(vc / vc0, k);
    p.setPen(QPen(couleur, 1, Qt::DashLine));
    p.drawLine(QPointF(vc, y), QPointF(vc, o.y()));
    p.drawLine(QPointF(vc, y), QPointF(o.x(), y));
    p.setPen(QPen(kTrait, 1));
    p.setBrush(couleur);
    p.drawEllipse(QPointF(vc, y), 4, 4);
  };
  point(vc0, kPoint0);
  point(222, kPoint1);
  p.setPen(kTrait);
  p.setFont(QFont("Sans", 9, QFont::Bold));
  p.drawText(QRectF(72, 38, 160, 18), Qt::AlignLeft, QString::fromUtf8("T = T0·(Vc/Vc0)^k"));
  return img;
}

// ISO insert shapes: the outline of each letter, filled when chosen.
QImage DessinPlaquette(char lettre, bool choisie) {
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(kFond);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kTrait, 1.5));
  p.setBrush(choisie ? QColor(220, 180, 60) : QColor(235, 235, 235));
  const QPointF c(16, 14);
  auto losange = [&](double angle, double r) {
    // Two opposite corners of the given angle.
    const double a = angle / 2 * M_PI / 180;
    const double l = r, h = r * std::tan(a);
    return QPolygonF{QPointF(c.x() - l, c.y()), QPointF(c.x(), c.y() - h), QPointF(c.x() + l, c.y()),
                     QPointF(c.x(), c.y() + h)};
  };
  auto regulier = [&](int n, double r, double debut) {
    QPolygonF q;
    for (int i = 0; i < n; ++i) {
      const double a = (debut + 360.0 * i / n) * M_PI / 180;
      q << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return q;
  };
  switch (lettre) {
    case 'C': p.drawPolygon(losange(80, 12)); break;
    case 'D': p.drawPolygon(losange(55, 13)); break;
    case 'K': p.drawPolygon(losange(55, 13)); break;
    case 'V': p.drawPolygon(losange(35, 14)); break;
    case 'O': p.drawPolygon(regulier(8, 11, 22.5)); break;
    case 'R': p.drawEllipse(c, 11, 11); break;
    case 'S': p.drawRect(QRectF(c.x() - 9, c.y() - 9, 18, 18)); break;
    case 'T': p.drawPolygon(regulier(3, 12, -90)); break;
    case 'W': {
      // Trigon: three convex sides.
      QPainterPath w;
      const QPolygonF t = regulier(3, 12, -90);
      w.moveTo(t[0]);
      for (int i = 0; i < 3; ++i) {
        const QPointF a = t[i], b = t[(i + 1) % 3];
        const QPointF m = (a + b) / 2, d = m - c;
        w.quadTo(m + d * 0.35, b);
      }
      p.drawPath(w);
      break;
    }
    default: break;
  }
  if (lettre == 'K') {
    // K: a parallelogram rather than a rhombus.
    img.fill(kFond);
    p.drawPolygon(QPolygonF{QPointF(4, 22), QPointF(12, 6), QPointF(28, 6), QPointF(20, 22)});
  }
  p.setPen(kTrait);
  p.setFont(QFont("Sans", 6, QFont::Bold));
  p.drawText(QRectF(0, 24, 32, 8), Qt::AlignCenter, QString(QChar(lettre)));
  return img;
}

}  // namespace

bool DessinsBanque(const QString& dirInstall) {
  bool ok = true;
  const QString jpeg = dirInstall + "/VEKOutil/Jpeg";
  const QString icones = dirInstall + "/VEKOutil/Icones";
  if (!QDir().mkpath(jpeg) || !QDir().mkpath(icones)) return false;
  if (!DessinTaylor().save(jpeg + "/Taylor.jpg", "JPG", 90)) {
    std::fprintf(stderr, "cannot write Taylor.jpg\n");
    ok = false;
  }
  for (char l : {'C', 'D', 'K', 'O', 'R', 'S', 'T', 'V', 'W'})
    for (int choix = 0; choix < 2; ++choix) {
      const QString chemin = icones + QString("/PLAQ_%1_%2.png").arg(QChar(l)).arg(choix);
      if (!DessinPlaquette(l, choix == 1).save(chemin, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", chemin.toLocal8Bit().constData());
        ok = false;
      }
    }
  return ok;
}
