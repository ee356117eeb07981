// Draws the installed pictures of the tool dialog into the installation folder at build time:
// family and sub-family pictures (OUT_...), the generic dimension pictures of each layout kind
// (Dim..._F, _TE, _TI, _TN), the constant-speed picture and the roughness pictures.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const QColor kFond(255, 255, 255), kTrait(30, 30, 30), kOutil(120, 150, 190), kCote(200, 40, 40);

bool Ecrit(const QImage& img, const QString& chemin) {
  if (img.save(chemin, "JPG", 90)) return true;
  std::fprintf(stderr, "cannot write %s\n", chemin.toLocal8Bit().constData());
  return false;
}

// A tool seen from the side: a shank and a cutting part shaped by the family.
void Silhouette(QPainter& p, const QString& famille, const QRectF& r) {
  p.setPen(QPen(kTrait, 2));
  p.setBrush(kOutil);
  const double cx = r.center().x();
  if (famille == "TE" || famille == "TI" || famille == "BP") {
    // Turning holder with its insert at the tip.
    p.drawRect(QRectF(r.left(), r.center().y() - 12, r.width() * 0.7, 24));
    QPolygonF ins;
    const double x = r.left() + r.width() * 0.7;
    ins << QPointF(x, r.center().y() - 16) << QPointF(x + 30, r.center().y() + 4) << QPointF(x + 8, r.center().y() + 16)
        << QPointF(x, r.center().y() + 12);
    p.setBrush(QColor(220, 180, 60));
    p.drawPolygon(ins);
    return;
  }
  const double w = famille == "FP" ? r.width() * 0.5 : r.width() * 0.22;
  p.drawRect(QRectF(cx - r.width() * 0.11, r.top(), r.width() * 0.22, r.height() * 0.45));
  QPainterPath bas;
  const double y0 = r.top() + r.height() * 0.45;
  if (famille == "FO" || famille == "AL" || famille == "TA") {
    bas.moveTo(cx - w / 2, y0);
    bas.lineTo(cx + w / 2, y0);
    bas.lineTo(cx + w / 2, r.bottom() - 18);
    bas.lineTo(cx, r.bottom());
    bas.lineTo(cx - w / 2, r.bottom() - 18);
    bas.closeSubpath();
  } else {
    bas.addRect(QRectF(cx - w / 2, y0, w, r.bottom() - y0));
  }
  p.drawPath(bas);
  p.setPen(QPen(kTrait, 1));
  if (famille == "TA")
    for (double y = y0 + 6; y < r.bottom() - 18; y += 7) p.drawLine(QPointF(cx - w / 2, y), QPointF(cx + w / 2, y + 4));
  else if (famille != "FO")
    for (double x = cx - w / 2 + 6; x < cx + w / 2; x += 10) p.drawLine(QPointF(x, y0), QPointF(x + 5, r.bottom()));
}

QImage Image(int l, int h) {
  QImage img(l, h, QImage::Format_RGB32);
  img.fill(kFond);
  return img;
}

QImage DessinOutil(const QString& famille, const QString& legende) {
  QImage img = Image(160, 120);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Silhouette(p, famille, QRectF(30, 8, 100, 88));
  p.setPen(kTrait);
  p.setFont(QFont("Sans", 8));
  p.drawText(QRectF(0, 98, 160, 20), Qt::AlignCenter, legende);
  return img;
}

void Fleche(QPainter& p, QPointF a, QPointF b) {
  p.setPen(QPen(kCote, 1));
  p.drawLine(a, b);
  for (const auto& [o, d] : {std::pair{a, b}, std::pair{b, a}}) {
    const QPointF u = (d - o) / std::max(1.0, std::hypot(d.x() - o.x(), d.y() - o.y())) * 6;
    const QPointF n(-u.y() / 2, u.x() / 2);
    p.drawLine(o, o + u + n);
    p.drawLine(o, o + u - n);
  }
}

