#include "gui/snapins/util/ImageDimensions.h"

#include "gui/snapins/util/CorvaneUtil.h"

namespace corvane {

std::string GenreDimensions(int16_t c) {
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

std::string ImageDimensions(const std::string& dirInstall, const std::string& famille,
                            const std::string& sousFamille, const std::string& typePlaquette, int16_t codeTour) {
  std::string code = codeTour == 0 ? "" : std::to_string(codeTour);
  const bool tour = famille == "TI" || famille == "TE";
  std::string plaquette;
  if (tour) {
    plaquette = typePlaquette.empty() ? LettrePlaquette(sousFamille) : typePlaquette;
    if (sousFamille == "BUTE") code = "10";
  }
  // The generic picture is chosen by the layout kind of the code as given.
  const std::string genre = GenreDimensions(codeTour);
  const std::string nom = famille + sousFamille + plaquette;
  const std::string essais[3] = {
      "VEKOutil\\Jpeg\\Dim" + code + "_" + nom + ".jpg",
      "VEKOutil\\bmp\\Dim" + code + "_" + nom + ".bmp",
      genre.empty() ? std::string() : "VEKOutil\\Jpeg\\Dim" + (code.empty() ? code : code.substr(1)) + "_" + genre + ".jpg",
  };
  for (const auto& e : essais)
    if (!e.empty() && FichierExiste(dirInstall + e, 0) == 1) return dirInstall + e;
  return "";
}

}  // namespace corvane
