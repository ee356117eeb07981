#pragma once
// Test fixtures of the setup documentation program: a temporary installation folder with the
// installed sheet formats and descriptions, the program's folder with a saved CAM document,
// and a CAD application with a new drawing attached.
#include <filesystem>
#include <memory>
#include <string>

#include "cad/cad.h"
#include "model/modele.h"
#include "setupdoc/etat.h"

namespace mireltest {

// A folder of its own for the test (pid and test name), removed at the end.
struct DossierTemp {
  DossierTemp();
  ~DossierTemp();
  std::filesystem::path chemin;
};

struct Installation {
  Installation();
  DossierTemp dossier;
  std::filesystem::path racine, programme, mirel;  // installation, Mirel/, User/Mirel/
  cad::Application app;
  std::shared_ptr<cad::DrawingDoc> dwg;
  mirel::MirelEtat etat;
  // Writes a CAM document as the phase dialog saves it for the program.
  void SauverDocument(const ModeleDocument& m) const;
  // Replaces the installed description file.
  void EcrireMirelDat(const std::string& texte) const;
};

// Four phases: machining with tools out of order (two of rank 2, one of rank 0), a
// documentation phase, a finishing phase with one tool, a last phase without tools.
void QuatrePhases(ModeleDocument& m);

std::shared_ptr<ModelePhase> Phase(ModeleDocument& m, int num, const std::string& nom);
std::shared_ptr<ModeleOutil> Outil(ModeleDocument& m, int phase, int id, int rang, const std::string& nom);
std::shared_ptr<ModeleOperation> Operation(ModeleDocument& m, int outil, int rang, const std::string& nom,
                                           const std::string& eu);

}  // namespace mireltest