// The generic dimension picture of a layout kind, 300 x 200 pixels (4500 x 3000 twips on
// screen): the fields of the dialog sit over the blank places the dimension lines point to.
QImage DessinDimensions(const QString& genre, const QString& code) {
  QImage img = Image(300, 200);
  // 140 dpi: the printed tool sheet paints it at its own size, 54.4 x 36.3 mm, inside the
  // block's frame from 144.5 mm on.
  img.setDotsPerMeterX(5512);
  img.setDotsPerMeterY(5512);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (genre == "F") {
    const bool foret = code == "0";  // 50: drills
    Silhouette(p, foret ? "FO" : "FM", QRectF(110, 20, 80, 150));
    Fleche(p, QPointF(110, 176), QPointF(190, 176));               // diameter, under the tool
    Fleche(p, QPointF(96, 87), QPointF(96, 170));                  // useful length, left
    Fleche(p, QPointF(204, 20), QPointF(204, 170));                // length gauge, right
  } else {
    const bool interieur = genre == "TI";
    Silhouette(p, "TE", QRectF(60, interieur ? 40 : 70, 180, 80));
    Fleche(p, QPointF(240, 20), QPointF(240, 110));                // radial gauge
    Fleche(p, QPointF(60, 168), QPointF(240, 168));                // length gauge
    p.setPen(QPen(kTrait, 1, Qt::DashLine));
    p.drawLine(QPointF(10, 110), QPointF(290, 110));               // spindle axis side
  }
  p.setPen(kTrait);
  p.setFont(QFont("Sans", 7));
  p.drawText(QRectF(4, 186, 292, 12), Qt::AlignRight, genre + code);
  return img;
}

QImage DessinVcc() {
  QImage img = Image(64, 48);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kTrait, 2));
  p.drawEllipse(QPointF(32, 24), 18, 18);
  p.setFont(QFont("Sans", 9, QFont::Bold));
  p.drawText(QRectF(0, 0, 64, 48), Qt::AlignCenter, "Vc");
  return img;
}

// Theoretical roughness: a nose of radius r fed by f leaves cusps of height Rt.
QImage DessinRugosite(bool tournage) {
  QImage img = Image(200, 120);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kTrait, 2));
  QPainterPath s;
  s.moveTo(10, 70);
  for (int i = 0; i < 6; ++i) s.quadTo(10 + i * 30 + 15, 100, 10 + (i + 1) * 30, 70);
  p.drawPath(s);
  Fleche(p, QPointF(40, 60), QPointF(70, 60));    // feed f
  Fleche(p, QPointF(190, 70), QPointF(190, 92));  // Rt
  p.setPen(kTrait);
  p.setFont(QFont("Sans", 8));
  p.drawText(QRectF(40, 40, 40, 16), Qt::AlignCenter, tournage ? "f" : "fz");
  p.drawText(QRectF(150, 95, 50, 16), Qt::AlignCenter, "Rt");
  p.drawText(QRectF(0, 4, 200, 16), Qt::AlignCenter, tournage ? "Rt = f² / (8 r)" : "Rt = fz² / (8 r)");
  return img;
}

