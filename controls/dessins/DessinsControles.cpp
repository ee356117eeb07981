// Draws the installed pictures of the operation controls into the installation folder:
//   VekOper/jpeg/      milling tool, passes and lead-in pictures
//   VekOper/Tournage/  turning operation pictures, drilling-cycle pictures, thread and groove
//                      details
//   VekOper/Tournage/Outils/  turning-tool pictures (PNG) that the tool picture classes load
// Usage: vekroza_dessins <installation folder> <data folder of the sources>
// Each picture is a schematic of our own: the part's section, the tool, the passes and a
// dimension mark where each field of the control sits.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/FraisageLayout.h"
#include "controls/ImagesListe.h"
#include "controls/TourneLayout.h"
#include "controls/dessins/DessinsOutilsTour.h"

namespace {

const QColor kMatiere(190, 190, 200);
const QColor kOutil(60, 90, 170);
const QColor kCote(200, 40, 40);

bool Commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void Titre(QPainter& g, const QImage& img, const std::string& nom, int gauche = 6) {
  QFont f = g.font();
  f.setPixelSize(12);
  g.setFont(f);
  g.setPen(Qt::black);
  g.drawText(QRect(gauche, 4, img.width() - gauche - 6, 16), Qt::AlignLeft, QString::fromStdString(nom));
}

// A dimension line with arrows between two points.
void Cote(QPainter& g, QPointF a, QPointF b) {
  g.setPen(QPen(kCote, 1.5));
  g.drawLine(a, b);
  const QLineF l(a, b);
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
    QLineF fl(p, q);
    fl.setLength(7);
    QLineF g1 = fl, g2 = fl;
    g1.setAngle(fl.angle() + 25);
    g2.setAngle(fl.angle() - 25);
    g.drawLine(g1);
    g.drawLine(g2);
  }
}

void Outil(QPainter& g, QRectF corps, bool foret) {
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(kOutil);
  if (foret) {
    QPainterPath p;
    p.moveTo(corps.topLeft());
    p.lineTo(corps.topRight());
    p.lineTo(corps.right(), corps.bottom() - corps.width() / 2);
    p.lineTo(corps.center().x(), corps.bottom());
    p.lineTo(corps.left(), corps.bottom() - corps.width() / 2);
    p.closeSubpath();
    g.drawPath(p);
  } else {
    g.drawRect(corps);
  }
}

// Milling: a section of the part, the shape cut, the tool and its passes.
QImage DessinFraisage(const std::string& nom) {
  QImage img(480, 360, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  const bool debouchant = !nom.empty() && nom.back() == 'D';
  const bool trou = Commence(nom, "PERCER") || Commence(nom, "ALESER") || Commence(nom, "LAMER") ||
                    Commence(nom, "TARAUDER") || Commence(nom, "FILETER") ||
                    Commence(nom, "POINTER") || Commence(nom, "CHANFREINER") ||
                    Commence(nom, "HELICE");
  const double haut = 170, bas = debouchant ? 330 : 290;
  g.setPen(Qt::NoPen);
  g.setBrush(kMatiere);
  g.drawRect(QRectF(40, haut, 400, 330 - haut));
  g.setBrush(Qt::white);
  const double l = trou ? 200 : 120, r = trou ? 280 : 360;
  g.drawRect(QRectF(l, haut, r - l, bas - haut + (debouchant ? 1 : 0)));
  if (Commence(nom, "LAMER")) g.drawRect(QRectF(l - 30, haut, r - l + 60, 40));
  // Passes: dashed levels down to the bottom.
  g.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  for (double z = haut + 30; z < bas; z += 30) g.drawLine(QPointF(l - 20, z), QPointF(r + 20, z));
  Outil(g, QRectF((l + r) / 2 - 18, 60, 36, 100), trou);
  Cote(g, QPointF(455, haut), QPointF(455, bas));  // depth
  Cote(g, QPointF((l + r) / 2 + 30, 40), QPointF((l + r) / 2 + 30, haut));  // safety height
  if (trou) Cote(g, QPointF(l, 345), QPointF(r, 345));  // diameter
  Titre(g, img, nom);
  return img;
}

// Lead-in: a contour and the tool's path onto it.
QImage DessinAccostage(const std::string& nom) {
  QImage img(480, 360, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 2));
  g.setBrush(kMatiere);
  g.drawRoundedRect(QRectF(140, 100, 200, 160), 20, 20);
  const int index = nom.back() - '0';
  g.setPen(QPen(kOutil, 2, Qt::DashLine));
  const QPointF arrivee(140, 180);
  const QPointF depart(40 + 10 * index, 60 + 40 * index);
  g.drawLine(depart, arrivee);
  g.setBrush(kOutil);
  g.drawEllipse(depart, 12, 12);
  Cote(g, QPointF(40, 330), QPointF(140, 330));
  Titre(g, img, nom);
  return img;
}

