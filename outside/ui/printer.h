#pragma once
// The system's current printer: the name kept in the user's settings store, a printer of the
// system or "PDF:" followed by the path of a PDF file, for a machine without printers. The
// prints read it; "Configuration de l'impression…" of the host window sets it.
#include <string>

class QWidget;

namespace ui {

inline constexpr const char* kPrinterKey = "Software\\CORVANE\\ARDEL_SW\\Settings";
inline constexpr const char* kPrinterValue = "Imprimante";
inline constexpr const char* kPdfPrinterPrefix = "PDF:";

// Empty when none is configured. The printer this window chose (SetCurrentPrinter) when it
// chose one, else the one kept in the settings (the last any window chose).
std::string CurrentPrinter();
void SetCurrentPrinter(const std::string& name);
// Back to the settings' printer, as a window that never chose one (tests).
void ForgetChosenPrinter();

// Lets the user choose the current printer: Qt's printer dialog over the system's printers
// (its "print to file" gives a PDF printer), or, when the system has none, the path of a PDF
// file, the one chosen last time offered first. False when cancelled; the printer stays.
bool ConfigurePrinter(QWidget* parent);

}  // namespace ui
