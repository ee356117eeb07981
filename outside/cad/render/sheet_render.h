#pragma once
// Rendering of drawing sheets (QtGui): deterministic SVG text, raster images through QImage
// and PDF through QPdfWriter, one page per sheet. The sheet window paints with PaintSheet.
//
// What is drawn is the sheet's display list (cad::DrawingDoc::SheetDisplay): colours 0xBBGGRR,
// width code n drawn with ISO pen n, text lines at the heights and advances of the notes'
// extents.
#include <memory>
#include <string>

class QPainter;
class QImage;

namespace cad {
class DrawingDoc;
struct DrDisplay;
}  // namespace cad

namespace cadrender {

// The sheet (the current one when sheet < 0) as SVG, millimetres, y down.
std::string SheetSvg(const cad::DrawingDoc& doc, int sheet = -1);

// The sheet as an image at `dpi` dots per inch, white paper.
QImage SheetImage(const cad::DrawingDoc& doc, int sheet, double dpi);
bool SaveSheetPng(const cad::DrawingDoc& doc, int sheet, const std::string& path, double dpi);

// Every sheet of the drawing, one page each at its own size. False when it cannot be written.
bool SaveDrawingPdf(const cad::DrawingDoc& doc, const std::string& path);

// Paints a display list with `scale` device units per metre; the paper's top-left corner at
// (0, 0) of the painter.
void PaintSheet(QPainter& p, const cad::DrDisplay& d, double scale);

}  // namespace cadrender
