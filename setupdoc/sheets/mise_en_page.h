#pragma once
// Setup-sheet page layout: where each phase, tool and operation goes on a sheet and when a
// new sheet starts. Items follow the item reference height (Yitem), the elements below them
// the sub-item reference (YsousItem); the annotation writer lowers the low marks, and the
// placements put the next element below everything written. Fixed counts per sheet use
// slots of equal height; a count of 0 is free flow down to a bottom margin.
#include <vector>

#include "setupdoc/etat.h"
#include "setupdoc/sheets/records.h"

namespace mirel {

// The writer's counters: phases on the current sheet (1000 at first, so that the first phase
// opens a sheet), tools of the current phase, operations of the current tool.
struct Compteurs {
  int phases = 1000;
  int outils = 0;
  int operations = 0;
};

// The layout fields of the record from the format's header.
void LireEntete(const ClassAnnot& entete, ClassDoc& doc);

// Each placement answers false when a new sheet was refused: the run ends.
bool PlacerPhase(MirelEtat& etat, ClassDoc& doc, Compteurs& c, std::vector<ClassPage>& pages);
bool PlacerOutil(MirelEtat& etat, ClassDoc& doc, Compteurs& c, std::vector<ClassPage>& pages);
bool PlacerOperation(MirelEtat& etat, ClassDoc& doc, Compteurs& c, std::vector<ClassPage>& pages);

}  // namespace mirel
