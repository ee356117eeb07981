// The turning operation pictures: the part's section above its axis (or about it, for a hole),
// the stock still to cut, the tool at its start and its passes, and the dimension each shown
// field sets, marked by the field's number in a ring. The fields stand over the picture where
// the layout puts them; the rings keep clear of them and of the control's other widgets, whose
// places the generator passes in.
//
// Each scene is drawn once, in the frame of an outside operation (Z to the right, the radius
// upward, the chuck on the left), and mapped to its side: mirrored for a cut towards the chuck's
// far side, turned over for a bore, turned a quarter for a face or a radial hole.

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/TourneLayout.h"
#include "controls/dessins/DessinsImages.h"
#include "controls/dessins/Trace.h"

namespace vek::dessins {

namespace {

using namespace trace;

const QColor kBrut(228, 228, 236);
const QColor kMors(95, 95, 105);
const QColor kPasse(90, 90, 90);

// The part of the picture the scenes use: left of the separator, under the top row of buttons.
const QRectF kZone(2, 48, 482, 263);

class Scene {
public:
  // axeImage: the height of the part's axis in the picture when it is not where the scene has
  // it (a bore turned over, a scene turned a quarter), else 0.
  Scene(QPainter& g, const MiseEnPage& m, const std::vector<QRectF>& occupe, const QTransform& t, bool tourne,
        double axeImage)
      : g_(g), m_(m), occupe_(occupe), t_(t), tourne_(tourne), axeImage_(axeImage) {}

  QPointF P(double x, double y) const { return t_.map(QPointF(x, y)); }
  bool Vis(int i) const { return i >= 0 && i < 8 && m_.champs[i].visible; }
  // The axis in the scene's frame, for the diameters and radii measured from it.
  double AxeScene(double y) const { return axeImage_ > 0 ? t_.inverted().map(QPointF(0, axeImage_)).y() : y; }

