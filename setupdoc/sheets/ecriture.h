#pragma once
// Setup-sheet writer: the CAM document saved beside the program ("MirelTemp.Vek") written
// into the attached drawing, phase by phase, each phase's tools by rank and each tool's
// operations by rank, on sheets of the chosen format. At the end: the closing items, the
// sheet count in the custom property named after the format, and the program's sheets of
// an earlier writing that this run did not write again are deleted.
#include <string>
#include <vector>

#include "setupdoc/etat.h"
#include "setupdoc/sheets/records.h"

namespace mirel {

// The window's side of a run: its busy state and the message pump.
class FormeEcriture {
public:
  virtual ~FormeEcriture() = default;
  virtual void Occupee() {}
  virtual void Libre() {}
  virtual void PomperMessages() {}
};

// What a run did, for tests and the caller.
struct BilanEcriture {
  bool lance = false;      // the run started (file found, description read)
  bool termine = false;    // it reached its end without a fault or a refused sheet
  int etape = 0;           // last stage reached
  std::vector<ClassPage> pages;
};

// One run for the sheet format `fondPage` (the entry chosen in the list; "" does nothing).
BilanEcriture EcrireDocument(MirelEtat& etat, const std::string& fondPage, FormeEcriture* forme = nullptr);

}  // namespace mirel
