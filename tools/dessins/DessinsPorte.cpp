// Draws the holder pictures of the tool dialog's tab PLUS ("Attache_" adapter attachment ".jpg",
// nine combinations) and the spindle and tool rotation icons into the installation folder:
// vekoutil_dessins_porte <installation folder>.
// The parts stand at the rows of their dimension boxes (diameters left, lengths right).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const QColor kFond(255, 255, 255), kTrait(30, 30, 30), kPiece(150, 170, 200), kOutil(120, 150, 190),
    kBroche(200, 200, 200), kCote(200, 40, 40);

// Rows in pixels (twips / 15): the first part at 176, 24 within a part, 32 between parts.
constexpr int kPremier = 176, kDansPartie = 24, kEntreParties = 32, kBas = 420, kAxe = 150;
constexpr int kGaucheBoites = 64, kDroiteBoites = 236;

void Repere(QPainter& p, double y, double gauche, double droite) {
  // Leaders from the diameter box to the part's left edge and from its right edge to the length box.
  p.setPen(QPen(kCote, 1, Qt::DotLine));
  p.drawLine(QPointF(kGaucheBoites, y), QPointF(gauche, y));
  p.drawLine(QPointF(droite, y), QPointF(kDroiteBoites, y));
}

// One part (attachment or adapter) of `genre` 1 cylindrical or 2 conical, upper element at `haut`.
void Partie(QPainter& p, int genre, int haut, double r1, double r2) {
  const double h1 = kDansPartie, h2 = kEntreParties;  // down to the next part's first row
  p.setPen(QPen(kTrait, 1.2));
  p.setBrush(kPiece);
  if (genre == 1) {
    p.drawRect(QRectF(kAxe - r1, haut, 2 * r1, h1));
    p.drawRect(QRectF(kAxe - r2, haut + h1, 2 * r2, h2));
  } else {
    p.drawPolygon(QPolygonF{QPointF(kAxe - r1, haut), QPointF(kAxe + r1, haut), QPointF(kAxe + r1 * 0.85, haut + h1),
                            QPointF(kAxe - r1 * 0.85, haut + h1)});
    p.drawPolygon(QPolygonF{QPointF(kAxe - r1 * 0.85, haut + h1), QPointF(kAxe + r1 * 0.85, haut + h1),
                            QPointF(kAxe + r2, haut + h1 + h2), QPointF(kAxe - r2, haut + h1 + h2)});
  }
  Repere(p, haut + 11, kAxe - r1, kAxe + r1);
  Repere(p, haut + kDansPartie + 11, kAxe - r2, kAxe + r2);
}

QImage DessinAttache(int adapt, int attache) {
  QImage img(300, 440, QImage::Format_RGB32);
  img.fill(kFond);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Spindle nose and the gauge line.
  p.setPen(QPen(kTrait, 1));
  p.setBrush(QBrush(kBroche, Qt::BDiagPattern));
  p.drawRect(QRectF(kAxe - 70, 100, 140, kPremier - 100));
  p.setPen(QPen(kTrait, 1, Qt::DashLine));
  p.drawLine(QPointF(20, kPremier), QPointF(280, kPremier));
  p.drawLine(QPointF(kAxe, 90), QPointF(kAxe, kBas + 6));
  p.setFont(QFont("Sans", 7));
  p.setPen(kTrait);
  p.drawText(QRectF(20, kPremier - 14, 60, 12), Qt::AlignLeft, "Jauge");
  p.drawText(QRectF(kAxe - 40, 104, 80, 12), Qt::AlignCenter, "Broche");
  int haut = kPremier;
  if (attache > 0) {
    Partie(p, attache, haut, 48, 34);
    haut += kDansPartie + kEntreParties;
  }
  if (adapt > 0) {
    Partie(p, adapt, haut, 30, 20);
    haut += kDansPartie + kEntreParties;
  }
  // Tool body: the shank then the cutting part down to the tip.
  p.setPen(QPen(kTrait, 1.2));
  p.setBrush(kOutil);
  p.drawRect(QRectF(kAxe - 14, haut, 28, (kBas - haut) * 0.45));
  const double debut = haut + (kBas - haut) * 0.45;
  p.drawRect(QRectF(kAxe - 12, debut, 24, kBas - debut));
  p.setPen(QPen(kTrait, 0.8));
  for (double y = debut + 6; y < kBas - 2; y += 10) p.drawLine(QPointF(kAxe - 12, y), QPointF(kAxe + 12, y + 6));
  Repere(p, haut + 11, kAxe - 14, kAxe + 14);
  // The gauge length: from the gauge line to the tip.
  p.setPen(QPen(kCote, 1));
  p.drawLine(QPointF(226, kPremier), QPointF(226, kBas));
  p.drawLine(QPointF(kAxe + 14, kBas), QPointF(232, kBas));
  for (double y : {double(kPremier), double(kBas)}) {
    const double s = y == kPremier ? 1 : -1;
    p.drawLine(QPointF(226, y), QPointF(223, y + 6 * s));
    p.drawLine(QPointF(226, y), QPointF(229, y + 6 * s));
  }
  return img;
}

