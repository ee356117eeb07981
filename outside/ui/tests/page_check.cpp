#include "page_check.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace pagecheck {

namespace {

constexpr double kMmParPoint = 25.4 / 72.0;
// A pixel is ink when darker than mid grey: antialiased edges count half way.
constexpr int kSeuilEncre = 128;
// Ink measured a little beyond the text-layer box: antialiasing and overshoot of round letters.
constexpr double kMargeMm = 0.3;

bool Lance(const QString& programme, const QStringList& args, std::string& erreur) {
  QProcess p;
  p.start(programme, args);
  if (!p.waitForStarted(10000)) {
    erreur = programme.toStdString() + " cannot start (Debian package poppler-utils)";
    return false;
  }
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    erreur = programme.toStdString() + " failed: " + p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

QRectF BoitePoints(const QXmlStreamAttributes& a) {
  const double x0 = a.value("xMin").toDouble(), y0 = a.value("yMin").toDouble();
  const double x1 = a.value("xMax").toDouble(), y1 = a.value("yMax").toDouble();
  return QRectF(QPointF(x0 * kMmParPoint, y0 * kMmParPoint), QPointF(x1 * kMmParPoint, y1 * kMmParPoint));
}

std::vector<std::vector<Ligne>> LitCouche(const QString& xhtml) {
  std::vector<std::vector<Ligne>> pages;
  QFile f(xhtml);
  if (!f.open(QIODevice::ReadOnly)) return pages;
  QXmlStreamReader r(&f);
  Ligne* ligne = nullptr;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    if (r.name() == QLatin1String("page")) {
      pages.emplace_back();
    } else if (r.name() == QLatin1String("line") && !pages.empty()) {
      pages.back().push_back(Ligne{QString(), BoitePoints(r.attributes()), {}});
      ligne = &pages.back().back();
    } else if (r.name() == QLatin1String("word") && ligne) {
      Mot m{QString(), BoitePoints(r.attributes())};
      m.texte = r.readElementText();
      if (!ligne->texte.isEmpty()) ligne->texte += ' ';
      ligne->texte += m.texte;
      ligne->mots.push_back(m);
    }
  }
  return pages;
}

}  // namespace

std::vector<Page> Rendre(const std::string& pdf, const std::string& dossier, double dpi, std::string& erreur) {
  std::vector<Page> pages;
  const QString d = QString::fromStdString(dossier);
  QDir().mkpath(d);
  const QString racine = d + "/page";
  if (!Lance("pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf), racine}, erreur)) return pages;
  const QString xhtml = d + "/couche.html";
  if (!Lance("pdftotext", {"-bbox-layout", QString::fromStdString(pdf), xhtml}, erreur)) return pages;
  auto couche = LitCouche(xhtml);
  // pdftoppm numbers its pages with as many digits as the last page needs.
  const QStringList pngs = QDir(d).entryList({"page-*.png"}, QDir::Files, QDir::Name);
  if (pngs.size() != static_cast<int>(couche.size())) {
    erreur = "rendered pages and text-layer pages differ in number";
    return pages;
  }
  for (int i = 0; i < pngs.size(); ++i) {
    Page p;
    p.image = QImage(d + "/" + pngs[i]).convertToFormat(QImage::Format_Grayscale8);
    p.pxParMm = dpi / 25.4;
    p.lignes = std::move(couche[i]);
    pages.push_back(std::move(p));
  }
  return pages;
}

QRectF Encre(const Page& page, const QRectF& zoneMm) {
  const QImage& img = page.image;
  const int x0 = std::max(0, static_cast<int>(std::floor(zoneMm.left() * page.pxParMm)));
  const int y0 = std::max(0, static_cast<int>(std::floor(zoneMm.top() * page.pxParMm)));
  const int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(zoneMm.right() * page.pxParMm)));
  const int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(zoneMm.bottom() * page.pxParMm)));
  if (x1 < x0 || y1 < y0) return {};
  auto sombre = [&](int x, int y) { return img.constScanLine(y)[x] < kSeuilEncre; };
  std::vector<char> regle_ligne(y1 - y0 + 1, 0), regle_colonne(x1 - x0 + 1, 0);
  for (int y = y0; y <= y1; ++y) {
    bool plein = true;
    for (int x = x0; x <= x1 && plein; ++x) plein = sombre(x, y);
    regle_ligne[y - y0] = plein;
  }
  for (int x = x0; x <= x1; ++x) {
    bool plein = true;
    for (int y = y0; y <= y1 && plein; ++y) plein = sombre(x, y);
    regle_colonne[x - x0] = plein;
  }
  auto encre = [&](int x, int y) { return !regle_ligne[y - y0] && !regle_colonne[x - x0] && sombre(x, y); };
  // The text's own ink is the band of rows, unbroken by a white row, that holds the most ink:
  // a neighbour's ascenders or descenders reaching into the zone are a band apart.
  int meilleur = 0, debut = -1, fin = -1;
  for (int y = y0; y <= y1;) {
    int n = 0, a = y;
    for (; y <= y1; ++y) {
      int r = 0;
      for (int x = x0; x <= x1; ++x) r += encre(x, y);
      if (r == 0) break;
      n += r;
    }
    if (n > meilleur) meilleur = n, debut = a, fin = y - 1;
    ++y;
  }
  if (meilleur == 0) return {};
  int gx = x1 + 1, dx = x0 - 1;
  for (int y = debut; y <= fin; ++y)
    for (int x = x0; x <= x1; ++x)
      if (encre(x, y)) gx = std::min(gx, x), dx = std::max(dx, x);
  return QRectF(gx / page.pxParMm, debut / page.pxParMm, (dx - gx + 1) / page.pxParMm, (fin - debut + 1) / page.pxParMm);
}

double HauteurEncre(const Page& page, const Mot& mot) {
  return Encre(page, mot.boite.adjusted(-kMargeMm, -kMargeMm, kMargeMm, kMargeMm)).height();
}

double HauteurCapitale(double points) { return points * kMmParPoint * 1493.0 / 2048.0; }

bool MotDeCapitales(const QString& mot) {
  for (QChar c : mot)
    if (!((c >= 'A' && c <= 'Z' && c != 'J' && c != 'Q') || (c >= '0' && c <= '9'))) return false;
  return !mot.isEmpty();
}

std::vector<std::string> Chevauchements(const Page& page) {
  std::vector<QRectF> encres;
  for (const auto& l : page.lignes) encres.push_back(Encre(page, l.boite.adjusted(-kMargeMm, -kMargeMm, kMargeMm, kMargeMm)));
  // One pixel of antialiasing may touch between neighbours: only a deeper overlap counts.
  const double tolerance = 1.0 / page.pxParMm;
  std::vector<std::string> faits;
  for (size_t i = 0; i < encres.size(); ++i) {
    for (size_t j = i + 1; j < encres.size(); ++j) {
      if (encres[i].isNull() || encres[j].isNull()) continue;
      const QRectF a = encres[i].adjusted(tolerance, tolerance, -tolerance, -tolerance);
      if (a.intersects(encres[j].adjusted(tolerance, tolerance, -tolerance, -tolerance)))
        faits.push_back("\"" + page.lignes[i].texte.toStdString() + "\" / \"" + page.lignes[j].texte.toStdString() + "\"");
    }
  }
  return faits;
}

std::vector<Mot> Mots(const Page& page, const QString& texte) {
  std::vector<Mot> r;
  for (const auto& l : page.lignes)
    for (const auto& m : l.mots)
      if (m.texte == texte) r.push_back(m);
  return r;
}

}  // namespace pagecheck
