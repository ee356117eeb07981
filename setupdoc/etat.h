#pragma once
// The state of the setup documentation program that its procedures share, without Qt: the
// attached application and drawing, the items of the chosen sheet format, the colour and
// width tables, the busy flag, the folders and the clock. The window MirelMIP owns one;
// tests build one around their own drawing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "setupdoc/sheets/records.h"

namespace cad {
class Application;
class DrawingDoc;
}  // namespace cad

namespace mirel {

struct Date {
  int jour = 1, mois = 1, annee = 2000;
};

// Today, from the system clock.
Date DateDuJour();

struct MirelEtat {
  cad::Application* AppSW = nullptr;
  std::shared_ptr<cad::DrawingDoc> DwgDoc;
  ListeAnnot colAnnot;
  std::array<std::int32_t, 4> Couleurs = {48940, 16711680, 16711680, 255};
  std::array<std::int16_t, 4> Epaisseurs = {1, 3, 4, 4};
  bool TraceEnCours = false;
  std::string FeuilleCour;
  // Installation folder (ends with a separator) and the program's own folder (native paths).
  std::string RepInstall;
  std::string RepProgramme;
  // The saved CAM document; "" for "MirelTemp.Vek" beside the program.
  std::string DocumentCAM;
  std::function<Date()> Horloge = DateDuJour;

  // Start values of the colour and width tables.
  void TablesInitiales() {
    Couleurs = {48940, 16711680, 16711680, 255};
    Epaisseurs = {1, 3, 4, 4};
  }
  // The application's revision number read as a number.
  double Revision() const;
  // Native path of the saved CAM document.
  std::string CheminVek() const;
};

}  // namespace mirel
