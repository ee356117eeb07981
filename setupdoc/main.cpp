// mirel <drawing> [<CAM document>]: the setup documentation program. It makes its own CAD
// application, opens the drawing and shows it in a sheet window beside its own window.
#include <QApplication>
#include <QDir>

#include <filesystem>
#include <memory>

#include "cad/cad.h"
#include "cad/sheetwindow/sheet_window.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/sheets/description.h"
#include "ui/qt_services.h"

namespace {

int TypeDuFichier(const std::string& path) {
  const std::string ext = mirel::Majuscules(std::filesystem::path(path).extension().string());
  if (ext == ".SLDPRT") return 1;
  if (ext == ".SLDASM") return 2;
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  ui::InstallQtServices();

  mirel::MirelEtat etat;
  etat.RepProgramme = QCoreApplication::applicationDirPath().toStdString();
  if (argc >= 3) etat.DocumentCAM = std::filesystem::absolute(argv[2]).string();

  std::unique_ptr<cad::Application> app;
  mirel::Connexion cx;
  if (argc >= 2) {
    app = std::make_unique<cad::Application>();
    cx.app = app.get();
    const std::string path = std::filesystem::absolute(argv[1]).string();
    if (rt::FileExists(path)) {
      int errors = 0;
      if (!app->OpenDoc3(path, TypeDuFichier(path), false, false, false, true, errors))
        cx.erreurOuverture = "Fichier " + path + " : " + app->LastError();
    }
  }

  mirel::MirelMIP w(cx, etat);
  w.Demarrer();
  if (w.Termine()) return 0;
  std::unique_ptr<cadsheet::SheetWindow> feuille;
  if (w.etat.DwgDoc) {
    feuille = std::make_unique<cadsheet::SheetWindow>(w.etat.DwgDoc);
    feuille->setObjectName("FenetreDessin");
    feuille->resize(700, 900);
    feuille->show();
  }
  w.show();
  return qapp.exec();
}
