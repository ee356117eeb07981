// Draws the generic tool dimension pictures under data/VEKOutil/Jpeg (run once):
// g++ -fPIC dessine_dim.cpp $(pkg-config --cflags --libs Qt6Gui) -o dessine_dim
// && QT_QPA_PLATFORM=offscreen ./dessine_dim <repository>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// A 160 x 160 picture (2400 twips at 96 dpi): the tool outline and its dimension lines.
static void Dessine(const QString& racine, const QString& nom, int genre, int variante) {
  QImage img(160, 160, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setDotsPerMeterX(3780);  // 96 dpi
  img.setDotsPerMeterY(3780);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPen trait(QColor(40, 40, 40), 2);
  QPen cote(QColor(0, 80, 200), 1, Qt::DashLine);
  p.setPen(trait);
  p.setBrush(QColor(200, 200, 210));
  switch (genre) {
    case 0:  // milling cutter: shank, body, axis down
      p.drawRect(65, 10, 30, 60);
      p.drawRect(55, 70, 50, 60);
      p.setPen(cote);
      p.drawLine(55, 145, 105, 145);
      p.drawLine(40, 70, 40, 130);
      p.drawLine(135, 10, 135, 130);
      break;
    case 1: {  // external turning tool: shank from the right, insert at the left
      p.drawRect(60, 55 + variante * 10, 90, 30);
      QPolygon plaquette;
      plaquette << QPoint(60, 55 + variante * 10) << QPoint(30, 70 + variante * 10) << QPoint(45, 95 + variante * 10)
                << QPoint(60, 85 + variante * 10);
      p.drawPolygon(plaquette);
      p.setPen(cote);
      p.drawLine(30, 140, 150, 140);
      p.drawLine(20, 20, 20, 95);
      break;
    }
    case 2: {  // internal tool: boring bar along the axis
      p.drawRect(40, 70, 110, 20);
      QPolygon plaquette;
      plaquette << QPoint(40, 70) << QPoint(20, 62) << QPoint(25, 80) << QPoint(40, 90);
      p.drawPolygon(plaquette);
      p.setPen(cote);
      p.drawLine(20, 30, 150, 30);
      p.drawLine(10, 62, 10, 90);
      break;
    }
    default:  // neutral tool: symmetric point
      p.drawRect(60, 20, 40, 90);
      p.drawPolygon(QPolygon() << QPoint(60, 110) << QPoint(80, 140) << QPoint(100, 110));
      p.setPen(cote);
      p.drawLine(60, 150, 100, 150);
      p.drawLine(130, 20, 130, 140);
      break;
  }
  p.end();
  const QString f = racine + "/data/VEKOutil/Jpeg/" + nom + ".jpg";
  QDir().mkpath(QFileInfo(f).path());
  img.save(f, "JPG", 90);
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString r = argc > 1 ? argv[1] : ".";
  Dessine(r, "Dim_F", 0, 0);
  Dessine(r, "Dim0_F", 0, 0);
  Dessine(r, "Dim5_F", 0, 0);
  Dessine(r, "Dim6_F", 0, 0);
  Dessine(r, "Dim0_TE", 1, 0);
  Dessine(r, "Dim1_TE", 1, 1);
  Dessine(r, "Dim0_TI", 2, 0);
  for (int v = 5; v <= 8; ++v) Dessine(r, QString("Dim%1_TI").arg(v), 2, 0);
  Dessine(r, "Dim0_TN", 3, 0);
  return 0;
}
