#pragma once
// The current printer of the prints of the phase dialog and the phase documents: the printer
// named in the settings store (a system printer, or "PDF:" and a file path), A4 portrait,
// margins 0, drawn on in millimetres.

#include <memory>
#include <string>

class QPainter;
class QPrinter;

namespace progcn {

// Where the name is kept.
inline constexpr const char* kCleImprimante = "Software\\CORVANE\\ARDEL_SW\\Settings";
inline constexpr const char* kValeurImprimante = "Imprimante";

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

}  // namespace progcn
