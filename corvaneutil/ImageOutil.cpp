/*
 * Builds candidate picture names from a tool's family, sub-family, insert type and position code,
 * then returns the first one found on disk. CandidatsDimensionsOutil composes the names with the
 * two code lookups above it, and ImageDimensionsOutil tests them in order. The result depends only
 * on the arguments and the installed files.
 */
#include "corvaneutil/ImageOutil.h"

#include "corvaneutil/CorvaneUtil.h"

namespace corvane {

std::string GenreDimensionsOutil(int c) {
  if (c == 0 || c == 50 || c == 55 || c == 56) return "F";
  if (c == 10 || c == 20 || c == 40 || c == 11 || c == 21 || c == 41) return "TE";
  if ((c >= 15 && c <= 18) || (c >= 25 && c <= 28) || c == 35 || c == 36 || (c >= 45 && c <= 48)) return "TI";
  if (c == 30) return "TN";
  return "";
}

std::string LettrePlaquette(const std::string& sf) {
  if (sf == "CD") return "C";
  if (sf == "CO") return "D";
  if (sf == "PR") return "V";
  if (sf == "CH" || sf == "DR" || sf == "GF") return "T";
  if (sf == "GA" || sf == "GR" || sf == "TR") return "P";
  if (sf == "GP") return "R";
  return "";
}

CandidatsImageOutil CandidatsDimensionsOutil(const std::string& famille, const std::string& sousFamille,
                                             const std::string& typePlaquette, int codeTour) {
  // Code 0 leaves no digits in the name ("Dim_..."), unless the BUTE case below sets "10".
  std::string code = codeTour == 0 ? "" : std::to_string(codeTour);
  const bool tournage = famille == "TI" || famille == "TE";
  std::string plaquette;
  if (tournage) plaquette = typePlaquette.empty() ? LettrePlaquette(sousFamille) : typePlaquette;
  if (tournage && sousFamille == "BUTE") code = "10";
  const std::string nom = famille + sousFamille + plaquette;
  CandidatsImageOutil c;
  c.jpeg = "VEKOutil\\Jpeg\\Dim" + code + "_" + nom + ".jpg";
  c.bmp = "VEKOutil\\bmp\\Dim" + code + "_" + nom + ".bmp";
  // The generic name drops the code's first digit: code 15 gives "Dim5_TI.jpg", code 0 gives
  // "Dim_F.jpg".
  c.generique = "VEKOutil\\Jpeg\\Dim" + (code.empty() ? code : code.substr(1)) + "_" +
                GenreDimensionsOutil(codeTour) + ".jpg";
  return c;
}

std::string ImageDimensionsOutil(const std::string& dirInstall, const std::string& famille,
                                 const std::string& sousFamille, const std::string& typePlaquette,
                                 int codeTour) {
  const auto c = CandidatsDimensionsOutil(famille, sousFamille, typePlaquette, codeTour);
  // Only 1 counts as found; a failed test (-1) moves on to the next name.
  for (const auto* n : {&c.jpeg, &c.bmp, &c.generique})
    if (FichierExiste(dirInstall + *n, 0) == 1) return dirInstall + *n;
  return "";
}

}  // namespace corvane
