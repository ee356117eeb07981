// Writes every named picture of the symbol page, drawn from the builders, as PNG files into
// the installation's Mirel/Images folder: `mirel_images <folder>`.
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <iostream>

#include "setupdoc/symbols/images.h"
#include "setupdoc/symbols/outil.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mirel_images <folder>\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::filesystem::path dossier = argv[1];
  std::filesystem::create_directories(dossier);
  int n = 0;
  auto ecrire = [&](const QImage& img, const std::string& nom) {
    if (!img.save(QString::fromStdString((dossier / (nom + ".png")).string()))) {
      std::cerr << "cannot write " << nom << "\n";
      return false;
    }
    ++n;
    return true;
  };
  for (const auto& nom : mirel::NomsImages())
    if (!ecrire(mirel::ImageSymbole(nom), nom)) return 1;
  std::vector<std::string> outils;
  for (const char* c : {"FM", "FP", "FO", "AL", "TA", "BA", "TE", "TI"})
    for (const char* e : {"_ON", "_OFF"}) outils.push_back(std::string("B_") + c + e);
  for (int i = 0; i < 4; ++i)
    for (const char* e : {"_ON", "_OFF"}) outils.push_back("OT" + std::to_string(i) + e);
  for (const char* t : {"TG_ON", "TG_OFF", "TD_ON", "TD_OFF"}) outils.push_back(t);
  for (const auto& nom : outils)
    if (!ecrire(mirel::ImageOutil(nom), nom)) return 1;
  std::cout << n << " pictures\n";
  return 0;
}
