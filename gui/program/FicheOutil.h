#pragma once
// The tool sheets' window-free rules: the machining-time file's name and reading, and the tool
// order shared by the preview and the print.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/modele.h"

namespace progcn {

// The time file beside the NC file: its extension replaced by "TPS", or ".TPS" appended to a
// name without one. "/" separates folders like "\".
std::string NomFichierTemps(const std::string& nomCN);

// A tool of the sheets; code: it has an operation whose toolpaths were made (Etat 0), so the
// coder wrote a record for it.
struct OutilFiche {
  std::shared_ptr<ModeleOutil> outil;
  bool code = false;
};

// The phase's tools that have an operation, by increasing NumOrdre; equal or non-positive ranks
// keep the document's order and every tool.
std::vector<OutilFiche> OrdreOutilsFiche(const ModeleDocument& doc, long phase);

struct LectureTemps {
  std::vector<std::string> colTemps;  // cutting then non-cutting time, two per tool of the order
  std::string tc, ti;                 // the phase's totals
  std::string erreur;                 // "" or where the file is malformed
};

// Reads the lines of a time file and pairs its records with the tools of the order. Records are
// split on their "***" markers: a chunk of 11k + 2 lines holds k headers, the first k - 1 left
// without times by an older writer ("0.00"). A tool takes the next record only when it was
// coded; a record for another tool number means the file is stale: the remaining tools get no
// times. A malformed file gives no times, empty totals and erreur set (line numbers from 1).
LectureTemps AnalyseTemps(const std::vector<std::string>& lignes, const std::vector<OutilFiche>& ordre);

// Places of the preview's four dimension labels over the picture, twips inside the panel.
struct PlaceEtiquette {
  int left = 0, top = 0;
  bool visible = false;
};
struct PlacesDimensions {
  PlaceEtiquette jaugeX, jaugeZ, diam, longUtil;
};
// An orientation code outside the layout table places nothing: the labels stay hidden.
PlacesDimensions PlacementDimensions(const std::string& famille, const std::string& sousFamille, int codeTour);

}  // namespace progcn
