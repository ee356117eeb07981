#pragma once
// The dimension picture of a tool: one choice for the tool-sheet preview, the printed tool sheet
// and the tool dialog.
#include <string>

namespace corvane {

// Layout kind of an orientation code: "F", "TE", "TI", "TN", or "" for a code outside the table.
std::string GenreDimensionsOutil(int codeTour);

// The insert letter of a turning sub-family without an insert type ("" for none).
std::string LettrePlaquette(const std::string& sousFamille);

// The three candidate files, relative to the installation folder, in the order they are tried.
struct CandidatsImageOutil {
  std::string jpeg, bmp, generique;
};
CandidatsImageOutil CandidatsDimensionsOutil(const std::string& famille, const std::string& sousFamille,
                                             const std::string& typePlaquette, int codeTour);

// The first candidate that exists below dirInstall (which ends with a separator), as
// dirInstall + relative name; "" when none exists.
std::string ImageDimensionsOutil(const std::string& dirInstall, const std::string& famille,
                                 const std::string& sousFamille, const std::string& typePlaquette,
                                 int codeTour);

}  // namespace corvane