// A 32 x 32 button icon: the part's axis, the tool at the place its code names, and the code.
QImage DessinIcone(const QString& nom) {
  QImage img = Image(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kTrait, 1));
  if (nom.startsWith("POSIT_")) {
    const int code = nom.mid(6).toInt();
    const int u = code % 10;
    p.setPen(QPen(kTrait, 1, Qt::DashLine));
    p.drawLine(2, 24, 30, 24);
    p.setPen(QPen(kTrait, 1));
    p.setBrush(kOutil);
    const double x = (u == 1 || u == 6 || u == 9) ? 22 : 6, y = code / 10 == 1 || code / 10 == 3 ? 4 : 14;
    p.drawPolygon(QPolygonF{QPointF(x, y), QPointF(x + 6, y + 8), QPointF(x - 2, y + 8)});
    p.setFont(QFont("Sans", 6));
    p.drawText(QRectF(0, 24, 32, 8), Qt::AlignCenter, QString::number(code));
  } else if (nom.startsWith("ARRO_")) {
    p.setBrush(QColor(60, 120, 220));
    const int n = nom.mid(5).toInt();
    for (int i = 0; i < n; ++i) p.drawEllipse(QPointF(8 + i * 8, 18), 3, 5);
    if (n == 0) p.drawLine(6, 6, 26, 26);
  } else if (nom.startsWith("VCC_")) {
    p.setFont(QFont("Sans", 9, QFont::Bold));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, nom.endsWith("1") ? "Vc" : "N");
  } else {
    p.setBrush(kOutil);
    p.drawEllipse(QPointF(16, 14), 10, 10);
    p.setFont(QFont("Sans", 7, QFont::Bold));
    p.drawText(QRectF(0, 22, 32, 10), Qt::AlignCenter, nom.endsWith("AR") ? "AR" : "AV");
  }
  return img;
}

}  // namespace

bool DessinsBanque(const QString& dirInstall);  // DessinsBanque.cpp

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vekoutil_dessins <installation folder> <data folder>\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QString jpeg = QString::fromLocal8Bit(argv[1]) + "/VEKOutil/Jpeg";
  if (!QDir().mkpath(jpeg)) return 1;
  bool ok = true;
  for (const char* f : {"FM", "FP", "FO", "TA", "AL", "BA", "BP", "TE", "TI"})
    ok &= Ecrit(DessinOutil(f, f), jpeg + "/OUT_" + f + ".jpg");
  // One picture per code line of the tool-type list (code line then label).
  QFile lst(QString::fromLocal8Bit(argv[2]) + "/VEKOutil/Outil.lst");
  if (lst.open(QIODevice::ReadOnly)) {
    const QStringList lignes = QString::fromUtf8(lst.readAll()).split('\n');
    for (int i = 0; i + 1 < lignes.size();) {
      const QString code = lignes[i].trimmed();
      if (code == "***" || code.isEmpty()) {
        ++i;
        continue;
      }
      ok &= Ecrit(DessinOutil(code.left(2), lignes[i + 1].trimmed()), jpeg + "/OUT_" + code + ".jpg");
      i += 2;
    }
  }
  const std::vector<std::pair<QString, QString>> generiques = {
      {"F", ""}, {"F", "0"}, {"F", "5"}, {"F", "6"}, {"TE", "0"}, {"TE", "1"}, {"TN", "0"},
      {"TI", "5"}, {"TI", "6"}, {"TI", "7"}, {"TI", "8"}};
  for (const auto& [genre, code] : generiques)
    ok &= Ecrit(DessinDimensions(genre, code), jpeg + "/Dim" + code + "_" + genre + ".jpg");
  ok &= Ecrit(DessinVcc(), jpeg + "/vcc.jpg");
  ok &= Ecrit(DessinRugosite(false), jpeg + "/Rugo_F.jpg");
  ok &= Ecrit(DessinRugosite(true), jpeg + "/Rugo_T.jpg");
  // Button icons: positions, coolant, constant speed, turret.
  const QString icones = QString::fromLocal8Bit(argv[1]) + "/VEKOutil/Icones";
  if (!QDir().mkpath(icones)) return 1;
  QStringList noms = {"ARRO_0", "ARRO_1", "ARRO_2", "ARRO_3", "VCC_0", "VCC_1", "TOUREL_AR", "TOUREL_AV"};
  for (int c = 10; c <= 59; ++c) noms << QString("POSIT_%1").arg(c);
  for (const auto& n : noms) {
    const QString chemin = icones + "/" + n + ".png";
    if (!DessinIcone(n).save(chemin, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", chemin.toLocal8Bit().constData());
      ok = false;
    }
  }
  ok &= DessinsBanque(QString::fromLocal8Bit(argv[1]));
  return ok ? 0 : 1;
}
