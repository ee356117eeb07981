// Draws the library's 32 x 32 icons and bitmaps as PNG files, one per name, into the folder
// given (controls/icones, committed and compiled into the library as Qt resources).
// Usage: vekroza_icones <output folder>
// Each picture carries its family's colour, a pictogram of what it switches and the
// distinctive end of its name, so no two names look alike.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "controls/Icones.h"

namespace {

bool Fin(const std::string& s, const char* f) {
  const std::string t(f);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

QImage Dessine(const std::string& key) {
  QImage img(32, 32, QImage::Format_ARGB32);
  const size_t stem = key.find('_');
  const std::string famille = key.substr(0, stem);
  const unsigned h = static_cast<unsigned>(std::hash<std::string>{}(famille));
  const bool on = Fin(key, "_ON");
  const bool off = Fin(key, "_OFF");
  img.fill(QColor::fromHsv(static_cast<int>(h % 360), on ? 150 : (off ? 40 : 90), 245));
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(on ? QColor(0, 120, 0) : Qt::darkGray, on ? 2 : 1));
  g.drawRect(QRectF(0.5, 0.5, 31, 31));
  // A small pictogram by family.
  g.setPen(QPen(Qt::black, 1.5));
  if (key.rfind("SROT", 0) == 0 || key.rfind("ARRO", 0) == 0) {
    g.drawArc(QRectF(8, 4, 16, 16), 30 * 16, 300 * 16);
  } else if (key.rfind("TROU", 0) == 0 || key.rfind("T_PERCER", 0) == 0) {
    g.drawLine(QPointF(16, 3), QPointF(16, 17));
    g.drawLine(QPointF(12, 17), QPointF(20, 17));
  } else if (key.rfind("APPRO", 0) == 0 || key.rfind("T_APPRO", 0) == 0 ||
             key.rfind("T_SENS", 0) == 0 || key.rfind("DEG", 0) == 0 || key.rfind("T_DEG", 0) == 0) {
    g.drawLine(QPointF(5, 12), QPointF(26, 12));
    g.drawLine(QPointF(26, 12), QPointF(21, 8));
    g.drawLine(QPointF(26, 12), QPointF(21, 16));
  } else if (key.rfind("FILET", 0) == 0) {
    QPainterPath p;
    p.moveTo(4, 16);
    for (int x = 4; x < 28; x += 6) p.lineTo(x + 3, 6), p.lineTo(x + 6, 16);
    g.drawPath(p);
  } else {
    g.drawRect(QRectF(6, 6, 20, 10));
  }
  QFont f;
  f.setPixelSize(8);
  g.setFont(f);
  const size_t last = key.rfind('_', key.size() >= 2 ? key.size() - 2 : 0);
  std::string bas = last == std::string::npos ? key : key.substr(last + 1);
  if (on || off) {
    const size_t prev = key.rfind('_', last - 1);
    bas = key.substr(prev + 1, last - prev - 1) + (on ? "+" : "-");
  }
  // A smaller type for a long caption, which the icon's edges would otherwise cut ("ZSECU+").
  const QString legende = QString::fromStdString(bas.substr(0, 7));
  for (int taille = 7; taille >= 5 && QFontMetrics(g.font()).horizontalAdvance(legende) > 26; --taille) {
    f.setPixelSize(taille);
    g.setFont(f);
  }
  g.drawText(QRect(1, 20, 30, 11), Qt::AlignCenter, legende);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vekroza_icones <output folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(dir)) return 1;
  bool ok = true;
  for (const auto& nom : vek::NomsIconesListe()) {
    const QString path = dir + "/" + QString::fromStdString(nom) + ".png";
    if (!Dessine(nom).save(path, "PNG")) {
      std::fprintf(stderr, "vekroza_icones: cannot write %s\n", path.toLocal8Bit().constData());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
