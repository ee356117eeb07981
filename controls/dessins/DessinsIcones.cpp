// Draws the library's 32 x 32 icons and bitmaps as PNG files, one per name, into the folder
// given (controls/icones, committed and compiled into the library as Qt resources).
// Usage: vekroza_icones <output folder>
// Each picture carries its family's colour and a pictogram of what it switches (a move, a hole
// cycle, a sweep, a direction of cut), never a word: the button's tooltip names it.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <vector>
#include <string>

#include "controls/Icones.h"

namespace {

bool Fin(const std::string& s, const char* f) {
  // The sizes are compared first: with a key shorter than the suffix, the unsigned subtraction
  // would wrap round.
  const std::string t(f);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}


// Searching backwards from position 0 can only match at the start, so the rest of the key is not
// scanned.
bool Debut(const std::string& s, const char* d) { return s.rfind(d, 0) == 0; }

// The key without its state ("_ON", "_OFF").
std::string Coeur(const std::string& key, bool etat) {
  if (!etat) return key;
  // Cuts at the last underscore, so "SURF_1_ON" becomes "SURF_1". The flag must be true only when
  // a state is present, otherwise the "_1" itself would be lost.
  return key.substr(0, key.rfind('_'));
}

void Fleche(QPainter& g, QPointF a, QPointF b) {
  g.drawLine(a, b);
  // The line runs back from the tip b towards a; shortened to 5 and turned 30 degrees each way, it
  // gives the two strokes of the head.
  QLineF l(b, a);
  l.setLength(5);
  QLineF g1 = l, g2 = l;
  g1.setAngle(l.angle() + 30);
  g2.setAngle(l.angle() - 30);
  g.drawLine(g1);
  g.drawLine(g2);
}

// A path of arrows through the points.
void Trajet(QPainter& g, std::initializer_list<QPointF> pts) {
  std::vector<QPointF> v(pts);
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    // Only the last segment gets a head: with three points, the first pass draws a plain line and
    // the second an arrow. Fewer than two points draw nothing.
    if (i + 2 < v.size()) g.drawLine(v[i], v[i + 1]);
    else Fleche(g, v[i], v[i + 1]);
  }
}

// Small dots counting a variant (1 to 6) in the lower right corner.
void Points(QPainter& g, int n) {
  g.save();
  g.setBrush(g.pen().color());
  // Rows of three, filled from right to left and then upwards: n = 5 puts dots at x 27, 23 and 19
  // on the bottom row, then at 27 and 23 four units higher.
  for (int i = 0; i < n; ++i) g.drawEllipse(QPointF(27 - 4 * (i % 3), 27 - 4 * (i / 3)), 1.2, 1.2);
  g.restore();
}

// A hole in a block, the tool above it.
void Trou(QPainter& g, double largeur = 8) {
  g.save();
  g.setBrush(QColor(200, 200, 210));
  g.drawRect(QRectF(4, 16, 24, 12));
  g.setBrush(Qt::white);
  // Centred on x = 16 and 9 deep in a block of 12, so the hole stays blind; the default width
  // spans 12 to 20.
  g.drawRect(QRectF(16 - largeur / 2, 16, largeur, 9));
  g.restore();
}