  void Polygone(const std::vector<QPointF>& pts, const QBrush& fond, const QPen& trait) {
    QPolygonF p;
    for (const auto& q : pts) p << P(q.x(), q.y());
    g_.setPen(trait);
    g_.setBrush(fond);
    g_.drawPolygon(p);
  }
  void Matiere(const std::vector<QPointF>& pts) { Polygone(pts, kMatiere, QPen(Qt::black, 1.5)); }
  void Brut(const std::vector<QPointF>& pts) { Polygone(pts, kBrut, QPen(Qt::darkGray, 1, Qt::DashLine)); }
  void Trait(double x1, double y1, double x2, double y2, const QPen& p) {
    g_.setPen(p);
    g_.drawLine(P(x1, y1), P(x2, y2));
  }
  void Passe(double x1, double y1, double x2, double y2) { Trait(x1, y1, x2, y2, QPen(kPasse, 1, Qt::DashLine)); }
  // The part's axis, where the scene has it or where the picture has it.
  void Axe(double y) {
    if (axeImage_ > 0) {
      g_.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
      g_.drawLine(QPointF(4, axeImage_), QPointF(482, axeImage_));
    } else {
      Trait(4, y, 482, y, QPen(Qt::black, 1, Qt::DashDotLine));
    }
  }
  // The tool path: a finishing or threading pass along the profile.
  void Chemin(const std::vector<QPointF>& pts) {
    QPainterPath c;
    c.moveTo(P(pts[0].x(), pts[0].y()));
    for (size_t i = 1; i < pts.size(); ++i) c.lineTo(P(pts[i].x(), pts[i].y()));
    g_.setPen(QPen(kOutil, 2));
    g_.setBrush(Qt::NoBrush);
    g_.drawPath(c);
  }
  // Jaws of the chuck holding the part, between two radii.
  void Mors(double x1, double x2, double y1, double y2) {
    if (tourne_) return;
    Polygone({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, kMors, QPen(Qt::black, 1));
  }
  // A turning tool with its cutting corner at (x, y): the insert, the shank going away from the
  // part (up and to the right in the scene's frame).
  void OutilTour(double x, double y) {
    Polygone({{x, y}, {x + 16, y - 6}, {x + 8, y - 16}}, kOutil, QPen(Qt::black, 1));
    Polygone({{x + 8, y - 16}, {x + 16, y - 6}, {x + 26, y - 16}, {x + 18, y - 26}}, QColor(110, 110, 120),
             QPen(Qt::black, 1));
  }
  // A grooving or parting blade of width w, its cutting edge from (x, y) to (x + w, y).
  void Lame(double x, double y, double w) {
    Polygone({{x, y}, {x + w, y}, {x + w, y - 30}, {x, y - 30}}, kOutil, QPen(Qt::black, 1));
  }
  // A drill along the scene's Z, its point at (x, y) and radius r, the body to the right.
  void Foret(double x, double y, double r) {
    Polygone({{x, y}, {x + r * 0.6, y - r}, {x + 60, y - r}, {x + 60, y + r}, {x + r * 0.6, y + r}}, kOutil,
             QPen(Qt::black, 1));
  }

  // The dimension field i sets, between two points of the scene, with its number.
  // A dimension a widget would hide slides across itself, tied to its ends by dotted lines.
  void Cote(int i, double x1, double y1, double x2, double y2) {
    if (!Vis(i)) return;
    QPointF a = P(x1, y1), b = P(x2, y2);
    QLineF l(a, b);
    if (l.length() > 1e-6) {
      const QLineF u = l.unitVector();
      const QPointF n(-u.dy(), u.dx());
      for (double d : {0.0, 14.0, -14.0, 28.0, -28.0, 42.0, -42.0, 56.0, -56.0}) {
        const QPointF a2 = a + n * d, b2 = b + n * d;
        if (!Visible(a2, b2)) continue;
        if (d != 0) {
          g_.setPen(QPen(kCote, 0.8, Qt::DotLine));
          g_.drawLine(a, a2);
          g_.drawLine(b, b2);
        }
        a = a2, b = b2;
        break;
      }
    }
    trace::Cote(g_, a, b);
    Marque(i, a, b);
  }
  // An angle of field i: an arc about (cx, cy) of radius r from one direction to another
  // (degrees in the scene's frame, counter-clockwise from +Z with the radius upward).
  void Angle(int i, double cx, double cy, double r, double de, double a) {
    if (!Vis(i)) return;
    // The arc at the first radius no widget covers.
    QPolygonF arc;
    for (double rayon : {r, r * 1.5, r * 0.7, r * 2}) {
      arc.clear();
      for (int k = 0; k <= 16; ++k) {
        const double t = (de + (a - de) * k / 16.0) * M_PI / 180;
        arc << P(cx + rayon * std::cos(t), cy - rayon * std::sin(t));
      }
      if (Visible(arc.front(), arc.back())) break;
    }
    g_.setPen(QPen(kCote, 1.5));
    g_.setBrush(Qt::NoBrush);
    g_.drawPolyline(arc);
    Marque(i, arc.front(), arc.back());
  }
  // A line of the scene that a dimension measures from (thin, dotted).
  void Rappel(double x1, double y1, double x2, double y2) { Trait(x1, y1, x2, y2, QPen(kCote, 0.8, Qt::DotLine)); }

private:
  // A dimension line inside the picture's zone that no widget covers at its quarter, middle and
  // three-quarter points.
  bool Visible(QPointF a, QPointF b) const {
    for (double t : {0.25, 0.5, 0.75}) {
      const QPointF p = a + (b - a) * t;
      if (!kZone.contains(p)) return false;
      for (const auto& o : occupe_)
        if (o.contains(p)) return false;
    }
    return true;
  }
  bool Libre(const QRectF& r) const {
    if (!kZone.contains(r)) return false;
    for (const auto& o : occupe_)
      if (o.adjusted(-1, -1, 1, 1).intersects(r)) return false;
    for (const auto& o : anneaux_)
      if (o.intersects(r)) return false;
    return true;
  }
  // The ring beside the dimension: across its middle, then beyond its ends, then further out;
  // a ring away from the dimension is tied to its middle by a thin line.
  void Marque(int i, QPointF a, QPointF b) {
    const double d = 14;
    const QPointF m = (a + b) / 2;
    QLineF l(a, b);
    if (l.length() < 1e-6) l = QLineF(a, a + QPointF(1, 0));
    const QLineF u = l.unitVector();
    const QPointF dir(u.dx(), u.dy()), n(-dir.y(), dir.x());
    const double demi = l.length() / 2;
    std::vector<QPointF> places = {m + n * 17,         m - n * 17,         a - dir * 21, b + dir * 21,
                                   m + n * 31,         m - n * 31,         a - dir * 36, b + dir * 36,
                                   m + n * 31 + dir * (demi + 14), m - n * 31 - dir * (demi + 14),
                                   m + n * 31 - dir * (demi + 14), m - n * 31 + dir * (demi + 14)};
    for (double r = 44; r <= 140; r += 12)
      for (int k = 0; k < 24; ++k) places.push_back(m + QPointF(std::cos(k * M_PI / 12), std::sin(k * M_PI / 12)) * r);
    QPointF c = places.front();
    for (const auto& p : places) {
      if (Libre(QRectF(p.x() - d, p.y() - d, 2 * d, 2 * d))) {
        c = p;
        break;
      }
    }
    if (QLineF(c, m).length() > 20) {
      g_.setPen(QPen(kCote, 0.8));
      g_.drawLine(m, c);
    }
    anneaux_.push_back(QRectF(c.x() - d, c.y() - d, 2 * d, 2 * d));
    Renvoi(g_, c, QString::number(i), 20);
    MilieuCote(m);
  }

  QPainter& g_;
  const MiseEnPage& m_;
  std::vector<QRectF> occupe_;
  std::vector<QRectF> anneaux_;
  QTransform t_;
  bool tourne_;
  double axeImage_;
};

// The frame of each side: the outside scene as drawn, mirrored (the chuck on the right) for a
// cut towards the free end, turned over for a bore.
QTransform Repere(const std::string& profil) {
  QTransform t;
  if (profil == "B") t = QTransform(-1, 0, 0, 1, 486, 0);
  else if (profil == "I") t = QTransform(1, 0, 0, -1, 0, 352);  // y -> 352 - y
  return t;
}

constexpr double kBrutXQ = 446;

// A face scene drawn in the outside frame, turned a quarter: the scene's radius (downward into
// the part) runs along Z into the face, the scene's Z runs along the radius.
QTransform Quart() {
  // Scene (x, y): x from 20 to 446 along the surface, y from 96 (surface) down to 280 (axis).
  // Picture: the face at x' = 446, depth to the left; along the face from y' = 56 down to the
  // axis at y' = 300.
  const double k = (300 - 56) / (kBrutXQ - 20);
  return QTransform(0, k, -1.1, 0, 446 + 1.1 * 96, 56 - 20 * k);
}

// Outside shaft scene constants: the axis, the stock's top and face, the tool's start.
constexpr double kAxe = 280, kBrutY = 96, kBrutX = 446;
constexpr double kSurep = 9;

// Longitudinal turning: a cylinder turned down to a shoulder.
void Charioter(Scene& s, const std::string& v) {
  const double xE = 170, yF = 186;
  const bool gorge = s.Vis(6);
  s.Mors(4, 20, 80, kAxe);
  s.Brut({{xE, kBrutY}, {kBrutX, kBrutY}, {kBrutX, yF}, {xE, yF}});
  if (gorge)
    s.Matiere({{20, kBrutY}, {xE - 26, kBrutY}, {xE - 26, yF + 22}, {xE, yF + 22}, {xE, yF}, {kBrutX, yF},
               {kBrutX, kAxe}, {20, kAxe}});
  else
    s.Matiere({{20, kBrutY}, {xE, kBrutY}, {xE, yF}, {kBrutX, yF}, {kBrutX, kAxe}, {20, kAxe}});
  s.Axe(kAxe);
  const double fin = s.Vis(4) ? yF - kSurep : yF;
  const double bout = gorge ? xE - 14 : s.Vis(5) ? xE + kSurep : xE;
  const double pas = (fin - kBrutY) / 3;
  for (int k = 1; k <= 3; ++k) s.Passe(bout, kBrutY + k * pas, kBrutX + 12, kBrutY + k * pas);
  s.OutilTour(kBrutX + 12, kBrutY + pas);
  s.Cote(0, 250, kBrutY, 250, yF);
  s.Cote(1, kBrutX, kBrutY + pas, kBrutX + 12, kBrutY + pas);
  s.Cote(2, 420, kBrutY, 420, kBrutY + pas);
  if (v == "0") {
    s.Cote(3, 400, s.AxeScene(kAxe), 400, yF);
    s.Rappel(xE, kBrutY, xE, 74);
    s.Rappel(kBrutX, kBrutY, kBrutX, 74);
    s.Cote(7, xE, 78, kBrutX, 78);
  }
  s.Cote(4, 210, yF - kSurep, 210, yF);
  s.Cote(5, xE, 150, xE + kSurep, 150);
  if (gorge) s.Cote(6, xE, fin, xE - 14, fin);
}

// The profile of roughing and finishing: a face, two diameters and a shoulder; the part keeps
// the stock's diameter in the chuck.
const std::vector<QPointF> kProfil = {{416, kAxe}, {416, 186}, {300, 186}, {300, 150}, {170, 150}, {170, 124}, {60, 124}};

double FondProfil(double x, bool gorge) {
  if (gorge && x > 340 && x < 372) return 222;
  if (x > 416) return kAxe;
  if (x > 300) return 186;
  if (x > 170) return 150;
  if (x > 60) return 124;
  return kBrutY;
}

void Ebaucher(Scene& s, bool transverse, const std::string& v, bool finir) {
  const bool gorge = !v.empty();
  s.Mors(4, 20, 80, kAxe);
  if (finir) {
    // What roughing left: the allowances along the profile.
    std::vector<QPointF> bande = {{416 + kSurep, kAxe}, {416 + kSurep, 186 - kSurep}, {300 + kSurep, 186 - kSurep},
                                  {300 + kSurep, 150 - kSurep}, {170 + kSurep, 150 - kSurep},
                                  {170 + kSurep, 124 - kSurep}, {60, 124 - kSurep}};
    bande.insert(bande.end(), kProfil.rbegin(), kProfil.rend());
    s.Brut(bande);
  } else {
    s.Brut({{60, kBrutY}, {kBrutX, kBrutY}, {kBrutX, kAxe}, {60, kAxe}});
  }
  std::vector<QPointF> piece = {{20, kBrutY}, {60, kBrutY}};
  for (auto it = kProfil.rbegin(); it != kProfil.rend(); ++it) {
    if (gorge && it->x() == 300 && it->y() == 186) {
      piece.push_back(*it);
      piece.insert(piece.end(), {{340, 186}, {340, 222}, {372, 222}, {372, 186}});
      continue;
    }
    piece.push_back(*it);
  }
  piece.push_back({20, kAxe});
  s.Matiere(piece);
  s.Axe(kAxe);
  if (finir) {
    // The finishing path on the profile.
    // With its groove ("G1") the finishing path follows the groove; without, it passes over it.
    std::vector<QPointF> chemin = {{440, kAxe - 6}};
    for (const auto& p : kProfil) {
      chemin.push_back(p);
      if (v == "G1" && p == QPointF(416, 186)) chemin.insert(chemin.end(), {{372, 186}, {372, 222}, {340, 222}, {340, 186}});
    }
    chemin.front() = {416 + 24, kAxe - 6};
    chemin[1] = {416, kAxe - 6};
    chemin.push_back({60, 100});
    s.Chemin(chemin);
    s.OutilTour(440, kAxe - 6);
    s.Cote(0, 416, kAxe - 14, 440, kAxe - 14);
    s.Cote(1, 60, 124, 60, 100);
    s.Cote(4, 230, 150 - kSurep, 230, 150);
    s.Cote(5, 300, 170, 300 + kSurep, 170);
    return;
  }
  const double pas = 26;
  if (!transverse) {
    for (double y = kBrutY + pas; y < kAxe - 10; y += pas) {
      double x = 458;
      // Along the level towards the chuck until the profile (plus its allowance) rises above it.
      while (x > 60 && FondProfil(x - 1, gorge) - kSurep > y && !(gorge && y > 186 - kSurep && x < 372 + kSurep))
        x -= 1;
      if (x < 452) s.Passe(x, y, 458, y);
    }
    s.OutilTour(458, kBrutY + pas);
    s.Cote(2, 430, kBrutY, 430, kBrutY + pas);
  } else {
    for (double x = kBrutX - pas; x > 60 + kSurep; x -= pas) {
      const double y = std::min({FondProfil(x - kSurep, gorge), FondProfil(x, gorge), FondProfil(x + kSurep, gorge)}) - kSurep;
      s.Passe(x, 70, x, y);
    }
    s.OutilTour(kBrutX - pas, 70);
    s.Cote(2, kBrutX - pas, 110, kBrutX, 110);
  }
  if (gorge && s.Vis(3)) {
    s.Passe(342, 204, 370, 204);
    s.Cote(3, 356, 186, 356, 204);
  }
  s.Cote(0, 60, 124, 60, kBrutY);
  s.Cote(1, 416, 250, kBrutX, 250);
  s.Cote(4, 240, 150 - kSurep, 240, 150);
  s.Cote(5, 300, 170, 300 + kSurep, 170);
  s.Trait(60, 124, 44, 124, QPen(kOutil, 1.5, Qt::DashLine));
  s.Cote(6, 60, 134, 44, 134);
}

// Facing: the stock's face turned back to the part's face, down to the axis or to a diameter.
void Dresser(Scene& s, const std::string& v, bool rayon) {
  const double xF = 392, yH = 210;
  const bool diametre = s.Vis(4);
  s.Mors(4, 20, 80, kAxe);
  s.Brut({{xF, kBrutY}, {kBrutX, kBrutY}, {kBrutX, diametre ? yH : kAxe}, {xF, diametre ? yH : kAxe}});
  if (diametre)
    s.Matiere({{20, kBrutY}, {xF, kBrutY}, {xF, yH}, {kBrutX, yH}, {kBrutX, kAxe}, {20, kAxe}});
  else
    s.Matiere({{20, kBrutY}, {xF, kBrutY}, {xF, kAxe}, {20, kAxe}});
  s.Axe(kAxe);
  const double fond = diametre ? yH - kSurep : kAxe + (s.Vis(6) ? 14 : 0);
  const double face = s.Vis(5) ? xF + kSurep : xF;
  const double pas = (kBrutX - face) / 3;
  for (int k = 1; k <= 3; ++k) s.Passe(kBrutX - k * pas, 62, kBrutX - k * pas, fond);
  s.OutilTour(kBrutX - pas, 62);
  if (rayon) s.Cote(0, 468, s.AxeScene(kAxe), 468, 62);
  else s.Cote(0, 462, kBrutY, 462, 62);
  s.Rappel(xF, kBrutY, xF, 74);
  s.Rappel(kBrutX, kBrutY, kBrutX, 74);
  s.Cote(1, xF, 78, kBrutX, 78);
  s.Cote(2, kBrutX - pas, 130, kBrutX, 130);
  if (diametre) s.Cote(4, 430, yH - kSurep, 430, yH);
  s.Cote(5, xF, 160, xF + kSurep, 160);
  s.Cote(6, 404, kAxe, 404, kAxe + 14);
  (void)v;
}

// Parting off: a blade plunging through the bar to the axis and past it.
void Tronconner(Scene& s, bool rayon) {
  const double x = 300, w = 12;
  s.Mors(4, 20, 80, kAxe);
  s.Matiere({{20, kBrutY}, {x, kBrutY}, {x, kAxe}, {20, kAxe}});
  s.Matiere({{x + w, kBrutY}, {kBrutX, kBrutY}, {kBrutX, kAxe}, {x + w, kAxe}});
  s.Brut({{x + w, kBrutY}, {x + w + kSurep, kBrutY}, {x + w + kSurep, kAxe}, {x + w, kAxe}});
  s.Axe(kAxe);
  s.Passe(x + w / 2, 70, x + w / 2, kAxe + 14);
  s.Lame(x, 70, w);
  if (rayon) s.Cote(0, x - 14, s.AxeScene(kAxe), x - 14, 70);
  else s.Cote(0, x - 14, kBrutY, x - 14, 70);
  s.Cote(5, x + w, 200, x + w + kSurep, 200);
  s.Cote(6, x + w / 2 + 16, kAxe, x + w / 2 + 16, kAxe + 14);
}

// Bar stop: the bar pulled out of the chuck against the stop.
void Butee(Scene& s) {
  s.Mors(4, 30, 80, kAxe);
  s.Matiere({{30, 150}, {380, 150}, {380, kAxe}, {30, kAxe}});
  s.Axe(kAxe);
  s.Polygone({{404, 170}, {430, 170}, {430, 250}, {404, 250}}, QColor(110, 110, 120), QPen(Qt::black, 1));
  s.Trait(417, 170, 417, 100, QPen(kPasse, 1, Qt::DashLine));
  s.Cote(1, 380, 200, 404, 200);
  s.Cote(0, 440, 150, 440, 100);
  s.Rappel(380, 150, 446, 150);
}

// Pocketing: a recess plunged into the surface, one side square, the other along the plunge
// line; its fields are turned with the scene on a face.
void Pocher(Scene& s, bool face) {
  const int garde = face ? 1 : 0, fond = face ? 5 : 4, cote = face ? 4 : 5;
  const double x1 = 200, x2 = 360, y = 210;
  s.Mors(4, 20, 80, kAxe);
  s.Brut({{x1, kBrutY}, {x2 + 40, kBrutY}, {x2, y}, {x1, y}});
  s.Matiere({{20, kBrutY}, {x1, kBrutY}, {x1, y}, {x2, y}, {x2 + 40, kBrutY}, {kBrutX, kBrutY}, {kBrutX, kAxe}, {20, kAxe}});
  s.Axe(kAxe);
  for (double x = x1 + kSurep + 4; x < x2 - 10; x += 26) s.Passe(x, 70, x, y - kSurep);
  s.OutilTour(x1 + kSurep + 4, 70);
  s.Cote(garde, 440, kBrutY, 440, 70);
  s.Cote(2, x1 + kSurep + 4, 124, x1 + kSurep + 30, 124);
  s.Cote(fond, 260, y - kSurep, 260, y);
  s.Cote(cote, x1, 170, x1 + kSurep, 170);
  // The plunge line: its allowance across it, its angle from the radial direction.
  const double ux = 40 / std::hypot(40.0, y - kBrutY), uy = (y - kBrutY) / std::hypot(40.0, y - kBrutY);
  const QPointF mil((x2 + x2 + 40) / 2, (y + kBrutY) / 2);
  s.Cote(3, mil.x(), mil.y(), mil.x() - uy * kSurep, mil.y() + ux * kSurep);
  s.Rappel(x2 + 40, kBrutY, x2 + 40, 62);
  s.Angle(7, x2 + 40, kBrutY, 44, 270, 270 - std::atan2(40.0, y - kBrutY) * 180 / M_PI);
}

// Grooves: a single plunge (P), a roughed groove (D) or its finishing (F).
void Gorge(Scene& s, char sorte, bool face) {
  const int garde = face ? 1 : 0, fond = face ? 5 : 4, cote = face ? 4 : 5;
  const double w = sorte == 'P' ? 16 : 130, x1 = 220, x2 = x1 + w, y = 196;
  s.Mors(4, 20, 80, kAxe);
  if (sorte != 'P') s.Brut({{x1, kBrutY}, {x2, kBrutY}, {x2, y}, {x1, y}});
  s.Matiere({{20, kBrutY}, {x1, kBrutY}, {x1, y}, {x2, y}, {x2, kBrutY}, {kBrutX, kBrutY}, {kBrutX, kAxe}, {20, kAxe}});
  s.Axe(kAxe);
  if (sorte == 'P') {
    s.Lame(x1, 70, w);
    s.Passe(x1 + w / 2, 70, x1 + w / 2, y);
    s.Cote(garde, x2 + 24, kBrutY, x2 + 24, 70);
    return;
  }
  if (sorte == 'D') {
    for (double x = x1 + kSurep; x < x2 - kSurep - 4; x += 26) s.Passe(x + 8, 70, x + 8, y - kSurep);
    s.Lame(x1 + kSurep, 70, 16);
    s.Cote(2, x1 + kSurep + 8, 126, x1 + kSurep + 34, 126);
  } else {
    s.Chemin({{x1 + 8, 70}, {x1 + 8, y - 8}, {x2 - 8, y - 8}, {x2 - 8, 70}});
    s.Lame(x1, 70, 16);
  }
  s.Cote(garde, x2 + 24, kBrutY, x2 + 24, 70);
  s.Cote(fond, 300, y - kSurep, 300, y);
  s.Cote(cote, x1, 160, x1 + kSurep, 160);
}

// Threading: the thread's teeth along a diameter, its run-out cone or its groove, the tool at
// its start.
void Fileter(Scene& s, const std::string& v) {
  // Left of the detail picture, which the control shows at the right of the operation picture.
  const double y = 150, h = 14, x1 = 170, x2 = 330;
  s.Mors(4, 20, 80, kAxe);
  s.Matiere({{20, 110}, {120, 110}, {120, y}, {x2, y}, {x2, kAxe}, {20, kAxe}});
  s.Axe(kAxe);
  const bool cone = v == "0", gorge = v == "1";
  for (double x = x2; x > x1; x -= 12) {
    s.Trait(x, y, x - 6, y + h, QPen(Qt::black, 1));
    s.Trait(x - 6, y + h, x - 12, y, QPen(Qt::black, 1));
  }
  if (gorge) s.Polygone({{x1 - 26, y}, {x1, y}, {x1, y + h + 8}, {x1 - 26, y + h + 8}}, Qt::white, QPen(Qt::black, 1));
  if (cone) s.Trait(x1, y + h, x1 - 30, y, QPen(kOutil, 1.5, Qt::DashLine));
  s.Passe(x2 + 30, y + h / 2, x1, y + h / 2);
  s.Polygone({{x2 + 30, 116}, {x2 + 36, 104}, {x2 + 24, 104}}, kOutil, QPen(Qt::black, 1));
  // The radial clearance left of the tool, clear of the boxes' column and the detail picture.
  s.Rappel(x2 + 24, 116, 290, 116);
  s.Cote(0, 296, y, 296, 116);
  s.Cote(1, x2, 100, x2 + 30, 100);
  s.Cote(2, 260, y, 260, y + h);
  s.Rappel(x1, y, x1, 122);
  s.Rappel(x2, y, x2, 122);
  s.Cote(4, x1, 126, x2, 126);
  if (cone) s.Cote(5, x1 - 30, 136, x1, 136);
  if (gorge) s.Cote(6, x1, 136, x1 - 14, 136);
  s.Cote(3, 300, y + h - 4, 300, y + h);
}

// Holes, drawn along the axis from the face on the right (the scene is turned for a radial
// hole): centring, spot drilling, drilling and its cycles, chamfering, counterboring, tapping.
void Trou(Scene& s, int t, const std::string& v) {
  const double axe = 190, face = 400, r = 22;
  const char dernier = v.empty() ? '\0' : v.back();
  const bool percage = t >= 140 && t <= 149;
  const bool debouchant = (percage || t == 180) && ((percage && dernier == '0') || (t == 180 && v == "1"));
  const double fond = debouchant ? 60 : t == 104 || t == 105 || t == 150 ? face - 40 : 220;
  s.Mors(20, 60, 60, 104);
  s.Mors(20, 60, 276, 310);
  // The part about its axis, the hole cut out of it.
  s.Matiere({{60, 70}, {face, 70}, {face, 310}, {60, 310}});
  std::vector<QPointF> creux;
  if (t == 104 || t == 105) {
    creux = {{face + 1, axe - 30}, {face - 30, axe}, {face + 1, axe + 30}};
  } else if (t == 150) {
    creux = {{face + 1, axe - r - 12}, {face - 12, axe - r}, {fond, axe - r}, {fond, axe + r}, {face - 12, axe + r}, {face + 1, axe + r + 12}};
  } else if (t == 170) {
    creux = {{face + 1, axe - r - 16}, {face - 40, axe - r - 16}, {face - 40, axe - r}, {fond, axe - r}, {fond - 14, axe}, {fond, axe + r}, {face - 40, axe + r}, {face - 40, axe + r + 16}, {face + 1, axe + r + 16}};
  } else if (debouchant) {
    creux = {{face + 1, axe - r}, {fond - 1, axe - r}, {fond - 1, axe + r}, {face + 1, axe + r}};
  } else {
    creux = {{face + 1, axe - r}, {fond, axe - r}, {fond - 14, axe}, {fond, axe + r}, {face + 1, axe + r}};
  }
  s.Polygone(creux, Qt::white, QPen(Qt::black, 1.5));
  s.Axe(axe);
  if (t == 180) {
    const double fin = v == "0" ? fond + 40 : fond;
    for (double x = face; x > fin; x -= 10) {
      s.Trait(x, axe - r, x - 5, axe - r - 6, QPen(Qt::black, 1));
      s.Trait(x, axe + r, x - 5, axe + r + 6, QPen(Qt::black, 1));
    }
    s.Rappel(fin, axe - r, fin, 130);
    s.Rappel(face, axe - r, face, 130);
    s.Cote(4, fin, 134, face, 134);
    if (v == "0") {
      s.Rappel(fond, axe + r, fond, 250);
      s.Rappel(fin, axe + r, fin, 250);
      s.Cote(5, fond, 246, fin, 246);
    }
  }
  // The tool, its point clear of the face.
  const double pointe = face + 28;
  if (t == 104 || t == 105) s.Foret(pointe, axe, 16);
  else s.Foret(pointe, axe, r);
  s.Rappel(face, axe - r - 4, face, 128);
  s.Cote(1, face, 124, pointe, 124);
  if (t == 104) {
    s.Cote(3, face + 12, axe - 30, face + 12, axe + 30);
    // Above the axis: the tool's picture stands below it, right of the face.
    s.Cote(5, face - 30, axe - 36, face - 30 + kSurep, axe - 36);
  }
  if (t == 105) s.Cote(3, face + 12, axe - 30, face + 12, axe + 30);
  if (t == 150) s.Cote(3, face + 12, axe - r - 12, face + 12, axe + r + 12);
  if (percage) {
    const double bout = debouchant ? fond - 14 : fond + (s.Vis(5) ? 10 : 0);
    if (s.Vis(2) || s.Vis(3)) {
      for (double x = face - 50; x > bout + 20; x -= 50) s.Trait(x, axe - r + 3, x, axe + r - 3, QPen(kPasse, 1, Qt::DashLine));
      s.Cote(2, face, axe - 8, face - 50, axe - 8);
      const double derniere = face - 50 * std::floor((face - bout - 21) / 50);
      s.Cote(3, derniere, axe + 8, bout, axe + 8);
    }
    if (debouchant) s.Cote(6, fond, axe + 34, fond - 14, axe + 34);
    s.Rappel(bout, axe + r, bout, 262);
    s.Rappel(face, axe + r, face, 262);
    s.Cote(7, bout, 258, face, 258);
    s.Cote(5, fond, 150, fond + 10, 150);
  }
  if (t == 180 && v == "1") s.Cote(6, fond, axe + 34, fond - 14, axe + 34);
}

}  // namespace

QImage DessinTournage(const ImageTournage& im, const std::vector<QRectF>& occupe) {
  QImage img(641, 313, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  EtatDessin e = im.etat;
  if (e.NumOp == 0) e.NumOp = im.type, e.Profil = im.profil;
  const MiseEnPage m = MiseEnPageTournage(e);
  const std::string& p = e.Profil;
  const std::string& v = e.Variante;
  const int t = e.NumOp;
  const bool trou = t == 104 || t == 105 || (t >= 140 && t <= 149) || t == 150 || t == 170 || t == 180;
  // A groove on the face, or a single plunge whose clearance is axial.
  const bool quart = (p == "F" && (t == 112 || t == 113 || (t >= 120 && t <= 124))) || (t == 120 && p == "B") ||
                     (trou && p == "E");
  QTransform repere = Repere(p);
  if (quart && !trou) repere = Quart();
  if (trou && p == "E") {
    // A radial hole: the hole's axis turned upright, its face on the part's top.
    repere = QTransform(0, -0.62, 1, 0, 60, 96 + 400 * 0.62);
  }
  // A tapped hole on the face keeps left of the thread's detail picture.
  if (t == 180 && p == "F") repere = repere * QTransform::fromTranslate(-56, 0);
  Scene s(g, m, occupe, repere, quart, quart || (p == "I" && !trou) ? 300 : 0);
  const bool sansBrut = v == "0";
  switch (t) {
    case 100: Butee(s); break;
    case 101: Charioter(s, v); break;
    case 102: Dresser(s, v, sansBrut); break;
    case 103: Tronconner(s, sansBrut); break;
    case 110: Ebaucher(s, !e.premier && e.second, v, false); break;
    case 111: Ebaucher(s, false, v, true); break;
    case 112:
    case 113: Pocher(s, p == "F"); break;
    case 120: Gorge(s, 'P', p == "F" || p == "B"); break;
    case 121:
    case 122: Gorge(s, 'D', p == "F"); break;
    case 123:
    case 124: Gorge(s, 'F', p == "F"); break;
    case 130: Fileter(s, v); break;
    default:
      if (trou) Trou(s, t, v);
      break;
  }
  return img;
}

}  // namespace vek::dessins
