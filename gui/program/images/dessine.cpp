// Draws the phase dialog's pictures and icons (run once; the results are kept under data/ and
// in this folder): g++ -fPIC dessine.cpp $(pkg-config --cflags --libs Qt6Gui) -o dessine
// && QT_QPA_PLATFORM=offscreen ./dessine <repository>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

static QString racine;

static QImage Toile(int w, int h, QColor fond = Qt::transparent) {
  QImage i(w, h, QImage::Format_ARGB32);
  i.fill(fond);
  return i;
}
static void Sauve(const QImage& i, const QString& rel, const char* fmt = nullptr) {
  QString p = racine + "/" + rel;
  QDir().mkpath(QFileInfo(p).path());
  i.save(p, fmt);
}
static void Texte(QPainter& p, QRectF r, const QString& t, int taille, bool gras = true, QColor c = Qt::black) {
  QFont f("DejaVu Sans");
  f.setPixelSize(taille);
  f.setBold(gras);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, t);
}

// A 32 x 32 icon: rounded tile and a short text.
static QImage Tuile(QColor c, const QString& t, int taille = 11) {
  QImage i = Toile(32, 32);
  QPainter p(&i);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(c);
  p.setPen(QPen(c.darker(160), 1.5));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
  Texte(p, QRectF(0, 0, 32, 32), t, taille, true, Qt::white);
  return i;
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  racine = argc > 1 ? argv[1] : ".";
  const QString ico = "data/CorvaneGUI/Icones/";
  // Machine folder tabs: axes, post-processor, tools.
  {
    QImage i = Toile(32, 32);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    auto fleche = [&](QPointF a, QPointF b, QColor c) {
      p.setPen(QPen(c, 2.5));
      p.drawLine(a, b);
      QPointF d = (b - a) / std::hypot((b - a).x(), (b - a).y());
      QPointF n(-d.y(), d.x());
      p.setBrush(c);
      p.drawPolygon(QPolygonF({b, b - 6 * d + 3 * n, b - 6 * d - 3 * n}));
    };
    fleche({8, 24}, {30, 24}, Qt::red);
    fleche({8, 24}, {8, 2}, QColor(0, 150, 0));
    fleche({8, 24}, {20, 12}, Qt::blue);
    p.end();
    Sauve(i, ico + "DMO_AXES.ICO", "ICO");
  }
  for (QString g : {"F", "T"}) {
    Sauve(Tuile(QColor(60, 90, 160), "PP" + g), ico + "DMO_PP" + g + ".ICO", "ICO");
    QImage i = Toile(32, 32);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(170, 170, 180));
    if (g == "F") {
      p.drawRect(QRectF(12, 2, 8, 12));
      p.setBrush(QColor(120, 120, 130));
      p.drawRect(QRectF(13.5, 14, 5, 15));
    } else {
      p.drawRect(QRectF(2, 12, 20, 8));
      p.setBrush(QColor(220, 180, 40));
      p.drawPolygon(QPolygonF({QPointF(22, 12), QPointF(30, 16), QPointF(22, 20)}));
    }
    p.end();
    Sauve(i, ico + "DMO_OUTIL" + g + ".ICO", "ICO");
    // Component roles: hidden, workholder, part, stock.
    const QColor couleurs[4] = {QColor(150, 150, 150), QColor(40, 110, 40), QColor(30, 80, 200), QColor(200, 120, 30)};
    const char* lettres[4] = {"C", "PP", "P", "B"};
    for (int r = 0; r < 4; ++r)
      Sauve(Tuile(couleurs[r], lettres[r] + QString(g == "T" ? "t" : "")), ico + "TYPCOMP_" + g + QString::number(r) + ".ICO", "ICO");
  }
  // Mobility: 0/6 fixed, 1 indexer A, 2 rotary table B, 3 indexer B, 4 A on B, 5 C on B.
  const char* mob[7] = {"Fixe", "A", "B", "B", "A/B", "C/B", "Fixe"};
  for (int m = 0; m <= 6; ++m) {
    Sauve(Tuile(QColor(0, 140, 60), mob[m], 9), ico + "MOBILITE_" + QString::number(m) + "_ON.ICO", "ICO");
    Sauve(Tuile(QColor(160, 160, 160), mob[m], 9), ico + "MOBILITE_" + QString::number(m) + "_OFF.ICO", "ICO");
  }
  // Stock pictures: a block, a bar, any shape; dimensions in red.
  const QString jpeg = "data/CorvaneGUI/jpeg/";
  for (QString forme : {"P", "C", "Q"}) {
    QImage i = Toile(200, 120, Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 210, 230));
    if (forme == "P") {
      p.drawPolygon(QPolygonF({QPointF(40, 50), QPointF(140, 50), QPointF(170, 25), QPointF(70, 25)}));
      p.drawRect(QRectF(40, 50, 100, 50));
      p.drawPolygon(QPolygonF({QPointF(140, 50), QPointF(170, 25), QPointF(170, 75), QPointF(140, 100)}));
    } else if (forme == "C") {
      p.drawRect(QRectF(40, 35, 120, 50));
      p.drawEllipse(QRectF(148, 35, 24, 50));
      p.drawEllipse(QRectF(28, 35, 24, 50));
    } else {
      QPainterPath c;
      c.moveTo(40, 90);
      c.cubicTo(50, 20, 120, 10, 160, 60);
      c.cubicTo(170, 90, 120, 105, 40, 90);
      p.drawPath(c);
    }
    p.setPen(QPen(Qt::red, 1.5));
    p.drawLine(40, 110, 160, 110);
    Texte(p, QRectF(0, 0, 200, 20), forme == "P" ? "Parallélépipède" : forme == "C" ? "Cylindre" : "Quelconque", 12);
    p.end();
    Sauve(i, jpeg + "Brut_" + forme + "dim.jpg", "JPG");
  }
  // Setup cases: locating surfaces drawn as arrows on a part.
  const char* mip[8] = {"Plan + Linéaire + Ponctuel", "Plan + Centrage court int.", "Plan + Centrage int. + Ponctuel ext.",
                        "Plan + Centrage court ext.", "Plan + Centrage court int.", "Plan + Centrage court ext.",
                        "Centrage long + Ponctuel", "Centrage long + 2 Ponctuels"};
  for (int k = 0; k < 8; ++k) {
    QImage i = Toile(200, 140, Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(220, 220, 200));
    if (k < 6) p.drawRect(QRectF(50, 40, 100, 60));
    else p.drawRect(QRectF(30, 55, 140, 30));
    p.setPen(QPen(Qt::blue, 2));
    for (int a = 0; a < 3; ++a) p.drawLine(70 + 30 * a, 115, 70 + 30 * a, 102);
    if (k < 6) p.drawEllipse(QRectF(90, 60, 20, 20));
    Texte(p, QRectF(0, 0, 200, 30), mip[k], 11);
    p.end();
    Sauve(i, jpeg + "MIP_" + QString::number(k) + ".jpg", "JPG");
  }
  // Logo of the printed forms.
  {
    QImage i = Toile(96, 80, Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 140), 3));
    p.drawEllipse(QRectF(8, 8, 80, 64));
    Texte(p, QRectF(0, 0, 96, 80), "ARDEL", 18, true, QColor(30, 60, 140));
    p.end();
    Sauve(i.convertToFormat(QImage::Format_RGB32), "data/Mirel/logo.bmp", "BMP");
  }
  // Machine pictures of the installed post-processors.
  for (auto [rel, fraisage] : {std::pair{"data/pp_F/ISO_NGC.jpg", true}, std::pair{"data/pp_T/TOUR_ISO.jpg", false}}) {
    QImage i = Toile(240, 160, Qt::white);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(190, 200, 215));
    if (fraisage) {
      p.drawRect(QRectF(30, 120, 180, 25));
      p.drawRect(QRectF(160, 20, 40, 100));
      p.drawRect(QRectF(95, 30, 70, 30));
      p.drawRect(QRectF(110, 60, 20, 35));
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(QRectF(60, 105, 120, 15));
    } else {
      p.drawRect(QRectF(20, 120, 200, 25));
      p.drawRect(QRectF(20, 50, 50, 70));
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(QRectF(70, 70, 110, 25));
      p.drawRect(QRectF(180, 60, 30, 60));
    }
    Texte(p, QRectF(0, 0, 240, 22), fraisage ? "Centre d'usinage 3 axes" : "Tour CN 2 axes", 13);
    p.end();
    Sauve(i, rel, "JPG");
  }
  // Button icons of the dialog (resources).
  const QString res = "gui/program/images/";
  Sauve(Tuile(QColor(30, 80, 200), "ISO"), res + "ISO_CODER.png");
  Sauve(Tuile(QColor(200, 60, 30), "SIM", 10), res + "NCSIMUL.png");
  Sauve(Tuile(QColor(90, 90, 90), "IMP", 10), res + "IMPRIMER.png");
  Sauve(Tuile(QColor(220, 40, 40), "SAV", 10), res + "ISO_SAUVER_ON.png");
  Sauve(Tuile(QColor(160, 160, 160), "SAV", 10), res + "ISO_SAUVER_OFF.png");
  Sauve(Tuile(QColor(0, 150, 60), "COM", 10), res + "ISO_EMETTRE_ON.png");
  Sauve(Tuile(QColor(160, 160, 160), "COM", 10), res + "ISO_EMETTRE_OFF.png");
  return 0;
}
