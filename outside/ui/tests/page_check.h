#pragma once
// Checks of a printout as a reader sees it: the PDF is rendered to PNG by poppler's pdftoppm and
// measured from its pixels. The text layer (pdftotext -bbox-layout) only says where to look;
// every size and every overlap is measured on the rendered ink.
#include <QImage>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

namespace pagecheck {

struct Mot {
  QString texte;
  QRectF boite;  // millimetres from the page's top-left corner, as the text layer places it
};

struct Ligne {
  QString texte;  // its words joined by blanks
  QRectF boite;
  std::vector<Mot> mots;
};

struct Page {
  QImage image;
  double pxParMm = 0;
  std::vector<Ligne> lignes;
};

// Renders every page of `pdf` at `dpi` into `dossier` and reads its lines. Empty, with the
// reason in `erreur`, when poppler is missing or the file cannot be read.
std::vector<Page> Rendre(const std::string& pdf, const std::string& dossier, double dpi, std::string& erreur);

// Box (mm) of the ink of the text inside `zoneMm`: the band of rows, unbroken by a white row,
// that holds the most dark pixels (a neighbour's ink reaching into the zone lies in another
// band). Rows or columns dark from one side of the zone to the other are a rule of the form,
// not ink. Null when the zone holds no ink.
QRectF Encre(const Page& page, const QRectF& zoneMm);

// Height (mm) of the ink of a word, looked for inside its text-layer box.
double HauteurEncre(const Page& page, const Mot& mot);

// Height (mm) of a capital of DejaVu Sans (1493 units of a 2048-unit em) at a size in points.
double HauteurCapitale(double points);

// True for a word of capitals and digits (DejaVu's digits are as tall as its capitals) that
// sits on the base line and stops at the capital height (no J or Q, no accent, no
// punctuation): its ink height is the capital height.
bool MotDeCapitales(const QString& mot);

// The pairs of lines of the page whose ink boxes overlap, as "first" / "second" texts.
std::vector<std::string> Chevauchements(const Page& page);

// Words of the page whose text is `texte`.
std::vector<Mot> Mots(const Page& page, const QString& texte);

}  // namespace pagecheck