// A 32 x 32 rotation icon: spindle (T) or tool (F), clockwise (H), stopped (A),
// counter-clockwise (T), or off while the other member turns (OFF).
QImage DessinSens(const QString& nom) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(kFond);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const bool broche = nom.startsWith("SROT_T_");
  const QString etat = nom.mid(7);
  p.setPen(QPen(kTrait, 1));
  p.setBrush(broche ? kBroche : kOutil);
  if (broche)
    p.drawRect(QRectF(10, 4, 12, 12));
  else
    p.drawPolygon(QPolygonF{QPointF(12, 4), QPointF(20, 4), QPointF(20, 14), QPointF(16, 18), QPointF(12, 14)});
  if (etat == "H" || etat == "T") {
    // An arc about the axis with its arrow head: clockwise seen from the spindle, or not.
    QPainterPath arc;
    arc.arcMoveTo(QRectF(4, 14, 24, 14), 200);
    arc.arcTo(QRectF(4, 14, 24, 14), 200, 140);
    p.setPen(QPen(QColor(20, 120, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    const QPointF fin = etat == "H" ? QPointF(27, 22) : QPointF(5, 22);
    const double s = etat == "H" ? -1 : 1;
    p.drawLine(fin, fin + QPointF(s * 5, -3));
    p.drawLine(fin, fin + QPointF(s * 5, 3));
  } else if (etat == "A") {
    p.setPen(QPen(kCote, 2));
    p.drawLine(QPointF(8, 24), QPointF(24, 24));
  } else {
    p.setPen(QPen(kCote, 2));
    p.drawLine(QPointF(6, 4), QPointF(26, 28));
    p.drawLine(QPointF(26, 4), QPointF(6, 28));
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vekoutil_dessins_porte <installation folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QString jpeg = QString::fromLocal8Bit(argv[1]) + "/VEKOutil/Jpeg";
  const QString icones = QString::fromLocal8Bit(argv[1]) + "/VEKOutil/Icones";
  if (!QDir().mkpath(jpeg) || !QDir().mkpath(icones)) return 1;
  bool ok = true;
  for (int a = 0; a <= 2; ++a)
    for (int b = 0; b <= 2; ++b) {
      const QString chemin = jpeg + QString("/Attache_%1%2.jpg").arg(a).arg(b);
      const QString tmp = chemin + ".tmp.jpg";
      const bool ecrit = DessinAttache(a, b).save(tmp, "JPG", 92);
      QFile::remove(chemin);
      ok &= ecrit && QFile::rename(tmp, chemin);
    }
  for (const char* m : {"T", "F"})
    for (const char* e : {"H", "A", "T", "OFF"}) {
      const QString chemin = icones + "/SROT_" + m + "_" + e + ".png";
      ok &= DessinSens(QString("SROT_") + m + "_" + e).save(chemin, "PNG");
    }
  if (!ok) std::fprintf(stderr, "cannot write the holder pictures\n");
  return ok ? 0 : 1;
}
