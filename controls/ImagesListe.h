#pragma once
// Every installed picture name the controls can form, for the picture generator and the test
// that finds each one in the installation folder. No Qt.

#include <string>
#include <vector>

#include "controls/TourneLayout.h"

namespace vek {

// Milling passes pictures (types x through or blind x picture variant) and lead-in pictures
// (each list's stem and index), found under "VekOper\" in "jpeg\" or "bmp\".
std::vector<std::string> NomsImagesFraisage();
// "OP_" + each code line of the tool-type list file (empty when the file does not exist).
std::vector<std::string> NomsImagesOutils(const std::string& outilLst);

struct ImageTournage {
  std::string nom;  // file name without extension
  bool bmp;         // the control looks only for ".bmp" (detail and drilling-cycle pictures)
  int type;         // operation type, 0 for the detail pictures
  std::string profil;
  EtatDessin etat;  // a state of the control that shows this picture (its first one listed)
};
// Turning pictures under "VekOper\Tournage\": every operation key for the sides and variants the
// operation dialog passes, the drilling-cycle pictures and the thread and groove details.
std::vector<ImageTournage> NomsImagesTournage();

// Turning-tool pictures under "VekOper\Tournage\Outils\" (".png"), as the tool picture classes
// look for them: the tool code is the position, "_", the family, the sub-family and the insert
// type ("10_TETRP"), and a code without a file of its own takes the picture of its first 7, then
// 5 characters. So: the fixed codes of the bar stop and of parting off in full; for each
// sub-family of the tool-type list its first two letters at each position the tool dialog keeps
// for it; each family at each of its positions.
struct ImageOutilTour {
  std::string nom;          // file name without extension
  int position;             // turning position code
  std::string famille;      // "TE", "TI", "FO", ...; empty for "55_BUTE"
  std::string sousFamille;  // the sub-family (two letters of it for a 7-character name), or ""
  std::string plaquette;    // insert type of a full code, or ""
};
std::vector<ImageOutilTour> NomsImagesOutilsTour(const std::string& outilLst);
// The positions the tool dialog keeps for a family and sub-family: radial then axial ones.
std::vector<int> PositionsOutilTour(const std::string& famille, const std::string& sousFamille);

}  // namespace vek
