#pragma once
// Every installed picture name the controls can form, for the picture generator and the test
// that finds each one in the installation folder. No Qt.

#include <string>
#include <vector>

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
};
// Turning pictures under "VekOper\Tournage\": every operation key for the sides and variants the
// operation dialog passes, the drilling-cycle pictures and the thread and groove details.
std::vector<ImageTournage> NomsImagesTournage();

}  // namespace vek