QImage DessinOutilFraisage(const std::string& nom) {
  QImage img(320, 240, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  const bool foret = nom.find("FO") != std::string::npos || nom.find("TA") != std::string::npos;
  g.setBrush(Qt::darkGray);
  g.drawRect(QRectF(140, 30, 40, 80));
  Outil(g, QRectF(135, 110, 50, 100), foret);
  Titre(g, img, nom);
  return img;
}

// Turning: the part's outline about its axis, the tool where the layout puts it and a mark where
// each shown field stands.
QImage DessinTournage(const vek::ImageTournage& im) {
  QImage img(641, 313, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  const double axe = 280;
  g.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
  g.drawLine(QPointF(10, axe), QPointF(630, axe));
  g.setPen(QPen(Qt::black, 1.5));
  g.setBrush(kMatiere);
  const bool interieur = im.profil == "I";
  g.drawRect(QRectF(60, 90, 420, axe - 90));
  if (interieur) {
    g.setBrush(Qt::white);
    g.drawRect(QRectF(60, 200, 300, axe - 200));
  }
  if (im.profil == "F") {
    g.setBrush(Qt::white);
    g.drawRect(QRectF(420, 150, 60, 80));
  }
  vek::EtatDessin e;
  e.NumOp = im.type;
  e.Profil = im.profil;
  const vek::MiseEnPage m = vek::MiseEnPageTournage(e);
  for (int i = 0; i < 8; ++i) {
    const auto& c = m.champs[i];
    if (!c.visible) continue;
    const QPointF p(c.left / 15.0, c.top / 15.0);
    g.setPen(QPen(kCote, 1.5));
    g.drawLine(p + QPointF(0, 22), p + QPointF(48, 22));
    // Its number under the mark, or right of the box when the picture ends below it: the
    // control's legend names each number.
    const bool bas = p.y() + 36 > img.height();
    g.drawText(p + (bas ? QPointF(54, 15) : QPointF(0, 34)), QString::number(i));
  }
  const double ox = m.outilLeft ? m.outilLeft / 15.0 : 314, oy = m.outilTop ? m.outilTop / 15.0 : 100;
  Outil(g, QRectF(ox, oy, 40, 60), false);
  // The approach and retract buttons stand in the top left corner: the name goes right of them.
  Titre(g, img, im.nom, 224);
  return img;
}

QImage DessinDetail(const std::string& nom) {
  QImage img(244, 132, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 2));
  QPainterPath p;
  p.moveTo(10, 90);
  const bool poche = Commence(nom, "T_POCHE");
  for (int x = 10; x < 230; x += 24) {
    if (poche) {
      p.lineTo(x + 12, 90);
      p.lineTo(x + 12, 50);
      p.lineTo(x + 24, 50);
      p.lineTo(x + 24, 90);
    } else {
      p.lineTo(x + 12, 50);
      p.lineTo(x + 24, 90);
    }
  }
  g.drawPath(p);
  Titre(g, img, nom);
  return img;
}

bool Ecrit(const QImage& img, const QString& chemin, const char* format) {
  if (!img.save(chemin, format)) {
    std::fprintf(stderr, "vekroza_dessins: cannot write %s\n", chemin.toLocal8Bit().constData());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vekroza_dessins <installation folder> <data folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QString dist = QString::fromLocal8Bit(argv[1]);
  const QString jpeg = dist + "/VekOper/jpeg", tour = dist + "/VekOper/Tournage";
  const QString outils = tour + "/Outils";
  if (!QDir().mkpath(jpeg) || !QDir().mkpath(tour) || !QDir().mkpath(outils)) return 1;
  bool ok = true;
  for (const auto& nom : vek::NomsImagesFraisage()) {
    const QImage img = (nom.find('_') != std::string::npos &&
                        std::isdigit(static_cast<unsigned char>(nom.back())))
                           ? DessinAccostage(nom)
                           : DessinFraisage(nom);
    ok &= Ecrit(img, jpeg + "/" + QString::fromStdString(nom) + ".jpg", "JPG");
  }
  const std::string lst = std::string(argv[2]) + "/VEKOutil/Outil.lst";
  for (const auto& nom : vek::NomsImagesOutils(lst))
    ok &= Ecrit(DessinOutilFraisage(nom), jpeg + "/" + QString::fromStdString(nom) + ".jpg", "JPG");
  for (const auto& im : vek::NomsImagesTournage()) {
    const QString base = tour + "/" + QString::fromStdString(im.nom);
    if (im.type == 0) {
      ok &= Ecrit(DessinDetail(im.nom).convertToFormat(QImage::Format_Indexed8), base + ".bmp", "BMP");
    } else if (im.bmp) {
      ok &= Ecrit(DessinTournage(im).scaled(320, 156).convertToFormat(QImage::Format_Indexed8),
                  base + ".bmp", "BMP");
    } else {
      ok &= Ecrit(DessinTournage(im), base + ".jpg", "JPG");
    }
  }
  for (const auto& o : vek::NomsImagesOutilsTour(lst))
    ok &= Ecrit(vek::DessinOutilTour(o), outils + "/" + QString::fromStdString(o.nom) + ".png", "PNG");
  return ok ? 0 : 1;
}
