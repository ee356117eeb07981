// The drawings of the operation controls' installed pictures (see DessinsControles.cpp, which
// writes them into the installation folder). Every text a picture holds is a callout's mark:
// a field's number or a distance's letter, which the control's legend names.

#include "controls/dessins/DessinsImages.h"
#include "controls/dessins/Trace.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "controls/FraisageLayout.h"
#include "controls/TourneLayout.h"

namespace vek::dessins {

namespace {
std::vector<QString>* gTextes = nullptr;
std::vector<RenvoiDessine>* gRenvois = nullptr;
}  // namespace

void EnregistreTextes(std::vector<QString>* textes) { gTextes = textes; }
void EnregistreRenvois(std::vector<RenvoiDessine>* renvois) { gRenvois = renvois; }

std::map<std::string, std::string> MarquesAccostage() {
  std::map<std::string, std::string> m;
  for (int t : kTypesFraisage)
    for (short ferme : {0, 1})
      for (short balayage : {1, 2, 3}) {
        const ListeAccostage l = ListePour(t, ferme, balayage);
        if (!l.listes || l.sansAccostage) continue;
        for (size_t i = 0; i < l.items.size(); ++i) {
          std::string& marques = m[l.prefixe + std::to_string(i)];
          for (char c : std::string(l.items[i].marques))
            if (marques.find(c) == std::string::npos && (c != 'O' || l.recouvre)) marques += c;
        }
      }
  return m;
}

namespace trace {

// Every text drawn goes through here, so that a test reads what the pictures say.
void Ecris(QPainter& g, const QRectF& r, int drapeaux, const QString& t) {
  if (gTextes) gTextes->push_back(t);
  g.drawText(r, drapeaux, t);
}
void Ecris(QPainter& g, const QPointF& p, const QString& t) {
  if (gTextes) gTextes->push_back(t);
  g.drawText(p, t);
}

void Renvoi(QPainter& g, QPointF c, const QString& marque, double taille) {
  g.save();
  g.setPen(QPen(kCote, 2));
  g.setBrush(Qt::white);
  g.drawEllipse(c, taille / 2 + 2, taille / 2 + 2);
  if (gRenvois)
    gRenvois->push_back({marque, QRectF(c.x() - taille / 2 - 3, c.y() - taille / 2 - 3, taille + 6, taille + 6), c});
  QFont f = g.font();
  f.setPixelSize(static_cast<int>(taille * 0.8));
  f.setBold(true);
  g.setFont(f);
  Ecris(g, QRectF(c.x() - taille / 2, c.y() - taille / 2, taille, taille), Qt::AlignCenter, marque);
  g.restore();
}

void MilieuCote(QPointF milieu) {
  if (gRenvois && !gRenvois->empty()) gRenvois->back().cote = milieu;
}

void Cote(QPainter& g, QPointF a, QPointF b) {
  g.save();
  g.setPen(QPen(kCote, 1.5));
  const bool court = QLineF(a, b).length() < 24;
  if (!court) g.drawLine(a, b);
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
    QLineF fl(p, q);
    if (court) {
      // From outside: a stub beyond the end, its arrow pointing at the end.
      QLineF dehors(p, q);
      dehors.setAngle(dehors.angle() + 180);
      dehors.setLength(14);
      g.drawLine(dehors);
      fl = QLineF(p, dehors.p2());
    }
    fl.setLength(7);
    QLineF g1 = fl, g2 = fl;
    g1.setAngle(fl.angle() + 25);
    g2.setAngle(fl.angle() - 25);
    g.drawLine(g1);
    g.drawLine(g2);
  }
  g.restore();
}

}  // namespace trace

