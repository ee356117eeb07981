// mirel <drawing> [<CAM document>]: the setup documentation program. It makes its own CAD
// application, opens the drawing and shows it in a sheet window beside its own window.
// `mirel <drawing> [<CAM document>] --session <script> [--log <file>]` runs a scripted session
// offscreen instead of the event loop (setupdoc/session.h).
#include <QApplication>
#include <QDir>

#include <filesystem>
#include <memory>

#include "cad/cad.h"
#include "cad/sheetwindow/sheet_window.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/session.h"
#include "setupdoc/sheets/description.h"
#include "ui/guarded_application.h"
#include "ui/qt_services.h"
#include "ui/session_script.h"
#include "ui/translations.h"

namespace {

int TypeDuFichier(const std::string& path) {
  const std::string ext = mirel::Majuscules(std::filesystem::path(path).extension().string());
  if (ext == ".SLDPRT") return 1;
  if (ext == ".SLDASM") return 2;
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  cad::CatchLibraryFailures();
  const ui::SessionArguments args = ui::ReadSessionArguments(argc, argv);
  const std::vector<std::string>& fichiers = args.files;
  ui::GuardedApplication qapp(argc, argv, "MIREL");
  try {
  ui::InstallFrenchQtTranslations();
  // A session answers the boxes and dialogs itself.
  if (args.script.empty()) ui::InstallQtServices();

  mirel::MirelEtat etat;
  etat.RepProgramme = QCoreApplication::applicationDirPath().toStdString();
  if (fichiers.size() >= 2) etat.DocumentCAM = std::filesystem::absolute(fichiers[1]).string();

  std::unique_ptr<cad::Application> app;
  mirel::Connexion cx;
  if (!fichiers.empty()) {
    app = std::make_unique<cad::Application>();
    cx.app = app.get();
    const std::string path = std::filesystem::absolute(fichiers[0]).string();
    if (rt::FileExists(path)) {
      int errors = 0;
      if (!app->OpenDoc3(path, TypeDuFichier(path), false, false, false, true, errors))
        cx.erreurOuverture = "Fichier " + path + " : " + app->LastError();
    }
  }

  mirel::MirelMIP w(cx, etat);
  std::unique_ptr<cadsheet::SheetWindow> feuille;
  auto demarrer = [&] {
    w.Demarrer();
    if (w.Termine()) return;
    if (w.etat.DwgDoc) {
      feuille = std::make_unique<cadsheet::SheetWindow>(w.etat.DwgDoc);
      feuille->setObjectName("FenetreDessin");
      // Named after its drawing: minimised while the sheets are written, it stays in the
      // desktop's window list to be shown again.
      feuille->setWindowTitle(QString::fromStdString(w.etat.DwgDoc->Title()));
      feuille->resize(700, 900);
      feuille->show();
    }
    w.show();
  };

  if (!args.script.empty()) {
    mirel::MirelSession session(w, demarrer);
    return ui::RunSessionScript(session, args);
  }

  demarrer();
  if (w.Termine()) return 0;
  return qapp.exec();
  } catch (...) {
    // The last line of defence: what no member trapped is reported, not a crash.
    ui::ReportUncaught("MIREL");
    return 1;
  }
}
