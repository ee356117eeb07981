#pragma once
// Phase tree of the saved CAM document: phases labelled "Phase 10 - ...", "Phase 20 - ..."
// (a counter, not the data model's numbers), under each its tools by rank, under each tool
// its operations by rank. Ranks below 1 are not shown; of two records of one rank the later
// one in its list is.
#include <string>
#include <vector>

class ModeleDocument;

namespace mirel {

enum IconeArbre { kIconePhase = 1, kIconeOutil = 2, kIconeOperation = 3 };

struct NoeudArbre {
  std::string texte;
  int icone = kIconePhase;
  std::vector<NoeudArbre> enfants;
};

std::vector<NoeudArbre> ArbrePhases(const ModeleDocument& m);
// The same, appended to arbre node by node as the tree shows them: after an error arbre holds
// the nodes made before it.
void ArbrePhases(const ModeleDocument& m, std::vector<NoeudArbre>& arbre);

}  // namespace mirel