namespace {

using namespace trace;

bool Commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// A dimension with its field's number beside it (at `ou`).
void CoteRenvoi(QPainter& g, QPointF a, QPointF b, QPointF ou, int champ) {
  Cote(g, a, b);
  Renvoi(g, ou, QString::number(champ));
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

}  // namespace

// Milling: a section of the part, the shape cut, the tool above it, its passes and the dimension
// each shown field sets, with the field's number. Drawn at twice the size of the control's
// passes picture, so that it shows undistorted.
QImage DessinFraisage(const std::string& nom, const bool vis[9]) {
  const int W = kPosPasses[2] * 2 / 15, H = kPosPasses[3] * 2 / 15;
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  const bool debouchant = !nom.empty() && nom.back() == 'D';
  const bool trou = Commence(nom, "PERCER") || Commence(nom, "ALESER") || Commence(nom, "LAMER") ||
                    Commence(nom, "TARAUDER") || Commence(nom, "FILETER") ||
                    Commence(nom, "POINTER") || Commence(nom, "CHANFREINER") ||
                    Commence(nom, "HELICE");
  const bool chanfrein = Commence(nom, "CHANFREINER") || Commence(nom, "POINTER");
  const bool surface = Commence(nom, "SURFACER");
  const bool contour = Commence(nom, "CONTOURNER");
  // Heights: safety plane, approach plane, top of the part, part's underside, bottom of the shape.
  const double zSecu = 34, zAppro = 96, haut = 150, dessous = H - 34;
  const double fond = surface ? haut + 44 : debouchant ? dessous : dessous - 60;
  // Across: the shape's sides.
  const double l = trou ? W / 2.0 - 36 : 96, r = contour ? W - 14 : trou ? W / 2.0 + 36 : W - 96;

  g.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  g.drawLine(QPointF(10, zSecu), QPointF(W - 10, zSecu));
  g.drawLine(QPointF(10, zAppro), QPointF(W - 10, zAppro));
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(kMatiere);
  g.drawRect(QRectF(14, haut, W - 28, dessous - haut));
  g.setPen(Qt::NoPen);
  g.setBrush(Qt::white);
  if (surface) g.drawRect(QRectF(13, haut - 1, W - 26, fond - haut));
  else g.drawRect(QRectF(l, haut - 1, r - l, fond - haut + (debouchant ? 2 : 1)));
  if (Commence(nom, "LAMER")) g.drawRect(QRectF(l - 26, haut - 1, r - l + 52, 36));
  if (chanfrein) {
    QPainterPath v;
    v.moveTo(l - 14, haut - 1);
    v.lineTo(r + 14, haut - 1);
    v.lineTo(r, haut + 14);
    v.lineTo(l, haut + 14);
    v.closeSubpath();
    g.drawPath(v);
  }
  if (surface) {
    g.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(14, haut, W - 28, fond - haut));
  }
  // Bottom and side allowances: a thin band of material left for finishing.
  const double surep = 8;
  if (!trou && !surface) {
    g.setPen(QPen(QColor(120, 120, 135), 1, Qt::DashLine));
    g.setBrush(Qt::NoBrush);
    if (!debouchant) g.drawLine(QPointF(l + surep, fond - surep), QPointF(r - (contour ? 0 : surep), fond - surep));
    g.drawLine(QPointF(l + surep, haut), QPointF(l + surep, fond - (debouchant ? 0 : surep)));
  }
  // Passes: dashed levels down to the bottom.
  const double pas = 26;
  const double bas = surface || trou ? fond : fond - (debouchant ? 0 : surep);
  g.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  std::vector<double> niveaux;
  for (double z = haut + pas; z < bas - 8; z += pas) niveaux.push_back(z);
  for (double z : niveaux) g.drawLine(QPointF(l + (trou ? 4 : surep + 4), z), QPointF(r - 4, z));

  // The tool, above the shape, its end on the approach plane.
  const double ox = trou ? (l + r) / 2 : l + surep + 24;
  const double largeur = trou ? (r - l) - 12 : 40;
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(Qt::darkGray);
  g.drawRect(QRectF(ox - largeur / 4, zSecu + 6, largeur / 2, 20));
  Outil(g, QRectF(ox - largeur / 2, zSecu + 26, largeur, zAppro - zSecu - 26), trou);
  if (Commence(nom, "TARAUDER") || Commence(nom, "FILETER")) {
    g.setPen(QPen(Qt::white, 1));
    for (double y = zSecu + 32; y < zAppro - 12; y += 6)
      g.drawLine(QPointF(ox - largeur / 2 + 2, y), QPointF(ox + largeur / 2 - 2, y + 3));
  }