// Takes the key without its state and runs through the families in turn; the first match draws and
// returns. A key that no early test recognises falls through to the turning sections at the end.
// Coordinates are those of a 32 x 32 icon with y growing downwards, so a small y is high above the
// part.
void Pictogramme(QPainter& g, const std::string& k, bool on) {
  g.setPen(QPen(on ? QColor(0, 90, 0) : Qt::black, 1.5));
  g.setBrush(Qt::NoBrush);
  const double sol = 24;  // the part's top
  if (k == "APPRO_ZSECU") { g.drawLine(QPointF(3, sol), QPointF(29, sol)); Trajet(g, {{6, 20}, {6, 5}, {26, 5}, {26, 20}}); return; }
  if (k == "APPRO_XY_Z") { g.drawLine(QPointF(3, sol), QPointF(29, sol)); Trajet(g, {{5, 8}, {25, 8}, {25, 21}}); return; }
  if (k == "APPRO_Z_XY") { g.drawLine(QPointF(3, sol), QPointF(29, sol)); Trajet(g, {{5, 5}, {5, 19}, {26, 19}}); return; }
  if (k == "APPRO_XYZ") { g.drawLine(QPointF(3, sol), QPointF(29, sol)); Trajet(g, {{5, 5}, {25, 20}}); return; }
  if (k == "DEG_ZSECU") { g.drawLine(QPointF(3, sol), QPointF(29, sol)); g.drawLine(QPointF(3, 5), QPointF(29, 5)); Trajet(g, {{16, 21}, {16, 8}}); return; }
  if (Debut(k, "EXTBRUT")) {
    g.drawRect(QRectF(6, 12, 14, 14));
    // Set after the solid part is drawn, and kept for the variants' circle and line below.
    g.setPen(QPen(g.pen().color(), 1, Qt::DashLine));
    g.drawRect(QRectF(3, 6, 24, 22));
    if (k == "EXTBRUT_TROU") g.drawEllipse(QRectF(10, 16, 6, 6));
    if (k == "EXTBRUT_SURF") g.drawLine(QPointF(3, 9), QPointF(27, 9));
    return;
  }
  if (k == "AVALANT" || k == "OPPOSITION") {
    g.drawEllipse(QRectF(8, 6, 16, 16));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
    // runs from 30 to 150 degrees over the top, and the arrowhead that follows sits at its left
    // end.
    g.drawArc(QRectF(4, 2, 24, 24), 30 * 16, 120 * 16);
    Fleche(g, QPointF(9, 5), QPointF(6, 9));
    if (k == "AVALANT") Fleche(g, QPointF(20, 28), QPointF(6, 28));
    else Fleche(g, QPointF(12, 28), QPointF(26, 28));
    return;
  }
  if (Debut(k, "SURF_")) {
    const int n = k.back() - '0';
    if (n == 1) for (int y = 7; y <= 25; y += 6) Fleche(g, QPointF(5, y), QPointF(27, y));
    if (n == 2) Trajet(g, {{5, 7}, {27, 7}, {27, 13}, {5, 13}, {5, 19}, {27, 19}, {27, 25}, {5, 25}});
    if (n == 3) Trajet(g, {{5, 26}, {5, 6}, {27, 6}, {27, 26}, {10, 26}, {10, 11}, {22, 11}, {22, 21}, {15, 21}});
    return;
  }
  if (Debut(k, "TROU_") && k.size() >= 7) {
    // The length test above makes both indexes valid. In "TROU_72" f is 7, which widens the hole
    // to 12, and b is 2, which gives three dots.
    const int f = k[5] - '0', b = k[6] - '0';
    Trou(g, f == 7 ? 12 : 8);
    if (f == 5) { g.drawLine(QPointF(10, 16), QPointF(16, 22)); g.drawLine(QPointF(22, 16), QPointF(16, 22)); }
    if (f == 8) for (double y = 17; y < 25; y += 3) g.drawLine(QPointF(12, y), QPointF(20, y + 1.5));
    // The tool: a drill's point, a tap's threads, a cutter's flat end.
    QPainterPath o;
    o.moveTo(13, 2);
    o.lineTo(19, 2);
    o.lineTo(19, 11);
    // Families 3, 4 and 5 end in a point at (16, 14); the others get a flat end, both corners
    // being added by the comma expression in the else branch.
    if (f == 3 || f == 4 || f == 5) o.lineTo(16, 14); else o.lineTo(19, 14), o.lineTo(13, 14);
    o.lineTo(13, 11);
    o.closeSubpath();
    g.drawPath(o);
    Points(g, b + 1);
    return;
  }
  if (Debut(k, "ARRO_")) {
    const int n = k.back() - '0';
    // At least one drop is drawn, so that variant 0 has something for the stroke below to cross
    // out.
    for (int i = 0; i < std::max(n, 1); ++i) {
      QPainterPath d;
      const double x = 8 + 8 * i;
      d.moveTo(x, 8);
      d.cubicTo(x - 4, 16, x - 3, 20, x, 20);
      d.cubicTo(x + 3, 20, x + 4, 16, x, 8);
      g.drawPath(d);
    }
    if (n == 0) g.drawLine(QPointF(4, 24), QPointF(20, 6));
    return;
  }
  if (Debut(k, "SROT")) {
    g.drawEllipse(QRectF(11, 9, 10, 10));
    const char sens = k.back();
    g.drawArc(QRectF(5, 3, 22, 22), 20 * 16, 140 * 16);
    if (sens == 'A') Fleche(g, QPointF(9, 6), QPointF(6, 10));
    else if (sens == 'H') Fleche(g, QPointF(23, 6), QPointF(26, 10));
    else if (sens == 'T') { Fleche(g, QPointF(9, 6), QPointF(6, 10)); Fleche(g, QPointF(23, 6), QPointF(26, 10)); }
    else g.drawLine(QPointF(5, 27), QPointF(27, 3));
    // Tested apart from the last letter, so the axis line can accompany any of the direction marks
    // above.
    if (k[5] == 'T') g.drawLine(QPointF(3, 28), QPointF(29, 28));  // turning: the spindle's axis
    return;
  }
  if (Debut(k, "FILET_")) {
    QPainterPath p;
    p.moveTo(3, 20);
    const char t = k.back();
    // Each tooth is 8 wide and starts where the former one ended, at y = 20, so the profile is one
    // unbroken path.
    for (double x = 3; x < 28; x += 8) {
      if (t == 'T') p.lineTo(x + 2, 10), p.lineTo(x + 4, 10), p.lineTo(x + 6, 20), p.lineTo(x + 8, 20);
      else if (t == 'R') p.quadTo(x + 4, 4, x + 8, 20);
      else p.lineTo(x + 4, t == 'G' ? 11 : 9), p.lineTo(x + 8, 20);
    }
    g.drawPath(p);
    return;
  }
  // Turning: the lathe's axis below, a block of the part, moves as arrows.
  if (Debut(k, "T_APPRO_")) {
    g.drawRect(QRectF(3, 18, 12, 10));
    const int n = k.back() - '0';
    if (n == 0) Trajet(g, {{27, 5}, {18, 5}, {18, 15}});
    if (n == 1) Trajet(g, {{27, 5}, {27, 15}, {18, 15}});
    if (n == 2) Trajet(g, {{27, 5}, {18, 15}});
    if (n == 3) Trajet(g, {{27, 14}, {27, 4}, {18, 4}, {18, 15}});
    return;
  }
  if (Debut(k, "T_DEG_")) {
    g.drawRect(QRectF(3, 18, 12, 10));
    const int n = k.back() - '0';
    const bool interieur = k[6] == 'I';
    // The last digit picks the exit: 0 goes straight up, 1 and 3 go straight out along the axis,
    // and the rest go up first and then out.
    if (n == 0) Trajet(g, {{18, 15}, {18, 4}});
    else if (n == 1 || n == 3) Trajet(g, {{18, 15}, {28, 15}});
    else Trajet(g, {{18, 15}, {18, 5}, {28, 5}});
    if (interieur) g.drawLine(QPointF(3, 23), QPointF(15, 23));
    return;
  }
  if (Debut(k, "T_SENS_")) {
    // The code: moves along X (up or down) and Z (right or left), "O" an arc's quadrant.
    const std::string c = k.substr(7);
    // The pen position for the whole chain: each straight move starts where the last one ended.
    QPointF p(6, 16);
    g.drawRect(QRectF(12, 12, 8, 8));
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
      // A '2' is stepped over so that the pair begins after it. With "2XPZM" the first pair read
      // is "XP", which goes from (6, 16) to (6, 7), then "ZM" follows.
      if (c[i] == '2') { ++i; }
      // Skipping the '2' may leave a single character, too short for a pair.
      if (i + 1 >= c.size()) break;
      const std::string m = c.substr(i, 2);
      QPointF q = p;
      if (m == "XP") q += QPointF(0, -9);
      else if (m == "XM") q += QPointF(0, 9);
      else if (m == "ZP") q += QPointF(9, 0);
      else if (m == "ZM") q += QPointF(-9, 0);
      else if (m[0] == 'O') {
        const int quart = m[1] - '0';
        // Quadrant 1 covers 0 to 90 degrees, quadrant 3 covers 180 to 270. The arc is drawn round
        // the block and leaves the pen position alone.
        g.drawArc(QRectF(10, 10, 12, 12), (quart - 1) * 90 * 16, 90 * 16);
        continue;
      }
      // Keeps the chain inside the frame: "ZM" from x = 6 would reach -3 and is held at 3, and the
      // next move starts from there.
      q.setX(std::clamp(q.x(), 3.0, 29.0));
      q.setY(std::clamp(q.y(), 3.0, 29.0));
      Fleche(g, p, q);
      p = q;
    }
    return;
  }
  // The other turning operations: their section's shape and a mark of the variant.
  g.drawLine(QPointF(2, 29), QPointF(30, 29));
  // The grey fill is for the section only; the restore below lets the tool and the marks be drawn
  // as outlines again.
  g.save();
  g.setBrush(QColor(200, 200, 210));
  if (Debut(k, "T_GORGE")) g.drawPath([] { QPainterPath p; p.moveTo(3, 6); p.lineTo(12, 6); p.lineTo(12, 14); p.lineTo(20, 14); p.lineTo(20, 6); p.lineTo(29, 6); p.lineTo(29, 28); p.lineTo(3, 28); p.closeSubpath(); return p; }());
  else if (Debut(k, "T_POCHE")) g.drawPath([] { QPainterPath p; p.moveTo(3, 6); p.lineTo(29, 6); p.lineTo(29, 28); p.lineTo(20, 28); p.lineTo(20, 18); p.lineTo(12, 18); p.lineTo(12, 28); p.lineTo(3, 28); p.closeSubpath(); return p; }());
  else if (Debut(k, "T_TRONCONNER")) { g.drawRect(QRectF(3, 8, 11, 20)); g.drawRect(QRectF(18, 8, 11, 20)); }
  else g.drawRect(QRectF(3, 8, 22, 20));
  g.restore();
  if (Debut(k, "T_PERCER") || Debut(k, "T_TARAUDER")) {
    g.drawRect(QRectF(20, 15, 10, 5));
    Fleche(g, QPointF(30, 12), QPointF(22, 12));
    if (Debut(k, "T_TARAUDER")) for (double x = 21; x < 30; x += 3) g.drawLine(QPointF(x, 15), QPointF(x + 1.5, 20));
    // Prolongs the tool's axis through the section: the tool spans y 15 to 20, so its middle is
    // 17.5.
    if (k.back() == 'D') g.drawLine(QPointF(3, 17.5), QPointF(20, 17.5));
  }
  if (Debut(k, "T_DRESSER")) Fleche(g, QPointF(27, 3), QPointF(27, 27));
  const char v = k.back();
  // A digit gives one dot more than its value, so variant 0 is still marked; otherwise 'B' gives
  // one dot and any other ending two. The cast is needed because isdigit is undefined for negative
  // char values.
  Points(g, std::isdigit(static_cast<unsigned char>(v)) ? (v - '0') + 1 : (v == 'B' ? 1 : 2));
}

