#include "controls/dessins/DessinsOutilsTour.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <string>

namespace vek {

namespace {

const QColor kMatiere(190, 190, 200);
const QColor kCorps(110, 110, 120);
const QColor kPlaquette(215, 150, 40);
const QColor kOutil(60, 90, 170);

bool Commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

QPointF Direction(double degres, double longueur) {
  const double a = degres * M_PI / 180.0;
  return {longueur * std::cos(a), longueur * std::sin(a)};
}

// An insert with its cutting corner at the origin, turned into the holder (up and to the
// right in the tool's own frame): a rhombus of the corner angle, a triangle, a square or a
// round insert, as the insert type letter says.
QPainterPath Plaquette(const std::string& type, double cote) {
  QPainterPath p;
  const double bissectrice = -60;
  if (type == "R") {
    const QPointF c = Direction(bissectrice, cote / 2);
    p.addEllipse(c, cote / 2, cote / 2);
    return p;
  }
  double angle = 80;  // C, and the insert of a code that names none
  if (type == "D" || type == "K") angle = 55;
  if (type == "V") angle = 35;
  if (type == "S") angle = 90;
  if (type == "T" || type == "W") angle = 60;
  const QPointF a = Direction(bissectrice - angle / 2, cote);
  const QPointF b = Direction(bissectrice + angle / 2, cote);
  QPolygonF poly{QPointF(0, 0), a};
  if (type != "T" && type != "W") poly << a + b;
  poly << b;
  p.addPolygon(poly);
  p.closeSubpath();
  return p;
}

// The tool drawn pointing down, its cutting corner (or point) at the origin, the shank above.
void Outil(QPainter& g, const ImageOutilTour& o) {
  // Positions 30 to 49 are those of the copying tools with a round insert.
  const std::string sf =
      o.sousFamille.empty() && (o.position / 10 == 3 || o.position / 10 == 4) ? "PR" : o.sousFamille;
  const std::string& fam = o.famille;
  g.setPen(QPen(Qt::black, 1));
  if (sf == "BUTE" || Commence(sf, "BU")) {  // bar stop: a plain cylinder touching the bar's end
    g.setBrush(kCorps);
    g.drawRect(QRectF(-7, -44, 14, 44));
    g.setBrush(Qt::black);
    g.drawRect(QRectF(-7, -3, 14, 3));
    return;
  }
  if (fam == "FO" || fam == "TA" || fam == "AL" || fam == "FM" || fam == "FP") {
    g.setBrush(kOutil);
    QPainterPath corps;
    if (fam == "FO") {  // drill: its point at the origin
      corps.moveTo(-6, -44);
      corps.lineTo(6, -44);
      corps.lineTo(6, -4);
      corps.lineTo(0, 0);
      corps.lineTo(-6, -4);
    } else {
      const double r = fam == "FP" ? 10 : 6;
      corps.addRect(QRectF(-r, -44, 2 * r, 44));
    }
    corps.closeSubpath();
    g.drawPath(corps);
    g.setPen(QPen(Qt::white, 1));
    for (double y = -36; y < -4; y += 6) {
      if (fam == "TA")  // thread crests
        g.drawLine(QPointF(-6, y), QPointF(6, y - 3));
      else if (fam == "AL")  // straight flutes
        g.drawLine(QPointF(-2, y), QPointF(-2, y + 5));
      else  // helical flutes
        g.drawLine(QPointF(-5, y), QPointF(5, y + 4));
    }
    if (fam == "FP") {  // the inserts of the cutter's end
      g.setPen(QPen(Qt::black, 1));
      g.setBrush(kPlaquette);
      g.drawRect(QRectF(-10, -5, 5, 5));
      g.drawRect(QRectF(5, -5, 5, 5));
    }
    return;
  }
  const bool interieur = fam == "TI" || fam == "BA";
  // Holder: a square shank outside, a long round bar inside.
  g.setBrush(kCorps);
  if (interieur)
    g.drawRoundedRect(QRectF(-1, -52, 9, 44), 3, 3);
  else
    g.drawRect(QRectF(-2, -46, 18, 36));
  g.setBrush(kPlaquette);
  if (Commence(sf, "G") || Commence(sf, "TR")) {  // grooving or parting blade
    g.drawRect(QRectF(0, interieur ? -10 : -12, 4, interieur ? 10 : 12));
    g.setBrush(kCorps);
    g.drawRect(QRectF(0, interieur ? -14 : -22, 5, interieur ? 6 : 12));
  } else if (Commence(sf, "FI")) {  // threading: a 60 degree point
    g.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(-5, -9), QPointF(5, -9)});
    g.drawRect(QRectF(-6, -12, 12, 3));
  } else if (Commence(sf, "PR")) {  // copying with a round insert
    const double r = interieur ? 5 : 7;
    g.drawEllipse(QPointF(0, -r), r, r);
  } else {
    g.drawPath(Plaquette(o.plaquette, interieur ? 10 : 14));
  }
}

}  // namespace

QImage DessinOutilTour(const ImageOutilTour& o) {
  QImage img(80, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  // The position's units give the direction: 0 to 4 radial (down onto the bar), 5 and 6 axial
  // towards the chuck's side, 7 and 8 axial the other way; the second of each pair the mirror.
  const int m = o.position % 10;
  QTransform t;
  if (m < 5) {
    t.translate(40, 38);
  } else if (m < 7) {
    t.translate(26, 30);
    t.rotate(90);
  } else {
    t.translate(54, 30);
    t.rotate(-90);
  }
  if (m == 1 || m == 6 || m == 8) t.scale(-1, 1);
  g.setTransform(t);
  // The work piece beyond the corner, then the tool over it.
  g.setPen(Qt::NoPen);
  g.setBrush(kMatiere);
  g.drawRect(QRectF(-60, 1.5, 120, 40));
  g.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
  g.drawLine(QPointF(-60, 16), QPointF(60, 16));  // the bar's axis, or a line of the section
  Outil(g, o);
  return img;
}

}  // namespace vek