  // The dimensions of the fields shown, each with its number.
  const double xd = W - 34;  // the column of the height dimensions, right
  if (vis[0]) CoteRenvoi(g, QPointF(xd, zSecu), QPointF(xd, haut), QPointF(xd - 18, (zSecu + zAppro) / 2), 0);
  if (vis[1]) CoteRenvoi(g, QPointF(xd - 44, zAppro), QPointF(xd - 44, haut), QPointF(xd - 62, (zAppro + haut) / 2), 1);
  const double xp = surface ? W / 2.0 : trou ? r - 14 : r - 20;
  if (vis[2] && !niveaux.empty())
    CoteRenvoi(g, QPointF(xp, haut), QPointF(xp, niveaux.front()), QPointF(xp - 20, (haut + niveaux.front()) / 2), 2);
  if (vis[3] && !niveaux.empty())
    CoteRenvoi(g, QPointF(xp, niveaux.back()), QPointF(xp, bas), QPointF(xp - 20, (niveaux.back() + bas) / 2), 3);
  if (vis[4] && !debouchant) {
    const double x4 = surface ? W / 2.0 + 60 : (l + r) / 2 + 10;
    CoteRenvoi(g, QPointF(x4, fond - surep), QPointF(x4, fond), QPointF(x4 - 24, fond - 12), 4);
  }
  if (vis[5]) CoteRenvoi(g, QPointF(l, haut + 64), QPointF(l + surep, haut + 64), QPointF(l + surep + 22, haut + 64), 5);
  if (vis[6]) {
    const double y6 = haut - 14, a = chanfrein ? 14 : 0;
    CoteRenvoi(g, QPointF(l - a, y6), QPointF(r + a, y6), QPointF(l - a - 18, y6 - 16), 6);
  }
  if (vis[7] && debouchant)
    CoteRenvoi(g, QPointF(xp, dessous), QPointF(xp, dessous + 24), QPointF(xp - 22, dessous + 12), 7);
  if (vis[8]) CoteRenvoi(g, QPointF(30, haut), QPointF(30, fond), QPointF(48, (haut + fond) / 2), 8);
  return img;
}

// Lead-in: a contour, the tool's path onto it and off it, and the distances the boxes under the
// picture set for this lead-in (its marks: A approach, R retract, O overlap), lettered as the
// boxes: A the approach, D the retract, R the overlap.
QImage DessinAccostage(const std::string& nom, const std::string& marques) {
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
  g.drawLine(arrivee + QPointF(0, 40), QPointF(70, 290));
  g.setBrush(kOutil);
  g.drawEllipse(depart, 12, 12);
  const auto a = [&](char c) { return marques.find(c) != std::string::npos; };
  if (a('A')) {
    Cote(g, QPointF(depart.x(), 330), QPointF(140, 330));
    Renvoi(g, QPointF((depart.x() + 140) / 2, 310), "A", 26);
  }
  if (a('R')) {
    Cote(g, QPointF(70, 290), QPointF(140, 290));
    Renvoi(g, QPointF(105, 270), "D", 26);
  }
  if (a('O')) {
    g.setPen(QPen(kOutil, 3));
    g.drawArc(QRectF(128, 170, 24, 60), 90 * 16, 180 * 16);
    Renvoi(g, QPointF(112, 140), "R", 26);
  }
  return img;
}

QImage DessinOutilFraisage(const std::string& nom) {
  QImage img(320, 240, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  const bool foret = nom.find("FO") != std::string::npos || nom.find("TA") != std::string::npos;
  g.setBrush(Qt::darkGray);
  g.drawRect(QRectF(140, 20, 40, 80));
  Outil(g, QRectF(135, 100, 50, 100), foret);
  if (nom.find("TA") != std::string::npos) {
    g.setPen(QPen(Qt::white, 1.5));
    for (double y = 108; y < 170; y += 8) g.drawLine(QPointF(137, y), QPointF(183, y + 4));
  }
  // The part's top under the tool.
  g.setPen(Qt::NoPen);
  g.setBrush(kMatiere);
  g.drawRect(QRectF(20, 214, 280, 26));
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
  return img;
}

}  // namespace vek::dessins
