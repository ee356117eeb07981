/*
 * Remembers which printer prints go to and lets the user choose it. A choice is written to the
 * user's settings and also held in memory, and reading prefers the one in memory. PDF files share
 * the same string as real printers, told apart by a prefix, so both dialogs end in
 * SetCurrentPrinter and a cancelled one leaves the choice alone.
 */
#include "printer.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <optional>

#include "runtime/modal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace ui {

namespace {

bool IsPdf(const std::string& name) { return name.rfind(kPdfPrinterPrefix, 0) == 0; }

// The PDF file offered: the last one chosen, else "ardel.pdf" in the user's documents.
QString OfferedPdf(const std::string& current) {
  // The 4 is the length of kPdfPrinterPrefix; the two must change together.
  if (IsPdf(current)) return QString::fromStdString(rt::NativePath(current.substr(4)).string());
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath();
  return docs + "/ardel.pdf";
}

bool ChoosePdf(QWidget* parent, const std::string& current) {
  QFileDialog d(parent, "Imprimer dans un fichier PDF");
  d.setObjectName("FichierImpression");
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  d.setDefaultSuffix("pdf");
  d.setNameFilters({"Documents PDF (*.pdf)"});
  const QString offered = OfferedPdf(current);
  d.setDirectory(QFileInfo(offered).absolutePath());
  d.selectFile(QFileInfo(offered).fileName());
  if (rt::RunModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  const QString file = d.selectedFiles().first();
  // A folder cannot be printed into, so it is treated like a cancelled choice.
  if (file.isEmpty() || QFileInfo(file).isDir()) return false;
  SetCurrentPrinter(kPdfPrinterPrefix + QDir::toNativeSeparators(file).toStdString());
  return true;
}

}  // namespace

namespace {
// The printer this window chose, once it has chosen one, with the settings file it was kept in:
// another window of the same user choosing later changes the setting, not where this window's
// prints go.
struct Choix {
  std::string fichier, imprimante;
};
std::optional<Choix>& ChosenHere() {
  // One choice for the whole process; it is gone when the program ends, and the setting then
  // decides.
  static std::optional<Choix> chosen;
  return chosen;
}
}  // namespace

std::string CurrentPrinter() {
  // The choice holds only while the settings file is the one it was kept in; with another file the
  // stored setting is read.
  if (ChosenHere() && ChosenHere()->fichier == rt::SettingsFile()) return ChosenHere()->imprimante;
  auto v = rt::ReadSetting(rt::HKEY_CURRENT_USER_CODE, kPrinterKey, kPrinterValue);
  return v ? *v : "";
}

void SetCurrentPrinter(const std::string& name) {
  // Stored first, so if writing raises, the choice in memory stays as it was.
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, kPrinterKey, kPrinterValue, name);
  ChosenHere() = Choix{rt::SettingsFile(), name};
}

void ForgetChosenPrinter() { ChosenHere().reset(); }

bool ConfigurePrinter(QWidget* parent) {
  const std::string current = CurrentPrinter();
  if (QPrinterInfo::availablePrinterNames().isEmpty()) return ChoosePdf(parent, current);
  QPrinter printer;
  if (IsPdf(current)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(OfferedPdf(current));
  } else if (!current.empty()) {
    printer.setPrinterName(QString::fromStdString(current));
  }
  QPrintDialog d(&printer, parent);
  d.setObjectName("ConfigurationImpression");
  d.setWindowTitle("Configuration de l'impression");
  if (rt::RunModal(d) != QDialog::Accepted) return false;
  // The user may switch to file output inside the dialog, so the format is read back from the
  // printer, not taken from the earlier choice.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    SetCurrentPrinter(kPdfPrinterPrefix + QDir::toNativeSeparators(printer.outputFileName()).toStdString());
  else
    SetCurrentPrinter(printer.printerName().toStdString());
  return true;
}

}  // namespace ui
