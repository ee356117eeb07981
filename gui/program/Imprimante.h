#pragma once
// The current printer of the prints of the phase dialog and the phase documents: the system's
// current printer (ui/printer.h: a system printer, or "PDF:" and a file path), A4 portrait,
// margins 0, drawn on in millimetres.

#include <memory>
#include <string>

#include "ui/printer.h"

class QPainter;
class QPrinter;
class QPointF;
class QRectF;
class QString;

namespace progcn {

// Where the name is kept.
inline constexpr const char* kCleImprimante = ui::kPrinterKey;
inline constexpr const char* kValeurImprimante = ui::kPrinterValue;

// The current printer's device name; empty when none is configured.
std::string ImprimanteCourante();

// A print job on the current printer. Begin opens the painter, scaled to millimetres; false
// when the device cannot be opened (an unwritable PDF path: no file is left).
class TravailImpression {
public:
  TravailImpression();
  ~TravailImpression();
  bool Begin();
  QPainter& Painter();
  bool NewPage();
  void End();      // sends the job
  void Cancel();   // abandons it; a PDF file is removed
  double LargeurMm() const { return 210.0; }
  double HauteurMm() const { return 297.0; }

private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::string pdf_;
};

// Today's date as the sheets print it: the French short date "dd/mm/yyyy", whatever the
// machine's locale (an English locale wrote "14 Dec 2026", too wide for its box).
std::string DateImprimee();

// Text on a painter scaled to millimetres, in the painter's font at its real size in points.
// A font's points are turned into device pixels by the device's resolution; drawn under the
// millimetre scale they would be enlarged a second time (a 10-point text 47 times too tall at
// 1200 dpi), so the text is drawn in device units at the place the millimetres give.
void TexteMm(QPainter& p, const QRectF& mm, int flags, const QString& texte);
void TexteMm(QPainter& p, const QPointF& ligneDeBaseMm, const QString& texte);

}  // namespace progcn
