// Rendering of drawing sheets: SVG text, QImage and QPdfWriter.
#include "cad/render/sheet_render.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <charconv>
#include <cmath>

#include "cad/cad.h"

namespace cadrender {

namespace {

// A number with 3 decimals, a point as separator whatever the locale, no "-0".
std::string Num(double v) {
  if (std::abs(v) < 0.0005) v = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s(buf, r.ptr);
  // Trailing zeros off: "12.500" -> "12.5", "3.000" -> "3".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Hex(long colour) {
  static const char* d = "0123456789abcdef";
  const int rgb[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF)};
  std::string s = "#";
  for (int c : rgb) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

QColor Colour(long colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

std::string Escape(const std::string& t) {
  std::string s;
  for (char c : t) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

cad::DrDisplay Display(const cad::DrawingDoc& doc, int sheet) { return doc.SheetDisplay(sheet); }

}  // namespace

std::string SheetSvg(const cad::DrawingDoc& doc, int sheet) {
  const cad::DrDisplay d = Display(doc, sheet);
  const double w = d.width * 1000, h = d.height * 1000;
  auto X = [&](double x) { return Num(x * 1000); };
  auto Y = [&](double y) { return Num(h - y * 1000); };
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w) + "mm\" height=\"" + Num(h) +
       "mm\" viewBox=\"0 0 " + Num(w) + " " + Num(h) + "\">\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" fill=\"#ffffff\"/>\n";
  for (const auto& l : d.lines) {
    if (l.pts.size() < 4) continue;
    s += "<polyline points=\"";
    for (size_t i = 0; i + 1 < l.pts.size(); i += 2) {
      if (i) s += ' ';
      s += X(l.pts[i]) + "," + Y(l.pts[i + 1]);
    }
    s += "\" fill=\"none\" stroke=\"" + Hex(l.colour) + "\" stroke-width=\"" + Num(cad::PenWidthMm(l.width)) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  }
  for (const auto& t : d.texts) {
    if (t.text.empty()) continue;
    const std::string x = X(t.x), y = Y(t.y);
    s += "<text x=\"" + x + "\" y=\"" + y + "\" font-family=\"" + Escape(t.font) + "\" font-size=\"" +
         Num(t.height * 1000) + "\"" + (t.bold ? " font-weight=\"bold\"" : "") + " textLength=\"" +
         Num(t.width * 1000) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + Hex(t.colour) + "\"";
    if (std::abs(t.angle) > 1e-12) s += " transform=\"rotate(" + Num(-t.angle * 180 / M_PI) + " " + x + " " + y + ")\"";
    s += ">" + Escape(t.text) + "</text>\n";
  }
  s += "</svg>\n";
  return s;
}

void PaintSheet(QPainter& p, const cad::DrDisplay& d, double scale) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const double H = d.height;
  auto pt = [&](double x, double y) { return QPointF(x * scale, (H - y) * scale); };
  for (const auto& l : d.lines) {
    if (l.pts.size() < 4) continue;
    QPen pen(Colour(l.colour));
    pen.setWidthF(std::max(1.0, cad::PenWidthMm(l.width) / 1000 * scale));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path(pt(l.pts[0], l.pts[1]));
    for (size_t i = 2; i + 1 < l.pts.size(); i += 2) path.lineTo(pt(l.pts[i], l.pts[i + 1]));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  constexpr double kEm = 100;  // text drawn at this pixel size, then scaled to its height
  for (const auto& t : d.texts) {
    if (t.text.empty() || !(t.height > 0)) continue;
    QFont font(QString::fromStdString(t.font));
    font.setPixelSize(static_cast<int>(kEm));
    font.setBold(t.bold);
    const QString text = QString::fromStdString(t.text);
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    p.save();
    p.translate(pt(t.x, t.y));
    p.rotate(-t.angle * 180 / M_PI);
    const double sy = t.height * scale / kEm;
    const double sx = advance > 0 ? t.width * scale / advance : sy;  // fitted to the note's extent
    p.scale(sx, sy);
    p.setFont(font);
    p.setPen(Colour(t.colour));
    p.drawText(QPointF(0, 0), text);
    p.restore();
  }
  p.restore();
}

QImage SheetImage(const cad::DrawingDoc& doc, int sheet, double dpi) {
  const cad::DrDisplay d = Display(doc, sheet);
  const double scale = dpi / 0.0254;  // pixels per metre
  QImage img(std::max(1, static_cast<int>(std::lround(d.width * scale))),
             std::max(1, static_cast<int>(std::lround(d.height * scale))), QImage::Format_RGB32);
  img.setDotsPerMeterX(static_cast<int>(std::lround(scale)));
  img.setDotsPerMeterY(static_cast<int>(std::lround(scale)));
  img.fill(Qt::white);
  QPainter p(&img);
  PaintSheet(p, d, scale);
  p.end();
  return img;
}

bool SaveSheetPng(const cad::DrawingDoc& doc, int sheet, const std::string& path, double dpi) {
  return SheetImage(doc, sheet, dpi).save(QString::fromStdString(path), "PNG");
}

bool SaveDrawingPdf(const cad::DrawingDoc& doc, const std::string& path) {
  if (doc.SheetCount() == 0) return false;
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(600);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  for (int i = 0; i < doc.SheetCount(); ++i) {
    const cad::DrDisplay d = Display(doc, i);
    const QPageSize size(QSizeF(d.width * 1000, d.height * 1000), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (i == 0) {
      if (!painter.begin(&writer)) return false;
    } else if (!writer.newPage()) {
      painter.end();
      return false;
    }
    PaintSheet(painter, d, writer.resolution() / 0.0254);
  }
  return painter.end();
}

}  // namespace cadrender
