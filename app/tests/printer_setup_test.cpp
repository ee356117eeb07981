// "Fichier › Configuration de l'impression…": on a machine without printers the current printer
// becomes a PDF file, asked once and offered again the next time.
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>

#include "host/HostWindow.h"
#include "host_fixture.h"
#include "runtime/modal.h"
#include "runtime/settings.h"
#include "ui/printer.h"

namespace hosttest {
namespace {

QAction* FileMenuAction(host::HostWindow& w, const QString& name) {
  for (auto* m : w.menuBar()->actions())
    if (m->text() == "&Fichier")
      for (auto* a : m->menu()->actions())
        if (a->objectName() == name) return a;
  return nullptr;
}

TEST_F(HostTest, PrinterSetupMakesAPdfFileTheCurrentPrinterAndOffersItAgain) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers: Qt's printer dialog";
  rt::SetSettingsFile((dir / "registre.txt").string());
  NewHost();
  host::HostWindow w(*host);
  QAction* a = FileMenuAction(w, "ConfigurationImpression");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "Configuration de l'&impression…");
  EXPECT_EQ(ui::CurrentPrinter(), "");

  const auto pdf = dir / "sorties" / "atelier.pdf";
  std::filesystem::create_directories(pdf.parent_path());
  QStringList offered;
  auto choose = [&](const QString& file) {
    return [&, file](QDialog& d) {
      auto* f = qobject_cast<QFileDialog*>(&d);
      EXPECT_TRUE(f);
      if (!f) return int(QDialog::Rejected);
      offered << f->selectedFiles().value(0);
      if (file.isEmpty()) return int(QDialog::Rejected);
      f->selectFile(file);
      return int(QDialog::Accepted);
    };
  };
  {
    rt::ScopedModalRunner r(choose(QString::fromStdString(pdf.string())));
    a->trigger();
  }
  EXPECT_EQ(ui::CurrentPrinter(), "PDF:" + pdf.string());
  // The first time a file in the user's documents is offered; then the one chosen, and a
  // cancelled choice keeps it.
  {
    rt::ScopedModalRunner r(choose(""));
    a->trigger();
  }
  ASSERT_EQ(offered.size(), 2);
  EXPECT_TRUE(offered[0].endsWith("/ardel.pdf")) << offered[0].toStdString();
  EXPECT_EQ(offered[1].toStdString(), pdf.string());
  EXPECT_EQ(ui::CurrentPrinter(), "PDF:" + pdf.string());
  rt::SetSettingsFile("");
}

}  // namespace
}  // namespace hosttest