QImage Dessine(const std::string& key) {
  QImage img(32, 32, QImage::Format_ARGB32);
  const size_t stem = key.find('_');
  // Everything before the first underscore, so all the "T_" keys share one hue. A key without an
  // underscore is its own family.
  const std::string famille = key.substr(0, stem);
  const unsigned h = static_cast<unsigned>(std::hash<std::string>{}(famille));
  const bool on = Fin(key, "_ON");
  const bool off = Fin(key, "_OFF");
  // The state changes only the saturation: 150 when on, 40 when off and 90 for a key without
  // state, so the buttons of a family keep the same hue.
  img.fill(QColor::fromHsv(static_cast<int>(h % 360), on ? 150 : (off ? 40 : 90), 245));
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(on ? QColor(0, 120, 0) : Qt::darkGray, on ? 2 : 1));
  g.drawRect(QRectF(0.5, 0.5, 31, 31));
  // A pictogram of what the button switches, without words: the tooltip names it.
  // Drawn a little inside the icon, clear of its frame.
  g.translate(16, 16);
  // Between the two translations this shrinks about the centre (16, 16): x = 3 lands near 5.3 and
  // x = 29 near 26.7.
  g.scale(0.82, 0.82);
  g.translate(-16, -16);
  Pictogramme(g, Coeur(key, on || off), on);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vekroza_icones <output folder>\n");
    return 2;
  }
  // Has to come before the application object, which picks its platform when constructed. The
  // final 0 leaves a value already set in the environment untouched.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(dir)) return 1;
  bool ok = true;
  for (const auto& nom : vek::NomsIconesListe()) {
    const QString path = dir + "/" + QString::fromStdString(nom) + ".png";
    // A failed write is reported and the loop goes on, so one run names every icon that could not
    // be saved; the exit code is then 1.
    if (!Dessine(nom).save(path, "PNG")) {
      std::fprintf(stderr, "vekroza_icones: cannot write %s\n", path.toLocal8Bit().constData());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
